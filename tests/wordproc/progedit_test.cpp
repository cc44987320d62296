// The program editor window: opening, editing with real key presses and saving
// a program that the run loop then runs; old files; paging, deleting,
// clearing and searching; lines and labels; names, locks and closing.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTableWidget>
#include <QTest>

#include "interpreter/programstore.h"
#include "interpreter/runlooptestsupport.h"
#include "runtime/errorcodes.h"
#include "runtime/filenames.h"
#include "runtime/windowlists.h"
#include "shell/config.h"
#include "wordproc/progfile.h"
#include "wordproc/wordproc.h"

namespace {

// Each window opened through Get or Make is recorded in forms_, so TearDown can delete those still
// alive before the base fixture is torn down.
class ProgramEditorTest : public RunLoopTest {
 protected:
  void TearDown() override {
    // Deleting through a QPointer does nothing for a window the test already deleted; posted
    // deferred deletions are then flushed so windows that closed themselves are destroyed before
    // RunLoopTest::TearDown runs.
    for (QPointer<TSysProgEditForm>& form : forms_) delete form.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    RunLoopTest::TearDown();
  }

  // Every test file lives in the fixture's folder.
  QString Path(const QString& name) const { return QDir(folder).filePath(name); }
  void WriteBytes(const QString& name, const QByteArray& bytes) {
    QFile file(Path(name));
    // Truncate makes the new bytes replace a file written by an earlier step; a failed open ends
    // the helper, and the caller goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }
  QStringList StoredLines(const QString& name) {
    QStringList lines;
    // Reads the file as the program store does, so tests compare what is on disk and not what the
    // window shows.
    EXPECT_TRUE(ReadProgramDocument(Path(name), lines));
    return lines;
  }

  // The editor GET opened, shown and focused.
  TSysProgEditForm* Get(const QString& name) {
    // The window is found as the current window after the GET verb runs; the result is null when
    // that window is not a program editor.
    Issue(QStringLiteral("GET [") + name);
    auto* form = qobject_cast<TSysProgEditForm*>(Windows().CurrentWindow.data());
    if (form) Focus(form);
    return form;
  }
  // A window that is not opened from a file, named name.
  TSysProgEditForm* Make(const QString& name, const QStringList& lines = {}) {
    auto* form = new TSysProgEditForm();
    forms_ << form;
    // The path need not exist; lines are set only when given, so Make with no lines leaves the
    // editor empty.
    form->CreateandOpen(Path(name));
    if (!lines.isEmpty()) form->SetProgramLines(lines);
    Focus(form);
    return form;
  }
  void Focus(TSysProgEditForm* form) {
    // Focus records the form as well, so windows from Get are tracked; a window from Make is then
    // listed twice, and after the first delete both pointers are null, so TearDown deletes it only
    // once.
    forms_ << form;
    form->resize(800, 600);
    form->show();
    form->activateWindow();
    form->Editor->setFocus();
    QApplication::processEvents();
  }
  static void Type(TSysProgEditForm* form, const QString& text) { QTest::keyClicks(form->Editor, text); }
  static void Key(TSysProgEditForm* form, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(form->Editor, key, mods);
  }
  // A text of pages whose first lines are P1, P2, ...
  static void Pages(TSysProgEditForm* form, int count) {
    // ClearAll comes first so the new pages replace the old text, and the cursor is put back at 0
    // so paging starts from page 1.
    QStringList pages;
    for (int i = 1; i <= count; ++i) pages << QStringLiteral("\tP%1").arg(i);
    form->ClearAll();
    form->Editor->InsertText(pages.join(u'\f'));
    form->Editor->SetCursorPosition(0);
  }

  QList<QPointer<TSysProgEditForm>> forms_;
};

// The expected lines trace the keys: End then Return adds "\tCA SUB" after the first line;
// Ctrl+End, Return and Backspace open a line without its tab, so "SUB", Tab and the command make a
// labelled line; Return then starts "\tRE".
TEST_F(ProgramEditorTest, OpenEditWithKeysSaveAndTheRunLoopRunsTheSavedProgram) {
  Program("MAIN", {"\tEC TRACE ON", "\tQUIT"});
  TSysProgEditForm* form = Get(QStringLiteral("MAIN.PRG"));
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->Editor->hasFocus());
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Program Editor - MAIN.PRG"));
  EXPECT_TRUE(form->FileOnDisk);

