// Typing and deletion through InputString: each script starts from a small
// document and a cursor position, types keys, and checks the text, the cursor,
// the undo kind, and that one Undo gives back the exact document.
#include <functional>
#include <stdexcept>

#include "core/errors.h"
#include "inputtest.h"

namespace {

// Keys the scripts type: 8 is backspace, 127 delete, 13 a paragraph break and 12 a page break.
const QString BS(QChar(8));
const QString DEL(QChar(127));
const QString CR(QChar(13));
const QString PB(QChar(12));

// One table row: build Doc, place the cursor at Position, type Keys, then compare Text, Cursor and
// UndoKind with the result.
struct Script {
  const char* Name;
  QStringList Doc;
  int Position;
  QString Keys;
  QString Text;   // afterwards, CR between paragraphs
  int Cursor;     // absolute, afterwards
  int UndoKind;   // 0: nothing recorded
  // Setup runs after the document is built and before the cursor is placed; Check runs after the
  // keys are typed.
  std::function<void(InputTest&)> Setup = nullptr;
  std::function<void(InputTest&)> Check = nullptr;
  // Pagination takes the page break off the first paragraph again after undo.
  bool UndoExact = true;
};

}  // namespace

class TypingScripts : public InputTest {};

TEST_F(TypingScripts, TheEdgeCasesOfTyping) {
  const Script scripts[] = {
      {"characters", {"ac"}, 1, "b", "abc", 2, wpuInput},
      {"a run", {"x"}, 1, "yz", "xyz", 3, wpuInput},
      {"enter splits", {"abcd"}, 2, CR, "ab\rcd", 3, wpuInput},
      {"enter at the text start adds a paragraph in front", {"abc"}, 0, CR, "\rabc", 1, wpuInput,
       nullptr, [](InputTest& t) { EXPECT_EQ(t.e->CursorPar, t.Par(1)) << "the cursor stays"; }},
      {"enter in a cell is a line break", {"ab", "cd"}, 1, CR, QString("a") + QChar(10) + "b\rcd", 2, wpuInput,
       [](InputTest& t) { t.MakeRow(0, 2); }},
      {"enter in a band starts a plain paragraph", {"ab", "band"}, 5, CR, "ab\rba\rnd", 6, wpuInput,
       [](InputTest& t) {
         // pfMergeStart with Align 2 marks paragraph two as a band; the Check expects the
         // paragraph split off by Enter to have neither the flag nor the alignment.
         t.Par(1)->Flags |= pfMergeStart;
         t.Par(1)->Align = 2;
       },
       [](InputTest& t) {
         EXPECT_TRUE(t.Par(1)->Has(pfMergeStart));
         EXPECT_FALSE(t.Par(2)->Has(pfMergeStart));
         EXPECT_EQ(t.Par(2)->Align, 0);
       }},
      {"enter in a band right after a table splits after the table", {"ab", "cd", "band"}, 8, CR,
       "ab\rcd\r\rband", 6, wpuInput,
       [](InputTest& t) {
         // The first two paragraphs form a row and the band follows it; the new empty paragraph
         // must go between the row and the band, not into a cell.
         t.MakeRow(0, 2);
         t.Par(2)->Flags |= pfMergeStart;
       },
       [](InputTest& t) {
         EXPECT_TRUE(t.Par(1)->Has(pfTableCell));
         EXPECT_FALSE(t.Par(2)->Has(pfTableCell | pfCellHasPrev | pfCellHasNext)) << "no cell of the row";
         EXPECT_EQ(t.e->CursorPar, t.Par(2));
         EXPECT_TRUE(t.Par(3)->Has(pfMergeStart));
       }},
      {"backspace joins paragraphs", {"ab", "cd"}, 3, BS, "abcd", 2, wpuDelete},
      {"backspace removes a character", {"abc"}, 2, BS, "ac", 1, wpuDelete},
      {"backspace at the text start removes the page break", {"ab"}, 0, BS, "ab", 0, wpuDelete,
       [](InputTest& t) { t.Par(0)->Flags |= pfPageBreak; },
       [](InputTest& t) { EXPECT_FALSE(t.Par(0)->Has(pfPageBreak)); }, false},
      {"backspace at the text start otherwise does nothing", {"ab"}, 0, BS, "ab", 0, 0},
      {"backspace in an empty numbered paragraph removes the number", {"one", ""}, 4, BS, "one\r", 4, wpuDelete,
       [](InputTest& t) { t.Par(1)->NumberStyle = 1; },
       [](InputTest& t) { EXPECT_EQ(t.Par(1)->NumberStyle, 0); }},
      {"backspace at a cell start does nothing", {"ab", "cd"}, 3, BS, "ab\rcd", 3, 0,
       [](InputTest& t) { t.MakeRow(0, 2); }},
      {"backspace at a continuation line takes the character above", {"aaaa bbbbbb"}, 5, BS, "aaaabbbbbb", 4,
       wpuDelete, [](InputTest& t) { ASSERT_NE(t.Par(0)->FirstLine->Next, nullptr); }},
      {"delete removes a character", {"abc"}, 1, DEL, "ac", 1, wpuDelete},
      {"delete at a paragraph end joins", {"ab", "cd"}, 2, DEL, "abcd", 2, wpuDelete},
      {"delete does not pull in a protected paragraph", {"ab", "cd"}, 2, DEL, "ab\rcd", 2, 0,
       [](InputTest& t) {
         // ppParProtected makes pfProtected count, so Delete at the end of "ab" joins nothing and
         // records no undo.
         t.Par(1)->Flags |= pfProtected;
         t.e->ProtectedProp = ppParProtected;
       }},
      {"delete in the empty last paragraph clears its formatting", {"ab", ""}, 3, DEL, "ab\r", 3, wpuDelete,
       [](InputTest& t) {
         t.Par(1)->BorderFlags = bfBorder | bfBox;
         t.Par(1)->Shading = 50;
       },
       [](InputTest& t) {
         EXPECT_EQ(t.Par(1)->BorderFlags, 0);
         EXPECT_EQ(t.Par(1)->Shading, 0);
       }},
      {"delete of an empty paragraph between two others", {"ab", "", "cd"}, 3, DEL, "ab\rcd", 3, wpuDelete},
      {"a page break starts a new page", {"abcd"}, 2, PB, "ab\rcd", 3, wpuInput, nullptr,
       [](InputTest& t) { EXPECT_TRUE(t.Par(1)->Has(pfPageBreak)); }},
      {"a page break in a row toggles the row's flag", {"x", "ab", "cd"}, 6, PB, "x\rab\rcd", 6, wpuInput,
       [](InputTest& t) { t.MakeRow(1, 2); },
       [](InputTest& t) { EXPECT_TRUE(t.Par(1)->Has(pfPageBreak)); }},
      {"typed twice it is off again", {"x", "ab", "cd"}, 6, PB + PB, "x\rab\rcd", 6, wpuInput,
       [](InputTest& t) { t.MakeRow(1, 2); },
       [](InputTest& t) { EXPECT_FALSE(t.Par(1)->Has(pfPageBreak)); }},
      {"hidden text is not typed from the keyboard", {"ab"}, 1, "x", "ab", 1, wpuInput,
       [](InputTest& t) { t.e->CurrentAttr.Style |= afsHidden; }},
      {"protected characters stay and the cursor steps over them", {"abcdef"}, 1, "xyz", "abcdef", 4, wpuInput,
       [](InputTest& t) {
         // All six characters are protected, so typing "xyz" at 1 inserts nothing and the cursor
         // steps over one character per key, 1+3 = 4.
         t.e->ProtectedProp = ppProtected;
         TLine* l = t.Par(0)->FirstLine;
         for (int i = 0; i < 6; ++i) l->Attr[size_t(i)].Style |= afsProtected;
       }},
      {"typing replaces the block", {"abcdef"}, 0, "X", "aXef", 2, wpuInput,
       [](InputTest& t) { t.e->SelectBlock(1, 3); }},
      {"backspace deletes the block over paragraphs", {"abc", "def", "ghi"}, 0, BS, "aghi", 1, wpuDeletion,
       [](InputTest& t) { t.e->SelectBlock(1, 7); }},
  };
  for (const Script& s : scripts) {
    SCOPED_TRACE(s.Name);
    Doc(s.Doc);
    if (s.Setup) s.Setup(*this);
    // The cursor is placed only when Setup selected no block, so the selection stays the starting
    // state for scripts that need one.
    if (!e->BlockStartPar) At(s.Position);
    // Undo is cleared after Setup so that GetUndoKind and the single Undo cover only the typed
    // keys.
    e->ClearUndo();
    const QString before = DumpModel(*e, {false});
    e->InputText(s.Keys);
    EXPECT_FALSE(e->InputFailed);
    EXPECT_EQ(Text(), s.Text);
    EXPECT_EQ(e->GetCursorPosition(), s.Cursor);
    EXPECT_EQ(e->GetUndoKind(), s.UndoKind);
    if (s.Check) s.Check(*this);
    // Scripts that record nothing skip the undo check, and so does the page-break script marked
    // UndoExact false.
    if (s.UndoKind && s.UndoExact) {
      e->Undo();
      EXPECT_EQ(DumpModel(*e, {false}), before) << "one undo step gives back the document";
    }
  }
}

