// STORE, FLUSH, HIDE, NUDGE, DELETE, PRINT, CLEAR and HELP on memory files and
// on the kinds whose services report their codes, and the codes of references
// to files that are not open.
#include "memfiles/memfiles.h"
#include "objectverbfixture.h"

#include <QCoreApplication>
#include <QPointer>

#include "screens/browseform.h"
#include "wordproc/progeditform.h"
#include "wordproc/wpeditform.h"
#include "runtime/windowlists.h"
#include "language/evalstate.h"
#include "runtime/runtime.h"

namespace {

class ObjectVerbsTest : public ObjectVerbTest {};

// Each line runs with ProgramRunning set, so no question is asked. CREATE [.MEM] makes an unnamed
// memory file, EV sets N and S in it, and STORE under RESULT.MEM writes it into the fixture's
// folder (DefMemDir) and makes that path the current memory file.
TEST_F(ObjectVerbsTest, AProgramStoresItsNewMemoryFileUnderANameAndClosesIt) {
  RunInProgram(QStringLiteral("CREATE [.MEM]"));
  RunInProgram(QStringLiteral("EV N=1:S='five'"));
  RunInProgram(QStringLiteral("STORE [RESULT.MEM"));
  ASSERT_EQ(State(), 0);
  ASSERT_EQ(Error(), 0);
  const MemVarList stored = ReadMemoryFile(QStringLiteral("RESULT.MEM"));
  EXPECT_EQ(ValueIn(stored, QStringLiteral("N")), QStringLiteral("1"));
  EXPECT_EQ(ValueIn(stored, QStringLiteral("S")), QStringLiteral("five"));
  EXPECT_TRUE(SameFileName(Rt().CurrentMemoryFile, Path(QStringLiteral("RESULT.MEM"))));

  // FLUSH empties the open list and leaves no memory file current right away. PumpMessagesPending
  // asks for events to be run, since the window itself is only deleted when they run.
  RunInProgram(QStringLiteral("FLUSH [RESULT.MEM"));
  ASSERT_EQ(State(), 0);
  EXPECT_EQ(Windows().OpenMemoryFileList.Count(), 0);
  EXPECT_EQ(Rt().CurrentMemoryFile, QString());
  EXPECT_TRUE(Interp().PumpMessagesPending);
}

// The window goes when events next run; from the FLUSH on it is not current,
// so the commands that follow do not reach it.
TEST_F(ObjectVerbsTest, AFlushedMemoryWindowIsNoLongerCurrentBeforeEventsRun) {
  RunInProgram(QStringLiteral("CREATE [.MEM]"));
  RunInProgram(QStringLiteral("STORE [SCRATCH.MEM"));
  // QPointer turns null once the widget is deleted, which lets the test tell when the deferred
  // delete has really happened.
  const QPointer<QWidget> window = Windows().CurrentWindow;
  ASSERT_NE(qobject_cast<TSysMemEditor*>(window.data()), nullptr);
  RunInProgram(QStringLiteral("FLUSH [SCRATCH.MEM"));
  ASSERT_EQ(State(), 0);
  ASSERT_FALSE(window.isNull()) << "still waiting for the events that delete it";
  EXPECT_NE(Windows().CurrentWindow.data(), window.data());
  // Delivering the posted DeferredDelete events is all it takes for the window to be deleted.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
}

TEST_F(ObjectVerbsTest, StoreUnderANewNameUsesTheCurrentFilesFolder) {
  // MAIN.MEM lives in a subfolder rather than in DefMemDir, so a bare name in STORE must land
  // beside the current file: COPY.MEM is looked for under sub/.
  QDir(dir_.path()).mkdir(QStringLiteral("sub"));
  WriteMemoryFile(QStringLiteral("sub/MAIN.MEM"), {{QStringLiteral("A"), QStringLiteral("1")}});
  ASSERT_TRUE(OpenMemory(Path(QStringLiteral("sub/MAIN.MEM"))));
  Run(QStringLiteral("EV B=2"));
  Run(QStringLiteral("STORE [COPY.MEM"));
  ASSERT_EQ(State(), 0);
  ASSERT_EQ(Error(), 0);
  const MemVarList copy = ReadMemoryFile(QStringLiteral("sub/COPY.MEM"));
  EXPECT_EQ(ValueIn(copy, QStringLiteral("A")), QStringLiteral("1"));
  EXPECT_EQ(ValueIn(copy, QStringLiteral("B")), QStringLiteral("2"));
  // MAIN.MEM is as it was; the window now holds COPY.MEM.
  EXPECT_EQ(ValueIn(ReadMemoryFile(QStringLiteral("sub/MAIN.MEM")), QStringLiteral("B")), QStringLiteral("<none>"));
  // A single entry remains, so storing under a new name does not add a second window.
  EXPECT_EQ(Windows().OpenMemoryFileList.Count(), 1);
}

TEST_F(ObjectVerbsTest, StoreOfTheCurrentMemoryFileSavesInPlace) {
  WriteMemoryFile(QStringLiteral("MAIN.MEM"), {{QStringLiteral("A"), QStringLiteral("1")}});
  ASSERT_TRUE(OpenMemory(Path(QStringLiteral("MAIN.MEM"))));
  struct Step {
    const char* Line;
    const char* Value;
  };
  // Both lines name the current file: ".MEM" with no name, and the current name in lower case. A
  // is set to a new value before each, so the file on disk proves that each save wrote.
  for (const Step& step : {Step{"STORE [.MEM", "5"}, Step{"STORE [main.mem", "6"}}) {
    Run(QStringLiteral("EV A=") + QString::fromLatin1(step.Value));
    Run(QString::fromLatin1(step.Line));
    ASSERT_EQ(State(), 0) << step.Line;
    ASSERT_EQ(Error(), 0) << step.Line;
    EXPECT_EQ(ValueIn(ReadMemoryFile(QStringLiteral("MAIN.MEM")), QStringLiteral("A")),
              QString::fromLatin1(step.Value))
        << step.Line;
    // A save clears the editor's Modified flag.
    EXPECT_FALSE(CurrentMemoryEditor()->Modified) << step.Line;
  }
  EXPECT_EQ(Windows().OpenMemoryFileList.Count(), 1);
  // No prompt was asked in either case, so saving over the current file needs no answer.
  EXPECT_TRUE(Prompts().History().empty());
}

TEST_F(ObjectVerbsTest, StoreOfAReadOnlyMemoryFileGives25AndWritesNothing) {
  // EV alone is enough to leave a memory file current, which the MemoryOpen cases below also use.
  Run(QStringLiteral("EV A=1"));
  // ReadOnlyMemory in Kept makes STORE fail with ErrReadOnlyFile, and OUT.MEM is never created.
  Interp().Kept.ReadOnlyMemory = true;
  Run(QStringLiteral("STORE [OUT.MEM"));
  EXPECT_EQ(Error(), ErrReadOnlyFile);
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("OUT.MEM"))));
}

