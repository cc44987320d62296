// The run loop with real programs: calls and returns, the call-stack limit,
// error handlers, the end of a program, labels, and Escape breaking a loop.
#include <QKeyEvent>
#include <QWidget>

#include "runtime/errorcodes.h"
#include "interpreter/programstore.h"
#include "interpreter/programtext.h"
#include "interpreter/programstore.h"
#include "language/evalstate.h"
#include "prxtestpack.h"
#include "runlooptestsupport.h"
#include "runtime/messagehooks.h"
#include "interpreter/programstate.h"
#include "runtime/runtime.h"

TEST_F(RunLoopTest, PlainProgramTextGivesLinesAndLabels) {
  TProgramPanel panel;
  FillProgramPanel(panel, {"\tCA SUB", "sub\tRE", "label only", "END\t"});
  EXPECT_EQ(panel.Code, QStringList({"CA SUB", "RE", "", ""}));
  EXPECT_EQ(panel.Labels, QStringList({"SUB", "LABELONLY", "END"}));
  EXPECT_EQ(panel.LabelLines, QStringList({"1", "2", "3"}));
}

TEST_F(RunLoopTest, CleaningDropsTabsWithTheirBlanksAndLineBreaks) {
  EXPECT_EQ(CleanCommandLine(QStringLiteral("\t   EX  X\r\n")), QStringLiteral("EX  X"));
  EXPECT_EQ(CleanCommandLine(QStringLiteral("A\t  B\fC")), QStringLiteral("ABC"));
}

TEST_F(RunLoopTest, CallThenReturnGoesOnAfterTheCall) {
  Program("MAIN", {"\tCA SUB", "\tEC TRACE ON", "\tQUIT", "SUB\tEC TRACE ON", "\tRE"});
  Issue("EX [MAIN.PRG");
  EXPECT_EQ(traced, QStringList({"CA SUB", "EC TRACE ON", "RE", "EC TRACE ON"}));
  EXPECT_EQ(Reports(), 0);
  EXPECT_FALSE(Rt().ProgramRunning);
  EXPECT_EQ(Programs().CallDepth, 0);
}

TEST_F(RunLoopTest, ReturnAtTheTopLevelIsNotPossible) {
  ResetInterpreterState();
  ExecuteCommandLine(QStringLiteral("RE"), 2);
  EXPECT_EQ(Rt().StateCode, ErrReturnNotPossible);
}

TEST_F(RunLoopTest, ThirtyTwoNestedCallsWorkAndTheThirtyThirdFails) {
  Program("DEEP", {"\tCA SUB", "SUB\tCA SUB"});
  Issue("EX [DEEP.PRG");
  // Every successful call is traced: the 32 calls, the 33rd is not.
  EXPECT_EQ(traced.size(), 32);
  EXPECT_EQ(Rt().ReportedError, ErrCallStackFull);
  EXPECT_EQ(Reports(), 1);
  EXPECT_EQ(Programs().CallDepth, 0);  // the stopped program left no levels
}

TEST_F(RunLoopTest, RunningOffTheEndReportsEndOfProgram) {
  Program("SHORT", {"\tEC TRACE ON"});
  Issue("EX [SHORT.PRG");
  EXPECT_EQ(Reports(), 1);
  EXPECT_EQ(ErrorInfo().ErrorLine, 1);
  EXPECT_FALSE(Rt().ProgramRunning);
  EXPECT_EQ(Programs().CurrentLine, -1);
}

TEST_F(RunLoopTest, AMissingLabelGivesItsCode) {
  Program("MAIN", {"\tQUIT"});
  ResetInterpreterState();
  ExecuteCommandLine(QStringLiteral("EX NOWHERE[MAIN.PRG"), 19);
  EXPECT_EQ(Rt().StateCode, ErrLabelNotFound);
  EXPECT_FALSE(Rt().ProgramRunning);
  ResetInterpreterState();
  ExecuteCommandLine(QStringLiteral("EX [NOFILE.PRG"), 14);
  EXPECT_EQ(Rt().StateCode, ErrFileNotFound);
}

