// The data built-ins through the evaluator: LIST, EDITMODE, RECORDSTATE,
// OLDVALUE, TRANSACTION, DBLOGIN, DBLOGOUT and FIND on tables and a data
// select of the engine's own tables. The same cases run against the SQL
// server in sqlserver_test.cpp.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "database/database.h"
#include "databuiltinfixture.h"

namespace {

// Each test gets a standard alias WORK on its own temporary folder and a database WORK on that
// alias, with Session() as the database's owner. The built-ins under test reach this database by
// name, and the tests check its connection and transaction state through db_.
class DataBuiltins : public DataBuiltinTest {
 protected:
  void SetUp() override {
    DataBuiltinTest::SetUp();
    // A fatal check in SetUp skips the test, so no alias is ever made on the path of a folder that
    // could not be created.
    ASSERT_TRUE(dir_.isValid());
    Session().AddStandardAlias(QStringLiteral("WORK"), dir_.path(), QStringLiteral("PARADOX"));
    db_ = new TDatabase(&Session());
    db_->DatabaseName = QStringLiteral("WORK");
    db_->AliasName = QStringLiteral("WORK");
    // Without a login prompt, DBLOGIN and TRANSACTION connect without asking anything.
    db_->LoginPrompt = false;
  }
  QTemporaryDir dir_;
  TDatabase* db_ = nullptr;
};

// The table is left on record 2 so that each case can show LIST walks every record and then
// returns to the place it started. Without a separator each value is quoted and inner quotes are
// doubled ("Bo \"B\"" gives "Bo ""B"""). With a separator the values are joined bare, and #13#10,
// #13 and #9 stand for control characters. AGE lists 20, 21 and 22 because OpenPeople numbers the
// ages from 20.
TEST_F(DataBuiltins, ListJoinsEveryValueAndKeepsThePlace) {
  TTable& t = OpenPeople(QStringLiteral("WORK"), {"Ann", "Bo \"B\"", "Cy"});
  t.First();
  t.Next();
  struct Case {
    const char* expr;
    const char* result;
  };
  const Case cases[] = {
      {"LIST(NAME)", R"("Ann","Bo ""B""","Cy")"},
      {"LIST(NAME,\"#13#10\")", "Ann\r\nBo \"B\"\r\nCy"},
      {"LIST(NAME,\"#13\")", "Ann\rBo \"B\"\rCy"},
      {"LIST(NAME,\"#9\")", "Ann\tBo \"B\"\tCy"},
      {"LIST(NAME,\"; \")", "Ann; Bo \"B\"; Cy"},
      {"LIST(AGE)", R"("20","21","22")"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Eval(c.expr), QString::fromUtf8(c.result)) << c.expr;
    EXPECT_EQ(State(), 0) << c.expr;
    EXPECT_EQ(t.RecNo(), 2) << c.expr << ": the place is kept";
    // LIST must leave the controls enabled after its walk.
    EXPECT_FALSE(t.ControlsDisabled()) << c.expr;
  }
}

TEST_F(DataBuiltins, ListOfAnEmptyTableAndOfNamesThatAreNoField) {
  OpenPeople(QStringLiteral("WORK"), {});
  // An empty table gives a pair of quotes in the quoted form but an empty string when a separator
  // is given.
  EXPECT_EQ(Eval("LIST(NAME)"), "\"\"");
  EXPECT_EQ(Eval("LIST(NAME,\";\")"), "");
  Eval("LIST(NOSUCH)");
  // The sum accepts a refusal reported through either the state code or the error code.
  EXPECT_NE(State() + Error(), 0) << "a name that is nothing is refused";
  Eval("LIST()");
  EXPECT_EQ(State(), ErrSyntax);
  // A syntax check returns the argument text without reading the table. TearDown turns this flag
  // back off.
  Ev().SyntaxCheckOnly = true;
  EXPECT_EQ(Eval("LIST(NAME)"), "NAME");
  EXPECT_EQ(State(), 0);
}

TEST_F(DataBuiltins, EditModeAndRecordStateOfATable) {
  TTable& t = OpenPeople(QStringLiteral("WORK"), {"Ann"});
  // The quotes belong to the expression, so the name reaches the built-in as a string literal in
  // the //alias:table form.
  const QString name = QStringLiteral("\"//WORK:PEOPLE.DB\"");
  EXPECT_EQ(Eval("EDITMODE(" + name + ")"), "Browse");
  t.Edit();
  EXPECT_EQ(Eval("EDITMODE(" + name + ")"), "Edit");
  t.Cancel();
  t.Append();
  EXPECT_EQ(Eval("EDITMODE(" + name + ")"), "Create");
  t.Cancel();
  Eval("RECORDSTATE(" + name + ")");
  // A table without cached updates has no record state to report.
  EXPECT_EQ(State(), ErrNotCachedUpdates);
  t.Close();
  EXPECT_EQ(Eval("EDITMODE(" + name + ")"), "Closed");
  Eval("EDITMODE(\"\")");
  EXPECT_EQ(State(), ErrSyntax);
}

// Even a record that is being edited, with a changed value, has no old value unless the data set
// caches its updates.
TEST_F(DataBuiltins, OldValueOfATableFieldNeedsCachedUpdates) {
  TTable& t = OpenPeople(QStringLiteral("WORK"), {"Ann"});
  t.Edit();
  t.FieldByName("NAME")->SetAsString("Anna");
  Eval("OLDVALUE(NAME)");
  EXPECT_EQ(State(), ErrNotCachedUpdates);
  Eval("OLDVALUE(NOSUCH)");
  EXPECT_NE(State() + Error(), 0);
}

TEST_F(DataBuiltins, ADataSelectWithCachedUpdatesTellsItsChanges) {
  // OpenPeople makes PEOPLE current. OpenSelect then clears that name and makes SALES.DS current,
  // so bare field names resolve in the query.
  OpenPeople(QStringLiteral("WORK"), {"Ann", "Bo"}).Close();
  // ORDER BY NAME puts Ann first, so the edit below changes Ann.
  TQuery& q = OpenSelect(QStringLiteral("WORK"), QStringLiteral("SELECT * FROM PEOPLE ORDER BY NAME"));
  const QString name = QStringLiteral("\"SALES.DS\"");
  EXPECT_EQ(Eval("RECORDSTATE(" + name + ")"), "UnModified");
  q.Edit();
  q.FieldByName("NAME")->SetAsString("Anna");
  EXPECT_EQ(Eval("EDITMODE(" + name + ")"), "Edit");
  q.Post();
  EXPECT_EQ(Eval("RECORDSTATE(" + name + ")"), "Edited");
  EXPECT_EQ(Eval("OLDVALUE(NAME)"), "Ann");
  EXPECT_EQ(Eval("NAME"), "Anna");
  q.Append();
  q.FieldByName("NAME")->SetAsString("Cy");
  q.Post();
  EXPECT_EQ(Eval("RECORDSTATE(" + name + ")"), "Created");
  // LIST sees the cached edit and the cached new record alike.
  EXPECT_EQ(Eval("LIST(NAME,\"/\")"), "Anna/Bo/Cy");
}

TEST_F(DataBuiltins, TransactionsOnADatabaseOfTheSession) {
  TTable& t = OpenPeople(QStringLiteral("WORK"), {"Ann"});
  struct Case {
    const char* expr;
    int state;
  };
  // A database the session does not have, a missing action, and a commit with no transaction
  // running each set their own state. An unknown action sets none and returns an empty result.
  const Case cases[] = {
      {"TRANSACTION(\"NOSUCH\",\"START\")", ErrFileNotFound},
      {"TRANSACTION(\"WORK\",\"MAYBE\")", 0},
      {"TRANSACTION(\"WORK\")", ErrSyntax},
      {"TRANSACTION(\"WORK\",\"COMMIT\")", ErrFileNotCreated},  // none running
  };
  for (const Case& c : cases) {
    const QString result = Eval(c.expr);
    EXPECT_EQ(State(), c.state) << c.expr;
    if (c.state == 0) {
      EXPECT_EQ(result, "") << c.expr;
    }
  }
  EXPECT_FALSE(db_->InTransaction());
  EXPECT_EQ(db_->TransIsolation, tiDirtyRead) << "local tables read uncommitted";

  // The lowercase action is accepted, as the asserts below show.
  Eval("TRANSACTION(\"WORK\",\"start\")");
  ASSERT_EQ(State(), 0);
  EXPECT_TRUE(db_->InTransaction());
  t.Append();
  t.FieldByName("NAME")->SetAsString("Zed");
  t.Post();
  Eval("TRANSACTION(\"WORK\",\"ROLLBACK\")");
  EXPECT_EQ(State(), 0);
  // Refresh reads the table again, so the count reflects what the rollback left.
  t.Refresh();
  EXPECT_EQ(t.RecordCount(), 1) << "the rolled-back record is gone";
  Eval("TRANSACTION(\"WORK\",\"START\")");
  t.Append();
  t.FieldByName("NAME")->SetAsString("Zed");
  t.Post();
  Eval("TRANSACTION(\"WORK\",\"COMMIT\")");
  EXPECT_EQ(State(), 0);
  t.Refresh();
  EXPECT_EQ(t.RecordCount(), 2);
}

TEST_F(DataBuiltins, LoginAndLogout) {
  // The alias names a driver that does not exist, so the database on it cannot connect.
  Session().AddAlias(QStringLiteral("NOWHERE"), QStringLiteral("NOSUCHDRIVER"), {});
  auto* refused = new TDatabase(&Session());
  refused->DatabaseName = QStringLiteral("NOWHERE");
  refused->AliasName = QStringLiteral("NOWHERE");
  refused->LoginPrompt = false;
  struct Case {
    const char* expr;
    const char* result;
    int state;
  };
  // A failed login is reported as the result "N", not as a state. A name that no database holds
  // gives an empty result with no state, for login and logout alike. Only the empty string is
  // refused as an argument.
  const Case cases[] = {
      {"DBLOGIN(\"\")", "", ErrInvalidArgument},
      {"DBLOGIN(NOTHELD)", "", 0},
      {"DBLOGIN(NOWHERE)", "N", 0},
      {"DBLOGIN(WORK)", "", 0},
      {"DBLOGOUT(NOTHELD)", "", 0},
  };
  for (const Case& c : cases) {
    const QString result = Eval(c.expr);
    EXPECT_EQ(State(), c.state) << c.expr;
    if (c.state == 0) {
      EXPECT_EQ(result, QString::fromUtf8(c.result)) << c.expr;
    }
  }
  EXPECT_TRUE(db_->Connected());
  EXPECT_EQ(Eval("DBLOGOUT(WORK)"), "");
  EXPECT_FALSE(db_->Connected());
  EXPECT_EQ(Eval("DBLOGOUT()"), "");
  EXPECT_EQ(State(), 0);
  Ev().SyntaxCheckOnly = true;
  EXPECT_EQ(Eval("DBLOGIN(WORK)"), "");
  // Even though WORK was logged out just before, the syntax check must not connect it again.
  EXPECT_FALSE(db_->Connected()) << "a syntax check logs in nowhere";
}

// With no current data file, FIND fails with file-not-found. MIN and SIN, evaluated right after,
// must still give their normal results with state 0.
TEST_F(DataBuiltins, FindNeedsACurrentDataFileAndKeysKeepTheirNeighbours) {
  Rt().CurrentDataFileName.clear();
  Eval("FIND()");
  EXPECT_EQ(State(), ErrFileNotFound);
  EXPECT_EQ(Eval("MIN(3,2)").toDouble(), 2.0);
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Eval("SIN(0)").toDouble(), 0.0);
  EXPECT_EQ(State(), 0);
}

}  // namespace
