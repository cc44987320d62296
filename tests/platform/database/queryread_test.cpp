// A query's rows as its fields' types read them, whatever storage class
// another program left in a column; rows copied into the record buffer on
// every move stay each row's own; data sources told of each move.
#include <sqlite3.h>

#include "tests_dbutil.h"

namespace {

class QueryReadTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    MakeTable("T.DB", {{"_RecNo", ftAutoInc, 0},
                       {"I", ftInteger, 0},
                       {"B", ftBoolean, 0},
                       {"F", ftFloat, 0},
                       {"S", ftString, 20}});
  }
  // Rows written straight into the file, as another program might.
  void Write(const char* values) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Path("T.DB").toUtf8().constData(), &db), SQLITE_OK);
    QByteArray sql = QByteArray("INSERT INTO records (f2, f3, f4, f5) VALUES ") + values;
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }
  void Open(TQuery& q) {
    q.DatabaseName = dir_.path();
    q.SetSQLText("SELECT I, B, F, S FROM T ORDER BY _RecNo");
    q.Open();
  }
};

TEST_F(QueryReadTest, EachColumnReadsAsItsFieldsTypeWhateverWasStored) {
  Write("(7, 1, 2.5, 'text'), ('12', 2, 3, 42), (NULL, 0, '1.25', 'é€𝄞'), (-4, NULL, NULL, NULL)");
  TQuery q;
  Open(q);
  struct Expect {
    QVariant i, b, f, s;
  };
  const std::vector<Expect> expected{
      {qint64(7), true, 2.5, QStringLiteral("text")},
      {qint64(12), true, 3.0, QStringLiteral("42")},
      {QVariant(), false, 1.25, QStringLiteral("é€𝄞")},
      {qint64(-4), QVariant(), QVariant(), QVariant()},
  };
  size_t at = 0;
  for (q.First(); !q.Eof(); q.Next(), ++at) {
    SCOPED_TRACE(at);
    ASSERT_LT(at, expected.size());
    const Expect& e = expected[at];
    const QVariant got[] = {q.Fields(0)->Value(), q.Fields(1)->Value(), q.Fields(2)->Value(), q.Fields(3)->Value()};
    const QVariant want[] = {e.i, e.b, e.f, e.s};
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(got[c].isValid(), want[c].isValid()) << c;
      if (!want[c].isValid()) continue;
      EXPECT_EQ(got[c].typeId(), want[c].typeId()) << c;
      EXPECT_EQ(got[c], want[c]) << c;
    }
  }
  EXPECT_EQ(at, expected.size());
}

// Moving to and fro copies rows into the buffer's storage: each row shows
// its own values, blanks included, and a value the program holds stays.
TEST_F(QueryReadTest, RowsCopiedOnEveryMoveStayTheirOwn) {
  QByteArray values;
  for (int i = 0; i < 200; ++i) {
    if (i) values += ',';
    values += i % 7 == 3 ? QByteArray("(NULL, NULL, NULL, NULL)")
                         : QStringLiteral("(%1, %2, %3, 'row %1')").arg(i).arg(i % 2).arg(i * 0.5).toUtf8();
  }
  Write(values.constData());
  TQuery q;
  Open(q);
  auto same = [&](int i) {
    if (i % 7 == 3) return q.Fields(0)->IsNull() && q.Fields(1)->IsNull() && q.Fields(2)->IsNull() && q.Fields(3)->IsNull();
    return q.Fields(0)->AsInteger() == i && q.Fields(1)->AsBoolean() == bool(i % 2) &&
           q.Fields(2)->AsFloat() == i * 0.5 && q.Fields(3)->AsString() == QStringLiteral("row %1").arg(i);
  };
  QVariant held = (q.First(), q.Fields(3)->Value());
  int wrong = 0, i = 0;
  for (; !q.Eof(); q.Next(), ++i) wrong += !same(i);
  EXPECT_EQ(i, 200);
  for (q.Last(), i = 199; !q.Bof(); q.Prior(), --i) wrong += !same(i);
  EXPECT_EQ(i, -1);
  for (int k : {150, 3, 3, 77, 199, 0}) {
    q.SetRecNo(k + 1);
    wrong += !same(k);
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(held, QVariant(QStringLiteral("row 0")));
}

// A source that an earlier source's handler detaches (and frees) while an
// event goes round is not told of it; the others are, each once.
TEST_F(QueryReadTest, ASourceDetachedWhileAnEventGoesRoundIsNotTold) {
  Write("(1, 0, 0, 'a'), (2, 0, 0, 'b'), (3, 0, 0, 'c')");
  TQuery q;
  Open(q);
  std::vector<std::unique_ptr<TDataSource>> sources;
  std::vector<int> told(6, 0);
  for (int s = 0; s < 6; ++s) {  // more than fit the few kept on the stack, then fewer
    sources.push_back(std::make_unique<TDataSource>());
    sources.back()->SetDataSet(&q);
    sources.back()->OnDataChange = [&, s](TDataSource*, TField*) { ++told[size_t(s)]; };
  }
  sources[0]->OnDataChange = [&](TDataSource*, TField*) {
    ++told[0];
    if (sources[2]) sources[2].reset();
  };
  q.Next();
  EXPECT_EQ(told, std::vector<int>({1, 1, 0, 1, 1, 1}));
  sources[4].reset();
  sources[5].reset();
  sources[0]->OnDataChange = [&](TDataSource*, TField*) {
    ++told[0];
    if (sources[3]) sources[3].reset();
  };
  q.Next();
  EXPECT_EQ(told, std::vector<int>({2, 2, 0, 1, 1, 1}));
  q.Next();  // at the end: nothing moved, still told
  EXPECT_EQ(told[1], 3);
  EXPECT_EQ(q.FieldByName("I")->AsInteger(), 3);
}

}  // namespace
