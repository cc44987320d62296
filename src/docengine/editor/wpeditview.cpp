// The editor control's view settings: zoom and automatic zoom, character
// resizing, layout mode and page offsets, the screen resolution mode, word
// wrap and edit-box modes, view options, the background picture, the link to
// the printer (WYSIWYG), and the two scroll bars.
//
// The scroll bars show the engine's state; moving them asks the engine to
// scroll (it moves the picture's pixels and paints only the uncovered band).
// Vertical ranges above 10000 are divided by 100 and scaled back on use.
#include <QScrollBar>
#include <algorithm>

#include "core/numeric.h"
#include "docengine/editor/wprichtext.h"
#include "docengine/model/refprinter.h"

namespace {

// Values below 1 mean 100, and values 1 to 9 are raised to 10. So 0 gives 100, 5 gives 10 and 150
// stays 150.
int ZoomValue(int percent) {
  if (percent < 1) return 100;
  return std::max(percent, 10);
}

}  // namespace

// ---- Zoom ----

void TWPCustomRtfEdit::SetZooming(int percent) {
  TWPRTFTextInput& e = *engine_;
  percent = ZoomValue(percent);
  if (percent == e.Zoom) return;
  objectEnv_->DeactivateObject();
  // A zoom set by hand turns automatic zoom off. Calls from AutoZoomTo set autoZoomRunning_ first,
  // so their mode survives.
  if (!autoZoomRunning_) autoZoom_ = wpAutoZoomOff;
  if (e.ScreenResMode == rmNormal) e.ResetFontCache();
  // Zooming out with the view scrolled left of 0 resets ScrollX to 0.
  if (percent < e.Zoom && e.ScrollX < 0) e.ScrollX = 0;
  e.SetZoom(percent);
  // Scroll bars and the scroll position are updated before ReformatAllTexts, and again afterwards
  // from the reformatted heights.
  UpdateVertScrollBar();
  e.ScrollToCursor();
  e.ReformatAllTexts();
  UpdateVertScrollBar();
  UpdateHorzScrollBar();
  e.ScrollToCursor();
  // The handlers get the caret's x and top converted to screen units.
  if (e.OnXPosChanged) e.OnXPosChanged(this, e.LayoutToScreen(e.CaretX));
  if (e.OnYPosChanged) e.OnYPosChanged(this, e.LayoutToScreen(e.CaretRect.top()));
  PaintIntoPicture();
  if (OnChangeZooming) OnChangeZooming(this);
}

void TWPCustomRtfEdit::SetResizing(int percent) {
  TWPRTFTextInput& e = *engine_;
  percent = ZoomValue(percent);
  // Uses the same normalisation as zoom, and nothing changes if the value is already set.
  if (percent == e.Resizing) return;
  e.SetResizing(percent);
  UpdateVertScrollBar();
  e.ScrollToCursor();
  PaintIntoPicture();
}

void TWPCustomRtfEdit::SetAutoZoom(TWPAutoZoom mode) {
  if (mode == autoZoom_) return;
  autoZoom_ = mode;
  // The flag keeps SetZooming from setting autoZoom_ back to off during the zoom. Modes other than
  // width and full page are only stored.
  autoZoomRunning_ = true;
  if (mode == wpAutoZoomWidth) AutoZoomTo(true, false);
  else if (mode == wpAutoZoomFullPage) AutoZoomTo(true, true);
  autoZoomRunning_ = false;
}

