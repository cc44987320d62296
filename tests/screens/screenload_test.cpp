// Loading a screen, the later steps: fitting it to the main window from its
// design metrics and the scaling settings, the zoom, the scroll ranges, the
// texts and conditions of its controls, its menu and toolbar files, its pages
// and tree views. Every screen is written by our own writer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include "controls/controls.h"
#include "core/statuscodes.h"
#include "controls/toolbarfiles.h"
#include "runtime/mainwindow.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"
#include "runtime/webfetch.h"
#include "screens/screens.h"
#include "screentestdata.h"

using namespace screentest;

namespace {

// The main window the screens fit to: its client area 1000 x 700, its
// toolbar 40 high.
class ScreenLoadTest : public testing::Test {
 protected:
  // The client area is 1000 x 700 and a TVOToolbar named MainToolbar is 40 high; every fit case
  // below is traced against these numbers. SetMainWindow makes this window the one screens fit to.
  void SetUp() override {
    auto* client = new QWidget;
    main.setCentralWidget(client);
    client->resize(1000, 700);
    auto* bar = new TVOToolbar(&main);
    bar->setObjectName(QStringLiteral("MainToolbar"));
    bar->resize(300, 40);
    SetMainWindow(&main);
  }
  // Scaling and zoom are shared runtime settings, so they are reset here to no scaling and 100 %;
  // otherwise one test's values would carry into the next.
  void TearDown() override {
    SetMainWindow(nullptr);
    Rt().ScaleToRes = Rt().ScaleAdjust = 0;
    Rt().Zoom = 100;
  }
  // Clears the error and state codes, writes the bytes into the temporary directory and loads that
  // file. It returns the runtime error code, so 0 means the load went through.
  int Load(TSysDBBrowseForm& form, const QString& name, const QByteArray& bytes) {
    Rt().ErrorCode = Rt().StateCode = 0;
    form.SysDBBrowseOpen(WriteFile(dir, name, bytes), QString(), 0);
    return Rt().ErrorCode;
  }
  QMainWindow main;
  // Each fixture instance writes its screen files into its own temporary directory, removed with
  // the fixture.
  QTemporaryDir dir;
};

// A form at (100, 50), 400 x 300, with one button at (8, 8) 80 x 24.
StreamObject FittedForm(const QString& metrics, int colourTag, bool coordinatePanel) {
  // The position 100,50 and the size 400 x 300 are the numbers the expected positions and sizes
  // below are derived from.
  StreamObject form = Object("TSysDBBrowseForm", QStringLiteral("BrowseForm"),
                             {Int("Left", 100), Int("Top", 50), Int("Width", 400), Int("Height", 300)});
  form.Children.push_back(Button(QStringLiteral("Go"), QStringLiteral("Go")));
  // The metrics text and the colour tag travel together on the hidden ColourRememberingDummy.
  form.Children.push_back(Hidden(QStringLiteral("ColourRememberingDummy"), metrics, colourTag));
  // The coordinate panel is what lets a fixed percentage resize the window of a screen without
  // usable metrics.
  if (coordinatePanel) form.Children.push_back(Hidden(QStringLiteral("VODummyCoordinatePanel"), QStringLiteral("50|100"), 0));
  return form;
}

TEST_F(ScreenLoadTest, DesignMetricsAndScalingSettingsFitTheScreen) {
  // Each case is one load under its own scaling settings, with the geometry expected from them.
  struct Case {
    const char* Metrics;
    int ScaleToRes, ScaleAdjust;
    bool CoordinatePanel;
    QPoint Pos;
    QRect Button;
    QSize Size;
    int ToolbarHeight;  // 40 when it took the main toolbar's, else its own 25
  } cases[] = {
      // Designed in this very client area at this width: nothing moves.
      {"REZW1000H700P96F400", -1, 0, false, {100, 50}, {8, 8, 80, 24}, {400, 300}, 25},
      // Designed in half the area: the place follows, the width fits its share.
      {"REZW500H350P96F200", 0, 0, false, {200, 100}, {8, 8, 80, 24}, {400, 300}, 25},
      // Twice as wide as its share: automatic scaling to the share, less 5 %.
      {"REZW1000H700P96F200", 0, 0, false, {100, 50}, {4, 4, 38, 11}, {400, 300}, 40},
      // The same with a fixed 150 %.
      {"REZW1000H700P96F200", 150, 0, false, {100, 50}, {12, 12, 120, 36}, {400, 300}, 40},
      // No scaling at all, however wrong the width.
      {"REZW1000H700P96F200", -1, 0, false, {100, 50}, {8, 8, 80, 24}, {400, 300}, 25},
      // Only the adjustment: 110 %.
      {"REZW1000H700P96F400", -1, 10, false, {100, 50}, {9, 9, 88, 26}, {400, 300}, 40},
      // Damaged metrics (a zero width) fit nothing rather than divide by zero.
      {"REZW0H0P96F400", 0, 0, false, {100, 50}, {8, 8, 80, 24}, {400, 300}, 25},
      {"REZWHPF", 0, 0, false, {100, 50}, {8, 8, 80, 24}, {400, 300}, 25},
      // No metrics: a fixed percentage scales the controls, and the window
      // too when the coordinate panel allows it.
      {"designed elsewhere", 150, 0, true, {100, 50}, {12, 12, 120, 36}, {600, 450}, 40},
      {"designed elsewhere", 150, 0, false, {100, 50}, {12, 12, 120, 36}, {400, 300}, 40},
      {"designed elsewhere", 0, 0, true, {100, 50}, {8, 8, 80, 24}, {400, 300}, 25},
  };
  // Numbers the files fit1.scr, fit2.scr and so on, one per case.
  int n = 0;
  // W500H350 doubles to 1000 x 700 here, so 100,50 moves to 200,100. There, F200 is 0.4 of the
  // width, or 400 here, exactly the form's width, so nothing scales. With W1000 and F200 the share
  // is 200 for a 400-wide form, and 0.5 less 5 % gives 0.475, turning the button 8,8,80,24 into
  // 4,4,38,11. A fixed 150 gives 12,12,120,36, and an adjustment of 10 gives 110 %, which is
  // 9,9,88,26.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Metrics << " ScaleToRes " << c.ScaleToRes << " ScaleAdjust " << c.ScaleAdjust);
    Rt().ScaleToRes = c.ScaleToRes;
    Rt().ScaleAdjust = c.ScaleAdjust;
    TSysDBBrowseForm screen;
    // The screen's own toolbar starts 25 high. A height of 40 afterwards means it took the main
    // toolbar's height, which happens in every case where the controls were scaled.
    screen.GetToolbar()->resize(100, 25);
    // The colour tag -6 is written for every case, so the colour check below runs on each load.
    ASSERT_EQ(Load(screen, QStringLiteral("fit%1.scr").arg(++n), Screen(FittedForm(QString::fromLatin1(c.Metrics), -6, c.CoordinatePanel))), 0);
    EXPECT_EQ(screen.pos(), c.Pos);
    auto* go = screen.findChild<TVOButton*>(QStringLiteral("Go"));
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->geometry(), c.Button);
    EXPECT_EQ(screen.size(), c.Size);
    EXPECT_EQ(screen.GetToolbar()->height(), c.ToolbarHeight);
    EXPECT_EQ(screen.Color, int(0x80000005u)) << "the stored colour -6 is system colour 5";
    // The dummy that carried the metrics and the colour is gone from the loaded screen.
    EXPECT_EQ(FindComponent(&screen, QStringLiteral("ColourRememberingDummy")), nullptr);
    EXPECT_EQ(screen.GetToolbar()->ScalingEnabled, c.ScaleToRes == -1 && c.ScaleAdjust == 0)
        << "the toolbar follows the zoom only without resolution scaling";
  }
}

