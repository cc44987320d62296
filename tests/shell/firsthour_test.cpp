// The first hour of a new user, on the demo project, offscreen: what the
// user's keys and clicks do to the work they typed (exit questions), to the
// command window (Escape, the command box, the modes) and to where windows
// open; and the working copy of the demo that `make run` makes.
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "controls/vocontrols.h"
#include "database/datafiles.h"
#include "docengine/editor/wprichtext.h"
#include "interpreter/errordialog.h"
#include "interpreter/programstate.h"
#include "language/varstore.h"
#include "memfiles/memeditor.h"
#include "runtime/folders.h"
#include "runtime/messagehooks.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"
#include "platform/database/table.h"
#include "screens/browseform.h"
#include "shell/application.h"
#include "shell/commanddialog.h"
#include "shell/mainform.h"
#include "shell/startup.h"
#include "support/endtoend.h"
#include "support/testenv.h"
#include "wordproc/progeditform.h"
#include "wordproc/wpeditform.h"

namespace {

// The source tree comes from an environment variable when it is set, otherwise from the parent of
// the working folder.
QString SourceDir() { return qEnvironmentVariable("VELMORA_SOURCE_DIR", QStringLiteral("..")); }

// Copies files and folders depth first, hidden ones included, and returns false at the first
// folder that cannot be made or file that cannot be copied. QFile::copy does not overwrite, so the
// target must not already hold the files; SetUp passes a fresh temporary folder.
bool CopyDemoFolder(const QString& from, const QString& to) {
  QDir source(from);
  if (!QDir().mkpath(to)) return false;
  for (const QFileInfo& entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
    const QString target = to + u'/' + entry.fileName();
    if (entry.isDir() ? !CopyDemoFolder(entry.filePath(), target) : !QFile::copy(entry.filePath(), target)) return false;
  }
  return true;
}

// A missing or unreadable file gives an empty array, the same as an empty file.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The demo project copied to a folder of its own and started as `make run`
// starts it: the start program has shown the welcome memory file.
class FirstHourTest : public testing::Test {
 protected:
  // The steps run in order: the demo is copied before the command line names its INI, the forms
  // are made from that command line, and the main window must be active before the start program
  // can run.
  void SetUp() override {
    // Closing the last window during a test must not end the application, which the rest of the
    // test still needs.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    ASSERT_TRUE(CopyDemoFolder(SourceDir() + QStringLiteral("/demo"), demo.path()));
    // The INI is named with its folder, so the INI search takes it as it is, and the working copy
    // becomes the project rather than the source demo.
    SetCommandLine({QStringLiteral("velmora"), demo.filePath(QStringLiteral("velmora.ini"))});
    CreateApplicationForms();
    main = Forms().MainForm;
    ASSERT_TRUE(main && main->StartupSucceeded());
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    command = Forms().CommandDialog;
    // The start program runs from the message loop after the first activation.
    ASSERT_TRUE(QTest::qWaitFor([] { return CurrentMemoryEditor() && !Rt().ProgramRunning; }, 5000));
    // Prompts raised during start-up are dropped, so each test counts only its own.
    ScriptedPrompts().ClearHistory();
  }
  // The forms go first, then the working folder. The termination request is cleared so that a test
  // which ended the system does not end the next one.
  void TearDown() override {
    DestroyApplicationForms();
    RemoveWorkingFolder();
    ClearTerminationRequest();
  }

