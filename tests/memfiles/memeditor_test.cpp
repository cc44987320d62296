// The memory-file window: names of new files, the current memory file,
// opening each form, saving with backups and without losing the old file,
// locks, grid keys, search and replace, printing, and the grid on screen.
#include <QAbstractItemModel>
#include <QSignalSpy>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "memfiles/memfiles.h"
#include "runtime/errorcodes.h"
#include "interpreter/interpreter.h"
#include "interpreter/interpstate.h"
#include "interpreter/runloop.h"
#include "platform/componentstream.h"
#include "language/language.h"
#include "core/clock.h"
#include "runtime/openfiles.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "support/testenv.h"
#include "runtime/windowlists.h"

namespace {

// Returns a marker instead of empty bytes when the file cannot be opened, so a missing file never
// compares equal to an expected empty content.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Writes the bytes exactly as given, which lets tests lay down old-form, truncated or hand-built
// files before opening them.
void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Gives the bytes the new-form writer makes for these variables; tests compare saved files against
// this rather than against literal bytes, so the expectations follow the writer's format.
QByteArray NewForm(const MemVarList& vars) {
  QByteArray b;
  EXPECT_TRUE(WriteNewMemoryFile(vars, b));
  return b;
}

// A print device that records the lines it is given.
class RecordingPrinter : public MemPrintDevice {
 public:
  // One drawn line, with the page it fell on taken from Page at the moment DrawLine was called.
  struct Line {
    int Page, X, Y;
    QString Text;
  };
  // The names the device offers; the failure cases replace this list, including with an empty one.
  QStringList Printers = {QStringLiteral("Office")};
  // When set, DrawLine refuses every line, standing for a device that fails mid-job.
  bool FailDrawing = false;
  std::vector<Line> Lines;
  QString Title, Printer;
  // Zero until Begin sets it to 1; NewPage adds one, so after a print job it equals the number of
  // pages used.
  int Page = 0;

  QStringList PrinterNames() const override { return Printers; }
  bool Begin(const QString& printer, const QString& title) override {
    Printer = printer;
    Title = title;
    Page = 1;
    return true;
  }
  // The page height and offset fixed here are what the printing test checks against: every line at
  // x 20, and rows ending above 1000 - 3 * 50 = 850.
  int PageHeight() const override { return 1000; }
  QPoint PrintingOffset() const override { return {20, 50}; }
  // Line height is the font's point size, so the spacing the printer uses follows the font
  // directly.
  int FontHeight(const QFont& font) override { return font.pointSize(); }
  bool DrawLine(int x, int y, const QFont&, const QString& text) override {
    if (FailDrawing) return false;
    Lines.push_back({Page, x, y, text});
    return true;
  }
  bool NewPage() override {
    ++Page;
    return true;
  }
  bool End() override { return true; }
};

// Each test gets a fresh temporary folder, so files written by one test are never seen by another.
class MemEditorTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }

  QString Path(const QString& name) const { return dir.filePath(name); }

  // A window with a saved file of these variables.
  TSysMemEditor* Opened(const QString& name, const MemVarList& vars) {
    // The file is written in the new form first, so the window opens a real file rather than
    // starting unnamed.
    WriteAll(Path(name), NewForm(vars));
    TSysMemEditor* e = CreateMemoryEditor();
    e->SysMemEditorOpen(Path(name));
    EXPECT_EQ(Rt().ErrorCode, 0);
    return e;
  }

  // The error code the editor calls leave in the runtime; tests reset it themselves where a call
  // is expected to succeed after a failure.
  static int Error() { return Rt().ErrorCode; }

  QTemporaryDir dir;
};

// Names come from the lowest free number: after NONAME1 is closed, the third window takes NONAME1
// again, and the open list holds just the second and third windows.
TEST_F(MemEditorTest, NewWindowsTakeTheSmallestFreeNumberAndBecomeCurrent) {
  TSysMemEditor* first = CreateMemoryEditor();
  TSysMemEditor* second = CreateMemoryEditor();
  EXPECT_EQ(first->FileName, QStringLiteral("NONAME1.MEM"));
  EXPECT_EQ(second->FileName, QStringLiteral("NONAME2.MEM"));
  EXPECT_EQ(Rt().CurrentMemoryFile, QStringLiteral("NONAME2.MEM"));
  EXPECT_EQ(CurrentMemoryEditor(), second);
  EXPECT_TRUE(first->isHidden());
  EXPECT_EQ(second->windowTitle(), QStringLiteral("Memory Variables - NONAME2.MEM"));
  first->close();
  TSysMemEditor* third = CreateMemoryEditor();
  EXPECT_EQ(third->FileName, QStringLiteral("NONAME1.MEM"));
  EXPECT_EQ(Windows().OpenMemoryFileList.Count(), 2);
}

