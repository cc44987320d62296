// The HTML reader.
#include "docengine/formats/htmlreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <algorithm>

#include "docengine/formats/htmlformat.h"
#include "docengine/model/bmpcodec.h"
#include "docengine/model/rtftextpaint.h"
#include "docengine/model/settings.h"
#include "core/codec.h"
#include "core/convert.h"
#include "core/errors.h"

void WPReadHTInitialization() { RegisterClassOnce<TWPHTMLReader>(QStringLiteral("TWPHTMLReader")); }

namespace {

// Built-in heading styles: h1 to h6 and a plain seventh row.
struct Heading {
  int Points;
  WrtStyle Style;
  int Align, SpaceBefore, SpaceAfter, FirstIndent, LeftIndent;
};
// Rows are indexed by heading level minus one, so h1 uses row 0 (22 points, centre-aligned by its
// Align of 1). Levels 7 and 8 share the plain 10-point last row. Spacing and indents are copied
// unchanged into the paragraph and into the style that is created for the level.
constexpr Heading kHeadings[7] = {
    {22, 0, 1, 200, 250, 0, 0},         {15, afsBold, 0, 200, 250, 0, 0},
    {15, afsItalic, 0, 200, 200, 288, 288}, {12, afsBold, 0, 100, 100, 576, 576},
    {12, afsItalic, 0, 100, 0, 576, 576},   {12, afsBold, 0, 100, 0, 864, 864},
    {10, 0, 0, 0, 0, 0, 0},
};

// Only space, tab and backspace count as blanks here; MainLoop handles CR and LF on their own,
// because they can end a line or a paragraph.
bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\b'; }

// "&name;" and "&#n;" in an attribute value; anything else stays as written.
QString DecodeEntities(const QString& v) {
  // Values without '&' are returned as they are, so the common case builds no new string.
  if (!v.contains(u'&')) return v;
  QString out;
  for (qsizetype i = 0; i < v.size(); ++i) {
    if (v.at(i) != u'&') {
      out += v.at(i);
      continue;
    }
    // An entity runs from '&' to the next ';'. A name longer than 20 characters (end - i > 21) is
    // not taken as an entity. For example, "&amp;" has i = 0 and end = 4, which gives the name
    // "amp".
    const qsizetype end = v.indexOf(u';', i + 1);
    if (end < 0 || end - i > 21) {
      out += v.at(i);
      continue;
    }
    const QString name = v.mid(i + 1, end - i - 1);
    char32_t ch = 0;
    if (name.startsWith(u'#')) {
      bool ok = false;
      const uint n = name.mid(1).toUInt(&ok);
      // Only decimal numbers are accepted, within the Unicode range and outside the surrogate
      // block. "&#65;" gives 'A', while "&#x41;" fails toUInt, and "&#0;" is refused; both then
      // stay as written.
      if (ok && n > 0 && n <= 0x10FFFF && !(n >= 0xD800 && n <= 0xDFFF)) ch = n;
    } else {
      ch = HTMLEntityChar(name);
    }
    // For an unknown entity only the '&' is copied and the loop goes on at the next character, so
    // the rest of the text is copied literally.
    if (!ch) {
      out += v.at(i);
      continue;
    }
    // fromUcs4 yields two UTF-16 units for characters above 0xFFFF. Setting i to the ';' lets the
    // loop's increment step past it.
    out += QString::fromUcs4(&ch, 1);
    i = end;
  }
  return out;
}

}  // namespace

// ---- Reading ----

int TWPHTMLReader::ReadText(QIODevice* stream, TParagraph*& firstPar) {
  ResultCode = ioOK;
  // Both the header and the engine are needed before anything is read; without them the read fails
  // with an exception.
  if (!Header || !Engine) {
    ResultCode = ioReaderError;
    throw Exception(QStringLiteral("Wrong Arguments"));
  }
  if (!Stream) SetStream(stream);
  bool progress = false;
  try {
    // The text up to a NUL byte, decoded once.
    QByteArray bytes;
    // Bytes are gathered until ReadByte returns zero or less, so a NUL byte ends the document. All
    // further parsing walks the decoded text_ through pos_.
    for (int b = ReadByte(); b > 0; b = ReadByte()) bytes.append(char(b));
    SyncStream();
    text_ = codec::decodePlainText(bytes);
    pos_ = 0;

    // The effective point size is turned into an HTML size step and back, so Attr.Size holds a
    // size that HTML can express. baseSize_ is the step from which relative "size" values and
    // <small> count.
    Attr.Size = uint8_t(Attr.EffectiveSize());
    baseSize_ = PointsToHTMLSize(Attr.EffectiveSize());
    Attr.Size = uint8_t(HTMLSizeToPoints(baseSize_));
    baseAttr_ = Attr;
    if (AutomaticText) Attr.Style |= afsAutomatic;
    TParagraph* dummy = nullptr;
    BeginText(dummy);
    firstPar = dummy;
    // When inserting, entries 1 to 15 count as used. ColorIndex then only matches existing colours
    // exactly or picks the nearest one, and adds no new entries to the palette.
    paletteUsed_ = Inserting ? 15 : 0;
    // The progress range is the number of characters, limited to what an int can hold.
    Engine->BeginProgress(int(std::min<qsizetype>(text_.size(), INT32_MAX)));
    progress = true;
    CurPar->Indent = CurPar->IndentLeft = 0;
    CurPar->Align = paralLeft;
    CurPar->SpaceAfter = 50;
    atParStart_ = true;
    MainLoop();
    // A closing "<br>" or heading ends the last line; it opens no paragraph
    // of its own.
    if ((breakPar_ || implicitPar_) && CurPar->Prev && ParagraphLength(*CurPar) == 0 && !CurPar->Objects) {
      TParagraph* last = CurPar;
      CurPar = CurPar->Prev;
      CurLine = TWPRTFText::LastLine(CurPar);
      CurPar->Next = nullptr;
      last->Prev = nullptr;
      Engine->FreeParagraphChain(last);
    }
    TrimLines(CurPar);
    // Every paragraph from the first one read to the end of the chain is marked, so all of them
    // are formatted again.
    for (TParagraph* p = firstPar; p; p = p->Next) TWPRTFText::MarkForFormat(p);
    Engine->EndProgress();
  } catch (...) {
    ResultCode = ioReaderError;
    if (progress) Engine->EndProgress();
    throw;
  }
  // Attributes pushed by tags that were never closed are dropped once the read succeeds.
  attrStack_.clear();
  return 0;
}

// Characters are routed in a fixed order: skipped content is dropped, then the title captures
// them, then an open object, and only then do they go into the text.
void TWPHTMLReader::AppendChar(char16_t ch) {
  if (skipContent_) return;
  if (titleCapture_) {
    // Control characters are left out of the title, and the title stops growing at 65535
    // characters.
    if (ch >= 32 && Header->Title.size() < 65535) Header->Title += QChar(ch);
    return;
  }
  if (openObject_) {
    openObject_->ReadHTMLContent(QChar(ch));
    return;
  }
  TWPTextReader::AppendChar(ch);
  // Real text clears both flags. Because of this, ReadText's removal of a trailing empty paragraph
  // and ParagraphTag's reuse of an implicit paragraph only apply when nothing followed the break
  // or heading.
  implicitPar_ = breakPar_ = false;
}

