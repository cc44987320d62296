// Tables, queries and transactions of an SQL database over the ODBC link,
// against the loopback MariaDB server: the alias, a table made, filled,
// moved through, searched by key, edited and posted; parameters; a rolled
// back transaction; a lock wait that ends in the engine's lock error; values
// that look like SQL travel as data.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "platform/database/database.h"
#include "support/mariadb.h"

namespace {

// The fixture gives every test its own table, so no test sees rows another one left behind.
class SqlServer : public testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_MARIADB();
    ResetSession();
    Session().AddAlias(QStringLiteral("SHOP"), QStringLiteral("MySQL"),
                       {QStringLiteral("ODBC DSN=") + LoopbackMariaDb::DataSource(),
                        QStringLiteral("USER NAME=") + LoopbackMariaDb::User(),
                        QStringLiteral("PASSWORD=") + LoopbackMariaDb::Password()});
    // serial_ is static, so the count runs on across tests: the first gets items_1, the next
    // items_2. The table is dropped in case an earlier run left it.
    table_ = QStringLiteral("items_%1").arg(++serial_);
    LoopbackMariaDb::Get().Admin(QStringLiteral("DROP TABLE IF EXISTS %1.%2").arg(LoopbackMariaDb::Database(), table_));
  }
  // Resetting the session after each test keeps the aliases, databases and open connections from
  // carrying over into the next test.
  void TearDown() override { ResetSession(); }

  // ITEMS: ID (auto-increment, the primary key), CODE, NAME, PRICE, DAY.
  void CreateItems() {
    // The primary index has an empty name. BYCODE makes CODE unique, which the duplicate-key test
    // relies on.
    TTable t;
    t.DatabaseName = QStringLiteral("SHOP");
    t.TableName = table_;
    t.FieldDefs.Add(QStringLiteral("ID"), ftAutoInc);
    t.FieldDefs.Add(QStringLiteral("CODE"), ftString, 10);
    t.FieldDefs.Add(QStringLiteral("NAME"), ftString, 40);
    t.FieldDefs.Add(QStringLiteral("PRICE"), ftFloat);
    t.FieldDefs.Add(QStringLiteral("DAY"), ftDate);
    t.IndexDefs.Add(QString(), QStringLiteral("ID"), ixPrimary);
    t.IndexDefs.Add(QStringLiteral("BYCODE"), QStringLiteral("CODE"), ixUnique);
    t.CreateTable();
  }
  // Appends and posts one row. DAY is set to 45000 plus the price, so a price of 2.5 gives
  // 45002.5.
  static void Add(TTable& t, const QString& code, const QString& name, double price) {
    t.Append();
    t.FieldByName(QStringLiteral("CODE"))->SetAsString(code);
    t.FieldByName(QStringLiteral("NAME"))->SetAsString(name);
    t.FieldByName(QStringLiteral("PRICE"))->SetValue(price);
    t.FieldByName(QStringLiteral("DAY"))->SetValue(45000.0 + price);
    t.Post();
  }
  // The caller owns the table, which is already open. The database parameter lets the lock test
  // open it through the FIRST and SECOND components.
  std::unique_ptr<TTable> Open(const QString& database = QStringLiteral("SHOP")) {
    auto t = std::make_unique<TTable>();
    t->DatabaseName = database;
    t->TableName = table_;
    t->Open();
    return t;
  }

  QString table_;
  static inline int serial_ = 0;
};

TEST_F(SqlServer, ATableIsMadeFilledMovedThroughSearchedAndEdited) {
  CreateItems();
  // This temporary table is closed and freed at the end of the statement. It only shows that the
  // new table opens.
  EXPECT_TRUE(Open()->Active());
  auto t = Open();
  Add(*t, "B2", "Bolt", 2.5);
  Add(*t, "A1", "Anchor", 10);
  Add(*t, "C3", "Chain", 7.25);
  // After three appends the cursor is on the last row, which the server numbered 3.
  EXPECT_EQ(t->FieldByName("ID")->AsInteger(), 3) << "the server numbers new rows";
  EXPECT_EQ(t->RecordCount(), 3);
  t->First();
  // With no index set, rows come in primary-key order, so B2, added first, leads even though A1
  // sorts first by code.
  EXPECT_EQ(t->FieldByName("CODE")->AsString(), "B2") << "the primary key's order";
  t->Last();
  EXPECT_EQ(t->FieldByName("CODE")->AsString(), "C3");

  // Under BYCODE, First lands on A1, and FindKey searches that index's CODE.
  t->SetIndexName("BYCODE");
  t->First();
  EXPECT_EQ(t->FieldByName("CODE")->AsString(), "A1");
  ASSERT_TRUE(t->FindKey({QStringLiteral("C3")}));
  EXPECT_EQ(t->FieldByName("NAME")->AsString(), "Chain");
  EXPECT_FALSE(t->FindKey({QStringLiteral("ZZ")}));
  // Clearing the index name returns to primary-key order. Locate with loCaseInsensitive matches
  // "Bolt" from "bolt".
  t->SetIndexName(QString());
  ASSERT_TRUE(t->Locate("NAME", {QStringLiteral("bolt")}, loCaseInsensitive));
  t->Edit();
  t->FieldByName("PRICE")->SetValue(3.75);
  t->Post();
  t->Close();

  // Read back from the server, field for field.
  t = Open();
  ASSERT_TRUE(t->Locate("CODE", {QStringLiteral("B2")}));
  EXPECT_DOUBLE_EQ(t->FieldByName("PRICE")->AsFloat(), 3.75);
  EXPECT_EQ(t->FieldByName("NAME")->AsString(), "Bolt");
  // 45002.5 was stored as a date and comes back as the whole day, 45002.
  EXPECT_DOUBLE_EQ(t->FieldByName("DAY")->AsFloat(), 45002.5 - 0.5) << "a date keeps its day";
  t->Delete();
  EXPECT_EQ(t->RecordCount(), 2);
  t->Close();
  // A fresh open confirms that the delete reached the server.
  EXPECT_EQ(Open()->RecordCount(), 2);
  EXPECT_TRUE(Session().GetTableNames("SHOP", QString(), false).contains(table_));
}

