// The main window as the layers below the shell see it: a plain QMainWindow
// that owns the system's windows, with its status line and its document area.
// The shell's main window registers itself; without one (tests, a start that
// failed) the callers do without.
//
// The windows of files (documents, programs, memory files, screens) live in
// the main window's document area, one child window each: whoever makes such a
// window hands it to AdoptChildWindow, and brings it forward with
// BringWindowForward rather than raising the widget itself.
#pragma once

#include <functional>

class QMainWindow;
class QWidget;

QMainWindow* MainWindow();
void SetMainWindow(QMainWindow* window);

// Puts a new file window into the main window's document area (the main
// window installs how); without a main window the window stays on its own.
void AdoptChildWindow(QWidget* form);
void SetChildWindowAdopter(std::function<void(QWidget*)> adopter);

// Brings a file window to the front: its child window in the document area is
// raised and made the active one; a window on its own is raised.
void BringWindowForward(QWidget* form);
// The widget that frames a file window on screen: its child window in the
// document area, or the window itself.
QWidget* WindowFrame(QWidget* form);
