// Tables on their SQLite files: creating, filling, walking, editing, deleting,
// reopening, odd names, and a writer killed mid-transaction.
#include <QFile>
#include <csignal>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests_dbutil.h"

namespace {

// One field of every storable code, with the auto-increment record number first.
TFieldDefs EveryTypeDefs() {
  TFieldDefs defs;
  defs.Add("_RecNo", ftAutoInc);
  // The fourth argument marks NAME as required. RequiredFieldsAndReadOnlyTables relies on this for
  // its exact error message.
  defs.Add("NAME", ftString, 20, true);
  defs.Add("SMALL", ftSmallint);
  defs.Add("LONG", ftInteger);
  defs.Add("WORD", ftWord);
  defs.Add("FLAG", ftBoolean);
  defs.Add("RATE", ftFloat);
  defs.Add("PRICE", ftCurrency);
  defs.Add("AMOUNT", ftBCD, 2);
  defs.Add("DAY", ftDate);
  defs.Add("AT", ftTime);
  defs.Add("STAMP", ftDateTime);
  defs.Add("CODE", ftBytes, 4);
  defs.Add("RAW", ftVarBytes, 16);
  defs.Add("DATA", ftBlob, 10);
  defs.Add("NOTES", ftMemo, 10);
  defs.Add("PICTURE", ftGraphic, 10);
  // Index 4 is WORD (_RecNo, NAME, SMALL, LONG, WORD). Its default of "7" is what Append fills in
  // before FillRecord runs, since FillRecord never sets WORD.
  defs[4].DefaultValue = "7";
  return defs;
}

TIndexDefs SomeIndexes() {
  TIndexDefs indexes;
  // A reopened table must give back these definitions exactly, options included. BY_DAY covers two
  // fields, separated by ";".
  indexes.Add("_RecNo", "_RecNo", ixPrimary | ixUnique);
  indexes.Add("DEF_NAME", "NAME", ixCaseInsensitive);
  indexes.Add("BY_DAY", "DAY;NAME", ixDescending);
  return indexes;
}

// Fills record n with values derived from n.
void FillRecord(TTable& t, int n) {
  // Every value depends on n so that records differ. For n = 5: FLAG is false because 5 is odd,
  // AMOUNT is 50.05, and DATA is 1000 bytes each equal to 5. These are the values the reopen test
  // reads back from the last record.
  t.FieldByName("NAME")->SetAsString(QString("Name %1").arg(n));
  t.FieldByName("SMALL")->SetAsInteger(-n);
  t.FieldByName("LONG")->SetAsInteger(100000 * n);
  t.FieldByName("FLAG")->SetAsBoolean(n % 2 == 0);
  t.FieldByName("RATE")->SetAsFloat(n + 0.25);
  t.FieldByName("PRICE")->SetAsFloat(n * 1.5);
  t.FieldByName("AMOUNT")->SetAsFloat(n * 10.01);
  t.FieldByName("DAY")->SetAsDateTime(45000 + n);
  t.FieldByName("AT")->SetAsDateTime(0.5);
  t.FieldByName("STAMP")->SetAsDateTime(45000.75 + n);
  // The explicit length of 3 keeps the embedded zero byte instead of cutting the value there.
  t.FieldByName("CODE")->SetAsBytes(QByteArray("\x01\x00\x02", 3));
  t.FieldByName("RAW")->SetAsBytes(QByteArray(n, '\xff'));
  t.FieldByName("DATA")->SetAsBytes(QByteArray(1000, char(n)));
  // Includes CR LF and non-ASCII characters, so the memo must round-trip more than plain ASCII.
  t.FieldByName("NOTES")->SetAsString(QString("Memo line\r\nof record %1 \u00e9\u20ac").arg(n));
  t.FieldByName("PICTURE")->SetAsBytes(QByteArray("\x89PNG", 4));
}

// Every field's value of every record, walking forward.
std::vector<std::vector<QVariant>> Snapshot(TTable& t) {
  // Rows are compared with ==, so after a reopen every field must match in both type and value,
  // nulls included.
  std::vector<std::vector<QVariant>> rows;
  for (t.First(); !t.Eof(); t.Next()) {
    std::vector<QVariant> row;
    for (TField* f : t.FieldList()) row.push_back(f->Value());
    rows.push_back(row);
  }
  return rows;
}

class TableTest : public DatabaseTest {
 protected:
  void CreateEveryType(const QString& name) {
    TTable t;
    t.TableName = Path(name);
    t.FieldDefs = EveryTypeDefs();
    t.IndexDefs = SomeIndexes();
    t.CreateTable();
  }
};

TEST_F(TableTest, EveryFieldTypeSurvivesWriteAndReopen) {
  CreateEveryType("CUSTOMER.DB");
  std::vector<std::vector<QVariant>> before;
  {
    TTable t;
    t.TableName = Path("CUSTOMER.DB");
    t.Open();
    EXPECT_TRUE(t.IsEmpty());
    for (int n = 1; n <= 5; ++n) {
      t.Append();
      EXPECT_EQ(t.FieldByName("WORD")->AsInteger(), 7) << "default value";
      FillRecord(t, n);
      t.Post();
      // Post assigns _RecNo in append order, starting at 1.
      EXPECT_EQ(t.FieldByName("_RecNo")->AsInteger(), n);
    }
    EXPECT_EQ(t.RecordCount(), 5);
    before = Snapshot(t);
  }
  TTable t;
  t.TableName = Path("customer.db");  // found without regard to case
  t.Open();
  // Definitions read back from the file equal the ones given, including sizes, the required flag
  // and the WORD default.
  EXPECT_EQ(t.FieldDefs, EveryTypeDefs());
  EXPECT_EQ(t.IndexDefs, SomeIndexes());
  EXPECT_EQ(Snapshot(t), before);
  t.Last();
  EXPECT_EQ(t.FieldByName("NOTES")->AsString(), QString("Memo line\r\nof record 5 \u00e9\u20ac"));
  EXPECT_EQ(t.FieldByName("FLAG")->AsBoolean(), false);
  EXPECT_EQ(t.FieldByName("DATA")->AsBytes(), QByteArray(1000, char(5)));
  EXPECT_EQ(t.FieldByName("AMOUNT")->AsFloat(), 50.05);
}

TEST_F(TableTest, WalksBothWaysWithBofAndEof) {
  CreateEveryType("T.DB");
  TTable t;
  t.TableName = Path("T.DB");
  t.Open();
  // On an empty table, Bof and Eof are both true right after Open.
  EXPECT_TRUE(t.Bof());
  EXPECT_TRUE(t.Eof());
  for (int n = 1; n <= 3; ++n) {
    t.Append();
    FillRecord(t, n);
    t.Post();
  }
  QStringList forward, backward;
  for (t.First(); !t.Eof(); t.Next()) forward << t.FieldByName("NAME")->AsString();
  for (t.Last(); !t.Bof(); t.Prior()) backward << t.FieldByName("NAME")->AsString();
  EXPECT_EQ(forward, QStringList({"Name 1", "Name 2", "Name 3"}));
  EXPECT_EQ(backward, QStringList({"Name 3", "Name 2", "Name 1"}));

  t.First();
  // MoveBy returns the rows actually moved. From record 1 of 3, asking for 5 moves 2 and sets Eof.
  // A further forward move then moves 0, and moving back 1 clears Eof again.
  EXPECT_EQ(t.MoveBy(5), 2) << "stops at the last record";
  EXPECT_TRUE(t.Eof());
  EXPECT_EQ(t.RecNo(), 3);
  EXPECT_EQ(t.MoveBy(1), 0);
  EXPECT_EQ(t.MoveBy(-1), -1);
  EXPECT_FALSE(t.Eof());
  t.SetRecNo(1);
  EXPECT_EQ(t.FieldByName("NAME")->AsString(), "Name 1");
}

TEST_F(TableTest, EditCancelPostAndDelete) {
  CreateEveryType("T.DB");
  TTable t;
  t.TableName = Path("T.DB");
  t.Open();
  for (int n = 1; n <= 3; ++n) {
    t.Append();
    FillRecord(t, n);
    t.Post();
  }
  t.First();
  t.Edit();
  EXPECT_EQ(t.State(), dsEdit);
  t.FieldByName("NAME")->SetAsString("Changed");
  EXPECT_TRUE(t.Modified());
  // Cancel restores the values that were read before Edit.
  t.Cancel();
  EXPECT_EQ(t.State(), dsBrowse);
  EXPECT_EQ(t.FieldByName("NAME")->AsString(), "Name 1");

  t.Edit();
  t.FieldByName("NAME")->SetAsString("Posted");
  // Clear stores null rather than false. The Refresh reads the stored values back to prove it.
  t.FieldByName("FLAG")->Clear();
  t.Post();
  t.Refresh();
  EXPECT_EQ(t.FieldByName("NAME")->AsString(), "Posted");
  EXPECT_TRUE(t.FieldByName("FLAG")->IsNull());

  t.Next();  // on "Name 2"
  // After a delete, the next record becomes current. Deleting the last record moves back to the
  // one before it and sets Eof. Deleting on an empty table throws.
  t.Delete();
  EXPECT_EQ(t.RecordCount(), 2);
  EXPECT_EQ(t.FieldByName("NAME")->AsString(), "Name 3") << "the next record becomes current";
  t.Delete();
  EXPECT_TRUE(t.Eof());
  EXPECT_EQ(t.FieldByName("NAME")->AsString(), "Posted");
  t.Delete();
  EXPECT_TRUE(t.IsEmpty());
  EXPECT_THROW(t.Delete(), EDatabaseError);

  t.Close();
  t.Open();
  EXPECT_EQ(t.RecordCount(), 0);
  t.Append();
  FillRecord(t, 9);
  t.Post();
  // Numbering continues past the highest number ever given out (3), even after every record was
  // deleted and the table reopened.
  EXPECT_EQ(t.FieldByName("_RecNo")->AsInteger(), 4) << "record numbers are never reused";
}

TEST_F(TableTest, RequiredFieldsAndReadOnlyTables) {
  CreateEveryType("T.DB");
  TTable t;
  t.TableName = Path("T.DB");
  t.Open();
  t.Append();
  // The try/catch checks the exact message, which names the required field.
  try {
    t.Post();
    FAIL() << "posted without the required NAME";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Field 'NAME' must have a value");
  }
  // Because the record stays in insert state, the missing value can be set and Post tried again.
  EXPECT_EQ(t.State(), dsInsert) << "a failed post keeps the record";
  t.FieldByName("NAME")->SetAsString("x");
  t.Post();
  t.Close();

  // ReadOnly is set while the table is closed and takes effect at the next Open.
  t.ReadOnly = true;
  t.Open();
  EXPECT_FALSE(t.CanModify());
  try {
    t.Edit();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Cannot modify a read-only dataset");
  }
  EXPECT_THROW(t.Append(), EDatabaseError);
  EXPECT_EQ(t.State(), dsBrowse);
}

TEST_F(TableTest, InsertCancelReturnsToTheRecordItLeft) {
  CreateEveryType("T.DB");
  TTable t;
  t.TableName = Path("T.DB");
  t.Open();
  for (int n = 1; n <= 3; ++n) {
    t.Append();
    FillRecord(t, n);
    t.Post();
  }
  t.First();
  t.Next();
  t.Insert();
  // A record being inserted has no record number yet, so RecNo reads -1.
  EXPECT_EQ(t.RecNo(), -1);
  t.FieldByName("NAME")->SetAsString("new");
  t.Cancel();
  // Cancel returns to the record that was current before Insert, "Name 2".
  EXPECT_EQ(t.FieldByName("NAME")->AsString(), "Name 2");
  EXPECT_EQ(t.RecordCount(), 3);

  // Moving away from an unchanged new record drops it; a changed one is posted.
  t.Append();
  // Moving to First with the appended record unchanged drops it, so the count stays at 3.
  t.First();
  EXPECT_EQ(t.RecordCount(), 3);
  t.Append();
  t.FieldByName("NAME")->SetAsString("kept");
  t.First();
  EXPECT_EQ(t.RecordCount(), 4);
  t.Last();
  EXPECT_EQ(t.FieldByName("NAME")->AsString(), "kept");
}

TEST_F(TableTest, OddNamesAreStoredAsPlainData) {
  // These names include quotes, a semicolon, an SQL keyword, and names shaped like the file's own
  // "records" table and its f-numbered columns. Each must round-trip as data.
  const QString names[] = {"O'Brien \"Q\"", "x; DROP TABLE records; --", "SELECT", "rid", "f1",
                           "[Order] Date", "records"};
  TTable t;
  t.TableName = Path("we'ird; \"name\".DB");
  for (const QString& name : names) t.FieldDefs.Add(name, ftString, 40);
  // The index name also carries a quote and a semicolon, and it is read back unchanged.
  t.IndexDefs.Add("idx\"; DROP", names[0], ixUnique);
  t.CreateTable();
  t.Open();
  t.Append();
  for (const QString& name : names) t.FieldByName(name)->SetAsString(name + " value'\"");
  t.Post();
  t.Close();
  t.Open();
  ASSERT_EQ(t.FieldCount(), 7);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(t.Fields(i)->FieldName, names[i]);
    EXPECT_EQ(t.Fields(i)->AsString(), names[i] + " value'\"");
  }
  EXPECT_EQ(t.IndexDefs[0].Name, "idx\"; DROP");
  EXPECT_TRUE(t.Locate(names[0], {names[0] + " value'\""}));  // field lists split at ";"
  EXPECT_EQ(t.RecordCount(), 1);
}

