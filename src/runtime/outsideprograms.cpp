// Outside programs; see outsideprograms.h.
#include "runtime/outsideprograms.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "runtime/openfiles.h"
#include "core/codec.h"
#include "core/errors.h"
#include "core/convert.h"
#include "runtime/driveroots.h"
#include "runtime/execfile.h"
#include "runtime/filenames.h"
#include "runtime/webfetch.h"
#include "runtime/runtime.h"

namespace {

// How many times ExecDos tries to open its script file for writing before it gives up with
// ErrPermissionDenied.
constexpr int CreateAttempts = 3;

// A folder as one shell word: single quotes, an embedded quote closed, escaped
// and reopened, so no folder name can change what the script does.
QString ShellQuoted(const QString& text) {
  // Each ' becomes '\'' (close, escaped quote, reopen), so it's -> 'it'\''s' and the shell reads
  // the whole text as one literal word.
  QString quoted = text;
  quoted.replace(u'\'', QLatin1String("'\\''"));
  return u'\'' + quoted + u'\'';
}

// "X:" names a drive; CD and CHDIR without redirection change the folder.
bool ChangeFolderInPlace(const QString& command) {
  // A bare drive such as "D:" moves to DriveCurrentFolder('D'); it is true only when that folder
  // is known and QDir::setCurrent succeeds, and false sends the command on to the shell script.
  if (command.size() == 2 && command[0].isLetter() && command[1] == u':') {
    const QString folder = DriveCurrentFolder(command[0]);
    return !folder.isEmpty() && QDir::setCurrent(folder);
  }
  const QString upper = command.toUpper();
  QString rest;
  // The prefix is matched on an upper-case copy, but rest comes from the original text, so "cd
  // /Tmp" keeps "/Tmp".
  if (upper.startsWith(u"CD ")) rest = command.mid(3);
  else if (upper.startsWith(u"CHDIR ")) rest = command.mid(6);
  else return false;
  // A CD with |, < or > is left to the shell, which runs it as written.
  if (!HasNoRedirection(command)) return false;
  rest = rest.trimmed();
  // A bare "CD " shows nothing to change to, so the shell gets it.
  if (rest.isEmpty()) return false;
  const QString folder = ExpandFileName(rest);
  // A folder that does not exist returns false, and the shell script then runs the CD and reports
  // on it.
  return !folder.isEmpty() && QFileInfo(folder).isDir() && QDir::setCurrent(folder);
}

// RunProgram waits for the started program only while the command's open options lock the display.
bool WaitWhileLocked() { return CurrentOpenOptions().DisplayLock; }

// A function-local static, empty until SetOutsideCommandWatcher installs a callback.
std::function<void(bool)>& Watcher() {
  static std::function<void(bool)> watcher;
  return watcher;
}

// Runs the launcher with the watcher told around it.
bool ExecuteWatched(TExecFile& launcher) {
  if (Watcher()) Watcher()(true);
  // The destructor tells the watcher false even when Execute throws, so each true is followed by a
  // false.
  struct Done {
    ~Done() {
      if (Watcher()) Watcher()(false);
    }
  } done;
  return launcher.Execute();
}

}  // namespace

void SetOutsideCommandWatcher(std::function<void(bool running)> watcher) { Watcher() = std::move(watcher); }

TExecFile& SysExecFile() {
  // Built once, on the first call, and kept for the life of the process; a failed start runs
  // OnFail, which sets StateCode to ErrMemoryFull.
  static TExecFile* launcher = [] {
    auto* l = new TExecFile();
    l->OnFail = [] { Rt().StateCode = ErrMemoryFull; };
    return l;
  }();
  return *launcher;
}

bool HasNoRedirection(const QString& command) {
  // Quotes are not considered: echo 'a>b' counts as redirected.
  return !command.contains(u'|') && !command.contains(u'<') && !command.contains(u'>');
}

QString ExecDosScript(const QString& folder, const QString& command) {
  // For folder "/home/a b" and command "ls" this gives "cd -- '/home/a b'\nls\n"; "--" makes a
  // folder that starts with '-' a name, not an option.
  return QStringLiteral("cd -- ") + ShellQuoted(folder) + u'\n' + command + u'\n';
}

