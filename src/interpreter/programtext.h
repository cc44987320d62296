// How the run loop finds and loads the programs it runs: a loaded program by
// its name (the program store's lookup); a runnable ".PRX" file through the
// program store; when there is none, the ".PRG" program of the same name, read
// as the program editor reads it (one program line per paragraph, an optional
// label, a tab, the command line) and kept under its ".PRX" name.
#pragma once

#include <QString>
#include <QStringList>

#include "runtime/runtime.h"
#include "interpreter/programstate.h"

// The loaded program the name denotes, or nullptr.
TProgramPanel* FindRunnableProgram(const QString& name);
// Loads the program the name denotes into Programs().LoadedPrograms; nullptr with
// ErrorCode 2 when there is no such file.
TProgramPanel* LoadRunnableProgram(const QString& name);
// Frees a loaded program unless a run loop still runs it.
void UnloadRunnableProgram(TProgramPanel* program);
// A closing screen lets go of an event program (name and label): the screen
// leaves the program's list of screens. When no other screen uses it, and it
// is neither on the call stack nor the program that runs, the program is
// unloaded, or, when a program editor has it open, that editor is closed if
// it is idle. Nothing for an empty name or label, or a program not loaded.
void ReleaseScreenProgram(const QString& program, const QString& label, const QString& screen);
