// Conversion of programs written for the older text-mode product: file names
// and command forms the system reads differently are rewritten line by line.
//
// Fixed rules, in order on each line: ".TXT" becomes ".VOT"; ".DAT" that ends
// a name becomes ".DB"; GE with "#0" gets ";KEY *DEF"; CL of a ".MEM" file
// gets ";ALL"; GE with "#" and a name gets "#@"; then the user's replacement
// pairs; last, SE on a memory file becomes a loop that ends on the error of
// its last record (three lines inserted, labels Loop<n> and Jump<n>).
// The conversion works on lines of text; the editor window gives it its text
// and the pairs of its dialog.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

struct ProgramReplacement {
  QString Search;
  QString Replace;
};

// The first of Base + "1", Base + "2", ... that no line uses as its label
// (the text before the first tab, or the whole line; case ignored).
QString UniqueLabel(const QStringList& lines, const QString& base);

// Converts every line. separator is the label separator of the lines; the
// lines the SE rule inserts use single tabs. progress(i, n) follows each line
// (i lines done of n, inserted lines counted).
void OldToNewSyntax(QStringList& lines, const QString& separator, const QList<ProgramReplacement>& pairs,
                    const std::function<void(int done, int count)>& progress = {});

// The single-line rules 1 to 6 on one line.
QString ConvertOldLine(const QString& line, const QString& separator, const QList<ProgramReplacement>& pairs);
