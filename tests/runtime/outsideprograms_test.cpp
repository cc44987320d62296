// Outside programs: EX DOS changes folders in place or runs its command through
// a script that first enters the current folder; RunProgram splits the program
// from its parameters outside quotes and falls back to the desktop's open.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cerrno>

#include "interpreter/interpreter.h"
#include "runtime/execfile.h"
#include "runtime/outsideprograms.h"
#include "runtime/runtime.h"

namespace {

// Each test gets a fresh temporary folder with "work" as the runtime's WorkingFolder, where the
// script is written, and "here" as the process's current folder, in which commands run.
class OutsideProgramsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    previous = QDir::currentPath();
    // The trailing slash matters: Script() appends the file name directly.
    Rt().WorkingFolder = dir.filePath(QStringLiteral("work")) + u'/';
    QDir().mkpath(Rt().WorkingFolder);
    QDir().mkpath(dir.filePath(QStringLiteral("here")));
    QDir::setCurrent(dir.filePath(QStringLiteral("here")));
  }
  // The current folder belongs to the whole process, so the one found at the start is put back.
  void TearDown() override { QDir::setCurrent(previous); }

  // A file that cannot be opened reads as an empty string.
  QString Read(const QString& path) const {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  QString Script() const { return Rt().WorkingFolder + QStringLiteral("ZZEXDOS.sh"); }

  QTemporaryDir dir;
  QString previous;
};

}  // namespace

// Any of <, > or | counts as redirection; the empty command has none.
TEST(OutsidePrograms, RedirectionIsAnyOfTheThreeCharacters) {
  const struct {
    const char* command;
    bool none;
  } cases[] = {{"CD \\TEMP", true}, {"CD \\TEMP > X.TXT", false}, {"DIR | MORE", false}, {"SORT < A", false}, {"", true}};
  for (const auto& c : cases) EXPECT_EQ(HasNoRedirection(QString::fromLatin1(c.command)), c.none) << c.command;
}

TEST(OutsidePrograms, TheScriptEntersTheFolderWhateverItsName) {
  // "--" ends the options so a folder starting with a dash is not read as one; each quote in the
  // name becomes '\'' (close the word, an escaped quote, reopen), so the whole name stays one
  // argument.
  EXPECT_EQ(ExecDosScript(QStringLiteral("/work"), QStringLiteral("ls")), QStringLiteral("cd -- '/work'\nls\n"));
  // A quote in the folder name cannot end the word and run something else.
  EXPECT_EQ(ExecDosScript(QStringLiteral("/a b'; rm x"), QStringLiteral("ls")),
            QStringLiteral("cd -- '/a b'\\''; rm x'\nls\n"));
}

TEST_F(OutsideProgramsTest, CdChangesTheFolderWithoutAScript) {
  const QString target = dir.filePath(QStringLiteral("there"));
  QDir().mkpath(target);
  ExecDos(QStringLiteral("cd ") + target);
  // Compared with the canonical path, as the process's current path has links resolved.
  EXPECT_EQ(QDir::currentPath(), QDir(target).canonicalPath());
  // CD and CHDIR are done in process, so no script file is written.
  EXPECT_FALSE(QFile::exists(Script()));
  ExecDos(QStringLiteral("CHDIR ") + dir.filePath(QStringLiteral("here")));
  EXPECT_EQ(QDir::currentPath(), QDir(dir.filePath(QStringLiteral("here"))).canonicalPath());
  EXPECT_EQ(Rt().ErrorCode, 0);
}

TEST_F(OutsideProgramsTest, OtherCommandsRunInTheCurrentFolderAndWait) {
  // The output lands in "here" because the script first enters the current folder, and it can be
  // read at once because ExecDos waits for the shell.
  ExecDos(QStringLiteral("echo done > out.txt"));
  EXPECT_EQ(Rt().StateCode, 0);
  EXPECT_EQ(Read(dir.filePath(QStringLiteral("here/out.txt"))).trimmed(), QStringLiteral("done"));
  EXPECT_TRUE(Read(Script()).startsWith(QStringLiteral("cd -- '")));
  // CD with a redirection, and a folder that does not exist, go to the shell.
  ExecDos(QStringLiteral("cd /nonexistent-folder-x 2> err.txt"));
  // The shell's failed cd leaves this process's folder unchanged, and its error goes to err.txt.
  EXPECT_EQ(QDir::currentPath(), QDir(dir.filePath(QStringLiteral("here"))).canonicalPath());
  EXPECT_FALSE(Read(dir.filePath(QStringLiteral("here/err.txt"))).isEmpty());
}

