// Line metrics, tab stops and paragraph geometry: the measuring rules that
// layout, painting and pagination share.
//
// Character widths, heights and ascents are already in each TAttr (measure.cpp
// puts them there); these rules combine them with the paragraph's spacing,
// indents, borders and tabs. Twips become layout units by multiply-divide with
// the header's resolution, rounded.
#include <algorithm>
#include <climits>

#include "docengine/model/rtftextio.h"
#include "docengine/model/settings.h"
#include "core/numeric.h"

namespace {

// Twips per inch; XUnits and YUnits scale by resolution / 1440, so at 96 pixels per inch 720 twips
// become 48 units.
constexpr int kTwipsPerInch = 1440;
// A border width byte of 2 gives 144 twips, which MulDiv rounds to 10 units at 96 pixels per inch
// (9.6 exactly).
constexpr int kBorderUnit = 72;  // twips per unit of the border width byte

// Only the space counts as blank here. MeasureLine skips blanks when taking the tallest character,
// so a line of spaces falls back to the current font's height.
bool IsBlank(char16_t c) { return c == u' '; }

}  // namespace

// Uses the header's X resolution as it stands, with rounding. For example, 1440 twips at 120
// pixels per inch give 120 units.
int TWPRTFTextIo::XUnits(int twips) const {
  return MulDiv(twips, Header.XPixelsPerInch, kTwipsPerInch);
}

int TWPRTFTextIo::YUnits(int twips) const {
  // A zero Y resolution is treated as 96 pixels per inch, so vertical measures never collapse to
  // zero.
  return MulDiv(twips, Header.YPixelsPerInch ? Header.YPixelsPerInch : 96, kTwipsPerInch);
}

int TWPRTFTextIo::TextWidthTwips() const {
  // A positive wrap override replaces the page width minus both margins; zero or a negative value
  // falls through to the page geometry.
  if (WrapTwipsOverride > 0) return WrapTwipsOverride;
  return Header.CurrentWidth() - Header.LeftMargin() - Header.RightMargin();
}

int TWPRTFTextIo::TextWidthLayout() const { return XUnits(TextWidthTwips()); }

// ---- Line height ----

int TWPRTFTextIo::ApplyLineSpacing(TParagraph* par, int& h, int& a) {
  // Returns the height added (negative when an exact spacing shrinks the line) and updates h and a
  // in place. Zero spacing leaves both untouched.
  if (!par || par->LineSpacing == 0) return 0;
  // Multiple spacing is in 240ths of the line: a value below 240 is raised to 240 and written back
  // into the paragraph, so it can only grow a line. For example, 360 with h = 20 gives r = 30 and
  // a growth of 10.
  if (par->Has(pfLineSpacingMultiple)) {
    if (par->LineSpacing < 240) par->LineSpacing = 240;
    const int r = MulDivTrunc(par->LineSpacing, h, 240);
    if (r <= h) return 0;
    const int grow = r - h;
    // With vertical centering, half of the growth goes above the baseline, so the text sits in the
    // middle of the taller line.
    if (CenterLinesVertically) a += grow / 2;
    h = r;
    return grow;
  }
  // A positive value is an at-least height in twips. A negative one is an exact height, and r
  // keeps its sign for the next test.
  const int r = YUnits(par->LineSpacing);
  if (r > 0) {
    // At-least spacing never lowers a line that is already taller.
    if (r <= h) return 0;
    const int grow = r - h;
    if (CenterLinesVertically) a += grow / 2;
    h = r;
    return grow;
  }
  // Exact height replaces h whatever the font needs. For example, -300 twips at 96 pixels per inch
  // gives 20; a line of h = 25 returns -5, and centering lowers the ascent by (25 - 20) / 2 = 2.
  const int exact = -r;
  const int result = exact - h;
  if (CenterLinesVertically) a = std::max(0, a - (h - exact) / 2);
  h = exact;
  // After an exact height the ascent is kept within 0..h, so the baseline never falls outside the
  // line.
  a = std::min(std::max(a, 0), h);
  return result;
}

