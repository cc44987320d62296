// The program editor's commands: paging, deleting and clearing pages,
// searching and replacing, merging a file, going to a line or a label, the
// conversion of old syntax, the Edit, Format and View menus, and the keys the
// window adds to the editor control (see progeditform.h).
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/convert.h"
#include "interpreter/interpstate.h"
#include "interpreter/programstate.h"
#include "interpreter/programstore.h"
#include "platform/safefile.h"
#include "runtime/errorcodes.h"
#include "runtime/filenames.h"
#include "runtime/folders.h"
#include "runtime/messagebox.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"
#include "wordproc/progconvert.h"
#include "wordproc/progeditform.h"
#include "wordproc/progfile.h"

namespace {

// The last search accepted in the search dialog, for Find Next.
struct RememberedSearch {
  // Stays false until the dialog is first accepted with a non-empty search text; while it is
  // false, Find Next opens the dialog instead of searching.
  bool Valid = false;
  QString Text;
  // Kept with the search, but Find Next passes an empty replacement, so a repeated search never
  // replaces.
  QString Replacement;
  bool Reverse = false;
  // Kept as typed (trimmed); SysWPSearch parses it each time it is used.
  QString PageLimit;
};
// A function-local static, so one remembered search is shared by all program windows. The reset
// hook in InstallProgramEditor clears it.
RememberedSearch& LastSearch() {
  static RememberedSearch search;
  return search;
}

// The last page of DELETE and CLEAR: ";TO" END, a page number (an optional
// "#" before it), or the first page when there is no number.
int LastPageOf(const QString& to, int first) {
  // Examples with first = 3: "5" gives 5, "#2" gives 3 because the range never ends before its
  // first page, "END" gives 999999 for callers to cap, and text that is not a number gives 3.
  if (to.isEmpty()) return first;
  if (SameText(to.trimmed(), QStringLiteral("END"))) return 999999;
  QString value = to.trimmed();
  if (value.startsWith(u'#')) value.remove(0, 1);
  bool ok = false;
  const int n = value.trimmed().toInt(&ok);
  return ok ? std::max(n, first) : first;
}

// Shows an error number the way the main window shows a failed command.
void ShowResultingError() {
  const int code = Rt().ErrorCode;
  // Nothing is shown when the last command left no error.
  if (code == 0) return;
  ShowMessageBox(ErrorText(code), mtError, mbOK);
}

// The largest file, in bytes, that SysWPMerge reads (2 to the power 30).
constexpr int MaxMergeSize = 1 << 30;

}  // namespace

// ---- Paging ----

void TSysProgEditForm::SysWPGetPage(int n) {
  // StatusOn is cleared while the cursor jumps and set again before the single UpdateStatus call.
  StatusOn = false;
  Editor->MoveCaretToEnd();
  // A request for page 0 or below goes to page 1; one past the last page goes to the last page.
  const int page = std::clamp(n, 1, PageCount());
  // From the end upwards, so that the page's first line shows at the top.
  Editor->SetCursorPosition(PageStart(page));
  Editor->ScrollToCursor();
  StatusOn = true;
  UpdateStatus();
}

// Moves one page from the cursor's page: forward by default, or back with the reverse option. The
// option is cleared here, so it does not carry over to the next command. Going back from page 1
// stays on page 1, and going forward past the end is clamped by SysWPGetPage.
void TSysProgEditForm::Nudge() {
  CommandOptions& cmd = Interp().Cmd;
  const int page = CursorPage();
  const int target = cmd.OptReverse ? std::max(1, page - 1) : page + 1;
  cmd.OptReverse = false;
  SysWPGetPage(target);
}