  Key(form, Qt::Key_End);
  Key(form, Qt::Key_Return);  // a new line starts as an unlabelled command line
  Type(form, QStringLiteral("CA SUB"));
  Key(form, Qt::Key_End, Qt::ControlModifier);
  Key(form, Qt::Key_Return);
  Key(form, Qt::Key_Backspace);  // a label instead
  Type(form, QStringLiteral("SUB"));
  Key(form, Qt::Key_Tab);
  Type(form, QStringLiteral("EC TRACE ON"));
  Key(form, Qt::Key_Return);
  Type(form, QStringLiteral("RE"));
  const QStringList expected = {"\tEC TRACE ON", "\tCA SUB", "\tQUIT", "SUB\tEC TRACE ON", "\tRE"};
  EXPECT_EQ(form->ProgramLines(), expected);
  EXPECT_TRUE(form->IsModified());

  // Leaving the editor brings the loaded program up to date.
  form->UpdateProgramPanel();
  // LabelLines holds zero-based line numbers as text: SUB is the fourth line, so "3".
  ASSERT_NE(form->LoadedProgram(), nullptr);
  EXPECT_EQ(form->LoadedProgram()->Labels, QStringList({"SUB"}));
  EXPECT_EQ(form->LoadedProgram()->LabelLines, QStringList({"3"}));

  // Saving clears the modified flag and writes exactly the lines the editor shows.
  ASSERT_TRUE(form->SysWPSave());
  EXPECT_FALSE(form->IsModified());
  EXPECT_EQ(StoredLines(QStringLiteral("MAIN.PRG")), expected);

  // With the window gone, the run loop reads the saved file.
  delete form;
  // With no loaded program left under the .PRX name and no editor open, EX must read MAIN.PRG from
  // disk.
  EXPECT_EQ(FindLoadedProgram(Path(QStringLiteral("MAIN.PRX"))), nullptr);
  EXPECT_EQ(Windows().OpenProgramEditors.Count(), 0);
  Issue(QStringLiteral("EX [MAIN.PRG"));
  // The trace shows the call into SUB and its return, in the order of the saved lines.
  EXPECT_EQ(traced, QStringList({"EC TRACE ON", "CA SUB", "EC TRACE ON", "RE"}));
  EXPECT_EQ(Reports(), 0);
}

TEST_F(ProgramEditorTest, TheRunLoopRunsWhatAnOpenEditorShows) {
  Program("MAIN", {"\tQUIT"});
  TSysProgEditForm* form = Get(QStringLiteral("MAIN.PRG"));
  ASSERT_NE(form, nullptr);
  Key(form, Qt::Key_Home, Qt::ControlModifier);
  // Tab and the text typed at the very start, then Return, put a new first line in front of
  // "\tQUIT".
  Key(form, Qt::Key_Tab);
  Type(form, QStringLiteral("EC TRACE ON"));
  Key(form, Qt::Key_Return);
  // Leaving the editor brings the loaded program up to date.
  QWidget other(form);
  other.setFocusPolicy(Qt::StrongFocus);
  other.show();
  other.setFocus();
  QApplication::processEvents();
  ASSERT_FALSE(form->Editor->hasFocus());
  EXPECT_FALSE(form->PanelOutOfDate);
  Issue(QStringLiteral("EX [MAIN.PRG"));
  EXPECT_EQ(traced, QStringList({"EC TRACE ON"}));
  // The file still holds only QUIT, so the traced command can only have come from the open editor.
  EXPECT_EQ(StoredLines(QStringLiteral("MAIN.PRG")), QStringList({"\tQUIT"})) << "not saved";
}

TEST_F(ProgramEditorTest, RichProgramsRunOpenAndAreSavedAsPlainText) {
  // A program wrapped in RTF runs as it is, opens as plain lines and is saved back as plain text
  // with a CRLF after each line.
  WriteBytes(QStringLiteral("RICH.PRG"), "{\\rtf1\\ansi \\tab EC TRACE ON\\par \\tab QUIT}");
  Issue(QStringLiteral("EX [RICH.PRG"));
  EXPECT_EQ(traced, QStringList({"EC TRACE ON"}));
  EXPECT_EQ(Reports(), 0);
  TSysProgEditForm* form = Get(QStringLiteral("RICH.PRG"));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->ProgramLines(), QStringList({"\tEC TRACE ON", "\tQUIT"}));
  ASSERT_TRUE(form->SysWPSave());
  QFile saved(Path(QStringLiteral("RICH.PRG")));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), QByteArray("\tEC TRACE ON\r\n\tQUIT\r\n"));
}

