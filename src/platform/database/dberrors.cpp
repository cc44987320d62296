// Raising the engine's errors.
#include "platform/database/dberrors.h"

namespace {
QString WithComponent(const QString& message, const QObject* component) {
  // A null or unnamed component leaves the message as is; a component named "Orders" turns "Key
  // violation." into "Orders: Key violation.".
  if (component && !component->objectName().isEmpty())
    return component->objectName() + QStringLiteral(": ") + message;
  return message;
}
}  // namespace

void DatabaseError(const QString& message, const QObject* component) {
  throw EDatabaseError(WithComponent(message, component));
}

void EngineError(const QString& message, const QObject* component, int code) {
  throw EDBEngineError(WithComponent(message, component), code);
}
