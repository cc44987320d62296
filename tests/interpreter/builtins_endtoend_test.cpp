// End to end: a program run by the real binary uses the file, registry,
// cipher and message built-ins as a user's program would, and saves what they
// gave in a memory file.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QMap>

#include "../support/endtoend.h"


TEST(BuiltinsEndToEnd, AProgramWorksWithFilesTheRegistryCipherAndMessages) {
  ASSERT_FALSE(VelmoraBinary().isEmpty());
  EndToEndProject project;
  ASSERT_TRUE(project.Valid());
  const QString ini = project.WriteProjectIni();
  ASSERT_TRUE(project.Write(QStringLiteral("NOTE.TXT"), QStringLiteral("a note")));
  const QString dir = project.Folder();
  const QString program = QStringLiteral(
      "\tCREATE [.MEM]\n"
      "\tEV A=FILEEXISTS(%1/note.txt):B=FILEEXISTS(%1/none.txt)\n"
      "\tEV C=FILECOPY('%1/NOTE.TXT', '%1/COPY.TXT')\n"
      "\tEV D=FILEEXISTS(%1/COPY.TXT)\n"
      "\tEV N=FILELIST('*.TXT', '%1', 'N')\n"
      "\tEV E=ENCRYPT('Hello, World', 'secret')\n"
      "\tEV P=DECRYPT(E, 'secret')\n"
      "\tEV W=REGWRITE(\\Software\\EndToEnd, Colour, Blue, Y)\n"
      "\tEV R=REGREAD(\\Software\\EndToEnd, Colour)\n"
      "\tEV M=MESSAGE(C, YN, 'Go on?')\n"
      "\tEV K=FILEDELETE(%1/COPY.TXT)\n"
      "\tSTORE [%1/RESULT.MEM]\n"
      "\tEX SYS\n").arg(dir);
  ASSERT_TRUE(project.Write(QStringLiteral("FILES.PRG"), program));
  const EndToEndRun run = project.Run(ini, QStringLiteral("EX [FILES.PRG"));
  ASSERT_TRUE(run.Finished) << run.Output.toStdString();
  EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
  const QMap<QString, QString> vars = project.StoredVariables(QStringLiteral("RESULT.MEM"));
  ASSERT_FALSE(vars.isEmpty()) << run.Output.toStdString();
  EXPECT_EQ(vars.value("A"), "Y");
  EXPECT_EQ(vars.value("B"), "N");
  EXPECT_EQ(vars.value("D"), "Y");
  EXPECT_EQ(vars.value("F(1)"), "COPY.TXT");
  EXPECT_EQ(vars.value("F(2)"), "NOTE.TXT");
  EXPECT_EQ(vars.value("E"), "8q2qdO0TCpoCkDEU");
  EXPECT_EQ(vars.value("P"), "Hello, World");
  EXPECT_EQ(vars.value("W"), "Y");
  EXPECT_EQ(vars.value("R"), "Blue");
  // No user: the question takes its default answer and is written out.
  EXPECT_EQ(vars.value("M"), "N");
  EXPECT_TRUE(run.Output.contains(QLatin1String("Go on?"))) << run.Output.toStdString();
  EXPECT_EQ(vars.value("K"), "Y");
  EXPECT_FALSE(QFileInfo::exists(project.File(QStringLiteral("COPY.TXT"))));
}
