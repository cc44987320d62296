// System folders and environment; see folders.h.
#include "runtime/folders.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostInfo>
#include <QStandardPaths>
#include <QStyle>
#include <QSysInfo>
#include <map>
#include <pwd.h>
#include <unistd.h>

#include "runtime/prompts.h"
#include "runtime/runtime.h"

namespace {

// Length of the root of a path: "\\server\share", "\", "C:" or "C:\".
int RootLength(const QString& p, bool keepDelimiter) {
  // A root of two leading delimiters takes the server and share names, skipping each run of
  // delimiters, and stops before the delimiter after the share: "\\srv\data\x" gives 10, the
  // length of "\\srv\data".
  if (p.size() >= 2 && IsPathDelimiter(p[0]) && IsPathDelimiter(p[1])) {
    int i = 2;
    while (i < p.size() && IsPathDelimiter(p[i])) ++i;
    while (i < p.size() && !IsPathDelimiter(p[i])) ++i;  // server
    while (i < p.size() && IsPathDelimiter(p[i])) ++i;
    while (i < p.size() && !IsPathDelimiter(p[i])) ++i;  // share
    return i;
  }
  // A lone leading delimiter is a root of length 1 only when keepDelimiter is set, so
  // WithoutPathDelimiter leaves "/" whole instead of emptying it.
  if (!p.isEmpty() && IsPathDelimiter(p[0])) return keepDelimiter ? 1 : 0;
  // Drive form: "C:\x" gives 3 when the delimiter is kept; "C:x" and "C:" give 2.
  if (p.size() >= 2 && p[1] == u':') return (keepDelimiter && p.size() >= 3 && IsPathDelimiter(p[2])) ? 3 : 2;
  return 0;
}

// The arguments SetCommandLine stored; ParamAt and CommandLineAfterProgram rebuild a quoted line
// from them each time.
QStringList g_commandLine;

}  // namespace

// Trailing delimiters are stripped only down to the root: "/tmp//" (root 1, size 6) becomes
// "/tmp", while "C:\" (root 3) and "/" come back unchanged.
QString WithoutPathDelimiter(const QString& path) {
  const int root = RootLength(path, true);
  qsizetype end = path.size();
  while (end > root && IsPathDelimiter(path[end - 1])) --end;
  return path.left(end);
}

// An empty path stays empty instead of becoming a lone delimiter.
QString WithPathDelimiter(const QString& path) {
  if (path.isEmpty() || IsPathDelimiter(path.back())) return path;
  return path + PathDelim;
}

// Backslashes become "/" before Qt makes the path absolute, and a trailing "/" that QFileInfo
// drops is put back, so "a\b\" yields an absolute path ending in "/a/b/"; empty paths and those
// over 4096 characters come back as given.
QString FullPathName(const QString& path) {
  if (path.isEmpty() || path.size() > 4096) return path;
  QString p = path;
  p.replace(u'\\', u'/');
  QString full = QFileInfo(p).absoluteFilePath();
  if (p.endsWith(u'/') && !full.endsWith(u'/')) full += u'/';
  return full;
}

// Trailing delimiters go first, so "x/" and "x" test the same folder; an empty path is never a
// folder.
bool IsFolder(const QString& path) {
  QString p = WithoutPathDelimiter(path);
  p.replace(u'\\', u'/');
  return !p.isEmpty() && QFileInfo(p).isDir();
}

// With a non-empty home, each id in the first switch is a fixed subfolder of it; otherwise Qt's
// writable standard locations answer, and ids missing from the second switch, including those
// mapped under "Common" above, give "". Unknown ids give "" in both branches.
QString ShellFolderPath(int csidl) {
  const QString home = VelmoraHome();
  auto sub = [&](const char* name) { return QDir(home).filePath(QString::fromLatin1(name)); };
  auto std = [](QStandardPaths::StandardLocation loc) { return QStandardPaths::writableLocation(loc); };
  const QString userHome = QDir::homePath();
  if (!home.isEmpty()) {
    switch (csidl) {
      case 0x02: return sub("StartMenu/Programs");
      case 0x05: return sub("Documents");
      case 0x06: return sub("Favorites");
      case 0x07: return sub("StartMenu/Programs/Startup");
      case 0x09: return sub("SendTo");
      case 0x0B: return sub("StartMenu");
      case 0x10: return sub("Desktop");
      case 0x14: return sub("Fonts");
      case 0x15: return sub("Templates");
      case 0x1A: return sub("AppData");
      case 0x1C: return sub("LocalAppData");
      case 0x16: return sub("Common/StartMenu");
      case 0x17: return sub("Common/StartMenu/Programs");
      case 0x18: return sub("Common/StartMenu/Programs/Startup");
      case 0x19: return sub("Common/Desktop");
      case 0x1F: return sub("Common/Favorites");
      case 0x23: return sub("Common/AppData");
      case 0x2D: return sub("Common/Templates");
      case 0x2E: return sub("Common/Documents");
      default: return QString();
    }
  }
  switch (csidl) {
    case 0x02: case 0x0B: return std(QStandardPaths::ApplicationsLocation);
    case 0x05: return std(QStandardPaths::DocumentsLocation);
    case 0x06: return QDir(std(QStandardPaths::GenericDataLocation)).filePath("velmora/Favorites");
    case 0x07: return QDir(std(QStandardPaths::GenericConfigLocation)).filePath("autostart");
    case 0x10: return std(QStandardPaths::DesktopLocation);
    case 0x14: return std(QStandardPaths::FontsLocation);
    case 0x15: return QDir(userHome).filePath("Templates");
    case 0x1A: return std(QStandardPaths::GenericDataLocation);
    case 0x1C: return std(QStandardPaths::GenericConfigLocation);
    default: return QString();  // no shared per-machine folders for users to write here
  }
}

