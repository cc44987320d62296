// Line breaking with the fixed measurer: where lines end, how wide tabs are,
// what justification stores, no-wrap paragraphs, line heights and spacing.
#include "layouttest.h"

using LineBreakTest = LayoutTest;

TEST_F(LineBreakTest, BreaksAtBlanksAndCutsLongWords) {
  struct Case {
    QString text;
    QStringList lines;
  };
  const Case cases[] = {
      // A blank that passes the edge stays on the line and ends it.
      {"aaaa bbbb cccc", {"aaaa bbbb ", "cccc"}},
      // A character that would reach the edge does not fit.
      {"abcdefghijklmnop", {"abcdefghi", "jklmnop"}},
      // A blank at index 1 is no break position: the long word is cut.
      {"a bcdefghijklmn", {"a bcdefgh", "ijklmn"}},
      {"ab cdefghijklmn", {"ab ", "cdefghijk", "lmn"}},
      // A line feed ends the line right after it.
      {"ab\ncd", {"ab\n", "cd"}},
      {"short", {"short"}},
  };
  for (const Case& c : cases) {
    Layout({c.text});
    EXPECT_EQ(Lines(Par(0)), c.lines) << c.text.toStdString();
  }
}

TEST_F(LineBreakTest, EveryLineHoldsAtLeastOneCharacter) {
  SetParagraphs(*e, {"abc"});
  Par(0)->IndentRight = 95;  // 5 units left: narrower than one character
  e->FormatText(true);
  EXPECT_EQ(Lines(Par(0)), QStringList({"a", "b", "c"}));
}

TEST_F(LineBreakTest, LongParagraphFromManyStoredLinesBreaksAsOne) {
  Layout({"x"});
  TParagraph* p = Par(0);
  SplitLine(*e, p, 0);
  e->ReplaceLineText(p, p->FirstLine, 0, 0, QStringLiteral("aaaa "), nullptr);
  e->ReplaceLineText(p, p->FirstLine->Next, 0, 0, QStringLiteral("bbbb cccc"), nullptr);
  e->FormatText(true);
  EXPECT_EQ(Lines(p), QStringList({"aaaa bbbb ", "ccccx"}));
}

TEST_F(LineBreakTest, NoWrapParagraphStaysOneLineAndZeroesWhatPassesTheEdge) {
  SetParagraphs(*e, {QString(30, u'a')});
  Par(0)->Flags |= pfNoWordWrap;
  e->FormatText(true);
  ASSERT_EQ(LineCount(Par(0)), 1);
  const TLine* l = Par(0)->FirstLine;
  EXPECT_EQ(l->Attr[5].Width, 10);
  EXPECT_EQ(l->Attr[10].Width, 10);  // starts at 100: not beyond
  EXPECT_EQ(l->Attr[11].Width, 0);   // starts beyond the edge
  EXPECT_EQ(l->Attr[29].Width, 0);
}

TEST_F(LineBreakTest, JustifiedLinesStoreTheAdvanceOfEachBlank) {
  SetParagraphs(*e, {"aa bb cc dd e"});
  Par(0)->Align = paralBlock;
  e->FormatText(true);
  ASSERT_EQ(Lines(Par(0)), QStringList({"aa bb cc ", "dd e"}));
  const TLine* l1 = Par(0)->FirstLine;
  // Two inner blanks share 100 - 60 (the letters): 20 each; the trailing one
  // does not stretch.
  EXPECT_EQ(l1->FirstJustifiedSpace, 0);
  EXPECT_EQ(l1->JustifiedSpaceWidth, 20);
  EXPECT_EQ(l1->JustifiedSpacesPlusOne, 0);
  // The last line is left alone...
  EXPECT_EQ(l1->Next->JustifiedSpaceWidth, 0);
  // ...unless the paragraph justifies its last line too: one blank takes 70.
  Par(0)->Flags |= pfJustifyLastLine;
  TWPRTFText::MarkForFormat(Par(0));
  e->FormatText(false);
  EXPECT_EQ(Par(0)->FirstLine->Next->JustifiedSpaceWidth, 70);
}

