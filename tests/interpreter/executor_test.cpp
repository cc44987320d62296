// The executor: verb codes, the cutting of options from right to left, their
// condition gating, the effect of each status word on the rest of the line,
// the "VOSCRIPT:" prefix and nested commands.
#include <new>

#include "interptestsupport.h"
#include "language/evalstate.h"
#include "interpreter/programstate.h"
#include "runtime/runtime.h"

namespace {

using ExecutorTest = InterpreterTest;

// VerbCodeOfWord keeps only the first two letters, upper-cased, and pads a one-letter word with a
// space, so "GEORGE" and "ge" both give the code of 'G','E'. VerbWord maps a code back to the full
// word of the verb table, so "GEORGE" comes back as GET and "qu" as QUIT.
TEST_F(ExecutorTest, VerbCodeIsTheFirstTwoLettersUpperCased) {
  EXPECT_EQ(VerbCodeOfWord("GEORGE"), MakeVerbCode(u'G', u'E'));
  EXPECT_EQ(VerbCodeOfWord("ge"), MakeVerbCode(u'G', u'E'));
  EXPECT_EQ(VerbCodeOfWord("G"), MakeVerbCode(u'G', u' '));
  EXPECT_EQ(VerbWord(VerbCodeOfWord("GEORGE")), "GET");
  EXPECT_EQ(VerbWord(VerbCodeOfWord("sort")), "SORT");
  EXPECT_EQ(VerbWord(VerbCodeOfWord("qu")), "QUIT");
}

TEST_F(ExecutorTest, DispatcherKnowsEveryVerbOfTheTable) {
  // The list holds 37 codes. The count check makes the dispatcher's table exactly as long as this
  // list, and the loop finds each listed code in it, so a verb added to or dropped from either
  // side fails here. "{ " and "} " are one-character verbs padded with a space.
  const char* codes[] = {"AC", "CA", "CD", "CL", "CO", "CR", "DE", "DI", "DR", "EC", "ED", "EN", "EV",
                         "EX", "FI", "FL", "FO", "GE", "HE", "HI", "LI", "LO", "MD", "ME", "NU", "PR",
                         "QU", "RD", "RE", "SE", "SH", "SO", "ST", "UN", "VE", "{ ", "} "};
  int count = 0;
  // VerbCodes returns the start of the table and writes its length through the reference argument,
  // which gives the range that std::find searches below.
  const int* known = VerbCodes(count);
  ASSERT_EQ(count, int(std::size(codes)));
  for (const char* c : codes) {
    const int code = VerbCodeOfWord(QString::fromLatin1(c));
    EXPECT_NE(std::find(known, known + count, code), known + count) << c;
  }
}

// One command line with the StateCode and ErrorCode expected after it. ErrorCode defaults to 0, so
// most rows give only the state.
struct LineCase {
  const char* Line;
  int StateCode;
  int ErrorCode = 0;
};

// A code that no verb holds is a syntax error; verbs whose subsystem is still
// to come say the operation is not supported, never that a file is missing.
TEST_F(ExecutorTest, VerbsAreFoundByTheirFirstTwoLetters) {
  // Most failures land in StateCode. The FORMAT and ACCEPT rows expect StateCode 0 with the
  // failure in ErrorCode. "G" pads to "G ", which no verb holds, hence ErrSyntax, while "quagmire"
  // shares "QU" with QUIT and quits.
  const LineCase cases[] = {
      {"GEORGE [X", ErrFileNotFound},
      {"GE [X", ErrFileNotFound},
      {"get [x", ErrFileNotFound},
      {"G", ErrSyntax},
      {"G [X", ErrSyntax},
      {"XY", ErrSyntax},
      {"QUIT", ErrQuit},
      {"quagmire", ErrQuit},
      {"{", 0},
      {"}", 0},
      {"EC", 0},
      {"  ec trace on", 0},
      {"SORT X", ErrFileNotFound},  // no current table to sort
      {"FORMAT [X ;TO \"x\"", 0, ErrFileNotFound},  // the designer finds no table X
      {"VE X", ErrFileNotFound},                     // a name but no table
      {"MERGE [X", ErrFileNotFound},
      {"LINK X[Y", ErrFileNotFound},                 // no current table
      {"ACCEPT X", 0, ErrNotSupported},
  };
  for (const LineCase& c : cases) {
    Run(c.Line);
    EXPECT_EQ(State(), c.StateCode) << c.Line;
    EXPECT_EQ(Error(), c.ErrorCode) << c.Line;
  }
}

TEST_F(ExecutorTest, BlankLineRunsNothingAndKeepsTheCallersErrorCode) {
  // A line of spaces runs nothing. The ErrorCode set before it survives, but StateCode comes back
  // as 0, so a blank line never leaves a stop behind it.
  ResetInterpreterState();
  Rt().ErrorCode = ErrInvalidDate;
  Rt().StateCode = ErrDiskFull;
  ExecuteCommandLine("    ", 4);
  EXPECT_EQ(Error(), ErrInvalidDate);
  EXPECT_EQ(State(), 0);
}

TEST_F(ExecutorTest, LineLengthLimitsWhatRuns) {
  ResetInterpreterState();
  // Only the first 11 characters, "EC TRACE ON", are run. The ";DEC X" that would fail with
  // ErrInvalidArgument lies past that length, so State stays 0 and tracing is on.
  ExecuteCommandLine("EC TRACE ON ;DEC X", 11);
  EXPECT_EQ(State(), 0);
  EXPECT_TRUE(Interp().TraceOn);
}

TEST_F(ExecutorTest, LineOfOptionsOnlyRunsNoVerb) {
  // MouseLock starts true, so its clearing proves that ";LOK N-M" ran even though no verb precedes
  // it.
  Kept().MouseLock = true;
  Run(";LOK N-M");
  EXPECT_EQ(State(), 0);
  EXPECT_FALSE(Kept().MouseLock);
}

TEST_F(ExecutorTest, OptionsRunFromRightToLeft) {
  // Both ;KEY options write OptKeyIndex. The right one runs first, so LEFT, written last, is what
  // remains.
  Run("EC ;KEY LEFT ;KEY RIGHT");
  EXPECT_EQ(Cmd().OptKeyIndex, "LEFT");
  EXPECT_EQ(State(), 0);
}

TEST_F(ExecutorTest, PieceStartIgnoresQuotedAndBracketedSemicolons) {
  struct Case {
    const char* Text;
    int Start;
  };
  const Case cases[] = {
      {"A = 'x;y' ;IF B=1", 10}, {"A = 'x;y'", -1},        {"X=LEFT(Y;Z)", -1},
      {"A = 'a ;ASK b'", 7},     {"A = \"a ;REM b\"", 7},  {"A = 'a ;KEY b'", -1},
      {"A = \"it's;\" ;TO 5", 12}, {"X=(A));B", 6},        {";LOK 5", 0},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromLatin1(c.Text);
    // FindPieceStart scans back from the last index for the semicolon that opens the rightmost
    // option and gives -1 when there is none. In "A = 'x;y' ;IF B=1" the quoted ';' at 6 is passed
    // over and 10 is found. In "A = 'a ;ASK b'" the ';' at 7 inside quotes is still found, while
    // the same text with ;KEY gives -1. In "A = \"it's;\" ;TO 5" the apostrophe inside double
    // quotes opens nothing, so 12 is found. In "X=(A));B" the extra ')' does not hide the ';' at
    // 6.
    EXPECT_EQ(FindPieceStart(text, int(text.size()) - 1), c.Start) << c.Text;
  }
}

TEST_F(ExecutorTest, SemicolonsInsideQuotesAndParenthesesStayInTheArgument) {
  eval->Variables["B"] = "1";
  Run("EC A = 'x;y' ;IF B=1");
  EXPECT_EQ(State(), 0);
  Run("EC X=LEFT(Y;Z)");
  EXPECT_EQ(State(), 0);
  Run("EC A = 'a ;ASK b'");
  EXPECT_EQ(State(), 0);
  // The ;ASK piece begins inside the quotes, so its argument runs to the end of the line, closing
  // quote included.
  EXPECT_EQ(Cmd().OptAsk, "b'");
}

TEST_F(ExecutorTest, RoutingSeparatesTheShortWordsFromTheirLongerNeighbours) {
  // ";TO" matches on its letters alone, so ";TOOLBAR name" is taken as TO with the argument "OLBAR
  // name". ";TOP 2" is routed elsewhere: it leaves OptToValue empty and fails with ErrFileNotFound
  // in ErrorCode.
  Run("EC ;TO 5");
  EXPECT_EQ(Cmd().OptToValue, "5");
  Run("EC ;TOOLBAR name");
  EXPECT_EQ(Cmd().OptToValue, "OLBAR name");
  Run("EC ;TOP 2");  // a page margin: no document to take it
  EXPECT_EQ(Cmd().OptToValue, "");
  EXPECT_EQ(Error(), ErrFileNotFound);
  Run("EC ;ASK sure?");
  EXPECT_EQ(Cmd().OptAsk, "sure?");
  // ";ASX" matches no option and is refused with ErrInvalidArgument, while ";AS rtf" stores its
  // format upper-cased.
  Run("EC ;ASX");
  EXPECT_EQ(State(), ErrInvalidArgument);
  Run("EC ;AS rtf");
  EXPECT_EQ(Cmd().OptAsFormat, "RTF");
}

// A condition governs the options to its left and the verb.
TEST_F(ExecutorTest, ConditionsGateTheOptionsToTheirLeftAndTheVerb) {
  struct Case {
    const char* Line;
    bool Trace;
    const char* Key;
  };
  // A false ;IF cancels the options to its left and the verb, but ;KEY K to its right has already
  // run (row 2). An ;IF and an ;OR next to each other form one condition whichever comes first
  // (rows 4, 5 and 7). Two ;IF pieces must both hold (row 6).
  const Case cases[] = {
      {"EC TRACE ON ;KEY K ;IF 1=2", false, ""},
      {"EC TRACE ON ;IF 1=2 ;KEY K", false, "K"},
      {"EC TRACE ON ;KEY K ;IF 1=1", true, "K"},
      {"EC TRACE ON ;IF 1=2 ;OR 2=2", true, ""},
      {"EC TRACE ON ;IF 1=1 ;OR 1=2", true, ""},
      {"EC TRACE ON ;IF 1=1 ;IF 1=2", false, ""},
      {"EC TRACE ON ;KEY K ;OR 1=1 ;IF 1=2", true, "K"},
  };
  for (const Case& c : cases) {
    // TraceOn is cleared before each row, so a true result can only come from this row's verb.
    Interp().TraceOn = false;
    Run(c.Line);
    EXPECT_EQ(State(), 0) << c.Line;
    EXPECT_EQ(Interp().TraceOn, c.Trace) << c.Line;
    EXPECT_EQ(Cmd().OptKeyIndex, c.Key) << c.Line;
  }
}

TEST_F(ExecutorTest, FalseConditionSkipsEvenABadOptionSilently) {
  // Under the false condition, ";DEC X", which elsewhere fails with ErrInvalidArgument, is skipped
  // without its argument being checked.
  Run("EC TRACE ON ;DEC X ;IF 1=2");
  EXPECT_EQ(State(), 0);
  EXPECT_FALSE(Interp().TraceOn);
}

TEST_F(ExecutorTest, StateCodeStopsTheLineAtOnce) {
  // Pieces run from right to left: ";TO 5" runs, then ";DEC X" sets StateCode and the line stops
  // at once, so neither ";KEY K" nor the verb runs.
  Run("EC TRACE ON ;KEY K ;DEC X ;TO 5");
  EXPECT_EQ(State(), ErrInvalidArgument);
  EXPECT_EQ(Cmd().OptToValue, "5");  // right of the failure: already ran
  EXPECT_EQ(Cmd().OptKeyIndex, "");  // left of it: never ran
  EXPECT_FALSE(Interp().TraceOn);
}

TEST_F(ExecutorTest, ErrorCodeLetsTheOptionsRunButSkipsTheVerb) {
  // ";WIDTH 21C" runs first and puts ErrFileNotFound in ErrorCode rather than StateCode. The
  // options to its left still run but write nothing, and the verb is skipped.
  Run("EC TRACE ON ;KEY K ;WIDTH 21C");
  EXPECT_EQ(Error(), ErrFileNotFound);
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Cmd().OptKeyIndex, "");  // an option does not write its setting after a failure
  EXPECT_FALSE(Interp().TraceOn);
  // Here the false ;IF lies to the left of WIDTH, which has already failed by the time the
  // condition is read, so its error still stands.
  Run("EC TRACE ON ;IF 1=2 ;WIDTH 21C");
  EXPECT_EQ(Error(), ErrFileNotFound);
  EXPECT_EQ(State(), 0);
}

