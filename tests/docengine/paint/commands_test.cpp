// Table cells, block and cell selection, character styles and paragraph
// commands, on the painting fixture.
#include "painttest.h"

namespace {

// Makes paragraphs [first, first + count) one table row of equal shares.
void MakeRow(TWPRTFTextPaint& e, int first, const std::vector<int>& shares) {
  // Paragraph numbers start at 1 while indices start at 0, hence first+i+1. Every paragraph
  // becomes a cell; all but the first get pfCellHasPrev and all but the last get pfCellHasNext.
  // StartShare is the running sum of earlier shares, so {170,85} gives starts 0 and 170. Each
  // start and share is stored in a byte, so both must stay within 0..255.
  int start = 0;
  for (size_t i = 0; i < shares.size(); ++i) {
    TParagraph* p = e.ParagraphByNumber(first + int(i) + 1);
    p->Flags |= pfTableCell;
    if (i > 0) p->Flags |= pfCellHasPrev;
    if (i + 1 < shares.size()) p->Flags |= pfCellHasNext;
    TParObjectTable* t = e.GetParObjectTable(p);
    t->StartShare = uint8_t(start);
    t->WidthShare = uint8_t(shares[i]);
    start += shares[i];
  }
}

}  // namespace

// Par(0) is no cell, so its index is -1 and its count is 0. CellOfRow returns nullptr for an index
// past the row's three cells.
TEST_F(PaintTest, CellsOfARow) {
  Doc({"x", "a", "b", "c"});
  MakeRow(*e, 1, {85, 85, 85});
  EXPECT_EQ(e->CellIndexInRow(Par(0)), -1);
  EXPECT_EQ(e->CellIndexInRow(Par(3)), 2);
  EXPECT_EQ(e->CellCountInRow(Par(2)), 3);
  EXPECT_EQ(e->CellOfRow(Par(1), 1), Par(2));
  EXPECT_EQ(e->CellOfRow(Par(1), 5), nullptr);
  EXPECT_EQ(e->CellCountInRow(Par(0)), 0);
}

// Splitting a plain paragraph makes a two-cell row whose shares, 127 and 128, add up to 255.
// Merging the last cell gives the full 255 back to the first.
TEST_F(PaintTest, SplittingAndMergingCells) {
  Doc({"abc"});
  e->CursorPar = Par(0);
  e->CursorLine = Par(0)->FirstLine;
  e->SplitTableCells();
  ASSERT_NE(Par(1), nullptr);
  EXPECT_EQ(e->GetParObjectTable(Par(0))->WidthShare, 127);
  EXPECT_EQ(e->GetParObjectTable(Par(1))->WidthShare, 128);
  EXPECT_EQ(e->GetParObjectTable(Par(1))->StartShare, 127);
  EXPECT_EQ(e->CursorPar, Par(1)) << "the cursor moves into the new cell";
  EXPECT_EQ(ParagraphText(*Par(0)), "abc") << "the text stays in the split cell";
  EXPECT_TRUE(Par(0)->Has(pfCellHasNext));
  EXPECT_TRUE(Par(1)->Has(pfCellHasPrev | pfTableCell));
  // Merging the row's last cell merges it into the one before.
  e->MergeTableCells();
  EXPECT_EQ(Par(1), nullptr);
  EXPECT_EQ(e->GetParObjectTable(Par(0))->WidthShare, 255);
  EXPECT_FALSE(Par(0)->Has(pfCellHasNext));
  EXPECT_EQ(ParagraphText(*Par(0)), "abc");
}

