// Opening and closing data files and data selects (see dataaccess.h).
#include "database/dataaccess.h"
#include "runtime/errorcodes.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <optional>
#include <vector>

#include "database/records.h"
#include "docengine/formats/formats.h"
#include "docengine/model/paragraph.h"
#include "docengine/model/rtftextio.h"
#include "platform/database/table.h"
#include "runtime/fileresolve.h"
#include "runtime/filenames.h"
#include "runtime/messagebox.h"
#include "runtime/prompts.h"

#include "database/datafiles.h"
#include "database/datasorcerer.h"
#include "interpreter/interpstate.h"
#include "platform/database/dataset.h"
#include "runtime/folders.h"
#include "runtime/runtime.h"

namespace {
bool Fail(int code) {
  Rt().ErrorCode = code;
  return false;
}
}  // namespace

// Until the screens install their own opener, a data file opens without a
// window and becomes the current one.
namespace {
bool (*dataFileScreenOpener)(const QString&) = nullptr;
}  // namespace

void SetDataFileScreenOpener(bool (*opener)(const QString& name)) { dataFileScreenOpener = opener; }

bool OpenScreenForDataFile(const QString& name) {
  if (dataFileScreenOpener) return dataFileScreenOpener(name);
  QString alias, table;
  SplitDataFileName(name, alias, table);
  if (!FindDataFile(alias, table) && !OpenDataFile(alias, table, false)) return false;
  return SelectCurrentDataFile(alias, table);
}
void OpenTableWithScreen() { Fail(ErrNotSupported); }
void ValidateDataConnections(QWidget*) { Fail(ErrPermissionDenied); }
// The state text goes to a screen window's status field; with no screen
// window there is nothing to show it in.
void ShowDataFileState() {}

// Tables write each post at once; only ";DBAPPLY" asks for a commit, and an
// open table then has nothing pending beyond the record being edited.
bool ApplyDataFileUpdates(const QString& alias, const QString& table) {
  auto* ds = qobject_cast<TDataSet*>(GetDataFileTable(alias, table));
  if (!ds || !ds->Active()) return false;
  if (!Interp().Cmd.OptDbApply) return false;
  if (!ds->CachedUpdates()) return true;
  try {
    if (ds->State() == dsEdit || ds->State() == dsInsert) ds->Cancel();
  } catch (const std::exception&) {
    return Fail(ErrPermissionDenied);
  }
  return !ds->UpdatesPending() || Fail(ErrPermissionDenied);
}

// A used entry keeps its place with its table closed; an unused one goes.
bool DeactivateDataFile(const QString& alias, const QString& table) {
  auto* ds = qobject_cast<TDataSet*>(GetDataFileTable(alias, table));
  if (!ds || !ds->Active()) return false;
  ApplyDataFileUpdates(alias, table);
  const int i = FindDataFile(alias, table);
  if (!i) return false;
  TSysDataFileInfo& e = DataFiles().OpenDataFileTable.At(i);
  if (e.UseCount > 0) {
    try {
      if (ds->State() == dsEdit || ds->State() == dsInsert) ds->Cancel();
      ds->Close();
    } catch (const std::exception&) {
    }
    e.Exclusive = false;
  } else {
    ReleaseDataFile(i);
  }
  ShowDataFileState();
  return true;
}

namespace {

// The open data files' tables of one table, closed for a rebuild and opened
// again when the guard goes.
class OpenCopiesClosed {
 public:
  OpenCopiesClosed(const QString& alias, const QString& table) {
    DataFileState& st = DataFiles();
    for (int i = 1; i <= st.OpenDataFileTable.Count(); ++i) {
      const TSysDataFileInfo& e = st.OpenDataFileTable.At(i);
      auto* t = qobject_cast<TTable*>(e.Table.data());
      if (!t || !t->Active()) continue;
      if (e.Alias.compare(alias, Qt::CaseInsensitive) != 0 || !SameFileName(e.TableName, table)) continue;
      try {
        if (t->State() == dsEdit || t->State() == dsInsert) t->Cancel();
        t->Close();
        closed_.emplace_back(t);
      } catch (const std::exception&) {
      }
    }
  }
  ~OpenCopiesClosed() {
    for (const QPointer<TTable>& t : closed_) {
      try {
        if (t) t->Open();
      } catch (const std::exception&) {
      }
    }
  }
  bool Any() const { return !closed_.empty(); }
  OpenCopiesClosed(const OpenCopiesClosed&) = delete;
  OpenCopiesClosed& operator=(const OpenCopiesClosed&) = delete;

