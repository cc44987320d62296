// The rich-text component: the attribute state object, tables, outlines,
// tokens, files and dialogs, the find and replace boxes, the toolbar link, and
// a read-only text that no route changes.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "editortest.h"
#include "docengine/model/modeldump.h"
#include "platform/spelling.h"

namespace {

// A toolbar that records what the component tells it.
class FakeToolBar : public TWPCustomToolCtrl {
 public:
  // Stores only whether a palette pointer arrived, so the toolbar test can check that the
  // component hands over a non-null palette.
  void SetPalette(const TColor* palette) override { palettes << (palette != nullptr); }
  // Each icon call is recorded as a "down", "up", "on" or "off" string with group/index, so tests
  // can search the list with contains(); the return values are fixed: select gives true, deselect
  // gives false, enable echoes its flag.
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
  // Selection updates go into their own list as "kind:text:number", which is why the toolbar test
  // looks for "11::1" there and not in calls.
  void UpdateSelection(int kind, const QString& text, int number) override {
    selections << QStringLiteral("%1:%2:%3").arg(kind).arg(text).arg(number);
  }
  QStringList calls, selections;
  QList<bool> palettes;
};

// Fixture that adds paragraph and table-cell lookup to EditorTest. The dialog hooks are reset both
// before and after each test, so a lambda installed through RichDialogs() never outlives the
// locals it captures by reference.
class Rich : public EditorTest {
 public:
  void SetUp() override {
    EditorTest::SetUp();
    ResetRichDialogs();
  }
  void TearDown() override {
    ResetRichDialogs();
    EditorTest::TearDown();
  }
  // Paragraph numbers start at 1, as the tests use them; Cell asks the engine for the table object
  // of that paragraph.
  TParagraph* Par(int n) const { return edit->GetEngine()->ParagraphByNumber(n); }
  TParObjectTable* Cell(int n) const { return edit->GetEngine()->GetParObjectTable(Par(n)); }
};

// ---- Attribute state object ----

TEST_F(Rich, BatchedStateWritesApplyOnceAsOneUndoStep) {
  Doc({QStringLiteral("one"), QStringLiteral("two")});
  TWPSetModeControl& s = *edit->GetSetModeControl();
  // Applications counts how often the state object has pushed its values to the text, so comparing
  // against this baseline shows whether writes were batched.
  const int before = s.Applications;
  // Between BeginUpdate and EndUpdate the setters only record values: the checks below show that
  // neither the counter nor paragraph 1 changes until EndUpdate.
  s.BeginUpdate();
  s.SetIndentLeft(720);
  s.SetIndentRight(360);
  s.SetAlignment(paralCenter);
  EXPECT_EQ(s.Applications, before) << "nothing applied inside the update";
  EXPECT_EQ(Par(1)->IndentLeft, 0);
  s.EndUpdate();
  // EndUpdate applies all pending values in one application, to the cursor's paragraph only
  // (paragraph 2 keeps 0), and then clears the pending paragraph mask.
  EXPECT_EQ(s.Applications, before + 1);
  EXPECT_EQ(Par(1)->IndentLeft, 720);
  EXPECT_EQ(Par(1)->IndentRight, 360);
  EXPECT_EQ(Par(1)->Align, paralCenter);
  EXPECT_EQ(Par(2)->IndentLeft, 0);
  EXPECT_EQ(s.ParMask(), 0u);
  // Because the three writes were applied together, one Undo restores left indent, right indent
  // and alignment at once.
  edit->Undo();
  EXPECT_EQ(Par(1)->IndentLeft, 0);
  EXPECT_EQ(Par(1)->IndentRight, 0) << "one undo step takes both back";
  EXPECT_EQ(Par(1)->Align, paralLeft);

  // Unbatched, each write applies at once; nested updates apply at the outermost end.
  s.SetSpaceBefore(120);
  EXPECT_EQ(Par(1)->SpaceBefore, 120);
  EXPECT_EQ(s.Applications, before + 2);
  s.BeginUpdate();
  s.BeginUpdate();
  s.SetSpaceAfter(60);
  s.EndUpdate();
  EXPECT_EQ(Par(1)->SpaceAfter, 0);
  s.EndUpdate();
  EXPECT_EQ(Par(1)->SpaceAfter, 60);
  // This third EndUpdate has no matching BeginUpdate; the count stays at 0 rather than going
  // negative.
  s.EndUpdate();  // not below 0
  EXPECT_EQ(s.UpdateCount(), 0);
}

TEST_F(Rich, StateReadsAndCharacterWrites) {
  Doc({QStringLiteral("abc")});
  TWPSetModeControl& s = *edit->GetSetModeControl();
  // The block covers all three characters, so the batched bold, size and colour writes reach
  // Attr[0] through Attr[2].
  edit->SelectBlock(0, 3);
  s.BeginUpdate();
  s.SetStyle(afsBold);
  s.SetSize(14);
  s.SetColor(3);
  s.EndUpdate();
  const TLine* l = edit->GetEngine()->FirstPar->FirstLine;
  EXPECT_TRUE(l->Attr[0].Has(afsBold));
  EXPECT_EQ(l->Attr[2].Size, 14);
  EXPECT_EQ(l->Attr[1].TextColor(), 3);
  // Reads come from the engine's CurrentAttr: an unknown font number gives an empty name, and a
  // size of 0 is reported as 10.
  edit->GetEngine()->CurrentAttr.Font = 99;
  EXPECT_EQ(s.GetFontName(), QString()) << "font number 99 has no name";
  edit->GetEngine()->CurrentAttr.Size = 0;
  EXPECT_EQ(s.GetSize(), 10);
  EXPECT_EQ(s.GetCellName(), QString());
  s.SetCellName(QStringLiteral("A1"));  // outside a table: nothing
  EXPECT_EQ(s.GetCellName(), QString());
  // TakeState re-reads paragraph 1 into the state object, so GetOutlineStyle reports the style
  // that was stored; wp_none leaves NumberStyle at 0.
  s.SetOutlineStyle(wp_a);
  s.TakeState(Par(1), nullptr);
  EXPECT_EQ(s.GetOutlineStyle(), wp_a);
  s.SetOutlineStyle(wp_none);
  s.TakeState(Par(1), nullptr);
  EXPECT_EQ(s.GetOutlineStyle(), wp_none);
  EXPECT_EQ(Par(1)->NumberStyle, 0);
}

// ---- Tables ----

TEST_F(Rich, InsertTableSharesAndBorderFlags) {
  // Per column, each case lists the width shares of the first row and the border flags of the
  // first and last row, masked with 0x3D.
  struct Case {
    int columns, rows;
    bool border;
    std::vector<int> shares;        // of the first row
    std::vector<int> firstFlags, lastFlags;
  };
  // A row's shares add up to 255: three columns get 85 each, and four get 64, 64, 64 and 63, with
  // the last column taking the smaller share. In a one-row table the first and last row are the
  // same row, so both flag lists match; without a border all flags are 0.
  const std::vector<Case> cases = {
      {3, 2, true, {85, 85, 85}, {0x15, 0x15, 0x35}, {0x1D, 0x1D, 0x3D}},
      {4, 1, true, {64, 64, 64, 63}, {0x1D, 0x1D, 0x1D, 0x3D}, {0x1D, 0x1D, 0x1D, 0x3D}},
      {3, 2, false, {85, 85, 85}, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& k : cases) {
    // The trace value encodes the shape, for example 302 for three columns and two rows.
    SCOPED_TRACE(k.columns * 100 + k.rows);
    Doc({QStringLiteral("before")});
    // Offset 6 is the end of "before", so the table follows paragraph 1 and its cells start at
    // Par(2).
    edit->SetCursorPosition(6);
    ASSERT_TRUE(edit->InsertTable(k.columns, k.rows, k.border));
    const int cols = int(k.shares.size());
    for (int c = 0; c < cols; ++c) {
      TParagraph* first = Par(2 + c);
      // Cells are numbered row by row: in the 3x2 case the last row's first cell is Par(2 + 1*3 +
      // 0), which is Par(5).
      TParagraph* last = Par(2 + (k.rows - 1) * cols + c);
      ASSERT_TRUE(first->Has(pfTableCell));
      EXPECT_EQ(Cell(2 + c)->WidthShare, k.shares[size_t(c)]);
      EXPECT_EQ(first->BorderFlags & 0x3D, k.firstFlags[size_t(c)]) << c;
      EXPECT_EQ(last->BorderFlags & 0x3D, k.lastFlags[size_t(c)]) << c;
    }
    // The count is the original paragraph, plus rows*columns cells, plus one trailing empty
    // paragraph: 1 + 2*3 + 1 = 8 in the first case.
    EXPECT_EQ(edit->GetEngine()->ParagraphCount(), 2 + k.rows * cols) << "an empty paragraph after the table";
    EXPECT_TRUE(edit->IsInTable()) << "the cursor goes into the new table";
    EXPECT_EQ(edit->GetCellIndexInRow(), 0);
  }
  // Forty columns give thirty cells: fifteen of 9, fifteen of 8.
  Doc({QStringLiteral("x")});
  // Forty requested columns yield thirty cells, and 15*9 + 15*8 = 255, the same total as the
  // smaller tables. Par(32), after 1 + 30 paragraphs, is the plain trailing paragraph.
  ASSERT_TRUE(edit->InsertTable(40, 1, false));
  int nine = 0, eight = 0;
  for (int c = 0; c < 30; ++c) (Cell(2 + c)->WidthShare == 9 ? nine : eight)++;
  EXPECT_EQ(nine, 15);
  EXPECT_EQ(eight, 15);
  EXPECT_FALSE(Par(32)->Has(pfTableCell));
}

TEST_F(Rich, InsertTableTextsOneColumnAndRefusals) {
  Doc({QStringLiteral("x")});
  edit->SetCursorPosition(1);  // at the end: an empty paragraph follows the table
  // The expected lines show the first row holding "a" and "b"; the other cells and the trailing
  // paragraph are empty, giving 1 + 6 + 1 = 8 lines.
  ASSERT_TRUE(edit->InsertTableWithTexts(2, 3, false, {"a", "b", "c"}));
  EXPECT_EQ(edit->GetLines(), (QStringList{"x", "a", "b", "", "", "", "", ""}));
  Doc({QStringLiteral("xy")});
  edit->SetCursorPosition(1);  // inside the last paragraph: its rest follows the table
  ASSERT_TRUE(edit->InsertTable(2, 1, false));
  // The split keeps "x" before the table and moves "y" into the paragraph after its two cells.
  EXPECT_EQ(edit->GetLines(), (QStringList{"x", "", "", "y"}));
  Doc({QStringLiteral("ab"), QStringLiteral("c")});
  edit->SetCursorPosition(1);  // inside another paragraph: the table follows it whole
  ASSERT_TRUE(edit->InsertTable(2, 1, false));
  EXPECT_EQ(edit->GetLines(), (QStringList{"ab", "", "", "c"}));

  Doc({QStringLiteral("x")});
  // A single column builds no table: the rows become ordinary paragraphs, which still carry
  // bfBorder when a border was asked for.
  ASSERT_TRUE(edit->InsertTable(1, 2, true));
  EXPECT_FALSE(Par(2)->Has(pfTableCell)) << "one column: ordinary paragraphs";
  EXPECT_TRUE(Par(2)->BorderFlags & bfBorder);

  // Zero or negative column counts are refused, and the model dump shows nothing was touched.
  for (int columns : {0, -3}) {
    Doc({QStringLiteral("x")});
    const QString before = DumpModel(*edit->GetEngine());
    EXPECT_FALSE(edit->InsertTable(columns, 2, true));
    EXPECT_EQ(DumpModel(*edit->GetEngine()), before);
  }
  Doc({QStringLiteral("a"), QStringLiteral("b")});
  // MakeRow(0, 2) turns both paragraphs into one two-cell row, so the text ends with a table and
  // no paragraph follows it.
  MakeRow(0, 2);
  edit->SetCursorPosition(2);  // in the last cell of a table that ends the text
  // Inserting inside the last cell of a table that ends the text is refused, and the paragraph
  // count stays at 2.
  EXPECT_FALSE(edit->InsertTable(2, 1, false));
  EXPECT_EQ(edit->GetEngine()->ParagraphCount(), 2);
  EXPECT_EQ(edit->GetCellCountInRow(), 2);
  edit->GoToCellInRow(5);
  EXPECT_EQ(edit->GetCellIndexInRow(), 1) << "no such cell: the cursor stays";
  edit->GoToCellInRow(0);
  EXPECT_EQ(edit->GetCellIndexInRow(), 0);
}

TEST_F(Rich, SetOutlineKinds) {
  // Each case gives an outline kind and a requested level, whether SetOutline accepts them, and
  // the numbering style and level (the low four bits of OutlineLevel) the paragraph ends up with.
  struct Case {
    int kind, level;
    bool accepted;
    TWPNumberStyle style;
    int outlineLevel;
  };
  // Kinds 0 to 7 are accepted and 8, 200 and -1 are refused; kinds 0 and 1 both leave no
  // numbering. The requested level is not always stored as given: kind 3 with level 10 ends at
  // level 1, while kind 7 with level 2 keeps 2.
  const std::vector<Case> cases = {
      {3, 10, true, wp_1, 1},   {2, 0, true, wp_bullet, 0}, {4, 0, true, wp_lg_a, 0}, {5, 0, true, wp_a, 0},
      {6, 0, true, wp_lg_i, 0}, {7, 2, true, wp_i, 2},      {1, 0, true, wp_none, 0}, {0, 0, true, wp_none, 0},
      {8, 1, false, wp_none, 0}, {200, 1, false, wp_none, 0}, {-1, 1, false, wp_none, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.kind);
    Doc({QStringLiteral("item")});
    EXPECT_EQ(edit->SetOutline(k.kind, k.level), k.accepted);
    TParagraph* p = Par(1);
    // The paragraph stores only an id; the style comes from the engine's NumberStyles list, and a
    // missing record counts as wp_none.
    const auto* rec = static_cast<const TWPNumberStyleRec*>(edit->GetEngine()->NumberStyles.ItemDataById(p->NumberStyle));
    EXPECT_EQ(rec ? TWPNumberStyle(rec->Style) : wp_none, k.style);
    EXPECT_EQ(p->OutlineLevel & 0x0F, k.outlineLevel);
  }
}

// ---- Tokens ----

TEST_F(Rich, ReplaceTokensMakesInsertPoints) {
  Doc({QStringLiteral("Dear <<Name>>,")});
  // ReplaceTokens turns "<<Name>>" into an insert point shown as "@Name"; for this single token it
  // returns 2.
  const int n = edit->ReplaceTokens(QStringLiteral("<<"), QStringLiteral(">>"));
  EXPECT_EQ(n, 2);
  EXPECT_EQ(edit->GetText(), QStringLiteral("Dear @Name,"));
  const TLine* l = edit->GetEngine()->FirstPar->FirstLine;
  // Offset 5 holds the "@" insert-point mark, whose Number looks up the name in the engine's
  // InsertPoints; offsets 6 to 9 ("Name") are flagged as automatic text.
  EXPECT_TRUE(l->Attr[5].Has(afsIsInsertpoint));
  QString name;
  edit->GetEngine()->InsertPoints.GetName(l->Attr[5].Number, name);
  EXPECT_EQ(name, QStringLiteral("Name"));
  for (int i = 6; i < 10; ++i) EXPECT_TRUE(l->Attr[i].Has(afsAutomatic)) << i;
  EXPECT_FALSE(l->Attr[10].Has(afsAutomatic)) << "the comma is plain text";
  // Running the call again over the converted text must leave the model unchanged, because no
  // token markers remain.
  const QString once = DumpModel(*edit->GetEngine());
  edit->ReplaceTokens(QStringLiteral("<<"), QStringLiteral(">>"));
  EXPECT_EQ(DumpModel(*edit->GetEngine()), once) << "a second run finds no token";

  // Without the end token the rest of the match is the name.
  Doc({QStringLiteral("to <<Town")});
  edit->ReplaceTokens(QStringLiteral("<<"), QStringLiteral(">>"));
  EXPECT_EQ(edit->GetText(), QStringLiteral("to <<Town"));
  Doc({QStringLiteral("a [x] b [y]")});
  // Single-character start and end tokens work the same way, converting each bracketed name in one
  // pass.
  edit->ReplaceTokens(QStringLiteral("["), QStringLiteral("]"));
  EXPECT_EQ(edit->GetText(), QStringLiteral("a @x b @y"));
}

// ---- Files and dialogs ----

TEST_F(Rich, SaveAsNamesByFilter) {
  // Saving writes real files, so the cases use a temporary directory that is removed with the
  // test.
  QTemporaryDir dir;
  struct Case {
    QString typed;
    int filterIndex;
    QString saved;
  };
  // Filter index 1 gives .RTF, 2 gives .HTM and 3 gives .TXT; index 4 falls back to .RTF, and a
  // typed name that already has an extension keeps it.
  const std::vector<Case> cases = {
      {"letter", 2, "letter.HTM"}, {"letter", 3, "letter.TXT"}, {"letter", 1, "letter.RTF"},
      {"letter", 4, "letter.RTF"}, {"letter.doc", 2, "letter.doc"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.filterIndex);
    Doc({QStringLiteral("text")});
    // Marking the text as changed lets the test show that a successful SaveAs clears the flag.
    edit->TextChanged = true;
    int offered = 0;
    // The hook records the filter index the component offers (1 for the default RTF format), then
    // answers with the case's filter and typed name as a user would.
    RichDialogs().SaveFile = [&](QWidget*, const QString&, const QString& filter, int& index, QString& name) {
      EXPECT_TRUE(filter.startsWith(QStringLiteral("RTF files (*.rtf)|*.RTF|HTML files")));
      offered = index;
      index = k.filterIndex;
      name = dir.filePath(k.typed);
      return true;
    };
    QString out;
    edit->SaveAs(out);
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(out, dir.filePath(k.saved));
    EXPECT_TRUE(QFile::exists(dir.filePath(k.saved)));
    EXPECT_EQ(edit->GetLastFileName(), dir.filePath(k.saved));
    EXPECT_EQ(edit->GetLastIOResult(), ioOK);
    EXPECT_FALSE(edit->TextChanged);
    // The file is removed so that the next case's existence check can pass only through its own
    // save.
    QFile::remove(dir.filePath(k.saved));
  }
  // HTML and ANSI save formats preselect their filters.
  for (const auto& [format, index] : std::vector<std::pair<QString, int>>{{"html", 2}, {"ANSI", 3}, {"RTF", 1}}) {
    // The save format decides which filter index is offered: html gives 2, ANSI gives 3 and RTF
    // gives 1. The hook cancels, so SaveAs empties the out name and records ioCancelled.
    edit->SetTextSaveFormat(format);
    int offered = 0;
    RichDialogs().SaveFile = [&](QWidget*, const QString&, const QString&, int& i, QString&) {
      offered = i;
      return false;
    };
    QString out = QStringLiteral("old");
    edit->SaveAs(out);
    EXPECT_EQ(offered, index) << format.toStdString();
    EXPECT_EQ(out, QString());
    EXPECT_EQ(edit->GetLastIOResult(), ioCancelled);
  }
}

TEST_F(Rich, SaveAskAndNewText) {
  QTemporaryDir dir;
  Doc({QStringLiteral("text")});
  // fired counts OnChangeLastFilename callbacks; it is reset before NewText so that only that
  // call's notification is counted.
  int fired = 0;
  edit->OnChangeLastFilename = [&](TWPCustomRichText*) { ++fired; };
  RichDialogs().SaveFile = [](QWidget*, const QString&, const QString&, int&, QString&) { return false; };
  edit->Save();
  EXPECT_EQ(edit->GetLastFileName(), QString()) << "cancelled Save leaves the name empty";
  int asked = 0;
  RichDialogs().AskYesNoCancel = [&](QWidget*, const QString& text, const QString&) {
    ++asked;
    EXPECT_EQ(text, QStringLiteral("Save changed text?"));
    return int(wpaCancel);
  };
  // AskSaveChanges asks only when TextChanged is set. It returns true when work may go on (text
  // unchanged, or the answer is No) and false on Cancel.
  EXPECT_TRUE(edit->AskSaveChanges()) << "unchanged: no question";
  EXPECT_EQ(asked, 0);
  edit->TextChanged = true;
  EXPECT_FALSE(edit->AskSaveChanges());
  EXPECT_EQ(asked, 1);
  RichDialogs().AskYesNoCancel = [](QWidget*, const QString&, const QString&) { return int(wpaNo); };
  EXPECT_TRUE(edit->AskSaveChanges());
  fired = 0;
  // NewText empties the text, clears the last file name and notifies the file-name handler once.
  edit->NewText();
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(edit->IsEmpty());
  EXPECT_EQ(edit->GetLastFileName(), QString());
}

TEST_F(Rich, OpenAsksFirstAndKeepsTheTextWhenLoadingFails) {
  QTemporaryDir dir;
  // The inner block closes good.txt before Open reads it.
  const QString good = dir.filePath(QStringLiteral("good.txt"));
  {
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("loaded");
  }
  Doc({QStringLiteral("mine")});
  edit->TextChanged = true;
  QStringList order;
  RichDialogs().AskYesNoCancel = [&](QWidget*, const QString&, const QString&) {
    order << QStringLiteral("ask");
    return int(wpaCancel);
  };
  RichDialogs().OpenFile = [&](QWidget*, const QString&, const QString&, int&, QString& name) {
    order << QStringLiteral("open");
    name = good;
    return true;
  };
  // With changed text, Open asks first; cancelling there stops before the open dialog appears, so
  // the recorded order holds only "ask".
  edit->Open();
  EXPECT_EQ(order, QStringList{"ask"}) << "cancelled at the question";
  EXPECT_EQ(edit->GetText(), QStringLiteral("mine"));

  RichDialogs().AskYesNoCancel = [&](QWidget*, const QString&, const QString&) { return int(wpaNo); };
  RichDialogs().OpenFile = [&](QWidget*, const QString&, const QString&, int&, QString& name) {
    name = dir.filePath(QStringLiteral("missing.rtf"));
    return true;
  };
  // Answering No leads on to the dialog, but the chosen file does not exist, so the load ends with
  // ioFailed and the current text stays.
  edit->Open();
  EXPECT_EQ(edit->GetLastIOResult(), ioFailed);
  EXPECT_EQ(edit->GetText(), QStringLiteral("mine")) << "a failed load keeps the text";

  RichDialogs().OpenFile = [&](QWidget*, const QString&, const QString&, int&, QString& name) {
    name = good;
    return true;
  };
  // A successful load replaces the text, stores the file name and clears TextChanged.
  edit->Open();
  EXPECT_EQ(edit->GetLastIOResult(), ioOK);
  EXPECT_EQ(edit->GetText(), QStringLiteral("loaded"));
  EXPECT_EQ(edit->GetLastFileName(), good);
  EXPECT_FALSE(edit->TextChanged);

  // The result is preset to ioOK so that any attempt by Open would change it; a read-only Open
  // leaves it untouched.
  edit->SetReadOnly(true);
  edit->SetLastIOResult(ioOK);
  edit->Open();
  EXPECT_EQ(edit->GetLastIOResult(), ioOK) << "read-only: nothing happens";
}

// ---- Find and replace ----

TEST_F(Rich, FindAndReplaceHandlers) {
  // Offsets in "one two one two": "one" at 0 and 8, "two" at 4 and 12, total length 15.
  Doc({QStringLiteral("one two one two")});
  QStringList messages;
  // Not-found reports go through the message hook instead of a real box, so the test can collect
  // them.
  RichDialogs().ShowMessage = [&](QWidget*, const QString& text, const QString&) { messages << text; };
  ASSERT_TRUE(edit->ShowFindDialog());
  TWPFindDialog& find = SharedFindDialog();
  // The shared find box starts by searching downward, with no other options set.
  EXPECT_EQ(find.Options, frDown);
  struct Case {
    QString text;
    uint8_t options;
    int cursorBefore;
    int selStart, selLength, cursorAfter;
  };
  // Each case sets the search text, options and start cursor; selStart -1 means "Text not found".
  // For example, "one" searched downward from 9 starts inside the second "one", where only "ne
  // two" remains, so nothing matches and the cursor stays at 9. Without frDown the search runs
  // backward: from 15 it finds "one" at 8 and leaves the cursor at the match start. Case is
  // ignored unless frMatchCase is set, and frWholeWord rejects the partial word "tw".
  const std::vector<Case> cases = {
      {"two", frDown, 0, 4, 3, 7},
      {"two", frDown, 7, 12, 3, 15},
      {"ONE", frDown, 0, 0, 3, 3},
      {"one", frDown, 9, -1, 0, 9},
      {"ONE", frDown | frMatchCase, 0, -1, 0, 0},
      {"one", 0, 15, 8, 3, 8},
      {"tw", frDown | frWholeWord, 0, -1, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text.toStdString() + " from " + std::to_string(k.cursorBefore));
    edit->SetCursorPosition(k.cursorBefore);
    messages.clear();
    find.FindText = k.text;
    find.Options = k.options;
    // OnFind on the shared box reaches the component's find handler, which selects the match and,
    // when searching down, moves the cursor to its end.
    find.OnFind(&find);
    if (k.selStart < 0) {
      EXPECT_EQ(messages, QStringList{"Text not found"});
      EXPECT_EQ(edit->GetSelLength(), 0);
    } else {
      EXPECT_TRUE(messages.isEmpty());
      EXPECT_EQ(edit->GetSelStart(), k.selStart);
      EXPECT_EQ(edit->GetSelLength(), k.selLength);
    }
    EXPECT_EQ(edit->GetCursorPosition(), k.cursorAfter);
  }
  // A sender that is not one of the boxes is ignored.
  TWPFindDialog stranger;
  stranger.FindText = QStringLiteral("two");
  edit->SetCursorPosition(0);
  // FindHandler checks the sender against the shared boxes, so a separate dialog object selects
  // nothing.
  edit->FindHandler(&stranger);
  EXPECT_EQ(edit->GetSelLength(), 0);

  ASSERT_TRUE(edit->ShowReplaceDialog());
  TWPFindDialog& repl = SharedReplaceDialog();
  repl.FindText = QStringLiteral("two");
  repl.ReplaceText = QStringLiteral("2");
  repl.Options = frDown;
  edit->SetCursorPosition(0);
  repl.OnFind(&repl);  // the box's Find marks the match, Replace replaces it
  EXPECT_EQ(edit->GetSelStart(), 4);
  // Replace acts on the match Find just selected: the "two" at 4 becomes "2".
  repl.OnReplace(&repl);
  EXPECT_EQ(edit->GetText(), QStringLiteral("one 2 one two"));
  repl.Options = frDown | frReplaceAll;
  repl.FindText = QStringLiteral("one");
  edit->SetCursorPosition(0);
  repl.OnReplace(&repl);
  // The next match from the finder's place is replaced, then all after the cursor.
  EXPECT_EQ(edit->GetText(), QStringLiteral("one 2 2 two"));
  Doc({QStringLiteral("one one one")});
  repl.FindText = QStringLiteral("one");
  repl.ReplaceText = QStringLiteral("1");
  // Rewind moves the finder back to the start, so replace-all now reaches every "one", including
  // the first.
  edit->GetFinder()->Rewind();
  repl.OnReplace(&repl);
  EXPECT_EQ(edit->GetText(), QStringLiteral("1 1 1"));
  // Read-only: the replace box changes nothing.
  Doc({QStringLiteral("aaa")});
  edit->SetReadOnly(true);
  repl.FindText = QStringLiteral("a");
  repl.ReplaceText = QStringLiteral("b");
  repl.Options = frDown | frReplaceAll;
  repl.OnReplace(&repl);
  EXPECT_EQ(edit->GetText(), QStringLiteral("aaa"));
}

TEST_F(Rich, FindTextForwardsAndBackwards) {
  Doc({QStringLiteral("ab ab ab")});
  // A forward FindText leaves the match selected and the cursor at its end (2).
  EXPECT_TRUE(edit->FindText(QStringLiteral("ab"), false));
  EXPECT_EQ(edit->GetSelStart(), 0);
  EXPECT_EQ(edit->GetCursorPosition(), 2);
  // The backward search returns the "ab" at 6, with the cursor at the match start rather than its
  // end.
  EXPECT_TRUE(edit->FindText(QStringLiteral("ab"), true));
  EXPECT_EQ(edit->GetSelStart(), 6);
  EXPECT_EQ(edit->GetCursorPosition(), 6);
  EXPECT_FALSE(edit->FindText(QStringLiteral("zz"), false));
  // A failed search still keeps its text as the last search text.
  EXPECT_EQ(edit->LastSearchText(), QStringLiteral("zz"));
}

// ---- Toolbar ----

TEST_F(Rich, AFakeToolbarFollowsTheCursor) {
  Doc({QStringLiteral("plain"), QStringLiteral("bold")});
  TWPRTFTextInput& e = *edit->GetEngine();
  edit->SelectBlock(6, 4);
  e.SetCharStyle(afsBold, 1);
  edit->HideSelection();
  // Paragraph 2 ("bold", offsets 6 to 9) is made bold and centred before the toolbar is linked, so
  // moving into it changes what the toolbar shows.
  Par(2)->Align = paralCenter;
  FakeToolBar bar;
  TWPCustomRtfEdit* served = nullptr;
  // RTFEditChanged reports which component the toolbar serves; linking sets it to this component
  // and sets LinkCount to 1.
  bar.RTFEditChanged = [&](TWPCustomToolCtrl*, TWPCustomRtfEdit* ed) { served = ed; };
  edit->SetWPToolBar(&bar);
  EXPECT_EQ(served, edit.get());
  EXPECT_EQ(bar.LinkCount, 1);
  // UpdateToolState makes this component the current rich text and sends the palette, which shows
  // up as a true entry.
  edit->UpdateToolState(0);
  EXPECT_EQ(TWPCustomRichText::CurrentRichText(), edit.get());
  EXPECT_TRUE(bar.palettes.contains(true));

  bar.calls.clear();
  bar.selections.clear();
  edit->SetCursorPosition(8);  // into the bold, centred paragraph
  // The cursor move posts an update to the component; delivering it here means it cannot arrive
  // after the checks and change the recorded calls.
  QCoreApplication::sendPostedEvents(edit.get());
  edit->UpdateToolState(0);
  // At offset 8, inside the bold and centred paragraph, 256/2 and 512/4 are pressed and 256/1 and
  // 512/1 are released; outside a table 2048/1 is enabled and 2048/12 disabled. IconDown reads
  // back the same pressed state.
  EXPECT_TRUE(bar.calls.contains("down 256/2")) << bar.calls.join(", ").toStdString();
  EXPECT_TRUE(bar.calls.contains("down 512/4"));
  EXPECT_TRUE(bar.calls.contains("up 512/1"));
  EXPECT_TRUE(bar.calls.contains("up 256/1"));
  EXPECT_TRUE(bar.calls.contains("on 2048/1")) << "not in a table: create table enabled";
  EXPECT_TRUE(bar.calls.contains("off 2048/12"));
  EXPECT_TRUE(bar.selections.contains("11::1")) << bar.selections.join(", ").toStdString();
  EXPECT_TRUE(edit->IconDown(256, 2));

  bar.calls.clear();
  edit->SetCursorPosition(1);
  QCoreApplication::sendPostedEvents(edit.get());
  edit->UpdateToolState(0);
  // Back at offset 1, in the plain paragraph, the icons flip: 256/2 goes up, and 256/1 and 512/1
  // go down.
  EXPECT_TRUE(bar.calls.contains("up 256/2"));
  EXPECT_TRUE(bar.calls.contains("down 256/1"));
  EXPECT_TRUE(bar.calls.contains("down 512/1"));
  EXPECT_FALSE(edit->IconDown(256, 2));

  // The toolbar's buttons drive the text.
  edit->SelectBlock(0, 5);
  // state is preset to 6 before each command; the first check shows the component writing 0 back
  // after handling it.
  int state = 6;
  // Command 256/3 sets italic on the selected "plain".
  edit->ExecuteToolbarCommand(&bar, state, QString(), 256, 3);
  EXPECT_EQ(state, 0);
  EXPECT_TRUE(e.FirstPar->FirstLine->Attr[2].Has(afsItalic));
  // The zoom commands step by 20 and stop at their limits: 1280/5 goes 975, then 995, then 1000
  // (not 1015), and 1280/6 goes 35, then 15, then 10.
  edit->SetZooming(975);
  state = 6;
  edit->ExecuteToolbarCommand(&bar, state, QString(), 1280, 5);
  EXPECT_EQ(edit->GetZooming(), 995);
  state = 6;
  edit->ExecuteToolbarCommand(&bar, state, QString(), 1280, 5);
  EXPECT_EQ(edit->GetZooming(), 1000);
  edit->SetZooming(35);
  state = 6;
  edit->ExecuteToolbarCommand(&bar, state, QString(), 1280, 6);
  EXPECT_EQ(edit->GetZooming(), 15);
  state = 6;
  edit->ExecuteToolbarCommand(&bar, state, QString(), 1280, 6);
  EXPECT_EQ(edit->GetZooming(), 10);

  // Destroying the component unlinks it: the toolbar is told it serves nothing, and the current
  // rich text is cleared.
  edit.reset();
  EXPECT_EQ(served, nullptr) << "a destroyed component leaves the toolbar serving none";
  EXPECT_EQ(TWPCustomRichText::CurrentRichText(), nullptr);
}

TEST_F(Rich, SuperscriptReleasesSubscript) {
  Doc({QStringLiteral("abc")});
  FakeToolBar bar;
  edit->SetWPToolBar(&bar);
  edit->SelectBlock(0, 3);
  int state = 6;
  // Command 256/8 sets subscript on all three selected characters.
  edit->ExecuteToolbarCommand(&bar, state, QString(), 256, 8);
  EXPECT_TRUE(edit->GetEngine()->FirstPar->FirstLine->Attr[1].Has(afsSub));
  bar.calls.clear();
  state = 6;
  // Then 256/7 sets superscript: the subscript icon is released and the character loses afsSub, so
  // the two are not left on together.
  edit->ExecuteToolbarCommand(&bar, state, QString(), 256, 7);
  EXPECT_TRUE(bar.calls.contains("up 256/8"));
  const TAttr a = edit->GetEngine()->FirstPar->FirstLine->Attr[1];
  EXPECT_TRUE(a.Has(afsSuper));
  EXPECT_FALSE(a.Has(afsSub));
  // Unlinking with nullptr brings the toolbar's link count back to 0.
  edit->SetWPToolBar(nullptr);
  EXPECT_EQ(bar.LinkCount, 0);
}

// ---- A read-only text ----

TEST_F(Rich, AReadOnlyTextChangesByNoRoute) {
  // Each path names one editing route and runs it on a read-only component; some paths also check
  // the refusal result.
  struct Path {
    const char* name;
    std::function<void(Rich&)> run;
  };
  const std::vector<Path> paths = {
      {"SetRtfText", [](Rich& t) {
         TWPRTFTextIo other;
         other.SetParagraphText(1, QStringLiteral("other"), nullptr);
         EXPECT_FALSE(t.edit->SetRtfText(&other));
       }},
      {"InsertTable", [](Rich& t) { EXPECT_FALSE(t.edit->InsertTable(2, 2, true)); }},
      {"InsertTableWithTexts", [](Rich& t) { t.edit->InsertTableWithTexts(2, 1, true, {"a"}); }},
      {"ReplaceTokens", [](Rich& t) { t.edit->ReplaceTokens(QStringLiteral("<<"), QStringLiteral(">>")); }},
      {"SetBookmark", [](Rich& t) { EXPECT_FALSE(t.edit->SetBookmark(QStringLiteral("B1"))); }},
      {"SetBookmark empty", [](Rich& t) { t.edit->SetBookmark(QString()); }},
      {"RemoveBookmarkAtCursor", [](Rich& t) { t.edit->RemoveBookmarkAtCursor(); }},
      {"InsertHyperlink", [](Rich& t) { t.edit->InsertHyperlink(QStringLiteral("a"), QStringLiteral("b")); }},
      {"InsertInsertPoint", [](Rich& t) { t.edit->InsertInsertPoint(u'@', "v", "N", QString()); }},
      {"SetOutline", [](Rich& t) { EXPECT_FALSE(t.edit->SetOutline(3, 1)); }},
      {"SetIndents", [](Rich& t) { t.edit->SetIndents(-1000, 720, -1000); }},
      {"SetAlignment", [](Rich& t) { t.edit->SetAlignment(paralRight); }},
      {"SetParagraphColor", [](Rich& t) { t.edit->SetParagraphColor(50, 3); }},
      {"SetParagraphBorders", [](Rich& t) { t.edit->SetParagraphBorders(4, 1, 3, 0); }},
      {"SetPageMargins", [](Rich& t) { t.edit->SetPageMargins(100, 100, 100, 100, -1000, -1000); }},
      {"toolbar bold", [](Rich& t) {
         int state = 6;
         t.edit->ExecuteToolbarCommand(nullptr, state, QString(), 256, 2);
       }},
      {"toolbar selection", [](Rich& t) {
         int kind = tsFontSize;
         t.edit->ExecuteToolbarSelection(nullptr, kind, QString(), 30);
         EXPECT_EQ(t.edit->GetLastIOResult(), ioRefused);
       }},
      {"state object", [](Rich& t) { t.edit->GetSetModeControl()->SetIndentLeft(500); }},
      {"NewText by toolbar", [](Rich& t) {
         int state = 6;
         t.edit->ExecuteToolbarCommand(nullptr, state, QString(), 1024, 2);
       }},
  };
  // Any save question is answered with Cancel, so no route can go ahead through a dialog.
  RichDialogs().AskYesNoCancel = [](QWidget*, const QString&, const QString&) { return int(wpaCancel); };
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    // Every path starts from the same state: a token, an insert point, bookmark B2, a marked block
    // and TextChanged set. The model is dumped before read-only is switched on, so the comparison
    // covers everything a route could touch.
    Doc({QStringLiteral("Dear <<Name>>,"), QStringLiteral("two")});
    edit->GetEngine()->InsertInsertpoint(u'@', 0, QStringLiteral("v"), QStringLiteral("P"), QString());
    edit->SelectBlock(0, 4);
    ASSERT_TRUE(edit->SetBookmark(QStringLiteral("B2")));
    edit->SelectBlock(2, 6);
    edit->Refresh();
    edit->TextChanged = true;
    const QString dump = DumpModel(*edit->GetEngine());
    edit->SetReadOnly(true);
    path.run(*this);
    edit->SetReadOnly(false);
    EXPECT_EQ(DumpModel(*edit->GetEngine()), dump);
  }
}

// ---- Bookmarks and the character walk ----

TEST_F(Rich, BookmarksOverBlocks) {
  // Offsets: "abcdefgh" runs from 0 to 7, the paragraph end is 8, and "ijkl" runs from 9 to 12.
  Doc({QStringLiteral("abcdefgh"), QStringLiteral("ijkl")});
  EXPECT_FALSE(edit->SetBookmark(QStringLiteral("B1"))) << "no block";
  edit->SelectBlock(4, 3);
  ASSERT_TRUE(edit->SetBookmark(QStringLiteral("B2")));
  edit->SelectBlock(2, 4);
  EXPECT_FALSE(edit->SetBookmark(QStringLiteral("B1"))) << "overlaps B2";
  edit->SelectBlock(5, 1);
  EXPECT_TRUE(edit->SetBookmark(QStringLiteral("B2"))) << "inside its own bookmark";
  // Over two paragraphs, removed from inside.
  edit->SelectBlock(7, 4);
  // The block from 7 of length 4 covers "h", the paragraph end and "ij", so B3 spans two
  // paragraphs.
  ASSERT_TRUE(edit->SetBookmark(QStringLiteral("B3")));
  edit->HideSelection();
  edit->SetCursorPosition(10);
  // Cursor 10 ("j") lies inside B3; removing from there clears the whole bookmark in both
  // paragraphs, while B2 at 4 to 6 stays.
  EXPECT_TRUE(edit->RemoveBookmarkAtCursor());
  const TWPRTFTextInput& e = *edit->GetEngine();
  EXPECT_FALSE(e.FirstPar->FirstLine->Attr[7].Has(afsBookmark));
  EXPECT_FALSE(e.FirstPar->Next->FirstLine->Attr[1].Has(afsBookmark));
  EXPECT_TRUE(e.FirstPar->FirstLine->Attr[5].Has(afsBookmark)) << "B2 stays";
  edit->SetCursorPosition(1);
  EXPECT_FALSE(edit->RemoveBookmarkAtCursor()) << "plain text";
  edit->SelectBlock(0, 13);
  // An empty name over a block covering the whole text removes every bookmark in it.
  EXPECT_TRUE(edit->SetBookmark(QString()));
  for (int i = 0; i < 8; ++i) EXPECT_FALSE(e.FirstPar->FirstLine->Attr[size_t(i)].Has(afsBookmark)) << i;
}

TEST_F(Rich, TheCharacterWalkVisitsEachCharacterAndParagraphEndOnce) {
  // The empty middle paragraph adds only its end, so the walk reads "ab", end, end, "c", end.
  Doc({QStringLiteral("ab"), QString(), QStringLiteral("c")});
  TWPRTFTextInput& e = *edit->GetEngine();
  TParagraph* p = e.FirstPar;
  TLine* l = p->FirstLine;
  int i = 0;
  // NextCharPosition advances p, l and i together and returns false after the last paragraph end;
  // LineCharAt reads the character at each position.
  QString walk = QString(QChar(TWPCustomRichText::LineCharAt(l, i)));
  while (TWPCustomRichText::NextCharPosition(p, l, i)) walk += QChar(TWPCustomRichText::LineCharAt(l, i));
  EXPECT_EQ(walk, QStringLiteral("ab\r\rc\r"));
  EXPECT_FALSE(TWPCustomRichText::NextCharPosition(p, l, i));
  p = e.FirstPar;
  l = p->FirstLine;
  i = 0;
  // Walking back from the very first character fails.
  EXPECT_FALSE(TWPCustomRichText::PrevCharPosition(p, l, i));
  // Outside the line's characters, that is below 0 or at its length (2 for "ab"), LineCharAt
  // returns 13, the paragraph end.
  EXPECT_EQ(TWPCustomRichText::LineCharAt(l, -1), 13);
  EXPECT_EQ(TWPCustomRichText::LineCharAt(l, 2), 13);
}

TEST_F(Rich, ParagraphCountingTreatsARowAsOne) {
  // Offsets: "a" 0, "b" 2, "c" 4, "d" 6.
  Doc({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
  MakeRow(1, 2);  // paragraphs 2 and 3 are one row
  edit->SetCursorPosition(0);
  // CountParagraphsFromCursor counts the row's two cells as one paragraph: the cell at 4 is
  // paragraph 2, and "d" at 6 is paragraph 3, not 4.
  EXPECT_EQ(edit->CountParagraphsFromCursor(), 1);
  edit->SetCursorPosition(4);  // the row's second cell
  EXPECT_EQ(edit->CountParagraphsFromCursor(), 2);
  edit->SetCursorPosition(6);
  EXPECT_EQ(edit->CountParagraphsFromCursor(), 3);
  // GoToParagraph uses the same numbering: 2 goes to the row's first cell at 2 and 3 goes to "d"
  // at 6; 0 goes to the start, and 99 stops at the last paragraph.
  edit->GoToParagraph(2);
  EXPECT_EQ(edit->GetCursorPosition(), 2);
  edit->GoToParagraph(3);
  EXPECT_EQ(edit->GetCursorPosition(), 6);
  edit->GoToParagraph(0);
  EXPECT_EQ(edit->GetCursorPosition(), 0);
  edit->GoToParagraph(99);
  EXPECT_EQ(edit->CaretParagraph(), 3);
}

TEST_F(Rich, WheelAndAutoInsertRow) {
  Doc({QStringLiteral("a"), QStringLiteral("b")});
  MakeRow(0, 2);
  // With wpAutoInsertRow, Tab in the last cell of the last row appends a row.
  edit->SetEditOptions(edit->GetEditOptions() | wpAutoInsertRow);
  edit->SetCursorPosition(2);  // the last cell of the last row
  // Tab adds a row of two cells (2 + 2 = 4 paragraphs) instead of typing a tab character.
  Key(Qt::Key_Tab);
  EXPECT_EQ(edit->GetEngine()->ParagraphCount(), 4) << "a new row";
  EXPECT_EQ(edit->GetText().count(u'\t'), 0);
  edit->SetCursorPosition(2);
  Key(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(edit->GetEngine()->ParagraphCount(), 4) << "Shift+Tab adds no row";
}

}  // namespace

namespace {

TEST_F(Rich, MaxLengthStopsTypedKeys) {
  Doc({QString()});
  // A negative maximum is stored as 0, which the end of the test shows to mean no limit.
  edit->SetMaxLength(-5);
  EXPECT_EQ(edit->GetMaxLength(), 0);
  edit->SetMaxLength(6);  // each paragraph end counts two: four characters fit
  Type(QStringLiteral("abcdefgh"));
  // Keys past the limit are dropped without any message; after Backspace one place is free, so
  // only the "x" of "xy" fits.
  EXPECT_EQ(edit->GetText(), QStringLiteral("abcd"));
  Key(Qt::Key_Backspace);
  Type(QStringLiteral("xy"));
  EXPECT_EQ(edit->GetText(), QStringLiteral("abcx"));
  edit->SetMaxLength(0);
  Type(QStringLiteral("zz"));
  EXPECT_EQ(edit->GetText(), QStringLiteral("abcxzz"));
}

TEST_F(Rich, TheSpellCheckerMarksUnknownWords) {
  // A real en_US dictionary is required; without it the test fails with the checker's error rather
  // than passing unchecked.
  auto checker = std::make_shared<TSpellChecker>();
  if (!checker->Open(QStringLiteral("en_US"))) GTEST_FAIL() << "the en_US dictionary is needed: " << checker->LastError().toStdString();
  Doc({QStringLiteral("good wrdz here")});
  edit->UseSpellChecker(checker);
  // After Refresh the checker has marked the words; offsets 1, 6 and 11 fall in "good", "wrdz" and
  // "here".
  edit->Refresh();
  const TLine* l = edit->GetEngine()->FirstPar->FirstLine;
  EXPECT_FALSE(l->Attr[1].Has(afsMisSpelled));
  EXPECT_TRUE(l->Attr[6].Has(afsMisSpelled));
  EXPECT_FALSE(l->Attr[11].Has(afsMisSpelled));
  // With the checker removed, a freshly loaded unknown word carries no misspelling mark.
  edit->UseSpellChecker(nullptr);
  Doc({QStringLiteral("wrdz")});
  EXPECT_FALSE(edit->GetEngine()->FirstPar->FirstLine->Attr[1].Has(afsMisSpelled));
}

}  // namespace
