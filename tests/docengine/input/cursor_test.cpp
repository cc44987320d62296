// Cursor movement: characters, words, lines, pages, text and line ends, with
// and without extending the block, and the position index behind absolute
// positions.
#include <QRandomGenerator>

#include "inputtest.h"

TEST_F(InputTest, CharacterMovesPassInvisibleRunsAndCrossLines) {
  Doc({"abcdef", "gh"});
  TLine* l = Par(0)->FirstLine;
  for (int i = 2; i < 5; ++i) l->Attr[size_t(i)].Width = 0;  // c, d, e measured invisible
  At(1);
  e->CursorCharRight(1, false, true);
  EXPECT_EQ(e->CursorIndex, 5) << "over the zero-width run in one step";
  e->CursorCharLeft(1, false, true);
  EXPECT_EQ(e->CursorIndex, 1);
  At(6);
  e->CursorCharRight(1, false, true);
  EXPECT_EQ(e->CursorPar, Par(1));
  EXPECT_EQ(e->CursorIndex, 0);
  e->CursorCharLeft(1, false, true);
  EXPECT_EQ(e->CursorPar, Par(0));
  EXPECT_EQ(e->CursorIndex, 6) << "to the end of the paragraph above";
  e->MoveCursor(wpmTextEnd, false);
  e->CursorCharRight(3, false, true);
  EXPECT_EQ(e->GetCursorPosition(), 9) << "nothing beyond the text's end";
}

TEST_F(InputTest, WordMovesStopAtWordStartsAndTheLineEnd) {
  Doc({"one two, three"});  // ten characters a line: "one two, " / "three"
  ASSERT_NE(Par(0)->FirstLine->Next, nullptr);
  struct Case {
    int From;
    bool Right;
    int To;
  } cases[] = {
      {0, true, 4},   // over "one" and the blank
      {4, true, 7},   // "two" stops before the comma class
      {7, true, 9},   // ", " to the end of the first line
      {9, false, 7},  // back to the comma, a word of its own class
      {7, false, 4},
      {6, false, 4},
      {4, false, 0},
  };
  for (const Case& c : cases) {
    At(c.From);
    if (c.Right) e->CursorWordRight(1, false, true);
    else e->CursorWordLeft(1, false, true);
    EXPECT_EQ(e->GetCursorPosition(), c.To) << c.From << (c.Right ? " right" : " left");
  }
  // The last word of a line ends exactly at the line's length.
  e->MoveCursor(wpmTextEnd, false);
  e->MoveCursor(wpmLineStart, false);
  e->CursorWordRight(1, false, true);
  EXPECT_EQ(e->CursorIndex, e->CursorLine->Length);
}

TEST_F(InputTest, VerticalMovesKeepTheRememberedX) {
  Doc({"abcdefgh", "ab", "abcdefgh"});
  At(6);  // x of index 6
  e->MoveCursor(wpmLineDown, false);
  EXPECT_EQ(e->CursorPar, Par(1));
  EXPECT_EQ(e->CursorIndex, 2) << "the short line's end";
  e->MoveCursor(wpmLineDown, false);
  EXPECT_EQ(e->CursorIndex, 6) << "back at the x it came from";
  e->MoveCursor(wpmLineEnd, false);
  e->MoveCursor(wpmLineUp, false);
  e->MoveCursor(wpmLineUp, false);
  EXPECT_EQ(e->CursorIndex, 8) << "the line end stays beyond every end";
  e->MoveCursor(wpmLineUp, false);
  EXPECT_EQ(e->CursorPar, Par(0)) << "the first line stops";
}

TEST_F(InputTest, ExtendingMovesMarkABlockAndAPlainMoveDropsIt) {
  Doc({"abc def", "ghi"});
  At(1);
  e->MoveCursor(wpmWordRight, true);
  e->MoveCursor(wpmLineDown, true);
  int start = 0, length = 0;
  ASSERT_TRUE(e->GetBlockRange(start, length));
  EXPECT_EQ(start, 1);
  EXPECT_EQ(length, e->GetCursorPosition() - 1);
  EXPECT_TRUE(Par(0)->FirstLine->Flags & lfInBlock);
  // Backwards from the anchor: the block is reversed but covers the same text.
  e->MoveCursor(wpmTextStart, true);
  ASSERT_TRUE(e->GetBlockRange(start, length));
  EXPECT_EQ(start, 0);
  EXPECT_EQ(length, 1);
  e->MoveCursor(wpmCharRight, false);
  EXPECT_FALSE(e->GetBlockRange(start, length));
  EXPECT_FALSE(Par(0)->FirstLine->Flags & lfInBlock);
}

