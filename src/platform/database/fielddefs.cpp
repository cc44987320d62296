// Field and index definition lists.
#include "platform/database/fielddefs.h"

// Keeps ordered lists of field and index definitions in vectors, appends to them and looks entries
// up by name without regard to case, taking the first match. SplitFieldList turns an index's
// ";"-separated Fields text into a list of names.
TFieldDef& TFieldDefs::Add(const QString& name, TFieldType type, int size, bool required) {
  TFieldDef def;
  def.Name = name;
  def.DataType = type;
  def.Size = size;
  def.Required = required;
  // FieldNo comes from the count before the push, so the first field added gets 1 and the third
  // gets 3. After Clear, numbering starts again at 1. The returned reference points into the
  // vector, and a later Add can invalidate it.
  def.FieldNo = Count() + 1;
  items_.push_back(def);
  return items_.back();
}

int TFieldDefs::IndexOf(const QString& name) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].Name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

const TFieldDef* TFieldDefs::Find(const QString& name) const {
  int i = IndexOf(name);
  // The pointer also points into the vector, so it is valid only until the list is next changed.
  return i < 0 ? nullptr : &items_[size_t(i)];
}

TIndexDef& TIndexDefs::Add(const QString& name, const QString& fields, int options) {
  items_.push_back({name, fields, options});
  return items_.back();
}

int TIndexDefs::IndexOf(const QString& name) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].Name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

const TIndexDef* TIndexDefs::Find(const QString& name) const {
  int i = IndexOf(name);
  return i < 0 ? nullptr : &items_[size_t(i)];
}

QStringList SplitFieldList(const QString& fields) {
  QStringList out;
  for (const QString& part : fields.split(u';')) {
    QString name = part.trimmed();
    if (!name.isEmpty()) out << name;
  }
  return out;
}
