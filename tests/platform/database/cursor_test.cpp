// The table cursor against a reference: a table of a few thousand records
// with repeated keys, blanks, case variants and a descending index, walked,
// counted, searched and ranged through the engine, and the same answers worked
// out here by sorting the records with the key comparison of keyorder.h.
#include <algorithm>
#include <random>

#include "tests_dbutil.h"

namespace {

constexpr int Records = 5000;

struct Row {
  qint64 rid;
  QVariant code, grp;  // invalid: blank
  qint64 n;
  std::vector<QVariant> Key(const std::vector<int>& columns) const {
    std::vector<QVariant> key;
    for (int c : columns) key.push_back(c == 0 ? code : c == 1 ? grp : QVariant(n));
    return key;
  }
};

struct IndexCase {
  const char* name;
  std::vector<int> columns;  // 0 CODE, 1 GRP, 2 N
  bool noCase;
  bool descending;
};

const std::vector<IndexCase>& Indexes() {
  static const std::vector<IndexCase> cases{
      {"BYCODE", {0}, true, false},
      {"BYGRP", {1, 0}, false, false},
      {"BYGRPD", {1, 2}, false, true},
      {"", {}, false, false},  // entry order
  };
  return cases;
}

class CursorTest : public DatabaseTest {
 protected:
  static void SetUpTestSuite() {
    static const char* const codes[] = {"ab", "AB", "b", "Bc", "bc", "ca", "Ça", "d", "é", "É"};
    std::mt19937 random(5);
    rows_.clear();
    for (int i = 0; i < Records; ++i) {
      Row r;
      r.rid = i + 1;
      r.n = i * 7 % Records;
      if (random() % 11 != 0) r.code = QString::fromUtf8(codes[random() % 10]) + QString::number(random() % 40);
      if (random() % 13 != 0) r.grp = qint64(random() % 60);
      rows_.push_back(r);
    }
  }

  void SetUp() override {
    DatabaseTest::SetUp();
    TIndexDefs ix;
    ix.Add("BYCODE", "CODE", ixCaseInsensitive);
    ix.Add("BYGRP", "GRP;CODE", 0);
    ix.Add("BYGRPD", "GRP;N", ixDescending);
    MakeTable("T.DB", {{"_RecNo", ftAutoInc, 0}, {"CODE", ftString, 20}, {"GRP", ftInteger, 0}, {"N", ftInteger, 0}},
              ix);
    // The records go in through the engine, in one transaction of the folder's database.
    Session().AddStandardAlias("CURSORDATA", dir_.path(), "");
    TDatabase* db = Session().OpenDatabase("CURSORDATA");
    table_.DatabaseName = "CURSORDATA";
    table_.TableName = "T.DB";
    table_.Open();
    db->StartTransaction();
    for (const Row& r : rows_) {
      table_.Append();
      if (r.code.isValid()) table_.FieldByName("CODE")->SetValue(r.code);
      if (r.grp.isValid()) table_.FieldByName("GRP")->SetValue(r.grp);
      table_.FieldByName("N")->SetValue(r.n);
      table_.Post();
    }
    db->Commit();
  }

  static KeyOrder OrderOf(const IndexCase& c) {
    KeyOrder order;
    for (size_t i = 0; i < c.columns.size(); ++i) {
      order.columns.push_back(int(i));
      order.noCase.push_back(c.noCase && c.columns[i] == 0);
    }
    order.descending = c.descending;
    return order;
  }

  static std::vector<KeyPart> Parts(const std::vector<QVariant>& values) {
    std::vector<KeyPart> parts;
    for (const QVariant& v : values) parts.push_back(KeyPart{v, KeyBound::Value});
    return parts;
  }

