// Reading the project configuration file; see config.h.
#include "shell/config.h"

#include "core/errors.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFileInfo>
#include <memory>

#include "interpreter/interpstate.h"
#include "interpreter/options.h"
#include "language/evalstate.h"
#include "platform/inifile.h"
#include "platform/secrets.h"
#include "runtime/comclass.h"
#include "core/convert.h"
#include "runtime/filenames.h"
#include "runtime/folders.h"
#include "core/formatsettings.h"
#include "runtime/messagebox.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"
#include "shell/environment.h"

namespace {

// Created on first use by Config() and replaced by ResetConfig(); every reader in this file writes
// its results here.
std::unique_ptr<ProjectSettings> g_config;

const QString kUserApp = QStringLiteral("Velmora_UserApplication");
const QString kEnvironment = QStringLiteral("Velmora_Environment");
const QString kMain = QStringLiteral("Velmora_Main");
const QString kUpgrade = QStringLiteral("Velmora_Upgrade");
const QString kPrinters = QStringLiteral("Velmora_Printers");
const QString kDates = QStringLiteral("Velmora_DateTimeCurrency");
const QString kInternet = QStringLiteral("Velmora_Internet");
const QString kEmail = QStringLiteral("Velmora_Email");

// Turns every backslash into a slash, so "C:\a\b.ini" becomes "C:/a/b.ini"; everything below hands
// paths through this before Qt sees them.
QString Native(const QString& path) { return QString(path).replace(u'\\', u'/'); }

// An empty name gives an empty folder rather than whatever QFileInfo makes of "", so callers that
// add a file name to the result keep the bare name.
QString FolderOf(const QString& file) {
  if (file.isEmpty()) return QString();
  return WithPathDelimiter(QFileInfo(Native(file)).absolutePath());
}

// A table path of the configuration, made full.
QString ExpandedPath(const QString& value) {
  // An empty value stays empty, so the table counts as not configured: LoadSupportTable returns at
  // once and CopySupportFiles skips it.
  if (value.isEmpty()) return value;
  return FullPathName(Native(ExpandFolderMacros(value)));
}

// An option run with a value from the file: the status word is cleared first so
// that an earlier failure does not stop it.
void RunOption(void (*handler)(const QString&), const QString& piece) {
  // The Ext handlers put a non-zero status in StateCode when they refuse a value; callers such as
  // the Decimal/Dig loop read it straight after this call.
  Rt().StateCode = 0;
  handler(piece);
}

void Warn(const QString& text) { ShowMessageBox(text, mtWarning, mbOK); }

void SetFont(QFont& font, const QString& name, int size, const QString& style) {
  font.setFamily(name);
  // A size of zero or less leaves the font's current point size.
  if (size > 0) font.setPointSize(size);
  // TextToFontStyles gives a bit set; each of the four style flags is tested on its own, so a
  // style with no recognised words clears all four.
  const int s = TextToFontStyles(style);
  font.setBold(s & fsBold);
  font.setItalic(s & fsItalic);
  font.setUnderline(s & fsUnderline);
  font.setStrikeOut(s & fsStrikeOut);
}

// The support tables are tables of the database engine. Their reader comes with
// the table tools; until then a configured table is reported as unreadable and
// its lists stay empty, never half filled.
void LoadSupportTable(const QString& path, const QString& notFound, const QString& invalid) {
  // No path means no table is configured, and nothing is shown.
  if (path.isEmpty()) return;
  // An empty result from FindExistingFile means the file is absent; the message puts the path on a
  // line of its own after the caption.
  if (FindExistingFile(path).isEmpty()) return Warn(notFound + u'\r' + path);
  Warn(invalid + u'\r' + path);
}

}  // namespace

// Builds the settings the first time they are asked for, so there is no call order to keep with
// ResetConfig.
ProjectSettings& Config() {
  if (!g_config) g_config = std::make_unique<ProjectSettings>();
  return *g_config;
}

// References taken earlier from Config() point at the destroyed object once this runs; callers
// must ask Config() again.
void ResetConfig() { g_config = std::make_unique<ProjectSettings>(); }

