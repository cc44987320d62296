// The editor control's mouse, through mouse events on its viewport.
#include "editortest.h"

namespace {

using Mouse = EditorTest;

TEST_F(Mouse, AClickPlacesTheCursorAndTakesAMarkingAway) {
  Doc({"hello world", "second"});
  edit->SelectBlock(0, 5);
  QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, At(1, 3));
  // "hello world" plus its break is 12 characters, so column 3 of the second paragraph is position
  // 15.
  EXPECT_EQ(edit->GetCursorPosition(), 12 + 3);
  EXPECT_EQ(edit->GetSelLength(), 0);
}

TEST_F(Mouse, ShiftClickExtendsFromTheAnchorAndDraggingMarks) {
  Doc({"hello world", "second"});
  QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, At(0, 2));
  // The first click sets the anchor at 2. Shift+click at 8 marks 2..8, a length of 6.
  QTest::mouseClick(View(), Qt::LeftButton, Qt::ShiftModifier, At(0, 8));
  EXPECT_EQ(edit->GetSelStart(), 2);
  EXPECT_EQ(edit->GetSelLength(), 6);
  EXPECT_EQ(edit->GetCursorPosition(), 8) << "the cursor stays where the block ends";
  QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, At(0, 1));
  QTest::mouseMove(View(), At(1, 2));
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, At(1, 2));
  EXPECT_EQ(edit->GetSelStart(), 1);
  EXPECT_EQ(edit->GetSelectedText(), QStringLiteral("ello world\rse"));
}

struct WordCase {
  const char* text;
  // A character index inside the first line, turned into a screen point by At.
  int index;          // where the double click lands
  const char* marked;
};

class MouseWords : public EditorTest, public testing::WithParamInterface<WordCase> {};

TEST_P(MouseWords, ADoubleClickMarksTheWordOrNumber) {
  const WordCase& c = GetParam();
  Doc({QString::fromUtf8(c.text)});
  QTest::mouseDClick(View(), Qt::LeftButton, Qt::NoModifier, At(0, c.index));
  EXPECT_EQ(edit->GetSelectedText(), QString::fromUtf8(c.marked));
}

// A decimal point or comma between digits keeps the number whole. A period that ends a word or
// number is left out. A double click on a word takes its trailing blank.
INSTANTIATE_TEST_SUITE_P(Cases, MouseWords,
                         testing::Values(WordCase{"pay 12.5 now", 5, "12.5"},
                                         WordCase{"pay 1,5 now", 4, "1,5"},
                                         WordCase{"the end.", 5, "end"},
                                         WordCase{"one word more", 5, "word "},
                                         WordCase{"total 12. Next", 7, "12"}));

TEST_F(Mouse, OneClickHyperlinkFollowsTheLinkAndLeavesTheCursor) {
  Doc({"see "});
  edit->SetCursorPosition(4);
  // The link text "Home" starts at 4, so the click at column 5 lands on it.
  ASSERT_TRUE(edit->InsertHyperlink(QStringLiteral("Home"), QStringLiteral("index.htm")));
  edit->SetCursorPosition(0);
  QString text, stamp;
  int line = -1, calls = 0;
  edit->HyperLinkEvent = [&](TWPCustomRtfEdit*, const QString& t, const QString& s, int n) {
    text = t;
    stamp = s;
    line = n;
    ++calls;
  };
  edit->OneClickHyperlink = true;
  QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, At(0, 5));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(text, QStringLiteral("Home"));
  EXPECT_EQ(stamp, QStringLiteral("index.htm"));
  EXPECT_EQ(line, 0);
  EXPECT_EQ(edit->GetCursorPosition(), 0) << "the link is followed, the cursor stays";
}

TEST_F(Mouse, APressInTheBlockWithoutDraggingIsAClick) {
  Doc({"hello world"});
  edit->SelectBlock(0, 5);
  QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, At(0, 2));
  // The move is 3 pixels, less than one 10-pixel character, so it is not a drag. The release is
  // handled as a click that drops the block and puts the cursor at 2.
  QTest::mouseMove(View(), At(0, 2) + QPoint(3, 0));
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, At(0, 2) + QPoint(3, 0));
  EXPECT_EQ(edit->GetSelLength(), 0);
  EXPECT_EQ(edit->GetCursorPosition(), 2);
}

