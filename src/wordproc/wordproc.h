// Word processor and program editor: the document window with its pages,
// page-zero variables and evaluation into text, the program editor that keeps
// the loaded programs it edits up to date, and their printing, search, merge
// and locks.
//
//   windowflags.h   WindowEditFlags: the edit, free, hidden... flags of windows.
//   filelock.h      FileLock: LOCK/UNLOCK of a window's file.
//   storetarget.h   CheckStoreTarget: STORE's checks of a new name.
//   wpeditform.h    TSysWPEditForm (document window), ResetAllEvalCursors,
//                   ShowZoomDialog.
//   pagesettings.h  SetWPPageWidth/Length and the margin setters.
//   progeditform.h  TSysProgEditForm (program editor), ProgramEditorToolbar.
//   wptoolbardlg.h  TWPToolbarDlg (quick-formatting tool window).
//
// Calls the editor control (docengine/formats), the run time (shell) and the
// printer settings (printing).
#pragma once

#include "wordproc/filelock.h"
#include "wordproc/pagesettings.h"
#include "wordproc/progeditform.h"
#include "wordproc/storetarget.h"
#include "wordproc/windowflags.h"
#include "wordproc/wpeditform.h"
#include "wordproc/wptoolbardlg.h"