TEST_F(ScreenLoadTest, StoredColoursAndTheMetricsText) {
  // The tag -6 becomes a system colour value, while -10001 and the plain colour 0x00AA11 are kept
  // as they stand.
  for (const auto& [tag, colour] : std::vector<std::pair<int, int>>{{-6, int(0x80000005u)}, {-10001, -10001}, {0x00AA11, 0x00AA11}}) {
    TSysDBBrowseForm screen;
    ASSERT_EQ(Load(screen, QStringLiteral("colour.scr"), Screen(FittedForm(QStringLiteral("x"), tag, false))), 0);
    EXPECT_EQ(screen.Color, colour) << tag;
  }
  // Each letter is followed by its number: W1280, H1024, P120 and F900.
  const ScreenDesignMetrics m = ParseDesignMetrics(QStringLiteral("REZW1280H1024P120F900"));
  EXPECT_TRUE(m.Usable());
  EXPECT_EQ(m.W, 1280);
  EXPECT_EQ(m.H, 1024);
  EXPECT_EQ(m.P, 120);
  EXPECT_EQ(m.F, 900);
  // The letters may come in any order; each number runs to the next letter.
  const ScreenDesignMetrics odd = ParseDesignMetrics(QStringLiteral("REZH480W800P96F640"));
  EXPECT_EQ(odd.W, 800);
  EXPECT_EQ(odd.H, 480);
  EXPECT_EQ(odd.F, 640);
  EXPECT_FALSE(ParseDesignMetrics(QStringLiteral("REZF640W800H480")).Usable()) << "F's number runs to the end";
  // A non-digit inside a number makes the metrics unusable.
  EXPECT_FALSE(ParseDesignMetrics(QStringLiteral("REZW8x0H600F400")).Usable());
  // The REZ prefix is matched case-sensitively, so lower-case rez reads as no metrics at all.
  EXPECT_FALSE(ParseDesignMetrics(QStringLiteral("rezW800H600F400")).Present);
}

