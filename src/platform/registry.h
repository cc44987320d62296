// The registry store: the system's stand-in for the Windows registry.
//
// A tree of keys under two roots, the current user's and the local machine's;
// each key holds sub-keys and named values of three kinds (string, 32-bit
// integer, binary). Names compare without regard to case and keep the case they
// were created with. Everything lives in one text file, "registry.txt", in the
// per-user folder (userfolder.h). Every change is made under an exclusive lock of
// "registry.lock" (an OFD lock, so a second process waits its turn) on a fresh
// reading of the file, and saved atomically; readers take the file again when
// another process changed it.
//
// Registry works like the class library's registry object (open a key, read and
// write its values); RegistryIniFile reads a key the INI way, each "section" a
// sub-key and each "key" a value.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

enum class RegRoot { CurrentUser, LocalMachine };
enum class RegDataType { Unknown, String, Integer, Binary };

// Key paths from programs and screens: "\" separates the parts, a leading "\"
// starts from the root, a trailing one is ignored; an empty part, "." or "..",
// a control character or a part longer than 255 characters makes the path invalid.
bool IsValidRegistryPath(const QString& path);

class Registry {
 public:
  explicit Registry(RegRoot root = RegRoot::CurrentUser) : root_(root) {}

  RegRoot RootKey() const { return root_; }
  void SetRootKey(RegRoot root) { root_ = root; CloseKey(); }
  // The open key, "" for the root itself.
  const QString& CurrentPath() const { return current_; }

  // Opens a key relative to the open one (absolute with a leading "\"); with
  // canCreate the missing keys are made. False for an invalid path, a missing
  // key, or a store that cannot be read or written.
  bool OpenKey(const QString& key, bool canCreate);
  bool OpenKeyReadOnly(const QString& key);
  void CloseKey() { current_.clear(); }
  bool KeyExists(const QString& key) const;
  bool CreateKey(const QString& key);
  bool DeleteKey(const QString& key);  // with all its sub-keys

  QStringList GetKeyNames() const;    // sub-keys of the open key, in creation order
  QStringList GetValueNames() const;  // values of the open key, in creation order
  bool HasSubKeys() const { return !GetKeyNames().isEmpty(); }
  bool ValueExists(const QString& name) const;
  RegDataType GetDataType(const QString& name) const;  // Unknown when missing
  bool DeleteValue(const QString& name);

  // Reading a value of another kind raises ERegistryException, as does reading
  // a missing integer or binary value; a missing string reads as "".
  QString ReadString(const QString& name) const;
  int ReadInteger(const QString& name) const;
  QByteArray ReadBinaryData(const QString& name) const;
  // Writes raise ERegistryException when the store cannot be saved (or the open
  // key went away meanwhile).
  void WriteString(const QString& name, const QString& value);
  void WriteInteger(const QString& name, int value);
  void WriteBinaryData(const QString& name, const QByteArray& value);

 private:
  bool Resolve(const QString& key, QString& absolute) const;  // false when invalid
  RegRoot root_;
  QString current_;
  bool readOnly_ = false;
};

class RegistryIniFile {
 public:
  explicit RegistryIniFile(QString baseKey, RegRoot root = RegRoot::CurrentUser);

  // A missing value gives the default; a string read as an integer goes
  // through the integer reading and an integer read as a string gives its digits.
  QString ReadString(const QString& section, const QString& name, const QString& def) const;
  int ReadInteger(const QString& section, const QString& name, int def) const;
  bool ReadBool(const QString& section, const QString& name, bool def) const;
  void WriteString(const QString& section, const QString& name, const QString& value);
  void WriteInteger(const QString& section, const QString& name, int value);
  void WriteBool(const QString& section, const QString& name, bool value);

  QStringList ReadSections() const;
  QStringList ReadSection(const QString& section) const;
  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& name) const;
  void EraseSection(const QString& section);
  void DeleteKey(const QString& section, const QString& name);

 private:
  QString Path(const QString& section) const;
  QString base_;
  RegRoot root_;
};

// Gathers the writes made while it lives (from any Registry or
// RegistryIniFile) into one: the store is locked from the first write to the
// end of the outermost batch, changed in memory, and saved in one atomic write
// by Save or at the end. Readings inside the batch see its writes.
class RegistryBatch {
 public:
  RegistryBatch();
  ~RegistryBatch();  // saves what Save has not (quietly: Save is the call that raises)
  RegistryBatch(const RegistryBatch&) = delete;
  RegistryBatch& operator=(const RegistryBatch&) = delete;
  // Saves the writes so far (only the outermost batch saves); raises
  // ERegistryException when the store cannot be saved.
  void Save();
};

// The file of the store (for tests and diagnostics).
QString RegistryStoreFile();
// Drops what this process holds in memory, as a restart of the program would.
void ForgetRegistryStore();
// The damaged lines the readings of the store found, each said once in the
// life of the process ("The registry store F is damaged at line N; ...").
QStringList TakeRegistryDamage();
