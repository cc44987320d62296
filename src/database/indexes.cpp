// Indexes and key search on the current data table (see indexes.h).
#include "database/indexes.h"

#include <QStringList>
#include <QVariantList>

#include "core/convert.h"
#include "core/errors.h"
#include "database/dataaccess.h"
#include "database/datafiles.h"
#include "database/datasorcerer.h"
#include "database/records.h"
#include "interpreter/interpstate.h"
#include "platform/database/table.h"
#include "runtime/errorcodes.h"
#include "runtime/runtime.h"

namespace {

// Null when there is no current data source or when its data set is not a TTable (a query, for
// instance), so every caller must check before use.
TTable* IndexCurrentTable() {
  TDataSorcerer* source = DataFiles().CurrentDataSource;
  return source ? qobject_cast<TTable*>(source->DataSet()) : nullptr;
}

// Failures to re-read the definitions are swallowed, so callers go on with whatever IndexDefs
// already holds.
void RefreshIndexDefs(TTable& t) {
  try {
    t.UpdateIndexDefs();
  } catch (const std::exception&) {
  }
}

// " _recno " matches, because case and surrounding spaces are ignored; "_RECNO;Name" does not,
// since the whole field list must be that one name.
bool IsRecNoFields(const QString& fields) { return SameText(fields.trimmed(), QStringLiteral("_RECNO")); }

// Only ftString counts as text here; other types take the numeric or key paths in the callers.
bool IsTextField(const TField* f) { return f && (f->DataType() == ftString); }

bool IsDateField(const TField* f) {
  return f && (f->DataType() == ftDate || f->DataType() == ftTime || f->DataType() == ftDateTime);
}

// Types whose key part is taken but not stored.
bool KeyTakesType(const TField* f) {
  // For any type not listed, ConvertPart succeeds with a null value, so that part never narrows a
  // search, range or limit.
  switch (f->DataType()) {
    case ftString: case ftSmallint: case ftInteger: case ftWord: case ftBytes: case ftAutoInc:
    case ftFloat: case ftCurrency: case ftDate: case ftTime: case ftDateTime:
      return true;
    default:
      return false;
  }
}

// A key part as its field's value; false with 7 (dates) or 33 when it does
// not convert. An empty part is a null value.
bool ConvertPart(const TField* f, const QString& part, QVariant& out) {
  // Reset first, so a skipped type, an empty part or a failure all leave a null value behind.
  out = QVariant();
  if (!KeyTakesType(f)) return true;
  // A null value from an empty part is an open bound in RangeValues and an unassigned key field in
  // FindByKey.
  if (part.isEmpty()) return true;
  // Byte fields take the text as it is, without conversion.
  if (f->DataType() == ftBytes) {
    out = part;
    return true;
  }
  try {
    out = f->Coerce(part);
    return true;
  } catch (const std::exception&) {
    // Date, time and date-time fields report ErrInvalidDate; every other type reports
    // ErrInvalidArgument.
    Rt().ErrorCode = IsDateField(f) ? ErrInvalidDate : ErrInvalidArgument;
    return false;
  }
}

// "Name; ;City" gives ["Name", "City"]: pieces are trimmed, and empty ones are dropped.
QStringList IndexFieldList(const TIndexDef& def) {
  QStringList fields;
  for (const QString& f : def.Fields.split(u';'))
    if (!f.trimmed().isEmpty()) fields << f.trimmed();
  return fields;
}

void SwitchTo(TTable& t, const TIndexDef& def) {
  // A table ordered by field names has IndexFieldNames set even when IndexName matches, so only an
  // exact name with no field ordering skips the switch.
  if (t.IndexName() == def.Name && t.IndexFieldNames().isEmpty()) return;
  t.SetIndexName(def.Name);
}

// The values of a range bound: every field of the index takes the next part,
// a missing or empty part being an open bound (null).
bool RangeValues(TTable& t, const QStringList& fields, const QString& text, QVariantList& values) {
  // For example, fields [Name, City] and text "Smith" give [Smith, null], an open bound on City. A
  // field the table lacks also gets null. The first part that does not convert stops the loop,
  // with values only partly filled.
  const QStringList parts = text.split(u',');
  for (int i = 0; i < fields.size(); ++i) {
    TField* f = t.FindField(fields[i]);
    QVariant v;
    if (f && i < parts.size() && !ConvertPart(f, parts[i], v)) return false;
    values << v;
  }
  return true;
}

}  // namespace

// The "DEF_" test is case-sensitive. The first such index in IndexDefs order wins over any primary
// index.
std::optional<TIndexDef> FindDefaultIndex(TTable& t) {
  for (const TIndexDef& d : t.IndexDefs)
    if (d.Name.startsWith(QLatin1String("DEF_"))) return d;
  for (const TIndexDef& d : t.IndexDefs)
    if (d.Options & ixPrimary) return d;
  return std::nullopt;
}

