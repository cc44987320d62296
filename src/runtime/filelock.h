// The LOCK and UNLOCK of a window's file: the document window, the program
// editor and the screen window keep their file open under a lock while locked.
//
// The sharing letters map onto advisory open-file-description locks, which
// conflict between any two holders, in this process or another: 'W' (deny
// write) holds a shared lock, so others may still take shared locks; 'R' (deny
// read) and every other letter hold an exclusive lock.
#pragma once

#include <QChar>
#include <QString>

class FileLock {
 public:
  FileLock() = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  // Sets ErrorCode 2 when the file is missing, 23 when it is already locked
  // (here or by another holder), 30 when it cannot be opened or locked.
  void Lock(const QString& fileName, QChar mode);
  // Sets ErrorCode 24 when nothing is locked.
  void Unlock();
  bool Locked() const { return fd_ >= 0; }
  QChar Mode() const { return mode_; }

 private:
  int fd_ = -1;
  QChar mode_;
};

// What a locked window adds to its caption.
inline QString LockedCaptionSuffix() { return QStringLiteral(" (Locked)"); }

class QWidget;
// LOCK and UNLOCK of a window: the lock plus the caption suffix.
void LockWindowFile(QWidget* window, FileLock& lock, const QString& fileName, QChar mode);
void UnlockWindowFile(QWidget* window, FileLock& lock);