// Without the ALL option, deletes the pages from the cursor's page through the ";TO" page. With
// ALL, deletes the program's file on disk and closes the window.
void TSysProgEditForm::DeletePage() {
  CommandOptions& cmd = Interp().Cmd;
  RunTimeState& rt = Rt();
  if (!cmd.OptAll) {
    const int first = CursorPage();
    const int last = LastPageOf(cmd.OptToValue, first);
    const int cursor = Editor->GetCursorPosition();
    // True when the range reaches the last page, which includes the 999999 that "END" gives.
    const bool toEnd = last >= PageCount();
    // To the end of the text: the line end before the first page goes too, so
    // that no empty page is left behind.
    const int start = toEnd && first > 1 ? PageStart(first) - 1 : PageStart(first);
    // When the range stops short of the end, the deletion stops at the start of the page after it,
    // so that page stays whole.
    const int end = toEnd ? Editor->GetTextLen() : PageStart(last + 1);
    if (end > start) {
      Editor->SelectBlock(start, end - start);
      Editor->ClearSelection();
    }
    // The old cursor position is clamped because the text has just shrunk.
    Editor->SetCursorPosition(std::min(cursor, Editor->GetTextLen()));
    Editor->HideSelection();
    Editor->Refresh();
    PanelOutOfDate = true;
    return;
  }
  // With ALL and no file on disk, nothing happens and no error code is set.
  if (!FileOnDisk) return;
  if (!ProgramRunsSilently() &&
      ShowMessageBox(QStringLiteral("Delete file ") + FileName + u'?', mtConfirmation, mbOK | mbCancel) != mrOk)
    return;
  if (FileLocked()) UnlockFile();
  const QString path = FindExistingFile(FileName);
  // A file that cannot be found and a failed removal both give ErrPermissionDenied; the window
  // then stays open.
  if (path.isEmpty() || !QFile::remove(path)) {
    rt.ErrorCode = ErrPermissionDenied;
    return;
  }
  // The runnable file of the same name was not named by the user: it goes
  // only when the user agrees, and stays when a program runs silently.
  const QString runnable = FindExistingFile(ChangeFileExt(path, QStringLiteral(".PRX")));
  // Removing the runnable file is not checked: a failure there leaves no error code.
  if (!runnable.isEmpty() && !ProgramRunsSilently() &&
      ShowMessageBox(QStringLiteral("Delete file ") + runnable + u'?', mtConfirmation, mbOK | mbCancel) == mrOk)
    QFile::remove(runnable);
  Editor->Modified = false;
  PanelOutOfDate = false;
  // Closes through the registered window kind when there is one; otherwise closes the window and
  // schedules its deletion.
  if (WindowKind* kind = WindowKindOf(this)) {
    kind->Close(this);
  } else {
    close();
    deleteLater();
  }
}

// Unlike DeletePage, leaves one empty page for each cleared page, so the page numbers of the pages
// after the range do not change. With ALL, the range is 1 to "END", and "END" is written into the
// command options.
void TSysProgEditForm::ClearPage() {
  CommandOptions& cmd = Interp().Cmd;
  int first = 0;
  if (cmd.OptAll) {
    cmd.OptToValue = QStringLiteral("END");
    first = 1;
  } else {
    first = CursorPage();
  }
  const int pages = PageCount();
  // Capped to the page count, so "END" stops at the last page.
  const int last = std::min(LastPageOf(cmd.OptToValue, first), pages);
  const int cursor = Editor->GetCursorPosition();
  // From the last batch back, so that the pages before keep their numbers.
  constexpr int Batch = 100;
  TWPRTFTextInput* engine = Editor->GetEngine();
  // Batches of up to 100 pages, taken from the highest batch down. Example: first 3 and last 250
  // give from = 3 + (247 / 100) * 100 = 203, so the batches are 203 to 250, then 103 to 202, then
  // 3 to 102.
  for (int from = first + ((last - first) / Batch) * Batch; from >= first; from -= Batch) {
    const int to = std::min(from + Batch - 1, last);
    const int start = PageStart(from);
    // PageCount is read again for each batch, after the text has changed.
    const bool toEnd = to >= PageCount();
    const int end = toEnd ? Editor->GetTextLen() : PageStart(to + 1);
    if (end > start) {
      Editor->SelectBlock(start, end - start);
      Editor->ClearSelection();
    }
    Editor->SetCursorPosition(start);
    // An empty line for each page, each page after the first of the batch
    // (and the text after the batch) starting with a page break.
    const int count = to - from + 1;
    const int paragraph = Editor->ParagraphAt(start);
    // One paragraph end is inserted per cleared page, or one fewer when the batch reaches the end
    // of the text, because no text follows that would need a break. Paragraph numbers that
    // ParagraphByNumber does not find get no page break flag.
    const int added = toEnd ? count - 1 : count;
    if (added > 0) Editor->InsertText(QString(added, QChar(u'\r')));
    for (int i = 1; i <= added; ++i)
      if (TParagraph* par = engine->ParagraphByNumber(paragraph + i + 1)) par->Flags |= pfPageBreak;
  }
  Editor->SetCursorPosition(std::min(cursor, Editor->GetTextLen()));
  Editor->HideSelection();
  Editor->Refresh();
  PanelOutOfDate = true;
}

void TSysProgEditForm::ClearAll() {
  // After emptying the text, the page layout is applied again and the text is marked as changed.
  Editor->SetText(QString());
  ApplyPageLayout();
  Editor->Modified = true;
  PanelOutOfDate = true;
}

// ---- Search and replace ----

