// What the main window lends the user actions: the file a control came from,
// its menus, its timers and its close; the timers' handlers; the clicks of
// controls placed on the main window.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include "controls/menuitem.h"
#include "controls/toolbar.h"
#include "interpreter/interpstate.h"
#include "interpreter/useractions.h"
#include "runtime/messagebox.h"
#include "runtime/prompts.h"
#include "runtime/messagehooks.h"
#include "runtime/outsideprograms.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"
#include "screens/browseform.h"
#include "shell/commanddialog.h"
#include "shell/mainform.h"

// Lends the user actions the main window through lambdas placed in UserActions().Main, and handles
// the window's two timers and the clicks of its placed controls. The timers take their settings
// from Interp().Kept. UserTimer runs the kept timer program once, while SysTimeOut either runs the
// kept timeout program or asks whether to exit, with MessageHooks().TimeoutAsking marking that the
// question is open. Clicks and timers alike run their program and label through RunObjectAction.
void TSysIntMainForm::InstallActionHooks() {
  MainWindowActions& m = UserActions().Main;
  // A hook may be called after the window is gone; the guarded pointer then reads null, and the
  // hook does nothing or returns false.
  QPointer<TSysIntMainForm> self(this);
  m.ActionSourceName = [](QObject* sender) {
    // A control on a toolbar sub-panel: the toolbar file it came from.
    for (QObject* o = sender; o; o = o->parent())
      if (auto* panel = qobject_cast<TVOToolSubPanel*>(o)) return panel->FileName;
    return QString();
  };
  m.LoadMainMenu = [self](const QString& name, bool restoreBuiltIn) {
    if (!self) return false;
    if (restoreBuiltIn) self->RestoreBuiltInMenu();
    try {
      return self->LoadMenuFile(name);
    } catch (const std::exception&) {
      return false;
    }
  };
  m.RestoreMainMenu = [self] {
    if (self) self->RestoreBuiltInMenu();
  };
  m.TimerSettingsChanged = [self](bool inactivity) {
    if (self) self->ApplyTimerSettings(inactivity);
  };
  m.ScreenActionsRunning = [] {
    for (const auto& entry : Windows().OpenScreens)
      if (auto* screen = qobject_cast<TSysDBBrowseForm*>(entry.Object.data()); screen && screen->ActionsRunning > 0)
        return true;
    return false;
  };
  m.HideCommandWindow = [] {
    if (TSysIntCommandDialog* d = CommandDialog(); d && d->isVisible()) d->hide();
  };
  m.StartNewInstance = [](const QString& argument) {
    // The path and the argument are quoted separately, so spaces in either still leave them as two
    // tokens.
    RunProgram(u'"' + QCoreApplication::applicationFilePath() + QStringLiteral("\" \"") + argument + u'"');
  };
}

void TSysIntMainForm::ApplyTimerSettings(bool inactivityTimer) {
  const KeptOptions& k = Interp().Kept;
  QTimer* timer = inactivityTimer ? SysTimeOut : UserTimer;
  const int interval = inactivityTimer ? k.SysTimeOutInterval : k.UserTimerInterval;
  const bool enabled = inactivityTimer ? k.SysTimeOutEnabled : k.UserTimerEnabled;
  // An enabled timer with a positive interval starts, and an interval of 0 stops it. A negative
  // interval, or a disabled timer with a nonzero interval, leaves it as it was.
  if (enabled && interval > 0) timer->start(interval);
  else if (interval == 0) timer->stop();
}

void TSysIntMainForm::UserTimerTimer() {
  UserTimer->stop();
  KeptOptions& k = Interp().Kept;
  // Cleared before the program runs, so the timer fires once unless the program arms it again.
  k.UserTimerInterval = 0;
  k.UserTimerEnabled = false;
  if (k.TimerProgram.isEmpty() && k.TimerLabel.isEmpty()) return;
  RunObjectAction(k.TimerProgram, k.TimerLabel, UserTimer);
  if (Rt().StateCode == ErrShuttingDown) SysIntFileExitSysItemClick();
}

void TSysIntMainForm::SysTimeOutTimer() {
  KeptOptions& k = Interp().Kept;
  MessageHookState& hooks = MessageHooks();
  // The question of the last tick is still open after a minute: the system ends.
  if (hooks.TimeoutAsking) return SysIntFileExitSysItemClick();
  if (!k.TimeoutProgram.isEmpty() || !k.TimeoutLabel.isEmpty()) {
    SysTimeOut->stop();
    k.SysTimeOutInterval = 0;
    RunObjectAction(k.TimeoutProgram, k.TimeoutLabel, SysTimeOut);
    if (Rt().StateCode == ErrShuttingDown) SysIntFileExitSysItemClick();
    return;
  }
  hooks.TimeoutAsking = true;
  // The next tick comes in one minute even while the modal box below is still open; that tick
  // finds TimeoutAsking set and ends the system.
  SysTimeOut->start(60000);
  const int answer = ShowMessageBox(QStringLiteral("Continue to Exit System?"), mtConfirmation, mbYes | mbNo);
  if (!hooks.TimeoutAsking) return;  // the system ended meanwhile
  if (answer == mrNo) {
    hooks.TimeoutAsking = false;
    // InactivityTimeout is in seconds: 300 restarts the wait at 300000 ms.
    SysTimeOut->start(Rt().InactivityTimeout * 1000);
    return;
  }
  SysIntFileExitSysItemClick();
}

// The click of a control placed on the main window (a toolbar's button, a user
// menu item routed here): its OnClickProg and OnClickLabel.
void TSysIntMainForm::ObjectClick(QObject* sender) {
  if (!sender) return;
  // While a program runs with the mouse lock on, clicks do nothing unless something is being
  // edited.
  if (Rt().ProgramRunning && Interp().Kept.MouseLock && !IsCurrentlyEditing()) return;
  auto* menuItem = qobject_cast<TVOMenuItem*>(sender);
  if (menuItem && menuItem->Tag > 2) return;
  const QString program = sender->property("OnClickProg").toString();
  const QString label = sender->property("OnClickLabel").toString();
  if (!program.isEmpty() || !label.isEmpty()) {
    if (menuItem) ++UserActions().MenuActions;
    RunObjectAction(program, label, sender);
    // MenuActions counts the menu-started actions in progress; the check keeps it from dropping
    // below zero if the action reset it.
    if (menuItem && UserActions().MenuActions > 0) --UserActions().MenuActions;
  }
  if (QWidget* focus = focusWidget(); focus && focus->window() == this) focus->clearFocus();
}

void TSysIntMainForm::WigglerTimer() {
  const QPointF origin(0, 0);
  // Runs every 100 ms while an outside command runs, posting a mouse move at the window's origin
  // and a key release with no key.
  QCoreApplication::postEvent(this, new QMouseEvent(QEvent::MouseMove, origin, mapToGlobal(origin), Qt::NoButton,
                                                    Qt::NoButton, Qt::NoModifier));
  QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyRelease, 0, Qt::NoModifier, 0, 200, 0));
}
