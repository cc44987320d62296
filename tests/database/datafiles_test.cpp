// The open data files table and the record commands on the current data file,
// on real tables in a temporary folder.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "core/errors.h"
#include "database/database.h"
#include "interpreter/interpstate.h"
#include "platform/database/database.h"
#include "platform/database/dberrors.h"
#include "runtime/errorcodes.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "support/testenv.h"

namespace {

// Each test builds its tables in its own temporary folder. TearDown empties the open data files
// table and the session, so no entry or alias carries over into the next test.
class DataFilesTest : public testing::Test {
 protected:
  void TearDown() override {
    ResetDataFiles();
    ResetSession();
  }

  // A table of the engine with an auto-increment counter first, as the
  // system's own tables have, and records with those names.
  QString MakeTable(const QString& name, std::initializer_list<const char*> names) {
    // The table is named by its full path and has no database name. That path is what the data
    // file functions are given later.
    TTable t;
    t.TableName = dir_.filePath(name);
    t.FieldDefs.Add(QStringLiteral("_RecNo"), ftAutoInc);
    t.FieldDefs.Add(QStringLiteral("NAME"), ftString, 20);
    // The primary index on the counter has an empty name. BYNAME ignores case, which is why
    // FindByKey("bea") finds "Bea" further down.
    t.IndexDefs.Add(QString(), QStringLiteral("_RecNo"), ixPrimary);
    t.IndexDefs.Add(QStringLiteral("BYNAME"), QStringLiteral("NAME"), ixCaseInsensitive);
    t.CreateTable();
    t.Open();
    for (const char* n : names) {
      t.Append();
      t.FieldByName(QStringLiteral("NAME"))->SetAsString(QString::fromUtf8(n));
      t.Post();
    }
    // The table is closed here, so that the open data files table opens its own table object. This
    // also explains why the shared-entry test counts only one table under Owner.
    t.Close();
    return t.TableName;
  }

  // This returns null when no data source is current. Name() dereferences the result without a
  // check, so call it only after Open.
  static TDataSet* Current() {
    TDataSorcerer* s = DataFiles().CurrentDataSource;
    return s ? s->DataSet() : nullptr;
  }
  static QString Name() { return Current()->FieldByName(QStringLiteral("NAME"))->AsString(); }
  static int Error() { return Rt().ErrorCode; }
  static void Clear() { Rt().ErrorCode = 0; }

  // Opens the table as GET does and makes it current.
  void Open(const QString& path) {
    // A fatal assertion inside this void helper returns only from the helper, not from the test.
    // Callers therefore keep running after a failed open.
    ASSERT_TRUE(OpenScreenForDataFile(path));
    ASSERT_NE(Current(), nullptr);
  }

