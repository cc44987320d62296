// Table cells: rows, cell rectangles, splitting and merging cells, border
// edges, and the attribute change that every formatting command applies to
// each character.
//
// A row is a run of cell paragraphs joined by pfCellHasNext / pfCellHasPrev;
// shares are 255ths of the row width.
#include <algorithm>
#include <set>

#include "docengine/model/rtftextpaint.h"

namespace {

// Walks back while a cell says it has a previous one, giving the row's first cell; a non-cell
// paragraph is returned unchanged, and null stays null.
TParagraph* RowFirst(TParagraph* p) {
  while (p && p->Has(pfCellHasPrev) && p->Prev) p = p->Prev;
  return p;
}

// The forward counterpart of RowFirst: the row's last cell.
TParagraph* RowLast(TParagraph* p) {
  while (p && p->Has(pfCellHasNext) && p->Next) p = p->Next;
  return p;
}

// Bit b of word per a setting: 1 sets it, 2 clears it, 0 keeps it.
void Per(uint16_t& word, uint16_t bit, int setting) {
  // For example, Per(flags, bfTop, 2) clears bfTop, and setting 0 leaves flags untouched.
  if (setting == 1) word |= bit;
  else if (setting == 2) word &= uint16_t(~bit);
}

}  // namespace

// Counts the cells before par in its row: 0 for the first cell, -1 for a paragraph that is not a
// cell.
int TWPRTFTextPaint::CellIndexInRow(TParagraph* par) const {
  if (!par || !par->Has(pfTableCell)) return -1;
  int n = 0;
  for (TParagraph* p = par; p->Has(pfCellHasPrev) && p->Prev; p = p->Prev) ++n;
  return n;
}

int TWPRTFTextPaint::CellCountInRow(TParagraph* par) const {
  if (!par || !par->Has(pfTableCell)) return 0;
  int n = 1;
  // Counts from the row's first cell, so any cell of the row gives the same count.
  for (TParagraph* p = RowFirst(par); p->Has(pfCellHasNext) && p->Next; p = p->Next) ++n;
  return n;
}

TParagraph* TWPRTFTextPaint::CellOfRow(TParagraph* par, int index) const {
  if (!par || !par->Has(pfTableCell) || index < 0) return nullptr;
  TParagraph* p = RowFirst(par);
  for (int i = 0; i < index; ++i) {
    // An index past the row's last cell gives nullptr.
    if (!p->Has(pfCellHasNext) || !p->Next) return nullptr;
    p = p->Next;
  }
  return p;
}

TParagraph* TWPRTFTextPaint::RowAboveFirstCell(TParagraph* par) const {
  if (!par || !par->Has(pfTableCell)) return nullptr;
  TParagraph* first = RowFirst(par);
  // The paragraph before the row's first cell, if it is a cell, belongs to the previous row;
  // RowFirst then gives that row's start.
  if (!first->Prev || !first->Prev->Has(pfTableCell)) return nullptr;
  return RowFirst(first->Prev);
}

TParagraph* TWPRTFTextPaint::RowBelowFirstCell(TParagraph* par) const {
  if (!par || !par->Has(pfTableCell)) return nullptr;
  TParagraph* next = RowLast(par)->Next;
  // The paragraph after the row qualifies only if it is a cell that has a next cell.
  if (!next || !next->Has(pfTableCell) || !next->Has(pfCellHasNext)) return nullptr;
  return next;
}

void TWPRTFTextPaint::ClearParagraphSelection() {
  for (TParagraph* p = FirstPar; p; p = p->Next) p->Flags &= ~uint32_t(pfCellSelected);
  SelectedCellCount = 0;
}

void TWPRTFTextPaint::ClearSelectedParagraphs() {
  NoteTextChanged();
  for (TParagraph* p = FirstPar; p; p = p->Next) {
    if (!p->Has(pfCellSelected)) continue;
    for (TLine* l = p->FirstLine; l; l = l->Next) {
      l->Length = 0;
      // Lines and paragraphs are kept; only their text is emptied and the paragraph is queued for
      // formatting.
      if (!l->Text.empty()) l->Text[0] = 0;
    }
    MarkForFormat(p);
  }
  SelectedCellCount = 0;
}

