// TWPSetModeControl: templates, masks and the reports to toolbar and ruler.
#include "docengine/editor/wpsetmode.h"

#include <cstring>

#include "core/errors.h"
#include "docengine/editor/wprichtext.h"
#include "docengine/model/messages.h"
#include "docengine/model/settings.h"

TWPSetModeControl::TWPSetModeControl() = default;

// Copies the given props as the last reported state. A null pointer leaves that part unchanged.
void TWPSetModeControl::TakeState(const TParagraphProps* par, const TAttr* attr) {
  if (par) par_ = *par;
  if (attr) attr_ = *attr;
}

void TWPSetModeControl::EndUpdate() {
  // The count never goes below 0. Apply runs whenever the count is 0 afterwards, so a surplus
  // EndUpdate applies again.
  if (updateCount_ > 0) --updateCount_;
  if (updateCount_ == 0) Apply();
}

void TWPSetModeControl::SetParBit(uint32_t bit) {
  // Setters write the template and OR in their bit. Inside BeginUpdate/EndUpdate the bits
  // accumulate and Apply sends them at once.
  parMask_ |= bit;
  Apply();
}

void TWPSetModeControl::SetCharBit(uint8_t bit) {
  charMask_ |= bit;
  Apply();
}

void TWPSetModeControl::Apply() {
  // Does nothing while updates are held, without an engine, or when re-entered from the state
  // reports it triggers.
  if (updateCount_ > 0 || !Engine || applying_) return;
  applying_ = true;
  // Done clears applying_ on every exit, including an exception from the engine calls.
  struct Done {
    TWPSetModeControl& s;
    ~Done() { s.applying_ = false; }
  } done{*this};
  TWPRTFTextInput& e = *Engine;
  const uint32_t parMask = parMask_;
  const uint8_t charMask = charMask_;
  bool changed = false;
  if (parMask) {
    const bool protect = (parMask & pmProtect) != 0;
    const bool ignore = e.IgnoreParProtection;
    // With pmProtect in the mask, protection is ignored during the template apply, so the
    // protection flag itself can change; the old setting is restored after.
    if (protect) e.IgnoreParProtection = true;
    changed = e.ApplyParagraphTemplate(parTemplate_, aux_, parMask);
    e.IgnoreParProtection = ignore;
  }
  if (charMask) {
    e.ApplyAttribute(charTemplate_, charMask);
    changed = true;
  }
  // Only an actual change leads to renumbering (for number style or outline level), reformatting,
  // paging and repaint. Applications counts these.
  if (changed) {
    ++Applications;
    if (parMask & (pmNumberStyle | pmOutlineLevel)) e.UpdateNumbering();
    e.FormatText(true);
    e.Paginate(nullptr);
    e.Repaint();
  }
  // Any pending mask forces both reports, so icons show the result.
  if (parMask || charMask) {
    ParForce = CharForce = true;
    ParagraphState();
    CharacterState();
    e.ScrollToCursor();
  }
  // Masks are cleared even if nothing changed, so a template that did not change the paragraph is
  // not resent.
  parMask_ = 0;
  charMask_ = 0;
  ParForce = CharForce = true;
}

TParagraph* TWPSetModeControl::CursorCell() const {
  // Null unless the cursor paragraph is a table cell; the cell getters and setters rely on this.
  return Engine && Engine->CursorPar && Engine->CursorPar->Has(pfTableCell) ? Engine->CursorPar : nullptr;
}

// ---- Reports ----

