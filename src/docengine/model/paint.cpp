// Painting the window: which lines meet a rectangle, each line's geometry and
// selection, what lies below the text, floating objects, the painted-object
// table and the marker bar. The drawing of one line is in paintlines.cpp.
#include <QVariant>
#include <algorithm>

#include "docengine/model/rtftextpaint.h"
#include "core/convert.h"
#include "core/numeric.h"

namespace {

constexpr TColor kBlack = 0;

// Applies the same page-start test as the pagination code.
bool PaintStartsPage(const TParagraph* p, const TLine* l) {
  return (l->Flags & lfStartsPage) || (l == p->FirstLine && p->Has(pfPageBreak) && p->Prev);
}

}  // namespace

TColor TWPRTFTextPaint::GetBackgroundColor() const {
  // Printing always uses a white background, whatever Color holds.
  return Printing() ? RGBValue(255, 255, 255) : Color;
}

TColor TWPRTFTextPaint::PaletteToColor(int index) const {
  // Out-of-range indices use the nearest palette entry, so −3 gives entry 0.
  return Header.Palette[size_t(std::clamp(index, 0, TTextHeader::PaletteSize - 1))];
}

// Repaints the whole window area, taking its size from the device when the stored layout size is
// not positive. It then draws the dotted column-resize line, if one is active.
void TWPRTFTextPaint::PaintWindow() {
  if (passRunning_ || PaintingSuspended || ReformatPending || NoCanvas() || !canvas_) return;
  ++PaintCount;
  SetupMapMode(1);
  if (!Printing() && PaintingEnabled && FirstPar) {
    int w = WindowWidthLayout, h = WindowHeightLayout;
    if (w <= 0 || h <= 0) {
      const QSize device = canvas_->DeviceSize();
      w = ScreenToLayout(device.width());
      h = ScreenToLayout(device.height());
    }
    // PaintRect takes height before width.
    PaintRect(0, 0, h, w);
    if (ColumnResizeX >= 0) {
      canvas_->SetPen(kBlack, ScreenUnit(), TWPPenStyle::Dotted);
      canvas_->DrawLine(ColumnResizeX, 0, ColumnResizeX, h);
    }
  }
}

void TWPRTFTextPaint::Repaint() {
  if (PaintingSuspended) return;
  // Painted-object records and rectangles are emptied so the repaint rebuilds them.
  painted_.clear();
  ObjectRects.clear();
  PaintWindow();
}

void TWPRTFTextPaint::PaintArea(int x, int y, int height, int width) {
  PaintRect(ScreenToLayout(x), ScreenToLayout(y), ScreenToLayout(height), ScreenToLayout(width));
}

void TWPRTFTextPaint::NoteSelection() {
  // Stores the selection as ordered absolute positions, whichever end was set first; -1 means no
  // selection.
  selStartAbs_ = selEndAbs_ = -1;
  if (!BlockStartPar || !BlockEndPar || !BlockStartLine || !BlockEndLine) return;
  int a = 0, b = 0;
  a = AbsolutePosition(BlockStartPar, BlockStartLine, BlockStartIndex);
  b = AbsolutePosition(BlockEndPar, BlockEndLine, BlockEndIndex);
  selStartAbs_ = std::min(a, b);
  selEndAbs_ = std::max(a, b);
}

