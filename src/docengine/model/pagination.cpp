// Pagination and page lookup: every line's y and page, the page-start marks,
// equal heights for the cells of a table row, the page-layout spacing, and the
// walks that find where a page starts or which page the cursor is on.
//
// One pass sets the positions and marks, a second numbers the pages; y values
// run on without a jump at a page start (the page-layout modes add the space
// that shows each page at full height in the second pass).
#include <algorithm>
#include <vector>

#include "docengine/model/rtftextio.h"
#include "core/numeric.h"

namespace {

// A line begins a page when it carries the mark or opens a paragraph with the
// page-break flag (never the text's very first line).
bool BeginsPage(const TParagraph* p, const TLine* l) {
  if (l->Flags & lfStartsPage) return true;
  return l == p->FirstLine && p->Has(pfPageBreak) && p->Prev;
}

}  // namespace

// Takes the page height and margins from Header and lets OnMeasurePage change all three for this
// page index. It converts the remaining twips to layout units, using XUnits in landscape and
// YUnits otherwise.
int TWPRTFTextIo::UsableHeight(int pageIndex) {
  int height = Header.CurrentHeight();
  int top = Header.TopMargin();
  int bottom = Header.BottomMargin();
  if (OnMeasurePage) OnMeasurePage(Owner, pageIndex, height, top, bottom);
  const int twips = height - top - bottom;
  // Header and footer heights are subtracted here once those texts exist.
  const int usable = Header.Landscape() ? XUnits(twips) : YUnits(twips);
  // The result is at least 1, so a page whose margins exceed its height still has a positive
  // height to compare against.
  return std::max(usable, 1);
}