// Each InputText call, even one with several keys, must be a single undo step; the states are
// saved before each call and checked in reverse order.
TEST_F(TypingScripts, EveryStringIsOneUndoStepAndUndoGoesBackStepByStep) {
  Doc({"start"});
  QStringList states;
  At(5);
  const QString keys[] = {" more", CR, "next", BS + BS, CR + "x" + CR, DEL};
  for (const QString& k : keys) {
    states << DumpModel(*e, {false});
    e->InputText(k);
  }
  // " more" gives "start more", CR starts a paragraph, "next" minus two backspaces leaves "ne", CR
  // x CR adds "x" and an empty paragraph, and DEL at the text end changes nothing.
  EXPECT_EQ(Text(), "start more\rne\rx\r");
  for (int i = int(std::size(keys)) - 1; i >= 0; --i) {
    e->Undo();
    EXPECT_EQ(DumpModel(*e, {false}), states[i]) << "undo of step " << i;
  }
}

TEST_F(TypingScripts, AProtectedRunInsideABlockGoesUnlessSelectedTextIsProtectedToo) {
  struct Case {
    int ProtectFrom, ProtectTo;
    bool SelectedToo;
    bool Deleted;
  } cases[] = {
      {2, 4, false, true},   // inside, not touching the ends
      {2, 4, true, false},
      {0, 2, false, false},  // the first character and the one before the block
  };
  for (const Case& c : cases) {
    Doc({"abcdefgh"});
    e->ProtectedProp = ppProtected;
    TLine* l = Par(0)->FirstLine;
    for (int i = c.ProtectFrom; i < c.ProtectTo; ++i) l->Attr[size_t(i)].Style |= afsProtected;
    e->ProtectSelectedTextToo = c.SelectedToo;
    // The block covers positions 1..5, "bcdef"; deleting it leaves "agh". A protected run at 0..2
    // includes the "a" in front of the block and stops the deletion; a run inside the block stops
    // it only with ProtectSelectedTextToo.
    e->SelectBlock(1, 5);
    EXPECT_EQ(e->DeleteBlock(), c.Deleted);
    EXPECT_EQ(Text(), c.Deleted ? "agh" : "abcdefgh");
    if (!c.Deleted) {
      EXPECT_EQ(e->GetCursorPosition(), std::max(c.ProtectFrom, 1)) << "at the first protected place";
    }
  }
}

