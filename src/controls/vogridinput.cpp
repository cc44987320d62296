// The data grid's input (see vogrid.h): record moves wrapped in the row
// steps, columns past the frozen ones, keys, the mouse and its wheel, touch
// panning, the record-position bar, multi-selection, the in-place editor and
// what it writes, deleting with its questions.
#include <QApplication>
#include <QGestureEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPanGesture>
#include <QScrollBar>
#include <QWheelEvent>

#include "controls/vogrid.h"
#include "core/convert.h"
#include "core/errors.h"
#include "core/statuscodes.h"
#include "platform/database/datasource.h"
#include "platform/database/fields.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"

using namespace ControlTypes;

namespace {

// Turns keys, clicks, the wheel, pan gestures, scroll-bar actions and title drags into record
// moves on the active data set and column moves on the grid; most moves made for the user are
// wrapped in RowExit before and RowEnter after, so the program's row hooks run around them. Typed
// text stays in the line editor until UpdateData writes it into the current field, and
// CommitEditor then posts it; most ways of leaving a cell call UpdateData first. A multi-selection
// is a list of bookmarks in selected_, and selecting_, anchor_ and selectionOffset_ follow a Shift
// range. layoutLock_ is raised around moves of several steps, and LayoutChanged runs once when the
// lock falls back to zero with layoutPending_ set. GridInputCanModify treats a null data set, or a
// CanModify that throws, as not modifiable.
bool GridInputCanModify(TDataSet* ds) {
  try {
    return ds && ds->CanModify();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

// ---- Row and column steps ----

void TVODBGrid::RowExit() {
  // The flag stops a nested RowExit started from a RowExitEvent handler. With no row-exit program
  // or label, the method returns at once, so the dgCancelOnRowChange cancel below also never runs.
  if (inRowExit_ || (OnRowExitProg.isEmpty() && OnRowExitLabel.isEmpty())) return;
  inRowExit_ = true;
  try {
    // The text is written before the event, so RowExitEvent handlers find it in the field.
    if (EditorShowing()) UpdateData();
    emit RowExitEvent(this);
    TDataSet* ds = ActiveDataSet();
    // This is read after UpdateData, so it is true only when that write failed and left the editor
    // marked modified.
    const bool editorChange = EditorShowing() && editor_->isModified();
    // ResetLink works in two stages: a modified editor only gets its text reverted and the record
    // stays in edit; an unmodified editor lets the record's own changes be cancelled.
    if ((options_ & dgCancelOnRowChange) && ds && (ds->State() == dsInsert || ds->State() == dsEdit) &&
        (ds->Modified() || editorChange))
      ResetLink();
  } catch (const std::exception&) {
  }
  // Cleared after the catch as well, since exceptions inside are swallowed.
  inRowExit_ = false;
}

void TVODBGrid::RowEnter() {
  // Unlike in RowExit, the editor is written before the guard, so this happens even when no
  // row-enter program is set.
  if (EditorShowing()) UpdateData();
  if (inRowEnter_ || (OnRowEnterProg.isEmpty() && OnRowEnterLabel.isEmpty())) return;
  inRowEnter_ = true;
  emit RowEnterEvent(this);
  inRowEnter_ = false;
}

void TVODBGrid::MoveBy(int distance) {
  TDataSet* ds = ActiveDataSet();
  if (!ds) return;
  // RowExit runs whether or not the move succeeds. A move that throws counts as zero steps, so
  // RowEnter follows only a real change of record.
  RowExit();
  int moved = 0;
  try {
    moved = ds->MoveBy(distance);
  } catch (const std::exception&) {
  }
  if (moved != 0) RowEnter();
}

void TVODBGrid::MoveCol(int gridColumn) {
  if (EditorShowing()) UpdateData();
  // last is a grid column index that counts the indicator column. Example: indicator offset 1,
  // three columns, fixedCols_ 1 gives last = 3.
  const int last = int(columns_.size()) - 1 + IndicatorOffset();
  // There is no data column past the frozen ones, so nothing can become current.
  if (last < fixedCols_) return;
  // The request is clamped and then turned into a data column. Example from above: gridColumn 5
  // clamps to 3 and becomes data column 2; gridColumn 0 clamps to 1 and becomes data column 0.
  const int column = qBound(fixedCols_, gridColumn, last) - IndicatorOffset();
  // Choosing the same column only scrolls it into view; no exit or enter events fire.
  if (column == currentColumn_) {
    EnsureColumnShown(column);
    return;
  }
  // inColExit_ stops a MoveCol called from a ColExitEvent handler from raising the exit event a
  // second time.
  if (!inColExit_) {
    inColExit_ = true;
    const int before = currentColumn_;
    emit ColExitEvent(this);
    inColExit_ = false;
    if (currentColumn_ != before) return;  // the program chose a column itself
  }
  // With dgAlwaysShowEditor the editor stays up and is shown again at the new column after
  // ColEnterEvent, if that cell can be edited.
  if (!(options_ & dgAlwaysShowEditor)) HideEditor();
  currentColumn_ = column;
  EnsureColumnShown(column);
  viewport()->update();
  titles_->update();
  emit ColEnterEvent(this);
  if ((options_ & dgAlwaysShowEditor) && CanEditShow()) ShowEditor();
}

// ---- Editing ----

bool TVODBGrid::CanEditModify() const {
  // The whole chain must hold: a data set, a grid that is not read-only, dgEditing, and a data set
  // that can be modified.
  TDataSet* ds = ActiveDataSet();
  if (!ds || readOnly_ || !(options_ & dgEditing) || !GridInputCanModify(ds)) return false;
  // The size_t cast also turns a negative currentColumn_ into an out-of-range index, so both cases
  // fail here.
  if (size_t(currentColumn_) >= columns_.size() || columns_[size_t(currentColumn_)].ReadOnly) return false;
  TField* f = ds->FindField(columns_[size_t(currentColumn_)].FieldName);
  // Fields that are missing, read-only or calculated are never edited.
  if (!f || f->ReadOnly || f->Calculated()) return false;
  // With dgPreventCreate, an empty grid is never editable.
  if (rows_.empty() && (options_ & dgPreventCreate)) return false;
  return true;
}

bool TVODBGrid::CanEditShow() const {
  // While NextCell or ClickAt hold layoutLock_, the editor cannot show in the middle of their
  // moves. Passing CanEditModify guarantees a data set and an in-range column for the lines below.
  if (layoutLock_ > 0 || !CanEditModify()) return false;
  const TVOGridColumn& c = columns_[size_t(currentColumn_)];
  // A column bound to several FieldNames is not edited in place.
  if (!c.FieldNames.isEmpty()) return false;
  TField* f = ActiveDataSet()->FindField(c.FieldName);
  // Memo, graphic and blob fields get no line editor.
  return f && f->DataType() != ftMemo && f->DataType() != ftGraphic && f->DataType() != ftBlob;
}

bool TVODBGrid::EditorShowing() const { return editor_ && editor_->isVisible(); }

void TVODBGrid::ShowEditor(const QString& start, bool selectAll) {
  // A null start loads the field's text. A non-null start, such as a typed character, replaces the
  // text and marks it modified, so UpdateData writes it even if nothing more is typed.
  if (!CanEditShow() || recordRow_ < 0) return;
  EnsureRowShown(recordRow_);
  EnsureColumnShown(currentColumn_);
  const QRect cell = visualRect(model_->index(recordRow_, currentColumn_));
  // An empty rectangle means the cell has no place on screen even after scrolling, so no editor is
  // shown.
  if (cell.isEmpty()) return;
  // The editor is created once, as a child of the viewport, and its keys and focus loss go through
  // this grid's eventFilter.
  if (!editor_) {
    editor_ = new QLineEdit(viewport());
    editor_->setFrame(false);
    editor_->installEventFilter(this);
  }
  TDataSet* ds = ActiveDataSet();
  TField* f = ds->FindField(columns_[size_t(currentColumn_)].FieldName);
  const QRect button = EditButtonRect(recordRow_, currentColumn_);
  // The editor is narrowed by the edit button's width, leaving the button's area uncovered.
  editor_->setGeometry(button.isEmpty() ? cell : cell.adjusted(0, 0, -button.width(), 0));
  editor_->setFont(columns_[size_t(currentColumn_)].HasFont ? columns_[size_t(currentColumn_)].Font : font());
  // String fields with a positive Size cap the length at that Size; every other field gets 32767.
  editor_->setMaxLength(f && f->DataType() == ftString && f->Size > 0 ? f->Size : 32767);
  editor_->setText(start.isNull() ? (f ? f->AsString() : QString()) : start);
  editor_->setModified(!start.isNull());
  if (selectAll) editor_->selectAll();
  else editor_->deselect();
  editor_->show();
  editor_->setFocus();
}

void TVODBGrid::HideEditor() {
  if (!EditorShowing()) return;
  // Focus is read before hiding, since hiding a focused widget moves focus away. The grid takes
  // focus back only when the editor had it.
  const bool focused = editor_->hasFocus();
  // Clearing the flag means the hidden text is never written by a later UpdateData.
  editor_->setModified(false);
  editor_->hide();
  if (focused) setFocus();
}

// The editor's text into the current field. Dates and times are read by the
// system's own conversions; what does not read, or what the field refuses,
// leaves the field as it was and sets the state code.
bool TVODBGrid::UpdateData() {
  TDataSet* ds = ActiveDataSet();
  // True means there was nothing to write (no editor, unchanged text, no data set, or a bad
  // column), and callers go on as after a good write.
  if (!EditorShowing() || !editor_->isModified() || !ds || size_t(currentColumn_) >= columns_.size()) return true;
  TField* f = ds->FindField(columns_[size_t(currentColumn_)].FieldName);
  if (!f) return true;
  const QString text = editor_->text();
  const TFieldType type = f->DataType();
  double stamp = 0;
  // Blank text for a date or time field is not parsed; it goes through SetText like any other
  // text.
  const bool dated = (type == ftDate || type == ftDateTime || type == ftTime) && !text.trimmed().isEmpty();
  if (dated) {
    try {
      stamp = type == ftTime ? TextToTime(text) : TextToDateTime(text);
    } catch (const std::exception&) {
      // A parse failure returns before Edit is called, so the data set's state is not touched.
      Rt().StateCode = ErrInvalidDate;
      return false;
    }
  }
  const bool wasBrowsing = ds->State() == dsBrowse;
  try {
    // A browsing data set is put into edit mode before the field is set.
    if (wasBrowsing) ds->Edit();
    if (dated) f->SetAsDateTime(stamp);
    else f->SetText(text);
  } catch (const std::exception&) {
    Rt().StateCode = ErrInvalidFieldValue;
    // Only the Edit this call began is cancelled, and only if the record holds no other change, so
    // earlier changes survive a refused value.
    if (wasBrowsing && ds->State() == dsEdit && !ds->Modified()) {
      try {
        ds->Cancel();
      } catch (const std::exception&) {
      }
    }
    return false;
  }
  // The flag is cleared only after a good write, so a second call does not write the same text
  // again.
  editor_->setModified(false);
  return true;
}

// Enter in the editor: the text is written and the record posted.
bool TVODBGrid::CommitEditor() {
  // A failed write returns before the post, and the editor stays open with its text.
  if (!UpdateData()) return false;
  TDataSet* ds = ActiveDataSet();
  try {
    // Only a record in edit or insert mode is posted. A browsing record with nothing written is
    // left alone.
    if (ds && (ds->State() == dsEdit || ds->State() == dsInsert)) ds->Post();
  } catch (const std::exception& e) {
    Rt().StateCode = ErrInvalidFieldValue;
    // The engine's own message is shown, and the editor stays open so the value can be fixed.
    Prompts().MessageBox(QStringLiteral("Error"), QString::fromUtf8(e.what()), mtError, mbOK, mbOK);
    return false;
  }
  HideEditor();
  return true;
}

// Escape: the editor's change goes, else the record's.
void TVODBGrid::ResetLink() {
  TDataSet* ds = ActiveDataSet();
  // Escape in two steps, as in eventFilter and keyPressEvent: the first press, with changed editor
  // text, restores the field's value; a press with an unchanged editor cancels the record's edit
  // or insert.
  if (EditorShowing() && editor_->isModified()) {
    TField* f = ds ? ds->FindField(columns_[size_t(currentColumn_)].FieldName) : nullptr;
    editor_->setText(f ? f->AsString() : QString());
    editor_->setModified(false);
    return;
  }
  if (ds && (ds->State() == dsEdit || ds->State() == dsInsert)) {
    try {
      ds->Cancel();
    } catch (const std::exception&) {
    }
  }
}

void TVODBGrid::edit(const QModelIndex& index) {
  // An invalid index keeps the current cell, and the editor opens there.
  if (index.isValid()) setCurrentIndex(index);
  ShowEditor();
}

void TVODBGrid::RefreshData() {
  TDataSet* ds = ActiveDataSet();
  if (!ds) return;
  try {
    // A pending edit is posted before closing, so it is not thrown away by the reopen.
    if ((ds->State() == dsEdit || ds->State() == dsInsert) && ds->CanModify()) ds->Post();
    // The bookmark is taken before Close. If it cannot be found again after Open, the first record
    // becomes current instead.
    const QByteArray mark = ds->GetBookmark();
    ds->Close();
    ds->Open();
    try {
      if (!mark.isEmpty()) ds->GotoBookmark(mark);
    } catch (const std::exception&) {
      ds->First();
    }
  } catch (const std::exception&) {
  }
  // The layout is refreshed even when the reload threw.
  LayoutChanged();
}

// ---- Selection ----

bool TVODBGrid::IsSelected(const QByteArray& mark) const {
  // An empty bookmark never counts as selected, and a record is looked up by its bookmark bytes in
  // the list.
  return !mark.isEmpty() && std::find(selected_.begin(), selected_.end(), mark) != selected_.end();
}

bool TVODBGrid::CurrentRowSelected() const {
  TDataSet* ds = ActiveDataSet();
  return ds && IsSelected(ds->GetBookmark());
}

void TVODBGrid::SetCurrentRowSelected(bool selected) {
  TDataSet* ds = ActiveDataSet();
  if (!ds) return;
  const QByteArray mark = ds->GetBookmark();
  // A record without a bookmark cannot be selected. The checks below keep the list free of
  // duplicates.
  if (mark.isEmpty()) return;
  const auto at = std::find(selected_.begin(), selected_.end(), mark);
  if (selected && at == selected_.end()) selected_.push_back(mark);
  else if (!selected && at != selected_.end()) selected_.erase(at);
  viewport()->update();
}

void TVODBGrid::ClearSelection() {
  // selecting_ is reset even when the list is already empty, so the next Shift move starts a new
  // range.
  selecting_ = false;
  if (selected_.empty()) return;
  selected_.clear();
  viewport()->update();
}

// Every record, walked with the controls held.
void TVODBGrid::SelectAll() {
  TDataSet* ds = ActiveDataSet();
  if (!ds || !(options_ & dgMultiSelect)) return;
  // The old list is replaced, not extended.
  selected_.clear();
  const QByteArray mark = ds->GetBookmark();
  // Controls are disabled so that walking every record does not repaint the grid for each step.
  // They are enabled again even if the walk throws.
  ds->DisableControls();
  try {
    for (ds->First(); !ds->Eof(); ds->Next()) selected_.push_back(ds->GetBookmark());
    // The walk ends on the record that was current before it.
    if (!mark.isEmpty()) ds->GotoBookmark(mark);
  } catch (const std::exception&) {
  }
  ds->EnableControls();
  viewport()->update();
}

// One record on or back, with the Shift-range rules.
void TVODBGrid::SelectionMove(const QByteArray& from, bool forward, bool extend) {
  TDataSet* ds = ActiveDataSet();
  if (!(options_ & dgMultiSelect) || !ds) return;
  // from is the bookmark before the move and now the one after it.
  const QByteArray now = ds->GetBookmark();
  // A move without Shift drops the whole selection.
  if (!extend) {
    ClearSelection();
    return;
  }
  // The first Shift step anchors at the record left behind and selects it. selectionOffset_ then
  // counts the steps from there, positive going forward.
  if (!selecting_) {
    selecting_ = true;
    anchor_ = from;
    selectionOffset_ = 0;
    if (!IsSelected(from)) selected_.push_back(from);
  }
  // If the record did not change, nothing more is added or removed.
  if (now == from) return;
  // A step back toward the anchor unselects the record left behind. Example: anchor at row 5, two
  // Shift+Down steps give offset 2 with rows 5, 6 and 7 selected; Shift+Up is then toward the
  // anchor, so the offset becomes 1 and row 7 is removed.
  const bool towardsAnchor = (forward && selectionOffset_ < 0) || (!forward && selectionOffset_ > 0);
  selectionOffset_ += forward ? 1 : -1;
  if (towardsAnchor) {
    const auto at = std::find(selected_.begin(), selected_.end(), from);
    if (at != selected_.end()) selected_.erase(at);
  } else if (!IsSelected(now)) {
    selected_.push_back(now);
  }
  viewport()->update();
}

// Callers have already checked the data set. The cancel is wrapped in the row steps as if it were
// a move.
void TVODBGrid::CancelEmptyInsert() {
  TDataSet* ds = ActiveDataSet();
  RowExit();
  try {
    ds->Cancel();
  } catch (const std::exception&) {
  }
  RowEnter();
}

void TVODBGrid::NextRecord(bool forward, bool select, bool extend) {
  TDataSet* ds = ActiveDataSet();
  if (!ds) return;
  const bool editorChange = EditorShowing() && editor_->isModified();
  // An empty insert is a new record with no changed field and no typed text.
  const bool emptyInsert = ds->State() == dsInsert && !ds->Modified() && !editorChange;
  if (forward) {
    // Going forward from an empty new record cancels it unless the data set is at Eof, where the
    // record is kept and nothing moves. This stops Down from appending one blank record after
    // another.
    if (emptyInsert) {
      if (!ds->Eof()) CancelEmptyInsert();
      return;
    }
  } else if (emptyInsert && ds->Eof()) {
    CancelEmptyInsert();
    return;
  }
  if (ds->State() == dsEdit || ds->State() == dsInsert) {
    // Leaving the record posts what was typed, as the data set does on a move.
    if (EditorShowing() && !UpdateData()) return;
  }
  // Taken before the move, since SelectionMove needs the record being left.
  const QByteArray from = ds->GetBookmark();
  RowExit();
  int moved = 0;
  try {
    moved = ds->MoveBy(forward ? 1 : -1);
  } catch (const std::exception& e) {
    // A move the engine refuses shows its message, and no RowEnter follows.
    Prompts().MessageBox(QStringLiteral("Error"), QString::fromUtf8(e.what()), mtError, mbOK, mbOK);
    return;
  }
  if (moved != 0) {
    RowEnter();
    if (select) SelectionMove(from, forward, extend);
    else ClearSelection();
  }
  // Down past the last record appends a new one when creating is allowed. Example: on the last
  // record, Down moves 0 at Eof, so Append and RowEnter run; another Down on that untouched record
  // takes the empty-insert branch above.
  if (forward && moved == 0 && ds->Eof() && GridInputCanModify(ds) && !readOnly_ && (options_ & dgEditing) &&
      !(options_ & dgPreventCreate)) {
    try {
      ds->Append();
    } catch (const std::exception&) {
    }
    RowEnter();
  }
}

void TVODBGrid::NextCell(bool forward) {
  const int count = int(columns_.size());
  if (count == 0) return;
  // first is the first data column after the frozen ones.
  const int first = fixedCols_ - IndicatorOffset();
  const int start = currentColumn_;
  int column = start;
  // The lock keeps record moves at a row wrap from relayouting or showing the editor part-way. Any
  // deferred layout runs once afterwards.
  ++layoutLock_;
  // The guard caps the walk at 2 * count + 3 steps, even when no column is a visible tab stop.
  for (int guard = 0; guard <= 2 * count + 2; ++guard) {
    column += forward ? 1 : -1;
    // Passing the last column moves to the next record and starts again at first. Example: 4
    // columns, first 1, current 3, forward gives 4, so NextRecord runs and the column becomes 1.
    if (column >= count) {
      NextRecord(true, false, false);
      column = first;
    } else if (column < first) {
      NextRecord(false, false, false);
      column = count - 1;
    }
    // Getting back to the starting column ends the walk, even after a record wrap.
    if (column == start) break;
    if (columns_[size_t(column)].TabStop && columns_[size_t(column)].Visible) break;
  }
  --layoutLock_;
  if (layoutLock_ == 0 && layoutPending_) LayoutChanged();
  // MoveCol takes a grid column, so the indicator offset is added back.
  MoveCol(column + IndicatorOffset());
}

// ---- Deleting ----

bool TVODBGrid::ConfirmDelete(int count) {
  // Without dgConfirmDelete no question is asked and deleting goes on.
  if (!(options_ & dgConfirmDelete)) return true;
  const QString text =
      count > 1 ? QStringLiteral("Delete all selected records?") : QStringLiteral("Delete record?");
  // Only an OK answer counts as yes.
  return Prompts().MessageBox(QStringLiteral("Confirm"), text, mtConfirmation, mbOK | mbCancel, mbOK) == mrOk;
}

// The selected records or the current one; a record the engine refuses to
// delete stays, and its message is shown.
void TVODBGrid::DeleteCurrentOrSelected() {
  TDataSet* ds = ActiveDataSet();
  if (!ds) return;
  try {
    if (selected_.empty()) {
      // A new, unposted record is cancelled rather than deleted.
      if (ds->State() == dsInsert) {
        ds->Cancel();
        return;
      }
      if (!ds->IsEmpty()) ds->Delete();
      return;
    }
    // The loop works on a copy because each deleted mark is erased from selected_ inside it.
    const std::vector<QByteArray> marks = selected_;
    for (const QByteArray& mark : marks) {
      ds->GotoBookmark(mark);
      ds->Delete();
      // A mark is removed only after its delete succeeds. When one throws, the loop stops and that
      // mark and the ones after it stay selected.
      selected_.erase(std::find(selected_.begin(), selected_.end(), mark));
    }
  } catch (const std::exception& e) {
    Prompts().MessageBox(QStringLiteral("Error"), QString::fromUtf8(e.what()), mtError, mbOK, mbOK);
    // The rows are read again after a failure, so the grid shows what the engine kept.
    ReadRows();
  }
  viewport()->update();
}

void TVODBGrid::DeleteRecords() {
  TDataSet* ds = ActiveDataSet();
  if (!ds) return;
  if (options_ & dgConfirmDelete) {
    // This asks Yes/No with No as the default, unlike ConfirmDelete's OK/Cancel, and the text
    // depends on whether two or more records are selected.
    const QString text = selected_.size() < 2 ? QStringLiteral("Do you really want to delete record??")
                                              : QStringLiteral("Do you really want to delete a selected records?");
    if (Prompts().MessageBox(QStringLiteral("Confirm"), text, mtConfirmation, mbYes | mbNo, mbNo) != mrYes) return;
  }
  DeleteCurrentOrSelected();
}

// ---- Keys ----

bool TVODBGrid::event(QEvent* event) {
  // Accepting the override sends Escape on to keyPressEvent as a key press, instead of letting a
  // window shortcut take it.
  if (event->type() == QEvent::ShortcutOverride) {
    // Escape is the grid's while it has an edit, a new record or a selection to drop.
    auto* key = static_cast<QKeyEvent*>(event);
    TDataSet* ds = ActiveDataSet();
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && ds &&
        (ds->State() == dsEdit || ds->State() == dsInsert || EditorShowing() || !selected_.empty())) {
      event->accept();
      return true;
    }
  }
  // Tab is caught here because the standard event handling would otherwise use Tab and Backtab to
  // move focus out of the grid.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Tab moves between cells when the options say so.
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (options_ & dgTabs) &&
        !(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
      keyPressEvent(key);
      return true;
    }
  }
  if (event->type() == QEvent::Gesture) {
    auto* gestures = static_cast<QGestureEvent*>(event);
    if (auto* pan = static_cast<QPanGesture*>(gestures->gesture(Qt::PanGesture))) {
      // The hot spot is mapped into grid coordinates, and the pan's offset is added to it.
      PanBy(mapFromGlobal(pan->hotSpot().toPoint()) + pan->offset().toPoint(), int(pan->state()));
      gestures->accept(pan);
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void TVODBGrid::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // The keypad modifier is removed, so keypad arrows and keys act like the main ones.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  const bool ctrl = mods & Qt::ControlModifier, shift = mods & Qt::ShiftModifier;
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  // Ctrl+Enter on a cell that shows an edit button acts as a click on the button.
  if (enter && ctrl && !EditButtonRect(recordRow_, currentColumn_).isEmpty()) {
    event->accept();
    emit EditButtonClicked(this);
    return;
  }
  if (mouseRow_ >= 0) mouseRow_ = -1;  // cleared without a repaint
  TDataSet* ds = ActiveDataSet();
  // With no data set, keys go to the base class.
  if (!ds) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  event->accept();
  const int page = qMax(1, VisibleRowCount());
  const int last = int(columns_.size()) - 1 + IndicatorOffset();
  // With one column, or with dgRowSelect, plain Home and End go to the first and last record
  // instead of the first and last column.
  const bool single = columns_.size() <= 1 || (options_ & dgRowSelect);
  auto move = [&](int by) {
    ClearSelection();
    MoveBy(by);
  };
  auto ends = [&](bool toLast) {
    ClearSelection();
    RowExit();
    try {
      if (toLast) ds->Last();
      else ds->First();
    } catch (const std::exception&) {
    }
    RowEnter();
  };
  if (ctrl && !shift) {
    switch (key) {
      case Qt::Key_Up:
      case Qt::Key_PageUp:
        // Ctrl+Up goes to the top visible row. Example: recordRow_ 7 and topRow_ 3 give a move of
        // -4.
        move(-(recordRow_ - topRow_));
        return;
      case Qt::Key_Down:
      case Qt::Key_PageDown:
        // Ctrl+Down goes to the bottom visible row, clipped to the loaded rows. Example: topRow_
        // 3, page 10, 8 rows and recordRow_ 7 give min(8, 13) - 1 - 7 = 0.
        move(qMin(int(rows_.size()), topRow_ + page) - 1 - recordRow_);
        return;
      case Qt::Key_Home:
        ends(false);
        return;
      case Qt::Key_End:
        ends(true);
        return;
      case Qt::Key_Left:
        MoveCol(fixedCols_);
        return;
      case Qt::Key_Right:
        MoveCol(last);
        return;
      case Qt::Key_Delete:
        // Ctrl+Delete needs a grid that is not read-only, a data set that can be modified, and no
        // dgPreventDelete, and then the answer from ConfirmDelete.
        if (!readOnly_ && GridInputCanModify(ds) && !(options_ & dgPreventDelete) &&
            ConfirmDelete(int(selected_.size())))
          DeleteCurrentOrSelected();
        return;
      default:
        break;
    }
  }
  if (shift && !ctrl) {
    switch (key) {
      case Qt::Key_Backtab:
      case Qt::Key_Tab:
        NextCell(false);
        return;
      case Qt::Key_PageUp:
        // Shift+PageUp and Shift+PageDown call MoveBy directly, so the selection is kept.
        MoveBy(-page);
        return;
      case Qt::Key_PageDown:
        MoveBy(page);
        return;
      case Qt::Key_Up:
        NextRecord(false, true, true);
        return;
      case Qt::Key_Down:
        NextRecord(true, true, true);
        return;
      default:
        // Other keys with Shift type text.
        break;
    }
  }
  if (!ctrl && !shift) {
    switch (key) {
      case Qt::Key_Tab:
        // Alt+Tab is left alone.
        if (!(mods & Qt::AltModifier)) NextCell(true);
        return;
      case Qt::Key_Escape:
        // Escape reverts the editor or the record, drops the selection, and hides the editor
        // unless it is always shown.
        ResetLink();
        ClearSelection();
        if (!(options_ & dgAlwaysShowEditor)) HideEditor();
        return;
      case Qt::Key_PageUp:
        move(-page);
        return;
      case Qt::Key_PageDown:
        move(page);
        return;
      case Qt::Key_Home:
        if (single) ends(false);
        else MoveCol(fixedCols_);
        return;
      case Qt::Key_End:
        if (single) ends(true);
        else MoveCol(last);
        return;
      case Qt::Key_Left:
        // With dgRowSelect, Left and Right step through records instead of columns.
        if (options_ & dgRowSelect) NextRecord(false, false, false);
        else MoveCol(currentColumn_ + IndicatorOffset() - 1);
        return;
      case Qt::Key_Right:
        if (options_ & dgRowSelect) NextRecord(true, false, false);
        else MoveCol(currentColumn_ + IndicatorOffset() + 1);
        return;
      case Qt::Key_Up:
        // Plain Up and Down pass select without extend, so with dgMultiSelect the selection is
        // dropped on a move.
        NextRecord(false, true, false);
        return;
      case Qt::Key_Down:
        NextRecord(true, true, false);
        return;
      case Qt::Key_Insert:
        // Insert adds a new record only under the same rules as appending at the end.
        if (GridInputCanModify(ds) && !readOnly_ && (options_ & dgEditing) && !(options_ & dgPreventCreate)) {
          ClearSelection();
          RowExit();
          try {
            ds->Insert();
          } catch (const std::exception&) {
          }
          RowEnter();
        }
        return;
      case Qt::Key_F2:
        ShowEditor();
        return;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // Enter opens the editor, or writes and posts when the editor is open.
        if (EditorShowing()) CommitEditor();
        else ShowEditor();
        return;
      default:
        break;
    }
  }
  // A character starts the editor with it.
  const QString text = event->text();
  // A printable character opens the editor with that character as its whole text, unselected, so
  // typing goes on after it. Ctrl chords never do.
  if (!ctrl && !text.isEmpty() && text[0].isPrint() && CanEditShow()) {
    ShowEditor(text, false);
    return;
  }
  // Ignored keys go on to the parent widgets.
  event->ignore();
}

// The editor's own keys: Enter writes and posts, Escape drops, moves write first.
bool TVODBGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editor_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // Ctrl+Enter is not handled here and goes on to the editor.
        if (key->modifiers() & Qt::ControlModifier) break;
        CommitEditor();
        return true;
      case Qt::Key_Escape:
        ResetLink();
        HideEditor();
        return true;
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
        // A refused value keeps the editor open and blocks the move.
        if (!UpdateData()) return true;
        HideEditor();
        // The key is replayed in the grid's handler after the editor hides. Tab reaches
        // keyPressEvent directly this way, so the dgTabs check in event() is not applied.
        keyPressEvent(key);
        return true;
      default:
        break;
    }
  }
  if (watched == editor_ && event->type() == QEvent::FocusOut) {
    auto* focus = static_cast<QFocusEvent*>(event);
    // Losing focus to a popup, or to the grid itself, writes nothing here; the grid's own
    // focusOutEvent deals with leaving.
    if (focus->reason() != Qt::PopupFocusReason && QApplication::focusWidget() != this) UpdateData();
  }
  return QAbstractScrollArea::eventFilter(watched, event);
}

