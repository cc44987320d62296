// The editor control over its plain-paragraph buffer (see wprichtext.h).
#include "docengine/editor/wprichtext.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>

#include "core/errors.h"

namespace {
}

TWPCustomRtfEdit::TWPCustomRtfEdit(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
}

QString TWPCustomRtfEdit::GetText() const { return paragraphs_.join(u'\r'); }

int TWPCustomRtfEdit::GetTextLen() const {
  int len = int(paragraphs_.size()) - 1;
  for (const QString& p : paragraphs_) len += int(p.size());
  return len;
}

void TWPCustomRtfEdit::SetText(const QString& text) {
  paragraphs_ = {QString()};
  pageStarts_ = {false};
  caret_ = anchor_ = 0;
  InsertText(text);
  caret_ = anchor_ = 0;
  topParagraph_ = 0;
  Modified = false;
}

int TWPCustomRtfEdit::ParagraphStart(int paragraph) const {
  int pos = 0;
  for (int i = 0; i < paragraph; ++i) pos += int(paragraphs_[i].size()) + 1;
  return pos;
}

int TWPCustomRtfEdit::ParagraphAt(int position) const {
  int end = 0;
  for (int i = 0; i < paragraphs_.size(); ++i) {
    end += int(paragraphs_[i].size());
    if (position <= end) return i;
    ++end;
  }
  return int(paragraphs_.size()) - 1;
}

bool TWPCustomRtfEdit::StartsPage(int paragraph) const {
  return paragraph >= 0 && paragraph < pageStarts_.size() && pageStarts_[paragraph];
}

void TWPCustomRtfEdit::PlaceCaret(int pos) { MoveCaret(pos, false); }

void TWPCustomRtfEdit::MoveCaret(int pos, bool extend) {
  caret_ = qBound(0, pos, GetTextLen());
  if (!extend) anchor_ = caret_;
  ScrollToCaret();
  if (OnPosition) OnPosition(this);
  update();
}

void TWPCustomRtfEdit::ScrollToCaret() {
  const int visible = qMax(1, (height() - 4) / fontMetrics().lineSpacing());
  const int para = CaretParagraph();
  if (para < topParagraph_) topParagraph_ = para;
  else if (para >= topParagraph_ + visible) topParagraph_ = para - visible + 1;
  topParagraph_ = qBound(0, topParagraph_, int(paragraphs_.size()) - 1);
}

void TWPCustomRtfEdit::SetCursorPosition(int pos) { PlaceCaret(pos); }

QString TWPCustomRtfEdit::SelectedText() const {
  return GetText().mid(qMin(caret_, anchor_), GetSelLength());
}

void TWPCustomRtfEdit::SetSelection(int start, int length) {
  int len = GetTextLen();
  anchor_ = qBound(0, start, len);
  caret_ = qBound(0, start + qMax(0, length), len);
  update();
}

void TWPCustomRtfEdit::DeleteSelection() {
  if (!HasSelection()) return;
  InsertText(QString());
}

