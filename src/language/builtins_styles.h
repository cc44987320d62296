// The style-sheet built-ins: STYLEEDIT, STYLESAVE, STYLEOPEN, STYLESCHEMES and
// STYLEAPPLY (key T, Y).
//
// A style-sheet file is an INI file, by default in the per-user folder
// "Velmora Vivede Software/Velmora Vivede Rezivud/Styles", ".st" added to a
// name without extension. Section "SCHEME NAMES" lists the schemes; each
// scheme's section holds one key per style whose value is a line of the five
// style options (styles.h). The sheet of the styles is the file argument as
// written. STYLEOPEN takes those lines as data, never as commands: a line
// that is anything but the five options, each with a quoted value, is refused
// with StateCode 5 naming the line (EX_DESC), and the file then defines nothing.
#pragma once

#include <QString>

void FnStyleEdit(const QString& args, QString& result);
void FnStyleSave(const QString& args, QString& result);
void FnStyleOpen(const QString& args, QString& result);
void FnStyleSchemes(const QString& args, QString& result);
void FnStyleApply(const QString& args, QString& result);

// The file a style-sheet name denotes; createFolder makes the default folder.
QString StyleSheetFilePath(const QString& file, bool createFolder);
// Defines the styles of one scheme section's "key=value" lines under sheet
// (the work of STYLEOPEN once the file is read). False, with StateCode 5 and
// the line in EX_DESC, when a line is not a style line; nothing is defined then.
bool DefineStyleScheme(const QString& sheet, const QStringList& keyValueLines);
// Registers the key T, Y (called by RegisterBuiltins).
void RegisterStyleBuiltins();