// B is made current with SetMemVars before it closes; closing it hands the current file to C and
// drops B from the store, and once every window is closed no memory file is current.
TEST_F(MemEditorTest, ClosingTheCurrentFileMakesTheLastOpenedBeforeItCurrent) {
  TSysMemEditor* a = CreateMemoryEditor();
  a->NewOne(QStringLiteral("A.MEM"));
  TSysMemEditor* b = CreateMemoryEditor();
  b->NewOne(QStringLiteral("B.MEM"));
  TSysMemEditor* c = CreateMemoryEditor();
  c->NewOne(QStringLiteral("C.MEM"));
  b->SetMemVars();
  b->close();
  EXPECT_EQ(Rt().CurrentMemoryFile, QStringLiteral("C.MEM"));
  EXPECT_EQ(Vars().CurrentMemoryFile(), QStringLiteral("C.MEM"));
  EXPECT_FALSE(Vars().IsOpen(QStringLiteral("b.mem")));
  c->close();
  a->close();
  EXPECT_EQ(Rt().CurrentMemoryFile, QString());
  EXPECT_EQ(Vars().CurrentMemoryFile(), QString());
}

// Each NAME=value parameter becomes a row with one pair of single or double quotes removed; an
// empty value stays as an empty variable, and row 0 is the new window's empty row.
TEST_F(MemEditorTest, CallParametersBecomeVariablesWithoutTheirQuotes) {
  Rt().CallParameters = {QStringLiteral("A='x y'"), QStringLiteral("B=\"2\""), QStringLiteral("C=")};
  TSysMemEditor* e = CreateMemoryEditor();
  EXPECT_EQ(e->Grid().Rows(), (MemVarList{{}, {"A", "x y"}, {"B", "2"}, {"C", ""}}));
}

// Row 0 is the new window's empty row, so the first variable lands in row 1; the second call
// matches it regardless of case, replaces name spelling and value (blanks kept), and moves
// SearchPosition from 5 to that row.
TEST_F(MemEditorTest, MakeVarOverwritesAVariableNamedInOtherCaseAndItsName) {
  TSysMemEditor* e = CreateMemoryEditor();
  e->SearchPosition = 5;
  EXPECT_EQ(e->MakeVar(QStringLiteral("Total"), QStringLiteral("1")), 1);
  EXPECT_EQ(e->MakeVar(QStringLiteral("TOTAL"), QStringLiteral(" 2 ")), 1);
  EXPECT_EQ(e->Grid().Row(1), (MemVar{"TOTAL", " 2 "}));
  EXPECT_EQ(e->SearchPosition, 1);
  Rt().StateCode = 0;
  e->GetVarFromMem(QStringLiteral("missing"));
  EXPECT_EQ(Rt().StateCode, ErrLabelNotFound);
}

// The old form is a name padded to 16 bytes and a value padded to 32; the same bytes under a
// non-.MEM extension are refused, and a failed open leaves the window's file name unchanged.
TEST_F(MemEditorTest, OpeningReadsEachFormAndRefusesOtherFiles) {
  const QByteArray oldBytes = QByteArray("NAME").leftJustified(16, ' ') + QByteArray("Smith").leftJustified(32, ' ') + "\x1A";
  WriteAll(Path("OLD.MEM"), oldBytes);
  WriteAll(Path("OLD.TXT"), oldBytes);
  TSysMemEditor* e = CreateMemoryEditor();

  e->SysMemEditorOpen(Path("OLD.TXT"));
  EXPECT_EQ(Error(), ErrInvalidFormat);
  EXPECT_EQ(e->FileName, QStringLiteral("NONAME1.MEM"));
  e->SysMemEditorOpen(Path("NOWHERE.MEM"));
  EXPECT_EQ(Error(), ErrFileNotFound);

  e->SysMemEditorOpen(Path("OLD.MEM"));
  EXPECT_EQ(Error(), 0);
  EXPECT_TRUE(e->OldFormat);
  EXPECT_EQ(e->Grid().Rows(), (MemVarList{{"NAME", "Smith"}}));
  EXPECT_EQ(e->windowTitle(), QStringLiteral("Memory Variables - OLD.MEM  (Old .MEM File)"));
  // A successful open registers the upper-cased full path both in the window list and as the
  // store's current memory file.
  EXPECT_EQ(Windows().OpenMemoryFileList.IndexOf(Path("OLD.MEM").toUpper()), 0);
  EXPECT_EQ(Vars().CurrentMemoryFile(), Path("OLD.MEM").toUpper());

  // A component stream that cannot be read after its tag.
  WriteAll(Path("STREAM.MEM"), QByteArray("\xFF\x0A\x00VELMORAZAZAZUMEMFILE\x00", 24));
  // A file that starts like a component stream but breaks after its tag fails as a bad format, and
  // the window keeps the file it had.
  e->SysMemEditorOpen(Path("STREAM.MEM"));
  EXPECT_EQ(Error(), ErrInvalidFormat);
  EXPECT_EQ(e->FileName, Path("OLD.MEM"));
}

