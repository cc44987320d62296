// The application message hook; see messagehooks.h.
#include "runtime/messagehooks.h"

#include <QApplication>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

#include "runtime/runtime.h"

namespace {

// The shared hook state: MessageHooks() creates it on first use, and ResetMessageHooks replaces it
// whole.
std::unique_ptr<MessageHookState> g_hookState;
// Callbacks lent by the main window. Any of them may be empty, so each use checks it before
// calling it.
MessageHookActions g_actions;

// The one application-wide filter decides nothing itself and forwards each event to
// DispatchMessage, so a direct DispatchMessage call gets the same decision the filter would.
class ApplicationMessageFilter : public QObject {
 public:
  bool eventFilter(QObject* receiver, QEvent* event) override { return DispatchMessage(receiver, event); }
};

// A guarded pointer that turns null when the filter is deleted; MessageFilterInstalled and the
// install-once check in InstallMessageFilter rely on that.
QPointer<ApplicationMessageFilter> g_filter;

bool IsKey(QEvent* e) { return e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease; }
// Casts without checking the type, so it is only called after IsKey or a KeyPress test.
int KeyOf(QEvent* e) { return static_cast<QKeyEvent*>(e)->key(); }

// Input that the normal handler counts as user activity and the lock swallows.
bool IsUserInput(QEvent::Type t) {
  switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      return true;
    default:
      return false;
  }
}

// The normal handler. Clicks, keys and window activation restart the inactivity timer, but not
// while the inactivity question is on screen. Ctrl+F4 is tracked in CtrlF4State: a Control press
// sets 3, F4 pressed at 3 sets 4, releasing F4 at 4 goes back to 3 so a repeated F4 under the held
// Control is handled again, and releasing Control sets 0.
bool TrapF4(QObject* receiver, QEvent* e) {
  const QEvent::Type t = e->type();
  if ((IsUserInput(t) || t == QEvent::WindowActivate) && g_actions.RestartInactivityTimer &&
      Rt().InactivityTimeout > 0 && !MessageHooks().TimeoutAsking)
    g_actions.RestartInactivityTimer();
  // Past this point only key presses and releases are looked at; every other event passes.
  if (!IsKey(e)) return false;
  const int key = KeyOf(e);
  if (t == QEvent::KeyRelease) {
    if (key == Qt::Key_Control) MessageHooks().CtrlF4State = 0;
    else if (key == Qt::Key_F4 && MessageHooks().CtrlF4State == 4) MessageHooks().CtrlF4State = 3;
    // Releases are never swallowed; they only step the Ctrl+F4 state.
    return false;
  }
  // A box or dialog on the screen takes its own Escape (it closes it).
  if (key == Qt::Key_Escape && QApplication::activeModalWidget()) return false;
  // This test comes after the modal-widget test, so a box shown over the waiting program still
  // gets its own Escape.
  if (key == Qt::Key_Escape && MessageHooks().ResumeOnEscape) {
    if (g_actions.CommandPrompt) g_actions.CommandPrompt();
    // The Escape is swallowed whether or not a prompt action was lent.
    return true;
  }
  // Escape in the main window or one of its document windows is the command
  // prompt's shortcut (the "Escape handler" item of the main menu).
  if (key == Qt::Key_Escape && g_actions.CommandPrompt && g_actions.IsMainWindowInput && g_actions.IsMainWindowInput(receiver)) {
    g_actions.CommandPrompt();
    return true;
  }
  if (key == Qt::Key_Control) {
    MessageHooks().CtrlF4State = 3;
  } else if (key == Qt::Key_F4 && MessageHooks().CtrlF4State == 3) {
    // Over the command window Ctrl+F4 resets the state to 0 and lets the key through, so another
    // F4 needs Control pressed again.
    if (g_actions.CommandWindowActive && g_actions.CommandWindowActive()) {
      MessageHooks().CtrlF4State = 0;
      return false;
    }
    // On other windows the key passes unless the lent test says the active child is being edited
    // for a program; an empty test lets it through.
    MessageHooks().CtrlF4State = 4;
    // Only a window that a program handed to the user keeps Ctrl+F4 from closing it.
    return g_actions.ActiveChildBeingEdited && g_actions.ActiveChildBeingEdited();
  }
  // A Control press is recorded but never swallowed, and neither is any other key that reaches
  // here.
  return false;
}

