// A grid on a screen that a program opened, driven by real key presses and
// the wheel on the focused grid: Tab passes the frozen column, Shift+Down
// selects, a notch of the wheel moves one record, Down on the last record
// appends unless creation is prevented. The grid's row and column pairs run
// the screen's programs, which note what they saw; a program stores that in
// a memory file, which the test reads back.
#include <QFile>
#include <QWheelEvent>

#include "../support/endtoend.h"
#include "controls/controls.h"
#include "platform/database/datasource.h"
#include "platform/database/table.h"
#include "screens/screens.h"
#include "screenwindowtest.h"
#include "screentestdata.h"

using namespace screentest;

namespace {

class GridScreenTest : public ScreenWindowTest {
 protected:
  // A program's lines, run one by one as the system runs them.
  void RunProgram(std::initializer_list<const char*> lines) {
    for (const char* line : lines) {
      const CommandOutcome out = RunIssuedCommand(QString::fromLatin1(line));
      QCoreApplication::processEvents();
      ASSERT_EQ(out.ErrorCode, 0) << line << ' ' << ReportedCodes();
    }
  }
};

void MakePeople(const QString& path) {
  TTable t;
  t.TableName = path;
  t.FieldDefs.Add(QStringLiteral("_RecNo"), ftAutoInc);
  t.FieldDefs.Add(QStringLiteral("NAME"), ftString, 20);
  t.FieldDefs.Add(QStringLiteral("CITY"), ftString, 20);
  t.FieldDefs.Add(QStringLiteral("AGE"), ftInteger);
  t.IndexDefs.Add(QString(), QStringLiteral("_RecNo"), ixPrimary);
  t.CreateTable();
  t.Open();
  for (auto [name, city] : {std::pair{"Ann", "Oslo"}, {"Bob", "Rome"}, {"Cid", "Lima"}, {"Dan", "Kiev"}}) {
    t.Append();
    t.FieldByName(QStringLiteral("NAME"))->SetAsString(QString::fromLatin1(name));
    t.FieldByName(QStringLiteral("CITY"))->SetAsString(QString::fromLatin1(city));
    t.Post();
  }
  t.Close();
}

StreamValue GridOptions(std::initializer_list<const char*> names) {
  StreamValue set;
  set.Type = StreamValueType::Set;
  for (const char* n : names) set.Set << QString::fromLatin1(n);
  return set;
}

TEST_F(GridScreenTest, KeysAndTheWheelOnTheFocusedGridMoveTheRecordsTheProgramsSee) {
  MakePeople(Path("PEOPLE.DB"));
  StreamObject form = Form(QStringLiteral("People"));
  AddTable(form, QStringLiteral("1"), QString(), QStringLiteral("PEOPLE.DB"), 1);
  form.Children.push_back(Object(
      "TVODBGrid", QStringLiteral("Grid1"),
      {Int("Left", 8), Int("Top", 8), Int("Width", 360), Int("Height", 200),
       Text("DataSource", QStringLiteral("DataSorcerer1")),
       Strings("ColumnFields", {QStringLiteral("NAME"), QStringLiteral("CITY"), QStringLiteral("AGE")}),
       Strings("RealColumnWidths", {QStringLiteral("80"), QStringLiteral("80"), QStringLiteral("60")}),
       Int("FixedColsRequired", 1),
       {QStringLiteral("Options"), GridOptions({"dgEditing", "dgTitles", "dgIndicator", "dgColLines", "dgRowLines",
                                                "dgTabs", "dgMultiSelect", "dgCancelOnExit"})},
       Text("OnRowEnterProg", QStringLiteral("VOSCRIPT:EV ROWS=ROWS+1:SEEN=SEEN+NAME+'/'")),
       Text("OnColEnterProg", QStringLiteral("VOSCRIPT:EV COLS=COLS+1"))}));
  Write("PEOPLE.SCR", Screen(form, QStringLiteral("PEOPLE.DB")));
  RunProgram({"EV ROWS=0:COLS=0:SEEN=''", "GE [PEOPLE.SCR"});
  auto* screen = qobject_cast<TSysDBBrowseForm*>(Windows().OpenScreens.Find(Path("PEOPLE.SCR").toUpper()));
  ASSERT_NE(screen, nullptr);
  screen->show();
  screen->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(screen));
  auto* grid = screen->findChild<TVODBGrid*>(QStringLiteral("Grid1"));
  ASSERT_NE(grid, nullptr);
  grid->setFocus();
  QCoreApplication::processEvents();
  TDataSet* table = grid->DataLink() ? grid->DataLink()->DataSet() : nullptr;
  ASSERT_NE(table, nullptr);
  // The screen opened its table on a blank new record, which has its row;
  // once it goes, the records show.
  EXPECT_EQ(table->State(), dsInsert);
  EXPECT_GE(grid->model()->rowCount(), 1);
  table->Cancel();
  ASSERT_EQ(grid->model()->rowCount(), 4);
  table->First();
  QCoreApplication::processEvents();
  EXPECT_EQ(grid->currentIndex().column(), 1) << "the frozen NAME is never current";

  QTest::keyClick(grid, Qt::Key_Tab);  // AGE
  QTest::keyClick(grid, Qt::Key_Tab);  // past the end: Bob's CITY, not his frozen NAME
  EXPECT_EQ(grid->currentIndex().column(), 1);
  QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);  // Cid, with Bob
  EXPECT_EQ(grid->SelectedCount(), 2);
  QWheelEvent notch(QPointF(60, 40), grid->mapToGlobal(QPointF(60, 40)), QPoint(), QPoint(0, -360), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(grid->viewport(), &notch);  // Dan
  QTest::keyClick(grid, Qt::Key_Down);                    // a new record after Dan
  EXPECT_EQ(table->State(), dsInsert);
  QTest::keyClick(grid, 'E');  // the editor opens with the letter typed
  ASSERT_NE(grid->Editor(), nullptr);
  QTest::keyClicks(grid->Editor(), QStringLiteral("ve"));
  QTest::keyClick(grid->Editor(), Qt::Key_Return);
  EXPECT_EQ(table->State(), dsBrowse);
  EXPECT_EQ(table->FieldByName(QStringLiteral("CITY"))->AsString(), QStringLiteral("Eve")) << "typed into the current CITY";
  EXPECT_EQ(table->RecordCount(), 5);
  grid->SetOptions(grid->GetOptions() | ControlTypes::dgPreventCreate);
  table->Last();
  QTest::keyClick(grid, Qt::Key_Down);
  EXPECT_EQ(table->State(), dsBrowse) << "creation prevented";

  RunProgram({"EV LAST=CITY", "STORE [SEEN.MEM]"});
  QFile mem(Path("SEEN.MEM"));
  ASSERT_TRUE(mem.open(QIODevice::ReadOnly));
  const QMap<QString, QString> vars = StoredMemoryVariables(mem.readAll());
  EXPECT_EQ(vars.value(QStringLiteral("SEEN")), QStringLiteral("Bob/Cid/Dan//")) << "each record entered, the new one blank";
  EXPECT_EQ(vars.value(QStringLiteral("ROWS")), QStringLiteral("4.00"));
  EXPECT_EQ(vars.value(QStringLiteral("COLS")), QStringLiteral("2.00")) << "AGE, then CITY again";
  EXPECT_EQ(vars.value(QStringLiteral("LAST")), QStringLiteral("Eve"));
}

}  // namespace