 private:
  std::vector<QPointer<TTable>> closed_;
};

// The data file name of an existing table: a path found as a data table, or
// the alias form as given. Empty (ErrorCode 2) when there is no such table.
bool ResolveTable(const QString& name, QString& alias, QString& table) {
  SplitDataFileName(name, alias, table);
  if (alias.isEmpty()) {
    QString full, word = QStringLiteral("DAT");
    ResolveOpenOrFile(name, full, word);
    if (full.isEmpty() || (word != QLatin1String("DAT") && word != QLatin1String("DB")) || !QFileInfo(full).isFile())
      return Fail(ErrFileNotFound);
    SplitDataFileName(full, alias, table);
  }
  TTable probe;
  probe.DatabaseName = alias;
  probe.TableName = table;
  return probe.Exists() || Fail(ErrFileNotFound);
}

void ShowIndexError(const QString& text) {
  if (!ProgramRunsSilently()) Prompts().MessageBox(QStringLiteral("Error"), text, mtError, mbOK, mbOK);
}

void RegenerateClosed(const QString& alias, const QString& table) {
  TTable work;
  work.DatabaseName = alias;
  work.TableName = table;
  try {
    work.Exclusive = true;
    work.Open();
    work.RegenerateIndexes();
    work.Close();
  } catch (const std::exception&) {
    Fail(ErrPermissionDenied);
  }
}

struct StoredIndex {
  QString Name, Fields;
  int Options = 0;
};

// The index pairs after the last structure marker of a table-format file;
// nullopt when the file cannot be read or has no marker.
std::optional<std::vector<StoredIndex>> ReadFormatIndexes(const QString& path) {
  static const QString marker = QStringLiteral("VelmoraZazazuFormatFileDatabaseFileStructure");
  QStringList lines;
  try {
    InitDocFormats();  // the RTF reader, once
    TWPRTFTextIo text;
    text.LoadFromFile(path);
    for (const TParagraph* p = text.FirstPar; p; p = p->Next) lines << ParagraphText(*p);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  const int last = int(lines.lastIndexOf(marker));
  if (last < 0) return std::nullopt;
  std::vector<StoredIndex> out;
  for (int i = last + 1; i + 1 < lines.size(); i += 2) {
    const QString& head = lines[i];
    const auto flag = [&](int at) { return head.mid(at, 2).trimmed() == QLatin1String("1"); };
    StoredIndex ix;
    ix.Name = head.left(80).trimmed();
    ix.Fields = lines[i + 1].trimmed();
    ix.Options = (flag(80) ? ixPrimary : 0) | (flag(82) ? ixUnique : 0) | (flag(84) ? ixDescending : 0) |
                 (flag(86) ? ixCaseInsensitive : 0);
    out.push_back(ix);
  }
  return out;
}

}  // namespace

void RegenerateIndexes(const QString& name) {
  Rt().ErrorCode = 0;
  QString alias, table;
  if (!ResolveTable(name, alias, table)) return;
  OpenCopiesClosed closed(alias, table);
  RegenerateClosed(alias, table);
}

void AddIndexToTable(TTable& table, const QString& name, const QString& fields, int options) {
  Rt().ErrorCode = 0;
  const bool wasExclusive = table.Exclusive;
  if (!wasExclusive && !ReopenTable(table, true)) {
    ShowIndexError(QStringLiteral("Cannot gain exclusive access to\r%1!\rIndex not Created!").arg(table.TableName));
    ReopenTable(table, false);
    Fail(ErrPermissionDenied);
    return;
  }
  try {
    table.AddIndex(name, fields, options);
  } catch (const std::exception&) {
    ShowIndexError(QStringLiteral("Failed to create index on %1!").arg(fields));
    Fail(ErrPermissionDenied);
  }
  if (!wasExclusive) ReopenTable(table, false);
}

// VE: the indexes the table-format file lists, made again (the primary one
// first); without a format file the engine builds the stored ones again.
void RebuildFromFormatFile(const QString& name) {
  Rt().ErrorCode = 0;
  QString alias, table;
  if (!ResolveTable(name, alias, table)) return;
  OpenCopiesClosed closed(alias, table);
  TTable work;
  work.DatabaseName = alias;
  work.TableName = table;
  const QFileInfo info(work.TableFilePath());
  const QString formatFile = FindExistingFile(info.dir().filePath(info.completeBaseName() + QStringLiteral(".FOR")));
  const auto indexes = QFileInfo(formatFile).isFile() ? ReadFormatIndexes(formatFile) : std::nullopt;
  if (!indexes) {
    RegenerateClosed(alias, table);
    return;
  }
  // An open copy keeps its primary order: that index stays as it is.
  const bool keepPrimary = closed.Any();
  TTable temp;
  temp.TableName = info.filePath();
  try {
    temp.DropIndexes(keepPrimary);
  } catch (const std::exception&) {
  }
  for (const bool primary : {true, false})
    for (const StoredIndex& ix : *indexes) {
      if (bool(ix.Options & ixPrimary) != primary || (primary && keepPrimary)) continue;
      AddIndexToTable(temp, ix.Name, ix.Fields, ix.Options);
    }
  try {
    if (temp.Active()) temp.Close();
  } catch (const std::exception&) {
  }
}