bool TWPRTFTextPaint::SelectCellRange(TParagraph* p, TParagraph* q) {
  if (!p || !q || !p->Has(pfTableCell) || !q->Has(pfTableCell)) return false;
  // Both must be cells of one table: a walk from one to the other through cells.
  TParagraph* first = nullptr;
  TParagraph* last = nullptr;
  // Tries walking from p to q and then from q to p, so first ends up as the earlier of the two in
  // the document.
  for (TParagraph* a : {p, q}) {
    TParagraph* b = a == p ? q : p;
    for (TParagraph* r = a; r && r->Has(pfTableCell); r = r->Next)
      if (r == b) {
        first = a;
        last = b;
      }
    if (first) break;
  }
  if (!first) return false;
  ClearParagraphSelection();
  const TParObjectTable* ta = GetParObjectTable(first);
  const TParObjectTable* tb = GetParObjectTable(last);
  // The starting range of shares spans both end cells horizontally.
  int from = std::min(ta->StartShare, tb->StartShare);
  int to = std::max(ta->StartShare + ta->WidthShare, tb->StartShare + tb->WidthShare);
  TParagraph* begin = RowFirst(first);
  TParagraph* end = RowLast(last);
  bool added = true;
  // Passes repeat while a joining cell widened the range. A wide cell in a lower row can take in
  // columns whose cells in earlier rows were already passed. For example, with the range 0..100, a
  // cell spanning 50..150 sets 'to' to 150 and forces another pass.
  while (added) {
    added = false;
    for (TParagraph* r = begin; r; r = r->Next) {
      const TParObjectTable* t = GetParObjectTable(r);
      const int s = t->StartShare, e2 = t->StartShare + t->WidthShare;
      // A cell that overlaps the range joins it and widens it to its span.
      if (!r->Has(pfCellSelected) && s < to && e2 > from) {
        r->Flags |= pfCellSelected;
        ++SelectedCellCount;
        if (s < from || e2 > to) added = true;
        from = std::min(from, s);
        to = std::max(to, e2);
      }
      // Stops after the last cell of the end cell's row.
      if (r == end) break;
    }
  }
  Repaint();
  return true;
}

void TWPRTFTextPaint::SplitTableCells() {
  // A paragraph that is not yet a cell first becomes a one-cell table row covering the full 255
  // shares.
  auto split = [&](TParagraph* cell) {
    TParObjectTable* t = GetParObjectTable(cell);
    if (!cell->Has(pfTableCell)) {
      cell->Flags |= pfTableCell;
      cell->BorderFlags = bfBorder | bfBox;
      t->WidthShare = 255;
      t->StartShare = 0;
      t->TableId = AddTable(QString(), 0, 0, 0);
    }
    const int whole = t->WidthShare;
    // The original keeps half, rounded down, and the new cell takes the rest to its right. For
    // example, 255 shares split into 127 at the old start and 128 starting 127 later.
    const int keep = whole / 2;
    TParagraph* n = cell;
    NewParagraph(n, 8);
    n->FirstLine->Length = 0;
    n->EndAttr = cell->EndAttr;
    n->BorderFlags = cell->BorderFlags;
    n->BorderWidth = cell->BorderWidth;
    n->BorderColors[0] = cell->BorderColors[0];
    n->BorderColors[1] = cell->BorderColors[1];
    TParObjectTable* nt = GetParObjectTable(n);
    nt->TableId = t->TableId;
    nt->WidthShare = uint8_t(whole - keep);
    nt->StartShare = uint8_t(t->StartShare + keep);
    t->WidthShare = uint8_t(keep);
    // The new cell takes over the original's pfCellHasNext and the original gains it, so the row
    // chain runs from the original through the new cell.
    n->Flags |= pfTableCell | pfCellHasPrev | (cell->Flags & pfCellHasNext);
    cell->Flags |= pfCellHasNext;
    MarkForFormat(cell);
    MarkForFormat(n);
    return n;
  };
  if (SelectedCellCount > 0) {
    std::vector<TParagraph*> cells;
    // The selected cells are collected before any splitting, because splitting inserts paragraphs
    // into the list being walked.
    for (TParagraph* p = FirstPar; p; p = p->Next)
      if (p->Has(pfCellSelected)) cells.push_back(p);
    for (TParagraph* c : cells) {
      c->Flags &= ~uint32_t(pfCellSelected);
      split(c);
    }
    SelectedCellCount = 0;
  } else if (CursorPar) {
    TParagraph* n = split(CursorPar);
    // With no selection, the cursor moves to the start of the new cell.
    CursorPar = n;
    CursorLine = n->FirstLine;
    CursorIndex = 0;
  }
  // Share changes move every cell's width, so the whole text is reformatted and paginated.
  ReformatAll();
  Paginate(nullptr);
}

