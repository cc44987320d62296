// The events of a screen's controls as a user raises them: tab and page
// changes ask first and report after, note books, trees and grids report their
// moves, links in memos run or open for editing, a click an exit action took
// away is given again, and data edits follow the AutoEdit setting.
#include <QDialog>
#include <QLineEdit>

#include "controls/controls.h"
#include "database/datafiles.h"
#include "interpreter/interpstate.h"
#include "interpreter/runloop.h"
#include "platform/database/datasource.h"
#include "platform/database/session.h"
#include "platform/database/table.h"
#include "screens/screens.h"
#include "screenwindowtest.h"
#include "screentestdata.h"

using namespace screentest;

namespace {

// Fixture that writes a screen, opens it the way a program does, and reads counters that the
// controls' event programs raise.
class ScreenEventsTest : public ScreenWindowTest {
 protected:
  // Writes the screen, opens it with GET and shows it.
  TSysDBBrowseForm* Open(const StreamObject& form, const QString& id = {}) {
    Write("EVENTS.SCR", Screen(form, id));
    // The screen is opened by the interpreter's own GET command, not directly, so the event
    // programs run as they would for a user.
    const CommandOutcome out = RunIssuedCommand(QStringLiteral("GE [EVENTS.SCR"));
    EXPECT_EQ(out.ErrorCode, 0) << ReportedCodes();
    // Open screens are kept by upper-cased path, so the lookup upper-cases the path before
    // searching.
    auto* screen = qobject_cast<TSysDBBrowseForm*>(Windows().OpenScreens.Find(Path("EVENTS.SCR").toUpper()));
    if (screen) {
      screen->show();
      screen->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(screen));
    }
    return screen;
  }
  // An empty or non-numeric variable reads as 0 here, so an event that never ran shows up as 0.
  double Num(const char* name) const { return Var(QString::fromLatin1(name)).toDouble(); }
};

// A command line that counts in a variable.
QString Count(const char* name) { return QStringLiteral("VOSCRIPT:EV %1=%1+1").arg(QLatin1String(name)); }

// Builds the event property name from the event, so that Pair("BeforeChange", p) gives the
// property OnBeforeChangeProg holding p. Count("TB") gives the program "VOSCRIPT:EV TB=TB+1".
StreamProperty Pair(const char* event, const QString& prog) {
  return Text(QStringLiteral("On%1Prog").arg(QLatin1String(event)).toLatin1().constData(), prog);
}

