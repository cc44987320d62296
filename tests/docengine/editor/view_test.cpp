// The editor control's view: zoom, automatic zoom, edit-box modes, the
// scroll bars and painting.
#include <QPainter>

#include "editortest.h"

namespace {

using ViewSettings = EditorTest;

// Makes n paragraphs, "line0" to "line<n-1>", so a test can make the text taller than the view
// just by choosing n.
QStringList Lines(int n, const QString& stem = QStringLiteral("line")) {
  QStringList out;
  for (int i = 0; i < n; ++i) out << stem + QString::number(i);
  return out;
}

TEST_F(ViewSettings, ZoomValuesAndTheAutomaticZoom) {
  // Zero and negative zooms fall back to 100, values below 10 are raised to 10, and any other
  // value is kept.
  struct {
    int asked, got;
  } cases[] = {{0, 100}, {-3, 100}, {5, 10}, {10, 10}, {150, 150}};
  for (const auto& c : cases) {
    edit->SetZooming(c.asked);
    EXPECT_EQ(edit->GetZooming(), c.got) << c.asked;
  }
  edit->SetAutoZoom(wpAutoZoomWidth);
  EXPECT_EQ(edit->GetAutoZoom(), wpAutoZoomWidth);
  edit->SetZooming(120);
  EXPECT_EQ(edit->GetAutoZoom(), wpAutoZoomOff) << "a zoom set by hand ends the automatic one";
  int zoomEvents = 0;
  edit->OnChangeZooming = [&](TWPCustomRtfEdit*) { ++zoomEvents; };
  edit->SetZooming(80);
  edit->SetZooming(80);
  // Setting the same zoom twice fires the event only once, so it fires only on a real change.
  EXPECT_EQ(zoomEvents, 1);
}

TEST_F(ViewSettings, FullPageZoomOnALandscapePageTakesTheSmallerFit) {
  TTextHeader& h = edit->GetEngine()->Header;
  h.SetPageWidth(15840);
  h.SetPageHeight(12240);
  h.SetLeftMargin(720);
  h.SetRightMargin(720);
  h.SetTopMargin(720);
  h.SetBottomMargin(720);
  edit->resize(900, 300);
  QApplication::processEvents();
  const QSize client = edit->viewport()->size();
  // The printable page is 14400 by 10800 twips, which is 960 by 720 pixels at 96 per inch, plus
  // 10. The full-page zoom is the smaller of the two fits.
  const int widthZoom = client.width() * 100 / (MulDiv(15840 - 1440, 96, 1440) + 10);
  const int heightZoom = client.height() * 100 / (MulDiv(12240 - 1440, 96, 1440) + 10);
  ASSERT_LT(heightZoom, widthZoom);
  edit->SetAutoZoom(wpAutoZoomFullPage);
  EXPECT_NEAR(edit->GetZooming(), heightZoom, 1);
  EXPECT_EQ(edit->GetAutoZoom(), wpAutoZoomFullPage);
}

TEST_F(ViewSettings, EditBoxModesThatExcludeEachOther) {
  edit->SetEditBoxModes(wpemLimitTextHeight | wpemCheckTextFlow);
  // When both modes are asked for, only the height limit is kept.
  EXPECT_EQ(edit->GetEditBoxModes() & (wpemLimitTextHeight | wpemCheckTextFlow), wpemLimitTextHeight);
  edit->SetEditBoxModes(wpemCheckTextFlow);
  EXPECT_EQ(edit->GetEditBoxModes(), wpemCheckTextFlow);
}

TEST_F(ViewSettings, AFullEditBoxRefusesMoreText) {
  SetTextBox(300, 1000);
  Doc(Lines(30));
  edit->SetEditBoxModes(wpemLimitTextHeight);
  edit->SetCursorPosition(edit->GetTextLen());
  Type(QStringLiteral("x"));
  EXPECT_FALSE(edit->GetText().endsWith(u'x')) << "the text is taller than the box";
  Key(Qt::Key_Backspace);
  // Backspace turns the last paragraph "line29" into "line2", so a full box still allows deleting.
  EXPECT_TRUE(edit->GetText().endsWith(QStringLiteral("line2"))) << "deleting still works";
}

TEST_F(ViewSettings, AHighTextScalesTheVerticalBarBy100) {
  SetTextBox(300, 100000);
  TWPRTFTextInput& e = *edit->GetEngine();
  Doc(Lines(1100));  // 1100 lines of 20 units
  const int visible = e.WindowHeightLayout;
  const int total = e.TextHeightValue;
  ASSERT_GE(total - visible, 10001);
  QScrollBar* bar = edit->verticalScrollBar();
  // Past 10000 units of scroll range, the bar works in hundreds of units, so a slider position of
  // 150 asks the engine for about 15000.
  EXPECT_EQ(bar->maximum(), (total - visible) / 100);
  EXPECT_EQ(bar->singleStep(), 1);
  EXPECT_EQ(edit->VerticalScale(), 100.0);
  bar->setSliderPosition(150);
  EXPECT_NEAR(e.ScrollY, 15000, 20) << "the engine scrolls to a line's start";
  // A text below 10000 units over the window keeps its units.
  Doc(Lines(40));
  // Below that range, the bar's units are the engine's units and one step is 16.
  EXPECT_EQ(bar->maximum(), e.TextHeightValue - e.WindowHeightLayout);
  EXPECT_EQ(bar->singleStep(), 16);
  EXPECT_EQ(edit->VerticalScale(), 1.0);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(e.ScrollY, 16);
  bar->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(e.ScrollY, 0);
}

TEST_F(ViewSettings, PageDownMovesTheCursorAndTheViewCtrlPageDownOnlyTheView) {
  Doc(Lines(100));
  TWPRTFTextInput& e = *edit->GetEngine();
  Key(Qt::Key_PageDown);
  EXPECT_GT(edit->GetCursorLine(), 5);
  EXPECT_GT(e.ScrollY, 0);
  const int line = edit->GetCursorLine();
  const int scroll = e.ScrollY;
  Key(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(edit->GetCursorLine(), line);
  EXPECT_GT(e.ScrollY, scroll);
  // Ctrl+PageDown scrolls without moving the caret, and the scroll bar follows the engine's
  // ScrollY.
  EXPECT_EQ(edit->verticalScrollBar()->value(), e.ScrollY);
}

TEST_F(ViewSettings, ThePictureShowsTheTextAndTheCaret) {
  Doc({"MMMM"});
  edit->SetCursorPosition(2);
  QApplication::processEvents();
  const QImage shot = edit->viewport()->grab().toImage();
  // Something dark was painted where the text is, nothing far to its right.
  auto dark = [&](const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += qGray(shot.pixel(x, y)) < 128;
    return n;
  };
  m.CharWidth = 10;
  EXPECT_GT(dark(QRect(0, 0, 45, 20)), 20);
  EXPECT_EQ(dark(QRect(200, 0, 100, 20)), 0);
  EXPECT_TRUE(edit->CaretVisible());
  EXPECT_EQ(edit->CaretRect().left(), At(0, 2).x() - 2);
  edit->SelectBlock(0, 2);
  EXPECT_FALSE(edit->CaretVisible()) << "no caret over a marked block";
}

TEST_F(ViewSettings, LocksCountAndPaintOnce) {
  Doc({"abc"});
  TWPRTFTextInput& e = *edit->GetEngine();
  const int paints = e.PaintCount;
  edit->BeginRepaintLock();
  edit->BeginRepaintLock();
  edit->InsertText(QStringLiteral("x"));
  edit->InsertText(QStringLiteral("y"));
  EXPECT_EQ(e.PaintCount, paints) << "nothing is painted under the lock";
  // Ending the inner lock returns 1 and paints nothing.
  EXPECT_EQ(edit->EndRepaintLock(), 1);
  EXPECT_EQ(e.PaintCount, paints);
  EXPECT_EQ(edit->EndRepaintLock(), 0);
  // Only when the count falls to 0 does painting run again.
  EXPECT_GT(e.PaintCount, paints);
  // Both inserts went in at the caret before "abc".
  EXPECT_EQ(edit->GetText(), QStringLiteral("xyabc"));
  EXPECT_EQ(edit->EndRepaintLock(), 0) << "an unbalanced end keeps the count at 0";
  edit->BeginUpdate();
  edit->EndUpdate(true);
  edit->EndUpdate(true);
  EXPECT_EQ(edit->UpdateCount(), 0);
}

TEST_F(ViewSettings, EndUpdateRestoresTheScrollOfTheOutermostBegin) {
  Doc(Lines(100));
  TWPRTFTextInput& e = *edit->GetEngine();
  edit->SetCursorPosition(edit->GetTextLen());
  const int scroll = e.ScrollY;
  ASSERT_GT(scroll, 0);
  edit->BeginUpdate();
  edit->BeginUpdate();
  edit->SetCursorPosition(0);
  edit->EndUpdate(false);
  // The inner EndUpdate(false) only lowers the count.
  EXPECT_TRUE(edit->IsUpdating()) << "the inner end changes nothing";
  edit->EndUpdate(true);
  EXPECT_FALSE(edit->IsUpdating());
  // The outer EndUpdate(true) restores the scroll saved by the outermost BeginUpdate, before the
  // caret moved to 0.
  EXPECT_EQ(e.ScrollY, scroll);
}

}  // namespace