// Returns true when the stored height differs from the new one or the end attribute was measured,
// telling callers the layout below may move; returns false for null input.
bool TWPRTFTextIo::MeasureLine(TParagraph* par, TLine* line) {
  if (!par || !line) return false;
  // A hidden paragraph takes no height. Ascent and the other steps are skipped.
  if (par->Has(pfHidden)) {
    line->Height = 0;
    return true;
  }
  int h = 0, a = 0;
  bool measuredEnd = false;
  // Merge start and end markers get a fixed height, with the ascent equal to it, so nothing hangs
  // below the baseline.
  if (par->Has(pfMergeStart | pfMergeEnd)) {
    h = a = YUnits(MergeMarkerHeight);
  } else if (PlainFormat || !line->HasAttrs()) {
    h = FontCache.Current().Height;
    a = FontCache.Current().Ascent;
  } else {
    // Height is the tallest visible character and the ascent is that height minus the deepest
    // descent. For example, (h 20, a 16) and (h 18, a 12) give h = 20, descent 6 and a = 14.
    if (line->Length > 0) {
      int descent = 0;
      for (int i = 0; i < line->Length; ++i) {
        const TAttr& at = line->Attr[size_t(i)];
        if (IsBlank(line->Text[size_t(i)]) || at.Has(afsHidden)) continue;
        h = std::max(h, int(at.Height));
        descent = std::max(descent, int(at.Height) - int(at.Ascent));
      }
      a = h - descent;
    } else if (par->EndAttr.Size && par->EndAttr.Font < 99) {
      MeasureAttribute(par->EndAttr);
      h = FontCache.Current().Height;
      a = FontCache.Current().Ascent;
      measuredEnd = true;
    } else if (par->Has(pfTableCell)) {
      h = a = DefaultLineHeight;
    }
    // This covers lines made only of blanks or hidden characters, and empty lines that no branch
    // measured.
    if (h <= 0) {
      h = FontCache.Current().Height;
      a = FontCache.Current().Ascent;
    }
  }
  // Spacing is applied before space before and after, so those paragraph gaps are not multiplied
  // by it.
  ApplyLineSpacing(par, h, a);
  // Space before goes above the first line; raising the ascent too moves the baseline down with
  // it.
  if (line == par->FirstLine) {
    h += YUnits(par->SpaceBefore);
    a += YUnits(par->SpaceBefore);
  }
  // Space after only extends the last line, below the baseline.
  if (!line->Next) h += YUnits(par->SpaceAfter);
  h = std::max(h, 0);
  a = std::max(a, 0);

  // A paragraph that is a single empty line gets no border space.
  const bool emptyOnly = line == par->FirstLine && !line->Next && line->Length == 0;
  if ((par->BorderFlags & bfBorder) && par->BorderWidth > 0 && !emptyOnly) {
    const int w = XUnits(par->BorderWidth * kBorderUnit);
    // The side bits without the end bits are compared with the neighbours' bits to decide whether
    // two bordered paragraphs form one box.
    const uint16_t sides = par->BorderFlags & ~uint16_t(bfBorderEnds);
    const bool cell = par->Has(pfTableCell);
    if (line == par->FirstLine && (par->BorderFlags & (bfTop | bfBox))) {
      const TParagraph* prev = par->Prev;
      // Outside tables, the top border is left out when the previous paragraph has the same sides
      // and no end bits, so consecutive bordered paragraphs share a single frame.
      const bool joined = prev && !cell && !(prev->BorderFlags & bfBorderEnds) &&
                          (prev->BorderFlags & ~uint16_t(bfBorderEnds)) == sides;
      if (!joined) {
        h += w;
        a += w;
      }
    }
    if (!line->Next && (par->BorderFlags & (bfBottom | bfBox))) {
      const TParagraph* next = par->Next;
      // The bottom border is left out on the same terms, except that the end bits checked are this
      // paragraph's own.
      const bool joined = next && !cell && !(par->BorderFlags & bfBorderEnds) &&
                          (next->BorderFlags & ~uint16_t(bfBorderEnds)) == sides;
      if (!joined) h += w;
    }
  }

  // In fixed-pitch mode the stored twips height replaces everything computed above. The fraction,
  // in thousandths, carries from the previous line or the previous paragraph's last line so
  // rounding does not add up. For example, 200 twips at 96 gives 13.333, so h = 13 and 333 is
  // kept; the next line gives 13.666.
  if (FixedPitch && line->StoredHeight) {
    int carried = 0;
    if (line->Prev) carried = line->Prev->HeightRemainder;
    else if (par->Prev) carried = LastLine(par->Prev)->HeightRemainder;
    const double x = double(line->StoredHeight) * (Header.YPixelsPerInch ? Header.YPixelsPerInch : 96) /
                         kTwipsPerInch + carried / 1000.0;
    h = int(x);
    line->HeightRemainder = uint16_t(qRound((x - h) * 1000));
  }
  // Compared before overwriting, so the result reflects the old stored height.
  const bool changed = measuredEnd || h != line->Height;
  // Both values are clamped into the 16-bit fields instead of wrapping.
  line->Height = uint16_t(std::clamp(h, 0, 65535));
  line->Ascent = uint16_t(std::clamp(a, 0, 65535));
  return changed;
}

