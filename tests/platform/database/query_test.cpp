// SQL queries: parameters, live results, hostile values, master sources,
// statement errors.
#include <sqlite3.h>

#include "core/convert.h"

#include "tests_salesdata.h"

namespace {

class QueryTest : public SalesDataTest {};

TEST_F(QueryTest, ParametersSelectTheRightRows) {
  TQuery q;
  Sql(q, "SELECT NAME, BALANCE FROM CUSTOMER WHERE CITY = :City AND BALANCE > :min ORDER BY NAME");
  ASSERT_EQ(q.Params.Count(), 2);
  // Names keep the case written in the SQL, while ParamByName above and below finds them in any
  // case, as with CITY and MIN.
  EXPECT_EQ(q.Params.Names(), QStringList({"City", "min"}));
  q.ParamByName("CITY").SetAsString("Oslo");
  q.ParamByName("MIN").SetAsFloat(5);
  q.Prepare();
  q.Open();
  EXPECT_EQ(Column(q, "NAME"), QStringList({"Ann", "Cid"}));
  EXPECT_EQ(q.FieldByName("BALANCE")->DataType(), ftFloat);
  EXPECT_EQ(q.FieldByName("NAME")->DataType(), ftString);
  EXPECT_EQ(q.FieldByName("NAME")->Size, 60);
  q.Close();
  // A new parameter value takes effect on the next Open, after a Close.
  q.ParamByName("min").SetAsFloat(15);
  q.Open();
  EXPECT_EQ(Column(q, "NAME"), QStringList({"Cid"}));
  q.Close();
  q.ParamByName("City").SetAsString("Paris");
  q.Open();
  EXPECT_TRUE(q.IsEmpty());
  EXPECT_FALSE(q.CanModify()) << "no live result was asked for";
}

TEST_F(QueryTest, TextForATypedParameterIsReadAsThatType) {
  TQuery q;
  Sql(q, "SELECT NAME FROM CUSTOMER WHERE ID = :ID AND BALANCE >= :B");
  // When the DataType is set before the text value, the text is read as that type when the query
  // runs.
  q.ParamByName("ID").DataType = ftInteger;
  q.ParamByName("ID").SetAsString("2");
  q.ParamByName("B").DataType = ftFloat;
  q.ParamByName("B").SetAsString(FloatToText(19.5));
  q.Open();
  EXPECT_EQ(Column(q, "NAME"), QStringList({"Bob"}));
  q.Close();
  // Text that is not an integer fails only at Open, and the parameter keeps its type.
  q.ParamByName("ID").SetAsString("two");
  EXPECT_THROW(q.Open(), EDatabaseError);
  EXPECT_EQ(q.ParamByName("ID").DataType, ftInteger);
}

TEST_F(QueryTest, SeveralTablesJoinByTheirNames) {
  TQuery q;
  // A table may be named bare, as CUSTOMER, or by its quoted file name, as "ORDERS.DB".
  Sql(q, "SELECT c.NAME, SUM(o.AMOUNT) AS TOTAL FROM CUSTOMER c JOIN \"ORDERS.DB\" o ON o.CUSTID = c.ID "
         "GROUP BY c.NAME ORDER BY c.NAME");
  q.RequestLive = true;
  q.Open();
  EXPECT_EQ(Column(q, "NAME"), QStringList({"Ann", "Cid"}));
  q.First();
  EXPECT_DOUBLE_EQ(q.FieldByName("TOTAL")->AsFloat(), 12.75);
  EXPECT_EQ(q.FieldByName("TOTAL")->DataType(), ftFloat);
  EXPECT_FALSE(q.CanModify()) << "a join is read-only even when live was asked for";
  EXPECT_THROW(q.Edit(), EDatabaseError);
}

TEST_F(QueryTest, ParamsInsideStringsAndCommentsAreNotParams) {
  TQuery q;
  // Only :City, outside the line comment, the quoted string and the block comment, becomes a
  // parameter.
  Sql(q, "SELECT NAME FROM CUSTOMER -- :skip\n WHERE NAME <> ':Not' /* :Nor */ AND CITY = :City");
  EXPECT_EQ(q.Params.Names(), QStringList({"City"}));
  q.ParamByName("City").SetAsString("Rome");
  q.Open();
  EXPECT_EQ(Column(q, "NAME"), QStringList({"Bob"}));
}

TEST_F(QueryTest, HostileValuesAreStoredAndMatchedAsData) {
  const QStringList hostile{"O'Brien", "x'; DROP TABLE CUSTOMER; --", "a -- b", "c /* d */ e", "\"quoted\"",
                            ":City", "'); DELETE FROM ORDERS; SELECT ('", "semi;colon"};
  TQuery insert;
  Sql(insert, "INSERT INTO CUSTOMER (NAME, CITY) VALUES (:N, :C)");
  for (const QString& value : hostile) {
    insert.ParamByName("N").SetAsString(value);
    // The city gets at most the first 20 characters of each value.
    insert.ParamByName("C").SetAsString(value.left(20));
    insert.ExecSQL();
    EXPECT_EQ(insert.RowsAffected(), 1);
  }
  TQuery find;
  Sql(find, "SELECT NAME, CITY FROM CUSTOMER WHERE NAME = :N");
  find.Prepare();
  for (const QString& value : hostile) {
    find.ParamByName("N").SetAsString(value);
    find.Open();
    ASSERT_EQ(find.RecordCount(), 1) << value.toStdString();
    EXPECT_EQ(find.FieldByName("NAME")->AsString(), value);
    EXPECT_EQ(find.FieldByName("CITY")->AsString(), value.left(20));
    find.Close();
  }
  // Three fixture customers plus one for each hostile value, and the orders are untouched.
  EXPECT_EQ(TableColumn("CUSTOMER.DB", "NAME").size(), 3 + hostile.size());
  EXPECT_EQ(TableColumn("ORDERS.DB", "ORDERNO").size(), 3);
}

TEST_F(QueryTest, OddTableAndFieldNamesStayNames) {
  // The quotes and the %n markers in these names must pass through to the engine unchanged.
  MakeTable("odd\"%1 name.DB", {{"we\"ird %2", ftString, 10}, {"N", ftInteger, 0}});
  TQuery insert;
  // Inside a quoted SQL name a double quote is written twice.
  Sql(insert, "INSERT INTO \"odd\"\"%1 name\" (\"we\"\"ird %2\", N) VALUES (:V, 1)");
  insert.ParamByName("V").SetAsString("%1");
  insert.ExecSQL();
  EXPECT_EQ(insert.RowsAffected(), 1);
  TQuery q;
  Sql(q, "SELECT * FROM \"odd\"\"%1 name\" WHERE N = 1");
  q.RequestLive = true;
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.Fields(0)->FieldName, "we\"ird %2");
  EXPECT_EQ(q.Fields(0)->AsString(), "%1");
  ASSERT_TRUE(q.CanModify());
  q.Edit();
  q.Fields(0)->SetAsString("ok");
  q.Post();
  EXPECT_EQ(TableColumn("odd\"%1 name.DB", "we\"ird %2"), QStringList({"ok"}));
}

