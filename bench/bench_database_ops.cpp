// The engine beside raw SQLite, operation by operation, at 10,000, 100,000 and
// 1,000,000 records. Both sides hold the same table in the same file layout
// (the engine creates both files with its indexes), each works inside one
// transaction with prepared statements, and each reads every column of the
// records it visits as values a program can use (text decoded to text on
// both sides). The work:
//   insert    the records one post at a time with an index current (BYCODE)
//   findkey   10,000 key searches on the case-insensitive index
//   scan      every record in index order
//   range10   a range on GRP holding a tenth of the records, walked
//   range     200 ranges of 10 records on BYCODE, each walked
//   master    200 moves of a master table, each walking its 10 detail records
//   locate    5 searches on a field without an index, the index order current
//   natural   every record in entry order (no index current)
//   update    10,000 key searches, each writing NAME (no index) of its record
//   walkupd   the range of a tenth walked, writing V of each record
//   delete    5,000 records (a twentieth at 10,000) found by key and deleted, once a side
// Counters: <work>_engine_ms, <work>_sqlite_ms (per run of the work; short
// work is repeated until each timing lasts 50 ms) and <work>_ratio (the goal:
// at most 1.5). Results are checked on both sides.
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "benchsize.h"
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <stdexcept>

#include "platform/database/database.h"

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

constexpr int PerGroup = 10;
constexpr int Searches = 10000;
constexpr int SmallRanges = 200;
constexpr int MasterMoves = 200;
constexpr int LocateCount = 5;
constexpr int Deletes = 5000;

QString Code(int n) { return QStringLiteral("Kéy%1").arg(n, 7, 10, QLatin1Char('0')); }
QString Name(int n) { return QStringLiteral("name %1").arg(n); }

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

void MakeTables(const QString& folder, const QString& items, const QString& groups) {
  TTable t;
  t.TableName = folder + "/" + items;
  t.FieldDefs.Add("_RecNo", ftAutoInc);
  t.FieldDefs.Add("CODE", ftString, 20);
  t.FieldDefs.Add("GRP", ftInteger);
  t.FieldDefs.Add("N", ftInteger);
  t.FieldDefs.Add("NAME", ftString, 30);
  t.FieldDefs.Add("V", ftFloat);
  t.IndexDefs.Add("BYCODE", "CODE", ixCaseInsensitive);
  t.IndexDefs.Add("BYGRP", "GRP;N", 0);
  t.CreateTable();
  TTable g;
  g.TableName = folder + "/" + groups;
  g.FieldDefs.Add("GRP", ftInteger);
  g.FieldDefs.Add("LABEL", ftString, 20);
  g.IndexDefs.Add("", "GRP", ixPrimary);
  g.CreateTable();
}

struct Work {
  std::vector<int> order;      // the records' numbers in entry order (shuffled)
  std::vector<int> searches;   // numbers to find
  std::vector<int> ranges;     // first numbers of small ranges
  int groups = 0;
};

