// The modal state and the input lock; see modal.h.
#include "runtime/modal.h"

#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QWidget>

#include "runtime/mainwindow.h"
#include <QMainWindow>
#include "runtime/messagehooks.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"

namespace {

// Nested begins each keep what they found, so ends unwind in order. Some
// begins have no end (the run loop enters the modal state after every run), so
// only the latest saves are kept: nesting never goes this deep.
constexpr size_t MaxSavedStates = 32;

void SaveState() {
  MessageHookState& s = MessageHooks();
  if (s.SavedStates.size() >= MaxSavedStates) s.SavedStates.erase(s.SavedStates.begin());
  s.SavedStates.push_back({s.Active, s.InputLockOn});
}

// The forms owned by the main window, collected before any is changed.
QList<QPointer<QWidget>> OwnedForms() {
  QList<QPointer<QWidget>> forms;
  QMainWindow* main = MainWindow();
  if (!main) return forms;
  for (QWidget* w : main->findChildren<QWidget*>()) {
    const bool mdiForm = qobject_cast<QMdiSubWindow*>(w->parentWidget()) != nullptr;
    if ((w->isWindow() || mdiForm) && !qobject_cast<QMdiSubWindow*>(w)) forms << w;
  }
  return forms;
}

}  // namespace

void BeginModal() {
  SaveState();
  MessageHookState& s = MessageHooks();
  s.Active = MessageHandler::TrapF4;
  s.InputLockOn = false;
  if (!Windows().TopWindow) EnableAllForms();
  QCoreApplication::processEvents();
  // Timers run inside processEvents; the main window may be gone afterwards.
  if (QMainWindow* main = MainWindow(); main && main->isEnabled() && main->isVisible())
    main->setFocus();
}

void BeginInputLock() {
  SaveState();
  MessageHookState& s = MessageHooks();
  s.Active = MessageHandler::LockMessages;
  s.InputLockOn = true;
  DisableScreensExcept(Windows().TopWindow);
}

void BeginKeyCapture() {
  SaveState();
  MessageHooks().Active = MessageHandler::AppMessageHandler;
  MessageHooks().KeyCaptureActive = true;
}

void EndModal() {
  MessageHookState& s = MessageHooks();
  if (s.SavedStates.empty()) {
    s.Active = MessageHandler::TrapF4;
    s.InputLockOn = false;
  } else {
    s.Active = s.SavedStates.back().Handler;
    s.InputLockOn = s.SavedStates.back().InputLockOn;
    s.SavedStates.pop_back();
  }
  if (s.Active != MessageHandler::AppMessageHandler) MessageHooks().KeyCaptureActive = false;
  if (s.InputLockOn) DisableScreensExcept(Windows().TopWindow);
  else if (!Windows().TopWindow) EnableAllScreens();
}

int ModalDepth() { return int(MessageHooks().SavedStates.size()); }

void DisableOtherForms(QWidget* keep) {
  for (const QPointer<QWidget>& w : OwnedForms())
    if (w && w != keep) w->setEnabled(false);
}

void EnableAllForms() {
  for (const QPointer<QWidget>& w : OwnedForms())
    if (w) w->setEnabled(true);
}

void DisableScreensExcept(QWidget* keep) {
  for (const auto& item : Windows().OpenScreens)
    if (QWidget* w = item.Object.data(); w && w != keep && w->isEnabled()) w->setEnabled(false);
}

void EnableAllScreens() {
  for (const auto& item : Windows().OpenScreens)
    if (QWidget* w = item.Object.data(); w && !w->isEnabled()) w->setEnabled(true);
}
