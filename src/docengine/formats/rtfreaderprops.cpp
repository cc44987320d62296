// The RTF reader: properties, destinations, paragraphs and table rows.
#include <algorithm>
#include <cstdlib>

#include "docengine/formats/rtfreader.h"

#include "docengine/formats/rtfcodepage.h"
#include "docengine/formats/rtfwords.h"
#include "docengine/model/rtftextpaint.h"
#include "docengine/model/settings.h"
#include "core/convert.h"
#include "core/numeric.h"

namespace {

// Keeps a value within the signed 16-bit range, so 40000 becomes 32767 and -50000 becomes -32768
// instead of wrapping when stored in a 16-bit paragraph field.
int16_t Clamp16(int v) { return int16_t(std::clamp(v, -32768, 32767)); }

// Body, header and footer text are the states in which words change paragraphs and characters;
// tables, style sheets and other destinations are not.
bool IsTextState(int state) {
  return state == TWPRtfReader::dsBody || state == TWPRtfReader::dsHeader ||
         state == TWPRtfReader::dsFooter;
}

}  // namespace

// ---- Maps ----

int TWPRtfReader::MapFont(int entry) const {
  // Turns a font-table entry number from the document into the header's font slot; a negative or
  // too large entry gives slot 0 rather than reading outside the map.
  return entry >= 0 && entry < int(fontMap_.size()) ? fontMap_[size_t(entry)] : 0;
}

// Same lookup for colour-table entries: an entry outside the map gives palette index 0.
int TWPRtfReader::MapColor(int entry) const {
  return entry >= 0 && entry < int(colorMap_.size()) ? colorMap_[size_t(entry)] : 0;
}

// Runs when a font-table entry ends, using the number, charset and name that SetProperty and the
// name reader gathered for it. Nothing is mapped when fonts are ignored, the entry number is
// missing or out of range, or the name is blank, but the gathered values are reset in every case.
void TWPRtfReader::CompleteFontEntry() {
  const QString name = fontName_.trimmed();
  if (!(Header->LoadOptions & OptionBit(loIgnoreFonts)) && fontEntry_ >= 0 &&
      fontEntry_ < int(fontMap_.size()) && !name.isEmpty()) {
    const int slot = Header->AddFont(name);
    // A slot at or beyond the usable range is not mapped, so that entry keeps whatever slot the
    // map already held.
    if (slot < TTextHeader::UsableFontSlots) {
      fontMap_[size_t(fontEntry_)] = slot;
      // An explicit character set other than the default one is kept.
      if (fontCharset_ > 0 && Header->Fonts[size_t(slot)].Charset < 0)
        Header->Fonts[size_t(slot)].Charset = fontCharset_;
      // Entry 0 is the one MapFont(0) returns, which "\plain" falls back to, so the current text
      // takes it at once.
      if (fontEntry_ == 0) Attr.Font = uint8_t(slot);
      // Text in a font of another script reads in that script's code page.
      const int codePage = rtfcodepage::OfCharset(fontCharset_);
      // An unsupported code page is stored as 0 for the slot.
      if (size_t(slot) < slotCodePage_.size()) slotCodePage_[size_t(slot)] = rtfcodepage::IsSupported(codePage) ? codePage : 0;
    }
  }
  // -1 marks that no entry number has been seen, so a later entry without "\f" maps nothing.
  fontEntry_ = -1;
  fontCharset_ = -1;
  fontName_.clear();
}

void TWPRtfReader::CompleteColorEntry() {
  // Each entry takes the next table index whether or not it is kept, and the colour parts are
  // reset for the next entry.
  const int index = colorCount_++;
  const TColor colour = RGBValue(red_, green_, blue_);
  red_ = green_ = blue_ = 0;
  // Only the first 15 entries are mapped; later entries are counted and otherwise dropped.
  if (index >= 15) return;
  // The comparison masks to the low 24 bits so only red, green and blue count. For example, if
  // entries 1 and 3 are both red, entry 3 maps to palette index 1 and palette slot 3 is left
  // untouched.
  if (Header->PaletteLocked) {
    // Reading into an empty text: the palette follows the colour table.
    for (int i = 0; i < index; ++i)
      if ((Header->Palette[size_t(i)] & 0xFFFFFF) == colour) {
        colorMap_[size_t(index)] = i;
        return;
      }
    Header->Palette[size_t(index)] = colour;
    colorMap_[size_t(index)] = index;
    return;
  }
  // Outside the locked case entry 0 always maps to palette index 0 and never searches the palette.
  if (index == 0) {
    colorMap_[0] = 0;
    return;
  }
  int found = 0;
  // ColorToIndex writes its result into found; a negative result falls back to index 0.
  Header->ColorToIndex(colour, found);
  colorMap_[size_t(index)] = std::max(found, 0);
}

// ---- Paragraphs ----

void TWPRtfReader::ClearProps() {
  // Every flag ends at zero, so a "\pard" also drops the line-spacing-multiple bit along with
  // indents, borders, tabs and numbering.
  const uint32_t keep = 0;
  props_ = TParagraphProps();
  props_.Flags = keep;
}

// Copies the gathered properties onto a paragraph. Of the flags, only pfLineSpacingMultiple is
// taken from props; all other bits on the paragraph stay. For example, a paragraph holding
// pfTableCell with props holding the multiple bit ends with both.
void TWPRtfReader::ApplyProps(TParagraph* p, const TParagraphProps& props, bool inRow) {
  (void)inRow;  // cells keep the right indent written for them too
  p->Indent = props.Indent;
  p->IndentLeft = props.IndentLeft;
  p->IndentRight = props.IndentRight;
  p->SpaceBefore = props.SpaceBefore;
  p->SpaceAfter = props.SpaceAfter;
  p->LineSpacing = props.LineSpacing;
  p->NumberStyle = props.NumberStyle;
  p->OutlineLevel = props.OutlineLevel;
  p->Colors = props.Colors;
  p->Shading = props.Shading;
  p->Align = props.Align;
  p->ParId = props.ParId;
  p->TabSet = props.TabSet;
  p->BorderFlags = props.BorderFlags;
  p->BorderWidth = props.BorderWidth;
  p->BorderColors[0] = props.BorderColors[0];
  p->BorderColors[1] = props.BorderColors[1];
  p->BorderSpacing = props.BorderSpacing;
  p->Flags = (p->Flags & ~uint32_t(pfLineSpacingMultiple)) | (props.Flags & pfLineSpacingMultiple);
}

// Cell borders always replace the paragraph's borders, but shading and pattern colours replace
// them only when the cell set shading or a colour; otherwise the paragraph keeps its own.
void TWPRtfReader::ApplyCell(TParagraph* p, const CellDef& cell) {
  // Only a bordered cell marks the end of its bordered group.
  p->BorderFlags = cell.Border ? uint16_t(cell.Border | bfBorderEnds) : 0;
  p->BorderWidth = cell.BorderWidth;
  p->BorderColors[0] = cell.BorderColors[0];
  p->BorderColors[1] = cell.BorderColors[1];
  p->BorderSpacing = cell.BorderSpacing;
  if (cell.HasShading || cell.Colors) {
    p->Colors = cell.Colors;
    p->Shading = cell.Shading;
  }
}