void TWPRTFTextPaint::PaintRect(int x, int y, int h, int w) {
  if (h <= 0 || w <= 0 || PaintingSuspended || passRunning_ || !canvas_ || NoCanvas()) return;
  if (OnHideCaret) OnHideCaret();
  canvas_->Save();
  SetupMapMode(1);
  paintClip_ = QRect(x, y, w, h);
  bool usedRegion = false;
  // Opaque floating objects are painted first and cut out of the clip region, so text is not drawn
  // under them. This happens only after an earlier paint found floating objects and while not
  // scrolling.
  if (!Printing() && floatingPainted_ && !ScrollingNow) {
    QRegion region(paintClip_);
    PaintFloatingObjects(&region, false);
    canvas_->ClipTo(region);
    usedRegion = true;
  } else {
    canvas_->ClipTo(paintClip_);
  }
  NoteSelection();
  const int shiftY = ScreenToLayout(PrintOffsetY) - ScrollY;
  const int top = y, bottom = y + h;
  lowestPainted_ = y;
  int paintedLines = 0;
  int abs = 0;
  bool stop = false;
  TParagraph* from = FirstPar;
  if (!(PaintState & (psAllLines | psOnePage)) && !Printing() && FirstPar) {
    // Start near the rectangle: a paragraph above it may reach into it by a line.
    from = ParagraphAtY(top - shiftY);
    if (from->Prev) from = from->Prev;
    while (from->Has(pfCellHasPrev) && from->Prev) from = from->Prev;
    abs = AbsolutePosition(from, from->FirstLine, 0);
  }
  for (TParagraph* p = from; p && !stop; p = p->Next) {
    const int parTop = p->FirstLine->Y + shiftY;
    if (parTop > bottom && !(PaintState & psAllLines) && !Printing()) break;
    // In one-page mode, painting stops at the next page start once more than three lines are
    // painted.
    if ((PaintState & psOnePage) && paintedLines > 3 && p->Has(pfPageBreak)) break;
    for (TLine* l = p->FirstLine; l; l = l->Next) {
      if ((PaintState & psOnePage) && paintedLines > 3 && PaintStartsPage(p, l)) {
        stop = true;
        break;
      }
      const int bandTop = l->Y + shiftY;
      const int bandBottom = bandTop + l->SpaceAbove + l->Height + l->SpaceBelow;
      // A line is painted when its band, widened by its own height plus one unit on each side,
      // meets the rectangle.
      const int reachTop = bandTop - l->Height - 1;
      const int reachBottom = bandBottom + l->Height + 1;
      if (reachBottom >= top && reachTop <= bottom) {
        lineAbs_ = abs;
        PaintLineAt(p, l, bandTop, false);
        ++paintedLines;
      }
      // abs advances for every line, painted or not, so selection positions stay correct for later
      // lines.
      abs += l->Length;
    }
    abs += 1;
  }
  const int fillTop = std::max(lowestPainted_, y);
  if (fillTop < bottom && !(PaintState & (psNoFillBelow | psNoBackground)) && !Printing()) {
    const QRect below(x, fillTop, w, bottom - fillTop);
    const bool gap = (PageDisplay & lyGapBelowText) != 0;
    // Fills below the text with the gap colour in gap mode. Otherwise it tiles the background
    // image and falls back to a plain fill when there is no image or nothing was drawn.
    if (gap || BackgroundImage.isNull() || !PaintBackground(*canvas_, below, nullptr, nullptr, ScrollX, -ScrollY))
      canvas_->FillRect(below, gap ? PageGapColor : GetBackgroundColor());
  }
  canvas_->Restore();
  SetupMapMode(1);
  // The floating pass runs again after restoring; when the first pass already painted the opaque
  // objects, only transparent ones are painted now.
  PaintFloatingObjects(nullptr, !usedRegion);
  if (markerPar_ && markerLine_) {
    const int mx = CharXInLayout(markerPar_, markerLine_, markerIndex_) + ScrollX;
    const int my = TextTop(markerLine_) + shiftY;
    // The marker bar is two screen units wide and as tall as its line.
    canvas_->FillRect(QRect(mx, my, 2 * ScreenUnit(), markerLine_->Height), markerColour_);
  }
  if (OnShowCaret) OnShowCaret();
}

void TWPRTFTextPaint::PaintLine(TParagraph* par, TLine* line) {
  if (!par || !line || !canvas_ || NoCanvas()) return;
  if (PaintingSuspended && !Printing()) return;
  // With no clip yet, the clip is the whole window, at least 1×1.
  if (paintClip_.isEmpty()) paintClip_ = QRect(0, 0, std::max(WindowWidthLayout, 1), std::max(WindowHeightLayout, 1));
  // The position serves the selection only; finding it for a line outside the
  // body (a header on every printed page) would rebuild the position index.
  if (PaintState & psNoSelection) {
    selStartAbs_ = selEndAbs_ = -1;
    lineAbs_ = 0;
  } else {
    NoteSelection();
    lineAbs_ = selStartAbs_ >= 0 ? AbsolutePosition(par, line, 0) : 0;
  }
  PaintLineAt(par, line, line->Y + ScreenToLayout(PrintOffsetY) - ScrollY, false);
}

