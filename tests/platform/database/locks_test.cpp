// Table locks and record conflicts between two processes: a forked child
// holds or changes the table while this process tries to; pipes keep the two
// in step, so nothing here depends on timing.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "tests_dbutil.h"

namespace {

// A forked helper that runs steps in turn, each when the parent says "go".
class Child {
 public:
  // Both pipes are made before the fork, so parent and child hold the same ends. In the child,
  // where fork returns 0, body runs and _exit ends the process with 0 when body returns, or 2 when
  // it throws. The child therefore never returns into the test framework or runs exit handlers,
  // and the parent alone reports results. If fork fails, pid_ is -1 and body never runs.
  explicit Child(const std::function<void(Child&)>& body) {
    if (pipe(toChild_) != 0 || pipe(toParent_) != 0) ADD_FAILURE() << "pipe";
    pid_ = fork();
    if (pid_ == 0) {
      int code = 0;
      try {
        body(*this);
      } catch (...) {
        code = 2;
      }
      _exit(code);
    }
  }
  // In the child: tells the parent a step is done, then waits for the next go.
  void Done() {
    // Writes one byte that the parent's AwaitDone reads.
    char c = 'd';
    (void)!write(toParent_[1], &c, 1);
  }
  // Blocks until the parent's Go writes a byte.
  void AwaitGo() {
    char c;
    (void)!read(toChild_[0], &c, 1);
  }
  // In the parent.
  void AwaitDone() {
    char c = 0;
    // If fewer than one byte is read, the test fails.
    ASSERT_EQ(read(toParent_[0], &c, 1), 1) << "the child ended early";
  }
  void Go() {
    char c = 'g';
    (void)!write(toChild_[1], &c, 1);
  }
  // Reaps the child and returns its exit status: 0 or 2 as set by the constructor, or -1 when it
  // did not exit normally, as when a signal killed it.
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  // Index 0 of each pipe is its read end and index 1 its write end.
  int toChild_[2]{}, toParent_[2]{};
  pid_t pid_ = -1;
};

// Each test starts from STOCK.DB holding one record, bolt with QTY 10 and a blank NOTE.
class LocksTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    MakeTable("STOCK.DB", {{"_RecNo", ftAutoInc, 0}, {"ITEM", ftString, 20}, {"QTY", ftInteger, 0},
                           {"NOTE", ftString, 20}});
    TTable t;
    t.TableName = Path("STOCK.DB");
    t.Open();
    t.Append();
    t.FieldByName("ITEM")->SetValue("bolt");
    t.FieldByName("QTY")->SetValue(10);
    t.Post();
  }
  // Returns the category of an EDBEngineError thrown by op, or -1 when op throws nothing. Other
  // exceptions pass through to the test.
  int CategoryOf(const std::function<void()>& op) {
    try {
      op();
    } catch (const EDBEngineError& e) {
      return e.Category();
    }
    return -1;
  }
};

TEST_F(LocksTest, ExclusiveAndSharedOpensExcludeEachOtherAcrossProcesses) {
  QString path = Path("STOCK.DB");
  Child child([&](Child& self) {
    TTable t;
    t.TableName = path;
    t.Exclusive = true;
    t.Open();
    self.Done();
    self.AwaitGo();
    t.Close();
    t.Exclusive = false;
    t.Open();  // shared now
    self.Done();
    self.AwaitGo();
  });
  // Returns once the child holds the table exclusively.
  child.AwaitDone();
  TTable mine;
  mine.TableName = path;
  EXPECT_EQ(CategoryOf([&] { mine.Open(); }), dbcode::LockConflictCategory) << "shared while held exclusively";
  mine.Exclusive = true;
  EXPECT_EQ(CategoryOf([&] { mine.Open(); }), dbcode::LockConflictCategory);
  EXPECT_FALSE(mine.Active());
  child.Go();
  // The child has now reopened the table shared.
  child.AwaitDone();
  EXPECT_EQ(CategoryOf([&] { mine.Open(); }), dbcode::LockConflictCategory) << "exclusive while another shares";
  mine.Exclusive = false;
  mine.Open();
  EXPECT_EQ(mine.RecordCount(), 1);
  child.Go();
  // The last Go lets the child's body return, so it exits with 0.
  EXPECT_EQ(child.Wait(), 0);
  mine.Close();
  mine.Exclusive = true;
  // The child has exited, so its shared open is gone.
  mine.Open();  // nobody else holds it now
  EXPECT_TRUE(mine.Active());
}

