// The main window's environment: start-up names, window placement and the
// state of the main and command windows. The shell owns it (Env()); what the
// lower layers share is in the shared record (runtime/runtime.h).
#pragma once

#include <QString>

struct RunTimeEnvironment {
  QString CommandLineArg1, CommandLineArg2;
  QString StartProgram, StartProgram2, StartProgram3;
  QString UserMainMenu;

  int MainWinTop = 0, MainWinLeft = 0, MainWinWidth = 0, MainWinHeight = 0, MainWinState = 0;
  int MainWinPixelsPerInch = 96;
  int CommandWinTop = 0, CommandWinLeft = 0, CommandWinWidth = 0, CommandWinHeight = 0;
  int CommandPanelHeight = 0;
  bool KioskZoomWindowsOS = false;

  bool FirstInstance = true;
  bool FirstShowDone = false;
  bool FirstActivation = true;
};

RunTimeEnvironment& Env();