TEST_F(ProgramEditorTest, StoreVerbsSaveInPlaceAndUnderANewName) {
  Program("MAIN", {"\tQUIT"});
  TSysProgEditForm* form = Get(QStringLiteral("MAIN.PRG"));
  ASSERT_NE(form, nullptr);
  Key(form, Qt::Key_End);
  Type(form, QStringLiteral(" ;REM done"));
  // The STORE verb with the open window's own name saves the edited text in place.
  Issue(QStringLiteral("STORE [MAIN.PRG"));
  EXPECT_EQ(Rt().ErrorCode, 0);
  EXPECT_EQ(StoredLines(QStringLiteral("MAIN.PRG")), QStringList({"\tQUIT ;REM done"}));
  // Storing under a new name renames the window, moves its entry in the open editors' list and the
  // loaded program's caption to the new name.
  form->SysWPStore(QStringLiteral("COPY.PRG"));
  EXPECT_EQ(Rt().ErrorCode, 0);
  EXPECT_EQ(StoredLines(QStringLiteral("COPY.PRG")), QStringList({"\tQUIT ;REM done"}));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Program Editor - COPY.PRG"));
  // Entries in the list are keyed by the full path in upper case; the form's index must equal that
  // key's index.
  EXPECT_EQ(Windows().OpenProgramEditors.IndexOfObject(form), Windows().OpenProgramEditors.IndexOf(Path("COPY.PRG").toUpper()));
  ASSERT_NE(form->LoadedProgram(), nullptr);
  EXPECT_TRUE(SameFileName(form->LoadedProgram()->Caption, Path(QStringLiteral("COPY.PRX"))));
}

TEST_F(ProgramEditorTest, StoreAndSaveAsRefuse) {
  TSysProgEditForm* form = Make(QStringLiteral("A.PRG"), {"\tQUIT"});
  struct Case {
    QString Target;
    int Code;
  } cases[] = {{QStringLiteral("HTTP://host/dir/a.prg"), ErrPermissionDenied},
               {Path(QStringLiteral("missing/a.prg")), ErrFileNotFound}};
  for (const Case& c : cases) {
    form->SysWPStore(c.Target);
    EXPECT_EQ(Rt().ErrorCode, c.Code) << c.Target.toStdString();
  }
  EXPECT_EQ(form->FileName, Path(QStringLiteral("A.PRG")));
  // With ReadOnlyPrograms set, SaveAs fails with ErrReadOnlyFile before any dialog, so the prompt
  // history stays empty.
  Interp().Kept.ReadOnlyPrograms = true;
  EXPECT_FALSE(form->SysWPSaveAs());
  EXPECT_EQ(Rt().ErrorCode, ErrReadOnlyFile);
  EXPECT_TRUE(ScriptedPrompts().History().empty()) << "no dialog";
  Interp().Kept.ReadOnlyPrograms = false;
  // The scripted answer has no extension, and the saved file gets .PRG.
  ScriptedPrompts().PushText(Path(QStringLiteral("NEWNAME")));
  EXPECT_TRUE(form->SysWPSaveAs());
  EXPECT_EQ(form->FileName, Path(QStringLiteral("NEWNAME.PRG")));
  EXPECT_EQ(StoredLines(QStringLiteral("NEWNAME.PRG")), QStringList({"\tQUIT"}));
}