// Builds the stream form by hand: ListBox1 holds the names and ListBox2 the values, row by row,
// each list starting with an empty item that does not become a grid row.
TEST_F(MemEditorTest, AComponentStreamFileOpensAndIsSavedInTheNewForm) {
  StreamObject form;
  form.ClassName = QStringLiteral("TSysMemEditor");
  form.Name = QStringLiteral("SysMemEditor");
  for (const char* name : {"ListBox1", "ListBox2"}) {
    StreamObject list;
    list.ClassName = QStringLiteral("TListBox");
    list.Name = QString::fromLatin1(name);
    StreamValue items;
    items.Type = StreamValueType::List;
    // Chooses which list gets the names and which the values, keeping row i of both lists paired.
    const bool names = list.Name == QLatin1String("ListBox1");
    for (const char* item : {"", names ? "NAME" : "Smith", names ? "CITY" : "York"})
      items.List.push_back(StreamValue::Str(QString::fromLatin1(item)));
    list.Properties.push_back({QStringLiteral("Items.Strings"), items});
    form.Children.push_back(list);
  }
  WriteAll(Path("STREAM.MEM"), WriteComponentResource(form, QStringLiteral("VELMORAZAZAZUMEMFILE")));
  TSysMemEditor* e = CreateMemoryEditor();
  e->SysMemEditorOpen(Path("STREAM.MEM"));
  ASSERT_EQ(Error(), 0);
  EXPECT_FALSE(e->OldFormat);
  EXPECT_EQ(e->windowTitle(), QStringLiteral("Memory Variables - STREAM.MEM"));
  EXPECT_EQ(e->Grid().Rows(), (MemVarList{{"NAME", "Smith"}, {"CITY", "York"}}));
  // Saving back to the same path replaces the stream form with the new form.
  e->SaveMEM();
  ASSERT_EQ(Error(), 0);
  EXPECT_EQ(ReadAll(Path("STREAM.MEM")), NewForm({{"NAME", "Smith"}, {"CITY", "York"}}));
}

// The window service path creates the editor itself; the variable is then found through the store
// by a lower-case name, showing lookups there ignore case.
TEST_F(MemEditorTest, TheWindowServicesOpenAMemoryFileIntoAHiddenWindow) {
  WriteAll(Path("OPENED.MEM"), NewForm({{"CITY", "York"}}));
  ASSERT_TRUE(OpenMemoryWindow(Path("OPENED.MEM")));
  EXPECT_EQ(Error(), 0);
  ASSERT_EQ(Windows().OpenMemoryFileList.Count(), 1);
  auto* e = qobject_cast<TSysMemEditor*>(Windows().OpenMemoryFileList[0].Object.data());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(CurrentMemoryEditor(), e);
  const int row = Vars().FindVar(Vars().CurrentMemoryFile(), QStringLiteral("city"));
  EXPECT_EQ(Vars().VarValue(Vars().CurrentMemoryFile(), row), QStringLiteral("York"));
}

