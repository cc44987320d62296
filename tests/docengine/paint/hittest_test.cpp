// Hit tests, the caret, scrolling and the pending-update word.
#include "painttest.h"

// Each case places a point in layout pixels and checks two things: the line FindLineAtPoint picks
// and the index CharIndexAtX returns there. Points right of or below the text are still expected
// to succeed, and they land on the nearest line end.
TEST_F(PaintTest, ClicksFindTheirLineAndCharacter) {
  // "aaaa bbbb cccc" wraps after "aaaa " and "bbbb ": three lines of paragraph 0.
  Doc({"aaaa bbbb cccc", "dd"});
  TParagraph* p0 = Par(0);
  TLine* first = p0->FirstLine;
  // The cases need the first paragraph to wrap. Without a second line, first and last would be the
  // same line and the soft-break case would prove nothing.
  ASSERT_NE(first->Next, nullptr);
  TLine* last = TWPRTFText::LastLine(p0);
  struct Case {
    int X, Y;
    TLine* Line;
    int Index;
    const char* What;
  } cases[] = {
      {25, 5, first, 2, "inside the first line"},
      {500, 5, first, first->Length - 1, "right of a soft-broken line: before its break blank"},
      {500, last->Y + 5, last, last->Length, "right of a paragraph's last line: after its last character"},
      {5, 10000, Par(1)->FirstLine, 0, "below the last line: the last line"},
      {500, 10000, Par(1)->FirstLine, 2, "below and right: the end of the text"},
  };
  // On a soft-broken line a far-right click gives Length - 1, before the break blank, so the
  // cursor stays on that line. On a paragraph's last line it gives Length, after the final
  // character.
  for (const Case& c : cases) {
    // FindLineAtPoint fills in p and l. They start null in every case, so nothing carries over
    // from the previous case.
    TParagraph* p = nullptr;
    TLine* l = nullptr;
    EXPECT_TRUE(e->FindLineAtPoint(p, l, c.X, c.Y));
    EXPECT_EQ(l, c.Line) << c.What;
    EXPECT_EQ(e->CharIndexAtX(p, l, c.X), c.Index) << c.What;
  }
}

// With characters 10 wide, the block picker moves on three units before a character's end. Offsets
// 0 to 7 give index 0, 8 to 17 give 1, 18 gives 2, and a point far right clamps to the line
// length, 6.
TEST_F(PaintTest, ABlockTakesACharacterThreeUnitsBeforeItsEnd) {
  Doc({"abcdef"});
  TParagraph* p = Par(0);
  TLine* l = p->FirstLine;
  // x0 is the first character's left edge in the layout, so the case offsets are measured from the
  // line's start and are independent of any indent.
  const int x0 = e->CharXInLayout(p, l, 0);
  struct Case {
    int Dx, Index;
  } cases[] = {{0, 0}, {6, 0}, {7, 0}, {8, 1}, {17, 1}, {18, 2}, {200, 6}};
  for (const Case& c : cases) EXPECT_EQ(e->CharIndexAtXForBlock(p, l, x0 + c.Dx), c.Index) << c.Dx;
  // Placing the cursor takes a character only once the point passes its end.
  EXPECT_EQ(e->CharIndexAtX(p, l, x0 + 9), 0);
  // Cursor placement switches only at the full width, 10, not at 8 as the block picker does.
  EXPECT_EQ(e->CharIndexAtX(p, l, x0 + 10), 1);
}

// The two paragraphs become neighbouring cells of one row. Start shares 0 and 127 with widths 127
// and 128 put the second cell right after the first, 255 shares in all, so x 20 falls in the first
// cell and x 80 in the second.
TEST_F(PaintTest, TableCellsTakeClicksOnlyInsideTheirColumn) {
  Doc({"a", "b"});
  for (int i = 0; i < 2; ++i) {
    TParagraph* p = Par(i);
    p->Flags |= pfTableCell | (i == 0 ? pfCellHasNext : pfCellHasPrev);
    TParObjectTable* t = e->GetParObjectTable(p);
    t->StartShare = uint8_t(i * 127);
    t->WidthShare = uint8_t(i == 0 ? 127 : 128);
  }
  // Cell flags and shares only take effect after a full format, so this must run before the hit
  // tests.
  e->FormatText(true);
  TParagraph* p = nullptr;
  TLine* l = nullptr;
  // The return value is ignored here; only the paragraph chosen is checked.
  e->FindLineAtPoint(p, l, 20, 5);
  EXPECT_EQ(p, Par(0));
  e->FindLineAtPoint(p, l, 80, 5);
  EXPECT_EQ(p, Par(1));
}