// References to what is not open, or not storable under another name.
struct CodeCase {
  // The command line as typed at the prompt.
  const char* Line;
  bool MemoryOpen;  // a memory file is open and current
  // Expected Rt().StateCode after the line; 0 means it ran.
  int StateCode;
  // Expected Rt().ErrorCode; every case below expects 0, so these codes all come through the
  // state.
  int ErrorCode;
};

// Each parameter gets a new fixture, so the memory folder and window lists start empty for every
// case.
class ObjectVerbCodeTest : public ObjectVerbsTest, public testing::WithParamInterface<CodeCase> {};

TEST_P(ObjectVerbCodeTest, GivesItsCode) {
  const CodeCase& c = GetParam();
  // The open count is taken after the EV, so the last check proves the tested line neither opened
  // nor closed a memory window.
  if (c.MemoryOpen) Run(QStringLiteral("EV A=1"));
  const int open = Windows().OpenMemoryFileList.Count();
  Run(QString::fromLatin1(c.Line));
  EXPECT_EQ(State(), c.StateCode);
  EXPECT_EQ(Error(), c.ErrorCode);
  EXPECT_EQ(Windows().OpenMemoryFileList.Count(), open);
}

// Code 2 where the reference finds nothing it can act on, 0 for NUDGE on a memory file, and 5 for
// .ABCD and .XY. HELP [.ABCD gives 5 in the syntax check test and ErrSyntax in the last test, so 5
// is ErrSyntax.
INSTANTIATE_TEST_SUITE_P(
    Cases, ObjectVerbCodeTest,
    testing::Values(CodeCase{"STORE [COPY.DAT", true, 2, 0},    // tables keep their names
                    CodeCase{"STORE [COPY.DS", true, 2, 0},
                    CodeCase{"STORE [X.MEM", false, 2, 0},      // no memory file to store
                    CodeCase{"STORE [X.VOT", true, 2, 0},       // no document open
                    CodeCase{"STORE", false, 2, 0},             // no current file
                    CodeCase{"STORE [.ABCD", true, 5, 0},
                    CodeCase{"FLUSH [X.MEM", true, 2, 0},       // FLUSH looks among open files only
                    CodeCase{"FLUSH [.MEM", false, 2, 0},
                    CodeCase{"FLUSH [.DAT", true, 2, 0},
                    CodeCase{"FLUSH [ORDERS.SFD", true, 2, 0},
                    CodeCase{"HIDE [X.MEM", true, 2, 0},
                    CodeCase{"HIDE [.SCR", true, 2, 0},
                    CodeCase{"NUDGE [X.VOT", true, 2, 0},
                    CodeCase{"NUDGE [.DS", true, 2, 0},
                    CodeCase{"NUDGE [.MEM", true, 0, 0},        // nothing to step through
                    CodeCase{"NUDGE [.XY", true, 5, 0}));

