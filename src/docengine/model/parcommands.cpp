// Paragraph and table commands: alignment, indents, spacing, tabs, borders,
// cell data, table position, page format and the template command. Each
// works on the same target paragraphs (selected cells, else the block's
// paragraphs, else the cursor paragraph), records one undo group per command
// and re-lays out what it changed.
#include <algorithm>

#include "docengine/model/rtftextinput.h"

// Picks the paragraphs a command works on. When SelectedCellCount is above 0 it takes every
// paragraph flagged pfCellSelected and nothing else, even if that finds none. Otherwise it takes
// the marked block, when both block ends are set. Otherwise it takes the cursor paragraph alone.
// With no cursor paragraph the result is empty, and callers must accept that.
std::vector<TParagraph*> TWPRTFTextInput::TargetParagraphs() {
  std::vector<TParagraph*> out;
  if (SelectedCellCount > 0) {
    for (TParagraph* p = FirstPar; p; p = p->Next)
      if (p->Has(pfCellSelected)) out.push_back(p);
    return out;
  }
  // The two block ends are compared by absolute position, so a block marked backwards still gives
  // its paragraphs in chain order. Paragraphs are then collected by walking Next from the earlier
  // end to the later one.
  if (BlockStartPar && BlockEndPar) {
    int a = 0, b = 0;
    a = AbsolutePosition(BlockStartPar, BlockStartLine, BlockStartIndex);
    b = AbsolutePosition(BlockEndPar, BlockEndLine, BlockEndIndex);
    TParagraph* first = a <= b ? BlockStartPar : BlockEndPar;
    TParagraph* last = a <= b ? BlockEndPar : BlockStartPar;
    TLine* lastLine = a <= b ? BlockEndLine : BlockStartLine;
    const int lastIndex = a <= b ? BlockEndIndex : BlockStartIndex;
    for (TParagraph* p = first; p; p = p->Next) {
      // A block that ends at the very start of a paragraph only touches it.
      if (p == last && p != first && lastLine == p->FirstLine && lastIndex == 0) break;
      out.push_back(p);
      if (p == last) break;
    }
    return out;
  }
  if (CursorPar) out.push_back(CursorPar);
  return out;
}

// Re-lays out after a paragraph command, in three ways. A cell selection reformats everything and
// also moves the caret and scroll. A block reformats and repaints everything. A cursor-only change
// measures, reformats and paginates just the first target. With no targets, the last case does
// nothing.
void TWPRTFTextInput::AfterParagraphChange(const std::vector<TParagraph*>& targets, bool cells, bool block) {
  if (cells) {
    Reformat(1);
    Repaint();
    UpdateCaret();
    ScrollToCursor();
  } else if (block) {
    Reformat(1);
    Repaint();
  } else if (!targets.empty()) {
    // Measuring needs a canvas, so it is skipped without one; the reformat, pagination and repaint
    // still run.
    if (!NoCanvas()) MeasureParagraph(targets.front());
    ReformatParagraph(targets.front());
    Paginate(nullptr);
    ScrollToCursor();
    Repaint();
  }
}

void TWPRTFTextInput::SetAlignment(int alignment) {
  if (ReadOnly) return;
  NextUndoGroup();
  const std::vector<TParagraph*> targets = TargetParagraphs();
  const bool cells = SelectedCellCount > 0, block = !cells && BlockStartPar;
  bool changed = false;
  for (TParagraph* p : targets) {
    // Paragraphs that already have the alignment get no undo record and are not marked for format.
    if (p->Align == alignment) continue;
    RecordUndo(p, wputAlign, wpuAlignmentModification);
    p->Align = uint8_t(alignment);
    MarkForFormat(p);
    changed = true;
  }
  // Only the cursor-only case can skip the relayout when nothing changed; cells and blocks are
  // always re-laid out.
  if (!changed && !cells && !block) return;
  AfterParagraphChange(targets, cells, block);
}

