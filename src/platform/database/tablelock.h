// The advisory lock of one table: an OFD lock on a file beside the table.
//
// Every open of a table holds a shared lock on "<table file>.lck"; an exclusive
// open, and the operations that rewrite a whole table (empty, delete, rename,
// regenerate indexes, copy over it), hold the exclusive lock. Open-file-
// description locks belong to the open, not to the process, so two opens in
// one process exclude each other as two processes do, and a lock goes away
// with its file descriptor when a process dies. A record's lock is a lock on
// one byte of the same file far past the table's (its row id gives the byte),
// and the holder writes its user name into a slot of the file so that the
// refused user is told who holds the record.
#pragma once

#include <QString>

class TableLock {
 public:
  enum Mode { Shared, Exclusive };
  TableLock() = default;
  TableLock(const TableLock&) = delete;
  TableLock& operator=(const TableLock&) = delete;
  TableLock(TableLock&& other) noexcept : fd_(other.fd_), record_(other.record_), slots_(other.slots_) {
    other.fd_ = -1;
    other.record_ = 0;
    other.slots_ = nullptr;
  }
  TableLock& operator=(TableLock&& other) noexcept {
    if (this != &other) {
      Release();
      fd_ = other.fd_;
      record_ = other.record_;
      slots_ = other.slots_;
      other.fd_ = -1;
      other.record_ = 0;
      other.slots_ = nullptr;
    }
    return *this;
  }
  ~TableLock() { Release(); }

  // Takes the lock without waiting; raises the engine's lock-conflict error
  // when another open holds it in a mode that excludes this one.
  static TableLock Acquire(const QString& tablePath, Mode mode);
  void Release();
  bool Held() const { return fd_ >= 0; }

  // Locks one record (the one this open holds is let go first) without
  // waiting; false, with the holder's user name when known, when another
  // open holds it. Nothing is locked where the lock file could not be opened
  // for writing (a read-only folder has no writers).
  bool LockRecord(qint64 id, const QString& user, QString& holder);
  void UnlockRecord();
  qint64 LockedRecord() const { return record_; }

  static QString LockPath(const QString& tablePath) { return tablePath + QStringLiteral(".lck"); }

 private:
  bool SetRecordLock(qint64 id, short type);
  // The user-name slots mapped into memory, so that naming the holder of a
  // record costs no write call; null until first needed, or where the file
  // cannot be mapped (the slots are then read and written by call).
  char* MapSlots();
  int fd_ = -1;
  qint64 record_ = 0;  // the record this open holds; 0 for none
  char* slots_ = nullptr;
  bool mapFailed_ = false;
};
