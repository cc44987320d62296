// Named controls on the windows of files, and on the main tool bar and user
// menu of a file no window shows.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>
#include <QPushButton>

#include "controls/menuitem.h"
#include "controls/toolbar.h"
#include "shell/mainform.h"
#include "runtime/runtime.h"
#include "screens/windowobjects.h"
#include "wordproc/wpeditform.h"
#include "runtime/windowlists.h"

namespace {

// Registers a word processor window under its upper-cased file name and gives it a button, a menu
// action and a toolbar sub-panel button. The window is a member, so the widget pointers stay valid
// through each test.
class WindowObjectsTest : public testing::Test {
 protected:
  void SetUp() override {
    letter.FileName = "/docs/LETTER.VOT";
    // The key is upper case, while the lookups below use other cases, folders and missing
    // extensions.
    Windows().OpenWPDocuments.Add(letter.FileName.toUpper(), &letter);
    button = new QPushButton(&letter);
    button->setObjectName("Button1");
    auto* menus = new TMenuPanel(&letter);
    auto* save = new QAction(menus);
    save->setObjectName("MnuSave");
    auto* bar = new TVOToolbar(&letter);
    print = new QPushButton(bar->AddSubPanel("Tools", 0));
    print->setObjectName("Print");
    saveItem = save;
  }
  TSysWPEditForm letter;
  QPushButton* button = nullptr;
  QPushButton* print = nullptr;
  QAction* saveItem = nullptr;
};

// Each case gives a file, an object name, the object expected and the error code expected. Rows
// show file names matched without extension, folder or case, and object names without case or an
// .OBJ suffix.
TEST_F(WindowObjectsTest, ControlsMenusAndToolBarsOfTheWindow) {
  struct Case {
    QString File, Object;
    QObject* Expected;
    int Error;
  } cases[] = {
      {"LETTER", "BUTTON1.OBJ", button, 0},
      {"c:\\docs\\letter.vot", "button1", button, 0},
      {"LETTER.VOT", "mnusave", saveItem, 0},
      {"LETTER.VOT", "PRINT", print, 0},
      {"LETTER.VOT", "NOSUCH", nullptr, 16},
      {"MEMO.VOT", "BUTTON1", nullptr, 2},
      {"MEMO.VOT", "letter.vot", &letter, 0},  // the window named as the object
      {"", "BUTTON1", nullptr, 2},
      {"LETTER.VOT", "", nullptr, 2},
  };
  for (const Case& c : cases) {
    // Cleared before every case so a code left by an earlier row can't pass for this one.
    Rt().ErrorCode = 0;
    EXPECT_EQ(FindObjectOnWindow(c.File, c.Object), c.Expected) << c.File.toStdString() << " " << c.Object.toStdString();
    EXPECT_EQ(Rt().ErrorCode, c.Error) << c.File.toStdString() << " " << c.Object.toStdString();
  }
}

// On the main form the toolbar sub-panel is found by its FileName and the user menu by its panel's
// window title; "main.tbr" matches "/tb/MAIN.TBR" despite case and folder.
TEST(WindowObjectsOfTheMainWindow, TheMainToolBarAndTheUserMenuByTheirFiles) {
  TSysIntMainForm main;
  auto* bar = new TVOToolbar(&main);
  bar->setObjectName("MainToolbar");
  TVOToolSubPanel* panel = bar->AddSubPanel("Nav", 0);
  panel->FileName = "/tb/MAIN.TBR";
  auto* go = new QPushButton(panel);
  go->setObjectName("Go");
  auto* menus = new TMenuPanel(&main);
  menus->setObjectName("UserMenuPanel");
  menus->setWindowTitle("/menus/USER.MNU");
  menus->Menu = new QMenuBar(menus);
  auto* exit = new QAction(menus->Menu);
  exit->setObjectName("ItemExit");

  EXPECT_EQ(FindObjectOnWindow("main.tbr", "GO"), go);
  EXPECT_EQ(FindObjectOnWindow("USER", "itemexit"), exit);
  EXPECT_EQ(FindObjectOnWindow("OTHER.TBR", "GO"), nullptr);
  EXPECT_EQ(Rt().ErrorCode, ErrFileNotFound);
}

}  // namespace
