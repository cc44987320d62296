// Fixture of the CREATE and object-verb tests: the language's own evaluator,
// the memory-file windows, a temporary memory folder, and helpers that run a
// command line as the command window does or as a running program's line.
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "database/datasorcerer.h"
#include "interpreter/interpreter.h"
#include "platform/database/database.h"
#include "language/language.h"
#include "runtime/filenames.h"
#include "runtime/openfiles.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"
#include "support/testenv.h"
#include "database/datafiles.h"

class ObjectVerbTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetInterpreterGlobals();
    SetExpressionService(nullptr);
    ASSERT_TRUE(dir_.isValid());
    Rt().DefMemDir = dir_.path() + u'/';
    Windows().MemMaxFiles = 10;
  }

  // The line as typed at the prompt.
  static void Run(const QString& line) {
    ResetInterpreterState();
    ExecuteCommandLine(line, int(line.size()));
  }
  // The line as a running program's line: no question without ";ASK".
  static void RunInProgram(const QString& line) {
    Rt().ProgramRunning = true;
    Run(line);
    Rt().ProgramRunning = false;
  }
  static int State() { return Rt().StateCode; }
  static int Error() { return Rt().ErrorCode; }
  static bool Waits() { return Interp().Cmd.WaitForUser; }

  static QString Var(const QString& name) {
    const QString file = Vars().CurrentMemoryFile();
    const int row = Vars().FindVar(file, name);
    return row < 0 ? QStringLiteral("<none>") : Vars().VarValue(file, row);
  }

  QString Path(const QString& name) const { return dir_.filePath(name); }

  // A memory file of the new form on disk.
  void WriteMemoryFile(const QString& name, const MemVarList& vars) const {
    QByteArray bytes;
    ASSERT_TRUE(WriteNewMemoryFile(vars, bytes));
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  MemVarList ReadMemoryFile(const QString& name) const {
    QFile f(Path(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return ReadNewMemoryFile(f.readAll());
  }
  static QString ValueIn(const MemVarList& vars, const QString& name) {
    for (const MemVar& v : vars)
      if (v.Name.compare(name, Qt::CaseInsensitive) == 0) return v.Value;
    return QStringLiteral("<none>");
  }

  // Opens a memory file of the folder into its window, as GET would.
  static bool OpenMemory(const QString& path) {
    ResetInterpreterState();
    return OpenMemoryWindow(path);
  }

  static ScriptedPromptService& Prompts() { return ScriptedPrompts(); }

  QTemporaryDir dir_;
};

// A data select ORDERS.DS over a table of the folder with the given names,
// entered as open.
class DataSelectTest : public ObjectVerbTest {
 protected:
  void SetUp() override {
    ObjectVerbTest::SetUp();
    ResetSession();
    TTable make;
    make.TableName = Path(QStringLiteral("ORDERS.DB"));
    make.FieldDefs.Add(QStringLiteral("NAME"), ftString, 20);
    make.CreateTable();
    table_.TableName = make.TableName;
  }
  void Enter(bool readOnly, bool active, const QStringList& names = {}) {
    table_.ReadOnly = readOnly;  // rows can only be added to a writable select
    if (active) {
      table_.Open();
      for (const QString& name : names) {
        table_.Append();
        table_.FieldByName(QStringLiteral("NAME"))->SetAsString(name);
        table_.Post();
      }
      table_.First();
    }
    source_.SetDataSet(&table_);
    TSysDSFileInfo entry;
    entry.FileName = QStringLiteral("ORDERS.DS");
    entry.Sorcerer = &source_;
    DataFiles().OpenDataSelectTable.Add(entry);
  }
  TTable table_;
  TDataSorcerer source_;
};
