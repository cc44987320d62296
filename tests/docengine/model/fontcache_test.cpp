// The font-metrics cache: widths keyed by character, a flat table for the
// Windows-1252 range and a hash beyond it.
#include "modeltest.h"

using FontCacheTest = ModelTest;

TEST_F(FontCacheTest, FastSlotsFollowWindows1252) {
  struct Case { char16_t ch; int slot; };
  // Each case pairs a character with the slot FastSlot must return, and -1 means the width is kept
  // in the hash instead. U+20AC takes slot 0x80 and U+2019 takes 0x92, U+0081 keeps its own code,
  // and U+0080 itself gets no slot.
  const Case cases[] = {{u'A', 0x41}, {u'\u00E9', 0xE9}, {u'\u20AC', 0x80}, {u'\u2019', 0x92},
                        {u'\u0081', 0x81}, {u'\u0080', -1}, {u'\u4E2D', -1}, {u'\u0100', -1}};
  for (const Case& c : cases) EXPECT_EQ(TWPFontMetrics::FastSlot(c.ch), c.slot) << int(c.ch);
}

TEST_F(FontCacheTest, WidthsOutsideTheFastRangeAreCachedPerCharacter) {
  TWPFontMetrics m;
  // The first Fill argument is the width every fast slot starts with and the fallback Width
  // returns for an unmeasured character; a later Fill(5, ...) drops the hashed entry and resets
  // the euro slot from 9 to 5.
  m.Fill(16, 16, 14);
  int32_t w = 0;
  EXPECT_TRUE(m.FindWidth(u'x', w));
  EXPECT_EQ(w, 16);
  EXPECT_FALSE(m.FindWidth(u'\u4E2D', w)) << "not measured yet";
  EXPECT_EQ(m.Width(u'\u4E2D'), 16) << "the fallback stands in";
  m.SetWidth(u'\u4E2D', 30);
  m.SetWidth(u'\u20AC', 9);
  EXPECT_EQ(m.Width(u'\u4E2D'), 30);
  // The euro sign has a fast slot, so SetWidth writes the flat table at 0x80, and only U+4E2D
  // lands in OtherWidths.
  EXPECT_EQ(m.FastWidths[0x80], 9);
  EXPECT_TRUE(m.OtherWidths.size() == 1);
  m.Fill(5, 6, 4);
  EXPECT_FALSE(m.FindWidth(u'\u4E2D', w));
  EXPECT_EQ(m.Width(u'\u20AC'), 5);
}

TEST_F(FontCacheTest, KeyIgnoresStylesThatChangeNoWidth) {
  TWPFontMetrics m;
  m.Font = 2;
  m.Size = 12;
  m.Style = afsBold;
  TAttr a;
  a.Font = 2;
  a.Size = 12;
  // Matches compares font, size and only the style bits that change widths: all of these marks are
  // ignored, italic is not.
  a.Style = afsBold | afsUnderline | afsStrikeOut | afsHidden | afsMisSpelled | afsIsObject;
  EXPECT_TRUE(m.Matches(a));
  a.Style |= afsItalic;
  EXPECT_FALSE(m.Matches(a));
}

TEST_F(FontCacheTest, EngineCacheSizeAndReset) {
  TWPRTFText e;
  e.SetFontCacheSize(3);
  EXPECT_EQ(e.FontCache.Capacity(), 3);
  EXPECT_EQ(e.FontCache.UsedCount(), 0);
  EXPECT_EQ(e.FontCache.CurrentIndex(), 0);
  e.FontCache.Entry(1).Font = 5;
  e.FontCache.SetCurrent(1);
  e.FontCache.SetUsedCount(2);
  // ResetFontCache keeps the capacity of 3 but zeroes the used count, the current index and each
  // entry's font.
  e.ResetFontCache();
  EXPECT_EQ(e.FontCache.CurrentIndex(), 0);
  EXPECT_EQ(e.FontCache.UsedCount(), 0);
  EXPECT_EQ(e.FontCache.Entry(1).Font, 0);
  EXPECT_EQ(e.FontCache.Current().Height, 16);
}
