// The OLE box; see wpole.h.
#include "docengine/model/wpole.h"

#include <QBuffer>

#include "docengine/model/rtftext.h"
#include "core/codec.h"

namespace {

// A function-local static holding the class name handed to the RTF reader; it stays empty until
// WPOleObjInit sets it.
QString& EmbeddedClass() {
  static QString name;
  return name;
}

// The container header is "BDOC", the draw aspect, and the size at offset 8, each four bytes, so
// native data starts at byte 12.
constexpr int ContainerHeaderSize = 12;

}  // namespace

QString EmbeddedObjectClassName() { return EmbeddedClass(); }

// Reads version, format and the class-name length; the format must equal 2. The last byte counted
// in the name length is not decoded (length-1 characters).
bool ParseOleObjectData(const QByteArray& data, QString& className, QByteArray& native) {
  const char* cursor = data.constData();
  const char* const end = cursor + data.size();
  int32_t version = 0, format = 0, length = 0;
  if (!ReadInt32(version, cursor, end) || !ReadInt32(format, cursor, end) || !ReadInt32(length, cursor, end))
    return false;
  if (format != 2 || length < 1 || end - cursor < length) return false;
  className = codec::fromAnsi(cursor, length - 1);
  cursor += length;
  // Topic and item names are length-prefixed strings, empty for an embedded object.
  for (int i = 0; i < 2; ++i) {
    int32_t n = 0;
    // Negative lengths are refused before the end check, so a negative count can never move the
    // cursor backwards.
    if (!ReadInt32(n, cursor, end) || n < 0 || end - cursor < n) return false;
    cursor += n;
  }
  int32_t size = 0;
  if (!ReadInt32(size, cursor, end) || size < 0 || end - cursor < size) return false;
  // Any bytes after the native data are ignored.
  native = QByteArray(cursor, size);
  return true;
}

// A box starts as a transparent control object; activation clears Transparent.
TWPOOLEBox::TWPOOLEBox(QObject* owner) : TWPOImage(owner) {
  ControlObject = true;
  Transparent = true;
}

void TWPOOLEBox::BeginEdit() {
  // There is no server to open the object in on this platform: the box stays
  // closed and keeps showing its result picture.
}

void TWPOOLEBox::EndEdit() {
  TWPOImage::EndEdit();
  // ContentDrawn is cleared and the text repaints this object, so the next paint redraws it.
  ContentDrawn = false;
  RepaintObjectInText(OwnerText(), this);
}

void TWPOOLEBox::OleActivated() {
  active_ = true;
  Transparent = false;
}

void TWPOOLEBox::OleDeactivated() {
  // Deactivation goes through EndEdit first, so a repaint is requested before active_ drops.
  EndEdit();
  active_ = false;
}

QByteArray TWPOOLEBox::ObjectData() const {
  // Bytes read from RTF win. Otherwise a header with the class name and native size is written
  // ahead of the native data. With neither, the result is empty, and WriteRTF then falls back to
  // the picture.
  if (!objectData_.isEmpty()) return objectData_;
  if (nativeData_.isEmpty()) return QByteArray();
  QBuffer b;
  b.open(QIODevice::WriteOnly);
  TWPRTFOLEHeader h;
  h.ClassName = oleClassName_;
  h.NativeDataSize = int32_t(nativeData_.size());
  WriteInfoRecord(h, b);
  b.write(nativeData_);
  return b.data();
}

void TWPOOLEBox::ReadContents(QIODevice& stream) {
  const QString tag = contentTag_.toUpper();
  // Any tag other than OOO, compared case-insensitively, is an ordinary picture stream.
  if (tag != QLatin1String("OOO")) {
    TWPOImage::ReadContents(stream);
    return;
  }
  const QByteArray data = stream.readAll();
  nativeData_.clear();
  objectData_.clear();
  // Both data fields are cleared first, so a short or foreign stream leaves the box without object
  // data.
  if (data.size() < ContainerHeaderSize || !data.startsWith("BDOC")) return;
  const char* cursor = data.constData() + 8;
  int32_t size = 0;
  // The size follows the tag and the draw aspect; the 12-byte minimum above makes sure its four
  // bytes exist.
  ReadInt32(size, cursor, data.constData() + data.size());
  // The size is the container's word: it must fit the bytes that follow.
  if (size < 0 || size > data.size() - ContainerHeaderSize) return;
  nativeData_ = data.mid(ContainerHeaderSize, size);
  // The result picture follows the container's data (this system's own
  // addition: with no server to draw the object, it is all the box shows).
  const QByteArray rest = data.mid(ContainerHeaderSize + size);
  // The trailing picture is a 3-character tag, a NUL at index 3, then the file bytes; more than 4
  // bytes means at least one picture byte.
  if (rest.size() > 4 && rest[3] == '\0') {
    const QString tag = QString::fromLatin1(rest.left(3));
    QBuffer picture;
    picture.setData(rest.mid(4));
    picture.open(QIODevice::ReadOnly);
    const QString saved = contentTag_;
    // The tag is swapped to the picture's only for the base read and then restored, so the box
    // keeps its own tag.
    contentTag_ = tag;
    TWPOImage::ReadContents(picture);
    contentTag_ = saved;
  }
}

