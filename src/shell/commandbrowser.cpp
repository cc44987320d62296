// The command window's file browser as data and plain functions: pages, names
// of entries, the commands of its buttons, places and default folders.
#include "shell/commandbrowser.h"

#include <QDir>

#include "shell/commanddialog.h"
#include "runtime/driveroots.h"
#include "runtime/filenames.h"
#include "runtime/folders.h"
#include "runtime/runtime.h"

namespace {

using E = RunTimeState;

// Backslashes become forward slashes, WithPathDelimiter supplies the trailing delimiter and the
// result is upper-cased, so "c:\data" and "C:/DATA/" both reduce to the same string and compare
// equal.
QString NormalFolder(const QString& folder) {
  QString f = folder;
  f.replace(u'\\', u'/');
  return WithPathDelimiter(f).toUpper();
}

// Characters the address bar would not take as part of one file name: it
// writes "GE [" + address + ";REL Y", so ";" would start an option and the
// expression characters would make the name an expression.
bool FitsAddressBar(const QString& name) {
  // A control character or any one of the listed characters rejects the whole name.
  for (QChar c : name)
    if (c.unicode() < 0x20 || QStringLiteral(";\"'()@$[]").contains(c)) return false;
  // The loop passes an empty name, but an empty address would load nothing, so it is refused here.
  return !name.isEmpty();
}

}  // namespace

// Built once on first call and kept for the run. Each row follows BrowserPage's field order.
// "Configuration" is the one page whose list folder (ProjectsFolder) differs from the folder it
// sets (DefScreenDir), and the one that runs a command instead of a handler.
const std::vector<BrowserPage>& BrowserPages() {
  static const std::vector<BrowserPage> pages = {
      {"Data Selects", "*.ds", "Get", "Format", "FORMAT [.DS]", true, &E::DefScreenDir, &E::DefScreenDir,
       "DataSelectEditor1Click", nullptr},
      {"Data Tables", "*.db;*.dbf;*.asc", "Get", "Format", "FORMAT [.DB]", true, &E::DefDataDir, &E::DefDataDir,
       "SysIntUtilitiesDatabaseItemClick", nullptr},
      {"Data Entry", "*.SCR", "Get", "Format", "FORMAT [.SCR]", true, &E::DefScreenDir, &E::DefScreenDir,
       "ScreenDesigner1Click", nullptr},
      {"Programs", "*.prg", "Get", "Execute", "CREATE [.PRG]", true, &E::DefProgramDir, &E::DefProgramDir,
       "SysIntUtilitiesProgramItemClick", nullptr},
      {"Documents", "*.vot;*.rtf;*.txt;*.htm;*.html", "Get", nullptr, "CREATE [.VOT]", true, &E::DefWpDir,
       &E::DefWpDir, "SysIntUtilitiesWordProcessorItemClick", nullptr},
      {"Memory", "*.mem", "Get", nullptr, "CREATE [.MEM]", true, &E::DefMemDir, &E::DefMemDir,
       "SysIntUtilitiesMemoryItemClick", nullptr},
      {"Toolbars", "*.tbr", "Load", "Format", "FORMAT [.TBR]", true, &E::DefScreenDir, &E::DefScreenDir,
       "Toolbar1Click", nullptr},
      {"Menus", "*.mnu", "Load", "Format", "FORMAT [.MNU]", true, &E::DefScreenDir, &E::DefScreenDir,
       "MainForm1Click", nullptr},
      {"FrameSets", "*.sfd", "Get", nullptr, nullptr, true, &E::DefScreenDir, &E::DefScreenDir, "", nullptr},
      {"Configuration", "*.INI;*.SPR", "Load", "Format", "FORMAT [.INI]", true, &E::ProjectsFolder,
       &E::DefScreenDir, nullptr, "SHOW"},
      {"All", "*.*", "Get", nullptr, nullptr, false, &E::DefScreenDir, &E::DefScreenDir, "", nullptr},
  };
  return pages;
}

// A linear, case-sensitive search of the static table, so the returned pointer stays valid for the
// whole run.
const BrowserPage* FindBrowserPage(const QString& caption) {
  for (const BrowserPage& p : BrowserPages())
    if (caption == QLatin1String(p.Caption)) return &p;
  return nullptr;
}

// Reads the field through the page's pointer to member, so a later change in Rt() shows up here
// without touching the table.
QString PageDefaultFolder(const BrowserPage& page) { return Rt().*(page.DefaultFolder); }

bool SameFolder(const QString& a, const QString& b) {
  // Checked first so that two unset folders never count as the same folder.
  if (a.isEmpty() || b.isEmpty()) return false;
  return NormalFolder(a) == NormalFolder(b);
}

// For example, on "Programs" with DefProgramDir "C:\PROGS", the path "c:/progs/a.prg" gives
// "a.prg"; a file in any other folder keeps its full path.
QString BrowserEntryName(const QString& path, const BrowserPage& page) {
  const QString folder = ExtractFilePath(path);
  if (SameFolder(folder, PageDefaultFolder(page)) || SameFolder(folder, Rt().DefLibDir))
    return ExtractFileName(path);
  return path;
}

// BrowserOpenCommand treats any name that starts with "//" as an alias table and never as an
// outside document.
QString AliasTableName(const QString& alias, const QString& table) {
  return QStringLiteral("//") + alias + u':' + table;
}

