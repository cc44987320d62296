// The argument steps the built-ins share: splitting at the commas outside
// quotes and parentheses, the codes of missing parts, nested evaluation, and
// whole numbers rounded with halves away from zero.
#include "builtinfixture.h"
#include "language/evalstate.h"
#include "runtime/runtime.h"

namespace {

using ArgScan = BuiltinTest;

TEST_F(ArgScan, SplitsAtTheFirstCommasOutsideQuotesAndParentheses) {
  struct {
    const char* Text;
    const char* First;
    const char* Second;
    const char* Third;
  } cases[] = {
      {"a,b", "a", "b", ""},
      {"  a  ,  b  ,  c  ", "a", "b", "c"},
      {"F(1,2), 'x,y', \"p,q\"", "F(1,2)", "'x,y'", "\"p,q\""},
      {"a, b, c, d", "a", "b", "c, d"},
      {"a), b, c", "a)", "b", "c"},      // a stray ")" lets the comma after it count
      {"a, b,", "a", "b", ""},           // an empty third part is absent
      {"a,", "a", "", ""},
  };
  for (const auto& c : cases) {
    BuiltinArgs a;
    Rt().StateCode = 0;
    ASSERT_TRUE(args::SplitThree(QString::fromLatin1(c.Text), a)) << c.Text;
    EXPECT_EQ(a.First, QString::fromLatin1(c.First)) << c.Text;
    EXPECT_EQ(a.Second, QString::fromLatin1(c.Second)) << c.Text;
    EXPECT_EQ(a.Third, QString::fromLatin1(c.Third)) << c.Text;
    EXPECT_EQ(a.HasThird, *c.Third != 0) << c.Text;
  }
}

TEST_F(ArgScan, MissingCommasAreSyntaxErrors) {
  for (const char* text : {"abc", ",b", " , b", "", "'a,b'", "F(a,b)"}) {
    BuiltinArgs a;
    Rt().StateCode = 0;
    EXPECT_FALSE(args::SplitTwo(QString::fromLatin1(text), a)) << text;
    EXPECT_EQ(State(), ErrSyntax) << text;
  }
  BuiltinArgs a;
  Rt().StateCode = 0;
  EXPECT_FALSE(args::SplitThree(QStringLiteral("a,,c"), a));
  EXPECT_EQ(State(), ErrSyntax);
  Rt().StateCode = 0;
  EXPECT_TRUE(args::SplitOptionalSecond(QStringLiteral(" text "), a));
  EXPECT_EQ(a.First, "text");
  EXPECT_FALSE(a.HasSecond);
  EXPECT_FALSE(args::SplitOptionalSecond(QStringLiteral(",A"), a));
  EXPECT_EQ(State(), ErrSyntax);
}

TEST_F(ArgScan, WholeNumbersRoundHalvesAwayFromZero) {
  struct {
    const char* Value;
    int64_t Whole;
  } cases[] = {{"2.5", 3}, {"-2.5", -3}, {"2.49", 2}, {"-0.5", -1}, {"0.4", 0}, {" 7 ", 7}, {"1E3", 1000}};
  for (const auto& c : cases) {
    int64_t n = 0;
    Rt().StateCode = 0;
    EXPECT_TRUE(args::WholeNumber(QString::fromLatin1(c.Value), n)) << c.Value;
    EXPECT_EQ(n, c.Whole) << c.Value;
  }
  for (const char* bad : {"", "x", "1E19", "2,5"}) {
    int64_t n = 0;
    Rt().StateCode = 0;
    EXPECT_FALSE(args::WholeNumber(QString::fromLatin1(bad), n)) << bad;
    EXPECT_EQ(State(), ErrIllegalMaths) << bad;
  }
}

TEST_F(ArgScan, NumbersReadWithTheConfiguredSeparator) {
  Formats().DecimalSeparator = u',';
  double v = 0;
  EXPECT_TRUE(args::Number(QStringLiteral("2,5"), v));
  EXPECT_EQ(v, 2.5);
  EXPECT_FALSE(args::Number(QStringLiteral("2.5"), v));
  EXPECT_EQ(State(), ErrIllegalMaths);
  EXPECT_EQ(Call("MID", "'ABCDEF', 2,5"), "BCDEF");   // "2" and "5": the comma splits first
  EXPECT_EQ(Call("LEFT", "'ABCDEF', '2,5'"), "ABC");
}

TEST_F(ArgScan, ArgumentsAreNestedEvaluationsRewrittenForPrecedence) {
  SetVar("N", "4");
  QString value;
  Ev().EvalDepth = 1;  // as inside a call
  EXPECT_TRUE(args::Evaluate(QStringLiteral("N+2*3"), value));
  EXPECT_EQ(value, "10");  // nested: the shortest number text, not the picture
  EXPECT_EQ(Ev().LastResultType, rtOther);
  EXPECT_TRUE(args::Evaluate(QStringLiteral("'a'+'b'"), value));
  EXPECT_EQ(value, "ab");
  EXPECT_EQ(Ev().LastResultType, rtOther);  // put back after each argument
  EXPECT_TRUE(args::EvaluateUnlessPlain(QStringLiteral("N+1"), value));
  EXPECT_EQ(value, "N+1");
  EXPECT_FALSE(args::Evaluate(QStringLiteral("1/0"), value));
  EXPECT_EQ(State(), ErrIllegalMaths);
  Ev().EvalDepth = 0;
}

}  // namespace