// ---- Focus ----

void TVODBGrid::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

// Leaving the grid: an untouched new record goes; an edit that both the
// record and the editor hold goes with dgCancelOnRowChange; else the
// editor's text is written.
void TVODBGrid::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
  QWidget* now = QApplication::focusWidget();
  // Focus moving to the editor or to any other child of the grid is not a real leave.
  if (now && (now == editor_ || isAncestorOf(now))) return;
  TDataSet* ds = ActiveDataSet();
  if (!ds) return;
  const bool editorChange = EditorShowing() && editor_->isModified();
  try {
    // With dgCancelOnExit, an untouched new record is dropped.
    if ((options_ & dgCancelOnExit) && ds->State() == dsInsert && !ds->Modified() && !editorChange) {
      ds->Cancel();
    } else if ((options_ & dgCancelOnRowChange) && (ds->State() == dsInsert || ds->State() == dsEdit) &&
               ds->Modified() && editorChange) {
      ds->Cancel();
      HideEditor();
    } else if (!UpdateData()) {
      setFocus();
    }
  } catch (const std::exception&) {
    setFocus();
  }
}

// ---- Mouse ----

bool TVODBGrid::viewportEvent(QEvent* event) {
  // Gestures delivered to the viewport go through the grid's event(), where pans are handled.
  if (event->type() == QEvent::Gesture) return TVODBGrid::event(event);
  return QAbstractScrollArea::viewportEvent(event);
}

