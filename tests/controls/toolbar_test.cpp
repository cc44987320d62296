// Toolbars: sub-panels and their layout, merging, scrolling and toolbar files.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "controls/controls.h"
#include "core/numeric.h"
#include "toolbarfiles.h"

namespace {

// The first Exception thrown by f becomes the result as its message text. When nothing is thrown,
// a fixed marker is returned instead, so a test compares a single string either way; other
// exception types propagate.
QString Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return QStringLiteral("(nothing raised)");
}

// A sub-panel whose controls make it the given width (4 pixels each side).
TVOToolSubPanel* PanelOfWidth(TVOToolbar& bar, const QString& name, int group, int width) {
  // A button width-8 wide, plus 4 pixels of padding on each side, gives the panel the requested
  // width; for example, 120 gives a 112 button. The layout pass is what applies that width.
  TVOToolSubPanel* p = bar.AddSubPanel(name, group);
  auto* b = new TVOButton(p);
  b->resize(width - 8, 22);
  bar.LayoutSubPanels();
  return p;
}

// The image declares height 34 and two panels. EditTools (group 5) holds three controls; NavTools
// (group 1) holds a plain TLabel with tag 1 followed by two more controls.
QByteArray SampleFile() {
  auto* label = new TLabel;
  label->setObjectName("Caption1");
  label->setText("Find:");
  label->setGeometry(3, 4, 40, 13);
  label->Tag = 1;
  return ToolbarFileBytes(
      34, {{SubPanelImage("EditTools", 5, "EDIT.TBR"),
            {ControlImage<TVONewButton>("BtnCut", {0, 0, 23, 22}), ControlImage<TVOEdit>("Search", {0, 0, 80, 21}),
             ControlImage<TVOComboBox>("Fonts", {0, 0, 90, 21})}},
           {SubPanelImage("NavTools", 1, "NAV.TBR"),
            {ControlImage(label), ControlImage<TVOTabSet32>("Pages", {0, 0, 120, 22}),
             ControlImage<TVOTreeView>("Tree", {0, 0, 60, 28})}}});
}

// Panels are sorted by group, so NavTools (group 1) comes first at x 0 and EditTools follows at
// nav's width. EditTools is 4+23+80+90+4 = 201 wide. The loaded BtnCut has a Click pair naming
// BtnCut.PRX. The tag-1 label is placed after the 120 and 60 wide tag-0 controls, at 184.
TEST(ToolbarFile, OurOwnFileLoadsWithItsPanelsControlsAndPairs) {
  TVOToolbar bar;
  bar.resize(1000, 30);
  bar.LoadFromBytes(SampleFile());
  EXPECT_EQ(bar.NormalHeight, 34);
  EXPECT_EQ(bar.height(), 34);
  ASSERT_EQ(bar.SortedPanels.size(), 2);
  TVOToolSubPanel* nav = bar.SortedPanels[0];
  TVOToolSubPanel* edit = bar.SortedPanels[1];
  EXPECT_EQ(nav->objectName(), "NavTools") << "group 1 before group 5";
  EXPECT_EQ(nav->FileName, "NAV.TBR");
  EXPECT_EQ(edit->GroupIndex, 5);
  EXPECT_EQ(nav->x(), 0);
  EXPECT_EQ(edit->x(), nav->width());
  auto* cut = edit->findChild<TVONewButton*>("BtnCut");
  ASSERT_TRUE(cut);
  EXPECT_EQ(EventPairOf(cut, "Click").Prog, "BtnCut.PRX");
  EXPECT_TRUE(edit->findChild<TVOEdit*>("Search"));
  EXPECT_TRUE(edit->findChild<TVOComboBox*>("Fonts"));
  EXPECT_EQ(edit->width(), 4 + 23 + 80 + 90 + 4);
  // The plain label became a label of the set, with its name, caption and tag.
  EXPECT_FALSE(nav->findChild<TLabel*>());
  auto* label = nav->findChild<TVOLabel*>("Caption1");
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "Find:");
  EXPECT_EQ(label->size(), QSize(40, 13));
  EXPECT_EQ(label->Tag, 1);
  EXPECT_EQ(label->x(), 4 + 120 + 60) << "tag 1 stands right of the tag-0 controls";
}

