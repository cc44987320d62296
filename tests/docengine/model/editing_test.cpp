// Editing primitives on built documents: characters, lines, paragraphs,
// ranges, pasted chains, and paragraphs and rows built from descriptions.
#include "modeltest.h"

using EditingTest = ModelTest;

namespace {

// Bold is a default attribute with only the bold style set, so characters inserted with it can be
// told apart from plain ones.
TAttr Bold() {
  TAttr a;
  a.Style = afsBold;
  return a;
}

// Texts splits the CR-joined plain text into one string per paragraph.
QStringList Texts(const TWPRTFText& e) { return PlainText(e).split(u'\r'); }

// Paragraph numbers count from 1: Par(e, 2) is the second paragraph.
TParagraph* Par(TWPRTFText& e, int n) { return e.ParagraphByNumber(n); }

// Makes paragraph p a table cell.
void MakeCell(TWPRTFText& e, TParagraph* p, uint8_t width) {
  // The flag marks the paragraph as a cell; GetParObjectTable finds the paragraph's table object
  // or makes one, and the width share is stored there.
  p->Flags |= pfTableCell;
  e.GetParObjectTable(p)->WidthShare = width;
}

}  // namespace

// Index 2 inserts inside the text, 99 is clamped to the end and -3 to 0, so "held" becomes
// "<heXld!". That puts the bold X at index 3 and the bold ! at index 6, while 'e' at index 2 stays
// plain.
TEST_F(EditingTest, InsertCharAtInsertsWithTheCurrentAttribute) {
  TWPRTFText e;
  SetParagraphs(e, {"held"});
  TParagraph* p = e.FirstPar;
  e.CurrentAttr = Bold();
  ASSERT_TRUE(e.InsertCharAt(p, p->FirstLine, 2, u'X'));
  ASSERT_TRUE(e.InsertCharAt(p, p->FirstLine, 99, u'!'));  // past the end appends
  ASSERT_TRUE(e.InsertCharAt(p, p->FirstLine, -3, u'<'));  // negative counts as 0
  EXPECT_EQ(ParagraphText(*p), "<heXld!");
  const TLine* l = p->FirstLine;
  EXPECT_TRUE(l->Attr[3].Has(afsBold));
  EXPECT_FALSE(l->Attr[2].Has(afsBold));
  EXPECT_TRUE(l->Attr[6].Has(afsBold));
  // An insert marks the line changed and the paragraph for formatting, and keeps the text
  // zero-terminated at Length.
  EXPECT_TRUE(l->Flags & lfChanged);
  EXPECT_TRUE(p->Has(pfNeedsFormat));
  EXPECT_EQ(l->Text[l->Length], 0);
}

// With Inserting false, index 1 overwrites 'b' and the length stays 4.
TEST_F(EditingTest, InsertCharAtInOverwriteModeReplacesOneCharacter) {
  TWPRTFText e;
  SetParagraphs(e, {"abcd"});
  e.Inserting = false;
  TParagraph* p = e.FirstPar;
  ASSERT_TRUE(e.InsertCharAt(p, p->FirstLine, 1, u'X'));
  EXPECT_EQ(ParagraphText(*p), "aXcd");
  EXPECT_EQ(p->FirstLine->Length, 4);
  ASSERT_TRUE(e.InsertCharAt(p, p->FirstLine, 4, u'e'));  // at the end it appends
  EXPECT_EQ(ParagraphText(*p), "aXcde");
}

// The loop starts from the new engine's empty line, which has capacity 40. It appends at index i
// each time, cycling through the letters a to z, so the line must grow well past its first
// capacity.
TEST_F(EditingTest, InsertCharAtGrowsAFullLine) {
  TWPRTFText e;
  TParagraph* p = e.FirstPar;
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(e.InsertCharAt(p, p->FirstLine, i, char16_t(u'a' + i % 26)));
  EXPECT_EQ(p->FirstLine->Length, 200);
  EXPECT_GE(p->FirstLine->Capacity, 204);
  EXPECT_EQ(ParagraphText(*p).left(3), "abc");
}