TEST_F(TableTest, CreateRefusesBadDefinitionsAndExistingFiles) {
  struct Case {
    TFieldType type;
    int size;
    QString name;
  } cases[] = {{ftString, 0, "A"}, {ftString, 256, "A"}, {ftUnknown, 0, "A"}, {ftFmtMemo, 0, "A"},
               {ftInteger, 0, ""}};
  for (const Case& c : cases) {
    TTable t;
    t.TableName = Path("BAD.DB");
    t.FieldDefs.Add(c.name, c.type, c.size);
    EXPECT_THROW(t.CreateTable(), EDBEngineError) << int(c.type) << " " << c.size;
    EXPECT_FALSE(QFile::exists(Path("BAD.DB")));
  }
  // Two auto-increment fields are refused, and so are field names that differ only in case.
  TTable two;
  two.TableName = Path("BAD.DB");
  two.FieldDefs.Add("A", ftAutoInc);
  two.FieldDefs.Add("B", ftAutoInc);
  EXPECT_THROW(two.CreateTable(), EDBEngineError);
  TTable dup;
  dup.TableName = Path("BAD.DB");
  dup.FieldDefs.Add("A", ftInteger);
  dup.FieldDefs.Add("a", ftInteger);
  EXPECT_THROW(dup.CreateTable(), EDBEngineError);

  // CreateTable on a file that already exists throws rather than replacing it.
  CreateEveryType("T.DB");
  TTable again;
  again.TableName = Path("T.DB");
  again.FieldDefs.Add("A", ftInteger);
  EXPECT_THROW(again.CreateTable(), EDBEngineError);
}

