// Fixture of the tests that open screens in the real main window with GE and
// read them back from the open screens list; tables and sessions go after.
#pragma once

#include <QCoreApplication>

#include "database/datafiles.h"
#include "interpreter/interpstate.h"
#include "platform/database/session.h"
#include "runtime/windowlists.h"
#include "screens/screens.h"
#include "shell/shelltestfixture.h"

class ScreenWindowTest : public ShellWindowTest {
 protected:
  void TearDown() override {
    ShellWindowTest::TearDown();
    ResetDataFiles();
    ResetSession();
  }
  QString Path(const char* name) const { return project.filePath(QString::fromLatin1(name)); }
  TSysDBBrowseForm* Open(const char* name) {
    const CommandOutcome out = RunIssuedCommand(QStringLiteral("GE [") + QString::fromLatin1(name));
    EXPECT_EQ(out.ErrorCode, 0) << name << ' ' << ReportedCodes();
    QCoreApplication::processEvents();
    return qobject_cast<TSysDBBrowseForm*>(Windows().OpenScreens.Find(Path(name).toUpper()));
  }
};