// MemStore names the window and writes only real variables; the non-ASCII value must come back
// unchanged when the file is reopened in a second window.
TEST_F(MemEditorTest, StoredFilesReopenWithTheSameVariablesAndBytes) {
  TSysMemEditor* e = CreateMemoryEditor();
  e->MakeVar(QStringLiteral("NAME"), QStringLiteral("Smith"));
  e->MakeVar(QStringLiteral("CITY"), QString::fromUtf8("Zürich"));
  e->MemStore(Path("SAVED.MEM"));
  ASSERT_EQ(Error(), 0);
  EXPECT_TRUE(e->Named);
  // The new window's empty row is no variable and is not stored.
  EXPECT_EQ(ReadAll(Path("SAVED.MEM")), NewForm({{"NAME", "Smith"}, {"CITY", QString::fromUtf8("Zürich")}}));

  TSysMemEditor* again = CreateMemoryEditor();
  again->SysMemEditorOpen(Path("SAVED.MEM"));
  ASSERT_EQ(Error(), 0);
  EXPECT_EQ(again->Grid().Rows(), (MemVarList{{"NAME", "Smith"}, {"CITY", QString::fromUtf8("Zürich")}}));
  EXPECT_FALSE(again->OldFormat);
}

// This old-form file has no trailing byte after its one record; saving it goes through the Save
// Memory prompt, the typed name gets .MEM added, and the window, title and current file switch to
// the new name.
TEST_F(MemEditorTest, AFileReadInTheTextModeFormIsSavedUnderANewNameInTheNewForm) {
  WriteAll(Path("LEGACY.MEM"), QByteArray("A").leftJustified(16, ' ') + QByteArray("1").leftJustified(32, ' '));
  TSysMemEditor* e = CreateMemoryEditor();
  e->SysMemEditorOpen(Path("LEGACY.MEM"));
  ScriptedPrompts().PushText(Path("CONVERTED"));
  e->SaveMEM();
  ASSERT_EQ(Error(), 0);
  ASSERT_FALSE(ScriptedPrompts().History().empty());
  EXPECT_EQ(ScriptedPrompts().History().back().Caption, QStringLiteral("Save Memory"));
  EXPECT_EQ(ReadAll(Path("CONVERTED.MEM")), NewForm({{"A", "1"}}));
  EXPECT_FALSE(e->OldFormat);
  EXPECT_EQ(e->windowTitle(), QStringLiteral("Memory Variables - CONVERTED.MEM"));
  EXPECT_EQ(Vars().CurrentMemoryFile(), Path("CONVERTED.MEM").toUpper());

  // Cancelling the prompt writes nothing.
  TSysMemEditor* fresh = CreateMemoryEditor();
  // A cancelled prompt is not an error: nothing is written and the window keeps its default name.
  ScriptedPrompts().PushCancel();
  fresh->SaveMEM();
  EXPECT_EQ(Error(), 0);
  EXPECT_EQ(fresh->FileName, fresh->DefaultName);
}

// Backups need both the setting and a backup folder ending in a slash; the backup name is the
// file's base, then -D, the clock's date, T and the time with hyphens, so 14:05:09 gives
// T14-05-09.
TEST_F(MemEditorTest, BackupsAreNamedFromTheClockAndHoldThePreviousContents) {
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("backup")));
  Rt().AutoBackupFile = true;
  Rt().DefBackupDir = Path("backup") + QLatin1Char('/');
  SetClock(std::make_unique<FixedClock>(QDateTime(QDate(2018, 12, 10), QTime(14, 5, 9))));
  TSysMemEditor* e = Opened(QStringLiteral("CUSTOMER.MEM"), {{"V", "old"}});
  const QByteArray before = ReadAll(Path("CUSTOMER.MEM"));
  e->MakeVar(QStringLiteral("V"), QStringLiteral("new"));
  e->SaveMEM();
  ASSERT_EQ(Error(), 0);
  EXPECT_EQ(ReadAll(Path("backup/CUSTOMER-D2018-12-10T14-05-09.MEM")), before);
  EXPECT_EQ(ReadAll(Path("CUSTOMER.MEM")), NewForm({{"V", "new"}}));

  // Without the setting no backup is made.
  Rt().AutoBackupFile = false;
  // The cast holds because SetClock installed a FixedClock above; moving the clock gives a backup
  // name that would be new if one were made.
  static_cast<FixedClock&>(Clock()).Set(QDateTime(QDate(2019, 1, 1), QTime(0, 0, 1)));
  e->SaveMEM();
  EXPECT_FALSE(QFile::exists(Path("backup/CUSTOMER-D2019-01-01T00-00-01.MEM")));
}

