// Drawing one line: the areas around it, page gaps and page frames, headers
// and footers in the gaps, the number text, the characters in runs with the
// layout's own advances, objects, view marks, the spelling wave, underlines,
// the paragraph mark and the borders.
#include <QVariant>
#include <algorithm>

#include "docengine/model/rtftextpaint.h"
#include "docengine/model/wpfield.h"
#include "docengine/model/settings.h"
#include "core/convert.h"
#include "core/numeric.h"

namespace {

constexpr TColor kLineBlack = 0;
constexpr TColor kGray = 0x808080;
constexpr TColor kRed = 0x0000FF;
constexpr TColor kWhite = 0xFFFFFF;
// The longest run handed to one DrawTextRun call; PaintRuns splits longer stretches.
constexpr int kMaxRun = 200;

bool LineStartsPage(const TParagraph* p, const TLine* l) {
  // The first paragraph of the text never counts as starting a page by its pfPageBreak flag, only
  // by lfStartsPage.
  return (l->Flags & lfStartsPage) || (l == p->FirstLine && p->Has(pfPageBreak) && p->Prev);
}

// What can be run together: everything that changes the font or the colour.
bool SameRun(const TAttr& a, const TAttr& b) {
  // The two DBCS bits are ignored, so characters that differ only in them stay in one run.
  constexpr WrtStyle dbcs = afsDBCSOne | afsDBCSTwo;
  return a.Font == b.Font && a.Size == b.Size && a.Colors == b.Colors &&
         (a.Style & ~dbcs) == (b.Style & ~dbcs) && a.Number == b.Number;
}

}  // namespace

TWPCanvasFont TWPRTFTextPaint::AttrFont(const TAttr& a) const {
  TWPCanvasFont f;
  // A font index outside the slot table falls back to slot 0.
  const TTextHeader::FontSlot& slot = Header.Fonts[a.Font < TTextHeader::FontSlots ? a.Font : 0];
  f.Face = slot.Name;
  f.Charset = slot.Charset;
  const int yRes = Header.YPixelsPerInch > 0 ? Header.YPixelsPerInch : 96;
  // Points to pixels: 12 pt at 96 gives 16, and superscript, subscript or footnote text gives
  // 16*2/3 = 10. The Resizing percentage is applied after that.
  int pixels = MulDiv(a.EffectiveSize(), yRes, 72);
  if (a.Has(afsSuper | afsSub | afsIsFootnote) && pixels > 1) pixels = pixels * 2 / 3;
  if (Resizing != 100) pixels = MulDiv(pixels, Resizing, 100);
  f.PixelHeight = pixels;
  f.Bold = a.Has(afsBold);
  f.Italic = a.Has(afsItalic);
  f.Underline = a.Has(afsUnderline);
  f.StrikeOut = a.Has(afsStrikeOut);
  return f;
}

void TWPRTFTextPaint::SelectAttrFont(const TAttr& a, TColor& colour) {
  colour = PaletteToColor(a.TextColor());
  // The palette entries marked here are cleared again by ReformatAll.
  Header.PaletteInUse[size_t(a.TextColor())] = true;
  canvas_->SetFont(AttrFont(a), colour);
}

void TWPRTFTextPaint::FillArea(const TWPPaintRecord::Area& a, TColor colour, TParagraph* par, TLine* line) {
  if (!a.Valid) return;
  // A plain colour is used when there is no background image or the paint is transparent;
  // otherwise the image is painted into the area at the current scroll.
  if (BackgroundImage.isNull() || (PaintState & psTransparent)) canvas_->FillRect(a.R, colour);
  else PaintBackground(*canvas_, a.R, par, line, ScrollX, -ScrollY);
}

// The brush behind a run; false when the text is drawn transparent.
void TWPRTFTextPaint::RunBackground(const TAttr& a, TWPPaintRecord& rec, bool selected, const QRect& r) {
  // The brush is chosen in order: selection (screen only, not in headers or footers), the
  // character's back colour, paragraph shading, a clear brush when no background may be painted,
  // an image lies behind or the text is printed, and finally white or the paper colour.
  if (selected && !Printing() && !rec.HeaderFooter) {
    canvas_->SetBrush(HighLightColor);
    return;
  }
  if (a.BackColor() != 0) {
    canvas_->SetBrush(PaletteToColor(a.BackColor()));
    return;
  }
  if (rec.Shaded) {
    canvas_->SetBrush(rec.Shading);
    return;
  }
  if ((PaintState & (psNoBackground | psNoFillBelow)) || !BackgroundImage.isNull() || Printing()) {
    canvas_->SetBrushClear();
    if (!BackgroundImage.isNull() && r.isValid() && !(PaintState & psNoBackground))
      PaintBackground(*canvas_, r, nullptr, nullptr, ScrollX, -ScrollY);
    return;
  }
  canvas_->SetBrush((PaintState & psWhiteBrush) ? kWhite : GetBackgroundColor());
}