TEST_F(TypingScripts, ABlockOverCellsEmptiesThemAndKeepsTheTable) {
  Doc({"ab", "cd", "ef", "after"});
  MakeRow(0, 3);
  // The block holds "b", CR, "cd" and CR: the cells lose their text but keep pfTableCell, and one
  // Undo restores it.
  e->SelectBlock(1, 5);  // "b" CR "cd" CR
  ASSERT_TRUE(e->DeleteBlock());
  EXPECT_EQ(Text(), "a\r\ref\rafter");
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Par(i)->Has(pfTableCell)) << i;
  e->Undo();
  EXPECT_EQ(Text(), "ab\rcd\ref\rafter");
}

TEST_F(TypingScripts, DroppingACellSelectionDeletesTheBlock) {
  Doc({"ab", "cd", "after"});
  MakeRow(0, 2);
  // There is no cell selection yet, so there is nothing to drop.
  EXPECT_FALSE(e->DropCellSelection());
  // A block from the start of one cell to the end of the other becomes cells.
  e->ExtendBlockTo(Par(0), Par(0)->FirstLine, 0, 0, false);
  e->ExtendBlockTo(Par(1), Par(1)->FirstLine, 2, 1, false);
  ASSERT_EQ(e->SelectedCellCount, 2);
  bool called = false;
  // DeleteBlock passes a cell selection to OnCellSelectionDelete; dropping the selection
  // afterwards reports true and sets the cell count to zero.
  e->OnCellSelectionDelete = [&] { called = true; };
  EXPECT_TRUE(e->DeleteBlock());
  EXPECT_TRUE(called) << "selected cells go to the control";
  EXPECT_TRUE(e->DropCellSelection());
  EXPECT_EQ(e->SelectedCellCount, 0);
  EXPECT_EQ(Text(), "\rafter") << "the block covered the whole table";
}

