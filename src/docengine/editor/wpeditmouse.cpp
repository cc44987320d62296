// The editor control's mouse and drag and drop: placing the cursor, marking a
// block by dragging, marking a word or a number, following hyperlinks,
// resizing table columns by their borders, object clicks, the right-button
// word hook, cursor shapes; dragging the marked block out (move, or copy with
// Ctrl) and dropping blocks, text and files in.
//
// Qt gives positions in viewport pixels; the engine works in layout units and
// adds its scroll offsets itself where it looks up a point.
#include <QApplication>
#include <QBuffer>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <algorithm>

#include "docengine/editor/wprichtext.h"
#include "docengine/model/settings.h"
#include "docengine/model/wpobject.h"

namespace {

// The drag of a block names its control so that a drop knows its own block.
constexpr char BlockSourceMimeType[] = "application/x-velmora-editor-block";

// The same modifier mapping as the keyboard uses, with ssDouble added for a double-click.
int MouseShiftOf(Qt::KeyboardModifiers m, bool dbl = false) {
  int s = dbl ? ssDouble : 0;
  if (m & Qt::ShiftModifier) s |= ssShift;
  if (m & Qt::AltModifier) s |= ssAlt;
  if (m & Qt::ControlModifier) s |= ssCtrl;
  return s;
}

// Any button other than right or middle, including extra buttons, counts as the left one.
int ButtonOf(Qt::MouseButton b) {
  if (b == Qt::RightButton) return mbRight;
  if (b == Qt::MiddleButton) return mbMiddle;
  return mbLeft;
}

// A place in the text, stepped character by character across lines and
// paragraphs (a paragraph end is not a place of its own).
struct TextPlace {
  TParagraph* P = nullptr;
  TLine* L = nullptr;
  int I = 0;
  // Index 5 in a line of length 5 is not valid; both pointers must be set.
  bool Valid() const { return P && L && I >= 0 && I < L->Length; }
  // A line without attributes gives null, so callers must check before use.
  const TAttr* Attr() const { return L->HasAttrs() ? &L->Attr[size_t(I)] : nullptr; }
  char16_t Char() const { return L->Text[size_t(I)]; }
  // Steps to the next character; sets paragraphEnd when a paragraph was left.
  bool Next(bool* paragraphEnd = nullptr) {
    // Inside the line the step only advances the index.
    if (I + 1 < L->Length) {
      ++I;
      return true;
    }
    TParagraph* p = P;
    TLine* l = L->Next;
    while (true) {
      while (l && l->Length == 0) l = l->Next;
      if (l) break;
      p = p->Next;
      if (!p) return false;
      if (paragraphEnd) *paragraphEnd = true;
      l = p->FirstLine;
    }
    P = p;
    L = l;
    I = 0;
    return true;
  }
  bool Prev() {
    if (I > 0) {
      --I;
      return true;
    }
    TParagraph* p = P;
    TLine* l = L->Prev;
    while (true) {
      while (l && l->Length == 0) l = l->Prev;
      if (l) break;
      p = p->Prev;
      if (!p) return false;
      l = TWPRTFText::LastLine(p);
    }
    P = p;
    L = l;
    // Entering a line from behind lands on its last character.
    I = l->Length - 1;
    return true;
  }
};

bool IsLinkChar(const TextPlace& t) {
  const TAttr* a = t.Attr();
  // A character on a line without attributes is never a link.
  return a && a->Has(afsHyperLink);
}

}  // namespace

// ---- Qt's mouse events ----

void TWPCustomRtfEdit::mousePressEvent(QMouseEvent* ev) {
  ev->accept();
  const QPoint p = ev->position().toPoint();
  // The press goes on in viewport pixels, as the engine's button and shift values.
  MouseDown(ButtonOf(ev->button()), MouseShiftOf(ev->modifiers()), p.x(), p.y());
}

void TWPCustomRtfEdit::mouseDoubleClickEvent(QMouseEvent* ev) {
  ev->accept();
  const QPoint p = ev->position().toPoint();
  // The double-click first passes as a press with ssDouble, so it can mark a word or follow a
  // link, and only a left double-click fires DblClick as well.
  MouseDown(ButtonOf(ev->button()), MouseShiftOf(ev->modifiers(), true), p.x(), p.y());
  if (ev->button() == Qt::LeftButton) DblClick();
}

