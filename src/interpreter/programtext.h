// Programs kept as plain text (".PRG"), as the program editor hands them to the
// run loop: one program line per text line, an optional label, a tab, then the
// command line. A line without a tab is a command without a label.
//
// The run loop finds and loads programs through FindRunnableProgram and
// LoadRunnableProgram: a program already loaded is found by its caption (the
// full file name, upper case); a ".PRX" name not on disk falls back to the
// ".PRG" of the same name, read here.
#pragma once

#include <QString>
#include <QStringList>

#include "shell/runtime.h"

// Fills panel's Code, Labels (upper case) and LabelLines from the text lines.
void ParsePlainProgram(const QStringList& lines, TProgramPanel& panel);

// The loaded program the name denotes, or nullptr.
TProgramPanel* FindRunnableProgram(const QString& name);
// Loads the program the name denotes into Rt().LoadedPrograms; nullptr with
// ErrorCode 2 when there is no such file.
TProgramPanel* LoadRunnableProgram(const QString& name);
// Frees a loaded program unless a run loop still runs it.
void UnloadRunnableProgram(TProgramPanel* program);