  // A click on a menu item.
  void Menu(const char* name) {
    // Menu items are found by object name. Asserting that the item is enabled makes a greyed item
    // fail the test instead of triggering nothing, and trigger() runs the handler before
    // returning.
    QAction* a = main->MenuItem(QString::fromLatin1(name));
    ASSERT_NE(a, nullptr) << name;
    ASSERT_TRUE(a->isEnabled()) << name;
    a->trigger();
  }
  // Waits, with qWaitFor's default timeout, until the main window is the active one, as a click on
  // it would make it.
  void ActivateMain() {
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == main; }));
  }
  // A right-click on the command window's visible input and a choice from
  // its menu, by keys.
  void RightClickChoose(QAction* choice) {
    // The visible input depends on the mode: the rich text in multi mode, the combo's line edit in
    // single mode, and otherwise the address bar's line edit.
    QWidget* input = command->Mode() == CommandInputMode::Multi    ? static_cast<QWidget*>(command->WPRichText1)
                     : command->Mode() == CommandInputMode::Single ? command->CommandCombo->lineEdit()
                                                                   : command->AddressBar1->lineEdit();
    ASSERT_TRUE(input->isVisible());
    bool chosen = false;
    // This timer is queued before the event is sent. The context menu runs its own event loop, and
    // the zero-time timer fires inside it while the popup is open, picks the action and presses
    // Return. If no popup is open, chosen stays false and the assert below fails.
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      menu->setActiveAction(choice);
      QTest::keyClick(menu, Qt::Key_Return);
      chosen = true;
    });
    QContextMenuEvent click(QContextMenuEvent::Mouse, input->rect().center(), input->mapToGlobal(input->rect().center()));
    // sendEvent returns only after the menu has closed, so chosen is already set when it is
    // checked.
    QApplication::sendEvent(input, &click);
    ASSERT_TRUE(chosen) << "the input's menu opened";
    // The closed menu gives the activation back to the window, as the window
    // manager does.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == main; }));
    // The command window is then activated again, as the click on its input would have left it.
    command->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == command; }));
  }
  // The command window's box, as a right-click > Single Command leaves it.
  void ChooseSingleCommand() { RightClickChoose(command->SingleCommand1); }
  // The user brings the command window back by Utilities > Command Prompt and
  // types into whatever has the focus there.
  void TypeCommand(const QString& line) {
    ActivateMain();  // a click on the main window's menu bar
    Menu("SysIntUtilitiesCommandPromptItem");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == command; }))
        << "the command window comes to the front";
    // Single mode is chosen only when another mode is active, since RightClickChoose works through
    // the input's menu.
    if (command->Mode() != CommandInputMode::Single) ChooseSingleCommand();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(InCommandBox(focus)) << "the command box has the focus";
    // The box offers the previous command selected: typing replaces it.
    QTest::keyClicks(focus, line);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  }
  // True for the combo itself or for any widget inside it, such as its line edit, which holds the
  // focus while typing.
  bool InCommandBox(QWidget* focus) const {
    return focus && (focus == command->CommandCombo || command->CommandCombo->isAncestorOf(focus));
  }
  // Gives an empty string when the current memory file has no such variable, so a missing variable
  // and an empty one compare the same.
  QString Var(const QString& name) const {
    const QString file = Vars().CurrentMemoryFile();
    const int row = Vars().FindVar(file, name);
    return row < 0 ? QString() : Vars().VarValue(file, row);
  }
  // Counts the recorded prompts whose text starts with the given words; each startsWith adds 1 or
  // 0.
  int Asked(const QString& start) const {
    int n = 0;
    for (const auto& a : ScriptedPrompts().History()) n += a.Text.startsWith(start);
    return n;
  }
  // Joins all prompt texts in brackets, for failure messages.
  std::string History() const {
    std::string out;
    for (const auto& a : ScriptedPrompts().History()) out += "[" + a.Text.toStdString() + "] ";
    return out;
  }
  // The file window of the active child window.
  QWidget* ActiveForm() const {
    // Returns nullptr when no child window is active, and callers cast and check the result.
    QMdiSubWindow* sub = main->MdiArea->activeSubWindow();
    return sub ? sub->widget() : nullptr;
  }
  // A new document from Utilities > Word Processor with a typed line in it.
  TSysWPEditForm* TypedDocument(const QString& text) {
    ActivateMain();
    Menu("SysIntUtilitiesWordProcessorItem");
    auto* doc = qobject_cast<TSysWPEditForm*>(ActiveForm());
    if (!doc) return nullptr;
    doc->SysWPEditor->setFocus();
    QTest::keyClicks(doc->SysWPEditor, text);
    return doc;
  }

  // A fresh copy of the demo per test, so saves and deletes reach neither the source tree nor
  // another test.
  QTemporaryDir demo;
  // Each QPointer reads null once its form is destroyed.
  QPointer<TSysIntMainForm> main;
  QPointer<TSysIntCommandDialog> command;
};

}  // namespace

