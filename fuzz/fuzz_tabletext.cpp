// libFuzzer target for the decoding of a table row's text into storage
// already held: any bytes either decode to exactly what QString::fromUtf8
// makes of them or are left to it (-1), and nothing is written past the
// room the caller gives (one unit per byte).
// Runs with make fuzz; make test replays its corpus.
// Links: velmora_platform
#include <QString>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/database/utf8decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const qsizetype n = qsizetype(size);
  // Exactly n units, so that the address sanitizer sees a write past them.
  std::unique_ptr<char16_t[]> out(new char16_t[size ? size : 1]);
  const qsizetype units = DecodeUtf8(data, n, out.get());
  if (units < 0) return 0;
  if (units > n) __builtin_trap();
  const QString expected = QString::fromUtf8(reinterpret_cast<const char*>(data), n);
  if (expected.size() != units || std::memcmp(out.get(), expected.constData(), size_t(units) * sizeof(char16_t)) != 0)
    __builtin_trap();
  return 0;
}