void TWPRTFTextInput::SetIndents(bool live, int first, int left, int right) {
  if (ReadOnly) return;
  NextUndoGroup();
  const std::vector<TParagraph*> targets = TargetParagraphs();
  const bool cells = SelectedCellCount > 0, block = !cells && BlockStartPar;
  // NoValue and any value of 65000 or more leave that indent as it is. Other values are clamped to
  // the 16-bit field: 40000 is stored as 32767, while 70000 is ignored.
  auto given = [](int v) { return v != TWPAttrChange::NoValue && v < 65000; };
  for (TParagraph* p : targets) {
    RecordUndo(p, wputIndent, wpuIndentModification);
    if (given(left)) p->IndentLeft = int16_t(std::clamp(left, -32768, 32767));
    if (given(first)) p->Indent = int16_t(std::clamp(first, -32768, 32767));
    if (given(right)) p->IndentRight = int16_t(std::clamp(right, -32768, 32767));
    MarkForFormat(p);
  }
  // A cell or block target reformats all text. A single table-cell paragraph takes FormatText,
  // because the paragraph sits inside a row. Any other paragraph takes the cursor-only path.
  if (cells || block) Reformat(1);
  else if (!targets.empty() && targets.front()->Has(pfTableCell)) FormatText(true);
  else AfterParagraphChange(targets, false, false);
  Repaint();
}

// In relative mode each given value is added to the current one. In absolute mode it replaces it,
// and only absolute mode with a line spacing given sets or clears pfLineSpacingMultiple. Sums are
// clamped to the 16-bit range only, so a relative before of -100 on a SpaceBefore of 60 leaves
// -40.
void TWPRTFTextInput::SetSpacing(bool relative, int before, int lineSpacing, int after, bool multiple) {
  if (ReadOnly) return;
  NextUndoGroup();
  std::vector<TParagraph*> targets = TargetParagraphs();
  if (targets.empty()) return;
  // Cells widen the range to whole rows.
  TParagraph* from = targets.front();
  while (from->Has(pfCellHasPrev) && from->Prev) from = from->Prev;
  TParagraph* to = targets.back();
  while (to->Has(pfCellHasNext) && to->Next) to = to->Next;
  auto clamp16 = [](int v) { return int16_t(std::clamp(v, -32768, 32767)); };
  for (TParagraph* p = from; p; p = p->Next) {
    RecordUndo(p, wputSpacing, wpuSpacingModification);
    if (relative) {
      if (before != TWPAttrChange::NoValue) p->SpaceBefore = clamp16(p->SpaceBefore + before);
      if (after != TWPAttrChange::NoValue) p->SpaceAfter = clamp16(p->SpaceAfter + after);
      if (lineSpacing != TWPAttrChange::NoValue) p->LineSpacing = clamp16(p->LineSpacing + lineSpacing);
    } else {
      if (before != TWPAttrChange::NoValue) p->SpaceBefore = clamp16(before);
      if (after != TWPAttrChange::NoValue) p->SpaceAfter = clamp16(after);
      if (lineSpacing != TWPAttrChange::NoValue) {
        p->LineSpacing = clamp16(lineSpacing);
        if (multiple) p->Flags |= pfLineSpacingMultiple;
        else p->Flags &= ~uint32_t(pfLineSpacingMultiple);
      }
    }
    // Every line is measured again, since line heights depend on the spacing.
    for (TLine* l = p->FirstLine; l; l = l->Next) MeasureLine(p, l);
    MarkForFormat(p);
    if (p == to) break;
  }
  Paginate(nullptr);
  Repaint();
  if (SelectedCellCount > 0) {
    UpdateCaret();
    ScrollToCursor();
  }
}

// Bit i of mask is tab i of the header's tab table. Clearing removes those bits and otherwise they
// are added. Example: a TabSet of 0101 with a mask of 0011 becomes 0100 when cleared and 0111 when
// added.
void TWPRTFTextInput::ChangeTabs(uint64_t mask, bool clear) {
  if (ReadOnly) return;
  NextUndoGroup();
  const std::vector<TParagraph*> targets = TargetParagraphs();
  const bool cells = SelectedCellCount > 0, block = !cells && BlockStartPar;
  for (TParagraph* p : targets) {
    RecordUndo(p, wputTabs, wpuTabsModification);
    p->TabSet = clear ? (p->TabSet & ~mask) : (p->TabSet | mask);
    MarkForFormat(p);
  }
  AfterParagraphChange(targets, cells, block);
  // The header's current tab set is copied from the cursor paragraph after the change, so it
  // follows that paragraph even when a block was changed.
  if (CursorPar) Header.CurrentTabSet = CursorPar->TabSet;
}