// After the split the lines are "abc" and "def". Deleting at index 1 removes 'b', and the first
// line becomes "ac".
TEST_F(EditingTest, DeleteCharAtInsideAndAtLineAndParagraphEnds) {
  TWPRTFText e;
  SetParagraphs(e, {"abcdef", "ghi"});
  TParagraph* p = e.FirstPar;
  SplitLine(e, p, 3);  // "abc" | "def"
  ASSERT_TRUE(e.DeleteCharAt(p, p->FirstLine, 1));
  EXPECT_EQ(ParagraphText(*p), "acdef");
  // At the end of a line the next line joins and its first character goes.
  ASSERT_TRUE(e.DeleteCharAt(p, p->FirstLine, 2));
  EXPECT_EQ(ParagraphText(*p), "acef");
  EXPECT_EQ(p->FirstLine->Next, nullptr);
  // At the paragraph end the next paragraph joins.
  ASSERT_TRUE(e.DeleteCharAt(p, p->FirstLine, 4));
  EXPECT_EQ(Texts(e), QStringList({"acefghi"}));
  // At the end of the text nothing is deleted.
  EXPECT_FALSE(e.DeleteCharAt(p, TWPRTFText::LastLine(p), 7));
  EXPECT_EQ(Texts(e), QStringList({"acefghi"}));
}

// Deleting at index 0 of an empty paragraph between two removes the paragraph. The cursor then
// moves to what is now paragraph 2 ("three"), at its first line.
TEST_F(EditingTest, DeleteCharAtRemovesAnEmptyParagraphBetweenTwo) {
  TWPRTFText e;
  SetParagraphs(e, {"one", "", "three"});
  TParagraph* empty = Par(e, 2);
  e.CursorPar = empty;
  e.CursorLine = empty->FirstLine;
  ASSERT_TRUE(e.DeleteCharAt(empty, empty->FirstLine, 0));
  EXPECT_EQ(Texts(e), QStringList({"one", "three"}));
  EXPECT_EQ(e.CursorPar, Par(e, 2));
  EXPECT_EQ(e.CursorLine, Par(e, 2)->FirstLine);
  EXPECT_TRUE(Par(e, 2)->Has(pfNeedsFormat));
}

// 'X' and 'Y' are flagged as the first and second halves of a double-byte pair, so deleting at the
// first half removes both: "aXYb" becomes "ab".
TEST_F(EditingTest, DeleteCharAtTakesADoubleBytePairTogether) {
  TWPRTFText e;
  SetParagraphs(e, {"aXYb"});
  TParagraph* p = e.FirstPar;
  p->FirstLine->Attr[1].Style |= afsDBCSOne;
  p->FirstLine->Attr[2].Style |= afsDBCSTwo;
  ASSERT_TRUE(e.DeleteCharAt(p, p->FirstLine, 1));
  EXPECT_EQ(ParagraphText(*p), "ab");
}

TEST_F(EditingTest, DeleteCharAtBeforeATableCell) {
  TWPRTFText e;
  SetParagraphs(e, {"cell", "next"});
  TParagraph* next = Par(e, 2);
  MakeCell(e, next, 200);
  next->Align = paralRight;
  next->IndentLeft = 300;
  // A cell does not join the cell after it.
  MakeCell(e, e.FirstPar, 55);
  EXPECT_FALSE(e.DeleteCharAt(e.FirstPar, e.FirstPar->FirstLine, 4));
  EXPECT_EQ(Texts(e), QStringList({"cell", "next"}));

  // A plain paragraph joins it and takes its properties but the indents.
  SetParagraphs(e, {"text", "next"});
  next = Par(e, 2);
  MakeCell(e, next, 200);
  next->Align = paralRight;
  next->IndentLeft = 300;
  TParagraph* p = e.FirstPar;
  // The plain paragraph takes the next cell's flag, alignment and table width share (200), but
  // keeps its own indent of 0 instead of 300.
  ASSERT_TRUE(e.DeleteCharAt(p, p->FirstLine, 4));
  EXPECT_EQ(Texts(e), QStringList({"textnext"}));
  EXPECT_TRUE(p->Has(pfTableCell));
  EXPECT_EQ(p->Align, paralRight);
  EXPECT_EQ(p->IndentLeft, 0);
  EXPECT_EQ(e.GetParObjectTable(p)->WidthShare, 200) << "the cell data moves over";

  // At index 0 of the first line every property comes along, indents too.
  SetParagraphs(e, {"x", "next"});
  // Removing the single character empties the first paragraph, so index 0 is both its start and
  // its end.
  e.ReplaceLineText(e.FirstPar, e.FirstPar->FirstLine, 0, 1, QString(), nullptr);
  next = Par(e, 2);
  MakeCell(e, next, 200);
  next->IndentLeft = 300;
  ASSERT_TRUE(e.DeleteCharAt(e.FirstPar, e.FirstPar->FirstLine, 0));
  EXPECT_EQ(e.FirstPar->IndentLeft, 300);
}

