// The plain-text reader.
#include "docengine/formats/textreader.h"

#include <QIODevice>
#include <algorithm>

#include "docengine/model/rtftextio.h"
#include "core/codec.h"
#include "core/errors.h"

// The escape character is a backslash, and ParseChar hands it to ParseSpecialChar. In this reader
// that only appends it, so backslashes reach the text unchanged.
TWPTextReader::TWPTextReader() {
  EscapeChar = u'\\';
  InitialLineLength = 60;
}

void Wpread2Initialization() { RegisterClassOnce<TWPTextReader>(QStringLiteral("TWPTextReader")); }

// Clears the subclass State and empties the block, so the next ReadByte refills from the stream's
// current position. blockStart_ records where that block begins so SyncStream can seek back to it.
void TWPTextReader::SetStream(QIODevice* stream) {
  Stream = stream;
  State.fill(0);
  blockCount_ = blockUsed_ = 0;
  blockStart_ = stream ? stream->pos() : 0;
}

// A failed read (a negative count) is treated as 0 bytes, so it ends the data just like the end of
// the stream. The byte is returned unsigned, so 0xFF gives 255 and never collides with the -1 end
// marker.
int TWPTextReader::ReadByte() {
  if (blockUsed_ >= blockCount_) {
    if (!Stream) return -1;
    blockStart_ = Stream->pos();
    block_.resize(BlockSize);
    const qint64 got = Stream->read(block_.data(), BlockSize);
    blockCount_ = int(std::max<qint64>(got, 0));
    blockUsed_ = 0;
    if (blockCount_ == 0) return -1;
  }
  return uchar(block_[blockUsed_++]);
}

// Inside a block this only steps the block cursor back; when no byte of the block is used yet, it
// moves the stream itself back one byte.
void TWPTextReader::UnreadByte() {
  if (blockUsed_ > 0) --blockUsed_;
  else if (Stream && Stream->pos() > 0) Stream->seek(Stream->pos() - 1);
}

// After block reads the stream sits at the end of the block, ahead of what was consumed. For
// example, a block read at 2048 with 10 bytes used seeks to 2058. With nothing used, no seek is
// done.
void TWPTextReader::SyncStream() {
  if (Stream && blockUsed_ > 0) Stream->seek(blockStart_ + blockUsed_);
  blockCount_ = blockUsed_ = 0;
}

// Any character that is not a hex digit counts as 0: ('4','1') gives 65, and ('g','1') gives 1.
int TWPTextReader::HexByteValue(char16_t high, char16_t low) {
  auto value = [](char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return 0;
  };
  return 16 * value(high) + value(low);
}

// Shrinks each line's storage to its length plus 2, which keeps room for the terminating 0 that
// AppendChar writes after the last character.
void TWPTextReader::TrimLines(TParagraph* par) {
  if (!par || !Engine) return;
  for (TLine* l = par->FirstLine; l; l = l->Next)
    if (l->Capacity > l->Length + 2) Engine->ResizeLine(l, l->Length + 2);
}

void TWPTextReader::BeginText(TParagraph*& firstPar) {
  // A null CurPar means the text is being inserted rather than read into an existing paragraph.
  if (!CurPar) {
    // Inserting: a chain of its own, cut loose from any neighbour.
    TParagraph* p = nullptr;
    Engine->NewParagraph(p, InitialLineLength);
    static_cast<TParagraphProps&>(*p) = ParTemplate;
    // Unlinking the paragraph makes the read text its own chain, which the caller receives through
    // firstPar.
    p->Next = p->Prev = nullptr;
    p->Objects.reset();
    CurPar = p;
    ParCounter = 0;
  }
  CurLine = CurPar->FirstLine;
  LineChars = ParChars = 0;
  firstPar = CurPar;
  TWPRTFText::MarkForFormat(CurPar);
}

// Trims the finished paragraph before NewParagraph moves CurPar on. Index then counts paragraphs
// from 1 after the first one. Failures are recorded as ioReaderError and rethrown.
void TWPTextReader::StartParagraph() {
  try {
    TrimLines(CurPar);
    Engine->NewParagraph(CurPar, InitialLineLength);
    CurPar->Index = ++ParCounter;
    TWPRTFText::MarkForFormat(CurPar);
    CurLine = CurPar->FirstLine;
    LineChars = ParChars = 0;
  } catch (...) {
    ResultCode = ioReaderError;
    throw;
  }
}