TEST_F(ExecutorTest, OptionAfterAnErrorStillChecksItsArgument) {
  // After WIDTH has set ErrorCode, ";DEC X" still checks its argument and stops the line through
  // StateCode. ErrorCode keeps its earlier value.
  Run("EC ;DEC X ;WIDTH 21C");
  EXPECT_EQ(Error(), ErrFileNotFound);
  EXPECT_EQ(State(), ErrInvalidArgument);
}

TEST_F(ExecutorTest, SyntaxCheckModeRunsThroughOptionsAndVerbsWithoutEffects) {
  // With SyntaxCheckOnly set, every piece is parsed but no setting changes: DecimalPlaces stays 2,
  // ScrLok 0 and the timer off. QUIT does not stop, the trace verb only sets SyntaxWarningKind 1,
  // and a bad argument is still reported.
  Ev().SyntaxCheckOnly = true;
  Run("GE X ;KEY K ;DEC 3 ;LOK 23 ;TIMER 10");
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Cmd().OptKeyIndex, "");
  EXPECT_EQ(Ev().DecimalPlaces, 2);
  EXPECT_EQ(Kept().ScrLok, 0);
  EXPECT_FALSE(Kept().UserTimerEnabled);
  Run("QUIT");
  EXPECT_EQ(State(), 0);
  Run("EC TRACE ON");
  EXPECT_FALSE(Interp().TraceOn);
  EXPECT_EQ(Cmd().SyntaxWarningKind, 1);
  Run("GE X ;DEC X");
  EXPECT_EQ(State(), ErrInvalidArgument);  // a bad argument is still reported
}

