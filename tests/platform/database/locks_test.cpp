// Table locks and record conflicts between two processes: a forked child
// holds or changes the table while this process tries to; pipes keep the two
// in step, so nothing here depends on timing.
#include <sys/wait.h>
#include <unistd.h>

#include "tests_dbutil.h"

namespace {

// A forked helper that runs steps in turn, each when the parent says "go".
class Child {
 public:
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
    char c = 'd';
    (void)!write(toParent_[1], &c, 1);
  }
  void AwaitGo() {
    char c;
    (void)!read(toChild_[0], &c, 1);
  }
  // In the parent.
  void AwaitDone() {
    char c = 0;
    ASSERT_EQ(read(toParent_[0], &c, 1), 1) << "the child ended early";
  }
  void Go() {
    char c = 'g';
    (void)!write(toChild_[1], &c, 1);
  }
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  int toChild_[2]{}, toParent_[2]{};
  pid_t pid_ = -1;
};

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
  child.AwaitDone();
  TTable mine;
  mine.TableName = path;
  EXPECT_EQ(CategoryOf([&] { mine.Open(); }), dbcode::LockConflictCategory) << "shared while held exclusively";
  mine.Exclusive = true;
  EXPECT_EQ(CategoryOf([&] { mine.Open(); }), dbcode::LockConflictCategory);
  EXPECT_FALSE(mine.Active());
  child.Go();
  child.AwaitDone();
  EXPECT_EQ(CategoryOf([&] { mine.Open(); }), dbcode::LockConflictCategory) << "exclusive while another shares";
  mine.Exclusive = false;
  mine.Open();
  EXPECT_EQ(mine.RecordCount(), 1);
  child.Go();
  EXPECT_EQ(child.Wait(), 0);
  mine.Close();
  mine.Exclusive = true;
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
  Child child([&](Child& self) {
    TTable t;
    t.TableName = path;
    t.Open();
    t.Edit();
    t.FieldByName("QTY")->SetValue(7);
    t.Post();
    self.Done();
  });
  child.AwaitDone();
  EXPECT_EQ(child.Wait(), 0);
  int category = CategoryOf([&] { mine.Post(); });
  EXPECT_EQ(category, dbcode::LockConflictCategory) << "the other post came first";
  EXPECT_EQ(mine.State(), dsEdit) << "the edit stays for the caller to cancel or retry";
  mine.Cancel();
  EXPECT_EQ(mine.FieldByName("QTY")->AsInteger(), 7) << "the other's change is read again";
  mine.Edit();
  mine.FieldByName("NOTE")->SetValue("checked");
  mine.Post();
  mine.Close();
  mine.Open();
  EXPECT_EQ(mine.FieldByName("QTY")->AsInteger(), 7);
  EXPECT_EQ(mine.FieldByName("NOTE")->AsString(), "checked");
}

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

}  // namespace