void TWPCustomRtfEdit::mouseMoveEvent(QMouseEvent* ev) {
  ev->accept();
  const QPoint p = ev->position().toPoint();
  MouseMove(MouseShiftOf(ev->modifiers()), p.x(), p.y());
}

void TWPCustomRtfEdit::mouseReleaseEvent(QMouseEvent* ev) {
  ev->accept();
  const QPoint p = ev->position().toPoint();
  // Captured before MouseUp so that a release ending a block drag fires no click; a release
  // outside the viewport fires none either.
  const bool wasDrag = dragInside_;
  MouseUp(ButtonOf(ev->button()), MouseShiftOf(ev->modifiers()), p.x(), p.y());
  if (ev->button() == Qt::LeftButton && !wasDrag && viewport()->rect().contains(p)) Click();
}

// ---- Down, move, up ----

void TWPCustomRtfEdit::MouseDown(int button, int shift, int x, int y) {
  TWPRTFTextInput& e = *engine_;
  // The point and shift are kept so Click and DblClick can look up the object under the last
  // press.
  lastMouse_ = QPoint(x, y);
  lastShift_ = shift;
  // borderCell_ is set by MouseMove while the pointer rests on a column border.
  if (borderCell_ && button == mbLeft) {
    // Dragging a column border changes the table: only where changes are allowed.
    if (BeforeChange()) {
      borderDragging_ = true;
      // The press point in layout units is the base from which MouseMove measures width changes.
      borderLastX_ = LayoutX(x);
      return;
    }
    // When the change is refused the border mode ends and the press is handled as an ordinary one.
    borderCell_ = nullptr;
    viewport()->setCursor(Qt::IBeamCursor);
  }
  if ((e.EditOptions & wpObjectSelecting) && ObjectAtPoint(x, y)) {
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
    // With object selecting on, an object under the point takes the press and the cursor stays
    // where it was.
    return;  // the object's frame selects, moves and resizes it
  }
  if (button != mbLeft) {
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
    // OnMouseDown fires first, then the word hook, only when a right-button handler is set.
    if (OnMouseDownRight) RightButtonWordHook(button, shift, x, y);
    return;
  }
  mouseDownPoint_ = QPoint(x, y);
  wordMarked_ = false;
  // A single press inside the marked block of a writable text only arms a drag; the cursor does
  // not move until MouseMove or MouseUp decides.
  if (DragAndDropSupport && !(shift & ssDouble) && PointInBlock(x, y) && !GetReadOnly()) {
    pendingDrag_ = true;
    dragStart_ = QPoint(x, y);
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
    return;
  }
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
  if (!hasFocus()) setFocus(Qt::MouseFocusReason);
  if (!e.FirstPar) return;
  if (((shift & ssDouble) || OneClickHyperlink) && !selecting_) {
    // ClickAt returns false after marking a word, so wordMarked_ is checked too; either case ends
    // the press handling.
    if (ClickAt(x, y) || wordMarked_) return;
  }
  selecting_ = true;
  selectButton_ = button;
  // With Shift the block is extended from the cursor to the clicked place.
  e.SetCursorToPoint(LayoutX(x), LayoutY(y), true, (shift & ssShift) != 0);
  e.UpdateCaret();
  UpdateCaretGeometry();
  // A new undo group starts, so typing after the click is undone separately from earlier typing.
  e.NextUndoGroup();
}

