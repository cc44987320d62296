// Screen controls, toolbars and data grid: the control set that screens,
// toolbars and the main window place, with their event programs.
//
//   controlevents.h  VOControlEvents / VOEventPrograms: handlers and programs per event.
//   vocontrols.h     TVOButton ... TVOScrollPanel: the control classes;
//                    TVOTreeView named nodes, TVODBLookupCombo close-up.
//   menuitem.h       TVOMenuItem (user menu item), TMenuPanel.
//   toolbar.h        TVOToolbar, TVOToolSubPanel, TVOPanel.
//   gauge.h          TVOGauge: progress bar.
//   vodatabase.h     TVODatabase, TVODatabaseList.
//
// Calls the run time, the language, the interpreter, the database layer and
// the editor control; called by the screens and the main window.
#pragma once

#include "controls/controlevents.h"
#include "controls/gauge.h"
#include "controls/menuitem.h"
#include "controls/toolbar.h"
#include "controls/vocontrols.h"
#include "controls/vodatabase.h"
