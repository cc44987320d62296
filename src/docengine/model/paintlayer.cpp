// The paint layer's device metrics and formatting passes: canvas, zoom, the
// 1440-units mode, page offsets and wrap width, and the passes that measure,
// break and paginate the text after a change.
//
// Formatting works without a canvas (the measurer supplies every metric);
// painting needs one. Removing the canvas sets psNoCanvas, which stops both
// until a canvas comes back.
#include <QString>
#include <algorithm>

#include "docengine/model/rtftextpaint.h"
#include "core/convert.h"
#include "core/numeric.h"

// Storing null replaces the whole PaintState with psNoCanvas, so every other state bit is dropped
// as well. A non-null canvas clears only that bit and then recomputes device metrics, which ends
// in a full Paginate.
void TWPRTFTextPaint::SetCanvas(TWPCanvas* canvas) {
  canvas_ = canvas;
  if (!canvas) {
    PaintState = psNoCanvas;
    return;
  }
  PaintState &= ~uint32_t(psNoCanvas);
  UpdateDeviceMetrics();
}

// Measures an attribute that carries only the current effective size at Zoom 100, so
// DefaultAHeight holds the unzoomed font height. Zoom must be restored before Paginate, or
// pagination would run at 100%.
void TWPRTFTextPaint::UpdateDeviceMetrics() {
  if (!canvas_ || NoCanvas()) return;
  ApplyZoomMetrics();
  TAttr a;
  a.Size = uint8_t(CurrentAttr.EffectiveSize());
  const int zoom = Zoom;
  Zoom = 100;
  MeasureAttribute(a);
  DefaultAHeight = FontCache.Current().Height;
  Zoom = zoom;
  Paginate(nullptr);
}

// Zoom is clamped to at least 1 because it divides LayoutResolution below. ZoomedScreenResolution
// example: 96 ppi at 150% gives 144. ZoomedLayoutResolution must be set before
// SetDeviceResolution, which falls back to it when given 0.
void TWPRTFTextPaint::ApplyZoomMetrics() {
  Zoom = std::max(Zoom, 1);
  ZoomedScreenResolution = std::max(1, ScreenPixelsPerInch * Zoom / 100);
  if (ScreenResMode == rm1440) {
    // Example in rm1440 mode: 1440 at 200% gives 720. With psNoZoomResolution set, the unzoomed
    // value is kept.
    ZoomedLayoutResolution = (PaintState & psNoZoomResolution) ? LayoutResolution
                                                                : std::max(1, LayoutResolution * 100 / Zoom);
    WindowWidthLayout = ScreenToLayout(WindowWidth);
    WindowHeightLayout = ScreenToLayout(WindowHeight);
    SetDeviceResolution(ZoomedLayoutResolution, ZoomedLayoutResolution);
  } else {
    ZoomedLayoutResolution = LayoutResolution;
    WindowWidthLayout = WindowWidth;
    WindowHeightLayout = WindowHeight;
    // Outside rm1440 the device resolution comes from the canvas DPI, or from the screen PPI when
    // there is no canvas.
    SetDeviceResolution(canvas_ ? canvas_->DpiX() : ScreenPixelsPerInch,
                        canvas_ ? canvas_->DpiY() : ScreenPixelsPerInch);
  }
}

// Zero arguments fall back to the mode's base resolution. Unless psNoZoomResolution is set, the
// zoom is applied, e.g. 96 at 125% gives 120. In rm1440 the value from ApplyZoomMetrics is already
// divided by the zoom, so at 200% the 720 is multiplied back to 1440 here. Results are clamped to
// at least 1.
void TWPRTFTextPaint::SetDeviceResolution(int x, int y) {
  const int base = ScreenResMode == rm1440 ? ZoomedLayoutResolution : ScreenPixelsPerInch;
  if (x == 0) x = base;
  if (y == 0) y = base;
  if (!(PaintState & psNoZoomResolution)) {
    x = MulDiv(x, Zoom, 100);
    y = MulDiv(y, Zoom, 100);
  }
  x = std::max(x, 1);
  y = std::max(y, 1);
  const bool changed = x != Header.XPixelsPerInch || y != Header.YPixelsPerInch;
  // Only a real change drops the font cache, forgets the measured entry and marks every paragraph,
  // so the next pass remeasures with the new pixels per inch.
  if (changed) {
    Header.XPixelsPerInch = x;
    Header.YPixelsPerInch = y;
    ResetFontCache();
    measuredEntry_ = -1;
    for (TParagraph* p = FirstPar; p; p = p->Next) MarkForFormat(p);
  }
  // Without a canvas the header keeps the new resolution, but header metrics, offsets and the
  // reformat wait until a canvas is set.
  if (NoCanvas()) return;
  Header.UpdateDeviceMetrics();
  Header.UpdateTabAndTextMetrics();
  UpdatePageOffsets(0);
  // The full reformat is skipped while a pass runs, because ReformatAll would return early then
  // anyway.
  if (changed && ScreenResMode != rm1440 && !passRunning_) ReformatAll();
}

