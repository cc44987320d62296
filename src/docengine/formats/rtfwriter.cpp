// The RTF writer: prologue, paragraphs, groups, attributes and characters.
//
// Objects are written in rtfwriterobjects.cpp.
#include "docengine/formats/rtfwriter.h"

#include <QBuffer>
#include <QIODevice>
#include <algorithm>

#include "docengine/model/bmpcodec.h"
#include "docengine/model/rtftextpaint.h"
#include "docengine/model/settings.h"
#include "docengine/model/wpfield.h"
#include "docengine/model/wpobject.h"
#include "core/codec.h"
#include "core/convert.h"
#include "core/numeric.h"

void WPwrtRTFInitialization() { RegisterClassOnce<TWPRTFWriter>(QStringLiteral("TWPRTFWriter")); }

namespace {

// Lower-case hex digits, shared by HexEscape and the raw hex dumps of the background bitmap and
// object data.
constexpr char kHex[] = "0123456789abcdef";
// Flush(false) writes only once the buffer holds at least this many bytes (65536); smaller amounts
// wait for a later call or for Flush(true).
constexpr int kFlushSize = 1 << 16;

void HexEscape(QByteArray& out, int byte) {
  out += "\\'";
  out += kHex[(byte >> 4) & 15];
  out += kHex[byte & 15];
}

void UnicodeEscape(QByteArray& out, char16_t c) {
  out += "\\u";
  out += QByteArray::number(int(int16_t(c)));
  out += '?';
}

bool SameAttr(const TAttr& a, const TAttr& b) {
  // Spell-check marks are masked out, so a run that differs from the last one only in these bits
  // does not force a new "\plain" group of words.
  const WrtStyle ignore = afsMisSpelled | afsWasChecked;
  return a.Font == b.Font && a.Size == b.Size && a.Colors == b.Colors && a.Number == b.Number &&
         (a.Style & ~ignore) == (b.Style & ~ignore);
}

// A paragraph counts as having text when its first line holds characters or when more lines follow
// it, even if that first line is empty.
bool RtfHasText(const TParagraph* p) { return p->FirstLine->Length > 0 || p->FirstLine->Next; }

}  // namespace

QByteArray TWPRTFWriter::EscapeString(const QString& text) {
  QByteArray out;
  out.reserve(text.size() + 8);
  for (QChar qc : text) {
    const char16_t c = qc.unicode();
    // The blank is hex-escaped too. Callers that need readable blanks, such as MERGEFIELD names,
    // later replace "\'20" with " ".
    if (c <= 32) {
      HexEscape(out, c);
    } else if (c == u'\\' || c == u'{' || c == u'}') {
      out += '\\';
      out += char(c);
    } else if (c < 0x80) {
      out += char(c);
    } else {
      const int b = codec::ansiByte(qc);
      // The mapped byte is written raw here, not as "\'hh" as AppendChar does for body text.
      if (b >= 0) out += char(b);
      else UnicodeEscape(out, c);
    }
  }
  return out;
}

// ---- Output ----

void TWPRTFWriter::OutNumber(const char* word, int value) {
  // Nothing separates the number from the next word. The value is the word's parameter, so "\li"
  // with 720 gives "\li720".
  out_ += word;
  out_ += QByteArray::number(value);
}

void TWPRTFWriter::EndWords() {
  // A blank ends control words unless a brace already does.
  if (!out_.isEmpty() && out_.back() != '}' && out_.back() != '{' && out_.back() != ' ' &&
      out_.back() != '\n')
    out_ += ' ';
}

// Collects output in out_ and writes it to Stream in large pieces. A write with no stream, or a
// short write, sets result_ to ioFailed, and that value stays until Prepare or WriteHeader resets
// it. The buffer is cleared even after a failed write. The return value is the sticky result, so
// callers can stop on the first error.
int TWPRTFWriter::Flush(bool all) {
  if (out_.isEmpty() || (!all && out_.size() < kFlushSize)) return result_;
  if (!Stream || Stream->write(out_) != out_.size()) result_ = ioFailed;
  out_.clear();
  return result_;
}

// Font indexes outside the header's slot range, or a missing engine, count as non-symbol. Only
// charset 2 selects the symbol path in AppendChar.
bool TWPRTFWriter::IsSymbolFont(int font) const {
  return Engine && font >= 0 && font < TTextHeader::FontSlots &&
         Engine->Header.Fonts[size_t(font)].Charset == 2;
}

int TWPRTFWriter::TextWidth() const { return Engine ? Engine->TextWidthTwips() : 0; }

// ---- Groups ----

void TWPRTFWriter::PushWriterGroup(uint8_t kind) {
  // The new group starts as a copy of the current top, so tab set, border and numbering state
  // carry down into nested groups. Callers write the opening brace themselves; PopWriterGroup
  // writes the matching '}' unless NoBrace is set.
  Node n = stack_.empty() ? Node() : stack_.back();
  n.Kind = kind;
  n.NoBrace = false;
  stack_.push_back(n);
}

void TWPRTFWriter::PopWriterGroup() {
  if (stack_.empty()) return;
  // NoBrace groups were opened without a brace, such as the bare "\pard" inside header and footer
  // sections. They are popped silently.
  if (!stack_.back().NoBrace) OutChar('}');
  stack_.pop_back();
}

void TWPRTFWriter::CloseAllGroups() {
  while (!stack_.empty()) PopWriterGroup();
}

bool TWPRTFWriter::HasNode(uint8_t kind) const {
  return std::any_of(stack_.begin(), stack_.end(), [&](const Node& n) { return n.Kind == kind; });
}

// Pops groups from the top down to and including the nearest group of the given kind, writing a
// '}' for each. Example: with the stack [paragraph, border, tabs, numbering],
// CloseDownTo(nkBorder) writes "}}}" and leaves only the paragraph group. If no group of that kind
// is open, nothing is closed.
void TWPRTFWriter::CloseDownTo(uint8_t kind) {
  if (!HasNode(kind)) return;
  while (!stack_.empty()) {
    const bool last = stack_.back().Kind == kind;
    // Stops before popping a bottom group of another kind, so the paragraph group opened in
    // WriteParagraphStart survives.
    if (stack_.size() == 1 && !last) break;  // the bottom group stays
    PopWriterGroup();
    if (last) break;
  }
}

// ---- Document ----

void TWPRTFWriter::Prepare() {
  // Resets all per-document state (group stack, buffer, open code, field and bookmark flags,
  // cached table and row data, white index and sticky result) before a new write begins.
  TWPTextWriter::Prepare();
  stack_.clear();
  out_.clear();
  inSection_ = blockWriting_ = false;
  rtfCodeOpen_ = fieldOpen_ = unnamedInsertPoint_ = hiddenWritten_ = automaticMark_ = false;
  shadingWritten_ = attrValid_ = bookmarkOpen_ = false;
  lastTableId_ = -1;
  whiteIndex_ = -1;
  rowCells_.clear();
  result_ = 0;
}

// Writes one "\fonttbl" entry. The slot picks the header font and number is the "\f" index
// written, which can differ from the slot: plain format writes the current font as \f0.
void TWPRTFWriter::WriteFontEntry(int slot, int number) {
  const TTextHeader::FontSlot& f = Engine->Header.Fonts[size_t(slot)];
  OutNumber("{\\f", number);
  // The high nibble of PitchAndFamily selects the RTF family word. Any value not listed falls back
  // to "\fnil".
  switch (f.PitchAndFamily & 0xF0) {
    case 0x20: Out("\\fswiss"); break;
    case 0x30: Out("\\fmodern"); break;
    case 0x40: Out("\\fscript"); break;
    case 0x50: Out("\\fdecor"); break;
    default: Out("\\fnil");
  }
  // Charsets below 1 are written as 0.
  OutNumber("\\fcharset", f.Charset < 1 ? 0 : f.Charset);
  OutChar(' ');
  // Blanks stay as they are; a ";" would end the entry, so it goes out escaped.
  for (QChar c : f.Name) {
    if (c == u' ') OutChar(' ');
    else if (c == u';') Out("\\'3b");
    else Out(EscapeString(QString(c)));
  }
  Out(";}");
}

