// The size-grip panel: what each point of it is for, the size limits, and
// moving and sizing it with the mouse.
#include <gtest/gtest.h>

#include <QTest>

#include "controls/sizegrip.h"

namespace {

using namespace ControlTypes;

// Worked numbers, with percentages taken of the 400x200 parent: 5 and 45 give a width range of 20
// to 180 and a height range of 10 to 90. The current size then widens whichever bound it lies
// outside, so a width of 300 raises the maximum to 300 and a size of 10x5 lowers the minimum to
// 10x5. With 33 %, 132x66 is the maximum, while the minimum 132x66 drops to the current 100x50. A
// limit of 0 pins that bound to the current size.
TEST(SizeGrip, LimitsInPercentOrPixelsAroundTheCurrentSize) {
  struct Case {
    const char* What;
    QSize Current;
    bool Percent;
    int MinW, MaxW, MinH, MaxH;
    QSize ExpectMin, ExpectMax;
  } cases[] = {
      {"percent of 400x200", {100, 50}, true, 5, 45, 5, 45, {20, 10}, {180, 90}},
      {"a size beyond the limit stays allowed", {300, 50}, true, 5, 45, 5, 45, {20, 10}, {300, 90}},
      {"a size below the smallest stays allowed", {10, 5}, true, 5, 45, 5, 45, {10, 5}, {180, 90}},
      {"0 means no change", {100, 50}, true, 0, 0, 5, 45, {100, 10}, {100, 90}},
      {"pixels", {100, 50}, false, 30, 150, 20, 60, {30, 20}, {150, 60}},
      {"percent rounds down", {100, 50}, true, 33, 33, 33, 33, {100, 50}, {132, 66}},
  };
  // Each case gets its own 400x200 parent, because percentage limits are computed from the
  // parent's size.
  for (const Case& c : cases) {
    QWidget parent;
    parent.resize(400, 200);
    TSizeGripPanel p(&parent);
    p.resize(c.Current);
    p.MinMaxAsPercent = c.Percent;
    p.MinWidth = c.MinW;
    p.MaxWidth = c.MaxW;
    p.MinHeight = c.MinH;
    p.MaxHeight = c.MaxH;
    const PanelSizeLimits l = p.SizeLimits();
    EXPECT_EQ(l.Min, c.ExpectMin) << c.What;
    EXPECT_EQ(l.Max, c.ExpectMax) << c.What;
  }
}

// By default the limits are percentages and the maximum width is 45. A left alignment zeroes both
// height limits and keeps the width limits. With a zero height limit, SizeLimits takes the height
// bounds from the two sizes it is given, here 2 and 4000.
TEST(SizeGrip, AligningClearsTheLimitsOfTheOtherDirection) {
  TSizeGripPanel p;
  EXPECT_EQ(p.MaxWidth, 45);
  EXPECT_TRUE(p.MinMaxAsPercent);
  p.SetAlign(alLeft);
  EXPECT_EQ(p.MinHeight, 0);
  EXPECT_EQ(p.MaxHeight, 0);
  EXPECT_EQ(p.MinWidth, 5);
  const PanelSizeLimits l = p.SizeLimits(QSize(1, 2), QSize(3000, 4000));
  EXPECT_EQ(l.Min.height(), 2) << "the system's own heights";
  EXPECT_EQ(l.Max.height(), 4000);
  p.SetAlign(alTop);
  EXPECT_EQ(p.MinWidth, 0);
  EXPECT_EQ(p.MaxWidth, 0);
}

// Edge bands are checked before corners, and the left band before the top one, so (3,3) is Left.
// (10,10) misses both bands but lies within 19 of two sides, so it is TopLeft. The right band
// starts at 92 on a 100-wide panel, so 91 is Client; the corners start at 81 and 61. With moving
// allowed and sizing off, (3,3) is still Client but (8,8) is Caption. An alignment leaves only the
// free side active, and that band runs the full height.
TEST(SizeGrip, HitTestEdgesBeforeCorners) {
  struct Case {
    TAlign Align;
    bool Size, Move;
    QPoint At;
    PanelHit Expect;
  } cases[] = {
      // 100x80, BevelWidth 1: the band is 8 pixels, the corners 19.
      {alNone, true, false, {3, 3}, PanelHit::Left},
      {alNone, true, false, {10, 10}, PanelHit::TopLeft},
      {alNone, true, false, {10, 3}, PanelHit::Top},
      {alNone, true, false, {92, 40}, PanelHit::Right},
      {alNone, true, false, {91, 40}, PanelHit::Client},
      {alNone, true, false, {50, 72}, PanelHit::Bottom},
      {alNone, true, false, {10, 61}, PanelHit::BottomLeft},
      {alNone, true, false, {81, 18}, PanelHit::TopRight},
      {alNone, true, false, {81, 61}, PanelHit::BottomRight},
      {alNone, true, false, {80, 60}, PanelHit::Client},
      {alNone, true, true, {50, 40}, PanelHit::Caption},
      {alNone, false, true, {3, 3}, PanelHit::Client},
      {alNone, false, true, {8, 8}, PanelHit::Caption},
      {alNone, false, false, {50, 40}, PanelHit::Client},
      {alNone, true, false, {150, 40}, PanelHit::Nowhere},
      {alLeft, true, false, {3, 40}, PanelHit::Client},
      {alLeft, true, false, {50, 3}, PanelHit::Client},
      {alLeft, true, false, {95, 40}, PanelHit::Right},
      {alLeft, true, false, {95, 75}, PanelHit::Right},
      {alLeft, true, false, {10, 75}, PanelHit::Client},
      {alRight, true, false, {3, 40}, PanelHit::Left},
      {alTop, true, false, {50, 75}, PanelHit::Bottom},
      {alBottom, true, false, {50, 3}, PanelHit::Top},
  };
  for (const Case& c : cases) {
    TSizeGripPanel p;
    p.resize(100, 80);
    p.SetAlign(c.Align);
    p.SetAllowSize(c.Size);
    p.SetAllowMove(c.Move);
    EXPECT_EQ(p.HitTest(c.At), c.Expect) << c.At.x() << "," << c.At.y() << " align " << c.Align;
    // Any hit inside the panel sets SizingUnderway, including Client and Caption hits; only a
    // point outside the panel leaves it clear.
    EXPECT_EQ(p.SizingUnderway, c.Expect != PanelHit::Nowhere);
  }
}

// The panel is 100x50 at (50,40) in a shown 400x200 parent, so the default 45 % limits cap it at
// 180x90.
class SizeGripDrag : public testing::Test {
 protected:
  void SetUp() override {
    parent.resize(400, 200);
    panel = new TSizeGripPanel(&parent);
    panel->setGeometry(50, 40, 100, 50);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  }
  // Each drag is one press, one move by the given offset, then a release; a test checks geometry
  // only after the release.
  void Drag(QPoint from, QPoint by) {
    QTest::mousePress(panel, Qt::LeftButton, {}, from);
    QTest::mouseMove(panel, from + by);
    QTest::mouseRelease(panel, Qt::LeftButton, {}, panel->mapFromParent(panel->mapToParent(from)));
  }
  QWidget parent;
  TSizeGripPanel* panel = nullptr;
};

// (85,35) on the 100x50 panel lies past 81 and 31 but short of the bands at 92 and 42, so it is
// BottomRight, and +40,+20 gives 140x70. The final drag asks for 340x270 and is clamped to 180x90,
// and the release ends sizing.
TEST_F(SizeGripDrag, TheBottomRightCornerSizesWithinTheLimits) {
  panel->SetAllowSize(true);
  Drag({85, 35}, {40, 20});  // inside the corner, off the edge bands
  EXPECT_EQ(panel->geometry(), QRect(50, 40, 140, 70));
  Drag({95, 45}, {0, 200});  // the right edge band wins over the corner
  EXPECT_EQ(panel->size(), QSize(140, 70));
  Drag({125, 55}, {200, 200});
  EXPECT_EQ(panel->size(), QSize(180, 90)) << "45 % of 400x200";
  EXPECT_FALSE(panel->SizingUnderway);
}

// (2,25) lies in the left band. A drag of -30 moves the left side from 50 to 20 and widens the
// panel to 130, so the right side stays at 150.
TEST_F(SizeGripDrag, TheLeftEdgeKeepsTheRightEdgeInPlace) {
  panel->SetAllowSize(true);
  Drag({2, 25}, {-30, 0});
  EXPECT_EQ(panel->geometry(), QRect(20, 40, 130, 50));
}

// The drag moves x from 50 to 80, but because the top is frozen, y ends at FreezeTopAt (0) rather
// than at 100.
TEST_F(SizeGripDrag, AFrozenTopComesBackAtTheEndOfAMove) {
  panel->SetAllowMove(true);
  panel->FreezeTop = true;
  panel->FreezeTopAt = 0;
  Drag({50, 25}, {30, 60});
  EXPECT_EQ(panel->pos(), QPoint(80, 0));
}

// Sizing and moving are both off by default, so a drag from the middle leaves the panel where it
// is.
TEST_F(SizeGripDrag, WithoutAllowMoveTheInsideDoesNothing) {
  Drag({50, 25}, {30, 60});
  EXPECT_EQ(panel->pos(), QPoint(50, 40));
}

}  // namespace
