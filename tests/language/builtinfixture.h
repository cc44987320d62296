// Fixture of the built-in function tests: the language state fresh with the
// built-ins registered, the clock fixed on 15 June 2024, and a way to call a
// built-in by name as the evaluator does, to see its own result text before
// the evaluator types and formats it.
#pragma once

#include "langfixture.h"
#include "core/clock.h"
#include "core/formatsettings.h"
#include "language/evalstate.h"
#include "runtime/runtime.h"

// One call and what it must give: the result text, or the status code.
struct BuiltinCase {
  const char* Name;
  const char* Args;
  const char* Result;  // compared when Code is 0
  int Code = 0;        // StateCode expected
};

class BuiltinTest : public LanguageTest {
 protected:
  void SetUp() override {
    LanguageTest::SetUp();
    RegisterBuiltins();
    SetClock(std::make_unique<FixedClock>(QDateTime(QDate(2024, 6, 15), QTime(12, 0))));
  }
  void TearDown() override {
    SetClock(nullptr);
    LanguageTest::TearDown();
  }

  // Calls the built-in that name picks in the table with the argument text,
  // from inside an evaluation as the evaluator does; the raw result comes back
  // and a failure is in the status words.
  QString Call(const QString& name, const QString& args) {
    Rt().StateCode = 0;
    Rt().ErrorCode = 0;
    const QString upper = name.toUpper();
    const BuiltinKeyEntry* entry = FindFunctionKey(MakeFunctionKey(upper));
    const BuiltinCandidate* candidate = entry ? MatchCandidate(*entry, upper) : nullptr;
    if (!candidate) {
      ADD_FAILURE() << "no built-in for " << name.toStdString();
      return {};
    }
    QString result;
    Ev().EvalDepth = 1;
    candidate->Function(args, result);
    Ev().EvalDepth = 0;
    return result;
  }

  // Runs a table of cases; each failure names its case.
  void Check(std::initializer_list<BuiltinCase> cases) {
    for (const BuiltinCase& c : cases) {
      const QString result = Call(QString::fromLatin1(c.Name), QString::fromUtf8(c.Args));
      const QString label = QStringLiteral("%1(%2)").arg(QString::fromLatin1(c.Name), QString::fromUtf8(c.Args));
      EXPECT_EQ(State(), c.Code) << label.toStdString();
      if (c.Code == 0) {
        EXPECT_EQ(result, QString::fromUtf8(c.Result)) << label.toStdString();
      }
    }
  }
};

// Every test leaves the services of the built-ins as it found them.
class HookedBuiltinTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    saved_ = BuiltinHooks();
  }
  void TearDown() override {
    BuiltinHooks() = saved_;
    BuiltinTest::TearDown();
  }

 private:
  BuiltinServices saved_;
};