// Writes the 15 palette entries followed by a pure white entry. That white entry becomes index 15,
// and shading words use it as the pattern colour.
void TWPRTFWriter::WriteColorTable() {
  const TTextHeader& h = Engine->Header;
  Out("{\\colortbl");
  for (int i = 0; i < 15; ++i) {
    TColor c = h.Palette[size_t(i)];
    // System colours are resolved to concrete RGB first, because RTF colour tables hold only red,
    // green and blue values.
    if (IsSystemColour(c)) c = ColourToRGB(c);
    // TColor keeps red in the low byte, then green, then blue. So 0x0080FF gives
    // \red255\green128\blue0.
    OutNumber("\\red", c & 0xFF);
    OutNumber("\\green", (c >> 8) & 0xFF);
    OutNumber("\\blue", (c >> 16) & 0xFF);
    OutChar(';');
  }
  Out("\\red255\\green255\\blue255;}");
  whiteIndex_ = 15;
}

void TWPRTFWriter::WritePageWords() {
  const TTextHeader& h = Engine->Header;
  // With WriteSectionPageWords the page size and margins go out as section words ("\pgwsxn" and so
  // on) instead of document words.
  const bool sxn = Engine->WriteSectionPageWords;
  if (h.Landscape()) Out("\\landscape");
  OutNumber(sxn ? "\\pgwsxn" : "\\paperw", h.PageWidth());
  OutNumber(sxn ? "\\pghsxn" : "\\paperh", h.PageHeight());
  OutNumber(sxn ? "\\marglsxn" : "\\margl", h.LeftMargin());
  OutNumber(sxn ? "\\margrsxn" : "\\margr", h.RightMargin());
  OutNumber(sxn ? "\\margtsxn" : "\\margt", h.TopMargin());
  OutNumber(sxn ? "\\margbsxn" : "\\margb", h.BottomMargin());
}

// Writes the "\pn" words of one number style. Every numbering style restarts at 1.
void TWPRTFWriter::WriteNumberStyleWords(const TWPNumberStyleRec& rec, bool withFont) {
  switch (rec.Style) {
    case wp_bullet: Out("\\pnlvlblt"); break;
    case wp_lg_a: Out("\\pnucltr\\pnstart1"); break;
    case wp_a: Out("\\pnlcltr\\pnstart1"); break;
    case wp_lg_i: Out("\\pnucrm\\pnstart1"); break;
    case wp_i: Out("\\pnlcrm\\pnstart1"); break;
    case wp_1: Out("\\pndec\\pnstart1"); break;
    default: break;  // no number: no style word, so none comes back
  }
  // A bullet always needs its font, since the bullet glyph depends on it. Other styles name the
  // font only when the caller asks, which the outline table does not.
  if (withFont || rec.Style == wp_bullet) OutNumber("\\pnf", rec.BulletFont);
  OutNumber("\\pnhang\\pnindent", rec.Hanging);
  // The texts are cut to their length before they are escaped.
  const QString before = rec.BeforeText().left(TWPNumberStyleRec::TextMax);
  const QString after = rec.AfterText().left(TWPNumberStyleRec::TextMax);
  // An empty text still writes an empty "\pntxtb" or "\pntxta" group.
  if (before.isEmpty()) Out("{\\pntxtb}");
  else {
    Out("{\\pntxtb{");
    Out(EscapeString(before));
    Out("}}");
  }
  if (after.isEmpty()) Out("{\\pntxta}");
  else {
    Out("{\\pntxta{");
    Out(EscapeString(after));
    Out("}}");
  }
}

// Writes a "\sectd" line and then one "\pnseclvl" group per outline level, from 1 to
// TWPOutlineStyles::Levels, taken from Engine->Outline.
void TWPRTFWriter::WriteOutlineTable() {
  Out("\\sectd\r\n");
  for (int level = 1; level <= TWPOutlineStyles::Levels; ++level) {
    OutNumber("{\\*\\pnseclvl", level);
    WriteNumberStyleWords(Engine->Outline.Level[size_t(level - 1)], false);
    Out("}\r\n");
  }
}

// Writes the document prologue in a fixed order: rtf1 header and default tab, font table, white
// index, colour table, formatted flag, page words and background, info groups, outline table.
// Without an engine it returns ioFailed and writes nothing.
int TWPRTFWriter::WriteHeader(QIODevice* stream) {
  Stream = stream;
  result_ = 0;
  if (!Engine) return ioFailed;
  // A set RangeLastPar means only a block of the text is being written. Page breaks, section text
  // and paragraph-line flags are then left out.
  blockWriting_ = RangeLastPar != nullptr;
  const TTextHeader& h = Engine->Header;
  OutNumber("{\\rtf1\\ansi\\deff0\\deftab", h.DefaultTabstop());
  Out("{\\fonttbl");
  if (Engine->PlainFormat) {
    if (!h.Fonts[size_t(Engine->CurrentAttr.Font)].Name.isEmpty()) WriteFontEntry(Engine->CurrentAttr.Font, 0);
  } else {
    // Every font the text names, gaps included, so no character loses its font.
    for (int i = 0; i < TTextHeader::UsableFontSlots; ++i)
      if (!h.Fonts[size_t(i)].Name.isEmpty()) WriteFontEntry(i, i);
  }
  Out("}");
  whiteIndex_ = -1;
  // Picks the first palette entry that is white, or -1 if there is none. Shading treats this index
  // as "no background". WriteColorTable then overrides it with 15 whenever the colour table is
  // written.
  for (int i = 0; i < 15; ++i) {
    TColor c = h.Palette[size_t(i)];
    if (IsSystemColour(c)) c = ColourToRGB(c);
    if ((c & 0xFFFFFF) == 0xFFFFFF) {
      whiteIndex_ = i;
      break;
    }
  }
  if (!(h.StoreOptions & OptionBit(soNoColorTableInRTF))) WriteColorTable();
  if (Engine->WriteFormattedRTF || (h.StoreOptions & OptionBit(soWordwrapInformation))) Out("\\wpformatted1");
  if (!(h.StoreOptions & OptionBit(soNoPageFormatInRTF))) {
    WritePageWords();
    // The background picture as a bitmap file.
    auto* paint = dynamic_cast<TWPRTFTextPaint*>(Engine);
    if (paint && !paint->BackgroundImage.isNull() && paint->BackgroundImage.width() > 0) {
      const QByteArray file = EncodeBitmapFile(paint->BackgroundImage);
      if (!file.isEmpty()) {
        Out("{\\*\\wpbackbmp{");
        // The bitmap file is dumped as raw hex pairs, two output bytes per input byte. Reserving
        // that size avoids repeated growth on large images.
        out_.reserve(out_.size() + 2 * file.size() + 2);
        for (char b : file) {
          out_ += kHex[(uchar(b) >> 4) & 15];
          out_ += kHex[uchar(b) & 15];
        }
        Out("}}");
      }
    }
  }
  // Writes an info group only for a non-empty string, with its text escaped between the given
  // opening and closing words.
  auto info = [&](const char* open, const QString& s, const char* close) {
    if (s.isEmpty()) return;
    Out(open);
    Out(EscapeString(s));
    Out(close);
  };
  info("{\\title ", h.Title, "}");
  info("{\\subject ", h.Subject, "}");
  info("{\\*\\wpdatabases{", h.DataFiles, "}}");
  info("{\\*\\wpinitcode{", h.InitCode, "}}");
  info("{\\comment ", h.Comment, "}");
  // Either store option suppresses the outline table, as does the engine's NoOutlineTable flag.
  if (!(h.StoreOptions & (OptionBit(soNoOutlineStyleTable) | OptionBit(soOnlyNumberCompatibilityText))) &&
      !Engine->NoOutlineTable)
    WriteOutlineTable();
  return Flush(false);
}