TEST_F(TableTest, OpenAndDeleteErrors) {
  TTable t;
  t.TableName = Path("MISSING.DB");
  EXPECT_FALSE(t.Exists());
  EXPECT_THROW(t.Open(), EDBEngineError);
  EXPECT_FALSE(t.Active());

  QFile other(Path("NOTES.DB"));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write("just text");
  other.close();
  t.TableName = Path("NOTES.DB");
  // A file that is not a table fails both Open and DeleteTable and stays on disk.
  EXPECT_THROW(t.Open(), EDBEngineError);
  EXPECT_THROW(t.DeleteTable(), EDBEngineError);
  EXPECT_TRUE(QFile::exists(Path("NOTES.DB"))) << "a file that is no table is never deleted";

  t.TableName = Path("DATA.CSV");
  t.FieldDefs.Add("A", ftInteger);
  t.CreateTable();  // the CSV driver writes its file
  EXPECT_TRUE(QFile::exists(Path("DATA.CSV")));
  EXPECT_THROW(t.CreateTable(), EDBEngineError) << "an existing table is not replaced";

  CreateEveryType("GONE.DB");
  t.TableName = Path("gone.db");
  EXPECT_TRUE(t.Exists());
  t.Open();
  // An open table cannot be deleted. Once closed, DeleteTable removes the file, found here through
  // a lower-case name.
  EXPECT_THROW(t.DeleteTable(), EDatabaseError) << "an open table is not deleted";
  t.Close();
  t.DeleteTable();
  EXPECT_FALSE(QFile::exists(Path("GONE.DB")));
}