// Cuts each line's storage down to its length plus two places. For example, capacity 100 with
// length 10 becomes 12 and frees its memory (90 spare > 16), while capacity 20 with length 10
// becomes 12 but keeps its allocation.
void TWPRtfReader::TrimParagraph(TParagraph* p) {
  for (TLine* l = p->FirstLine; l; l = l->Next) {
    if (l->Capacity <= l->Length + 2) continue;
    // Only a line with real room left gives its memory back; a full line keeps
    // its few spare places rather than being copied for them.
    const bool release = l->Capacity - l->Length > 16;
    Engine->ResizeLine(l, l->Length + 2);
    if (release) {
      l->Text.shrink_to_fit();
      l->Attr.shrink_to_fit();
    }
  }
}

// Closes the last paragraph of the body or of a header or footer text.
void TWPRtfReader::TakeFinalProps(TParagraph* p) {
  // The last paragraph of a text has no "\par": it takes what was in force
  // when its content was read, before the groups around it closed.
  const bool snap = !parDirty_ && snapshotValid_;
  ApplyProps(p, snap ? snapProps_ : props_, inRow_);
  // A bordered run that goes to the end of the text ends with this paragraph;
  // one that closed before it ends with the paragraph before.
  if (snap && (snapProps_.BorderFlags & bfBorder) && !(props_.BorderFlags & bfBorder))
    p->BorderFlags |= bfBorderEnds;
  else if (pendingBorderEnd_ && pendingBorderEnd_ == p->Prev)
    pendingBorderEnd_->BorderFlags |= bfBorderEnds;
  // Cleared so the recorded paragraph is not marked again by a later paragraph.
  pendingBorderEnd_ = nullptr;
  TAttr end = snap ? snapAttr_ : Attr;
  // Text read as automatic gives the paragraph end the same automatic style.
  if (AutomaticText) end.Style |= afsAutomatic;
  p->EndAttr = end;
  // Cell attributes come after the properties so a cell's borders and shading win over the
  // paragraph's own.
  if (inRow_ && p->Has(pfTableCell)) ApplyCell(p, CurrentCell());
  TrimParagraph(p);
  // Both reset, so the next text starts with no snapshot in force.
  parDirty_ = snapshotValid_ = false;
}

// Closes a paragraph with the current properties. A border run that ended at the paragraph before
// p gets its end mark first, then p takes props_ and the current attributes as its end attribute.
void TWPRtfReader::FinishParagraph(TParagraph* p) {
  if (pendingBorderEnd_ && pendingBorderEnd_ == p->Prev) pendingBorderEnd_->BorderFlags |= bfBorderEnds;
  pendingBorderEnd_ = nullptr;
  ApplyProps(p, props_, inRow_);
  TAttr end = Attr;
  if (AutomaticText) end.Style |= afsAutomatic;
  p->EndAttr = end;
  TrimParagraph(p);
}

void TWPRtfReader::StartNextParagraph() {
  // NewParagraph sets the pointer it is given, so CurPar names the new paragraph afterwards and p
  // below is that paragraph.
  Engine->NewParagraph(CurPar, lineCapacity_);
  TParagraph* p = CurPar;
  // Flags are replaced, not merged, so nothing such as a page break or cell mark carries over;
  // ApplyProps then adds only the line-spacing bit.
  p->Flags = pfNeedsFormat;
  ApplyProps(p, props_, false);
  if (inRow_) ApplyCell(p, CurrentCell());
  p->EndAttr = Attr;
  // Body paragraphs are numbered in reading order; these numbers anchor paragraph-relative
  // pictures.
  p->Index = ++ParCounter;
  CurLine = p->FirstLine;
  LineChars = ParChars = 0;
  // A new paragraph starts with no tab cleared and no border word seen, so its first tab stop and
  // first border word reset what it inherited.
  tabCleared_ = false;
  borderStarted_ = false;
  parDirty_ = snapshotValid_ = false;
  // The \par-in-cell marker belongs to the previous paragraph and must not match lines of this
  // one.
  parBreakLine_ = nullptr;
}

int TWPRtfReader::EndParagraph(bool fromCell) {
  FinishParagraph(CurPar);
  // A "\par" outside any row closes the table, so the next "\trowd" starts a new table instead of
  // continuing the old one.
  if (!fromCell && !inRow_) tableOpen_ = false;
  StartNextParagraph();
  return 0;
}

// Adds one border word to a border set. Outside rows the first border word of a paragraph first
// clears what was inherited; inside rows words add to the cell being defined. borderEdge_ records
// the edge a following colour word applies to: 0 box, 1 top, 2 bottom, 3 left, 4 right.
void TWPRtfReader::SetBorderWord(uint16_t& border, int word) {
  if (!inRow_ && !borderStarted_) {
    border = 0;
    borderStarted_ = true;
  }
  switch (word) {
    case rbBox:
      // After "\brdrbtw" a box uses the single box flag instead of the four side flags.
      border |= borderBetween_ ? uint16_t(bfBox) : uint16_t(bfTop | bfBottom | bfLeft | bfRight);
      borderEdge_ = 0;
      break;
    case rbTop:
      border |= bfTop;
      borderEdge_ = 1;
      break;
    case rbLeft:
      border |= bfLeft;
      borderEdge_ = 3;
      break;
    case rbBottom:
      border |= bfBottom;
      borderEdge_ = 2;
      break;
    case rbRight:
      border |= bfRight;
      borderEdge_ = 4;
      break;
    case rbDouble:
      border |= bfDouble;
      break;
    case rbDotted:
      border |= bfDotted;
      break;
    case rbTableLines:
      border |= bfCellLines;
      break;
    case rbHairline:
      border |= bfHairline | bfCellLines;
      break;
    case rbBar:
      border |= bfBar;
      break;
    case rbNone:
      // "\brdrnone" clears the set and returns early, so it does not get bfBorder like every other
      // word, unknown ones included.
      border = 0;
      return;
  }
  border |= bfBorder;
}

// Border colours are 4-bit palette indices, two per byte: colors[0] holds left (low) and right
// (high), colors[1] top (low) and bottom (high). For example, colour 5 after a bottom word turns
// colors[1] 0x03 into 0x53. Indices are masked to 4 bits.
void TWPRtfReader::SetBorderColor(uint8_t colors[2], int index) {
  const uint8_t c = uint8_t(MapColor(index) & 0x0F);
  switch (borderEdge_) {
    case 2:  // bottom
      colors[1] = uint8_t((colors[1] & 0x0F) | (c << 4));
      break;
    case 3:  // left
      colors[0] = uint8_t((colors[0] & 0xF0) | c);
      break;
    case 4:  // right
      colors[0] = uint8_t((colors[0] & 0x0F) | (c << 4));
      break;
    default:  // top, and a box without a named edge
      colors[1] = uint8_t((colors[1] & 0xF0) | c);
  }
}

// ---- Table rows ----

TWPRtfReader::CellDef& TWPRtfReader::DefiningCell() { return cells_[size_t(std::min(cellCount_, MaxCells))]; }

const TWPRtfReader::CellDef& TWPRtfReader::CurrentCell() const {
  // One shared default cell stands for any cell index past the defined cells.
  static const CellDef none;
  return cellIndex_ < cellCount_ ? cells_[size_t(cellIndex_)] : none;
}

// Writes the row geometry into the engine's table. The right side is passed as a distance from the
// right margin: page width 12240 with margins of 1800 gives text width 8640, and a rightmost edge
// at 8000 gives 640. Landscape uses the page height as width.
void TWPRtfReader::UpdateRowTable() {
  if (tableId_ <= 0) return;
  const int textWidth = (landscape_ ? pageHeight_ : pageWidth_) - marginLeft_ - marginRight_;
  Engine->UpdateTable(tableId_, tableName_, rowLeft_, textWidth - rightmostEdge_, rowGap_);
}