// Writes one header or footer as a group. It swaps the writer's range to the special text's
// paragraph chain, lets the base writer emit its body, then closes everything opened inside and
// restores the saved range. An absent or empty text returns 0 and writes nothing, so the caller's
// chain of writes goes on.
int TWPRTFWriter::WriteSpecialText(const char* keyword, TWPSpecialTextProperty* text, int layer) {
  if (!text || text->IsEmpty()) return 0;
  OutChar('{');
  Out(keyword);
  OutChar(' ');
  TParagraph* first = RangeFirstPar;
  TParagraph* last = RangeLastPar;
  TLine* firstLine = RangeFirstLine;
  TLine* lastLine = RangeLastLine;
  const int start = StartOffset, end = EndOffset, savedLayer = TextLayer;
  RangeFirstPar = text->FirstPar;
  // A null end paragraph makes the body run to the end of the special text's chain.
  RangeLastPar = nullptr;
  RangeFirstLine = RangeLastLine = nullptr;
  StartOffset = 0;
  TextLayer = layer;
  // The group stack and cached attribute or table state belong to the main text. They are cleared
  // so the special text opens its own groups, and all of them close before the '}' below.
  parOrdinalValid_ = false;
  stack_.clear();
  attrValid_ = false;
  lastTableId_ = -1;
  // The base writer calls back into WriteParagraphStart, WriteAttribute and the other methods,
  // which now use the special text's paragraphs.
  int r = TWPTextWriter::WriteBody(Stream);
  CloseRtfCode();
  CloseAutomaticText();
  CloseBookmark();
  CloseAllGroups();
  // Every open code run, field, bookmark and group is closed before this brace, so the header or
  // footer group is balanced.
  Out("}\r\n");
  RangeFirstPar = first;
  RangeLastPar = last;
  RangeFirstLine = firstLine;
  RangeLastLine = lastLine;
  StartOffset = start;
  EndOffset = end;
  TextLayer = savedLayer;
  attrValid_ = false;
  lastTableId_ = -1;
  rowCells_.clear();
  // The flush result is asked for only when the body succeeded, so a body error is not hidden by a
  // later success.
  if (!r) r = Flush(false);
  return r;
}

int TWPRTFWriter::WriteBody(QIODevice* stream) {
  Stream = stream;
  if (!Engine || !RangeFirstPar) return ioNothing;
  const TTextHeader& h = Engine->Header;
  // Headers and footers are written only for a full document and when the store options allow
  // header text.
  if (!blockWriting_ && !(h.StoreOptions & OptionBit(soNoHeaderText))) {
    auto text = [&](int kind, bool header) -> TWPSpecialTextProperty* {
      TWPSpecialTextProperty* t = Engine->FindSpecialText(kind, header);
      return t && !t->IsEmpty() ? t : nullptr;
    };
    auto any = [&](int kind) { return text(kind, true) || text(kind, false); };
    // Example: if only an all-pages header exists, special and facing are false and "\header" is
    // written. If a last-page footer exists, special is true. The last-page text then goes out as
    // the right footer, and the not-first-and-last text, or the all-pages text, as the left
    // footer.
    const bool special = any(wpraOnLastPage) || any(wpraNotOnFirstAndLastPages);
    const int right = special ? wpraOnLastPage : wpraOnOddPages;
    const int left = special ? wpraNotOnFirstAndLastPages : wpraOnEvenPages;
    const bool firstPage = any(wpraOnFirstPage);
    const bool facing = special || any(right) || any(left);
    // While inSection_ is set, paragraph groups inside the special texts open with a bare "\pard"
    // and no brace.
    inSection_ = true;
    Out("\\endnhere\\sectdefaultcl");
    if (special) Out("\\wpspecialhf");
    if (firstPage) Out("\\titlepg");
    if (facing) Out("\\facingp");
    Out("\r\n");
    auto pick = [&](int kind, bool header) {
      TWPSpecialTextProperty* t = text(kind, header);
      // A slot without its own text falls back to the all-pages text of the same kind (header or
      // footer).
      return t ? t : text(wpraOnAllPages, header);
    };
    int r = 0;
    if (firstPage) {
      // Each write runs only while no earlier one failed, and the first error is returned after
      // inSection_ is reset.
      if (!r) r = WriteSpecialText("\\headerf", pick(wpraOnFirstPage, true), 1);
      if (!r) r = WriteSpecialText("\\footerf", pick(wpraOnFirstPage, false), 2);
    }
    if (facing) {
      if (!r) r = WriteSpecialText("\\headerr", pick(right, true), 1);
      if (!r) r = WriteSpecialText("\\headerl", pick(left, true), 1);
      if (!r) r = WriteSpecialText("\\footerr", pick(right, false), 2);
      if (!r) r = WriteSpecialText("\\footerl", pick(left, false), 2);
    } else {
      if (!r) r = WriteSpecialText("\\header", text(wpraOnAllPages, true), 1);
      if (!r) r = WriteSpecialText("\\footer", text(wpraOnAllPages, false), 2);
    }
    inSection_ = false;
    if (r) return r;
  }
  // The main body starts with no open groups, a fresh attribute and a recounted paragraph index,
  // on layer 0.
  stack_.clear();
  attrValid_ = false;
  parOrdinalValid_ = false;
  TextLayer = 0;
  const int r = TWPTextWriter::WriteBody(stream);
  if (r) return r;
  return Flush(false);
}

// Closes open code, field, bookmark and groups, then ends the document brace. Flush(true) writes
// whatever remains in the buffer, however small.
int TWPRTFWriter::WriteFooter(QIODevice* stream) {
  Stream = stream;
  CloseRtfCode();
  CloseAutomaticText();
  CloseBookmark();
  CloseAllGroups();
  Out("\r\n}");
  return Flush(true);
}

// ---- Paragraphs ----

void TWPRTFWriter::WriteTabStops(uint64_t tabSet) {
  // Each tab slot whose bit is set in tabSet and whose position is not 0 gets its kind word and
  // "\tx". Left tabs have no kind word.
  const TTextHeader& h = Engine->Header;
  for (int i = 0; i < TTextHeader::TabSlots; ++i) {
    if (!(tabSet & TabBit(i)) || h.Tabs[size_t(i)].Pos == 0) continue;
    switch (h.Tabs[size_t(i)].Kind) {
      case tkRight: Out("\\tqr"); break;
      case tkCenter: Out("\\tqc"); break;
      case tkDecimal: Out("\\tqdec"); break;
    }
    OutNumber("\\tx", h.Tabs[size_t(i)].Pos);
  }
}

// Writes the paragraph border words for the border group. Colour 0 writes no "\brdrcf".
void TWPRTFWriter::WriteBorderWords(const TParagraph& p) {
  const uint16_t b = p.BorderFlags;
  const char* line = (b & bfDouble) ? "\\brdrdb" : "\\brdrs";
  auto edge = [&](const char* word, int colour) {
    Out(word);
    Out(line);
    if (colour) OutNumber("\\brdrcf", colour);
  };
  // A box uses one colour, the top one, for all sides.
  if (b & bfBox) {
    Out("\\brdrbtw\\box");
    Out(line);
    if (p.BorderColors[1] & 0x0F) OutNumber("\\brdrcf", p.BorderColors[1] & 0x0F);
  }
  // Border colours are packed as nibbles: BorderColors[1] holds top (low) and bottom (high),
  // BorderColors[0] holds left (low) and right (high).
  if (b & bfTop) edge("\\brdrt", p.BorderColors[1] & 0x0F);
  if (b & bfBottom) edge("\\brdrb", p.BorderColors[1] >> 4);
  if (b & bfLeft) edge("\\brdrl", p.BorderColors[0] & 0x0F);
  if (b & bfRight) edge("\\brdrr", p.BorderColors[0] >> 4);
  if (b & bfBar) Out("\\brdrbar");
  if ((b & bfCellLines) && !(b & bfHairline)) Out("\\brdrtablin");
  OutNumber("\\brdrw", p.BorderWidth);
  // The stored spacing is multiplied by 20 for "\brsp": spacing 3 gives "\brsp60".
  if (p.BorderSpacing) OutNumber("\\brsp", 20 * p.BorderSpacing);
  if (b & bfDotted) Out("\\brdrdot");
  if (b & bfHairline) Out("\\brdrhair");
}

// Takes a snapshot of the cell layout that decides whether a following row can reuse the current
// "\trowd" definition. The width shares stay 0 when the paragraph has no table object.
TWPRTFWriter::StoredCell TWPRTFWriter::CellOf(TParagraph* p) const {
  StoredCell c;
  c.Border = p->BorderFlags;
  c.BorderWidth = p->BorderWidth;
  c.BorderSpacing = p->BorderSpacing;
  c.BorderColors[0] = p->BorderColors[0];
  c.BorderColors[1] = p->BorderColors[1];
  c.Colors = p->Colors;
  c.Shading = p->Shading;
  c.SpaceBefore = p->SpaceBefore;
  c.LineSpacing = p->LineSpacing;
  if (TParObjectTable* t = Engine->GetParObjectTable(p)) {
    c.WidthShare = t->WidthShare;
    c.StartShare = t->StartShare;
  }
  return c;
}

