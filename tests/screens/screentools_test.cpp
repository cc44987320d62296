// What a screen lends and borrows beside its controls, on the real main
// window: its toolbar's controls run their pairs as the main window's actions,
// a memo with the focus drives the quick-formatting tool bar, a query object's
// data source runs its state and calculation pairs, and the table opener's
// ";KEY" index and its question for old text-mode tables.
#include <QMdiArea>
#include <QMdiSubWindow>

#include "controls/controls.h"
#include "controls/toolbarfiles.h"
#include "database/dataselects.h"
#include "database/datafiles.h"
#include "interpreter/interpstate.h"
#include "platform/database/query.h"
#include "platform/database/session.h"
#include "screens/screens.h"
#include "shell/shelltestfixture.h"
#include "wordproc/wptoolbardlg.h"
#include "screentestdata.h"
#include "screenwindowtest.h"

using namespace screentest;

namespace {

class ScreenToolsTest : public ScreenWindowTest {
 protected:
  double Number(const char* name) const { return Var(QString::fromLatin1(name)).toDouble(); }
};

// A tool bar of the word processor that records which editor it serves.
class RecordingToolBar : public TWPCustomToolCtrl {
 public:
  void SetPalette(const TColor*) override {}
  bool SelectIcon(QObject*, int, int) override { return false; }
  bool DeselectIcon(QObject*, int, int) override { return false; }
  bool EnableIcon(QObject*, int, int, bool) override { return false; }
  void UpdateSelection(int, const QString&, int) override {}
};

QByteArray ToolControl(QWidget* control, const char* event, const QString& program) {
  control->setGeometry(0, 0, 60, 22);
  SetEventPair(control, QString::fromLatin1(event), {program, QString()});
  return ControlImage(control);
}

TEST_F(ScreenToolsTest, TheScreensToolbarControlsRunAsTheMainWindowsActions) {
  // The main window's toolbar, which takes the active screen's sub-panels.
  auto* mainBar = new TVOToolbar(main);
  mainBar->setObjectName(QStringLiteral("MainToolbar"));
  mainBar->setGeometry(0, 0, 600, 30);
  mainBar->show();
  auto* button = new TVOButton;
  button->setObjectName(QStringLiteral("Hit"));
  auto* edit = new TVOEdit;
  edit->setObjectName(QStringLiteral("Find"));
  edit->Tag = 1;
  Write("TOOLS.TBR", ToolbarFileBytes(30, {{SubPanelImage(QStringLiteral("Tools"), 1),
                                            {ToolControl(button, "Click", QStringLiteral("VOSCRIPT:EV HIT=HIT+1")),
                                             ToolControl(edit, "Enter", QStringLiteral("VOSCRIPT:EV IN=IN+1"))}}}));
  StreamObject form = Form(QStringLiteral("Tools"));
  form.Children.push_back(Hidden(QStringLiteral("ToolBarFileRememberingDummy"), QStringLiteral("TOOLS.TBR")));
  Write("TOOLS.SCR", Screen(form));
  RunIssuedCommand(QStringLiteral("EV HIT=0:IN=0"));
  QPointer<TSysDBBrowseForm> screen = Open("TOOLS.SCR");
  ASSERT_TRUE(screen);
  auto* hit = mainBar->findChild<TVOButton*>(QStringLiteral("Hit"));
  ASSERT_NE(hit, nullptr) << "the screen lends its sub-panel to the main toolbar";
  ASSERT_TRUE(hit->isVisible());
  QTest::mouseClick(hit, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(Number("HIT"), 1) << ReportedCodes();

  auto* find = mainBar->findChild<TVOEdit*>(QStringLiteral("Find"));
  ASSERT_NE(find, nullptr);
  find->setFocus(Qt::MouseFocusReason);
  QCoreApplication::processEvents();
  EXPECT_EQ(Number("IN"), 1) << "entering a toolbar edit runs its Enter pair";

  // The toolbar loaded again is wired once: a click runs its pair once.
  screen->LoadScreenToolbar(QStringLiteral("TOOLS.TBR"));
  QCoreApplication::processEvents();
  hit = mainBar->findChild<TVOButton*>(QStringLiteral("Hit"));
  ASSERT_NE(hit, nullptr);
  QTest::mouseClick(hit, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(Number("HIT"), 2);
}

TEST_F(ScreenToolsTest, AMemoWithTheFocusHasTheQuickFormattingToolBar) {
  TWPToolbarDlg* tools = TWPToolbarDlg::Instance();
  ASSERT_NE(tools, nullptr);
  auto* formatting = new RecordingToolBar;
  formatting->setParent(tools);
  tools->WPToolBar2 = formatting;
  StreamObject form = Form(QStringLiteral("Notes"));
  form.Children.push_back(Object("TVOMemo", QStringLiteral("Notes"), {Int("Left", 8), Int("Top", 40), Int("Width", 200), Int("Height", 80)}));
  form.Children.push_back(Object("TVOEdit", QStringLiteral("Name"), {Int("Left", 8), Int("Top", 8), Int("Width", 100), Int("Height", 22)}));
  Write("NOTES.SCR", Screen(form));
  QPointer<TSysDBBrowseForm> screen = Open("NOTES.SCR");
  ASSERT_TRUE(screen);
  auto* memo = screen->findChild<TVOMemo*>(QStringLiteral("Notes"));
  auto* name = screen->findChild<TVOEdit*>(QStringLiteral("Name"));
  ASSERT_TRUE(memo && name);
  auto* sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget());
  ASSERT_NE(sub, nullptr);
  main->MdiArea->setActiveSubWindow(sub);
  QCoreApplication::processEvents();
  name->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  EXPECT_EQ(memo->GetWPToolBar(), nullptr);
  // The tool window shows without taking the activation from the main window.
  tools->setAttribute(Qt::WA_ShowWithoutActivating);
  tools->show();
  main->activateWindow();
  QCoreApplication::processEvents();

  memo->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  ASSERT_TRUE(memo->hasFocus()) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none")
                                << ' ' << memo->isVisible() << memo->isEnabled() << int(memo->focusPolicy());
  EXPECT_EQ(memo->GetWPToolBar(), formatting) << "entering the memo attaches the tool bar";
  EXPECT_EQ(formatting->RtfEdit(), memo);

  name->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  EXPECT_EQ(memo->GetWPToolBar(), nullptr) << "leaving the memo gives it up";
  EXPECT_FALSE(tools->isVisible()) << "and the quick-formatting window is hidden";
}

// A query of the screen (Tag 2) becomes live when the screen opens; its data
// source runs its state-change pair on each change of state and, per
// calculated record, the commands of its calculated fields, then its
// calculation pair.
TEST_F(ScreenToolsTest, AQueryObjectRunsItsStateAndCalculationPairs) {
  MakeTable(Path("CUSTOMER.DB"), {"Ann", "Bob"});
  Write("EVENTS.PRG", "STATE\tEV STATES=STATES+1\n\tRE\n");
  StreamObject form = Form(QStringLiteral("Query"));
  form.Children.push_back(Object("TVOQuery", QStringLiteral("SQLQueryCUST"),
                                 {Text("DatabaseName", project.path()), Int("Tag", 2),
                                  Strings("SQL", {QStringLiteral("SELECT NAME FROM CUSTOMER")})}));
  form.Children.push_back(Object("TDataSorcerer", QStringLiteral("SQLSorcererCUST"),
                                 {Ident("DataSet", QStringLiteral("SQLQueryCUST")), Int("Tag", 2),
                                  Text("OnStateChangedProg", QStringLiteral("EVENTS")),
                                  Text("OnStateChangedLabel", QStringLiteral("STATE")),
                                  Text("OnCalcFieldsProg", QStringLiteral("VOSCRIPT:EV PAIRS=PAIRS+1"))}));
  Write("QUERY.SCR", Screen(form));
  RunIssuedCommand(QStringLiteral("EV STATES=0:CALCS=0:PAIRS=0"));
  QPointer<TSysDBBrowseForm> screen = Open("QUERY.SCR");
  ASSERT_TRUE(screen);
  TScreenSorcerer* source = nullptr;
  for (auto* s : screen->findChildren<TScreenSorcerer*>())
    if (s->Tag == 2) source = s;
  ASSERT_NE(source, nullptr);
  auto* query = qobject_cast<TQuery*>(source->DataSet());
  ASSERT_NE(query, nullptr) << "the screen's query is live";
  EXPECT_EQ(query->objectName(), QStringLiteral("SQLQueryCUST"));
  EXPECT_TRUE(query->Active()) << "a select query opens with its screen";
  EXPECT_GE(Number("STATES"), 1) << "opening is a change of state";
  EXPECT_EQ(Number("CALCS"), 0) << "no calculated fields yet";

  // A calculated field with a command; the query opened again.
  query->Close();
  TVOCalcField shout;
  shout.CalcFieldName = QStringLiteral("SHOUT");
  shout.CalcFieldCommand = QStringLiteral("EV CALCS=CALCS+1");
  shout.CalcFieldSize = 20;
  source->VOCalcFields.push_back(shout);
  source->SetDataSet(query);  // as a query object's data set is given again
  LinkDataSelect(query, source);
  ASSERT_TRUE(query->Active()) << ReportedCodes();
  QCoreApplication::processEvents();
  EXPECT_GE(Number("CALCS"), 1) << "the first record was calculated";
  EXPECT_EQ(Number("PAIRS"), Number("CALCS")) << "the pair follows the commands of each record";
  EXPECT_EQ(Rt().ErrorCode, 0);
  EXPECT_EQ(Rt().StateCode, 0);

  const double states = Number("STATES"), calcs = Number("CALCS");
  query->Next();
  EXPECT_GT(Number("CALCS"), calcs) << "the next record is calculated too";
  query->Close();
  EXPECT_GT(Number("STATES"), states) << "closing is a change of state";

  // A closing window runs none of them.
  screen->Closing = true;
  const double before = Number("STATES"), calcsBefore = Number("CALCS");
  query->Open();
  EXPECT_EQ(Number("STATES"), before);
  EXPECT_EQ(Number("CALCS"), calcsBefore);
  screen->Closing = false;
}

// The table named again with ";KEY": its window's table goes into that index,
// and an index the table lacks is error 60.
TEST_F(ScreenToolsTest, TheTableOpenerChoosesTheKeyIndex) {
  {
    TTable t;
    t.TableName = Path("PEOPLE.DB");
    t.FieldDefs.Add(QStringLiteral("_RecNo"), ftAutoInc);
    t.FieldDefs.Add(QStringLiteral("NAME"), ftString, 20);
    t.IndexDefs.Add(QString(), QStringLiteral("_RecNo"), ixPrimary);
    t.IndexDefs.Add(QStringLiteral("BYNAME"), QStringLiteral("NAME"), ixCaseInsensitive);
    t.CreateTable();
  }
  ASSERT_EQ(RunIssuedCommand(QStringLiteral("GE [PEOPLE.DB")).ErrorCode, 0) << ReportedCodes();
  const int i = FindDataFile(QString(), Path("PEOPLE.DB"));
  ASSERT_NE(i, 0);
  auto* table = qobject_cast<TTable*>(DataFiles().OpenDataFileTable.At(i).Table.data());
  ASSERT_NE(table, nullptr);
  struct Case {
    const char* Line;
    int Error;
    const char* Index;
  } cases[] = {{"GE [PEOPLE.DB ;KEY BYNAME", 0, "BYNAME"}, {"GE [PEOPLE.DB ;KEY NOSUCH", ErrIndexNotFound, "BYNAME"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    EXPECT_EQ(RunIssuedCommand(QString::fromLatin1(c.Line)).ErrorCode, c.Error) << ReportedCodes();
    EXPECT_EQ(table->IndexName().toUpper(), QString::fromLatin1(c.Index));
  }
}

// A ".DAT" table whose layout file beside it is not a screen of this system
// is offered for conversion; No leaves the command with its error.
TEST_F(ScreenToolsTest, AnOldTextModeTableIsOfferedForConversion) {
  QByteArray layout = "OLD LAYOUT";
  layout.append(200, '\0');
  struct Case {
    const char* Table;
    const char* Layout;
    bool Asked;
  } cases[] = {{"CUSTOMER.DAT", "CUSTOMER.SCR", true}, {"ORDERS.dat", "ORDERS.SCR", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Table);
    Write(c.Table, "1 Ann\r\n2 Bob\r\n");
    Write(c.Layout, layout);
    const size_t asked = prompts->History().size();
    if (c.Asked) prompts->PushResult(mrNo);
    const CommandOutcome out = RunIssuedCommand(QStringLiteral("GE [") + QString::fromLatin1(c.Table));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(out.ErrorCode, ErrInvalidFormat) << ReportedCodes();
    bool question = false;
    for (size_t k = asked; k < prompts->History().size(); ++k)
      question = question || prompts->History()[k].Text ==
                                 QStringLiteral("The file ") + Path(c.Table) +
                                     QStringLiteral("\rappears to be an old DOS-type data file.\rDo you want to convert it now?");
    EXPECT_EQ(question, c.Asked);
    EXPECT_EQ(Windows().OpenScreens.Count(), 0) << "no window is left behind";
  }
}

}  // namespace