void TVODBGrid::ClickAt(const QPoint& point, Qt::KeyboardModifiers mods) {
  TDataSet* ds = ActiveDataSet();
  const int row = RowAt(point.y()), column = DataColumnAt(point.x());
  if (!ds || row < 0) return;
  // changedCell is worked out before any move, while recordRow_ and currentColumn_ still name the
  // old cell.
  const bool changedCell = row != recordRow_ || (column >= 0 && column != currentColumn_);
  // noted is the record current before the click, the start of a Shift range.
  const QByteArray noted = ds->GetBookmark();
  ++layoutLock_;
  // The record moves by the row difference. With no current row (recordRow_ < 0), no record move
  // is made.
  if (row != recordRow_ && recordRow_ >= 0) MoveBy(row - recordRow_);
  // Clicks on frozen columns do not change the current column.
  if (column >= 0 && column + IndicatorOffset() >= fixedCols_) MoveCol(column + IndicatorOffset());
  --layoutLock_;
  if (layoutLock_ == 0 && layoutPending_) LayoutChanged();
  if (options_ & dgMultiSelect) {
    const bool ctrl = mods & Qt::ControlModifier, shift = mods & Qt::ShiftModifier;
    // A plain click leaves only the clicked record selected; Ctrl toggles the clicked record
    // alone.
    if (!shift) {
      selecting_ = false;
      if (ctrl) {
        SetCurrentRowSelected(!CurrentRowSelected());
      } else {
        selected_.clear();
        SetCurrentRowSelected(true);
      }
    } else if (selected_.empty()) {
      SetCurrentRowSelected(!CurrentRowSelected());
    } else {
      // From the noted record towards the clicked one, selecting each.
      const QByteArray target = ds->GetBookmark();
      const int clickedRow = RowOfBookmark(target), notedRow = RowOfBookmark(noted);
      // The direction comes from on-screen rows. If either bookmark is not among the loaded rows,
      // the walk goes forward.
      const bool back = notedRow >= 0 && clickedRow >= 0 ? clickedRow < notedRow : false;
      ds->DisableControls();
      try {
        ds->GotoBookmark(noted);
        // The walk steps one record at a time from the noted record, adding each one until the
        // clicked record, a stop, or 100000 steps. The noted record itself is not added by the
        // walk.
        for (int guard = 0; guard < 100000; ++guard) {
          if (ds->MoveBy(back ? -1 : 1) == 0) break;
          const QByteArray mark = ds->GetBookmark();
          if (!IsSelected(mark)) selected_.push_back(mark);
          if (mark == target) break;
        }
        ds->GotoBookmark(target);
      } catch (const std::exception&) {
      }
      ds->EnableControls();
      viewport()->update();
    }
  }
  // The editor opens only on a click in the cell that was already current, with neither Ctrl nor
  // Shift, or on any click with dgAlwaysShowEditor. Example: a first click on a cell makes it
  // current, and a second click opens the editor.
  if (!(options_ & dgAlwaysShowEditor) && (changedCell || (mods & (Qt::ControlModifier | Qt::ShiftModifier)))) {
    viewport()->update();
    return;
  }
  ShowEditor();
}

