// Cutting and evaluating object references (objectref.h).
//
// The cutter scans with a plain flag and a parenthesis depth and never looks at
// the last character for quotes or parentheses, the same rule IsPlainText
// applies to a whole argument: a reference ending in ")" or a quote is taken as
// it stands unless something before it asks for evaluation.
#include "interpreter/objectref.h"

#include "interpreter/interpstate.h"
#include "language/evalstate.h"
#include "language/evaluator.h"
#include "language/expressionservice.h"
#include "core/convert.h"
#include "core/numeric.h"
#include "runtime/runtime.h"

namespace {

bool IsExpressionChar(QChar c) {
  return c == u'"' || c == u'\'' || c == u'$' || c == u'@' || c == u'(' || c == u')';
}

bool IsBracket(QChar c) { return c == u'[' || c == u']'; }

// The whole remaining text as the part, less a bracket at its end.
void TakeRest(QString& text, ReferencePart& part) {
  part.Text = IsBracket(text.back()) ? text.left(text.size() - 1) : text;
  text.clear();
}

}  // namespace

int KindFromWord(const QString& word) {
  static const struct {
    const char* Word;
    int Kind;
  } table[] = {
      {"DS", okDataSelect}, {"OBJ", okObject}, {"PRX", okProtected}, {"SCR", okScreen},
      {"MEM", okMemory},    {"SFD", okFrameSet}, {"DAT", okTable},   {"DB", okTable},
      {"PRG", okProgram},   {"WP", okDocument},  {"VOT", okDocument}, {"TXT", okDocument},
  };
  const QString upper = word.toUpper();
  for (const auto& entry : table)
    if (upper == QLatin1String(entry.Word)) return entry.Kind;
  return okNone;
}

QString CurrentFileOfKind(int kind) {
  switch (kind) {
    case okDocument: return Rt().CurrentDocumentFile;
    case okProgram: return Rt().CurrentProgramFile;
    case okTable: return Rt().CurrentDataFileName;
    case okMemory: return Rt().CurrentMemoryFile;
    case okScreen: return Rt().CurrentScreenFile;
    case okFrameSet: return Rt().CurrentFrameSet;
    case okObject: return Rt().CurrentQueryObject;
    case okDataSelect: return Rt().CurrentDataSelectName;
    default: return {};
  }
}

TypeSpec ReadTypeSpec(const QString& spec, int& kind) {
  kind = okNone;
  // ".X" and anything with ".." in front are file names.
  if (spec.size() < 3 || spec[0] != u'.' || spec[1] == u'.') return TypeSpec::FileName;
  if (spec.size() > 4) return TypeSpec::BadType;
  const QString word = spec.mid(1).toUpper();
  // A protected program is never named by type: it is what a .PRX file resolves to.
  if (word == u"PRX") return TypeSpec::BadType;
  kind = KindFromWord(word);
  return kind == okNone ? TypeSpec::BadType : TypeSpec::Type;
}

ReferencePart CutNamePart(QString& text) {
  ReferencePart part;
  if (text.isEmpty()) return part;
  int depth = 0;
  for (int i = 0; i < text.size() - 1; ++i) {
    const QChar c = text[i];
    if (IsExpressionChar(c)) part.Plain = false;
    if (c == u'(') {
      ++depth;
    } else if (c == u')') {
      --depth;
    } else if (IsBracket(c) && depth <= 0) {
      part.Text = text.left(i);
      text.remove(0, i + 1);
      return part;
    }
  }
  TakeRest(text, part);
  return part;
}

ReferencePart CutFilePart(QString& text) {
  ReferencePart part;
  if (text.isEmpty()) return part;
  for (int i = 0; i < text.size() - 1; ++i)
    if (IsExpressionChar(text[i])) part.Plain = false;
  TakeRest(text, part);
  return part;
}

bool EvaluatePart(ReferencePart& part) {
  if (part.Plain) return true;
  RunTimeState& rt = Rt();
  const int errorBefore = rt.ErrorCode;
  ExpressionService& ex = Expressions();
  Ev().ExpressionString = ex.BracketPrecedence(part.Text);
  if (rt.StateCode == 0) ex.Evaluate();
  if (rt.StateCode != 0 || rt.ErrorCode != errorBefore) return false;
  part.Text = Ev().ExpressionString;
  part.Plain = true;
  return true;
}

bool ReferenceNumber(const QString& part, int& number) {
  double value = 0;
  if (!TryStrToFloat(TrimBlanks(part), value)) return false;
  const int64_t rounded = RoundHalfAway(value);
  if (rounded < INT32_MIN || rounded > INT32_MAX) return false;
  number = int(rounded);
  return true;
}

bool ParseObjectReference(const QString& args, QString& name, QString& spec, QString& fileName,
                          int& kind) {
  name.clear();
  spec.clear();
  fileName.clear();
  kind = okNone;
  QString text = TrimBlanks(args);
  if (text.isEmpty()) {
    if (Rt().CurrentFileName.isEmpty()) {
      Rt().StateCode = ErrFileNotFound;
      return false;
    }
    text = u'[' + Rt().CurrentFileName;
  }
  Ev().AssignTargetMode = false;

  ReferencePart namePart = CutNamePart(text);
  if (!EvaluatePart(namePart)) return false;
  ReferencePart filePart = CutFilePart(text);
  if (!EvaluatePart(filePart)) return false;
  name = namePart.Text;
  spec = TrimBlanks(filePart.Text);
  fileName = spec;

  CommandOptions& cmd = Interp().Cmd;
  if (!cmd.OptReloadGiven) cmd.OptReload = false;

  switch (ReadTypeSpec(spec, kind)) {
    case TypeSpec::FileName: break;
    case TypeSpec::Type: fileName = CurrentFileOfKind(kind); break;
    case TypeSpec::BadType: Rt().StateCode = ErrSyntax; return false;
  }
  return true;
}