// The fault cases below treat byte 20 as the version digit. A '2' loads normally. A '4' is refused
// before anything changes, so the two panels from the earlier load remain.
TEST(ToolbarFile, AnOlderVersionReadsAndANewerOneIsRefused) {
  QByteArray v2 = SampleFile();
  v2[20] = '2';
  TVOToolbar bar;
  bar.LoadFromBytes(v2);
  EXPECT_EQ(bar.SubPanels().size(), 2);
  QByteArray v4 = SampleFile();
  v4[20] = '4';
  EXPECT_EQ(Message([&] { bar.LoadFromBytes(v4); }),
            "The toolbar file requested was generated with a newer version of Velmora Vivede");
  EXPECT_EQ(bar.SubPanels().size(), 2) << "a refused header leaves the toolbar as it was";
}

// As the cases show, a header shorter than 24 bytes reports a permission error. The signature sits
// at bytes 3-4 and the version at byte 20; a bad byte in either gives the "not a toolbar file"
// text. The height field is bytes 24-27 and the panel count is 28-31, and any bad number or cut
// stream after them gives "Unrecognised file format".
TEST(ToolbarFile, EachFaultGivesItsText) {
  const QByteArray good = SampleFile();
  const QByteArray panel = SubPanelImage("P", 1);
  struct Case {
    const char* What;
    QByteArray Bytes;
    QString Expect;
  } cases[] = {
      {"short header", good.left(23), "Permission was denied when accessing the Toolbar file"},
      {"version not a digit", QByteArray(good).replace(20, 1, "x"), "The file requested is not a Velmora Vivede Toolbar file"},
      {"other signature", QByteArray(good).replace(3, 2, "vo"), "The file requested is not a Velmora Vivede Toolbar file"},
      {"height not a number", QByteArray(good).replace(24, 4, "00x0"), "Unrecognised file format"},
      {"count not a number", QByteArray(good).replace(28, 4, "two "), "Unrecognised file format"},
      {"count missing", good.left(30), "Unrecognised file format"},
      {"panel stream cut", good.left(40), "Unrecognised file format"},
      {"control count not a number", good.left(32) + panel + "00-x", "Unrecognised file format"},
      {"control stream cut", good.left(32) + panel + "0001" + "TPF0", "Unrecognised file format"},
  };
  // A fresh toolbar for each case keeps one failure from affecting the next.
  for (const Case& c : cases) {
    TVOToolbar bar;
    EXPECT_EQ(Message([&] { bar.LoadFromBytes(c.Bytes); }), c.Expect) << c.What;
  }
}

// Loading replaces "Old". "First" is read whole, and the cut inside "Second" raises the error, but
// the panels already read are kept.
TEST(ToolbarFile, AFailureKeepsThePanelsReadSoFar) {
  TVOToolbar bar;
  bar.AddSubPanel("Old", 1);
  const QByteArray bytes = ToolbarFileBytes(30, {{SubPanelImage("First", 1), {}}, {SubPanelImage("Second", 2), {}}});
  EXPECT_EQ(Message([&] { bar.LoadFromBytes(bytes.left(bytes.size() - 10)); }), "Unrecognised file format");
  ASSERT_EQ(bar.SubPanels().size(), 1);
  EXPECT_EQ(bar.SubPanels()[0]->objectName(), "First");
}

// The unknown class is tried against known classes in turn, and the first that accepts every
// property wins. Caption and OnClickProg fit a TVONewButton. Text and WantReturns fit a TVOEdit.
// OnBeforeChangeProg fits a TVOTabSet32. Glyph fits none of them, so "Odd" is dropped.
TEST(ToolbarFile, AControlOfAnUnknownClassIsReadAsTheFirstClassItFits) {
  StreamObject speed;
  speed.ClassName = "TSpeedButton";
  speed.Name = "Speedy";
  speed.Properties = {{"Left", StreamValue::Integer(0)}, {"Caption", StreamValue::Str("Go")},
                      {"OnClickProg", StreamValue::Str("GO.PRX")}};
  StreamObject text = speed;
  text.Name = "Typed";
  text.Properties = {{"Text", StreamValue::Str("abc")}, {"WantReturns", StreamValue::Boolean(true)}};
  StreamObject tabs = speed;
  tabs.Name = "Tabbed";
  tabs.Properties = {{"OnBeforeChangeProg", StreamValue::Str("TAB.PRX")}};
  StreamObject odd = speed;
  odd.Name = "Odd";
  odd.Properties = {{"Glyph", StreamValue::Str("x")}};
  const QByteArray bytes = ToolbarFileBytes(
      30, {{SubPanelImage("P", 1),
            {WriteComponentImage(speed), WriteComponentImage(odd), WriteComponentImage(text), WriteComponentImage(tabs)}}});
  TVOToolbar bar;
  bar.LoadFromBytes(bytes);
  TVOToolSubPanel* p = bar.SubPanels().value(0);
  ASSERT_TRUE(p);
  auto* go = p->findChild<TVONewButton*>("Speedy");
  ASSERT_TRUE(go);
  EXPECT_EQ(go->text(), "Go");
  EXPECT_EQ(go->OnClickProg, "GO.PRX");
  auto* typed = p->findChild<TVOEdit*>("Typed");
  ASSERT_TRUE(typed);
  EXPECT_EQ(typed->text(), "abc");
  EXPECT_TRUE(p->findChild<TVOTabSet32*>("Tabbed"));
  EXPECT_FALSE(p->findChild<QObject*>("Odd")) << "a control no class reads is left out";
  // The count is exactly three, so classes that were tried and rejected left no child control
  // behind.
  int controls = 0;
  for (QObject* c : p->children()) controls += AsVOControl(c) != nullptr;
  EXPECT_EQ(controls, 3) << "no stray control of a failed attempt";
}

