// A post writes only the fields that changed: SQLite's column triggers, which
// fire only for columns an UPDATE sets, see no other; a post that changes
// nothing writes nothing and still refuses a record another writer changed. A
// walk that writes as it goes reads every record once, each as it now stands.
#include <sqlite3.h>

#include "tests_dbutil.h"

namespace {

constexpr int Records = 1200;

class UpdateWritesTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    TIndexDefs ix;
    ix.Add("", "_RecNo", ixPrimary);
    ix.Add("BYNAME", "NAME", ixCaseInsensitive);
    MakeTable("T.DB", {{"_RecNo", ftAutoInc, 0}, {"NAME", ftString, 20}, {"AGE", ftInteger, 0}}, ix);
    TTable t;
    t.TableName = Path("T.DB");
    t.Open();
    for (int i = 1; i <= Records; ++i) {
      t.Append();
      t.FieldByName("NAME")->SetAsString(QStringLiteral("N%1").arg(i, 4, 10, QLatin1Char('0')));
      t.FieldByName("AGE")->SetAsInteger(i);
      t.Post();
    }
    t.Close();
    // A log of the columns each UPDATE sets (f2 NAME, f3 AGE).
    Raw("CREATE TABLE \"setlog\" (\"what\" TEXT);"
        "CREATE TRIGGER \"name_set\" AFTER UPDATE OF \"f2\" ON \"records\" BEGIN INSERT INTO \"setlog\" VALUES ('NAME'); END;"
        "CREATE TRIGGER \"age_set\" AFTER UPDATE OF \"f3\" ON \"records\" BEGIN INSERT INTO \"setlog\" VALUES ('AGE'); END;");
  }
  void Raw(const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Path("T.DB").toUtf8().constData(), &db), SQLITE_OK);
    RegisterKeyCollations(db);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }
  QStringList SetLog() {
    QStringList out;
    sqlite3* db = nullptr;
    sqlite3_open(Path("T.DB").toUtf8().constData(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT \"what\" FROM \"setlog\" ORDER BY rowid", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_exec(db, "DELETE FROM \"setlog\"", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return out;
  }
};

TEST_F(UpdateWritesTest, APostSetsOnlyTheChangedFields) {
  TTable t;
  t.TableName = Path("T.DB");
  t.Open();
  t.MoveBy(9);
  struct Case {
    const char* name;
    std::function<void()> change;
    QStringList set;
  } cases[] = {
      {"AGE alone", [&] { t.FieldByName("AGE")->SetAsInteger(99); }, {"AGE"}},
      {"NAME alone", [&] { t.FieldByName("NAME")->SetAsString("Zed"); }, {"NAME"}},
      {"both", [&] { t.FieldByName("NAME")->SetAsString("Amy"); t.FieldByName("AGE")->SetAsInteger(7); }, {"NAME", "AGE"}},
      {"AGE set to what it holds", [&] { t.FieldByName("AGE")->SetAsInteger(7); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t.Edit();
    c.change();
    t.Post();
    QStringList log = SetLog();
    log.sort();
    QStringList want = c.set;
    want.sort();
    EXPECT_EQ(log, want);
  }
  EXPECT_EQ(t.FieldByName("NAME")->AsString(), QStringLiteral("Amy"));
  EXPECT_EQ(t.FieldByName("AGE")->AsInteger(), 7);

  // Another writer's change (past the record lock) to a field this post
  // leaves alone still refuses it, and so does a post that changes nothing.
  t.Edit();
  Raw("UPDATE \"records\" SET \"f3\" = 50 WHERE \"rid\" = 10");
  t.FieldByName("NAME")->SetAsString("Bea");
  EXPECT_THROW(t.Post(), EDatabaseError);
  t.Cancel();
  t.Edit();
  Raw("UPDATE \"records\" SET \"f3\" = 51 WHERE \"rid\" = 10");
  EXPECT_THROW(t.Post(), EDatabaseError);
  t.Cancel();
  t.Refresh();
  EXPECT_EQ(t.FieldByName("AGE")->AsInteger(), 51);
}

TEST_F(UpdateWritesTest, AWalkThatWritesAsItGoesReadsEachRecordOnceAsItStands) {
  // Names N0001... are in entry order, so both orders walk the same sequence.
  std::vector<int> expected;
  for (int i = 1; i <= Records; ++i) expected.push_back(i);
  for (const char* index : {"", "BYNAME"}) {
    SCOPED_TRACE(index);
    TTable t, other;
    t.TableName = other.TableName = Path("T.DB");
    t.SetIndexName(QString::fromLatin1(index));
    t.Open();
    other.Open();
    int n = 0;
    for (t.First(); !t.Eof(); t.Next(), ++n) {
      ASSERT_LT(n, Records);
      EXPECT_EQ(t.FieldByName("NAME")->AsString(), QStringLiteral("N%1").arg(n + 1, 4, 10, QLatin1Char('0')));
      EXPECT_EQ(t.FieldByName("AGE")->AsInteger(), expected[size_t(n)]) << "record " << n + 1;
      if (n % 10 == 0) {
        t.Edit();
        t.FieldByName("AGE")->SetAsInteger(expected[size_t(n)] + 1000);
        t.Post();
        expected[size_t(n)] += 1000;
        EXPECT_EQ(t.FieldByName("AGE")->AsInteger(), expected[size_t(n)]);
        EXPECT_EQ(t.RecNo(), n + 1) << "the record keeps its place and number";
      }
      if (n == 150) {
        // Another writer's change well ahead shows when the walk gets there.
        ASSERT_TRUE(other.Locate("NAME", {QStringLiteral("N1100")}));
        other.Edit();
        other.FieldByName("AGE")->SetAsInteger(expected[1099] - 5);
        other.Post();
        expected[1099] -= 5;
      }
    }
    EXPECT_EQ(n, Records);
  }
}

}  // namespace
