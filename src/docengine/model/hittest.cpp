// Hit testing and the caret: the line and character under a point, the x of a
// character, the caret rectangle, placing the cursor with the mouse and the
// block it extends.
//
// Points are in layout units. Document coordinates have no scroll offsets;
// window coordinates are less ScrollY and plus ScrollX.
#include <algorithm>

#include "docengine/model/rtftextpaint.h"

// Lines are scanned in document order. A line matches when y lies between its Y and the bottom of
// its band (text top plus height plus space below); the very first line also takes any y above it.
// The function always returns true.
bool TWPRTFTextPaint::FindLineAtPoint(TParagraph*& par, TLine*& line, int x, int y) {
  par = nullptr;
  line = nullptr;
  TParagraph* fallbackPar = nullptr;
  TLine* fallbackLine = nullptr;
  for (TParagraph* p = FirstPar; p; p = p->Next) {
    for (TLine* l = p->FirstLine; l; l = l->Next) {
      const bool firstOfAll = p == FirstPar && l == p->FirstLine;
      const int bandBottom = TextTop(l) + l->Height + l->SpaceBelow;
      bool match = (y >= l->Y || firstOfAll) && y <= bandBottom;
      // Among table-cell lines at the same y, x picks the cell. A point left of a following cell's
      // left edge, or at or right of the right edge of a cell that has a next cell, does not
      // match. An x below 1 skips this check.
      if (match && x >= 1 && p->Has(pfTableCell)) {
        if (p->Has(pfCellHasPrev) && x < LeftEdge(p, true) + LineIntrusion(p, l)) match = false;
        if (p->Has(pfCellHasNext) && x >= RightEdge(p, true)) match = false;
      }
      if (match) {
        par = p;
        line = l;
        return true;
      }
      // With x below 1, the first line whose band ends below y is kept as the answer if nothing
      // matches.
      if (x < 1 && !fallbackLine && bandBottom > y) {
        fallbackPar = p;
        fallbackLine = l;
      }
    }
  }
  if (fallbackLine) {
    par = fallbackPar;
    line = fallbackLine;
    return true;
  }
  // When nothing matches, the answer is the document's last line, or null when there are no
  // paragraphs.
  par = LastParagraph();
  line = par ? LastLine(par) : nullptr;
  return true;
}

// The start of x is the sum of the line's offsets. Centred text adds half the free space and
// right-aligned text adds all of it; for example, free 10 centred adds 5. Otherwise x is at least
// one screen unit in rm1440, or 1.
int TWPRTFTextPaint::CharXInLayout(TParagraph* par, TLine* line, int index) {
  if (!par || !line || par->Has(pfHidden)) return 0;
  int x = LineStartX(par, line) + LeftIndent(par, line) + LeftEdge(par, false) + LineIntrusion(par, line);
  const int free = LineFreeSpace(par, line);
  if (par->Align == paralCenter && free > 1) x += free / 2;
  else if (par->Align == paralRight && free > 0) x += free;
  else x = std::max(x, ScreenResMode == rm1440 ? ScreenUnit() : 1);
  // The index is clamped to the range 0 to Length.
  index = std::clamp(index, 0, int(line->Length));
  const bool justify = line->JustifiedSpaceWidth != 0 && par->Align != paralCenter && par->Align != paralRight;
  int plusOne = line->JustifiedSpacesPlusOne;
  // Attributed lines use each character's stored width and skip zero-width characters. Spaces from
  // FirstJustifiedSpace on take JustifiedSpaceWidth, and the first JustifiedSpacesPlusOne of them
  // take one more. With width 40 and plus-one 2, three spaces add 41, 41 and 40.
  if (line->HasAttrs()) {
    for (int i = 0; i < index; ++i) {
      const TAttr& a = line->Attr[size_t(i)];
      if (a.Width == 0) continue;
      if (line->Text[size_t(i)] == u' ' && justify && i >= line->FirstJustifiedSpace) {
        x += line->JustifiedSpaceWidth + (plusOne > 0 ? 1 : 0);
        if (plusOne > 0) --plusOne;
      } else {
        x += a.Width;
      }
    }
    return x;
  }
  // Lines without attributes measure with the current font-cache entry. A tab moves x to
  // TabPosition relative to the line start, never to the left.
  const TWPFontMetrics& m = FontCache.Current();
  const bool tabsMove = par->Align != paralCenter && par->Align != paralRight;
  const int start = x;
  for (int i = 0; i < index; ++i) {
    const char16_t c = line->Text[size_t(i)];
    if (c == u'\t' && tabsMove) {
      const int rel = x - start;
      x = start + std::max(rel, TabPosition(par, line, rel, i));
    } else if (c == u' ') {
      x += justify && i >= line->FirstJustifiedSpace ? line->JustifiedSpaceWidth : m.Width(u' ');
    } else {
      x += m.Width(c);
    }
  }
  return x;
}