// A panel with a control count of zero has no control streams, so reading goes straight on to the
// next panel. Full (group 1) sorts before Empty (group 2).
TEST(ToolbarFile, AControlCountOfZeroHasNoStreams) {
  const QByteArray bytes = ToolbarFileBytes(
      30, {{SubPanelImage("Empty", 2), {}}, {SubPanelImage("Full", 1), {ControlImage<TVOButton>("B", {0, 0, 20, 20})}}});
  TVOToolbar bar;
  bar.LoadFromBytes(bytes);
  ASSERT_EQ(bar.SortedPanels.size(), 2);
  EXPECT_TRUE(bar.SortedPanels[0]->findChild<TVOButton*>("B"));
  EXPECT_EQ(bar.SortedPanels[1]->objectName(), "Empty");
}

// The file is written as MAIN.TBR and opened as main.tbr, so the lookup has to find it despite the
// difference in case.
TEST(ToolbarFile, OpeningByName) {
  QTemporaryDir dir;
  TVOToolbar bar;
  EXPECT_EQ(Message([&] { bar.LoadFromFile(dir.filePath("none.tbr")); }), "File not found");
  QFile f(dir.filePath("MAIN.TBR"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(SampleFile());
  f.close();
  bar.LoadFromFile(dir.filePath("main.tbr"));
  EXPECT_EQ(bar.SubPanels().size(), 2);
}

// Controls are laid out by ascending tag, starting 4 pixels in, and equal tags keep their creation
// order: D(40) at 4, B(20) at 44, A(10) at 64, C(30) at 74. That makes the panel 74+30+4 = 108
// wide. The tag-9999 panel and the hidden button take no space, and D is centred vertically.
TEST(Toolbar, ControlsStandInTheOrderOfTheirTags) {
  TVOToolbar bar;
  TVOToolSubPanel* p = bar.AddSubPanel("P", 0);
  struct Case {
    const char* Name;
    int Tag, Width;
  } cases[] = {{"A", 2, 10}, {"B", 1, 20}, {"C", 2, 30}, {"D", 0, 40}};
  for (const Case& c : cases) {
    auto* b = new TVOButton(p);
    b->setObjectName(c.Name);
    b->Tag = c.Tag;
    b->resize(c.Width, 20);
  }
  auto* skipped = new TVOPanel(p);
  skipped->Tag = 9999;
  skipped->resize(500, 10);
  auto* hidden = new TVOButton(p);
  hidden->hide();
  bar.LayoutSubPanels();
  EXPECT_EQ(p->findChild<QWidget*>("D")->x(), 4);
  EXPECT_EQ(p->findChild<QWidget*>("B")->x(), 44);
  EXPECT_EQ(p->findChild<QWidget*>("A")->x(), 64) << "equal tags keep their order";
  EXPECT_EQ(p->findChild<QWidget*>("C")->x(), 74);
  EXPECT_EQ(p->width(), 108);
  EXPECT_EQ(p->findChild<QWidget*>("D")->y(), (p->height() - 20) / 2);
}

// An empty name gets the next free name, SubPanel2. The duplicate check ignores case and leaves
// the panel count unchanged, and Clear removes every sub-panel.
TEST(Toolbar, SubPanelsGetFreeNamesAndRefuseDuplicates) {
  TVOToolbar bar;
  EXPECT_EQ(bar.MainPanel()->objectName(), "MainPanel");
  EXPECT_EQ(bar.height(), 30);
  bar.AddSubPanel("SubPanel1", 1);
  EXPECT_EQ(bar.AddSubPanel(QString(), 2)->objectName(), "SubPanel2");
  EXPECT_EQ(Message([&] { bar.AddSubPanel("subpanel1", 3); }), "A sub-panel called subpanel1 already exists");
  EXPECT_EQ(bar.SubPanels().size(), 2);
  bar.Clear();
  EXPECT_TRUE(bar.SubPanels().isEmpty());
}

// The merged window panel Format (group 3) overrides main's Edit (also group 3), so Edit is hidden
// and marked; View has no rival and stays visible. The height becomes the larger of 30 and 40.
// SortedPanels follows the group order 1, 3, 5. Unmerging restores parents, flags, visibility,
// order and the normal height.
TEST(Toolbar, MergeHidesTheSameGroupAndUnmergeGivesEverythingBack) {
  TVOToolbar main, window;
  TVOToolSubPanel* edit = main.AddSubPanel("Edit", 3);
  TVOToolSubPanel* view = main.AddSubPanel("View", 5);
  TVOToolSubPanel* format = window.AddSubPanel("Format", 3);
  TVOToolSubPanel* tools = window.AddSubPanel("Tools", 1);
  window.resize(window.width(), 40);
  main.Merge(&window);
  EXPECT_EQ(main.height(), 40) << "the taller toolbar's height";
  EXPECT_EQ(format->parentWidget(), main.MainPanel());
  EXPECT_TRUE(format->Merged);
  EXPECT_EQ(format->OldParent, window.MainPanel());
  EXPECT_TRUE(edit->OverWritten);
  EXPECT_FALSE(ControlVisible(edit));
  EXPECT_TRUE(ControlVisible(view));
  EXPECT_EQ(main.SortedPanels, (QList<TVOToolSubPanel*>{tools, format, view})) << "the layout order holds";
  EXPECT_EQ(main.MergedToolbar, &window);
  main.Merge(nullptr);
  EXPECT_EQ(format->parentWidget(), window.MainPanel());
  EXPECT_EQ(tools->parentWidget(), window.MainPanel());
  EXPECT_FALSE(format->Merged);
  EXPECT_FALSE(edit->OverWritten);
  EXPECT_TRUE(ControlVisible(edit));
  EXPECT_EQ(main.SortedPanels, (QList<TVOToolSubPanel*>{edit, view}));
  EXPECT_EQ(main.MergedToolbar, nullptr);
  EXPECT_EQ(main.height(), 30) << "back to its normal height";
}

// Merging "second" first hands A back to "first", so main ends up holding only its own panel and
// B.
TEST(Toolbar, MergingAnotherToolbarFirstReturnsTheLastOne) {
  TVOToolbar main, first, second;
  main.AddSubPanel("Own", 1);
  TVOToolSubPanel* a = first.AddSubPanel("A", 2);
  TVOToolSubPanel* b = second.AddSubPanel("B", 2);
  main.Merge(&first);
  main.Merge(&second);
  EXPECT_EQ(a->parentWidget(), first.MainPanel());
  EXPECT_EQ(b->parentWidget(), main.MainPanel());
  EXPECT_EQ(main.SubPanels().size(), 2);
}

// When main is destroyed, it returns the lent panel to its owner, unmarked and visible.
TEST(Toolbar, AToolbarThatGoesAwayGivesBackWhatWasLentToIt) {
  TVOToolbar window;
  TVOToolSubPanel* lent = window.AddSubPanel("Lent", 2);
  {
    TVOToolbar main;
    main.Merge(&window);
    ASSERT_EQ(lent->parentWidget(), main.MainPanel());
  }
  EXPECT_EQ(lent->parentWidget(), window.MainPanel());
  EXPECT_FALSE(lent->Merged);
  EXPECT_TRUE(ControlVisible(lent));
  window.Clear();
  EXPECT_TRUE(window.SubPanels().isEmpty());
}

// Deleting the lending toolbar destroys its lent panel too. Main drops the panel from its list, so
// unmerging afterwards leaves main with no panels and nothing dangling.
TEST(Toolbar, AToolbarThatGoesAwayTakesItsLentPanelsAlong) {
  TVOToolbar main;
  auto* window = new TVOToolbar;
  QPointer<TVOToolSubPanel> lent = window->AddSubPanel("Lent", 2);
  main.Merge(window);
  delete window;
  EXPECT_TRUE(lent.isNull());
  main.Merge(nullptr);
  EXPECT_TRUE(main.SubPanels().isEmpty());
}

// At 250 pixels wide, two 120 panels fit and three do not.
class ToolbarScrolling : public testing::Test {
 protected:
  void SetUp() override { bar.resize(250, 30); }
  void Show() {
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  }
  TVOToolbar bar;
};

// 240 fits within 250, so the arrows stay hidden and the range is 0. At 360 the arrows take 15
// pixels each, leaving the panel area at 15 with a width of 220 and a range of 140. ScrollTo
// clamps to 0..140, and at 140 the third panel ends exactly at 220. Widening the toolbar so the
// panels fit hides the arrows and resets the offset.
TEST_F(ToolbarScrolling, TheArrowsShowOnlyWhenThePanelsDoNotFit) {
  PanelOfWidth(bar, "A", 1, 120);
  PanelOfWidth(bar, "B", 2, 120);
  EXPECT_TRUE(bar.LeftButton()->isHidden());
  EXPECT_EQ(bar.ScrollRange, 0);
  PanelOfWidth(bar, "C", 3, 120);
  EXPECT_FALSE(bar.LeftButton()->isHidden());
  EXPECT_FALSE(bar.RightButton()->isHidden());
  EXPECT_EQ(bar.MainPanel()->geometry(), QRect(15, 0, 220, 30));
  EXPECT_EQ(bar.ScrollRange, 360 - 220);
  bar.ScrollTo(-5);
  EXPECT_EQ(bar.ScrollOffset, 0);
  bar.ScrollTo(9999);
  EXPECT_EQ(bar.ScrollOffset, 140);
  EXPECT_EQ(bar.SortedPanels.last()->x() + 120, 220) << "the last panel shows whole";
  Show();
  bar.resize(400, 30);
  EXPECT_TRUE(bar.LeftButton()->isHidden());
  EXPECT_EQ(bar.ScrollOffset, 0);
}

// Each click moves by the panel-area width (220) at most, clamped to 0..range. For 600 wide the
// range is 380: 0→220→380 (clamped), then 380→160→0. For 400 wide the range is 180, reached in one
// step.
TEST_F(ToolbarScrolling, ArrowClicksStepByTheClientWidthAtMostAndStopAtTheEnds) {
  struct Case {
    int Panels, Width;
    std::vector<std::pair<char, int>> Clicks;  // arrow, offset after it
  } cases[] = {
      // 600 wide in 220 between the arrows: range 380.
      {3, 200, {{'R', 220}, {'R', 380}, {'R', 380}, {'L', 160}, {'L', 0}, {'L', 0}}},
      // Narrower than twice the window: range 180, one step of 180.
      {2, 200, {{'R', 180}, {'R', 180}, {'L', 0}}},
  };
  // Clear empties the toolbar between cases, so each case starts from an offset of 0 with only its
  // own panels.
  for (const Case& c : cases) {
    bar.Clear();
    for (int i = 0; i < c.Panels; ++i) PanelOfWidth(bar, QString(), i, c.Width);
    Show();
    for (const auto& [arrow, offset] : c.Clicks) {
      QTest::mouseClick(arrow == 'R' ? bar.RightButton() : bar.LeftButton(), Qt::LeftButton);
      EXPECT_EQ(bar.ScrollOffset, offset) << c.Panels << " panels, arrow " << arrow;
      EXPECT_EQ(bar.SortedPanels.first()->x(), -offset);
    }
  }
}

// At 150 % the height becomes 45 and the button's 21 becomes 32 (31.5 rounded up). The panel's
// width is recomputed from the button. Going back to 100 restores 41x21 exactly, with no rounding
// carried over from the scaled size.
TEST(ToolbarZoom, TheToolbarScalesItsControlsAndComesBack) {
  TVOToolbar bar;
  bar.resize(600, 30);
  TVOToolSubPanel* p = bar.AddSubPanel("P", 1);
  auto* b = new TVOButton(p);
  b->resize(41, 21);
  bar.LayoutSubPanels();
  bar.ScaleTo(150);
  EXPECT_EQ(bar.height(), 45);
  EXPECT_EQ(b->size(), QSize(MulDiv(41, 150, 100), 32));
  EXPECT_EQ(p->width(), 4 + b->width() + 4);
  bar.ScaleTo(100);
  EXPECT_EQ(bar.height(), 30);
  EXPECT_EQ(b->size(), QSize(41, 21));
}

}  // namespace
