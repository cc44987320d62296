// Fixture of the run-loop tests: programs written as plain-text ".PRG" files in
// the program folder, the real evaluator, and the trace collected line by line.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "interpreter/interpreter.h"
#include "interpreter/runloop.h"
#include "language/expressionservice.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"

class RunLoopTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetInterpreterGlobals();
    ResetRunLoop();
    SetExpressionService(nullptr);
    folder = QDir::temp().filePath(QStringLiteral("runloop-%1").arg(QCoreApplication::applicationPid()));
    QDir().mkpath(folder);
    Rt().DefProgramDir = folder + u'/';
    RunLoop().TraceOutput = [this](const QString& text) { traced << text.mid(text.lastIndexOf(u'\r') + 1); };
    Interp().TraceOn = true;
  }
  void TearDown() override {
    QDir(folder).removeRecursively();
    ResetRunLoop();
  }

  // Writes name.PRG: each entry "LABEL\tcommand" or "\tcommand".
  void Program(const QString& name, const QStringList& lines) {
    QFile file(QDir(folder).filePath(name + QStringLiteral(".PRG")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.join(u'\n').toLatin1());
  }
  // Issues a line as the command window does and runs a program it started.
  static void Issue(const QString& line) {
    ResetInterpreterState();
    ExecuteCommandLine(line, int(line.size()));
    if (Interp().Cmd.ProgramStarted) RunProgramLoop();
  }
  // The codes of the error reports shown, in order (the dialog texts hold them).
  static int Reports() { return int(ScriptedPrompts().History().size()); }
  static QString LastReport() {
    const auto& h = ScriptedPrompts().History();
    return h.empty() ? QString() : h.back().Text;
  }

  QString folder;
  QStringList traced;
};
