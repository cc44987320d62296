// Printing, settings and utility dialogs: the text-mode printer, the Windows
// printer settings, the configuration editor, the table editors and the
// command window's file browser.
//
//   asciiprinter.h    TAsciiPrinter: text-mode printer settings, control-code
//                     (.PCC) and translation (.CTT) files, output.
//   printset.h        TPrintSet: the device mode of the current printer;
//                     UnprintableOffsetTwips.
//   inieditor.h       TINIEditor: the configuration editor.
//   utilitydialogs.h  TVOPrintSetup, TFontDialogExt, TKeyCodeEditor,
//                     TColourEditor, TDOSColourEditor, TInfoSysDialog.
//   filelist.h        TFileList, TNewDirectoryListBox, TNewDriveComboBox.
//
// Calls the run time, the language, the interpreter and the memory files;
// called by the screens, the word processor and the main window. The options
// of the interpreter reach it only through settings it reads.
#pragma once

#include "printing/asciiprinter.h"
#include "printing/filelist.h"
#include "printing/inieditor.h"
#include "printing/printset.h"
#include "printing/utilitydialogs.h"
