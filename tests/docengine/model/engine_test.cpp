// The engine object: creation, Clear, memory formats, counting, positions,
// paragraph texts and the line records.
#include "modeltest.h"

using EngineTest = ModelTest;

// A new engine holds one paragraph with one empty line of capacity 40 and one attribute per slot.
// Its default font metrics give every character, CJK included, a width of 16 and an ascent of 14.
TEST_F(EngineTest, NewEngineHoldsOneEmptyRichParagraph) {
  TWPRTFText e;
  ASSERT_NE(e.FirstPar, nullptr);
  EXPECT_EQ(e.FirstPar->Next, nullptr);
  const TLine* l = e.FirstPar->FirstLine;
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->Length, 0);
  EXPECT_EQ(l->Capacity, 40);
  EXPECT_TRUE(l->HasAttrs());
  EXPECT_EQ(l->Attr.size(), 40u);
  EXPECT_EQ(e.MemoryFormat(), fmRichText);
  EXPECT_TRUE(e.Header.RichText);
  EXPECT_EQ(e.Header.UsedUnit, UnitIn);
  EXPECT_EQ(e.Header.DefaultTabstop(), 254);
  EXPECT_EQ(e.CurrentAttr.Size, 10);
  EXPECT_TRUE(e.Inserting);
  EXPECT_EQ(e.EditOptions, wpObjectDeletion);
  EXPECT_TRUE(e.IsEmpty());
  EXPECT_EQ(e.FontCache.Capacity(), 50);
  EXPECT_EQ(e.FontCache.Current().Width(u'W'), 16);
  EXPECT_EQ(e.FontCache.Current().Width(u'\u4E2D'), 16);
  EXPECT_EQ(e.FontCache.Current().Ascent, 14);
  EXPECT_EQ(e.InsertPointAttr.TextColor(), RGBValue(255, 0, 0));
  EXPECT_TRUE(e.HiddenTextAttr.Hidden());
  EXPECT_EQ(e.HyperlinkTextAttr.Mask, afsHyperLink);
}

// Clear rebuilds a single empty paragraph with line capacity 100, unlike the constructor's 40.
TEST_F(EngineTest, ClearLeavesOneEmptyParagraphOfCapacity100) {
  TWPRTFText e;
  SetParagraphs(e, {"one", "two", "three"});
  e.Header.AddFont("Arial");
  e.ObjectRefs.push_back(TTextObj());
  auto* object = new QObject;
  QPointer<QObject> watch(object);
  e.ObjectRefs.back().Obj = object;
  int undoKind = -1;
  // Clear reports undo kind 0 through this callback.
  e.OnUNDOKindChanged = [&](QObject*, int kind) { undoKind = kind; };
  e.Clear();
  EXPECT_TRUE(e.IsEmpty());
  EXPECT_EQ(e.FirstPar->FirstLine->Capacity, 100);
  EXPECT_TRUE(e.FirstPar->Has(pfNeedsFormat));
  EXPECT_TRUE(e.ObjectRefs.empty());
  // The QPointer turns null only once the QObject is destroyed, so removing the reference also
  // deletes its object.
  EXPECT_TRUE(watch.isNull()) << "objects go with their references";
  for (const auto& slot : e.Header.Fonts) EXPECT_TRUE(slot.Name.isEmpty());
  EXPECT_EQ(undoKind, 0);
  EXPECT_EQ(e.CursorPar, e.FirstPar);
}

// While Busy is set, Clear returns with the text unchanged.
TEST_F(EngineTest, ClearWhileBusyDoesNothing) {
  TWPRTFText e;
  SetParagraphs(e, {"kept"});
  e.Busy = true;
  e.Clear();
  EXPECT_EQ(PlainText(e), "kept");
}

// The callback throws during Clear, and the exception reaches the caller, yet the document is
// still left empty with a line of capacity 100.
TEST_F(EngineTest, ClearStillLeavesATextWhenAStepThrows) {
  TWPRTFText e;
  SetParagraphs(e, {"a", "b"});
  e.OnUNDOKindChanged = [](QObject*, int) { throw std::runtime_error("boom"); };
  EXPECT_THROW(e.Clear(), std::runtime_error);
  EXPECT_TRUE(e.IsEmpty());
  EXPECT_EQ(e.FirstPar->FirstLine->Capacity, 100);
}