void TWPCustomRtfEdit::MouseMove(int shift, int x, int y) {
  TWPRTFTextInput& e = *engine_;
  lastMouse_ = QPoint(x, y);
  lastShift_ = shift;
  // Layout coordinates relative to the text: the text's left offset and the horizontal scroll are
  // taken off x, the vertical scroll is added to y.
  const int lx = LayoutX(x) - e.ScreenToLayout(e.TextLeftOffset) - e.ScrollX;
  const int ly = LayoutY(y) + e.ScrollY;
  if (borderDragging_ && borderCell_) {
    const int width = e.RightEdge(borderCell_, true) - e.LeftEdge(borderCell_, true);
    // With a cell 2000 units wide and the mouse 150 units right of borderLastX_, the wanted width
    // is 2150; a margin of 100 rejects anything below 200.
    const int wanted = width + LayoutX(x) - borderLastX_;
    const int margin = e.XUnits(e.InnerCellMargin);
    if (wanted < 2 * margin) return;
    // Ctrl, or the one-cell option, resizes only this cell; otherwise the whole column.
    const bool whole = !(shift & ssCtrl) && !(e.EditOptions & wpTableOneCellResizing);
    const int applied = e.ResizeTableColumn(borderCell_, wanted, whole);
    // Only the width actually applied moves the base, so a limited resize does not drift from the
    // pointer.
    borderLastX_ += applied;
    // The change is only flagged here; Changed is announced once, in MouseUp.
    TextChanged = true;
    return;
  }
  if (e.EditOptions & (wpTableColumnResizing | wpTableOneCellResizing)) {
    TParagraph* p = nullptr;
    TLine* l = nullptr;
    borderCell_ = nullptr;
    // Only a cell that has a following cell offers its right border, and the pointer must be
    // within two screen pixels of it.
    if (e.FirstPar && e.FindLineAtPoint(p, l, lx, ly) && p && p->Has(pfTableCell) && p->Has(pfCellHasNext)) {
      const int border = e.RightEdge(p, true);
      if (std::abs(lx - border) <= e.ScreenToLayout(2)) {
        borderCell_ = p;
        viewport()->setCursor(Qt::SplitHCursor);
        // Returning here keeps the split cursor and skips the cursor-shape logic below.
        return;
      }
    }
  }
  if (pendingDrag_) {
    // More than 6 pixels of Manhattan distance start the drag: 4 right and 3 down (7) does, 3 and
    // 3 (6) does not.
    if ((QPoint(x, y) - dragStart_).manhattanLength() > 6) {
      pendingDrag_ = false;
      StartBlockDrag();
    }
    // While a drag is armed, OnMouseMove does not fire and no block is extended.
    return;
  }
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
  if (scrollBarInUse_) SetScrollBarInUse(false);
  if (!e.FirstPar) return;
  if (selecting_ && !wordMarked_) {
    // Drag-selecting extends the block, except after a word was marked, so the word stays marked.
    e.SetCursorToPoint(LayoutX(x), LayoutY(y), true, true);
    UpdateCaretGeometry();
  }
  // The cursor's shape: an arrow over the block that can be dragged, the link
  // cursor over hyperlink text, else the text cursor.
  Qt::CursorShape shape = Qt::IBeamCursor;
  if (DragAndDropSupport && !selecting_ && PointInBlock(x, y)) {
    shape = Qt::ArrowCursor;
  } else if (HyperLinkCursorSet) {
    TParagraph* p = nullptr;
    TLine* l = nullptr;
    if (e.FindLineAtPoint(p, l, lx, ly) && l) {
      const int i = e.CharIndexAtX(p, l, lx);
      // A point past the line's last character keeps the text cursor.
      if (i < l->Length && l->HasAttrs() && l->Attr[size_t(i)].Has(afsHyperLink)) shape = HyperLinkCursor;
    }
  }
  viewport()->setCursor(shape);
}

void TWPCustomRtfEdit::MouseUp(int button, int shift, int x, int y) {
  TWPRTFTextInput& e = *engine_;
  if (borderDragging_) {
    borderDragging_ = false;
    borderCell_ = nullptr;
    viewport()->setCursor(Qt::IBeamCursor);
    // Changed is announced once per border drag, at its end.
    Changed();
    return;
  }
  if (pendingDrag_ && button == mbLeft) {
    // Pressed in the block and let go without dragging: a plain click there.
    pendingDrag_ = false;
    // OnMouseDown fires again with the original press point, then the block is removed and the
    // cursor goes to the release point.
    if (OnMouseDown) OnMouseDown(this, mbLeft, shift, dragStart_.x(), dragStart_.y());
    HideSelection();
    e.SetCursorToPoint(LayoutX(x), LayoutY(y), true, false);
    UpdateCaretGeometry();
  }
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
  if (!e.FirstPar) return;
  if (selecting_) {
    selecting_ = false;
    // A release at the press point without Shift removes the block; MarkWordAt moves
    // mouseDownPoint_ so that a marked word passes this test.
    if (QPoint(x, y) == mouseDownPoint_ && !(shift & ssShift) && !wordMarked_) HideSelection();
  }
  wordMarked_ = false;
  e.UpdateCaret();
  UpdateCaretGeometry();
}

