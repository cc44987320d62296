// The main window's menu as a user meets it: which items are enabled for the
// active window, the File menu opening, creating and saving memory files and
// documents, and the items of subsystems still to come.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "interpreter/errorreport.h"
#include "interpreter/interpstate.h"
#include "language/varstore.h"
#include "runtime/errorcodes.h"
#include "runtime/folders.h"
#include "runtime/mainwindow.h"
#include "runtime/openfiles.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"
#include "shell/application.h"
#include "shell/mainform.h"
#include "shell/startup.h"
#include "shelltestfixture.h"

namespace {

class MainMenuTest : public ShellWindowTest {};

struct MenuStateRow {
  const char* what;  // "" none, "WP", "PRG", "MEM", "SCR", "current": no child but a current window
  // -1: not decided by this window
  int close, closeAll, save, saveAs, publish, print, preview, cascade;
};

TEST_F(MainMenuTest, ItemsFollowTheActiveWindow) {
  const MenuStateRow rows[] = {
      {"", 0, 0, 0, 0, 0, 0, 0, 0},
      {"current", 1, 1, -1, -1, -1, -1, -1, 0},
      {"WP", 1, 1, 1, 1, 1, 1, 1, 1},
      {"PRG", 1, 1, 1, 1, 1, 1, 1, 1},
      {"MEM", 1, 1, 1, 1, 1, -1, -1, 1},
      {"SCR", 1, 1, 0, 0, 0, 1, 0, 1},
  };
  for (const MenuStateRow& row : rows) {
    SCOPED_TRACE(row.what);
    Restart();
    const QString what = QString::fromLatin1(row.what);
    if (what == u"WP") Trigger("SysIntFileNewDocument1");
    else if (what == u"PRG") Trigger("SysIntFileNewProgram1");
    else if (what == u"MEM") Trigger("SysIntFileNewMemory1");
    else if (what == u"SCR") {
      WindowKind* kind = WindowKindFor(QStringLiteral("SCR"));
      ASSERT_NE(kind, nullptr);
      QWidget* screen = kind->Create(main);
      ASSERT_NE(screen, nullptr);
      AdoptChildWindow(screen);
      screen->show();
      main->MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(screen->parentWidget()));
    } else if (what == u"current") {
      Windows().CurrentWindow = static_cast<QWidget*>(main->ZoomBar);  // a window that is no child of the document area
    }
    if (!what.isEmpty() && what != u"current") {
      ASSERT_NE(main->MdiArea->activeSubWindow(), nullptr);
    }
    OpenFileMenu();
    auto check = [&](const char* name, int expected) {
      if (expected < 0) return;
      QAction* a = main->MenuItem(QString::fromLatin1(name));
      ASSERT_NE(a, nullptr) << name;
      EXPECT_EQ(a->isEnabled(), expected == 1) << name;
    };
    check("SysIntFileCloseItem", row.close);
    check("CloseAll1", row.closeAll);
    check("SysIntMainFormSave", row.save);
    check("SysIntFileSaveAsItem", row.saveAs);
    check("Publish1", row.publish);
    check("SysIntFilePrintItem", row.print);
    check("PrintPreview1", row.preview);
    main->WindowMenu->popup(QPoint(0, 0));
    check("SysIntWindowCascadeItem", row.cascade);
    main->WindowMenu->hide();
  }
}

TEST_F(MainMenuTest, FileMenuCreatesSavesAndOpensMemoryFiles) {
  WindowKind* kind = WindowKindFor(QStringLiteral("MEM"));
  ASSERT_NE(kind, nullptr);
  Trigger("SysIntFileNewMemory1");
  ASSERT_EQ(kind->List().Count(), 1);
  const QString path = project.filePath(QStringLiteral("NOTES.MEM"));
  prompts->PushText(QDir::toNativeSeparators(path));
  Trigger("SysIntFileSaveAsItem");
  EXPECT_TRUE(QFile::exists(path)) << ReportedCodes();
  // Closed, then opened again through the prompt.
  Trigger("SysIntFileCloseItem");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QTest::qWait(20);
  ASSERT_EQ(kind->List().Count(), 0);
  prompts->PushText(QDir::toNativeSeparators(path));
  Trigger("SysIntFileOpenMemory1");
  ASSERT_EQ(kind->List().Count(), 1) << ReportedCodes();
  EXPECT_EQ(kind->FileName(kind->List()[0].Object).toUpper(), QDir::toNativeSeparators(path).toUpper());
  // Save writes the file again.
  QFile::remove(path);
  Trigger("SysIntMainFormSave");
  EXPECT_TRUE(QFile::exists(path)) << ReportedCodes();
  EXPECT_TRUE(ErrorDialogs().empty());
}