TEST_F(QueryTest, OnlyOneStatementRuns) {
  TQuery q;
  Sql(q, "DELETE FROM ORDERS; DELETE FROM CUSTOMER");
  // Two statements are refused, and neither of them runs.
  EXPECT_THROW(q.ExecSQL(), EDatabaseError);
  EXPECT_EQ(TableColumn("ORDERS.DB", "ORDERNO").size(), 3);
  // One statement followed by a semicolon and a comment is accepted.
  Sql(q, "DELETE FROM ORDERS WHERE ORDERNO = 3;  -- the last one\n");
  q.ExecSQL();
  EXPECT_EQ(q.RowsAffected(), 1);
}

TEST_F(QueryTest, ExecSqlWritesThroughTheFieldNames) {
  struct Case {
    const char* sql;
    int rows;
    QStringList names;
  };
  // Each case runs on the table the previous cases left. Ann and Cid are the Oslo customers with
  // orders, so the delete removes those two.
  const Case cases[] = {
      {"UPDATE CUSTOMER SET BALANCE = BALANCE + 1 WHERE CITY = 'Oslo'", 2, {"Ann", "Bob", "Cid"}},
      {"INSERT INTO CUSTOMER (NAME, CITY) SELECT NAME || '2', CITY FROM CUSTOMER WHERE CITY = 'Rome'", 1,
       {"Ann", "Bob", "Cid", "Bob2"}},
      {"DELETE FROM CUSTOMER WHERE ID IN (SELECT CUSTID FROM ORDERS)", 2, {"Bob", "Bob2"}},
      {"UPDATE CUSTOMER SET NAME = 'none' WHERE 1 = 0", 0, {"Bob", "Bob2"}},
      {"UPDATE CUSTOMER SET ID = ID WHERE NAME = 'Bob'", 1, {"Bob", "Bob2"}},
  };
  for (const Case& c : cases) {
    TQuery q;
    Sql(q, c.sql);
    q.ExecSQL();
    EXPECT_EQ(q.RowsAffected(), c.rows) << c.sql;
    EXPECT_EQ(TableColumn("CUSTOMER.DB", "NAME"), c.names) << c.sql;
  }
  TQuery renumber;
  Sql(renumber, "UPDATE CUSTOMER SET ID = 10, NAME = 'Zed' WHERE NAME = 'Bob'");
  EXPECT_THROW(renumber.ExecSQL(), EDBEngineError) << "the auto-increment field is the row's identity";
  EXPECT_EQ(TableColumn("CUSTOMER.DB", "NAME"), QStringList({"Bob", "Bob2"}));
  TQuery check;
  Sql(check, "SELECT BALANCE, ID FROM CUSTOMER WHERE NAME = 'Bob2'");
  check.Open();
  // Bob2 was the fourth row inserted, so it got ID 4.
  EXPECT_EQ(check.FieldByName("ID")->AsInteger(), 4) << "the auto-increment field numbers on";
  EXPECT_EQ(check.FieldByName("ID")->DataType(), ftAutoInc);
}

