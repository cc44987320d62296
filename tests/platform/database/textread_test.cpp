// Text read into reused row storage: every length and mix of plain ASCII and
// multi-byte characters comes back as written, whichever text the storage
// held before; a value the program holds is never changed by later reads;
// bytes that are not valid UTF-8 read as a decoder reads them.
#include <sqlite3.h>

#include <random>

#include "tests_dbutil.h"

namespace {

class TextReadTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    TIndexDefs ix;
    ix.Add("BYNAME", "NAME", ixCaseInsensitive);
    MakeTable("T.DB", {{"_RecNo", ftAutoInc, 0}, {"NAME", ftString, 80}, {"NOTE", ftString, 80}}, ix);
    table_.TableName = Path("T.DB");
  }

  // Texts of 0 to 60 characters: runs of ASCII of every length around eight
  // between two-, three- and four-byte characters, in a random mix.
  static std::vector<QString> Texts(int count) {
    static const char* const pieces[] = {"a", "bcdefgh", "ijklmnop", "qrstuvwxy", "é", "€", "𝄞", " ", "0123456789abcdef"};
    std::mt19937 random(3);
    std::vector<QString> out;
    for (int i = 0; i < count; ++i) {
      QString t = QStringLiteral("%1 ").arg(i, 4, 10, QLatin1Char('0'));  // unique, in order
      int parts = int(random() % 6);
      for (int p = 0; p < parts; ++p) t += QString::fromUtf8(pieces[random() % 9]);
      out.push_back(t.left(80));
    }
    return out;
  }

  TTable table_;
};

TEST_F(TextReadTest, EveryMixOfCharactersReadsBackIntoReusedStorage) {
  const std::vector<QString> texts = Texts(700);
  table_.Open();
  for (size_t i = 0; i < texts.size(); ++i) {
    table_.Append();
    table_.FieldByName("NAME")->SetAsString(texts[i]);
    // The second field is the first one reversed in length: long after short.
    table_.FieldByName("NOTE")->SetAsString(texts[texts.size() - 1 - i]);
    table_.Post();
  }
  for (const char* index : {"BYNAME", ""}) {
    SCOPED_TRACE(index);
    if (*index) table_.SetIndexName(index);
    else table_.SetIndexFieldNames("");
    for (int pass = 0; pass < 2; ++pass) {
      size_t at = 0, wrong = 0;
      for (table_.First(); !table_.Eof(); table_.Next(), ++at) {
        wrong += table_.FieldByName("NAME")->AsString() != texts[at];
        wrong += table_.FieldByName("NOTE")->AsString() != texts[texts.size() - 1 - at];
      }
      EXPECT_EQ(at, texts.size());
      EXPECT_EQ(wrong, 0u) << "forward, pass " << pass;
      wrong = 0;
      for (table_.Last(); !table_.Bof(); table_.Prior()) {
        --at;
        wrong += table_.FieldByName("NAME")->AsString() != texts[at];
        wrong += table_.FieldByName("NOTE")->AsString() != texts[texts.size() - 1 - at];
      }
      EXPECT_EQ(wrong, 0u) << "backward, pass " << pass;
    }
  }
}

// Values taken from fields (the key field among them) stay as they were
// while the cursor reads further rows into the storage they came from.
TEST_F(TextReadTest, ValuesHeldByTheProgramStayAsTheyWere) {
  const std::vector<QString> texts = Texts(3000);
  table_.Open();
  for (const QString& t : texts) {
    table_.Append();
    table_.FieldByName("NAME")->SetAsString(t);
    table_.FieldByName("NOTE")->SetAsString(t + QStringLiteral("é"));
    table_.Post();
  }
  table_.SetIndexName("BYNAME");
  std::vector<std::pair<QVariant, QVariant>> held;
  for (table_.First(); !table_.Eof(); table_.Next())
    held.emplace_back(table_.FieldByName("NAME")->Value(), table_.FieldByName("NOTE")->Value());
  // Walked twice more, so that every row's storage is read into again.
  for (int pass = 0; pass < 2; ++pass)
    for (table_.Last(); !table_.Bof(); table_.Prior()) table_.FieldByName("NAME")->AsString();
  ASSERT_EQ(held.size(), texts.size());
  size_t wrong = 0;
  for (size_t i = 0; i < texts.size(); ++i)
    wrong += held[i].first.toString() != texts[i] || held[i].second.toString() != texts[i] + QStringLiteral("é");
  EXPECT_EQ(wrong, 0u);
}

TEST_F(TextReadTest, BytesThatAreNotUtf8ReadAsTheDecoderReadsThem) {
  table_.Open();
  for (int i = 0; i < 40; ++i) {
    table_.Append();
    table_.FieldByName("NAME")->SetAsString(QStringLiteral("%1 abcdefghijklmnop").arg(i, 2, 10, QLatin1Char('0')));
    table_.Post();
  }
  table_.Close();
  // Every other row's note written by another program, its bytes broken at
  // several places: after a long ASCII run, mid-sequence, a lone lead byte.
  const std::vector<QByteArray> broken{QByteArray("abcdefghijkl\xC3"), QByteArray("abcdefgh\xE2\x82xyz"),
                                       QByteArray("\xF0\x9D\x84"), QByteArray("plain\xFFtext after the bad byte"),
                                       QByteArray("\xEF\xBB\xBFmarked")};
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(Path("T.DB").toUtf8().constData(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE records SET f3 = ? WHERE rid = ?", -1, &st, nullptr), SQLITE_OK);
  for (int rid = 2; rid <= 40; rid += 2) {
    const QByteArray& b = broken[size_t(rid / 2) % broken.size()];
    sqlite3_bind_text(st, 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 2, rid);
    ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  table_.Open();
  for (int pass = 0; pass < 2; ++pass) {
    int rid = 1;
    for (table_.First(); !table_.Eof(); table_.Next(), ++rid) {
      QString note = table_.FieldByName("NOTE")->AsString();
      if (rid % 2) EXPECT_TRUE(table_.FieldByName("NOTE")->IsNull()) << rid;
      else EXPECT_EQ(note, QString::fromUtf8(broken[size_t(rid / 2) % broken.size()])) << rid;
    }
    EXPECT_EQ(rid, 41);
  }
}

}  // namespace