void TWPRTFTextPaint::PaintLines(TParagraph* par, TLine* line, TWPPaintRecord& rec) {
  canvas_->SetBrushClear();
  canvas_->SetPen(kLineBlack, ScreenUnit(), TWPPenStyle::Clear);
  const TColor paper = GetBackgroundColor();
  const bool backgrounds = !(PaintState & psNoBackground);
  // Left and right of the text: the run colour (shading only without border or in cells).
  if (backgrounds) {
    // Shading spills beside the text only when the paragraph has no border, or is a table cell.
    const bool shade = rec.Shaded && (!(par->BorderFlags & bfBorder) || par->Has(pfTableCell));
    const TColor c = shade ? rec.Shading : ((PaintState & psWhiteBrush) ? kWhite : paper);
    // When printing, the sides are filled only for shading.
    if (!Printing() || shade) {
      FillArea(rec.LeftArea, c, par, line);
      FillArea(rec.RightArea, c, par, line);
    }
  }
  // Margins and the spaces above and below.
  if (backgrounds && !Printing() && !rec.HeaderFooter) {
    // The left margin is not filled for a paragraph that has a band object.
    if (!GetBandObject(par)) FillArea(rec.LeftMargin, paper, par, line);
    FillArea(rec.RightMargin, paper, par, line);
    FillArea(rec.SpaceAbove, paper, par, line);
    if (!par->Has(pfCellHasPrev)) FillArea(rec.SpaceBelow, paper, par, line);
    // Merged cells get their shading over the space above as well.
    if (par->Has(pfMergeStart | pfMergeEnd) && rec.SpaceAbove.Valid) canvas_->FillRect(rec.SpaceAbove.R, rec.Shading);
  }
  // Headers and footers of the page in the gaps of page mode.
  if (!Printing() && !WordWrap && !par->Has(pfCellHasPrev) && !rec.HeaderFooter && SpecialTextEdited == 0) {
    if (line->SpaceAbove > 0 && (PageDisplay & lyHeaders)) PaintHeaderFooterInGap(par, line, rec, true);
    if (line->SpaceBelow > 0 && (PageDisplay & lyFooters)) PaintHeaderFooterInGap(par, line, rec, false);
  }
  // The page-gap separator with the page number.
  if (rec.GapKind && rec.SpaceBelow.Valid) {
    const QRect& a = rec.SpaceBelow.R;
    // The number font is two thirds of the gap: a gap of 30 gives 20 pixels, drawn at mid plus 6.
    // The separator line then stops at the number's left edge.
    const int mid = a.top() + a.height() / 2;
    int right = a.right();
    if (ViewOptions & wpShowPageNRinGap) {
      QString text;
      if (OnGetPageGapText) OnGetPageGapText(Owner, line->PageIndex + 1, text);
      else text = QStringLiteral(" %1").arg(line->PageIndex + 1);
      TWPCanvasFont f;
      f.Face = QStringLiteral("Arial");
      f.PixelHeight = std::max(1, a.height() * 2 / 3);
      canvas_->SetFont(f, kLineBlack);
      const int w = canvas_->TextWidth(text);
      canvas_->DrawText(a.right() - w, mid + f.PixelHeight / 3, text);
      right = a.right() - w;
    }
    // GapKind 1 gives dotted, 2 dashed, any other value solid.
    const TWPPenStyle style = rec.GapKind == 1 ? TWPPenStyle::Dotted
                              : rec.GapKind == 2 ? TWPPenStyle::Dashed : TWPPenStyle::Solid;
    canvas_->SetPen(kLineBlack, ScreenUnit(), style);
    canvas_->SetBrushClear();
    canvas_->DrawLine(a.left(), mid, right, mid);
  }
  // The page frame of layout mode.
  if (rec.PageFrame) {
    const int u = ScreenUnit();
    if (rec.PageLeft.Valid) canvas_->FillRect(rec.PageLeft.R, PageGapColor);
    if (rec.PageRight.Valid) canvas_->FillRect(rec.PageRight.R, PageGapColor);
    // Page edges are computed inside the band, after the gap above and before the gap below.
    const int pageTop = rec.BandTop + rec.GapAbove;
    const int pageBottom = rec.BandBottom - rec.GapBand;
    if (rec.GapAbove > 0)
      canvas_->FillRect(QRect(rec.PageLeftX, rec.BandTop, rec.PageRightX - rec.PageLeftX, rec.GapAbove), PageGapColor);
    if (rec.GapBand > 0)
      canvas_->FillRect(QRect(rec.PageLeftX, pageBottom, rec.PageRightX - rec.PageLeftX, rec.GapBand), PageGapColor);
    canvas_->SetPen(kLineBlack, u, TWPPenStyle::Solid);
    canvas_->DrawLine(rec.PageLeftX - u, pageTop, rec.PageLeftX - u, pageBottom);
    canvas_->DrawLine(rec.PageRightX, pageTop, rec.PageRightX, pageBottom);
    // The right and bottom edges get a second line one unit right of and below the first.
    canvas_->DrawLine(rec.PageRightX + u, pageTop, rec.PageRightX + u, pageBottom + u);
    if (rec.GapAbove > 0) canvas_->DrawLine(rec.PageLeftX - u, pageTop - u, rec.PageRightX, pageTop - u);
    if (rec.GapBand > 0 && !(par->Has(pfCellHasPrev))) {
      canvas_->DrawLine(rec.PageLeftX - u, pageBottom, rec.PageRightX, pageBottom);
      canvas_->DrawLine(rec.PageLeftX, pageBottom + u, rec.PageRightX + u, pageBottom + u);
    }
  }
}

