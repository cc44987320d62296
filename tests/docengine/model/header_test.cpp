// The document header: defaults, page sizes, orientation, fonts, palette, tabs.
#include "modeltest.h"

#include <tuple>

using HeaderTest = ModelTest;

TEST_F(HeaderTest, NewHeaderHasTheDefaultPage) {
  TTextHeader h;
  // Sizes are in twips, 1440 per inch, so 12240 is 8.5 inches. A new header still reports
  // wp_Custom although this size matches the Letter row of PageSizeLookup.
  EXPECT_EQ(h.PageWidth(), 12240);
  EXPECT_EQ(h.PageHeight(), 15840);
  EXPECT_EQ(h.TopMargin(), 1440);
  EXPECT_EQ(h.BottomMargin(), 1440);
  EXPECT_EQ(h.LeftMargin(), 1880);
  EXPECT_EQ(h.RightMargin(), 1880);
  EXPECT_EQ(h.MarginHeader(), 720);
  EXPECT_EQ(h.MarginFooter(), 720);
  EXPECT_EQ(h.DefaultTabstop(), 254);
  EXPECT_EQ(h.UsedUnit, UnitCm);
  EXPECT_EQ(h.LayoutDistance, 282);
  EXPECT_FALSE(h.Landscape());
  EXPECT_EQ(h.PageSize(), wp_Custom);
  // The palette already holds colours, yet no entry counts as in use until ColorToIndex picks it.
  for (int i = 0; i < TTextHeader::PaletteSize; ++i) EXPECT_FALSE(h.PaletteInUse[size_t(i)]);
  EXPECT_EQ(h.Palette[1], RGBValue(255, 0, 0));
  EXPECT_EQ(h.Palette[13], RGBValue(192, 192, 192));
}

TEST_F(HeaderTest, DefaultTabDependsOnTheUnitAtTheFirstReset) {
  TTextHeader h;
  h.UsedUnit = UnitIn;
  h.Reset();
  // Reset fills the default tab only when it is 0, and then picks by unit: 360 for UnitIn. The 254
  // from construction is kept.
  EXPECT_EQ(h.DefaultTabstop(), 254) << "a set default tab survives a reset";
  h.SetDefaultTabstop(0);
  h.Reset();
  EXPECT_EQ(h.DefaultTabstop(), 360);
}

TEST_F(HeaderTest, ResetRaisesTheDefaultPageToHoldTheMargins) {
  TTextHeader h;
  h.DefaultLeftMargin = 6000;
  h.DefaultRightMargin = 6500;
  h.DefaultTopMargin = 9000;
  h.DefaultBottomMargin = 9000;
  h.Reset();
  // Reset raises each default dimension to its two margins plus 100 when it is smaller: 6000 +
  // 6500 + 100 = 12600 and 9000 + 9000 + 100 = 18100. The current page follows.
  EXPECT_EQ(h.DefaultPageWidth, 12600);
  EXPECT_EQ(h.DefaultPageHeight, 18100);
  EXPECT_EQ(h.PageWidth(), 12600);
}

TEST_F(HeaderTest, LandscapeAnswersInPortraitTerms) {
  TTextHeader h;
  h.SetLandscape(true);
  // In landscape the Current values swap the stored portrait sizes, while PageWidth keeps the
  // portrait width, so setting it to 11000 moves CurrentHeight.
  EXPECT_EQ(h.CurrentWidth(), 15840);
  EXPECT_EQ(h.CurrentHeight(), 12240);
  EXPECT_EQ(h.PageWidth(), 12240);
  h.SetPageWidth(11000);
  EXPECT_EQ(h.CurrentHeight(), 11000);
  EXPECT_EQ(h.PageWidth(), 11000);
  h.SetLandscape(false);
  EXPECT_EQ(h.CurrentWidth(), 11000);
}

TEST_F(HeaderTest, DefaultLandscapeTurnsTheResetPage) {
  TTextHeader h;
  h.DefaultLandscape = true;
  h.Reset();
  EXPECT_TRUE(h.Landscape());
  // DefaultLandscape makes Reset turn the page; the stored width stays the portrait 12240.
  EXPECT_EQ(h.CurrentWidth(), 15840);
  EXPECT_EQ(h.PageWidth(), 12240);
}

