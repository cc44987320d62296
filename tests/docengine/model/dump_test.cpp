// The canonical dump: equal documents dump equally, whatever their line breaks
// and layout state; any difference in content shows.
#include "modeltest.h"

using DumpTest = ModelTest;

// The expected dump has header lines (page, defaults, font, tab) and then one "par" block per
// paragraph. Each block lists the end attribute, the escaped text and the attribute runs, and each
// run is an inclusive index range. The 8 characters of Hi "you" give the runs 0-0 and 1-7, and the
// tab in "x\ty" is written as \x09.
TEST_F(DumpTest, SmallDocumentDumpsAsWritten) {
  TWPRTFText e;
  SetParagraphs(e, {"Hi \"you\"", "x\ty"});
  // Making only index 0 bold splits the first paragraph's attributes into two runs: "attr 0-0 ...
  // st0x1" for the bold character and "attr 1-7 ... st0x0" for the rest.
  e.FirstPar->FirstLine->Attr[0].Style = afsBold;
  // In the expected dump, paralRight appears as "align 2" on par 1, while par 0 keeps "align 0".
  e.FirstPar->Next->Align = paralRight;
  e.Header.AddFont("Arial");
  e.Header.AddTabStop(720, tkDecimal);
  const QString expected =
      "format rich\n"
      "page 12240x15840 landscape 0 size 0 margins 1880,1880,1440,1440 hf 720,720 deftab 254\n"
      "defaults 12240x15840 margins 1880,1880,1440,1440 hf 720,720 landscape 0\n"
      "font 0 \"Arial\" pf 0 cs -1\n"
      "tab 0 pos 720 kind 3\n"
      "par 0 flags 0x0 indent 0,0,0 space 0,0,0 align 0 number 0,0,0 style 0 id 0 colors 0x0 "
      "shading 0 tabs 0x0 border 0x0,0,0x0,0x0,0\n"
      "  end f0 s0 c0x0 st0x0 n0\n"
      "  text \"Hi \\\"you\\\"\"\n"
      "  attr 0-0 f0 s10 c0x0 st0x1 n0\n"
      "  attr 1-7 f0 s10 c0x0 st0x0 n0\n"
      "par 1 flags 0x0 indent 0,0,0 space 0,0,0 align 2 number 0,0,0 style 0 id 0 colors 0x0 "
      "shading 0 tabs 0x0 border 0x0,0,0x0,0x0,0\n"
      "  end f0 s10 c0x0 st0x0 n0\n"
      "  text \"x\\x09y\"\n"
      "  attr 0-2 f0 s10 c0x0 st0x0 n0\n";
  EXPECT_EQ(DumpModel(e), expected);
}

// Document a differs from b in line splits, line height, attribute width and the pfNeedsFormat
// flag, yet the default dumps must match, so none of these show by default.
TEST_F(DumpTest, LineBreaksAndLayoutStateDoNotShowByDefault) {
  TWPRTFText a, b;
  SetParagraphs(a, {"one two three", "four"});
  SetParagraphs(b, {"one two three", "four"});
  SplitLine(b, b.FirstPar, 4);
  SplitLine(b, b.FirstPar, 8);
  b.FirstPar->FirstLine->Height = 99;
  b.FirstPar->FirstLine->Attr[0].Width = 7;
  a.FirstPar->Flags &= ~uint32_t(pfNeedsFormat);
  EXPECT_EQ(DumpModel(a), DumpModel(b));
  // With the second or the third option flag set, the extra state shows and the dumps must differ.
  EXPECT_NE(DumpModel(a, {true, true, false}), DumpModel(b, {true, true, false}));
  EXPECT_NE(DumpModel(a, {true, false, true}), DumpModel(b, {true, false, true}));
}

// Each change is applied to a fresh copy of the same two-paragraph document, and its dump must
// differ from the untouched base; the streamed name identifies the case that fails.
TEST_F(DumpTest, ContentDifferencesShow) {
  auto build = [](TWPRTFText& e) { SetParagraphs(e, {"abc", "def"}); };
  using Change = std::function<void(TWPRTFText&)>;
  const std::vector<std::pair<const char*, Change>> changes = {
      {"text", [](TWPRTFText& e) { e.SetParagraphText(2, u"deg", nullptr); }},
      {"style", [](TWPRTFText& e) { e.FirstPar->FirstLine->Attr[2].Style = afsItalic; }},
      {"colour", [](TWPRTFText& e) { e.FirstPar->FirstLine->Attr[2].SetTextColor(3); }},
      {"indent", [](TWPRTFText& e) { e.FirstPar->IndentLeft = 10; }},
      {"flag", [](TWPRTFText& e) { e.FirstPar->Flags |= pfKeepTogether; }},
      {"end attribute", [](TWPRTFText& e) { e.FirstPar->EndAttr.Size = 20; }},
      {"tab set", [](TWPRTFText& e) { e.FirstPar->TabSet = 1; }},
      {"margin", [](TWPRTFText& e) { e.Header.SetLeftMargin(100); }},
      {"palette", [](TWPRTFText& e) { int i; e.Header.ColorToIndex(RGBValue(1, 1, 1), i); }},
      {"cell", [](TWPRTFText& e) { e.GetParObjectTable(e.FirstPar)->WidthShare = 100; }},
      {"object", [](TWPRTFText& e) { e.ObjectRefs.push_back(TTextObj()); }},
      {"format", [](TWPRTFText& e) { e.SetMemoryFormat(fmPlainText); }},
      {"paragraph", [](TWPRTFText& e) { e.InsertParagraphText(2, u"", nullptr); }},
  };
  TWPRTFText base;
  build(base);
  for (const auto& [name, change] : changes) {
    TWPRTFText e;
    build(e);
    change(e);
    EXPECT_NE(DumpModel(base), DumpModel(e)) << name;
  }
}

// Paragraphs are joined by CR with no trailing CR, so the empty middle paragraph gives two CRs in
// a row. Characters outside ASCII come through unchanged.
TEST_F(DumpTest, PlainTextJoinsParagraphsWithCR) {
  TWPRTFText e;
  SetParagraphs(e, {"a", "", "b\u00E9\u4E2D"});
  EXPECT_EQ(PlainText(e), QString::fromUtf8("a\r\rb\u00E9\u4E2D"));
}