// Sets each line's Y and page-start mark, starting from start or, when start is null, from the
// first paragraph. Only a full pass (no start, no PartialFormat) goes on to number the pages and
// add the page-layout spacing. Returns the bottom of the laid-out text, or 0 while Formatting is
// set.
int TWPRTFTextIo::Paginate(TParagraph* start) {
  if (Formatting) return 0;
  InvalidateLastPage();
  const int gap = YUnits(Header.LayoutDistance);
  // HalfGap is recomputed on every pass; FillLineGeometry in paint.cpp reads it to size the gap
  // drawn above and below a page.
  HalfGap = (PageDisplay & (pdHeaderSpace | pdFullPage)) ? gap / 2 : 0;
  // BeginsPage already ignores the flag on a paragraph without Prev; clearing it here keeps the
  // stored flag in agreement.
  if (!start && FirstPar) FirstPar->Flags &= ~uint32_t(pfPageBreak);

  // With no start, or no page start found above it, the pass begins at y 0 on page 0.
  int y = 0, pageTop = 0, pageIndex = 0;
  if (start) {
    y = start->FirstLine->Y;
    // The page the start paragraph is on: the nearest page start above it.
    for (TParagraph* p = start->Prev; p; p = p->Prev) {
      // The walk begins at start->Prev, so marks on start's own lines are ignored; those lines are
      // laid out again below. The found flag ends both loops at the first mark.
      bool found = false;
      for (TLine* l = LastLine(p); l; l = l->Prev)
        if (BeginsPage(p, l)) {
          pageTop = l->Y;
          pageIndex = l->PageIndex;
          found = true;
          break;
        }
      if (found) break;
    }
  }
  int usable = UsableHeight(pageIndex);
  // Each page may have its own usable height, so it is fetched again for the new index. With
  // KeepPageMarks no new mark is written and the marks already present stand.
  auto startPage = [&](TLine* l) {
    pageTop = l->Y;
    ++pageIndex;
    usable = UsableHeight(pageIndex);
    if (!KeepPageMarks) l->Flags |= lfStartsPage;
  };

  // One paragraph of the current table row and the height its lines took.
  struct Cell {
    TParagraph* Par;
    int Height;
  };
  std::vector<Cell> row;
  // rowY is the y where the row's first cell began; rowHeight is the tallest cell so far.
  int rowY = 0, rowHeight = 0;

  for (TParagraph* p = start ? start : FirstPar; p; p = p->Next) {
    // A hard break starts the page at the paragraph's y without setting lfStartsPage; BeginsPage
    // already recognises the paragraph flag.
    if (p->Has(pfPageBreak) && p->Prev) {
      pageTop = y;
      ++pageIndex;
      usable = UsableHeight(pageIndex);
    }
    // Make the table-cell flags consistent with the neighbours.
    if (p->Has(pfCellHasNext) && p->Has(pfTableCell) &&
        !(p->Next && p->Next->Has(pfCellHasPrev))) {
      p->Flags &= ~uint32_t(pfCellHasNext | pfTableCell);
      p->SpaceAfter = 0;
    }
    if (p->Has(pfCellHasPrev) && !(p->Prev && p->Prev->Has(pfCellHasNext)))
      p->Flags &= ~uint32_t(pfCellHasPrev);
    if (p->Has(pfCellHasPrev | pfCellHasNext) && !p->Has(pfTableCell)) {
      p->Flags &= ~uint32_t(pfCellHasPrev | pfCellHasNext);
      p->SpaceAfter = 0;
    }
    // For example, a paragraph flagged pfTableCell with neither link flag becomes an ordinary
    // paragraph. Its SpaceAfter is zeroed because the value held row padding.
    if (p->Has(pfTableCell) && !p->Has(pfCellHasPrev | pfCellHasNext)) {
      p->Flags &= ~uint32_t(pfTableCell);
      p->SpaceAfter = 0;
    }
    const bool cell = p->Has(pfTableCell);
    if (cell) {
      // A cell with a next neighbour but no previous one opens a new row at the current y.
      if (p->Has(pfCellHasNext) && !p->Has(pfCellHasPrev)) {
        row.clear();
        rowY = y;
        rowHeight = 0;
      }
      // Zeroed on every pass; the row's last cell sets it again as padding, so the value never
      // accumulates.
      p->SpaceAfter = 0;
    }

    // Cells do not advance y until their row ends, so every cell of a row starts at the same y.
    int ly = y;
    for (TLine* l = p->FirstLine; l; l = l->Next) {
      l->Y = ly;
      l->SpaceAbove = 0;
      l->SpaceBelow = 0;
      if (!KeepPageMarks) l->Flags &= ~uint8_t(lfStartsPage);
      if (cell) {
        // Cell lines are not tested for page breaks one by one; the row is tested as a whole once
        // its last cell is laid out.
        if (!l->Next) MeasureLine(p, l);
      } else {
        int bottom = l->Y + l->Height;
        // Line spacing added to the tallest character does not push a line off.
        int tallest = 0, ascent = 0;
        // Only line spacing makes the tallest character count (a walk over every character).
        if (l->HasAttrs() && p->LineSpacing != 0)
          for (int i = 0; i < l->Length; ++i) tallest = std::max(tallest, int(l->Attr[size_t(i)].Height));
        // Any positive amount ApplyLineSpacing returns is taken off the bottom. Example: Y 900,
        // Height 300, pageTop 0, usable 1100 gives bottom 1200, which breaks; if 150 comes back,
        // bottom is 1050 and the line stays.
        if (tallest > 0) bottom -= std::max(0, ApplyLineSpacing(p, tallest, ascent));
        // A line at the very top of a page stays there however tall it is.
        if (bottom - pageTop > usable && l->Y > pageTop) {
          TLine* first = p->FirstLine;
          // Under keep-together the page starts at the paragraph's first line instead. This does
          // not happen when that line already starts a page or sits at the page top.
          if (p->Has(pfKeepTogether) && l != first && !(first->Flags & lfStartsPage) &&
              first->Y > pageTop)
            startPage(first);
          else
            startPage(l);
        }
      }
      // ly grows by the height even after a break, since Y values run on without a jump.
      ly += l->Height;
    }

    if (!cell) {
      y = ly;
    } else if (p->Has(pfCellHasNext)) {
      // A middle cell is recorded but leaves y alone, so the next cell starts beside it.
      row.push_back({p, ly - y});
      rowHeight = std::max(rowHeight, ly - y);
    } else {
      row.push_back({p, ly - y});
      rowHeight = std::max(rowHeight, ly - y);
      if (p->SpaceBefore > 0) rowHeight += YUnits(p->SpaceBefore);
      // The row ends at its tallest cell plus the last cell's SpaceBefore.
      y = rowY + rowHeight;
      TLine* rowFirst = row.front().Par->FirstLine;
      // A row too tall for the rest of its page moves whole: the page starts at its first cell's
      // first line.
      if (rowY + rowHeight - pageTop > usable && rowY > pageTop) startPage(rowFirst);
      const int yRes = Header.YPixelsPerInch ? Header.YPixelsPerInch : 96;
      for (const Cell& c : row) {
        // Pads each cell to the row height, converting from units at yRes per inch into twips
        // (1440 per inch). Example: row 30, cell 20, yRes 96 gives 10·1440/96 = 150.
        c.Par->SpaceAfter = int16_t(MulDiv(std::max(0, rowHeight - c.Height), 1440, yRes));
        MeasureLine(c.Par, LastLine(c.Par));
        for (TParObject* o = c.Par->Objects.get(); o; o = o->Next.get())
          if (auto* r = dynamic_cast<TParRectObject*>(o)) {
            // Rectangle objects of every cell span the full row, from rowY to the row's end.
            r->Top = rowY;
            r->Bottom = y;
          }
      }
      row.clear();
    }
    if (!cell)
      for (TParObject* o = p->Objects.get(); o; o = o->Next.get())
        if (auto* r = dynamic_cast<TParRectObject*>(o)) {
          // Rectangle objects of an ordinary paragraph span it from its first line down to the
          // next paragraph's y.
          r->Top = p->FirstLine->Y;
          r->Bottom = y;
        }
    // A row cut off by the end of the text is closed here.
    if (cell && !p->Next && !row.empty()) row.clear();
  }
  // Partial passes stop here, so page indices and page-layout spacing are only redone by a full
  // pass.
  if (start || PartialFormat) return y;

  // Page numbers.
  pageIndex = 0;
  int index = 0;
  // Without page display, page indices are just running counts of page starts, and PagesCounted is
  // that count plus one.
  if (PageDisplay == 0) {
    for (TParagraph* p = FirstPar; p; p = p->Next) {
      p->Index = index++;
      for (TLine* l = p->FirstLine; l; l = l->Next) {
        if (BeginsPage(p, l)) ++pageIndex;
        l->PageIndex = uint16_t(pageIndex);
      }
    }
    PagesCounted = pageIndex + 1;
    return y;
  }

  // FullGap is the fixed gap used between pages in pdFixedGap mode.
  FullGap = (PageDisplay & pdFixedGap) || SpecialTextEdited ? gap : 0;
  const int topSpace = HalfGap + Header.Device.TopMargin;
  usable = UsableHeight(0);
  // inserted is the space added so far, which shifts every later line's Y; used is the height of
  // the current page's lines.
  int inserted = 0, used = 0;
  TLine* lastLine = nullptr;
  TParagraph* lastPar = nullptr;
  // Fills below the page's last line. In full-page mode this is the bottom margin, the unused
  // height and a half gap. Example: margin 100, usable 1000, used 700, HalfGap 20 gives 420. An
  // overfull page gets 0.
  auto finishPage = [&]() {
    if (!lastLine) return;
    int below = 0;
    if (PageDisplay & pdFullPage)
      below = YUnits(Header.BottomMargin()) + usable - used + HalfGap;
    else if (PageDisplay & pdFixedGap)
      below = FullGap;
    below = std::max(below, 0);
    lastLine->SpaceBelow = uint16_t(below);
    inserted += below;
    // The further cells of a row that continues end at the same place.
    if (lastPar && lastPar->Has(pfCellHasNext))
      for (TParagraph* q = lastPar->Next; q && q->Has(pfCellHasPrev); q = q->Next) {
        LastLine(q)->SpaceBelow = uint16_t(below);
        if (!q->Has(pfCellHasNext)) break;
      }
  };
  int bottom = 0;
  for (TParagraph* p = FirstPar; p; p = p->Next) {
    p->Index = index++;
    // While SpecialTextEdited is set, hard page breaks are dropped, and only the marks start
    // pages.
    if (SpecialTextEdited) p->Flags &= ~uint32_t(pfPageBreak);
    for (TLine* l = p->FirstLine; l; l = l->Next) {
      if (BeginsPage(p, l) && lastLine) {
        finishPage();
        ++pageIndex;
        usable = UsableHeight(pageIndex);
        used = 0;
        if (PageDisplay & pdHeaderSpace) l->SpaceAbove = uint16_t(topSpace);
      } else if (!lastLine && (PageDisplay & pdHeaderSpace) && !SpecialTextEdited) {
        l->SpaceAbove = uint16_t(topSpace);
      }
      l->PageIndex = uint16_t(pageIndex);
      // The line moves by the space inserted above it. Its own SpaceAbove is then added, so the
      // space lies inside its band and is counted for the lines after it.
      l->Y += inserted;
      inserted += l->SpaceAbove;
      // Cells after the first in a row sit beside it, so they add no height to the page.
      if (!p->Has(pfCellHasPrev)) used += l->Height;
      lastLine = l;
      lastPar = p;
      // Includes both spaces; after the last line this is the returned bottom of the text.
      bottom = l->Y + l->Height + l->SpaceAbove + l->SpaceBelow;
    }
  }
  finishPage();
  PagesCounted = pageIndex + 1;
  return bottom;
}

