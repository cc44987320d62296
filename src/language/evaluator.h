// The expression evaluator.
//
// Every value of the language is text. A caller puts an expression into
// Ev().ExpressionString, calls Evaluate() and reads the result from the same
// string; Ev().LastResultType and Ev().LastVariableKind tell what the value was,
// and the status words (Rt().StateCode, Rt().ErrorCode) tell whether it failed.
// Evaluation is re-entrant: groups, arguments and right operands are nested
// calls, each on a frame of its own (evalstate.h), so nesting is bounded by the
// frame stack and never by the machine stack.
//
// The text helpers below are shared by the whole interpreter: IsPlainText
// decides whether an argument needs evaluating at all; the Trim* helpers remove
// the blank character only. Positions are 1-based.
#pragma once

#include <QString>

#include "language/evalstate.h"
#include "language/varstore.h"
#include "runtime/runtime.h"

// Evaluates Ev().ExpressionString in place.
void Evaluate();

// A text that is one variable's name alone (an assignment's target, a side
// of a condition), read the short way while the variable is found where it
// was: its name as compiled expressions hold it, and that place.
struct NameText {
  bool Plain = false;  // the text is such a name
  QString Upper;
  VariableSlot Slot;
};
// Fills name for text: Plain only for letters and digits after a letter.
void PrepareNameText(const QString& text, NameText& name);
// Evaluate of text at the outermost level (Ev().EvalDepth 0), when name is
// plain and the variable is read the short way: true, leaving what Evaluate
// leaves; false, with nothing changed, when text is to be evaluated as usual.
bool EvaluateNameText(const QString& text, NameText& name);
// Leaves one evaluation level; every exit of Evaluate goes through it once.
void PopEvalLevel();

// Puts in the parentheses that make each level read strictly left to right
// with * and / before + and -, and ^ last. A text without an operator
// character comes back unchanged. False (StateCode 5) for unbalanced
// parentheses.
bool BracketPrecedence(const QString& expr, QString& result);

// Takes the next token off the front of rest (trimmed of blanks first). A group
// is not removed: the caller takes it. TokenKind::None with StateCode 5 for an
// empty text.
TokenKind NextToken(QString& rest, QString& token);

// Position of the ")" that closes a text beginning with "(", counting outside
// quotes; 1 for a text that begins with anything else; 0 for an empty text;
// one past the end when the text ends inside quotes or an open group (the
// latter also sets StateCode 5).
int MatchParenQuoted(const QString& s);
// The same without recognising quotes.
int MatchParenPlain(const QString& s);
// Removes the group ending at pos from the front of s; inner gets its inside.
void ExtractGroup(int pos, QString& s, QString& inner);

// True when none of " ' ( ) @ [ ] occurs before the last character.
bool IsPlainText(const QString& s);
QString TrimTrailingBlanks(const QString& s);
QString TrimLeadingBlanks(const QString& s);
QString TrimBlanks(const QString& s);

// First "," outside quotes and parentheses; 0 when none.
int FindArgComma(const QString& s);
// First "[" outside quotes and outside a parenthesis (which does not nest); 0
// when none.
int FindSubscript(const QString& s);

// Reads s as a number in the standard notation (digits, an optional "."
// fraction, an optional exponent; a sign when allowSign) and returns how many
// characters it read; 0 when it reads nothing.
int StandardNumberLength(const QString& s, bool allowSign);
// The reading shared by number tokens and comparisons: the whole text in the
// standard notation, or up to exactly the decimal separator, and accepted by
// the configured text-to-number conversion.
bool ReadsAsNumber(const QString& s, bool allowSign, double& value);

// Rounds to the 40 significant bits of the old 6-byte real, whose range ends
// near 1.7E38; false on overflow.
bool ToReal48(long double v, double& out);

// Evaluates text as a nested expression through Ev().ExpressionString; false
// when a status word is set afterwards.
bool EvaluateText(const QString& text, QString& result);
