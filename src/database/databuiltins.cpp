// The data built-ins; see databuiltins.h.
#include "database/databuiltins.h"

#include "core/convert.h"
#include "database/datafiles.h"
#include "database/datasorcerer.h"
#include "database/records.h"
#include "language/argscan.h"
#include "language/evalstate.h"
#include "language/evaluator.h"
#include "language/functable.h"
#include "platform/database/database.h"
#include "runtime/fileresolve.h"
#include "runtime/runtime.h"

namespace {

// During a syntax check the built-ins that reach the database return at once with an empty result
// and touch nothing.
bool Checking() { return Ev().SyntaxCheckOnly; }

// Gives the word EDITMODE answers for a data set state; any state not listed, such as
// dsCalcFields, gives an empty string.
QString StateWord(TDataSetState state) {
  switch (state) {
    case dsInactive: return QStringLiteral("Closed");
    case dsBrowse: return QStringLiteral("Browse");
    case dsEdit: return QStringLiteral("Edit");
    case dsInsert: return QStringLiteral("Create");
    default: return {};
  }
}

// Gives the word RECORDSTATE answers for the current record's cached-update status.
QString UpdateStatusWord(TUpdateStatus status) {
  switch (status) {
    case usUnmodified: return QStringLiteral("UnModified");
    case usModified: return QStringLiteral("Edited");
    case usInserted: return QStringLiteral("Created");
    case usDeleted: return QStringLiteral("Deleted");
  }
  return {};
}

// Resolves name as a top-level operand, so that LastVariableKind and the field
// or object beside it say what it is.
void ResolveName(const QString& name) {
  // EvaluateText overwrites the evaluator's depth and expression text, so both are saved here and
  // put back afterwards. Depth 0 makes the name resolve as a top-level operand. The kind and field
  // are cleared first so that nothing left from an earlier evaluation can stand in for this one.
  // The evaluated value itself is thrown away; only what the evaluator records about the name is
  // used.
  const int depth = Ev().EvalDepth;
  const QString saved = Ev().ExpressionString;
  Ev().EvalDepth = 0;
  Ev().LastVariableKind = vkOther;
  Ev().LastVariableField = nullptr;
  QString value;
  EvaluateText(name, value);
  Ev().EvalDepth = depth;
  Ev().ExpressionString = saved;
}

// The query that stands for the screen object of the last property read.
TQuery* CompanionQuery() {
  // Looks among the children of the object's parent, or of the object itself when it has no
  // parent, for a TQuery named "SQLQuery" plus the object's name, compared without case. For an
  // object "Grid1" it looks for "SQLQueryGrid1".
  QObject* object = Ev().LastVariableDataSet;
  if (!object) return nullptr;
  QObject* owner = object->parent() ? object->parent() : object;
  const QString name = QStringLiteral("SQLQuery") + object->objectName();
  for (QObject* child : owner->children())
    if (auto* query = qobject_cast<TQuery*>(child); query && SameText(child->objectName(), name)) return query;
  return nullptr;
}

// The field name of "NAME[...]": the text before the first subscript.
QString BaseName(const QString& name) {
  // When FindSubscript gives 0 or less, there is no subscript and the whole name is returned.
  const int open = FindSubscript(name);
  return open > 0 ? name.left(open - 1) : name;
}

// The "DAT" kind is split into alias and table and looked up among the open data files; any other
// kind is looked up as a data select name. Null when nothing open matches or the table is not a
// data set.
TDataSet* DataSetOfOpen(const QString& kind, const QString& fullName) {
  if (kind == u"DAT") {
    QString alias, table;
    SplitDataFileName(fullName, alias, table);
    return qobject_cast<TDataSet*>(GetDataFileTable(alias, table));
  }
  TDataSorcerer* sorcerer = GetDataSelectSorcerer(fullName);
  return sorcerer ? sorcerer->DataSet() : nullptr;
}

// RECORDSTATE and EDITMODE share their way to the data set.
void StateOf(const QString& args, QString& result, bool recordState) {
  QString name;
  // A failed evaluation has already been reported, so this returns without a second error.
  if (!args::Evaluate(TrimBlanks(args), name)) return;
  if (name.isEmpty()) return void(args::Fail(ErrSyntax));
  QString fullName, kind;
  FindOpenFile(name, fullName, kind);
  const QString word = recordState ? QStringLiteral("RECORDSTATE") : QStringLiteral("EDITMODE");
  // A name that is not an open file, or that is an object, is evaluated again in subscripted form,
  // for example EDITMODE[name], so that the language's own names answer it.
  if (fullName.isEmpty() || kind == u"OBJ") {
    args::Evaluate(word + u'[' + name + u']', result);
    return;
  }
  if (kind != u"DAT" && kind != u"DS") return void(args::Fail(ErrInvalidArgument));
  TDataSet* dataSet = DataSetOfOpen(kind, fullName);
  if (!dataSet) return void(args::Fail(ErrInvalidArgument));
  // EDITMODE reports the state whether or not updates are cached.
  if (!recordState) {
    result = StateWord(dataSet->State());
    return;
  }
  // Only data files must use cached updates for RECORDSTATE; data selects are not checked here.
  if (kind == u"DAT" && !dataSet->CachedUpdates()) return void(args::Fail(ErrNotCachedUpdates));
  result = UpdateStatusWord(dataSet->UpdateStatus());
}

// "#13", "#13#10" and "#9" stand for CR, CR LF and tab.
QString Separator(const QString& text) {
  // Any other text is used as given, so "; " joins values with a semicolon and a space.
  if (text == u"#13") return QStringLiteral("\r");
  if (text == u"#13#10") return QStringLiteral("\r\n");
  if (text == u"#9") return QStringLiteral("\t");
  return text;
}

BuiltinCandidate Full(const char* name, BuiltinFunction f) {
  return {QString::fromLatin1(name), NameCompare::Full, std::move(f)};
}
BuiltinCandidate Prefix(const char* name, BuiltinFunction f) {
  return {QString::fromLatin1(name), NameCompare::Prefix, std::move(f)};
}
// The key is built from two letters, first letter × 256 + second. The calls below pass the second
// and third letters of each name, so "IN" for FIND gives 73 × 256 + 78 = 18766.
int Key(const char letters[3]) { return letters[0] * 256 + letters[1]; }

// Sets the candidate named like c under key; the key's other names stay.
void SetCandidate(const char letters[3], BuiltinCandidate c, NoMatch noMatch) {
  // An existing entry is copied, so the noMatch given here applies only to a key that has no entry
  // yet. A candidate with the same compare mode and text has its function replaced and is not
  // added a second time, so registering twice leaves one candidate.
  const BuiltinKeyEntry* found = FindFunctionKey(Key(letters));
  BuiltinKeyEntry entry = found ? *found : BuiltinKeyEntry{Key(letters), {}, false, noMatch};
  for (BuiltinCandidate& existing : entry.Candidates) {
    if (existing.Compare == c.Compare && existing.Text == c.Text) {
      existing.Function = std::move(c.Function);
      return RegisterFunctionKey(std::move(entry));
    }
  }
  entry.Candidates.push_back(std::move(c));
  RegisterFunctionKey(std::move(entry));
}

void SetAny(const char letters[3], BuiltinFunction f) {
  // Replaces the key's entry with a single Any candidate: every name under these two letters
  // reaches f, and any earlier candidates of the key are dropped.
  RegisterFunctionKey({Key(letters), {{QString(), NameCompare::Any, std::move(f)}}});
}

}  // namespace

