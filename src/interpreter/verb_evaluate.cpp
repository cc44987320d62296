// EVALUATE: the assignment statement, "EV X=LEFT(NAME,3)".
//
// One line may hold several statements separated by ":"; a colon inside quotes
// or inside a bracketed file name (X=Y[C:\DATA\A.MEM]) does not separate. Each
// statement is target=value, or a bare target that is evaluated in place. The
// target is resolved by the evaluator in assign-target mode, which creates a
// missing name as a memory variable of the current memory file (making a
// hidden memory file when none is open); the kind it reports decides where the
// value goes: a memory variable, a field, an object property or a variable of
// the current document. A target ending in "~" names the family of variables
// that begin with it. The first failing statement ends the command.
#include <QHash>
#include <QPointer>
#include <exception>
#include <memory>
#include <vector>

#include "runtime/errorcodes.h"
#include "core/formatsettings.h"
#include "core/textcache.h"
#include "interpreter/objectkinds.h"
#include "interpreter/objectref.h"
#include "interpreter/executor.h"
#include "interpreter/interpstate.h"
#include "interpreter/verbs.h"
#include "language/evaluator.h"
#include "language/expressionservice.h"
#include "language/names.h"
#include "language/sysvars.h"
#include "language/varstore.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"
#include "language/evalstate.h"

namespace {

bool g_enterAssignActive = false;

bool Failed() { return Rt().StateCode != 0 || Rt().ErrorCode != 0; }

// Evaluates text as a command's expression (precedence rewrite first when
// asked). A command issued inside another one evaluates above the levels the
// outer one still uses.
QString EvaluateTop(const QString& text, bool precedence) {
  ExpressionService& ex = Expressions();
  Ev().ExpressionString = precedence ? ex.BracketPrecedence(text) : text;
  if (Rt().StateCode == 0) ex.Evaluate();
  return Ev().ExpressionString;
}

QString EvaluateAsTarget(const QString& text) {
  EvaluatorState& ev = Ev();
  ev.LastVariableKind = vkOther;
  ev.AssignTargetMode = true;
  QString result = EvaluateTop(text, false);
  ev.AssignTargetMode = false;
  return result;
}

// Cuts the next statement off the front of rest; the quote states carry over.
QString CutStatement(QString& rest, bool& inSingle, bool& inDouble) {
  QString statement;
  for (;;) {
    const qsizetype colon = rest.indexOf(u':');
    if (colon < 0 || g_enterAssignActive) {
      statement += rest;
      rest.clear();
      return statement;
    }
    for (qsizetype i = 0; i < colon; ++i) {
      if (rest[i] == u'\'' && !inDouble) inSingle = !inSingle;
      else if (rest[i] == u'"' && !inSingle) inDouble = !inDouble;
    }
    qsizetype keepTo = -1;  // the position the statement runs on to, when the colon does not end it
    if (inSingle || inDouble) {
      keepTo = colon;
    } else {
      for (qsizetype i = colon + 1; i < rest.size(); ++i) {
        const QChar c = rest[i];
        if (c == u'[' || c == u':') break;
        if (c == u']') {
          keepTo = i;
          break;
        }
      }
    }
    if (keepTo < 0) {
      statement += rest.left(colon);
      rest.remove(0, colon + 1);
      return statement;
    }
    if (keepTo == rest.size() - 1) {
      statement += rest.left(keepTo);
      rest.clear();
      return statement;
    }
    statement += rest.left(keepTo + 1);
    rest.remove(0, keepTo + 1);
  }
}

// What the evaluator left about the last resolved name.
struct Handles {
  int Kind = vkOther;
  VariableCell Cell;
  QPointer<QObject> Field, DataSet;
  QString Property;

  // Only what a store of that kind goes on to use.
  static Handles Take(int kind) {
    const EvaluatorState& ev = Ev();
    Handles h;
    h.Kind = kind;
    switch (kind) {
      case vkMemoryVariable: h.Cell = ev.LastVariableCells; break;
      case vkProperty: h.Property = ev.LastPropertyName; h.DataSet = ev.LastVariableDataSet; break;
      case vkDataField: h.Field = ev.LastVariableField; h.DataSet = ev.LastVariableDataSet; break;
      default: break;
    }
    return h;
  }
};

// What a store goes on to use of the value: its kind and its field.
struct ValueHandles {
  int Kind = vkOther;
  QPointer<QObject> Field;

