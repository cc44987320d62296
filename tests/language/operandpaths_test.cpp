// Operands read the short way (a number or a variable's name alone, or in
// parentheses, at any level) leave what reading them level by level from the
// text leaves: the result text, the status words, the result type and the
// kind of the last operand. A text longer than the compiled forms take is
// read from its text as it stands, so each expression is run both ways.
#include "langfixture.h"
#include "core/formatsettings.h"
#include "language/evalstate.h"

namespace {

struct Left {
  QString Text;
  int State, Error, ResultType, VariableKind;
  bool Ended;
};

class OperandPathsTest : public LanguageTest {
 protected:
  void SetUp() override {
    LanguageTest::SetUp();
    SetVar(QStringLiteral("S"), QStringLiteral("499.00"));
    SetVar(QStringLiteral("I"), QStringLiteral("3.00"));
    SetVar(QStringLiteral("T"), QStringLiteral("abc"));
    SetVar(QStringLiteral("B"), QStringLiteral(" 5 "));
    SetVar(QStringLiteral("E"), QString());
  }

  // Evaluates as a command issued while depth levels are in use does.
  Left Run(const QString& expr, int depth = 0) {
    Rt().StateCode = Rt().ErrorCode = 0;
    Ev().EvalDepth = depth;
    Ev().LastVariableKind = vkOther;
    Ev().ExpressionString = expr;
    Evaluate();
    const EvaluatorState& ev = Ev();
    return {ev.ExpressionString, State(), Error(), ev.LastResultType, ev.LastVariableKind, ev.EvaluationEnded};
  }

  // What the text reading leaves for expr, then what the compiled one does.
  void ExpectSameBothWays(const QString& expr, int depth = 0) {
    const QString padded = expr + QString(1100, u' ');
    const Left read = Run(padded, depth);
    const Left compiled = Run(expr, depth);
    // A failure at the outermost level leaves its text, blanks and all.
    EXPECT_EQ(compiled.Text, read.Text == padded ? expr : read.Text) << qPrintable(expr);
    EXPECT_EQ(compiled.State, read.State) << qPrintable(expr);
    EXPECT_EQ(compiled.Error, read.Error) << qPrintable(expr);
    EXPECT_EQ(compiled.ResultType, read.ResultType) << qPrintable(expr);
    EXPECT_EQ(compiled.VariableKind, read.VariableKind) << qPrintable(expr);
    EXPECT_EQ(compiled.Ended, read.Ended) << qPrintable(expr);
  }
};

TEST_F(OperandPathsTest, OperandsInParenthesesLeaveWhatTheirLevelsLeave) {
  const char* const exprs[] = {
      "S+I",         "(S)+I",        "((S))+(I)",     "(((S)))",      "(S)",          "S",
      "(5)+I",       "((5))",        "I+(((1)))",     "(T)+I",        "T+(S)",        "(B)+1",
      "((B))+(B)",   "-(S)",         "(S)*(I)",       "S-(I)",        "((S)+I)",      "(S+I)*(2)",
      "(E)+1",       "(NOSUCH)+1",   "1+((NOSUCH))",  "(S)+'x'",      "('x')+(S)",    "((1.5))*(I)",
      "(I)/((0))",   "(LEFT(T,2))+(I)",
  };
  for (const char* e : exprs) ExpectSameBothWays(QString::fromLatin1(e));
  // With the decimal comma the number tokens and texts read otherwise.
  Formats().DecimalSeparator = u',';
  SetVar(QStringLiteral("C"), QStringLiteral("2,50"));
  for (const char* e : {"(C)+1", "((C))+(C)", "(1,5)+((C))", "C+(((2)))"}) ExpectSameBothWays(QString::fromLatin1(e));
}

TEST_F(OperandPathsTest, ParenthesesAroundANameStopWhereTheFramesEnd) {
  // Evaluated with ever more levels in use below: the groups fit in the
  // frames left, then fail where the last frame is gone.
  for (int depth = Ev().Capacity - 8; depth <= Ev().Capacity; ++depth)
    for (const char* e : {"1+(((S)))", "(((S)))+1", "((5))+((S))", "I+((((T))))"})
      ExpectSameBothWays(QString::fromLatin1(e), depth);
  // Deep groups written out: the rewrite and the frames decide alike.
  for (int groups = Ev().Capacity - 4; groups <= Ev().Capacity + 1; ++groups) {
    const QString wrapped = QString(groups, u'(') + QStringLiteral("S") + QString(groups, u')');
    ExpectSameBothWays(QStringLiteral("1+") + wrapped);
    ExpectSameBothWays(wrapped + QStringLiteral("+1"));
  }
}

TEST_F(OperandPathsTest, ANameAloneAsATargetIsMarkedAndItsCellKept) {
  // The assignment's target read alone: its kind, its row, and the memory
  // file marked as changed.
  Store().MakeVar(Vars().CurrentMemoryFile(), QStringLiteral("N"), QStringLiteral("7.00"));
  MemoryFileStore::Editor(Vars().CurrentMemoryFile())->Modified = false;
  Ev().AssignTargetMode = true;
  const Left left = Run(QStringLiteral("N"));
  Ev().AssignTargetMode = false;
  EXPECT_EQ(left.Text, QStringLiteral("7.00"));
  EXPECT_EQ(left.VariableKind, vkMemoryVariable);
  EXPECT_EQ(Ev().LastVariableCells.MemoryFile, Vars().CurrentMemoryFile().toUpper());
  EXPECT_EQ(Ev().LastVariableCells.Row, Vars().FindVar(Vars().CurrentMemoryFile(), QStringLiteral("N")));
  EXPECT_TRUE(MemoryFileStore::Editor(Vars().CurrentMemoryFile())->Modified);
  // An empty variable is not read the short way: a field or property may win.
  ExpectSameBothWays(QStringLiteral("E"));
  ExpectSameBothWays(QStringLiteral("NOSUCH"));
}

}  // namespace
