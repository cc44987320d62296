// Screens at run time: the screen window with its data links, programs and
// user menu, the object properties and query objects.
//
//   browseform.h   TSysDBBrowseForm (screen window): loading and closing in
//                  browseform.cpp, event routing and RunVOCode in
//                  screenevents.cpp, data links in datalinks.cpp, fitting to
//                  the main window and zoom in screenscale.cpp, its menus
//                  (the screen menu or the Record menu, which the main window
//                  shows while it is active) and its menu and toolbar files
//                  in screenmenus.cpp, texts and conditions of
//                  the controls' VoParams in textvars.cpp, styles in
//                  screenstyles.cpp, its grids' menus, edit buttons and
//                  layouts in screengrids.cpp.
//   formparts.h    TTabSheet, TImageList: pages and image lists of screen files.
//   screenfile.h   the .SCR bytes both ways, the older stream's conversion,
//                  the numbered family and the screen of a data table.
//   screendata.h   TScreenTable ("TTable"), TScreenSorcerer ("TDataSorcerer").
//   dataconnections.h ValidateScreenDataConnections: a screen's tables and queries.
//   windowobjects.h FindObjectOnWindow: named controls on file windows and
//                  their menu panels and tool bars; screen-wide calls.
//   screenkind.h   ScreenKind, the window kind "SCR" with the open stages.
//   datafilescreen.cpp the screen window of a table the record commands name.
//   objectprops.h  Get/SetObjectProperty, GetObjectField, QueryAction, FindQueryObject.
//
// Owns the screen windows (the window kind "SCR").
// Calls the control set (controls), the database layer, the word processor's
// windows and the run time.
#pragma once

#include "screens/browseform.h"
#include "screens/dataconnections.h"
#include "screens/formparts.h"
#include "screens/screendata.h"
#include "screens/screenfile.h"
#include "screens/objectprops.h"
#include "screens/screenkind.h"
#include "screens/windowobjects.h"

// Installs the screens' window kind, and again in every reset. Once.
void InstallScreens();
// The screens' window kind again (tests that installed a stand-in).
void InstallScreenKind();
// The object kinds of screens, query objects and frame sets, for the object verbs.
void RegisterScreenObjectKinds();
// Tables named by the record commands open in screen windows (datafilescreen.cpp).
void InstallDataFileScreens();
