// The editor control's text and cursor operations: where the cursor is and
// where to put it, counts and pages, the block, the text of a line, a
// paragraph or the block, replacing and inserting, the current attribute and
// font, tab stops, header and footer texts, undo, hyperlinks and tokens.
//
// Every operation that changes the text asks BeforeChange and does nothing
// when it refuses. The few that the engine's callers use in bulk without a
// check (InsertLineText, DeleteChars, the paragraph-record ones, SetLineText,
// SetParagraphText) still refuse a read-only or locked text, and do not
// re-format: callers follow them with Refresh.
#include <algorithm>

#include "core/numeric.h"
#include "docengine/editor/wprichtext.h"
#include "docengine/model/settings.h"

namespace {

// Sums the lengths of the lines that come before line in p, giving line's start offset within the
// paragraph. For lines of lengths 5, 7 and 3 with line as the third, the result is 12. If line is
// not in p, the result is the length of the whole paragraph.
int LineOffsetInParagraph(const TParagraph* p, const TLine* line) {
  int offset = 0;
  for (const TLine* l = p->FirstLine; l && l != line; l = l->Next) offset += l->Length;
  return offset;
}

// CRLF pairs are replaced before lone LFs, so "a\r\nb\nc" becomes "a\rb\rc". In the other order
// each CRLF would turn into two CRs.
QString NormalizeLineEnds(const QString& s) {
  QString out = s;
  out.replace(QLatin1String("\r\n"), QLatin1String("\r"));
  out.replace(u'\n', u'\r');
  return out;
}

}  // namespace

// ---- Cursor ----

int TWPCustomRtfEdit::GetCursorPosition() const { return engine_->GetCursorPosition(); }

// Clamps the position to the text, so -5 becomes 0 and anything past the end becomes GetTextLen().
// The selection is hidden before the move. The attribute at the new place is taken up so that
// typing continues in it. OnPosition fires last, after the caret geometry is up to date.
void TWPCustomRtfEdit::SetCursorPosition(int position) {
  TWPRTFTextInput& e = *engine_;
  HideSelection();
  e.SetCursorPosition(std::clamp(position, 0, GetTextLen()));
  e.TakeAttributeAtCursor();
  e.ScrollToCursor();
  UpdateCaretGeometry();
  if (OnPosition) OnPosition(this);
}

// Unlike SetCursorPosition, nothing is clamped, the selection stays and no attribute is taken up.
// The four values go to the engine unchanged.
void TWPCustomRtfEdit::MoveCursorTo(int position, int line, int character, int paragraph) {
  engine_->SetCursorPositionInfo(position, line, character, paragraph);
  engine_->ScrollToCursor();
  UpdateCaretGeometry();
}

void TWPCustomRtfEdit::GetCursorLocation(int& position, int& line, int& character, int& paragraph) const {
  engine_->GetCursorPositionInfo(position, line, character, paragraph);
}

int TWPCustomRtfEdit::GetCursorLine() const {
  int position = 0, line = 0, character = 0, paragraph = 0;
  GetCursorLocation(position, line, character, paragraph);
  return line;
}

// Negative lines become 0, and position, character and paragraph are passed as 0.
void TWPCustomRtfEdit::GotoLine(int line) { MoveCursorTo(0, std::max(line, 0), 0, 0); }

// The result is in twips: the layout x of the cursor character times 1440 over XPixelsPerInch, for
// example 96 pixels at 96 ppi give 1440. The max(1, ...) keeps a zero resolution from dividing by
// zero. In the two layout modes the left margin, XOffset and a constant 135 are also subtracted.
int TWPCustomRtfEdit::GetCursorX() {
  TWPRTFTextInput& e = *engine_;
  if (!e.CursorPar || !e.CursorLine) return 0;
  int x = MulDiv(e.CharXInLayout(e.CursorPar, e.CursorLine, e.CursorIndex), 1440,
                 std::max(1, e.Header.XPixelsPerInch));
  if (layoutMode_ == wplayLayout || layoutMode_ == wplayFullLayout)
    x -= e.Header.LeftMargin() + e.XOffset + 135;
  return x;
}

