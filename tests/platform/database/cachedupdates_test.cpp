// Cached updates and transactions: pending changes per data set, applied all
// together or not at all, kept when an apply fails.
#include "tests_salesdata.h"

namespace {

// Fixture over SalesDataTest's data. The tests below rely on customers Ann, Bob and Cid with IDs 1
// to 3, Ann's balance being 10, and a database named DATA.
class CachedUpdatesTest : public SalesDataTest {
 protected:
  // A live query on every customer, in name order, keeping its changes.
  void OpenCustomers(TQuery& q) {
    Sql(q, "SELECT * FROM CUSTOMER ORDER BY NAME");
    // Both are set before Open, because SetCachedUpdates throws on an open query, as
    // WithoutCachedUpdates shows.
    q.RequestLive = true;
    q.SetCachedUpdates(true);
    q.Open();
    // An ASSERT in this helper ends only the helper, not the calling test.
    ASSERT_TRUE(q.CanModify());
  }
  static void Rename(TQuery& q, const QString& from, const QString& to) {
    ASSERT_TRUE(q.Locate("NAME", {from}));
    q.Edit();
    q.FieldByName("NAME")->SetAsString(to);
    q.Post();
  }
  // Another writer changes a customer's balance behind the query's back.
  void ChangeBalanceElsewhere(int id, double balance) {
    // A separate query without a cache, so its update reaches the table at once and changes the
    // row that the cached query has already read.
    TQuery other;
    Sql(other, "UPDATE CUSTOMER SET BALANCE = :B WHERE ID = :ID");
    other.ParamByName("B").SetAsFloat(balance);
    other.ParamByName("ID").SetAsInteger(id);
    other.ExecSQL();
    // Checks that the ID names an existing row.
    ASSERT_EQ(other.RowsAffected(), 1);
  }
  // Reads the table itself, so it shows what has been written rather than the rows cached in a
  // query.
  QStringList Names() { return TableColumn("CUSTOMER.DB", "NAME"); }
};

TEST_F(CachedUpdatesTest, ChangesWaitUntilApplied) {
  TQuery q;
  OpenCustomers(q);
  EXPECT_FALSE(q.UpdatesPending());
  q.Locate("NAME", {"Ann"});
  q.Edit();
  q.FieldByName("BALANCE")->SetAsFloat(11);
  q.Post();
  EXPECT_EQ(q.UpdateStatus(), usModified);
  EXPECT_EQ(q.FieldByName("BALANCE")->OldValue(), QVariant(10.0));
  EXPECT_EQ(q.FieldByName("BALANCE")->NewValue(), QVariant(11.0));
  EXPECT_FALSE(q.FieldByName("NAME")->NewValue().isValid()) << "a field the change leaves alone";
  q.Append();
  q.FieldByName("NAME")->SetAsString("Dee");
  q.Post();
  EXPECT_EQ(q.UpdateStatus(), usInserted);
  // An inserted row has no old values.
  EXPECT_FALSE(q.FieldByName("NAME")->OldValue().isValid());
  q.Locate("NAME", {"Bob"});
  q.Delete();
  EXPECT_TRUE(q.UpdatesPending());
  EXPECT_EQ(Names(), QStringList({"Ann", "Bob", "Cid"})) << "nothing is written before the apply";

  // ApplyUpdates writes the cached changes and CommitUpdates then clears the cache, after which
  // each row reads as unmodified.
  q.ApplyUpdates();
  q.CommitUpdates();
  EXPECT_FALSE(q.UpdatesPending());
  EXPECT_EQ(Names(), QStringList({"Ann", "Cid", "Dee"}));
  q.Locate("NAME", {"Ann"});
  EXPECT_EQ(q.UpdateStatus(), usUnmodified);
  TQuery check;
  Sql(check, "SELECT BALANCE FROM CUSTOMER WHERE NAME = 'Ann'");
  check.Open();
  EXPECT_DOUBLE_EQ(check.FieldByName("BALANCE")->AsFloat(), 11);
}

TEST_F(CachedUpdatesTest, AFailingRowRollsEveryRowBackAndKeepsTheEdits) {
  TQuery q;
  OpenCustomers(q);
  Rename(q, "Ann", "Anna");
  Rename(q, "Bob", "Bobby");
  Rename(q, "Cid", "Cyd");
  ChangeBalanceElsewhere(3, 99);  // Cid's row no longer holds what was read
  try {
    // Under the query's initial update mode, the changed balance counts as a conflict for Cid's
    // row, after the rows for Ann and Bob were written.
    q.ApplyUpdates();
    FAIL() << "the apply went through";
  } catch (const EDBEngineError& e) {
    EXPECT_EQ(e.Category(), dbcode::LockConflictCategory);
  }
  EXPECT_EQ(Names(), QStringList({"Ann", "Bob", "Cid"})) << "the rows written before the failure are rolled back";
  EXPECT_TRUE(q.UpdatesPending());
  // The cache still shows all three edits and keeps Cid's old value, so the apply can be tried
  // again.
  EXPECT_EQ(Column(q, "NAME"), QStringList({"Anna", "Bobby", "Cyd"}));
  q.Locate("NAME", {"Cyd"});
  EXPECT_EQ(q.UpdateStatus(), usModified);
  EXPECT_EQ(q.FieldByName("NAME")->OldValue(), QVariant("Cid"));
  EXPECT_FALSE(Session().FindDatabase("DATA")->InTransaction());

  q.CommitUpdates();
  EXPECT_TRUE(q.UpdatesPending()) << "committing the cache never drops what was not applied";
  // Found by the key alone, the rows take the edits; the other writer's balance stays.
  q.UpdateMode = upWhereKeyOnly;
  // Key-only matching ignores the stale balance, and the update leaves BALANCE alone, so 99 stays.
  q.ApplyUpdates();
  EXPECT_FALSE(q.UpdatesPending());
  EXPECT_EQ(Names(), QStringList({"Anna", "Bobby", "Cyd"}));
  TQuery check;
  Sql(check, "SELECT BALANCE FROM CUSTOMER WHERE ID = 3");
  check.Open();
  EXPECT_DOUBLE_EQ(check.FieldByName("BALANCE")->AsFloat(), 99);
}

TEST_F(CachedUpdatesTest, UpdateModesDecideWhatCountsAsAConflict) {
  struct Case {
    TUpdateMode mode;
    bool applies;
  };
  // Only where-all compares the balance that the other writer changed; where-changed and key-only
  // go through because NAME, the only edited column, is untouched elsewhere.
  for (const Case c : {Case{upWhereAll, false}, Case{upWhereChanged, true}, Case{upWhereKeyOnly, true}}) {
    TQuery q;
    OpenCustomers(q);
    q.UpdateMode = c.mode;
    Rename(q, "Bob", "Rob");
    // 50 plus the mode gives each round a balance different from the one its freshly opened query
    // read, so the other write always changes the row.
    ChangeBalanceElsewhere(2, 50 + c.mode);
    if (c.applies) {
      q.ApplyUpdates();
      EXPECT_FALSE(q.UpdatesPending());
      EXPECT_TRUE(Names().contains("Rob"));
      // Renames Bob back so the next round finds him.
      Rename(q, "Rob", "Bob");
      q.ApplyUpdates();
    } else {
      EXPECT_THROW(q.ApplyUpdates(), EDBEngineError);
      EXPECT_TRUE(q.UpdatesPending());
    }
    // Drops whatever is still pending before the query goes out of scope.
    q.CancelUpdates();
  }
  // Where-changed still refuses when the edited column itself changed.
  TQuery q;
  OpenCustomers(q);
  q.UpdateMode = upWhereChanged;
  Rename(q, "Ann", "Anne");
  TQuery other;
  Sql(other, "UPDATE CUSTOMER SET NAME = 'Annie' WHERE ID = 1");
  other.ExecSQL();
  EXPECT_THROW(q.ApplyUpdates(), EDBEngineError);
}

TEST_F(CachedUpdatesTest, CancelUpdatesBringsTheRowsBack) {
  TQuery q;
  OpenCustomers(q);
  Rename(q, "Ann", "Anna");
  q.Append();
  q.FieldByName("NAME")->SetAsString("Dee");
  q.Post();
  q.Locate("NAME", {"Cid"});
  q.Delete();
  EXPECT_EQ(Column(q, "NAME"), QStringList({"Anna", "Bob", "Dee"}));
  q.CancelUpdates();
  EXPECT_FALSE(q.UpdatesPending());
  EXPECT_EQ(Column(q, "NAME"), QStringList({"Ann", "Bob", "Cid"}));
  EXPECT_EQ(Names(), QStringList({"Ann", "Bob", "Cid"}));
}

TEST_F(CachedUpdatesTest, HandlersSkipRetryOrTakeOver) {
  TQuery q;
  OpenCustomers(q);
  std::vector<TUpdateKind> failed;
  // uaSkip leaves the failed record pending and lets the apply go on to the next record.
  q.OnUpdateError = [&](TDataSet*, EDatabaseError&, TUpdateKind kind, TUpdateAction& action) {
    failed.push_back(kind);
    action = uaSkip;
  };
  Rename(q, "Ann", "Anna");
  Rename(q, "Bob", "Bobby");
  ChangeBalanceElsewhere(1, 77);
  q.ApplyUpdates();
  // Only Ann's row failed, because her balance changed; Bob's row went through.
  EXPECT_EQ(failed, std::vector<TUpdateKind>({ukModify}));
  EXPECT_EQ(Names(), QStringList({"Ann", "Bobby", "Cid"}));
  EXPECT_TRUE(q.UpdatesPending()) << "the skipped record waits";
  q.Locate("NAME", {"Anna"});
  EXPECT_EQ(q.UpdateStatus(), usModified);

  // A retry after the handler has made the row writable again.
  int tries = 0;
  // The handler switches to key-only matching before asking for a retry, so the second attempt
  // succeeds and the handler runs once.
  q.OnUpdateError = [&](TDataSet*, EDatabaseError&, TUpdateKind, TUpdateAction& action) {
    ++tries;
    q.UpdateMode = upWhereKeyOnly;
    action = uaRetry;
  };
  q.ApplyUpdates();
  EXPECT_EQ(tries, 1);
  EXPECT_FALSE(q.UpdatesPending());
  EXPECT_EQ(Names(), QStringList({"Anna", "Bobby", "Cid"}));

  // A record handler that skips every record: nothing is written, nothing is lost.
  q.OnUpdateRecord = [](TDataSet*, TUpdateKind, TUpdateAction& action) { action = uaSkip; };
  Rename(q, "Cid", "Cyd");
  q.ApplyUpdates();
  EXPECT_TRUE(q.UpdatesPending());
  EXPECT_EQ(Names(), QStringList({"Anna", "Bobby", "Cid"}));

  // A record handler that fails without applying makes the apply fail.
  q.OnUpdateRecord = [](TDataSet*, TUpdateKind, TUpdateAction&) {};
  q.OnUpdateError = nullptr;
  // With the error handler cleared, nothing can rescue the record, and the Cyd edit stays pending.
  EXPECT_THROW(q.ApplyUpdates(), EDatabaseError);
  EXPECT_TRUE(q.UpdatesPending());
}

TEST_F(CachedUpdatesTest, AppliedChangesFollowTheDatabaseTransaction) {
  TQuery q;
  OpenCustomers(q);
  TDatabase* db = Session().FindDatabase("DATA");
  ASSERT_NE(db, nullptr);
  Rename(q, "Bob", "Rob");

  db->StartTransaction();
  EXPECT_TRUE(db->InTransaction());
  q.ApplyUpdates();
  EXPECT_FALSE(q.UpdatesPending());
  EXPECT_EQ(Names(), QStringList({"Ann", "Bob", "Cid"})) << "others see nothing before the commit";
  db->Rollback();
  EXPECT_TRUE(q.UpdatesPending()) << "a rolled back apply leaves its changes pending";
  EXPECT_EQ(Names(), QStringList({"Ann", "Bob", "Cid"}));

  db->StartTransaction();
  q.ApplyUpdates();
  db->Commit();
  // The cache is committed only after the database commit, because a rollback before that point
  // must still be able to put the changes back as pending, as above.
  q.CommitUpdates();
  EXPECT_FALSE(q.UpdatesPending());
  EXPECT_EQ(Names(), QStringList({"Ann", "Rob", "Cid"}));
  // With no transaction open, both Commit and Rollback throw.
  EXPECT_THROW(db->Commit(), EDBEngineError);
  EXPECT_THROW(db->Rollback(), EDBEngineError);
}

TEST_F(CachedUpdatesTest, StatementsOfATransactionGoTogether) {
  TQuery q;
  Sql(q, "SELECT * FROM CUSTOMER");
  q.Prepare();
  TDatabase* db = Session().FindDatabase("DATA");
  TQuery del;
  Sql(del, "DELETE FROM ORDERS WHERE CUSTID = :ID");
  TQuery ins;
  Sql(ins, "INSERT INTO CUSTOMER (NAME) VALUES ('Eve')");
  db->StartTransaction();
  // Transactions do not nest, so a second start throws.
  EXPECT_THROW(db->StartTransaction(), EDBEngineError);
  del.ParamByName("ID").SetAsInteger(1);
  del.ExecSQL();
  ins.ExecSQL();
  // Customer 1 has two orders; the rollback undoes their deletion and the insert together.
  EXPECT_EQ(del.RowsAffected(), 2);
  db->Rollback();
  EXPECT_EQ(TableColumn("ORDERS.DB", "ORDERNO"), QStringList({"1", "2", "3"}));
  EXPECT_EQ(Names(), QStringList({"Ann", "Bob", "Cid"}));
  db->StartTransaction();
  del.ExecSQL();
  ins.ExecSQL();
  db->Commit();
  EXPECT_EQ(TableColumn("ORDERS.DB", "ORDERNO"), QStringList({"3"}));
  EXPECT_EQ(Names(), QStringList({"Ann", "Bob", "Cid", "Eve"}));
}

TEST_F(CachedUpdatesTest, AnAfterPostHandlerAppliesEachPost) {
  // The shape of the data tables' shared after-post handler: each post is
  // applied and committed at once; a failure is reported and the edit waits.
  TQuery q;
  OpenCustomers(q);
  int failures = 0;
  q.AfterPost = [&](TDataSet* ds) {
    auto* query = static_cast<TQuery*>(ds);
    TDatabase* db = query->Database();
    // Begins a transaction only when none is open, and commits or rolls back only the one it
    // began, leaving a caller's transaction to the caller.
    const bool started = !db->InTransaction();
    if (started) db->StartTransaction();
    try {
      query->ApplyUpdates();
      if (started) db->Commit();
    } catch (const EDatabaseError&) {
      if (started) db->Rollback();
      ++failures;
    }
    // Runs on success and failure alike; it keeps edits that were not applied, so a failed one
    // waits for the next post.
    query->CommitUpdates();
  };
  Rename(q, "Ann", "Anna");
  EXPECT_EQ(Names(), QStringList({"Anna", "Bob", "Cid"}));
  EXPECT_FALSE(q.UpdatesPending());
  ChangeBalanceElsewhere(2, 1);
  Rename(q, "Bob", "Bobby");
  // Bob's balance was changed elsewhere, so his rename fails under the initial update mode and
  // stays pending.
  EXPECT_EQ(failures, 1);
  EXPECT_TRUE(q.UpdatesPending());
  EXPECT_EQ(Names(), QStringList({"Anna", "Bob", "Cid"}));
  q.UpdateMode = upWhereKeyOnly;
  // Key-only matching lets this post apply the waiting Bob edit along with the edit to Cid.
  Rename(q, "Cid", "Cyd");
  EXPECT_EQ(failures, 1);
  EXPECT_FALSE(q.UpdatesPending()) << "the next post takes the waiting edit along";
  EXPECT_EQ(Names(), QStringList({"Anna", "Bobby", "Cyd"}));
}

TEST_F(CachedUpdatesTest, TablesOfTheDatabaseWriteInItsTransaction) {
  // Runs once ending in Rollback and once ending in Commit.
  for (bool commit : {false, true}) {
    TTable orders;
    orders.DatabaseName = "DATA";
    orders.TableName = "ORDERS.DB";
    orders.Open();
    TDatabase* db = orders.Database();
    ASSERT_NE(db, nullptr);
    db->StartTransaction();
    orders.Append();
    orders.FieldByName("ORDERNO")->SetAsInteger(4);
    orders.Post();
    {
      // A table opened and closed inside the transaction: its delete waits for the end.
      TTable customers;
      customers.DatabaseName = "DATA";
      customers.TableName = "CUSTOMER.DB";
      customers.Open();
      // Deletes the row the table is on, which the names after the commit show to be Ann's.
      customers.Delete();
    }
    EXPECT_EQ(TableColumn("ORDERS.DB", "ORDERNO"), QStringList({"1", "2", "3"})) << "nothing shows before the end";
    EXPECT_EQ(Names(), QStringList({"Ann", "Bob", "Cid"}));
    if (!commit) {
      db->Rollback();
      // Rollback also brings back the rows of the table that is still open.
      EXPECT_EQ(Column(orders, "ORDERNO"), QStringList({"1", "2", "3"}));
      EXPECT_EQ(TableColumn("ORDERS.DB", "ORDERNO"), QStringList({"1", "2", "3"}));
      EXPECT_EQ(Names(), QStringList({"Ann", "Bob", "Cid"}));
      continue;
    }
    db->Commit();
    EXPECT_EQ(TableColumn("ORDERS.DB", "ORDERNO"), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(Names(), QStringList({"Bob", "Cid"}));
  }
}

TEST_F(CachedUpdatesTest, WithoutCachedUpdates) {
  TQuery q;
  Sql(q, "SELECT * FROM CUSTOMER");
  q.RequestLive = true;
  q.Open();
  EXPECT_FALSE(q.CachedUpdates());
  // Without cached updates there is nothing to apply and no old value to read, so both throw.
  EXPECT_THROW(q.ApplyUpdates(), EDatabaseError);
  EXPECT_THROW(q.FieldByName("NAME")->OldValue(), EDatabaseError);
  EXPECT_THROW(q.SetCachedUpdates(true), EDatabaseError) << "only while closed";
  TTable t;
  // Opened by path rather than through the DATA database.
  t.TableName = Path("CUSTOMER.DB");
  t.Open();
  EXPECT_THROW(t.FieldByName("NAME")->OldValue(), EDatabaseError);
  EXPECT_EQ(t.UpdateStatus(), usUnmodified);
}

}  // namespace