// ---- Indents and edges ----

int TWPRTFTextIo::LeftIndent(TParagraph* par, TLine* line) {
  // psNoIndents turns off every indent. Indent only adds on the first line and may be negative:
  // IndentLeft 720 with Indent -360 gives 360 twips on the first line and 720 on the rest.
  if (!par || (PaintState & psNoIndents)) return 0;
  int twips = par->IndentLeft;
  if (line && line == par->FirstLine) twips += par->Indent;
  return XUnits(twips);
}

int TWPRTFTextIo::RightIndent(TParagraph* par) {
  if (!par) return 0;
  // A negative right indent is reset to zero in the paragraph itself, not just for this result.
  if (par->IndentRight < 0) par->IndentRight = 0;
  return XUnits(par->IndentRight);
}

namespace {

// The page offset in twips: where the page starts on the screen.
int PageOffsetTwips(const TWPRTFTextIo& e) {
  // Screen offset in pixels to twips; 144000 is 1440 × 100, so with Zoom 100 at 96 pixels per inch
  // an offset of 96 becomes 1440 twips. When printing, the offset is 0, and the max(1, ...) avoids
  // a division by zero.
  if (e.LeftPageOffset == 0 || (e.PaintState & psPrinter)) return 0;
  return MulDivTrunc(e.LeftPageOffset, 144000, std::max(1, e.ScreenPixelsPerInch * e.Zoom));
}

// Where a cell's row lies: its start (twips after the text's left edge) and
// width. A row the table list places (left position, space on the right) is
// that much narrower than the text; without an entry it spans the text.
void RowExtent(const TWPRTFTextIo& e, const TParObjectTable* cell, int& start, int& width) {
  // The defaults span the whole text and stay in place whenever the table id is 0, unknown or has
  // no data.
  start = 0;
  width = e.TextWidthTwips();
  if (!cell || cell->TableId == 0) return;
  const auto* data = static_cast<const TWPTableData*>(e.Tables.ItemDataById(cell->TableId));
  if (!data) return;
  const int64_t narrowed = int64_t(width) - data->RowLeft - data->RightSpace;
  // For example, a text width of 9000 with RowLeft 500 and RightSpace 500 gives start 500 and
  // width 8000.
  if (narrowed <= 0 || narrowed > int64_t(width) * 4) return;  // nothing left, or nonsense
  start = data->RowLeft;
  width = int(narrowed);
}

}  // namespace

