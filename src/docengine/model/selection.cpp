// Marking text by absolute positions, selecting table columns and rows,
// resizing columns by shares, and applying character attributes or style bits
// to the block, the selected cells or the cursor's attribute.
#include <algorithm>

#include "docengine/model/rtftextpaint.h"

void TWPRTFTextPaint::SelectBlock(int start, int length) {
  // Every line loses both marking flags first, so lines from an earlier block do not stay marked.
  for (TParagraph* p = FirstPar; p; p = p->Next)
    for (TLine* l = p->FirstLine; l; l = l->Next) l->Flags &= ~uint8_t(lfInBlock | lfPaintedMarked);
  ClearBlock();
  // An empty or negative request leaves no block and repaints.
  if (length <= 0 || start < 0) {
    Repaint();
    return;
  }
  // Where the block starts.
  int abs = 0;
  TParagraph* sp = nullptr;
  TLine* sl = nullptr;
  int lineAbs = 0;
  // Positions count each line's Length plus one for each paragraph end. A position equal to abs +
  // Length still matches that line. Example: lines of 5 and 3 in one paragraph hold positions 0 to
  // 8, and the next paragraph starts at 9.
  for (TParagraph* p = FirstPar; p && !sl; p = p->Next) {
    for (TLine* l = p->FirstLine; l; l = l->Next) {
      if (start <= abs + l->Length) {
        sp = p;
        sl = l;
        lineAbs = abs;
        break;
      }
      abs += l->Length;
    }
    if (!sl) abs += 1;
  }
  // A start past the text returns with the old block cleared but without repainting.
  if (!sl) return;
  int index = start - lineAbs;
  // A line's end and the next line's start in the same paragraph are one position; the block
  // starts on the later line, so start 5 above becomes index 0 of the second line.
  if (index == sl->Length && sl->Next) {
    lineAbs += sl->Length;
    sl = sl->Next;
    index = 0;
  }
  BlockStartPar = sp;
  BlockStartLine = sl;
  BlockStartIndex = index;
  // Where it ends; a length past the text ends it at the last line.
  const int end = start + length;
  TParagraph* p = sp;
  TLine* l = sl;
  abs = lineAbs;
  // Each line walked gets lfInBlock. The end index stays the full line length until the line
  // holding end is reached, and an end past the text stops at the last line.
  while (true) {
    l->Flags |= lfInBlock;
    BlockEndPar = p;
    BlockEndLine = l;
    BlockEndIndex = l->Length;
    if (end <= abs + l->Length) {
      BlockEndIndex = std::max(0, end - abs);
      break;
    }
    abs += l->Length;
    if (l->Next) {
      l = l->Next;
    } else if (p->Next) {
      abs += 1;
      p = p->Next;
      l = p->FirstLine;
    } else {
      break;
    }
  }
  // The cursor goes to the block's end.
  CursorPar = BlockEndPar;
  CursorLine = BlockEndLine;
  CursorIndex = BlockEndIndex;
  Repaint();
  PostUpdate(wpuSelection);
}

void TWPRTFTextPaint::SetBlockStart(int position) {
  pendingBlockStart_ = position;
  blockStartSet_ = true;
  // Nothing is selected until both start and length have been given; after that, each call
  // reselects with the stored pair.
  if (blockLengthSet_) SelectBlock(pendingBlockStart_, pendingBlockLength_);
  // The current attribute comes from the first selected character when its line carries attributes
  // and the index lies inside it.
  if (BlockStartLine && BlockStartLine->HasAttrs() && BlockStartIndex < BlockStartLine->Length)
    CurrentAttr = BlockStartLine->Attr[size_t(BlockStartIndex)];
}

void TWPRTFTextPaint::SetBlockLength(int length) {
  pendingBlockLength_ = length;
  blockLengthSet_ = true;
  if (blockStartSet_) SelectBlock(pendingBlockStart_, pendingBlockLength_);
}

bool TWPRTFTextPaint::GetBlockRange(int& start, int& length) const {
  start = length = 0;
  if (!BlockStartPar || !BlockEndPar) return false;
  int a = 0, b = 0;
  a = AbsolutePosition(BlockStartPar, BlockStartLine, BlockStartIndex);
  b = AbsolutePosition(BlockEndPar, BlockEndLine, BlockEndIndex);
  // Ordering by absolute position makes a block set end-first report the same start and length.
  if (a > b) std::swap(a, b);
  start = a;
  length = b - a;
  return true;
}