void TWPSetModeControl::ParagraphState() {
  if (!Engine || !Engine->CursorPar || !Component || Component->Destroying()) return;
  TWPRTFTextInput& e = *Engine;
  const TParagraph* cur = e.CursorPar;
  const bool cell = cur->Has(pfTableCell);
  // Entering or leaving a table cell forces a report.
  if (cell != inCell_) ParForce = true;
  inCell_ = cell;
  const TParagraphProps& copy = *cur;
  // Compares field by field with the last report. Inside a cell it also requires the same
  // paragraph, since neighbouring cells may have equal props.
  const bool same = copy.Indent == par_.Indent && copy.IndentLeft == par_.IndentLeft &&
                    copy.IndentRight == par_.IndentRight && copy.SpaceBefore == par_.SpaceBefore &&
                    copy.SpaceAfter == par_.SpaceAfter && copy.LineSpacing == par_.LineSpacing &&
                    copy.NumberStyle == par_.NumberStyle && copy.OutlineLevel == par_.OutlineLevel &&
                    copy.Colors == par_.Colors && copy.Shading == par_.Shading && copy.Align == par_.Align &&
                    copy.ParId == par_.ParId && copy.TabSet == par_.TabSet && copy.BorderFlags == par_.BorderFlags &&
                    copy.Flags == par_.Flags && (!cell || lastReported_ == cur);
  if (!ParForce && same) return;
  par_ = copy;
  parMask_ = 0;
  // A new report discards pending paragraph changes and border data.
  std::memset(aux_, 0, sizeof aux_);
  // The ruler is repainted only when the tab set or the cell changes.
  if (par_.TabSet != e.Header.CurrentTabSet || (cell && lastReported_ != cur)) {
    e.Header.CurrentTabSet = par_.TabSet;
    if (Component->GetWPRuler()) Component->GetWPRuler()->update();
  }
  lastReported_ = cur;
  // Icons are not touched while painting to a printer.
  if (!(e.PaintState & psPrinter)) {
    TWPCustomRichText& c = *Component;
    c.SelectToolbarIcon(tgParagraph, 1, par_.Has(pfProtected));
    c.SelectToolbarIcon(tgParagraph, 2, par_.Has(pfKeepTogether));
    c.SelectToolbarIcon(tgAlign, 1, par_.Align == paralLeft);
    c.SelectToolbarIcon(tgAlign, 4, par_.Align == paralCenter);
    c.SelectToolbarIcon(tgAlign, 2, par_.Align == paralRight);
    c.SelectToolbarIcon(tgAlign, 3, par_.Align == paralBlock);
    // Bullet icon down for bullet numbering; numbering icon down for any other number style or a
    // nonzero outline level in the low nibble.
    if (GetOutlineStyle() == wp_bullet && par_.NumberStyle) {
      c.SelectToolbarIcon(tgOutline, 1, true);
      c.SelectToolbarIcon(tgOutline, 2, false);
    } else {
      c.SelectToolbarIcon(tgOutline, 1, false);
      c.SelectToolbarIcon(tgOutline, 2, par_.NumberStyle != 0 || (par_.OutlineLevel & 0x0F) != 0);
    }
    // Border icons follow the cursor paragraph only with no cells selected. Each is down when
    // every bit of its mask is set.
    if (e.SelectedCellCount == 0) {
      auto all = [&](uint16_t bits) { return (par_.BorderFlags & bits) == bits; };
      c.SelectToolbarIcon(tgTable, 3, all(0x11));
      c.SelectToolbarIcon(tgTable, 4, all(0x05));
      c.SelectToolbarIcon(tgTable, 6, all(0x21));
      c.SelectToolbarIcon(tgTable, 5, all(0x09));
      c.SelectToolbarIcon(tgTable, 14, all(0x3D));
      c.SelectToolbarIcon(tgTable, 15, all(0x3D));
    }
    if (TWPCustomToolCtrl* bar = c.GetWPToolBar()) {
      bar->UpdateSelection(tsParColor, QString(), GetParColor());
      bar->UpdateSelection(tsAlignment, QString(), par_.Align);
    }
    if (c.GetWPRuler()) c.ShowRulerIndents();
  }
  // ParForce is cleared only after a full report.
  ParForce = false;
  if (Component->OnParagraphAttrChange) Component->OnParagraphAttrChange(Component, this);
}

