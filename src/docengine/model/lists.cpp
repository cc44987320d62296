// The numbered lists and the engine's tables, named paragraph styles, footnotes
// and outline styles.
#include "docengine/model/lists.h"

#include <algorithm>
#include <cstring>

#include "docengine/model/rtftext.h"

// ---- TWPList ----

int TWPList::NextId() {
  // Ids are the highest present plus one, not lastId_ plus one, so the id of a deleted newest item
  // is handed out again; an empty list starts at 1.
  int highest = 0;
  for (const Item& i : items_) highest = std::max(highest, int(i.Id));
  lastId_ = highest + 1;
  return lastId_;
}

// The first match is the newest item, because items are added at the front.
const TWPList::Item* TWPList::Find(int id) const {
  for (const Item& i : items_)
    if (i.Id == id) return &i;
  return nullptr;
}

TWPList::Item* TWPList::Find(int id) {
  for (Item& i : items_)
    if (i.Id == id) return &i;
  return nullptr;
}

void TWPList::InsertItem(int id, const QString& name, const QString& value, const void* data) {
  Item item;
  item.Id = id;
  // Empty strings stay null, and a null name is what the name searches treat as having no name.
  if (!name.isEmpty()) item.Name = name;
  if (!value.isEmpty()) item.Value = value;
  // The data block is zero-filled to the list's item size and copied only when data is given, so
  // byte comparisons never see leftover bytes.
  if (itemDataSize_ > 0) {
    item.Data.assign(size_t(itemDataSize_), 0);
    if (data) std::memcpy(item.Data.data(), data, size_t(itemDataSize_));
  }
  items_.push_front(std::move(item));
}

void TWPList::AddWithId(int id, const QString& name, const void* data) {
  // The id is not checked against existing items, so two items can share an id; Find then reaches
  // the newer one.
  InsertItem(id, name, QString(), data);
}

int TWPList::Add(const QString& name, const void* data) {
  // While FixedId is set, the last id handed out is returned and nothing is added.
  if (FixedId) return lastId_;
  const int id = NextId();
  AddWithId(id, name, data);
  return id;
}

int TWPList::AddWithValue(const QString& name, const QString& value, const void* data) {
  if (FixedId) return lastId_;
  const int id = NextId();
  InsertItem(id, name, value, data);
  return id;
}

// Returns the id of the first item whose data matches byte for byte; the name is not compared.
// Without data or an item size, it always adds.
int TWPList::FindOrAdd(const QString& name, const void* data) {
  if (itemDataSize_ > 0 && data)
    for (const Item& i : items_)
      if (std::memcmp(i.Data.data(), data, size_t(itemDataSize_)) == 0) return i.Id;
  if (FixedId) return lastId_;
  const int id = NextId();
  AddWithId(id, name, data);
  return id;
}

bool TWPList::UpdateItem(const QString* name, const void* data, int id) {
  Item* item = Find(id);
  if (!item) return false;
  if (data && itemDataSize_ > 0) std::memcpy(item->Data.data(), data, size_t(itemDataSize_));
  // A null name leaves the name unchanged; an empty one clears it to null.
  if (name) item->Name = name->isEmpty() ? QString() : *name;
  return true;
}

void TWPList::Delete(int id, int argument) {
  for (auto it = items_.begin(); it != items_.end(); ++it)
    if (it->Id == id) {
      // The callback sees the data before the item is erased. Only the first item with the id is
      // removed.
      if (OnDelete) OnDelete(it->Data.empty() ? nullptr : it->Data.data(), argument);
      items_.erase(it);
      return;
    }
}

void TWPList::Clear() {
  // Clear passes 0 as the argument and resets lastId_, so numbering starts again at 1.
  if (OnDelete)
    for (Item& i : items_) OnDelete(i.Data.empty() ? nullptr : i.Data.data(), 0);
  items_.clear();
  lastId_ = 0;
}

bool TWPList::GetItem(QString& name, void* data, int id) const {
  const Item* item = Find(id);
  if (!item) return false;
  // Copies the item's whole data size, so the caller's buffer must hold that many bytes.
  if (data && !item->Data.empty()) std::memcpy(data, item->Data.data(), item->Data.size());
  name = item->Name;
  return true;
}

