// Runs without a user: on the offscreen platform no box waits, a program that
// fails ends the system with a failure status and its report on standard
// error, and SIGTERM or SIGINT end the system promptly in every state.
#include <QFile>
#include <gtest/gtest.h>
#include <signal.h>

#include "runtime/prompts.h"
#include "support/endtoend.h"

namespace {

TEST(HeadlessPrompts, TheOffscreenPlatformAnswersEveryBoxWithItsDefault) {
  SetPromptService(nullptr);
  ASSERT_TRUE(HeadlessRun());
  const struct {
    int buttons, defaultButton, answer;
  } cases[] = {
      {mbOK, 0, mrOk},
      {mbYes | mbNo, 0, mrNo},
      {mbYes | mbNo | mbCancel, 0, mrCancel},
      {mbOK | mbCancel, 0, mrCancel},
      {mbYes | mbNo, mbYes, mrYes},
      {mbAbort | mbRetry | mbIgnore, 0, mrAbort},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Prompts().MessageBox(QStringLiteral("Confirm"), QStringLiteral("Go?"), mtConfirmation, c.buttons,
                                   c.defaultButton),
              c.answer)
        << c.buttons;
  QString text = QStringLiteral("kept");
  EXPECT_FALSE(Prompts().InputBox(QStringLiteral("Name"), QStringLiteral("Name?"), text, false));
  FileDialogRequest request;
  EXPECT_FALSE(Prompts().OpenFileName(request));
}

class HeadlessRunTest : public testing::Test {
 protected:
  void SetUp() override {
    if (VelmoraBinary().isEmpty()) GTEST_SKIP() << "VELMORA_BINARY is set by CTest";
    ASSERT_TRUE(project.Valid());
    ini = project.WriteProjectIni();
  }
  EndToEndProject project;
  QString ini;
};

TEST_F(HeadlessRunTest, AProjectFileThatCannotServeEndsTheStartWithItsReason) {
  const QString missing = project.File(QStringLiteral("missing.ini"));
  EndToEndRun run = project.Run(missing, QString(), 30000);
  ASSERT_TRUE(run.Finished) << "a box at start-up must not wait";
  EXPECT_NE(run.ExitCode, 0);
  EXPECT_TRUE(run.Output.contains(QStringLiteral("Initialisation file not found on path ") + missing)) << run.Output.toStdString();

  const QString big = project.File(QStringLiteral("big.ini"));
  QFile f(big);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_TRUE(f.resize(17 * 1024 * 1024));
  f.close();
  run = project.Run(big, QString(), 30000);
  ASSERT_TRUE(run.Finished);
  EXPECT_NE(run.ExitCode, 0);
  EXPECT_TRUE(run.Output.contains(QStringLiteral("too large"))) << run.Output.toStdString();
}

TEST_F(HeadlessRunTest, AProgramErrorEndsTheSystemWithItsReport) {
  ASSERT_TRUE(project.Write(QStringLiteral("BAD.PRG"), QStringLiteral("START\tEV A=1 ;BOGUS 3\n\tEX SYS\n")));
  const EndToEndRun run = project.Run(ini, QStringLiteral("EX [BAD.PRG"), 30000);
  ASSERT_TRUE(run.Finished) << "the error dialog must not wait";
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(run.Output.contains(QStringLiteral("Syntax Error"))) << run.Output.toStdString();
  EXPECT_TRUE(run.Output.contains(QStringLiteral("BAD.PRG"))) << run.Output.toStdString();
}

// A program that hands a window to the user for editing goes on at once when
// there is no user, as Escape would let it, instead of waiting for ever.
TEST_F(HeadlessRunTest, AProgramThatWaitsForTheUserGoesOn) {
  ASSERT_TRUE(project.Write(QStringLiteral("W.PRG"),
                            QStringLiteral("START\tCREATE [NAME.MEM]\n\tEV Y=2\n\tSTORE [OUT.MEM]\n\tEX SYS\n")));
  const EndToEndRun run = project.Run(ini, QStringLiteral("EX [W.PRG"), 30000);
  ASSERT_TRUE(run.Finished) << "the run waited for a user: " << run.Output.toStdString();
  EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
  EXPECT_TRUE(run.Output.contains(QStringLiteral("the program goes on"))) << run.Output.toStdString();
  EXPECT_EQ(project.StoredVariables(QStringLiteral("OUT.MEM")).value(QStringLiteral("Y")), QStringLiteral("2"));
}

// A program that ends with QUIT ends a run that no user can go on with, with
// success; a program that keeps the system waiting is ended by the signal.
TEST_F(HeadlessRunTest, QuitEndsAHeadlessRunWithSuccess) {
  ASSERT_TRUE(project.Write(QStringLiteral("Q.PRG"), QStringLiteral("START\tEV A=1\n\tQUIT\n")));
  const EndToEndRun run = project.Run(ini, QStringLiteral("EX [Q.PRG"), 20000);
  ASSERT_TRUE(run.Finished) << "QUIT left the system open: " << run.Output.toStdString();
  EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
}

// A signal ends a system idle at its message loop, one running a program that
// never ends, and one waiting at a box a user would answer (the minimal
// platform shows real dialogs).
TEST_F(HeadlessRunTest, SignalsEndTheSystemInEveryState) {
  const struct {
    const char* script;
    const char* platform;
    int signal;
  } cases[] = {
      {"", "offscreen", SIGTERM},
      {"EX [LOOP.PRG", "offscreen", SIGTERM},
      {"EX [LOOP.PRG", "offscreen", SIGINT},
      {"EX [BAD.PRG", "minimal", SIGTERM},
  };
  for (const auto& c : cases) {
    // A project of its own for each run: the lock file an earlier run leaves
    // would let the signal come before the program has its handlers.
    EndToEndProject own;
    ASSERT_TRUE(own.Write(QStringLiteral("LOOP.PRG"), QStringLiteral("LOOP\tEV I=I+1\n\tEX LOOP\n")));
    ASSERT_TRUE(own.Write(QStringLiteral("BAD.PRG"), QStringLiteral("START\tEV A=1 ;BOGUS 3\n")));
    RunOptions options;
    options.Platform = QString::fromLatin1(c.platform);
    options.Signal = c.signal;
    const EndToEndRun run = own.Run(own.WriteProjectIni(), QString::fromLatin1(c.script), 10000, options);
    EXPECT_TRUE(run.Signalled) << c.script << " ended before the signal: " << run.Output.toStdString();
    EXPECT_TRUE(run.Finished) << c.script << " on " << c.platform << " did not end on signal " << c.signal;
    EXPECT_EQ(run.ExitCode, 128 + c.signal) << c.script << " on " << c.platform << ": a script must tell a signal's end";
  }
}

}  // namespace
