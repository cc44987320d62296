// Named controls on the windows of files, and the calls every screen window
// gets at once.
//
// FindObjectOnWindow is how programs reach "BUTTON1" on the window that shows
// a file: the window's own controls, then its menu panels and tool bars; for a
// file no window shows, the main tool bar's sub-panels and the user menu that
// came from that file. The screen-wide calls go through the screen windows of
// Windows().OpenScreens.
#pragma once

#include <QString>
#include "runtime/windowlists.h"
#include "language/styles.h"

class QObject;

// The named control or menu item; nullptr with ErrorCode 16 when a window
// shows FileName but holds no such object, 2 when no window shows it (or
// either name is empty).
QObject* FindObjectOnWindow(const QString& fileName, const QString& objectName);

// SwapOut on every screen window, last created first.
void SwapOutScreens();
// ScaleTo(Percent) on every screen window.
void ZoomAllScreens(int percent);
// ApplyStyles on every screen window.
void ReapplyScreenStyles();
