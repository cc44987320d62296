// The RTF reader on documents written by hand: page, tables with merged cells,
// styles, header and footer texts, numbering, footnotes, bookmarks, fields,
// tabs and borders, and the bounds that keep hostile input in check.
#include "rtftest.h"

namespace {

// Fixture whose Cell(i) looks up the table-cell record of paragraph i through the engine.
class RtfReaderTest : public RtfTest {
 protected:
  const TParObjectTable* Cell(int index) { return e->GetParObjectTable(Par(index)); }
};

}  // namespace

TEST_F(RtfReaderTest, PageWordsAndTheirDefaults) {
  e->Clear();
  // The width is set before Insert so that keeping it can be seen, because the RTF gives no
  // "\paperw".
  e->Header.SetPageWidth(10000);
  // "\paperh" has no number here.
  Insert("{\\rtf1\\paperh\\margl720 x}");
  EXPECT_EQ(e->Header.PageWidth(), 10000);  // not in the file: kept
  EXPECT_EQ(e->Header.PageHeight(), 15480); // bare: the word's default
  EXPECT_EQ(e->Header.LeftMargin(), 720);
  // A landscape text loaded with a document without "\landscape" ends portrait.
  e->Clear();
  // Landscape is on before the insert; a document without "\landscape" has to turn it off.
  e->Header.SetLandscape(true);
  Insert("{\\rtf1\\paperw11000\\paperh15000 x}");
  EXPECT_FALSE(e->Header.Landscape());
  EXPECT_EQ(e->Header.PageWidth(), 11000);
  EXPECT_EQ(e->Header.PageHeight(), 15000);
  Load("{\\rtf1\\landscape\\paperw11000\\paperh15000 x}");
  EXPECT_TRUE(e->Header.Landscape());
  EXPECT_EQ(e->Header.PageWidth(), 11000);
  // PageWidth keeps the short side, while CurrentWidth gives the laid-out width of the turned
  // page, here the 15000 from "\paperh".
  EXPECT_EQ(e->Header.CurrentWidth(), 15000);
  // A file that gives the landscape width as "\paperw" means the same page.
  Load("{\\rtf1\\landscape\\paperw15000\\paperh11000 x}");
  EXPECT_TRUE(e->Header.Landscape());
  // The sizes are given in landscape order, yet PageWidth still ends as the short side, 11000, as
  // in the load above.
  EXPECT_EQ(e->Header.PageWidth(), 11000);
  // Nonsense sizes are brought back to a usable page.
  Load("{\\rtf1\\paperw-5\\paperh0\\margl900000 x}");
  EXPECT_GE(e->Header.PageWidth(), 100);
  // Whatever the width becomes, both margins together leave at least 100 twips of text.
  EXPECT_LE(e->Header.LeftMargin() + e->Header.RightMargin(), e->Header.PageWidth() - 100);
}

TEST_F(RtfReaderTest, FontTableMapsEntriesToTheTextsFonts) {
  // The third entry has no braces, and the "\*\panose" group is not part of the first name.
  Load("{\\rtf1{\\fonttbl{\\f3\\froman\\fcharset0{\\*\\panose 0102}Times New Roman;}{\\f7 Courier New;}"
       "\\f9 Arial;}\\f7 a\\f3 b\\f9 c\\f200 d}");
  EXPECT_EQ(e->Header.Fonts[0].Name, "Times New Roman");
  EXPECT_EQ(e->Header.Fonts[1].Name, "Courier New");
  EXPECT_EQ(e->Header.Fonts[2].Name, "Arial");
  // Fonts are numbered in table order: "\f3" becomes 0, "\f7" becomes 1 and "\f9" becomes 2.
  EXPECT_EQ(AttrAt(Par(0), 0).Font, 1);
  EXPECT_EQ(AttrAt(Par(0), 1).Font, 0);
  EXPECT_EQ(AttrAt(Par(0), 2).Font, 2);
  EXPECT_EQ(AttrAt(Par(0), 3).Font, 2);  // an entry beyond the table changes nothing
}

