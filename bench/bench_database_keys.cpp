// Key search on a large table: 100,000 FindKey calls on a case-insensitive
// index of a 1,000,000-record table. The table is built once in a temporary
// folder (the engine creates it with its index; the records go in through one
// SQLite transaction, since the appends have their own benchmark); every search
// is checked to land on the record whose key it asked for.
#include "benchsize.h"
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <random>
#include <stdexcept>

#include "platform/database/database.h"

namespace {

const int Records = BenchSize(1000000, 10000);
const int Searches = BenchSize(100000, 1000);

QString Code(int n) { return QStringLiteral("Kéy%1").arg(n, 7, 10, QLatin1Char('0')); }

struct BigTable {
  QTemporaryDir dir;
  QString path;

  BigTable() {
    path = dir.filePath("BIG.DB");
    TTable t;
    t.TableName = path;
    t.FieldDefs.Add("_RecNo", ftAutoInc);
    t.FieldDefs.Add("CODE", ftString, 20);
    t.FieldDefs.Add("N", ftInteger);
    t.IndexDefs.Add("BYCODE", "CODE", ixCaseInsensitive);
    t.CreateTable();
    // The records in shuffled key order, so that the index order is not entry order.
    std::vector<int> order(Records);
    for (int i = 0; i < Records; ++i) order[size_t(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    RegisterKeyCollations(db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    // Columns named by field position, as the table file lays them out.
    sqlite3_prepare_v2(db, "INSERT INTO \"records\" (\"f2\", \"f3\") VALUES (?, ?)", -1, &insert, nullptr);
    for (int n : order) {
      QByteArray code = Code(n).toUtf8();
      sqlite3_bind_text(insert, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int(insert, 2, n);
      if (sqlite3_step(insert) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error("commit");
    sqlite3_close(db);
  }
};

void BM_FindKey(benchmark::State& state) {
  static BigTable big;
  TTable t;
  t.TableName = big.path;
  t.SetIndexName("BYCODE");
  t.Open();
  if (t.RecordCount() != Records) state.SkipWithError("the table is not complete");
  TField* n = t.FieldByName("N");
  std::mt19937 random(11);
  std::uniform_int_distribution<int> pick(0, Records - 1);
  std::vector<QString> keys;
  std::vector<int> wanted;
  for (int i = 0; i < Searches; ++i) {
    int k = pick(random);
    wanted.push_back(k);
    keys.push_back(i % 2 ? Code(k).toUpper() : Code(k));  // the index ignores case
  }
  for (auto _ : state) {
    for (int i = 0; i < Searches; ++i) {
      if (!t.FindKey({keys[size_t(i)]}) || n->AsInteger() != wanted[size_t(i)]) {
        state.SkipWithError("a key search missed");
        return;
      }
    }
  }
  state.counters["searches"] = Searches;
}
BENCHMARK(BM_FindKey)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
