// The input layer's construction, the view metrics the control sets (window
// size, word wrap, zoom, resizing, the 1440-units mode, the paint state), the
// edit fonts and the page-list parser of printing.
#include <QStringList>
#include <algorithm>

#include "docengine/model/rtftextinput.h"

TWPRTFTextInput::TWPRTFTextInput(QObject* owner) : TWPRTFTextPaint(owner) {}

TWPRTFTextInput::~TWPRTFTextInput() = default;

int TWPRTFTextInput::WidestLine() const { return FormattedWidth; }

void TWPRTFTextInput::SetWindowHeight(int pixels) {
  // Negative sizes become 0. In rm1440 the layout height is converted from pixels.
  WindowHeight = std::max(pixels, 0);
  WindowHeightLayout = ScreenResMode == rm1440 ? ScreenToLayout(WindowHeight) : WindowHeight;
}

void TWPRTFTextInput::SetLayoutHeight(int height) {
  if (height == WindowHeightLayout) return;
  WindowHeightLayout = height;
  WindowHeight = ScreenResMode == rm1440 ? LayoutToScreen(height) : height;
}

void TWPRTFTextInput::SetWindowWidth(int pixels) {
  // An unchanged width returns early; SetScreenResMode sets WindowWidth to -1 to force a new width
  // through this check.
  if (pixels == WindowWidth) return;
  WindowWidth = std::max(pixels, 0);
  SetLayoutWidth(ScreenResMode == rm1440 ? ScreenToLayout(WindowWidth) : WindowWidth);
  UpdatePageOffsets(0);
}

void TWPRTFTextInput::SetLayoutWidth(int width) {
  // An unchanged width is skipped unless word wrap is on, psKeepHorzScroll is off, and the
  // formatted width differs from WrapWidth.
  if (width == WindowWidthLayout && (!WordWrap || (PaintState & psKeepHorzScroll) || FormattedWidth == WrapWidth))
    return;
  WindowWidth = ScreenResMode == rm1440 ? LayoutToScreen(width) : width;
  WindowWidthLayout = width;
  // Without wrapping, or when keeping horizontal scroll, the document is paginated again;
  // otherwise only page offsets are updated.
  if (!WordWrap || (PaintState & psKeepHorzScroll)) Paginate(nullptr);
  else UpdatePageOffsets(0);
  // Horizontal scrolling returns to the start once the whole formatted width fits.
  if (WindowWidthLayout >= FormattedWidth && ScrollX < 0) ScrollHorizontal(wpsTop, 0);
}

void TWPRTFTextInput::SetWordWrap(bool on) {
  // Nothing happens unless the mode changes, or wrap stays on while the formatted width differs
  // from the window width.
  if (on == WordWrap && !(on && FormattedWidth != WindowWidthLayout)) return;
  WordWrap = on;
  if (!on) WrapTwipsOverride = 0;
  if (!(PaintState & psKeepHorzScroll)) ScrollX = 0;
  UpdatePageOffsets(1);
}

void TWPRTFTextInput::SetZoom(int percent) {
  // Percentages below 1 are ignored. Formatting is set during ApplyZoomMetrics and then restored
  // to its earlier value. In rm1440 no reformat follows.
  if (percent < 1 || percent == Zoom) return;
  const bool formatting = Formatting;
  Formatting = true;
  Zoom = percent;
  ApplyZoomMetrics();
  Formatting = formatting;
  Header.UpdateDeviceMetrics();
  if (ScreenResMode != rm1440) ReformatAll();
  ScrollToCursor();
  Repaint();
}

void TWPRTFTextInput::SetResizing(int percent) {
  if (percent < 1 || percent == Resizing) return;
  Resizing = percent;
  // Cached widths depend on the resizing percentage, so the font cache is reset and every
  // paragraph reformatted.
  ResetFontCache();
  for (TParagraph* p = FirstPar; p; p = p->Next) MarkForFormat(p);
  ReformatAll();
  Repaint();
}

void TWPRTFTextInput::SetScreenResMode(TWPScreenResMode mode) {
  if (mode == ScreenResMode) return;
  TWPRTFTextPaint::SetScreenResMode(mode);
  SetLayoutResolution(mode == rm1440 ? 1440 : ScreenPixelsPerInch);
  SetWindowHeight(WindowHeight);
  const int width = WindowWidth;
  // Setting -1 forces SetWindowWidth past its equality check.
  WindowWidth = -1;
  SetWindowWidth(width);
  UpdateDeviceMetrics();
  ReformatAll();
  Repaint();
}

void TWPRTFTextInput::SetPaintState(uint32_t flags) {
  const uint32_t old = PaintState;
  PaintState = flags;
  // Leaving the no-canvas state zeroes the device resolution, then recomputes device metrics and
  // page offsets.
  if ((old & psNoCanvas) && !(flags & psNoCanvas)) {
    Header.XPixelsPerInch = 0;
    Header.YPixelsPerInch = 0;
    UpdateDeviceMetrics();
    UpdatePageOffsets(1);
  } else if (!(old & psNoZoomResolution) && (flags & psNoZoomResolution) && Zoom != 100) {
    ReformatAll();
  }
  if (!(flags & psNoCanvas)) Repaint();
}