TEST_F(RtfReaderTest, TableRowSharesAndMergedCells) {
  Load("{\\rtf1\\paperw12240\\margl1800\\margr1440 "
       "\\trowd\\cellx3000\\cellx6000\\cellx9000\\intbl a\\cell b\\cell c\\cell\\row\\pard after}");
  ASSERT_EQ(Paragraphs(), QStringList({"a", "b", "c", "after"}));
  // 12240 − 1800 − 1440 leaves 9000 twips. Each 3000-twip cell is a third of that, and 85 is a
  // third of 255.
  EXPECT_EQ(Cell(0)->WidthShare, 85);
  EXPECT_EQ(Cell(1)->WidthShare, 85);
  EXPECT_EQ(Cell(2)->WidthShare, 85);
  EXPECT_EQ(Cell(1)->StartShare, 85);
  EXPECT_EQ(Cell(2)->StartShare, 170);
  // The first cell links only forward and the last only back. The middle cell links both ways.
  EXPECT_EQ(Par(0)->Flags & (pfTableCell | pfCellHasNext | pfCellHasPrev), pfTableCell | pfCellHasNext);
  EXPECT_EQ(Par(1)->Flags & (pfTableCell | pfCellHasNext | pfCellHasPrev),
            pfTableCell | pfCellHasNext | pfCellHasPrev);
  EXPECT_EQ(Par(2)->Flags & (pfTableCell | pfCellHasNext | pfCellHasPrev), pfTableCell | pfCellHasPrev);
  EXPECT_FALSE(Par(3)->Has(pfTableCell));
  EXPECT_EQ(Cell(0)->TableId, Cell(2)->TableId);
  // The table list keeps the row's left, its space to the right and its gap.
  TWPTableData data{};
  QString name;
  ASSERT_TRUE(e->Tables.GetItem(name, &data, Cell(0)->TableId));
  // The row ends right at the 9000-twip text width, so RightSpace comes to 0.
  EXPECT_EQ(data.RightSpace, 12240 - 1800 - 1440 - 9000);

  // "\clmrg" joins the first cell with the second.
  Load("{\\rtf1\\trowd\\cellx3000\\clmrg\\cellx6000\\cellx9000\\intbl a\\cell b\\cell c\\cell\\row}");
  ASSERT_GE(e->ParagraphCount(), 2);
  EXPECT_EQ(ParagraphText(*Par(0)), "ab");
  EXPECT_EQ(ParagraphText(*Par(1)), "c");
  // The merged cell holds two thirds, 2 × 85.
  EXPECT_EQ(Cell(0)->WidthShare, 170);
  EXPECT_EQ(Cell(1)->WidthShare, 85);
}

TEST_F(RtfReaderTest, ParInsideARowIsALineBreakInTheCell) {
  Load("{\\rtf1\\trowd\\cellx4000\\cellx8000\\intbl one\\par two\\cell three\\cell\\row\\pard x}");
  // The "\par" inside the cell becomes a line break within the cell paragraph.
  EXPECT_EQ(ParagraphText(*Par(0)), QStringLiteral("one\ntwo"));
  EXPECT_TRUE(Par(0)->Has(pfTableCell));
  // "three" is paragraph 1 and "x" follows the row as paragraph 2.
  EXPECT_EQ(ParagraphText(*Par(2)), "x");
}

TEST_F(RtfReaderTest, ForeignTableAtTopLevelEndsWithPard) {
  // Rows one after the other belong to one table; "\pard" leaves the table.
  Load("{\\rtf1\\trowd\\cellx2000\\cellx4000\\pard\\intbl a\\cell b\\cell\\row"
       "\\trowd\\cellx2000\\cellx4000\\pard\\intbl c\\cell d\\cell\\row\\pard after\\par next}");
  ASSERT_EQ(Paragraphs(), QStringList({"a", "b", "c", "d", "after", "next"}));
  EXPECT_EQ(Cell(0)->TableId, Cell(3)->TableId);
  EXPECT_FALSE(Par(4)->Has(pfTableCell));
  EXPECT_FALSE(Par(5)->Has(pfTableCell));
}