TEST_F(RunLoopTest, CommentsAndEmptyLinesAreSkipped) {
  Program("MAIN", {"\t'a comment", "", "\tEC TRACE ON", "\tQUIT"});
  Issue("EX [MAIN.PRG");
  EXPECT_EQ(traced, QStringList({"EC TRACE ON"}));
  EXPECT_EQ(Reports(), 0);
}

// Each handler catches the failure it is for; the program then reaches DONE.
struct HandlerCase {
  const char* Setup;    // an option line run first ("" none)
  const char* Failing;  // the failing line
  bool Caught;
};

TEST_F(RunLoopTest, EachErrorHandlerCatchesWhatItIsFor) {
  const HandlerCase cases[] = {
      {"", "EX NOWHERE;ERR", true},                        // ;ERR: on at the next line
      {"", "EX NOWHERE;ERR DONE", true},                   // ;ERR label
      {";ONERROR DONE", "EX NOWHERE", true},                // any code
      {";CALLERROR HANDLER", "EX NOWHERE", true},           // called, RE comes back
      {";ONERROR2 DONE", "EX [NOFILE.PRG", true},           // code 2
      {";ONERROR2 DONE", "EX NOWHERE", false},              // code 16 is not 2's
      {";ONERROR151 DONE", "EX NOWHERE", false},            // nor 151's
      {";ONERROR DONE", "ZZ SYNTAX", false},                // code 5 goes to the dialog
      {"", "EX NOWHERE", false},
  };
  int number = 0;
  for (const HandlerCase& c : cases) {
    SCOPED_TRACE(c.Failing);
    // A program of its own per case: a loaded program is found by name, not read again.
    const QString name = QStringLiteral("ERRS%1").arg(++number);
    ResetInterpreterGlobals();
    ResetRunLoop();
    RunLoop().TraceOutput = [this](const QString& text) { traced << text.mid(text.lastIndexOf(u'\r') + 1); };
    Interp().TraceOn = true;
    ScriptedPrompts().ClearHistory();
    traced.clear();
    QStringList lines;
    if (*c.Setup) lines << QStringLiteral("\t") + c.Setup;
    lines << QStringLiteral("\t") + c.Failing << "DONE\tEC TRACE ON" << "\tQUIT"
          << "HANDLER\tRE";
    Program(name, lines);
    Issue(QStringLiteral("EX [%1.PRG").arg(name));
    EXPECT_EQ(traced.contains("EC TRACE ON"), c.Caught);
    EXPECT_EQ(Reports(), c.Caught ? 0 : 1);
    EXPECT_FALSE(Rt().ProgramRunning);
  }
}

TEST_F(RunLoopTest, ErrorLineJumpsAfterTheFailingLine) {
  // The handler goes on at the line after the failing one, so only that line's
  // EC TRACE ON runs; ERRORLINE+2 would have skipped it.
  Program("MAIN", {"\tEX NOWHERE", "\tEC TRACE ON", "\tQUIT"});
  Interp().TraceOn = false;
  Issue("EX [MAIN.PRG;ONERROR ERRORLINE+1");
  EXPECT_TRUE(Interp().TraceOn);
  EXPECT_EQ(Reports(), 0);
  Program("SKIP", {"\tEX NOWHERE", "\tEC TRACE ON", "\tQUIT"});
  Interp().TraceOn = false;
  Issue("EX [SKIP.PRG;ONERROR ERRORLINE+2");
  EXPECT_FALSE(Interp().TraceOn);
  EXPECT_EQ(Reports(), 0);
}