void TWPRTFTextPaint::PaintLineAt(TParagraph* par, TLine* line, int windowY, bool headerFooter) {
  // Hidden paragraphs paint nothing.
  if (par->Has(pfHidden)) return;
  const int bandBottom = windowY + line->SpaceAbove + line->Height + line->SpaceBelow;
  if (!ControlClip.isEmpty() && (bandBottom < ControlClip.top() || windowY > ControlClip.bottom())) return;
  if (!(PaintState & psAllLines) && !Printing() && !headerFooter &&
      (bandBottom < paintClip_.top() || windowY > paintClip_.bottom()))
    return;
  TWPPaintRecord rec;
  rec.HeaderFooter = headerFooter;
  FillLineGeometry(par, line, rec, windowY);
  if (!headerFooter) lowestPainted_ = std::max(lowestPainted_, rec.BandBottom);
  // A line without attributes paints with attributes made from the current one.
  std::vector<TAttr> temporary;
  TAttr* attrs = line->HasAttrs() ? line->Attr.data() : nullptr;
  if (!attrs) {
    MeasureAttribute(CurrentAttr);
    const TWPFontMetrics& m = FontCache.Current();
    // One entry more than the line length. Tabs take their width from TabPosition, and widths are
    // clamped to fit 16 bits.
    temporary.assign(size_t(line->Length) + 1, CurrentAttr);
    int x = 0;
    for (int i = 0; i < line->Length; ++i) {
      TAttr& a = temporary[size_t(i)];
      const char16_t c = line->Text[size_t(i)];
      int wdt = m.Width(c);
      if (c == u'\t') wdt = std::max(0, TabPosition(par, line, x, i) - x);
      a.Width = uint16_t(std::clamp(wdt, 0, 65535));
      a.Height = uint16_t(m.Height);
      a.Ascent = uint16_t(m.Ascent);
      x += wdt;
    }
    attrs = temporary.data();
  }
  PaintLines(par, line, rec);
  PaintRuns(par, line, rec, attrs);
  PaintBorders(par, line, rec);
}

