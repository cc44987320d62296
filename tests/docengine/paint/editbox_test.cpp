// Edit-box mode: length limits, a change undone when it overflows the box,
// single-line boxes, auto size, and text flowing to the next box and back.
// Lines are 20 pixels high and 10 characters wide; boxes are 100 wide.
#include <QBuffer>

#include "docengine/paint/painttest.h"

namespace {

class EditBox : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    e->SetWindowSize(100, 40);  // two lines
  }
  // A second box like the first.
  std::unique_ptr<TWPRTFTextPaint> MakeBox() {
    auto b = std::make_unique<TWPRTFTextPaint>();
    b->SetMeasurer(&m);
    b->Header.Assign(e->Header);
    b->Color = RGBValue(255, 255, 255);
    b->SetWindowSize(100, 40);
    b->SetCanvas(&canvas2);
    b->FormatText(true);
    return b;
  }
  // What the typing layer does for a typed string: the control's step before
  // the change, the characters (CR ends a paragraph), the re-format that
  // ends in the box check.
  bool Type(TWPRTFTextPaint& x, const QString& s) {
    if (!x.EditBoxBeforeChange()) return false;
    for (QChar ch : s) {
      if (ch == u'\r') {
        x.SplitParagraph(x.CursorPar, x.CursorLine, x.CursorIndex);
        x.CursorPar = x.CursorPar->Next;
        x.CursorLine = x.CursorPar->FirstLine;
        x.CursorIndex = 0;
      } else {
        x.InsertCharAt(x.CursorPar, x.CursorLine, x.CursorIndex, ch.unicode());
        ++x.CursorIndex;
      }
    }
    x.Reformat(1);
    return true;
  }
  static QString Text(const TWPRTFTextPaint& x) {
    QStringList parts;
    for (const TParagraph* p = x.FirstPar; p; p = p->Next) parts << ParagraphText(*p);
    return parts.join(u'|');
  }
  static int Lines(const TWPRTFTextPaint& x) { return x.LineCount(); }
  void End(TWPRTFTextPaint& x) {
    x.CursorPar = x.LastParagraph();
    x.CursorLine = TWPRTFText::LastLine(x.CursorPar);
    x.CursorIndex = x.CursorLine->Length;
  }

  TWPRecordingCanvas canvas2{QSize(300, 400), 96};
};

TEST_F(EditBox, MaxLengthCountsEachParagraphEndAsTwo) {
  struct Case {
    QStringList doc;
    int maxLength, maxPar;
    char16_t c;
    int count;
    bool allowed;
  };
  const QString six(6, u'a'), seven(7, u'a'), eight(8, u'a');
  const Case cases[] = {
      {{six}, 10, 0, u'x', 1, true},      // 6 + 2 = 8 < 10 - 1
      {{seven}, 10, 0, u'x', 1, false},   // 9
      {{seven}, 10, 0, u'x', 0, true},
      {{eight}, 10, 0, u'x', 0, false},
      {{eight}, 10, 0, 8, 1, true},       // Backspace always
      {{six}, 10, 0, 13, 1, false},       // Enter adds a paragraph end: 10
      {{"aaaa"}, 10, 0, 13, 1, true},
      {{"abc", "de"}, 10, 0, u'x', 0, true},   // 3 + 2 + 2 + 2 = 9
      {{"abc", "de"}, 10, 0, u'x', 1, false},
      {{"abc"}, 0, 5, u'x', 1, true},     // the paragraph's length below 5 - 1
      {{"abcd"}, 0, 5, u'x', 1, false},
      {{"abcd"}, 0, 5, 13, 1, true},      // Enter and Backspace are not limited by it
      {{"abcd"}, 0, 5, 8, 1, true},
      {{eight}, -5, 0, u'x', 5, true},    // a negative length is no limit
  };
  for (const Case& c : cases) {
    Doc(c.doc);
    e->SetMaxLength(c.maxLength);
    e->SetMaxParLength(c.maxPar);
    End(*e);
    EXPECT_EQ(e->CheckMaxLength(c.c, c.count), c.allowed)
        << c.doc.join(u'|').toStdString() << " max " << c.maxLength << "/" << c.maxPar << " char "
        << int(c.c) << " count " << c.count;
  }
  EXPECT_EQ(e->EditBox.MaxLength, 0);
  // Single-line boxes check their length when they check the box.
  Doc({eight});
  e->SetMaxLength(10);
  e->PaintState |= psSingleLineBox;
  EXPECT_TRUE(e->CheckMaxLength(u'x', 5));
}