void BuiltinDbLogin(const QString& args, QString& result) {
  result.clear();
  if (Checking()) return;
  QString name;
  if (!args::EvaluateUnlessPlain(TrimBlanks(args), name)) return;
  name = name.trimmed();
  if (name.isEmpty()) return void(args::Fail(ErrInvalidArgument));
  // A database name the session does not know gives an empty result and no error.
  TDatabase* db = Session().FindDatabase(name);
  if (!db) return;
  try {
    db->Open();
  } catch (const EDatabaseError&) {
    // The result is empty when the open succeeds and "N" when the engine raises a database error.
    result = QStringLiteral("N");
  }
}

void BuiltinDbLogout(const QString& args, QString& result) {
  result.clear();
  if (Checking()) return;
  QString name;
  if (!args::EvaluateUnlessPlain(TrimBlanks(args), name)) return;
  name = name.trimmed();
  try {
    // An empty name drops every connection of the session; a name the session does not know does
    // nothing.
    if (name.isEmpty()) {
      Session().DropConnections();
    } else if (TDatabase* db = Session().FindDatabase(name)) {
      db->Close();
    }
  } catch (const EDatabaseError&) {
    result = QStringLiteral("N");
  }
}

void BuiltinTransaction(const QString& args, QString& result) {
  result.clear();
  if (Checking()) return;
  BuiltinArgs a;
  QString name, action;
  if (!args::SplitTwo(args, a) || !args::EvaluateParts(a, name, action)) return;
  TDatabase* db = Session().FindDatabase(name.trimmed());
  // The two arguments are the database name and the action word.
  if (!db) return void(args::Fail(ErrFileNotFound));
  try {
    // A database that is not SQL-based always has its isolation set to dirty read before the
    // action runs.
    if (!db->IsSQLBased() && db->TransIsolation != tiDirtyRead) db->TransIsolation = tiDirtyRead;
    const QString word = args::AsciiUpper(action.trimmed());
    // The action word is compared in upper case after trimming; any other word does nothing and
    // raises no error.
    if (word == u"START") db->StartTransaction();
    else if (word == u"COMMIT") db->Commit();
    else if (word == u"ROLLBACK") db->Rollback();
  } catch (const EDatabaseError&) {
    args::Fail(ErrFileNotCreated);
  }
}

void BuiltinRecordState(const QString& args, QString& result) {
  result.clear();
  StateOf(args, result, true);
}

void BuiltinEditMode(const QString& args, QString& result) {
  result.clear();
  StateOf(args, result, false);
}

