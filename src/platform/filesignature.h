// What tells that a file changed under us: device, inode, size and modification
// time. An atomic save renames a new file into place, so the inode changes
// even when size and time do not.
#pragma once

#include <QFile>
#include <QString>
#include <sys/stat.h>

struct FileSignature {
  bool Exists = false;
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  timespec Modified{};

  bool operator==(const FileSignature& o) const {
    return Exists == o.Exists && Device == o.Device && Inode == o.Inode && Size == o.Size &&
           Modified.tv_sec == o.Modified.tv_sec && Modified.tv_nsec == o.Modified.tv_nsec;
  }
};

inline FileSignature SignatureOf(const QString& path) {
  FileSignature s;
  struct stat st;
  if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
    s.Exists = true;
    s.Device = st.st_dev;
    s.Inode = st.st_ino;
    s.Size = st.st_size;
    s.Modified = st.st_mtim;
  }
  return s;
}
