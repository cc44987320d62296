// The built-in function table as the evaluator uses it: keys from the second
// and third letters, name comparisons, argument text, result types and codes.
#include "langfixture.h"
#include "language/evalstate.h"
#include "runtime/runtime.h"

namespace {

class FunctionTableTest : public LanguageTest {
 protected:
  QString lastArgs;
  int calls = 0;
  // Builds a built-in that records its argument text in lastArgs, counts its calls, and always
  // outputs the given result.
  BuiltinFunction Recorder(const QString& result) {
    return [this, result](const QString& args, QString& out) {
      lastArgs = args;
      ++calls;
      out = result;
    };
  }
};

TEST_F(FunctionTableTest, KeysComeFromTheSecondAndThirdLetters) {
  // The second letter fills the high byte and the third the low byte, so LEFT gives 'E'*256+'F'.
  // The lone $ is paired with a blank, code 32. A two-letter name gets key 0.
  EXPECT_EQ(MakeFunctionKey(QStringLiteral("LEFT")), 'E' * 256 + 'F');
  EXPECT_EQ(MakeFunctionKey(QStringLiteral("$")), '$' * 256 + 32);
  EXPECT_EQ(MakeFunctionKey(QStringLiteral("LE")), 0);
  RegisterFunctionKey({MakeFunctionKey(QStringLiteral("LEFT")), {{QString(), NameCompare::Any, Recorder("L"), rtText}}});
  EXPECT_EQ(Eval(QStringLiteral("LEFT('abc', 2)")), QStringLiteral("L"));
  EXPECT_EQ(lastArgs, QStringLiteral("'abc', 2"));
  EXPECT_EQ(Ev().LastResultType, rtText);
  // XEFZZ shares the key EF, and the Any entry accepts it. In left(')', 2) the quoted ) does not
  // cut the argument text.
  EXPECT_EQ(Eval(QStringLiteral("XEFZZ(1)")), QStringLiteral("L"));
  EXPECT_EQ(Eval(QStringLiteral("left(')', 2)+'x'")), QStringLiteral("Lx"));
  EXPECT_EQ(lastArgs, QStringLiteral("')', 2"));
  EXPECT_EQ(calls, 3);
}

TEST_F(FunctionTableTest, NamesUnderOneKeyAreComparedInOrder) {
  // TAN and RANDOM share the key AN, and with Full comparison the whole name picks the entry.
  // CANDY matches neither, so it is unsupported.
  BuiltinKeyEntry an{MakeFunctionKey(QStringLiteral("TAN")),
                     {{QStringLiteral("TAN"), NameCompare::Full, Recorder("tan"), rtNumber},
                      {QStringLiteral("RANDOM"), NameCompare::Full, Recorder("random"), rtNumber}}};
  RegisterFunctionKey(an);
  EXPECT_EQ(Eval(QStringLiteral("RANDOM(5)")), QStringLiteral("random"));
  EXPECT_EQ(Eval(QStringLiteral("TAN(1)")), QStringLiteral("tan"));
  Eval(QStringLiteral("CANDY(1)"));
  EXPECT_EQ(State(), ErrFunctionNotSupported);

  // Prefix lets FILENAMES match FILENAME. FILL shares the key IL, and with NoMatch::SyntaxError
  // its mismatch sets ErrSyntax without calling the built-in.
  BuiltinKeyEntry il{MakeFunctionKey(QStringLiteral("FILENAME")),
                     {{QStringLiteral("FILENAME"), NameCompare::Prefix, Recorder("name")}},
                     true,
                     NoMatch::SyntaxError};
  RegisterFunctionKey(il);
  EXPECT_EQ(Eval(QStringLiteral("FILENAMES(x)")), QStringLiteral("name"));
  calls = 0;
  Eval(QStringLiteral("FILL(x"));  // compared before the argument group is even looked at
  EXPECT_EQ(State(), ErrSyntax);
  EXPECT_EQ(calls, 0);
}

TEST_F(FunctionTableTest, UnknownKeysAndTwoLetterNames) {
  // A name with no entry for its key OS is unsupported. AB, with key 0, and an unclosed argument
  // to a registered function are syntax errors.
  Eval(QStringLiteral("NOSUCH(1)"));
  EXPECT_EQ(State(), ErrFunctionNotSupported);
  Eval(QStringLiteral("AB(1)"));
  EXPECT_EQ(State(), ErrSyntax);
  RegisterFunctionKey({MakeFunctionKey(QStringLiteral("LEFT")), {{QString(), NameCompare::Any, Recorder("L")}}});
  Eval(QStringLiteral("LEFT(1"));
  EXPECT_EQ(State(), ErrSyntax);
}

TEST_F(FunctionTableTest, ABuiltinFailureStopsTheEvaluation) {
  RegisterFunctionKey({MakeFunctionKey(QStringLiteral("FAIL")),
                       {{QString(), NameCompare::Any, [](const QString&, QString& out) {
                           out = QStringLiteral("partial");
                           Rt().ErrorCode = ErrPermissionDenied;
                         }}}});
  // The built-in sets ErrorCode, not StateCode. The evaluation stops with ErrorCode kept,
  // StateCode at 0 and the depth unwound.
  Eval(QStringLiteral("FAIL(1)+1"));
  EXPECT_EQ(Error(), ErrPermissionDenied);
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Ev().EvalDepth, 0);
}

TEST_F(FunctionTableTest, FormsWithoutArgumentsLeaveTheExpressionText) {
  RegisterFunctionKey({MakeFunctionKey(QStringLiteral("CASCADE")),
                       {{QStringLiteral("CASCADE"), NameCompare::Prefix, Recorder("ignored"), 0, true}}});
  // With this entry's last flag set, the built-in still runs once, but Eval returns the whole
  // expression text, +junk included.
  EXPECT_EQ(Eval(QStringLiteral("CASCADE(1)+junk")), QStringLiteral("CASCADE(1)+junk"));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(State(), 0);
}

TEST_F(FunctionTableTest, NumberResultsTakeThePictureAtTheTop) {
  RegisterFunctionKey({MakeFunctionKey(QStringLiteral("LEN")), {{QString(), NameCompare::Any, Recorder("5"), rtNumber}}});
  // An rtNumber result of 5 takes the 0.00 picture at top level, and so does the sum 6.
  EXPECT_EQ(Eval(QStringLiteral("LEN('abcde')")), QStringLiteral("5.00"));
  EXPECT_EQ(Eval(QStringLiteral("LEN('abcde')+1")), QStringLiteral("6.00"));
}

}  // namespace