void TWPRTFTextInput::ApplyFontToAttribute(TWPFont& font) {
  const int slot = Header.AddFont(font.Name());
  // Font slots beyond the usable range fall back to 0. The size is clamped to 0 to 255 to fit the
  // byte.
  CurrentAttr.Font = uint8_t(slot < TTextHeader::UsableFontSlots ? slot : 0);
  CurrentAttr.Size = uint8_t(std::clamp(font.Size(), 0, 255));
  CurrentAttr.Style = font.Style();
  int index = -1;
  const TColor colour = font.Color();
  // A colour not found in the table gives index 0. The background is set only when UseBKColor is
  // on and the colour is found; otherwise the earlier value stays.
  if (colour != TWPFont::clNone && Header.ColorToIndex(colour, index) && index >= 0)
    CurrentAttr.SetTextColor(index);
  else
    CurrentAttr.SetTextColor(0);
  const TColor back = font.BKColor();
  if (font.UseBKColor && back != TWPFont::clNone && Header.ColorToIndex(back, index) && index >= 0)
    CurrentAttr.SetBackColor(index);
}

void TWPRTFTextInput::Clear() {
  TWPRTFTextPaint::Clear();
  ClearBlock();
  ScrollY = 0;
  CaretX = CaretY = 0;
  CursorPar = FirstPar;
  CursorLine = FirstPar ? FirstPar->FirstLine : nullptr;
  CursorIndex = 0;
  SelectedObjectNumber = 0;
  SelectedObjectRef = nullptr;
  SelectedObject = nullptr;
  ActiveObjectRef = nullptr;
  lastReportedPar_ = nullptr;
  ApplyFontToAttribute(DefaultFont);
  // The first paragraph's end attribute takes the default font.
  if (FirstPar) FirstPar->EndAttr = CurrentAttr;
}

void TWPRTFTextInput::ReadWith(QIODevice* stream, TWPCustomTextReader* reader) {
  TWPRTFTextPaint::ReadWith(stream, reader);
  TakeAttributeAtCursor();
}

void TWPRTFTextInput::TakeAttributeAtCursor() {
  bool loaded = false;
  if (!PlainFormat && CursorLine && CursorLine->HasAttrs()) {
    const TLine* l = CursorLine;
    const int i = std::clamp(CursorIndex, 0, int(l->Length));
    TAttr a;
    // The attribute comes from the character before the cursor, else the line's first character,
    // else EndAttr when the line is alone in its paragraph.
    if (i > 0) {
      a = l->Attr[size_t(i - 1)];
      loaded = true;
    } else if (l->Length > 0) {
      a = l->Attr[0];
      loaded = true;
    } else if (CursorPar && !l->Prev && !l->Next) {
      a = CursorPar->EndAttr;
      loaded = true;
    }
    if (loaded) {
      // What marks a single character does not carry over to typed text.
      if (a.Style & (afsIsObject | afsIsInsertpoint | afsIsFootnote)) a.Number = 0;
      a.Style &= ~WrtStyle(afsIsObject | afsIsInsertpoint | afsIsFootnote | afsMisSpelled | afsWasChecked);
      // During InternalInsertion the attribute is computed but not applied.
      if (!InternalInsertion) CurrentAttr = a;
    }
  }
  // When no attribute was found on the line, OnTakeAttribute supplies one, except without a canvas
  // or while formatting.
  if (!loaded && !NoCanvas() && !Formatting && OnTakeAttribute) OnTakeAttribute();
}

// Items are separated by commas. A single page gives {page, 0}, a range gives {from, to}, and
// unparsable items are skipped. Pages count 1 toward count and ranges count 2; for example, "1,
// 3-5, x, 7" with count 3 yields {1,0} and {3,5}, then stops.
void ParsePageList(const QString& text, std::pair<int, int>* pairs, int count) {
  if (!pairs || count <= 0) return;
  for (int i = 0; i < count; ++i) pairs[i] = {0, 0};
  int used = 0, pair = 0;
  for (const QString& raw : text.split(u',')) {
    if (used >= count || pair >= count) break;
    const QString item = raw.trimmed();
    const qsizetype dash = item.indexOf(u'-');
    bool ok = false;
    if (dash < 0) {
      const int page = item.toInt(&ok);
      if (!ok) continue;
      pairs[pair++] = {page, 0};
      used += 1;
    } else {
      bool ok2 = false;
      const int from = item.left(dash).trimmed().toInt(&ok);
      // At most 20 characters after the dash are read.
      const int to = item.mid(dash + 1, 20).trimmed().toInt(&ok2);
      if (!ok || !ok2) continue;
      pairs[pair++] = {from, to};
      used += 2;
    }
  }
}