TEST_F(ScreenLoadTest, TheMainWindowsZoomScalesTheScreenAndBack) {
  StreamObject form = FittedForm(QStringLiteral("x"), 0, false);
  // The stored font size of 10 shows the zoom's effect on the font: 10 at 150 % is 15.
  form.Properties.push_back({QStringLiteral("Font.Size"), StreamValue::Integer(10)});
  // At a zoom of 150 the 400 x 300 form becomes 600 x 450, and the button 8,8,80,24 becomes
  // 12,12,120,36.
  Rt().Zoom = 150;
  TSysDBBrowseForm screen;
  ASSERT_EQ(Load(screen, QStringLiteral("zoom.scr"), Screen(form)), 0);
  EXPECT_EQ(screen.ZoomPercent, 150);
  EXPECT_EQ(screen.size(), QSize(600, 450));
  EXPECT_EQ(screen.FormFont()->GetSize(), 15);
  auto* go = screen.findChild<TVOButton*>(QStringLiteral("Go"));
  EXPECT_EQ(go->geometry(), QRect(12, 12, 120, 36));
  // Scaling back to 100 restores the designed form size, font and button geometry exactly.
  screen.ScaleTo(100);
  EXPECT_EQ(screen.size(), QSize(400, 300));
  EXPECT_EQ(screen.FormFont()->GetSize(), 10);
  EXPECT_EQ(go->geometry(), QRect(8, 8, 80, 24));
  Rt().Zoom = 100;
  TSysDBBrowseForm plain;
  ASSERT_EQ(Load(plain, QStringLiteral("zoom.scr"), Screen(form)), 0);
  EXPECT_EQ(plain.ZoomPercent, 0) << "no zoom at 100 %";
}

TEST_F(ScreenLoadTest, AutoScrollRangesFollowTheTagsFirstBit) {
  // Tags 0 and 2 have bit 0 clear and scroll automatically; tags 1 and 3 do not, and their ranges
  // stay 0.
  for (int tag : {0, 1, 2, 3}) {
    StreamObject form = FittedForm(QStringLiteral("x"), 0, false);
    form.Properties.push_back(Int("Tag", tag));
    TSysDBBrowseForm screen;
    ASSERT_EQ(Load(screen, QStringLiteral("scroll.scr"), Screen(form)), 0);
    const bool autoScroll = (tag & 1) == 0;
    EXPECT_EQ(screen.AutoScroll, autoScroll) << tag;
    EXPECT_EQ(screen.VertScrollRange, autoScroll ? 292 : 0) << tag;
    EXPECT_EQ(screen.HorzScrollRange, autoScroll ? 392 : 0) << tag;
  }
}