// ---- The engine ----
class EngineSide {
 public:
  EngineSide(const QString& folder) {
    Session().AddStandardAlias("BENCHDATA", folder, "");
    db_ = Session().OpenDatabase("BENCHDATA");
    items_.DatabaseName = groups_.DatabaseName = "BENCHDATA";
    items_.TableName = "ITEMS.DB";
    groups_.TableName = "GROUPS.DB";
  }
  void Insert(const Work& w) {
    items_.SetIndexName("BYCODE");
    items_.Open();
    TField *code = items_.FieldByName("CODE"), *grp = items_.FieldByName("GRP"), *n = items_.FieldByName("N"),
           *name = items_.FieldByName("NAME"), *v = items_.FieldByName("V");
    db_->StartTransaction();
    for (int i : w.order) {
      items_.Append();
      code->SetAsString(Code(i));
      grp->SetAsInteger(i / PerGroup);
      n->SetAsInteger(i);
      name->SetAsString(Name(i));
      v->SetAsFloat(i * 0.5);
      items_.Post();
    }
    db_->Commit();
  }
  // Writes the committed records into the table file and syncs it, so that
  // the disk's catching up weighs on neither side's next work.
  void Settle() { items_.FlushBuffers(); }
  void FillGroups(int count) {
    groups_.Open();
    db_->StartTransaction();
    for (int g = 0; g < count; ++g) {
      groups_.Append();
      groups_.Fields(0)->SetAsInteger(g);
      groups_.Fields(1)->SetAsString(QStringLiteral("group %1").arg(g));
      groups_.Post();
    }
    db_->Commit();
    groups_.Close();
  }
  void Begin() { db_->StartTransaction(); }
  void End() { db_->Commit(); }
  // Reads every field of the current record as its own type, as a program
  // showing it would and as the other side reads its columns.
  static qint64 Visit(const std::vector<TField*>& fields) {
    qint64 sum = 0;
    for (TField* f : fields) {
      QVariant value = f->Value();
      switch (value.typeId()) {
        case QMetaType::QString: sum += value.toString().size(); break;
        case QMetaType::Double: sum += qint64(value.toDouble()); break;
        default: sum += value.toLongLong();
      }
    }
    return sum;
  }
  qint64 Visit() { return Visit(items_.FieldList()); }
  void FindKeys(const Work& w) {
    TField* n = items_.FieldByName("N");
    for (int k : w.searches) {
      Check(items_.FindKey({Code(k)}), "engine FindKey missed");
      Visit();
      Check(n->AsInteger() == k, "engine FindKey landed wrong");
    }
  }
  qint64 Scan() {
    qint64 count = 0;
    for (items_.First(); !items_.Eof(); items_.Next()) {
      Visit();
      ++count;
    }
    return count;
  }
  qint64 Range10(int from, int to) {
    items_.SetIndexName("BYGRP");
    items_.SetRange({from}, {to});
    qint64 count = Scan();
    items_.CancelRange();
    items_.SetIndexName("BYCODE");
    return count;
  }
  void SmallRanges(const Work& w) {
    for (int first : w.ranges) {
      items_.SetRange({Code(first)}, {Code(first + 9)});
      Check(Scan() == 10, "engine range missed records");
    }
    items_.CancelRange();
  }
  // The master and its detail are opened before the moves are timed, as the
  // other side prepares its statements beforehand.
  void OpenMaster() {
    source_.SetDataSet(&groups_);
    groups_.Open();
    detail_.DatabaseName = "BENCHDATA";
    detail_.TableName = "ITEMS.DB";
    detail_.SetIndexName("BYGRP");
    detail_.SetMasterSource(&source_);
    detail_.SetMasterFields("GRP");
    detail_.Open();
  }
  void MasterMoves(int moves) {
    groups_.First();
    for (int i = 0; i < moves; ++i) {
      groups_.Next();
      int count = 0;
      for (detail_.First(); !detail_.Eof(); detail_.Next()) {
        Visit(detail_.FieldList());
        ++count;
      }
      Check(count == PerGroup, "engine detail lost records");
    }
  }
  void Locates(const Work& w) {
    TField* n = items_.FieldByName("N");
    for (int i = 0; i < LocateCount; ++i) {
      int k = w.searches[size_t(i)];
      Check(items_.Locate("NAME", {Name(k)}) && n->AsInteger() == k, "engine Locate missed");
    }
  }
  qint64 NaturalScan() {
    items_.SetIndexName(QString());
    qint64 count = Scan();
    items_.SetIndexName("BYCODE");
    return count;
  }
  // Each run writes values of its own (mark), so that every post changes the record.
  void Updates(const Work& w, int mark) {
    TField *name = items_.FieldByName("NAME"), *n = items_.FieldByName("N");
    const QString suffix = QStringLiteral("#%1").arg(mark);
    for (int k : w.searches) {
      Check(items_.FindKey({Code(k)}), "engine FindKey missed");
      items_.Edit();
      name->SetAsString(Name(k) + suffix);
      items_.Post();
      Check(n->AsInteger() == k, "engine update landed wrong");
    }
  }
  qint64 WalkUpdate(int from, int to, int mark) {
    items_.SetIndexName("BYGRP");
    items_.SetRange({from}, {to});
    TField *n = items_.FieldByName("N"), *v = items_.FieldByName("V");
    qint64 count = 0;
    for (items_.First(); !items_.Eof(); items_.Next()) {
      items_.Edit();
      v->SetAsFloat(n->AsInteger() * 0.5 + mark);
      items_.Post();
      ++count;
    }
    items_.CancelRange();
    items_.SetIndexName("BYCODE");
    return count;
  }
  void DeleteKeys(const std::vector<int>& keys) {
    for (int k : keys) {
      Check(items_.FindKey({Code(k)}), "engine delete: FindKey missed");
      items_.Delete();
    }
  }
  qint64 Count() { return items_.RecordCount(); }
  void Close() {
    detail_.Close();
    groups_.Close();
    items_.Close();
  }

