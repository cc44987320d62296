// Pagination with the fixed measurer: a page holds 100 units, a line is 20
// high, so five lines fill a page.
#include "layouttest.h"

using PaginationTest = LayoutTest;

namespace {

// The letters cycle from a to z, so the list gives count one-letter, one-line paragraphs.
QStringList Letters(int count) {
  QStringList out;
  for (int i = 0; i < count; ++i) out << QString(QChar(u'a' + i % 26));
  return out;
}

// Lists the page index of each line in document order, across all paragraphs.
QList<int> PageOfEachLine(const TWPRTFText& e) {
  QList<int> pages;
  for (const TParagraph* p = e.FirstPar; p; p = p->Next)
    for (const TLine* l = p->FirstLine; l; l = l->Next) pages << l->PageIndex;
  return pages;
}

}  // namespace

// Five 20-high lines fill the 100-unit page exactly: the fifth starts at 80, the text height is
// 100, and no line starts a page.
TEST_F(PaginationTest, TextThatFitsIsOnePage) {
  Layout(Letters(5));
  EXPECT_EQ(e->PagesCounted, 1);
  EXPECT_EQ(e->PageCount(), 1);
  for (const TParagraph* p = e->FirstPar; p; p = p->Next) {
    EXPECT_EQ(p->FirstLine->PageIndex, 0);
    EXPECT_FALSE(p->FirstLine->Flags & lfStartsPage);
  }
  EXPECT_EQ(Par(4)->FirstLine->Y, 80);
  EXPECT_EQ(e->TextHeightValue, 100);
}

TEST_F(PaginationTest, LinesThatPassThePageStartTheNext) {
  Layout(Letters(12));
  EXPECT_EQ(e->PagesCounted, 3);
  EXPECT_EQ(e->PageCount(), 3);
  EXPECT_EQ(PageOfEachLine(*e), QList<int>({0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2}));
  EXPECT_TRUE(Par(5)->FirstLine->Flags & lfStartsPage);
  EXPECT_EQ(Par(5)->FirstLine->Y, 100) << "y runs on without a jump";
  EXPECT_EQ(Par(11)->Index, 11);
}

TEST_F(PaginationTest, PageBreakFlagStartsAPageAndIsDroppedOnTheFirstParagraph) {
  SetParagraphs(*e, Letters(4));
  Par(0)->Flags |= pfPageBreak;
  Par(2)->Flags |= pfPageBreak;
  e->FormatText(true);
  EXPECT_FALSE(Par(0)->Has(pfPageBreak));
  EXPECT_EQ(PageOfEachLine(*e), QList<int>({0, 0, 1, 1}));
  EXPECT_EQ(e->PagesCounted, 2);
}

TEST_F(PaginationTest, KeepTogetherMovesTheWholeParagraph) {
  // Three one-line paragraphs, then one of three lines: it would cross the
  // page after its second line.
  SetParagraphs(*e, {"a", "b", "c", "aaaa bbbb cccc dddd eeee"});
  Par(3)->Flags |= pfKeepTogether;
  e->FormatText(true);
  ASSERT_EQ(LineCount(Par(3)), 3);
  // The paragraph's lines would sit at y 60, 80 and 100, and the last one passes the page. With
  // the flag, all three move to page 1.
  EXPECT_EQ(PageOfEachLine(*e), QList<int>({0, 0, 0, 1, 1, 1}));
  EXPECT_TRUE(Par(3)->FirstLine->Flags & lfStartsPage);
  // Without the flag only the line that does not fit moves.
  Par(3)->Flags &= ~uint32_t(pfKeepTogether);
  e->FormatText(true);
  EXPECT_EQ(PageOfEachLine(*e), QList<int>({0, 0, 0, 0, 0, 1}));
}

// An 8-line paragraph that already starts at the top of page 0 still breaks after five lines, flag
// or not.
TEST_F(PaginationTest, KeepTogetherAtThePageTopBreaksInside) {
  SetParagraphs(*e, {"aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn oooo pppp"});
  Par(0)->Flags |= pfKeepTogether;
  e->FormatText(true);
  ASSERT_EQ(LineCount(Par(0)), 8);
  EXPECT_EQ(PageOfEachLine(*e), QList<int>({0, 0, 0, 0, 0, 1, 1, 1}));
}

