// The advisory lock of one table: an OFD lock on a file beside the table.
//
// Every open of a table holds a shared lock on "<table file>.lck"; an exclusive
// open, and the operations that rewrite a whole table (empty, delete, rename,
// regenerate indexes, copy over it), hold the exclusive lock. Open-file-
// description locks belong to the open, not to the process, so two opens in
// one process exclude each other as two processes do, and a lock goes away
// with its file descriptor when a process dies.
#pragma once

#include <QString>

class TableLock {
 public:
  enum Mode { Shared, Exclusive };
  TableLock() = default;
  TableLock(const TableLock&) = delete;
  TableLock& operator=(const TableLock&) = delete;
  TableLock(TableLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  TableLock& operator=(TableLock&& other) noexcept {
    if (this != &other) {
      Release();
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  ~TableLock() { Release(); }

  // Takes the lock without waiting; raises the engine's lock-conflict error
  // when another open holds it in a mode that excludes this one.
  static TableLock Acquire(const QString& tablePath, Mode mode);
  void Release();
  bool Held() const { return fd_ >= 0; }

  static QString LockPath(const QString& tablePath) { return tablePath + QStringLiteral(".lck"); }

 private:
  int fd_ = -1;
};
