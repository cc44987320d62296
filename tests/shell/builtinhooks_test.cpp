// The built-ins that reach the shell: SYSVAR through the project's folder
// check (which asks before it creates), and BACK and FORWARD through the
// navigation history.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "../support/testenv.h"
#include "language/language.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"

namespace {

QString Eval(const QString& expr) {
  Rt().StateCode = Rt().ErrorCode = 0;
  Ev().EvalDepth = 0;
  Ev().ExpressionString = expr;
  Evaluate();
  return Ev().ExpressionString;
}

TEST(BuiltinHooks, SysVarFolderGoesThroughTheProjectCheck) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Rt().DefDirectory = dir.path() + u'/';
  const QString before = Rt().DefDataDir;
  ScriptedPrompts().PushResult(mrNo);
  Eval(QStringLiteral("SYSVAR('DEFDATADIR', '%1/refused')").arg(dir.path()));
  EXPECT_EQ(Rt().StateCode, 0);
  EXPECT_EQ(Rt().DefDataDir, before);
  EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/REFUSED")));
  ASSERT_FALSE(ScriptedPrompts().History().empty());
  EXPECT_TRUE(ScriptedPrompts().History()[0].Text.contains(QLatin1String("DefDataDir")));

  ScriptedPrompts().PushResult(mrYes);
  Eval(QStringLiteral("SYSVAR('DEFDATADIR', '%1/made')").arg(dir.path()));
  EXPECT_EQ(Rt().StateCode, 0);
  EXPECT_EQ(Rt().DefDataDir, dir.path() + QStringLiteral("/MADE/"));
  EXPECT_TRUE(QFileInfo(dir.path() + QStringLiteral("/MADE")).isDir());

  // An existing folder is taken without a question, in the case it has.
  QDir(dir.path()).mkdir(QStringLiteral("Mixed"));
  const size_t asked = ScriptedPrompts().History().size();
  Eval(QStringLiteral("SYSVAR('DEFMEMDIR', '%1/mixed')").arg(dir.path()));
  EXPECT_EQ(Rt().DefMemDir, dir.path() + QStringLiteral("/Mixed/"));
  EXPECT_EQ(ScriptedPrompts().History().size(), asked);
}

TEST(BuiltinHooks, BackAndForwardStayInsideTheHistory) {
  WindowListState& w = Windows();
  w.NavigationHistory.clear();
  w.NavigationIndex = -1;
  Eval(QStringLiteral("BACK()"));
  EXPECT_EQ(Rt().StateCode, 0);
  EXPECT_EQ(w.NavigationIndex, -1);

  w.NavigationHistory = {QStringLiteral("NOWHERE1.MEM"), QStringLiteral("NOWHERE2.MEM")};
  w.NavigationIndex = 1;
  Eval(QStringLiteral("FORWARD()"));  // at the end: the index stays
  EXPECT_EQ(w.NavigationIndex, 1);
  Eval(QStringLiteral("BACK()"));  // nothing opened: the step is taken back
  EXPECT_EQ(w.NavigationIndex, 1);
  EXPECT_FALSE(w.NavigatingHistory);
}

TEST(BuiltinHooks, PriSetShowsThePrintSetupAndLeavesTheExpression) {
  QString shown;
  ScriptedPrompts().SetDialogHandler([&](QDialog& dialog) {
    shown = QString::fromLatin1(dialog.metaObject()->className());
    return 0;
  });
  EXPECT_EQ(Eval(QStringLiteral("PRISET() + 1")), "PRISET() + 1");
  ScriptedPrompts().SetDialogHandler(nullptr);
  EXPECT_EQ(Rt().StateCode, 0);
  EXPECT_EQ(shown, "TVOPrintSetup");
}

}  // namespace