void TWPRTFTextPaint::MergeTableCells() {
  NoteTextChanged();
  auto merge = [&](TParagraph* cell) {
    TParagraph* next = cell->Has(pfCellHasNext) ? cell->Next : nullptr;
    // A cell with no joined next cell only loses bfBorder.
    if (!next || !next->Has(pfCellHasPrev)) {
      cell->BorderFlags &= uint16_t(~bfBorder);
      return;
    }
    TParObjectTable* t = GetParObjectTable(cell);
    const TParObjectTable* nt = GetParObjectTable(next);
    const int offset = ::ParagraphLength(*cell);
    // The next cell's lines move to the end of this one.
    TLine* last = LastLine(cell);
    // An empty single-line cell swaps line chains with the next cell. Otherwise the next cell's
    // lines are appended, and it is given a fresh empty line in place of the moved ones.
    if (last->Length == 0 && last == cell->FirstLine) {
      std::swap(cell->FirstLine, next->FirstLine);
    } else {
      last->Next = next->FirstLine;
      next->FirstLine->Prev = last;
      next->FirstLine = AllocLine(8);
    }
    // The merged cell takes over the right border edge of the cell it absorbs.
    if (next->BorderFlags & bfRight) cell->BorderFlags |= bfRight;
    else cell->BorderFlags &= uint16_t(~bfRight);
    if (CursorPar == next) {
      CursorPar = cell;
      CursorLine = cell->FirstLine;
      CursorIndex = 0;
    }
    (void)offset;
    // A block ending in the removed cell is dropped.
    if (BlockStartPar == next || BlockEndPar == next) ClearBlock();
    // Absorbing the row's last cell makes this cell the last one.
    if (!next->Has(pfCellHasNext)) cell->Flags &= ~uint32_t(pfCellHasNext);
    // Shares are added and capped at 255; for example, 100 and 200 give 255.
    t->WidthShare = uint8_t(std::min(255, t->WidthShare + nt->WidthShare));
    TParagraph* gone = next;
    DeleteParagraph(gone);
    MarkForFormat(cell);
  };
  if (SelectedCellCount > 0) {
    for (TParagraph* p = FirstPar; p; p = p->Next)
      while (p->Has(pfCellSelected) && p->Has(pfCellHasNext) && p->Next && p->Next->Has(pfCellSelected)) {
        merge(p);
        --SelectedCellCount;
      }
  } else if (CursorPar && CursorPar->Has(pfTableCell)) {
    TParagraph* cell = CursorPar;
    // In a row's last cell, the cursor's cell is merged into the one before it.
    if (!cell->Has(pfCellHasNext) && cell->Has(pfCellHasPrev)) cell = cell->Prev;
    merge(cell);
  }
  ReformatAll();
  Paginate(nullptr);
}

