// TSysIntCommandDialog: the command window ("Command Prompt"). The user types
// commands in one of three input modes (single command, several commands,
// address bar); typed lines run through ExecuteTypedCommands, and a line that
// starts a program hides the window and enters the run loop. The window hosts
// the run loop, the start-up script and the trace log. Below the input, the
// page control holds the file browser, which writes commands for the user
// (commandbrowser.h), the settings and utilities buttons that call the main
// window, the command words and the navigation buttons.
#pragma once

#include <QComboBox>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "docengine/editor/wprichtext.h"

enum class CommandInputMode { Single, Multi, Address };

// The start-up script and start file of a command line: the script is the
// first (else second) argument after "VOSCRIPT:", empty when neither has it.
QString StartupScriptOf(const QStringList& arguments);
// The Get command for a file chosen in the browser (";MENU", ";TBAR", ";INI"
// or GET), its name quoted so no file name can add commands of its own; empty
// when the name cannot be carried.
QString OpenCommandFor(const QString& name);
// A file name as an argument of a command: an expression of text literals
// that evaluates to exactly the name, whatever quotes, ";", brackets or other
// expression characters it holds ("CUSTOMER.DB" in the common case). Empty
// for a name with control characters, which no command line can carry.
QString QuotedCommandName(const QString& name);

class QAction;
class QCheckBox;
class QListWidget;
class QMenu;
class QSplitter;
class QTabBar;
class QTabWidget;
class TFileList;
class TNewDirectoryListBox;
class TNewDriveComboBox;
struct BrowserPage;

class TSysIntCommandDialog : public QWidget {
  Q_OBJECT
 public:
  explicit TSysIntCommandDialog(QWidget* owner = nullptr);
  ~TSysIntCommandDialog() override;

  static constexpr int HistoryLimit = 20;

  // Input area.
  QWidget* CommandPanel;
  QComboBox* CommandCombo;
  TWPRichText* WPRichText1;
  QWidget* GoPanel;
  QComboBox* AddressBar1;
  QPushButton* Button1;
  QWidget* UtilPanel;
  QWidget* GoButPanel;
  QSplitter* CommandDivider;  // between the input area and the pages
  QMenu* PopupMenu1;
  QAction *Cut1, *Copy1, *Paste1, *Delete1, *ClearAll1, *SelectAll1;
  QAction *SingleCommand1, *MultiCommand1, *AddressBarMenu;

  // Pages: "Files", "Settings", "Utilities", "Commands", "Go".
  QTabWidget* CommandControl;
  // The file browser on "Files".
  QTabBar* PageControl1;
  QSplitter* FileDivider;  // between the folder panel and the lists
  QWidget* FolderPanel;
  QWidget* DrivePanel;
  TNewDriveComboBox* NewDriveComboBox1;
  QComboBox* PlacesCombo;
  TNewDirectoryListBox* DirectoryView;
  QMenu* PopupMenu2;
  QWidget* SelectDatabasePanel;
  QComboBox* SourceAliasCombo;
  TFileList* FileList;
  QListWidget* SourceDBList;
  QPushButton *OpenBut, *EditBut, *NewBut, *ShowEditor, *ViewOptionsButton, *RefBut, *PubBut;
  QMenu* ViewPopupMenu;
  // "Commands" page.
  QCheckBox* ExecuteCommand;

  CommandInputMode Mode() const { return mode_; }
  void SingleCommand1Click();
  void MultiCommand1Click();
  void AddressBarMenuClick();

  void Button1Click();
  void ExecuteTypedCommands();
  // The window back for the user after a waiting command: normal, visible, in
  // front, its input focused with the text selected.
  void ShowForTyping();
  void FocusInput();
  // Runs the typed lines a command that handed a window to the user left.
  void ResumeTypedCommands();
  void RunProgramLoop();
  // The start-up script, start file and start programs; runs once, on the
  // first activation after the main window's.
  void FormActivate();

  // The histories, most recent first, at most HistoryLimit entries.
  QStringList CommandHistory() const;
  QStringList AddressHistory() const;
  void SetCommandHistory(const QStringList& items);
  void SetAddressHistory(const QStringList& items);
  // Puts a command into the input (appended after a line break in the editor;
  // the address bar gives way to the single box first).
  void PutCommand(const QString& command);

  // PopupMenu1: the enabling rules run when it opens.
  void PopupMenu1Popup();
  void Cut1Click();
  void Copy1Click();
  void Paste1Click();
  void Delete1Click();
  void ClearAll1Click();
  void SelectAll1Click();

  // The file browser (commandbrowser.cpp).
  const BrowserPage& CurrentBrowserPage() const;
  void PageControl1Change();
  void SourceAliasComboChange();
  void DirectoryViewChange();
  void PlacesComboChange();
  // The name of the selected entry as commands take it; "" when none.
  QString SelectedEntryName() const;
  void OpenButClick();
  void EditButClick();
  void NewButClick();
  void ShowEditorClick();
  void RefButClick();
  void PubButClick();
  // The selected entries as "Publish" gathers them.
  QStringList PublishEntries() const;
  void SetViewStyle(int style);
  void PopupMenu2Click(int setting);  // a FolderSetting
  void ShowFolder(const QString& folder);

  // The other pages (commandpages.cpp).
  void Button26Click(const QString& caption);
  void CommandControlChange();
  // The main-window handler a button of the window runs ("" when none).
  static QString MainWindowHandlerOf(const QString& caption);
  // Runs a main-window handler; one this system does not have yet is reported
  // as not supported.
  static void RunMainWindowItem(const QString& handler);

  int FirstLine = 1, LastLine = 1, CurrentTypedLine = 1;
  int PendingTypedLine = 0;  // the next typed line after a waiting command; 0 for none

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildInputArea();
  void BuildFileBrowser(QWidget* page);
  void BuildCommandPages();
  QWidget* MainWindowButtons(QWidget* parent, const QStringList& captions, int columns);
  void SetInputMode(CommandInputMode mode);
  QWidget* VisibleInput() const;
  void RunPutCommand(const QString& command);
  void ShowAtEndOfRun(bool failed);
  static void AddToHistory(QComboBox* box, const QString& entry);
  QString TypedLine(int number) const;
  CommandInputMode mode_ = CommandInputMode::Single;
  bool activated_ = false;
};

// The window the run loop and the main window talk to; nullptr before it is made.
TSysIntCommandDialog* CommandDialog();