// Compares the cells of a row starting at first with the stored row definition: same layout, same
// table id, same cell count. The walk stops after the first cell without pfCellHasNext.
bool TWPRTFWriter::RowMatches(TParagraph* first) const {
  size_t i = 0;
  for (TParagraph* p = first; p && p->Has(pfTableCell); p = p->Next) {
    if (i >= rowCells_.size() || !(CellOf(p) == rowCells_[i])) return false;
    if (Engine->GetParObjectTable(p)->TableId != rowTableId_) return false;
    ++i;
    if (!p->Has(pfCellHasNext)) break;
  }
  // A row also matches when the stored list reached MaxStoredCells, since cells past that limit
  // were never stored.
  return i == rowCells_.size() || i >= size_t(MaxStoredCells);
}

// Opens a row group with "{\pard\trowd" and writes one cell definition per cell, each ending in
// "\cellx" with its right edge. It records the layout in rowCells_ and rowTableId_ for RowMatches.
void TWPRTFWriter::WriteRowDefinition(TParagraph* first) {
  TParObjectTable* firstCell = Engine->GetParObjectTable(first);
  TWPTableData data;
  QString name;
  Engine->Tables.GetItem(name, &data, firstCell->TableId);
  PushWriterGroup(nkRow);
  // "\pard" resets what the reader holds at this level.
  Top().TabSet = 0;
  Top().Border = 0;
  Top().NumberStyle = Top().OutlineLevel = 0;
  // This brace belongs to the nkRow group just pushed. PopWriterGroup writes its matching '}'.
  OutNumber("{\\pard\\trowd\\trgaph", data.HalfGap);
  OutNumber("\\trleft", data.RowLeft);
  // The row's usable width is the text width minus the table's right space and its left offset.
  const int width = TextWidth() - data.RightSpace - data.RowLeft;
  rowCells_.clear();
  rowTableId_ = firstCell->TableId;
  for (TParagraph* p = first; p && p->Has(pfTableCell); p = p->Next) {
    const StoredCell c = CellOf(p);
    // Only the first MaxStoredCells cells are remembered for comparison, but every cell is still
    // written.
    if (rowCells_.size() < size_t(MaxStoredCells)) rowCells_.push_back(c);
    if (!NoBorders && (c.Border & bfBorder)) {
      // A box border draws all four cell edges, whatever the separate edge bits say.
      const bool all = c.Border & bfBox;
      const char* line = (c.Border & bfDouble) ? "\\brdrdb" : "\\brdrs";
      auto edge = [&](uint16_t bit, const char* word, int colour) {
        if (!(c.Border & bit) && !all) return;
        Out(word);
        Out(line);
        if (colour) OutNumber("\\brdrcf", colour);
      };
      edge(bfTop, "\\clbrdrt", c.BorderColors[1] & 0x0F);
      edge(bfBottom, "\\clbrdrb", c.BorderColors[1] >> 4);
      edge(bfLeft, "\\clbrdrl", c.BorderColors[0] & 0x0F);
      edge(bfRight, "\\clbrdrr", c.BorderColors[0] >> 4);
      if (c.Border & bfHairline) Out("\\brdrhair");
      OutNumber("\\brdrw", c.BorderWidth);
      if (c.BorderSpacing) OutNumber("\\brsp", 20 * c.BorderSpacing);
      if (c.Border & bfDotted) Out("\\brdrdot");
    }
    const int back = c.Colors >> 4;
    if (back != 0 && back != whiteIndex_) {
      // A cell is shaded only when its background is neither 0 nor the white index. The shading
      // value is inverted from the stored value: Shading 20 gives "\clshdng8000".
      OutNumber("\\clshdng", 10000 - 100 * c.Shading);
      OutNumber("\\clcfpat", std::max(whiteIndex_, 0));
      OutNumber("\\clcbpat", back);
    }
    int share = c.StartShare + c.WidthShare;
    if (share == 0) share = 1;
    // Shares run from 0 to 255 across the row width. Example: width 9000, RowLeft 0, StartShare 0
    // and WidthShare 85 give 85*9000/255 = 3000, so "\cellx3000". A share of 0 becomes 1 so that
    // no cell edge sits exactly at RowLeft.
    OutNumber("\\cellx", MulDiv(share, width, 255) + data.RowLeft);
    // Flush(false) still writes only once the buffer reaches kFlushSize.
    if (out_.size() >= 513) Flush(false);
    if (!p->Has(pfCellHasNext)) break;
  }
  // The row definition ends with "\intbl", so the first cell's text is known to be in the table.
  Out("\\intbl");
}

// Writes "\shading", "\cfpat" and "\cbpat" for a paragraph outside a table. It is skipped when the
// store options ask for no shading.
void TWPRTFWriter::WriteShading(const TParagraph& p) {
  if (Engine->Header.StoreOptions & OptionBit(soNoShadingInformation)) return;
  const int back = p.Colors >> 4;
  const bool shaded = back != 0 && back != whiteIndex_;
  // Once a paragraph was shaded, every later one states its own shading, so
  // that none inherits it.
  if (!shaded && !shadingWritten_) return;
  // An unshaded paragraph after a shaded one writes shading 10000 and background 0.
  OutNumber("\\shading", 10000 - 100 * (shaded ? p.Shading : 0));
  OutNumber("\\cfpat", std::max(whiteIndex_, 0));
  OutNumber("\\cbpat", shaded ? back : 0);
  shadingWritten_ = true;
}

// Writes the numbering of a paragraph: first an optional compatibility "\pntext" group with the
// number already formatted, then the "\pn" definition. The definition is shared by consecutive
// non-cell paragraphs of the same style and level through an open nkNumbering group.
void TWPRTFWriter::WriteNumbering(TParagraph* p) {
  if (!p->OutlineLevel && !p->NumberStyle) return;
  const TStoreOptions o = Engine->Header.StoreOptions;
  const bool onlyCompat = o & OptionBit(soOnlyNumberCompatibilityText);
  // Asking for compatibility text only overrides the option that suppresses it.
  const bool noCompat = (o & OptionBit(soNoNumberCompatibilityText)) && !onlyCompat;
  const bool cell = p->Has(pfTableCell);
  TWPNumberStyleRec rec{};
  // Outline levels 1 to 9 use the engine's outline styles. Otherwise the style comes from
  // NumberStyles by id, and rec stays all-zero if that id is not found.
  const bool outline = p->OutlineLevel >= 1 && p->OutlineLevel <= 9;
  if (outline) {
    rec = Engine->Outline.Level[size_t(p->OutlineLevel - 1)];
  } else if (const void* d = Engine->NumberStyles.ItemDataById(p->NumberStyle)) {
    rec = *static_cast<const TWPNumberStyleRec*>(d);
  }
  const bool bullet = rec.Style == wp_bullet;
  if (!noCompat && RtfHasText(p)) {
    QString number;
    Engine->GetNumberText(p, number);
    // Bullets use their bullet font. Other numbers use the font of the paragraph's first
    // character, or font 0 when the line holds no attributes.
    OutNumber("{\\pntext\\pard\\f", bullet ? rec.BulletFont : p->FirstLine->Attr.empty() ? 0 : p->FirstLine->Attr[0].Font);
    OutChar(' ');
    // A bullet with no text gets the engine's configured bullet character.
    if (bullet && number.isEmpty()) number = QString(QChar(EngineSettings().BulletChar));
    for (QChar c : number) AppendChar(c.unicode(), bullet, false, false);
    Out("\\tab}");
  }
  if (onlyCompat) return;
  // An open numbering group on top with the same style and level already carries the "\pn" words,
  // so a following non-cell paragraph adds nothing.
  const bool open = HasNode(nkNumbering) && Top().Kind == nkNumbering &&
                    Top().NumberStyle == p->NumberStyle && Top().OutlineLevel == p->OutlineLevel;
  if (open && !cell) return;
  // Table cells write their "\pn" words in the cell itself each time, with no numbering group of
  // their own.
  if (!cell) {
    PushWriterGroup(nkNumbering);
    OutChar('{');
  }
  Out("{\\*\\pn ");
  if (outline) OutNumber("\\pnlvl", p->OutlineLevel);
  else if (!bullet) Out("\\pnlvlbody");
  WriteNumberStyleWords(rec, true);
  Out("}");
  // The "\pn" group changes character state at the reader, so the next run must write its
  // attributes in full.
  ResetAutomaticFlag();
  attrValid_ = false;
  if (!cell) {
    Top().NumberStyle = p->NumberStyle;
    Top().OutlineLevel = p->OutlineLevel;
  }
}