void TWPRTFTextPaint::SetBorderEdges(int left, int top, int right, int bottom, int inner) {
  // Each edge setting follows Per: 1 on, 2 off, 0 keep. bfBorder is added only when some edge is
  // being switched on.
  const bool anyOn = left == 1 || top == 1 || right == 1 || bottom == 1 || inner == 1;
  if (SelectedCellCount > 0) {
    for (TParagraph* p = FirstPar; p; p = p->Next) {
      if (!p->Has(pfCellSelected)) continue;
      if (anyOn) p->BorderFlags |= bfBorder;
      p->BorderFlags &= uint16_t(~bfBox);
      // In this first pass, the left, top and right edges that are being set or cleared are
      // removed first; the row pass below decides them again.
      if (left) p->BorderFlags &= uint16_t(~bfLeft);
      if (top) p->BorderFlags &= uint16_t(~bfTop);
      if (right) p->BorderFlags &= uint16_t(~bfRight);
      MarkForFormat(p);
    }
    // Row by row: a row is a run of selected cells of one table row.
    TParagraph* p = FirstPar;
    while (p && !p->Has(pfCellSelected)) p = p->Next;
    bool firstRow = true;
    while (p) {
      TParagraph* rowEnd = RowLast(p);
      bool lastRow = true;
      // A row is the last one when no selected cell follows its end.
      for (TParagraph* q = rowEnd->Next; q; q = q->Next)
        if (q->Has(pfCellSelected)) {
          lastRow = false;
          break;
        }
      bool firstCell = true;
      TParagraph* c = p;
      for (; c; c = c->Next) {
        if (!c->Has(pfCellSelected)) break;
        // The first row takes the outer top setting, and later rows take the inner one, which also
        // draws the edge between rows.
        Per(c->BorderFlags, bfTop, firstRow ? top : inner);
        if (lastRow) Per(c->BorderFlags, bfBottom, bottom);
        else c->BorderFlags &= uint16_t(~bfBottom);
        if (firstCell) {
          // The first selected cell of a row takes the outer left setting and removes the right
          // edge of the unselected cell before it; later cells use the inner setting.
          if (c->Has(pfCellHasPrev) && c->Prev) c->Prev->BorderFlags &= uint16_t(~bfRight);
          Per(c->BorderFlags, bfLeft, left);
        } else {
          Per(c->BorderFlags, bfLeft, inner);
        }
        TParagraph* n = c->Has(pfCellHasNext) ? c->Next : nullptr;
        // Between selected cells the right edge is dropped, because the next cell's left carries
        // it. When the next cell is unselected, the outer right edge is drawn as that cell's left
        // edge. At the row's end, the cell's own right edge is set.
        if (n && n->Has(pfCellSelected)) {
          c->BorderFlags &= uint16_t(~bfRight);
        } else if (n) {
          c->BorderFlags &= uint16_t(~bfRight);
          Per(n->BorderFlags, bfLeft, right);
          if (right == 1) n->BorderFlags |= bfBorder;
          MarkForFormat(n);
        } else {
          Per(c->BorderFlags, bfRight, right);
        }
        // A cell inside the selection left with bfBorder alone loses all border bits.
        if (n && n->Has(pfCellSelected) && c->BorderFlags == bfBorder) c->BorderFlags = 0;
        firstCell = false;
        // At the row's end, c moves past it, so the search for the next selected row starts there.
        if (c == rowEnd) {
          c = c->Next;
          break;
        }
      }
      if (lastRow) break;
      firstRow = false;
      p = c;
      while (p && !p->Has(pfCellSelected)) p = p->Next;
    }
  } else {
    std::vector<TParagraph*> targets;
    if (BlockStartPar && BlockEndPar) {
      int a = 0, b = 0;
      a = AbsolutePosition(BlockStartPar, BlockStartLine, BlockStartIndex);
      b = AbsolutePosition(BlockEndPar, BlockEndLine, BlockEndIndex);
      // The block's ends are ordered by absolute position, so a block made backwards covers the
      // same paragraphs.
      TParagraph* from = a <= b ? BlockStartPar : BlockEndPar;
      TParagraph* to = a <= b ? BlockEndPar : BlockStartPar;
      for (TParagraph* q = from; q; q = q->Next) {
        targets.push_back(q);
        if (q == to) break;
      }
      for (TParagraph* q : targets) q->BorderFlags &= uint16_t(~bfBorderEnds);
    } else if (CursorPar) {
      targets.push_back(CursorPar);
    }
    for (TParagraph* q : targets) {
      uint16_t w = q->BorderFlags & uint16_t(~bfBox);
      Per(w, bfTop, top);
      Per(w, bfLeft, left);
      Per(w, bfRight, right);
      Per(w, bfBottom, bottom);
      // bfBorder survives only while another border bit remains; for example, bfBorder|bfTop with
      // top=2 becomes 0.
      w = (w & ~uint16_t(bfBorder)) ? uint16_t(w | bfBorder) : uint16_t(0);
      q->BorderFlags = w;
      MarkForFormat(q);
    }
    // Only the last target paragraph gets bfBorderEnds.
    if (!targets.empty()) targets.back()->BorderFlags |= bfBorderEnds;
  }
  Reformat(1);
}

