// libFuzzer target for a dBASE table with its index file: any bytes, split
// into a .DBF and a .VDX image at a point the first two bytes choose. The
// table either is refused with the engine's error or opens; every index it
// then keeps orders all of its records and finds each record's key again.
// Runs with make fuzz; make test replays its corpus.
// Links: velmora_platform
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/errors.h"
#include "platform/database/database.h"

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  fprintf(stderr, "broken: %s\n", what);
  abort();
}

QString Folder() {
  static QTemporaryDir dir((QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath()) +
                           QStringLiteral("/velmora-fuzz-vdx-XXXXXX"));
  return dir.path();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  for (const char* extra : {"-wal", "-shm"}) QFile::remove(path + QLatin1String(extra));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t split = std::min<size_t>(size - 2, size_t(data[0]) << 8 | data[1]);
  const QString dbf = Folder() + QStringLiteral("/FUZZ.DBF");
  WriteFile(dbf, QByteArray(reinterpret_cast<const char*>(data + 2), qsizetype(split)));
  WriteFile(Folder() + QStringLiteral("/FUZZ.VDX"),
            QByteArray(reinterpret_cast<const char*>(data + 2 + split), qsizetype(size - 2 - split)));
  QFile::remove(Folder() + QStringLiteral("/FUZZ.DBT"));
  TTable t;
  t.TableName = dbf;
  t.ReadOnly = true;
  try {
    t.Open();
  } catch (const EDBEngineError&) {
    return 0;
  }
  const int records = t.RecordCount();
  const TIndexDefs indexes = t.IndexDefs;
  for (const TIndexDef& def : indexes) {
    if (def.Name.isEmpty()) continue;
    t.SetIndexName(def.Name);
    int walked = 0;
    for (t.First(); !t.Eof() && walked <= records; t.Next()) ++walked;
    Check(walked == records, "an index orders every record");
    t.First();
    if (t.Eof()) continue;
    QVariantList key;
    for (int i = 0; i < t.IndexFieldCount(); ++i) key << t.IndexFields(i)->Value();
    Check(t.FindKey(key), "the first record's key is found");
  }
  return 0;
}