// With SyntaxCheckOnly set each line is parsed and its reference cut off, but nothing runs. The
// flag is cleared right after each Run so the checks and the later tests run normally.
TEST_F(ObjectVerbsTest, SyntaxCheckCutsTheReferenceAndDoesNothingElse) {
  WriteMemoryFile(QStringLiteral("MAIN.MEM"), {{QStringLiteral("A"), QStringLiteral("1")}});
  ASSERT_TRUE(OpenMemory(Path(QStringLiteral("MAIN.MEM"))));
  struct Case {
    const char* Line;
    int StateCode;
  };
  const Case cases[] = {{"STORE [COPY.MEM", 0}, {"FLUSH [MAIN.MEM", 0}, {"HIDE [MAIN.MEM", 0},
                        {"NUDGE [MAIN.MEM", 0}, {"DELETE A[MAIN.MEM", 0}, {"CLEAR [MAIN.MEM;ALL", 0},
                        {"STORE [.ABCD", 5},    {"FLUSH [.ABCD", 5},     {"HELP [.ABCD", 5}};
  for (const Case& c : cases) {
    Ev().SyntaxCheckOnly = true;
    Run(QString::fromLatin1(c.Line));
    Ev().SyntaxCheckOnly = false;
    EXPECT_EQ(State(), c.StateCode) << c.Line;
    EXPECT_EQ(Error(), 0) << c.Line;
  }
  // The proof that nothing ran: no COPY.MEM, the window still open and visible, and A untouched
  // after DELETE and CLEAR.
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("COPY.MEM"))));
  EXPECT_EQ(Windows().OpenMemoryFileList.Count(), 1);
  EXPECT_EQ(Var(QStringLiteral("A")), QStringLiteral("1"));
  EXPECT_TRUE(CurrentMemoryEditor()->isVisible());
}