void TWPCustomRtfEdit::CursorRight() {
  engine_->CursorCharRight(1, false, true);
  UpdateCaretGeometry();
}

void TWPCustomRtfEdit::MoveCursorAndReset(int kind, bool extend) {
  engine_->MoveCursor(kind, extend);
  UpdateCaretGeometry();
}

// Returns false on the last paragraph or when there is no cursor paragraph. Otherwise it moves to
// index 0 of the next paragraph's first line. It neither scrolls nor updates the caret geometry;
// callers do that.
bool TWPCustomRtfEdit::NextParagraph() {
  TWPRTFTextInput& e = *engine_;
  if (!e.CursorPar || !e.CursorPar->Next) return false;
  e.CursorPar = e.CursorPar->Next;
  e.CursorLine = e.CursorPar->FirstLine;
  e.CursorIndex = 0;
  e.TakeAttributeAtCursor();
  return true;
}

// Returns false at the end of the text, otherwise it moves one position on. As with NextParagraph,
// there is no scrolling.
bool TWPCustomRtfEdit::CursorToNextCharPosition() {
  TWPRTFTextInput& e = *engine_;
  const int before = e.GetCursorPosition();
  if (before >= GetTextLen()) return false;
  e.SetCursorPosition(before + 1);
  e.TakeAttributeAtCursor();
  return true;
}

bool TWPCustomRtfEdit::CursorToPrevCharPosition() {
  TWPRTFTextInput& e = *engine_;
  const int before = e.GetCursorPosition();
  if (before <= 0) return false;
  e.SetCursorPosition(before - 1);
  e.TakeAttributeAtCursor();
  return true;
}

// A negative index counts as 0. Past the end of the line, or with no line, the result is a
// carriage return.
QChar TWPCustomRtfEdit::GetCharAtCursor() const {
  const TWPRTFTextInput& e = *engine_;
  const TLine* l = e.CursorLine;
  const int i = std::max(e.CursorIndex, 0);
  if (!l || i >= l->Length) return QChar(u'\r');
  return QChar(l->Text[size_t(i)]);
}

// Falls back to CurrentAttr when there is no line, the index is past the line's end, or the line
// keeps no per-character attributes.
TAttr TWPCustomRtfEdit::GetAttrAtCursor() const {
  const TWPRTFTextInput& e = *engine_;
  const TLine* l = e.CursorLine;
  const int i = std::max(e.CursorIndex, 0);
  if (!l || i >= l->Length || !l->HasAttrs()) return e.CurrentAttr;
  return l->Attr[size_t(i)];
}

// Walks back from the cursor to the word's start, then forward to the next delimiter. For "ab cd"
// with the cursor at 4, the back walk stops on the space at 2, start becomes 3, and the result is
// "cd". With wordCompletion_ the end stops at the cursor, giving "c".
QString TWPCustomRtfEdit::GetWordAtCursor() const {
  const TWPRTFTextInput& e = *engine_;
  const TLine* l = e.CursorLine;
  if (!l) return QString();
  const QStringView s = l->Chars();
  int i = std::clamp(e.CursorIndex, 0, int(s.size()));
  // On a delimiter, or at the end of the line, it steps back one so that the word just before is
  // found. For "ab " with the cursor at 2, i becomes 1.
  if (i < s.size() && IsWordDelimiter(s[i].unicode()) && i > 0) --i;
  else if (i == s.size() && i > 0) --i;
  while (i > 0 && i < s.size() && !IsWordDelimiter(s[i].unicode())) --i;
  // The back walk can stop either on a delimiter or at 0. Only a delimiter is skipped here.
  if (i < s.size() && IsWordDelimiter(s[i].unicode())) ++i;
  // One leading character flagged afsIsInsertpoint is left out of the word.
  if (l->HasAttrs() && i < s.size() && l->Attr[size_t(i)].Has(afsIsInsertpoint)) ++i;
  int end = i;
  const int limit = wordCompletion_ ? std::min(int(s.size()), e.CursorIndex) : int(s.size());
  while (end < limit && !IsWordDelimiter(s[end].unicode())) ++end;
  return s.mid(i, std::max(0, end - i)).toString();
}

