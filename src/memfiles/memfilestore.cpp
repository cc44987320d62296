// The variable store over the memory-file windows; see memfilestore.h.
#include "memfiles/memfilestore.h"

#include "memfiles/memeditor.h"
#include "runtime/runtime.h"

TSysMemEditor* MemoryFileStore::Editor(const QString& memoryFile) {
  if (memoryFile.isEmpty()) return nullptr;
  return FindMemoryEditor(memoryFile);
}

QString MemoryFileStore::CurrentMemoryFile() const {
  const QString& name = Rt().CurrentMemoryFile;
  return Editor(name) ? name.toUpper() : QString();
}

bool MemoryFileStore::IsOpen(const QString& memoryFile) const { return Editor(memoryFile) != nullptr; }

int MemoryFileStore::FindVar(const QString& memoryFile, const QString& name) const {
  TSysMemEditor* e = Editor(memoryFile);
  return e ? e->Grid().Find(name) : -1;
}

int MemoryFileStore::FindVarByPrefix(const QString& memoryFile, const QString& prefix) const {
  TSysMemEditor* e = Editor(memoryFile);
  return e ? e->Grid().FindPrefix(prefix) : -1;
}

QString MemoryFileStore::VarName(const QString& memoryFile, int row) const {
  TSysMemEditor* e = Editor(memoryFile);
  return e && e->Grid().ValidRow(row) ? e->Grid().Row(row).Name : QString();
}

QString MemoryFileStore::VarValue(const QString& memoryFile, int row) const {
  TSysMemEditor* e = Editor(memoryFile);
  return e && e->Grid().ValidRow(row) ? e->Grid().Row(row).Value : QString();
}

void MemoryFileStore::SetVarValue(const QString& memoryFile, int row, const QString& value) {
  if (TSysMemEditor* e = Editor(memoryFile)) e->SetVarValue(row, value);
}

int MemoryFileStore::MakeVar(const QString& memoryFile, const QString& name, const QString& value) {
  TSysMemEditor* e = Editor(memoryFile);
  return e ? e->MakeVar(name, value) : -1;
}

QString MemoryFileStore::CreateMemoryFile() {
  TSysMemEditor* e = CreateMemoryEditor();
  return e->DisplayName.toUpper();
}

void MemoryFileStore::MarkModified(const QString& memoryFile) {
  if (TSysMemEditor* e = Editor(memoryFile)) e->Modified = true;
}

void MemoryFileStore::Open(const QString& memoryFile) {
  TSysMemEditor* e = Editor(memoryFile);
  if (!e) {
    e = CreateMemoryEditor();
    e->NewOne(memoryFile);
  }
  e->SetMemVars();
}

void MemoryFileStore::ClearAllStartingWith(const QString& memoryFile, const QString& prefix) {
  if (TSysMemEditor* e = Editor(memoryFile)) e->ClearAllStartingWith(prefix);
}