// ---- Counting ----

TEST_F(EngineTest, CountsOnBuiltDocuments) {
  // A single empty paragraph counts as 0 paragraphs and 0 pages, but an empty last paragraph after
  // text counts. Runs of digits alone count as no word, and '-', ',', ';', ':' and '@' split
  // words: "abc 123 x-y" gives 3 and "a,b;c:d@e" gives 5. Accented and CJK letters count as word
  // characters.
  struct Case { QStringList pars; int paragraphs, words, pages; };
  const Case cases[] = {
      {{""}, 0, 0, 0},
      {{"short"}, 1, 1, 1},
      {{"abc 123 x-y"}, 1, 3, 1},
      {{"12345 678"}, 1, 0, 1},
      {{"one two", "three", ""}, 3, 3, 1},
      {{"x", ""}, 2, 1, 1},
      {{"caf\u00E9 na\u00EFve \u4E2D\u6587"}, 1, 3, 1},
      {{"a,b;c:d@e"}, 1, 5, 1},
  };
  for (const Case& c : cases) {
    TWPRTFText e;
    SetParagraphs(e, c.pars);
    EXPECT_EQ(e.ParagraphCount(), c.paragraphs) << c.pars.join('|').toStdString();
    EXPECT_EQ(e.WordCount(), c.words) << c.pars.join('|').toStdString();
    EXPECT_EQ(e.PageCount(), c.pages) << c.pars.join('|').toStdString();
  }
}

// Splitting "hello" between lines does not split the word: 2 lines, 2 words.
TEST_F(EngineTest, WordsRunAcrossLinesOfAParagraph) {
  TWPRTFText e;
  SetParagraphs(e, {"hello world"});
  SplitLine(e, e.FirstPar, 3);  // "hel" | "lo world"
  EXPECT_EQ(e.LineCount(), 2);
  EXPECT_EQ(e.WordCount(), 2);
}

// The count is one page for the start, one for the pfPageBreak paragraph and one for the line
// flagged lfStartsPage, which makes 3.
TEST_F(EngineTest, PagesCountBreaksAndPageStartingLines) {
  TWPRTFText e;
  SetParagraphs(e, {"a", "b", "c"});
  e.FirstPar->Next->Flags |= pfPageBreak;
  e.FirstPar->Next->Next->FirstLine->Flags |= lfStartsPage;
  EXPECT_EQ(e.PageCount(), 3);
  EXPECT_TRUE(e.IsLastPage(2));
  e.FirstPar->Next->Flags &= ~uint32_t(pfPageBreak);
  // IsLastPage keeps its answer after the break is removed; only InvalidateLastPage makes it
  // recount, after which page 1 is last.
  EXPECT_TRUE(e.IsLastPage(2)) << "cached until pagination clears it";
  e.InvalidateLastPage();
  EXPECT_TRUE(e.IsLastPage(1));
}

// ---- Positions ----

TEST_F(EngineTest, CursorPositionsCountParagraphEnds) {
  TWPRTFText e;
  SetParagraphs(e, {"abc", "de"});
  SplitLine(e, e.FirstPar, 1);  // "a" | "bc"
  // The lines are "a" and "bc", then "de". The line boundary adds no position: 1 is the end of
  // "a", and 2 is index 1 of "bc". The paragraph end does add one: 3 ends "abc" and 4 starts "de".
  // Positions below 0 clamp to 0, and those past 6 clamp to the end of "de".
  struct Case { int pos; int par; int lineNo; int index; };
  const Case cases[] = {
      {-5, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 1}, {2, 0, 1, 1}, {3, 0, 1, 2},
      {4, 1, 0, 0},  {6, 1, 0, 2}, {7, 1, 0, 2}, {99, 1, 0, 2},
  };
  for (const Case& c : cases) {
    e.SetCursorPosition(c.pos);
    TParagraph* p = c.par == 0 ? e.FirstPar : e.FirstPar->Next;
    TLine* l = c.lineNo == 0 ? p->FirstLine : p->FirstLine->Next;
    EXPECT_EQ(e.CursorPar, p) << c.pos;
    EXPECT_EQ(e.CursorLine, l) << c.pos;
    EXPECT_EQ(e.CursorIndex, c.index) << c.pos;
    // Only positions from 0 to 6 read back as set; clamped ones read back as the clamped value.
    if (c.pos >= 0 && c.pos <= 6) {
      EXPECT_EQ(e.GetCursorPosition(), c.pos) << c.pos;
    }
  }
  // Just after a paragraph's last character and the next paragraph's start differ by 1.
  e.SetCursorPosition(3);
  const int end = e.GetCursorPosition();
  e.SetCursorPosition(4);
  EXPECT_EQ(e.GetCursorPosition() - end, 1);
}