// A negative ordinal is reported as 0.
int TWPCustomRtfEdit::CaretParagraph() const {
  return std::max(0, engine_->ParagraphOrdinal(engine_->CursorPar));
}

// A negative position counts as 0, and a position with no paragraph gives 0. The paragraph start
// that the engine returns through start is not used.
int TWPCustomRtfEdit::ParagraphAt(int position) const {
  int start = 0;
  TParagraph* p = engine_->ParagraphAtPosition(std::max(position, 0), start);
  return p ? std::max(0, engine_->ParagraphOrdinal(p)) : 0;
}

void TWPCustomRtfEdit::ScrollToCursor() {
  engine_->ScrollToCursor();
  UpdateCaretGeometry();
}

// ---- Counts and pages ----

int TWPCustomRtfEdit::GetLineCount() const { return IsEmpty() ? 0 : engine_->LineCount(); }
int TWPCustomRtfEdit::GetWordCount() const { return engine_->WordCount(); }
// An empty text reports 0 pages, whatever the engine would count.
int TWPCustomRtfEdit::GetPageCount() const { return IsEmpty() ? 0 : engine_->PageCount(); }
int TWPCustomRtfEdit::GetCurrentPageNumber() const { return engine_->CursorPageIndex(); }

// Returns FindPageStart's own result. The paragraph, offset and line it finds are discarded.
int TWPCustomRtfEdit::GetPageFirstLine(int page) const {
  TParagraph* p = nullptr;
  TLine* l = nullptr;
  int offset = 0;
  return engine_->FindPageStart(page, p, offset, l);
}

// An unknown page leaves everything unchanged. Otherwise the selection is dropped and the cursor
// goes to index 0 of the page's first line.
void TWPCustomRtfEdit::GotoPage(int page) {
  TWPRTFTextInput& e = *engine_;
  TParagraph* p = nullptr;
  TLine* l = nullptr;
  int offset = 0;
  e.FindPageStart(page, p, offset, l);
  if (!p || !l) return;
  HideSelection();
  e.CursorPar = p;
  e.CursorLine = l;
  e.CursorIndex = 0;
  e.TakeAttributeAtCursor();
  ScrollToCursor();
}

int TWPCustomRtfEdit::GetLineInPage() const { return engine_->CursorLineOnPage(); }
int TWPCustomRtfEdit::GetTextHeight() const { return engine_->TextHeight(); }

bool TWPCustomRtfEdit::HasUniformFormat() const {
  // In plain-text memory format the text counts as uniform without comparing attributes.
  return engine_->MemoryFormat() == fmPlainText || engine_->AllAttributesEqual();
}

// Paragraphs are counted from 0 here, so ParagraphByNumber gets paragraph + 1. The first paragraph
// never counts as starting a page, even when it is flagged with a page break.
bool TWPCustomRtfEdit::StartsPage(int paragraph) const {
  TParagraph* p = engine_->ParagraphByNumber(paragraph + 1);
  return paragraph > 0 && p && p->Has(pfPageBreak);
}

// ---- Block ----

int TWPCustomRtfEdit::GetSelStart() const {
  int start = 0, length = 0;
  // With no block, both start and length report 0.
  return engine_->GetBlockRange(start, length) ? start : 0;
}

int TWPCustomRtfEdit::GetSelLength() const {
  int start = 0, length = 0;
  return engine_->GetBlockRange(start, length) ? length : 0;
}

void TWPCustomRtfEdit::SetBlockStart(int position) { engine_->SetBlockStart(position); }

// A count of 0 or less removes the selection instead of leaving an empty block.
void TWPCustomRtfEdit::SetBlockLength(int count) {
  if (count <= 0) {
    HideSelection();
    return;
  }
  engine_->SetBlockLength(count);
  engine_->Repaint();
}

