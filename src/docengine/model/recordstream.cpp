// Little-endian integers and the object-data header record.
#include "docengine/model/recordstream.h"

#include <QIODevice>

#include "core/codec.h"

// The low byte is written first whatever the host order, so -1 becomes FF FF FF FF.
void WriteInt32(int32_t value, QIODevice& stream) {
  const auto v = uint32_t(value);
  const char bytes[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
  stream.write(bytes, 4);
}

// The bytes are combined as unsigned values so that high bytes do not sign-extend. A null cursor
// counts as no data.
bool ReadInt32(int32_t& value, const char*& cursor, const char* end) {
  if (!cursor || end - cursor < 4) return false;
  const auto* b = reinterpret_cast<const unsigned char*>(cursor);
  value = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
  cursor += 4;
  return true;
}

// The name's length includes its terminating NUL, so an empty class name writes a length of 1 and
// one zero byte.
void WriteInfoRecord(const TWPRTFOLEHeader& r, QIODevice& stream) {
  const QByteArray name = codec::toAnsi(r.ClassName);
  WriteInt32(r.OleVersion, stream);
  WriteInt32(r.FormatId, stream);
  WriteInt32(int32_t(name.size() + 1), stream);
  stream.write(name.constData(), name.size() + 1);  // with its NUL
  WriteInt32(r.TopicNameLength, stream);
  WriteInt32(r.ItemNameLength, stream);
  WriteInt32(r.NativeDataSize, stream);
}

const char* ReadInfoRecord(TWPRTFOLEHeader& r, const char* cursor, const char* end) {
  int32_t length = 0;
  if (!ReadInt32(r.OleVersion, cursor, end) || !ReadInt32(r.FormatId, cursor, end) ||
      !ReadInt32(length, cursor, end))
    return nullptr;
  // A length below 1 could not hold the NUL. The name is decoded without its last byte, which the
  // cursor then skips.
  if (length < 1 || end - cursor < length) return nullptr;
  r.ClassName = codec::fromAnsi(cursor, length - 1);
  cursor += length;
  if (!ReadInt32(r.TopicNameLength, cursor, end) || !ReadInt32(r.ItemNameLength, cursor, end) ||
      !ReadInt32(r.NativeDataSize, cursor, end))
    return nullptr;
  return cursor;
}
