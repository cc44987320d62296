// Conditions (";IF", ";OR") and the options that qualify the command on whose
// line they stand: range end, format, index, direction, reload, refresh,
// password, confirmation text, delimited text and call parameters.
#include "interpreter/options.h"
#include "interpreter/options_internal.h"
#include "interpreter/verbs.h"
#include "language/evaluator.h"
#include "language/expressionservice.h"
#include "runtime/runtime.h"

using namespace opt;

namespace {

// The per-command options of the current line, kept in Interp().Cmd. Settings stored in
// Interp().Kept, by contrast, outlast the command.
CommandOptions& Cmd() { return Interp().Cmd; }

// A flag option that takes no argument: any text after the word is 33.
void BareFlag(QString piece, const char* word, bool& flag) {
  // The argument is trimmed, so ";ALL   " passes and ";ALL X" fails.
  QString arg;
  if (!TakeArgument(piece, word, arg)) return;
  if (!arg.isEmpty()) return Fail();
  if (MayApply()) flag = true;
}

// A flag option that ignores any text after its word.
void IgnoringFlag(QString piece, const char* word, bool& flag) {
  // The full word must be present: for FIR it is ";FIRST", so ";FIR" alone fails in TakeWord.
  // Because the match is a prefix, ";FIRSTX" is still accepted.
  if (TakeWord(piece, {word}) < 0) return;
  if (MayApply()) flag = true;
}

// The defaults are the current kept characters, so ";VARYING" with no argument sets OptVarying and
// keeps both. The argument is upper-cased before splitting: "a,b" gives comma 2, left(1) "A" and
// mid(2) "B". Each side must still be one character after evaluation.
void Varying(QString rest) {
  QChar quote = Interp().Kept.OptQuoteChar, separator = Interp().Kept.OptSeparatorChar;
  const QString arg = Trim(rest).toUpper();
  if (!arg.isEmpty()) {
    const int comma = FindArgComma(arg);  // 1-based, 0 for none
    if (comma == 0) return Fail();
    QString q = Trim(arg.left(comma - 1)), s = Trim(arg.mid(comma));
    if (!EvaluateUnlessPlain(q) || !EvaluateUnlessPlain(s)) return;
    if (q.size() != 1 || s.size() != 1) return Fail();
    quote = q[0];
    separator = s[0];
  }
  if (!MayApply()) return;
  Cmd().OptVarying = true;
  Interp().Kept.OptQuoteChar = quote;
  Interp().Kept.OptSeparatorChar = separator;
}

// ";VARS" and ";PARAMS": NAME="value" entries for the next CALL, every value
// evaluated; ";PARAMS" also opens a new memory file for the called program.
void CallParameterList(const QString& rest, bool newMemoryFile) {
  // Nothing is checked or stored in syntax-check mode. An item without "=" uses its whole text as
  // both name and value. The first value that fails to evaluate returns before CallParameters is
  // replaced.
  if (Checking()) return;
  if (Trim(rest).isEmpty()) return Fail();
  QStringList entries;
  for (const QString& item : rest.split(u',')) {
    const int eq = item.indexOf(u'=');
    const QString name = Trim(eq < 0 ? item : item.left(eq)).toUpper();
    QString value = Trim(eq < 0 ? item : item.mid(eq + 1));
    if (!EvaluateAlways(value)) return;
    entries << name + QStringLiteral("=\"") + value + QChar(u'"');
  }
  Rt().CallParameters = entries;
  // The memory file is created only after the parameter list has been stored.
  if (newMemoryFile) VerbCreate(QStringLiteral("[.MEM]"));
}

// The whole word is required, so ";SQL 3" fails where ";SQLRETRY 3" succeeds, and ";DEB" alone
// fails where ";DEBUG" is needed.
void WholeNumberSetting(QString piece, const char* word, int& target) {
  QString arg;
  if (!TakeArgument(piece, word, arg)) return;
  if (arg.isEmpty()) return Fail();
  if (!EvaluateUnlessPlain(arg)) return;
  int n = 0;
  if (!WholeNumber(arg, n)) return Fail();
  if (MayApply()) target = n;
}

}  // namespace

