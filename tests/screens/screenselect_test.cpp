// Screens over a data select: each screen's data source shares the one open
// select's query, its data-aware controls show the select's rows, and the
// select goes when the last screen that uses it closes.
#include "controls/controls.h"
#include "database/database.h"
#include "interpreter/interpstate.h"
#include "platform/database/session.h"
#include "screens/screens.h"
#include "screenwindowtest.h"
#include "screentestdata.h"

using namespace screentest;

namespace {

class ScreenSelectTest : public ScreenWindowTest {
 protected:
  // Finds an open screen in Windows().OpenScreens by its upper-cased path.
  TSysDBBrowseForm* OpenScreen(const char* name) {
    return qobject_cast<TSysDBBrowseForm*>(Windows().OpenScreens.Find(Path(name).toUpper()));
  }
  static const TSysDSFileInfo* Select() {
    // Returns the single open data select, or null when none or more than one is open. The table
    // is 1-based, so the only entry is At(1).
    return DataFiles().OpenDataSelectTable.Count() == 1 ? &DataFiles().OpenDataSelectTable.At(1) : nullptr;
  }
};

// A screen whose data source holds a query made from TOWNS.DS, and a label
// that shows its NAME.
StreamObject SelectScreen() {
  StreamObject form = Form(QStringLiteral("Towns"));
  form.Children.push_back(Object("TVOQuery", QStringLiteral("SQLQuery1"),
                                 {Text("DSFileName", QStringLiteral("TOWNS.DS")),
                                  Strings("SQL", {QStringLiteral("SELECT NAME FROM CUSTOMER ORDER BY NAME")})}));
  form.Children.push_back(Object("TDataSorcerer", QStringLiteral("DataSorcerer1"), {Ident("DataSet", QStringLiteral("SQLQuery1"))}));
  form.Children.push_back(Object("TVODBLabel", QStringLiteral("NameLabel"),
                                 {Int("Left", 8), Int("Top", 8), Text("DataSource", QStringLiteral("DataSorcerer1")),
                                  Text("DataField", QStringLiteral("NAME"))}));
  return form;
}

// Both screens load the same TOWNS.DS query, so only one select is opened. Its UseCount is 2 and
// its Form is the first screen.
TEST_F(ScreenSelectTest, TwoScreensShareOneSelectWhichGoesWithTheLast) {
  MakeTable(Path("CUSTOMER.DB"), {"Oslo", "Bonn", "Rome"});
  // The .DS text uses CRLF lines and names the project folder as DatabaseName, so its query reads
  // the CUSTOMER.DB created just above.
  Write("TOWNS.DS", QStringLiteral("[Query]\r\nTag=2\r\nDatabaseName=%1\r\nSQLCount=1\r\n[QuerySQL]\r\n"
                                   "SQL_1=SELECT NAME FROM CUSTOMER ORDER BY NAME\r\n")
                        .arg(project.path())
                        .toUtf8());
  Write("A.SCR", Screen(SelectScreen()));
  Write("B.SCR", Screen(SelectScreen()));
  ASSERT_EQ(RunIssuedCommand(QStringLiteral("GE [A.SCR")).ErrorCode, 0) << ReportedCodes();
  ASSERT_EQ(RunIssuedCommand(QStringLiteral("GE [B.SCR")).ErrorCode, 0) << ReportedCodes();
  QPointer<TSysDBBrowseForm> a = OpenScreen("A.SCR"), b = OpenScreen("B.SCR");
  ASSERT_TRUE(a && b);
  ASSERT_NE(Select(), nullptr);
  EXPECT_EQ(Select()->UseCount, 2);
  EXPECT_EQ(Select()->Form, a.data());
  auto* shared = qobject_cast<TDataSet*>(Select()->Query.data());
  ASSERT_NE(shared, nullptr);
  auto* sourceA = a->findChild<TScreenSorcerer*>();
  auto* sourceB = b->findChild<TScreenSorcerer*>();
  ASSERT_TRUE(sourceA && sourceB);
  EXPECT_EQ(sourceA->DataSet(), shared);
  EXPECT_EQ(sourceB->DataSet(), shared);
  EXPECT_TRUE(shared->Active());
  auto* label = b->findChild<TVODBLabel*>(QStringLiteral("NameLabel"));
  ASSERT_NE(label, nullptr);
  // ORDER BY NAME sorts Oslo, Bonn, Rome into Bonn, Oslo, Rome, so on the first row the label
  // shows Bonn.
  EXPECT_EQ(label->text(), QStringLiteral("Bonn"));

  EXPECT_TRUE(a->close());
  // The close only schedules deletion; delivering the DeferredDelete events runs screen A's
  // teardown. That teardown drops the count from 2 to 1 and keeps the select.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_NE(Select(), nullptr) << "B still uses it";
  EXPECT_EQ(Select()->UseCount, 1);
  EXPECT_TRUE(b->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The select is removed only once the last screen using it has gone.
  EXPECT_EQ(DataFiles().OpenDataSelectTable.Count(), 0);
}

}  // namespace
