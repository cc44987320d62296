// Opening a toolbar file by name (see toolbar.h).
#include <QFile>
#include <QFileInfo>

#include "controls/toolbar.h"
#include "runtime/folders.h"

void TVOToolbar::LoadFromFile(const QString& fileName) {
  const QString path = FullPathName(fileName);
  const QFileInfo info(path);
  if (!info.isFile()) throw EInOutError(QStringLiteral("File not found"));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw EInOutError(QStringLiteral("Access denied"));
  const QByteArray bytes = file.readAll();
  file.close();
  LoadFromBytes(bytes);
}
