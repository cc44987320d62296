// Word processor and program editor: the document window with its pages,
// page-zero variables and evaluation into text, the program editor that keeps
// the loaded programs it edits up to date, and their printing, search, merge
// and locks.
//
//   storetarget.h   CheckStoreTarget: STORE's checks of a new name.
//   wpeditform.h    TSysWPEditForm (document window), ResetAllEvalCursors,
//                   ShowZoomDialog; opening and saving in wpeditform.cpp,
//                   page 0 in pagezero.cpp, evaluation in evalinto.cpp.
//   pagezero.h      finding page-0 variables; measuring a paragraph.
//   pagesettings.h  SetWPPageWidth/Length and the margin setters.
//   progeditform.h  TSysProgEditForm (program editor), ProgramEditorToolbar;
//                   its commands and menus in progcommands.cpp.
//   progfile.h      program files apart from any window: old text-mode
//                   programs, the saved bytes, the editor's label rule.
//   progconvert.h   OldToNewSyntax: the conversion of old program syntax.
//   wptoolbardlg.h  TWPToolbarDlg (quick-formatting tool window).
//   votfile.h       the document file (.VOT) layout, its older single-RTF
//                   layout and old text-mode documents, over the part engines.
//
// Owns the document and program-editor windows and installs their window
// kinds ("WP", "PRG"). Calls the editor control (docengine/editor), the run
// time, the language, the interpreter's program state and the printer
// settings (printing).
#pragma once

#include "wordproc/pagesettings.h"
#include "wordproc/pagezero.h"
#include "wordproc/progconvert.h"
#include "wordproc/progeditform.h"
#include "wordproc/progfile.h"
#include "wordproc/storetarget.h"
#include "wordproc/votfile.h"
#include "wordproc/wpeditform.h"
#include "wordproc/wptoolbardlg.h"

// Installs the window kinds of documents and program editors, and again in
// every reset. Once.
void InstallWordProcessor();
// The object kinds of documents and programs, for the object verbs.
void RegisterWordProcessorObjectKinds();
// The program kind alone (programhandler.cpp); called by the above.
void RegisterProgramObjectKind();
// The program editor's share of the start-up and the reset (progcommands.cpp).
void InstallProgramEditor();