  // The records in an index's order: keys compared as the engine compares
  // them, equal keys in the order of entry.
  static std::vector<Row> Sorted(const IndexCase& c) {
    std::vector<Row> out = rows_;
    KeyOrder order = OrderOf(c);
    std::stable_sort(out.begin(), out.end(), [&](const Row& a, const Row& b) {
      return CompareRowToKey(a.Key(c.columns), Parts(b.Key(c.columns)), order) < 0;
    });
    return out;
  }

  static std::vector<qint64> Ns(const std::vector<Row>& rows) {
    std::vector<qint64> out;
    for (const Row& r : rows) out.push_back(r.n);
    return out;
  }

  std::vector<qint64> WalkForward() {
    std::vector<qint64> out;
    for (table_.First(); !table_.Eof(); table_.Next()) out.push_back(table_.FieldByName("N")->AsInteger());
    return out;
  }

  std::vector<qint64> WalkBackward() {
    std::vector<qint64> out;
    for (table_.Last(); !table_.Bof(); table_.Prior()) out.push_back(table_.FieldByName("N")->AsInteger());
    std::reverse(out.begin(), out.end());
    return out;
  }

  void Use(const IndexCase& c) {
    if (*c.name) table_.SetIndexName(c.name);
    else table_.SetIndexFieldNames("");
  }

