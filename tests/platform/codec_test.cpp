/*
 * Checks the codec's conversions between Unicode text and the single-byte ANSI and OEM code pages,
 * and the plain-text decoder and encoder that choose between UTF-8 and ANSI.
 */
#include <gtest/gtest.h>

#include "core/codec.h"

TEST(Codec, EveryAnsiByteSurvivesARoundTrip) {
  QByteArray all;
  // Holds all 256 byte values; an exact round trip through each code page means no two bytes share
  // a character.
  for (int b = 0; b < 256; ++b) all += char(b);
  EXPECT_EQ(codec::toAnsi(codec::fromAnsi(all)), all);
  EXPECT_EQ(codec::toOem(codec::fromOem(all)), all);
}

TEST(Codec, AnsiHighBytes) {
  // Each pair is checked both ways, byte to character and character to byte; 0x81, 0x8D, 0x8F,
  // 0x90 and 0x9D map to the code point of the same number, so they round-trip too.
  struct Case { unsigned char byte; char16_t ch; } cases[] = {
      {0x80, 0x20AC}, {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090},
      {0x9D, 0x009D}, {0x9F, 0x0178}, {0xE9, 0x00E9}, {0x96, 0x2013}};
  for (auto c : cases) {
    EXPECT_EQ(codec::ansiChar(c.byte).unicode(), c.ch) << int(c.byte);
    EXPECT_EQ(codec::ansiByte(QChar(c.ch)), c.byte);
  }
}

TEST(Codec, CharacterWithoutAByteBecomesQuestionMark) {
  EXPECT_EQ(codec::toAnsi(QStringLiteral("a\u4E2Db")), QByteArray("a?b"));
  EXPECT_FALSE(codec::fitsAnsi(QStringLiteral("\u4E2D")));
  EXPECT_TRUE(codec::fitsAnsi(QStringLiteral("caf\u00E9 \u20AC")));
}

TEST(Codec, Oem437BoxCharacters) {
  EXPECT_EQ(codec::fromOem(QByteArray("\xC9\xCD\xBB")), QStringLiteral("\u2554\u2550\u2557"));
}

TEST(Codec, PlainTextDetection) {
  EXPECT_EQ(codec::decodePlainText(QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9")), QStringLiteral("caf\u00E9"));
  EXPECT_EQ(codec::decodePlainText(QByteArray("caf\xC3\xA9")), QStringLiteral("caf\u00E9"));
  EXPECT_EQ(codec::decodePlainText(QByteArray("caf\xE9")), QStringLiteral("caf\u00E9"));  // not UTF-8
  // Encoding picks ANSI when the text fits it, as café does, and UTF-8 otherwise, as for U+4E2D.
  EXPECT_EQ(codec::encodePlainText(QStringLiteral("caf\u00E9")), QByteArray("caf\xE9"));
  EXPECT_EQ(codec::encodePlainText(QStringLiteral("\u4E2D")), QByteArray("\xE4\xB8\xAD"));
}

// A text whose first character is U+FEFF keeps it through save and reload.
TEST(Codec, PlainTextStartingWithByteOrderMarkRoundTrips) {
  // U+FEFF comes first, alone and last; the first two would look like the byte order mark that
  // decodePlainText strips.
  for (const QString& text : {QStringLiteral("\uFEFFone"), QStringLiteral("\uFEFF"), QStringLiteral("a\uFEFF")}) {
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(codec::decodePlainText(codec::encodePlainText(text)), text);
  }
}
