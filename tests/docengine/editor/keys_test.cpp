// The editor control's keyboard, through key presses on the focused widget.
#include <QInputMethodEvent>

#include "editortest.h"

namespace {

using Keys = EditorTest;

TEST_F(Keys, TypedTextEnterAndTheTwoBreaks) {
  ASSERT_TRUE(edit->hasFocus());
  Type(QStringLiteral("ab"));
  // StartsPage(1) below checks that the break marks the second paragraph.
  Key(Qt::Key_Return, Qt::ControlModifier);  // a page break and no new paragraph besides
  Type(QStringLiteral("cd"));
  EXPECT_EQ(edit->GetLines(), QStringList({"ab", "cd"}));
  EXPECT_TRUE(edit->StartsPage(1));
  // Shift+Return puts "\n" inside the current paragraph, so the text still has two paragraphs.
  Key(Qt::Key_Return, Qt::ShiftModifier);  // a line break inside the paragraph
  Type(QStringLiteral("e"));
  EXPECT_EQ(edit->GetLines(), QStringList({"ab", QStringLiteral("cd\ne")}));
  Key(Qt::Key_Return);
  Type(QStringLiteral("f"));
  EXPECT_EQ(edit->GetLines(), QStringList({"ab", QStringLiteral("cd\ne"), "f"}));
  EXPECT_FALSE(edit->StartsPage(2));
  EXPECT_TRUE(edit->Modified);
  // Only the Ctrl+Return break starts a page, so the text has exactly two pages.
  EXPECT_EQ(edit->GetEngine()->PageCount(), 2);
}

TEST_F(Keys, AltBackspaceUndoesUnlessTheHotkeyIsOff) {
  Type(QStringLiteral("abc"));
  // With the hotkey on, undo takes back the last typed "c".
  Key(Qt::Key_Backspace, Qt::AltModifier);
  EXPECT_EQ(edit->GetText(), QStringLiteral("ab"));
  // Only the undo-hotkey bit is cleared; the other edit options stay.
  edit->SetEditOptions(edit->GetEditOptions() & ~wpActivateUndoHotkey);
  Key(Qt::Key_Backspace, Qt::AltModifier);
  EXPECT_EQ(edit->GetText(), QStringLiteral("a")) << "without the hotkey it is a backspace";
}

TEST_F(Keys, CtrlBackspaceAndCtrlDeleteTakeAWord) {
  Doc({"one two three"});
  // Position 7 is right after "two". Ctrl+Backspace removes the word and leaves both blanks around
  // it: "one  three".
  edit->SetCursorPosition(7);
  Key(Qt::Key_Backspace, Qt::ControlModifier);
  EXPECT_EQ(edit->GetText(), QStringLiteral("one  three"));
  edit->SetCursorPosition(0);
  // From the start, Ctrl+Delete takes "one" and the two blanks after it, leaving "three".
  Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(edit->GetText(), QStringLiteral("three")) << "the word and its blanks";
}

TEST_F(Keys, ShiftUpOnTheFirstLineMarksToTheTextStart) {
  Doc({"abcdef", "ghi"});
  edit->SetCursorPosition(4);
  Key(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(edit->GetSelStart(), 0);
  EXPECT_EQ(edit->GetSelLength(), 4);
  // "abcdef", the break, then "ghi" put position 9 before "i". Shift+Down on the last line goes to
  // the end (10), marking one character.
  edit->SetCursorPosition(9);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(edit->GetSelLength(), 1) << "Shift+Down on the last line reaches the text end";
}

TEST_F(Keys, TabInASpreadsheetRowJumpsCtrlTabTypesATab) {
  Doc({"a", "b", "c", "after"});
  // Paragraphs a, b and c become one row of three cells, and "after" stays outside it.
  MakeRow(0, 3);
  edit->SetCursorPosition(0);
  Key(Qt::Key_Tab);
  EXPECT_EQ(edit->CaretParagraph(), 1);
  Key(Qt::Key_Tab);
  EXPECT_EQ(edit->CaretParagraph(), 2);
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(edit->CaretParagraph(), 1);
  // Paragraphs are joined with "\r" in GetText. The unchanged text shows Tab and Backtab only move
  // between cells.
  EXPECT_EQ(edit->GetText(), QStringLiteral("a\rb\rc\rafter")) << "jumps type nothing";
  Key(Qt::Key_Tab, Qt::ControlModifier);
  // After the Backtab the caret is at the start of cell b, so Ctrl+Tab puts a real tab in front of
  // "b".
  EXPECT_EQ(edit->GetLines()[1], QStringLiteral("\tb"));
}

TEST_F(Keys, TabOutsideATable) {
  Doc({"x"});
  int ctrlTabs = 0, shiftTabs = 0;
  Key(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(edit->GetText(), QStringLiteral("x")) << "Ctrl+Tab without a handler does nothing";
  edit->CtrlTabPressed = [&](TWPCustomRtfEdit*) { ++ctrlTabs; };
  edit->ShiftTabPressed = [&](TWPCustomRtfEdit*) { ++shiftTabs; };
  Key(Qt::Key_Tab, Qt::ControlModifier);
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(ctrlTabs, 1);
  EXPECT_EQ(shiftTabs, 1);
  // Outside a table, a plain Tab types a tab at the cursor (position 0).
  Key(Qt::Key_Tab);
  EXPECT_EQ(edit->GetText(), QStringLiteral("\tx"));
  // Without WantTabs the key is not the editor's.
  edit->WantTabs = false;
  // A second focusable child gives Tab another widget to move to once the editor no longer wants
  // tabs.
  auto* other = new QWidget(edit.get());
  other->setFocusPolicy(Qt::StrongFocus);
  Key(Qt::Key_Tab);
  EXPECT_EQ(edit->GetText(), QStringLiteral("\tx"));
}

TEST_F(Keys, CtrlShiftLettersDoNothing) {
  Doc({"hello"});
  QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
  edit->SelectBlock(1, 2);
  // None of Ctrl+Shift with A, C, V or X is bound. The marking, the text and the clipboard all
  // stay as they were.
  for (Qt::Key k : {Qt::Key_A, Qt::Key_C, Qt::Key_V, Qt::Key_X})
    Key(k, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(edit->GetText(), QStringLiteral("hello"));
  EXPECT_EQ(edit->GetSelLength(), 2);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("clip"));
  EXPECT_FALSE(edit->Modified);
}

TEST_F(Keys, CtrlLettersSelectCopyCutAndPaste) {
  Doc({"hello world"});
  Key(Qt::Key_A, Qt::ControlModifier);
  // "hello world" is 11 characters, so Ctrl+A marks it all.
  EXPECT_EQ(edit->GetSelLength(), 11);
  edit->SelectBlock(0, 6);
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("hello "));
  // The block from the copy is still marked, so Ctrl+X cuts "hello ".
  Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(edit->GetText(), QStringLiteral("world"));
  Key(Qt::Key_End);
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit->GetText(), QStringLiteral("worldhello "));
  // Shift+Insert pastes the same "hello " again at the cursor.
  Key(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(edit->GetText(), QStringLiteral("worldhello hello "));
}

TEST_F(Keys, TypedTextIsVisibleEvenWhenTheCurrentAttributeIsHidden) {
  Doc({"ab"});
  edit->SetCursorPosition(2);
  // The hidden style is set on the current attribute just before typing.
  edit->GetEngine()->CurrentAttr.Style |= afsHidden;
  Type(QStringLiteral("c"));
  const TLine* l = edit->GetEngine()->FirstPar->FirstLine;
  ASSERT_EQ(l->Length, 3);
  // Attr[2] is the typed "c", which must not inherit the hidden style.
  EXPECT_FALSE(l->Attr[2].Has(afsHidden));
}

TEST_F(Keys, InsertTogglesOverwriteUnlessAlwaysInsert) {
  Doc({"abc"});
  Key(Qt::Key_Insert);
  EXPECT_FALSE(edit->GetEngine()->Inserting);
  // In overwrite mode the "X" replaces "a" rather than being inserted.
  Type(QStringLiteral("X"));
  EXPECT_EQ(edit->GetText(), QStringLiteral("Xbc"));
  Key(Qt::Key_Insert);
  EXPECT_TRUE(edit->GetEngine()->Inserting);
  edit->SetEditOptions(edit->GetEditOptions() | wpAlwaysInsert);
  // With wpAlwaysInsert set, two more presses leave the editor inserting.
  Key(Qt::Key_Insert);
  Key(Qt::Key_Insert);
  EXPECT_TRUE(edit->GetEngine()->Inserting);
}

TEST_F(Keys, NavigationKeysMoveAndMarkWithShift) {
  Doc({"one two", "three"});
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int position, selection;
  } cases[] = {
      {Qt::Key_End, Qt::NoModifier, 7, 0},        {Qt::Key_Home, Qt::ShiftModifier, 0, 7},
      {Qt::Key_Right, Qt::ControlModifier, 4, 0}, {Qt::Key_Right, Qt::ShiftModifier, 5, 1},
      {Qt::Key_Down, Qt::NoModifier, 13, 0},      {Qt::Key_Home, Qt::ControlModifier, 0, 0},
      {Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier, 13, 13},
  };
  // The cases run in order, each starting where the last one ended. End goes to 7. Shift+Home
  // marks 0..7. Ctrl+Right goes to "two" (4). Shift+Right marks one character to 5. Down lands on
  // column 5 of "three", at 8+5=13. Ctrl+Home and Ctrl+Shift+End then mark all 13.
  for (const Case& c : cases) {
    Key(c.key, c.mods);
    EXPECT_EQ(edit->GetCursorPosition(), c.position) << int(c.key);
    EXPECT_EQ(edit->GetSelLength(), c.selection) << int(c.key);
  }
}

TEST_F(Keys, InputMethodTextIsTyped) {
  Doc({"x"});
  edit->SetCursorPosition(1);
  // A preedit string alone must not enter the text; only the commit below does.
  QInputMethodEvent compose(QStringLiteral("e"), {});
  QApplication::sendEvent(edit.get(), &compose);
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("\u00e9\u00df"));
  QApplication::sendEvent(edit.get(), &commit);
  EXPECT_EQ(edit->GetText(), QStringLiteral("x\u00e9\u00df"));
  // A read-only control ignores the same commit.
  edit->SetReadOnly(true);
  QApplication::sendEvent(edit.get(), &commit);
  EXPECT_EQ(edit->GetText(), QStringLiteral("x\u00e9\u00df"));
}

TEST_F(Keys, NothingHappensWithoutTheFocus) {
  Doc({"x"});
  // The keys are sent to the control itself, so the unchanged text shows it ignores key presses
  // without the focus.
  edit->clearFocus();
  Type(QStringLiteral("abc"));
  EXPECT_EQ(edit->GetText(), QStringLiteral("x"));
}

}  // namespace
