// The data grid paging through a table, beside QTableView over QSqlQueryModel
// on the same SQLite file. Both show 3 columns in a 800 x 600 view and take
// the same walk: 100 pages down from the first row, then the last row, 100
// pages up, then 100 jumps to random rows (the same seeded rows on both
// sides); every step is painted at once. The grid takes the keys (PageDown,
// Ctrl+End, PageUp) and, for a jump, follows its table moved to a record
// number, reading a window of rows around the record through the table's
// cursor; the peer's view takes the same keys and is set to the row for a
// jump, and its model fetches rows as far as the view goes (all of them, for
// the last row). Each run checks the row reached at the end and at the last
// jump on both sides; the process's own resident memory that the walk added
// is reported for each side (RssGrowthKB), to show the grid's stays flat as
// the table grows while the peer's follows the rows it fetched.
//
// The table (_RecNo, NAME, CITY) is made once per size by the benchmark's own
// generator, straight into the engine's SQLite file, and kept under the
// temporary folder for later runs while it holds n rows.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <sqlite3.h>
#include <unistd.h>

#include "benchsize.h"
#include "benchsystem.h"
#include "controls/controls.h"
#include "platform/database/datasource.h"
#include "platform/database/keyorder.h"
#include "platform/database/table.h"

namespace {

constexpr int GridBenchPages = 100, GridBenchJumps = 100;

QString GridBenchName(qint64 n) { return QStringLiteral("P%1").arg(n, 7, 10, QLatin1Char('0')); }

// The process's own resident memory (anonymous pages): the table file that
// the engine maps is the system's page cache, shared, and not counted.
long GridBenchRssKB() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("RssAnon:")) return line.mid(8).trimmed().split(' ').value(0).toLong();
  return 0;
}

// The engine's table file of n rows, made once.
QString GridBenchTable(qint64 n) {
  const QString folder = QDir::tempPath() + QStringLiteral("/velmora-bench-grid");
  QDir().mkpath(folder);
  const QString path = folder + QStringLiteral("/GRID%1.DB").arg(n);
  if (QFile::exists(path)) {
    TTable t;
    t.TableName = path;
    try {
      t.Open();
      const bool ok = t.RecordCount() == n;
      t.Close();
      if (ok) return path;
    } catch (const std::exception&) {
    }
    QFile::remove(path);
  }
  TTable t;
  t.TableName = path;
  t.FieldDefs.Add(QStringLiteral("_RecNo"), ftAutoInc);
  t.FieldDefs.Add(QStringLiteral("NAME"), ftString, 20);
  t.FieldDefs.Add(QStringLiteral("CITY"), ftString, 20);
  t.IndexDefs.Add(QString(), QStringLiteral("_RecNo"), ixPrimary);
  t.CreateTable();
  sqlite3* db = nullptr;
  if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) return {};
  RegisterKeyCollations(db);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO \"records\" (\"f2\", \"f3\") VALUES (?, ?)", -1, &insert, nullptr);
  for (qint64 i = 1; i <= n; ++i) {
    const QByteArray name = GridBenchName(i).toUtf8();
    const QByteArray city = QStringLiteral("City %1").arg(i % 977).toUtf8();
    sqlite3_bind_text(insert, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, city.constData(), int(city.size()), SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return path;
}

std::vector<qint64> GridBenchJumpRows(qint64 n) {
  QRandomGenerator random(63);
  std::vector<qint64> rows;
  for (int i = 0; i < GridBenchJumps; ++i) rows.push_back(random.bounded(n));
  return rows;
}

void GridBenchKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, mods);
  QCoreApplication::sendEvent(w, &press);
}

