// TSysProgEditForm: the program editor, an MDI child of the main window, and
// the word-processor tool bars new editors link to.
//
// It carries the same window fields as the document window plus a modified
// flag and a silent conversion mode. Reading and writing program files,
// printing, paging, searching and the refill of the loaded program need the
// program store and the editor's own syntax, which come with the word
// processor; until then they set ErrorCode (2 for a missing file, else 998
// "Operation not supported"). The in-place save writes nothing, by design.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "docengine/editor/wprichtext.h"
#include "runtime/filelock.h"
#include "runtime/windowflags.h"

class TSysProgEditForm : public QWidget {
  Q_OBJECT
 public:
  explicit TSysProgEditForm(QWidget* owner = nullptr);

  QString FileName;
  WindowEditFlags Flags;
  bool Modified = false;
  bool SilentConversion = false;  // editor and syntax check without panels or dialogs
  TWPRichText* Editor;
  QPointer<QWidget> Toolbar;      // ProgramEditorToolbar when it was created

  static TSysProgEditForm* CreateandOpen(const QString& fileName, QWidget* owner = nullptr);
  void Open(const QString& fileName);
  void FormActivate(QObject* sender);
  void SysWPSave() {}  // the program is saved through SaveAs and STORE only
  void SysWPSaveAs();
  void SysWPStore(const QString& name);
  void SysProgFilePrintItemClick1();
  void SysWPFilePrintPreviewItemClick();
  void SysProgPrint();
  void SysWPGetPage(int n);
  void UpdateEditor();
  void UpdateProgramPanel();
  void ClearPage();
  void DeletePage();
  void ClearAll();
  void Nudge();
  void SysWPMerge(const QString& fileName);
  void SysWPSearch(const QString& text, const QString& replacement);
  void LockFile(QChar mode);
  void UnlockFile();
  bool FileLocked() const { return lock_.Locked(); }

 private:
  FileLock lock_;
};

// The tool bar a new program editor links to; set before the editor is made.
extern QPointer<QWidget> ProgramEditorToolbar;