TEST_F(RtfReaderTest, CellBordersAndShadingFromTheRowDefinition) {
  Load("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
       "\\trowd\\clbrdrt\\brdrs\\brdrcf1\\clbrdrb\\brdrdb\\brdrw15\\clshdng2500\\clcfpat15\\clcbpat2\\cellx3000"
       "\\cellx6000\\intbl a\\cell b\\cell\\row}");
  EXPECT_EQ(Par(0)->BorderFlags, bfBorder | bfBorderEnds | bfTop | bfBottom | bfDouble);
  EXPECT_EQ(Par(0)->BorderWidth, 15);
  // The lower four bits hold the top border colour from "\brdrcf1".
  EXPECT_EQ(Par(0)->BorderColors[1] & 0x0F, 1);
  // The upper four bits hold colour 2 from "\clcbpat2". The lower four stay 0 although
  // "\clcfpat15" names a colour the three-entry table lacks.
  EXPECT_EQ(Par(0)->Colors, 0x20);
  // "\clshdng" counts hundredths of a percent, so 2500 is 25 percent. The cell stores 75.
  EXPECT_EQ(Par(0)->Shading, 75);
  EXPECT_EQ(Par(1)->BorderFlags, 0);
  EXPECT_EQ(Par(1)->Colors, 0);
}

TEST_F(RtfReaderTest, RowBoundsHoldAgainstHostileRows) {
  QByteArray rtf = "{\\rtf1\\trowd";
  // 80 cell definitions, then 90 cells of text, which is more cells than the row defines.
  for (int i = 1; i <= 80; ++i) rtf += "\\cellx" + QByteArray::number(i * 100);
  rtf += "\\intbl ";
  for (int i = 0; i < 90; ++i) rtf += "x\\cell ";
  // The second row repeats "\clmrg" and gives a negative right edge.
  rtf += "\\row\\trowd\\clmrg\\clmrg\\cellx-5\\intbl y\\cell\\row}";
  Load(rtf);
  EXPECT_EQ(e->LastIOResult, ioOK);
  int cells = 0;
  for (TParagraph* p = e->FirstPar; p; p = p->Next)
    if (p->Has(pfTableCell)) {
      ++cells;
      // No cell may end with a zero or negative share, even with the negative "\cellx".
      EXPECT_GE(e->GetParObjectTable(p)->WidthShare, 1);
    }
  EXPECT_EQ(cells, 90);  // the second row, a single cell, is no table
}

TEST_F(RtfReaderTest, StyleSheetEntriesApplyToParagraphs) {
  // Two paragraph styles and one character style, "\cs10". "\s9" is not defined.
  Load("{\\rtf1{\\stylesheet{\\s0\\fs20 Normal;}{\\s1\\qc\\sb240\\b\\fs32 heading 1;}{\\*\\cs10 Default;}}"
       "\\pard\\s1 Title\\par\\pard\\s0 Body\\par\\pard\\s9 Unknown}");
  EXPECT_EQ(e->Styles.Count(), 3);
  EXPECT_EQ(Par(0)->Align, paralCenter);
  EXPECT_EQ(Par(0)->SpaceBefore, 240);
  EXPECT_TRUE(AttrAt(Par(0), 0).Has(afsBold));
  // "\fs32" counts half points, so the size is 16.
  EXPECT_EQ(AttrAt(Par(0), 0).Size, 16);
  EXPECT_EQ(Par(1)->Align, paralLeft);
  EXPECT_FALSE(AttrAt(Par(1), 0).Has(afsBold));
  // A style number the sheet does not define marks the paragraph.
  EXPECT_TRUE(Par(2)->Has(pfTocEntry));
  EXPECT_FALSE(Par(1)->Has(pfTocEntry));
  const TWPRTFStyle* s = e->Styles.FindByNumber(1, wpsnParagraph);
  ASSERT_NE(s, nullptr);
  // The style name is stored as UTF-16.
  EXPECT_EQ(QString::fromUtf16(s->Name.data()), "heading 1");
  // A character style has no paragraph style, which is shown as -1.
  EXPECT_EQ(e->Styles.FindByNumber(10, wpsnCharacter)->ParStyle, -1);
}