// Each zoom is the client size times 100 over the page size in screen pixels plus 2 * XOffset +
// 10. A 12240-twip page at 96 ppi is 816 pixels, and with XOffset 20 that gives 866. An
// 866-pixel-wide client therefore gives 100. Outside the layout modes, the margins are taken off
// the page first.
void TWPCustomRtfEdit::AutoZoomTo(bool width, bool height) {
  TWPRTFTextInput& e = *engine_;
  const TTextHeader& h = e.Header;
  const bool layout = layoutMode_ == wplayLayout || layoutMode_ == wplayFullLayout;
  const int ppi = e.ScreenPixelsPerInch;
  const int x2 = 2 * e.XOffset + 10;
  const int pageW = layout ? h.PageWidth() : h.PageWidth() - h.LeftMargin() - h.RightMargin();
  const int pageH = layout ? h.PageHeight() : h.PageHeight() - h.TopMargin() - h.BottomMargin();
  const QSize client = viewport()->size();
  const int widthZoom = MulDiv(client.width(), 100, std::max(1, MulDiv(pageW, ppi, 1440) + x2));
  const int visibleH = std::max(1, MulDiv(pageH, ppi, 1440) + x2);
  const int heightZoom = MulDiv(client.height(), 100, visibleH);
  // The flag is saved and restored, so a call from SetAutoZoom keeps it set.
  const bool running = autoZoomRunning_;
  autoZoomRunning_ = true;
  if (width && height) {
    // Fitting both ways takes the smaller zoom so that the whole page shows.
    SetZooming(std::min(widthZoom, heightZoom));
  } else if (width) {
    e.ScrollX = 0;
    SetZooming(widthZoom);
  } else if (height) {
    if (e.TextHeightValue < visibleH) e.ScrollY = 0;
    SetZooming(heightZoom);
  }
  autoZoomRunning_ = running;
  e.UpdateCaret();
  e.ScrollToCursor();
  UpdateCaretGeometry();
}

// ---- Layout ----

void TWPCustomRtfEdit::SetLayoutMode(TWPLayoutMode mode) {
  if (mode == layoutMode_) return;
  layoutMode_ = mode;
  engine_->SetLayoutMode(mode);
  engine_->UpdatePageOffsets(0);
  engine_->Paginate(nullptr);
  UpdateVertScrollBar();
  PaintIntoPicture();
}

void TWPCustomRtfEdit::SetXOffset(int pixels) {
  TWPRTFTextInput& e = *engine_;
  // Both offsets get the same value, and nothing happens only when both already have it.
  if (pixels == e.XOffset && pixels == e.XOffset2) return;
  e.XOffset = e.XOffset2 = pixels;
  e.UpdatePageOffsets(0);
  PaintIntoPicture();
}

void TWPCustomRtfEdit::SetYOffset(int twips) {
  // The stored distance is twice the argument. UpdatePrinterMetrics then re-formats, and the
  // vertical range adds LayoutDistance to each page.
  engine_->Header.LayoutDistance = 2 * twips;
  UpdatePrinterMetrics();
}

void TWPCustomRtfEdit::SetScreenResMode(TWPScreenResMode mode) {
  TWPRTFTextInput& e = *engine_;
  if (mode == e.ScreenResMode) return;
  e.SetScreenResMode(mode);
  SyncWindowSize();
  e.UpdateCaret();
  e.ScrollToCursor();
  UpdateVertScrollBar();
  PaintIntoPicture();
}

void TWPCustomRtfEdit::SetWordWrap(bool on) {
  TWPRTFTextInput& e = *engine_;
  e.SetWordWrap(on);
  // The limit-width mode always follows word wrap.
  if (on) editBoxModes_ |= wpemLimitTextWidth;
  else editBoxModes_ &= uint8_t(~wpemLimitTextWidth);
  UpdateVertScrollBar();
  UpdateHorzScrollBar();
  PaintIntoPicture();
}

void TWPCustomRtfEdit::SetEditBoxModes(uint8_t modes) {
  // The engine keeps the modes (limiting the height and letting text flow on
  // exclude each other there) and its snapshot of the text before a change.
  TWPRTFTextInput& e = *engine_;
  e.SetEditBoxModes(modes);
  // The engine may change the modes it was given, so the control keeps what it reports back.
  editBoxModes_ = e.EditBoxModes();
  modes = editBoxModes_;
  if (bool(modes & wpemLimitTextWidth) != e.WordWrap) e.SetWordWrap(modes & wpemLimitTextWidth);
  // With a height limit, a vertical-only bar setting, or word wrap with any bars, becomes none.
  // Both bars become horizontal only.
  if (modes & wpemLimitTextHeight) {
    if (scrollBars_ == ssVertical || (e.WordWrap && scrollBars_ != ssNone)) SetScrollBars(ssNone);
    else if (scrollBars_ == ssBoth) SetScrollBars(ssHorizontal);
  }
}

void TWPCustomRtfEdit::SetViewOptions(uint32_t options) {
  TWPRTFTextInput& e = *engine_;
  const uint32_t old = e.ViewOptions;
  e.ViewOptions = options;
  e.ShowInvisibleText = (options & wpShowInvisibleText) != 0;
  // XOR finds whether wpShowInvisibleText changed, and only that change forces a full re-format.
  if ((old ^ options) & wpShowInvisibleText) e.ReformatAll();
  UpdateVertScrollBar();
  PaintIntoPicture();
}