// ---- Pagination after a local change ----

int TWPRTFTextIo::PaginateChanged(TParagraph* first, TParagraph* last) {
  // Lays out only the changed paragraphs and shifts the old layout after them where it lines up
  // again. It falls back to a full Paginate whenever page display, cells, kept marks, partial
  // formatting or paragraph-relative objects make that impossible.
  if (!first || !last || Formatting || PageDisplay != 0 || KeepPageMarks || PartialFormat) return Paginate(nullptr);
  for (const TTextObj& r : ObjectRefs)
    if (r.PositionMode == tpParagraphRelative) return Paginate(nullptr);
  const uint32_t cellFlags = pfTableCell | pfCellHasPrev | pfCellHasNext;
  if (first->Prev && first->Prev->Has(cellFlags)) return Paginate(nullptr);
  InvalidateLastPage();

  // The page the first changed paragraph starts on, as laid out before.
  TParagraph* prev = first->Prev;
  int y = 0;
  if (prev) {
    const TLine* prevLast = LastLine(prev);
    // Without page display, lines have no added spacing, so the previous paragraph's last line
    // ends where the change begins.
    y = prevLast->Y + prevLast->Height;
  } else {
    first->Flags &= ~uint32_t(pfPageBreak);  // the text's first page needs no break
  }
  int pageTop = 0, pageIndex = 0;
  for (TParagraph* p = prev; p; p = p->Prev) {
    bool found = false;
    for (TLine* l = LastLine(p); l; l = l->Prev)
      if (BeginsPage(p, l)) {
        pageTop = l->Y;
        pageIndex = l->PageIndex;
        found = true;
        break;
      }
    if (found) break;
  }
  int usable = UsableHeight(pageIndex);
  bool passed = false;  // all changed paragraphs are laid out

  // From line `from` on, the old layout holds, moved by dy and dpages.
  auto shiftRest = [&](TParagraph* p, TLine* from, int dy, int dpages) {
    // -1 is returned in place of a bottom when nothing needs to move.
    if (dy == 0 && dpages == 0) return -1;  // the rest stands as it was
    int bottom = 0;
    for (; p; p = p->Next) {
      for (TLine* l = from ? from : p->FirstLine; l; l = l->Next) {
        l->Y += dy;
        // Example: dpages 1 moves every following line to the next page; PagesCounted grows by the
        // same amount.
        l->PageIndex = uint16_t(l->PageIndex + dpages);
        bottom = std::max(bottom, l->Y + l->Height);
      }
      // Objects are moved only with whole paragraphs; the paragraph where from starts mid-way
      // keeps its objects as laid out just before.
      if (!from || from == p->FirstLine)
        for (TParObject* o = p->Objects.get(); o; o = o->Next.get())
          if (auto* r = dynamic_cast<TParRectObject*>(o)) {
            r->Top += dy;
            r->Bottom += dy;
          }
      from = nullptr;
    }
    PagesCounted += dpages;
    return bottom;
  };

  for (TParagraph* p = first; p; p = p->Next) {
    if (p->Has(cellFlags)) return Paginate(nullptr);
    if (p->Has(pfPageBreak) && p->Prev) {
      TLine* f = p->FirstLine;
      // Past the changed range, a hard break realigns the rest. Example: the break's old Y 5000
      // and new y 4800 give dy −200, and its page becomes pageIndex+1.
      if (passed) return shiftRest(p, f, y - f->Y, pageIndex + 1 - f->PageIndex);
      pageTop = y;
      ++pageIndex;
      usable = UsableHeight(pageIndex);
    }
    int ly = y;
    for (TLine* l = p->FirstLine; l; l = l->Next) {
      // The old mark, Y and page are kept to recognise where the old layout resumes.
      const bool wasStart = (l->Flags & lfStartsPage) != 0;
      const int oldY = l->Y;
      const int oldPage = l->PageIndex;
      l->Y = ly;
      l->SpaceAbove = 0;
      l->SpaceBelow = 0;
      l->Flags &= ~uint8_t(lfStartsPage);
      int bottom = l->Y + l->Height;
      int tallest = 0, ascent = 0;
      if (l->HasAttrs() && p->LineSpacing != 0)
        for (int i = 0; i < l->Length; ++i) tallest = std::max(tallest, int(l->Attr[size_t(i)].Height));
      if (tallest > 0) bottom -= std::max(0, ApplyLineSpacing(p, tallest, ascent));
      if (bottom - pageTop > usable && l->Y > pageTop) {
        TLine* f = p->FirstLine;
        // Keep-together would move a page start back onto a line this pass has already passed, so
        // the whole text is laid out again.
        if (p->Has(pfKeepTogether) && l != f && !(f->Flags & lfStartsPage) && f->Y > pageTop)
          return Paginate(nullptr);  // the page starts at a line already laid out
        pageTop = l->Y;
        ++pageIndex;
        usable = UsableHeight(pageIndex);
        l->Flags |= lfStartsPage;
      }
      if (passed && wasStart && (l->Flags & lfStartsPage)) {
        l->Y = oldY;  // shiftRest moves it with the rest
        // PageIndex still holds the old page here, so adding pageIndex − oldPage gives the new
        // one. Example: oldY 6000 and ly 6100 give dy 100.
        return shiftRest(p, l, ly - oldY, pageIndex - oldPage);
      }
      l->PageIndex = uint16_t(pageIndex);
      ly += l->Height;
    }
    for (TParObject* o = p->Objects.get(); o; o = o->Next.get())
      if (auto* r = dynamic_cast<TParRectObject*>(o)) {
        r->Top = p->FirstLine->Y;
        r->Bottom = ly;
      }
    y = ly;
    if (p == last) passed = true;
  }
  PagesCounted = pageIndex + 1;
  return y;
}

