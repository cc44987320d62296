/*
 * Drives the runtime's modal and input-lock states through the message filter and checks what
 * reaches real widgets. BeginModal and EndModal save and restore the active handler and the lock
 * flag on a bounded stack. BeginInputLock disables every open screen but the top window and
 * swallows input, and BeginKeyCapture takes a single key. The normal handler deals with Escape,
 * Ctrl+F4 and the inactivity timer. A last test checks Qt keys against Windows virtual-key codes.
 */
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "shell/mainform.h"
#include "runtime/messagehooks.h"
#include "runtime/modal.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"

namespace {

// A window with a button and an edit line, counting F4 presses that reach it.
class Probe : public QWidget {
 public:
  Probe() {
    auto* layout = new QVBoxLayout(this);
    button = new QPushButton(QStringLiteral("Go"), this);
    edit = new QLineEdit(this);
    layout->addWidget(button);
    layout->addWidget(edit);
    // Counting clicks lets a test tell whether a mouse click got past the lock.
    QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    show();
    edit->setFocus();
  }
  QPushButton* button;
  QLineEdit* edit;
  int clicks = 0;
  int f4 = 0;

 protected:
  // The edit ignores F4, so an F4 sent to it reaches this handler only when nothing before it
  // swallowed the key; tests read f4 to see that.
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_F4) ++f4;
  }
};

class ModalState : public testing::Test {
 protected:
  // Starts each test from the normal handler, TrapF4, with default hook actions.
  void SetUp() override {
    InstallMessageFilter();
    HookActions() = MessageHookActions();
  }
  // Reset again on the way out because tests store lambdas that capture their own locals, which
  // are gone once the test returns.
  void TearDown() override { HookActions() = MessageHookActions(); }
};

}  // namespace

TEST_F(ModalState, BeginsWithoutEndsDoNotPileUp) {
  // The run loop enters the modal state after every run and never ends it.
  for (int run = 0; run < 1000; ++run) BeginModal();
  // The stack of saved states is capped, so a thousand unmatched begins leave a depth of at most
  // 32.
  EXPECT_LE(ModalDepth(), 32);
  // An input lock begun now still comes back after a message box.
  BeginInputLock();
  // A box inside the lock, even with the stack at its cap, must still save the lock and give it
  // back when it ends.
  BeginModal();
  EndModal();
  EXPECT_EQ(MessageHooks().Active, MessageHandler::LockMessages);
  EXPECT_TRUE(MessageHooks().InputLockOn);
}

TEST_F(ModalState, BeginAndEndFromTheNormalState) {
  EXPECT_EQ(MessageHooks().Active, MessageHandler::TrapF4);
  BeginModal();
  EXPECT_EQ(MessageHooks().Active, MessageHandler::TrapF4);
  // From the normal state a box leaves the handler as it was and only deepens the stack by one.
  EXPECT_EQ(ModalDepth(), 1);
  EndModal();
  EXPECT_EQ(MessageHooks().Active, MessageHandler::TrapF4);
  EXPECT_FALSE(MessageHooks().InputLockOn);
  EXPECT_EQ(ModalDepth(), 0);
  EndModal();  // unmatched: stays normal
  EXPECT_EQ(MessageHooks().Active, MessageHandler::TrapF4);
}

TEST_F(ModalState, AModalStateInsideTheLockReturnsToTheLockAndTheLockToNormal) {
  QWidget top, other1, other2;
  Windows().OpenScreens.Add(QStringLiteral("TOP.SCR"), &top);
  Windows().OpenScreens.Add(QStringLiteral("A.SCR"), &other1);
  Windows().OpenScreens.Add(QStringLiteral("B.SCR"), &other2);
  // Three open screens with TOP.SCR as the window handed to the user; the lock must spare only
  // that one.
  Windows().TopWindow = &top;

  // The lock switches to LockMessages and disables every open screen except TopWindow.
  BeginInputLock();
  EXPECT_EQ(MessageHooks().Active, MessageHandler::LockMessages);
  EXPECT_TRUE(MessageHooks().InputLockOn);
  EXPECT_TRUE(top.isEnabled());
  EXPECT_FALSE(other1.isEnabled());
  EXPECT_FALSE(other2.isEnabled());

  // A box inside the lock gets the normal handler back and the lock flag cleared, so the box
  // itself can take input.
  BeginModal();
  EXPECT_EQ(MessageHooks().Active, MessageHandler::TrapF4);
  EXPECT_FALSE(MessageHooks().InputLockOn);
  other1.setEnabled(true);  // something inside the box enabled a screen
  // Ending the box restores the lock and disables again every screen but the top one, undoing what
  // happened inside the box.
  EndModal();
  EXPECT_EQ(MessageHooks().Active, MessageHandler::LockMessages);
  EXPECT_TRUE(MessageHooks().InputLockOn);
  EXPECT_FALSE(other1.isEnabled()) << "the screens but the top one are disabled again";
  EXPECT_TRUE(top.isEnabled());

  // One save place would keep the lock here; the stack goes back to normal.
  Windows().TopWindow = nullptr;
  // This end unwinds the lock itself: the handler goes back to TrapF4 and every screen is enabled
  // again.
  EndModal();
  EXPECT_EQ(MessageHooks().Active, MessageHandler::TrapF4);
  EXPECT_FALSE(MessageHooks().InputLockOn);
  EXPECT_TRUE(other1.isEnabled());
  EXPECT_TRUE(other2.isEnabled());
}

