// UTF-8 text from a table file decoded straight into UTF-16 storage the
// caller already holds: the fast way of reading a row's text; anything this
// does not take (a sequence that is not valid, a byte-order mark) is left to
// QString::fromUtf8.
#pragma once

#include <QtGlobal>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Valid UTF-8 to UTF-16 (out has room for n units); -1 at the first
// sequence that is not valid, or a leading byte-order mark, which
// QString::fromUtf8 then handles its way.
inline qsizetype DecodeUtf8(const unsigned char* p, qsizetype n, char16_t* out) {
  if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) return -1;
  const unsigned char* end = p + n;
  char16_t* o = out;
  auto tail = [](unsigned char c) { return (c & 0xC0) == 0x80; };
  while (p < end) {
    // Plain ASCII eight bytes at a time.
    while (end - p >= 8) {
      quint64 word;
      std::memcpy(&word, p, 8);
      if (word & 0x8080808080808080ull) break;
#if defined(__SSE2__)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o),
                       _mm_unpacklo_epi8(_mm_cvtsi64_si128(qint64(word)), _mm_setzero_si128()));
#else
      for (int k = 0; k < 8; ++k) o[k] = char16_t(p[k]);
#endif
      p += 8;
      o += 8;
    }
    if (p == end) break;
    const unsigned c = *p;
    if (c < 0x80) {
      *o++ = char16_t(c);
      ++p;
    } else if (c >= 0xC2 && c < 0xE0 && end - p >= 2 && tail(p[1])) {
      *o++ = char16_t(((c & 0x1F) << 6) | (p[1] & 0x3F));
      p += 2;
    } else if (c >= 0xE0 && c < 0xF0 && end - p >= 3 && tail(p[1]) && tail(p[2])) {
      const unsigned u = ((c & 0x0F) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
      if (u < 0x800 || (u >= 0xD800 && u < 0xE000)) return -1;
      *o++ = char16_t(u);
      p += 3;
    } else if (c >= 0xF0 && c < 0xF5 && end - p >= 4 && tail(p[1]) && tail(p[2]) && tail(p[3])) {
      unsigned u = ((c & 0x07) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
      if (u < 0x10000 || u > 0x10FFFF) return -1;
      u -= 0x10000;
      *o++ = char16_t(0xD800 + (u >> 10));
      *o++ = char16_t(0xDC00 + (u & 0x3FF));
      p += 4;
    } else {
      return -1;
    }
  }
  return o - out;
}
