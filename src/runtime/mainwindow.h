// The main window as the layers below the shell see it: a plain QMainWindow
// that owns the system's windows, with its status line and its document area.
// The shell's main window registers itself; without one (tests, a start that
// failed) the callers do without.
#pragma once

class QMainWindow;

QMainWindow* MainWindow();
void SetMainWindow(QMainWindow* window);
