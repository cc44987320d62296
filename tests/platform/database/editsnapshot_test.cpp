// Inside the database's transaction a record read under the snapshot that
// still stands is edited without reading it again and posted without
// comparing it first; anything another writer committed meanwhile still
// shows at Edit or refuses the post, and a rollback takes back the posted
// values shown.
#include <sqlite3.h>

#include "tests_dbutil.h"

namespace {

constexpr int SnapshotRecords = 40;

class EditSnapshotTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    TIndexDefs ix;
    ix.Add("", "_RecNo", ixPrimary);
    MakeTable("T.DB", {{"_RecNo", ftAutoInc, 0}, {"NAME", ftString, 20}, {"AGE", ftInteger, 0}}, ix);
    TTable t;
    t.TableName = Path("T.DB");
    t.Open();
    for (int i = 1; i <= SnapshotRecords; ++i) {
      t.Append();
      t.FieldByName("NAME")->SetAsString(QStringLiteral("N%1").arg(i));
      t.FieldByName("AGE")->SetAsInteger(i);
      t.Post();
    }
    t.Close();
    Session().AddStandardAlias("SNAPDATA", dir_.path(), "");
    db_ = Session().OpenDatabase("SNAPDATA");
    table_.DatabaseName = "SNAPDATA";
    table_.TableName = "T.DB";
    table_.Open();
  }
  void TearDown() override {
    if (db_->InTransaction()) db_->Rollback();
    table_.Close();
  }
  // Another writer, committing at once; false when the file refused it.
  bool OtherWrites(const char* sql) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(Path("T.DB").toUtf8().constData(), &db), SQLITE_OK);
    const bool ok = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
  }
  int StoredAge(int rid) {
    TTable look;
    look.TableName = Path("T.DB");
    look.Open();
    EXPECT_TRUE(look.Locate("_RecNo", {rid}));
    return look.FieldByName("AGE")->AsInteger();
  }

  TDatabase* db_ = nullptr;
  TTable table_;
};

TEST_F(EditSnapshotTest, ACommitBeforeTheTransactionsSnapshotShowsAtEdit) {
  table_.MoveBy(4);  // record 5, read before the transaction
  ASSERT_EQ(table_.FieldByName("AGE")->AsInteger(), 5);
  ASSERT_TRUE(OtherWrites("UPDATE \"records\" SET \"f3\" = 500 WHERE \"rid\" = 5"));
  db_->StartTransaction();
  // A read in the transaction starts its snapshot, which holds the change;
  // the record shown was read before it.
  EXPECT_EQ(table_.RecordCount(), SnapshotRecords);
  table_.Edit();
  EXPECT_EQ(table_.FieldByName("AGE")->AsInteger(), 500);
  table_.FieldByName("NAME")->SetAsString("Eve");
  table_.Post();
  db_->Commit();
  EXPECT_EQ(StoredAge(5), 500) << "the other writer's change is kept";
}

TEST_F(EditSnapshotTest, WalkingAndWritingInATransactionKeepsEveryValue) {
  db_->StartTransaction();
  int n = 0;
  for (table_.First(); !table_.Eof(); table_.Next(), ++n) {
    ASSERT_EQ(table_.FieldByName("AGE")->AsInteger(), n + 1);
    table_.Edit();
    table_.FieldByName("AGE")->SetAsInteger(n + 1001);
    table_.Post();
    EXPECT_EQ(table_.FieldByName("AGE")->AsInteger(), n + 1001);
    EXPECT_EQ(table_.FieldByName("_RecNo")->AsInteger(), n + 1);
  }
  EXPECT_EQ(n, SnapshotRecords);
  // Edited again in the same snapshot: the buffer is what was written.
  table_.First();
  table_.Edit();
  EXPECT_EQ(table_.FieldByName("AGE")->AsInteger(), 1001);
  table_.Cancel();
  db_->Commit();
  EXPECT_EQ(StoredAge(1), 1001);
  EXPECT_EQ(StoredAge(SnapshotRecords), SnapshotRecords + 1000);
}

TEST_F(EditSnapshotTest, AnotherWritersCommitDuringTheEditRefusesThePost) {
  db_->StartTransaction();
  table_.MoveBy(2);
  table_.Edit();  // record 3, under the transaction's snapshot
  // The file's write lock is free until this transaction writes: the other
  // writer commits past the record lock.
  ASSERT_TRUE(OtherWrites("UPDATE \"records\" SET \"f3\" = 300 WHERE \"rid\" = 3"));
  table_.FieldByName("NAME")->SetAsString("Cy");
  EXPECT_THROW(table_.Post(), EDatabaseError);
  table_.Cancel();
  db_->Rollback();
  EXPECT_EQ(StoredAge(3), 300) << "the other writer's change is not overwritten";
}

TEST_F(EditSnapshotTest, ARollbackTakesBackThePostedValuesShown) {
  db_->StartTransaction();
  table_.MoveBy(6);
  table_.Edit();
  table_.FieldByName("AGE")->SetAsInteger(77);
  table_.Post();
  ASSERT_EQ(table_.FieldByName("AGE")->AsInteger(), 77);
  db_->Rollback();
  db_->StartTransaction();
  EXPECT_EQ(table_.RecordCount(), SnapshotRecords);
  table_.Edit();
  EXPECT_EQ(table_.FieldByName("AGE")->AsInteger(), 7);
  table_.Cancel();
  db_->Commit();
}

}  // namespace
