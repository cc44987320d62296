// Object properties and query objects (see objectprops.h).
#include "screens/objectprops.h"

#include <QObject>

#include "runtime/runtime.h"

namespace {
constexpr int InvalidPropertyForObject = 47;
}

QObject* FindQueryObject(QObject* owner, const QString& name) {
  if (!owner || name.isEmpty()) return nullptr;
  const QString wanted = QStringLiteral("SQLQuery") + name;
  for (QObject* child : owner->children())
    if (child->objectName().compare(wanted, Qt::CaseInsensitive) == 0) return child;
  return nullptr;
}

void QueryAction(QObject*, const QString&) { Rt().ErrorCode = ErrNotSupported; }

void SetObjectProperty(QObject*, const QString&, const QString&) {
  Rt().StateCode = InvalidPropertyForObject;
}

void GetObjectProperty(QObject*, const QString&, QString& value) {
  value.clear();
  Rt().StateCode = InvalidPropertyForObject;
}

QObject* GetObjectField(QObject*, const QString&) { return nullptr; }
