// Writing the binary component form; see componentstream.h.
//
// Each value is written in the kind it carries, so what the reader gave comes
// back byte for byte. Names and texts that do not fit their field raise
// EFilerError rather than write an image the reader would refuse.
#include <QtEndian>
#include <cstring>

#include "core/codec.h"
#include "platform/componentstream.h"
#include "core/errors.h"

namespace {

// Appends everything to out; a throw leaves out half written, and each caller builds its own
// writer locally, so nothing half written is returned.
class ImageWriter {
 public:
  QByteArray out;

  void Byte(quint8 b) { out.append(char(b)); }
  template <typename T>
  void Number(T v) {
    char buf[sizeof(T)];
    qToLittleEndian<T>(v, buf);
    out.append(buf, sizeof(T));
  }
  void ShortString(const QString& s) {
    const QByteArray b = codec::toAnsi(s);
    // The reader's length byte cannot count more than 255.
    if (b.size() > 255) throw EFilerError(QStringLiteral("Name too long: %1").arg(s.left(40)));
    Byte(quint8(b.size()));
    out.append(b);
  }
  void Length32(qsizetype n) {
    if (n > INT32_MAX) throw EFilerError(QStringLiteral("Value too large"));
    Number<qint32>(qint32(n));
  }
  void Properties(const std::vector<StreamProperty>& props) {
    for (const StreamProperty& p : props) {
      if (p.Name.isEmpty()) throw EFilerError(QStringLiteral("Property without a name"));
      ShortString(p.Name);
      Value(p.Value);
    }
    Byte(0);
  }
  void Value(const StreamValue& v);
  void Object(const StreamObject& o);
};

void ImageWriter::Value(const StreamValue& v) {
  // The kind byte goes first, as the reader reads the kind before the payload.
  Byte(quint8(v.Type));
  switch (v.Type) {
    case StreamValueType::Null: throw EFilerError(QStringLiteral("Invalid property value"));
    case StreamValueType::List:
      for (const StreamValue& item : v.List) Value(item);
      Byte(0);
      break;
    case StreamValueType::Int8:
      // Each integer kind checks its own range, so a value is never cut short: an Int8 holding 300
      // raises rather than being written as another number.
      if (v.Int < -128 || v.Int > 127) throw EFilerError(QStringLiteral("Invalid property value"));
      Byte(quint8(qint8(v.Int)));
      break;
    case StreamValueType::Int16:
      if (v.Int < -32768 || v.Int > 32767) throw EFilerError(QStringLiteral("Invalid property value"));
      Number<qint16>(qint16(v.Int));
      break;
    case StreamValueType::Int32:
      if (v.Int < INT32_MIN || v.Int > INT32_MAX) throw EFilerError(QStringLiteral("Invalid property value"));
      Number<qint32>(qint32(v.Int));
      break;
    case StreamValueType::Int64: case StreamValueType::Currency: Number<qint64>(v.Int); break;
    case StreamValueType::Extended:
      // The bytes read are kept, so a value the double cannot carry exactly
      // still comes back unchanged.
      if (v.Bytes.size() == 10) {
        const double kept = ExtendedToDouble(v.Bytes.constData());
        if (std::memcmp(&kept, &v.Float, sizeof kept) == 0) {
          out.append(v.Bytes);
          break;
        }
      }
      out.append(DoubleToExtended(v.Float));
      break;
    case StreamValueType::Single: {
      // Narrows to float; a value that came from a Single comes back with the same bits.
      const float f = float(v.Float);
      quint32 bits;
      std::memcpy(&bits, &f, 4);
      Number<quint32>(bits);
      break;
    }
    case StreamValueType::Double: case StreamValueType::Date: {
      quint64 bits;
      std::memcpy(&bits, &v.Float, 8);
      Number<quint64>(bits);
      break;
    }
    case StreamValueType::String: case StreamValueType::Ident: ShortString(v.Text); break;
    case StreamValueType::LString: {
      const QByteArray b = codec::toAnsi(v.Text);
      Length32(b.size());
      out.append(b);
      break;
    }
    case StreamValueType::WString:
      // The count is in UTF-16 code units, which the reader takes as two bytes each.
      Length32(v.Text.size());
      for (QChar c : v.Text) Number<quint16>(c.unicode());
      break;
    case StreamValueType::Utf8String: {
      // The kept bytes are used while they still decode to Text; otherwise Text is encoded again.
      const QByteArray b = QString::fromUtf8(v.Bytes) == v.Text ? v.Bytes : v.Text.toUtf8();
      Length32(b.size());
      out.append(b);
      break;
    }
    case StreamValueType::Binary:
      Length32(v.Bytes.size());
      out.append(v.Bytes);
      break;
    case StreamValueType::Set:
      for (const QString& name : v.Set) {
        // An empty name would be read back as the end of the set.
        if (name.isEmpty()) throw EFilerError(QStringLiteral("Invalid property value"));
        ShortString(name);
      }
      Byte(0);
      break;
    case StreamValueType::Collection:
      for (const StreamCollectionItem& item : v.Items) {
        if (item.HasIndex) {
          // The index must be a kind the reader's IntegerValue accepts.
          if (!item.Index.IsInteger() || item.Index.Type == StreamValueType::Int64)
            throw EFilerError(QStringLiteral("Invalid property value"));
          Value(item.Index);
        }
        Byte(quint8(StreamValueType::List));
        Properties(item.Properties);
      }
      Byte(0);
      break;
    case StreamValueType::False: case StreamValueType::True: case StreamValueType::Nil: break;
  }
}

void ImageWriter::Object(const StreamObject& o) {
  // Flags must fit the low nibble, since the high nibble marks the flags byte.
  if (o.Flags & ~0x0F) throw EFilerError(QStringLiteral("Invalid filer flags"));
  // A class name of 240 bytes or more would read as a flags byte, so such a
  // name always gets one.
  if (o.Flags || codec::toAnsi(o.ClassName).size() >= 0xF0) {
    Byte(quint8(0xF0 | o.Flags));
    if (o.Flags & ffChildPos) {
      if (!o.ChildPos.IsInteger() || o.ChildPos.Type == StreamValueType::Int64)
        throw EFilerError(QStringLiteral("Invalid child position"));
      Value(o.ChildPos);
    }
  }
  // The reader refuses an object with an empty class name.
  if (o.ClassName.isEmpty()) throw EFilerError(QStringLiteral("Object without a class name"));
  ShortString(o.ClassName);
  ShortString(o.Name);
  Properties(o.Properties);
  for (const StreamObject& child : o.Children) Object(child);
  Byte(0);
}

}  // namespace

QByteArray WriteComponentImage(const StreamObject& root) {
  ImageWriter w;
  w.out.append("TPF0", 4);
  w.Object(root);
  return w.out;
}

QByteArray WriteComponentResource(const StreamObject& root, const QString& name, quint16 flags) {
  const QByteArray image = WriteComponentImage(root);
  // A zero byte in the name would end the name early when ReadResourceHeader reads it.
  QByteArray nameBytes = codec::toAnsi(name.toUpper());
  if (nameBytes.contains('\0')) throw EFilerError(QStringLiteral("Invalid resource name"));
  ImageWriter w;
  w.Byte(0xFF);
  // Written as a 16-bit 10, it becomes the bytes 0x0A 0x00 that ReadResourceHeader checks.
  w.Number<quint16>(10);
  w.out.append(nameBytes);
  w.Byte(0);
  w.Number<quint16>(flags);
  // Size counts only the image, so the reader's window spans it exactly.
  w.Number<quint32>(quint32(image.size()));
  w.out.append(image);
  return w.out;
}