TEST_F(ExecutorTest, ScriptPrefixRunsPlainTextAsItIs) {
  // The prefix is matched in any case, and the spaces after it are dropped before the rest runs as
  // a line.
  Run("VOSCRIPT:EC TRACE ON");
  EXPECT_TRUE(Interp().TraceOn);
  Interp().TraceOn = false;
  Run("voscript:  EC TRACE ON");
  EXPECT_TRUE(Interp().TraceOn);
}

TEST_F(ExecutorTest, ScriptPrefixRunsTheValueOfAnExpression) {
  // "@CMD" is evaluated first, and its value, "EC TRACE ON", is what runs.
  eval->Variables["CMD"] = "EC TRACE ON";
  Run("VOSCRIPT:@CMD");
  EXPECT_EQ(State(), 0);
  EXPECT_TRUE(Interp().TraceOn);
}

TEST_F(ExecutorTest, ScriptPrefixWithAFailingExpressionRunsNothing) {
  // The evaluator fails "(EC TRACE ON" with ErrSyntax, so no line runs and tracing stays off.
  Run("VOSCRIPT:(EC TRACE ON");
  EXPECT_EQ(State(), ErrSyntax);
  EXPECT_FALSE(Interp().TraceOn);
}

TEST_F(ExecutorTest, TheDefaultServiceIsTheLanguagesEvaluator) {
  // Passing nullptr installs the language's own evaluator in place of the fake one. Concatenation
  // then works, an open parenthesis fails, and conditions are really evaluated.
  SetExpressionService(nullptr);
  Run("EC ;KEY 'NA'+'ME'");
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Cmd().OptKeyIndex, "NAME");
  Run("EC ;KEY (A+B*C");
  EXPECT_NE(State(), 0) << "an unbalanced argument fails";
  // 1=2 OR 2=2 holds, so the verb runs and QUIT gives ErrQuit.
  Run("QUIT ;IF 1=2 ;OR 2=2");
  EXPECT_EQ(State(), ErrQuit);
}

