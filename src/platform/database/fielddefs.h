// Field and index definitions: the structure of a table as plain data.
//
// A table is created from its definitions and reads them back when it opens;
// the table designer, the structure dialog and the transfer compare them. Names
// keep the case they were given and are looked up without regard to case, as
// the engine does.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "platform/database/fieldtypes.h"

struct TFieldDef {
  QString Name;
  TFieldType DataType = ftUnknown;
  int Size = 0;
  bool Required = false;
  QString DefaultValue;  // text given to the field of a new record; empty: none
  int FieldNo = 0;       // 1-based position, set by TFieldDefs::Add

  bool operator==(const TFieldDef&) const = default;
};

class TFieldDefs {
 public:
  TFieldDef& Add(const QString& name, TFieldType type, int size = 0, bool required = false);
  void Clear() { items_.clear(); }
  int Count() const { return int(items_.size()); }
  const TFieldDef& operator[](int i) const { return items_[size_t(i)]; }
  TFieldDef& operator[](int i) { return items_[size_t(i)]; }
  int IndexOf(const QString& name) const;  // -1 when none
  const TFieldDef* Find(const QString& name) const;
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  bool operator==(const TFieldDefs&) const = default;

 private:
  std::vector<TFieldDef> items_;
};

enum TIndexOption { ixPrimary = 1, ixUnique = 2, ixDescending = 4, ixCaseInsensitive = 8 };

struct TIndexDef {
  QString Name;
  QString Fields;  // field names separated by ";"
  int Options = 0; // TIndexOption bits

  bool operator==(const TIndexDef&) const = default;
};

class TIndexDefs {
 public:
  TIndexDef& Add(const QString& name, const QString& fields, int options);
  void Clear() { items_.clear(); }
  int Count() const { return int(items_.size()); }
  const TIndexDef& operator[](int i) const { return items_[size_t(i)]; }
  int IndexOf(const QString& name) const;
  const TIndexDef* Find(const QString& name) const;
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  bool operator==(const TIndexDefs&) const = default;

 private:
  std::vector<TIndexDef> items_;
};

// Splits a ";"-separated field list, trimming each name and dropping empty ones.
QStringList SplitFieldList(const QString& fields);
