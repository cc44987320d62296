// Characters a font does not hold (Chinese or Japanese in a Latin face) are
// measured and drawn in the font Qt's own fallback finds for them, so that
// they show wherever a font on the system holds them.
#pragma once

#include <QRawFont>

// The font for ch when base lacks it (same size, weight and style); an
// invalid font when no installed font holds the character.
QRawFont FallbackRawFont(const QRawFont& base, char32_t ch);

// True when the glyph index stands for "no glyph" and the character is one
// that shows (not a blank or a control).
inline bool NeedsFallback(quint32 glyph, char32_t ch) { return glyph == 0 && ch > 0x20 && (ch < 0x7F || ch >= 0xA0); }