TEST_F(EditingTest, SplitParagraphMovesTheTailAndInherits) {
  TWPRTFText e;
  SetParagraphs(e, {"headtail", "after"});
  TParagraph* p = e.FirstPar;
  // Splitting the paragraph at index 4 of the first line moves "ta" and the whole second line "il"
  // into the new paragraph, which gives "tail".
  SplitLine(e, p, 6);  // "headta" | "il"
  p->IndentLeft = 720;
  p->Align = paralCenter;
  // All six characters of the first line are marked afsWasChecked. After the split, the characters
  // on both sides of the split lose the mark: 'd' at index 3 of "head" and 't' at index 0 of
  // "tail". The 'a' that moved from index 5 to index 1 keeps it.
  for (int i = 0; i < 6; ++i) p->FirstLine->Attr[size_t(i)].Style |= afsWasChecked;
  ASSERT_TRUE(e.SplitParagraph(p, p->FirstLine, 4));
  EXPECT_EQ(Texts(e), QStringList({"head", "tail", "after"}));
  TParagraph* np = p->Next;
  EXPECT_EQ(np->IndentLeft, 720);
  EXPECT_EQ(np->Align, paralCenter);
  EXPECT_EQ(np->FirstLine->Capacity, 32) << "tail length + 30";
  EXPECT_FALSE(p->FirstLine->Attr[3].Has(afsWasChecked));
  EXPECT_FALSE(np->FirstLine->Attr[0].Has(afsWasChecked));
  EXPECT_TRUE(np->FirstLine->Attr[1].Has(afsWasChecked));
  EXPECT_TRUE(p->Has(pfNeedsFormat) && np->Has(pfNeedsFormat));
  EXPECT_EQ(np->Prev, p);
  EXPECT_EQ(np->Next->Prev, np);
}

// SplitLineAt moves the characters from the index onward into a new line after the given one; an
// index equal to the line length leaves the lines as they are.
TEST_F(EditingTest, LineOperations) {
  TWPRTFText e;
  SetParagraphs(e, {"abcdef"});
  TParagraph* p = e.FirstPar;
  e.SplitLineAt(p->FirstLine, 2);
  ASSERT_NE(p->FirstLine->Next, nullptr);
  EXPECT_EQ(p->FirstLine->Chars(), u"ab");
  EXPECT_EQ(p->FirstLine->Next->Chars(), u"cdef");
  e.SplitLineAt(p->FirstLine, 2);  // at the end: nothing
  EXPECT_EQ(p->FirstLine->Next->Chars(), u"cdef");

  const TAttr bold = Bold();
  // Index 3 counts from the paragraph start and falls inside "cdef".
  e.InsertTextAt(p, 3, u"XY", &bold);  // inside "cdef": split there, new line after
  EXPECT_EQ(ParagraphText(*p), "abcXYdef");
  e.InsertTextAt(p, 0, u"<", nullptr);  // a new first line with the plain attribute
  EXPECT_EQ(ParagraphText(*p), "<abcXYdef");
  EXPECT_EQ(p->FirstLine->Attr[0], TAttr());
  const QString dump = DumpModel(e);
  // The dump gives attribute ranges by paragraph index across lines: after "<" is prepended, X and
  // Y sit at 4 and 5. Bold() starts from TAttr(), so it shows size s0.
  EXPECT_TRUE(dump.contains("attr 4-5 f0 s0 c0x0 st0x1 n0")) << qPrintable(dump);

  char16_t buf[16];
  // Copying 4 characters from index 2 of "<abcXYdef" crosses line boundaries and gives "bcXY".
  // fromUtf16 reads up to a zero, so the copy must end the buffer with one.
  EXPECT_EQ(e.CopyParagraphText(p, 2, 4, buf), 4);
  EXPECT_EQ(QString::fromUtf16(buf), "bcXY");
  EXPECT_EQ(e.CopyParagraphText(p, 0, 0, buf), 0);

  // Deleting 3 characters from index 2 of "<abcXYdef" removes "bcX" across the lines. A start of
  // 99, past the end, changes nothing.
  e.DeleteParagraphChars(p, 2, 3);  // lines emptied between the two splits
  EXPECT_EQ(ParagraphText(*p), "<aYdef");
  e.DeleteParagraphChars(p, 99, 3);
  EXPECT_EQ(ParagraphText(*p), "<aYdef");
}

