// The control's support operations (word-by-word search, text transfer,
// property accessors) and the component's tool state through real key presses.
#include "editortest.h"
#include "docengine/model/modeldump.h"
#include "docengine/model/stringlist.h"
#include "core/errors.h"

namespace {

// Records icon calls in the same "down/up/on/off group/index" form as the component test's
// toolbar, and writes selection updates as "list kind=number" into that same list.
class Recorder : public TWPCustomToolCtrl {
 public:
  void SetPalette(const TColor*) override {}
  bool SelectIcon(QObject*, int group, int index) override {
    calls << QStringLiteral("down %1/%2").arg(group).arg(index);
    return true;
  }
  bool DeselectIcon(QObject*, int group, int index) override {
    calls << QStringLiteral("up %1/%2").arg(group).arg(index);
    return false;
  }
  bool EnableIcon(QObject*, int group, int index, bool enabled) override {
    calls << QStringLiteral("%1 %2/%3").arg(enabled ? "on" : "off").arg(group).arg(index);
    return enabled;
  }
  void UpdateSelection(int kind, const QString&, int number) override {
    calls << QStringLiteral("list %1=%2").arg(kind).arg(number);
  }
  QStringList calls;
};

using Support = EditorTest;

TEST_F(Support, CursorKeysReportTheStateToTheToolbar) {
  Doc({QStringLiteral("ab"), QStringLiteral("cd")});
  TWPRTFTextInput& e = *edit->GetEngine();
  // Only "b" at offset 1 is bold and paragraph 2 is right-aligned, so each key press below moves
  // into a different state.
  edit->SelectBlock(1, 1);
  e.SetCharStyle(afsBold, 1);
  edit->HideSelection();
  e.ParagraphByNumber(2)->Align = paralRight;
  Recorder bar;
  edit->SetWPToolBar(&bar);
  // The cursor starts at 0, and the initial tool state is delivered before the steps start
  // recording.
  edit->SetCursorPosition(0);
  edit->UpdateToolState(0);
  QApplication::processEvents();
  struct Step {
    Qt::Key key;
    QStringList expected, absent;
  };
  const std::vector<Step> steps = {
      {Qt::Key_Right, {}, {"down 256/2"}},  // after the plain "a": typing goes on plain
      {Qt::Key_Right, {"down 256/2"}, {}},  // after the bold "b"
      {Qt::Key_Down, {"down 512/2", "up 512/1"}, {}},  // into the right-aligned paragraph
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(int(s.key));
    bar.calls.clear();
    // The toolbar follows the character before the cursor: after the plain "a" bold is not
    // pressed, and after the bold "b" it is.
    Key(s.key);
    QApplication::processEvents();  // the posted tool-state update
    for (const QString& c : s.expected) EXPECT_TRUE(bar.calls.contains(c)) << bar.calls.join(", ").toStdString();
    for (const QString& c : s.absent) EXPECT_FALSE(bar.calls.contains(c)) << c.toStdString();
  }
  // Marking a block reports the edit icons.
  bar.calls.clear();
  Key(Qt::Key_Left, Qt::ShiftModifier);
  QApplication::processEvents();
  EXPECT_TRUE(bar.calls.contains("on 768/1")) << bar.calls.join(", ").toStdString();
  EXPECT_TRUE(bar.calls.contains("on 768/2"));
}

TEST_F(Support, WordByWordForAProofingDialog) {
  Doc({QStringLiteral("alpha beta"), QStringLiteral("gamma")});
  // ResetFind starts the walk at the start of the text; each FindNextForDialog call returns one
  // word, crossing paragraph ends, until no word is left.
  edit->ResetFind();
  QStringList words;
  QString w;
  while (edit->FindNextForDialog(w)) words << w;
  EXPECT_EQ(words, (QStringList{"alpha", "beta", "gamma"}));
  edit->ResetFind();
  ASSERT_TRUE(edit->FindNextForDialog(w));
  ASSERT_TRUE(edit->FindNextForDialog(w));
  EXPECT_EQ(w, QStringLiteral("beta"));
  // MarkFound selects the last found word: "beta" at 6, length 4.
  edit->MarkFound();
  EXPECT_EQ(edit->GetSelStart(), 6);
  EXPECT_EQ(edit->GetSelLength(), 4);
  edit->ReplaceFound(QStringLiteral("BETA"));
  EXPECT_EQ(edit->GetText(), QStringLiteral("alpha beta\rgamma")) << "a handled match is not replaced";
  // After the handled mark the next word is searched from the cursor.
  edit->SetCursorPosition(11);
  ASSERT_TRUE(edit->FindNextForDialog(w));
  EXPECT_EQ(w, QStringLiteral("gamma"));
  // With no mark in between, ReplaceFound replaces the found word.
  edit->ReplaceFound(QStringLiteral("delta"));
  EXPECT_EQ(edit->GetText(), QStringLiteral("alpha beta\rdelta"));
  // In read-only mode the word is still found, but replacing it changes nothing.
  edit->SetReadOnly(true);
  edit->ResetFind();
  ASSERT_TRUE(edit->FindNextForDialog(w));
  edit->ReplaceFound(QStringLiteral("zzz"));
  EXPECT_EQ(edit->GetText(), QStringLiteral("alpha beta\rdelta"));
}

TEST_F(Support, TextTransferBetweenControls) {
  Doc({QStringLiteral("mine")});
  TWPRichText other;
  other.SetText(QStringLiteral("x\ry"));
  other.GetEngine()->Header.SetPageWidth(9000);
  // AssignTextFrom takes the header (here the page width) from another control or from a storage
  // object, but keeps this control's paragraphs.
  edit->AssignTextFrom(&other);
  EXPECT_EQ(edit->GetEngine()->Header.PageWidth(), 9000);
  EXPECT_EQ(edit->GetText(), QStringLiteral("mine")) << "paragraphs are not copied";
  TWPRtfStorage storage;
  storage.RtfText()->Header.SetPageWidth(8000);
  edit->AssignTextFrom(&storage);
  EXPECT_EQ(edit->GetEngine()->Header.PageWidth(), 8000);
  // AppendTextOf adds the other text's paragraphs after a paragraph end.
  edit->AppendTextOf(&other);
  EXPECT_EQ(edit->GetText(), QStringLiteral("mine\rx\ry"));
  // Appending a control to itself throws, and the message names the control by its object name.
  edit->setObjectName(QStringLiteral("Memo1"));
  try {
    edit->AppendTextOf(edit.get());
    ADD_FAILURE() << "appending to itself must fail";
  } catch (const Exception& ex) {
    EXPECT_EQ(QString::fromUtf8(ex.what()), QStringLiteral("cannot append text to Memo1"));
  }
  // The last three arguments of AddTableEntry land in HalfGap, RowLeft and RightSpace, in that
  // order.
  const int id = edit->AddTableEntry(QStringLiteral("T"), 1, 2, 3);
  const auto* data = static_cast<const TWPTableData*>(edit->GetEngine()->Tables.ItemDataById(id));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->RowLeft, 2);
  EXPECT_EQ(data->RightSpace, 3);
  EXPECT_EQ(data->HalfGap, 1);
}

