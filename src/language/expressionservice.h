// The seam between the interpreter and the expression evaluator.
//
// Verbs and options hand every argument that is not plain text to the
// evaluator, and ";IF"/";OR" hand their conditions to the condition layer. The
// interpreter reaches both through this interface so that its tests can put a
// small fake in place; the service in use by default is the language's own
// evaluator (evaluator.h, conditions.h).
//
// Protocol of Evaluate (the shared in/out text): the caller stores the expression
// in Ev().ExpressionString, calls Evaluate, and reads the result from the same
// string; a failure is only in the status words.
#pragma once

#include <QString>
#include <memory>
#include "language/evalstate.h"

class ExpressionService {
 public:
  virtual ~ExpressionService() = default;
  // True when the text needs no evaluation: none of  " ' ( ) @ [ ]  occurs before
  // its last character.
  virtual bool IsPlainText(const QString& text) const;
  // Evaluates Ev().ExpressionString in place.
  virtual void Evaluate() = 0;
  // The precedence rewrite applied to a whole expression before evaluating it.
  virtual QString BracketPrecedence(const QString& expression) = 0;
  // A condition of ";IF"/";OR" (clause words included): true or false, failures
  // in the status words.
  virtual bool EvalCondition(const QString& condition) = 0;
  // True for the language's own service, whose evaluation callers may take
  // the short ways of evaluator.h.
  virtual bool IsLanguageEvaluator() const { return false; }
};

// The service in use; the default one until SetExpressionService installs another.
ExpressionService& Expressions();
// Installs a service; nullptr puts the default back.
void SetExpressionService(std::unique_ptr<ExpressionService> service);

// The default service: the language's evaluator and conditions.
class LanguageExpressionService : public ExpressionService {
 public:
  bool IsPlainText(const QString& text) const override;
  void Evaluate() override;
  QString BracketPrecedence(const QString& expression) override;
  bool EvalCondition(const QString& condition) override;
  bool IsLanguageEvaluator() const override { return true; }
};