IniChoice FindProjectIniFile(const IniSearch& s) {
  // Starts with no file found and the two arguments unchanged; only the split-path case below
  // rewrites them.
  IniChoice c{QString(), s.Arg1, s.Arg2};
  auto exists = [](const QString& f) { return FindExistingFile(f); };
  const QString arg = s.Arg1;
  // Three cases. "sales.ini" is looked for in the projects folder, then the program folder; an
  // empty argument looks for the default name in the program folder, then the projects folder; any
  // other argument, such as a program file, looks for the default name beside it, then in the
  // projects folder.
  if (arg.toUpper().endsWith(u".INI")) {
    // A drive colon counts as a folder part too, so "C:sales.ini" is only looked for where it
    // points.
    const bool hasFolder = arg.contains(u'/') || arg.contains(u'\\') || arg.contains(u':');
    if (hasFolder) {
      c.IniFile = exists(arg);
    } else {
      c.IniFile = exists(s.ProjectsFolder + arg);
      if (c.IniFile.isEmpty()) c.IniFile = exists(s.ProgramFolder + arg);
    }
  } else if (arg.isEmpty()) {
    c.IniFile = exists(s.ProgramFolder + s.DefaultIniName);
    if (c.IniFile.isEmpty()) c.IniFile = exists(s.ProjectsFolder + s.DefaultIniName);
  } else {
    c.IniFile = exists(FolderOf(arg) + s.DefaultIniName);
    if (c.IniFile.isEmpty()) c.IniFile = exists(s.ProjectsFolder + s.DefaultIniName);
  }
  // A path with blanks that the command line split into several tokens.
  if (c.IniFile.isEmpty() && s.ArgumentCount > 1) {
    QString whole = s.WholeCommandLine.trimmed();
    whole.remove(u'"');
    if (whole.toUpper().endsWith(u".INI") && !exists(whole).isEmpty()) {
      c.IniFile = exists(whole);
      // The tokens were one path, so it becomes the first argument and the second is cleared.
      c.Arg1 = whole;
      c.Arg2.clear();
    }
  }
  return c;
}

QString ExpandFolderPath(const QString& path, const QString& baseDir) {
  const QString base = Native(baseDir);
  // This changes the process's current folder, and the change stays after the call; relative paths
  // elsewhere then resolve against it.
  if (!base.isEmpty()) QDir::setCurrent(base);  // a failure is ignored; the change stays
  // An empty path names the base itself.
  const QString p = path.isEmpty() ? base : Native(path);
  // For example, a path of "data/../docs" with a base of "/home/u/" gives "/home/u/docs/".
  return WithPathDelimiter(QDir::cleanPath(QDir::current().absoluteFilePath(p)));
}

// Returns true when the folder was created, or, for "DefDirectory", replaced by the fallback
// folder; returns false when it already existed or another folder was put in dir instead. Folders
// other than DefDirectory resolve against Rt().DefDirectory, so that one must be checked first.
bool CheckDefaultDirectory(const QString& name, bool create, bool ask, QString& dir) {
  // Folders keep the case they are written in: the file system here tells cases apart.
  dir = ExpandFolderMacros(dir);
  if (!dir.isEmpty()) dir = WithPathDelimiter(dir);
  const bool isDefault = name == u"DefDirectory";
  // DefDirectory is relative to the project file's folder; every other folder is relative to
  // DefDirectory.
  const QString base = isDefault ? FolderOf(Rt().ProjectIniFile) : Rt().DefDirectory;
  dir = ExpandFolderPath(dir, base);
  // A missing default folder is never asked about: the user-documents folder is used, created if
  // needed, and if that fails too, the project file's folder.
  if (isDefault && !IsFolder(dir)) {
    dir = WithPathDelimiter(Native(ExpandFolderMacros(QStringLiteral("{userdocs}\\Velmora Vivede\\Rezivud\\"))));
    if (!IsFolder(dir) && !QDir().mkpath(dir)) dir = FolderOf(Rt().ProjectIniFile);
    Rt().DefDirectory = dir;
    return true;
  }
  // An existing folder needs nothing more.
  if (IsFolder(dir)) return false;
  const QString fallback = (create && !ask) ? dir : Rt().DefDirectory;
  auto refuse = [&] {
    ShowMessageBox(QStringLiteral("Cannot create ") + dir + QStringLiteral("!\rUsing ") + fallback, mtError, mbOK);
    dir = fallback;
    return false;
  };
  // With create and ask both set, the user chooses; a "No" answer or a failed create falls back to
  // the current default folder, with an error message.
  if (create && ask) {
    const int answer = ShowMessageBox(QStringLiteral("The directory ") + dir + QStringLiteral("\rspecified for ") + name +
                                          QStringLiteral(" does not exist!\rDo you want to create it now?\rIf not, we will use ") +
                                          fallback + QStringLiteral("\rinstead."),
                                      mtWarning, mbYes | mbNo);
    if (answer == mrYes && QDir().mkpath(dir)) return true;
    return refuse();
  }
  if (ask) return refuse();
  // Neither create nor ask: the fallback is used silently.
  if (!create) {
    dir = fallback;
    return false;
  }
  if (QDir().mkpath(dir)) return true;
  return refuse();
}