QString OutsideDocumentCommand(const QString& name) {
  // The program starter splits its command line at the first blank outside
  // quotes and has no escape for a quote, so the name's own double quotes
  // could end it early; such a name is refused.
  if (name.contains(u'"')) return QString();
  // The double quotes are added before quoting, so the literal the starter receives keeps them
  // around the name; an empty quoted result means the name cannot be carried at all.
  const QString quoted = QuotedCommandName(u'"' + name + u'"');
  return quoted.isEmpty() ? QString() : QStringLiteral("ex win ") + quoted;
}

BrowserCommand BrowserOpenCommand(const QString& name, const QString& kind) {
  BrowserCommand out;
  const QString ext = ExtractFileExt(name).toUpper();
  const bool alias = name.startsWith(QStringLiteral("//"));
  // For example, "report.pdf" of kind "" opens outside and gets no Address, while "notes.txt" of
  // kind "WP" falls through to OpenCommandFor.
  const bool outside = !alias && (kind == u"WP" || kind.isEmpty() || kind == u"FAILED") && ext != u".VOT" &&
                       ext != u".RTF" && ext != u".TXT" && ext != u".BAT";
  if (outside) {
    out.Command = OutsideDocumentCommand(name);
    return out;
  }
  out.Command = OpenCommandFor(name);
  // Address stays empty for .MNU, .TBR and .DS names and for names the bar would misread, which
  // tells the caller to use the single box.
  if (ext != u".MNU" && ext != u".TBR" && ext != u".DS" && FitsAddressBar(name)) out.Address = name;
  return out;
}

// For example, "Execute" with "X.PRG" gives "EXECUTE [" plus the quoted name plus "]"; a name
// QuotedCommandName refuses gives an empty command.
QString BrowserEditCommand(const QString& caption, const QString& name) {
  const QString quoted = QuotedCommandName(name);
  if (quoted.isEmpty()) return QString();
  return caption.toUpper() + QStringLiteral(" [") + quoted + u']';
}

QString BrowserCreateCommand(const BrowserPage& page) {
  // "FrameSets" and "All" carry nullptr, so both give "".
  return page.CreateCommand ? QString::fromLatin1(page.CreateCommand) : QString();
}

// The strings here must match those tested in PlaceOfFolder and FolderOfPlace, and their order is
// the combo's order.
const QStringList& FolderPlaces() {
  static const QStringList places = {
      QStringLiteral("Current Project"),  QStringLiteral("My Template Library"), QStringLiteral("Backup Folder"),
      QStringLiteral("Published Folder"), QStringLiteral("My Projects"),         QStringLiteral("My Documents"),
      QStringLiteral("Shared Documents"), QStringLiteral("Windows Favorites"),   QStringLiteral("Custom")};
  return places;
}

// The order of the tests decides ties: a page folder equal to DefLibDir shows as "My Template
// Library", not "Current Project".
QString PlaceOfFolder(const QString& folder, const BrowserPage& page) {
  if (SameFolder(folder, Rt().DefLibDir)) return QStringLiteral("My Template Library");
  if (SameFolder(folder, Rt().ProjectsFolder)) return QStringLiteral("My Projects");
  if (SameFolder(folder, SpecialFolderPath(QStringLiteral("userdocs")))) return QStringLiteral("My Documents");
  if (SameFolder(folder, SpecialFolderPath(QStringLiteral("commondocs")))) return QStringLiteral("Shared Documents");
  if (SameFolder(folder, SpecialFolderPath(QStringLiteral("userfavorites"))))
    return QStringLiteral("Windows Favorites");
  if (SameFolder(folder, Rt().DefBackupDir)) return QStringLiteral("Backup Folder");
  if (SameFolder(folder, Rt().DefPubDir)) return QStringLiteral("Published Folder");
  if (SameFolder(folder, PageDefaultFolder(page))) return QStringLiteral("Current Project");
  return QStringLiteral("Custom");
}

QString FolderOfPlace(const QString& place, const BrowserPage& page) {
  if (place == u"Current Project") return PageDefaultFolder(page);
  if (place == u"My Template Library") return Rt().DefLibDir;
  if (place == u"Backup Folder") return Rt().DefBackupDir;
  if (place == u"Published Folder") return Rt().DefPubDir;
  if (place == u"My Projects") return Rt().ProjectsFolder;
  if (place == u"My Documents") return SpecialFolderPath(QStringLiteral("userdocs"));
  if (place == u"Shared Documents") return SpecialFolderPath(QStringLiteral("commondocs"));
  if (place == u"Windows Favorites") return SpecialFolderPath(QStringLiteral("userfavorites"));
  // "Custom" and any unknown caption give "", which callers read as no folder.
  return QString();
}

void SetDefaultFolders(FolderSetting setting, const QString& folder, const BrowserPage& page) {
  // An empty folder leaves every setting unchanged.
  if (folder.isEmpty()) return;
  const QString f = WithPathDelimiter(folder);
  switch (setting) {
    case FolderSetting::PageDefault:
      // For "Configuration" this writes DefScreenDir, not the ProjectsFolder that page lists from.
      Rt().*(page.SettingFolder) = f;
      break;
    case FolderSetting::AllTypes:
      // The six type folders become the same folder, and the publish folder becomes its
      // "Published" subfolder, ending in PathDelim.
      Rt().DefWpDir = Rt().DefScreenDir = Rt().DefProgramDir = Rt().DefMemDir = Rt().DefDataDir = Rt().DefFormatDir = f;
      Rt().DefPubDir = f + QStringLiteral("Published") + PathDelim;
      break;
    case FolderSetting::Library:
      Rt().DefLibDir = f;
      break;
    case FolderSetting::Publish:
      Rt().DefPubDir = f;
      break;
  }
}
