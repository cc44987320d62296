// File names and their files on Linux (see filenames.h).
#include "runtime/filenames.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <map>

#include "runtime/driveroots.h"
#include "runtime/filekinds.h"
#include "runtime/folders.h"

namespace {

// A colon counts as a delimiter, so "C:X.DB" splits into "C:" and "X.DB".
bool IsDelimiterOrColon(QChar c) { return c == u':' || IsPathDelimiter(c); }

qsizetype LastDelimiter(const QString& name) {
  for (qsizetype i = name.size() - 1; i >= 0; --i)
    if (IsDelimiterOrColon(name[i])) return i;
  return -1;
}

// Any letter followed by ":" is a drive, in either case, so "c:" counts too.
bool HasDrive(const QString& name) { return name.size() >= 2 && name[1] == u':' && name[0].isLetter(); }

struct StatResult {
  bool Exists = false;
  bool Folder = false;
  struct stat Info {};
};

// stat follows symbolic links, so a link to a folder counts as a folder.
StatResult Stat(const QString& path) {
  StatResult r;
  r.Exists = ::stat(QFile::encodeName(path).constData(), &r.Info) == 0;
  r.Folder = r.Exists && S_ISDIR(r.Info.st_mode);
  return r;
}

// The names of one folder by their case-folded form. A listing is kept only
// when the folder has not changed for a while, so that a change made within
// the file system's timestamp granularity cannot hide behind a stale copy.
struct FolderListing {
  // Device, inode and modification time together identify one state of the folder. A cached
  // listing is used only while all three still match.
  dev_t Device = 0;
  ino_t Inode = 0;
  timespec Modified{};
  QHash<QString, QString> Names;
};

// A listing is cached only when the folder's modification time is more than this many seconds in
// the past.
constexpr int SettledSeconds = 2;
// Once this many folders are cached, the whole cache is dropped at the next insert rather than
// evicting one entry.
constexpr size_t MaxListings = 256;

std::map<QString, FolderListing>& Listings() {
  static std::map<QString, FolderListing> listings;
  return listings;
}

bool SameListing(const FolderListing& l, const struct stat& s) {
  return l.Device == s.st_dev && l.Inode == s.st_ino && l.Modified.tv_sec == s.st_mtim.tv_sec &&
         l.Modified.tv_nsec == s.st_mtim.tv_nsec;
}

FolderListing ReadListing(const QString& folder, const struct stat& s) {
  FolderListing l;
  l.Device = s.st_dev;
  l.Inode = s.st_ino;
  l.Modified = s.st_mtim;
  if (DIR* dir = ::opendir(QFile::encodeName(folder).constData())) {
    while (dirent* e = ::readdir(dir)) {
      const QString real = QFile::decodeName(e->d_name);
      if (real == QLatin1String(".") || real == QLatin1String("..")) continue;
      // The key is the case-folded name, so "Report.DB" and "REPORT.db" share one key.
      const QString key = real.toCaseFolded();
      auto it = l.Names.find(key);
      // Several names that differ only in case: the smallest wins, whatever the
      // order the folder lists them in.
      if (it == l.Names.end()) l.Names.insert(key, real);
      else if (real < it.value()) it.value() = real;
    }
    ::closedir(dir);
  }
  return l;
}

// The real name of Name inside Folder (which exists, as S tells), ignoring
// case; "" when none.
QString FindInFolder(const QString& folder, const struct stat& s, const QString& name) {
  const QString key = name.toCaseFolded();
  auto& listings = Listings();
  auto it = listings.find(folder);
  // A hit needs the same device, inode and nanosecond modification time. Anything else makes the
  // folder be read again.
  if (it != listings.end() && SameListing(it->second, s)) return it->second.Names.value(key);
  FolderListing fresh = ReadListing(folder, s);
  const QString real = fresh.Names.value(key);
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  // A folder modified at second 100 and looked up at second 101 is read but not cached, and any
  // older entry for it is erased. Looked up at second 103, it is cached.
  if (s.st_mtim.tv_sec + SettledSeconds < now.tv_sec) {
    if (listings.size() >= MaxListings) listings.clear();
    listings[folder] = std::move(fresh);
  } else if (it != listings.end()) {
    listings.erase(it);
  }
  return real;
}

struct Lookup {
  QString Path;   // the existing levels as found, then the rest as written
  bool Found = false;
  bool Folder = false;
  struct stat Info {};  // of the path found
};

// The exact path first; else the nearest folder above it is found (the same
// way) and the next level looked for in it without regard to case.
Lookup LookUp(const QString& path) {
  // Path starts as the given text, so an empty path, or a relative one without "/", comes back
  // unchanged and not found.
  Lookup r;
  r.Path = path;
  if (path.isEmpty()) return r;
  const StatResult s = Stat(path);
  if (s.Exists) {
    r.Found = true;
    r.Folder = s.Folder;
    r.Info = s.Info;
    return r;
  }
  // One trailing "/" is set aside while the path is split and added back afterwards. "/" alone is
  // never split.
  const bool trailing = path.size() > 1 && path.endsWith(u'/');
  const QString bare = trailing ? path.left(path.size() - 1) : path;
  const qsizetype cut = bare.lastIndexOf(u'/');
  if (cut < 0) return r;
  const QString leaf = bare.mid(cut + 1);
  // Each level is resolved by recursion, down to "/". For "/X" the parent is "/".
  const Lookup parent = LookUp(cut == 0 ? QStringLiteral("/") : bare.left(cut));
  const QString base = parent.Path.endsWith(u'/') ? parent.Path : parent.Path + u'/';
  // Levels below the first missing one are kept as written. If "/home/u/data" exists,
  // "/home/u/DATA/New.db" becomes "/home/u/data/New.db" even when New.db is missing.
  r.Path = base + leaf + (trailing ? QStringLiteral("/") : QString());
  if (!parent.Found || !parent.Folder) return r;
  const QString real = FindInFolder(parent.Path, parent.Info, leaf);
  if (real.isEmpty()) return r;
  // A second stat on the real name gives its type and info, which the next level up needs for its
  // own folder search.
  const StatResult found = Stat(base + real);
  r.Path = base + real + (trailing ? QStringLiteral("/") : QString());
  r.Found = found.Exists;
  r.Folder = found.Folder;
  r.Info = found.Info;
  return r;
}

}  // namespace

