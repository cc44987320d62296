// The system variables read the interpreter's live state, and ";ASK" lets a
// running program be asked.
#include <gtest/gtest.h>

#include "runtime/errorcodes.h"
#include "interpreter/interpreter.h"
#include "language/sysvars.h"
#include "runtime/messagebox.h"
#include "runtime/runtime.h"

namespace {
// A name that GetSystemVariable does not know fails the expectation and returns an empty string,
// so the comparison that follows fails too.
QString SystemVariable(const char* name) {
  QString value;
  EXPECT_TRUE(GetSystemVariable(QString::fromLatin1(name), value)) << name;
  return value;
}
}  // namespace

TEST(InterpreterServices, SystemVariablesReadTheLiveState) {
  Rt().CurrentScreenFile = QStringLiteral("/P/CUST.SCR");
  Rt().CurrentProgramFile = QStringLiteral("/P/MAIN.PRG");
  Rt().CurrentQueryObject = QStringLiteral("NAMES[/P/CUST.SCR");
  ErrorInfo().ErrorCommandLine = QStringLiteral("GET [X.MEM");
  ErrorInfo().ErrorCommandLine2 = QStringLiteral("GET [Y.MEM");
  ErrorInfo().ErrorLine = 7;
  Interp().Cmd.DisplayLock = true;
  const struct {
    const char* name;
    QString value;
  } cases[] = {
      {"SCRFILE", QStringLiteral("/P/CUST.SCR")},     {"PRGFILE", QStringLiteral("/P/MAIN.PRG")},
      {"ERROR_COMMAND", QStringLiteral("GET [X.MEM")}, {"ERROR2_COMMAND", QStringLiteral("GET [Y.MEM")},
      {"ERRORLINE", QStringLiteral("7")},              {"DISPLAYLOCKED", QStringLiteral("Y")},
  };
  for (const auto& c : cases) EXPECT_EQ(SystemVariable(c.name), c.value) << c.name;
  // The reference is the query object with its bracket closed: "NAMES[/P/CUST.SCR" becomes
  // "NAMES[/P/CUST.SCR]".
  EXPECT_EQ(SysState().CurrentObjectReference(), QStringLiteral("NAMES[/P/CUST.SCR]"));
}

// A program runs silently only while it is running and OptAsk is empty. Running with "Y" turns
// silence off, and a program that is not running is never silent.
TEST(InterpreterServices, AskLetsARunningProgramBeAsked) {
  Rt().ProgramRunning = true;
  EXPECT_TRUE(ProgramRunsSilently());
  Interp().Cmd.OptAsk = QStringLiteral("Y");
  EXPECT_FALSE(ProgramRunsSilently());
  Rt().ProgramRunning = false;
  Interp().Cmd.OptAsk.clear();
  EXPECT_FALSE(ProgramRunsSilently());
}