void TVODBGrid::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const int row = RowAt(at.y()), column = DataColumnAt(at.x());
  // A click first takes the focus; a grid that cannot take it ignores the click.
  if (!isEnabled() || !isVisible()) return;
  // Focus is taken unless the grid or its editor already holds it.
  if (!hasFocus() && !(editor_ && editor_->hasFocus())) setFocus(Qt::MouseFocusReason);
  if (event->button() == Qt::RightButton) {
    // A right click on a data cell opens the menu; the current record stays.
    if (row >= 0 && column >= 0) PopUpAt(event->globalPosition().toPoint());
    event->accept();
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  event->accept();
  // A click on the current cell's edit button raises the button event and leaves the record where
  // it is.
  if (row >= 0 && row == recordRow_ && column == currentColumn_ &&
      EditButtonRect(row, column).contains(at)) {
    emit EditButtonClicked(this);
    return;
  }
  // The editor's text is written before the click moves the record or column.
  if (EditorShowing()) UpdateData();
  ClickAt(at, event->modifiers());
}

void TVODBGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click on a data row opens the editor, and the base class still sees the event.
  if (event->button() == Qt::LeftButton && RowAt(event->position().toPoint().y()) >= 0) ShowEditor();
  QAbstractScrollArea::mouseDoubleClickEvent(event);
}

