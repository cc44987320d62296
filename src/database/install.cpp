// The database layer's share of the reset.
#include "database/database.h"

#include "core/convert.h"
#include "runtime/fileresolve.h"
#include "runtime/filenames.h"
#include "runtime/runtime.h"
#include "database/databuiltins.h"
#include "database/datafiles.h"
#include "database/datanames.h"
#include "interpreter/interpreterservices.h"

namespace {

OpenDataLookup::Outcome FindOpenData(const QString& name, QString& kind, QString& fullName) {
  // An empty kind searches both lists, and a kind that is found is written back.
  auto wanted = [&](const char* k) { return kind.isEmpty() || kind == QLatin1String(k); };
  QString alias, table;
  SplitDataFileName(name, alias, table);
  if (wanted("DAT")) {
    for (const TSysDataFileInfo& entry : DataFiles().OpenDataFileTable) {
      // An alias, when given, must match; table names are compared as file names, and fullName is
      // rebuilt from the entry's own alias and table.
      if (!alias.isEmpty() && !SameText(alias, entry.Alias)) continue;
      if (!SameFileName(table, entry.TableName)) continue;
      MakeDataFileName(entry.Alias, entry.TableName, fullName);
      kind = QStringLiteral("DAT");
      return OpenDataLookup::Found;
    }
    // A name with an alias that matches no open table is reported as NothingElse, so data selects
    // are not searched.
    if (!alias.isEmpty()) return OpenDataLookup::NothingElse;
  }
  if (wanted("DS")) {
    for (const TSysDSFileInfo& entry : DataFiles().OpenDataSelectTable) {
      // Data selects are matched on the whole name, not the split table part.
      if (!SameFileName(name, entry.FileName)) continue;
      fullName = entry.FileName;
      kind = QStringLiteral("DS");
      return OpenDataLookup::Found;
    }
  }
  return OpenDataLookup::NotFound;
}

}  // namespace

void InstallDatabase() {
  static bool installed = false;
  // Later calls do nothing. The reset hook clears the data files and then registers the object
  // kinds, builtins and name sources again.
  if (installed) return;
  installed = true;
  SetOpenDataLookup({FindOpenData, [](bool selects) {
                       return selects ? DataFiles().OpenDataSelectNames : DataFiles().OpenDataFileNames;
                     }});
  RegisterDatabaseObjectKinds();
  RegisterDataBuiltins();
  SetNameSources(std::make_unique<DataNameSources>());
  SetRecordNumberSource([] { return DataFiles().CurrentRecNo; });
  RegisterReset(ResetLayer::Features, [] {
    ResetDataFiles();
    RegisterDatabaseObjectKinds();
    RegisterDataBuiltins();
    SetNameSources(std::make_unique<DataNameSources>());
  });
}