void TWPCustomRtfEdit::InsertText(const QString& s) {
  // Work on the flat text, then split it again; page marks follow their paragraph.
  const int from = qMin(caret_, anchor_);
  const int to = qMax(caret_, anchor_);
  const int firstPara = ParagraphAt(from);
  QString flat = GetText();
  QString inserted;
  QList<bool> newPageMarks;  // for each paragraph break in the inserted text
  for (int i = 0; i < s.size(); ++i) {
    QChar c = s[i];
    if (c == u'\r' || c == u'\n' || c == u'\f') {
      if (c == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') ++i;
      inserted += u'\r';
      newPageMarks.append(c == u'\f');
    } else {
      inserted += c;
    }
  }
  // Page marks of the paragraphs that survive: those before the block's first
  // paragraph, the first one itself, the inserted ones, then those after the block.
  int lastPara = firstPara + int(flat.mid(from, to - from).count(u'\r'));
  QList<bool> marks = pageStarts_.mid(0, firstPara + 1);
  marks += newPageMarks;
  marks += pageStarts_.mid(lastPara + 1);
  flat.replace(from, to - from, inserted);
  paragraphs_ = flat.split(u'\r');
  pageStarts_ = marks;
  while (pageStarts_.size() < paragraphs_.size()) pageStarts_.append(false);
  Modified = true;
  PlaceCaret(from + int(inserted.size()));
}

void TWPCustomRtfEdit::CutToClipboard() {
  if (!HasSelection()) return;
  CopyToClipboard();
  DeleteSelection();
}

void TWPCustomRtfEdit::CopyToClipboard() const {
  if (HasSelection()) QGuiApplication::clipboard()->setText(SelectedText().replace(u'\r', u'\n'));
}

void TWPCustomRtfEdit::PasteFromClipboard() {
  QString text = QGuiApplication::clipboard()->text();
  if (!text.isEmpty()) InsertText(text);
}

bool TWPCustomRtfEdit::InsertHyperlink(const QString&, const QString&) {
  return false;  // hidden text and links need the engine
}

TWPFont* TWPCustomRtfEdit::GetCurrentFont() { return nullptr; }

QObject* TWPCustomRtfEdit::GetEngine() { return nullptr; }

void TWPCustomRtfEdit::BeginRepaintLock() {
  if (repaintLock_++ == 0) setUpdatesEnabled(false);
}

void TWPCustomRtfEdit::EndRepaintLock() {
  if (repaintLock_ == 0) return;
  if (--repaintLock_ == 0) {
    setUpdatesEnabled(true);
    update();
  }
}

// The plain buffer has nothing to format: the scroll position and the repaint
// at 0 are all there is to an update bracket.
void TWPCustomRtfEdit::BeginUpdate() {
  if (updateLock_++ == 0) savedTopParagraph_ = topParagraph_;
}

void TWPCustomRtfEdit::EndUpdate(bool restoreScroll) {
  if (updateLock_ == 0) return;
  if (--updateLock_ == 0) {
    if (restoreScroll) topParagraph_ = qBound(0, savedTopParagraph_, int(paragraphs_.size()) - 1);
    update();
  }
}

void TWPCustomRtfEdit::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().base());
  const QFontMetrics metrics = fontMetrics();
  const int lineHeight = metrics.lineSpacing();
  const int from = qMin(caret_, anchor_), to = qMax(caret_, anchor_);
  int start = ParagraphStart(topParagraph_);
  for (int i = topParagraph_; i < paragraphs_.size(); ++i) {
    const QString& p = paragraphs_[i];
    const int top = 2 + (i - topParagraph_) * lineHeight;
    if (top > height()) break;
    const int selFrom = qBound(0, from - start, int(p.size()));
    const int selTo = qBound(0, to - start, int(p.size()));
    if (selTo > selFrom)
      painter.fillRect(2 + metrics.horizontalAdvance(p.left(selFrom)), top,
                       metrics.horizontalAdvance(p.mid(selFrom, selTo - selFrom)), lineHeight,
                       palette().highlight());
    painter.setPen(palette().text().color());
    painter.drawText(2, top + metrics.ascent(), p);
    if (hasFocus() && caret_ >= start && caret_ <= start + p.size()) {
      const int x = 2 + metrics.horizontalAdvance(p.left(caret_ - start));
      painter.drawLine(x, top, x, top + lineHeight - 1);
    }
    start += int(p.size()) + 1;
  }
}

void TWPCustomRtfEdit::keyPressEvent(QKeyEvent* event) {
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  if (event == QKeySequence::SelectAll) return SetSelection(0, GetTextLen());
  if (event == QKeySequence::Copy) return CopyToClipboard();
  if (event == QKeySequence::Cut) return ReadOnly ? void() : CutToClipboard();
  if (event == QKeySequence::Paste) return ReadOnly ? void() : PasteFromClipboard();
  const int para = CaretParagraph();
  const int column = caret_ - ParagraphStart(para);
  switch (event->key()) {
    case Qt::Key_Left: return MoveCaret(caret_ - 1, shift);
    case Qt::Key_Right: return MoveCaret(caret_ + 1, shift);
    case Qt::Key_Home: return MoveCaret(ctrl ? 0 : ParagraphStart(para), shift);
    case Qt::Key_End:
      return MoveCaret(ctrl ? GetTextLen() : ParagraphStart(para) + int(paragraphs_[para].size()), shift);
    case Qt::Key_Up:
    case Qt::Key_Down: {
      const int target = para + (event->key() == Qt::Key_Up ? -1 : 1);
      if (target < 0 || target >= paragraphs_.size()) return;
      return MoveCaret(ParagraphStart(target) + qMin(column, int(paragraphs_[target].size())), shift);
    }
    default: break;
  }
  if (ReadOnly) return QWidget::keyPressEvent(event);
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return InsertText(QStringLiteral("\r"));
    case Qt::Key_Backspace:
      if (!HasSelection() && caret_ > 0) anchor_ = caret_ - 1;
      return DeleteSelection();
    case Qt::Key_Delete:
      if (!HasSelection() && caret_ < GetTextLen()) anchor_ = caret_ + 1;
      return DeleteSelection();
    default: break;
  }
  const QString text = event->text();
  if (!text.isEmpty() && !ctrl && text[0].isPrint()) return InsertText(text);
  QWidget::keyPressEvent(event);
}

void TWPCustomRichText::ReplaceTokens(const QString&, const QString&) {
  throw Exception(QStringLiteral("Automatic text is not available in this editor"));
}

int TWPCustomRichText::CountParagraphsFromCursor() const {
  return int(paragraphs_.size()) - CaretParagraph();
}

void TWPCustomRichText::GoToParagraph(int n) {
  int index = qBound(1, n, int(paragraphs_.size())) - 1;
  PlaceCaret(ParagraphStart(index));
}

void TWPCustomRichText::SelectAll() {
  SetSelection(0, GetTextLen());
}