// ---- Text access ----

TEST_F(EngineTest, GetTextBufferWritesCRBetweenParagraphs) {
  TWPRTFText e;
  SetParagraphs(e, {"ab", "c"});
  char16_t text[16];
  TAttr attrs[16];
  // The count 4 is "ab", a CR and "c". Null buffers give the count without writing, and a maximum
  // of 3 writes 2 characters and the terminator.
  EXPECT_EQ(e.GetTextBuffer(text, attrs, 16), 4);
  EXPECT_EQ(QString::fromUtf16(text), QString("ab\rc"));
  EXPECT_EQ(attrs[0].Size, 10);
  EXPECT_EQ(e.GetTextBuffer(nullptr, nullptr, 0), 4) << "counting only";
  EXPECT_EQ(e.GetTextBuffer(text, nullptr, 3), 2) << "at most maximum - 1";
  EXPECT_EQ(QString::fromUtf16(text), QString("ab"));
}

TEST_F(EngineTest, ParagraphTextsByNumber) {
  TWPRTFText e;
  SetParagraphs(e, {"first", "second", "third"});
  char16_t buffer[8];
  // The return value is the text's length. A size of 4 keeps 2 characters, and paragraph 4, which
  // does not exist, gives 0.
  EXPECT_EQ(e.GetParagraphText(2, buffer, 8), 6);
  EXPECT_EQ(QString::fromUtf16(buffer), QString("second"));
  EXPECT_EQ(e.GetParagraphText(1, buffer, 4), 2) << "cut to size - 2";
  EXPECT_EQ(e.GetParagraphText(4, buffer, 8), 0);
  EXPECT_EQ(e.ParagraphLength(3), 5);
  // Paragraph 9 does not exist, so the text replaces the last paragraph. Inserting at 0 adds a
  // paragraph before the first, and inserting at 1 adds one after paragraph 1.
  e.SetParagraphText(9, u"last", nullptr);
  EXPECT_EQ(PlainText(e), "first\rsecond\rlast");
  e.InsertParagraphText(0, u"zero", nullptr);
  EXPECT_EQ(PlainText(e), "zero\rfirst\rsecond\rlast");
  e.InsertParagraphText(1, u"after zero", nullptr);
  EXPECT_EQ(PlainText(e), "zero\rafter zero\rfirst\rsecond\rlast");
}

TEST_F(EngineTest, SetParagraphTextReplacesAllLinesWithOneAttribute) {
  TWPRTFText e;
  SetParagraphs(e, {"old text here"});
  SplitLine(e, e.FirstPar, 4);
  TAttr bold;
  bold.Style = afsBold;
  bold.Size = 12;
  // Every line the paragraph had is replaced by one line, and each new character takes the given
  // attribute.
  e.SetParagraphText(1, u"new", &bold);
  EXPECT_EQ(e.FirstPar->FirstLine->Next, nullptr);
  EXPECT_EQ(PlainText(e), "new");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(e.FirstPar->FirstLine->Attr[size_t(i)], bold);
  EXPECT_TRUE(e.FirstPar->Has(pfNeedsFormat));
}

