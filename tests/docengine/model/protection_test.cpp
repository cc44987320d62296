// Protection: which positions refuse a change, what is reported, and that the
// character operations leave a refused position unchanged.
#include "modeltest.h"

using ProtectionTest = ModelTest;

namespace {

// "ab" + "XY" with the given style bits + "cd".
void BuildMarked(TWPRTFText& e, WrtStyle style, uint16_t width = 10) {
  // Both paragraphs get width 10 on every character first, so only the "XY" run at indices 2 and 3
  // carries the given style bits and width. The "invisible" case passes width 0 and no style, so
  // that mark comes from the width alone.
  SetParagraphs(e, {"abXYcd", "next"});
  for (TParagraph* p = e.FirstPar; p; p = p->Next)
    for (int i = 0; i < p->FirstLine->Length; ++i) p->FirstLine->Attr[size_t(i)].Width = 10;
  TLine* l = e.FirstPar->FirstLine;
  for (int i = 2; i < 4; ++i) {
    l->Attr[size_t(i)].Style |= style;
    l->Attr[size_t(i)].Width = width;
  }
}

}  // namespace

// Each case turns on one rule through ProtectedProp, styles "XY" to match it, and checks three
// things: whether index 2 is refused, that index 0 ("a") never is, and that inserting at index 3
// (between X and Y) succeeds exactly when the position is free.
TEST_F(ProtectionTest, CharacterRulesRefuseInsertAndDelete) {
  struct Case {
    const char* name;
    uint16_t props;
    WrtStyle style;
    uint16_t width;
    bool inserting;
    uint16_t editOptions;
    bool refused;
  };
  // The style bit alone is not enough. The "rule off" case keeps afsProtected but sets
  // ProtectedProp to 0 and is not refused. An insert point refuses only when overwriting, and an
  // object refuses unless wpObjectDeletion is in EditOptions.
  const Case cases[] = {
      {"protected", ppProtected, afsProtected, 10, true, wpObjectDeletion, true},
      {"protected, rule off", 0, afsProtected, 10, true, wpObjectDeletion, false},
      {"insert point, inserting", ppIsInsertpoint, afsIsInsertpoint, 10, true, wpObjectDeletion, false},
      {"insert point, overwriting", ppIsInsertpoint, afsIsInsertpoint, 10, false, wpObjectDeletion, true},
      {"automatic", ppAutomatic, afsAutomatic, 10, true, wpObjectDeletion, true},
      {"hidden", ppHidden, afsHidden, 10, true, wpObjectDeletion, true},
      {"invisible", ppIsInvisible, 0, 0, true, wpObjectDeletion, true},
      {"object, deletion allowed", 0, afsIsObject, 10, true, wpObjectDeletion, false},
      {"object, deletion not allowed", 0, afsIsObject, 10, true, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TWPRTFText e;
    BuildMarked(e, c.style, c.width);
    e.ProtectedProp = c.props;
    e.Inserting = c.inserting;
    e.EditOptions = c.editOptions;
    TParagraph* p = e.FirstPar;
    const QString before = DumpModel(e);
    EXPECT_EQ(e.IsProtectedAt(p, p->FirstLine, 2), c.refused);
    EXPECT_FALSE(e.IsProtectedAt(p, p->FirstLine, 0));
    EXPECT_EQ(e.InsertCharAt(p, p->FirstLine, 3, u'!'), !c.refused);
    // The dump is compared only for refused cases, because a successful insert changes the model
    // on purpose.
    if (c.refused) {
      EXPECT_EQ(DumpModel(e), before);
    }
    e.Inserting = true;
  }
}

// A refused delete returns false and reports the whole protected run through OnProtectedChange. It
// reports "XY" whether the attempt was at index 2 or index 3.
TEST_F(ProtectionTest, DeletingAProtectedCharacterReportsNothingDeleted) {
  TWPRTFText e;
  BuildMarked(e, afsProtected);
  e.ProtectedProp = ppProtected;
  QStringList reports;
  e.OnProtectedChange = [&](QObject*, const QString& text, int) { reports << text; };
  TParagraph* p = e.FirstPar;
  const QString before = DumpModel(e);
  EXPECT_FALSE(e.DeleteCharAt(p, p->FirstLine, 2));
  EXPECT_FALSE(e.DeleteCharAt(p, p->FirstLine, 3));
  EXPECT_EQ(DumpModel(e), before);
  EXPECT_EQ(reports, QStringList({"XY", "XY"})) << "the whole protected run";
  // Index 4 is "c", just past the run, so it is deleted normally and "abXYcd" becomes "abXYd".
  EXPECT_TRUE(e.DeleteCharAt(p, p->FirstLine, 4));
  EXPECT_EQ(ParagraphText(*p), "abXYd");
}

// Index 2 on a two-character line is the paragraph end. Deleting there would join the next
// paragraph, so the check looks at the next paragraph's first character instead of a character of
// this line.
TEST_F(ProtectionTest, TheEndOfALineTestsWhatFollows) {
  TWPRTFText e;
  SetParagraphs(e, {"ab", "XY"});
  TParagraph* second = e.FirstPar->Next;
  second->FirstLine->Attr[0].Style |= afsProtected;
  e.ProtectedProp = ppProtected;
  TParagraph* p = e.FirstPar;
  // Joining would eat the protected first character of the next paragraph.
  EXPECT_TRUE(e.IsProtectedAt(p, p->FirstLine, 2));
  EXPECT_FALSE(e.DeleteCharAt(p, p->FirstLine, 2));
  EXPECT_EQ(PlainText(e), "ab\rXY");
  // The very end of the text is free, unless editing after protection is refused.
  e.FirstPar->FirstLine->Attr[1].Style |= afsProtected;
  second->FirstLine->Attr[1].Style |= afsProtected;
  TLine* last = second->FirstLine;
  // Index 2 of the last paragraph is the end of the whole text. It stays free under plain
  // ppProtected even though the "Y" before it is protected.
  EXPECT_FALSE(e.IsProtectedAt(second, last, 2));
  e.ProtectedProp = ppProtected | ppNoEditAfterProtection;
  EXPECT_TRUE(e.IsProtectedAt(second, last, 2));
  EXPECT_TRUE(e.IsProtectedAt(p, p->FirstLine, 2)) << "the last character of the line counts";
}

// Paragraph protection needs both pfProtected on the paragraph and ppParProtected in
// ProtectedProp. When refused, the report carries the paragraph's full text.
TEST_F(ProtectionTest, ProtectedParagraphsAndTheirOverrides) {
  TWPRTFText e;
  SetParagraphs(e, {"locked text", "free"});
  TParagraph* p = e.FirstPar;
  p->Flags |= pfProtected;
  QStringList reports;
  e.OnProtectedChange = [&](QObject*, const QString& text, int) { reports << text; };
  EXPECT_FALSE(e.IsProtectedAt(p, p->FirstLine, 3)) << "without ppParProtected";
  e.ProtectedProp = ppParProtected;
  EXPECT_TRUE(e.IsProtectedAt(p, p->FirstLine, 3));
  EXPECT_FALSE(e.InsertCharAt(p, p->FirstLine, 3, u'x'));
  // Splitting is refused like inserting, so the text stays as two paragraphs.
  EXPECT_FALSE(e.SplitParagraph(p, p->FirstLine, 3));
  EXPECT_EQ(PlainText(e), "locked text\rfree");
  EXPECT_EQ(reports.value(0), "locked text");
  // The end of the free paragraph before a protected one is refused too.
  TParagraph* free = p->Next;
  p->Flags &= ~uint32_t(pfProtected);
  free->Flags |= pfProtected;
  // Index 11 is the end of "locked text". It is refused because the paragraph that follows is now
  // protected, and ppInsertBetweenProtectedPar lifts that on the next lines.
  EXPECT_TRUE(e.IsProtectedAt(p, p->FirstLine, 11));
  e.ProtectedProp = ppParProtected | ppInsertBetweenProtectedPar;
  EXPECT_FALSE(e.IsProtectedAt(p, p->FirstLine, 11));

  e.ProtectedProp = ppParProtected;
  // IgnoreParProtection and AllowEditBetweenProtected are each tried alone. Each frees index 1 of
  // the protected second paragraph under ppParProtected.
  e.IgnoreParProtection = true;
  EXPECT_FALSE(e.IsProtectedAt(free, free->FirstLine, 1));
  e.IgnoreParProtection = false;
  e.AllowEditBetweenProtected = true;
  EXPECT_FALSE(e.IsProtectedAt(free, free->FirstLine, 1));
  e.AllowEditBetweenProtected = false;
  // Hidden paragraphs refuse whatever the rules say.
  e.ProtectedProp = 0;
  p->Flags |= pfHidden;
  // pfHidden refuses index 0 even with ProtectedProp at 0.
  EXPECT_TRUE(e.IsProtectedAt(p, p->FirstLine, 0));
}

TEST_F(ProtectionTest, TheCheckEventDecides) {
  TWPRTFText e;
  BuildMarked(e, afsProtected);
  e.ProtectedProp = ppProtected;
  // The event's answer replaces the rules. Index 2 carries afsProtected but is reported free, and
  // index 0 is plain text but is refused because the lambda returns true for index 0.
  e.OnCheckProtection = [](TParagraph*, TLine*, int index) { return index == 0; };
  TParagraph* p = e.FirstPar;
  EXPECT_FALSE(e.IsProtectedAt(p, p->FirstLine, 2));
  EXPECT_TRUE(e.IsProtectedAt(p, p->FirstLine, 0));
  EXPECT_FALSE(e.InsertCharAt(p, p->FirstLine, 0, u'x'));
  EXPECT_TRUE(e.InsertCharAt(p, p->FirstLine, 2, u'x'));
}

TEST_F(ProtectionTest, ACoveredTableCellTakesNoTyping) {
  TWPRTFText e;
  SetParagraphs(e, {"cell"});
  TParagraph* p = e.FirstPar;
  p->Flags |= pfTableCell;
  e.GetParObjectTable(p)->Span = TParObjectTable::CoveredCell;
  EXPECT_FALSE(e.InsertCharAt(p, p->FirstLine, 1, u'x'));
  EXPECT_EQ(ParagraphText(*p), "cell");
  e.GetParObjectTable(p)->Span = 0x11;
  EXPECT_TRUE(e.InsertCharAt(p, p->FirstLine, 1, u'x'));
}

TEST_F(ProtectionTest, DeleteRangeSkipsProtectedCharacters) {
  TWPRTFText e;
  BuildMarked(e, afsProtected);
  e.ProtectedProp = ppProtected;
  TParagraph* p = e.FirstPar;
  // Deleting 0..6 over "abXYcd" removes "ab" and then stops at the protected run, so "cd" after it
  // also survives.
  e.DeleteRange(p, p, p->FirstLine, p->FirstLine, 0, 6);
  EXPECT_EQ(ParagraphText(*p), "XYcd") << "deletion stops at the protected run";
}