// Paints the page's header or footer lines into the gap around a page break, each at the band
// position computed below.
void TWPRTFTextPaint::PaintHeaderFooterInGap(TParagraph* par, TLine* line, TWPPaintRecord& rec, bool header) {
  // The PrintHeaderFooter setting filters pages here: never, all pages but the first, or only the
  // first.
  if (PrintHeaderFooter == wprNever) return;
  const int page = line->PageIndex;
  if (PrintHeaderFooter == wprNotOnFirstPage && page == 0) return;
  if (PrintHeaderFooter == wprOnlyOnFirstPage && page != 0) return;
  TWPSpecialTextProperty* t = GetHeaderFooterForPage(page, header, IsLastPage(page));
  if (!t || !t->FirstPar || t->IsEmpty()) return;
  int height = 0;
  for (const TParagraph* p = t->FirstPar; p; p = p->Next)
    for (const TLine* l = p->FirstLine; l; l = l->Next) height += l->Height;
  // A header ends where the page's text starts; a footer sits above the bottom margin.
  int y = 0;
  if (header) {
    y = rec.BandTop + rec.GapAbove + std::max(YUnits(Header.MarginHeader()), 0);
    // Example: BandTop 0, GapAbove 20 and header margin 50 give 70. With a text top of 100 and
    // header height 40 the header must end at the text, so y becomes 60.
    y = std::min(y, rec.Top - height);
  } else {
    y = rec.BandBottom - rec.GapBand - std::max(YUnits(Header.MarginFooter()), 0) - height;
    // A footer never starts above the bottom of the line's text.
    y = std::max(y, rec.Bottom);
  }
  const int keepAbs = lineAbs_;
  const int selA = selStartAbs_, selB = selEndAbs_;
  // Selection is disabled so header or footer text is never highlighted. The caller's selection
  // and lineAbs_ are restored after.
  selStartAbs_ = selEndAbs_ = -1;
  for (TParagraph* p = t->FirstPar; p; p = p->Next) {
    for (TLine* l = p->FirstLine; l; l = l->Next) {
      // Spacing and page index are overridden only for the paint, so lines sit flush and page
      // fields show this page, and then restored.
      const uint16_t above = l->SpaceAbove, below = l->SpaceBelow, pageIndex = l->PageIndex;
      l->SpaceAbove = l->SpaceBelow = 0;
      l->PageIndex = uint16_t(page);
      PaintLineAt(p, l, y, true);
      l->SpaceAbove = above;
      l->SpaceBelow = below;
      l->PageIndex = pageIndex;
      y += l->Height;
    }
  }
  selStartAbs_ = selA;
  selEndAbs_ = selB;
  lineAbs_ = keepAbs;
}