void TWPCustomRtfEdit::Click() {
  TWPRTFTextInput& e = *engine_;
  // The object is looked up at the point recorded by the last press or move.
  TTextObj* ref = (e.EditOptions & wpObjectSelecting) ? ObjectAtPoint(lastMouse_.x(), lastMouse_.y()) : nullptr;
  auto* object = ref ? qobject_cast<TWPObject*>(ref->Obj) : nullptr;
  if (!object) {
    if (OnClick) OnClick(this);
    return;
  }
  bool ignore = false;
  if (OnTextObjectClick) OnTextObjectClick(this, ref, object, ignore);
  if (ignore) return;
  // A second click on the same object within 500 ms opens it for editing: clicks at 0 and 300 ms
  // edit, at 0 and 700 ms toggle twice.
  const bool second = lastClickedObject_ == ref && objectClickTimer_.isValid() && objectClickTimer_.elapsed() < 500;
  if (second) object->EditOnDblClick();
  else object->ToggleOnDblClick();
  // The selection state is reported after the toggle.
  if (OnTextObjectSelect) OnTextObjectSelect(this, ref, ref->Selected);
  // Every click on an object restarts the timer and remembers the object.
  objectClickTimer_.restart();
  lastClickedObject_ = ref;
}

void TWPCustomRtfEdit::DblClick() {
  TWPRTFTextInput& e = *engine_;
  TTextObj* ref = (e.EditOptions & wpObjectSelecting) ? ObjectAtPoint(lastMouse_.x(), lastMouse_.y()) : nullptr;
  auto* object = ref ? qobject_cast<TWPObject*>(ref->Obj) : nullptr;
  if (!object) {
    if (OnDblClick) OnDblClick(this);
    return;
  }
  object->EditOnDblClick();
  if (OnTextObjectEdit) OnTextObjectEdit(this, ref, object->IsEditing());
}

// ---- Points ----

TTextObj* TWPCustomRtfEdit::ObjectAtPoint(int x, int y) {
  // The viewport point is converted to layout units before the lookup.
  TTextObj* ref = objectEnv_->FindObjectAt(LayoutX(x), LayoutY(y));
  if (!ref) return nullptr;
  if (auto* o = qobject_cast<TWPObject*>(ref->Obj); o && false) return nullptr;
  return ref;
}

bool TWPCustomRtfEdit::PointInBlock(int x, int y) {
  TWPRTFTextInput& e = *engine_;
  if (!DragAndDropSupport || !e.FirstPar) return false;
  // A point inside the visible object frame, shrunk by one pixel on each side, counts as in the
  // block even without a text block.
  if (objectEnv_->FrameVisible && objectEnv_->FrameBounds.adjusted(1, 1, -1, -1).contains(x, y)) return true;
  int start = 0, length = 0;
  // Without a non-empty block no point is in it.
  if (!e.GetBlockRange(start, length) || length <= 0) return false;
  const int lx = LayoutX(x) - e.ScreenToLayout(e.TextLeftOffset) - e.ScrollX;
  const int ly = LayoutY(y) + e.ScrollY;
  TParagraph* p = nullptr;
  TLine* l = nullptr;
  if (!e.FindLineAtPoint(p, l, lx, ly) || !l) return false;
  const int top = e.TextTop(l);
  // The point must lie between the line's Y and the bottom of its text plus the space below.
  if (ly < l->Y || ly > top + l->Height + l->SpaceBelow) return false;
  const int pos = e.AbsolutePosition(p, l, e.CharIndexAtX(p, l, lx));
  // The range is half open: start 10 and length 5 cover positions 10 to 14, not 15.
  return pos >= start && pos < start + length;
}

// ---- Clicks on links and words ----