  QTemporaryDir dir_;
};

// The second open uses the upper-case path and still finds the same entry, so names compare
// without regard to case. Slots are counted from 1. The objects are named from the slot, giving
// SysDBTable1 and SysDBSorc1.
TEST_F(DataFilesTest, OpeningTwiceSharesOneEntryAndClosingOnceKeepsIt) {
  const QString path = MakeTable(QStringLiteral("People.db"), {"Ann"});
  ASSERT_TRUE(OpenDataFile(QString(), path, false));
  ASSERT_TRUE(OpenDataFile(QString(), path.toUpper(), false));
  ASSERT_EQ(DataFiles().OpenDataFileTable.Count(), 1);
  EXPECT_EQ(DataFiles().OpenDataFileTable.At(1).UseCount, 2);
  EXPECT_EQ(DataFiles().Owner->findChildren<TTable*>().size(), 1);
  EXPECT_EQ(DataFiles().OpenDataFileTable.At(1).Table->objectName(), QStringLiteral("SysDBTable1"));
  EXPECT_EQ(DataFiles().OpenDataFileTable.At(1).Sorcerer->objectName(), QStringLiteral("SysDBSorc1"));

  EXPECT_TRUE(CloseDataFile(QString(), path));
  // After the first close the use count falls back to 1, so the entry stays at slot 1. The second
  // close removes it, and FindDataFile then returns 0. A third close has nothing left to close and
  // returns false.
  EXPECT_EQ(FindDataFile(QString(), path), 1);
  EXPECT_TRUE(CloseDataFile(QString(), path));
  EXPECT_EQ(FindDataFile(QString(), path), 0);
  EXPECT_TRUE(DataFiles().Owner->findChildren<QObject*>().isEmpty());  // nothing leaks
  EXPECT_FALSE(CloseDataFile(QString(), path));
}

// The sorcerer's name is empty both before the open and after the close. While the table is open,
// the lower-case path finds it.
TEST_F(DataFilesTest, TheSharedSourcesNameIsFoundOnlyWhileTheTableIsOpen) {
  const QString path = MakeTable(QStringLiteral("People.db"), {"Ann"});
  EXPECT_EQ(GetDataFileSorcererName(QString(), path), QString());
  ASSERT_TRUE(OpenDataFile(QString(), path, false));
  EXPECT_EQ(GetDataFileSorcererName(QString(), path.toLower()), QStringLiteral("SysDBSorc1"));
  EXPECT_TRUE(CloseDataFile(QString(), path));
  EXPECT_EQ(GetDataFileSorcererName(QString(), path), QString());
}

// An entry in the open data files table blocks the delete, and the file stays on disk. Once the
// entry is closed the delete succeeds. The second delete fails because the file is already gone.
TEST_F(DataFilesTest, DeletingATableFileNeedsNoEntryAndFailsWhileAnotherHoldsIt) {
  const QString path = MakeTable(QStringLiteral("People.db"), {"Ann"});
  ASSERT_TRUE(OpenDataFile(QString(), path, false));
  EXPECT_FALSE(DeleteTableFile(QString(), path)) << "the open entry holds it";
  EXPECT_TRUE(QFileInfo::exists(path));
  EXPECT_TRUE(CloseDataFile(QString(), path));
  EXPECT_TRUE(DeleteTableFile(QString(), path));
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_EQ(DataFiles().OpenDataFileTable.Count(), 0);
  EXPECT_FALSE(DeleteTableFile(QString(), path)) << "nothing left to delete";
}

// The table was just opened and has records. It still starts in insert state on a blank record,
// and that record's number counts as 0.
TEST_F(DataFilesTest, ANewTableStandsOnABlankNewRecord) {
  const QString path = MakeTable(QStringLiteral("p.db"), {"Ann", "Bob"});
  Open(path);
  EXPECT_TRUE(IsOnBlankRecord());
  EXPECT_EQ(Current()->State(), dsInsert);
  UpdateCurrentRecNo();
  EXPECT_EQ(DataFiles().CurrentRecNo, 0);
}

// Typing into a control of an open table starts an edit only when the
// project's AutoEdit setting says so.
TEST_F(DataFilesTest, TheDataSourceTakesAutoEditFromTheProject) {
  // The hook is saved here and restored when the scope ends. This happens even when an assertion
  // ends the test early, so later tests see the original AutoEdit hook.
  struct Restore {
    std::function<bool()> saved = DataFileSettingHooks().AutoEdit;
    ~Restore() { DataFileSettingHooks().AutoEdit = saved; }
  } restore;
  for (const bool on : {false, true}) {
    DataFileSettingHooks().AutoEdit = [on] { return on; };
    // Each pass uses its own file name. Opening a path that is already open reuses that entry and
    // its source, which would keep the AutoEdit value from the first pass.
    const QString path = MakeTable(QStringLiteral("auto%1.db").arg(int(on)), {"Ann"});
    ASSERT_TRUE(OpenDataFile(QString(), path, false));
    EXPECT_EQ(GetDataFileSorcerer(QString(), path)->AutoEdit, on);
  }
}

TEST_F(DataFilesTest, FailedOpenLeavesNoEntryAndNoObjects) {
  Clear();
  EXPECT_FALSE(OpenDataFile(QString(), dir_.filePath(QStringLiteral("missing.db")), false));
  // A missing file is reported as permission denied. The failure must leave no entry and no child
  // object under Owner.
  EXPECT_EQ(Error(), ErrPermissionDenied);
  EXPECT_EQ(DataFiles().OpenDataFileTable.Count(), 0);
  EXPECT_TRUE(DataFiles().Owner->findChildren<QObject*>().isEmpty());
}

TEST_F(DataFilesTest, AFullTableIsRefusedWithItsMessageAndFreesTheObjects) {
  const QString path = MakeTable(QStringLiteral("p.db"), {});
  auto& files = DataFiles().OpenDataFileTable;
  TSysDataFileInfo filler;
  filler.TableName = QStringLiteral("x");
  while (!files.Full()) files.Add(filler);
  // The prompt history is cleared first, so the single message counted below belongs to this open.
  ScriptedPrompts().ClearHistory();
  EXPECT_FALSE(OpenDataFile(QString(), path, false));
  ASSERT_EQ(ScriptedPrompts().History().size(), 1u);
  EXPECT_EQ(ScriptedPrompts().History()[0].Text, QStringLiteral("Too many data files open!"));
  EXPECT_TRUE(DataFiles().Owner->findChildren<QObject*>().isEmpty());
  EXPECT_EQ(files.Count(), files.Capacity());
}

// Closing a removes the current entry, so the current source becomes null. The last entry, c,
// moves into the freed slot 1, and the current data file name then holds c in upper case.
TEST_F(DataFilesTest, ReleasingMovesTheLastEntryAndTheCurrentNameFollows) {
  const QString a = MakeTable(QStringLiteral("a.db"), {}), b = MakeTable(QStringLiteral("b.db"), {}),
                c = MakeTable(QStringLiteral("c.db"), {});
  for (const QString& p : {a, b, c}) ASSERT_TRUE(OpenDataFile(QString(), p, false));
  ASSERT_TRUE(SelectCurrentDataFile(QString(), a));
  EXPECT_EQ(Rt().CurrentFileName, a);
  EXPECT_TRUE(CloseDataFile(QString(), a.toUpper()));  // names compare without regard to case
  EXPECT_EQ(DataFiles().CurrentDataSource, nullptr);
  ASSERT_EQ(DataFiles().OpenDataFileTable.Count(), 2);
  EXPECT_EQ(DataFiles().OpenDataFileTable.At(1).TableName, c);  // the last moved into slot 1
  EXPECT_EQ(Rt().CurrentDataFileName, c.toUpper());
}

TEST_F(DataFilesTest, NudgeMovesThroughTheTableAndStopsAtTheEnds) {
  Open(MakeTable(QStringLiteral("p.db"), {"Ann", "Bob"}));
  Clear();
  // Starting from the blank record, the first move lands on record 1, Ann.
  MoveRecord();  // from the blank record: the first
  EXPECT_EQ(Error(), 0);
  EXPECT_EQ(Name(), QStringLiteral("Ann"));
  EXPECT_EQ(DataFiles().CurrentRecNo, 1);
  MoveRecord();
  EXPECT_EQ(Name(), QStringLiteral("Bob"));
  MoveRecord();
  // At the end the move reports end of file and stays on Bob.
  EXPECT_EQ(Error(), ErrEndOfFile);
  EXPECT_EQ(Name(), QStringLiteral("Bob"));
  Clear();
  Interp().Cmd.OptReverse = true;
  MoveRecord();
  EXPECT_EQ(Name(), QStringLiteral("Ann"));
  // OptReverse lasts for one move only: the move clears it. It must therefore be set again before
  // each reverse move.
  EXPECT_FALSE(Interp().Cmd.OptReverse);
  Interp().Cmd.OptReverse = true;
  MoveRecord();
  EXPECT_EQ(Error(), ErrEndOfFile);
  EXPECT_EQ(Name(), QStringLiteral("Ann"));
}

TEST_F(DataFilesTest, NudgeInAnEmptyTableGivesEndOfFile) {
  Open(MakeTable(QStringLiteral("p.db"), {}));
  Clear();
  MoveRecord();
  EXPECT_EQ(Error(), ErrEndOfFile);
  EXPECT_TRUE(IsOnBlankRecord());
}

TEST_F(DataFilesTest, GetByRecordNumberAndByKey) {
  Open(MakeTable(QStringLiteral("p.db"), {"Ann", "Bob", "Bea"}));
  // No Clear() is called between these calls, yet Error() reads 0 after each success that follows
  // a failure. So these calls also set the code when they succeed. A number past the end fails and
  // leaves the table on its last place.
  GotoRecordNumber(2);
  EXPECT_EQ(Error(), 0);
  EXPECT_EQ(Name(), QStringLiteral("Bob"));
  GotoRecordNumber(9);
  EXPECT_EQ(Error(), ErrRecordNotFound);
  EXPECT_EQ(Name(), QStringLiteral("Bob"));  // a failed search stays
  FindByKey(QStringLiteral("bea"), QStringLiteral("BYNAME"));
  EXPECT_EQ(Error(), 0);
  EXPECT_EQ(Name(), QStringLiteral("Bea"));
  Interp().Cmd.OptKeyIndex = QStringLiteral("NOSUCH");
  // An unknown key index makes MoveRecord fail, and the table stays where it was.
  MoveRecord();
  EXPECT_EQ(Error(), ErrIndexNotFound);
  EXPECT_EQ(Name(), QStringLiteral("Bea"));
  // The failure does not clear OptKeyIndex, so record number 0 fails in the same way. The option
  // has to be cleared by hand before 0 can reach the blank record.
  GotoRecordNumber(0);
  EXPECT_EQ(Error(), ErrIndexNotFound);
  Interp().Cmd.OptKeyIndex.clear();
  GotoRecordNumber(0);
  EXPECT_TRUE(IsOnBlankRecord());
}

// EDIT marks the record changed without writing a field, so a read-only
// counter first does not stop it, and a move away posts nothing wrong.
TEST_F(DataFilesTest, EditMarksTheRecordChangedWithoutWritingTheCounter) {
  Open(MakeTable(QStringLiteral("p.db"), {"Ann"}));
  // The move leaves the blank record and lands on Ann, so EDIT acts on a stored record. The
  // counter is then made read-only.
  MoveRecord();
  Current()->Fields(0)->ReadOnly = true;
  Clear();
  EditRecord();
  EXPECT_EQ(Error(), 0);
  EXPECT_EQ(Current()->State(), dsEdit);
  EXPECT_TRUE(Current()->Modified());
  StoreRecord();
  EXPECT_EQ(Error(), 0);
  EXPECT_EQ(Current()->State(), dsBrowse);
  EXPECT_EQ(Name(), QStringLiteral("Ann"));
}

TEST_F(DataFilesTest, CreateStoreAndReadOnlyData) {
  const QString path = MakeTable(QStringLiteral("p.db"), {"Ann"});
  Open(path);
  // Cancelling drops the blank record the open started on. CreateRecord then makes a real new
  // record, which is no longer the blank one.
  CancelRecord();
  Clear();
  CreateRecord();
  ASSERT_EQ(Current()->State(), dsInsert);
  EXPECT_FALSE(IsOnBlankRecord());
  Current()->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("Cy"));
  Interp().Kept.ReadOnlyData = true;
  StoreRecord();
  // With read-only data the store is refused before posting, so the record stays in insert state
  // with its value.
  EXPECT_EQ(Error(), ErrReadOnlyFile);
  EXPECT_EQ(Current()->State(), dsInsert);  // untouched
  Interp().Kept.ReadOnlyData = false;
  StoreRecord();
  EXPECT_EQ(Error(), 0);
  EXPECT_EQ(Current()->RecordCount(), 2);
  // The new record is stored as the second, and the current record number follows it.
  EXPECT_EQ(DataFiles().CurrentRecNo, 2);
}

