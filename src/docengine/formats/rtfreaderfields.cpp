// The RTF reader: fields, pictures and objects.
//
// A field instruction is collected while its group is open and evaluated when
// it closes: hyperlinks and symbols become characters, MERGEFIELD an insert
// point, other fields a field object. Pictures collect their hexadecimal data
// and become image objects when their group closes.
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "docengine/formats/rtfreader.h"
#include "docengine/model/bmpcodec.h"
#include "docengine/model/rtftextpaint.h"
#include "docengine/model/wpfield.h"
#include "docengine/model/wpimage.h"
#include "docengine/model/wpole.h"
#include "core/codec.h"
#include "core/numeric.h"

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
  // The first word names the field, the second is its mask; one object per
  // field name serves every place the field stands.
  const QStringList words = instruction.simplified().split(u' ', Qt::SkipEmptyParts);
  if (words.isEmpty() || !CurLine) return;
  const QString fieldName = words.at(0).left(MaxNameLength);
  const QString mask = words.size() > 1 ? words.at(1).left(MaxNameLength) : QString();
  const QString objName = u'#' + fieldName + QStringLiteral("FIELD");
  TTextObj* ref = Engine->FindObjectRefByName(objName);
  if (!ref) {
    auto* field = new TWPObjectField();
    field->SetFieldName(fieldName);
    field->SetFieldMask(mask);
    field->SetObjName(objName);
    field->SetOwnerText(Engine);
    ref = Engine->AddObjectRef(field);
    ref->Layer = uint8_t(inSpecialText_ ? (specialIsHeader_ ? 1 : 2) : 0);
  }
  ref->InUse = 1;
  StoreObjectChar(ref->Number);
}

