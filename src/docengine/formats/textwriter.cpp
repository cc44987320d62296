// The plain-text writer and the document walk all writers share.
#include "docengine/formats/textwriter.h"

#include <QIODevice>
#include <algorithm>

#include "docengine/model/rtftextio.h"
#include "core/codec.h"

void Wpwrite2Initialization() { RegisterClassOnce<TWPTextWriter>(QStringLiteral("TWPTextWriter")); }

namespace {

constexpr char kTextHex[] = "0123456789abcdef";

// Attributes that make a new run: font, size, colour and style bits but the
// spell-check marks.
bool SameRun(const TAttr& a, const TAttr& b) {
  // For example, two characters that differ only in afsMisSpelled stay in one run.
  const WrtStyle ignore = afsMisSpelled | afsWasChecked;
  return a.Font == b.Font && a.Size == b.Size && a.Colors == b.Colors &&
         (a.Style & ~ignore) == (b.Style & ~ignore);
}

}  // namespace

// True only with an engine whose store options set soHardLineBreaks. It decides whether CR LF goes
// at line ends or at paragraph ends, and exactly one of WriteLineEnd and WriteParagraphEnd emits
// it.
bool TWPTextWriter::HardLineBreaks() const {
  return Engine && (Engine->Header.StoreOptions & OptionBit(soHardLineBreaks));
}

// Empty data succeeds even without a stream. Data with no stream, or a short write, gives
// ioFailed.
int TWPTextWriter::WriteBytes(const QByteArray& bytes) {
  if (bytes.isEmpty()) return 0;
  if (!Stream) return ioFailed;
  return Stream->write(bytes) == bytes.size() ? 0 : ioFailed;
}

void TWPTextWriter::WriteNumber(QByteArray& buffer, int value) {
  // Clamps the value to 0..999999, so -5 writes "0" and 1234567 writes "999999".
  buffer += QByteArray::number(std::clamp(value, 0, 999999));
}

void TWPTextWriter::WriteHexByte(QByteArray& buffer, uint8_t byte) {
  // Writes two lowercase digits, high nibble first, so 0xA7 becomes "a7".
  buffer += kTextHex[byte >> 4];
  buffer += kTextHex[byte & 15];
}

int TWPTextWriter::WriteHexData(const uint8_t* data, int count) {
  if (count < 1) return 0;
  QByteArray buffer;
  buffer.reserve(2 * count);
  for (int i = 0; i < count; ++i) WriteHexByte(buffer, data[i]);
  return WriteBytes(buffer);
}

// Bytes 0 to 32, space included, become \'hh, so a space becomes \'20. Backslash and braces get a
// backslash prefix, and everything else is copied as it is.
void TWPTextWriter::EscapeText(const QByteArray& text, QByteArray& result) {
  result.clear();
  for (char ch : text) {
    const uint8_t b = uint8_t(ch);
    if (b <= 32) {
      result += "\\'";
      WriteHexByte(result, b);
    } else {
      if (ch == '\\' || ch == '{' || ch == '}') result += '\\';
      result += ch;
    }
  }
}

void TWPTextWriter::Prepare() { DocState = 0; }

// Nothing is written here: the encoding depends on every character, so output waits for
// WriteFooter.
int TWPTextWriter::WriteHeader(QIODevice* stream) {
  Stream = stream;
  text_.clear();
  return 0;
}

int TWPTextWriter::WriteFooter(QIODevice* stream) {
  Stream = stream;
  // Encodes the whole collected text once, then appends a NUL unless NoTerminator is set.
  QByteArray bytes = codec::encodePlainText(text_);
  text_.clear();
  if (!NoTerminator) bytes.append('\0');
  return WriteBytes(bytes);
}

int TWPTextWriter::WriteChars(int count) {
  if (count <= 0 || !CurLine) return 0;
  // Whether the characters are hidden is judged only by the attribute of the first one. TextPos
  // still advances past skipped characters so that WriteLine makes progress.
  if (SkipHidden && CurLine->HasAttrs() && CurLine->Attr[size_t(TextPos)].Has(afsHidden)) {
    TextPos += count;
    return 0;
  }
  text_.append(QStringView(CurLine->Text.data() + TextPos, count));
  TextPos += count;
  return 0;
}

int TWPTextWriter::WriteLineEnd() {
  if (HardLineBreaks()) text_ += QStringLiteral("\r\n");
  return 0;
}

int TWPTextWriter::WriteParagraphEnd() {
  if (!HardLineBreaks()) text_ += QStringLiteral("\r\n");
  return 0;
}

// Writes only references that are paragraph-relative, anchored at this paragraph index, on
// TextLayer and holding an object. It stops at the first nonzero result.
int TWPTextWriter::WriteFloatingObjects(int paragraphIndex) {
  if (!Engine) return 0;
  for (TTextObj& ref : Engine->ObjectRefs) {
    if (ref.PositionMode != tpParagraphRelative || ref.Anchor != paragraphIndex) continue;
    if (ref.Layer != TextLayer || !ref.Obj) continue;
    if (int r = WriteObject(ref.Number, ref.Obj.data())) return r;
  }
  return 0;
}