// 100000 characters end up spread over at least two lines, and the plain text still matches.
TEST_F(EngineTest, VeryLongParagraphTextSpreadsOverLines) {
  TWPRTFText e;
  const QString text(100000, u'x');
  e.SetParagraphText(1, text, nullptr);
  EXPECT_EQ(PlainText(e), text);
  EXPECT_GE(e.LineCount(), 2);
}

// Deleting the cursor's paragraph moves the cursor to the next paragraph at index 0. When the last
// paragraph goes, the cursor moves to the first. The only paragraph left is emptied instead of
// removed.
TEST_F(EngineTest, DeleteParagraphByIndexMovesTheCursor) {
  TWPRTFText e;
  SetParagraphs(e, {"a", "b", "c"});
  e.SetCursorPosition(2);  // in "b"
  e.DeleteParagraphByIndex(2);
  EXPECT_EQ(PlainText(e), "a\rc");
  EXPECT_EQ(ParagraphText(*e.CursorPar), "c");
  EXPECT_EQ(e.CursorIndex, 0);
  e.SetCursorPosition(2);  // in "c", the last
  e.DeleteParagraphByIndex(2);
  EXPECT_EQ(PlainText(e), "a");
  EXPECT_EQ(e.CursorPar, e.FirstPar);
  e.DeleteParagraphByIndex(1);
  EXPECT_TRUE(e.IsEmpty()) << "the only paragraph is emptied and kept";
  ASSERT_NE(e.FirstPar, nullptr);
}

TEST_F(EngineTest, DeleteFirstParagraphMakesTheNextFirst) {
  TWPRTFText e;
  SetParagraphs(e, {"a", "b"});
  e.DeleteParagraphByIndex(1);
  EXPECT_EQ(PlainText(e), "b");
  EXPECT_EQ(e.FirstPar->Prev, nullptr);
}

// ---- Memory formats ----

TEST_F(EngineTest, MemoryFormatsDropAndRebuildAttributes) {
  TWPRTFText e;
  SetParagraphs(e, {"Ab", "c"});
  // Plain format drops every line's attributes, and line height comes from the font cache, 16.
  e.SetMemoryFormat(fmPlainText);
  EXPECT_TRUE(e.PlainFormat);
  EXPECT_FALSE(e.Header.RichText);
  for (TParagraph* p = e.FirstPar; p; p = p->Next) EXPECT_FALSE(p->FirstLine->HasAttrs());
  EXPECT_EQ(e.FirstPar->FirstLine->Height, 16);
  // Rebuilt attributes take their widths from the font cache, so 'A' gets 7 and 'b' 16. Their
  // style comes from CurrentAttr, and its size 0 turns into 10.
  e.FontCache.Current().SetWidth(u'A', 7);
  e.CurrentAttr.Size = 0;
  e.CurrentAttr.Style = afsItalic;
  e.SetMemoryFormat(fmRichText);
  EXPECT_FALSE(e.PlainFormat);
  const TLine* l = e.FirstPar->FirstLine;
  ASSERT_EQ(l->Attr.size(), size_t(l->Capacity));
  EXPECT_EQ(l->Attr[0].Width, 7);
  EXPECT_EQ(l->Attr[1].Width, 16);
  EXPECT_EQ(l->Attr[0].Size, 10) << "a size of 0 becomes the default size";
  EXPECT_EQ(l->Attr[0].Style, afsItalic);
  EXPECT_EQ(PlainText(e), "Ab\rc");
}

TEST_F(EngineTest, MemoryFormatWhileBusyOnlyChangesFlags) {
  TWPRTFText e;
  SetParagraphs(e, {"x"});
  e.Busy = true;
  // While Busy is set, only the format flags change; the attributes stay.
  e.SetMemoryFormat(fmPlainText);
  EXPECT_TRUE(e.PlainFormat);
  EXPECT_TRUE(e.FirstPar->FirstLine->HasAttrs());
}

// ---- Attribute queries ----

