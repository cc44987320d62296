// Screens on the real main window: a program opens a screen over a table, a
// click on its button runs the button's program, which sets a field by name
// and stores the record; actions nest at most five deep; a screen closes only
// when no action of it runs; two screens share one open table.
#include <QTimer>

#include "controls/controls.h"
#include "database/datafiles.h"
#include "interpreter/interpstate.h"
#include "interpreter/runloop.h"
#include "interpreter/useractions.h"
#include "platform/database/session.h"
#include "screens/screens.h"
#include "screenwindowtest.h"
#include "screentestdata.h"

using namespace screentest;

namespace {

class ScreenRunTest : public ScreenWindowTest {
 protected:
  void WriteScreen(const char* name, const StreamObject& form, const QString& id = {}) {
    Write(name, Screen(form, id));
  }
  TSysDBBrowseForm* OpenScreen(const char* name) {
    return qobject_cast<TSysDBBrowseForm*>(Windows().OpenScreens.Find(Path(name).toUpper()));
  }
  // The NAME of every record of a table, read through a table of its own.
  QStringList Names(const char* table) {
    TTable t;
    t.TableName = Path(table);
    t.Open();
    QStringList names;
    for (t.First(); !t.Eof(); t.Next()) names << t.FieldByName(QStringLiteral("NAME"))->AsString();
    t.Close();
    return names;
  }
  const TSysDataFileInfo* Entry(const char* table) {
    const int i = FindDataFile(QString(), Path(table));
    return i ? &DataFiles().OpenDataFileTable.At(i) : nullptr;
  }
};

// A screen over CUSTOMER.DB with a button that runs SAVE of SHOP.PRG.
StreamObject ShopScreen() {
  StreamObject form = Form(QStringLiteral("Shop"));
  AddTable(form, QStringLiteral("1"), QString(), QStringLiteral("CUSTOMER.DB"), 1);
  form.Children.push_back(Button(QStringLiteral("SaveButton"), QStringLiteral("Save"), QStringLiteral("SHOP"),
                                 QStringLiteral("SAVE")));
  form.Children.push_back(Object("TVODBEdit", QStringLiteral("NameField"),
                                 {Int("Left", 100), Int("Top", 40), Text("DataSource", QStringLiteral("DataSorcerer1")),
                                  Text("DataField", QStringLiteral("NAME"))}));
  form.Children.push_back(Object("TVOEdit", QStringLiteral("NameEdit"),
                                 {Int("Left", 8), Int("Top", 40), Text("OnEnterProg", QStringLiteral("SHOP")),
                                  Text("OnEnterLabel", QStringLiteral("BUSY"))}));
  return form;
}

TEST_F(ScreenRunTest, AClickRunsTheButtonsProgramWhichStoresTheRecord) {
  MakeTable(Path("CUSTOMER.DB"), {"Ann"});
  WriteScreen("SHOP.SCR", ShopScreen(), QStringLiteral("CUSTOMER.DB"));
  Write("SHOP.PRG", "SAVE\tEV NAME=\"Clicked\"\n\tEV SEEN=NAME\n\tST [CUSTOMER.DB\n\tEV SAVED=1\n\tRE\n");
  Write("OPENER.PRG", "START\tGE [SHOP.SCR\n\tEV OPENED=1\n\tRE\n");
  RunIssuedCommand(QStringLiteral("EV SAVED=0:OPENED=0"));
  // The program runs as an action of the main window would run it.
  RunObjectAction(QStringLiteral("OPENER"), QStringLiteral("START"), nullptr);
  ASSERT_EQ(Rt().ErrorCode, 0) << ReportedCodes();
  QCoreApplication::processEvents();
  EXPECT_EQ(Var(QStringLiteral("OPENED")).toDouble(), 1) << ReportedCodes();
  TSysDBBrowseForm* screen = OpenScreen("SHOP.SCR");
  ASSERT_NE(screen, nullptr) << ReportedCodes();
  EXPECT_TRUE(screen->HasDataFile);
  ASSERT_NE(Entry("CUSTOMER.DB"), nullptr);
  EXPECT_EQ(Entry("CUSTOMER.DB")->UseCount, 1);
  EXPECT_EQ(Entry("CUSTOMER.DB")->Form, screen);

  auto* button = screen->findChild<TVOButton*>(QStringLiteral("SaveButton"));
  ASSERT_NE(button, nullptr);
  screen->show();
  // The data edit shows the blank new record; the button's program fills its
  // field by name and stores the record, and the edit shows what it wrote.
  auto* field = screen->findChild<TVODBEdit*>(QStringLiteral("NameField"));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text(), QString());
  QTest::mouseClick(button, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(Var(QStringLiteral("SAVED")).toDouble(), 1) << ReportedCodes();
  EXPECT_EQ(Var(QStringLiteral("SEEN")), QStringLiteral("Clicked")) << "the field reads back by name";
  EXPECT_TRUE(ErrorDialogs().empty()) << ErrorDialogs().front().toStdString();
  EXPECT_EQ(screen->ActionsRunning, 0);
  EXPECT_EQ(field->text(), QStringLiteral("Clicked"));

  QPointer<TSysDBBrowseForm> watch(screen);
  EXPECT_TRUE(screen->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Entry("CUSTOMER.DB"), nullptr) << "the screen's table went with it";
  EXPECT_EQ(Windows().OpenScreens.IndexOfObject(watch.data()), -1);
  EXPECT_EQ(Names("CUSTOMER.DB"), QStringList({QStringLiteral("Ann"), QStringLiteral("Clicked")}));
}

// Enter actions that re-enter while their program runs: the sixth is refused
// with 64, and a close asked meanwhile is refused with 38.
TEST_F(ScreenRunTest, ActionsNestFiveDeepAndAScreenInUseDoesNotClose) {
  MakeTable(Path("CUSTOMER.DB"));
  WriteScreen("SHOP.SCR", ShopScreen());
  QByteArray busy = "BUSY\tEV DEPTH=DEPTH+1\n";
  for (int i = 0; i < 10; ++i) busy += "\tEV X=1\n";
  busy += "\tRE\n";
  Write("SHOP.PRG", busy);
  RunIssuedCommand(QStringLiteral("EV DEPTH=0"));
  ASSERT_EQ(RunIssuedCommand(QStringLiteral("GE [SHOP.SCR")).ErrorCode, 0) << ReportedCodes();
  QPointer<TSysDBBrowseForm> screen = OpenScreen("SHOP.SCR");
  ASSERT_TRUE(screen);
  auto* edit = screen->findChild<TVOEdit*>(QStringLiteral("NameEdit"));
  ASSERT_NE(edit, nullptr);
  RunLoop().PumpInterval = 1;

  // Each enter is asked from a new timer, so that it fires inside the
  // program loop of the action before it.
  std::vector<int> states;
  int closeState = -1;
  bool closed = true;
  std::function<void()> enterAgain = [&] {
    if (!screen) return;
    if (screen->ActionsRunning == 5) {
      screen->ComponentEnter(edit);  // a sixth
      states.push_back(Rt().StateCode);
      closed = screen->close();
      closeState = Rt().StateCode;
      return;
    }
    QTimer::singleShot(0, screen, enterAgain);
    screen->ComponentEnter(edit);
  };
  enterAgain();
  ASSERT_TRUE(screen);
  EXPECT_EQ(states, std::vector<int>({ErrActionNesting}));
  EXPECT_EQ(Var(QStringLiteral("DEPTH")).toDouble(), 5) << "the sixth ran nothing";
  EXPECT_FALSE(closed);
  EXPECT_EQ(closeState, ErrScreenInUse);
  EXPECT_EQ(screen->ActionsRunning, 0);
  EXPECT_FALSE(screen->Closing);
  EXPECT_EQ(Windows().OpenScreens.IndexOfObject(screen.data()), 0) << "it is still open";
  // Idle again, it closes.
  EXPECT_TRUE(screen->close());
}

TEST_F(ScreenRunTest, TwoScreensOverOneTableShareItsEntry) {
  MakeTable(Path("CUSTOMER.DB"), {"Ann"});
  WriteScreen("A.SCR", ShopScreen());
  WriteScreen("B.SCR", ShopScreen());
  ASSERT_EQ(RunIssuedCommand(QStringLiteral("GE [A.SCR")).ErrorCode, 0) << ReportedCodes();
  ASSERT_EQ(RunIssuedCommand(QStringLiteral("GE [B.SCR")).ErrorCode, 0) << ReportedCodes();
  QPointer<TSysDBBrowseForm> a = OpenScreen("A.SCR"), b = OpenScreen("B.SCR");
  ASSERT_TRUE(a && b);
  ASSERT_NE(Entry("CUSTOMER.DB"), nullptr);
  EXPECT_EQ(DataFiles().OpenDataFileTable.Count(), 1);
  EXPECT_EQ(Entry("CUSTOMER.DB")->UseCount, 2);
  TDataSet* shared = qobject_cast<TDataSet*>(Entry("CUSTOMER.DB")->Table.data());
  auto* sourceA = a->findChild<TScreenSorcerer*>();
  auto* sourceB = b->findChild<TScreenSorcerer*>();
  ASSERT_TRUE(sourceA && sourceB);
  EXPECT_EQ(sourceA->DataSet(), shared);
  EXPECT_EQ(sourceB->DataSet(), shared);

  EXPECT_TRUE(a->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_NE(Entry("CUSTOMER.DB"), nullptr) << "B still uses it";
  EXPECT_EQ(Entry("CUSTOMER.DB")->UseCount, 1);
  ASSERT_TRUE(b);
  EXPECT_EQ(sourceB->DataSet(), shared);
  EXPECT_TRUE(sourceB->Active());
  EXPECT_TRUE(b->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Entry("CUSTOMER.DB"), nullptr);
}

// A detail that follows its master is released before it, whatever their order.
TEST_F(ScreenRunTest, ADetailIsReleasedBeforeItsMaster) {
  MakeTable(Path("ORDERS.DB"));
  MakeTable(Path("LINES.DB"));
  StreamObject form = Form();
  AddTable(form, QStringLiteral("D"), QString(), QStringLiteral("LINES.DB"), 0, QStringLiteral("DataSorcererM"));
  AddTable(form, QStringLiteral("M"), QString(), QStringLiteral("ORDERS.DB"), 1);
  WriteScreen("ORDERS.SCR", form);
  ASSERT_EQ(RunIssuedCommand(QStringLiteral("GE [ORDERS.SCR")).ErrorCode, 0) << ReportedCodes();
  QPointer<TSysDBBrowseForm> screen = OpenScreen("ORDERS.SCR");
  ASSERT_TRUE(screen);
  const QString detail = GetDataFileSorcerer(QString(), Path("LINES.DB"))->objectName();
  const QString master = GetDataFileSorcerer(QString(), Path("ORDERS.DB"))->objectName();
  screen->TidyUp();
  EXPECT_EQ(screen->ReleaseOrder, QStringList({detail, master}));
  EXPECT_EQ(DataFiles().OpenDataFileTable.Count(), 0);
}

TEST_F(ScreenRunTest, AMissingTableIsWarnedAboutAndTheScreenClosed) {
  StreamObject form = Form();
  AddTable(form, QStringLiteral("1"), QString(), QStringLiteral("NOSUCH.DB"), 1);
  WriteScreen("BROKEN.SCR", form);
  const CommandOutcome out = RunIssuedCommand(QStringLiteral("GE [BROKEN.SCR"));
  EXPECT_EQ(out.ErrorCode, ErrFileNotFound);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(OpenScreen("BROKEN.SCR"), nullptr);
  bool warned = false;
  for (const auto& asked : prompts->History()) warned = warned || (asked.Text.startsWith(u"Table ") && asked.Text.endsWith(u"NOSUCH.DB not found!"));
  EXPECT_TRUE(warned);
}

// A link stamp in a read-only memo runs as the project's own code only when
// it comes from the project's screen; from a table's field it asks first.
TEST_F(ScreenRunTest, HyperlinksFromDataAskBeforeTheyRun) {
  StreamObject form = Form();
  WriteScreen("MEMO.SCR", form);
  ASSERT_EQ(RunIssuedCommand(QStringLiteral("GE [MEMO.SCR")).ErrorCode, 0) << ReportedCodes();
  QPointer<TSysDBBrowseForm> screen = OpenScreen("MEMO.SCR");
  ASSERT_TRUE(screen);
  auto* own = new TVOMemo(screen);
  auto* data = new TVODBMemo(screen);
  own->SetReadOnly(true);
  data->SetReadOnly(true);
  RunIssuedCommand(QStringLiteral("EV RAN=0"));
  screen->MemoHyperLink(own, QStringLiteral("VOSCRIPT:EV RAN=RAN+1"));
  EXPECT_EQ(Var(QStringLiteral("RAN")).toDouble(), 1);
  const size_t asked = prompts->History().size();
  prompts->PushResult(mrNo);
  screen->MemoHyperLink(data, QStringLiteral("VOSCRIPT:EV RAN=RAN+1"));
  EXPECT_EQ(Var(QStringLiteral("RAN")).toDouble(), 1) << "refused";
  ASSERT_EQ(prompts->History().size(), asked + 1);
  prompts->PushResult(mrYes);
  screen->MemoHyperLink(data, QStringLiteral("VOSCRIPT:EV RAN=RAN+1"));
  EXPECT_EQ(Var(QStringLiteral("RAN")).toDouble(), 2) << "agreed";
}

}  // namespace