TEST_F(ExecutorTest, TraceVerbSetsAllFourFlagsAnew) {
  struct Case {
    const char* Line;
    bool On, Full, Status, Sql;
  };
  const Case cases[] = {
      {"EC TRACE ON FULL", true, true, false, false},
      {"EC trace on status sql", true, false, true, true},
      {"EC TRACE OFF FULL STATUS", false, false, true, false},
      {"EC", false, false, false, false},
  };
  for (const Case& c : cases) {
    // All four flags start true, so each row shows that the trace verb sets every flag from its
    // own words and clears those not named. A bare EC clears all four, and every row leaves
    // SyntaxWarningKind 1.
    Interp().TraceOn = Interp().TraceFull = Interp().TraceStatus = Interp().TraceSql = true;
    Run(c.Line);
    EXPECT_EQ(Interp().TraceOn, c.On) << c.Line;
    EXPECT_EQ(Interp().TraceFull, c.Full) << c.Line;
    EXPECT_EQ(Interp().TraceStatus, c.Status) << c.Line;
    EXPECT_EQ(Interp().TraceSql, c.Sql) << c.Line;
    EXPECT_EQ(Cmd().SyntaxWarningKind, 1) << c.Line;
  }
}

TEST_F(ExecutorTest, TraceVerbClearsTheSqlLog) {
  Interp().SqlLog = QStringList{"SELECT 1", "SELECT 2"};
  Interp().SqlLogCount = 2;
  // SQL without CLEAR keeps both log entries. Only "SQL CLEAR" empties the log and zeroes its
  // count, and it still switches SQL tracing on.
  Run("EC SQL");
  EXPECT_EQ(Interp().SqlLog.size(), 2);
  Run("EC SQL CLEAR");
  EXPECT_TRUE(Interp().SqlLog.isEmpty());
  EXPECT_EQ(Interp().SqlLogCount, 0);
  EXPECT_TRUE(Interp().TraceSql);
}