void TWPRTFTextPaint::FillLineGeometry(TParagraph* par, TLine* line, TWPPaintRecord& rec, int windowY) {
  const int sx = ((PaintState & psIgnoreHorzScroll) ? 0 : ScrollX) + ScreenToLayout(PrintOffsetX);
  const bool cell = par->Has(pfTableCell);
  rec.BandTop = windowY;
  rec.Top = windowY + line->SpaceAbove;
  rec.Bottom = rec.Top + line->Height;
  rec.BandBottom = rec.Bottom + line->SpaceBelow;
  rec.Baseline = rec.Top + line->Ascent;

  const int leftEdge = LeftEdge(par, true) + sx;
  const int rightEdge = RightEdge(par, true) + sx;
  const int textStart = LeftEdge(par, false) + sx + LeftIndent(par, line) + LineIntrusion(par, line);
  const int numberWidth = LineStartX(par, line);
  rec.RightLimit = rightEdge - RightIndent(par);
  int align = 0;
  const int free = LineFreeSpace(par, line);
  // Centering needs free space over 1; free 7 gives an offset of 3.
  if (par->Align == paralCenter && free > 1) align = free / 2;
  if (par->Align == paralRight && free > 0) align = free;
  // Cell text is moved right by one screen unit.
  if (cell) align += ScreenUnit();
  rec.AlignOffset = align;
  rec.TextX = textStart + numberWidth + align;
  rec.LeftArea.Set(QRect(leftEdge, rec.Top, textStart - leftEdge, line->Height));
  rec.RightArea.Set(QRect(rec.RightLimit, rec.Top, rightEdge - rec.RightLimit, line->Height));

  // The page in layout mode: its edges and the margin areas beside the text.
  const int windowRight = std::max(WindowWidthLayout, paintClip_.right() + 1);
  const int textLeft = ScreenToLayout(TextLeftOffset + LeftPageOffset) + sx;
  const int textRight = textLeft + TextWidthLayout();
  rec.PageFrame = (PageDisplay & lyPageFrames) != 0 && !Printing() && !rec.HeaderFooter;
  rec.PageLeftX = (PageDisplay & lyLeftMargin) ? ScreenToLayout(TextLeftOffset + XOffset) + sx : 0;
  rec.PageRightX = (PageDisplay & lyRightMargin) ? textRight + ScreenToLayout(RightPageOffset - XOffset2)
                                                  : windowRight;
  // Cells with a neighbour on a side are bounded by their own edge there, so margin fills stop
  // between cells.
  const int from = cell && par->Has(pfCellHasPrev) ? leftEdge : (rec.PageFrame ? rec.PageLeftX : 0);
  const int to = cell && par->Has(pfCellHasNext) ? rightEdge : (rec.PageFrame ? rec.PageRightX : windowRight);
  if (!Printing() && !(PaintState & psNoBackground)) {
    // Margin areas are set only on the outer sides of a row.
    if (!par->Has(pfCellHasPrev)) rec.LeftMargin.Set(QRect(from, rec.Top, leftEdge - from, line->Height));
    if (!par->Has(pfCellHasNext)) rec.RightMargin.Set(QRect(rightEdge, rec.Top, to - rightEdge, line->Height));
    rec.SpaceAbove.Set(QRect(from, rec.BandTop, to - from, line->SpaceAbove));
    rec.SpaceBelow.Set(QRect(from, rec.Bottom, to - from, line->SpaceBelow));
    if (rec.PageFrame) {
      rec.PageLeft.Set(QRect(0, rec.BandTop, rec.PageLeftX, rec.BandBottom - rec.BandTop));
      rec.PageRight.Set(QRect(rec.PageRightX, rec.BandTop, windowRight - rec.PageRightX,
                              rec.BandBottom - rec.BandTop));
      // The half gap above a page's first line and below its last lies outside the page.
      if ((PageDisplay & lyHeaderSpace) && line->SpaceAbove > 0) rec.GapAbove = std::min<int>(HalfGap, line->SpaceAbove);
      if ((PageDisplay & lyHeaderSpace) && line->SpaceBelow > 0) rec.GapBand = std::min<int>(HalfGap, line->SpaceBelow);
    }
  }
  (void)textStart;
  if ((PageDisplay & lyGapLines) && line->SpaceBelow > 0 && !Printing()) {
    // GapKind is 1 when the next line starts a page and 3 for any other following line. Past a
    // paragraph's end it is 3 at the end of the text, 2 before a hard break, 1 before a marked
    // line and 3 otherwise.
    if (line->Next) rec.GapKind = (line->Next->Flags & lfStartsPage) ? 1 : 3;
    else if (!par->Next) rec.GapKind = 3;
    else if (par->Next->Has(pfPageBreak)) rec.GapKind = 2;
    else if (par->Next->FirstLine->Flags & lfStartsPage) rec.GapKind = 1;
    else rec.GapKind = 3;
  }

  // Rows of a table: the first and the last of their table.
  if (cell) {
    TParagraph* first = par;
    while (first->Has(pfCellHasPrev) && first->Prev) first = first->Prev;
    TParagraph* last = par;
    while (last->Has(pfCellHasNext) && last->Next) last = last->Next;
    // A row is first when nothing precedes it, the paragraph before is no cell, or the row starts
    // a page; last is judged the same way on the following paragraph.
    rec.FirstRow = !first->Prev || !first->Prev->Has(pfTableCell) || PaintStartsPage(first, first->FirstLine);
    rec.LastRow = !last->Next || !last->Next->Has(pfTableCell) ||
                  PaintStartsPage(last->Next, last->Next->FirstLine);
  }

  // Shading.
  if (par->Has(pfMergeStart | pfMergeEnd)) {
    rec.Shaded = true;
    rec.Shading = SystemColour(15);  // clBtnFace
  } else if (par->Colors != 0 && !(Printing() && (PrintOptions & wpIgnoreShading))) {
    // The high nibble wins over the low one: 0x32 gives 3, 0x05 gives 5.
    const int index = (par->Colors >> 4) ? (par->Colors >> 4) : (par->Colors & 0x0F);
    rec.Shaded = true;
    rec.Shading = ShadingColor(index, par->Shading);
  }

  // Selection.
  if (!(PaintState & psNoSelection) && !Printing() && !rec.HeaderFooter) {
    // While cells are selected, only whole selected cells show as selected and the text selection
    // is ignored.
    if (SelectedCellCount > 0) {
      if (par->Has(pfCellSelected)) {
        rec.SelAll = true;
        rec.SelFrom = 0;
        rec.SelTo = line->Length;
        rec.SelToEnd = true;
      }
    } else if (selStartAbs_ >= 0 && selEndAbs_ > selStartAbs_) {
      const int lineEnd = lineAbs_ + line->Length;
      // Example: lineAbs_ 100, length 20, selection 110 to 150 gives SelFrom 10, SelTo 20,
      // SelToEnd true and SelAll false.
      if (selStartAbs_ <= lineEnd && selEndAbs_ > lineAbs_) {
        rec.SelFrom = std::max(0, selStartAbs_ - lineAbs_);
        rec.SelTo = std::min<int>(line->Length, selEndAbs_ - lineAbs_);
        rec.SelToEnd = selEndAbs_ > lineEnd;
        if (rec.SelFrom >= rec.SelTo && !rec.SelToEnd) rec.SelFrom = rec.SelTo = -1;
        rec.SelAll = rec.SelFrom == 0 && rec.SelToEnd;
      }
    }
    // The line records whether it was painted fully selected.
    if (rec.SelAll) line->Flags |= lfPaintedMarked;
    else line->Flags &= ~uint8_t(lfPaintedMarked);
  }

  // The number text of a numbered paragraph's first line.
  if (line == par->FirstLine && numberWidth > 0) {
    GetNumberText(par, rec.NumberText);
    const TWPNumberStyleRec* style = ParagraphNumberStyle(par);
    rec.NumberBullet = style && style->Style == wp_bullet;
  }
}