TEST_F(ObjectVerbsTest, FlushWithVarsAssignsTheParametersInTheFileNowCurrent) {
  // KEEP makes a first memory file current; the CREATE then makes a second one current.
  Run(QStringLiteral("EV KEEP=1"));
  const QString first = Rt().CurrentMemoryFile;
  RunInProgram(QStringLiteral("CREATE [.MEM]"));
  const QString second = Rt().CurrentMemoryFile;
  ASSERT_NE(first, second);
  // arg(second) puts the full path of the second file into the reference. FLUSH closes it and
  // assigns A and B only after the first is current again, so they land beside KEEP.
  Run(QStringLiteral("FLUSH [%1;VARS A=1,B='two'").arg(second));
  ASSERT_EQ(State(), 0);
  ASSERT_EQ(Error(), 0);
  EXPECT_EQ(Windows().OpenMemoryFileList.Count(), 1);
  EXPECT_EQ(Rt().CurrentMemoryFile, first);
  EXPECT_EQ(Var(QStringLiteral("KEEP")), QStringLiteral("1"));
  EXPECT_EQ(Var(QStringLiteral("A")), QStringLiteral("1"));
  EXPECT_EQ(Var(QStringLiteral("B")), QStringLiteral("two"));
}

TEST_F(ObjectVerbsTest, FlushOfAWindowInEditModeReallyClosesIt) {
  // CREATE with a name leaves the new editor in EditMode.
  RunInProgram(QStringLiteral("CREATE [NEW.MEM"));
  QPointer<TSysMemEditor> editor = CurrentMemoryEditor();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->Flags.EditMode);
  Run(QStringLiteral("FLUSH [NEW.MEM"));
  ASSERT_EQ(State(), 0);
  // Either end counts: the editor already deleted, or marked Closing without CloseResumes so the
  // close is not undone.
  EXPECT_TRUE(!editor || (editor->Closing && !editor->Flags.CloseResumes));
  EXPECT_EQ(Windows().OpenMemoryFileList.Count(), 0);
}

TEST_F(ObjectVerbsTest, FlushClosesANewDocumentAndItsEntryGoesWithIt) {
  Run(QStringLiteral("CREATE [.VOT]"));
  QPointer<QWidget> document = Windows().CurrentWindow;
  ASSERT_EQ(Windows().OpenWPDocuments.Count(), 1);
  // A new document takes the name NONAME1.VOT.
  Run(QStringLiteral("FLUSH [NONAME1.VOT"));
  ASSERT_EQ(State(), 0);
  ASSERT_EQ(Error(), 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(document.isNull());
  EXPECT_EQ(Windows().OpenWPDocuments.Count(), 0);
  // Its OpenWPDocuments entry went with the window, so a second FLUSH of the same name finds
  // nothing and gives ErrFileNotFound as its state.
  Run(QStringLiteral("FLUSH [NONAME1.VOT"));
  EXPECT_EQ(State(), ErrFileNotFound);
}

TEST_F(ObjectVerbsTest, DocumentsAndProgramsGoToTheirWindowServices) {
  // The limit and the word-processor folder let CREATE open a document and make COPY.VOT land in
  // the temporary folder.
  Windows().WPMaxFiles = 5;
  Rt().DefWpDir = dir_.path() + u'/';
  Run(QStringLiteral("CREATE [.VOT]"));
  Run(QStringLiteral("CREATE [.PRG]"));
  ASSERT_EQ(State(), 0);
  // The first document is kept to check HIDE's effect after the loop.
  auto* document = qobject_cast<TSysWPEditForm*>(Windows().OpenWPDocuments[0].Object.data());
  ASSERT_NE(document, nullptr);
  struct Case {
    const char* Line;
    int ErrorCode;
  };
  // A new document saves through Save As (cancelled by the script); stored
  // under a name it is written and takes that name. The program editor pages.
  const Case cases[] = {{"STORE [NONAME1.VOT", 0}, {"STORE [COPY.VOT", 0}, {"NUDGE [NONAME1.PRG", 0},
                        {"HIDE [COPY.VOT", 0},     {"HIDE [.PRG", 0}};
  for (const Case& c : cases) {
    Run(QString::fromLatin1(c.Line));
    EXPECT_EQ(State(), 0) << c.Line;
    EXPECT_EQ(Error(), c.ErrorCode) << c.Line;
  }
  EXPECT_TRUE(document->Flags.Hidden);
  EXPECT_FALSE(document->isVisible());
  EXPECT_TRUE(QFileInfo::exists(dir_.filePath(QStringLiteral("COPY.VOT"))));
  // FLUSH [.PRG takes the only program editor; after the deferred deletes its entry is gone.
  Run(QStringLiteral("FLUSH [.PRG"));
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Error(), 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Windows().OpenProgramEditors.Count(), 0);
}

