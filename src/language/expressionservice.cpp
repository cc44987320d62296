// Storage of the expression service and the default that needs no evaluator.
#include "language/expressionservice.h"

#include "shell/runtime.h"

namespace {
std::unique_ptr<ExpressionService> g_service;
}  // namespace

bool ExpressionService::IsPlainText(const QString& text) const {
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

void PlainTextOnlyService::Evaluate() {
  if (!IsPlainText(Rt().ExpressionString)) Rt().StateCode = EvaluatorMissingCode;
}

bool PlainTextOnlyService::EvalCondition(const QString&) {
  Rt().StateCode = EvaluatorMissingCode;
  return false;
}

ExpressionService& Expressions() {
  if (!g_service) g_service = std::make_unique<PlainTextOnlyService>();
  return *g_service;
}

void SetExpressionService(std::unique_ptr<ExpressionService> service) { g_service = std::move(service); }
