// Built-in functions on files and folders; see builtins_files.h.
#include "language/builtins_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

#include "core/convert.h"
#include "core/datetime.h"
#include "core/errors.h"
#include "language/argscan.h"
#include "language/builtinservices.h"
#include "language/evalstate.h"
#include "language/evaluator.h"
#include "language/varstore.h"
#include "platform/ftpclient.h"
#include "runtime/errorcodes.h"
#include "runtime/filedialogs.h"
#include "runtime/filenames.h"
#include "runtime/folders.h"
#include "runtime/modal.h"
#include "runtime/prompts.h"
#include "runtime/webfetch.h"

namespace {

using args::Checking;

// The one argument of most file functions: evaluated unless plain, trimmed.
bool OneName(const QString& argText, QString& name) {
  // A plain argument is taken as written, anything else is evaluated, and the outcome is trimmed.
  if (!args::EvaluateUnlessPlain(TrimBlanks(argText), name)) return false;
  name = TrimBlanks(name);
  return true;
}

// Two required arguments, both evaluated; code 5 when either is missing.
bool TwoValues(const QString& argText, QString& first, QString& second) {
  BuiltinArgs a;
  if (!args::SplitTwo(argText, a)) return false;
  if (a.First.isEmpty() || a.Second.isEmpty()) return args::Fail(ErrSyntax);
  if (!args::Evaluate(a.First, first) || !args::Evaluate(a.Second, second)) return false;
  first = TrimBlanks(first);
  second = TrimBlanks(second);
  return true;
}

// An empty name gives an empty path without a lookup. Callers treat an empty path as not found.
QString ExistingPath(const QString& name) { return name.isEmpty() ? QString() : FindExistingPath(ExpandFileName(name)); }

// Without a "/" the index is -1, so the whole name is returned.
QString WebTail(const QString& name) { return name.mid(name.lastIndexOf(u'/') + 1); }

int AttributesOf(const QFileInfo& info) {
  // 16 marks a folder and 32 any other entry; 1 is added for read-only and 2 for a name starting
  // with a dot. For example, an unwritable ".profile" gives 32 + 2 + 1 = 35.
  int bits = 0;
  if (info.isDir()) bits |= 16;
  else bits |= 32;
  // The owner's write permission, not whether this process may write: a
  // process of the superuser may write anything.
  if (!(info.permissions() & QFileDevice::WriteOwner)) bits |= 1;
  if (info.fileName().startsWith(u'.')) bits |= 2;
  return bits;
}

// Copies a file over a target through a temporary file beside it, so a failed
// copy never leaves half a target.
bool CopyFileChecked(const QString& source, const QString& target) {
  // The source must already exist. Any early return destroys the QSaveFile without commit, which
  // discards the temporary file.
  const QString from = FindExistingFile(source);
  if (from.isEmpty()) return false;
  QFile in(from);
  if (!in.open(QIODevice::ReadOnly)) return false;
  QSaveFile out(LocalFileName(target));
  if (!out.open(QIODevice::WriteOnly)) return false;
  // Copies in 64 KiB chunks until read returns 0. A short write aborts the copy.
  char buffer[65536];
  for (;;) {
    const qint64 n = in.read(buffer, sizeof buffer);
    if (n < 0) return false;
    if (n == 0) break;
    if (out.write(buffer, n) != n) return false;
  }
  return out.commit();
}

bool SaveBytes(const QByteArray& data, const QString& name) {
  QSaveFile out(LocalFileName(name));
  return out.open(QIODevice::WriteOnly) && out.write(data) == data.size() && out.commit();
}

// Asks for the user and password of host until both are given; false when
// the user cancels.
bool AskFtpLogin(FtpClient& ftp) {
  // The dialogs start from the values already held. An empty answer leads to another round, and
  // cancelling either box returns false.
  while (ftp.UserName.isEmpty() || ftp.PassWord.isEmpty()) {
    QString user = ftp.UserName, password = ftp.PassWord;
    const QString caption = QStringLiteral("Enter Network Password");
    if (!Prompts().InputBox(caption, QStringLiteral("User Name for %1:").arg(ftp.HostName), user, false)) return false;
    if (!Prompts().InputBox(caption, QStringLiteral("Password for %1:").arg(ftp.HostName), password, true))
      return false;
    ftp.UserName = user;
    ftp.PassWord = password;
  }
  return true;
}

// Sets the FTP client up for url; the code of a bad name or a refused login
// goes to StateCode.
bool PrepareFtp(const QString& url) {
  FtpClient& ftp = FtpClientMain();
  QString text = url;
  // "FTP:" names may be written with backslashes or without the slashes.
  text.replace(u'\\', u'/');
  // Without a colon the index is -1, so the whole text is parsed as the rest.
  const int colon = text.indexOf(u':');
  QString rest = text.mid(colon + 1);
  while (rest.startsWith(u'/')) rest.remove(0, 1);
  QString authority = rest.section(u'/', 0, 0);
  QString path = rest.mid(authority.size());
  QString user, password, port;
  const int at = authority.lastIndexOf(u'@');
  if (at >= 0) {
    const QString login = authority.left(at);
    authority = authority.mid(at + 1);
    const int sep = login.indexOf(u':');
    user = sep < 0 ? login : login.left(sep);
    password = sep < 0 ? QString() : login.mid(sep + 1);
  }
  const int portSep = authority.lastIndexOf(u':');
  if (portSep >= 0) {
    port = authority.mid(portSep + 1);
    authority = authority.left(portSep);
  }
  // Parts missing from the name keep the client's earlier values, so a login given once is reused
  // on later calls.
  if (!authority.isEmpty()) ftp.SetHost(authority);
  if (!user.isEmpty()) ftp.UserName = user;
  if (!password.isEmpty()) ftp.PassWord = password;
  if (!port.isEmpty()) ftp.Port = port;
  ftp.HostDirName = path.left(path.lastIndexOf(u'/') + 1);
  QString file = path;
  if (file.endsWith(u'/')) file.chop(1);
  file = file.mid(file.lastIndexOf(u'/') + 1);
  if (const int q = file.indexOf(u'?'); q >= 0) file.truncate(q);
  ftp.HostFileName = file;
  // An empty path or a lone "/" fails before any login prompt.
  if (path.isEmpty() || path == QLatin1String("/")) return args::Fail(ErrOperationFailed);
  if (!AskFtpLogin(ftp)) return args::Fail(ErrFtpLogin);
  int code = 0;
  // Later checks overwrite earlier ones, so a missing directory outranks a missing file name,
  // which outranks a missing host.
  if (ftp.HostName.isEmpty()) code = ErrFtpHost;
  if (ftp.HostFileName.isEmpty()) code = ErrFtpFileName;
  if (ftp.HostDirName.isEmpty()) code = ErrFtpDirectory;
  return code == 0 || args::Fail(code);
}

bool FtpDownload(QByteArray& data, const QString& url) {
  if (!PrepareFtp(url)) return false;
  FtpClient& ftp = FtpClientMain();
  ftp.LocalFileName.clear();
  if (ftp.Receive(data)) return true;
  // The client's error text goes to LastErrorDescription and the call fails with
  // ErrPermissionDenied.
  ErrorInfo().LastErrorDescription = ftp.ErrorText;
  return args::Fail(ErrPermissionDenied);
}

bool HttpDownload(QByteArray& data, const QString& url) {
  QString error;
  const auto& hook = BuiltinHooks().HttpDownload;
  if (!hook) error = QStringLiteral("No HTTP client");
  else if (hook(url, data, error) && !data.isEmpty()) return true;
  if (!error.isEmpty()) ErrorInfo().LastErrorDescription = error;
  return args::Fail(ErrPermissionDenied);
}

// The files of folder matching mask, of the kinds the letters ask for, sorted
// by name as a file-list box shows them.
QStringList ListFiles(const QString& folder, const QString& mask, const QString& kinds) {
  bool normal = false, readOnly = false, hidden = false, archive = false;
  // Only A, H, N and R select anything; other letters are ignored.
  for (QChar c : kinds.toUpper()) {
    switch (c.unicode()) {
      case 'A': archive = true; break;
      case 'H': hidden = true; break;
      case 'N': normal = true; break;
      case 'R': readOnly = true; break;
      default: break;  // "S": Linux files are never system files
    }
  }
  // An empty folder means the current directory. A folder that is not found gives an empty list.
  const QString path = folder.isEmpty() ? QDir::currentPath() : ExistingPath(folder);
  if (path.isEmpty()) return {};
  QDir dir(path);
  const QStringList filters{mask.isEmpty() ? QStringLiteral("*") : mask};
  QStringList names;
  const QFileInfoList entries =
      dir.entryInfoList(filters, QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& info : entries) {
    const int bits = AttributesOf(info);
    const bool isHidden = bits & 2, isReadOnly = bits & 1;
    // A non-hidden file is taken with A, or otherwise with R when read-only and with N when
    // writable. A hidden file needs both A and H. So "N" lists writable visible files, and "AH"
    // lists all files.
    bool take = archive;
    if (isHidden) take = take && hidden;
    else if (!take) take = isReadOnly ? readOnly : normal;
    if (take) names << info.fileName();
  }
  return names;
}

}  // namespace