bool TWPCustomRtfEdit::ClickAt(int x, int y) {
  TWPRTFTextInput& e = *engine_;
  const int lx = LayoutX(x) - e.ScreenToLayout(e.TextLeftOffset) - e.ScrollX;
  const int ly = LayoutY(y) + e.ScrollY;
  TParagraph* p = nullptr;
  TLine* l = nullptr;
  if (!e.FindLineAtPoint(p, l, lx, ly) || !p || !l) return false;
  const int index = e.CharIndexAtX(p, l, lx);
  // A link needs attributes and an index inside the line.
  const bool onLink = index < l->Length && l->HasAttrs() && l->Attr[size_t(index)].Has(afsHyperLink);
  if (!onLink) {
    // A positioned object that was painted here takes the click.
    for (const TWPPaintedObject& po : e.PaintedObjects()) {
      if (!po.Ref || !po.Ref->Positioned) continue;
      const QRect r(po.Left, po.Top - e.ScrollY, po.Width, po.Height);
      if (!r.contains(LayoutX(x), LayoutY(y))) continue;
      if (auto* o = qobject_cast<TWPObject*>(po.Ref->Obj)) {
        o->SetControlBounds(e.LayoutToScreen(r.left()), e.LayoutToScreen(r.top()), e.LayoutToScreen(r.width()),
                            e.LayoutToScreen(r.height()));
        o->SetCurrentRef(po.Ref);
        o->StartEditing();
      } else {
        // A positioned object that is not a TWPObject is only invalidated.
        e.InvalidateObject(po.Ref->Number);
      }
      return true;
    }
  }
  // A click past the line's last character neither follows a link nor marks a word.
  if (index >= l->Length) return false;
  QString text, stamp;
  if (HyperlinkAt(p, l, index, text, stamp)) {
    int abs = 0, lineNumber = 0, inPar = 0, parNumber = 0;
    e.GetPositionInfo(abs, lineNumber, index, l, p, inPar, parNumber);
    if (HyperLinkEvent) HyperLinkEvent(this, text, stamp, lineNumber);
    // The link's anchor is cleared once the event has fired.
    linkPar_ = nullptr;
    linkLine_ = nullptr;
    return true;
  }
  // Words are marked only where block marking is allowed and one click does not follow links.
  if (NoBlockMarking || OneClickHyperlink) return false;
  MarkWordAt(p, l, index);
  // False even after marking; the caller reads wordMarked_ instead.
  return false;
}

bool TWPCustomRtfEdit::HyperlinkAt(TParagraph* par, TLine* line, int index, QString& text, QString& stamp) {
  text.clear();
  stamp.clear();
  // Needs attributes and an index inside the line.
  if (!par || !line || !line->HasAttrs() || index < 0 || index >= line->Length) return false;
  TextPlace t{par, line, index};
  if (!IsLinkChar(t)) return false;
  // Back to the link's first character.
  TextPlace start = t;
  // Steps back while the characters are link text; start keeps the last link character reached,
  // and Prev fails at the text's start.
  for (TextPlace q = t; q.Prev() && IsLinkChar(q);) start = q;
  linkPar_ = start.P;
  linkLine_ = start.L;
  linkIndex_ = start.I;
  // The visible characters, then the hidden target after them.
  TextPlace q = start;
  bool more = true;
  // Crossing into a new paragraph inside the link adds a carriage return: "ab" ending one
  // paragraph and "cd" starting the next give "ab\rcd".
  while (more && IsLinkChar(q) && !q.Attr()->Has(afsHidden)) {
    text += QChar(q.Char());
    bool parEnd = false;
    more = q.Next(&parEnd);
    if (more && parEnd && IsLinkChar(q)) text += QChar(u'\r');
  }
  // The hidden characters right after the visible part form the stamp: visible "Home" followed by
  // hidden "x1" gives text "Home" and stamp "x1".
  while (more && q.Attr() && q.Attr()->Has(afsHidden)) {
    stamp += QChar(q.Char());
    more = q.Next();
  }
  return true;
}

