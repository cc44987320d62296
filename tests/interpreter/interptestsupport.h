// Fixture of the interpreter tests: a fresh interpreter state and the stand-in
// evaluator, and a helper that issues one command line as the command window does.
#pragma once

#include <gtest/gtest.h>

#include "fakeevaluator.h"
#include "interpreter/interpreter.h"
#include "runtime/runtime.h"

class InterpreterTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetInterpreterGlobals();
    eval = &InstallFakeEvaluator();
  }
  void TearDown() override { SetExpressionService(nullptr); }

  // Resets the per-command state and runs the line.
  static void Run(const QString& line) {
    ResetInterpreterState();
    ExecuteCommandLine(line, int(line.size()));
  }
  static int State() { return Rt().StateCode; }
  static int Error() { return Rt().ErrorCode; }
  static CommandOptions& Cmd() { return Interp().Cmd; }
  static KeptOptions& Kept() { return Interp().Kept; }

  FakeEvaluator* eval = nullptr;
};
