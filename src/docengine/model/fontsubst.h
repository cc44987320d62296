// The one table through which document font names meet the fonts of Linux.
//
// Documents name Windows faces; the metric-compatible Liberation faces stand in
// for them, so that lines break where they broke on Windows. Symbol fonts store
// their glyphs at byte codes; a byte-to-Unicode map turns those codes into the
// characters a Unicode font draws.
#pragma once

#include <QString>

// The face that stands in for a document's face name (the name itself when no
// substitute is listed).
QString SubstituteFontFace(const QString& face);
// True for the faces whose characters are byte codes of a symbol set.
bool IsSymbolFace(const QString& face);
// The Unicode character a symbol font's byte code shows; the code itself when
// the face is no symbol font or the code has no mapping.
char16_t SymbolFontChar(const QString& face, char16_t code);
