// Undo: recording in groups, restoring every record type, the kind shown to the
// user, and editing sequences that undo back to the document they started from
// and, done again, give the same edited document.
#include "editsteps.h"
#include "modeltest.h"

class UndoTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    // Recording stays off unless wpActivateUndo is set, so every test here turns it on first.
    e.EditOptions |= wpActivateUndo;
  }
  int Records() const {
    int n = 0;
    // Counts the records by following Older from the newest.
    for (const TWPUndoRecord* r = e.UndoStack; r; r = r->Older) ++n;
    return n;
  }
  TWPRTFText e;
};

TEST_F(UndoTest, TypingIntoOneParagraphInOneGroupKeepsTheFirstSnapshot) {
  SetParagraphs(e, {"abc"});
  const QString before = DumpModel(e);
  TParagraph* p = e.FirstPar;
  e.NextUndoGroup();
  for (int i = 0; i < 5; ++i) {
    // Repeated records of the same type for the same paragraph in one group keep only the first
    // snapshot, so one Undo returns to "abc".
    e.RecordUndo(p, wputText, wpuInput);
    ASSERT_TRUE(e.InsertCharAt(p, p->FirstLine, 3 + i, char16_t(u'0' + i)));
  }
  EXPECT_EQ(Records(), 1);
  EXPECT_EQ(ParagraphText(*p), "abc01234");
  e.Undo();
  EXPECT_EQ(DumpModel(e), before);
  EXPECT_EQ(e.UndoStack, nullptr);
}

TEST_F(UndoTest, TwoRecordTypesInOneGroupUndoTogetherNewestFirst) {
  SetParagraphs(e, {"text"});
  const QString before = DumpModel(e);
  TParagraph* p = e.FirstPar;
  e.NextUndoGroup();
  e.RecordUndo(p, wputIndent, wpuIndentModification);
  p->IndentLeft = 1440;
  p->Indent = -360;
  e.RecordUndo(p, wputText, wpuInput);
  e.InsertCharAt(p, p->FirstLine, 0, u'>');
  EXPECT_EQ(Records(), 2);
  // One Undo restores the whole group, both the indent record and the text record.
  e.Undo();
  EXPECT_EQ(DumpModel(e), before);
}

TEST_F(UndoTest, PropertyRecordsRestoreTheirFields) {
  SetParagraphs(e, {"one", "two"});
  TParagraph* p = e.FirstPar->Next;
  p->TabSet = 0x5;
  p->BorderFlags = bfBorder | bfTop;
  const QString before = DumpModel(e);
  e.NextUndoGroup();
  const int types[] = {wputIndent, wputSpacing, wputAlign, wputBorder, wputTabs};
  // Each property type is recorded once before the fields change, and one Undo restores them all.
  // wputAllProps below covers the same fields in a single record.
  for (int t : types) e.RecordUndo(p, t, wpuChanges);
  p->Indent = 10, p->IndentLeft = 20, p->IndentRight = 30;
  p->SpaceBefore = 40, p->SpaceAfter = 50, p->LineSpacing = 60;
  p->Align = paralBlock;
  p->BorderFlags = 0, p->BorderWidth = 9;
  p->TabSet = 0;
  e.Undo();
  EXPECT_EQ(DumpModel(e), before);

  e.NextUndoGroup();
  e.RecordUndo(p, wputAllProps, wpuChanges);
  p->Indent = 10, p->SpaceAfter = 50, p->Align = paralRight, p->TabSet = 1, p->BorderWidth = 3;
  e.Undo();
  EXPECT_EQ(DumpModel(e), before);
}

TEST_F(UndoTest, UndoOfAnInsertionThatLeftTheOnlyParagraphKeepsIt) {
  TParagraph* p = e.FirstPar;
  e.NextUndoGroup();
  // The fresh engine has a single paragraph. Undoing its insertion must not leave the text with no
  // paragraph, so the same object stays as FirstPar.
  e.RecordUndo(p, wputInserted, wpuInput);
  e.Undo();
  ASSERT_NE(e.FirstPar, nullptr);
  EXPECT_EQ(e.FirstPar, p);
  EXPECT_EQ(e.FirstPar->Next, nullptr);
}