TEST_F(ProgramEditorTest, CloseAsksToSaveAndKeepsTheWindowWhenTheSaveFails) {
  TSysProgEditForm* form = Make(QStringLiteral("A.PRG"));
  Type(form, QStringLiteral("QUIT"));
  // Cancel to the save question keeps the window open; Yes saves and lets it close.
  ScriptedPrompts().PushResult(mrCancel);
  EXPECT_FALSE(form->FormCloseQuery());
  ASSERT_EQ(ScriptedPrompts().History().size(), 1u);
  EXPECT_EQ(ScriptedPrompts().History()[0].Text, QStringLiteral("Save changes to ") + Path("A.PRG") + u'?');
  ScriptedPrompts().PushResult(mrYes);
  EXPECT_TRUE(form->FormCloseQuery());
  EXPECT_EQ(StoredLines(QStringLiteral("A.PRG")), QStringList({"QUIT"}));

  // A path in a missing folder: the save after Yes fails, and the window must stay open.
  TSysProgEditForm* lost = Make(QStringLiteral("nofolder/B.PRG"));
  Type(lost, QStringLiteral("X"));
  ScriptedPrompts().PushResult(mrYes);
  EXPECT_FALSE(lost->FormCloseQuery()) << "nothing was written, so the window stays";
  // A program running without ;ASK is not asked.
  Rt().ProgramRunning = true;
  ScriptedPrompts().ClearHistory();
  // With ProgramRunning set, closing is allowed even with unsaved text, and nothing is asked.
  EXPECT_TRUE(lost->FormCloseQuery());
  EXPECT_TRUE(ScriptedPrompts().History().empty());
  Rt().ProgramRunning = false;
}

TEST_F(ProgramEditorTest, AnOldFileConvertsWithItsLastLine) {
  // Each old record is a marker byte and its text after the leading 0xFF; marker 1 makes the label
  // START, marker 0 the commands.
  QByteArray old("\xFF", 1);
  for (const auto& [marker, text] : std::initializer_list<std::pair<char, QByteArray>>{
           {1, "START"}, {0, "GE CUSTOMER.DAT #0 ;REM first"}, {0, "CL VARS.MEM"}, {0, "EC TRACE ON"}})
    old += marker + text;
  WriteBytes(QStringLiteral("OLD.PRG"), old);
  TSysProgEditForm* form = Get(QStringLiteral("OLD.PRG"));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Rt().ErrorCode, 0);
  // The label joins the next command on one line; GE on .DAT becomes .DB with ";KEY *DEF" put
  // before ";REM" (two blanks), CL on a .MEM file gets ";ALL", and the last record is kept.
  EXPECT_EQ(form->ProgramLines(),
            QStringList({"START\tGE CUSTOMER.DB #0  ;KEY *DEF ;REM first", "\tCL VARS.MEM ;ALL", "\tEC TRACE ON"}));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Program Editor - OLD.PRG (Converted from DOS .PRG file)"));
  // The converted text does not count as the file on disk, and the title says it was converted.
  EXPECT_FALSE(form->FileOnDisk);
  EXPECT_EQ(form->LoadedProgram()->Labels, QStringList({"START"}));
  // The replacement dialog was offered (and cancelled: the fixed rules ran).
  ASSERT_FALSE(ScriptedPrompts().History().empty());
  EXPECT_EQ(ScriptedPrompts().History()[0].Caption, QStringLiteral("Program Conversion Simple Replacements"));

  // A lone 0xFF holds no records and opens as an editor with no lines.
  WriteBytes(QStringLiteral("EMPTY.PRG"), QByteArray("\xFF", 1));
  TSysProgEditForm* empty = Get(QStringLiteral("EMPTY.PRG"));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->ProgramLines(), QStringList());
}