// The left layout position of a paragraph's text: cells use their share of the row, other
// paragraphs use the text's screen offset. Layout calls (forPainting false) also step inside the
// cell margin and border.
int TWPRTFTextIo::LeftEdge(TParagraph* par, bool forPainting) {
  if (PaintState & psNoIndents) return 0;
  int x = 0;
  TParObjectTable* cell = par && par->Has(pfTableCell) ? GetParObjectTable(par) : nullptr;
  if (cell) {
    int rowStart = 0, rowWidth = 0;
    RowExtent(*this, cell, rowStart, rowWidth);
    // Cell shares are in 255ths of the row width: StartShare 51 in a row of 8000 twips starts 1600
    // twips in, plus the row start and the page offset.
    int twips = cell->StartShare * rowWidth / 255 + rowStart + PageOffsetTwips(*this);
    if (!forPainting && (par->BorderFlags & bfBorder)) twips += InnerCellMargin;
    // Clamped at 0 so a negative page offset cannot put a cell left of the layout origin.
    x = std::max(0, XUnits(twips) + ScreenToLayout(TextLeftOffset));
  } else {
    x = ScreenToLayout(TextLeftOffset + LeftPageOffset);
  }
  // LastBorderSpace is reset on each call and holds the border space this call added, for callers
  // that read it afterwards.
  LastBorderSpace = 0;
  // Border space applies to bordered paragraphs and to every cell with a nonzero border width, but
  // only when laying out, not when painting.
  if (par && !forPainting && ((par->BorderFlags & bfBorder) || cell) && par->BorderWidth != 0) {
    LastBorderSpace = XUnits(par->BorderWidth * kBorderUnit);
    x += LastBorderSpace;
  }
  return x;
}

int TWPRTFTextIo::RightEdge(TParagraph* par, bool forPainting) {
  // INT_MAX stands for "no right limit" while indents are off.
  if (PaintState & psNoIndents) return INT_MAX;
  int x = 0;
  TParObjectTable* cell = par && par->Has(pfTableCell) ? GetParObjectTable(par) : nullptr;
  if (cell) {
    int rowStart = 0, rowWidth = 0;
    RowExtent(*this, cell, rowStart, rowWidth);
    // The cell ends at its start share plus its width share; the inner margin narrows it only for
    // layout.
    int twips = (cell->StartShare + cell->WidthShare) * rowWidth / 255 + rowStart + PageOffsetTwips(*this);
    if (!forPainting) twips -= InnerCellMargin;
    x = std::max(0, XUnits(twips) + ScreenToLayout(TextLeftOffset));
  } else {
    // Outside tables the right edge is the left text position plus the text width in layout units.
    x = ScreenToLayout(TextLeftOffset + LeftPageOffset) + TextWidthLayout();
  }
  if (par && !forPainting && ((par->BorderFlags & bfBorder) || cell) && par->BorderWidth != 0)
    x += XUnits(par->BorderWidth * kBorderUnit);
  return x;
}

// Returns a cell's screen position and width, or the text column's when the paragraph is not a
// table cell.
void TWPRTFTextIo::GetCellBounds(TParagraph* par, int& x, int& width) {
  TParObjectTable* cell = par && par->Has(pfTableCell) ? GetParObjectTable(par) : nullptr;
  if (!cell) {
    x = TextLeftOffset;
    width = LayoutToScreen(TextWidthLayout());
    return;
  }
  int rowStart = 0, rowWidth = 0;
  RowExtent(*this, cell, rowStart, rowWidth);
  // The width is the difference of two rounded-down ends, so adjacent cells tile without gaps. In
  // a row of 8000, shares 0..85 and 85..170 give widths 2666 and 2667.
  const int x0 = cell->StartShare * rowWidth / 255;
  const int w = (cell->StartShare + cell->WidthShare) * rowWidth / 255 - x0;
  const int start = x0 + rowStart + PageOffsetTwips(*this);
  auto toScreen = [&](int twips) {
    // In the 1440 resolution mode, twips pass through layout units and LayoutToScreen; otherwise
    // they scale directly by the header's X resolution.
    return ScreenResMode == rm1440 ? LayoutToScreen(XUnits(twips))
                                   : MulDiv(twips, Header.XPixelsPerInch, kTwipsPerInch);
  };
  x = toScreen(start) + TextLeftOffset - LeftPageOffset;
  width = toScreen(w);
}

// ---- Floating objects ----

