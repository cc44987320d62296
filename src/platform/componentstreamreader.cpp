// Reading the binary component form; see componentstream.h.
//
// Every read checks the bytes left first, so a length or count that runs past
// the data is caught before anything is allocated for it, and the nesting of
// objects, lists and collections is bounded by MaxStreamDepth.
#include <QtEndian>
#include <cstring>

#include "core/codec.h"
#include "platform/componentstream.h"
#include "core/errors.h"

namespace {

// Walks a byte range from a start offset, and every read checks the bytes left through Need before
// touching data; a failure throws EReadError naming the current offset. Callers copy pos() back
// only after a whole read succeeds.
class ImageReader {
 public:
  ImageReader(const char* data, qsizetype size, qsizetype pos) : data_(data), size_(size), pos_(pos) {}
  qsizetype pos() const { return pos_; }

  [[noreturn]] void Fail(const QString& what) const {
    throw EReadError(QStringLiteral("%1 at offset %2").arg(what).arg(pos_));
  }
  void Need(qsizetype n) const {
    // Comparing size_ - pos_ with n cannot overflow the way pos_ + n could, and a negative n is
    // refused outright.
    if (n < 0 || size_ - pos_ < n) Fail(QStringLiteral("Stream read error"));
  }
  quint8 Peek() const { Need(1); return quint8(data_[pos_]); }
  quint8 Byte() { Need(1); return quint8(data_[pos_++]); }
  template <typename T>
  T Number() {
    Need(sizeof(T));
    T v = qFromLittleEndian<T>(data_ + pos_);
    pos_ += qsizetype(sizeof(T));
    return v;
  }
  QByteArray Bytes(qsizetype n) {
    Need(n);
    QByteArray b(data_ + pos_, n);
    pos_ += n;
    return b;
  }
  qsizetype Length32() {
    const qint32 n = Number<qint32>();
    if (n < 0) Fail(QStringLiteral("Invalid length"));
    Need(n);
    return n;
  }
  QString ShortString() {
    // A length byte, then that many code-page bytes, so at most 255.
    const quint8 n = Byte();
    Need(n);
    QString s = codec::fromAnsi(data_ + pos_, n);
    pos_ += n;
    return s;
  }
  void Signature() {
    Need(4);
    if (std::memcmp(data_ + pos_, "TPF0", 4) != 0) Fail(QStringLiteral("Invalid stream format"));
    pos_ += 4;
  }

  StreamObject Object(int depth);
  StreamValue Value(int depth);

 private:
  // Each value and object costs far more memory than its bytes, so their number
  // is bounded as well as their nesting.
  void Deeper(int depth) {
    // depth measures nesting, while items_ counts every value and object across the whole image,
    // however shallow.
    if (depth > MaxStreamDepth) Fail(QStringLiteral("Stream nesting too deep"));
    if (++items_ > MaxStreamItems) Fail(QStringLiteral("Stream holds too many values"));
  }
  StreamValue IntegerValue();
  void Properties(std::vector<StreamProperty>& out, int depth);

