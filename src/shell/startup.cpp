// The start-up sequence; see startup.h.
#include "shell/startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <fcntl.h>
#include <unistd.h>

#include "interpreter/interpstate.h"
#include "language/evalstate.h"
#include "core/errors.h"
#include "platform/database/connector.h"
#include "platform/inifile.h"
#include "platform/registry.h"
#include "platform/userfolder.h"
#include "shell/config.h"
#include "runtime/driveroots.h"
#include "runtime/filenames.h"
#include "runtime/folders.h"
#include "runtime/messagebox.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "shell/environment.h"

namespace {

// Shared by the functions below: the callback that shows start-up progress, every text it was
// given, and the working folder's lock descriptor and private-folder flag.
std::function<void(const QString&)> g_statusDisplay;
QStringList g_statusHistory;
WorkingFolderState g_working;

// An open-file-description lock on the whole file: the lock belongs to this
// descriptor, so two instances in one process exclude each other too.
bool OfdLock(int fd, short type, bool test = false) {
  // A zero start and zero length cover the whole file, however long. In test mode F_OFD_GETLK
  // reports F_UNLCK when the lock could be taken, without taking it. Otherwise the non-blocking
  // set fails at once on a conflict, and F_UNLCK releases the lock.
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  if (test) {
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
    return fl.l_type == F_UNLCK;
  }
  return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

int OpenLockFile(const QString& path) {
  // Creates the file when absent, readable and writable by the owner only, and not inherited by
  // child processes. It gives -1 on failure, which callers check.
  return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

// Setting ErrShuttingDown also silences ShowStartupStatus for the rest of the start.
void Fatal(const QString& text) {
  ShowMessageBox(text, mtError, mbOK);
  Rt().StateCode = ErrShuttingDown;
  RequestTermination(1);
}

// A project file that is there but cannot serve: too large, or not readable.
bool ProjectIniFileReadable(const QString& file) {
  const QFileInfo info(file);
  // The size is checked before opening. A missing file reads as size 0 and then fails the isFile
  // test below, as a folder does.
  if (info.size() > IniFile::MaxFileSize) {
    Fatal(QStringLiteral("Initialisation file %1 is too large (%2 bytes; at most %3)\r\rThis program will now terminate.")
              .arg(file)
              .arg(info.size())
              .arg(IniFile::MaxFileSize));
    return false;
  }
  QFile f(file);
  if (!info.isFile() || !f.open(QIODevice::ReadOnly)) {
    Fatal(QStringLiteral("Initialisation file %1 cannot be read\r\rThis program will now terminate.").arg(file));
    return false;
  }
  return true;
}

const QString kProjectsPathKey = QStringLiteral("\\Software\\Velmora Vivede Software\\Velmora Vivede\\Rezivud\\Config");

QString ProjectsFolderSetting(const QString& programFolder) {
  Registry reg;
  // Only a value of string type counts; backslashes become slashes and a trailing delimiter is
  // ensured. An empty or missing value falls back to "My Projects" beside the program.
  if (reg.OpenKeyReadOnly(kProjectsPathKey) && reg.GetDataType(QStringLiteral("Projects Path")) == RegDataType::String) {
    const QString path = reg.ReadString(QStringLiteral("Projects Path"));
    if (!path.isEmpty()) return WithPathDelimiter(QString(path).replace(u'\\', u'/'));
  }
  return programFolder + QStringLiteral("My Projects/");
}

// The working folder of this run: the shared one when no other instance uses
// it, else a numbered one of its own. At most 100 tries.
bool TakeWorkingFolder() {
  // A lock from an earlier call is closed first, so only one working folder is held at a time.
  if (g_working.FolderLockFd >= 0) ::close(g_working.FolderLockFd);
  g_working.FolderLockFd = -1;
  const QString base = Rt().WorkingFolder;
  // Try 0 is the shared base; tries 1 to 100 are numbered subfolders such as base + "UHOME3/". A
  // folder that cannot be made, opened or locked is skipped. The open descriptor keeps the lock
  // for the whole run, and only numbered folders are marked for removal at exit.
  for (int n = 0; n <= 100; ++n) {
    const QString folder = n == 0 ? base : base + QStringLiteral("UHOME") + QString::number(n) + u'/';
    if (!MakeOwnerOnlyFolder(folder)) continue;
    const int fd = OpenLockFile(folder + QStringLiteral("velmora.lock"));
    if (fd < 0) continue;
    if (OfdLock(fd, F_WRLCK)) {
      g_working.FolderLockFd = fd;
      g_working.PrivateFolderCreated = n > 0;
      Rt().WorkingFolder = folder;
      return true;
    }
    ::close(fd);
  }
  return false;
}

}  // namespace

InstanceLock::InstanceLock() {
  const QString folder = UserStoreFolder();
  if (folder.isEmpty()) return;
  sharedFd_ = OpenLockFile(WithPathDelimiter(folder) + QStringLiteral("instance.lock"));
  // When the lock file cannot be opened the descriptor is negative, and ReleaseAndCheckLast then
  // reports true.
  if (sharedFd_ < 0) return;
  // Every instance holds a shared lock; a writer's lock is free only when none does.
  first_ = OfdLock(sharedFd_, F_WRLCK, true);
  // The test runs before this instance takes its own shared lock, so first_ is true only when no
  // other instance held one.
  OfdLock(sharedFd_, F_RDLCK);
}

InstanceLock::~InstanceLock() {
  if (sharedFd_ >= 0) ::close(sharedFd_);
}

bool InstanceLock::ReleaseAndCheckLast() {
  if (sharedFd_ < 0) return true;
  // Drops this instance's shared lock, then tests whether a writer's lock would now be free, which
  // means no other instance remains.
  OfdLock(sharedFd_, F_UNLCK);
  return OfdLock(sharedFd_, F_WRLCK, true);
}

void SetStartupStatusDisplay(std::function<void(const QString&)> display) { g_statusDisplay = std::move(display); }

void ShowStartupStatus(const QString& text) {
  // Nothing is shown or recorded once termination is under way or before a display has been set.
  if (Rt().StateCode == ErrShuttingDown || TerminationRequested() || !g_statusDisplay) return;
  g_statusHistory << text;
  g_statusDisplay(text);
}

const QStringList& StartupStatusHistory() { return g_statusHistory; }
void ClearStartupStatusHistory() { g_statusHistory.clear(); }

// The SQL connector: its data source in the user's odbc.ini. Without a driver
// the user is told and the start goes on (SQL aliases fail when opened).
bool PrepareDatabaseEngine() {
  QString message;
  const bool ok = PrepareMySqlConnector(&message);
  // Any message the connector gives is shown, even on success. Only a false result stops the
  // start.
  if (!message.isEmpty()) ShowMessageBox(message, mtWarning, mbOK);
  return ok;
}

WorkingFolderState& WorkingFolders() { return g_working; }

void RemoveWorkingFolder() {
  if (g_working.FolderLockFd >= 0) {
    ::close(g_working.FolderLockFd);
    g_working.FolderLockFd = -1;
  }
  // A shared base folder is left in place for other instances. Only a numbered private folder is
  // deleted, and never when it resolves to the root.
  if (!g_working.PrivateFolderCreated) return;
  QDir dir(QString(Rt().WorkingFolder));
  if (dir.exists() && dir.absolutePath() != QDir::rootPath()) dir.removeRecursively();
  g_working.PrivateFolderCreated = false;
}

bool StartUp() {
  RunTimeEnvironment& e = Env();
  ProjectSettings& c = Config();
  ShowStartupStatus(QStringLiteral("Processing Parameters"));
  c.KioskMode = false;
  c.FullScreenMode = false;
  ScanAvailableDrives();
  Ev().EvalDepth = 0;

  IniSearch search;
  const QString program = ParamAt(0);
  search.ProgramFolder = Rt().ProgramFolder = WithPathDelimiter(QFileInfo(program).absolutePath());
  search.DefaultIniName = QFileInfo(program).completeBaseName() + QStringLiteral(".INI");
  e.CommandLineArg1 = search.Arg1 = ParamAt(1);
  e.CommandLineArg2 = search.Arg2 = ParamAt(2);
  // Counts the leading non-empty parameters: with two arguments ArgumentCount ends at 2. With
  // none, the loop never runs and the count keeps its initial value.
  for (int i = 1; !ParamAt(i).isEmpty(); ++i) search.ArgumentCount = i;
  search.WholeCommandLine = CommandLineAfterProgram();
  search.ProjectsFolder = Rt().ProjectsFolder = ProjectsFolderSetting(Rt().ProgramFolder);
  const IniChoice choice = FindProjectIniFile(search);
  Rt().ProjectIniFile = choice.IniFile;
  e.CommandLineArg1 = choice.Arg1;
  e.CommandLineArg2 = choice.Arg2;
  if (Rt().ProjectIniFile.isEmpty() || !QFileInfo::exists(Rt().ProjectIniFile)) {
    // The file asked for: the one named on the command line, else the one that
    // bears the program's name.
    QString asked = Rt().ProjectIniFile;
    // A bare name is looked for in the projects folder, never the current one:
    // naming the current folder would point at a file that may well be there.
    const QString& arg = search.Arg1;
    const bool bare = !arg.contains(u'/') && !arg.contains(u'\\') && !arg.contains(u':');
    // That file is reported only when nothing was found and the first argument names an .INI file.
    // A bare "demo.ini" becomes the projects folder + "demo.ini", and a name with a path is
    // expanded; otherwise the program's own INI name in its folder is reported.
    if (asked.isEmpty() && arg.toUpper().endsWith(u".INI")) asked = bare ? search.ProjectsFolder + arg : ExpandFileName(arg);
    if (asked.isEmpty()) asked = search.ProgramFolder + search.DefaultIniName;
    Fatal(QStringLiteral("Initialisation file not found on path ") + asked +
          QStringLiteral("\r\rThis program will now terminate."));
    return false;
  }
  if (!ProjectIniFileReadable(Rt().ProjectIniFile)) return false;

  // Per user and owner-only: the folder is emptied at exit and must never be shared.
  Rt().WorkingFolder = TempFolder() + ProductName + u' ' + ProductEdition + u'/';
  if (!MakeOwnerOnlyFolder(Rt().WorkingFolder)) {
    Fatal(QStringLiteral("Could not create a temporary working folder.  Terminating..."));
    return false;
  }

  ShowStartupStatus(QStringLiteral("Checking Database Requirements"));
  if (!PrepareDatabaseEngine()) {
    Rt().StateCode = ErrShuttingDown;
    RequestTermination(1);
    return false;
  }

  // The project file is parsed only after the checks above. If the parse throws, the start ends
  // with the exception's text in the message.
  std::unique_ptr<IniFile> ini;
  try {
    ini = std::make_unique<IniFile>(Rt().ProjectIniFile);
  } catch (const std::exception& e) {
    Fatal(QStringLiteral("Initialisation file %1 cannot be read: %2\r\rThis program will now terminate.")
              .arg(Rt().ProjectIniFile, QString::fromUtf8(e.what())));
    return false;
  }
  ReadFolderSettings(*ini);

  if (!TakeWorkingFolder()) {
    Fatal(QStringLiteral("Cannot Initialise the Database Engine (BDE).\rYou may not have permission to write temporary files to: ") +
          Rt().WorkingFolder +
          QStringLiteral("\rOr the BDE installation is currupt or not installed properly.\rPlease re-run setup or contact your systems Administrator."));
    return false;
  }

  // The SQL alias is defined only when a driver generation was found.
  if (MySqlDriverGeneration() > 0) DefineMySqlAlias();

  Rt().WebCacheFolder = Rt().WorkingFolder + QStringLiteral("WebCache/");
  MakeOwnerOnlyFolder(Rt().WebCacheFolder);
  Rt().CurrentDataFileName.clear();
  // The primary screen's size and logical pixels per inch become the main window's defaults, which
  // ReadIniSettings and LoadPreferences may then override.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    e.MainWinWidth = screen->size().width();
    e.MainWinHeight = screen->size().height();
    e.MainWinPixelsPerInch = qRound(screen->logicalDotsPerInch());
  }
  ReadIniSettings(*ini);
  Rt().CurrentDocumentFile.clear();
  Rt().CurrentProgramFile.clear();
  Rt().CurrentMemoryFile.clear();
  Rt().CurrentScreenFile.clear();
  ReadPrinterConfiguration(*ini);

  Rt().FilePrinterWords = QStringList{"PDF", "XPS", "XLS", "XML", "RTF", "ODF", "ODT", "DOCX", "CSV",
                                      "OneNote", "Miraplacid", "ImagePrinter Pro", "FILE:", "NUL:"};
  ReadDateTimeCurrency(*ini);

  // The error code is cleared and the option quote and separator characters are set before any
  // program runs.
  Rt().ErrorCode = 0;
  Interp().Kept.OptQuoteChar = u'"';
  Interp().Kept.OptSeparatorChar = u',';

  const QString tempNote = QStringLiteral(" exists in your UserHome directory.\r");
  // A leftover temporary file in the working folder only raises a warning; start-up goes on.
  if (!FindExistingFile(Rt().WorkingFolder + QStringLiteral("ZZTEMPZZ.DB")).isEmpty())
    ShowMessageBox(QStringLiteral("A temporary data file, ZZTEMPZZ.DB,") + tempNote +
                       QStringLiteral("This probably means that the last FORMAT operation failed.\rYou should check this file before resuming processing."),
                   mtWarning, mbOK);
  if (!FindExistingFile(Rt().WorkingFolder + QStringLiteral("ZZSORTZZ.DB")).isEmpty())
    ShowMessageBox(QStringLiteral("A temporary data file, ZZSORTZZ.DB,") + tempNote +
                       QStringLiteral("This probably means that the last SORT operation failed.\rYou should check this file before resuming processing."),
                   mtWarning, mbOK);

  ShowStartupStatus(QStringLiteral("Loading Preferences"));
  // The state code returns to 0 so later status messages show. When this returns true, the status
  // line already reads Loading Preferences.
  Rt().StateCode = 0;
  return true;
}