// Tries each special folder in turn and falls back to the user's documents when the result is
// empty or not a folder.
QString UserDataFolder() {
  QString path = SpecialFolderPath(QStringLiteral("userappdata"));
  if (path.isEmpty()) path = SpecialFolderPath(QStringLiteral("localappdata"));
  if (path.isEmpty()) path = TempFolder();
  if (path.isEmpty() || !IsFolder(path)) path = SpecialFolderPath(QStringLiteral("userdocs"));
  // The product subfolder is created here; a failed mkpath is not reported, and the path is
  // returned anyway.
  path = WithPathDelimiter(path) + QStringLiteral("Velmora Vivede Software/Velmora Vivede/");
  QDir().mkpath(path);
  return path;
}

// Has no fallback, unlike UserDataFolder.
QString CommonDataFolder() {
  QString path = SpecialFolderPath(QStringLiteral("commonappdata"));
  path = WithPathDelimiter(path) + QStringLiteral("Velmora Vivede Software/Velmora Vivede/");
  QDir().mkpath(path);
  return path;
}

// Needs the three table paths already read, so ReadIniSettings calls it after setting them and
// before loading the tables.
void CopySupportFiles() {
  const QString user = UserDataFolder();
  const QString common = CommonDataFolder();
  ProjectSettings& c = Config();
  auto copy = [&](const QString& from, const QString& to) {
    // QFile::copy does not overwrite an existing file, so the old copy is removed first.
    QFile::remove(to);
    return QFile::copy(from, to);
  };
  // A table kept in the common folder is copied to the user's, and used from there.
  for (QString* path : {&c.DosAttrTablePath, &c.ColourTablePath, &c.KeyCodeTablePath}) {
    // Only tables kept in the common folder are copied, and the folders are compared without
    // regard to case.
    if (path->isEmpty() || FolderOf(*path).compare(common, Qt::CaseInsensitive) != 0) continue;
    // A failed copy empties the path, so the table then counts as not configured.
    const QString target = user + QFileInfo(*path).fileName();
    *path = copy(*path, target) ? target : QString();
  }
  bool ok = true;
  for (const char* name : {"british.dct", "american.dct", "addict.thr"}) {
    const QString from = common + QLatin1String(name);
    // The copy comes before "&& ok", so every file is still copied after an earlier failure; a
    // file missing from the common folder also makes ok false.
    if (QFileInfo::exists(from)) ok = copy(from, user + QLatin1String(name)) && ok;
    else ok = false;
  }
  const QString cfg = user + QStringLiteral("spellchk.cfg");
  // An existing configuration in the user folder is kept; a new one is copied only when all three
  // dictionary files made it across.
  if (ok && !QFileInfo::exists(cfg)) {
    ok = QFile::copy(common + QStringLiteral("spellchk.cfg"), cfg);
    if (ok) {
      // IniFile may throw while opening or writing; that counts as a failure like a failed copy.
      try {
        IniFile spell(cfg);
        // Each entry is a one-letter flag in front of a file in the user folder.
        spell.WriteString(QStringLiteral("spellchk"), QStringLiteral("U_DCT_0"), u'T' + user + QStringLiteral("default.udt"));
        spell.WriteString(QStringLiteral("spellchk"), QStringLiteral("U_MU_DCT_0"), u'F' + user + QStringLiteral("american.dct"));
        spell.WriteString(QStringLiteral("spellchk"), QStringLiteral("U_MU_DCT_1"), u'T' + user + QStringLiteral("british.dct"));
      } catch (...) {
        ok = false;
      }
    }
  }
  // Any failure above sends both the thesaurus and the configuration to the common folder, so both
  // always come from the same folder.
  const QString folder = ok ? user : common;
  c.ThesaurusFile = folder + QStringLiteral("addict.thr");
  // The path is kept both in the settings and in the run-time state.
  c.SpellCheckConfigFile = Rt().SpellCheckConfigFile = folder + QStringLiteral("spellchk.cfg");
}