  void Take(int kind) {
    Kind = kind;
    if (kind == vkDataField) Field = Ev().LastVariableField;
  }
};

bool IsFileField(const ValueHandles& value) {
  if (value.Kind != vkDataField || !value.Field) return false;
  const FieldKind k = Names().KindOfField(value.Field);
  return k == FieldKind::Blob || k == FieldKind::Memo || k == FieldKind::Graphic;
}

void StoreMemoryVariable(const Handles& target, const ValueHandles& value, bool family, const QString& prefix,
                         const QString& text) {
  if (family && text.isEmpty()) {
    Vars().ClearAllStartingWith(target.Cell.MemoryFile, prefix);
    return;
  }
  if (IsFileField(value)) {
    // Saving a field's contents to a file needs the database layer's fields.
    ReportNotSupported();
    return;
  }
  Vars().SetVarValue(target.Cell.MemoryFile, target.Cell.Row, text);
}

void StoreDocumentVariable(const QString& target, const QString& text, const ValueHandles& value) {
  RunTimeState& rt = Rt();
  if (!Windows().OpenWPDocuments.Find(SysState().CurrentDocumentFile().toUpper())) {
    rt.StateCode = ErrFileNotFound;
    return;
  }
  const int savedType = Ev().LastResultType;
  QString name = target;
  int n = 0;
  const int comma = FindArgComma(target);
  if (comma > 0) {
    name = TrimBlanks(target.left(comma - 1));
    const QString count = EvaluateTop(TrimBlanks(target.mid(comma)), true);
    if (Failed()) return;
    double d = 0;
    n = ReadsAsNumber(count, true, d) ? int(d < 0 ? d - 0.5 : d + 0.5) : 0;
  }
  if (!Expressions().IsPlainText(name)) {
    name = EvaluateTop(name, true);
    if (Failed()) return;
  }
  Ev().LastResultType = savedType;
  const FieldKind kind = value.Kind == vkDataField && value.Field ? Names().KindOfField(value.Field) : FieldKind::Unknown;
  const bool passField = kind == FieldKind::Memo || kind == FieldKind::Graphic || (comma <= 0 && kind == FieldKind::Blob);
  Assignment into;
  into.Name = name;
  into.Text = passField ? QString() : text;
  into.Count = n;
  into.Object = passField ? value.Field.data() : nullptr;
  HandlerFor(okDocument).EvaluateInto(into);
}

void StoreDataField(const Handles& target, const ValueHandles& value, const QString& text) {
  Assignment into;
  into.Object = target.DataSet.data();
  into.Field = target.Field.data();
  into.Text = text;
  into.ValueField = value.Kind == vkDataField ? value.Field.data() : nullptr;
  HandlerFor(okTable).EvaluateInto(into);
}

// A statement read into its parts; they depend on its text alone.
struct StatementParts {
  QString Target, Value, Prefix;
  bool Bare = false, Family = false;
  // The target when it is a variable's name alone, and where it was found.
  mutable NameText TargetName;
  // The value's precedence rewrite, made once while the decimal separator
  // that reads its numbers stays.
  mutable QString ValueRewritten;
  mutable QChar RewriteSeparator;
  mutable bool ValueQuoted = false, ValueRewrittenKept = false;
};

StatementParts PartsOf(const QString& statement) {
  StatementParts p;
  const qsizetype eq = statement.indexOf(u'=');
  p.Bare = eq < 0;
  p.Target = TrimBlanks(p.Bare ? statement : statement.left(eq));
  p.Value = p.Bare ? p.Target : TrimBlanks(statement.mid(eq + 1));
  p.Family = p.Target.endsWith(u'~');
  if (p.Family) p.Prefix = p.Target.left(p.Target.size() - 1);
  if (!p.Bare && !p.Family) PrepareNameText(p.Target, p.TargetName);
  return p;
}

// EvaluateTop(parts.Value, true), the value's rewrite kept with the statement.
QString EvaluateValue(const StatementParts& parts) {
  ExpressionService& ex = Expressions();
  RunTimeState& rt = Rt();
  EvaluatorState& ev = Ev();
  if (!ex.IsLanguageEvaluator() || rt.StateCode != 0) return EvaluateTop(parts.Value, true);
  const QChar separator = Formats().DecimalSeparator;
  if (!parts.ValueRewrittenKept || parts.RewriteSeparator != separator) {
    // The rewrite marks a quoted text in the result type, and only then.
    const int before = ev.LastResultType;
    ev.LastResultType = rtOther;
    QString rewritten;
    if (!BracketPrecedence(parts.Value, rewritten)) {
      if (ev.LastResultType != rtText) ev.LastResultType = before;
      ev.ExpressionString = parts.Value;
      return ev.ExpressionString;
    }
    parts.ValueQuoted = ev.LastResultType == rtText;
    if (!parts.ValueQuoted) ev.LastResultType = before;
    parts.ValueRewritten = rewritten;
    parts.RewriteSeparator = separator;
    parts.ValueRewrittenKept = true;
  } else if (parts.ValueQuoted) {
    ev.LastResultType = rtText;
  }
  ev.ExpressionString = parts.ValueRewritten;
  ex.Evaluate();
  return ev.ExpressionString;
}

// EvaluateAsTarget for a target that is a variable's name alone, read the
// short way (its text left in Ev().ExpressionString); false, with nothing
// changed, when it is to be evaluated as usual.
bool TargetByName(const StatementParts& parts) {
  if (!parts.TargetName.Plain || !Expressions().IsLanguageEvaluator()) return false;
  EvaluatorState& ev = Ev();
  const int kind = ev.LastVariableKind;
  ev.LastVariableKind = vkOther;
  ev.AssignTargetMode = true;
  const bool read = EvaluateNameText(parts.Target, parts.TargetName);
  ev.AssignTargetMode = false;
  if (!read) ev.LastVariableKind = kind;
  return read;
}

// Runs one statement; false when the command is to end.
bool RunStatement(const StatementParts& parts) {
  RunTimeState& rt = Rt();
  EvaluatorState& ev = Ev();
  const bool bare = parts.Bare;
  // The statement's texts are read in place; target and value hold only what
  // is made of them.
  QString target;
  QString value;
  const bool family = parts.Family;
  const QString& prefix = parts.Prefix;

  // The target's evaluation leaves its text in Ev().ExpressionString, taken
  // below only by the stores that go on to use it.
  if (!TargetByName(parts)) EvaluateAsTarget(parts.Target);
  if (rt.ErrorCode != 0 && rt.StateCode == 0) rt.StateCode = rt.ErrorCode;
  if (family && rt.StateCode == ErrLabelNotFound) {
    rt.StateCode = rt.ErrorCode = 0;
    return false;
  }
  if (Failed()) return false;
  int kind = ev.LastVariableKind;
  if (ev.SyntaxCheckOnly) {
    // Names read "1" here: the value is checked, nothing is resolved further.
    if (!g_enterAssignActive && !parts.Value.isEmpty()) EvaluateTop(parts.Value, true);
    return !Failed();
  }
  if (kind == vkExpression) {
    target = parts.Target;
    if (target.isEmpty()) {
      rt.StateCode = ErrSyntax;
      return false;
    }
    QString ignored;
    ev.LastVariableKind = vkOther;
    ev.AssignTargetMode = true;
    const int depth = ev.EvalDepth;
    ev.EvalDepth = depth + 1;
    GetVariableValue(target, ignored);
    ev.EvalDepth = depth;
    ev.AssignTargetMode = false;
    if (Failed()) return false;
    kind = ev.LastVariableKind;
  } else if (kind != vkMemoryVariable && kind != vkProperty && kind != vkDataField) {
    target = ev.ExpressionString;
  }
  if (kind == vkOther || kind == vkExpression) {
    if (target.isEmpty()) {
      rt.StateCode = ErrSyntax;
      return false;
    }
    target = EvaluateAsTarget(target);
    if (Failed()) return false;
    kind = ev.LastVariableKind;
    if (kind == vkOther) {
      rt.StateCode = ErrSyntax;
      return false;
    }
  }
  const Handles targetHandles = Handles::Take(kind);

  ValueHandles valueHandles;
  if (g_enterAssignActive) {
    value = parts.Value;
  } else if (!parts.Value.isEmpty()) {
    ev.LastVariableKind = vkOther;
    value = EvaluateValue(parts);
    if (Failed()) return false;
    valueHandles.Take(ev.LastVariableKind);
  }
  if (bare) {
    if (value.isEmpty()) {
      rt.StateCode = ErrLabelNotFound;
      return false;
    }
    value = EvaluateTop(value, true);
    if (Failed()) return false;
  }

  switch (kind) {
    case vkMemoryVariable: StoreMemoryVariable(targetHandles, valueHandles, family, prefix, value); break;
    case vkProperty: {
      Assignment into;
      into.Name = targetHandles.Property;
      into.Text = value;
      into.Object = targetHandles.DataSet.data();
      HandlerFor(okObject).EvaluateInto(into);
      break;
    }
    case vkExtract: StoreDocumentVariable(target, value, valueHandles); break;
    case vkDataField: StoreDataField(targetHandles, valueHandles, value); break;
    default: rt.StateCode = ErrSyntax; break;
  }
  return !Failed();
}

}  // namespace

