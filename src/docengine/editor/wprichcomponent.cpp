// The rich-text component's life, its finder and the find and replace boxes,
// the character walk, and the keys and wheel it handles beyond the control's.
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QWheelEvent>
#include <memory>

#include "docengine/editor/wprichtext.h"
#include "docengine/model/messages.h"

// ---- The process's dialogs ----

namespace {

struct DialogState {
  TWPRichDialogs dialogs;
  std::unique_ptr<TWPFindDialog> find, replace;
};

DialogState& Dialogs() {
  static DialogState state;
  return state;
}

bool Headless() {
  const QString platform = QGuiApplication::platformName();
  return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

// "RTF files (*.rtf)|*.RTF|..." to Qt's "RTF files (*.rtf);;..." (the names).
QStringList QtFilters(const QString& filter) {
  // The filter holds alternating name and pattern entries, so the loop takes them in pairs, and a
  // trailing unpaired name is dropped. For example, "RTF files (*.rtf)|*.RTF" keeps the name part
  // before '(' ("RTF files"), turns ';' between patterns into the spaces Qt expects, and yields
  // "RTF files (*.RTF)".
  const QStringList parts = filter.split(u'|');
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(u';', u' ');
    out << parts[i].section(u'(', 0, 0).trimmed() + QStringLiteral(" (") + patterns + u')';
  }
  return out;
}

// index is a 1-based filter index both in and out. The result is false when the platform is
// headless or the user cancels, which leaves name empty.
bool QtFileDialog(bool save, QWidget* parent, const QString& dir, const QString& filter, int& index,
                  QString& name) {
  if (Headless()) return false;
  const QStringList filters = QtFilters(filter);
  // An index of 0 or 1 preselects the first filter, and QStringList::value gives an empty string
  // past the end.
  QString selected = filters.value(std::max(0, index - 1));
  name = save ? QFileDialog::getSaveFileName(parent, QString(), dir, filters.join(QStringLiteral(";;")), &selected)
              : QFileDialog::getOpenFileName(parent, QString(), dir, filters.join(QStringLiteral(";;")), &selected);
  // Choosing the second filter gives indexOf 1 and so index 2. A selection not in the list gives
  // -1 and so index 0.
  index = int(filters.indexOf(selected)) + 1;
  return !name.isEmpty();
}

}  // namespace

void TWPCustomToolCtrl::SetRtfEdit(TWPCustomRtfEdit* edit) {
  edit_ = edit;
  // The edit is stored before the event fires, so a handler already sees the new edit.
  if (RTFEditChanged) RTFEditChanged(this, edit);
}

// word packs the icon group in its high byte, masked with 0xFF00 but not shifted, and the icon
// number in its low byte. A value of 1 selects or enables, and any other value deselects or
// disables.
void TWPCustomToolCtrl::Dispatch(int code, int value, intptr_t word) {
  switch (code) {
    case tdSetRtfEdit: SetRtfEdit(reinterpret_cast<TWPCustomRtfEdit*>(word)); break;
    case tdSelectIcon:
      if (value == 1) SelectIcon(nullptr, int(word & 0xFF00), int(word & 0xFF));
      else DeselectIcon(nullptr, int(word & 0xFF00), int(word & 0xFF));
      break;
    case tdEnableIcon: EnableIcon(nullptr, int(word & 0xFF00), int(word & 0xFF), value == 1); break;
    default: break;
  }
}

