// What the cursor keeps from one use to the next: the statements of an order
// and form of bounds seen before, text decoded into the storage of rows read
// before, and the record a new order goes back to. Whatever was kept, every
// record shown must be the file's own.
#include <sqlite3.h>

#include <algorithm>

#include "tests_dbutil.h"

namespace {

constexpr int kShapeRecords = 120;

int Grp(int n) { return n % 6; }
QString Code(int n) { return QStringLiteral("c%1").arg((n * 37) % kShapeRecords, 3, 10, QLatin1Char('0')); }

class CursorShapesTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    TIndexDefs ix;
    ix.Add("BYCODE", "CODE", ixCaseInsensitive);
    ix.Add("BYGRP", "GRP;N", 0);
    MakeTable("S.DB", {{"N", ftInteger, 0}, {"CODE", ftString, 10}, {"GRP", ftInteger, 0}, {"TEXT", ftString, 200}},
              ix);
    table_.TableName = Path("S.DB");
    table_.Open();
    for (int n = 0; n < kShapeRecords; ++n) {
      table_.Append();
      table_.FieldByName("N")->SetValue(n);
      table_.FieldByName("CODE")->SetValue(Code(n));
      table_.FieldByName("GRP")->SetValue(Grp(n));
      table_.FieldByName("TEXT")->SetValue(QStringLiteral("text %1").arg(n));
      table_.Post();
    }
  }

  // The N of every record from the current one to the end.
  std::vector<int> Rest() {
    std::vector<int> seen;
    for (; !table_.Eof(); table_.Next()) {
      int n = int(table_.FieldByName("N")->AsInteger());
      if (table_.FieldByName("CODE")->AsString() != Code(n) || table_.FieldByName("GRP")->AsInteger() != Grp(n))
        seen.push_back(-1 - n);  // a field not the record's own
      else
        seen.push_back(n);
    }
    return seen;
  }
  std::vector<int> All() {
    table_.First();
    return Rest();
  }
  // The records in GRP;N order whose group lies within [lo, hi] (-1: open).
  static std::vector<int> ByGroup(int lo, int hi) {
    std::vector<int> out;
    for (int g = 0; g < 6; ++g)
      for (int n = 0; n < kShapeRecords; ++n)
        if (Grp(n) == g && (lo < 0 || g >= lo) && (hi < 0 || g <= hi)) out.push_back(n);
    return out;
  }
  static std::vector<int> ByCode(const QString& lo, const QString& hi) {
    std::vector<std::pair<QString, int>> keyed;
    for (int n = 0; n < kShapeRecords; ++n)
      if ((lo.isEmpty() || Code(n) >= lo) && (hi.isEmpty() || Code(n) <= hi)) keyed.emplace_back(Code(n), n);
    std::sort(keyed.begin(), keyed.end());
    std::vector<int> out;
    for (const auto& k : keyed) out.push_back(k.second);
    return out;
  }

  TTable table_;
};

}  // namespace

TEST_F(CursorShapesTest, RangesOfEveryFormAgreeWhenTheirOrdersComeBack) {
  // Each order and form of bounds is met again after others: what was kept
  // for one form must never serve another.
  struct Case {
    const char* index;
    QVariant lo, hi;
  };
  const Case cases[] = {
      {"BYGRP", 2, 3},          {"BYCODE", "c010", "c050"}, {"BYGRP", QVariant(), 3},
      {"BYGRP", 2, QVariant()}, {"BYCODE", QVariant(), "c030"}, {"BYGRP", 4, 4},
      {"BYCODE", "c100", QVariant()},
  };
  for (int round = 0; round < 3; ++round)
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.index << " " << c.lo.toString().toStdString() << ".."
                                      << c.hi.toString().toStdString() << " round " << round);
      table_.SetIndexName(c.index);
      table_.SetRange({c.lo}, {c.hi});
      bool byGroup = QString(c.index) == "BYGRP";
      std::vector<int> expected = byGroup ? ByGroup(c.lo.isValid() ? c.lo.toInt() : -1, c.hi.isValid() ? c.hi.toInt() : -1)
                                          : ByCode(c.lo.toString(), c.hi.toString());
      EXPECT_EQ(All(), expected);
      EXPECT_EQ(table_.RecordCount(), int(expected.size()));
      table_.CancelRange();
      EXPECT_EQ(int(All().size()), kShapeRecords);
    }
}

