// The RTF reader: the main loop, groups, control words and characters.
//
// Properties and destinations are in rtfreaderprops.cpp, fields, pictures and
// objects in rtfreaderfields.cpp.
#include "docengine/formats/rtfreader.h"

#include <QIODevice>
#include <algorithm>

#include "docengine/formats/rtfcodepage.h"
#include "docengine/formats/rtfwords.h"
#include "docengine/model/rtftextpaint.h"
#include "docengine/model/settings.h"
#include "core/codec.h"
#include "core/errors.h"

namespace {

// ASCII letters only, so a byte above 127 ends a control word name just as a digit or blank does.
inline bool IsLetter(int b) { return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'); }
inline bool IsDigit(int b) { return b >= '0' && b <= '9'; }
// Returns 0 to 15 for a hex digit of either case and -1 for any other byte; callers test for a
// negative result to tell hex data from other input.
inline int HexValue(int b) {
  if (b >= '0' && b <= '9') return b - '0';
  if (b >= 'a' && b <= 'f') return b - 'a' + 10;
  if (b >= 'A' && b <= 'F') return b - 'A' + 10;
  return -1;
}

// What the closing sequence of an RTF-code run looks like.
constexpr char kCodeEnd[] = "\\wprtf0";
// The number of characters in kCodeEnd without its terminator; rtfCodeMatched_ indexes kCodeEnd
// and reaching this count means the whole closing sequence was seen, so the two must change
// together.
constexpr int kCodeEndLength = 7;

}  // namespace

// Registers the reader under its class name and makes one lookup so the word table is ready before
// any document is read.
void WpReaderInitialization() {
  RegisterClassOnce<TWPRtfReader>(QStringLiteral("TWPRtfReader"));
  FindRtfWord("par");  // builds the word index now rather than on the first read
}

TWPRtfReader::TWPRtfReader() { InitialLineLength = PlainLineCapacity; }

TWPRtfReader::~TWPRtfReader() = default;

// Takes the next byte from the buffered block without a call; once the block is used up, ReadByte
// supplies the byte, and a negative result means the data has ended.
inline int TWPRtfReader::NextByte() {
  if (blockUsed_ < blockCount_) return uchar(block_[blockUsed_++]);
  return ReadByte();
}

// ---- Reading one document ----

int TWPRtfReader::ReadText(QIODevice* stream, TParagraph*& firstPar) {
  ResultCode = ioOK;
  if (!Header || !Engine) throw Exception(QStringLiteral("Wrong Arguments in\tTWPRTFReader"));
  // When the page is kept, page words in the file are still read but never written back to the
  // header, and the orientation starts from the header's own value.
  const bool keepPage = Inserting || Merge || (Header->LoadOptions & OptionBit(loIgnorePageSize));
  // Page words are read against portrait values.
  pageWidth_ = Header->PageWidth();
  pageHeight_ = Header->PageHeight();
  marginLeft_ = Header->LeftMargin();
  marginRight_ = Header->RightMargin();
  marginTop_ = Header->TopMargin();
  marginBottom_ = Header->BottomMargin();
  defaultTab_ = Header->DefaultTabstop();
  landscape_ = keepPage ? Header->Landscape() : false;

  // Only a stream attached here is detached again, on both the success and the failure path, so a
  // stream the caller set stays in place.
  bool attached = false;
  if (!Stream) {
    SetStream(stream);
    attached = true;
  }
  richText_ = !Engine->PlainFormat;
  Attr.Size = uint8_t(EngineSettings().DefaultFontSize);
  Attr.Colors = 0;
  fontMap_.fill(0);
  colorMap_.fill(0);
  slotCodePage_.fill(0);
  normalKnown_ = false;
  rowOpen_ = false;
  parBreakLine_ = nullptr;
  parBreakLength_ = -1;
  // Each document starts in Windows-1252; slot code pages of 0 fall back to this value until the
  // file declares its own.
  codePage_ = 1252;
  pendingLead_ = -1;
  lineCapacity_ = PlainLineCapacity;

  bool ownChain = false;
  TParagraph* first = nullptr;
  // Reading continues into the caller's paragraph at its first line; an empty line below the
  // formatted capacity is grown first so formatted text fits.
  if (CurPar) {
    CurLine = CurPar->FirstLine;
    tabCleared_ = true;
    if (CurLine->Capacity < FormattedLineCapacity && CurLine->Length == 0)
      Engine->ResizeLine(CurLine, FormattedLineCapacity);
  } else {
    // Without a paragraph to continue, a fresh one is built from the template, unlinked and
    // stripped of its protection and merge flags; ownChain records that this read owns it, so a
    // failure can free it.
    TParagraph* p = nullptr;
    Engine->NewParagraph(p, FormattedLineCapacity);
    static_cast<TParagraphProps&>(*p) = ParTemplate;
    p->Flags &= ~uint32_t(pfNoParLines | pfProtected | pfMergeStart | pfMergeEnd);
    p->Next = p->Prev = nullptr;
    p->Objects.reset();
    p->Index = ParCounter;
    CurPar = p;
    CurLine = p->FirstLine;
    ownChain = true;
  }
  props_ = ParTemplate;
  // Of the template's flags, only the line-spacing-multiple flag carries into the properties that
  // paragraph words change.
  props_.Flags &= pfLineSpacingMultiple;
  first = CurPar;
  firstPar = first;
  LineChars = ParChars = 0;

  // total is at least 1 so the progress range is never empty, and the step is at least 4096 bytes,
  // so an engine that returns a small step still gets few updates.
  const qint64 total = std::max<qint64>(Stream->size() - Stream->pos(), 1);
  progressStep_ = std::max<qint64>(Engine->BeginProgress(int(std::min<qint64>(total, INT32_MAX))), 4096);
  lastProgress_ = Stream->pos();
  const qint64 progressBase = Stream->pos();

  // Runs on success and on failure: every paragraph from first is marked for formatting and a
  // negative right indent becomes 0.
  auto finish = [&] {
    // A header or footer cut off by the end of the data still goes to its place.
    if (inSpecialText_) EndSpecialText();
    if (CurPar) TakeFinalProps(CurPar);
    for (TParagraph* p = first; p; p = p->Next) {
      p->Flags |= pfNeedsFormat;
      if (p->IndentRight < 0) p->IndentRight = 0;
    }
    AfterReadText(first);
    Engine->EndProgress();
    (void)progressBase;
  };
  try {
    ReadLoop();
    finish();
  } catch (...) {
    // finish is wrapped so an error inside it cannot replace the exception being handled; a
    // failure that set no code is reported as ioFailed and the original exception is rethrown.
    try {
      finish();
    } catch (...) {
    }
    if (ResultCode == ioOK) ResultCode = ioFailed;
    SyncStream();
    if (attached) Stream = nullptr;
    picture_ = TPictureBlock();
    if (ownChain) {
      // An insert that failed leaves the text as it was: the chain read so far goes.
      Engine->FreeParagraphChain(first);
      firstPar = nullptr;
      CurPar = nullptr;
    }
    throw;
  }
  SyncStream();
  if (attached) Stream = nullptr;

  if (!keepPage) {
    // A file that wrote its page in landscape orientation ("\paperw" the wider
    // side) is turned back to the portrait values the header keeps.
    if (landscape_ && pageWidth_ > pageHeight_) std::swap(pageWidth_, pageHeight_);
    // Sizes are forced into 100..1000000 twips and each margin pair leaves at least 100 twips of
    // text; for example, across 12240 with a left margin of 20000 gives a left margin of 12140 and
    // a right margin of 0.
    pageWidth_ = std::clamp(pageWidth_, 100, 1000000);
    pageHeight_ = std::clamp(pageHeight_, 100, 1000000);
    const int across = landscape_ ? pageHeight_ : pageWidth_;
    const int down = landscape_ ? pageWidth_ : pageHeight_;
    marginLeft_ = std::clamp(marginLeft_, 0, across - 100);
    marginRight_ = std::clamp(marginRight_, 0, across - 100 - marginLeft_);
    marginTop_ = std::clamp(marginTop_, 0, down - 100);
    marginBottom_ = std::clamp(marginBottom_, 0, down - 100 - marginTop_);
    // Landscape is switched off while width and height are set, then set to the file's
    // orientation, so the sizes are stored as given.
    Header->BeginUpdate();
    Header->SetLandscape(false);
    Header->SetPageWidth(pageWidth_);
    Header->SetPageHeight(pageHeight_);
    Header->SetLandscape(landscape_);
    Header->SetLeftMargin(marginLeft_);
    Header->SetRightMargin(marginRight_);
    Header->SetTopMargin(marginTop_);
    Header->SetBottomMargin(marginBottom_);
    // A default tab stop of 0 or less keeps the header's value.
    if (defaultTab_ > 0) Header->SetDefaultTabstop(defaultTab_);
    Header->EndUpdate();
  }
  // Success always returns 0; failures leave through the rethrown exception.
  return 0;
}

int TWPRtfReader::ReadLoop() {
  for (;;) {
    int b = NextByte();
    // A negative byte is the end of the data; text read so far is kept either way.
    if (b < 0) {
      // The data ended with groups still open: the text stays, the caller is told.
      if (depth_ > 0 && ResultCode == ioOK) ResultCode = ioIncomplete;
      return 0;
    }
    // Hex digits of picture and object data go straight to the decoder, ahead of every other test,
    // since they make up most of such groups.
    if ((state_ == dsPicture || state_ == dsObjData) && HexValue(b) >= 0) {
      FeedHex(b);
      continue;
    }
    // blockUsed_ of 1 means the first byte of a freshly filled block, so progress is checked at
    // most once per block and reported only after progressStep_ more bytes.
    if (blockUsed_ == 1 && Stream) {
      const qint64 pos = blockStart_;
      if (pos - lastProgress_ > progressStep_) {
        lastProgress_ = pos;
        Engine->StepProgress(int(std::min<qint64>(pos, INT32_MAX)));
      }
    }
    // When a partial match breaks, the matched prefix is given out as text before the new byte;
    // for example "\wpx" gives '\', 'w', 'p' and then 'x' through the code below.
    if (rtfCode_) {
      // Every byte is text until the exact closing sequence.
      if (b == kCodeEnd[rtfCodeMatched_]) {
        if (++rtfCodeMatched_ == kCodeEndLength) {
          rtfCode_ = false;
          rtfCodeMatched_ = 0;
          Attr.Style &= ~WrtStyle(afsIsRTFCode);
          // Like any control word, the closing one takes one blank as its end.
          const int next = NextByte();
          if (next >= 0 && next != ' ') UnreadByte();
        }
        continue;
      }
      for (int i = 0; i < rtfCodeMatched_; ++i)
        if (int r = HandleChar(kCodeEnd[i])) return r;
      rtfCodeMatched_ = 0;
      if (b == kCodeEnd[0]) {
        rtfCodeMatched_ = 1;
        continue;
      }
      if (b == 0) return 0;
      if (b == '\r') continue;
      // Inside an RTF-code run a carriage return is dropped and a newline becomes a line break;
      // other bytes read through the current code page.
      if (int r = HandleChar(b == '\n' ? LineBreakCode : CharOfByte(b))) return r;
      continue;
    }
    // Inside a quoted picture-file name every byte goes to HandleChar unchanged; the closing quote
    // is what turns this state off again.
    if (subState_ == 3) {
      if (b == 0) return 0;
      if (int r = HandleChar(b)) return r;
      continue;
    }
    // A brace stops the skipping and is then handled normally; line ends do not count; a control
    // word or escape counts as one fallback character, and SkipControl's nonzero result on a bad
    // escape stops reading.
    if (unicodePending_ > 0) {
      // The fallback of a "\u" character: one text byte, escape or control word each.
      if (b == '{' || b == '}') {
        unicodePending_ = 0;
      } else if (b == '\r' || b == '\n') {
        continue;
      } else if (b == 0) {
        return 0;
      } else {
        --unicodePending_;
        if (b == '\\')
          if (int r = SkipControl()) return r;
        continue;
      }
    }
    // Plain text, most of any document: stored straight from the block.
    if (b >= 0x20 && b < 0x80 && b != '\\' && b != '{' && b != '}' && b != ';' && !suppressText_ && pendingLead_ < 0 &&
        (state_ == dsBody || state_ == dsHeader || state_ == dsFooter)) {
      TAttr a = Attr;
      if (Header->LoadOptions & OptionBit(loIgnoreFonts)) a.Font = uint8_t(DefaultFont);
      if (Header->LoadOptions & OptionBit(loIgnoreFontSize)) a.Size = uint8_t(DefaultSize);
      if (AutomaticText) a.Style |= afsAutomatic;
      for (;;) {
        AppendStored(char16_t(b), a);
        if (blockUsed_ >= blockCount_) break;
        b = uchar(block_[blockUsed_]);
        if (b < 0x20 || b >= 0x80 || b == '\\' || b == '{' || b == '}' || b == ';') break;
        ++blockUsed_;
      }
      parDirty_ = true;
      continue;
    }
    int r = 0;
    switch (b) {
      case 0:
        return 0;
      case '\\':
        r = ReadControl();
        break;
      case '{':
        r = PushGroup();
        groupSeen_ = true;
        break;
      case '}':
        // A closing brace of a picture group first completes the picture, while its data and
        // settings are still current, and only then restores the outer group.
        if (state_ == dsPicture || state_ == dsPicFile) r = CompletePicture();
        if (!r) r = PopGroup();
        break;
      // Raw tabs and line ends in the data are dropped; they carry no text.
      case '\t':
      case '\n':
      case '\r':
        break;
      default:
        r = HandleTextByte(b);
    }
    if (r) return r;
    // Reading stops once the outermost group is closed, leaving any later bytes in the stream for
    // the next document.
    if (groupSeen_ && depth_ == 0) return 0;
  }
}

int TWPRtfReader::HandleTextByte(int b) {
  // A plain ";" ends an entry of the font or colour table; an escaped one is
  // part of a font name.
  if (b == ';') {
    // A semicolon completes an entry only in the font and colour tables; anywhere else it goes
    // through EscapedChar as text.
    if (state_ == dsFontTable) {
      CompleteFontEntry();
      return 0;
    }
    if (state_ == dsColorTable) {
      CompleteColorEntry();
      return 0;
    }
  }
  return HandleChar(EscapedChar(b));
}

// In the font table the entry's own character set decides the code page; elsewhere the current
// font slot's code page does, and 0 in either case means the document's code page.
int TWPRtfReader::CurrentCodePage() const {
  if (state_ == dsFontTable) {
    const int own = rtfcodepage::OfCharset(fontCharset_);
    return own ? own : codePage_;
  }
  // Font numbers beyond the slot array fall back to the document's code page.
  const int own = Attr.Font < slotCodePage_.size() ? slotCodePage_[Attr.Font] : 0;
  return own ? own : codePage_;
}

int TWPRtfReader::CharOfByte(int byte) const {
  if (byte < 0x80) return byte;
  // Only text, header, footer and field-result destinations keep symbol-font byte codes; font
  // names and other destinations always decode through a code page.
  if ((state_ == dsBody || state_ == dsHeader || state_ == dsFooter || state_ == dsFieldResult) &&
      Attr.Font < TTextHeader::FontSlots && Header->Fonts[Attr.Font].Charset == 2)
    return byte;  // a symbol font's characters are its byte codes
  const int codePage = CurrentCodePage();
  // Code page 437 is decoded through the OEM codec rather than the code-page table.
  if (codePage == 437) return codec::fromOem(QByteArray(1, char(byte))).at(0).unicode();
  return rtfcodepage::CharOf(codePage, byte);
}

// In a double-byte code page a lead byte is held in pendingLead_ and -1 is returned, which
// HandleChar ignores; the next byte completes the pair, and a pair with no character becomes '?'.
int TWPRtfReader::EscapedChar(int byte) {
  const int codePage = CurrentCodePage();
  if (!rtfcodepage::IsDoubleByte(codePage) || (Attr.Font < TTextHeader::FontSlots &&
                                               Header->Fonts[Attr.Font].Charset == 2)) {
    // A symbol font or single-byte code page drops any waiting lead byte.
    pendingLead_ = -1;
    return CharOfByte(byte);
  }
  if (pendingLead_ >= 0) {
    const char16_t ch = rtfcodepage::CharOfPair(codePage, pendingLead_, byte);
    pendingLead_ = -1;
    return ch ? int(ch) : int(u'?');
  }
  if (rtfcodepage::IsLeadByte(codePage, byte)) {
    pendingLead_ = byte;
    return -1;
  }
  return byte < 0x80 ? byte : int(rtfcodepage::CharOf(codePage, byte));
}

// ---- Control words ----

int TWPRtfReader::ReadParameter(bool& hasParam, int& value) {
  int b = NextByte();
  bool negative = false;
  if (b == '-') {
    negative = true;
    b = NextByte();
  }
  int64_t v = 0;
  int digits = 0;
  bool tooBig = false;
  while (IsDigit(b) && digits < 20) {
    v = v * 10 + (b - '0');
    if (v > int64_t(INT32_MAX) + 1) {
      tooBig = true;
      v = int64_t(INT32_MAX) + 1;
    }
    ++digits;
    b = NextByte();
  }
  if (negative && digits == 0) tooBig = true;  // a lone "-" is no number either
  if (!negative && v > INT32_MAX) tooBig = true;
  if (tooBig) {
    ResultCode = ioFailed;
    throw EConvertError(QStringLiteral("RTF parameter is not a 32-bit integer"));
  }
  hasParam = digits > 0;
  value = int(negative ? -v : v);
  return b;
}

int TWPRtfReader::ReadControl() {
  int b = NextByte();
  if (b < 0) return 0;
  if (IsLetter(b)) {
    char name[32];
    int length = 0;
    while (IsLetter(b)) {
      // Over-long words keep overwriting their 30th letter and match nothing.
      if (length < 29) name[length++] = char(b);
      else {
        name[29] = char(b);
        length = 30;
      }
      b = NextByte();
    }
    bool hasParam = false;
    int value = 0;
    // The byte is pushed back so ReadParameter sees the sign or first digit itself.
    if (b == '-' || IsDigit(b)) {
      UnreadByte();
      b = ReadParameter(hasParam, value);
    }
    // One blank ends a control word and is consumed; any other byte, including one that follows
    // the number, is read again as input.
    if (b >= 0 && b != ' ') UnreadByte();
    return HandleControlWord(name, length, hasParam, value);
  }
  // For control symbols the pending "\*" flag is taken here; for lettered words HandleControlWord
  // takes it.
  const bool ignorable = ignorableNext_;
  ignorableNext_ = false;
  switch (b) {
    case '\'': {
      const int first = NextByte();
      const int high = HexValue(first);
      // A non-hex byte or the end of the data after "\'" stops the loop.
      if (high < 0) return EndAtBadEscape(first);  // ends reading as the end of the data would
      const int second = NextByte();
      const int low = HexValue(second);
      if (low < 0) return EndAtBadEscape(second);
      const int byte = high * 16 + low;
      // Escaped bytes 0 to 3 are dropped except in a field instruction, which receives them.
      if (byte < 4 && state_ != dsFieldInst) return 0;
      return HandleChar(EscapedChar(byte));
    }
    case '*':
      return HandleSymbol(rsIgnorable);
    case '~':
      return HandleChar(' ');
    case '\r':
    case '\n':
      return 0;
    default: {
      const char name[2] = {char(b), 0};
      const TRtfWordEntry* e = FindRtfWord(std::string_view(name, 1));
      if (!e) {
        if (ignorable) state_ = dsSkip;
        return 0;
      }
      // The "\*" flag is put back so HandleControlWord, which clears it again, sees it.
      ignorableNext_ = ignorable;
      return HandleControlWord(name, 1, false, 0);
    }
  }
}

// Consumes one control word with its parameter, or one escape, without acting on it; returns 1
// when an escape lacks two hex digits, which stops reading. A bad parameter still throws from
// ReadParameter.
int TWPRtfReader::SkipControl() {
  int b = NextByte();
  if (IsLetter(b)) {
    while (IsLetter(b)) b = NextByte();
    if (b == '-' || IsDigit(b)) {
      UnreadByte();
      bool hasParam = false;
      int value = 0;
      b = ReadParameter(hasParam, value);
    }
    if (b >= 0 && b != ' ') UnreadByte();
  } else if (b == '\'') {
    if (HexValue(NextByte()) < 0 || HexValue(NextByte()) < 0) return 1;
  }
  return 0;
}

int TWPRtfReader::HandleControlWord(const char* name, int length, bool hasParam, int param) {
  const bool ignorable = ignorableNext_;
  ignorableNext_ = false;
  const TRtfWordEntry* e = FindRtfWord(std::string_view(name, size_t(length)));
  // An unknown word after "\*" makes its whole group skipped; any other unknown word is ignored.
  if (!e) {
    if (ignorable) state_ = dsSkip;
    return 0;
  }
  // "\bin" is handled before the kind switch because its parameter is a byte count; without one
  // nothing is skipped.
  if (e->Kind == rwkSymbol && e->Id == rsBin) return ReadBinary(hasParam ? param : 0);
  switch (e->Kind) {
    case rwkChar:
      return HandleChar(e->Id);
    case rwkDestination:
      // The table's default replaces the parameter when the word always uses it or the file gave
      // none.
      return BeginDestination(e->Id, e->UseDefault || !hasParam ? e->DefaultValue : param);
    case rwkProperty:
      return SetProperty(e->Id, e->UseDefault || !hasParam ? e->DefaultValue : param);
    case rwkSymbol:
      return HandleSymbol(e->Id);
  }
  return 3;
}

int TWPRtfReader::HandleSymbol(int id) {
  if (state_ == dsSkip) return 0;
  switch (id) {
    case rsIgnorable:
      ignorableNext_ = true;
      return 0;
    case rsBin:
    case rsHex:
      return 0;
  }
  return 3;
}

// Always stops reading; only the end of the data marks the result incomplete, while a wrong byte
// leaves ResultCode unchanged.
int TWPRtfReader::EndAtBadEscape(int byte) {
  if (byte < 0 && ResultCode == ioOK) ResultCode = ioIncomplete;
  return 1;
}

int TWPRtfReader::ReadBinary(int count) {
  // The next count bytes are data, never RTF: a picture or object keeps them,
  // anywhere else they are passed over.
  QByteArray* sink = state_ == dsPicture ? &picture_.Data : state_ == dsObjData ? &ole_.Data : nullptr;
  if (sink) hexHigh_ = -1;
  // A negative count is read as 0. Bytes already in the block are copied in one piece; past the
  // block they come one at a time from ReadByte. For example, 10 bytes with 4 left in the block
  // copy 4, then read the remaining 6 through ReadByte.
  for (int left = std::max(count, 0); left > 0;) {
    if (blockUsed_ >= blockCount_) {
      const int b = ReadByte();
      if (b < 0) {
        if (ResultCode == ioOK) ResultCode = ioIncomplete;
        return 0;
      }
      if (sink) sink->append(char(b));
      --left;
      continue;
    }
    const int n = std::min(left, blockCount_ - blockUsed_);
    if (sink) sink->append(block_.constData() + blockUsed_, n);
    blockUsed_ += n;
    left -= n;
  }
  return 0;
}

// ---- Groups ----

int TWPRtfReader::PushGroup() {
  // Nesting is bounded so a hostile file cannot grow the frame stack without limit; the check
  // comes before any state changes.
  if (depth_ >= MaxDepth) {
    ResultCode = ioFailed;
    throw EConvertError(QStringLiteral("RTF groups nested too deep"));
  }
  Frame f;
  f.Attr = Attr;
  f.Props = props_;
  f.State = state_;
  f.SubState = subState_;
  f.TabCleared = tabCleared_;
  f.InRow = inRow_;
  f.UnicodeSkip = uint8_t(unicodeSkip_);
  // The frame saves what "}" restores; the sub-state starts afresh in each group.
  frames_.push_back(f);
  subState_ = 0;
  ++depth_;
  if (state_ == dsStyleSheet) ++styleDepth_;
  return 0;
}

// The order matters: the style entry and the closing destination are completed with the inner
// group's state still current, and only then is the outer state restored.
int TWPRtfReader::PopGroup() {
  if (frames_.empty()) return 2;
  Frame& f = frames_.back();
  if (state_ == dsStyleSheet) {
    if (styleDepth_ == 2) CompleteStyleEntry();
    --styleDepth_;
  }
  if (f.State != state_) {
    const int closing = state_;
    if (int r = EndDestination(closing)) return r;
  }
  if (bookmarkNamePending_ && state_ == dsBookmark) EndBookmarkName();
  // A border group that closes as a new paragraph begins ends the bordered
  // run with the paragraph before.
  if (!(f.Props.BorderFlags & bfBorder) && (props_.BorderFlags & bfBorder) && CurPar &&
      CurPar->Prev && (CurPar->Prev->BorderFlags & bfBorder) && !inRow_ && ParChars == 0 &&
      CurLine == CurPar->FirstLine && (state_ == dsBody || state_ == dsHeader || state_ == dsFooter))
    pendingBorderEnd_ = CurPar->Prev;  // marked when this paragraph turns out to be one
  // What the paragraph in progress had before its groups close.
  if (parDirty_ && (state_ == dsBody || state_ == dsHeader || state_ == dsFooter)) {
    snapProps_ = props_;
    snapAttr_ = Attr;
    snapshotValid_ = true;
    parDirty_ = false;
  }
  // Tested before depth_ drops, so it matches when the group that opened the numbering definition
  // closes.
  const bool closesNumbering = pnActive_ && depth_ == pnDepth_;
  Attr = f.Attr;
  props_ = f.Props;
  state_ = f.State;
  subState_ = f.SubState;
  tabCleared_ = f.TabCleared;
  unicodeSkip_ = f.UnicodeSkip;
  const bool wasInRow = inRow_;
  inRow_ = f.InRow;
  frames_.pop_back();
  if (closesNumbering) CompleteNumbering();
  // Leaving the group that held a row updates that row's table data.
  if (wasInRow && !inRow_) UpdateRowTable();
  --depth_;
  if (depth_ < 0) return 2;
  // A paragraph with no text yet takes the colours and shading of the restored properties.
  if (CurPar && CurLine == CurPar->FirstLine && CurLine->Length == 0) {
    CurPar->Colors = props_.Colors;
    CurPar->Shading = props_.Shading;
  }
  return 0;
}

// ---- Characters ----

int TWPRtfReader::HandleChar(int ch) {
  // Negative values, such as the -1 a waiting lead byte gives, are dropped here.
  if (ch < 0) return 0;
  switch (state_) {
    case dsBody:
    case dsHeader:
    case dsFooter:
      return StoreChar(ch);
    case dsFontTable:
      // Leading blanks of a font name are skipped and the name is capped at MaxNameLength.
      if (fontName_.isEmpty() && ch == ' ') return 0;
      if (fontName_.size() < MaxNameLength) fontName_ += QChar(char16_t(ch));
      return 0;
    case dsPicture:
    case dsObjData:
      if (ch < 0x80 && HexValue(ch) >= 0) FeedHex(ch);
      return 0;
    case dsPicFile:
      // A quote toggles the quoted state; inside the quotes a backslash directly after another is
      // not added, so doubled backslashes in a path are collapsed to one.
      if (ch == '"') {
        subState_ = subState_ == 3 ? 0 : 3;
      } else if (subState_ == 3 && picture_.FileName.size() < MaxNameLength) {
        if (ch != '\\' || !picture_.FileName.endsWith(u'\\')) picture_.FileName += QChar(char16_t(ch));
      }
      return 0;
    case dsTitle:
    case dsComment:
    case dsSubject:
    case dsInitCode:
    case dsDataFiles:
      AppendHeaderString(ch);
      return 0;
    case dsFootnote:
      FootnoteChar(ch);
      return 0;
    case dsUser:
      return UserDestinationChar(ch);
    case dsFieldResult:
      FieldResultChar(ch);
      return 0;
    case dsFieldInst:
      FieldInstructionChar(ch);
      return 0;
    case dsBookmark:
      if (bookmarkName_.size() < MaxNameLength) bookmarkName_ += QChar(char16_t(ch));
      return 0;
    case dsStyleSheet:
      if (ch == ';') return 0;
      if (styleName_.size() < MaxNameLength) styleName_ += QChar(char16_t(ch));
      return 0;
    case dsNumberAfter:
      if (pnAfter_.size() < TWPNumberStyleRec::TextMax) pnAfter_ += QChar(char16_t(ch));
      return 0;
    case dsNumberBefore:
      if (pnBefore_.size() < TWPNumberStyleRec::TextMax) pnBefore_ += QChar(char16_t(ch));
      return 0;
    case dsTableName:
      // Control characters and blanks before a table name are skipped.
      if (tableName_.isEmpty() && ch <= 32) return 0;
      if (tableName_.size() < MaxNameLength) tableName_ += QChar(char16_t(ch));
      return 0;
    case dsMergeText:
      if (mergeText_.size() < 65535) mergeText_ += QChar(char16_t(ch));
      return 0;
    case dsObjName:
      if (ole_.Name.size() < MaxNameLength) ole_.Name += QChar(char16_t(ch));
      return 0;
    case dsObjClass:
      if (ole_.ClassName.size() < MaxNameLength) ole_.ClassName += QChar(char16_t(ch));
      return 0;
    case dsObjTime:
      if (ole_.Time.size() < MaxNameLength) ole_.Time += QChar(char16_t(ch));
      return 0;
    case dsCellName:
    case dsCellCommand:
      // Cell names and commands are kept only inside a row with a current paragraph; control
      // characters are dropped.
      if (CurPar && inRow_ && ch >= 32) {
        TParObjectTable* t = Engine->GetParObjectTable(CurPar);
        QString& s = state_ == dsCellName ? t->CellName : t->CellCommand;
        if (s.size() < 65535) s += QChar(char16_t(ch));
      }
      return 0;
    default:
      return 0;
  }
}

int TWPRtfReader::StoreChar(int ch) {
  if (suppressText_) return 0;
  // Carriage returns, newlines and non-positive codes never enter the text; a line break arrives
  // only as LineBreakCode.
  if (ch == 13 || ch == 10 || ch <= 0) return 0;
  if (ch == LineBreakCode) ch = 10;
  else if (ch < 4 || ch > 0xFFFF) return 0;  // placeholders come only from objects
  TAttr a = Attr;
  if (Header->LoadOptions & OptionBit(loIgnoreFonts)) a.Font = uint8_t(DefaultFont);
  if (Header->LoadOptions & OptionBit(loIgnoreFontSize)) a.Size = uint8_t(DefaultSize);
  if (AutomaticText) a.Style |= afsAutomatic;
  AppendStored(char16_t(ch), a);
  parDirty_ = true;
  return 0;
}

// A new line is started while at least 4 slots remain free, leaving room for the terminator
// written after each character; with a capacity of 400, a length of 396 starts the next line. Only
// LineChars restarts, since the paragraph goes on.
void TWPRtfReader::AppendStored(char16_t ch, const TAttr& attr) {
  if (CurLine->Length >= CurLine->Capacity - 4) {
    Engine->NewLine(CurLine, lineCapacity_);
    LineChars = 0;
  }
  const int at = CurLine->Length;
  CurLine->Text[size_t(at)] = ch;
  CurLine->Text[size_t(at + 1)] = 0;
  if (CurLine->HasAttrs()) CurLine->Attr[size_t(at)] = attr;
  CurLine->Length = uint16_t(at + 1);
  ++LineChars;
  ++ParChars;
}

// The placeholder carries the object's number in its attribute, and the line is flagged as holding
// an object.
void TWPRtfReader::StoreObjectChar(int number) {
  TAttr a = Attr;
  a.Style |= afsIsObject;
  a.Number = uint16_t(number);
  AppendStored(ObjectChar, a);
  CurLine->Flags |= lfHasObject;
  parDirty_ = true;
}

// ---- Hexadecimal data ----

int TWPRtfReader::FeedHex(int byte) {
  const int v = HexValue(byte);
  if (hexHigh_ < 0) {
    hexHigh_ = v;
    return 0;
  }
  const char decoded = char(hexHigh_ * 16 + v);
  hexHigh_ = -1;
  // The object's data receives bytes while in object data; every other state writes to the
  // picture.
  if (state_ == dsObjData) ole_.Data.append(decoded);
  else picture_.Data.append(decoded);
  return 0;
}

int TWPRtfReader::FlushHex() {
  hexHigh_ = -1;  // a last half byte is dropped
  return 0;
}