TEST_F(UndoTest, UndoingTheDeletionOfTheFirstParagraphPutsItBackInFront) {
  SetParagraphs(e, {"first", "second"});
  e.FirstPar->IndentLeft = 500;
  e.FirstPar->FirstLine->Attr[1].Style = afsItalic;
  const QString before = DumpModel(e);
  e.NextUndoGroup();
  e.RecordUndo(e.FirstPar, wputDeleted, wpuDeletion);
  // The first paragraph has no predecessor, and its record stores -1 so undo puts it back in
  // front.
  EXPECT_EQ(e.UndoStack->ParIndex, -1);
  e.DeleteParagraphByIndex(1);
  EXPECT_EQ(PlainText(e), "second");
  e.Undo();
  EXPECT_EQ(DumpModel(e), before);
}

TEST_F(UndoTest, UndoKindAndItsEvent) {
  SetParagraphs(e, {"abc", "def"});
  EXPECT_EQ(e.GetUndoKind(), 0);
  std::vector<int> fired;
  e.OnUNDOKindChanged = [&](QObject*, int kind) { fired.push_back(kind); };
  e.NextUndoGroup();
  e.RecordUndo(e.FirstPar, wputText, wpuInput);
  // After one record the kind is wpuInput. The same-kind records that follow, even in a new group,
  // do not fire the event again.
  EXPECT_EQ(e.GetUndoKind(), wpuInput);
  e.RecordUndo(e.FirstPar, wputText, wpuInput);
  e.NextUndoGroup();
  e.RecordUndo(e.FirstPar->Next, wputText, wpuInput);
  EXPECT_EQ(fired, std::vector<int>({wpuInput})) << "once for the first record of a kind";
  e.NextUndoGroup();
  e.RecordUndo(e.FirstPar, wputAlign, wpuAlignmentModification);
  EXPECT_EQ(fired.back(), wpuAlignmentModification);
  QString name = LoadUndoKindName(e.GetUndoKind());
  EXPECT_EQ(name, "Alignment Modification");
  // Each Undo fires the kind now on top of the stack. The three groups empty the stack on the
  // third Undo, which fires 0.
  e.Undo();
  EXPECT_EQ(fired.back(), wpuInput);
  e.Undo();
  e.Undo();
  EXPECT_EQ(fired.back(), 0);
  const size_t count = fired.size();
  e.Undo();  // an empty stack: nothing, no event
  EXPECT_EQ(fired.size(), count);
}

TEST_F(UndoTest, NothingIsRecordedWhenOffSuppressedOrInAHeader) {
  SetParagraphs(e, {"abc"});
  e.RecordUndo(nullptr, wputText, wpuInput);
  EXPECT_EQ(Records(), 0);
  // Any nonzero UndoSuppressed blocks recording, just like a null paragraph or a missing
  // wpActivateUndo.
  e.UndoSuppressed = 1;
  e.RecordUndo(e.FirstPar, wputText, wpuInput);
  EXPECT_EQ(Records(), 0);
  e.UndoSuppressed = 0;
  e.EditOptions &= ~uint16_t(wpActivateUndo);
  e.RecordUndo(e.FirstPar, wputText, wpuInput);
  EXPECT_EQ(Records(), 0);
  e.EditOptions |= wpActivateUndo;
  e.RecordUndo(e.FirstPar, wputText, wpuInput);
  EXPECT_EQ(Records(), 1);
  // While special text 1 is being edited, nothing is recorded and Undo does nothing. The "H"
  // therefore stays in that text, and switching back shows the untouched "abc".
  e.SwitchToSpecialText(1);
  e.RecordUndo(e.FirstPar, wputText, wpuInput);
  EXPECT_EQ(Records(), 1);
  e.InsertCharAt(e.FirstPar, e.FirstPar->FirstLine, 0, u'H');
  e.Undo();  // not while a header is edited
  EXPECT_EQ(Records(), 1);
  EXPECT_EQ(PlainText(e), "H");
  e.SwitchToSpecialText(0);
  EXPECT_EQ(PlainText(e), "abc");
}

TEST_F(UndoTest, ClearUndoAndGroupNumbers) {
  SetParagraphs(e, {"abc"});
  // An empty stack keeps group 0. A group that has no record yet is not advanced again.
  e.NextUndoGroup();  // an empty stack keeps the group
  EXPECT_EQ(e.UndoGroup, 0);
  e.RecordUndo(e.FirstPar, wputText, wpuInput);
  e.NextUndoGroup();
  e.NextUndoGroup();  // no record in the new group yet
  EXPECT_EQ(e.UndoGroup, 1);
  // ClearUndo also resets UndoGroup to 0.
  e.ClearUndo();
  EXPECT_EQ(e.UndoStack, nullptr);
  EXPECT_EQ(e.UndoGroup, 0);
  e.RecordUndo(e.FirstPar, wputText, wpuInput);
  e.Clear();
  EXPECT_EQ(e.UndoStack, nullptr) << "Clear empties the stack";
}