 private:
  TDatabase* db_;
  TTable items_, groups_, detail_;
  TDataSource source_;
};

// ---- Raw SQLite on the same layout ----
class SqliteSide {
 public:
  explicit SqliteSide(const QString& folder) {
    // The open flags and settings the engine gives its own connections (no
    // connection mutex: the raw side must not pay for locking the engine skips).
    Check(sqlite3_open_v2((folder + "/RAWITEMS.DB").toUtf8().constData(), &db_,
                          SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK,
          "open");
    RegisterKeyCollations(db_);
    Exec("PRAGMA synchronous=NORMAL");
    Exec("PRAGMA mmap_size=268435456");
    Exec("ATTACH DATABASE '" + (folder + "/RAWGROUPS.DB").toUtf8() + "' AS g");
    insert_ = Prepare("INSERT INTO records (f2, f3, f4, f5, f6) VALUES (?, ?, ?, ?, ?)");
    const char* all = "SELECT rid, f2, f3, f4, f5, f6 FROM main.records ";
    find_ = Prepare(QByteArray(all) + "WHERE f2 COLLATE VELMORA_NOCASE = ? ORDER BY f2 COLLATE VELMORA_NOCASE, rid LIMIT 1");
    scan_ = Prepare(QByteArray(all) + "ORDER BY f2 COLLATE VELMORA_NOCASE, rid");
    range10_ = Prepare(QByteArray(all) + "WHERE f3 >= ? AND f3 <= ? ORDER BY f3, f4, rid");
    range_ = Prepare(QByteArray(all) + "WHERE f2 COLLATE VELMORA_NOCASE >= ? AND f2 COLLATE VELMORA_NOCASE <= ? "
                                       "ORDER BY f2 COLLATE VELMORA_NOCASE, rid");
    masters_ = Prepare("SELECT f1, f2 FROM g.records ORDER BY f1");
    details_ = Prepare(QByteArray(all) + "WHERE f3 = ? ORDER BY f3, f4, rid");
    locate_ = Prepare(QByteArray(all) + "WHERE f5 = ? ORDER BY f2 COLLATE VELMORA_NOCASE, rid LIMIT 1");
    groupInsert_ = Prepare("INSERT INTO g.records (f1, f2) VALUES (?, ?)");
    natural_ = Prepare(QByteArray(all) + "ORDER BY rid");
    setName_ = Prepare("UPDATE main.records SET f5 = ? WHERE rid = ?");
    setV_ = Prepare("UPDATE main.records SET f6 = ? WHERE rid = ?");
    delete_ = Prepare("DELETE FROM main.records WHERE rid = ?");
    count_ = Prepare("SELECT count(*) FROM main.records");
  }
  ~SqliteSide() {
    for (sqlite3_stmt* s : {insert_, find_, scan_, range10_, range_, masters_, details_, locate_, groupInsert_,
                            natural_, setName_, setV_, delete_, count_})
      sqlite3_finalize(s);
    sqlite3_close(db_);
  }
  void Begin() { Exec("BEGIN"); }
  void End() { Exec("COMMIT"); }
  void Settle() {
    Check(sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) == SQLITE_OK,
          "raw checkpoint");
  }
  void Insert(const Work& w) {
    Begin();
    for (int i : w.order) {
      QByteArray code = Code(i).toUtf8(), name = Name(i).toUtf8();
      sqlite3_reset(insert_);
      sqlite3_bind_text(insert_, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int64(insert_, 2, i / PerGroup);
      sqlite3_bind_int64(insert_, 3, i);
      sqlite3_bind_text(insert_, 4, name.constData(), int(name.size()), SQLITE_TRANSIENT);
      sqlite3_bind_double(insert_, 5, i * 0.5);
      Check(sqlite3_step(insert_) == SQLITE_DONE, "raw insert");
    }
    End();
  }
  void FillGroups(int count) {
    Begin();
    for (int g = 0; g < count; ++g) {
      QByteArray label = QStringLiteral("group %1").arg(g).toUtf8();
      sqlite3_reset(groupInsert_);
      sqlite3_bind_int64(groupInsert_, 1, g);
      sqlite3_bind_text(groupInsert_, 2, label.constData(), int(label.size()), SQLITE_TRANSIENT);
      Check(sqlite3_step(groupInsert_) == SQLITE_DONE, "raw group insert");
    }
    End();
  }
  // Every column as a value the program can use: numbers, and text as text.
  static QString Text(sqlite3_stmt* s, int c) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c));
  }
  static qint64 Visit(sqlite3_stmt* s) {
    qint64 sum = sqlite3_column_int64(s, 0);
    sum += Text(s, 1).size() + sqlite3_column_int64(s, 2) + sqlite3_column_int64(s, 3);
    sum += Text(s, 4).size() + qint64(sqlite3_column_double(s, 5));
    return sum;
  }
  void FindKeys(const Work& w) {
    for (int k : w.searches) {
      QByteArray code = Code(k).toUtf8();
      sqlite3_reset(find_);
      sqlite3_bind_text(find_, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
      Check(sqlite3_step(find_) == SQLITE_ROW, "raw find missed");
      Visit(find_);
      Check(sqlite3_column_int64(find_, 3) == k, "raw find landed wrong");
    }
    sqlite3_reset(find_);
  }
  static qint64 Walk(sqlite3_stmt* s) {
    qint64 count = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      Visit(s);
      ++count;
    }
    sqlite3_reset(s);
    return count;
  }
  qint64 Scan() { return Walk(scan_); }
  qint64 Range10(int from, int to) {
    sqlite3_bind_int64(range10_, 1, from);
    sqlite3_bind_int64(range10_, 2, to);
    return Walk(range10_);
  }
  void SmallRanges(const Work& w) {
    for (int first : w.ranges) {
      QByteArray a = Code(first).toUtf8(), b = Code(first + 9).toUtf8();
      sqlite3_bind_text(range_, 1, a.constData(), int(a.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(range_, 2, b.constData(), int(b.size()), SQLITE_TRANSIENT);
      Check(Walk(range_) == 10, "raw range missed records");
    }
  }
  void MasterMoves(int moves) {
    Check(sqlite3_step(masters_) == SQLITE_ROW, "raw masters");
    for (int i = 0; i < moves; ++i) {
      Check(sqlite3_step(masters_) == SQLITE_ROW, "raw masters");
      sqlite3_bind_int64(details_, 1, sqlite3_column_int64(masters_, 0));
      Check(Walk(details_) == PerGroup, "raw detail lost records");
    }
    sqlite3_reset(masters_);
  }
  void Locates(const Work& w) {
    for (int i = 0; i < LocateCount; ++i) {
      int k = w.searches[size_t(i)];
      QByteArray name = Name(k).toUtf8();
      sqlite3_reset(locate_);
      sqlite3_bind_text(locate_, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
      Check(sqlite3_step(locate_) == SQLITE_ROW && sqlite3_column_int64(locate_, 3) == k, "raw locate missed");
      Visit(locate_);
    }
    sqlite3_reset(locate_);
  }

  qint64 NaturalScan() { return Walk(natural_); }
  // The row id of the record with the key, read whole as the engine reads it.
  qint64 FindRow(int k) {
    QByteArray code = Code(k).toUtf8();
    sqlite3_reset(find_);
    sqlite3_bind_text(find_, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
    Check(sqlite3_step(find_) == SQLITE_ROW, "raw find missed");
    Visit(find_);
    const qint64 rid = sqlite3_column_int64(find_, 0);
    sqlite3_reset(find_);
    return rid;
  }
  void Updates(const Work& w, int mark) {
    const QString suffix = QStringLiteral("#%1").arg(mark);
    for (int k : w.searches) {
      const qint64 rid = FindRow(k);
      const QByteArray name = (Name(k) + suffix).toUtf8();
      sqlite3_reset(setName_);
      sqlite3_bind_text(setName_, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int64(setName_, 2, rid);
      Check(sqlite3_step(setName_) == SQLITE_DONE, "raw update");
    }
  }
  qint64 WalkUpdate(int from, int to, int mark) {
    sqlite3_bind_int64(range10_, 1, from);
    sqlite3_bind_int64(range10_, 2, to);
    qint64 count = 0;
    while (sqlite3_step(range10_) == SQLITE_ROW) {
      Visit(range10_);
      sqlite3_reset(setV_);
      sqlite3_bind_double(setV_, 1, sqlite3_column_int64(range10_, 3) * 0.5 + mark);
      sqlite3_bind_int64(setV_, 2, sqlite3_column_int64(range10_, 0));
      Check(sqlite3_step(setV_) == SQLITE_DONE, "raw walk update");
      ++count;
    }
    sqlite3_reset(range10_);
    return count;
  }
  void DeleteKeys(const std::vector<int>& keys) {
    for (int k : keys) {
      const qint64 rid = FindRow(k);
      sqlite3_reset(delete_);
      sqlite3_bind_int64(delete_, 1, rid);
      Check(sqlite3_step(delete_) == SQLITE_DONE, "raw delete");
    }
  }
  qint64 Count() {
    sqlite3_reset(count_);
    Check(sqlite3_step(count_) == SQLITE_ROW, "raw count");
    const qint64 n = sqlite3_column_int64(count_, 0);
    sqlite3_reset(count_);
    return n;
  }

 private:
  void Exec(const QByteArray& sql) {
    Check(sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK, sqlite3_errmsg(db_));
  }
  sqlite3_stmt* Prepare(const QByteArray& sql) {
    sqlite3_stmt* s = nullptr;
    Check(sqlite3_prepare_v2(db_, sql.constData(), -1, &s, nullptr) == SQLITE_OK, sqlite3_errmsg(db_));
    return s;
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt *insert_, *find_, *scan_, *range10_, *range_, *masters_, *details_, *locate_, *groupInsert_;
  sqlite3_stmt *natural_, *setName_, *setV_, *delete_, *count_;
};

void Report(benchmark::State& state, const char* work, double engine, double direct) {
  state.counters[std::string(work) + "_engine_ms"] = engine;
  state.counters[std::string(work) + "_sqlite_ms"] = direct;
  state.counters[std::string(work) + "_ratio"] = engine / direct;
}

// Each timing covers at least this long (the smallest run, under make test,
// times each side once): one short run is mostly the machine's noise.
double MinSampleMs() { return BenchSize(50.0, 0.0); }

template <typename E, typename S>
void Side(benchmark::State& state, const char* work, E engine, S direct) {
  // One untimed run a side warms both alike and sets how often each timing
  // repeats the work, the same count for both. Then each side three times,
  // alternating, keeping the better time of each per run of the work: a busy
  // machine then weighs on both alike.
  auto start = Clock::now();
  direct();
  double once = std::max(Ms(start), 1e-3);
  engine();
  const int repeats = int(std::clamp(std::ceil(MinSampleMs() / once), 1.0, 100000.0));
  const int rounds = SmallestSizesOnly() ? 1 : 3;
  double e = 1e300, d = 1e300;
  for (int round = 0; round < rounds; ++round) {
    start = Clock::now();
    for (int r = 0; r < repeats; ++r) direct();
    d = std::min(d, Ms(start) / repeats);
    start = Clock::now();
    for (int r = 0; r < repeats; ++r) engine();
    e = std::min(e, Ms(start) / repeats);
  }
  Report(state, work, e, d);
}

void BM_EngineBesideSqlite(benchmark::State& state) {
  const int records = int(state.range(0));
  for (auto _ : state) {
    ResetSession();
    QTemporaryDir dir;
    MakeTables(dir.path(), "ITEMS.DB", "GROUPS.DB");
    MakeTables(dir.path(), "RAWITEMS.DB", "RAWGROUPS.DB");
    Work w;
    w.groups = records / PerGroup;
    for (int i = 0; i < records; ++i) w.order.push_back(i);
    std::mt19937 random(7);
    std::shuffle(w.order.begin(), w.order.end(), random);
    std::uniform_int_distribution<int> pick(0, records - 1), pickRange(0, records - 10);
    for (int i = 0; i < Searches; ++i) w.searches.push_back(pick(random));
    for (int i = 0; i < SmallRanges; ++i) w.ranges.push_back(pickRange(random));

    try {
      EngineSide engine(dir.path());
      SqliteSide direct(dir.path());
      // The insert runs once a side: a second run would double the table.
      // Each side's writes reach the disk before the other side starts.
      auto start = Clock::now();
      direct.Insert(w);
      double d = Ms(start);
      direct.Settle();
      start = Clock::now();
      engine.Insert(w);
      Report(state, "insert", Ms(start), d);
      engine.Settle();
      engine.FillGroups(w.groups);
      direct.FillGroups(w.groups);

      engine.Begin();
      direct.Begin();
      Side(state, "findkey", [&] { engine.FindKeys(w); }, [&] { direct.FindKeys(w); });
      Side(state, "scan", [&] { Check(engine.Scan() == records, "engine scan"); },
           [&] { Check(direct.Scan() == records, "raw scan"); });
      int from = w.groups / 2, to = from + w.groups / 10 - 1;
      Side(state, "range10", [&] { Check(engine.Range10(from, to) == records / 10, "engine range10"); },
           [&] { Check(direct.Range10(from, to) == records / 10, "raw range10"); });
      Side(state, "range", [&] { engine.SmallRanges(w); }, [&] { direct.SmallRanges(w); });
      engine.OpenMaster();
      Side(state, "master", [&] { engine.MasterMoves(MasterMoves); }, [&] { direct.MasterMoves(MasterMoves); });
      Side(state, "locate", [&] { engine.Locates(w); }, [&] { direct.Locates(w); });
      Side(state, "natural", [&] { Check(engine.NaturalScan() == records, "engine natural scan"); },
           [&] { Check(direct.NaturalScan() == records, "raw natural scan"); });
      int mark = 0;
      Side(state, "update", [&] { engine.Updates(w, ++mark); }, [&] { direct.Updates(w, ++mark); });
      Side(state, "walkupd", [&] { Check(engine.WalkUpdate(from, to, ++mark) == records / 10, "engine walk update"); },
           [&] { Check(direct.WalkUpdate(from, to, ++mark) == records / 10, "raw walk update"); });
      // The deletes run once a side, on the same records.
      const std::vector<int> gone(w.order.begin(), w.order.begin() + std::min(Deletes, records / 20));
      start = Clock::now();
      direct.DeleteKeys(gone);
      d = Ms(start);
      start = Clock::now();
      engine.DeleteKeys(gone);
      Report(state, "delete", Ms(start), d);
      Check(engine.Count() == records - qint64(gone.size()) && direct.Count() == engine.Count(), "delete count");
      engine.End();
      direct.End();
      engine.Close();
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
    }
  }
}

}  // namespace

BENCHMARK(BM_EngineBesideSqlite)
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (int64_t n : SizesUpTo({10000, 100000, 1000000})) b->Arg(n);
    })
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
