// Properties of screen objects by name, through the dispatch that EVALUATE and
// the evaluator call (SetObjectProperty, GetObjectProperty): the edge cases of
// the access model, the text, list, tree and tab properties, the grid's
// columns and the windows, as tables of cases; the object-name rule.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "controls/libraryclasses.h"
#include "controls/vocontrols.h"
#include "controls/vomemos.h"
#include "core/convert.h"
#include "platform/database/query.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "screens/browseform.h"
#include "screens/objectprops.h"
#include "support/testenv.h"
#include "wordproc/progeditform.h"
#include "wordproc/wpeditform.h"

namespace {

// The controls of one screen, by the short names the cases use.
class PropertyBench {
 public:
  // Builds one control of each family as a child of the screen, filled with what the cases rely
  // on: three combo items, so ITEMNUMBER 2 is Green and 4 is out of range; a FRUIT node with an
  // APPLE node under it; three tabs on TABS1; two pages each on PAGES1 and BOOK1; and two grid
  // columns, NAME then CUSTNO.
  PropertyBench() {
    Add<TVOButton>("BUTTON1")->setText(QStringLiteral("Press"));
    Add<TVONewButton>("NEWBUTTON1");
    Add<TVOEdit>("EDIT1");
    Add<TVODBLabel>("DBLABEL1");
    Add<TVOLabel>("LABEL1");
    Add<TBevel>("BEVEL1");
    Add<TVOMemo>("MEMO1");
    Add<TVODBMemo>("DBMEMO1");
    // Three items: ITEMNUMBER 2 reads back as Green in TEXT, and ITEMNUMBER 4 gives 48.
    Add<TVOComboBox>("COMBO1")->VoSetItems({QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue")});
    Add<TVODBListBox>("LIST1")->VoSetItems({QStringLiteral("a"), QStringLiteral("b")});
    auto* tree = Add<TVOTreeView>("TREE1");
    // The APPLE node's text "Apple" is what APPLE[TREE1] reads; a name with no node, such as PEAR,
    // gives 47 on both read and write.
    tree->AddNamedNode(QStringLiteral("ROOT"), QStringLiteral("FRUIT"), 0, QStringLiteral("Fruit"));
    tree->AddNamedNode(QStringLiteral("FRUIT"), QStringLiteral("APPLE"), 1, QStringLiteral("Apple"));
    // Three titles: TITLEOFTAB_2 reads Two, while TITLEOFTAB_4 and the tab text "nine" both give
    // 48.
    Add<TVOTabSet32>("TABS1")->VoSetTabs({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
    Add<TVOTabSet>("TABSET1")->VoSetTabs({QStringLiteral("A"), QStringLiteral("B")});
    // Two pages, so VISIBLETAB_3 gives 48.
    auto* pages = Add<TVOPageControl>("PAGES1");
    pages->addTab(new QWidget, QStringLiteral("First"));
    pages->addTab(new QWidget, QStringLiteral("Second"));
    // Two pages, so ACTIVEPAGE 2 is accepted and 3 gives 48.
    auto* book = Add<TVONoteBook>("BOOK1");
    book->addWidget(new QWidget);
    book->addWidget(new QWidget);
    // The column lists are parallel, one entry per column: column 1 is NAME and column 2 is
    // CUSTNO. The grid cases reach a column either by this number or by the field name.
    auto* grid = Add<TVODBGrid>("GRID1");
    grid->ColumnFields = {QStringLiteral("NAME"), QStringLiteral("CUSTNO")};
    grid->ColumnTitles = {QStringLiteral("Name"), QStringLiteral("Number")};
    grid->RealColumnWidths = {QStringLiteral("80"), QStringLiteral("40")};
    grid->ColumnColors = {QStringLiteral("DEFAULT"), QStringLiteral("DEFAULT")};
    grid->ColumnEnabled = {QStringLiteral("True"), QStringLiteral("True")};
    // A plain panel with no query beside it, the contrast in the companion query test.
    Add<TPanel>("PANEL1");
  }

  // Parents each control to the screen, so the screen deletes it. It also sets the object name
  // that Object() looks up through FindOwnComponent; the panel test uses it to add a control after
  // construction.
  template <class T>
  T* Add(const char* name) {
    auto* c = new T(&screen);
    c->setObjectName(QString::fromLatin1(name));
    return c;
  }
  // DOC and PROG map to the two window members, which are not children of the screen; any other
  // name is searched among the screen's own components. RunSteps asserts that the result is not
  // null.
  QObject* Object(const char* name) {
    if (qstrcmp(name, "DOC") == 0) return &document;
    if (qstrcmp(name, "PROG") == 0) return &program;
    return FindOwnComponent(&screen, QString::fromLatin1(name));
  }

  // The screen owns every control made by Add.
  TSysDBBrowseForm screen;
  TSysWPEditForm document;
  TSysProgEditForm program;
};

// A step: a write (Value given) or a read (Value nullptr) with the error it
// gives (0 none) and, for a read, the value.
struct Step {
  // A name as PropertyBench::Object takes it, DOC and PROG included.
  const char* Object;
  const char* Property;
  // UTF-8 text to write; nullptr makes the step a read.
  const char* Value;
  // The Rt().ErrorCode the step must leave, 0 when it succeeds.
  int Error;
  // The value a read must give; when nullptr, the read value is not checked.
  const char* Read = nullptr;
};

// Clears ErrorCode before the call, so a code left by an earlier step is never taken for this one;
// returns whatever SetObjectProperty left.
int Write(QObject* o, const char* property, const QString& value) {
  Rt().ErrorCode = 0;
  SetObjectProperty(o, QString::fromLatin1(property), value);
  return Rt().ErrorCode;
}

// Runs the steps in order against the same bench, so each step sees what earlier steps wrote. A
// failure message names the object, the property and the value, or "(read)" for a read.
void RunSteps(PropertyBench& bench, std::initializer_list<Step> steps) {
  for (const Step& s : steps) {
    // In a void function, ASSERT returns on failure, so an unknown name ends this whole table of
    // steps.
    QObject* o = bench.Object(s.Object);
    ASSERT_NE(o, nullptr) << s.Object;
    const QString where = QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(s.Object), QString::fromLatin1(s.Property),
                                                         s.Value ? QString::fromUtf8(s.Value) : QStringLiteral("(read)"));
    if (s.Value) {
      EXPECT_EQ(Write(o, s.Property, QString::fromUtf8(s.Value)), s.Error) << where.toStdString();
      continue;
    }
    // Both codes are cleared because a read reports through ErrorCode here, while other reads in
    // this file report through StateCode.
    Rt().ErrorCode = 0;
    Rt().StateCode = 0;
    // The seed catches a read that leaves its output untouched: on an error the value must come
    // back empty, which "stale" would not.
    QString value = QStringLiteral("stale");
    GetObjectProperty(o, QString::fromLatin1(s.Property), value);
    EXPECT_EQ(Rt().ErrorCode, s.Error) << where.toStdString();
    if (s.Read) {
      EXPECT_EQ(value, QString::fromUtf8(s.Read)) << where.toStdString();
    }
    if (s.Error) {
      EXPECT_TRUE(value.isEmpty()) << where.toStdString();
    }
  }
}

// Rt() is shared by every test, and ObjectNamesFollowTheRule sets ProgramRunning, so TearDown
// clears it; each test gets a fresh bench.
class ObjectPropertiesTest : public testing::Test {
 protected:
  void TearDown() override { Rt().ProgramRunning = false; }
  PropertyBench bench;
};

// Worked case: WIDTH 12.6 rounds to 13, a later -5 is refused with 48 and leaves 13, while LEFT
// takes -5. An invalid FONTSTYLE write also leaves the earlier Bold,Italic in place.
TEST_F(ObjectPropertiesTest, ValueFormsAndClassTestsOfTheGeneralProperties) {
  RunSteps(bench, {
      // Y/N: the first letter decides; a bad value is 48 on any object, before the class.
      {"BUTTON1", "ENABLED", "no", 0}, {"BUTTON1", "ENABLED", nullptr, 0, "N"},
      {"BUTTON1", "ENABLED", "yes please", 0}, {"BUTTON1", "ENABLED", nullptr, 0, "Y"},
      {"BUTTON1", "ENABLED", "", 48}, {"BUTTON1", "ENABLED", "maybe", 48}, {"BEVEL1", "ENABLED", "", 48},
      // Whole numbers: rounded first; never negative for a size.
      {"BUTTON1", "WIDTH", "12.6", 0}, {"BUTTON1", "WIDTH", nullptr, 0, "13"},
      {"BUTTON1", "WIDTH", "-5", 48}, {"BUTTON1", "WIDTH", nullptr, 0, "13"},
      {"BUTTON1", "LEFT", "-5", 0}, {"BUTTON1", "LEFT", nullptr, 0, "-5"},
      {"BUTTON1", "HEIGHT", "tall", 48},
      {"BUTTON1", "FONTSIZE", "big", 48}, {"BEVEL1", "FONTSIZE", "12", 47},
      {"BUTTON1", "FONTSIZE", "14", 0}, {"BUTTON1", "FONTSIZE", nullptr, 0, "14"},
      // Font styles.
      {"BUTTON1", "FONTSTYLE", "bold, italic", 0}, {"BUTTON1", "FONTSTYLE", nullptr, 0, "Bold,Italic"},
      {"BUTTON1", "FONTSTYLE", "bold;italic", 48}, {"BUTTON1", "FONTSTYLE", nullptr, 0, "Bold,Italic"},
      {"BUTTON1", "FONTSTYLE", "", 0}, {"BUTTON1", "FONTSTYLE", nullptr, 0, ""},
      // Colours: names and RGB; a text that is no colour is the window colour, never an error.
      {"BUTTON1", "FONTCOLOUR", "RGB1,2,3", 0}, {"BUTTON1", "FONTCOLOUR", nullptr, 0, "RGB001,002,003"},
      {"LABEL1", "COLOUR", "RED", 0}, {"LABEL1", "COLOUR", nullptr, 0, ColourValueToName(ColourNameToValue("RED")).toUtf8().constData()},
      {"BUTTON1", "COLOUR", "RED", 47},
      // Classes: a bevel has no font; only the Explorer-style button has its options.
      {"BUTTON1", "ICONONLY", "Y", 47}, {"NEWBUTTON1", "ICONONLY", "x", 48},
      {"NEWBUTTON1", "ICONONLY", "y", 0}, {"NEWBUTTON1", "ICONONLY", nullptr, 0, "Y"},
      {"NEWBUTTON1", "DOWN", "Y", 0}, {"NEWBUTTON1", "DOWN", nullptr, 0, "Y"},
      {"NEWBUTTON1", "GROUPINDEX", "x", 48}, {"NEWBUTTON1", "GROUPINDEX", "3", 0}, {"NEWBUTTON1", "GROUPINDEX", nullptr, 0, "3"},
      {"BEVEL1", "SHAPE", "TOPLINE", 0}, {"BEVEL1", "SHAPE", nullptr, 0, "TopLine"}, {"BEVEL1", "SHAPE", "round", 48},
      {"BEVEL1", "STYLE", "raised", 0}, {"BEVEL1", "STYLE", nullptr, 0, "Raised"},
      {"EDIT1", "CASE", "upper", 0}, {"EDIT1", "CASE", nullptr, 0, "UPPER"}, {"EDIT1", "CASE", "title", 48},
      {"EDIT1", "BORDER", "OFF", 0}, {"EDIT1", "BORDER", nullptr, 0, "Off"}, {"EDIT1", "BORDER", "Y", 48},
      {"BUTTON1", "DEFAULT", "Y", 0}, {"BUTTON1", "DEFAULT", nullptr, 0, "Y"},
      {"EDIT1", "DYNAMICPOSITIONING", "top", 0}, {"EDIT1", "DYNAMICPOSITIONING", nullptr, 0, "Top"},
      {"EDIT1", "DYNAMICPOSITIONING", "middle", 48},
      {"BUTTON1", "DESIGNWIDTH", "10", 47},
      {"BUTTON1", "CAPTION", "x", 47}, {"BUTTON1", "NOSUCHTHING", nullptr, 47},
      {"BUTTON1", "TEXT", "Hello", 0}, {"BUTTON1", "TEXT", nullptr, 0, "Hello"},
      {"BUTTON1", "hint", "Press me", 0}, {"BUTTON1", "HINT", nullptr, 0, "Press me"},
  });
}

// Writing one member of an event pair leaves the other alone: CLICKLABEL becomes START while
// OnClickProg stays KEEP.PRG.
TEST_F(ObjectPropertiesTest, EventPairsSetOneMemberOfTheirPair) {
  auto* label = qobject_cast<TVODBLabel*>(bench.Object("DBLABEL1"));
  label->OnClickProg = QStringLiteral("KEEP.PRG");
  RunSteps(bench, {
      {"DBLABEL1", "CLICKLABEL", "START", 0}, {"DBLABEL1", "CLICKPROG", nullptr, 0, "KEEP.PRG"},
      {"TREE1", "KEYPRESSPROG", "TREEKEYS", 0}, {"DBMEMO1", "KEYPRESSPROG", "MEMOKEYS", 0},
      {"BUTTON1", "KEYPRESSPROG", "X", 47}, {"BUTTON1", "CLOSEPROG", "X", 47},
  });
  EXPECT_EQ(label->OnClickLabel, QStringLiteral("START"));
  EXPECT_EQ(label->OnClickProg, QStringLiteral("KEEP.PRG"));
  EXPECT_EQ(qobject_cast<TVOTreeView*>(bench.Object("TREE1"))->OnKeyProg, QStringLiteral("TREEKEYS"));
  EXPECT_EQ(qobject_cast<TVODBMemo*>(bench.Object("DBMEMO1"))->OnKeyProg, QStringLiteral("MEMOKEYS"));
  // The screen window's own close pair: a program replaces the designed one.
  bench.screen.CloseProg = QStringLiteral("DESIGNED");
  // CLOSEPROG is written on the screen window itself, replacing the designed DESIGNED, though on a
  // button it gives 47.
  EXPECT_EQ(Write(&bench.screen, "CLOSEPROG", QStringLiteral("MINE")), 0);
  EXPECT_EQ(bench.screen.CloseProg, QStringLiteral("MINE"));
}

// Worked cases: leading digits and underscores are dropped (9Lives to Lives, _x1 to x1), spaces
// and punctuation go (My Name! to MyName), letters outside ASCII go (Grüße to Gre), and all digits
// leave nothing.
TEST_F(ObjectPropertiesTest, ObjectNamesFollowTheRule) {
  const struct {
    const char* Text;
    const char* Name;
  } cases[] = {{"9Lives", "Lives"}, {"My Name!", "MyName"}, {"_x1", "x1"}, {"123", ""}, {"Grüße", "Gre"}};
  for (const auto& c : cases)
    EXPECT_EQ(ValidateObjectName(QString::fromUtf8(c.Text), bench.Object("BUTTON1")), QString::fromUtf8(c.Name)) << c.Text;
  // A 70-character name is cut to 63.
  EXPECT_EQ(ValidateObjectName(QString(70, u'a'), bench.Object("BUTTON1")), QString(63, u'a'));
  // Its own name in any case is no clash; another object's name is, silently while a program runs.
  EXPECT_EQ(ValidateObjectName(QStringLiteral("button1"), bench.Object("BUTTON1")), QStringLiteral("button1"));
  // While a program runs, a clash returns an empty name and no prompt is recorded.
  Rt().ProgramRunning = true;
  ScriptedPrompts().ClearHistory();
  EXPECT_EQ(ValidateObjectName(QStringLiteral("Edit1"), bench.Object("BUTTON1")), QString());
  EXPECT_TRUE(ScriptedPrompts().History().empty());
  Rt().ProgramRunning = false;
  // NAME: a value the rule changes is 48; a taken name warns and is 48.
  EXPECT_EQ(Write(bench.Object("BUTTON1"), "NAME", QStringLiteral("1abc")), 48);
  // With no program running, the clash records a prompt naming EDIT1 in upper case before giving
  // 48.
  EXPECT_EQ(Write(bench.Object("BUTTON1"), "NAME", QStringLiteral("edit1")), 48);
  ASSERT_FALSE(ScriptedPrompts().History().empty());
  EXPECT_TRUE(ScriptedPrompts().History().back().Text.startsWith(QStringLiteral("An object called EDIT1\ralready exists")));
  QObject* button = bench.Object("BUTTON1");
  // An accepted name is stored in upper case, GO_2.
  EXPECT_EQ(Write(button, "NAME", QStringLiteral("Go_2")), 0);
  EXPECT_EQ(button->objectName(), QStringLiteral("GO_2"));
  // The screen window's own NAME gives 47.
  EXPECT_EQ(Write(&bench.screen, "NAME", QStringLiteral("X")), 47);
}

// A panel with a query named SQLQUERY followed by the panel's name sends TEXT to the query. Here
// the query leaves the value empty and sets StateCode to ErrInvalidProperty, not the panel's
// caption; PANEL1, with no such query, reads its text with StateCode 0.
TEST_F(ObjectPropertiesTest, APanelWithACompanionQueryIsAnsweredByTheQuery) {
  auto* orders = bench.Add<TVOPanel>("ORDERS");
  orders->SetCaption(QStringLiteral("Orders panel"));
  auto* query = new TQuery(&bench.screen);
  query->setObjectName(QStringLiteral("SQLQUERYORDERS"));
  QString value;
  Rt().StateCode = 0;
  GetObjectProperty(orders, QStringLiteral("TEXT"), value);
  EXPECT_EQ(value, QString());
  EXPECT_EQ(Rt().StateCode, ErrInvalidProperty);  // the query services, not the panel's caption
  Rt().StateCode = 0;
  GetObjectProperty(bench.Object("PANEL1"), QStringLiteral("TEXT"), value);
  EXPECT_EQ(Rt().StateCode, 0);
}

TEST_F(ObjectPropertiesTest, MemoLinesAndParagraphs) {
  auto* memo = qobject_cast<TVOMemo*>(bench.Object("MEMO1"));
  memo->SetTextBuf(QStringLiteral("first\rsecond"));
  RunSteps(bench, {
      {"MEMO1", "LINECOUNT", nullptr, 0, "2"},
      {"MEMO1", "TEXTLINE_5", "fifth", 0}, {"MEMO1", "LINECOUNT", nullptr, 0, "5"},
      {"MEMO1", "TEXTLINE_5", nullptr, 0, "fifth"}, {"MEMO1", "TEXTLINE_4", nullptr, 0, ""},
      {"MEMO1", "TEXTLINE_2", nullptr, 0, "second"}, {"MEMO1", "TEXTLINE_9", nullptr, 0, ""},
      {"MEMO1", "TEXTLINE_3", "12.5", 0}, {"MEMO1", "TEXTLINE_3", nullptr, 0, "12.5"},
      {"MEMO1", "TEXTLINE_0", "x", 48}, {"MEMO1", "TEXTLINE_X", "x", 48}, {"BUTTON1", "TEXTLINE_0", "x", 48},
      {"BUTTON1", "TEXTLINE_1", "x", 47}, {"MEMO1", "LINECOUNT", "3", 47}, {"MEMO1", "LINECOUNTS", nullptr, 0, "5"},
      {"MEMO1", "LINENUMBER", "2", 0}, {"MEMO1", "LINENUMBER", nullptr, 0, "2"},
      {"MEMO1", "LINENUMBER", "0", 0}, {"MEMO1", "LINENUMBER", nullptr, 0, "1"},
      {"MEMO1", "LINENUMBER", "-1", 48},
      {"MEMO1", "PARAGRAPH_7", "seventh", 0}, {"MEMO1", "PARAGRAPHCOUNT", nullptr, 0, "7"},
      {"MEMO1", "PARAGRAPH_7", nullptr, 0, "seventh"}, {"MEMO1", "PARAGRAPH_1", nullptr, 0, "first"},
      {"MEMO1", "PARAGRAPHNUMBER", "3", 0}, {"MEMO1", "PARAGRAPHNUMBER", nullptr, 0, "3"},
      {"DBMEMO1", "PARAGRAPH_3", nullptr, 0, ""}, {"DBMEMO1", "PARAGRAPHCOUNT", nullptr, 0, "1"},
  });
  // 300 characters of text read back through TEXT as only the first 254.
  memo->SetTextBuf(QString(300, u'x'));
  RunSteps(bench, {{"MEMO1", "TEXT", nullptr, 0, QString(254, u'x').toUtf8().constData()}});
}

// CONTENTS "A" gives 2 because no memory file is current in this test, while an empty text on the
// list is accepted. SELECTEDITEMNAME matches apple to the APPLE node in any case.
TEST_F(ObjectPropertiesTest, ListsTreesAndTabs) {
  RunSteps(bench, {
      {"COMBO1", "ITEMNUMBER", "2", 0}, {"COMBO1", "ITEMNUMBER", nullptr, 0, "2"}, {"COMBO1", "TEXT", nullptr, 0, "Green"},
      {"COMBO1", "ITEMNUMBER", "0", 0}, {"COMBO1", "ITEMNUMBER", nullptr, 0, "0"}, {"COMBO1", "ITEMNUMBER", "4", 48},
      {"COMBO1", "CONTENTS", "x\r\ny", 0}, {"COMBO1", "CONTENTS", nullptr, 0, "x\r\ny"},
      {"COMBO1", "CONTENTS", "A", 2},  // no current memory file
      {"LIST1", "CONTENTS", "", 0},
      {"TREE1", "APPLE", nullptr, 0, "Apple"}, {"TREE1", "APPLE", "Green apple", 0}, {"TREE1", "APPLE", nullptr, 0, "Green apple"},
      {"TREE1", "PEAR", nullptr, 47}, {"TREE1", "PEAR", "x", 47},
      {"TREE1", "SELECTEDITEMTEXT", "x", 47}, {"TREE1", "SELECTEDITEMNAME", "apple", 0},
      {"TREE1", "SELECTEDITEMNAME", nullptr, 0, "APPLE"}, {"TREE1", "SELECTEDITEMTEXT", nullptr, 0, "Green apple"},
      {"TREE1", "SELECTEDITEMNAME", "nothing", 48},
      {"TABS1", "TITLEOFTAB_2", nullptr, 0, "Two"}, {"TABS1", "TITLEOFTAB_2", "Deux", 0}, {"TABS1", "TITLEOFTAB_2", nullptr, 0, "Deux"},
      {"TABS1", "TITLEOFTAB_4", "x", 48}, {"BUTTON1", "TITLEOFTAB_0", "x", 48}, {"BUTTON1", "TITLEOFTAB_1", "x", 47},
      {"TABS1", "SELECTEDTABTEXT", "three", 0}, {"TABS1", "SELECTEDTABNUMBER", nullptr, 0, "3"},
      {"TABS1", "SELECTEDTABTEXT", "nine", 48},
      {"PAGES1", "VISIBLETAB_2", "N", 0}, {"PAGES1", "VISIBLETAB_2", nullptr, 0, "N"}, {"PAGES1", "VISIBLETAB_3", "N", 48},
      {"BUTTON1", "VISIBLETAB_1", "maybe", 48},
      {"BOOK1", "ACTIVEPAGE", "2", 0}, {"BOOK1", "ACTIVEPAGE", nullptr, 0, "2"}, {"BOOK1", "ACTIVEPAGE", "3", 48},
      {"DOC", "VARLINE", "4", 0}, {"DOC", "VARLINE", nullptr, 0, "5"},
  });
  // SELECTEDTABNUMBER read and written back keeps the tab, on every tab control.
  for (const char* name : {"TABS1", "TABSET1", "PAGES1", "BOOK1"}) {
    // Each of the four tab controls must take tab 2, then accept its own reading of that number
    // and still read 2. So reads and writes use the same numbering on every kind.
    ASSERT_EQ(Write(bench.Object(name), "SELECTEDTABNUMBER", QStringLiteral("2")), 0) << name;
    QString number;
    GetObjectProperty(bench.Object(name), QStringLiteral("SELECTEDTABNUMBER"), number);
    EXPECT_EQ(Write(bench.Object(name), "SELECTEDTABNUMBER", number), 0) << name;
    GetObjectProperty(bench.Object(name), QStringLiteral("SELECTEDTABNUMBER"), number);
    EXPECT_EQ(number, QStringLiteral("2")) << name;
  }
}

// The steps run in order on one grid. Hiding CUSTNO twice is accepted both times and hides it
// once, and ROWSELECTCOUNT 7 is accepted but reads 0 here.
TEST_F(ObjectPropertiesTest, GridColumnsByNumberAndFieldName) {
  auto* grid = qobject_cast<TVODBGrid*>(bench.Object("GRID1"));
  RunSteps(bench, {
      {"GRID1", "COLOUROFCOLUMN_2", "RED", 0}, {"GRID1", "COLOUROFCOLUMN_2", nullptr, 0, "255"},
      {"GRID1", "COLOUROFCOLUMN_CUSTNO", "DEFAULT", 0}, {"GRID1", "COLOUROFCOLUMN_2", nullptr, 0, "DEFAULT"},
      {"GRID1", "TITLEOFCOLUMN_name", "Who", 0}, {"GRID1", "TITLEOFCOLUMN_1", nullptr, 0, "Who"},
      {"GRID1", "WIDTHOFCOLUMN_1", "70.4", 0}, {"GRID1", "WIDTHOFCOLUMN_1", nullptr, 0, "70"},
      {"GRID1", "VISIBLECOLUMN_CUSTNO", "N", 0}, {"GRID1", "VISIBLECOLUMN_CUSTNO", "N", 0},
      {"GRID1", "VISIBLECOLUMN_2", nullptr, 0, "N"},
      {"GRID1", "READONLYCOLUMN_3", "Y", 48}, {"GRID1", "READONLYCOLUMN_1", "maybe", 48},
      {"GRID1", "READONLYCOLUMN_1", "Y", 0}, {"GRID1", "READONLYCOLUMN_1", nullptr, 0, "Y"},
      {"GRID1", "COLUMNPOS_NAME", nullptr, 0, "0"}, {"GRID1", "COLUMNPOS_1", nullptr, 0, "1"},
      {"GRID1", "COLUMNPOS_NOFIELD", nullptr, 48},
      // A position that is no number, or a negative one, moves nothing.
      {"GRID1", "COLUMNPOS_1", "last", 48}, {"GRID1", "COLUMNPOS_1", "-1", 48}, {"GRID1", "COLUMNPOS_NAME", nullptr, 0, "0"},
      {"GRID1", "COLUMNPOS_1", "5", 0}, {"GRID1", "COLUMNPOS_NAME", nullptr, 0, "0"},
      {"GRID1", "ROWSELECTCOUNT", "7", 0}, {"GRID1", "ROWSELECTCOUNT", nullptr, 0, "0"},
      {"GRID1", "ROWSELECTCOUNT", "2.5", 48}, {"GRID1", "SCROLLBY", "2.5", 48},
      {"GRID1", "CSVFILE", "y", 0}, {"GRID1", "EXPORT", nullptr, 0, "Y"}, {"GRID1", "EXPORTING", nullptr, 0, "Y"},
      {"GRID1", "SELECTEDFIELD", nullptr, 0, ""}, {"GRID1", "SELECTEDFIELD", "NAME", 47},
      {"GRID1", "MULTISELECT", "Y", 0}, {"GRID1", "MULTISELECT", nullptr, 0, "Y"},
      {"BUTTON1", "ROWSELECT", "Y", 47}, {"BUTTON1", "ROWSELECT", "x", 48},
  });
  // A hidden column stays in ColumnFields with %%% before its field name; the second hide added no
  // second prefix.
  EXPECT_EQ(grid->ColumnFields, QStringList({QStringLiteral("NAME"), QStringLiteral("%%%CUSTNO")}));
  // NAME moves from position 0 to 1, and the hidden CUSTNO moves ahead of it with its prefix kept.
  EXPECT_EQ(Write(grid, "COLUMNPOS_NAME", QStringLiteral("1")), 0);
  EXPECT_EQ(grid->ColumnFields, QStringList({QStringLiteral("%%%CUSTNO"), QStringLiteral("NAME")}));
  // COLUMNORDER names fields without the prefix and restores NAME first, keeping CUSTNO hidden.
  EXPECT_EQ(Write(grid, "COLUMNORDER", QStringLiteral("NAME,CUSTNO")), 0);
  EXPECT_EQ(grid->ColumnFields, QStringList({QStringLiteral("NAME"), QStringLiteral("%%%CUSTNO")}));
  // Any name in the order that is not a column gives 48.
  EXPECT_EQ(Write(grid, "COLUMNORDER", QStringLiteral("NAME,NOSUCH")), 48);
}

// SYSMENU on a program window gives no error. VISIBLE on the document window and STATE on a button
// give 47, while a STATE text it does not know gives 48.
TEST_F(ObjectPropertiesTest, WindowProperties) {
  RunSteps(bench, {
      {"PROG", "SYSMENU", "X", 0},  // a program window ignores it
      {"DOC", "MODIFIED", "Y", 0}, {"DOC", "MODIFIED", nullptr, 0, "Y"}, {"DOC", "MODIFIED", "perhaps", 48},
      {"DOC", "ZOOM", "150", 0}, {"DOC", "ZOOM", nullptr, 0, "150"}, {"DOC", "ZOOM", "x", 48},
      {"DOC", "READONLY", "Y", 0}, {"DOC", "READONLY", nullptr, 0, "Y"},
      {"DOC", "STATE", "sideways", 48}, {"DOC", "VISIBLE", "N", 47}, {"BUTTON1", "STATE", "NORMAL", 47},
      {"DOC", "TEXT", "Letter", 0}, {"DOC", "TEXT", nullptr, 0, "Letter"},
      {"DOC", "NAME", nullptr, 47},
  });
  // READONLY written through the window reaches its editor.
  EXPECT_TRUE(bench.document.SysWPEditor->GetReadOnly());
}

}  // namespace
