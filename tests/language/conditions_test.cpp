// Conditions: relations compared as numbers or upper-case texts, compound
// conditions with ;IF, ;AND and ;OR clauses, and their failures.
#include "langfixture.h"
#include "core/formatsettings.h"
#include "language/evalstate.h"
#include "runtime/runtime.h"

namespace {

class ConditionsTest : public LanguageTest {
 protected:
  // Seeds texts differing only in case (A and B), the numbers X=1, Y=5 and Z=3, and R, whose text
  // is the relation X=1.
  void SetUp() override {
    LanguageTest::SetUp();
    SetVar(QStringLiteral("A"), QStringLiteral("hello"));
    SetVar(QStringLiteral("B"), QStringLiteral("HELLO"));
    SetVar(QStringLiteral("X"), QStringLiteral("1"));
    SetVar(QStringLiteral("Y"), QStringLiteral("5"));
    SetVar(QStringLiteral("Z"), QStringLiteral("3"));
    SetVar(QStringLiteral("R"), QStringLiteral("X=1"));
  }
  // Zeroes both codes and EvalDepth so the previous case cannot change this result or the
  // StateCode read after it.
  bool Holds(const QString& text) {
    Rt().StateCode = Rt().ErrorCode = 0;
    Ev().EvalDepth = 0;
    return EvalCondition(text);
  }
};

TEST_F(ConditionsTest, Relations) {
  struct Case {
    const char* text;
    bool holds;
  };
  // A=B holds because texts compare upper-cased. '10'<'9' is false because both sides read as
  // numbers, but '12A' is not a number. => and =< stand for >= and <=, and A= is false yet sets no
  // code. '2,5'>'10' holds because 2,5 is not a number here, so the texts compare and 2 sorts
  // after 1.
  const Case cases[] = {
      {"A=B", true},          {"A<>B", false},         {"10<9", false},        {"'10'<'9'", false},
      {"'1E3'=1000", true},   {"'12A'=12", false},     {"'ABC'<'ABD'", true},  {"'AB'<'ABC'", true},
      {"Y>=5", true},         {"Y=>6", false},         {"Y<=4", false},        {"Y=<5", true},
      {"Y>X", true},          {"X+Y=6", true},         {"(X+Y)*2=12", true},   {"(X=1)", true},
      {"'a=b'='a=b'", true},  {"'E5'='E5'", true},    {"'E5'<'F'", true},
      {"-1<0", true},         {"R", true},             {"A=", false},          {"'2,5'>'10'", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Holds(QString::fromLatin1(c.text)), c.holds) << c.text;
    EXPECT_EQ(Rt().StateCode, 0) << c.text;
  }
}

TEST_F(ConditionsTest, NumbersBeyondTheRangeCompareAsTextsAndSignsAsNumbers) {
  struct Case {
    const char* text;
    bool holds;
  };
  // 1E999 is beyond the range, so '1E999'>'2' compares texts, 1 against 2. '9 '<'10' fails because
  // the trailing blank makes 9 a text.
  const Case cases[] = {
      {"'1E999'>'2'", false}, {"'1E999'='1E999'", true}, {"'-0'='0'", true},   {"'+5'=5", true},
      {"'5.'=5", true},       {"'.5'<'0.6'", true},      {"'00010'=10", true}, {"'1e1'='1E1'", true},
      {"Y<10", true},         {"'9'<'10'", true},        {"'9 '<'10'", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Holds(QString::fromLatin1(c.text)), c.holds) << c.text;
    EXPECT_EQ(Rt().StateCode, 0) << c.text;
  }
}

TEST_F(ConditionsTest, ANumberWrittenOutLeavesWhatTheSameNumberEvaluatedLeaves) {
  // Each relation beside one whose number is read through a group: the
  // outcome and what the evaluator is left holding are the same.
  const char* const pairs[][2] = {
      {"Y<10", "Y<(10)"},   {"10>Y", "(10)>Y"},       {"5=Y", "(5)=Y"},
      {"0<>X", "(0)<>X"},   {"007=7", "(007)=7"},     {"10<9", "(10)<(9)"},
      {"A=10", "A=(10)"},   {"123456789012345=Y", "(123456789012345)=Y"},
  };
  for (const auto& pair : pairs) {
    const bool expected = Holds(QString::fromLatin1(pair[1]));
    const int state = Rt().StateCode;
    const QString text = Ev().ExpressionString;
    const int type = Ev().LastResultType, kind = Ev().LastVariableKind;
    EXPECT_EQ(Holds(QString::fromLatin1(pair[0])), expected) << pair[0];
    EXPECT_EQ(Rt().StateCode, state) << pair[0];
    EXPECT_EQ(Ev().ExpressionString, text) << pair[0];
    EXPECT_EQ(Ev().LastResultType, type) << pair[0];
    EXPECT_EQ(Ev().LastVariableKind, kind) << pair[0];
    EXPECT_FALSE(Ev().EvaluationEnded) << pair[0];
  }
  // While only syntax is checked, or when the evaluation stack is full, the
  // number goes through the evaluator as any other side does.
  Rt().StateCode = Rt().ErrorCode = 0;
  // EvalCondition is called directly because Holds would reset the full EvalDepth set here back to
  // zero.
  Ev().EvalDepth = Ev().Capacity;
  EXPECT_FALSE(EvalCondition(QStringLiteral("10<11")));
  EXPECT_EQ(Rt().StateCode, ErrIllegalCommand);
}

TEST_F(ConditionsTest, ASideOfDigitsComparesAsItsNumberWithEitherSeparator) {
  struct Case {
    const char* text;
    bool holds;
  };
  // N holds 9.50, so it is above 9 and below 10. A, the text hello, sorts after 10. 0012 reads as
  // the number 12.
  const Case cases[] = {
      {"N<10", true},  {"N>9", true},   {"N=9", false},    {"10>N", true},  {"N<9", false},
      {"N<>10", true}, {"A<10", false}, {"A>10", true},    {"W=12", true},  {"W<=0012", true},
  };
  // N is rewritten as 9.50 or 9,50 so it is a number in whichever notation is active.
  for (const QChar separator : {QChar(u'.'), QChar(u',')}) {
    Formats().DecimalSeparator = separator;
    SetVar(QStringLiteral("N"), QStringLiteral("9") + separator + QStringLiteral("50"));
    SetVar(QStringLiteral("W"), QStringLiteral("12"));
    for (const Case& c : cases) {
      // Twice: the second pass finds the relation already cut.
      for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(Holds(QString::fromLatin1(c.text)), c.holds) << c.text << " " << char(separator.unicode());
        EXPECT_EQ(Rt().StateCode, 0) << c.text;
      }
    }
  }
}

