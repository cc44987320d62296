/*
 * Checks the data file layer: splitting and rebuilding alias-qualified names, lookups in the
 * shared open-file and open-select tables, TDataSorcerer with and without a data set, and the
 * error codes the record commands leave in Rt().ErrorCode. It also covers the format designer's
 * default naming and the error log viewer. DataFiles() and Rt() are shared state, so tests reset
 * ErrorCode before the calls whose code they check. Prompts are answered by ScriptedPrompts, which
 * keeps a history and accepts a dialog handler in place of showing a window.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "database/database.h"
#include "platform/database/database.h"
#include "core/errors.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "support/testenv.h"
#include "database/datafiles.h"

namespace {

// "//alias:table" splits at the first colon after the slashes, and a name without that form stays
// whole as the table. Both outputs start as "junk" to show each is overwritten, and rebuilding
// gives back the exact input.
TEST(DataFileNames, SplitAndMakeAreInverse) {
  struct { const char* name; const char* alias; const char* table; } cases[] = {
      {"//DEMO:CUSTOMER", "DEMO", "CUSTOMER"},
      {"//my alias:c:\\data\\t.db", "my alias", "c:\\data\\t.db"},
      {"CUSTOMER.DB", "", "CUSTOMER.DB"},
      {"C:\\DATA\\CUST.DB", "", "C:\\DATA\\CUST.DB"},
      {"//NOCOLON", "", "//NOCOLON"},
      {"", "", ""}};
  for (const auto& c : cases) {
    QString alias = QStringLiteral("junk"), table = QStringLiteral("junk");
    SplitDataFileName(QString::fromLatin1(c.name), alias, table);
    EXPECT_EQ(alias, QString::fromLatin1(c.alias)) << c.name;
    EXPECT_EQ(table, QString::fromLatin1(c.table)) << c.name;
    QString made;
    MakeDataFileName(alias, table, made);
    EXPECT_EQ(made, QString::fromLatin1(c.name));
  }
}

// Finds return the 1-based position in the order entries were added, or 0. Alias and table must
// both match, and case is ignored.
TEST(DataFileNames, OpenFilesAndSelectsAreFoundWithoutRegardToCase) {
  QObject table, sorcererOwner;
  auto* sorcerer = new TDataSorcerer(&sorcererOwner);
  TSysDataFileInfo first;
  first.Alias = QStringLiteral("Demo");
  first.TableName = QStringLiteral("Orders");
  TSysDataFileInfo second;
  second.TableName = QStringLiteral("cust.db");
  second.Table = &table;
  second.Sorcerer = sorcerer;
  DataFiles().OpenDataFileTable.Add(first);
  DataFiles().OpenDataFileTable.Add(second);
  EXPECT_EQ(FindDataFile(QStringLiteral("DEMO"), QStringLiteral("orders")), 1);
  EXPECT_EQ(FindDataFile(QString(), QStringLiteral("CUST.DB")), 2);
  EXPECT_EQ(FindDataFile(QStringLiteral("DEMO"), QStringLiteral("CUST.DB")), 0);
  EXPECT_EQ(GetDataFileTable(QString(), QStringLiteral("Cust.Db")), &table);
  EXPECT_EQ(GetDataFileTable(QStringLiteral("x"), QStringLiteral("y")), nullptr);
  EXPECT_EQ(GetDataFileSorcerer(QString(), QStringLiteral("CUST.DB")), sorcerer);
  // The first entry was added without a Sorcerer, so the lookup finds the file and still gives
  // nullptr.
  EXPECT_EQ(GetDataFileSorcerer(QStringLiteral("Demo"), QStringLiteral("Orders")), nullptr);

  TSysDSFileInfo ds;
  ds.FileName = QStringLiteral("C:\\Q\\Sales.DS");
  ds.Sorcerer = sorcerer;
  DataFiles().OpenDataSelectTable.Add(ds);
  EXPECT_EQ(FindDataSelect(QStringLiteral("c:\\q\\SALES.ds")), 1);
  EXPECT_EQ(FindDataSelect(QStringLiteral("OTHER.DS")), 0);
  EXPECT_EQ(GetDataSelectSorcerer(QStringLiteral("C:\\Q\\SALES.DS")), sorcerer);
  EXPECT_EQ(GetDataSelectSorcerer(QStringLiteral("OTHER.DS")), nullptr);
}

// ErrSyntax is set beforehand to show the lookup replaces the old code rather than leaving it.
TEST(DataFileNames, FieldLookupClearsThenReports16) {
  Rt().ErrorCode = ErrSyntax;
  EXPECT_EQ(FindDataFileField(QStringLiteral("AMOUNT"), QStringLiteral("//DEMO:ORDERS")), nullptr);
  EXPECT_EQ(Rt().ErrorCode, ErrLabelNotFound);
}

// setProperty reaches OnCalcFieldsProg, so that member is a Qt property. Without a data set, reads
// answer as for a closed set while moves and edits throw.
TEST(DataSorcerer, WithoutADataSetItAnswersAsAClosedOne) {
  TDataSorcerer s;
  s.setProperty("OnCalcFieldsProg", QStringLiteral("CALC.PRX"));
  EXPECT_EQ(s.OnCalcFieldsProg, QStringLiteral("CALC.PRX"));
  EXPECT_FALSE(s.Active());
  EXPECT_FALSE(s.CanModify());
  EXPECT_EQ(s.State(), dsInactive);
  EXPECT_EQ(s.FieldCount(), 0);
  EXPECT_EQ(s.FieldByName(QStringLiteral("A")), nullptr);
  EXPECT_THROW(s.First(), EDatabaseError);
  EXPECT_THROW(s.Next(), EDatabaseError);
  EXPECT_THROW(s.Post(), EDatabaseError);
  EXPECT_THROW(s.Locate(QStringLiteral("A;B"), {1, 2}, false), EDatabaseError);
  EXPECT_THROW(s.FieldByIndex(0), EDatabaseError);
}

// Without a current data file the record commands do nothing, or report the
// missing file.
TEST(RecordCommands, EachReportsItsFailureCode) {
  // Each command runs with ErrorCode cleared first, so the expected code is the one that command
  // alone leaves.
  struct { const char* what; void (*op)(); int code; } cases[] = {
      {"MoveRecord", [] { MoveRecord(); }, 0},
      {"GotoRecordNumber", [] { GotoRecordNumber(4); }, 0},
      {"FindByKey", [] { FindByKey(QStringLiteral("1"), QStringLiteral("ID")); }, 0},
      {"EditRecord", [] { EditRecord(); }, 0},
      {"CreateRecord", [] { CreateRecord(); }, 0},
      {"StoreRecord", [] { StoreRecord(); }, 0},
      {"CancelRecord", [] { CancelRecord(); }, 0},
      {"DeleteRecordOrFile", [] { DeleteRecordOrFile(); }, 0},
      {"ClearRecordsRange", [] { ClearRecordsRange(); }, 2},  // no current data file
      {"EmptyCurrentDataFile", [] { EmptyCurrentDataFile(); }, 2},
      {"SearchRecords", [] { SearchRecords(QStringLiteral("a"), QString()); }, 0},
      {"LinkMasterDetail", [] { LinkMasterDetail(QStringLiteral("ID"), QStringLiteral("M")); }, 2},
      {"FindRecordDialog", [] { FindRecordDialog(); }, 0},
      {"OpenScreenForDataFile", [] { OpenScreenForDataFile(QStringLiteral("A")); }, 30},
      {"ValidateDataConnections", [] { ValidateDataConnections(nullptr); }, 30},
      {"LinkDataSelect", [] { LinkDataSelect(nullptr, nullptr); }, 30},
      {"ApplyDataFileUpdates", [] { ApplyDataFileUpdates(QString(), QStringLiteral("A")); }, 0},
      {"ApplyDataSelectUpdates", [] { ApplyDataSelectUpdates(QStringLiteral("A.DS")); }, 0},  // not open: a plain false
      {"RebuildFromFormatFile", [] { RebuildFromFormatFile(QStringLiteral("A.DB")); }, 2}};
  for (const auto& c : cases) {
    Rt().ErrorCode = 0;
    c.op();
    EXPECT_EQ(Rt().ErrorCode, c.code) << c.what;
  }
}

// A plain QObject is not a data set; the call sets ErrFileNotCreated and throws again.
TEST(RecordCommands, EditDataSetSets999AndRaisesAgain) {
  QObject dataSet;
  EXPECT_THROW(EditDataSet(&dataSet), EDatabaseError);
  EXPECT_EQ(Rt().ErrorCode, ErrFileNotCreated);
}

// Nothing was tried, so nothing is reported as refused (the refusal and its
// message: tablecommands_test.cpp).
TEST(RecordCommands, LockWithoutAnOpenTableIs2AndShowsNoRefusal) {
  // A name is set but no table is open, so lock and unlock both report ErrFileNotFound without
  // showing any prompt.
  Rt().CurrentDataFileName = QStringLiteral("//DEMO:ORDERS");
  LockDataFile();
  EXPECT_EQ(Rt().ErrorCode, ErrFileNotFound);
  UnlockDataFile();
  EXPECT_EQ(Rt().ErrorCode, ErrFileNotFound);
  EXPECT_TRUE(ScriptedPrompts().History().empty());
}

TEST(DataSelects, OpenReportsMissingAndUnopenableFiles) {
  QTemporaryDir dir;
  // An empty file exists yet cannot be opened, which gives a different code from a missing one,
  // and neither attempt adds a table entry.
  EXPECT_FALSE(OpenDataSelect(dir.filePath(QStringLiteral("none.ds")), true));
  EXPECT_EQ(Rt().ErrorCode, ErrFileNotFound);
  const QString path = dir.filePath(QStringLiteral("sales.ds"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  Rt().ErrorCode = 0;
  EXPECT_FALSE(OpenDataSelect(path, false));
  EXPECT_EQ(Rt().ErrorCode, ErrPermissionDenied);
  EXPECT_EQ(DataFiles().OpenDataSelectTable.Count(), 0);
}

TEST(DataSelects, DeactivatingWhatIsNotOpenIsAPlainFalse) {
  EXPECT_FALSE(DeactivateDataFile(QString(), QStringLiteral("A.DB")));
  EXPECT_FALSE(DeactivateDataSelect(QStringLiteral("A.DS")));
  EXPECT_EQ(Rt().ErrorCode, 0);
  TSysDataFileInfo open;
  open.TableName = QStringLiteral("A.DB");
  DataFiles().OpenDataFileTable.Add(open);
  // An entry without an active table also gives false, sets no code and stays in the table.
  EXPECT_FALSE(DeactivateDataFile(QString(), QStringLiteral("a.db")));  // no active table
  EXPECT_EQ(Rt().ErrorCode, 0);
  EXPECT_EQ(DataFiles().OpenDataFileTable.Count(), 1);
}

TEST(TableTools, ANewFormatTakesTheFirstFreeNonameName) {
  QTemporaryDir dir;
  // NONAME1.DB already exists in the data folder, so the designer picks NONAME2.DB.
  Rt().DefDataDir = dir.path() + u'/';
  QFile taken(dir.filePath(QStringLiteral("NONAME1.DB")));
  ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
  taken.close();
  QWidget bar;
  // The toolbar is read when the designer is built, so clearing the global right afterwards leaves
  // the designer's pointer in place.
  FormatDesignerToolbar = &bar;
  TSysDBFormat designer;
  FormatDesignerToolbar = nullptr;
  EXPECT_EQ(designer.Toolbar, &bar);
  designer.SysDBFormat(QString());
  EXPECT_EQ(Rt().ErrorCode, 0);
  EXPECT_EQ(designer.FileName, dir.path() + QStringLiteral("/NONAME2.DB"));
  EXPECT_EQ(designer.windowTitle(), QStringLiteral("Format Data File - ") + designer.FileName);
  designer.SysDBFormat(dir.filePath(QStringLiteral("missing.db")));
  EXPECT_EQ(Rt().ErrorCode, ErrFileNotFound);
  Rt().ErrorCode = 0;
  designer.SysDBFormatSave();
  EXPECT_EQ(Rt().ErrorCode, ErrNotSupported);
  Rt().ErrorCode = 0;
  TSysDBSortForm sorter;
  sorter.SysDBSort(QStringLiteral("A.DB"), QString(), QStringLiteral("ID"));
  EXPECT_EQ(Rt().ErrorCode, ErrNotSupported);
  Rt().ErrorCode = 0;
  TErrorLogDisplay log;
  EXPECT_EQ(log.LogFileName, QStringLiteral("VO_ERROR.LOG"));
}

// The log viewer shows the last block of the transfer log, from its first rule;
// without a log it shows nothing.
TEST(ErrorLogDisplay, ShowsOnlyTheLastOfThreeTransfers) {
  QTemporaryDir dir;
  Rt().DefWpDir = dir.path() + u'/';
  std::vector<QString> shown;
  // The handler records the memo's text and accepts, so no window is shown.
  ScriptedPrompts().SetDialogHandler([&](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Errors"));
    if (auto* memo = dialog.findChild<QPlainTextEdit*>()) shown.push_back(memo->toPlainText());
    return int(QDialog::Accepted);
  });
  TErrorLogDisplay viewer;
  viewer.Execute();
  EXPECT_TRUE(shown.empty());
  QFile file(dir.filePath(QStringLiteral("VO_ERROR.LOG")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  for (const char* table : {"//A:ONE", "//A:TWO", "//A:THREE"})
    file.write(QByteArray("\r\n\r\n====================\r\nRestructuring of ") + table +
               "\r\n01/02/2019 10:00:00\r\n====================\r\n\r\n1 Records Transferred, 0 Errors\r\n");
  // This byte comes back as U+00A3, and the CRLF pairs come back as single newlines.
  file.write("\xA3 end\r\n");
  file.close();
  viewer.Execute();
  // Cleared so later tests do not feed their dialogs to this handler.
  ScriptedPrompts().SetDialogHandler(nullptr);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], QStringLiteral("====================\nRestructuring of //A:THREE\n01/02/2019 10:00:00\n"
                                     "====================\n\n1 Records Transferred, 0 Errors\n\u00A3 end"));
}

}  // namespace

// Builds a real two-row table in a temporary folder so the sorcerer has an open data set to
// delegate to.
TEST(DataSorcerer, DelegatesToAnOpenTable) {
  QTemporaryDir dir;
  TTable table;
  table.TableName = dir.filePath(QStringLiteral("people.db"));
  table.FieldDefs.Add(QStringLiteral("NAME"), ftString, 20);
  table.CreateTable();
  table.Open();
  for (const char* name : {"Ann", "Bob"}) {
    table.Append();
    table.FieldByName(QStringLiteral("NAME"))->SetAsString(QString::fromLatin1(name));
    table.Post();
  }
  TDataSorcerer s;
  s.SetDataSet(&table);
  EXPECT_TRUE(s.Active());
  EXPECT_EQ(s.FieldCount(), 1);
  s.First();
  EXPECT_EQ(s.FieldByIndex(0).Text, QStringLiteral("Ann"));
  // With the last argument true, "bo" finds Bob, so the match ignores case and accepts a leading
  // part.
  EXPECT_TRUE(s.Locate(QStringLiteral("NAME"), {QStringLiteral("bo")}, true));
  EXPECT_EQ(s.FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("Bob"));
  EXPECT_THROW(s.FieldByIndex(1), EDatabaseError);
  // After the table closes the sorcerer reports inactive, so it reads the table's state on each
  // call.
  table.Close();
  EXPECT_FALSE(s.Active());
  EXPECT_THROW(s.First(), EDatabaseError);
}