TEST_F(HeaderTest, HeaderDistanceIsRaisedWhenDeviceMetricsAreComputed) {
  TTextHeader h;
  h.SetMarginHeader(100);
  EXPECT_EQ(h.MarginHeader(), 100);
  // SetMarginHeader stores 100 as given; only UpdateDeviceMetrics raises the distance, here to
  // 254.
  h.UpdateDeviceMetrics();
  EXPECT_EQ(h.MarginHeader(), 254);
}

TEST_F(HeaderTest, DeviceMetricsUseMulDivAndSwapResolutionsInLandscape) {
  TTextHeader h;
  h.XPixelsPerInch = 96;
  h.YPixelsPerInch = 120;
  h.UpdateDeviceMetrics();
  // Each device value is twips times pixels per inch over 1440 in whole pixels, so 125.33 gives
  // 125. TextWidth is the page less both device margins.
  EXPECT_EQ(h.Device.PageWidth, 816);    // 12240 * 96 / 1440
  EXPECT_EQ(h.Device.PageHeight, 1320);  // 15840 * 120 / 1440
  EXPECT_EQ(h.Device.LeftMargin, 125);   // 1880 * 96 / 1440 = 125.33
  EXPECT_EQ(h.Device.TextWidth, 816 - 125 - 125);
  h.SetLandscape(true);
  // SetLandscape recomputes the device values itself, and the resolutions swap with the axes: the
  // wide side uses YPixelsPerInch, 15840 × 120 / 1440 = 1320.
  EXPECT_EQ(h.Device.PageWidth, 15840 * 120 / 1440);
  EXPECT_EQ(h.Device.PageHeight, 12240 * 96 / 1440);
}

TEST_F(HeaderTest, ChangedFiresUnlessLocked) {
  TTextHeader h;
  int fired = 0;
  h.OnChange = [&](bool) { ++fired; };
  // Each setter fires OnChange at once. Between BeginUpdate and EndUpdate, changes fire nothing
  // and EndUpdate sends a single notice for both.
  h.SetLeftMargin(1000);
  EXPECT_EQ(fired, 1);
  h.BeginUpdate();
  h.SetRightMargin(1000);
  h.SetTopMargin(1000);
  EXPECT_EQ(fired, 1);
  h.EndUpdate();
  EXPECT_EQ(fired, 2);
  h.SetMarginHeader(500);  // stored without notice
  EXPECT_EQ(fired, 2);
}

// ---- Page sizes ----

TEST_F(HeaderTest, PageSizeLookupFindsPaperCodes) {
  // Each case gives a size in twips, the settings index and the paper code expected. The index
  // starts as wp_DinA3 to show that every lookup writes it. A side may be off by up to 29 twips,
  // 30 already gives wp_Custom and -1, and DinA6 has code 1000.
  struct Case { int w, h; TWPPageSettings index; int paper; };
  const Case cases[] = {
      {11906, 16838, wp_DinA4, 9}, {12240, 15840, wp_Letter, 1}, {12240, 20160, wp_Legal, 5},
      {10440, 15120, wp_Executive, 7}, {16838, 23811, wp_DinA3, 8}, {8391, 11906, wp_DinA5, 11},
      {5953, 8391, wp_DinA6, 1000}, {11906 + 29, 16838 - 29, wp_DinA4, 9},
      {11906 + 30, 16838, wp_Custom, -1}, {1000, 1000, wp_Custom, -1},
  };
  for (const Case& c : cases) {
    TWPPageSettings index = wp_DinA3;
    EXPECT_EQ(PageSizeLookup(c.w, c.h, index), c.paper) << c.w << 'x' << c.h;
    EXPECT_EQ(index, c.index) << c.w << 'x' << c.h;
  }
}