// At cursor position 2 of "abcd", "--" goes into a line of its own, and the cursor ends on that
// line just after it, at position 4.
TEST_F(EditingTest, InsertLineTextAtTheCursor) {
  TWPRTFText e;
  SetParagraphs(e, {"abcd"});
  e.SetCursorPosition(2);
  e.InsertLineText(u"--", Bold());
  EXPECT_EQ(ParagraphText(*e.FirstPar), "ab--cd");
  EXPECT_EQ(e.GetCursorPosition(), 4);
  EXPECT_EQ(e.CursorLine->Chars(), u"--");
}

// The end index is exclusive: deleting from 2 to 5 removes "234".
TEST_F(EditingTest, DeleteRangeInOneLineAndAcrossParagraphs) {
  TWPRTFText e;
  SetParagraphs(e, {"0123456789"});
  TParagraph* p = e.FirstPar;
  e.DeleteRange(p, p, p->FirstLine, p->FirstLine, 2, 5);
  EXPECT_EQ(Texts(e), QStringList({"0156789"}));

  SetParagraphs(e, {"first", "middle", "lastpart", "tail"});
  e.SetCursorPosition(3);
  TParagraph* a = Par(e, 1);
  TParagraph* c = Par(e, 3);
  // Keeping "fi" before index 2 of the first paragraph and "part" from index 4 of the third
  // removes "middle" entirely and joins the two ends. Afterwards the RangeDeleting and Busy flags
  // are cleared again.
  e.DeleteRange(a, c, a->FirstLine, c->FirstLine, 2, 4);
  EXPECT_EQ(Texts(e), QStringList({"fipart", "tail"}));
  EXPECT_EQ(e.GetCursorPosition(), 3);
  EXPECT_FALSE(e.RangeDeleting);
  EXPECT_FALSE(e.Busy);

  // Ends the wrong way round change nothing.
  TParagraph* tail = Par(e, 2);
  e.DeleteRange(tail, e.FirstPar, tail->FirstLine, e.FirstPar->FirstLine, 1, 1);
  EXPECT_EQ(Texts(e), QStringList({"fipart", "tail"}));

  // Null ends mean the whole text.
  e.DeleteRange(nullptr, nullptr, nullptr, nullptr, 0, 0);
  EXPECT_EQ(PlainText(e), "");
  EXPECT_EQ(e.GetCursorPosition(), 0);
}

// p, l and index are in and out parameters. Pasting A, B, C at index 4 of "headtail" leaves them
// on the third paragraph, at its line "tail", index 0, just after the pasted text.
TEST_F(EditingTest, InsertParagraphChainPastesInTheMiddle) {
  TWPRTFText e;
  SetParagraphs(e, {"headtail"});
  TWPRTFText source;
  SetParagraphs(source, {"A", "B", "C"});
  TParagraph* chain = source.FirstPar;
  // With its first and cursor paragraphs cleared, the source document no longer points at the
  // chain that e takes.
  source.FirstPar = nullptr;  // the chain changes hands
  source.CursorPar = nullptr;
  TParagraph* p = e.FirstPar;
  TLine* l = p->FirstLine;
  int index = 4;
  ASSERT_TRUE(e.InsertParagraphChain(p, l, index, chain));
  EXPECT_EQ(Texts(e), QStringList({"headA", "B", "Ctail"}));
  EXPECT_EQ(p, Par(e, 3));
  EXPECT_EQ(l->Chars(), u"tail");
  EXPECT_EQ(index, 0);
  source.FirstPar = nullptr;
  source.Clear();
}

// In a table cell the chain is not linked in: the call returns false, and the three texts are
// joined with line feeds inside the cell's one paragraph.
TEST_F(EditingTest, InsertParagraphChainIntoACellFlattensWithLineFeeds) {
  TWPRTFText e;
  SetParagraphs(e, {"xy"});
  MakeCell(e, e.FirstPar, 255);
  TWPRTFText source;
  SetParagraphs(source, {"A", "B", "C"});
  TParagraph* chain = source.FirstPar;
  source.FirstPar = nullptr;
  source.CursorPar = nullptr;
  TParagraph* p = e.FirstPar;
  TLine* l = p->FirstLine;
  int index = 1;
  EXPECT_FALSE(e.InsertParagraphChain(p, l, index, chain));
  EXPECT_EQ(Texts(e), QStringList({"xA\nB\nCy"}));
  EXPECT_EQ(e.FirstPar->Next, nullptr);
  source.Clear();
}