void TWPRtfReader::BeginRow() {
  // A new "\trowd" while still in a row first stores the previous row's geometry.
  if (inRow_) UpdateRowTable();
  cells_.fill(CellDef());
  cellCount_ = 0;
  rightmostEdge_ = 0;
  cellIndex_ = cellsInRow_ = 0;
  shareSum_ = 0;
  rowLeft_ = rowGap_ = 0;
  // A table named just before ("{\*...}" read as dsTableName) takes over; otherwise an open table
  // continues, and only when none is open is a new unnamed table made.
  if (pendingTableId_ > 0) {
    tableId_ = pendingTableId_;
    pendingTableId_ = 0;
    rowLeft_ = tableLeft_;
  } else if (!tableOpen_ || tableId_ <= 0) {
    tableName_.clear();
    tableId_ = Engine->AddTable(QString(), 0, 0, 0);
  }
  tableOpen_ = true;
  inRow_ = true;
  rowOpen_ = true;
  // The paragraph the row starts with; a page break inside the row is put on it.
  rowFirstCell_ = CurPar;
}

int TWPRtfReader::CellEnd() {
  // A "\cell" with no "\trowd" or "\intbl" before it still opens a row and, if needed, a table.
  if (!inRow_) {
    inRow_ = true;
    if (tableId_ <= 0) tableId_ = Engine->AddTable(QString(), 0, 0, 0);
    tableOpen_ = true;
  }
  if (cellsInRow_ == 0) rowFirstCell_ = CurPar;
  // Each joined cell consumes one "\cell" without ending its paragraph.
  if (cellIndex_ < cellCount_ && cells_[size_t(cellIndex_)].MergeCount > 0) {
    // A joined cell: its text goes on in the same paragraph.
    --cells_[size_t(cellIndex_)].MergeCount;
    return 0;
  }
  const bool hasEdge = cellIndex_ < cellCount_;
  int share = 10;
  if (hasEdge) {
    const int span = rightmostEdge_ - rowLeft_;
    const int edge = cells_[size_t(cellIndex_)].Edge - rowLeft_;
    // The width share is in 255ths of the row span, counted cumulatively: with rowLeft 0 and edges
    // 2000 and 6000, the first cell gets 255*2000/6000 = 85 and the second 255 - 85 = 170. Cells
    // without a defined edge, or a zero span, get 10.
    share = span > 0 ? MulDiv(255, std::max(edge, 0), span) - shareSum_ : 10;
    share = std::clamp(share, 1, 255);
  }
  TParagraph* p = CurPar;
  // A "\par" that closed the cell's last paragraph became a line break: at
  // the end of the cell it would only add an empty line.
  if (TLine* last = TWPRTFText::LastLine(p); last == parBreakLine_ && last->Length == parBreakLength_ &&
                                             last->Length > 0 && last->Text[size_t(last->Length - 1)] == 10) {
    --last->Length;
    last->Text[size_t(last->Length)] = 0;
    --LineChars;
    --ParChars;
  }
  if (!parDirty_ && snapshotValid_) {
    // The cell's text was read in a group that has closed ("{\pard\qc a\par}\cell"):
    // it keeps the alignment and indents it was read with.
    const TParagraphProps outer = props_;
    props_ = snapProps_;
    FinishParagraph(p);
    // The outer properties come back so the next cell paragraph does not inherit the inner
    // group's.
    props_ = outer;
  } else {
    FinishParagraph(p);
  }
  // Applied after FinishParagraph so the cell definition overrides the borders props_ gave.
  ApplyCell(p, CurrentCell());
  TParObjectTable* t = Engine->GetParObjectTable(p);
  // StartShare is the sum of the shares before this cell, capped at 255 like the running sum.
  t->StartShare = uint8_t(std::min(shareSum_, 255));
  t->WidthShare = uint8_t(share);
  t->TableId = tableId_;
  shareSum_ = std::min(shareSum_ + share, 255);
  // A negative right indent is not kept in a cell.
  if (p->IndentRight < 0) p->IndentRight = 0;
  // Every cell is marked as having a next one; "\row" clears the mark on the row's last cell.
  p->Flags |= pfTableCell | pfCellHasNext;
  if (cellsInRow_ > 0) p->Flags |= pfCellHasPrev;
  ++cellsInRow_;
  // More "\cell" words than defined edges keep using the last definition.
  if (cellIndex_ + 1 < cellCount_) ++cellIndex_;
  StartNextParagraph();
  return 0;
}

// ---- Properties ----