TEST_F(Support, PropertyAccessors) {
  Doc({QStringLiteral("abc")});
  TWPRtfStorage storage;
  storage.RtfText()->SetParagraphText(1, QStringLiteral("copied"), nullptr);
  EXPECT_TRUE(edit->SetRtfText(storage.RtfText()));
  EXPECT_EQ(edit->GetText(), QStringLiteral("copied"));
  edit->SelectBlock(0, 2);
  edit->SetNoBlockMarking(true);
  EXPECT_EQ(edit->GetSelLength(), 2) << "turning it on keeps the marking";
  edit->SetNoBlockMarking(false);
  EXPECT_EQ(edit->GetSelLength(), 0) << "turning it off removes it";
  EXPECT_FALSE(edit->GetHideInsertPoints());
  edit->SetHideInsertPoints(true);
  EXPECT_TRUE(edit->GetEngine()->HideInsertPoints);
  edit->SetLastIOResult(ioRefused);
  EXPECT_EQ(edit->GetLastIOResult(), ioRefused);
}

TEST_F(Support, ParagraphCommandsConvertTheirUnits) {
  Doc({QStringLiteral("abc")});
  // The -1000 first and third arguments leave Indent and IndentRight at their starting 0, while
  // 720 sets the left indent.
  edit->SetIndents(-1000, 720, -1000);
  TParagraph* p = edit->GetEngine()->FirstPar;
  EXPECT_EQ(p->IndentLeft, 720);
  EXPECT_EQ(p->Indent, 0);
  EXPECT_EQ(p->IndentRight, 0);
  // Border arguments are converted rather than stored as given: 4, 1 and 3 give flags 5, width 20
  // and the colour byte 0x33 on both sides checked; a first argument of 0 clears the flags.
  edit->SetParagraphBorders(4, 1, 3, 0);
  EXPECT_EQ(p->BorderFlags, 5);
  EXPECT_EQ(p->BorderWidth, 20);
  EXPECT_EQ(p->BorderColors[0], 0x33);
  EXPECT_EQ(p->BorderColors[1], 0x33);
  edit->SetParagraphBorders(0, 1, 3, 0);
  EXPECT_EQ(p->BorderFlags, 0);
  // The colour number goes into the high four bits of Colors, and the first argument becomes
  // Shading.
  edit->SetParagraphColor(40, 5);
  EXPECT_EQ(p->Colors >> 4, 5);
  EXPECT_EQ(p->Shading, 40);
  edit->SetAlignment(paralBlock);
  EXPECT_EQ(p->Align, paralBlock);
}

}  // namespace