TEST_F(EngineTest, AllAttributesEqualIgnoresZeroSizes) {
  TWPRTFText e;
  SetParagraphs(e, {"abc"});
  TLine* l = e.FirstPar->FirstLine;
  EXPECT_TRUE(e.AllAttributesEqual());
  // A size of 0 is skipped in the comparison, but 14 against 10 counts as a difference.
  l->Attr[1].Size = 0;
  EXPECT_TRUE(e.AllAttributesEqual());
  l->Attr[1].Size = 14;
  EXPECT_FALSE(e.AllAttributesEqual());
  l->Attr[1].Size = 10;
  l->Attr[2].Style = afsBold;
  EXPECT_FALSE(e.AllAttributesEqual());
}

TEST_F(EngineTest, InvalidateStyledTextMarksParagraphsWithThatKind) {
  TWPRTFText e;
  SetParagraphs(e, {"plain", "link", "obj"});
  // Flags are cleared first so that only paragraphs InvalidateStyledText marks show pfNeedsFormat.
  // The call returns whether any paragraph held the style.
  for (TParagraph* p = e.FirstPar; p; p = p->Next) p->Flags &= ~uint32_t(pfNeedsFormat);
  e.FirstPar->Next->FirstLine->Attr[1].Style = afsHyperLink;
  TAttr& o = e.FirstPar->Next->Next->FirstLine->Attr[0];
  o.Style = afsIsObject;
  o.Number = 3;
  EXPECT_FALSE(e.InvalidateStyledText(afsHidden));
  EXPECT_TRUE(e.InvalidateStyledText(afsHyperLink));
  EXPECT_FALSE(e.FirstPar->Has(pfNeedsFormat));
  EXPECT_TRUE(e.FirstPar->Next->Has(pfNeedsFormat));
  EXPECT_FALSE(e.FirstPar->Next->Next->Has(pfNeedsFormat));
  // For objects, ObjectFilter must equal the attribute's Number (3) for the paragraph to be
  // marked.
  e.ObjectFilter = 4;
  EXPECT_FALSE(e.InvalidateStyledText(afsIsObject));
  e.ObjectFilter = 3;
  EXPECT_TRUE(e.InvalidateStyledText(afsIsObject));
  e.SetMemoryFormat(fmPlainText);
  EXPECT_FALSE(e.InvalidateStyledText(afsHyperLink));
}

TEST_F(EngineTest, ResetAttributeChangeClearsThePendingChange) {
  TWPRTFText e;
  e.AttrChange.ChangedValues = 5;
  e.AttrChange.Indent = 100;
  // ChangedValues is zeroed, the mask is reset, and Indent and LineSpacing go to -1000, whatever
  // was set before.
  e.ResetAttributeChange();
  EXPECT_EQ(e.AttrChange.ChangedValues, 0u);
  EXPECT_EQ(e.AttrChange.ValueMask, 0x5E3Fu);
  EXPECT_EQ(e.AttrChange.Indent, -1000);
  EXPECT_EQ(e.AttrChange.LineSpacing, -1000);
}

// ---- Units ----

TEST_F(EngineTest, ScreenToLayoutOnlyConvertsIn1440Mode) {
  TWPRTFText e;
  e.ScreenPixelsPerInch = 96;
  EXPECT_EQ(e.ScreenToLayout(10), 10);
  // In 1440 mode at 96 pixels per inch, 10 pixels are 10 * 1440 / 96 = 150. Converting back
  // rounds: 7 gives 0.47, so 0, and 8 gives 0.53, so 1. Resetting the font cache then scales the
  // metrics 15 times: 16 becomes 240 and 14 becomes 210.
  e.ScreenResMode = rm1440;
  EXPECT_EQ(e.ScreenToLayout(10), 150);
  EXPECT_EQ(e.LayoutToScreen(150), 10);
  EXPECT_EQ(e.LayoutToScreen(7), 0);   // 0.47
  EXPECT_EQ(e.LayoutToScreen(8), 1);   // 0.53
  e.ResetFontCache();
  EXPECT_EQ(e.FontCache.Current().Width(u'a'), 240);
  EXPECT_EQ(e.FontCache.Current().Ascent, 210);
}

// ---- Records ----

