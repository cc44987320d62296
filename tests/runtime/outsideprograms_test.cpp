// Outside programs: EX DOS changes folders in place or runs its command through
// a script that first enters the current folder; RunProgram splits the program
// from its parameters outside quotes and falls back to the desktop's open.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "interpreter/interpreter.h"
#include "runtime/outsideprograms.h"
#include "runtime/runtime.h"

namespace {

class OutsideProgramsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    previous = QDir::currentPath();
    Rt().WorkingFolder = dir.filePath(QStringLiteral("work")) + u'/';
    QDir().mkpath(Rt().WorkingFolder);
    QDir().mkpath(dir.filePath(QStringLiteral("here")));
    QDir::setCurrent(dir.filePath(QStringLiteral("here")));
  }
  void TearDown() override { QDir::setCurrent(previous); }

  QString Read(const QString& path) const {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  QString Script() const { return Rt().WorkingFolder + QStringLiteral("ZZEXDOS.sh"); }

  QTemporaryDir dir;
  QString previous;
};

}  // namespace

TEST(OutsidePrograms, RedirectionIsAnyOfTheThreeCharacters) {
  const struct {
    const char* command;
    bool none;
  } cases[] = {{"CD \\TEMP", true}, {"CD \\TEMP > X.TXT", false}, {"DIR | MORE", false}, {"SORT < A", false}, {"", true}};
  for (const auto& c : cases) EXPECT_EQ(HasNoRedirection(QString::fromLatin1(c.command)), c.none) << c.command;
}

TEST(OutsidePrograms, TheScriptEntersTheFolderWhateverItsName) {
  EXPECT_EQ(ExecDosScript(QStringLiteral("/work"), QStringLiteral("ls")), QStringLiteral("cd -- '/work'\nls\n"));
  // A quote in the folder name cannot end the word and run something else.
  EXPECT_EQ(ExecDosScript(QStringLiteral("/a b'; rm x"), QStringLiteral("ls")),
            QStringLiteral("cd -- '/a b'\\''; rm x'\nls\n"));
}

TEST_F(OutsideProgramsTest, CdChangesTheFolderWithoutAScript) {
  const QString target = dir.filePath(QStringLiteral("there"));
  QDir().mkpath(target);
  ExecDos(QStringLiteral("cd ") + target);
  EXPECT_EQ(QDir::currentPath(), QDir(target).canonicalPath());
  EXPECT_FALSE(QFile::exists(Script()));
  ExecDos(QStringLiteral("CHDIR ") + dir.filePath(QStringLiteral("here")));
  EXPECT_EQ(QDir::currentPath(), QDir(dir.filePath(QStringLiteral("here"))).canonicalPath());
  EXPECT_EQ(Rt().ErrorCode, 0);
}

TEST_F(OutsideProgramsTest, OtherCommandsRunInTheCurrentFolderAndWait) {
  ExecDos(QStringLiteral("echo done > out.txt"));
  EXPECT_EQ(Rt().StateCode, 0);
  EXPECT_EQ(Read(dir.filePath(QStringLiteral("here/out.txt"))).trimmed(), QStringLiteral("done"));
  EXPECT_TRUE(Read(Script()).startsWith(QStringLiteral("cd -- '")));
  // CD with a redirection, and a folder that does not exist, go to the shell.
  ExecDos(QStringLiteral("cd /nonexistent-folder-x 2> err.txt"));
  EXPECT_EQ(QDir::currentPath(), QDir(dir.filePath(QStringLiteral("here"))).canonicalPath());
  EXPECT_FALSE(Read(dir.filePath(QStringLiteral("here/err.txt"))).isEmpty());
}

TEST_F(OutsideProgramsTest, RunProgramSplitsAtTheBlankAfterTheClosingQuote) {
  const QString folder = dir.filePath(QStringLiteral("with blank"));
  QDir().mkpath(folder);
  const QString program = folder + QStringLiteral("/prog.sh");
  QFile f(program);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/args.txt\"\n");
  f.close();
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  Interp().Cmd.DisplayLock = true;  // a locked display waits for the program
  RunProgram(u'"' + program + QStringLiteral("\" /A"));
  Interp().Cmd.DisplayLock = false;
  EXPECT_EQ(Rt().StateCode, 0);
  EXPECT_EQ(Read(folder + QStringLiteral("/args.txt")).trimmed(), QStringLiteral("/A"));
}

TEST_F(OutsideProgramsTest, AProgramThatIsNowhereFailsWithFileNotFound) {
  RunProgram(QStringLiteral("no-such-program-anywhere /X"));
  EXPECT_EQ(Rt().StateCode, ErrFileNotFound);
}

TEST_F(OutsideProgramsTest, ExecuteVerbReachesTheCommandProcessorAndScreenObjects) {
  ResetInterpreterState();
  const QString dos = QStringLiteral("EX DOS echo verb > verb.txt");
  ExecuteCommandLine(dos, int(dos.size()));
  EXPECT_EQ(Rt().StateCode, 0);
  EXPECT_EQ(Read(dir.filePath(QStringLiteral("here/verb.txt"))).trimmed(), QStringLiteral("verb")) << Read(Script()).toStdString();
  const struct {
    const char* line;
    int state;
  } cases[] = {{"EX OBJ CLICK", 5}, {"EX OBJ CLICK[", 5}, {"EX OBJ CLICK[BUTTON1[NOWHERE.SCR", 16}};
  for (const auto& c : cases) {
    ResetInterpreterState();
    Rt().ErrorCode = Rt().StateCode = 0;
    const QString line = QString::fromLatin1(c.line);
    ExecuteCommandLine(line, int(line.size()));
    EXPECT_EQ(Rt().StateCode, c.state) << c.line;
  }
}