TEST_F(ObjectVerbsTest, HideHidesAMemoryWindowAndMarksIt) {
  WriteMemoryFile(QStringLiteral("MAIN.MEM"), {{QStringLiteral("A"), QStringLiteral("1")}});
  ASSERT_TRUE(OpenMemory(Path(QStringLiteral("MAIN.MEM"))));
  TSysMemEditor* editor = CurrentMemoryEditor();
  ASSERT_TRUE(editor->isVisible());
  Run(QStringLiteral("HIDE [MAIN.MEM"));
  ASSERT_EQ(State(), 0);
  ASSERT_EQ(Error(), 0);
  // HIDE only hides: the window is marked Hidden, and its entry stays in the open list.
  EXPECT_FALSE(editor->isVisible());
  EXPECT_TRUE(editor->Flags.Hidden);
  EXPECT_EQ(Windows().OpenMemoryFileList.Count(), 1);
}

TEST_F(ObjectVerbsTest, NudgeOfADocumentReportsThatPagesAreNotAvailableYet) {
  Run(QStringLiteral("CREATE [.VOT]"));
  Run(QStringLiteral("NUDGE [NONAME1.VOT"));
  EXPECT_EQ(State(), 0);
  // The state stays 0 while the error code carries ErrNotSupported, unlike the references above,
  // which report through the state.
  EXPECT_EQ(Error(), ErrNotSupported);
}

// Two screens, one on top of the window stack in a nested edit; the other is
// being edited under it.
class NestedEditTest : public ObjectVerbsTest {
 protected:
  // The screen deletes itself when closed and is entered in OpenScreens under its name in upper
  // case.
  TSysDBBrowseForm* AddScreen(const QString& name) {
    auto* screen = new TSysDBBrowseForm();
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->FileName = name;
    Windows().OpenScreens.Add(name.toUpper(), screen);
    return screen;
  }
};

TEST_F(NestedEditTest, FlushAndHideRefuseAScreenUnderANestedEdit) {
  QPointer<TSysDBBrowseForm> under = AddScreen(QStringLiteral("UNDER.SCR"));
  QPointer<TSysDBBrowseForm> top = AddScreen(QStringLiteral("TOP.SCR"));
  // UNDER is in edit mode and not Free, and TOP is pushed above it.
  under->Flags.EditMode = true;
  under->Flags.Free = false;
  PushWindow(under);
  PushWindow(top);
  // FLUSH and HIDE of UNDER each give ErrNestedEdit and leave it neither flushed nor hidden.
  for (const char* line : {"FLUSH [UNDER.SCR", "HIDE [UNDER.SCR"}) {
    Run(QString::fromLatin1(line));
    EXPECT_EQ(State(), ErrNestedEdit) << line;
    ASSERT_TRUE(under) << line;
    EXPECT_FALSE(under->Flushed) << line;
    EXPECT_FALSE(under->Flags.Hidden) << line;
  }
  EXPECT_EQ(Windows().TopWindow.data(), top.data());
  // TOP, at the top of the stack, can still be flushed.
  Run(QStringLiteral("FLUSH [TOP.SCR"));
  EXPECT_EQ(State(), 0);
  EXPECT_TRUE(!top || top->Flushed);
  // UNDER is never flushed, so the test deletes it itself.
  delete under.data();
}