TEST_F(RtfReaderTest, HeaderAndFooterTextsByKind) {
  // "\titlepg" enables the first-page header and "\facingp" enables odd and even headers. The
  // footer holds two paragraphs.
  Load("{\\rtf1\\titlepg\\facingp{\\headerf first}{\\headerr odd}{\\headerl even}{\\footer all\\par two}"
       "body}");
  EXPECT_EQ(Paragraphs(), QStringList({"body"}));
  auto text = [&](int kind, bool header) {
    TWPSpecialTextProperty* t = e->FindSpecialText(kind, header);
    // An empty string stands for a kind that has no special text.
    return t ? DumpChain(*e, t->FirstPar) : QString();
  };
  EXPECT_TRUE(text(wpraOnFirstPage, true).contains("\"first\""));
  EXPECT_TRUE(text(wpraOnOddPages, true).contains("\"odd\""));
  EXPECT_TRUE(text(wpraOnEvenPages, true).contains("\"even\""));
  EXPECT_TRUE(text(wpraOnAllPages, false).contains("\"two\""));
  // "\wpspecialhf" turns right and left into the special kinds.
  Load("{\\rtf1\\wpspecialhf{\\headerr r}{\\headerl l}x}");
  EXPECT_NE(e->FindSpecialText(wpraOnLastPage, true), nullptr);
  EXPECT_NE(e->FindSpecialText(wpraNotOnFirstAndLastPages, true), nullptr);
  // A header inside a header, and headers under the load option, are skipped.
  Load("{\\rtf1{\\header a{\\footer b}c}x}");
  EXPECT_EQ(e->FindSpecialText(wpraOnAllPages, false), nullptr);
  // The inner footer is dropped whole, and the header's own text runs on as "ac".
  EXPECT_TRUE(DumpChain(*e, e->FindSpecialText(wpraOnAllPages, true)->FirstPar).contains("\"ac\""));
  e->Clear();
  // The option is set after Clear and before the insert that should honour it.
  e->Header.LoadOptions = OptionBit(loIgnoreHeaderFooter);
  Insert("{\\rtf1{\\header a}x}");
  EXPECT_EQ(e->FindSpecialText(wpraOnAllPages, true), nullptr);
  EXPECT_EQ(Paragraphs(), QStringList({"x"}));
}

