// The control-word table of the RTF dialect and its lookup.
#include "docengine/formats/rtfwords.h"

#include <array>
#include <iterator>

namespace {

// One-letter aliases for the four word kinds keep each table row short; the fourth field of every
// row below takes one of them.
constexpr TRtfWordKind C = rwkChar;
constexpr TRtfWordKind D = rwkDestination;
constexpr TRtfWordKind P = rwkProperty;
constexpr TRtfWordKind S = rwkSymbol;

// Table order matters only where a name stands twice: the first row wins.
constexpr TRtfWordEntry kWords[] = {
    // Characters. CR and LF after a backslash give 10, which the text store drops;
    // "line" gives the line-break code, stored as 10.
    {"tab", 0, false, C, 9},
    {"wptab", 0, false, C, 9},
    {"\r", 0, false, C, 10},
    {"\n", 0, false, C, 10},
    {"ldblquote", 0, false, C, 34},
    {"rdblquote", 0, false, C, 34},
    {"\\", 0, false, C, 92},
    {"{", 0, false, C, 123},
    {"}", 0, false, C, 125},
    {"line", 0, false, C, 1010},
    // Special symbols.
    {"'", 0, false, S, rsHex},
    {"bin", 0, false, S, rsBin},
    {"*", 0, false, S, rsIgnorable},
    // Destinations.
    {"pict", 0, false, D, rdPict},
    {"fonttbl", 0, false, D, rdFontTable},
    {"colortbl", 0, false, D, rdColorTable},
    {"title", 0, false, D, rdTitle},
    {"subject", 0, false, D, rdSubject},
    {"comment", 0, false, D, rdComment},
    {"footnote", 0, false, D, rdFootnote},
    {"field", 0, false, D, rdField},
    {"fldinst", 0, false, D, rdFieldInst},
    {"picfile", 0, false, D, rdPicFile},
    {"zuzaduv", 0, false, D, rdEngineObject},
    {"bkmkstart", 0, false, D, rdBookmarkStart},
    {"bkmkend", 0, false, D, rdBookmarkEnd},
    {"header", 0, true, D, rdHeader},
    {"headerf", 102, true, D, rdHeader},
    {"headerl", 108, true, D, rdHeader},
    {"headerr", 114, true, D, rdHeader},
    {"footer", 0, true, D, rdFooter},
    {"footerf", 102, true, D, rdFooter},
    {"footerl", 108, true, D, rdFooter},
    {"footerr", 114, true, D, rdFooter},
    {"stylesheet", 0, false, D, rdStyleSheet},
    {"pn", 0, false, D, rdNumbering},
    {"pnseclvl", 0, false, D, rdOutlineLevel},
    {"pntxta", 0, false, D, rdNumberTextAfter},
    {"pntxtb", 0, false, D, rdNumberTextBefore},
    {"wptable", 0, false, D, rdTableName},
    {"wpmergepar", 0, false, D, rdMergeText},
    {"wpinitcode", 0, false, D, rdInitCode},
    {"wpdatabases", 0, false, D, rdDataFiles},
    {"wpbackbmp", 0, false, D, rdBackground},
    {"objdata", 0, false, D, rdObjData},
    {"objclass", 0, false, D, rdObjClass},
    {"objname", 0, false, D, rdObjName},
    {"objtime", 0, false, D, rdObjTime},
    {"wpcellname", 0, false, D, rdCellName},
    {"wpcellcom", 0, false, D, rdCellCommand},
    {"pict", 0, false, D, rdSkip},  // shadowed by the picture destination above
    {"printim", 0, false, D, rdSkip},
    {"rxe", 0, false, D, rdSkip},
    {"tc", 0, false, D, rdSkip},
    {"pntext", 0, false, D, rdSkip},
    {"author", 0, false, D, rdSkip},
    {"buptim", 0, false, D, rdSkip},
    {"creatim", 0, false, D, rdSkip},
    {"doccomm", 0, false, D, rdSkip},
    {"private1", 0, false, D, rdSkip},
    {"revtim", 0, false, D, rdSkip},
    {"ftncn", 0, false, D, rdSkip},
    {"ftnsep", 0, false, D, rdSkip},
    {"ftnsepc", 0, false, D, rdSkip},
    {"info", 0, false, D, rdSkip},
    {"keywords", 0, false, D, rdSkip},
    {"operator", 0, false, D, rdSkip},
    // Properties.
    {"b", 1, false, P, rpBold},
    {"i", 1, false, P, rpItalic},
    {"ul", 1, false, P, rpUnderline},
    {"ulnone", 0, true, P, rpUnderline},
    {"li", 0, false, P, rpLeftIndent},
    {"ri", 0, false, P, rpRightIndent},
    {"fi", 0, false, P, rpFirstIndent},
    {"cols", 1, false, P, 7},
    {"pgnx", 0, false, P, 8},
    {"pgny", 0, false, P, 9},
    {"paperw", 12240, false, P, rpPageWidth},
    {"pgwsxn", 12240, false, P, rpPageWidth},
    {"paperh", 15480, false, P, rpPageHeight},
    {"pghsxn", 15480, false, P, rpPageHeight},
    {"margl", 1800, false, P, rpMarginLeft},
    {"marglsxn", 1800, false, P, rpMarginLeft},
    {"margr", 1800, false, P, rpMarginRight},
    {"margrsxn", 1800, false, P, rpMarginRight},
    {"margt", 1440, false, P, rpMarginTop},
    {"margtsxn", 1440, false, P, rpMarginTop},
    {"margb", 1440, false, P, rpMarginBottom},
    {"margbsxn", 1440, false, P, rpMarginBottom},
    {"pgnstart", 1, true, P, 16},
    {"sbknone", 0, true, P, 17},
    {"sbkcol", 1, true, P, 17},
    {"sbkeven", 2, true, P, 17},
    {"sbkodd", 3, true, P, 17},
    {"sbkpage", 4, true, P, 17},
    {"pgndec", 1, true, P, 18},
    {"pgnucrm", 2, true, P, 18},
    {"pgnlcrm", 3, true, P, 18},
    {"pgnucltr", 4, true, P, 18},
    {"pgnlcltr", 5, true, P, 18},
    {"facingp", 1, true, P, rpFacingPages},
    {"landscape", 1, true, P, rpLandscape},
    {"ql", 0, true, P, rpAlign},
    {"qr", 1, true, P, rpAlign},
    {"qc", 2, true, P, rpAlign},
    {"qj", 3, true, P, rpAlign},
    {"pard", 0, true, P, rpParDefault},
    {"plain", 0, false, P, rpPlain},
    {"par", 0, false, P, rpPar},
    {"f", 0, false, P, rpFont},
    {"fs", 100, false, P, rpFontSize},
    {"cf", 0, false, P, rpTextColor},
    {"cb", 0, false, P, rpBackColor},
    {"highlight", 0, false, P, rpBackColor},
    {"uldb", 1, false, P, rpHyperlink},
    {"shad", 1, false, P, rpProtected},
    {"tx", 0, false, P, rpTabStop},
    {"page", 0, false, P, rpPageBreak},
    {"sect", 0, false, P, rpPageBreak},
    {"box", rbBox, true, P, rpBorder},
    {"brdrt", rbTop, true, P, rpBorder},
    {"brdrl", rbLeft, true, P, rpBorder},
    {"brdrb", rbBottom, true, P, rpBorder},
    {"brdrr", rbRight, true, P, rpBorder},
    {"clbrdrt", rbTop, true, P, rpBorder},
    {"clbrdrl", rbLeft, true, P, rpBorder},
    {"clbrdrb", rbBottom, true, P, rpBorder},
    {"clbrdrr", rbRight, true, P, rpBorder},
    {"brdrdb", rbDouble, true, P, rpBorder},
    {"brdrdot", rbDotted, true, P, rpBorder},
    {"brdrtablin", rbTableLines, true, P, rpBorder},
    {"brdrhair", rbHairline, true, P, rpBorder},
    {"brdrnone", rbNone, true, P, rpBorder},
    {"brdrw", 0, false, P, rpBorderWidth},
    {"brsp", 0, false, P, rpBorderSpacing},
    {"brdrcf", 0, false, P, rpBorderColor},
    {"red", 0, false, P, rpRed},
    {"green", 0, false, P, rpGreen},
    {"blue", 0, false, P, rpBlue},
    {"sb", 0, false, P, rpSpaceBefore},
    {"sl", 0, false, P, rpLineSpacing},
    {"sa", 0, false, P, rpSpaceAfter},
    {"strike", 1, false, P, rpStrikeOut},
    {"trowd", 0, false, P, rpRowDefault},
    {"cellx", 0, false, P, rpCellEdge},
    {"row", 0, false, P, rpRowEnd},
    {"cell", 0, false, P, rpCellEnd},
    {"intbl", 0, false, P, rpInTable},
    {"inspnt", 0, false, P, rpInsertPoint},
    {"inaut", 1, false, P, rpAutomatic},
    {"v", 1, false, P, rpHidden},
    {"nosupersub", 1, false, P, rpNoSuperSub},
    {"super", 1, false, P, rpSuper},
    {"sub", 1, false, P, rpSub},
    {"wbitmap", 0, false, P, rpDeviceBitmap},
    {"wmetafile", 0, false, P, rpMetafile},
    {"dibitmap", 0, true, P, rpBlipKind},
    {"pngblip", 1, true, P, rpBlipKind},
    {"jpegblip", 2, true, P, rpBlipKind},
    {"emfblip", 3, true, P, rpBlipKind},
    {"picw", 0, false, P, rpPicWidth},
    {"pich", 0, false, P, rpPicHeight},
    {"picwgoal", 0, false, P, rpPicGoalWidth},
    {"pichgoal", 0, false, P, rpPicGoalHeight},
    {"wbmbitspixel", 0, false, P, rpBitsPerPixel},
    {"wbmplanes", 1, true, P, rpPlanes},
    {"wbmwidthbytes", 0, false, P, rpBytesPerRow},
    {"wpobjtag", 0, false, P, rpObjTag},
    {"wpobjw", 0, false, P, rpObjWidthTag},
    {"wpobjh", 0, false, P, rpObjHeightTag},
    {"wprtf", 1, false, P, rpRtfCode},
    {"wpfnnr", 0, false, P, rpFootnoteNumber},
    {"tqr", 1, false, P, rpTabKind},
    {"tqc", 2, false, P, rpTabKind},
    {"tqdec", 3, false, P, rpTabKind},
    {"trgaph", 0, false, P, rpRowGap},
    {"trleft", 0, false, P, rpRowLeft},
    {"picscalex", 100, false, P, rpPicScaleX},
    {"picscaley", 100, false, P, rpPicScaleY},
    {"clmrg", 0, false, P, rpCellMerge},
    // "keepn" is the keep-with-next flag and "keep" the keep-together flag, so
    // that both come back as they were written.
    {"keepn", 2, true, P, rpKeep},
    {"keep", 1, true, P, rpKeep},
    {"shading", 0, false, P, rpShading},
    {"clshdng", 0, false, P, rpShading},
    {"cbpat", 0, false, P, rpPatternBack},
    {"clcbpat", 0, false, P, rpPatternBack},
    {"cfpat", 0, false, P, rpPatternFore},
    {"clcfpat", 0, false, P, rpPatternFore},
    {"ldblquote", rsLeftDoubleQuote, true, P, rpSpecialChar},  // shadowed by the character row
    {"rdblquote", rsRightDoubleQuote, true, P, rpSpecialChar},
    {"lquote", rsLeftQuote, true, P, rpSpecialChar},
    {"rquote", rsRightQuote, true, P, rpSpecialChar},
    {"endash", rsEnDash, true, P, rpSpecialChar},
    {"emdash", rsEmDash, true, P, rpSpecialChar},
    {"_", rsEnDash, true, P, rpSpecialChar},
    {"enspace", rsSpace, true, P, rpSpecialChar},
    {"emspace", rsSpace, true, P, rpSpecialChar},
    {"wbmpfile", 0, false, P, rpBitmapFile},
    {"ppar", 1, true, P, rpPosition},
    {"ppag", 2, true, P, rpPosition},
    {"relx", 0, false, P, rpRelX},
    {"rely", 0, false, P, rpRelY},
    {"wpnr", 0, false, P, rpNumberText},
    {"wpsnr", 0, false, P, rpNumberStyleIndex},
    {"s", 0, false, P, rpStyle},
    {"outlinelevel", 0, false, P, rpOutlineWord},
    {"slmult", 0, false, P, rpLineMultiple},
    {"additive", 1, false, P, rpStyleAdditive},
    {"sbasedon", 0, false, P, rpStyleBasedOn},
    {"snext", 0, false, P, rpStyleNext},
    {"autoupd", 1, false, P, rpStyleAutoUpdate},
    {"shidden", 1, false, P, rpStyleHidden},
    {"cs", 0, false, P, rpCharStyle},
    {"ds", 0, false, P, rpSectionStyle},
    {"fn", 0, false, P, rpStyleFont},
    {"fcharset", 0, false, P, rpCharset},
    {"brdrbtw", 0, true, P, rpBorderBetween},
    {"pnlvl", 0, false, P, rpNumberLevel},
    {"pnlvlblt", 1, true, P, rpNumberKind},
    {"pndec", 2, true, P, rpNumberKind},
    {"pnucltr", 3, true, P, rpNumberKind},
    {"pnlcltr", 4, true, P, rpNumberKind},
    {"pnucrm", 5, true, P, rpNumberKind},
    {"pnlcrm", 6, true, P, rpNumberKind},
    {"deftab", 720, false, P, rpDefaultTab},
    {"wpnoparlines", 1, true, P, rpParFlag},
    {"wpparprot", 2, true, P, rpParFlag},
    {"wpmergestart", 3, true, P, rpParFlag},
    {"wpmergeend", 4, true, P, rpParFlag},
    {"pnindent", 0, false, P, rpNumberIndent},
    {"pnf", 0, false, P, rpNumberFont},
    {"tblleft", 0, false, P, rpTableLeft},
    {"tblright", 0, false, P, rpTableRight},
    {"wpformatted", 0, false, P, rpFormatted},
    {"wplin", 0, false, P, rpFormattedLine},
    {"wpparid", 0, false, P, rpParId},
    {"wpparhide", 1, true, P, rpParHidden},
    {"picwrap", 0, false, P, rpPicWrap},
    {"object", 0, false, P, rpObject},
    {"result", 0, false, P, rpObjResult},
    {"objw", 0, false, P, rpObjWidth},
    {"objh", 0, false, P, rpObjHeight},
    {"objupdate", 1, true, P, rpObjUpdate},
    {"wpcellfrm", 0, false, P, rpCellFormat},
    {"wpparnowwrap", 1, true, P, rpNoWordWrap},
    {"toc", 1, false, P, rpTocEntry},
    {"wpspecialhf", 1, false, P, rpSpecialHeaders},
    // Beyond the engine's own words: Unicode characters with their fallback
    // count, the code page of "\'" escapes, and the bar border.
    {"u", 0, false, P, rpUnicode},
    {"uc", 1, false, P, rpUnicodeSkip},
    {"ansicpg", 1252, false, P, rpCodePage},
    {"brdrbar", rbBar, true, P, rpBorder},
    // The page number the writer itself writes for a PAGE field in RTF mode.
    {"chpgn", 0, false, P, rpPageNumberField},
    // The bullet other writers put before the items of a list.
    {"bullet", 0, false, C, 0x2022},
};

// An open-addressing index over the names: the reader looks up every control
// word it meets, so the lookup is one hash and a compare or two.
constexpr size_t kSlots = 1024;

// FNV-1a over the bytes of the name: XOR each byte into the running value, then multiply by the
// FNV prime, with the 32-bit unsigned wrap doing the modulo. The index builder and the lookup both
// call it, so a name always starts probing at the same slot.
inline uint32_t HashName(std::string_view name) {
  uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ uint8_t(c)) * 16777619u;
  return h;
}

