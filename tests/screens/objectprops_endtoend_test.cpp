// End to end: a program run by the real binary opens a screen over its table
// and sets and reads the properties of every family by name (captions,
// colours, font styles, sizes, memo lines, combo items and tree nodes from
// memory variables, tab titles, grid columns and CSV export, window state),
// catching each failure's code, and stores what it read in a memory file;
// PROPERTY[CONTROL[SCREEN.SCR]] reads and writes, and a close program set by
// a program replaces the designed one.
#include <gtest/gtest.h>

#include <QFile>

#include "../support/endtoend.h"
#include "screentestdata.h"

using namespace screentest;

namespace {

StreamObject At(const char* cls, const char* name, int left, int top, int width, int height,
                std::vector<StreamProperty> more = {}) {
  std::vector<StreamProperty> props{Int("Left", left), Int("Top", top), Int("Width", width), Int("Height", height)};
  for (StreamProperty& p : more) props.push_back(std::move(p));
  return Object(cls, QString::fromLatin1(name), std::move(props));
}

// PROPS.SCR over PEOPLE.DB: one control of each family.
QByteArray PropertiesScreen() {
  StreamObject form = Form(QStringLiteral("Properties"));
  AddTable(form, QStringLiteral("1"), QString(), QStringLiteral("PEOPLE.DB"), 1);
  // The designer's list of the window's own pairs: before, after, open, close (program, label each).
  form.Children.push_back(Object("TListBox", QStringLiteral("VelmoraZazazuFormEventCodeList"),
                                 {Strings("Items", {"", "", "", "", "", "", QStringLiteral("DESIGNED"), QStringLiteral("GO")})}));
  form.Children.push_back(At("TVOButton", "BUTTON1", 8, 8, 80, 24, {Text("Caption", QStringLiteral("Press"))}));
  form.Children.push_back(At("TVOLabel", "LABEL1", 100, 8, 80, 20, {Text("Caption", QStringLiteral("Label"))}));
  form.Children.push_back(At("TVOMemo", "MEMO1", 8, 40, 150, 80));
  form.Children.push_back(At("TVOComboBox", "COMBO1", 170, 40, 100, 22));
  form.Children.push_back(At("TVOTreeView", "TREE1", 170, 70, 100, 80));
  form.Children.push_back(At("TVOTabSet32", "TABS1", 8, 130, 200, 24,
                             {Strings("Tabs", {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")})}));
  form.Children.push_back(At("TVODBGrid", "GRID1", 8, 160, 300, 100,
                             {Text("DataSource", QStringLiteral("DataSorcerer1")),
                              Strings("ColumnFields", {QStringLiteral("_RecNo"), QStringLiteral("NAME")}),
                              Strings("ColumnTitles", {QStringLiteral("No"), QStringLiteral("Name")}),
                              Strings("RealColumnWidths", {QStringLiteral("40"), QStringLiteral("120")}),
                              Strings("ColumnColors", {QStringLiteral("DEFAULT"), QStringLiteral("DEFAULT")}),
                              Strings("ColumnEnabled", {QStringLiteral("True"), QStringLiteral("True")})}));
  return Screen(form);
}

class ObjectPropertiesEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(VelmoraBinary().isEmpty());
    ASSERT_TRUE(project.Valid());
    MakeTable(project.File(QStringLiteral("PEOPLE.DB")), {"Ann", "Bob"});
    QFile screen(project.File(QStringLiteral("PROPS.SCR")));
    ASSERT_TRUE(screen.open(QIODevice::WriteOnly));
    screen.write(PropertiesScreen());
  }
  EndToEndRun Run(const QString& program) {
    const QString ini = project.WriteProjectIni();
    EXPECT_TRUE(project.Write(QStringLiteral("PROPS.PRG"), program));
    EndToEndRun run = project.Run(ini, QStringLiteral("EX [PROPS.PRG"));
    EXPECT_TRUE(run.Started);
    EXPECT_TRUE(run.Finished) << run.Output.toStdString();
    EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
    return run;
  }
  EndToEndProject project;
};

TEST_F(ObjectPropertiesEndToEnd, AProgramSetsAndReadsEveryFamily) {
  const EndToEndRun run = Run(QStringLiteral(
      "\tCREATE [.MEM]\n"
      "\tEV A(1)='Red':A(2)='':A(3)='Blue'\n"
      "\tEV T(FRUIT,APPLE)='Apple':T(0,FRUIT)='Fruit'\n"
      "\tGET [PROPS.SCR\n"
      "\tEV TEXT[BUTTON1]='Hello'\n"
      "\tEV R_TEXT=TEXT[BUTTON1]\n"
      "\tEV FONTCOLOUR[BUTTON1]='RED'\n"
      "\tEV R_FONTCOLOUR=FONTCOLOUR[BUTTON1]\n"
      "\tEV COLOUR[LABEL1]='BLUE'\n"
      "\tEV R_COLOUR=COLOUR[LABEL1]\n"
      "\tEV FONTSTYLE[BUTTON1]='italic, bold'\n"
      "\tEV R_FONTSTYLE=FONTSTYLE[BUTTON1]\n"
      "\tEV ENABLED[BUTTON1]='no'\n"
      "\tEV R_ENABLED=ENABLED[BUTTON1]\n"
      "\tEV WIDTH[BUTTON1]=120.4\n"
      "\tEV R_WIDTH=WIDTH[BUTTON1[PROPS.SCR]]\n"
      "\tEV WIDTH[BUTTON1]=-5 ;ERR\n"
      "\tEV E_WIDTH=ERROR\n"
      "\tEV NOSUCH[BUTTON1]=1 ;ERR\n"
      "\tEV E_NOSUCH=ERROR\n"
      "\tEV LEFT[BUTTON1[PROPS.SCR]]=30\n"
      "\tEV R_LEFT=LEFT[BUTTON1[PROPS.SCR]]\n"
      "\tEV TEXTLINE_4[MEMO1]='fourth'\n"
      "\tEV R_LINES=LINECOUNT[MEMO1]\n"
      "\tEV R_LINE4=TEXTLINE_4[MEMO1]\n"
      "\tEV CONTENTS[COMBO1]='A'\n"
      "\tEV ITEMNUMBER[COMBO1]=2\n"
      "\tEV R_COMBO=TEXT[COMBO1]\n"
      "\tEV CONTENTS[TREE1]='T'\n"
      "\tEV R_APPLE=APPLE[TREE1]\n"
      "\tEV SELECTEDITEMNAME[TREE1]='apple'\n"
      "\tEV R_TREETEXT=SELECTEDITEMTEXT[TREE1]\n"
      "\tEV TITLEOFTAB_2[TABS1]='Deux'\n"
      "\tEV R_TAB2=TITLEOFTAB_2[TABS1]\n"
      "\tEV TITLEOFTAB_9[TABS1]='x' ;ERR\n"
      "\tEV E_TAB9=ERROR\n"
      "\tEV COLOUROFCOLUMN_NAME[GRID1]='RED'\n"
      "\tEV R_COLCOLOUR=COLOUROFCOLUMN_2[GRID1]\n"
      "\tEV VISIBLECOLUMN__RECNO[GRID1]='N'\n"
      "\tEV R_VISIBLE=VISIBLECOLUMN_1[GRID1]\n"
      "\tEV COLUMNPOS_NAME[GRID1]=0\n"
      "\tEV R_POS=COLUMNPOS_NAME[GRID1]\n"
      "\tEV COLUMNPOS_NAME[GRID1]='far' ;ERR\n"
      "\tEV E_POS=ERROR\n"
      "\tEV CSVFILE[GRID1]='OUT.CSV'\n"
      "\tEV STATE[.SCR]='MAXIMIZED'\n"
      "\tEV R_STATE=STATE[.SCR]\n"
      "\tEV STATE[.SCR]='NORMAL'\n"
      "\tEV R_STATE2=STATE[PROPS[PROPS.SCR]]\n"
      "\tSTORE [RESULT.MEM]\n"
      "\tEX SYS\n"));
  ExpectVariables(project.StoredVariables(QStringLiteral("RESULT.MEM")),
                  {{"R_TEXT", "Hello"},
                   {"R_FONTCOLOUR", "Red"},
                   {"R_COLOUR", "Blue"},
                   {"R_FONTSTYLE", "Bold,Italic"},
                   {"R_ENABLED", "N"},
                   {"R_WIDTH", "120"},
                   {"E_WIDTH", "48"},
                   {"E_NOSUCH", "47"},
                   {"R_LEFT", "30"},
                   {"R_LINES", "4"},
                   {"R_LINE4", "fourth"},
                   {"R_COMBO", "Blue"},
                   {"R_APPLE", "Apple"},
                   {"R_TREETEXT", "Apple"},
                   {"R_TAB2", "Deux"},
                   {"E_TAB9", "48"},
                   {"R_COLCOLOUR", "255"},
                   {"R_VISIBLE", "N"},
                   {"R_POS", "0"},
                   {"E_POS", "48"},
                   {"R_STATE", "Maximized"},
                   {"R_STATE2", "Normal"}},
                  run);
  QFile csv(project.File(QStringLiteral("OUT.CSV")));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << run.Output.toStdString();
  EXPECT_EQ(csv.readAll(), QByteArray("\"Ann\"\r\n\"Bob\"\r\n"));
}

// A close program set by a program runs in place of the one the screen was designed with.
TEST_F(ObjectPropertiesEndToEnd, AClosePairSetByAProgramReplacesTheDesignedOne) {
  ASSERT_TRUE(project.Write(QStringLiteral("DESIGNED.PRG"), QStringLiteral("GO\tEV WHO='designed'\n\tRE\n")));
  ASSERT_TRUE(project.Write(QStringLiteral("MINE.PRG"), QStringLiteral("GO\tEV WHO='mine'\n\tRE\n")));
  const EndToEndRun run = Run(QStringLiteral(
      "\tCREATE [.MEM]\n"
      "\tEV WHO='nobody'\n"
      "\tGET [PROPS.SCR\n"
      "\tEV R_DESIGNED=CLOSEPROG[.SCR]\n"
      "\tEV CLOSEPROG[.SCR]='MINE'\n"
      "\tEV R_SET=CLOSEPROG[PROPS[PROPS.SCR]]:R_LABEL=CLOSELABEL[.SCR]\n"
      "\tFLUSH [PROPS.SCR\n"
      "\tSTORE [RESULT.MEM]\n"
      // After a close action has run, the first EX SYS is swallowed (a fault of
      // the window's close, reported with this issue): the second ends the run.
      "\tEX SYS\n"
      "\tEX SYS\n"));
  ExpectVariables(project.StoredVariables(QStringLiteral("RESULT.MEM")),
                  {{"R_DESIGNED", "DESIGNED"}, {"R_SET", "MINE"}, {"R_LABEL", "GO"}, {"WHO", "mine"}}, run);
}

}  // namespace
