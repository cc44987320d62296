// Drawing through a QPainter with the engine's own advances.
#include "docengine/model/qtcanvas.h"

#include <QFont>
#include <QGlyphRun>
#include <QPaintDevice>
#include <algorithm>
#include <cmath>

#include "docengine/model/fontfallback.h"
#include "docengine/model/fontsubst.h"
#include "core/convert.h"

// A positive dpi is used for both axes; otherwise the device's logical dpi applies, or 96 without
// a device. The painter's transform at this moment becomes the base that every later transform
// builds on. Shapes are drawn without antialiasing and text with it.
TWPQtCanvas::TWPQtCanvas(QPainter* painter, int dpi, bool printer)
    : painter_(painter), printer_(printer) {
  QPaintDevice* device = painter_ ? painter_->device() : nullptr;
  dpiX_ = dpi > 0 ? dpi : (device ? device->logicalDpiX() : 96);
  dpiY_ = dpi > 0 ? dpi : (device ? device->logicalDpiY() : 96);
  if (painter_) {
    base_ = painter_->worldTransform();
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, true);
  }
}

// The painter is left with the pen it had before any text run.
TWPQtCanvas::~TWPQtCanvas() {
  if (painter_ && painter_->isActive()) UseLinePen();
}

// The line pen is remembered only when switching from it, so consecutive text runs never overwrite
// the saved line pen with the text pen.
void TWPQtCanvas::UseTextPen() {
  if (textPen_ && textPenColour_ == fontColour_) return;
  if (!textPen_) linePen_ = painter_->pen();
  painter_->setPen(fontColour_);
  textPen_ = true;
  textPenColour_ = fontColour_;
}

void TWPQtCanvas::UseLinePen() {
  if (!textPen_) return;
  painter_->setPen(linePen_);
  textPen_ = false;
}