// In insert mode the caret is InsertCaretWidth wide. With Inserting false it covers the character
// under the cursor: 10 wide and starting at that character's layout x. The expected height is 16 +
// 2 in both modes.
TEST_F(PaintTest, TheCaretIsAsWideAsTheCharacterInOverwriteMode) {
  Doc({"abc"});
  e->InsertCaretWidth = 2;
  e->CursorPar = Par(0);
  e->CursorLine = Par(0)->FirstLine;
  e->CursorIndex = 1;
  // UpdateCaret rebuilds CaretRect from the cursor fields, so it is called again after each change
  // to them.
  e->UpdateCaret();
  EXPECT_EQ(e->CaretRect.width(), 2);
  EXPECT_EQ(e->CaretRect.height(), 16 + 2);
  e->Inserting = false;
  e->UpdateCaret();
  EXPECT_EQ(e->CaretRect.width(), 10);
  EXPECT_EQ(e->CaretRect.left(), e->CharXInLayout(Par(0), Par(0)->FirstLine, 1));
}

// The first point (25, 5) lands at index 2 of paragraph 0. The second, with the block flag set,
// keeps that spot as the block start and extends to index 4 of paragraph 1, marking both lines
// lfInBlock.
TEST_F(PaintTest, SetCursorToPointUsesWindowCoordinatesAndExtendsTheBlock) {
  Doc({"abcdef", "ghijkl"});
  e->SetCursorToPoint(25, 5, false, false);
  EXPECT_EQ(e->CursorPar, Par(0));
  EXPECT_EQ(e->CursorIndex, 2);
  e->SetCursorToPoint(45, 25, false, true);
  EXPECT_EQ(e->CursorPar, Par(1));
  EXPECT_EQ(e->CursorIndex, 4);
  EXPECT_EQ(e->BlockStartPar, Par(0));
  EXPECT_EQ(e->BlockStartIndex, 2);
  EXPECT_TRUE(Par(0)->FirstLine->Flags & lfInBlock);
  EXPECT_TRUE(Par(1)->FirstLine->Flags & lfInBlock);
  // With the view scrolled, the same point lies further down the text.
  e->ScrollY = 20;
  // With ScrollY at 20, window y 5 is layout y 25, the second line.
  e->SetCursorToPoint(5, 5, false, false);
  EXPECT_EQ(e->CursorPar, Par(1));
  // The mouse may be kept off.
  e->PaintState |= psNoMouseCursor;
  // With psNoMouseCursor set, the cursor stays in paragraph 1 even for a point on the first line.
  e->SetCursorToPoint(5, 0, false, false);
  EXPECT_EQ(e->CursorPar, Par(1));
}

namespace {

// Gives every paragraph a distinct text, so painted runs can be told apart by their number.
QStringList Numbered(int count) {
  QStringList out;
  for (int i = 0; i < count; ++i) out << QStringLiteral("line %1").arg(i);
  return out;
}

}  // namespace

// The bottom limit puts the last line's top two thirds down the window: last->Y - 200 * 2 / 3,
// that is last->Y - 133 in integer division. Tracking past either end clamps, a line down at the
// limit stays within it, and a page down moves by the window height, 200.
TEST_F(PaintTest, ScrollingIsClampedAtBothEnds) {
  e->SetWindowSize(300, 200);
  Doc(Numbered(50));  // 50 lines of 20: 1000 high
  const TLine* last = TWPRTFText::LastLine(e->LastParagraph());
  const int limit = last->Y - 200 * 2 / 3;
  e->ScrollVertical(wpsBottom, 0);
  EXPECT_EQ(e->ScrollY, limit) << "the last line stands at two thirds of the window";
  e->ScrollVertical(wpsTrack, 100000);
  EXPECT_EQ(e->ScrollY, limit);
  e->ScrollVertical(wpsLineDown, 0);
  EXPECT_LE(e->ScrollY, limit);
  e->ScrollVertical(wpsTop, 0);
  EXPECT_EQ(e->ScrollY, 0);
  e->ScrollVertical(wpsLineUp, 0);
  EXPECT_EQ(e->ScrollY, 0);
  e->ScrollVertical(wpsPageDown, 0);
  EXPECT_EQ(e->ScrollY, 200);
  e->ScrollVertical(wpsTrack, -50);
  EXPECT_EQ(e->ScrollY, 0);
  // Sideways: never right of the left edge, never past the page's width.
  e->ScrollHorizontal(wpsLineUp, 0);
  EXPECT_EQ(e->ScrollX, 0);
  // Narrowed to 50, scrolling fully sideways gives 50 - 100, an offset of -50, so offsets in this
  // direction are negative.
  e->SetWindowSize(50, 200);
  e->ScrollHorizontal(wpsBottom, 0);
  EXPECT_EQ(e->ScrollX, 50 - 100);
}

