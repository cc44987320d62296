// The precedence rewrite. The evaluator itself reads every level strictly from
// left to right with the right operand taking the rest of the text, so the
// usual precedence is put in as parentheses before the outermost evaluation:
// a first pass closes the groups of * and / (and ^) against + and -, a second
// pass (LeftAssociate) makes each level associate to the left. Argument lists
// of calls and subscripts are copied unchanged; their owners rewrite them.
#include <QHash>
#include <QVarLengthArray>
#include <memory>
#include <vector>

#include "core/formatsettings.h"
#include "core/lineforms.h"
#include "language/evalstate.h"

#include "language/evaluator.h"
#include "language/levelscan.h"
#include "runtime/runtime.h"

namespace {

// Deeper groups than this cannot be evaluated anyway (the frame stack is
// smaller); the bound keeps a hostile text from exhausting the machine stack.
constexpr int RewriteDepthLimit = 256;
int g_rewriteDepth = 0;

struct PrecedenceDepthGuard {
  PrecedenceDepthGuard() { ++g_rewriteDepth; }
  ~PrecedenceDepthGuard() { --g_rewriteDepth; }
  bool TooDeep() const { return g_rewriteDepth > RewriteDepthLimit; }
};

bool IsPrecedenceOperator(QChar c) {
  return c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'^';
}

bool HasOperatorChar(const QString& s) {
  for (QChar c : s)
    if (IsPrecedenceOperator(c)) return true;
  return false;
}

struct RawToken {
  TokenKind Kind;
  QChar Op;                // the operator character of an operator token
  QStringView Text;        // the token as written, leading blanks included
  QString Group;           // a group: its leading blanks and its rewritten inside in parentheses
  QStringView Raw() const { return Kind == TokenKind::Group ? QStringView(Group) : Text; }
};

using GroupRewrite = bool (*)(const QString&, QString&);

// The tokens of one level with their raw text; group insides go through rewrite.
// Most levels hold a few tokens: they stay on the stack.
using LevelTokens = QVarLengthArray<RawToken, 8>;

bool ReadLevel(const QString& text, LevelTokens& out, GroupRewrite rewrite) {
  LevelScanner scanner(text);
  LevelToken t;
  while (scanner.Next(t)) {
    if (t.Open >= 0 && Rt().StateCode != 0) return false;
    RawToken raw{t.Kind, t.Op, QStringView(text).mid(t.Start, t.Size), {}};
    if (t.Kind == TokenKind::Group) {
      QString rewritten;
      const qsizetype end = t.Start + t.Size;
      if (!rewrite(text.mid(t.Open + 1, end - t.Open - 2), rewritten)) return false;
      raw.Group.reserve(t.Open - t.Start + rewritten.size() + 2);
      raw.Group.append(QStringView(text).mid(t.Start, t.Open - t.Start)).append(u'(').append(rewritten).append(u')');
    }
    out.push_back(std::move(raw));
  }
  return !scanner.Failed();
}

// Removes the pair closed by the last ")" of r unless a *, / or ^ stands inside it.
void DropRedundantPair(QString& r, bool skipQuoted) {
  int count = 0;
  bool single = false, dbl = false;
  for (qsizetype i = r.size() - 1; i >= 0; --i) {
    QChar c = r[i];
    if (skipQuoted) {
      if (c == u'\'' && !dbl) { single = !single; continue; }
      if (c == u'"' && !single) { dbl = !dbl; continue; }
      if (single || dbl) continue;
    }
    if (c == u')') {
      ++count;
    } else if (c == u'(') {
      if (--count == 0) {
        r.chop(1);
        r.remove(i, 1);
        return;
      }
    } else if (c == u'*' || c == u'/' || c == u'^') {
      return;
    }
  }
}

bool LeftAssociate(const QString& text, QString& result);

bool FirstPass(const QString& text, QString& r) {
  LevelTokens tokens;
  if (!ReadLevel(text, tokens, BracketPrecedence)) return false;
  r.clear();
  r.reserve(text.size() + 8);
  bool openPending = true, closePending = false;
  bool addSub = false, mulDiv = false, power = false;
  TokenKind prev = TokenKind::None;
  bool first = true;
  for (const RawToken& t : tokens) {
    bool openAfter = false;  // a "(" follows the token's own text
    if (t.Kind == TokenKind::Operator && prev != TokenKind::Operator) {
      if (t.Op == u'^') power = true;
      else if (t.Op == u'*' || t.Op == u'/') mulDiv = true;
      else addSub = true;
      if (power && (mulDiv || addSub)) {
        closePending = true;
        power = mulDiv = addSub = false;
      }
      if (mulDiv && addSub) {
        closePending = true;
        mulDiv = addSub = false;
      }
      if (addSub && !mulDiv && !power && !first) {
        r += u')';
        openAfter = true;
      }
      addSub = false;
    }
    if (openPending) {
      r += u'(';
      openPending = false;
    }
    if (closePending) {
      r += u')';
      openPending = true;
      closePending = false;
      DropRedundantPair(r, false);
    }
    prev = t.Kind;
    r += t.Raw();
    if (openAfter) r += u'(';
    first = false;
  }
  if (openPending) return true;
  r += u')';
  // MatchParenQuoted cannot fail here: every "(" written above was closed.
  if (MatchParenQuoted(r) == r.size()) r = r.mid(1, r.size() - 2);
  else DropRedundantPair(r, true);
  return true;
}

bool LeftAssociate(const QString& text, QString& result) {
  PrecedenceDepthGuard guard;
  if (guard.TooDeep()) {
    Rt().StateCode = ErrIllegalCommand;
    return false;
  }
  int operators = 0;
  for (QChar c : text)
    if (IsPrecedenceOperator(c)) ++operators;
  if (operators < 2) {
    result = text;
    return true;
  }
  LevelTokens tokens;
  if (!ReadLevel(text, tokens, LeftAssociate)) return false;
  const QString kinds = QStringLiteral("+-*/^");
  bool seen[5] = {false, false, false, false, false};
  bool anySeen = false;
  TokenKind prev = TokenKind::None;
  result.clear();
  for (const RawToken& t : tokens) {
    // A sign (an operator at the start or after another) is part of its operand.
    if (t.Kind == TokenKind::Operator && prev != TokenKind::None && prev != TokenKind::Operator) {
      qsizetype k = kinds.indexOf(t.Op);
      bool firstOfAll = !seen[k] && !anySeen;
      if (!firstOfAll) result = u'(' + result + u')';
      seen[k] = true;
      anySeen = true;
    }
    result += t.Raw();
    prev = t.Kind;
  }
  return true;
}

}  // namespace

