// Zoom of a screen's controls: every zoom starts from the designed geometry,
// so zooming back restores it exactly.
#include <gtest/gtest.h>

#include <QTest>

#include "controls/controls.h"
#include "core/numeric.h"
#include <QHeaderView>

namespace {

// A screen with a control of each scalable kind, at odd places and sizes.
struct Screen {
  QWidget form;
  // The direct children whose bounds the first test checks; the list and gauge are kept out
  // because a zoom leaves them alone.
  std::vector<QWidget*> controls;
  TVOPanel* panel;
  TVOButton* inPanel;
  TVOListBox* list;
  TVOGauge* gauge;
  Screen() {
    form.resize(800, 600);
    auto add = [&](QWidget* w, QRect r) {
      w->setGeometry(r);
      controls.push_back(w);
      return w;
    };
    add(new TVOButton(&form), {13, 17, 75, 25});
    add(new TVOEdit(&form), {88, 17, 121, 21});
    add(new TVOCheckBox(&form), {7, 51, 97, 17});
    add(new TVOLabel(&form), {211, 3, 33, 13});
    add(new TVODBGrid(&form), {5, 80, 333, 171});
    add(new TVOTreeView(&form), {341, 80, 151, 203});
    add(new TVOTabSet32(&form), {9, 301, 257, 23});
    add(new TVOImage(&form), {501, 11, 67, 67});
    add(new TVOMemo(&form), {271, 301, 211, 97});
    // The panel is checked like the others, but its child button is measured in the panel's own
    // coordinates.
    panel = static_cast<TVOPanel*>(add(new TVOPanel(&form), {577, 99, 141, 111}));
    inPanel = new TVOButton(panel);
    inPanel->setGeometry(11, 9, 61, 23);
    list = new TVOListBox(&form);
    list->setGeometry(601, 301, 101, 77);
    gauge = new TVOGauge(&form);
    gauge->setGeometry(601, 401, 101, 17);
  }
};

// Every zoom is compared with the designed bounds, not the previous zoom. After 150 and then 75,
// the button's x is MulDiv(13, 75, 100) = 10, not a scaled 20.
TEST(Zoom, ZoomingUpAndBackRestoresEveryBoundAndFontSize) {
  Screen s;
  std::vector<QRect> designed;
  std::vector<int> fonts;
  for (QWidget* w : s.controls) {
    designed.push_back(w->geometry());
    fonts.push_back(w->font().pointSize());
  }
  const QRect inPanel = s.inPanel->geometry();
  for (int percent : {150, 75, 133, 200, 100}) {
    ScaleChildControls(&s.form, percent);
    for (size_t i = 0; i < s.controls.size(); ++i) {
      QWidget* w = s.controls[i];
      SCOPED_TRACE(w->metaObject()->className());
      const QRect d = designed[i];
      // Edges are scaled rather than sizes. The button at 13 wide 75 at 150% gets x 20 and right
      // edge MulDiv(88) = 132, so it is 112 wide, not MulDiv(75) = 113.
      auto md = [&](int v) { return MulDiv(v, percent, 100); };
      EXPECT_EQ(w->x(), md(d.x()));
      EXPECT_EQ(w->y(), md(d.y()));
      if (!qobject_cast<QComboBox*>(w)) {
        EXPECT_EQ(w->x() + w->width(), md(d.x() + d.width())) << percent;
      }
      EXPECT_EQ(w->y() + w->height(), md(d.y() + d.height())) << percent;
      // A control with ParentFont follows its parent, so no scaled size is expected for it.
      if (!AsVOControl(w)->ParentFont) {
        EXPECT_EQ(w->font().pointSize(), MulDiv(fonts[i], percent, 100)) << percent;
      }
      EXPECT_EQ(AsVOControl(w)->ZoomPercent, percent);
    }
    // QRect::right is x + width - 1, so the +1 turns it into the edge: 11 + 61 = 72 before
    // scaling.
    EXPECT_EQ(s.inPanel->x() + s.inPanel->width(), MulDiv(inPanel.right() + 1, percent, 100)) << "panels scale their children";
  }
  for (size_t i = 0; i < s.controls.size(); ++i) {
    EXPECT_EQ(s.controls[i]->geometry(), designed[i]) << s.controls[i]->metaObject()->className();
    EXPECT_EQ(s.controls[i]->font().pointSize(), fonts[i]);
  }
  EXPECT_EQ(s.inPanel->geometry(), inPanel);
}

// a ends at 60, where b starts. At 133%, both that right edge and b's x become MulDiv(60, 133,
// 100) = 80, so they still meet.
TEST(Zoom, ControlsThatTouchKeepTouching) {
  QWidget form;
  auto* a = new TVOButton(&form);
  auto* b = new TVOEdit(&form);
  a->setGeometry(7, 10, 53, 21);
  b->setGeometry(60, 10, 77, 21);
  for (int percent : {133, 67, 151, 99}) {
    ScaleChildControls(&form, percent);
    EXPECT_EQ(a->x() + a->width(), b->x()) << percent;
  }
}

TEST(Zoom, WhatAZoomLeavesAlone) {
  Screen s;
  const QRect list = s.list->geometry(), gauge = s.gauge->geometry();
  // x 31 becomes 62 at 200% while the height stays 23.
  auto* combo = new TVOComboBox(&s.form);
  combo->setGeometry(31, 401, 121, 23);
  auto* hidden = new TVOEdit(&s.form);
  hidden->setGeometry(5, 450, 50, 20);
  hidden->hide();
  // Created without bounds, it keeps its inherited point size through the zoom.
  auto* inherits = new TVOMemo(&s.form);
  const int inheritedSize = inherits->font().pointSize();
  auto* grid = static_cast<TVODBGrid*>(s.controls[4]);
  // Even with ParentFont set, the header font is doubled and GridZoom records 200.
  grid->ParentFont = true;
  const int title = grid->horizontalHeader()->font().pointSize();
  ScaleChildControls(&s.form, 200);
  EXPECT_EQ(s.list->geometry(), list) << "a list box is neither moved nor sized";
  EXPECT_EQ(s.gauge->geometry(), gauge);
  EXPECT_EQ(combo->height(), 23) << "a combo box's style fixes its height";
  EXPECT_EQ(combo->x(), 62);
  EXPECT_TRUE(hidden->isHidden()) << "a hidden control stays hidden";
  EXPECT_EQ(hidden->x(), 10);
  EXPECT_EQ(inherits->font().pointSize(), inheritedSize) << "a memo takes its parent's font";
  EXPECT_EQ(grid->horizontalHeader()->font().pointSize(), MulDiv(title, 200, 100)) << "the grid's titles scale anyway";
  EXPECT_EQ(grid->GridZoom, 200);
}

TEST(Zoom, AComboBoxKeepsTheTextTypedIntoIt) {
  QWidget form;
  auto* combo = new TVOComboBox(&form);
  combo->VoSetItems({"Alpha", "Beta"});
  combo->setEditText("typed");
  ScaleChildControls(&form, 150);
  EXPECT_EQ(combo->currentText(), "typed");
}

TEST(Zoom, APanelTheUserMovedReturnsToItsDesignedPlaceAtTheNewScale) {
  QWidget form;
  form.resize(900, 700);
  auto* panel = new TVOPanel(&form);
  panel->setGeometry(100, 50, 200, 100);
  panel->SetAllowMove(true);
  form.show();
  // Mouse events are sent only once the window is shown.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ScaleChildControls(&form, 200);
  ASSERT_EQ(panel->x(), 200);
  // The user drags the panel by its inside from left 200 to left 300.
  const QPoint grab(100, 100);
  QTest::mousePress(panel, Qt::LeftButton, {}, grab);
  QTest::mouseMove(panel, grab + QPoint(100, 0));
  QTest::mouseRelease(panel, Qt::LeftButton, {}, grab + QPoint(0, 0));
  ASSERT_EQ(panel->x(), 300);
  // The moved place is stored at design scale: 300 at 200% is 150, so zooming back to 100% puts
  // the panel at 150.
  EXPECT_EQ(panel->GetOriginalBounds().Left, 150);
  ScaleChildControls(&form, 100);
  EXPECT_EQ(panel->x(), 150);
  EXPECT_EQ(panel->width(), 200);
}

}  // namespace