TEST_F(Mouse, ATableBorderShowsTheSplitCursorAndDragsTheColumn) {
  Doc({"a", "b", "c", "d", "e", "f"});
  // Two rows of three cells, so paragraph 4 sits under the first cell in the same column.
  MakeRow(0, 3);
  MakeRow(3, 3);
  TWPRTFTextInput& e = *edit->GetEngine();
  TParagraph* cell = e.FirstPar;
  TParagraph* below = e.ParagraphByNumber(4);
  // The screen x of the first cell's right border. The mouse goes one pixel left of it.
  const int border = e.LayoutToScreen(e.RightEdge(cell, true) + e.ScrollX);
  const int y = At(0, 0).y();
  const int width = e.RightEdge(cell, true) - e.LeftEdge(cell, true);
  QTest::mouseMove(View(), QPoint(border - 1, y));
  EXPECT_EQ(View()->cursor().shape(), Qt::SplitHCursor);
  // A drag to the right widens the whole column.
  QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, QPoint(border - 1, y));
  // Dragging 30 pixels right widens the first cell. Without Ctrl the cell below gets the same
  // width share.
  QTest::mouseMove(View(), QPoint(border + 29, y));
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, QPoint(border + 29, y));
  const int wider = e.RightEdge(cell, true) - e.LeftEdge(cell, true);
  EXPECT_GT(wider, width);
  auto share = [&](TParagraph* p) { return e.GetParObjectTable(p)->WidthShare; };
  EXPECT_EQ(share(below), share(cell)) << "the whole column";
  const int belowShare = share(below);
  // With Ctrl only that cell.
  const int border2 = e.LayoutToScreen(e.RightEdge(cell, true) + e.ScrollX);
  QTest::mouseMove(View(), QPoint(border2 - 1, y));
  // Pressing with Ctrl then moving 20 pixels left narrows only this cell, so the share below keeps
  // its value from the first drag.
  QTest::mousePress(View(), Qt::LeftButton, Qt::ControlModifier, QPoint(border2 - 1, y));
  // QTest's moves carry no modifiers; a real one carries the keys held.
  const QPoint to(border2 - 21, y);
  QMouseEvent ctrlMove(QEvent::MouseMove, to, View()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                       Qt::ControlModifier);
  QApplication::sendEvent(View(), &ctrlMove);
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::ControlModifier, QPoint(border2 - 21, y));
  EXPECT_LT(e.RightEdge(cell, true) - e.LeftEdge(cell, true), wider);
  EXPECT_EQ(share(below), belowShare) << "with Ctrl only that cell";
  // Narrower than twice the inner margin: nothing changes.
  const int before = e.RightEdge(cell, true) - e.LeftEdge(cell, true);
  const int border3 = e.LayoutToScreen(e.RightEdge(cell, true) + e.ScrollX);
  QTest::mouseMove(View(), QPoint(border3 - 1, y));
  QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, QPoint(border3 - 1, y));
  // The border is moved left by the cell's whole width, which is under twice its inner margin, so
  // the width stays as before.
  QTest::mouseMove(View(), QPoint(border3 - before - 1, y));
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, QPoint(border3 - before - 1, y));
  EXPECT_EQ(e.RightEdge(cell, true) - e.LeftEdge(cell, true), before);
}

TEST_F(Mouse, TheRightButtonHookCanReplaceTheWord) {
  Doc({"one two three"});
  int pos = -1, len = -1;
  edit->OnMouseDownRight = [&](TWPCustomRtfEdit*, int, int, int, int, int p, int l, QString& text, TAttr&) {
    pos = p;
    len = l;
    if (text == QLatin1String("two")) text = QStringLiteral("2");
  };
  // Column 5 lies inside "two" (4..6). The hook gets its position 4 and length 3, and the word it
  // hands back replaces "two" in the text.
  QTest::mouseClick(View(), Qt::RightButton, Qt::NoModifier, At(0, 5));
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(len, 3);
  EXPECT_EQ(edit->GetText(), QStringLiteral("one 2 three"));
  edit->SetReadOnly(true);
  QTest::mouseClick(View(), Qt::RightButton, Qt::NoModifier, At(0, 9));
  EXPECT_EQ(edit->GetText(), QStringLiteral("one 2 three")) << "a read-only text keeps its words";
}

}  // namespace