TEST_F(RtfReaderTest, NumberingOfParagraphsAndOutlineLevels) {
  // "\pnseclvl2" defines outline level 2 in lower-case roman numerals with brackets. The "\pntext"
  // group is the number already shown, and it is dropped.
  Load("{\\rtf1{\\*\\pnseclvl2\\pnlcrm\\pnindent300{\\pntxtb [}{\\pntxta ]}}"
       "{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnindent360{\\pntxta .}}first\\par second\\par"
       "{\\*\\pn\\pnlvl3}third\\par\\pard plain}");
  EXPECT_EQ(Paragraphs(), QStringList({"first", "second", "third", "plain"}));
  ASSERT_NE(Par(0)->NumberStyle, 0);
  // The second paragraph takes the numbering on from the first, since paragraph properties run on
  // until "\pard".
  EXPECT_EQ(Par(1)->NumberStyle, Par(0)->NumberStyle);
  const auto* rec = static_cast<const TWPNumberStyleRec*>(e->NumberStyles.ItemDataById(Par(0)->NumberStyle));
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->Style, wp_1);
  EXPECT_EQ(rec->AfterText(), ".");
  EXPECT_EQ(rec->Hanging, 360);
  // "\pnlvl3" sets only the outline level, with no number style.
  EXPECT_EQ(Par(2)->OutlineLevel, 3);
  EXPECT_EQ(Par(2)->NumberStyle, 0);
  EXPECT_EQ(Par(3)->NumberStyle, 0);
  EXPECT_EQ(Par(3)->OutlineLevel, 0);
  // Level 2 is stored at index 1, counted from 0. "\pnlcrm" becomes wp_i.
  EXPECT_EQ(e->Outline.Level[1].Style, wp_i);
  EXPECT_EQ(e->Outline.Level[1].BeforeText(), "[");
  EXPECT_EQ(e->Outline.Level[1].Hanging, 300);
  // Number texts are cut to 29 characters.
  Load("{\\rtf1{\\*\\pn\\pndec{\\pntxtb 0123456789012345678901234567890123456789}}x}");
  rec = static_cast<const TWPNumberStyleRec*>(e->NumberStyles.ItemDataById(Par(0)->NumberStyle));
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->BeforeText().size(), 29);
}

TEST_F(RtfReaderTest, FootnotesTakeTheCharacterBeforeAsMark) {
  // The footnote opens with its own "\super 1" mark and "\s15" style. The second footnote follows
  // "\par" with nothing before it.
  Load("{\\rtf1 see{\\super 1}{\\*\\footnote \\pard\\plain\\s15 {\\super 1} The note.}\\par"
       "{\\*\\footnote orphan} x}");
  ASSERT_EQ(e->Footnotes.size(), 2u);
  EXPECT_EQ(ParagraphText(*Par(0)), "see1");
  // Index 3 is the "1" just before the footnote group, which becomes the mark.
  const TAttr mark = AttrAt(Par(0), 3);
  EXPECT_TRUE(mark.Has(afsIsFootnote));
  // The superscript is taken off the mark character.
  EXPECT_FALSE(mark.Has(afsSuper));
  EXPECT_EQ(mark.Number, e->Footnotes.front().Id);
  // The footnote's own mark and the leading space are not part of its text.
  EXPECT_EQ(e->Footnotes.front().Text, "The note.");
  EXPECT_FALSE(Par(0)->Has(pfTocEntry));  // the footnote's own style word stays in the footnote
  // A footnote at the start of a paragraph gets the mark "?".
  EXPECT_EQ(ParagraphText(*Par(1)), "? x");
  EXPECT_TRUE(AttrAt(Par(1), 0).Has(afsIsFootnote));
}

TEST_F(RtfReaderTest, BookmarksMarkTheirText) {
  // Indices of "abcdefgh": "here" covers 1 and 2, and "two" covers 5 and 6.
  Load("{\\rtf1 a{\\*\\bkmkstart here}bc{\\*\\bkmkend here}d\\plain e{\\*\\bkmkstart two}f\\plain g"
       "{\\*\\bkmkend two}h}");
  EXPECT_EQ(ParagraphText(*Par(0)), "abcdefgh");
  // The bookmark names go into Strings in the order they open. A character's Number is the index
  // into that list.
  EXPECT_EQ(e->Strings, QStringList({"here", "two"}));
  EXPECT_FALSE(AttrAt(Par(0), 0).Has(afsBookmark));
  EXPECT_TRUE(AttrAt(Par(0), 1).Has(afsBookmark));
  // 0 is the index of "here" in Strings.
  EXPECT_EQ(AttrAt(Par(0), 2).Number, 0);
  EXPECT_FALSE(AttrAt(Par(0), 3).Has(afsBookmark));
  EXPECT_FALSE(AttrAt(Par(0), 4).Has(afsBookmark));
  EXPECT_TRUE(AttrAt(Par(0), 6).Has(afsBookmark));  // "\plain" keeps the open bookmark
  // 1 is the index of "two" in Strings.
  EXPECT_EQ(AttrAt(Par(0), 6).Number, 1);
  EXPECT_FALSE(AttrAt(Par(0), 7).Has(afsBookmark));
}

