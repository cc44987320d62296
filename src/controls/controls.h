// Screen controls and toolbars: the control set of which screens, toolbars and
// the main window's menus are made, with their VoParams and event program
// pairs, their zoom, the size-grip panel and the toolbar with its file.
//
//   controltypes.h  the enumerations files use (alNone, taCenter, fsBold, ...)
//                   and TVOFont, a control's font as Font.Name, Font.Size, ...
//   vocontrol.h     VOControl: what every control shares (VoParams, event
//                   pairs by name, zoom record); the property macros.
//   scaling.h       zoom: SaveOriginalBounds, ApplyScale, ScaleChildControls.
//   sizegrip.h      TSizeGripPanel: moved and sized by the user within limits.
//   vocontrols.h    TVOButton ... TVOScrollPanel, TVOTable, TVOQuery, TLabel;
//                   RegisterControlClasses.
//   vogrid.h        TVODBGrid: the data grid with its column lists, command
//                   menu (TVODBGridPopupMenu), row styles and registry layouts
//                   (vogridlayout.cpp).
//   vomemos.h       TVOMemo, TVODBMemo: rich-text memos on the editor control.
//   menuitem.h      TVOMenuItem, TVOPopupMenu, TMenuPanel.
//   toolbar.h       TVOToolbar, TVOToolSubPanel, eVOToolbarError; reading .TBR
//                   files (toolbarfile.cpp, toolbarload.cpp).
//   gauge.h         TVOGauge: progress bar.
//   libraryclasses.h  TPanel, TBevel, TListBox of the class library, the
//                   kept properties of its control bases, the stream tab order.
//   vodatabase.h    TVODatabase, TVODatabaseList.
//   tabguard.h      GuardTabChanges: a tab change a program may refuse.
//
// The controls run nothing themselves: the screen window and the main window
// read their pairs and VoParams and run the programs. Calls the run time, the
// component streams and the editor control; called by the screens and the
// main window.
#pragma once

#include "controls/gauge.h"
#include "controls/libraryclasses.h"
#include "controls/menuitem.h"
#include "controls/scaling.h"
#include "controls/sizegrip.h"
#include "controls/toolbar.h"
#include "controls/vocontrols.h"
#include "controls/vodatabase.h"
#include "controls/vogrid.h"
#include "controls/vomemos.h"

// Registers the classes with the stream reader; InstallSystem calls it.
void InstallControls();