// The range is clamped to the text: with 10 characters, start 8 and count 5 become count 2. A zero
// count hides the selection and puts the cursor at start.
void TWPCustomRtfEdit::SelectBlock(int start, int count) {
  TWPRTFTextInput& e = *engine_;
  const int len = GetTextLen();
  start = std::clamp(start, 0, len);
  count = std::clamp(count, 0, len - start);
  if (count == 0) {
    HideSelection();
    e.SetCursorPosition(start);
  } else {
    e.SelectBlock(start, count);
  }
  e.Repaint();
  UpdateCaretGeometry();
}

QString TWPCustomRtfEdit::GetSelectedText() const {
  // Two passes. A call with a null buffer returns the length, then a buffer of n characters is
  // filled, with n + 1 given as its size. The result is cut to the count actually copied.
  const int n = engine_->GetBlockText(nullptr, nullptr, 0);
  if (n <= 0 || !engine_->BlockStartPar) return QString();
  QString s(n, QChar(0));
  const int got = engine_->GetBlockText(reinterpret_cast<char16_t*>(s.data()), nullptr, n + 1);
  s.truncate(got);
  return s;
}

// The start and the attribute at the cursor are read before the block is deleted. The new text
// therefore goes to the same place, in that formatting, without the object flag. Afterwards the
// inserted text is selected. Its length is counted after line-end normalisation, so "a\r\nb"
// selects 3 characters.
bool TWPCustomRtfEdit::SetSelectedText(const QString& text) {
  TWPRTFTextInput& e = *engine_;
  if (!BeforeChange()) return false;
  // An empty text only deletes the selection and still returns true.
  if (text.isEmpty()) {
    ClearSelection();
    return true;
  }
  // The whole text goes in: a replacement is never cut short.
  const int start = GetSelStart();
  const TAttr attr = GetAttrAtCursor();
  // If deleting the block fails, nothing is inserted and false is returned.
  if (e.BlockStartPar && GetSelLength() > 0 && !e.DeleteBlock()) return false;
  e.ClearBlock();
  e.SetCursorPosition(start);
  e.CurrentAttr = attr;
  e.CurrentAttr.Style &= ~WrtStyle(afsIsObject);
  const QString typed = NormalizeLineEnds(text);
  e.InputText(typed, false);
  e.FormatText(false);
  e.SelectBlock(start, int(typed.size()));
  e.Repaint();
  UpdateCaretGeometry();
  Changed();
  return true;
}

void TWPCustomRtfEdit::HideSelection() {
  TWPRTFTextInput& e = *engine_;
  // With no block and no selected cells there is nothing to undo, so no repaint happens.
  if (!e.BlockStartPar && e.SelectedCellCount == 0) return;
  e.ExtendBlockTo(nullptr, nullptr, 0, 0, true);
  e.ClearBlock();
  e.Repaint();
  UpdateCaretGeometry();
}

void TWPCustomRtfEdit::ClearSelection() {
  TWPRTFTextInput& e = *engine_;
  // Does nothing when OutsideTable() reports true, when there is no non-empty block, or when
  // BeforeChange refuses.
  if (OutsideTable() || !e.BlockStartPar || GetSelLength() <= 0 || !BeforeChange()) return;
  e.DeleteBlock();
  e.FormatText(false);
  e.ScrollToCursor();
  UpdateCaretGeometry();
  Changed();
}

// Paragraph marks, the paragraph selection and the block are all dropped. The text does not
// change, so BeforeChange is not asked.
void TWPCustomRtfEdit::ClearMarks() {
  TWPRTFTextInput& e = *engine_;
  e.ClearSelectedParagraphs();
  e.ClearParagraphSelection();
  e.ClearBlock();
  e.Repaint();
}

// ---- Changing text ----