TEST_F(OutsideProgramsTest, RunProgramSplitsAtTheBlankAfterTheClosingQuote) {
  const QString folder = dir.filePath(QStringLiteral("with blank"));
  QDir().mkpath(folder);
  const QString program = folder + QStringLiteral("/prog.sh");
  QFile f(program);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The program writes its arguments beside itself, so args.txt shows exactly what reached it.
  f.write("#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/args.txt\"\n");
  f.close();
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  Interp().Cmd.DisplayLock = true;  // a locked display waits for the program
  // The path has a blank inside the quotes; only the blank after the closing quote splits off the
  // parameters, so "/A" is the only argument.
  RunProgram(u'"' + program + QStringLiteral("\" /A"));
  Interp().Cmd.DisplayLock = false;
  EXPECT_EQ(Rt().StateCode, 0);
  EXPECT_EQ(Read(folder + QStringLiteral("/args.txt")).trimmed(), QStringLiteral("/A"));
}

TEST_F(OutsideProgramsTest, AProgramThatIsNowhereFailsWithFileNotFound) {
  RunProgram(QStringLiteral("no-such-program-anywhere /X"));
  EXPECT_EQ(Rt().StateCode, ErrFileNotFound);
}

// One command line through the interpreter: EX DOS must reach ExecDos; EX OBJ lines missing their
// object give state 5, and one naming a screen that is not open gives 16.
TEST_F(OutsideProgramsTest, ExecuteVerbReachesTheCommandProcessorAndScreenObjects) {
  ResetInterpreterState();
  const QString dos = QStringLiteral("EX DOS echo verb > verb.txt");
  ExecuteCommandLine(dos, int(dos.size()));
  EXPECT_EQ(Rt().StateCode, 0);
  // On failure the script's text is printed to show what the shell ran.
  EXPECT_EQ(Read(dir.filePath(QStringLiteral("here/verb.txt"))).trimmed(), QStringLiteral("verb")) << Read(Script()).toStdString();
  const struct {
    const char* line;
    int state;
  } cases[] = {{"EX OBJ CLICK", 5}, {"EX OBJ CLICK[", 5}, {"EX OBJ CLICK[BUTTON1[NOWHERE.SCR", 16}};
  for (const auto& c : cases) {
    ResetInterpreterState();
    // Both codes are cleared so each case's state comes from its own line alone.
    Rt().ErrorCode = Rt().StateCode = 0;
    const QString line = QString::fromLatin1(c.line);
    ExecuteCommandLine(line, int(line.size()));
    EXPECT_EQ(Rt().StateCode, c.state) << c.line;
  }
}