int TWPRTFTextPaint::CharXPosition(TParagraph* par, TLine* line, int index) {
  const int x = CharXInLayout(par, line, index);
  // In rm1440 the layout x is converted to screen units.
  return ScreenResMode == rm1440 ? LayoutToScreen(x) : x;
}

namespace {

// The advances of a line's characters as painting and CharXInLayout use them.
struct AdvanceWalker {
  TWPRTFTextPaint& E;
  TParagraph* Par;
  TLine* Line;
  bool Justify;
  int PlusOne;
  int Start;
  int X;
  // Advance must be called with increasing i, because PlusOne counts down and a tab's advance
  // depends on X. The caller adds the result to X.
  int Advance(int i) {
    const char16_t c = Line->Text[size_t(i)];
    if (Line->HasAttrs()) {
      const TAttr& a = Line->Attr[size_t(i)];
      if (a.Width == 0) return 0;
      if (c == u' ' && Justify && i >= Line->FirstJustifiedSpace) {
        const int w = Line->JustifiedSpaceWidth + (PlusOne > 0 ? 1 : 0);
        if (PlusOne > 0) --PlusOne;
        return w;
      }
      return a.Width;
    }
    const TWPFontMetrics& m = E.FontCache.Current();
    const bool tabsMove = Par->Align != paralCenter && Par->Align != paralRight;
    if (c == u'\t' && tabsMove) {
      const int rel = X - Start;
      // A tab advances to its stop, never by a negative amount.
      return std::max(0, E.TabPosition(Par, Line, rel, i) - rel);
    }
    if (c == u' ' && Justify && i >= Line->FirstJustifiedSpace) return Line->JustifiedSpaceWidth;
    return m.Width(c == u'\t' ? u' ' : c);
  }
};

}  // namespace

int TWPRTFTextPaint::CharIndexAtX(TParagraph* par, TLine* line, int x) {
  if (!par || !line) return 0;
  // The walker starts at the x of index 0, so its positions agree with CharXInLayout.
  const int start = CharXInLayout(par, line, 0);
  AdvanceWalker w{*this, par, line,
                  line->JustifiedSpaceWidth != 0 && par->Align != paralCenter && par->Align != paralRight,
                  line->JustifiedSpacesPlusOne, start, start};
  int i = 0;
  while (i < line->Length) {
    // A character is passed only when x is at or beyond its right edge, so a click inside a
    // character lands before it. With start 100 and widths of 20, x 125 gives index 1. The lead
    // half of a DBCS pair is always passed.
    const int right = w.X + w.Advance(i);
    const bool lead = line->HasAttrs() && line->Attr[size_t(i)].Has(afsDBCSOne);
    if (x >= right || lead) {
      w.X = right;
      ++i;
    } else {
      break;
    }
  }
  // Unless AllowCursorInZeroWidth is set, the index moves past zero-width characters and second
  // halves of DBCS pairs.
  if (!AllowCursorInZeroWidth && line->HasAttrs())
    while (i < line->Length && (line->Attr[size_t(i)].Width == 0 || line->Attr[size_t(i)].Has(afsDBCSTwo))) ++i;
  int limit = line->Length;
  // On a line followed by another line, the index stops at Length minus 1.
  if (line->Next) limit = std::max(0, limit - 1);
  return std::clamp(i, 0, limit);
}