TEST_F(RtfReaderTest, FieldsHyperlinksSymbolsAndMergeFields) {
  // A hyperlink, a symbol, two merge fields with the same name, and a REF field.
  Load("{\\rtf1 go {\\field{\\*\\fldinst HYPERLINK \"http://example.com\"}{\\fldrslt shown}} "
       "{\\field{\\*\\fldinst SYMBOL 183 \\\\f \"Symbol\" \\\\s 10}{\\fldrslt x}}"
       "{\\field{\\*\\fldinst{MERGEFIELD \"NAME=John Doe\" }}<John Doe>}"
       "{\\field{\\*\\fldinst{MERGEFIELD NAME=other }}<x>}"
       "{\\field{\\*\\fldinst REF mark}{\\fldrslt dropped}}.}");
  const QString text = ParagraphText(*Par(0));
  // The hyperlink shows its URL in place of "shown". SYMBOL 183 is U+00B7, and the REF field
  // leaves nothing.
  EXPECT_EQ(text, QStringLiteral("go http://example.com \u00B7<John Doe><x>."));
  // "go " is three characters, so index 3 is the first character of the URL.
  EXPECT_TRUE(AttrAt(Par(0), 3).Has(afsHyperLink));
  const int sym = int(text.indexOf(QChar(0xB7)));
  EXPECT_EQ(e->Header.FontName(AttrAt(Par(0), sym).Font), "Symbol");
  // The Symbol font gets charset 2.
  EXPECT_EQ(e->Header.Fonts[AttrAt(Par(0), sym).Font].Charset, 2);
  const int marker = sym + 1;
  // The insert point's marker is the '<' right after the symbol. The rest of "<John Doe>" follows
  // as automatic text.
  EXPECT_TRUE(AttrAt(Par(0), marker).Has(afsIsInsertpoint));
  EXPECT_TRUE(AttrAt(Par(0), marker + 1).Has(afsAutomatic));
  EXPECT_EQ(AttrAt(Par(0), marker + 1).Number, AttrAt(Par(0), marker).Number);
  QString name, value;
  e->InsertPoints.GetName(AttrAt(Par(0), marker).Number, name);
  e->InsertPoints.GetValue(AttrAt(Par(0), marker).Number, value);
  EXPECT_EQ(name, "NAME");
  EXPECT_EQ(value, "John Doe");
  // The second field of the same name is the same insert point.
  EXPECT_EQ(AttrAt(Par(0), marker + 10).Number, AttrAt(Par(0), marker).Number);
  // The second field's value "other" does not make a second entry; "John Doe" stays the value.
  EXPECT_EQ(e->InsertPoints.Count(), 1);
}

TEST_F(RtfReaderTest, TabsAndTheRightTabAtTheMargin) {
  Load("{\\rtf1\\paperw12240\\margl1440\\margr1440 \\tx1440\\tqc\\tx2880 a\\par b\\par"
       "\\pard\\tqr\\tx9340 c}");
  // TabSet is a bit mask of slots in Header.Tabs, with one bit per tab.
  const uint64_t tabs = Par(0)->TabSet;
  EXPECT_EQ(__builtin_popcountll(tabs), 2);
  EXPECT_EQ(Par(1)->TabSet, tabs);  // paragraph properties go on to the next paragraph
  // The lowest set bit gives the slot of the paragraph's only tab.
  const int slot = __builtin_ctzll(Par(2)->TabSet);
  EXPECT_EQ(e->Header.Tabs[size_t(slot)].Kind, tkRight);
  // The text width is 12240 − 2880 = 9360. The tab at 9340 ends at 9336, 24 twips inside the
  // margin.
  EXPECT_EQ(e->Header.Tabs[size_t(slot)].Pos, 12240 - 2880 - 24);  // moved in from the margin
}