bool HasFolderPart(const QString& name) { return LastDelimiter(name) >= 0; }

// The delimiter is kept: "C:\A\X.DB" gives "C:\A\". A name without a delimiter gives "".
QString ExtractFilePath(const QString& name) { return name.left(LastDelimiter(name) + 1); }

QString ExtractFileName(const QString& name) { return name.mid(LastDelimiter(name) + 1); }

QString ExtractFileExt(const QString& name) {
  const QString file = ExtractFileName(name);
  const qsizetype dot = file.lastIndexOf(u'.');
  // The extension includes the dot. A dot inside the folder part does not count, so "A.B/C" has no
  // extension.
  return dot < 0 ? QString() : file.mid(dot);
}

QString ChangeFileExt(const QString& name, const QString& ext) {
  // "X.TXT" with ".DB" gives "X.DB". A name without an extension simply gets ext appended.
  return name.left(name.size() - ExtractFileExt(name).size()) + ext;
}

QString FileNameWithoutExt(const QString& path) {
  const QString file = ExtractFileName(path);
  const qsizetype dot = file.lastIndexOf(u'.');
  return dot < 0 ? file : file.left(dot);
}

QString ExpandFileName(const QString& name) {
  if (name.isEmpty()) return QString();
  QString p = name;
  p.replace(u'\\', u'/');
  QString full;
  if (HasDrive(p)) {
    const QChar drive = p[0];
    const QString rest = p.mid(2);
    // "C:\DATA" starts at the drive's root, while "C:DATA" starts at the drive's current folder.
    const QString base = rest.startsWith(u'/') ? DriveRoot(drive) : DriveCurrentFolder(drive);
    // A drive without a root yields "", which means the name cannot be found.
    if (base.isEmpty()) return QString();
    full = base + (rest.startsWith(u'/') ? rest.mid(1) : rest);
  } else if (p.startsWith(u'/')) {
    full = p;
  } else {
    full = WithPathDelimiter(QDir::currentPath()) + p;
  }
  // cleanPath removes "." and ".." and doubled slashes, but it also drops a trailing slash. The
  // next line puts that slash back.
  QString clean = QDir::cleanPath(full);
  if (p.endsWith(u'/') && !clean.endsWith(u'/')) clean += u'/';
  return clean;
}

QString FindExistingPath(const QString& path) {
  const Lookup l = LookUp(path);
  return l.Found ? l.Path : QString();
}

// The result is returned even when nothing exists there, with the existing levels in their real
// case, so it can also serve as a name to create.
QString LocalFileName(const QString& name) { return LookUp(ExpandFileName(name)).Path; }

QString FindExistingFile(const QString& name) {
  const Lookup l = LookUp(ExpandFileName(name));
  // Folders are excluded here, so FileExists is false for a folder.
  return l.Found && !l.Folder ? l.Path : QString();
}

bool FileExists(const QString& name) { return !FindExistingFile(name).isEmpty(); }