TEST_F(UndoTest, TheCursorComesBack) {
  SetParagraphs(e, {"first", "second line"});
  SplitLine(e, e.FirstPar->Next, 7);
  e.SetCursorPosition(14);  // "sec|ond" ... in the second paragraph, offset 8
  e.ScrollY = 77;
  // The record taken for this edit holds the cursor position and ScrollY from before it. Both are
  // moved away next, so the checks prove that Undo restores them.
  TypeAt(e, 14, u'x');
  e.SetCursorPosition(0);
  e.ScrollY = 0;
  e.Undo();
  EXPECT_EQ(e.GetCursorPosition(), 14);
  EXPECT_EQ(e.ScrollY, 77);
}

// An editing sequence over a built document: undoing every step gives the
// original document back; doing the steps again gives the edited one.
TEST_F(UndoTest, EditingSequencesUndoToTheOriginalAndRedoToTheEdited) {
  // build resets the document and clears the stack, so each run of edits starts from an empty undo
  // history.
  auto build = [&] {
    SetParagraphs(e, {"The first paragraph", "", "A second one, longer than the first", "end"});
    SplitLine(e, e.ParagraphByNumber(3), 10);
    e.ParagraphByNumber(3)->Align = paralCenter;
    e.ParagraphByNumber(4)->IndentLeft = 720;
    TLine* l = e.FirstPar->FirstLine;
    for (int i = 4; i < 9; ++i) l->Attr[size_t(i)].Style |= afsBold;
    e.ClearUndo();
  };
  auto edit = [&] {
    TAttr italic;
    italic.Style = afsItalic;
    e.CurrentAttr = italic;
    EXPECT_TRUE(TypeAt(e, 0, u'>'));
    EXPECT_TRUE(TypeAt(e, 5, u'X'));
    EXPECT_TRUE(DeleteAt(e, 7));
    EXPECT_TRUE(SplitAt(e, 10));           // "The >fXrst" | " paragraph"
    EXPECT_TRUE(DeleteAt(e, 32));          // the empty paragraph goes
    EXPECT_TRUE(DeleteAt(e, 21));          // joins " paragraph" with what follows
    EXPECT_TRUE(TypeAt(e, 40, u'#'));
    EXPECT_TRUE(DeleteAt(e, 4));
    EXPECT_TRUE(SplitAt(e, 3));
  };
  build();
  const QString original = DumpModel(e);
  edit();
  const QString edited = DumpModel(e);
  ASSERT_NE(edited, original);
  while (e.UndoStack) e.Undo();
  EXPECT_EQ(DumpModel(e), original);
  edit();
  EXPECT_EQ(DumpModel(e), edited);

  // Undo step by step gives each intermediate state back.
  build();
  // Five rounds of type, delete and split give 15 states after the original. Each step must undo
  // alone, so Undo number k returns states[15 - k].
  std::vector<QString> states{DumpModel(e)};
  for (int pos : {3, 9, 15, 22, 30}) {
    TypeAt(e, pos, u'*');
    states.push_back(DumpModel(e));
    DeleteAt(e, pos + 2);
    states.push_back(DumpModel(e));
    SplitAt(e, pos + 4);
    states.push_back(DumpModel(e));
  }
  for (int i = int(states.size()) - 2; i >= 0; --i) {
    e.Undo();
    ASSERT_EQ(DumpModel(e), states[size_t(i)]) << "after undoing step " << i + 1;
  }
}

TEST_F(UndoTest, TableRowsRecordedWhileInsertingUndoAsOneGroup) {
  SetParagraphs(e, {"before"});
  const QString before = DumpModel(e);
  TParagraphRec recs[3];
  for (int i = 0; i < 3; ++i) recs[i].Text = QString("c%1").arg(i);
  e.NextUndoGroup();
  // While UndoTableInsert is set, each inserted row paragraph is recorded. That gives three
  // records in one group, and they undo together.
  e.UndoTableInsert = true;
  TParagraph* p = e.FirstPar;
  e.InsertTableRowFromRecs(p, 3, recs);
  e.UndoTableInsert = false;
  EXPECT_EQ(e.ParagraphCount(), 4);
  EXPECT_EQ(Records(), 3);
  e.Undo();
  EXPECT_EQ(DumpModel(e), before);
}
