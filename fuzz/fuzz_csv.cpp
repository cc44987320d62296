// libFuzzer target for the CSV reader: any bytes are refused with the engine's
// error or read as a table; a table read writes back into CSV that reads
// again as the very same names and fields.
// Runs with make fuzz; make test replays its corpus.
// Links: velmora_platform
#include <cstdint>

#include "core/errors.h"
#include "platform/database/asciitable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  CsvTable table;
  try {
    table = ParseCsv(bytes, QStringLiteral("FUZZ.CSV"));
  } catch (const EDBEngineError&) {
    return 0;
  }
  (void)CsvFieldDefs(table);
  CsvTable again = ParseCsv(WriteCsv(table), QStringLiteral("AGAIN.CSV"));
  if (again.names != table.names || again.rows != table.rows) __builtin_trap();
  return 0;
}