void TWPRTFTextPaint::PaintRuns(TParagraph* par, TLine* line, TWPPaintRecord& rec, TAttr* attrs) {
  const int u = ScreenUnit();
  const bool hf = rec.HeaderFooter;
  const bool screenMarks = !Printing() && !hf;
  const int len = line->Length;
  int x = rec.TextX;
  const QRect lineBox(x, rec.Top, std::max(0, rec.RightLimit - x), line->Height);

  bool empty = true;
  // A line counts as empty when every character has zero width, or when it holds only a newline.
  for (int i = 0; i < len && empty; ++i) empty = attrs[i].Width == 0;
  if (len == 1 && line->Text[0] == u'\n') empty = true;
  const bool selectedEnd = rec.SelToEnd;
  if (empty) {
    if (!(PaintState & psNoBackground)) {
      // An empty line gets its whole box, extended left by AlignOffset, in the selection, shading
      // or background colour, using the paragraph's end attribute.
      RunBackground(par->EndAttr, rec, rec.SelAll, lineBox);
      if (!(PaintState & psNoBackground) && lineBox.isValid() &&
          (rec.SelAll || rec.Shaded || (!Printing() && BackgroundImage.isNull() && !(PaintState & psNoFillBelow))))
        canvas_->FillRect(QRect(rec.TextX - rec.AlignOffset, rec.Top,
                                std::max(0, rec.RightLimit - rec.TextX + rec.AlignOffset), line->Height),
                          rec.SelAll && !Printing() ? HighLightColor
                          : rec.Shaded             ? rec.Shading
                          : (PaintState & psWhiteBrush) ? kWhite : GetBackgroundColor());
    }
  } else {
    // The alignment offset and the number text.
    if (rec.AlignOffset > 0 && !(PaintState & psNoBackground) && !Printing()) {
      // The strip left of the text that the alignment adds gets the shading or the background
      // colour.
      RunBackground(attrs[0], rec, false, QRect());
      canvas_->FillRect(QRect(rec.TextX - rec.AlignOffset, rec.Top, rec.AlignOffset, line->Height),
                        rec.Shaded ? rec.Shading : GetBackgroundColor());
    }
    if (!rec.NumberText.isEmpty() && !(Printing() && (PrintOptions & wpIgnoreText))) {
      TAttr na = attrs[0];
      // Number text never gets underline, hyperlink or misspelling marks from the first character.
      na.Style &= ~WrtStyle(afsUnderline | afsHyperLink | afsMisSpelled);
      TColor colour = 0;
      SelectAttrFont(na, colour);
      const TWPNumberStyleRec* style = ParagraphNumberStyle(par);
      if (style && style->Style == wp_bullet) {
        TWPCanvasFont f;
        // Bullet font order: the style's own bullet font, then the settings' bullet font when
        // BeforeLength is 0, then the text's font.
        f.Face = style->BulletFont ? Header.Fonts[style->BulletFont].Name
                 : style->BeforeLength == 0 ? EngineSettings().BulletFont : Header.Fonts[na.Font].Name;
        f.PixelHeight = MulDiv(na.EffectiveSize(), Header.YPixelsPerInch > 0 ? Header.YPixelsPerInch : 96, 72);
        canvas_->SetFont(f, colour);
      }
      // Widths are taken with the number's attribute, then the previous cache entry is made
      // current again, so later widths use the line's own entry.
      const int entry = FontCache.CurrentIndex();
      MeasureAttribute(na);
      advances_.clear();
      for (QChar c : rec.NumberText) advances_.push_back(WidthOf(c.unicode()));
      FontCache.SetCurrent(entry);
      // The number is drawn left of the text, offset by the line's start position.
      const int numberX = rec.TextX - LineStartX(par, line);
      canvas_->DrawTextRun(numberX, rec.Baseline, rec.NumberText, advances_.data(), QRect(), 0);
    }
  }

  // The characters, run by run.
  const bool justify = line->JustifiedSpaceWidth != 0 && par->Align != paralCenter && par->Align != paralRight;
  // Justified spaces from FirstJustifiedSpace get JustifiedSpaceWidth, and the first
  // JustifiedSpacesPlusOne of them get one more. Width 5 with 2 extra gives 6, 6, 5, 5.
  int plusOne = line->JustifiedSpacesPlusOne;
  auto advanceOf = [&](int i) {
    const char16_t c = line->Text[size_t(i)];
    const TAttr& a = attrs[i];
    if (c == u' ' && justify && i >= line->FirstJustifiedSpace && !a.Has(afsDBCSTwo)) {
      int w = line->JustifiedSpaceWidth;
      if (plusOne > 0) {
        --plusOne;
        ++w;
      }
      return w;
    }
    return int(a.Width);
  };
  QString chars;
  int i = 0;
  while (!empty && i < len) {
    const int start = i;
    const TAttr& first = attrs[start];
    const bool isObject = line->Text[size_t(start)] == ObjectChar && first.Has(afsIsObject);
    const bool selected = rec.SelFrom >= 0 && start >= rec.SelFrom && start < rec.SelTo;
    chars.clear();
    advances_.clear();
    int runWidth = 0;
    bool hasSpace = false, hasHardSpace = false, hasTab = false;
    while (i < len) {
      const char16_t c = line->Text[size_t(i)];
      const TAttr& a = attrs[i];
      if (i > start) {
        // A run ends at an object, which is always a run of its own, and at any change of font or
        // colour.
        if (isObject || !SameRun(a, first)) break;
        // In block alignment spaces also start a new run, so each justified space is placed at its
        // own x.
        if (c < 32 || (c <= 32 && par->Align == paralBlock)) break;
        // A tab ends the run after it. Tabs start a run when printing or when tabs are shown.
        if (line->Text[size_t(i - 1)] == u'\t') break;
        if (c == u'\t' && (Printing() || (ViewOptions & wpShowTAB))) break;
        // Runs break at selection bounds, so each run is wholly selected or wholly unselected.
        if (i == rec.SelFrom || i == rec.SelTo) break;
        if (c == ObjectChar && a.Has(afsIsObject)) break;
        if (int(chars.size()) >= kMaxRun) break;
      }
      const int w = advanceOf(i);
      // Zero-width characters are left out unless justification gave them width. Control
      // characters are drawn as spaces.
      if (a.Width != 0 || w != 0) {
        chars += (c < 32) ? QChar(u' ') : QChar(c);
        advances_.push_back(w);
        runWidth += w;
      }
      hasSpace |= c == u' ';
      hasHardSpace |= c == 0xA0;
      hasTab |= c == u'\t';
      ++i;
      if (isObject) break;
    }
    if (advances_.empty()) continue;
    // The run box is cut at RightLimit but never narrower than 0.
    const int right = std::min(x + runWidth, std::max(rec.RightLimit, x));
    const QRect box(x, rec.Top, std::max(0, right - x), line->Height);
    TColor colour = 0;
    SelectAttrFont(first, colour);
    RunBackground(first, rec, selected, QRect());
    // This mirrors RunBackground's transparent branch; a clear run is drawn without an opaque box.
    const bool clear = !selected && first.BackColor() == 0 && !rec.Shaded &&
                       ((PaintState & (psNoBackground | psNoFillBelow)) || !BackgroundImage.isNull() || Printing());
    if (selected && !Printing() && !hf) colour = HighLightTextColor;
    if (hf && !Printing() && !(ViewOptions & wpDontGrayHeaderFooterInLayout)) colour = kGray;
    canvas_->SetFont(AttrFont(first), colour);
    int y = rec.Baseline;
    // Smaller superscript, footnote or subscript runs shift from the baseline: ascent 12 is raised
    // by 4, or lowered by 2.
    if (first.Has(afsSuper | afsIsFootnote) && first.Ascent < line->Ascent) y -= first.Ascent / 3;
    else if (first.Has(afsSub) && first.Ascent < line->Ascent) y += first.Ascent / 5;

    if (isObject) {
      TTextObj* ref = FindObjectRef(first.Number);
      if (ref && !(Printing() && (PrintOptions & wpIgnoreGraphics))) {
        const QRect objRect(x, rec.Baseline - first.Ascent, runWidth, first.Height);
        auto* paintable = ref->Obj ? dynamic_cast<TWPPaintableObject*>(ref->Obj.data()) : nullptr;
        // The box behind an object is filled unless the object is opaque and at least as tall as
        // the line.
        const bool opaque = paintable && !paintable->IsTransparentObject() && first.Height >= line->Height;
        if (!opaque && (rec.Shaded || par->Has(pfMergeStart | pfMergeEnd) || BackgroundImage.isNull()) &&
            !clear)
          canvas_->FillRect(box, selected ? HighLightColor : rec.Shaded ? rec.Shading : GetBackgroundColor());
        // A page field shows the page its line is painted on (a header's lines
        // take each page's number in turn).
        if (auto* field = ref->Obj ? dynamic_cast<TWPObjectField*>(ref->Obj.data()) : nullptr)
          field->PageNumber = line->PageIndex + 1;
        bool covered = false;
        PaintObject(objRect, ref, line->Height, covered);
      }
    } else if (Printing() && (PrintOptions & wpIgnoreText)) {
      // The characters are left out, not what lies behind them.
      if (!clear)
        canvas_->FillRect(box, first.BackColor() ? PaletteToColor(first.BackColor())
                               : rec.Shaded     ? rec.Shading : GetBackgroundColor());
    } else {
      if (GreekingHeight > 0 && first.Height < GreekingHeight) {
        // Text below the greeking height is replaced by a filled box.
        canvas_->FillRect(box, SystemColour(16));
      } else if (MetafileOutput) {
        const int own = canvas_->TextWidth(chars);
        if (!clear) canvas_->FillRect(box, selected ? HighLightColor : rec.Shaded ? rec.Shading : kWhite);
        // For metafile output the first run starts at x; later runs are right-aligned in their box
        // using the font's own width.
        canvas_->DrawText(start == 0 ? x : x + runWidth - own, y, chars);
      } else {
        // A page is painted once, nothing over it later, so a run that fits
        // its box needs no clip (each costs a PDF a saved state and a path).
        const bool fits = (Printing() || canvas_->IsPrinter()) && x + runWidth <= right && y - first.Ascent >= rec.Top &&
                          y - first.Ascent + first.Height <= rec.Top + line->Height;
        const uint8_t clip = fits ? 0 : trClipped;
        canvas_->DrawTextRun(x, y, chars, advances_.data(), box, clear ? clip : uint8_t(trOpaque | clip));
      }
    }
    // View marks: tab arrows and dots for spaces.
    if (screenMarks && (((ViewOptions & wpShowTAB) && hasTab) || ((ViewOptions & wpShowSPC) && hasSpace) ||
                        ((ViewOptions & wpShowHardSPC) && hasHardSpace))) {
      canvas_->SetPen(colour, u, TWPPenStyle::Solid);
      int cx = x;
      const int blank = FontCache.Current().Width(u' ');
      for (int k = start, n = 0; k < i; ++k) {
        const char16_t c = line->Text[size_t(k)];
        if (attrs[k].Width == 0 && advanceOf(k) == 0) continue;
        const int w = advances_[size_t(n++)];
        if (c == u'\t' && (ViewOptions & wpShowTAB)) {
          const int midY = rec.Top + line->Height / 2;
          // Tab arrow centred in the tab: width 40 at cx gives a shaft from cx+10 to cx+30.
          const int x1 = cx + w / 2 - w / 4, x2 = x1 + w / 2;
          canvas_->DrawLine(x1, midY, x2, midY);
          canvas_->DrawLine(x2 - 2 * u, midY - 2 * u, x2, midY);
          canvas_->DrawLine(x2 - 2 * u, midY + 2 * u, x2, midY);
        } else if ((c == u' ' && (ViewOptions & wpShowSPC)) || (c == 0xA0 && (ViewOptions & wpShowHardSPC))) {
          // For a widened justified space the dot sits half a normal blank in, not in the middle
          // of the gap.
          const int dx = w > attrs[k].Width ? std::min(w, blank) / 2 : w / 2;
          const int dy = rec.Baseline - first.Ascent / 2;
          canvas_->DrawLine(cx + dx, dy, cx + dx + u, dy);
        }
        cx += w;
      }
    }
    // The red wave under misspelled words.
    if (first.Has(afsMisSpelled) && !MetafileOutput && screenMarks) {
      canvas_->SetPen(kRed, u, TWPPenStyle::Solid);
      // A zigzag every 3 units, each stroke from two units right on the baseline to one unit left,
      // two units lower.
      for (int wx = x; wx + 2 * u <= x + runWidth; wx += 3 * u)
        canvas_->DrawLine(wx + 2 * u, rec.Baseline, wx - u, rec.Baseline + 2 * u);
    }
    // Underline.
    const bool hyperlinkLine = first.Has(afsHyperLink) && HyperlinkTextAttr.Underline() == tsTRUE;
    if ((first.Has(afsUnderline) || hyperlinkLine) && !(Printing() && (PrintOptions & wpIgnoreText))) {
      // The gap below the baseline is one screen unit, except when printing outside rm1440.
      const int d = (Printing() && ScreenResMode != rm1440) ? std::max(1, YUnits(15)) : u;
      // The underline sits two gaps below the baseline, but at least one gap above the line
      // bottom. It moves up one more on the last line of a paragraph with a bottom border and no
      // space after.
      int uy = rec.Baseline + 2 * d;
      if (uy > rec.Bottom - d) uy = rec.Bottom - d;
      if (!line->Next && par->SpaceAfter == 0 && (par->BorderFlags & (bfBottom | bfBox))) uy -= d;
      const int fontHeight = MulDiv(first.EffectiveSize(), Header.YPixelsPerInch > 0 ? Header.YPixelsPerInch : 96, 72);
      // Thickness is a tenth of the font's pixel height, e.g. 20 px gives 2, unless fine
      // underlines are chosen.
      const int width = (ViewOptions & wpDrawFineUnderlines) ? u : std::max(u, fontHeight / 10);
      TColor uc = colour;
      if (hyperlinkLine && HyperlinkTextAttr.UseUnderlineColor()) uc = HyperlinkTextAttr.UnderlineColor();
      if (hf && !Printing()) uc = kGray;
      // A link underline without a real underline is drawn as a dotted line.
      if (hyperlinkLine && !first.Has(afsUnderline)) {
        canvas_->SetPen(uc, width, TWPPenStyle::Dotted);
        canvas_->DrawLine(x, uy, x + runWidth, uy);
      } else {
        canvas_->FillRect(QRect(x, uy, runWidth, width), uc);
      }
    }
    // Strike-out: a line through the middle of the characters' x-height, drawn
    // here like the underline so that every device shows it.
    if (first.Has(afsStrikeOut) && !isObject && !(Printing() && (PrintOptions & wpIgnoreText))) {
      const int fontHeight = MulDiv(first.EffectiveSize(), Header.YPixelsPerInch > 0 ? Header.YPixelsPerInch : 96, 72);
      // Thickness is a fourteenth of the pixel height, e.g. 28 px gives 2. It is placed a third of
      // the ascent above the run's baseline.
      const int width = (ViewOptions & wpDrawFineUnderlines) ? u : std::max(u, fontHeight / 14);
      const int sy = y - std::max(first.Ascent / 3, u);
      canvas_->FillRect(QRect(x, sy, runWidth, width), colour);
    }
    x += runWidth;
  }

  // The paragraph mark, then the rest of the line.
  if ((ViewOptions & wpShowCR) && !line->Next && screenMarks && !par->Has(pfTableCell) &&
      !par->Has(pfMergeStart | pfMergeEnd)) {
    TAttr a = len > 0 ? attrs[len - 1] : par->EndAttr;
    TColor colour = 0;
    SelectAttrFont(a, colour);
    TWPCanvasFont f;
    f.Face = QStringLiteral("Arial");
    f.PixelHeight = MulDiv(a.EffectiveSize(), Header.YPixelsPerInch > 0 ? Header.YPixelsPerInch : 96, 72);
    canvas_->SetFont(f, colour);
    const int w = canvas_->TextWidth(u"\u00B6");
    const int advance[] = {w};
    // On an empty line that is not left-aligned, the mark is drawn at the text start rather than
    // at x.
    const int markX = (len == 0 && par->Align != paralLeft) ? rec.TextX : x;
    canvas_->DrawTextRun(markX, rec.Baseline, u"\u00B6", advance, QRect(), 0);
    x = std::max(x, markX + w);
  }
  // The rest of the line up to RightLimit gets the selection, shading, background colour or image.
  if (!empty && x < rec.RightLimit && !(PaintState & psNoBackground) && !Printing()) {
    const QRect rest(x, rec.Top, rec.RightLimit - x, line->Height);
    const bool sel = selectedEnd && !hf;
    if (rec.Shaded || sel || (BackgroundImage.isNull() && !(PaintState & psNoFillBelow)))
      canvas_->FillRect(rest, sel ? HighLightColor
                              : rec.Shaded ? rec.Shading
                              : (PaintState & psWhiteBrush) ? kWhite : GetBackgroundColor());
    else if (!BackgroundImage.isNull())
      PaintBackground(*canvas_, rest, par, line, ScrollX, -ScrollY);
  }
}

