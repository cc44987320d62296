// Conditions and per-command modifiers end to end: command lines run through
// ExecuteCommandLine with the language's own evaluator, conditions and
// built-ins, and the settings and status words they leave.
#include <gtest/gtest.h>

#include "memfiles/memfiles.h"
#include "interpreter/interpreter.h"
#include "language/language.h"
#include "runtime/runtime.h"
#include "language/evalstate.h"

namespace {

class ModifiersTest : public testing::Test {
 protected:
  void SetUp() override {
    static_cast<MemoryFileStore&>(Vars()).Open(QStringLiteral("MAIN.MEM"));
    for (const auto& [name, value] : {std::pair{"X", "1"}, {"Y", "2"}, {"N", "4"}, {"NAME", "Smith"},
                                      {"A", "x"}, {"EMPTY", ""}, {"ZERO", "010"}, {"D", "3/10/2024"},
                                      {"RULE", "X=1"}})
      Vars().MakeVar(QStringLiteral("MAIN.MEM"), QString::fromLatin1(name), QString::fromLatin1(value));
  }

  static void Run(const QString& line) {
    ResetInterpreterState();
    ExecuteCommandLine(line, int(line.size()));
  }
  static int State() { return Rt().StateCode; }
  static CommandOptions& Cmd() { return Interp().Cmd; }
  static KeptOptions& Kept() { return Interp().Kept; }
};

// GET of a file that does not exist fails with StateCode 2 when it runs; a line whose
// conditions fail leaves both status words clear.
TEST_F(ModifiersTest, ConditionsDecideWhetherTheVerbRuns) {
  struct {
    const char* Line;
    bool Runs;
  } cases[] = {
      {"GE A[NOSUCH.DAT ;IF X=1", true},
      {"GE A[NOSUCH.DAT ;IF X=2", false},
      {"GE A[NOSUCH.DAT ;IF X=1 ;OR Y=2", true},
      {"GE A[NOSUCH.DAT ;IF X=2 ;OR Y=2", true},
      {"GE A[NOSUCH.DAT ;IF X=2 ;OR Y=3", false},
      {"GE A[NOSUCH.DAT ;IF X=1 ;IF Y=2", true},
      {"GE A[NOSUCH.DAT ;IF X=1 ;IF Y=3", false},    // the left ;IF is ignored once the right one failed
      {"GE A[NOSUCH.DAT ;IF X=3 ;IF Y=2", false},
      {"GE A[NOSUCH.DAT ;OR X=1 ;IF Y=3", true},
      {"GE A[NOSUCH.DAT ;IF x=1", true},             // names are upper-cased
      {"GE A[NOSUCH.DAT ;IF ZERO=10", true},         // number-like texts compare as numbers
      {"GE A[NOSUCH.DAT ;IF ZERO='10'", true},
      {"GE A[NOSUCH.DAT ;IF NAME='SMITH'", true},    // texts compare upper-cased
      {"GE A[NOSUCH.DAT ;IF NAME<>'Jones'", true},
      {"GE A[NOSUCH.DAT ;IF N>=4", true},
      {"GE A[NOSUCH.DAT ;IF N<4", false},
      {"GE A[NOSUCH.DAT ;IF EMPTY=''", true},
      {"GE A[NOSUCH.DAT ;IF NOSUCH=1", false},       // an unknown name reads empty
      {"GE A[NOSUCH.DAT ;IF N*2=8", true},
      {"GE A[NOSUCH.DAT ;IF (X=1 ;AND Y=2)", true},
      {"GE A[NOSUCH.DAT ;IF (X=1 ;AND Y=3)", false},
      {"GE A[NOSUCH.DAT ;IF (X=2 ;OR Y=2)", true},
      {"GE A[NOSUCH.DAT ;IF (X=2 ;AND Y=2 ;OR NAME='Smith')", true},
      {"GE A[NOSUCH.DAT ;IF RULE", true},            // a variable may hold the relation
      {"GE A[NOSUCH.DAT ;IF LEN(NAME)>3", true},
      {"GE A[NOSUCH.DAT ;IF LEFT(NAME, 2)='SM'", true},
      {"GE A[NOSUCH.DAT ;IF UPPER(@NAME)='SMITH'", true},
      {"GE A[NOSUCH.DAT ;IF IN$(NAME, 'mit')=2", true},
      {"GE A[NOSUCH.DAT ;IF PERIOD(D, '3/1/2024')=9", true},
      {"GE A[NOSUCH.DAT ;IF MAX(N, 10)=10", true},
      {"GE A[NOSUCH.DAT ;IF INT(N/3)=1", true},
      {"GE A[NOSUCH.DAT ;IF MID(NAME, 2, 3)='MIT'", true},
  };
  for (const auto& c : cases) {
    Run(QString::fromLatin1(c.Line));
    EXPECT_EQ(State(), c.Runs ? 2 : 0) << c.Line;
    EXPECT_EQ(Rt().ErrorCode, 0) << c.Line;
  }
}

TEST_F(ModifiersTest, FailingConditionsStopTheLine) {
  struct {
    const char* Line;
    int Code;
  } cases[] = {
      {"GE A ;IF", 33},
      {"GE A ;OR  ", 33},
      {"GE A ;IF LEFT(NAME)='S'", 5},   // the built-in's own failure
      {"GE A ;IF ZZZZ(1)=1", 54},
      {"GE A ;IF FACT(2.5)=1", 33},
      {"GE A ;IF LOG(0)=1", 15},
      {"GE A ;IF (X=1 ;AND)", 33},
      {"GE A ;IF X", 5},                // no relation, even in the value
      {"GE A ;IF ZZZZ(1)=1 ;IF X=2", 0},  // ignored once the line failed a condition
  };
  for (const auto& c : cases) {
    Run(QString::fromLatin1(c.Line));
    EXPECT_EQ(State(), c.Code) << c.Line;
  }
}

TEST_F(ModifiersTest, AConditionGovernsOnlyTheOptionsToItsLeft) {
  Run("EC TRACE ON ;KEY K ;IF X=2 ;TO END");
  EXPECT_EQ(Cmd().OptToValue, "END");  // right of the condition: ran first
  EXPECT_EQ(Cmd().OptKeyIndex, "");
  EXPECT_FALSE(Interp().TraceOn);
  Run("EC TRACE ON ;KEY K ;IF X=1 ;TO END");
  EXPECT_EQ(Cmd().OptKeyIndex, "K");
  EXPECT_TRUE(Interp().TraceOn);
  Run("DE ;IF X=2 ;TO END");
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Cmd().OptToValue, "END");
  EXPECT_GE(Vars().FindVar(QStringLiteral("MAIN.MEM"), QStringLiteral("Y")), 0);
  // DELETE runs on the current memory file and takes ";TO END": every variable goes.
  Run("DE ;IF X=1 ;TO END");
  EXPECT_EQ(State(), 0);
  EXPECT_LT(Vars().FindVar(QStringLiteral("MAIN.MEM"), QStringLiteral("X")), 0);
  EXPECT_LT(Vars().FindVar(QStringLiteral("MAIN.MEM"), QStringLiteral("Y")), 0);
}