// ---- Page lookups ----

int TWPRTFTextIo::FindPageStart(int pageIndex, TParagraph*& par, int& offset, TLine*& line) const {
  // Returns the number of lines before the page's first line, with par, line and offset set to
  // that line. Offsets count one extra character per paragraph end. A page past the end leaves par
  // and line null and returns the total line count.
  par = nullptr;
  line = nullptr;
  offset = 0;
  int passed = 0, pages = 0, chars = 0;
  for (TParagraph* p = FirstPar; p; p = p->Next) {
    for (TLine* l = p->FirstLine; l; l = l->Next) {
      // The very first line never counts as a page start, so page 0 is always found at the first
      // line.
      if (passed > 0 && BeginsPage(p, l)) ++pages;
      if (pages == pageIndex) {
        par = p;
        line = l;
        offset = chars;
        return passed;
      }
      chars += l->Length;
      ++passed;
    }
    chars += 1;
  }
  return passed;
}

int TWPRTFTextIo::PageTextLength(TParagraph* par, TLine* line) const {
  // Counts characters from line until the next page start, one extra per paragraph end.
  if (!par || !line) return 0;
  int count = 0;
  bool first = true;
  for (TParagraph* p = par; p; p = p->Next) {
    for (TLine* l = (p == par ? line : p->FirstLine); l; l = l->Next) {
      if (!first && BeginsPage(p, l)) return count;
      first = false;
      count += l->Length;
    }
    count += 1;
  }
  return count;
}