TEST_F(PaginationTest, LineSpacingOfTheTallestCharacterDoesNotPushALineOff) {
  SetParagraphs(*e, Letters(5));
  Par(4)->LineSpacing = 30;  // the last line is 30 high: bottom 110
  e->FormatText(true);
  EXPECT_EQ(Par(4)->FirstLine->Height, 30);
  EXPECT_EQ(e->PagesCounted, 1);
}

// Page index 1 shrinks from 100 to 60, so it holds three lines and the remaining four go to page
// 2.
TEST_F(PaginationTest, MeasurePageEventMakesAPageShorter) {
  e->OnMeasurePage = [](QObject*, int page, int& height, int&, int&) {
    if (page == 1) height -= 40;  // page 2 holds three lines
  };
  Layout(Letters(12));
  EXPECT_EQ(PageOfEachLine(*e), QList<int>({0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}));
}

namespace {

// Marks p as a cell with the given row flags and sets its start and width shares in the cell's
// table record.
void MakeCell(TWPRTFText& e, TParagraph* p, uint32_t rowFlags, int start, int width) {
  p->Flags |= pfTableCell | rowFlags;
  TParObjectTable* cell = e.GetParObjectTable(p);
  cell->StartShare = uint8_t(start);
  cell->WidthShare = uint8_t(width);
}

}  // namespace

// A 255-wide box with no cell margin holds three cells 85 wide. Every cell starts at 0 and ends at
// 100, the bottom of the five-line cell. The shorter cells get the difference as SpaceAfter:
// 100-40=60 and 100-60=40.
TEST_F(PaginationTest, CellsOfARowEndTogether) {
  e->InnerCellMargin = 0;
  SetTextBox(255, 400);
  // Three cells 85 units wide: 2, 5 and 3 lines of text.
  SetParagraphs(*e, {"aaaa bbbb", "aaaa bbbb cccc dddd eeee", "aaaa bbbb cccc", "after"});
  MakeCell(*e, Par(0), pfCellHasNext, 0, 85);
  MakeCell(*e, Par(1), pfCellHasPrev | pfCellHasNext, 85, 85);
  MakeCell(*e, Par(2), pfCellHasPrev, 170, 85);
  e->FormatText(true);
  ASSERT_EQ(LineCount(Par(0)), 2);
  ASSERT_EQ(LineCount(Par(1)), 5);
  ASSERT_EQ(LineCount(Par(2)), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Par(i)->FirstLine->Y, 0) << i;
    const TLine* last = TWPRTFText::LastLine(Par(i));
    EXPECT_EQ(last->Y + last->Height, 100) << i;
  }
  EXPECT_EQ(Par(0)->SpaceAfter, 60);
  EXPECT_EQ(Par(1)->SpaceAfter, 0);
  EXPECT_EQ(Par(2)->SpaceAfter, 40);
  EXPECT_EQ(Par(3)->FirstLine->Y, 100);
  EXPECT_EQ(e->GetParObjectTable(Par(1))->Top, 0);
  EXPECT_EQ(e->GetParObjectTable(Par(1))->Bottom, 100);
}

// A cell with no neighbour loses pfTableCell, and pfCellHasPrev with no cell before it is dropped.
// The two paragraphs then stack as plain lines, the second at 20.
TEST_F(PaginationTest, LoneCellBecomesAnOrdinaryParagraph) {
  SetParagraphs(*e, {"a", "b"});
  Par(0)->Flags |= pfTableCell;
  Par(1)->Flags |= pfCellHasPrev;  // no cell before it
  e->FormatText(true);
  EXPECT_FALSE(Par(0)->Has(pfTableCell));
  EXPECT_FALSE(Par(1)->Has(pfCellHasPrev));
  EXPECT_EQ(Par(1)->FirstLine->Y, 20);
}

