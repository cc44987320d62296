// Measuring with real fonts through Qt.
#include "docengine/model/qtmeasurer.h"

#include <QFont>
#include <cmath>

#include "docengine/model/fontfallback.h"
#include "docengine/model/fontsubst.h"

// Fonts are cached with the same key and settings as on the canvas. When the raw font is invalid,
// the height becomes pixels plus a fifth (10 gives 12), the ascent becomes pixels, and the call
// returns false.
bool TWPQtMeasurer::SelectFont(const TWPMeasureFont& font) {
  face_ = font.Face;
  symbol_ = IsSymbolFace(font.Face) || font.Charset == 2;
  const int pixels = std::max(font.PixelHeight, 1);
  const QString key = QStringLiteral("%1|%2|%3|%4")
                          .arg(font.Face.toLower())
                          .arg(pixels)
                          .arg(font.Bold)
                          .arg(font.Italic);
  auto it = fonts_.constFind(key);
  if (it == fonts_.constEnd()) {
    QFont q(SubstituteFontFace(font.Face.isEmpty() ? QStringLiteral("Arial") : font.Face));
    q.setPixelSize(pixels);
    q.setBold(font.Bold);
    q.setItalic(font.Italic);
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::NoSubpixelAntialias));
    it = fonts_.insert(key, QRawFont::fromFont(q));
  }
  raw_ = *it;
  if (!raw_.isValid()) {
    height_ = pixels + pixels / 5;
    ascent_ = pixels;
    return false;
  }
  // Whole units, as a device answers: the line is ascent, descent and leading.
  ascent_ = int(std::ceil(raw_.ascent()));
  height_ = ascent_ + int(std::ceil(raw_.descent())) + int(std::round(raw_.leading()));
  return true;
}

// Without a valid font, every character counts as half the line height, and at least 1.
int TWPQtMeasurer::Width(char16_t ch) {
  if (!raw_.isValid()) return std::max(height_ / 2, 1);
  if (symbol_) ch = SymbolFontChar(face_, ch);
  const QChar c(ch);
  QList<quint32> glyphs = raw_.glyphIndexesForString(QString(c));
  if (glyphs.isEmpty()) return 0;
  const QRawFont* raw = &raw_;
  QRawFont fallback;
  // Surrogate halves never go to the fallback font.
  if (!symbol_ && NeedsFallback(glyphs.first(), ch) && !QChar::isSurrogate(ch)) {
    fallback = FallbackRawFont(raw_, ch);
    if (fallback.isValid()) {
      raw = &fallback;
      glyphs = fallback.glyphIndexesForString(QString(c));
      if (glyphs.isEmpty()) return 0;
    }
  }
  const QList<QPointF> advances = raw->advancesForGlyphIndexes(
      glyphs, QRawFont::LayoutFlags(QRawFont::SeparateAdvances | QRawFont::UseDesignMetrics));
  if (advances.isEmpty()) return 0;
  // The advance is rounded to whole units per character.
  return int(std::lround(advances.first().x()));
}
