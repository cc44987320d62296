// Font fallback through a one-character text layout: Qt picks the font from
// its fallback list (fontconfig's), and the glyph run carries it as a raw font.
#include "docengine/model/fontfallback.h"

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QTextLayout>
#include <cmath>

QRawFont FallbackRawFont(const QRawFont& base, char32_t ch) {
  if (!base.isValid()) return QRawFont();
  const int pixels = std::max(1, int(std::lround(base.pixelSize())));
  const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                          .arg(base.familyName())
                          .arg(pixels)
                          .arg(base.weight())
                          .arg(int(base.style()))
                          .arg(uint(ch));
  // One cache per thread (fonts stay in their thread), kept to the end: freed
  // at exit, its fonts would outlive the application object.
  thread_local auto* cache = new QHash<QString, QRawFont>;
  auto it = cache->constFind(key);
  if (it != cache->constEnd()) return *it;
  QFont font(base.familyName());
  font.setPixelSize(pixels);
  font.setWeight(QFont::Weight(base.weight()));
  font.setStyle(base.style());
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::NoSubpixelAntialias));
  QTextLayout layout(QString::fromUcs4(&ch, 1), font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QRawFont found;
  for (const QGlyphRun& run : layout.glyphRuns()) {
    const QRawFont raw = run.rawFont();
    if (raw.isValid() && raw.supportsCharacter(uint(ch))) {
      found = raw;
      found.setPixelSize(base.pixelSize());
      break;
    }
  }
  cache->insert(key, found);
  return found;
}