TEST_F(ConditionsTest, CompoundConditions) {
  struct Case {
    const char* text;
    bool holds;
  };
  // (X=2 ;AND Y=9 ;OR Z=3) holds through its ;OR clause, and (X=1 ;IF Y=5 ;AND Z=9) fails on its
  // last clause. ;and matches in lower case, the semicolon in 'a;b' starts no clause, and text
  // after the closing parenthesis is ignored.
  const Case cases[] = {
      {"(X=1 ;AND Z=3)", true},          {"(X=1 ;AND Z=4)", false},        {"(X=2 ;AND Z=3)", false},
      {"(X=2 ;AND Y=9 ;OR Z=3)", true},  {"(X=2 ;OR Z=4)", false},         {"(X=2 ;OR Z=3)", true},
      {"(X=1 ;IF Y=5)", true},           {"(X=1 ;IF Y=5 ;AND Z=9)", false}, {"(X=1 ;and Z=3)", true},
      {"(X=1 ;AND 'a;b'='a;b')", true},  {"(X=1 ;AND (Z=3 ;OR Z=4))", true}, {"(X=1 ;AND Z=3) junk", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Holds(QString::fromLatin1(c.text)), c.holds) << c.text;
    EXPECT_EQ(Rt().StateCode, 0) << c.text;
  }
}

TEST_F(ConditionsTest, FailuresGiveFalseWithTheirCodes) {
  struct Case {
    const char* text;
    int code;
  };
  // An unclosed group and a bare name share one code, and every case must yield false.
  const Case cases[] = {{"(X=1", 5}, {"X", 5}, {"(X=1 ;AND )", 33}, {"1/0=1", 15}, {"FOO(1)=1", 54}};
  for (const Case& c : cases) {
    EXPECT_FALSE(Holds(QString::fromLatin1(c.text))) << c.text;
    EXPECT_EQ(Rt().StateCode, c.code) << c.text;
  }
}

TEST_F(ConditionsTest, NumbersInEitherNotation) {
  // With the comma as separator a point is still read as a decimal, so '2.5' and '2,5' are equal.
  Formats().DecimalSeparator = u',';
  EXPECT_TRUE(Holds(QStringLiteral("'2.5'<'10'")));
  EXPECT_TRUE(Holds(QStringLiteral("'2,5'<'10'")));
  EXPECT_TRUE(Holds(QStringLiteral("'2,5'='2.5'")));
}

TEST_F(ConditionsTest, SyntaxCheckModeGivesFalseWithoutError) {
  Ev().SyntaxCheckOnly = true;
  EXPECT_FALSE(Holds(QStringLiteral("X=X")));
  EXPECT_FALSE(Holds(QStringLiteral("(X=1 ;OR 1=1)")));
  EXPECT_EQ(Rt().StateCode, 0);
}

TEST_F(ConditionsTest, FindsClauseStarts) {
  const QString s = QStringLiteral("A=1 ;AND B=';x' ;OR (C;D)");
  // A start of 0 searches the whole text and returns 17, just after the semicolon of ;OR, skipping
  // the quoted ;x and the parenthesised C;D. A start of 16 searches before that semicolon and
  // gives 5, after ;AND. A start of 4 finds none and gives 0.
  EXPECT_EQ(FindClauseStart(s, 0), 17);
  EXPECT_EQ(FindClauseStart(s, 16), 5);
  EXPECT_EQ(FindClauseStart(s, 4), 0);
  // A quoted semicolon before ASK or rem, in either case, still starts a clause, unlike the quoted
  // ;x above.
  EXPECT_EQ(FindClauseStart(QStringLiteral("A='x ;ASK y'"), 0), 6);
  EXPECT_EQ(FindClauseStart(QStringLiteral("A='x ;rem y'"), 0), 6);
}

TEST_F(ConditionsTest, DeeplyNestedConditionsFailWithoutCrashing) {
  QString text = QStringLiteral("X=1");
  // 200 levels of (X=1 ;AND ...) exceed the accepted depth, so the result must be false with
  // ErrIllegalCommand instead of a crash.
  for (int i = 0; i < 200; ++i) text = QStringLiteral("(X=1 ;AND ") + text + u')';
  EXPECT_FALSE(Holds(text));
  EXPECT_EQ(Rt().StateCode, ErrIllegalCommand);
}

}  // namespace