// Documents are made by the menu; writing them belongs to the document
// engine's files, and until those are in the window's own refusal is shown.
TEST_F(MainMenuTest, FileMenuCreatesDocumentsAndShowsWhatTheirSaveAnswers) {
  WindowKind* kind = WindowKindFor(QStringLiteral("WP"));
  ASSERT_NE(kind, nullptr);
  Trigger("SysIntFileNewDocument1");
  ASSERT_EQ(kind->List().Count(), 1);
  prompts->PushText(project.filePath(QStringLiteral("LETTER.VOT")));
  Trigger("SysIntFileSaveAsItem");
  if (QFile::exists(project.filePath(QStringLiteral("LETTER.VOT")))) {
    EXPECT_EQ(Rt().ReportedError, 0);
  } else {
    EXPECT_NE(Rt().ReportedError, 0);
    EXPECT_EQ(ErrorDialogs().size(), 1u);
  }
}

TEST_F(MainMenuTest, ItemsOfSubsystemsToComeAnswerNotSupported) {
  for (const char* name : {"PrintPreview1", "SelectMainToolbar1", "Connect1", "AddToFavorites1", "Contents1"}) {
    SCOPED_TRACE(name);
    Rt().ReportedError = 0;
    const size_t before = ErrorDialogs().size();
    Trigger(name);
    EXPECT_EQ(Rt().ReportedError, ErrNotSupported);
    ASSERT_EQ(ErrorDialogs().size(), before + 1);
    EXPECT_TRUE(ErrorDialogs().back().contains(ErrorMessage(ErrNotSupported))) << ErrorDialogs().back().toStdString();
  }
  // An item the design gives no action does nothing.
  Rt().ReportedError = 0;
  Trigger("ScreenDesigner1");
  EXPECT_EQ(Rt().ReportedError, 0);
}

TEST_F(MainMenuTest, UtilitiesWordProcessorGoesToTheNextDocumentOrANewOne) {
  WindowKind* kind = WindowKindFor(QStringLiteral("WP"));
  ASSERT_NE(kind, nullptr);
  Trigger("SysIntUtilitiesWordProcessorItem");
  ASSERT_EQ(kind->List().Count(), 1);
  QWidget* first = kind->List()[0].Object;
  // With one open document, it is activated rather than a second made.
  Trigger("SysIntFileNewMemory1");
  Trigger("SysIntUtilitiesWordProcessorItem");
  EXPECT_EQ(kind->List().Count(), 1);
  ASSERT_NE(main->MdiArea->activeSubWindow(), nullptr);
  EXPECT_EQ(main->MdiArea->activeSubWindow()->widget(), first);
}

}  // namespace

namespace {

TEST_F(MainMenuTest, EditCurrentProgramOpensItInTheEditorAndDatabaseNamesIsToCome) {
  Write("CURRENT.PRG", "\tEV A=1\r\n");
  Rt().CurrentProgramFile = project.filePath(QStringLiteral("CURRENT.PRG"));
  ASSERT_EQ(Windows().OpenProgramEditors.Count(), 0);
  Trigger("EditCurrentProgram1");
  EXPECT_EQ(Windows().OpenProgramEditors.Count(), 1) << ReportedCodes();
  EXPECT_EQ(Rt().ReportedError, 0);

  Trigger("DatabaseNames1");
  ASSERT_FALSE(prompts->History().empty());
  EXPECT_TRUE(prompts->History().back().Text.startsWith(QStringLiteral("Sorry, this feature is still under development.")))
      << prompts->History().back().Text.toStdString();
}

}  // namespace