// The file on disk must stay byte for byte as it was after each kind of failed save below.
TEST_F(MemEditorTest, AFailedSaveKeepsTheOldFileWhole) {
  TSysMemEditor* e = Opened(QStringLiteral("KEEP.MEM"), {{"A", "1"}});
  const QByteArray before = ReadAll(Path("KEEP.MEM"));

  // An item longer than the form can hold.
  e->MakeVar(QStringLiteral("LONG"), QString(300, u'x'));
  // A value of 300 characters is over the 255 the form allows; the error text names both the
  // variable and that limit.
  e->SaveMEM();
  EXPECT_EQ(Error(), ErrRecordTooSmall);
  EXPECT_TRUE(ErrorInfo().LastErrorDescription.contains(QStringLiteral("LONG")));
  EXPECT_TRUE(ErrorInfo().LastErrorDescription.contains(QStringLiteral("255")));
  EXPECT_EQ(ReadAll(Path("KEEP.MEM")), before);

  // A write that fails half-way (the file-size limit stands in for a full disk).
  e->MakeVar(QStringLiteral("LONG"), QString(200, u'y'));
  // Two hundred values of 100 characters each make well over 20000 bytes, far past the 4096-byte
  // limit set below, so the write stops part way.
  for (int i = 0; i < 200; ++i) e->MakeVar(QStringLiteral("V%1").arg(i), QString(100, u'z'));
  // Going past the file-size limit raises SIGXFSZ, whose default action ends the process; ignoring
  // it makes the write fail with an error instead, which the editor reports as a full disk.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  e->SaveMEM();
  // Limit and handler are restored before any check, so a failing expectation cannot leave them in
  // force for later tests.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(Error(), ErrDiskFull);
  EXPECT_EQ(ReadAll(Path("KEEP.MEM")), before);
  // Only the original file is left in the folder: the partial write leaves no temporary or
  // half-written file behind.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("KEEP.MEM")});

  // A folder that cannot take the file.
  e->MemStore(Path("nofolder/X.MEM"));
  EXPECT_EQ(Error(), ErrFileNotFound);
}

// With the read-only memory setting, every save path, including a store under another name, is
// refused with the same code.
TEST_F(MemEditorTest, ReadOnlyMemoryFilesAreNotSaved) {
  TSysMemEditor* e = Opened(QStringLiteral("RO.MEM"), {{"A", "1"}});
  Interp().Kept.ReadOnlyMemory = true;
  // Loops over member-function pointers so both save commands get the same check, with the error
  // code cleared before each.
  for (auto save : {&TSysMemEditor::SaveMEM, &TSysMemEditor::SaveMEMAs}) {
    Rt().ErrorCode = 0;
    (e->*save)();
    EXPECT_EQ(Error(), ErrReadOnlyFile);
  }
  e->MemStore(QStringLiteral("OTHER.MEM"));
  EXPECT_EQ(Error(), ErrReadOnlyFile);
}

// Unlocking with no lock and locking twice both fail; a lock for write shows in the title, and a
// later save must release it and drop that suffix.
TEST_F(MemEditorTest, SavingWhileLockedLeavesTheFileUnlockedAndNoOldBytes) {
  TSysMemEditor* e = Opened(QStringLiteral("LOCK.MEM"), {{"A", QString(100, u'a')}, {"B", "b"}});
  e->UnlockFile();
  EXPECT_EQ(Error(), ErrNoLockPresent);
  Rt().ErrorCode = 0;
  e->LockFile(u'W');
  ASSERT_EQ(Error(), 0);
  EXPECT_TRUE(e->Locked());
  EXPECT_TRUE(e->windowTitle().endsWith(QStringLiteral("  (Locked for Write)")));
  e->LockFile(u'W');
  EXPECT_EQ(Error(), ErrAlreadyLocked);
  Rt().ErrorCode = 0;
  e->SysMemClearAll();
  e->MakeVar(QStringLiteral("S"), QStringLiteral("1"));
  e->SaveMEM();
  ASSERT_EQ(Error(), 0);
  EXPECT_FALSE(e->Locked());
  // After clearing all, the window's empty row is stored along with S, and none of the longer old
  // value's bytes survive past the new content.
  EXPECT_EQ(ReadAll(Path("LOCK.MEM")), NewForm({{}, {"S", "1"}}));
  EXPECT_FALSE(e->windowTitle().contains(QStringLiteral("Locked")));
}