void TVODBGrid::mouseMoveEvent(QMouseEvent* event) {
  // mouseRow_ is the row under the pointer counted from topRow_, or -1 when the pointer is off the
  // rows. The viewport is repainted only when it changes, and never during a left drag.
  if (!(event->buttons() & Qt::LeftButton) && (options_ & dgRowHighLight)) {
    const int row = RowAt(event->position().toPoint().y());
    const int screenRow = row >= 0 ? row - topRow_ : -1;
    if (screenRow != mouseRow_) {
      mouseRow_ = screenRow;
      viewport()->update();
    }
  }
  QAbstractScrollArea::mouseMoveEvent(event);
}

void TVODBGrid::leaveEvent(QEvent* event) {
  // Leaving the grid clears the hover row.
  if (mouseRow_ >= 0 && (options_ & dgRowHighLight)) {
    mouseRow_ = -1;
    viewport()->update();
  }
  QAbstractScrollArea::leaveEvent(event);
}

// One notch of the wheel, of any size, is one Up or Down.
void TVODBGrid::wheelEvent(QWheelEvent* event) {
  TDataSet* ds = ActiveDataSet();
  const int delta = event->angleDelta().y();
  // A horizontal-only wheel, or a grid with no data set, scrolls through the base class.
  if (!ds || delta == 0) {
    QAbstractScrollArea::wheelEvent(event);
    return;
  }
  event->accept();
  // A plain Up or Down is built, so the wheel follows the key rules, including clearing the
  // selection and appending past the end.
  QKeyEvent key(QEvent::KeyPress, delta > 0 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
  keyPressEvent(&key);
}

// The record-position bar: lines and pages move records, the ends go to
// the first and last, the thumb by where it is let go.
void TVODBGrid::VerticalAction(int action) {
  TDataSet* ds = ActiveDataSet();
  if (!ds) return;
  const int page = VisibleRowCount();
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
      // A line up goes to one row above the top visible row. Example: recordRow_ 7 and topRow_ 3
      // give -5, row 2.
      MoveBy(-(recordRow_ - topRow_) - 1);
      break;
    case QAbstractSlider::SliderSingleStepAdd:
      // A line down goes to the first row below the visible window. Example: topRow_ 3, page 10,
      // 20 rows and recordRow_ 7 give 13 - 7 = 6, row 13.
      MoveBy(qMin(int(rows_.size()), topRow_ + page) - recordRow_);
      break;
    case QAbstractSlider::SliderPageStepSub:
      MoveBy(-page);
      break;
    case QAbstractSlider::SliderPageStepAdd:
      MoveBy(page);
      break;
    case QAbstractSlider::SliderToMinimum:
    case QAbstractSlider::SliderToMaximum:
      RowExit();
      try {
        if (action == QAbstractSlider::SliderToMinimum) ds->First();
        else ds->Last();
      } catch (const std::exception&) {
      }
      RowEnter();
      break;
    case QAbstractSlider::SliderMove: {
      const int position = verticalScrollBar()->sliderPosition();
      // The thumb is read by position: 0 and 4 go to the ends, 1 and 3 move a page, and any other
      // position moves nothing.
      if (position == 0 || position == 4) {
        VerticalAction(position == 0 ? QAbstractSlider::SliderToMinimum : QAbstractSlider::SliderToMaximum);
        return;
      }
      if (position == 1) MoveBy(-page);
      else if (position == 3) MoveBy(page);
      break;
    }
    default:
      break;
  }
  // Queued, so the bar is updated after the current slider action returns.
  QMetaObject::invokeMethod(this, [this] { UpdateScrollBars(); }, Qt::QueuedConnection);
}

