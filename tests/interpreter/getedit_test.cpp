// GET and EDIT: which file a reference reaches, what opens it, where it moves
// inside it, and the codes of every refusal. Memory files use the real window;
// screens and program editors use stand-in window kinds that record what they
// were asked to open; data selects use a real table behind a data source.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "runtime/errorcodes.h"
#include "interpreter/interpreter.h"
#include "interpreter/runloop.h"
#include "language/evalstate.h"
#include "memfiles/memeditor.h"
#include "language/memfile.h"
#include "database/datasorcerer.h"
#include "platform/componentstream.h"
#include "platform/database/database.h"
#include "runlooptestsupport.h"
#include "screens/browseform.h"
#include "runtime/runtime.h"
#include "runtime/filenames.h"
#include "runtime/windowlists.h"
#include "wordproc/progeditform.h"
#include "wordproc/wpeditform.h"
#include "interpreter/programstate.h"
#include "database/datafiles.h"
#include "shell/environment.h"

namespace {

// Screens whose loading and data stages do nothing but record the file; each
// has a query object NAME.
class StandInScreens : public WindowKind {
 public:
  // Registered under the tag "SCR", this kind stands in for screen windows. Its loading and data
  // stages are empty overrides, so no screen file is parsed.
  StandInScreens() : WindowKind(QStringLiteral("SCR")) {}
  static TSysDBBrowseForm* Of(QWidget* w) { return qobject_cast<TSysDBBrowseForm*>(w); }
  WindowEditFlags* Flags(QWidget* w) const override { return Of(w) ? &Of(w)->Flags : nullptr; }
  QString FileName(QWidget* w) const override { return Of(w) ? Of(w)->FileName : QString(); }
  QWidget* Create(QWidget* owner) override { return new TSysDBBrowseForm(owner); }
  // Records the name, registers the widget under the upper-cased name, and gives it a child object
  // named SQLQueryNAME. With that child, a NAME reference on this screen resolves and NOPE does
  // not.
  void Open(QWidget* w, const QString& name) override {
    Of(w)->FileName = name;
    List().Add(name.toUpper(), w);
    (new QObject(w))->setObjectName(QStringLiteral("SQLQueryNAME"));
    Opened << name;
  }
  void Activate(QWidget* w) override { Windows().CurrentWindow = w; }
  void RunVOCode(QWidget*, const QString&, const QString&) override {}
  void ValidateDataConnections(QWidget*) override {}
  bool ActivateTables(QWidget*) override { return true; }
  void SortOutDataLinks(QWidget*) override {}
  void ApplyTextVars(QWidget*) override {}
  void ApplyConditions(QWidget*) override {}
  void TidyUp(QWidget*) override {}

  // Each name passed to Open, in order, so tests can tell a reused screen from a reload.
  QStringList Opened;
};

// Program editors that take any file.
class StandInPrograms : public WindowKind {
 public:
  // Registered under "PRG". Open only records the name and registers the widget, so any file
  // opens.
  StandInPrograms() : WindowKind(QStringLiteral("PRG")) {}
  static TSysProgEditForm* Of(QWidget* w) { return qobject_cast<TSysProgEditForm*>(w); }
  WindowEditFlags* Flags(QWidget* w) const override { return Of(w) ? &Of(w)->Flags : nullptr; }
  QString FileName(QWidget* w) const override { return Of(w) ? Of(w)->FileName : QString(); }
  QWidget* Create(QWidget* owner) override { return new TSysProgEditForm(owner); }
  void Open(QWidget* w, const QString& name) override {
    Of(w)->FileName = name;
    List().Add(name.toUpper(), w);
  }
  void Activate(QWidget* w) override { Windows().CurrentWindow = w; }
};

class GetEditTest : public RunLoopTest {
 protected:
  void SetUp() override {
    RunLoopTest::SetUp();
    Interp().TraceOn = false;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.path() + u'/';
    Rt().DefMemDir = Rt().DefScreenDir = Rt().DefDataDir = base;
    Windows().MemMaxFiles = 5;
    auto screens = std::make_unique<StandInScreens>();
    screenKind = screens.get();
    InstallWindowKind(std::move(screens));
    auto programs = std::make_unique<StandInPrograms>();
    programKind = programs.get();
    InstallWindowKind(std::move(programs));
    WriteMem("VARS.MEM", {{"NAME", "Smith"}, {"CITY", "York"}});
  }
  void TearDown() override {
    // Widgets still listed as open screens or program editors are deleted before the window kinds
    // and the session are reset.
    for (NamedList<QWidget>* list : {&Windows().OpenScreens, &Windows().OpenProgramEditors})
      for (const auto& item : *list) delete item.Object.data();
    ResetWindowKinds();
    ResetSession();
    RunLoopTest::TearDown();
  }

