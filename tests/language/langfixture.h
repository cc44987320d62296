// Shared fixture of the language tests: the evaluator, the variable store, the
// name sources, the system state and the function table start fresh, and a
// memory file is open so that variables can be set.
#pragma once

#include <gtest/gtest.h>

#include "language/language.h"
#include "memfiles/memfiles.h"
#include "runtime/runtime.h"
#include "language/evalstate.h"

class LanguageTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetLanguageState();
    ClearFunctionTable();
  }
  void TearDown() override { ClearFunctionTable(); }

  MemoryFileStore& Store() { return static_cast<MemoryFileStore&>(Vars()); }

  // Opens MAIN.MEM (once) and sets a variable in it.
  void SetVar(const QString& name, const QString& value) {
    if (Vars().CurrentMemoryFile().isEmpty()) Store().Open(QStringLiteral("MAIN.MEM"));
    Vars().MakeVar(Vars().CurrentMemoryFile(), name, value);
  }

  // Evaluates as a command does: kinds cleared, codes cleared, depth 0.
  QString Eval(const QString& expr) {
    Rt().StateCode = 0;
    Rt().ErrorCode = 0;
    Ev().EvalDepth = 0;
    Ev().LastVariableKind = vkOther;
    Ev().ExpressionString = expr;
    Evaluate();
    return Ev().ExpressionString;
  }

  int State() const { return Rt().StateCode; }
  int Error() const { return Rt().ErrorCode; }
};

// A built-in for the tests: evaluates its argument as a nested expression
// (rewritten first, as the built-ins do) and returns the value unchanged.
inline void EchoBuiltin(const QString& args, QString& result) {
  QString rewritten;
  if (!BracketPrecedence(TrimBlanks(args), rewritten)) return;
  EvaluateText(rewritten, result);
}