void TWPRTFTextPaint::SetupMapMode(int force) {
  if (!canvas_) return;
  // Only the 1440 mode gives the canvas a units-per-inch value; the other modes pass 0.
  canvas_->SetUnitsPerInch(ScreenResMode == rm1440 ? ZoomedLayoutResolution : 0);
}

// Setting the same mode is a no-op. Otherwise every paragraph is marked, so the next pass measures
// it in the new units.
void TWPRTFTextPaint::SetScreenResMode(TWPScreenResMode mode) {
  if (ScreenResMode == mode) return;
  ScreenResMode = mode;
  ResetFontCache();
  measuredEntry_ = -1;
  for (TParagraph* p = FirstPar; p; p = p->Next) MarkForFormat(p);
  if (canvas_) UpdateDeviceMetrics();
}

// The zoom is stored even without a canvas and takes effect at the next ApplyZoomMetrics.
void TWPRTFTextPaint::SetZooming(int percent) {
  Zoom = std::max(percent, 1);
  if (!canvas_) return;
  // FormatLocked makes the ReformatAll calls reached from SetDeviceResolution and
  // UpdatePageOffsets return at once, so the text is laid out only by the calls that follow.
  FormatLocked = true;
  ApplyZoomMetrics();
  FormatLocked = false;
  ReformatAllTexts();
  // Outside rm1440 character widths are device pixels, which change with the zoom, so the body is
  // rebroken.
  if (ScreenResMode != rm1440) ReformatAll();
  UpdatePageOffsets(0);
  Repaint();
}

// Negative sizes are clamped to 0. A width of 0 makes UpdatePageOffsets fall back to the fixed
// text width instead of the window.
void TWPRTFTextPaint::SetWindowSize(int widthPixels, int heightPixels) {
  WindowWidth = std::max(widthPixels, 0);
  WindowHeight = std::max(heightPixels, 0);
  WindowWidthLayout = ScreenToLayout(WindowWidth);
  WindowHeightLayout = ScreenToLayout(WindowHeight);
  if (canvas_ && !NoCanvas()) UpdatePageOffsets(0);
}

void TWPRTFTextPaint::SetLayoutMode(TWPLayoutMode mode) {
  // The mode is stored as raw bits; UpdatePageOffsets tests lyLeftMargin and lyRightMargin in it.
  PageDisplay = uint8_t(mode);
  if (canvas_ && !NoCanvas()) UpdatePageOffsets(0);
  Paginate(nullptr);
}

void TWPRTFTextPaint::SetWordWrap(bool on) {
  if (WordWrap == on) return;
  WordWrap = on;
  if (!(PaintState & psKeepHorzScroll)) ScrollX = 0;
  // When wrapping is turned on, UpdatePageOffsets recomputes WrapTwipsOverride from the window
  // width.
  if (!on) WrapTwipsOverride = 0;
  if (canvas_ && !NoCanvas()) UpdatePageOffsets(0);
}

// A non-zero reformat forces ReformatAll. Otherwise a reformat happens only when the wrap width
// changed and differs from the last fully formatted width. The margin divisor is 1440 twips times
// 100 percent: a 1440-twip margin at 96 ppi and 100% gives 1440*9600/144000 = 96 pixels, plus
// XOffset.
void TWPRTFTextPaint::UpdatePageOffsets(int reformat) {
  const int zoomDpi = ScreenPixelsPerInch * Zoom;
  if (Printing()) LeftPageOffset = 0;
  else if (!(PageDisplay & lyLeftMargin)) LeftPageOffset = XOffset;
  else if (WordWrap) LeftPageOffset = 2 * XOffset;
  else LeftPageOffset = MulDiv(Header.LeftMargin(), zoomDpi, 144000) + XOffset;
  if (Printing()) RightPageOffset = 0;
  else if (!(PageDisplay & lyRightMargin)) RightPageOffset = XOffset2;
  else if (WordWrap) RightPageOffset = 2 * XOffset2;
  else RightPageOffset = MulDiv(Header.RightMargin(), zoomDpi, 144000) + XOffset2;
  int width = 0, twips = 0;
  // With wrapping, the width is the window minus both offsets, at least one screen unit. In twips,
  // 960 units at 96 pixels per inch give 14400.
  if (WordWrap && WindowWidthLayout > 0) {
    width = std::max(WindowWidthLayout - ScreenToLayout(LeftPageOffset + RightPageOffset), ScreenUnit());
    twips = std::max(1, MulDiv(width, 1440, std::max(Header.XPixelsPerInch, 1)));
    WrapTwipsOverride = twips;
  } else {
    WrapTwipsOverride = 0;
    twips = TextWidthTwips();
    width = XUnits(twips);
  }
  const bool changed = width != WrapWidth;
  WrapWidth = width;
  WrapWidthTwips = twips;
  // FormattedWidth is 0 until ReformatAll first records a width, so the first computed width never
  // triggers a reformat by itself.
  if (changed && FormattedWidth != 0 && FormattedWidth != width) ReformatAll();
  UpdateTextAreaOffsets();
  if (reformat) ReformatAll();
}

