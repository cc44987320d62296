// The HTML subset the engine reads and writes: entities, colours, font sizes
// and the tag table, shared by the HTML reader and writer.
//
// The subset is presentational HTML of the 3.2 generation. Text inside stays
// Unicode: the reader decodes the bytes as UTF-8 when they are valid UTF-8,
// else as Windows-1252, and the writer writes ASCII only, every other
// character as an entity, so no character set needs declaring.
#pragma once

#include <QString>
#include <cstdint>

// How the HTML reader keeps comments (the engine's HTMLStoreComment).
enum TStoreHTMLComment { shcOFF = 0, shcFootnote = 1, shcHiddenFootnote = 2 };

// ---- Entities ----
// The character of an entity name (names compare with case), or 0.
char16_t HTMLEntityChar(QStringView name);
// The entity name of a character, or an empty string.
QString HTMLEntityName(char16_t ch);

// ---- Colours ----
// "#RRGGBB" or one of the 16 names (any case); false for anything else.
bool ParseHTMLColor(const QString& text, int& red, int& green, int& blue);
// "#RRGGBB" with upper-case digits.
QString HTMLColorText(int red, int green, int blue);

// ---- Font sizes ----
// The point size of HTML size 1 to 7 (clamped).
int HTMLSizeToPoints(int size);
// The HTML size whose point range holds the points.
int PointsToHTMLSize(int points);

// ---- Tags ----
enum THTMLGroup : uint8_t {
  hgFrame = 0, hgParagraph = 1, hgImage = 3, hgAnchor = 4, hgAlign = 5, hgCharacter = 6,
  hgTable = 7, hgList = 8, hgRule = 10, hgSkip = 11,
};
struct THTMLTag {
  const char* Name;
  uint8_t Group, Sub, Value;
};
constexpr int HTSymCount = 39;
// The row of a lower-case tag name, or null.
const THTMLTag* FindHTMLTag(QStringView name);

// The value of the first word of an attribute as a number: blanks skipped,
// every digit up to the next blank taken; the default when there is none.
int HTMLNumber(const QString& value, int defaultValue);

// Text for an HTML attribute value or element content: every character that
// could become markup, and every character beyond ASCII, as an entity.
QString HTMLEscape(QStringView text);