// The lock handler swallows every key, click, wheel turn, context menu and shortcut, and lets
// every other event pass, close events included. Escape is swallowed too, and it sets UserBreak
// only when the runtime allows escape.
bool LockMessages(QObject*, QEvent* e) {
  switch (e->type()) {
    case QEvent::KeyPress:
      if (KeyOf(e) == Qt::Key_Escape && Rt().EscapeAllowed) Rt().UserBreak = true;
      return true;
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}

// Takes exactly one key press: the first press ends the capture. Releases and shortcuts are
// swallowed only while capture is on, so a shortcut cannot fire in place of the captured key.
bool AppMessageHandler(QObject*, QEvent* e) {
  if (!MessageHooks().KeyCaptureActive) return false;
  switch (e->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::KeyRelease:
      return true;
    case QEvent::KeyPress: {
      auto* k = static_cast<QKeyEvent*>(e);
      MessageHooks().KeyCaptureActive = false;
      // The keypad modifier selects the keypad codes: keypad 5 gives 96 + 5 = 101, while the
      // main-row 5 gives 53.
      const int code = VirtualKeyCode(k->key(), k->modifiers() & Qt::KeypadModifier);
      if (code != 9999) MessageHooks().CapturedKeyCode = code;
      // The code is looked up as four zero-padded digits, so 65 is searched as "0065". The name at
      // the same index of KeyNames becomes LastKeyPressed; a code not in the table leaves the last
      // name unchanged.
      const int i = int(Rt().KeyCodes.indexOf(QStringLiteral("%1").arg(code, 4, 10, QLatin1Char('0'))));
      if (i >= 0 && i < Rt().KeyNames.size()) MessageHooks().LastKeyPressed = Rt().KeyNames[i];
      // The press is swallowed even when no name matches it.
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

MessageHookState& MessageHooks() {
  if (!g_hookState) g_hookState = std::make_unique<MessageHookState>();
  return *g_hookState;
}

// Deleting the filter also takes it out of the application's filter list, as Qt does for any
// destroyed event filter, and nulls the guarded pointer.
void ResetMessageHooks() {
  // A fresh system has no main window: neither its filter nor what it lent the
  // handlers may outlive it.
  delete g_filter.data();
  g_actions = MessageHookActions();
  // The fresh state drops the saved modal states and any pending Escape, and sets the active
  // handler back to None.
  g_hookState = std::make_unique<MessageHookState>();
}

MessageHookActions& HookActions() { return g_actions; }

// Calling it again keeps the one filter but makes TrapF4 active again, whatever handler was active
// before.
void InstallMessageFilter() {
  if (!g_filter) {
    g_filter = new ApplicationMessageFilter;
    // With the application as parent, the filter never outlives the application.
    g_filter->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(g_filter);
  }
  MessageHooks().Active = MessageHandler::TrapF4;
}

void RemoveMessageFilter() {
  delete g_filter.data();
  // With None active, a direct DispatchMessage call after removal lets every event pass.
  MessageHooks().Active = MessageHandler::None;
}

bool MessageFilterInstalled() { return !g_filter.isNull(); }

// Only an Escape pressed while a program runs is kept for the run loop to find,
// as a look into the queue would find it then; one that resumes a waiting
// program is spent on that. An Escape from before a run would otherwise stop
// the next program the user starts.
bool DispatchMessage(QObject* receiver, QEvent* event) {
  // Both flags are read before the handler runs, so the decision below uses ResumeOnEscape as it
  // stood when the key arrived, not as the prompt action may leave it.
  const bool escape = event->type() == QEvent::KeyPress && KeyOf(event) == Qt::Key_Escape;
  const bool resumes = escape && MessageHooks().ResumeOnEscape;
  bool handled = false;
  switch (MessageHooks().Active) {
    case MessageHandler::TrapF4: handled = TrapF4(receiver, event); break;
    case MessageHandler::LockMessages: handled = LockMessages(receiver, event); break;
    case MessageHandler::AppMessageHandler: handled = AppMessageHandler(receiver, event); break;
    case MessageHandler::None: break;
  }
  // The Escape is recorded whatever the handler decided, so an Escape the lock swallowed still
  // reaches the run loop.
  if (escape && !resumes && Rt().ProgramRunning) MessageHooks().EscapePending = true;
  return handled;
}

// Reads and clears the flag in one call, so each Escape is reported once.
bool TakePendingEscape() {
  bool pending = MessageHooks().EscapePending;
  MessageHooks().EscapePending = false;
  return pending;
}

// Letters and main-row digits keep their Qt values, which already match the codes (A is 65).
// Function keys count up from 112, so F5 gives 112 + 4 = 116.
int VirtualKeyCode(int key, bool keypad) {
  // A keypad key other than a digit or the five operators falls through to the main table, so
  // keypad Enter still gives 13.
  if (keypad) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return 96 + (key - Qt::Key_0);
    switch (key) {
      case Qt::Key_Asterisk: return 106;
      case Qt::Key_Plus: return 107;
      case Qt::Key_Minus: return 109;
      case Qt::Key_Period: return 110;
      case Qt::Key_Slash: return 111;
      default: break;
    }
  }
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return key;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 112 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Clear: return 12;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Print: return 44;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Menu: return 93;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    // A shifted and an unshifted symbol on the same key share one code: ";" and ":" both give 186.
    case Qt::Key_Semicolon: case Qt::Key_Colon: return 186;
    case Qt::Key_Equal: case Qt::Key_Plus: return 187;
    case Qt::Key_Comma: case Qt::Key_Less: return 188;
    case Qt::Key_Minus: case Qt::Key_Underscore: return 189;
    case Qt::Key_Period: case Qt::Key_Greater: return 190;
    case Qt::Key_Slash: case Qt::Key_Question: return 191;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return 192;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return 219;
    case Qt::Key_Backslash: case Qt::Key_Bar: return 220;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return 222;
    // Any key not listed here gives 0.
    default: return 0;
  }
}