TEST_F(RtfReaderTest, BordersOpenAndEndTheirGroups) {
  // Only "one" and "two" are inside the border group, and "\pard" ends the properties for "three".
  Load("{\\rtf1 plain\\par{\\brdrt\\brdrs\\brdrb\\brdrs\\brdrw10\\brsp40 one\\par two\\par}\\pard three}");
  EXPECT_EQ(Par(0)->BorderFlags, 0);
  EXPECT_EQ(Par(1)->BorderFlags, bfBorder | bfTop | bfBottom);
  EXPECT_EQ(Par(1)->BorderWidth, 10);
  // "\brsp40" is 40 twips, which is 2 points.
  EXPECT_EQ(Par(1)->BorderSpacing, 2);
  // The last paragraph of the group carries bfBorderEnds, so the bottom border closes after it.
  EXPECT_EQ(Par(2)->BorderFlags, bfBorder | bfBorderEnds | bfTop | bfBottom);
  EXPECT_EQ(Par(3)->BorderFlags, 0);
  // "\brdrbtw" is set but does not show in the flags. "\brdrnone" turns the box off for "y".
  Load("{\\rtf1\\brdrbtw\\box\\brdrs x\\par\\pard\\box\\brdrnone y}");
  EXPECT_EQ(Par(0)->BorderFlags & ~bfBorderEnds, bfBorder | bfBox);
  EXPECT_EQ(Par(1)->BorderFlags, 0);
}

TEST_F(RtfReaderTest, ParagraphFlagsAndSpacing) {
  // Every flag word and spacing word here applies to "a". "\par\page" then puts "b" on a new page.
  Load("{\\rtf1\\keepn\\keep\\wpparprot\\wpnoparlines\\wpparhide\\wpparnowwrap\\toc1\\wpparid7"
       "\\li300\\ri-50\\fi-200\\sb120\\sa60\\sl360\\slmult1 a\\par\\page b\\par c\\page d}");
  const uint32_t flags = pfKeepWithNext | pfKeepTogether | pfProtected | pfNoParLines | pfHidden |
                         pfNoWordWrap | pfTocEntry;
  EXPECT_EQ(Par(0)->Flags & flags, flags);
  EXPECT_EQ(Par(0)->ParId, 7);
  EXPECT_EQ(Par(0)->IndentLeft, 300);
  // "\ri-50" is negative, so it is stored as 0.
  EXPECT_EQ(Par(0)->IndentRight, 0);  // negative right indents become 0
  EXPECT_EQ(Par(0)->Indent, -200);
  EXPECT_EQ(Par(0)->LineSpacing, 360);
  EXPECT_TRUE(Par(0)->Has(pfLineSpacingMultiple));
  // Unlike tabs, these flags do not run on past "\par".
  EXPECT_EQ(Par(1)->Flags & flags, 0u);  // flags belong to their paragraph
  EXPECT_TRUE(Par(1)->Has(pfPageBreak));
  EXPECT_EQ(Paragraphs(), QStringList({"a", "b", "c", "d"}));
  EXPECT_TRUE(Par(3)->Has(pfPageBreak));  // "\page" after text starts a new paragraph
}

TEST_F(RtfReaderTest, LastParagraphKeepsWhatItsClosedGroupsGave) {
  // Each property is set in a group that closes before the text ends, with no "\par" after "last".
  Load("{\\rtf1{\\pard{\\tx1440{\\qc\\brdrt\\brdrs\\li500 last}}}}");
  EXPECT_EQ(Par(0)->Align, paralCenter);
  EXPECT_EQ(Par(0)->IndentLeft, 500);
  EXPECT_NE(Par(0)->TabSet, 0u);
  EXPECT_TRUE(Par(0)->BorderFlags & bfTop);
}