TEST_F(QueryTest, AKeyViolationThroughAViewKeepsItsCode) {
  MakeTable("CODES.DB", {{"CODE", ftString, 10}, {"TEXT", ftString, 20}}, [] {
    TIndexDefs indexes;
    indexes.Add("", "CODE", ixPrimary);
    return indexes;
  }());
  TQuery insert;
  Sql(insert, "INSERT INTO CODES (CODE, TEXT) VALUES (:C, :T)");
  insert.ParamByName("C").SetAsString("A");
  insert.ParamByName("T").SetAsString("first");
  insert.ExecSQL();
  insert.ParamByName("T").SetAsString("second");
  try {
    insert.ExecSQL();
    FAIL() << "a second record with the same key went in";
  } catch (const EDBEngineError& e) {
    // The constraint failure keeps the key violation code rather than coming back as a general
    // error.
    EXPECT_EQ(e.ErrorCode(), dbcode::KeyViolation);
  }
  EXPECT_EQ(TableColumn("CODES.DB", "TEXT"), QStringList({"first"}));
}

TEST_F(QueryTest, AVeryWideTableIsReadAndEditedLive) {
  std::vector<std::tuple<QString, TFieldType, int>> fields;
  for (int i = 1; i <= 200; ++i) fields.emplace_back(QString("F%1").arg(i), ftInteger, 0);
  MakeTable("WIDE.DB", fields);
  TQuery insert;
  Sql(insert, "INSERT INTO WIDE (F1, F200) VALUES (1, 2)");
  EXPECT_THROW(insert.ExecSQL(), EDBEngineError) << "too wide for a write through SQL text";
  TQuery q;
  Sql(q, "SELECT * FROM WIDE");
  // A live query reads all 200 fields and writes a new row without SQL text.
  q.RequestLive = true;
  q.Open();
  EXPECT_EQ(q.FieldCount(), 200);
  q.Append();
  q.FieldByName("F200")->SetAsInteger(7);
  q.Post();
  EXPECT_EQ(TableColumn("WIDE.DB", "F200"), QStringList({"7"}));
}

TEST_F(QueryTest, LiveQueryEditsItsTable) {
  TQuery q;
  Sql(q, "SELECT ID, NAME, BALANCE * 2 AS DOUBLED FROM CUSTOMER C WHERE CITY = :C ORDER BY NAME");
  q.RequestLive = true;
  q.ParamByName("C").SetAsString("Oslo");
  q.Open();
  ASSERT_TRUE(q.CanModify());
  EXPECT_EQ(q.FieldCount(), 3) << "the row id the engine reads along is no field";
  // A computed column cannot be written back, so it is read-only.
  EXPECT_TRUE(q.FieldByName("DOUBLED")->ReadOnly);
  // In name order Cid is last among the Oslo customers.
  q.Last();
  q.Edit();
  q.FieldByName("NAME")->SetAsString("Cyd");
  q.Post();
  EXPECT_EQ(TableColumn("CUSTOMER.DB", "NAME"), QStringList({"Ann", "Bob", "Cyd"}));

  q.Append();
  q.FieldByName("NAME")->SetAsString("Dee");
  q.Post();
  EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 4) << "the new row id comes back to the record";
  EXPECT_EQ(TableColumn("CUSTOMER.DB", "NAME"), QStringList({"Ann", "Bob", "Cyd", "Dee"}));

  q.First();
  q.Delete();
  EXPECT_EQ(TableColumn("CUSTOMER.DB", "NAME"), QStringList({"Bob", "Cyd", "Dee"}));
  // Ann is gone. Bob is not an Oslo customer and was never in the result. Dee, whose city the test
  // never set, stays in the open result.
  EXPECT_EQ(Column(q, "NAME"), QStringList({"Cyd", "Dee"}));
}