// ---- Background ----

void TWPCustomRtfEdit::UpdateBackgroundBitmap() {
  TWPRTFTextInput& e = *engine_;
  // A transparent control leaves the engine's picture as it is.
  if (Transparent) return;
  e.BackgroundImage = backgroundImage_;
}

void TWPCustomRtfEdit::SetBackgroundImage(const QImage& image) {
  // A null image clears the background.
  if (image.isNull()) {
    ClearBackgroundImage();
    return;
  }
  backgroundImage_ = image;
  UpdateBackgroundBitmap();
  PaintIntoPicture();
}

void TWPCustomRtfEdit::ClearBackgroundImage() {
  if (backgroundImage_.isNull()) return;
  backgroundImage_ = QImage();
  // The engine's copy is cleared even on a transparent control.
  engine_->BackgroundImage = QImage();
  PaintIntoPicture();
}

void TWPCustomRtfEdit::SetBackgroundScrolling(bool on) {
  engine_->BackgroundScrolling = on;
  PaintIntoPicture();
}

// ---- The printer link ----

void TWPCustomRtfEdit::SetWYSIWYG(bool on) {
  wysiwyg_ = on;
  UpdatePrinterMetrics();
}

void TWPCustomRtfEdit::UpdatePrinterMetrics() {
  TWPRTFTextInput& e = *engine_;
  e.ResetFontCache();
  // With WYSIWYG, if any printer exists and the reference printer is unselected or not the current
  // one, the default is selected. Any exception turns WYSIWYG off. The text is re-formatted in
  // every case.
  if (wysiwyg_) {
    try {
      if (!PrinterDirectory().PrinterNames().isEmpty() && (!ReferencePrinter().Selected ||
          ReferencePrinter().DeviceName != PrinterDirectory().CurrentPrinter()))
        SelectDefaultReferencePrinter();
    } catch (...) {
      wysiwyg_ = false;
    }
  }
  e.ReformatAll();
  UpdateVertScrollBar();
  PaintIntoPicture();
}

// ---- Scroll bars ----

