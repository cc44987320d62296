/*
 * Bounded reading and whole-or-nothing writing of files. WriteFileAtomically first sweeps the
 * target's folder of leftover temporaries. It then writes to a temporary named after this
 * process's id, syncs it, copies the old file's permission bits onto it and renames it over the
 * target. WriterOf and Running let the sweep tell a dead writer's leftover from a live one's: the
 * pid is parsed back out of the name and probed.
 */
#include "platform/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QLatin1String kSuffix(".vtmp");

// The writer's process id from ".NAME.<pid>.vtmp"; 0 when the name is not ours.
pid_t WriterOf(const QString& fileName) {
  // Example: ".a.txt.4711.vtmp" passes both tests; the stem ".a.txt.4711" splits at its last dot,
  // giving 4711.
  if (!fileName.startsWith(u'.') || !fileName.endsWith(kSuffix)) return 0;
  const QString stem = fileName.chopped(kSuffix.size());
  const qsizetype dot = stem.lastIndexOf(u'.');
  if (dot <= 0) return 0;
  bool ok = false;
  const qlonglong pid = stem.mid(dot + 1).toLongLong(&ok);
  return ok && pid > 0 ? pid_t(pid) : 0;
}

// Signal 0 only probes: success or EPERM (the process exists but belongs to another user) both
// count as running.
bool Running(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

bool WriteAll(int fd, const QByteArray& bytes) {
  const char* p = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, size_t(left));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= n;
  }
  return true;
}

}  // namespace

bool ReadFileBounded(const QString& path, qint64 limit, QByteArray& bytes) {
  bytes.clear();
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const qint64 size = f.size();
  if (size > 0) bytes.reserve(qsizetype(qMin(size, limit) + 1));
  char buffer[64 * 1024];
  // Each read is capped at what is still missing up to limit + 1 bytes, so a larger file stops
  // there and shows as size > limit.
  while (bytes.size() <= limit) {
    const qint64 n = f.read(buffer, qMin<qint64>(sizeof buffer, limit + 1 - bytes.size()));
    if (n < 0) return false;
    if (n == 0) break;
    bytes.append(buffer, qsizetype(n));
  }
  return true;
}

QString SafeWriteTemporaryName(const QString& path) {
  const QFileInfo info(path);
  return info.dir().filePath(u'.' + info.fileName() + u'.' + QString::number(::getpid()) + kSuffix);
}

int RemoveStaleTemporaries(const QString& folder) {
  int removed = 0;
  const QDir dir(folder);
  const QStringList names =
      dir.entryList({QStringLiteral(".*") + kSuffix}, QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& name : names) {
    const pid_t writer = WriterOf(name);
    // A foreign name, this process's own file (possibly being written now) and a live writer's
    // file are all left alone.
    if (writer == 0 || writer == ::getpid() || Running(writer)) continue;
    if (QFile::remove(dir.filePath(name))) ++removed;
  }
  return removed;
}

SafeWriteResult WriteFileAtomically(const QString& path, const QByteArray& bytes) {
  const QFileInfo info(path);
  RemoveStaleTemporaries(info.absolutePath());
  const QString temp = SafeWriteTemporaryName(info.absoluteFilePath());
  const QByteArray tempName = QFile::encodeName(temp);
  const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return SafeWriteResult::CannotCreate;
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  // close runs even after a failed write, and its own failure also fails the result.
  ok = ::close(fd) == 0 && ok;
  // A file replaced keeps its permissions.
  struct stat st;
  if (ok && ::stat(QFile::encodeName(path).constData(), &st) == 0) ::chmod(tempName.constData(), st.st_mode & 07777);
  // rename within one folder replaces the target in one step, so readers see either the old file
  // or the new one.
  ok = ok && ::rename(tempName.constData(), QFile::encodeName(path).constData()) == 0;
  if (!ok) {
    ::unlink(tempName.constData());
    return SafeWriteResult::WriteFailed;
  }
  return SafeWriteResult::Ok;
}