namespace {

// Runs the statements of rest in turn, cutting each as it comes.
void RunStatementsOf(QString rest, bool inSingle, bool inDouble) {
  while (!rest.isEmpty()) {
    const QString statement = CutStatement(rest, inSingle, inDouble);
    if (!RunStatement(PartsOf(statement))) return;
  }
}

// An argument cut into its statements, as RunStatementsOf cuts it while no
// ENTER assignment is active; each keeps what was left to cut before it, so
// that the reading can go on from there should that change.
struct CutArgument {
  struct Statement {
    StatementParts Parts;
    QString RestBefore;
    bool InSingleBefore = false, InDoubleBefore = false;
  };
  std::vector<Statement> Statements;
};

std::shared_ptr<const CutArgument> CutArgumentOf(const QString& trimmed) {
  auto cut = std::make_shared<CutArgument>();
  QString rest = trimmed;
  bool inSingle = false, inDouble = false;
  while (!rest.isEmpty()) {
    CutArgument::Statement s;
    s.RestBefore = rest;
    s.InSingleBefore = inSingle;
    s.InDoubleBefore = inDouble;
    s.Parts = PartsOf(CutStatement(rest, inSingle, inDouble));
    cut->Statements.push_back(std::move(s));
  }
  return cut;
}

// Arguments already cut, by their text.
constexpr qsizetype CutArgumentTextLimit = 4096;
TextKeyedCache<CutArgument> g_cutArguments;

std::shared_ptr<const CutArgument> CutArgumentOnce(const QString& trimmed) {
  return g_cutArguments.Get(trimmed, [](const QString& text) { return CutArgumentOf(text); });
}

}  // namespace

