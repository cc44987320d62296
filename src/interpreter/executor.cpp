// ExecuteCommandLine: prefix, verb code, the options cut from right to left with
// their condition gating, then the verb.
//
// Options run from the right end of the line, so a condition governs the options
// to its left and the verb, not those to its right. A StateCode from an option
// stops the line at once; an ErrorCode lets the remaining options run but keeps
// the verb from running.
#include "interpreter/executor.h"

#include "interpreter/interpstate.h"
#include "interpreter/options.h"
#include "interpreter/verbs.h"
#include "language/expressionservice.h"
#include "runtime/runtime.h"
#include "language/evalstate.h"

namespace {

constexpr QChar Blank = u' ';

// Runs a cut piece through the executor's own routing, then the option table.
void RoutePiece(const QString& piece) {
  InterpreterState& in = Interp();
  const QString head = piece.left(4).toUpper();
  const bool allowed = in.OptIfResult || in.OrResult;
  if (head.startsWith(u";IF")) {
    OptionIF(piece);
  } else if (head.startsWith(u";OR")) {
    OptionOR(piece);
  } else if (head.startsWith(u";AS") && head != u";ASK") {
    if (allowed) OptionAS(piece);
  } else if (head.startsWith(u";TO") && head != u";TOP") {
    if (allowed) OptionTO(piece);
  } else if (allowed) {
    DispatchExtension(OptionCodeOfPiece(piece), piece);
  }
}

// Leaves the line to run: the prefix removed and, when what follows it is an
// expression, its value. False when that evaluation failed.
bool StripScriptPrefix(QString& line) {
  if (line.left(9).toUpper() != u"VOSCRIPT:") return true;
  line.remove(0, 9);
  ExpressionService& ex = Expressions();
  if (ex.IsPlainText(line)) return true;
  const int errorBefore = Rt().ErrorCode;
  Rt().StateCode = 0;
  Ev().ExpressionString = ex.BracketPrecedence(line);
  if (Rt().StateCode == 0) ex.Evaluate();
  if (Rt().StateCode != 0 || Rt().ErrorCode != errorBefore) return false;
  line = Ev().ExpressionString;
  return true;
}

struct DepthGuard {
  DepthGuard() { ++Interp().CommandDepth; }
  ~DepthGuard() { --Interp().CommandDepth; }
};

}  // namespace

int VerbCodeOfWord(const QString& word) {
  const QChar first = word.isEmpty() ? Blank : word[0].toUpper();
  const QChar second = word.size() < 2 ? Blank : word[1].toUpper();
  return MakeVerbCode(first.unicode(), second.unicode());
}

uint32_t OptionCodeOfPiece(const QString& piece) {
  if (piece.size() < 4) return 0;
  uint32_t code = 0;
  for (int i = 0; i < 4; ++i) {
    const char16_t c = piece[i].toUpper().unicode();
    if (c > 0xFF) return 0;  // no option word holds such a character
    code = (code << 8) | c;
  }
  return code;
}

int FindPieceStart(const QString& text, int end) {
  bool inSingle = false, inDouble = false;
  int depth = 0;
  for (int i = end; i >= 0; --i) {
    const char16_t c = text[i].unicode();
    if (c == u'\'' && !inDouble) {
      inSingle = !inSingle;
    } else if (c == u'"' && !inSingle) {
      inDouble = !inDouble;
    } else if (c == u';') {
      if (!inSingle && !inDouble) {
        if (depth == 0) return i;
      } else {
        const QString word = text.mid(i, 4).toUpper();
        if (word == u";ASK" || word == u";REM") return i;
      }
    } else if (!inSingle && !inDouble) {
      if (c == u')') ++depth;
      else if (c == u'(' && depth > 0) --depth;
    }
  }
  return -1;
}

void ExecuteCommandLine(const QString& lineIn, int lineLength) {
  DepthGuard depth;
  QString line = lineLength >= 0 && lineLength < lineIn.size() ? lineIn.left(lineLength) : lineIn;
  if (!StripScriptPrefix(line)) return;

  const int length = int(line.size());
  line.append(Blank);
  Rt().StateCode = 0;

  int pos = 0;
  while (pos < length && line[pos] == Blank) ++pos;
  if (pos >= length) return;

  int verbCode = NoVerbCode;
  if (line[pos] != u';') {
    verbCode = MakeVerbCode(line[pos].toUpper().unicode(), line[pos + 1].toUpper().unicode());
    while (pos < length && line[pos] != Blank) ++pos;
    while (pos < length && line[pos] == Blank) ++pos;
  }
  const QString options = line.mid(pos, length - pos);

  InterpreterState& in = Interp();
  in.OptIfResult = true;
  in.OrResult = false;
  in.LineExpressionCount = 0;

  QString argument;
  int at = int(options.size()) - 1;
  while (at >= 0) {
    if (Rt().StateCode != 0) return;
    if (options[at] == Blank) {
      --at;
      continue;
    }
    const int start = FindPieceStart(options, at);
    if (start < 0) {
      argument = options.left(at + 1);
      break;
    }
    RoutePiece(options.mid(start, at - start + 1));
    at = start - 1;
  }

  if (verbCode != NoVerbCode && (in.OptIfResult || in.OrResult) && Rt().StateCode == 0 &&
      Rt().ErrorCode == 0)
    DispatchVerb(verbCode, argument);
}
