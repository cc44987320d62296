// TSysDBBrowseForm: the screen window, an MDI child of the main window.
//
// A screen file (screenfile.h) loads into it: the form's own properties, its
// controls, its data sources with their tables, and the hidden settings
// components, which the load applies and frees. Loading opens no table: the
// opener then checks the data connections (dataconnections.h), the window
// relinks its data sources to the shared open data files (SortOutDataLinks,
// datalinks.cpp) and runs its open program. The controls' events run their
// program pairs through RunVOCode (screenevents.cpp), at most five deep per
// window. Closing is refused while an action of the window runs.
#pragma once

#include <QMenuBar>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "controls/controltypes.h"
#include "controls/vocontrol.h"
#include "runtime/filelock.h"
#include "runtime/windowflags.h"
#include "language/styles.h"

class QMenu;
class QMdiSubWindow;
class QPagedPaintDevice;
class TDataSet;
class TDataSorcerer;
class TMenuPanel;
class TVODBGrid;
class TVOToolbar;

class TSysDBBrowseForm : public QWidget {
  Q_OBJECT
  // The form's properties as screen files store them.
  Q_PROPERTY(QString Caption READ windowTitle WRITE setWindowTitle)
  Q_PROPERTY(int Left READ x WRITE SetLeft)
  Q_PROPERTY(int Top READ y WRITE SetTop)
  Q_PROPERTY(int Width READ width WRITE SetWidth)
  Q_PROPERTY(int Height READ height WRITE SetHeight)
  Q_PROPERTY(int ClientWidth READ width WRITE SetWidth STORED false)
  Q_PROPERTY(int ClientHeight READ height WRITE SetHeight STORED false)
  Q_PROPERTY(int Color MEMBER Color)
  Q_PROPERTY(int Tag MEMBER Tag)
  Q_PROPERTY(bool SystemMenu MEMBER SystemMenu)
  Q_PROPERTY(TVOFont* Font READ FormFont)
  Q_PROPERTY(int PixelsPerInch MEMBER PixelsPerInch)
  Q_PROPERTY(int TextHeight MEMBER TextHeight)

 public:
  explicit TSysDBBrowseForm(QWidget* owner = nullptr);
  ~TSysDBBrowseForm() override;

  // ---- The window's file and state ----
  QString FileName = QStringLiteral("NONE YET!");  // ScreenFileName: the full path once loaded
  WindowEditFlags Flags;
  int Color = 0x80000000 | 15;  // the button-face system colour
  int Tag = 0;
  bool SystemMenu = true;       // false: the user cannot close it (the system can)
  int PixelsPerInch = 96, TextHeight = 13;
  int FormatMajor = 0, FormatMinor = 0;
  bool OldScreenShown = false;
  bool HasDataFile = false;
  QString DataAlias, DataTable;
  bool DataLinked = false;
  int ScreenShowStage = 1;      // ShowOn: 0/1 at once, 2 after the data links, 3 after the open program
  int FormPositionMode = 0;
  QString StyleSheetName, StyleName, RegistryKey, RegistrySection;
  QString ToolbarFile, MenuFile;
  bool Headless = false;
  // The scroll ranges the window keeps for its content: 0 after a load, then
  // with AutoScroll (Tag bit 0 clear) the client extent less 8.
  bool AutoScroll = true;
  int HorzScrollRange = 0, VertScrollRange = 0;
  // Zoom: the percentage of the last ScaleTo (0 before the first) and the
  // geometry and font size at 100 %, taken at the first.
  int ZoomPercent = 0;
  TOriginalGeometry OriginalGeometry;
  int NestedEdits = 0;
  bool Flushed = false;
  bool CloseLater = false;            // close when the nested edits end
  bool KeepOpen = false;              // cleared before a close for room
  bool SystemClose = false;           // ForceClose: the system closes it (room, failed open)
  bool Closing = false;
  bool ActionsEnabled = true;
  // The event programs (loaded name, label) this window's actions ran; each is
  // let go when the window closes.
  QList<QPair<QString, QString>> UsedEventPrograms;
  int ActionsRunning = 0;             // ActionDepth: this window's actions running
  bool CloseWhenActionsEnd = false;   // CloseRequested
  bool NotShownYet = true;
  bool MergeOnActivate = true;        // activation lends the window's toolbar to the main window
  bool ActivatePending = false;       // the before pair waits for the activation to end
  bool PendingCreate = false;
  bool MouseDownOnControl = false;
  bool EnterActionRan = false, ExitActionRan = false;
  QPointF MouseDownAt;                // where the last press on a control was
  bool KeyPending = false;
  QString KeyText;
  // The window's own pairs: initialise (BeforeOpen), open, before (activation),
  // after (deactivation), close.
  QString BeforeOpenProg, BeforeOpenLabel, OpenProg, OpenLabel;
  QString BeforeProg, BeforeLabel, AfterProg, AfterLabel, CloseProg, CloseLabel;
  QPointer<TDataSorcerer> DataSource;  // the data source of the window's own data file
  // The hidden panel "VODummyCoordinatePanel": its Tag (3 = fitted to the
  // main window's client area when opened) and the window state it records.
  int CoordinatePanelTag = 0;
  int CoordinatePanelWindowState = 0;
  QPointer<QMenuBar> UserMenu;        // ScreenMenu: the screen's own menu, nullptr when none
  QPointer<QMenuBar> DefaultMenu;     // the Record menu, made on first use (RecordMenu())
  QPointer<QMenuBar> FormMenu;        // the menu the main window shows while the window is active
  int UserMenuActions = 0;            // the screen menu's Tag: its actions in progress
  // The data sources in the order the last release freed them.
  QStringList ReleaseOrder;