// The match is case-sensitive. "SMTP" gives 1; "OUTLOOK" gives 2 only when that COM class is
// registered, and 0 otherwise; any other text, "MAPI" included, gives 0.
int EmailProtocolOf(const QString& text) {
  if (text == u"SMTP") return 1;
  if (text == u"OUTLOOK") return ComClassRegistered(QStringLiteral("Outlook.Application")) ? 2 : 0;
  return 0;
}

QString EmailProtocolName(int protocol) {
  // The reverse of EmailProtocolOf; any number other than 1 or 2 is written as "MAPI", so an
  // unregistered "OUTLOOK" is written back as "MAPI".
  return protocol == 1 ? QStringLiteral("SMTP") : protocol == 2 ? QStringLiteral("OUTLOOK") : QStringLiteral("MAPI");
}

void ReadIniSettings(const IniFile& ini) {
  ProjectSettings& c = Config();
  RunTimeEnvironment& e = Env();
  KeptOptions& k = Interp().Kept;
  auto str = [&](const QString& sec, const char* key, const QString& def) {
    return ini.ReadString(sec, QLatin1String(key), def);
  };
  auto num = [&](const QString& sec, const char* key, int def) { return ini.ReadInteger(sec, QLatin1String(key), def); };
  auto flag = [&](const QString& sec, const char* key, bool def) { return ini.ReadBool(sec, QLatin1String(key), def); };
  // Each of the three start programs falls back to the same file name.
  const QString autoexec = QStringLiteral("AUTOEXEC.PRX");

  Rt().InactivityTimeout = num(kUserApp, "Timeout", 0);
  // The timer waits for the first show of the main window.
  k.SysTimeOutInterval = Rt().InactivityTimeout > 0 ? Rt().InactivityTimeout * 1000 : 0;
  k.SysTimeOutEnabled = false;
  e.StartProgram = str(kUserApp, "StartProgram", autoexec);
  e.StartProgram2 = str(kUserApp, "StartProgram2", autoexec);
  e.StartProgram3 = str(kUserApp, "StartProgram3", autoexec);
  c.ExecStartProgram = flag(kUserApp, "ExecStartProgram", true);
  c.KioskMode = flag(kUserApp, "KioskMode", false);
  k.PrinterName = str(kEnvironment, "Pri", QStringLiteral("DEFAULT"));
  k.DriveLok = str(kEnvironment, "Drivelok", QStringLiteral("AB"));
  k.ScrLok = num(kEnvironment, "Scrlok", 0);
  // Only the first four characters are kept.
  k.GlobalUnlock = str(kEnvironment, "GlobalUnlock", QStringLiteral("LVCT")).left(4);
  k.Nudgelok = flag(kEnvironment, "Nudgelok", false);
  k.MouseLock = flag(kEnvironment, "Mouselok", false);
  k.Page0Lok = flag(kEnvironment, "Page0lok", false);
  c.NeedTwoTabsInProg = flag(kEnvironment, "NeedTwoTabsInProg", false);
  Rt().DBCache = flag(kEnvironment, "DBCache", false);
  e.UserMainMenu = str(kUserApp, "UserMainMenu", QString());
  c.AutoEditTables = flag(kEnvironment, "AutoEdit", false);
  c.LockRetryTime = num(kEnvironment, "LockRetryTime", 5);
  Windows().MemMaxFiles = num(kEnvironment, "MemMaxFiles", 1);
  Windows().WPMaxFiles = num(kEnvironment, "WPMaxFiles", 1);
  Windows().PrgMaxFiles = num(kEnvironment, "PrgMaxFiles", 100);
  Windows().ScrMaxFiles = num(kEnvironment, "ScrMaxFiles", 100);
  k.ReadOnlyData = flag(kEnvironment, "RdoDat", false);
  k.ReadOnlyDocuments = flag(kEnvironment, "RdoTxt", false);
  k.ReadOnlyPrograms = flag(kEnvironment, "RdoPrg", false);
  k.ReadOnlyMemory = flag(kEnvironment, "RdoMem", false);
  k.DosAttributeSetting = str(kEnvironment, "Att", QStringLiteral("N"));

  QString title = str(kUserApp, "ApplicationTitle", ProductName + u' ' + ProductEdition + u' ' + ProductYear);
  // A title that does not name the product gets the product name, edition and year added after " -
  // ".
  if (!title.contains(ProductName)) title += QStringLiteral(" - ") + ProductName + u' ' + ProductEdition + u' ' + ProductYear;
  c.ApplicationTitle = title;

  c.AccSetting = num(kEnvironment, "Acc", 14);
  // The ACC value is stored whether or not the option takes it; no warning is given for it.
  RunOption(ExtACC, QStringLiteral(";ACC ") + QString::number(c.AccSetting));
  // A value the option refuses keeps the setting, and the user is told which.
  struct NumberKey {
    const char* key;
    void (*handler)(const QString&);
    const char* word;
    int fallback, most;
  };
  // For example, a "Decimal" value above MaxDecimalPlaces makes ExtDEC set StateCode, and the user
  // is told that the value was not used.
  for (const NumberKey& n : {NumberKey{"Decimal", ExtDEC, ";DEC ", 2, MaxDecimalPlaces},
                             NumberKey{"Dig", ExtDIG, ";DIG ", 1, MaxIntegerDigits}}) {
    const auto& [key, handler, word, fallback, most] = n;
    const int value = num(kEnvironment, key, fallback);
    RunOption(handler, QLatin1String(word) + QString::number(value));
    if (Rt().StateCode != 0)
      Warn(QStringLiteral("The project file's \"%1\" value %2 is outside 0 to %3 and is not used.")
               .arg(QLatin1String(key))
               .arg(value)
               .arg(most));
  }

  c.KeyCodeTablePath = ExpandedPath(str(kUserApp, "KeyCodeTable", QString()));
  c.ColourTablePath = ExpandedPath(str(kUserApp, "ColourTable", QString()));
  c.DosAttrTablePath = ExpandedPath(str(kUpgrade, "DOSAttrTable", QString()));
  // Runs before the tables are loaded, because it may point a table path at the user's copy, or
  // empty it.
  CopySupportFiles();
  LoadSupportTable(c.KeyCodeTablePath, QStringLiteral("Key Code Table Not Found:"), QStringLiteral("Invalid Key Code Table:"));
  LoadSupportTable(c.ColourTablePath, QStringLiteral("Colour Table Not Found:"), QStringLiteral("Invalid Colour Table:"));
  LoadSupportTable(c.DosAttrTablePath, QStringLiteral("DOS Attribute Table Not Found:"),
                   QStringLiteral("Invalid DOS Attribute Table:"));

  RunTimeState& rt = Rt();
  SetFont(rt.AcceptFont, str(kUserApp, "AcceptFontName", QStringLiteral("Courier New")), num(kUserApp, "AcceptFontSize", 9),
          str(kUserApp, "AcceptFontStyle", QString()));
  // A colour the project file gets wrong (an RGB part above 255) keeps the
  // default rather than stopping the start. "WindowText" is no colour name and
  // would read as the window's own colour, so the default is "Window Text".
  auto colour = [&](const char* key, const QString& fallback) {
    // Only conversion errors fall back to the default; any other exception still leaves this
    // function.
    try {
      return ColourNameToValue(str(kUserApp, key, fallback));
    } catch (const EConvertError&) {
      return ColourNameToValue(fallback);
    }
  };
  c.AcceptFontColour = colour("AcceptFontColour", QStringLiteral("Window Text"));
  c.AcceptColour = colour("AcceptColour", QStringLiteral("Window"));
  c.AcceptBoxColour = colour("AcceptBoxColour", QStringLiteral("Window"));
  c.FormColour = colour("FormColour", QStringLiteral("Button Face"));
  c.AcceptBorder = flag(kUserApp, "AcceptBorder", true);
  c.AcceptBold = flag(kUserApp, "AcceptBold", true);
  SetFont(rt.ObjectFont, str(kUserApp, "ObjectFontName", QStringLiteral("Arial")), num(kUserApp, "ObjectFontSize", 10),
          str(kUserApp, "ObjectFontStyle", QStringLiteral("Bold")));
  c.ObjectFontColour = colour("ObjectFontColour", QStringLiteral("Black"));
  k.AcceptFieldLength = num(kEnvironment, "Enl", 32);

  c.Get0AfterDelete = flag(kUpgrade, "Get0AfterDelete", true);
  Ev().StripAndPadVars = flag(kUpgrade, "StripAndPadVars", true);
  c.ShowWpOnEval = flag(kUpgrade, "ShowWpOnEval", false);
  c.PixelsPerX = num(kUpgrade, "PixelsPerX", 8);
  c.PixelsPerY = num(kUpgrade, "PixelsPerY", 18);
  // The origin defaults depend on the pixel sizes just read: with 8 and 18 they are -4 and 35.
  c.AcceptOriginX = num(kUpgrade, "AcceptOriginX", 4 - c.PixelsPerX);
  c.AcceptOriginY = num(kUpgrade, "AcceptOriginY", 53 - c.PixelsPerY);
  k.Lok23asDisplayLok = flag(kUpgrade, "Lok23asDisplayLok", true);
  Ev().LabelNotFound = flag(kUpgrade, "LabelNotFound", false);
  Interp().ReloadDefault = flag(kUpgrade, "ReloadDefault", true);

  // The caller must set these to the screen size first; they become the defaults for the saved
  // window size.
  const int width = e.MainWinWidth, height = e.MainWinHeight;  // the screen's, set by the caller
  e.MainWinTop = num(kUserApp, "MainWinTop", 0);
  e.MainWinLeft = num(kUserApp, "MainWinLeft", 0);
  e.MainWinWidth = num(kUserApp, "MainWinWidth", width);
  e.MainWinHeight = num(kUserApp, "MainWinHeight", height);
  // One name for reader and writer: "MainWinPixelsPerInch"; the older key still counts.
  e.MainWinPixelsPerInch =
      num(kUserApp, "MainWinPixelsPerInch", num(kUserApp, "MainWinPixels", e.MainWinPixelsPerInch));
  // Above, the pixels per inch come from the newer key, then from the older one, then stay as they
  // were. The window state is not read from the file and always starts at 0.
  e.MainWinState = 0;
  c.ShowWPRuler = flag(kUserApp, "ShowWPRuler", true);
  c.ShowWPToolBar = flag(kUserApp, "ShowWPToolBar", true);
  c.ShowWPEditorPDF = flag(kUserApp, "ShowWPEditorPDF", true);
  c.AutoBackupFile = flag(kUserApp, "AutoBackupFile", false);
  c.NormalLayout = flag(kUserApp, "NormalLayout", true);
  const QString units = str(kEnvironment, "WPRulerUnits", QStringLiteral("I"));
  // Only the first letter is kept, in upper case, so "inches" gives 'I'.
  if (!units.isEmpty()) c.WPRulerUnits = units[0].toUpper();  // an empty value keeps the setting
  k.SyncMode = num(kEnvironment, "SYNCMODE", 3);

  Rt().HttpUseIEProxy = flag(kInternet, "HttpUseIEProxy", true);
  // With the system proxy in use, the proxy fields below are not read and keep their earlier
  // values.
  if (!Rt().HttpUseIEProxy) {
    Rt().HttpProxyEnabled = flag(kInternet, "HttpProxyEnabled", true);
    // The server goes to both the kept options and the run-time copy.
    k.HttpProxy = Rt().HttpProxyServerCopy = str(kInternet, "HttpProxyServer", QString());
    c.HttpProxyPort = str(kInternet, "HttpProxyPort", QStringLiteral("80"));
    Rt().HttpProxyOverride = str(kInternet, "HttpProxyOverride", QString());
  }
  k.HttpProxyUsername = str(kInternet, "HttpProxyUserName", QString());
  // Passwords may stand in the file in clear (old projects) or protected.
  k.HttpProxyPassword = UnprotectSecret(str(kInternet, "HttpProxyPassword", QString()));
  k.HttpUsername = str(kInternet, "HttpUsername", QString());
  k.HttpPassword = UnprotectSecret(str(kInternet, "HttpPassword", QString()));
  k.HttpTimeout = num(kInternet, "HttpTimeOut", 30);

  k.SmtpHost = str(kEmail, "SMTPHost", QString());
  // The default port is a service name, not a number.
  k.SmtpPort = str(kEmail, "SMTPPort", QStringLiteral("smtp"));
  k.FromName = str(kEmail, "DisplayName", QString());
  k.HdrFrom = str(kEmail, "From", QString());
  k.HdrReplyTo = str(kEmail, "ReplyTo", QString());
  k.HdrReturnPath = str(kEmail, "Return", QString());
  k.HdrSender = str(kEmail, "Sender", QString());
  k.SignOn = str(kEmail, "SignOn", QString());
  k.EmailProtocol = EmailProtocolOf(str(kEmail, "EmailProtocol", QStringLiteral("MAPI")));
  k.CheckNames = flag(kEmail, "CheckNames", false);
}

