// The real main window over a small project in a temporary folder, for tests
// that go through its menus, timers and actions.
#pragma once

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "language/varstore.h"
#include "runtime/errorcodes.h"
#include "runtime/folders.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "shell/application.h"
#include "shell/mainform.h"
#include "shell/startup.h"
#include "support/testenv.h"

class ShellWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    QGuiApplication::setQuitOnLastWindowClosed(false);
    prompts = &ScriptedPrompts();
    Start();
  }
  void TearDown() override { Stop(); }

  void Start() {
    const QByteArray folder = QDir::toNativeSeparators(project.path()).toUtf8() + '/';
    ini = project.filePath("test.ini");
    Write("test.ini", "[Velmora_Main]\r\nDefDirectory=" + folder + "\r\nDefProgramDir=" + folder +
                          "\r\nDefMemDir=" + folder + "\r\nDefWpDir=" + folder + "\r\nDefScreenDir=" + folder +
                          "\r\n" + extraIni);
    SetCommandLine({QStringLiteral("velmora"), ini});
    CreateApplicationForms();
    main = Forms().MainForm;
    ASSERT_TRUE(main && main->StartupSucceeded());
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    main->activateWindow();
    QTest::qWait(10);
  }
  void Stop() {
    DestroyApplicationForms();
    RemoveWorkingFolder();
    main = nullptr;
  }
  // A fresh system over the same project folder.
  void Restart() {
    Stop();
    ResetTestState(false);
    prompts = &ScriptedPrompts();
    Start();
  }

  void Write(const char* name, const QByteArray& bytes) {
    QFile f(project.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }

  // A menu item triggered as a click on it does.
  void Trigger(const char* name) {
    QAction* a = main->MenuItem(QString::fromLatin1(name));
    ASSERT_NE(a, nullptr) << name;
    ASSERT_TRUE(a->isEnabled()) << name;
    a->trigger();
    QCoreApplication::processEvents();
  }
  // The File menu opens (its items follow the active window), then closes.
  void OpenFileMenu() {
    auto* file = main->SysIntMainMenu->findChild<QMenu*>(QStringLiteral("FileItem"));
    ASSERT_NE(file, nullptr);
    file->popup(QPoint(0, 0));
    QCoreApplication::processEvents();
    file->hide();
  }
  // The error dialogs shown so far, by their text.
  std::vector<QString> ErrorDialogs() const {
    std::vector<QString> out;
    for (const auto& asked : prompts->History())
      if (asked.What == u"dialog") out.push_back(asked.Text);
    return out;
  }
  std::string ReportedCodes() const {
    return "ErrorCode " + std::to_string(Rt().ErrorCode) + " StateCode " + std::to_string(Rt().StateCode) +
           " ReportedError " + std::to_string(Rt().ReportedError);
  }
  QString Var(const QString& name) const {
    const QString file = Vars().CurrentMemoryFile();
    const int row = Vars().FindVar(file, name);
    return row < 0 ? QString() : Vars().VarValue(file, row);
  }

  QTemporaryDir project;
  QString ini;
  QByteArray extraIni;
  TSysIntMainForm* main = nullptr;
  ScriptedPromptService* prompts = nullptr;
};
