// The editor control over its plain-paragraph buffer (see wprichtext.h).
#include "docengine/formats/wprichtext.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>

#include "platform/errors.h"
#include "shell/runtime.h"

namespace {
constexpr int OperationNotSupported = 998;
}

TWPCustomRtfEdit::TWPCustomRtfEdit(QWidget* parent) : QWidget(parent) {}

// Paragraphs are joined with CR, so every paragraph break counts as one position.
QString TWPCustomRtfEdit::GetText() const { return paragraphs_.join(u'\r'); }

int TWPCustomRtfEdit::GetTextLen() const {
  // The length is the sum of the paragraph lengths plus one per break: {"ab","c"} gives 4.
  int len = int(paragraphs_.size()) - 1;
  for (const QString& p : paragraphs_) len += int(p.size());
  return len;
}

void TWPCustomRtfEdit::SetText(const QString& text) {
  // Starts from one empty paragraph and inserts, so the breaks are parsed as InsertText parses
  // them. Afterwards the caret returns to 0 and Modified is cleared again, since InsertText set
  // it.
  paragraphs_ = {QString()};
  pageStarts_ = {false};
  caret_ = anchor_ = 0;
  InsertText(text);
  caret_ = anchor_ = 0;
  Modified = false;
}

int TWPCustomRtfEdit::ParagraphStart(int paragraph) const {
  int pos = 0;
  // For example, paragraph 1 of {"ab","c"} starts at 3.
  for (int i = 0; i < paragraph; ++i) pos += int(paragraphs_[i].size()) + 1;
  return pos;
}

// A position at a paragraph's end, before its break, belongs to that paragraph: in {"ab","c"}, 2
// gives 0 and 3 gives 1. Anything beyond the end gives the last paragraph.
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

void TWPCustomRtfEdit::PlaceCaret(int pos) {
  // Clamps the position to the text and collapses the selection onto it.
  caret_ = anchor_ = qBound(0, pos, GetTextLen());
  if (OnPosition) OnPosition(this);
  update();
}

void TWPCustomRtfEdit::SetCursorPosition(int pos) { PlaceCaret(pos); }

QString TWPCustomRtfEdit::SelectedText() const {
  return GetText().mid(qMin(caret_, anchor_), GetSelLength());
}

void TWPCustomRtfEdit::SetSelection(int start, int length) {
  int len = GetTextLen();
  anchor_ = qBound(0, start, len);
  // The anchor is at start and the caret at start plus length, both clamped; a negative length
  // counts as 0.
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
      // CR LF counts once, and CR, LF and FF each become a paragraph break; only FF marks the new
      // paragraph as starting a page. For example, "x\r\ny\fz" becomes "x\ry\rz" with the marks
      // {false, true}.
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
  // CR becomes LF on the clipboard; pasting turns the breaks back through InsertText.
  if (HasSelection()) QGuiApplication::clipboard()->setText(SelectedText().replace(u'\r', u'\n'));
}

void TWPCustomRtfEdit::PasteFromClipboard() {
  QString text = QGuiApplication::clipboard()->text();
  if (!text.isEmpty()) InsertText(text);
}

void TWPCustomRtfEdit::InsertHyperlink(const QString&, const QString&) {
  Rt().ErrorCode = OperationNotSupported;  // hidden text and links need the engine
}

TWPFont* TWPCustomRtfEdit::GetCurrentFont() {
  Rt().ErrorCode = OperationNotSupported;
  return nullptr;
}

QObject* TWPCustomRtfEdit::GetEngine() {
  Rt().ErrorCode = OperationNotSupported;
  return nullptr;
}

void TWPCustomRtfEdit::BeginRepaintLock() {
  // The lock is counted, so only the outermost pair switches updates. An unmatched End is ignored.
  if (repaintLock_++ == 0) setUpdatesEnabled(false);
}

void TWPCustomRtfEdit::EndRepaintLock() {
  if (repaintLock_ == 0) return;
  if (--repaintLock_ == 0) {
    setUpdatesEnabled(true);
    update();
  }
}

// The plain buffer always draws from its first paragraph, so there is no scroll
// position to save or restore and nothing to format: the counter and the repaint
// at 0 are all there is.
void TWPCustomRtfEdit::BeginUpdate() { ++updateLock_; }

// The argument is ignored. Only the last matching call repaints.
void TWPCustomRtfEdit::EndUpdate(bool) {
  if (updateLock_ == 0) return;
  if (--updateLock_ == 0) update();
}

void TWPCustomRtfEdit::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().base());
  const int lineHeight = fontMetrics().lineSpacing();
  int y = fontMetrics().ascent() + 2;
  // Each paragraph is drawn as one unwrapped line from the top, and drawing stops once the lines
  // pass the widget's height.
  for (const QString& p : paragraphs_) {
    if (y - lineHeight > height()) break;
    painter.drawText(2, y, p);
    y += lineHeight;
  }
}

void TWPCustomRichText::ReplaceTokens(const QString&, const QString&) {
  throw Exception(QStringLiteral("Automatic text is not available in this editor"));
}

int TWPCustomRichText::CountParagraphsFromCursor() const {
  return int(paragraphs_.size()) - CaretParagraph();
}

void TWPCustomRichText::GoToParagraph(int n) {
  // The number is 1-based and clamped: 0 gives the first paragraph, and a number past the end
  // gives the last.
  int index = qBound(1, n, int(paragraphs_.size())) - 1;
  PlaceCaret(ParagraphStart(index));
}

void TWPCustomRichText::SelectAll() {
  SetSelection(0, GetTextLen());
}
