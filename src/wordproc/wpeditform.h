// TSysWPEditForm: the document window, an MDI child of the main window.
//
// The fields the shell, the interpreter and the built-ins read and write are
// here in full. Loading, saving, printing, paging and evaluating a document
// need the document engine and come with it; until then each of those
// operations sets the error code its callers know for a failure (the specific
// one where there is one, else 998 "Operation not supported") and changes
// nothing. Working now: a new empty document, activation state, the flags,
// clearing, locks, the evaluation cursor, zoom and the page settings.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "docengine/editor/wprichtext.h"
#include "runtime/filelock.h"
#include "runtime/windowflags.h"

class QObject;

// Page size and margins in twips.
struct WPPageSettings {
  int PageWidth = 12240;   // 8.5 inches
  int PageLength = 15840;  // 11 inches
  int LeftMargin = 1440, RightMargin = 1440, TopMargin = 1440, BottomMargin = 1440;
};

// Where the next evaluated value is written on the current page.
struct WPEvalCursor {
  int Line = 0;
  int Pos = 0;     // horizontal position
  int MaxPos = 0;  // furthest position reached
};

constexpr int DocumentVariableNameMax = 79;

class TSysWPEditForm : public QWidget {
  Q_OBJECT
 public:
  explicit TSysWPEditForm(QWidget* owner = nullptr);

  QString FileName;
  WindowEditFlags Flags;
  bool FastEval = false;
  QString NotebookPage = QStringLiteral("Document");  // or "WebViewer"
  TWPRichText* SysWPEditor;
  TWPRichText* SysWPEvalRTF;
  QStringList DocumentVariables;  // page-zero variables in order
  WPEvalCursor EvalCursor;
  WPPageSettings Page;
  int Zoom = 100;
  bool MoveToBottom = false;  // GET without a record part moves the caret to the end

  // Creates a window and opens FileName in it; an empty name gives a new
  // document. On failure the status words are set and the caller closes it.
  static TSysWPEditForm* CreateAndOpen(const QString& fileName, QWidget* owner = nullptr);
  void Open(const QString& fileName);
  void FormActivate(QObject* sender);
  // False refuses the close ("Save changes to %s?" answered Cancel, or a save
  // that failed).
  bool FormCloseQuery();

  void SysWPSave();
  void SysWPSaveAs();
  void SysWPStore(const QString& name);
  void SysWPFilePrintItemClick1();
  void SysWPFilePrintPreviewItemClick();
  void SysWPPrint();
  void SysWPGetPage(int n);
  void MoveToBottomIfNeeded();
  void SysWPRefreshData(int flag);
  void ResetEvalCursor() { EvalCursor = WPEvalCursor(); }
  void SysWPSetNormalEval();
  void SysWPSetFastEval() { FastEval = true; }
  void SysWPEvalIntoText(const QString& name, const QString& value, int n, QObject* source);
  void SysWPEvalFromText(const QString& name, int occurrence, QString& text, bool hold);
  void ClearPage();
  void DeletePage();
  void SysWPClearAll();
  void Nudge();
  void PageUp();
  void PageDown();
  void LineUp();
  void LineDown();
  void SysWPMerge(const QString& fileName);
  void SysWPSearch(const QString& text, const QString& replacement);
  void LockFile(QChar mode);
  void UnlockFile();
  bool FileLocked() const { return lock_.Locked(); }
  void SysWPReformatItemClick();
  void SysWPUpdateLayout();

 private:
  FileLock lock_;
};

// ResetEvalCursor on every open document window.
void ResetAllEvalCursors();
// Sets a document window's zoom; below 0 counts as 0.
void ShowZoomDialog(TSysWPEditForm* form, int zoom);
