// Application shell: start-up, the main window and the shared helpers.
//
// Read this first. The run-time state lives in plain objects (runtime.h: Env()
// and Rt()); folders, environment and command line in folders.h. The value
// conversions, format settings, dates, rounding and the clock are in core/.
// Every prompt goes through prompts.h, so tests script the answers. The main window is mainform.h.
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
// File names: filenames.h (Windows-style names on Linux, case-insensitive
// finds), driveroots.h (drive letters), filekinds.h (the kind vocabulary and
// DetectFileKind), fileresolve.h (ResolveFileName's search order, FindOpenFile),
// webfetch.h (web names and the fetch seam). Windows of files: windowlists.h
// (window kinds, limits, the window stack), openfiles.h (the openers) and
// windowobjects.h (named controls on file windows, screen-wide calls).
// commandprompt.h resumes a program waiting on a window the user edits.
// Outside programs: execfile.h (the launcher) and outsideprograms.h (EX DOS,
// RunProgram, the desktop's open).
#pragma once

#include "shell/aboutbox.h"
#include "shell/application.h"
#include "core/clock.h"
#include "shell/comclass.h"
#include "shell/commandprompt.h"
#include "shell/config.h"
#include "core/convert.h"
#include "core/datetime.h"
#include "shell/driveroots.h"
#include "shell/execfile.h"
#include "shell/filedialogs.h"
#include "shell/filekinds.h"
#include "shell/filenames.h"
#include "shell/fileresolve.h"
#include "shell/folders.h"
#include "core/formatsettings.h"
#include "shell/inputbox.h"
#include "shell/messagebox.h"
#include "shell/messagehooks.h"
#include "shell/messagepanel.h"
#include "shell/modal.h"
#include "core/numeric.h"
#include "shell/openfiles.h"
#include "shell/outsideprograms.h"
#include "shell/preferences.h"
#include "shell/prompts.h"
#include "shell/runtime.h"
#include "shell/startup.h"
#include "shell/waitcontrol.h"
#include "shell/webfetch.h"
#include "shell/windowlists.h"
#include "shell/windowobjects.h"