void TWPCustomRtfEdit::InputText(const QString& s) {
  // While repaintLock_ is held, the text is added without formatting and only ChangeAllowed is
  // checked. Text containing CR, form feed or character 127 goes through the engine's full
  // InputText; any other text goes in as one line in CurrentAttr.
  TWPRTFTextInput& e = *engine_;
  if (s.isEmpty()) return;
  if (repaintLock_ > 0) {
    if (!ChangeAllowed()) return;
    if (s.contains(u'\r') || s.contains(u'\f') || s.contains(QChar(127))) e.InputText(s, false);
    else e.InsertLineText(s, e.CurrentAttr);
    Modified = TextChanged = true;
    return;
  }
  if (!BeforeChange()) return;
  // The destructor runs when InputText returns, or when it throws. It reports the change,
  // re-formats, and brings the scroll bar, scroll position and caret up to date.
  struct Finish {
    TWPCustomRtfEdit* c;
    ~Finish() {
      c->Changed();
      c->engine_->FormatText(false);
      c->UpdateVertScrollBar();
      c->engine_->ScrollToCursor();
      c->UpdateCaretGeometry();
    }
  } finish{this};
  e.InputText(s, false);
}

// Line ends are normalised first. In batch mode a single-line text replaces any block, even an
// empty string, and the cursor paragraph is marked for formatting instead of being formatted.
// Outside batch mode an empty text only clears the selection.
void TWPCustomRtfEdit::InsertText(const QString& s) {
  TWPRTFTextInput& e = *engine_;
  const QString text = NormalizeLineEnds(s);
  if (repaintLock_ > 0) {
    if (!ChangeAllowed()) return;
    if (text.contains(u'\r') || text.contains(u'\f')) {
      e.InputText(text, false);
    } else {
      if (e.BlockStartPar) e.DeleteBlock();
      e.InsertLineText(text, e.CurrentAttr);
    }
    TWPRTFText::MarkForFormat(e.CursorPar);
    Modified = TextChanged = true;
    return;
  }
  if (text.isEmpty()) {
    ClearSelection();
    return;
  }
  InputText(text);
}

// A null attr means the text goes in with CurrentAttr.
void TWPCustomRtfEdit::InsertLineText(const QString& text, const TAttr* attr) {
  if (!ChangeAllowed()) return;
  engine_->InsertLineText(text, attr ? *attr : engine_->CurrentAttr);
  Modified = TextChanged = true;
}

void TWPCustomRtfEdit::DeleteChars(int count) {
  TWPRTFTextInput& e = *engine_;
  if (!ChangeAllowed() || !e.CursorPar || count <= 0) return;
  // The delete starts at the cursor's offset in its paragraph. With a first line of 10 characters
  // and the cursor at index 3 of the second line, it starts at 13.
  e.DeleteParagraphChars(e.CursorPar, LineOffsetInParagraph(e.CursorPar, e.CursorLine) + e.CursorIndex, count);
  Modified = TextChanged = true;
}

QString TWPCustomRtfEdit::GetLineText() const {
  const TLine* l = engine_->CursorLine;
  // Only the cursor's display line is returned, not the whole paragraph.
  return l ? l->Chars().toString() : QString();
}

void TWPCustomRtfEdit::SetLineText(const QString& text) {
  TWPRTFTextInput& e = *engine_;
  if (!ChangeAllowed() || !e.CursorPar || !e.CursorLine) return;
  // The whole cursor line, from 0 to its length, is replaced.
  e.ReplaceText(e.CursorPar, e.CursorLine, 0, e.CursorLine->Length, text);
  Modified = TextChanged = true;
}

QString TWPCustomRtfEdit::GetParagraphText() const {
  if (!engine_->CursorPar) return QString();
  QString s;
  engine_->GetParagraphText(engine_->CursorPar, s);
  return s;
}