TEST_F(EditBox, AChangeThatOverflowsTheHeightIsUndone) {
  Doc({"abc"});
  e->SetEditBoxModes(wpemLimitTextHeight);
  ASSERT_NE(e->EditBox.Snapshot, nullptr);
  End(*e);
  TAttr bold;
  bold.Style = afsBold;
  e->CurrentAttr = bold;
  ASSERT_TRUE(e->EditBoxBeforeChange());
  // The typing changes text, cursor and attribute; the third line overflows.
  e->CurrentAttr.Style = afsItalic;
  e->SplitParagraph(e->CursorPar, e->CursorLine, e->CursorIndex);
  e->CursorPar = e->CursorPar->Next;
  e->CursorLine = e->CursorPar->FirstLine;
  e->CursorIndex = 0;
  e->InsertCharAt(e->CursorPar, e->CursorLine, 0, u'x');
  e->SplitParagraph(e->CursorPar, e->CursorLine, 1);
  e->Reformat(1);
  EXPECT_EQ(Text(*e), "abc");
  EXPECT_EQ(e->GetCursorPosition(), 3);
  EXPECT_EQ(e->CurrentAttr.Style, WrtStyle(afsBold));
  EXPECT_EQ(e->TextHeightScreen, 20);

  // What fits stays; then the box is full and refuses changes.
  ASSERT_TRUE(Type(*e, "\rxy"));
  EXPECT_EQ(Text(*e), "abc|xy");
  ASSERT_TRUE(Type(*e, "zzzzzzzzzzzzzz"));  // a third line
  EXPECT_EQ(Text(*e), "abc|xy");
  EXPECT_EQ(e->GetCursorPosition(), 6);
  // A deleting key leaves the limit in force.
  ASSERT_TRUE(e->EditBoxBeforeChange(true));
  e->DeleteCharAt(e->CursorPar, e->CursorLine, 1);
  e->CursorIndex = 1;
  e->Reformat(1);
  EXPECT_EQ(Text(*e), "abc|x");
  ASSERT_TRUE(Type(*e, "\r1"));
  EXPECT_EQ(Text(*e), "abc|x");
  e->SetEditBoxModes(0);
  Doc({"1", "2", "3"});
  e->SetEditBoxModes(wpemLimitTextHeight);
  EXPECT_EQ(Text(*e), "1|2|3");  // nothing to go back to
  EXPECT_FALSE(e->EditBoxBeforeChange());
}

TEST_F(EditBox, ASingleLineBoxOverflowsWithASecondParagraph) {
  e->SetWindowSize(100, 400);
  e->PaintState |= psSingleLineBox;
  Doc({"one"});
  e->SetEditBoxModes(wpemLimitTextHeight);
  End(*e);
  ASSERT_TRUE(Type(*e, "\rtwo"));
  EXPECT_EQ(Text(*e), "one");
  ASSERT_TRUE(Type(*e, "!"));
  EXPECT_EQ(Text(*e), "one!");
  // Longer than MaxLength, or (when asked) wider than the window.
  e->SetMaxLength(5);
  ASSERT_TRUE(Type(*e, "ab"));
  EXPECT_EQ(Text(*e), "one!");
  e->SetMaxLength(0);
  e->PaintState |= psSingleLineWidth;
  e->SetWindowSize(60, 400);
  ASSERT_TRUE(Type(*e, "abc"));
  EXPECT_EQ(Text(*e), "one!");
  ASSERT_TRUE(Type(*e, "a"));
  EXPECT_EQ(Text(*e), "one!a");
}

TEST_F(EditBox, ModesThatExcludeEachOtherAndTheSnapshot) {
  e->SetEditBoxModes(wpemLimitTextHeight | wpemCheckTextFlow);
  EXPECT_EQ(e->EditBoxModes(), wpemLimitTextHeight);
  e->SetEditBoxModes(wpemLimitTextHeight | wpemCheckTextFlow);
  EXPECT_EQ(e->EditBoxModes(), wpemCheckTextFlow);
  e->SetEditBoxModes(wpemCheckTextFlow | wpemLimitTextHeight);
  EXPECT_EQ(e->EditBoxModes(), wpemLimitTextHeight);
  // Cursor hand-over alone needs no snapshot; a limit does.
  e->SetEditBoxModes(wpemCheckCursorMovement);
  EXPECT_EQ(e->EditBox.Snapshot, nullptr);
  EXPECT_FALSE(e->EditBox.Active);
  e->SetMaxLength(20);
  EXPECT_EQ(e->EditBox.Snapshot, nullptr);
  e->SetEditBoxModes(0);
  EXPECT_NE(e->EditBox.Snapshot, nullptr);
  e->SetMaxLength(0);
  e->SetEditBoxModes(0);
  EXPECT_EQ(e->EditBox.Snapshot, nullptr);
}

