// TSysWPEditForm: the document window, an MDI child of the main window.
//
// Beside the visible body it keeps the hidden editors of page 0, the page-0
// template, the evaluation text, the variables text and a scratch text, the
// header and footer stores and the table of page-0 variables (votfile.h).
// Opening and saving are here (wpeditform.cpp); processing page 0 is in
// pagezero.cpp, writing values into the body and reading them back in
// evalinto.cpp. Printing, paging, merging, searching and the web view come
// with their own features and until then set 998 "Operation not supported".
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

#include "docengine/editor/wprichtext.h"
#include "runtime/filelock.h"
#include "runtime/windowflags.h"
#include "wordproc/votfile.h"

class QObject;

// Page size and margins in twips.
struct WPPageSettings {
  int PageWidth = 12240;   // 8.5 inches
  int PageLength = 15840;  // 11 inches
  int LeftMargin = 720, RightMargin = 720, TopMargin = 720, BottomMargin = 720;
};

// Where the next evaluated value is written on the current page.
struct WPEvalCursor {
  int Line = 0;
  int Pos = 0;     // horizontal position
  int MaxPos = 0;  // furthest position reached
};

constexpr int DocumentVariableNameMax = 79;

// Save formats (DocFormat, LosslessFormat).
enum TWPDocFormat : uint8_t { dfVOT = 0, dfRTF = 1, dfText = 2, dfHTML = 3, dfPDF = 4 };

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
  TWPRichText* SysWPPage0Editor;
  TWPRichText* SysWPPage0Temp;
  TWPRichText* SysWPTempRTF;
  TWPRichText* SysWPVarsRTF;
  TWPRichText* SysWPHeaderRTF;  // the page header store
  TWPRichText* SysWPFooterRTF;  // the page footer store
  std::vector<TPage0Variable> VariableTable;
  WPEvalCursor EvalCursor;  // Line and Pos: EvalLine and EvalX
  QString UntitledName;
  bool FileOnDisk = false;
  uint8_t DocFormat = dfVOT;
  uint8_t LosslessFormat = dfVOT;
  bool FormatChosen = false;
  bool OldTextDocument = false;
  QChar DocVersion = u'3';
  bool InsertPointsHidden = false;
  bool CharBasedEval = false;
  bool Landscape = false;
  VOTUnits Units;  // ruler units, header and footer margins
  bool Evaluating = false;
  int LastEvalLine = 0, LastEvalX = 0;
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
  // The window leaves its lists and the window stack and is freed.
  void FormClose();
  bool Closing = false;
  // The close was asked about already, or the system closes the window: its
  // own close asks nothing.
  bool CloseAgreed = false;

  // True when saved; false with ErrorCode set, or when Save As was cancelled.
  bool SysWPSave();
  bool SysWPSaveAs();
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

  // The parts of the document for the file layer.
  VOTParts Parts();
  // Writes the document as .VOT to FileName; false with ErrorCode 9 or 30.
  bool SaveVOTDocument();
  // Page 0: rebuilds the variable table and the texts derived from it when
  // page 0 changed. Re-entry while it runs is ignored.
  void WPProcessPageZero();
  bool PageZeroEmpty() const;
  // Copies the page-0 template as a new page at the end of the body (a page
  // break before it unless the body is empty).
  void AppendTemplatePage();
  // The name the window is listed under and shows; replaces its old entry.
  void Rename(const QString& name);
  // Closes asked for while page 0 was processed wait for its end.
  bool CloseDeferred() const { return closeDeferred_; }

 private:
  bool SaveBody(uint8_t format);
  bool SavePdf();
  void LoadOldDocument(const QByteArray& bytes);
  bool FindPlace(const QString& name, bool prefix, int& first, int& target, bool reading) const;
  int CurrentPageFirstPar() const;
  void WritePlace(const TPage0Variable& v, const QString& value);
  QString ReadPlace(const TPage0Variable& v);
  bool WriteIntoBraces(const QString& name, bool exact, const QString& value);
  void TypeDirect(int occurrence, const QString& value);

  void closeEvent(QCloseEvent* event) override;

  FileLock lock_;
  bool processing_ = false;
  bool closeDeferred_ = false;
};

// ResetEvalCursor on every open document window.
void ResetAllEvalCursors();
// Sets a document window's zoom; below 0 counts as 0.
void ShowZoomDialog(TSysWPEditForm* form, int zoom);

// The page of the current document's cursor (system variable DOCPAGE): 0
// until a document's cursor moves.
extern int CurrentDocPage;
