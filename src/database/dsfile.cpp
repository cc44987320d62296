// Reading data select files (see dsfile.h).
#include "database/dsfile.h"

#include "core/errors.h"
#include "platform/inifile.h"

namespace {

QString Str(const IniFile& ini, const QString& section, const char* key) {
  // A missing key gives an empty string; any value is cut to MaxDataSelectValue characters.
  return ini.ReadString(section, QLatin1String(key), QString()).left(MaxDataSelectValue);
}

int Int(const IniFile& ini, const QString& section, const char* key, int def) {
  return ini.ReadInteger(section, QLatin1String(key), def);
}

bool Bool(const IniFile& ini, const QString& section, const char* key) {
  return ini.ReadBool(section, QLatin1String(key), false);
}

// Lines stem1 .. stemN of a section. Only the numbers the section holds are
// looked up; the rest of the count is empty lines, up to the bound.
QStringList Lines(const IniFile& ini, const QString& section, const QString& stem, int count) {
  // A negative count becomes 0 and one above the bound becomes MaxDataSelectLines, for example
  // 50000 gives 10000.
  count = std::clamp(count, 0, MaxDataSelectLines);
  int highest = 0;
  // One scan of the section's keys finds the highest number actually present.
  for (const QString& key : ini.ReadSection(section)) {
    if (!key.startsWith(stem, Qt::CaseInsensitive)) continue;
    bool ok = false;
    // With stem "SQL_", "SQL_12" gives 12; "SQL_x" fails the conversion and is skipped.
    const int n = key.mid(stem.size()).toInt(&ok);
    // Numbers above the count are ignored, so a stray "SQL_20" under a count of 5 is not read.
    if (ok && n > highest && n <= count) highest = n;
  }
  QStringList out;
  out.reserve(count);
  // Only numbers up to the highest are read; with a count of 10000 and keys SQL_1..SQL_3 that
  // means three reads and 9997 empty lines, and a gap below the highest reads as empty.
  for (int n = 1; n <= count; ++n)
    out << (n <= highest ? ini.ReadString(section, stem + QString::number(n), QString()).left(MaxDataSelectValue)
                         : QString());
  return out;
}

}  // namespace

DataSelectFile ReadDataSelectFile(const IniFile& ini) {
  DataSelectFile f;
  const QString q = QStringLiteral("Query");
  f.Tag = Int(ini, q, "Tag", 0);
  f.DatabaseName = Str(ini, q, "DatabaseName");
  f.SessionName = Str(ini, q, "SessionName");
  f.CachedUpdates = Bool(ini, q, "CachedUpdates");
  f.RequestLive = Bool(ini, q, "RequestLive");
  // The count is stored as given; only the line list is bounded.
  f.SQLCount = Int(ini, q, "SQLCount", 0);
  f.SQL = Lines(ini, QStringLiteral("QuerySQL"), QStringLiteral("SQL_"), f.SQLCount);
  f.Unidirectional = Bool(ini, q, "Unidirectional");
  f.UpdateMode = Int(ini, q, "UpdateMode", 1);
  f.AsSelect = Bool(ini, q, "AsSelect");
  f.UpdateObject = Bool(ini, q, "UpdateObject");
  // The update sections are read only when the flag is set; otherwise Update keeps its defaults.
  if (f.UpdateObject) {
    const QString u = QStringLiteral("UpdateObject");
    f.Update.DatabaseName = Str(ini, u, "DatabaseName");
    f.Update.KeepDBConnection = Bool(ini, u, "KeepDBConnection");
    f.Update.KeyFields = Str(ini, u, "KeyFields");
    f.Update.TableName = Str(ini, u, "TableName");
    auto list = [&](const char* kind) {
      const QString k = QLatin1String(kind);
      // For "InsertSQL" the count key is "InsertSQLCount" and the lines are "InsertSQL_1" and so
      // on.
      return Lines(ini, k, k + u'_', ini.ReadInteger(k, k + QStringLiteral("Count"), 0));
    };
    f.Update.InsertSQL = list("InsertSQL");
    f.Update.ModifySQL = list("ModifySQL");
    f.Update.DeleteSQL = list("DeleteSQL");
  }
  f.LinkedDSFileName = Str(ini, q, "LinkedDSFileName");
  const QString d = QStringLiteral("DataSource");
  f.OnStateChangedProg = Str(ini, d, "OnStateChangedProg");
  f.OnStateChangedLabel = Str(ini, d, "OnStateChangedLabel");
  f.OnCalcFieldsProg = Str(ini, d, "OnCalcFieldsProg");
  f.OnCalcFieldsLabel = Str(ini, d, "OnCalcFieldsLabel");
  // The number of calculated fields is bounded the same way, at MaxDataSelectCalcFields.
  const int calcCount = std::clamp(Int(ini, q, "CalcFieldCount", 0), 0, MaxDataSelectCalcFields);
  for (int n = 1; n <= calcCount; ++n) {
    const QString s = QStringLiteral("CalcField_") + QString::number(n);
    DSCalcFieldSpec c;
    c.Name = Str(ini, s, "Name");
    c.Kind = Int(ini, s, "Kind", 0);
    c.LookupDSFileName = Str(ini, s, "LookupDSFileName");
    c.LookupKeyFields = Str(ini, s, "LookupKeyFields");
    c.LookupResultField = Str(ini, s, "LookupResultField");
    c.KeyFields = Str(ini, s, "KeyFields");
    c.CalcFieldCommand = Str(ini, s, "CalcFieldCommand");
    c.CalcFieldDataType = Int(ini, s, "CalcFieldDataType", 0);
    c.CalcFieldSize = Int(ini, s, "CalcFieldSize", 0);
    f.CalcFields.push_back(std::move(c));
  }
  return f;
}

bool ReadDataSelectFile(const QString& path, DataSelectFile& out) {
  try {
    IniFile ini(path);
    // The result is assigned only after a full read, so when opening or reading throws, out keeps
    // its earlier contents.
    out = ReadDataSelectFile(ini);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
