// The search order of file names and the look-up of open files (see
// fileresolve.h).
#include "runtime/fileresolve.h"
#include "core/convert.h"

#include <QWidget>

#include "platform/database/session.h"
#include "platform/safefile.h"
#include "runtime/driveroots.h"
#include "runtime/filekinds.h"
#include "runtime/filenames.h"
#include "runtime/runtime.h"
#include "runtime/webfetch.h"
#include "runtime/windowlists.h"

namespace {

// The engine's session: a database of the alias's name is connected first
// when it is not (its exceptions go to the caller), then the alias's tables
// are listed without their extensions.
bool EngineAliasTables(const QString& alias, QStringList& tables) {
  TSession& session = Session();
  TDatabase* database = session.FindDatabase(alias);
  if (!database && !session.IsAlias(alias)) return false;
  if (database && !database->Connected()) database->Open();
  tables = session.GetTableNames(alias, QString(), false);
  return true;
}

AliasTableLister& Lister() {
  static AliasTableLister lister = EngineAliasTables;
  return lister;
}


void ResolveTableName(const QString& name, QString& fullPath, QString& kind) {
  QString alias, table;
  SplitDataFileName(name, alias, table);
  QStringList tables;
  if (Lister() && Lister()(alias, tables)) {
    for (const QString& entry : tables) {
      if (!SameFileName(table, entry)) continue;
      MakeDataFileName(alias, entry, fullPath);
      kind = QStringLiteral("DAT");
      return;
    }
  }
  kind.clear();
}

// A folder to try Name in: a web base is fetched, a local one probed with the
// default extensions. The library folder is tried by its own step.
void TryFolder(const QString& folder, const QString& webName, const QString& name, const QString& kind,
               QString& found) {
  if (UrlKind(folder) != 0) FetchUrl(webName, found);
  else found = AddDefaultExtension(folder + name, kind);
}

QString WebBase(const QString& name) { return name.left(name.lastIndexOf(u'/') + 1); }

}  // namespace

void SetAliasTableLister(AliasTableLister lister) { Lister() = lister ? std::move(lister) : EngineAliasTables; }

namespace {
QString& UnresolvedName() {
  static QString name;
  return name;
}
// Notes the name when the search ends without a file.
struct NoteWhenUnresolved {
  const QString& Name;
  const QString& Result;
  ~NoteWhenUnresolved() {
    if (Result.isEmpty() && !Name.isEmpty()) UnresolvedName() = Name;
  }
};
}  // namespace

QString LastUnresolvedName() { return UnresolvedName(); }
void ClearUnresolvedName() { UnresolvedName().clear(); }

void ResolveFileName(const QString& name, QString& fullPath, QString& kind) {
  fullPath.clear();
  const NoteWhenUnresolved note{name, fullPath};
  if (name.startsWith(QLatin1String("//"))) return ResolveTableName(name, fullPath, kind);

  RunTimeState& rt = Rt();
  QString found;
  FetchUrl(name, found);
  if (rt.ErrorCode != 0) return;
  const bool fetched = !found.isEmpty();
  const QString library = Rt().DefLibDir;
  // The Windows folder part: a bare name has neither ":" nor a delimiter.
  const bool bare = !HasFolderPart(name);

  if (bare && found.isEmpty()) {
    bool programStep = true;
    const QString base = rt.ActionBaseFolder;
    if (!base.isEmpty() && !SameText(base, library)) {
      TryFolder(base, base + name, name, kind, found);
      rt.ActionBaseFolder.clear();
      programStep = false;
    }
    const QString program = rt.ProgramRunning ? RunningProgramName() : QString();
    if (programStep && found.isEmpty() && !program.isEmpty()) {
      if (UrlKind(program) != 0) {
        const QString web = WebBase(program);
        if (!SameText(web, library)) FetchUrl(web + name, found);
      } else if (!HasFolderPart(program)) {
        found = AddDefaultExtension(ExpandFileName(name), kind);
      } else {
        const QString folder = ExtractFilePath(program);
        if (!SameText(folder, library)) found = AddDefaultExtension(folder + name, kind);
      }
    }
  }

  if (bare && found.isEmpty()) {
    const QString folder = DefaultFolderOfKind(kind);
    if (!folder.isEmpty()) TryFolder(folder, WebBase(folder + name) + name, name, kind, found);
    if (found.isEmpty() && !library.isEmpty())
      TryFolder(library, WebBase(library + name) + name, name, kind, found);
    const QString locked = Rt().DriveLok.toUpper();
    for (QChar letter : rt.AvailableDrives) {
      if (!found.isEmpty()) break;
      if (locked.contains(letter.toUpper()) || !DriveExists(letter)) continue;
      const QString onDrive = ExpandFileName(QString(letter) + u':' + name);
      if (!onDrive.isEmpty()) found = AddDefaultExtension(onDrive, kind);
    }
  }

  // A base address may have taken a name without a system extension for a web
  // page; a file found after it is what the name denotes.
  if (!found.isEmpty()) Web().WebPageMode = false;
  if (!Web().PendingScriptStream.isEmpty()) {
    fullPath = found;
    kind = DetectFileKind(found);
    return;
  }
  if (Web().WebPageMode) {
    fullPath = name;
    kind = QStringLiteral("WP");
    return;
  }
  if (!bare && found.isEmpty()) found = name;
  if (!found.isEmpty()) {
    // A web name that was not fetched has no local file to look for.
    found = UrlKind(found) != 0 ? QString() : ExpandFileName(found);
    if (found.isEmpty()) {
      if (rt.ErrorCode != 0) rt.ErrorCode = ErrFileNotFound;
      return;
    }
    const QChar drive = DriveOfPath(found);
    if (!fetched && !drive.isNull() && Rt().DriveLok.toUpper().contains(drive)) return;
    fullPath = AddDefaultExtension(found, kind);
  }
  if (!fullPath.isEmpty()) {
    // The file as the file system names it serves as its long name.
    const QString real = FindExistingFile(fullPath);
    if (!real.isEmpty()) {
      kind = DetectFileKind(real);
      fullPath = real;
      rt.ErrorCode = 0;
    } else {
      fullPath.clear();
      kind.clear();
    }
  }
  if (fullPath.isEmpty() && rt.ErrorCode != 0) rt.ErrorCode = ErrFileNotFound;
}