// Adds a Tag and the VoParams words to a stored object. The tag decides whether the conditions
// among the words are applied.
StreamObject WithParams(StreamObject o, int tag, const QStringList& params) {
  o.Properties.push_back(Int("Tag", tag));
  o.Properties.push_back(Strings("VoParams", params));
  return o;
}

TEST_F(ScreenLoadTest, TextsAndConditionsOfTheControls) {
  StreamObject form = Form();
  // TEXT VAR takes an expression, so the quoted "Hello" replaces the designed caption.
  form.Children.push_back(WithParams(Button(QStringLiteral("Greet"), QStringLiteral("Designed")), 0, {"TEXT VAR=\"Hello\""}));
  form.Children.push_back(WithParams(Object("TVOLabel", QStringLiteral("Plain"), {Text("Caption", QStringLiteral("Kept"))}), 0,
                                     {"TEXT VAR=TOTAL"}));
  // On a combo box the text "A,B,C" becomes three items.
  form.Children.push_back(WithParams(Object("TVOComboBox", QStringLiteral("Choice")), 0, {"TEXT VAR=\"A,B,C\""}));
  // Tag 16384 marks the control for conditions. READ ONLY IF holds, VISIBLE IF=;IF 1=2 is false,
  // and ENABLED IF holds.
  form.Children.push_back(WithParams(Object("TVOEdit", QStringLiteral("Name")), 16384,
                                     {"READ ONLY IF=1=1", "VISIBLE IF=;IF 1=2", "ENABLED IF=2=2"}));
  // A tag of 16385 also counts as marked, so the false ENABLED IF disables this button wherever
  // conditions apply.
  form.Children.push_back(WithParams(Button(QStringLiteral("Off"), QString()), 16385, {"ENABLED IF=1=2"}));
  // A tag of 16383 is below 16384, so this false VISIBLE IF is never applied.
  form.Children.push_back(WithParams(Button(QStringLiteral("Unmarked"), QString()), 16383, {"VISIBLE IF=1=2"}));
  // The unbalanced expression cannot be evaluated. The control keeps its state and the load still
  // ends with StateCode 0.
  form.Children.push_back(WithParams(Button(QStringLiteral("Broken"), QString()), 16384, {"VISIBLE IF=((1=2"}));
  // The same form is loaded as formats 3.0, 3.5 and 4.0. Texts apply in all three, conditions only
  // in 3.5.
  for (const auto& [major, minor] : std::vector<std::pair<int, int>>{{3, 0}, {3, 5}, {4, 0}}) {
    SCOPED_TRACE(testing::Message() << major << "." << minor);
    TSysDBBrowseForm screen;
    ASSERT_EQ(Load(screen, QStringLiteral("vars.scr"), Screen(form, QString(), major, minor)), 0);
    EXPECT_EQ(Rt().StateCode, 0);
    EXPECT_EQ(screen.findChild<TVOButton*>(QStringLiteral("Greet"))->text(), QStringLiteral("Hello"));
    EXPECT_EQ(screen.findChild<TVOLabel*>(QStringLiteral("Plain"))->text(), QStringLiteral("Kept")) << "a bare name is no expression";
    auto* choice = screen.findChild<TVOComboBox*>(QStringLiteral("Choice"));
    ASSERT_EQ(choice->count(), 3);
    EXPECT_EQ(choice->itemText(2), QStringLiteral("C"));
    // Conditions only from format 3.5 on (3.0 and 4.0 are not).
    const bool conditions = major == 3 && minor == 5;
    auto* name = screen.findChild<TVOEdit*>(QStringLiteral("Name"));
    EXPECT_EQ(name->isReadOnly(), conditions);
    EXPECT_EQ(name->VoVisible(), !conditions) << "a leading ;IF reads as without it";
    EXPECT_TRUE(name->isEnabled());
    EXPECT_EQ(screen.findChild<TVOButton*>(QStringLiteral("Off"))->isEnabled(), !conditions);
    EXPECT_TRUE(screen.findChild<TVOButton*>(QStringLiteral("Unmarked"))->VoVisible()) << "Tag below 16384";
    EXPECT_TRUE(screen.findChild<TVOButton*>(QStringLiteral("Broken"))->VoVisible()) << "a failing condition changes nothing";
  }
}