// Writes the layout ReadContents expects: "BDOC", 1 as the second word, the size, the native data,
// then the picture tag, a NUL and the picture.
void TWPOOLEBox::WriteContents(QIODevice& stream) {
  if (contentTag_.toUpper() != QLatin1String("OOO")) {
    TWPOImage::WriteContents(stream);
    return;
  }
  // When only RTF object data was read, the native data is taken out of it first.
  if (nativeData_.isEmpty() && !objectData_.isEmpty()) {
    QString name;
    ParseOleObjectData(objectData_, name, nativeData_);
  }
  stream.write("BDOC", 4);
  WriteInt32(1, stream);
  WriteInt32(int32_t(nativeData_.size()), stream);
  stream.write(nativeData_);
  const QString tag = TWPOImage::GetContentTag();
  // With no picture tag from the base class, nothing follows the native data.
  if (tag.isEmpty()) return;
  const QString saved = contentTag_;
  contentTag_ = tag;
  stream.write(tag.toLatin1() + '\0');
  TWPOImage::WriteContents(stream);
  contentTag_ = saved;
}

void TWPOOLEBox::WriteRTF(QIODevice& stream) {
  const QByteArray data = ObjectData();
  // Set convertToMetafile_, or no data at all, writes only the picture.
  if (convertToMetafile_ || data.isEmpty()) {
    // Without object data the box is its result picture.
    TWPOImage::WriteRTF(stream);
    return;
  }
  QString className = oleClassName_;
  // Falls back to the class read from RTF when no OLE class name is known.
  if (className.isEmpty()) className = DescClassName;
  auto ascii = [&](const QString& s) { stream.write(codec::toAnsi(s)); };
  // Opens the embedded-object group with class, size and rsltmerge. The objdata bytes come from
  // WriterHook; without a hook that group stays empty.
  ascii(QStringLiteral("{\\object\\objemb{\\*\\objclass ") + className + QStringLiteral("}\\objw%1\\objh%2")
            .arg(WidthTW).arg(HeightTW) + QStringLiteral("\\rsltmerge{\\*\\objdata\r\n"));
  if (WriterHook) WriterHook(data);
  ascii(QStringLiteral("}\r\n{\\result"));
  // The result group carries the picture that the box shows.
  WritePictureRTF(stream);
  ascii(QStringLiteral("}}"));
}

void TWPOOLEBox::ReadRTF(const TWPRTFReadContext& context) {
  TWPOImage::ReadRTF(context);
  // Only an RTF reader context with an object block sets the OLE fields; otherwise only the
  // picture was read.
  if (!context.FromRTFReader || !context.Object) return;
  const TWPRTFObjectBlock& o = *context.Object;
  objectData_ = o.Data;
  nativeData_.clear();
  QString name;
  // A parsed class name replaces the block's. On failure the native data is emptied, while
  // objectData_ still holds the raw bytes for writing back.
  if (ParseOleObjectData(o.Data, name, nativeData_)) oleClassName_ = name;
  else nativeData_.clear();  // kept as bytes; nothing a server could load
  if (oleClassName_.isEmpty()) oleClassName_ = o.ClassName;
  DescClassName = o.ClassName;
  DescObjectName = o.ObjectName;
  DescTime = o.Time;
  DescWidth = o.Width;
  DescHeight = o.Height;
}

void WPOleObjInit() {
  // Setting the class name announces support, so EmbeddedObjectClassName stops returning empty.
  EmbeddedClass() = QStringLiteral("TWPOOLEBox");
  RegisterClassOnce<TWPOOLEBox>(QStringLiteral("TWPOOLEBox"));
}