void OptionIF(const QString& piece) {
  // Once a condition has failed, later ";IF" pieces are not even evaluated, so any side effects of
  // their expressions do not happen.
  if (!Interp().OptIfResult) return;  // the line already failed a condition
  QString rest = piece;
  if (!TakeExtensionWord(QStringLiteral(";IF"), rest)) return;
  OptionIFCondition(rest);
}

namespace {
bool AllBlanks(const QString& s) {
  for (QChar c : s)
    if (c != u' ') return false;
  return true;
}
}  // namespace

void OptionIFCondition(const QString& condition) {
  InterpreterState& in = Interp();
  // The same guard is repeated because the executor can call this function directly. Each result
  // overwrites OptIfResult, so several ";IF" pieces act as a chain of ANDs.
  if (!in.OptIfResult) return;
  if (AllBlanks(condition)) return Fail();
  const bool result = Expressions().EvalCondition(condition);
  in.OptIfResult = result;
}

void OptionOR(const QString& piece) {
  QString rest = piece;
  if (!TakeExtensionWord(QStringLiteral(";OR"), rest)) return;
  OptionORCondition(rest);
}

void OptionORCondition(const QString& condition) {
  // There is no OptIfResult guard here, so an ";OR" condition is always evaluated. A false result
  // never resets OrResult; only a true one sets it.
  if (AllBlanks(condition)) return Fail();
  if (Expressions().EvalCondition(condition)) Interp().OrResult = true;
}

void OptionTO(const QString& piece) {
  QString rest = piece, arg;
  if (!TakeArgument(rest, ";TO", arg)) return;
  if (arg.isEmpty()) return Fail();
  QString value;
  // There are three forms. "END" is matched in any case. "#n" keeps an integer literally but
  // normalised ("#007" becomes "7"), and is evaluated in syntax-check mode or when it is not an
  // integer. Anything else is evaluated unless plain.
  if (arg.toUpper() == u"END") {
    value = QStringLiteral("END");
  } else if (arg.startsWith(u'#')) {
    value = arg.mid(1);
    int n = 0;
    if (!Checking() && WholeNumber(value, n)) value = QString::number(n);
    else if (!EvaluateAlways(value)) return;
  } else {
    value = arg;
    if (!EvaluateUnlessPlain(value)) return;
  }
  if (MayApply()) Cmd().OptToValue = value;
}

void OptionAS(const QString& piece) {
  QString rest = piece, arg;
  if (!TakeArgument(rest, ";AS", arg)) return;
  if (arg.isEmpty()) return Fail();
  if (!EvaluateUnlessPlain(arg)) return;
  arg = arg.toUpper();
  static const QStringList formats{"VOT", "RTF", "TXT", "HTM", "PDF"};
  // The argument is evaluated before it is upper-cased. "HTML" is folded to "HTM" before the
  // format test.
  if (arg == u"HTML") arg = QStringLiteral("HTM");
  if (!formats.contains(arg)) return Fail();
  if (MayApply()) Cmd().OptAsFormat = arg;
}

