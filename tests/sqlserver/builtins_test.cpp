// The data built-ins on a table of the SQL server: the same cases as on the
// engine's own tables (tests/database), through the ODBC link.
#include <gtest/gtest.h>

#include "database/databuiltinfixture.h"
#include "support/mariadb.h"

namespace {

// The fixture reaches a table on the loopback server through an alias named SHOP, so the data
// built-in cases run through the ODBC link.
class ServerBuiltins : public DataBuiltinTest {
 protected:
  // REQUIRE_MARIADB comes before anything else is set up. The base SetUp runs before the session
  // is reset, and the SHOP alias is added to that fresh session. The people table is dropped last,
  // so each test starts with no rows left by an earlier one.
  void SetUp() override {
    REQUIRE_MARIADB();
    DataBuiltinTest::SetUp();
    ResetSession();
    Session().AddAlias(QStringLiteral("SHOP"), QStringLiteral("MySQL"),
                       {QStringLiteral("ODBC DSN=") + LoopbackMariaDb::DataSource(),
                        QStringLiteral("USER NAME=") + LoopbackMariaDb::User(),
                        QStringLiteral("PASSWORD=") + LoopbackMariaDb::Password()});
    // db_ is parented to the session and named and aliased SHOP. LoginPrompt is off, so no login
    // dialog is asked for.
    db_ = new TDatabase(&Session());
    db_->DatabaseName = QStringLiteral("SHOP");
    db_->AliasName = QStringLiteral("SHOP");
    db_->LoginPrompt = false;
    LoopbackMariaDb::Get().Admin(QStringLiteral("DROP TABLE IF EXISTS %1.people").arg(LoopbackMariaDb::Database()));
  }
  TDatabase* db_ = nullptr;
};

TEST_F(ServerBuiltins, ListEditModeAndRecordState) {
  TTable& t = OpenPeople(QStringLiteral("SHOP"), {"Ann", "Bo \"B\"", "Cy"}, QStringLiteral("people"));
  t.First();
  t.Next();
  struct Case {
    const char* expr;
    const char* result;
    int state;
  };
  // LIST wraps each value in double quotes and doubles the quotes inside, so Bo "B" becomes "Bo
  // ""B""". With "#13#10" as the separator the values are joined by CR LF instead.
  const Case cases[] = {
      {"LIST(NAME)", R"("Ann","Bo ""B""","Cy")", 0},
      {"LIST(NAME,\"#13#10\")", "Ann\r\nBo \"B\"\r\nCy", 0},
      {"LIST(AGE,\"+\")", "20+21+22", 0},
      {"EDITMODE(\"//SHOP:people\")", "Browse", 0},
      {"RECORDSTATE(\"//SHOP:people\")", "", ErrNotCachedUpdates},
      {"OLDVALUE(NAME)", "", ErrNotCachedUpdates},
  };
  for (const Case& c : cases) {
    const QString result = Eval(c.expr);
    EXPECT_EQ(State(), c.state) << c.expr;
    // A result is compared only when no state code is expected. For the two cached-update cases
    // only the code is checked.
    if (c.state == 0) {
      EXPECT_EQ(result, QString::fromUtf8(c.result)) << c.expr;
    }
    // First then Next left the cursor on record 2. Every case must leave it there, so no built-in
    // moves the table.
    EXPECT_EQ(t.RecNo(), 2) << c.expr;
  }
  t.Edit();
  EXPECT_EQ(Eval("EDITMODE(\"//SHOP:people\")"), "Edit");
  t.Cancel();
}

TEST_F(ServerBuiltins, TransactionsAndLogins) {
  TTable& t = OpenPeople(QStringLiteral("SHOP"), {"Ann"}, QStringLiteral("people"));
  // The transaction is started on db_ itself. Its isolation stays read committed.
  Eval("TRANSACTION(\"SHOP\",\"START\")");
  ASSERT_EQ(State(), 0);
  EXPECT_TRUE(db_->InTransaction());
  EXPECT_EQ(db_->TransIsolation, tiReadCommitted) << "an SQL database keeps its isolation";
  t.Append();
  t.FieldByName("NAME")->SetAsString("Zed");
  t.Post();
  // The rollback takes away the appended Zed, leaving the one row. A second rollback with no
  // transaction open sets ErrFileNotCreated.
  Eval("TRANSACTION(\"SHOP\",\"ROLLBACK\")");
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(t.RecordCount(), 1);
  Eval("TRANSACTION(\"SHOP\",\"ROLLBACK\")");
  EXPECT_EQ(State(), ErrFileNotCreated) << "nothing to roll back";

  Session().AddAlias(QStringLiteral("REFUSED"), QStringLiteral("MySQL"),
                     {QStringLiteral("ODBC DSN=") + LoopbackMariaDb::DataSource(),
                      QStringLiteral("USER NAME=") + LoopbackMariaDb::User(), QStringLiteral("PASSWORD=wrong")});
  // REFUSED differs from SHOP only in its password. DBLOGIN then answers "N" without setting a
  // state code.
  auto* refused = new TDatabase(&Session());
  refused->DatabaseName = QStringLiteral("REFUSED");
  refused->AliasName = QStringLiteral("REFUSED");
  EXPECT_EQ(Eval("DBLOGIN(REFUSED)"), "N");
  EXPECT_EQ(State(), 0) << "a refused login sets no code";
  // DBLOGOUT and DBLOGIN on SHOP answer an empty string and switch db_'s Connected state off and
  // on again.
  EXPECT_EQ(Eval("DBLOGOUT(SHOP)"), "");
  EXPECT_FALSE(db_->Connected());
  EXPECT_EQ(Eval("DBLOGIN(SHOP)"), "");
  EXPECT_TRUE(db_->Connected());
}

}  // namespace