void TWPSetModeControl::CharacterState() {
  if (!Engine || !Engine->CursorPar || !Component || Component->Destroying()) return;
  TWPRTFTextInput& e = *Engine;
  const TAttr copy = e.CurrentAttr;
  TWPCustomRichText& c = *Component;
  const bool printing = (e.PaintState & psPrinter) != 0;
  if (!printing) {
    const bool cell = e.CursorPar->Has(pfTableCell);
    c.EnableToolbarIcon(tgTable, 1, !cell);
    // Table icon 1 is enabled outside cells, the cell commands only inside, on every call before
    // the change test.
    for (int i : {12, 7, 8, 10, 9, 13, 14}) c.EnableToolbarIcon(tgTable, i, cell);
  }
  // Returns unless forced or a compared field differs.
  if (!CharForce && copy.Style == attr_.Style && copy.Size == attr_.Size && copy.Font == attr_.Font &&
      copy.Colors == attr_.Colors && copy.Number == attr_.Number)
    return;
  CharForce = false;
  attr_ = copy;
  // A new report discards pending character changes.
  charTemplate_ = TAttr();
  charMask_ = 0;
  if (!printing) {
    const WrtStyle s = attr_.Style;
    c.SelectToolbarIcon(tgStyle, 2, s & afsBold);
    c.SelectToolbarIcon(tgStyle, 3, s & afsItalic);
    c.SelectToolbarIcon(tgStyle, 4, s & afsUnderline);
    c.SelectToolbarIcon(tgStyle, 5, s & afsHyperLink);
    c.SelectToolbarIcon(tgStyle, 6, s & afsStrikeOut);
    c.SelectToolbarIcon(tgStyle, 7, s & afsSuper);
    c.SelectToolbarIcon(tgStyle, 8, s & afsSub);
    c.SelectToolbarIcon(tgStyle, 11, s & afsProtected);
    // Syncs hiddenToggle_ so the next press of icon 9 flips from the actual style.
    c.hiddenToggle_ = (s & afsHidden) != 0;
    c.SelectToolbarIcon(tgStyle, 9, s & afsHidden);
    constexpr WrtStyle any = afsBold | afsItalic | afsHyperLink | afsSuper | afsSub | afsProtected | afsUnderline |
                             afsStrikeOut | afsHidden;
    // The plain icon is down only with none of these styles and no marked block.
    c.SelectToolbarIcon(tgStyle, 1, !(s & any) && !BlockMarked);
    if (TWPCustomToolCtrl* bar = c.GetWPToolBar()) {
      bar->UpdateSelection(tsFontName, GetFontName(), 0);
      bar->UpdateSelection(tsFontSize, QString(), GetSize());
      bar->UpdateSelection(tsTextColor, QString(), GetColor());
      bar->UpdateSelection(tsBackColor, QString(), GetBKColor());
    }
  }
  if (c.OnCharacterAttrChange) c.OnCharacterAttrChange(&c, this);
}

// ---- Commands ----

void TWPSetModeControl::NextLevel() { SetParBit(pmNextLevel); }
void TWPSetModeControl::PriorLevel() { SetParBit(pmPriorLevel); }

void TWPSetModeControl::SetBorders(uint16_t borderFlags, const uint8_t* borderData) {
  parTemplate_.BorderFlags = borderFlags;
  // Copies 6 bytes of border data into aux_; null leaves aux_ as it was.
  if (borderData) std::memcpy(aux_, borderData, 6);
  SetParBit(pmBorders);
}

void TWPSetModeControl::SetTablePosition(int left, int right) {
  if (Engine) Engine->SetTablePosition(false, left, right);
}

void TWPSetModeControl::ClearAllTabs() {
  if (!Engine) return;
  ParForce = true;
  const uint64_t all = Engine->Header.SelectAllTabs();
  // Clears with CurrentTabSet as the mask only when SelectAllTabs returned nonzero, otherwise with
  // 0.
  Engine->ChangeTabs(all ? Engine->Header.CurrentTabSet : 0, true);
}

int TWPSetModeControl::ColorToIndex(TColor colour, bool raise) {
  int index = -1;
  // Returns -1 without an engine. A colour not found throws the palette-full message when raise is
  // set; otherwise the index from ColorToIndex is returned.
  if (!Engine) return index;
  const bool found = Engine->Header.ColorToIndex(colour, index);
  if (!found && raise) throw Exception(EngineMessage(msgPaletteFull));
  return index;
}

void TWPSetModeControl::Assign(const TWPSetModeControl& source) {
  // Batching makes all properties go out in one Apply. Borders pass null, so aux_ is kept. Values
  // come from the source's getters, which read the source engine when it has one.
  BeginUpdate();
  SetAlignment(source.GetAlignment());
  SetBorders(source.par_.BorderFlags, nullptr);
  SetColor(source.GetColor());
  SetBKColor(source.GetBKColor());
  SetFontName(source.GetFontName());
  SetOutlineLevel(source.GetOutlineLevel());
  SetOutlineStyle(source.GetOutlineStyle());
  SetOutlineMode(source.GetOutlineMode());
  SetSize(source.GetSize());
  SetParColor(source.GetParColor());
  SetIndentLeft(source.GetIndentLeft());
  SetIndentRight(source.GetIndentRight());
  SetIndentFirst(source.GetIndentFirst());
  SetSpaceBefore(source.GetSpaceBefore());
  SetSpaceAfter(source.GetSpaceAfter());
  SetSpaceBetween(source.GetSpaceBetween());
  SetParId(source.GetParId());
  SetMultSpaceBetween(source.GetMultSpaceBetween());
  EndUpdate();
}