// ---- Floating objects ----

void TWPRTFTextPaint::PaintFloatingObjects(QRegion* region, bool all) {
  if (!canvas_ || NoCanvas()) return;
  const int sx = ((PaintState & psIgnoreHorzScroll) ? 0 : ScrollX) + ScreenToLayout(PrintOffsetX);
  const int sy = ScreenToLayout(PrintOffsetY) - ScrollY;
  for (TTextObj& ref : ObjectRefs) {
    // Only positioned, non-inline objects on the edited layer are drawn.
    if (ref.PositionMode == tpInLine || !ref.Positioned || ref.Layer != SpecialTextEdited) continue;
    int anchorY = 0;
    if (ref.PositionMode == tpParagraphRelative) {
      for (const TParagraph* p = FirstPar; p; p = p->Next)
        if (p->Index == ref.Anchor) {
          // Paragraph-relative objects anchor at the paragraph whose Index matches; with none
          // found, the anchor stays at 0.
          anchorY = TextTop(p->FirstLine);
          break;
        }
    }
    const QRect r(ScreenToLayout(LeftPageOffset + TextLeftOffset) + XUnits(ref.RelX) + sx,
                  anchorY + YUnits(ref.RelY) + sy, XUnits(ref.Width), YUnits(ref.Height));
    if (r.bottom() < paintClip_.top() || r.top() > paintClip_.bottom()) continue;
    auto* paintable = ref.Obj ? dynamic_cast<TWPPaintableObject*>(ref.Obj.data()) : nullptr;
    const bool transparent = paintable && paintable->IsTransparentObject();
    // With wpNoTransparentFloatingObjects, transparent objects are treated as opaque.
    const bool opaque = !transparent || (ViewOptions & wpNoTransparentFloatingObjects);
    bool covered = false;
    if (region) {
      // The region pass paints only opaque objects and removes each from the clip region.
      if (!opaque) continue;
      *region -= r;
      PaintObject(r, &ref, r.height(), covered);
    } else if (all || (ViewOptions & wpNoTransparentFloatingObjects) || transparent) {
      PaintObject(r, &ref, r.height(), covered);
    }
    floatingPainted_ = true;
  }
  ObjectRects.clear();
}

