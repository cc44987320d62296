// The data grid as a window onto a table far larger than it shows: it reads
// the rows on screen and a small margin through the data set's cursor, so a
// move, an append, a delete or an edit reads a few rows, never the table.
// Every check reads the rows shown by value; the grid's count of the rows it
// fetched holds it to its window.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtTest/QTest>
#include <sqlite3.h>

#include "controls/controls.h"
#include "platform/database/datasource.h"
#include "platform/database/keyorder.h"
#include "platform/database/table.h"

namespace {

constexpr int Records = 3000;

QString Name(int n) { return QStringLiteral("P%1").arg(n, 5, 10, QLatin1Char('0')); }

// PEOPLE (_RecNo, NAME) with names P00001... in entry order, an index on
// NAME, open under a data source that a grid of a few rows shows.
class GridWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    table.TableName = dir.filePath(QStringLiteral("PEOPLE.DB"));
    table.FieldDefs.Add(QStringLiteral("_RecNo"), ftAutoInc);
    table.FieldDefs.Add(QStringLiteral("NAME"), ftString, 20);
    table.IndexDefs.Add(QString(), QStringLiteral("_RecNo"), ixPrimary);
    table.IndexDefs.Add(QStringLiteral("BYNAME"), QStringLiteral("NAME"), ixCaseInsensitive);
    table.CreateTable();
    Fill(table.TableName);
    table.Open();
    source.SetDataSet(&table);
    grid.resize(400, 200);
  }
  void TearDown() override {
    grid.SetDataLink(nullptr);
    table.Close();
  }
  static void Fill(const QString& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    RegisterKeyCollations(db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO \"records\" (\"f2\") VALUES (?)", -1, &insert, nullptr);
    for (int i = 1; i <= Records; ++i) {
      const QByteArray name = Name(i).toUtf8();
      sqlite3_bind_text(insert, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
      ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    ASSERT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  QString Current() { return table.FieldByName(QStringLiteral("NAME"))->AsString(); }
  // The names shown, top to bottom.
  QStringList Shown() {
    QStringList out;
    for (int r = 0; r < grid.model()->rowCount(); ++r) out << grid.CellText(r, 1);
    return out;
  }
  // The grid shows a run of names in the table's order with the table's
  // record on the current row; order: the names in the table's order around it.
  void ExpectWindowAround(const QStringList& order, int at, const char* where) {
    SCOPED_TRACE(where);
    QCoreApplication::processEvents();  // the current cell follows a move once events are handled
    const QStringList shown = Shown();
    ASSERT_GT(shown.size(), 3) << "a window of several rows";
    ASSERT_LT(shown.size(), 60) << "no more than the rows on screen and a margin";
    const int row = grid.currentIndex().row();
    ASSERT_GE(row, 0);
    EXPECT_EQ(shown[row], Current()) << "the current row is the table's record";
    EXPECT_EQ(Current(), order[at]);
    for (int r = 0; r < shown.size(); ++r) {
      const int i = at - row + r;
      ASSERT_TRUE(i >= 0 && i < order.size()) << "row " << r << " lies beyond the table";
      EXPECT_EQ(shown[r], order[i]) << "row " << r;
    }
  }
  QStringList EntryOrder() {
    QStringList out;
    for (int i = 1; i <= Records; ++i) out << Name(i);
    return out;
  }
  QTemporaryDir dir;
  TTable table;
  TDataSource source;
  TVODBGrid grid;
};

TEST_F(GridWindowTest, MovesReadOnlyTheRowsAroundTheRecord) {
  const QStringList order = EntryOrder();
  table.First();
  grid.SetDataLink(&source);
  ExpectWindowAround(order, 0, "opened on the first record");
  EXPECT_LE(grid.FetchedRows(), 60) << "the open reads one window";

  // A walk shown move by move reads a window now and then: a few rows a move.
  qint64 before = grid.FetchedRows();
  const int shownWalk = 1500;
  for (int i = 1; i <= shownWalk; ++i) {
    table.Next();
    QCoreApplication::processEvents();
    if (i % 500 == 0) ExpectWindowAround(order, i, "walking");
  }
  EXPECT_LE(grid.FetchedRows() - before, 2 * shownWalk) << "rows fetched for " << shownWalk << " moves";
  // A program's walk reads nothing until events are handled, then one window.
  before = grid.FetchedRows();
  for (int i = shownWalk + 1; i < Records; ++i) table.Next();
  EXPECT_EQ(grid.FetchedRows(), before);
  ExpectWindowAround(order, Records - 1, "at the last record");
  EXPECT_LE(grid.FetchedRows() - before, 60);
  table.Next();
  EXPECT_TRUE(table.Eof());
  ExpectWindowAround(order, Records - 1, "past the end the record stays");
  EXPECT_TRUE(table.Eof()) << "the grid leaves the data set at its end";

  // Back, jumps and the ends.
  table.MoveBy(-1200);
  ExpectWindowAround(order, Records - 1201, "a jump back");
  for (int i = 0; i < 30; ++i) table.Prior();
  ExpectWindowAround(order, Records - 1231, "walking back");
  const qint64 jumps = grid.FetchedRows();
  table.Last();
  ExpectWindowAround(order, Records - 1, "the last record");
  table.First();
  ExpectWindowAround(order, 0, "the first record");
  EXPECT_TRUE(table.Bof()) << "the grid leaves the data set at its start";
  EXPECT_LE(grid.FetchedRows() - jumps, 120) << "each jump reads one window";
}

TEST_F(GridWindowTest, AppendDeleteAndEditShowTheRightRows) {
  QStringList order = EntryOrder();
  table.First();
  grid.SetDataLink(&source);
  table.MoveBy(1499);
  ExpectWindowAround(order, 1499, "the middle");

  qint64 before = grid.FetchedRows();
  table.Append();
  table.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("Q00001"));
  table.Post();
  order << QStringLiteral("Q00001");
  ExpectWindowAround(order, Records, "the appended record, at the end of entry order");
  EXPECT_LE(grid.FetchedRows() - before, 60) << "an append reads the window around the new record";

  table.MoveBy(-1000);
  const int gone = Records - 1000;
  ASSERT_EQ(Current(), order[gone]);
  before = grid.FetchedRows();
  table.Delete();
  order.removeAt(gone);
  ExpectWindowAround(order, gone, "after a delete the next record, and the deleted one shown nowhere");
  EXPECT_FALSE(Shown().contains(Name(gone + 1)));
  EXPECT_LE(grid.FetchedRows() - before, 60) << "a delete reads one window";

  // An edit that keeps the record's place reads its own row again.
  before = grid.FetchedRows();
  table.Edit();
  table.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("P02002x"));
  table.Post();
  order[gone] = QStringLiteral("P02002x");
  ExpectWindowAround(order, gone, "an edited record in place");
  EXPECT_LE(grid.FetchedRows() - before, 5) << "the edited row alone is read again";
}