// Writes alignment, paragraph flags, indents and spacing. The words end in a blank, so text can
// follow right away.
void TWPRTFWriter::WriteParagraphWords(TParagraph* p, TParagraph* prev) {
  switch (p->Align) {
    case paralCenter: Out("\\qc"); break;
    case paralRight: Out("\\qr"); break;
    case paralBlock: Out("\\qj"); break;
    default: Out("\\ql");
  }
  // The id is also written as 0 after a paragraph with an id, so the reader does not carry the old
  // id into this one.
  if (p->ParId > 0 || (prev && prev->ParId > 0)) OutNumber("\\wpparid", p->ParId);
  if (p->Has(pfHidden)) Out("\\wpparhide");
  if (p->Has(pfNoWordWrap)) Out("\\wpparnowwrap");
  OutNumber("\\li", p->IndentLeft);
  OutNumber("\\fi", p->Indent);
  OutNumber("\\ri", p->IndentRight);
  OutNumber("\\sb", p->SpaceBefore);
  // A line spacing of 0 leaves a bare "\sl" with no parameter.
  Out("\\sl");
  if (p->LineSpacing != 0) {
    out_ += QByteArray::number(p->LineSpacing);
    if (p->Has(pfLineSpacingMultiple)) Out("\\slmult1");
  }
  OutNumber("\\sa", p->SpaceAfter);
  if (p->Has(pfTocEntry)) Out("\\toc1");
  OutChar(' ');
}

// Opens a paragraph. It closes border, row, tab and numbering groups that no longer fit, opens the
// ones this paragraph needs, then writes its flags, numbering, shading and paragraph words. Last,
// it writes the objects anchored to it. Closing always comes before opening, so groups stay nested
// in the order border, tabs, numbering.
int TWPRTFWriter::WriteParagraphStart() {
  TParagraph* p = CurPar;
  TParagraph* prev = p->Prev;
  const bool cell = p->Has(pfTableCell);
  bool opened = false;
  attrValid_ = false;
  hiddenWritten_ = false;
  // The bottom paragraph group is opened only when no group is open, once per body or special
  // text.
  if (stack_.empty()) {
    PushWriterGroup(nkParagraph);
    // Inside a header or footer this group has no brace of its own, as the enclosing special-text
    // group supplies it.
    Top().NoBrace = inSection_;
    Out(inSection_ ? "\\pard" : "{\\pard");
    opened = true;
  }
  // Borders.
  if (!NoBorders && HasNode(nkBorder)) {
    const Node* node = nullptr;
    for (const Node& n : stack_)
      if (n.Kind == nkBorder) node = &n;
    // Border-end bits are left out of the comparison. They mark where a run of bordered paragraphs
    // ends, not how it looks.
    const uint16_t mask = uint16_t(~bfBorderEnds);
    const bool differs = (node->Border & mask) != (p->BorderFlags & mask) ||
                         node->BorderWidth != p->BorderWidth ||
                         node->BorderSpacing != p->BorderSpacing ||
                         node->BorderColors[0] != p->BorderColors[0] ||
                         node->BorderColors[1] != p->BorderColors[1];
    // The border group closes for a table cell, for a paragraph without a border, for a change of
    // border look, or after a paragraph that ended a border run.
    if (cell || !(p->BorderFlags & bfBorder) || differs ||
        (prev && (prev->BorderFlags & bfBorderEnds)))
      CloseDownTo(nkBorder);
  }
  // A table row that goes on with the same cell layout keeps its definition.
  bool rowContinues = false;
  if (HasNode(nkRow)) {
    TParObjectTable* t = cell ? Engine->GetParObjectTable(p) : nullptr;
    // A cell continues the open row when it belongs to the same table and either follows a cell of
    // the same row or starts a row with an identical layout.
    if (cell && t->TableId == rowTableId_ && (p->Has(pfCellHasPrev) || RowMatches(p)))
      rowContinues = true;
    else {
      CloseDownTo(nkRow);
      rowCells_.clear();
    }
  }
  if (!rowContinues) {
    // Tab and numbering groups are left alone inside a continuing row, because cells open their
    // own braced groups.
    if (HasNode(nkTabs) && Top().TabSet != p->TabSet) CloseDownTo(nkTabs);
    if (HasNode(nkNumbering) &&
        (cell || Top().NumberStyle != p->NumberStyle || Top().OutlineLevel != p->OutlineLevel))
      CloseDownTo(nkNumbering);
  }
  if (p->Has(pfPageBreak) && !blockWriting_) Out("\\page");
  // Leaving a table needs a fresh "\pard". The top group's cached paragraph state is reset to
  // match what the reader now holds.
  if (prev && prev->Has(pfTableCell) && !cell) {
    Out("\\pard");
    Top().TabSet = 0;
    Top().Border = 0;
    Top().NumberStyle = Top().OutlineLevel = 0;
    ParagraphResetHook();
  }
  if (p->Has(pfKeepWithNext)) Out("\\keepn");
  if (cell) {
    TParObjectTable* t = Engine->GetParObjectTable(p);
    // The table name and offsets are written once per table, when the table id changes.
    if (t->TableId != lastTableId_) {
      lastTableId_ = t->TableId;
      TWPTableData data;
      QString name;
      if (Engine->Tables.GetItem(name, &data, t->TableId)) {
        Out("{\\*\\wptable");
        if (data.RowLeft) OutNumber("\\tblleft", data.RowLeft);
        if (data.RightSpace) OutNumber("\\tblright", data.RightSpace);
        OutChar(' ');
        Out(EscapeString(name));
        Out("}");
      }
    }
    // A continuing row only needs "\intbl". Otherwise the full row definition is written again.
    if (rowContinues) Out("\\intbl");
    else WriteRowDefinition(p);
    // This brace encloses the cell's own content. WriteParagraphEnd closes it with "\cell}".
    OutChar('{');
    WriteTabStops(p->TabSet);
  } else {
    if (!NoBorders && (p->BorderFlags & bfBorder) && !HasNode(nkBorder)) {
      // Border groups sit below tab and numbering groups, so that a change of
      // tabs never closes a border group in the middle of its run.
      CloseDownTo(nkTabs);
      CloseDownTo(nkNumbering);
      PushWriterGroup(nkBorder);
      Top().Border = p->BorderFlags;
      Top().BorderWidth = p->BorderWidth;
      Top().BorderSpacing = p->BorderSpacing;
      Top().BorderColors[0] = p->BorderColors[0];
      Top().BorderColors[1] = p->BorderColors[1];
      OutChar('{');
      WriteBorderWords(*p);
    }
    // A new tab group opens when the tab set changes and always in a freshly opened paragraph
    // group, so the bottom group never carries tab stops of its own.
    if (Top().TabSet != p->TabSet || opened) {
      PushWriterGroup(nkTabs);
      Top().TabSet = p->TabSet;
      OutChar('{');
      WriteTabStops(p->TabSet);
    }
  }
  if (p->Has(pfMergeStart | pfMergeEnd)) {
    if (TParBandObject* band = Engine->GetBandObject(p)) {
      Out("{\\*\\wpmergepar{");
      Out(EscapeString(band->Data));
      Out("}}");
    }
    Out(p->Has(pfMergeStart) ? "\\wpmergestart" : "\\wpmergeend");
  }
  if (p->Has(pfKeepTogether)) Out("\\keep");
  if (p->Has(pfNoParLines) && !blockWriting_) Out("\\wpnoparlines");
  if (p->Has(pfProtected)) Out("\\wpparprot");
  // Numbering and shading come after the structural words, and EndWords ends the last word before
  // the paragraph words follow.
  WriteNumbering(p);
  if (!cell) WriteShading(*p);
  EndWords();
  WriteParagraphWords(p, prev);
  if (int r = Flush(false)) return r;
  // Objects anchored to this paragraph, found by its place in its chain.
  if (p == RangeFirstPar || !parOrdinalValid_) {
    parOrdinal_ = 0;
    for (TParagraph* q = p->Prev; q; q = q->Prev) ++parOrdinal_;
    parOrdinalValid_ = true;
  } else {
    ++parOrdinal_;
  }
  return WriteFloatingObjects(parOrdinal_);
}

