// The registry of engine classes created by name.
//
// Readers, writers and text-object classes are found by class name (the six
// default reader and writer names, a format chosen by name, an object class
// named in a stored document). Each unit registers its classes at start-up;
// registering a name twice keeps the first. Lookup ignores the case of ASCII
// letters, so "TWPRTFReader" finds a class registered as "TWPRtfReader".
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// Root of every class the registry creates.
class TWPPersistent {
 public:
  virtual ~TWPPersistent() = default;
};

using TWPClassFactory = std::function<std::unique_ptr<TWPPersistent>()>;

// Registers a class unless one of that name is registered; true when added.
bool RegisterClassOnce(const QString& className, TWPClassFactory factory);
template <typename T>
bool RegisterClassOnce(const QString& className) {
  return RegisterClassOnce(className, [] { return std::unique_ptr<TWPPersistent>(new T()); });
}
bool IsWPClassRegistered(const QString& className);
// The registered spelling of a name, or empty.
QString RegisteredClassName(const QString& className);
// A new instance of the named class; null when the name is not registered.
std::unique_ptr<TWPPersistent> CreateWPClass(const QString& className);
// As above, but also null when the class is not a T (the caller reports that).
template <typename T>
std::unique_ptr<T> CreateWPClassAs(const QString& className) {
  std::unique_ptr<TWPPersistent> object = CreateWPClass(className);
  if (auto* typed = dynamic_cast<T*>(object.get())) {
    object.release();
    return std::unique_ptr<T>(typed);
  }
  return nullptr;
}
QStringList RegisteredWPClasses();  // in registration order
void ClearWPClassRegistry();