  // ---- Loading (browseform.cpp) ----
  // forDataFile 0: screenFile names the screen; 1: dataFile names a table
  // whose screen is looked for, or a default screen made. ErrorCode 0, 2,
  // 17, 27 or 30 (StateCode too for 17, 27, 30).
  void SysDBBrowseOpen(const QString& screenFile, const QString& dataFile, int forDataFile);
  bool MakeDefaultScreen(const QString& alias, const QString& table);
  void SetScrVars();
  // The components of the window in stream order (every descendant of a
  // registered class, the window's own toolbar left out).
  QList<QObject*> Components() const;
  // The window's own toolbar: hidden in the window, lent to the main toolbar
  // while the window is current.
  TVOToolbar* GetToolbar() const { return toolbar_; }

  // ---- Scaling and zoom (screenscale.cpp) ----
  // The class library's scale-by on the window: its position and every
  // control's bounds and font size times m / d; the window's own size stays.
  void ScaleBy(int m, int d);
  // Fits the window to the main window from the hidden design metrics
  // ("REZ...") or the ScaleToRes / ScaleAdjust settings, then takes the stored
  // colour unless a style gave one.
  void ScaleFromDesign(const QString& caption, int storedColour, bool styleColour);

  // ---- Menu and toolbar files (screenmenus.cpp) ----
  // A menu file (.MNU) into the window's menu panel, its items wired to the
  // window. ErrorCode 61 while the screen menu runs an action, 2 no file, 17
  // not a menu file; a damaged stream raises.
  bool LoadMenuFile(const QString& name);
  // A toolbar file (.TBR) into the window's toolbar; "" clears it. ErrorCode 2
  // and the toolbar kept when there is no such file; a damaged file raises.
  void LoadScreenToolbar(const QString& name);
  // The built-in Record menu ("BrowseMenu1"): the record commands on the
  // current data file, failures shown "for Menu Option".
  QMenuBar* RecordMenu();
  // The window's menu becomes menu (nullptr: none); FormMenuChanged follows.
  void SetFormMenu(QMenuBar* menu);

 signals:
  void FormMenuChanged();

 public:

  // ---- Events (screenevents.cpp) ----
  void SetUpEventHandlers();
  void SetMenuEvents();
  void RunVOCode(const QString& program, const QString& label);
  void ComponentClick(QObject* sender);
  void ComponentDblClick(QObject* sender);
  void ComponentEnter(QObject* sender);
  void ComponentExit(QObject* sender);
  // A link followed in a memo: a read-only memo runs the stamp, an editable
  // one lets the user edit the link (text is the link's visible text).
  void MemoHyperLink(QObject* memo, const QString& stamp, const QString& text = {});
  void UpdateCurrentObject(QObject* control);
  void TVComponentOnChange(QObject* sender);
  void ComponentOnChange(QObject* sender);
  void ComponentOnChanging(QObject* sender, bool& allowChange);
  // A grid's RowEnter, RowExit, ColEnter or ColExit pair.
  void GridEvent(QObject* grid, const QString& event);
  // Binds a grid's row and column moves (again after it got a new model).
  void BindGridEvents(QObject* grid);
  // The deferred work after an enter or exit action.
  void FormKeyDown();
  // A query object's data source changed state; a query object's query
  // computes its calculated fields (their commands, then its pair).
  void OnStateChanged(TDataSorcerer* source);
  void OnCalcFields(TDataSet* dataSet);
  // The key text of a virtual-key code with the modifiers held.
  static QString KeyTextOf(int virtualKey, Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);

  // ---- Grids (screengrids.cpp) ----
  // A loaded grid: both scroll bars, editing as its ReadOnly allows, its data
  // source, edit button and popup menus wired to the window.
  void SetUpGrid(TVODBGrid* grid);
  // Items of the grid's popup menu bound to a program ("CLICK PROG" or
  // "CLICK LABEL") run it through ComponentClick.
  void SetDBGridPopUpMenuEvents(TVODBGrid* grid);
  // A grid's popup menu is about to show: its PopUp pair, else its items'
  // texts and conditions; then its separators tidied.
  void DBGridOnPopUp(QMenu* menu);
  void ComponentEditButtonClick(QObject* grid);
  // The layouts of the grids with dgSaveLayout, under the key the screen names.
  void RestoreGridLayouts();
  void SaveGridLayouts();
  QString GridLayoutKey(const TVODBGrid* grid) const;
  // Texts and conditions of a grid's column titles, columns and popup items (textvars.cpp).
  void ApplyGridTitles(TVODBGrid* grid);
  void ApplyGridColumnVisibility(TVODBGrid* grid);
  void ApplyGridPopupTexts(TVODBGrid* grid);
  void ApplyGridPopupConditions(TVODBGrid* grid);