void BuiltinOldValue(const QString& args, QString& result) {
  result.clear();
  QString name;
  if (!args::EvaluateUnlessPlain(TrimBlanks(args), name)) return;
  if (name.isEmpty()) return void(args::Fail(ErrSyntax));
  ResolveName(name);
  if (args::Failed()) return;
  try {
    // A table field gives the text of its old value; the engine raises a database error when that
    // value is not available, which is reported as ErrNotCachedUpdates.
    if (Ev().LastVariableKind == vkDataField) {
      auto* field = qobject_cast<TField*>(Ev().LastVariableField);
      if (!field) return void(args::Fail(ErrLabelNotFound));
      try {
        result = field->TextOf(field->OldValue());
      } catch (const EDatabaseError&) {
        args::Fail(ErrNotCachedUpdates);
      }
      return;
    }
    // A screen property is answered through its companion query, and the field is looked up by the
    // name without its subscript.
    if (Ev().LastVariableKind != vkProperty) return void(args::Fail(ErrLabelNotFound));
    TQuery* query = CompanionQuery();
    if (!query) return void(args::Fail(ErrLabelNotFound));
    if (!query->CachedUpdates()) return void(args::Fail(ErrNotCachedUpdates));
    TField* field = query->FindField(BaseName(name));
    if (!field) return void(args::Fail(ErrInvalidArgument));
    result = field->TextOf(field->OldValue());
  } catch (const EDatabaseError&) {
    args::Fail(ErrInvalidArgument);
  }
}

void BuiltinList(const QString& args, QString& result) {
  result.clear();
  BuiltinArgs a;
  // The separator is optional and defaults to ",".
  if (!args::SplitOptionalSecond(args, a)) return;
  QString separator = QStringLiteral(",");
  if (a.HasSecond && !args::Evaluate(a.Second, separator)) return;
  if (a.First.isEmpty()) return void(args::Fail(ErrSyntax));
  if (Checking()) {
    // A syntax check returns the field name itself as the result.
    result = a.First;
    return;
  }
  ResolveName(a.First);
  if (args::Failed()) return;
  TField* field = nullptr;
  if (Ev().LastVariableKind == vkDataField) {
    field = qobject_cast<TField*>(Ev().LastVariableField);
  } else if (Ev().LastVariableKind == vkProperty) {
    // A property with no companion query leaves field null and ends in ErrLabelNotFound; a query
    // without the field gives ErrIllegalMaths.
    if (TQuery* query = CompanionQuery()) {
      field = query->FindField(BaseName(a.First));
      if (!field) return void(args::Fail(ErrIllegalMaths));
    }
  }
  if (!field) return void(args::Fail(ErrLabelNotFound));
  TDataSet* dataSet = field->DataSet();
  // An inactive data set gives an empty result and no error.
  if (!dataSet->Active()) return;
  // Only the default comma quotes each value. Values A and B give "A","B" with the comma and A, a
  // tab, then B with "#9".
  const bool quoted = separator == u",";
  const QString joiner = Separator(separator);
  auto value = [&] {
    const QString v = field->AsString();
    return quoted ? QuoteWith(v, u'"') : v;
  };
  // Controls are disabled so that bound screens do not follow the walk; the bookmark taken first
  // lets the data set return to its record afterwards.
  dataSet->DisableControls();
  TBookmark place;
  try {
    place = dataSet->GetBookmark();
    dataSet->First();
    // The first value is taken before the loop, so the joiner only goes between values.
    result = value();
    dataSet->Next();
    while (!dataSet->Eof()) {
      result += joiner + value();
      dataSet->Next();
    }
  } catch (const EDatabaseError&) {
    // An engine error partway through discards the partial list.
    result.clear();
    args::Fail(ErrIllegalMaths);
  }
  try {
    // The data set returns to the saved record only when the bookmark is still valid.
    if (!place.isEmpty() && dataSet->BookmarkValid(place)) dataSet->GotoBookmark(place);
  } catch (const EDatabaseError&) {
    // the place is gone; the data set stays where the walk left it
  }
  dataSet->EnableControls();
}

void BuiltinFind(const QString&, QString& result) {
  result.clear();
  if (Checking()) return;
  // FIND needs a current data file; its result is always empty.
  if (Rt().CurrentDataFileName.isEmpty()) return void(args::Fail(ErrFileNotFound));
  FindRecordDialog();
}

void RegisterDataBuiltins() {
  // Each key is formed from the second and third letters of the name. "BL" holds DBLOGOUT as a
  // full name and DBLOGIN as a prefix. EDITMODE, OLDVALUE and TRANSACTION take their whole keys
  // through SetAny.
  SetCandidate("BL", Full("DBLOGOUT", BuiltinDbLogout), NoMatch::Unsupported);
  SetCandidate("BL", Prefix("DBLOGIN", BuiltinDbLogin), NoMatch::Unsupported);
  SetAny("DI", BuiltinEditMode);
  SetCandidate("EC", Full("RECORDSTATE", BuiltinRecordState), NoMatch::Unsupported);
  SetAny("LD", BuiltinOldValue);
  SetCandidate("IS", Full("LIST", BuiltinList), NoMatch::Unsupported);
  SetAny("RA", BuiltinTransaction);
  SetCandidate("IN", Full("FIND", BuiltinFind), NoMatch::SyntaxError);
}