// ColourToRGB keeps red in the low byte and blue in bits 16 to 23: 0x00FF8040 gives red 0x40,
// green 0x80 and blue 0xFF.
QColor TWPQtCanvas::ToQColor(TColor colour) {
  const int32_t rgb = ColourToRGB(colour);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

QSize TWPQtCanvas::DeviceSize() const {
  QPaintDevice* device = painter_ ? painter_->device() : nullptr;
  return device ? QSize(device->width(), device->height()) : QSize();
}

// The translation comes before the scale, so origin_ stays in device pixels. At 1440 units and 96
// dpi, the scale is 96/1440 = 1/15. With units 0, layout coordinates are device pixels.
void TWPQtCanvas::ApplyTransform() {
  if (!painter_) return;
  QTransform t = base_;
  t.translate(origin_.x(), origin_.y());
  if (units_ > 0) t.scale(double(dpiX_) / units_, double(dpiY_) / units_);
  painter_->setWorldTransform(t);
}

void TWPQtCanvas::SetUnitsPerInch(int units) {
  units_ = std::max(units, 0);
  ApplyTransform();
}

// Layout units are turned into pixels before being added to the origin: at 1440 units and 96 dpi,
// dx 150 becomes 10 pixels.
void TWPQtCanvas::Translate(int dx, int dy) {
  const double sx = units_ > 0 ? double(dpiX_) / units_ : 1.0;
  const double sy = units_ > 0 ? double(dpiY_) / units_ : 1.0;
  origin_ += QPointF(dx * sx, dy * sy);
  ApplyTransform();
}

// The line pen goes back first, so the painter state being saved, and later restored, holds no
// text pen.
void TWPQtCanvas::Save() {
  if (!painter_) return;
  UseLinePen();
  saved_.push_back({units_, origin_});
  painter_->save();
}

// The painter's restore may bring back a different pen, so the text pen is treated as gone. Units
// and origin come off the canvas's own stack, because ApplyTransform rebuilds the transform from
// them.
void TWPQtCanvas::Restore() {
  if (!painter_ || saved_.empty()) return;
  painter_->restore();
  textPen_ = false;
  units_ = saved_.back().Units;
  origin_ = saved_.back().Origin;
  saved_.pop_back();
  ApplyTransform();
}

// An existing clip is narrowed, and replaced only when there is none.
void TWPQtCanvas::ClipTo(const QRect& r) {
  if (painter_) painter_->setClipRect(r, painter_->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void TWPQtCanvas::ClipTo(const QRegion& r) {
  if (painter_) painter_->setClipRegion(r, painter_->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

// After this, the painter's pen is the line pen, so UseLinePen leaves it alone. The width is
// judged in device pixels: at 1440 units and 96 dpi, width 15 is 1.0 px and becomes cosmetic,
// while width 30 is 2.0 px and is kept in layout units.
void TWPQtCanvas::SetPen(TColor colour, int width, TWPPenStyle style) {
  if (!painter_) return;
  textPen_ = false;
  if (style == TWPPenStyle::Clear) {
    painter_->setPen(Qt::NoPen);
    return;
  }
  QPen pen(ToQColor(colour));
  const double scale = units_ > 0 ? double(dpiX_) / units_ : 1.0;
  if (width * scale < 1.5) {
    pen.setWidth(0);  // one device pixel, whatever the transform
    pen.setCosmetic(true);
  } else {
    pen.setWidthF(width);
  }
  pen.setCapStyle(Qt::FlatCap);
  if (style == TWPPenStyle::Dotted) pen.setStyle(Qt::DotLine);
  if (style == TWPPenStyle::Dashed) pen.setStyle(Qt::DashLine);
  painter_->setPen(pen);
}

// brush_ is also the background fill of opaque text runs.
void TWPQtCanvas::SetBrush(TColor colour) {
  brush_ = ToQColor(colour);
  brushClear_ = false;
  if (painter_) painter_->setBrush(brush_);
}

void TWPQtCanvas::SetBrushClear() {
  brushClear_ = true;
  if (painter_) painter_->setBrush(Qt::NoBrush);
}

// The colour is taken on every call. The raw font is looked up later, by Raw(), and only when the
// font differs from the current one.
void TWPQtCanvas::SetFont(const TWPCanvasFont& font, TColor colour) {
  fontColour_ = ToQColor(colour);
  if (rawValid_ && font == font_) return;
  font_ = font;
  symbol_ = IsSymbolFace(font.Face) || font.Charset == 2;
  rawValid_ = false;
}

// Raw fonts are cached by lowercased face before substitution, pixel size, bold and italic, with a
// height of at least 1 pixel. The measurer builds its fonts the same way, so the drawn glyphs
// match the measured advances.
const QRawFont& TWPQtCanvas::Raw() {
  if (rawValid_) return raw_;
  const int pixels = std::max(font_.PixelHeight, 1);
  const QString key =
      QStringLiteral("%1|%2|%3|%4").arg(font_.Face.toLower()).arg(pixels).arg(font_.Bold).arg(font_.Italic);
  auto it = fonts_.constFind(key);
  if (it == fonts_.constEnd()) {
    QFont q(SubstituteFontFace(font_.Face.isEmpty() ? QStringLiteral("Arial") : font_.Face));
    q.setPixelSize(pixels);
    q.setBold(font_.Bold);
    q.setItalic(font_.Italic);
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::NoSubpixelAntialias));
    it = fonts_.insert(key, QRawFont::fromFont(q));
  }
  raw_ = *it;
  rawValid_ = true;
  return raw_;
}

// Empty or inverted rectangles draw nothing.
void TWPQtCanvas::FillRect(const QRect& r, TColor colour) {
  if (painter_ && r.isValid()) painter_->fillRect(r, ToQColor(colour));
}

void TWPQtCanvas::DrawLine(int x1, int y1, int x2, int y2) {
  if (!painter_) return;
  UseLinePen();
  painter_->drawLine(x1, y1, x2, y2);
}

void TWPQtCanvas::DrawRect(const QRect& r) {
  if (!painter_) return;
  UseLinePen();
  painter_->drawRect(r);
}

void TWPQtCanvas::DrawTextRun(int x, int baseline, QStringView text, const int* advances,
                              const QRect& box, uint8_t flags) {
  if (!painter_) return;
  // The opaque background is filled even when no glyph is drawn afterwards.
  if ((flags & trOpaque) && !brushClear_ && box.isValid()) painter_->fillRect(box, brush_);
  const QRawFont& raw = Raw();
  if (!raw.isValid() || text.isEmpty()) return;
  // Glyphs go out in runs of one font: the face's own, or the fallback font
  // of a character the face lacks.
  std::vector<QGlyphRun> runs;
  // Glyphs are gathered into runs of one font, and a change of font closes the current run.
  QRawFont runFont = raw;
  glyphs_.clear();
  positions_.clear();
  auto flush = [&] {
    if (glyphs_.empty()) return;
    QGlyphRun run;
    run.setRawFont(runFont);
    run.setGlyphIndexes(QList<quint32>(glyphs_.begin(), glyphs_.end()));
    run.setPositions(QList<QPointF>(positions_.begin(), positions_.end()));
    runs.push_back(run);
    glyphs_.clear();
    positions_.clear();
  };
  auto add = [&](const QRawFont& font, quint32 glyph, int at) {
    if (!(font == runFont)) {
      flush();
      runFont = font;
    }
    glyphs_.push_back(glyph);
    positions_.emplace_back(at, baseline);
  };
  // A glyph index of 0 is dropped, and the fallback font is tried only for non-symbol faces when
  // NeedsFallback asks for it.
  auto place = [&](const QChar* chars, int count, char32_t code, int at) {
    quint32 g[2] = {0, 0};
    int n = count;
    if (!raw.glyphIndexesForChars(chars, count, g, &n) || n < 1) return;
    if (!symbol_ && NeedsFallback(g[0], code)) {
      const QRawFont fallback = FallbackRawFont(raw, code);
      quint32 fg[2] = {0, 0};
      int fn = count;
      if (fallback.isValid() && fallback.glyphIndexesForChars(chars, count, fg, &fn) && fn > 0 && fg[0] != 0) {
        add(fallback, fg[0], at);
        return;
      }
    }
    if (g[0] != 0) add(raw, g[0], at);
  };
  // Each character is placed at the running sum of the advances before it, so without advances
  // every glyph lands on x.
  int pos = x;
  for (qsizetype i = 0; i < text.size(); ++i) {
    char16_t c = text[i].unicode();
    const int advance = advances ? advances[i] : 0;
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
      // One glyph for the pair; the pair's advances add up.
      const QChar pair[2] = {text[i], text[i + 1]};
      place(pair, 2, QChar::surrogateToUcs4(pair[0], pair[1]), pos);
      pos += advance + (advances ? advances[i + 1] : 0);
      ++i;
      continue;
    }
    if (symbol_) c = SymbolFontChar(font_.Face, c);
    // Spaces and control characters draw nothing but still move the position by their advance.
    if (c > u' ' || c >= 0xA0) {
      const QChar qc(c);
      place(&qc, 1, c, pos);
    }
    pos += advance;
  }
  flush();
  if (runs.empty()) return;
  const bool clip = (flags & trClipped) && box.isValid();
  UseTextPen();
  if (clip) {
    painter_->save();
    painter_->setClipRect(box, painter_->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  }
  // The positions are already absolute, so each run is drawn at the origin.
  for (const QGlyphRun& run : runs) painter_->drawGlyphRun(QPointF(0, 0), run);
  if (clip) painter_->restore();
}

// Each character's advance is measured on its own, so no pair spacing between neighbours applies.
void TWPQtCanvas::DrawText(int x, int baseline, QStringView text) {
  if (!painter_ || text.isEmpty()) return;
  const QRawFont& raw = Raw();
  if (!raw.isValid()) return;
  std::vector<int> advances(size_t(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) advances[size_t(i)] = TextWidth(text.mid(i, 1));
  DrawTextRun(x, baseline, text, advances.data(), QRect(), 0);
}

// Design-metric advances are summed and rounded once, so two characters of 3.4 each give 7 here,
// while DrawText's per-character widths give 3 plus 3.
int TWPQtCanvas::TextWidth(QStringView text) {
  const QRawFont& raw = Raw();
  if (!raw.isValid()) return 0;
  QString s = text.toString();
  if (symbol_)
    for (QChar& c : s) c = QChar(SymbolFontChar(font_.Face, c.unicode()));
  const QList<quint32> glyphs = raw.glyphIndexesForString(s);
  const QList<QPointF> advances = raw.advancesForGlyphIndexes(
      glyphs, QRawFont::LayoutFlags(QRawFont::SeparateAdvances | QRawFont::UseDesignMetrics));
  double w = 0;
  for (const QPointF& a : advances) w += a.x();
  return int(std::lround(w));
}

void TWPQtCanvas::DrawImage(const QRect& target, const QImage& image) {
  if (painter_ && !image.isNull()) painter_->drawImage(target, image);
}

// This works only when painting into a QImage; for any other device it returns false. The copy is
// redrawn shifted with no transform and clipped to r, so pixels moved outside r are dropped and
// the uncovered strip keeps its old pixels.
bool TWPQtCanvas::ScrollPixels(const QRect& r, int dx, int dy) {
  if (!painter_) return false;
  auto* image = dynamic_cast<QImage*>(painter_->device());
  if (!image) return false;
  // r is in device pixels: the pixels move as they are.
  const QImage copy = image->copy(r);
  painter_->save();
  painter_->resetTransform();
  painter_->setClipRect(r);
  painter_->drawImage(r.topLeft() + QPoint(dx, dy), copy);
  painter_->restore();
  return true;
}
