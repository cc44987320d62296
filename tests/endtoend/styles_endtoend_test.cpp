// End to end: programs of the real binary define styles with the style
// options, save them as a scheme, open the scheme again in a fresh system,
// list the schemes and store the results in a memory file; the style-sheet
// file is checked to the byte. A hostile style-sheet file defines nothing and
// runs nothing, and bad input gives its codes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "../support/endtoend.h"

namespace {

QString StylesEndToEndFolder(const EndToEndProject& project) {
  return project.File(QStringLiteral("home/LocalAppData/Velmora Vivede Software/Velmora Vivede Rezivud/Styles"));
}

QByteArray StylesEndToEndRead(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

EndToEndRun StylesEndToEndRun(const EndToEndProject& project, const QString& name, const QString& lines) {
  const QString ini = project.WriteProjectIni();
  EXPECT_TRUE(project.Write(name, lines));
  return project.Run(ini, QStringLiteral("EX [") + name);
}

void StylesEndToEndExpectRan(const EndToEndRun& run) {
  ASSERT_TRUE(run.Started);
  ASSERT_TRUE(run.Finished) << run.Output.toStdString();
  EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
}

TEST(StylesEndToEnd, SchemesAreSavedReopenedInAFreshSystemAndListed) {
  ASSERT_FALSE(VelmoraBinary().isEmpty());
  EndToEndProject project;
  ASSERT_TRUE(project.Valid());
  EndToEndRun run = StylesEndToEndRun(project, QStringLiteral("DEFINE.PRG"),
                                      QStringLiteral("\tCREATE [.MEM]\n"
                                                     "\tEV Z=1 ;STYLESHEET MAIN\n"
                                                     "\tEV Z=1 ;STYLENAME TITLE\n"
                                                     "\tEV Z=1 ;STYLEFONTNAME Liberation Serif\n"
                                                     "\tEV Z=1 ;STYLEFONTSTYLE BOLD\n"
                                                     "\tEV Z=1 ;STYLEFONTCOLOR RED\n"
                                                     "\tEV Z=1 ;STYLEFONTSIZE 15\n"
                                                     "\tEV Z=1 ;STYLENAME BACK\n"
                                                     "\tEV Z=1 ;STYLECOLOR NAVY\n"
                                                     "\tEV A=STYLESAVE(MAIN,day)\n"
                                                     "\tEV SAVED=ERROR\n"
                                                     "\tSTORE [DEFINE.MEM]\n"
                                                     "\tEX SYS\n"));
  StylesEndToEndExpectRan(run);
  ExpectVariables(project.StoredVariables(QStringLiteral("DEFINE.MEM")), {{"SAVED", "0"}}, run);
  const QString file = StylesEndToEndFolder(project) + QStringLiteral("/MAIN.st");
  const QByteArray day =
      "TITLE= ;STYLEFONTNAME \"Liberation Serif\" ;STYLEFONTSTYLE \"Bold\" ;STYLEFONTCOLOR \"Red\""
      " ;STYLEFONTSIZE \"15\"\r\n"
      "BACK= ;STYLECOLOR \"Navy\"\r\n";
  EXPECT_EQ(StylesEndToEndRead(file), "[SCHEME NAMES]\r\nDAY=\r\n[DAY]\r\n" + day);

  // A fresh system knows no styles: it opens the scheme and saves what it
  // defined as a second scheme, which must be the first one again.
  run = StylesEndToEndRun(project, QStringLiteral("REOPEN.PRG"),
                          QStringLiteral("\tCREATE [.MEM]\n"
                                         "\tEV A=STYLEOPEN(main,DAY)\n"
                                         "\tEV OPENED=ERROR\n"
                                         "\tEV A=STYLESAVE(MAIN,COPY)\n"
                                         "\tEV SCHEMES=STYLESCHEMES(MAIN)\n"
                                         "\tSTORE [REOPEN.MEM]\n"
                                         "\tEX SYS\n"));
  StylesEndToEndExpectRan(run);
  ExpectVariables(project.StoredVariables(QStringLiteral("REOPEN.MEM")),
                  {{"OPENED", "0"}, {"SCHEMES", "DAY\r\nCOPY\r\n"}}, run);
  // A scheme is read from its last style to its first, so the copy lists them
  // the other way round.
  const QByteArray copy =
      "BACK= ;STYLECOLOR \"Navy\"\r\n"
      "TITLE= ;STYLEFONTNAME \"Liberation Serif\" ;STYLEFONTSTYLE \"Bold\" ;STYLEFONTCOLOR \"Red\""
      " ;STYLEFONTSIZE \"15\"\r\n";
  EXPECT_EQ(StylesEndToEndRead(file), "[SCHEME NAMES]\r\nDAY=\r\nCOPY=\r\n[DAY]\r\n" + day + "[COPY]\r\n" + copy);
}

TEST(StylesEndToEnd, AHostileStyleSheetDefinesNothingAndRunsNothing) {
  ASSERT_FALSE(VelmoraBinary().isEmpty());
  EndToEndProject project;
  ASSERT_TRUE(project.Valid());
  const QString folder = StylesEndToEndFolder(project);
  ASSERT_TRUE(QDir().mkpath(folder));
  {
    QFile f(folder + QStringLiteral("/EVIL.st"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[SCHEME NAMES]\r\nX=\r\n[X]\r\n"
            "PLAIN= ;STYLECOLOR \"Red\"\r\n"
            "T= ;STYLECOLOR \"Red\" ;EX DOS touch PWNED\r\n");
  }
  // A line that is not a style line stops the program with an error that
  // names it; nothing of the file runs.
  EndToEndRun run = StylesEndToEndRun(project, QStringLiteral("EVIL.PRG"),
                                      QStringLiteral("\tEV A=STYLEOPEN(EVIL,X)\n"
                                                     "\tEX SYS\n"));
  ASSERT_TRUE(run.Started);
  ASSERT_TRUE(run.Finished) << run.Output.toStdString();
  EXPECT_NE(run.ExitCode, 0);
  EXPECT_TRUE(run.Output.contains(QStringLiteral("Syntax Error On Line: 1"))) << run.Output.toStdString();
  EXPECT_TRUE(run.Output.contains(QStringLiteral("Not a style line: T=;STYLECOLOR \"Red\" ;EX DOS touch PWNED")))
      << run.Output.toStdString();
  EXPECT_FALSE(QFileInfo::exists(project.File(QStringLiteral("PWNED"))));

  // A missing style sheet is code 2, which a program may handle.
  run = StylesEndToEndRun(project, QStringLiteral("MISSING.PRG"),
                          QStringLiteral("\tCREATE [.MEM]\n"
                                         "\tEV A=STYLEOPEN(NOSUCH,X) ;ERR\n"
                                         "\tEV MISSING=ERROR\n"
                                         "\tEV A=STYLESCHEMES(NOSUCH) ;ERR\n"
                                         "\tEV NOSCHEMES=ERROR\n"
                                         "\tSTORE [MISSING.MEM]\n"
                                         "\tEX SYS\n"));
  StylesEndToEndExpectRan(run);
  ExpectVariables(project.StoredVariables(QStringLiteral("MISSING.MEM")), {{"MISSING", "2"}, {"NOSCHEMES", "2"}},
                  run);
}

}  // namespace