void TWPRTFTextPaint::ApplyAttributeChange(TLine* line, TAttr& attr, uint32_t flags, const TAttr& source,
                                           char16_t character) {
  // An object attribute holding the object character is not ordinary: it gets neither Number nor
  // new metrics.
  const bool ordinary = !(attr.Has(afsIsObject) && character == ObjectChar);
  if (flags & 0x01) attr.Font = source.Font;
  // 0x02 copies the size, 0x04 adds the effective sizes (capped at 255) and 0x08 subtracts them
  // (at least 1). For example, 12 with 0x04 and a source of 2 gives 14, and 0x08 with a source of
  // 20 gives 1.
  if (flags & 0x02) attr.Size = source.Size;
  else if (flags & 0x04) attr.Size = uint8_t(std::min(255, attr.EffectiveSize() + source.EffectiveSize()));
  else if (flags & 0x08) attr.Size = uint8_t(std::max(1, attr.EffectiveSize() - source.EffectiveSize()));
  if (flags & 0x10) attr.SetTextColor(source.TextColor());
  if (flags & 0x20) attr.SetBackColor(source.BackColor());
  constexpr WrtStyle groupAll = afsBold | afsItalic | afsHyperLink | afsSuper | afsSub | afsUnderline |
                                afsStrikeOut | afsHidden | afsIsRTFCode | afsBookmark;
  constexpr WrtStyle groupVisible = groupAll & ~WrtStyle(afsHidden | afsIsRTFCode);
  constexpr WrtStyle groupBasic = afsBold | afsItalic | afsUnderline | afsStrikeOut;
  // 0x40 adds and 0x400 removes the source's style bits. 0x80, 0x100 and 0x200 first clear a style
  // group and then add the source bits, in that order of precedence: everything, everything except
  // hidden and RTF code, or only bold, italic, underline and strikeout.
  if (flags & 0x40) attr.Style |= source.Style;
  if (flags & 0x400) attr.Style &= ~source.Style;
  if (flags & (0x80 | 0x100 | 0x200)) {
    attr.Style &= ~((flags & 0x80) ? groupAll : (flags & 0x100) ? groupVisible : groupBasic);
    attr.Style |= source.Style;
  }
  // Superscript or footnote rules out subscript.
  if (attr.Has(afsSuper | afsIsFootnote)) attr.Style &= ~WrtStyle(afsSub);
  // Number is copied only from a source that is an insert point or bookmark with a non-zero
  // number.
  if (ordinary && source.Number && (source.Style & (afsIsInsertpoint | afsBookmark))) attr.Number = source.Number;
  // Width, height and ascent come from the font cache's current metrics after MeasureAttribute.
  // Hidden characters get width 0 unless hidden text is shown, and the line's height and ascent
  // only ever grow.
  if (character && ordinary && !NoCanvas()) {
    MeasureAttribute(attr);
    const TWPFontMetrics& m = FontCache.Current();
    attr.Width = uint16_t(std::max(0, m.Width(character)));
    if (attr.Has(afsHidden) && !(PaintState & psShowHidden)) attr.Width = 0;
    attr.Height = uint16_t(m.Height);
    attr.Ascent = uint16_t(m.Ascent);
    if (line) {
      line->Height = std::max(line->Height, attr.Height);
      line->Ascent = std::max(line->Ascent, attr.Ascent);
    }
  }
}

// ---- Rows, row copies, objects ----

bool TWPRTFTextPaint::MoveToAdjacentRow(bool up) {
  TParagraph* cur = CursorPar;
  if (!cur || !CursorLine) return false;
  TParagraph* row = nullptr;  // first cell of the row to enter
  if (cur->Has(pfTableCell)) {
    if (up) {
      row = RowAboveFirstCell(cur);
    } else {
      TParagraph* next = RowLast(cur)->Next;
      if (next && next->Has(pfTableCell)) row = next;
    }
  } else if (up && cur->Prev && cur->Prev->Has(pfTableCell)) {
    TParagraph* first = RowFirst(cur->Prev);
    CursorPar = first;
    CursorLine = LastLine(first);
    CursorIndex = std::min(CursorIndex, int(CursorLine->Length));
    return true;
  }
  if (!row) return false;
  // The column is matched by the current cell's start share: the first cell of the target row
  // whose span holds it, or else the row's last cell. For example, start 128 in a row of 0..100
  // and 100..255 picks the second cell.
  const int start = GetParObjectTable(cur)->StartShare;
  TParagraph* target = row;
  for (TParagraph* c = row; c; c = c->Next) {
    const TParObjectTable* t = GetParObjectTable(c);
    if (start >= t->StartShare && start < t->StartShare + t->WidthShare) {
      target = c;
      break;
    }
    target = c;  // past the row's right end: its last cell
    if (!c->Has(pfCellHasNext)) break;
  }
  CursorPar = target;
  CursorLine = up ? LastLine(target) : target->FirstLine;
  // The cursor index is clamped to the new line's length.
  CursorIndex = std::min(CursorIndex, int(CursorLine->Length));
  return true;
}