// A pan: sideways moves columns, up and down records; pulled down from the
// first record it reads the data again.
void TVODBGrid::PanBy(const QPoint& point, int state) {
  TDataSet* ds = ActiveDataSet();
  // Pans act only while browsing, so an edit in progress is never moved away from.
  if (!ds || ds->State() != dsBrowse) return;
  if (state == Qt::GestureStarted) {
    panOrigin_ = point;
    // Refresh by pulling is armed only when the pan starts on the first row with windowAtStart_
    // set.
    panStartedAtTop_ = recordRow_ == 0 && windowAtStart_;
    return;
  }
  if (state != Qt::GestureUpdated) return;
  QKeyEvent* key = nullptr;
  const int dy = point.y() - panOrigin_.y(), dx = point.x() - panOrigin_.x();
  // pitch is the height of one row plus its grid line when dgRowLines is on.
  const int pitch = rowHeight_ + ((options_ & dgRowLines) ? 1 : 0);
  // A sideways step needs less than half a row of vertical drag and at least 4 pixels across; a
  // drag to the left acts as Right. Example: rowHeight_ 20 with lines gives pitch 21 and half 10,
  // so dy 6 and dx -9 gives Right.
  if (qAbs(dy) < pitch / 2 && qAbs(dx) >= 4) {
    key = new QKeyEvent(QEvent::KeyPress, dx < 0 ? Qt::Key_Right : Qt::Key_Left, Qt::NoModifier);
  } else if (qAbs(dy) >= pitch / 2) {
    // Dragging down acts as Up.
    key = new QKeyEvent(QEvent::KeyPress, dy > 0 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
  } else {
    return;
  }
  const bool down = dy > 0;
  keyPressEvent(key);
  delete key;
  // The refresh can happen only on the first update after the start, since the flag is cleared
  // just after, and only when the data set has no pending updates.
  if (panStartedAtTop_ && down && recordRow_ == 0 && windowAtStart_ && !ds->UpdatesPending()) RefreshData();
  panStartedAtTop_ = false;
  // The origin moves to the current point, so each further step needs another half row or 4
  // pixels.
  panOrigin_ = point;
}

// ---- Titles: sizing and moving columns ----

void TVODBGrid::TitlesMouse(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // A border is found within 2 pixels of a column's right edge. Columns with a negative ColumnX
  // are skipped.
  auto borderAt = [&](int x) {
    for (int i = 0; i < int(columns_.size()); ++i) {
      const int left = ColumnX(i);
      if (left >= 0 && qAbs(left + columns_[size_t(i)].Width - x) <= 2) return i;
    }
    return -1;
  };
  const bool resize = options_ & dgColumnResize;
  // With dgColumnResize, a press near a border starts sizing and anywhere else marks the column
  // for moving. Without the option, neither starts.
  if (event->type() == QEvent::MouseButtonPress && event->button() == Qt::LeftButton && resize) {
    sizingColumn_ = borderAt(at.x());
    sizingFrom_ = at.x();
    movingColumn_ = sizingColumn_ < 0 ? DataColumnAt(at.x()) : -1;
    return;
  }
  if (event->type() == QEvent::MouseMove) {
    // The split cursor shows during sizing or over a border.
    titles_->setCursor(resize && (sizingColumn_ >= 0 || borderAt(at.x()) >= 0) ? Qt::SplitHCursor : Qt::ArrowCursor);
    if ((event->buttons() & Qt::LeftButton) && sizingColumn_ >= 0) {
      TVOGridColumn& c = columns_[size_t(sizingColumn_)];
      // The width grows by the drag since the last move and never goes below 4. The list entry
      // stores it scaled by 100 / GridZoom: width 150 at zoom 150 stores 100, and the result is at
      // least 1.
      c.Width = qMax(4, c.Width + at.x() - sizingFrom_);
      sizingFrom_ = at.x();
      // The lists keep the width at 100 % for the next layout and save.
      if (c.Entry >= 0 && c.Entry < RealColumnWidths.size())
        RealColumnWidths[c.Entry] = QString::number(qMax(1, MulDiv(c.Width, 100, qMax(1, GridZoom))));
      // Marks the widths as set by the user.
      widthsChangedByUser_ = true;
      UpdateScrollBars();
      titles_->update();
      viewport()->update();
    }
    return;
  }
  if (event->type() == QEvent::MouseButtonRelease) {
    const int target = DataColumnAt(at.x());
    // Letting go over a different data column moves the dragged column there.
    if (movingColumn_ >= 0 && target >= 0 && target != movingColumn_) {
      const int from = columns_[size_t(movingColumn_)].Entry, to = columns_[size_t(target)].Entry;
      if (from >= 0 && to >= 0) {
        // ColumnWidths is reordered to match, with both indices clamped to its size.
        if (!ColumnWidths.isEmpty()) ColumnWidths.move(qMin(from, int(ColumnWidths.size()) - 1), qMin(to, int(ColumnWidths.size()) - 1));
        MoveEntry(from, to);
        LayoutChanged();
      } else {
        // Columns without list entries only swap places on screen.
        std::swap(columns_[size_t(movingColumn_)], columns_[size_t(target)]);
        viewport()->update();
        titles_->update();
      }
    }
    // Both drags end on any release.
    sizingColumn_ = movingColumn_ = -1;
  }
}