TEST_F(ScreenLoadTest, ConditionsLeaveTheFocusedControlAlone) {
  StreamObject form = Form();
  // Both conditions are false, so the load leaves this edit hidden and disabled.
  form.Children.push_back(WithParams(Object("TVOEdit", QStringLiteral("Focused")), 16384, {"VISIBLE IF=1=2", "ENABLED IF=1=2"}));
  TSysDBBrowseForm screen;
  ASSERT_EQ(Load(screen, QStringLiteral("focus.scr"), Screen(form, QString(), 3, 5)), 0);
  auto* edit = screen.findChild<TVOEdit*>(QStringLiteral("Focused"));
  ASSERT_FALSE(edit->VoVisible());
  // The load's conditions are undone by hand and the edit takes the focus. ApplyConditions then
  // meets a focused control whose conditions are false.
  edit->VoSetVisible(true);
  edit->setEnabled(true);
  screen.show();
  edit->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(screen.focusWidget(), edit);
  // Applying again would hide and disable the edit, but the focused control is passed over.
  screen.ApplyConditions();
  EXPECT_TRUE(edit->VoVisible());
  EXPECT_TRUE(edit->isEnabled());
}

// Builds a menu resource: a File item holding Quit, which is bound to QUIT.PRG.
QByteArray MenuFileBytes() {
  StreamObject menu = Object("TMainMenu", QStringLiteral("MainMenu1"));
  StreamObject file = Object("TVOMenuItem", QStringLiteral("File1"), {Text("Caption", QStringLiteral("&File"))});
  file.Children.push_back(Object("TVOMenuItem", QStringLiteral("Quit1"),
                                 {Text("Caption", QStringLiteral("&Quit")), Text("OnClickProg", QStringLiteral("QUIT.PRG"))}));
  menu.Children.push_back(file);
  return WriteComponentResource(menu, QStringLiteral("VEVAVORUVIDOVARE000002"));
}

// A form holding a single hidden dummy whose text names a file. It is used for the menu, toolbar
// and coordinate-panel cases.
StreamObject FormNaming(const char* dummy, const QString& file) {
  StreamObject form = Form();
  form.Children.push_back(Hidden(QString::fromLatin1(dummy), file));
  return form;
}

TEST_F(ScreenLoadTest, TheMenuFileLoadsIntoTheScreensMenuAndItsErrorsAreDropped) {
  const QString menu = WriteFile(dir, QStringLiteral("ORDERS.MNU"), MenuFileBytes());
  // Cut to its first 40 bytes, the resource is incomplete.
  const QString damaged = WriteFile(dir, QStringLiteral("BROKEN.MNU"), MenuFileBytes().left(40));
  const QString notMenu = WriteFile(dir, QStringLiteral("TEXT.MNU"), QByteArray("just text"));
  struct Case {
    QString File;
    bool Menu;
  } cases[] = {{menu, true}, {dir.filePath(QStringLiteral("NONE.MNU")), false}, {damaged, false}, {notMenu, false}};
  // A missing, cut or non-menu file leaves UserMenu null. The load still returns 0 and MenuFile
  // still holds the named path.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File.toStdString());
    TSysDBBrowseForm screen;
    ASSERT_EQ(Load(screen, QStringLiteral("menu.scr"), Screen(FormNaming("MenuFileRememberingDummy", c.File))), 0);
    EXPECT_EQ(screen.MenuFile, c.File);
    EXPECT_EQ(screen.UserMenu != nullptr, c.Menu);
    if (!c.Menu) continue;
    auto* quit = screen.UserMenu->findChild<TVOMenuItem*>(QStringLiteral("Quit1"));
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->OnClickProg, QStringLiteral("QUIT.PRG"));
    // A set OnClick shows that the item was wired to the screen as the menu was loaded.
    EXPECT_TRUE(bool(quit->OnClick)) << "the item runs through the screen";
  }
}

