// The menu of a screen window in the main window's menu bar: the screen's own
// menu, or the Record menu of a screen that shows a table of its own, is in
// the bar while that screen is the active child window and leaves it when
// another window is; its items run through the main window's bar.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

#include "controls/controls.h"
#include "database/datafiles.h"
#include "interpreter/interpstate.h"
#include "platform/database/session.h"
#include "screens/screens.h"
#include "shell/shelltestfixture.h"
#include "screentestdata.h"
#include "screenwindowtest.h"

using namespace screentest;

namespace {

class ScreenMenuTest : public ScreenWindowTest {
 protected:
  void Activate(QWidget* form) {
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    ASSERT_NE(sub, nullptr) << "a screen is a child window of the document area";
    main->MdiArea->setActiveSubWindow(sub);
    QCoreApplication::processEvents();
  }
  // The captions of the menu bar's top-level items, as the user sees them.
  QStringList Bar() const {
    QStringList out;
    for (QAction* a : main->SysIntMainMenu->actions()) out << a->text();
    return out;
  }
  // An item of a top-level menu of the bar, by their captions.
  QAction* BarItem(const QString& menu, const QString& item) const {
    for (QAction* top : main->SysIntMainMenu->actions())
      if (top->text() == menu && top->menu())
        for (QAction* a : top->menu()->actions())
          if (a->text() == item) return a;
    return nullptr;
  }
};

// A screen with a menu of its own: "&Orders" with "&Count", which runs a
// command line.
ScreenFileContent MenuScreen() {
  ScreenFileContent c;
  c.Form = Form(QStringLiteral("Orders"));
  c.Form.Children.push_back(Object("TMenuPanel", QStringLiteral("MenuPanel1")));
  StreamObject menu = Object("TMainMenu", QStringLiteral("MainMenu1"));
  StreamObject orders = Object("TVOMenuItem", QStringLiteral("Orders1"), {Text("Caption", QStringLiteral("&Orders"))});
  orders.Children.push_back(Object("TVOMenuItem", QStringLiteral("Count1"),
                                   {Text("Caption", QStringLiteral("&Count")),
                                    Text("OnClickProg", QStringLiteral("VOSCRIPT:EV COUNTED=COUNTED+1"))}));
  menu.Children.push_back(orders);
  c.Menu = menu;
  return c;
}

TEST_F(ScreenMenuTest, AScreensMenuIsInTheBarOnlyWhileTheScreenIsActive) {
  const QStringList builtIn = Bar();
  ASSERT_TRUE(builtIn.contains(QStringLiteral("&Window")));
  Write("ORDERS.SCR", WriteScreenFile(MenuScreen()));
  Write("PLAIN.SCR", Screen(Form(QStringLiteral("Plain"))));
  QPointer<TSysDBBrowseForm> orders = Open("ORDERS.SCR");
  ASSERT_TRUE(orders);
  ASSERT_NE(orders->FormMenu, nullptr) << "the loaded menu is the window's menu";
  Activate(orders);
  QStringList expected = builtIn;
  expected.insert(builtIn.indexOf(QStringLiteral("&Window")), QStringLiteral("&Orders"));
  EXPECT_EQ(Bar(), expected);

  QPointer<TSysDBBrowseForm> plain = Open("PLAIN.SCR");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->FormMenu, nullptr) << "no menu and no table of its own";
  Activate(plain);
  EXPECT_EQ(Bar(), builtIn) << "another window active: the menu left the bar";
  Activate(orders);
  EXPECT_EQ(Bar(), expected);

  // An item of the screen's menu runs through the main window's bar.
  RunIssuedCommand(QStringLiteral("EV COUNTED=0"));
  QAction* count = BarItem(QStringLiteral("&Orders"), QStringLiteral("&Count"));
  ASSERT_NE(count, nullptr);
  count->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(Var(QStringLiteral("COUNTED")).toDouble(), 1) << ReportedCodes();