TEST_F(TableTest, KilledWriterLeavesTheCommittedRows) {
  CreateEveryType("CRASH.DB");
  const QString path = Path("CRASH.DB");
  // The writer runs in a forked child, so the test process can survive its SIGKILL.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child commits three records, then dies inside an open transaction.
    TTable t;
    t.TableName = path;
    t.Open();
    for (int n = 1; n <= 3; ++n) {
      t.Append();
      t.FieldByName("NAME")->SetAsString(QString("kept %1").arg(n));
      t.Post();
    }
    // The child's own raw connection starts a transaction and leaves it uncommitted, with 2001
    // inserted rows, at the moment of the kill.
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, "BEGIN; INSERT INTO records (f2) VALUES ('lost');", nullptr, nullptr, nullptr);
    for (int i = 0; i < 2000; ++i)
      sqlite3_exec(db, "INSERT INTO records (f2) VALUES ('lost too')", nullptr, nullptr, nullptr);
    raise(SIGKILL);
    // _exit is reached only if raise returns. It ends the child without running the test
    // framework's exit handling.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // WIFSIGNALED confirms the child died by a signal rather than exiting on its own.
  ASSERT_TRUE(WIFSIGNALED(status));

  TTable t;
  t.TableName = path;
  t.Open();
  QStringList names;
  for (t.First(); !t.Eof(); t.Next()) names << t.FieldByName("NAME")->AsString();
  EXPECT_EQ(names, QStringList({"kept 1", "kept 2", "kept 3"}));
  // After the crash the table still accepts writes, which brings the count from 3 committed rows
  // to 4.
  t.Append();
  t.FieldByName("NAME")->SetAsString("after");
  t.Post();
  EXPECT_EQ(t.RecordCount(), 4);
}

}  // namespace

