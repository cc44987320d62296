// End to end through the real binary: a program sets the user timer and ends,
// and the timer's action runs later from the message loop; the error targets
// (";ERR", ";ERR label", ";CALLERROR", ";ONERROR") catch failing lines.
#include <gtest/gtest.h>

#include <QMap>

#include "../support/endtoend.h"

namespace {

TEST(HandlersEndToEnd, TheUserTimerFiresAfterTheProgramHasEnded) {
  // An empty path stops the test before any project is made.
  ASSERT_FALSE(VelmoraBinary().isEmpty());
  EndToEndProject project;
  ASSERT_TRUE(project.Valid());
  ASSERT_TRUE(project.Write(QStringLiteral("CLOCK.PRG"),
                            QStringLiteral("\tCREATE [.MEM]\n"
                                           "\tEV TICKS=0:SET=1 ;TIMER 1 ;TIMER 'TICK[CLOCK.PRG]'\n"
                                           "\tQUIT\n"
                                           "TICK\tEV TICKS=TICKS+1\n"
                                           "\tSTORE [CLOCK.MEM]\n"
                                           "\tEX SYS\n")));
  // The command line names the program without a closing bracket. The program's own QUIT does not
  // end the process, so only the timer's EX SYS can finish this run.
  const EndToEndRun run = project.Run(project.WriteProjectIni(), QStringLiteral("EX [CLOCK.PRG"), 30000);
  // Finished is checked first, so a run that never ends is reported before any stored value is
  // read.
  ASSERT_TRUE(run.Finished) << run.Output.toStdString();
  EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
  // CLOCK.MEM exists only if the TICK action ran its STORE, so a missing TICKS means the timer
  // never fired.
  const QMap<QString, QString> vars = project.StoredVariables(QStringLiteral("CLOCK.MEM"));
  ASSERT_TRUE(vars.contains(QStringLiteral("TICKS"))) << run.Output.toStdString();
  EXPECT_DOUBLE_EQ(vars.value(QStringLiteral("TICKS")).toDouble(), 1.0);
  // SET was assigned by the main program, so reading it back shows the action stored the variables
  // that the ended program had left.
  EXPECT_DOUBLE_EQ(vars.value(QStringLiteral("SET")).toDouble(), 1.0);
}

// Trace: the bare ;ERR failure goes on to A=1. The ;ERR FIX failure jumps to FIX and skips A=99.
// Under ;CALLERROR FIXUP the next failure calls FIXUP, which sets E to 1 and returns with RE.
// After that, F=1 runs. The failure under ;ONERROR CAUGHT goes to CAUGHT, which sets C=1, stores
// and exits, so D stays 0.
TEST(HandlersEndToEnd, ErrorTargetsCatchFailingLines) {
  ASSERT_FALSE(VelmoraBinary().isEmpty());
  EndToEndProject project;
  ASSERT_TRUE(project.Valid());
  // Each failing line opens a file that does not exist.
  ASSERT_TRUE(project.Write(QStringLiteral("ERRORS.PRG"),
                            QStringLiteral("\tCREATE [.MEM]\n"
                                           "\tEV A=0:B=0:C=0:D=0:E=0:F=0\n"
                                           "\tGET [NOSUCH.VOT ;ERR\n"
                                           "\tEV A=1\n"
                                           "\tGET [NOSUCH.VOT ;ERR FIX\n"
                                           "\tEV A=99\n"
                                           "FIX\tEV B=1 ;CALLERROR FIXUP\n"
                                           "\tGET [NOSUCH.VOT\n"
                                           "\tEV F=1 ;CALLERROR\n"
                                           "\tEV G=1 ;ONERROR CAUGHT\n"
                                           "\tGET [NOSUCH.VOT\n"
                                           "\tEV D=1\n"
                                           "\tEX SYS\n"
                                           "FIXUP\tEV E=E+1\n"
                                           "\tRE\n"
                                           "CAUGHT\tEV C=1\n"
                                           "\tSTORE [ERRORS.MEM]\n"
                                           "\tEX SYS\n")));
  // The run has to end through one of the program's EX SYS lines.
  const EndToEndRun run = project.Run(project.WriteProjectIni(), QStringLiteral("EX [ERRORS.PRG"), 30000);
  ASSERT_TRUE(run.Finished) << run.Output.toStdString();
  EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
  const QMap<QString, QString> vars = project.StoredVariables(QStringLiteral("ERRORS.MEM"));
  // Only CAUGHT stores ERRORS.MEM, so an empty map means the ;ONERROR jump never happened.
  ASSERT_FALSE(vars.isEmpty()) << run.Output.toStdString();
  // Why is printed beside a failing variable to name the error target it checks.
  const struct {
    const char* Name;
    double Value;
    const char* Why;
  } expected[] = {
      {"A", 1, ";ERR alone goes on at the next line; ;ERR FIX jumps over A=99"},
      {"B", 1, "the label of ;ERR FIX ran"},
      {"E", 1, ";CALLERROR called its label once"},
      {"F", 1, "and the program went on after the call"},
      {"C", 1, ";ONERROR ran its target"},
      {"D", 0, "the line after the failure under ;ONERROR did not run"},
  };
  // A missing variable reads as an empty string, which converts to 0.
  for (const auto& e : expected)
    EXPECT_DOUBLE_EQ(vars.value(QString::fromLatin1(e.Name)).toDouble(), e.Value) << e.Name << ": " << e.Why;
}

}  // namespace