TEST_F(EngineTest, LineCapacityRules) {
  TWPRTFText e;
  struct Case { int length, capacity; };
  // The table gives capacities 8, 8, 8, 12 and 104 for lengths 0, 3, 7, 8 and 100. A new line's
  // first attribute is CurrentAttr, and its height is 16.
  for (const Case& c : {Case{0, 8}, Case{3, 8}, Case{7, 8}, Case{8, 12}, Case{100, 104}}) {
    TLine* l = nullptr;
    e.NewLine(l, c.length);
    EXPECT_EQ(l->Capacity, c.capacity) << c.length;
    EXPECT_EQ(l->Attr.size(), size_t(c.capacity));
    EXPECT_EQ(l->Attr[0], e.CurrentAttr);
    EXPECT_EQ(l->Height, 16);
    delete l;
  }
  TLine* l = nullptr;
  e.NewLine(l, 0);
  // ResizeLine to 13 gives capacity 14, one slot beyond the length, for the terminator.
  EXPECT_TRUE(e.ResizeLine(l, 13));
  EXPECT_EQ(l->Capacity, 14);
  EXPECT_EQ(l->Text.size(), 14u);
  EXPECT_FALSE(e.ResizeLine(nullptr, 10));
  delete l;
}

TEST_F(EngineTest, ResizeLineCutsALongerText) {
  TWPRTFText e;
  SetParagraphs(e, {"abcdefghij"});
  TLine* l = e.FirstPar->FirstLine;
  // Shrinking to 5 cuts the 10 characters to "abcde" and writes the terminator at index 5.
  e.ResizeLine(l, 5);
  EXPECT_EQ(l->Capacity, 6);
  EXPECT_EQ(l->Length, 5);
  EXPECT_EQ(l->Chars(), u"abcde");
  EXPECT_EQ(l->Text[5], 0);
}

// The return value is the change in length. Replacing 5 with "HELLO" gives 0, and 1 with "___"
// gives +2. Removing 3 gives -3, and an old count of 99 is clamped to the 5 remaining characters,
// so -5. Inserting "!" gives +1, 2 replaced by "x" gives -1, and nothing changed gives 0.
TEST_F(EngineTest, ReplaceLineTextGrowsShrinksAndOverwrites) {
  TWPRTFText e;
  SetParagraphs(e, {"hello world"});
  TParagraph* p = e.FirstPar;
  TLine* l = p->FirstLine;
  TAttr bold;
  bold.Style = afsBold;
  struct Case { int index, oldCount; QString text; QString result; int diff; };
  const Case cases[] = {
      {0, 5, "HELLO", "HELLO world", 0},
      {5, 1, "___", "HELLO___world", 2},
      {5, 3, "", "HELLOworld", -3},
      {5, 99, "", "HELLO", -5},
      {5, 0, "!", "HELLO!", 1},
      {0, 2, "x", "xLLO!", -1},
      {3, 0, "", "xLLO!", 0},
  };
  for (const Case& c : cases) {
    p->Flags &= ~uint32_t(pfNeedsFormat);
    EXPECT_EQ(e.ReplaceLineText(p, l, c.index, c.oldCount, c.text, &bold), c.diff) << c.result.toStdString();
    EXPECT_EQ(l->Chars().toString(), c.result);
    EXPECT_EQ(l->Text[l->Length], 0);
    EXPECT_LT(l->Length, l->Capacity);
    // pfNeedsFormat is checked only when the call actually changed text.
    if (c.oldCount > 0 || !c.text.isEmpty()) {
      EXPECT_TRUE(p->Has(pfNeedsFormat));
    }
  }
  // "x" came with the bold attribute; the tail kept its own.
  EXPECT_EQ(l->Attr[0], bold);
  EXPECT_EQ(l->Attr[1], bold);
}

TEST_F(EngineTest, ReplaceLineTextKeepsTheTailsAttributes) {
  TWPRTFText e;
  SetParagraphs(e, {"abcd"});
  TParagraph* p = e.FirstPar;
  TLine* l = p->FirstLine;
  l->Attr[3].Style = afsUnderline;
  // With no attribute given, "XYZ" takes the attribute at index 1, and 'd's underlined attribute
  // moves with it from index 3 to 5.
  e.ReplaceLineText(p, l, 1, 1, u"XYZ", nullptr);
  EXPECT_EQ(l->Chars(), u"aXYZcd");
  EXPECT_EQ(l->Attr[5].Style, afsUnderline) << "the tail moved with its attributes";
  EXPECT_EQ(l->Attr[1], l->Attr[0]) << "new characters take the attribute at the index";
}

