// The protected-program codec: the block cipher against the published Blowfish
// vectors and the stream rules, and the lh5 unpacker through round trips with
// the test packer, hand-made blocks, and damaged and truncated input.
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "interpreter/lzhunpack.h"
#include "interpreter/prxcodec.h"
#include "core/errors.h"
#include "prxtestpack.h"

namespace {

// CodecInit runs before and after every test, so a key schedule or round count set by one test
// never carries into the next.
class ProgramCipher : public testing::Test {
 protected:
  void SetUp() override { CodecInit(); }
  void TearDown() override { CodecInit(); }
};

struct BlockVector {
  const char* Key;
  quint64 Plain, Cipher;
};

TEST_F(ProgramCipher, PublishedBlowfishVectorsWithSixteenRounds) {
  const BlockVector vectors[] = {
      {"0000000000000000", 0x0000000000000000ull, 0x4EF997456198DD78ull},
      {"FFFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFFFull, 0x51866FD5B85ECB8Aull},
      {"3000000000000000", 0x1000000000000001ull, 0x7D856F9A613063F2ull},
      {"1111111111111111", 0x1111111111111111ull, 0x2466DD878B963C9Dull},
      {"0123456789ABCDEF", 0x1111111111111111ull, 0x61F9C3802281B096ull},
      {"7CA110454A1A6E57", 0x01A1D6D039776742ull, 0x59C68245EB05282Bull},
  };
  for (const BlockVector& v : vectors) {
    const QByteArray key = QByteArray::fromHex(v.Key);
    // Each vector sets its own key, so the schedule under test is only the one derived from that
    // key.
    ASSERT_TRUE(CipherSetKey(reinterpret_cast<const unsigned char*>(key.constData()), int(key.size())));
    std::uint32_t l = std::uint32_t(v.Plain >> 32), r = std::uint32_t(v.Plain);
    CipherEncryptBlock(l, r);
    EXPECT_EQ((quint64(l) << 32) | r, v.Cipher) << v.Key;
    CipherDecryptBlock(l, r);
    EXPECT_EQ((quint64(l) << 32) | r, v.Plain) << v.Key;
  }
}

TEST_F(ProgramCipher, DefaultTableIsTheFractionOfPi) {
  // The assertions below show the layout of CipherDefaultTable: the first 18 P entries, then the
  // four S-boxes of 256 each. P[18] is read from index 18 + 4 × 256 = 1042, after the S-boxes.
  CipherReset();
  EXPECT_EQ(Cipher().Rounds, 16);
  EXPECT_EQ(Cipher().P[0], 0x243F6A88u);
  EXPECT_EQ(Cipher().P[17], 0x8979FB1Bu);
  EXPECT_EQ(Cipher().S[0][0], 0xD1310BA6u);
  EXPECT_EQ(Cipher().S[3][255], 0x3AC372E6u);
  EXPECT_EQ(CipherDefaultTable[1042], Cipher().P[18]);
}

TEST_F(ProgramCipher, RoundCounts) {
  const unsigned char key[] = "round key";
  // Pairs of requested and used rounds. Even counts from 2 to 32 stay as asked, 7 rises to 8, and
  // 0, 1 and 40 fall back to 16.
  struct { int Asked, Used; } cases[] = {{16, 16}, {7, 8}, {2, 2}, {32, 32}, {1, 16}, {40, 16}, {0, 16}};
  std::uint32_t sixteen[2] = {1, 2};
  ASSERT_TRUE(CipherSetKey(key, 9));
  CipherEncryptBlock(sixteen[0], sixteen[1]);
  for (auto c : cases) {
    ASSERT_TRUE(CipherSetKey(key, 9, nullptr, c.Asked));
    EXPECT_EQ(Cipher().Rounds, c.Used) << c.Asked;
    std::uint32_t l = 1, r = 2;
    CipherEncryptBlock(l, r);
    // The block must match the reference exactly when 16 rounds are used and differ for any other
    // count. Decryption must still invert it either way.
    EXPECT_EQ(l == sixteen[0] && r == sixteen[1], c.Used == 16) << c.Asked;
    CipherDecryptBlock(l, r);
    EXPECT_EQ(l, 1u);
    EXPECT_EQ(r, 2u);
  }
}

TEST_F(ProgramCipher, EmptyKeyIsRefused) {
  EXPECT_FALSE(CipherKeyFromString(QByteArray()));
  QByteArray stream = "0123456789abcdef";
  // With an empty key the stream must come back byte for byte, not garbled by some default
  // schedule.
  DecipherStream(stream, QByteArray());
  EXPECT_EQ(stream, QByteArray("0123456789abcdef"));
}

TEST_F(ProgramCipher, StreamDecipheredInWholeBlocksOnly) {
  const QByteArray key = "the body key";
  const QByteArray plain = "ABCDEFGHIJKLM";  // 13 bytes: one block and 5 left over
  QByteArray stream = prxtest::Encipher(plain, key);
  // Only the first 8 bytes form a whole block. The 5 bytes after it pass through unchanged in both
  // directions.
  EXPECT_NE(stream.left(8), plain.left(8));
  EXPECT_EQ(stream.mid(8), plain.mid(8));
  DecipherStream(stream, key);
  EXPECT_EQ(stream, plain);

  QByteArray empty;
  DecipherStream(empty, key);
  EXPECT_TRUE(empty.isEmpty());
}

TEST_F(ProgramCipher, KeyScheduleIsWipedAfterAStream) {
  QByteArray stream(64, 'x');
  DecipherStream(stream, "some key");
  // After DecipherStream the schedule is back to the default table. S[1][7] sits at index 18 + 256
  // + 7 = 281 in that layout.
  EXPECT_EQ(Cipher().P[0], CipherDefaultTable[0]);
  EXPECT_EQ(Cipher().S[1][7], CipherDefaultTable[18 + 256 + 7]);
}

// Unpacks from offset 0 into a fresh buffer, so the result holds only the unpacked bytes.
QByteArray Unpack(const QByteArray& packed) {
  QByteArray out;
  LZHUnpackStream(packed, 0, out);
  return out;
}

// A seeded generator keeps the random cases the same on every run.
QByteArray RandomBytes(int n, quint32 seed) {
  QRandomGenerator gen(seed);
  QByteArray b(n, '\0');
  for (char& c : b) c = char(gen.bounded(256));
  return b;
}

// Builds lines that repeat short fragments, so the packer finds many matches. Numbers like i % 97
// and i * 7 % 13 vary the lines without making them unique.
QByteArray ProgramText(int lines) {
  QByteArray t;
  for (int i = 0; i < lines; ++i)
    t += "LINE" + QByteArray::number(i % 97) + "\tEV [A" + QByteArray::number(i) + "] = 'value " +
         QByteArray::number(i * 7 % 13) + "' ;IF A>" + QByteArray::number(i % 5) + "\r\n";
  return t;
}

TEST(LzhUnpack, RoundTrips) {
  struct Case {
    const char* Name;
    QByteArray Data;
    int BlockSymbols;
  } cases[] = {
      {"one byte", "x", 16384},
      {"two distinct bytes", "xy", 16384},
      {"a long run", QByteArray(100000, 'a'), 16384},
      {"text", ProgramText(300), 16384},
      {"text in small blocks", ProgramText(300), 50},
      {"random", RandomBytes(20000, 7), 16384},
      {"beyond the window", RandomBytes(9000, 3).repeated(4), 16384},
      {"every byte value", [] {
         QByteArray b;
         for (int i = 0; i < 256; ++i) b.append(char(i));
         return b.repeated(3);
       }(), 16384},
  };
  for (const Case& c : cases) {
    const QByteArray packed = prxtest::Pack(c.Data, c.BlockSymbols);
    EXPECT_EQ(Unpack(packed), c.Data) << c.Name;
  }
  // The packer really codes matches, so the match path is exercised.
  EXPECT_LT(prxtest::Pack(ProgramText(300)).size(), ProgramText(300).size() / 3);
}

TEST(LzhUnpack, AppendsFromThePositionGiven) {
  const QByteArray packed = "junk" + prxtest::Pack("payload");
  QByteArray out = "kept:";
  // Offset 4 skips the four bytes of "junk", and the unpacked bytes are appended after the
  // existing "kept:".
  LZHUnpackStream(packed, 4, out);
  EXPECT_EQ(out, QByteArray("kept:payload"));
}

TEST(LzhUnpack, SizeZeroWritesNothing) {
  // A header of four zero bytes declares size 0, so no block is read at all.
  EXPECT_TRUE(Unpack(QByteArray(4, '\0')).isEmpty());
  EXPECT_TRUE(Unpack(prxtest::Pack(QByteArray())).isEmpty());
}

// Little-endian 32-bit size as the unpacker reads it. For example, 5 becomes 05 00 00 00.
QByteArray SizeHeader(quint32 size) {
  QByteArray h(4, '\0');
  for (int b = 0; b < 4; ++b) h[b] = char(size >> (8 * b));
  return h;
}

TEST(LzhUnpack, SingleCharacterCodeRepeatsTheByte) {
  prxtest::BitWriter w;
  // Each table is sent in its single-code form: a zero count, then the one value. Every code then
  // has length zero, so the five symbols need no data bits.
  w.Put(16, 5);               // symbols in the block
  w.Put(5, 0), w.Put(5, 0);   // code-length code: one code
  w.Put(9, 0), w.Put(9, 'x'); // character code: one code, 'x'
  w.Put(4, 0), w.Put(4, 0);   // position code: one code
  EXPECT_EQ(Unpack(SizeHeader(5) + w.Finish()), QByteArray("xxxxx"));
}

TEST(LzhUnpack, EarlyEndReadsOnWithZeroBits) {
  const QByteArray data = ProgramText(20);
  QByteArray packed = prxtest::Pack(data);
  // The header claims 10 more bytes than were packed. The unpacker must keep reading past the end
  // as zero bits rather than fail, and here that yields ten zero bytes.
  packed.replace(0, 4, SizeHeader(quint32(data.size() + 10)));
  const QByteArray out = Unpack(packed);
  ASSERT_EQ(out.size(), data.size() + 10);
  EXPECT_EQ(out.left(data.size()), data);
  EXPECT_EQ(out.mid(data.size()), QByteArray(10, '\0'));
}

void ExpectCorrupt(const QByteArray& packed, const char* what) {
  try {
    Unpack(packed);
    ADD_FAILURE() << what << ": no error";
  } catch (const ECorruptFile& e) {
    // Only ECorruptFile with this exact message counts. Any other exception escapes and fails the
    // test.
    EXPECT_EQ(e.Message(), QStringLiteral("Compressed file is corrupt")) << what;
  }
}

// The code-length code of a block, given as its lengths.
QByteArray BlockWithTLengths(std::initializer_list<int> lengths) {
  // Writes a one-symbol block whose code-length table holds the given lengths, each in 3 bits.
  // After the third length, a 2-bit skip of 0 follows, matching WritePTLen with special 3.
  prxtest::BitWriter w;
  w.Put(16, 1);
  w.Put(5, unsigned(lengths.size()));
  int i = 0;
  for (int l : lengths) {
    w.Put(3, unsigned(l));
    if (++i == 3) w.Put(2, 0);
  }
  return SizeHeader(1) + w.Finish();
}

TEST(LzhUnpack, DamageIsRefused) {
  // Three bytes cannot even hold the 4-byte size header.
  ExpectCorrupt(QByteArray("\1\0\0"), "shorter than its size");
  ExpectCorrupt(SizeHeader(0xFFFFFFFFu) + QByteArray(10, '\0'), "negative size");
  ExpectCorrupt(SizeHeader(quint32(MaxUnpackedSize + 1)) + QByteArray(10, '\0'), "size beyond the bound");
  // Three length-1 codes claim 3/2 of the code space.
  ExpectCorrupt(BlockWithTLengths({1, 1, 1}), "overfull code");
  // Four length-1 codes claim twice the code space, a total that comes to zero if summed in 16
  // bits.
  ExpectCorrupt(BlockWithTLengths({1, 1, 1, 1}), "overfull code that wraps 16 bits");
  // Lengths 1 and 2 cover only 3/4 of the code space.
  ExpectCorrupt(BlockWithTLengths({1, 2}), "incomplete code");
  {
    prxtest::BitWriter w;  // a run of zero lengths past the character table
    w.Put(16, 1);
    // The single code-length code is symbol 2, the long zero run. With a 9-bit extra of 511 it
    // asks for 511 + 20 = 531 zeros, but the count field says 510 entries.
    w.Put(5, 0), w.Put(5, 2);
    w.Put(9, 510);
    w.Put(9, 511);
    ExpectCorrupt(SizeHeader(1) + w.Finish(), "run past the table");
  }
  {
    prxtest::BitWriter w;  // a single code outside the character set
    w.Put(16, 1);
    w.Put(5, 0), w.Put(5, 0);
    // The character table has NC = 510 entries, 0 to 509, so 511 is outside it.
    w.Put(9, 0), w.Put(9, 511);
    ExpectCorrupt(SizeHeader(1) + w.Finish(), "single code out of range");
  }
  {
    prxtest::BitWriter w;  // a code length longer than 16 bits
    w.Put(16, 1);
    w.Put(5, 1);
    // A 3-bit 7 means more one bits follow until a zero. Sixteen ones in a row give a length past
    // 16 with no end.
    w.Put(16, 0xFFFF);
    ExpectCorrupt(SizeHeader(1) + w.Finish(), "length beyond 16");
  }
}

TEST(LzhUnpack, MutatedStreamsNeverEscape) {
  const QByteArray good = prxtest::Pack(ProgramText(60), 200);
  QRandomGenerator gen(11);
  int refused = 0;
  for (int round = 0; round < 3000; ++round) {
    QByteArray bad = good;
    const int flips = 1 + int(gen.bounded(6));
    for (int f = 0; f < flips; ++f) {
      // Flips stay past the 4-byte header, so the declared size stays fixed and a result that is
      // not refused must have exactly that size.
      const int at = 4 + int(gen.bounded(quint32(bad.size() - 4)));
      bad[at] = char(bad[at] ^ char(1 << gen.bounded(8)));
    }
    // One round in four also cuts the stream somewhere after the header.
    if (gen.bounded(4) == 0) bad.truncate(4 + int(gen.bounded(quint32(bad.size() - 4))));
    try {
      EXPECT_EQ(Unpack(bad).size(), ProgramText(60).size());
    } catch (const ECorruptFile&) {
      ++refused;
    }
  }
  // Across 3000 seeded rounds, at least one mutation must be caught rather than all decoding to
  // some output.
  EXPECT_GT(refused, 0);
}

}  // namespace