QByteArray ToolbarBytes() {
  // A toolbar file with one sub-panel, Nav, holding one 20 x 20 button named Next.
  return ToolbarFileBytes(30, {{SubPanelImage(QStringLiteral("Nav"), 1), {ControlImage<TVOButton>(QStringLiteral("Next"), QRect(0, 0, 20, 20))}}});
}

TEST_F(ScreenLoadTest, TheToolbarFileLoadsIntoTheScreensToolbarUnlessItIsTheDummysOwnName) {
  const QString toolbar = WriteFile(dir, QStringLiteral("ORDERS.TBR"), ToolbarBytes());
  // Cut to 30 bytes, the toolbar file is incomplete.
  const QString damaged = WriteFile(dir, QStringLiteral("BROKEN.TBR"), ToolbarBytes().left(30));
  struct Case {
    QString File;
    int Panels;
  } cases[] = {{toolbar, 1}, {QStringLiteral("ToolBarFileRememberingDummy"), 0},
               {dir.filePath(QStringLiteral("NONE.TBR")), 0}, {damaged, 0}};
  // Naming the dummy's own name as the file counts as no toolbar file; a missing or cut file
  // likewise gives no panels.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File.toStdString());
    TSysDBBrowseForm screen;
    ASSERT_EQ(Load(screen, QStringLiteral("bar.scr"), Screen(FormNaming("ToolBarFileRememberingDummy", c.File))), 0);
    // The loaded screen is the current window: the main toolbar shows its panels.
    TVOToolbar* mainBar = MainToolbar();
    const QList<TVOToolSubPanel*> panels = mainBar->SubPanels();
    ASSERT_EQ(panels.size(), c.Panels);
    // The merge shows in MergedToolbar pointing at the screen's own toolbar, and only when panels
    // came in.
    EXPECT_EQ(mainBar->MergedToolbar == screen.GetToolbar(), c.Panels > 0);
    if (c.Panels == 0) continue;
    EXPECT_EQ(screen.ToolbarFile, toolbar);
    EXPECT_EQ(panels[0]->FileName, toolbar);
    auto* next = panels[0]->findChild<TVOButton*>(QStringLiteral("Next"));
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(screen.Components().contains(next)) << "the toolbar's controls are no components of the form";
    // A reload gives the panels back and starts with an empty toolbar.
    ASSERT_EQ(Load(screen, QStringLiteral("plain.scr"), Screen(Form())), 0);
    EXPECT_TRUE(screen.GetToolbar()->SubPanels().isEmpty());
    EXPECT_TRUE(mainBar->SubPanels().isEmpty());
  }
}

// A headless screen's child window has no caption bar or border, adopted
// before its load or after; another screen's keeps them.
TEST_F(ScreenLoadTest, AHeadlessScreensChildWindowHasNoFrame) {
  // One MDI area hosts all four combinations. Deleting each sub-window at the end of its case also
  // deletes the screen it wraps.
  QMdiArea area;
  for (bool headless : {true, false}) {
    for (bool adoptFirst : {true, false}) {
      SCOPED_TRACE(testing::Message() << "headless " << headless << " adopted first " << adoptFirst);
      StreamObject form = Form();
      // A hidden component named ____ThisFormIsHeadless marks the screen as headless; its text is
      // empty.
      if (headless) form.Children.push_back(Hidden(QStringLiteral("____ThisFormIsHeadless"), QString()));
      auto* screen = new TSysDBBrowseForm;
      // Adopting first checks that the load strips the frame of an existing sub-window. Adopting
      // afterwards checks that a screen which is already headless gets a sub-window without one.
      QMdiSubWindow* sub = adoptFirst ? area.addSubWindow(screen) : nullptr;
      ASSERT_EQ(Load(*screen, QStringLiteral("headless.scr"), Screen(form)), 0);
      if (!sub) sub = area.addSubWindow(screen);
      EXPECT_EQ(screen->Headless, headless);
      EXPECT_EQ(sub->windowFlags().testFlag(Qt::FramelessWindowHint), headless);
      delete sub;
    }
  }
}

