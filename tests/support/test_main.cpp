// Main of every test program: a Qt application on the offscreen platform, a fresh
// VELMORA_HOME, scripted prompts, and the shared state reset before each test.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/registry.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "shell/shell.h"
#include "support/testenv.h"

namespace {

class ResetEachTest : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { ResetTestState(); }
};

}  // namespace

void ResetTestState(bool freshHome) {
  // Every test gets its own per-user folder: registry store, secret key, histories.
  static std::unique_ptr<QTemporaryDir> home;
  if (freshHome || !home) {
    home = std::make_unique<QTemporaryDir>();
    qputenv("VELMORA_HOME", home->path().toUtf8());
  }
  // A test that moved the process's folder (a folder list does) leaves it behind.
  static const QString startFolder = QDir::currentPath();
  QDir::setCurrent(startFolder);
  ForgetRegistryStore();
  ResetSystem();
  SetPromptService(std::make_unique<ScriptedPromptService>());
}

ScriptedPromptService& ScriptedPrompts() { return static_cast<ScriptedPromptService&>(Prompts()); }

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;  // until the first test makes its own
  qputenv("VELMORA_HOME", home.path().toUtf8());
  // ODBC data sources go to a file of the run, never to the user's own.
  QTemporaryDir odbc;
  if (qEnvironmentVariableIsEmpty("ODBCINI")) qputenv("ODBCINI", odbc.filePath("odbc.ini").toUtf8());
  QApplication app(argc, argv);
  InstallSystem();
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new ResetEachTest);
  return RUN_ALL_TESTS();
}