void TWPList::SetName(int id, const QString& name) {
  if (Item* item = Find(id)) item->Name = name.isEmpty() ? QString() : name;
}

void TWPList::SetValue(int id, const QString& value) {
  if (Item* item = Find(id)) item->Value = value.isEmpty() ? QString() : value;
}

// The case-insensitive match writes the stored spelling back into name and returns the newest
// match.
bool TWPList::FindByName(QString& name, void* data, int& id) const {
  for (const Item& i : items_)
    if (!i.Name.isNull() && i.Name.compare(name, Qt::CaseInsensitive) == 0) {
      if (data && !i.Data.empty()) std::memcpy(data, i.Data.data(), i.Data.size());
      name = i.Name;
      id = i.Id;
      return true;
    }
  return false;
}

void TWPList::Assign(const TWPList& source) {
  if (&source == this) return;
  // Clear runs OnDelete on this list's own items first; OnDelete and FixedId themselves are not
  // copied from the source.
  Clear();
  itemDataSize_ = source.itemDataSize_;
  items_ = source.items_;
  lastId_ = source.lastId_;
}

bool TWPList::GetName(int id, QString& name) const {
  const Item* item = Find(id);
  if (!item) return false;
  name = item->Name;
  return true;
}

bool TWPList::GetValue(int id, QString& value) const {
  const Item* item = Find(id);
  if (!item) return false;
  value = item->Value;
  return true;
}

// Returns the matching item's id, not its position in the list.
int TWPList::IndexOfName(const QString& name) const {
  for (const Item& i : items_)
    if (!i.Name.isNull() && i.Name.compare(name, Qt::CaseInsensitive) == 0) return i.Id;
  return 0;
}

const void* TWPList::ItemDataById(int id) const {
  const Item* item = Find(id);
  return item && !item->Data.empty() ? item->Data.data() : nullptr;
}

void* TWPList::ItemDataById(int id) {
  Item* item = Find(id);
  return item && !item->Data.empty() ? item->Data.data() : nullptr;
}

const TWPRTFStyle* TWPStyleList::FindByNumber(int number, int kind) const {
  for (const Item& i : items_) {
    // Items smaller than a style record are skipped instead of being read past their end.
    if (i.Data.size() < sizeof(TWPRTFStyle)) continue;
    const auto* s = reinterpret_cast<const TWPRTFStyle*>(i.Data.data());
    // Any kind other than character or section is looked up by paragraph style number.
    const int n = kind == wpsnCharacter ? s->CharStyle : kind == wpsnSection ? s->SectStyle : s->ParStyle;
    if (n == number) return s;
  }
  return nullptr;
}

void TWPNumberStyleRec::SetBefore(const QString& s) {
  // Zero-filling first keeps stale characters out of the bytes that FindOrAddStyle compares; text
  // beyond 29 characters is cut.
  Before.fill(0);
  BeforeLength = uint8_t(std::min<qsizetype>(s.size(), TextMax));
  std::copy_n(reinterpret_cast<const char16_t*>(s.utf16()), BeforeLength, Before.begin());
}

void TWPNumberStyleRec::SetAfter(const QString& s) {
  After.fill(0);
  AfterLength = uint8_t(std::min<qsizetype>(s.size(), TextMax));
  std::copy_n(reinterpret_cast<const char16_t*>(s.utf16()), AfterLength, After.begin());
}

int TWPNumberStyleList::FindOrAddStyle(const TWPNumberStyleRec& rec) {
  for (const Item& i : items_)
    if (i.Data.size() == sizeof rec && std::memcmp(i.Data.data(), &rec, sizeof rec) == 0) return i.Id;
  return FindOrAdd(QString(), &rec);
}

// ---- Engine lists ----

int TWPRTFText::AddTable(const QString& name, int rowLeft, int rightSpace, int halfGap) {
  const TWPTableData data{rowLeft, rightSpace, halfGap};
  // Adding follows TWPList::Add, so while FixedId is set the last id is returned and nothing is
  // stored.
  return Tables.Add(name, &data);
}

