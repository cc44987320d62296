// Paragraphs and lines: the chain a document is held in.
//
// A document is a doubly linked chain of TParagraph records; each paragraph owns
// a doubly linked chain of TLine records, and the characters of a paragraph are
// the concatenation of its lines (a paragraph end is not a character). Lines keep
// an explicit capacity because the editing code grows and cuts them by the same
// rules the stored formats were written with. The chains are raw links owned by
// the engine object (rtftext.h), which creates and frees every record; nothing
// here is reference counted. Paragraph-level extras (table-cell data, mail-merge
// bands) hang on a small per-paragraph chain of TParObject.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <vector>

#include "docengine/model/attr.h"

// Paragraph flags (TParagraph::Flags).
enum TParFlag : uint32_t {
  pfPageBreak = 0x1,            // page break before the paragraph
  pfProtected = 0x2,            // protected paragraph
  pfNeedsFormat = 0x4,          // set by every change, cleared by the layout
  pfLineSpacingMultiple = 0x8,  // LineSpacing is a multiple of the single line
  pfJustifyLastLine = 0x10,     // a justified paragraph justifies its last line too
  pfCellSelected = 0x20,        // selected as a table cell
  pfKeepTogether = 0x40,
  pfKeepWithNext = 0x80,
  pfNoWordWrap = 0x100,
  pfCellHasPrev = 0x200,        // table cell with a cell before it in its row
  pfCellHasNext = 0x400,        // table cell with a cell after it in its row
  pfTableCell = 0x800,          // one cell of a table row
  pfTocEntry = 0x1000,
  pfNoParLines = 0x2000,
  pfKeepLineBreaks = 0x4000,    // pre-formatted text
  pfHasFields = 0x8000,         // holds field objects
  pfMergeStart = 0x10000,       // first paragraph of a mail-merge band
  pfMergeEnd = 0x20000,         // last paragraph of a mail-merge band
  pfHidden = 0x40000,
  pfSingleAttr = 0x100000,      // every character shows the first character's attribute
};

// Border flags (TParagraph::BorderFlags): low byte sides and kind, high byte style.
enum TBorderFlag : uint16_t {
  bfBorder = 0x01,        // the paragraph has a border
  bfBorderEnds = 0x02,    // the border ends here; a new paragraph does not inherit it
  bfTop = 0x04,
  bfBottom = 0x08,
  bfLeft = 0x10,
  bfRight = 0x20,
  bfBox = 0x40,
  bfDouble = 0x80,        // else single
  bfDotted = 0x0100,
  bfHairline = 0x0200,
  bfBar = 0x0400,
  bfCellLines = 0x4000,   // lines between table cells
};

enum TParAlign : uint8_t { paralLeft = 0, paralCenter = 1, paralRight = 2, paralBlock = 3 };

// Line flags (TLine::Flags).
enum TLineFlag : uint8_t {
  lfChanged = 0x01,
  lfStartsPage = 0x02,
  lfHasObject = 0x08,        // holds an object placeholder
  lfFormattedBreak = 0x10,   // ended by a line break read from a formatted document
  lfInBlock = 0x20,          // inside the marked block
  lfPaintedMarked = 0x40,
};

struct TLine {
  TLine* Next = nullptr;
  TLine* Prev = nullptr;
  // Capacity characters; Text[Length] is 0. Attr holds Capacity entries in the
  // rich-text memory format and is empty in the plain one.
  std::vector<char16_t> Text;
  std::vector<TAttr> Attr;
  int32_t Y = 0;               // layout units, set by the layout
  uint16_t Length = 0;
  uint16_t Height = 0;         // layout units
  uint16_t Ascent = 0;
  uint16_t FirstJustifiedSpace = 0;
  uint16_t JustifiedSpaceWidth = 0;  // whole advance of a stretched space
  uint16_t JustifiedSpacesPlusOne = 0;
  uint16_t Capacity = 0;
  uint16_t PageIndex = 0;      // from 0, set by the layout
  uint16_t SpaceAbove = 0;
  uint16_t SpaceBelow = 0;
  // Fixed-pitch lines: stored line height (twips) and the carried remainder in
  // thousandths of a layout unit; a "wplin" break stores its height in the first.
  uint16_t StoredHeight = 0;
  uint16_t HeightRemainder = 0;
  uint8_t Flags = 0;

