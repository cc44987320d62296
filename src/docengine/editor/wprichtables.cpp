// The rich-text component's table, paragraph and outline commands: each one
// engine operation between the edit guard and the change notification.
#include <QScrollBar>
#include <vector>

#include "core/numeric.h"
#include "docengine/editor/wprichtext.h"

void TWPCustomRichText::SetPageMargins(int left, int right, int top, int bottom, int pageWidth, int pageHeight) {
  if (!BeforeChange()) return;
  TWPRTFTextInput& e = *engine_;
  // Painting is suspended while the page format changes. Without word wrap the whole text is
  // reformatted here; painting then resumes before the text is paginated.
  e.PaintingSuspended = true;
  e.SetPageFormat(left, right, top, bottom, pageWidth, pageHeight);
  if (!GetWordWrap()) e.ReformatAll();
  if (ruler_) ruler_->update();
  if (vertRuler_) vertRuler_->update();
  e.PaintingSuspended = false;
  e.Paginate(nullptr);
  Refresh();
  ScrollToCursor();
  Changed();
}

void TWPCustomRichText::SetAlignment(int alignment) {
  if (!BeforeChange()) return;
  engine_->SetAlignment(alignment);
  ScrollToCursor();
  RepaintText();
}

void TWPCustomRichText::SetIndents(int first, int left, int right) {
  if (!BeforeChange()) return;
  engine_->SetIndents(false, first, left, right);
  ScrollToCursor();
  RepaintText();
  Changed();
}

void TWPCustomRichText::CloseParagraphBorder() {
  if (!BeforeChange()) return;
  engine_->CloseParagraphBorder();
  RepaintText();
  Changed();
}

void TWPCustomRichText::SetParagraphColor(int shading, int colour) {
  if (!BeforeChange()) return;
  // BeginUpdate and EndUpdate bracket the colour and the shading as one update.
  state_.BeginUpdate();
  state_.SetParColor(colour);
  state_.SetParShading(shading);
  state_.EndUpdate();
  Changed();
}

bool TWPCustomRichText::SetOutline(int kind, int level) {
  // Indexed by kind: 0 and 1 have no number style, 2 is a bullet, and 3 to 7 are number styles.
  static constexpr TWPNumberStyle styles[8] = {wp_none, wp_none, wp_bullet, wp_1, wp_lg_a, wp_a, wp_lg_i, wp_i};
  // Kinds beyond the table are refused rather than read past it.
  if (kind < 0 || kind > 7) return false;
  if (!BeforeChange()) return false;
  state_.BeginUpdate();
  state_.SetOutlineStyle(styles[kind]);
  // The level is set unless the kind has no style and the level is 0. It is reduced into 0 to 8,
  // negative values included. For example, -1 gives ((-1 % 9) + 9) % 9 = 8, and 10 gives 1.
  if (styles[kind] != wp_none || level != 0) state_.SetOutlineLevel(((level % 9) + 9) % 9);
  state_.EndUpdate();
  // A level replaces the number style in the engine; the kind's style stays.
  if (styles[kind] != wp_none && state_.LastNumberStyleId())
    for (TParagraph* p : engine_->TargetParagraphs()) p->NumberStyle = uint8_t(state_.LastNumberStyleId());
  engine_->UpdateNumbering();
  Refresh();
  Changed();
  ScrollToCursor();
  return true;
}

void TWPCustomRichText::SetParagraphBorders(int flags, int width, int colour, int spacing) {
  if (!BeforeChange()) return;
  // Any nonzero flag set adds bfBorder. All four sides get the same colour, the width is
  // multiplied by 20, and the spacing is scaled by 254/10 (10 gives 254).
  if (flags != 0) flags |= bfBorder;
  engine_->SetParagraphBorders(flags, width * 20, colour, colour, colour, colour, MulDiv(spacing, 254, 10));
  RepaintText();
  Changed();
}

bool TWPCustomRichText::IsInTable() const { return engine_->CursorPar && engine_->CursorPar->Has(pfTableCell); }

int TWPCustomRichText::GetCellCountInRow() const {
  // Without a cursor paragraph the count is 0 and the index below is -1.
  return engine_->CursorPar ? engine_->CellCountInRow(engine_->CursorPar) : 0;
}

int TWPCustomRichText::GetCellIndexInRow() const {
  return engine_->CursorPar ? engine_->CellIndexInRow(engine_->CursorPar) : -1;
}

void TWPCustomRichText::GoToCellInRow(int n) {
  TWPRTFTextInput& e = *engine_;
  // A negative n, a missing cursor paragraph, or a row with no cell n leaves the cursor where it
  // is.
  if (n < 0 || !e.CursorPar) return;
  TParagraph* cell = e.CellOfRow(e.CursorPar, n);
  if (!cell) return;
  e.CursorPar = cell;
  e.CursorLine = cell->FirstLine;
  e.CursorIndex = 0;
  ScrollToCursor();
}