BuiltinServices& BuiltinHooks() {
  // One instance is created on first use; the layers above install their handlers into it.
  static BuiltinServices hooks;
  return hooks;
}

// Splits at each argument comma, keeping empty parts: "a,,b" gives "a", "", "b". An empty text
// gives no parts at all.
QStringList args::SplitAll(const QString& text) {
  QStringList parts;
  QString rest = TrimBlanks(text);
  if (rest.isEmpty()) return parts;
  for (;;) {
    const int comma = FindArgComma(rest);
    if (comma == 0) break;
    parts << TrimBlanks(rest.left(comma - 1));
    rest = rest.mid(comma);
  }
  parts << TrimBlanks(rest);
  return parts;
}

void BuiltinFileName(const QString& argText, QString& result) {
  QString name;
  if (!OneName(argText, name)) return;
  // For web names (UrlKind other than 0) the part after the last "/" is taken; local names go
  // through ExtractFileName.
  result = UrlKind(name) != 0 ? WebTail(name) : ExtractFileName(name);
}

void BuiltinFilePath(const QString& argText, QString& result) {
  QString name;
  if (!OneName(argText, name)) return;
  result = UrlKind(name) != 0 ? name.left(name.lastIndexOf(u'/') + 1) : ExtractFilePath(name);
}