std::optional<TIndexDef> FindIndexDef(TTable& t, const QString& name) {
  // Lookups run in a fixed order: "*DEF", exact name ignoring case, a primary index whose field
  // list equals the name, a "_RECNO" index, then "DEF_" plus the name. For example, "CUST" reaches
  // "DEF_CUST" only if none of the earlier tests matched.
  if (SameText(name, QStringLiteral("*DEF"))) return FindDefaultIndex(t);
  for (const TIndexDef& d : t.IndexDefs)
    if (SameText(d.Name, name)) return d;
  for (const TIndexDef& d : t.IndexDefs)
    if ((d.Options & ixPrimary) && SameText(d.Fields, name)) return d;
  if (SameText(name, QStringLiteral("_RECNO")))
    for (const TIndexDef& d : t.IndexDefs)
      if (IsRecNoFields(d.Fields)) return d;
  for (const TIndexDef& d : t.IndexDefs)
    if (SameText(d.Name, QStringLiteral("DEF_") + name)) return d;
  return std::nullopt;
}

// Returns the raw ";"-separated field list, after re-reading the definitions.
QString PrimaryIndexFields(TTable& t) {
  RefreshIndexDefs(t);
  for (const TIndexDef& d : t.IndexDefs)
    if (d.Options & ixPrimary) return d.Fields;
  return QString();
}

bool SelectCurrentIndex() {
  const QString key = Interp().Cmd.OptKeyIndex;
  // Without ";KEY" the table keeps whatever order it is in.
  if (key.isEmpty()) return true;
  QString wanted = key.left(50);
  TDataSorcerer* source = DataFiles().CurrentDataSource;
  TDataSet* ds = source ? source->DataSet() : nullptr;
  auto* t = qobject_cast<TTable*>(ds);
  if (!t) {
    Rt().ErrorCode = ErrIndexNotFound;
    return false;
  }
  RefreshIndexDefs(*t);
  // With no named default, wanted becomes empty, which selects the primary order below.
  if (SameText(wanted, QStringLiteral("*DEF"))) {
    const std::optional<TIndexDef> def = FindDefaultIndex(*t);
    wanted = def ? def->Name.left(50) : QString();
  }
  // Already in the wanted index: "CUST" also matches a current "DEF_CUST". This holds only while
  // no field-name ordering is active.
  const QString current = t->IndexName().toUpper();
  if (t->IndexFieldNames().isEmpty() &&
      (current == wanted.toUpper() || current == QStringLiteral("DEF_") + wanted.toUpper()))
    return true;
  try {
    if (wanted.isEmpty()) {
      // No named default: the primary order.
      t->SetIndexName(QString());
      return true;
    }
    // The name may have been cut to 50 characters before this lookup.
    const std::optional<TIndexDef> def = FindIndexDef(*t, wanted);
    if (!def) {
      Rt().ErrorCode = ErrIndexNotFound;
      return false;
    }
    SwitchTo(*t, *def);
  } catch (const std::exception&) {
    Rt().ErrorCode = ErrIndexNotFound;
    return false;
  }
  return true;
}

void SetKeyRange(const QString& start, const QString& end) {
  TTable* t = IndexCurrentTable();
  // Nothing happens without an active table, and no ErrorCode is set then.
  if (!t || !t->Active()) return;
  std::optional<TIndexDef> def;
  // The current index is matched by exact, case-sensitive name; otherwise the default index is
  // used.
  for (const TIndexDef& d : t->IndexDefs)
    if (d.Name == t->IndexName()) {
      def = d;
      break;
    }
  if (!def) def = FindDefaultIndex(*t);
  if (!def) return;
  const QStringList fields = IndexFieldList(*def);
  QVariantList from, to;
  // Both bounds are converted before the table is touched, so a bad part leaves the index and any
  // old range in place.
  if (!RangeValues(*t, fields, start, from) || !RangeValues(*t, fields, end, to)) return;
  try {
    // The switch comes first because SetRange acts on the active index. Engine errors here are
    // swallowed and set no ErrorCode.
    SwitchTo(*t, *def);
    // A real prefix bound: a text end takes in every value beginning with it.
    t->RangeEndPrefix = true;
    t->SetRange(from, to);
  } catch (const std::exception&) {
  }
}

