// The application message hook: one application-level event filter.
//
// Every event of the process passes one filter installed on the application;
// it hands the event to the handler that is active now: TrapF4 (normal work,
// also inside message boxes and dialogs), LockMessages (the input lock while a
// program runs under lock: input is swallowed, Escape may break the program) or
// AppMessageHandler (capture of one key for the key-code editor and the
// wait-for-key function). modal.h switches between them and keeps the stack of
// saved states. Close events pass every handler: Qt gives a program's close of
// a window the same event as the user's, and a program must be able to close
// its windows under the lock (the lock's keys, Alt+F4 included, are swallowed).
// Because Qt cannot look into its queue, the filter records an
// Escape key as it arrives, and the run loop asks for it (TakePendingEscape).
#pragma once

#include <QString>
#include <functional>
#include <vector>

class QEvent;
class QObject;

enum class MessageHandler { None, TrapF4, LockMessages, AppMessageHandler };

struct MessageHookState {
  MessageHandler Active = MessageHandler::None;  // start-up installs TrapF4
  bool InputLockOn = false;
  // The handler and lock flag saved by each begun state, innermost last.
  struct Saved {
    MessageHandler Handler;
    bool InputLockOn;
  };
  std::vector<Saved> SavedStates;
  // Mouse and keyboard locked while a program runs (";LOK", INI "Mouselok"); the
  // first reported error ends it.
  bool MouseLock = false;
  // The name of the last key captured (from the key-code table), read by programs.
  QString LastKeyPressed;
  bool EscapePending = false;
  // Escape resumes the program waiting on a window handed to the user.
  bool ResumeOnEscape = false;
  // Key capture: the next key's code is taken (the key-code editor, waiting for a key).
  bool KeyCaptureActive = false;
  int CapturedKeyCode = 0;
  int CtrlF4State = 0;
  bool TimeoutAsking = false;  // the inactivity question is on screen
};

MessageHookState& MessageHooks();
// Back to the start: no filter, no handler, no lock, nothing saved, nothing
// lent by a main window.
void ResetMessageHooks();

// What the main window lends the normal handler; each may stay empty.
struct MessageHookActions {
  std::function<void()> CommandPrompt;           // Escape while ResumeOnEscape is set
  std::function<void()> RestartInactivityTimer;  // any user input
  std::function<bool()> CommandWindowActive;     // Ctrl+F4 over the command window
  std::function<bool()> ActiveChildBeingEdited;  // Ctrl+F4 on a window handed to the user
  std::function<bool(QObject*)> IsMainWindowInput;  // a key for the main window or its children
};
MessageHookActions& HookActions();

// Installs the filter on the application once; start-up calls it and makes
// TrapF4 the active handler. RemoveMessageFilter takes it away at close.
void InstallMessageFilter();
void RemoveMessageFilter();
bool MessageFilterInstalled();

// The decision of the active handler for one event: true = swallowed. The filter
// calls it for every event; tests and benchmarks may call it directly.
bool DispatchMessage(QObject* receiver, QEvent* event);

// True when an Escape key arrived since the last call.
bool TakePendingEscape();

// The Windows virtual-key code of a Qt key (A = 65, F1 = 112, Escape = 27...);
// keypad keys when `keypad` is set; 0 for a key without one.
int VirtualKeyCode(int qtKey, bool keypad = false);
