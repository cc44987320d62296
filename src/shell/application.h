// The program's life from the entry point: the title, the three forms that live
// for the whole run in their order (the main window, the hidden command window,
// the quick-formatting tool window), the message loop, and their release.
#pragma once

#include <QPointer>
#include <QStringList>

class TSysIntMainForm;
class TSysIntCommandDialog;
class TWPToolbarDlg;

struct ApplicationForms {
  QPointer<TSysIntMainForm> MainForm;
  QPointer<TSysIntCommandDialog> CommandDialog;
  QPointer<TWPToolbarDlg> ToolbarDlg;
  QStringList CreationOrder;  // object names, in the order the forms were made
};
ApplicationForms& Forms();

// Creates the three forms in order; the main window's creation runs the start-up.
void CreateApplicationForms();
// Releases them, the last made first.
void DestroyApplicationForms();
// The whole run: forms, message loop (skipped when the start-up asked to end),
// release. Returns the process exit code.
int RunApplication();
// A termination signal of the session asks the main window to close, as the
// system menu would, so that the state is saved.
void InstallCloseOnTerminateSignal();
