// Parsing and evaluating filter expressions.
#include "platform/database/filterexpr.h"

#include <vector>

#include "platform/database/dataset.h"
#include "platform/database/dberrors.h"
#include "core/convert.h"

// Parses a filter text into a tree of FilterExpression nodes and evaluates that tree against a
// data set's current record. The Parser reads one token ahead and descends by precedence: OR binds
// loosest, then AND, then NOT and parentheses, and last a single comparison of a field with a
// quoted text, a number or NULL. Each comparison is evaluated against the field's current value,
// either as text or as numbers depending on the field's storage and the constant's type, under the
// foCaseInsensitive and foNoPartialCompare options. Malformed text raises a database error that
// quotes the whole expression.
struct FilterExpression {
  // And and Or nodes hold two operands and Not holds one. The leaf kinds hold none and use field,
  // plus op and value for Compare.
  enum Kind { And, Or, Not, Compare, IsNull, IsNotNull } kind = Compare;
  std::vector<std::shared_ptr<FilterExpression>> operands;
  QString field;
  QString op;      // for Compare
  QVariant value;  // QString or double
};

namespace {

struct Token {
  enum Kind { End, Word, Name, Text, Number, Op, Open, Close } kind = End;
  QString text;
};

class Parser {
 public:
  // The constructor reads the first token, so Parse starts with token_ already current.
  Parser(const QString& text, const QObject* component) : text_(text), component_(component) { Advance(); }

  std::shared_ptr<FilterExpression> Parse() {
    auto e = ParseOr();
    // Text left over after a complete expression, such as a stray ")", raises instead of being
    // ignored.
    if (token_.kind != Token::End) Fail();
    return e;
  }

 private:
  [[noreturn]] void Fail() const {
    DatabaseError(QStringLiteral("Filter expression incorrectly formed: %1").arg(text_), component_);
  }

  bool IsWord(const char* word) const {
    return token_.kind == Token::Word && token_.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
  }

  void Advance() {
    while (at_ < text_.size() && text_[at_].isSpace()) ++at_;
    token_ = Token();
    if (at_ >= text_.size()) return;
    QChar c = text_[at_];
    if (c == u'(') { token_.kind = Token::Open; ++at_; return; }
    if (c == u')') { token_.kind = Token::Close; ++at_; return; }
    if (c == u'\'') {
      token_.kind = Token::Text;
      for (++at_;; ++at_) {
        if (at_ >= text_.size()) Fail();
        if (text_[at_] == u'\'') {
          // Two quotes inside a quoted text stand for one, so 'O''Neil' gives O'Neil. A quote that
          // is never closed raises.
          if (at_ + 1 < text_.size() && text_[at_ + 1] == u'\'') { token_.text += u'\''; ++at_; continue; }
          ++at_;
          return;
        }
        token_.text += text_[at_];
      }
    }
    if (c == u'[') {
      // A bracketed name runs to the next "]" and can hold characters a bare word cannot, such as
      // the space in [Order Date].
      int end = text_.indexOf(u']', at_);
      if (end < 0) Fail();
      token_.kind = Token::Name;
      token_.text = text_.mid(at_ + 1, end - at_ - 1);
      at_ = end + 1;
      return;
    }
    if (c == u'=' || c == u'<' || c == u'>') {
      token_.kind = Token::Op;
      token_.text = c;
      ++at_;
      // A following "=" joins any operator character, and ">" joins only "<", so "<=", ">=" and
      // "<>" each become one token.
      if (at_ < text_.size() && (text_[at_] == u'=' || (c == u'<' && text_[at_] == u'>'))) token_.text += text_[at_++];
      return;
    }
    if (c.isDigit() || c == u'-' || c == u'.') {
      int start = at_++;
      while (at_ < text_.size() && (text_[at_].isDigit() || text_[at_] == u'.' || text_[at_] == u'E' ||
                                    text_[at_] == u'e'))
        ++at_;
      token_.kind = Token::Number;
      token_.text = text_.mid(start, at_ - start);
      return;
    }
    // Bare words cover field names as well as the keywords AND, OR, NOT, IS and NULL, which IsWord
    // tells apart later without regard to case.
    if (c.isLetter() || c == u'_') {
      int start = at_;
      while (at_ < text_.size() && (text_[at_].isLetterOrNumber() || text_[at_] == u'_')) ++at_;
      token_.kind = Token::Word;
      token_.text = text_.mid(start, at_ - start);
      return;
    }
    // Any other character, such as "!", raises.
    Fail();
  }

  std::shared_ptr<FilterExpression> Join(FilterExpression::Kind kind, std::shared_ptr<FilterExpression> a,
                                         std::shared_ptr<FilterExpression> b) {
    auto e = std::make_shared<FilterExpression>();
    e->kind = kind;
    e->operands = {std::move(a), std::move(b)};
    return e;
  }

  std::shared_ptr<FilterExpression> ParseOr() {
    auto e = ParseAnd();
    // The loop makes OR left-associative: "a=1 OR b=2 OR c=3" becomes Or(Or(a,b),c). AND below
    // works the same way.
    while (IsWord("OR")) { Advance(); e = Join(FilterExpression::Or, e, ParseAnd()); }
    return e;
  }

  std::shared_ptr<FilterExpression> ParseAnd() {
    auto e = ParseNot();
    while (IsWord("AND")) { Advance(); e = Join(FilterExpression::And, e, ParseNot()); }
    return e;
  }

