// Opening a data select and reading all its rows, beside raw SQLite running
// the same SELECT: the select file is read, its query linked and opened, and
// every row visited through the data source, reading both fields; the peer
// prepares the statement on the table's SQLite file and steps through it.
// Both check the row count and a sum over the rows.
#include "benchpeople.h"
#include "benchsize.h"
#include "benchsystem.h"

#include <QFile>
#include <sqlite3.h>

#include <stdexcept>

#include "database/database.h"
#include "platform/database/database.h"

namespace {


// PEOPLE with n records, written through one SQLite transaction.
void MakeTable(const QTemporaryDir& dir, int records) {
  TTable t;
  t.TableName = dir.filePath(QStringLiteral("PEOPLE.DB"));
  t.FieldDefs.Add(QStringLiteral("_RecNo"), ftAutoInc);
  t.FieldDefs.Add(QStringLiteral("NAME"), ftString, 20);
  t.FieldDefs.Add(QStringLiteral("AGE"), ftInteger);
  t.IndexDefs.Add(QString(), QStringLiteral("_RecNo"), ixPrimary);
  t.CreateTable();
  FillPeopleRows(t.TableName, records);
}

QString WriteSelect(const QTemporaryDir& dir) {
  const QString path = dir.filePath(QStringLiteral("ADULTS.DS"));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the select");
  f.write(QStringLiteral("[Query]\r\nTag=2\r\nDatabaseName=%1\r\nSQLCount=1\r\n[QuerySQL]\r\n"
                         "SQL_1=SELECT NAME, AGE FROM PEOPLE WHERE AGE >= 18\r\n")
              .arg(dir.path())
              .toUtf8());
  return path;
}

// What the rows of the select hold: their count and the sum of their ages.
std::pair<int64_t, int64_t> Expected(int n) {
  int64_t rows = 0, sum = 0;
  for (int i = 0; i < n; ++i)
    if (i % 90 >= 18) ++rows, sum += i % 90;
  return {rows, sum};
}

void BM_OpenAndReadDataSelect(benchmark::State& state) {
  const int n = int(state.range(0));
  ResetSystem();
  QTemporaryDir dir;
  MakeTable(dir, n);
  const QString path = WriteSelect(dir);
  const auto expected = Expected(n);
  for (auto _ : state) {
    TDataSorcerer* s = OpenDataSelect(path, false);
    if (!s) {
      state.SkipWithError("the select did not open");
      break;
    }
    TDataSet* ds = s->DataSet();
    TField* name = ds->FieldByName(QStringLiteral("NAME"));
    TField* age = ds->FieldByName(QStringLiteral("AGE"));
    int64_t rows = 0, sum = 0;
    for (ds->First(); !ds->Eof(); ds->Next()) {
      if (name->AsString().isEmpty()) state.SkipWithError("empty name");
      sum += age->AsInteger();
      ++rows;
    }
    CloseDataSelect(path);
    if (rows != expected.first || sum != expected.second) state.SkipWithError("wrong rows");
  }
  state.SetItemsProcessed(state.iterations() * expected.first);
  ResetSystem();
}
BENCHMARK(BM_OpenAndReadDataSelect)->ArgsProduct({SizesUpTo({1000, 10000, 100000})})->Unit(benchmark::kMillisecond);

void BM_OpenAndReadRawSqlite(benchmark::State& state) {
  const int n = int(state.range(0));
  QTemporaryDir dir;
  MakeTable(dir, n);
  const QByteArray file = dir.filePath(QStringLiteral("PEOPLE.DB")).toUtf8();
  const auto expected = Expected(n);
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT f2, f3 FROM records WHERE f3 >= 18", -1, &select, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db));
    int64_t rows = 0, sum = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
      const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
      if (name.isEmpty()) state.SkipWithError("empty name");
      sum += sqlite3_column_int64(select, 1);
      ++rows;
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    if (rows != expected.first || sum != expected.second) state.SkipWithError("wrong rows");
  }
  state.SetItemsProcessed(state.iterations() * expected.first);
}
BENCHMARK(BM_OpenAndReadRawSqlite)->ArgsProduct({SizesUpTo({1000, 10000, 100000})})->Unit(benchmark::kMillisecond);

}  // namespace

VELMORA_BENCHMARK_MAIN();
