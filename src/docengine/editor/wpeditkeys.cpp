// The editor control's keyboard: which engine operation each key means, in
// which order the checks run, which events fire; and text from input methods
// (dead keys, composed characters), which is typed as the keyboard types.
//
// A Qt key press is taken in two steps as the engine's rules have it: the
// key-down step handles the editing and navigation keys (and may consume the
// key), the key-press step the typed character and the Ctrl+letter commands.
#include <QInputMethodEvent>
#include <QKeyEvent>

#include "docengine/editor/wprichtext.h"
#include "docengine/model/settings.h"

namespace {

int KeyShiftOf(Qt::KeyboardModifiers m) {
  int s = 0;
  if (m & Qt::ShiftModifier) s |= ssShift;
  if (m & Qt::AltModifier) s |= ssAlt;
  if (m & Qt::ControlModifier) s |= ssCtrl;
  return s;
}

bool IsEditorKey(int key) {
  switch (key) {
    case Qt::Key_Backspace: case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Return:
    case Qt::Key_Enter: case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_End:
    case Qt::Key_Home: case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
    case Qt::Key_Insert: case Qt::Key_Delete: case Qt::Key_Escape:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool TWPCustomRtfEdit::event(QEvent* ev) {
  if (ev->type() == PendingUpdateEvent) {
    updatePosted_ = false;
    ApplyPendingUpdates(engine_->TakePendingUpdate());
    return true;
  }
  if (ev->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(ev);
    // Tab is the editor's own key while it wants tabs; else it moves the focus.
    if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && WantTabs) {
      keyPressEvent(k);
      return true;
    }
  } else if (ev->type() == QEvent::ShortcutOverride) {
    // The editing keys and Ctrl+A, C, V and X go before the window's shortcuts.
    auto* k = static_cast<QKeyEvent*>(ev);
    const bool ctrl = k->modifiers() & Qt::ControlModifier;
    const int key = k->key();
    if (IsEditorKey(key) ||
        (ctrl && (key == Qt::Key_A || key == Qt::Key_C || key == Qt::Key_V || key == Qt::Key_X))) {
      k->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(ev);
}

void TWPCustomRtfEdit::keyPressEvent(QKeyEvent* k) {
  int key = k->key();
  int shift = KeyShiftOf(k->modifiers());
  if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !WantTabs) {
    k->ignore();  // Tab is not the editor's key: the window moves the focus
    return;
  }
  if (key == Qt::Key_Backtab) {
    key = Qt::Key_Tab;
    shift |= ssShift;
  }
  k->accept();
  if (OnKeyDown) OnKeyDown(this, key, shift);
  KeyDown(key, shift);
  if (key == 0) return;
  // The character the key types: Ctrl+letter as its control code, Enter as a
  // carriage return; keys with Alt alone type nothing.
  QString text;
  if ((shift & ssCtrl) && !(shift & ssAlt) && key >= Qt::Key_A && key <= Qt::Key_Z)
    text = QChar(char16_t(key - Qt::Key_A + 1));
  else if (key == Qt::Key_Return || key == Qt::Key_Enter)
    text = QChar(char16_t(13));
  else if (key == Qt::Key_Escape)
    text = QChar(char16_t(27));
  else if ((shift & (ssCtrl | ssAlt)) == 0 || (shift & (ssCtrl | ssAlt)) == (ssCtrl | ssAlt))
    text = k->text();
  if (text.isEmpty()) return;
  QChar ch = text[0];
  if (OnKeyPress) OnKeyPress(this, ch);
  if (ch.unicode() == 0) return;
  // A surrogate pair arrives as one key with two code units: typed together.
  if (text.size() == 2 && text[0].isHighSurrogate() && ch == text[0]) {
    TypeText(text, shift);
    return;
  }
  KeyPress(ch, shift);
}

void TWPCustomRtfEdit::KeyDown(int& key, int shift) {
  TWPRTFTextInput& e = *engine_;
  if (EditLock || !hasFocus() || !isVisible() || key == 0) return;
  const bool s = shift & ssShift, c = shift & ssCtrl, a = shift & ssAlt;
  const int k = key;
  switch (k) {
    case Qt::Key_Backspace: {
      key = 0;
      deleteKey_ = true;  // a full edit box still lets text go
      if (OutsideTable() || !BeforeChange()) {
        deleteKey_ = false;
        return;
      }
      if (a && (e.EditOptions & wpActivateUndoHotkey)) {
        Undo();
      } else if (c && !s) {
        HideSelection();
        e.CursorWordLeft(1, true, true);
        e.DeleteBlock();
        e.FormatText(false);
      } else {
        e.InputText(QString(QChar(char16_t(8))), true);
      }
      Changed();
      return;
    }
    case Qt::Key_Tab: {
      key = 0;
      const bool cell = e.CursorPar && e.CursorPar->Has(pfTableCell);
      if (cell && (e.EditOptions & wpSpreadsheetCursorMovement)) {
        if (shift == ssCtrl) {
          if (BeforeChange()) {
            e.InputText(QStringLiteral("\t"), true);
            Changed();
          }
          return;
        }
        TParagraph* target = shift == ssShift ? e.CursorPar->Prev : e.CursorPar->Next;
        if (!target) return;
        HideSelection();
        e.CursorPar = target;
        e.CursorLine = target->FirstLine;
        e.CursorIndex = 0;
        e.TakeAttributeAtCursor();
        e.ScrollToCursor();
        UpdateCaretGeometry();
        if (OnPosition) OnPosition(this);
        return;
      }
      if (OutsideTable()) return;
      if (!s) {
        if (c) {
          if (CtrlTabPressed) CtrlTabPressed(this);
        } else if (!a && BeforeChange()) {
          e.InputText(QStringLiteral("\t"), true);
          Changed();
        }
      } else if (ShiftTabPressed) {
        ShiftTabPressed(this);
      }
      return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (OutsideTable()) {
        key = 0;
        return;
      }
      if (c && !a) {
        // Ctrl+Enter: a page break, and no new paragraph.
        key = 0;
        if (!BeforeChange()) return;
        e.InputText(QString(QChar(char16_t(12))), true);
        Changed();
      }
      return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      key = 0;
      if (c) e.ScrollVertical(k == Qt::Key_PageUp ? wpsPageUp : wpsPageDown, 0);
      else e.MoveCursor(k == Qt::Key_PageUp ? wpmPageUp : wpmPageDown, s);
      e.NextUndoGroup();
      break;
    case Qt::Key_End:
    case Qt::Key_Home:
      key = 0;
      if (k == Qt::Key_End) e.MoveCursor(c ? wpmTextEnd : wpmLineEnd, s);
      else e.MoveCursor(c ? wpmTextStart : wpmLineStart, s);
      e.NextUndoGroup();
      break;
    case Qt::Key_Left:
    case Qt::Key_Right:
      key = 0;
      if (!s) HideSelection();
      if (k == Qt::Key_Left) {
        if (c) e.CursorWordLeft(1, s, true);
        else e.CursorCharLeft(1, s, true);
      } else {
        if (c) e.CursorWordRight(1, s, true);
        else e.CursorCharRight(1, s, true);
      }
      e.NextUndoGroup();
      break;
    case Qt::Key_Up:
    case Qt::Key_Down: {
      key = 0;
      if (!s) HideSelection();
      const bool up = k == Qt::Key_Up;
      const bool more = e.CursorPar && e.CursorLine &&
                        (up ? (e.CursorPar->Prev || e.CursorLine->Prev) : (e.CursorPar->Next || e.CursorLine->Next));
      if (!s || more) {
        if (up) e.CursorLineUp(1, s, true, 0);
        else e.CursorLineDown(1, s, true, 0);
      } else {
        // Shift on the first (last) line: the block reaches the text's start (end).
        e.MoveCursor(up ? wpmTextStart : wpmTextEnd, true);
      }
      e.NextUndoGroup();
      break;
    }
    case Qt::Key_Insert:
      key = 0;
      if (c) {
        CopyToClipboard();
      } else if (s) {
        PasteFromClipboard();
      } else {
        e.Inserting = (e.EditOptions & wpAlwaysInsert) ? true : !e.Inserting;
        e.UpdateCaret();
        UpdateCaretGeometry();
      }
      break;
    case Qt::Key_Delete:
      key = 0;
      if (OutsideTable()) return;
      deleteKey_ = true;
      if (!BeforeChange()) {
        deleteKey_ = false;
        return;
      }
      if (e.SelectedObjectRef) {
        objectEnv_->DeleteSelectedObject();
        e.FormatText(false);
      } else if (c && !s) {
        HideSelection();
        e.CursorWordRight(1, true, true);
        e.DeleteBlock();
        e.FormatText(false);
      } else if (s) {
        CutToClipboard();
      } else {
        e.InputText(QString(QChar(char16_t(127))), true);
      }
      Changed();
      break;
    default:
      return;
  }
  UpdateCaretGeometry();
}

void TWPCustomRtfEdit::KeyPress(QChar& ch, int shift) {
  TWPRTFTextInput& e = *engine_;
  if (EditLock || OutsideTable() || !hasFocus() || !isVisible() || ch.unicode() == 0) return;
  const char16_t c = ch.unicode();
  if (!(shift & ssShift)) {
    switch (c) {
      case 1:  // Ctrl+A
        e.SelectBlock(0, 16777215);
        e.Repaint();
        UpdateCaretGeometry();
        ch = QChar(0);
        return;
      case 3:  // Ctrl+C
        CopyToClipboard();
        ch = QChar(0);
        return;
      case 22:  // Ctrl+V
        PasteFromClipboard();
        ch = QChar(0);
        return;
      case 24:  // Ctrl+X
        CutToClipboard();
        ch = QChar(0);
        return;
      case 27:  // Esc
        HideSelection();
        return;
      default:
        break;
    }
  }
  if ((c < 32 && c != 13) || c == 127) return;
  TypeText(QString(ch), shift);
}

void TWPCustomRtfEdit::TypeText(QString text, int shift) {
  TWPRTFTextInput& e = *engine_;
  if (text.isEmpty()) return;
  // A full box (MaxLength, or the paragraph limit) takes no more characters.
  if (!e.CheckMaxLength(text[0].unicode(), int(text.size()) - 1)) return;
  if (!BeforeChange()) return;
  char16_t c = text[0].unicode();
  if (AfterCompleteWordEvent && text.size() == 1 && IsWordDelimiter(c)) {
    QChar last(c);
    wordCompletion_ = true;
    AfterCompleteWordEvent(this, last);
    wordCompletion_ = false;
    c = last.unicode();
    if (c == 0) return;
    text = QString(QChar(c));
  }
  if (c == 13) {
    if (shift & ssShift) text = QString(QChar(char16_t(10)));  // a line break inside the paragraph
    else e.NextUndoGroup();
  }
  e.CurrentAttr.Style &= ~WrtStyle(afsHidden);  // typed text is always visible
  e.InputText(text, true);
  UpdateCaretGeometry();
  Changed();
}

void TWPCustomRtfEdit::inputMethodEvent(QInputMethodEvent* ev) {
  ev->accept();
  const QString commit = ev->commitString();
  if (commit.isEmpty() || EditLock || OutsideTable()) return;
  TypeText(commit, 0);
}

QVariant TWPCustomRtfEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
  const TWPRTFTextInput& e = *engine_;
  switch (query) {
    case Qt::ImEnabled:
      return !GetReadOnly();
    case Qt::ImCursorRectangle:
      return QRectF(caretRect_);
    case Qt::ImSurroundingText:
      return GetParagraphText();
    case Qt::ImCursorPosition: {
      int index = 0;
      if (e.CursorPar)
        for (const TLine* l = e.CursorPar->FirstLine; l && l != e.CursorLine; l = l->Next) index += l->Length;
      return index + e.CursorIndex;
    }
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}