void TWPRTFTextPaint::UpdateTextAreaOffsets() {
  TextLeftOffset = TextAreaLeft;
  TextAreaLeftLayout = ScreenToLayout(TextAreaLeft);
  TextAreaTopLayout = ScreenToLayout(TextAreaTop);
  TextAreaRightLayout = ScreenToLayout(TextAreaRight);
  TextAreaBottomLayout = ScreenToLayout(TextAreaBottom);
  // Only a non-zero left or top marks the text area as set; right and bottom alone do not.
  TextAreaSet = TextAreaLeft != 0 || TextAreaTop != 0;
}

// ---- Formatting passes ----

void TWPRTFTextPaint::Reformat(int remeasure) {
  // Without a canvas nothing happens. Under psNoCanvas only the cursor default, the edit box, the
  // scroll bar and the repaint run.
  if (FormatLocked || !canvas_) return;
  if (!NoCanvas()) MeasureAttribute(CurrentAttr);
  // The cursor defaults to the start of the first paragraph, so later code always has a cursor
  // paragraph once text exists.
  if (!CursorPar && FirstPar) {
    CursorPar = FirstPar;
    CursorLine = FirstPar->FirstLine;
    CursorIndex = 0;
  }
  bool ran = false;
  if (!passRunning_ && !NoCanvas()) {
    // With the caret not suspended, FormatText repaints itself at its end, so the repaint below
    // runs only when it did not.
    ran = !CaretSuspended;
    if (WordWrap && !(PaintState & psKeepHorzScroll)) ScrollX = 0;
    UpdatePageOffsets(0);
    Header.UpdateTabAndTextMetrics();
    FormatSpecialTexts();
    FormatText(false);
  }
  CheckEditBox();
  if (OnUpdateVertScrollBar && !(PaintState & psNoScroll)) OnUpdateVertScrollBar();
  if (!ran) Repaint();
}

void TWPRTFTextPaint::ReformatAll() {
  if (FormatLocked) return;
  // While DeferReformat is set and ForceReformat is not, the request is only remembered in
  // ReformatPending.
  if (DeferReformat && !ForceReformat) {
    ReformatPending = true;
    return;
  }
  ReformatPending = false;
  // Headers and footers are formatted even while a body pass runs; FormatSpecialTexts checks the
  // canvas itself.
  FormatSpecialTexts();
  if (NoCanvas() || passRunning_) return;
  // SelectAttrFont marks palette entries as they are painted, so the marks start fresh for each
  // full format.
  Header.PaletteInUse.fill(false);
  // Recording the width used lets UpdatePageOffsets tell later whether the wrap width moved away
  // from it.
  FormattedWidth = WrapWidth;
  Header.UpdateDeviceMetrics();
  FormatText(true);
  if (OnCaretPlaced && !CaretSuspended) OnCaretPlaced(CaretRect.bottom() + 1);
  PostUpdate(wpuParagraphState);
}

