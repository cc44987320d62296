// Conditions; see conditions.h. A compound is read from the end of its group:
// each ";" clause that stands outside quotes and parentheses is cut off in
// turn, and what is left before the first clause is the head relation.
#include "language/conditions.h"

#include <QHash>
#include <cmath>
#include <memory>
#include <cstdlib>
#include <vector>

#include "language/evaluator.h"
#include "core/convert.h"
#include "core/formatsettings.h"
#include "core/lineforms.h"
#include "language/names.h"
#include "runtime/runtime.h"
#include "language/evalstate.h"

namespace {

// Compounds nest only as deep as the text's parentheses; the bound keeps a
// hostile text from exhausting the machine stack.
constexpr int ConditionDepthLimit = EvalStackFrames;
int g_conditionDepth = 0;

struct ConditionDepthGuard {
  ConditionDepthGuard() { ++g_conditionDepth; }
  ~ConditionDepthGuard() { --g_conditionDepth; }
};

// The first position outside quotes and parentheses where sub's first
// character stands: that position when the whole of sub is there, else 0.
int PosOutsideQuotesAndParens(const QString& sub, const QString& s) {
  if (sub.isEmpty()) return 0;
  bool single = false, dbl = false, paren = false;
  for (qsizetype i = 0; i < s.size(); ++i) {
    QChar c = s[i];
    if (c == u'\'' && !dbl) { single = !single; continue; }
    if (c == u'"' && !single) { dbl = !dbl; continue; }
    if (single || dbl) continue;
    if (c == u'(') { paren = true; continue; }
    if (c == u')') { paren = false; continue; }
    if (!paren && c == sub[0]) return s.mid(i, sub.size()) == sub ? int(i) + 1 : 0;
  }
  return 0;
}

// Whole-value fields cannot be compared with each other.
bool SpecialFieldPair(const QObject* leftField, const QObject* rightField, const QString& rightValue) {
  if (!leftField || !rightField) return false;
  return rightValue == Names().FieldText(rightField) && IsWholeValueField(Names().KindOfField(rightField));
}

// A value as a number for comparing: not empty, not beginning with "E", and
// read in the standard notation.
bool ComparableNumber(const QString& s, double& v) {
  if (s.isEmpty() || s.startsWith(u'E')) return false;
  // The standard notation alone decides here, whatever the configured separator.
  if (StandardNumberLength(s, true) == s.size()) {
    v = std::strtod(s.toLatin1().constData(), nullptr);
    return std::isfinite(v);
  }
  return ReadsAsNumber(s, true, v);
}

enum class RelOp { Eq, Lt, Gt, Ne, Le, Ge };

RelOp RelOpOf(const QString& op) {
  if (op == QLatin1String("=")) return RelOp::Eq;
  if (op == QLatin1String("<")) return RelOp::Lt;
  if (op == QLatin1String(">")) return RelOp::Gt;
  if (op == QLatin1String("<>")) return RelOp::Ne;
  if (op == QLatin1String("<=") || op == QLatin1String("=<")) return RelOp::Le;
  return RelOp::Ge;  // >= and =>
}

// The plainest standard notation, read here at once: an optional sign, digits,
// and a "." with digits after them, fifteen digits at most. Such digits make a
// whole number below 2^53 and the point a power of ten up to 10^15, both
// exact, so their quotient is rounded once, as the shared reading rounds.
bool PlainDecimal(const QString& s, double& v) {
  const qsizetype n = s.size();
  if (n == 0 || n > 17) return false;
  const char16_t* p = reinterpret_cast<const char16_t*>(s.constData());
  const char16_t* const end = p + n;
  const bool negative = *p == u'-';
  if (negative || *p == u'+') ++p;
  const char16_t* const start = p;
  uint64_t whole = 0;  // 16 digits at most here: no overflow
  unsigned d;
  while (p < end && (d = unsigned(*p) - u'0') <= 9) {
    whole = whole * 10 + d;
    ++p;
  }
  const qsizetype wholeDigits = p - start;
  if (wholeDigits == 0) return false;
  qsizetype fraction = 0;
  if (p < end) {
    if (*p != u'.') return false;
    const char16_t* const first = ++p;
    while (p < end && (d = unsigned(*p) - u'0') <= 9) {
      whole = whole * 10 + d;
      ++p;
    }
    fraction = p - first;
    if (p != end || fraction == 0) return false;
  }
  if (wholeDigits + fraction > 15) return false;
  static constexpr double Tens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  v = double(whole) / Tens[fraction];
  if (negative) v = -v;
  return true;
}

// A value wholly in the standard notation (its upper-case form reads the same),
// read through the shared number reading, which keeps what it has read.
bool StandardNumber(const QString& s, double& v) {
  if (s.isEmpty() || s[0] == u'E' || s[0] == u'e' || Formats().DecimalSeparator != u'.') return false;
  if (PlainDecimal(s, v)) return true;
  if (StandardNumberLength(s, true) != s.size()) return false;
  return TryStrToFloat(s, v);
}

// rightDigits: the right value is the digits of the relation's text, whose
// number is known from the cut.
bool Relation(RelOp op, const QString& leftValue, const QString& rightValue, const double* rightDigits = nullptr) {
  int cmp;
  double a, b;
  const bool rightStandard = rightDigits && Formats().DecimalSeparator == u'.';
  if (rightStandard) b = *rightDigits;
  if (StandardNumber(leftValue, a) && (rightStandard || StandardNumber(rightValue, b))) {
    cmp = a < b ? -1 : a > b ? 1 : 0;
  } else {
    const QString l = leftValue.toUpper(), r = rightValue.toUpper();
    if (ComparableNumber(l, a) && ComparableNumber(r, b)) cmp = a < b ? -1 : a > b ? 1 : 0;
    else cmp = l.compare(r) < 0 ? -1 : l.compare(r) > 0 ? 1 : 0;
  }
  switch (op) {
    case RelOp::Eq: return cmp == 0;
    case RelOp::Lt: return cmp < 0;
    case RelOp::Gt: return cmp > 0;
    case RelOp::Ne: return cmp != 0;
    case RelOp::Le: return cmp <= 0;
    case RelOp::Ge: return cmp >= 0;
  }
  return false;
}

// digits: the text is digits alone, which evaluating reads as the number it
// writes; that reading is done here directly, leaving what the evaluator would,
// and the side's value is its text (asWritten set, value left as it was).
// name: the side as a variable's name alone, read the short way when it can be.
bool EvaluateSide(const QString& text, QString& value, QPointer<QObject>& field, int& kind, bool digits,
                  NameText& name, bool& asWritten) {
  EvaluatorState& ev = Ev();
  ev.LastVariableKind = vkOther;
  if (name.Plain && EvaluateNameText(text, name)) {
    value = ev.ExpressionString;
    kind = ev.LastVariableKind;
    field = ev.LastVariableField;
    return Rt().StateCode == 0 && Rt().ErrorCode == 0 && !ev.EvaluationEnded;
  }
  if (digits && !ev.SyntaxCheckOnly && ev.EvalDepth < ev.Capacity && Rt().StateCode == 0 && Rt().ErrorCode == 0) {
    if (ev.EvalDepth == 0) ev.EvaluationEnded = false;
    ev.LastResultType = rtOther;
    ev.ExpressionString = text;
    asWritten = true;
    kind = vkOther;
    field = ev.LastVariableField;
    return !ev.EvaluationEnded;
  }
  bool ok = EvaluateText(text, value);
  kind = ev.LastVariableKind;
  field = ev.LastVariableField;
  return ok;
}

bool Condition(const QString& text, bool secondTry);

// The relation form; false with StateCode 5 when no operator is found even in
// the text's value.
// Where a relation's text is cut: found false when it holds no operator.
struct RelationCut {
  bool Found = false;
  RelOp Op = RelOp::Eq;
  QString Left, Right;
  bool LeftDigits = false, RightDigits = false;  // the side is digits alone
  double RightNumber = 0;                         // the right digits' number
  mutable NameText LeftName, RightName;           // a side that is a name alone
};

bool DigitsAlone(const QString& s) {
  if (s.isEmpty() || s.size() > 15) return false;
  for (QChar c : s)
    if (c.unicode() < u'0' || c.unicode() > u'9') return false;
  return true;
}

RelationCut CutRelation(QString t) {
  if (t.startsWith(u'(') && MatchParenQuoted(t) == t.size()) t = TrimBlanks(t.mid(1, t.size() - 2));
  static const char* const pairs[] = {"<=", "=<", ">=", "=>", "<>"};
  static const char* const singles[] = {"<", ">", "="};
  QString op;
  int pos = 0;
  for (const char* candidate : pairs)
    if ((pos = PosOutsideQuotesAndParens(QLatin1String(candidate), t)) > 0) { op = QLatin1String(candidate); break; }
  if (pos == 0)
    for (const char* candidate : singles)
      if ((pos = PosOutsideQuotesAndParens(QLatin1String(candidate), t)) > 0) { op = QLatin1String(candidate); break; }
  RelationCut cut;
  if (pos == 0) {
    cut.Left = t;  // the text whose value may be the relation
    return cut;
  }
  cut.Found = true;
  cut.Op = RelOpOf(op);
  cut.Left = TrimBlanks(t.left(pos - 1));
  cut.Right = TrimBlanks(t.mid(pos - 1 + op.size()));
  cut.LeftDigits = DigitsAlone(cut.Left);
  cut.RightDigits = DigitsAlone(cut.Right);
  if (cut.RightDigits) cut.RightNumber = cut.Right.toDouble();
  PrepareNameText(cut.Left, cut.LeftName);
  PrepareNameText(cut.Right, cut.RightName);
  return cut;
}

// Relations already cut, by their text; a text beginning with "(" is cut
// afresh (its group is matched with the status words as they stand).
constexpr qsizetype RelationCacheLimit = 4096;
QHash<QString, std::shared_ptr<const RelationCut>> g_relations;

// The relation cut last, by the identity of its text (the slot holds the
// text, so the same address and length are the same characters): a condition
// run again and again is found without hashing.
struct LastRelation {
  QString Text;
  std::shared_ptr<const RelationCut> Cut;
};
LastRelation g_lastRelation;

bool SameRelationText(const QString& a, const QString& b) {
  return !a.isEmpty() && a.constData() == b.constData() && a.size() == b.size() &&
         const_cast<QString&>(b).data_ptr().d_ptr() != nullptr;
}

std::shared_ptr<const RelationCut> CutRelationOnce(const QString& t) {
  if ((!t.isEmpty() && t[0] == u'(') || t.size() > 1024) return std::make_shared<const RelationCut>(CutRelation(t));
  if (SameRelationText(g_lastRelation.Text, t)) return g_lastRelation.Cut;
  LineForms* line = CurrentLineForms();
  std::shared_ptr<const RelationCut> cut;
  if (line) cut = line->Find<RelationCut>(&g_relations, 0, t);
  if (cut) {
    // kept with the line
  } else if (auto it = g_relations.constFind(t); it != g_relations.constEnd()) {
    cut = *it;
    if (line) line->Keep(&g_relations, 0, t, cut);
  } else {
    cut = std::make_shared<const RelationCut>(CutRelation(t));
    if (g_relations.size() >= RelationCacheLimit) g_relations.clear();
    g_relations.insert(t, cut);
    if (line) line->Keep(&g_relations, 0, t, cut);
  }
  if (const_cast<QString&>(t).data_ptr().d_ptr() != nullptr) g_lastRelation = {t, cut};
  return cut;
}

// The relation form of a cut; false with StateCode 5 when no operator is found
// even in the text's value.
bool RelationOfCut(const RelationCut& cutRef, bool secondTry) {
  const RelationCut* cut = &cutRef;
  EvaluatorState& ev = Ev();
  if (!cut->Found) {
    if (secondTry) {
      Rt().StateCode = ErrSyntax;
      return false;
    }
    // A variable may hold the relation itself.
    QString value;
    if (!EvaluateText(cut->Left, value)) return false;
    return Condition(value, true);
  }
  ev.AssignTargetMode = false;
  QString leftValue, rightValue;
  QPointer<QObject> leftField, rightField;
  int leftKind = vkOther, rightKind = vkOther;
  bool leftAsWritten = false, rightAsWritten = false;
  if (!EvaluateSide(cut->Left, leftValue, leftField, leftKind, cut->LeftDigits, cut->LeftName, leftAsWritten))
    return false;
  ev.LastVariableKind = vkOther;
  if (!cut->Right.isEmpty() &&
      !EvaluateSide(cut->Right, rightValue, rightField, rightKind, cut->RightDigits, cut->RightName, rightAsWritten))
    return false;
  const QString& left = leftAsWritten ? cut->Left : leftValue;
  const QString& right = rightAsWritten ? cut->Right : rightValue;
  if (leftKind == vkDataField && rightKind == vkDataField && SpecialFieldPair(leftField, rightField, right)) {
    Rt().StateCode = ErrSpecialFieldCompare;
    return false;
  }
  if (ev.SyntaxCheckOnly) return false;
  // A side of digits alone is read as itself: its number is the cut's.
  return Relation(cut->Op, left, right, rightAsWritten ? &cut->RightNumber : nullptr);
}

bool RelationForm(const QString& t, bool secondTry) {
  // Held while it runs: a nested condition may replace the cached one.
  const std::shared_ptr<const RelationCut> cut = CutRelationOnce(t);
  return RelationOfCut(*cut, secondTry);
}

// The text trimmed last, kept with its source: a condition run again and
// again is trimmed once and keeps the identity the relation slot looks for.
struct LastTrim {
  QString Source, Trimmed;
};
LastTrim g_lastTrim;

// The trimmed text, the kept one or scratch: a reference to be read before
// anything is evaluated, as a nested condition may replace the kept one.
const QString& TrimmedOnce(const QString& text, QString& scratch) {
  if (SameRelationText(g_lastTrim.Source, text)) return g_lastTrim.Trimmed;
  scratch = TrimBlanks(text);
  if (const_cast<QString&>(text).data_ptr().d_ptr() != nullptr) g_lastTrim = {text, scratch};
  return scratch;
}

bool Condition(const QString& text, bool secondTry) {
  ConditionDepthGuard guard;
  if (g_conditionDepth > ConditionDepthLimit) {
    Rt().StateCode = ErrIllegalCommand;
    return false;
  }
  QString scratch;
  const QString& trimmed = TrimmedOnce(text, scratch);
  // A relation reads its text only to find its cut, before any evaluation.
  if (trimmed.isEmpty() || trimmed[0] != u'(') return RelationForm(trimmed, secondTry);
  const QString t = trimmed;
  const int close = MatchParenQuoted(t);
  if (Rt().StateCode != 0) return false;

  // Clauses of the compound, read from the end of the first group.
  const QString inner = t.mid(1, close - 2);
  int end = int(inner.size());
  bool andValue = true, orValue = false, found = false;
  for (;;) {
    while (end > 0 && inner[end - 1] == u' ') --end;
    if (end == 0) break;
    int start = FindClauseStart(inner, end);
    if (start == 0) break;
    const QString clause = inner.mid(start - 1, end - start + 1);
    const QString word = clause.toUpper();
    QString body;
    bool isAnd = false, isOr = false;
    if (word.startsWith(QLatin1String(";AND"))) { isAnd = true; body = clause.mid(4); }
    else if (word.startsWith(QLatin1String(";IF"))) { isAnd = true; body = clause.mid(3); }
    else if (word.startsWith(QLatin1String(";OR"))) { isOr = true; body = clause.mid(3); }
    else break;
    body = TrimBlanks(body);
    if (body.isEmpty()) {
      Rt().StateCode = ErrInvalidArgument;
      return false;
    }
    if (isAnd) {
      // Every ";IF" and ";AND" clause must hold.
      bool holds = Condition(body, false);
      if (Rt().StateCode != 0) return false;
      andValue = andValue && holds;
    } else if (isOr && !orValue) {
      orValue = Condition(body, false);
      if (Rt().StateCode != 0) return false;
    }
    found = true;
    end = start - 1;
  }
  if (!found) return RelationForm(t, secondTry);
  bool head = Condition(inner.left(end), false);
  if (Rt().StateCode != 0) return false;
  if (Ev().SyntaxCheckOnly) return false;
  return (head && andValue) || orValue;
}

// ---------------------------------------------------------------- compiled conditions
//
// What Condition reads of a text depends on the text alone once its group
// matches: the trimmed text, the clauses of a compound from its end, the head
// and each relation's cut. A condition is cut once into a ConditionForm and
// run from it, in Condition's order (clauses from the last, ";AND" and ";IF"
// always, ";OR" until one holds, then the head), with the same status words.
// A text of any other shape (a group that does not match, a parenthesised
// relation, a relation held by a variable) runs through Condition as before.

struct ConditionForm {
  enum class Kind : unsigned char { AsText, Relation, Compound };
  struct Clause {
    bool IsAnd = false;
    bool Empty = false;  // a clause word without a body: error 33 when reached
    std::unique_ptr<ConditionForm> Body;
  };
  Kind Form = Kind::AsText;
  QString Text;                            // as Condition is handed it (AsText)
  std::shared_ptr<const RelationCut> Cut;  // Relation
  std::vector<Clause> Clauses;             // Compound, from the last
  std::unique_ptr<ConditionForm> Head;     // Compound
};

std::unique_ptr<ConditionForm> CompileCondition(const QString& text, int depth) {
  auto f = std::make_unique<ConditionForm>();
  f->Text = text;
  if (depth > ConditionDepthLimit) return f;
  const QString trimmed = TrimBlanks(text);
  if (trimmed.isEmpty() || trimmed[0] != u'(') {
    if (trimmed.size() > 1024) return f;
    f->Form = ConditionForm::Kind::Relation;
    f->Cut = std::make_shared<const RelationCut>(CutRelation(trimmed));
    return f;
  }
  const int close = MatchParenQuoted(trimmed);
  if (Rt().StateCode != 0) return f;
  const QString inner = trimmed.mid(1, close - 2);
  int end = int(inner.size());
  bool found = false;
  for (;;) {
    while (end > 0 && inner[end - 1] == u' ') --end;
    if (end == 0) break;
    const int start = FindClauseStart(inner, end);
    if (start == 0) break;
    const QString clause = inner.mid(start - 1, end - start + 1);
    const QString word = clause.toUpper();
    QString body;
    ConditionForm::Clause c;
    if (word.startsWith(QLatin1String(";AND"))) { c.IsAnd = true; body = clause.mid(4); }
    else if (word.startsWith(QLatin1String(";IF"))) { c.IsAnd = true; body = clause.mid(3); }
    else if (word.startsWith(QLatin1String(";OR"))) { body = clause.mid(3); }
    else break;
    body = TrimBlanks(body);
    if (body.isEmpty()) {
      c.Empty = true;
      f->Clauses.push_back(std::move(c));
      break;
    }
    c.Body = CompileCondition(body, depth + 1);
    f->Clauses.push_back(std::move(c));
    found = true;
    end = start - 1;
  }
  if (!found && (f->Clauses.empty() || !f->Clauses.front().Empty)) {
    // A parenthesised relation: read from its text.
    f->Clauses.clear();
    return f;
  }
  if (found) f->Head = CompileCondition(inner.left(end), depth + 1);
  f->Form = ConditionForm::Kind::Compound;
  return f;
}

bool RunCondition(const ConditionForm& f) {
  if (f.Form == ConditionForm::Kind::AsText) return Condition(f.Text, false);
  ConditionDepthGuard guard;
  if (g_conditionDepth > ConditionDepthLimit) {
    Rt().StateCode = ErrIllegalCommand;
    return false;
  }
  if (f.Form == ConditionForm::Kind::Relation) return RelationOfCut(*f.Cut, false);
  bool andValue = true, orValue = false;
  for (const ConditionForm::Clause& c : f.Clauses) {
    if (c.Empty) {
      Rt().StateCode = ErrInvalidArgument;
      return false;
    }
    if (c.IsAnd) {
      const bool holds = RunCondition(*c.Body);
      if (Rt().StateCode != 0) return false;
      andValue = andValue && holds;
    } else if (!orValue) {
      orValue = RunCondition(*c.Body);
      if (Rt().StateCode != 0) return false;
    }
  }
  const bool head = RunCondition(*f.Head);
  if (Rt().StateCode != 0) return false;
  if (Ev().SyntaxCheckOnly) return false;
  return (head && andValue) || orValue;
}

// Conditions already compiled, by their text, as the relations are kept.
constexpr qsizetype ConditionCacheLimit = 4096;
QHash<QString, std::shared_ptr<const ConditionForm>> g_conditionForms;
struct LastConditionForm {
  QString Text;
  std::shared_ptr<const ConditionForm> Form;
};
LastConditionForm g_lastConditionForm;

std::shared_ptr<const ConditionForm> ConditionFormOf(const QString& text) {
  if (SameRelationText(g_lastConditionForm.Text, text)) return g_lastConditionForm.Form;
  LineForms* line = CurrentLineForms();
  std::shared_ptr<const ConditionForm> form;
  if (line) form = line->Find<ConditionForm>(&g_conditionForms, 0, text);
  if (form) {
    // kept with the line
  } else if (auto it = g_conditionForms.constFind(text); it != g_conditionForms.constEnd()) {
    form = *it;
    if (line) line->Keep(&g_conditionForms, 0, text, form);
  } else {
    // Cutting scans as reading would: its marks on the status words are not
    // the condition's own.
    RunTimeState& rt = Rt();
    const int state = rt.StateCode, error = rt.ErrorCode, type = Ev().LastResultType;
    rt.StateCode = rt.ErrorCode = 0;
    form = CompileCondition(text, 1);
    rt.StateCode = state;
    rt.ErrorCode = error;
    Ev().LastResultType = type;
    if (g_conditionForms.size() >= ConditionCacheLimit) g_conditionForms.clear();
    g_conditionForms.insert(text, form);
    if (line) line->Keep(&g_conditionForms, 0, text, form);
  }
  if (const_cast<QString&>(text).data_ptr().d_ptr() != nullptr) g_lastConditionForm = {text, form};
  return form;
}

}  // namespace

int FindClauseStart(const QString& s, int count) {
  int from = count == 0 ? int(s.size()) : std::min<int>(count, int(s.size()));
  bool single = false, dbl = false;
  int parens = 0;
  for (int p = from; p >= 1; --p) {
    QChar c = s[p - 1];
    if (c == u'\'' && !dbl) { single = !single; continue; }
    if (c == u'"' && !single) { dbl = !dbl; continue; }
    if (single || dbl) {
      const QString word = s.mid(p - 1, 4).toUpper();
      if (c == u';' && (word == QLatin1String(";ASK") || word == QLatin1String(";REM"))) return p;
      continue;
    }
    if (c == u')') ++parens;
    else if (c == u'(') { if (parens > 0) --parens; }
    else if (c == u';' && parens == 0) return p;
  }
  return 0;
}

bool EvalCondition(const QString& text) {
  // A status already set makes the scanners stop early: such a text is read as it stands.
  if (Rt().StateCode != 0 || text.size() > 4096) return Condition(text, false);
  const std::shared_ptr<const ConditionForm> form = ConditionFormOf(text);
  return RunCondition(*form);
}