TEST_F(EditBox, AutoSizeAndItsVeto) {
  int resized = 0;
  e->OnEditBoxResize = [&](int, int) { ++resized; };
  Doc({"1", "2", "3"});
  e->SetEditBoxModes(wpemAutoSizeHeight);
  EXPECT_EQ(e->WindowHeight, 64);  // 60 + 4
  EXPECT_EQ(resized, 1);
  bool veto = true;
  int askedWidth = 0, askedHeight = 0;
  e->OnEditBoxChangeHeight = [&](QObject*, int& w, int& h, bool& change) {
    askedWidth = w;
    askedHeight = h;
    if (veto) change = false;
  };
  End(*e);
  ASSERT_TRUE(Type(*e, "\r4"));
  EXPECT_EQ(askedHeight, 84);
  EXPECT_EQ(askedWidth, 100);
  EXPECT_EQ(e->WindowHeight, 64);
  veto = false;
  ASSERT_TRUE(Type(*e, "\r5"));
  EXPECT_EQ(e->WindowHeight, 104);

  e->SetEditBoxModes(wpemAutoSizeWidth);
  Doc({"abcdefghijklmno", "xy"});  // 15 characters over two lines
  e->EditBox.CheckRequested = true;
  e->CheckEditBox();
  EXPECT_EQ(e->WindowWidth, 166);
}

TEST_F(EditBox, TextFlowsToTheNextBoxAndBack) {
  auto b = MakeBox();
  int leaves = 0, flowsOut = 0;
  e->SetEditBoxModes(wpemCheckTextFlow | wpemCheckCursorMovement);
  e->OnEditBoxTextFlowsOut = [&](QObject*, QIODevice* stream) {
    ++flowsOut;
    // The lines go as RTF once an RTF writer is there (plain text before).
    if (IsWPClassRegistered(EngineSettings().DefaultReaderWriter.RTFWriter)) {
      EXPECT_TRUE(stream->peek(5).startsWith("{\\rtf"));
    }
    // The next box takes the text before its own.
    b->CursorPar = b->FirstPar;
    b->CursorLine = b->FirstPar->FirstLine;
    b->CursorIndex = 0;
    b->LoadFromStream(stream);
  };
  e->OnEditBoxTextFlowsIn = [&](QObject*, TWPRTFTextPaint*& source) { source = b.get(); };
  e->OnEditBoxCursorLeaves = [&](QObject*, bool up, TWPRTFTextPaint*& next, char16_t ch) {
    ++leaves;
    EXPECT_FALSE(up);
    EXPECT_EQ(ch, 0);
    next = b.get();
  };
  Doc({"one two"});
  End(*e);
  ASSERT_TRUE(Type(*e, " three four\rfive six"));
  // "one two " and "three " fit; the rest moved on, the cursor with it.
  EXPECT_EQ(Lines(*e), 2);
  EXPECT_EQ(Text(*e), "one two three ");
  EXPECT_EQ(Text(*b), "four|five six");
  EXPECT_EQ(flowsOut, 1);
  EXPECT_EQ(leaves, 1);
  EXPECT_EQ(b->GetCursorPosition(), 13);
  EXPECT_EQ(e->ScrollY, 0);

  // Deleting in the first box pulls the text back; what still does not fit
  // flows on again.
  ASSERT_TRUE(e->EditBoxBeforeChange(true));
  e->DeleteParagraphChars(e->FirstPar, 0, 8);  // "one two "
  e->CursorPar = e->FirstPar;
  e->CursorLine = e->FirstPar->FirstLine;
  e->CursorIndex = 0;
  e->Reformat(1);
  // The cut fell at a paragraph's start: its paragraph end went along, so
  // the next box starts with it and nothing merges on the way back.
  EXPECT_EQ(Text(*e) + "+" + Text(*b), "three four+|five six");
  EXPECT_EQ(Lines(*e), 2);
  EXPECT_FALSE(e->EditBox.PullPending);
  // The cursor did not move with it this time.
  EXPECT_EQ(leaves, 1);
  EXPECT_EQ(e->GetCursorPosition(), 0);

  ASSERT_TRUE(Type(*e, "a b c d e f "));
  EXPECT_EQ(Text(*e) + "+" + Text(*b), "a b c d e f three +four|five six");
  // And all of it comes back whole.
  ASSERT_TRUE(e->EditBoxBeforeChange(true));
  e->SetWindowSize(100, 400);
  e->Reformat(1);
  EXPECT_EQ(Text(*e) + "+" + Text(*b), "a b c d e f three four|five six+");
}

TEST_F(EditBox, BoxesThatLimitTheirSizeDoNotScroll) {
  Doc({"1", "2", "3", "4", "5", "6"});
  End(*e);
  e->ScrollY = 40;
  e->SetEditBoxModes(wpemLimitTextHeight);
  e->ScrollUp(20);
  EXPECT_EQ(e->ScrollY, 40);
  e->SetEditBoxModes(0);
  e->ScrollUp(20);
  EXPECT_EQ(e->ScrollY, 20);
}

}  // namespace