  const char* data_;
  qsizetype size_;
  qsizetype pos_;
  qsizetype items_ = 0;
};

// Reads a whole value, then refuses anything but Int8, Int16 or Int32, the kinds the writer also
// demands for child positions and item indexes.
StreamValue ImageReader::IntegerValue() {
  // Child positions and item indexes are 32-bit at most.
  StreamValue v = Value(0);
  if (!v.IsInteger() || v.Type == StreamValueType::Int64) Fail(QStringLiteral("Invalid property value"));
  return v;
}

void ImageReader::Properties(std::vector<StreamProperty>& out, int depth) {
  // Properties run until a zero byte; Peek has shown that the byte exists, so ++pos_ steps over
  // it.
  while (Peek() != 0) {
    StreamProperty p;
    p.Name = ShortString();
    p.Value = Value(depth + 1);
    out.push_back(std::move(p));
  }
  ++pos_;
}

StreamValue ImageReader::Value(int depth) {
  Deeper(depth);
  StreamValue v;
  const quint8 type = Byte();
  // Type bytes above Double's 21 are not kinds. Null is refused below, because a zero byte here
  // only ever ends a list, a property run or a collection.
  if (type > quint8(StreamValueType::Double)) Fail(QStringLiteral("Invalid property value"));
  v.Type = StreamValueType(type);
  switch (v.Type) {
    case StreamValueType::Null: Fail(QStringLiteral("Invalid property value"));
    case StreamValueType::List:
      while (Peek() != 0) v.List.push_back(Value(depth + 1));
      ++pos_;
      break;
    case StreamValueType::Int8: v.Int = qint8(Byte()); break;
    case StreamValueType::Int16: v.Int = Number<qint16>(); break;
    case StreamValueType::Int32: v.Int = Number<qint32>(); break;
    case StreamValueType::Int64: v.Int = Number<qint64>(); break;
    case StreamValueType::Currency: v.Int = Number<qint64>(); break;
    case StreamValueType::Extended:
      v.Bytes = Bytes(10);
      v.Float = ExtendedToDouble(v.Bytes.constData());
      break;
    case StreamValueType::Single: {
      const quint32 bits = Number<quint32>();
      float f;
      std::memcpy(&f, &bits, 4);
      v.Float = f;
      break;
    }
    case StreamValueType::Double: case StreamValueType::Date: {
      const quint64 bits = Number<quint64>();
      std::memcpy(&v.Float, &bits, 8);
      break;
    }
    case StreamValueType::String: case StreamValueType::Ident: v.Text = ShortString(); break;
    case StreamValueType::LString: {
      const qsizetype n = Length32();
      // Length32 has already checked that n bytes remain.
      v.Text = codec::fromAnsi(data_ + pos_, n);
      pos_ += n;
      break;
    }
    case StreamValueType::WString: {
      const qint32 count = Number<qint32>();
      // Each character takes two bytes, so a count above half the bytes left fails before resize
      // allocates anything: 1,000,000 characters with 10 bytes left are refused at once.
      if (count < 0 || count > (size_ - pos_) / 2) Fail(QStringLiteral("Invalid length"));
      v.Text.resize(count);
      for (qint32 i = 0; i < count; ++i) v.Text[i] = QChar(char16_t(Number<quint16>()));
      break;
    }
    case StreamValueType::Utf8String:
      v.Bytes = Bytes(Length32());
      // The raw bytes are kept, so the writer can give them back unchanged while they still decode
      // to Text.
      v.Text = QString::fromUtf8(v.Bytes);
      break;
    case StreamValueType::Binary: v.Bytes = Bytes(Length32()); break;
    case StreamValueType::Set:
      for (;;) {
        // A Set ends at an empty name, which is a zero length byte.
        QString name = ShortString();
        if (name.isEmpty()) break;
        v.Set << name;
      }
      break;
    case StreamValueType::Collection:
      while (Peek() != 0) {
        StreamCollectionItem item;
        // An item has an index only when its next byte is an Int8, Int16 or Int32 kind. Then a
        // List byte (1) must open the item's properties, which end at their own zero byte.
        const quint8 t = Peek();
        if (t == quint8(StreamValueType::Int8) || t == quint8(StreamValueType::Int16) ||
            t == quint8(StreamValueType::Int32)) {
          item.HasIndex = true;
          item.Index = IntegerValue();
        }
        if (Byte() != quint8(StreamValueType::List)) Fail(QStringLiteral("Invalid property value"));
        Properties(item.Properties, depth + 1);
        v.Items.push_back(std::move(item));
      }
      ++pos_;
      break;
    case StreamValueType::False: case StreamValueType::True: case StreamValueType::Nil: break;
  }
  return v;
}

StreamObject ImageReader::Object(int depth) {
  Deeper(depth);
  StreamObject o;
  // A first byte whose high nibble is 0xF is a filer-flags byte carrying the flags in its low
  // nibble; 0xF2, for example, sets ffChildPos, so an integer child position follows.
  if ((Peek() & 0xF0) == 0xF0) {
    o.Flags = Byte() & 0x0F;
    if (o.Flags & ffChildPos) o.ChildPos = IntegerValue();
  }
  o.ClassName = ShortString();
  if (o.ClassName.isEmpty()) Fail(QStringLiteral("Invalid stream format"));
  o.Name = ShortString();
  Properties(o.Properties, depth);
  while (Peek() != 0) o.Children.push_back(Object(depth + 1));
  ++pos_;
  return o;
}

}  // namespace

StreamObject ReadComponentImage(const QByteArray& bytes, qsizetype& pos) {
  // pos may equal the size; Signature then fails for lack of bytes.
  if (pos < 0 || pos > bytes.size()) throw EReadError(QStringLiteral("Stream read error"));
  ImageReader r(bytes.constData(), bytes.size(), pos);
  r.Signature();
  StreamObject o = r.Object(0);
  // pos is written only here, so any throw leaves the caller's pos where it was.
  pos = r.pos();
  return o;
}

StreamObject ReadComponentImage(const QByteArray& bytes) {
  qsizetype pos = 0;
  StreamObject o = ReadComponentImage(bytes, pos);
  if (pos != bytes.size()) throw EReadError(QStringLiteral("Data after the end of the component at offset %1").arg(pos));
  return o;
}

StreamResourceHeader ReadResourceHeader(const QByteArray& bytes, qsizetype& pos) {
  if (pos < 0 || pos > bytes.size()) throw EReadError(QStringLiteral("Stream read error"));
  ImageReader r(bytes.constData(), bytes.size(), pos);
  // The three bytes must be 0xFF, then resource type 10 as a little-endian 16-bit value; anything
  // else raises EInvalidImage before a single read.
  if (bytes.size() - pos < 3 || quint8(bytes[pos]) != 0xFF || quint8(bytes[pos + 1]) != 10 || bytes[pos + 2] != 0)
    throw EInvalidImage(QStringLiteral("Invalid stream format"));
  r.Bytes(3);
  StreamResourceHeader h;
  const qsizetype start = r.pos();
  // The name ends at the first zero byte; with none left in the data, the read fails with
  // EReadError.
  const qsizetype end = bytes.indexOf('\0', start);
  if (end < 0) r.Fail(QStringLiteral("Stream read error"));
  h.Name = codec::fromAnsi(bytes.constData() + start, end - start);
  r.Bytes(end - start + 1);
  h.Flags = r.Number<quint16>();
  h.Size = r.Number<quint32>();
  // Need proves that Size bytes follow the header without consuming them, so pos ends at the start
  // of the image.
  r.Need(qsizetype(h.Size));
  pos = r.pos();
  return h;
}

StreamObject ReadComponentResource(const QByteArray& bytes, qsizetype& pos, StreamResourceHeader* header) {
  qsizetype p = pos;
  StreamResourceHeader h = ReadResourceHeader(bytes, p);
  // The image is read from its window only, so it cannot reach past the size.
  const QByteArray window = QByteArray::fromRawData(bytes.constData() + p, qsizetype(h.Size));
  qsizetype inner = 0;
  StreamObject o = ReadComponentImage(window, inner);
  // pos ends after the image itself, which may stop short of the size the header gives.
  pos = p + inner;
  if (header) *header = h;
  return o;
}