  std::shared_ptr<FilterExpression> ParseNot() {
    // NOT calls itself and binds tighter than AND, so "NOT a=1 AND b=2" negates only the first
    // comparison.
    if (IsWord("NOT")) {
      Advance();
      auto e = std::make_shared<FilterExpression>();
      e->kind = FilterExpression::Not;
      e->operands = {ParseNot()};
      return e;
    }
    if (token_.kind == Token::Open) {
      Advance();
      auto e = ParseOr();
      if (token_.kind != Token::Close) Fail();
      Advance();
      return e;
    }
    return ParseComparison();
  }

  std::shared_ptr<FilterExpression> ParseComparison() {
    // A comparison must start with a field name, either bare or bracketed; a constant on the left
    // raises.
    if (token_.kind != Token::Word && token_.kind != Token::Name) Fail();
    auto e = std::make_shared<FilterExpression>();
    e->field = token_.text;
    Advance();
    if (IsWord("IS")) {
      Advance();
      e->kind = FilterExpression::IsNull;
      if (IsWord("NOT")) { e->kind = FilterExpression::IsNotNull; Advance(); }
      if (!IsWord("NULL")) Fail();
      Advance();
      return e;
    }
    if (token_.kind != Token::Op) Fail();
    e->op = token_.text;
    Advance();
    if (token_.kind == Token::Text) {
      e->value = token_.text;
    } else if (token_.kind == Token::Number) {
      bool ok = false;
      double d = token_.text.toDouble(&ok);  // C-locale digits, as the expression is code
      if (!ok) Fail();
      e->value = d;
    } else if (IsWord("NULL")) {
      // "= NULL" becomes IS NULL and "<> NULL" becomes IS NOT NULL. Any other operator before NULL
      // is also taken as IS NULL.
      e->kind = e->op == u"<>" ? FilterExpression::IsNotNull : FilterExpression::IsNull;
    } else {
      Fail();
    }
    Advance();
    return e;
  }

  QString text_;
  const QObject* component_;
  int at_ = 0;
  Token token_;
};

// order is negative, zero or positive. Any op not matched by the earlier tests is treated as ">=".
bool CompareResult(int order, const QString& op) {
  if (op == u"=") return order == 0;
  if (op == u"<>") return order != 0;
  if (op == u"<") return order < 0;
  if (op == u">") return order > 0;
  if (op == u"<=") return order <= 0;
  return order >= 0;
}

bool EvaluateCompare(const FilterExpression& e, const TDataSet& ds, int options) {
  TField* field = ds.FieldByName(e.field);
  QVariant have = field->Value();
  // A null field fails every comparison, including "<>"; only IS NULL matches it.
  if (!have.isValid()) return false;
  // The text path is taken when the field is held as text or when the constant was quoted.
  if (StorageOf(field->DataType()) == FieldStorage::Text || e.value.typeId() == QMetaType::QString) {
    QString h = field->AsString(), w = e.value.typeId() == QMetaType::QString ? e.value.toString()
                                                                               : FloatToText(e.value.toDouble());
    Qt::CaseSensitivity cs = options & foCaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // A quoted constant ending in "*" matches by prefix unless foNoPartialCompare is set. For
    // example, Name = 'Sm*' keeps Smith and Smythe, and "<>" keeps every other name. The other
    // operators compare the "*" as an ordinary character.
    if (!(options & foNoPartialCompare) && w.endsWith(u'*') && (e.op == u"=" || e.op == u"<>")) {
      bool prefix = h.startsWith(w.chopped(1), cs);
      return e.op == u"=" ? prefix : !prefix;
    }
    if (StorageOf(field->DataType()) != FieldStorage::Text) {
      // A quoted constant against a number or date: compare as the field's values.
      QVariant want = field->Coerce(w);
      if (!want.isValid()) return false;
      double a = have.toDouble(), b = want.toDouble();
      return CompareResult(a < b ? -1 : a > b ? 1 : 0, e.op);
    }
    return CompareResult(h.compare(w, cs), e.op);
  }
  // A number constant against a number or date field compares as doubles, so Amount > 100 tests
  // the stored value against 100.0.
  double a = have.toDouble(), b = e.value.toDouble();
  return CompareResult(a < b ? -1 : a > b ? 1 : 0, e.op);
}

}  // namespace

std::shared_ptr<FilterExpression> ParseFilter(const QString& text, const QObject* component) {
  return Parser(text, component).Parse();
}

bool EvaluateFilter(const FilterExpression& e, const TDataSet& ds, int options) {
  switch (e.kind) {
    case FilterExpression::And:
      return EvaluateFilter(*e.operands[0], ds, options) && EvaluateFilter(*e.operands[1], ds, options);
    case FilterExpression::Or:
      return EvaluateFilter(*e.operands[0], ds, options) || EvaluateFilter(*e.operands[1], ds, options);
    case FilterExpression::Not: return !EvaluateFilter(*e.operands[0], ds, options);
    case FilterExpression::IsNull: return ds.FieldByName(e.field)->IsNull();
    case FilterExpression::IsNotNull: return !ds.FieldByName(e.field)->IsNull();
    case FilterExpression::Compare: return EvaluateCompare(e, ds, options);
  }
  return false;
}