TEST_F(HeaderTest, PageSizeSetsThePageFromTheTable) {
  TTextHeader h;
  // SetPageSize copies the table size and records the setting; any later SetPageWidth turns it
  // back to wp_Custom.
  h.SetPageSize(wp_DinA4);
  EXPECT_EQ(h.PageWidth(), 11906);
  EXPECT_EQ(h.PageHeight(), 16838);
  EXPECT_EQ(h.PageSize(), wp_DinA4);
  h.SetPageWidth(12000);
  EXPECT_EQ(h.PageSize(), wp_Custom);
  h.SetDefaultPageSize(wp_Legal);
  EXPECT_EQ(h.DefaultPageWidth, 12240);
  EXPECT_EQ(h.DefaultPageHeight, 20160);
  EXPECT_EQ(h.PageWidth(), 12000) << "the default size leaves the current page alone";
}

TEST_F(HeaderTest, UnitConversionsRoundHalvesToEven) {
  struct Case { double cm; int twips; };
  const Case cases[] = {{1.0, 567}, {21.0, 11906}, {29.7, 16838}, {0.0, 0}, {-1.0, -567},
                        {14.8, 8391}, {10.5, 5953}};
  // The factor is 1440 / 2.54 twips per cm, as TwipsToCm(567) = 1.000125 shows: 21 cm is 11905.51,
  // giving 11906.
  for (const Case& c : cases) EXPECT_EQ(CmToTwips(c.cm), c.twips) << c.cm;
  EXPECT_EQ(InchToTwips(8.5), 12240);
  EXPECT_EQ(InchToTwips(1.0 / 64), 22);  // 22.5: ties go to the even neighbour
  EXPECT_EQ(InchToTwips(3.0 / 64), 68);  // 67.5
  EXPECT_NEAR(TwipsToCm(567), 1.000125, 1e-6);
  EXPECT_DOUBLE_EQ(TwipsToInch(720), 0.5);
}

// ---- Fonts ----

TEST_F(HeaderTest, AddFontFindsAddsAndCuts) {
  TTextHeader h;
  // Lookup ignores case. Symbol and WebDings get charset 2 and other names -1. Names are cut to 31
  // characters, so a longer name with the same first 31 finds the same slot.
  EXPECT_EQ(h.AddFont("Arial"), 0);
  EXPECT_EQ(h.AddFont("ARIAL"), 0);
  EXPECT_EQ(h.AddFont("Symbol"), 1);
  EXPECT_EQ(h.Fonts[1].Charset, 2);
  EXPECT_EQ(h.Fonts[0].Charset, -1);
  EXPECT_EQ(h.AddFont("WebDings"), 2);
  EXPECT_EQ(h.Fonts[2].Charset, 2);
  const QString longName(40, u'x');
  EXPECT_EQ(h.AddFont(longName), 3);
  EXPECT_EQ(h.Fonts[3].Name, QString(31, u'x'));
  EXPECT_EQ(h.AddFont(longName + "yy"), 3) << "a long name finds its cut slot";
}

TEST_F(HeaderTest, FontTableHolds99Names) {
  TTextHeader h;
  // Slots 0 to 98 take names. A further call returns 99 without filling it, and a lookup still
  // finds "font42" regardless of case.
  for (int i = 0; i < 99; ++i) ASSERT_EQ(h.AddFont(QString("Font%1").arg(i)), i);
  EXPECT_EQ(h.AddFont("OneTooMany"), 99);
  EXPECT_TRUE(h.Fonts[99].Name.isEmpty()) << "slot 99 is never filled";
  EXPECT_EQ(h.AddFont("font42"), 42);
  h.Reset();
  EXPECT_EQ(h.Fonts[0].Name, "Font0") << "a reset keeps slot 0";
  EXPECT_TRUE(h.Fonts[1].Name.isEmpty());
}

// ---- Palette ----