  QString Path(const QString& name) const { return dir.filePath(name); }
  void Write(const QString& name, const QByteArray& bytes) {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  void WriteMem(const QString& name, const MemVarList& vars) {
    QByteArray bytes;
    ASSERT_TRUE(WriteNewMemoryFile(vars, bytes));
    Write(name, bytes);
  }
  // A screen file: only its tag matters to the stand-in.
  void WriteScreen(const QString& name) { Write(name, QByteArray("\x01\x02\x03VELMORAZAZAZUSCR", 19)); }

  // Resets the interpreter state and runs the whole line through the executor.
  static void Run(const QString& line) {
    ResetInterpreterState();
    ExecuteCommandLine(line, int(line.size()));
  }
  // Calls VerbGet directly, without the executor, and returns the kind it reports. The -1 start
  // shows whether VerbGet wrote a kind at all.
  static int Get(const QString& args) {
    ResetInterpreterState();
    int kind = -1;
    VerbGet(kind, args);
    return kind;
  }
  static int State() { return Rt().StateCode; }
  static int Error() { return Rt().ErrorCode; }
  static QString Description() { return ErrorInfo().LastErrorDescription; }
  static CommandOptions& Cmd() { return Interp().Cmd; }

  QTemporaryDir dir;
  StandInScreens* screenKind = nullptr;
  StandInPrograms* programKind = nullptr;
};

TEST_F(GetEditTest, MovesToAVariableOfAMemoryFile) {
  // CITY is the second variable, so the editor moves to row 1. A plain variable is not an object,
  // so GetReachedObject stays false.
  EXPECT_EQ(Get("CITY[VARS.MEM"), okMemory);
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Error(), 0);
  ASSERT_EQ(Windows().OpenMemoryFileList.Count(), 1);
  TSysMemEditor* editor = CurrentMemoryEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->CurrentRow, 1);
  EXPECT_TRUE(SameFileName(Rt().CurrentMemoryFile, Path("VARS.MEM")));
  EXPECT_FALSE(Rt().GetReachedObject);

  // A name the file does not hold is ErrLabelNotFound, not a missing file.
  Run("GET NOSUCH[VARS.MEM");
  EXPECT_EQ(State(), ErrLabelNotFound);
}

TEST_F(GetEditTest, ExpressionPartsAreEvaluated) {
  // Both parts go through the evaluator: LEFT("CITYX", 4) gives CITY, and the concatenation gives
  // VARS.MEM.
  Run("GET LEFT(\"CITYX\", 4)[\"VA\"+\"RS.MEM\"");
  EXPECT_EQ(State(), 0);
  ASSERT_NE(CurrentMemoryEditor(), nullptr);
  EXPECT_EQ(CurrentMemoryEditor()->CurrentRow, 1);

  // A file part that evaluates to nothing names no file.
  Run("GET CITY[\"\"");
  EXPECT_EQ(State(), ErrFileNotFound);
}

