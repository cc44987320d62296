// The evaluator: the precedence rewrite, tokens, operators, number pictures,
// text and date results, errors and the frame stack.
#include <QTime>

#include "langfixture.h"
#include "core/clock.h"
#include "core/convert.h"
#include "core/formatsettings.h"
#include "language/evalstate.h"

namespace {

// An expression and the exact text Eval must return for it.
struct Case {
  const char* expr;
  const char* result;
};

// Adds the expected StateCode. A null result means the returned text is not checked.
struct ErrorCase {
  const char* expr;
  int stateCode;
  const char* result;
};

class EvaluatorTest : public LanguageTest {};

TEST_F(EvaluatorTest, RewritesForPrecedence) {
  // Each operator's left side is grouped with everything before it. So 1+2*3^2 becomes
  // ((1)+(2*3))^2, which is why it evaluates to 49 below. A lone name and the arguments of a
  // function are left untouched.
  const Case cases[] = {
      {"A+B*C", "(A)+(B*C)"},       {"A*B+C", "(A*B)+C"},     {"A-B-C", "((A)-(B))-C"},
      {"A*B*C", "(A*B)*C"},         {"X*2+Y*3-Z", "((X*2)+(Y*3))-Z"},
      {"A*B^C", "(A*B)^C"},         {"1+2*3^2", "((1)+(2*3))^2"},
      {"(A+B)*C", "((A)+B)*C"},     {"A+B", "(A)+B"},
      {"ABC", "ABC"},               {"LEFT(A+B*C,2)", "LEFT(A+B*C,2)"},
  };
  for (const Case& c : cases) {
    QString out;
    ASSERT_TRUE(BracketPrecedence(QString::fromLatin1(c.expr), out)) << c.expr;
    EXPECT_EQ(out, QString::fromLatin1(c.result)) << c.expr;
  }
}

TEST_F(EvaluatorTest, RewriteRefusesUnbalancedParentheses) {
  QString out;
  EXPECT_FALSE(BracketPrecedence(QStringLiteral("(A+B*C"), out));
  EXPECT_EQ(State(), ErrSyntax);
}

TEST_F(EvaluatorTest, ReadsTokensOfEachKind) {
  struct TokenCase {
    const char* text;
    TokenKind kind;
    const char* token;
    const char* rest;
  };
  // Leading blanks are skipped, and 12A is a name because a letter follows the digits. X( gives a
  // subscripted name, but $( and LEFT( give function calls. Quotes are stripped, and an unclosed
  // quote runs to the end. A bracketed suffix stays in the name. A group gives an empty token and
  // leaves (A) in place.
  const TokenCase cases[] = {
      {"  1E5+2", TokenKind::Number, "1E5", "+2"},
      {"2.5", TokenKind::Number, "2.5", ""},
      {"12A", TokenKind::Name, "12A", ""},
      {"@X*2", TokenKind::Name, "@X", "*2"},
      {"X(1)", TokenKind::SubscriptedName, "X", "(1)"},
      {"$(A)", TokenKind::FunctionCall, "$", "(A)"},
      {"LEFT(A,1)", TokenKind::FunctionCall, "LEFT", "(A,1)"},
      {"'a b'+C", TokenKind::TextLiteral, "a b", "+C"},
      {"\"open", TokenKind::TextLiteral, "open", ""},
      {"NAME[.DAT] +1", TokenKind::Name, "NAME[.DAT]", " +1"},
      {"(A)", TokenKind::Group, "", "(A)"},
      {"^2", TokenKind::Operator, "^", "2"},
  };
  for (const TokenCase& c : cases) {
    QString rest = QString::fromLatin1(c.text), token;
    EXPECT_EQ(NextToken(rest, token), c.kind) << c.text;
    EXPECT_EQ(token, QString::fromLatin1(c.token)) << c.text;
    EXPECT_EQ(rest, QString::fromLatin1(c.rest)) << c.text;
  }
  // Blanks alone give no token and set ErrSyntax.
  QString empty = QStringLiteral("   "), token;
  EXPECT_EQ(NextToken(empty, token), TokenKind::None);
  EXPECT_EQ(State(), ErrSyntax);
}

TEST_F(EvaluatorTest, NumbersFollowTheConfiguredDecimalSeparator) {
  // With the comma set, 2,5 is a number, 2.5 becomes a name, and results are written with a comma.
  Formats().DecimalSeparator = u',';
  QString rest = QStringLiteral("2,5"), token;
  EXPECT_EQ(NextToken(rest, token), TokenKind::Number);
  rest = QStringLiteral("2.5");
  EXPECT_EQ(NextToken(rest, token), TokenKind::Name);
  EXPECT_EQ(Eval(QStringLiteral("2,5*2")), QStringLiteral("5,00"));
}

TEST_F(EvaluatorTest, EvaluatesOperatorsLeftToRightWithPrecedence) {
  SetVar(QStringLiteral("A"), QStringLiteral("10"));
  SetVar(QStringLiteral("B"), QStringLiteral("2"));
  SetVar(QStringLiteral("C"), QStringLiteral("3"));
  SetVar(QStringLiteral("T"), QStringLiteral("AB"));
  SetVar(QStringLiteral("U"), QStringLiteral("CD"));
  SetVar(QStringLiteral("E"), QString());
  // A/B/C*3 runs left to right: ((10/2)/3)*3 is 5. 7, -5, -(2*3) and A-E come back without the
  // picture. + with a text side concatenates, so T+1 is AB1. The empty E counts as zero in E+1 and
  // E*3, but E+E stays empty. Text minus text drops the first O. $(1+2)+5 is 35 because $ yields
  // text, and $$$ returns its argument unevaluated.
  const Case cases[] = {
      {"1+2", "3.00"},
      {"A-B-C", "5.00"},
      {"1+2*3^2", "49.00"},
      {"2*3+4", "10.00"},
      {"2+3*4", "14.00"},
      {"10/4", "2.50"},
      {"2^10", "1024.00"},
      {"A/B/C*3", "5.00"},
      {"(1+2)*(3+4)", "21.00"},
      {"(1+2)", "3.00"},
      {"-A+B", "-8.00"},
      {"A*-B", "-20.00"},
      {"7", "7"},
      {"-5", "-5"},
      {"-(2*3)", "-6"},
      {"'AB'+1", "AB1"},
      {"'a'+'b'", "ab"},
      {"T+U", "ABCD"},
      {"T+1", "AB1"},
      {"E+1", "1.00"},
      {"E+E", ""},
      {"E*3", "0.00"},
      {"'HELLO WORLD'-'O'", "HELL WORLD"},
      {"$(1+2)+5", "35"},
      {"$$$(A+B*C)", "A+B*C"},
      {"$$$(it's)", "it's"},
      {"A-E", "10"},
      {"E-A", "-10.00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Eval(QString::fromLatin1(c.expr)), QString::fromLatin1(c.result)) << c.expr;
    EXPECT_EQ(State(), 0) << c.expr;
  }
}

TEST_F(EvaluatorTest, TextResultsAreTypedAsText) {
  Eval(QStringLiteral("'AB'"));
  EXPECT_EQ(Ev().LastResultType, rtText);
  Eval(QStringLiteral("1+2"));
  EXPECT_EQ(Ev().LastResultType, rtOther);
  // $ types the result as text even for a numeric argument.
  Eval(QStringLiteral("$(12)"));
  EXPECT_EQ(Ev().LastResultType, rtText);
}

TEST_F(EvaluatorTest, LongOperandsConcatenateEvenWhenNumbers) {
  // At 64 digits an operand is joined as text, so L+1 appends a digit. At 63 digits it still adds
  // as a number.
  const QString digits(64, u'1');
  SetVar(QStringLiteral("L"), digits);
  EXPECT_EQ(Eval(QStringLiteral("L+1")), digits + u'1');
  EXPECT_EQ(Ev().LastResultType, rtText);
  SetVar(QStringLiteral("S"), QString(63, u'1'));
  EXPECT_NE(Eval(QStringLiteral("S+1")), QString(63, u'1') + u'1');
}

TEST_F(EvaluatorTest, TopLevelUsesTheNumberPictureNestedLevelsTheShortestText) {
  // 00.000 pads to two whole digits and three decimals. An empty picture gives the shortest text.
  Ev().NumberPicture = QStringLiteral("00.000");
  EXPECT_EQ(Eval(QStringLiteral("1+2")), QStringLiteral("03.000"));
  Ev().NumberPicture = QString();  // ;DEC F
  EXPECT_EQ(Eval(QStringLiteral("1+2")), QStringLiteral("3"));
  Ev().NumberPicture = QStringLiteral("0.00");

  // A built-in receives the shortest text of its evaluated argument.
  static QString received;
  // received is static so the capture-less lambda can store what ECHO got. 1+2 arrives as 3, 1/3
  // as fifteen significant digits and 1E20*10 as 1E21, none of them with the picture.
  RegisterFunctionKey({MakeFunctionKey(QStringLiteral("ECHO")),
                       {{QString(), NameCompare::Any, [](const QString& args, QString& result) {
                           EchoBuiltin(args, result);
                           received = result;
                         }}}});
  const Case cases[] = {{"ECHO(1+2)", "3"}, {"ECHO(1/3)", "0.333333333333333"}, {"ECHO(2*3+4)", "10"},
                        {"ECHO(1E20*10)", "1E21"}, {"ECHO(-2.50*2)", "-5"}};
  for (const Case& c : cases) {
    Eval(QString::fromLatin1(c.expr));
    EXPECT_EQ(received, QString::fromLatin1(c.result)) << c.expr;
  }
  // Only the top-level sum takes the 0.00 picture; the nested argument still arrives as 3.
  EXPECT_EQ(Eval(QStringLiteral("ECHO(1+2)+1")), QStringLiteral("4.00"));
  EXPECT_EQ(received, QStringLiteral("3"));
}

TEST_F(EvaluatorTest, WholeResultsAreWrittenAsTheNumberPictureWritesThem) {
  // Every picture the number display builds, and one it does not, with whole
  // results of each sign, zero and the largest a picture writes exactly.
  const struct {
    int digits, decimals;
  } displays[] = {{1, 2}, {0, 0}, {0, 3}, {1, 0}, {4, 1}, {16, 16}, {20, 20}, {40, 2}};
  // The nines sum is 999999999999999, and the two halves sum to 1E15.
  const char* sums[] = {"1+2", "0-5", "2-2", "0*(-1)", "0-0", "99999999999999+900000000000000",
                        "0-999999999999999", "500000000000000+500000000000000", "2.5+0.5", "0.1+0.2"};
  for (const auto& d : displays) {
    for (const QString& picture : {BuildNumberPicture(d.digits, d.decimals), QStringLiteral("#,##0.00")}) {
      for (const char* sum : sums) {
        const QString expr = QString::fromLatin1(sum);
        // Each sum is evaluated first without a picture to get its plain value. It is then
        // evaluated with the picture, and the result must equal FormatFloat's text for that value.
        Ev().NumberPicture = QString();
        double value = 0;
        ASSERT_TRUE(TryStrToFloat(Eval(expr), value)) << sum;
        Ev().NumberPicture = picture;
        EXPECT_EQ(Eval(expr), FormatFloat(picture, value)) << sum << " with " << picture.toStdString();
        ASSERT_EQ(State(), 0) << sum;
      }
    }
  }
  // A picture changed in place between two results.
  Ev().NumberPicture = QString::fromLatin1("0.00");
  // The picture is edited through the same string, not reassigned. 0.00 gives 3.00, 0.000 gives
  // 3.000, 00.000 gives 03.000, and the comma separator then gives 03,000.
  Ev().NumberPicture.reserve(16);
  EXPECT_EQ(Eval(QStringLiteral("1+2")), QStringLiteral("3.00"));
  Ev().NumberPicture.append(u'0');
  EXPECT_EQ(Eval(QStringLiteral("1+2")), QStringLiteral("3.000"));
  Ev().NumberPicture.prepend(u'0');
  EXPECT_EQ(Eval(QStringLiteral("1+2")), QStringLiteral("03.000"));
  Formats().DecimalSeparator = u',';
  EXPECT_EQ(Eval(QStringLiteral("1+2")), QStringLiteral("03,000"));
}

TEST_F(EvaluatorTest, PowerKeepsTheOldRealPrecision) {
  EXPECT_EQ(Eval(QStringLiteral("2^3")), QStringLiteral("8.00"));
  Ev().NumberPicture = QString();
  // 40 significant bits: the digits after the twelfth are those of the short real.
  EXPECT_EQ(Eval(QStringLiteral("2^0.5")), QStringLiteral("1.41421356237333"));
  // 10^40 is out of range, giving a single blank with ErrIllegalMaths.
  EXPECT_EQ(Eval(QStringLiteral("10^40")), QStringLiteral(" "));
  EXPECT_EQ(State(), ErrIllegalMaths);
}

TEST_F(EvaluatorTest, FailuresSetTheirCodes) {
  SetVar(QStringLiteral("W"), QStringLiteral("abc"));
  // Malformed input leaves the returned text unchecked. Arithmetic faults such as 1/0, a text
  // times a number, 0^2 and the square root of -8 return one blank, while W-1 on a text returns
  // empty. Every case must unwind EvalDepth to zero.
  const ErrorCase cases[] = {
      {"2*", 5, nullptr},
      {"*2", 5, nullptr},
      {"1 2", 5, nullptr},
      {"(1+2", 5, nullptr},
      {"1/0", 15, " "},
      {"'a'*2", 15, " "},
      {"W/2", 15, " "},
      {"0^2", 15, " "},
      {"(-8)^0.5", 15, " "},
      {"W-1", 15, ""},
      {"LE(1)", 5, nullptr},
      {"FOO(1)", 54, nullptr},
      {"$(1", 5, nullptr},
  };
  for (const ErrorCase& c : cases) {
    QString out = Eval(QString::fromLatin1(c.expr));
    EXPECT_EQ(State(), c.stateCode) << c.expr;
    if (c.result) {
      EXPECT_EQ(out, QString::fromLatin1(c.result)) << c.expr;
    }
    EXPECT_EQ(Ev().EvalDepth, 0) << c.expr;
  }
}

TEST_F(EvaluatorTest, AppendsATrailingBracketedPart) {
  SetVar(QStringLiteral("N"), QStringLiteral("abc"));
  // A bracketed part after a blank is joined to the value with the blank dropped, and the result
  // is marked vkExpression. Quoting the bracketed part instead is a syntax error.
  EXPECT_EQ(Eval(QStringLiteral("N [x]")), QStringLiteral("abc[x]"));
  EXPECT_EQ(Ev().LastVariableKind, vkExpression);
  Eval(QStringLiteral("N '[x]'"));
  EXPECT_EQ(State(), ErrSyntax);
}

TEST_F(EvaluatorTest, DateArithmetic) {
  Formats().ShortDateFormat = QStringLiteral("M/d/yyyy");
  SetVar(QStringLiteral("D"), QStringLiteral("1/31/2020"));
  SetVar(QStringLiteral("F"), QStringLiteral("1/1/2020"));
  SetVar(QStringLiteral("N"), QStringLiteral("11/15/2020"));
  SetVar(QStringLiteral("K"), QStringLiteral("2/29/2020"));
  // D+1M from January 31 lands on February 29, the last day of that month, and D-F gives the day
  // count 30. Unit letters work in lower case. K+12M from the leap day gives 2/28/2021. The last
  // three rows reach exactly 12/31/9999 and 1/1/0001.
  const Case cases[] = {
      {"D+1", "2/1/2020"},          {"D+1M", "2/29/2020"},      {"D+1m", "2/29/2020"},
      {"D+2W", "2/14/2020"},        {"D+3D", "2/3/2020"},       {"N+14M", "1/15/2022"},
      {"D-F", "30"},                {"F-D", "-30"},             {"D-1M", "12/31/2019"},
      {"D-1W", "1/24/2020"},        {"D-10", "1/21/2020"},      {"D-1Y", "1/31/2019"},
      {"K+12M", "2/28/2021"},
      // The ends of the years a date can have.
      {"D+2914604", "12/31/9999"},  {"D-737454", "1/1/0001"},   {"D+7979Y", "1/31/9999"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Eval(QString::fromLatin1(c.expr)), QString::fromLatin1(c.result)) << c.expr;
    EXPECT_EQ(State(), 0) << c.expr;
  }
}

TEST_F(EvaluatorTest, FailedDateArithmeticIsAnErrorNotText) {
  SetVar(QStringLiteral("D"), QStringLiteral("1/31/2020"));
  SetVar(QStringLiteral("K"), QStringLiteral("2/29/2020"));
  SetVar(QStringLiteral("X"), QStringLiteral("abc"));
  // Adding a text, K+1Y onto a missing February 29, a fractional week, or any count that leaves
  // years 1 to 9999 gives empty text. D-737455 and D+2914605 are one day past the limits reached
  // above.
  const ErrorCase cases[] = {{"D+X", 15, ""}, {"K+1Y", 15, ""}, {"D+1.5W", 15, ""}, {"D-X", 15, ""},
                             // Counts that leave years 1..9999 or any integer.
                             {"D-7577757777Y", 15, ""}, {"D+7577757777Y", 15, ""}, {"D-99999999M", 15, ""},
                             {"D+120001M", 15, ""}, {"D-175777577777777777777", 15, ""},
                             {"D+99999999999999999999D", 15, ""}, {"D-1e300", 15, ""}, {"D+4000000D", 15, ""},
                             {"D+9999999999999W", 15, ""}, {"D-737455", 15, ""}, {"D+2914605", 15, ""}};
  for (const ErrorCase& c : cases) {
    EXPECT_EQ(Eval(QString::fromLatin1(c.expr)), QString::fromLatin1(c.result)) << c.expr;
    EXPECT_EQ(State(), c.stateCode) << c.expr;
  }
}

TEST_F(EvaluatorTest, TodayPlusDaysUsesTheClock) {
  // The fixed clock makes TODAY February 28, 2024. So one day later is the leap day and one year
  // later is 2/28/2025.
  SetClock(std::make_unique<FixedClock>(QDateTime(QDate(2024, 2, 28), QTime(10, 0))));
  EXPECT_EQ(Eval(QStringLiteral("TODAY+1")), QStringLiteral("2/29/2024"));
  EXPECT_EQ(Eval(QStringLiteral("TODAY+1Y")), QStringLiteral("2/28/2025"));
}

// Wraps 1 in the given number of groups: Nested(2) is ((1)).
QString Nested(int groups) { return QString(groups, u'(') + u'1' + QString(groups, u')'); }

TEST_F(EvaluatorTest, NestingBeyondTheFrameStackFailsTheCommandOnly) {
  // One group fewer than EvalStackFrames still evaluates. Exactly EvalStackFrames fails, and
  // EvalDepth must still unwind to zero.
  EXPECT_EQ(Eval(Nested(EvalStackFrames - 1)), QStringLiteral("1"));
  EXPECT_EQ(State(), 0);
  Eval(Nested(EvalStackFrames));
  EXPECT_EQ(State(), ErrIllegalCommand);
  EXPECT_EQ(Ev().EvalDepth, 0);
  // A hostile depth neither crashes nor shuts the system down.
  Eval(Nested(200000));
  EXPECT_NE(State(), 0);
  EXPECT_NE(State(), ErrShuttingDown);
  // Deep groups around an operator fail with the same code as deep plain nesting.
  Eval(QString(100000, u'(') + QStringLiteral("1+2") + QString(100000, u')'));
  EXPECT_EQ(State(), ErrIllegalCommand);
  // The next command evaluates normally.
  EXPECT_EQ(Eval(QStringLiteral("1+1")), QStringLiteral("2.00"));
}

TEST_F(EvaluatorTest, SyntaxCheckModeReadsNamesAsOneAndStopsQuietlyWhenDeep) {
  Ev().SyntaxCheckOnly = true;
  // Names read as one here, so X+Y gives 2.00 and X/EMPTY gives 1.00. Eight groups stop with no
  // state set, but a dangling operator still gives ErrSyntax.
  EXPECT_EQ(Eval(QStringLiteral("X+Y")), QStringLiteral("2.00"));
  EXPECT_EQ(Eval(QStringLiteral("X/EMPTY")), QStringLiteral("1.00"));
  Eval(Nested(8));
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Ev().EvalDepth, 0);
  Eval(QStringLiteral("2*"));
  EXPECT_EQ(State(), ErrSyntax);
  Eval(QStringLiteral("@(X)"));
  EXPECT_EQ(State(), 0);
}

TEST_F(EvaluatorTest, PlainTextAndBlanks) {
  struct PlainCase {
    const char* text;
    bool plain;
  };
  // True for empty text and for text with stray closing parentheses. False once an opening
  // parenthesis, a quote, @ or either square bracket appears.
  const PlainCase cases[] = {{"", true},        {")", true},       {"NAME)", true},  {"A(B", false},
                             {"'x", false},     {"a\"b", false},   {"@X", false},    {"X[1", false},
                             {"A]B", false},    {"PLAIN TEXT", true}};
  for (const PlainCase& c : cases) EXPECT_EQ(IsPlainText(QString::fromLatin1(c.text)), c.plain) << c.text;
  // Only spaces are trimmed: the tab before the final space survives, and \ta\t comes back
  // unchanged.
  EXPECT_EQ(TrimBlanks(QStringLiteral("  a b \t ")), QStringLiteral("a b \t"));
  EXPECT_EQ(TrimLeadingBlanks(QStringLiteral("  a ")), QStringLiteral("a "));
  EXPECT_EQ(TrimTrailingBlanks(QStringLiteral("  a ")), QStringLiteral("  a"));
  EXPECT_EQ(TrimBlanks(QStringLiteral("\ta\t")), QStringLiteral("\ta\t"));
}

TEST_F(EvaluatorTest, ScansGroupsAndArguments) {
  // Returns the 1-based position of the matching close, which is 7 for (a(b)c)d. The quoted form
  // skips the ) in ')' and gives 5, where the plain form gives 3. Text not starting with ( gives 1
  // and empty text gives 0. An unclosed group gives its length plus one and sets ErrSyntax.
  EXPECT_EQ(MatchParenQuoted(QStringLiteral("(a(b)c)d")), 7);
  EXPECT_EQ(MatchParenQuoted(QStringLiteral("(')')x")), 5);
  EXPECT_EQ(MatchParenPlain(QStringLiteral("(')')x")), 3);
  EXPECT_EQ(MatchParenQuoted(QStringLiteral("abc")), 1);
  EXPECT_EQ(MatchParenQuoted(QString()), 0);
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(MatchParenQuoted(QStringLiteral("((a)")), 5);
  EXPECT_EQ(State(), ErrSyntax);

  // Positions are 1-based and 0 means none. Commas inside groups or quotes are skipped, and so is
  // a quoted bracket, while (a(b)[ still finds its [ at 6.
  EXPECT_EQ(FindArgComma(QStringLiteral("A(1,2),B")), 7);
  EXPECT_EQ(FindArgComma(QStringLiteral("'a,b',c")), 6);
  EXPECT_EQ(FindArgComma(QStringLiteral("abc")), 0);
  EXPECT_EQ(FindSubscript(QStringLiteral("X(1)[2]")), 5);
  EXPECT_EQ(FindSubscript(QStringLiteral("'[x'")), 0);
  EXPECT_EQ(FindSubscript(QStringLiteral("(a(b)[")), 6);

  QString s = QStringLiteral("(inner)rest"), inner;
  // Given the close position, ExtractGroup moves the text between the parentheses into inner and
  // leaves only what follows in s.
  ExtractGroup(MatchParenQuoted(s), s, inner);
  EXPECT_EQ(inner, QStringLiteral("inner"));
  EXPECT_EQ(s, QStringLiteral("rest"));
}

}  // namespace
