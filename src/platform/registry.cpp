// The registry store; see registry.h.
//
// The file is plain UTF-8 text, one key per header line and one value per line:
//   VELMORA REGISTRY 1
//   [HKEY_CURRENT_USER\Software\Velmora Vivede Software]
//   "Name"=sz:"text with \" and \\ escaped"
//   "Count"=dword:0000000a
//   "Blob"=hex:01,ff
// A line that does not parse is kept as it stands and written back where it
// was (after the values of its key), and reported once; the good lines are
// read. A file that does not begin with the header is not ours: it is never
// overwritten, and reads and writes fail until it is mended.
#include "platform/registry.h"
#include "platform/safefile.h"

#include <QFile>
#include <QSet>
#include <QSaveFile>
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "core/errors.h"
#include "platform/filesignature.h"
#include "platform/userfolder.h"
#include "core/convert.h"

namespace {

// Bounds both the size in the signature and the bounded read in LoadLocked.
constexpr qint64 kMaxStoreSize = 64 * 1024 * 1024;
// The first line of the file must equal this exactly, otherwise Parse calls NotOurs.
const char kHeader[] = "VELMORA REGISTRY 1";
// FindKey indexes roots with int(RegRoot), so this order and the roots array must follow RegRoot's
// numbering.
const char* const kRootNames[2] = {"HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"};

// Only the field that matches Type is written by WriteKey; a default-made value is a String.
struct RegValue {
  QString Name;
  RegDataType Type = RegDataType::String;
  QString Text;
  quint32 Number = 0;
  QByteArray Data;
};

// Subkeys are held through unique_ptr, so RegKey pointers from Sub and ParseKey stay valid while a
// Keys vector grows. Names compare without case and the first match wins.
struct RegKey {
  QString Name;
  std::vector<std::unique_ptr<RegKey>> Keys;
  std::vector<RegValue> Values;
  QStringList KeptLines;  // damaged lines under this key, kept as they stand