struct SettingCase {
  const char* Line;
  QString (*Get)();
  const char* Expected;
  int Code = 0;  // StateCode the line leaves
};

QString B(bool v) { return v ? QStringLiteral("Y") : QStringLiteral("N"); }

TEST_F(ModifiersTest, ModifiersWriteTheirSettings) {
  const SettingCase cases[] = {
      {";TO #12", [] { return Cmd().OptToValue; }, "12"},
      {";TO 12", [] { return Cmd().OptToValue; }, "12"},
      {";TO #007", [] { return Cmd().OptToValue; }, "7"},
      {";TO #N+1", [] { return Cmd().OptToValue; }, "5.00"},  // a top-level number takes the picture
      {";TO end", [] { return Cmd().OptToValue; }, "END"},
      {";TO LEFT(NAME, 2)", [] { return Cmd().OptToValue; }, "Sm"},
      {";TO NAME", [] { return Cmd().OptToValue; }, "NAME"},  // plain text is taken as written
      {";TO @NAME", [] { return Cmd().OptToValue; }, "Smith"},
      {";AS html", [] { return Cmd().OptAsFormat; }, "HTM"},
      {";AS LOWER('PDF')", [] { return Cmd().OptAsFormat; }, "PDF"},
      {";AS 'txt'", [] { return Cmd().OptAsFormat; }, "TXT"},
      {";ALL", [] { return B(Cmd().OptAll); }, "Y"},
      {";HLD", [] { return B(Cmd().OptHold); }, "Y"},
      {";RVS X", [] { return B(Cmd().OptReverse); }, "Y"},
      {";FIRST", [] { return B(Cmd().OptFirst); }, "Y"},
      {";LAST 1", [] { return B(Cmd().OptLast); }, "Y"},
      {";KEY *DEF", [] { return Cmd().OptKeyIndex; }, "*DEF"},
      {";KEY ;KEY K", [] { return Cmd().OptKeyIndex; }, ""},  // the bare ;KEY runs last and clears
      {";KEY LEFT('BYNAME', 6)", [] { return Cmd().OptKeyIndex; }, "BYNAME"},
      {";REF", [] { return B(Cmd().OptRefresh); }, "Y"},
      {";REF LEFT(NAME, 1)", [] { return B(Cmd().OptRefresh); }, "N"},
      {";REL yes", [] { return B(Cmd().OptReload) + B(Cmd().OptReloadGiven); }, "YY"},
      {";RELOAD LEFT('no', 1)", [] { return B(Cmd().OptReload) + B(Cmd().OptReloadGiven); }, "NY"},
      {";ASK 'Y'", [] { return Cmd().OptAsk; }, "'Y'"},
      {";ASK 'Delete all?'", [] { return Cmd().OptAsk; }, "Delete all?"},
      {";ASK @NAME", [] { return Cmd().OptAsk; }, "Smith"},
      {";ASK LEFT(NAME, 3)", [] { return Cmd().OptAsk; }, "LEFT(NAME, 3)"},  // no quote, no @
      {";ASK 'x'+ZZZZ(1)", [] { return Cmd().OptAsk; }, "'x'+ZZZZ(1)"},  // a failure leaves the text
      {";PSW @A", [] { return Cmd().OptPassword; }, "x"},
      {";PSW", [] { return Cmd().OptPassword; }, ""},
      {";ZIP LEFT('Yes', 1)", [] { return B(Cmd().OptZip); }, "Y"},
      {";PRT n", [] { return B(Cmd().OptPrint); }, "N"},
      {";PARTIAL N", [] { return B(Cmd().OptPartial); }, "N"},
      {";VARYING", [] { return B(Cmd().OptVarying) + Kept().OptQuoteChar + Kept().OptSeparatorChar; }, "Y\","},
      {";VARYING ~,|", [] { return QString(Kept().OptQuoteChar) + Kept().OptSeparatorChar; }, "~|"},
      {";VARYING LEFT('#!', 1), '|'", [] { return QString(Kept().OptQuoteChar) + Kept().OptSeparatorChar; }, "#|"},
      {";VARS A, B=2", [] { return Rt().CallParameters.join(u'|'); }, "A=\"x\"|B=\"2\""},
      {";VARS name, T=UPPER(@NAME)", [] { return Rt().CallParameters.join(u'|'); }, "NAME=\"Smith\"|T=\"SMITH\""},
      {";VARS T=LEFT(NAME, 2)", [] { return Rt().CallParameters.join(u'|'); }, "", 5},  // every comma splits
      {";VARS C=N+1", [] { return Rt().CallParameters.join(u'|'); }, "C=\"5.00\""},
      {";SQLRETRY 3", [] { return QString::number(Kept().OptSqlRetry); }, "3"},
      {";SQLRETRY @N", [] { return QString::number(Kept().OptSqlRetry); }, "4"},
      {";DEBUG LEFT('21', 1)", [] { return QString::number(Kept().OptDebug); }, "2"},
      {";DEBUG INT(7/2)", [] { return QString::number(Kept().OptDebug); }, "0", 33},  // a top-level number is 3.00
  };
  for (const SettingCase& c : cases) {
    ResetInterpreterGlobals();
    Rt().CallParameters.clear();
    Run(QString::fromLatin1(c.Line));
    EXPECT_EQ(c.Get(), QString::fromLatin1(c.Expected)) << c.Line;
    EXPECT_EQ(State(), c.Code) << c.Line;
  }
}