  // ---- Data links (datalinks.cpp) ----
  void SortOutDataLinks();
  void TidyUp();

  // ---- Lifecycle ----
  void FormActivate(QObject* sender);
  // The after pair, when the window stops being the active child window.
  void FormDeactivate();
  void SwapIn();
  void SwapOut();
  void ApplyTextVars();
  void ApplyConditions();
  void ApplyStyles();
  void ScaleTo(int percent);
  void PrintForm();
  void LockFile(QChar mode);
  void UnlockFile();
  bool FileLocked() const { return lock_.Locked(); }
  TVOFont* FormFont() const { return font_; }

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RunBeforePair();
  void WatchDeactivation();
  void MdiChildActivated(QMdiSubWindow* sub);
  void SetLeft(int v) { move(v, y()); }
  void SetTop(int v) { move(x(), v); }
  void SetWidth(int v) { resize(qMax(0, v), height()); }
  void SetHeight(int v) { resize(width(), qMax(0, v)); }
  void ClearContent();
  bool ApplyFormatSettings();
  void ApplyRegistryKey();
  void ApplyEventCodeList();
  void BindTreeViews();
  void NameUnnamedControls();
  void FitHeadlessFrame();
  void AfterAction();
  void PostFormKeyDown();
  template <typename Tabs>
  void BindTabChanges(Tabs* tabs);
  void ReleaseProgramsOfEvents();

  FileLock lock_;
  bool activeChild_ = false;  // the document area's active child window, as last activated
  TVOFont* font_;
  TVOToolbar* toolbar_;
};

// Where a screen's image prints: the printers there are and a paged device on
// one of them. The Qt one prints through QPrinter; tests print into a PDF.
class ScreenPrintDevice {
 public:
  virtual ~ScreenPrintDevice() = default;
  virtual QStringList PrinterNames() const = 0;
  // A device for a job on Printer ("" for the default); nullptr when it cannot print.
  virtual std::unique_ptr<QPagedPaintDevice> Open(const QString& printer, const QString& title) = 0;
};
// The device for PrintForm; nullptr puts the Qt printers back.
void SetScreenPrintDevice(std::unique_ptr<ScreenPrintDevice> device);
// A device with one printer, "PDF", that writes each job into FileName.
std::unique_ptr<ScreenPrintDevice> MakePdfScreenPrintDevice(const QString& fileName);
// A part of a grid layout's registry key from a screen or a program (its
// RegistryKey or RegistrySection): one plain name, never "..", a separator,
// a drive or a control character.
bool IsSafeLayoutKeyPart(const QString& part);
// The caption suffix LOCK gives a screen for its mode letter.
QString ScreenLockSuffix(QChar mode);

// The value of a VoParams key ("STYLE NAME" ...) of a control of a class that
// carries texts, conditions and styles; "" for any other.
QString GetControlStyleName(const QObject* control, const QString& key = QStringLiteral("STYLE NAME"));
// Sets (an empty value removes) a VoParams key of such a control; false for any other.
bool SetControlParam(QObject* control, const QString& key, const QString& value);

// The one-time showing of a screen of an old format.
void FinishOldScreenShow(TSysDBBrowseForm* form);
// A stored colour: -10000..-1 names the system colour -v - 1.
int DecodeStoredColour(int v);

// The design metrics of a "ColourRememberingDummy" caption: "REZ" then "W",
// "H", "P" and "F" each followed by a number (the main window's client width
// and height, the pixels per inch and the window's width when designed).
struct ScreenDesignMetrics {
  bool Present = false;  // the caption begins "REZ"
  int W = 0, H = 0, P = 0, F = 0;
  bool Usable() const { return Present && W > 0 && H > 0 && F > 0; }
};
ScreenDesignMetrics ParseDesignMetrics(const QString& caption);
// The main window's toolbar ("MainToolbar"); nullptr without a main window.
TVOToolbar* MainToolbar();

// How the shell reads a menu file into a menu panel (the shell installs it);
// nullptr when the file holds no main menu; raises on a damaged file.
using ScreenMenuFileReader = std::function<QMenuBar*(const QByteArray& bytes, TMenuPanel* panel)>;
void SetScreenMenuFileReader(ScreenMenuFileReader reader);
// How the main window points a toolbar's controls at its object actions (the
// shell installs it); a screen's toolbar is wired after every load or clear.
using ToolbarEventWirer = std::function<void(TVOToolbar* toolbar)>;
void SetToolbarEventWirer(ToolbarEventWirer wirer);
