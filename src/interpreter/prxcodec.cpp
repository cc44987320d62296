// The protected-program block cipher; see prxcodec.h.
#include "interpreter/prxcodec.h"

#include <algorithm>


namespace {

// The round function: the four bytes of x, high to low, index S-boxes 0 to 3, and the results are
// combined by add, xor, add, modulo 2^32.
std::uint32_t F(const CipherContext& c, std::uint32_t x) {
  return ((c.S[0][x >> 24] + c.S[1][(x >> 16) & 0xFF]) ^ c.S[2][(x >> 8) & 0xFF]) + c.S[3][x & 0xFF];
}

// The table must hold CipherTableWords words: 0–17 go to P[0..17], 18–1041 fill the four S-boxes,
// and 1042–1057 go to P[18..33].
void LoadTable(CipherContext& c, const std::uint32_t* t) {
  std::copy(t, t + 18, c.P.begin());
  for (int box = 0; box < 4; ++box) std::copy(t + 18 + 256 * box, t + 18 + 256 * (box + 1), c.S[size_t(box)].begin());
  std::copy(t + 1042, t + 1058, c.P.begin() + 18);
}

// Each of Rounds rounds uses one P word, and the last swap is undone; P[Rounds] and P[Rounds+1]
// then whiten the halves, so 16 rounds use P[0..17].
void Encrypt(const CipherContext& c, std::uint32_t& left, std::uint32_t& right) {
  std::uint32_t l = left, r = right;
  for (int i = 0; i < c.Rounds; ++i) {
    l ^= c.P[size_t(i)];
    r ^= F(c, l);
    std::swap(l, r);
  }
  std::swap(l, r);
  r ^= c.P[size_t(c.Rounds)];
  l ^= c.P[size_t(c.Rounds + 1)];
  left = l;
  right = r;
}

// Encrypt's steps with the P words in reverse order, P[Rounds+1] down to P[2], then P[1] and P[0],
// so it undoes Encrypt.
void Decrypt(const CipherContext& c, std::uint32_t& left, std::uint32_t& right) {
  std::uint32_t l = left, r = right;
  for (int i = c.Rounds + 1; i > 1; --i) {
    l ^= c.P[size_t(i)];
    r ^= F(c, l);
    std::swap(l, r);
  }
  std::swap(l, r);
  r ^= c.P[1];
  l ^= c.P[0];
  left = l;
  right = r;
}

// Sorting a copy puts equal values next to each other, where adjacent_find sees them.
bool HasRepeatedEntry(const std::array<std::uint32_t, 256>& box) {
  std::array<std::uint32_t, 256> sorted = box;
  std::sort(sorted.begin(), sorted.end());
  return std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
}

std::uint32_t LoadLittle(const unsigned char* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void StoreLittle(unsigned char* p, std::uint32_t v) {
  p[0] = (unsigned char)(v);
  p[1] = (unsigned char)(v >> 8);
  p[2] = (unsigned char)(v >> 16);
  p[3] = (unsigned char)(v >> 24);
}

}  // namespace

CipherContext& Cipher() {
  // Built once, on first use, from the default table with the member default of 16 rounds.
  static CipherContext context = [] {
    CipherContext c;
    LoadTable(c, CipherDefaultTable);
    return c;
  }();
  return context;
}

void CodecInit() { CipherReset(); }

void CipherReset() {
  CipherContext& c = Cipher();
  c.Rounds = CipherDefaultRounds;
  LoadTable(c, CipherDefaultTable);
}

bool CipherSetKey(const unsigned char* key, int keyLength, const std::uint32_t* table, int rounds) {
  CipherContext& c = Cipher();
  if (!key || keyLength <= 0) {
    CipherReset();
    return false;
  }
  LoadTable(c, table ? table : CipherDefaultTable);
  // For example, 5 becomes 6, 16 stays 16, and 1 or 40 become 16; 32 needs 34 P words, the whole
  // array.
  c.Rounds = rounds >= 2 && rounds <= 32 ? rounds + (rounds & 1) : CipherDefaultRounds;
  const int words = c.Rounds + 2;
  int k = 0;
  // Key bytes cycle into each word, first byte highest: a 3-byte key a b c gives abca, then bcab.
  for (int i = 0; i < words; ++i) {
    std::uint32_t mix = 0;
    for (int b = 0; b < 4; ++b) {
      mix = mix << 8 | key[k];
      k = (k + 1) % keyLength;
    }
    c.P[size_t(i)] ^= mix;
  }
  std::uint32_t l = 0, r = 0;
  // Starting from a zero block, each encryption replaces the next two words, so each output
  // depends on the schedule already replaced; an even Rounds keeps the pairs inside P.
  for (int i = 0; i < words; i += 2) {
    Encrypt(c, l, r);
    c.P[size_t(i)] = l;
    c.P[size_t(i + 1)] = r;
  }
  for (auto& box : c.S)
    for (size_t i = 0; i < box.size(); i += 2) {
      Encrypt(c, l, r);
      box[i] = l;
      box[i + 1] = r;
    }
  for (const auto& box : c.S)
    if (HasRepeatedEntry(box)) {
      CipherReset();
      return false;
    }
  return true;
}

void CipherEncryptBlock(std::uint32_t& left, std::uint32_t& right) { Encrypt(Cipher(), left, right); }
void CipherDecryptBlock(std::uint32_t& left, std::uint32_t& right) { Decrypt(Cipher(), left, right); }

void CipherDecryptBuffer(unsigned char* buffer, qsizetype size) {
  const CipherContext& c = Cipher();
  // Only whole blocks: with size 20, two blocks are deciphered and the last 4 bytes stay as they
  // are.
  for (qsizetype at = 0; at + 8 <= size; at += 8) {
    std::uint32_t l = LoadLittle(buffer + at), r = LoadLittle(buffer + at + 4);
    Decrypt(c, l, r);
    StoreLittle(buffer + at, l);
    StoreLittle(buffer + at + 4, r);
  }
}

bool CipherKeyFromString(const QByteArray& key) {
  return CipherSetKey(reinterpret_cast<const unsigned char*>(key.constData()), int(key.size()));
}

void DecipherStream(QByteArray& stream, const QByteArray& key) {
  // An empty stream returns before any key is set, so the context is not touched.
  if (stream.isEmpty()) return;
  if (CipherKeyFromString(key)) CipherDecryptBuffer(reinterpret_cast<unsigned char*>(stream.data()), stream.size());
  // The schedule is key material; nothing needs it after the stream.
  CipherReset();
}