TEST_F(ModalState, TheLockSwallowsInputAndEscapeBreaksWhenAllowed) {
  Probe w;
  // While the lock is on, the click and the typed text never reach the Probe.
  BeginInputLock();
  QTest::mouseClick(w.button, Qt::LeftButton);
  QTest::keyClicks(w.edit, QStringLiteral("abc"));
  EXPECT_EQ(w.clicks, 0);
  EXPECT_TRUE(w.edit->text().isEmpty());
  QTest::keyClick(w.edit, Qt::Key_Escape);
  EXPECT_FALSE(Rt().UserBreak) << "Escape not allowed";
  // Escape breaks into a program only once EscapeAllowed is set.
  Rt().EscapeAllowed = true;
  QTest::keyClick(w.edit, Qt::Key_Escape);
  EXPECT_TRUE(Rt().UserBreak);
  // A close the program asks for still closes: Qt gives it the same event as
  // the user's close, so closes pass the lock.
  QWidget other;
  other.show();
  other.close();
  EXPECT_FALSE(other.isVisible());
  // An EndModal with no BeginModal before it ends the lock begun above; after it input passes as
  // normal.
  EndModal();

  QTest::mouseClick(w.button, Qt::LeftButton);
  QTest::keyClicks(w.edit, QStringLiteral("abc"));
  EXPECT_EQ(w.clicks, 1);
  EXPECT_EQ(w.edit->text(), QStringLiteral("abc"));
}

TEST_F(ModalState, KeyCaptureTakesOneKeyAndNamesIt) {
  // The lists pair up by position: key A, whose virtual code is 65, should be named by the entry
  // beside "0065".
  Rt().KeyCodes = QStringList{"0013", "0065"};
  Rt().KeyNames = QStringList{"ENTER", "A"};
  Probe w;
  // Capture switches to AppMessageHandler and clears KeyCaptureActive after the first key;
  // EndModal then puts back TrapF4.
  BeginKeyCapture();
  EXPECT_EQ(MessageHooks().Active, MessageHandler::AppMessageHandler);
  QTest::keyClick(w.edit, Qt::Key_A);
  EXPECT_EQ(MessageHooks().CapturedKeyCode, 65);
  EXPECT_EQ(MessageHooks().LastKeyPressed, QStringLiteral("A"));
  EXPECT_FALSE(MessageHooks().KeyCaptureActive);
  EXPECT_TRUE(w.edit->text().isEmpty()) << "the captured key goes nowhere else";
  // A second key reaches the edit and leaves the captured code as the first key set it.
  QTest::keyClick(w.edit, Qt::Key_B);
  EXPECT_EQ(w.edit->text(), QStringLiteral("b")) << "after the capture keys pass";
  EXPECT_EQ(MessageHooks().CapturedKeyCode, 65);
  EndModal();
  EXPECT_EQ(MessageHooks().Active, MessageHandler::TrapF4);
}

TEST_F(ModalState, TheNormalHandlerResumesOnEscapeAndKeepsCtrlF4OnEditedWindows) {
  Probe w;
  int prompts = 0;
  // Escape calls CommandPrompt only while ResumeOnEscape is set.
  HookActions().CommandPrompt = [&] { ++prompts; };
  QTest::keyClick(w.edit, Qt::Key_Escape);
  EXPECT_EQ(prompts, 0);
  MessageHooks().ResumeOnEscape = true;
  QTest::keyClick(w.edit, Qt::Key_Escape);
  EXPECT_EQ(prompts, 1);
  MessageHooks().ResumeOnEscape = false;

  bool edited = true;
  HookActions().ActiveChildBeingEdited = [&] { return edited; };
  // CtrlF4State follows the two keys: 3 with Control alone, 4 with F4 as well, 3 again when F4 is
  // let go and 0 when both are up.
  QTest::keyPress(w.edit, Qt::Key_Control);
  EXPECT_EQ(MessageHooks().CtrlF4State, 3);
  QTest::keyPress(w.edit, Qt::Key_F4);
  EXPECT_EQ(MessageHooks().CtrlF4State, 4);
  EXPECT_EQ(w.f4, 0) << "swallowed on a window handed to the user";
  QTest::keyRelease(w.edit, Qt::Key_F4);
  EXPECT_EQ(MessageHooks().CtrlF4State, 3);
  edited = false;
  // With the active child no longer being edited, the same Ctrl+F4 passes on to the Probe.
  QTest::keyPress(w.edit, Qt::Key_F4);
  EXPECT_EQ(w.f4, 1) << "an ordinary window gets it";
  QTest::keyRelease(w.edit, Qt::Key_F4);
  QTest::keyRelease(w.edit, Qt::Key_Control);
  EXPECT_EQ(MessageHooks().CtrlF4State, 0);
}

