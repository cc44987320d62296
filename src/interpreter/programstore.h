// The program store: the loaded programs the run loop runs from, and the loader
// of runnable program files (.PRX), whose body may be enciphered and packed.
//
// Each loaded program is a TProgramPanel in Programs().LoadedPrograms under its
// caption (the file's name in URL form, upper case), with its lines Code, its
// upper-case Labels and the LabelLines index of each. A program file is:
//   0   3  not read          3  16  the tag "VELMORAZAZAZUPRX"
//   19  1  kind: "P" body enciphered and each line again, "X" body enciphered,
//          "A" only the start enciphered, anything else plain
//   20  1  packing: "Z" the body is packed (lh5) after deciphering
//   21     the body: a component stream of a panel with the list controls
//          "Code", "Labels" and "LabelLines"
// Deciphering uses keys built at run time from three fixed pieces, which are
// settings (ProgramKeys()); the keys, the pieces and the ;PSW value never go
// into a log, a trace or an error text, and their buffers are wiped after use.
// Failures follow the status words: 2 not found, 102 for a "P" or "X" file that
// cannot be read (a wrong ;PSW value included), 17 for any other bad file.
// Names are resolved, compared and put into URL form by the shell's file
// services (fileresolve.h, filenames.h, webfetch.h).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

#include "runtime/runtime.h"
#include "interpreter/programstate.h"

// The fixed key pieces; settings whose defaults the shipped program files use.
struct ProgramKeySettings {
  QByteArray Piece1 = QByteArrayLiteral("Rezivud*7");
  QByteArray Piece2 = QByteArrayLiteral("Vivede#PRX");
  QByteArray Piece3 = QByteArrayLiteral("zazazu+line");
};
ProgramKeySettings& ProgramKeys();
void ResetProgramKeys();  // back to the defaults, the old values wiped
// Changes whenever the keys may have changed (put back, or taken through
// ProgramKeys()), so that lines deciphered before are not taken as lines of
// the new keys.
int ProgramKeysGeneration();

// The keys, built when needed; callers wipe them (SecureWipe) when done.
QByteArray ProgramBodyKey(const QByteArray& password);  // kinds "P" and "X"
QByteArray ProgramStartKey();                           // kind "A"
QByteArray ProgramLineKey(int index);                   // lines of kind "P"

// The tag at byte 3 of a program file.
inline constexpr char ProgramFileTag[] = "VELMORAZAZAZUPRX";
constexpr int ProtectedLinesTag = 1000;  // a panel's Tag when its lines are enciphered

TProgramPanel* FindLoadedProgram(const QString& name);
void UnloadProgram(const QString& name);
void CloseIdleProgramEditor(int index);
void PurgeLoadedPrograms();
// False with ErrorCode 2, 17 or 102.
bool LoadProgramFile(const QString& name);
// The plain text of stored line index of a "P" program.
QString DecipherProgramLine(int index, const QString& line);
// The line with the value of every ";PSW" option replaced by "****", for
// traces, status lines and error texts.
QString MaskProgramPassword(const QString& line);

// The layers below the component stream, on the bytes of a whole file: the body
// that the stream is read from. False when the file is too short for its kind
// or its packed body is damaged. password: the ;PSW value.
bool DecodeProgramFile(const QByteArray& file, const QByteArray& password, QByteArray& body);
// The kind byte of a file ('\0' when it has none).
char ProgramFileKind(const QByteArray& file);

// Reads a panel's component stream into its lists (the Code, Labels and
// LabelLines children). False when the body is not such a stream, or when its
// label table does not fit its lines (counts differ, a line index that is no
// whole number from 0 to the number of lines).
bool ReadProgramPanel(const QByteArray& body, TProgramPanel& panel);

// Whether the project asks for two tabs after a label ("NeedTwoTabsInProg");
// the shell installs where the setting comes from (one tab without it).
void SetNeedTwoTabsSource(std::function<bool()> source);
bool NeedTwoTabsInPrograms();
// The label separator that setting gives: one tab or two.
QString ProgramLabelSeparator();

// The label of a line, one rule for the editor and the store: the text before
// the first separator with every blank removed (the whole line when it has
// none), upper case; "" when it has none.
QString ProgramLineLabel(const QString& line, const QString& separator);
// The command line of a line: the text after the first separator, or "".
QString ProgramLineCommand(const QString& line, const QString& separator);
// Rebuilds a loaded program's lists from the lines by that rule.
void BuildProgramPanel(TProgramPanel& panel, const QStringList& lines, const QString& separator);

// Programs kept as documents (.PRG): one program line per paragraph, an
// optional label, the label separator, the command line. The lines of a
// document go into a panel's lists as the editor reads them.
void FillProgramPanel(TProgramPanel& panel, const QStringList& documentLines);
// Reads the paragraphs of a program document. Plain text files are read here;
// a rich document needs the document engine, which installs its reader with
// SetProgramDocumentReader. False with ErrorCode 2 (no file) or 17 (a format
// that cannot be read).
bool ReadProgramDocument(const QString& path, QStringList& lines);
using ProgramDocumentReader = std::function<bool(const QByteArray& bytes, QStringList& lines)>;
void SetProgramDocumentReader(ProgramDocumentReader reader);