QString LongFileName(const QString& path) {
  const QString found = FindExistingPath(ExpandFileName(path));
  return found.isEmpty() ? path : found;
}

bool SameFileName(const QString& a, const QString& b) {
  auto upper = [](QString s) { return s.replace(u'\\', u'/').toUpper(); };
  if (upper(a) == upper(b)) return true;
  QString left = a, right = b;
  // Held names with a folder part are compared in their expanded Linux form.
  if (HasFolderPart(left)) left = ExpandFileName(left);
  // The held name's drive maps through the drive table, as the written one's did.
  if (!left.isEmpty() && !HasDrive(left) && HasDrive(right)) {
    const QString expanded = ExpandFileName(right);
    // When the written drive has no root, only the "X:" prefix is dropped.
    right = expanded.isEmpty() ? right.mid(2) : expanded;
  }
  // A held bare name is compared with the written name's file part only. "REPORT" against
  // "C:\DATA\REPORT.DB" reduces the right side to "REPORT.DB" and then, without an extension on
  // the left, to "REPORT", which matches.
  if (!HasFolderPart(a)) {
    // The folder part as Windows reads it: up to the last ":" or "\".
    qsizetype cut = -1;
    for (qsizetype i = right.size() - 1; i >= 0 && cut < 0; --i)
      if (right[i] == u':' || right[i] == u'\\') cut = i;
    const QString folder = right.left(cut + 1).toUpper();
    const bool web = folder == QLatin1String("HTTP:") || folder == QLatin1String("FTP:") ||
                     (right.size() > 5 && right.startsWith(QLatin1String("HTTP:"), Qt::CaseInsensitive));
    // For HTTP or FTP names, the part after the last "/" is taken as the file name.
    if (web) right = right.mid(right.lastIndexOf(u'/') + 1);
    else right = ExtractFileName(right);
  }
  if (ExtractFileExt(a).isEmpty() && !ExtractFileExt(right).isEmpty())
    right.chop(ExtractFileExt(right).size());
  return upper(left) == upper(right);
}

QString AddDefaultExtension(const QString& name, const QString& kind) {
  // An existing name is returned unchanged, even when it has no extension.
  if (FileExists(name)) return name;
  // A name that has an extension but no file gives "". Default extensions are only tried on bare
  // names.
  if (!ExtractFileExt(name).isEmpty()) return QString();
  for (const QString& ext : DefaultExtensionOrder()) {
    // With a kind given, only extensions owned by that kind are tried, so "SCR" tries ".SCR"
    // alone.
    if (!kind.isEmpty() && KindOfDefaultExtension(ext) != kind) continue;
    if (FileExists(name + ext)) return name + ext;
  }
  return QString();
}

QString FindNumberedFile(const QString& name, int& number) {
  const QString folder = ExtractFilePath(name);
  const QString base = FileNameWithoutExt(name);
  const QString ext = ExtractFileExt(name);
  // A negative number starts at 0, which tries the name itself. Each later n tries a numbered
  // name.
  for (int n = qMax(0, number); n <= 99; ++n) {
    QString candidate = name;
    if (n > 0) {
      const QString digits = QString::number(n);
      const int keep = 8 - int(digits.size());
      // The base is cut or padded with '0' to leave room for the digits within 8 characters.
      // "/d/REP.TXT" gives "REP00001.TXT" for 1 and "REP00012.TXT" for 12.
      candidate = folder + base.left(keep).leftJustified(keep, u'0') + digits + ext;
    }
    if (FileExists(candidate)) {
      // The next call resumes after the file just found.
      number = n + 1;
      return candidate;
    }
  }
  // Nothing up to 99 exists: number becomes 101 and the result is "".
  number = 101;
  return QString();
}

// Drops every cached listing, so the next lookup reads each folder again.
void ClearFolderListingCache() { Listings().clear(); }

void SplitDataFileName(const QString& name, QString& alias, QString& table) {
  // The search starts after the leading "//", so "//SALES:ORDERS" gives alias "SALES" and table
  // "ORDERS". "//:X" gives an empty alias.
  const int colon = int(name.indexOf(u':', 2));
  if (name.startsWith(QStringLiteral("//")) && colon >= 2) {
    alias = name.mid(2, colon - 2);
    table = name.mid(colon + 1);
  } else {
    alias.clear();
    table = name;
  }
}

void MakeDataFileName(const QString& alias, const QString& table, QString& name) {
  // This is the inverse of SplitDataFileName. An empty alias gives the table alone, with no "//"
  // prefix.
  name = alias.isEmpty() ? table : QStringLiteral("//") + alias + u':' + table;
}