// A fixed array of 1024 slots, each holding a row number into kWords or -1 for empty. Collisions
// use linear probing. The table has well under 1024 rows, so free slots always remain. That
// matters because both the builder's probe loop and the lookup's probe loop stop only at an empty
// slot or a match.
struct WordIndex {
  std::array<int16_t, kSlots> Slot;
  WordIndex() {
    // -1 marks a free slot; the lookup returns nullptr when its probe reaches one.
    Slot.fill(-1);
    // Rows are inserted in table order, which is what makes the first row of a repeated name the
    // one that is found.
    for (size_t i = 0; i < std::size(kWords); ++i) {
      const std::string_view name = kWords[i].Name;
      // kSlots is a power of two, so masking with kSlots - 1 keeps the low ten bits of the hash.
      // For example, a hash of 0x12345 starts at slot 0x345, which is 837.
      size_t at = HashName(name) & (kSlots - 1);
      // Set when an earlier row with the same name already sits on this probe chain; a repeated
      // name can only have landed on the same chain, since its hash is the same.
      bool known = false;
      // The walk continues to the first free slot even after a match. Any earlier copy of the name
      // lies somewhere on this chain before that free slot.
      while (Slot[at] >= 0) {
        if (name == kWords[size_t(Slot[at])].Name) known = true;  // the first row keeps the name
        // The mask also wraps the probe from slot 1023 back to 0.
        at = (at + 1) & (kSlots - 1);
      }
      // A repeated name is left out of the index entirely. The later row stays reachable through
      // RtfWordTable, but FindRtfWord never returns it. So "pict" resolves to the picture
      // destination rather than the skip row, and "ldblquote" resolves to character 34 rather than
      // the special-character property.
      if (!known) Slot[at] = int16_t(i);
    }
  }
};