TEST_F(SqlServer, ADuplicateKeyIsAKeyViolationAndChangesByOthersAreNotOverwritten) {
  CreateItems();
  auto t = Open();
  Add(*t, "A1", "Anchor", 1);
  try {
    Add(*t, "A1", "Again", 2);
    ADD_FAILURE() << "a second A1 was taken";
  } catch (const EDBEngineError& e) {
    EXPECT_EQ(e.ErrorCode(), dbcode::KeyViolation) << e.Message().toStdString();
  }
  // The refused post leaves t in its append state. Cancel drops that state before t is used again.
  t->Cancel();
  // other opens the same table separately and renames the row. t then posts an edit made from the
  // values it read earlier, and the server's change must win with RecordChanged.
  auto other = Open();
  other->Edit();
  other->FieldByName("NAME")->SetAsString("Theirs");
  other->Post();
  t->First();
  t->Edit();
  t->FieldByName("NAME")->SetAsString("Mine");
  try {
    t->Post();
    ADD_FAILURE() << "another user's change was overwritten";
  } catch (const EDBEngineError& e) {
    EXPECT_EQ(e.ErrorCode(), dbcode::RecordChanged);
  }
}

TEST_F(SqlServer, QueriesBindTheirParameters) {
  CreateItems();
  {
    auto t = Open();
    Add(*t, "A1", "Anchor", 10);
    Add(*t, "B2", "Bolt", 2.5);
    Add(*t, "C3", "Chain", 7.25);
  }
  TQuery q;
  q.DatabaseName = QStringLiteral("SHOP");
  // Prices above 5 keep Anchor (10) and Chain (7.25) and drop Bolt (2.5). The name parameter is
  // bound as a value, so its quotes exclude nothing. Two rows result, ordered by name, with Anchor
  // first.
  q.SetSQLText(QStringLiteral("SELECT NAME, PRICE FROM %1 WHERE PRICE > :low AND NAME <> :name ORDER BY NAME").arg(table_));
  q.ParamByName("low").SetAsFloat(5);
  q.ParamByName("name").SetAsString("x' OR '1'='1");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 2);
  EXPECT_EQ(q.FieldByName("NAME")->AsString(), "Anchor");
  EXPECT_FALSE(q.CanModify());
  q.Close();

  TQuery u;
  u.DatabaseName = QStringLiteral("SHOP");
  // B2's price 2.5 doubles to 5.0 in exactly one row.
  u.SetSQLText(QStringLiteral("UPDATE %1 SET PRICE = PRICE * :factor WHERE CODE = :code").arg(table_));
  u.ParamByName("factor").SetAsFloat(2);
  u.ParamByName("code").SetAsString("B2");
  u.ExecSQL();
  EXPECT_EQ(u.RowsAffected(), 1);
  auto t = Open();
  ASSERT_TRUE(t->Locate("CODE", {QStringLiteral("B2")}));
  EXPECT_DOUBLE_EQ(t->FieldByName("PRICE")->AsFloat(), 5.0);
}

TEST_F(SqlServer, ARolledBackTransactionLeavesNothing) {
  CreateItems();
  // The session's SHOP database is opened and kept connected before t opens. The transaction
  // started on it must cover the writes made through t.
  TDatabase* db = Session().OpenDatabase(QStringLiteral("SHOP"));
  db->KeepConnection = true;
  auto t = Open();
  Add(*t, "A1", "Anchor", 1);
  db->StartTransaction();
  Add(*t, "B2", "Bolt", 2);
  t->First();
  t->Edit();
  t->FieldByName("NAME")->SetAsString("Changed");
  t->Post();
  EXPECT_EQ(t->RecordCount(), 2);
  // Rolling back undoes both the B2 insert and the rename, and the open table shows the server's
  // single Anchor row again.
  db->Rollback();
  EXPECT_EQ(t->RecordCount(), 1) << "the rows shown follow the server";
  t->First();
  EXPECT_EQ(t->FieldByName("NAME")->AsString(), "Anchor");
  t->Close();
  EXPECT_EQ(Open()->RecordCount(), 1);
}

