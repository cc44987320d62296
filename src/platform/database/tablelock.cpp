// Table locks over OFD advisory locks.
#include "platform/database/tablelock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/database/dberrors.h"

namespace {

// Record locks lie far past the table's byte; the user-name slots after it.
constexpr off_t RecordLockBase = off_t(1) << 40;
constexpr off_t SlotBase = 4096;
constexpr int SlotSize = 64;
constexpr int Slots = 4096;

off_t SlotOf(qint64 id) { return SlotBase + off_t(quint64(id) % Slots) * SlotSize; }
constexpr size_t SlotAreaSize = size_t(Slots) * SlotSize;

}  // namespace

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
  if (slots_) ::munmap(slots_, SlotAreaSize);
  slots_ = nullptr;
  mapFailed_ = false;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  record_ = 0;
}

bool TableLock::SetRecordLock(qint64 id, short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = RecordLockBase + off_t(quint64(id) & ((quint64(1) << 40) - 1));
  fl.l_len = 1;
  return ::fcntl(fd_, F_OFD_SETLK, &fl) == 0;
}

char* TableLock::MapSlots() {
  if (slots_ || mapFailed_ || fd_ < 0) return slots_;
  mapFailed_ = true;
  // The file only grows (to hold every slot): another open's slots stay.
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return nullptr;
  const off_t end = SlotBase + off_t(SlotAreaSize);
  if (st.st_size < end && ::ftruncate(fd_, end) != 0) return nullptr;
  void* area = ::mmap(nullptr, SlotAreaSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, SlotBase);
  if (area == MAP_FAILED) return nullptr;
  mapFailed_ = false;
  slots_ = static_cast<char*>(area);
  return slots_;
}

bool TableLock::LockRecord(qint64 id, const QString& user, QString& holder) {
  if (fd_ < 0 || id == record_) return true;
  UnlockRecord();
  if (!SetRecordLock(id, F_WRLCK)) {
    int err = errno;
    if (err == EBADF) return true;  // a lock file opened for reading only: no writers to keep out
    // The holder's name, when its slot still names this record.
    holder.clear();
    char slot[SlotSize] = {};
    const bool read = MapSlots() ? (std::memcpy(slot, slots_ + (SlotOf(id) - SlotBase), SlotSize), true)
                                 : ::pread(fd_, slot, SlotSize, SlotOf(id)) == SlotSize;
    if (read) {
      qint64 owner = 0;
      std::memcpy(&owner, slot, sizeof owner);
      if (owner == id) holder = QString::fromUtf8(slot + sizeof owner, int(strnlen(slot + sizeof owner, SlotSize - sizeof owner)));
    }
    return false;
  }
  record_ = id;
  char slot[SlotSize] = {};
  std::memcpy(slot, &id, sizeof id);
  QByteArray name = user.toUtf8().left(SlotSize - int(sizeof id) - 1);
  std::memcpy(slot + sizeof id, name.constData(), size_t(name.size()));
  if (MapSlots()) std::memcpy(slots_ + (SlotOf(id) - SlotBase), slot, SlotSize);
  else (void)!::pwrite(fd_, slot, SlotSize, SlotOf(id));
  return true;
}

void TableLock::UnlockRecord() {
  if (fd_ < 0 || record_ == 0) return;
  SetRecordLock(record_, F_UNLCK);
  record_ = 0;
}
