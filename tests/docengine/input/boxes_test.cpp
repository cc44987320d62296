// The typing layer with spell marks and edit boxes: the word being typed
// waits until a cursor move leaves it; typed text that does not fit a box
// flows on; the cursor hands over to the next box.
#include "docengine/input/inputtest.h"

namespace {

class TypingInBoxes : public InputTest {
 protected:
  bool Misspelled(int par, int index) {
    TLine* l = Par(par)->FirstLine;
    while (index >= l->Length && l->Next) {
      index -= l->Length;
      l = l->Next;
    }
    return l->Attr[size_t(index)].Has(afsMisSpelled);
  }
};

TEST_F(TypingInBoxes, TheTypedWordIsCheckedWhenTheCursorLeaves) {
  QStringList asked;
  e->OnSpellCheckWord = [&](QObject*, const QString& word, TSpellCheckResult& res, TSpellCheckHyphen&) {
    asked << word;
    res = word == "wrld" ? spcMisspelled : 0;
  };
  Doc({"hello "});
  asked.clear();
  At(6);
  ASSERT_TRUE(e->InputText("wrld"));
  EXPECT_FALSE(asked.contains("wrld"));
  EXPECT_FALSE(Misspelled(0, 6));
  e->MoveCursor(wpmTextStart, false);
  EXPECT_TRUE(asked.contains("wrld"));
  EXPECT_TRUE(Misspelled(0, 6));
  // Typing that left no word waiting ends with the next move too, so a word
  // changed later at the cursor does not wait for a move.
  At(10);
  ASSERT_TRUE(e->InputText(" "));
  EXPECT_TRUE(e->Spell.Typing);
  EXPECT_FALSE(e->Spell.RecheckOwed);
  e->MoveCursor(wpmCharLeft, false);
  EXPECT_FALSE(e->Spell.Typing);
}

TEST_F(TypingInBoxes, TypedTextFlowsToTheNextBoxAndTheCursorFollows) {
  auto b = std::make_unique<TWPRTFTextInput>();
  b->SetMeasurer(&m);
  b->Header.Assign(e->Header);
  b->SetWindowSize(100, 40);
  TWPRecordingCanvas canvas2{QSize(300, 400), 96};
  b->SetCanvas(&canvas2);
  b->FormatText(true);
  e->SetWindowSize(100, 40);
  e->SetEditBoxModes(wpemCheckTextFlow | wpemCheckCursorMovement);
  e->OnEditBoxTextFlowsOut = [&](QObject*, QIODevice* stream) {
    b->SetCursorPosition(0);
    b->LoadFromStream(stream);
  };
  e->OnEditBoxCursorLeaves = [&](QObject*, bool, TWPRTFTextPaint*& next, char16_t) { next = b.get(); };
  Doc({"one two"});
  At(7);
  e->InputText(" three four");
  EXPECT_EQ(PlainText(*e), "one two three ");
  EXPECT_EQ(PlainText(*b), "four");
  EXPECT_EQ(b->GetCursorPosition(), 4);
  // Backspace at the start of the next box goes back to this one.
  b->SetEditBoxModes(wpemCheckCursorMovement);
  b->OnEditBoxCursorLeaves = [&](QObject*, bool up, TWPRTFTextPaint*& next, char16_t ch) {
    EXPECT_TRUE(up);
    EXPECT_EQ(ch, 8);
    next = e.get();
  };
  b->SetCursorPosition(0);
  b->InputText(QString(QChar(8)));
  EXPECT_EQ(PlainText(*e), "one two three");
  EXPECT_EQ(e->GetCursorPosition(), 13);
}

TEST_F(TypingInBoxes, DeletingPullsTextBackFromTheNextBox) {
  auto b = std::make_unique<TWPRTFTextInput>();
  b->SetMeasurer(&m);
  b->Header.Assign(e->Header);
  b->SetWindowSize(100, 40);
  TWPRecordingCanvas canvas2{QSize(300, 400), 96};
  b->SetCanvas(&canvas2);
  b->SetParagraphText(1, QStringLiteral("four five six"), nullptr);
  b->FormatText(true);
  e->SetWindowSize(100, 40);
  e->SetEditBoxModes(wpemCheckTextFlow);
  e->OnEditBoxTextFlowsIn = [&](QObject*, TWPRTFTextPaint*& source) { source = b.get(); };
  e->OnEditBoxTextFlowsOut = [&](QObject*, QIODevice* stream) {
    b->SetCursorPosition(0);
    b->LoadFromStream(stream);
  };
  Doc({"one two three "});
  At(0);
  // Delete makes room: what fits comes back, the rest goes back out.
  ASSERT_TRUE(e->InputText(QString(4, QChar(127))));
  EXPECT_EQ(PlainText(*e), "two three four five ");
  EXPECT_EQ(PlainText(*b), "six");
  EXPECT_FALSE(e->EditBox.PullPending);
  EXPECT_EQ(e->GetCursorPosition(), 0);
  // A typed character pushes the last word out again.
  At(15);
  ASSERT_TRUE(e->InputText("x"));
  EXPECT_EQ(PlainText(*e), "two three four ");
  EXPECT_EQ(PlainText(*b), "xfive six");
}

TEST_F(TypingInBoxes, TypingThatOverflowsAHeightLimitedBoxIsUndone) {
  Doc({"one two"});
  e->SetWindowSize(100, 40);  // two lines
  e->SetEditBoxModes(wpemLimitTextHeight);
  At(7);
  e->CurrentAttr.Style = afsBold;
  const TAttr before = e->CurrentAttr;
  // Fits: the second line.
  ASSERT_TRUE(e->InputText(" three"));
  EXPECT_EQ(Text(), "one two three");
  // A third line does not: text, cursor and attribute are as before it.
  e->InputText(QString(QChar(13)) + "x");
  EXPECT_EQ(Text(), "one two three");
  EXPECT_EQ(e->GetCursorPosition(), 13);
  EXPECT_EQ(e->CurrentAttr.Style, before.Style);
  e->InputText(" four five");
  EXPECT_EQ(Text(), "one two three");
  // Deleting keys are always taken.
  e->InputText(QString(QChar(8)) + QChar(8));
  EXPECT_EQ(Text(), "one two thr");
  ASSERT_TRUE(e->InputText("ee"));
  EXPECT_EQ(Text(), "one two three");
}

}  // namespace