TEST_F(ExecutorTest, ContinueNeedsAStoppedProgramAndNoRunningOne) {
  // CurrentLine -1 means there is no stopped program, so CO reports ErrNothingToContinue. While a
  // program is running, CONTINUE is a syntax error instead.
  Programs().CurrentLine = -1;
  Run("CO");
  EXPECT_EQ(State(), ErrNothingToContinue);
  Rt().ProgramRunning = true;
  Run("CONTINUE");
  EXPECT_EQ(State(), ErrSyntax);
}

TEST_F(ExecutorTest, ContinueThatCannotRunTheProgramLeavesItStopped) {
  Programs().CurrentLine = 4;
  Run("CO");
  EXPECT_NE(State(), 0);
  EXPECT_FALSE(Rt().ProgramRunning);
  EXPECT_FALSE(Cmd().ProgramStarted);
}

TEST_F(ExecutorTest, FlushRestoresTheDisplayLockAndPumpsOnlyWhenClean) {
  // FLUSH takes DisplayLock from DisplayLockDefault even when it fails. Because "FLUSH X" fails,
  // no message pumping is left pending.
  Interp().DisplayLockDefault = false;
  Run("FLUSH X");
  EXPECT_FALSE(Cmd().DisplayLock);
  EXPECT_FALSE(Interp().PumpMessagesPending);  // FLUSH failed
}

TEST_F(ExecutorTest, StoreClearsTheHtmlFlag) {
  // SaveAsHtml is cleared even though there is no table X to store.
  Interp().SaveAsHtml = true;
  Run("STORE X");
  EXPECT_FALSE(Interp().SaveAsHtml);
}