// ---- Nothing typed is lost when the system ends ----

TEST_F(FirstHourTest, ExitAsksAboutAChangedDocumentAndCancelKeepsTheSystem) {
  // The QPointer lets the last check tell whether the document window survived the cancelled exit.
  QPointer<TSysWPEditForm> doc = TypedDocument(QStringLiteral("a line of mine"));
  ASSERT_TRUE(doc);
  ASSERT_TRUE(doc->SysWPEditor->Modified);
  // The answer queued here is taken by the next question, which is the save question for the
  // changed document.
  ScriptedPrompts().PushResult(mrCancel);
  Menu("SysIntFileExitSysItem");
  EXPECT_EQ(Asked(QStringLiteral("Save changes to")), 1) << History();
  EXPECT_TRUE(main->isVisible()) << "Cancel keeps the system running";
  EXPECT_FALSE(TerminationRequested());
  EXPECT_TRUE(doc) << "and the document with its text";

  // The main window's close (Alt+F4, its close button) asks the same.
  ScriptedPrompts().PushResult(mrCancel);
  // close() returns false because Cancel refused the close, and the question count rises to 2.
  EXPECT_FALSE(main->close());
  EXPECT_EQ(Asked(QStringLiteral("Save changes to")), 2) << History();
  EXPECT_FALSE(TerminationRequested());
}