// Shift with Insert does nothing; a plain Insert adds an empty row at CurrentRow 1; Control with
// Delete still deletes, since only Shift alone blocks, and after three deletes one empty row
// remains.
TEST_F(MemEditorTest, InsertAndDeleteKeysEditRowsUnlessShiftAloneIsHeld) {
  TSysMemEditor* e = Opened(QStringLiteral("KEYS.MEM"), {{"A", "1"}, {"B", "2"}});
  e->CurrentRow = 1;
  e->StringGrid1KeyDown(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(e->Grid().RowCount(), 2);
  e->StringGrid1KeyDown(Qt::Key_Insert, Qt::NoModifier);
  EXPECT_EQ(e->Grid().Rows(), (MemVarList{{"A", "1"}, {}, {"B", "2"}}));
  e->StringGrid1KeyDown(Qt::Key_Delete, Qt::ControlModifier);
  e->StringGrid1KeyDown(Qt::Key_Delete, Qt::NoModifier);
  e->StringGrid1KeyDown(Qt::Key_Delete, Qt::NoModifier);
  EXPECT_EQ(e->Grid().Rows(), (MemVarList{{}}));
}

// With the All option the search starts from the top despite CurrentRow 2; while a program runs
// only the first match is replaced, found regardless of case, and the option is cleared
// afterwards.
TEST_F(MemEditorTest, SearchFromTheStartWithAllAndReplaceOnlyTheNextMatchInAProgram) {
  TSysMemEditor* e = Opened(QStringLiteral("FIND.MEM"), {{"CITY", "York"}, {"OTHER", "new york"}, {"YORKSHIRE", "x"}});
  e->CurrentRow = 2;
  Interp().Cmd.OptAll = true;
  Rt().ProgramRunning = true;
  e->Search(QStringLiteral("york"), QStringLiteral("Leeds"));
  EXPECT_EQ(Error(), 0);
  EXPECT_EQ(e->Grid().Row(0).Value, QStringLiteral("Leeds"));
  EXPECT_EQ(e->Grid().Row(1).Value, QStringLiteral("new york"));
  EXPECT_FALSE(Interp().Cmd.OptAll);
  // The next search goes on after the replacement.
  e->Search(QStringLiteral("york"), QStringLiteral("Hull"));
  EXPECT_EQ(e->Grid().Row(1).Value, QStringLiteral("new Hull"));
  EXPECT_EQ(e->CurrentRow, 1);
  EXPECT_EQ(e->CurrentCol, 2);
  // A search with no match gives ErrNotFound; with a program running no prompt is ever shown.
  e->Search(QStringLiteral("nothing"), QString());
  EXPECT_EQ(Error(), ErrNotFound);
  EXPECT_TRUE(ScriptedPrompts().History().empty());
}

// Prompt answers are queued in order: No leaves the first match, Yes answers Continue, and All
// replaces that match and every later one, here both in row B, while C never matches.
TEST_F(MemEditorTest, InteractiveReplaceAsksAndAllReplacesTheRest) {
  TSysMemEditor* e = Opened(QStringLiteral("ASK.MEM"), {{"A", "cat"}, {"B", "cat cat"}, {"C", "dog"}});
  ScriptedPrompts().PushResult(mrNo);   // first match: not replaced
  ScriptedPrompts().PushResult(mrYes);  // "Continue?"
  ScriptedPrompts().PushResult(mrAll);  // second match and all after it
  e->Search(QStringLiteral("CAT"), QStringLiteral("cow"));
  EXPECT_EQ(Error(), 0);
  EXPECT_EQ(e->Grid().Rows(), (MemVarList{{"A", "cat"}, {"B", "cow cow"}, {"C", "dog"}}));
  QStringList asked;
  for (const auto& a : ScriptedPrompts().History()) asked << a.Text;
  EXPECT_EQ(asked, (QStringList{"Replace?", "Continue?", "Replace?"}));
}

// Two hundred variables plus the empty row force several pages; the title is the file name
// followed by a fixed suffix.
TEST_F(MemEditorTest, PrintingStartsNewPagesWithTheHeader) {
  auto device = std::make_unique<RecordingPrinter>();
  RecordingPrinter* printer = device.get();
  SetMemPrinter(std::move(device));
  MemVarList vars{{}};
  for (int i = 1; i <= 200; ++i) vars.push_back({QStringLiteral("V%1").arg(i), QStringLiteral("value %1").arg(i)});
  TSysMemEditor* e = Opened(QStringLiteral("PRINT.MEM"), vars);
  e->PrintForm();
  EXPECT_EQ(Error(), 0);
  EXPECT_EQ(printer->Title, QStringLiteral("PRINT.MEM - Velmora Vivede"));
  std::vector<RecordingPrinter::Line> rows, headers;
  for (const auto& l : printer->Lines) {
    EXPECT_EQ(l.X, 20);
    // Variable rows are picked by a leading V, skipping the title line and the column header line
    // that also start with V.
    if (l.Text.startsWith(u'V') && !l.Text.startsWith(QStringLiteral("Velmora")) && !l.Text.startsWith(QStringLiteral("VARIABLE")))
      rows.push_back(l);
    if (l.Text.startsWith(QStringLiteral("Memory File "))) headers.push_back(l);
  }
  ASSERT_EQ(rows.size(), 200u);  // the empty row is not printed
  // The name is padded to a fixed column before the value, so values line up across rows.
  EXPECT_EQ(rows.front().Text, QStringLiteral("V1                             value 1"));
  ASSERT_GT(printer->Page, 1);
  // One Memory File header per page means every new page starts with the header, numbered by page.
  ASSERT_EQ(int(headers.size()), printer->Page);
  EXPECT_EQ(headers[1].Text, QStringLiteral("Memory File %1, Page 2").arg(Path("PRINT.MEM")));
  // With font height 10, each row's bottom stays above the 850 left after three offsets are taken
  // from the page height.
  for (const auto& l : rows) EXPECT_LE(l.Y + 10, 1000 - 3 * 50);
}

// Each case sets the device's printer list, the printer setting and whether drawing fails, and
// expects the listed error code.
TEST_F(MemEditorTest, PrintFailuresReportAnError) {
  auto device = std::make_unique<RecordingPrinter>();
  RecordingPrinter* printer = device.get();
  SetMemPrinter(std::move(device));
  TSysMemEditor* e = Opened(QStringLiteral("P.MEM"), {{"A", "1"}});
  struct Case {
    QStringList Printers;
    QString Setting;
    bool Fail;
    int Code;
  } cases[] = {
      {{}, QStringLiteral("DEFAULT"), false, 22},
      {{QStringLiteral("Office")}, QStringLiteral("Basement"), false, 45},
      {{QStringLiteral("Office")}, QStringLiteral("office"), true, 22},
      {{QStringLiteral("Office")}, QStringLiteral("office"), false, 0},
  };
  // The error code is cleared per case so each case's result is judged alone.
  for (const Case& c : cases) {
    printer->Printers = c.Printers;
    printer->FailDrawing = c.Fail;
    Interp().Kept.PrinterName = c.Setting;
    Rt().ErrorCode = 0;
    e->PrintForm();
    EXPECT_EQ(Error(), c.Code) << c.Setting.toStdString();
  }
  // The printer used takes the spelling from the device's list, not the setting's lower case, so
  // names are matched regardless of case.
  EXPECT_EQ(printer->Printer, QStringLiteral("Office"));
}

// A variable made while hidden must show once the window appears; the model uses column 1 for
// names and column 2 for values.
TEST_F(MemEditorTest, TheShownWindowShowsEditsAndSearchesTheVariables) {
  TSysMemEditor* e = Opened(QStringLiteral("SHOW.MEM"), {{"NAME", "Smith"}});
  e->MakeVar(QStringLiteral("HIDDEN"), QStringLiteral("set while hidden"));
  e->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(e));
  QAbstractItemModel* model = e->StringGrid1()->model();
  ASSERT_EQ(model->rowCount(), 2);
  EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Variables"));
  EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Value"));
  EXPECT_EQ(model->index(1, 2).data().toString(), QStringLiteral("set while hidden"));

  // Typing into a cell changes the variable.
  EXPECT_TRUE(model->setData(model->index(0, 2), QStringLiteral("Jones")));
  // Editing the value cell writes straight through to the store's row 0.
  EXPECT_EQ(Vars().VarValue(Vars().CurrentMemoryFile(), 0), QStringLiteral("Jones"));
  // A variable made while shown appears at once.
  e->MakeVar(QStringLiteral("LATER"), QStringLiteral("3"));
  EXPECT_EQ(model->rowCount(), 3);
  // Insert through the keyboard.
  e->StringGrid1()->setFocus();
  e->StringGrid1()->setCurrentIndex(model->index(0, 1));
  QTest::keyClick(e->StringGrid1(), Qt::Key_Insert);
  // The Insert key on the focused grid adds an empty row at the current row 0, pushing the others
  // down.
  EXPECT_EQ(model->rowCount(), 4);
  EXPECT_EQ(model->index(0, 1).data().toString(), QString());
  // A search moves the current cell to the match.
  Interp().Cmd.OptAll = true;
  Rt().ProgramRunning = true;
  e->Search(QStringLiteral("jon"), QString());
  EXPECT_EQ(Error(), 0);
  // After the insert the edited row is row 1, and the search selects its value cell.
  EXPECT_EQ(e->StringGrid1()->currentIndex(), model->index(1, 2));
}