TEST_F(LineBreakTest, JustificationSpreadsTheRemainderOverTheFirstBlanks) {
  SetTextBox(103, 100);
  SetParagraphs(*e, {"a b c d e f g h i j"});
  Par(0)->Align = paralBlock;
  e->FormatText(true);
  // "a b c d e " fits (x + w >= 103 stops the sixth letter): four inner blanks
  // share 103 - 50 = 53: 13 each, the first one 14.
  const TLine* l1 = Par(0)->FirstLine;
  EXPECT_EQ(l1->Chars().toString(), "a b c d e ");
  EXPECT_EQ(l1->JustifiedSpaceWidth, 13);
  EXPECT_EQ(l1->JustifiedSpacesPlusOne, 1);
}

TEST_F(LineBreakTest, NoBreakSpaceBreaksButDoesNotStretch) {
  SetParagraphs(*e, {QStringLiteral("aa\u00A0bb cc\u00A0dd")});
  Par(0)->Align = paralBlock;
  e->FormatText(true);
  ASSERT_EQ(Lines(Par(0)), QStringList({QStringLiteral("aa\u00A0bb cc\u00A0"), "dd"}));
  // One stretchable blank: it takes everything but the other characters (90).
  EXPECT_EQ(Par(0)->FirstLine->JustifiedSpaceWidth, 100 - 80);
}

namespace {

int TabWidth(const TParagraph* p, int index) { return p->FirstLine->Attr[size_t(index)].Width; }

}  // namespace

TEST_F(LineBreakTest, DefaultTabsJumpToTheNextMultiple) {
  e->Header.SetDefaultTabstop(30);
  Layout({"a\tb\tc"});
  EXPECT_EQ(TabWidth(Par(0), 1), 20);  // from 10 to 30
  EXPECT_EQ(TabWidth(Par(0), 3), 20);  // from 40 to 60
}

TEST_F(LineBreakTest, TabStopsOfEachKind) {
  struct Case {
    int pos;
    int kind;
    QString text;
    int tabWidth;
  };
  const Case cases[] = {
      {40, tkLeft, "a\tb", 30},
      {80, tkRight, "\tabc", 50},     // text ends at 80: starts at 50
      {80, tkRight, "\tabcdefghi", 0}, // wider than the room: no width
      {60, tkCenter, "\tab", 50},     // 20 wide, centred on 60
      {60, tkDecimal, "\tab.cd", 40}, // up to the decimal point
      {150, tkLeft, "\tab", 0},       // beyond the right edge
  };
  for (const Case& c : cases) {
    e->Header.ClearTabs();
    e->Header.ExactTabPositions = true;
    const int slot = e->Header.AddTabStop(c.pos, c.kind);
    ASSERT_GE(slot, 0);
    SetParagraphs(*e, {c.text});
    Par(0)->TabSet = TabBit(slot);
    e->FormatText(true);
    const int at = int(c.text.indexOf(u'\t'));
    EXPECT_EQ(TabWidth(Par(0), at), c.tabWidth) << c.pos << " " << c.text.toStdString();
  }
}

TEST_F(LineBreakTest, PendingRightTabLetsHalfACharacterCrossTheEdge) {
  e->Header.ExactTabPositions = true;
  const int slot = e->Header.AddTabStop(95, tkRight);
  SetParagraphs(*e, {"\tab"});
  Par(0)->TabSet = TabBit(slot);
  m.Widths.insert(u'b', 12);
  e->FormatText(true);
  // The tab ends at 73, "a" reaches 83, "b" would reach 95 >= 100 only by
  // more than half its width if the tab were not pending: it stays.
  EXPECT_EQ(LineCount(Par(0)), 1);
}

TEST_F(LineBreakTest, CentredParagraphMeasuresTabsAsBlanks) {
  e->Header.SetDefaultTabstop(30);
  SetParagraphs(*e, {"a\tb"});
  Par(0)->Align = paralCenter;
  e->FormatText(true);
  EXPECT_EQ(TabWidth(Par(0), 1), 10);
  EXPECT_EQ(e->LineFreeSpace(Par(0), Par(0)->FirstLine), 100 - 30);
}

TEST_F(LineBreakTest, IndentsNarrowTheLines) {
  SetParagraphs(*e, {"aaaa bbbb cccc dddd"});
  Par(0)->Indent = 50;  // the first line only
  e->FormatText(true);
  EXPECT_EQ(Lines(Par(0)), QStringList({"aaaa ", "bbbb cccc ", "dddd"}));
}

