// The editor control's text and cursor operations, and a read-only or locked
// control refusing every way of changing its text.
#include <QFont>

#include "editortest.h"

namespace {

using Ops = EditorTest;

// Doc({"ab", "cd"}) gives positions 0 to 5, the paragraph break taking one: 2 is the end of "ab"
// and 3 the start of "cd". Requests out of range are clamped, -5 to 0 and 99 to 5, and the caret's
// paragraph follows the clamped value.
TEST_F(Ops, CursorPositionsAreClamped) {
  Doc({"ab", "cd"});
  int fired = 0;
  // Counts every OnPosition call, so the final check shows that a clamped move still notifies, one
  // call per case.
  edit->OnPosition = [&](TWPCustomRtfEdit*) { ++fired; };
  struct {
    int asked, got, paragraph;
  } cases[] = {{-5, 0, 0}, {2, 2, 0}, {3, 3, 1}, {99, 5, 1}};
  for (const auto& c : cases) {
    edit->SetCursorPosition(c.asked);
    EXPECT_EQ(edit->GetCursorPosition(), c.got) << c.asked;
    EXPECT_EQ(edit->CaretParagraph(), c.paragraph) << c.asked;
  }
  EXPECT_EQ(fired, 4);
}

// Replacing "end" (start 6, length 3) must insert all 300 characters, so the length becomes the 6
// of "start " plus 300, and the new text stays selected.
TEST_F(Ops, SetSelectedTextKeepsTheWholeReplacement) {
  Doc({"start end"});
  edit->SelectBlock(6, 3);
  const QString long300 = QString(300, u'x');
  ASSERT_TRUE(edit->SetSelectedText(long300));
  EXPECT_EQ(edit->GetTextLen(), 6 + 300);
  EXPECT_EQ(edit->GetSelStart(), 6);
  EXPECT_EQ(edit->GetSelLength(), 300) << "the new text is marked";
  // An empty replacement deletes the selection; getting exactly "start " back shows that the
  // selection still covered all 300 inserted characters.
  edit->SetSelectedText(QString());
  EXPECT_EQ(edit->GetText(), QStringLiteral("start "));
}

TEST_F(Ops, LineAndParagraphText) {
  SetTextBox(100, 100);  // ten characters a line
  // At ten characters a line the first paragraph wraps into "aaaa bbbb ", "cccc dddd " and "eeee
  // ff"; with "next" that makes four lines.
  Doc({"aaaa bbbb cccc dddd eeee ff", "next"});
  ASSERT_EQ(edit->GetLineCount(), 4);
  edit->GotoLine(2);
  EXPECT_EQ(edit->GetCursorLine(), 2);
  EXPECT_EQ(edit->GetLineText(), QStringLiteral("eeee ff"));
  edit->SetLineText(QStringLiteral("ZZ"));
  // Refresh lays the text out again before GetLines, which yields one string per paragraph, so the
  // changed line shows joined back into its paragraph.
  edit->Refresh();
  EXPECT_EQ(edit->GetLines(), QStringList({"aaaa bbbb cccc dddd ZZ", "next"})) << "only the third line";
  // Moving to the end of the text puts the caret in "next", the paragraph that SetParagraphText
  // then replaces whole.
  edit->SetCursorPosition(edit->GetTextLen());
  edit->SetParagraphText(QStringLiteral("last"));
  EXPECT_EQ(edit->GetParagraphText(), QStringLiteral("last"));
}

TEST_F(Ops, WordAtCursorCountsAndPages) {
  Doc({"alpha beta", "gamma"});
  edit->SetCursorPosition(5);  // the blank after "alpha"
  // A caret on the blank right after a word still yields that word.
  EXPECT_EQ(edit->GetWordAtCursor(), QStringLiteral("alpha"));
  edit->SetCursorPosition(7);
  EXPECT_EQ(edit->GetWordAtCursor(), QStringLiteral("beta"));
  EXPECT_EQ(edit->GetWordCount(), 3);
  EXPECT_EQ(edit->GetLineCount(), 2);
  EXPECT_EQ(edit->GetPageCount(), 1);
  // An empty document reports zero lines and zero pages, not one empty line.
  Doc({QString()});
  EXPECT_EQ(edit->GetLineCount(), 0);
  EXPECT_EQ(edit->GetPageCount(), 0);
  EXPECT_EQ(edit->GetText(), QString());
  QStringList many;
  for (int i = 0; i < 12; ++i) many << QStringLiteral("p%1").arg(i);
  Doc(many);  // five lines a page
  EXPECT_EQ(edit->GetPageCount(), 3);
  edit->GotoPage(1);
  EXPECT_EQ(edit->GetCurrentPageNumber(), 1);
  EXPECT_EQ(edit->GetCursorLine(), 5);
  EXPECT_EQ(edit->GetPageFirstLine(2), 10);
}

TEST_F(Ops, TabStops) {
  Doc({"a\tb"});
  // A kind-0 stop at position 0 and one past the writing width are both refused.
  EXPECT_FALSE(edit->SetTabStop(0, 0, false));
  EXPECT_FALSE(edit->SetTabStop(300 * 15, 0, false)) << "beyond the writing width";
  EXPECT_TRUE(edit->SetTabStop(720, 0, false));
  EXPECT_NE(edit->GetEngine()->FirstPar->TabSet, 0u);
  // Kind 4 is accepted at position 0, which kind 0 refused, and it clears TabSet.
  EXPECT_TRUE(edit->SetTabStop(0, 4, false));
  EXPECT_EQ(edit->GetEngine()->FirstPar->TabSet, 0u) << "kind 4 removes every tab";
}

TEST_F(Ops, FontsAttributesAndUndoLocks) {
  Doc({"text"});
  edit->SelectBlock(0, 4);
  QFont big(QStringLiteral("Arial"));
  big.setPointSize(300);
  big.setBold(true);
  // A 300-point font is cut to 255 in CurrentAttr.Size, and bold reaches the attributes of the
  // selection's first character.
  edit->ApplyFont(big);
  EXPECT_EQ(edit->GetEngine()->CurrentAttr.Size, 255);
  EXPECT_TRUE(edit->GetEngine()->FirstPar->FirstLine->Attr[0].Has(afsBold));
  // FontNumber and FontNameOf make a round trip; a number that no font uses yields an empty name.
  EXPECT_EQ(edit->FontNameOf(edit->FontNumber(QStringLiteral("Arial"))), QStringLiteral("Arial"));
  EXPECT_EQ(edit->FontNameOf(120), QString());
  // UndoSuppressed is a counter: LockUndo(false) at zero leaves it at 0, true raises it to 1 and
  // false brings it back.
  edit->LockUndo(false);
  EXPECT_EQ(edit->GetEngine()->UndoSuppressed, 0);
  edit->LockUndo(true);
  EXPECT_EQ(edit->GetEngine()->UndoSuppressed, 1);
  edit->LockUndo(false);
  EXPECT_EQ(edit->GetEngine()->UndoSuppressed, 0);
  EXPECT_NE(edit->GetCurrentFont(), nullptr);
  EXPECT_EQ(edit->GetEngine()->Owner, edit.get());
}

TEST_F(Ops, HyperlinksAndTokens) {
  Doc({"go "});
  edit->SetCursorPosition(3);
  // The shown text and the target are both stored in the line after "go ": "Home" at 3 to 6
  // carries the hyperlink flag and stays visible, and the target from 7 on is hidden.
  ASSERT_TRUE(edit->InsertHyperlink(QStringLiteral("Home"), QStringLiteral("index.htm")));
  const TLine* l = edit->GetEngine()->FirstPar->FirstLine;
  EXPECT_EQ(l->Chars().toString(), QStringLiteral("go Homeindex.htm"));
  EXPECT_TRUE(l->Attr[3].Has(afsHyperLink));
  EXPECT_FALSE(l->Attr[3].Has(afsHidden));
  EXPECT_TRUE(l->Attr[7].Has(afsHidden));

  Doc({"Dear <<Name>>, hello"});
  // ReplaceTokens returns how many replacements it made; with one token, at least two are
  // expected, and the delimiters go while the name stays.
  const int count = edit->ReplaceTokens(QStringLiteral("<<"), QStringLiteral(">>"));
  EXPECT_GE(count, 2);
  EXPECT_FALSE(edit->GetText().contains(QStringLiteral("<<")));
  EXPECT_TRUE(edit->GetText().contains(QStringLiteral("Name")));
  const QString once = edit->GetText();
  edit->ReplaceTokens(QStringLiteral("<<"), QStringLiteral(">>"));
  EXPECT_EQ(edit->GetText(), once) << "a second run finds no token";
}

// ---- A text that may not change ----

using Refusal = EditorTest;

// Every path runs twice over a fresh two-paragraph text, first with the control read-only and then
// with the class-wide EditLock set; the model dump must come out identical and Modified must stay
// false.
TEST_F(Refusal, AReadOnlyOrLockedControlRefusesEveryChangePath) {
  struct Path {
    const char* name;
    std::function<void(EditorTest&)> run;
  };
  const std::vector<Path> paths = {
      {"typing", [](EditorTest& t) { t.Type(QStringLiteral("xyz")); }},
      {"Enter", [](EditorTest& t) { t.Key(Qt::Key_Return); }},
      {"Ctrl+Enter", [](EditorTest& t) { t.Key(Qt::Key_Return, Qt::ControlModifier); }},
      {"Backspace", [](EditorTest& t) { t.Key(Qt::Key_Backspace); }},
      {"Alt+Backspace", [](EditorTest& t) { t.Key(Qt::Key_Backspace, Qt::AltModifier); }},
      {"Delete", [](EditorTest& t) { t.Key(Qt::Key_Delete); }},
      {"Tab", [](EditorTest& t) { t.Key(Qt::Key_Tab); }},
      {"Ctrl+V", [](EditorTest& t) { t.Key(Qt::Key_V, Qt::ControlModifier); }},
      {"Ctrl+X", [](EditorTest& t) { t.Key(Qt::Key_X, Qt::ControlModifier); }},
      {"Shift+Insert", [](EditorTest& t) { t.Key(Qt::Key_Insert, Qt::ShiftModifier); }},
      {"Shift+Delete", [](EditorTest& t) { t.Key(Qt::Key_Delete, Qt::ShiftModifier); }},
      {"paste", [](EditorTest& t) { t.edit->PasteFromClipboard(); }},
      {"cut", [](EditorTest& t) { t.edit->CutToClipboard(); }},
      {"InsertText", [](EditorTest& t) { t.edit->InsertText(QStringLiteral("q")); }},
      {"InputText", [](EditorTest& t) { t.edit->InputText(QStringLiteral("q")); }},
      {"SetSelectedText", [](EditorTest& t) { t.edit->SetSelectedText(QStringLiteral("q")); }},
      {"ClearSelection", [](EditorTest& t) { t.edit->ClearSelection(); }},
      {"SetLineText", [](EditorTest& t) { t.edit->SetLineText(QStringLiteral("q")); }},
      {"SetParagraphText", [](EditorTest& t) { t.edit->SetParagraphText(QStringLiteral("q")); }},
      {"DeleteChars", [](EditorTest& t) { t.edit->DeleteChars(2); }},
      {"InsertHyperlink", [](EditorTest& t) { t.edit->InsertHyperlink(QStringLiteral("a"), QStringLiteral("b")); }},
      {"ReplaceTokens", [](EditorTest& t) { t.edit->ReplaceTokens(QStringLiteral("b"), QStringLiteral("c")); }},
      {"SetTabStop", [](EditorTest& t) { EXPECT_FALSE(t.edit->SetTabStop(720, 0, false)); }},
      {"ApplyFont", [](EditorTest& t) { t.edit->ApplyFont(QFont(QStringLiteral("Arial"), 30)); }},
      {"Undo", [](EditorTest& t) { t.edit->Undo(); }},
  };
  for (int mode = 0; mode < 2; ++mode) {
    for (const Path& path : paths) {
      Doc({"abcd", "efgh"});
      edit->InsertText(QStringLiteral("1"));  // something to undo
      // The text is loaded again after the insertion, so the snapshot below shows the unedited
      // paragraphs.
      Doc({"abcd", "efgh"});
      // A two-character selection gives cut, delete and the selection-replacing paths something to
      // act on, and the clipboard holds something to paste.
      edit->SelectBlock(1, 2);
      QGuiApplication::clipboard()->setText(QStringLiteral("CLIP"));
      const QString dump = DumpModel(*edit->GetEngine());
      if (mode == 0) edit->SetReadOnly(true);
      else TWPCustomRtfEdit::EditLock = true;
      path.run(*this);
      // Both guards are cleared after every path, whichever was set; EditLock belongs to the class
      // and would otherwise stay set for the next setup and for later tests.
      TWPCustomRtfEdit::EditLock = false;
      edit->SetReadOnly(false);
      EXPECT_EQ(DumpModel(*edit->GetEngine()), dump) << path.name << (mode ? " (locked)" : " (read-only)");
      EXPECT_FALSE(edit->Modified) << path.name;
    }
  }
  // Copying stays possible.
  Doc({"abcd"});
  // Read-only stops changes only: copying the selection 0..2 still puts "ab" on the clipboard.
  edit->SetReadOnly(true);
  edit->SelectBlock(0, 2);
  edit->CopyToClipboard();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ab"));
}

}  // namespace
