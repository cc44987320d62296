// The file and folder prompts.
//
// Every Part asks for a file through ShowOpenDialog or ShowSaveDialog with a file
// kind ("SCR", "TBR", "PCC"...); the title and filter come from the kind unless
// the caller gives them. The prompts go through the prompt service (prompts.h)
// inside the modal state (modal.h), so tests answer them.
#pragma once

#include <QString>

class QWidget;

// The request of a file prompt.
struct TVOFileDialogParams {
  QString Title;       // empty: derived from the kind
  QString DefaultExt;  // the kind, also the default extension
  QString InitialDir;
  QString FileName;    // in and out
  QString Filter;      // empty: derived from the kind
  int FilterIndex = 1; // in and out, from 1
};

// The filter of a kind or file name: "SCR" gives "Screen Files|*.SCR",
// "REPORT.DB" gives "DB Files|REPORT*.DB".
QString FilterForKind(const QString& name);
// "Printer Control Codes" for "PCC"; "XYZ File" for a kind not in the table.
QString KindDisplayName(const QString& name);

// True when a file was chosen: FileName and FilterIndex then hold the choice.
// Cancelled: FileName is cleared and the result is false.
bool ShowOpenDialog(TVOFileDialogParams& params, QWidget* owner = nullptr);
bool ShowSaveDialog(TVOFileDialogParams& params, QWidget* owner = nullptr);

// The folder picker, starting at folder (trailing delimiters removed). True when
// a folder was chosen: folder then holds it; otherwise it is unchanged.
bool PickFolder(const QString& prompt, QString& folder, QWidget* owner, bool newFolderButton);