void TWPCustomRtfEdit::SetScrollBars(TWPScrollBars bars) {
  scrollBars_ = bars;
  const bool v = bars == ssVertical || bars == ssBoth;
  const bool h = bars == ssHorizontal || bars == ssBoth;
  setVerticalScrollBarPolicy(v ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  UpdateVertScrollBar();
  UpdateHorzScrollBar();
}

void TWPCustomRtfEdit::UpdateHorzScrollBar() {
  TWPRTFTextInput& e = *engine_;
  // Skipped while bars are being set, to avoid re-entry, while painting is suspended, or under
  // repaintLock_.
  if (settingBars_ || e.PaintingSuspended || repaintLock_ > 0) return;
  QScrollBar* bar = horizontalScrollBar();
  // The range is the wrapped width in screen pixels plus both page offsets, less the window width.
  const int textWidth = e.LayoutToScreen(e.WrapWidth) + e.LeftPageOffset + e.RightPageOffset;
  const int range = textWidth - e.WindowWidth;
  const int position = e.LayoutToScreen(-e.ScrollX);
  if (scrollBars_ != ssHorizontal && scrollBars_ != ssBoth) return;
  settingBars_ = true;
  bar->blockSignals(true);
  // The bar is shown only without word wrap and with at least 1 pixel to scroll. While the bar is
  // in use its hiding waits in hideHorzPending_.
  if (!e.WordWrap && range >= 1) {
    hideHorzPending_ = false;
    bar->setRange(0, range);
    bar->setPageStep(std::max(1, e.WindowWidth));
    bar->setSingleStep(1);
    bar->setValue(position);
  } else if (scrollBarInUse_) {
    hideHorzPending_ = true;
  } else {
    bar->setRange(0, 0);
  }
  bar->blockSignals(false);
  settingBars_ = false;
}

bool TWPCustomRtfEdit::UpdateVertScrollBar() {
  TWPRTFTextInput& e = *engine_;
  if (settingBars_ || e.PaintingSuspended || repaintLock_ > 0) return false;
  int total = 0;
  if (layoutMode_ == wplayLayout || layoutMode_ == wplayFullLayout) {
    // In layout modes the height is the page height plus LayoutDistance, in pixels, times the page
    // count. Otherwise it is the text height, scaled by zoom in rm1440.
    total = MulDiv(e.Header.PageHeight() + e.Header.LayoutDistance, e.Header.YPixelsPerInch, 1440) *
            std::max(1, e.PageCount());
  } else {
    total = e.TextHeightValue;
    if (e.ScreenResMode == rm1440 && e.Zoom != 100) total = MulDiv(total, e.Zoom, 100);
  }
  const int visible = e.WindowHeightLayout;
  int range = std::max(0, total - visible), position = e.ScrollY, step = 16, page = std::max(1, visible);
  vScale_ = 1.0;
  // Ranges of 10001 and more are divided by 100 and vScale_ records the factor. A total of 50000
  // with 800 visible gives range 492, page 8 and step 1.
  if (total - visible >= 10001) {
    range /= 100;
    position /= 100;
    step = 1;
    page = std::max(1, page / 100);
    vScale_ = 100.0;
  }
  if (scrollBars_ != ssVertical && scrollBars_ != ssBoth) return false;
  QScrollBar* bar = verticalScrollBar();
  const bool wasShown = bar->maximum() > 0;
  settingBars_ = true;
  bar->blockSignals(true);
  if (visible < total) {
    bar->setRange(0, range);
    bar->setPageStep(page);
    bar->setSingleStep(step);
    bar->setValue(position);
  } else {
    bar->setRange(0, 0);
  }
  bar->blockSignals(false);
  settingBars_ = false;
  // When everything fits, a view that was scrolled down returns to the top.
  if (visible >= total && e.ScrollY > 0) {
    e.ScrollY = 0;
    PaintIntoPicture();
  }
  // Returns true only when the bar appeared or disappeared while word wrap is on.
  return wasShown != (bar->maximum() > 0) && e.WordWrap;
}

void TWPCustomRtfEdit::SetScrollBarInUse(bool on) {
  scrollBarInUse_ = on;
  // Releasing the bar carries out a hide that UpdateHorzScrollBar postponed.
  if (!on && hideHorzPending_) {
    hideHorzPending_ = false;
    UpdateHorzScrollBar();
  }
}

void TWPCustomRtfEdit::scrollContentsBy(int, int) {
  // The engine scrolls its own picture (ScrollBarAction).
}

// Slider actions map to engine scroll kinds, and any other action is ignored. A vertical slider
// value is scaled back by vScale_ and rounded, so 492 becomes 49200.
void TWPCustomRtfEdit::ScrollBarAction(bool horizontal, int action) {
  TWPRTFTextInput& e = *engine_;
  if (EditLock || settingBars_) return;
  scrollBarInUse_ = true;
  int kind = -1;
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: kind = wpsLineUp; break;
    case QAbstractSlider::SliderSingleStepAdd: kind = wpsLineDown; break;
    case QAbstractSlider::SliderPageStepSub: kind = wpsPageUp; break;
    case QAbstractSlider::SliderPageStepAdd: kind = wpsPageDown; break;
    case QAbstractSlider::SliderToMinimum: kind = wpsTop; break;
    case QAbstractSlider::SliderToMaximum: kind = wpsBottom; break;
    case QAbstractSlider::SliderMove: kind = wpsTrack; break;
    default: return;
  }
  QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
  if (horizontal) {
    const int position = bar->maximum() > 0 ? e.ScreenToLayout(bar->sliderPosition()) : 0;
    e.ScrollHorizontal(kind, position);
    if (e.OnXPosChanged) e.OnXPosChanged(this, e.LayoutToScreen(-e.ScrollX));
    UpdateHorzScrollBar();
  } else {
    const int position = bar->maximum() > 0 ? int(bar->sliderPosition() * vScale_ + 0.5) : 0;
    e.ScrollVertical(kind, position);
    if (e.OnYPosChanged) e.OnYPosChanged(this, e.LayoutToScreen(e.ScrollY));
    UpdateVertScrollBar();
  }
  // The bar shows where the engine went, which a limit may have changed.
  settingBars_ = true;
  // settingBars_ keeps this move from being taken as a new scroll action.
  bar->setSliderPosition(horizontal ? e.LayoutToScreen(-e.ScrollX) : int(e.ScrollY / vScale_));
  settingBars_ = false;
  UpdateCaretGeometry();
}