void ReadFolderSettings(const IniFile& ini) {
  // An empty value gets the same folder that CheckDefaultDirectory falls back to.
  QString def = ini.ReadString(kMain, QStringLiteral("DefDirectory"), QString());
  if (def.isEmpty()) def = QStringLiteral("{userdocs}\\Velmora Vivede\\Rezivud\\");
  Rt().DefDirectory = def;
  // DefDirectory is checked first: the other folders default to it and resolve against it.
  CheckDefaultDirectory(QStringLiteral("DefDirectory"), true, true, Rt().DefDirectory);
  struct Folder { const char* key; const char* name; QString* dir; };
  const Folder folders[] = {{"DefScreenDir", "DefScreenDir", &Rt().DefScreenDir},
                            {"DefPubDir", "Published Files", &Rt().DefPubDir},
                            {"DefLibDir", "Template Library", &Rt().DefLibDir},
                            {"DefFormatDir", "DefFormatDir", &Rt().DefFormatDir},
                            {"DefDataDir", "DefDataDir", &Rt().DefDataDir},
                            {"DefWpDir", "DefWPDir", &Rt().DefWpDir},
                            {"DefMemDir", "DefMemDir", &Rt().DefMemDir},
                            {"DefProgramDir", "DefProgramDir", &Rt().DefProgramDir},
                            {"DefBackupDir", "DefBackupDir", &Rt().DefBackupDir}};
  // Every folder is read before any is checked, each defaulting to the checked DefDirectory.
  for (const Folder& f : folders) *f.dir = ini.ReadString(kMain, QLatin1String(f.key), Rt().DefDirectory);
  // The second name is what the messages show, and for some folders it differs from the key.
  for (const Folder& f : folders) CheckDefaultDirectory(QLatin1String(f.name), true, true, *f.dir);
}