TEST_F(HeaderTest, ColorToIndexUsesExactThenFreeThenNearest) {
  TTextHeader h;
  int index = 99;
  // Black maps to 0 but leaves it unmarked. An exact match marks its entry. A new colour
  // overwrites the lowest unmarked entry from 1, so default red at 1 becomes (1, 2, 3).
  EXPECT_TRUE(h.ColorToIndex(RGBValue(0, 0, 0), index));
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(h.PaletteInUse[0]);
  EXPECT_TRUE(h.ColorToIndex(RGBValue(0, 0, 255), index));  // exact: blue
  EXPECT_EQ(index, 3);
  EXPECT_TRUE(h.PaletteInUse[3]);
  EXPECT_TRUE(h.ColorToIndex(RGBValue(1, 2, 3), index));    // new: lowest free from 1
  EXPECT_EQ(index, 1);
  EXPECT_EQ(h.Palette[1], RGBValue(1, 2, 3));
  // Fill the rest with new colours; entry 3 is already in use.
  int filled = 0;
  // Thirteen new colours fill slots 2 and 4 to 15, since 3 is taken, leaving 1 to 15 marked.
  for (int i = 0; filled < 13; ++i) {
    int slot = -1;
    ASSERT_TRUE(h.ColorToIndex(RGBValue(40 + i * 10, 7, 7), slot));
    ++filled;
  }
  for (int i = 1; i < 16; ++i) EXPECT_TRUE(h.PaletteInUse[size_t(i)]) << i;
  // With no unmarked entry the call returns false and gives the closest marked colour without
  // changing it: (2, 2, 4) is nearest to (1, 2, 3) at slot 1.
  EXPECT_FALSE(h.ColorToIndex(RGBValue(2, 2, 4), index)) << "a full palette only maps";
  EXPECT_EQ(index, 1) << "the nearest entry in use";
  EXPECT_EQ(h.Palette[1], RGBValue(1, 2, 3));
}

TEST_F(HeaderTest, LockedPaletteGivesNoIndex) {
  TTextHeader h;
  h.PaletteLocked = true;
  int index = 5;
  // A locked palette yields false and -1 even for a colour it holds.
  EXPECT_FALSE(h.ColorToIndex(RGBValue(0, 0, 255), index));
  EXPECT_EQ(index, -1);
}

// ---- Tabs ----

TEST_F(HeaderTest, RoundTabPositionTable) {
  TTextHeader h;
  h.XPixelsPerInch = 96;
  struct Case { TWPUnit unit; int in, out; };
  // At 96 pixels per inch, small centimetre positions land on multiples of 144 with 216 rounding
  // up and 215 down. Inch positions land on multiples of 90, with 136 giving 180. Each row pins
  // the result as computed.
  const Case cases[] = {
      {UnitCm, 100, 144}, {UnitCm, 300, 288}, {UnitCm, 3, 0},  {UnitCm, 5, 144},
      {UnitCm, 144, 144}, {UnitCm, 215, 144}, {UnitCm, 216, 288},
      {UnitIn, 100, 90},  {UnitIn, 50, 90},   {UnitIn, 136, 180},
      {UnitCm, 8400, 8480}, {UnitCm, 8200, 8208},
  };
  for (const Case& c : cases) {
    h.UsedUnit = c.unit;
    EXPECT_EQ(h.RoundTabPosition(c.in), c.out) << c.in << " unit " << c.unit;
  }
}

TEST_F(HeaderTest, RoundTabPositionNeedsResolutionAndRounding) {
  TTextHeader h;
  // Rounding needs a resolution, RoundTabs and a nonzero RoundTabsDivForCm; without any one of
  // them the position comes back unchanged.
  EXPECT_EQ(h.RoundTabPosition(100), 100) << "no resolution";
  h.XPixelsPerInch = 96;
  h.RoundTabs = false;
  EXPECT_EQ(h.RoundTabPosition(100), 100);
  h.RoundTabs = true;
  h.RoundTabsDivForCm = 0;
  EXPECT_EQ(h.RoundTabPosition(100), 100);
}