int TWPRTFTextIo::CursorPageIndex() const {
  // Counts page starts up to and including the cursor line. If the cursor line is not found, the
  // result is the text's total count.
  int pages = 0;
  for (TParagraph* p = FirstPar; p; p = p->Next)
    for (TLine* l = p->FirstLine; l; l = l->Next) {
      if (BeginsPage(p, l)) ++pages;
      if (l == CursorLine) return pages;
    }
  return pages;
}

int TWPRTFTextIo::CursorLineOnPage() const {
  // Walks back from the cursor across paragraphs until a page start; 0 means the cursor line
  // itself begins a page.
  if (!CursorPar || !CursorLine) return 0;
  int count = 0;
  const TParagraph* p = CursorPar;
  const TLine* l = CursorLine;
  while (l && !BeginsPage(p, l)) {
    if (l->Prev) {
      l = l->Prev;
    } else if (p->Prev) {
      p = p->Prev;
      l = LastLine(p);
    } else {
      break;
    }
    ++count;
  }
  return count;
}

void TWPRTFTextIo::GetPositionInfo(int& absolute, int& lineNumber, int offsetInLine, TLine* line,
                                   TParagraph* par, int& offsetInPar, int& parNumber) const {
  // Positions count each line's characters plus one per paragraph end. If line is not in par,
  // offsetInLine is not added and offsetInPar is the paragraph's full length.
  absolute = 0;
  lineNumber = 0;
  offsetInPar = 0;
  parNumber = 0;
  for (TParagraph* p = FirstPar; p; p = p->Next) {
    if (p == par) {
      bool found = false;
      for (TLine* l = p->FirstLine; l; l = l->Next) {
        if (l == line) {
          found = true;
          break;
        }
        offsetInPar += l->Length;
        ++lineNumber;
      }
      if (found) offsetInPar += offsetInLine;
      absolute += offsetInPar;
      return;
    }
    for (TLine* l = p->FirstLine; l; l = l->Next) {
      absolute += l->Length;
      ++lineNumber;
    }
    absolute += 1;
    ++parNumber;
  }
}

