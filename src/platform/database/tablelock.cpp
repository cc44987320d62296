// Table locks over OFD advisory locks.
#include "platform/database/tablelock.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/database/dberrors.h"

TableLock TableLock::Acquire(const QString& tablePath, Mode mode) {
  QByteArray path = LockPath(tablePath).toLocal8Bit();
  int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0 && mode == Shared) fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A folder the user cannot write to holds no writers to exclude from a
    // shared open; an exclusive one cannot be promised there.
    if (mode == Shared) return TableLock();
    EngineError(QString(dbtext::TableBusy).arg(tablePath), nullptr, dbcode::TableLocked);
  }
  struct flock fl {};
  fl.l_type = mode == Exclusive ? F_WRLCK : F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 1;
  if (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
    int err = errno;
    ::close(fd);
    if (err == EAGAIN || err == EACCES)
      EngineError(QString(mode == Exclusive ? dbtext::TableBusy : dbtext::TableLockedExclusive).arg(tablePath),
                  nullptr, dbcode::TableLocked);
    EngineError(QString(dbtext::TableBusy).arg(tablePath), nullptr, dbcode::TableLocked);
  }
  TableLock lock;
  lock.fd_ = fd;
  return lock;
}

void TableLock::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}