int TWPRTFTextIo::ParagraphTopByIndex(int index) const {
  // Linear scan by paragraph Index, returning the first line's Y. An unknown index returns 0,
  // which places the object relative to the top.
  for (const TParagraph* p = FirstPar; p; p = p->Next)
    if (p->Index == index) return p->FirstLine->Y;
  return 0;
}

// Returns whether any positioned, non-inline text-layer object exists, even when none overlaps.
// leftIntrusion is reset; rightLimit is only lowered, and only when it is at least 1 on entry.
bool TWPRTFTextIo::FloatingObjectIntrusion(TParagraph* par, int y, int height, int& leftIntrusion,
                                           int& rightLimit) {
  leftIntrusion = 0;
  if (!par || par->Has(pfTableCell)) return false;
  bool any = false;
  for (const TTextObj& ref : ObjectRefs) {
    if (ref.PositionMode == tpInLine || ref.Wrap == 3 || ref.Layer != TextLayer || !ref.Positioned)
      continue;
    any = true;
    // An object's vertical span is its anchor paragraph's top plus RelY, with its height converted
    // from twips.
    const int top = ParagraphTopByIndex(ref.Anchor) + YUnits(ref.RelY);
    const int bottom = top + YUnits(ref.Height);
    // The overlap test is inclusive, so an object that only touches the range still counts.
    if (!(y + height >= top && bottom >= y)) continue;
    const int roomRight = TextWidthTwips() - ref.RelX - ref.Width;
    // Wrap 1 always uses the left side; Wrap 0 takes the left when the object is nearer the left.
    // For example, text 9000, RelX 1000 and Width 2000 leave 6000 on the right, so the object is
    // on the left.
    const bool onLeft = ref.Wrap == 1 || (ref.Wrap == 0 && ref.RelX < roomRight);
    if (onLeft) {
      // The push is the object's right side past the paragraph's left indent, plus 50 twips of
      // gap: 2000 + 1000 - 720 + 50 = 2330 twips. The widest object wins.
      const int o = ref.Width + ref.RelX - par->IndentLeft + 50;
      if (o > 0) leftIntrusion = std::max(leftIntrusion, XUnits(o));
    } else if (rightLimit >= 1) {
      rightLimit = std::min(rightLimit, ScreenToLayout(LeftPageOffset) + XUnits(ref.RelX - 50));
    }
  }
  return any;
}

// Without a line, the whole paragraph is tested, from its first line's Y over the summed heights
// of all its lines. Only the left push is returned; the right limit is discarded.
int TWPRTFTextIo::LineIntrusion(TParagraph* par, TLine* line) {
  if (!par || par->Has(pfTableCell)) return 0;
  int y = 0, h = 0;
  if (line) {
    y = line->Y;
    h = line->Height;
  } else {
    y = par->FirstLine->Y;
    for (TLine* l = par->FirstLine; l; l = l->Next) h += l->Height;
  }
  int left = 0, right = INT_MAX;
  FloatingObjectIntrusion(par, y, h, left, right);
  return left;
}

// ---- Tabs ----

int TWPRTFTextIo::NextTabStop(TParagraph* par, int x, uint64_t tabSet) const {
  // Works in twips. Returns the first enabled, nonzero stop in TabOrder that lies past x; a zero
  // position marks an unused slot.
  for (uint8_t slot : Header.TabOrder) {
    const TTextHeader::TabSlot& t = Header.Tabs[slot];
    if (t.Pos == 0 || !(tabSet & TabBit(slot))) continue;
    if (t.Pos > x) return t.Pos;
  }
  const int dt = std::max(1, Header.DefaultTabstop());
  // Default stops fall on multiples of the default tab width: x = 1000 with 720 gives 1440.
  const int next = (x / dt + 1) * dt;
  // A default stop beyond the text width returns x, so the tab does not move.
  return next > TextWidthTwips() ? x : next;
}