TEST_F(SqlServer, AWriteThatWaitsOutALockGetsTheEnginesLockError) {
  CreateItems();
  {
    auto t = Open();
    Add(*t, "A1", "Anchor", 1);
  }
  // Two users: two database components on the same alias, two connections.
  auto* first = new TDatabase(&Session());
  first->DatabaseName = QStringLiteral("FIRST");
  first->AliasName = QStringLiteral("SHOP");
  auto* second = new TDatabase(&Session());
  second->DatabaseName = QStringLiteral("SECOND");
  second->AliasName = QStringLiteral("SHOP");
  auto mine = Open(QStringLiteral("FIRST"));
  auto theirs = Open(QStringLiteral("SECOND"));
  // FIRST's open transaction holds the lock on the row that mine posted. theirs, on a second
  // connection, must wait and then fail.
  first->StartTransaction();
  mine->Edit();
  mine->FieldByName("NAME")->SetAsString("Mine");
  mine->Post();
  theirs->Edit();
  theirs->FieldByName("NAME")->SetAsString("Theirs");
  // The clock bounds the wait: the lock error has to arrive within 20 seconds.
  QElapsedTimer clock;
  clock.start();
  try {
    theirs->Post();
    ADD_FAILURE() << "the write went through a held lock";
  } catch (const EDBEngineError& e) {
    EXPECT_EQ(e.Category(), dbcode::LockConflictCategory) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().startsWith("Record locked by another user.")) << e.Message().toStdString();
  }
  EXPECT_LT(clock.elapsed(), 20000);
  // theirs is cancelled before FIRST commits. Only mine's change is stored, so a fresh open reads
  // Mine.
  theirs->Cancel();
  first->Commit();
  mine->Close();
  theirs->Close();
  EXPECT_EQ(Open()->FieldByName("NAME")->AsString(), "Mine");
}

TEST_F(SqlServer, ValuesThatLookLikeSqlTravelAsData) {
  CreateItems();
  // The values hold quotes, a backslash, comment marks, backticks, semicolons and non-Latin
  // characters. Each must be stored and read back exactly as given.
  const QString hostile[] = {
      QStringLiteral("x'); DROP TABLE %1; --").arg(table_),
      QStringLiteral("a\\' OR 1=1 #"),
      QStringLiteral("\"quoted\" `back` ;"),
      QStringLiteral("Grüße — ☃"),
  };
  auto t = Open();
  int n = 0;
  for (const QString& v : hostile) {
    ++n;
    // Rows get codes K1 to K4 and price n, so each value can be found again by its code.
    Add(*t, QStringLiteral("K%1").arg(n), v, n);
  }
  t->Close();
  t = Open();
  ASSERT_EQ(t->RecordCount(), 4) << "the table is still there, whole";
  n = 0;
  for (const QString& v : hostile) {
    ASSERT_TRUE(t->Locate("CODE", {QStringLiteral("K%1").arg(++n)}));
    EXPECT_EQ(t->FieldByName("NAME")->AsString(), v);
    t->Edit();
    // Appending the value's first three characters also sends it back through the edit and post
    // path.
    t->FieldByName("NAME")->SetAsString(v + v.left(3));
    t->Post();
  }
  // A table name is quoted, never pasted.
  TTable odd;
  odd.DatabaseName = QStringLiteral("SHOP");
  // The name carries a backtick and trailing SQL. The table must not be found, and opening it must
  // throw.
  odd.TableName = table_ + QStringLiteral("` WHERE 1; --");
  EXPECT_FALSE(odd.Exists());
  EXPECT_THROW(odd.Open(), EDatabaseError);
}

TEST_F(SqlServer, AWrongPasswordOrDataSourceIsRefusedWithTheServersReason) {
  // WRONG has a bad password, and NODSN names a data source with no entry. Both must be refused
  // with a message containing "Unable to connect".
  Session().AddAlias(QStringLiteral("WRONG"), QStringLiteral("MySQL"),
                     {QStringLiteral("ODBC DSN=") + LoopbackMariaDb::DataSource(),
                      QStringLiteral("USER NAME=") + LoopbackMariaDb::User(), QStringLiteral("PASSWORD=nope")});
  Session().AddAlias(QStringLiteral("NODSN"), QStringLiteral("MySQL"), {QStringLiteral("ODBC DSN=NO_SUCH_SOURCE")});
  for (const char* alias : {"WRONG", "NODSN"}) {
    try {
      Session().OpenDatabase(QString::fromLatin1(alias));
      ADD_FAILURE() << alias << " opened";
    } catch (const EDatabaseError& e) {
      EXPECT_TRUE(e.Message().contains("Unable to connect")) << e.Message().toStdString();
    }
  }
}

}  // namespace
