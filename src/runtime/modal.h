// The modal state and the input lock.
#include "runtime/windowlists.h"
#include "runtime/messagehooks.h"
//
// A message box or system dialog runs in the modal state (normal handler, no
// input lock, the main window's forms enabled); a program started from a screen
// event, a user action or the zoom control runs under the input lock (input
// swallowed, every screen window but the top one disabled); key capture takes one
// key. Each begin saves the handler and lock flag on a stack and EndModal puts
// back what the matching begin saved, so a message box inside an input lock
// returns to the lock, and the lock's own end returns to the normal state.
#pragma once

class QWidget;

void BeginModal();
void BeginInputLock();
// Installs AppMessageHandler and starts capturing one key (MessageHooks().KeyCaptureActive).
void BeginKeyCapture();
// Ends the state begun last. Without a begun state it returns to the normal one.
void EndModal();
// How many begun states are open.
int ModalDepth();

// The modal state for the life of a scope.
class ModalScope {
 public:
  ModalScope() { BeginModal(); }
  ~ModalScope() { EndModal(); }
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;
};

// Forms owned by the main window: its own top-level windows and the windows of
// its document area. Nothing happens without a main window.
void DisableOtherForms(QWidget* keep);
void EnableAllForms();
// Screen windows are those of Windows().OpenScreens.
void DisableScreensExcept(QWidget* keep);
void EnableAllScreens();

// Whether a fixed table may grow by `bytes`: always; an allocation that fails
// throws to the caller.
inline bool MemoryAvailable(long long /*bytes*/) { return true; }