// Paragraphs are counted first, so progress is shown only for texts of more than 100 paragraphs.
void TWPRTFTextPaint::FormatText(bool wholeText) {
  if (FormatLocked || Busy || passRunning_ || NoCanvas()) return;
  int count = 0;
  for (TParagraph* p = FirstPar; p; p = p->Next) ++count;
  const bool progress = count > 100;
  if (progress) BeginProgress(count);
  int dummyLeft = 0, dummyRight = 0;
  // The intrusion test at the first paragraph decides whether pass 1 breaks the text again around
  // placed objects.
  const bool objects = FirstPar && FloatingObjectIntrusion(FirstPar, 0, 0, dummyLeft, dummyRight);
  // passRunning_ makes nested ReplaceText, ReformatAll and FormatText calls return, and
  // suppressPagination_ stops Paginate and PaginateAfterChange, until the passes end.
  passRunning_ = true;
  suppressPagination_ = true;
  const bool caretWasSuspended = CaretSuspended;
  CaretSuspended = true;
  bool restarted = false;
  // Pass 0 formats flagged paragraphs, or all of them with wholeText. Pass 1 formats every
  // paragraph, measuring again only when there are no objects. A restart in pass 1 still ends the
  // loop, since no third pass exists.
  for (int pass = 0; pass < 2; ++pass) {
    const bool all = wholeText || pass > 0;
    int n = 0;
    bool restart = false;
    for (TParagraph* p = FirstPar; p; p = p->Next, ++n) {
      // A provisional top below the paragraph before, so that the wrap round
      // positioned objects looks at the right band; pagination sets the final y.
      if (p->Prev && !p->Has(pfCellHasPrev)) {
        const TLine* above = LastLine(p->Prev);
        p->FirstLine->Y = above->Y + above->Height;
      }
      if (all || p->Has(pfNeedsFormat)) {
        if (!p->Has(pfHidden) && (pass == 0 || !objects)) MeasureParagraph(p);
        int change = 0;
        FormatParagraph(p, false, change);
      }
      if (progress) StepProgress(n);
      // Only at the last paragraph, and only once per call, the text height goes to the scroll-bar
      // callback. A true return means the bar's change altered the window width, so offsets are
      // recomputed and everything is formatted again.
      if (WordWrap && OnUpdateVertScrollBar && !restarted && !p->Next) {
        const TLine* last = LastLine(p);
        TextHeightValue = last->Y + last->Height;
        if (OnUpdateVertScrollBar()) {
          // The bar appeared or vanished: the window width changed, once.
          restarted = true;
          restart = true;
          UpdatePageOffsets(0);
        }
      }
    }
    if (restart) continue;
    // Pagination is allowed for one call between the passes by dropping both guards, then they are
    // set again for pass 1.
    if (pass == 0 && objects && wholeText) {
      // Break again at the objects' final places, without measuring.
      suppressPagination_ = false;
      passRunning_ = false;
      Paginate(nullptr);
      passRunning_ = true;
      suppressPagination_ = true;
      continue;
    }
    break;
  }
  passRunning_ = false;
  suppressPagination_ = false;
  if (progress) EndProgress();
  Paginate(nullptr);
  // A caret that was suspended before the call stays suspended, and nothing is scrolled, reported
  // or repainted.
  if (caretWasSuspended) return;
  CaretSuspended = false;
  ScrollToCursor();
  if (OnCaretPlaced) OnCaretPlaced(CaretRect.bottom() + 1);
  PostUpdate(wpuParagraphState | wpuCharacterState);
  Repaint();
}

// Stacks par and every paragraph after it from par's first-line Y and returns the bottom of the
// last line. Returns 0 when locked or when par is null.
int TWPRTFTextPaint::FormatFromParagraph(TParagraph* par) {
  if (FormatLocked || !par) return 0;
  const bool wasMeasuring = measuring_;
  TParagraph* last = par;
  int y = par->FirstLine->Y;
  for (TParagraph* p = par; p; p = p->Next) {
    p->FirstLine->Y = y;
    MeasureParagraph(p);
    int change = 0;
    FormatParagraph(p, false, change);
    for (TLine* l = p->FirstLine; l; l = l->Next) {
      l->Y = y;
      // The last line of a cell that has a following cell does not advance y, so the next cell
      // starts at the same y, beside it.
      if (!p->Has(pfCellHasNext) || l->Next) y += l->Height;
    }
    last = p;
  }
  measuring_ = wasMeasuring;
  const TLine* l = LastLine(last);
  return l->Y + l->Height;
}

void TWPRTFTextPaint::FormatSpecialTexts() {
  // All headers and footers are skipped while any of them is being edited.
  if (FormatLocked || NoCanvas() || SpecialTextEdited != 0) return;
  for (TWPSpecialTextProperty* t : SpecialTexts) {
    if (!t || !t->FirstPar) continue;
    // specialTextFormatting_ is 1 for a header and 2 otherwise, only for the duration of this
    // text's formatting. Each text is laid out from y 0.
    specialTextFormatting_ = t->IsHeader ? 1 : 2;
    t->FirstPar->FirstLine->Y = 0;
    FormatFromParagraph(t->FirstPar);
    t->UpdateHeight();
    specialTextFormatting_ = 0;
  }
}