void ExecDos(const QString& command) {
  RunTimeState& rt = Rt();
  // Only ErrorCode is cleared here; StateCode is left to the launcher and to the failure paths
  // below.
  rt.ErrorCode = 0;
  TExecFile& launcher = SysExecFile();
  launcher.Wait = true;
  launcher.WaitStyle = 0;
  launcher.Associate = false;
  // An empty command starts DosShellName with no parameters and waits, since Wait was set just
  // above.
  if (command.isEmpty()) {
    launcher.WindowStyle = 0;
    launcher.SetCommandLine(Rt().DosShellName);
    launcher.SetParameters(QString());
    if (!ExecuteWatched(launcher)) rt.StateCode = ErrFileNotFound;
    return;
  }
  // Drive and CD changes are made in this process so they last; a cd inside the script would end
  // with its shell.
  if (ChangeFolderInPlace(command)) return;

  // WorkingFolder ends with a delimiter, and every call reuses and truncates the same script file.
  const QString script = Rt().WorkingFolder + QStringLiteral("ZZEXDOS.sh");
  QFile file(script);
  bool created = false;
  for (int attempt = 0; attempt < CreateAttempts && !created; ++attempt)
    created = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  if (!created) {
    rt.StateCode = ErrPermissionDenied;
    return;
  }
  // Read and write for the owner only.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // The shell reads its script in the file-name encoding, so that any folder
  // and any name in the command arrive as written.
  const QByteArray bytes = QFile::encodeName(ExecDosScript(QDir::currentPath(), command));
  // A short write or a failed flush throws; the QFile destructor closes the file.
  if (file.write(bytes) != bytes.size() || !file.flush())
    throw EInOutError(QStringLiteral("Disk Error"));
  file.close();
  // Wait is already true here; only the window style follows the display lock (3 when locked, else
  // 0).
  launcher.WindowStyle = CurrentOpenOptions().DisplayLock ? 3 : 0;
  launcher.SetCommandLine(QStringLiteral("/bin/sh"));
  launcher.SetParameters(u'"' + script + u'"');  // our own folder: no quote in it
  if (!ExecuteWatched(launcher)) rt.StateCode = ErrFileNotFound;
}

void RunProgram(const QString& commandLine) {
  TExecFile& launcher = SysExecFile();
  const bool wait = WaitWhileLocked();
  launcher.WindowStyle = wait ? 3 : 0;
  launcher.Wait = wait;
  launcher.WaitStyle = 0;
  launcher.Associate = false;
  // The code takes blank as a 1-based position: in "notepad a.txt" the blank is at 8, so file is
  // left(7) = "notepad" and parameters are mid(8) = "a.txt".
  const int blank = PosOutsideQuotes(QStringLiteral(" "), commandLine);
  const QString file = blank > 0 ? commandLine.left(blank - 1) : commandLine;
  const QString parameters = blank > 0 ? commandLine.mid(blank) : QString();
  launcher.SetCommandLine(file);
  launcher.SetParameters(parameters);
  // The saved StateCode is put back after a failed start, undoing what OnFail set, so only the
  // desktop attempt decides the result.
  const int state = Rt().StateCode;
  if (launcher.Execute()) return;
  Rt().StateCode = state;  // the desktop gets its chance before a failure counts
  QString target = file;
  // The desktop opens a path, not a command word, so one pair of surrounding quotes is removed:
  // "\"a b.txt\"" becomes "a b.txt".
  if (target.size() >= 2 && target.startsWith(u'"') && target.endsWith(u'"')) target = target.mid(1, target.size() - 2);
  ShellExecuteProgram(target, parameters, QString());
}

void ShellExecuteProgram(const QString& file, const QString& /*parameters*/, const QString& folder) {
  QUrl url;
  // A name that UrlKind accepts, or a mailto: address, is handed over as a URL without checking
  // for a file.
  if (UrlKind(file) != 0 || file.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) {
    url = QUrl(file);
  } else {
    QString local = ExpandFileName(file);
    // A relative name is taken from folder when one is given; otherwise the current folder
    // applies.
    if (!folder.isEmpty() && QFileInfo(local).isRelative()) local = QDir(folder).filePath(local);
    if (local.isEmpty() || !QFileInfo::exists(local)) {
      Rt().StateCode = ErrFileNotFound;
      return;
    }
    url = QUrl::fromLocalFile(QFileInfo(local).absoluteFilePath());
  }
  // StatusOk only when the URL is valid and the desktop accepted it; otherwise ErrFileNotFound.
  Rt().StateCode = url.isValid() && QDesktopServices::openUrl(url) ? StatusOk : ErrFileNotFound;
}