  RegKey* Sub(const QString& name) const {
    for (auto& k : Keys)
      if (k->Name.compare(name, Qt::CaseInsensitive) == 0) return k.get();
    return nullptr;
  }
  // The pointer points into Values and is only good until Values next grows or shrinks.
  RegValue* Value(const QString& name) {
    for (auto& v : Values)
      if (v.Name.compare(name, Qt::CaseInsensitive) == 0) return &v;
    return nullptr;
  }
};

// One process-wide tree. sig records the file as last read or saved, and ForReading and Modify
// reload when the file's current signature differs or loaded is false.
struct Store {
  QString path;  // the file the tree came from
  QStringList KeptLines;  // damaged lines outside any key, kept as they stand
  QStringList Damage;     // what the last reading found damaged, not yet reported
  FileSignature sig;
  bool loaded = false;
  RegKey roots[2];
};

Store& TheStore() {
  static Store store;
  return store;
}

// ---- Text form ----

QString Escape(const QString& s) {
  QString out;
  out.reserve(s.size() + 2);
  out += u'"';
  for (QChar c : s) {
    if (c == u'"' || c == u'\\') out += u'\\', out += c;
    else if (c == u'\n') out += QStringLiteral("\\n");
    else if (c == u'\r') out += QStringLiteral("\\r");
    else if (c == u'\t') out += QStringLiteral("\\t");
    else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
      out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
    else out += c;
  }
  out += u'"';
  return out;
}

// Reads a quoted text at pos; pos ends after the closing quote.
bool Unescape(const QString& line, qsizetype& pos, QString& out) {
  if (pos >= line.size() || line[pos] != u'"') return false;
  ++pos;
  out.clear();
  while (pos < line.size()) {
    QChar c = line[pos++];
    if (c == u'"') return true;
    if (c != u'\\') { out += c; continue; }
    if (pos >= line.size()) return false;
    QChar e = line[pos++];
    switch (e.unicode()) {
      case u'n': out += u'\n'; break;
      case u'r': out += u'\r'; break;
      case u't': out += u'\t'; break;
      case u'"': case u'\\': out += e; break;
      case u'u': {
        if (pos + 4 > line.size()) return false;
        bool ok = false;
        uint code = line.mid(pos, 4).toUInt(&ok, 16);
        if (!ok) return false;
        out += QChar(char16_t(code));
        pos += 4;
        break;
      }
      default: return false;
    }
  }
  // Reaching the end with no closing quote fails.
  return false;
}

// Writes values, then this key's kept damaged lines, then each subkey with its full path. A key
// with no values still gets its header, so an empty key survives a reload because ParseKey creates
// it.
void WriteKey(QString& out, const RegKey& key, const QString& path) {
  out += u'[' + path + QStringLiteral("]\n");
  for (const RegValue& v : key.Values) {
    out += Escape(v.Name) + u'=';
    switch (v.Type) {
      // Stays eight digits wide: ParseValue accepts a dword only when the text after the colon is
      // exactly eight characters.
      case RegDataType::Integer: out += QStringLiteral("dword:%1\n").arg(v.Number, 8, 16, QChar(u'0')); break;
      case RegDataType::Binary: {
        out += QStringLiteral("hex:");
        // "01,ff"; QByteArray::fromHex skips the commas on reading.
        out += QString::fromLatin1(v.Data.toHex(','));
        out += u'\n';
        break;
      }
      default: out += QStringLiteral("sz:") + Escape(v.Text) + u'\n'; break;
    }
  }
  for (const QString& kept : key.KeptLines) out += kept + u'\n';
  for (const auto& sub : key.Keys) WriteKey(out, *sub, path + u'\\' + sub->Name);
}

// Store-level kept lines come right after the header, then both roots in order, each with its
// header even when empty.
QByteArray Serialize(const Store& store) {
  QString out = QString::fromLatin1(kHeader) + u'\n';
  for (const QString& kept : store.KeptLines) out += kept + u'\n';
  for (int r = 0; r < 2; ++r) WriteKey(out, store.roots[r], QString::fromLatin1(kRootNames[r]));
  return out.toUtf8();
}

[[noreturn]] void NotOurs(const QString& path) {
  throw ERegistryException(QStringLiteral("The registry store %1 is not a registry store (line 1)").arg(path));
}

// The value of a line under a key; false when the line does not parse.
bool ParseValue(const QString& line, RegValue& v) {
  // The name is a quoted string that must be followed directly by "=".
  qsizetype pos = 0;
  if (!Unescape(line, pos, v.Name) || pos >= line.size() || line[pos] != u'=') return false;
  const QString rest = line.mid(pos + 1);
  // The closing quote must end the line; trailing text makes the line damaged. Type stays String
  // from the default.
  if (rest.startsWith(QLatin1String("sz:"))) {
    qsizetype p = 3;
    return Unescape(rest, p, v.Text) && p == rest.size();
  }
  if (rest.startsWith(QLatin1String("dword:"))) {
    bool ok = false;
    v.Type = RegDataType::Integer;
    // Exactly eight hex digits after "dword:", so "dword:a" is damaged.
    v.Number = rest.mid(6).toUInt(&ok, 16);
    return ok && rest.size() == 14;
  }
  // Only hex digits and commas are allowed. "hex:" alone gives empty data.
  if (rest.startsWith(QLatin1String("hex:"))) {
    v.Type = RegDataType::Binary;
    const QString hex = rest.mid(4);
    for (QChar c : hex)
      if (!(c.isDigit() || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F') || c == u','))
        return false;
    v.Data = QByteArray::fromHex(hex.toLatin1());
    return true;
  }
  return false;
}

// The key a header line names, made when missing; nullptr when the line does
// not parse.
RegKey* ParseKey(const QString& line, Store& store) {
  // Parse passes only non-empty lines starting with "[", so back() exists. The root must be one of
  // the two names, and no part after it may be empty. The root alone names the root key.
  if (line.back() != u']') return nullptr;
  const QStringList parts = line.mid(1, line.size() - 2).split(u'\\');
  const int root = parts.first() == QLatin1String(kRootNames[0])   ? 0
                   : parts.first() == QLatin1String(kRootNames[1]) ? 1
                                                                   : -1;
  if (root < 0) return nullptr;
  for (qsizetype i = 1; i < parts.size(); ++i)
    if (parts[i].isEmpty()) return nullptr;
  // Missing keys along the path are created, so a deep header makes its parents, and a repeated
  // header, in any case, lands on the same key.
  RegKey* key = &store.roots[root];
  for (qsizetype i = 1; i < parts.size(); ++i) {
    RegKey* sub = key->Sub(parts[i]);
    if (!sub) {
      key->Keys.push_back(std::make_unique<RegKey>());
      sub = key->Keys.back().get();
      sub->Name = parts[i];
    }
    key = sub;
  }
  return key;
}

// The tree is reset first, so a reload never mixes with the earlier reading. Empty bytes, as from
// a missing file, give an empty tree.
void Parse(const QByteArray& bytes, Store& store) {
  for (RegKey& r : store.roots) r = RegKey();
  store.KeptLines.clear();
  store.Damage.clear();
  if (bytes.isEmpty()) return;
  const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
  if (lines.first() != QLatin1String(kHeader)) NotOurs(store.path);
  RegKey* key = nullptr;
  auto keep = [&](const QString& line, int lineNo) {
    (key ? key->KeptLines : store.KeptLines) << line;
    store.Damage << QStringLiteral("The registry store %1 is damaged at line %2; the line is kept as it is and not read.")
                        .arg(store.path)
                        .arg(lineNo);
  };
  for (qsizetype n = 1; n < lines.size(); ++n) {
    const QString& line = lines[n];
    const int lineNo = int(n + 1);
    if (line.isEmpty()) continue;
    if (line.front() == u'[') {
      RegKey* named = ParseKey(line, store);
      if (!named) {
        // The values under a key that cannot be named are kept with it.
        key = nullptr;
        keep(line, lineNo);
      } else {
        key = named;
      }
      continue;
    }
    RegValue v;
    // A value line before any good header is damaged.
    if (!key || !ParseValue(line, v)) {
      keep(line, lineNo);
      continue;
    }
    // A name repeated under one key keeps its first position but takes the later line's contents.
    if (RegValue* old = key->Value(v.Name)) *old = std::move(v);
    else key->Values.push_back(std::move(v));
  }
}

// ---- File access under the lock ----

// An OFD lock on the lock file for the life of the object.
class StoreLock {
 public:
  // Creates the lock file owner-only, then waits for the lock, retrying when a signal interrupts.
  // A zero l_len covers the whole file. Being an open-file-description lock, two StoreLocks in one
  // process exclude each other too. On any failure fd_ is -1 and ok() is false.
  StoreLock(const QString& folder, bool exclusive) {
    fd_ = ::open(QFile::encodeName(folder + QStringLiteral("/registry.lock")).constData(),
                 O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    struct flock fl {};
    fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    int rc;
    do rc = ::fcntl(fd_, F_OFD_SETLKW, &fl);
    while (rc < 0 && errno == EINTR);
    if (rc < 0) { ::close(fd_); fd_ = -1; }
  }
  ~StoreLock() { if (fd_ >= 0) ::close(fd_); }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

QString StoreFolder() {
  QString folder = UserStoreFolder();
  if (folder.isEmpty()) throw ERegistryException(QStringLiteral("No per-user folder for the registry store"));
  return folder;
}

// loaded is cleared first, so a throw here forces a fresh read on the next access. The size is
// checked from the signature before reading and bounded again by the read.
void LoadLocked(Store& store, const QString& path) {
  store.loaded = false;
  store.path = path;
  store.sig = SignatureOf(path);
  QByteArray bytes;
  if (store.sig.Exists) {
    if (store.sig.Size > kMaxStoreSize)
      throw ERegistryException(QStringLiteral("The registry store %1 is too large").arg(path));
    if (!ReadFileBounded(path, kMaxStoreSize, bytes) || bytes.size() > kMaxStoreSize)
      throw ERegistryException(QStringLiteral("Cannot read the registry store %1").arg(path));
  }
  Parse(bytes, store);
  store.loaded = true;
}

// The tree, read again when the file changed since.
Store& ForReading() {
  Store& store = TheStore();
  const QString folder = StoreFolder();
  const QString path = folder + QStringLiteral("/registry.txt");
  if (store.loaded && store.path == path && store.sig == SignatureOf(path)) return store;
  StoreLock lock(folder, false);
  if (!lock.ok()) throw ERegistryException(QStringLiteral("Cannot lock the registry store"));
  LoadLocked(store, path);
  return store;
}

// A batch of writes (RegistryBatch): the exclusive lock held from its first
// write to its end, the changes made in memory and saved once.
struct Batch {
  int depth = 0;
  std::unique_ptr<StoreLock> lock;
  bool dirty = false;
};

Batch& TheBatch() {
  static Batch batch;
  return batch;
}

// QSaveFile replaces the file only on commit, so a failed save leaves the old file in place. The
// new signature is stored so this process's own write does not trigger a reload.
void SaveLocked(Store& store, const QString& path) {
  const QByteArray bytes = Serialize(store);
  QSaveFile f(path);
  bool saved = f.open(QIODevice::WriteOnly) &&
               f.setPermissions(QFile::ReadOwner | QFile::WriteOwner) &&
               f.write(bytes) == bytes.size() && f.commit();
  if (!saved) {
    store.loaded = false;  // memory is ahead of the file: read it again next time
    throw ERegistryException(QStringLiteral("Cannot save the registry store %1").arg(path));
  }
  store.sig = SignatureOf(path);
}

// Runs change on a fresh reading of the file under the exclusive lock and saves
// when it reports a change (inside a batch, when the batch ends). Returns what
// change returned.
template <typename F>
bool Modify(F change) {
  // Outside a batch the lock lives in own until return. Inside one, the first Modify moves it into
  // batch.lock, where it stays until depth drops to 0. Reloading under the lock makes change work
  // on the file as it is now.
  Store& store = TheStore();
  const QString folder = StoreFolder();
  const QString path = folder + QStringLiteral("/registry.txt");
  Batch& batch = TheBatch();
  std::unique_ptr<StoreLock> own;
  if (batch.depth == 0 || !batch.lock) {
    auto lock = std::make_unique<StoreLock>(folder, true);
    if (!lock->ok()) throw ERegistryException(QStringLiteral("Cannot lock the registry store"));
    (batch.depth > 0 ? batch.lock : own) = std::move(lock);
  }
  if (!(store.loaded && store.path == path && store.sig == SignatureOf(path))) LoadLocked(store, path);
  // A change that reports nothing done is neither saved nor marked dirty.
  if (!change(store)) return false;
  if (batch.depth > 0) {
    batch.dirty = true;
    return true;
  }
  SaveLocked(store, path);
  return true;
}

// An empty path yields no parts, which FindKey and MakeKey take as the root itself.
QStringList SplitPath(const QString& absolute) {
  return absolute.isEmpty() ? QStringList() : absolute.split(u'\\');
}

RegKey* FindKey(Store& store, RegRoot root, const QString& absolute) {
  RegKey* key = &store.roots[int(root)];
  for (const QString& part : SplitPath(absolute)) {
    key = key->Sub(part);
    if (!key) return nullptr;
  }
  return key;
}

// created is only ever set to true, so callers start it at false. It stays false when every part
// already existed.
RegKey* MakeKey(Store& store, RegRoot root, const QString& absolute, bool& created) {
  RegKey* key = &store.roots[int(root)];
  for (const QString& part : SplitPath(absolute)) {
    RegKey* sub = key->Sub(part);
    if (!sub) {
      key->Keys.push_back(std::make_unique<RegKey>());
      sub = key->Keys.back().get();
      sub->Name = part;
      created = true;
    }
    key = sub;
  }
  return key;
}

// Only one slash is trimmed at each end. "\\\\a" keeps one, which yields an empty part that
// IsValidRegistryPath refuses.
QString TrimSlashes(QString p) {
  if (p.startsWith(u'\\')) p.remove(0, 1);
  if (p.endsWith(u'\\')) p.chop(1);
  return p;
}

}  // namespace

// The root (empty) is valid. Each part must be non-empty, not "." or "..", at most 255 characters
// and free of control characters, so "Software\\\\X" is false.
bool IsValidRegistryPath(const QString& path) {
  const QString p = TrimSlashes(path);
  if (p.isEmpty()) return true;
  for (const QString& part : p.split(u'\\')) {
    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..") || part.size() > 255)
      return false;
    for (QChar c : part)
      if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
  }
  return true;
}

QString RegistryStoreFile() { return StoreFolder() + QStringLiteral("/registry.txt"); }

// Drops the tree held in memory, so the next access reads the file again; the batch state is
// untouched.
void ForgetRegistryStore() {
  Store& s = TheStore();
  s.loaded = false;
  s.KeptLines.clear();
  s.Damage.clear();
  for (RegKey& r : s.roots) r = RegKey();
}

RegistryBatch::RegistryBatch() { ++TheBatch().depth; }

// Only the outermost batch saves, and only when something changed. dirty is cleared before saving,
// so a failed save is not retried by the destructor.
void RegistryBatch::Save() {
  Batch& batch = TheBatch();
  if (batch.depth != 1 || !batch.dirty) return;
  batch.dirty = false;
  SaveLocked(TheStore(), StoreFolder() + QStringLiteral("/registry.txt"));
}

// Save's error is swallowed here, so call Save to learn of it. The lock is released only when the
// outermost batch ends.
RegistryBatch::~RegistryBatch() {
  Batch& batch = TheBatch();
  try {
    Save();
  } catch (...) {
    // Save() is the call that reports; what is left goes unsaved.
  }
  if (--batch.depth == 0) {
    batch.lock.reset();
    batch.dirty = false;
  }
}

// Each distinct message is returned once per process. Since a message holds the path and line,
// damage found again on every reload is reported only the first time.
QStringList TakeRegistryDamage() {
  static QSet<QString> told;
  QStringList fresh;
  for (const QString& d : TheStore().Damage)
    if (!told.contains(d)) {
      told.insert(d);
      fresh << d;
    }
  TheStore().Damage.clear();
  return fresh;
}

// ---- Registry ----

bool Registry::Resolve(const QString& key, QString& absolute) const {
  // A leading backslash, or an empty current key, makes key absolute. Otherwise it is joined to
  // current_: with current_ "Software\\A", "B\\" gives "Software\\A\\B" and "\\Other" gives
  // "Other".
  if (!IsValidRegistryPath(key)) return false;
  const QString rel = TrimSlashes(key);
  if (key.startsWith(u'\\') || current_.isEmpty()) absolute = rel;
  else absolute = rel.isEmpty() ? current_ : current_ + u'\\' + rel;
  return true;
}

// A missing key is created under the exclusive lock. Modify returns false when the key already
// exists on the fresh reading, so it is looked up once more. Any store error gives false. On
// success the key becomes current and writable.
bool Registry::OpenKey(const QString& key, bool canCreate) {
  QString abs;
  if (!Resolve(key, abs)) return false;
  try {
    bool found = FindKey(ForReading(), root_, abs) != nullptr;
    if (!found && canCreate)
      found = Modify([&](Store& s) { bool created = false; MakeKey(s, root_, abs, created); return created; }) ||
              FindKey(ForReading(), root_, abs);
    if (!found) return false;
  } catch (const ERegistryException&) {
    return false;
  }
  current_ = abs;
  readOnly_ = false;
  return true;
}

// readOnly_ makes DeleteValue and every write fail.
bool Registry::OpenKeyReadOnly(const QString& key) {
  bool ok = OpenKey(key, false);
  if (ok) readOnly_ = true;
  return ok;
}

bool Registry::KeyExists(const QString& key) const {
  QString abs;
  if (!Resolve(key, abs)) return false;
  try { return FindKey(ForReading(), root_, abs) != nullptr; } catch (const ERegistryException&) { return false; }
}

// True also when the key already existed. The root itself is refused, and current_ is not changed.
bool Registry::CreateKey(const QString& key) {
  QString abs;
  if (!Resolve(key, abs) || abs.isEmpty()) return false;
  try {
    Modify([&](Store& s) { bool created = false; MakeKey(s, root_, abs, created); return created; });
    return true;
  } catch (const ERegistryException&) {
    return false;
  }
}

// Removes the whole subtree, kept lines included. False when the parent or the key is missing.
bool Registry::DeleteKey(const QString& key) {
  QString abs;
  if (!Resolve(key, abs) || abs.isEmpty()) return false;
  try {
    return Modify([&](Store& s) {
      QStringList parts = SplitPath(abs);
      const QString last = parts.takeLast();
      RegKey* parent = FindKey(s, root_, parts.join(u'\\'));
      if (!parent) return false;
      for (auto it = parent->Keys.begin(); it != parent->Keys.end(); ++it)
        if ((*it)->Name.compare(last, Qt::CaseInsensitive) == 0) {
          parent->Keys.erase(it);
          return true;
        }
      return false;
    });
  } catch (const ERegistryException&) {
    return false;
  }
}

// A missing current key or a store error gives an empty list.
QStringList Registry::GetKeyNames() const {
  QStringList out;
  try {
    if (RegKey* k = FindKey(ForReading(), root_, current_))
      for (auto& sub : k->Keys) out << sub->Name;
  } catch (const ERegistryException&) {
  }
  return out;
}

QStringList Registry::GetValueNames() const {
  QStringList out;
  try {
    if (RegKey* k = FindKey(ForReading(), root_, current_))
      for (auto& v : k->Values) out << v.Name;
  } catch (const ERegistryException&) {
  }
  return out;
}

// Unknown when the value or key is missing or the store cannot be read; ValueExists relies on
// this.
RegDataType Registry::GetDataType(const QString& name) const {
  try {
    if (RegKey* k = FindKey(ForReading(), root_, current_))
      if (RegValue* v = k->Value(name)) return v->Type;
  } catch (const ERegistryException&) {
  }
  return RegDataType::Unknown;
}

bool Registry::ValueExists(const QString& name) const { return GetDataType(name) != RegDataType::Unknown; }

bool Registry::DeleteValue(const QString& name) {
  if (readOnly_) return false;
  try {
    return Modify([&](Store& s) {
      RegKey* k = FindKey(s, root_, current_);
      if (!k) return false;
      for (auto it = k->Values.begin(); it != k->Values.end(); ++it)
        if (it->Name.compare(name, Qt::CaseInsensitive) == 0) {
          k->Values.erase(it);
          return true;
        }
      return false;
    });
  } catch (const ERegistryException&) {
    return false;
  }
}

namespace {

// A value of another type always throws. A missing value throws, with the same message, only when
// required, which is why ReadString returns "" while ReadInteger and ReadBinaryData throw.
const RegValue* ReadValue(RegRoot root, const QString& path, const QString& name, RegDataType type, bool required) {
  RegKey* k = FindKey(ForReading(), root, path);
  RegValue* v = k ? k->Value(name) : nullptr;
  if (!v) {
    if (required) throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
    return nullptr;
  }
  if (v->Type != type) throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
  return v;
}

// Readonly throws before any lock is taken. An existing value keeps its stored name; a missing
// current key throws after Modify.
void WriteValue(RegRoot root, const QString& path, bool readOnly, RegValue value) {
  if (readOnly) throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(value.Name));
  bool found = true;
  Modify([&](Store& s) {
    RegKey* k = FindKey(s, root, path);
    if (!k) { found = false; return false; }
    if (RegValue* old = k->Value(value.Name)) {
      value.Name = old->Name;  // keeps the case it was created with
      *old = std::move(value);
    } else {
      k->Values.push_back(std::move(value));
    }
    return true;
  });
  if (!found) throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(value.Name));
}

}  // namespace

QString Registry::ReadString(const QString& name) const {
  const RegValue* v = ReadValue(root_, current_, name, RegDataType::String, false);
  return v ? v->Text : QString();
}

int Registry::ReadInteger(const QString& name) const {
  return int(ReadValue(root_, current_, name, RegDataType::Integer, true)->Number);
}

QByteArray Registry::ReadBinaryData(const QString& name) const {
  return ReadValue(root_, current_, name, RegDataType::Binary, true)->Data;
}

void Registry::WriteString(const QString& name, const QString& value) {
  RegValue v;
  v.Name = name;
  v.Text = value;
  WriteValue(root_, current_, readOnly_, std::move(v));
}

void Registry::WriteInteger(const QString& name, int value) {
  RegValue v;
  v.Name = name;
  v.Type = RegDataType::Integer;
  // A negative value is kept as its 32-bit pattern: -1 becomes ffffffff, and ReadInteger casts it
  // back to -1.
  v.Number = quint32(value);
  WriteValue(root_, current_, readOnly_, std::move(v));
}

void Registry::WriteBinaryData(const QString& name, const QByteArray& value) {
  RegValue v;
  v.Name = name;
  v.Type = RegDataType::Binary;
  v.Data = value;
  WriteValue(root_, current_, readOnly_, std::move(v));
}

// ---- RegistryIniFile ----

RegistryIniFile::RegistryIniFile(QString baseKey, RegRoot root) : base_(TrimSlashes(baseKey)), root_(root) {}

// A leading backslash makes Resolve ignore the Registry's current key: base "Software\\X" and
// section "S" give "\\Software\\X\\S".
QString RegistryIniFile::Path(const QString& section) const {
  return base_.isEmpty() ? u'\\' + section : u'\\' + base_ + u'\\' + section;
}

// An integer value comes back as decimal text; binary or missing values give def.
QString RegistryIniFile::ReadString(const QString& section, const QString& name, const QString& def) const {
  Registry r(root_);
  if (!r.OpenKeyReadOnly(Path(section))) return def;
  switch (r.GetDataType(name)) {
    case RegDataType::String: return r.ReadString(name);
    case RegDataType::Integer: return QString::number(r.ReadInteger(name));
    default: return def;
  }
}

// A string value is converted by TryStrToInt and gives def when that fails.
int RegistryIniFile::ReadInteger(const QString& section, const QString& name, int def) const {
  Registry r(root_);
  if (!r.OpenKeyReadOnly(Path(section))) return def;
  switch (r.GetDataType(name)) {
    case RegDataType::Integer: return r.ReadInteger(name);
    case RegDataType::String: {
      int v = 0;
      return TryStrToInt(r.ReadString(name), v) ? v : def;
    }
    default: return def;
  }
}

bool RegistryIniFile::ReadBool(const QString& section, const QString& name, bool def) const {
  return ReadInteger(section, name, def ? 1 : 0) != 0;
}

// The section key is created when missing; failing that throws.
void RegistryIniFile::WriteString(const QString& section, const QString& name, const QString& value) {
  Registry r(root_);
  if (!r.OpenKey(Path(section), true))
    throw ERegistryException(QStringLiteral("Failed to create key %1").arg(section));
  r.WriteString(name, value);
}

void RegistryIniFile::WriteInteger(const QString& section, const QString& name, int value) {
  Registry r(root_);
  if (!r.OpenKey(Path(section), true))
    throw ERegistryException(QStringLiteral("Failed to create key %1").arg(section));
  r.WriteInteger(name, value);
}

void RegistryIniFile::WriteBool(const QString& section, const QString& name, bool value) {
  WriteInteger(section, name, value ? 1 : 0);
}

// Sections are the subkeys of the base key, in stored order.
QStringList RegistryIniFile::ReadSections() const {
  Registry r(root_);
  return r.OpenKeyReadOnly(u'\\' + base_) ? r.GetKeyNames() : QStringList();
}

QStringList RegistryIniFile::ReadSection(const QString& section) const {
  Registry r(root_);
  return r.OpenKeyReadOnly(Path(section)) ? r.GetValueNames() : QStringList();
}

bool RegistryIniFile::SectionExists(const QString& section) const { return Registry(root_).KeyExists(Path(section)); }

bool RegistryIniFile::ValueExists(const QString& section, const QString& name) const {
  Registry r(root_);
  return r.OpenKeyReadOnly(Path(section)) && r.ValueExists(name);
}

void RegistryIniFile::EraseSection(const QString& section) { Registry(root_).DeleteKey(Path(section)); }

// Opened without creating, so a missing section does nothing.
void RegistryIniFile::DeleteKey(const QString& section, const QString& name) {
  Registry r(root_);
  if (r.OpenKey(Path(section), false)) r.DeleteValue(name);
}