void BuiltinFileExt(const QString& argText, QString& result) {
  QString name;
  if (!OneName(argText, name)) return;
  result = ExtractFileExt(name);
}

void BuiltinFileExists(const QString& argText, QString& result) {
  QString name;
  if (!OneName(argText, name)) return;
  // An empty name gives "N" without a lookup.
  result = BoolToYN(!name.isEmpty() && FileExists(name));
}

void BuiltinFileDelete(const QString& argText, QString& result) {
  QString name;
  if (!OneName(argText, name)) return;
  // The result stays "N" while checking, for an empty name and for a file that is missing or
  // cannot be removed.
  result = QStringLiteral("N");
  if (Checking() || name.isEmpty()) return;
  const QString file = FindExistingFile(name);
  if (!file.isEmpty() && QFile::remove(file)) result = QStringLiteral("Y");
}

void BuiltinFileAttr(const QString& argText, QString& result) {
  QString name;
  if (!OneName(argText, name)) return;
  const QString path = ExistingPath(name);
  // Gives "-1" for a name that is not found, otherwise the bits from AttributesOf.
  result = path.isEmpty() ? QStringLiteral("-1") : QString::number(AttributesOf(QFileInfo(path)));
}

void BuiltinFileDate(const QString& argText, QString& result) {
  QString name;
  if (!OneName(argText, name)) return;
  const QString path = ExistingPath(name);
  if (path.isEmpty()) {
    args::Fail(ErrFileNotFound);
    return;
  }
  const QDateTime stamp = QFileInfo(path).lastModified();
  if (!stamp.isValid()) {
    args::Fail(ErrOperationFailed);
    return;
  }
  const double days = DaysFromDateTime(stamp);
  // The modification time is written as date text and time text joined by one space.
  result = DateToText(days) + u' ' + TimeToText(days);
}