// Ends a paragraph. A cell closes its content brace with "\cell" and, for the last cell, "\row".
// Another paragraph ends in "\par". The last paragraph of a body writes no paragraph mark.
int TWPRTFWriter::WriteParagraphEnd() {
  CloseRtfCode();
  CloseAutomaticText();
  TParagraph* p = CurPar;
  if (p->Has(pfTableCell)) {
    if (TParObjectTable* t = Engine->GetParObjectTable(p)) {
      if (!t->CellName.isEmpty()) {
        Out("{\\*\\wpcellname{");
        Out(EscapeString(t->CellName));
        Out("}}");
      }
      if (!t->CellCommand.isEmpty()) {
        Out("{\\*\\wpcellcom{");
        Out(EscapeString(t->CellCommand));
        Out("}}");
      }
      if (t->CellFormat) OutNumber("\\wpcellfrm", t->CellFormat);
    }
    Out("\\cell}");
    // pfCellHasNext is clear only on the last cell of a row, which then ends the row.
    Out(p->Has(pfCellHasNext) ? "\r\n" : "\\row\r\n");
  } else if (p->Next) {
    // The paragraph mark has an attribute of its own: one that differs from
    // the last run's is written before "\par", which gives it to the mark.
    constexpr WrtStyle kMarkBits =
        afsBold | afsUnderline | afsHyperLink | afsSuper | afsSub | afsItalic | afsStrikeOut;
    const TAttr& end = p->EndAttr;
    // The paragraph mark gets its own attribute only when the paragraph has text, no hidden text
    // or code run is open, and the end attribute differs from the last run in font, size, colour
    // or one of the mark bits.
    if (RtfHasText(p) && !hiddenWritten_ && !rtfCodeOpen_ &&
        (end.Font != lastAttr_.Font || end.Size != lastAttr_.Size || end.Colors != lastAttr_.Colors ||
         (end.Style & kMarkBits) != (lastAttr_.Style & kMarkBits))) {
      Out("\\plain");
      OutNumber("\\f", end.Font);
      OutNumber("\\fs", end.Size ? 2 * end.Size : 20);
      OutNumber("\\cf", end.TextColor());
      if (end.BackColor()) OutNumber("\\cb", end.BackColor());
      if (end.Has(afsBold)) Out("\\b");
      if (end.Has(afsUnderline)) Out("\\ul");
      if (end.Has(afsHyperLink)) Out("\\uldb");
      if (end.Has(afsSuper)) Out("\\super");
      if (end.Has(afsSub)) Out("\\sub");
      if (end.Has(afsItalic)) Out("\\i");
      if (end.Has(afsStrikeOut)) Out("\\strike");
      ResetAutomaticFlag();
      // lastAttr_ now holds only the mark's values, so a later comparison sees just what was
      // written here.
      lastAttr_ = TAttr();
      lastAttr_.Font = end.Font;
      lastAttr_.Size = end.Size;
      lastAttr_.Colors = end.Colors;
      lastAttr_.Style = end.Style & kMarkBits;
    }
    // After hidden text the "\par" is preceded by "\plain", so the paragraph mark itself is not
    // hidden.
    if (hiddenWritten_) {
      Out("\\plain\\par\r\n");
      ResetAutomaticFlag();
    } else {
      Out("\\par\r\n");
    }
  }
  hiddenWritten_ = false;
  attrValid_ = false;
  return Flush(false);
}

// Writes the end of a stored line. With formatted output it writes the line height as "\wplin";
// with hard line breaks it writes a "\par" between the stored lines of a paragraph.
int TWPRTFWriter::WriteLineEnd() {
  const bool lastLine = !CurLine->Next && !CurPar->Next;
  if (lastLine) CloseAutomaticText();
  const TStoreOptions o = Engine->Header.StoreOptions;
  if (Engine->WriteFormattedRTF || (o & OptionBit(soWordwrapInformation))) {
    CloseRtfCode();
    // Example: Height 20 at 96 pixels per inch gives 20*1440/96 = 300. So "\wplin300" is written,
    // or "\wplin-300" on the paragraph's last line. A missing pixel density counts as 1440, so the
    // height is taken as twips already.
    const int ppi = Engine->Header.YPixelsPerInch > 0 ? Engine->Header.YPixelsPerInch : 1440;
    const int twips = MulDiv(CurLine->Height, 1440, ppi);
    OutNumber("\\wplin", CurLine->Next ? twips : -twips);
    OutChar(' ');
  }
  // The last line of a paragraph gets no "\par" here, because WriteParagraphEnd writes it.
  if ((o & OptionBit(soHardLineBreaks)) && CurLine->Next) {
    CloseRtfCode();
    Out("\\par ");
  }
  return 0;
}

// ---- Runs ----

void TWPRTFWriter::CloseRtfCode() {
  // Ends a literal code run. The next run must restate its attributes, because the code may have
  // changed them at the reader.
  if (!rtfCodeOpen_) return;
  Out("\\wprtf0");
  rtfCodeOpen_ = false;
  attrValid_ = false;
}

// Closes an open field: any code run first, then the field's brace.
void TWPRTFWriter::CloseAutomaticText() {
  if (!fieldOpen_) return;
  CloseRtfCode();
  OutChar('}');
  fieldOpen_ = false;
  attrValid_ = false;
}

// Writes the end mark of the open bookmark under the same name its start mark used.
void TWPRTFWriter::CloseBookmark() {
  if (!bookmarkOpen_) return;
  CloseRtfCode();
  Out("{\\*\\bkmkend ");
  Out(EscapeString(bookmarkName_));
  Out("}");
  bookmarkOpen_ = false;
}

