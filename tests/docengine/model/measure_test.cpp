// Character measuring: the font-metrics cache entries, the widths stored in
// the attributes, the font substitution table and the Qt measurer.
#include <QGuiApplication>

#include "layouttest.h"

using MeasureTest = LayoutTest;

// With room for 3 entries, underline and hidden reuse the first entry because they change no
// width. Bold adds entry 1 and 12 points adds entry 2.
TEST_F(MeasureTest, CacheEntriesByFontSizeAndWidthStyle) {
  e->SetFontCacheSize(3);
  TAttr a;
  a.Size = 10;
  e->MeasureAttribute(a);
  EXPECT_EQ(e->FontCache.UsedCount(), 1);
  TAttr underlined = a;
  underlined.Style = afsUnderline | afsHidden;
  e->MeasureAttribute(underlined);
  EXPECT_EQ(e->FontCache.UsedCount(), 1) << "underline changes no width";
  TAttr bold = a;
  bold.Style = afsBold;
  e->MeasureAttribute(bold);
  EXPECT_EQ(e->FontCache.UsedCount(), 2);
  EXPECT_EQ(e->FontCache.CurrentIndex(), 1);
  TAttr big = a;
  big.Size = 12;
  e->MeasureAttribute(big);
  EXPECT_EQ(e->FontCache.UsedCount(), 3);
  // Full: the entry filled longest ago gives way, the others stay.
  const int selections = m.Selections;
  TAttr italic = a;
  italic.Style = afsItalic;
  e->MeasureAttribute(italic);
  EXPECT_EQ(e->FontCache.CurrentIndex(), 0);
  e->MeasureAttribute(bold);
  e->MeasureAttribute(big);
  EXPECT_EQ(m.Selections, selections + 1) << "bold and 12 points were still cached";
}

// Italic widens the apostrophe by a quarter: 8 + 8/4 = 10.
TEST_F(MeasureTest, ItalicApostropheIsAQuarterWider) {
  m.Widths.insert(u'\'', 8);
  TAttr a;
  e->MeasureAttribute(a);
  EXPECT_EQ(e->FontCache.Current().Width(u'\''), 8);
  a.Style = afsItalic;
  e->MeasureAttribute(a);
  EXPECT_EQ(e->FontCache.Current().Width(u'\''), 10);
}

// Each attribute keeps its measured width: 'a' 10, the CJK character 25 from the measurer's table,
// and the hidden 'b' 0.
TEST_F(MeasureTest, WidthsGoIntoTheAttributesAndHiddenKindsMeasureNothing) {
  m.Widths.insert(u'\u4E2D', 25);
  SetParagraphs(*e, {QStringLiteral("a\u4E2Db")});
  TAttr hidden = Par(0)->FirstLine->Attr[0];
  hidden.Style = afsHidden;
  e->ReplaceLineText(Par(0), Par(0)->FirstLine, 2, 1, QStringLiteral("b"), &hidden);
  e->FormatText(true);
  const TLine* l = Par(0)->FirstLine;
  EXPECT_EQ(l->Attr[0].Width, 10);
  EXPECT_EQ(l->Attr[1].Width, 25) << "measured when first met";
  EXPECT_EQ(l->Attr[2].Width, 0);
  EXPECT_EQ(l->Height, 20) << "the hidden character keeps the visible height";
  // ShowInvisibleText and MarkForFormat make the hidden 'b' get measured on the next format,
  // giving width 10.
  e->ShowInvisibleText = true;
  TWPRTFText::MarkForFormat(Par(0));
  e->FormatText(true);
  EXPECT_EQ(Par(0)->FirstLine->Attr[2].Width, 10);
}

// Under this setting a 10-point attribute gives a cached height of 240.
TEST_F(MeasureTest, AbsoluteFontHeight) {
  e->UseAbsoluteFontHeight = true;
  TAttr a;
  a.Size = 10;
  e->MeasureAttribute(a);
  EXPECT_EQ(e->FontCache.Current().Height, 240);
}

// The common faces map to Liberation faces regardless of case, and other faces pass through
// unchanged. Symbol maps both 'a' and U+F061 to alpha, Wingdings 108 maps to a black circle, and
// other fonts keep the character.
TEST(FontSubstitution, WindowsFacesMapToLiberation) {
  EXPECT_EQ(SubstituteFontFace("Arial"), "Liberation Sans");
  EXPECT_EQ(SubstituteFontFace("times new roman"), "Liberation Serif");
  EXPECT_EQ(SubstituteFontFace("Courier New"), "Liberation Mono");
  EXPECT_EQ(SubstituteFontFace("DejaVu Sans"), "DejaVu Sans");
  EXPECT_EQ(SymbolFontChar("Symbol", u'a'), u'\u03B1');
  EXPECT_EQ(SymbolFontChar("Symbol", u'\uF061'), u'\u03B1');
  EXPECT_EQ(SymbolFontChar("Wingdings", 108), u'\u25CF');
  EXPECT_EQ(SymbolFontChar("Arial", u'a'), u'a');
}

TEST(QtMeasurer, LiberationMetricsAreStable) {
  TWPQtMeasurer q;
  TWPMeasureFont f;
  f.Face = "Courier New";
  f.PixelHeight = 2000;
  ASSERT_TRUE(q.SelectFont(f));
  // Liberation Mono advances are 1229 of 2048 units: 0.6 of the height.
  EXPECT_EQ(q.Width(u'i'), 1200);
  EXPECT_EQ(q.Width(u'W'), 1200);
  f.Face = "Arial";
  ASSERT_TRUE(q.SelectFont(f));
  const int arialW = q.Width(u'W');
  f.Face = "Liberation Sans";
  ASSERT_TRUE(q.SelectFont(f));
  // Arial resolves to the same metrics as Liberation Sans.
  EXPECT_EQ(q.Width(u'W'), arialW);
  EXPECT_GT(q.Width(u'W'), q.Width(u'i'));
  EXPECT_GT(q.Height(), q.Ascent());
  f.Face = "Symbol";
  ASSERT_TRUE(q.SelectFont(f));
  EXPECT_GT(q.Width(u'a'), 0) << "alpha through the symbol map";
}

// Two separate layouts of 300 wrapped Times New Roman paragraphs must give equal page and line
// counts. The checks need more than 5 pages and at least two lines per paragraph.
TEST_F(MeasureTest, RealFontsGiveTheSamePagesEveryRun) {
  auto pages = [] {
    TWPRTFTextPaint doc;
    doc.SetLayoutResolution(96);
    const int slot = doc.Header.AddFont("Times New Roman");
    QStringList paragraphs;
    for (int i = 0; i < 300; ++i)
      paragraphs << QStringLiteral("Paragraph %1: the quick brown fox jumps over the lazy dog, "
                                   "again and again, until the line has to wrap twice.").arg(i);
    SetParagraphs(doc, paragraphs);
    doc.CurrentAttr.Font = uint8_t(slot);
    // Both CurrentAttr and every existing character attribute get the font slot and 12 points, so
    // all text is measured with the real font.
    for (TParagraph* p = doc.FirstPar; p; p = p->Next)
      for (TLine* l = p->FirstLine; l; l = l->Next)
        for (int i = 0; i < l->Length; ++i) {
          l->Attr[size_t(i)].Font = uint8_t(slot);
          l->Attr[size_t(i)].Size = 12;
        }
    doc.FormatText(true);
    return std::make_pair(doc.PagesCounted, doc.LineCount());
  };
  const auto first = pages();
  EXPECT_GT(first.first, 5);
  EXPECT_GE(first.second, 600);
  EXPECT_EQ(pages(), first);
}