int TWPRTFTextPaint::CharIndexAtXForBlock(TParagraph* par, TLine* line, int x) {
  if (!par || !line) return 0;
  // Block hits are measured with PrintOffsetX added to the line start.
  const int start = CharXInLayout(par, line, 0) + ScreenToLayout(PrintOffsetX);
  AdvanceWalker w{*this, par, line,
                  line->JustifiedSpaceWidth != 0 && par->Align != paralCenter && par->Align != paralRight,
                  line->JustifiedSpacesPlusOne, start, start};
  // An ordinary character is passed once x comes within 3 screen pixels of its right edge; an
  // object needs x beyond that edge. With right at 120 and a threshold of 3, x 118 passes a letter
  // but not an object.
  const int threshold = ScreenToLayout(3);
  int i = 0;
  while (i < line->Length) {
    const int right = w.X + w.Advance(i);
    const bool object = line->HasAttrs() && line->Text[size_t(i)] == ObjectChar &&
                        line->Attr[size_t(i)].Has(afsIsObject);
    if (object ? right < x : right - threshold < x) {
      w.X = right;
      ++i;
    } else {
      break;
    }
  }
  // Unlike CharIndexAtX, the result may equal Length.
  return std::min<int>(i, line->Length);
}

void TWPRTFTextPaint::ComputeCaretRect() {
  // The height starts from the previous caret rectangle, or 16 screen pixels when that has none.
  if (CaretSuspended || !CursorPar || !CursorLine) return;
  TParagraph* p = CursorPar;
  TLine* l = CursorLine;
  const int i = CursorIndex;
  const int printY = ScreenToLayout(PrintOffsetY);
  const int top = printY + TextTop(l);
  const int insertWidth = std::max(1, ScreenToLayout(std::max(InsertCaretWidth, 1)));
  int h = CaretRect.height() > 0 ? CaretRect.height() : ScreenToLayout(16);
  int w = insertWidth;
  // In merged cells, when the character at the cursor has no width or there is none, the caret
  // becomes a bar across the window at the paragraph's first line.
  if (p->Has(pfMergeStart | pfMergeEnd)) {
    const bool zeroWidth = !l->HasAttrs() || i >= l->Length || l->Attr[size_t(i)].Width == 0;
    if (zeroWidth) {
      CaretRect = QRect(ScreenToLayout(XOffset), printY + TextTop(p->FirstLine),
                        std::max(WindowWidthLayout, 1), p->FirstLine->Height);
      return;
    }
  }
  // Over a character with width, the height is its ascent plus 2. The width is the insert width
  // while inserting, or the character's width otherwise.
  if (l->HasAttrs() && i < l->Length) {
    const TAttr& a = l->Attr[size_t(i)];
    if (a.Width == 0) {
      // Keeps the height it had.
    } else {
      h = a.Ascent + 2;
      w = Inserting ? insertWidth : a.Width;
    }
  } else {
    // At the line end or without attributes, the font-cache ascent is used, capped by the line's
    // ascent when that is non-zero.
    int ascent = FontCache.Current().Ascent;
    if (l->Ascent && l->Ascent < ascent) ascent = l->Ascent;
    h = ascent + 2;
  }
  // The caret's bottom sits on the baseline, but its top never rises above the text top.
  const int y = std::max(top, top + l->Ascent - h);
  // The x is kept as it is, so UpdateCaret must move the rectangle before calling this.
  CaretRect = QRect(CaretRect.x(), y, w, h);
}

