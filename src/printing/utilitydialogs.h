// The utility dialogs the shell and the language run: print set-up, the
// extended font dialog, the key-code, colour and DOS-attribute editors and the
// system-information dialog.
//
// The contents of the key-code, colour and DOS-attribute editors come with the
// settings issue. Until then none of them shows, and each answers "not
// confirmed" (false) with ErrorCode 998, so callers take the cancel path and
// nothing is changed behind the user's back.
#pragma once

#include <QDialog>
#include <QFont>
#include <QStringList>

#include "printing/fontdialogext.h"  // TFontDialogExt

class TVOPrintSetup : public QDialog {
  Q_OBJECT
 public:
  explicit TVOPrintSetup(QWidget* owner = nullptr);
};

struct TKeyCodeEditor {
  static bool Execute(QStringList& codes, QStringList& names, QStringList& descriptions);
};
struct TColourEditor {
  static bool Execute(QStringList& names, QStringList& colours);
};
struct TDOSColourEditor {
  static bool Execute(QStringList& names, QStringList& colours);
};
class QLineEdit;
class QPushButton;

// "System and File Information": an optional file and the memory file that
// receives the facts; OK hands both to the system-information routine
// (BuiltinHooks().WriteSystemInfo), whose errors stay in ErrorCode.
class TInfoSysDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TInfoSysDialog(QWidget* owner = nullptr);
  QLineEdit* FileNameEdit;
  QLineEdit* MemFileEdit;
  QPushButton* FileBrowse;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  // Lets the user pick an existing file into FileNameEdit.
  void FileBrowseClick();
  // Shows a new dialog modally; true when it closed with OK (the routine ran).
  static bool Run(QWidget* owner = nullptr);
};