// Message boxes that let events through while they wait, as a box's own loop
// does, and note what the shown grid holds then.
class WaitingPrompts : public ScriptedPromptService {
 public:
  // Called after queued events are handled, while the box would be waiting, to record what the
  // grid shows then.
  std::function<void()> WhileWaiting;
  // processEvents first lets any queued grid notifications through, as a real box's own event loop
  // would.
  int MessageBox(const QString& caption, const QString& text, int kind, int buttons, int defaultButton) override {
    QCoreApplication::processEvents();
    if (WhileWaiting) WhileWaiting();
    return ScriptedPromptService::MessageBox(caption, text, kind, buttons, defaultButton);
  }
};

// The program counts N to 50 while setting NAME, waits in a message box, then sets N to 51 and
// NAME to Brown; the grid must show those values at the box and at the end.
TEST_F(MemEditorTest, TheShownWindowShowsAProgramsValuesWhenItWaitsAndWhenItEnds) {
  TSysMemEditor* e = Opened(QStringLiteral("RUN.MEM"), {{"N", "0"}, {"NAME", "Smith"}});
  e->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(e));
  e->SetMemVars();
  QAbstractItemModel* model = e->StringGrid1()->model();
  QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
  // The program folder needs its trailing slash for the bracketed file name below to resolve.
  Rt().DefProgramDir = dir.path() + u'/';
  WriteAll(Path(QStringLiteral("COUNT.PRG")),
           "LOOP\tEV N=N+1\n"
           "\tEV NAME='Jones'\n"
           "\tEX LOOP;IF N<50\n"
           "\tEV M=MESSAGE('Counted')\n"
           "\tEV N=N+1:NAME='Brown'\n");
  auto prompts = std::make_unique<WaitingPrompts>();
  QStringList whileWaiting;
  int signalsWhileWaiting = -1;
  prompts->WhileWaiting = [&] {
    whileWaiting << model->index(0, 2).data().toString() << model->index(1, 2).data().toString();
    signalsWhileWaiting = int(changed.count());
  };
  SetPromptService(std::move(prompts));

  // State is reset before the command line starts the program; RunProgramLoop then runs it to the
  // end, box included.
  ResetInterpreterState();
  const QString line = QStringLiteral("EX [COUNT.PRG");
  ExecuteCommandLine(line, int(line.size()));
  ASSERT_TRUE(Interp().Cmd.ProgramStarted);
  RunProgramLoop();
  EXPECT_EQ(Rt().StateCode, 0);

  // While the box waited, the grid showed the values of the hundred
  // assignments before it, told of them only when the program let events
  // through (a few times), never on each assignment.
  EXPECT_EQ(whileWaiting, QStringList({QStringLiteral("50.00"), QStringLiteral("Jones")}));
  EXPECT_GE(signalsWhileWaiting, 1);
  EXPECT_LE(signalsWhileWaiting, 10);
  // The program has ended: the grid holds its last values and, once events
  // have gone through, has been told of both rows since the box, a few times
  // at most (each time the program let events through), never on each assignment.
  EXPECT_EQ(model->index(0, 2).data().toString(), QStringLiteral("51.00"));
  EXPECT_EQ(model->index(1, 2).data().toString(), QStringLiteral("Brown"));
  QCoreApplication::processEvents();
  // Processing events after the program ends must bring new notifications, but at most four more
  // than at the box.
  ASSERT_GT(changed.count(), signalsWhileWaiting);
  EXPECT_LE(changed.count(), signalsWhileWaiting + 4);
  bool toldOf[2] = {false, false};
  // Only notifications sent after the box are checked, and between them they must cover both rows
  // 0 and 1.
  for (qsizetype i = signalsWhileWaiting; i < changed.count(); ++i) {
    const int first = changed.at(i).at(0).value<QModelIndex>().row(), last = changed.at(i).at(1).value<QModelIndex>().row();
    for (int row : {0, 1})
      if (first <= row && row <= last) toldOf[row] = true;
  }
  EXPECT_TRUE(toldOf[0] && toldOf[1]);
}

}  // namespace
