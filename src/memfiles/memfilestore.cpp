// The variable store over the memory-file windows; see memfilestore.h.
#include "memfiles/memfilestore.h"


#include "memfiles/memeditor.h"
#include "runtime/runtime.h"

namespace {
// The window registered under an upper-case name.
TSysMemEditor* EditorOfUpper(const QString& upper) {
  return qobject_cast<TSysMemEditor*>(Windows().OpenMemoryFileList.Find(upper));
}

bool IsUpperAscii(const QString& s) {
  for (QChar c : s)
    if (c.unicode() >= 128 || (c >= u'a' && c <= u'z')) return false;
  return true;
}
}  // namespace

TSysMemEditor* MemoryFileStore::Editor(const QString& memoryFile) {
  if (memoryFile.isEmpty()) return nullptr;
  // The names callers pass are mostly upper case already.
  return IsUpperAscii(memoryFile) ? EditorOfUpper(memoryFile) : FindMemoryEditor(memoryFile);
}

TSysMemEditor* MemoryFileStore::CurrentEditor() const {
  const QString& name = Rt().CurrentMemoryFile;
  if (name.isEmpty()) return nullptr;
  const NamedList<QWidget>& list = Windows().OpenMemoryFileList;
  // A name text this store holds cannot change under it, nor can a literal
  // (no text of ours is raw data over a buffer): the same address is the
  // same name. Other texts are compared.
  const bool sameText = name.constData() == currentName_.constData() && name.size() == currentName_.size();
  if (!sameText && name != currentName_) {
    currentName_ = name;
    currentUpper_ = name.toUpper();
    currentPlainUpper_ = IsUpperAscii(currentUpper_);
  } else {
    if (!sameText) currentName_ = name;  // known by this text's address from now on
    // The same name over an unchanged list finds the same window.
    if (list.Generation() == listGeneration_) return lastWindow_ ? lastEditor_ : nullptr;
  }
  QWidget* w = list.Find(currentUpper_);
  if (w != lastWindow_.data() || !w) {
    lastWindow_ = w;
    lastEditor_ = qobject_cast<TSysMemEditor*>(w);
  }
  listGeneration_ = list.Generation();
  return w ? lastEditor_ : nullptr;
}

TSysMemEditor* MemoryFileStore::EditorOf(const QString& memoryFile) const {
  // The cell of a variable just found carries the current file's own name.
  if (currentPlainUpper_ && !memoryFile.isEmpty() && memoryFile.constData() == currentUpper_.constData() &&
      memoryFile.size() == currentUpper_.size())
    if (TSysMemEditor* e = CurrentEditor(); e && currentUpper_.constData() == memoryFile.constData()) return e;
  return Editor(memoryFile);
}

QString MemoryFileStore::CurrentMemoryFile() const { return CurrentEditor() ? currentUpper_ : QString(); }

bool MemoryFileStore::FindCurrentVar(const QString& name, VariableCell& cell, QString& value) const {
  const TSysMemEditor* e = CurrentEditor();
  if (!e) return false;
  const int row = e->Grid().Find(name);
  if (row < 0) return false;
  cell.MemoryFile = currentUpper_;
  cell.Row = row;
  value = e->Grid().Row(row).Value;
  return true;
}

bool MemoryFileStore::ReadCurrentVar(const QString& name, VariableSlot& slot, QString& value) const {
  if (SlotStands(slot)) {
    value = slot.Grid->Row(slot.Row).Value;
    return true;
  }
  slot.Grid = nullptr;
  slot.ModifiedFlag = nullptr;
  TSysMemEditor* e = CurrentEditor();
  if (!e) return false;
  const int row = e->Grid().Find(name);
  if (row < 0) return false;
  slot.Row = row;
  slot.FileUpper = currentUpper_;
  value = e->Grid().Row(row).Value;
  slot.Grid = &e->Grid();
  slot.ModifiedFlag = &e->Modified;
  slot.Layout = MemGridLayoutStamp();
  slot.Files = Windows().OpenMemoryFileList.Generation();
  // The slot's copy of the name keeps that text from being changed in place (a
  // change makes a new text), so the same address is the same name. A name over
  // static or raw data is made a text of its own first, with the same characters.
  QString& current = Rt().CurrentMemoryFile;
  if (!current.isEmpty() && current.data_ptr().d_ptr() == nullptr) current = QString(current.constData(), current.size());
  slot.CurrentName = current;
  return true;
}

bool MemoryFileStore::IsOpen(const QString& memoryFile) const { return EditorOf(memoryFile) != nullptr; }

int MemoryFileStore::FindVar(const QString& memoryFile, const QString& name) const {
  TSysMemEditor* e = EditorOf(memoryFile);
  return e ? e->Grid().Find(name) : -1;
}

int MemoryFileStore::FindVarByPrefix(const QString& memoryFile, const QString& prefix) const {
  TSysMemEditor* e = Editor(memoryFile);
  return e ? e->Grid().FindPrefix(prefix) : -1;
}

QString MemoryFileStore::VarName(const QString& memoryFile, int row) const {
  TSysMemEditor* e = EditorOf(memoryFile);
  return e && e->Grid().ValidRow(row) ? e->Grid().Row(row).Name : QString();
}

QString MemoryFileStore::VarValue(const QString& memoryFile, int row) const {
  TSysMemEditor* e = EditorOf(memoryFile);
  return e && e->Grid().ValidRow(row) ? e->Grid().Row(row).Value : QString();
}

void MemoryFileStore::SetVarValue(const QString& memoryFile, int row, const QString& value) {
  if (TSysMemEditor* e = EditorOf(memoryFile)) e->SetVarValue(row, value);
}

int MemoryFileStore::MakeVar(const QString& memoryFile, const QString& name, const QString& value) {
  TSysMemEditor* e = EditorOf(memoryFile);
  return e ? e->MakeVar(name, value) : -1;
}

QString MemoryFileStore::CreateMemoryFile() {
  TSysMemEditor* e = CreateMemoryEditor();
  return e->DisplayName.toUpper();
}

void MemoryFileStore::MarkModified(const QString& memoryFile) {
  if (TSysMemEditor* e = EditorOf(memoryFile)) e->Modified = true;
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
