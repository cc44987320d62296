// Loading and saving: the choice of reader and writer, the read into an empty
// or a filled text, the writer's range, and files.
//
// A save to a file goes to a temporary file beside the target that replaces it
// only when the writer finished, so a failed save leaves the old file whole.
#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <exception>

#include "docengine/model/messages.h"
#include "docengine/model/rtftextio.h"
#include "docengine/model/settings.h"
#include "core/errors.h"

namespace {

// Restores a stream position whatever a test read.
struct PositionKeeper {
  QIODevice* stream;
  qint64 pos;
  explicit PositionKeeper(QIODevice* s) : stream(s), pos(s->pos()) {}
  // The destructor seeks back to the saved position, so the sniffing reads leave the stream where
  // they found it on every return path.
  ~PositionKeeper() { stream->seek(pos); }
};

// True when the first byte after any spaces, tabs, line ends or backspaces (8) starts "{\rtf"; for
// example "  {\rtf1" matches, while an empty stream leaves c at 0 and fails.
bool IsRtfStart(QIODevice* stream) {
  PositionKeeper keep(stream);
  char c = 0;
  while (stream->getChar(&c))
    if (!(c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == 8)) break;
  // The first non-blank byte and the next four bytes together must equal the five-byte prefix.
  QByteArray head(1, c);
  head += stream->read(4);
  return head == "{\\rtf";
}

// Scans at most the first 2000 bytes for a bare tag name from the list, compared
// case-insensitively; "<P>" or "<body>" matches, but "<p class=x>" and "</p>" do not, because the
// whole text between the angle brackets is the name.
bool IsHtmlStart(QIODevice* stream) {
  PositionKeeper keep(stream);
  const QByteArray bytes = stream->read(2000);
  static const char* const kTags[] = {"html", "b", "p", "br", "title", "body", "h1"};
  bool inTag = false;
  QByteArray name;
  for (char c : bytes) {
    // A NUL byte in the sample is taken as binary data, which is never HTML.
    if (c == 0) return false;
    if (!inTag) {
      if (c == '<') {
        inTag = true;
        name.clear();
      }
      continue;
    }
    if (c == '>' && !name.isEmpty()) {
      for (const char* tag : kTags)
        if (name.compare(tag, Qt::CaseInsensitive) == 0) return true;
      inTag = false;
    } else if (c == '\r' || name.size() >= 9 || c == '>') {
      inTag = false;
    } else {
      name += c;
    }
  }
  return false;
}

bool SameText(const QString& a, const char* b) {
  return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Keeps everything up to and including the last ':', '\' or '/'; "C:\docs\a.rtf" gives "C:\docs\",
// and a bare "a.rtf" gives an empty string.
QString DirectoryPart(const QString& name) {
  const qsizetype at =
      std::max({name.lastIndexOf(u':'), name.lastIndexOf(u'\\'), name.lastIndexOf(u'/')});
  return at < 0 ? QString() : name.left(at + 1);
}

// Returns the extension with its dot in upper case, such as ".RTF" for "a.rtf"; a dot before the
// last separator, as in "v1.2/readme", gives an empty string.
QString UpperExtension(const QString& name) {
  const qsizetype dot = name.lastIndexOf(u'.');
  const qsizetype sep = std::max(name.lastIndexOf(u'\\'), name.lastIndexOf(u'/'));
  return dot < 0 || dot < sep ? QString() : name.mid(dot).toUpper();
}

}  // namespace

TWPRTFTextIo::TWPRTFTextIo(QObject* owner) : TWPRTFText(owner) {}

TWPRTFTextIo::~TWPRTFTextIo() = default;

void TWPRTFTextIo::Clear() {
  // Progress stays suppressed for the whole base Clear and is restored on both the normal and the
  // throwing path.
  const bool suppressed = ProgressSuppressed;
  ProgressSuppressed = true;
  try {
    TWPRTFText::Clear();
  } catch (...) {
    ProgressSuppressed = suppressed;
    throw;
  }
  ProgressSuppressed = suppressed;
  // After the base Clear, the cursor sits at the start of the first paragraph with no block,
  // default attributes and no paragraph spacing.
  CursorPar = FirstPar;
  CursorLine = FirstPar->FirstLine;
  CursorIndex = 0;
  ClearBlock();
  CurrentAttr = TAttr();
  FirstPar->SpaceBefore = 0;
  FirstPar->SpaceAfter = 0;
}

// ---- Choosing a class ----

QString TWPRTFTextIo::WriterClassFor() const {
  const TDefaultReaderWriter& names = EngineSettings().DefaultReaderWriter;
  // The file extension decides only while the save format is "AUTO"; for example "auto" with
  // ".DOC" picks the RTF writer.
  if (!IOExtension.isEmpty() && SameText(TextSaveFormat, "AUTO")) {
    if (IOExtension == ".RTF" || IOExtension == ".DOC") return names.RTFWriter;
    if (IOExtension == ".HTM" || IOExtension == ".HTML") return names.HTMLWriter;
    if (IOExtension == ".TXT") return names.TextWriter;
  }
  if (SameText(TextSaveFormat, "RTF")) return names.RTFWriter;
  if (SameText(TextSaveFormat, "HTML")) return names.HTMLWriter;
  if (SameText(TextSaveFormat, "ANSI")) return names.TextWriter;
  // Any other non-empty format that is not "AUTO" is used directly as a registered class name.
  if (!TextSaveFormat.isEmpty() && !SameText(TextSaveFormat, "AUTO")) return TextSaveFormat;
  // Used when the format is empty, or is "AUTO" with an unknown extension: a plain or empty text
  // is written as text, anything else as RTF.
  return PlainFormat || IsEmpty() ? names.TextWriter : names.RTFWriter;
}

QString TWPRTFTextIo::ChooseByContent(QIODevice* stream) const {
  const TDefaultReaderWriter& names = EngineSettings().DefaultReaderWriter;
  // Only a readable random-access stream is sniffed, because the sniffing seeks back afterwards; a
  // null or sequential stream gets the text reader.
  if (stream && stream->isReadable() && !stream->isSequential()) {
    if (IsRtfStart(stream)) return names.RTFReader;
    if (IsHtmlStart(stream)) return names.HTMLReader;
  }
  return names.TextReader;
}

QString TWPRTFTextIo::ReaderClassFor(QIODevice* stream) const {
  const TDefaultReaderWriter& names = EngineSettings().DefaultReaderWriter;
  if (!IOExtension.isEmpty() && SameText(TextLoadFormat, "AUTO")) {
    if (IOExtension == ".RTF" || IOExtension == ".DOC") return names.RTFReader;
    if (IOExtension == ".HTM" || IOExtension == ".HTML") return names.HTMLReader;
    if (IOExtension == ".TXT") return names.TextReader;
  }
  if (SameText(TextLoadFormat, "RTF")) return names.RTFReader;
  if (SameText(TextLoadFormat, "HTML")) return names.HTMLReader;
  if (SameText(TextLoadFormat, "ANSI")) return names.TextReader;
  if (!TextLoadFormat.isEmpty() && !SameText(TextLoadFormat, "AUTO")) return TextLoadFormat;
  return ChooseByContent(stream);
}

// ---- Loading ----

void TWPRTFTextIo::LoadFromStream(QIODevice* stream) {
  // Starts at ioFailed so an exception leaves that result; an unregistered reader name is thrown
  // outside the try and reaches the caller.
  LastIOResult = ioFailed;
  const QString name = ReaderClassFor(stream);
  if (!IsWPClassRegistered(name)) throw Exception(EngineMessage(msgReaderNotFound) + name);
  try {
    std::unique_ptr<TWPCustomTextReader> reader = CreateWPClassAs<TWPCustomTextReader>(name);
    if (!reader) throw Exception(EngineMessage(msgIncorrectIOClass) + name);
    ReadWith(stream, reader.get());
    // Reached only when ReadWith returned normally; every exception from creation or reading is
    // caught below and leaves ioFailed.
    LastIOResult = reader->ResultCode;
  } catch (...) {
    LastIOResult = ioFailed;
  }
}

void TWPRTFTextIo::InsertChainAtCursor(TParagraph* chain) {
  TParagraph* par = CursorPar;
  // A null cursor line falls back to the paragraph's first line.
  TLine* line = CursorLine ? CursorLine : par->FirstLine;
  int index = CursorIndex;
  // The cursor fields are rewritten from par, line and index, whatever InsertParagraphChain leaves
  // in them.
  InsertParagraphChain(par, line, index, chain);
  // The cursor ends up after the inserted text.
  CursorPar = par;
  CursorLine = line;
  CursorIndex = index;
  InvalidateLastPage();
}

void TWPRTFTextIo::ReadWith(QIODevice* stream, TWPCustomTextReader* reader) {
  // The reader starts from the engine's paths, cursor attributes and header; progress is split
  // into a 50-step read and a 50-step layout half.
  reader->HTMLFilePath = HTMLFilePath;
  reader->HTMLStoreComment = HTMLStoreComment;
  reader->DefaultFont = CurrentAttr.Font;
  reader->DefaultSize = CurrentAttr.EffectiveSize();
  reader->FromCells = FromCells;
  reader->Engine = this;
  LastIOResult = ioNothing;
  ResetProgress();
  BeginProgress(100);
  StepProgress(50);
  const TAttr savedAttr = CurrentAttr;
  reader->Header = &Header;
  reader->Attr = CurrentAttr;
  // An empty text is replaced by the document read; otherwise the read text is inserted at the
  // cursor.
  const bool replace = IsEmpty();
  try {
    if (replace) {
      const bool busy = Busy;
      const bool paletteLock = Header.PaletteLocked;
      // Busy and the palette lock are held for the whole read and restored on both the normal and
      // the throwing path.
      Busy = true;
      Header.PaletteLocked = true;
      // A paste keeps the current document information; a plain load starts it empty.
      if (!PasteFlag) {
        Header.Title.clear();
        Header.Subject.clear();
        Header.Comment.clear();
        Header.InitCode.clear();
        Header.DataFiles.clear();
      }
      reader->ParTemplate = static_cast<const TParagraphProps&>(*CursorPar);
      reader->CurPar = CursorPar;
      reader->ParCounter = 0;
      reader->Inserting = PasteFlag;
      TParagraph* first = nullptr;
      try {
        // A small slow stream is copied into memory first; the reader works
        // byte by byte.
        const bool direct = qobject_cast<QBuffer*>(stream) != nullptr ||
                            (!stream->isSequential() && stream->size() > DirectReadLimit);
        // A QBuffer, or a seekable stream larger than DirectReadLimit, is read in place; anything
        // else is first copied whole into memory.
        if (direct) {
          reader->ReadText(stream, first);
        } else {
          const qint64 start = stream->isSequential() ? 0 : stream->pos();
          QByteArray bytes = stream->readAll();
          QBuffer copy(&bytes);
          copy.open(QIODevice::ReadOnly);
          reader->ReadText(&copy, first);
          // Repositions a seekable source by the bytes the reader consumed: starting at 100 with
          // 40 bytes read, the stream ends at 140.
          if (!stream->isSequential()) stream->seek(start + copy.pos());
        }
        bool doIt = true;
        if (OnBeforePaste) OnBeforePaste(Owner, doIt, FirstPar);
        // A vetoed load empties the text again; Clear runs with Busy off, and Busy is turned back
        // on for the remaining steps.
        if (!doIt) {
          Busy = false;
          Clear();
          Busy = true;
        }
        Header.UpdateDeviceMetrics();
        CursorIndex = 0;
        if (OnSaveForUndo) OnSaveForUndo(Owner);
        // KeepCursor acts once: it is reset here and puts the cursor at the text start instead of
        // after the last character.
        if (KeepCursor) {
          KeepCursor = false;
          CursorPar = FirstPar;
          CursorLine = FirstPar->FirstLine;
          CursorIndex = 0;
        } else {
          CursorPar = LastParagraph();
          CursorLine = LastLine(CursorPar);
          CursorIndex = CursorLine->Length;
        }
      } catch (...) {
        Busy = busy;
        Header.PaletteLocked = paletteLock;
        throw;
      }
      Busy = busy;
      // The change notice goes out after Busy is restored but while the palette is still locked.
      Header.Changed();
      Header.PaletteLocked = paletteLock;
    } else {
      // A selection is deleted first, so the read text takes its place.
      if (BlockStartPar) DeleteBlock();
      reader->CurPar = nullptr;
      reader->ParCounter = CursorPar->Index;
      reader->ParTemplate = static_cast<const TParagraphProps&>(*CursorPar);
      reader->Inserting = true;
      TParagraph* chain = nullptr;
      reader->ReadText(stream, chain);
      if (chain) {
        // The chain is dropped when the cursor paragraph is protected and ProtectedProp includes
        // ppParProtected, or when OnBeforePaste vetoes it.
        bool doIt = !(CursorPar->Has(pfProtected) && (ProtectedProp & ppParProtected));
        if (doIt && OnBeforePaste) OnBeforePaste(Owner, doIt, chain);
        if (doIt) {
          // Undo records of the inserted range belong to the undo layer.
          InsertChainAtCursor(chain);
        } else {
          // A refused chain never enters the text, so it is freed here.
          FreeParagraphChain(chain);
        }
      }
    }
    NoteTextChanged();
    // The cursor attributes the read may have changed are put back unless the text is plain.
    if (!PlainFormat) CurrentAttr = savedAttr;
    StepProgress(50);
    FormatAfterLoad(replace);
    Paginate(nullptr);
    EndProgress();
  } catch (...) {
    // On failure, progress is ended and a replacing read clears its partial text; the result
    // becomes ioNothing before the exception continues.
    EndProgress();
    if (replace) {
      Busy = false;
      Clear();
    }
    LastIOResult = ioNothing;
    throw;
  }
}

void TWPRTFTextIo::LoadFromFile(const QString& fileName) {
  const bool tempPath = HTMLFilePath.isEmpty();
  // The file's directory becomes the HTML path only while none is set, and only then does the
  // cleanup clear it again.
  if (tempPath) HTMLFilePath = DirectoryPart(fileName);
  IOExtension = UpperExtension(fileName);
  LastLoadDirectory = DirectoryPart(fileName);
  struct Cleanup {
    TWPRTFTextIo* e;
    bool tempPath;
    // Runs on both normal return and throw, so the extension never leaks into a later stream load.
    ~Cleanup() {
      e->IOExtension.clear();
      if (tempPath) e->HTMLFilePath.clear();
    }
  } cleanup{this, tempPath};
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
  LoadFromStream(&file);
}

// ---- Saving ----

namespace {

std::unique_ptr<TWPCustomTextWriter> MakeWriter(const QString& name) {
  // An unregistered name and a registered class that is not a writer fail with different messages.
  if (!IsWPClassRegistered(name)) throw Exception(EngineMessage(msgWriterNotFound) + name);
  std::unique_ptr<TWPCustomTextWriter> writer = CreateWPClassAs<TWPCustomTextWriter>(name);
  if (!writer) throw Exception(EngineMessage(msgIncorrectIOClass) + name);
  return writer;
}

}  // namespace

void TWPRTFTextIo::SaveToStream(QIODevice* stream) {
  LastIOResult = ioFailed;
  std::unique_ptr<TWPCustomTextWriter> writer = MakeWriter(WriterClassFor());
  writer->Prepare();
  LastIOResult = uint8_t(WriteWith(stream, writer.get()));
}

void TWPRTFTextIo::SaveBlockToStream(QIODevice* stream) {
  LastIOResult = ioFailed;
  std::unique_ptr<TWPCustomTextWriter> writer = MakeWriter(WriterClassFor());
  writer->Prepare();
  // A selected object counting as the block belongs to the object layer.
  LastIOResult = uint8_t(WriteBlockWith(stream, writer.get()));
}

void TWPRTFTextIo::SavePartToStream(const QString& format, TParagraph* firstPar,
                                    TParagraph* lastPar, TLine* startLine, TLine* endLine,
                                    int startOffset, int endOffset, QIODevice* stream) {
  LastIOResult = ioFailed;
  const QString savedFormat = TextSaveFormat;
  const QString savedExt = IOExtension;
  // With the extension cleared, WriterClassFor chooses by format alone; both fields are restored
  // before MakeWriter can throw.
  TextSaveFormat = format;
  IOExtension.clear();
  QString name = WriterClassFor();
  TextSaveFormat = savedFormat;
  IOExtension = savedExt;
  std::unique_ptr<TWPCustomTextWriter> writer = MakeWriter(name);
  writer->Prepare();
  LastIOResult = uint8_t(
      WritePart(stream, writer.get(), firstPar, lastPar, startLine, endLine, startOffset, endOffset));
}

int TWPRTFTextIo::WriteWith(QIODevice* stream, TWPCustomTextWriter* writer) {
  if (!writer) return ioFailed;
  writer->WriteBitmapMode = WriteBitmapMode;
  writer->HTMLFilePath = HTMLFilePath;
  writer->NoProtectedAttr = NoProtectedAttr;
  writer->NoBorders = SingleCell;
  writer->HideInsertPoints = HideInsertPoints;
  writer->HideAutomatic = HideAutomatic;
  writer->TextEmpty = IsEmpty();
  // Saving to a file or setting soNoNULLChar means no terminating NUL is written.
  writer->NoTerminator = SavingToFile || (Header.StoreOptions & OptionBit(soNoNULLChar));
  writer->Engine = this;
  writer->RangeFirstPar = FirstPar;
  // A null first line and a null last paragraph make the range the whole text.
  writer->RangeFirstLine = nullptr;
  writer->StartOffset = 0;
  writer->RangeLastPar = nullptr;
  writer->RangeLastLine = nullptr;
  writer->Prepare();
  // Font statistics are counted only for writers that ask for them after Prepare.
  if (writer->WantStatistics) ComputeFontStatistics(writer->MostUsedFont, writer->MostUsedSize);
  // Header, body and footer run in order, and the first nonzero result stops the rest.
  int result = writer->WriteHeader(stream);
  if (result == 0) result = writer->WriteBody(stream);
  if (result == 0) result = writer->WriteFooter(stream);
  return result;
}

int TWPRTFTextIo::WriteBlockWith(QIODevice* stream, TWPCustomTextWriter* writer) {
  // Without a complete block nothing is written, and the result is still ioOK.
  if (!BlockStartPar || !BlockEndPar) return ioOK;
  TParagraph* p1 = BlockStartPar;
  TLine* l1 = BlockStartLine;
  int i1 = BlockStartIndex;
  TParagraph* p2 = BlockEndPar;
  TLine* l2 = BlockEndLine;
  int i2 = BlockEndIndex;
  // Document order: compare paragraph numbers, then lines, then offsets.
  auto lineNo = [](TParagraph* p, TLine* l) {
    int n = 0;
    for (TLine* x = p->FirstLine; x && x != l; x = x->Next) ++n;
    return n;
  };
  const int n1 = ParagraphNumber(FirstPar, p1), n2 = ParagraphNumber(FirstPar, p2);
  // Puts the block ends in document order: a selection dragged back from paragraph 5 to paragraph
  // 3 is swapped, so 3 becomes the start.
  if (n1 > n2 || (n1 == n2 && (lineNo(p1, l1) > lineNo(p2, l2) ||
                               (l1 == l2 && i1 > i2)))) {
    std::swap(p1, p2);
    std::swap(l1, l2);
    std::swap(i1, i2);
  }
  return WritePart(stream, writer, p1, p2, l1, l2, i1, i2);
}

int TWPRTFTextIo::WritePart(QIODevice* stream, TWPCustomTextWriter* writer, TParagraph* firstPar,
                            TParagraph* lastPar, TLine* startLine, TLine* endLine,
                            int startOffset, int endOffset) {
  if (!writer) return ioFailed;
  writer->WriteBitmapMode = WriteBitmapMode;
  writer->HTMLFilePath = HTMLFilePath;
  writer->NoProtectedAttr = NoProtectedAttr;
  writer->NoBorders = SingleCell;
  writer->NoTerminator = SavingToFile || (Header.StoreOptions & OptionBit(soNoNULLChar));
  writer->Engine = this;
  // A null first paragraph starts at offset 0 of the text; a null last paragraph ends after the
  // last character of the last line.
  if (!firstPar) {
    firstPar = FirstPar;
    startLine = FirstPar->FirstLine;
    startOffset = 0;
  }
  if (!lastPar) {
    lastPar = LastParagraph();
    endLine = LastLine(lastPar);
    endOffset = endLine->Length;
  }
  writer->RangeFirstPar = firstPar;
  writer->RangeFirstLine = startLine;
  writer->StartOffset = startOffset;
  writer->RangeLastPar = lastPar;
  writer->RangeLastLine = endLine;
  writer->EndOffset = endOffset;
  int result = writer->WriteHeader(stream);
  if (result == 0) result = writer->WriteBody(stream);
  if (result == 0) result = writer->WriteFooter(stream);
  return result;
}

void TWPRTFTextIo::SaveToFile(const QString& fileName) {
  const bool tempPath = HTMLFilePath.isEmpty();
  if (tempPath) HTMLFilePath = DirectoryPart(fileName);
  SavingFileName = fileName;
  // SavingToFile makes the writer leave out the terminator; the cleanup resets it and the other
  // save fields on any exit.
  SavingToFile = true;
  IOExtension = UpperExtension(fileName);
  struct Cleanup {
    TWPRTFTextIo* e;
    bool tempPath;
    ~Cleanup() {
      e->SavingToFile = false;
      e->IOExtension.clear();
      e->SavingFileName.clear();
      if (tempPath) e->HTMLFilePath.clear();
    }
  } cleanup{this, tempPath};
  // The target is replaced only when everything was written.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly))
    throw EInOutError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
  try {
    SaveToStream(&file);
  } catch (...) {
    // An exception discards the temporary file, so the old target stays untouched.
    file.cancelWriting();
    throw;
  }
  // A writer that finished with an error code throws nothing; the file is discarded and the caller
  // reads LastIOResult.
  if (LastIOResult != ioOK) {
    file.cancelWriting();
    return;
  }
  // A failed commit is reported both as ioFailed and as an exception.
  if (!file.commit()) {
    LastIOResult = ioFailed;
    throw EInOutError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.errorString()));
  }
}