// The index is a function-local static, built on the first call. C++11 makes that first
// initialization thread-safe, and later calls reuse the same array.
const WordIndex& Index() {
  static const WordIndex index;
  return index;
}

}  // namespace

// Returns the first table row whose name equals the given word exactly, or nullptr when there is
// none. The pointer refers to the static table, so it stays valid for the life of the program.
const TRtfWordEntry* FindRtfWord(std::string_view name) {
  const WordIndex& index = Index();
  // The loop has no exit condition of its own. It ends only through the two returns, which relies
  // on at least one slot being empty.
  for (size_t at = HashName(name) & (kSlots - 1);; at = (at + 1) & (kSlots - 1)) {
    const int16_t i = index.Slot[at];
    // Reaching a free slot proves the name is absent: insertion would have placed it here or
    // earlier on this chain.
    if (i < 0) return nullptr;
    // The comparison is exact and case-sensitive, so "B" does not find the "b" row. Only the first
    // row of any repeated name is ever in the index, so the first match found is the right one.
    if (name == kWords[size_t(i)].Name) return &kWords[size_t(i)];
  }
}

// Gives callers the whole table in its written order, with the row count passed back through the
// reference. Unlike FindRtfWord, iterating it yields shadowed duplicate rows as well, such as the
// second "pict".
const TRtfWordEntry* RtfWordTable(int& count) {
  // std::size counts the rows at compile time, so adding a row to kWords updates this count and
  // the index without any other change.
  count = int(std::size(kWords));
  return kWords;
}