TEST_F(GetEditTest, WithoutAFilePartANameGoesToTheCurrentMemoryFileOrTable) {
  Run("GET [VARS.MEM");
  ASSERT_EQ(State(), 0);
  ASSERT_TRUE(SameFileName(Rt().CurrentFileName, Rt().CurrentMemoryFile));
  // The row is reset to 0, so the move to 1 can only come from the bare "GET CITY".
  CurrentMemoryEditor()->CurrentRow = 0;
  Run("GET CITY");
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(CurrentMemoryEditor()->CurrentRow, 1);

  // Any other current file: the key is looked for in the current data table.
  Rt().CurrentFileName = Path("CUST.SCR");
  Rt().CurrentDataFileName = QStringLiteral("NOTABLE.DB");
  Run("GET SMITH");
  EXPECT_EQ(State(), ErrFileNotFound);
  EXPECT_EQ(Description(), QStringLiteral("NOTABLE.DB"));

  // A record number on the current screen goes to its table too.
  Rt().CurrentScreenFile = Rt().CurrentFileName;
  Rt().CurrentDataFileName = QStringLiteral("ORDERS.DB");
  Run("GET #5");
  EXPECT_EQ(State(), ErrFileNotFound);
  EXPECT_EQ(Description(), QStringLiteral("ORDERS.DB"));

  // With no data table named at all, the lookup still fails with ErrFileNotFound.
  Rt().CurrentDataFileName.clear();
  Run("GET SMITH");
  EXPECT_EQ(State(), ErrFileNotFound);
}

TEST_F(GetEditTest, BareGetShowsTheCurrentFileAgainWithoutReloading) {
  // Before any file is open, a bare GET has nothing to show and gives ErrFileNotFound.
  Run("GET");
  EXPECT_EQ(State(), ErrFileNotFound);

  Run("GET [VARS.MEM");
  ASSERT_EQ(State(), 0);
  // Once a file is current, a bare GET reports okMemory without opening a second window. It marks
  // reload as given but false.
  EXPECT_EQ(Get(""), okMemory);
  EXPECT_EQ(State(), 0);
  EXPECT_FALSE(Cmd().OptReload);
  EXPECT_TRUE(Cmd().OptReloadGiven);
  EXPECT_EQ(Windows().OpenMemoryFileList.Count(), 1);
}

TEST_F(GetEditTest, OnlyANamedFileFollowsTheReloadDefault) {
  Run("GET [VARS.MEM");
  // The reload default applies only when a file is named, as in "[VARS.MEM". A bare name, a type
  // alone or an empty argument never reload. The last row shows that an explicit reload stays true
  // for "[.MEM".
  const struct {
    const char* Args;
    bool Default;
    bool Given;
    bool Reload;
  } cases[] = {
      {"[VARS.MEM", true, false, true},  {"[VARS.MEM", false, false, false},
      {"CITY", true, false, false},      {"[.MEM", true, false, false},
      {"", true, false, false},          {"[.MEM", true, true, true},
  };
  for (const auto& c : cases) {
    ResetInterpreterState();
    Interp().ReloadDefault = c.Default;
    Cmd().OptReload = c.Given;
    Cmd().OptReloadGiven = c.Given;
    int kind = 0;
    VerbGet(kind, QString::fromLatin1(c.Args));
    EXPECT_EQ(State(), 0) << c.Args;
    EXPECT_EQ(Cmd().OptReload, c.Reload) << c.Args << " default " << c.Default;
  }
}

TEST_F(GetEditTest, ANameNotFoundIsAlwaysFileNotFound) {
  Run("GET [NOSUCH.MEM");
  EXPECT_EQ(State(), ErrFileNotFound);
  EXPECT_EQ(Description(), QStringLiteral("NOSUCH.MEM"));

  // A code left by an earlier failure changes nothing: the name is not run as
  // an outside program, it is simply not found.
  for (int stale : {17, 2, 30}) {
    ResetInterpreterState();
    Rt().ErrorCode = stale;
    int kind = -1;
    VerbGet(kind, QStringLiteral("[NOTHERE.EXE"));
    EXPECT_EQ(State(), ErrFileNotFound) << stale;
    EXPECT_EQ(kind, okNone) << stale;
    EXPECT_EQ(Description(), QStringLiteral("NOTHERE.EXE")) << stale;
  }
}

TEST_F(GetEditTest, TypesNotInTheTableAreSyntaxErrors) {
  const struct {
    const char* Args;
    int State;
  } cases[] = {{"[.ABCD", 5}, {"[.XY", 5}, {"[.PRX", 5}, {"A[.MEMORY", 5}, {"[.X", 2}};
  for (const auto& c : cases) {
    Run(QStringLiteral("GET ") + QLatin1String(c.Args));
    EXPECT_EQ(State(), c.State) << c.Args;
  }
  EXPECT_EQ(Description(), QStringLiteral(".X"));  // [.X names a file
}

