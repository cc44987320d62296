// libFuzzer target for data select files (.DS): any bytes read as the file
// within their bounds (lines follow their counts, values are cut, calculated
// fields are bounded), and reading the same file twice gives the same query.
// make fuzz runs it; make test replays fuzz/corpus/dataselect.
// Links: velmora_database
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "database/dsfile.h"

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  fprintf(stderr, "broken: %s\n", what);
  abort();
}

QString FilePath() {
  static QTemporaryDir dir((QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath()) +
                           QStringLiteral("/velmora-fuzz-ds-XXXXXX"));
  return dir.filePath(QStringLiteral("FUZZ.DS"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = FilePath();
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) abort();
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  DataSelectFile a, b;
  if (!ReadDataSelectFile(path, a)) return 0;
  Check(a.SQL.size() == std::clamp(a.SQLCount, 0, MaxDataSelectLines), "SQL lines follow the count");
  Check(int(a.CalcFields.size()) <= MaxDataSelectCalcFields, "calculated fields are bounded");
  for (const QString& line : a.SQL) Check(line.size() <= MaxDataSelectValue, "a line is cut");
  for (const QStringList* list : {&a.Update.InsertSQL, &a.Update.ModifySQL, &a.Update.DeleteSQL})
    Check(list->size() <= MaxDataSelectLines, "update lines are bounded");
  for (const DSCalcFieldSpec& c : a.CalcFields)
    Check(c.LookupDSFileName.size() <= MaxDataSelectValue && c.CalcFieldCommand.size() <= MaxDataSelectValue,
          "a value is cut");
  Check(ReadDataSelectFile(path, b) && b.SQL == a.SQL && b.Tag == a.Tag && b.CalcFields.size() == a.CalcFields.size(),
        "the same file reads the same");
  return 0;
}