// ---- Properties ----

WrtStyle TWPSetModeControl::GetStyle() const { return Engine ? Engine->CurrentAttr.Style : attr_.Style; }

void TWPSetModeControl::SetStyle(WrtStyle style) {
  charTemplate_.Style = style;
  SetCharBit(cmStyle);
}

void TWPSetModeControl::SetAlignment(int alignment) {
  parTemplate_.Align = uint8_t(alignment);
  SetParBit(pmAlignment);
}

void TWPSetModeControl::SetColor(int index) {
  charTemplate_.SetTextColor(index);
  SetCharBit(cmColor);
}

void TWPSetModeControl::SetBKColor(int index) {
  charTemplate_.SetBackColor(index);
  SetCharBit(cmBKColor);
}

int TWPSetModeControl::GetFontNr() const { return Engine ? Engine->CurrentAttr.Font : attr_.Font; }

QString TWPSetModeControl::GetFontName() const {
  const int n = GetFontNr();
  // Font numbers above 98, or no engine, give an empty name; names are cut to 31 characters.
  if (!Engine || n > 98) return QString();
  return Engine->Header.FontName(n).left(31);
}

void TWPSetModeControl::SetFontName(const QString& name) {
  if (!Engine) return;
  SetFontNr(Engine->Header.AddFont(name.left(31)));
}

void TWPSetModeControl::SetFontNr(int number) {
  charTemplate_.Font = uint8_t(number);
  SetCharBit(cmFont);
}

void TWPSetModeControl::SetOutlineLevel(int level) {
  // Keeps the template's high nibble and puts the level in the low nibble. Example: 0x30 with
  // level 18 gives 0x32.
  parTemplate_.OutlineLevel = uint8_t((parTemplate_.OutlineLevel & 0xF0) | (level & 0x0F));
  SetParBit(pmOutlineLevel);
}

TWPNumberStyle TWPSetModeControl::GetOutlineStyle() const {
  if (!Engine || par_.NumberStyle == 0) return wp_none;
  // An id with no record gives wp_none.
  const auto* rec = static_cast<const TWPNumberStyleRec*>(Engine->NumberStyles.ItemDataById(par_.NumberStyle));
  return rec ? TWPNumberStyle(rec->Style) : wp_none;
}

void TWPSetModeControl::SetOutlineStyle(TWPNumberStyle style) {
  if (!Engine) return;
  int id = 0;
  // wp_none stores id 0. Otherwise a record is built: bullets use the configured character and
  // font, lettered styles end in ")", other styles in ".". FindOrAddStyle returns the id for the
  // record.
  if (style != wp_none) {
    TWPNumberStyleRec rec;
    if (style == wp_bullet) {
      rec.SetBefore(QString(QChar(char16_t(EngineSettings().BulletChar))));
      rec.BulletFont = uint8_t(Engine->Header.AddFont(EngineSettings().BulletFont));
    } else if (style == wp_lg_a || style == wp_a) {
      rec.SetAfter(QStringLiteral(")"));
    } else {
      rec.SetAfter(QStringLiteral("."));
    }
    rec.Hanging = int16_t(std::abs(Engine->DefaultLevelIndent));
    rec.Style = style;
    id = Engine->NumberStyles.FindOrAddStyle(rec);
  }
  lastStyleId_ = id;
  parTemplate_.NumberStyle = uint8_t(id);
  // The style id is narrowed to a byte and the outline level reset to 0.
  parTemplate_.OutlineLevel = 0;
  SetParBit(pmNumberStyle);
}

void TWPSetModeControl::SetOutlineMode(bool on) { SetParBit(on ? pmOutlineOn : pmOutlineOff); }

