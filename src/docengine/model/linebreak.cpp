// Line breaking: a measured paragraph becomes lines that fit the text width.
//
// The characters of the old lines are taken one by one into new lines; a line
// ends before the first character that does not fit and then goes back to the
// last blank (never one at index 0 or 1, so a line never starts with a lone
// letter and a blank). Blanks and tabs may hang over the edge. Tabs take the
// width to their stop; a pending right or decimal tab lets characters cross the
// edge by half their width and keeps the line end where it is. Justified lines
// note how wide each stretched blank is. The cursor and the block marks are
// carried over as offsets in the paragraph, since the old lines are freed.
#include <algorithm>
#include <climits>
#include <vector>

#include "docengine/model/rtftextpaint.h"

namespace {

struct Offsets {
  bool Cursor = false, BlockStart = false, BlockEnd = false;
  int CursorOff = 0, BlockStartOff = 0, BlockEndOff = 0;
};

int OffsetInParagraph(const TParagraph* p, const TLine* line, int index) {
  int off = 0;
  for (const TLine* l = p->FirstLine; l && l != line; l = l->Next) off += l->Length;
  return off + index;
}

// The line holding an offset, and the index in it.
void LineAt(TParagraph* p, int off, TLine*& line, int& index) {
  int start = 0;
  for (TLine* l = p->FirstLine; l; l = l->Next) {
    if (off <= start + l->Length || !l->Next) {
      line = l;
      index = std::clamp(off - start, 0, int(l->Length));
      return;
    }
    start += l->Length;
  }
}

}  // namespace

int TWPRTFTextPaint::LineTextWidth(const TLine* line) const {
  if (!line) return 0;
  int width = 0, pending = 0;
  const int blank = FontCache.Current().Width(u' ');
  for (int i = 0; i < line->Length; ++i) {
    const char16_t c = line->Text[size_t(i)];
    if (line->HasAttrs()) {
      const TAttr& a = line->Attr[size_t(i)];
      if (a.Has(afsHidden) && !(PaintState & psShowHidden)) continue;
      if (c == u' ' || c == u'\t') {
        pending += a.Width;
        continue;
      }
      if (c == u'\n') {
        pending = 0;
        continue;
      }
      width += pending + a.Width;
    } else {
      if (c == u' ' || c == u'\t') {
        pending += blank;
        continue;
      }
      if (c == u'\n') {
        pending = 0;
        continue;
      }
      width += pending + FontCache.Current().Width(c);
    }
    pending = 0;
  }
  return width;
}

int TWPRTFTextPaint::LineFreeSpace(TParagraph* par, TLine* line) {
  return RightEdge(par, false) - LeftEdge(par, false) - LineTextWidth(line) - RightIndent(par) -
         LeftIndent(par, line) - LineStartX(par, line);
}

void TWPRTFTextPaint::ReformatParagraph(TParagraph* par) {
  int change = 0;
  FormatParagraph(par, true, change);
}

