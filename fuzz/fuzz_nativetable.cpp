// Fuzz target for the engine's own table files (.DB) as a table opens them:
// any bytes as the file either are refused with the engine's error or open
// into a table whose every record and field reads, in its natural order and in
// the order of each index it defines.
// Links: velmora_platform
#include <QFile>

#include "fuzzsupport.h"
#include "core/errors.h"
#include "platform/database/fields.h"
#include "platform/database/table.h"

namespace {

// Walks the records, reading every field (the engine raises what it refuses).
void NativeTableWalk(TTable& t) {
  int records = 0;
  for (t.First(); !t.Eof() && records < 100000; t.Next(), ++records)
    for (int i = 0; i < t.FieldCount(); ++i) (void)t.Fields(i)->AsString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 262144) return 0;
  const QString path = FuzzFolder() + QStringLiteral("/FUZZ.DB");
  for (const char* suffix : {"-wal", "-shm", "-journal"}) QFile::remove(path + QLatin1String(suffix));
  FuzzFile(QStringLiteral("FUZZ.DB"), FuzzBytes(data, size));
  TTable t;
  t.TableName = path;
  t.ReadOnly = (size & 1) != 0;
  try {
    t.Open();
    NativeTableWalk(t);
    const TIndexDefs indexes = t.IndexDefs;
    for (int i = 0; i < indexes.Count(); ++i) {
      if (indexes[i].Name.isEmpty()) t.SetIndexFieldNames(indexes[i].Fields);
      else t.SetIndexName(indexes[i].Name);
      NativeTableWalk(t);
    }
    t.Close();
  } catch (const Exception&) {
  }
  return 0;
}