TEST_F(LocksTest, TwoPostsOfOneRecordGiveOneSuccessAndOneConflict) {
  QString path = Path("STOCK.DB");
  TTable mine;
  mine.TableName = path;
  mine.Open();
  mine.Edit();  // reads the record as it is now
  mine.FieldByName("NOTE")->SetValue("checked");
  // The other writes through SQL, which takes no record lock.
  Child child([&](Child& self) {
    // The child names the test folder by its own alias because it writes through a query, not a
    // table.
    Session().AddStandardAlias("STOCKDATA", dir_.path(), "");
    TQuery q;
    q.DatabaseName = "STOCKDATA";
    q.SetSQLText("UPDATE STOCK SET QTY = 7");
    q.ExecSQL();
    self.Done();
  });
  child.AwaitDone();
  // The child has exited, so its update is in the file before this post checks the record.
  EXPECT_EQ(child.Wait(), 0);
  int category = CategoryOf([&] { mine.Post(); });
  EXPECT_EQ(category, dbcode::LockConflictCategory) << "the other post came first";
  EXPECT_EQ(mine.State(), dsEdit) << "the edit stays for the caller to cancel or retry";
  mine.Cancel();
  // The cancel reads the record again, QTY 7, while the NOTE edit is dropped.
  EXPECT_EQ(mine.FieldByName("QTY")->AsInteger(), 7) << "the other's change is read again";
  mine.Edit();
  mine.FieldByName("NOTE")->SetValue("checked");
  mine.Post();
  mine.Close();
  mine.Open();
  EXPECT_EQ(mine.FieldByName("QTY")->AsInteger(), 7);
  EXPECT_EQ(mine.FieldByName("NOTE")->AsString(), "checked");
}

// Within one process two shared opens coexist. An exclusive open fails while another open exists,
// and a shared open fails while an exclusive one exists.
TEST_F(LocksTest, TwoOpensInOneProcessShareButExclusiveExcludes) {
  TTable a, b;
  a.TableName = b.TableName = Path("STOCK.DB");
  a.Open();
  b.Open();
  b.Close();
  b.Exclusive = true;
  EXPECT_EQ(CategoryOf([&] { b.Open(); }), dbcode::LockConflictCategory);
  a.Close();
  b.Open();
  EXPECT_EQ(CategoryOf([&] { a.Open(); }), dbcode::LockConflictCategory);
}

TEST_F(LocksTest, SecondUsersEditOfALockedRecordIsRefusedAtOnce) {
  QString path = Path("STOCK.DB");
  {
    TTable t;
    t.TableName = path;
    t.Open();
    t.Append();
    t.FieldByName("ITEM")->SetValue("nut");
    t.Post();
  }
  Child child([&](Child& self) {
    // The user name set in the child is the one the parent's lock message must name.
    Session().UserName = "carol";
    TTable t;
    t.TableName = path;
    t.Open();
    t.Edit();  // holds "bolt"
    t.FieldByName("QTY")->SetValue(11);
    self.Done();
    self.AwaitGo();
    t.Post();  // lets go
    self.Done();
    self.AwaitGo();
  });
  child.AwaitDone();
  TTable mine;
  mine.TableName = path;
  mine.Open();
  ASSERT_EQ(mine.FieldByName("ITEM")->AsString(), "bolt");
  // Timed so that a refusal that waits before failing is caught.
  auto started = std::chrono::steady_clock::now();
  try {
    mine.Edit();
    ADD_FAILURE() << "the edit of a locked record went through";
  } catch (const EDBEngineError& e) {
    EXPECT_EQ(e.Category(), dbcode::LockConflictCategory);
    EXPECT_TRUE(e.Message().contains("Record locked by another user")) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains("carol")) << e.Message().toStdString();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << "refused at once, not after a wait";
  EXPECT_EQ(mine.State(), dsBrowse);
  // A delete needs the same record lock, so it is refused too, and both records remain.
  EXPECT_EQ(CategoryOf([&] { mine.Delete(); }), dbcode::LockConflictCategory) << "nor deleted under its user";
  EXPECT_EQ(mine.RecordCount(), 2);
  // Another record is free.
  mine.Next();
  mine.Edit();
  mine.FieldByName("QTY")->SetValue(3);
  mine.Post();
  // Once the holder posts, the record is free and shows the holder's change.
  child.Go();
  child.AwaitDone();
  mine.First();
  mine.Edit();
  // The edit reads the record again and sees the child's QTY 11.
  EXPECT_EQ(mine.FieldByName("QTY")->AsInteger(), 11);
  mine.FieldByName("NOTE")->SetValue("mine");
  mine.Post();
  child.Go();
  EXPECT_EQ(child.Wait(), 0);
}

