// The modal state and the input lock; see modal.h.
#include "shell/modal.h"

#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QWidget>

#include "shell/mainform.h"
#include "shell/messagehooks.h"
#include "shell/runtime.h"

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
  TSysIntMainForm* main = SysIntMainForm();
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
  if (!Env().TopWindow) EnableAllForms();
  QCoreApplication::processEvents();
  // Timers run inside processEvents; the main window may be gone afterwards.
  if (TSysIntMainForm* main = SysIntMainForm(); main && main->isEnabled() && main->isVisible())
    main->setFocus();
}

void BeginInputLock() {
  SaveState();
  MessageHookState& s = MessageHooks();
  s.Active = MessageHandler::LockMessages;
  s.InputLockOn = true;
  DisableScreensExcept(Env().TopWindow);
}

void BeginKeyCapture() {
  SaveState();
  MessageHooks().Active = MessageHandler::AppMessageHandler;
  Env().KeyCaptureActive = true;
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
  if (s.Active != MessageHandler::AppMessageHandler) Env().KeyCaptureActive = false;
  if (s.InputLockOn) DisableScreensExcept(Env().TopWindow);
  else if (!Env().TopWindow) EnableAllScreens();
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
  for (const auto& item : Rt().OpenScreens)
    if (QWidget* w = item.Object.data(); w && w != keep && w->isEnabled()) w->setEnabled(false);
}

void EnableAllScreens() {
  for (const auto& item : Rt().OpenScreens)
    if (QWidget* w = item.Object.data(); w && !w->isEnabled()) w->setEnabled(true);
}
