// Fuzz target for the registry store's file: any file reads (its damaged lines
// reported, never a crash); when the store takes a write, the value written
// reads back after a fresh reading and every other value is as it was.
// Links: velmora_platform
#include <QDir>
#include <QFile>
#include <QStringList>

#include "fuzzsupport.h"
#include "core/errors.h"
#include "platform/registry.h"

namespace {

// Every value under the open key and its sub-keys, as "path\nname\ntype\nvalue".
void Walk(Registry& reg, const QString& path, int depth, QStringList& out) {
  // Stops past depth 32, so a store nested deeper, or one whose keys lead back on themselves, ends
  // the walk; each call opens its path from the root.
  if (depth > 32 || !reg.OpenKeyReadOnly(QStringLiteral("\\") + path)) return;
  for (const QString& name : reg.GetValueNames()) {
    const RegDataType type = reg.GetDataType(name);
    QString value;
    try {
      switch (type) {
        case RegDataType::String: value = reg.ReadString(name); break;
        case RegDataType::Integer: value = QString::number(reg.ReadInteger(name)); break;
        case RegDataType::Binary: value = QString::fromLatin1(reg.ReadBinaryData(name).toHex()); break;
        // GetValueNames listed this name, so a value with no type fails the run.
        case RegDataType::Unknown: FuzzCheck(false, "a listed value has a type");
      }
    } catch (const ERegistryException&) {
      FuzzCheck(false, "a listed value reads as its type");
    }
    // The type goes in as a number, so a value that keeps its text but changes type shows as a
    // difference.
    out << path + QLatin1Char('\n') + name + QLatin1Char('\n') + QString::number(int(type)) + QLatin1Char('\n') + value;
  }
  // Names are taken before recursing, because the recursive calls reopen `reg` on their own
  // sub-keys.
  const QStringList keys = reg.GetKeyNames();
  for (const QString& key : keys) Walk(reg, path.isEmpty() ? key : path + QLatin1Char('\\') + key, depth + 1, out);
}

QStringList Everything() {
  QStringList out;
  for (RegRoot root : {RegRoot::CurrentUser, RegRoot::LocalMachine}) {
    Registry reg(root);
    Walk(reg, {}, 0, out);
    // The separator keeps a value that moves from one root to the other from comparing equal.
    out << QStringLiteral("--");
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const QString home = FuzzFolder() + QStringLiteral("/home");
  QDir().mkpath(home);
  qputenv("VELMORA_HOME", home.toUtf8());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input replaces the store file, and the store is forgotten, so `before` comes from these
  // bytes.
  QFile::remove(RegistryStoreFile());
  FuzzFile(QStringLiteral("home/registry.txt"), FuzzBytes(data, size));
  ForgetRegistryStore();
  const QStringList before = Everything();
  TakeRegistryDamage();

  Registry reg;
  bool written = false;
  try {
    if (reg.OpenKey(QStringLiteral("\\Software\\Fuzz"), true)) {
      reg.WriteString(QStringLiteral("Fuzz"), QStringLiteral("a \"quoted\" \\ value"));
      written = true;
    }
  } catch (const ERegistryException&) {
  }
  // Forgotten again, so `again` reads back what the write put in the file.
  ForgetRegistryStore();
  if (written) {
    Registry again;
    FuzzCheck(again.OpenKeyReadOnly(QStringLiteral("\\Software\\Fuzz")), "a written key is there");
    FuzzCheck(again.ReadString(QStringLiteral("Fuzz")) == QStringLiteral("a \"quoted\" \\ value"),
              "a written value reads back");
    QStringList after = Everything();
    // Only values directly under Software\Fuzz are dropped, in any case: an entry with path
    // "Software\Fuzz\Sub" still has to match.
    after.removeIf([](const QString& v) { return v.startsWith(QStringLiteral("Software\\Fuzz\n"), Qt::CaseInsensitive); });
    QStringList expected = before;
    expected.removeIf([](const QString& v) { return v.startsWith(QStringLiteral("Software\\Fuzz\n"), Qt::CaseInsensitive); });
    FuzzCheck(after == expected, "a write keeps the other values");
  }
  TakeRegistryDamage();
  return 0;
}