// A store that the engine refuses while a program runs: a lock conflict is
// 40, anything else 999; the record keeps its changes for another try.
TEST_F(DataFilesTest, AStoreTheEngineRefusesInAProgramSaysWhy) {
  // Both kinds of lock map to the record-locked error. A key violation and code 0 both map to the
  // file-not-created error.
  const struct {
    int Code;
    int Error;
  } cases[] = {{dbcode::RecordLocked, ErrRecordLocked},
               {dbcode::TableLocked, ErrRecordLocked},
               {dbcode::KeyViolation, ErrFileNotCreated},
               {0, ErrFileNotCreated}};
  const QString path = MakeTable(QStringLiteral("p.db"), {"Ann"});
  Open(path);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    // BeforePost raises the engine error with the case's code, so that every store in this case is
    // refused.
    Current()->BeforePost = [code = c.Code](TDataSet*) { EngineError(QStringLiteral("refused"), nullptr, code); };
    CreateRecord();
    Current()->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("Cy"));
    Clear();
    // ProgramRunning is set only around the store, because the error mapping under test applies
    // while a program runs.
    Rt().ProgramRunning = true;
    StoreRecord();
    Rt().ProgramRunning = false;
    EXPECT_EQ(Error(), c.Error);
    EXPECT_EQ(Current()->State(), dsInsert);
    EXPECT_EQ(Current()->FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Cy"));
    Current()->BeforePost = nullptr;
    // The hook is removed before the cancel, so the next case starts on a clean record and the
    // count stays at 1.
    CancelRecord();
  }
  EXPECT_EQ(Current()->RecordCount(), 1);
}