namespace {

// The search dialog: text, replacement, scope, direction and page limit.
bool AskSearch(QWidget* owner, RememberedSearch& search, bool& all) {
  // The dialog is built anew each time; only the search text is filled in from the last search.
  // The replacement, the checkboxes and the page limit start empty.
  QDialog dialog(owner);
  dialog.setWindowTitle(QStringLiteral("Search and Replace Text"));
  dialog.setAccessibleDescription(QStringLiteral("Search and Replace Text"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* text = new QLineEdit(search.Text, &dialog);
  text->setObjectName(QStringLiteral("SearchText"));
  auto* replacement = new QLineEdit(&dialog);
  replacement->setObjectName(QStringLiteral("ReplaceText"));
  auto* whole = new QCheckBox(QStringLiteral("Whole text"), &dialog);
  whole->setObjectName(QStringLiteral("WholeText"));
  auto* backwards = new QCheckBox(QStringLiteral("Backwards"), &dialog);
  backwards->setObjectName(QStringLiteral("Backwards"));
  auto* limit = new QLineEdit(&dialog);
  limit->setObjectName(QStringLiteral("PageLimit"));
  layout->addWidget(new QLabel(QStringLiteral("Search for:"), &dialog));
  layout->addWidget(text);
  layout->addWidget(new QLabel(QStringLiteral("Replace with:"), &dialog));
  layout->addWidget(replacement);
  layout->addWidget(whole);
  layout->addWidget(backwards);
  layout->addWidget(new QLabel(QStringLiteral("To page:"), &dialog));
  layout->addWidget(limit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  // Cancelling, or accepting with an empty search text, returns false and leaves the remembered
  // search unchanged.
  if (Prompts().ExecDialog(dialog) != QDialog::Accepted || text->text().isEmpty()) return false;
  search.Valid = true;
  search.Text = text->text();
  search.Replacement = replacement->text();
  search.Reverse = backwards->isChecked();
  search.PageLimit = limit->text().trimmed();
  // The "Whole text" choice is returned through all and is not remembered, so Find Next never
  // searches the whole text.
  all = whole->isChecked();
  return true;
}

// The 1-based page a character position is on.
int PageOfPosition(const TSysProgEditForm& form, int position) {
  // Walks the page starts in order. Positions before the start of page 2 are on page 1; positions
  // at or past the last page's start are on the last page.
  const int pages = form.PageCount();
  int page = 1;
  while (page < pages && form.PageStart(page + 1) <= position) ++page;
  return page;
}

}  // namespace

// An empty search text opens the dialog, which fills in the option flags. Matching ignores case.
// OptAll and OptToValue are cleared on every way out except a cancelled dialog; OptReverse is left
// as it is.
void TSysProgEditForm::SysWPSearch(const QString& textIn, const QString& replacementIn) {
  CommandOptions& cmd = Interp().Cmd;
  RunTimeState& rt = Rt();
  QString text = textIn, replacement = replacementIn;
  if (text.isEmpty()) {
    RememberedSearch& search = LastSearch();
    bool all = false;
    if (!AskSearch(this, search, all)) return;
    text = search.Text;
    replacement = search.Replacement;
    cmd.OptAll = all;
    cmd.OptReverse = search.Reverse;
    cmd.OptToValue = search.PageLimit;
  }
  const bool reverse = cmd.OptReverse;
  // An empty replacement means search only, so matches cannot be replaced by nothing.
  const bool replacing = !replacement.isEmpty();
  rt.ErrorCode = 0;
  if (cmd.OptAll) Editor->SetCursorPosition(reverse ? Editor->GetTextLen() : 0);
  // Without a ";TO" page, the limit lets every page through in either direction.
  int limit = reverse ? 1 : INT_MAX;
  const QString to = cmd.OptToValue.trimmed();
  if (!to.isEmpty() && !SameText(to, QStringLiteral("END"))) {
    QString value = to;
    if (value.startsWith(u'#')) value.remove(0, 1);
    bool ok = false;
    limit = value.trimmed().toInt(&ok);
    if (!ok) {
      // A page number that is not a number stops the command before any search, with
      // ErrInvalidArgument.
      rt.ErrorCode = ErrInvalidArgument;
      cmd.OptAll = false;
      cmd.OptToValue.clear();
      return;
    }
    const int page = CursorPage();
    // The limit is widened to include the cursor's page. Example: with the cursor on page 5, a
    // forward ";TO 3" gives 5, so only page 5 is searched; a reverse ";TO 8" also gives 5.
    limit = reverse ? std::min(limit, page) : std::max(limit, page);
  }
  bool counted = false;  // a match that ends the search well
  bool replaceAll = false;
  int at = Editor->GetCursorPosition();
  for (;;) {
    const QString all = Editor->GetText();
    const int step = at;
    qsizetype found = -1;
    // Backward, the search looks only at matches that start before at, so the match just selected
    // or replaced is not found again.
    if (reverse) found = at > 0 ? all.lastIndexOf(text, at - 1, Qt::CaseInsensitive) : -1;
    else found = all.indexOf(text, at, Qt::CaseInsensitive);
    if (found >= 0) {
      const int page = PageOfPosition(*this, int(found));
      // A match outside the page limit counts as not found.
      if (reverse ? page < limit : page > limit) found = -1;
    }
    if (found < 0) {
      // The cursor returns to where this round began, which is just after the last match or
      // replacement.
      Editor->SetCursorPosition(step);
      // In replace mode, the error is set when nothing was found or when the last match was
      // declined with No; a search that ended after a replacement sets no error.
      if (!counted || !replacing) rt.ErrorCode = ErrNotFound;
      break;
    }
    const int start = int(found), length = int(text.size());
    Editor->SelectBlock(start, length);
    at = reverse ? start : start + length;
    auto replaceMatch = [&] {
      Editor->SetSelectedText(replacement);
      Editor->HideSelection();
      // After a replacement, the search goes on past the replacement text, so the new text is
      // never searched again.
      at = reverse ? start : start + int(replacement.size());
      Editor->SetCursorPosition(at);
      PanelOutOfDate = true;
    };
    counted = true;
    // A program running silently is never asked: it replaces at most the first match and stops.
    if (ProgramRunsSilently()) {
      if (replacing) replaceMatch();
      break;
    }
    // A plain search stops at its first match and leaves that match selected.
    if (!replacing) break;
    if (!replaceAll) {
      // Yes replaces and goes on; All replaces this match and every later one without asking; No
      // skips the match; Cancel stops with the match still selected and sets no error.
      const int answer = ShowMessageBox(QStringLiteral("Replace?"), mtConfirmation, mbYes | mbNo | mbCancel | mbAll);
      if (answer == mrCancel) break;
      if (answer == mrNo) {
        counted = false;
        Editor->HideSelection();
        continue;
      }
      if (answer == mrAll) replaceAll = true;
    }
    replaceMatch();
  }
  cmd.OptAll = false;
  cmd.OptToValue.clear();
}

void TSysProgEditForm::SysWPEditFindItemClick() {
  // Cleared first, so the message shows only an error from this search.
  Rt().ErrorCode = 0;
  SysWPSearch(QString(), QString());
  ShowResultingError();
}

// Repeats the remembered search from the cursor: never over the whole text and never replacing.
// When there is no remembered search, it opens the dialog instead.
void TSysProgEditForm::SysWPEditFindItemNextClick() {
  const RememberedSearch& search = LastSearch();
  if (!search.Valid) {
    SysWPEditFindItemClick();
    return;
  }
  CommandOptions& cmd = Interp().Cmd;
  cmd.OptAll = false;
  cmd.OptToValue = search.PageLimit;
  cmd.OptReverse = search.Reverse;
  Rt().ErrorCode = 0;
  SysWPSearch(search.Text, QString());
  ShowResultingError();
}

// ---- Merge ----

void TSysProgEditForm::SysWPMerge(const QString& fileName) {
  RunTimeState& rt = Rt();
  rt.ErrorCode = 0;
  const QString path = FindExistingFile(fileName);
  QByteArray bytes;
  // A missing or unreadable file gives ErrPermissionDenied; a file over MaxMergeSize gives
  // ErrMemoryFull.
  if (path.isEmpty() || !ReadFileBounded(path, MaxMergeSize, bytes)) {
    rt.ErrorCode = ErrPermissionDenied;
    return;
  }
  if (bytes.size() > MaxMergeSize) {
    rt.ErrorCode = ErrMemoryFull;
    return;
  }
  QStringList lines;
  // Old program bytes are tried first, then plain program bytes; anything else is loaded as a
  // document through SysProgTempRTF.
  if (IsOldProgramBytes(bytes)) {
    ReadOldProgramBytes(bytes, LabelSeparator, lines);
  } else if (IsPlainProgramBytes(bytes)) {
    lines = PlainProgramLines(bytes);
  } else {
    // The temporary control is emptied both before and after loading, so no merged text stays in
    // it.
    SysProgTempRTF->Clear();
    if (!SysProgTempRTF->LoadFromFile(path)) {
      rt.ErrorCode = ErrPermissionDenied;
      return;
    }
    lines = SysProgTempRTF->GetLines();
    SysProgTempRTF->Clear();
  }
  Editor->HideSelection();
  // Whole lines: text after the cursor stays a line of its own after them.
  int position = 0, line = 0, character = 0, paragraph = 0;
  Editor->GetCursorLocation(position, line, character, paragraph);
  // True when the cursor is not at the end of its paragraph. Example: with the cursor after "x" in
  // "xy", the lines A and B go in as "A\rB\r", and "y" then starts a line of its own.
  const bool textFollows = character < Editor->GetParagraphText().size();
  // A file with no lines inserts nothing, but the text is still marked as changed.
  if (!lines.isEmpty()) Editor->InsertText(lines.join(u'\r') + (textFollows ? QStringLiteral("\r") : QString()));
  Editor->Modified = true;
  PanelOutOfDate = true;
  UpdateProgramPanel();
}

// ---- Lines and labels ----

void TSysProgEditForm::GotoLine1Click() {
  QString value = QStringLiteral("1");
  if (!Prompts().InputBox(QStringLiteral("Goto Program Line"), QStringLiteral("Go To Line Number:"), value, false))
    return;
  bool ok = false;
  // Text that is not a number, 0 and negative numbers do nothing; numbers past the last line go to
  // the last line, and an empty editor counts as having one line.
  int n = value.trimmed().toInt(&ok);
  if (!ok || n < 0) n = 0;
  if (n == 0) return;
  n = std::min(n, std::max(1, int(Editor->GetLines().size())));
  Editor->GoToParagraph(n);
}

void TSysProgEditForm::GotoLabel1Click() {
  QString answer;
  if (!Prompts().InputBox(QStringLiteral("Goto Program Label"), QStringLiteral("Go To Label:"), answer, false) ||
      answer.isEmpty())
    return;
  // The panel is marked out of date and rebuilt first, so the labels include edits that have not
  // been saved.
  PanelOutOfDate = true;
  UpdateProgramPanel();
  const TProgramPanel* panel = LoadedProgram();
  const qsizetype at = panel ? panel->Labels.indexOf(answer.toUpper()) : -1;
  if (at < 0) {
    ShowMessageBox(QStringLiteral("Label \"") + answer + QStringLiteral("\" not found in this program!"), mtError,
                   mbOK);
    return;
  }
  // Labels are matched in upper case. The stored line number is one below the editor's paragraph
  // number, hence the + 1.
  Editor->GoToParagraph(panel->LabelLines[at].toInt() + 1);
}

// Uses the panel without rebuilding it, and does nothing when the word under the cursor is not a
// label.
void TSysProgEditForm::GotoLabelAtWordClick() {
  const QString word = Editor->GetWordAtCursor().toUpper();
  const TProgramPanel* panel = LoadedProgram();
  const qsizetype at = panel && !word.isEmpty() ? panel->Labels.indexOf(word) : -1;
  if (at >= 0) Editor->GoToParagraph(panel->LabelLines[at].toInt() + 1);
}

// Leaves enabled false unless the word under the cursor is a label of the loaded program. The line
// shown is the same paragraph number that GotoLabel1Click goes to.
QString TSysProgEditForm::GotoLabelItemCaption(bool& enabled) {
  enabled = false;
  const QString word = Editor->GetWordAtCursor().toUpper();
  if (word.isEmpty()) return QStringLiteral("No Label");
  UpdateProgramPanel();
  const TProgramPanel* panel = LoadedProgram();
  const qsizetype at = panel ? panel->Labels.indexOf(word) : -1;
  if (at < 0) return QStringLiteral("No Label");
  enabled = true;
  return QStringLiteral("Goto Label: ") + word + QStringLiteral(" . On line no.: ") +
         QString::number(panel->LabelLines[at].toInt() + 1);
}

// ---- Old syntax ----

namespace {

// "Program Conversion Simple Replacements": pairs of search and replace texts.
class TSyntaxSearchDlg : public QDialog {
 public:
  explicit TSyntaxSearchDlg(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Program Conversion Simple Replacements"));
    setAccessibleDescription(windowTitle());
    auto* layout = new QVBoxLayout(this);
    for (const char* line :
         {"On conversion of the program, any text in the \"search\" column is replaced with",
          "the corresponding text in the \"replace\" column.  This is a simple search and",
          "replace, but can often be useful for mass changes of things like printer settings.",
          "For example, ;DVC 1 -> ;PRI 'DIRECT' ;DVC 7 ;PRI 'InvoicePrinter'", "The search is not case-sensitive.",
          "Press the Insert key to add a line, Delete to remove a line."})
      layout->addWidget(new QLabel(QString::fromLatin1(line), this));
    // Starts with one empty row of two columns: the search text and its replacement.
    StringGrid1 = new QTableWidget(1, 2, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setHorizontalHeaderLabels({QStringLiteral("Search"), QStringLiteral("Replace")});
    // The dialog watches the grid's key presses to add and remove rows.
    StringGrid1->installEventFilter(this);
    layout->addWidget(StringGrid1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
  }

  // Rows with an empty search text are dropped; an empty replacement is kept as an empty
  // replacement.
  QList<ProgramReplacement> Pairs() const {
    QList<ProgramReplacement> pairs;
    for (int row = 0; row < StringGrid1->rowCount(); ++row) {
      const QString search = Cell(row, 0);
      if (!search.isEmpty()) pairs.push_back({search, Cell(row, 1)});
    }
    return pairs;
  }

  QTableWidget* StringGrid1;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != StringGrid1 || event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // With no current row, Insert and Delete act on row 0.
    const int row = std::max(0, StringGrid1->currentRow());
    if (key == Qt::Key_Insert) {
      StringGrid1->insertRow(row);  // the rows from the current one move down
      return true;
    }
    if (key == Qt::Key_Delete) {
      // The last row is emptied rather than removed, so the grid always keeps at least one row.
      if (StringGrid1->rowCount() <= 1) {
        StringGrid1->setItem(0, 0, new QTableWidgetItem());
        StringGrid1->setItem(0, 1, new QTableWidgetItem());
      } else {
        StringGrid1->removeRow(row);
      }
      return true;
    }
    return QDialog::eventFilter(watched, event);
  }

 private:
  QString Cell(int row, int column) const {
    const QTableWidgetItem* item = StringGrid1->item(row, column);
    // A cell that was never edited has no item and reads as empty.
    return item ? item->text() : QString();
  }
};

}  // namespace

QList<ProgramReplacement> TSysProgEditForm::AskReplacements() {
  // A program running silently gets no replacements and no dialog; cancelling the dialog also
  // gives none.
  if (ProgramRunsSilently()) return {};
  TSyntaxSearchDlg dialog(this);
  if (Prompts().ExecDialog(dialog) != QDialog::Accepted) return {};
  return dialog.Pairs();
}

void TSysProgEditForm::OldToNewSyntax() {
  // The conversion works on the whole program as lines and writes them all back, then puts the
  // cursor back at its old position.
  QStringList lines = ProgramLines();
  ::OldToNewSyntax(lines, LabelSeparator, AskReplacements());
  const int cursor = Editor->GetCursorPosition();
  SetProgramLines(lines);
  Editor->SetCursorPosition(cursor);
  Editor->Modified = true;
  PanelOutOfDate = true;
  UpdateProgramPanel();
}

namespace {
// A function-local static that stays empty until SetProgramSyntaxCheck stores a check; while it is
// empty, Check Syntax reports that it is not supported.
std::function<void()>& SyntaxCheck() {
  static std::function<void()> check;
  return check;
}
}  // namespace

void SetProgramSyntaxCheck(std::function<void()> check) { SyntaxCheck() = std::move(check); }

void TSysProgEditForm::CheckSyntax1Click() {
  if (SyntaxCheck()) SyntaxCheck()();
  else ReportNotSupported();
}

void TSysProgEditForm::ConvertOldtoNewSyntax1Click() {
  if (ShowMessageBox(QStringLiteral("Run old to new syntax conversion on this program?"), mtConfirmation,
                     mbOK | mbCancel) == mrOk)
    OldToNewSyntax();
}

// ---- Edit, Format and View ----

void TSysProgEditForm::SysWPEditCutItemClick() {
  // Cutting marks the text as changed and the panel as out of date.
  Editor->CutToClipboard();
  Editor->Modified = true;
  PanelOutOfDate = true;
}

void TSysProgEditForm::SysWPEditCopyItemClick() { Editor->CopyToClipboard(); }

void TSysProgEditForm::SysWPEditPasteItemClick() {
  Editor->PasteFromClipboard();
  ApplyPageLayout();  // a pasted text brings no page of its own
  Editor->Refresh();
  Editor->Modified = true;
  PanelOutOfDate = true;
}

void TSysProgEditForm::SysWPEditDeleteItemClick() {
  Editor->ClearSelection();
  PanelOutOfDate = true;
}

void TSysProgEditForm::SysWPEditUndoItemClick() {
  Editor->Undo();
  PanelOutOfDate = true;
}

void TSysProgEditForm::SysWPEditSelectAllItemClick() { Editor->SelectAll(); }

// Runs each time the Edit menu opens. Paste is enabled only when the clipboard holds text; Cut,
// Copy and Delete only when there is a selection.
void TSysProgEditForm::SysWPEditItemClick() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  pasteItem_->setEnabled(data && data->hasText());
  const bool block = Editor->HasSelection();
  cutItem_->setEnabled(block);
  copyItem_->setEnabled(block);
  deleteItem_->setEnabled(block);
}

void TSysProgEditForm::ToggleStyle(unsigned bits) {
  TWPRTFTextInput* engine = Editor->GetEngine();
  // The style is switched off when the current attribute has any of the bits set, and on
  // otherwise.
  const bool on = !(Editor->GetCurrentAttr().Style & bits);
  // Bits 8 and 16 (Superscript and Subscript in the menu) exclude each other: switching one on
  // first clears the other.
  if (on && bits == 8) engine->SetCharStyle(WrtStyle(16), 0);
  if (on && bits == 16) engine->SetCharStyle(WrtStyle(8), 0);
  engine->SetCharStyle(WrtStyle(bits), on ? 1 : 0);
  Editor->Refresh();
}

void TSysProgEditForm::SysWPTypeFontItemClick() {
  QFontDialog dialog(Editor->font(), this);
  if (Prompts().ExecDialog(dialog) == QDialog::Accepted) Editor->ApplyFont(dialog.selectedFont());
}

// The check marks follow the view, whoever toggled the item before.
void TSysProgEditForm::Outline1Click() {
  // Outline counts as on only when all of these bits are set; toggling sets or clears them all
  // together.
  constexpr uint32_t marks = 0x58;
  const uint32_t options = Editor->GetViewOptions();
  const bool on = (options & marks) != marks;
  Editor->SetViewOptions(on ? options | marks : options & ~marks);
  outlineItem_->setChecked(on);
}

void TSysProgEditForm::WordWrap1Click() {
  Editor->SetWordWrap(!Editor->GetWordWrap());
  // The check mark is read back from the editor after the toggle.
  wordWrapItem_->setChecked(Editor->GetWordWrap());
}

void TSysProgEditForm::BuildMenus() {
  SysProgMainMenu = new QMenuBar(this);
  SysProgMainMenu->setObjectName(QStringLiteral("SysProgMainMenu"));
  SysProgMainMenu->setNativeMenuBar(false);
  // Each action gets an object name so that it can be found by name, and calls the given member
  // function when triggered.
  auto item = [this](QMenu* menu, const char* caption, const char* name, auto handler) {
    QAction* action = menu->addAction(QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return action;
  };
  using F = TSysProgEditForm;
  QMenu* edit = SysProgMainMenu->addMenu(QStringLiteral("&Edit"));
  // The enabled state of the Edit items is refreshed each time the menu opens.
  connect(edit, &QMenu::aboutToShow, this, &F::SysWPEditItemClick);
  cutItem_ = item(edit, "Cu&t", "SysWPEditCutItem", &F::SysWPEditCutItemClick);
  copyItem_ = item(edit, "&Copy", "SysWPEditCopyItem", &F::SysWPEditCopyItemClick);
  pasteItem_ = item(edit, "&Paste", "SysWPEditPasteItem", &F::SysWPEditPasteItemClick);
  deleteItem_ = item(edit, "De&lete", "SysWPEditDeleteItem", &F::SysWPEditDeleteItemClick);
  undoItem_ = item(edit, "&Undo", "SysWPEditUndoItem", &F::SysWPEditUndoItemClick);
  item(edit, "Select &All", "SysWPEditSelectAllItem", &F::SysWPEditSelectAllItemClick);
  edit->addSeparator();
  item(edit, "Find/Replace", "SysWPEditFindItem", &F::SysWPEditFindItemClick);
  item(edit, "Find Next", "SysWPEditFindItemNext", &F::SysWPEditFindItemNextClick);
  item(edit, "Go to Li&ne...", "GotoLine1", &F::GotoLine1Click);
  item(edit, "Go to La&bel...", "GotoLabel1", &F::GotoLabel1Click);
  edit->addSeparator();
  item(edit, "Convert Old to New Syntax", "ConvertOldtoNewSyntax1", &F::ConvertOldtoNewSyntax1Click);
  item(edit, "Check Syntax", "CheckSyntax1", &F::CheckSyntax1Click);

  QMenu* format = SysProgMainMenu->addMenu(QStringLiteral("F&ormat"));
  item(format, "&Font...", "SysWPTypeFontItem", &F::SysWPTypeFontItemClick);
  QMenu* style = format->addMenu(QStringLiteral("Font S&tyle"));
  const struct {
    const char* Caption;
    unsigned Bits;
  } styles[] = {{"&Bold", 1}, {"&Italic", 2}, {"&Underline", 512}, {"&Strike Out", 1024},
                {"Su&perscript", 8}, {"Subs&cript", 16}};
  for (const auto& s : styles) {
    QAction* action = style->addAction(QString::fromLatin1(s.Caption));
    action->setCheckable(true);
    const unsigned bits = s.Bits;
    connect(action, &QAction::triggered, this, [this, bits] { ToggleStyle(bits); });
  }
  connect(style, &QMenu::aboutToShow, this, [this, style] {
    const unsigned current = Editor->GetCurrentAttr().Style;
    const unsigned order[] = {1, 2, 512, 1024, 8, 16};
    const QList<QAction*> actions = style->actions();
    // Action i is checked when the current style has the bits order[i].
    for (int i = 0; i < actions.size() && i < 6; ++i) actions[i]->setChecked(current & order[i]);
  });

  QMenu* view = SysProgMainMenu->addMenu(QStringLiteral("&View"));
  outlineItem_ = item(view, "Outline", "Outline1", &F::Outline1Click);
  outlineItem_->setCheckable(true);
  wordWrapItem_ = item(view, "Word Wrap", "WordWrap1", &F::WordWrap1Click);
  wordWrapItem_->setCheckable(true);

  SysProgPopupMenu = new QMenu(this);
  SysProgPopupMenu->setObjectName(QStringLiteral("SysProgPopupMenu"));
  item(SysProgPopupMenu, "Cut", "PopupCut", &F::SysWPEditCutItemClick);
  item(SysProgPopupMenu, "Copy", "PopupCopy", &F::SysWPEditCopyItemClick);
  item(SysProgPopupMenu, "Paste", "PopupPaste", &F::SysWPEditPasteItemClick);
  item(SysProgPopupMenu, "Font...", "PopupFont", &F::SysWPTypeFontItemClick);
  // Starts as "No Label" and disabled.
  labelItem_ = item(SysProgPopupMenu, "No Label", "GotoLabelAtWord", &F::GotoLabelAtWordClick);
  labelItem_->setEnabled(false);
}

// ---- Keys the window adds ----

bool TSysProgEditForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched != Editor) return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress) {
    // The editor takes the key first; a paragraph it made then starts as an
    // unlabelled command line.
    newParagraph_ = false;
    // The key goes straight to the editor, and true is returned so that Qt does not deliver it a
    // second time. Clearing newParagraph_ before and after means only a paragraph made by this key
    // counts.
    static_cast<QObject*>(Editor)->event(event);
    if (newParagraph_) AfterNewParagraph();
    newParagraph_ = false;
    return true;
  }
  // A FocusOut still goes on to the base class after the panel is refreshed.
  if (event->type() == QEvent::FocusOut) UpdateProgramPanel();  // leaving the editor
  if (event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers();
    if (key->key() == Qt::Key_Insert && !(mods & (Qt::ShiftModifier | Qt::ControlModifier))) {
      // Insert without Shift or Ctrl switches the mode text between Insert and Overtype.
      ModeText = ModeText == u"Overtype" ? QStringLiteral("Insert") : QStringLiteral("Overtype");
    } else if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (mods & Qt::ShiftModifier) &&
               !(mods & Qt::ControlModifier) && !key->isAutoRepeat()) {
      // On release of Shift+Enter, without Ctrl and not auto-repeated, types the label separator
      // and three blanks.
      Editor->InputText(LabelSeparator + QStringLiteral("   "));
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TSysProgEditForm::AfterNewParagraph() {
  // The new paragraph's first line already holding a tab keeps it as it is.
  const QString text = Editor->GetParagraphText();
  // Only the text before the first '\n' of the paragraph is checked for a tab.
  const qsizetype lineBreak = text.indexOf(u'\n');
  if (QStringView(text).left(lineBreak < 0 ? text.size() : lineBreak).contains(u'\t')) return;
  Editor->InputText(LabelSeparator);
}

namespace {
// Programs kept as rich documents run as the editor reads them.
void InstallRichProgramReader() {
  // The reader accepts only bytes starting with "{\rtf" and returns false for any others. It reads
  // the bytes as Latin-1, and an empty document gives no lines.
  SetProgramDocumentReader([](const QByteArray& bytes, QStringList& lines) {
    if (!bytes.startsWith("{\\rtf")) return false;  // other bytes are no program
    TWPRichText reader;
    reader.SetText(QString::fromLatin1(bytes));
    lines = reader.IsEmpty() ? QStringList() : ProgramSaveLines(reader.GetLines());
    // A paragraph end after the last line is no line, as in a plain file.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return true;
  });
}
}  // namespace

// Installs the rich-program reader now and again after each Features reset; the reset also forgets
// the remembered search.
void InstallProgramEditor() {
  InstallRichProgramReader();
  RegisterReset(ResetLayer::Features, [] {
    LastSearch() = RememberedSearch();
    InstallRichProgramReader();
  });
}