TEST_F(ModalState, InputRestartsTheInactivityTimerOnlyWhenOneIsSet) {
  Probe w;
  int restarts = 0;
  // With InactivityTimeout at its start value a key restarts nothing; after it is set to 30 a key
  // click restarts the timer.
  HookActions().RestartInactivityTimer = [&] { ++restarts; };
  QTest::keyClick(w.edit, Qt::Key_X);
  EXPECT_EQ(restarts, 0);
  Rt().InactivityTimeout = 30;
  QTest::keyClick(w.edit, Qt::Key_X);
  // GT rather than EQ: the test does not pin how many of the events in one click restart the
  // timer.
  EXPECT_GT(restarts, 0);
  const int before = restarts;
  // While TimeoutAsking is set, input restarts nothing.
  MessageHooks().TimeoutAsking = true;
  QTest::keyClick(w.edit, Qt::Key_X);
  EXPECT_EQ(restarts, before);
}

TEST_F(ModalState, EscapeIsRecordedAsPendingOnlyWhileAProgramRuns) {
  Probe w;
  // TakePendingEscape reads and clears the flag, so a second call right after a true one gives
  // false.
  EXPECT_FALSE(TakePendingEscape());
  // Pressed with no program running, it would stop the next program at once.
  QTest::keyClick(w.edit, Qt::Key_Escape);
  EXPECT_FALSE(TakePendingEscape());
  Rt().ProgramRunning = true;
  QTest::keyClick(w.edit, Qt::Key_Escape);
  EXPECT_TRUE(TakePendingEscape());
  EXPECT_FALSE(TakePendingEscape());
  // The Escape that resumes a waiting program is spent on that.
  MessageHooks().ResumeOnEscape = true;
  QTest::keyClick(w.edit, Qt::Key_Escape);
  EXPECT_FALSE(TakePendingEscape());
  MessageHooks().ResumeOnEscape = false;
  Rt().ProgramRunning = false;
}

TEST_F(ModalState, FormsOfTheMainWindowAreDisabledAndEnabled) {
  TSysIntMainForm main;
  auto* a = new QDialog(&main);
  auto* b = new QWidget(&main, Qt::Window);
  auto* inner = new QPushButton(&main);  // a control, not a form
  // DisableOtherForms disables the windows owned by the main form except the one passed, and
  // leaves plain child controls alone.
  DisableOtherForms(a);
  EXPECT_TRUE(a->isEnabled());
  EXPECT_FALSE(b->isEnabled());
  EXPECT_TRUE(inner->isEnabled());
  BeginModal();  // no window handed to the user: every form is enabled
  EXPECT_TRUE(b->isEnabled());
  EndModal();
  Windows().TopWindow = a;
  DisableOtherForms(a);
  BeginModal();
  EXPECT_FALSE(b->isEnabled()) << "a window handed to the user keeps the others disabled";
  EndModal();
  // TopWindow is global state, so it is cleared before the test ends.
  Windows().TopWindow = nullptr;
}

TEST(VirtualKeys, QtKeysMapToWindowsCodes) {
  // Expected values are the Windows virtual-key codes: letters and digits as their capital ASCII
  // codes, F1 to F12 as 112 to 123.
  const std::pair<int, int> cases[] = {{Qt::Key_A, 65}, {Qt::Key_Z, 90},    {Qt::Key_0, 48},     {Qt::Key_F1, 112},
                                       {Qt::Key_F12, 123}, {Qt::Key_Escape, 27}, {Qt::Key_Return, 13}, {Qt::Key_Enter, 13},
                                       {Qt::Key_Tab, 9},  {Qt::Key_Up, 38},   {Qt::Key_Delete, 46}, {Qt::Key_Semicolon, 186}};
  for (auto [key, code] : cases) EXPECT_EQ(VirtualKeyCode(key), code) << key;
  // The second argument marks a keypad key, which moves 5 to 101 and plus to 107; an unknown key
  // gives 0.
  EXPECT_EQ(VirtualKeyCode(Qt::Key_5, true), 101);
  EXPECT_EQ(VirtualKeyCode(Qt::Key_Plus, true), 107);
  EXPECT_EQ(VirtualKeyCode(Qt::Key_unknown), 0);
}