namespace {

// A helper program written by the test: it waits for the file "go" beside it,
// then writes "done" (with its arguments) and ends.
QString WriteHelper(const QString& folder) {
  const QString path = folder + QStringLiteral("/helper.sh");
  QFile f(path);
  // Returns an empty path if the file cannot be written.
  if (!f.open(QIODevice::WriteOnly)) return {};
  // The helper polls every 0.02 s for "go", so the test decides when it ends.
  f.write("#!/bin/sh\n"
          "here=$(dirname \"$0\")\n"
          "while [ ! -e \"$here/go\" ]; do sleep 0.02; done\n"
          "echo \"done $*\" > \"$here/done.txt\"\n");
  f.close();
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return path;
}

// Creates an empty file; the ASSERT inside a helper leaves only the helper, not the test.
void Touch(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

}  // namespace

TEST_F(OutsideProgramsTest, TheLauncherWaitsOnlyWhenAskedTo) {
  const QString folder = dir.filePath(QStringLiteral("helper dir"));
  QDir().mkpath(folder);
  const QString helper = WriteHelper(folder);
  const QString done = folder + QStringLiteral("/done.txt");
  TExecFile launcher;
  launcher.SetCommandLine(u'"' + helper + u'"');
  // "$*" joins the arguments with blanks, so the result does not show whether "two words" arrived
  // as one argument.
  launcher.SetParameters(QStringLiteral("one \"two words\""));
  // Without Wait the start is the answer: the helper still waits for "go".
  EXPECT_TRUE(launcher.Execute());
  // The helper blocks until "go" exists, so no done.txt yet shows Execute did not wait.
  EXPECT_FALSE(QFile::exists(done));
  Touch(folder + QStringLiteral("/go"));
  // Waiting for a non-empty file avoids reading it between its creation and the write.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(done) && QFileInfo(done).size() > 0; }, 20000));
  EXPECT_EQ(Read(done).trimmed(), QStringLiteral("done one two words"));
  // With Wait it answers once the helper has ended.
  QFile::remove(done);
  // "go" is still there from the first run, so this time the helper ends at once.
  launcher.Wait = true;
  EXPECT_TRUE(launcher.Execute());
  EXPECT_TRUE(QFile::exists(done));
  EXPECT_FALSE(launcher.Waiting());
}

TEST_F(OutsideProgramsTest, AQuitWhileWaitingEndsTheWaitAndIsAskedAgain) {
  const QString folder = dir.filePath(QStringLiteral("quit"));
  QDir().mkpath(folder);
  const QString helper = WriteHelper(folder);
  int quitsSeen = 0;
  // What reaches the application after the launcher let go.
  struct QuitCounter : QObject {
    int* Seen;
    explicit QuitCounter(int* seen) : Seen(seen) {}
    // Counts MetaCall events, the form a queued call takes, and lets every event through.
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::MetaCall) ++*Seen;
      return false;
    }
  };
  TExecFile launcher;
  launcher.SetCommandLine(helper);
  launcher.Wait = true;
  bool waitingWhenAsked = false;
  // A zero-delay timer fires only when an event loop runs, here the one Execute spins while it
  // waits, which is why Waiting() can be true inside it.
  QTimer::singleShot(0, [&] {
    waitingWhenAsked = launcher.Waiting();
    QEvent quit(QEvent::Quit);
    // sendEvent hands the Quit to the application object at once, inside the wait.
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
  });
  QuitCounter counter(&quitsSeen);
  // Execute still answers true when a quit cuts the wait short.
  EXPECT_TRUE(launcher.Execute());
  EXPECT_TRUE(waitingWhenAsked);
  EXPECT_FALSE(launcher.Waiting());
  // The helper runs on: it has not seen "go" yet.
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/done.txt")));
  // The quit is asked again through the application's queue.
  QCoreApplication::instance()->installEventFilter(&counter);
  // The filter went on only after Execute returned, so only what was left in the queue is counted.
  QCoreApplication::processEvents();
  QCoreApplication::instance()->removeEventFilter(&counter);
  EXPECT_GE(quitsSeen, 1);
  // Releasing the helper and waiting for done.txt lets it end before the test's folder is removed.
  Touch(folder + QStringLiteral("/go"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(folder + QStringLiteral("/done.txt")); }, 20000));
}

TEST_F(OutsideProgramsTest, AMissingProgramGivesFalseAndMemoryFull) {
  // SysExecFile gives a shared launcher, so every field the test relies on is set first.
  TExecFile& launcher = SysExecFile();
  launcher.SetCommandLine(QStringLiteral("no-such-program-anywhere"));
  launcher.SetParameters(QString());
  launcher.Wait = false;
  Rt().StateCode = 0;
  EXPECT_FALSE(launcher.Execute());
  EXPECT_EQ(Rt().StateCode, ErrMemoryFull);
  // LastError keeps the system error number from the failed start.
  EXPECT_EQ(launcher.LastError(), ENOENT);
}

TEST_F(OutsideProgramsTest, AScriptThatCannotBeMadeGivesPermissionDeniedAfterAFewTries) {
  // The working folder lies under a plain file: no attempt can succeed.
  const QString file = dir.filePath(QStringLiteral("plain"));
  Touch(file);
  // mkpath cannot make a folder below a plain file, so writing the script fails every time.
  Rt().WorkingFolder = file + QStringLiteral("/work/");
  ExecDos(QStringLiteral("echo x > never.txt"));
  EXPECT_EQ(Rt().StateCode, ErrPermissionDenied);
  // The failure shows in StateCode only; ErrorCode stays 0 and the command never runs.
  EXPECT_EQ(Rt().ErrorCode, 0);
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("here/never.txt"))));
}

TEST_F(OutsideProgramsTest, AFolderNameOutsideTheEightBitSetReachesTheShellAsWritten) {
  const QString folder = dir.filePath(QStringLiteral("blank \u03A9 name"));
  QDir().mkpath(folder);
  QDir::setCurrent(folder);
  // The folder name and the text must reach the shell unchanged for the file to appear with that
  // name and content.
  ExecDos(QStringLiteral("echo \u00E9t\u00E9 > \u03A9.txt"));
  EXPECT_EQ(Rt().StateCode, 0);
  EXPECT_EQ(Read(folder + QStringLiteral("/\u03A9.txt")).trimmed(), QStringLiteral("\u00E9t\u00E9"));
}
