// Window file locks over OFD locks (see filelock.h).
#include "runtime/filelock.h"

#include <QFileInfo>
#include <QWidget>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "runtime/folders.h"
#include "runtime/runtime.h"

// Closing the descriptor releases the OFD lock that it holds.
FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

void FileLock::Lock(const QString& fileName, QChar mode) {
  const QString path = FullPathName(fileName);
  // An existing lock is reported as 23 before the file is checked, even when fileName names a
  // different file.
  if (fd_ >= 0) {
    Rt().ErrorCode = ErrAlreadyLocked;
    return;
  }
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    Rt().ErrorCode = ErrFileNotFound;
    return;
  }
  const QChar m = mode.toUpper();
  // Only 'W' or 'w' asks for a shared lock. A read lock needs a descriptor opened for reading and
  // a write lock needs one opened for writing, hence the two open modes.
  const bool shared = m == u'W';
  int fd = ::open(QFile::encodeName(path).constData(), (shared ? O_RDONLY : O_RDWR) | O_CLOEXEC);
  if (fd < 0) {
    Rt().ErrorCode = ErrPermissionDenied;
    return;
  }
  struct flock fl {};
  fl.l_type = shared ? F_RDLCK : F_WRLCK;
  // l_start and l_len are zero from the {} initialiser, so the lock covers the whole file, however
  // far it grows.
  fl.l_whence = SEEK_SET;
  // F_OFD_SETLK never waits: a conflicting holder makes it fail at once with EAGAIN or EACCES.
  if (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
    Rt().ErrorCode = (errno == EAGAIN || errno == EACCES) ? ErrAlreadyLocked : ErrPermissionDenied;
    ::close(fd);
    return;
  }
  fd_ = fd;
  mode_ = m;
}

void FileLock::Unlock() {
  if (fd_ < 0) {
    Rt().ErrorCode = ErrNoLockPresent;
    return;
  }
  ::close(fd_);  // closing the description releases its lock
  fd_ = -1;
  mode_ = QChar();
}

void LockWindowFile(QWidget* window, FileLock& lock, const QString& fileName, QChar mode) {
  const bool wasLocked = lock.Locked();
  lock.Lock(fileName, mode);
  // The suffix is added only on the change from unlocked to locked. A second LOCK fails with 23
  // and leaves the caption as it was.
  if (!wasLocked && lock.Locked()) window->setWindowTitle(window->windowTitle() + LockedCaptionSuffix());
}

void UnlockWindowFile(QWidget* window, FileLock& lock) {
  lock.Unlock();
  // After a failed UNLOCK (code 24) the lock state is unchanged and the caption is not touched.
  if (lock.Locked()) return;
  QString title = window->windowTitle();
  if (title.endsWith(LockedCaptionSuffix())) title.chop(LockedCaptionSuffix().size());
  window->setWindowTitle(title);
}