TEST_F(TypingScripts, AFailureKeepsTheCursorAndIsReported) {
  Doc({"abc", "def"});
  At(5);
  int errors = 0;
  e->OnError = [&](QObject*, int) { ++errors; };
  // A throwing checker makes InputText return false, set InputFailed and LastInputError, call
  // OnError once and leave the cursor at 5, just after "d". Without the checker, "x" goes in
  // there.
  e->OnCheckProtection = [](TParagraph*, TLine*, int) -> bool { throw std::runtime_error("checker broke"); };
  EXPECT_FALSE(e->InputText("x"));
  EXPECT_TRUE(e->InputFailed);
  EXPECT_EQ(e->LastInputError, "checker broke");
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(e->GetCursorPosition(), 5) << "not moved to the text start";
  e->OnCheckProtection = nullptr;
  EXPECT_TRUE(e->InputText("x"));
  EXPECT_EQ(Text(), "abc\rdxef");
}

TEST_F(TypingScripts, ProgramInputTypesHiddenText) {
  Doc({"ab"});
  At(1);
  e->CurrentAttr.Style |= afsHidden;
  // With ProgramInput set, hidden text is inserted, unlike the keyboard script that refuses it.
  e->ProgramInput = true;
  e->InputText("x");
  EXPECT_EQ(Text(), "axb");
}

TEST_F(TypingScripts, DeleteRemovesTheSelectedObject) {
  Doc({"ab"});
  QObject* o = new QObject;
  TTextObj* ref = e->AddObjectRef(o);
  e->SelectObject(ref);
  ASSERT_EQ(e->SelectedObjectNumber, ref->Number);
  // Delete with an object selected removes its reference and clears the selection, but leaves the
  // text alone.
  e->InputText(DEL);
  EXPECT_TRUE(e->ObjectRefs.empty());
  EXPECT_EQ(e->SelectedObjectNumber, 0);
  EXPECT_EQ(Text(), "ab");
}

TEST_F(TypingScripts, InsertPointsNeedATagOrAName) {
  Doc({"ab"});
  At(1);
  // Without value, name and shown text, the call throws. With them, the tag '<' is inserted and
  // flagged afsIsInsertpoint, the value that follows is flagged afsAutomatic, and the name is kept
  // under the tag's Number while CurrentAttr.Number stays 0.
  EXPECT_THROW(e->InsertInsertpoint(u'<', 0, QString(), QString(), QString()), Exception);
  e->InsertInsertpoint(u'<', 0, QStringLiteral("value"), QStringLiteral("NAME"), QStringLiteral("shown"));
  EXPECT_EQ(Text(), "a<valueb");
  const TLine* l = Par(0)->FirstLine;
  EXPECT_TRUE(l->Attr[1].Has(afsIsInsertpoint));
  EXPECT_TRUE(l->Attr[2].Has(afsAutomatic));
  QString name;
  ASSERT_TRUE(e->InsertPoints.GetName(l->Attr[1].Number, name));
  EXPECT_EQ(name, "NAME");
  EXPECT_EQ(e->CurrentAttr.Number, 0);
}