// Row 1 starts at shares 0, 85 and 170; row 2 at 0 (width 170) and 170. From b (85) to the wide
// cell, the range takes in the wide cell's start column at 0, so a is selected, but c at 170 is
// not.
TEST_F(PaintTest, ACellRangeSelectsTheRectangleThroughWiderCells) {
  // Row 1: three cells; row 2: a wide cell over the first two, then one.
  Doc({"a", "b", "c", "d", "e"});
  MakeRow(*e, 0, {85, 85, 85});
  MakeRow(*e, 3, {170, 85});
  e->FormatText(true);
  struct Case {
    int From, To;
    QList<int> Selected;
  } cases[] = {
      {0, 1, {0, 1}},
      {1, 3, {0, 1, 3}},     // the wide cell widens the range to the first column
      {2, 4, {2, 4}},
      {0, 4, {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(e->SelectCellRange(Par(c.From), Par(c.To)));
    QList<int> selected;
    for (int i = 0; i < 5; ++i)
      if (Par(i)->Has(pfCellSelected)) selected << i;
    EXPECT_EQ(selected, c.Selected) << c.From << "-" << c.To;
    EXPECT_EQ(e->SelectedCellCount, c.Selected.size());
  }
  // Paragraphs that are not table cells give no cell range, so SelectCellRange returns false.
  Doc({"plain", "a"});
  EXPECT_FALSE(e->SelectCellRange(Par(0), Par(1)));
}

TEST_F(PaintTest, BorderWordsOfBlocksAndTheCursorParagraph) {
  struct Case {
    int Left, Top, Right, Bottom;
    bool Block;
    uint16_t Before0, Before1;
    uint16_t After0, After1;
  } cases[] = {
      {0, 1, 0, 0, true, 0, 0, 0x05, 0x07},
      {0, 2, 0, 0, true, 0x05, 0x07, 0x00, 0x02},
      {0, 1, 0, 0, false, 0, 0, 0x07, 0},
      {1, 0, 1, 0, false, 0x05, 0, 0x37, 0},
  };
  // Before and After are whole BorderFlags words. With Block, SelectBlock(0,6) spans "one", CR and
  // "tw", so both paragraphs change; without it, only the cursor paragraph Par(0) does.
  for (const Case& c : cases) {
    Doc({"one", "two"});
    Par(0)->BorderFlags = c.Before0;
    Par(1)->BorderFlags = c.Before1;
    e->CursorPar = Par(0);
    e->CursorLine = Par(0)->FirstLine;
    if (c.Block) e->SelectBlock(0, 6);
    e->SetBorderEdges(c.Left, c.Top, c.Right, c.Bottom, 0);
    EXPECT_EQ(Par(0)->BorderFlags, c.After0) << c.Left << c.Top << c.Right << c.Bottom << c.Block;
    EXPECT_EQ(Par(1)->BorderFlags, c.After1) << c.Left << c.Top << c.Right << c.Bottom << c.Block;
  }
}

TEST_F(PaintTest, SelectBlockByPositions) {
  // The narrow box makes "aaaa bbbb" wrap after "aaaa ", so positions 0..4 lie on the first line
  // and 5..8 on the second.
  SetTextBox(50, 100);  // "aaaa bbbb" breaks after "aaaa "
  Doc({"aaaa bbbb", "cc"});
  TParagraph* p = Par(0);
  ASSERT_NE(p->FirstLine->Next, nullptr);
  // A zero length makes no block, so BlockStartPar stays null.
  e->SelectBlock(0, 0);
  EXPECT_EQ(e->BlockStartPar, nullptr);
  // Position 5 is the end of the soft-broken first line: the block starts on the next.
  e->SelectBlock(5, 2);
  EXPECT_EQ(e->BlockStartLine, p->FirstLine->Next);
  EXPECT_EQ(e->BlockStartIndex, 0);
  int start = 0, length = 0;
  ASSERT_TRUE(e->GetBlockRange(start, length));
  EXPECT_EQ(start, 5);
  EXPECT_EQ(length, 2);
  // A length past the end stops at the last line.
  e->SelectBlock(3, 1000);
  // From position 3 the length of 1000 clamps to the document's end: index 2 of "cc" in the last
  // paragraph.
  EXPECT_EQ(e->BlockEndPar, Par(1));
  EXPECT_EQ(e->BlockEndIndex, 2);
  // The length first, then the start.
  e->SelectBlock(0, 0);
  // Setting only a length makes no block yet. The later SetBlockStart(10), which is "aaaa bbbb" (9
  // characters) plus its CR and so the start of "cc", uses that length of 2.
  e->SetBlockLength(2);
  EXPECT_EQ(e->BlockStartPar, nullptr);
  e->SetBlockStart(10);
  ASSERT_TRUE(e->GetBlockRange(start, length));
  EXPECT_EQ(start, 10);
  EXPECT_EQ(length, 2);
}

TEST_F(PaintTest, SetCharStyleSetsClearsAndResetsWithOneUndoStep) {
  e->EditOptions |= wpActivateUndo;
  Doc({"abc def"});
  TLine* l = Par(0)->FirstLine;
  e->SelectBlock(0, 3);
  // On=1 sets Bits and On=0 clears them. Bits 0 with On=1 resets every style bit, so the expected
  // style is 0.
  struct Case {
    WrtStyle Bits;
    int On;
    WrtStyle Expect;
  } cases[] = {
      {afsBold, 1, afsBold},
      {afsItalic, 1, afsBold | afsItalic},
      {afsBold, 0, afsItalic},
      {afsUnderline, 1, afsItalic | afsUnderline},
      {0, 1, 0},
  };
  for (const Case& c : cases) {
    e->SetCharStyle(c.Bits, c.On);
    l = Par(0)->FirstLine;
    // Only the low 16 bits of Style are compared. Indices 0..2 are the selected "abc".
    for (int i = 0; i < 3; ++i) EXPECT_EQ(l->Attr[size_t(i)].Style & 0xFFFF, c.Expect) << int(c.Bits) << c.On;
    // Index 4 is 'd', after the block, so it keeps no style.
    EXPECT_EQ(l->Attr[4].Style & 0xFFFF, 0u) << "outside the block";
  }
  // Each command is one undo step: undo the reset, then the underline.
  e->Undo();
  l = Par(0)->FirstLine;
  EXPECT_EQ(l->Attr[0].Style & 0xFFFF, afsItalic | afsUnderline);
  e->Undo();
  l = Par(0)->FirstLine;
  EXPECT_EQ(l->Attr[0].Style & 0xFFFF, afsItalic);
}

TEST_F(PaintTest, AttributeChangesClampSizes) {
  Doc({"a"});
  TAttr a;
  // Each call changes a according to the flag and the values in by. In these cases the size is
  // held within 1..255, and superscript replaces subscript.
  a.Size = 250;
  TAttr by;
  by.Size = 20;
  // 250 + 20 = 270 is held at 255.
  e->ApplyAttributeChange(nullptr, a, 0x04, by, 0);
  EXPECT_EQ(a.Size, 255) << "a size grows to the byte's limit, not past it";
  a.Size = 5;
  // 5 - 20 = -15 is held at 1.
  e->ApplyAttributeChange(nullptr, a, 0x08, by, 0);
  EXPECT_EQ(a.Size, 1);
  a.Style = afsSub;
  TAttr super;
  super.Style = afsSuper;
  e->ApplyAttributeChange(nullptr, a, 0x40, super, 0);
  EXPECT_EQ(a.Style, WrtStyle(afsSuper)) << "superscript removes subscript";
}

TEST_F(PaintTest, ParagraphCommandsTakeTheirTargetsAndRecordOneStep) {
  e->EditOptions |= wpActivateUndo;
  Doc({"one", "two", "three"});
  // A block from paragraph 0 to the start of paragraph 2 leaves paragraph 2 alone.
  e->SelectBlock(0, 8);
  ASSERT_EQ(e->BlockEndPar, Par(2));
  ASSERT_EQ(e->BlockEndIndex, 0);
  e->SetAlignment(paralCenter);
  EXPECT_EQ(Par(0)->Align, paralCenter);
  EXPECT_EQ(Par(1)->Align, paralCenter);
  EXPECT_EQ(Par(2)->Align, paralLeft);
  // With these arguments, the left indent becomes 720 and the right indent stays 0.
  e->SetIndents(false, -1000, 720, 65000);
  EXPECT_EQ(Par(1)->IndentLeft, 720);
  EXPECT_EQ(Par(1)->IndentRight, 0);
  // Undo reverts only the indents and leaves the earlier centering in place, because each command
  // recorded its own step.
  e->Undo();
  EXPECT_EQ(Par(1)->IndentLeft, 0);
  EXPECT_EQ(Par(0)->Align, paralCenter) << "one command, one step";
  // The cursor paragraph's own alignment records nothing.
  e->ClearBlock();
  e->CursorPar = Par(2);
  e->CursorLine = Par(2)->FirstLine;
  // The undo kind and stack top are taken before the change, so the check can show that aligning
  // the cursor paragraph without a block pushes nothing.
  const int kind = e->GetUndoKind();
  TWPUndoRecord* top = e->UndoStack;
  e->SetAlignment(paralLeft);
  EXPECT_EQ(e->UndoStack, top);
  EXPECT_EQ(e->GetUndoKind(), kind);
  // Spacing on a cell takes its whole row.
  Doc({"a", "b", "c"});
  MakeRow(*e, 0, {85, 85, 85});
  e->CursorPar = Par(1);
  e->CursorLine = Par(1)->FirstLine;
  // The cursor is in the middle cell, yet all three cells of the row get SpaceBefore 120.
  e->SetSpacing(false, 120, -1000, -1000, false);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Par(i)->SpaceBefore, 120);
}

TEST_F(PaintTest, BorderWidthsAndColoursKeepTheirByte) {
  Doc({"a"});
  e->CursorPar = Par(0);
  e->CursorLine = Par(0)->FirstLine;
  // The width of 300 saturates at 255; it does not keep only the low byte, which would give 300 -
  // 256 = 44.
  e->SetParagraphBorders(bfBorder | bfBox, 300, 15, 1, 2, 3, 40);
  EXPECT_EQ(Par(0)->BorderWidth, 255) << "300 twips do not wrap to 44";
  EXPECT_EQ(Par(0)->BorderColors[0], 0x1F);
  EXPECT_EQ(Par(0)->BorderColors[1], 0x32);
  EXPECT_EQ(Par(0)->BorderSpacing, 2);
}

TEST_F(PaintTest, TheTemplateMaskBits) {
  TParagraph tmpl;
  tmpl.IndentLeft = 100;
  tmpl.IndentRight = 200;
  tmpl.Indent = -50;
  tmpl.Align = paralRight;
  tmpl.SpaceAfter = 60;
  tmpl.Colors = 0x30;
  tmpl.Shading = 0;
  tmpl.OutlineLevel = 3;
  tmpl.Flags = pfKeepTogether;
  // Each case applies the template with one mask bit, or two, to a fresh paragraph. Check then
  // looks only at the fields that bit should change, plus a field it must leave alone, such as the
  // right indent for the left-indent bit.
  struct Case {
    uint32_t Mask;
    std::function<bool(const TParagraph&)> Check;
    const char* What;
  } cases[] = {
      {1u << 0, [](const TParagraph& p) { return p.IndentLeft == 100 && p.IndentRight == 0; }, "left indent"},
      {1u << 1, [](const TParagraph& p) { return p.IndentRight == 200; }, "right indent"},
      {1u << 2, [](const TParagraph& p) { return p.Indent == -50; }, "first indent"},
      {1u << 11, [](const TParagraph& p) { return p.Align == paralRight; }, "alignment"},
      {1u << 12, [](const TParagraph& p) { return p.Colors == 0x30 && p.Shading == 100; }, "colour makes shading 100"},
      {(1u << 12) | (1u << 13), [](const TParagraph& p) { return p.Shading == 0; }, "shading after colour"},
      {1u << 16, [](const TParagraph& p) { return p.OutlineLevel == 3 && p.NumberStyle == 0; }, "level"},
      {1u << 22, [](const TParagraph& p) { return p.Has(pfHidden); }, "hidden"},
      {1u << 25, [](const TParagraph& p) { return p.Has(pfKeepTogether); }, "keep"},
      {1u << 19, [](const TParagraph& p) { return p.Has(pfTocEntry); }, "table of contents"},
  };
  for (const Case& c : cases) {
    Doc({"a"});
    e->CursorPar = Par(0);
    e->CursorLine = Par(0)->FirstLine;
    EXPECT_TRUE(e->ApplyParagraphTemplate(tmpl, nullptr, c.Mask));
    EXPECT_TRUE(c.Check(*Par(0))) << c.What;
  }
  // The next level stops at 9.
  Doc({"a"});
  e->CursorPar = Par(0);
  Par(0)->OutlineLevel = 9;
  e->ApplyParagraphTemplate(tmpl, nullptr, 1u << 17);
  EXPECT_EQ(Par(0)->OutlineLevel, 9);
  // Border sides from the description: top line on in colour 5.
  uint8_t borders[24] = {};
  borders[12] = 5;
  borders[16] = 1;
  borders[17] = 3;
  e->ApplyParagraphTemplate(tmpl, borders, (1u << 7) | (1u << 8));
  EXPECT_EQ(Par(0)->BorderFlags, bfBorder | bfTop);
  EXPECT_EQ(Par(0)->BorderColors[1] & 0x0F, 5);
  // A read-only engine refuses the template and returns false.
  e->ReadOnly = true;
  EXPECT_FALSE(e->ApplyParagraphTemplate(tmpl, nullptr, 1));
}

TEST_F(PaintTest, NumberingSequences) {
  Doc({"a", "b", "", "c", "sub", "d"});
  TWPNumberStyleRec style;
  style.Style = wp_1;
  const int id = e->NumberStyles.FindOrAddStyle(style);
  // Par(4) has no number style, so it is the level-2 paragraph that restarts at 1. The empty
  // Par(2) takes the same number as Par(1) rather than a new one.
  for (int i : {0, 1, 2, 3, 5}) Par(i)->NumberStyle = uint8_t(id);
  Par(4)->OutlineLevel = 2;
  e->UpdateNumbering();
  QList<int> numbers;
  for (int i = 0; i < 6; ++i) numbers << Par(i)->OutlineNumber;
  // The empty paragraph repeats the number; the level-2 paragraph starts at 1;
  // back at the top level the count goes on.
  EXPECT_EQ(numbers, QList<int>({1, 2, 2, 3, 1, 4}));
  QString text;
  // With style wp_1, the third number is written as "3".
  e->GetNumberText(Par(3), text);
  EXPECT_EQ(text, "3");
}

TEST_F(PaintTest, MovingToTheRowAboveOrBelow) {
  // Row 1: three cells; row 2: a wide cell over the first two, then one; then
  // a paragraph below the table.
  Doc({"a", "b", "c", "dd", "e", "below"});
  // The columns are a 0, b 85, c 170 in the first row, and dd 0 (width 170), e 170 in the second.
  // A move lands in the cell of the other row that covers the start of the current cell. The
  // cursor index is held within the target's length: index 2 into "a" becomes 1, and index 3 into
  // "dd" becomes 2.
  MakeRow(*e, 0, {85, 85, 85});
  MakeRow(*e, 3, {170, 85});
  e->FormatText(true);
  struct Case {
    int From;
    int Index;
    bool Up;
    bool Moves;
    int To;
    int ToIndex;
  } cases[] = {
      {1, 1, false, true, 3, 1},   // cell b starts inside the wide cell
      {2, 0, false, true, 4, 0},
      {3, 2, true, true, 0, 1},    // the wide cell starts where a does; index clamped
      {4, 0, true, true, 2, 0},
      {0, 0, true, false, 0, 0},   // no row above
      {4, 0, false, false, 4, 0},  // no row below
      {5, 3, true, true, 3, 2},    // from below the table into its last row's first cell
      {5, 0, false, false, 5, 0},
  };
  for (const Case& c : cases) {
    e->CursorPar = Par(c.From);
    e->CursorLine = Par(c.From)->FirstLine;
    e->CursorIndex = c.Index;
    // A move that fails returns false and leaves the cursor paragraph and index unchanged.
    EXPECT_EQ(e->MoveToAdjacentRow(c.Up), c.Moves) << c.From << c.Up;
    EXPECT_EQ(e->CursorPar, Par(c.To)) << c.From << c.Up;
    EXPECT_EQ(e->CursorIndex, c.ToIndex) << c.From << c.Up;
  }
}

TEST_F(PaintTest, ARowCopyIsEmptyKeepsTheCellsAndUndoesInOneStep) {
  e->EditOptions |= wpActivateUndo;
  Doc({"a", "b", "after"});
  MakeRow(*e, 0, {100, 155});
  e->GetParObjectTable(Par(0))->CellName = "A1";
  Par(1)->BorderFlags = bfBorder | bfRight;
  Par(1)->Align = paralRight;
  e->GetParObjectTable(Par(0))->TableId = e->AddTable(QString(), 0, 0, 0);
  e->GetParObjectTable(Par(1))->TableId = e->GetParObjectTable(Par(0))->TableId;
  e->FormatText(true);
  // This dump is taken before the insertion so that a single Undo can be compared against the
  // whole model.
  const QString before = DumpModel(*e);
  e->CursorPar = Par(1);
  e->CursorLine = Par(1)->FirstLine;
  // InsertRowCopy adds an empty row after the row that holds Par(1). Its cells keep the shares,
  // cell name, table id, borders and alignment of the originals, but none of their text.
  e->InsertRowCopy(Par(1));
  ASSERT_EQ(PlainText(*e), QString("a\rb\r\r\rafter"));
  TParagraph* c0 = Par(2);
  TParagraph* c1 = Par(3);
  EXPECT_TRUE(c0->Has(pfTableCell | pfCellHasNext));
  EXPECT_TRUE(c1->Has(pfCellHasPrev));
  EXPECT_EQ(e->GetParObjectTable(c0)->WidthShare, 100);
  EXPECT_EQ(e->GetParObjectTable(c1)->StartShare, 100);
  EXPECT_EQ(e->GetParObjectTable(c0)->CellName, "A1");
  EXPECT_EQ(e->GetParObjectTable(c1)->TableId, e->GetParObjectTable(Par(1))->TableId);
  EXPECT_EQ(c1->BorderFlags, bfBorder | bfRight);
  EXPECT_EQ(c1->Align, paralRight);
  EXPECT_EQ(e->CursorPar, c0) << "the cursor goes into the new row";
  e->Undo();
  EXPECT_EQ(DumpModel(*e), before);
}

TEST_F(PaintTest, SelectingAnObjectDeactivatesTheOthers) {
  Doc({"x"});
  QObject a, b;
  // Each reference gets its own Number. The events list records, for each select or deselect call,
  // the reference's number and whether it was switched on.
  TTextObj* ra = e->AddObjectRef(&a);
  TTextObj* rb = e->AddObjectRef(&b);
  QList<QPair<int, bool>> events;
  e->OnTextObjectSelect = [&](QObject*, TTextObj* ref, QObject*, bool on) { events << qMakePair(int(ref->Number), on); };
  e->SelectBlock(0, 1);
  // Selecting an object removes the text block. Selecting another one then first reports the
  // previous object as switched off.
  e->SelectObject(ra);
  EXPECT_EQ(e->BlockStartPar, nullptr) << "the block goes";
  EXPECT_EQ(e->SelectedObjectNumber, ra->Number);
  EXPECT_TRUE(e->HasSelection());
  e->SelectObject(rb);
  EXPECT_EQ(ra->Selected, 0);
  EXPECT_EQ(rb->Selected, 1);
  EXPECT_EQ(e->SelectedObject, &b);
  // A null reference deselects everything: no object number and no selection at all.
  e->SelectObject(static_cast<TTextObj*>(nullptr));
  EXPECT_EQ(e->SelectedObjectNumber, 0);
  EXPECT_FALSE(e->HasSelection());
  const QList<QPair<int, bool>> expected = {
      {ra->Number, true}, {ra->Number, false}, {rb->Number, true}, {rb->Number, false}};
  EXPECT_EQ(events, expected);
  e->ObjectRefs.clear();  // the objects live on the stack
}
