// libFuzzer target for the ASCII table readers: the bytes up to the first NUL
// are a .sch schema, the rest the table's text. Either is refused with the
// engine's error, or the records write back into text that reads again as the
// same number of records.
// Runs with make fuzz; make test replays its corpus.
// Links: velmora_platform
#include <cstdint>

#include "core/errors.h"
#include "platform/database/asciitable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray all(reinterpret_cast<const char*>(data), qsizetype(size));
  qsizetype cut = all.indexOf('\0');
  if (cut < 0) return 0;
  AsciiSchema schema;
  AsciiRows rows;
  try {
    schema = ParseAsciiSchema(all.left(cut), QStringLiteral("FUZZ.sch"));
    rows = ParseAsciiRows(all.mid(cut + 1), schema, QStringLiteral("FUZZ.ASC"));
  } catch (const EDBEngineError&) {
    return 0;
  }
  (void)AsciiFieldDefs(schema);
  QByteArray text = WriteAsciiRows(rows, schema);
  (void)WriteAsciiSchema(schema);
  if (schema.varying && schema.delimiter != schema.separator && schema.delimiter != u'\r' &&
      schema.delimiter != u'\n' && schema.separator != u'\r' && schema.separator != u'\n') {
    AsciiRows again;
    try {
      again = ParseAsciiRows(text, schema, QStringLiteral("AGAIN.ASC"));
    } catch (const EDBEngineError&) {
      __builtin_trap();  // what was written here must read again
    }
    if (again.size() != rows.size()) __builtin_trap();  // and as as many records
  }
  return 0;
}
