// The text built-ins: parts with clamping and padding, search and replace
// ignoring case, case rules, quoting, and their failing arguments.
#include "builtinfixture.h"
#include "language/evalstate.h"

namespace {

using TextBuiltins = BuiltinTest;

TEST_F(TextBuiltins, MidTakesClampedPartsAndPadsToTheLength) {
  Check({
      {"MID", "'ABCDEF', 3", "CDEF"},
      {"MID", "'ABCDEF', 2, 3", "BCD"},
      {"MID", "'AB', 2, 4", "B   "},
      {"MID", "'ABCDEF', 0, 2", "AB"},       // a start below 1 counts as 1
      {"MID", "'ABCDEF', -3, 2", "AB"},
      {"MID", "'ABC', 5", ""},               // past the end: the default length is negative
      {"MID", "'ABC', 5, 2", "  "},          // nothing taken, still padded
      {"MID", "'ABC', 2, -1", ""},
      {"MID", "'ABCDEF', 2.5, 1.5", "CD"},   // halves away from zero: 3 and 2
      {"MID", "'ABCDEF', 1+1, 2", "BC"},     // arguments are expressions
      {"MID", "  'A,B' ,  2  ", ",B"},       // the comma inside quotes is text
      {"MID", "'ABC'", "", 5},
      {"MID", ",2", "", 5},
      {"MID", "'ABC', ", "", 5},
      {"MID", "'ABC',,2", "", 5},
      {"MID", "'ABC', 'x'", "", 15},
      {"MID", "'ABC', 1, 'y'", "", 15},
      {"MID", "'ABC', NOSUCH", "", 15},      // an unknown name reads empty
      {"MID", "'A', 1, 1E9", "", 15},        // longer than any padded text may be
  });
}

TEST_F(TextBuiltins, MidAndLeftPadOnlyWhenTheProjectAsks) {
  Ev().StripAndPadVars = false;
  Check({
      {"MID", "'AB', 2, 4", "B"},
      {"LEFT", "'ABC', 5", "ABC"},
  });
}

TEST_F(TextBuiltins, LeftAndRightCountFromTheirEnds) {
  Check({
      {"LEFT", "'ABC', 5", "ABC  "},
      {"LEFT", "'ABC', 2", "AB"},
      {"LEFT", "'ABC', 0", ""},
      {"LEFT", "'ABC', -1", ""},
      {"LEFT", "'A,B', 1", "A"},
      {"LEFT", "'ABC', 1.5", "AB"},
      {"LEFT", "'ABC'", "", 5},
      {"LEFT", "'ABC', 'z'", "", 15},
      {"RIGHT", "'ABC', 5", "ABC"},          // never filled with blanks
      {"RIGHT", "'ABCDEF', 2", "EF"},
      {"RIGHT", "'ABC', 0", ""},
      {"RIGHT", "'ABC', -2", ""},
      {"RIGHT", "'ABC', 2.5", "ABC"},
      {"RIGHT", "'ABC'", "", 5},
      {"RIGHT", "'ABC', ''", "", 15},
  });
}

TEST_F(TextBuiltins, DeleteRemovesOnlyWhatLiesInTheText) {
  Check({
      {"DELETE", "'ABCDEF', 2, 3", "AEF"},
      {"DELETE", "'ABCDEF', 4", "ABC"},
      {"DELETE", "'ABCDEF', 5, 10", "ABCD"},
      {"DELETE", "'ABCDEF', 0, 2", "ABCDEF"},
      {"DELETE", "'ABCDEF', 7", "ABCDEF"},
      {"DELETE", "'ABCDEF', 2, 0", "ABCDEF"},
      {"DELETE", "'ABCDEF', 2, -1", "ABCDEF"},
      {"DELETE", "'ABC',", "", 5},
      {"DELETE", "'ABC', 'q'", "", 15},
  });
}

TEST_F(TextBuiltins, LenAndInStrCount) {
  SetVar("WORD", "Hello");
  Check({
      {"LEN", "'hello'", "5"},
      {"LEN", "", "0"},
      {"LEN", "'  '", "2"},
      {"LEN", "WORD", "5"},
      {"LEN", "10*10", "3"},   // the nested value is 100
      {"LEN", "NOSUCH", "0"},
      {"IN$", "'Hello', 'LL'", "3"},
      {"IN$", "WORD, 'h'", "1"},
      {"IN$", "'Hello', 'x'", "0"},
      {"IN$", "'Hello', ''", "0"},
      {"IN$", "'Äb', 'äB'", "0"},  // only the ASCII letters ignore case
      {"IN$", "'Hello'", "", 5},
      {"IN$", "'Hello', ", "", 5},
  });
}

TEST_F(TextBuiltins, ReplaceEveryOccurrenceIgnoringCase) {
  Check({
      {"REPLACE", "'aXbx', 'x', '-'", "a-b-"},
      {"REPLACE", "'abc', 'B'", "ac"},
      {"REPLACE", "'aabb', 'ab'", ""},           // the search starts again at the front
      {"REPLACE", "'abc', 'q', 'z'", "abc"},
      {"REPLACE", "'', 'x', 'y'", ""},
      {"REPLACE", "'abc', '', 'x'", "abc"},      // an empty sought text replaces nothing
      {"REPLACE", "'abc', 'b', 'B'", "", 33},    // equal ignoring case
      {"REPLACE", "'abc', ''", "", 33},
      {"REPLACE", "'abc'", "", 5},
      {"REPLACE", "'abc', ", "", 5},
  });
}

// A replacement that holds or builds its own sought text would be found again
// for ever if the search went back over it.
TEST_F(TextBuiltins, ReplaceEndsWhenTheReplacementBuildsTheSoughtText) {
  Check({
      {"REPLACE", "'abc', 'b', 'xbx'", "axbxc"},
      {"REPLACE", "'bb', 'B', 'bb'", "bbbb"},
      {"REPLACE", "'abb', 'ab', 'aa'", "aab"},
  });
  EXPECT_EQ(ReplaceIgnoringCase("x", "", "y"), "x");
}

TEST_F(TextBuiltins, TrimTakesOffBlanksOnly) {
  Check({
      {"TRIM", "'  a b  '", "a b"},
      {"TRIM", "'\ta '", "\ta"},
      {"TRIM", "", "", 5},
      {"TRIM", "NOSUCH", ""},
  });
  Check({{"TRIMSPACE", "' x '", "x"}});  // the name is compared by its first letters
}

TEST_F(TextBuiltins, CaseRulesFollowTheSecondArgument) {
  SetVar("NAME", "abc");
  Check({
      {"UPPER", "'abc'", "ABC"},
      {"UPPER", "abc", "ABC"},                    // plain text is taken as it is
      {"UPPER", "@NAME", "ABC"},
      {"UPPER", "'éa'", "ÉA"},
      {"UPPER", "'éa', 'A'", "éA"},
      {"UPPER", "'éa', a", "éA"},
      {"UPPER", "'éa', 'B'", "ÉA"},
      {"UPPER", "", ""},
      {"UPPER", ",'A'", "", 5},
      {"LOWER", "'ÀBC'", "àbc"},
      {"LOWER", "'ÀBC', 'a'", "Àbc"},
      {"UPPER", "'x', ZZZZ(1)", "", 54},
  });
}

TEST_F(TextBuiltins, ProperCapitalisesEachWord) {
  Check({
      {"PROPER", "'hELLO wORLD'", "Hello World"},
      {"PROPER", "\"o'neil-SMITH\"", "O'neil-smith"},
      {"PROPER", "'  two  words '", "Two  Words"},
      {"PROPER", "hello", "Hello"},
      {"PROPER", "'éCOLE'", "école"},   // ASCII letters only
  });
}

TEST_F(TextBuiltins, QuoteDoublesTheQuoteInside) {
  SetVar("PHRASE", "it's");
  Check({
      {"QUOTE", "'abc'", "'abc'"},
      {"QUOTE", "PHRASE", "'it''s'"},
      {"QUOTE", "'ab', '\"'", "\"ab\""},
      {"QUOTE", "PHRASE, '\"x'", "\"it's\""},
      {"QUOTE", "'a\"b', '\"'", "\"a\"\"b\""},
      {"QUOTE", "'ab', ''", "", 15},
      {"QUOTE", "", "", 5},
      {"QUOTE", "abc", "''"},   // the text is always evaluated: an unknown name is empty
  });
}

TEST_F(TextBuiltins, SyntaxCheckReturnsZeroExceptForTheCaseFunctions) {
  Ev().SyntaxCheckOnly = true;
  Check({
      {"MID", "'ABC', 2", "0"},
      {"LEFT", "'ABC', 2", "0"},
      {"RIGHT", "'ABC', 2", "0"},
      {"DELETE", "'ABC', 2", "0"},
      {"LEN", "'ABC'", "0"},
      {"IN$", "'ABC', 'B'", "0"},
      {"REPLACE", "'ABC', 'B', 'b'", "0"},   // no effect is no failure either
      {"TRIM", "' A '", "0"},
      {"QUOTE", "'AB'", "AB"},
      {"UPPER", "'ab'", "AB"},
      {"LOWER", "'AB'", "ab"},
      {"PROPER", "'hELLO'", "Hello"},
      {"MID", "'ABC'", "", 5},              // arguments are still checked
      {"MID", "NOSUCH, 2", "0"},            // names read as "1"
  });
}

// Through the evaluator: text results stay text at the top level, so a
// following plus joins rather than adds, and nested calls see plain values.
TEST_F(TextBuiltins, ResultsThroughTheEvaluator) {
  SetVar("NAME", "Smith");
  struct {
    const char* Expr;
    const char* Result;
  } cases[] = {
      {"LEFT('12345', 2)", "12"},
      {"LEFT('12', 2)+1", "121"},
      {"MID(LEFT('ABCDEF', 4), 2)", "BCD"},
      {"LEFT('ABCDEF', 1+2)", "ABC"},
      {"LEN('abc')", "3.00"},
      {"LEN(LEFT('ABC', 5))", "5.00"},
      {"LEN(NAME)+1", "6.00"},
      {"IN$(NAME, 'ITH')*2", "6.00"},
      {"UPPER(@NAME)+'!'", "SMITH!"},
      {"XEFZ('ABC', 1)", "A"},   // any name whose second and third letters are E and F
      {"REPLACE(NAME, 'S', 'Sch')", "Schmith"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Eval(QString::fromUtf8(c.Expr)), QString::fromUtf8(c.Result)) << c.Expr;
    EXPECT_EQ(State(), 0) << c.Expr;
  }
  Eval("LEFT('ABC')");
  EXPECT_EQ(State(), ErrSyntax);
}

}  // namespace