TColor TWPRTFTextPaint::PaletteColor(int index) const {
  // Indices 0 to 14 read the header palette; any other index gives 0.
  return index >= 0 && index <= 14 ? Header.Palette[size_t(index)] : 0;
}

void TWPRTFTextPaint::SelectTableColumn(TParagraph* cell) {
  ClearParagraphSelection();
  if (!cell || !cell->Has(pfTableCell)) {
    Repaint();
    return;
  }
  const TParObjectTable* t = GetParObjectTable(cell);
  const int start = t->StartShare, width = t->WidthShare;
  const int index = CellIndexInRow(cell);
  // If the cell's index in its row is not found, the selection stays cleared and nothing is
  // repainted.
  if (index < 0) return;
  ClearBlock();
  // A cell belongs to the column when it sits at the same row index with the clicked cell's
  // StartShare and WidthShare. The walk stops at the first row where this fails, so a differently
  // split row ends the column.
  auto same = [&](TParagraph* c) {
    if (!c) return false;
    const TParObjectTable* ct = GetParObjectTable(c);
    return ct->StartShare == start && ct->WidthShare == width;
  };
  auto mark = [&](TParagraph* c) {
    c->Flags |= pfCellSelected;
    ++SelectedCellCount;
  };
  BlockStartPar = BlockEndPar = cell;
  BlockStartLine = BlockEndLine = cell->FirstLine;
  BlockStartIndex = BlockEndIndex = 0;
  // Walking up moves the block start and walking down moves the end, so the block spans the
  // topmost to the bottommost matched cell.
  for (TParagraph* row = RowAboveFirstCell(cell); row; row = RowAboveFirstCell(row)) {
    TParagraph* c = CellOfRow(row, index);
    if (!same(c)) break;
    mark(c);
    BlockStartPar = c;
    BlockStartLine = c->FirstLine;
  }
  for (TParagraph* row = RowBelowFirstCell(cell); row; row = RowBelowFirstCell(row)) {
    TParagraph* c = CellOfRow(row, index);
    if (!same(c)) break;
    mark(c);
    BlockEndPar = c;
    BlockEndLine = c->FirstLine;
  }
  mark(cell);
  Repaint();
}

void TWPRTFTextPaint::SelectTableRows(TParagraph* cell, int count) {
  ClearParagraphSelection();
  if (!cell || !cell->Has(pfTableCell)) return;
  ClearBlock();
  TParagraph* p = cell;
  while (p->Has(pfCellHasPrev) && p->Prev) p = p->Prev;
  BlockStartPar = BlockEndPar = p;
  BlockStartLine = BlockEndLine = p->FirstLine;
  // A row ends at the cell without pfCellHasNext, and p then becomes the next row's first
  // paragraph. Marking stops after count rows or at the first paragraph that is not a cell, and
  // the block ends at the end of the last marked cell.
  for (int row = 0; row < count && p && p->Has(pfTableCell); ++row) {
    for (; p && p->Has(pfTableCell); p = p->Next) {
      p->Flags |= pfCellSelected;
      ++SelectedCellCount;
      BlockEndPar = p;
      BlockEndLine = LastLine(p);
      BlockEndIndex = BlockEndLine->Length;
      if (!p->Has(pfCellHasNext)) {
        p = p->Next;
        break;
      }
    }
  }
  Repaint();
}