// Called at the start of each run with RunAttr. It closes code runs, fields and bookmarks that end
// there, opens a new bookmark if one begins, then writes the run's attributes unless they equal
// the last ones. An insert-point run is written as a field and returns how many characters it
// consumed. All others return 0.
int TWPRTFWriter::WriteAttribute() {
  const TAttr a = RunAttr;
  if (rtfCodeOpen_) {
    // More code in a code run continues it unchanged, except for an insert point inside it.
    if (a.Has(afsIsRTFCode) && !a.Has(afsIsInsertpoint)) return 0;
    CloseRtfCode();
  }
  // A field's automatic text ends where the automatic run ends.
  if (fieldOpen_ && !(a.Has(afsAutomatic) && a.Number == lastAttr_.Number)) {
    OutChar('}');
    fieldOpen_ = false;
    attrValid_ = false;
  }
  // Bookmarks.
  if (a.Has(afsBookmark)) {
    // Consecutive bookmark runs with the same number form one bookmark. A new number closes the
    // old one first.
    if (bookmarkOpen_ && a.Number != bookmarkNumber_) CloseBookmark();
    if (!bookmarkOpen_) {
      bookmarkNumber_ = a.Number;
      // A number outside the engine's string list gets the name "BM" plus the number, such as
      // "BM7".
      bookmarkName_ = a.Number < Engine->Strings.size() ? Engine->Strings.at(a.Number)
                                                        : QStringLiteral("BM%1").arg(a.Number);
      Out("{\\*\\bkmkstart ");
      Out(EscapeString(bookmarkName_));
      Out("}");
      bookmarkOpen_ = true;
    }
  } else if (bookmarkOpen_) {
    CloseBookmark();
  }
  // Insert points are always written, even when their attribute equals the last run's, because
  // each one is its own field.
  if (attrValid_ && SameAttr(a, lastAttr_) && !a.Has(afsIsInsertpoint)) return 0;
  Out("\\plain");
  ResetAutomaticFlag();
  // "\inaut1" is used until an unnamed insert point has been written. After that the bare "\inaut"
  // is used.
  if (a.Has(afsAutomatic) && !HideAutomatic && !fieldOpen_)
    Out(unnamedInsertPoint_ ? "\\inaut" : "\\inaut1");
  OutNumber("\\f", a.Font);
  OutNumber("\\fs", a.Size ? 2 * a.Size : 20);
  OutNumber("\\cf", a.TextColor());
  if (a.BackColor()) OutNumber("\\cb", a.BackColor());
  if (a.Has(afsBold)) Out("\\b");
  if (a.Has(afsUnderline)) Out("\\ul");
  if (a.Has(afsHyperLink)) Out("\\uldb");
  if (a.Has(afsSuper)) Out("\\super");
  if (a.Has(afsSub)) Out("\\sub");
  if (a.Has(afsItalic)) Out("\\i");
  if (a.Has(afsStrikeOut)) Out("\\strike");
  if (a.Has(afsProtected) && !NoProtectedAttr) Out("\\shad");
  if (a.Has(afsHidden)) {
    Out("\\v");
    hiddenWritten_ = true;
  }
  lastAttr_ = a;
  attrValid_ = true;
  int consumed = 0;
  // Only the first insert-point character of the run is handled: every path through the loop body
  // ends in a break.
  if (a.Has(afsIsInsertpoint) && !HideInsertPoints) {
    while (TextPos < CurLine->Length && CurLine->Attr[size_t(TextPos)].Has(afsIsInsertpoint)) {
      const TAttr& m = CurLine->Attr[size_t(TextPos)];
      QString name, value;
      Engine->InsertPoints.GetName(m.Number, name);
      Engine->InsertPoints.GetValue(m.Number, value);
      // An unnamed insert point becomes a plain "\inspnt" word and consumes no characters, so its
      // character goes out with the normal text.
      if (name.isEmpty()) {
        OutNumber("\\inspnt", m.Number);
        unnamedInsertPoint_ = true;
        break;
      }
      const QString entry = name + u'=' + value;
      // A name=value entry containing a blank is quoted, and its escaped blanks are turned back
      // into plain blanks.
      const bool quoted = entry.contains(u' ');
      EndWords();
      Out("{\\field{\\*\\fldinst{MERGEFIELD ");
      if (quoted) OutChar('"');
      Out(EscapeString(entry).replace("\\'20", " "));
      if (quoted) OutChar('"');
      Out(" }}");
      // The insert-point character itself starts the field result and is consumed here, so the
      // caller skips it.
      AppendChar(CurLine->Text[size_t(TextPos)], IsSymbolFont(m.Font), CurPar->Has(pfTableCell), false);
      ++TextPos;
      ++consumed;
      fieldOpen_ = true;
      // The automatic text may begin on the next stored line.
      const TLine* next = CurLine;
      int at = TextPos;
      if (at >= next->Length && next->Next) {
        next = next->Next;
        at = 0;
      }
      const bool automaticFollows = at < next->Length && next->HasAttrs() &&
                                    next->Attr[size_t(at)].Has(afsAutomatic) &&
                                    next->Attr[size_t(at)].Number == m.Number;
      // The number is kept so WriteAttribute can tell whether the next automatic run belongs to
      // this field.
      lastAttr_.Number = m.Number;
      if (!automaticFollows) {
        OutChar('}');
        fieldOpen_ = false;
        attrValid_ = false;
        break;
      }
      attrValid_ = false;
      break;
    }
    // A consumed character ends the attribute work here, and no "\wprtf1" or EndWords follows.
    if (consumed) return consumed;
  }
  // A code run switches AppendChar into literal mode until CloseRtfCode writes "\wprtf0".
  if (a.Has(afsIsRTFCode)) {
    Out("\\wprtf1 ");
    rtfCodeOpen_ = true;
    codeTail_.clear();
    return 0;
  }
  EndWords();
  return 0;
}

// Writes one body character. lineStart marks a leading tab, which becomes "\wptab".
void TWPRTFWriter::AppendChar(char16_t c, bool symbolFont, bool inCell, bool lineStart) {
  if (rtfCodeOpen_) {
    // Every byte of an RTF-code run is taken literally until "\wprtf0"; code
    // that holds that very sequence has the run closed and opened again
    // between its last two characters, so the reader still sees all of it.
    char b = '?';
    // In code runs, tab, newline and printable ASCII pass as they are. Other characters pass as
    // their ANSI byte when that byte is 0x80 or higher, and as '?' otherwise.
    if (c == 9 || (c >= 32 && c < 127)) b = char(c);
    else if (c == 10) b = '\n';
    else if (c >= 0x80 && codec::ansiByte(QChar(c)) >= 0x80) b = char(codec::ansiByte(QChar(c)));
    // Example: code holding "\wprtf0" goes out as "\wprtf\wprtf0\wprtf1 0". The reader ends the
    // run at the first complete "\wprtf0", reopens it, and takes "0" as text.
    if (b == '0' && codeTail_.endsWith("\\wprtf")) {
      out_ += "\\wprtf0\\wprtf1 ";
      codeTail_.clear();
    }
    out_ += b;
    codeTail_ += b;
    // Only the last six bytes are kept, the length of "\wprtf" without its final digit.
    if (codeTail_.size() > 6) codeTail_.remove(0, codeTail_.size() - 6);
    return;
  }
  if (c >= 32 && c < 127) {
    if (c == u'\\' || c == u'{' || c == u'}') out_ += '\\';
    out_ += char(c);
    return;
  }
  switch (c) {
    case 9:
      // A tab at the start of a line with a single decimal tab becomes the engine's own "\wptab".
      // Every other tab becomes "\tab".
      out_ += lineStart ? "\\wptab " : "\\tab ";
      return;
    case 10: {
      const TStoreOptions o = Engine->Header.StoreOptions;
      // A line break inside a cell can go out as "\par" when the store options ask for it. With
      // hard line breaks it writes nothing here, because WriteLineEnd breaks the lines.
      if (inCell && (o & OptionBit(soNewParInTableCell))) out_ += "\\par ";
      else if (!(o & OptionBit(soHardLineBreaks))) out_ += "\\line ";
      return;
    }
    // Codes 0 to 3 are dropped here.
    case 0:
    case 1:
    case 2:
    case 3:
      return;  // an object character goes out as its object
  }
  if (symbolFont) {
    // Symbol fonts use byte values: codes below 0x100 are hex-escaped as they are, and the
    // private-use range F000–F0FF is mapped down, so U+F0B7 becomes "\'b7".
    if (c < 0x100) HexEscape(out_, c);
    else if (c >= 0xF000 && c < 0xF100) HexEscape(out_, c - 0xF000);
    else UnicodeEscape(out_, c);
    return;
  }
  if (c < 32) {
    HexEscape(out_, c);
    return;
  }
  const int b = codec::ansiByte(QChar(c));
  if (b >= 0) HexEscape(out_, b);
  else UnicodeEscape(out_, c);
}

// Writes count characters of the current line from TextPos, advancing TextPos past them. Zero or
// negative counts, or no current line, write nothing and return 0 without flushing.
int TWPRTFWriter::WriteChars(int count) {
  if (count <= 0 || !CurLine) return 0;
  const bool rich = CurLine->HasAttrs();
  const bool inCell = CurPar->Has(pfTableCell);
  // The symbol decision is made once, from the font at the first character, and applies to all
  // count characters.
  const bool symbol = rich && IsSymbolFont(CurLine->Attr[size_t(TextPos)].Font);
  const bool leadingTab = Engine->WriteLeadingTabs && TextPos == 0 &&
                          Engine->HasSingleDecimalTab(CurPar, CurLine);
  for (int i = 0; i < count; ++i, ++TextPos) {
    const char16_t c = CurLine->Text[size_t(TextPos)];
    // Lines without attributes take a fast path for printable ASCII that needs no escaping.
    if (!rich && c >= 32 && c < 127 && c != u'\\' && c != u'{' && c != u'}') {
      out_ += char(c);
      continue;
    }
    AppendChar(c, symbol, inCell, leadingTab && i == 0 && c == 9);
  }
  return Flush(false);
}