TEST_F(LineBreakTest, LineHeightsFollowSpacingAndSpaceAroundParagraphs) {
  struct Case {
    int16_t spacing;
    bool multiple;
    int16_t before, after;
    int firstHeight, firstAscent, lastHeight;
  };
  const Case cases[] = {
      {0, false, 0, 0, 20, 16, 20},
      {480, true, 0, 0, 40, 16, 40},    // double spacing
      {100, true, 0, 0, 20, 16, 20},    // raised to single
      {30, false, 0, 0, 30, 16, 30},    // at least 30
      {10, false, 0, 0, 20, 16, 20},    // at least 10: the font is taller
      {-15, false, 0, 0, 15, 16, 15},   // exactly 15 (ascent kept under the height)
      {0, false, 40, 25, 60, 56, 45},
  };
  for (const Case& c : cases) {
    SetParagraphs(*e, {"aaaa bbbb cccc"});
    TParagraph* p = Par(0);
    p->LineSpacing = c.spacing;
    if (c.multiple) p->Flags |= pfLineSpacingMultiple;
    p->SpaceBefore = c.before;
    p->SpaceAfter = c.after;
    e->FormatText(true);
    ASSERT_EQ(LineCount(p), 2);
    EXPECT_EQ(p->FirstLine->Height, c.firstHeight) << c.spacing << "/" << c.before;
    EXPECT_EQ(p->FirstLine->Ascent, std::min(c.firstAscent, c.firstHeight)) << c.spacing;
    EXPECT_EQ(p->FirstLine->Next->Height, c.lastHeight) << c.spacing << "/" << c.after;
  }
}

TEST_F(LineBreakTest, LineSpacingAtScreenResolution) {
  e->SetLayoutResolution(96);
  SetParagraphs(*e, {"a"});
  Par(0)->LineSpacing = -300;  // 300 twips at 96 per inch
  m.LineHeight = 40;
  e->FormatText(true);
  EXPECT_EQ(Par(0)->FirstLine->Height, 20);
}

TEST_F(LineBreakTest, BoxBordersJoinConsecutiveParagraphs) {
  SetParagraphs(*e, {"a", "b"});
  for (int i = 0; i < 2; ++i) {
    Par(i)->BorderFlags = bfBorder | bfBox;
    Par(i)->BorderWidth = 1;  // 72 twips
  }
  e->FormatText(true);
  EXPECT_EQ(Par(0)->FirstLine->Height, 20 + 72);  // top only
  EXPECT_EQ(Par(1)->FirstLine->Height, 20 + 72);  // bottom only
  Par(0)->BorderFlags |= bfBorderEnds;           // separate boxes
  e->FormatText(true);
  EXPECT_EQ(Par(0)->FirstLine->Height, 20 + 144);
}

TEST_F(LineBreakTest, ScaledFontsMakeTallerLines) {
  m.ScaleWithSize = true;
  SetParagraphs(*e, {"ab"});
  TAttr big = e->CurrentAttr;
  big.Size = 20;
  e->ReplaceLineText(Par(0), Par(0)->FirstLine, 1, 1, QStringLiteral("b"), &big);
  e->FormatText(true);
  // 10 points at 1440 per inch: 200 units high, a line of 250; 20 points: 500.
  EXPECT_EQ(Par(0)->FirstLine->Height, 500);
  EXPECT_EQ(Par(0)->FirstLine->Ascent, 400);
}

TEST_F(LineBreakTest, CursorAndBlockFollowTheirCharacters) {
  SetParagraphs(*e, {"aaaa bbbb cccc"});
  TParagraph* p = Par(0);
  e->CursorPar = p;
  e->CursorLine = p->FirstLine;
  e->CursorIndex = 12;  // between the c's
  e->FormatText(true);
  EXPECT_EQ(e->CursorLine, p->FirstLine->Next);
  EXPECT_EQ(e->CursorIndex, 2);
  // At a line boundary the cursor goes to the start of the next line.
  e->CursorLine = p->FirstLine;
  e->CursorIndex = 10;
  TWPRTFText::MarkForFormat(p);
  e->FormatText(false);
  EXPECT_EQ(e->CursorLine, p->FirstLine->Next);
  EXPECT_EQ(e->CursorIndex, 0);
}