TEST_F(PaintTest, SmallScrollsMovePixelsAndPaintOnlyTheUncoveredBand) {
  e->SetWindowSize(300, 200);
  Doc(Numbered(50));
  Paint();
  canvas.ClearOps();
  e->ScrollDown(40);
  EXPECT_EQ(e->ScrollY, 40);
  const auto scrolls = canvas.OfKind(TWPCanvasOp::Scroll);
  ASSERT_EQ(scrolls.size(), 1);
  EXPECT_EQ(scrolls[0]->From, QPoint(0, -40));
  // Lines 10 and 11 come into view at the bottom; nothing above them is drawn again.
  const QString runs = canvas.RunTexts();
  EXPECT_TRUE(runs.contains(QLatin1String("line 11")));
  EXPECT_FALSE(runs.contains(QLatin1String("line 3|")));
  EXPECT_FALSE(runs.startsWith(QLatin1String("line 2|")));
  // A fixed background picture: everything is painted again.
  e->BackgroundImage = QImage(4, 4, QImage::Format_RGB32);
  e->BackgroundScrolling = false;
  canvas.ClearOps();
  e->ScrollDown(40);
  EXPECT_TRUE(canvas.OfKind(TWPCanvasOp::Scroll).isEmpty());
  EXPECT_TRUE(canvas.RunTexts().contains(QLatin1String("line 4|")));
  // A scroll of a whole window repaints too.
  e->BackgroundImage = QImage();
  canvas.ClearOps();
  // A scroll of 200, the window height, leaves no pixels to move, so again no Scroll op is issued.
  e->ScrollDown(200);
  EXPECT_TRUE(canvas.OfKind(TWPCanvasOp::Scroll).isEmpty());
}

// ScrollToCursor brings the cursor line fully into view: its top at or below ScrollY and its
// bottom, Y + 20, within ScrollY + 200. Moving the cursor back up to paragraph 2 then scrolls up
// until that line is at the top, ScrollY 40.
TEST_F(PaintTest, KeepingTheCursorVisibleScrolls) {
  e->SetWindowSize(300, 200);
  Doc(Numbered(50));
  e->CursorPar = Par(30);
  e->CursorLine = Par(30)->FirstLine;
  e->CursorIndex = 0;
  e->ScrollToCursor();
  const int y = Par(30)->FirstLine->Y;
  EXPECT_LE(e->ScrollY, y);
  EXPECT_GE(e->ScrollY + 200, y + 20);
  e->CursorPar = Par(2);
  e->CursorLine = Par(2)->FirstLine;
  e->ScrollToCursor();
  EXPECT_EQ(e->ScrollY, 40);
}

// Bits from many PostUpdate calls collect in one pending word, and OnPostUpdate fires only for the
// first change after the word was taken. Formatting posts into the same word.
TEST_F(PaintTest, ManyChangesPostOneUpdate) {
  int posted = 0;
  e->OnPostUpdate = [&] { ++posted; };
  // This first take clears whatever the fixture and earlier steps left pending, so the count
  // starts from an empty word.
  e->TakePendingUpdate();
  posted = 0;
  e->PostUpdate(wpuSelection);
  e->PostUpdate(wpuParagraphState);
  e->PostUpdate(wpuHorizontal);
  Doc({"one", "two"});  // formatting posts as well
  EXPECT_EQ(posted, 1);
  const uint32_t bits = e->TakePendingUpdate();
  EXPECT_EQ(bits & (wpuSelection | wpuParagraphState | wpuHorizontal), uint32_t(wpuSelection | wpuParagraphState | wpuHorizontal));
  e->PostUpdate(wpuCharacterState);
  EXPECT_EQ(posted, 2) << "after the control took the word, the next change posts again";
  // Without a control the post is owed and happens once one is there.
  e->TakePendingUpdate();
  // With no handler, a post leaves UpdateOwed set. The next post made with a handler present fires
  // it once and clears the flag.
  e->OnPostUpdate = nullptr;
  e->PostUpdate(wpuSelection);
  EXPECT_TRUE(e->UpdateOwed);
  e->OnPostUpdate = [&] { ++posted; };
  e->PostUpdate(wpuCharacterState);
  EXPECT_EQ(posted, 3);
  EXPECT_FALSE(e->UpdateOwed);
  // The printer posts nothing.
  e->TakePendingUpdate();
  // Under psPrinter a post leaves PendingUpdate at zero.
  e->PaintState |= psPrinter;
  e->PostUpdate(wpuSelection);
  EXPECT_EQ(e->PendingUpdate, 0u);
}
