// Storage of the expression service; the default is the language's evaluator.
#include "language/expressionservice.h"

#include "language/conditions.h"
#include "language/evaluator.h"
#include "runtime/runtime.h"

namespace {
// The installed service, empty until the first Expressions() call builds the default;
// SetExpressionService(nullptr) empties it again, and the next Expressions() call then builds a
// fresh default.
std::unique_ptr<ExpressionService> g_service;
}  // namespace

bool ExpressionService::IsPlainText(const QString& text) const {
  // Stops before the last character, so "A(" counts as plain. An empty or one-character text is
  // always plain.
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    switch (text[i].unicode()) {
      case '"': case '\'': case '(': case ')': case '@': case '[': case ']':
        return false;
      default:
        break;
    }
  }
  return true;
}

bool LanguageExpressionService::IsPlainText(const QString& text) const { return ::IsPlainText(text); }

void LanguageExpressionService::Evaluate() { ::Evaluate(); }

QString LanguageExpressionService::BracketPrecedence(const QString& expression) {
  QString result;
  // When the rewrite fails, for example on unbalanced parentheses with StateCode 5, the expression
  // comes back unchanged and the failure stays in the status word.
  return ::BracketPrecedence(expression, result) ? result : expression;
}

bool LanguageExpressionService::EvalCondition(const QString& condition) { return ::EvalCondition(condition); }

ExpressionService& Expressions() {
  if (!g_service) g_service = std::make_unique<LanguageExpressionService>();
  return *g_service;
}

void SetExpressionService(std::unique_ptr<ExpressionService> service) { g_service = std::move(service); }