void BuiltinFileSetAttr(const QString& argText, QString& result) {
  QString name, letters;
  if (!TwoValues(argText, name, letters)) return;
  if (Checking()) return;
  // Only the lowest bit of the sum is used. An odd sum removes the owner and user write permission
  // and an even one adds it, so "RA" (33) makes the file read-only and "AH" (34) makes it
  // writable.
  int sum = 0;
  for (QChar c : letters.toUpper()) {
    switch (c.unicode()) {
      case 'A': sum += 32; break;
      case 'H': sum += 2; break;
      case 'N': sum += 63; break;
      case 'R': sum += 1; break;
      case 'S': sum += 4; break;
      default: break;
    }
  }
  const QString path = ExistingPath(name);
  if (path.isEmpty()) {
    args::Fail(ErrOperationFailed);
    return;
  }
  QFileDevice::Permissions perms = QFile::permissions(path);
  const auto writeBits = QFileDevice::WriteOwner | QFileDevice::WriteUser;
  perms = (sum & 1) ? (perms & ~writeBits) : (perms | writeBits);
  // The outcome is returned as text, "0" or the error code; no state code is set here.
  result = QFile::setPermissions(path, perms) ? QStringLiteral("0") : QString::number(ErrPermissionDenied);
}

void BuiltinFileSetDate(const QString& argText, QString& result) {
  QString name, stamp;
  if (!TwoValues(argText, name, stamp)) return;
  if (Checking()) return;
  const QString path = FindExistingFile(name);
  if (path.isEmpty()) {
    args::Fail(ErrFileNotFound);
    return;
  }
  double days = 0;
  try {
    days = TextToDateTime(stamp);
  } catch (const Exception&) {
    args::Fail(ErrOperationFailed);
    return;
  }
  QFile file(path);
  // The file has to be open before setFileTime can change its time, so a file that cannot be
  // opened for writing fails with ErrPermissionDenied.
  if (!file.open(QIODevice::ReadWrite)) {
    args::Fail(ErrPermissionDenied);
    return;
  }
  const bool ok = file.setFileTime(DateTimeFromDays(days), QFileDevice::FileModificationTime);
  result = ok ? QStringLiteral("0") : QString::number(ErrOperationFailed);
}

void BuiltinFileRename(const QString& argText, QString& result) {
  QString from, to;
  if (!TwoValues(argText, from, to)) return;
  if (Checking()) return;
  const QString source = ExistingPath(from);
  const QString target = LocalFileName(to);
  // An existing target is never replaced; the rename is refused with "N" and ErrOperationFailed.
  if (!source.isEmpty() && !target.isEmpty() && !QFileInfo::exists(target) && QFile::rename(source, target)) {
    result = QStringLiteral("Y");
    return;
  }
  result = QStringLiteral("N");
  args::Fail(ErrOperationFailed);
}

void BuiltinFileSetExt(const QString& argText, QString& result) {
  QString name, ext;
  if (!TwoValues(argText, name, ext)) return;
  if (Checking()) return;
  const QString fileName = ExtractFileName(name);
  const int dot = fileName.lastIndexOf(u'.');
  // The folder part is kept as written and ext is appended as given, so it needs its own dot. For
  // example, "dir/b.txt" with ".log" gives "dir/b.log", and with "log" it gives "dir/blog".
  const QString newName = name.left(name.size() - fileName.size()) + (dot < 0 ? fileName : fileName.left(dot)) + ext;
  const QString source = ExistingPath(name);
  const QString target = LocalFileName(newName);
  if (!source.isEmpty() && !target.isEmpty() && !QFileInfo::exists(target) && QFile::rename(source, target)) {
    // The result is the new name as written, not the local path.
    result = newName;
    return;
  }
  args::Fail(ErrOperationFailed);
}

void UploadStream(const QByteArray& data, const QString& url, const QString& localName) {
  FtpClient& ftp = FtpClientMain();
  // LocalFileName is set before PrepareFtp and cleared after the call ends. When PrepareFtp fails,
  // its code stands and no send is tried.
  ftp.LocalFileName = localName.isEmpty() ? QString() : LocalFileName(localName);
  if (PrepareFtp(url) && !ftp.Send(data)) {
    ErrorInfo().LastErrorDescription = ftp.ErrorText;
    args::Fail(ErrPermissionDenied);
  }
  ftp.LocalFileName.clear();
}