void TWPCustomRtfEdit::SetParagraphText(const QString& text) {
  TWPRTFTextInput& e = *engine_;
  if (!ChangeAllowed() || !e.CursorPar) return;
  // The engine numbers paragraphs from 1, hence the ordinal plus 1. The cursor is then reset to
  // the paragraph's first line, since the old line may no longer exist.
  e.SetParagraphText(e.ParagraphOrdinal(e.CursorPar) + 1, text, &e.CurrentAttr);
  e.CursorLine = e.CursorPar->FirstLine;
  e.CursorIndex = 0;
  Modified = TextChanged = true;
}

void TWPCustomRtfEdit::AppendParagraphRec(const TParagraphRec& rec) {
  TWPRTFTextInput& e = *engine_;
  if (!ChangeAllowed() || !e.CursorPar) return;
  // The record is added to the cursor paragraph, and the cursor does not move.
  e.AppendTextFromRec(e.CursorPar, rec);
  Modified = TextChanged = true;
}

void TWPCustomRtfEdit::InsertParagraphRec(const TParagraphRec& rec) {
  TWPRTFTextInput& e = *engine_;
  if (!ChangeAllowed() || !e.CursorPar) return;
  TParagraph* p = e.CursorPar;
  e.InsertParagraphFromRec(p, rec);
  // The cursor is put back on p at index 0 of its first line after the insert.
  e.CursorPar = p;
  e.CursorLine = p->FirstLine;
  e.CursorIndex = 0;
  Modified = TextChanged = true;
}

void TWPCustomRtfEdit::InsertParagraphRecs(int count, const TParagraphRec* recs) {
  TWPRTFTextInput& e = *engine_;
  // A null list or a count of 0 or less does nothing. Two or more records form a table row at the
  // cursor paragraph, and a single record goes through InsertParagraphRec.
  if (!recs || count <= 0 || !ChangeAllowed() || !e.CursorPar) return;
  if (count > 1) {
    TParagraph* p = e.CursorPar;
    e.InsertTableRowFromRecs(p, count, recs);
    Modified = TextChanged = true;
  } else {
    InsertParagraphRec(recs[0]);
  }
}

void TWPCustomRtfEdit::NewParagraphAfterCursor() {
  TWPRTFTextInput& e = *engine_;
  if (!ChangeAllowed() || !e.CursorPar) return;
  TParagraph* p = e.CursorPar;
  // In a table cell flagged pfCellHasNext and followed by another cell, that next cell is reused.
  // Its lines are emptied instead of a paragraph being created. Otherwise the engine's
  // NewParagraph runs on p.
  if (p->Has(pfTableCell) && p->Next && p->Next->Has(pfTableCell) && p->Has(pfCellHasNext)) {
    p = p->Next;
    for (TLine* l = p->FirstLine; l; l = l->Next) l->Length = 0;
    if (p->FirstLine) p->FirstLine->Text[0] = 0;
    e.NoteTextChanged();
  } else {
    e.NewParagraph(p, TWPRTFText::FirstParagraphCapacity);
    e.NoteTextChanged();
  }
  // Either way, p loses its page break, is marked for formatting, ends in CurrentAttr and receives
  // the cursor.
  p->Flags &= ~uint32_t(pfPageBreak);
  TWPRTFText::MarkForFormat(p);
  p->EndAttr = e.CurrentAttr;
  e.CursorPar = p;
  e.CursorLine = p->FirstLine;
  e.CursorIndex = 0;
  Modified = TextChanged = true;
}

// ---- Attributes, fonts, tabs ----

void TWPCustomRtfEdit::SetCurrentAttr(const TAttr& attr) {
  TWPRTFTextInput& e = *engine_;
  // While updateCount_ is held, the attribute is only stored for what is typed next. It is not
  // applied to the text and BeforeChange is not asked.
  if (updateCount_ > 0) {
    e.CurrentAttr = attr;
    return;
  }
  if (!BeforeChange()) return;
  e.CurrentAttr = attr;
  // The attribute is applied to the text with the fixed mask 0x1DF3.
  e.ChangeAttribute(attr, 0x1DF3);
  e.FormatText(false);
  Changed();
}