  bool HasAttrs() const { return !Attr.empty(); }
  QStringView Chars() const { return QStringView(Text.data(), Length); }
};

// Paragraph-level extras, a singly linked chain per paragraph.
class TParObject {
 public:
  virtual ~TParObject() = default;
  std::unique_ptr<TParObject> Next;
};

// Marks a mail-merge band paragraph (flag 0x10000 or 0x20000) and carries the
// band's data, which the RTF writer keeps in a private group.
class TParBandObject : public TParObject {
 public:
  QString Data;
};

// Base of the objects that carry a rectangle; the engine itself reads none.
class TParRectObject : public TParObject {
 public:
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// Table-cell data of a cell paragraph (at most one per paragraph).
class TParObjectTable : public TParRectObject {
 public:
  static constexpr uint8_t CoveredCell = 240;  // covered by the cell above; takes no typing
  uint8_t WidthShare = 0;  // 255ths of the row width
  uint8_t StartShare = 0;
  uint8_t Span = 0;        // low nibble further columns, high nibble further rows
  QString CellName;
  QString CellCommand;
  int32_t CellFormat = 0;
  int32_t TableId = 0;     // key in the engine's table list
};

// The properties of a paragraph, kept apart from its links so that templates
// (readers, new paragraphs) copy them as one value.
struct TParagraphProps {
  int16_t Indent = 0;        // first line, twips; negative = hanging
  int16_t IndentLeft = 0;
  int16_t IndentRight = 0;
  int16_t SpaceBefore = 0;
  int16_t SpaceAfter = 0;
  int16_t LineSpacing = 0;   // 0 = automatic; a multiple with pfLineSpacingMultiple
  uint8_t NumberStyle = 0;   // id in the number style list, 0 none
  uint8_t OutlineLevel = 0;
  uint8_t Colors = 0;        // low nibble foreground, high nibble shading colour
  uint8_t Shading = 0;       // 0..100
  uint8_t Align = paralLeft; // TParAlign
  int32_t StyleId = 0;       // named paragraph style, 0 none
  int32_t ParId = 0;         // kept as \wpparid when above 0
  uint64_t TabSet = 0;       // bit i: tab i of the header's tab table applies
  uint16_t BorderFlags = 0;  // TBorderFlag
  uint8_t BorderWidth = 0;   // twips ("brdrw"), the drawn width
  uint8_t BorderColors[2] = {0, 0};  // [0] left low / right high, [1] top low / bottom high
  uint8_t BorderSpacing = 0; // points
  uint32_t Flags = 0;        // TParFlag
  uint16_t OutlineNumber = 0;
  TAttr EndAttr;             // what text typed at the paragraph end takes

  bool Has(uint32_t flags) const { return (Flags & flags) != 0; }
};

struct TParagraph : TParagraphProps {
  TParagraph() = default;
  TParagraph(const TParagraph&) = delete;
  TParagraph& operator=(const TParagraph&) = delete;
  // Counts every paragraph freed, so that indexes holding paragraph pointers
  // know when to drop them.
  ~TParagraph() { ++Freed; }

  TLine* FirstLine = nullptr;  // never null in a live chain
  TParagraph* Next = nullptr;
  TParagraph* Prev = nullptr;
  std::unique_ptr<TParObject> Objects;
  int32_t Index = 0;           // position in its chain from 0, as last numbered

  static inline uint64_t Freed = 0;
};

using PTParagraph = TParagraph*;
using PTLine = TLine*;

// The space a paragraph border takes from the text: the width it is drawn
// with, in twips, when the paragraph has a border.
inline int BorderSpaceTwips(const TParagraph& p) {
  return (p.BorderFlags & bfBorder) ? p.BorderWidth : 0;
}

// Characters of a whole paragraph, all lines joined.
QString ParagraphText(const TParagraph& p);
// Number of characters of a paragraph.
int ParagraphLength(const TParagraph& p);