TEST_F(GetEditTest, AFileGetCannotShowIsRefused) {
  // The .INI file exists, but GET has no window for it, so the refusal is ErrInvalidFormat rather
  // than a missing file.
  Write("SETTINGS.INI", "[Main]\n");
  Run(QStringLiteral("GET [") + Path("SETTINGS.INI"));
  EXPECT_EQ(State(), ErrInvalidFormat);
}

TEST_F(GetEditTest, SyntaxCheckOpensNothing) {
  ResetInterpreterState();
  Ev().SyntaxCheckOnly = true;
  int kind = -1;
  // Syntax check opens no window for a good reference, yet it still rejects an unknown type with
  // ErrSyntax.
  VerbGet(kind, QStringLiteral("CITY[VARS.MEM"));
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Windows().OpenMemoryFileList.Count(), 0);
  VerbGet(kind, QStringLiteral("[.ABCD"));
  EXPECT_EQ(State(), ErrSyntax);
}

TEST_F(GetEditTest, ATypeWithoutACurrentFileOpensANewOne) {
  // With no memory file current, the type alone opens a new, untitled one named NONAME1.MEM.
  EXPECT_EQ(Get("[.MEM"), okMemory);
  EXPECT_EQ(State(), 0);
  ASSERT_EQ(Windows().OpenMemoryFileList.Count(), 1);
  EXPECT_EQ(Rt().CurrentMemoryFile, QStringLiteral("NONAME1.MEM"));
}

TEST_F(GetEditTest, DocumentsOpenThroughTheDocumentWindow) {
  // The ".WP" type opens a new document window. It is deleted before the next GET so that the
  // letter's window is the one found current.
  EXPECT_EQ(Get("[.WP"), okDocument);
  EXPECT_EQ(State(), 0);
  auto* document = qobject_cast<TSysWPEditForm*>(Windows().CurrentWindow.data());
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->FileName, QStringLiteral("NONAME1.VOT"));  // a new untitled document, as CREATE [.VOT] makes
  delete document;

  // A document file opens in a document window.
  Write("LETTER.TXT", "Dear Sir");
  Run(QStringLiteral("GET [") + Path("LETTER.TXT"));
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Error(), 0);
  auto* letter = qobject_cast<TSysWPEditForm*>(Windows().CurrentWindow.data());
  ASSERT_NE(letter, nullptr);
  EXPECT_EQ(letter->SysWPEditor->GetText(), QStringLiteral("Dear Sir"));
}

TEST_F(GetEditTest, ProgramPagesNeedANumberAfterTheHash) {
  Program("P", {"\tQUIT"});
  EXPECT_EQ(Get("[P.PRG"), okProgram);
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Windows().OpenProgramEditors.Count(), 1);

  // A page reference needs '#' followed by a number. "#X" and a plain "5" are both
  // ErrInvalidArgument, while "#5.7" reaches the editor.
  Run("GET #X[P.PRG");
  EXPECT_EQ(State(), ErrInvalidArgument);
  Run("GET 5[P.PRG");
  EXPECT_EQ(State(), ErrInvalidArgument);
  // A good page number reaches the editor.
  Run("GET #5.7[P.PRG");
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Error(), 0);
}

TEST_F(GetEditTest, AScreenObjectBecomesTheCurrentObject) {
  WriteScreen("CUST.SCR");
  EXPECT_EQ(Get("NAME[CUST.SCR"), okScreen);
  EXPECT_EQ(State(), 0);
  ASSERT_EQ(screenKind->Opened.size(), 1);
  const QString object = QStringLiteral("NAME[") + screenKind->Opened.front() + u']';
  EXPECT_TRUE(SameFileName(Rt().CurrentQueryObject, object)) << Rt().CurrentQueryObject.toStdString();
  EXPECT_FALSE(Rt().GetReachedObject);

  Rt().CurrentQueryObject.clear();
  // The second GET, with ;FIRST, finds the screen already open: Opened still holds one name.
  Run("GET NAME[CUST.SCR;FIRST");
  EXPECT_TRUE(SameFileName(Rt().CurrentQueryObject, object)) << Rt().CurrentQueryObject.toStdString();
  EXPECT_EQ(screenKind->Opened.size(), 1);  // the open screen is reused

  Run("GET NOPE[CUST.SCR");
  EXPECT_EQ(State(), ErrObjectNotFound);
}

