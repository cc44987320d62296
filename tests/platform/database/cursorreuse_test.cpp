// What the cursor reuses between reads: row storage handed from one order to
// the next, the row id read once for an auto-increment field between others,
// a found row taken over by the cursor, and the key buffers swapped rather
// than copied. Every field must still be the record's own.
#include "tests_dbutil.h"

namespace {

constexpr int kReuseRecords = 300;

QString Label(int n) { return n % 17 == 0 ? QString() : QStringLiteral("label %1").arg(n); }

class CursorReuseTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    TIndexDefs ix;
    ix.Add("BYLABEL", "LABEL", ixCaseInsensitive);
    ix.Add("BYGRP", "GRP;N", 0);
    // The auto-increment field between others: its value is the row id.
    MakeTable("R.DB",
              {{"LABEL", ftString, 20}, {"ID", ftAutoInc, 0}, {"GRP", ftInteger, 0}, {"N", ftInteger, 0},
               {"V", ftFloat, 0}, {"OK", ftBoolean, 0}},
              ix);
    table_.TableName = Path("R.DB");
    table_.Open();
    for (int i = 0; i < kReuseRecords; ++i) {
      table_.Append();
      if (!Label(i).isEmpty()) table_.FieldByName("LABEL")->SetValue(Label(i));
      table_.FieldByName("GRP")->SetValue(i % 7);
      table_.FieldByName("N")->SetValue(i);
      if (i % 5) table_.FieldByName("V")->SetValue(i * 0.25);
      table_.FieldByName("OK")->SetValue(i % 2 == 0);
      table_.Post();
    }
  }

  // Whether every field shown is that of the record with N = n (id n + 1).
  bool Own() {
    int n = int(table_.FieldByName("N")->AsInteger());
    TField* label = table_.FieldByName("LABEL");
    TField* v = table_.FieldByName("V");
    bool ok = table_.FieldByName("ID")->Value() == QVariant(qint64(n + 1));
    ok = ok && (Label(n).isEmpty() ? label->IsNull() : label->Value() == QVariant(Label(n)));
    ok = ok && table_.FieldByName("GRP")->Value() == QVariant(qint64(n % 7));
    ok = ok && (n % 5 ? v->Value() == QVariant(n * 0.25) : v->IsNull());
    return ok && table_.FieldByName("OK")->Value() == QVariant(n % 2 == 0);
  }

  // Walks the whole set; the number of records seen and of records not their own.
  std::pair<int, int> Walk() {
    int seen = 0, wrong = 0;
    for (table_.First(); !table_.Eof(); table_.Next()) {
      ++seen;
      wrong += !Own();
    }
    return {seen, wrong};
  }

  TTable table_;
};

}  // namespace