int TWPRtfReader::SetProperty(int id, int value) {
  // In a skipped group every word is ignored.
  if (state_ == dsSkip) return 0;
  const bool text = IsTextState(state_);
  // The word that ends a cell leaves the cell's snapshot as it is.
  if (text && id != rpCellEnd) parDirty_ = true;
  // A value of 0 clears the style bits, any other value sets them, as with "\b0" versus "\b".
  auto style = [&](WrtStyle bits) {
    if (value) Attr.Style |= bits;
    else Attr.Style &= ~bits;
  };
  const bool fromCells = FromCells;
  switch (id) {
    case rpBold: style(afsBold); break;
    case rpItalic: style(afsItalic); break;
    case rpUnderline: style(afsUnderline); break;
    case rpHyperlink: style(afsHyperLink); break;
    case rpProtected: style(afsProtected); break;
    case rpStrikeOut: style(afsStrikeOut); break;
    case rpHidden: style(afsHidden); break;
    case rpSuper:
      // Superscript belongs to text; the footnote group's own mark stays plain.
      if (text) style(afsSuper);
      break;
    case rpSub: style(afsSub); break;
    case rpNoSuperSub:
      if (value) Attr.Style &= ~WrtStyle(afsSuper | afsSub);
      break;
    // A left indent is never negative; right and first-line indents may be.
    case rpLeftIndent: props_.IndentLeft = Clamp16(std::max(value, 0)); break;
    case rpRightIndent: props_.IndentRight = Clamp16(value); break;
    case rpFirstIndent: props_.Indent = Clamp16(value); break;
    case rpPageWidth: pageWidth_ = value; break;
    case rpPageHeight: pageHeight_ = value; break;
    case rpMarginLeft: marginLeft_ = value; break;
    case rpMarginRight: marginRight_ = value; break;
    case rpMarginTop: marginTop_ = value; break;
    case rpMarginBottom: marginBottom_ = value; break;
    case rpLandscape: landscape_ = true; break;
    case rpAlign:
      // Values 1, 2 and 3 give right, centre and justified; anything else is left.
      props_.Align = value == 1 ? paralRight : value == 2 ? paralCenter : value == 3 ? paralBlock : paralLeft;
      break;
    case rpParDefault:
      ClearProps();
      if (text) {
        // A bordered, non-cell paragraph before a "\pard" is the end of its border run.
        if (CurPar && CurPar->Prev && (CurPar->Prev->BorderFlags & bfBorder) && !CurPar->Prev->Has(pfTableCell))
          CurPar->Prev->BorderFlags |= bfBorderEnds;
        // "\intbl" puts a paragraph back into its row. A "\pard" in a group
        // opened inside a row (as some writers put each cell's paragraph in
        // one) leaves the paragraph in that row.
        if (!rowOpen_ || frames_.empty() || !frames_.back().InRow) {
          if (inRow_) UpdateRowTable();
          inRow_ = false;
        }
      }
      break;
    case rpPlain:
      // Character formatting returns to defaults with the font of entry 0, or Normal's font and
      // size once the style sheet defined style 0. An open bookmark stays on the text, and number
      // text stops being suppressed.
      Attr = TAttr();
      Attr.Font = uint8_t(MapFont(0));
      if (normalKnown_) {
        Attr.Font = normalFont_;
        Attr.Size = normalSize_;
      }
      if (inBookmark_) {
        Attr.Style |= afsBookmark;
        Attr.Number = uint16_t(bookmarkNumber_);
      }
      suppressText_ = false;
      break;
    case rpPar:
      if (!text) break;
      // Inside a row a "\par" is a line break within the cell's paragraph. Its line and length are
      // kept so CellEnd can remove it if it ends the cell; -1 when there is no line.
      if (inRow_) {
        const int r = HandleChar(LineBreakCode);
        parBreakLine_ = CurLine;
        parBreakLength_ = CurLine ? CurLine->Length : -1;
        return r;
      }
      return EndParagraph(false);
    case rpFont:
      // In the font table "\f" names the entry being read; elsewhere it changes the font only for
      // an entry inside the map.
      if (state_ == dsFontTable) fontEntry_ = value;
      else if (value >= 0 && value < int(fontMap_.size())) Attr.Font = uint8_t(MapFont(value));
      break;
    case rpFontSize:
      if (Header->LoadOptions & OptionBit(loIgnoreFontSize)) break;
      // The value is in half-points: 24 gives size 12. Zero or a negative value gives the default
      // size, and anything else is clamped to 1..255.
      Attr.Size = uint8_t(value <= 0 ? EngineSettings().DefaultFontSize : std::clamp(value / 2, 1, 255));
      break;
    case rpTextColor: Attr.SetTextColor(MapColor(value)); break;
    case rpBackColor: Attr.SetBackColor(MapColor(value)); break;
    case rpTabStop: {
      if (!text && state_ != dsStyleSheet) break;
      // The first tab stop of a paragraph drops the inherited tab set; StartNextParagraph makes
      // the next paragraph do the same.
      if (!tabCleared_) {
        props_.TabSet = 0;
        tabCleared_ = true;
      }
      // The kind comes from the preceding kind word and applies to this one stop only.
      const int kind = std::clamp(nextTabKind_, 0, 3);
      nextTabKind_ = 0;
      int pos = value;
      if (kind == tkRight) {
        const int width = (landscape_ ? pageHeight_ : pageWidth_) - marginLeft_ - marginRight_;
        // A right tab within 57 of the text's right edge moves to 24 before it: with width 8640, a
        // stop at 8600 becomes 8616.
        if (std::abs(pos - width) <= 57) {
          pos = width - 24;
          Header->ExactTabPositions = true;
        }
      }
      Header->AddTabStop(pos, kind);
      props_.TabSet |= Header->CurrentTabSet;
      break;
    }
    case rpTabKind: nextTabKind_ = value; break;
    case rpPageBreak: {
      if (!text || !CurPar) break;
      if (inRow_) {
        (rowFirstCell_ ? rowFirstCell_ : CurPar)->Flags |= pfPageBreak;
        break;
      }
      // A new paragraph is started only when the current one has content, so an empty paragraph
      // takes the break itself.
      if (ParChars > 0 || CurLine != CurPar->FirstLine) EndParagraph(false);
      CurPar->Flags |= pfPageBreak;
      break;
    }
    case rpBorder:
      // Border and border colour words are ignored while FromCells is set.
      if (fromCells) break;
      if (inRow_) SetBorderWord(DefiningCell().Border, value);
      else SetBorderWord(props_.BorderFlags, value);
      // "\brdrbtw" affects only the next border word.
      borderBetween_ = false;
      break;
    case rpBorderBetween: borderBetween_ = true; break;
    case rpBorderWidth:
      if (inRow_) DefiningCell().BorderWidth = uint8_t(value & 0xFF);
      else props_.BorderWidth = uint8_t(value & 0xFF);
      break;
    case rpBorderSpacing:
      // The value is divided by 20 and clamped to 0..255: 100 gives 5.
      if (inRow_) DefiningCell().BorderSpacing = uint8_t(std::clamp(value / 20, 0, 255));
      else props_.BorderSpacing = uint8_t(std::clamp(value / 20, 0, 255));
      break;
    case rpBorderColor:
      if (fromCells) break;
      SetBorderColor(inRow_ ? DefiningCell().BorderColors : props_.BorderColors, value);
      break;
    // Colour parts collect until CompleteColorEntry turns them into a table entry.
    case rpRed: red_ = std::clamp(value, 0, 255); break;
    case rpGreen: green_ = std::clamp(value, 0, 255); break;
    case rpBlue: blue_ = std::clamp(value, 0, 255); break;
    case rpSpaceBefore: props_.SpaceBefore = Clamp16(value); break;
    case rpSpaceAfter: props_.SpaceAfter = Clamp16(value); break;
    case rpLineSpacing:
      props_.LineSpacing = Clamp16(value);
      // Exact spacing cancels a multiple; a later "\slmult1" sets it again.
      props_.Flags &= ~uint32_t(pfLineSpacingMultiple);
      break;
    case rpLineMultiple:
      if (value) props_.Flags |= pfLineSpacingMultiple;
      else props_.Flags &= ~uint32_t(pfLineSpacingMultiple);
      break;
    case rpRowDefault:
      if (text) BeginRow();
      break;
    case rpCellEdge:
      // Each edge word defines the next cell, up to MaxCells; edges beyond are dropped.
      if (!inRow_ || cellCount_ >= MaxCells) break;
      {
        CellDef& c = cells_[size_t(cellCount_)];
        c.Edge = std::max(value, 0);
        rightmostEdge_ = std::max(rightmostEdge_, c.Edge);
        ++cellCount_;
        // The following slot is cleared to take the border and shading words of the next cell.
        if (cellCount_ < MaxCells) cells_[size_t(cellCount_)] = CellDef();
      }
      break;
    // The joined cell's slot is reused: the next edge word overwrites only its Edge, keeping its
    // borders and MergeCount. Edges 2000 (merged) and 4000 thus give one cell reaching 4000 that
    // takes two "\cell" words.
    case rpCellMerge:
      if (inRow_ && cellCount_ > 0) {
        // The cell defined last joins the next one: its edge gives way.
        CellDef& c = cells_[size_t(cellCount_ - 1)];
        c.MergeCount = std::min(c.MergeCount + 1, MaxCells);
        --cellCount_;
      }
      break;
    case rpRowLeft:
      if (inRow_) rowLeft_ = std::max(value, 0);
      break;
    case rpRowGap:
      if (inRow_) rowGap_ = std::max(value, 0);
      break;
    case rpRowEnd:
      // Closes the row: the cell counters restart, the last cell loses its "has next" mark and the
      // paragraph after the row loses any borders.
      if (!inRow_ || !text) break;
      rowOpen_ = false;
      cellIndex_ = cellsInRow_ = 0;
      shareSum_ = 0;
      if (CurPar->Prev && CurPar->Prev->Has(pfTableCell)) CurPar->Prev->Flags &= ~uint32_t(pfCellHasNext);
      CurPar->BorderFlags = 0;
      props_.BorderFlags = 0;
      UpdateRowTable();
      // An "\intbl" just before "\row" gave the paragraph after the row cell
      // data; it is no cell.
      if (ParChars == 0 && !CurPar->Has(pfTableCell)) CurPar->Objects.reset();
      // A page break before the next row's first cell then marks this paragraph.
      rowFirstCell_ = CurPar;
      break;
    case rpCellEnd:
      if (!text) break;
      return CellEnd();
    case rpInTable:
      if (!text || !CurPar) break;
      // "\intbl" outside a row makes a table if none exists, then puts the current paragraph in
      // the row with the current cell's look.
      if (!inRow_ && tableId_ <= 0) tableId_ = Engine->AddTable(QString(), 0, 0, 0);
      inRow_ = true;
      rowOpen_ = true;
      tableOpen_ = true;
      ApplyCell(CurPar, CurrentCell());
      Engine->GetParObjectTable(CurPar)->TableId = tableId_;
      break;
    case rpShading: {
      // The value is in hundredths of a percent and gives the inverse: 2500 (25%) gives 75, and 0
      // gives 100. Pattern colours are reset.
      const uint8_t shade = uint8_t(std::clamp(100 - value / 100, 0, 100));
      if (inRow_) {
        DefiningCell().Shading = shade;
        DefiningCell().HasShading = true;
        DefiningCell().Colors = 0;
      } else {
        props_.Shading = shade;
        props_.Colors = 0;
      }
      break;
    }
    case rpPatternBack: {
      const int c = MapColor(value);
      uint8_t& colors = inRow_ ? DefiningCell().Colors : props_.Colors;
      // Background pattern colour goes in the high nibble, foreground in the low one.
      colors = uint8_t((colors & 0x0F) | (c << 4));
      break;
    }
    case rpPatternFore: {
      const int c = MapColor(value);
      uint8_t& colors = inRow_ ? DefiningCell().Colors : props_.Colors;
      colors = uint8_t((colors & 0xF0) | c);
      break;
    }
    case rpInsertPoint:
      // An insert point and automatic text exclude each other; the number is stored in 16 bits.
      if (value == 0) {
        Attr.Style &= ~WrtStyle(afsIsInsertpoint);
      } else {
        Attr.Style |= afsIsInsertpoint;
        Attr.Style &= ~WrtStyle(afsAutomatic);
        Attr.Number = uint16_t(std::clamp(value, 0, 65535));
      }
      break;
    case rpAutomatic:
      if (value) {
        Attr.Style |= afsAutomatic;
        Attr.Style &= ~WrtStyle(afsIsInsertpoint);
      } else {
        Attr.Style &= ~WrtStyle(afsAutomatic);
      }
      break;
    case rpRtfCode:
      // Values other than 0 and 1 change nothing.
      if (value == 1) {
        rtfCode_ = true;
        rtfCodeMatched_ = 0;
        Attr.Style |= afsIsRTFCode;
      } else if (value == 0) {
        rtfCode_ = false;
        Attr.Style &= ~WrtStyle(afsIsRTFCode);
      }
      break;
    case rpSpecialChar:
      // Typographic quotes become plain ASCII quotes; dashes become their Unicode characters.
      // Other values have no effect.
      switch (value) {
        case rsLeftDoubleQuote:
        case rsRightDoubleQuote: return HandleChar('"');
        case rsLeftQuote:
        case rsRightQuote: return HandleChar('\'');
        case rsEnDash: return HandleChar(0x2013);
        case rsEmDash: return HandleChar(0x2014);
        case rsSpace: return HandleChar(' ');
      }
      break;
    case rpKeep:
      // Value 2 keeps the paragraph with the next one; others keep it together. Ignored in rows.
      if (!inRow_ && text && CurPar) CurPar->Flags |= value == 2 ? pfKeepWithNext : pfKeepTogether;
      break;
    case rpParFlag:
      if (!text || !CurPar) break;
      switch (value) {
        case 1: CurPar->Flags |= pfNoParLines; break;
        case 2: CurPar->Flags |= pfProtected; break;
        case 3:
        case 4:
          // A merge mark puts the merge text read before it into a band object at the head of the
          // paragraph's object list, unless the paragraph already has one; the text is cleared
          // either way.
          CurPar->Flags |= value == 3 ? pfMergeStart : pfMergeEnd;
          // The band keeps the merge text read before it.
          if (!mergeText_.isEmpty() && !Engine->GetBandObject(CurPar)) {
            auto band = std::make_unique<TParBandObject>();
            band->Data = mergeText_;
            band->Next = std::move(CurPar->Objects);
            CurPar->Objects = std::move(band);
          }
          mergeText_.clear();
          break;
      }
      break;
    case rpParHidden:
      if (text && CurPar) CurPar->Flags |= pfHidden;
      break;
    case rpNoWordWrap:
      if (text && CurPar) CurPar->Flags |= pfNoWordWrap;
      break;
    case rpTocEntry:
      if (!text || !CurPar) break;
      if (value) CurPar->Flags |= pfTocEntry;
      else CurPar->Flags &= ~uint32_t(pfTocEntry);
      break;
    case rpParId: props_.ParId = value; break;
    case rpFootnoteNumber:
      if (footnote_) footnote_->Value = value;
      break;
    // The following text until "\plain" is number text and is not stored.
    case rpNumberText: suppressText_ = true; break;
    case rpNumberStyleIndex:
      props_.NumberStyle = uint8_t(std::clamp(value, 0, 255));
      break;
    case rpStyle:
      // Inside the style sheet the number names the entry; in text the style's attributes and
      // properties replace the current ones.
      if (state_ == dsStyleSheet) {
        styleEntry_.ParStyle = value;
        styleHasPar_ = true;
      } else if (text) {
        const TWPRTFStyle* s = Engine->Styles.FindByNumber(value, wpsnParagraph);
        if (s) {
          Attr = s->Attr;
          const uint32_t flags = props_.Flags;
          props_ = s->Props;
          // Of the flags, only the line-spacing multiple survives, set when either the style or
          // the current properties had it.
          props_.Flags = (s->Props.Flags | flags) & pfLineSpacingMultiple;
          if (CurPar) CurPar->Flags &= ~uint32_t(pfTocEntry);
        } else if (CurPar) {
          // A style number with no paragraph style marks a table-of-contents entry; 0 clears the
          // mark.
          if (value != 0) CurPar->Flags |= pfTocEntry;
          else CurPar->Flags &= ~uint32_t(pfTocEntry);
        }
      }
      break;
    case rpCharStyle:
      if (state_ == dsStyleSheet) {
        styleEntry_.CharStyle = value;
        styleHasOther_ = true;
      }
      break;
    case rpSectionStyle:
      if (state_ == dsStyleSheet) {
        styleEntry_.SectStyle = value;
        styleHasOther_ = true;
      }
      break;
    case rpStyleAdditive:
      if (state_ == dsStyleSheet) styleEntry_.Additive = uint8_t(value != 0);
      break;
    case rpStyleBasedOn:
      if (state_ == dsStyleSheet) styleEntry_.BasedOn = value;
      break;
    case rpStyleNext:
      if (state_ == dsStyleSheet) styleEntry_.NextStyle = value;
      break;
    case rpStyleAutoUpdate:
      if (state_ == dsStyleSheet) styleEntry_.AutoUpdate = uint8_t(value != 0);
      break;
    case rpStyleHidden:
      if (state_ == dsStyleSheet) styleEntry_.Hidden = uint8_t(value != 0);
      break;
    case rpStyleFont:
      if (state_ == dsStyleSheet) styleEntry_.FontNumber = value;
      break;
    case rpCharset:
      if (state_ == dsFontTable) fontCharset_ = value;
      break;
    case rpNumberLevel: pnLevel_ = value; break;
    case rpNumberKind: {
      static constexpr uint8_t kStyles[] = {wp_none, wp_bullet, wp_1, wp_lg_a, wp_a, wp_lg_i, wp_i};
      // Kinds 0..6 map to the listed styles; other values change nothing.
      if (value >= 0 && value < int(std::size(kStyles))) pnRec_.Style = kStyles[value];
      break;
    }
    case rpNumberIndent: pnRec_.Hanging = Clamp16(value); break;
    case rpNumberFont: pnRec_.BulletFont = uint8_t(MapFont(value)); break;
    case rpDefaultTab:
      // The default tab is ignored when merging or when the option says so; non-positive values
      // are ignored and large ones capped.
      if ((Header->LoadOptions & OptionBit(loIgnoreDefaultTabstop)) || Merge) break;
      if (value > 0) defaultTab_ = std::min(value, 32767);
      break;
    case rpTableLeft: tableLeft_ = std::max(value, 0); break;
    case rpTableRight: tableRight_ = std::max(value, 0); break;
    case rpFormatted:
      // Only value 1 keeps the stored line breaks, and only if neither the load option nor the
      // engine refuses; any other value turns them off. The line capacity chosen here is used for
      // every later paragraph.
      if (value == 1 && !(Header->LoadOptions & OptionBit(soIgnoreWordwrapInformation)) &&
          !Engine->RefuseFormattedLoad) {
        formatted_ = true;
        lineCapacity_ = FormattedLineCapacity;
      } else {
        formatted_ = false;
        lineCapacity_ = PlainLineCapacity;
      }
      if (auto* paint = dynamic_cast<TWPRTFTextPaint*>(Engine)) paint->PreFormatted = formatted_;
      break;
    case rpFormattedLine:
      // The value's magnitude becomes the line height, capped at 65535; the line is trimmed, and a
      // value of 1 or more starts a new line. -300 stores height 300 without a new line.
      if (!formatted_ || !text || !CurLine) break;
      CurLine->StoredHeight = uint16_t(std::min(std::abs(int64_t(value)), int64_t(65535)));
      CurLine->Flags |= lfFormattedBreak;
      if (CurLine->Capacity > CurLine->Length + 2) Engine->ResizeLine(CurLine, CurLine->Length + 2);
      if (value >= 1) {
        Engine->NewLine(CurLine, lineCapacity_);
        LineChars = 0;
      }
      break;
    case rpCellFormat:
      if (inRow_ && text && CurPar) Engine->GetParObjectTable(CurPar)->CellFormat = value;
      break;
    case rpSpecialHeaders: specialHeaders_ = value != 0; break;
    case rpDeviceBitmap: picture_.Kind = pkDeviceBitmap; break;
    case rpMetafile:
      picture_.Kind = pkMetafile;
      picture_.MappingMode = value;
      // Room for the placeable header the picture object fills in.
      if (picture_.Data.isEmpty()) picture_.Data = QByteArray(22, '\0');
      break;
    case rpBlipKind: {
      static constexpr uint8_t kKinds[] = {pkDib, pkPng, pkJpeg, pkEnhancedMetafile};
      // Values 0..3 choose a picture kind; others leave it.
      if (value >= 0 && value < 4) picture_.Kind = kKinds[value];
      break;
    }
    case rpBitmapFile: picture_.Kind = pkBitmapFile; break;
    case rpPicWidth: picture_.Width = value; break;
    case rpPicHeight: picture_.Height = value; break;
    case rpPicGoalWidth: picture_.GoalWidth = value; break;
    case rpPicGoalHeight: picture_.GoalHeight = value; break;
    case rpPicScaleX: picture_.ScaleX = value; break;
    case rpPicScaleY: picture_.ScaleY = value; break;
    case rpBitsPerPixel: picture_.BitsPerPixel = value; break;
    case rpPlanes: picture_.Planes = value; break;
    case rpBytesPerRow: picture_.BytesPerRow = value; break;
    case rpPosition: picture_.Position = uint8_t(std::clamp(value, 0, 2)); break;
    case rpRelX: picture_.RelX = value; break;
    case rpRelY: picture_.RelY = value; break;
    case rpPicWrap:
      if (value >= 0 && value <= 3) picture_.Wrap = uint8_t(value);
      break;
    case rpObjTag: objTag_ = value; break;
    case rpObjWidthTag: objWidth_ = value; break;
    case rpObjHeightTag: objHeight_ = value; break;
    case rpObject:
      // A new object group starts empty; its data, class, name and time groups are read only when
      // the object box class is registered.
      ole_ = TOleBlock();
      ole_.Open = IsWPClassRegistered(QStringLiteral("TWPOOLEBox"));
      break;
    case rpObjResult: ole_.Result = true; break;
    case rpObjWidth: ole_.Width = value; break;
    case rpObjHeight: ole_.Height = value; break;
    case rpObjUpdate: ole_.Update = true; break;
    case rpUnicode:
      if (int r = HandleChar(value < 0 ? value + 65536 : value & 0xFFFF)) return r;
      unicodePending_ = unicodeSkip_;
      break;
    case rpUnicodeSkip: unicodeSkip_ = std::clamp(value, 0, 16); break;
    // An unsupported code page falls back to 1252; 437 is accepted as well.
    case rpCodePage: codePage_ = rtfcodepage::IsSupported(value) || value == 437 ? value : 1252; break;
    case rpPageNumberField:
      if (text && richText_) FieldObject(QStringLiteral("PAGE"));
      break;
    default:
      break;  // words the dialect accepts without effect
  }
  return 0;
}