TEST_F(LocksTest, PostCancelDeleteAndCloseLetGoOfTheRecordLock) {
  TTable a, b;
  a.TableName = b.TableName = Path("STOCK.DB");
  a.Open();
  b.Open();
  // Edits and at once cancels b on the first record; this throws while a holds that record's lock.
  auto editB = [&] {
    b.Edit();
    b.Cancel();
  };
  a.Edit();
  EXPECT_EQ(CategoryOf(editB), dbcode::LockConflictCategory) << "two opens in one process are two users";
  a.Post();
  editB();
  a.Edit();
  a.Cancel();
  editB();
  a.Edit();
  a.Close();
  // Closing a lets go of its lock as a post or a cancel does.
  editB();
  a.Open();
  b.Edit();
  // B's edit now holds the record, so a cannot delete it.
  EXPECT_EQ(CategoryOf([&] { a.Delete(); }), dbcode::LockConflictCategory);
  b.Cancel();
  a.Delete();
  EXPECT_TRUE(a.IsEmpty());
}

TEST_F(LocksTest, WriteWaitingForAnotherTransactionFailsWithTheLockError) {
  QString folder = dir_.path();
  Child child([&](Child& self) {
    Session().AddStandardAlias("STOCKDATA", folder, "");
    TDatabase* db = Session().OpenDatabase("STOCKDATA");
    db->StartTransaction();
    TTable t;
    t.DatabaseName = "STOCKDATA";
    t.TableName = "STOCK.DB";
    t.Open();
    t.Append();
    t.FieldByName("ITEM")->SetValue("washer");
    t.Post();  // the file's write lock is held until the transaction ends
    self.Done();
    self.AwaitGo();
    db->Rollback();
    self.Done();
  });
  child.AwaitDone();
  // The lock wait is cut to 200 ms so that the post gives up quickly. The old value is put back
  // afterwards.
  int saved = LockWaitMs();
  SetLockWaitMs(200);
  TTable mine;
  mine.TableName = Path("STOCK.DB");
  mine.Open();
  mine.Append();
  mine.FieldByName("ITEM")->SetValue("screw");
  try {
    mine.Post();
    ADD_FAILURE() << "the post did not wait for the other transaction";
  } catch (const EDBEngineError& e) {
    EXPECT_EQ(e.Category(), dbcode::LockConflictCategory);
    EXPECT_TRUE(e.Message().startsWith("Table is busy.")) << e.Message().toStdString();
    EXPECT_FALSE(e.Message().contains("database is locked"));
  }
  EXPECT_EQ(mine.State(), dsInsert) << "the record stays for another try";
  child.Go();
  child.AwaitDone();
  // After the child's rollback the write lock is gone and the same record posts.
  mine.Post();
  SetLockWaitMs(saved);
  EXPECT_EQ(child.Wait(), 0);
  mine.Close();
  mine.Open();
  // Bolt and screw; the washer went with the rollback.
  EXPECT_EQ(mine.RecordCount(), 2) << "the other's rolled-back record is not there, the retried one is";
}

TEST_F(LocksTest, BlankPrimaryKeyIsUniqueToo) {
  TIndexDefs ix;
  ix.Add("", "CODE;PART", ixPrimary);
  MakeTable("KEYS.DB", {{"CODE", ftString, 10}, {"PART", ftInteger, 0}, {"NOTE", ftString, 10}}, ix);
  TTable t;
  t.TableName = Path("KEYS.DB");
  t.Open();
  auto add = [&](const QVariant& code, const QVariant& part) {
    t.Append();
    if (code.isValid()) t.FieldByName("CODE")->SetValue(code);
    if (part.isValid()) t.FieldByName("PART")->SetValue(part);
    t.Post();
  };
  // A record with both key fields blank is a key of its own.
  add(QVariant(), QVariant());
  EXPECT_THROW(add(QVariant(), QVariant()), EDBEngineError) << "a second wholly blank key";
  t.Cancel();
  add("a", QVariant());
  EXPECT_THROW(add("a", QVariant()), EDBEngineError) << "the same key with a blank part";
  t.Cancel();
  add("a", 1);
  // (blank, 1) differs from both (blank, blank) and (a, 1).
  add(QVariant(), 1);
  EXPECT_EQ(t.RecordCount(), 4);
  // An edit into a key that is taken is refused as well.
  ASSERT_TRUE(t.Locate("CODE;PART", {"a", 1}));
  t.Edit();
  // Clearing PART turns (a, 1) into (a, blank), which the record added above already holds.
  t.FieldByName("PART")->Clear();
  try {
    t.Post();
    ADD_FAILURE() << "the blank key was written twice";
  } catch (const EDBEngineError& e) {
    EXPECT_EQ(e.ErrorCode(), dbcode::KeyViolation);
  }
  t.Cancel();
  t.Close();
  t.Open();
  EXPECT_EQ(t.RecordCount(), 4);
}

}  // namespace