  static std::vector<Row> rows_;
  TTable table_;
};

std::vector<Row> CursorTest::rows_;

TEST_F(CursorTest, WalksCountsAndNumbersRecordsInEveryOrder) {
  for (const IndexCase& c : Indexes()) {
    SCOPED_TRACE(c.name);
    Use(c);
    std::vector<qint64> expected = Ns(Sorted(c));
    EXPECT_EQ(table_.RecordCount(), Records);
    EXPECT_EQ(WalkForward(), expected);
    EXPECT_EQ(WalkBackward(), expected);
    // Record numbers: counted where the cursor stands, followed as it moves.
    table_.First();
    EXPECT_EQ(table_.MoveBy(4321), 4321);
    EXPECT_EQ(table_.RecNo(), 4322);
    EXPECT_EQ(table_.FieldByName("N")->AsInteger(), expected[4321]);
    for (int recNo : {1, 2500, Records, 17, 4096, 4097}) {
      table_.SetRecNo(recNo);
      EXPECT_EQ(table_.FieldByName("N")->AsInteger(), expected[size_t(recNo - 1)]) << recNo;
      EXPECT_EQ(table_.RecNo(), recNo);
    }
    table_.Last();
    EXPECT_EQ(table_.MoveBy(-3000), -3000);
    EXPECT_EQ(table_.RecNo(), Records - 3000);
    EXPECT_EQ(table_.MoveBy(-Records), -(Records - 3001));
    EXPECT_TRUE(table_.Bof());
    EXPECT_EQ(table_.FieldByName("N")->AsInteger(), expected[0]);
  }
}

// Rows are read into storage that earlier rows used: every field of every
// record must be the record's own, blanks included, whichever way the walk
// goes and whatever was read before; a move past either end keeps the record.
TEST_F(CursorTest, EveryFieldIsTheRecordsOwnWhateverWasReadBefore) {
  auto same = [&](const Row& r) {
    TField* code = table_.FieldByName("CODE");
    TField* grp = table_.FieldByName("GRP");
    bool codeOk = r.code.isValid() ? !code->IsNull() && code->AsString() == r.code.toString() : code->IsNull();
    bool grpOk = r.grp.isValid() ? !grp->IsNull() && grp->AsInteger() == r.grp.toLongLong() : grp->IsNull();
    return codeOk && grpOk && table_.FieldByName("N")->AsInteger() == r.n;
  };
  for (const IndexCase& c : Indexes()) {
    SCOPED_TRACE(c.name);
    Use(c);
    const std::vector<Row> expected = Sorted(c);
    size_t wrong = 0, at = 0;
    for (table_.First(); !table_.Eof(); table_.Next()) wrong += !same(expected[at++]);
    EXPECT_EQ(at, expected.size());
    EXPECT_EQ(wrong, 0u) << "forward";
    EXPECT_EQ(table_.MoveBy(1), 0);
    EXPECT_TRUE(same(expected.back())) << "past the end the last record stays";
    wrong = 0;
    for (table_.Last(); !table_.Bof(); table_.Prior()) wrong += !same(expected[--at]);
    EXPECT_EQ(at, 0u);
    EXPECT_EQ(wrong, 0u) << "backward";
    EXPECT_TRUE(same(expected.front())) << "before the start the first record stays";
    table_.First();
    table_.First();
    EXPECT_TRUE(same(expected.front())) << "a second First";
  }
}

TEST_F(CursorTest, RangesShowWhatTheReferenceKeeps) {
  std::mt19937 random(9);
  for (const IndexCase& c : Indexes()) {
    if (c.columns.empty()) continue;
    SCOPED_TRACE(c.name);
    Use(c);
    std::vector<Row> sorted = Sorted(c);
    KeyOrder order = OrderOf(c);
    for (int trial = 0; trial < 12; ++trial) {
      // Bounds taken from records, with some fields left open; a text end may be a prefix.
      const Row& a = rows_[random() % Records];
      const Row& b = rows_[random() % Records];
      std::vector<QVariant> start = a.Key(c.columns), end = b.Key(c.columns);
      if (CompareRowToKey(start, Parts(end), order) > 0) std::swap(start, end);
      if (trial % 3 == 1) start.resize(1);
      if (trial % 4 == 2) end.resize(1);
      if (trial == 5) start.clear();
      bool prefix = c.columns[0] == 0 && trial % 2 == 0 && end.size() == 1 && end[0].isValid();
      if (prefix) end[0] = end[0].toString().left(1);
      std::vector<KeyPart> startParts, endParts;
      for (size_t i = 0; i < c.columns.size(); ++i) {
        bool open = i >= start.size() || !start[i].isValid();
        startParts.push_back(open ? KeyPart{QVariant(), KeyBound::Lowest} : KeyPart{start[i], KeyBound::Value});
        open = i >= end.size() || !end[i].isValid();
        endParts.push_back(open ? KeyPart{QVariant(), KeyBound::Highest}
                                : KeyPart{end[i], prefix && i == 0 ? KeyBound::Prefix : KeyBound::Value});
      }
      // An open part ends the bound.
      for (size_t i = 0; i < startParts.size(); ++i)
        if (startParts[i].bound != KeyBound::Value)
          for (size_t j = i; j < startParts.size(); ++j) startParts[j] = KeyPart{QVariant(), KeyBound::Lowest};
      for (size_t i = 0; i < endParts.size(); ++i)
        if (endParts[i].bound == KeyBound::Highest)
          for (size_t j = i; j < endParts.size(); ++j) endParts[j] = KeyPart{QVariant(), KeyBound::Highest};
      std::vector<qint64> expected;
      for (const Row& r : sorted)
        if (CompareRowToKey(r.Key(c.columns), startParts, order) >= 0 &&
            CompareRowToKey(r.Key(c.columns), endParts, order) <= 0)
          expected.push_back(r.n);

      QVariantList s, e;
      for (const KeyPart& p : startParts) s << p.value;
      for (const KeyPart& p : endParts) e << p.value;
      table_.RangeEndPrefix = prefix;
      table_.SetRange(s, e);
      SCOPED_TRACE(trial);
      EXPECT_EQ(WalkForward(), expected);
      EXPECT_EQ(WalkBackward(), expected);
      EXPECT_EQ(table_.RecordCount(), int(expected.size()));
      if (!expected.empty()) {
        table_.Last();
        EXPECT_EQ(table_.RecNo(), int(expected.size()));
      }
    }
    table_.CancelRange();
    EXPECT_EQ(table_.RecordCount(), Records);
  }
}

TEST_F(CursorTest, FindNearestAndFindKeyAgreeWithTheReference) {
  std::mt19937 random(3);
  for (const IndexCase& c : Indexes()) {
    if (c.columns.empty()) continue;
    SCOPED_TRACE(c.name);
    Use(c);
    std::vector<Row> sorted = Sorted(c);
    KeyOrder order = OrderOf(c);
    for (int trial = 0; trial < 40; ++trial) {
      std::vector<QVariant> key = rows_[random() % Records].Key(c.columns);
      key.resize(trial % 2 ? 1 : key.size());
      if (trial % 5 == 0 && key[0].typeId() == QMetaType::QString) key[0] = key[0].toString() + "0";  // between keys
      if (trial % 7 == 0 && key[0].typeId() == QMetaType::LongLong) key[0] = key[0].toLongLong() + (trial % 3) - 1;
      KeyOrder prefixOrder = order;
      prefixOrder.columns.resize(key.size());
      auto at = std::find_if(sorted.begin(), sorted.end(), [&](const Row& r) {
        return CompareRowToKey(r.Key(c.columns), Parts(key), order) >= 0;
      });
      QVariantList values(key.begin(), key.end());
      table_.FindNearest(values);
      qint64 expectedN = at != sorted.end() ? at->n : sorted.back().n;
      EXPECT_EQ(table_.FieldByName("N")->AsInteger(), expectedN) << trial;
      bool exact = at != sorted.end() && CompareRowToKey(at->Key(c.columns), Parts(key), order) == 0;
      table_.First();
      EXPECT_EQ(table_.FindKey(values), exact) << trial;
      if (exact) {
        EXPECT_EQ(table_.FieldByName("N")->AsInteger(), at->n);
      } else {
        EXPECT_EQ(table_.FieldByName("N")->AsInteger(), sorted.front().n) << "a missed key leaves the record";
      }
      // The cursor walks on from where the search put it.
      if (exact && at + 1 != sorted.end()) {
        table_.Next();
        EXPECT_EQ(table_.FieldByName("N")->AsInteger(), (at + 1)->n);
        table_.Prior();
        table_.Prior();
        if (at != sorted.begin()) {
          EXPECT_EQ(table_.FieldByName("N")->AsInteger(), (at - 1)->n);
        }
      }
    }
  }
}

TEST_F(CursorTest, LocateFindsTheFirstMatchInTheCurrentOrder) {
  const IndexCase& byCode = Indexes()[0];
  Use(byCode);
  std::vector<Row> sorted = Sorted(byCode);
  // GRP repeats: the first in code order, not the first entered.
  for (qint64 grp : {0, 17, 59}) {
    auto first = std::find_if(sorted.begin(), sorted.end(), [&](const Row& r) { return r.grp == QVariant(grp); });
    ASSERT_NE(first, sorted.end());
    table_.Last();
    EXPECT_TRUE(table_.Locate("GRP", {grp}));
    EXPECT_EQ(table_.FieldByName("N")->AsInteger(), first->n);
  }
  // Text without regard to case, and partly: "bc" also finds "Bc".
  auto partial = std::find_if(sorted.begin(), sorted.end(), [](const Row& r) {
    return r.code.isValid() && r.code.toString().startsWith("BC", Qt::CaseInsensitive);
  });
  ASSERT_NE(partial, sorted.end());
  EXPECT_TRUE(table_.Locate("CODE", {"BC"}, loCaseInsensitive | loPartialKey));
  EXPECT_EQ(table_.FieldByName("N")->AsInteger(), partial->n);
  // Blank matches blank; two fields at once; a miss leaves the record.
  auto blank = std::find_if(sorted.begin(), sorted.end(), [](const Row& r) { return !r.grp.isValid(); });
  ASSERT_NE(blank, sorted.end());
  EXPECT_TRUE(table_.Locate("GRP", {QVariant()}));
  EXPECT_EQ(table_.FieldByName("N")->AsInteger(), blank->n);
  EXPECT_TRUE(table_.Locate("N;GRP", {blank->n, QVariant()}));
  EXPECT_FALSE(table_.Locate("N;GRP", {blank->n, 1000}));
  EXPECT_EQ(table_.FieldByName("N")->AsInteger(), blank->n);
  // Within a range only.
  table_.SetRange({"b"}, {"bz"});
  EXPECT_FALSE(table_.Locate("CODE", {"ab1"}, loCaseInsensitive));
}

TEST_F(CursorTest, PostsAndDeletesKeepTheOrderWithoutReadingTheWholeTable) {
  Use(Indexes()[1]);  // GRP;CODE
  // A new record lands where its key puts it, and the walk goes on from there.
  table_.Append();
  table_.FieldByName("GRP")->SetValue(30);
  table_.FieldByName("CODE")->SetValue(QString::fromUtf8("ÿÿ"));  // after every code of its group
  table_.FieldByName("N")->SetValue(-1);
  table_.Post();
  EXPECT_EQ(table_.FieldByName("N")->AsInteger(), -1);
  int recNo = table_.RecNo();
  table_.Next();
  EXPECT_EQ(table_.FieldByName("GRP")->AsInteger(), 31);
  table_.Prior();
  EXPECT_EQ(table_.RecNo(), recNo);
  EXPECT_EQ(table_.RecordCount(), Records + 1);
  // A changed key moves the record; the cursor stays on it.
  table_.Edit();
  table_.FieldByName("GRP")->SetValue(2);
  table_.Post();
  EXPECT_EQ(table_.FieldByName("N")->AsInteger(), -1);
  table_.Next();
  EXPECT_EQ(table_.FieldByName("GRP")->AsInteger(), 3);
  // Deleting the last record leaves the cursor on the new last one, at the end.
  table_.Last();
  qint64 before = [&] { table_.Prior(); qint64 n = table_.FieldByName("N")->AsInteger(); table_.Next(); return n; }();
  table_.Delete();
  EXPECT_TRUE(table_.Eof());
  EXPECT_EQ(table_.FieldByName("N")->AsInteger(), before);
  EXPECT_EQ(table_.RecordCount(), Records);
  // Deleting in the middle goes on to the next record.
  table_.First();
  table_.MoveBy(10);
  table_.Next();
  qint64 next = table_.FieldByName("N")->AsInteger();
  table_.Prior();
  table_.Delete();
  EXPECT_EQ(table_.FieldByName("N")->AsInteger(), next);
  // A bookmark outlives moves and order changes.
  TBookmark mark = table_.GetBookmark();
  QVariant markGroup = table_.FieldByName("GRP")->Value();
  table_.SetIndexName("BYGRPD");
  table_.First();
  table_.GotoBookmark(mark);
  EXPECT_EQ(table_.FieldByName("N")->AsInteger(), next);
  EXPECT_TRUE(table_.BookmarkValid(mark));
  table_.SetRange({0}, {0});
  EXPECT_EQ(table_.BookmarkValid(mark), markGroup.isValid() && markGroup.toLongLong() == 0);
}

TEST_F(CursorTest, RefreshShowsOthersChangesAndStaysOnTheRecord) {
  Use(Indexes()[0]);
  table_.First();
  table_.MoveBy(100);
  qint64 here = table_.FieldByName("N")->AsInteger();
  TTable other;
  other.TableName = Path("T.DB");
  other.Open();
  other.First();  // entry order: rid 1
  other.Delete();
  table_.Refresh();
  EXPECT_EQ(table_.FieldByName("N")->AsInteger(), here);
  EXPECT_EQ(table_.RecordCount(), Records - 1);
  // The record itself gone: the next one in the order takes its place.
  table_.Next();
  qint64 next = table_.FieldByName("N")->AsInteger();
  table_.Prior();
  ASSERT_TRUE(other.Locate("N", {here}));
  other.Delete();
  table_.Refresh();
  EXPECT_EQ(table_.FieldByName("N")->AsInteger(), next);
}

}  // namespace