TEST_F(GetEditTest, AnObjectReferenceLocatesThroughTheObject) {
  // With no screen open, an object reference finds no object and gives ErrObjectNotFound.
  Run("GET [.OBJ");
  EXPECT_EQ(State(), ErrObjectNotFound);

  WriteScreen("CUST.SCR");
  Run("GET [CUST.SCR");
  ASSERT_EQ(State(), 0);
  const QString object = QStringLiteral("NAME[") + screenKind->Opened.front() + u']';
  // Once the screen is open, "12,AB" passes unchanged as the locate values of object NAME. That
  // object becomes current, and GetReachedObject is set.
  EXPECT_EQ(Get("12,AB[NAME.OBJ"), okObject);
  EXPECT_EQ(Cmd().OptLocateValues, QStringLiteral("12,AB"));
  EXPECT_TRUE(SameFileName(Rt().CurrentQueryObject, object)) << Rt().CurrentQueryObject.toStdString();
  EXPECT_TRUE(Rt().GetReachedObject);

  // An object file name that nothing holds is ErrFileNotFound, with the name as the description.
  Run("GET [NOPE.OBJ");
  EXPECT_EQ(State(), ErrFileNotFound);
  EXPECT_EQ(Description(), QStringLiteral("NOPE.OBJ"));
}

TEST_F(GetEditTest, AProtectedProgramIsLoadedWithoutAWindow) {
  // A program panel image is built with three list children, and only Code holds a line, "QUIT".
  // It is written behind header bytes and the program file tag.
  StreamObject root;
  root.ClassName = "TProgramPanel";
  root.Name = "Prx1";
  for (const char* name : {"Code", "Labels", "LabelLines"}) {
    StreamObject child;
    child.ClassName = "TListBox";
    child.Name = name;
    StreamValue lines;
    lines.Type = StreamValueType::List;
    if (QLatin1String(name) == QLatin1String("Code")) lines.List.push_back(StreamValue::Str("QUIT"));
    child.Properties.push_back({"Items.Strings", lines});
    root.Children.push_back(child);
  }
  Write("P.PRX", QByteArray("\x01\x02\x03") + ProgramFileTag + "  " + WriteComponentImage(root));
  // Any kind may have this extension: a bare name is not looked for in the program folder.
  EXPECT_EQ(Get(QStringLiteral("[") + Path("P.PRX")), okProtected);
  // GET loads the program into LoadedPrograms with its one code line and opens no editor window.
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Error(), 0);
  ASSERT_EQ(Programs().LoadedPrograms.size(), 1u);
  EXPECT_EQ(Programs().LoadedPrograms.front()->Code, QStringList{"QUIT"});
  EXPECT_EQ(Windows().OpenProgramEditors.Count(), 0);
}

// A data select with the rows (11, XY), (12, AB), (12, CD) over a real table.
class DataSelectGet : public GetEditTest {
 protected:
  // ORDERS.DB is created in the temporary folder with three rows, and the cursor is set back on
  // the first. The table is wrapped in a data source registered as the open select ORDERS.DS, so
  // GET finds the select already open.
  void SetUp() override {
    GetEditTest::SetUp();
    table = std::make_unique<TTable>();
    table->TableName = Path("ORDERS.DB");
    table->FieldDefs.Add(QStringLiteral("NO"), ftInteger, 0);
    table->FieldDefs.Add(QStringLiteral("CODE"), ftString, 10);
    table->CreateTable();
    table->Open();
    for (auto [no, code] : {std::pair{11, "XY"}, {12, "AB"}, {12, "CD"}}) {
      table->Append();
      table->FieldByName(QStringLiteral("NO"))->SetAsInteger(no);
      table->FieldByName(QStringLiteral("CODE"))->SetAsString(QLatin1String(code));
      table->Post();
    }
    table->First();
    source = std::make_unique<TDataSorcerer>();
    source->SetDataSet(table.get());
    Write("ORDERS.DS", "SELECT");
    TSysDSFileInfo info;
    info.FileName = Path("ORDERS.DS");
    info.Sorcerer = source.get();
    DataFiles().OpenDataSelectTable.Add(info);
  }
  void TearDown() override {
    source.reset();
    table.reset();
    GetEditTest::TearDown();
  }