void TWPRTFTextIo::GetCursorPositionInfo(int& absolute, int& lineNumber, int& offsetInPar,
                                         int& parNumber) const {
  GetPositionInfo(absolute, lineNumber, CursorIndex, CursorLine, CursorPar, offsetInPar, parNumber);
}

void TWPRTFTextIo::SetCursorPositionInfo(int absolute, int lineNumber, int offsetInPar,
                                         int parNumber) {
  // FirstPar is used without a check, so the text must have at least one paragraph.
  TParagraph* lastP = FirstPar;
  TLine* lastL = FirstPar->FirstLine;
  auto place = [&](TParagraph* p, TLine* l, int index) {
    CursorPar = p;
    CursorLine = l;
    CursorIndex = std::clamp(index, 0, int(l->Length));
  };
  // absolute wins over lineNumber, and lineNumber over parNumber; only the first nonzero one is
  // used.
  if (absolute > 0) {
    SetCursorPosition(absolute);  // through the paragraph start index
    return;
  }
  if (lineNumber > 0) {
    int n = 0;
    for (TParagraph* p = FirstPar; p; p = p->Next)
      for (TLine* l = p->FirstLine; l; l = l->Next) {
        if (n++ == lineNumber) return place(p, l, 0);
        lastP = p;
        lastL = l;
      }
    // A line number past the end puts the cursor at the end of the last line.
    return place(lastP, lastL, lastL->Length);
  }
  TParagraph* p = FirstPar;
  // A paragraph number past the end stops at the last paragraph.
  for (int i = 0; i < parNumber && p->Next; ++i) p = p->Next;
  int rest = offsetInPar;
  for (TLine* l = p->FirstLine; l; l = l->Next) {
    // An offset equal to a line's length stays at that line's end rather than moving to the next
    // line's start; the last line takes any remainder, clamped to its length.
    if (rest <= l->Length || !l->Next) return place(p, l, rest);
    rest -= l->Length;
  }
}

int TWPRTFTextIo::TextHeight() const {
  if (!FirstPar) return 0;
  const TLine* l = LastLine(LastParagraph());
  // The height is one screen unit, in layout units, below the last line's bottom.
  return l->Y + l->Height + ScreenToLayout(1);
}
