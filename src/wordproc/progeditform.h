// TSysProgEditForm: the program editor, an MDI child of the main window, and
// the word-processor tool bars new editors link to.
//
// A program is a text of the editor control with one paragraph per program
// line: an optional label, the label separator, the command line. The window
// keeps the interpreter's loaded copy of its program (a TProgramPanel of the
// program store, under the ".PRX" name) in step with its text, so that
// EXECUTE, CALL and screen actions run what the editor shows. It reads
// program files and old text-mode programs (progfile.h), converts old syntax
// (progconvert.h) and saves programs atomically in the form the program
// store reads. The editing commands, paging, search and the menus are in
// progcommands.cpp; the window itself, its files, locks and closing here.
// Printing is not built yet (ErrorCode 998).
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "docengine/editor/wprichtext.h"
#include "runtime/filelock.h"
#include "runtime/windowflags.h"

class QLabel;
class QMenu;
class QMenuBar;
class QAction;
class TProgramPanel;
class TVOGauge;
struct ProgramReplacement;

class TSysProgEditForm : public QWidget {
  Q_OBJECT
 public:
  explicit TSysProgEditForm(QWidget* owner = nullptr);
  ~TSysProgEditForm() override;

  QString FileName;
  QString UntitledName;    // "NONAME<n>.PRG", given at creation
  QString LabelSeparator;  // one tab, or two (NeedTwoTabsInProg)
  bool PanelOutOfDate = false;
  bool FileOnDisk = false;  // FileName is a file this window read or stored
  bool Closing = false;
  bool StatusOn = true;
  bool StackedEdit = false;
  // The silent conversion mode: the syntax check shows no panel and no dialog,
  // and notes the conversion in its log.
  bool SilentConversion = false;
  WindowEditFlags Flags;
  TWPRichText* Editor;           // the program text
  TWPRichText* SysProgTempRTF;   // hidden: merging reads into it
  QPointer<QWidget> Toolbar;     // ProgramEditorToolbar when it was created
  QLabel* PosPanel;              // "Pos:"
  QLabel* CmdLinePanel;          // "Cmd Line:"
  QMenuBar* SysProgMainMenu;
  QMenu* SysProgPopupMenu;
  QString ModeText;              // "Insert" or "Overtype" while active

  bool IsModified() const { return Editor->Modified; }

  // A window with a file opened in it (none for an empty name).
  static TSysProgEditForm* OpenNew(const QString& fileName, QWidget* owner = nullptr);
  // Loads a program file (or an old text-mode one). ErrorCode 0, 2, 4, 17 or 30.
  void Open(const QString& name);
  // Names the window without reading anything (CREATE of a name, untitled
  // windows).
  void CreateandOpen(const QString& name);
  // Reads an old text-mode program and converts its syntax.
  void LoadOldFile(const QString& name);
  // Rebuilds the loaded program from the text when it is out of date.
  void UpdateProgramPanel();
  void SetSysVars();
  // Writes the program to FileName; true when it is stored.
  bool SysWPSave();
  // Asks for a new name and saves under it.
  bool SysWPSaveAs();
  // STORE under a new name, no dialog.
  void SysWPStore(const QString& target);
  void LockFile(QChar mode);
  void UnlockFile();
  bool FileLocked() const { return lock_.Locked(); }
  void UpdateEditor();
  void FormActivate(QObject* sender);
  void FormDeactivate();
  // False refuses the close ("Save changes to %s?" answered Cancel, or a
  // save that failed).
  bool FormCloseQuery();
  void FormClose();

  // The text as program lines, and a new text from lines.
  QStringList ProgramLines() const;
  void SetProgramLines(const QStringList& lines);
  // The loaded program this window keeps (nullptr before the first rebuild).
  TProgramPanel* LoadedProgram() const;
  // 1-based page of the cursor, and the page count (at least 1).
  int CursorPage() const;
  int PageCount() const;
  // Character position of the start of a 1-based page (text length past the end).
  int PageStart(int page) const;

  // ---- Commands (progcommands.cpp) ----
  void SysWPGetPage(int n);
  void Nudge();
  void DeletePage();
  void ClearPage();
  void ClearAll();
  void SysWPSearch(const QString& text, const QString& replacement);
  void SysWPMerge(const QString& fileName);
  void GotoLine1Click();
  void GotoLabel1Click();
  void GotoLabelAtWordClick();
  // The pop-up item "Goto Label": its caption and whether it is enabled.
  QString GotoLabelItemCaption(bool& enabled);
  void ConvertOldtoNewSyntax1Click();
  // Edit > Check Syntax: the main window's check of the current program.
  void CheckSyntax1Click();
  // Converts the text; asks for replacement pairs first.
  void OldToNewSyntax();
  void SysWPEditCutItemClick();
  void SysWPEditCopyItemClick();
  void SysWPEditPasteItemClick();
  void SysWPEditDeleteItemClick();
  void SysWPEditUndoItemClick();
  void SysWPEditSelectAllItemClick();
  void SysWPEditFindItemClick();
  void SysWPEditFindItemNextClick();
  // Style bits: 1 bold, 2 italic, 512 underline, 1024 strike out, 8
  // superscript, 16 subscript.
  void ToggleStyle(unsigned bits);
  void SysWPTypeFontItemClick();
  void Outline1Click();
  void WordWrap1Click();
  void SysWPEditItemClick();  // enables the Edit items as the text allows

  void SysProgFilePrintItemClick1();
  void SysWPFilePrintPreviewItemClick();
  void SysProgPrint();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Register(const QString& name);
  void Unregister();
  void SetCaption(const QString& suffix = QString());
  void ApplyPageLayout();
  void UnloadIdleProgram();
  void AfterNewParagraph();
  void UpdateStatus();
  void BuildMenus();
  QList<ProgramReplacement> AskReplacements();
  bool ReplaceFound(const QString& replacement);

  FileLock lock_;
  bool registered_ = false;
  bool newParagraph_ = false;
  QAction* undoItem_ = nullptr;
  QAction* pasteItem_ = nullptr;
  QAction* cutItem_ = nullptr;
  QAction* copyItem_ = nullptr;
  QAction* deleteItem_ = nullptr;
  QAction* outlineItem_ = nullptr;
  QAction* wordWrapItem_ = nullptr;
  QAction* labelItem_ = nullptr;
  TVOGauge* gauge_ = nullptr;
};

// The tool bar a new program editor links to; set before the editor is made.
extern QPointer<QWidget> ProgramEditorToolbar;

// The syntax check lives with the main window, which installs it here.
void SetProgramSyntaxCheck(std::function<void()> check);
// The page of the current program editor's cursor (system variable PRGPAGE).
extern int CurrentPrgPage;