void TWPTextReader::ParseSpecialChar(char16_t ch) { AppendChar(ch); }

int TWPTextReader::ParseChar(char16_t ch) {
  try {
    // CR LF, a lone CR and a lone LF each end a paragraph.
    if (ch == u'\r') {
      // A CR opens the next paragraph at once and remembers itself, so that an LF right after it
      // is swallowed. For example, "a\r\nb" gives two paragraphs, while "a\n\nb" gives three.
      StartParagraph();
      lastWasCR_ = true;
      return 0;
    }
    const bool afterCR = lastWasCR_;
    lastWasCR_ = false;
    if (ch == u'\n') {
      if (!afterCR) StartParagraph();
    } else if (ch == EscapeChar) {
      ParseSpecialChar(ch);
    } else {
      AppendChar(ch);
    }
  } catch (...) {
    // Keeps a more specific code already set by the callee, such as ioReaderError from
    // StartParagraph.
    if (ResultCode == ioOK) ResultCode = ioFailed;
    throw;
  }
  return 0;
}

void TWPTextReader::AppendChar(char16_t ch) {
  // CR, LF and NUL are never stored as characters.
  if (ch == u'\r' || ch == u'\n' || ch == 0) return;
  try {
    // A new line is started while at least 4 slots are still free; the next write needs two of
    // them, for the character and its terminating 0.
    if (CurLine->Length >= CurLine->Capacity - 4) {
      // Lines here are storage only: the layout breaks the paragraph anew.
      Engine->NewLine(CurLine, 200);
      LineChars = 0;
      TWPRTFText::MarkForFormat(CurPar);
    }
    const int at = CurLine->Length;
    CurLine->Text[size_t(at)] = ch;
    CurLine->Text[size_t(at + 1)] = 0;
    // A character's attribute is stored only when the line carries an attribute array.
    if (CurLine->HasAttrs()) CurLine->Attr[size_t(at)] = Attr;
    CurLine->Length = uint16_t(at + 1);
    ++LineChars;
    ++ParChars;
  } catch (...) {
    ResultCode = ioFailed;
    throw;
  }
}

QString TWPTextReader::ReadPlainText() {
  QByteArray bytes;
  const qint64 size = Stream ? Stream->size() : 0;
  qint64 lastReport = Stream ? Stream->pos() : 0;
  // The loop stops on 0 as well as on -1, so a NUL byte ends the text. Stream positions move by
  // whole blocks, so progress is reported at most once per block, each time more than ProgressStep
  // bytes have passed.
  for (int b = ReadByte(); b > 0; b = ReadByte()) {
    bytes.append(char(b));
    if (Engine && Stream && Stream->pos() - lastReport > ProgressStep) {
      lastReport = Stream->pos();
      Engine->StepProgress(int(std::min<qint64>(lastReport, size)));
    }
  }
  return codec::decodePlainText(bytes);
}

int TWPTextReader::ReadText(QIODevice* stream, TParagraph*& firstPar) {
  ResultCode = ioOK;
  if (!Header || !Engine) throw Exception(QStringLiteral("Wrong Arguments"));
  // A stream given earlier through SetStream takes precedence over the argument.
  if (!Stream) SetStream(stream);
  // Attr is copied into every appended character, so this marks all of the read text as automatic.
  if (AutomaticText) Attr.Style |= afsAutomatic;
  bool progress = false;
  try {
    BeginText(firstPar);
    Engine->BeginProgress(int(std::min<qint64>(Stream->size(), INT32_MAX)));
    // The flag ensures EndProgress is called only when BeginProgress has run.
    progress = true;
    lastWasCR_ = false;
    const QString text = ReadPlainText();
    for (QChar c : text)
      if (ParseChar(c.unicode()) != 0) break;
    TrimLines(CurPar);
    // Leaves the stream just after the last byte consumed, which includes a terminating NUL.
    SyncStream();
    Engine->EndProgress();
  } catch (...) {
    if (ResultCode == ioOK) ResultCode = ioReaderError;
    if (progress) Engine->EndProgress();
    throw;
  }
  return 0;
}
