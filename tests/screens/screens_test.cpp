/*
 * Tests the style table, frame sets, object-property lookups and a screen window's opening,
 * activation, printing and menu wiring, checking each result through Rt().ErrorCode and the
 * scripted prompt history. Every test reads process-wide tables: Styles(),
 * Windows().FrameSetTable, Rt() and ScriptedPrompts(). Expected indexes, such as the first added
 * style being 1, therefore hold only when those tables start empty for the test. LoadedFrameSet
 * fills slot 3 of the frame-set table the way a loader leaves it, and the frame tests drive
 * placement, showing, hiding and closing through that slot.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMenuBar>
#include <QTemporaryDir>

#include "runtime/framesets.h"
#include "controls/menuitem.h"
#include "screens/screens.h"
#include "screens/screenstyles.h"
#include "controls/controls.h"
#include "language/styles.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "support/testenv.h"
#include "wordproc/wpeditform.h"
#include "runtime/windowlists.h"
#include "language/styles.h"
#include "screens/screenstyles.h"

namespace {

// Three adds become entries 1 to 3 in order, so FindStyle returns a 1-based index and 0 for an
// unknown sheet or style name. Case is ignored in both names.
TEST(Styles, FindIgnoresCaseAndAddKeepsItsElement) {
  QFont bold(QStringLiteral("Liberation Sans"), 12);
  bold.setBold(true);
  EXPECT_TRUE(AddStyle(QStringLiteral("Main"), QStringLiteral("Heading"), bold, 0, 0));
  EXPECT_TRUE(AddStyle(QStringLiteral("Main"), QStringLiteral("Alert"), QFont(), 1, 0x0000FF));
  EXPECT_TRUE(AddStyle(QStringLiteral("Print"), QStringLiteral("Heading"), bold, 2, 0));
  EXPECT_EQ(FindStyle(QStringLiteral("MAIN"), QStringLiteral("heading")), 1);
  EXPECT_EQ(FindStyle(QStringLiteral("main"), QStringLiteral("ALERT")), 2);
  EXPECT_EQ(FindStyle(QStringLiteral("print"), QStringLiteral("Heading")), 3);
  EXPECT_EQ(FindStyle(QStringLiteral("Main"), QStringLiteral("Body")), 0);
  EXPECT_EQ(FindStyle(QStringLiteral("Other"), QStringLiteral("Heading")), 0);
  // Elements records the element argument n as 1 << n. The expectations below show this: argument
  // 0 stores 1, argument 1 stores 2 and argument 2 stores 4.
  const auto& table = Styles().StyleTable;
  EXPECT_EQ(table.At(1).Elements, 1);
  EXPECT_TRUE(table.At(1).Font.bold());
  EXPECT_EQ(table.At(2).Elements, 2);
  EXPECT_EQ(table.At(2).Value, 0x0000FF);
  EXPECT_EQ(table.At(3).Elements, 4);
  // Changing the caller's font after the add must not reach the entry, which proves the table
  // stores its own QFont.
  bold.setBold(false);
  EXPECT_TRUE(table.At(1).Font.bold()) << "the entry keeps its own copy";
}

// The loop adds capacity - 1 styles and "last" adds one more, making 3276 entries with no prompt.
// The next add fails, shows exactly one message and stores nothing.
TEST(Styles, AtCapacityTheMessageShowsAndNothingIsAdded) {
  auto& table = Styles().StyleTable;
  ASSERT_EQ(table.Capacity(), 3276);
  for (int i = 0; i < table.Capacity() - 1; ++i)
    ASSERT_TRUE(AddStyle(QStringLiteral("S"), QString::number(i), QFont(), 0, 0));
  EXPECT_TRUE(AddStyle(QStringLiteral("S"), QStringLiteral("last"), QFont(), 0, 0));
  // No message has appeared while the table still had room; it comes only with the failing add.
  EXPECT_TRUE(ScriptedPrompts().History().empty());
  EXPECT_FALSE(AddStyle(QStringLiteral("S"), QStringLiteral("one too many"), QFont(), 0, 0));
  EXPECT_EQ(table.Count(), 3276);
  ASSERT_EQ(ScriptedPrompts().History().size(), 1u);
  EXPECT_EQ(ScriptedPrompts().History()[0].Text, QStringLiteral("Too many styles defined!"));
  EXPECT_EQ(FindStyle(QStringLiteral("s"), QStringLiteral("ONE TOO MANY")), 0);
}

// ApplySubPanelStyles ignores a null panel. While the panel's VoStyleName is empty it leaves
// children untouched, even though a sheet and a child STYLE NAME parameter are set.
TEST(Styles, ASubPanelWithoutAStyleNameLeavesItsControlsAsTheyWere) {
  ASSERT_TRUE(AddStyle(QStringLiteral("S"), QStringLiteral("Red"), QFont(), 1, 0x0000FF));
  TVOToolSubPanel panel;
  panel.VoStyleSheet = QStringLiteral("S");
  auto* label = new TVOLabel(&panel);
  label->VoParams = {QStringLiteral("STYLE NAME=Red")};
  ApplySubPanelStyles(nullptr);
  ApplySubPanelStyles(&panel);
  EXPECT_FALSE(label->autoFillBackground());
  // Any non-empty style name on the panel, even "none", turns styling on for its controls. The
  // label's autoFillBackground switching on shows that the Red style reached it.
  panel.VoStyleName = QStringLiteral("none");
  ApplySubPanelStyles(&panel);
  EXPECT_TRUE(label->autoFillBackground()) << "the sub-panel names a style: its controls are styled";
  EXPECT_EQ(Rt().ErrorCode, 0);
}

// A frame set with two frames, as the frame-set loader leaves it.
struct LoadedFrameSet {
  // Declared before the divider, so it is built first and destroyed last. The QPointer lets a test
  // see when the divider has been deleted.
  QWidget mainWindow;
  QPointer<QWidget> divider = new QWidget(&mainWindow);
  LoadedFrameSet() {
    // Slot 3 is filled directly, and the frame tests expect the same slot back when they look the
    // set up by name.
    TFrameSet& set = Windows().FrameSetTable[3];
    set.Name = QStringLiteral("Shop");
    set.FileName = QStringLiteral("SHOP.SFD");
    set.Frames[0] = {QStringLiteral("Left"), 0, 0, 400, 200, nullptr};
    // The four numbers are top, left, height and width. Placing a window in Main gives QRect(205,
    // 0, 600, 400): x is 205, y is 0, width 600 and height 400.
    set.Frames[1] = {QStringLiteral("Main"), 0, 205, 400, 600, nullptr};
    set.Dividers[0] = divider;
  }
};

TEST(FrameSets, PlaceShowHideAndRemove) {
  LoadedFrameSet loaded;
  auto* doc = new TSysWPEditForm(&loaded.mainWindow);
  // Until Rt().CurrentFrameSet is set, placing by frame name has no effect.
  PlaceInFrame(QStringLiteral("MAIN"), doc);
  EXPECT_EQ(Windows().FrameSetTable[3].Frames[1].Window, nullptr) << "no current frame set yet";
  Rt().CurrentFrameSet = QStringLiteral("shop");
  // NOFRAME and an unknown frame name both leave the document unplaced, with an empty FrameName.
  PlaceInFrame(QStringLiteral("NOFRAME"), doc);
  PlaceInFrame(QStringLiteral("Nowhere"), doc);
  EXPECT_TRUE(doc->Flags.FrameName.isEmpty());
  // Names are matched ignoring case. The set is found through the lower-case current name "shop",
  // and MAIN finds the frame "Main".
  PlaceInFrame(QStringLiteral("MAIN"), doc);
  EXPECT_EQ(Windows().FrameSetTable[3].Frames[1].Window, doc);
  EXPECT_EQ(doc->geometry(), QRect(205, 0, 600, 400));
  EXPECT_EQ(doc->Flags.FrameName, QStringLiteral("Main"));
  EXPECT_EQ(doc->Flags.FrameSetName, QStringLiteral("Shop"));
  EXPECT_EQ(FindFrameSet(QStringLiteral("SHOP")), &Windows().FrameSetTable[3]);

  // The divider can report isVisible only once its parent window is shown, so the main window is
  // shown first.
  loaded.mainWindow.show();
  ShowFrameSet(QStringLiteral("SHOP"));
  EXPECT_TRUE(loaded.divider->isVisible());
  EXPECT_EQ(Rt().ShownFrameSet, QStringLiteral("Shop"));
  HideAllFrameSets();
  EXPECT_FALSE(loaded.divider->isVisible());

  // RemoveFromFrame clears both the frame's window slot and the document's FrameName.
  RemoveFromFrame(doc);
  EXPECT_EQ(Windows().FrameSetTable[3].Frames[1].Window, nullptr);
  EXPECT_TRUE(doc->Flags.FrameName.isEmpty());
}

TEST(FrameSets, CloseClearsTheSetAndItsWindowsAndUnknownIs2) {
  LoadedFrameSet loaded;
  QPointer<TSysDBBrowseForm> screen = new TSysDBBrowseForm(&loaded.mainWindow);
  Rt().CurrentFrameSet = QStringLiteral("Shop");
  PlaceInFrame(QStringLiteral("Left"), screen);
  // An unknown set name sets ErrFileNotFound and closes nothing.
  CloseFrameSet(QStringLiteral("NOSUCH"));
  EXPECT_EQ(Rt().ErrorCode, ErrFileNotFound);
  Rt().ErrorCode = 0;
  // Closing under a name in different case clears the slot's Name and the current frame set. The
  // placed screen and the divider go by deferred deletion, so the posted DeferredDelete events
  // must be delivered before the QPointers read null.
  CloseFrameSet(QStringLiteral("shop"));
  EXPECT_EQ(Rt().ErrorCode, 0);
  EXPECT_TRUE(Windows().FrameSetTable[3].Name.isEmpty());
  EXPECT_TRUE(Rt().CurrentFrameSet.isEmpty());
  EXPECT_EQ(FindFrameSet(QStringLiteral("Shop")), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(screen.isNull());
  EXPECT_TRUE(loaded.divider.isNull());
}

TEST(FrameSets, OpeningAMissingFileIs2) {
  // A path that does not exist makes OpenFrameSet return false and set ErrFileNotFound.
  EXPECT_FALSE(OpenFrameSet(QStringLiteral("/no/such/folder/SHOP.SFD")));
  EXPECT_EQ(Rt().ErrorCode, ErrFileNotFound);
}

TEST(ObjectProperties, ReadsAndWritesReportAnInvalidProperty) {
  QObject object;
  QString value = QStringLiteral("old");
  // CAPTION is none of the property names (the caption is TEXT).
  GetObjectProperty(&object, QStringLiteral("CAPTION"), value);
  // An unknown property also clears the caller's output value rather than leaving "old".
  EXPECT_EQ(value, QString());
  EXPECT_EQ(Rt().ErrorCode, ErrInvalidProperty);
  // The error is reset so the next check sees only what SetObjectProperty reports.
  Rt().ErrorCode = 0;
  SetObjectProperty(&object, QStringLiteral("CAPTION"), QStringLiteral("x"));
  EXPECT_EQ(Rt().ErrorCode, ErrInvalidProperty);
  // An unknown field gives a null pointer, and QueryAction on an object that is not a query
  // reports ErrNotSupported.
  EXPECT_EQ(GetObjectField(&object, QStringLiteral("AMOUNT")), nullptr);
  QueryAction(&object, QStringLiteral("FIRST"));
  EXPECT_EQ(Rt().ErrorCode, ErrNotSupported);
}

TEST(ObjectProperties, QueryObjectsAreFoundByTheirPrefixedName) {
  TSysDBBrowseForm screen;
  QObject query(&screen);
  query.setObjectName(QStringLiteral("SQLQueryOrders"));
  // A child named "SQLQuery" plus the name is found, with the name's case ignored: ORDERS finds
  // SQLQueryOrders. An empty name finds nothing.
  EXPECT_EQ(FindQueryObject(&screen, QStringLiteral("ORDERS")), &query);
  EXPECT_EQ(FindQueryObject(&screen, QStringLiteral("Customers")), nullptr);
  EXPECT_EQ(FindQueryObject(&screen, QString()), nullptr);
}

TEST(ScreenWindow, OpenActivateAndStubs) {
  QTemporaryDir dir;
  TSysDBBrowseForm screen;
  // A new screen starts with CloseResumes set and no actions running.
  EXPECT_TRUE(screen.Flags.CloseResumes);
  EXPECT_EQ(screen.ActionsRunning, 0);
  screen.SysDBBrowseOpen(dir.filePath(QStringLiteral("none.scr")), QString(), 0);
  EXPECT_EQ(Rt().ErrorCode, ErrFileNotFound);
  screen.FileName = QStringLiteral("C:\\APP\\ORDERS.SCR");
  // FormActivate makes the screen the current window and copies its FileName into the runtime's
  // current screen file.
  screen.FormActivate(nullptr);
  EXPECT_EQ(Windows().CurrentWindow, &screen);
  EXPECT_EQ(Rt().CurrentScreenFile, screen.FileName);
  // A pair whose program does not exist is reported, and the window's empty
  // swap operations and the old-screen showing of a current file do nothing.
  Rt().ErrorCode = 0;
  // A pair whose program is missing reports ErrFileNotFound, and ActionsRunning is back at 0
  // afterwards, so a failed run does not leave the counter raised.
  screen.RunVOCode(QStringLiteral("A.PRX"), QString());
  EXPECT_EQ(Rt().ErrorCode, ErrFileNotFound);
  EXPECT_EQ(screen.ActionsRunning, 0);
  screen.FormatMajor = 3;
  using Op = void (*)(TSysDBBrowseForm&);
  const Op none[] = {[](TSysDBBrowseForm& s) { s.SwapIn(); }, [](TSysDBBrowseForm& s) { s.SwapOut(); },
                     [](TSysDBBrowseForm& s) { FinishOldScreenShow(&s); }};
  // The error code is cleared before each operation, so a failure is tied to index i in the
  // message.
  for (size_t i = 0; i < std::size(none); ++i) {
    Rt().ErrorCode = 0;
    none[i](screen);
    EXPECT_EQ(Rt().ErrorCode, 0) << i;
  }
  // FinishOldScreenShow sets OldScreenShown even though it reports no error.
  EXPECT_TRUE(screen.OldScreenShown);
  // Texts, conditions, zoom and printing of an empty window leave no error.
  const Op built[] = {[](TSysDBBrowseForm& s) { s.ApplyTextVars(); }, [](TSysDBBrowseForm& s) { s.ApplyConditions(); },
                      [](TSysDBBrowseForm& s) { s.ScaleTo(150); }};
  for (size_t i = 0; i < std::size(built); ++i) {
    Rt().ErrorCode = 0;
    built[i](screen);
    EXPECT_EQ(Rt().ErrorCode, 0) << i;
  }
  QTemporaryDir paper;
  // A PDF device is installed so PrintForm writes a file that can be checked. It is cleared again
  // before `paper` goes away at the end of the test.
  SetScreenPrintDevice(MakePdfScreenPrintDevice(paper.filePath(QStringLiteral("empty.pdf"))));
  Rt().ErrorCode = 0;
  screen.PrintForm();
  SetScreenPrintDevice(nullptr);
  EXPECT_EQ(Rt().ErrorCode, 0);
  EXPECT_TRUE(QFile::exists(paper.filePath(QStringLiteral("empty.pdf"))));
}

TEST(ScreenWindow, MenuItemsRunThroughTheScreensClickHandler) {
  TSysDBBrowseForm screen;
  auto* menu = new QMenuBar(&screen);
  auto* sub = menu->addMenu(QStringLiteral("&File"));
  auto* item = new TVOMenuItem(sub);
  item->OnClickProg = QStringLiteral("REPORT.PRX");
  sub->addAction(item);
  screen.UserMenu = menu;
  // SetMenuEvents runs after UserMenu is assigned, and afterwards the item has an OnClick handler.
  screen.SetMenuEvents();
  ASSERT_TRUE(bool(item->OnClick));
  item->trigger();
  // Triggering the item runs its OnClickProg pair; the missing REPORT.PRX shows up as
  // ErrFileNotFound.
  EXPECT_EQ(Rt().ErrorCode, ErrFileNotFound) << "the click ran the item's pair, whose program is missing";
}

}  // namespace
