// TWPSetModeControl: the character and paragraph state at the cursor, for
// toolbars, rulers and programs, and the way they change it.
//
// Each rich-text component owns one. It keeps a copy of the cursor
// paragraph's properties and of the current attribute, reports them to the
// linked toolbar and ruler, and fires the component's OnParagraphAttrChange
// and OnCharacterAttrChange. Writing a property records the value in a
// template and a bit in a change mask, then applies; between BeginUpdate and
// EndUpdate the writes collect and are applied together, in one step (one
// undo group).
#pragma once

#include <QString>
#include <cstdint>

#include "docengine/model/attr.h"
#include "docengine/model/lists.h"
#include "docengine/model/paragraph.h"
#include "docengine/model/textheader.h"

class TWPCustomRichText;
class TWPRTFTextInput;

// Character change mask.
enum TWPCharMask : uint8_t { cmFont = 0x01, cmSize = 0x02, cmColor = 0x10, cmBKColor = 0x20, cmStyle = 0x80 };
// Paragraph change mask.
enum TWPParMask : uint32_t {
  pmIndentLeft = 0x1, pmIndentRight = 0x2, pmIndentFirst = 0x4, pmSpaceBefore = 0x8, pmMultSpacing = 0x10,
  pmSpaceBetween = 0x20, pmSpaceAfter = 0x40, pmBorders = 0x400, pmAlignment = 0x800, pmParColor = 0x1000,
  pmShading = 0x2000, pmNumberStyle = 0x8000, pmOutlineLevel = 0x10000, pmNextLevel = 0x20000,
  pmPriorLevel = 0x40000, pmOutlineOn = 0x80000, pmOutlineOff = 0x100000, pmParId = 0x200000,
  pmKeep = 0x2000000, pmProtect = 0x4000000,
};

class TWPSetModeControl {
 public:
  TWPSetModeControl();

  // The control's hook: the cursor paragraph's properties and the current
  // attribute, each when given.
  void TakeState(const TParagraphProps* par, const TAttr* attr);
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }
  void Apply();
  void ParagraphState();
  void CharacterState();
  void NextLevel();
  void PriorLevel();
  void SetBorders(uint16_t borderFlags, const uint8_t* borderData);
  void SetTablePosition(int left, int right);
  void ClearAllTabs();
  uint64_t GetTabSet() const { return par_.TabSet; }
  // The palette index of a colour; -1 (or EInvalidWPColor when asked to
  // raise) when the palette has no room for it.
  int ColorToIndex(TColor colour, bool raise);
  void Assign(const TWPSetModeControl& source);

  // ---- Properties ----
  WrtStyle GetStyle() const;
  void SetStyle(WrtStyle style);
  int GetAlignment() const { return par_.Align; }
  void SetAlignment(int alignment);
  int GetColor() const { return attr_.TextColor(); }
  void SetColor(int index);
  int GetBKColor() const { return attr_.BackColor(); }
  void SetBKColor(int index);
  QString GetFontName() const;
  void SetFontName(const QString& name);
  int GetFontNr() const;
  void SetFontNr(int number);
  int GetOutlineLevel() const { return par_.OutlineLevel & 0x0F; }
  void SetOutlineLevel(int level);
  TWPNumberStyle GetOutlineStyle() const;
  void SetOutlineStyle(TWPNumberStyle style);
  bool GetOutlineMode() const { return par_.Has(pfTocEntry); }
  void SetOutlineMode(bool on);
  int GetSize() const;
  void SetSize(int size);
  int GetParColor() const { return par_.Colors >> 4; }
  void SetParColor(int index);
  int GetParShading() const { return par_.Shading; }
  void SetParShading(int percent);
  int GetIndentLeft() const { return par_.IndentLeft; }
  void SetIndentLeft(int twips);
  int GetIndentRight() const { return par_.IndentRight; }
  void SetIndentRight(int twips);
  int GetIndentFirst() const { return par_.Indent; }
  void SetIndentFirst(int twips);
  int GetSpaceBefore() const { return par_.SpaceBefore; }
  void SetSpaceBefore(int twips);
  int GetSpaceAfter() const { return par_.SpaceAfter; }
  void SetSpaceAfter(int twips);
  int GetSpaceBetween() const { return par_.LineSpacing; }
  void SetSpaceBetween(int twips);
  bool GetMultSpaceBetween() const { return par_.Has(pfLineSpacingMultiple); }
  void SetMultSpaceBetween(bool on);
  int GetParId() const { return par_.ParId; }
  void SetParId(int id);
  QString GetCellName() const;
  void SetCellName(const QString& name);
  QString GetCellCommand() const;
  void SetCellCommand(const QString& command);
  int GetCellFormat() const;
  void SetCellFormat(int format);
  bool GetParProtect() const { return par_.Has(pfProtected); }
  void SetParProtect(bool on);
  bool GetParKeep() const { return par_.Has(pfKeepTogether); }
  void SetParKeep(bool on);

  // What is pending.
  uint8_t CharMask() const { return charMask_; }
  uint32_t ParMask() const { return parMask_; }
  const TAttr& StoredAttr() const { return attr_; }
  const TParagraphProps& StoredParagraph() const { return par_; }

  // Links set by the component.
  TWPCustomRichText* Component = nullptr;
  TWPRTFTextInput* Engine = nullptr;
  bool ParForce = true, CharForce = true;
  bool BlockMarked = false;
  int LastNumberStyleId() const { return lastStyleId_; }
  int Applications = 0;  // Apply calls that changed something, for tests
  bool Applying() const { return applying_; }

 private:
  void SetParBit(uint32_t bit);
  void SetCharBit(uint8_t bit);
  TParagraph* CursorCell() const;

  TAttr attr_;
  TParagraphProps par_;
  bool applying_ = false;
  const TParagraph* lastReported_ = nullptr;
  int updateCount_ = 0;
  uint8_t aux_[24] = {};
  TAttr charTemplate_;
  uint8_t charMask_ = 0;
  TParagraph parTemplate_;
  uint32_t parMask_ = 0;
  bool inCell_ = false;
  int lastStyleId_ = 0;
};