void TWPRTFTextPaint::InsertRowCopy(TParagraph* par) {
  if (!par || !par->Has(pfTableCell)) return;
  constexpr int MaxCells = 51;
  TParagraph* first = RowFirst(par);
  std::vector<TParagraphRec> recs;
  int tableId = 0;
  // Only each cell's layout is recorded, not its text, for at most 51 cells of the row.
  for (TParagraph* c = first; c && int(recs.size()) < MaxCells; c = c->Next) {
    const TParObjectTable* t = GetParObjectTable(c);
    if (recs.empty()) tableId = t->TableId;
    TParagraphRec r;
    r.Mask1 = prmOnlyMasked | prmIndent | prmIndentLeft | prmIndentRight;
    r.Mask2 = prmBorders | prmTabSet | prmColors | prmShading | prmAlign | 0x40;
    r.Mask3 = prmProtect;
    // A zero-width share is recorded as 1.
    r.CellWidth = std::max<int>(t->WidthShare, 1);
    r.CellName = t->CellName;
    r.CellCommand = t->CellCommand;
    r.CellFormat = t->CellFormat;
    r.BorderFlags = c->BorderFlags;
    r.BorderWidth = c->BorderWidth;
    r.BorderColor1 = c->BorderColors[0];
    r.BorderColor2 = c->BorderColors[1];
    r.BorderSpacing = c->BorderSpacing;
    r.Indent = c->Indent;
    r.IndentLeft = c->IndentLeft;
    r.IndentRight = c->IndentRight;
    r.Colors = c->Colors;
    r.Shading = c->Shading;
    r.Align = c->Align;
    r.Protect = c->Has(pfProtected) ? 1 : 0;
    r.TabSet = c->TabSet;
    r.Attr = c->EndAttr;
    recs.push_back(std::move(r));
    if (!c->Has(pfCellHasNext)) break;
  }
  // Whether the cursor sat in the copied row is decided before the insert changes the paragraph
  // list.
  const bool wasCursor = RowFirst(CursorPar) == first;
  NextUndoGroup();
  const bool undo = UndoTableInsert;
  // The insert always runs with UndoTableInsert on, in a new undo group, and the previous setting
  // is restored afterwards.
  UndoTableInsert = true;
  TParagraph* at = par;
  InsertTableRowFromRecs(at, int(recs.size()), recs.data());
  UndoTableInsert = undo;
  // The new row belongs to the copied row's table.
  TParagraph* newFirst = RowFirst(at);
  // Each new cell gets the copied row's table id.
  for (TParagraph* c = newFirst; c; c = c->Next) {
    GetParObjectTable(c)->TableId = tableId;
    if (!c->Has(pfCellHasNext)) break;
  }
  // The cursor moves to the new row's first cell only when it was in the copied row and par is the
  // cursor paragraph.
  if (wasCursor && par == CursorPar) {
    CursorPar = newFirst;
    CursorLine = newFirst->FirstLine;
    CursorIndex = 0;
  }
  Reformat(1);
  Repaint();
}

bool TWPRTFTextPaint::DropCellSelection() {
  // With cell marks present, the marks are cleared and the current block is deleted; false means
  // no cells were selected.
  if (SelectedCellCount <= 0) return false;
  ClearParagraphSelection();
  DeleteBlock();
  return true;
}

void TWPRTFTextPaint::ActivateObjectRef(TTextObj* ref) {
  ActiveObjectRef = ref;
  PaintObjects(0);
}

void TWPRTFTextPaint::SelectObject(TTextObj* ref) {
  SelectedObjectNumber = 0;
  // Selecting or clearing an object drops any text block and its line marks first.
  if (ref && BlockStartPar) {
    for (TParagraph* p = FirstPar; p; p = p->Next)
      for (TLine* l = p->FirstLine; l; l = l->Next) l->Flags &= ~uint8_t(lfInBlock | lfPaintedMarked);
    ClearBlock();
    Repaint();
  }
  SelectedObject = nullptr;
  SelectedObjectRef = nullptr;
  // A null ref deactivates the active object, deselects every object and leaves nothing selected.
  if (!ref) ActivateObjectRef(nullptr);
  for (TTextObj& r : ObjectRefs) {
    // Every other selected object is deselected, and the event fires with false for each one.
    if (&r == ref || !r.Selected) continue;
    r.Selected = 0;
    if (OnTextObjectSelect) OnTextObjectSelect(Owner, &r, r.Obj, false);
  }
  if (!ref) return;
  SelectedObjectRef = ref;
  SelectedObject = ref->Obj;
  SelectedObjectNumber = ref->Number;
  // An object that is already selected is only recorded again, with no new activation or event.
  if (ref->Selected) return;  // already the active one
  ref->Selected = 1;
  ActivateObjectRef(ref);
  if (OnTextObjectSelect) OnTextObjectSelect(Owner, ref, ref->Obj, true);
}
