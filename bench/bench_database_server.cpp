// The engine on an SQL server beside the engine on its own tables: the same
// work, the same table layout, one program, at 10,000 and 100,000 records,
// against a MariaDB server started on loopback for the run (as the tests
// start theirs). Each side works inside one transaction of its database:
//   insert    the records one post at a time with an index current (BYCODE)
//   open      opening the table (the server side reads its rows here)
//   findkey   10,000 key searches on BYCODE
//   scan      every record in index order
//   range10   a range on GRP holding a tenth of the records, walked
//   range     200 ranges of 10 records on BYCODE, each walked
//   master    200 moves of a master table, each walking its 10 detail records
//   locate    5 searches on a field without an index, the index order current
// Counters: <work>_server_ms, <work>_local_ms and <work>_ratio. Results are
// checked on both sides. A million records are left out: every post on the
// server side is a round trip, and the run would take most of an hour.
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "benchsize.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <stdexcept>

#include "platform/database/database.h"
// The loopback server of the tests, shared so that both start it the same way.
#include "../tests/support/mariadb.cpp"

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

constexpr int PerGroup = 10;
constexpr int Searches = 10000;
constexpr int SmallRanges = 200;
constexpr int MasterMoves = 200;
constexpr int LocateCount = 5;

QString Code(int n) { return QStringLiteral("Key%1").arg(n, 7, 10, QLatin1Char('0')); }
QString Name(int n) { return QStringLiteral("name %1").arg(n); }

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

struct Work {
  std::vector<int> order, searches, ranges;
  int groups = 0;
};

// One side: the engine on a database, its tables made by the engine.
class Side {
 public:
  Side(const QString& alias, const QString& suffix) : suffix_(suffix) {
    // A database component of its own, so that it lives between the opens.
    db_ = new TDatabase(&Session());
    db_->DatabaseName = alias + "_DB";
    db_->AliasName = alias;
    db_->KeepConnection = true;
    db_->Open();
    const QString database = db_->DatabaseName;
    items_.DatabaseName = groups_.DatabaseName = detail_.DatabaseName = database;
    items_.TableName = detail_.TableName = "ITEMS" + suffix;
    groups_.TableName = "GROUPS" + suffix;
    TTable t;
    t.DatabaseName = database;
    t.TableName = items_.TableName;
    t.FieldDefs.Add("ID", ftAutoInc);
    t.FieldDefs.Add("CODE", ftString, 20);
    t.FieldDefs.Add("GRP", ftInteger);
    t.FieldDefs.Add("N", ftInteger);
    t.FieldDefs.Add("NAME", ftString, 30);
    t.FieldDefs.Add("V", ftFloat);
    t.IndexDefs.Add("", "ID", ixPrimary);
    t.IndexDefs.Add("BYCODE", "CODE", 0);
    t.IndexDefs.Add("BYGRP", "GRP;N", 0);
    t.CreateTable();
    TTable g;
    g.DatabaseName = database;
    g.TableName = groups_.TableName;
    g.FieldDefs.Add("GRP", ftInteger);
    g.FieldDefs.Add("LABEL", ftString, 20);
    g.IndexDefs.Add("", "GRP", ixPrimary);
    g.CreateTable();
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
    items_.Close();
    groups_.Open();
    db_->StartTransaction();
    for (int g = 0; g < w.groups; ++g) {
      groups_.Append();
      groups_.Fields(0)->SetAsInteger(g);
      groups_.Fields(1)->SetAsString(QStringLiteral("group %1").arg(g));
      groups_.Post();
    }
    db_->Commit();
    groups_.Close();
  }
  void Open() {
    items_.SetIndexName("BYCODE");
    items_.Open();
  }
  void Begin() { db_->StartTransaction(); }
  void End() { db_->Commit(); }
  qint64 Visit() {
    qint64 sum = 0;
    for (TField* f : items_.FieldList()) {
      QVariant value = f->Value();
      sum += value.typeId() == QMetaType::QString ? value.toString().size() : value.toLongLong();
    }
    return sum;
  }
  void FindKeys(const Work& w) {
    TField* n = items_.FieldByName("N");
    for (int k : w.searches) {
      Check(items_.FindKey({Code(k)}), "FindKey missed");
      Visit();
      Check(n->AsInteger() == k, "FindKey landed wrong");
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
      Check(Scan() == 10, "range missed records");
    }
    items_.CancelRange();
  }
  void OpenMaster() {
    source_.SetDataSet(&groups_);
    groups_.Open();
    detail_.SetIndexName("BYGRP");
    detail_.SetMasterSource(&source_);
    detail_.SetMasterFields("GRP");
    detail_.Open();
  }
  void MasterMovesRun(int moves) {
    groups_.First();
    for (int i = 0; i < moves; ++i) {
      groups_.Next();
      int count = 0;
      for (detail_.First(); !detail_.Eof(); detail_.Next()) {
        for (TField* f : detail_.FieldList()) (void)f->Value();
        ++count;
      }
      Check(count == PerGroup, "detail lost records");
    }
  }
  void Locates(const Work& w) {
    TField* n = items_.FieldByName("N");
    for (int i = 0; i < LocateCount; ++i) {
      int k = w.searches[size_t(i)];
      Check(items_.Locate("NAME", {Name(k)}) && n->AsInteger() == k, "Locate missed");
    }
  }
  void Close() {
    detail_.Close();
    groups_.Close();
    items_.Close();
  }