int TWPSetModeControl::GetSize() const {
  const int size = Engine ? Engine->CurrentAttr.Size : attr_.Size;
  // A size of 0 means unset and reports DefaultAttrSize.
  return size ? size : DefaultAttrSize;
}

void TWPSetModeControl::SetSize(int size) {
  charTemplate_.Size = uint8_t(std::clamp(size, 0, 255));
  SetCharBit(cmSize);
}

void TWPSetModeControl::SetParColor(int index) {
  // Paragraph colour lives in the high nibble of Colors, with the low nibble kept. Example: index
  // 0x13 stores 3 in the high nibble.
  parTemplate_.Colors = uint8_t((parTemplate_.Colors & 0x0F) | ((index & 0x0F) << 4));
  SetParBit(pmParColor);
}

void TWPSetModeControl::SetParShading(int percent) {
  parTemplate_.Shading = uint8_t(std::clamp(percent, 0, 100));
  SetParBit(pmShading);
}

void TWPSetModeControl::SetIndentLeft(int twips) {
  // Twip values are narrowed to int16_t.
  parTemplate_.IndentLeft = int16_t(twips);
  SetParBit(pmIndentLeft);
}

void TWPSetModeControl::SetIndentRight(int twips) {
  parTemplate_.IndentRight = int16_t(twips);
  SetParBit(pmIndentRight);
}

void TWPSetModeControl::SetIndentFirst(int twips) {
  parTemplate_.Indent = int16_t(twips);
  SetParBit(pmIndentFirst);
}

void TWPSetModeControl::SetSpaceBefore(int twips) {
  parTemplate_.SpaceBefore = int16_t(twips);
  SetParBit(pmSpaceBefore);
}

void TWPSetModeControl::SetSpaceAfter(int twips) {
  parTemplate_.SpaceAfter = int16_t(twips);
  SetParBit(pmSpaceAfter);
}

void TWPSetModeControl::SetSpaceBetween(int twips) {
  parTemplate_.LineSpacing = int16_t(twips);
  SetParBit(pmSpaceBetween);
}

void TWPSetModeControl::SetMultSpaceBetween(bool on) {
  parTemplate_.Flags = on ? (parTemplate_.Flags | pfLineSpacingMultiple) : (parTemplate_.Flags & ~uint32_t(pfLineSpacingMultiple));
  SetParBit(pmMultSpacing);
}

void TWPSetModeControl::SetParId(int id) {
  parTemplate_.ParId = id;
  SetParBit(pmParId);
}

namespace {
TParObjectTable* CellData(TWPRTFTextInput* e, TParagraph* cell) {
  return e && cell ? e->GetParObjectTable(cell) : nullptr;
}
}  // namespace

QString TWPSetModeControl::GetCellName() const {
  TParObjectTable* t = CellData(Engine, CursorCell());
  return t ? t->CellName : QString();
}

void TWPSetModeControl::SetCellName(const QString& name) {
  // Cell setters act only in a cell; the last argument picks the property (1 name, 2 command, 4
  // format), and the others stay empty or 0.
  if (CursorCell()) Engine->SetCellProperties(name, QString(), 0, 1);
}

QString TWPSetModeControl::GetCellCommand() const {
  TParObjectTable* t = CellData(Engine, CursorCell());
  return t ? t->CellCommand : QString();
}

void TWPSetModeControl::SetCellCommand(const QString& command) {
  if (CursorCell()) Engine->SetCellProperties(QString(), command, 0, 2);
}

int TWPSetModeControl::GetCellFormat() const {
  TParObjectTable* t = CellData(Engine, CursorCell());
  return t ? t->CellFormat : 0;
}

void TWPSetModeControl::SetCellFormat(int format) {
  if (CursorCell()) Engine->SetCellProperties(QString(), QString(), format, 4);
}

void TWPSetModeControl::SetParProtect(bool on) {
  parTemplate_.Flags = on ? (parTemplate_.Flags | pfProtected) : (parTemplate_.Flags & ~uint32_t(pfProtected));
  SetParBit(pmProtect);
}

void TWPSetModeControl::SetParKeep(bool on) {
  parTemplate_.Flags = on ? (parTemplate_.Flags | pfKeepTogether) : (parTemplate_.Flags & ~uint32_t(pfKeepTogether));
  SetParBit(pmKeep);
  // Repaginates right after the keep flag is requested.
  if (Engine) Engine->Paginate(nullptr);
}
