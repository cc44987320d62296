// Application shell: the main window with its status line and document area,
// start-up and the project configuration, the user preferences, the command
// window with its history and file browser, and the glue that wires the layers
// together at start (InstallSystem).
//
// Read this first. The shell is the top layer: it may call every folder, and
// none calls it; what the layers below need of the main window they reach
// through runtime/mainwindow.h.
//   application.h   the program's life: the three forms in order, the message
//                   loop, the end on SIGTERM/SIGINT
//   mainform.h      TSysIntMainForm, the main window; its built-in menu, menu
//                   state and File/Utilities handlers are in mainmenu.cpp, the
//                   hooks it lends the user actions and its timers in
//                   mainactions.cpp, the events of toolbar controls in
//                   toolbarevents.cpp; the active screen's menu joins its
//                   menu bar (usermenu.cpp)
//   usermenu.h      user menus from menu files (.MNU) and their items' actions
//   environment.h   Env(): the main window's environment (start names, placement)
//   startup.h       StartUp, the instance check, the splash's progress line
//   config.h        the project INI file; Config() holds what no other state does
//   preferences.h   the user preferences and window state in the registry store
//   commanddialog.h TSysIntCommandDialog, the command window, and its file
//                   browser (commandbrowser.h)
//   commandprompt.h resumes a program waiting on a window the user edits
//   windowobjects.h named controls on file windows, screen-wide calls
//   builtinhooks.h  the services above the language that built-ins call
//   systeminfo.h    the system-information memory file (INFOSYS)
//   syntaxcheck.h   the syntax check of the current program and SYNTAX.LOG
//   messagepanel.h, aboutbox.h, waitcontrol.h  the centred panel, the about box
//                   that doubles as the splash, and its countdown control
#pragma once

#include "shell/aboutbox.h"
#include "shell/application.h"
#include "shell/builtinhooks.h"
#include "shell/commandprompt.h"
#include "shell/config.h"
#include "shell/messagepanel.h"
#include "shell/preferences.h"
#include "shell/startup.h"
#include "shell/usermenu.h"
#include "shell/waitcontrol.h"
#include "screens/windowobjects.h"
#include "shell/environment.h"
#include "runtime/runtime.h"

// Starts every layer from the run time up to the shell (the language's
// built-ins, the interpreter's services, the feature folders' window kinds and
// stores) and registers their resets, so that ResetSystem() gives a fresh
// system. Once; the program calls it before the forms are made.
void InstallSystem();
