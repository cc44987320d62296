// Finding table files by name.
#include "platform/database/tablepath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Backslashes become "/" and a relative name joins a non-empty folder ("Data\\Cust.db" in "/srv"
// gives "/srv/Data/Cust.db"); an existing exact path wins, then a folder entry matching its file
// name ignoring case.
QString ResolveTablePath(const QString& folder, const QString& name) {
  QString path = name;
  path.replace(u'\\', u'/');
  QString base = folder;
  base.replace(u'\\', u'/');
  if (!base.isEmpty() && QDir::isRelativePath(path)) path = QDir(base).filePath(path);
  QFileInfo info(path);
  if (info.exists()) return path;
  QDir dir = info.dir();
  if (!dir.exists()) return path;
  const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& entry : entries)
    if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0) return dir.filePath(entry);
  return path;
}

// A file that cannot be opened, or one shorter than 16 bytes, also gives false.
bool IsEngineTableFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  static const QByteArray header("SQLite format 3\0", 16);
  return file.read(16) == header;
}
