/*
 * Exercises the rich-text editor widget through its public calls and through simulated key
 * presses: inserting and replacing text, paragraph breaks and page marks, caret clamping and
 * paragraph navigation, clipboard cut and paste, scrolling the caret into view, nested update and
 * repaint locks, a save-format property and the engine services behind the widget. Each test
 * builds its own editor, so no state passes from one test to the next. Only the keyboard test
 * needs a shown, focused window, and only the scrolling test needs a shown window with a fixed
 * size.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QApplication>
#include <QTest>

#include "docengine/editor/wprichtext.h"
#include "core/errors.h"

namespace {

// One insertion case: the input as typed, the text GetText must then return, the expected
// paragraph count and the caret offset afterwards.
struct InsertCase {
  const char* typed;
  const char* text;   // GetText, "\r" between paragraphs
  // A trailing break still opens an empty last paragraph, so "ab\ncd\r" gives 3.
  int paragraphs;
  // Counted in QString characters after conversion: "ab\r\ncd" ends at 5 because CRLF becomes one
  // break, and each two-byte UTF-8 é counts as one, so "été" ends at 3.
  int caret;
};

class RichTextInsert : public testing::TestWithParam<InsertCase> {};

TEST_P(RichTextInsert, LineBreaksStartParagraphsAndTheCaretFollowsTheText) {
  const InsertCase& c = GetParam();
  TWPRichText edit;
  edit.InsertText(QString::fromUtf8(c.typed));
  EXPECT_EQ(edit.GetText(), QString::fromUtf8(c.text));
  EXPECT_EQ(edit.GetLines().size(), c.paragraphs);
  EXPECT_EQ(edit.GetTextLen(), edit.GetText().size());
  EXPECT_EQ(edit.CursorPosition(), c.caret);
  // Only the empty case has caret 0, so this says that an insert sets Modified exactly when it
  // added text.
  EXPECT_EQ(edit.Modified, c.caret > 0) << "inserting nothing changes nothing";
}

INSTANTIATE_TEST_SUITE_P(Cases, RichTextInsert,
                         testing::Values(InsertCase{"", "", 1, 0},
                                         InsertCase{"abc", "abc", 1, 3},
                                         InsertCase{"ab\rcd", "ab\rcd", 2, 5},
                                         InsertCase{"ab\r\ncd", "ab\rcd", 2, 5},
                                         InsertCase{"ab\ncd\r", "ab\rcd\r", 3, 6},
                                         InsertCase{"p1\fp2", "p1\rp2", 2, 5},
                                         InsertCase{"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9", 1, 3}));

TEST(RichText, FormFeedMarksTheNextParagraphAsANewPage) {
  TWPRichText edit;
  edit.InsertText(QStringLiteral("one\rtwo\fthree"));
  EXPECT_FALSE(edit.StartsPage(1));
  EXPECT_TRUE(edit.StartsPage(2));
  // Deleting the break joins the paragraphs and the mark goes with it.
  edit.SetSelection(7, 1);
  // Offset 7 is the break after "two" ("one\r" takes 0–3, "two" 4–6). Removing it merges "two" and
  // "three", so paragraph 1 is now "twothree" and no longer starts a page.
  edit.DeleteSelection();
  EXPECT_EQ(edit.GetText(), QStringLiteral("one\rtwothree"));
  EXPECT_FALSE(edit.StartsPage(1));
}

TEST(RichText, InsertReplacesTheMarkedBlock) {
  TWPRichText edit;
  edit.SetText(QStringLiteral("hello world"));
  // SetText must leave Modified false, unlike InsertText.
  EXPECT_FALSE(edit.Modified) << "loading text is no change";
  EXPECT_FALSE(edit.HasSelection());
  edit.SetSelection(6, 5);
  EXPECT_EQ(edit.GetSelLength(), 5);
  EXPECT_EQ(edit.SelectedText(), QStringLiteral("world"));
  edit.InsertText(QStringLiteral("there\rfriend"));
  EXPECT_EQ(edit.GetLines(), QStringList({QStringLiteral("hello there"), QStringLiteral("friend")}));
  EXPECT_EQ(edit.GetSelLength(), 0);
  // The caret lands after the inserted text: "hello there" (11) plus the break (1) plus "friend"
  // (6) is 18.
  EXPECT_EQ(edit.CursorPosition(), 18);
}

TEST(RichText, CursorPositionIsClampedAndFiresThePositionEvent) {
  TWPRichText edit;
  edit.SetText(QStringLiteral("ab\rcd"));
  int fired = 0;
  edit.OnPosition = [&](TWPCustomRtfEdit*) { ++fired; };
  // -4 clamps to 0 and 99 to the text length 5; offset 2 is the end of "ab", still paragraph 0,
  // while 3 is the start of "cd".
  struct { int asked, got, paragraph; } cases[] = {{-4, 0, 0}, {2, 2, 0}, {3, 3, 1}, {99, 5, 1}};
  for (const auto& c : cases) {
    edit.SetCursorPosition(c.asked);
    EXPECT_EQ(edit.CursorPosition(), c.got) << c.asked;
    EXPECT_EQ(edit.CaretParagraph(), c.paragraph) << c.asked;
  }
  // The event fires once for each of the four calls, including the clamped ones.
  EXPECT_EQ(fired, 4);
}

TEST(RichText, SelectAllCutAndPasteGoThroughTheClipboard) {
  TWPRichText edit;
  edit.SetText(QStringLiteral("first\rsecond"));
  edit.SelectAll();
  EXPECT_EQ(edit.GetSelLength(), edit.GetTextLen());
  edit.CutToClipboard();
  EXPECT_EQ(edit.GetText(), QString());
  EXPECT_FALSE(edit.HasSelection());
  // The clipboard holds "\n" between paragraphs where the editor keeps "\r".
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("first\nsecond"));
  edit.PasteFromClipboard();
  edit.PasteFromClipboard();
  EXPECT_EQ(edit.GetLines().size(), 3);
  // The second paste starts at the caret left after the first, so "second" runs straight into
  // "first" and the pastes make 3 paragraphs, not 4.
  EXPECT_EQ(edit.GetText(), QStringLiteral("first\rsecondfirst\rsecond"));
}

TEST(RichText, ParagraphsAreCountedFromTheCursorAndReachedFromOne) {
  TWPRichText edit;
  edit.SetText(QStringLiteral("a\rbb\rccc\rdddd"));
  EXPECT_EQ(edit.CountParagraphsFromCursor(), 1);
  edit.GoToParagraph(3);
  // Paragraphs are numbered from 1 here: the third starts after "a\r" and "bb\r", at offset 5.
  EXPECT_EQ(edit.CursorPosition(), 5);
  EXPECT_EQ(edit.CountParagraphsFromCursor(), 3);
  edit.GoToParagraph(0);
  EXPECT_EQ(edit.CursorPosition(), 0);
  edit.GoToParagraph(40);
  // A number past the end clamps to the last paragraph, index 3, which the 1-based count calls 4.
  EXPECT_EQ(edit.CaretParagraph(), 3);
  EXPECT_EQ(edit.CountParagraphsFromCursor(), 4);
}

TEST(RichText, TheCaretsParagraphIsScrolledIntoViewAndAnUpdateCanRestoreIt) {
  TWPRichText edit;
  edit.resize(300, 120);
  edit.show();
  QStringList many;
  for (int i = 0; i < 40; ++i) many << QString::number(i);
  edit.SetText(many.join(u'\r'));
  EXPECT_EQ(edit.TopParagraph(), 0);
  edit.MoveCaretToEnd();
  const int bottom = edit.TopParagraph();
  EXPECT_GT(bottom, 20) << "the last paragraph is in view";
  edit.GoToParagraph(1);
  EXPECT_EQ(edit.TopParagraph(), 0);
  edit.MoveCaretToEnd();
  edit.BeginUpdate();
  edit.SetCursorPosition(0);
  edit.EndUpdate(true);
  // EndUpdate(true) brings back the top paragraph saved at BeginUpdate, undoing the scroll caused
  // by moving the caret to 0.
  EXPECT_EQ(edit.TopParagraph(), bottom) << "the view of the outermost BeginUpdate";
  edit.BeginUpdate();
  edit.SetCursorPosition(0);
  edit.EndUpdate(false);
  EXPECT_EQ(edit.TopParagraph(), 0);
}

TEST(RichText, LocksCountAndAnUnbalancedEndIsHarmless) {
  TWPRichText edit;
  EXPECT_EQ(edit.BeginRepaintLock(), 1);
  EXPECT_EQ(edit.BeginRepaintLock(), 2);
  EXPECT_EQ(edit.EndRepaintLock(), 1);
  // Each call returns the count after its own change.
  EXPECT_EQ(edit.EndRepaintLock(), 0);
  edit.EndRepaintLock();
  EXPECT_EQ(edit.RepaintLockCount(), 0);
  edit.BeginUpdate();
  edit.EndUpdate(true);
  edit.EndUpdate(true);
  EXPECT_EQ(edit.UpdateCount(), 0);
}

TEST(RichText, SaveFormatIsAPublishedProperty) {
  TWPRichText edit;
  // The property is read and written by name through Qt's property system, and its default is
  // "AUTO".
  EXPECT_EQ(edit.property("TextSaveFormat").toString(), QStringLiteral("AUTO"));
  edit.setProperty("TextSaveFormat", QStringLiteral("RTF"));
  EXPECT_EQ(edit.GetTextSaveFormat(), QStringLiteral("RTF"));
}

TEST(RichText, EngineServicesAreThere) {
  TWPRichText edit;
  edit.SetText(QStringLiteral("see <<NAME>>"));
  ASSERT_NE(edit.GetEngine(), nullptr);
  ASSERT_NE(edit.GetCurrentFont(), nullptr);
  edit.GetCurrentFont()->SetSize(14);
  // The font object writes through to the engine's current attribute.
  EXPECT_EQ(edit.GetEngine()->CurrentAttr.Size, 14);
  edit.ReplaceTokens(QStringLiteral("<<"), QStringLiteral(">>"));
  EXPECT_FALSE(edit.GetText().contains(QStringLiteral("<<")));
  // Replacing the "<<" … ">>" tokens takes the markers out of the text and records at least one
  // insert point in the engine.
  EXPECT_GT(edit.GetEngine()->InsertPoints.Count(), 0);
  edit.MoveCaretToEnd();
  EXPECT_TRUE(edit.InsertHyperlink(QStringLiteral("x"), QStringLiteral("http://x")));
  // The link's text is followed directly by its address in the plain text.
  EXPECT_TRUE(edit.GetText().endsWith(QStringLiteral("xhttp://x")));
}

TEST(RichTextKeys, TypingEditingAndMarkingWithTheKeyboard) {
  TWPRichText edit;
  edit.show();
  edit.activateWindow();
  edit.setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(edit.hasFocus());
  QTest::keyClicks(&edit, QStringLiteral("USE A"));
  QTest::keyClick(&edit, Qt::Key_Return);
  QTest::keyClicks(&edit, QStringLiteral("GO"));
  EXPECT_EQ(edit.GetText(), QStringLiteral("USE A\rGO"));
  QTest::keyClick(&edit, Qt::Key_Backspace);
  QTest::keyClick(&edit, Qt::Key_Up);
  // Backspace removes "O", leaving the caret at the end of "G", and Up moves it to column 1 of the
  // first paragraph.
  EXPECT_EQ(edit.CursorPosition(), 1);
  QTest::keyClick(&edit, Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(edit.SelectedText(), QStringLiteral("SE A"));
  QTest::keyClick(&edit, Qt::Key_Delete);
  EXPECT_EQ(edit.GetText(), QStringLiteral("U\rG"));
  QTest::keyClick(&edit, Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(&edit, Qt::Key_Delete);
  // Ctrl+Home puts the caret at 0, so Delete removes "U" and leaves the empty first paragraph.
  EXPECT_EQ(edit.GetText(), QStringLiteral("\rG"));
  QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(edit.GetSelLength(), 2);
  edit.SetReadOnly(true);
  QTest::keyClicks(&edit, QStringLiteral("x"));
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.GetText(), QStringLiteral("\rG")) << "a read-only editor takes no edits";
}

}  // namespace