TEST_F(ProgramEditorTest, ConversionFromTheMenuTakesTheUsersPairs) {
  TSysProgEditForm* form = Make(QStringLiteral("A.PRG"), {"\tPR X ;DVC 1", "\tGE X.DAT #N"});
  // The handler fills the first row of StringGrid1 with a search text and its replacement and
  // accepts; without the grid it rejects.
  ScriptedPrompts().SetDialogHandler([](QDialog& dialog) {
    auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("StringGrid1"));
    if (!grid) return int(QDialog::Rejected);
    grid->setItem(0, 0, new QTableWidgetItem(QStringLiteral(";dvc 1")));
    grid->setItem(0, 1, new QTableWidgetItem(QStringLiteral(";PRI 'DIRECT' ;DVC 7")));
    return int(QDialog::Accepted);
  });
  // A Cancel answer to the first trigger leaves both lines as they were.
  ScriptedPrompts().PushResult(mrCancel);
  form->findChild<QAction*>(QStringLiteral("ConvertOldtoNewSyntax1"))->trigger();
  EXPECT_EQ(form->ProgramLines(), QStringList({"\tPR X ;DVC 1", "\tGE X.DAT #N"})) << "cancelled";
  // With Ok, the pair matches ";DVC 1" regardless of case, and the fixed rules turn "X.DAT #N"
  // into "X.DB #@N".
  ScriptedPrompts().PushResult(mrOk);
  form->findChild<QAction*>(QStringLiteral("ConvertOldtoNewSyntax1"))->trigger();
  EXPECT_EQ(form->ProgramLines(), QStringList({"\tPR X ;PRI 'DIRECT' ;DVC 7", "\tGE X.DB #@N"}));
  EXPECT_TRUE(form->IsModified());
}