namespace {

// Reuses TableTest's CreateEveryType under a separate test name for the two-cursor tests.
class SharedTableTest : public TableTest {};

TEST_F(SharedTableTest, OtherCursorsWritesShowOnRefreshAndEdit) {
  CreateEveryType("SHARED.DB");
  TTable a, b;
  a.TableName = b.TableName = Path("SHARED.DB");
  a.Open();
  for (int n = 1; n <= 300; ++n) {
    a.Append();
    a.FieldByName("NAME")->SetAsString(QString::number(n));
    a.Post();
  }
  b.Open();
  a.First();
  a.Next();  // the walk reads ahead
  b.SetRecNo(3);
  b.Edit();
  b.FieldByName("NAME")->SetAsString("changed by b");
  b.Post();
  b.SetRecNo(4);
  b.Delete();
  b.Append();
  b.FieldByName("NAME")->SetAsString("added by b");
  b.Post();

  a.Next();
  a.Edit();  // editing reads the record afresh
  EXPECT_EQ(a.FieldByName("NAME")->AsString(), "changed by b");
  a.Cancel();
  a.Refresh();
  // The count is 300 again: b deleted one record and appended one.
  EXPECT_EQ(a.RecordCount(), 300);
  EXPECT_EQ(a.FieldByName("NAME")->AsString(), "changed by b");
  a.Next();
  // After record 3 comes "5", because b deleted record 4.
  EXPECT_EQ(a.FieldByName("NAME")->AsString(), "5") << "the row b deleted is gone";
  a.Last();
  EXPECT_EQ(a.FieldByName("NAME")->AsString(), "added by b");
  a.FlushBuffers();
}

}  // namespace

