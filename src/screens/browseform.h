// TSysDBBrowseForm: the screen window, an MDI child of the main window.
//
// Its fields, which the shell and the interpreter read and write, are here in
// full, and so are activation, the user-menu wiring and the file locks.
// Loading a screen file needs the component-stream reader and the control set,
// and running its programs needs the run loop; until they are in, those
// operations set ErrorCode (2 for a missing screen file, else 998 "Operation not
// supported") and change nothing.
#pragma once

#include <QMenuBar>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "runtime/filelock.h"
#include "runtime/windowflags.h"
#include "language/styles.h"

class TSysDBBrowseForm : public QWidget {
  Q_OBJECT
 public:
  explicit TSysDBBrowseForm(QWidget* owner = nullptr) : QWidget(owner) {}

  QString FileName;
  WindowEditFlags Flags;
  int NestedEdits = 0;
  bool Flushed = false;
  bool CloseLater = false;           // close when the nested edits end
  int ActionsRunning = 0;
  bool CloseWhenActionsEnd = false;
  bool KeepOpen = false;             // cleared before a close for room
  bool SystemClose = false;          // set before a close for room or after a failed open
  bool Closing = false;
  int ScreenShowStage = 0;
  QString BeforeOpenProg, BeforeOpenLabel, OpenProg, OpenLabel;
  QPointer<QObject> DataSource;      // the screen's own, nullptr when none
  // The hidden marker panel "VODummyCoordinatePanel": Tag 3 = fitted to the
  // main window's client area when opened; and its recorded window state.
  int CoordinatePanelTag = 0;
  int CoordinatePanelWindowState = 0;
  QPointer<QMenuBar> UserMenu;       // nullptr when none
  QString MenuFile;
  QPointer<QMenuBar> DefaultMenu;
  int UserMenuActions = 0;           // the user menu's Tag: its actions in progress

  void SysDBBrowseOpen(const QString& screenFile, const QString& dataFile, int flag);
  void FormActivate(QObject* sender);
  void RunVOCode(const QString& program, const QString& label);
  // The click handler of the screen's components and user-menu items.
  void ComponentClick(QObject* sender);
  void SwapIn();
  void SwapOut();
  void ApplyTextVars();
  void ApplyConditions();
  void ApplyStyles();
  void ScaleTo(int percent);
  void SortOutDataLinks();
  void TidyUp();
  void SetMenuEvents();
  void PrintForm();
  void LockFile(QChar mode);
  void UnlockFile();
  bool FileLocked() const { return lock_.Locked(); }

 private:
  FileLock lock_;
};

// The one-time showing of a screen of an old format.
void FinishOldScreenShow(TSysDBBrowseForm* form);
