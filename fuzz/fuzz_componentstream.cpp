// libFuzzer target for the component-stream reader: any input either reads or
// raises EReadError, and what reads writes back to an image that reads the same.
// Runs with make fuzz; make test replays fuzz/corpus/componentstream.
// Links: velmora_platform
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/componentstream.h"
#include "core/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  for (int resource = 0; resource < 2; ++resource) {
    qsizetype pos = 0;
    StreamObject tree;
    try {
      tree = resource ? ReadComponentResource(bytes, pos) : ReadComponentImage(bytes, pos);
    } catch (const EStreamError&) {
      continue;
    }
    if (pos <= 0 || pos > bytes.size()) abort();
    try {
      const QByteArray again = WriteComponentImage(tree);
      if (!(ReadComponentImage(again) == tree)) abort();
      if (WriteComponentImage(ReadComponentImage(again)) != again) abort();
    } catch (const Exception& e) {
      fprintf(stderr, "round trip failed: %s\n", e.what());
      abort();
    }
  }
  return 0;
}