// Cell widths always total 255, and each start is the sum of the widths before it. Three zero
// shares give 85 each at 0, 85 and 170. Two zero shares give 128 and 127, the extra unit going to
// the first cell. Shares of 100 and 100 leave the last cell the remaining 155.
TEST_F(EditingTest, InsertTableRowFromRecsShares) {
  struct Case {
    std::vector<int> shares;
    std::vector<int> widths, starts;
  };
  const Case cases[] = {
      {{0, 0, 0}, {85, 85, 85}, {0, 85, 170}},
      {{0, 0}, {128, 127}, {0, 128}},
      {{100, 100}, {100, 155}, {0, 100}},
  };
  for (const Case& c : cases) {
    TWPRTFText e;
    // AddTable returns the id that each cell's table object must carry.
    const int table = e.AddTable("t", 0, 0, 54);
    std::vector<TParagraphRec> recs(c.shares.size());
    for (size_t i = 0; i < recs.size(); ++i) {
      recs[i].CellWidth = c.shares[i];
      recs[i].Text = QString("c%1").arg(i);
      recs[i].CellName = QString("n%1").arg(i);
    }
    TParagraph* p = e.FirstPar;
    e.InsertTableRowFromRecs(p, int(recs.size()), recs.data());
    ASSERT_EQ(e.ParagraphCount(), int(recs.size())) << "the empty paragraph is reused";
    TParagraph* cell = e.FirstPar;
    for (size_t i = 0; i < recs.size(); ++i, cell = cell->Next) {
      const TParObjectTable* t = e.GetParObjectTable(cell);
      EXPECT_EQ(t->WidthShare, c.widths[i]) << i;
      EXPECT_EQ(t->StartShare, c.starts[i]) << i;
      EXPECT_EQ(t->TableId, table);
      EXPECT_EQ(t->CellName, recs[i].CellName);
      EXPECT_EQ(ParagraphText(*cell), recs[i].Text);
      EXPECT_TRUE(cell->Has(pfTableCell));
      // pfCellHasPrev is set on every cell but the first, and pfCellHasNext on every cell but the
      // last.
      EXPECT_EQ(cell->Has(pfCellHasPrev), i > 0);
      EXPECT_EQ(cell->Has(pfCellHasNext), i + 1 < recs.size());
    }
    EXPECT_FALSE(e.TableInserting);
  }
}

// A two-cell row is inserted after "before". A one-cell row is then inserted from the row's first
// cell, paragraph 2; it lands after that row's last cell as paragraph 4, and p is moved to it.
TEST_F(EditingTest, InsertTableRowAfterTheLastCellOfARowWithAnObject) {
  TWPRTFText e;
  SetParagraphs(e, {"before"});
  TParagraphRec two[2];
  TParagraph* p = e.FirstPar;
  e.InsertTableRowFromRecs(p, 2, two);
  TTextObj* ref = e.AddObjectRef(nullptr);
  TParagraphRec one;
  one.Obj = ref;
  one.Attr.Font = 3;
  p = Par(e, 2);  // the first cell of the row
  e.InsertTableRowFromRecs(p, 1, &one);
  ASSERT_EQ(e.ParagraphCount(), 4);
  TParagraph* last = Par(e, 4);
  EXPECT_EQ(last, p);
  // A record with Obj makes the cell's text a single ObjectChar. Its attribute has afsIsObject,
  // the reference's number and the record's font 3.
  EXPECT_EQ(ParagraphText(*last), QString(QChar(ObjectChar)));
  EXPECT_TRUE(last->FirstLine->Attr[0].Has(afsIsObject));
  EXPECT_EQ(last->FirstLine->Attr[0].Number, ref->Number);
  EXPECT_EQ(last->FirstLine->Attr[0].Font, 3);
}

