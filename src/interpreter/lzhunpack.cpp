// The lh5 unpacker; see lzhunpack.h.
//
// The decoder keeps the classic shape: a 16-bit bit buffer filled most
// significant bit first, per block the code-length code, the character/length
// code and the position code, each turned into a lookup table of its top bits
// with a tree for longer codes. The tables are built only from complete codes,
// which is what keeps every index in range.
#include "interpreter/lzhunpack.h"

#include <algorithm>
#include <array>
#include <memory>

#include "core/errors.h"

namespace {

constexpr int DicBits = 13;
constexpr int DicSize = 1 << DicBits;
constexpr int MaxMatch = 256;
constexpr int Threshold = 3;
constexpr int NC = 255 + MaxMatch + 2 - Threshold;  // 510 character/length codes
constexpr int NP = DicBits + 1;                     // 14 position codes
constexpr int NT = 16 + 3;                          // 19 code-length codes
constexpr int PBit = 4, TBit = 5, CBit = 9;
constexpr int NPT = NT;  // the larger of NT and NP
constexpr int CTableBits = 12, PTTableBits = 8;
constexpr int InBufferSize = 8192;

[[noreturn]] void Corrupt() { throw ECorruptFile(QStringLiteral("Compressed file is corrupt")); }

struct Unpacker {
  const QByteArray& Source;
  qsizetype SourcePos;
  qint64 CompressedLeft;
  std::array<unsigned char, InBufferSize> In{};
  int InPos = 0, InFill = 0;

  std::uint16_t BitBuf = 0;
  unsigned SubBitBuf = 0;
  int BitCount = 0;

  std::array<unsigned char, DicSize> Window{};
  int BlockLeft = 0;

  std::array<unsigned char, NC> CLen{};
  std::array<std::uint16_t, 4096> CTable{};
  std::array<unsigned char, NPT> PTLen{};
  std::array<std::uint16_t, 256> PTTable{};
  std::array<std::uint16_t, 2 * NC - 1> Left{}, Right{};

  Unpacker(const QByteArray& source, qsizetype pos, qint64 compressed)
      : Source(source), SourcePos(pos), CompressedLeft(compressed) {}

  int NextByte() {
    if (CompressedLeft <= 0) return 0;
    if (InPos == InFill) {
      const qint64 n = std::min<qint64>({InBufferSize, CompressedLeft, Source.size() - SourcePos});
      std::copy_n(Source.constData() + SourcePos, n, reinterpret_cast<char*>(In.data()));
      SourcePos += n;
      InPos = 0;
      InFill = int(n);
      if (n <= 0) {
        CompressedLeft = 0;
        return 0;
      }
    }
    --CompressedLeft;
    return In[size_t(InPos++)];
  }

  // Shifts n bits (0..16) out of the bit buffer, refilling from the input.
  void FillBuf(int n) {
    while (n > BitCount) {
      n -= BitCount;
      BitBuf = std::uint16_t((unsigned(BitBuf) << BitCount) | (SubBitBuf >> (8 - BitCount)));
      SubBitBuf = unsigned(NextByte());
      BitCount = 8;
    }
    BitCount -= n;
    BitBuf = std::uint16_t((unsigned(BitBuf) << n) | (SubBitBuf >> (8 - n)));
    SubBitBuf = (SubBitBuf << n) & 0xFF;
  }

  unsigned GetBits(int n) {
    if (n == 0) return 0;
    const unsigned x = unsigned(BitBuf) >> (16 - n);
    FillBuf(n);
    return x;
  }

  // Table of the top tableBits bits for the code lengths bitLen[0..nchar).
  void MakeTable(int nchar, const unsigned char* bitLen, int tableBits, std::uint16_t* table) {
    std::array<unsigned, 17> count{};
    std::array<unsigned, 18> start{};
    std::array<unsigned, 17> weight{};
    for (int i = 0; i < nchar; ++i) {
      if (bitLen[i] > 16) Corrupt();
      ++count[bitLen[i]];
    }
    for (int i = 1; i <= 16; ++i) start[size_t(i + 1)] = start[size_t(i)] + (count[size_t(i)] << (16 - i));
    const int tableSize = 1 << tableBits;
    std::fill_n(table, tableSize, std::uint16_t(0));
    // Only a complete code fills the table exactly; an empty one (every length
    // 0) decodes as symbol 0 without taking bits.
    if (start[17] == 0) return;
    if (start[17] != 1u << 16) Corrupt();
    const int jutBits = 16 - tableBits;
    for (int i = 1; i <= 16; ++i) {
      if (i <= tableBits) {
        start[size_t(i)] >>= jutBits;
        weight[size_t(i)] = 1u << (tableBits - i);
      } else {
        weight[size_t(i)] = 1u << (16 - i);
      }
    }
    unsigned avail = unsigned(nchar);
    const unsigned mask = 1u << (15 - tableBits);
    for (int ch = 0; ch < nchar; ++ch) {
      const int len = bitLen[ch];
      if (len == 0) continue;
      const unsigned nextCode = start[size_t(len)] + weight[size_t(len)];
      if (len <= tableBits) {
        for (unsigned i = start[size_t(len)]; i < nextCode; ++i) table[i] = std::uint16_t(ch);
      } else {
        unsigned k = start[size_t(len)];
        std::uint16_t* p = &table[k >> jutBits];
        for (int i = len - tableBits; i != 0; --i) {
          if (*p == 0) {
            if (avail >= Left.size()) Corrupt();
            Right[avail] = Left[avail] = 0;
            *p = std::uint16_t(avail++);
          }
          p = (k & mask) ? &Right[*p] : &Left[*p];
          k <<= 1;
        }
        *p = std::uint16_t(ch);
      }
      start[size_t(len)] = nextCode;
    }
  }