TEST_F(FirstHourTest, ExitSavesAChangedProgramWhenTheAnswerIsYes) {
  const QString loops = demo.filePath(QStringLiteral("programs/LOOPS.PRG"));
  ActivateMain();
  // File > Open > Program... with the demo's program chosen.
  ScriptedPrompts().PushText(loops);
  Menu("SysIntFileOpenProgram1");
  auto* editor = qobject_cast<TSysProgEditForm*>(ActiveForm());
  ASSERT_TRUE(editor) << History();
  editor->Editor->setFocus();
  // Ctrl+End puts the cursor after the last line, so Return opens a new line at the end; the tab
  // separates the label from the command.
  QTest::keyClick(editor->Editor, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(editor->Editor, Qt::Key_Return);
  QTest::keyClicks(editor->Editor, QStringLiteral("MINE\tEV MINE=1"));
  ASSERT_TRUE(editor->IsModified());
  // The memory window is unchanged, so only the program asks.
  ScriptedPrompts().PushResult(mrYes);
  // Yes saves the program, so the close goes through and returns true.
  EXPECT_TRUE(main->close());
  EXPECT_EQ(Asked(QStringLiteral("Save changes to")), 1) << History();
  // The file on disk, not the editor, must hold the new line.
  EXPECT_TRUE(ReadAll(loops).contains("MINE\tEV MINE=1")) << ReadAll(loops).toStdString();
}

// A program only open in the editor runs from File > Current Program > Execute.
TEST_F(FirstHourTest, ExecuteRunsTheProgramOpenInTheEditor) {
  ActivateMain();
  ScriptedPrompts().PushText(demo.filePath(QStringLiteral("programs/LOOPS.PRG")));
  Menu("SysIntFileOpenProgram1");
  ASSERT_TRUE(qobject_cast<TSysProgEditForm*>(ActiveForm())) << History();
  Menu("ExecuteCurrentProgram1");
  // RESULT is read from the current memory file after Execute, with no other run of the program in
  // this test.
  EXPECT_EQ(Var(QStringLiteral("RESULT")), QStringLiteral("5050.00")) << History();
}

// Escape is pressed in the editor before the child window is closed, and the close must still ask.
// Cancel keeps the window, and No closes it without saving.
TEST_F(FirstHourTest, EscapeThenTheWindowsCloseButtonOnAChangedDocumentAsks) {
  QPointer<TSysWPEditForm> doc = TypedDocument(QStringLiteral("typed"));
  ASSERT_TRUE(doc);
  QTest::keyClick(doc->SysWPEditor, Qt::Key_Escape);
  auto* sub = qobject_cast<QMdiSubWindow*>(doc->parentWidget());
  ASSERT_TRUE(sub);
  ScriptedPrompts().PushResult(mrCancel);
  sub->close();
  EXPECT_EQ(Asked(QStringLiteral("Save changes to")), 1) << History();
  ASSERT_TRUE(doc);
  EXPECT_TRUE(sub->isVisible()) << "Cancel keeps the window";
  ScriptedPrompts().PushResult(mrNo);
  sub->close();
  // Runs any pending deferred deletions so that a form closed through deleteLater is gone before
  // the check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(doc) << "No drops the changes and closes the window";
  EXPECT_EQ(Windows().OpenWPDocuments.Count(), 0);

  // A new document after that opens, with no box.
  ScriptedPrompts().ClearHistory();
  ActivateMain();
  Menu("SysIntFileNewDocument1");
  EXPECT_TRUE(qobject_cast<TSysWPEditForm*>(ActiveForm()));
  EXPECT_EQ(ScriptedPrompts().History().size(), 0u) << History();
}

// A new document opened while the escaped, changed one is still open must ask to save rather than
// refuse with the Cannot clear space box. No drops the old text and leaves an unmodified new
// document active.
TEST_F(FirstHourTest, ANewDocumentOverAChangedEscapedOneAsksInsteadOfRefusing) {
  QPointer<TSysWPEditForm> doc = TypedDocument(QStringLiteral("typed"));
  ASSERT_TRUE(doc);
  QTest::keyClick(doc->SysWPEditor, Qt::Key_Escape);
  ActivateMain();
  ScriptedPrompts().PushResult(mrNo);
  Menu("SysIntFileNewDocument1");
  EXPECT_EQ(Asked(QStringLiteral("Save changes to")), 1) << History();
  EXPECT_EQ(Asked(QStringLiteral("Cannot clear space")), 0) << History();
  auto* fresh = qobject_cast<TSysWPEditForm*>(ActiveForm());
  ASSERT_TRUE(fresh);
  EXPECT_FALSE(fresh->SysWPEditor->Modified);
}

// ---- Escape and the command window ----

// Escape in a memory window, then the command window again: the next command
// runs the first time.
TEST_F(FirstHourTest, EscapeLeavesNothingPendingThatSwallowsTheNextCommand) {
  // Opens LOOPS.MEM through the program. The loop then tries one Escape and then two in its grid,
  // and after each, the next two commands must each run on the first try.
  TypeCommand(QStringLiteral("EX [LOOPS.PRG"));
  TSysMemEditor* loops = CurrentMemoryEditor();
  ASSERT_TRUE(loops && loops->DisplayName.endsWith(QStringLiteral("LOOPS.MEM"), Qt::CaseInsensitive)) << History();
  for (int escapes = 1; escapes <= 2; ++escapes) {
    ActivateMain();
    QTableView* grid = loops->StringGrid1();
    // A click on row 0, column 1 puts the focus in the grid before Escape is pressed.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
    for (int i = 0; i < escapes; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Lets any work queued by the Escapes run before the command window is used.
    QCoreApplication::processEvents();
    TypeCommand(QStringLiteral("EX [SETTINGS.PRG"));
    EXPECT_FALSE(Var(QStringLiteral("DATA_FOLDER")).isEmpty()) << escapes << " Escape(s): " << History();
    TypeCommand(QStringLiteral("EX [LOOPS.PRG"));
    // The editor is fetched again because running the program may leave a different editor
    // current.
    loops = CurrentMemoryEditor();
    ASSERT_TRUE(loops);
    EXPECT_EQ(Var(QStringLiteral("RESULT")), QStringLiteral("5050.00")) << History();
  }
}

// Tests three ways to call the command window back after a click in the document area: Escape (0),
// the Command Prompt menu item (1) and the command button (2). Each must make the command window
// active, keep single mode and put the focus in the box.
TEST_F(FirstHourTest, EscapeAndTheAddressButtonBringTheCommandWindowToTheFrontInItsMode) {
  TypeCommand(QStringLiteral("EV A=1"));
  ASSERT_EQ(command->Mode(), CommandInputMode::Single);
  // It is a tool window of the main window, so a click there cannot bury it.
  EXPECT_EQ(command->parentWidget(), main.data());
  EXPECT_EQ(command->windowType(), Qt::Tool);
  for (int how = 0; how < 3; ++how) {
    ActivateMain();
    // The click in the empty document area makes the main window active before each way is tried.
    QTest::mouseClick(main->MdiArea->viewport(), Qt::LeftButton);
    // Escape goes to the focused widget, or to the main window when nothing has the focus.
    if (how == 0) QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : main.data(), Qt::Key_Escape);
    else if (how == 1) Menu("SysIntUtilitiesCommandPromptItem");
    else QTest::mouseClick(main->CommandBut, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == command; })) << how;
    EXPECT_EQ(command->Mode(), CommandInputMode::Single) << how << ": the mode the user chose stays";
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(InCommandBox(focus)) << how;
  }
}

