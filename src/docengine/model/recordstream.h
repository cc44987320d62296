// Little-endian record streaming: 32-bit integers and the header record that
// precedes embedded object data (class name and sizes).
//
// Reading walks a cursor over a byte buffer and checks every length against
// the buffer's end, so truncated or forged data is refused instead of read past.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

class QIODevice;

// The header of embedded object data: version, format, class name, the topic
// and item name lengths and the size of the native data that follows.
struct TWPRTFOLEHeader {
  int32_t OleVersion = 0x0501;
  int32_t FormatId = 2;  // embedded
  QString ClassName;
  int32_t TopicNameLength = 0;
  int32_t ItemNameLength = 0;
  int32_t NativeDataSize = 0;
};

void WriteInt32(int32_t value, QIODevice& stream);
// False, with the cursor unchanged, when fewer than four bytes are left.
bool ReadInt32(int32_t& value, const char*& cursor, const char* end);
void WriteInfoRecord(const TWPRTFOLEHeader& record, QIODevice& stream);
// The cursor after the record, or null when the data is short or a length is
// impossible.
const char* ReadInfoRecord(TWPRTFOLEHeader& record, const char* cursor, const char* end);