QString SysWow64Folder() { return QString(); }

// With a home, its "Temp" subfolder is created when missing and used; otherwise the first of TMP,
// TEMP and TMPDIR that names an existing folder, else Qt's temp path. Each result ends in a
// delimiter.
QString TempFolder() {
  const QString home = VelmoraHome();
  if (!home.isEmpty()) {
    QString t = QDir(home).filePath("Temp");
    QDir().mkpath(t);
    return WithPathDelimiter(FullPathName(t));
  }
  for (const char* var : {"TMP", "TEMP", "TMPDIR"}) {
    QString v = qEnvironmentVariable(var);
    if (!v.isEmpty() && IsFolder(v)) return WithPathDelimiter(FullPathName(v));
  }
  return WithPathDelimiter(QDir::tempPath());
}

bool IsWindowsNT() { return true; }

namespace {

// Each entry pairs a per-user macro name and id with its shared counterpart; some entries use the
// same name and id for both.
struct SpecialFolder { const char* user; int userId; const char* common; int commonId; };
const SpecialFolder kSpecialFolders[] = {
    {"userdesktop", 0x10, "commondesktop", 0x19},     {"userstartmenu", 0x0B, "commonstartmenu", 0x16},
    {"userprograms", 0x02, "commonprograms", 0x17},   {"userstartup", 0x07, "commonstartup", 0x18},
    {"sendto", 0x09, "sendto", 0x09},                 {"fonts", 0x14, "fonts", 0x14},
    {"userappdata", 0x1A, "commonappdata", 0x23},     {"userdocs", 0x05, "commondocs", 0x2E},
    {"usertemplates", 0x15, "commontemplates", 0x2D}, {"userfavorites", 0x06, "commonfavorites", 0x1F},
    {"localappdata", 0x1C, "localappdata", 0x1C}};

// ShellFolderPath results by id, empty ones included, kept until ClearSpecialFolderCache; a later
// change of the home folder shows only after clearing.
std::map<int, QString>& FolderCache() {
  static std::map<int, QString> cache;
  return cache;
}

QString CachedShellFolder(int csidl) {
  auto& cache = FolderCache();
  auto it = cache.find(csidl);
  if (it != cache.end()) return it->second;
  return cache[csidl] = ShellFolderPath(csidl);
}

}  // namespace

void ClearSpecialFolderCache() { FolderCache().clear(); }

// User names are matched before common ones, and both must be lower case as ExpandFolderMacros
// passes them; a common name whose shared folder is "" falls back to its entry's user folder, so
// "commondesktop" without a home gives the desktop location.
QString SpecialFolderPath(const QString& name) {
  for (const auto& f : kSpecialFolders)
    if (name == QLatin1String(f.user)) return CachedShellFolder(f.userId);
  for (const auto& f : kSpecialFolders) {
    if (name != QLatin1String(f.common)) continue;
    QString p = CachedShellFolder(f.commonId);
    return p.isEmpty() ? CachedShellFolder(f.userId) : p;
  }
  return QString();
}

// Only the first "{...}" pair is replaced, and blanks and delimiters right after "}" are skipped
// because the folder already ends in a delimiter: "{userdocs}\a.txt" becomes the documents folder
// followed by "a.txt". Without a closed pair the path comes back unchanged.
QString ExpandFolderMacros(const QString& path) {
  const qsizetype open = path.indexOf(u'{');
  const qsizetype close = open < 0 ? -1 : path.indexOf(u'}', open);
  if (open < 0 || close < 0) return path;
  const QString name = path.mid(open + 1, close - open - 1).toLower();
  QString folder = SpecialFolderPath(name);
  if (folder.isEmpty()) {
    // An unknown macro must not turn a folder setting into the file-system root.
    const QString ini = Rt().ProjectIniFile;
    // The folder of the project ini file when one is set, else the current folder.
    folder = ini.isEmpty() ? QDir::currentPath() : QFileInfo(QString(ini).replace(u'\\', u'/')).absolutePath();
  }
  folder = WithPathDelimiter(folder);
  qsizetype rest = close + 1;
  while (rest < path.size() && (path[rest] == u' ' || IsPathDelimiter(path[rest]))) ++rest;
  return path.left(open) + folder + path.mid(rest);
}

