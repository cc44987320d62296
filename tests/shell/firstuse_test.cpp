// The system as a user first meets it: the real main window with its document
// area and the command window, typed commands, a program that runs away, and
// a memory window the user changed.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "interpreter/interpstate.h"
#include "interpreter/programstate.h"
#include "language/varstore.h"
#include "memfiles/memeditor.h"
#include "platform/registry.h"
#include "runtime/folders.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"
#include "shell/application.h"
#include "shell/commanddialog.h"
#include "shell/mainform.h"
#include "shell/startup.h"

namespace {

void WriteFirstUseText(const QString& path, const QByteArray& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text);
}

class FirstUseTest : public testing::Test {
 protected:
  void SetUp() override {
    QGuiApplication::setQuitOnLastWindowClosed(false);
    const QString folder = QDir::toNativeSeparators(project.path()) + u'/';
    ini = project.filePath("first.ini");
    WriteFirstUseText(ini, "[Velmora_Main]\r\nDefDirectory=" + folder.toUtf8() + "\r\nDefProgramDir=" + folder.toUtf8() +
                       "\r\nDefMemDir=" + folder.toUtf8() + "\r\n");
    WriteFirstUseText(project.filePath("LOOP.PRG"), "START\tEV N=0 ;ESC Y\nLOOP\tEV N=N+1\n\tEX LOOP\n");
    SetCommandLine({QStringLiteral("velmora"), ini});
    CreateApplicationForms();
    main = Forms().MainForm;
    ASSERT_TRUE(main && main->StartupSucceeded());
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    command = Forms().CommandDialog;
  }
  void TearDown() override {
    DestroyApplicationForms();
    RemoveWorkingFolder();
  }
  // Types a line into the focused command box and presses Enter, as a user does.
  void Type(const QString& line) {
    // The window starts as an address bar; its pop-up menu leads to the command box.
    command->PopupMenu1Popup();
    ASSERT_TRUE(command->SingleCommand1->isEnabled());
    command->SingleCommand1->trigger();
    command->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(command));
    command->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(command));
    command->CommandCombo->setFocus();
    command->CommandCombo->clearEditText();
    QTest::keyClicks(QApplication::focusWidget(), line);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  }
  QString Var(const QString& name) const {
    const QString file = Vars().CurrentMemoryFile();
    const int row = Vars().FindVar(file, name);
    return row < 0 ? QString() : Vars().VarValue(file, row);
  }

  QTemporaryDir project;
  QString ini;
  QPointer<TSysIntMainForm> main;
  QPointer<TSysIntCommandDialog> command;
};

}  // namespace

TEST_F(FirstUseTest, TheMainWindowIsAFrameWithAWindowMenu) {
  ASSERT_TRUE(main->MdiArea);
  EXPECT_EQ(main->centralWidget(), main->MdiArea);
  bool hasWindowMenu = false;
  for (QAction* a : main->menuBar()->actions()) hasWindowMenu |= a->text() == QStringLiteral("&Window");
  EXPECT_TRUE(hasWindowMenu);
  Type(QStringLiteral("CREATE [.MEM]"));
  Type(QStringLiteral("EV GREETING=\"hello\""));
  Type(QStringLiteral("GET [.MEM]"));
  QWidget* memory = Windows().CurrentWindow;
  ASSERT_TRUE(qobject_cast<TSysMemEditor*>(memory));
  auto* sub = qobject_cast<QMdiSubWindow*>(memory->parentWidget());
  ASSERT_TRUE(sub) << "memory windows are child windows of the document area";
  EXPECT_EQ(sub->mdiArea(), main->MdiArea);
  EXPECT_TRUE(sub->isVisible());
  const QRect area = main->MdiArea->viewport()->rect();
  EXPECT_TRUE(area.contains(sub->geometry())) << "the window opens inside the area";
  EXPECT_GE(sub->width(), 300) << "wide enough to show its value column";
}

TEST_F(FirstUseTest, ACommandTypedIntoTheFocusedBoxRunsOnEnter) {
  Type(QStringLiteral("EV TYPED=6*7"));
  EXPECT_EQ(Var(QStringLiteral("TYPED")), QStringLiteral("42.00"));
}