void TWPRTFTextInput::SetParagraphBorders(int flags, int width, int left, int right, int top, int bottom,
                                          int spacing) {
  if (ReadOnly) return;
  NextUndoGroup();
  const std::vector<TParagraph*> targets = TargetParagraphs();
  if (targets.empty()) return;
  // Colours are packed as nibbles, each side taking its low four bits: left 3 and right 5 give c0
  // = 0x53. Spacing arrives in twips and is stored in points, so 240 becomes 12.
  const uint8_t c0 = uint8_t((left & 0x0F) | ((right & 0x0F) << 4));
  const uint8_t c1 = uint8_t((top & 0x0F) | ((bottom & 0x0F) << 4));
  for (TParagraph* p : targets) {
    RecordUndo(p, wputBorder, wpuBorderModification);
    p->BorderFlags = uint16_t(flags);
    // The width has one byte: a wider border is kept as wide as it can be.
    p->BorderWidth = uint8_t(std::clamp(width, 0, 255));
    p->BorderColors[0] = c0;
    p->BorderColors[1] = c1;
    p->BorderSpacing = uint8_t(std::clamp(spacing / 20, 0, 255));
    MarkForFormat(p);
  }
  // The paragraph before the targets, if it has a border with other flags, gets bfBorderEnds under
  // its own undo record, so its border closes there.
  TParagraph* before = targets.front()->Prev;
  if (before && (before->BorderFlags & bfBorder) && before->BorderFlags != uint16_t(flags)) {
    RecordUndo(before, wputBorder, wpuBorderModification);
    before->BorderFlags |= bfBorderEnds;
  }
  TParagraph* after = targets.back()->Next;
  // The last target is closed in the same way, but only when the new flags carry a border and the
  // next paragraph has a different one.
  if ((flags & bfBorder) && after && (after->BorderFlags & bfBorder) && after->BorderFlags != uint16_t(flags))
    targets.back()->BorderFlags |= bfBorderEnds;
  FormatText(false);
  Repaint();
  if (SelectedCellCount > 0) {
    UpdateCaret();
    ScrollToCursor();
  }
}

// Does nothing unless the cursor paragraph has a border. It only sets bfBorderEnds and repaints,
// with no reformat.
void TWPRTFTextInput::CloseParagraphBorder() {
  if (ReadOnly || !CursorPar || !(CursorPar->BorderFlags & bfBorder)) return;
  NextUndoGroup();
  RecordUndo(CursorPar, wputBorder, wpuBorderModification);
  CursorPar->BorderFlags |= bfBorderEnds;
  Repaint();
}

// Mask bit 1 sets the name, bit 2 the command and bit 4 the format; paragraphs that are not cells
// are skipped. No undo is recorded and no relayout is done.
void TWPRTFTextInput::SetCellProperties(const QString& name, const QString& command, int format, int mask) {
  if (ReadOnly) return;
  for (TParagraph* p : TargetParagraphs()) {
    if (!p->Has(pfTableCell)) continue;
    TParObjectTable* t = GetParObjectTable(p);
    if (mask & 1) t->CellName = name;
    if (mask & 2) t->CellCommand = command;
    if (mask & 4) t->CellFormat = format;
  }
}

// Each target cell looks up its table's data by TableId; id 0 or an unknown id is skipped. Several
// cells of one table write the same data again. PostUpdate is sent even when nothing changed.
void TWPRTFTextInput::SetTablePosition(bool noReformat, int left, int right) {
  if (ReadOnly) return;
  bool changed = false;
  for (TParagraph* p : TargetParagraphs()) {
    if (!p->Has(pfTableCell)) continue;
    const int id = GetParObjectTable(p)->TableId;
    auto* data = static_cast<TWPTableData*>(Tables.ItemDataById(id));
    if (!id || !data) continue;
    if (left != TWPAttrChange::NoValue) data->RowLeft = left;
    if (right != TWPAttrChange::NoValue) data->RightSpace = right;
    changed = true;
  }
  if (changed) {
    if (!noReformat) ReformatAll();
    Repaint();
  }
  PostUpdate(wpuCharacterState);
}