void TWPRTFText::UpdateTable(int id, const QString& name, int rowLeft, int rightSpace, int halfGap) {
  const TWPTableData data{rowLeft, rightSpace, halfGap};
  // The name is cut to 100 characters; an unknown id leaves the list unchanged.
  const QString cut = name.left(100);
  Tables.UpdateItem(&cut, &data, id);
}

int TWPRTFText::AddParStyle(const TParagraphRec& rec, const QString& name) {
  // Names are keyed by their first 8 characters in upper case. An existing name returns its id
  // without replacing the stored record.
  const QString key = name.left(TWPParStyleRec::NameMax).toUpper();
  int highest = 0;
  for (const TWPParStyleRec& s : ParStyles) {
    if (s.Name == key) return s.Id;
    highest = std::max(highest, int(s.Id));
  }
  TWPParStyleRec s;
  s.Rec = rec;
  // Pointers into the caller's memory do not outlive the call.
  s.Rec.CharAttrs = nullptr;
  s.Rec.Obj = nullptr;
  s.Name = key;
  // The new id is the highest present plus one, stored in a byte.
  s.Id = uint8_t(highest + 1);
  ParStyles.push_back(std::move(s));
  return ParStyles.back().Id;
}

TWPParStyleRec* TWPRTFText::FindParStyle(QString& name, int& id) {
  // A nonzero id is looked up by id and yields the stored name; id 0 means look up by name. A miss
  // always sets id back to 0.
  if (id != 0) {
    for (TWPParStyleRec& s : ParStyles)
      if (s.Id == id) {
        name = s.Name;
        return &s;
      }
  } else {
    const QString key = name.left(TWPParStyleRec::NameMax).toUpper();
    for (TWPParStyleRec& s : ParStyles)
      if (s.Name == key) {
        id = s.Id;
        return &s;
      }
  }
  id = 0;
  return nullptr;
}

void TWPRTFText::FreeParStyles() { ParStyles.clear(); }

TWPFootnoteRec* TWPRTFText::AddFootnote(uint8_t mark, int value, const QString& text) {
  int highest = 0;
  // Footnote ids are the highest present plus one, starting at 1.
  for (const TWPFootnoteRec& f : Footnotes) highest = std::max(highest, int(f.Id));
  TWPFootnoteRec f;
  f.Mark = mark;
  f.Value = value;
  f.Id = uint16_t(highest + 1);
  f.Text = text;
  Footnotes.push_back(std::move(f));
  return &Footnotes.back();
}

TWPFootnoteRec* TWPRTFText::FindFootnote(int id) {
  // Id 0 is never a footnote, since ids start at 1.
  if (id == 0) return nullptr;
  for (TWPFootnoteRec& f : Footnotes)
    if (f.Id == id) return &f;
  return nullptr;
}

void TWPRTFText::ClearFootnotes() { Footnotes.clear(); }

void TWPRTFText::ResetOutlineStyles() {
  struct Default {
    TWPNumberStyle style;
    const char* before;
    const char* after;
  };
  static constexpr Default kDefaults[TWPOutlineStyles::Levels] = {
      {wp_lg_i, "", "."},   {wp_lg_a, "", "."},   {wp_1, "", "."},
      {wp_a, "", ")"},      {wp_1, "(", ")"},     {wp_a, "(", ")"},
      {wp_i, "(", ")"},     {wp_a, "(", ")"},     {wp_1, "(", ")"},
  };
  for (int i = 0; i < TWPOutlineStyles::Levels; ++i) {
    TWPNumberStyleRec r{};
    r.Style = kDefaults[i].style;
    r.SetBefore(QString::fromLatin1(kDefaults[i].before));
    r.SetAfter(QString::fromLatin1(kDefaults[i].after));
    // Every level hangs by 720 twips, and level i is indented (i + 1) × 720, so the ninth level
    // sits 6480 twips in.
    r.Hanging = 720;
    Outline.Level[size_t(i)] = r;
    Outline.LevelIndent[size_t(i)] = int16_t((i + 1) * 720);
  }
}