  std::unique_ptr<TTable> table;
  std::unique_ptr<TDataSorcerer> source;
};

TEST_F(DataSelectGet, LocatesOnSeveralKeyFieldsIgnoringCase) {
  // With ;KEY NO,CODE, "12,cd" matches the third row, (12, CD), ignoring case, and the locate
  // values are stored joined by ';'. A key pair that matches no row is ErrRecordNotFound.
  Run("GET 12,cd[ORDERS.DS;KEY NO,CODE");
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(table->RecNo(), 3);
  EXPECT_EQ(Cmd().OptLocateValues, QStringLiteral("12;cd"));
  EXPECT_TRUE(SameFileName(Rt().CurrentDataSelectName, Path("ORDERS.DS")));

  Run("GET 12,ZZ[ORDERS.DS;KEY NO,CODE");
  EXPECT_EQ(State(), ErrRecordNotFound);

  // A single key field moves to the first row, (11, XY).
  Run("GET XY[ORDERS.DS;KEY CODE");
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(table->RecNo(), 1);

  // ;LAST and ;FIRST move the cursor to rows 3 and 1. "[.DS" reaches the current select by its
  // type alone.
  Run("GET [ORDERS.DS;LAST");
  EXPECT_EQ(table->RecNo(), 3);
  Run("GET [.DS;FIRST");
  EXPECT_EQ(table->RecNo(), 1);
}

// A record number on the current screen reaches the data service with the
// screen's table: ORDERS has three records, so number 5 is not found.
TEST_F(DataSelectGet, ARecordNumberOnTheCurrentScreenGoesToItsTable) {
  Rt().CurrentFileName = Rt().CurrentScreenFile = Path("CUST.SCR");
  Rt().CurrentDataFileName = Path("ORDERS.DB");
  // GET reports okTable with StateCode 0, and the missing record goes to ErrorCode.
  EXPECT_EQ(Get("#5.7"), okTable);
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Error(), ErrRecordNotFound);
}

TEST_F(DataSelectGet, ALocateThatRaisesIsASyntaxError) {
  // A locate on a field the table lacks raises, and GET turns that into ErrSyntax.
  Run("GET 12[ORDERS.DS;KEY NOFIELD");
  EXPECT_EQ(State(), ErrSyntax);
  table->Close();
  Run("GET [ORDERS.DS;FIRST");  // a closed data set raises; GET swallows it
  EXPECT_EQ(State(), 0);
}

TEST_F(GetEditTest, ASelectThatCannotOpenReportsTheServicesCode) {
  // OTHER.DS is not among the open selects. Opening it leaves a nonzero ErrorCode and adds no
  // select.
  Write("OTHER.DS", "SELECT");
  Run("GET [OTHER.DS");
  EXPECT_NE(Error(), 0);
  EXPECT_EQ(DataFiles().OpenDataSelectTable.Count(), 0);
}