// ---- Destinations ----

int TWPRtfReader::BeginDestination(int id, int value) {
  // A destination inside a skipped group stays skipped.
  if (state_ == dsSkip) return 0;
  switch (id) {
    case rdFontTable: state_ = dsFontTable; fontEntry_ = -1; fontName_.clear(); break;
    case rdColorTable: state_ = dsColorTable; colorCount_ = 0; red_ = green_ = blue_ = 0; break;
    // Each header string is read only while still empty; a later group of the same kind is
    // skipped.
    case rdTitle: state_ = Header->Title.isEmpty() ? dsTitle : dsSkip; break;
    case rdSubject: state_ = Header->Subject.isEmpty() ? dsSubject : dsSkip; break;
    case rdComment: state_ = Header->Comment.isEmpty() ? dsComment : dsSkip; break;
    case rdInitCode: state_ = Header->InitCode.isEmpty() ? dsInitCode : dsSkip; break;
    case rdDataFiles: state_ = Header->DataFiles.isEmpty() ? dsDataFiles : dsSkip; break;
    case rdFootnote: BeginFootnote(); break;
    case rdField:
      // Without rich text or outside text the whole field, result included, is skipped.
      if (!richText_ || !IsTextState(state_)) {
        state_ = dsSkip;
        break;
      }
      state_ = dsFieldResult;
      // A new field starts with no insert point or numbering pending.
      pendingInsertPoint_ = automaticNumber_ = 0;
      refText_.clear();
      refPos_ = 0;
      break;
    case rdFieldInst:
      if (!richText_ || state_ != dsFieldResult) {
        state_ = dsSkip;
        break;
      }
      state_ = dsFieldInst;
      instruction_.clear();
      instQuote_ = instEscape_ = false;
      // The attributes are restored when the instruction ends, so words inside the instruction do
      // not change the text after it.
      fieldAttr_ = Attr;
      break;
    case rdBookmarkStart:
      if (!IsTextState(state_)) {
        state_ = dsSkip;
        break;
      }
      state_ = dsBookmark;
      bookmarkNamePending_ = true;
      bookmarkName_.clear();
      break;
    // The bookmark ends both now and in the attributes saved for the enclosing group, so closing
    // that group does not bring it back. The rest of the group is skipped.
    case rdBookmarkEnd:
      inBookmark_ = false;
      Attr.Style &= ~WrtStyle(afsBookmark);
      Attr.Number = 0;
      if (!frames_.empty()) {
        TAttr& saved = frames_.back().Attr;
        if (saved.Has(afsBookmark)) {
          saved.Style &= ~WrtStyle(afsBookmark);
          saved.Number = 0;
        }
      }
      state_ = dsSkip;
      break;
    case rdHeader:
    case rdFooter: BeginSpecialText(id == rdHeader, value); break;
    case rdStyleSheet:
      state_ = dsStyleSheet;
      styleDepth_ = 1;
      styleEntry_ = TWPRTFStyle();
      styleName_.clear();
      styleHasPar_ = styleHasOther_ = false;
      break;
    case rdNumbering:
    case rdOutlineLevel:
      // Numbering groups read as body text so their words reach props_ and pnRec_; an
      // outline-level group takes its level from the value, a paragraph one starts at 0.
      state_ = dsBody;
      pnActive_ = true;
      pnSection_ = id == rdOutlineLevel;
      pnDepth_ = depth_;
      pnLevel_ = pnSection_ ? value : 0;
      pnRec_ = TWPNumberStyleRec{};
      pnBefore_.clear();
      pnAfter_.clear();
      break;
    case rdNumberTextAfter:
      if (pnActive_) state_ = dsNumberAfter;
      else state_ = dsSkip;
      break;
    case rdNumberTextBefore:
      if (pnActive_) state_ = dsNumberBefore;
      else state_ = dsSkip;
      break;
    case rdTableName:
      state_ = dsTableName;
      tableName_.clear();
      tableLeft_ = tableRight_ = 0;
      break;
    case rdMergeText:
      state_ = dsMergeText;
      mergeText_.clear();
      break;
    case rdPict:
    case rdPicFile:
    case rdEngineObject:
    case rdBackground:
      // Every picture kind starts from an empty block; hexHigh_ -1 means no half byte is pending.
      // A background is a bitmap file unless a later word says otherwise.
      picture_ = TPictureBlock();
      hexHigh_ = -1;
      pictureOpen_ = true;
      picture_.EngineObject = id == rdEngineObject;
      picture_.Background = id == rdBackground;
      if (picture_.Background) picture_.Kind = pkBitmapFile;
      state_ = id == rdPicFile ? dsPicFile : dsPicture;
      break;
    case rdObjData:
      // Object data is read only when the object group was accepted.
      if (!ole_.Open) {
        state_ = dsSkip;
        break;
      }
      ole_.Data.clear();
      hexHigh_ = -1;
      state_ = dsObjData;
      break;
    case rdObjClass: state_ = ole_.Open ? dsObjClass : dsSkip; break;
    case rdObjName: state_ = ole_.Open ? dsObjName : dsSkip; break;
    case rdObjTime: state_ = ole_.Open ? dsObjTime : dsSkip; break;
    case rdCellName: state_ = dsCellName; break;
    case rdCellCommand: state_ = dsCellCommand; break;
    case rdSkip: state_ = dsSkip; break;
    default:
      // Unknown destinations go to the user hook; a nonzero result stops and is returned.
      if (int r = UserDestinationBegin(id, value)) return r;
      break;
  }
  return 0;
}