  // Follows the tree below a table entry, one bit at a time from mask down.
  unsigned Walk(unsigned c, unsigned limit, unsigned mask) const {
    for (int steps = 0; c >= limit; ++steps) {
      if (steps > 16 || c >= Left.size()) Corrupt();
      c = (BitBuf & mask) ? Right[c] : Left[c];
      mask >>= 1;
    }
    return c;
  }

  void ReadPTLen(int nn, int nbit, int special) {
    const int n = int(GetBits(nbit));
    if (n == 0) {
      const unsigned c = GetBits(nbit);
      if (c >= unsigned(nn)) Corrupt();
      std::fill(PTLen.begin(), PTLen.end(), 0);
      std::fill(PTTable.begin(), PTTable.end(), std::uint16_t(c));
      return;
    }
    if (n > nn) Corrupt();
    int i = 0;
    while (i < n) {
      int c = BitBuf >> 13;
      if (c == 7) {
        unsigned mask = 1u << 12;
        while (mask & BitBuf) {
          mask >>= 1;
          ++c;
        }
        if (c > 16) Corrupt();
      }
      FillBuf(c < 7 ? 3 : c - 3);
      PTLen[size_t(i++)] = (unsigned char)c;
      if (i == special) {
        int zeros = int(GetBits(2));
        if (i + zeros > nn) Corrupt();
        while (zeros-- > 0) PTLen[size_t(i++)] = 0;
      }
    }
    while (i < nn) PTLen[size_t(i++)] = 0;
    std::fill(PTLen.begin() + nn, PTLen.end(), 0);
    MakeTable(nn, PTLen.data(), PTTableBits, PTTable.data());
  }

  void ReadCLen() {
    const int n = int(GetBits(CBit));
    if (n == 0) {
      const unsigned c = GetBits(CBit);
      if (c >= unsigned(NC)) Corrupt();
      std::fill(CLen.begin(), CLen.end(), 0);
      std::fill(CTable.begin(), CTable.end(), std::uint16_t(c));
      return;
    }
    if (n > NC) Corrupt();
    int i = 0;
    while (i < n) {
      const unsigned c = Walk(PTTable[BitBuf >> 8], NT, 1u << 7);
      FillBuf(PTLen[c]);
      if (c <= 2) {
        int zeros = c == 0 ? 1 : c == 1 ? int(GetBits(4)) + 3 : int(GetBits(CBit)) + 20;
        if (i + zeros > NC) Corrupt();
        while (zeros-- > 0) CLen[size_t(i++)] = 0;
      } else {
        CLen[size_t(i++)] = (unsigned char)(c - 2);
      }
    }
    while (i < NC) CLen[size_t(i++)] = 0;
    MakeTable(NC, CLen.data(), CTableBits, CTable.data());
  }

  unsigned DecodeC() {
    if (BlockLeft == 0) {
      BlockLeft = int(GetBits(16));
      ReadPTLen(NT, TBit, 3);
      ReadCLen();
      ReadPTLen(NP, PBit, -1);
    }
    // A block that declares no symbols counts down from 65535, as the 16-bit
    // counter of the format does.
    BlockLeft = (BlockLeft - 1) & 0xFFFF;
    const unsigned j = Walk(CTable[BitBuf >> 4], NC, 1u << 3);
    FillBuf(CLen[j]);
    return j;
  }

  unsigned DecodeP() {
    unsigned j = Walk(PTTable[BitBuf >> 8], NP, 1u << 7);
    FillBuf(PTLen[j]);
    if (j != 0) j = (1u << (j - 1)) + GetBits(int(j) - 1);
    return j;
  }
};

}  // namespace

void LZHUnpackStream(const QByteArray& source, qsizetype pos, QByteArray& target) {
  if (pos < 0 || source.size() - pos < 4) Corrupt();
  const auto* head = reinterpret_cast<const unsigned char*>(source.constData() + pos);
  const qint64 size = qint32(std::uint32_t(head[0]) | std::uint32_t(head[1]) << 8 | std::uint32_t(head[2]) << 16 |
                             std::uint32_t(head[3]) << 24);
  if (size < 0 || size > MaxUnpackedSize) Corrupt();
  if (size == 0) return;
  auto u = std::make_unique<Unpacker>(source, pos + 4, source.size() - pos - 4);
  u->FillBuf(16);

  const qsizetype base = target.size();
  target.reserve(base + size);
  qint64 left = size;
  int copyFrom = 0, copyLeft = 0;  // a match still being copied
  int out = 0;                     // window position
  while (left > 0) {
    const int chunk = int(std::min<qint64>(left, DicSize));
    const int chunkStart = out;
    int produced = 0;
    while (produced < chunk) {
      if (copyLeft > 0) {
        u->Window[size_t(out)] = u->Window[size_t(copyFrom)];
        out = (out + 1) & (DicSize - 1);
        copyFrom = (copyFrom + 1) & (DicSize - 1);
        --copyLeft;
        ++produced;
        continue;
      }
      const unsigned c = u->DecodeC();
      if (c < 256) {
        u->Window[size_t(out)] = (unsigned char)c;
        out = (out + 1) & (DicSize - 1);
        ++produced;
      } else {
        copyLeft = int(c) - (256 - Threshold);
        copyFrom = (out - int(u->DecodeP()) - 1) & (DicSize - 1);
      }
    }
    // The window wraps: the chunk may sit in two pieces.
    const int first = std::min(chunk, DicSize - chunkStart);
    target.append(reinterpret_cast<const char*>(u->Window.data()) + chunkStart, first);
    if (first < chunk) target.append(reinterpret_cast<const char*>(u->Window.data()), chunk - first);
    left -= chunk;
  }
}
