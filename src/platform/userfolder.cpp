// The per-user folder of the platform stores; see userfolder.h.
#include "platform/userfolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

QString VelmoraHome() { return qEnvironmentVariable("VELMORA_HOME"); }

bool MakeOwnerOnlyFolder(const QString& path) {
  // An existing folder is accepted as it is; owner-only rights are set only on a folder created
  // here, and only on its last level.
  if (QFileInfo(path).isDir()) return true;
  if (!QDir().mkpath(path)) return false;
  return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString UserStoreFolder() {
  QString folder = VelmoraHome();
  if (folder.isEmpty())
    folder = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                 .filePath(QStringLiteral("velmora"));
  return MakeOwnerOnlyFolder(folder) ? folder : QString();
}