int TWPRtfReader::EndDestination(int state) {
  switch (state) {
    case dsUser: return UserDestinationEnd();
    case dsFieldInst:
      // Restored before evaluation so field output uses the formatting in force when the
      // instruction began.
      Attr = fieldAttr_;
      EvaluateField();
      instruction_.clear();
      break;
    case dsFieldResult:
      // Characters after the field are no longer numbered or made insert points.
      pendingInsertPoint_ = automaticNumber_ = 0;
      refText_.clear();
      break;
    case dsHeader:
    case dsFooter:
      if (inSpecialText_) EndSpecialText();
      break;
    case dsStyleSheet:
      styleDepth_ = 0;
      // Style 0 is Normal: its font and size are remembered for "\plain", and the enclosing
      // group's attributes still at the default size or entry-0 font take Normal's.
      if (const TWPRTFStyle* normal = Engine->Styles.FindByNumber(0, wpsnParagraph)) {
        normalKnown_ = true;
        normalFont_ = normal->Attr.Font;
        normalSize_ = normal->Attr.Size;
        // Text that follows without a character word of its own is Normal text.
        if (!frames_.empty()) {
          TAttr& outer = frames_.back().Attr;
          if (outer.Size == uint8_t(EngineSettings().DefaultFontSize)) outer.Size = normalSize_;
          if (outer.Font == uint8_t(MapFont(0))) outer.Font = normalFont_;
        }
      }
      break;
    case dsTableName:
      // The named table is made here and taken by the next BeginRow.
      pendingTableId_ = Engine->AddTable(tableName_, tableRight_, 0, tableLeft_);
      break;
    // Stores any hex pair still pending when the data group closes.
    case dsObjData: FlushHex(); break;
    case dsFootnote: footnote_ = nullptr; break;
  }
  return 0;
}

