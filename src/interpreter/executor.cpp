// ExecuteCommandLine: prefix, verb code, the options cut from right to left with
// their condition gating, then the verb.
//
// Options run from the right end of the line, so a condition governs the options
// to its left and the verb, not those to its right. A StateCode from an option
// stops the line at once; an ErrorCode lets the remaining options run but keeps
// the verb from running.
#include "interpreter/executor.h"

#include <QHash>
#include <memory>
#include <new>
#include <vector>

#include "core/textcache.h"
#include "interpreter/interpstate.h"
#include "interpreter/options.h"
#include "interpreter/verbs.h"
#include "language/expressionservice.h"
#include "runtime/runtime.h"
#include "language/evalstate.h"

namespace {

constexpr QChar Blank = u' ';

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

// The "VOSCRIPT:" prefix, compared as StripScriptPrefix does.
bool IsScriptLine(const QString& line) {
  static const char prefix[] = "VOSCRIPT:";
  if (line.size() < 9) return false;
  for (int i = 0; i < 9; ++i) {
    const char16_t c = line[i].unicode();
    if (c >= 128) return line.left(9).toUpper() == u"VOSCRIPT:";
    if ((c >= u'a' && c <= u'z' ? c - 32 : c) != char16_t(prefix[i])) return false;
  }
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

// A command line cut once: its verb, its option pieces in the order they run
// (from the right end), and its argument. The cut depends on the text alone,
// so a line that runs many times is cut on its first run.
struct PreparedCommand {
  enum class Route : unsigned char { If, Or, As, To, Extension };
  struct Piece {
    QString Text;
    Route Kind = Route::Extension;
    uint32_t Code = 0;        // the extension's option code
    bool WordTaken = false;   // ";IF"/";OR" stands there as written: Body follows it
    QString Body;
  };
  bool Blank = false;
  int VerbCode = NoVerbCode;
  VerbFunction Verb = nullptr;  // VerbCode's, as DispatchVerb finds it
  std::vector<Piece> Pieces;
  QString Argument;
  // What the verb makes of Argument, made on the verb's first run (it
  // depends on the text alone, as the cut does).
  mutable ArgumentForm Form;
};

namespace {

using CutLine = PreparedCommand;

CutLine::Piece CutPiece(const QString& piece) {
  CutLine::Piece p;
  p.Text = piece;
  const QString head = piece.left(4).toUpper();
  if (head.startsWith(u";IF")) p.Kind = CutLine::Route::If;
  else if (head.startsWith(u";OR")) p.Kind = CutLine::Route::Or;
  else if (head.startsWith(u";AS") && head != u";ASK") p.Kind = CutLine::Route::As;
  else if (head.startsWith(u";TO") && head != u";TOP") p.Kind = CutLine::Route::To;
  else p.Code = OptionCodeOfPiece(piece);
  if (p.Kind == CutLine::Route::If || p.Kind == CutLine::Route::Or) {
    p.WordTaken = piece.startsWith(p.Kind == CutLine::Route::If ? u";IF" : u";OR", Qt::CaseInsensitive);
    if (p.WordTaken) p.Body = piece.mid(3);
  }
  return p;
}

// line: the command line with the blank the reading needs appended.
std::shared_ptr<const CutLine> Cut(QString line) {
  auto cut = std::make_shared<CutLine>();
  const int length = int(line.size());
  line.append(Blank);
  int pos = 0;
  while (pos < length && line[pos] == Blank) ++pos;
  if (pos >= length) {
    cut->Blank = true;
    return cut;
  }
  if (line[pos] != u';') {
    cut->VerbCode = MakeVerbCode(line[pos].toUpper().unicode(), line[pos + 1].toUpper().unicode());
    cut->Verb = VerbFunctionOf(cut->VerbCode);
    while (pos < length && line[pos] != Blank) ++pos;
    while (pos < length && line[pos] == Blank) ++pos;
  }
  const QString options = line.mid(pos, length - pos);
  int at = int(options.size()) - 1;
  while (at >= 0) {
    if (options[at] == Blank) {
      --at;
      continue;
    }
    const int start = FindPieceStart(options, at);
    if (start < 0) {
      cut->Argument = options.left(at + 1);
      break;
    }
    cut->Pieces.push_back(CutPiece(options.mid(start, at - start + 1)));
    at = start - 1;
  }
  return cut;
}

constexpr qsizetype CutLineTextLimit = 4096;
TextKeyedCache<CutLine> g_cutLines;

std::shared_ptr<const CutLine> CutOnce(const QString& line) {
  if (line.size() > CutLineTextLimit) return Cut(line);
  return g_cutLines.Get(line, [](const QString& text) { return Cut(text); });
}

void RunPiece(const CutLine::Piece& p) {
  InterpreterState& in = Interp();
  const bool allowed = in.OptIfResult || in.OrResult;
  switch (p.Kind) {
    case CutLine::Route::If:
      if (p.WordTaken) OptionIFCondition(p.Body);
      else OptionIF(p.Text);
      break;
    case CutLine::Route::Or:
      if (p.WordTaken) OptionORCondition(p.Body);
      else OptionOR(p.Text);
      break;
    case CutLine::Route::As:
      if (allowed) OptionAS(p.Text);
      break;
    case CutLine::Route::To:
      if (allowed) OptionTO(p.Text);
      break;
    case CutLine::Route::Extension:
      if (allowed) DispatchExtension(p.Code, p.Text);
      break;
  }
}

}  // namespace

namespace {

// The command whose verb runs now.
const CutLine* g_dispatching = nullptr;

struct DispatchScope {
  explicit DispatchScope(const CutLine& cut) : previous(g_dispatching) { g_dispatching = &cut; }
  ~DispatchScope() { g_dispatching = previous; }
  const CutLine* previous;
};

// The cut line's options, then its verb, as ExecuteCommandLine runs them once
// the line is cut.
void RunCutPieces(const CutLine& cut) {
  Rt().StateCode = 0;
  if (cut.Blank) return;

  InterpreterState& in = Interp();
  in.OptIfResult = true;
  in.OrResult = false;
  in.LineExpressionCount = 0;

  for (const CutLine::Piece& piece : cut.Pieces) {
    if (Rt().StateCode != 0) return;
    RunPiece(piece);
  }
  if (cut.VerbCode != NoVerbCode && (in.OptIfResult || in.OrResult) && Rt().StateCode == 0 &&
      Rt().ErrorCode == 0) {
    DispatchScope scope(cut);
    if (cut.Verb) cut.Verb(cut.Argument);
    else DispatchVerb(cut.VerbCode, cut.Argument);
  }
}

// A failed allocation is the error of the command that asked for it, not the
// end of the system.
void RunCut(const CutLine& cut) {
  try {
    RunCutPieces(cut);
  } catch (const std::bad_alloc&) {
    Rt().ErrorCode = Rt().StateCode = ErrMemoryFull;
  }
}

}  // namespace

void ExecuteCommandLine(const QString& lineIn, int lineLength) {
  DepthGuard depth;
  // The line is read where it stands unless it has to be shortened or changed.
  QString owned;
  const QString* line = &lineIn;
  if (lineLength >= 0 && lineLength < lineIn.size()) {
    owned = lineIn.left(lineLength);
    line = &owned;
  }
  const bool script = IsScriptLine(*line);
  if (script) {
    if (line != &owned) owned = lineIn;
    if (!StripScriptPrefix(owned)) return;
    // A line whose text came out of an evaluation is cut afresh.
    RunCut(*Cut(owned));
    return;
  }
  // The cut is held while the line runs: a nested command may push it out of
  // the cache.
  const std::shared_ptr<const CutLine> cut = CutOnce(*line);
  RunCut(*cut);
}

std::shared_ptr<const PreparedCommand> PrepareCommand(const QString& line) {
  if (IsScriptLine(line)) return nullptr;
  return CutOnce(line);
}

ArgumentForm* KeptArgumentForm(const QString& args, const void* tag) {
  if (!g_dispatching || &g_dispatching->Argument != &args) return nullptr;
  ArgumentForm& form = g_dispatching->Form;
  if (!form.Form) form.Tag = tag;
  return form.Tag == tag ? &form : nullptr;
}

void ExecutePreparedCommand(const PreparedCommand& command) {
  DepthGuard depth;
  RunCut(command);
}
