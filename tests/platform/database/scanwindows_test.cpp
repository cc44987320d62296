// A long walk reads its rows in windows: rows another connection adds,
// changes or deletes well ahead of the cursor show as they are when the walk
// gets there, in key order, none twice; a bookmark stays good across a refresh.
#include "tests_dbutil.h"

namespace {

constexpr int kScanRecords = 6000;

class ScanWindowsTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    TIndexDefs ix;
    ix.Add("BYK", "K", 0);
    MakeTable("T.DB", {{"_RecNo", ftAutoInc, 0}, {"K", ftInteger, 0}, {"S", ftString, 30}}, ix);
    TTable t;
    t.TableName = Path("T.DB");
    t.Open();
    for (int i = 0; i < kScanRecords; ++i) {
      t.Append();
      t.FieldByName("K")->SetAsInteger(i * 10);  // room between keys for others
      t.FieldByName("S")->SetAsString(QStringLiteral("row %1").arg(i * 10));
      t.Post();
    }
  }
};

TEST_F(ScanWindowsTest, ARangeChangedMidWalkShowsTheChangesAheadInOrder) {
  TTable walk, other;
  walk.TableName = other.TableName = Path("T.DB");
  walk.SetIndexName("BYK");
  other.SetIndexName("BYK");
  walk.Open();
  other.Open();
  walk.SetRange({1000}, {50000});  // rows 100 .. 5000
  std::vector<qint64> seen;
  int steps = 0;
  for (walk.First(); !walk.Eof(); walk.Next(), ++steps) {
    const qint64 k = walk.FieldByName("K")->AsInteger();
    EXPECT_EQ(walk.FieldByName("S")->AsString(), k == 30005   ? QStringLiteral("new")
                                                   : k == 40000 ? QStringLiteral("changed")
                                                                : QStringLiteral("row %1").arg(k))
        << k;
    seen.push_back(k);
    if (steps == 300) {
      // Far ahead of anything read so far: one row added, one changed, one deleted.
      other.Append();
      other.FieldByName("K")->SetAsInteger(30005);
      other.FieldByName("S")->SetAsString("new");
      other.Post();
      ASSERT_TRUE(other.FindKey({40000}));
      other.Edit();
      other.FieldByName("S")->SetAsString("changed");
      other.Post();
      ASSERT_TRUE(other.FindKey({45000}));
      other.Delete();
    }
  }
  std::vector<qint64> expected;
  for (int i = 100; i <= 5000; ++i)
    if (i != 4500) expected.push_back(i * 10);
  expected.insert(std::upper_bound(expected.begin(), expected.end(), 30005), 30005);
  EXPECT_EQ(seen, expected);
}

TEST_F(ScanWindowsTest, ABookmarkKeptAcrossARefreshFindsItsRecord) {
  TTable t, other;
  t.TableName = other.TableName = Path("T.DB");
  t.SetIndexName("BYK");
  t.Open();
  other.Open();
  t.First();
  t.MoveBy(4321);
  const qint64 k = t.FieldByName("K")->AsInteger();
  const TBookmark mark = t.GetBookmark();
  // Another connection changes the record and removes others before it.
  ASSERT_TRUE(other.Locate("K", {k}));
  other.Edit();
  other.FieldByName("S")->SetAsString("changed");
  other.Post();
  ASSERT_TRUE(other.Locate("K", {10}));
  other.Delete();
  t.First();
  t.MoveBy(2000);
  t.Refresh();
  t.GotoBookmark(mark);
  EXPECT_EQ(t.FieldByName("K")->AsInteger(), k);
  EXPECT_EQ(t.FieldByName("S")->AsString(), "changed");
  EXPECT_EQ(t.RecNo(), 4321) << "one record before it is gone";
  t.Next();
  EXPECT_EQ(t.FieldByName("K")->AsInteger(), k + 10);
}

}  // namespace
