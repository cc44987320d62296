// The command window offscreen: typed lines run, histories keep 20, the modes,
// the address bar's commands, and file names quoted into commands.
#include "runtime/errorcodes.h"
#include "shell/commanddialog.h"
#include "interpreter/runlooptestsupport.h"
#include "runtime/runtime.h"

// RunLoopTest supplies Program, folder, traced and Reports, used by the tests below.
class CommandWindowTest : public RunLoopTest {};

TEST_F(CommandWindowTest, ATypedLineRuns) {
  TSysIntCommandDialog dialog;
  Interp().TraceOn = false;
  dialog.CommandCombo->setEditText(QStringLiteral("EC TRACE ON FULL"));
  dialog.Button1Click();
  EXPECT_TRUE(Interp().TraceOn);
  EXPECT_TRUE(Interp().TraceFull);
  // The line run is kept both in the history and in the edit field.
  EXPECT_EQ(dialog.CommandHistory(), QStringList({"EC TRACE ON FULL"}));
  EXPECT_EQ(dialog.CommandCombo->currentText(), QStringLiteral("EC TRACE ON FULL"));
}

TEST_F(CommandWindowTest, ATypedLineStartsAProgramAndTheLoopRunsIt) {
  Program("MAIN", {"\tEC TRACE ON", "\tQUIT"});
  TSysIntCommandDialog dialog;
  // Keeps only the text after the last '\r' of each trace output.
  RunLoop().TraceOutput = [this](const QString& text) { traced << text.mid(text.lastIndexOf(u'\r') + 1); };
  dialog.CommandCombo->setEditText(QStringLiteral("EX [MAIN.PRG"));
  dialog.Button1Click();
  EXPECT_EQ(traced, QStringList({"EC TRACE ON"}));
  // QUIT ended the program within the click, so nothing is left running.
  EXPECT_FALSE(Rt().ProgramRunning);
  EXPECT_EQ(Reports(), 0);
}

TEST_F(CommandWindowTest, HistoryKeepsTwentyMostRecentFirstWithoutDuplicates) {
  TSysIntCommandDialog dialog;
  // 25 distinct lines; the history keeps the newest 20, 25 down to 6.
  for (int i = 1; i <= 25; ++i) {
    dialog.CommandCombo->setEditText(QStringLiteral("EC TRACE OFF %1").arg(i));
    dialog.Button1Click();
  }
  QStringList history = dialog.CommandHistory();
  ASSERT_EQ(history.size(), 20);
  EXPECT_EQ(history.front(), QStringLiteral("EC TRACE OFF 25"));
  EXPECT_EQ(history.back(), QStringLiteral("EC TRACE OFF 6"));
  dialog.CommandCombo->setEditText(QStringLiteral("EC TRACE OFF 10"));
  dialog.Button1Click();
  EXPECT_EQ(dialog.CommandHistory(), history);
}

TEST_F(CommandWindowTest, AFailingTypedLineIsReportedWithoutContext) {
  TSysIntCommandDialog dialog;
  dialog.CommandCombo->setEditText(QStringLiteral("RE"));
  dialog.Button1Click();
  // RE with nothing to return to fails; ErrorLine stays 0 because the line was typed, not read
  // from a program, and one report is made.
  EXPECT_EQ(Rt().ErrorCode, ErrReturnNotPossible);
  EXPECT_EQ(ErrorInfo().ErrorLine, 0);
  EXPECT_EQ(Reports(), 1);
}

TEST_F(CommandWindowTest, MultiCommandRunsFromTheCursorLineAskingFromTheSecond) {
  TSysIntCommandDialog dialog;
  dialog.MultiCommand1Click();
  dialog.WPRichText1->SetText(QStringLiteral("EC TRACE OFF 1\rEC TRACE ON\rEC FULL\rEC TRACE ON STATUS"));
  dialog.WPRichText1->SetCursorPosition(15);  // start of line 2
  ScriptedPrompts().PushResult(mrIgnore);    // line 3 skipped
  ScriptedPrompts().PushResult(mrYes);       // line 4 runs
  dialog.Button1Click();
  EXPECT_EQ(dialog.FirstLine, 2);
  EXPECT_TRUE(Interp().TraceStatus);
  EXPECT_TRUE(Interp().TraceOn);
  EXPECT_FALSE(Interp().TraceFull);
  EXPECT_EQ(Reports(), 2);  // two confirmations
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Command Prompt (Multiple Commands)"));
}

TEST_F(CommandWindowTest, AddressBarRunsProgramsAndGetsOtherFiles) {
  TSysIntCommandDialog dialog;
  // Address bar mode relabels the run button.
  dialog.AddressBarMenuClick();
  EXPECT_EQ(dialog.Button1->text(), QStringLiteral("Load File"));
  Program("START", {"\tEC TRACE ON", "\tQUIT"});
  RunLoop().TraceOutput = [this](const QString& text) { traced << text.mid(text.lastIndexOf(u'\r') + 1); };
  // A full path to a .PRX runs that program, and the address is kept once in the address history.
  dialog.AddressBar1->setEditText(folder + QStringLiteral("/START.PRX"));
  dialog.Button1Click();
  EXPECT_EQ(traced, QStringList({"EC TRACE ON"}));
  EXPECT_EQ(dialog.AddressHistory().size(), 1);
}

TEST_F(CommandWindowTest, FileNamesAreQuotedIntoCommands) {
  // A menu file becomes a ;MENU command and other files a GET, each with the name in double
  // quotes.
  EXPECT_EQ(OpenCommandFor(QStringLiteral("C:/X/MAIN.MNU")), QStringLiteral(";MENU \"C:/X/MAIN.MNU\""));
  EXPECT_EQ(OpenCommandFor(QStringLiteral("CUSTOMER.DB")), QStringLiteral("GET [\"CUSTOMER.DB\"]"));
  // A name that would close the argument and add a command of its own stays one
  // name, quote included (commandwindow_test.cpp runs such names through the
  // executor's cutting and the evaluator).
  const QString hostile = OpenCommandFor(QStringLiteral("A\".DB];EX SYS"));
  // A name holding a double quote is wrapped in single quotes instead, so its ] and ; stay part of
  // the name.
  EXPECT_EQ(hostile, QStringLiteral("GET ['A\".DB];EX SYS']"));
}

TEST_F(CommandWindowTest, TheScriptComesFromTheFirstOrSecondArgument) {
  // The "voscript:" prefix is found in either the first or second argument whatever its case and
  // is stripped off; with no such argument the script is empty.
  EXPECT_EQ(StartupScriptOf({"velmora", "voscript:EX [A.PRG"}), QStringLiteral("EX [A.PRG"));
  EXPECT_EQ(StartupScriptOf({"velmora", "P.INI", "VOSCRIPT:QUIT"}), QStringLiteral("QUIT"));
  EXPECT_EQ(StartupScriptOf({"velmora", "P.INI"}), QString());
}
