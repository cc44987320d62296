// The SQL connector's set-up belongs to the start: the user data source is
// written when a driver is installed, and the user is told when none is.
#include <QFile>
#include <gtest/gtest.h>

#include "platform/database/connector.h"
#include "support/endtoend.h"

namespace {

TEST(ConnectorAtStart, TheStartWritesTheUserDataSourceOrSaysTheDriverIsMissing) {
  if (VelmoraBinary().isEmpty()) GTEST_SKIP() << "VELMORA_BINARY is set by CTest";
  EndToEndProject project;
  ASSERT_TRUE(project.Valid());
  const QString ini = project.WriteProjectIni();
  QFile::remove(UserOdbcIni());
  const EndToEndRun run = project.Run(ini, QStringLiteral("EX SYS"), 30000);
  ASSERT_TRUE(run.Finished) << run.Output.toStdString();
  EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
  QFile odbc(UserOdbcIni());
  const QByteArray written = odbc.open(QIODevice::ReadOnly) ? odbc.readAll() : QByteArray();
  if (!InstalledMySqlDrivers().empty()) {
    EXPECT_TRUE(written.contains("[VOMySQL]")) << written.constData();
  } else {
    EXPECT_FALSE(written.contains("[VOMySQL]"));
    EXPECT_TRUE(run.Output.contains(QStringLiteral("needs to be installed"))) << run.Output.toStdString();
  }
}

}  // namespace