// Starts from CurrentAttr, and mask collects what the font changes: 0x1 for the font slot and 0x2
// for the size. 0x10 is added for the colour, and 0x100 is always added. A family of a single
// space is ignored, as is a slot at or past UsableFontSlots. Sizes above 255 are stored as 255.
void TWPCustomRtfEdit::ApplyFont(const QFont& font, TColor colour) {
  TWPRTFTextInput& e = *engine_;
  if (!BeforeChange()) return;
  TAttr a = e.CurrentAttr;
  int mask = 0;
  const QString name = font.family();
  if (!name.isEmpty() && name != QLatin1String(" ")) {
    const int slot = e.Header.AddFont(name);
    if (slot < TTextHeader::UsableFontSlots && slot != a.Font) {
      a.Font = uint8_t(slot);
      mask |= 0x1;
    }
  }
  const int size = font.pointSize();
  if (size > 0 && size != a.Size) {
    a.Size = uint8_t(std::min(size, 255));
    mask |= 0x2;
  }
  // All four style bits are cleared and then set from the font, so a font that is not bold also
  // removes bold.
  a.Style &= ~WrtStyle(afsBold | afsItalic | afsUnderline | afsStrikeOut);
  if (font.bold()) a.Style |= afsBold;
  if (font.italic()) a.Style |= afsItalic;
  if (font.underline()) a.Style |= afsUnderline;
  if (font.strikeOut()) a.Style |= afsStrikeOut;
  int index = -1;
  if (colour != TWPFont::clNone && e.Header.ColorToIndex(colour, index) && index >= 0) {
    a.SetTextColor(index);
    mask |= 0x10;
  }
  mask |= 0x100;
  e.ChangeAttribute(a, mask);
  e.FormatText(false);
  Changed();
}

// Names are cut to 31 characters before the header looks them up or adds them.
int TWPCustomRtfEdit::FontNumber(const QString& name) { return engine_->Header.AddFont(name.left(31)); }

// A number outside 0 to FontSlots - 1 gives an empty string.
QString TWPCustomRtfEdit::FontNameOf(int number) const {
  return number >= 0 && number < TTextHeader::FontSlots ? engine_->Header.FontName(number).left(31) : QString();
}

TColor TWPCustomRtfEdit::PaletteColor(int index) const {
  // Only indexes 0 to 14 are read from the palette, and any other index gives 0.
  return index >= 0 && index < 15 ? engine_->PaletteColor(index) : 0;
}

bool TWPCustomRtfEdit::SetTabStop(int position, int kind, bool remove) {
  TWPRTFTextInput& e = *engine_;
  // A tab stop is part of the paragraphs' format: refused where the text may not change.
  if (!BeforeChange()) return false;
  // Kind 4 selects every tab in the header and applies that set with remove true. The position and
  // remove arguments are not used for it.
  if (kind == 4) {
    e.Header.SelectAllTabs();
    e.ChangeTabs(e.Header.CurrentTabSet, true);
  } else {
    if (position < 1) return false;
    // The stop must be below the text width in twips. In rmNormal that width is WrapWidth
    // converted from pixels: 960 pixels at 96 ppi give 14400.
    const int limit = e.ScreenResMode == rmNormal
                          ? MulDiv(e.WrapWidth, 1440, std::max(1, e.Header.XPixelsPerInch))
                          : e.TextWidthTwips();
    if (position >= limit) return false;
    // CurrentTabSet is reset so that a stop AddTabStop did not take can be seen as 0, which
    // returns false.
    e.Header.CurrentTabSet = 0;
    e.Header.AddTabStop(position, kind);
    if (e.Header.CurrentTabSet == 0) return false;
    e.ChangeTabs(e.Header.CurrentTabSet, remove);
  }
  e.PostUpdate(wpuCharacterState);
  e.FormatText(false);
  Changed();
  return true;
}

// ---- Header and footer texts, undo ----

