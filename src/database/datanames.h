// Names of the open data files and data selects in expressions: a field of
// an open table or data select by name, its kind and its text.
//
// The database layer installs these sources at start-up and after each reset;
// a layer above that adds names of its own (screen objects) derives from
// DataNameSources so that table fields keep resolving.
#pragma once

#include "language/names.h"

class DataNameSources : public NameSources {
 public:
  bool FindDataField(const QString& dataFile, const QString& fieldName, NameHit& hit) override;
  DataSelectRead ReadDataSelect(const QString& dsFile, const QString& name, NameHit& hit) override;
  FieldKind KindOfField(const QObject* field) const override;
  QString FieldText(const QObject* field) const override;
};

// The field's value as the language reads it: its text, or for the kinds
// read whole (bytes, blobs, memos) its value as a string; "" when that fails.
QString FieldValueText(const QObject* field);