TEST_F(ProgramEditorTest, EnterAndShiftEnterTypeTheSeparator) {
  // NeedTwoTabsInProg makes the label separator two tabs.
  Config().NeedTwoTabsInProg = true;
  TSysProgEditForm* form = Make(QStringLiteral("A.PRG"));
  EXPECT_EQ(form->LabelSeparator, QStringLiteral("\t\t"));
  Type(form, QStringLiteral("X"));
  // Shift+Return breaks the line inside the paragraph and types the separator and three blanks; a
  // plain Return starts a new paragraph holding only the separator.
  Key(form, Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(form->Editor->GetLines(), QStringList({QStringLiteral("X\n\t\t   ")}));
  Key(form, Qt::Key_Return);
  EXPECT_EQ(form->Editor->GetLines(), QStringList({QStringLiteral("X\n\t\t   "), QStringLiteral("\t\t")}));
  // A paragraph that starts with a tab already gets none.
  form->SetProgramLines({"A\tB"});
  // Return at position 1 splits "A\tB" before its tab, so the new paragraph already starts with
  // one and gets no more.
  form->Editor->SetCursorPosition(1);
  Key(form, Qt::Key_Return);
  EXPECT_EQ(form->Editor->GetLines(), QStringList({"A", "\tB"}));
  // A label and one tab is no separator here: the line is a label.
  form->SetProgramLines({"MY LABEL\tGO", "L2\t\tGO"});
  // PanelOutOfDate is forced so UpdateProgramPanel rebuilds; with two tabs needed, "MY LABEL\tGO"
  // is all label, its blank dropped.
  form->PanelOutOfDate = true;
  form->UpdateProgramPanel();
  EXPECT_EQ(form->LoadedProgram()->Labels, QStringList({"MYLABEL\tGO", "L2"}));
  EXPECT_EQ(form->LoadedProgram()->Code, QStringList({"", "GO"}));
}

TEST_F(ProgramEditorTest, GoToLineAndLabel) {
  // GotoLabel ignores case and blanks: "mylabel" finds "my label" on paragraph 2; an unknown label
  // shows a message and a cancelled prompt does nothing, the caret staying put both times.
  TSysProgEditForm* form = Make(QStringLiteral("A.PRG"), {"FIRST\tEC A", "\tCA FIRST", "my label\tRE", "\tQUIT"});
  QAction* gotoLabel = form->findChild<QAction*>(QStringLiteral("GotoLabel1"));
  ASSERT_NE(gotoLabel, nullptr);
  ScriptedPrompts().PushText(QStringLiteral("mylabel"));
  gotoLabel->trigger();
  EXPECT_EQ(form->Editor->CaretParagraph(), 2);
  ScriptedPrompts().PushText(QStringLiteral("nowhere"));
  gotoLabel->trigger();
  EXPECT_EQ(ScriptedPrompts().History().back().Text, QStringLiteral("Label \"nowhere\" not found in this program!"));
  EXPECT_EQ(form->Editor->CaretParagraph(), 2);
  ScriptedPrompts().PushCancel();
  gotoLabel->trigger();
  EXPECT_EQ(form->Editor->CaretParagraph(), 2);

  struct LineCase {
    const char* Answer;
    int Paragraph;
  } lines[] = {{"2", 1}, {"99", 3}, {"0", 3}, {"-4", 3}, {"abc", 3}, {"1", 0}};
  for (const LineCase& c : lines) {
    ScriptedPrompts().PushText(QString::fromLatin1(c.Answer));
    form->findChild<QAction*>(QStringLiteral("GotoLine1"))->trigger();
    EXPECT_EQ(form->Editor->CaretParagraph(), c.Paragraph) << c.Answer;
  }

  // The pop-up item offers the label under the cursor, the first one too.
  form->Editor->SetCursorPosition(int(QStringLiteral("FIRST\tEC A\r\tCA FI").size()));
  bool enabled = false;
  EXPECT_EQ(form->GotoLabelItemCaption(enabled), QStringLiteral("Goto Label: FIRST . On line no.: 1"));
  EXPECT_TRUE(enabled);
  form->GotoLabelAtWordClick();
  EXPECT_EQ(form->Editor->CaretParagraph(), 0);
  // Inside "EC" on the first line there is no label under the cursor, so the item reads "No Label"
  // and is disabled.
  form->Editor->SetCursorPosition(int(QStringLiteral("FIRST\tE").size()));
  EXPECT_EQ(form->GotoLabelItemCaption(enabled), QStringLiteral("No Label"));
  EXPECT_FALSE(enabled);
}

TEST_F(ProgramEditorTest, PagingCommands) {
  TSysProgEditForm* form = Make(QStringLiteral("A.PRG"));
  Pages(form, 3);
  ASSERT_EQ(form->PageCount(), 3);
  // A page beyond the end goes to the last page, 3.
  form->SysWPGetPage(9999);
  EXPECT_EQ(form->CursorPage(), 3);
  form->SysWPGetPage(2);
  EXPECT_EQ(form->CursorPage(), 2);
  EXPECT_EQ(form->Editor->GetParagraphText(), QStringLiteral("\tP2"));
  // Nudge steps one page forward; with OptReverse it steps back, stops at page 1 and clears
  // OptReverse once used.
  form->Nudge();
  EXPECT_EQ(form->CursorPage(), 3);
  Interp().Cmd.OptReverse = true;
  form->SysWPGetPage(1);
  form->Nudge();
  EXPECT_EQ(form->CursorPage(), 1) << "not below page 1";
  EXPECT_FALSE(Interp().Cmd.OptReverse);
  // GET #n through the verb.
  ASSERT_TRUE(form->SysWPSave());
  Issue(QStringLiteral("GET #3[A.PRG"));
  EXPECT_EQ(Rt().StateCode, 0);
  EXPECT_EQ(form->CursorPage(), 3);
}

TEST_F(ProgramEditorTest, DeletingPages) {
  TSysProgEditForm* form = Make(QStringLiteral("A.PRG"));
  Pages(form, 5);
  form->SysWPGetPage(4);
  Interp().Cmd.OptToValue = QStringLiteral("1");  // below the cursor's page: that page only
  form->DeletePage();
  EXPECT_EQ(form->ProgramLines(), QStringList({"\tP1", "\tP2", "\tP3", "\tP5"}));
  EXPECT_EQ(form->PageCount(), 4);
  form->SysWPGetPage(2);
  // "END" from page 2 deletes pages 2 to 4, leaving P1 only; "#2" from page 1 deletes pages 1 and
  // 2.
  Interp().Cmd.OptToValue = QStringLiteral("END");
  form->DeletePage();
  EXPECT_EQ(form->ProgramLines(), QStringList({"\tP1"}));
  EXPECT_EQ(form->PageCount(), 1);
  Pages(form, 3);
  form->SysWPGetPage(1);
  Interp().Cmd.OptToValue = QStringLiteral("#2");
  form->DeletePage();
  EXPECT_EQ(form->ProgramLines(), QStringList({"\tP3"}));
  Pages(form, 3);
  form->SysWPGetPage(2);
  // From page 2 with "X", only page 2 goes.
  Interp().Cmd.OptToValue = QStringLiteral("X");  // no number: the first page
  form->DeletePage();
  EXPECT_EQ(form->ProgramLines(), QStringList({"\tP1", "\tP3"}));
}

TEST_F(ProgramEditorTest, ClearingAllOfALongProgramLeavesItsPagesEmpty) {
  TSysProgEditForm* form = Make(QStringLiteral("A.PRG"));
  // With OptAll, clearing empties all 250 pages and keeps every page break: 250 empty lines.
  Pages(form, 250);
  ASSERT_EQ(form->PageCount(), 250);
  Interp().Cmd.OptAll = true;
  form->ClearPage();
  EXPECT_EQ(form->PageCount(), 250);
  const QStringList lines = form->Editor->GetLines();
  EXPECT_EQ(lines.size(), 250);
  EXPECT_EQ(lines.join(QString()), QString());
  // From the cursor's page to a ";TO" page.
  Pages(form, 4);
  Interp().Cmd.OptAll = false;
  form->SysWPGetPage(2);
  // From page 2 with ";TO" 3, pages 2 and 3 are emptied; the page count stays 4.
  Interp().Cmd.OptToValue = QStringLiteral("3");
  form->ClearPage();
  EXPECT_EQ(form->Editor->GetLines(), QStringList({"\tP1", "", "", "\tP4"}));
  EXPECT_EQ(form->PageCount(), 4);
}

TEST_F(ProgramEditorTest, SearchAndReplace) {
  TSysProgEditForm* form = Make(QStringLiteral("A.PRG"), {"\tEC one", "\tEC two", "\tEC ONE"});
  const int start = form->Editor->GetCursorPosition();
  // "X" is no valid ";TO" for a search: it fails with ErrInvalidArgument, the cursor stays and the
  // option is cleared.
  Interp().Cmd.OptToValue = QStringLiteral("X");
  form->SysWPSearch(QStringLiteral("one"), QString());
  EXPECT_EQ(Rt().ErrorCode, ErrInvalidArgument);
  EXPECT_EQ(form->Editor->GetCursorPosition(), start);
  EXPECT_TRUE(Interp().Cmd.OptToValue.isEmpty());

  // From a program, without a replacement: the next match, marked.
  Rt().ProgramRunning = true;
  form->SysWPSearch(QStringLiteral("two"), QString());
  EXPECT_EQ(Rt().ErrorCode, 0);
  EXPECT_EQ(form->Editor->GetSelectedText(), QStringLiteral("two"));
  // With a replacement, one match is replaced.
  form->SysWPSearch(QStringLiteral("one"), QStringLiteral("1"));
  EXPECT_EQ(form->ProgramLines(), QStringList({"\tEC one", "\tEC two", "\tEC 1"}));
  form->SysWPSearch(QStringLiteral("nothing"), QString());
  EXPECT_EQ(Rt().ErrorCode, ErrNotFound);
  Rt().ProgramRunning = false;

  // Asked: No, then All.
  Interp().Cmd.OptAll = true;
  ScriptedPrompts().PushResult(mrNo);
  ScriptedPrompts().PushResult(mrAll);
  form->SysWPSearch(QStringLiteral("EC"), QStringLiteral("ECHO"));
  EXPECT_EQ(form->ProgramLines(), QStringList({"\tEC one", "\tECHO two", "\tECHO 1"}));
  EXPECT_EQ(Rt().ErrorCode, 0);
  EXPECT_FALSE(Interp().Cmd.OptAll);
  // Backwards from the end.
  Interp().Cmd.OptAll = true;
  // Backwards from the end, "echo" selects the last "ECHO", on paragraph 2.
  Interp().Cmd.OptReverse = true;
  form->SysWPSearch(QStringLiteral("echo"), QString());
  EXPECT_EQ(form->Editor->GetSelectedText(), QStringLiteral("ECHO"));
  EXPECT_EQ(form->Editor->CaretParagraph(), 2);
}

TEST_F(ProgramEditorTest, DeletingTheFileAsksAgainForTheRunnableOne) {
  Program("MAIN", {"\tQUIT"});
  WriteBytes(QStringLiteral("MAIN.PRX"), "runnable");
  TSysProgEditForm* form = Get(QStringLiteral("MAIN.PRG"));
  ASSERT_NE(form, nullptr);
  QPointer<TSysProgEditForm> guard = form;
  Interp().Cmd.OptAll = true;
  // The first question is for MAIN.PRG and the second for MAIN.PRX; Ok and Cancel delete the first
  // and keep the second.
  ScriptedPrompts().PushResult(mrOk);      // the program
  ScriptedPrompts().PushResult(mrCancel);  // the runnable file
  form->DeletePage();
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("MAIN.PRG"))));
  EXPECT_TRUE(QFile::exists(Path(QStringLiteral("MAIN.PRX"))));
  ASSERT_EQ(ScriptedPrompts().History().size(), 2u);
  EXPECT_EQ(ScriptedPrompts().History()[0].Text, QStringLiteral("Delete file ") + Path("MAIN.PRG") + u'?');
  // The window closes through a deferred delete, so the posted event is flushed before the guard
  // is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull()) << "the window closes";

  // A program running silently deletes the program and leaves the runnable file.
  Program("MAIN", {"\tQUIT"});
  form = Get(QStringLiteral("MAIN.PRG"));
  ASSERT_NE(form, nullptr);
  ScriptedPrompts().ClearHistory();
  Rt().ProgramRunning = true;
  Interp().Cmd.OptAll = true;
  // With a program running, DeletePage asks nothing, deletes MAIN.PRG and keeps MAIN.PRX.
  form->DeletePage();
  Rt().ProgramRunning = false;
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("MAIN.PRG"))));
  EXPECT_TRUE(QFile::exists(Path(QStringLiteral("MAIN.PRX"))));
  EXPECT_TRUE(ScriptedPrompts().History().empty());
}