void TWPRTFTextPaint::PaintObject(const QRect& r, TTextObj* ref, int lineHeight, bool& covered) {
  covered = false;
  if (!ref || (Printing() && (PrintOptions & wpIgnoreGraphics))) return;
  if (!Printing()) {
    if (OnHideCaret) OnHideCaret();
    // Every painted instance is kept: hit tests and frames need all of them.
    painted_.push_back({ref, r.left() - ScrollX, r.top() + ScrollY, r.width(), r.height()});
    ObjectRects.push_back(r);
  }
  ref->PaintX = r.left() - ScrollX;
  ref->PaintY = r.top() + ScrollY;
  auto* paintable = ref->Obj ? dynamic_cast<TWPPaintableObject*>(ref->Obj.data()) : nullptr;
  if (paintable) {
    try {
      canvas_->Save();
      covered = paintable->PaintOnCanvas(*canvas_, r);
      canvas_->Restore();
      return;
    } catch (...) {
      canvas_->Restore();
      // A painter that throws loses its object, and the placeholder below is drawn instead.
      ref->Obj = nullptr;  // the reference stays and shows as a placeholder
    }
  }
  // A placeholder: a frame with the object's name, or a crossed black box.
  const QString name = ref->Obj ? ref->Obj->property("ObjName").toString() : ref->Extra;
  canvas_->SetBrushClear();
  canvas_->SetPen(kBlack, ScreenUnit(), TWPPenStyle::Solid);
  canvas_->DrawRect(r.adjusted(0, 0, -1, -1));
  if (name.isEmpty()) {
    canvas_->DrawLine(r.left(), r.top(), r.right(), r.bottom());
    canvas_->DrawLine(r.left(), r.bottom(), r.right(), r.top());
  } else {
    TWPCanvasFont f;
    f.Face = QStringLiteral("Arial");
    // The label font is two thirds of the smaller of line and frame height, at least 1; 30 gives
    // 20.
    f.PixelHeight = std::max(1, std::min(lineHeight, r.height()) * 2 / 3);
    canvas_->SetFont(f, kBlack);
    canvas_->DrawText(r.left() + ScreenUnit() * 2, r.top() + f.PixelHeight, name);
  }
}

void TWPRTFTextPaint::PaintObjects(int objectNumber) {
  if (!canvas_ || NoCanvas()) return;
  // PaintRect can add new records while it runs, so the loop works on a copy.
  const std::vector<TWPPaintedObject> copy = painted_;
  bool any = false;
  for (const TWPPaintedObject& o : copy) {
    if (objectNumber != 0 && (!o.Ref || o.Ref->Number != objectNumber)) continue;
    PaintRect(o.Left + ScrollX, o.Top - ScrollY, o.Height, o.Width);
    any = true;
  }
  // objectNumber 0 means every object; if none was recorded, the whole window is repainted.
  if (!any && objectNumber == 0) Repaint();
}

bool TWPRTFTextPaint::GetObjectPaintRect(TTextObj* ref, QRect& rect) {
  // Uses the first recorded instance. Otherwise it builds the rectangle from the stored paint
  // position and the object's size, and returns true in both cases.
  for (const TWPPaintedObject& o : painted_)
    if (o.Ref == ref) {
      rect = QRect(o.Left + ScrollX, o.Top - ScrollY, o.Width, o.Height);
      return true;
    }
  rect = ref ? QRect(ref->PaintX + ScrollX, ref->PaintY - ScrollY, XUnits(ref->Width), YUnits(ref->Height))
             : QRect();
  return true;
}