// Adds a character to the header string the current state names; other states add nothing.
void TWPRtfReader::AppendHeaderString(int ch) {
  QString* s = nullptr;
  switch (state_) {
    case dsTitle: s = &Header->Title; break;
    case dsComment: s = &Header->Comment; break;
    case dsSubject: s = &Header->Subject; break;
    case dsInitCode: s = &Header->InitCode; break;
    case dsDataFiles: s = &Header->DataFiles; break;
    default: return;
  }
  if (ch == LineBreakCode) ch = 10;
  // Each string stops growing at 1<<20 (1048576) characters.
  if (ch > 0 && ch <= 0xFFFF && s->size() < 1 << 20) *s += QChar(char16_t(ch));
}

// ---- Style sheet ----

void TWPRtfReader::CompleteStyleEntry() {
  // A style entry takes the properties and attributes read while it was open.
  TWPRTFStyle entry = styleEntry_;
  entry.Props = props_;
  entry.Attr = Attr;
  // An entry with a character or section number but no paragraph number is marked with paragraph
  // style -1.
  if (!styleHasPar_ && styleHasOther_) entry.ParStyle = -1;  // a character or section style
  const QString name = styleName_.trimmed().left(40);
  entry.Name.fill(0);
  // The name, cut to 40 characters, goes into a zero-filled fixed array.
  std::copy_n(reinterpret_cast<const char16_t*>(name.utf16()), name.size(), entry.Name.begin());
  Engine->Styles.Add(name, &entry);
  // Border words inside an entry must not carry into the text.
  if (CurPar) CurPar->BorderFlags = 0;
  props_.BorderFlags = 0;
  styleEntry_ = TWPRTFStyle();
  styleName_.clear();
  styleHasPar_ = styleHasOther_ = false;
}