TEST_F(FirstUseTest, TheAddressBarLoadsATypedFileNameOnEnter) {
  Type(QStringLiteral("CREATE [.MEM]"));
  Type(QStringLiteral("EV SEEN=\"yes\""));
  Type(QStringLiteral("STORE [") + project.filePath("SEEN.MEM"));
  Type(QStringLiteral("FLUSH"));
  // The window's start-up mode: the address bar, focused.
  main->AddressBar1Click();
  ASSERT_EQ(command->Mode(), CommandInputMode::Address);
  command->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(command));
  command->AddressBar1->setFocus();
  QTest::keyClicks(QApplication::focusWidget(), project.filePath("SEEN.MEM"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  auto* memory = qobject_cast<TSysMemEditor*>(Windows().CurrentWindow.data());
  ASSERT_TRUE(memory) << "the memory file opened in its window";
  EXPECT_GE(memory->Grid().Find(QStringLiteral("SEEN")), 0);
}

TEST_F(FirstUseTest, EscapeBreaksAProgramThatAllowsBreaks) {
  int seen = 0;
  // Escape pressed while the program loops, on whatever has the focus.
  QTimer::singleShot(300, [&] {
    seen = Var(QStringLiteral("N")).toDouble();
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : main.data();
    QTest::keyClick(target, Qt::Key_Escape);
  });
  Type(QStringLiteral("EX [LOOP.PRG"));
  EXPECT_FALSE(Rt().ProgramRunning);
  EXPECT_GT(seen, 0) << "the program was running";
  EXPECT_FALSE(TerminationRequested());
}

TEST_F(FirstUseTest, ClosingTheMainWindowStopsARunningProgramAndEndsTheSystem) {
  QTimer::singleShot(300, [&] { main->close(); });
  Type(QStringLiteral("EX [LOOP.PRG"));
  EXPECT_FALSE(Rt().ProgramRunning);
  EXPECT_TRUE(TerminationRequested());
  EXPECT_EQ(TerminationExitCode(), 0);
}

TEST_F(FirstUseTest, AMemoryWindowTheUserChangedAsksOnClose) {
  const QString path = project.filePath("KEEP.MEM");
  Type(QStringLiteral("CREATE [.MEM]"));
  Type(QStringLiteral("EV A=\"before\""));
  Type(QStringLiteral("STORE [") + path);
  Type(QStringLiteral("GET [") + path);
  auto* memory = qobject_cast<TSysMemEditor*>(Windows().CurrentWindow.data());
  ASSERT_TRUE(memory);
  // The user types a new value into the value cell and finishes with Escape.
  QTableView* grid = memory->StringGrid1();
  const int row = memory->Grid().Find(QStringLiteral("A"));
  ASSERT_GE(row, 0);
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == main; }));
  grid->setFocus();
  grid->setCurrentIndex(grid->model()->index(row, 2));
  ASSERT_EQ(QApplication::focusWidget(), grid);
  QTest::keyClick(grid, Qt::Key_F2);  // edit the cell, its text selected
  QWidget* cell = QApplication::focusWidget();
  ASSERT_TRUE(qobject_cast<QLineEdit*>(cell));
  QTest::keyClicks(cell, QStringLiteral("after"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

  // What was typed counts on close: Cancel keeps the window open with the change; Yes saves it and closes.
  ScriptedPrompts().PushResult(mrCancel);
  auto* sub = qobject_cast<QMdiSubWindow*>(memory->parentWidget());
  ASSERT_TRUE(sub);
  sub->close();
  ASSERT_EQ(ScriptedPrompts().History().size(), 1u);
  EXPECT_TRUE(ScriptedPrompts().History()[0].Text.contains(QStringLiteral("Save changes to")));
  EXPECT_TRUE(memory->isVisible());
  EXPECT_EQ(memory->Grid().Row(row).Value, QStringLiteral("after")) << "what was typed is kept";
  ScriptedPrompts().PushResult(mrYes);
  QPointer<TSysMemEditor> gone = memory;
  sub->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(gone.isNull());
  QByteArray bytes;
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().contains("after")) << "the change was saved";
}

namespace {

// Copies the demo project into a folder of its own, so that its programs write
// there and not into the source tree.
bool CopyFolder(const QString& from, const QString& to) {
  QDir source(from);
  if (!QDir().mkpath(to)) return false;
  for (const QFileInfo& entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
    const QString target = to + u'/' + entry.fileName();
    if (entry.isDir() ? !CopyFolder(entry.filePath(), target) : !QFile::copy(entry.filePath(), target)) return false;
  }
  return true;
}

}  // namespace

// What a user of `make run` meets first: the demo project's start program has
// run, the main window shows its document area with the welcome memory file in
// it and the command window above it, and no box has been shown.
TEST(FirstScreen, TheDemoProjectStartsWithItsWindowsAndNoErrorBox) {
  DestroyApplicationForms();
  QGuiApplication::setQuitOnLastWindowClosed(false);
  QTemporaryDir copy;
  ASSERT_TRUE(CopyFolder(qEnvironmentVariable("VELMORA_SOURCE_DIR") + QStringLiteral("/demo"), copy.path()));
  SetCommandLine({QStringLiteral("velmora"), copy.filePath(QStringLiteral("velmora.ini"))});
  CreateApplicationForms();
  TSysIntMainForm* main = Forms().MainForm;
  ASSERT_TRUE(main && main->StartupSucceeded());
  main->show();
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main));
  // The start program runs from the message loop after the first activation.
  TSysMemEditor* welcome = nullptr;
  for (int i = 0; i < 100 && !welcome; ++i) {
    QTest::qWait(20);
    for (QMdiSubWindow* sub : main->MdiArea->subWindowList())
      if (auto* m = qobject_cast<TSysMemEditor*>(sub->widget()); m && sub->isVisible()) welcome = m;
  }
  ASSERT_TRUE(welcome) << "the welcome memory file is shown in the document area";
  EXPECT_TRUE(welcome->DisplayName.endsWith(QStringLiteral("WELCOME.MEM"), Qt::CaseInsensitive));
  EXPECT_GE(welcome->Grid().RowCount(), 5);
  EXPECT_TRUE(Forms().CommandDialog->isVisible()) << "the command window is there to type into";
  EXPECT_EQ(Forms().CommandDialog->parentWidget(), main) << "it stays above the main window";
  EXPECT_TRUE(ScriptedPrompts().History().empty()) << "no box was shown: "
                                                    << (ScriptedPrompts().History().empty()
                                                            ? std::string()
                                                            : ScriptedPrompts().History()[0].Text.toStdString());
  EXPECT_FALSE(Rt().ProgramRunning);
  // A picture of the first screen, for a look by eye.
  main->grab().save(QDir::temp().filePath(QStringLiteral("velmora-first-screen.png")));
  DestroyApplicationForms();
  RemoveWorkingFolder();
}