TEST_F(QueryTest, LiveEditRefusesToOverwriteAnotherWritersChange) {
  TQuery q;
  Sql(q, "SELECT * FROM CUSTOMER WHERE ID = 2");
  q.RequestLive = true;
  q.Open();
  TQuery other;
  // Changes BALANCE after q has read the row, so q's copy of the row is out of date.
  Sql(other, "UPDATE CUSTOMER SET BALANCE = 99 WHERE ID = 2");
  other.ExecSQL();
  q.Edit();
  q.FieldByName("NAME")->SetAsString("Bo");
  try {
    q.Post();
    FAIL() << "the post went through";
  } catch (const EDBEngineError& e) {
    EXPECT_EQ(e.Category(), dbcode::LockConflictCategory);
  }
  q.Cancel();
  q.Close();
  // With upWhereChanged only the columns the edit changes are checked, so a change to BALANCE no
  // longer blocks a NAME edit.
  q.UpdateMode = upWhereChanged;
  q.Open();
  other.ExecSQL();  // the balance again: a column this edit leaves alone
  q.Edit();
  q.FieldByName("NAME")->SetAsString("Bo");
  q.Post();
  EXPECT_EQ(TableColumn("CUSTOMER.DB", "NAME"), QStringList({"Ann", "Bo", "Cid"}));
}

TEST_F(QueryTest, AFolderNamedDirectlyServesAsTheDatabase) {
  TQuery q;
  // A folder path stands where an alias would be.
  q.DatabaseName = dir_.path();
  q.SetSQLText("SELECT NAME FROM CUSTOMER WHERE ID = :ID");
  q.Prepare();
  q.ParamByName("ID").SetAsInteger(2);
  q.Open();
  EXPECT_EQ(Column(q, "NAME"), QStringList({"Bob"}));
  EXPECT_FALSE(q.CanModify());
  q.Close();
  q.RequestLive = true;  // a prepared statement follows the new request on the next open
  q.Open();
  EXPECT_TRUE(q.CanModify());
  TQuery other;
  other.DatabaseName = dir_.path();
  other.SetSQLText("SELECT * FROM ORDERS");
  other.Open();
  EXPECT_EQ(other.Database(), q.Database()) << "queries on one folder share one database";
}

TEST_F(QueryTest, MasterSourceFillsTheParameters) {
  TTable customers;
  customers.DatabaseName = "DATA";
  customers.TableName = "CUSTOMER.DB";
  customers.Open();
  TDataSource source;
  source.SetDataSet(&customers);
  TQuery orders;
  // :ID takes its value from the master's ID field each time the master moves.
  Sql(orders, "SELECT ORDERNO FROM ORDERS WHERE CUSTID = :ID ORDER BY ORDERNO");
  orders.SetDataSource(&source);
  orders.Open();
  EXPECT_EQ(Column(orders, "ORDERNO"), QStringList({"1", "2"}));
  customers.Next();
  // Bob, ID 2, has no orders.
  EXPECT_TRUE(orders.IsEmpty());
  customers.Next();
  EXPECT_EQ(Column(orders, "ORDERNO"), QStringList({"3"}));
  orders.ParamByName("ID").SetAsInteger(1);
  orders.Close();
  orders.Open();
  EXPECT_EQ(Column(orders, "ORDERNO"), QStringList({"1", "2"})) << "a value the program set wins";
}

TEST_F(QueryTest, UniDirectionalReadsForwardOnly) {
  TQuery q;
  Sql(q, "SELECT NAME FROM CUSTOMER ORDER BY NAME");
  q.UniDirectional = true;
  q.Open();
  q.First();
  q.Next();
  EXPECT_EQ(q.FieldByName("NAME")->AsString(), "Bob");
  // Going backwards or back to the start is refused, and the cursor stays on Bob.
  EXPECT_THROW(q.Prior(), EDatabaseError);
  EXPECT_THROW(q.First(), EDatabaseError);
  q.Next();
  EXPECT_EQ(q.FieldByName("NAME")->AsString(), "Cid");
}