// After a switch to address mode and back, the box is either empty or holds the last command fully
// selected, so typing replaces the text rather than appending to it.
TEST_F(FirstHourTest, SingleCommandOffersThePreviousCommandSelected) {
  TypeCommand(QStringLiteral("EV FIRST=1"));
  // Address mode and back: the box holds the last command, selected.
  RightClickChoose(command->AddressBarMenu);
  ChooseSingleCommand();
  QLineEdit* box = command->CommandCombo->lineEdit();
  ASSERT_TRUE(InCommandBox(QApplication::focusWidget()));
  EXPECT_TRUE(box->text().isEmpty() || box->selectedText() == box->text()) << box->text().toStdString();
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("EV SECOND=2"));
  EXPECT_EQ(box->text(), QStringLiteral("EV SECOND=2"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(Var(QStringLiteral("SECOND")), QStringLiteral("2"));
}

// GOOSE is typed but never run, so it must not enter the history. EV GO may stay as typed or be
// completed inline to EV GOOD=1, the one command that ran.
TEST_F(FirstHourTest, CompletionOffersOnlyCommandsThatRan) {
  TypeCommand(QStringLiteral("EV GOOD=1"));
  QLineEdit* box = command->CommandCombo->lineEdit();
  // A line typed but never run is no history.
  box->selectAll();
  QTest::keyClicks(box, QStringLiteral("EV GOOSE"));
  box->selectAll();
  QTest::keyClicks(box, QStringLiteral("EV GO"));
  EXPECT_TRUE(box->text() == QStringLiteral("EV GO") || box->text() == QStringLiteral("EV GOOD=1"))
      << box->text().toStdString();
  EXPECT_EQ(command->CommandHistory().filter(QStringLiteral("GOOSE")).size(), 0);
}

// The mode is switched through the input's menu right after the command window opens. The first
// Alt+Return in the rich text must run the text, and MULTI then reads back as 3.00.
TEST_F(FirstHourTest, TheFirstAltEnterAfterSwitchingToMultiCommandRuns) {
  Menu("SysIntUtilitiesCommandPromptItem");
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == command; }));
  RightClickChoose(command->MultiCommand1);
  QWidget* focus = QApplication::focusWidget();
  ASSERT_EQ(focus, command->WPRichText1);
  QTest::keyClicks(focus, QStringLiteral("EV MULTI=1+2"));
  QTest::keyClick(focus, Qt::Key_Return, Qt::AltModifier);
  EXPECT_EQ(Var(QStringLiteral("MULTI")), QStringLiteral("3.00"));
}