void ReadPrinterConfiguration(const IniFile& ini) {
  RunTimeState& rt = Rt();
  rt.PrinterAliases.clear();
  rt.PrinterFullNames.clear();
  // Each line is "alias=full name"; a line with no '=' makes the whole line the alias and leaves
  // the full name empty, so both lists stay the same length and index-aligned.
  for (const QString& line : ini.ReadSectionValues(kPrinters)) {
    const qsizetype eq = line.indexOf(u'=');
    rt.PrinterAliases << line.left(eq).trimmed();
    rt.PrinterFullNames << (eq < 0 ? QString() : line.mid(eq + 1).trimmed());
  }
  ProjectSettings& c = Config();
  KeptOptions& k = Interp().Kept;
  c.RetryAttempts = ini.ReadInteger(kUpgrade, QStringLiteral("RetryAttempts"), 3);
  c.RetryDelay = ini.ReadInteger(kUpgrade, QStringLiteral("RetryDelay"), 2);
  k.AsciiLeftOffset = ini.ReadInteger(kUpgrade, QStringLiteral("Off"), 0);
  // Each printer option is read, stored, and then applied at once through its handler.
  RunOption(ExtOFF, QStringLiteral(";OFF ") + QString::number(k.AsciiLeftOffset));
  k.AsciiDevice = ini.ReadInteger(kUpgrade, QStringLiteral("DVC"), 1);
  RunOption(ExtDVC, QStringLiteral(";DVC ") + QString::number(k.AsciiDevice));
  k.AsciiLineSpacing = ini.ReadInteger(kUpgrade, QStringLiteral("SPC"), 1);
  RunOption(ExtSPC, QStringLiteral(";SPC ") + QString::number(k.AsciiLineSpacing));
  k.AsciiLineFeed = ini.ReadBool(kUpgrade, QStringLiteral("LFD"), true);
  RunOption(ExtLFD, k.AsciiLineFeed ? QStringLiteral(";LFD Y") : QStringLiteral(";LFD N"));
  k.AsciiPitch = ini.ReadInteger(kUpgrade, QStringLiteral("PIT"), 12);
  RunOption(ExtPIT, QStringLiteral(";PIT ") + QString::number(k.AsciiPitch));
  const QString type = ini.ReadString(kUpgrade, QStringLiteral("TYP"), QStringLiteral("A"));
  // An empty value keeps the current letter, and that letter is what TYP is applied with.
  if (!type.isEmpty()) k.AsciiPrinterTypeLetter = type[0].toUpper();  // an empty value keeps the setting
  RunOption(ExtTYP, QStringLiteral(";TYP ") + k.AsciiPrinterTypeLetter);
  // Clears any refusal left by the printer options, so later code does not see a stale status.
  Rt().StateCode = 0;
  // Unlike the support tables, these two paths are stored as written, with no folder macros
  // expanded.
  c.TranslationTablePath = ini.ReadString(kUpgrade, QStringLiteral("TranslationTable"), QString());
  c.ControlCodeTablePath = ini.ReadString(kUpgrade, QStringLiteral("ControlCodeTable"), QString());
}

