// What one program line leaves behind for the next: its options end with it,
// the number display it changes holds for the lines after it, and the values a
// loop writes read back as their texts.
#include <functional>

#include "interpreter/interpstate.h"
#include "language/evalstate.h"
#include "language/names.h"
#include "runlooptestsupport.h"

namespace {

QString LineB(bool b) { return b ? QStringLiteral("Y") : QStringLiteral("N"); }

QString Value(const QString& name) {
  QString text;
  Rt().StateCode = Rt().ErrorCode = 0;
  GetVariableValue(name, text);
  return text;
}

// Each option holds on its own line (seen by the trace, which runs after the
// line) and is back to its default on the next.
TEST_F(RunLoopTest, AnOptionSetOnOneLineNeverReachesTheNext) {
  const struct {
    const char* Option;
    std::function<QString()> Field;
    const char* OnItsLine;
    const char* OnTheNext;
  } cases[] = {
      {";ERR", [] { return Interp().Cmd.ErrTarget; }, "ERRORLINE+1", ""},
      {";ERR FIX", [] { return Interp().Cmd.ErrTarget; }, "FIX", ""},
      {";PAGE NEXTPAGE", [] { return Interp().Cmd.PageOverflowTarget; }, "NEXTPAGE", ""},
      {";ASK 'Yes'", [] { return Interp().Cmd.OptAsk; }, "Yes", ""},
      {";PSW secret", [] { return Interp().Cmd.OptPassword; }, "secret", ""},
      {";ZIP y", [] { return LineB(Interp().Cmd.OptZip); }, "Y", "N"},
      {";PRT Yes", [] { return LineB(Interp().Cmd.OptPrint); }, "Y", "N"},
      {";PARTIAL N", [] { return LineB(Interp().Cmd.OptPartial); }, "N", "Y"},
      {";RELOAD N", [] { return LineB(Interp().Cmd.OptReload) + LineB(Interp().Cmd.OptReloadGiven); }, "NY", "YN"},
      {";LOK 5", [] { return QString::number(Interp().Cmd.SyntaxWarningKind); }, "1", "0"},
  };
  int number = 0;
  for (const auto& c : cases) {
    // A program of its own each time: a loaded one is not read again.
    const QString name = QStringLiteral("OPT%1").arg(++number);
    QStringList seen;
    RunLoop().TraceOutput = [&](const QString&) { seen << c.Field(); };
    Program(name, {QStringLiteral("\tEV A=1 ") + QString::fromLatin1(c.Option), "\tEV B=A+1", "\tQUIT"});
    Issue(QStringLiteral("EX [%1.PRG").arg(name));
    ASSERT_GE(seen.size(), 2) << c.Option;
    EXPECT_EQ(seen[0], QString::fromLatin1(c.OnItsLine)) << c.Option;
    EXPECT_EQ(seen[1], QString::fromLatin1(c.OnTheNext)) << c.Option;
    EXPECT_EQ(Reports(), 0) << c.Option;
  }
}

// A failing line after a line with ";ERR" is not caught by it.
TEST_F(RunLoopTest, AnErrorTargetOfOneLineDoesNotCatchTheNextLinesFailure) {
  Program("MAIN", {"\tEV A=1 ;ERR", "\tEX NOWHERE", "\tEC TRACE OFF", "\tQUIT"});
  Issue("EX [MAIN.PRG");
  EXPECT_EQ(Reports(), 1);
  EXPECT_TRUE(Interp().TraceOn);
}

// The digits changed by one line in the middle of a loop's run hold for what
// every later line writes; values written before keep their texts.
TEST_F(RunLoopTest, ANumberDisplayChangedMidRunHoldsForTheLinesAfterIt) {
  Program("MAIN", {"\tEV I=0:S=0", "LOOP\tEV S=S+I", "\tEV I=I+1", "\tEX LOOP;IF I<5", "\tEV T=S", "\tEV J=I+1 ;DIG 3",
                   "\tEV K=J+S", "\tEV L=K-K", "\tEV M=0-J ;DEC 0", "\tEV N=M*2", "\tQUIT"});
  Issue("EX [MAIN.PRG");
  EXPECT_EQ(Reports(), 0);
  EXPECT_EQ(Value("I"), "5.00");
  EXPECT_EQ(Value("S"), "10.00");
  EXPECT_EQ(Value("T"), "10.00");
  EXPECT_EQ(Value("J"), "006.00");
  EXPECT_EQ(Value("K"), "016.00");
  EXPECT_EQ(Value("L"), "000.00");
  EXPECT_EQ(Value("M"), "-006");
  EXPECT_EQ(Value("N"), "-012");
}

}  // namespace