void TWPRTFTextPaint::ReformatAllTexts() {
  ApplyZoomMetrics();
  Header.UpdateTabAndTextMetrics();
  const bool wasMeasuring = measuring_;
  // measuring_ is off for the duration and restored after, as FormatFromParagraph also restores
  // it.
  measuring_ = false;
  FormatSpecialTexts();
  Paginate(nullptr);
  measuring_ = wasMeasuring;
}

void TWPRTFTextPaint::ReformatVisible() {
  for (TParagraph* p = FirstPar; p; p = p->Next) {
    int h = 0;
    // The height includes each line's space above and below, so the paragraph's whole band is
    // tested.
    for (TLine* l = p->FirstLine; l; l = l->Next) h += l->Height + l->SpaceAbove + l->SpaceBelow;
    const int y = p->FirstLine->Y;
    // Marks paragraphs overlapping the window. Example: ScrollY 1000 and window height 500; a top
    // of 1400 with height 200 is marked, but a top of 1500 is not.
    if (y < ScrollY + WindowHeightLayout && y + h >= ScrollY) MarkForFormat(p);
  }
  Reformat(1);
}

// Returns false when no object reaches below par's top.
bool TWPRTFTextPaint::ReflowAroundObjects(TParagraph* par) {
  if (!par) return false;
  int reach = 0;
  const int top = par->FirstLine->Y;
  for (const TTextObj& ref : ObjectRefs) {
    // Only positioned, paragraph-relative objects in the text layer that are anchored at or before
    // par count.
    if (ref.PositionMode != tpParagraphRelative || !ref.Positioned || ref.Layer != TextLayer) continue;
    if (ref.Anchor > par->Index) continue;
    const int anchorY = ParagraphTopByIndex(ref.Anchor);
    // Reach is the object's bottom relative to par's top. Example: anchor top 200, object bottom
    // 300 units below the anchor, par top 350; reach is 150, so paragraphs with tops up to 500 are
    // rebroken.
    reach = std::max(reach, anchorY + YUnits(ref.RelY + ref.Height) - top);
  }
  if (reach <= 0) return false;
  bool any = false;
  for (TParagraph* p = par; p && p->FirstLine->Y <= top + reach; p = p->Next) {
    int change = 0;
    FormatParagraph(p, true, change);
    // Paginating after each paragraph moves the next paragraph's Y before the loop condition tests
    // it.
    Paginate(nullptr);
    any = true;
  }
  return any;
}

int TWPRTFTextPaint::ReplaceText(TParagraph* par, TLine* line, int index, int oldCount,
                                 const QString& text) {
  // Edits are refused while a format pass runs, and 0 is returned.
  if (passRunning_) return 0;
  const int n = TWPRTFTextIo::ReplaceText(par, line, index, oldCount, text);
  if (!par || NoCanvas()) return n;
  MeasureParagraph(par);
  // The paragraph is always remeasured. It is broken and paginated only outside a pass that
  // suppresses pagination.
  if (!suppressPagination_) {
    int change = 0;
    FormatParagraph(par, false, change);
    Paginate(nullptr);
  }
  return n;
}

int TWPRTFTextPaint::PaginateAfterChange(TParagraph* first, TParagraph* last) {
  if (Busy || Formatting || FormatLocked || suppressPagination_ || NoCanvas()) return 0;
  const int height = PaginateChanged(first, last);
  // A negative result from PaginateChanged keeps the previous text height, but the screen height
  // is still recomputed.
  if (height >= 0) TextHeightValue = height;
  TextHeightScreen = LayoutToScreen(TextHeightValue);
  if (!(PaintState & psNoScroll) && OnUpdateVertScrollBar) OnUpdateVertScrollBar();
  return TextHeightValue;
}

int TWPRTFTextPaint::Paginate(TParagraph* start) {
  if (Busy || Formatting || FormatLocked || suppressPagination_ || NoCanvas()) return 0;
  TextHeightValue = TWPRTFTextIo::Paginate(start);
  TextHeightScreen = LayoutToScreen(TextHeightValue);
  // Scroll bars are updated only for a full pagination, that is, with a null start.
  if (!start && !(PaintState & psNoScroll)) {
    if (OnUpdateVertScrollBar) OnUpdateVertScrollBar();
    if (OnUpdateHorzScrollBar) OnUpdateHorzScrollBar();
  }
  return TextHeightValue;
}

void TWPRTFTextPaint::Clear() {
  // The paint-side records and marker pointers are reset before the base class clears the text.
  ObjectRects.clear();
  painted_.clear();
  markerPar_ = nullptr;
  markerLine_ = nullptr;
  TWPRTFTextIo::Clear();
}
