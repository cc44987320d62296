// End to end: a program of the real binary opens a frame set whose frames GET
// two screens (one without heading; a third frame's file is missing), reads
// which file each frame holds, opens a window into a frame the set does not
// have, locks and unlocks the table of a framed screen, opens a frame-set file past the
// format's limits, closes the set, and stores what it saw in a memory file.
#include <gtest/gtest.h>

#include "../support/endtoend.h"
#include "screentestdata.h"

using namespace screentest;

namespace {

TEST(FrameSetEndToEnd, AProgramOpensAFrameSetAndItsScreens) {
  ASSERT_FALSE(VelmoraBinary().isEmpty());
  EndToEndProject project;
  ASSERT_TRUE(project.Valid());
  const QString ini = project.WriteProjectIni();
  MakeTable(project.File(QStringLiteral("PEOPLE.DB")), {"Ann", "Bob"});
  StreamObject menu = Form(QStringLiteral("Menu screen"));
  AddTable(menu, QStringLiteral("1"), QString(), QStringLiteral("PEOPLE.DB"), 1);
  {
    QFile f(project.File(QStringLiteral("MENU.SCR")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Screen(menu, QStringLiteral("PEOPLE.DB")));
  }
  {
    QFile f(project.File(QStringLiteral("MAIN.SCR")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Screen(Form(QStringLiteral("Main screen"))));
  }
  // Tag line, title, one vertical SET with three frames and its END, then DEF Main, which makes
  // Main the frame that later screens go into by default.
  ASSERT_TRUE(project.Write(QStringLiteral("SHOP.SFD"), QStringLiteral("VELMORAZAZAZUFRAMEDEFINITION\r\n"
                                                                       "shop\r\n"
                                                                       "SET V 200 * 30%\r\n"
                                                                       // "Menu" would read the screen window's MENU property
                                                                       "FRAME NAME=Side FILE=MENU.SCR\r\n"
                                                                       "FRAME NAME=Main FILE=MAIN.SCR NOHEAD=Y\r\n"
                                                                       "FRAME NAME=Spare FILE=MISSING.SCR\r\n"
                                                                       "END\r\n"
                                                                       "DEF Main\r\n")));
  // Twenty-one nested SET V lines with no END, then one FRAME: the nesting goes deeper than the
  // reader allows, so GET fails and the program stores DEEP=17.
  QString deep = QStringLiteral("VELMORAZAZAZUFRAMEDEFINITION\r\ndeep\r\n");
  for (int i = 0; i < 21; ++i) deep += QStringLiteral("SET V\r\n");
  deep += QStringLiteral("FRAME NAME=Bottom\r\n");
  ASSERT_TRUE(project.Write(QStringLiteral("DEEP.SFD"), deep));
  // Each ;ERR label names the very next line, so the program goes on either way, and ERROR there
  // holds the failing command's code. EV assigns the memory variables that STORE writes to
  // RESULT.MEM before EX SYS ends the run.
  ASSERT_TRUE(project.Write(QStringLiteral("SHOP.PRG"), QStringLiteral("\tCREATE [.MEM]\n"
                                                                       "\tGET [SHOP.SFD\n"
                                                                       "\tEV OPENED=SCRFILECOUNT\n"
                                                                       "\tEV INMENU=Side\n"
                                                                       "\tEV INMAIN=Main\n"
                                                                       "\tEV INSPARE=Spare\n"
                                                                       "\tGET [MAIN.SCR ;INTO Nowhere ;ERR L1\n"
                                                                       "L1\tEV NOFRAME=ERROR\n"
                                                                       "\tGET [MENU.SCR\n"
                                                                       "\tLOCK FILE;ERR L2\n"
                                                                       "L2\tEV LOCKED=ERROR\n"
                                                                       "\tUNLOCK FILE;ERR L4\n"
                                                                       "L4\tEV UNLOCKED=ERROR\n"
                                                                       "\tGET [DEEP.SFD ;ERR L3\n"
                                                                       "L3\tEV DEEP=ERROR\n"
                                                                       "\tFLUSH [SHOP.SFD\n"
                                                                       "\tEV CLOSED=SCRFILECOUNT\n"
                                                                       "\tSTORE [RESULT.MEM]\n"
                                                                       "\tEX SYS\n")));
  // The binary runs with the project's ini and executes SHOP.PRG as its one command.
  const EndToEndRun run = project.Run(ini, QStringLiteral("EX [SHOP.PRG"));
  ASSERT_TRUE(run.Started);
  // The captured output is printed with the failure so a crash or hang inside the program can be
  // seen.
  ASSERT_TRUE(run.Finished) << run.Output.toStdString();
  EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
  const QMap<QString, QString> vars = project.StoredVariables(QStringLiteral("RESULT.MEM"));
  // A name missing from RESULT.MEM gives an empty string, and an empty string reads as 0, so
  // number() alone cannot tell "absent" from zero.
  auto number = [&](const char* name) { return vars.value(QString::fromLatin1(name)).toDouble(); };
  // Only Side and Main get screens, because Spare's MISSING.SCR was never written.
  EXPECT_EQ(number("OPENED"), 2) << "the missing file leaves its frame empty" << run.Output.toStdString();
  // Evaluating a frame name gives the file it holds, possibly with a path and in any case, so only
  // the ending is compared.
  EXPECT_TRUE(vars.value(QStringLiteral("INMENU")).endsWith(QStringLiteral("MENU.SCR"), Qt::CaseInsensitive))
      << vars.value(QStringLiteral("INMENU")).toStdString();
  EXPECT_TRUE(vars.value(QStringLiteral("INMAIN")).endsWith(QStringLiteral("MAIN.SCR"), Qt::CaseInsensitive));
  // An empty frame reads as the empty string.
  EXPECT_TRUE(vars.value(QStringLiteral("INSPARE")).isEmpty());
  // 80 is the code the run stored for ;INTO naming a frame that SHOP.SFD does not define.
  EXPECT_EQ(number("NOFRAME"), 80) << "a frame the set does not have";
  // Checked first because a missing LOCKED would also read as 0 on the next line.
  EXPECT_TRUE(vars.contains(QStringLiteral("LOCKED")));
  EXPECT_EQ(number("LOCKED"), 0) << "the framed screen's table locked";
  EXPECT_EQ(number("UNLOCKED"), 0);
  EXPECT_EQ(number("DEEP"), 17) << "past the nesting limit";
  // Zero open screens after FLUSH shows that both framed screens were closed along with the set.
  EXPECT_EQ(number("CLOSED"), 0) << "FLUSH closed the framed screens";
}

}  // namespace