TEST_F(InputTest, LineDownFromTheLastVisibleLineScrollsByWhatIsMissing) {
  QStringList lines;
  for (int i = 0; i < 20; ++i) lines << QString("line %1").arg(i);
  Doc(lines);
  e->SetWindowSize(300, 100);  // five lines
  At(0);
  for (int i = 0; i < 4; ++i) e->MoveCursor(wpmLineDown, false);
  EXPECT_EQ(e->ScrollY, 0);
  // Each step below the window shows exactly one more line.
  for (int i = 1; i <= 3; ++i) {
    e->MoveCursor(wpmLineDown, false);
    EXPECT_EQ(e->CursorPar, Par(4 + i));
    EXPECT_EQ(e->ScrollY, 20 * i);
  }
  // From a line out of view the cursor is brought into view the usual way.
  e->ScrollY = 0;
  e->MoveCursor(wpmLineDown, false);
  EXPECT_EQ(e->CursorPar, Par(8));
  EXPECT_GT(e->ScrollY, 80);
}

TEST_F(InputTest, PageMovesWithAndWithoutMovingTheCursor) {
  QStringList lines;
  for (int i = 0; i < 40; ++i) lines << QString("line %1").arg(i);
  Doc(lines);
  e->SetWindowSize(300, 100);  // five lines
  At(0);
  e->MoveCursor(wpmPageDown, false);
  EXPECT_EQ(e->CursorPar, Par(0)) << "only the view scrolls";
  EXPECT_EQ(e->ScrollY, 100);
  e->EditOptions |= wpMoveCPOnPageUpDown;
  e->ScrollY = 0;
  e->MoveCursor(wpmPageDown, false);
  EXPECT_EQ(e->CursorPar, Par(5));
  e->MoveCursor(wpmPageUp, false);
  EXPECT_EQ(e->CursorPar, Par(0));
  // Page down in the last line puts the cursor at its end.
  e->MoveCursor(wpmTextEnd, false);
  e->MoveCursor(wpmLineStart, false);
  e->MoveCursor(wpmPageDown, false);
  EXPECT_EQ(e->CursorIndex, e->CursorLine->Length);
  EXPECT_EQ(e->CursorPar, Par(39));
}

TEST_F(InputTest, AbsolutePositionsFollowTypingWithoutRebuildingTheIndex) {
  QStringList pars;
  for (int i = 0; i < 200; ++i) pars << QString("paragraph %1").arg(i);
  Doc(pars);
  At(500);
  const int rebuilds = e->PositionIndex().Rebuilds;
  for (int i = 0; i < 50; ++i) {
    e->InputText("x");
    ASSERT_EQ(e->GetCursorPosition(), 501 + i);
  }
  e->InputText(QString(QChar(8)));
  EXPECT_EQ(e->PositionIndex().Rebuilds, rebuilds) << "typing keeps the index in step";
  // Against a walk from the start, after edits of every kind.
  QRandomGenerator rng(7);
  for (int round = 0; round < 60; ++round) {
    const int total = e->GetTextBuffer(nullptr, nullptr, 0);
    At(int(rng.bounded(total + 1)));
    const int kind = int(rng.bounded(4));
    e->InputText(kind == 0 ? QString("ab") : kind == 1 ? QString(QChar(13)) : kind == 2 ? QString(QChar(8))
                                                                                       : QString(QChar(127)));
    int abs = 0, line = 0, off = 0, par = 0;
    e->GetPositionInfo(abs, line, e->CursorIndex, e->CursorLine, e->CursorPar, off, par);
    ASSERT_EQ(e->GetCursorPosition(), abs) << round;
    const int target = int(rng.bounded(total));
    e->SetCursorPosition(target);
    e->GetPositionInfo(abs, line, e->CursorIndex, e->CursorLine, e->CursorPar, off, par);
    ASSERT_EQ(abs, std::min(target, e->GetTextBuffer(nullptr, nullptr, 0))) << round;
  }
}

TEST_F(InputTest, PaginationAfterTypingMatchesAWholePagination) {
  QStringList pars;
  for (int i = 0; i < 60; ++i) pars << QString("p%1 some words here").arg(i);
  Doc(pars);
  Par(20)->Flags |= pfPageBreak;
  e->FormatText(true);
  ASSERT_GT(e->PagesCounted, 10);
  QRandomGenerator rng(11);
  const TWPDumpOptions all{true, true, true};
  for (int round = 0; round < 150; ++round) {
    const int total = e->GetTextBuffer(nullptr, nullptr, 0);
    At(int(rng.bounded(total + 1)));
    const int kind = int(rng.bounded(5));
    e->InputText(kind == 0 ? QString("w ") : kind == 1 ? QString(QChar(13)) : kind == 2 ? QString(QChar(8))
                 : kind == 3 ? QString(QChar(127)) : QString("longer words typed"));
    const QString incremental = DumpModel(*e, all);
    const int pages = e->PagesCounted;
    const int height = e->TextHeightValue;
    e->Paginate(nullptr);
    ASSERT_EQ(incremental, DumpModel(*e, all)) << "round " << round;
    ASSERT_EQ(pages, e->PagesCounted) << "round " << round;
    ASSERT_EQ(height, e->TextHeightValue) << "round " << round;
  }
}