int TWPRTFTextIo::PreviousTabStop(TParagraph* par, int x, uint64_t tabSet) const {
  int found = -1;
  for (uint8_t slot : Header.TabOrder) {
    const TTextHeader::TabSlot& t = Header.Tabs[slot];
    if (t.Pos == 0 || !(tabSet & TabBit(slot))) continue;
    // The last enabled stop in TabOrder that lies before x wins, since the loop does not break.
    if (t.Pos < x) found = t.Pos;
  }
  if (found >= 0) return found;
  const int dt = std::max(1, Header.DefaultTabstop());
  // Returns -1 when x lies within the first default interval, so there is nothing before it.
  if (dt >= x) return -1;
  // Subtracting 10 makes a position exactly on a stop step back to the previous one: x = 1440 with
  // 720 gives 720.
  return std::max(0, (x - 10) / dt * dt);
}

int TWPRTFTextIo::TabPosition(TParagraph* par, TLine* line, int x, int index) {
  // Without a line there is no text, so no earlier tab can cancel the hanging-indent stop and
  // right or centre stops measure zero width.
  if (!line) return TabPositionIn(par, false, x, nullptr, nullptr, 0, index);
  return TabPositionIn(par, par && line == par->FirstLine, x, line->Text.data(),
                       line->HasAttrs() ? line->Attr.data() : nullptr, line->Length, index);
}

int TWPRTFTextIo::TabPositionIn(TParagraph* par, bool firstLine, int x, const char16_t* text,
                                const TAttr* attrs, int length, int index) {
  // Works in layout units, unlike NextTabStop. PendingTabKind starts at -1 and ends holding the
  // kind of the stop chosen.
  PendingTabKind = -1;
  // A hanging indent makes the left indent a stop for the first tab of the line.
  int implicit = -1;
  if (par && firstLine && par->Indent < 0) {
    implicit = XUnits(par->IndentLeft);
    // The implicit stop only counts when it lies past x and no tab comes before this one in the
    // line.
    if (implicit <= x) implicit = -1;
    for (int i = 0; implicit >= 0 && i < index && i < length; ++i)
      if (text[i] == u'\t') implicit = -1;
  }
  const uint64_t tabSet = par ? par->TabSet : 0;
  for (uint8_t slot : Header.TabOrder) {
    const TTextHeader::TabSlot& t = Header.Tabs[slot];
    if (t.Pos == 0 || !(tabSet & TabBit(slot))) continue;
    const int pos = XUnits(t.Pos);
    if (pos <= x) continue;
    // The implicit stop wins over an explicit stop that lies past it.
    if (implicit >= 0 && implicit < pos) {
      PendingTabKind = tkLeft;
      return implicit;
    }
    PendingTabKind = t.Kind;
    // A stop beyond the usable width gives the tab no width, but its kind stays recorded.
    if (pos > RightEdge(par, false) - RightIndent(par) - LeftEdge(par, false)) return x;
    if (t.Kind == tkLeft || t.Kind == tkAny) return pos;
    // The text after the tab, up to the next tab or the line end.
    const QChar decimal = !Header.DecimalTabChar.isNull() ? Header.DecimalTabChar
                                                          : QChar(EngineSettings().DecimalChar);
    int width = 0;
    // Measures the text after the tab up to the next tab or NUL. Decimal stops also end at the
    // decimal character or a closing bracket. Attribute widths are used when present; otherwise
    // the current font's widths.
    for (int i = index + 1; i < length; ++i) {
      const char16_t c = text[i];
      if (c == u'\t' || c == 0) break;
      if (t.Kind == tkDecimal &&
          (c == decimal.unicode() || c == u')' || c == u']' || c == u'}' || c == u'>'))
        break;
      width += attrs ? attrs[i].Width : FontCache.Current().Width(c);
    }
    if (t.Kind == tkCenter) {
      // The width is capped at twice the distance, so centred text never starts before x. For
      // example, pos 200, x 100 and width 60 give 170.
      width = std::min(width, 2 * (pos - x));
      return std::max(x, pos - width / 2);
    }
    // Right and decimal: the text ends at the stop and stays pending.
    TabEnd = pos;
    // The text ends on the stop: pos 300, x 100 and width 50 give 250. Text wider than the room
    // starts at x instead.
    if (width > pos - x) return x;
    return pos - width;
  }
  // With no explicit stop past x, the tab is a left tab to the implicit stop or to the next
  // default multiple in layout units.
  PendingTabKind = tkLeft;
  if (implicit >= 0) return implicit;
  const int dt = std::max(1, XUnits(Header.DefaultTabstop()));
  return (x / dt + 1) * dt;
}