TEST_F(EngineTest, NewParagraphInheritsProperties) {
  TWPRTFText e;
  TParagraph* p = e.FirstPar;
  p->Indent = -200;
  p->IndentLeft = 400;
  p->Align = paralCenter;
  p->TabSet = 0x5;
  p->BorderFlags = bfBorder | bfBox;
  p->BorderWidth = 15;
  p->NumberStyle = 2;
  p->OutlineNumber = 7;
  p->Flags = pfTocEntry | pfNoWordWrap | pfKeepWithNext | pfMergeStart;
  p->Colors = 0x21;
  e.SetParagraphText(1, u"ab", nullptr);
  p->FirstLine->Attr[1].Style = afsItalic;
  TParagraph* n = p;
  // NewParagraph links a paragraph after n and points n at it, with first-line capacity 30. The
  // new paragraph copies indents, alignment, tabs and border, and OutlineNumber rises from 7 to 8.
  // Of the set flags only pfKeepWithNext carries over, along with p's pfNeedsFormat state. Colours
  // are not copied because p has pfMergeStart. EndAttr comes from the italic last character of
  // "ab".
  e.NewParagraph(n, 30);
  EXPECT_EQ(p->Next, n);
  EXPECT_EQ(n->Prev, p);
  EXPECT_EQ(n->Indent, -200);
  EXPECT_EQ(n->IndentLeft, 400);
  EXPECT_EQ(n->Align, paralCenter);
  EXPECT_EQ(n->TabSet, 0x5u);
  EXPECT_EQ(n->BorderFlags, bfBorder | bfBox);
  EXPECT_EQ(n->OutlineNumber, 8);
  EXPECT_EQ(n->Flags, uint32_t(pfKeepWithNext | (p->Flags & pfNeedsFormat)));
  EXPECT_EQ(n->Colors, 0) << "a merge band paragraph's colours are not inherited";
  EXPECT_EQ(n->EndAttr.Style, afsItalic) << "the last character's attribute";
  EXPECT_EQ(n->FirstLine->Capacity, 30);
  // A table cell's tabs and an ending border are not inherited.
  p->Flags = pfTableCell;
  p->BorderFlags = bfBorder | bfBorderEnds;
  TParagraph* m = p;
  // The second new paragraph goes between p and the first one.
  e.NewParagraph(m, 10);
  EXPECT_EQ(m->TabSet, 0u);
  EXPECT_EQ(m->BorderFlags, 0);
  EXPECT_EQ(m->Next, n);
}

TEST_F(EngineTest, ParObjectsAreFoundOrMade) {
  TWPRTFText e;
  TParagraph* p = e.FirstPar;
  // GetParObjectTable makes the table object once and then returns the same one, even with a band
  // object in front of it in the list. GetBandObject finds the band object only once pfMergeEnd is
  // set.
  EXPECT_EQ(e.GetBandObject(p), nullptr);
  TParObjectTable* t = e.GetParObjectTable(p);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(e.GetParObjectTable(p), t);
  auto band = std::make_unique<TParBandObject>();
  TParBandObject* b = band.get();
  band->Next = std::move(p->Objects);
  p->Objects = std::move(band);
  EXPECT_EQ(e.GetBandObject(p), nullptr) << "only on band paragraphs";
  p->Flags |= pfMergeEnd;
  EXPECT_EQ(e.GetBandObject(p), b);
  EXPECT_EQ(e.GetParObjectTable(p), t);
}

TEST_F(EngineTest, BorderSpaceIsTheDrawnWidth) {
  TParagraph p;
  p.BorderWidth = 15;
  // Without border flags the space is 0; with bfBorder and bfTop it is the width, 15.
  EXPECT_EQ(BorderSpaceTwips(p), 0);
  p.BorderFlags = bfBorder | bfTop;
  EXPECT_EQ(BorderSpaceTwips(p), 15);
}
