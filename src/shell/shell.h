// Application shell: start-up, the main window and the shared helpers.
//
// Read this first. The run-time state lives in plain objects (runtime.h: Env()
// and Rt()); the format settings in formatsettings.h; conversions of values to
// and from text in convert.h; dates as day numbers in datetime.h; folders,
// environment and command line in folders.h; rounding rules in numeric.h. Every
// prompt goes through prompts.h and every reading of the time through clock.h,
// so tests script the answers and fix the time. The main window is mainform.h.
// Messages, file prompts and the input box are messagebox.h, filedialogs.h and
// inputbox.h; the application's message hook is messagehooks.h and the modal
// state and input lock that switch it are modal.h; long operations show
// messagepanel.h; comclass.h answers for COM classes (there are none here).
// Start-up: application.h runs the program's life (the three forms, the loop);
// startup.h is StartUp with the instance check and the splash's progress line;
// config.h reads the project INI file (Config() holds what no other state
// does); preferences.h reads and writes the user preferences and the window
// state in the registry store; aboutbox.h and waitcontrol.h are the about box
// that doubles as the splash and its progress control.
#pragma once

#include "shell/aboutbox.h"
#include "shell/application.h"
#include "shell/clock.h"
#include "shell/config.h"
#include "shell/comclass.h"
#include "shell/convert.h"
#include "shell/datetime.h"
#include "shell/filedialogs.h"
#include "shell/folders.h"
#include "shell/formatsettings.h"
#include "shell/inputbox.h"
#include "shell/messagebox.h"
#include "shell/messagehooks.h"
#include "shell/messagepanel.h"
#include "shell/modal.h"
#include "shell/numeric.h"
#include "shell/preferences.h"
#include "shell/prompts.h"
#include "shell/runtime.h"
#include "shell/startup.h"
#include "shell/waitcontrol.h"
