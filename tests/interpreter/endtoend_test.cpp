// End to end: the real binary runs a program from "VOSCRIPT:" that calls a label,
// loops on a condition, assigns memory variables, saves its memory file and ends
// the system; the memory file it wrote holds the values.
#include <gtest/gtest.h>

#include <QMap>

#include "../support/endtoend.h"
#include "interpreter/interpreter.h"
#include "runtime/runtime.h"



TEST(EndToEnd, AProgramLoopsCallsAssignsAndSavesItsMemoryFile) {
  ASSERT_FALSE(VelmoraBinary().isEmpty());
  EndToEndProject project;
  ASSERT_TRUE(project.Valid());
  const QString ini = project.WriteProjectIni();
  // CREATE [.MEM] starts the memory file without waiting; a new file name
  // would hand its window to the user and wait.
  ASSERT_TRUE(project.Write(QStringLiteral("LOOPS.PRG"),
                            QStringLiteral("\tCREATE [.MEM]\n"
                                           "\tEV N=0:S=0\n"
                                           "AGAIN\tCA ADD\n"
                                           "\tEX AGAIN;IF N<10\n"
                                           "\tSTORE [RESULT.MEM]\n"
                                           "\tEX SYS\n"
                                           "ADD\tEV N=N+1:S=S+N\n"
                                           "\tRE\n")));
  const EndToEndRun run = project.Run(ini, QStringLiteral("EX [LOOPS.PRG"));
  ASSERT_TRUE(run.Started);
  ASSERT_TRUE(run.Finished) << run.Output.toStdString();
  EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
  const QMap<QString, QString> vars = project.StoredVariables(QStringLiteral("RESULT.MEM"));
  ASSERT_FALSE(vars.isEmpty()) << run.Output.toStdString();
  // N counted to 10 through the called label; S summed 1..10.
  ASSERT_TRUE(vars.contains(QStringLiteral("N"))) << vars.keys().join(u',').toStdString();
  EXPECT_DOUBLE_EQ(vars.value(QStringLiteral("N")).toDouble(), 10.0);
  EXPECT_DOUBLE_EQ(vars.value(QStringLiteral("S")).toDouble(), 55.0);
}

TEST(EndToEnd, ExSysAloneEndsTheSystemCleanly) {
  ASSERT_FALSE(VelmoraBinary().isEmpty());
  EndToEndProject project;
  ASSERT_TRUE(project.Valid());
  const EndToEndRun run = project.Run(project.WriteProjectIni(), QStringLiteral("EX SYS"), 30000);
  ASSERT_TRUE(run.Finished) << run.Output.toStdString();
  EXPECT_EQ(run.ExitCode, 0);
}
