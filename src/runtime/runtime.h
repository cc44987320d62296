// The run time: what every layer above the document engine shares, and the
// services of the platform's windows, files and prompts that the language, the
// interpreter and the feature folders all call. It stands on the document
// engine, platform and core; it calls nothing above it: what it needs of the
// upper layers (the running program's name, the command's open options, the
// open data files, the window kinds) they install at start-up.
//
// Read this first. This header is the shared record and the one reset:
// each subsystem keeps its state in an object of its own folder (the
// interpreter's programs and call stack, the evaluator's stack, the open data
// files, the window lists...); what is truly shared sits here, in Rt(): the
// two status words, whether a program runs, the current file of each kind, and
// the current project's folders and settings that every layer reads. Nothing
// here is persisted; the project INI file and the registry store are the only
// stores. ResetSystem() gives a fresh system: each subsystem registers its own
// reset with RegisterReset, and they run bottom layer first. Start-up and
// every test begin from it.
//
//   errorcodes.h    the error table (ErrorText) and the texts kept about the
//                   last failure (ErrorInfo); the codes' names are core/statuscodes.h
//   windowlists.h   the window lists and limits, window kinds, the window stack
//   windowflags.h   WindowEditFlags, the flags every file window carries
//   openfiles.h     the openers of document, program, memory and screen windows
//   framesets.h     frame sets that place windows in frames
//   mainwindow.h    the main window as the lower layers see it
//   filenames.h, driveroots.h, folders.h, filekinds.h, fileresolve.h
//                   Windows-style names on Linux, drive letters, system folders,
//                   the kind vocabulary, ResolveFileName and FindOpenFile
//   filelock.h      FileLock: LOCK/UNLOCK of a window's file
//   webfetch.h      web names and the seam of the web fetch, the web state
//   prompts.h, messagebox.h, inputbox.h, filedialogs.h
//                   the prompt service and everything that asks the user
//   messagehooks.h, modal.h  the application message hook, the modal state
//                   and the input lock
//   execfile.h, outsideprograms.h  outside programs (EX DOS, EX WIN, open)
//   comclass.h      COM classes (there are none here)
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

#include "core/statuscodes.h"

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

namespace runtime_detail {
extern RunTimeState g_state;
}  // namespace runtime_detail
// Reached on every line a program runs: inline, over the one record.
inline RunTimeState& Rt() { return runtime_detail::g_state; }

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

// ---- Ending the system ----
// Asks the system to end with exitCode: the application's message loop ends
// with it when it runs; before it runs (a failed start-up, tests) only the
// request is kept, since quitting a loop that does not run would make every
// later modal loop return at once. The run loops stop at their next line.
void RequestTermination(int exitCode);
bool TerminationRequested();
int TerminationExitCode();
void ClearTerminationRequest();
// The application tells while its message loop runs.
void SetApplicationLoopRunning(bool running);