void BuiltinFileCopy(const QString& argText, QString& result) {
  QString source, target;
  if (!TwoValues(argText, source, target)) return;
  result.clear();
  if (Checking()) return;
  // As used here, kind 0 is a local name, 1 is fetched through HTTP and 2 through FTP.
  const int from = UrlKind(source), to = UrlKind(target);
  if (from == 0 && to == 0) {
    if (!CopyFileChecked(source, target)) args::Fail(ErrOperationFailed);
    return;
  }
  // A web target cannot be written to.
  if (to == 1) {
    args::Fail(ErrInvalidArgument);
    return;
  }
  if (from == 0 && to == 2) {
    // A local file goes up by name; a missing one is refused before any login.
    const QString local = FindExistingFile(source);
    if (local.isEmpty()) args::Fail(ErrPermissionDenied);
    else UploadStream({}, target, local);
    return;
  }
  QByteArray data;
  switch (from) {
    case 0: {
      const QString local = FindExistingFile(source);
      if (!local.isEmpty()) {
        QFile in(local);
        if (!in.open(QIODevice::ReadOnly)) {
          args::Fail(ErrPermissionDenied);
          return;
        }
        data = in.readAll();
      }
      break;
    }
    case 1: if (!HttpDownload(data, source)) return; break;
    case 2: if (!FtpDownload(data, source)) return; break;
    default: args::Fail(ErrOperationFailed); return;
  }
  // Only local and FTP targets can receive data; any other target fails.
  switch (to) {
    case 0: if (!SaveBytes(data, target)) args::Fail(ErrPermissionDenied); break;
    case 2: UploadStream(data, target, QString()); break;
    default: args::Fail(ErrOperationFailed); break;
  }
}

void BuiltinFileList(const QString& argText, QString& result) {
  const QStringList parts = args::SplitAll(argText);
  // Two or three parts are accepted and the mask is required. The kinds default to "N".
  if (parts.size() < 2 || parts.size() > 3 || parts[0].isEmpty()) {
    args::Fail(ErrSyntax);
    return;
  }
  QString mask, folder, kinds = QStringLiteral("N");
  if (!args::Evaluate(parts[0], mask) || !args::Evaluate(parts[1], folder)) return;
  if (parts.size() == 3 && !parts[2].isEmpty() && !args::Evaluate(parts[2], kinds)) return;
  if (Checking()) {
    result = QStringLiteral("0");
    return;
  }
  const QString memoryFile = Vars().CurrentMemoryFile();
  // The names are stored as variables of the current memory file.
  if (memoryFile.isEmpty()) {
    // The names would have nowhere to go.
    args::Fail(ErrFileNotFound);
    return;
  }
  const QStringList names = ListFiles(TrimBlanks(folder), TrimBlanks(mask), kinds);
  // The names are stored in list order as F(1), F(2) and so on, and the result is their count.
  for (int i = 0; i < names.size(); ++i)
    Vars().MakeVar(memoryFile, QStringLiteral("F(%1)").arg(i + 1), names[i]);
  result = QString::number(names.size());
}

void BuiltinDir(const QString& argText, QString& result) {
  QString start;
  if (!TrimBlanks(argText).isEmpty() && !args::Evaluate(TrimBlanks(argText), start)) return;
  result.clear();
  if (Checking()) return;
  start = TrimBlanks(start);
  // An empty start opens the picker at the current directory.
  QString folder = start.isEmpty() ? QDir::currentPath() : start;
  ModalScope modal;
  // The result is set only when a folder is picked; a cancel leaves it empty.
  if (PickFolder(QStringLiteral("Select Folder"), folder, nullptr, true)) result = folder;
}

void BuiltinGetFolder(const QString& argText, QString& result) {
  result.clear();
  // The check comes before the argument is read, so the argument is not evaluated while checking.
  if (Checking()) return;
  QString name;
  if (!OneName(argText, name)) return;
  // The name is lower-cased before lookup, so "Desktop" and "DESKTOP" ask for the same folder.
  result = SpecialFolderPath(name.toLower());
}

void BuiltinGetEnv(const QString& argText, QString& result) {
  result.clear();
  if (Checking()) return;
  QString name;
  if (!OneName(argText, name)) return;
  result = EnvironmentValue(name);
}