void TWPCustomRtfEdit::SetEditedText(int which) {
  TWPRTFTextInput& e = *engine_;
  // Nothing happens when the requested text is already being edited. Switching to 0 repaginates
  // before everything is re-formatted.
  if (which == e.SpecialTextEdited) return;
  e.SwitchToSpecialText(which);
  if (which == 0) e.Paginate(nullptr);
  e.ReformatAll();
  ScrollToCursor();
  PaintIntoPicture();
  if (OnWorkOnTextChanged) OnWorkOnTextChanged(this);
}

void TWPCustomRtfEdit::Undo() {
  TWPRTFTextInput& e = *engine_;
  if (!ChangeAllowed()) return;
  e.Undo();
  // The block anchor is forgotten after undo, and focus moves here only when the control is
  // visible.
  e.BlockAnchorSet = false;
  e.FormatText(false);
  ScrollToCursor();
  if (isVisible()) setFocus();
}

// Calls nest. Each lock increments UndoSuppressed and clears the history, and each unlock
// decrements it, never below 0.
void TWPCustomRtfEdit::LockUndo(bool on) {
  TWPRTFTextInput& e = *engine_;
  if (on) {
    ++e.UndoSuppressed;
    ClearUndo();
  } else {
    e.UndoSuppressed = std::max(0, e.UndoSuppressed - 1);
  }
}

void TWPCustomRtfEdit::ClearUndo() {
  engine_->ClearUndo();
  // After the history is cleared, the handler is told with the parent widget and kind 0.
  if (engine_->OnUNDOKindChanged) engine_->OnUNDOKindChanged(parentWidget(), 0);
}

// ---- Hyperlinks and tokens ----

bool TWPCustomRtfEdit::InsertHyperlink(const QString& visibleText, const QString& target) {
  TWPRTFTextInput& e = *engine_;
  if (!ChangeAllowed()) return false;
  TParagraph* p = linkPar_ ? linkPar_ : e.CursorPar;
  TLine* line = linkPar_ ? linkLine_ : e.CursorLine;
  const int index = linkPar_ ? linkIndex_ : e.CursorIndex;
  linkPar_ = nullptr;
  linkLine_ = nullptr;
  if (!p || !line) return false;
  bool belongs = false;
  for (const TLine* l = p->FirstLine; l; l = l->Next) belongs |= l == line;
  if (!belongs) return false;
  const int at = LineOffsetInParagraph(p, line) + index;
  // The link's formatting comes from the character at the place, or from CurrentAttr past the
  // line's end. It is stripped of the object, insert-point and automatic flags, and its Number is
  // cleared.
  TAttr attr = line->HasAttrs() && index < line->Length ? line->Attr[size_t(index)] : e.CurrentAttr;
  attr.Style &= ~WrtStyle(afsIsObject | afsIsInsertpoint | afsAutomatic);
  attr.Number = 0;
  // An existing link at that place goes first.
  int count = 0;
  bool stop = false;
  // Counts the run of characters from at on which Has reports the link and hidden flags. The run
  // ends at the first other character, or at a line without attributes, and is deleted as the old
  // link.
  int skip = at;
  for (const TLine* l = p->FirstLine; l && !stop; l = l->Next) {
    for (int i = 0; i < l->Length; ++i) {
      if (skip > 0) {
        --skip;
        continue;
      }
      if (!l->HasAttrs() || !l->Attr[size_t(i)].Has(afsHyperLink | afsHidden)) {
        stop = true;
        break;
      }
      ++count;
    }
  }
  if (count > 0) e.DeleteParagraphChars(p, at, count);
  TAttr hidden = attr;
  hidden.Style = (hidden.Style | afsHidden) & ~WrtStyle(afsHyperLink);
  // Both parts go in at the same offset, so the visible text ends up before the hidden target.
  // "Site" with target "x" gives "Site" followed by a hidden "x".
  e.InsertTextAt(p, at, target, &hidden);
  TAttr visible = attr;
  visible.Style = (visible.Style | afsHyperLink) & ~WrtStyle(afsHidden);
  e.InsertTextAt(p, at, visibleText, &visible);
  Modified = TextChanged = true;
  Refresh();
  return true;
}