namespace opt {

void ALL(const QString& piece) { BareFlag(piece, ";ALL", Cmd().OptAll); }
void HLD(const QString& piece) { BareFlag(piece, ";HLD", Cmd().OptHold); }
void RVS(const QString& piece) { IgnoringFlag(piece, ";RVS", Cmd().OptReverse); }
void FIR(const QString& piece) { IgnoringFlag(piece, ";FIRST", Cmd().OptFirst); }
void LAS(const QString& piece) { IgnoringFlag(piece, ";LAST", Cmd().OptLast); }
void ZIP(const QString& piece) { YesNoOption(piece, ";ZIP", Cmd().OptZip); }
void PRT(const QString& piece) { YesNoOption(piece, ";PRT", Cmd().OptPrint); }
void SQL(const QString& piece) { WholeNumberSetting(piece, ";SQLRETRY", Interp().Kept.OptSqlRetry); }
void DEB(const QString& piece) { WholeNumberSetting(piece, ";DEBUG", Interp().Kept.OptDebug); }

// An empty argument is allowed and stored, which leaves OptKeyIndex empty.
void KEY(const QString& piece) {
  QString rest = piece, arg;
  if (!TakeArgument(rest, ";KEY", arg)) return;
  if (!arg.isEmpty() && !EvaluateUnlessPlain(arg)) return;
  if (MayApply()) Cmd().OptKeyIndex = arg;
}

void REF(const QString& piece) {
  QString rest = piece, arg;
  if (!TakeArgument(rest, ";REF", arg)) return;
  if (arg.isEmpty()) {
    if (MayApply()) Cmd().OptRefresh = true;
    return;
  }
  EvaluateUnlessPlain(arg);
}

// OptReloadGiven records that the option was present, so an explicit "N" can be told apart from no
// ";RELOAD" at all.
void REL(const QString& piece) {
  QString rest = piece, arg;
  if (!TakeArgument(rest, {";RELOAD", ";REL"}, arg)) return;
  if (arg.isEmpty()) return Fail();
  if (!EvaluateUnlessPlain(arg)) return;
  bool reload = false;
  if (!YesNo(arg, reload)) return Fail();
  if (!MayApply()) return;
  Cmd().OptReloadGiven = true;
  Cmd().OptReload = reload;
}

// The confirmation text is evaluated only when it looks like an expression, and
// a failing expression leaves the text as written.
void ASK(const QString& piece) {
  QString rest = piece, arg;
  if (!TakeArgument(rest, ";ASK", arg)) return;
  if (arg.isEmpty()) return Fail();
  if (arg.contains(u'\'') || arg.contains(u'"') || arg.contains(u'@')) {
    // Both status words are restored afterwards, so a failing expression leaves no error. The
    // evaluated value replaces the text only when it is longer than one character.
    const int errorCode = Rt().ErrorCode, stateCode = Rt().StateCode;
    QString value = arg;
    if (EvaluateAlways(value) && value.size() > 1) arg = value;
    Rt().ErrorCode = errorCode;
    Rt().StateCode = stateCode;
  }
  if (MayApply()) Cmd().OptAsk = Trim(arg);
}

void PSW(const QString& piece) {
  // Skipped entirely in syntax-check mode, so the password expression is not evaluated there. An
  // empty password is accepted.
  if (Checking()) return;
  QString rest = piece, arg;
  if (!TakeArgument(rest, ";PSW", arg)) return;
  if (!arg.isEmpty() && !EvaluateUnlessPlain(arg)) return;
  if (MayApply()) Cmd().OptPassword = arg;
}

void VAR(const QString& piece) {
  QString rest = piece;
  // ";VARYING" is tried before ";VARS". ";VAR" alone matches neither, and TakeWord sets ErrSyntax.
  const int which = TakeWord(rest, {";VARYING", ";VARS"});
  if (which == 0) Varying(rest);
  else if (which == 1) CallParameterList(rest, false);
}

// ";PARTIAL y/n", ";PARAMS list", else the paragraph options.
void PAR(const QString& piece) {
  // The upper-cased copy serves only for detection; the original piece is passed on. The size
  // tests send a bare ";PARTIAL" or ";PARAMS", with nothing after it, to ParagraphOption instead.
  const QString head = piece.toUpper();
  if (piece.size() > 8 && head.startsWith(u";PARTIAL")) {
    YesNoOption(piece, ";PARTIAL", Cmd().OptPartial);
  } else if (piece.size() > 7 && head.startsWith(u";PARAMS")) {
    QString rest = piece;
    if (TakeWord(rest, {";PARAMS"}) == 0) CallParameterList(rest, true);
  } else {
    ParagraphOption(piece);
  }
}

}  // namespace opt
