// The multi-statement update object: statement splitting, OLD_ parameters,
// rows-affected checks, and its place in an apply.
#include "tests_salesdata.h"

namespace {

// Every test in this fixture writes through a TUpdateSQL on a cached query. Each test starts from
// the sales data that SalesDataTest::SetUp builds, so a loop that changes the tables inside one
// test must undo its changes.
class UpdateObjectTest : public SalesDataTest {
 protected:
  // A cached query on a join (read-only by itself) written by the update object.
  void OpenWithUpdates(TQuery& q, TUpdateSQL& update) {
    // The LEFT JOIN with GROUP BY gives one row per customer, and Bob's row has an order count of
    // 0. ORDER BY c.ID makes record numbers 1, 2 and 3 match customer IDs 1, 2 and 3, which
    // Rename's callers rely on.
    Sql(q, "SELECT c.ID, c.NAME, c.BALANCE, COUNT(o.ORDERNO) AS ORDERS FROM CUSTOMER c "
           "LEFT JOIN ORDERS o ON o.CUSTID = c.ID GROUP BY c.ID ORDER BY c.ID");
    q.SetCachedUpdates(true);
    q.SetUpdateObject(&update);
    q.Open();
    // An ASSERT in a void helper returns only from the helper, so the calling test carries on even
    // if this check fails.
    ASSERT_TRUE(q.CanModify());
  }
  // With cached updates, Post only keeps the change in the query. The tables change only when
  // ApplyUpdates runs, as the failing-apply test checks.
  static void Rename(TQuery& q, int recNo, const QString& to) {
    q.SetRecNo(recNo);
    q.Edit();
    q.FieldByName("NAME")->SetAsString(to);
    q.Post();
  }
};

TEST_F(UpdateObjectTest, StatementsSplitAtLineEndTerminators) {
  struct Case {
    QStringList lines;
    QString terminator;
    QStringList statements;
  };
  // A statement ends only where a line ends with the terminator, with trailing spaces ignored and
  // leading spaces kept, so "  A  ;   " gives "  A  ". Lines inside one statement are joined by
  // "\r\n". An unterminated last statement keeps a trailing "\r\n", so a final empty line gives
  // "\r\n". An empty list gives no statements.
  const Case cases[] = {
      {{"A;B;C"}, ";", {"A;B;C\r\n"}},
      {{"A;", "B;", "C;"}, ";", {"A", "B", "C"}},
      {{"A;", "B"}, ";", {"A", "B\r\n"}},
      {{"A;", ""}, ";", {"A", "\r\n"}},
      {{"  A  ;   ", "x", "y;"}, ";", {"  A  ", "x\r\ny"}},
      {{"A GO", "B"}, "GO", {"A ", "B\r\n"}},
      {{}, ";", {}},
  };
  for (const Case& c : cases) {
    TUpdateSQL update;
    update.SetTerminator(c.terminator);
    update.SetModifySQL(c.lines);
    EXPECT_EQ(update.SplitStatements(ukModify), c.statements) << c.lines.join('|').toStdString();
  }
  TUpdateSQL update;
  update.SetTerminator("");
  EXPECT_EQ(update.Terminator(), ";") << "an empty terminator is not taken";
}

TEST_F(UpdateObjectTest, ParametersTakeNewAndOldValues) {
  TQuery q;
  TUpdateSQL update;
  // Renaming record 2 (Bob, ID 2, BALANCE 20) sets :NAME to the new name and :OLD_NAME to "Bob".
  // The second statement then inserts ORDERNO 2 + 100 = 102 with CUSTID 2 and AMOUNT 20, which the
  // check query looks for.
  update.SetModifySQL({"UPDATE CUSTOMER SET NAME = :NAME, BALANCE = :BALANCE WHERE NAME = :OLD_NAME;",
                       "INSERT INTO ORDERS (ORDERNO, CUSTID, AMOUNT) VALUES (:ID + 100, :OLD_ID, :BALANCE)"});
  std::vector<int> before, after;
  // Each callback gets the index of the statement. One changed row with two statements gives 0
  // then 1.
  update.OnBeforeExecute = [&](TUpdateSQL*, int i, const QString&) { before.push_back(i); };
  update.OnAfterExecute = [&](TUpdateSQL*, int i, const QString&) { after.push_back(i); };
  OpenWithUpdates(q, update);
  // The name holds a quote, the terminator and a comment marker, and it must reach the table
  // exactly as typed.
  Rename(q, 2, "Ro'b; --");
  q.ApplyUpdates();
  EXPECT_EQ(before, std::vector<int>({0, 1}));
  EXPECT_EQ(after, std::vector<int>({0, 1}));
  EXPECT_EQ(TableColumn("CUSTOMER.DB", "NAME"), QStringList({"Ann", "Ro'b; --", "Cid"}));
  TQuery check;
  Sql(check, "SELECT AMOUNT FROM ORDERS WHERE ORDERNO = 102 AND CUSTID = 2");
  check.Open();
  ASSERT_EQ(check.RecordCount(), 1);
  EXPECT_DOUBLE_EQ(check.FieldByName("AMOUNT")->AsFloat(), 20) << "an unchanged field gives its old value";
}

TEST_F(UpdateObjectTest, InsertAndDeleteRunTheirOwnStatements) {
  TQuery q;
  TUpdateSQL update;
  update.SetInsertSQL({"INSERT INTO CUSTOMER (NAME, BALANCE) VALUES (:NAME, :BALANCE)"});
  // Deleting Ann (ID 1) first removes her two orders, then the customer row. Only the last
  // statement's row count is checked, and the orders DELETE here removes two rows.
  update.SetDeleteSQL({"DELETE FROM ORDERS WHERE CUSTID = :OLD_ID;", "DELETE FROM CUSTOMER WHERE ID = :OLD_ID"});
  update.CheckRowsAffected = craLastStatementOnly;
  OpenWithUpdates(q, update);
  q.SetRecNo(1);
  q.Delete();
  q.Append();
  q.FieldByName("NAME")->SetAsString("Dee");
  q.FieldByName("BALANCE")->SetAsFloat(4);
  q.Post();
  q.ApplyUpdates();
  // Dee's INSERT leaves out ID, so the auto-increment field gives her a new one.
  EXPECT_EQ(TableColumn("CUSTOMER.DB", "NAME"), QStringList({"Bob", "Cid", "Dee"}));
  EXPECT_EQ(TableColumn("ORDERS.DB", "ORDERNO"), QStringList({"3"}));
}

TEST_F(UpdateObjectTest, AStatementThatMissesItsRowFailsTheWholeApply) {
  struct Case {
    TCheckRowsAffected check;
    bool applies;
  };
  // The first statement never matches a row, and the second matches each renamed row. Under
  // craAlways the empty first statement fails the apply; craLastStatementOnly checks only the
  // second statement, which finds its row; craNever checks nothing.
  const QStringList lines{"UPDATE CUSTOMER SET BALANCE = 0 WHERE ID = -1;",
                          "UPDATE CUSTOMER SET NAME = :NAME WHERE ID = :OLD_ID"};
  for (const Case c : {Case{craAlways, false}, Case{craLastStatementOnly, true}, Case{craNever, true}}) {
    TQuery q;
    TUpdateSQL update;
    update.SetModifySQL(lines);
    update.CheckRowsAffected = c.check;
    OpenWithUpdates(q, update);
    Rename(q, 1, "Anna");
    Rename(q, 3, "Cyd");
    if (c.applies) {
      q.ApplyUpdates();
      EXPECT_EQ(TableColumn("CUSTOMER.DB", "NAME"), QStringList({"Anna", "Bob", "Cyd"}));
      TQuery undo;
      // The table is shared across loop rounds, so the names go back to their originals before the
      // next case.
      Sql(undo, "UPDATE CUSTOMER SET NAME = CASE ID WHEN 1 THEN 'Ann' ELSE 'Cid' END WHERE ID IN (1, 3)");
      undo.ExecSQL();
      continue;
    }
    try {
      q.ApplyUpdates();
      FAIL() << "the apply went through";
    } catch (const EDatabaseError& e) {
      EXPECT_TRUE(e.Message().endsWith("Update failed")) << e.Message().toStdString();
    }
    // After the failure the cached edits are still pending and no name has reached the table.
    EXPECT_TRUE(q.UpdatesPending());
    EXPECT_EQ(TableColumn("CUSTOMER.DB", "NAME"), QStringList({"Ann", "Bob", "Cid"}));
  }
  // The last statement finds no row: the earlier rows of the apply go back too.
  TQuery q;
  TUpdateSQL update;
  // Ann (BALANCE 10) matches and Cid (30) does not. Ann's write, which ran first, is undone along
  // with the rest, while the query still shows both edits.
  update.SetModifySQL({"UPDATE CUSTOMER SET NAME = :NAME WHERE ID = :OLD_ID AND BALANCE < 25"});
  OpenWithUpdates(q, update);
  Rename(q, 1, "Anna");
  Rename(q, 3, "Cyd");
  EXPECT_THROW(q.ApplyUpdates(), EDatabaseError);
  EXPECT_EQ(TableColumn("CUSTOMER.DB", "NAME"), QStringList({"Ann", "Bob", "Cid"}));
  EXPECT_EQ(Column(q, "NAME"), QStringList({"Anna", "Bob", "Cyd"}));
}

}  // namespace
