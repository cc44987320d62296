// Numbered lists of a document: the generic list and the records kept in it.
//
// Characters and paragraphs refer to tables, insert-point names, RTF styles and
// number styles by a small id; TWPList hands out those ids (highest present + 1)
// and keeps a fixed-size block of data, a name and a value per item, newest
// first. Items are compared byte for byte, so the records stored in lists are
// trivially copyable and free of padding. Named paragraph styles and footnotes
// are plain lists of their own; the engine operations on all of them are in
// rtftext.h, implemented in lists.cpp and objectrefs.cpp.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <type_traits>
#include <vector>

#include "docengine/model/paragraph.h"
#include "docengine/model/paragraphrec.h"

class TWPList {
 public:
  struct Item {
    std::vector<uint8_t> Data;  // item-data size bytes, or empty
    QString Name;               // null = no name
    QString Value;
    int32_t Id = 0;
  };
  // Receives each item's data before it is freed; the second argument is the
  // one a single Delete passes (0 from Clear).
  using DeleteCallback = std::function<void(void* data, int argument)>;

  explicit TWPList(int itemDataSize = 0) : itemDataSize_(itemDataSize) {}
  virtual ~TWPList() { Clear(); }
  TWPList(const TWPList&) = delete;
  TWPList& operator=(const TWPList&) = delete;

  virtual bool UpdateItem(const QString* name, const void* data, int id);
  virtual void Delete(int id, int argument = 0);
  virtual void Clear();
  virtual int Add(const QString& name, const void* data);
  virtual int AddWithValue(const QString& name, const QString& value, const void* data);
  virtual void AddWithId(int id, const QString& name, const void* data);
  virtual void InsertItem(int id, const QString& name, const QString& value, const void* data);
  virtual int FindOrAdd(const QString& name, const void* data);
  virtual bool GetItem(QString& name, void* data, int id) const;
  virtual void SetName(int id, const QString& name);
  virtual void SetValue(int id, const QString& value);
  virtual bool FindByName(QString& name, void* data, int& id) const;

  void Assign(const TWPList& source);
  bool GetName(int id, QString& name) const;
  bool GetValue(int id, QString& value) const;
  int IndexOfName(const QString& name) const;  // 0 when none
  const void* ItemDataById(int id) const;      // null when absent or without data
  void* ItemDataById(int id);

  int ItemDataSize() const { return itemDataSize_; }
  int LastId() const { return lastId_; }
  int Count() const { return int(items_.size()); }
  const std::list<Item>& Items() const { return items_; }  // newest first

  bool FixedId = false;  // while set, the adding operations add nothing
  DeleteCallback OnDelete;

 protected:
  int NextId();
  const Item* Find(int id) const;
  Item* Find(int id);

  int itemDataSize_ = 0;
  int lastId_ = 0;
  std::list<Item> items_;
};

// A row of the table list: where the row sits and how far its cells stand apart.
struct TWPTableData {
  int32_t RowLeft = 0;   // twips
  int32_t RightSpace = 0;
  int32_t HalfGap = 0;   // half the gap between cells
};
static_assert(sizeof(TWPTableData) == 12);

// A style read from an RTF style sheet.
struct TWPRTFStyle {
  std::array<char16_t, 41> Name{};  // NUL-terminated, at most 40 characters
  char16_t Spare0 = 0;
  int32_t CharStyle = 0;  // "cs"
  int32_t ParStyle = 0;   // "s"
  int32_t SectStyle = 0;  // "ds"
  int32_t FontNumber = 0; // "fn"
  TParagraphProps Props;
  TAttr Attr;
  uint8_t Additive = 0, AutoUpdate = 0, Hidden = 0, Spare1 = 0;
  int32_t BasedOn = 0;    // "sbasedon"
  int32_t NextStyle = 0;  // "snext"
};
static_assert(std::is_trivially_copyable_v<TWPRTFStyle>);

enum TWPStyleNumberKind { wpsnParagraph = 0, wpsnCharacter = 1, wpsnSection = 2 };

class TWPStyleList : public TWPList {
 public:
  TWPStyleList() : TWPList(int(sizeof(TWPRTFStyle))) {}
  const TWPRTFStyle* FindByNumber(int number, int kind) const;
};

enum TWPNumberStyle : uint8_t { wp_none, wp_bullet, wp_lg_a, wp_a, wp_lg_i, wp_i, wp_1 };

// How a paragraph number is shown; paragraphs refer to one by its list id.
struct TWPNumberStyleRec {
  static constexpr int TextMax = 29;
  std::array<char16_t, TextMax> Before{};
  std::array<char16_t, TextMax> After{};
  int16_t Hanging = 0;      // twips
  uint8_t BeforeLength = 0;
  uint8_t AfterLength = 0;
  uint8_t BulletFont = 0;
  uint8_t Spare = 0;
  uint8_t Style = wp_none;  // TWPNumberStyle
  uint8_t Spare2 = 0;

  QString BeforeText() const { return QString(reinterpret_cast<const QChar*>(Before.data()), BeforeLength); }
  QString AfterText() const { return QString(reinterpret_cast<const QChar*>(After.data()), AfterLength); }
  void SetBefore(const QString& s);
  void SetAfter(const QString& s);
};
static_assert(std::has_unique_object_representations_v<TWPNumberStyleRec>,
              "compared byte for byte");

// The number of a paragraph formatted by a style's kind (empty for bullets).
QString FormatNumberByStyle(const TWPNumberStyleRec& style, int number);

class TWPNumberStyleList : public TWPList {
 public:
  TWPNumberStyleList() : TWPList(int(sizeof(TWPNumberStyleRec))) {}
  int FindOrAddStyle(const TWPNumberStyleRec& rec);
};

// A named paragraph style (readers use names such as H1).
struct TWPParStyleRec {
  static constexpr int NameMax = 8;
  TParagraphRec Rec;  // its strings shared with the caller's copy
  QString Name;       // upper case
  uint8_t Id = 0;     // from 1
};

struct TWPFootnoteRec {
  uint8_t Mark = 0;     // '#' from RTF, '!' from HTML
  int32_t Value = 0;
  uint16_t Id = 0;      // from 1
  QString Text;
  QString Comment;      // HTML comment kept with it
};

// The nine outline levels and their indents.
struct TWPOutlineStyles {
  static constexpr int Levels = 9;
  std::array<TWPNumberStyleRec, Levels> Level{};
  std::array<int16_t, Levels> LevelIndent{};
};