bool TWPRTFTextPaint::AdjustCellWidth(TParagraph* cell, int width) {
  // Width moves only between a cell and the cell to its right, so their share total stays the
  // same.
  if (!cell || !cell->Has(pfCellHasNext) || !cell->Next || !cell->Next->Has(pfTableCell)) return false;
  TParObjectTable* t = GetParObjectTable(cell);
  TParObjectTable* nt = GetParObjectTable(cell->Next);
  // A zero share is raised to one so the division below has a nonzero divisor.
  if (t->WidthShare == 0) t->WidthShare = 1;
  const int current = RightEdge(cell, true) - LeftEdge(cell, true);
  // k is layout width per share. Example: width 200, share 20 gives k 10; a target of 235 gives d
  // 35 and n 3, so the share becomes 23 and the neighbour loses 3 and starts 3 later. Shrinking
  // rounds: a target of 164 gives 3.6, rounded to 4.
  double k = double(current) / t->WidthShare;
  if (k <= 0) k = 1;
  const int d = width - current;
  bool changed = false;
  if (d > 0) {
    const int n = int(d / k);
    // The cell that gives up shares must keep at least one.
    if (n >= 1 && nt->WidthShare > n) {
      t->WidthShare = uint8_t(t->WidthShare + n);
      nt->WidthShare = uint8_t(nt->WidthShare - n);
      nt->StartShare = uint8_t(nt->StartShare + n);
      changed = true;
    }
  } else if (d < 0) {
    const int n = int(std::lround(-d / k));
    if (n >= 1 && t->WidthShare > n) {
      t->WidthShare = uint8_t(t->WidthShare - n);
      nt->WidthShare = uint8_t(nt->WidthShare + n);
      nt->StartShare = uint8_t(nt->StartShare - n);
      changed = true;
    }
  }
  if (changed) {
    MarkForFormat(cell);
    MarkForFormat(cell->Next);
    MarkForFormat(cell->Prev);
  }
  return changed;
}

int TWPRTFTextPaint::ResizeTableColumn(TParagraph* cell, int width, bool wholeColumn) {
  if (!cell) return 0;
  resizing_ = true;
  // The result is the width change measured after reformatting, or 0 when nothing changed.
  const int before = RightEdge(cell, true) - LeftEdge(cell, true);
  int result = 0;
  if (!wholeColumn) {
    if (AdjustCellWidth(cell, width)) {
      FormatText(false);
      result = RightEdge(cell, true) - LeftEdge(cell, true) - before;
    }
  } else if (cell->Has(pfCellHasNext)) {
    const TParObjectTable* t = GetParObjectTable(cell);
    const int start = t->StartShare, share = t->WidthShare;
    const int index = CellIndexInRow(cell);
    auto same = [&](TParagraph* c) {
      if (!c) return false;
      const TParObjectTable* ct = GetParObjectTable(c);
      return ct->StartShare == start && ct->WidthShare == share;
    };
    for (TParagraph* row = RowAboveFirstCell(cell); row; row = RowAboveFirstCell(row)) {
      TParagraph* c = CellOfRow(row, index);
      if (!same(c)) break;
      AdjustCellWidth(c, width);
    }
    for (TParagraph* row = RowBelowFirstCell(cell); row; row = RowBelowFirstCell(row)) {
      TParagraph* c = CellOfRow(row, index);
      if (!same(c)) break;
      AdjustCellWidth(c, width);
    }
    AdjustCellWidth(cell, width);
    FormatText(false);
    result = RightEdge(cell, true) - LeftEdge(cell, true) - before;
  }
  Repaint();
  resizing_ = false;
  return result;
}

void TWPRTFTextPaint::SetCharAttr(TLine* line, int index, const TAttr& attr, int mode) {
  // An index inside a line that has attributes changes that character; any other call changes the
  // cursor's current attribute.
  if (line && line->HasAttrs() && index >= 0 && index < line->Length)
    ApplyAttributeChange(line, line->Attr[size_t(index)], uint32_t(mode), attr, line->Text[size_t(index)]);
  else
    ApplyAttributeChange(nullptr, CurrentAttr, uint32_t(mode), attr, 0);
}

void TWPRTFTextPaint::SetCharStyle(WrtStyle bits, int on) {
  if (AttrChangeLocked) return;
  // Undo is saved only when the cursor is in a different paragraph from the previous style change.
  if (CursorPar != lastStylePar_ && OnSaveForUndo) {
    OnSaveForUndo(Owner);
    lastStylePar_ = CursorPar;
  }
  ResetAttributeChange();
  TAttr tmpl;
  tmpl.Style = bits;
  // Zero bits choose mode 128; otherwise on equal to 1 chooses 64 and any other value 1024.
  const int mode = bits == 0 ? 128 : (on == 1 ? 64 : 1024);
  ChangeAttribute(tmpl, mode);
  Paginate(nullptr);
  UpdateCaret();
  Repaint();
  ScrollToCursor();
}