// A screen named by its web address loads from the web cache and keeps the
// address as its name; a fetch that brings nothing leaves the window as it was.
TEST_F(ScreenLoadTest, AWebScreenLoadsFromTheCacheUnderItsAddress) {
  const QString url = QStringLiteral("http://shop.example/app/main.scr");
  int fetches = 0;
  bool serve = true;
  // The fetcher set here gets the address and reports the local file through local. It writes a
  // screen under CacheName(name) in the temporary directory, or reports an empty path once serve
  // is false.
  SetUrlFetcher([&](const QString& name, int, QString& local) {
    ++fetches;
    local = serve ? WriteFile(dir, CacheName(name), Screen(FormNaming("VODummyCoordinatePanel", QStringLiteral("1|2"))))
                  : QString();
  });
  TSysDBBrowseForm screen;
  Rt().ErrorCode = 0;
  screen.SysDBBrowseOpen(url, QString(), 0);
  SetUrlFetcher(nullptr);
  ASSERT_EQ(Rt().ErrorCode, 0);
  EXPECT_EQ(fetches, 1);
  // FileName keeps the web address, compared lower-cased, and not the cache file's path.
  EXPECT_EQ(screen.FileName.toLower(), url);
  // The screen is registered among the open screens under its upper-cased address.
  EXPECT_EQ(Windows().OpenScreens.Find(screen.FileName.toUpper()), &screen);
  serve = false;
  SetUrlFetcher([&](const QString& name, int, QString& local) {
    ++fetches;
    // With serve false this fetcher reports an empty local path.
    local = serve ? name : QString();
  });
  screen.SysDBBrowseOpen(QStringLiteral("http://shop.example/app/gone.scr"), QString(), 0);
  SetUrlFetcher(nullptr);
  // An empty local path ends the open with ErrFileNotFound.
  EXPECT_EQ(Rt().ErrorCode, ErrFileNotFound);
  EXPECT_EQ(screen.FileName.toLower(), url) << "the window is untouched";
  // The coordinate-panel dummy from the first load is still there, so the failed fetch did not
  // clear the screen.
  EXPECT_NE(FindComponent(&screen, QStringLiteral("VODummyCoordinatePanel")), nullptr);
}