TEST_F(NestedEditTest, AScreenWorksOnItsObjectOrOnTheCurrentTable) {
  QPointer<TSysDBBrowseForm> screen = AddScreen(QStringLiteral("CUST.SCR"));
  struct Case {
    const char* Line;
    const char* Object;  // the current object afterwards; "" = none
  };
  // Without an object a current data table is needed (5). An object becomes
  // the current object and its command runs through EXECUTE, which fails
  // here since the screen holds no such object.
  const Case cases[] = {{"NUDGE [CUST.SCR", ""},
                        {"STORE [CUST.SCR", ""},
                        {"CREATE [CUST.SCR", ""},
                        {"NUDGE NAME[CUST.SCR", "NAME[CUST.SCR"},
                        {"STORE CITY[CUST.SCR", "CITY[CUST.SCR"},
                        {"FLUSH ZIP[CUST.SCR", "ZIP[CUST.SCR"},
                        {"CREATE NO[CUST.SCR", "NO[CUST.SCR"}};
  for (const Case& c : cases) {
    // CurrentQueryObject is cleared before each line so its value afterwards shows only what that
    // line set.
    Rt().CurrentQueryObject.clear();
    Run(QString::fromLatin1(c.Line));
    // An empty Object marks the cases without an object, which expect ErrSyntax.
    if (*c.Object == 0) {
      EXPECT_EQ(State(), ErrSyntax) << c.Line;
    }
    else EXPECT_NE(State(), 0) << c.Line;
    EXPECT_EQ(Rt().CurrentQueryObject, QString::fromLatin1(c.Object)) << c.Line;
    // No case leaves the interpreter waiting for the user.
    EXPECT_FALSE(Waits()) << c.Line;
  }
  // No case closes the screen, so it is deleted here.
  delete screen.data();
}

TEST_F(ObjectVerbsTest, ClearAndDeleteWorkOnTheMemoryFileGetReaches) {
  WriteMemoryFile(QStringLiteral("MAIN.MEM"), {{QStringLiteral("A"), QStringLiteral("1")},
                                              {QStringLiteral("B"), QStringLiteral("2")},
                                              {QStringLiteral("C"), QStringLiteral("3")}});
  ASSERT_TRUE(OpenMemory(Path(QStringLiteral("MAIN.MEM"))));
  // B is deleted by name; A and C stay.
  Run(QStringLiteral("DELETE B[MAIN.MEM"));
  ASSERT_EQ(State(), 0);
  ASSERT_EQ(Error(), 0);
  EXPECT_EQ(Var(QStringLiteral("B")), QStringLiteral("<none>"));
  EXPECT_EQ(Var(QStringLiteral("A")), QStringLiteral("1"));
  Run(QStringLiteral("CLEAR [MAIN.MEM;ALL"));
  ASSERT_EQ(State(), 0);
  ASSERT_EQ(Error(), 0);
  // CLEAR with ;ALL leaves the grid a single row with an empty name.
  EXPECT_EQ(CurrentMemoryEditor()->Grid().RowCount(), 1);
  EXPECT_EQ(CurrentMemoryEditor()->Grid().Row(0).Name, QString());
  // The file itself is untouched until a save.
  EXPECT_EQ(ValueIn(ReadMemoryFile(QStringLiteral("MAIN.MEM")), QStringLiteral("B")), QStringLiteral("2"));
}

