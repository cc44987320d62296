// The number built-ins: values, signs, whole parts, reading numbers from
// text, the larger and smaller of two texts, factorials, the maths functions
// and RANDOM, with their failing arguments.
#include "builtinfixture.h"

#include <QSet>

#include "core/convert.h"
#include "language/evalstate.h"

namespace {

using NumberBuiltins = BuiltinTest;

TEST_F(NumberBuiltins, AbsSgnAndInt) {
  SetVar("EMPTY", "");
  Check({
      {"ABS", "'-2.5'", "2.5"},
      {"ABS", "-3", "3"},
      {"ABS", "4-10", "6"},
      {"ABS", "", "", 5},
      {"ABS", "'x'", "", 15},
      {"SGN", "0", "1"},
      {"SGN", "-2", "-1"},
      {"SGN", "0.001", "1"},
      {"SGN", "EMPTY", "1"},   // an empty value counts as 0
      {"SGN", "", "1"},
      {"SGN", "'a'", "", 15},
      {"INT", "3.7", "3"},
      {"INT", "-3.7", "-3"},     // toward zero
      {"INT", "7/2", "3"},
      {"INT", "1E20", "1E20"},
      {"INT", "'x'", "", 15},
      {"INT", "", "", 15},
  });
}

TEST_F(NumberBuiltins, ValReadsTheNumberAtTheStart) {
  Check({
      {"VAL", "'12abc'", "12"},
      {"VAL", "'007x'", "007"},      // a leading part comes back as written
      {"VAL", "'abc'", "0"},
      {"VAL", "''", "0"},
      {"VAL", "'3.5'", "3.5"},
      {"VAL", "'3,5'", "3"},
      {"VAL", "'-2.50'", "-2.5"},
      {"VAL", "'007'", "7"},
      {"VAL", "'1E3'", "1000"},
      {"VAL", "'1.5e'", "1.5"},
      {"VAL", "' 42'", "42"},
      {"VAL", "'0.1'", "0.1"},
      {"VAL", "'123456789012345'", "123456789012000"},  // a 6-byte real keeps 12 digits
      {"VAL", "'1E39'", "", 15},                          // beyond its range
  });
}

TEST_F(NumberBuiltins, ValWritesTheConfiguredDecimalSeparator) {
  Formats().DecimalSeparator = u',';
  Check({
      {"VAL", "'3.5'", "3,5"},
      {"VAL", "'3,5'", "3"},
  });
}

TEST_F(NumberBuiltins, MaxAndMinGiveTheArgumentsOwnText) {
  SetVar("EMPTY", "");
  Check({
      {"MAX", "5, 5.0", "5.0"},      // equal values give the second
      {"MIN", "5.0, 5", "5"},
      {"MIN", "007, 9", "007"},
      {"MAX", "2, 10", "10"},
      {"MAX", "'-1', EMPTY", ""},    // empty counts as 0
      {"MIN", "EMPTY, 1", ""},
      {"MAX", "1+1, 3-2", "2"},
      {"MAX", "'a', 1", "", 15},
      {"MIN", "1", "", 5},
      {"MIN", "1, ", "", 5},
  });
}

TEST_F(NumberBuiltins, FactorialsFitAThirtyTwoBitProduct) {
  Check({
      {"FACT", "0", "1"},
      {"FACT", "1", "1"},
      {"FACT", "5", "120"},
      {"FACT", "12", "479001600"},
      {"FACT", "13", "", 15},     // does not fit
      {"FACT", "2.5", "", 33},
      {"FACT", "-1", "", 33},
      {"FACT", "", "", 5},
      {"FACT", "'x'", "", 15},
  });
  Check({{"XACT", "3", "6"}});    // any name with the key letters A and C but BACK
}

TEST_F(NumberBuiltins, MathsFunctions) {
  Check({
      {"LOG", "1000", "3"},
      {"LOG", "10", "1"},
      {"LOG", "0.01", "-2"},
      {"LOG", "0", "", 15},
      {"LOG", "-1", "", 15},
      {"LOG", "", "", 5},
      {"SIN", "0", "0"},
      {"SIN", "1", "0.841470984807897"},
      {"SIN", "'pi'", "", 15},
      {"TAN", "0", "0"},
      {"TAN", "1", "1.5574077246549"},
      {"TAN", "", "", 5},
      {"ATAN", "1", "0.785398163397448"},
      {"ATAN", "", "", 5},
      {"COS", "0", "0"},  // the key O, S calls ATAN
      {"COS", "1", "0.785398163397448"},
      {"COS", "", "", 5},
  });
}

TEST_F(NumberBuiltins, RandomStaysInItsRange) {
  Check({
      {"RANDOM", "0", "", 15},
      {"RANDOM", "-3", "", 15},
      {"RANDOM", "2.5", "", 15},   // whole-number text only
      {"RANDOM", "'x'", "", 15},
  });
  QSet<QString> seen;
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(Call("RANDOM", "1"), "0");
    const QString die = Call("RANDOM", "6");
    int n = -1;
    ASSERT_TRUE(TryStrToInt(die, n)) << die.toStdString();
    EXPECT_TRUE(n >= 0 && n < 6) << n;
    seen.insert(die);
    double r = -1;
    const QString fraction = Call("RANDOM", "");
    ASSERT_TRUE(TryStrToFloat(fraction, r)) << fraction.toStdString();
    EXPECT_TRUE(r >= 0 && r < 1) << r;
  }
  EXPECT_EQ(seen.size(), 6);
  SeedRandom(7);
  const QString first = Call("RANDOM", "1000000");
  SeedRandom(7);
  EXPECT_EQ(Call("RANDOM", "1000000"), first);
}

