// Opening a toolbar file by name (see toolbar.h).
#include <QFile>
#include <QFileInfo>

#include "controls/toolbar.h"
#include "runtime/filenames.h"

// Resolves the name with FindExistingFile, then reads the whole file into memory before
// LoadFromBytes parses it. An empty path or a directory throws "File not found", and a failed open
// throws "Access denied".
void TVOToolbar::LoadFromFile(const QString& fileName) {
  const QString path = FindExistingFile(fileName);
  if (path.isEmpty() || !QFileInfo(path).isFile()) throw EInOutError(QStringLiteral("File not found"));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw EInOutError(QStringLiteral("Access denied"));
  const QByteArray bytes = file.readAll();
  file.close();
  LoadFromBytes(bytes);
}