// In full-page display the first line of each page gets space above equal to the half gap plus the
// top margin.
TEST_F(PaginationTest, PageLayoutModeShowsFullPages) {
  e->PageDisplay = pdHeaderSpace | pdFullPage | pdFixedGap;
  Layout(Letters(7));
  const int topSpace = e->HalfGap + e->Header.Device.TopMargin;
  EXPECT_EQ(e->HalfGap, 141);
  EXPECT_EQ(Par(0)->FirstLine->SpaceAbove, topSpace);
  EXPECT_EQ(Par(5)->FirstLine->SpaceAbove, topSpace);
  // The last line of page 1 fills the page: bottom margin + nothing unused + half gap.
  EXPECT_EQ(Par(4)->FirstLine->SpaceBelow, 500 + 0 + 141);
  // Page 2 holds two lines, so 60 of its 100 units go unused.
  EXPECT_EQ(Par(6)->FirstLine->SpaceBelow, 500 + 60 + 141);
  EXPECT_EQ(Par(5)->FirstLine->Y, 100 + topSpace + 500 + 141);
  EXPECT_EQ(e->PagesCounted, 2);
}

TEST_F(PaginationTest, PageLookups) {
  Layout(Letters(12));
  TParagraph* p = nullptr;
  TLine* l = nullptr;
  int offset = -1;
  // FindPageStart fills in p, l and offset for the page's first line. Page 0 gives 0; page 2
  // returns 10, with paragraph 10 and offset 20.
  EXPECT_EQ(e->FindPageStart(0, p, offset, l), 0);
  EXPECT_EQ(p, Par(0));
  EXPECT_EQ(l, Par(0)->FirstLine);
  EXPECT_EQ(offset, 0);
  EXPECT_EQ(e->FindPageStart(2, p, offset, l), 10);
  EXPECT_EQ(p, Par(10));
  EXPECT_EQ(offset, 20);
  // Each one-letter paragraph counts 2, so page 0's five paragraphs give 10 and the last page's
  // two give 4.
  EXPECT_EQ(e->PageTextLength(Par(0), Par(0)->FirstLine), 10);
  EXPECT_EQ(e->PageTextLength(Par(10), Par(10)->FirstLine), 4);
  e->CursorPar = Par(7);
  e->CursorLine = Par(7)->FirstLine;
  e->CursorIndex = 1;
  EXPECT_EQ(e->CursorPageIndex(), 1);
  EXPECT_EQ(e->CursorLineOnPage(), 2);
  int absolute = 0, line = 0, inPar = 0, parNo = 0;
  e->GetCursorPositionInfo(absolute, line, inPar, parNo);
  // At 2 per paragraph, paragraph 7 index 1 is absolute position 7*2+1 = 15.
  EXPECT_EQ(absolute, 15);
  EXPECT_EQ(line, 7);
  EXPECT_EQ(inPar, 1);
  EXPECT_EQ(parNo, 7);
}

TEST_F(PaginationTest, SetCursorPositionInfoTakesTheFirstGivenValue) {
  Layout({"aaaa bbbb cccc", "dd"});
  e->SetCursorPositionInfo(10, 0, 0, 0);  // the end of the first line, not the next
  EXPECT_EQ(e->CursorLine, Par(0)->FirstLine);
  EXPECT_EQ(e->CursorIndex, 10);
  e->SetCursorPositionInfo(0, 2, 0, 0);
  EXPECT_EQ(e->CursorLine, Par(1)->FirstLine);
  e->SetCursorPositionInfo(0, 0, 12, 0);
  EXPECT_EQ(e->CursorLine, Par(0)->FirstLine->Next);
  EXPECT_EQ(e->CursorIndex, 2);
  e->SetCursorPositionInfo(999, 0, 0, 0);
  EXPECT_EQ(e->CursorLine, Par(1)->FirstLine);
  EXPECT_EQ(e->CursorIndex, 2);
}

TEST_F(PaginationTest, PaginationFromAParagraphRecomputesOnlyFromThere) {
  Layout(Letters(12));
  Par(6)->LineSpacing = 40;  // that line grows to 40
  e->MeasureParagraph(Par(6));
  int change = 0;
  e->FormatParagraph(Par(6), false, change);
  const int bottom = e->Paginate(Par(6));
  EXPECT_EQ(bottom, 12 * 20 + 20);
  EXPECT_EQ(Par(7)->FirstLine->Y, 160);
  EXPECT_EQ(Par(9)->FirstLine->PageIndex, 1) << "no numbering from a paragraph";
  // Page 1 now fills by y 200, where paragraph 9 begins, so paragraph 9 is flagged as a page start
  // while its page index stays 1.
  EXPECT_TRUE(Par(9)->FirstLine->Flags & lfStartsPage) << "page 2 now ends before it";
}