TEST_F(GetEditTest, WhileAProgramWaitsOnAWindowOtherFilesOpenInTheBackground) {
  WriteMem("OTHER.MEM", {{"A", "1"}});
  WriteMem("THIRD.MEM", {{"B", "2"}});
  Run("GET [VARS.MEM");
  TSysMemEditor* edited = CurrentMemoryEditor();
  ASSERT_NE(edited, nullptr);
  // VARS.MEM is put in edit mode, not free, and pushed on the window stack, as when a program
  // waits on that window.
  edited->Flags.EditMode = true;
  edited->Flags.Free = false;
  PushWindow(edited);

  // GET of another file then opens it hidden. The background flag is cleared once used, so only
  // that one file opens in the background.
  Run("GET [OTHER.MEM");
  ASSERT_EQ(State(), 0);
  EXPECT_TRUE(FindMemoryEditor(Path("OTHER.MEM").toUpper())->Flags.Hidden);
  EXPECT_FALSE(Windows().OpenInBackground);  // one-shot

  // EDIT hands its own window to the user: never in the background.
  Run("EDIT [THIRD.MEM");
  ASSERT_EQ(State(), 0);
  EXPECT_FALSE(FindMemoryEditor(Path("THIRD.MEM").toUpper())->Flags.Hidden);
}

TEST_F(GetEditTest, EditInAProgramWaitsWithTheWindowInEditMode) {
  // TraceOn is set so that the traced lines show where the program stops, and Page0Lok is set so
  // that its release can be seen.
  Interp().TraceOn = true;
  Interp().Kept.Page0Lok = true;
  Program("MAIN", {"\tEDIT [VARS.MEM", "\tEV [DONE] = 1", "\tQUIT"});
  Issue("EX [MAIN.PRG");
  // Only the EDIT line is traced: the program stays running and waits on the editor. The editor is
  // in edit mode, not free, and on top. Navigation is off and the page lock is released.
  EXPECT_EQ(traced, QStringList({"EDIT [VARS.MEM"}));
  EXPECT_TRUE(Rt().ProgramRunning);
  EXPECT_EQ(Reports(), 0);
  TSysMemEditor* editor = CurrentMemoryEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->Flags.EditMode);
  EXPECT_FALSE(editor->Flags.Free);
  EXPECT_TRUE(editor->Flags.BeingEdited());
  EXPECT_EQ(Windows().TopWindow.data(), editor);
  EXPECT_FALSE(Interp().Kept.NavigationOn);
  EXPECT_FALSE(Interp().Kept.Page0Lok);  // ";LOK N" released the locks

  // The same window again while the program waits on it.
  Run("EDIT [VARS.MEM");
  EXPECT_EQ(State(), ErrRecursiveEdit);
  EXPECT_FALSE(Cmd().WaitForUser);
}

TEST_F(GetEditTest, EditOfAScreenAlreadyBeingEditedIsRefused) {
  WriteScreen("CUST.SCR");
  // Outside a program, EDIT sets WaitForUser and marks the screen as being edited.
  Run("EDIT [CUST.SCR");
  ASSERT_EQ(State(), 0);
  EXPECT_TRUE(Cmd().WaitForUser);
  auto* screen = qobject_cast<TSysDBBrowseForm*>(Windows().CurrentWindow.data());
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->Flags.BeingEdited());

  Run("EDIT [CUST.SCR");
  EXPECT_EQ(State(), ErrRecursiveEdit);

  // Open nested edits count as an edit too.
  screen->Flags.Free = true;
  screen->NestedEdits = 1;
  Run("EDIT [CUST.SCR");
  EXPECT_EQ(State(), ErrRecursiveEdit);
}

TEST_F(GetEditTest, EditStopsOnAFailedGetAndInSyntaxCheck) {
  // A failed GET stops EDIT before it waits, so no window is pushed on the stack.
  Run("EDIT [NOSUCH.MEM");
  EXPECT_EQ(State(), ErrFileNotFound);
  EXPECT_FALSE(Cmd().WaitForUser);
  EXPECT_TRUE(Windows().WindowStack.isEmpty());

  ResetInterpreterState();
  Interp().Kept.NavigationOn = true;
  // In syntax-check mode EDIT opens nothing, does not wait, and leaves NavigationOn as it was.
  Ev().SyntaxCheckOnly = true;
  VerbEdit(QStringLiteral("[VARS.MEM"));
  EXPECT_EQ(State(), 0);
  EXPECT_FALSE(Cmd().WaitForUser);
  EXPECT_EQ(Windows().OpenMemoryFileList.Count(), 0);
  EXPECT_TRUE(Interp().Kept.NavigationOn);
}

}  // namespace