TEST_F(DataFilesTest, DeleteOneRecordOrToTheEnd) {
  Open(MakeTable(QStringLiteral("p.db"), {"Ann", "Bob", "Cy", "Di"}));
  GotoRecordNumber(2);
  // Record 2 is Bob. After the delete the table stands on the blank new record, not on a
  // neighbour.
  DeleteRecordOrFile();
  EXPECT_EQ(Error(), 0);
  EXPECT_EQ(Current()->RecordCount(), 3);
  EXPECT_TRUE(IsOnBlankRecord());  // the blank new record follows a delete
  // Deleting from here to END leaves only Ann, so number 3 must name Cy. After Bob is deleted,
  // record numbers follow the _RecNo counter, not the position.
  GotoRecordNumber(3);
  Interp().Cmd.OptToValue = QStringLiteral("END");
  DeleteRecordOrFile();
  // The delete consumes OptToValue. FirstRecord then moves off the blank record so that Name() can
  // read the one record left.
  EXPECT_TRUE(Interp().Cmd.OptToValue.isEmpty());
  FirstRecord();
  EXPECT_EQ(Current()->RecordCount(), 1);
  EXPECT_EQ(Name(), QStringLiteral("Ann"));
}

TEST_F(DataFilesTest, DeactivateKeepsAUsedEntryWithItsTableClosed) {
  const QString path = MakeTable(QStringLiteral("p.db"), {"Ann"});
  ASSERT_TRUE(OpenDataFile(QString(), path, false));
  // Deactivating keeps the entry at slot 1 but closes its table. A second deactivate fails because
  // the table is already inactive.
  EXPECT_TRUE(DeactivateDataFile(QString(), path));
  ASSERT_EQ(FindDataFile(QString(), path), 1);
  // The check passes if either the property or the data set reports that the table is inactive.
  EXPECT_FALSE(GetDataFileTable(QString(), path)->property("Active").toBool() &&
               qobject_cast<TDataSet*>(GetDataFileTable(QString(), path))->Active());
  EXPECT_FALSE(DeactivateDataFile(QString(), path));  // already inactive
  ASSERT_TRUE(OpenDataFile(QString(), path, false));  // the next open reactivates it
  EXPECT_TRUE(qobject_cast<TDataSet*>(GetDataFileTable(QString(), path))->Active());
  // Reopening reactivates the same entry and adds one to its use count, giving 2.
  EXPECT_EQ(DataFiles().OpenDataFileTable.At(1).UseCount, 2);
}

TEST_F(DataFilesTest, FieldsOfAnOpenDataFileAreFound) {
  const QString path = MakeTable(QStringLiteral("p.db"), {"Ann"});
  // The preset code shows that the lookup overwrites the error on every call. A file that is not
  // open and a field that does not exist both give ErrLabelNotFound. A field name in lower case is
  // still found, and the code is then reset to 0.
  Rt().ErrorCode = 5;
  EXPECT_EQ(FindDataFileField(QStringLiteral("NAME"), path), nullptr);
  EXPECT_EQ(Error(), ErrLabelNotFound);
  ASSERT_TRUE(OpenDataFile(QString(), path, false));
  EXPECT_NE(FindDataFileField(QStringLiteral("name"), path), nullptr);
  EXPECT_EQ(Error(), 0);
  EXPECT_EQ(FindDataFileField(QStringLiteral("NOPE"), path), nullptr);
  EXPECT_EQ(Error(), ErrLabelNotFound);
}

}  // namespace
