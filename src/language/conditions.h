// Conditions: the text of an ";IF" option or of a screen's "VISIBLE IF" and
// the like. A condition is one relation between two expressions (=, <, >, <>,
// <= or =<, >= or =>), or a parenthesised compound whose head relation is
// joined with ";IF", ";AND" and ";OR" clauses written inside the parentheses.
// Both sides are evaluated and compared as numbers when both read as numbers,
// else as upper-case texts.
#pragma once

#include <QString>

// True or false; a failure sets StateCode and gives false. In syntax-check
// mode both sides are evaluated and the answer is false.
bool EvalCondition(const QString& text);

// Position (1-based) of the nearest ";" before position count (0: the end)
// that stands outside quotes and parentheses; a ";ASK" or ";REM" inside quotes
// counts too. 0 when there is none.
int FindClauseStart(const QString& s, int count);
