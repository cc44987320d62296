// End to end: a program of the real binary changes into a folder whose name
// has blanks, runs shell commands with redirection there, starts a helper
// program without and with waiting, writes the system-information memory file
// and stores it under another name (the new file has none yet); the test reads what the shell and the helper wrote and the
// stored memory file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "../support/endtoend.h"

namespace {

QString Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QStringLiteral("<missing>");
}

TEST(ShellServicesEndToEnd, DosCommandsOutsideProgramsAndSystemInformation) {
  ASSERT_FALSE(VelmoraBinary().isEmpty());
  EndToEndProject project;
  ASSERT_TRUE(project.Valid());
  const QString ini = project.WriteProjectIni();
  const QString blank = project.File(QStringLiteral("with blank"));
  ASSERT_TRUE(QDir().mkpath(blank));
  // The helper: "NOWAIT" waits for the file "go" first; each writes its word.
  const QString helper = blank + QStringLiteral("/helper.sh");
  {
    QFile f(helper);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n"
            "here=$(dirname \"$0\")\n"
            "if [ \"$1\" = NOWAIT ]; then while [ ! -e \"$here/go\" ]; do sleep 0.02; done; fi\n"
            "echo \"$1\" > \"$here/$1.TXT\"\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  const QString quoted = QStringLiteral("'\"") + helper + QStringLiteral("\" ");
  ASSERT_TRUE(project.Write(QStringLiteral("SHELL.PRG"),
                            QStringLiteral("\tCREATE [.MEM]\n"
                                           "\tEX DOS CD ") + blank + QStringLiteral("\n"
                                           "\tEX DOS ls -1 > LIST.TXT\n"
                                           "\tEX WIN ") + quoted + QStringLiteral("NOWAIT'\n"
                                           "\tEX DOS touch go\n"
                                           "\tEV A=1 ;LOK 23\n"
                                           "\tEX WIN ") + quoted + QStringLiteral("WAITED'\n"
                                           "\tEV A=2 ;LOK 0\n"
                                           "\tEX DOS cp WAITED.TXT AFTER.TXT\n"
                                           "\tEV X=INFOSYS('', 'INFOSYS.MEM')\n"
                                           "\tEV INFOSTATE=ERROR\n"
                                           "\tSTORE [RESULT.MEM]\n"
                                           "\tGET [INFOSYS.MEM]\n"
                                           "\tSTORE [SYSINFO.MEM]\n"
                                           "\tEX SYS\n")));
  const EndToEndRun run = project.Run(ini, QStringLiteral("EX [SHELL.PRG"));
  ASSERT_TRUE(run.Started);
  ASSERT_TRUE(run.Finished) << run.Output.toStdString();
  EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();

  // The redirection wrote into the folder with blanks.
  EXPECT_TRUE(Read(blank + QStringLiteral("/LIST.TXT")).split(u'\n').contains(QStringLiteral("helper.sh")));
  // The waited-for helper had finished before the next line copied its file.
  EXPECT_EQ(Read(blank + QStringLiteral("/AFTER.TXT")), QStringLiteral("WAITED"));
  // The other one ran on its own, once "go" was there.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(blank + QStringLiteral("/NOWAIT.TXT")).size() > 0; }, 20000));
  EXPECT_EQ(Read(blank + QStringLiteral("/NOWAIT.TXT")), QStringLiteral("NOWAIT"));

  const QMap<QString, QString> info = project.StoredVariables(QStringLiteral("SYSINFO.MEM"));
  ASSERT_FALSE(info.isEmpty()) << run.Output.toStdString();
  EXPECT_EQ(info.value(QStringLiteral("CURRENT_PATH")), QDir(blank).canonicalPath()) << run.Output.toStdString();
  EXPECT_EQ(info.value(QStringLiteral("WIN_TYPE")), QStringLiteral("Unknown"));
  EXPECT_EQ(info.value(QStringLiteral("INI_FILE")), ini);
  EXPECT_FALSE(info.value(QStringLiteral("ASCTIME")).isEmpty());
  const QMap<QString, QString> result = project.StoredVariables(QStringLiteral("RESULT.MEM"));
  EXPECT_EQ(result.value(QStringLiteral("INFOSTATE")), QStringLiteral("0")) << run.Output.toStdString();
}

}  // namespace