void FindByKey(const QString& value, const QString& indexName) {
  TDataSorcerer* source = DataFiles().CurrentDataSource;
  TDataSet* ds = source ? source->DataSet() : nullptr;
  if (!ds || !ds->Active()) return;
  RunTimeState& rt = Rt();
  // Cleared so the check after SetKeyRange below sees only errors raised by this search.
  rt.ErrorCode = 0;
  const bool blank = IsOnBlankRecord();
  // A search begun on a blank record returns to a new blank record when it fails, instead of
  // staying wherever the cancel left the table.
  auto backToBlank = [&] {
    if (!blank) return;
    CreateRecord();
    SetBlankRecordFlag(true);
  };
  try {
    // Any pending edit or insert is discarded before searching, and failures in that step are
    // ignored.
    if (ds->State() == dsEdit || ds->State() == dsInsert) ds->Cancel();
  } catch (const std::exception&) {
  }
  auto* t = qobject_cast<TTable*>(ds);
  if (!t) {
    rt.ErrorCode = ErrIndexNotFound;
    return;
  }
  RefreshIndexDefs(*t);
  CommandOptions& cmd = Interp().Cmd;
  std::optional<TIndexDef> def;
  try {
    if (!indexName.isEmpty()) {
      def = FindIndexDef(*t, indexName);
    } else {
      // Record-number order means the field ordering is "_RECNO", or there is no index or field
      // ordering and the primary index is on "_RECNO".
      const bool byRecNo = IsRecNoFields(t->IndexFieldNames()) ||
                           (t->IndexName().isEmpty() && t->IndexFieldNames().isEmpty() &&
                            IsRecNoFields(PrimaryIndexFields(*t)));
      if (byRecNo) {
        // Searching by a key makes no sense in record-number order.
        def = FindDefaultIndex(*t);
        if (def && IsRecNoFields(def->Fields)) {
          for (const TIndexDef& d : t->IndexDefs)
            if (!IsRecNoFields(d.Fields)) {
              def = d;
              break;
            }
        }
      } else if (t->IndexFieldNames().isEmpty()) {
        // With a field-name ordering active and no index named, def stays empty and the search
        // ends with ErrIndexNotFound.
        for (const TIndexDef& d : t->IndexDefs)
          if (d.Name == t->IndexName()) {
            def = d;
            break;
          }
      }
    }
    // Taken only when "_RECNO" was named explicitly and FindIndexDef found no index for it.
    if (!def && SameText(indexName, QStringLiteral("_RECNO"))) {
      // A table without a record-number index (one the system did not make):
      // the record is looked for by its counter, when it has one.
      bool found = false;
      try {
        // Text that is not a number reads as 0 through toLongLong.
        found = t->FindField(QStringLiteral("_RecNo")) &&
                t->Locate(QStringLiteral("_RecNo"), {value.trimmed().toLongLong()}, 0);
      } catch (const std::exception&) {
      }
      if (!found) {
        rt.ErrorCode = ErrRecordNotFound;
        backToBlank();
        return;
      }
      SetBlankRecordFlag(false);
      UpdateCurrentRecNo();
      ShowDataFileState();
      return;
    }
    if (!def) {
      rt.ErrorCode = ErrIndexNotFound;
      backToBlank();
      return;
    }
    SwitchTo(*t, *def);
    // ";ALL" lifts any range; ";TO" replaces the range from value to the ";TO" text and searches
    // inside it. With neither option, an existing range stays in force.
    if (cmd.OptAll) {
      t->CancelRange();
    } else if (!cmd.OptToValue.isEmpty()) {
      t->CancelRange();
      SetKeyRange(value, cmd.OptToValue);
      // A nonzero ErrorCode here means SetKeyRange found a part that does not convert.
      if (rt.ErrorCode != 0) return;
    }
  } catch (const std::exception&) {
    rt.ErrorCode = ErrIndexNotFound;
    return;
  }

  // The parts, converted before anything is stored.
  const QStringList fields = IndexFieldList(*def);
  // Parts pair with index fields by position. With fields [Name, City], "Smith" searches on Name
  // alone; extra parts are ignored, and a missing field stops the pairing.
  const QStringList parts = value.split(u',');
  QVariantList values;
  QList<TField*> keyFields;
  for (int i = 0; i < fields.size() && i < parts.size(); ++i) {
    TField* f = t->FindField(fields[i]);
    if (!f) break;
    QVariant v;
    // ErrorCode comes from ConvertPart; the table has not been moved yet.
    if (!ConvertPart(f, parts[i], v)) return;
    values << v;
    keyFields << f;
  }
  // Empty when the index has no fields or the table lacks its first field.
  if (values.isEmpty()) {
    rt.ErrorCode = ErrRecordNotFound;
    return;
  }
  // Taken before the key search so a missed partial search can return to this record.
  const TBookmark here = t->GetBookmark();
  try {
    t->SetKey();
    for (int i = 0; i < values.size(); ++i)
      if (values[i].isValid()) keyFields[i]->SetValue(values[i]);
    // Limits comparison to the given leading fields; it is reset to 0 once the search ends.
    t->SetKeyFieldCount(int(values.size()));
    bool found = false;
    TField* first = keyFields.first();
    // With one text part and ";PARTIAL", GotoNearest lands on the first key at or after the text,
    // and the search succeeds if that value begins with the typed text. For example, "Sm" finds
    // "Smith". Case follows the index's case-insensitive option.
    if (values.size() == 1 && IsTextField(first) && cmd.OptPartial) {
      t->GotoNearest();
      const Qt::CaseSensitivity cs = (def->Options & ixCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
      found = !t->IsEmpty() && first->AsString().startsWith(parts[0], cs);
      if (!found && !here.isEmpty() && t->BookmarkValid(here)) t->GotoBookmark(here);
    } else {
      found = t->GotoKey();
    }
    t->SetKeyFieldCount(0);
    if (!found) {
      rt.ErrorCode = ErrRecordNotFound;
      backToBlank();
      return;
    }
  } catch (const std::exception&) {
    try {
      // The table is taken out of key-edit state so it is not left in dsSetKey. This path does not
      // return to a blank record.
      if (t->State() == dsSetKey) t->Cancel();
    } catch (const std::exception&) {
    }
    rt.ErrorCode = ErrRecordNotFound;
    return;
  }
  SetBlankRecordFlag(false);
  UpdateCurrentRecNo();
  // A successful key search resets the entry's incremental search position.
  if (TSysDataFileInfo* e = CurrentDataFileEntry()) e->SearchField = e->SearchPos = 0;
  ShowDataFileState();
}

namespace {

struct LimitPart {
  // Part is never empty; LimitParts skips empty parts.
  TField* Field = nullptr;  // nullptr: the table lacks the index's field
  QString Part;
};

// The limit index's fields paired with the parts of value: an empty part is
// passed over (the same field takes the next), except at the last field.
bool LimitParts(const QString& value, TTable& t, std::vector<LimitPart>& out, bool& caseInsensitive) {
  RefreshIndexDefs(t);
  std::optional<TIndexDef> def;
  for (const TIndexDef& d : t.IndexDefs)
    if (d.Name == t.IndexName()) {
      def = d;
      break;
    }
  if (!def) def = FindDefaultIndex(t);
  if (!def) return false;
  // The index's case-insensitive option decides how PastLimit compares text.
  caseInsensitive = def->Options & ixCaseInsensitive;
  const QStringList fields = IndexFieldList(*def);
  const QStringList parts = value.split(u',');
  int p = 0;
  for (int i = 0; i < fields.size() && p < parts.size(); ++i) {
    const bool last = i == fields.size() - 1;
    if (!last)
      while (p < parts.size() - 1 && parts[p].isEmpty()) ++p;
    const QString part = parts[p++];
    if (part.isEmpty()) continue;
    out.push_back({t.FindField(fields[i]), part});
  }
  return true;
}

}  // namespace

bool ValidateLimit(const QString& value, TTable& t) {
  std::vector<LimitPart> parts;
  bool ci = false;
  // Without an index there is nothing to check, so the limit passes. Parts for fields the table
  // lacks are not checked.
  if (!LimitParts(value, t, parts, ci)) return true;
  for (const LimitPart& lp : parts) {
    QVariant v;
    if (lp.Field && !ConvertPart(lp.Field, lp.Part, v)) return false;
  }
  return true;
}

bool PastLimit(const QString& value, TTable& t) {
  // An empty limit is never passed, and neither is a table without an index.
  if (value.isEmpty()) return false;
  std::vector<LimitPart> parts;
  bool ci = false;
  if (!LimitParts(value, t, parts, ci)) return false;
  for (const LimitPart& lp : parts) {
    // An index field the table lacks counts as past the limit.
    if (!lp.Field) return true;
    if (IsTextField(lp.Field)) {
      // Only as many leading characters as the part has are compared. Part "M" against "Smith"
      // compares "S", which lies beyond; against "Miller" it compares "M", which does not.
      QString mine = lp.Field->AsString().left(lp.Part.size()), part = lp.Part;
      if (ci) {
        mine = mine.toUpper();
        part = part.toUpper();
      }
      if (!(part < mine)) return false;
      continue;
    }
    QVariant limit;
    if (!ConvertPart(lp.Field, lp.Part, limit)) return true;
    if (!KeyTakesType(lp.Field) || !limit.isValid()) continue;
    if (!(limit.toDouble() < lp.Field->Value().toDouble())) return false;
  }
  // Also true when no part was compared at all.
  return true;
}

// The index is chosen as LimitParts chooses it: the current index by exact name, else the default.
// The result is empty when there is neither.
QStringList LimitIndexFields(TTable& t) {
  RefreshIndexDefs(t);
  for (const TIndexDef& d : t.IndexDefs)
    if (d.Name == t.IndexName()) return IndexFieldList(d);
  const std::optional<TIndexDef> def = FindDefaultIndex(t);
  return def ? IndexFieldList(*def) : QStringList();
}
