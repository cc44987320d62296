// The registry of engine classes by name.
#include "docengine/model/classregistry.h"

#include <vector>

namespace {

// The key is stored already upper-cased, so a lookup converts only the name it is looking for.
struct Entry {
  QString Name;
  QString Key;  // ASCII letters upper-cased
  TWPClassFactory Factory;
};

// A function-local static exists on first use, so units can register from their own start-up code
// in any order.
std::vector<Entry>& Registry() {
  static std::vector<Entry> entries;
  return entries;
}

// Only a to z are changed. Other letters keep their case, so names differing in a non-ASCII letter
// stay distinct.
QString AsciiUpper(const QString& s) {
  QString out = s;
  for (QChar& c : out)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
  return out;
}

// A linear scan that returns the first matching entry. Registration refuses duplicates, so there
// is at most one.
const Entry* Find(const QString& name) {
  const QString key = AsciiUpper(name);
  for (const Entry& e : Registry())
    if (e.Key == key) return &e;
  return nullptr;
}

}  // namespace

bool RegisterClassOnce(const QString& className, TWPClassFactory factory) {
  // Empty names, empty factories and names already taken, ignoring ASCII case, are refused. The
  // first registration stays.
  if (className.isEmpty() || !factory || Find(className)) return false;
  Registry().push_back({className, AsciiUpper(className), std::move(factory)});
  return true;
}

bool IsWPClassRegistered(const QString& className) { return Find(className) != nullptr; }

QString RegisteredClassName(const QString& className) {
  const Entry* e = Find(className);
  return e ? e->Name : QString();
}

std::unique_ptr<TWPPersistent> CreateWPClass(const QString& className) {
  const Entry* e = Find(className);
  return e ? e->Factory() : nullptr;
}

QStringList RegisteredWPClasses() {
  QStringList names;
  for (const Entry& e : Registry()) names << e.Name;
  return names;
}

void ClearWPClassRegistry() { Registry().clear(); }
