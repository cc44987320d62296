// Finding the file a name denotes, and whether it is open already.
//
// ResolveFileName walks the search order: a database table (//ALIAS:TABLE), the
// web fetch, the running action's base folder, the running program's folder
// (or its web base), the kind's default folder, the code library and the
// unlocked drives, trying default extensions in each place; the kind comes
// from the file's tag. FindOpenFile looks through the open-data tables, the
// window lists and the frame sets. Neither shows a message: failures stay in
// the status words for the caller to report.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// FullPath := the file Name denotes ("" when none); Kind in: the expected kind
// or "", out: the kind of the file found.
void ResolveFileName(const QString& name, QString& fullPath, QString& kind);
// The last name ResolveFileName found no file for (the name as given), so that
// "File Not Found" can say which; cleared for every command.
QString LastUnresolvedName();
void ClearUnresolvedName();
// FullName := the name under which the file is open ("" when it is not), Kind
// its kind; Kind in: the kind to look for, "" for any.
void FindOpenFile(const QString& name, QString& fullName, QString& kind);
// The open data tables and data selects, as the database layer installs them.
struct OpenDataLookup {
  enum Outcome { NotFound, Found, NothingElse };
  // FindOpenFile's data part: an open table (kind "DAT") or data select ("DS")
  // of that name, for the kind asked ("" any); on Found, fullName and kind are
  // set. NothingElse: a name with an alias that is no open table.
  std::function<Outcome(const QString& name, QString& kind, QString& fullName)> FindOpen;
  // The upper-case names of the open tables ("//ALIAS:TABLE") or data selects.
  std::function<QStringList(bool selects)> OpenNames;
};
void SetOpenDataLookup(OpenDataLookup lookup);
OpenDataLookup& DataLookup();

// FindOpenFile, then ResolveFileName; an empty name gives "" and touches nothing.
void ResolveOpenOrFile(const QString& name, QString& fullName, QString& kind);

// The bytes of the menu file (.MNU) name denotes, and its full path. False,
// with the status word set, when there is none (ErrFileNotFound), the file is
// of another kind (ErrInvalidFormat) or larger than any menu (ErrMemoryFull).
bool ReadMenuFileBytes(const QString& name, QByteArray& bytes, QString& fullPath);

// The listing of an alias's tables (connecting the alias's database first when
// it is not connected); false when there is no such alias. The engine's
// session answers unless another lister is set; nullptr puts it back.
using AliasTableLister = std::function<bool(const QString& alias, QStringList& tables)>;
void SetAliasTableLister(AliasTableLister lister);