// A program deleting to the end looks at the data set's end flag after each
// delete: reading the window leaves it as the delete set it.
TEST_F(GridWindowTest, DeletingToTheEndStopsAtTheEnd) {
  QStringList order = EntryOrder();
  table.First();
  grid.SetDataLink(&source);
  table.Last();
  table.MoveBy(-4);
  for (int guard = 0; guard < 10; ++guard) {
    table.Next();
    const bool last = table.Eof();
    if (!last) table.Prior();
    table.Delete();
    if (last || table.IsEmpty() || table.Eof()) break;
  }
  EXPECT_EQ(table.RecordCount(), Records - 5);
  for (int i = 0; i < 5; ++i) order.removeLast();
  ExpectWindowAround(order, Records - 6, "the last record left");
}

TEST_F(GridWindowTest, AnEditThatMovesTheRecordInTheOrderReadsTheWindowAgain) {
  table.SetIndexName(QStringLiteral("BYNAME"));
  QStringList order = EntryOrder();
  table.First();
  grid.SetDataLink(&source);
  table.MoveBy(99);
  ExpectWindowAround(order, 99, "by name");
  table.Edit();
  table.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("P02500a"));
  table.Post();
  order.removeAt(99);
  order.insert(2499, QStringLiteral("P02500a"));  // after P02500, whose index is 2499 now
  ExpectWindowAround(order, 2499, "the record at its new place");
}

TEST_F(GridWindowTest, KeysAndTheWheelMoveTheTableBeyondTheWindow) {
  const QStringList order = EntryOrder();
  table.First();
  grid.SetDataLink(&source);
  grid.show();
  grid.setFocus();
  const int rows = grid.model()->rowCount();
  for (int i = 0; i < rows + 10; ++i) QTest::keyClick(&grid, Qt::Key_Down);
  ExpectWindowAround(order, rows + 10, "Down past the window");
  QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
  ExpectWindowAround(order, Records - 1, "Ctrl+End");
  QTest::keyClick(&grid, Qt::Key_PageUp);
  const int paged = table.RecNo() - 1;
  EXPECT_LT(paged, Records - 1);
  ExpectWindowAround(order, paged, "Page Up");
  QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
  ExpectWindowAround(order, 0, "Ctrl+Home");

  QWheelEvent down(QPointF(50, 50), grid.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -240), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(grid.viewport(), &down);
  ExpectWindowAround(order, 1, "one notch of the wheel, however large, moves one record");
}

}  // namespace
