// The RTF reader: fields, pictures and objects.
//
// A field instruction is collected while its group is open and evaluated when
// it closes: hyperlinks and symbols become characters, MERGEFIELD an insert
// point, other fields a field object. Pictures collect their hexadecimal data
// and become image objects when their group closes.
#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "docengine/formats/rtfreader.h"
#include "docengine/model/rtftextio.h"
#include "core/codec.h"

namespace {

bool StartsWith(const QString& s, const char* prefix) {
  return s.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

// The text after a keyword: a quoted part, or the text up to the next blank.
QString FirstArgument(const QString& rest) {
  QString s = rest.trimmed();
  if (s.startsWith(u'"')) {
    const qsizetype end = s.indexOf(u'"', 1);
    return end < 0 ? s.mid(1) : s.mid(1, end - 1);
  }
  qsizetype end = 0;
  while (end < s.size() && s.at(end).unicode() > 32) ++end;
  return s.left(end);
}

}  // namespace

// ---- Field instruction and result characters ----

void TWPRtfReader::FieldInstructionChar(int ch) {
  if (ch <= 0 || ch > 0xFFFF || ch == LineBreakCode) return;
  if (instruction_.size() >= MaxInstruction) return;
  if (instruction_.isEmpty() && ch <= 32) return;
  if (instEscape_) {
    // A switch such as \* MERGEFORMAT is dropped up to the next blank.
    if (ch > 32) return;
    instEscape_ = false;
  }
  if (ch == '"') instQuote_ = !instQuote_;
  if (ch == '\\' && !instQuote_) {
    instEscape_ = true;
    return;
  }
  instruction_ += QChar(char16_t(ch));
}

void TWPRtfReader::FieldResultChar(int ch) {
  if (ch == 13 || ch == 10 || ch <= 0 || ch > 0xFFFF) return;
  if (ch == LineBreakCode) ch = 10;
  if (pendingInsertPoint_ > 0) {
    TAttr a = Attr;
    a.Style |= afsIsInsertpoint;
    a.Style &= ~WrtStyle(afsAutomatic);
    a.Number = uint16_t(pendingInsertPoint_);
    AppendStored(char16_t(ch), a);
    automaticNumber_ = pendingInsertPoint_;
    pendingInsertPoint_ = 0;
    parDirty_ = true;
  } else if (automaticNumber_ > 0) {
    TAttr a = Attr;
    a.Style |= afsAutomatic;
    a.Style &= ~WrtStyle(afsIsInsertpoint);
    a.Number = uint16_t(automaticNumber_);
    AppendStored(char16_t(ch), a);
    parDirty_ = true;
  }
  // Any other field result is dropped: the field shows its own text.
}

// ---- Evaluating an instruction ----

int TWPRtfReader::EvaluateField() {
  const QString inst = instruction_;
  if (StartsWith(inst, "REF ")) {
    // A reference to a bookmark shows nothing of its own here; its result is dropped.
    return 0;
  }
  if (StartsWith(inst, "HYPERLINK ")) {
    FieldHyperlink(inst.mid(10));
  } else if (StartsWith(inst, "SYMBOL ")) {
    FieldSymbol(inst.mid(7));
  } else if (StartsWith(inst, "MERGEFIELD ")) {
    FieldMergeField(inst.mid(11));
  } else if (StartsWith(inst, "INCLUDEPICTURE ") || StartsWith(inst, "IMPORT ")) {
    FieldIncludePicture(inst.mid(inst.indexOf(u' ') + 1));
  } else {
    FieldObject(inst);
  }
  return 0;
}

void TWPRtfReader::FieldHyperlink(const QString& rest) {
  QString target = rest.trimmed();
  if (target.size() >= 2 && target.startsWith(u'"')) {
    const qsizetype end = target.indexOf(u'"', 1);
    target = end < 0 ? target.mid(1) : target.mid(1, end - 1);
  }
  TAttr a = Attr;
  a.Style |= afsHyperLink;
  for (QChar c : target)
    if (c.unicode() >= 4) AppendStored(c.unicode(), a);
  parDirty_ = true;
}

void TWPRtfReader::FieldSymbol(const QString& rest) {
  qsizetype i = 0;
  while (i < rest.size() && rest.at(i) == u' ') ++i;
  int code = 0;
  while (i < rest.size() && rest.at(i).isDigit() && code < 65536) code = code * 10 + rest.at(i++).digitValue();
  if (code <= 3 || code > 0xFFFF) return;
  // The font name is the first quoted text after the code.
  QString font;
  const qsizetype open = rest.indexOf(u'"', i);
  if (open >= 0) {
    const qsizetype close = rest.indexOf(u'"', open + 1);
    font = rest.mid(open + 1, close < 0 ? -1 : close - open - 1).trimmed();
  }
  TAttr a = Attr;
  if (!font.isEmpty()) {
    const int slot = Header->AddFont(font);
    if (slot < TTextHeader::UsableFontSlots) a.Font = uint8_t(slot);
  }
  const bool symbol = a.Font < TTextHeader::FontSlots && Header->Fonts[a.Font].Charset == 2;
  char16_t ch = char16_t(code);
  if (!symbol && code >= 0x80 && code < 0x100) ch = codec::ansiChar(uchar(code)).unicode();
  AppendStored(ch, a);
  parDirty_ = true;
}

void TWPRtfReader::FieldMergeField(const QString& rest) {
  const QString entry = FirstArgument(rest);
  if (entry.isEmpty()) return;
  const qsizetype eq = entry.indexOf(u'=');
  const QString name = eq < 0 ? entry : entry.left(eq);
  const QString value = eq < 0 ? QString() : entry.mid(eq + 1);
  TWPList& points = Engine->InsertPoints;
  // An insert point of the same name is the same insert point.
  int id = points.IndexOfName(name);
  if (id == 0) {
    if (points.Count() >= 65535) return;
    id = points.AddWithValue(name, value, nullptr);
  }
  if (id > 0 && id <= 65535) pendingInsertPoint_ = id;
}

void TWPRtfReader::FieldRef(const QString&) {}

void TWPRtfReader::FieldObject(const QString& instruction) {
  // Field objects need the text-object classes; without them a field shows
  // nothing.
  (void)instruction;
}

QString TWPRtfReader::SafeDocumentPath(const QString& name) const {
  // A file a document names is taken only from the document's own folder or
  // below it: no absolute path, no "..", no URL.
  if (name.isEmpty() || HTMLFilePath.isEmpty()) return QString();
  QString rel = name;
  rel.replace(u'\\', u'/');
  if (rel.startsWith(u'/') || rel.contains(u':')) return QString();
  const QStringList parts = rel.split(u'/', Qt::SkipEmptyParts);
  for (const QString& part : parts)
    if (part == QLatin1String("..") || part == QLatin1String(".")) return QString();
  if (parts.isEmpty()) return QString();
  QString base = HTMLFilePath;
  base.replace(u'\\', u'/');
  const QString full = QDir(base).filePath(parts.join(u'/'));
  const QString canonicalBase = QFileInfo(base).canonicalFilePath();
  const QString canonical = QFileInfo(full).canonicalFilePath();
  if (canonicalBase.isEmpty() || canonical.isEmpty()) return QString();
  if (!canonical.startsWith(canonicalBase + u'/')) return QString();  // a link that leads out
  return canonical;
}

void TWPRtfReader::FieldIncludePicture(const QString& rest) {
  if (engineObjectRead_) {
    engineObjectRead_ = false;
    return;
  }
  QString name = FirstArgument(rest);
  name.replace(QLatin1String("\\\\"), QLatin1String("\\"));
  InsertPicture(name, picture_.GoalWidth, picture_.GoalHeight);
  picture_.GoalWidth = picture_.GoalHeight = 0;
}

// ---- Pictures ----

int TWPRtfReader::CompletePicture() {
  if (!pictureOpen_) return 0;
  FlushHex();
  pictureOpen_ = false;
  const int r = InsertPicture(QString(), picture_.GoalWidth, picture_.GoalHeight);
  picture_ = TPictureBlock();
  return r;
}

int TWPRtfReader::InsertPicture(const QString& fileName, int goalWidth, int goalHeight) {
  (void)fileName;
  (void)goalWidth;
  (void)goalHeight;
  if (!picture_.EngineObject && !picture_.Background && engineObjectRead_) engineObjectRead_ = false;
  ole_.Open = false;
  return 0;
}

int TWPRtfReader::InsertObject(QObject* object, int goalWidth, int goalHeight) {
  (void)object;
  (void)goalWidth;
  (void)goalHeight;
  return 0;
}