// ---- The component property "Data" ----

void TWPRTFTextIo::WriteData(QIODevice* stream) {
  // The Data property always uses the RTF writer, whatever the save format is.
  std::unique_ptr<TWPCustomTextWriter> writer = MakeWriter(QStringLiteral("TWPRTFWriter"));
  writer->Prepare();
  LastIOResult = uint8_t(WriteWith(stream, writer.get()));
  // Four zero bytes follow the writer's output whatever result it returned.
  stream->write(QByteArray(4, '\0'));
}

void TWPRTFTextIo::ReadData(QIODevice* stream) {
  Clear();
  const QString name = QStringLiteral("TWPRTFReader");
  if (!IsWPClassRegistered(name)) throw Exception(EngineMessage(msgReaderNotFound) + name);
  std::unique_ptr<TWPCustomTextReader> reader = CreateWPClassAs<TWPCustomTextReader>(name);
  if (!reader) throw Exception(EngineMessage(msgIncorrectIOClass) + name);
  const bool busy = Busy;
  // The flag is set for the duration of the read and reset on both paths; a failed read also
  // clears the partial text.
  RefuseFormattedLoad = true;
  try {
    Busy = true;
    ReadWith(stream, reader.get());
  } catch (...) {
    Busy = busy;
    RefuseFormattedLoad = false;
    Clear();
    throw;
  }
  Busy = busy;
  RefuseFormattedLoad = false;
  LastIOResult = reader->ResultCode;
  // The read ran busy, so nothing was laid out yet.
  FormatAfterLoad(true);
  Paginate(nullptr);
}

void TWPRTFTextIo::ComputeFontStatistics(int& font, int& size) const {
  int fonts[256] = {}, sizes[256] = {};
  // Counts every character with attributes; lines without attributes add nothing.
  for (const TParagraph* p = FirstPar; p; p = p->Next)
    for (const TLine* l = p->FirstLine; l; l = l->Next) {
      if (!l->HasAttrs()) continue;
      for (int i = 0; i < l->Length; ++i) {
        ++fonts[l->Attr[size_t(i)].Font];
        ++sizes[l->Attr[size_t(i)].Size];
      }
    }
  // max_element returns the first maximum, so ties go to the lower number, and a text without
  // attributes gives font 0 and size 0.
  font = int(std::max_element(fonts, fonts + 256) - fonts);
  size = int(std::max_element(sizes, sizes + 256) - sizes);
}