QString TWPRtfReader::SafeDocumentPath(const QString& name) const {
  // A file a document names is taken only from the document's own folder or
  // below it: a relative name, no "..", no drive, no URL. The name is kept;
  // the file itself is loaded later through the same rule.
  QString rel = name.trimmed();
  rel.replace(u'\\', u'/');
  if (rel.isEmpty() || rel.startsWith(u'/') || rel.contains(u':')) return QString();
  const QStringList parts = rel.split(u'/', Qt::SkipEmptyParts);
  if (parts.isEmpty()) return QString();
  for (const QString& part : parts)
    if (part == QLatin1String("..") || part == QLatin1String(".")) return QString();
  return name.trimmed();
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

int TWPRtfReader::InsertObject(QObject* object, int goalWidth, int goalHeight) {
  TTextObj* ref = Engine->AddObjectRef(object);
  if (goalWidth > 0) ref->Width = goalWidth;
  if (goalHeight > 0) ref->Height = goalHeight;
  if (objTag_) ref->ObjTag = objTag_;
  if (objWidth_ > 0) ref->Width = objWidth_;
  if (objHeight_ > 0) ref->Height = objHeight_;
  objTag_ = objWidth_ = objHeight_ = 0;
  ref->Layer = uint8_t(inSpecialText_ ? (specialIsHeader_ ? 1 : 2) : 0);
  return ref->Number;
}

int TWPRtfReader::InsertPicture(const QString& fileName, int goalWidth, int goalHeight) {
  const bool oleOpen = ole_.Open;
  ole_.Open = false;
  if (!CurLine || !richText_) return 0;
  if (picture_.ScaleX) goalWidth = MulDiv(goalWidth, picture_.ScaleX, 100);
  if (picture_.ScaleY) goalHeight = MulDiv(goalHeight, picture_.ScaleY, 100);
  TTextObj* ref = nullptr;
  const QString linked = !fileName.isEmpty() ? fileName : picture_.FileName;
  try {
    if (!linked.isEmpty()) {
      // A picture linked by its file name; the file loads later, from the
      // document's folder only.
      const QString name = SafeDocumentPath(linked);
      QString className;
      GetObjectClassForExtension(QFileInfo(name).suffix(), className);
      if (name.isEmpty() || className.isEmpty() || QFileInfo(name).suffix().isEmpty()) return 0;
      auto* object = dynamic_cast<TWPObject*>(CreateObjectByClassName(nullptr, className));
      if (!object) return 0;
      object->SetOwnerText(Engine);
      object->SetStreamName(name);
      object->ReadFromStream(nullptr);
      if (!fileName.isEmpty()) {
        object->WidthTW = goalWidth;
        object->HeightTW = goalHeight;
      }
      ref = Engine->FindObjectRef(InsertObject(object, 0, 0));
    } else if (picture_.EngineObject) {
      QBuffer data(&picture_.Data);
      data.open(QIODevice::ReadOnly);
      int height = 0, width = 0, tag = 0;
      QString name;
      TWPObject* object = CreateObjectFromStream(Engine, nullptr, data, height, width, name, tag);
      if (!object) return 0;
      TTextObj* existing = name.isEmpty() ? nullptr : Engine->FindObjectRefByName(name);
      if (existing && existing->Obj && !object->ControlObject) {
        // One object under one name: another reference to it.
        delete object;
        ref = Engine->AddObjectRef(existing->Obj);
      } else {
        try {
          object->ReadFromStream(&data);
        } catch (...) {
          delete object;
          throw;
        }
        ref = Engine->AddObjectRef(object);
      }
      ref->Width = width;
      ref->Height = height;
      ref->ObjTag = tag;
      ref->Layer = uint8_t(inSpecialText_ ? (specialIsHeader_ ? 1 : 2) : 0);
      if (picture_.Position == tpParagraphRelative || picture_.Position == tpPageRelative) {
        ref->PositionMode = picture_.Position;
        ref->Anchor = picture_.Position == tpParagraphRelative ? CurPar->Index : 0;
        ref->RelX = picture_.RelX;
        ref->RelY = picture_.RelY;
        ref->Wrap = picture_.Wrap;
        ref->Positioned = 1;
      }
      engineObjectRead_ = true;
    } else if (picture_.Background) {
      // The text's background picture, decoded only when its size is sane.
      auto* paint = dynamic_cast<TWPRTFTextPaint*>(Engine);
      QImage image;
      if (paint && DecodeBitmapFile(picture_.Data, image)) paint->BackgroundImage = image;
      return 0;
    } else if (engineObjectRead_) {
      // The standard picture after an engine object is that object for other readers.
      engineObjectRead_ = false;
      return 0;
    } else {
      QString className;
      if (oleOpen) className = EmbeddedObjectClassName();
      if (className.isEmpty())
        GetObjectClassForExtension(picture_.Kind != pkMetafile ? QStringLiteral(".BMP") : QStringLiteral(".WMF"),
                                   className);
      if (className.isEmpty()) return 0;
      auto* object = dynamic_cast<TWPObject*>(CreateObjectByClassName(nullptr, className));
      if (!object) return 0;
      object->SetOwnerText(Engine);
      TWPRTFReadContext context;
      TWPRTFPictureBlock& p = context.Picture;
      p.GoalWidth = picture_.GoalWidth;
      p.GoalHeight = picture_.GoalHeight;
      p.Width = picture_.Width;
      p.Height = picture_.Height;
      p.ScaleX = picture_.ScaleX;
      p.ScaleY = picture_.ScaleY;
      p.Planes = picture_.Planes ? picture_.Planes : 1;
      p.BitsPerPixel = picture_.BitsPerPixel;
      p.BytesPerRow = picture_.BytesPerRow;
      p.MetafileMapMode = picture_.MappingMode;
      p.PictureKind = picture_.Kind;
      context.PictureData = picture_.Data;
      TWPRTFObjectBlock block;
      if (oleOpen) {
        block.ClassName = ole_.ClassName;
        block.ObjectName = ole_.Name;
        block.Time = ole_.Time;
        block.Width = ole_.Width;
        block.Height = ole_.Height;
        block.Update = ole_.Update;
        block.Data = ole_.Data;
        context.Object = &block;
      }
      object->IOObject = nullptr;
      try {
        object->ReadRTF(context);
      } catch (...) {
        delete object;
        throw;
      }
      ref = Engine->FindObjectRef(InsertObject(object, goalWidth, goalHeight));
    }
  } catch (...) {
    // An object that cannot be made or read leaves nothing; reading goes on.
    return 0;
  }
  if (ref && ref->PositionMode == tpInLine) {
    ref->InUse = 1;
    StoreObjectChar(ref->Number);
  }
  return 0;
}