// Sets each tab's width in the attributes and the justification spacing of every line;
// plain-format text is left alone.
void TWPRTFTextIo::LayoutLineWidths(TParagraph* par) {
  if (!par || PlainFormat) return;
  // In centred or right-aligned paragraphs, tabs keep the widths they already have.
  const bool tabsMove = par->Align != paralCenter && par->Align != paralRight;
  for (TLine* l = par->FirstLine; l; l = l->Next) {
    // The justification fields are reset first, so lines that no longer justify keep no stale
    // spacing.
    l->FirstJustifiedSpace = 0;
    l->JustifiedSpaceWidth = 0;
    l->JustifiedSpacesPlusOne = 0;
    if (!l->HasAttrs()) continue;
    const int edge = LeftEdge(par, false);
    // start is absolute; rel below is relative to the left edge, which is the frame TabPosition
    // compares stops in.
    const int start = LineStartX(par, l) + LeftIndent(par, l) + edge + LineIntrusion(par, l);
    const int available = RightEdge(par, false) - RightIndent(par) - start;
    int x = 0, blanks = 0, gaps = 0, blankWidth = 0, notedBlankWidth = 0, firstJustified = 0;
    for (int i = 0; i < l->Length && l->Text[size_t(i)]; ++i) {
      const char16_t c = l->Text[size_t(i)];
      TAttr& at = l->Attr[size_t(i)];
      if (c == u'\t' && tabsMove) {
        const int rel = start - edge + x;
        at.Width = uint16_t(std::max(0, TabPosition(par, l, rel, i) - rel));
        // Justification restarts after each tab: only spaces after the last tab are stretched, and
        // a line break clears the start.
        firstJustified = i + 1;
        blankWidth = 0;
        ++gaps;
      } else if (c == u'\n') {
        at.Width = 0;
        firstJustified = 0;
        blankWidth = 0;
      } else if (c == u' ') {
        ++blanks;
        blankWidth += at.Width;
      } else {
        // Blanks are only counted once a non-blank follows them, so trailing spaces at the line
        // end get no extra width.
        gaps = blanks;
        notedBlankWidth = blankWidth;
      }
      x += at.Width;
    }
    const bool lastLine = !l->Next;
    // Block alignment needs at least two gaps and skips the last line unless pfJustifyLastLine is
    // set.
    if (par->Align == paralBlock && gaps > 1 && (!lastLine || par->Has(pfJustifyLastLine))) {
      // The free room plus the counted blanks' own width is shared out: 23 units over 5 gaps give
      // 4 each, with the remainder 3 kept in JustifiedSpacesPlusOne.
      const int total = std::max(0, notedBlankWidth + available - x);
      l->FirstJustifiedSpace = uint16_t(firstJustified);
      l->JustifiedSpaceWidth = uint16_t(total / gaps);
      l->JustifiedSpacesPlusOne = uint16_t(total % gaps);
    }
  }
}

TColor TWPRTFTextIo::ShadingColor(int paletteIndex, int percent) const {
  // The index is clamped into the 16-entry palette, so out-of-range values take the first or last
  // colour.
  const TColor c = Header.Palette[size_t(std::clamp(paletteIndex, 0, 15))];
  // Each channel moves toward white by the percentage left over: 100 keeps the colour, 0 gives
  // white, and a channel of 55 at 50 becomes 155. Red is the lowest byte.
  auto part = [&](int v) { return 255 - percent * (255 - v) / 100; };
  const int r = part(c & 0xFF), g = part((c >> 8) & 0xFF), b = part((c >> 16) & 0xFF);
  return TColor(r | (g << 8) | (b << 16));
}
