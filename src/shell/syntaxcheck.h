// The syntax check of the current program and its log SYNTAX.LOG.
//
// Every line of the loaded program runs through the command executor with the
// evaluator's check-only flag set: verbs, options and built-ins check their
// arguments and do nothing else. Each check appends one section to SYNTAX.LOG
// in the document folder (Windows-1252, CR LF); a line that raises counts as an
// error and the check goes on with the next line.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QIODevice;

struct SyntaxCheckCounts {
  int Lines = 0;
  int Errors = 0;
  int Warnings = 0;
};

// The warning text of a line's warning kind (1 to 5), with its leading blank.
QString SyntaxWarningText(int kind);
// The head of one log section: two empty lines, the "=" rule, the title, the
// date line (with the conversion note when converted), the rule again.
QString SyntaxLogHead(const QString& programName, const QString& dateText, bool converted);

// Checks the lines (the loaded program's, labels removed) and writes one log
// line per error or warning to out; progress(n) after each line. The caller
// sets nothing: the check-only flag is on only while the lines run.
SyntaxCheckCounts CheckProgramLines(const QStringList& lines, const std::function<void(const QString&)>& out,
                                    const std::function<void(int)>& progress = {});

// The whole check of the current program, as the menu items run it; the log
// viewer shows the new section when anything was found. Without a main window
// (tests, benchmarks) nothing is shown. ErrorCode 30 when the log cannot be
// written.
void RunSyntaxCheck();
