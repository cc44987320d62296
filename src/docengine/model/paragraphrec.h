// The paragraph description through which callers build text from outside.
//
// A TParagraphRec describes one paragraph (or one table cell) with its text,
// attributes and the properties to apply; three masks choose which properties
// count. The editing primitives turn descriptions into paragraphs and rows.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

#include "docengine/model/attr.h"

struct TTextObj;

// Bits of TParagraphRec::Mask1.
enum TParRecMask1 : uint8_t {
  prmOnlyMasked = 0x01,   // apply only the masked values, else all
  prmIndent = 0x02,
  prmIndentLeft = 0x04,
  prmIndentRight = 0x08,
  prmSpaceBefore = 0x10,
  prmSpaceAfter = 0x20,
  prmLineSpacing = 0x40,
  prmSpacingMultiple = 0x80,
};
// Bits of TParagraphRec::Mask2.
enum TParRecMask2 : uint8_t {
  prmBorders = 0x01,
  prmTabSet = 0x02,
  prmPageBreak = 0x04,
  prmColors = 0x08,
  prmShading = 0x10,
  prmAlign = 0x20,
  prmTabStops = 0x80,     // the six tab stops replace the tab set
};
// Bits of TParagraphRec::Mask3.
enum TParRecMask3 : uint8_t { prmProtect = 0x01 };

struct TParagraphRec {
  static constexpr int TabCount = 6;

  uint8_t Mask1 = 0;
  uint8_t Mask2 = 0;
  uint8_t Mask3 = 0;
  uint8_t Spare = 0;
  int32_t Indent = 0;        // twips
  int32_t IndentLeft = 0;
  int32_t IndentRight = 0;
  int32_t SpaceBefore = 0;
  int32_t SpaceAfter = 0;
  int32_t LineSpacing = 0;
  uint16_t BorderFlags = 0;
  uint8_t BorderWidth = 0;
  uint8_t BorderColor1 = 0;
  uint8_t BorderColor2 = 0;
  uint8_t BorderSpacing = 0;
  uint8_t Colors = 0;
  uint8_t Shading = 0;
  uint8_t Align = 0;
  std::array<int32_t, TabCount> TabPos{};   // twips; 0 = no tab
  std::array<uint8_t, TabCount> TabKind{};
  uint64_t TabSet = 0;
  uint8_t Protect = 0;
  TAttr Attr;                  // for the text and the paragraph end
  QString Text;
  const TAttr* CharAttrs = nullptr;  // one per character of Text, or null
  TTextObj* Obj = nullptr;     // the paragraph holds just this object's placeholder
  int32_t CellWidth = 0;       // 0..255; 0 in a row's first record = equal shares
  uint8_t PageBreak = 0;
  uint8_t Spare2 = 0;
  QString CellName;
  QString CellCommand;
  int32_t CellFormat = 0;
};