TEST_F(HeaderTest, AddTabStopReusesRoundsAndSorts) {
  TTextHeader h;
  h.XPixelsPerInch = 1440;
  // Position 0 is refused with -1 and an empty CurrentTabSet. At 1440 pixels per inch, DevicePos
  // equals Pos, and 2000 rounds to 2016.
  EXPECT_EQ(h.AddTabStop(0, tkLeft), -1);
  EXPECT_EQ(h.CurrentTabSet, 0u);
  const int a = h.AddTabStop(2000, tkLeft);  // rounds to 2016
  EXPECT_EQ(a, 0);
  EXPECT_EQ(h.Tabs[0].Pos, 2016);
  EXPECT_EQ(h.Tabs[0].DevicePos, 2016);
  EXPECT_EQ(h.CurrentTabSet, TabBit(0));
  EXPECT_EQ(h.AddTabStop(1000, tkRight), 1);  // rounds to 1008
  // A tab with the same rounded position and kind is reused, and CurrentTabSet then holds only
  // that slot's bit.
  EXPECT_EQ(h.AddTabStop(2016, tkLeft), 0) << "an existing tab is reused";
  EXPECT_EQ(h.CurrentTabSet, TabBit(0));
  EXPECT_EQ(h.AddTabStop(2000, tkAny), 0) << "kind 4 matches any kind";
  h.ExactTabPositions = true;
  // ExactTabPositions skips rounding for one call and is then cleared. A new tab asked for with
  // tkAny becomes tkLeft.
  EXPECT_EQ(h.AddTabStop(500, tkAny), 2);
  EXPECT_EQ(h.Tabs[2].Pos, 500) << "exact positions are not rounded";
  EXPECT_EQ(h.Tabs[2].Kind, tkLeft) << "kind 4 takes the default kind";
  EXPECT_FALSE(h.ExactTabPositions) << "the flag is one-shot";
  // TabOrder lists slots by position: 500 in slot 2, 1008 in slot 1, then 2016 in slot 0.
  EXPECT_EQ(h.TabOrder[0], 2);
  EXPECT_EQ(h.TabOrder[1], 1);
  EXPECT_EQ(h.TabOrder[2], 0);
  EXPECT_EQ(h.TabOrder[3], 3) << "free slots follow in slot order";
  int pos = 1000;
  // FindTab rounds pos in place before matching. FindTabInSet only sees slots whose bit is in the
  // mask. SelectAllTabs gives the bits of the three used slots.
  EXPECT_EQ(h.FindTab(pos, tkRight), 1);
  EXPECT_EQ(pos, 1008);
  EXPECT_EQ(h.FindTabInSet(1000, tkRight, TabBit(0)), -1);
  EXPECT_EQ(h.FindTabInSet(1000, tkRight, TabBit(1)), 1);
  EXPECT_EQ(h.SelectAllTabs(), 0x7u);
}

TEST_F(HeaderTest, FullTabTableAsksForReliefOnce) {
  TTextHeader h;
  // Once every slot is taken, each failing add calls OnTabTableFull once. If the handler frees a
  // slot by zeroing its position, the same add then takes it.
  for (int i = 0; i < TTextHeader::TabSlots; ++i) ASSERT_EQ(h.AddTabStop(100 + i * 10, tkLeft), i);
  int asked = 0;
  h.OnTabTableFull = [&](TTextHeader&) { ++asked; };
  EXPECT_EQ(h.AddTabStop(5000, tkLeft), -1);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(h.CurrentTabSet, 0u);
  h.OnTabTableFull = [&](TTextHeader& header) { header.Tabs[7].Pos = 0; };
  EXPECT_EQ(h.AddTabStop(5000, tkLeft), 7);
  EXPECT_EQ(h.TabOrder[63], 7) << "the largest position sorts last";
}

TEST_F(HeaderTest, AssignCopiesFontsTabsAndPageLayout) {
  TTextHeader a, b;
  a.AddFont("Courier New");
  a.AddTabStop(1440, tkCenter);
  a.SetLandscape(true);
  a.SetLeftMargin(500);
  a.DefaultTopMargin = 999;
  a.DefaultLandscape = true;
  a.Palette[4] = RGBValue(9, 9, 9);
  a.PaletteInUse[4] = true;
  // Assign copies fonts, tabs, orientation, margins, default margins and palette colours, but
  // neither DefaultLandscape nor the in-use marks.
  b.Assign(a);
  EXPECT_EQ(b.Fonts[0].Name, "Courier New");
  EXPECT_EQ(b.Tabs[0].Pos, 1440);
  EXPECT_EQ(b.Tabs[0].Kind, tkCenter);
  EXPECT_TRUE(b.Landscape());
  EXPECT_EQ(b.PageWidth(), 12240);
  EXPECT_EQ(b.LeftMargin(), 500);
  EXPECT_EQ(b.DefaultTopMargin, 999);
  EXPECT_FALSE(b.DefaultLandscape);
  EXPECT_EQ(b.Palette[4], RGBValue(9, 9, 9));
  EXPECT_FALSE(b.PaletteInUse[4]);
}