TEST_F(ExecutorTest, ShowReportsThatTheEditorIsMissing) {
  // The refusal is reported in ErrorCode, not StateCode.
  Run("SH INI");
  EXPECT_EQ(Error(), ErrNotSupported);
}

// A command issued while another runs (a timer inside a verb's dialog) leaves
// the outer command's state as it found it.
TEST_F(ExecutorTest, NestedCommandKeepsTheOuterCommandsState) {
  CommandOutcome inner;
  // The hook runs while the outer line evaluates ";TO @HOOK" and issues a whole nested command,
  // whose ";ALL X" fails. The inner outcome is captured apart. Afterwards the outer StateCode is
  // 0, the outer options OUTER and HOOKED stand, OptReverse is false and CommandDepth is back to
  // 0.
  eval->Hook = [&] { inner = RunIssuedCommand("EC ;KEY INNER ;RVS ;ALL X"); };
  Run("EC ;TO @HOOK ;KEY OUTER");
  EXPECT_EQ(inner.StateCode, ErrInvalidArgument);
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Cmd().OptKeyIndex, "OUTER");
  EXPECT_EQ(Cmd().OptToValue, "HOOKED");
  EXPECT_FALSE(Cmd().OptReverse);
  EXPECT_EQ(Interp().CommandDepth, 0);
}

TEST_F(ExecutorTest, NestedQuitStaysInsideTheNestedCommand) {
  // The nested command reaches QUIT through the VOSCRIPT value of CLOSE ("QU"). It ends only the
  // nested command: the outer line goes on to run its verb and turns tracing on.
  eval->Variables["CLOSE"] = "QU";
  eval->Hook = [&] { RunIssuedCommand("VOSCRIPT:@CLOSE"); };
  Run("EC TRACE ON ;TO @HOOK");
  EXPECT_EQ(State(), 0);
  EXPECT_TRUE(Interp().TraceOn);
}

TEST_F(ExecutorTest, NestedCommandThatClosesTheSystemIsNotUndone) {
  int depth = 0;
  // The first hook call issues a nested "EC ;TO @HOOK", whose evaluation calls the hook again and
  // sets ErrShuttingDown. That code survives the unwinding of both commands, and the outer verb
  // never runs.
  eval->Hook = [&] {
    if (depth++ == 0) RunIssuedCommand("EC ;TO @HOOK");
    else Rt().StateCode = ErrShuttingDown;
  };
  Run("EC TRACE ON ;TO @HOOK");
  EXPECT_EQ(State(), ErrShuttingDown);
  EXPECT_FALSE(Interp().TraceOn);
}

TEST_F(ExecutorTest, TopLevelIssuedCommandReportsItsOutcome) {
  // With no outer command, the returned outcome and the global StateCode agree on ErrSyntax.
  const CommandOutcome outcome = RunIssuedCommand("XX");
  EXPECT_EQ(outcome.StateCode, ErrSyntax);
  EXPECT_EQ(State(), ErrSyntax);
}

// A failed allocation inside a command is that command's error; the depth of
// commands is unwound and the next command runs.
TEST_F(ExecutorTest, AFailedAllocationIsTheErrorOfTheCommandThatAskedForIt) {
  // The bad_alloc thrown during evaluation becomes ErrMemoryFull in both codes, the verb is
  // skipped and CommandDepth returns to 0.
  eval->Hook = [] { throw std::bad_alloc(); };
  Run("EC TRACE ON ;TO @HOOK");
  EXPECT_EQ(Error(), ErrMemoryFull);
  EXPECT_EQ(State(), ErrMemoryFull);
  EXPECT_FALSE(Interp().TraceOn);
  EXPECT_EQ(Interp().CommandDepth, 0);
  eval->Hook = nullptr;
  // ErrorCode is cleared by hand so that the next line starts without the failure. That line then
  // runs normally.
  Rt().ErrorCode = 0;
  Run("EC TRACE ON");
  EXPECT_EQ(State(), 0);
  EXPECT_TRUE(Interp().TraceOn);
}

}  // namespace