bool TWPRTFTextPaint::GetObjectScreenRect(TTextObj* ref, QRect& rect) {
  QRect r;
  GetObjectPaintRect(ref, r);
  rect = QRect(LayoutToScreen(r.left()), LayoutToScreen(r.top()), LayoutToScreen(r.width()),
               LayoutToScreen(r.height()));
  // Returns whether the screen rectangle touches the window.
  return rect.bottom() >= 0 && rect.top() <= WindowHeight && rect.right() >= 0 && rect.left() <= WindowWidth;
}

bool TWPRTFTextPaint::PaintBackground(TWPCanvas& canvas, const QRect& r, TParagraph* par, TLine* line,
                                      int offx, int offy) {
  // Returns true when the state flags suppress the background, so the caller does not fill either.
  if (PaintState & (psNoBackground | psTransparent)) return true;
  bool drawn = false;
  if (!BackgroundImage.isNull()) {
    const int tw = ScreenToLayout(BackgroundImage.width()), th = ScreenToLayout(BackgroundImage.height());
    if (tw > 0 && th > 0) {
      const int ox = BackgroundScrolling ? ScrollX : 0;
      const int oy = BackgroundScrolling ? -ScrollY : 0;
      auto floorTo = [](int v, int step, int origin) {
        const int d = v - origin;
        // Rounds down to a tile edge counted from origin: v −5, step 10 gives −10; v 25 gives 20.
        return origin + (d >= 0 ? d / step : -((-d + step - 1) / step)) * step;
      };
      canvas.Save();
      canvas.ClipTo(r);
      for (int ty = floorTo(r.top(), th, oy); ty <= r.bottom(); ty += th)
        for (int tx = floorTo(r.left(), tw, ox); tx <= r.right(); tx += tw)
          canvas.DrawImage(QRect(tx, ty, tw, th), BackgroundImage);
      canvas.Restore();
      drawn = true;
    }
  }
  // The callback runs only when painting on this object's own canvas.
  if (OnDrawBackground && &canvas == canvas_) OnDrawBackground(Owner, canvas, r, offx, offy, par, line);
  return drawn;
}

void TWPRTFTextPaint::SetMarkerRect(TParagraph* par, TLine* line, TColor colour, int index) {
  // The paragraph is kept only with a line and the line only with a paragraph; both null clears
  // the marker.
  markerPar_ = line ? par : nullptr;
  markerLine_ = par ? line : nullptr;
  markerColour_ = colour;
  markerIndex_ = index;
}

// ---- Texts for exporters ----

void TWPRTFTextPaint::GetParagraphText(TParagraph* par, QString& text) {
  text.clear();
  if (!par) return;
  // The number text is prefixed only when the paragraph is numbered and its first line has text; a
  // space separates them.
  if (ParagraphNumberStyle(par) && par->FirstLine->Length > 0) {
    GetNumberText(par, text);
    if (!text.isEmpty()) text += u' ';
  }
  text += ParagraphText(*par);
}

QString TWPRTFTextPaint::HyperlinkTargetText(TParagraph* par, TLine* line, int index) const {
  // Collects hidden characters from index onward, skipping visible hyperlink characters. It stops
  // at the first character that is neither, or at a line without attributes.
  QString out;
  if (!par || !line) return out;
  for (const TLine* l = line; l; l = l->Next) {
    if (!l->HasAttrs()) break;
    for (int i = (l == line ? std::max(index, 0) : 0); i < l->Length; ++i) {
      const TAttr& a = l->Attr[size_t(i)];
      if (a.Has(afsHidden)) out += QChar(l->Text[size_t(i)]);
      else if (!a.Has(afsHyperLink)) return out;
    }
  }
  return out;
}

QString TWPRTFTextPaint::BookmarkNameText(const TAttr& attr) const {
  const int n = attr.Number;
  // An index outside Strings gives an empty string.
  return n >= 0 && n < Strings.size() ? Strings[n] : QString();
}
