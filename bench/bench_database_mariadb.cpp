// The engine on a MariaDB server beside MariaDB's own C client on the same
// loopback server (the one the tests start), the same tables, one program, at
// 1,000, 10,000 and 100,000 records. Both sides work inside one transaction and use
// prepared statements; the client side reads every column it visits as
// values a program can use, as the engine does. The work:
//   insert    the records one post at a time (the client: one prepared INSERT a row)
//   open      opening the table: every row comes over (the client: SELECT of every row)
//   update    1,000 records (a tenth of a smaller table) found by key, NAME written (the client: find by key, UPDATE by ID)
//   delete    as many others found by key and deleted (the client: find by key, DELETE by ID)
// Counters: <work>_engine_ms, <work>_client_ms and <work>_ratio. Results are
// checked on both sides.
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <mysql.h>

#include "benchsize.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <stdexcept>

#include "platform/database/database.h"
// The loopback server of the tests, shared so that both start it the same way.
#include "../tests/support/mariadb.cpp"

namespace {

using Clock = std::chrono::steady_clock;
// Milliseconds since the given start.
double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

// A cap on the updated and deleted records; small tables use a tenth of their size.
constexpr int MariaChanges = 1000;

// Keys are padded to seven digits, so 42 becomes Key0000042. The padding also keeps text order
// equal to number order.
QString MariaCode(int n) { return QStringLiteral("Key%1").arg(n, 7, 10, QLatin1Char('0')); }
QString MariaName(int n) { return QStringLiteral("name %1").arg(n); }

// Throws. The benchmark loop catches it and reports a skip.
void MariaCheck(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

// The engine on the server, through its alias.
class MariaEngineSide {
 public:
  // Connects through the SERVER alias the benchmark registers before building this side, and keeps
  // the connection. items_ then names the table, which is created at once.
  explicit MariaEngineSide(const QString& table) {
    db_ = new TDatabase(&Session());
    db_->DatabaseName = "MARIA_DB";
    db_->AliasName = "SERVER";
    db_->KeepConnection = true;
    db_->Open();
    items_.DatabaseName = "MARIA_DB";
    items_.TableName = table;
    Create(table);
  }
  // A table of the benchmark's layout, made by the engine.
  void Create(const QString& table) {
    // Builds the layout with a primary index on ID and a BYCODE index on CODE, which FindKey uses.
    TTable t;
    t.DatabaseName = "MARIA_DB";
    t.TableName = table;
    t.FieldDefs.Add("ID", ftAutoInc);
    t.FieldDefs.Add("CODE", ftString, 20);
    t.FieldDefs.Add("GRP", ftInteger);
    t.FieldDefs.Add("N", ftInteger);
    t.FieldDefs.Add("NAME", ftString, 30);
    t.FieldDefs.Add("V", ftFloat);
    t.IndexDefs.Add("", "ID", ixPrimary);
    t.IndexDefs.Add("BYCODE", "CODE", 0);
    t.CreateTable();
  }
  // The records are appended in shuffled order inside one transaction. Closing afterwards lets
  // Open be timed from a closed table.
  void Insert(const std::vector<int>& order) {
    items_.SetIndexName("BYCODE");
    items_.Open();
    TField *code = items_.FieldByName("CODE"), *grp = items_.FieldByName("GRP"), *n = items_.FieldByName("N"),
           *name = items_.FieldByName("NAME"), *v = items_.FieldByName("V");
    db_->StartTransaction();
    for (int i : order) {
      items_.Append();
      code->SetAsString(MariaCode(i));
      grp->SetAsInteger(i / 10);
      n->SetAsInteger(i);
      name->SetAsString(MariaName(i));
      v->SetAsFloat(i * 0.5);
      items_.Post();
    }
    db_->Commit();
    items_.Close();
  }
  // Opens on BYCODE, which Updates and Deletes rely on for FindKey, and returns the row count.
  qint64 Open() {
    items_.SetIndexName("BYCODE");
    items_.Open();
    return items_.RecordCount();
  }
  // Begin and End wrap the update and delete phases outside their timing.
  void Begin() { db_->StartTransaction(); }
  void End() { db_->Commit(); }
  // After Post, the current record's N must still be k, showing the edit stayed on the record that
  // was found.
  void Updates(const std::vector<int>& keys) {
    TField *name = items_.FieldByName("NAME"), *n = items_.FieldByName("N");
    for (int k : keys) {
      MariaCheck(items_.FindKey({MariaCode(k)}), "engine FindKey missed");
      items_.Edit();
      name->SetAsString(MariaName(k) + "#");
      items_.Post();
      MariaCheck(n->AsInteger() == k, "engine update landed wrong");
    }
  }
  // Each key is found before its record is deleted; a miss throws.
  void Deletes(const std::vector<int>& keys) {
    for (int k : keys) {
      MariaCheck(items_.FindKey({MariaCode(k)}), "engine delete: FindKey missed");
      items_.Delete();
    }
  }
  qint64 Count() { return items_.RecordCount(); }
  void Close() { items_.Close(); }

 private:
  TDatabase* db_;
  TTable items_;
};

// MariaDB's C client on the same server, with prepared statements.
class MariaClientSide {
 public:
  // Connects to the loopback server on its port, as the tables' user, in utf8mb4. The table name
  // is back-quoted for every statement.
  explicit MariaClientSide(const QString& table) {
    db_ = mysql_init(nullptr);
    const QByteArray user = LoopbackMariaDb::User().toUtf8(), password = LoopbackMariaDb::Password().toUtf8(),
                     database = LoopbackMariaDb::Database().toUtf8();
    MariaCheck(mysql_real_connect(db_, "127.0.0.1", user.constData(), password.constData(), database.constData(),
                                  unsigned(LoopbackMariaDb::Get().Port()), nullptr, 0) != nullptr,
               "the client could not connect");
    mysql_set_character_set(db_, "utf8mb4");
    const QByteArray t = "`" + table.toUtf8() + "`";
    insert_ = Prepare("INSERT INTO " + t + " (CODE, GRP, N, NAME, V) VALUES (?, ?, ?, ?, ?)");
    all_ = Prepare("SELECT ID, CODE, GRP, N, NAME, V FROM " + t);
    // Returns at most one row: the lowest ID among rows with the code.
    find_ = Prepare("SELECT ID, CODE, GRP, N, NAME, V FROM " + t + " WHERE CODE = ? ORDER BY CODE, ID LIMIT 1");
    setName_ = Prepare("UPDATE " + t + " SET NAME = ? WHERE ID = ?");
    delete_ = Prepare("DELETE FROM " + t + " WHERE ID = ?");
  }
  // Closes each statement that was prepared, then the connection.
  ~MariaClientSide() {
    for (MYSQL_STMT* s : {insert_, all_, find_, setName_, delete_})
      if (s) mysql_stmt_close(s);
    mysql_close(db_);
  }
  void Begin() { Query("START TRANSACTION"); }
  void End() { Query("COMMIT"); }
  // One transaction around all rows. The byte arrays and numbers bound for a row live until its
  // execute finishes.
  void Insert(const std::vector<int>& order) {
    Begin();
    for (int i : order) {
      const QByteArray code = MariaCode(i).toUtf8(), name = MariaName(i).toUtf8();
      long long grp = i / 10, n = i;
      double v = i * 0.5;
      // Zeroing leaves the unused bind fields empty. A string's length then comes from
      // buffer_length.
      MYSQL_BIND b[5];
      std::memset(b, 0, sizeof b);
      Text(b[0], code);
      Int(b[1], grp);
      Int(b[2], n);
      Text(b[3], name);
      b[4].buffer_type = MYSQL_TYPE_DOUBLE;
      b[4].buffer = &v;
      MariaCheck(mysql_stmt_bind_param(insert_, b) == 0 && mysql_stmt_execute(insert_) == 0, mysql_stmt_error(insert_));
      // A positive insert id shows the row received its automatic ID.
      MariaCheck(mysql_stmt_insert_id(insert_) > 0, "client insert gave no id");
    }
    End();
  }
  // Every row over, each column read as a value.
  qint64 Open() {
    // Each fetch fills the row bound to the statement. The result must be freed before the
    // statement runs again.
    MariaCheck(mysql_stmt_execute(all_) == 0, mysql_stmt_error(all_));
    qint64 rows = 0, sum = 0;
    Row row;
    Bind(all_, row);
    while (mysql_stmt_fetch(all_) == 0) {
      sum += row.Values();
      ++rows;
    }
    mysql_stmt_free_result(all_);
    // A zero sum means no column values came over.
    MariaCheck(sum != 0, "client open read nothing");
    return rows;
  }
  // The record with the key, read whole as the engine reads it; its ID.
  long long Find(int k) {
    const QByteArray code = MariaCode(k).toUtf8();
    MYSQL_BIND p[1];
    std::memset(p, 0, sizeof p);
    Text(p[0], code);
    MariaCheck(mysql_stmt_bind_param(find_, p) == 0 && mysql_stmt_execute(find_) == 0, mysql_stmt_error(find_));
    Row row;
    Bind(find_, row);
    MariaCheck(mysql_stmt_fetch(find_) == 0, "client find missed");
    row.Values();
    MariaCheck(row.n == k, "client find landed wrong");
    mysql_stmt_free_result(find_);
    return row.id;
  }
  void Updates(const std::vector<int>& keys) {
    for (int k : keys) {
      // Finds the ID first, as the engine finds its record, then updates by that ID.
      long long id = Find(k);
      const QByteArray name = (MariaName(k) + "#").toUtf8();
      MYSQL_BIND p[2];
      std::memset(p, 0, sizeof p);
      Text(p[0], name);
      Int(p[1], id);
      MariaCheck(mysql_stmt_bind_param(setName_, p) == 0 && mysql_stmt_execute(setName_) == 0, mysql_stmt_error(setName_));
    }
  }
  void Deletes(const std::vector<int>& keys) {
    for (int k : keys) {
      long long id = Find(k);
      MYSQL_BIND p[1];
      std::memset(p, 0, sizeof p);
      Int(p[0], id);
      MariaCheck(mysql_stmt_bind_param(delete_, p) == 0 && mysql_stmt_execute(delete_) == 0, mysql_stmt_error(delete_));
      // Exactly one row must go for each key.
      MariaCheck(mysql_stmt_affected_rows(delete_) == 1, "client delete missed");
    }
  }

 private:
  // Receiving buffers for the six result columns of all_ and find_. The length fields receive each
  // text's byte count.
  struct Row {
    long long id = 0, grp = 0, n = 0;
    double v = 0;
    char code[96] = {}, name[128] = {};
    unsigned long codeLength = 0, nameLength = 0;
    // Makes every column a usable value. For example, a row with ID 5, CODE "Key0000004" (10
    // characters), NAME "name 4" (6), GRP 0, N 4 and V 2.0 gives 27.
    qint64 Values() const {
      return QString::fromUtf8(code, int(codeLength)).size() + QString::fromUtf8(name, int(nameLength)).size() + id +
             grp + n + qint64(v);
    }
  };
  // The bind points into the caller's array, which must outlive the execute. MYSQL_BIND takes a
  // non-const buffer, hence the cast.
  static void Text(MYSQL_BIND& b, const QByteArray& text) {
    b.buffer_type = MYSQL_TYPE_STRING;
    b.buffer = const_cast<char*>(text.constData());
    b.buffer_length = static_cast<unsigned long>(text.size());
  }
  // Binds the caller's variable itself, so later changes to it are what gets sent or received.
  static void Int(MYSQL_BIND& b, long long& value) {
    b.buffer_type = MYSQL_TYPE_LONGLONG;
    b.buffer = &value;
  }
  // The result binds point into row, so row must stay alive while rows are fetched.
  static void Bind(MYSQL_STMT* s, Row& row) {
    MYSQL_BIND r[6];
    std::memset(r, 0, sizeof r);
    Int(r[0], row.id);
    r[1].buffer_type = MYSQL_TYPE_STRING;
    r[1].buffer = row.code;
    r[1].buffer_length = sizeof row.code;
    r[1].length = &row.codeLength;
    Int(r[2], row.grp);
    Int(r[3], row.n);
    r[4].buffer_type = MYSQL_TYPE_STRING;
    r[4].buffer = row.name;
    r[4].buffer_length = sizeof row.name;
    r[4].length = &row.nameLength;
    r[5].buffer_type = MYSQL_TYPE_DOUBLE;
    r[5].buffer = &row.v;
    MariaCheck(mysql_stmt_bind_result(s, r) == 0, mysql_stmt_error(s));
  }
  void Query(const char* sql) { MariaCheck(mysql_query(db_, sql) == 0, mysql_error(db_)); }
  // Throws the statement's error; if no statement could be made, the message is "out of memory".
  MYSQL_STMT* Prepare(const QByteArray& sql) {
    MYSQL_STMT* s = mysql_stmt_init(db_);
    MariaCheck(s && mysql_stmt_prepare(s, sql.constData(), static_cast<unsigned long>(sql.size())) == 0,
               s ? mysql_stmt_error(s) : "out of memory");
    return s;
  }
  MYSQL* db_ = nullptr;
  MYSQL_STMT *insert_ = nullptr, *all_ = nullptr, *find_ = nullptr, *setName_ = nullptr, *delete_ = nullptr;
};

// Adds the three counters for one piece of work, for example insert_engine_ms, insert_client_ms
// and insert_ratio.
void MariaReport(benchmark::State& state, const char* work, double engine, double client) {
  state.counters[std::string(work) + "_engine_ms"] = engine;
  state.counters[std::string(work) + "_client_ms"] = client;
  state.counters[std::string(work) + "_ratio"] = engine / client;
}

// Runs and times the client first, then the engine, and reports both.
template <typename E, typename C>
void MariaBoth(benchmark::State& state, const char* work, E engine, C client) {
  auto start = Clock::now();
  client();
  const double c = Ms(start);
  start = Clock::now();
  engine();
  MariaReport(state, work, Ms(start), c);
}

// Without a ready server, the benchmark is skipped with the server's failure text.
void BM_EngineOnMariaDbBesideItsClient(benchmark::State& state) {
  const int records = int(state.range(0));
  LoopbackMariaDb& mariadb = LoopbackMariaDb::Get();
  if (!mariadb.Ready()) {
    state.SkipWithError(("the loopback MariaDB server could not be started: " + mariadb.Failure()).toStdString().c_str());
    return;
  }
  for (auto _ : state) {
    // A new session and alias on each pass, so the engine side starts from a clean session.
    ResetSession();
    Session().AddAlias("SERVER", "MySQL",
                       {"ODBC DSN=" + LoopbackMariaDb::DataSource(), "USER NAME=" + LoopbackMariaDb::User(),
                        "PASSWORD=" + LoopbackMariaDb::Password()});
    const QString engineTable = QStringLiteral("EITEMS_%1").arg(records), clientTable = QStringLiteral("CITEMS_%1").arg(records);
    // Drops both tables, so that each pass creates them anew.
    mariadb.Admin(QStringLiteral("DROP TABLE IF EXISTS %1.%2, %1.%3").arg(LoopbackMariaDb::Database(), engineTable, clientTable));
    std::vector<int> order;
    for (int i = 0; i < records; ++i) order.push_back(i);
    // A fixed seed gives the same shuffled order on both sides and every run.
    std::mt19937 random(7);
    std::shuffle(order.begin(), order.end(), random);
    // 1,000 records give 100 changes; 10,000 or more give 1,000.
    const int changes = std::min(MariaChanges, records / 10);
    // Updates take the front of the order and deletes the back. The two never overlap, since
    // changes is at most a tenth of the records.
    const std::vector<int> updated(order.begin(), order.begin() + changes);
    const std::vector<int> gone(order.end() - changes, order.end());
    try {
      MariaEngineSide engine(engineTable);
      // The engine lays out the client's table too, so both sides work on the same columns and
      // indexes.
      engine.Create(clientTable);  // the client's table is laid out by the engine too
      MariaClientSide client(clientTable);
      MariaBoth(state, "insert", [&] { engine.Insert(order); }, [&] { client.Insert(order); });
      qint64 engineRows = 0, clientRows = 0;
      MariaBoth(state, "open", [&] { engineRows = engine.Open(); }, [&] { clientRows = client.Open(); });
      MariaCheck(engineRows == records && clientRows == records, "open row count");
      // The transactions for the update and delete phases are opened before their timing starts.
      engine.Begin();
      client.Begin();
      MariaBoth(state, "update", [&] { engine.Updates(updated); }, [&] { client.Updates(updated); });
      MariaBoth(state, "delete", [&] { engine.Deletes(gone); }, [&] { client.Deletes(gone); });
      engine.End();
      client.End();
      // The engine's count must have dropped by exactly the deleted records. The client's deletes
      // were checked one row at a time.
      MariaCheck(engine.Count() == records - changes, "engine delete count");
      engine.Close();
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
    }
  }
}

}  // namespace

// One run per size, each with a single iteration, reported in seconds.
BENCHMARK(BM_EngineOnMariaDbBesideItsClient)
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (int64_t n : SizesUpTo({1000, 10000, 100000})) b->Arg(n);
    })
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