void TWPCustomRtfEdit::MarkWordAt(TParagraph* par, TLine* line, int index) {
  TWPRTFTextInput& e = *engine_;
  // The marking never leaves this one line.
  const QStringView s = line->Chars();
  const int n = int(s.size());
  if (index < 0 || index >= n) return;
  auto attr = [&](int i) -> const TAttr* { return line->HasAttrs() ? &line->Attr[size_t(i)] : nullptr; };
  auto blank = [&](int i) { return s[i] == u' ' || s[i] == u'\t'; };
  int from = index, to = index + 1;
  const TAttr* a = attr(index);
  const char16_t c = s[index].unicode();
  // Protected text is marked as a run bounded by blanks and unprotected characters.
  if (a && a->Has(afsProtected)) {
    while (from > 0 && !blank(from - 1) && attr(from - 1)->Has(afsProtected)) --from;
    while (to < n && !blank(to) && attr(to)->Has(afsProtected)) ++to;
  } else if (a && a->Has(afsIsInsertpoint | afsAutomatic)) {
    // An insert point or automatic field is marked over all neighbours with the same Number.
    const WrtStyle kind = afsIsInsertpoint | afsAutomatic;
    while (from > 0 && attr(from - 1)->Has(kind) && attr(from - 1)->Number == a->Number) --from;
    while (to < n && attr(to)->Has(kind) && attr(to)->Number == a->Number) ++to;
  } else if (QChar(c).isDigit()) {
    // A number keeps its decimal point or comma: 3.5 and 1,5 stay whole.
    while (from > 0 && !blank(from - 1)) --from;
    while (to < n) {
      const char16_t d = s[to].unicode();
      if (d == u' ' || d == u'\t' || d == u'"' || d == u';' || d == u'!' || d == u'?' || d == u':') break;
      // In "3.5 kg" the point is kept because a digit follows; in "3." at a line's end the marking
      // stops before the point.
      if ((d == u'.' || d == u',') && !(to + 1 < n && s[to + 1].isDigit())) break;
      ++to;
    }
  } else if (IsWordDelimiter(c)) {
    // A delimiter marks only itself.
    to = index + 1;
  } else {
    while (from > 0 && !IsWordDelimiter(s[from - 1].unicode())) --from;
    while (to < n && !IsWordDelimiter(s[to].unicode())) ++to;
    if (to < n && s[to] == u' ') ++to;  // one trailing blank goes with the word
  }
  const int start = e.AbsolutePosition(par, line, from);
  e.SelectBlock(start, to - from);
  e.Repaint();
  mouseDownPoint_.rx() += 10;  // the mouse-up must not take the marking away
  wordMarked_ = true;
  UpdateCaretGeometry();
}

void TWPCustomRtfEdit::RightButtonWordHook(int button, int shift, int x, int y) {
  TWPRTFTextInput& e = *engine_;
  const int lx = LayoutX(x) - e.ScreenToLayout(e.TextLeftOffset) - e.ScrollX;
  const int ly = LayoutY(y) + e.ScrollY;
  TParagraph* p = nullptr;
  TLine* l = nullptr;
  if (!e.FindLineAtPoint(p, l, lx, ly) || !p || !l) return;
  const QStringView s = l->Chars();
  // The index is found with the block variant of the character lookup.
  int index = e.CharIndexAtXForBlock(p, l, lx);
  if (index >= int(s.size()) || IsWordDelimiter(s[index].unicode())) return;
  int from = index;
  while (from > 0 && !IsWordDelimiter(s[from - 1].unicode())) --from;
  // A leading insert-point character is left out of the word when one follows.
  if (l->HasAttrs() && l->Attr[size_t(from)].Has(afsIsInsertpoint) && from + 1 < s.size()) ++from;
  int to = index + 1;
  while (to < s.size() && !IsWordDelimiter(s[to].unicode())) ++to;
  // The word's attributes are those of its first character, or the typing attributes on a line
  // without any.
  TAttr attr = l->HasAttrs() ? l->Attr[size_t(from)] : e.CurrentAttr;
  QString word = s.mid(from, to - from).toString();
  if (attr.Has(afsHyperLink)) {
    QString text, stamp;
    // For a hyperlink whose start lies on this line the word becomes its visible text plus hidden
    // target, from the link's first character, clamped to the line's end.
    if (HyperlinkAt(p, l, from, text, stamp) && linkLine_ == l) {
      from = linkIndex_;
      word = text + stamp;
      to = std::min(int(s.size()), from + int(word.size()));
    }
  }
  const int pos = e.AbsolutePosition(p, l, from);
  const int len = to - from;
  QString text = word;
  TAttr changed = attr;
  // The handler may change the text or the attributes; which of the two differs decides what is
  // written back.
  OnMouseDownRight(this, button, shift, x, y, pos, len, text, changed);
  if (text != word) {
    if (!BeforeChange()) return;
    HideSelection();
    int offset = from;
    // The line index becomes a paragraph offset by adding the lengths of the lines before: lines
    // of 40 and 35 and index 3 give 78.
    for (const TLine* q = p->FirstLine; q && q != l; q = q->Next) offset += q->Length;
    e.DeleteParagraphChars(p, offset, len);
    // The new text keeps the original attributes of the word.
    e.InsertTextAt(p, offset, text, &attr);
    TWPRTFText::MarkForFormat(p);
    Refresh();
    Changed();
  } else if (changed.Font != attr.Font || changed.Size != attr.Size || changed.Colors != attr.Colors ||
             changed.Style != attr.Style) {
    if (!BeforeChange() || !l->HasAttrs()) return;
    // Only font, size, colors and style are copied onto each character of the word.
    for (int i = from; i < to; ++i) {
      TAttr& a = l->Attr[size_t(i)];
      a.Font = changed.Font;
      a.Size = changed.Size;
      a.Colors = changed.Colors;
      a.Style = changed.Style;
    }
    TWPRTFText::MarkForFormat(p);
    Refresh();
    Changed();
  }
}