 private:
  QString suffix_;
  TDatabase* db_;
  TTable items_, groups_, detail_;
  TDataSource source_;
};

void Report(benchmark::State& state, const char* work, double server, double local) {
  state.counters[std::string(work) + "_server_ms"] = server;
  state.counters[std::string(work) + "_local_ms"] = local;
  state.counters[std::string(work) + "_ratio"] = server / local;
}

template <typename S, typename L>
void Both(benchmark::State& state, const char* work, S server, L local) {
  auto start = Clock::now();
  local();
  const double l = Ms(start);
  start = Clock::now();
  server();
  Report(state, work, Ms(start), l);
}

void BM_ServerBesideLocal(benchmark::State& state) {
  const int records = int(state.range(0));
  LoopbackMariaDb& mariadb = LoopbackMariaDb::Get();
  if (!mariadb.Ready()) {
    state.SkipWithError(("the loopback MariaDB server could not be started: " + mariadb.Failure()).toStdString().c_str());
    return;
  }
  for (auto _ : state) {
    ResetSession();
    QTemporaryDir dir;
    Session().AddStandardAlias("LOCAL", dir.path(), "");
    Session().AddAlias("SERVER", "MySQL",
                       {"ODBC DSN=" + LoopbackMariaDb::DataSource(), "USER NAME=" + LoopbackMariaDb::User(),
                        "PASSWORD=" + LoopbackMariaDb::Password()});
    const QString suffix = QStringLiteral("_%1").arg(records);
    mariadb.Admin(QStringLiteral("DROP TABLE IF EXISTS %1.ITEMS%2, %1.GROUPS%2").arg(LoopbackMariaDb::Database(), suffix));
    Work w;
    w.groups = records / PerGroup;
    for (int i = 0; i < records; ++i) w.order.push_back(i);
    std::mt19937 random(7);
    std::shuffle(w.order.begin(), w.order.end(), random);
    std::uniform_int_distribution<int> pick(0, records - 1), pickRange(0, records - 10);
    for (int i = 0; i < Searches; ++i) w.searches.push_back(pick(random));
    for (int i = 0; i < SmallRanges; ++i) w.ranges.push_back(pickRange(random));
    try {
      Side server("SERVER", suffix), local("LOCAL", ".DB");
      Both(state, "insert", [&] { server.Insert(w); }, [&] { local.Insert(w); });
      Both(state, "open", [&] { server.Open(); }, [&] { local.Open(); });
      server.Begin();
      local.Begin();
      Both(state, "findkey", [&] { server.FindKeys(w); }, [&] { local.FindKeys(w); });
      Both(state, "scan", [&] { Check(server.Scan() == records, "server scan"); },
           [&] { Check(local.Scan() == records, "local scan"); });
      int from = w.groups / 2, to = from + w.groups / 10 - 1;
      Both(state, "range10", [&] { Check(server.Range10(from, to) == records / 10, "server range10"); },
           [&] { Check(local.Range10(from, to) == records / 10, "local range10"); });
      Both(state, "range", [&] { server.SmallRanges(w); }, [&] { local.SmallRanges(w); });
      server.OpenMaster();
      local.OpenMaster();
      Both(state, "master", [&] { server.MasterMovesRun(MasterMoves); }, [&] { local.MasterMovesRun(MasterMoves); });
      Both(state, "locate", [&] { server.Locates(w); }, [&] { local.Locates(w); });
      server.End();
      local.End();
      server.Close();
      local.Close();
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
    }
  }
}

}  // namespace

BENCHMARK(BM_ServerBesideLocal)
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (int64_t n : SizesUpTo({10000, 100000})) b->Arg(n);
    })
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
