// The character attribute: 16 bytes that every character of a rich text carries.
//
// One TAttr sits beside each character of a line, one is the engine's current
// attribute and one is each paragraph's end attribute. It is copied as a block,
// so it stays a trivially copyable 16-byte record: font slot, size, two palette
// nibbles, the style bits and the metrics the measuring pass writes into it.
#pragma once

#include <cstdint>
#include <type_traits>

// Style bits (WrtStyle), bit n = 1 << n. Bits without a comment get their
// meaning from the code that sets and tests them (readers, search, editor).
enum TOneWrtStyle : uint32_t {
  afsBold = 1u << 0,
  afsItalic = 1u << 1,
  afsHyperLink = 1u << 2,     // part of a hyperlink
  afsSuper = 1u << 3,
  afsSub = 1u << 4,
  afsProtected = 1u << 5,     // refused by edit protection
  afsIsFootnote = 1u << 6,
  afsIsInsertpoint = 1u << 7, // mail-merge insert point
  afsAutomatic = 1u << 8,     // automatic text such as field results
  afsUnderline = 1u << 9,
  afsStrikeOut = 1u << 10,
  afsHidden = 1u << 11,
  afsIsRTFCode = 1u << 12,
  afsDelete = 1u << 13,
  afsUserdefined = 1u << 14,
  afsBookmark = 1u << 15,     // inside a bookmark
  afsMisSpelled = 1u << 16,
  afsIsObject = 1u << 17,     // object placeholder: code 1, Number names the TTextObj
  afsHyphen = 1u << 18,
  afsWasChecked = 1u << 19,   // cleared on both sides of a paragraph split
  afsDBCSOne = 1u << 20,      // first half of a double-byte pair
  afsDBCSTwo = 1u << 21,      // second half
};
using WrtStyle = uint32_t;

// The size stored as 0 stands for this one.
constexpr int DefaultAttrSize = 10;
// The character that stands for an embedded object in the text.
constexpr char16_t ObjectChar = 1;

struct TAttr {
  uint8_t Font = 0;     // slot of the header's font table, 0..98
  uint8_t Size = 0;     // points; 0 = DefaultAttrSize
  uint8_t Colors = 0;   // low nibble text colour, high nibble background, palette indexes
  uint8_t Spare = 0;    // kept 0
  WrtStyle Style = 0;
  uint16_t Width = 0;   // measured advance, layout units; 0 = invisible character
  uint16_t Height = 0;  // font height, layout units
  uint16_t Ascent = 0;  // base line distance, layout units
  uint16_t Number = 0;  // object, insert point or bookmark number; else 0

  int TextColor() const { return Colors & 0x0F; }
  int BackColor() const { return Colors >> 4; }
  void SetTextColor(int index) { Colors = uint8_t((Colors & 0xF0) | (index & 0x0F)); }
  void SetBackColor(int index) { Colors = uint8_t((Colors & 0x0F) | ((index & 0x0F) << 4)); }
  int EffectiveSize() const { return Size ? Size : DefaultAttrSize; }
  bool Has(WrtStyle bits) const { return (Style & bits) != 0; }

  friend bool operator==(const TAttr&, const TAttr&) = default;
};

static_assert(sizeof(TAttr) == 16, "TAttr is a 16-byte block");
static_assert(std::is_trivially_copyable_v<TAttr>);
