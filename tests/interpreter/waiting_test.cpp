// A program that hands a window to the user waits: the run loop leaves, and the
// command prompt (Escape, or closing that window) finishes the window and lets
// the program go on at its next line.
#include <QCoreApplication>
#include <QDir>

#include "shell/commanddialog.h"
#include "memfiles/memeditor.h"
#include "runlooptestsupport.h"
#include "shell/commandprompt.h"
#include "runtime/windowlists.h"
#include "runtime/messagehooks.h"
#include "runtime/runtime.h"

namespace {

class WaitingTest : public RunLoopTest {
 protected:
  void SetUp() override {
    RunLoopTest::SetUp();
    Rt().DefMemDir = folder + u'/';
    // A memory file the program edits, written by a program of its own.
    Program("MAKE", {"\tCREATE [.MEM]", "\tEV A=1", "\tSTORE [VARS.MEM", "\tQUIT"});
    Issue("EX [MAKE.PRG");
    traced.clear();
  }
  // The program waits on the memory window that EDIT handed to the user.
  TSysMemEditor* StartWaiting() {
    Program("MAIN", {"\tEDIT [VARS.MEM", "\tEC TRACE ON", "\tQUIT"});
    Issue("EX [MAIN.PRG");
    return qobject_cast<TSysMemEditor*>(Windows().TopWindow.data());
  }
  static void LetTheMessageLoopRun() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
};

}  // namespace

TEST_F(WaitingTest, EditLeavesTheLoopWithTheWindowHandedToTheUser) {
  TSysMemEditor* editor = StartWaiting();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(Rt().ProgramRunning);
  EXPECT_TRUE(editor->Flags.EditMode);
  EXPECT_FALSE(editor->Flags.Free);
  EXPECT_EQ(traced, QStringList({"EDIT [VARS.MEM"}));
}

TEST_F(WaitingTest, ThePromptFinishesTheWindowAndTheProgramGoesOn) {
  TSysMemEditor* editor = StartWaiting();
  ASSERT_NE(editor, nullptr);
  editor->MakeVar(QStringLiteral("B"), QStringLiteral("2"));  // what the user typed
  MessageHooks().ResumeOnEscape = true;
  Windows().CurrentWindow = editor;
  RunCommandPrompt(nullptr);
  EXPECT_FALSE(editor->Flags.EditMode);
  EXPECT_TRUE(editor->Flags.Free);
  EXPECT_TRUE(Windows().WindowStack.isEmpty());
  EXPECT_FALSE(MessageHooks().ResumeOnEscape);
  LetTheMessageLoopRun();
  EXPECT_EQ(traced, QStringList({"EDIT [VARS.MEM", "EC TRACE ON"}));  // then QUIT
  EXPECT_FALSE(Rt().ProgramRunning);
  // The user's change was kept in the file.
  TSysMemEditor reread;
  reread.SysMemEditorOpen(QDir(folder).filePath(QStringLiteral("VARS.MEM")));
  EXPECT_GE(reread.Grid().Find(QStringLiteral("B")), 0);
}

TEST_F(WaitingTest, ClosingTheWindowTheProgramWaitsOnResumesIt) {
  TSysMemEditor* editor = StartWaiting();
  ASSERT_NE(editor, nullptr);
  editor->close();
  EXPECT_TRUE(Windows().WindowStack.isEmpty());
  EXPECT_TRUE(MessageHooks().ResumeOnEscape);
  RunCommandPrompt(nullptr);  // what the Escape posted to the main window runs
  LetTheMessageLoopRun();
  EXPECT_EQ(traced, QStringList({"EDIT [VARS.MEM", "EC TRACE ON"}));  // then QUIT
  EXPECT_FALSE(Rt().ProgramRunning);
}

TEST_F(WaitingTest, EscapeWithNothingToFinishBreaksAProgramThatAllowsIt) {
  ASSERT_NE(StartWaiting(), nullptr);
  Windows().TopWindow = nullptr;
  Windows().WindowStack.clear();
  Rt().EscapeAllowed = true;
  RunCommandPrompt(nullptr);
  EXPECT_TRUE(Rt().UserBreak);
  LetTheMessageLoopRun();
  EXPECT_EQ(traced, QStringList({"EDIT [VARS.MEM"}));  // nothing more ran
}

TEST_F(WaitingTest, TypedLinesAfterAWaitingCommandRunWhenTheUserIsDone) {
  TSysIntCommandDialog dialog;
  dialog.MultiCommand1Click();
  dialog.WPRichText1->SetText(QStringLiteral("EDIT [VARS.MEM\rEC TRACE ON FULL"));
  dialog.WPRichText1->SetCursorPosition(0);
  Interp().TraceFull = false;
  dialog.Button1Click();
  auto* editor = qobject_cast<TSysMemEditor*>(Windows().TopWindow.data());
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(Interp().TraceFull) << "the second line waits for the user";
  Rt().EscapeAllowed = true;
  MessageHooks().ResumeOnEscape = true;
  Windows().CurrentWindow = editor;
  RunCommandPrompt(nullptr);
  EXPECT_TRUE(Windows().WindowStack.isEmpty());
  EXPECT_TRUE(Interp().TraceFull);
  EXPECT_TRUE(dialog.isVisible());
}