QString EnvironmentValue(const QString& name) { return qEnvironmentVariable(name.toLocal8Bit().constData()); }

void SetCommandLine(const QStringList& arguments) { g_commandLine = arguments; }

namespace {
// Arguments containing a blank, and empty ones, are wrapped in double quotes so that Tokens splits
// the line back into the same arguments.
QString QuotedCommandLine() {
  QStringList parts;
  for (const QString& a : g_commandLine)
    parts << ((a.contains(u' ') || a.isEmpty()) ? u'"' + a + u'"' : a);
  return parts.join(u' ');
}

// Tokens of a command line: up to the first character at or below blank outside
// double quotes; quotes toggle and are dropped.
QStringList Tokens(const QString& line, QList<qsizetype>* ends = nullptr) {
  QStringList out;
  qsizetype i = 0, n = line.size();
  while (i < n && line[i].unicode() <= 32) ++i;
  while (i < n) {
    QString tok;
    bool quoted = false;
    // A quote flips the quoted state and is dropped, so the text a"b c"d is the single token "ab
    // cd".
    while (i < n && (quoted || line[i].unicode() > 32)) {
      if (line[i] == u'"') quoted = !quoted;
      else tok += line[i];
      ++i;
    }
    out << tok;
    // The index just past each token, before the blanks that follow; CommandLineAfterProgram uses
    // the first to cut the program name off.
    if (ends) ends->append(i);
    while (i < n && line[i].unicode() <= 32) ++i;
  }
  return out;
}
}  // namespace

// Index 0 is the executable path Qt reports when an application object exists, else the first
// stored argument; other indexes count tokens of the rebuilt line and give "" past the last.
QString ParamAt(int n) {
  if (n == 0) return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : g_commandLine.value(0);
  const QStringList tokens = Tokens(QuotedCommandLine());
  return n < tokens.size() ? tokens[n] : QString();
}

// The rest of the rebuilt line after the first token and the blanks after it, quotes kept; "" when
// there are no arguments.
QString CommandLineAfterProgram() {
  const QString line = QuotedCommandLine();
  QList<qsizetype> ends;
  Tokens(line, &ends);
  if (ends.isEmpty()) return QString();
  qsizetype i = ends[0];
  while (i < line.size() && line[i].unicode() <= 32) ++i;
  return line.mid(i);
}

// The host name cut to 15 characters and upper-cased.
QString ComputerName() { return QSysInfo::machineHostName().left(15).toUpper(); }

// The password entry of the real user id gives the name; the USER variable serves when there is no
// entry.
QString LoggedOnUserName() {
  if (const passwd* pw = getpwuid(getuid())) return QString::fromLocal8Bit(pw->pw_name);
  return qEnvironmentVariable("USER");
}

// False without a QApplication or style; true when the style's name is not "windows", compared
// ignoring case.
bool ThemesInUse() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  return app && app->style() && app->style()->name().compare(u"windows", Qt::CaseInsensitive) != 0;
}

// Trailing delimiters are stripped before the prompt; folder changes only when the prompt succeeds
// with a non-empty choice.
bool PickFolder(const QString& prompt, QString& folder, bool newFolderButton) {
  QString chosen = WithoutPathDelimiter(folder);
  if (!Prompts().PickFolder(prompt, chosen, newFolderButton) || chosen.isEmpty()) return false;
  folder = chosen;
  return true;
}

namespace {
// The file name is cut to 8191 characters; the current folder is restored whether or not the
// dialog succeeds, and fileName and filterIndex are written back only on success.
bool PromptFileName(bool save, const QString& title, QString& fileName, const QString& initialDir, int& filterIndex,
                    const QString& filter, const QString& defaultExt) {
  FileDialogRequest r;
  r.Title = title;
  r.FileName = fileName.left(8191);
  r.InitialDir = initialDir;
  r.Filter = filter;
  r.FilterIndex = filterIndex;
  r.DefaultExt = defaultExt;
  // The dialogs must not move the process's current folder.
  const QString cwd = QDir::currentPath();
  const bool ok = save ? Prompts().SaveFileName(r) : Prompts().OpenFileName(r);
  QDir::setCurrent(cwd);
  if (!ok) return false;
  fileName = r.FileName;
  filterIndex = r.FilterIndex;
  return true;
}
}  // namespace

bool PromptOpenFileName(const QString& title, QString& fileName, const QString& initialDir, int& filterIndex,
                        const QString& filter, const QString& defaultExt) {
  return PromptFileName(false, title, fileName, initialDir, filterIndex, filter, defaultExt);
}

bool PromptSaveFileName(const QString& title, QString& fileName, const QString& initialDir, int& filterIndex,
                        const QString& filter, const QString& defaultExt) {
  return PromptFileName(true, title, fileName, initialDir, filterIndex, filter, defaultExt);
}
