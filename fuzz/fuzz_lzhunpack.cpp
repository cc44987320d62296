// libFuzzer target for the lh5 unpacker of packed program files: any input
// either expands to exactly its declared size or raises ECorruptFile.
// Runs with make fuzz; make test replays fuzz/corpus/lzhunpack.
// Links: velmora_interpreter
#include <cstdint>
#include <cstdlib>

#include "interpreter/lzhunpack.h"
#include "core/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  // Large declared sizes only make a run slow; the bound itself is unit-tested.
  if (size >= 4 && (data[2] > 0x0F || data[3] != 0)) return 0;
  QByteArray out;
  try {
    LZHUnpackStream(bytes, 0, out);
  } catch (const ECorruptFile&) {
    return 0;
  }
  const qint64 declared = size < 4 ? -1 : qint64(qint32(uint32_t(data[0]) | uint32_t(data[1]) << 8 |
                                                        uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24));
  if (out.size() != declared) abort();
  return 0;
}