TEST_F(RtfReaderTest, MergeParagraphsKeepTheirMergeText) {
  // The "\*\wpmergepar" text is stored as the band object of the paragraph that "\wpmergestart"
  // marks.
  Load("{\\rtf1{\\*\\wpmergepar{data of the band}}\\wpmergestart start\\par body\\par\\wpmergeend end}");
  EXPECT_TRUE(Par(0)->Has(pfMergeStart));
  ASSERT_NE(e->GetBandObject(Par(0)), nullptr);
  EXPECT_EQ(e->GetBandObject(Par(0))->Data, "data of the band");
  EXPECT_TRUE(Par(2)->Has(pfMergeEnd));
}

TEST_F(RtfReaderTest, DeepNestingAndLongNamesAreBounded) {
  // 5000 nested groups exceed the nesting bound and the load fails. The 500 below still load.
  Load("{\\rtf1 " + QByteArray(5000, '{') + "x" + QByteArray(5000, '}') + "}");
  EXPECT_EQ(e->LastIOResult, ioFailed);
  Load("{\\rtf1 " + QByteArray(500, '{') + "x" + QByteArray(500, '}') + "}");
  EXPECT_EQ(Paragraphs(), QStringList({"x"}));
  QByteArray fonts = "{\\rtf1{\\fonttbl";
  for (int i = 0; i < 150; ++i) fonts += "{\\f" + QByteArray::number(i) + " Font" + QByteArray::number(i) + ";}";
  // 150 entries, then a second "\f1" whose name is 400 characters long.
  fonts += "{\\f1 " + QByteArray(400, 'N') + ";}}\\f140 x}";
  Load(fonts);
  EXPECT_EQ(e->LastIOResult, ioOK);
  // Entries up to index 98 are kept. "\f140" falls back to a font within them.
  EXPECT_EQ(e->Header.Fonts[98].Name, "Font98");
  EXPECT_LT(AttrAt(Par(0), 0).Font, 99);
  QByteArray colours = "{\\rtf1{\\colortbl";
  for (int i = 0; i < 40; ++i) colours += "\\red" + QByteArray::number(i) + "\\green1\\blue2;";
  // 40 colour entries, with the text in colour 30.
  colours += "}\\cf30 x}";
  Load(colours);
  // Colour 30 is not kept, so the text stays in colour 0, while the entry at 14 is kept with its
  // red 14.
  EXPECT_EQ(AttrAt(Par(0), 0).TextColor(), 0);
  EXPECT_EQ(e->Header.Palette[14], RGBValue(14, 1, 2));
  Load("{\\rtf1{\\*\\bkmkstart " + QByteArray(2000, 'b') + "}x}");
  // The 2000-character bookmark name is cut to the reader's name limit.
  EXPECT_LE(e->Strings.value(0).size(), TWPRtfReader::MaxNameLength);
}

TEST_F(RtfReaderTest, InsertingIntoATextLeavesPageAndHeadersAlone) {
  Load("{\\rtf1\\paperw10000 one two}");
  e->CursorPar = e->FirstPar;
  e->CursorLine = e->FirstPar->FirstLine;
  // Index 3 is just after "one", so the inserted text splits "one two" there.
  e->CursorIndex = 3;
  // The inserted RTF brings a page width and a header, and neither may reach the text.
  Insert("{\\rtf1\\paperw5000{\\header h} {\\b new\\par next}}");
  // The leading space and "new" join "one". "next" starts a paragraph that takes on " two".
  EXPECT_EQ(Paragraphs(), QStringList({"one new", "next two"}));
  EXPECT_EQ(e->Header.PageWidth(), 10000);
  EXPECT_EQ(e->FindSpecialText(wpraOnAllPages, true), nullptr);
  // A failed insert leaves the text as it was.
  const QString before = DumpModel(*e);
  // The oversized "\li" value makes this insert fail.
  Insert("{\\rtf1 bad\\li99999999999 x}");
  EXPECT_EQ(e->LastIOResult, ioFailed);
  EXPECT_EQ(DumpModel(*e), before);
}
