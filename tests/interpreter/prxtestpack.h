// Test-only makers of protected program data: an lh5 packer, the block-cipher
// encipherer and the per-line encipherer, the inverses of what the loader
// reads. The system itself never writes protected files; the tests and the
// benchmark make their fixtures with these.
#pragma once

#include <QByteArray>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cstdint>
#include <queue>
#include <vector>

#include "interpreter/prxcodec.h"
#include "core/codec.h"
#include "platform/crypto.h"

namespace prxtest {

// Collects bits most significant first and appends each full byte.
class BitWriter {
 public:
  // Writes the low n bits of bits, highest first, so Put(3, 5) writes 1, 0, 1. With n of 0 nothing
  // is written, and that is how zero-length single codes send no data.
  void Put(int n, unsigned bits) {
    for (int i = n - 1; i >= 0; --i) {
      acc_ = (acc_ << 1) | ((bits >> i) & 1);
      if (++count_ == 8) {
        out_.append(char(acc_));
        acc_ = 0;
        count_ = 0;
      }
    }
  }
  // Pads the last partial byte with zero bits.
  QByteArray Finish() {
    while (count_ != 0) Put(1, 0);
    return out_;
  }

 private:
  QByteArray out_;
  unsigned acc_ = 0;
  int count_ = 0;
};

// Huffman code lengths of at most 16 bits; halves the counts until they fit.
inline std::vector<int> CodeLengths(std::vector<long> freq) {
  // Builds a Huffman tree with a min-heap of (count, node) pairs; ties go to the lower node index.
  // Each depth is found by walking the parent links.
  const int n = int(freq.size());
  std::vector<int> len(size_t(n), 0);
  for (;;) {
    using Node = std::pair<long, int>;
    std::priority_queue<Node, std::vector<Node>, std::greater<Node>> heap;
    // n leaves plus at most n − 1 joined nodes fit in 2n slots.
    std::vector<int> parent(size_t(2 * n), -1);
    int next = n;
    for (int i = 0; i < n; ++i)
      if (freq[size_t(i)] > 0) heap.push({freq[size_t(i)], i});
    // With fewer than two used symbols, every length stays 0. Callers read that as the single-code
    // form.
    if (heap.size() < 2) return len;
    while (heap.size() > 1) {
      auto a = heap.top();
      heap.pop();
      auto b = heap.top();
      heap.pop();
      parent[size_t(a.second)] = parent[size_t(b.second)] = next;
      heap.push({a.first + b.first, next++});
    }
    int maxLen = 0;
    for (int i = 0; i < n; ++i) {
      if (freq[size_t(i)] == 0) continue;
      int d = 0;
      for (int p = i; parent[size_t(p)] >= 0; p = parent[size_t(p)]) ++d;
      len[size_t(i)] = d;
      maxLen = std::max(maxLen, d);
    }
    if (maxLen <= 16) return len;
    // Positive counts are halved rounding up, so they stay at least 1 and no used symbol drops
    // out. The loop repeats until the deepest code is at most 16.
    for (long& f : freq)
      if (f > 0) f = (f + 1) / 2;
  }
}

inline std::vector<unsigned> CanonicalCodes(const std::vector<int>& len) {
  // Canonical codes: start[l] is the first code of length l. For lengths {1, 2, 2}: start[2] = (0
  // + 1) << 1 = 2, so the codes are 0, 10 and 11.
  std::array<unsigned, 18> start{};
  std::array<unsigned, 17> count{};
  for (int l : len) ++count[size_t(l)];
  // Unused symbols have length 0 and must not shift the starts.
  count[0] = 0;
  for (int i = 1; i <= 16; ++i) start[size_t(i + 1)] = (start[size_t(i)] + count[size_t(i)]) << 1;
  std::vector<unsigned> code(len.size(), 0);
  for (size_t i = 0; i < len.size(); ++i)
    if (len[i]) code[i] = start[size_t(len[i])]++;
  return code;
}

inline int UsedCount(const std::vector<int>& len) {
  return int(std::count_if(len.begin(), len.end(), [](int l) { return l > 0; }));
}

struct Symbol {
  int C;         // 0..255 literal, 256.. match length + 253
  unsigned Pos;  // match distance - 1 form
};

// Sizes of the character, position and code-length tables that SendBlock counts into.
constexpr int NC = 510, NP = 14, NT = 19;

// Bit length of d: 0 gives 0, 1 gives 1, 5 gives 3. A match distance of at most 8192 stores Pos up
// to 8191, which gives 13, inside NP.
inline int PositionCode(unsigned d) {
  int p = 0;
  while (d >> p) ++p;
  return p;
}

inline void WritePTLen(BitWriter& w, const std::vector<int>& len, int nbit, int special) {
  // Trailing zero lengths are trimmed, and only the trimmed count is sent in nbit bits.
  int n = int(len.size());
  while (n > 0 && len[size_t(n - 1)] == 0) --n;
  w.Put(nbit, unsigned(n));
  int i = 0;
  while (i < n) {
    const int k = len[size_t(i++)];
    if (k <= 6) w.Put(3, unsigned(k));
    else w.Put(k - 3, (1u << (k - 3)) - 2);
    if (i == special) {
      while (i < 6 && i < n && len[size_t(i)] == 0) ++i;
      w.Put(2, unsigned(i - 3) & 3);
    }
  }
}

// The code-length symbols that stand for the character code lengths.
inline std::vector<std::pair<int, int>> CLenSymbols(const std::vector<int>& cLen) {
  std::vector<std::pair<int, int>> out;  // symbol, extra value
  int n = NC;
  while (n > 0 && cLen[size_t(n - 1)] == 0) --n;
  int i = 0;
  while (i < n) {
    const int k = cLen[size_t(i++)];
    if (k == 0) {
      int count = 1;
      while (i < n && cLen[size_t(i)] == 0) {
        ++i;
        ++count;
      }
      // Zero runs: up to 2 are sent one symbol 0 each; 3 to 18 as symbol 1 with count − 3 in 4
      // bits; 20 or more as symbol 2 with count − 20 in 9 bits.
      if (count <= 2) {
        for (int j = 0; j < count; ++j) out.push_back({0, 0});
      } else if (count <= 18) {
        out.push_back({1, count - 3});
      } else if (count == 19) {
        // 19 does not fit symbol 1's 4-bit extra, so it is sent as one single zero plus a run of
        // 15 + 3 = 18.
        out.push_back({0, 0});
        out.push_back({1, 15});
      } else {
        out.push_back({2, count - 20});
      }
    } else {
      // A nonzero length k becomes symbol k + 2, so symbols 0 to 2 stay free for zero runs.
      out.push_back({k + 2, 0});
    }
  }
  return out;
}

inline void SendBlock(BitWriter& w, const std::vector<Symbol>& block) {
  std::vector<long> cFreq(NC, 0), pFreq(NP, 0);
  for (const Symbol& s : block) {
    ++cFreq[size_t(s.C)];
    if (s.C >= 256) ++pFreq[size_t(PositionCode(s.Pos))];
  }
  const std::vector<int> cLen = CodeLengths(cFreq);
  const std::vector<unsigned> cCode = CanonicalCodes(cLen);
  w.Put(16, unsigned(block.size()));
  // A nonempty block with no code lengths has one distinct symbol. Both the code-length and
  // character tables are then sent in their single-value form.
  if (UsedCount(cLen) == 0) {  // a single character code
    w.Put(5, 0);
    w.Put(5, 0);
    w.Put(9, 0);
    w.Put(9, unsigned(block.front().C));
  } else {
    const auto syms = CLenSymbols(cLen);
    std::vector<long> tFreq(NT, 0);
    for (auto [s, extra] : syms) ++tFreq[size_t(s)];
    const std::vector<int> tLen = CodeLengths(tFreq);
    const std::vector<unsigned> tCode = CanonicalCodes(tLen);
    if (UsedCount(tLen) == 0) {
      w.Put(5, 0);
      w.Put(5, unsigned(syms.front().first));
    } else {
      WritePTLen(w, tLen, 5, 3);
    }
    int n = NC;
    while (n > 0 && cLen[size_t(n - 1)] == 0) --n;
    w.Put(9, unsigned(n));
    for (auto [s, extra] : syms) {
      // In the single-code form tLen is 0, so only the extra bits are written.
      w.Put(tLen[size_t(s)], tCode[size_t(s)]);
      if (s == 1) w.Put(4, unsigned(extra));
      if (s == 2) w.Put(9, unsigned(extra));
    }
  }
  const std::vector<int> pLen = CodeLengths(pFreq);
  const std::vector<unsigned> pCode = CanonicalCodes(pLen);
  if (UsedCount(pLen) == 0) {
    // With no matches every position count is 0, and the single value sent is 0.
    int only = 0;
    for (int i = 0; i < NP; ++i)
      if (pFreq[size_t(i)]) only = i;
    w.Put(4, 0);
    w.Put(4, unsigned(only));
  } else {
    WritePTLen(w, pLen, 4, -1);
  }
  for (const Symbol& s : block) {
    w.Put(cLen[size_t(s.C)], cCode[size_t(s.C)]);
    if (s.C >= 256) {
      const int p = PositionCode(s.Pos);
      w.Put(pLen[size_t(p)], pCode[size_t(p)]);
      // Distances above 1 send their bits below the top bit. Pos 5 has p = 3, so it sends 2 bits
      // of value 1.
      if (p > 1) w.Put(p - 1, s.Pos - (1u << (p - 1)));
    }
  }
}

// Packs data in lh5 form: the 4-byte size, then the blocks.
inline QByteArray Pack(const QByteArray& data, int blockSymbols = 16384) {
  const auto* d = reinterpret_cast<const unsigned char*>(data.constData());
  const int n = int(data.size());
  std::vector<Symbol> symbols;
  // prev has at least one slot, so empty input still gets a valid vector. Empty data yields just
  // the four zero size bytes.
  std::vector<int> head(1 << 15, -1), prev(size_t(std::max(n, 1)), -1);
  // Hashes three bytes into 15 bits; callers check i + 3 <= n first, so the reads stay in range.
  auto hash = [&](int i) { return ((d[i] << 10) ^ (d[i + 1] << 5) ^ d[i + 2]) & 0x7FFF; };
  for (int i = 0; i < n;) {
    int bestLen = 0, bestPos = 0;
    if (i + 3 <= n) {
      int chain = 0;
      // Searches at most 64 earlier positions no more than 8192 bytes back, and keeps the longest
      // match.
      for (int j = head[size_t(hash(i))]; j >= 0 && i - j <= 8192 && chain < 64; j = prev[size_t(j)], ++chain) {
        int l = 0;
        while (l < 256 && i + l < n && d[j + l] == d[i + l]) ++l;
        if (l > bestLen) {
          bestLen = l;
          bestPos = j;
        }
      }
    }
    const int step = bestLen >= 3 ? bestLen : 1;
    // Match lengths of 3 to 256 map to C values 256 to 509, and 509 is the last index of NC. The
    // stored position is the distance minus 1.
    if (bestLen >= 3) symbols.push_back({bestLen + 253, unsigned(i - bestPos - 1)});
    else symbols.push_back({d[i], 0});
    // Every position covered by a match is still put into the hash chains, so later searches can
    // find it.
    for (int k = 0; k < step; ++k, ++i) {
      if (i + 3 <= n) {
        prev[size_t(i)] = head[size_t(hash(i))];
        head[size_t(hash(i))] = i;
      }
    }
  }
  QByteArray out(4, '\0');
  for (int b = 0; b < 4; ++b) out[b] = char((unsigned(n) >> (8 * b)) & 0xFF);
  BitWriter w;
  // Symbols are cut into blocks of blockSymbols, and each block gets its own tables.
  for (size_t at = 0; at < symbols.size(); at += size_t(blockSymbols)) {
    const size_t end = std::min(symbols.size(), at + size_t(blockSymbols));
    SendBlock(w, std::vector<Symbol>(symbols.begin() + long(at), symbols.begin() + long(end)));
  }
  return out + w.Finish();
}

// Enciphers with the protected-program block cipher (whole blocks only).
inline QByteArray Encipher(QByteArray data, const QByteArray& key) {
  // When the key is refused, the data comes back unchanged, matching what DecipherStream does with
  // an empty key.
  if (!CipherKeyFromString(key)) return data;
  auto* p = reinterpret_cast<unsigned char*>(data.data());
  for (qsizetype at = 0; at + 8 <= data.size(); at += 8) {
    // Each half is read little-endian. Bytes after the last whole 8-byte block are left as they
    // are.
    auto load = [&](qsizetype o) {
      return std::uint32_t(p[o]) | std::uint32_t(p[o + 1]) << 8 | std::uint32_t(p[o + 2]) << 16 |
             std::uint32_t(p[o + 3]) << 24;
    };
    std::uint32_t l = load(at), r = load(at + 4);
    CipherEncryptBlock(l, r);
    for (int b = 0; b < 4; ++b) {
      p[at + b] = (unsigned char)(l >> (8 * b));
      p[at + 4 + b] = (unsigned char)(r >> (8 * b));
    }
  }
  // Puts the default table back after use, as DecipherStream does after a stream.
  CipherReset();
  return data;
}

// One program line enciphered as the run loop deciphers it.
inline QString EncipherLine(const QString& line, const QByteArray& lineKey) {
  // The line is enciphered as ANSI bytes and mapped back to text, the form a program line takes.
  QByteArray bytes = codec::toAnsi(line);
  Cfb8Cipher(lineKey).Encrypt(bytes);
  return codec::fromAnsi(bytes);
}

}  // namespace prxtest