// ---- Where windows open ----

TEST_F(FirstHourTest, WindowsOpenWhereTheyCanBeSeen) {
  // The main window's frame fits the screen's free area.
  const QRect free = main->screen()->availableGeometry();
  // A maximised window is accepted as it is. Otherwise its frame, border included, must lie within
  // the screen area left free by the system's bars.
  EXPECT_TRUE(main->isMaximized() || free.contains(main->frameGeometry())) << "main window outside the screen";
  // A window opened by a command lies inside the document area.
  TypeCommand(QStringLiteral("GET [LOOPS.MEM"));
  ASSERT_TRUE(CurrentMemoryEditor());
  // Hidden child windows are skipped. Each visible one must lie within the viewport's own
  // rectangle, the coordinate space that child windows are placed in.
  for (QMdiSubWindow* sub : main->MdiArea->subWindowList()) {
    if (!sub->isVisible()) continue;
    EXPECT_TRUE(main->MdiArea->viewport()->rect().contains(sub->geometry()))
        << sub->windowTitle().toStdString() << " at " << sub->x() << "," << sub->y();
  }
}

// The other windows are hidden so the cascade acts on this one alone, and it may shrink by at most
// a tenth: for a width of 500 pixels, 500 * 9 / 10 = 450.
TEST_F(FirstHourTest, CascadeKeepsALoneWindowsSizeAndTheWindowListRestoresAMinimisedOne) {
  QMdiSubWindow* sub = main->MdiArea->activeSubWindow();
  ASSERT_TRUE(sub);
  for (QMdiSubWindow* other : main->MdiArea->subWindowList())
    if (other != sub) other->hide();
  const QSize before = sub->size();
  ActivateMain();
  Menu("SysIntWindowCascadeItem");
  EXPECT_GE(sub->width(), before.width() * 9 / 10);
  EXPECT_GE(sub->height(), before.height() * 9 / 10);
  sub->showMinimized();
  ASSERT_TRUE(sub->isMinimized());
  // Emitting aboutToShow runs the code that fills the Window menu, without opening the menu.
  emit main->WindowMenu->aboutToShow();  // the Window menu opens
  QAction* entry = nullptr;
  for (QAction* a : main->WindowMenu->actions())
    if (a->text().contains(sub->windowTitle()) && !sub->windowTitle().isEmpty()) entry = a;
  ASSERT_TRUE(entry);
  entry->trigger();
  EXPECT_FALSE(sub->isMinimized()) << "the chosen window comes back";
}

// ---- Boxes ----

TEST_F(FirstHourTest, TheErrorBoxClosesOnEnterAndOnEscapeAndNamesTheMissingFile) {
  int pressed = 0;
  // The handler takes the place of a modal run for each box. Error boxes are shown and closed by a
  // key, Return for the first and Escape for the second. The focus must not be on Details..., and
  // the height must not change, so the details stay folded. Any other box is rejected unseen.
  ScriptedPrompts().SetDialogHandler([&](QDialog& dialog) {
    auto* box = qobject_cast<TErrorDlg*>(&dialog);
    if (!box) return int(QDialog::Rejected);
    const int height = box->height();
    box->show();
    if (!QTest::qWaitForWindowActive(box)) return int(QDialog::Rejected);
    QWidget* focus = QApplication::focusWidget();
    EXPECT_NE(focus, box->BitBtn2) << "Details... is no default";
    QTest::keyClick(focus ? focus : box, pressed == 0 ? Qt::Key_Return : Qt::Key_Escape);
    EXPECT_EQ(box->height(), height) << "the details stay closed";
    EXPECT_FALSE(box->isVisible()) << "the key closed the box";
    ++pressed;
    // result() gives the code the key closed the box with, handed back as if the box had run
    // modally.
    return box->result();
  });
  TypeCommand(QStringLiteral("EX [NOSUCH.PRG"));
  TypeCommand(QStringLiteral("EX [NOSUCH2.PRG"));
  // Later prompts go back to the scripted answers.
  ScriptedPrompts().SetDialogHandler(nullptr);
  EXPECT_EQ(pressed, 2);
  const auto& asked = ScriptedPrompts().History();
  int named = 0;
  // The name may appear in any prompt text and in any case, so the check requires at least one
  // match in all, not one per box.
  for (const auto& a : asked) named += a.Text.contains(QStringLiteral("NOSUCH.PRG"), Qt::CaseInsensitive);
  EXPECT_GE(named, 1) << History();
}