// ---- Drag and drop ----

void TWPCustomRtfEdit::StartBlockDrag() {
  int start = 0, length = 0;
  // Without a non-empty block nothing is dragged.
  if (!engine_->GetBlockRange(start, length) || length <= 0) return;
  QMimeData* data = MakeMimeData(false);
  if (!data) return;
  // The control's address travels as a number, so DropData can tell its own block from another
  // control's.
  data->setData(QString::fromLatin1(BlockSourceMimeType), QByteArray::number(quintptr(this)));
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  dragInside_ = true;
  dragCopy_ = false;
  // exec blocks until the drag ends; dragInside_ is true only meanwhile, and move is the default
  // action.
  drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
  dragInside_ = false;
}

void TWPCustomRtfEdit::dragEnterEvent(QDragEnterEvent* ev) {
  // Whether a drop would be taken; nothing changes (and nothing counts as
  // modified) until something is dropped.
  bool accept = DragAndDropSupport && ChangeAllowed();
  const QPoint p = ev->position().toPoint();
  // The handler may overrule the decision.
  if (OnDragOver) OnDragOver(this, ev->source(), p.x(), p.y(), accept);
  if (accept) ev->acceptProposedAction();
  else ev->ignore();
}

void TWPCustomRtfEdit::dragMoveEvent(QDragMoveEvent* ev) {
  bool accept = DragAndDropSupport && ChangeAllowed();
  const QPoint p = ev->position().toPoint();
  if (accept) {
    // The cursor follows the drag, extending the block while one exists.
    engine_->SetCursorToPoint(LayoutX(p.x()), LayoutY(p.y()), true, engine_->BlockStartPar != nullptr);
    UpdateCaretGeometry();
  }
  if (OnDragOver) OnDragOver(this, ev->source(), p.x(), p.y(), accept);
  if (accept) {
    // Ctrl turns the drop into a copy, otherwise a move.
    ev->setDropAction((ev->modifiers() & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction);
    ev->accept();
  } else {
    ev->ignore();
  }
}

void TWPCustomRtfEdit::dragLeaveEvent(QDragLeaveEvent* ev) { ev->accept(); }

void TWPCustomRtfEdit::dropEvent(QDropEvent* ev) {
  const QPoint p = ev->position().toPoint();
  const bool copy = (ev->modifiers() & Qt::ControlModifier) != 0;
  if (DropData(ev->mimeData(), ev->source(), p.x(), p.y(), copy)) {
    ev->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
    ev->accept();
  } else {
    // A drop that was not taken goes to OnDragDrop.
    if (OnDragDrop) OnDragDrop(this, ev->source(), p.x(), p.y());
    ev->ignore();
  }
  // The view scrolls to the cursor whether or not the drop was taken.
  engine_->ScrollToCursor();
  UpdateCaretGeometry();
}

bool TWPCustomRtfEdit::DropData(const QMimeData* data, QObject* source, int x, int y, bool copy) {
  TWPRTFTextInput& e = *engine_;
  if (!data || !DragAndDropSupport) return false;
  // The drop is this control's own block only when the stored address equals this control's.
  const bool own = data->data(QString::fromLatin1(BlockSourceMimeType)) == QByteArray::number(quintptr(this));
  // Files: the first one, through the reader of its extension or as an object.
  if (!own && data->hasUrls()) {
    // Only the first local file is taken; if no URL is a local file, nothing is dropped, even when
    // text is present.
    for (const QUrl& url : data->urls())
      if (url.isLocalFile()) {
        DropFile(url.toLocalFile(), x, y);
        return true;
      }
    return false;
  }
  // Files are handled above without BeforeChange; text and blocks need it.
  if (!BeforeChange()) return false;
  (void)source;
  const QString format = BlockFormat();
  // The clipboard format is RTF only when the block format is RTF, else plain text.
  const QString mime = format == QLatin1String("RTF") ? QString::fromLatin1(RtfMimeType) : QStringLiteral("text/plain");
  if (own) {
    // Moving (or with Ctrl copying) the block inside the text.
    int start = 0, length = 0;
    if (!e.GetBlockRange(start, length) || length <= 0) return false;
    bool doIt = true;
    if (OnBeforeCopyEvent) OnBeforeCopyEvent(this, doIt);
    // A handler that cancels still counts the drop as handled.
    if (!doIt) return true;
    e.SetCursorToPoint(LayoutX(x), LayoutY(y), true, false);
    // The block is set again after the cursor moved, so the bytes below come from the original
    // range.
    e.SelectBlock(start, length);
    int drop = -1;
    {
      // The drop place as an absolute position before the block goes.
      const int lx = LayoutX(x) - e.ScreenToLayout(e.TextLeftOffset) - e.ScrollX;
      const int ly = LayoutY(y) + e.ScrollY;
      TParagraph* p = nullptr;
      TLine* l = nullptr;
      if (e.FindLineAtPoint(p, l, lx, ly) && l) drop = e.AbsolutePosition(p, l, e.CharIndexAtX(p, l, lx));
    }
    if (drop < 0) return false;
    // The bytes are taken before a move deletes the block.
    const QByteArray bytes = BlockBytes(format, false);
    const bool fromCell = e.BlockStartPar && e.BlockStartPar->Has(pfTableCell);
    e.NextUndoGroup();
    if (copy) {
      HideSelection();
    } else {
      e.DeleteBlock();
      // With a block at 10 of length 5, a drop at 20 becomes 15 and a drop at 12 becomes 10.
      if (drop >= start + length) drop -= length;      // behind the block: it moves back
      else if (drop >= start) drop = start;            // inside it: where the deletion left the cursor
    }
    e.SetCursorPosition(drop);
    TParagraph* dropPar = e.CursorPar;
    // FromCells is set only when a block from a table cell lands outside a cell, and reset after
    // the read.
    e.FromCells = fromCell && dropPar && !dropPar->Has(pfTableCell);
    ReadAtCursor(bytes, format == QLatin1String("RTF") ? EngineSettings().DefaultReaderWriter.RTFReader
                                                        : EngineSettings().DefaultReaderWriter.TextReader,
                 11);
    e.FromCells = false;
    Changed();
    return true;
  }
  if (data->hasFormat(mime) || data->hasText()) {
    e.SetCursorToPoint(LayoutX(x), LayoutY(y), true, false);
    // RTF data is read only when the block format is RTF; otherwise the plain text goes through
    // the text reader as UTF-8.
    if (data->hasFormat(mime) && format == QLatin1String("RTF"))
      ReadAtCursor(data->data(mime), EngineSettings().DefaultReaderWriter.RTFReader, 11);
    else
      ReadAtCursor(data->text().toUtf8(), EngineSettings().DefaultReaderWriter.TextReader, 11);
    Changed();
    return true;
  }
  return false;
}