void TWPRTFTextPaint::FormatParagraph(TParagraph* par, bool compare, int& change) {
  change = 0;
  if (!par || FormatLocked) return;
  par->Flags &= ~uint32_t(pfNeedsFormat);
  FormattedSomething = true;
  auto placeRects = [&] {
    const int left = LeftEdge(par, true), right = RightEdge(par, true);
    for (TParObject* o = par->Objects.get(); o; o = o->Next.get())
      if (auto* r = dynamic_cast<TParRectObject*>(o)) {
        r->Left = left;
        r->Right = right;
      }
  };
  auto oldHeight = [&] {
    int h = 0;
    for (TLine* l = par->FirstLine; l; l = l->Next) h += l->Height;
    return h;
  };
  // An empty paragraph and a hidden one keep their line; only heights change.
  if (par->Has(pfHidden) || (!par->FirstLine->Next && par->FirstLine->Length == 0)) {
    const int before = oldHeight();
    for (TLine* l = par->FirstLine; l; l = l->Next) MeasureLine(par, l);
    if (compare && oldHeight() != before) change = 3;
    placeRects();
    return;
  }
  if (PreFormatted) {
    LayoutLineWidths(par);
    for (TLine* l = par->FirstLine; l; l = l->Next) MeasureLine(par, l);
    return;
  }
  if (OnSpellCheckWord && !(PaintState & psPrinter)) MarkParagraphWords(par, false);

  // The characters of the old lines, joined.
  const bool rich = !PlainFormat && par->FirstLine->HasAttrs();
  // Scratch buffers kept between calls: breaking runs for every paragraph.
  std::vector<char16_t>& text = scratchText_;
  std::vector<TAttr>& attrs = scratchAttrs_;
  std::vector<int>& oldLengths = scratchLengths_;
  std::vector<uint16_t>& oldHeights = scratchHeights_;
  text.clear();
  attrs.clear();
  oldLengths.clear();
  oldHeights.clear();
  std::vector<int> pageStarts;
  bool oldBlockFlag = false;
  int lineNo = 0;
  for (TLine* l = par->FirstLine; l; l = l->Next, ++lineNo) {
    int n = 0;
    while (n < l->Length && l->Text[size_t(n)]) ++n;
    text.insert(text.end(), l->Text.begin(), l->Text.begin() + n);
    if (rich) attrs.insert(attrs.end(), l->Attr.begin(), l->Attr.begin() + n);
    oldLengths.push_back(l->Length);
    oldHeights.push_back(l->Height);
    if ((l->Flags & lfStartsPage) && KeepLines && pageStarts.size() < 10) pageStarts.push_back(lineNo);
    if (l->Flags & lfInBlock) oldBlockFlag = true;
    if (n < l->Length) break;  // a NUL ends the paragraph text
  }
  const int total = int(text.size());
  const bool keepLines = KeepLines || par->Has(pfKeepLineBreaks);
  const bool single = par->Has(pfSingleAttr);
  const TAttr singleAttr = rich && total ? attrs[0] : par->EndAttr;

  Offsets marks;
  if (CursorPar == par) {
    marks.Cursor = true;
    marks.CursorOff = OffsetInParagraph(par, CursorLine, CursorIndex);
    CursorLine = nullptr;
  }
  if (BlockStartPar == par) {
    marks.BlockStart = true;
    marks.BlockStartOff = OffsetInParagraph(par, BlockStartLine, BlockStartIndex);
  }
  if (BlockEndPar == par) {
    marks.BlockEnd = true;
    marks.BlockEndOff = OffsetInParagraph(par, BlockEndLine, BlockEndIndex);
  }

  const bool tabsMove = par->Align != paralCenter && par->Align != paralRight;
  const int yTop = par->FirstLine->Y;
  int bandY = yTop;
  bool objects = true;  // asked until the first answer says there are none
  std::vector<TLine*>& lines = scratchLines_;
  lines.clear();
  int pos = 0;
  const TWPFontMetrics& plainMetrics = FontCache.Current();

  while (true) {
    const bool firstLine = lines.empty();
    const int edge = LeftEdge(par, false);
    const int border = LastBorderSpace;
    // LeftIndent treats a null line as a continuation line.
    const int indent = LeftIndent(par, firstLine ? par->FirstLine : nullptr);
    const int startX = LineStartX(par, firstLine ? par->FirstLine : nullptr);
    const int x0 = edge + indent + startX;
    const int rightEdge = RightEdge(par, false);
    int W = rightEdge - RightIndent(par) - x0 - 2 * border;
    if (W < 1) W = 16;
    const int R = rightEdge - RightIndent(par);
    int64_t noWrapExtra = par->Has(pfNoWordWrap) ? int64_t(INT_MAX) - W : 0;
    int r = 0;
    int tallest = 1;
    auto askWrap = [&] {
      if (!objects) return;
      int left = 0, limit = R;
      objects = FloatingObjectIntrusion(par, bandY, tallest, left, limit);
      r = left + (R - limit);
    };
    askWrap();
    int64_t limit = int64_t(W) + noWrapExtra - r;

    int x = 0, l = 0, b = 0, xb = 0, t = 0, s = 0, sb = 0, m = 0, n = 0;
    bool haveBreak = false, endedByLineFeed = false, pendingRight = false;
    const int lineIndex = int(lines.size());
    int keepCount = 0;
    if (keepLines) {
      keepCount = lineIndex < int(oldLengths.size()) ? oldLengths[size_t(lineIndex)] : 0;
      if (lineIndex >= int(oldLengths.size()) - 1) keepCount += 10;
      keepCount = std::max(keepCount, 1);
    }
    const char16_t* lineText = text.data() + pos;
    const TAttr* lineAttrs = rich ? attrs.data() + pos : nullptr;
    const int rest = total - pos;
    while (l < rest) {
      const char16_t c = lineText[l];
      TAttr* a = rich ? &attrs[size_t(pos + l)] : nullptr;
      int w = 0;
      const bool isTab = c == u'\t';
      if (isTab && tabsMove) {
        const int rel = indent + startX + x;
        const int stop = TabPositionIn(par, firstLine, rel, lineText, lineAttrs, rest, l);
        w = std::max(0, stop - rel);
        pendingRight = PendingTabKind == tkRight || PendingTabKind == tkDecimal;
        if (a) a->Width = uint16_t(std::min(w, 65535));
      } else if (a) {
        w = a->Width;
      } else {
        w = plainMetrics.Width(isTab ? u' ' : c);
      }
      if (a && objects && a->Height > tallest) {
        tallest = a->Height;
        askWrap();
        limit = int64_t(W) + noWrapExtra - r;
      }
      if (!keepLines) {
        const int64_t reach = pendingRight ? int64_t(x) + w / 2 : int64_t(x) + w;
        if (reach >= limit && l > 0 && !(isTab || c == u' ')) break;
      }
      if (a && a->Has(afsHidden) && !(PaintState & psShowHidden)) {
        ++l;
        if (keepLines ? l >= keepCount : x > limit) break;
        continue;
      }
      if (isTab && tabsMove) {
        xb = x;
        x += w;
        m = s = sb = 0;
        b = l;
        haveBreak = true;
        t = l + 1;
      } else if (isTab || c == u' ') {
        if (c == u' ') n = (haveBreak && b == l - 1) ? n + 1 : 1;
        ++m;
        xb = x;
        sb = s;
        x += w;
        s += w;
        b = l;
        haveBreak = true;
      } else if (c == 0xA0) {
        xb = x;
        sb = s;
        x += w;
        b = l;
        haveBreak = true;
      } else {
        x += w;
      }
      ++l;
      if (c == u'\n') {
        endedByLineFeed = true;
        break;
      }
      if (keepLines ? l >= keepCount : x > limit) break;
    }
    if (l < 1 && rest > 0) l = 1;  // a line always takes a character
    // A line holds at most the line capacity: a longer run (a paragraph that
    // does not wrap, or keeps its line breaks) goes on in the next line.
    l = std::min(l, MaxLineCapacity - 8);

    const bool moreText = pos + l < total;
    if (moreText && !endedByLineFeed && !keepLines && l > 1 && !pendingRight) {
      if (haveBreak && b > 1) {
        l = b + 1;
      } else if (t > 1) {
        l = t;
        x = xb;
      }
    }
    // What justification stretches, over the chosen characters: the blanks
    // after the last tab (m) less the run that trails the line (n), and the
    // width that does not stretch (x - s). A no-break space is a break
    // position but keeps its width.
    m = n = s = 0;
    t = 0;
    x = 0;
    for (int i = 0; i < l; ++i) {
      const char16_t c = lineText[i];
      if (rich && attrs[size_t(pos + i)].Has(afsHidden) && !(PaintState & psShowHidden)) continue;
      const int w = rich ? attrs[size_t(pos + i)].Width : plainMetrics.Width(c == u'\t' ? u' ' : c);
      x += w;
      if (c == u'\t' && tabsMove) {
        m = n = s = 0;
        t = i + 1;
      } else if (c == u' ' || c == u'\t') {
        ++m;
        ++n;
        s += w;
      } else {
        n = 0;
      }
    }

    // Copy the chosen characters into a new line.
    TLine* nl = AllocLine(l + 4);
    nl->Length = uint16_t(l);
    std::copy(lineText, lineText + l, nl->Text.begin());
    nl->Text[size_t(l)] = 0;
    if (rich) {
      if (nl->Attr.size() < size_t(l + 1)) nl->Attr.resize(size_t(l + 1));
      std::copy(attrs.begin() + pos, attrs.begin() + pos + l, nl->Attr.begin());
    } else {
      std::vector<TAttr>().swap(nl->Attr);
    }
    nl->Flags = 0;
    int wx = 0;
    for (int i = 0; rich && i < l; ++i) {
      TAttr& a = nl->Attr[size_t(i)];
      if (single && a.Width) {
        a.Font = singleAttr.Font;
        a.Size = singleAttr.Size;
        a.Colors = singleAttr.Colors;
        a.Style = singleAttr.Style;
      }
      if (par->Has(pfNoWordWrap) && wx > W) a.Width = 0;
      if (nl->Text[size_t(i)] == ObjectChar && a.Has(afsIsObject)) {
        for (TTextObj& ref : ObjectRefs)
          if (ref.Number == a.Number) ref.PaintX = x0 + wx;
        nl->Flags |= lfHasObject;
      }
      wx += a.Width;
    }
    // Justification of block-aligned lines.
    const bool lastLine = pos + l >= total;
    if (par->Align == paralBlock && m > n && (!lastLine || par->Has(pfJustifyLastLine))) {
      const int extra = std::max(0, s + W - r - x);
      const int count = m - n;
      nl->FirstJustifiedSpace = uint16_t(t);
      nl->JustifiedSpaceWidth = uint16_t(std::min(extra / count, 65535));
      nl->JustifiedSpacesPlusOne = uint16_t(extra % count);
    }
    if (!lines.empty()) {
      nl->Prev = lines.back();
      lines.back()->Next = nl;
    }
    lines.push_back(nl);
    pos += l;
    if (pos >= total) break;
    bandY += objects ? tallest : 0;
  }

  // Positions, heights, marks.
  TLine* oldFirst = par->FirstLine;
  par->FirstLine = lines.front();
  int y = yTop;
  for (TLine* nl : lines) {
    nl->Y = y;
    MeasureLine(par, nl);
    y += nl->Height;
  }
  if (oldBlockFlag && !marks.BlockStart && !marks.BlockEnd)
    for (TLine* nl : lines) nl->Flags |= lfInBlock;
  if (marks.Cursor) {
    LineAt(par, marks.CursorOff, CursorLine, CursorIndex);
    if (CursorIndex == CursorLine->Length && CursorLine->Next) {
      CursorLine = CursorLine->Next;
      CursorIndex = 0;
    }
  }
  if (marks.BlockStart) LineAt(par, marks.BlockStartOff, BlockStartLine, BlockStartIndex);
  if (marks.BlockEnd) LineAt(par, marks.BlockEndOff, BlockEndLine, BlockEndIndex);
  if (marks.BlockStart || marks.BlockEnd) {
    TLine* from = marks.BlockStart ? BlockStartLine : par->FirstLine;
    TLine* to = marks.BlockEnd ? BlockEndLine : lines.back();
    if (marks.BlockStart && marks.BlockEnd && marks.BlockEndOff < marks.BlockStartOff)
      std::swap(from, to);
    for (TLine* nl = from; nl; nl = nl->Next) {
      nl->Flags |= lfInBlock;
      if (nl == to) break;
    }
  }
  for (int i : pageStarts)
    if (i < int(lines.size())) lines[size_t(i)]->Flags |= lfStartsPage;

  if (compare) {
    int oldTotal = 0, newTotal = 0;
    for (uint16_t h : oldHeights) oldTotal += h;
    for (TLine* nl : lines) newTotal += nl->Height;
    if (oldTotal != newTotal || oldHeights.front() != lines.front()->Height) {
      change = 3;
    } else {
      TLine* o = oldFirst;
      for (TLine* nl : lines) {
        nl->Flags &= ~uint8_t(lfChanged);
        if (!o) {
          nl->Flags |= lfChanged;
          change = std::max(change, 1);
          continue;
        }
        nl->SpaceAbove = o->SpaceAbove;
        nl->SpaceBelow = o->SpaceBelow;
        if (o->Height != nl->Height) {
          change = 2;
          break;
        }
        bool differs = o->Length != nl->Length || o->JustifiedSpaceWidth != nl->JustifiedSpaceWidth;
        for (int i = 0; !differs && i < nl->Length; ++i)
          differs = o->Text[size_t(i)] != nl->Text[size_t(i)] ||
                    (o->HasAttrs() && nl->HasAttrs() &&
                     o->Attr[size_t(i)].Width != nl->Attr[size_t(i)].Width);
        if (differs) {
          nl->Flags |= lfChanged;
          change = std::max(change, 1);
        }
        o = o->Next;
      }
    }
  }
  while (oldFirst) {
    TLine* next = oldFirst->Next;
    FreeLine(oldFirst);
    oldFirst = next;
  }
  placeRects();
}