TEST_F(RunLoopTest, EscapePostedDuringALongLoopBreaksIt) {
  InstallMessageFilter();
  Rt().EscapeAllowed = true;
  Program("LOOP", {"AGAIN\tEC TRACE ON", "\tEX AGAIN"});
  QWidget target;
  int lines = 0;
  RunLoop().TraceOutput = [&](const QString&) {
    if (++lines == 500)
      QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  };
  Issue("EX [LOOP.PRG");
  EXPECT_FALSE(Rt().ProgramRunning);
  EXPECT_GE(lines, 500);
  EXPECT_LT(lines, 500 + 4 * RunLoop().PumpInterval);
  RemoveMessageFilter();
}

TEST_F(RunLoopTest, ACalledActionRunsNestedAndReturnsToItsCaller) {
  Program("ACT", {"\tQUIT", "CLICK\tEC TRACE ON", "\tRE"});
  Interp().Cmd.OptAsk = QStringLiteral("kept");
  CallLabel(QStringLiteral("CLICK[ACT.PRG"));
  EXPECT_EQ(traced, QStringList({"EC TRACE ON", "RE"}));
  EXPECT_EQ(Programs().CallDepth, 0);
  EXPECT_FALSE(Rt().ProgramRunning);
  EXPECT_EQ(Interp().Cmd.OptAsk, QStringLiteral("kept"));  // the caller's state came back
}

TEST_F(RunLoopTest, NoProgramIsFreedWhileALoopRunsIt) {
  Program("OUTER", {"\tEC TRACE ON", "\tEC TRACE ON", "\tQUIT"});
  bool stillLoaded = false;
  RunLoop().TraceOutput = [&](const QString&) {
    // What a nested RE, EX or STOP does to the programs it leaves.
    TProgramPanel* running = Programs().CurrentProgram.data();
    UnloadRunnableProgram(running);
    StopProgram();
    Rt().ProgramRunning = true;
    Programs().CurrentLine = 2;  // on to QUIT
    stillLoaded = FindRunnableProgram(QStringLiteral("OUTER.PRX")) == running && running != nullptr;
    Interp().TraceOn = false;
  };
  Issue("EX [OUTER.PRG");
  EXPECT_TRUE(stillLoaded);
  EXPECT_EQ(Reports(), 0);  // the loop went on to QUIT on the same panel
  EXPECT_FALSE(Rt().ProgramRunning);
}

TEST_F(RunLoopTest, TheReferenceOfExecuteIsCutAndEvaluatedLikeEveryOther) {
  Program("MAIN", {"\tQUIT", "GO\tEC TRACE ON", "\tQUIT"});
  // Both parts may be expressions; a label is found without regard to case.
  Issue(QStringLiteral("EX (\"g\"+\"o\")[(\"MA\"+\"IN.PRG\")"));
  EXPECT_EQ(traced, QStringList({"EC TRACE ON"}));
  EXPECT_EQ(Reports(), 0);
  const struct {
    const char* line;
    int state;
  } cases[] = {
      {"EX [ORDERS.DS", 2},          // a data select that is not open
      {"EX BUTTON1[NOWHERE.SCR", 16},  // no window shows the screen
      {"EX [.ABCD", 5},              // a type not in the table
  };
  for (const auto& c : cases) {
    ResetInterpreterState();
    Rt().ErrorCode = Rt().StateCode = 0;
    const QString line = QString::fromLatin1(c.line);
    ExecuteCommandLine(line, int(line.size()));
    EXPECT_EQ(Rt().StateCode, c.state) << c.line;
    EXPECT_FALSE(Rt().ProgramRunning) << c.line;
  }
}

