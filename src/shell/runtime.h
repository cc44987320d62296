// The run-time environment and the shared records.
//
// The system keeps its run-time state in a few plain objects with one instance
// each, read and written by every subsystem on the GUI thread:
//   Env()  the environment fields of the main window (folders, start-up names,
//          window placement, internet and shell state);
//   Rt()   the process-wide globals: status words, the program and evaluator
//          state, the window lists, the four fixed tables and the configuration
//          lists.
// Nothing here is persisted; the project INI file and the registry store are the
// only stores. ResetRunTime() puts everything back to its start values, which is
// what start-up and every test begin from.
#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <any>
#include <array>
#include <memory>
#include <vector>

#include "core/fixedtable.h"

// A loaded program: its lines without labels, the upper-case label names and the
// line index of each label. The panel's name is "Prx" and a number, its caption
// the program name.
class TProgramPanel : public QObject {
  Q_OBJECT
  Q_PROPERTY(QStringList Code MEMBER Code)
  Q_PROPERTY(QStringList Labels MEMBER Labels)
  Q_PROPERTY(QStringList LabelLines MEMBER LabelLines)
  Q_PROPERTY(QString Caption MEMBER Caption)

 public:
  explicit TProgramPanel(QObject* owner = nullptr) : QObject(owner) {}

  QStringList Code;
  QStringList Labels;
  QStringList LabelLines;
  QStringList Screens;  // the screens that use the program
  QString Caption;
  int Tag = 0;  // 1000: the lines are enciphered one by one
};

// An ordered list of names with an object each, after the string lists with
// objects that the window lists and the program store are. Names are stored as
// given; the window lists give upper-case names.
template <typename T>
class NamedList {
 public:
  struct Item {
    QString Name;
    QPointer<T> Object;
  };
  int Count() const { return int(items_.size()); }
  int IndexOf(const QString& name) const {
    for (size_t i = 0; i < items_.size(); ++i)
      if (items_[i].Name == name) return int(i);
    return -1;
  }
  T* Find(const QString& name) const {
    int i = IndexOf(name);
    return i < 0 ? nullptr : items_[size_t(i)].Object.data();
  }
  int IndexOfObject(const T* object) const {
    for (size_t i = 0; i < items_.size(); ++i)
      if (items_[i].Object == object) return int(i);
    return -1;
  }
  void Add(const QString& name, T* object) { items_.push_back({name, object}); }
  void Delete(int index) { items_.erase(items_.begin() + index); }
  void Clear() { items_.clear(); }
  const Item& operator[](int index) const { return items_[size_t(index)]; }
  Item& operator[](int index) { return items_[size_t(index)]; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<Item> items_;
};

// A local variable of a call level.
struct LocalVariable {
  QString Name;
  QString Value;
};

// One level of the program call stack. Level 0 is not used; 1 to 32 are.
struct TCallLevel {
  QPointer<TProgramPanel> Program;  // the caller's program
  int ReturnLine = 0;               // the caller's next line
  std::any SavedState;              // the caller's per-command state, kept by the interpreter
  std::vector<LocalVariable> Locals;
  void Clear() { *this = TCallLevel(); }
};

constexpr int CallStackLevels = 33;
constexpr int MaxCallDepth = CallStackLevels - 1;

// Entry of OpenDataFileTable: one open data table.
struct TSysDataFileInfo {
  QString Alias;
  QString TableName;
  int UseCount = 0;
  bool Exclusive = false;
  QPointer<QObject> Table;     // TTable owned by the main window
  QPointer<QObject> Sorcerer;  // TDataSorcerer owned by the main window
  QPointer<QWidget> Form;      // the screen window that shows it
  int SearchField = 0;
  int SearchPos = 0;
};

// Entry of OpenDataSelectTable: one open data select.
struct TSysDSFileInfo {
  QString FileName;
  int UseCount = 0;
  bool OpenedByGet = false;
  QPointer<QObject> Query;
  QPointer<QObject> Sorcerer;
  QPointer<QWidget> Form;
  bool ReleaseDeferred = false;
};

// Entry of InternetFileTable: one cached copy of a fetched file.
struct TSysInternetFileInfo {
  QString CachedFileName;  // upper-case full path of the cached copy
  double FetchTime = 0;    // date-time of the last fetch or check
};

// Entry of StyleTable. Elements: 1 font, 2 colour, 4 font size.
struct TVOStyleInfo {
  QString StyleSheet;
  QString StyleName;
  QFont Font;
  int Value = 0;
  int Elements = 0;
};

// The old record sizes fix the capacities: 65520 / size.
constexpr int DataFileInfoSize = 36;
constexpr int DSFileInfoSize = 28;
constexpr int InternetFileInfoSize = 12;
constexpr int StyleInfoSize = 20;

// A frame set: up to 20 frames and 20 dividers, placed under the main tool bar.
struct TFrameInfo {
  QString Name;
  int Top = 0, Left = 0, Height = 0, Width = 0;
  QPointer<QWidget> Window;
};
struct TFrameSet {
  QString Name;
  QString FileName;
  std::array<TFrameInfo, 20> Frames;
  std::array<QPointer<QWidget>, 20> Dividers;
};
constexpr int FrameSetCount = 10;

// A DOS attribute entry: name + "1" with the foreground colour and the font,
// name + "2" with the background colour.
struct DosAttribute {
  QString Name;
  QString Colour;
  bool HasFont = false;
  QFont Font;
};

// Process-wide globals.
struct RunTimeState {
  // Status words.
  int ErrorCode = 0;
  int StateCode = 0;
  int ReportedError = 0;

