// What CREATE and the record and window verbs share: the window openers and
// window classes by object kind, the screen-object commands that go through
// EXECUTE, GET's rule for opening in the background, and handing a window to
// the user for editing.
//
// The verbs name their object with an object reference (objectref.h) and work
// on windows only through the openers (shell/openfiles.h) and the window lists
// (shell/windowlists.h), so a kind whose window is not built yet fails with the
// code its opener reports.
#pragma once

#include <QString>

class QWidget;
class WindowKind;
struct WindowEditFlags;

// True when either status word is set.
bool StatusSet();
// Sets StateCode and returns false, so a check can end a verb in one line.
bool FailState(int code);

// The window-list word of a window kind: 1 "WP", 2 "PRG", 4 "MEM", 5 "SCR";
// "" for the kinds without a window list.
QString WindowWordOfKind(int kind);
// OpenDocumentWindow, OpenProgramWindow, OpenMemoryWindow or OpenScreenWindow
// by kind; false for other kinds.
bool OpenWindowOfKind(int kind, const QString& name);
// The flags of a document, program, memory-file or screen window; nullptr for
// any other form.
WindowEditFlags* WindowFlags(QWidget* form);

// Runs "OBJ " + verb + "[" + object through the EXECUTE verb.
void RunObjectCommand(const QString& verb, const QString& object);

// GET's background rule: no EDIT is running and the top of the window stack is
// a file window that a waiting program has handed to the user.
bool OpeningInBackground();

// A window made for a new or emptied file is shown (fitted to the main
// window's client area) unless the display lock is on, and enabled either way.
void ShowNewWindow(QWidget* form, bool displayLock);
// In the background a new window is disabled and the window that was current
// comes to the front again.
void KeepPreviousInFront(QWidget* form, QWidget* previous);
// Gives a new document or program window its name and its entry in the window
// list, and makes it the current file of its kind.
void NameNewWindow(WindowKind& kind, QWidget* form, const QString& name);
// The main menu's New commands ("WP", "PRG" or "MEM"): an untitled window of
// the kind, made room for, under its NONAME name, shown unless the display
// lock is on (in the target frame when one is set), current and active; with
// the one-shot background flag it is disabled and the window that was current
// stays in front. nullptr when no window could be made.
QWidget* NewUntitledWindow(const QString& word);

// Hands a window to the user: edit mode set, free flag cleared, brought to the
// front, every other form disabled, pushed on the window stack.
void HandToUser(QWidget* form);

// The application's help file, which HELP sets; "" until one is named.
QString& ApplicationHelpFile();