void BM_GridPaging(benchmark::State& state) {
  const qint64 n = state.range(0);
  const QString path = GridBenchTable(n);
  const std::vector<qint64> jumps = GridBenchJumpRows(n);
  long grown = 0;
  for (auto _ : state) {
    TTable table;
    table.TableName = path;
    table.Open();
    TDataSource source;
    source.SetDataSet(&table);
    TVODBGrid grid;
    grid.resize(800, 600);
    grid.SetDataLink(&source);
    grid.show();
    QCoreApplication::processEvents();
    const long before = GridBenchRssKB();
    auto paint = [&] {
      QCoreApplication::processEvents();
      grid.viewport()->repaint();
    };
    for (int i = 0; i < GridBenchPages; ++i) GridBenchKey(&grid, Qt::Key_PageDown), paint();
    GridBenchKey(&grid, Qt::Key_End, Qt::ControlModifier), paint();
    const QString last = table.FieldByName(QStringLiteral("NAME"))->AsString();
    for (int i = 0; i < GridBenchPages; ++i) GridBenchKey(&grid, Qt::Key_PageUp), paint();
    for (qint64 row : jumps) {
      table.SetRecNo(int(row + 1));
      paint();
    }
    grown = qMax(grown, GridBenchRssKB() - before);
    const QString jumped = table.FieldByName(QStringLiteral("NAME"))->AsString();
    const int row = grid.currentIndex().row();
    if (last != GridBenchName(n) || jumped != GridBenchName(jumps.back() + 1) ||
        grid.CellText(row, 1) != jumped) {
      state.SkipWithError("the grid did not reach the rows asked for");
      break;
    }
    grid.SetDataLink(nullptr);
  }
  state.counters["RssGrowthKB"] = double(grown);
  state.counters["Rows"] = double(n);
}

void BM_QTableViewPaging(benchmark::State& state) {
  const qint64 n = state.range(0);
  const QString path = GridBenchTable(n);
  const std::vector<qint64> jumps = GridBenchJumpRows(n);
  long grown = 0;
  for (auto _ : state) {
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("gridbench"));
      db.setDatabaseName(path);
      if (!db.open()) {
        state.SkipWithError("the peer could not open the table");
        break;
      }
      QSqlQueryModel model;
      model.setQuery(QSqlQuery(QStringLiteral("SELECT rid, f2, f3 FROM records ORDER BY rid"), db));
      QTableView view;
      view.resize(800, 600);
      view.setModel(&model);
      view.show();
      QCoreApplication::processEvents();
      const long before = GridBenchRssKB();
      view.setFocus();
      view.setCurrentIndex(model.index(0, 1));
      auto paint = [&] {
        QCoreApplication::processEvents();
        view.viewport()->repaint();
      };
      for (int i = 0; i < GridBenchPages; ++i) GridBenchKey(&view, Qt::Key_PageDown), paint();
      // The last row: the model fetches up to it, as the view asks.
      while (model.canFetchMore()) model.fetchMore();
      GridBenchKey(&view, Qt::Key_End, Qt::ControlModifier), paint();
      const QString last = model.index(view.currentIndex().row(), 1).data().toString();
      for (int i = 0; i < GridBenchPages; ++i) GridBenchKey(&view, Qt::Key_PageUp), paint();
      for (qint64 row : jumps) {
        const QModelIndex index = model.index(int(row), 1);
        view.setCurrentIndex(index);
        view.scrollTo(index);
        paint();
      }
      grown = qMax(grown, GridBenchRssKB() - before);
      const QString jumped = view.currentIndex().data().toString();
      if (last != GridBenchName(n) || jumped != GridBenchName(jumps.back() + 1)) {
        state.SkipWithError(QStringLiteral("the peer did not reach the rows asked for: %1 %2 %3")
                                .arg(last, jumped, model.lastError().text()).toUtf8().constData());
      }
      view.setModel(nullptr);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("gridbench"));
  }
  state.counters["RssGrowthKB"] = double(grown);
  state.counters["Rows"] = double(n);
}

}  // namespace

BENCHMARK(BM_GridPaging)->ArgsProduct({SizesUpTo({1000, 100000, 1000000})})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_QTableViewPaging)->ArgsProduct({SizesUpTo({1000, 100000, 1000000})})->Unit(benchmark::kMillisecond)->Iterations(1);

VELMORA_BENCHMARK_MAIN();