TEST_F(RunLoopTest, AProtectedProgramRunsItsLinesDecipheredAndTracesThemAsStored) {
  const QStringList plain = {"EX DONE", "QUIT", "EC TRACE ON", "QUIT"};
  auto panel = std::make_unique<TProgramPanel>();
  for (int i = 0; i < plain.size(); ++i) panel->Code << prxtest::EncipherLine(plain[i], ProgramLineKey(i));
  panel->Labels = QStringList{"DONE"};
  panel->LabelLines = QStringList{"2"};
  panel->Tag = ProtectedLinesTag;
  panel->Caption = QDir(folder).filePath(QStringLiteral("SECRET.PRX")).toUpper();
  const QStringList stored = panel->Code;
  Programs().LoadedPrograms.push_back(std::move(panel));
  Issue("EX [SECRET.PRX");
  EXPECT_EQ(Reports(), 0) << LastReport().toStdString();
  EXPECT_EQ(traced, QStringList({stored[0], stored[2]}));
}

TEST_F(RunLoopTest, APasswordNeverReachesATraceOrTheFailingLine) {
  Program("MAIN", {"\tEC TRACE ON;PSW Sesame", "\tGET [NOSUCH.MEM;PSW Sesame;ASK Y", "\tQUIT"});
  RunLoop().ShowCommandWindow = nullptr;
  Issue("EX [MAIN.PRG");
  ASSERT_FALSE(traced.isEmpty());
  EXPECT_EQ(traced[0], QStringLiteral("EC TRACE ON;PSW ****"));
  EXPECT_FALSE(ErrorInfo().ErrorCommandLine.contains(QStringLiteral("Sesame"))) << ErrorInfo().ErrorCommandLine.toStdString();
  EXPECT_TRUE(ErrorInfo().ErrorCommandLine.contains(QStringLiteral(";ASK Y")));
  EXPECT_FALSE(LastReport().contains(QStringLiteral("Sesame")));
}

TEST_F(RunLoopTest, AnEventsProgramWithoutFolderIsFoundBesideItsScreen) {
  const QString screens = QDir(folder).filePath(QStringLiteral("screens"));
  QDir().mkpath(screens);
  QFile file(QDir(screens).filePath(QStringLiteral("ACT.PRG")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("\tQUIT\nCLICK\tEC TRACE ON\n\tRE\n");
  file.close();
  Rt().CurrentScreenFile = QDir(screens).filePath(QStringLiteral("CUST.SCR"));
  CallLabel(QStringLiteral("CLICK[ACT.PRG"));  // the program folder has no ACT.PRG
  EXPECT_EQ(traced, QStringList({"EC TRACE ON", "RE"}));
  EXPECT_EQ(Rt().StateCode, 0);
}

TEST_F(RunLoopTest, TheCallTraceListsEachTargetOnce) {
  RunLoop().CallTraceOn = true;
  Ev().SyntaxCheckOnly = true;
  for (const char* line : {"EX X[OTHER.PRG", "CA SUB", "EX X[OTHER.PRG", "CA S[B.PRG", "EX NAME[X.OBJ"}) {
    ResetInterpreterState();
    const QString text = QString::fromLatin1(line);
    ExecuteCommandLine(text, int(text.size()));
  }
  Ev().SyntaxCheckOnly = false;
  const QString at = QStringLiteral(" on Line: %1 in Program: ").arg(Programs().CurrentLine);
  EXPECT_EQ(RunLoop().CallTraceList, QStringList({"EX X[OTHER.PRG" + at, "", "CA S[B.PRG" + at}));
  // A transfer to another program is traced with how it was reached.
  RunLoop().CallTraceList.clear();
  Program("MAIN", {"\tEX GO[NEXT.PRG"});
  Program("NEXT", {"GO\tQUIT"});
  Issue("EX [MAIN.PRG");
  ASSERT_EQ(RunLoop().CallTraceList.size(), 1);
  EXPECT_TRUE(RunLoop().CallTraceList[0].startsWith(QStringLiteral("GO[NEXT.PRG] Executed in Line:1 in Program ")))
      << RunLoop().CallTraceList[0].toStdString();
  EXPECT_TRUE(RunLoop().CallTraceList[0].endsWith(QStringLiteral("MAIN.PRX with Command: GO[NEXT.PRG")));
}
