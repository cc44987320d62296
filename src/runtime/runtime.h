// The shared run-time record and the one reset of the system.
//
// Each subsystem keeps its state in an object of its own folder (the
// interpreter's programs and call stack, the evaluator's stack, the open data
// files, the window lists...). What is truly shared sits here, in Rt(): the
// two status words, whether a program runs, the current file of each kind, and
// the current project's folders and settings that every layer reads. Nothing
// here is persisted; the project INI file and the registry store are the only
// stores.
//
// ResetSystem() gives a fresh system: each subsystem registers its own reset
// with RegisterReset, and they run bottom layer first. Start-up and every test
// begin from it.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

// A DOS attribute entry: name + "1" with the foreground colour and the font,
// name + "2" with the background colour.
struct DosAttribute {
  QString Name;
  QString Colour;
  bool HasFont = false;
  QFont Font;
};

struct RunTimeState {
  // Status words: set on failure, cleared before every command.
  int ErrorCode = 0;
  int StateCode = 0;
  int ReportedError = 0;

  // What the run loop shares with the message hooks and the windows.
  bool ProgramRunning = false;
  bool UserBreak = false;
  bool EscapeAllowed = false;
  bool CommandButtonIsAddress = false;  // the command window is in its address-bar mode
  bool TrayIconShown = false;
  QStringList CallParameters;  // name=value for the next call's memory file
  QString ActionBaseFolder;    // one-shot base folder or URL for the next relative name

  // The current file of each kind; empty when none.
  QString CurrentFileName;
  QString CurrentDocumentFile, CurrentProgramFile, CurrentMemoryFile, CurrentScreenFile;
  QString CurrentFrameSet, ShownFrameSet;
  QString CurrentDataFileName, CurrentDataSelectName;
  QString CurrentQueryObject;      // object name + "[" + its window's file; GET writes it
  bool GetReachedObject = false;  // the last GET reached an object (kind 8)

  // The project's folders: full paths with a trailing delimiter.
  QString ProgramFolder, ProjectsFolder, WorkingFolder, WebCacheFolder;
  QString DefDirectory, DefScreenDir, DefFormatDir, DefDataDir, DefWpDir, DefMemDir;
  QString DefProgramDir, DefPubDir, DefLibDir, DefBackupDir;
  QString ProjectIniFile;
  // Linux folder of each drive letter A to Z; "" = no such drive. C: is the root.
  std::array<QString, 26> DriveRoots{{{}, {}, QStringLiteral("/")}};
  QString AvailableDrives = QStringLiteral("C");  // drive letters present (ScanAvailableDrives)
  QString DriveLok;  // drive letters programs may not reach

  // The project's settings that several layers read.
  int Zoom = 100, ScaleToRes = 0, ScaleAdjust = 0;  // the display zoom of screens
  int InactivityTimeout = 0;                        // seconds; 0 none
  bool HttpUseIEProxy = true, HttpProxyEnabled = true;
  QString HttpProxyOverride, HttpProxyServerCopy;
  bool AutoBackupFile = false;  // memory files are copied to DefBackupDir before a save
  bool ShowWpOnEval = false;    // an assignment into a document variable brings it forward
  bool GlobalUnlock = false;
  bool DBCache = false;
  QString SpellCheckConfigFile;
  // The command processor EX DOS starts when given no command: a terminal.
  QString DosShellName = QStringLiteral("x-terminal-emulator");
  QStringList PrinterAliases, PrinterFullNames;
  QStringList FilePrinterWords;
  QStringList KeyCodes, KeyNames, KeyDescriptions;
  std::vector<DosAttribute> DosAttributes;
  QFont AcceptFont;
  QFont ObjectFont;
};

RunTimeState& Rt();

// The name of the program that runs now ("" when none); the interpreter
// installs the answer.
QString RunningProgramName();
void SetRunningProgramNameHook(std::function<QString()> hook);

// ---- The one reset ----
// Layers in the order their resets run; a subsystem registers under its own.
enum class ResetLayer { Runtime, Language, Interpreter, Features, Shell };
void RegisterReset(ResetLayer layer, std::function<void()> reset);
// Back to a fresh system: every registered reset, bottom layer first, in the
// order of registration within a layer.
void ResetSystem();
// Registers the run time's own reset (the format settings, the clock, the error
// texts, the message hooks, the window lists, the web state); once.
void InstallRuntime();