// The start program has run: the first Escape the user presses in a box is
// the box's own and closes it.
TEST_F(FirstHourTest, AfterTheStartProgramEscapeClosesABox) {
  bool closed = false;
  // Every box is shown, given Escape at its focused widget, and counted as closed if it is no
  // longer visible.
  ScriptedPrompts().SetDialogHandler([&](QDialog& dialog) {
    dialog.show();
    if (!QTest::qWaitForWindowActive(&dialog)) return int(QDialog::Rejected);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog, Qt::Key_Escape);
    closed = !dialog.isVisible();
    return dialog.result();
  });
  ActivateMain();
  Menu("Contents1");  // a service this system does not have: an error box
  ScriptedPrompts().SetDialogHandler(nullptr);
  EXPECT_TRUE(closed) << History();
}

// ---- Menu items are never silent ----

TEST_F(FirstHourTest, EveryMenuItemNamedWorksOrSaysItIsNotAvailable) {
  const char* items[] = {"ScreenDesigner1", "DataSelectEditor1", "MainForm1", "ToolbarEditor1",
                         "RedirectionWizard1", "ConversionWizard1", "BatchProcessing1", "Contents1",
                         "CodeLibrary1", "PopupScreenDesigner", "PopupToolbarEditor"};
  // Each item must raise at least one prompt, whether it works or gives a not-available message.
  // The history is cleared per item so that a prompt from one item cannot pass for the next.
  for (const char* name : items) {
    ScriptedPrompts().ClearHistory();
    ActivateMain();
    Menu(name);
    EXPECT_FALSE(ScriptedPrompts().History().empty()) << name << " did nothing";
  }
  // The leftover item is gone from the File menu.
  EXPECT_EQ(main->MenuItem(QStringLiteral("Escapehandler1")) && main->MenuItem(QStringLiteral("Escapehandler1"))->isVisible(),
            false);
}

TEST_F(FirstHourTest, FileOpenScreenOpensTheDemosScreen) {
  ActivateMain();
  // The queued text answers the file choice that Screen3 asks for. The screen must open without
  // the not-supported message and become the current screen file.
  ScriptedPrompts().PushText(demo.filePath(QStringLiteral("screens/CONTACTS.SCR")));
  Menu("Screen3");
  EXPECT_EQ(Asked(QStringLiteral("Operation not supported")), 0) << History();
  EXPECT_TRUE(Rt().CurrentScreenFile.endsWith(QStringLiteral("CONTACTS.SCR"), Qt::CaseInsensitive)) << History();
}

// ---- The demo's screen ----