void TWPRTFTextPaint::PaintBorders(TParagraph* par, TLine* line, TWPPaintRecord& rec) {
  const bool cell = par->Has(pfTableCell);
  const bool grid = (ViewOptions & wpShowGridlines) && !Printing() && !rec.HeaderFooter;
  const uint16_t flags = par->BorderFlags;
  if (!(flags & bfBorder) && !(grid && cell)) return;
  if (Printing() && (PrintOptions & wpIgnoreBorders)) return;
  // Edges include the horizontal scroll, unless psIgnoreHorzScroll is set, plus the print offset.
  const int sx = ((PaintState & psIgnoreHorzScroll) ? 0 : ScrollX) + ScreenToLayout(PrintOffsetX);
  const int x1 = LeftEdge(par, true) + sx;
  const int x2 = RightEdge(par, true) + sx;
  const bool box = flags & bfBox;
  // Colours of the four sides: left, right, top, bottom.
  TColor colours[4];
  for (int side = 0; side < 4; ++side) {
    // Each side has a 4-bit palette index: the low and high nibbles of byte 0 are left and right,
    // those of byte 1 are top and bottom. An index of 0 gives kLineBlack.
    const int nibble = side == 0 ? par->BorderColors[0] & 0x0F
                       : side == 1 ? par->BorderColors[0] >> 4
                       : side == 2 ? par->BorderColors[1] & 0x0F : par->BorderColors[1] >> 4;
    colours[side] = nibble ? PaletteToColor(nibble) : kLineBlack;
    if (grid) colours[side] = PageGapColor;
    if (rec.HeaderFooter && !Printing()) colours[side] = kGray;
  }
  if ((ViewOptions & wpGrayTables) && !Printing()) {
    colours[0] = colours[2] = SystemColour(16);
    colours[1] = colours[3] = kWhite;
  }
  int w = 1;
  if (!(flags & bfHairline)) {
    // The width is half the border width in units. A zero width, gridlines or a result below 1 use
    // YUnits(15) instead. In rm1440 a width thinner than a screen unit becomes one screen unit
    // plus one.
    w = YUnits(par->BorderWidth) / 2;
    if (par->BorderWidth == 0 || grid || w < 1) w = std::max(1, YUnits(15));
    if (ScreenResMode == rm1440 && w > 0 && w < ScreenUnit()) w = ScreenUnit() + 1;
  }
  const bool dotted = (flags & bfDotted) || grid;
  const bool lastLine = !line->Next;
  const bool nextStartsPage = line->Next ? LineStartsPage(par, line->Next)
                                         : (par->Next && LineStartsPage(par->Next, par->Next->FirstLine));
  TParagraph* next = par->Next;
  // A border group ends at the last bordered paragraph, at a box, a page start, bfBorderEnds, a
  // table cell or a page break in the next paragraph.
  const bool endsHere = !next || box || !(next->BorderFlags & bfBorder) || nextStartsPage ||
                        (flags & bfBorderEnds) || cell || next->Has(pfPageBreak);
  // The bottom edge is drawn only on the group's last line or before a page start.
  const bool bottom = (lastLine || nextStartsPage) && (box || (flags & bfBottom) || grid) && endsHere;
  bool top = false;
  if (box || (flags & bfTop) || grid) {
    if (LineStartsPage(par, line)) {
      top = true;
    } else if (line == par->FirstLine) {
      const TParagraph* prev = par->Prev;
      const bool multiCell = cell && par->Has(pfCellHasPrev | pfCellHasNext);
      // A first line continuing a bordered group from the paragraph before draws no top edge.
      const bool joined = !box && !par->Has(pfPageBreak) && !multiCell && prev && (prev->BorderFlags & bfBorder) &&
                          !(prev->BorderFlags & bfBorderEnds);
      top = !joined;
      if (top && cell) {
        // The row above drew its bottom edge where this row's top lies: one
        // line, not two.
        const TParagraph* first = par;
        while (first->Has(pfCellHasPrev) && first->Prev) first = first->Prev;
        const TParagraph* above = first->Prev;
        if (above && above->Has(pfTableCell) && (above->BorderFlags & bfBorder) &&
            (above->BorderFlags & (bfBox | bfBottom)) && !first->Has(pfPageBreak))
          top = false;
      }
    }
  }
  bool left = box || (flags & bfLeft) || grid;
  if (left && cell && par->Has(pfCellHasPrev) && par->Prev) {
    const TParagraph* prev = par->Prev;
    // A later cell draws its left edge only when doubled, or when the cell before has no right
    // edge and is not thinner. With gridlines, a borderless cell before also allows it.
    left = (flags & bfDouble) ||
           (!(prev->BorderFlags & (bfBox | bfRight)) && prev->BorderWidth >= par->BorderWidth);
    if (grid) left = left || !(prev->BorderFlags & bfBorder);
  }
  const bool right = box || (flags & bfRight) || grid;
  auto drawH = [&](int y, TColor c) {
    if (dotted) {
      canvas_->SetPen(c, w, TWPPenStyle::Dotted);
      canvas_->DrawLine(x1, y + w / 2, x2, y + w / 2);
    } else {
      canvas_->FillRect(QRect(x1, y, x2 - x1, w), c);
    }
  };
  auto drawV = [&](int x, TColor c) {
    if (dotted) {
      canvas_->SetPen(c, w, TWPPenStyle::Dotted);
      canvas_->DrawLine(x + w / 2, rec.Top, x + w / 2, rec.Bottom);
    } else {
      canvas_->FillRect(QRect(x, rec.Top, w, rec.Bottom - rec.Top), c);
    }
  };
  // Double lines repeat each edge 2w further inside.
  const bool twice = (flags & bfDouble) && !grid;
  if (top) {
    drawH(rec.Top, colours[2]);
    if (twice) drawH(rec.Top + 2 * w, colours[2]);
  }
  if (bottom) {
    drawH(rec.Bottom - w, colours[3]);
    if (twice) drawH(rec.Bottom - 3 * w, colours[3]);
  }
  if (left) {
    drawV(x1, colours[0]);
    if (twice) drawV(x1 + 2 * w, colours[0]);
  }
  if (right) {
    drawV(x2 - w, colours[1]);
    if (twice) drawV(x2 - 3 * w, colours[1]);
  }
  // Lines between the cells of a tabbed row.
  if (flags & bfCellLines) {
    const int u = std::max(1, ScreenToLayout(1) > 0 ? 1 : 1);
    canvas_->SetPen(kLineBlack, u, TWPPenStyle::Solid);
    // Without a bottom border, a thin line closes the row between the side edges.
    if (!bottom) canvas_->DrawLine(x1 + w, rec.Bottom - u, x2 - w, rec.Bottom - u);
    const int yTop = top ? rec.Top + w : rec.Top;
    const int yBottom = bottom ? rec.Bottom - w : rec.Bottom;
    for (int slot = 0; slot < TTextHeader::TabSlots; ++slot) {
      // A vertical line is drawn at each tab set in the paragraph with a non-zero position that
      // falls between the edges.
      if (!(par->TabSet & TabBit(slot)) || Header.Tabs[size_t(slot)].Pos == 0) continue;
      const int tx = XUnits(Header.Tabs[size_t(slot)].Pos) + LeftEdge(par, true) + sx - Header.XPixelsPerInch / 25;
      if (tx > x1 && tx < x2) canvas_->DrawLine(tx, yTop, tx, yBottom);
    }
  }
}