TEST_F(ObjectVerbsTest, DeleteAndClearOfAProgramDoNothingWhileAProgramRuns) {
  // The limit allows the program editor that CREATE [.PRG] opens.
  Windows().PrgMaxFiles = 5;
  Run(QStringLiteral("CREATE [.PRG]"));
  ASSERT_EQ(State(), 0);
  auto* editor = qobject_cast<TSysProgEditForm*>(Windows().OpenProgramEditors[0].Object.data());
  ASSERT_NE(editor, nullptr);
  for (const char* line : {"DELETE [NONAME1.PRG", "CLEAR [NONAME1.PRG"}) {
    // The page is reset for each verb so both verbs start from a page with a line.
    editor->SetProgramLines({"\tEC A"});
    // Run as a program's line, the verb leaves state and error at 0 and the page unchanged.
    RunInProgram(QString::fromLatin1(line));
    EXPECT_EQ(State(), 0) << line;
    EXPECT_EQ(Error(), 0) << line;
    EXPECT_EQ(editor->ProgramLines(), QStringList({"\tEC A"})) << line;
    // At the prompt the editor is asked: its only page goes.
    Run(QString::fromLatin1(line));
    EXPECT_EQ(State(), 0) << line;
    EXPECT_EQ(Error(), 0) << line;
    EXPECT_EQ(editor->ProgramLines(), QStringList()) << line;
  }
}

// Records what PRINT sends to the printer.
class LinePrinter : public MemPrintDevice {
 public:
  // Every text DrawLine received, in order.
  QStringList Lines;
  // The title passed to Begin.
  QString Title;
  QStringList PrinterNames() const override { return {QStringLiteral("Office")}; }
  bool Begin(const QString&, const QString& title) override {
    Title = title;
    return true;
  }
  int PageHeight() const override { return 10000; }
  QPoint PrintingOffset() const override { return {0, 0}; }
  int FontHeight(const QFont&) override { return 10; }
  bool DrawLine(int, int, const QFont&, const QString& text) override {
    Lines << text;
    return true;
  }
  // Each call reports success, so nothing cuts the print run short.
  bool NewPage() override { return true; }
  bool End() override { return true; }
};

TEST_F(ObjectVerbsTest, PrintPrintsTheMemoryFileGetReaches) {
  // The raw pointer is kept to read what was printed after ownership moves to SetMemPrinter.
  auto device = std::make_unique<LinePrinter>();
  LinePrinter* printer = device.get();
  SetMemPrinter(std::move(device));
  WriteMemoryFile(QStringLiteral("MAIN.MEM"), {{QStringLiteral("CITY"), QStringLiteral("Oslo")}});
  // MAIN.MEM is written but not opened; PRINT reaches it through its full path, as GET would.
  Run(QStringLiteral("PRINT [%1").arg(Path(QStringLiteral("MAIN.MEM"))));
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Error(), 0);
  EXPECT_TRUE(printer->Title.startsWith(QStringLiteral("MAIN.MEM"))) << printer->Title.toStdString();
  // MemPrintLine builds the expected printed line for a name and value.
  EXPECT_TRUE(printer->Lines.contains(MemPrintLine(QStringLiteral("CITY"), QStringLiteral("Oslo"))));
  SetMemPrinter(nullptr);
}

TEST_F(ObjectVerbsTest, VerbsThroughGetStopOnGetsCode) {
  // NOWHERE.MEM does not exist; each verb goes through GET and stops on its code, which may come
  // as state or as error, hence the check on their sum.
  for (const char* line : {"DELETE [NOWHERE.MEM", "CLEAR [NOWHERE.MEM", "PRINT [NOWHERE.MEM"}) {
    Run(QString::fromLatin1(line));
    EXPECT_NE(State() + Error(), 0) << line;
  }
}

class DataSelectVerbsTest : public DataSelectTest {};

TEST_F(DataSelectVerbsTest, NudgeStepsThroughTheRowsAndStopsAtEitherEnd) {
  // Enter opens the table with rows A and B and leaves it on the first row.
  Enter(false, true, {QStringLiteral("A"), QStringLiteral("B")});
  // RVS steps back; from the first row that gives ErrEndOfFile.
  Run(QStringLiteral("NUDGE [ORDERS.DS;RVS"));
  EXPECT_EQ(State(), ErrEndOfFile);
  Run(QStringLiteral("NUDGE [ORDERS.DS"));
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(table_.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("B"));
  // From B, the last row, another step forward gives ErrEndOfFile.
  Run(QStringLiteral("NUDGE [ORDERS.DS"));
  EXPECT_EQ(State(), ErrEndOfFile);
}

