// Record streaming: little-endian integers and the object-data header record,
// written and read back, and short data refused.
#include <QBuffer>

#include "modeltest.h"

using RecordStreamTest = ModelTest;

TEST_F(RecordStreamTest, IntegersAreLittleEndian) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Each integer is written as four bytes, lowest first. For example, 0x01020304 gives 04 03 02
  // 01, and -2 gives fe ff ff ff.
  WriteInt32(0x01020304, buffer);
  WriteInt32(-2, buffer);
  EXPECT_EQ(bytes, QByteArray::fromHex("04030201feffffff"));
  const char* cursor = bytes.constData();
  const char* end = cursor + bytes.size();
  int32_t v = 0;
  ASSERT_TRUE(ReadInt32(v, cursor, end));
  EXPECT_EQ(v, 0x01020304);
  ASSERT_TRUE(ReadInt32(v, cursor, end));
  EXPECT_EQ(v, -2);
  // After two reads the cursor sits at end. A third read finds fewer than four bytes, returns
  // false and leaves the cursor there.
  EXPECT_FALSE(ReadInt32(v, cursor, end));
  EXPECT_EQ(cursor, end);
}

TEST_F(RecordStreamTest, InfoRecordRoundTripAndShortData) {
  TWPRTFOLEHeader h;
  // The class name is 11 characters. The size check below shows it is written one byte per
  // character, so the é takes a single byte.
  h.ClassName = QString::fromUtf8("Paint.Pict\u00E9");
  h.TopicNameLength = 0;
  h.ItemNameLength = 0;
  h.NativeDataSize = 1234;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  WriteInfoRecord(h, buffer);
  // Byte layout: bytes 0..11 are the leading integers, bytes 12..22 are the name, byte 23 is its
  // NUL, and bytes 24..35 are the trailing integers.
  ASSERT_EQ(bytes.size(), 12 + 12 + 12);  // three integers, 11 bytes + NUL, three integers
  EXPECT_EQ(bytes.mid(0, 12), QByteArray::fromHex("01050000020000000c000000"));
  EXPECT_EQ(bytes.at(23), '\0');

  TWPRTFOLEHeader back;
  const char* end = bytes.constData() + bytes.size();
  // A full read returns the position just past the record. The third leading integer (0x0c = 12)
  // gives the name length including the NUL.
  EXPECT_EQ(ReadInfoRecord(back, bytes.constData(), end), end);
  EXPECT_EQ(back.ClassName, h.ClassName);
  EXPECT_EQ(back.NativeDataSize, 1234);
  EXPECT_EQ(back.OleVersion, 0x0501);
  // Cuts at 4, 13 and 30 fall inside the leading integers, the name and the trailing integers.
  // Each must give nullptr, not a partial header.
  for (int cut : {4, 13, 30})
    EXPECT_EQ(ReadInfoRecord(back, bytes.constData(), bytes.constData() + cut), nullptr) << cut;
  QByteArray forged = bytes;
  // Byte 8 is the low byte of the name-length integer. Setting it to 127 claims more name bytes
  // than the 36-byte record holds.
  forged[8] = char(0x7F);  // a name longer than the data
  EXPECT_EQ(ReadInfoRecord(back, forged.constData(), forged.constData() + forged.size()), nullptr);
}