QString TWPHTMLReader::GetParameterValue(const QString& name) {
  // Looks up the attributes of the tag parsed last, ignoring case. With duplicate names the first
  // one wins, and a missing name gives a null string.
  for (int i = 0; i < attrNames_.size(); ++i)
    if (attrNames_[i].compare(name, Qt::CaseInsensitive) == 0) return attrValues_[i];
  return QString();
}

QString TWPHTMLReader::Attribute(const QString& name) const {
  for (int i = 0; i < attrNames_.size(); ++i)
    if (attrNames_[i].compare(name, Qt::CaseInsensitive) == 0) return attrValues_[i];
  return QString();
}

QString TWPHTMLReader::Attribute(const char* name) const {
  for (int i = 0; i < attrNames_.size(); ++i)
    if (attrNames_[i].compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return attrValues_[i];
  return QString();
}

bool TWPHTMLReader::HasAttribute(const char* name) const {
  // This tells an attribute that is present but empty, such as a bare "checked", from one that is
  // absent.
  for (const QString& n : attrNames_)
    if (n.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
  return false;
}

void TWPHTMLReader::MainLoop() {
  qsizetype lastReport = 0;
  const int step = 65536;
  while (pos_ < text_.size()) {
    // Progress is reported at most once every 65536 characters.
    if (pos_ - lastReport > step) {
      lastReport = pos_;
      Engine->StepProgress(int(std::min<qsizetype>(pos_, INT32_MAX)));
    }
    // Each pass consumes one character; ReadTag and ReadEntity move pos_ past whatever they read.
    const QChar c = text_.at(pos_++);
    if (c == u'<') {
      ReadTag();
    } else if (c == u'&') {
      // Blanks waiting before an entity are written first, so "a &amp; b" keeps both of its
      // spaces.
      FlushBlank();
      ReadEntity();
    } else if (IsBlank(c)) {
      // In pre, or inside an object that keeps spaces, blanks are written as they are. Otherwise
      // they are only counted and later collapsed to one space. Blanks at the start of a paragraph
      // are dropped; in the title they are dropped only before its first character.
      if ((pre_ || (keepSpaces_ && openObject_)) && !titleCapture_) AppendChar(c.unicode());
      else if (!atParStart_ || (titleCapture_ && !Header->Title.isEmpty())) ++pendingBlanks_;
    } else if (c == u'\r' || c == u'\n') {
      // CR LF, a lone CR and a lone LF each end a line.
      if (c == u'\n' && pos_ >= 2 && text_.at(pos_ - 2) == u'\r') continue;
      if (keepSpaces_ && openObject_) {
        AppendChar(u'\n');
      } else if (pre_) {
        // In pre a line end becomes a line break inside a table cell and a paragraph without
        // spacing elsewhere. Outside pre a line end acts as a blank.
        if (inTable_) AppendLineBreak();
        else {
          NewParagraph();
          CurPar->SpaceBefore = CurPar->SpaceAfter = 0;
        }
      } else if (!atParStart_ || (titleCapture_ && !Header->Title.isEmpty())) {
        ++pendingBlanks_;
      }
    } else if (c.unicode() < 33) {
      // Any other control character below 33 is dropped.
      continue;
    } else {
      FlushBlank();
      AppendChar(c.unicode());
      pendingBlanks_ = 0;
      // Title text and skipped text do not count as content of the paragraph.
      if (!titleCapture_ && !skipContent_) atParStart_ = false;
    }
  }
}

void TWPHTMLReader::FlushBlank() {
  // Any run of blanks becomes at most one space. At the start of a paragraph nothing is written,
  // except in the title.
  if (pendingBlanks_ > 0 && (!atParStart_ || titleCapture_)) AppendChar(u' ');
  pendingBlanks_ = 0;
}

void TWPHTMLReader::AppendLineBreak() {
  if (skipContent_ || titleCapture_) return;
  // The base refuses line feeds: a placeholder takes the place, then the break.
  TWPTextReader::AppendChar(u' ');
  // The placeholder space is overwritten in the current line's last slot with the line feed code
  // 10.
  CurLine->Text[size_t(CurLine->Length - 1)] = 10;
  // After a break, leading blanks are dropped just as at the start of a paragraph.
  atParStart_ = true;
  pendingBlanks_ = 0;
}

void TWPHTMLReader::NewParagraph() {
  if (skipContent_) return;
  StartParagraph();
  TParagraph* p = CurPar;
  // After a heading closes, the next paragraph takes back the indents and spacing saved when it
  // opened. The flag is cleared here, so this happens once.
  if (restore_) {
    p->Indent = savedProps_.Indent;
    p->IndentLeft = savedProps_.IndentLeft;
    p->IndentRight = savedProps_.IndentRight;
    p->SpaceBefore = savedProps_.SpaceBefore;
    p->SpaceAfter = savedProps_.SpaceAfter;
    restore_ = false;
  } else {
    p->IndentRight = 0;
    // Inside a list a new paragraph is indented to the current level's indent.
    p->Indent = p->IndentLeft = int16_t(listLevel_ > 0 ? listIndent_ : 0);
  }
  p->StyleId = 0;
  p->Align = paralLeft;
  p->SpaceAfter = 50;
  // A paragraph of the text does not inherit a cell's or a rule's marks.
  p->Flags &= ~uint32_t(pfTableCell | pfCellHasNext | pfCellHasPrev | pfPageBreak);
  p->Objects.reset();
  pendingBlanks_ = 0;
  atParStart_ = true;
  // The keep-line-breaks flag follows pre_, so each paragraph carries the state that was in force
  // when it began.
  if (pre_) p->Flags |= pfKeepLineBreaks;
  else p->Flags &= ~uint32_t(pfKeepLineBreaks);
  TWPRTFText::MarkForFormat(p);
}

// ---- Entities and comments ----

void TWPHTMLReader::ReadEntity() {
  // pos_ is just after '&'. Up to 20 characters are read; ';', a blank or a control character ends
  // the name and is consumed. In "&amp b" the space is therefore used up.
  QString name;
  while (pos_ < text_.size() && name.size() < 20) {
    const QChar c = text_.at(pos_);
    if (c == u'&') break;  // read again as the next entity
    ++pos_;
    if (c == u';' || c.unicode() <= 32) break;
    name += c;
  }
  char32_t ch = 0;
  if (name.startsWith(u'#')) {
    bool ok = false;
    const uint n = name.mid(1).toUInt(&ok);
    if (ok && n > 0 && n <= 0x10FFFF && !(n >= 0xD800 && n <= 0xDFFF)) ch = n;
  } else {
    ch = HTMLEntityChar(name);
  }
  // An unknown or invalid entity writes nothing; its text has already been consumed, so "&foo;"
  // disappears.
  if (ch == 0) return;
  // Characters above the BMP are written as their two surrogate halves. Control characters other
  // than tab are dropped.
  if (ch > 0xFFFF) {
    AppendChar(QChar::highSurrogate(ch));
    AppendChar(QChar::lowSurrogate(ch));
  } else if (ch >= 32 || ch == 9) {
    AppendChar(char16_t(ch));
  }
  if (!titleCapture_ && !skipContent_) atParStart_ = false;
}

void TWPHTMLReader::ReadComment() {
  // pos_ is after "<!--"; comments nest.
  const qsizetype start = pos_ - 4;
  // The depth counts nested openers. "<!-- a <!-- b --> c -->" is read as one comment, and a
  // comment that is never closed takes the rest of the text.
  int level = 1;
  while (pos_ < text_.size() && level > 0) {
    if (text_.mid(pos_, 4) == QLatin1String("<!--")) {
      ++level;
      pos_ += 4;
    } else if (text_.mid(pos_, 3) == QLatin1String("-->")) {
      --level;
      pos_ += 3;
    } else {
      ++pos_;
    }
  }
  // The comment is skipped in any case; it is stored only when storing is on, outside skipped text
  // and the title, and when the engine is not in plain format.
  if (HTMLStoreComment == shcOFF || skipContent_ || titleCapture_ || !Engine || Engine->PlainFormat) return;
  const QString comment = text_.mid(start, pos_ - start);
  // Each comment becomes a footnote of kind '!' with a running number, and a single '!' character
  // in the text marks where it sits.
  TWPFootnoteRec* f = Engine->AddFootnote('!', ++commentCount_, QString());
  f->Comment = comment;
  const TAttr saved = Attr;
  Attr.Style |= afsIsFootnote;
  if (HTMLStoreComment == shcHiddenFootnote) Attr.Style |= afsHidden;
  // The marker takes the footnote flag and the footnote's id but never the insert-point or
  // automatic bits. The saved attributes are restored afterwards.
  Attr.Style &= ~WrtStyle(afsIsInsertpoint | afsAutomatic);
  Attr.Number = f->Id;
  TWPTextReader::AppendChar(u'!');
  Attr = saved;
}

// ---- Tags ----

bool TWPHTMLReader::ParseTag(qsizetype& p, QString& name, bool& closing, QStringList& names,
                             QStringList& values) const {
  // p starts after '<'. The tag name is lowercased and capped, and a '/' before it marks a closing
  // tag. The result is true with p after '>', or false when the text ends first.
  name.clear();
  names.clear();
  values.clear();
  closing = false;
  enum { InName, BeforeAttr, InAttrName, InValue } mode = InName;
  bool quoted = false, nameDone = false;
  QString attrName, value;
  auto store = [&] {
    // Attributes without a name are dropped. The count stops at MaxAttributes, and names and
    // values are cut to MaxAttributeLength.
    if (!attrName.isEmpty() && names.size() < MaxAttributes) {
      names << attrName.left(MaxAttributeLength);
      // Entities in values stand for their characters, as the writer escapes them.
      values << DecodeEntities(value).left(MaxAttributeLength);
    }
    attrName.clear();
    value.clear();
  };
  while (p < text_.size()) {
    const QChar c = text_.at(p++);
    if (c == u'>') {
      // An attribute still being read is stored when '>' ends the tag.
      if (mode == InAttrName || mode == InValue) store();
      return true;
    }
    const bool blank = c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
    switch (mode) {
      case InName:
        if (blank) {
          // Blanks before the name are ignored; a blank after it starts the attribute part.
          if (!name.isEmpty() || closing) mode = BeforeAttr;
        } else if (c == u'/' && name.isEmpty() && !closing) {
          closing = true;
        } else if (!nameDone) {
          if (name.size() < MaxTagName) name += c.toLower();
        }
        break;
      case BeforeAttr:
        if (!blank) {
          mode = InAttrName;
          // A '=' with no name before it starts a value that store() then drops, because the
          // attribute name is empty.
          if (c == u'=') mode = InValue;
          else attrName += c;
        }
        break;
      case InAttrName:
        if (c == u'=') mode = InValue;
        else if (blank) {
          // A name may stand alone or be followed by "=" after blanks.
          qsizetype q = p;
          while (q < text_.size() && (text_.at(q) == u' ' || text_.at(q) == u'\t')) ++q;
          if (q < text_.size() && text_.at(q) == u'=') {
            p = q + 1;
            mode = InValue;
            while (p < text_.size() && (text_.at(p) == u' ' || text_.at(p) == u'\t')) ++p;
          } else {
            // A name without '=' is stored with an empty value, for example "checked".
            store();
            mode = BeforeAttr;
          }
        } else if (attrName.size() < 1000) {
          attrName += c;
        }
        break;
      case InValue:
        if (c == u'"') {
          // Double quotes only switch quoting and are not stored, so title="a b" gives the value a
          // b. Single quotes stay part of the value.
          quoted = !quoted;
        } else if (blank && !quoted) {
          // Blanks before an unquoted value are skipped; a blank after a value ends it.
          if (!value.isEmpty()) {
            store();
            mode = BeforeAttr;
          }
        } else if (value.size() < 1000) {
          value += c;
        }
        break;
    }
  }
  if (mode == InAttrName || mode == InValue) store();
  return false;
}

void TWPHTMLReader::ReadTag() {
  // pos_ is after the '<' that MainLoop consumed; a comment is read by ReadComment instead of
  // being parsed as a tag.
  if (text_.mid(pos_, 3) == QLatin1String("!--")) {
    pos_ += 3;
    ReadComment();
    return;
  }
  bool closing = false;
  // The names and values stay in attrNames_ and attrValues_ for Attribute() until the next tag is
  // parsed.
  ParseTag(pos_, tagName_, closing, attrNames_, attrValues_);
  // A tag with no name, such as "<>", is consumed and ignored.
  if (tagName_.isEmpty()) return;
  if (openObject_) {
    // An open object sees every tag first; its closing tag finishes it.
    const QString text = (closing ? QStringLiteral("/") : QString()) + tagName_.toUpper();
    if (!openObject_->IsNotClosingTag(text, *this)) {
      openObject_ = nullptr;
      keepSpaces_ = false;
    }
    // Opening tags inside an object go only to the object; closing tags also reach the normal
    // handling below.
    if (!closing) return;
  } else if (!closing && (tagName_ == QLatin1String("img") || tagName_ == QLatin1String("textarea") ||
                   tagName_ == QLatin1String("input") || tagName_ == QLatin1String("select"))) {
    // These four element names become embedded objects and never reach the tag table.
    ObjectTag(tagName_);
    return;
  }
  // Tags that are not in the table are consumed and dropped.
  if (const THTMLTag* tag = FindHTMLTag(tagName_)) HandleTag(*tag, closing);
}

void TWPHTMLReader::HandleTag(const THTMLTag& tag, bool closing) {
  switch (tag.Group) {
    case hgFrame: FrameTag(tag, closing); break;
    case hgCharacter: CharacterTag(tag, closing); break;
    case hgAlign:
      // An alignment tag sets the current paragraph's alignment; its closing tag goes back to
      // left.
      if (!skipContent_) CurPar->Align = closing ? uint8_t(paralLeft) : uint8_t(tag.Sub);
      break;
    case hgParagraph: ParagraphTag(tag, closing); break;
    case hgTable: TableTag(tag, closing); break;
    case hgList: ListTag(tag, closing); break;
    case hgAnchor: AnchorTag(closing); break;
    case hgRule:
      if (!closing) RuleTag();
      break;
    // Content is dropped until the closing tag. This is a single flag, so nested skip tags are not
    // counted.
    case hgSkip: skipContent_ = !closing; break;
    case hgImage:
      break;  // images are objects, made before the table is asked
  }
}

// ---- Frame ----

void TWPHTMLReader::FrameTag(const THTMLTag& tag, bool closing) {
  switch (tag.Sub) {
    case 0:  // body
      // Body: a background image is loaded only when the engine allows it, and only a paint engine
      // receives the image itself.
      if (!closing && HasAttribute("background")) {
        const QString name = Attribute("background");
        if (Engine->BackgroundLoadFromFile) {
          const QImage image = RequestBitmap(name);
          if (!image.isNull()) {
            if (auto* paint = dynamic_cast<TWPRTFTextPaint*>(Engine)) paint->BackgroundImage = image;
            Engine->BackgroundFileName = name;
          }
        }
      }
      break;
    case 1:  // title
      // Title: the old title is cleared and characters are captured until the closing tag.
      if (!closing) Header->Title.clear();
      titleCapture_ = !closing;
      break;
    case 2:  // basefont
      // Basefont: its face, colours and size become the new base for relative sizes and <small>.
      ApplyFont(true, true);
      baseAttr_ = Attr;
      baseSize_ = PointsToHTMLSize(Attr.EffectiveSize());
      break;
  }
}

QImage TWPHTMLReader::RequestBitmap(const QString& fileName) {
  // The document's own folder or below: no absolute path, no "..", no URL,
  // found without regard to case; a link that leads out of it is refused too.
  const QString path = ResolveDocumentFile(HTMLFilePath, fileName);
  // The name could not be resolved to a file under the document's location.
  if (path.isEmpty()) return QImage();
  const QString folder = QFileInfo(HTMLFilePath).canonicalFilePath();
  const QString canonical = QFileInfo(path).canonicalFilePath();
  // The trailing '/' keeps out a sibling folder that shares the prefix. For example, with the
  // folder "/docs", the path "/docs2/a.bmp" fails while "/docs/img/a.bmp" passes.
  if (folder.isEmpty() || canonical.isEmpty() || !canonical.startsWith(folder + u'/')) return QImage();
  QFile file(canonical);
  // Files larger than 64 MiB are refused before they are read.
  if (!file.open(QIODevice::ReadOnly) || file.size() > (64 << 20)) return QImage();
  // Only bitmap files, their sizes checked before anything is allocated.
  QImage image;
  if (!DecodeBitmapFile(file.readAll(), image)) return QImage();
  return image;
}

// ---- Character formatting ----

void TWPHTMLReader::PushAttr() {
  // The stack holds at most 1000 entries; further pushes are ignored, so the pops that match them
  // restore an older state.
  if (attrStack_.size() < 1000) attrStack_.push_back(Attr);
}

void TWPHTMLReader::PopAttr() {
  // Restores the attributes in force before the matching opening tag, which unwinds nested <font>
  // and <pre> in order.
  if (attrStack_.empty()) return;  // an unmatched closing tag changes nothing
  Attr = attrStack_.back();
  attrStack_.pop_back();
}

int TWPHTMLReader::ColorIndex(int red, int green, int blue) {
  // The order is: an exact match among the used entries from 1 on, then a new entry while fewer
  // than 15 are used, then the nearest entry.
  const TColor colour = RGBValue(red, green, blue);
  for (int i = 1; i <= paletteUsed_ && i < TTextHeader::PaletteSize; ++i)
    if ((Header->Palette[size_t(i)] & 0xFFFFFF) == colour) return i;
  if (paletteUsed_ < 15) {
    ++paletteUsed_;
    Header->Palette[size_t(paletteUsed_)] = colour;
    Header->PaletteInUse[size_t(paletteUsed_)] = true;
    return paletteUsed_;
  }
  // No free entry: the nearest one.
  int best = 0;
  int64_t bestDistance = INT64_MAX;
  for (int i = 0; i < TTextHeader::PaletteSize; ++i) {
    const TColor c = Header->Palette[size_t(i)];
    const int64_t dr = (c & 0xFF) - red, dg = ((c >> 8) & 0xFF) - green, db = ((c >> 16) & 0xFF) - blue;
    const int64_t d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

void TWPHTMLReader::ApplyFont(bool face, bool sizes) {
  if (face && HasAttribute("face")) {
    QString name = Attribute("face").trimmed();
    if (name.compare(QLatin1String("courier"), Qt::CaseInsensitive) == 0) name = QStringLiteral("Courier New");
    if (!name.isEmpty()) {
      const int slot = Header->AddFont(name);
      // A slot beyond the usable font slots leaves the current font unchanged.
      if (slot < TTextHeader::UsableFontSlots) Attr.Font = uint8_t(slot);
    }
  }
  // A colour name that is not known keeps the colour parsed last in this tag.
  int r = 0, g = 0, b = 0;
  if (HasAttribute("color")) {
    ParseHTMLColor(Attribute("color"), r, g, b);
    Attr.SetTextColor(ColorIndex(r, g, b));
  }
  if (HasAttribute("bgcolor")) {
    ParseHTMLColor(Attribute("bgcolor"), r, g, b);
    Attr.SetBackColor(ColorIndex(r, g, b));
  }
  if (sizes && HasAttribute("size")) {
    const QString v = Attribute("size").trimmed();
    // A leading sign makes the size relative to baseSize_. With baseSize_ 3, "+2" gives 5 and "-5"
    // gives -2, which is clamped to 1. "4" is absolute, and every result stays within 1 to 7.
    const bool relative = v.startsWith(u'+') || v.startsWith(u'-');
    int n = HTMLNumber(v, relative ? 0 : 1);
    if (v.startsWith(u'-')) n = -n;
    const int size = std::clamp(relative ? baseSize_ + n : n, 1, 7);
    Attr.Size = uint8_t(HTMLSizeToPoints(size));
  }
}

void TWPHTMLReader::CharacterTag(const THTMLTag& tag, bool closing) {
  // Blanks before the tag become one blank; blanks right after it join that
  // one. Without blanks before it, a blank after the tag ("<b>bold</b> c")
  // separates words and stays.
  const bool blankBefore = pendingBlanks_ > 0 && !atParStart_;
  FlushBlank();
  // Once one blank has been written, leading-blank rules drop any blanks that follow the tag.
  if (blankBefore) atParStart_ = true;
  auto bit = [&](WrtStyle b) {
    // A closing tag clears the bit even if an outer tag set it too, so in "<b><b>x</b>y" the y is
    // not bold.
    if (closing) Attr.Style &= ~b;
    else Attr.Style |= b;
  };
  switch (tag.Sub) {
    case 1: bit(afsBold); break;
    case 2: bit(afsUnderline); break;
    case 3: bit(afsItalic); break;
    case 4: bit(afsSub); break;
    case 5: bit(afsSuper); break;
    case 6:  // pre
      if (closing) {
        pre_ = false;
        PopAttr();
      } else {
        PushAttr();
        pre_ = true;
        const int slot = Header->AddFont(QStringLiteral("Courier New"));
        if (slot < TTextHeader::UsableFontSlots) Attr.Font = uint8_t(slot);
        // Pre keeps only the automatic, bookmark and hyperlink bits, sets Courier New at 10 points
        // and saves the older attributes for </pre>.
        Attr.Style &= afsAutomatic | afsBookmark | afsHyperLink;
        Attr.Size = 10;
        CurPar->Flags |= pfKeepLineBreaks;
      }
      break;
    case 7:  // font
      if (closing) {
        PopAttr();
      } else {
        PushAttr();
        ApplyFont(true, true);
      }
      break;
    case 8:  // small
      // </small> returns to the base size, not to the size in force before the tag. At base size
      // 1, <small> changes nothing.
      if (closing) Attr.Size = uint8_t(HTMLSizeToPoints(baseSize_));
      else if (baseSize_ >= 2) Attr.Size = uint8_t(HTMLSizeToPoints(baseSize_ - 1));
      break;
  }
}

// ---- Paragraphs ----

void TWPHTMLReader::ApplyAlign(bool th) {
  // Without an "align" attribute a normal paragraph goes back to left. Unknown values leave the
  // alignment as it is.
  if (!HasAttribute("align")) {
    if (!th) CurPar->Align = paralLeft;  // a header cell stays centred
    return;
  }
  const QString v = Attribute("align").trimmed();
  if (v.compare(QLatin1String("center"), Qt::CaseInsensitive) == 0) CurPar->Align = paralCenter;
  else if (v.compare(QLatin1String("left"), Qt::CaseInsensitive) == 0) CurPar->Align = paralLeft;
  else if (v.compare(QLatin1String("right"), Qt::CaseInsensitive) == 0) CurPar->Align = paralRight;
  else if (v.compare(QLatin1String("justified"), Qt::CaseInsensitive) == 0 ||
           v.compare(QLatin1String("justify"), Qt::CaseInsensitive) == 0)
    CurPar->Align = paralBlock;
}

void TWPHTMLReader::ParagraphTag(const THTMLTag& tag, bool closing) {
  if (skipContent_) return;
  // The current paragraph has content if its line holds characters or it already spans more than
  // one line.
  const bool lineHasText = CurLine->Length > 0 || CurPar->FirstLine != CurLine;
  const bool numbered = CurPar->NumberStyle != 0 || CurPar->OutlineLevel != 0;
  switch (tag.Sub) {
    case 0: {  // p, br
      if (closing) return;
      // Inside a table, <p> and <br> only break the line within the cell.
      if (inTable_) {
        AppendLineBreak();
        return;
      }
      if (implicitPar_ && !lineHasText) {
        // The paragraph a closing heading opened takes this one's place.
      } else if (numbered) {
        NewParagraph();
        numberedStart_ = true;
      } else if (lineHasText || headingClosed_ || CurPar->Prev) {
        NewParagraph();
        breakPar_ = tag.Name[0] == 'b';
      }
      implicitPar_ = false;
      headingClosed_ = false;
      // Paragraphs from <p> and <br> have no spacing and are indented to the current list level.
      CurPar->SpaceBefore = CurPar->SpaceAfter = 0;
      CurPar->Indent = CurPar->IndentLeft = int16_t(listLevel_ > 0 ? levels_[size_t(listLevel_)].LeftIndent : 0);
      listStart_ = false;
      ApplyAlign();
      return;
    }
    case 1: {  // li
      if (closing) return;
      if (inTable_) {
        // Inside a table an item only breaks the line, and not right after the list opened.
        if (!listStart_) AppendLineBreak();
      } else if (!listStart_ && (lineHasText || numberedStart_)) {
        NewParagraph();
      }
      numberedStart_ = headingClosed_ = listStart_ = false;
      const ListLevel& level = levels_[size_t(listLevel_)];
      // Type 1 is a bullet: a number style with the bullet font is found or added, and an id above
      // 255 falls back to 0.
      if (listLevel_ > 0 && level.Type == 1) {
        TWPNumberStyleRec rec{};
        rec.Style = wp_bullet;
        const int font = Header->AddFont(EngineSettings().BulletFont);
        rec.BulletFont = uint8_t(font < TTextHeader::UsableFontSlots ? font : 0);
        const int id = Engine->NumberStyles.FindOrAddStyle(rec);
        CurPar->NumberStyle = uint8_t(id <= 255 ? id : 0);
        CurPar->OutlineLevel = 0;
      } else if (listLevel_ > 0 && level.Type >= 2) {
        CurPar->NumberStyle = 0;
        CurPar->OutlineLevel = 0;
        for (int i = 0; i < TWPOutlineStyles::Levels; ++i)
          if (Engine->Outline.Level[size_t(i)].Style == level.Type) {
            CurPar->OutlineLevel = uint8_t(i + 1);
            break;
          }
      }
      // Table cells keep their own indents; other items take the level's hanging indent and tab
      // set.
      if (!CurPar->Has(pfTableCell) && listLevel_ > 0) {
        CurPar->IndentLeft = int16_t(level.LeftIndent);
        CurPar->Indent = int16_t(level.FirstIndent);
        CurPar->TabSet = level.TabSet;
        CurPar->SpaceBefore = CurPar->SpaceAfter = 0;
      }
      ApplyAlign();
      return;
    }
    case 2:  // td, th
      if (closing) return;
      if (!inTable_) {
        // A cell outside a table starts a paragraph.
        if (lineHasText || CurPar->Prev) NewParagraph();
        // tag.Value 2 marks a header cell.
        ApplyAlign(tag.Value == 2);
        return;
      }
      StartCell(tag.Value == 2);
      return;
    case 3: {  // h1 to h8
      if (closing) {
        // The closing tag restores the character attributes saved at its opening. restore_ makes
        // the next NewParagraph bring back the saved indents and spacing.
        Attr = savedAttr_;
        restore_ = true;
        headingClosed_ = true;
        // What follows a heading is a paragraph of its own, so that a heading
        // written back reads back as one.
        if (lineHasText) {
          NewParagraph();
          headingClosed_ = false;
          implicitPar_ = true;
        }
        return;
      }
      if (lineHasText) NewParagraph();
      savedAttr_ = Attr;
      // The paragraph properties are saved before the heading changes them, so the closing tag can
      // restore them.
      savedProps_ = static_cast<const TParagraphProps&>(*CurPar);
      QString name = QStringLiteral("h%1").arg(tag.Value);
      int id = 0;
      // An existing style of this name gives the size, bold and italic bits, alignment, spacing
      // and indents; other character bits stay as they are.
      if (TWPParStyleRec* s = Engine->FindParStyle(name, id)) {
        Attr.Size = s->Rec.Attr.Size;
        Attr.Style = (Attr.Style & ~WrtStyle(afsBold | afsItalic)) | (s->Rec.Attr.Style & (afsBold | afsItalic));
        CurPar->Align = s->Rec.Align;
        CurPar->SpaceBefore = int16_t(s->Rec.SpaceBefore);
        CurPar->SpaceAfter = int16_t(s->Rec.SpaceAfter);
        CurPar->Indent = int16_t(s->Rec.Indent);
        CurPar->IndentLeft = int16_t(s->Rec.IndentLeft);
      } else {
        // Without a style, a row of the built-in table is used and registered as a new style, so
        // later headings of the same level find it. h1 maps to row 0.
        const Heading& h = kHeadings[std::min(tag.Value, uint8_t(7)) - 1];
        TParagraphRec rec;
        rec.Attr = Attr;
        rec.Attr.Size = uint8_t(h.Points);
        rec.Attr.Style = (Attr.Style & ~WrtStyle(afsBold | afsItalic)) | h.Style;
        rec.Align = uint8_t(h.Align);
        rec.SpaceBefore = h.SpaceBefore;
        rec.SpaceAfter = h.SpaceAfter;
        rec.Indent = h.FirstIndent;
        rec.IndentLeft = h.LeftIndent;
        Attr = rec.Attr;
        CurPar->Align = rec.Align;
        CurPar->SpaceBefore = int16_t(h.SpaceBefore);
        CurPar->SpaceAfter = int16_t(h.SpaceAfter);
        CurPar->Indent = int16_t(h.FirstIndent);
        CurPar->IndentLeft = int16_t(h.LeftIndent);
        id = Engine->AddParStyle(rec, name);
      }
      CurPar->StyleId = id;
      implicitPar_ = false;
      if (HasAttribute("align")) ApplyAlign();  // else the style's own alignment
      return;
    }
  }
}

// ---- Lists ----

void TWPHTMLReader::ListTag(const THTMLTag& tag, bool closing) {
  if (skipContent_) return;
  if (closing) {
    // The closing tag goes up one level before the indents below are chosen.
    if (listLevel_ > 0) --listLevel_;
    if (inTable_) {
      AppendLineBreak();
      return;
    }
    const bool lineHasText = CurLine->Length > 0 || CurPar->FirstLine != CurLine;
    // Text after the last item ends in a paragraph of its own; listStart_ and implicitPar_ let a
    // following <li> or <p> reuse that empty paragraph.
    if (lineHasText && !listStart_) {
      NewParagraph();
      listStart_ = true;
      implicitPar_ = true;
    }
    if (listLevel_ > 0) {
      CurPar->IndentLeft = int16_t(levels_[size_t(listLevel_)].LeftIndent);
      CurPar->Indent = int16_t(levels_[size_t(listLevel_)].FirstIndent);
      listIndent_ = levels_[size_t(listLevel_)].LeftIndent;
    } else {
      CurPar->IndentLeft = CurPar->Indent = 0;
      CurPar->NumberStyle = CurPar->OutlineLevel = 0;
      listIndent_ = 0;
    }
    return;
  }
  // Lists nested deeper than MaxListLevel are ignored.
  if (listLevel_ >= MaxListLevel) return;
  ++listLevel_;
  ListLevel& level = levels_[size_t(listLevel_)];
  level = ListLevel();
  if (tag.Sub == 1) {
    level.Type = 1;
  } else if (tag.Sub == 2) {
    const QString type = Attribute("type");
    const QChar t = type.isEmpty() ? QChar() : type.at(0);
    level.Type = t == u'A' ? wp_lg_a : t == u'a' ? wp_a : t == u'I' ? wp_lg_i : t == u'i' ? wp_i : wp_1;
  } else {
    // Any other list kind uses no numbering, clears spacing, keeps the current left indent and
    // opens no paragraph.
    level.Type = 0;
    CurPar->SpaceBefore = CurPar->SpaceAfter = CurPar->LineSpacing = 0;
    CurPar->Indent = 0;
    level.LeftIndent = listIndent_;
    return;
  }
  if (CurPar->Has(pfTableCell)) return;
  const bool lineHasText = CurLine->Length > 0 || CurPar->FirstLine != CurLine;
  if (lineHasText || headingClosed_) NewParagraph();
  // Level 1 gets a left indent of 576 rounded to a tab position and a first indent back to 0,
  // which is -576 if rounding keeps the values. Level 2 gets 1152 and again -576.
  level.LeftIndent = Header->RoundTabPosition(576 * listLevel_);
  level.FirstIndent = Header->RoundTabPosition(576 * (listLevel_ - 1)) - level.LeftIndent;
  listIndent_ = level.LeftIndent;
  // A tab stop at the left indent lines up the text after a bullet or number.
  Header->AddTabStop(level.LeftIndent, tkLeft);
  level.TabSet = Header->CurrentTabSet;
}

// ---- Anchors and rules ----

void TWPHTMLReader::AnchorTag(bool closing) {
  if (skipContent_) return;
  if (!closing) {
    if (HasAttribute("href")) {
      QString t = Attribute("href");
      while (t.startsWith(u' ') || t.startsWith(u'=')) t.remove(0, 1);
      target_ = t;
      Attr.Style |= afsHyperLink;
    }
    if (HasAttribute("name")) {
      const QString name = Attribute("name").left(TWPHTMLReader::MaxAttributeLength);
      // Bookmark names go into Engine->Strings, where an existing name is reused. The list is
      // capped at 65535 names, and the index is stored in Attr.Number.
      QStringList& list = Engine->Strings;
      int index = int(list.indexOf(name));
      if (index < 0 && list.size() < 65535) {
        list.append(name);
        index = int(list.size() - 1);
      }
      if (index >= 0) {
        Attr.Style |= afsBookmark;
        Attr.Number = uint16_t(index);
      }
    }
    return;
  }
  // On closing, the link target is written as hidden text right after the link text, with control
  // characters left out.
  if (Attr.Has(afsHyperLink)) {
    Attr.Style &= ~WrtStyle(afsHyperLink);
    Attr.Style |= afsHidden;
    for (QChar c : target_)
      if (c.unicode() >= 32) AppendChar(c.unicode());
    Attr.Style &= ~WrtStyle(afsHidden);
    target_.clear();
  }
  if (Attr.Has(afsBookmark)) {
    Attr.Style &= ~WrtStyle(afsBookmark);
    Attr.Number = 0;
  }
}

void TWPHTMLReader::RuleTag() {
  // Rules are ignored inside skipped content and inside tables.
  if (skipContent_ || inTable_) return;
  const TAttr saved = Attr;
  const TParagraphProps before = static_cast<const TParagraphProps&>(*CurPar);
  // An empty paragraph (after "<br>", a list or a heading) takes the rule.
  const bool lineHasText = CurLine->Length > 0 || CurPar->FirstLine != CurLine;
  if (lineHasText) NewParagraph();
  implicitPar_ = breakPar_ = false;
  // The "size" value, at least 1, is used as the marker's font size (capped at 255) and also picks
  // the border flags. Size 1 differs from every larger size.
  const int size = std::max(HTMLNumber(Attribute("size"), 1), 1);
  Attr.Size = uint8_t(std::min(size, 255));
  TParagraph* p = CurPar;
  p->BorderFlags = size == 1 ? 7 : 67;
  p->Indent = p->IndentLeft = 288;
  p->SpaceBefore = 25;
  p->SpaceAfter = p->LineSpacing = 0;
  p->Align = paralRight;
  // The rule paragraph holds one non-breaking space, so it has a line to carry its border.
  AppendChar(0xA0);
  Attr = saved;
  // The paragraph after the rule takes back the properties in force before it; listStart_ keeps a
  // following <li> from opening yet another paragraph.
  NewParagraph();
  CurPar->BorderFlags = 0;
  CurPar->Indent = before.Indent;
  CurPar->IndentLeft = before.IndentLeft;
  CurPar->SpaceBefore = before.SpaceBefore;
  CurPar->SpaceAfter = before.SpaceAfter;
  CurPar->LineSpacing = before.LineSpacing;
  CurPar->Align = before.Align;
  listStart_ = true;
}

void TWPHTMLReader::ObjectTag(const QString& name) {
  if (skipContent_ || titleCapture_ || Engine->PlainFormat) return;
  QString className;
  if (name == QLatin1String("img")) {
    QString src;
    ParseQuotedValue(Attribute("src"), src);
    // The object class for an image comes from the extension of "src"; with no extension or no
    // class found, TWPOImage is used.
    GetObjectClassForExtension(QFileInfo(src).suffix(), className);
    if (className.isEmpty() || QFileInfo(src).suffix().isEmpty()) className = QStringLiteral("TWPOImage");
  } else if (name == QLatin1String("textarea")) {
    className = QStringLiteral("TWPOMemo");
  } else if (name == QLatin1String("input")) {
    className = Attribute("type").trimmed().compare(QLatin1String("CHECKBOX"), Qt::CaseInsensitive) == 0
                    ? QStringLiteral("TWPOCheckBox")
                    : QStringLiteral("TWPOEdit");
  } else {
    className = QStringLiteral("TWPOCombobox");
  }
  const qsizetype eq = className.indexOf(u'=');
  // A class name of the form "X=Y" is cut down to the part after '='.
  if (eq >= 0) className = className.mid(eq + 1);
  TWPObject* object = nullptr;
  try {
    // A failure to create the object leaves none, and the tag is then dropped.
    object = dynamic_cast<TWPObject*>(CreateObjectByClassName(nullptr, className));
  } catch (...) {
    object = nullptr;  // a class that is not there leaves no object
  }
  if (!object) return;
  object->SetOwnerText(Engine);
  TTextObj* ref = Engine->AddObjectRef(object);
  object->SetCurrentRef(ref);
  bool takesContent = false;
  try {
    // The object reads its attributes through this reader. Its answer says whether it takes the
    // following content up to its closing tag.
    takesContent = object->ReadHTMLAttributes(name.toUpper(), *this);
  } catch (...) {
    takesContent = false;
  }
  object->SetCurrentRef(nullptr);
  ref->Width = object->WidthTW;
  ref->Height = object->HeightTW;
  ref->InUse = 1;
  FlushBlank();
  const TAttr saved = Attr;
  Attr.Style |= afsIsObject;
  Attr.Number = ref->Number;
  // The object character carries the object flag and the reference number, and a plain space
  // follows it.
  TWPTextReader::AppendChar(ObjectChar);
  CurLine->Flags |= lfHasObject;
  Attr = saved;
  TWPTextReader::AppendChar(u' ');
  atParStart_ = false;
  // From here on characters and tags go to the object until it declines a closing tag in ReadTag.
  if (takesContent) openObject_ = object;
  else keepSpaces_ = false;
}

// ---- Tables ----

TParObjectTable* TWPHTMLReader::CellData() { return Engine->GetParObjectTable(CurPar); }

int TWPHTMLReader::CountColumns() const {
  // Looks ahead to the matching closing tag without consuming anything.
  qsizetype p = pos_;
  int depth = 0, row = 0, widest = 0;
  QString name;
  QStringList names, values;
  bool closing = false;
  while (p < text_.size()) {
    const qsizetype open = text_.indexOf(u'<', p);
    if (open < 0) break;
    p = open + 1;
    if (text_.mid(p, 3) == QLatin1String("!--")) {
      const qsizetype end = text_.indexOf(QLatin1String("-->"), p + 3);
      if (end < 0) break;
      // Comments are stepped over without nesting.
      p = end + 3;
      continue;
    }
    ParseTag(p, name, closing, names, values);
    if (name == QLatin1String("table")) {
      if (closing) {
        if (depth == 0) break;
        --depth;
      } else {
        ++depth;
      }
    } else if (depth == 0 && !closing) {
      if (name == QLatin1String("tr")) {
        row = 0;
      } else if (name == QLatin1String("td") || name == QLatin1String("th")) {
        int span = 1;
        for (int i = 0; i < names.size(); ++i)
          if (names[i].compare(QLatin1String("colspan"), Qt::CaseInsensitive) == 0)
            span = std::clamp(HTMLNumber(values[i], 1), 1, 16);
        // Each cell adds its colspan, clamped to 1..16, and the row stays below MaxColumns. For
        // example, "<td colspan=2><td>" gives 3. A table without cells gives 0.
        row = std::min(row + span, MaxColumns - 1);
        widest = std::max(widest, row);
      }
    }
  }
  return widest;
}

void TWPHTMLReader::TableTag(const THTMLTag& tag, bool closing) {
  if (skipContent_) return;
  if (tag.Sub == 1) {  // tr
    // An opening <tr> fills the row before it; a closing </tr> is ignored.
    if (closing || !inTable_) return;
    CompleteRow();
    return;
  }
  if (!closing) {
    if (inTable_) {
      // A nested table only raises the nesting count, and its closing tag lowers it.
      ++nesting_;
      return;
    }
    rowspan_.fill(0);
    cellIndex_ = 0;
    nesting_ = 0;
    // Any "border" value other than "0" draws cell borders.
    cellBorders_ = HasAttribute("border") && Attribute("border").trimmed() != QLatin1String("0");
    columns_ = CountColumns();
    if (columns_ >= 1) {
      inTable_ = true;
      // 255 is split evenly among the columns: 3 columns give 85 each.
      defaultShare_ = 255 / columns_;
      startShare_ = 0;
    } else if (cellBorders_) {
      // A table without cells but with a border just borders the current paragraph.
      CurPar->BorderFlags = 61;
    }
    return;
  }
  if (!inTable_) return;
  if (nesting_ > 0) {
    --nesting_;
    return;
  }
  if (CurPar->BorderFlags & bfBorder) CurPar->BorderFlags |= bfBorderEnds;
  // The last row is filled before table mode ends, and the next paragraph drops every table mark;
  // of its flags only the format request is kept.
  CompleteRow();
  inTable_ = false;
  NewParagraph();
  CurPar->BorderFlags = 0;
  CurPar->TabSet = 0;
  CurPar->Flags &= pfNeedsFormat;
  CurPar->NumberStyle = CurPar->OutlineLevel = 0;
  CurPar->Objects.reset();
}

void TWPHTMLReader::MakeFillerCell(bool covered) {
  NewParagraph();
  TParagraph* p = CurPar;
  // Filler cells fill columns that a row leaves empty. The first and last columns get no link to a
  // previous or next cell.
  const bool first = cellIndex_ == 0;
  const bool last = cellIndex_ + 1 >= columns_;
  p->Flags |= pfTableCell | (first ? 0u : uint32_t(pfCellHasPrev)) | (last ? 0u : uint32_t(pfCellHasNext));
  p->BorderFlags = cellBorders_ ? 67 : 0;
  p->BorderWidth = cellBorders_ ? 1 : 0;
  p->SpaceBefore = 57;
  p->IndentLeft = 100;
  p->IndentRight = 0;
  TParObjectTable* t = CellData();
  t->WidthShare = uint8_t(std::max(defaultShare_, 1));
  t->StartShare = uint8_t(std::min(startShare_, 255));
  t->Span = 0;
  t->TableId = 0;
  // A cell covered by a rowspan above is marked as covered and keeps borders only on the table's
  // outer edges.
  if (covered) {
    t->Span = TParObjectTable::CoveredCell;
    p->BorderFlags = 0;
    if (cellBorders_) {
      if (first) p->BorderFlags = 17;
      if (last) p->BorderFlags |= 0x21;
    }
  }
  // For example, with 3 columns and cellIndex_ 1, the cell starts at share 85 and the next one at
  // 170.
  startShare_ = std::min(startShare_ + defaultShare_, 255);
  ++cellIndex_;
}

void TWPHTMLReader::CompleteRow() {
  // A row that has a cell is filled up to the column count, and a column still under a rowspan
  // counts down once. A row without cells adds nothing and counts nothing down.
  if (cellIndex_ > 0) {
    while (cellIndex_ < columns_) {
      const bool covered = cellIndex_ < MaxColumns && rowspan_[size_t(cellIndex_)] > 0;
      if (covered) --rowspan_[size_t(cellIndex_)];
      MakeFillerCell(covered);
    }
  }
  cellIndex_ = 0;
  startShare_ = 0;
}

void TWPHTMLReader::StartCell(bool th) {
  // Columns covered by a cell above first.
  bool clearedBefore = false;
  // Columns still covered from rows above get filler cells first. A border bit on the paragraph
  // before them is cleared once.
  while (cellIndex_ < columns_ && cellIndex_ < MaxColumns && rowspan_[size_t(cellIndex_)] > 0) {
    if (!clearedBefore && CurPar) {
      CurPar->BorderFlags &= ~uint16_t(0x20);
      clearedBefore = true;
    }
    --rowspan_[size_t(cellIndex_)];
    MakeFillerCell(true);
  }
  NewParagraph();
  TParagraph* p = CurPar;
  if (cellBorders_) {
    p->BorderFlags = columns_ == 1 ? 61 : 67;
    p->BorderWidth = 1;
  } else {
    p->BorderFlags = 0;
  }
  p->SpaceBefore = 0;
  p->IndentLeft = 0;
  p->IndentRight = 0;
  // A one-column table is made of plain bordered paragraphs, not cells; a header cell without
  // "align" is centred.
  if (columns_ == 1) {
    ApplyAlign(th);
    if (th && !HasAttribute("align")) p->Align = paralCenter;
    return;
  }
  p->Flags |= pfTableCell | (cellIndex_ > 0 ? uint32_t(pfCellHasPrev) : 0u);
  TParObjectTable* t = CellData();
  t->Span = 0;
  t->TableId = 0;
  const int firstColumn = cellIndex_;
  int share = defaultShare_;
  const QString colspan = Attribute("colspan");
  const QString width = Attribute("width");
  // For example, colspan=3 with 4 columns (63 each) gives share 189, moves three columns on and
  // stores Span 2 in the low four bits.
  if (HasAttribute("colspan") && cellIndex_ < columns_) {
    // The span's four bits hold at most 15 further columns.
    const int n = std::clamp(HTMLNumber(colspan, 1), 1, 16);
    share = n * defaultShare_;
    cellIndex_ += n;
    t->Span = uint8_t(n - 1);
  } else if (HasAttribute("width")) {
    const int w = HTMLNumber(width, 0);
    // A percentage is scaled to 255: "50%" gives (50*255+50)/100 = 128. Other widths keep only
    // their low byte.
    share = width.contains(u'%') ? (w * 255 + 50) / 100 : (w & 0xFF);
    ++cellIndex_;
  } else {
    ++cellIndex_;
  }
  share = std::clamp(share, 1, 255);
  const int rows = HTMLNumber(Attribute("rowspan"), 1);
  // For example, rowspan=3 gives n = 2, Span |= 0x20, and each column of this cell is covered in
  // the next two rows.
  if (rows > 1) {
    // Fourteen further rows at most: fifteen would read as a covered cell.
    const int n = std::min(rows - 1, 14);
    t->Span = uint8_t(t->Span | (n << 4));
    for (int c = firstColumn; c < cellIndex_ && c < MaxColumns; ++c) rowspan_[size_t(c)] = n;
    if (cellBorders_) p->BorderFlags = 55;
  }
  if (cellIndex_ < columns_) p->Flags |= pfCellHasNext;
  t->WidthShare = uint8_t(share);
  t->StartShare = uint8_t(std::min(startShare_, 255));
  startShare_ = std::min(startShare_ + share, 255);
  // A cell spanning every column is not made a table cell.
  if ((t->Span & 0x0F) >= columns_) p->Flags &= ~uint32_t(pfTableCell | pfCellHasNext | pfCellHasPrev);
  // A header cell is centred unless "align" says otherwise, because ApplyAlign without the
  // attribute keeps a header's alignment.
  if (th) p->Align = paralCenter;
  ApplyAlign(th);
}