bool TWPCustomRichText::InsertRow() {
  TWPRTFTextInput& e = *engine_;
  if (!IsInTable()) return false;
  if (!BeforeChange()) return false;
  e.InsertRowCopy(e.CursorPar);
  Refresh();
  Changed();
  return true;
}

bool TWPCustomRichText::DeleteRow() {
  TWPRTFTextInput& e = *engine_;
  if (!BeforeChange() || !e.CursorPar) return false;
  // The cursor's row is selected and a new undo group opened. If the cell selection cannot be
  // dropped, the method fails; otherwise the DEL character (127) is passed through InputText.
  e.SelectTableRows(e.CursorPar, 1);
  e.NextUndoGroup();
  if (!e.DropCellSelection()) return false;
  e.InputText(QString(QChar(127)));
  if (ruler_) ruler_->update();
  Refresh();
  Changed();
  return true;
}

bool TWPCustomRichText::InsertTable(int columns, int rows, bool border) {
  // A single empty text, so no cell gets initial text.
  return InsertTableWithTexts(columns, rows, border, QStringList{QString()});
}

bool TWPCustomRichText::InsertTableWithTexts(int columns, int rows, bool border, const QStringList& texts) {
  // The shares divide by the column count, and a read-only text takes no table.
  if (columns < 1 || rows < 1 || !BeforeChange()) return false;
  TWPRTFTextInput& e = *engine_;
  if (!e.CursorPar) return false;
  // Moves the cursor past any table cells to the paragraph after them. A table that ends the text
  // cannot take a new table behind it.
  while (e.CursorPar->Has(pfTableCell) && e.CursorPar->Next) {
    e.CursorPar = e.CursorPar->Next;
    e.CursorLine = e.CursorPar->FirstLine;
    e.CursorIndex = 0;
  }
  if (e.CursorPar->Has(pfTableCell)) return false;
  e.SelectBlock(0, 0);
  e.ClearBlock();
  // When the cursor paragraph is the last one, a paragraph break is typed and the cursor moved
  // back, so a paragraph follows the new table.
  if (!e.CursorPar->Next) {
    e.InputText(QStringLiteral("\r"), false);
    CursorToPrevCharPosition();
  }
  e.TableInserting = true;
  // Done clears TableInserting on every return.
  struct Done {
    TWPRTFTextInput& e;
    ~Done() { e.TableInserting = false; }
  } done{e};
  e.NextUndoGroup();
  e.RecordUndo(e.CursorPar, 6, 2);
  AddTableEntry(QString(), 0, 0, 0);
  TParagraph* const anchor = e.CursorPar;
  TParagraph* after = anchor;
  // At most 30 columns are made, whatever is asked.
  const int cols = std::min(columns, 30);
  std::vector<TParagraphRec> recs(static_cast<size_t>(cols));
  for (int r = 1; r <= rows; ++r) {
    // The 255 width units are split, with the remainder going one each to the first columns. For
    // example, 4 columns give w = 63 and m = 3, so the widths are 64, 64, 64 and 63, which sum to
    // 255.
    const int w = 255 / cols;
    int m = 255 % cols;
    for (int c = 0; c < cols; ++c) {
      TParagraphRec& rec = recs[size_t(c)];
      rec = TParagraphRec();
      rec.Attr = e.CurrentAttr;
      rec.Align = 0;
      rec.CellWidth = w + (m > 0 ? 1 : 0);
      if (m > 0) --m;
      if (border) {
        rec.BorderFlags = 0x15;
        if (r == rows) rec.BorderFlags |= bfBottom;
        // Besides the base flags, the last row also gets a bottom border and the last column a
        // right border.
        if (c == cols - 1) rec.BorderFlags |= bfRight;
      }
      // Texts fill the first row only, one per column; missing texts leave cells empty.
      if (r == 1 && c < texts.size()) rec.Text = texts[c];
    }
    // Each row follows the one before; the engine's cursor stays put.
    if (cols >= 2) e.InsertTableRowFromRecs(after, cols, recs.data());
    else e.InsertParagraphFromRec(after, recs[0]);
  }
  e.NoteTextChanged();
  // Into the new table: the start of its first cell.
  if (TParagraph* first = anchor->Next) {
    e.CursorPar = first;
    e.CursorLine = first->FirstLine;
    e.CursorIndex = 0;
  }
  Refresh();
  return true;
}

void TWPCustomRichText::SplitCells() {
  engine_->SplitTableCells();
  Refresh();
}

void TWPCustomRichText::CombineCells() {
  engine_->MergeTableCells();
  Refresh();
}