  EXPECT_TRUE(orders->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  EXPECT_FALSE(Bar().contains(QStringLiteral("&Orders"))) << "a closed screen leaves nothing behind";
}

// A user main menu in place of the built-in one: the screen's menu follows it.
TEST_F(ScreenMenuTest, TheScreensMenuFollowsAUserMainMenu) {
  StreamObject menu = Object("TMainMenu", QStringLiteral("MainMenu1"));
  menu.Children.push_back(Object("TVOMenuItem", QStringLiteral("App1"), {Text("Caption", QStringLiteral("&App"))}));
  menu.Children.back().Children.push_back(
      Object("TVOMenuItem", QStringLiteral("Quit1"), {Text("Caption", QStringLiteral("&Quit"))}));
  Write("APP.MNU", WriteComponentResource(menu, QStringLiteral("VEVAVORUVIDOVARE000002")));
  ASSERT_TRUE(main->LoadMenuFile(Path("APP.MNU"))) << ReportedCodes();
  ASSERT_EQ(Bar(), QStringList({QStringLiteral("&App")}));
  Write("ORDERS.SCR", WriteScreenFile(MenuScreen()));
  QPointer<TSysDBBrowseForm> orders = Open("ORDERS.SCR");
  ASSERT_TRUE(orders);
  Activate(orders);
  EXPECT_EQ(Bar(), QStringList({QStringLiteral("&App"), QStringLiteral("&Orders")}));
  main->RestoreBuiltInMenu();
  EXPECT_TRUE(Bar().contains(QStringLiteral("&Orders")));
  EXPECT_TRUE(Bar().contains(QStringLiteral("&File")));
}

// A screen over a table of its own and without a menu gets the Record menu;
// its items move through the table, and a failure is shown for the menu.
TEST_F(ScreenMenuTest, AScreenOverItsOwnTableOffersTheRecordMenu) {
  MakeTable(Path("CUSTOMER.DB"), {"Ann", "Bob", "Cid"});
  StreamObject form = Form(QStringLiteral("Customers"));
  AddTable(form, QStringLiteral("1"), QString(), QStringLiteral("CUSTOMER.DB"), 1);
  form.Children.push_back(Object("TVODBEdit", QStringLiteral("NameField"),
                                 {Int("Left", 8), Int("Top", 8), Text("DataSource", QStringLiteral("DataSorcerer1")),
                                  Text("DataField", QStringLiteral("NAME"))}));
  Write("CUSTOMER.SCR", Screen(form));
  Write("PLAIN.SCR", Screen(Form(QStringLiteral("Plain"))));
  QPointer<TSysDBBrowseForm> customers = Open("CUSTOMER.SCR");
  ASSERT_TRUE(customers);
  ASSERT_TRUE(customers->HasDataFile);
  EXPECT_EQ(customers->FormMenu, customers->RecordMenu());
  Activate(customers);
  ASSERT_TRUE(Bar().contains(QStringLiteral("&Record")));
  QStringList items;
  for (QAction* a : BarItem(QStringLiteral("&Record"), QStringLiteral("&Top"))->parent()->findChildren<QAction*>())
    if (!a->objectName().isEmpty()) items << a->objectName();
  for (const char* name : {"SysDBRecordTopItem", "SysDBRecordPrevItem", "SysDBRecordNextItem", "SysDBRecordBottomItem",
                           "SysDBRecordFindItem", "SysDBRecordEditItem", "SysDBRecordCreateItem",
                           "SysDBRecordStoreItem", "SysDBRecordCancelItem", "SysDBRecordDeleteItem", "Orderby1"})
    EXPECT_TRUE(items.contains(QString::fromLatin1(name))) << name;

  auto* field = customers->findChild<TVODBEdit*>(QStringLiteral("NameField"));
  ASSERT_NE(field, nullptr);
  BarItem(QStringLiteral("&Record"), QStringLiteral("&Top"))->trigger();
  EXPECT_EQ(field->text(), QStringLiteral("Ann"));
  BarItem(QStringLiteral("&Record"), QStringLiteral("&Next"))->trigger();
  EXPECT_EQ(field->text(), QStringLiteral("Bob"));
  BarItem(QStringLiteral("&Record"), QStringLiteral("&Bottom"))->trigger();
  EXPECT_EQ(field->text(), QStringLiteral("Cid"));
  EXPECT_TRUE(ErrorDialogs().empty()) << ErrorDialogs().front().toStdString();
  EXPECT_EQ(Rt().ReportedError, 0);

  // Before the first record: the record command's error, shown for the menu.
  BarItem(QStringLiteral("&Record"), QStringLiteral("&Top"))->trigger();
  BarItem(QStringLiteral("&Record"), QStringLiteral("&Previous"))->trigger();
  EXPECT_NE(Rt().ReportedError, 0);
  ASSERT_EQ(ErrorDialogs().size(), 1u);
  EXPECT_TRUE(ErrorDialogs().front().contains(QStringLiteral("for Menu Option"))) << ErrorDialogs().front().toStdString();
  EXPECT_EQ(Rt().ErrorCode, 0) << "a move leaves clear status words";

  QPointer<TSysDBBrowseForm> plain = Open("PLAIN.SCR");
  ASSERT_TRUE(plain);
  Activate(plain);
  EXPECT_FALSE(Bar().contains(QStringLiteral("&Record")));
}

}  // namespace