TEST_F(ModifiersTest, BadArgumentsGiveTheirCodesAndWriteNothing) {
  struct {
    const char* Line;
    int Code;
  } cases[] = {
      {";TO", 33},
      {";TO ZZZZ(1)", 54},
      {";TO #LEFT(NAME)", 5},
      {";AS DOC", 33},
      {";AS LEFT('HTMLX', 4)", 0},   // "HTML" is HTM
      {";ALL X", 33},
      {";HLD 1", 33},
      {";REL 1", 33},
      {";REL @A", 33},
      {";ZIP maybe", 33},
      {";ZIP @EMPTY", 33},
      {";PARTIAL", 5},                // a paragraph option then
      {";PARAMS", 5},
      {";VARYING ab,c", 33},
      {";VARYING ~", 33},
      {";VARS Q=ZZZZ(1)", 54},
      {";VARS Q=LEFT(NAME)", 5},
      {";SQLRETRY 3X", 33},
      {";SQLRETRY N", 33},            // plain text is not evaluated
      {";DEBUG 1+1", 33},
      {";KEY ZZZZ(1)", 54},
  };
  for (const auto& c : cases) {
    ResetInterpreterGlobals();
    Rt().CallParameters.clear();
    Run(QString::fromLatin1(c.Line));
    EXPECT_EQ(State(), c.Code) << c.Line;
    if (c.Code != 0) {
      CommandOptions untouched;
      EXPECT_EQ(Cmd(), untouched) << c.Line;
      EXPECT_TRUE(Rt().CallParameters.isEmpty()) << c.Line;
    }
  }
}

