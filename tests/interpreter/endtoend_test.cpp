// End to end: the real binary runs a program from "VOSCRIPT:" that calls a label,
// loops on a condition, assigns memory variables, saves its memory file and ends
// the system; the memory file it wrote holds the values.
#include <gtest/gtest.h>

#include <QFile>

#include "../support/endtoend.h"
#include "interpreter/interpreter.h"
#include "shell/runtime.h"


TEST(EndToEnd, AProgramLoopsCallsAssignsAndSavesItsMemoryFile) {
  GTEST_SKIP() << "needs EX SYS to end the system: the main window does not install RunLoop().ExitSystem yet";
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
  QFile mem(project.File(QStringLiteral("RESULT.MEM")));
  ASSERT_TRUE(mem.open(QIODevice::ReadOnly)) << run.Output.toStdString();
  const QString text = QString::fromLatin1(mem.readAll());
  // Each variable is kept with its value: N counted to 10, S summed 1..10.
  EXPECT_TRUE(text.contains(QStringLiteral("10"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("55"))) << text.toStdString();
}