  // Program and evaluator state.
  QPointer<TProgramPanel> CurrentProgram;
  int CurrentLine = 0;
  bool ProgramRunning = false;
  bool UserBreak = false;
  bool EscapeAllowed = false;
  std::array<TCallLevel, CallStackLevels> CallStack;
  int CallDepth = 0;
  QStringList CallParameters;  // name=value for the next call
  QString ExpressionString;
  std::vector<std::unique_ptr<TProgramPanel>> LoadedPrograms;  // owned, in load order
  QString ActionBaseFolder;  // one-shot base folder or URL for the next relative name

  // Windows.
  QPointer<QWidget> CurrentWindow;
  NamedList<QWidget> OpenWPDocuments;
  NamedList<QWidget> OpenProgramEditors;
  NamedList<QWidget> OpenMemoryFileList;
  NamedList<QWidget> OpenScreens;
  int WPMaxFiles = 1, PrgMaxFiles = 100, MemMaxFiles = 1, ScrMaxFiles = 100;  // window limits
  bool OpenInBackground = false;  // one-shot: the next opener does not activate
  QString AvailableDrives = QStringLiteral("C");  // drive letters present (ScanAvailableDrives)
  std::array<TFrameSet, FrameSetCount> FrameSetTable;

  // The four fixed tables.
  FixedTable<TSysDataFileInfo> OpenDataFileTable{DataFileInfoSize};
  FixedTable<TSysDSFileInfo> OpenDataSelectTable{DSFileInfoSize};
  FixedTable<TSysInternetFileInfo> InternetFileTable{InternetFileInfoSize};
  FixedTable<TVOStyleInfo> StyleTable{StyleInfoSize};
  QStringList OpenDataFileNames;    // "//ALIAS:TABLE", upper case
  QStringList OpenDataSelectNames;  // upper case

  // Configuration lists.
  QStringList PrinterAliases, PrinterFullNames;
  QStringList FilePrinterWords;
  QStringList KeyCodes, KeyNames, KeyDescriptions;
  std::vector<DosAttribute> DosAttributes;
  QFont AcceptFont;
  QFont ObjectFont;

  // Frees the call levels from the deepest down; each level's locals go once.
  void ReleaseCallStack();
};

// Fields of the main window that form the environment. Folders are full paths
// with a trailing backslash.
struct RunTimeEnvironment {
  QString ProgramFolder, ProjectsFolder, WorkingFolder, WebCacheFolder;
  QString DefDirectory, DefScreenDir, DefFormatDir, DefDataDir, DefWpDir, DefMemDir;
  QString DefProgramDir, DefPubDir, DefLibDir, DefBackupDir;
  QString ProjectIniFile;
  // The command processor EX DOS starts when given no command: a terminal.
  QString DosShellName = QStringLiteral("x-terminal-emulator");

  QString CommandLineArg1, CommandLineArg2;
  QString StartProgram, StartProgram2, StartProgram3;
  QString UserMainMenu;
  int InactivityTimeout = 0;

  int MainWinTop = 0, MainWinLeft = 0, MainWinWidth = 0, MainWinHeight = 0, MainWinState = 0;
  int MainWinPixelsPerInch = 96;
  int CommandWinTop = 0, CommandWinLeft = 0, CommandWinWidth = 0, CommandWinHeight = 0;
  int CommandPanelHeight = 0;
  int Zoom = 100, ScaleToRes = 0, ScaleAdjust = 0;
  bool KioskZoomWindowsOS = false;

  bool HttpUseIEProxy = true, HttpProxyEnabled = true;
  QString HttpProxyOverride, HttpProxyServerCopy;

  bool GlobalUnlock = false;
  bool DBCache = false;
  bool AutoBackupFile = false;  // memory files are copied to DefBackupDir before a save
  bool ShowWpOnEval = false;    // an assignment into a document variable brings it forward
  QString SpellCheckConfigFile;

  bool FirstInstance = true;
  bool FirstShowDone = false;
  bool FirstActivation = true;
  bool TrayIconShown = false;
  QString CurrentFileName;
  QString CurrentDocumentFile, CurrentProgramFile, CurrentMemoryFile, CurrentScreenFile;
  QString CurrentFrameSet, ShownFrameSet;  // names; empty when none
  QString CurrentDataFileName, CurrentDataSelectName;
  QString CurrentQueryObject;      // object name + "[" + its window's file; GET writes it
  bool GetReachedObject = false;  // the last GET reached an object (kind 8)
  int CtrlF4State = 0;
  bool TimeoutAsking = false;
  bool CommandButtonIsAddress = false;
  bool ResumeOnEscape = false;
  bool KeyCaptureActive = false;
  int CapturedKeyCode = 0;
  QList<QPointer<QWidget>> WindowStack;  // windows handed to the user, last on top
  QPointer<QWidget> TopWindow;
  QStringList NavigationHistory;  // opened names, oldest first
  int NavigationIndex = -1;
  bool NavigatingHistory = false;
  bool WebPageMode = false;          // the name is a web page for the web viewer
  QByteArray PendingScriptStream;    // a program fetched without caching, read once
  // Linux folder of each drive letter A to Z; "" = no such drive. C: is the root.
  std::array<QString, 26> DriveRoots{{{}, {}, QStringLiteral("/")}};
};

RunTimeState& Rt();
RunTimeEnvironment& Env();

// Back to the start values: every table empty, every program unloaded, the call
// stack released.
void ResetRunTime();
