// Fuzz target for the rows a server sends into a table's private file: the
// input describes the columns (type and size as the server reports them) and
// then the rows, each value null, a whole number, a real, text or bytes. The
// columns are refused with the engine's error, or every row goes into the
// private file as the engine holds it and reads back, one record per row.
// Links: velmora_platform
#include <QFile>
#include <cstring>

#include "fuzzsupport.h"
#include "core/errors.h"
#include "platform/database/fielddefs.h"
#include "platform/database/tablefile.h"

namespace {

struct ServerRowsInput {
  const uint8_t* at;
  size_t left;
  bool Take(void* out, size_t n) {
    if (left < n) return false;
    memcpy(out, at, n);
    at += n;
    left -= n;
    return true;
  }
  int Byte() {
    uint8_t b = 0;
    return Take(&b, 1) ? b : -1;
  }
};

// One value as the link hands it over; false at the end of the input.
bool ServerValue(ServerRowsInput& in, QVariant& value) {
  const int tag = in.Byte();
  if (tag < 0) return false;
  switch (tag % 5) {
    case 0: value = QVariant(); return true;
    case 1: {
      qint64 n = 0;
      if (!in.Take(&n, sizeof n)) return false;
      value = n;
      return true;
    }
    case 2: {
      double d = 0;
      if (!in.Take(&d, sizeof d)) return false;
      value = d;
      return true;
    }
    default: {
      const int n = in.Byte();
      if (n < 0 || size_t(n) > in.left) return false;
      const QByteArray bytes(reinterpret_cast<const char*>(in.at), n);
      in.at += n;
      in.left -= size_t(n);
      value = tag % 5 == 3 ? QVariant(QString::fromUtf8(bytes)) : QVariant(bytes);
      return true;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 16384) return 0;
  ServerRowsInput in{data, size};
  const int columns = 1 + in.Byte() % 8;
  TFieldDefs defs;
  for (int i = 0; i < columns; ++i) {
    const int type = in.Byte(), width = in.Byte();
    if (type < 0 || width < 0) return 0;
    const auto fieldType = TFieldType(type % 32);
    defs.Add(QStringLiteral("C%1").arg(i), fieldType,
             fieldType == ftString || fieldType == ftVarBytes || fieldType == ftBytes ? width : 0);
  }
  const QString path = FuzzFolder() + QStringLiteral("/RECORDS.DB");
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(path + QLatin1String(suffix));
  try {
    TableFile::CheckDefinitions(defs);
    TableFile::Create(path, defs, TIndexDefs());
  } catch (const EDBEngineError&) {
    return 0;
  }
  std::unique_ptr<TableFile> mirror = TableFile::Open(path, false);
  qint64 written = 0;
  for (;;) {
    RowValues row(size_t(defs.Count()));
    bool whole = true;
    for (int i = 0; i < defs.Count() && whole; ++i) {
      QVariant v;
      whole = ServerValue(in, v);
      if (whole) row[size_t(i)] = StoredToValue(v, defs[i].DataType);
    }
    if (!whole) break;
    try {
      mirror->InsertRow(row);
      ++written;
    } catch (const EDBEngineError&) {
      // a value the field cannot hold is the row's error
    }
  }
  FuzzCheck(mirror->RowCount() == written, "every row taken is in the file");
  for (qint64 id : mirror->RowIds()) {
    RowValues back;
    FuzzCheck(mirror->ReadRow(id, back), "a row reads back");
    FuzzCheck(back.size() == size_t(defs.Count()), "a row reads back whole");
  }
  return 0;
}