TEST_F(DataSelectVerbsTest, StorePostsTheRowBeingEdited) {
  Enter(false, true, {QStringLiteral("A")});
  // CREATE on the select puts the table into insert; the test then fills the new row itself.
  Run(QStringLiteral("CREATE [ORDERS.DS"));
  ASSERT_EQ(table_.State(), dsInsert);
  table_.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("NEW"));
  Run(QStringLiteral("STORE [ORDERS.DS"));
  EXPECT_EQ(State(), 0);
  // STORE posted the row: the table is back in browse with two rows.
  EXPECT_EQ(table_.State(), dsBrowse);
  EXPECT_EQ(table_.RecordCount(), 2);
  // A row not being edited is left alone.
  Run(QStringLiteral("STORE [ORDERS.DS"));
  EXPECT_EQ(State(), 0);
}

TEST_F(DataSelectVerbsTest, DeleteRemovesTheCurrentRow) {
  Enter(false, true, {QStringLiteral("A"), QStringLiteral("B")});
  // A is the first and current row; once it is deleted, B is current.
  Run(QStringLiteral("DELETE [ORDERS.DS"));
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Error(), 0);
  EXPECT_EQ(table_.RecordCount(), 1);
  EXPECT_EQ(table_.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("B"));
}

TEST_F(DataSelectVerbsTest, DeleteOnAReadOnlySelectGives30) {
  // The table is opened read-only with no rows; DELETE gives ErrPermissionDenied as its state.
  Enter(true, true);
  Run(QStringLiteral("DELETE [ORDERS.DS"));
  EXPECT_EQ(State(), ErrPermissionDenied);
}

// FLUSH lets a select that nobody uses go, with or without cached updates
// (without ";DBAPPLY" there is nothing to commit); once gone it is not found.
TEST_F(DataSelectVerbsTest, FlushClosesTheSelectThroughTheDataServices) {
  for (bool cached : {false, true}) {
    // Each pass enters the select again, since the FLUSH removed it from OpenDataSelectTable.
    Rt().DBCache = cached;
    Enter(false, true, {QStringLiteral("A")});
    Run(QStringLiteral("FLUSH [ORDERS.DS"));
    EXPECT_EQ(Error(), 0);
    EXPECT_EQ(State(), 0);
    EXPECT_EQ(DataFiles().OpenDataSelectTable.Count(), 0);
    Run(QStringLiteral("FLUSH [ORDERS.DS"));
    EXPECT_NE(Error() + State(), 0);
    // table_ is closed so the next pass can open it again.
    table_.Close();
  }
}

TEST_F(ObjectVerbsTest, HelpChoosesTheHelpFileAndReportsThatNoViewerIsAvailable) {
  // DefProgramDir and an empty MYAPP.HLP in it let HELP choose that file; ApplicationHelpFile
  // shows the chosen path even though showing it gives ErrNotSupported.
  Rt().DefProgramDir = dir_.path() + u'/';
  QFile help(Path(QStringLiteral("MYAPP.HLP")));
  ASSERT_TRUE(help.open(QIODevice::WriteOnly));
  help.close();
  Run(QStringLiteral("HELP Printing[MYAPP.HLP"));
  EXPECT_EQ(Error(), ErrNotSupported);
  EXPECT_EQ(ApplicationHelpFile(), Rt().DefProgramDir + QStringLiteral("MYAPP.HLP"));
  Run(QStringLiteral("HELP"));  // no current file does not stop HELP
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Error(), ErrNotSupported);
  Run(QStringLiteral("HELP [.ABCD"));
  EXPECT_EQ(State(), ErrSyntax);
  EXPECT_EQ(Error(), 0);
}

}  // namespace