TEST_F(ScreenLoadTest, PagesTreeViewsAndTheirPictures) {
  StreamObject form = Form();
  // Each TTabSheet names its control through PageControl and brings its own button along.
  StreamObject pages = Object("TVOPageControl", QStringLiteral("Pages"), {Int("Width", 300), Int("Height", 200)});
  for (const char* name : {"One", "Two", "Three"}) {
    StreamObject page = Object("TTabSheet", QString::fromLatin1(name) + QStringLiteral("Sheet"),
                               {Ident("PageControl", QStringLiteral("Pages")), Text("Caption", QString::fromLatin1(name))});
    page.Children.push_back(Button(QString::fromLatin1(name) + QStringLiteral("Button"), QString::fromLatin1(name)));
    pages.Children.push_back(page);
  }
  form.Children.push_back(pages);
  // NodeList holds names meant for the tree's nodes; NamesBound after loading shows that binding
  // ran.
  form.Children.push_back(Object("TVOTreeView", QStringLiteral("Tree"), {Strings("NodeList", {"FRUIT"})}));
  StreamValue bitmap;
  bitmap.Type = StreamValueType::Binary;
  bitmap.Bytes = QByteArray("IL\x03\x00pictures", 12);
  // An image list named __TreePic followed by the tree's name, Tree, belongs to that tree. Its
  // bitmap bytes are compared byte for byte below.
  form.Children.push_back(Object("TImageList", QStringLiteral("__TreePicTree"), {Int("Width", 24), {QStringLiteral("Bitmap"), bitmap}}));
  TSysDBBrowseForm screen;
  ASSERT_EQ(Load(screen, QStringLiteral("pages.scr"), Screen(form)), 0);
  auto* control = screen.findChild<TVOPageControl*>(QStringLiteral("Pages"));
  ASSERT_EQ(control->count(), 3);
  EXPECT_EQ(control->tabText(1), QStringLiteral("Two"));
  // The first page is the current one after loading.
  EXPECT_EQ(control->currentIndex(), 0);
  auto* three = qobject_cast<QWidget*>(FindComponent(&screen, QStringLiteral("ThreeButton")));
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(control->widget(2), three->parentWidget()) << "a page's controls stay on their page";
  auto* tree = screen.findChild<TVOTreeView*>(QStringLiteral("Tree"));
  EXPECT_TRUE(tree->NamesBound);
  EXPECT_EQ(FindComponent(&screen, QStringLiteral("__TreePicTree")), nullptr) << "the picture list is freed";
  // The picture list's width and bitmap reappear in an image list named Images under the tree.
  auto* images = tree->findChild<TImageList*>(QStringLiteral("Images"));
  ASSERT_NE(images, nullptr);
  EXPECT_EQ(images->Width, 24);
  EXPECT_EQ(images->Bitmap.Bytes, bitmap.Bytes);

  // A page that names a page control lying on itself stays where it was read.
  StreamObject loop = Form();
  StreamObject outer = Object("TVOPageControl", QStringLiteral("Outer"));
  // The page names Inner, which lies on this very page, so moving the page into Inner would nest
  // it inside itself.
  StreamObject page = Object("TTabSheet", QStringLiteral("Looped"), {Ident("PageControl", QStringLiteral("Inner"))});
  page.Children.push_back(Object("TVOPageControl", QStringLiteral("Inner")));
  outer.Children.push_back(page);
  loop.Children.push_back(outer);
  TSysDBBrowseForm looped;
  ASSERT_EQ(Load(looped, QStringLiteral("loop.scr"), Screen(loop)), 0);
  // Inner received no page, which shows the looped page stayed in Outer.
  EXPECT_EQ(looped.findChild<TVOPageControl*>(QStringLiteral("Inner"))->count(), 0);
}

}  // namespace

namespace {

// A loaded tree holds its names without their nodes; binding gives the names
// the nodes at the same positions, each node followed by its descendants.
TEST(ScreenTreeView, NamesBindToNodesByPositionOnce) {
  TVOTreeView tree;
  // The tree holds Fruit with child Apple, then Veg. Read node by node with descendants first,
  // that order matches the first three names.
  auto* fruit = new QTreeWidgetItem(&tree, {QStringLiteral("Fruit")});
  auto* apple = new QTreeWidgetItem(fruit, {QStringLiteral("Apple")});
  auto* veg = new QTreeWidgetItem(&tree, {QStringLiteral("Veg")});
  tree.NodeList = QStringList{"fruit", "apple", "veg", "extra"};
  tree.BindNodeList();
  // Lookup ignores case: FRUIT and Apple find the nodes bound from fruit and apple.
  EXPECT_EQ(tree.NodeByName(QStringLiteral("FRUIT")), fruit);
  EXPECT_EQ(tree.NodeByName(QStringLiteral("Apple")), apple);
  EXPECT_EQ(tree.NodeByName(QStringLiteral("veg")), veg);
  EXPECT_EQ(tree.NodeByName(QStringLiteral("extra")), nullptr) << "more names than nodes";
  tree.NodeList = QStringList{"other"};
  // A second bind with new names changes nothing, so other finds no node.
  tree.BindNodeList();
  EXPECT_EQ(tree.NodeByName(QStringLiteral("other")), nullptr) << "bound once";
}

}  // namespace