TEST_F(ModifiersTest, KeptSettingsStayAfterAFailedChange) {
  Run(";SQLRETRY 3");
  Run(";SQLRETRY 3X");
  EXPECT_EQ(State(), ErrInvalidArgument);
  EXPECT_EQ(Kept().OptSqlRetry, 3);
  Run(";VARYING ~,|");
  Run(";VARYING ab,|");
  EXPECT_EQ(Kept().OptQuoteChar, u'~');
  EXPECT_EQ(Kept().OptSeparatorChar, u'|');
  Run("EC");
  EXPECT_EQ(Kept().OptQuoteChar, u'~');  // not cleared per command
  EXPECT_FALSE(Cmd().OptVarying);
}

// In syntax-check mode arguments are checked and evaluated, but nothing is
// written and conditions read false, so the options to their left are skipped.
TEST_F(ModifiersTest, SyntaxCheckWritesNothing) {
  Ev().SyntaxCheckOnly = true;
  for (const char* line : {";TO #N+1", ";KEY LEFT(NAME, 2)", ";VARS A, B=2", ";PSW x", ";SQLRETRY 3",
                           ";VARYING ~,|", ";REL Y", "GE A ;IF X=1", "GE A ;KEY ZZZZ(1) ;IF X=1"}) {
    Run(QString::fromLatin1(line));
    EXPECT_EQ(State(), 0) << line;
    EXPECT_EQ(Cmd(), CommandOptions()) << line;
  }
  EXPECT_EQ(Kept().OptSqlRetry, 0);
  EXPECT_EQ(Kept().OptQuoteChar, u'"');
  EXPECT_TRUE(Rt().CallParameters.isEmpty());
  Run(";ALL X");
  EXPECT_EQ(State(), ErrInvalidArgument);
  Run(";TO ZZZZ(1)");
  EXPECT_EQ(State(), ErrFunctionNotSupported);
}

}  // namespace
