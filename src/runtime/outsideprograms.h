// Outside programs: EX DOS (the command processor and shell commands),
// RunProgram (EX WIN and the opening of outside documents) and the desktop's
// "open" of a file.
//
// EX DOS runs its command through a script file in the owner-only working
// folder, first changing to the current folder, exactly as a batch file would;
// the command text is the user's own shell command, which is the point of the
// verb. Everything else starts programs directly, never through a shell.
#pragma once

#include <QString>
#include <functional>
#include "runtime/runtime.h"

class TExecFile;

// The main window's launcher; a failed start sets StateCode 4.
TExecFile& SysExecFile();

// True when the text holds none of "|", "<" and ">".
bool HasNoRedirection(const QString& command);
// EX DOS. ErrorCode := 0 first. An empty command starts the command
// processor (Rt().DosShellName) and waits for it.
void ExecDos(const QString& command);
// Starts an outside program: the file up to the first blank outside quotes,
// the parameters after it. Waits while the display is locked. When the
// launcher cannot start it, the desktop opens the file instead.
void RunProgram(const QString& commandLine);
// The desktop's "open" of a file (or an address); StateCode 0 when it was
// handed over, else 2.
void ShellExecuteProgram(const QString& file, const QString& parameters, const QString& folder);
// Told true before EX DOS starts its command and false when it is over (the
// main window keeps itself awake meanwhile).
void SetOutsideCommandWatcher(std::function<void(bool running)> watcher);
// The text of the script EX DOS runs for a command in a folder.
QString ExecDosScript(const QString& folder, const QString& command);