// Only the callbacks that are still empty get Qt defaults, so callbacks installed earlier, for
// example by tests, stay in place. ShowFindDialog never gets a default.
TWPRichDialogs& RichDialogs() {
  TWPRichDialogs& d = Dialogs().dialogs;
  if (!d.SaveFile)
    d.SaveFile = [](QWidget* p, const QString& dir, const QString& f, int& i, QString& n) {
      return QtFileDialog(true, p, dir, f, i, n);
    };
  if (!d.OpenFile)
    d.OpenFile = [](QWidget* p, const QString& dir, const QString& f, int& i, QString& n) {
      return QtFileDialog(false, p, dir, f, i, n);
    };
  if (!d.AskYesNoCancel)
    d.AskYesNoCancel = [](QWidget* p, const QString& text, const QString& caption) {
      // With no display, the question answers cancel, the most cautious of the three answers.
      if (Headless()) return int(wpaCancel);
      const auto b = QMessageBox::question(p, caption, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      return b == QMessageBox::Yes ? int(wpaYes) : b == QMessageBox::No ? int(wpaNo) : int(wpaCancel);
    };
  if (!d.ShowMessage)
    d.ShowMessage = [](QWidget* p, const QString& text, const QString& caption) {
      if (!Headless()) QMessageBox::information(p, caption, text);
    };
  return d;
}

// The dialog is created on first request and then shared by every component.
TWPFindDialog& SharedFindDialog() {
  auto& f = Dialogs().find;
  if (!f) f = std::make_unique<TWPFindDialog>();
  return *f;
}

// The replace dialog is a separate instance, flagged Replace once at creation.
TWPFindDialog& SharedReplaceDialog() {
  auto& r = Dialogs().replace;
  if (!r) {
    r = std::make_unique<TWPFindDialog>();
    r->Replace = true;
  }
  return *r;
}

bool SharedFindDialogsExist() { return Dialogs().find || Dialogs().replace; }

// Clearing the callbacks makes the next RichDialogs call install the Qt defaults again. Both
// shared dialogs are destroyed.
void ResetRichDialogs() {
  Dialogs().dialogs = TWPRichDialogs();
  Dialogs().find.reset();
  Dialogs().replace.reset();
}

// ---- Life ----

QPointer<TWPCustomRichText>& CurrentRichTextRef() {
  // A QPointer turns null by itself when the component object is destroyed.
  static QPointer<TWPCustomRichText> current;
  return current;
}

TWPCustomRichText* TWPCustomRichText::CurrentRichText() { return CurrentRichTextRef().data(); }

TWPCustomRichText::TWPCustomRichText(QWidget* parent) : TWPCustomRtfEdit(parent) {
  state_.Component = this;
  state_.Engine = engine_.get();
  // Each time the engine takes an attribute, the cursor paragraph and the current attribute are
  // copied into state_.
  engine_->OnTakeAttribute = [this] { state_.TakeState(engine_->CursorPar, &engine_->CurrentAttr); };
  FontNumber(QStringLiteral("Arial"));
  engine_->Inserting = true;
}

TWPCustomRichText::~TWPCustomRichText() {
  // The component stops being current first. The engine callback and the ruler back-links are then
  // cut, so nothing calls into the half-destroyed component. destroying_ also stops the focus and
  // resize handlers.
  if (CurrentRichTextRef() == this) CurrentRichTextRef() = nullptr;
  BeforeDestroy();
  destroying_ = true;
  engine_->OnTakeAttribute = nullptr;
  state_.Component = nullptr;
  if (ruler_) ruler_->Header = nullptr;
  if (vertRuler_) vertRuler_->Header = nullptr;
}

// ---- Paragraphs ----

int TWPCustomRichText::CountParagraphsFromCursor() const {
  // Cells flagged pfCellHasPrev are not counted, so a table row counts as one paragraph. With
  // paragraphs A, B, cell1 and cell2, and the cursor in cell2, the walk backs up to cell1 and then
  // counts cell1, B and A, giving 3. A null cursor gives 1.
  const TParagraph* p = engine_->CursorPar;
  if (!p) return 1;
  while (p->Has(pfCellHasPrev) && p->Prev) p = p->Prev;
  int n = 0;
  for (; p; p = p->Prev)
    if (!p->Has(pfCellHasPrev)) ++n;
  return std::max(1, n);
}

void TWPCustomRichText::GoToParagraph(int n) {
  TWPRTFTextInput& e = *engine_;
  TParagraph* p = e.FirstPar;
  if (!p) return;
  // n is 1-based and counted the same way as in CountParagraphsFromCursor. With A, B, cell1, cell2
  // and n 3, the walk reaches B (n 2), then cell1 (n 1), and stops at cell1. A too large n stops
  // at the last paragraph.
  while (n > 1 && p->Next) {
    p = p->Next;
    if (!p->Has(pfCellHasPrev)) --n;
  }
  HideSelection();
  e.CursorPar = p;
  e.CursorLine = p->FirstLine;
  e.CursorIndex = 0;
  // The attribute at the new cursor is taken before scrolling and before OnPosition, so a handler
  // sees the paragraph's attributes.
  e.TakeAttributeAtCursor();
  ScrollToCursor();
  if (OnPosition) OnPosition(this);
}

void TWPCustomRichText::SelectAll() { SelectBlock(0, GetTextLen()); }

void TWPCustomRichText::SelectCurrentLine() {
  TWPRTFTextInput& e = *engine_;
  if (!e.CursorPar || !e.CursorLine) return;
  // The selection starts at the cursor line's first character and spans that line's Length.
  const int start = e.AbsolutePosition(e.CursorPar, e.CursorLine, 0);
  SelectBlock(start, e.CursorLine->Length);
}

// ---- The finder ----

void TWPCustomRichText::BindFinder(TWPTextFinder& finder) {
  // A paragraph freed since the last search may have been replaced by a new
  // one at the same address: the finder then goes by its absolute position.
  if (finder.CurrentPar && finderFreed_ != TParagraph::Freed) {
    // The resume point is the characters before the old paragraph plus the offset in it. It is
    // clamped to the text length, which GetTextBuffer returns when called without a buffer.
    const int position = std::min(finder.CharsBefore + finder.Offset, engine_->GetTextBuffer(nullptr, nullptr, 0));
    finder.CurrentPar = nullptr;
    finder.Found = false;
    finder.FoundLen = 0;
    finder.Bind(engine_.get());
    finder.SetStartPosition(position);
  } else {
    finder.Bind(engine_.get());
  }
  // The counter is recorded, so the next bind resets the finder only after further paragraphs are
  // freed.
  finderFreed_ = TParagraph::Freed;
}

TWPTextFinder* TWPCustomRichText::GetFinder() {
  BindFinder(finder_);
  finder_.KeepPosition = false;
  return &finder_;
}

// The search always covers the whole text, from its end when searching backwards and from its
// start otherwise, never from the cursor.
bool TWPCustomRichText::FindText(const QString& text, bool backwards) {
  lastSearch_ = text;
  BindFinder(finder_);
  finder_.Wildcard = u'*';
  lastBackwards_ = backwards;
  bool found;
  if (backwards) {
    finder_.SetStartPosition(TWPTextFinder::EndPosition);
    found = finder_.FindPrevious(text);
  } else {
    finder_.Rewind();
    found = finder_.FindNext(text);
  }
  if (found) {
    const int pos = finder_.FoundPosition(), len = finder_.FoundLength();
    engine_->SelectBlock(pos, len);
    // The caret lands at a backward match's start or just past a forward match's end.
    engine_->SetCursorPosition(backwards ? pos : pos + len);
    engine_->UpdateCaret();
    RepaintText();
  }
  return found;
}

void TWPCustomRichText::ShowMessageText(const QString& text) {
  // Caption and text are each cut to 255 characters.
  const QString caption = QCoreApplication::applicationName().left(255);
  RichDialogs().ShowMessage(this, text.left(255), caption);
}

bool TWPCustomRichText::ShowFindDialog() {
  // Only one of the two shared dialogs is marked open at a time.
  if (Dialogs().replace) Dialogs().replace->Open = false;
  TWPFindDialog& d = SharedFindDialog();
  QPointer<TWPCustomRichText> self(this);
  // The QPointer makes the callback do nothing once this component is destroyed.
  d.OnFind = [self](TWPFindDialog* sender) {
    if (self) self->FindHandler(sender);
  };
  d.Options = frDown;
  d.Open = true;
  const auto& show = RichDialogs().ShowFindDialog;
  // Without a ShowFindDialog callback, the dialog is only prepared and the call reports true.
  return show ? show(d) : true;
}

bool TWPCustomRichText::ShowReplaceDialog() {
  if (Dialogs().find) Dialogs().find->Open = false;
  TWPFindDialog& d = SharedReplaceDialog();
  QPointer<TWPCustomRichText> self(this);
  d.OnFind = [self](TWPFindDialog* sender) {
    if (self) self->FindHandler(sender);
  };
  d.OnReplace = [self](TWPFindDialog* sender) {
    if (self) self->ReplaceHandler(sender);
  };
  // With frDown unset, the replace dialog starts by searching backwards.
  d.Options = 0;
  d.Open = true;
  const auto& show = RichDialogs().ShowFindDialog;
  return show ? show(d) : true;
}

void TWPCustomRichText::FindHandler(TWPFindDialog* sender) {
  // Only the two shared dialogs are accepted as senders. Unlike FindText, the search starts at the
  // cursor.
  if (!sender || (sender != Dialogs().find.get() && sender != Dialogs().replace.get())) return;
  TWPRTFTextInput& e = *engine_;
  BindFinder(finder_);
  lastSearch_ = sender->FindText;
  finder_.Wildcard = u'*';
  finder_.WholeWords = (sender->Options & frWholeWord) != 0;
  finder_.Filter = 0;
  finder_.SetStartPosition(e.GetCursorPosition());
  finder_.CaseSensitive = (sender->Options & frMatchCase) ? 1 : 0;
  const bool down = (sender->Options & frDown) != 0;
  const bool found = down ? finder_.FindNext(sender->FindText) : finder_.FindPrevious(sender->FindText);
  if (found) {
    const int pos = finder_.FoundPosition(), len = finder_.FoundLength();
    e.SelectBlock(pos, len);
    e.SetCursorPosition(down ? pos + len : pos);
    e.ScrollToCursor();
    RepaintText();
  } else {
    ShowMessageText(EngineMessage(msgTextNotFound));
  }
  // Pending events, such as the repaint, are processed before the dialog gets control back.
  QCoreApplication::processEvents();
}

void TWPCustomRichText::ReplaceHandler(TWPFindDialog* sender) {
  if (!sender || sender != Dialogs().replace.get()) return;
  TWPRTFTextInput& e = *engine_;
  BindFinder(finder_);
  finder_.WholeWords = (sender->Options & frWholeWord) != 0;
  const bool down = (sender->Options & frDown) != 0;
  int start = 0, length = 0;
  // With no match pending, the next match is searched for and selected. Any non-empty selection,
  // even one the user made, is then replaced.
  if (finder_.FoundLength() == 0) {
    finder_.KeepPosition = true;
    if (finder_.FindNext(sender->FindText)) e.SelectBlock(finder_.FoundPosition(), finder_.FoundLength());
  }
  if (GetSelLength() > 0) {
    start = GetSelStart();
    if (!SetSelectedText(sender->ReplaceText)) return;  // refused: a read-only text stays
    length = int(sender->ReplaceText.size());
    e.SelectBlock(start, length);
    // The search continues after the inserted text, so the replacement is not found again.
    finder_.SetStartPosition(start + length);
  }
  if (sender->Options & frReplaceAll) {
    // BeforeChange can veto the whole replace-all.
    if (!BeforeChange()) return;
    finder_.Wildcard = u'*';
    finder_.Filter = 0;
    finder_.SetStartPosition(e.GetCursorPosition());
    finder_.CaseSensitive = (sender->Options & frMatchCase) ? 1 : 0;
    struct Done {
      TWPCustomRichText* c;
      // The destructor clears the block and refreshes even when ReplaceAll throws.
      ~Done() {
        c->engine_->ClearBlock();
        c->Refresh();
      }
    };
    {
      Done done{this};
      finder_.ReplaceAll(sender->FindText, sender->ReplaceText);
    }
    start = finder_.FoundPos;
    length = finder_.FoundLen;
    Changed();
  }
  // Going down, the caret lands after the replaced text; otherwise it lands at its start.
  e.SetCursorPosition(down ? start + length : start);
  finder_.SetStartPosition(start);
}

// ---- The character walk ----

bool TWPCustomRichText::NextCharPosition(TParagraph*& par, TLine*& line, int& index) {
  if (!par || !line) return false;
  TLine* l = line;
  int i = index;
  while (true) {
    if (i + 1 < l->Length) {
      line = l;
      index = i + 1;
      return true;
    }
    if (!l->Next) break;
    l = l->Next;
    i = -1;
  }
  if (i < l->Length && !(l == line && index >= l->Length)) {
    line = l;
    index = l->Length;
    return true;
  }
  if (par->Next) {
    par = par->Next;
    line = par->FirstLine;
    index = 0;
    return true;
  }
  return false;
}

// At a line start the walk goes to the previous line's last character (index 0 when it is empty).
// At a paragraph start it goes to the previous paragraph's end position.
bool TWPCustomRichText::PrevCharPosition(TParagraph*& par, TLine*& line, int& index) {
  if (!par || !line) return false;
  if (index > 0) {
    --index;
    return true;
  }
  if (line->Prev) {
    line = line->Prev;
    index = std::max(0, line->Length - 1);
    return true;
  }
  if (par->Prev) {
    par = par->Prev;
    line = TWPRTFText::LastLine(par);
    index = line->Length;
    return true;
  }
  return false;
}

char16_t TWPCustomRichText::LineCharAt(const TLine* line, int index) {
  // Out of range or null reads as 13, a carriage return, so the end of a paragraph reads as a line
  // break.
  if (!line || index < 0 || index >= line->Length) return 13;
  return line->Text[size_t(index)];
}

// ---- Keys, wheel, focus ----

void TWPCustomRichText::keyPressEvent(QKeyEvent* ev) {
  TWPRTFTextInput& e = *engine_;
  TParagraph* p = e.CursorPar;
  // The last row is recognised when the cursor cell has a previous cell but no next one, and the
  // following paragraph is not a table cell.
  if (ev->key() == Qt::Key_Tab && ev->modifiers() == Qt::NoModifier && (e.EditOptions & wpAutoInsertRow) && p &&
      p->Has(pfCellHasPrev) && !p->Has(pfCellHasNext) && (!p->Next || !p->Next->Has(pfTableCell)) && hasFocus()) {
    // Tab in the last cell of a table's last row: a new row instead of a tab.
    if (InsertRow()) {
      // The bottom border is cleared from every cell of the former last row, walking back until
      // the row's first cell.
      for (TParagraph* c = p->Prev; c && c->Has(pfTableCell); c = c->Prev) {
        c->BorderFlags &= uint16_t(~bfBottom);
        if (!c->Has(pfCellHasPrev)) break;
      }
      p->BorderFlags &= uint16_t(~bfBottom);
      e.Repaint();
    }
    ev->accept();
    // The caret is updated on both paths, after the table change or after the base control's key
    // handling.
    e.UpdateCaret();
    return;
  }
  TWPCustomRtfEdit::keyPressEvent(ev);
  e.UpdateCaret();
}

void TWPCustomRichText::WheelStep(int delta) {
  // Only the sign of delta counts: a positive value scrolls up, and zero or a negative value
  // scrolls down.
  engine_->ScrollVertical(delta > 0 ? wpsLineUp : wpsLineDown, 0);
  UpdateVertScrollBar();
  RepaintText();
}

void TWPCustomRichText::wheelEvent(QWheelEvent* ev) {
  // One line per wheel message, whatever the size of the turn.
  WheelStep(ev->angleDelta().y());
  ev->accept();
}

void TWPCustomRichText::focusInEvent(QFocusEvent* ev) {
  TWPCustomRtfEdit::focusInEvent(ev);
  // Tool state is refreshed only after the base handler, and not at all while the component is
  // being destroyed.
  if (!destroying_) UpdateToolState(0);
}

void TWPCustomRichText::resizeEvent(QResizeEvent* ev) {
  TWPCustomRtfEdit::resizeEvent(ev);
  if (!destroying_) {
    UpdateToolState(0);
    // After a resize, the ruler offset follows the new widget geometry.
    UpdateRulerOffset();
  }
}
