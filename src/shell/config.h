// The project configuration file: finding it, and reading its sections into the
// settings of the run time.
//
// A project is configured by one INI file. Its values land where the rest of
// the system reads them: folders and start-up names in Env(), status-like
// settings the options keep in Interp().Kept, number and date formats in
// Formats(), and the settings no other subsystem holds yet in Config() below.
// The option handlers (";DEC", ";DIG", ";OFF" ...) are run with the values the
// file gives, so a setting behaves alike from the file and from a command line.
// The user preferences (preferences.h) are read after this and override it.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include "shell/environment.h"

class IniFile;

// Settings of the project file that no other state object holds.
struct ProjectSettings {
  // Velmora_UserApplication
  bool ExecStartProgram = true;
  bool KioskMode = false;
  bool FullScreenMode = false;
  QString ApplicationTitle;  // the main window's caption
  QString KeyCodeTablePath, ColourTablePath, DosAttrTablePath;
  int32_t AcceptFontColour = 0, ObjectFontColour = 0;
  int32_t AcceptColour = 0, AcceptBoxColour = 0, FormColour = 0;
  bool AcceptBorder = true, AcceptBold = true;
  bool ShowWPRuler = true, ShowWPToolBar = true, ShowWPEditorPDF = true;
  bool AutoBackupFile = false, NormalLayout = true;
  // Velmora_Environment
  bool NeedTwoTabsInProg = false;
  bool AutoEditTables = false;
  int LockRetryTime = 5;
  int AccSetting = 14;
  QChar WPRulerUnits = u'I';
  // Velmora_Upgrade
  bool Get0AfterDelete = true;
  bool ShowWpOnEval = false;
  int PixelsPerX = 8, PixelsPerY = 18;
  int AcceptOriginX = 4 - 8, AcceptOriginY = 53 - 18;
  int RetryAttempts = 3, RetryDelay = 2;  // of the text-mode printer
  QString TranslationTablePath, ControlCodeTablePath;
  // Velmora_Internet: the main HTTP client's settings not kept by the options.
  QString HttpProxyPort = QStringLiteral("80");
  // Velmora_DateTimeCurrency
  int CenturySetting = 1980;
  // The per-user support files.
  QString ThesaurusFile;
  QString SpellCheckConfigFile;
};

ProjectSettings& Config();
void ResetConfig();

// The product words of captions and folders.
inline const QString ProductName = QStringLiteral("Velmora Vivede");
inline const QString ProductEdition = QStringLiteral("Rezivud");
inline const QString ProductYear = QStringLiteral("2018");

// Where the project INI file is looked for; the caller fills it from the
// command line and the folders, FindProjectIniFile decides.
struct IniSearch {
  QString ProgramFolder;     // with a trailing delimiter
  QString ProjectsFolder;    // with a trailing delimiter
  QString DefaultIniName;    // the program's name with ".INI"
  QString Arg1, Arg2;        // the first two command-line tokens
  int ArgumentCount = 0;     // tokens after the program name
  QString WholeCommandLine;  // everything after the program name, as one text
};
struct IniChoice {
  QString IniFile;  // "" when none was found
  QString Arg1, Arg2;
};
IniChoice FindProjectIniFile(const IniSearch& search);

// The folder verification. True when it created the folder. Questions and
// errors go through the message box.
bool CheckDefaultDirectory(const QString& name, bool create, bool ask, QString& dir);
// The full folder of path relative to baseDir (an empty path is baseDir), with a
// trailing delimiter. The process's current folder becomes baseDir.
QString ExpandFolderPath(const QString& path, const QString& baseDir);
// The per-user and the common data folders of the product, created when missing.
QString UserDataFolder();
QString CommonDataFolder();
// Copies the support files of the common data folder into the user's.
void CopySupportFiles();

// The section readers of StartUp, each over the open project file.
void ReadIniSettings(const IniFile& ini);
void ReadFolderSettings(const IniFile& ini);
void ReadPrinterConfiguration(const IniFile& ini);
void ReadDateTimeCurrency(const IniFile& ini);

// "SMTP" 1, "OUTLOOK" 2 when that class is registered else 0, anything else 0;
// the comparison is exact. ProtocolName is the reverse ("MAPI" for 0).
int EmailProtocolOf(const QString& text);
QString EmailProtocolName(int protocol);