int TWPTextWriter::WriteLine(int from, int to) {
  TextPos = std::max(from, 0);
  int result = 0;
  // WriteLineStart runs only when the line is written from its beginning.
  if (from <= 0 && (result = WriteLineStart())) return result;
  const bool plain = !CurLine->HasAttrs() || (Engine && Engine->PlainFormat);
  if (plain) return to > from ? WriteChars(to - from) : 0;
  // An empty paragraph keeps its font through its end attribute.
  if (to <= from && !CurLine->Prev && CurLine->Length == 0 && CurPar->EndAttr.Font < 100 &&
      CurPar->EndAttr.Size > 0) {
    RunAttr = CurPar->EndAttr;
    WriteAttribute();
  }
  while (TextPos < to) {
    RunAttr = CurLine->Attr[size_t(TextPos)];
    // A hook that consumes characters must move TextPos past them itself. The loop reads again
    // from TextPos, so it only moves on once the hook has advanced it.
    const int consumed = WriteAttribute();
    if (consumed > 0) {
      WrittenCount += consumed;
      continue;
    }
    const TAttr& a = CurLine->Attr[size_t(TextPos)];
    const char16_t c = CurLine->Text[size_t(TextPos)];
    // For an object placeholder, WriteObject runs first, and then the placeholder character itself
    // is passed on through WriteChars.
    if (c == ObjectChar && a.Has(afsIsObject)) {
      if ((result = WriteObject(a.Number, nullptr))) return result;
      if ((result = WriteChars(1))) return result;
      continue;
    }
    // A footnote mark goes to WriteFootnote and its character is skipped.
    if (a.Has(afsIsFootnote)) {
      if ((result = WriteFootnote(a.Number))) return result;
      ++TextPos;
      continue;
    }
    // A run grows while the attributes stay equal under SameRun and the next character is no
    // insert point, object or footnote. For example, bold "ab" followed by plain "c" gives the
    // runs "ab" and "c". Insert points, and every character under SingleCharRuns, stay single.
    int run = 1;
    if (!SingleCharRuns && !a.Has(afsIsInsertpoint))
      while (TextPos + run < to) {
        const TAttr& b = CurLine->Attr[size_t(TextPos + run)];
        const char16_t d = CurLine->Text[size_t(TextPos + run)];
        if (!SameRun(a, b) || b.Has(afsIsInsertpoint) || (d == ObjectChar && b.Has(afsIsObject)) ||
            b.Has(afsIsFootnote))
          break;
        ++run;
      }
    if ((HideInsertPoints && a.Has(afsIsInsertpoint)) || (HideAutomatic && a.Has(afsAutomatic))) {
      TextPos += run;
      continue;
    }
    if ((result = WriteChars(run))) return result;
  }
  return 0;
}

int TWPTextWriter::WriteBody(QIODevice* stream) {
  // The range starts at RangeFirstLine and StartOffset, or else at the start of the first
  // paragraph. It ends in RangeLastPar at RangeLastLine and EndOffset, or runs to the end of the
  // chain when RangeLastPar is null. TotalCount, which covers the paragraphs before RangeLastPar,
  // only scales the progress bar and is at least 1.
  if (!RangeFirstPar) return ioNothing;
  Stream = stream;
  LastWrittenPar = nullptr;
  LastWrittenLine = nullptr;
  TLine* firstLine = RangeFirstLine ? RangeFirstLine : RangeFirstPar->FirstLine;
  const int startOffset = RangeFirstLine ? StartOffset : 0;
  TLine* lastLine = RangeLastPar ? RangeLastLine : nullptr;
  TotalCount = 0;
  for (TParagraph* p = RangeFirstPar; p && p != RangeLastPar; p = p->Next)
    for (TLine* l = p->FirstLine; l; l = l->Next) TotalCount += l->Length;
  if (Engine) Engine->BeginProgress(std::max(TotalCount, 1));
  int result = 0;
  bool firstWritten = true;
  for (TParagraph* p = RangeFirstPar; p; p = p->Next) {
    CurPar = p;
    if ((result = WriteParagraphStart())) break;
    TLine* l = p == RangeFirstPar ? firstLine : p->FirstLine;
    for (; l; l = l->Next) {
      CurLine = l;
      // StartOffset applies only to the very first line written.
      const int start = firstWritten ? startOffset : 0;
      firstWritten = false;
      if (p == RangeLastPar && l == lastLine) {
        // The last line is cut at EndOffset and gets no line end.
        result = WriteLine(start, std::min(EndOffset, int(l->Length)));
        break;
      }
      if ((result = WriteLine(start, l->Length))) break;
      WrittenCount += l->Length;
      LastWrittenLine = l;
      if ((result = WriteLineEnd())) break;
    }
    if (result) break;
    if (p == RangeLastPar) {
      // The final paragraph gets a paragraph end only inside a table cell. Any other paragraph
      // gets one when another follows it or when it is a cell, so no CR LF trails the end of the
      // chain.
      if (p->Has(pfTableCell)) result = WriteParagraphEnd();
      break;
    }
    if (p->Next || p->Has(pfTableCell)) result = WriteParagraphEnd();
    LastWrittenPar = p;
    if (result || !p->Next) break;
    if (Engine) Engine->StepProgress(WrittenCount);
  }
  if (Engine) Engine->EndProgress();
  return result;
}