TEST_F(QueryTest, ErrorsOfTheEngine) {
  TQuery missing;
  Sql(missing, "SELECT * FROM NOWHERE");
  EXPECT_THROW(missing.Open(), EDBEngineError);

  TQuery noValue;
  Sql(noValue, "SELECT * FROM CUSTOMER WHERE ID = :ID");
  // :ID has no value and no master to supply one.
  EXPECT_THROW(noValue.Open(), EDatabaseError);

  TQuery update;
  Sql(update, "UPDATE CUSTOMER SET NAME = 'x'");
  EXPECT_THROW(update.Open(), EDatabaseError) << "a statement without rows does not open";
  EXPECT_EQ(TableColumn("CUSTOMER.DB", "NAME"), QStringList({"Ann", "Bob", "Cid"}));

  TTable exclusive;
  exclusive.TableName = Path("CUSTOMER.DB");
  exclusive.Exclusive = true;
  exclusive.Open();
  TQuery locked;
  Sql(locked, "SELECT * FROM CUSTOMER");
  try {
    locked.Open();
    FAIL() << "a table held exclusively opened";
  } catch (const EDBEngineError& e) {
    EXPECT_EQ(e.Category(), dbcode::LockConflictCategory);
  }
  exclusive.Close();
  // Once the exclusive holder closes, the same query opens and reads all three customers.
  locked.Open();
  EXPECT_EQ(locked.RecordCount(), 3);
  locked.Close();
  // An exclusive open succeeds again, so the closed query holds the table no longer.
  exclusive.Open() ;
  exclusive.Close();
}

TEST(QueryErrorCodes, SqliteFailuresMapToTheEngineCategories) {
  struct Case {
    int sqlite;
    int engine;
  };
  const Case cases[] = {
      {SQLITE_BUSY, dbcode::TableLocked},          {SQLITE_BUSY_SNAPSHOT, dbcode::TableLocked},
      {SQLITE_LOCKED, dbcode::TableLocked},        {SQLITE_IOERR_READ, dbcode::LostConnection},
      {SQLITE_CANTOPEN, dbcode::LostConnection},   {SQLITE_ERROR, 0},
      {SQLITE_CONSTRAINT_NOTNULL, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(EngineCodeOf(c.sqlite), c.engine) << c.sqlite;
  // Shifted right by 8 bits, an engine code gives its category.
  EXPECT_EQ(dbcode::TableLocked >> 8, dbcode::LockConflictCategory);
}

TEST_F(QueryTest, MoreTablesThanTheConnectionHoldsAtOnce) {
  TQuery kept;
  Sql(kept, "SELECT AMOUNT FROM ORDERS WHERE ORDERNO = :ID");
  kept.Prepare();
  // Fourteen new tables are each joined with CUSTOMER, while a prepared query on ORDERS is opened
  // again in every round.
  for (int i = 1; i <= 14; ++i) {
    const QString name = QString("T%1.DB").arg(i);
    MakeTable(name, {{"N", ftInteger, 0}});
    TQuery insert;
    Sql(insert, QString("INSERT INTO T%1 (N) VALUES (:N)").arg(i));
    insert.ParamByName("N").SetAsInteger(i);
    insert.ExecSQL();
    TQuery both;
    Sql(both, QString("SELECT c.NAME, t.N FROM CUSTOMER c, T%1 t WHERE c.ID = 1").arg(i));
    both.Open();
    ASSERT_EQ(both.RecordCount(), 1) << i;
    EXPECT_EQ(both.FieldByName("N")->AsInteger(), i);
    // 1 + i % 3 cycles through the order numbers 2, 3 and 1.
    kept.ParamByName("ID").SetAsInteger(1 + i % 3);
    kept.Open();
    EXPECT_EQ(kept.RecordCount(), 1) << "the kept query's table is reached again when it was let go";
    kept.Close();
  }
}

TEST_F(QueryTest, TablesAreLetGoWhenNoQueryUsesThem) {
  TQuery q;
  Sql(q, "SELECT * FROM CUSTOMER");
  q.Prepare();
  q.Open();
  q.Close();
  TTable exclusive;
  exclusive.TableName = Path("CUSTOMER.DB");
  exclusive.Exclusive = true;
  EXPECT_THROW(exclusive.Open(), EDBEngineError) << "a prepared query keeps its table";
  // Unpreparing lets go of the table, so the exclusive open now succeeds.
  q.UnPrepare();
  exclusive.Open();
  EXPECT_TRUE(exclusive.Active());
}

}  // namespace