TEST_F(NumberBuiltins, SyntaxCheckReturnsZeroButIntStillWorks) {
  Ev().SyntaxCheckOnly = true;
  Check({
      {"ABS", "-2", "0"},
      {"SGN", "-2", "0"},
      {"VAL", "'12'", "0"},
      {"MAX", "1, 2", "0"},
      {"FACT", "3", "0"},
      {"LOG", "-1", "0"},     // no maths is done, so none fails
      {"RANDOM", "0", "0"},
      {"INT", "2.5", "2"},
      {"ABS", "", "", 5},
  });
}

TEST_F(NumberBuiltins, KeysShareTheirLettersAsTheTableSays) {
  Check({
      {"TAN", "0", "0"},
      {"RANDOM", "1", "0"},
      {"SIN", "0", "0"},
      {"MIN", "1, 2", "1"},
      {"XTA", "0", "0"},      // the key T and A is ATAN's
      {"POS", "1", "0.785398163397448"},  // the key O and S is ATAN's too
  });
  struct {
    const char* Expr;
    int Code;
  } refused[] = {
      {"HANGUP(1)", 54},  // names of functions still to come
      {"FIND(1)", 54},
      {"WRITEPORT(1)", 5},   // WRITEPORT itself: no data
      {"CANDY(1)", 54},   // the key of TAN, no name of it
      {"LINT(1)", 5},     // the key of MIN, no name of it
      {"ARISE(1)", 54},   // the key of TRIM, no name of it
      {"QUOTES(1)", 54},  // QUOTE is compared in full
      {"CASES(1)", 54},   // the key of CASCADE, no name of it
      {"ZZZ(1)", 54},     // a key the table does not hold
  };
  for (const auto& r : refused) {
    Eval(QString::fromLatin1(r.Expr));
    EXPECT_EQ(State(), r.Code) << r.Expr;
  }
}

// Typed number results take the number picture at the top level; nested they
// are the shortest text.
TEST_F(NumberBuiltins, ResultsThroughTheEvaluator) {
  struct {
    const char* Expr;
    const char* Result;
  } cases[] = {
      {"ABS(-2)", "2.00"},
      {"INT(2.7)+1", "3.00"},
      {"MAX(007, 9)", "9.00"},
      {"FACT(3)*2", "12.00"},
      {"LEFT('ABCDEF', INT(7/2))", "ABC"},
      {"SGN('-4')", "-1"},      // SGN types nothing itself
      {"VAL('2x')+1", "3.00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Eval(QString::fromLatin1(c.Expr)), QString::fromLatin1(c.Result)) << c.Expr;
    EXPECT_EQ(State(), 0) << c.Expr;
  }
}

}  // namespace