TEST_F(CursorReuseTest, EveryOrderShowsTheRecordsOwnFieldsAfterAnother) {
  // Each order reads into the storage the one before it left behind.
  for (const char* index : {"BYLABEL", "BYGRP", "", "BYLABEL", "BYGRP"}) {
    SCOPED_TRACE(index);
    if (*index) table_.SetIndexName(index);
    else table_.SetIndexFieldNames("");
    EXPECT_EQ(Walk(), std::make_pair(kReuseRecords, 0));
    int back = 0, wrong = 0;
    for (table_.Last(); !table_.Bof(); table_.Prior()) {
      ++back;
      wrong += !Own();
    }
    EXPECT_EQ(back, kReuseRecords);
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(CursorReuseTest, ARangeSetMidWalkShowsOnlyItsOwnRecords) {
  table_.SetIndexName("BYGRP");
  table_.First();
  table_.MoveBy(150);
  table_.SetRange({3}, {4});
  int seen = 0, wrong = 0;
  for (; !table_.Eof(); table_.Next()) {
    ++seen;
    int grp = int(table_.FieldByName("GRP")->AsInteger());
    wrong += !Own() || grp < 3 || grp > 4;
  }
  int expected = 0;
  for (int i = 0; i < kReuseRecords; ++i) expected += i % 7 == 3 || i % 7 == 4;
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(wrong, 0);
  table_.CancelRange();
  EXPECT_EQ(Walk(), std::make_pair(kReuseRecords, 0));
}

TEST_F(CursorReuseTest, FoundRecordsAreShownWhole) {
  table_.SetIndexName("BYLABEL");
  for (int n : {1, 250, 42, 299, 1}) {
    ASSERT_TRUE(table_.FindKey({Label(n).toUpper()})) << n;
    EXPECT_EQ(table_.FieldByName("N")->AsInteger(), n);
    EXPECT_TRUE(Own()) << n;
    ASSERT_TRUE(table_.Locate("N", {(n + 1) % kReuseRecords}));
    EXPECT_TRUE(Own()) << n + 1;
    // The neighbours of a found record are read after it.
    table_.Next();
    EXPECT_TRUE(Own());
    table_.Prior();
    table_.Prior();
    EXPECT_TRUE(Own());
  }
}

TEST_F(CursorReuseTest, AFieldWrittenIsReadBackAfterMovingAway) {
  table_.SetIndexName("BYGRP");
  ASSERT_TRUE(table_.Locate("N", {120}));
  table_.Edit();
  table_.FieldByName("LABEL")->SetValue("changed");
  table_.FieldByName("V")->Clear();
  table_.Post();
  table_.First();
  ASSERT_TRUE(table_.Locate("N", {120}));
  EXPECT_EQ(table_.FieldByName("LABEL")->AsString(), "changed");
  EXPECT_TRUE(table_.FieldByName("V")->IsNull());
  EXPECT_EQ(table_.FieldByName("ID")->AsInteger(), 121);
}

TEST_F(CursorReuseTest, ARowChangedByAnotherConnectionShowsAfterRefresh) {
  table_.SetIndexName("BYLABEL");
  EXPECT_EQ(Walk(), std::make_pair(kReuseRecords, 0));
  {
    TTable other;
    other.TableName = Path("R.DB");
    other.Open();
    ASSERT_TRUE(other.Locate("N", {33}));
    other.Edit();
    other.FieldByName("V")->SetValue(-1.5);
    other.Post();
  }
  table_.Refresh();
  ASSERT_TRUE(table_.Locate("N", {33}));
  EXPECT_EQ(table_.FieldByName("V")->AsFloat(), -1.5);
  EXPECT_EQ(table_.FieldByName("LABEL")->AsString(), Label(33));
}

TEST_F(CursorReuseTest, KeyBuffersKeepTheirValuesAndTheRecordComesBack) {
  table_.SetIndexName("BYGRP");
  ASSERT_TRUE(table_.Locate("N", {10}));
  // A cancelled key leaves the record as it was, and the key buffer blank.
  table_.SetKey();
  table_.FieldByName("GRP")->SetValue(5);
  table_.Cancel();
  EXPECT_EQ(table_.State(), dsBrowse);
  EXPECT_EQ(table_.FieldByName("N")->AsInteger(), 10);
  EXPECT_TRUE(Own());
  table_.EditKey();
  EXPECT_TRUE(table_.FieldByName("GRP")->IsNull());
  table_.Cancel();
  // A key that was used stays for EditKey, over any record shown between.
  ASSERT_TRUE(table_.FindKey({4, 18}));
  EXPECT_TRUE(Own());
  table_.Next();
  table_.EditKey();
  EXPECT_EQ(table_.FieldByName("GRP")->AsInteger(), 4);
  EXPECT_EQ(table_.FieldByName("N")->AsInteger(), 18);
  EXPECT_TRUE(table_.FieldByName("LABEL")->IsNull()) << "the key buffer, not the record";
  table_.FieldByName("N")->SetValue(25);
  EXPECT_TRUE(table_.GotoKey());
  EXPECT_EQ(table_.FieldByName("N")->AsInteger(), 25);
  EXPECT_TRUE(Own());
  // The range buffers likewise.
  table_.SetRange({2, 100}, {2, 200});
  table_.EditRangeStart();
  EXPECT_EQ(table_.FieldByName("N")->AsInteger(), 100);
  table_.Cancel();
  table_.EditRangeEnd();
  EXPECT_EQ(table_.FieldByName("N")->AsInteger(), 200);
  table_.Post();
  int seen = 0;
  for (table_.First(); !table_.Eof(); table_.Next()) {
    ++seen;
    EXPECT_TRUE(Own());
  }
  int expected = 0;
  for (int i = 100; i <= 200; ++i) expected += i % 7 == 2;
  EXPECT_EQ(seen, expected);
}

// A First repeated on the rows just read serves the first record again from
// a copy: the copy and the window's row each keep their own text, whatever
// is done to the record shown in between.
TEST_F(CursorReuseTest, AFirstServedAgainKeepsEachCopyItsOwn) {
  TDataSource source;
  TTable master;
  master.TableName = Path("R.DB");
  master.SetIndexName("BYGRP");
  master.Open();
  source.SetDataSet(&master);
  table_.SetIndexName("BYLABEL");
  table_.SetMasterSource(&source);
  table_.SetMasterFields("LABEL");
  for (master.First(); !master.Eof() && master.RecNo() < 60; master.Next()) {
    table_.First();  // the master's move already stood on the first record
    ASSERT_TRUE(Own());
    if (!table_.IsEmpty()) {
      table_.Edit();
      table_.FieldByName("LABEL")->SetValue("changed, not posted");
      table_.Cancel();
    }
    table_.First();
    EXPECT_TRUE(Own()) << "after a cancelled edit, master record " << master.RecNo();
    for (; !table_.Eof(); table_.Next()) EXPECT_TRUE(Own());
    table_.First();
    EXPECT_TRUE(Own());
  }
  table_.SetMasterSource(nullptr);
  auto [seen, wrong] = Walk();
  EXPECT_EQ(seen, kReuseRecords);
  EXPECT_EQ(wrong, 0);
}