// Sides given as NoValue keep their value; the changes are grouped between BeginUpdate and
// EndUpdate. ReadOnly is not checked here.
void TWPRTFTextInput::SetPageFormat(int left, int right, int top, int bottom, int width, int height) {
  Header.BeginUpdate();
  if (width != TWPAttrChange::NoValue) Header.SetPageWidth(width);
  if (height != TWPAttrChange::NoValue) Header.SetPageHeight(height);
  if (left != TWPAttrChange::NoValue) Header.SetLeftMargin(left);
  if (right != TWPAttrChange::NoValue) Header.SetRightMargin(right);
  if (top != TWPAttrChange::NoValue) Header.SetTopMargin(top);
  if (bottom != TWPAttrChange::NoValue) Header.SetBottomMargin(bottom);
  Header.EndUpdate();
}

// Returns true whatever ChangeAttribute does.
bool TWPRTFTextInput::ApplyAttribute(const TAttr& attr, int mode) {
  ChangeAttribute(attr, mode);
  return true;
}

// Each bit of mask selects which template fields are copied. Bits 15 to 18 drive numbering, and
// any of them forces UpdateNumbering once, after the loop.
bool TWPRTFTextInput::ApplyParagraphTemplate(const TParagraph& tmpl, const uint8_t* borders, uint32_t mask) {
  if (ReadOnly) return false;
  NextUndoGroup();
  auto bit = [&](int n) { return (mask >> n) & 1u; };
  bool numbering = bit(15) || bit(16) || bit(17) || bit(18);
  for (TParagraph* p : TargetParagraphs()) {
    RecordUndo(p, wputAllProps, wpuAttributeModification);
    const int oldLeft = p->IndentLeft;
    if (bit(0)) p->IndentLeft = tmpl.IndentLeft;
    if (bit(1)) p->IndentRight = tmpl.IndentRight;
    if (bit(2)) p->Indent = tmpl.Indent;
    if (bit(21)) p->ParId = tmpl.ParId;
    if (bit(22)) p->Flags |= pfHidden;
    else if (bit(23)) p->Flags &= ~uint32_t(pfHidden);
    if (bit(24)) p->Flags = (p->Flags & ~uint32_t(pfNoWordWrap)) | (tmpl.Flags & pfNoWordWrap);
    if (bit(12)) {
      p->Colors = tmpl.Colors;
      // When colours are applied to a paragraph with shading 0, its shading becomes 100. Bit 13,
      // applied next, can still replace it with the template's shading.
      if (p->Shading == 0) p->Shading = 100;
    }
    if (bit(13)) p->Shading = tmpl.Shading;
    if (bit(3)) p->SpaceBefore = tmpl.SpaceBefore;
    if (bit(5)) p->LineSpacing = tmpl.LineSpacing;
    if (bit(25)) p->Flags = (p->Flags & ~uint32_t(pfKeepTogether)) | (tmpl.Flags & pfKeepTogether);
    if (bit(26)) p->Flags = (p->Flags & ~uint32_t(pfProtected)) | (tmpl.Flags & pfProtected);
    if (bit(4)) p->Flags = (p->Flags & ~uint32_t(pfLineSpacingMultiple)) | (tmpl.Flags & pfLineSpacingMultiple);
    if (bit(15)) {
      p->NumberStyle = tmpl.NumberStyle;
      p->OutlineLevel = 0;
    }
    // Taken after bit 15 and before the level changes; only used by the renumber check below.
    const bool numbered = [&] { return p->OutlineLevel != 0 || p->NumberStyle != 0; }();
    // Bit 17 indents one level, with the outline level capped at 9. A NumberStyle above 1 becomes
    // outline level 1. With no further tab stop, IndentLeft becomes DefaultLevelIndent times the
    // level plus oldLeft, with a hanging first line. Otherwise it moves to the next tab stop:
    // oldLeft 720 and stop 1440 give a first-line indent of -720 in a numbered paragraph.
    if (bit(17)) {
      if (p->OutlineLevel != 0) {
        p->OutlineLevel = uint8_t(std::min(9, p->OutlineLevel + 1));
        p->NumberStyle = 0;
      } else if (p->NumberStyle > 1) {
        p->OutlineLevel = 1;
        p->NumberStyle = 0;
      }
      const int n = NextTabStop(p, oldLeft, p->TabSet);
      if (n == 0 || n == oldLeft) {
        p->IndentLeft = int16_t(std::clamp(DefaultLevelIndent * p->OutlineLevel + oldLeft, -32768, 32767));
        p->Indent = int16_t(-DefaultLevelIndent);
      } else {
        p->IndentLeft = int16_t(n);
        if (p->OutlineLevel != 0 || p->NumberStyle != 0) p->Indent = int16_t(oldLeft - n);
      }
    } else if (bit(18)) {
      if (p->OutlineLevel != 0) {
        p->OutlineLevel = uint8_t(p->OutlineLevel - 1);
        p->NumberStyle = 0;
      } else if (p->NumberStyle > 1) {
        p->NumberStyle = 0;
      }
      const int n = std::max(0, PreviousTabStop(p, oldLeft, p->TabSet));
      p->IndentLeft = int16_t(n);
      if (p->OutlineLevel != 0 || p->NumberStyle != 0) p->Indent = int16_t(PreviousTabStop(p, n, p->TabSet) - n);
      if (p->IndentLeft < 0) p->IndentLeft = 0;
      if (p->IndentLeft + p->Indent < 0) p->Indent = int16_t(-p->IndentLeft);
    } else if (bit(16)) {
      p->OutlineLevel = tmpl.OutlineLevel;
      p->NumberStyle = 0;
    }
    if (bit(19)) p->Flags |= pfTocEntry;
    if (bit(20)) p->Flags &= ~uint32_t(pfTocEntry);
    if (bit(6)) p->SpaceAfter = tmpl.SpaceAfter;
    if (bit(11)) p->Align = tmpl.Align;
    if (bit(10)) p->BorderFlags = tmpl.BorderFlags;
    if (bit(9)) p->BorderWidth = tmpl.BorderWidth;
    // borders holds four six-byte sides. Byte 0 is the colour and byte 4 is on or off. Bit 0 of
    // byte 5 validates the colour and bit 1 validates the side.
    if (borders && (bit(7) || bit(8))) {
      // Four sides of six bytes: left, right, top, bottom.
      static constexpr uint16_t sideBits[4] = {bfLeft, bfRight, bfTop, bfBottom};
      for (int side = 0; side < 4; ++side) {
        const uint8_t* e = borders + side * 6;
        if (bit(7) && (e[5] & 1)) {
          uint8_t& byte = p->BorderColors[side < 2 ? 0 : 1];
          const bool high = side == 1 || side == 3;
          byte = high ? uint8_t((byte & 0x0F) | ((e[0] & 0x0F) << 4)) : uint8_t((byte & 0xF0) | (e[0] & 0x0F));
        }
        if (bit(8) && (e[5] & 2)) {
          if (e[4]) p->BorderFlags |= sideBits[side];
          else p->BorderFlags &= uint16_t(~sideBits[side]);
        }
      }
    }
    // bfBorder is recomputed from the side and box bits for every target, whatever the mask.
    if (p->BorderFlags & (bfTop | bfBottom | bfLeft | bfRight | bfBox)) p->BorderFlags |= bfBorder;
    else p->BorderFlags &= uint16_t(~bfBorder);
    // A left or first-line indent change on a numbered paragraph also renumbers.
    if ((bit(0) || bit(2)) && numbered) numbering = true;
    MarkForFormat(p);
  }
  if (numbering) UpdateNumbering();
  return true;
}