namespace {

TEST_F(TableTest, TheRecordNumberIsTheEnginesToSet) {
  CreateEveryType("T.DB");
  TTable t;
  t.TableName = Path("T.DB");
  t.Open();
  t.Append();
  t.FieldByName("NAME")->SetAsString("a");
  t.FieldByName("_RecNo")->SetAsInteger(500);
  t.Post();
  // The engine numbers the record itself, so the 500 assigned here is ignored and the first record
  // gets 1.
  EXPECT_EQ(t.FieldByName("_RecNo")->AsInteger(), 1) << "an assigned value is not stored";
  // Assigning a field its own value marks the record changed, as the record
  // commands do on EDIT.
  t.Edit();
  TField* first = t.Fields(0);
  first->SetValue(first->Value());
  EXPECT_TRUE(t.Modified());
  first->SetAsInteger(77);
  t.Post();
  // An assigned value is ignored on Edit as well, so _RecNo stays 1 rather than 77.
  EXPECT_EQ(first->AsInteger(), 1);
}

TEST_F(TableTest, ExclusiveUseExcludesOtherOpens) {
  CreateEveryType("T.DB");
  TTable t, other;
  t.TableName = other.TableName = Path("T.DB");
  t.Exclusive = true;
  t.Open();
  // While t holds the file exclusively, another Open throws and leaves that table inactive.
  EXPECT_THROW(other.Open(), EDBEngineError);
  EXPECT_FALSE(other.Active());
}

}  // namespace

namespace {

TEST_F(SharedTableTest, EditingARecordAnotherWriterDeletedFails) {
  CreateEveryType("SHARED.DB");
  TTable a, b;
  a.TableName = b.TableName = Path("SHARED.DB");
  a.Open();
  for (int n = 1; n <= 3; ++n) {
    a.Append();
    a.FieldByName("NAME")->SetAsString(QString::number(n));
    a.Post();
  }
  a.First();
  b.Open();
  // After Open, b's current record is the first one, which is also the record a is on.
  b.Delete();
  // Edit rereads a's record, finds it deleted, throws, and leaves a in browse state. Refresh then
  // lands on "2".
  EXPECT_THROW(a.Edit(), EDBEngineError);
  EXPECT_EQ(a.State(), dsBrowse);
  a.Refresh();
  EXPECT_EQ(a.FieldByName("NAME")->AsString(), "2");
}

}  // namespace

namespace {

TEST_F(TableTest, DefinitionsAreReadWithoutOpening) {
  CreateEveryType("T.DB");
  TTable t;
  t.TableName = Path("T.DB");
  // Both definition lists are read from the file without opening the table. A missing file throws.
  t.UpdateFieldDefs();
  t.UpdateIndexDefs();
  EXPECT_FALSE(t.Active());
  EXPECT_EQ(t.FieldDefs, EveryTypeDefs());
  EXPECT_EQ(t.IndexDefs, SomeIndexes());
  t.TableName = Path("NONE.DB");
  EXPECT_THROW(t.UpdateFieldDefs(), EDBEngineError);
}

}  // namespace
