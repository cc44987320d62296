// A small stand-in evaluator for the interpreter's tests: quoted texts, "@NAME"
// variables from a table, and conditions "A=B" over variables and literals.
// Anything else fails with StateCode 5, as a real evaluator does for bad syntax.
#pragma once

#include <QMap>
#include <functional>

#include "interpreter/interpstate.h"
#include "language/expressionservice.h"
#include "runtime/runtime.h"
#include "language/evalstate.h"

class FakeEvaluator : public ExpressionService {
 public:
  QMap<QString, QString> Variables;
  // Runs when "@HOOK" is evaluated (to issue a nested command, for instance).
  std::function<void()> Hook;
  int Evaluations = 0;

  void Evaluate() override {
    ++Evaluations;
    QString e = Ev().ExpressionString.trimmed();
    if (e == u"@HOOK") {
      if (Hook) Hook();
      Ev().ExpressionString = QStringLiteral("HOOKED");
      return;
    }
    if (e.size() >= 2 && (e[0] == u'\'' || e[0] == u'"') && e.back() == e[0]) {
      Ev().ExpressionString = e.mid(1, e.size() - 2);
      return;
    }
    const QString name = e.startsWith(u'@') ? e.mid(1).toUpper() : e.toUpper();
    if (Variables.contains(name)) {
      Ev().ExpressionString = Variables[name];
      return;
    }
    if (IsPlainText(e)) return;
    Rt().StateCode = ErrSyntax;
  }

  QString BracketPrecedence(const QString& expression) override { return expression; }

  bool EvalCondition(const QString& condition) override {
    if (Ev().SyntaxCheckOnly) return false;
    const QStringList sides = condition.split(u'=');
    if (sides.size() != 2) {
      Rt().StateCode = ErrSyntax;
      return false;
    }
    return Value(sides[0]) == Value(sides[1]);
  }

 private:
  QString Value(const QString& side) const {
    const QString t = side.trimmed().toUpper();
    return Variables.value(t, t);
  }
};

// Installs a FakeEvaluator for one test and returns it.
inline FakeEvaluator& InstallFakeEvaluator() {
  auto fake = std::make_unique<FakeEvaluator>();
  FakeEvaluator& ref = *fake;
  SetExpressionService(std::move(fake));
  return ref;
}