TEST_F(ProgramEditorTest, LocksFollowTheFile) {
  TSysProgEditForm* missing = Make(QStringLiteral("NONE.PRG"));
  const QString caption = missing->windowTitle();
  // Locking a file that does not exist fails with ErrFileNotFound and leaves the title unchanged.
  missing->LockFile(u'R');
  EXPECT_EQ(Rt().ErrorCode, ErrFileNotFound);
  EXPECT_EQ(missing->windowTitle(), caption);
  TSysProgEditForm* form = Make(QStringLiteral("A.PRG"), {"\tQUIT"});
  ASSERT_TRUE(form->SysWPSave());
  // Cleared so the check after the next lock sees only that call's result.
  Rt().ErrorCode = 0;
  form->LockFile(u'R');
  EXPECT_EQ(Rt().ErrorCode, 0);
  EXPECT_TRUE(form->FileLocked());
  // A second lock on the same file fails with ErrAlreadyLocked, and a second unlock with
  // ErrNoLockPresent.
  form->LockFile(u'R');
  EXPECT_EQ(Rt().ErrorCode, ErrAlreadyLocked);
  Rt().ErrorCode = 0;
  form->UnlockFile();
  EXPECT_EQ(Rt().ErrorCode, 0);
  form->UnlockFile();
  EXPECT_EQ(Rt().ErrorCode, ErrNoLockPresent);
}

TEST_F(ProgramEditorTest, MergingInsertsAFileAtTheCursor) {
  Program("PART", {"SUB\tRE"});
  TSysProgEditForm* form = Make(QStringLiteral("A.PRG"), {"\tCA SUB", "\tQUIT"});
  form->Editor->MoveCaretToEnd();
  // Return and Backspace leave an empty line without a tab at the end, where the merged file's
  // lines go in.
  Key(form, Qt::Key_Return);
  Key(form, Qt::Key_Backspace);
  form->SysWPMerge(Path(QStringLiteral("PART.PRG")));
  EXPECT_EQ(Rt().ErrorCode, 0);
  // The merged label SUB is picked up by the loaded program at once.
  EXPECT_EQ(form->ProgramLines(), QStringList({"\tCA SUB", "\tQUIT", "SUB\tRE"}));
  EXPECT_EQ(form->LoadedProgram()->Labels, QStringList({"SUB"}));
  form->SysWPMerge(Path(QStringLiteral("NOFILE.PRG")));
  // A file that is not there fails with ErrPermissionDenied.
  EXPECT_EQ(Rt().ErrorCode, ErrPermissionDenied);
}

}  // namespace