// ---- Numbering ----

void TWPRtfReader::CompleteNumbering() {
  pnActive_ = false;
  TWPNumberStyleRec rec = pnRec_;
  rec.SetBefore(pnBefore_);
  rec.SetAfter(pnAfter_);
  // An outline-level group stores levels 1..9 in the engine's outline unless merging or outline
  // styles are ignored; it never touches the paragraph.
  if (pnSection_) {
    if (pnLevel_ >= 1 && pnLevel_ <= 9 && !Merge &&
        !(Header->LoadOptions & OptionBit(loIgnoreOutlineStyles)))
      Engine->Outline.Level[size_t(pnLevel_ - 1)] = rec;
    return;
  }
  // A level 1..9 makes the paragraph an outline paragraph; otherwise its number style is found or
  // added.
  if (pnLevel_ >= 1 && pnLevel_ <= 9) {
    props_.OutlineLevel = uint8_t(pnLevel_);
    props_.NumberStyle = 0;
  } else {
    const int before = Engine->NumberStyles.Count();
    int id = Engine->NumberStyles.FindOrAddStyle(rec);
    if (id > 255) {
      // Paragraphs hold the style in one byte: a list that full takes no more.
      if (Engine->NumberStyles.Count() > before) Engine->NumberStyles.Delete(id);
      id = 0;
    }
    props_.NumberStyle = uint8_t(id);
    props_.OutlineLevel = 0;
  }
  // The current paragraph takes the result at once, as well as paragraphs started from props_
  // later.
  if (CurPar) {
    CurPar->NumberStyle = props_.NumberStyle;
    CurPar->OutlineLevel = props_.OutlineLevel;
  }
}

// ---- Header and footer texts ----

void TWPRtfReader::BeginSpecialText(bool header, int kindWord) {
  // Skipped when already in a header or footer, when inserting or merging, outside text, or when
  // the option ignores them.
  if (inSpecialText_ || Inserting || Merge || !IsTextState(state_) ||
      (Header->LoadOptions & OptionBit(loIgnoreHeaderFooter))) {
    state_ = dsSkip;
    return;
  }
  // 102 means first page; 108 and 114 mean even and odd pages, or, after the special-headers word,
  // all but first and last and last page; any other value means all pages.
  switch (kindWord) {
    case 102: specialKind_ = wpraOnFirstPage; break;
    case 108: specialKind_ = specialHeaders_ ? wpraNotOnFirstAndLastPages : wpraOnEvenPages; break;
    case 114: specialKind_ = specialHeaders_ ? wpraOnLastPage : wpraOnOddPages; break;
    default: specialKind_ = wpraOnAllPages;
  }
  specialIsHeader_ = header;
  // The body's reading state is saved so EndSpecialText can return to it exactly.
  body_.Par = CurPar;
  body_.Line = CurLine;
  body_.LineChars = LineChars;
  body_.ParChars = ParChars;
  body_.ParCounter = ParCounter;
  body_.TabCleared = tabCleared_;
  body_.Dirty = parDirty_;
  body_.SnapshotValid = snapshotValid_;
  body_.SnapProps = snapProps_;
  body_.SnapAttr = snapAttr_;
  body_.PendingBorderEnd = pendingBorderEnd_;
  pendingBorderEnd_ = nullptr;
  TParagraph* p = nullptr;
  // NewParagraph starts a separate chain for the header or footer; its paragraphs number from 0.
  Engine->NewParagraph(p, lineCapacity_);
  p->Flags = pfNeedsFormat;
  ApplyProps(p, props_, false);
  p->Index = 0;
  specialFirst_ = p;
  CurPar = p;
  CurLine = p->FirstLine;
  LineChars = ParChars = 0;
  ParCounter = 0;
  tabCleared_ = false;
  borderStarted_ = false;
  parDirty_ = snapshotValid_ = false;
  inSpecialText_ = true;
  state_ = header ? dsHeader : dsFooter;
}

void TWPRtfReader::EndSpecialText() {
  inSpecialText_ = false;
  // Must run before the body state returns, as it uses the header's paragraph and snapshot.
  TakeFinalProps(CurPar);
  for (TParagraph* p = specialFirst_; p; p = p->Next) p->Flags |= pfNeedsFormat;
  // The engine's header or footer text of that kind receives the whole paragraph chain.
  Engine->GetSpecialText(specialKind_, specialIsHeader_)->SetParagraphs(specialFirst_);
  specialFirst_ = nullptr;
  CurPar = body_.Par;
  CurLine = body_.Line;
  LineChars = body_.LineChars;
  ParChars = body_.ParChars;
  ParCounter = body_.ParCounter;
  tabCleared_ = body_.TabCleared;
  parDirty_ = body_.Dirty;
  snapshotValid_ = body_.SnapshotValid;
  snapProps_ = body_.SnapProps;
  snapAttr_ = body_.SnapAttr;
  pendingBorderEnd_ = body_.PendingBorderEnd;
}

// ---- Footnotes and bookmarks ----

void TWPRtfReader::BeginFootnote() {
  // A footnote needs a character to mark: it is skipped without rich text, outside text or without
  // a line; on an empty line a '?' is stored as the mark.
  if (!richText_ || !IsTextState(state_) || !CurLine) {
    state_ = dsSkip;
    return;
  }
  if (CurLine->Length == 0) AppendStored(u'?', Attr);
  TWPFootnoteRec* f = Engine->AddFootnote('#', 0, QString());
  // The last character becomes the footnote mark, not superscript, numbered with the footnote's
  // id.
  TAttr& a = CurLine->Attr[size_t(CurLine->Length - 1)];
  a.Style |= afsIsFootnote;
  a.Style &= ~WrtStyle(afsSuper);
  a.Number = f->Id;
  footnote_ = f;
  footnoteMark_ = CurLine->Text[size_t(CurLine->Length - 1)];
  state_ = dsFootnote;
}

void TWPRtfReader::FootnoteChar(int ch) {
  if (!footnote_ || ch <= 0 || ch > 0xFFFF) return;
  if (ch == LineBreakCode) ch = 10;
  // Leading copies of the mark and blanks are dropped: mark '1' with "1 Note" gives "Note". Text
  // stops at 1<<20 characters.
  if (footnote_->Text.isEmpty() && (ch == footnoteMark_ || ch == ' ')) return;
  if (footnote_->Text.size() < 1 << 20) footnote_->Text += QChar(char16_t(ch));
}

void TWPRtfReader::EndBookmarkName() {
  bookmarkNamePending_ = false;
  QStringList& list = Engine->Strings;
  // Bookmark names are kept once in Engine->Strings; the name's index is the bookmark number.
  int index = int(list.indexOf(bookmarkName_));
  if (index < 0) {
    // The list is capped at 65535 so a number fits in 16 bits; when full, the bookmark is not
    // opened.
    if (list.size() >= 65535) return;
    list.append(bookmarkName_);
    index = int(list.size() - 1);
  }
  bookmarkNumber_ = index;
  inBookmark_ = true;
  // Marking the enclosing group's saved attributes keeps the bookmark on after that group closes,
  // until the bookmark end word.
  if (!frames_.empty()) {
    TAttr& saved = frames_.back().Attr;
    saved.Style |= afsBookmark;
    saved.Number = uint16_t(index);
  }
}