TEST_F(EditingTest, InsertParagraphFromRecReusesTheEmptyParagraphAndAppliesMasks) {
  TWPRTFText e;
  TParagraphRec r;
  r.Text = "first";
  r.Attr = Bold();
  r.IndentLeft = 400;
  r.Align = paralBlock;
  // This page break is dropped, because the paragraph ends up first in the document.
  r.PageBreak = 1;
  TParagraph* p = e.FirstPar;
  e.InsertParagraphFromRec(p, r);
  EXPECT_EQ(p, e.FirstPar);
  EXPECT_EQ(p->IndentLeft, 400);
  EXPECT_EQ(p->Align, paralBlock);
  EXPECT_FALSE(p->Has(pfPageBreak)) << "no page break before the first paragraph";
  EXPECT_TRUE(p->FirstLine->Attr[0].Has(afsBold));

  TParagraphRec m;
  m.Text = "second";
  // With prmOnlyMasked, only the masked fields are applied: Indent through Mask1, and the tabs and
  // page break through Mask2. IndentLeft 999 is ignored, and the paragraph takes 400 from the one
  // before.
  m.Mask1 = prmOnlyMasked | prmIndent;
  m.Mask2 = prmTabStops | prmPageBreak;
  m.Indent = -200;
  m.IndentLeft = 999;  // not masked
  m.TabPos = {720, 1440, 0, 0, 0, 0};
  m.TabKind = {tkLeft, tkDecimal, 0, 0, 0, 0};
  e.InsertParagraphFromRec(p, m);
  EXPECT_EQ(Texts(e), QStringList({"first", "second"}));
  EXPECT_EQ(p->Indent, -200);
  EXPECT_EQ(p->IndentLeft, 400) << "inherited, not masked";
  EXPECT_TRUE(p->Has(pfPageBreak));
  int bits = 0;
  // TabSet has one bit per tab slot; the two nonzero tab positions set two of them.
  for (int i = 0; i < TTextHeader::TabSlots; ++i) bits += (p->TabSet & TabBit(i)) ? 1 : 0;
  EXPECT_EQ(bits, 2);
  EXPECT_TRUE(e.HasSingleDecimalTab(p, p->FirstLine));
  EXPECT_FALSE(e.HasSingleDecimalTab(e.FirstPar, e.FirstPar->FirstLine));

  TParagraphRec more;
  more.Text = "+more";
  more.PageBreak = 0;
  // The record's text becomes a new last line of p instead of a new paragraph.
  e.AppendTextFromRec(p, more);
  EXPECT_EQ(ParagraphText(*p), "second+more");
  EXPECT_EQ(TWPRTFText::LastLine(p)->Chars(), u"+more");
  EXPECT_FALSE(e.HasSingleDecimalTab(p, TWPRTFText::LastLine(p))) << "only the first line";
}

// The arguments are destination, destination index, source, source index and count. Copying 3
// attributes from index 0 to index 1 of the same array gives 0, 1, 2 at indexes 1 to 3, as if from
// an untouched copy of the source. a[4] stays 4.
TEST_F(EditingTest, CopyAttributesOverlaps) {
  TAttr a[5];
  for (int i = 0; i < 5; ++i) a[i].Font = uint8_t(i);
  TWPRTFText::CopyAttributes(a, 1, a, 0, 3);
  EXPECT_EQ(a[1].Font, 0);
  EXPECT_EQ(a[2].Font, 1);
  EXPECT_EQ(a[3].Font, 2);
  EXPECT_EQ(a[4].Font, 4);
  TWPRTFText::CopyAttributes(nullptr, 0, a, 0, 3);  // nothing happens
}

// The placeholder is inserted at index 1 with an object attribute that carries the reference's
// number. Deleting it sets the reference's InUse back to 0.
TEST_F(EditingTest, DeletingAnObjectPlaceholderMarksItsReferenceUnused) {
  TWPRTFText e;
  SetParagraphs(e, {"ab"});
  TTextObj* ref = e.AddObjectRef(nullptr);
  ref->InUse = 1;
  TAttr a;
  a.Style = afsIsObject;
  a.Number = ref->Number;
  TParagraph* p = e.FirstPar;
  e.ReplaceLineText(p, p->FirstLine, 1, 0, QString(QChar(ObjectChar)), &a);
  ASSERT_TRUE(e.DeleteCharAt(p, p->FirstLine, 1));
  EXPECT_EQ(ParagraphText(*p), "ab");
  EXPECT_EQ(ref->InUse, 0);
  EXPECT_EQ(e.ObjectRefs.size(), 1u) << "the reference stays until unused ones are removed";
}