template <typename T>
T* Child(QWidget* screen, const char* name) {
  // A null screen gives null, so a single assert on the result covers both a missing screen and a
  // missing child.
  return screen ? screen->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

TEST_F(ScreenEventsTest, TabChangesAskBeforeAndReportAfterAndCanBeRefused) {
  StreamObject form = Form();
  form.Children.push_back(Object("TVOTabSet32", QStringLiteral("Tabs"),
                                 {Int("Left", 8), Int("Top", 8), Int("Width", 300), Int("Height", 24),
                                  Strings("Tabs", {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")}),
                                  Pair("BeforeChange", Count("TB")), Pair("AfterChange", Count("TA"))}));
  form.Children.push_back(Object("TVOPageControl", QStringLiteral("Pages"),
                                 {Int("Left", 8), Int("Top", 60), Int("Width", 300), Int("Height", 120),
                                  Pair("BeforeChange", Count("PB")), Pair("AfterChange", Count("PA"))}));
  // Counters are zeroed before the screen opens, so that programs run while the screen loads do
  // not find them empty.
  RunIssuedCommand(QStringLiteral("EV TB=0:TA=0:PB=0:PA=0"));
  TSysDBBrowseForm* screen = Open(form);
  ASSERT_NE(screen, nullptr);
  auto* tabs = Child<TVOTabSet32>(screen, "Tabs");
  auto* pages = Child<TVOPageControl>(screen, "Pages");
  ASSERT_TRUE(tabs && pages);
  // Adding the pages and choosing the first one can already run the page control's pair, so PB and
  // PA are zeroed again afterwards.
  for (const char* page : {"First", "Second", "Third"}) pages->addTab(new QWidget, QString::fromLatin1(page));
  pages->setCurrentIndex(0);
  RunIssuedCommand(QStringLiteral("EV PB=0:PA=0"));

  // A Case bundles, for the tab set and for the page control, the bar to click, how to read the
  // current page, how to allow or refuse changes, and the names of its two counters. The same
  // steps then run for both controls.
  struct Case {
    QTabBar* bar;
    std::function<int()> current;
    std::function<void(bool)> allow;
    const char *before, *after;
  };
  const std::vector<Case> cases{
      {tabs, [&] { return tabs->currentIndex(); }, [&](bool on) { tabs->AllowChange = on; }, "TB", "TA"},
      {pages->tabBar(), [&] { return pages->currentIndex(); }, [&](bool on) { pages->AllowChange = on; }, "PB", "PA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    // Clicking the centre of tab 1 changes the page once, so both the before counter and the after
    // counter reach 1.
    QTest::mouseClick(c.bar, Qt::LeftButton, Qt::NoModifier, c.bar->tabRect(1).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(c.current(), 1);
    EXPECT_EQ(Num(c.before), 1);
    EXPECT_EQ(Num(c.after), 1);
    // Refused: the pair ran, the page stays, nothing is reported after.
    c.allow(false);
    // With changes refused, the click on tab 2 still runs the before program, taking its counter
    // to 2, but the page stays at 1 and the after counter stays at 1.
    QTest::mouseClick(c.bar, Qt::LeftButton, Qt::NoModifier, c.bar->tabRect(2).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(c.current(), 1);
    EXPECT_EQ(Num(c.before), 2);
    EXPECT_EQ(Num(c.after), 1);
    // Changes are allowed again so that the control is left as it was found.
    c.allow(true);
  }
}

TEST_F(ScreenEventsTest, NoteBooksTreesAndGridsReportTheirMoves) {
  StreamObject form = Form();
  form.Children.push_back(Object("TVONoteBook", QStringLiteral("Book"),
                                 {Int("Left", 8), Int("Top", 8), Int("Width", 100), Int("Height", 40),
                                  Pair("PageChanged", Count("BOOK"))}));
  form.Children.push_back(Object("TVOTreeView", QStringLiteral("Tree"),
                                 {Int("Left", 8), Int("Top", 60), Int("Width", 150), Int("Height", 100),
                                  Pair("Change", Count("TREE"))}));
  form.Children.push_back(Object("TVODBGrid", QStringLiteral("Grid"),
                                 {Int("Left", 170), Int("Top", 60), Int("Width", 220), Int("Height", 150),
                                  Pair("RowEnter", Count("RE")), Pair("RowExit", Count("RX")),
                                  Pair("ColEnter", Count("CE")), Pair("ColExit", Count("CX"))}));
  RunIssuedCommand(QStringLiteral("EV BOOK=0:TREE=0:RE=0:RX=0:CE=0:CX=0"));
  TSysDBBrowseForm* screen = Open(form);
  ASSERT_NE(screen, nullptr);
  auto* book = Child<TVONoteBook>(screen, "Book");
  auto* tree = Child<TVOTreeView>(screen, "Tree");
  auto* grid = Child<TVODBGrid>(screen, "Grid");
  ASSERT_TRUE(book && tree && grid);

  book->addWidget(new QWidget);
  book->addWidget(new QWidget);
  // Adding the two pages may already have moved the note book, so BOOK is reset before the one
  // move being checked.
  RunIssuedCommand(QStringLiteral("EV BOOK=0"));
  book->setCurrentIndex(1);
  EXPECT_EQ(Num("BOOK"), 1);

  tree->AddNamedNode(QStringLiteral("ROOT"), QStringLiteral("A"), 0, QStringLiteral("Apples"));
  tree->AddNamedNode(QStringLiteral("ROOT"), QStringLiteral("B"), 0, QStringLiteral("Pears"));
  // TREE is reset after the nodes are added, so that only the click and the key below are counted.
  RunIssuedCommand(QStringLiteral("EV TREE=0"));
  const QRect second = tree->visualItemRect(tree->NodeByName(QStringLiteral("B")));
  // Clicking node B selects it, which is one change. Key Up then moves to A, which is a second
  // change.
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
  EXPECT_EQ(Num("TREE"), 1);
  QTest::keyClick(tree, Qt::Key_Up);
  EXPECT_EQ(Num("TREE"), 2);

  // The grid gets its rows after the screen is loaded: a table of three
  // records; each move the grid starts runs the exit pair, then the enter pair.
  TTable table;
  table.TableName = Path("MOVES.DB");
  // The table is built by hand with an auto-increment ID as its primary index, and three records
  // whose NAME is Ann, Bob and Cid, in that order.
  table.FieldDefs.Add(QStringLiteral("ID"), ftAutoInc);
  table.FieldDefs.Add(QStringLiteral("NAME"), ftString, 20);
  table.FieldDefs.Add(QStringLiteral("CITY"), ftString, 20);
  table.IndexDefs.Add(QString(), QStringLiteral("ID"), ixPrimary);
  table.CreateTable();
  table.Open();
  for (const char* name : {"Ann", "Bob", "Cid"}) {
    table.Append();
    table.FieldByName(QStringLiteral("NAME"))->SetAsString(QString::fromLatin1(name));
    table.Post();
  }
  // The cursor starts on the first record, so the grid's current row is row 0, Ann.
  table.First();
  TDataSource source;
  source.SetDataSet(&table);
  grid->SetDataLink(&source);
  // One click at row 1, column 1 moves both the row and the column, so each exit pair and each
  // enter pair runs once.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                    grid->visualRect(grid->model()->index(1, 1)).center());
  EXPECT_EQ(grid->currentIndex(), grid->model()->index(1, 1));
  EXPECT_EQ(Num("RX"), 1);
  EXPECT_EQ(Num("RE"), 1);
  EXPECT_EQ(Num("CX"), 1);
  EXPECT_EQ(Num("CE"), 1);
  // Key Right changes only the column, so the column counters reach 2 while the row counters stay
  // at 1.
  QTest::keyClick(grid, Qt::Key_Right);
  EXPECT_EQ(Num("CX"), 2);
  EXPECT_EQ(Num("CE"), 2);
  EXPECT_EQ(Num("RX"), 1) << "the row stayed";
  // Key Down moves to row 2. The table's cursor follows the grid, which is why NAME then reads
  // Cid.
  QTest::keyClick(grid, Qt::Key_Down);
  EXPECT_EQ(Num("RX"), 2);
  EXPECT_EQ(Num("RE"), 2);
  EXPECT_EQ(Num("CX"), 2) << "the column stayed";
  EXPECT_EQ(table.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Cid"));
  // The grid is unlinked before the end of the test, so that it keeps no link to the source and
  // table, which are locals that go out of scope here.
  grid->SetDataLink(nullptr);
  table.Close();
}

// The screen point of a character of the memo's first line.
QPoint MemoPoint(TWPCustomRichText* memo, int index) {
  // Finds the point on screen of a character on the first line of the first paragraph. It adds 2
  // pixels across into that character and 8 pixels down from the line's top.
  TWPRTFTextInput& e = *memo->GetEngine();
  TParagraph* p = e.FirstPar;
  TLine* l = p->FirstLine;
  return QPoint(e.LayoutToScreen(e.CharXInLayout(p, l, index) + e.ScrollX) + 2, e.LayoutToScreen(e.TextTop(l) - e.ScrollY) + 8);
}

TEST_F(ScreenEventsTest, ALinkInAReadOnlyMemoRunsAndInAnEditableOneIsEdited) {
  StreamObject form = Form();
  form.Children.push_back(Object("TVOMemo", QStringLiteral("Notes"),
                                 {Int("Left", 8), Int("Top", 8), Int("Width", 300), Int("Height", 80)}));
  form.Children.push_back(Object("TVOMemo", QStringLiteral("Help"),
                                 {Int("Left", 8), Int("Top", 100), Int("Width", 300), Int("Height", 80),
                                  {QStringLiteral("ReadOnly"), StreamValue::Boolean(true)}}));
  RunIssuedCommand(QStringLiteral("EV RAN=0"));
  TSysDBBrowseForm* screen = Open(form);
  ASSERT_NE(screen, nullptr);
  auto* notes = Child<TVOMemo>(screen, "Notes");
  auto* help = Child<TVOMemo>(screen, "Help");
  ASSERT_TRUE(notes && help);
  ASSERT_TRUE(help->GetReadOnly());
  // The memo is made editable only long enough to insert the link, then set read-only again, so
  // the click below meets a read-only memo.
  help->SetReadOnly(false);
  ASSERT_TRUE(help->InsertHyperlink(QStringLiteral("Run it"), QStringLiteral("VOSCRIPT:EV RAN=RAN+1")));
  help->SetReadOnly(true);
  // One click on a link of the screen's own read-only memo runs it.
  QTest::mouseClick(help->viewport(), Qt::LeftButton, Qt::NoModifier, MemoPoint(help, 2));
  QCoreApplication::processEvents();
  EXPECT_EQ(Num("RAN"), 1) << ReportedCodes();

  // In an editable memo a double click opens the link for editing.
  ASSERT_TRUE(notes->InsertHyperlink(QStringLiteral("Old"), QStringLiteral("old.htm")));
  QString shownText, shownLink;
  // The handler answers the link dialog. It records the text and link it was shown, replaces them
  // with New and new.htm, and accepts. If either field is missing it rejects instead, so the
  // recorded values stay empty and the checks below fail.
  prompts->SetDialogHandler([&](QDialog& dialog) {
    auto* text = dialog.findChild<QLineEdit*>(QStringLiteral("TextEdit"));
    auto* link = dialog.findChild<QLineEdit*>(QStringLiteral("StampEdit"));
    if (!text || !link) return int(QDialog::Rejected);
    shownText = text->text();
    shownLink = link->text();
    text->setText(QStringLiteral("New"));
    link->setText(QStringLiteral("new.htm"));
    return int(QDialog::Accepted);
  });
  QTest::mouseDClick(notes->viewport(), Qt::LeftButton, Qt::NoModifier, MemoPoint(notes, 1));
  QCoreApplication::processEvents();
  // The handler is cleared so that no later dialog in this test is answered by it.
  prompts->SetDialogHandler(nullptr);
  EXPECT_EQ(shownText, QStringLiteral("Old"));
  EXPECT_EQ(shownLink, QStringLiteral("old.htm"));
  QString text, stamp;
  int calls = 0;
  // The memo's link event records what it is given. With one-click links switched on, a single
  // click reports the edited link, New and new.htm, and RAN shows that nothing was run.
  notes->HyperLinkEvent = [&](TWPCustomRtfEdit*, const QString& t, const QString& s, int) {
    text = t;
    stamp = s;
    ++calls;
  };
  notes->OneClickHyperlink = true;
  QTest::mouseClick(notes->viewport(), Qt::LeftButton, Qt::NoModifier, MemoPoint(notes, 1));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(text, QStringLiteral("New"));
  EXPECT_EQ(stamp, QStringLiteral("new.htm"));
  EXPECT_EQ(Num("RAN"), 1) << "editing ran nothing";
}

// Leaving an edit whose exit action runs a program: the check box clicked to
// leave it is ticked once, and the edit's Enter key types nothing.
TEST_F(ScreenEventsTest, AClickThatEndsAnExitActionIsGivenOnce) {
  StreamObject form = Form();
  form.Children.push_back(Object("TVOEdit", QStringLiteral("Name"),
                                 {Int("Left", 8), Int("Top", 8), Int("Width", 120), Pair("Exit", QStringLiteral("LEAVE")),
                                  Text("OnExitLabel", QStringLiteral("GO"))}));
  form.Children.push_back(Object("TVOCheckBox", QStringLiteral("Agree"),
                                 {Int("Left", 8), Int("Top", 40), Int("Width", 120), Text("Caption", QStringLiteral("Agree")),
                                  Pair("Click", Count("CLICKS"))}));
  // LEAVE.PRG has a label GO, separated by a tab. Under it the program adds 1 to LEFT, sets X
  // twice and then returns, which gives the message pump some statements to run between.
  Write("LEAVE.PRG", "GO\tEV LEFT=LEFT+1\n\tEV X=1\n\tEV X=2\n\tRE\n");
  RunIssuedCommand(QStringLiteral("EV LEFT=0:CLICKS=0"));
  TSysDBBrowseForm* screen = Open(form);
  ASSERT_NE(screen, nullptr);
  auto* name = Child<TVOEdit>(screen, "Name");
  auto* agree = Child<TVOCheckBox>(screen, "Agree");
  ASSERT_TRUE(name && agree);
  name->setFocus();
  QCoreApplication::processEvents();
  ASSERT_TRUE(name->hasFocus());
  // The program of the exit action lets messages through: the release comes
  // while it runs, before the press reaches the box.
  RunLoop().PumpInterval = 1;
  // At x = 6 the point falls on the check box's indicator rather than on its caption.
  const QPoint at(6, agree->height() / 2);  // on the box itself
  // The release is posted to the queue before the press is sent. The press takes focus from the
  // edit, which starts the exit program, and that program's pumping delivers the queued release.
  QCoreApplication::postEvent(agree, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(at), agree->mapToGlobal(QPointF(at)),
                                                     Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
  QTest::mousePress(agree, Qt::LeftButton, Qt::NoModifier, at);
  QCoreApplication::processEvents();
  // Processing events twice lets anything queued during the exit program be delivered as well.
  QCoreApplication::processEvents();
  // LEFT at 1 shows the exit program ran exactly once. The box is checked and not left held down,
  // and its click program ran once.
  EXPECT_EQ(Num("LEFT"), 1);
  EXPECT_TRUE(agree->isChecked());
  EXPECT_FALSE(agree->isDown());
  EXPECT_EQ(Num("CLICKS"), 1);
  // A plain click afterwards is one click.
  QTest::mouseClick(agree, Qt::LeftButton, Qt::NoModifier, at);
  QCoreApplication::processEvents();
  EXPECT_FALSE(agree->isChecked());
  EXPECT_EQ(Num("CLICKS"), 2);
}

TEST_F(ScreenEventsTest, EnterMovesOnFromAnEditWithoutKeyProgramAndTypesNothing) {
  StreamObject form = Form();
  form.Children.push_back(Object("TVOEdit", QStringLiteral("First"), {Int("Left", 8), Int("Top", 8)}));
  form.Children.push_back(Object("TVOComboBox", QStringLiteral("Choice"),
                                 {Int("Left", 8), Int("Top", 40), Pair("Key", Count("KEYS"))}));
  RunIssuedCommand(QStringLiteral("EV KEYS=0"));
  TSysDBBrowseForm* screen = Open(form);
  ASSERT_NE(screen, nullptr);
  auto* first = Child<TVOEdit>(screen, "First");
  auto* choice = Child<TVOComboBox>(screen, "Choice");
  ASSERT_TRUE(first && choice);
  // The combo box is made editable after loading, so that typing and Enter go into its own line
  // edit.
  choice->setEditable(true);
  first->setFocus();
  QCoreApplication::processEvents();
  QTest::keyClick(first, Qt::Key_Return);
  // Focus can land on the combo box's inner line edit, so either the box itself or one of its
  // children is accepted.
  EXPECT_TRUE(choice->hasFocus() || choice->isAncestorOf(QApplication::focusWidget()));
  // An editable combo box with a key program runs it, and Enter adds no entry.
  QTest::keyClicks(choice, QStringLiteral("x"));
  // The count is taken after typing x, so that an x added as a new entry by Enter would show up as
  // a difference.
  const int entries = choice->count();
  QTest::keyClick(choice, Qt::Key_Return);
  EXPECT_EQ(choice->count(), entries);
  EXPECT_GE(Num("KEYS"), 1);
}

class AutoEditTest : public ScreenEventsTest, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    // The setting is chosen before the base SetUp is called, so it is already in place while the
    // base fixture prepares itself. The section is named Velmora_Environment and the key is
    // AutoEdit, set to 1 or 0.
    extraIni = GetParam() ? "[Velmora_Environment]\r\nAutoEdit=1\r\n" : "[Velmora_Environment]\r\nAutoEdit=0\r\n";
    ScreenEventsTest::SetUp();
  }
};

// On a record being browsed, typing into a data edit starts its edit only
// with AutoEdit; without it the edit takes no typing and the record stays.
TEST_P(AutoEditTest, TypingStartsAnEditOnlyWithAutoEdit) {
  // The table has one record, Ann. The screen's data source has tag 1, and its data edit is bound
  // to field NAME through DataSorcerer1.
  MakeTable(Path("CUSTOMER.DB"), {"Ann"});
  StreamObject form = Form();
  AddTable(form, QStringLiteral("1"), QString(), QStringLiteral("CUSTOMER.DB"), 1);
  form.Children.push_back(Object("TVODBEdit", QStringLiteral("NameField"),
                                 {Int("Left", 8), Int("Top", 8), Text("DataSource", QStringLiteral("DataSorcerer1")),
                                  Text("DataField", QStringLiteral("NAME"))}));
  TSysDBBrowseForm* screen = Open(form, QStringLiteral("CUSTOMER.DB"));
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(RunIssuedCommand(QStringLiteral("GE #1[CUSTOMER.DB")).ErrorCode, 0) << ReportedCodes();
  auto* field = Child<TVODBEdit>(screen, "NameField");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text(), QStringLiteral("Ann"));
  field->setFocus();
  // The cursor is moved to the end of the text, so typing ie appends to Ann and gives Annie when
  // AutoEdit is on.
  field->end(false);
  QTest::keyClicks(field, QStringLiteral("ie"));
  ASSERT_EQ(RunIssuedCommand(QStringLiteral("ST [CUSTOMER.DB")).ErrorCode, 0) << ReportedCodes();
  screen->close();
  // The screen is closed and its deferred deletion is flushed, so the screen's table is released
  // before a fresh TTable reads back what was stored.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  TTable t;
  t.TableName = Path("CUSTOMER.DB");
  t.Open();
  t.First();
  EXPECT_EQ(t.FieldByName(QStringLiteral("NAME"))->AsString(), GetParam() ? QStringLiteral("Annie") : QStringLiteral("Ann"));
  t.Close();
}

// Runs the test twice, once with AutoEdit on and once with it off.
INSTANTIATE_TEST_SUITE_P(Setting, AutoEditTest, testing::Bool());

// Data sources that look values up in one another are released after their users.
TEST_F(ScreenEventsTest, ALookupSourceIsReleasedAfterTheSourceThatUsesIt) {
  MakeTable(Path("ORDERS.DB"));
  MakeTable(Path("PARTS.DB"));
  StreamObject form = Form();
  // The parts table is added before the orders table, with tag 0 against tag 1, so it comes first
  // unless the lookup reorders them.
  AddTable(form, QStringLiteral("P"), QString(), QStringLiteral("PARTS.DB"), 0);
  AddTable(form, QStringLiteral("O"), QString(), QStringLiteral("ORDERS.DB"), 1);
  TSysDBBrowseForm* screen = Open(form);
  ASSERT_NE(screen, nullptr);
  auto* parts = qobject_cast<TScreenSorcerer*>(GetDataFileSorcerer(QString(), Path("PARTS.DB")));
  TScreenSorcerer* orders = nullptr;
  TScreenSorcerer* partsOnScreen = nullptr;
  // The screen's two sources are found by the end of their linked table name, compared without
  // regard to case.
  for (auto* s : screen->findChildren<TScreenSorcerer*>()) {
    if (s->LinkedTable.endsWith(QLatin1String("ORDERS.DB"), Qt::CaseInsensitive)) orders = s;
    if (s->LinkedTable.endsWith(QLatin1String("PARTS.DB"), Qt::CaseInsensitive)) partsOnScreen = s;
  }
  (void)parts;
  ASSERT_TRUE(orders && partsOnScreen);
  // The parts source comes first in the release list; the orders look parts up.
  TVOCalcField lookup;
  lookup.CalcFieldName = QStringLiteral("PARTNAME");
  lookup.Kind = ckLookup;
  lookup.LookupSource = partsOnScreen;
  orders->VOCalcFields.push_back(lookup);
  const QString ordersName = orders->objectName(), partsName = partsOnScreen->objectName();
  // TidyUp releases the orders source before the parts source it looks values up in. Afterwards no
  // data file stays open.
  screen->TidyUp();
  EXPECT_EQ(screen->ReleaseOrder, QStringList({ordersName, partsName}));
  EXPECT_EQ(DataFiles().OpenDataFileTable.Count(), 0);
}

// GET of a bare table shows it in a screen window with a default screen.
TEST_F(ScreenEventsTest, GetOfATableOpensItsScreenWindow) {
  MakeTable(Path("CUSTOMER.DB"), {"Ann", "Bob"});
  ASSERT_EQ(RunIssuedCommand(QStringLiteral("GE [CUSTOMER.DB")).ErrorCode, 0) << ReportedCodes();
  auto* screen = qobject_cast<TSysDBBrowseForm*>(Windows().CurrentWindow.data());
  ASSERT_NE(screen, nullptr);
  // A table without its own screen gets a default screen whose file name starts with
  // AUTOSCREENFILE, and the window is idle once GET returns.
  EXPECT_TRUE(screen->FileName.startsWith(QLatin1String("AUTOSCREENFILE")));
  EXPECT_TRUE(screen->HasDataFile);
  EXPECT_TRUE(screen->isVisible());
  EXPECT_EQ(screen->ActionsRunning, 0) << "ready for the user";
  // FindDataFile returns 0 when the table is not open, so a nonzero entry means CUSTOMER.DB is
  // registered. That registration records this form, used once.
  const int entry = FindDataFile(QString(), Path("CUSTOMER.DB"));
  ASSERT_NE(entry, 0);
  EXPECT_EQ(DataFiles().OpenDataFileTable.At(entry).Form, screen);
  EXPECT_EQ(DataFiles().OpenDataFileTable.At(entry).UseCount, 1);
  // Again: the same window, no second use.
  QPointer<TSysDBBrowseForm> first(screen);
  // The second GET moves to record 2, which is Bob, but does not add a second use of the data
  // file.
  ASSERT_EQ(RunIssuedCommand(QStringLiteral("GE #2[CUSTOMER.DB")).ErrorCode, 0) << ReportedCodes();
  EXPECT_EQ(Windows().CurrentWindow.data(), first.data());
  EXPECT_EQ(DataFiles().OpenDataFileTable.At(FindDataFile(QString(), Path("CUSTOMER.DB"))).UseCount, 1);
  RunIssuedCommand(QStringLiteral("EV N=NAME"));
  EXPECT_EQ(Var(QStringLiteral("N")), QStringLiteral("Bob"));
  // Its table goes with the window.
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->close());
  // Closing the window schedules its deletion. Flushing that deletion releases the window's table,
  // so FindDataFile then returns 0.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(FindDataFile(QString(), Path("CUSTOMER.DB")), 0);
}

// ";FIRST" and ";LAST" leave the blank new record of a table just opened, and
// of its window opened again.
TEST_F(ScreenEventsTest, FirstAndLastPositionTheTableOfItsWindow) {
  MakeTable(Path("CUSTOMER.DB"), {"Ann", "Bob", "Cy"});
  const struct {
    const char* command;
    const char* name;
  } cases[] = {{"GE [CUSTOMER.DB ;FIRST", "Ann"}, {"GE [CUSTOMER.DB ;LAST", "Cy"}, {"GE [CUSTOMER.DB ;FIRST", "Ann"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    ASSERT_EQ(RunIssuedCommand(QString::fromLatin1(c.command)).ErrorCode, 0) << ReportedCodes();
    RunIssuedCommand(QStringLiteral("EV N=NAME"));
    EXPECT_EQ(Var(QStringLiteral("N")), QString::fromLatin1(c.name));
  }
  // All three GETs share one screen window.
  EXPECT_EQ(Windows().OpenScreens.Count(), 1);
}

// A table the engine cannot open leaves its error and no window behind.
TEST_F(ScreenEventsTest, ATableThatCannotOpenLeavesNoWindow) {
  // The file holds 23 bytes of plain text rather than a table.
  Write("BROKEN.DB", QByteArray("this is no table at all", 23));
  const CommandOutcome out = RunIssuedCommand(QStringLiteral("GE [BROKEN.DB"));
  EXPECT_NE(out.ErrorCode, 0);
  // Deferred deletions are flushed so that any window half built by the failed GET would already
  // be gone when the checks run.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Windows().OpenScreens.Count(), 0);
  EXPECT_TRUE(main->findChildren<TSysDBBrowseForm*>().isEmpty());
  EXPECT_EQ(FindDataFile(QString(), Path("BROKEN.DB")), 0);
}

}  // namespace