void TWPRTFTextPaint::UpdateCaret() {
  if (FormatLocked || CaretSuspended || Printing() || NoCanvas() || !CursorLine) return;
  CaretX = CharXInLayout(CursorPar, CursorLine, CursorIndex);
  CaretRect.moveLeft(CaretX);
  ComputeCaretRect();
  CaretY = CaretRect.top();
  const int bottom = CaretRect.top() + CaretRect.height();
  // Visible means overlapping the window vertically and within it horizontally, with 4 screen
  // pixels of slack on the right.
  const bool visible = bottom >= ScrollY && TextTop(CursorLine) <= ScrollY + WindowHeightLayout &&
                       CaretX >= -ScrollX && CaretX + ScrollX <= WindowWidthLayout + ScreenToLayout(4);
  if (visible) {
    if (OnCaretPlaced) OnCaretPlaced(bottom);
    if (OnShowCaret) OnShowCaret();
  } else if (OnHideCaret) {
    OnHideCaret();
  }
}

void TWPRTFTextPaint::SkipZeroWidthAtCursor() {
  // The cursor moves forward to the first character with width, or to the line end.
  if (AllowCursorInZeroWidth || !CursorLine || !CursorLine->HasAttrs()) return;
  while (CursorIndex < CursorLine->Length && CursorLine->Attr[size_t(CursorIndex)].Width == 0) ++CursorIndex;
}

void TWPRTFTextPaint::ExtendBlockTo(TParagraph* par, TLine* line, int index, bool dragging) {
  // The first extension anchors the block at the cursor.
  if (!BlockStartPar) {
    BlockStartPar = CursorPar;
    BlockStartLine = CursorLine;
    BlockStartIndex = CursorIndex;
  }
  BlockEndPar = par;
  BlockEndLine = line;
  BlockEndIndex = index;
  // Line flags follow the block, in document order.
  int a = 0, b = 0;
  // Absolute positions count characters with 1 per paragraph end. A line is in the block when its
  // span from abs to abs+Length touches from and starts before to. When both ends are equal, no
  // line is flagged and the block is cleared.
  a = AbsolutePosition(BlockStartPar, BlockStartLine, BlockStartIndex);
  b = AbsolutePosition(BlockEndPar, BlockEndLine, BlockEndIndex);
  const int from = std::min(a, b), to = std::max(a, b);
  int abs = 0;
  for (TParagraph* p = FirstPar; p; p = p->Next) {
    for (TLine* l = p->FirstLine; l; l = l->Next) {
      const bool in = from != to && abs + l->Length >= from && abs < to;
      if (in) l->Flags |= lfInBlock;
      else l->Flags &= ~uint8_t(lfInBlock | lfPaintedMarked);
      abs += l->Length;
    }
    abs += 1;
  }
  if (a == b) ClearBlock();
  PostUpdate(wpuSelection);
}

void TWPRTFTextPaint::SetCursorToPoint(int x, int y, bool scroll, bool extend) {
  if (Printing() || (PaintState & psNoMouseCursor)) return;
  const bool oldVisible = CursorLine && TextTop(CursorLine) + CursorLine->Height >= ScrollY &&
                          TextTop(CursorLine) <= ScrollY + WindowHeightLayout;
  TParagraph* p = nullptr;
  TLine* l = nullptr;
  // Window points become document points: x less ScrollX, y plus ScrollY.
  FindLineAtPoint(p, l, x - ScrollX, y + ScrollY);
  if (!p || !l) return;
  const int index = CharIndexAtX(p, l, x - ScrollX);
  const bool changed = p != CursorPar || l != CursorLine || index != CursorIndex;
  // An extending move only touches the block when the position changed. The dragging flag is true
  // after the first extension and reset by any move that does not extend.
  if (extend) {
    if (changed) {
      ExtendBlockTo(p, l, index, BlockDragging);
      BlockDragging = true;
    }
  } else {
    BlockDragging = false;
  }
  CursorPar = p;
  CursorLine = l;
  CursorIndex = index;
  // JumpToTop is cleared when the cursor was visible and the new line ends below the window.
  if (scroll && oldVisible && TextTop(l) + l->Height > ScrollY + WindowHeightLayout) JumpToTop = false;
  ScrollToCursor();
}