void ReadDateTimeCurrency(const IniFile& ini) {
  FormatSettings& f = Formats();
  auto str = [&](const QString& key, const QString& def) { return ini.ReadString(kDates, key, def); };
  auto num = [&](const char* key, int def) { return ini.ReadInteger(kDates, QLatin1String(key), def); };
  const QString sep = str(QStringLiteral("DateSeparator"), QString(f.DateSeparator));
  // An empty date separator becomes a blank, unlike the other separators below, which keep their
  // setting.
  f.DateSeparator = sep.isEmpty() ? QChar(u' ') : sep[0];
  const int century = num("Century", 1980);
  // A century of 0 leaves both the format and the project setting as they were.
  if (century != 0) Config().CenturySetting = f.Century = century;
  f.CurrencyString = str(QStringLiteral("CurrencyString"), f.CurrencyString);
  const int cf = num("CurrencyFormat", f.CurrencyFormat);
  // Values outside 0 to 3 are dropped without a message; for example, 5 keeps the current format.
  if (cf >= 0 && cf <= 3) f.CurrencyFormat = cf;
  const int ncf = num("NegCurrFormat", f.NegCurrFormat);
  if (ncf >= 0 && ncf <= 7) f.NegCurrFormat = ncf;
  const int cd = num("CurrencyDecimals", f.CurrencyDecimals);
  // Accepts 0 to 256 decimals; anything else keeps the setting.
  if (cd >= 0 && cd <= 256) f.CurrencyDecimals = cd;
  // An empty separator keeps the setting; no character is not a separator.
  const QString thousand = str(QStringLiteral("ThousandSeparator"), QString(f.ThousandSeparator));
  if (!thousand.isEmpty()) f.ThousandSeparator = thousand[0];
  const QString decimal = str(QStringLiteral("DecimalSeparator"), QString(f.DecimalSeparator));
  if (!decimal.isEmpty()) f.DecimalSeparator = decimal[0];
  const QString time = str(QStringLiteral("TimeSeparator"), QString(f.TimeSeparator));
  if (!time.isEmpty()) f.TimeSeparator = time[0];
  // An empty or missing value keeps the current text.
  auto replace = [&](const QString& key, QString& target) {
    const QString v = str(key, QString());
    if (!v.isEmpty()) target = v;
  };
  replace(QStringLiteral("ShortDateFormat"), f.ShortDateFormat);
  replace(QStringLiteral("LongDateFormat"), f.LongDateFormat);
  replace(QStringLiteral("TimeAMString"), f.TimeAMString);
  replace(QStringLiteral("TimePMString"), f.TimePMString);
  replace(QStringLiteral("ShortTimeFormat"), f.ShortTimeFormat);
  replace(QStringLiteral("LongTimeFormat"), f.LongTimeFormat);
  // The keys count from 1, so "ShortMonthNames1" fills index 0.
  for (int i = 0; i < 12; ++i) {
    replace(QStringLiteral("ShortMonthNames%1").arg(i + 1), f.ShortMonthNames[i]);
    replace(QStringLiteral("LongMonthNames%1").arg(i + 1), f.LongMonthNames[i]);
  }
  // Day keys 1 to 7 fill indexes 0 to 6.
  for (int i = 0; i < 7; ++i) {
    replace(QStringLiteral("ShortDayNames%1").arg(i + 1), f.ShortDayNames[i]);
    replace(QStringLiteral("LongDayNames%1").arg(i + 1), f.LongDayNames[i]);
  }
}