namespace {

bool Rewrite(const QString& expr, QString& result) {
  if (!HasOperatorChar(expr)) {
    result = expr;
    return true;
  }
  PrecedenceDepthGuard guard;
  if (guard.TooDeep()) {
    Rt().StateCode = ErrIllegalCommand;
    return false;
  }
  QString first;
  if (!FirstPass(expr, first)) return false;
  return LeftAssociate(first, result);
}

// Rewrites already made, by their text. The rewrite depends on the text alone,
// apart from what the scanner leaves behind: a quoted text among the tokens
// makes the result type text, which is repeated from the entry.
struct Rewritten {
  QString Text;
  bool QuotedText = false;
};
constexpr qsizetype RewriteCacheLimit = 4096;
constexpr qsizetype CachedTextLimit = 1024;
QHash<QString, Rewritten> g_rewrites;
QChar g_rewriteSeparator;
// The last few rewrites by the identity of their text (an entry holds it, so
// the same address and length are the same characters): a statement's text,
// kept by the command that runs it again and again, is found without hashing.
struct RecentRewrite {
  QString Expr;
  Rewritten Result;
};
RecentRewrite g_recentRewrites[16];

RecentRewrite& RecentSlot(const QString& expr) {
  const auto a = quint64(reinterpret_cast<quintptr>(expr.constData()));
  return g_recentRewrites[size_t(((a >> 4) * 0x9E3779B97F4A7C15ull) >> 60)];
}

// Moves whenever the rewrites are let go, so that those kept with program
// lines under an older reading are passed over.
quint64 g_rewriteGeneration = 1;

void ClearRecentRewrites() {
  for (RecentRewrite& r : g_recentRewrites) r = RecentRewrite();
  ++g_rewriteGeneration;
}

}  // namespace

bool BracketPrecedence(const QString& expr, QString& result) {
  // Inside a rewrite, with a status already set (the scanner then stops at the
  // first group), or for a long text, the rewrite is made afresh.
  if (g_rewriteDepth > 0 || Rt().StateCode != 0 || expr.size() > CachedTextLimit) return Rewrite(expr, result);
  if (!HasOperatorChar(expr)) {
    result = expr;
    return true;
  }
  if (g_rewriteSeparator != Formats().DecimalSeparator) {
    g_rewrites.clear();
    ClearRecentRewrites();
    g_rewriteSeparator = Formats().DecimalSeparator;
  }
  const bool owned = const_cast<QString&>(expr).data_ptr().d_ptr() != nullptr;
  RecentRewrite& recent = RecentSlot(expr);
  if (owned && recent.Expr.constData() == expr.constData() && recent.Expr.size() == expr.size()) {
    if (recent.Result.QuotedText) Ev().LastResultType = rtText;
    result = recent.Result.Text;
    return true;
  }
  LineForms* line = CurrentLineForms();
  if (line)
    if (std::shared_ptr<const Rewritten> kept = line->Find<Rewritten>(&g_rewrites, g_rewriteGeneration, expr)) {
      if (kept->QuotedText) Ev().LastResultType = rtText;
      result = kept->Text;
      if (owned) recent = {expr, *kept};
      return true;
    }
  if (auto it = g_rewrites.constFind(expr); it != g_rewrites.constEnd()) {
    if (it->QuotedText) Ev().LastResultType = rtText;
    result = it->Text;
    if (owned) recent = {expr, *it};
    if (line) line->Keep(&g_rewrites, g_rewriteGeneration, expr, std::make_shared<const Rewritten>(*it));
    return true;
  }
  const int typeBefore = Ev().LastResultType;
  Ev().LastResultType = rtOther;
  if (!Rewrite(expr, result)) {
    if (Ev().LastResultType != rtText) Ev().LastResultType = typeBefore;
    return false;
  }
  const bool quoted = Ev().LastResultType == rtText;
  if (!quoted) Ev().LastResultType = typeBefore;
  if (g_rewrites.size() >= RewriteCacheLimit) g_rewrites.clear();
  g_rewrites.insert(expr, {result, quoted});
  if (owned) RecentSlot(expr) = {expr, {result, quoted}};
  if (line) line->Keep(&g_rewrites, g_rewriteGeneration, expr, std::make_shared<const Rewritten>(Rewritten{result, quoted}));
  return true;
}

void ClearRewriteCache() {
  g_rewrites.clear();
  ClearRecentRewrites();
}
