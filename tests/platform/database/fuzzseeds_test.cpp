// The seeds of the dBASE, ASCII-table and CSV fuzz targets, read as the
// targets read them: each is refused with the engine's error or reads, and
// what reads writes back into bytes that read again the same, value for value.
#include <QDir>
#include <QFile>

#include "tests_dbutil.h"

namespace {

// Reads every file in fuzz/corpus/<target> under the directory named by VELMORA_SOURCE_DIR, or
// under the current directory when it is unset; files that fail to open are skipped.
std::vector<QByteArray> Seeds(const char* target) {
  QDir dir(qEnvironmentVariable("VELMORA_SOURCE_DIR", QStringLiteral(".")) + QStringLiteral("/fuzz/corpus/") +
           QLatin1String(target));
  std::vector<QByteArray> out;
  for (const QString& name : dir.entryList(QDir::Files)) {
    QFile f(dir.filePath(name));
    if (f.open(QIODevice::ReadOnly)) out.push_back(f.readAll());
  }
  return out;
}

TEST(TableFileSeeds, DbfSeedsReadAndWriteBack) {
  std::vector<QByteArray> seeds = Seeds("dbf");
  ASSERT_GE(seeds.size(), 3u);
  int read = 0;
  for (const QByteArray& seed : seeds) {
    // The first two bytes give the length of the DBF part, high byte first, and the rest is the
    // memo part. The length is capped at size minus 2, so 0x00 0x40 takes 64 bytes.
    int split = std::min(int(seed.size()) - 2, (quint8(seed[0]) << 8) | quint8(seed[1]));
    DbfTable table;
    try {
      table = ParseDbf(seed.mid(2, split), seed.mid(2 + split), "SEED.DBF");
    } catch (const EDBEngineError&) {
      continue;
    }
    ++read;
    // The field list is rebuilt from the parsed definitions before writing, then every value is
    // compared as text after a second parse.
    std::vector<DbfField> fields = DbfFieldsOf(DbfFieldDefs(table.fields));
    QByteArray dbf, dbt;
    WriteDbf(fields, table.records, dbf, dbt);
    DbfTable again = ParseDbf(dbf, dbt, "AGAIN.DBF");
    ASSERT_EQ(again.records.size(), table.records.size());
    for (size_t r = 0; r < table.records.size(); ++r)
      for (size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(again.records[r].values[i].toString(), table.records[r].values[i].toString());
  }
  EXPECT_GE(read, 3) << "the seeds hold tables that read";
}

TEST(TableFileSeeds, AsciiSeedsReadAndWriteBack) {
  // The corpus also keeps the fuzzer's inputs, which the reader may refuse.
  int withRows = 0;
  for (const QByteArray& seed : Seeds("asciitable")) {
    // A schema and its rows are split by the first NUL byte, and seeds without a NUL are skipped.
    qsizetype cut = seed.indexOf('\0');
    if (cut < 0) continue;
    AsciiSchema schema;
    AsciiRows rows;
    try {
      schema = ParseAsciiSchema(seed.left(cut), "SEED.sch");
      rows = ParseAsciiRows(seed.mid(cut + 1), schema, "SEED.ASC");
    } catch (const EDBEngineError&) {
      continue;
    }
    if (!rows.empty()) ++withRows;
    // The rows are written and read again with the same schema, and the count and each value as
    // text must match.
    AsciiRows again = ParseAsciiRows(WriteAsciiRows(rows, schema), schema, "AGAIN.ASC");
    ASSERT_EQ(again.size(), rows.size());
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t i = 0; i < rows[r].size(); ++i) EXPECT_EQ(again[r][i].toString(), rows[r][i].toString());
  }
  EXPECT_GE(withRows, 3) << "the seeds hold tables with rows";
}

TEST(TableFileSeeds, CsvSeedsReadAndWriteBack) {
  int read = 0;
  for (const QByteArray& seed : Seeds("csv")) {
    CsvTable table;
    try {
      table = ParseCsv(seed, "SEED.CSV");
    } catch (const EDBEngineError&) {
      continue;
    }
    ++read;
    // Both the header names and all rows must come back identical after writing.
    CsvTable again = ParseCsv(WriteCsv(table), "AGAIN.CSV");
    EXPECT_EQ(again.names, table.names);
    EXPECT_EQ(again.rows, table.rows);
  }
  EXPECT_GE(read, 2);
}

}  // namespace
