// The control words of the engine's RTF dialect, as the reader knows them.
//
// One row per word: its kind (a character to insert, a destination that opens
// a special group, a property with a value, a special symbol), the id its
// handler switches on, and the value a word written without a parameter takes.
// A name that stands twice keeps its first row, so the lookup answers the row
// that a top-down search of the table would find.
#pragma once

#include <cstdint>
#include <string_view>

enum TRtfWordKind : uint8_t {
  rwkChar = 1,         // Id is the character to insert
  rwkDestination = 2,  // Id is a TRtfDestination
  rwkProperty = 3,     // Id selects the action, the value is its argument
  rwkSymbol = 4,       // Id is a TRtfSymbol
};

enum TRtfSymbol : int32_t { rsHex = 1, rsBin = 2, rsIgnorable = 3 };

enum TRtfDestination : int32_t {
  rdPict = 1, rdFontTable, rdColorTable, rdTitle, rdSubject, rdComment, rdFootnote, rdField,
  rdFieldInst, rdPicFile, rdEngineObject, rdBookmarkStart, rdBookmarkEnd, rdHeader, rdFooter,
  rdStyleSheet, rdNumbering, rdOutlineLevel, rdNumberTextAfter, rdNumberTextBefore, rdTableName,
  rdMergeText, rdInitCode, rdDataFiles, rdBackground, rdObjData, rdObjClass, rdObjName,
  rdObjTime, rdCellName, rdCellCommand, rdSkip,
};

// Property ids. The numbers are those of the dialect's word table; the few
// words beyond it (Unicode characters, the code page, the bar border) follow.
enum TRtfProperty : int32_t {
  rpBold = 1, rpItalic = 2, rpUnderline = 3, rpLeftIndent = 4, rpRightIndent = 5,
  rpFirstIndent = 6, rpPageWidth = 10, rpPageHeight = 11, rpMarginLeft = 12,
  rpMarginRight = 13, rpMarginTop = 14, rpMarginBottom = 15, rpFacingPages = 19,
  rpLandscape = 20, rpAlign = 21, rpParDefault = 22, rpPlain = 23, rpPar = 25, rpFont = 26,
  rpFontSize = 27, rpTextColor = 28, rpBackColor = 29, rpHyperlink = 30, rpProtected = 31,
  rpTabStop = 32, rpPageBreak = 33, rpBorder = 34, rpBorderWidth = 35, rpBorderSpacing = 36,
  rpBorderColor = 37, rpRed = 38, rpGreen = 39, rpBlue = 40, rpSpaceBefore = 41,
  rpLineSpacing = 42, rpSpaceAfter = 43, rpStrikeOut = 44, rpRowDefault = 45, rpCellEdge = 46,
  rpRowEnd = 47, rpCellEnd = 48, rpInTable = 49, rpInsertPoint = 50, rpAutomatic = 51,
  rpHidden = 52, rpNoSuperSub = 53, rpSuper = 54, rpSub = 55, rpDeviceBitmap = 56,
  rpMetafile = 57, rpBlipKind = 58, rpPicWidth = 59, rpPicHeight = 60, rpPicGoalWidth = 61,
  rpPicGoalHeight = 62, rpBitsPerPixel = 63, rpPlanes = 64, rpBytesPerRow = 65, rpObjTag = 66,
  rpObjWidthTag = 67, rpObjHeightTag = 68, rpRtfCode = 69, rpFootnoteNumber = 70,
  rpTabKind = 71, rpRowGap = 72, rpRowLeft = 73, rpPicScaleX = 74, rpPicScaleY = 75,
  rpCellMerge = 76, rpKeep = 77, rpShading = 79, rpPatternBack = 80, rpPatternFore = 81,
  rpSpecialChar = 82, rpBitmapFile = 84, rpPosition = 85, rpRelX = 86, rpRelY = 87,
  rpNumberText = 88, rpNumberStyleIndex = 89, rpStyle = 90, rpOutlineWord = 91,
  rpLineMultiple = 92, rpStyleAdditive = 93, rpStyleBasedOn = 94, rpStyleNext = 95,
  rpStyleAutoUpdate = 96, rpStyleHidden = 97, rpCharStyle = 98, rpSectionStyle = 99,
  rpStyleFont = 100, rpCharset = 101, rpBorderBetween = 102, rpNumberLevel = 103,
  rpNumberKind = 104, rpDefaultTab = 105, rpParFlag = 106, rpNumberIndent = 107,
  rpNumberFont = 108, rpTableLeft = 109, rpTableRight = 110, rpFormatted = 111,
  rpFormattedLine = 112, rpParId = 113, rpParHidden = 114, rpPicWrap = 115, rpObject = 116,
  rpObjResult = 117, rpObjWidth = 118, rpObjHeight = 119, rpObjUpdate = 120,
  rpCellFormat = 121, rpNoWordWrap = 124, rpTocEntry = 125, rpSpecialHeaders = 126,
  rpUnicode = 200, rpUnicodeSkip = 201, rpCodePage = 202, rpPageNumberField = 203,
};

// Values of rpBorder beyond the four edges (1 top, 2 left, 3 bottom, 4 right).
enum TRtfBorderWord : int32_t {
  rbBox = 0, rbTop = 1, rbLeft = 2, rbBottom = 3, rbRight = 4, rbDouble = 5, rbDotted = 6,
  rbTableLines = 9, rbHairline = 10, rbNone = 11, rbBar = 12,
};

// Values of rpSpecialChar.
enum TRtfSpecialChar : int32_t {
  rsLeftDoubleQuote = 1, rsRightDoubleQuote = 2, rsLeftQuote = 3, rsRightQuote = 4,
  rsEnDash = 5, rsSpace = 6, rsEmDash = 7,
};

struct TRtfWordEntry {
  const char* Name;
  int32_t DefaultValue;
  bool UseDefault;
  TRtfWordKind Kind;
  int32_t Id;
};

// The row of a word, or null for a word the dialect does not know.
const TRtfWordEntry* FindRtfWord(std::string_view name);
// Every row in table order (for tests and derived readers).
const TRtfWordEntry* RtfWordTable(int& count);