TEST_F(LineBreakTest, ComparisonReportsWhatChanged) {
  SetParagraphs(*e, {"aaaa bbbb cccc dddd"});
  e->FormatText(true);
  int change = -1;
  e->FormatParagraph(Par(0), true, change);
  EXPECT_EQ(change, 0);
  // One more letter in the second line shifts its break: same height.
  e->ReplaceLineText(Par(0), Par(0)->FirstLine->Next, 0, 0, QStringLiteral("x"), nullptr);
  e->MeasureParagraph(Par(0));
  e->FormatParagraph(Par(0), true, change);
  EXPECT_EQ(change, 3);  // "xcccc dddd" no longer fits: a third line
}

TEST_F(LineBreakTest, EmptyParagraphTakesItsEndAttributeHeight) {
  m.ScaleWithSize = true;
  SetParagraphs(*e, {"a", ""});
  Par(1)->EndAttr.Size = 20;
  e->FormatText(true);
  EXPECT_EQ(Par(0)->FirstLine->Height, 250);
  EXPECT_EQ(Par(1)->FirstLine->Height, 500);
}

TEST_F(LineBreakTest, HangingIndentMakesTheLeftIndentATabStop) {
  SetParagraphs(*e, {"a\tb\tc"});
  Par(0)->IndentLeft = 40;
  Par(0)->Indent = -40;  // the first line starts at 0
  e->Header.SetDefaultTabstop(70);
  e->FormatText(true);
  EXPECT_EQ(TabWidth(Par(0), 1), 30);  // from 10 to the indent at 40
  EXPECT_EQ(TabWidth(Par(0), 3), 20);  // the second tab takes the default stop at 70
}

TEST_F(LineBreakTest, KeepLineBreaksKeepsTheStoredLines) {
  Layout({"x"});
  TParagraph* p = Par(0);
  e->ReplaceLineText(p, p->FirstLine, 0, 1, QStringLiteral("aa "), nullptr);
  TLine* l = p->FirstLine;
  e->NewLine(l, 4);
  e->ReplaceLineText(p, l, 0, 0, QStringLiteral("bb"), nullptr);
  p->Flags |= pfKeepLineBreaks;
  e->FormatText(true);
  EXPECT_EQ(Lines(p), QStringList({"aa ", "bb"}));
}

TEST_F(LineBreakTest, PositionedObjectNarrowsTheLinesBesideIt) {
  SetParagraphs(*e, {"aaaa bbbb", "cccc dddd"});
  TTextObj ref;
  ref.Number = 1;
  ref.PositionMode = tpParagraphRelative;
  ref.Positioned = 1;
  ref.Wrap = 1;      // text flows on its right
  ref.Anchor = 0;
  ref.Width = 0;     // the 50 twips of distance remain
  ref.Height = 30;   // beside the first two lines only
  e->ObjectRefs.push_back(ref);
  e->FormatText(true);
  EXPECT_EQ(Lines(Par(0)), QStringList({"aaaa ", "bbbb"}));
  EXPECT_EQ(Lines(Par(1)), QStringList({"cccc dddd"}));
  EXPECT_EQ(e->LineIntrusion(Par(0), nullptr), 50);
}

// A line holds at most the line capacity: a paragraph that keeps its lines
// whole (no wrapping) and is longer than that is broken at the capacity, and
// not one character is lost.
TEST_F(LineBreakTest, ANoWrapParagraphLongerThanALineBreaksAtTheCapacity) {
  Layout({"x"});
  TParagraph* p = Par(0);
  SplitLine(*e, p, 0);
  const QString first(40000, u'a'), second(30000, u'b');
  e->ReplaceLineText(p, p->FirstLine, 0, 0, first, nullptr);
  e->ReplaceLineText(p, p->FirstLine->Next, 0, 0, second, nullptr);
  const QString whole = ParagraphText(*p);
  ASSERT_EQ(whole.size(), 70001);
  p->Flags |= pfNoWordWrap;
  e->FormatText(true);
  EXPECT_EQ(ParagraphText(*p), whole);
  EXPECT_GE(LineCount(p), 2);
  for (const TLine* l = p->FirstLine; l; l = l->Next) {
    EXPECT_LE(int(l->Length) + 1, int(l->Capacity));
    EXPECT_LE(size_t(l->Length) + 1, l->Text.size());
  }
}