void TWPRTFTextPaint::ChangeAttribute(const TAttr& tmpl, int mode) {
  NextUndoGroup();
  // Selected cells take precedence over a block. Every character in them changes, a cell with a
  // single empty line changes its end attribute, and then the cursor attribute changes.
  if (SelectedCellCount > 0) {
    for (TParagraph* p = FirstPar; p; p = p->Next) {
      if (!p->Has(pfCellSelected)) continue;
      // Undo is recorded only for paragraphs without pfSingleAttr.
      if (!p->Has(pfSingleAttr)) RecordUndo(p, wputText, wpuAttributeModification);
      for (TLine* l = p->FirstLine; l; l = l->Next)
        for (int i = 0; i < l->Length; ++i) SetCharAttr(l, i, tmpl, mode);
      if (p->FirstLine->Length == 0 && !p->FirstLine->Next)
        ApplyAttributeChange(nullptr, p->EndAttr, uint32_t(mode), tmpl, 0);
      MarkForFormat(p);
    }
    Reformat(1);
    ApplyAttributeChange(nullptr, CurrentAttr, uint32_t(mode), tmpl, 0);
    Repaint();
    UpdateCaret();
    ScrollToCursor();
    return;
  }
  if (BlockStartPar && BlockEndPar) {
    int a = 0, b = 0;
    // Ordering the anchors by absolute position lets a block selected backwards be walked from its
    // earlier end.
    a = AbsolutePosition(BlockStartPar, BlockStartLine, BlockStartIndex);
    b = AbsolutePosition(BlockEndPar, BlockEndLine, BlockEndIndex);
    TParagraph* fp = a <= b ? BlockStartPar : BlockEndPar;
    TLine* fl = a <= b ? BlockStartLine : BlockEndLine;
    int fi = a <= b ? BlockStartIndex : BlockEndIndex;
    TParagraph* lp = a <= b ? BlockEndPar : BlockStartPar;
    TLine* ll = a <= b ? BlockEndLine : BlockStartLine;
    int li = a <= b ? BlockEndIndex : BlockStartIndex;
    for (TParagraph* p = fp; p; p = p->Next) {
      if (!p->Has(pfSingleAttr)) RecordUndo(p, wputText, wpuAttributeModification);
      MarkForFormat(p);
      bool done = false;
      for (TLine* l = (p == fp ? fl : p->FirstLine); l; l = l->Next) {
        // Indices are clamped into the line; lines between the first and the last take every
        // character.
        const int from = l == fl ? std::clamp(fi, 0, int(l->Length)) : 0;
        const int to = l == ll ? std::clamp(li, 0, int(l->Length)) : l->Length;
        for (int i = from; i < to; ++i) SetCharAttr(l, i, tmpl, mode);
        if (l == ll) {
          done = true;
          break;
        }
      }
      // The walk stops after the block's last line, so the last paragraph's end attribute is left
      // unchanged.
      if (done || p == lp) break;
      // A paragraph the block passes through: its end takes the change too.
      ApplyAttributeChange(nullptr, p->EndAttr, uint32_t(mode), tmpl, 0);
    }
    ApplyAttributeChange(nullptr, CurrentAttr, uint32_t(mode), tmpl, 0);
    Reformat(1);
    Repaint();
    UpdateCaret();
    ScrollToCursor();
  } else {
    // With no block and no selected cells, only the cursor attribute changes, and nothing is
    // reformatted.
    ApplyAttributeChange(nullptr, CurrentAttr, uint32_t(mode), tmpl, 0);
  }
  // An empty cursor paragraph takes the new attribute as its end attribute.
  if (CursorPar && CursorPar->FirstLine->Length == 0 && !CursorPar->FirstLine->Next) CursorPar->EndAttr = CurrentAttr;
  if (!NoCanvas()) {
    SkipZeroWidthAtCursor();
    MeasureAttribute(CurrentAttr);
    // In plain format the whole text is reformatted and repainted.
    if (PlainFormat) {
      ReformatAll();
      Repaint();
    }
  }
  PostUpdate(wpuParagraphState | wpuCharacterState);
}
