// libFuzzer target for the dBASE reader: any bytes, split into a .DBF and a
// .DBT image at a point the first two bytes choose, either are refused with
// the engine's error or parse into records whose values write back into a
// table image that parses again with the same shape.
// Runs with make fuzz; make test replays its corpus.
// Links: velmora_platform
#include <cstdint>

#include "core/errors.h"
#include "platform/database/dbffile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t split = std::min<size_t>(size - 2, size_t(data[0]) << 8 | data[1]);
  QByteArray dbf(reinterpret_cast<const char*>(data + 2), qsizetype(split));
  QByteArray dbt(reinterpret_cast<const char*>(data + 2 + split), qsizetype(size - 2 - split));
  DbfTable table;
  try {
    table = ParseDbf(dbf, dbt, QStringLiteral("FUZZ.DBF"));
  } catch (const EDBEngineError&) {
    return 0;
  }
  // What was read writes back, when its fields are ones this engine writes.
  std::vector<DbfField> fields;
  try {
    fields = DbfFieldsOf(DbfFieldDefs(table.fields));
  } catch (const EDBEngineError&) {
    return 0;
  }
  QByteArray out, memo;
  try {
    WriteDbf(fields, table.records, out, memo);
  } catch (const EDBEngineError&) {
    return 0;  // a value wider than its field
  }
  DbfTable again = ParseDbf(out, memo, QStringLiteral("AGAIN.DBF"));
  if (again.fields.size() != fields.size() || again.records.size() != table.records.size()) __builtin_trap();
  return 0;
}