// Writes a footnote at TextPos. The mark character is written in a superscript style group,
// followed by an ignorable footnote destination that repeats the mark and holds the footnote text.
// A footnote value other than 0 is kept as "\wpfnnr".
int TWPRTFWriter::WriteFootnote(int number) {
  TWPFootnoteRec* f = Engine->FindFootnote(number);
  CloseRtfCode();
  const char16_t mark = CurLine->Text[size_t(TextPos)];
  const bool symbol = IsSymbolFont(CurLine->Attr[size_t(TextPos)].Font);
  EndWords();
  Out("{\\cs16\\super ");
  AppendChar(mark, symbol, false, false);
  if (!f || f->Value == 0) {
    Out("{\\*\\footnote \\pard\\plain\t\\s15\\widctlpar \\f4\\fs20\\lang1031 {\\cs16\\super ");
  } else {
    OutNumber("{\\*\\footnote \\wpfnnr", f->Value);
    Out(" \\pard\\plain \\s15\\widctlpar \\f4\\fs20\\lang1031 {\\cs16\\super\t");
  }
  AppendChar(mark, symbol, false, false);
  Out("}\r\n");
  // A footnote that is not found still writes its empty destination, so the groups stay balanced.
  if (f) Out(EscapeString(f->Text));
  Out("}}");
  return Flush(false);
}

namespace {

// True when the RTF an object wrote keeps its braces balanced (escaped braces
// and hexadecimal data do not count).
bool ObjectRtfBalanced(const QByteArray& rtf) {
  int depth = 0;
  for (qsizetype i = 0; i < rtf.size(); ++i) {
    const char c = rtf[i];
    // The character after a backslash is skipped, so "\{" and "\}" do not count. Example: "{\b
    // \}}" ends at depth 0 and counts as balanced, while "}{" fails at its first brace.
    if (c == '\\') {
      ++i;
      continue;
    }
    if (c == '{') ++depth;
    if (c == '}' && --depth < 0) return false;
  }
  return depth == 0;
}

}  // namespace

// After the base writer's objects for this paragraph, objects positioned relative to the page are
// written with the first paragraph of the range, for the current layer only.
int TWPRTFWriter::WriteFloatingObjects(int paragraphIndex) {
  if (int r = TWPTextWriter::WriteFloatingObjects(paragraphIndex)) return r;
  // Objects placed on the page have no paragraph: they go with the first one.
  if (CurPar != RangeFirstPar || !Engine) return 0;
  for (TTextObj& ref : Engine->ObjectRefs)
    if (ref.PositionMode == tpPageRelative && ref.Layer == TextLayer && ref.Obj)
      if (int r = WriteObject(ref.Number, ref.Obj.data())) return r;
  return 0;
}

// Writes one object, looked up by pointer or, when object is null, by number. Fields become RTF
// words or their text, according to the engine's object mode. Other objects may go out in the
// engine's own hex form, in their own RTF form, or in both. References that are not found, or that
// have no object, write nothing.
int TWPRTFWriter::WriteObject(int number, QObject* object) {
  TTextObj* ref = nullptr;
  for (TTextObj& r : Engine->ObjectRefs)
    if ((object && r.Obj == object) || (!object && r.Number == number)) {
      ref = &r;
      break;
    }
  if (!ref || !ref->Obj) return 0;
  CloseRtfCode();
  attrValid_ = false;
  // Any code run is closed and the attribute cache dropped, since the object's output may change
  // character state.
  const int mode = Engine->WriteObjectMode;
  if (auto* field = qobject_cast<TWPObjectField*>(ref->Obj.data())) {
    if (mode == wobRTF || mode == wobRTFContentOnly) {
      // Other readers get the field's text.
      const QString name = field->GetFieldName().toUpper();
      if (name == QLatin1String("PAGE")) {
        if (mode == wobRTF) {
          Out("{\\chpgn }");
        } else {
          QString text;
          field->GetFieldText(false, text);
          Out(EscapeString(text));
        }
      } else if (name == QLatin1String("NUMPAGES")) {
        // The page count is written as a plain number, at least 1.
        Out(QByteArray::number(std::max(Engine->PageCount(), 1)));
      } else {
        Out(EscapeString(field->GetFieldMask()));
      }
    } else {
      // Outside the plain RTF modes a field is written as an RTF field with its name and mask as
      // instruction text, with blanks unescaped.
      Out("{\\field{\\*\\fldinst{");
      Out(EscapeString(field->GetFieldName()).replace("\\'20", " "));
      OutChar(' ');
      Out(EscapeString(field->GetFieldMask()).replace("\\'20", " "));
      Out("}}}");
    }
    return Flush(false);
  }
  auto* obj = qobject_cast<TWPObject*>(ref->Obj.data());
  if (!obj) return 0;
  // A size on the reference overrides the object's own size only while it is written. Both paths
  // below restore it.
  const int savedWidth = obj->WidthTW, savedHeight = obj->HeightTW;
  if (ref->Width) obj->WidthTW = ref->Width;
  if (ref->Height) obj->HeightTW = ref->Height;
  const TWPObjectWriteRTFMode own = obj->GetWriteRTFMode();
  // The engine form is written only for objects that are not in standard form, under the standard
  // modes or when the object's own mode asks for it.
  const bool engineForm =
      !obj->StandardForm && (mode == wobStandard || mode == wobStandardAndRTF ||
                             (mode == wobDependingOnObject && (own == wobBoth || own == wobOnlyStandard)));
  // An object whose own mode asks for its contents only is written in the
  // standard form under the object-decides mode too.
  const bool standardForm = mode == wobStandardAndRTF || mode == wobRTF || mode == wobRTFContentOnly ||
                            obj->StandardForm ||
                            (mode == wobDependingOnObject && (own == wobBoth || own == wobOnlyRTF || own == wobOnlyRTFContent));
  try {
    if (engineForm) {
      QBuffer data;
      data.open(QIODevice::WriteOnly);
      obj->WriteToStream(data);
      EndWords();
      if (ref->PositionMode == tpParagraphRelative) {
        // Paragraph-relative objects carry offset and wrap mode, page-relative ones carry only the
        // offset, and others only their data.
        OutNumber("{\\*\\zuzaduv\\ppar\\relx", ref->RelX);
        OutNumber("\\rely", ref->RelY);
        OutNumber("\\picwrap", ref->Wrap);
        OutChar('{');
      } else if (ref->PositionMode == tpPageRelative) {
        OutNumber("{\\*\\zuzaduv\\ppag\\relx", ref->RelX);
        OutNumber("\\rely", ref->RelY);
        OutChar('{');
      } else {
        Out("{\\*\\zuzaduv{");
      }
      // The object's stream is dumped as hex pairs inside the ignorable destination.
      const QByteArray& bytes = data.data();
      out_.reserve(out_.size() + 2 * bytes.size() + 4);
      for (char b : bytes) {
        out_ += kHex[(uchar(b) >> 4) & 15];
        out_ += kHex[uchar(b) & 15];
      }
      Out("}}");
    }
    if (standardForm) {
      // The object writes its own RTF; its data goes through the hook as
      // hexadecimal. What it writes counts only when its braces balance.
      QBuffer rtf;
      rtf.open(QIODevice::WriteOnly);
      // Binary data the object writes through the hook goes into its RTF as hex pairs.
      obj->WriterHook = [&rtf](const QByteArray& data) {
        QByteArray hex;
        hex.reserve(2 * data.size());
        for (char b : data) {
          hex += kHex[(uchar(b) >> 4) & 15];
          hex += kHex[uchar(b) & 15];
        }
        rtf.write(hex);
      };
      const bool contentOnly = mode == wobRTF || mode == wobRTFContentOnly;
      // The content-only mode is forced for the write and then set back to the object's own mode.
      if (contentOnly) obj->SetWriteRTFMode(wobOnlyRTFContent);
      obj->IOObject = nullptr;
      obj->WriteRTF(rtf);
      obj->WriterHook = nullptr;
      if (contentOnly) obj->SetWriteRTFMode(own);
      // Unbalanced RTF is dropped entirely, so it cannot break the document's groups.
      if (ObjectRtfBalanced(rtf.data())) {
        EndWords();
        Out(rtf.data());
      }
    }
  } catch (...) {
    // On an exception the hook, mode and size are restored before it is passed on.
    obj->WriterHook = nullptr;
    obj->SetWriteRTFMode(own);
    obj->WidthTW = savedWidth;
    obj->HeightTW = savedHeight;
    throw;
  }
  obj->WidthTW = savedWidth;
  obj->HeightTW = savedHeight;
  return Flush(false);
}
