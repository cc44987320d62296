// The variable-store seam and the in-memory store; see varstore.h.
#include "language/varstore.h"

#include "language/memfilestore.h"

namespace {
std::unique_ptr<VariableStore> g_store;
}  // namespace

VariableStore& Vars() {
  if (!g_store) g_store = std::make_unique<MemoryFileStore>();
  return *g_store;
}

void SetVariableStore(std::unique_ptr<VariableStore> store) {
  g_store = store ? std::move(store) : std::make_unique<MemoryFileStore>();
}

InMemoryVariableStore::File* InMemoryVariableStore::Find(const QString& memoryFile) {
  const QString up = memoryFile.toUpper();
  for (File& f : files_)
    if (f.Name == up) return &f;
  return nullptr;
}

const InMemoryVariableStore::File* InMemoryVariableStore::Find(const QString& memoryFile) const {
  return const_cast<InMemoryVariableStore*>(this)->Find(memoryFile);
}

bool InMemoryVariableStore::IsOpen(const QString& memoryFile) const { return Find(memoryFile) != nullptr; }

int InMemoryVariableStore::FindVar(const QString& memoryFile, const QString& name) const {
  const File* f = Find(memoryFile);
  if (!f) return -1;
  for (size_t i = 0; i < f->Vars.size(); ++i)
    if (f->Vars[i].Name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

int InMemoryVariableStore::FindVarByPrefix(const QString& memoryFile, const QString& prefix) const {
  const File* f = Find(memoryFile);
  if (!f) return -1;
  for (size_t i = 0; i < f->Vars.size(); ++i)
    if (f->Vars[i].Name.startsWith(prefix, Qt::CaseInsensitive)) return int(i);
  return -1;
}

QString InMemoryVariableStore::VarName(const QString& memoryFile, int row) const {
  const File* f = Find(memoryFile);
  return f && row >= 0 && row < int(f->Vars.size()) ? f->Vars[size_t(row)].Name : QString();
}

QString InMemoryVariableStore::VarValue(const QString& memoryFile, int row) const {
  const File* f = Find(memoryFile);
  return f && row >= 0 && row < int(f->Vars.size()) ? f->Vars[size_t(row)].Value : QString();
}

void InMemoryVariableStore::SetVarValue(const QString& memoryFile, int row, const QString& value) {
  File* f = Find(memoryFile);
  if (!f || row < 0 || row >= int(f->Vars.size())) return;
  f->Vars[size_t(row)].Value = value;
  f->Modified = true;
}

int InMemoryVariableStore::MakeVar(const QString& memoryFile, const QString& name, const QString& value) {
  File* f = Find(memoryFile);
  if (!f) return -1;
  int row = FindVar(memoryFile, name);
  if (row < 0) {
    f->Vars.push_back({name, value});
    row = int(f->Vars.size()) - 1;
  } else {
    f->Vars[size_t(row)] = {name, value};
  }
  f->Modified = true;
  return row;
}

QString InMemoryVariableStore::CreateMemoryFile() {
  for (int n = 1;; ++n) {
    QString name = QStringLiteral("NONAME%1.MEM").arg(n);
    if (!Find(name)) {
      Open(name);
      return name;
    }
  }
}

void InMemoryVariableStore::MarkModified(const QString& memoryFile) {
  if (File* f = Find(memoryFile)) f->Modified = true;
}

void InMemoryVariableStore::Open(const QString& memoryFile) {
  const QString up = memoryFile.toUpper();
  if (!Find(up)) files_.push_back({up, {}, false});
  current_ = up;
}

bool InMemoryVariableStore::IsModified(const QString& memoryFile) const {
  const File* f = Find(memoryFile);
  return f && f->Modified;
}
