// Whole-or-nothing writes, the clean-up of temporaries a killed writer left,
// and reads whose memory follows the file rather than the limit.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/inifile.h"
#include "platform/registry.h"
#include "platform/safefile.h"
#include "platform/userfolder.h"

namespace {

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A process id that no running process has: one that has just ended.
qint64 EndedProcessId() {
  QProcess p;
  p.start(QStringLiteral("true"), {});
  if (!p.waitForStarted()) return 0;
  const qint64 pid = p.processId();
  p.waitForFinished();
  return pid;
}

TEST(SafeFile, AWriteReplacesTheFileWholeAndKeepsItsPermissions) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("A.MEM"));
  ASSERT_TRUE(Write(path, "old"));
  ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
  ASSERT_EQ(WriteFileAtomically(path, "new contents"), SafeWriteResult::Ok);
  EXPECT_EQ(Read(path), QByteArray("new contents"));
  const QFile::Permissions modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                      QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                                      QFile::ExeOther;
  EXPECT_EQ(QFile::permissions(path) & modeBits, QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

  // A folder that cannot take the temporary leaves the old file alone.
  EXPECT_EQ(WriteFileAtomically(dir.filePath(QStringLiteral("missing/B.MEM")), "x"), SafeWriteResult::CannotCreate);
  EXPECT_EQ(Read(path), QByteArray("new contents"));
}

TEST(SafeFile, TemporariesOfEndedWritersGoAndThoseOfLiveOnesAndOthersStay) {
  QTemporaryDir dir;
  const qint64 ended = EndedProcessId();
  ASSERT_GT(ended, 0);
  const QString stale = dir.filePath(QStringLiteral(".A.MEM.%1.vtmp").arg(ended));
  const QString live = dir.filePath(QStringLiteral(".B.MEM.%1.vtmp").arg(qint64(::getppid())));
  const QString own = SafeWriteTemporaryName(dir.filePath(QStringLiteral("C.MEM")));
  const QString notOurs = dir.filePath(QStringLiteral(".notes.vtmp"));
  const QString userFile = dir.filePath(QStringLiteral("A.MEM.123.vtmp"));
  for (const QString& p : {stale, live, own, notOurs, userFile}) ASSERT_TRUE(Write(p, "x"));

  ASSERT_EQ(WriteFileAtomically(dir.filePath(QStringLiteral("D.MEM")), "d"), SafeWriteResult::Ok);
  EXPECT_FALSE(QFile::exists(stale));
  for (const QString& p : {live, own, notOurs, userFile}) EXPECT_TRUE(QFile::exists(p)) << p.toStdString();
  EXPECT_EQ(RemoveStaleTemporaries(dir.path()), 0);
}

TEST(SafeFile, ABoundedReadGivesAtMostOneByteOverTheLimit) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("f"));
  const struct {
    int size;
    qint64 limit;
    int expected;
  } cases[] = {{0, 10, 0}, {10, 10, 10}, {11, 10, 11}, {200000, 10, 11}, {200000, 300000, 200000}};
  for (const auto& c : cases) {
    ASSERT_TRUE(Write(path, QByteArray(c.size, 'a')));
    QByteArray bytes;
    ASSERT_TRUE(ReadFileBounded(path, c.limit, bytes));
    EXPECT_EQ(bytes.size(), c.expected) << c.size << " " << c.limit;
  }
  QByteArray bytes;
  EXPECT_FALSE(ReadFileBounded(dir.filePath(QStringLiteral("none")), 10, bytes));
}

#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_ASAN 1
#endif
#endif

// Runs in the death-test child: caps the address space, reloads, and exits
// 0 when every reload gave the value written.
[[noreturn]] void ReloadUnderACap(const QString& iniPath) {
  IniFile ini(iniPath);
  Registry registry;
  registry.OpenKey(QStringLiteral("Software\\Velmora\\Test"), true);
  registry.WriteString(QStringLiteral("Name"), QStringLiteral("value"));
  // What the process maps now, then a cap a little above it.
  QFile status(QStringLiteral("/proc/self/status"));
  status.open(QIODevice::ReadOnly);
  qint64 kb = 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmSize:")) kb = line.mid(7).trimmed().split(' ').value(0).toLongLong();
  rlimit cap{rlim_t((kb + 12 * 1024) * 1024), rlim_t((kb + 12 * 1024) * 1024)};
  setrlimit(RLIMIT_AS, &cap);
  for (int i = 0; i < 20; ++i) {
    Write(iniPath, QByteArray("[Section]\r\nKey=Value") + QByteArray::number(i) + "\r\n");
    if (ini.ReadString(QStringLiteral("Section"), QStringLiteral("Key"), QString()) !=
        QStringLiteral("Value") + QString::number(i))
      _exit(2);
    // Each write changes the store, so the next read loads it again.
    registry.WriteString(QStringLiteral("Name"), QStringLiteral("value") + QString::number(i));
    Registry other;
    if (!other.OpenKey(QStringLiteral("Software\\Velmora\\Test"), false) ||
        other.ReadString(QStringLiteral("Name")) != QStringLiteral("value") + QString::number(i))
      _exit(3);
  }
  _exit(0);
}

// Reloading a small INI file or registry store must not reserve the largest
// size either may have: with the address space capped 12 MB above what the
// process uses, a reserve of the 16 MB or 64 MB limit fails.
TEST(SafeFile, ReloadingSmallStoresNeedsMemoryInProportionToTheirSize) {
#ifdef VELMORA_ASAN
  GTEST_SKIP() << "the address sanitizer reserves address space of its own";
#else
  QTemporaryDir dir;
  const QString iniPath = dir.filePath(QStringLiteral("small.ini"));
  ASSERT_TRUE(Write(iniPath, "[Section]\r\nKey=Value\r\n"));
  qputenv("VELMORA_HOME", dir.path().toUtf8());
  EXPECT_EXIT(ReloadUnderACap(iniPath), testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