bool& EnterAssignActive() { return g_enterAssignActive; }

void VerbEvaluate(const QString& args) {
  // An argument without blanks at its ends is read where it stands.
  QString trimmed;
  const bool blankEnd = !args.isEmpty() && (args.front() == u' ' || args.back() == u' ');
  if (blankEnd) trimmed = TrimBlanks(args);
  const QString& rest = blankEnd ? trimmed : args;
  if (rest.isEmpty()) {
    Rt().StateCode = ErrSyntax;
    return;
  }
  if (g_enterAssignActive || rest.size() > CutArgumentTextLimit) return RunStatementsOf(rest, false, false);
  // The argument of the command that runs now has its cut kept with the
  // command's; a text of its own is looked up, and held while it runs.
  std::shared_ptr<const CutArgument> held;
  const CutArgument* cut = nullptr;
  if (ArgumentForm* kept = blankEnd ? nullptr : KeptArgumentForm(args, &g_cutArguments)) {
    if (!kept->Form) kept->Form = CutArgumentOnce(rest);
    cut = static_cast<const CutArgument*>(kept->Form.get());
  } else {
    held = CutArgumentOnce(rest);
    cut = held.get();
  }
  for (const CutArgument::Statement& s : cut->Statements) {
    if (g_enterAssignActive) return RunStatementsOf(s.RestBefore, s.InSingleBefore, s.InDoubleBefore);
    if (!RunStatement(s.Parts)) return;
  }
}