OpenDataLookup& DataLookup() {
  static OpenDataLookup lookup;
  return lookup;
}

void SetOpenDataLookup(OpenDataLookup lookup) { DataLookup() = std::move(lookup); }

void FindOpenFile(const QString& name, QString& fullName, QString& kind) {
  fullName.clear();
  auto wanted = [&](const char* k) { return kind.isEmpty() || kind == QLatin1String(k); };

  if (wanted("DAT") || wanted("DS")) {
    switch (DataLookup().FindOpen ? DataLookup().FindOpen(name, kind, fullName) : OpenDataLookup::NotFound) {
      case OpenDataLookup::Found:
        return;
      case OpenDataLookup::NothingElse:
        kind.clear();  // a name with an alias is a table or nothing
        return;
      case OpenDataLookup::NotFound:
        break;
    }
  }
  // Read through const lists: a look-up is no change of the list (its generation stays).
  const std::pair<const char*, const NamedList<QWidget>*> lists[] = {{"SCR", &Windows().OpenScreens},
                                                               {"WP", &Windows().OpenWPDocuments},
                                                               {"PRG", &Windows().OpenProgramEditors},
                                                               {"MEM", &Windows().OpenMemoryFileList}};
  for (const auto& [k, list] : lists) {
    if (!wanted(k)) continue;
    for (int i = list->Count() - 1; i >= 0; --i) {
      if (!SameFileName(name, (*list)[i].Name)) continue;
      fullName = (*list)[i].Name;
      kind = QString::fromLatin1(k);
      return;
    }
  }
  if (wanted("SFD")) {
    for (int i = FrameSetCount - 1; i >= 0; --i) {
      const QString& file = Windows().FrameSetTable[size_t(i)].FileName;
      if (file.isEmpty() || !SameFileName(name, file)) continue;
      fullName = file;
      kind = QStringLiteral("SFD");
      return;
    }
  }
  if (wanted("OBJ") && !Rt().CurrentScreenFile.isEmpty()) {
    const QString object = FileNameWithoutExt(name);
    const QString current = Rt().CurrentScreenFile;
    WindowKind* screens = WindowKindFor(QStringLiteral("SCR"));
    for (int i = Windows().OpenScreens.Count() - 1; i >= 0 && screens; --i) {
      QWidget* form = Windows().OpenScreens[i].Object.data();
      if (!form || !SameText(screens->FileName(form), current)) continue;
      if (!FindComponent(form, QStringLiteral("SQLQuery") + object)) continue;
      fullName = object + u'[' + current + u']';
      kind = QStringLiteral("OBJ");
      return;
    }
  }
}

void ResolveOpenOrFile(const QString& name, QString& fullName, QString& kind) {
  fullName.clear();
  if (name.isEmpty()) return;
  FindOpenFile(name, fullName, kind);
  if (fullName.isEmpty()) ResolveFileName(name, fullName, kind);
}

bool ReadMenuFileBytes(const QString& name, QByteArray& bytes, QString& fullPath) {
  constexpr qint64 MaxMenuFileSize = 16LL * 1024 * 1024;
  RunTimeState& rt = Rt();
  QString kind = QStringLiteral("MNU");
  ResolveFileName(name, fullPath, kind);
  if (fullPath.isEmpty()) {
    rt.ErrorCode = ErrFileNotFound;
    return false;
  }
  if (kind != u"MNU") {
    rt.ErrorCode = ErrInvalidFormat;
    return false;
  }
  if (!ReadFileBounded(fullPath, MaxMenuFileSize, bytes)) {
    rt.ErrorCode = ErrFileNotFound;
    return false;
  }
  if (bytes.size() > MaxMenuFileSize) {
    rt.ErrorCode = ErrMemoryFull;
    return false;
  }
  return true;
}