TEST_F(CursorShapesTest, ANewOrderStaysOnTheRecordAndShowsItsNeighbours) {
  table_.SetIndexName("BYCODE");
  ASSERT_TRUE(table_.Locate("N", {45}));
  table_.SetIndexName("BYGRP");
  EXPECT_EQ(table_.FieldByName("N")->AsInteger(), 45);
  EXPECT_FALSE(table_.Bof());
  std::vector<int> all = ByGroup(-1, -1);
  auto at = std::find(all.begin(), all.end(), 45) - all.begin();
  EXPECT_EQ(table_.RecNo(), at + 1);
  EXPECT_EQ(Rest(), std::vector<int>(all.begin() + at, all.end()));
  ASSERT_TRUE(table_.Locate("N", {45}));
  table_.Prior();
  EXPECT_EQ(table_.FieldByName("N")->AsInteger(), all[size_t(at - 1)]);
  // A record another user deleted is not come back to: the new order starts at its first.
  ASSERT_TRUE(table_.Locate("N", {45}));
  {
    TTable other;
    other.TableName = Path("S.DB");
    other.Open();
    ASSERT_TRUE(other.Locate("N", {45}));
    other.Delete();
  }
  table_.SetIndexName("BYCODE");
  EXPECT_EQ(table_.RecNo(), 1);
  std::vector<int> byCode = ByCode("", "");
  byCode.erase(std::find(byCode.begin(), byCode.end(), 45));
  EXPECT_EQ(Rest(), byCode);
}

TEST_F(CursorShapesTest, AnIndexDroppedAndMadeAgainOrdersByItsNewFields) {
  table_.Close();
  table_.Exclusive = true;
  table_.Open();
  table_.SetIndexName("BYGRP");
  table_.SetRange({1}, {2});
  EXPECT_EQ(All(), ByGroup(1, 2));
  table_.CancelRange();
  table_.SetIndexName("");
  table_.DropIndexes(true);
  // The same name now orders by CODE alone, descending.
  table_.AddIndex("BYGRP", "CODE", ixDescending);
  table_.SetIndexName("BYGRP");
  std::vector<int> expected = ByCode("", "");
  std::reverse(expected.begin(), expected.end());
  EXPECT_EQ(All(), expected);
  table_.SetRange({"c020"}, {"c010"});
  std::vector<int> ranged = ByCode("c010", "c020");
  std::reverse(ranged.begin(), ranged.end());
  EXPECT_EQ(All(), ranged);
}

TEST_F(CursorShapesTest, TextReadIntoStorageUsedBeforeIsTheStoredText) {
  // Texts of every width, one after another in each direction, so that each
  // is decoded into the storage another text left; bytes that are not valid
  // UTF-8 (written by another program) read as QString::fromUtf8 has them.
  const std::vector<QByteArray> texts = {
      "a",
      QString(200, u'x').toUtf8(),
      QStringLiteral("Kéy Ünïcode").toUtf8(),
      QStringLiteral("€ and ✓").toUtf8(),
      QString::fromUcs4(U"\U0001D11E clef \U0001F600").toUtf8(),
      QByteArray("\xEF\xBB\xBF" "bom"),
      QByteArray(""),
      QByteArray("bad \xC3 end"),
      QByteArray("\xED\xA0\x80 surrogate"),
      QByteArray("\xC0\x80 overlong"),
      QByteArray("cut \xF0\x9F\x98"),
      "b",
  };
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(Path("S.DB").toUtf8().constData(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  // TEXT is the fourth field: column f4; N is f1.
  ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE records SET f4 = ? WHERE f1 = ?", -1, &st, nullptr), SQLITE_OK);
  for (size_t i = 0; i < texts.size(); ++i) {
    sqlite3_bind_text(st, 1, texts[i].constData(), int(texts[i].size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 2, int(i));
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  table_.SetIndexName("BYGRP");
  table_.SetIndexName("");
  table_.Refresh();
  auto expected = [&](int n) {
    return size_t(n) < texts.size() ? QString::fromUtf8(texts[size_t(n)]) : QStringLiteral("text %1").arg(n);
  };
  for (int round = 0; round < 3; ++round) {
    int wrong = 0, seen = 0;
    for (table_.First(); !table_.Eof(); table_.Next(), ++seen) {
      int n = int(table_.FieldByName("N")->AsInteger());
      QVariant v = table_.FieldByName("TEXT")->Value();
      if (v.toString() != expected(n) || v.toString().size() != expected(n).size()) {
        ++wrong;
        ADD_FAILURE() << "record " << n << ": " << v.toString().toStdString();
      }
    }
    EXPECT_EQ(seen, kShapeRecords);
    for (table_.Last(); !table_.Bof(); table_.Prior()) {
      int n = int(table_.FieldByName("N")->AsInteger());
      wrong += table_.FieldByName("TEXT")->AsString() != expected(n);
    }
    EXPECT_EQ(wrong, 0);
  }
}