TEST_F(FirstHourTest, TheContactsScreenAddsVisitorsOneAfterAnother) {
  // GE opens the demo screen, and the test finds its name field and Add button by object name.
  TypeCommand(QStringLiteral("GE [CONTACTS.SCR"));
  auto* screen = qobject_cast<TSysDBBrowseForm*>(Windows().CurrentWindow.data());
  ASSERT_TRUE(screen) << History();
  auto* name = screen->findChild<TVODBEdit*>(QStringLiteral("NameField"));
  auto* add = screen->findChild<QPushButton*>(QStringLiteral("AddButton"));
  ASSERT_TRUE(name && add);
  // Gives the record count of the open table whose name contains CONTACTS, or -1 when no such
  // table is open.
  auto records = [] {
    int n = -1;
    for (const TSysDataFileInfo& f : DataFiles().OpenDataFileTable)
      if (auto* t = qobject_cast<TTable*>(f.Table.data()); t && f.TableName.contains(QStringLiteral("CONTACTS"), Qt::CaseInsensitive))
        n = t->RecordCount();
    return n;
  };
  const int before = records();
  ActivateMain();
  // For each visitor, a click must give the name field the focus and leave it editable, the typed
  // name must show, and Add must store it. processEvents runs what the click queued before the
  // next visitor.
  for (const QString& visitor : {QStringLiteral("Ann"), QStringLiteral("Bob")}) {
    QTest::mouseClick(name, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), name);
    EXPECT_FALSE(name->isReadOnly()) << visitor.toStdString() << ": the field takes typing";
    QTest::keyClicks(name, visitor);
    EXPECT_EQ(name->text(), visitor);
    QTest::mouseClick(add, Qt::LeftButton);
    QCoreApplication::processEvents();
  }
  // Expects two more records and two confirmation messages, one per Add.
  EXPECT_EQ(records(), before + 2) << History();
  EXPECT_EQ(Asked(QStringLiteral("A visitor was added")), 2) << History();
}

// ---- Memory files ----

TEST_F(FirstHourTest, AStoredNewMemoryFileHoldsNoEmptyVariable) {
  // The test expects the stored file under the demo's data folder.
  const QString path = demo.filePath(QStringLiteral("data/MINE.MEM"));
  TypeCommand(QStringLiteral("CREATE [.MEM]"));
  TypeCommand(QStringLiteral("EV MINE=\"yes\""));
  TypeCommand(QStringLiteral("STORE [MINE.MEM]"));
  const QByteArray bytes = ReadAll(path);
  ASSERT_FALSE(bytes.isEmpty()) << History();
  // Parses the stored bytes into names and values; an entry under an empty name would mean a blank
  // row was stored as a variable.
  const auto vars = StoredMemoryVariables(bytes);
  EXPECT_EQ(vars.value(QStringLiteral("MINE")), QStringLiteral("yes"));
  EXPECT_FALSE(vars.contains(QString())) << "an empty row is no variable";
  EXPECT_EQ(vars.size(), 1);
}

// ---- The demo's working copy ----

TEST(DemoCopy, ASecondRunKeepsWhatTheUserChangedAndAddsWhatIsMissing) {
  // Runs the demo script twice against a temporary home, offscreen. Between the runs, the user's
  // copy of LOOPS.PRG is rewritten and the INI is deleted. The second run must keep the edit and
  // bring the INI back.
  QTemporaryDir home;
  const QString script = SourceDir() + QStringLiteral("/scripts/run-demo");
  // Each run gets up to 30 seconds, and its exit code is returned so both runs can be required to
  // end with 0.
  auto run = [&] {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("bash"), {script, QStringLiteral("true")});
    EXPECT_TRUE(p.waitForFinished(30000));
    return p.exitCode();
  };
  ASSERT_EQ(run(), 0);
  const QString loops = home.filePath(QStringLiteral("demo/programs/LOOPS.PRG"));
  const QString ini = home.filePath(QStringLiteral("demo/velmora.ini"));
  ASSERT_TRUE(QFile::exists(loops));
  {
    // The QFile lives in its own block, so it is closed and its bytes are written before the
    // script runs again.
    QFile f(loops);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("START\tEV MINE=1\n\tQUIT\n");
  }
  ASSERT_TRUE(QFile::remove(ini));
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(ReadAll(loops), QByteArray("START\tEV MINE=1\n\tQUIT\n")) << "the user's edit stays";
  EXPECT_TRUE(QFile::exists(ini)) << "a missing file comes back";
}
