// Name resolution; see names.h. The search runs through the kinds in a fixed
// order and a qualifier narrows it to one kind; the not-found rules at the end
// decide between an empty value, a new variable (for an assignment target) and
// an error.
#include "language/names.h"

#include <QHash>

#include "language/evaluator.h"
#include "language/sysvars.h"
#include "language/varstore.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"
#include "runtime/fileresolve.h"
#include "language/evalstate.h"

namespace {

std::unique_ptr<NameSources> g_sources;

// What a qualifier restricts the search to.
enum class Qual { None, Obj, DataSelect, Mem, FrameSet, Screen, DataTable, Document, File };

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A name in a list of open files matches by its full name or its name without folder.
bool ListHolds(const QString& entry, const QString& name) {
  if (SameName(entry, name)) return true;
  qsizetype cut = std::max(entry.lastIndexOf(u'\\'), entry.lastIndexOf(u'/'));
  return cut >= 0 && SameName(entry.mid(cut + 1), name);
}

bool NeedsEvaluation(const QString& s, const QString& specials) {
  for (QChar c : s)
    if (specials.contains(c)) return true;
  return false;
}

QString StripClosing(QString s) {
  s = TrimBlanks(s);
  while (s.endsWith(u']')) s.chop(1);
  return TrimBlanks(s);
}

bool Outermost() { return Ev().EvalDepth <= 1; }

// Where names asked for by their text (computed names such as @("A"+K)) were
// found last: each look-up hashes the text once and reads the row straight
// from its slot while the store says it stands.
constexpr qsizetype NameSlotLimit = 4096;
QHash<QString, VariableSlot> g_nameSlots;

QString Strip(const QString& v) { return Ev().StripAndPadVars ? TrimBlanks(v) : v; }

Qual Classify(const QString& qualifier) {
  const QString q = qualifier.toUpper();
  if (q == QLatin1String(".OBJ")) return Qual::Obj;
  if (q == QLatin1String(".DS")) return Qual::DataSelect;
  if (q == QLatin1String(".MEM")) return Qual::Mem;
  if (q == QLatin1String(".SFD")) return Qual::FrameSet;
  if (q == QLatin1String(".SCR")) return Qual::Screen;
  if (q == QLatin1String(".DAT") || q == QLatin1String(".DB")) return Qual::DataTable;
  if (q == QLatin1String(".VOT") || q == QLatin1String(".TXT")) return Qual::Document;
  return Qual::File;
}

// The name of the current file a dot qualifier stands for.
QString CurrentFileOf(Qual q) {
  switch (q) {
    case Qual::Obj: return SysState().CurrentObjectReference();
    case Qual::DataSelect: return Rt().CurrentDataSelectName;
    case Qual::Mem: return Vars().CurrentMemoryFile();
    case Qual::FrameSet: return SysState().CurrentFrameSetFile();
    case Qual::Screen: return SysState().CurrentScreenFile();
    case Qual::DataTable: return Rt().CurrentDataFileName;
    case Qual::Document: return SysState().CurrentDocumentFile();
    default: return QString();
  }
}

bool HasExtension(const QString& file) {
  qsizetype dot = file.lastIndexOf(u'.');
  qsizetype cut = std::max(file.lastIndexOf(u'\\'), file.lastIndexOf(u'/'));
  return dot > cut;
}

// The parts of a name, split as the forms say.
struct NameParts {
  QString Base;
  QString Qualifier;
  QString ObjectFile;  // the file part of NAME[OBJECT[FILE]]
  bool Qualified = false;
  bool HasFilePart = false;
  bool SystemOnly = false;
  bool Prefix = false;
  Qual Kind = Qual::None;
};

bool Split(const QString& nameIn, NameParts& p) {
  QString name = nameIn;
  if (name.startsWith(u'@')) name.remove(0, 1);
  if (name.size() >= 2 && name.startsWith(u'%') && name.endsWith(u'%')) {
    name = name.mid(1, name.size() - 2);
    p.SystemOnly = true;
  }
  int sub = FindSubscript(name);
  if (sub > 0) {
    p.Qualified = true;
    p.Base = name.left(sub - 1);
    QString after = name.mid(sub);
    qsizetype next = after.indexOf(u'[');
    if (next >= 0) {
      p.Qualifier = after.left(next);
      p.ObjectFile = after.mid(next + 1);
      p.HasFilePart = true;
    } else {
      p.Qualifier = after;
    }
    p.Qualifier = StripClosing(p.Qualifier);
    p.ObjectFile = StripClosing(p.ObjectFile);
  } else {
    p.Base = name;
  }
  p.Base = TrimBlanks(p.Base);
  static const QString baseSpecials = QStringLiteral("\"'@");
  static const QString partSpecials = QStringLiteral("\"$'()@");
  if (NeedsEvaluation(p.Base, baseSpecials) && !EvaluateText(p.Base, p.Base)) return false;
  if (NeedsEvaluation(p.Qualifier, partSpecials) && !EvaluateText(p.Qualifier, p.Qualifier)) return false;
  if (NeedsEvaluation(p.ObjectFile, partSpecials) && !EvaluateText(p.ObjectFile, p.ObjectFile)) return false;
  p.Base = p.Base.toUpper();
  if (p.Base.endsWith(u'~')) {
    p.Prefix = true;
    p.Base.chop(1);
  }
  if (p.Qualified) p.Kind = p.HasFilePart ? Qual::File : Classify(p.Qualifier);
  return true;
}

// The search state of one call.
struct Search {
  NameParts P;
  QString& Value;
  bool EmptyMemoryVariable = false;
};

enum class Step { NotHere, Found, Failed };

Step MemoryVariable(Search& s) {
  const NameParts& p = s.P;
  if (p.HasFilePart || (p.Qualified && p.Kind != Qual::Mem && p.Kind != Qual::File)) return Step::NotHere;
  QString file = Vars().CurrentMemoryFile();
  if (p.Kind == Qual::Mem && file.isEmpty()) {
    Rt().StateCode = ErrFileNotFound;
    return Step::Failed;
  }
  if (p.Kind == Qual::File && !SameName(p.Qualifier, file)) {
    if (!Names().FindOpenFile(p.Qualifier, QStringLiteral("MEM"), file)) return Step::NotHere;
  }
  if (file.isEmpty()) return Step::NotHere;
  int row = p.Prefix ? Vars().FindVarByPrefix(file, p.Base) : Vars().FindVar(file, p.Base);
  if (row < 0) return Step::NotHere;
  QString v = Strip(Vars().VarValue(file, row));
  if (Outermost()) Ev().LastVariableKind = vkMemoryVariable;
  Ev().LastVariableCells = {file.toUpper(), row};
  if (Ev().AssignTargetMode) Vars().MarkModified(file);
  if (v.isEmpty() && !p.Qualified && !p.Prefix) {
    s.EmptyMemoryVariable = true;  // a field or property of that name wins
    return Step::NotHere;
  }
  s.Value = v;
  return Step::Found;
}

Step DataField(Search& s) {
  const NameParts& p = s.P;
  if (p.SystemOnly || p.Prefix || p.HasFilePart || (p.Qualified && p.Kind != Qual::DataTable && p.Kind != Qual::File))
    return Step::NotHere;
  QString file = Rt().CurrentDataFileName;
  if (p.Kind == Qual::DataTable && file.isEmpty()) {
    Rt().StateCode = ErrFileNotFound;
    return Step::Failed;
  }
  if (p.Kind == Qual::File && !Names().FindOpenFile(p.Qualifier, QStringLiteral("DAT"), file)) return Step::NotHere;
  if (file.isEmpty()) return Step::NotHere;
  NameHit hit;
  const QString field = p.Base == QLatin1String("RECNO") ? QStringLiteral("_Recno") : p.Base;
  if (!Names().FindDataField(file, field, hit)) {
    if (p.Kind == Qual::DataTable) {
      Rt().ErrorCode = ErrLabelNotFound;
      return Step::Failed;
    }
    Rt().ErrorCode = 0;
    return Step::NotHere;
  }
  if (Outermost()) Ev().LastVariableKind = vkDataField;
  Ev().LastVariableField = hit.Field;
  Ev().LastVariableDataSet = hit.DataSet;
  s.Value = Strip(hit.Value);
  return Step::Found;
}

Step DataSelectName(Search& s) {
  const NameParts& p = s.P;
  if (p.SystemOnly || p.Prefix || p.HasFilePart || (p.Qualified && p.Kind != Qual::DataSelect && p.Kind != Qual::File))
    return Step::NotHere;
  QString file = Rt().CurrentDataSelectName;
  if (p.Kind == Qual::File && !Names().FindOpenFile(p.Qualifier, QStringLiteral("DS"), file)) return Step::NotHere;
  if (file.isEmpty()) return Step::NotHere;
  NameHit hit;
  DataSelectRead read = Names().ReadDataSelect(file, p.Base, hit);
  if (read == DataSelectRead::NotFound) return Step::NotHere;
  if (read == DataSelectRead::Field) {
    if (Outermost()) Ev().LastVariableKind = vkDataField;
    Ev().LastVariableField = hit.Field;
  } else {
    Ev().LastVariableKind = vkProperty;
  }
  Ev().LastVariableDataSet = hit.DataSet;
  s.Value = Strip(hit.Value);
  return Step::Found;
}

// Reads a property and records what it was; NotHere when there is no such object.
Step ReadProperty(Search& s, const QString& windowFile, const QString& object) {
  NameHit hit;
  PropertyRead read = Names().ReadObjectProperty(windowFile, object, s.P.Base, hit);
  if (read == PropertyRead::NoObject) return Step::NotHere;
  if (read == PropertyRead::Failed) {
    if (Rt().StateCode == 0) Rt().StateCode = ErrInvalidProperty;
    return Step::Failed;
  }
  if (Outermost() && hit.QueryField) {
    Ev().LastVariableKind = vkDataField;
    Ev().LastVariableField = hit.Field;
  } else {
    Ev().LastVariableKind = vkProperty;
  }
  Ev().LastVariableDataSet = hit.DataSet;
  Ev().LastObjectName = object;
  Ev().LastPropertyName = s.P.Base;
  s.Value = Strip(hit.Value);
  return Step::Found;
}

Step QueryObject(Search& s) {
  const NameParts& p = s.P;
  if (p.SystemOnly || p.Prefix || (p.Qualified && p.Kind != Qual::Obj)) return Step::NotHere;
  const QString ref = SysState().CurrentObjectReference();
  if (ref.isEmpty()) return Step::NotHere;
  qsizetype open = ref.indexOf(u'[');
  QString object = open < 0 ? ref : ref.left(open);
  QString file = open < 0 ? QString() : StripClosing(ref.mid(open + 1));
  return ReadProperty(s, file, object);
}

Step WindowObject(Search& s) {
  const NameParts& p = s.P;
  if (p.SystemOnly || p.Prefix) return Step::NotHere;
  bool windowState = p.Base == QLatin1String("WINDOWSTATE");
  if (p.HasFilePart) return ReadProperty(s, p.ObjectFile, p.Qualifier);
  if (!p.Qualified) return ReadProperty(s, SysState().CurrentScreenFile(), QString());
  if (p.Kind == Qual::Screen) return ReadProperty(s, SysState().CurrentScreenFile(), SysState().CurrentScreenFile());
  if (p.Kind == Qual::Document) return ReadProperty(s, SysState().CurrentDocumentFile(), SysState().CurrentDocumentFile());
  if (windowState && p.Kind == Qual::File) return ReadProperty(s, p.Qualifier, p.Qualifier);
  return Step::NotHere;
}

Step Frame(Search& s) {
  const NameParts& p = s.P;
  if (p.SystemOnly || p.Prefix || p.HasFilePart || (p.Qualified && p.Kind != Qual::FrameSet && p.Kind != Qual::File))
    return Step::NotHere;
  QString file = p.Kind == Qual::File ? p.Qualifier : SysState().CurrentFrameSetFile();
  if (p.Kind == Qual::FrameSet && file.isEmpty()) {
    Rt().StateCode = ErrFileNotFound;
    return Step::Failed;
  }
  if (file.isEmpty()) return Step::NotHere;
  for (const TFrameSet& set : Windows().FrameSetTable) {
    if (set.Name.isEmpty() || !(ListHolds(set.FileName, file) || SameName(set.Name, file))) continue;
    for (const TFrameInfo& frame : set.Frames) {
      if (!frame.Name.isEmpty() && SameName(frame.Name, p.Base)) {
        s.Value = frame.Window ? Names().WindowFileName(frame.Window) : QString();
        return Step::Found;
      }
    }
  }
  return Step::NotHere;
}

Step SystemVariable(Search& s) {
  if (s.P.Qualified || s.P.Prefix) return Step::NotHere;
  if (!GetSystemVariable(s.P.Base, s.Value)) return Step::NotHere;
  Ev().LastVariableKind = vkOther;
  return Step::Found;
}

// A qualifier that names no object file: an object of that name on the current screen.
Step ObjectOnCurrentScreen(Search& s) {
  const NameParts& p = s.P;
  if (p.Kind != Qual::File || p.HasFilePart || p.Prefix) return Step::NotHere;
  if (HasExtension(p.Qualifier) && !p.Qualifier.toUpper().endsWith(QLatin1String(".OBJ"))) return Step::NotHere;
  QString object = p.Qualifier.toUpper().endsWith(QLatin1String(".OBJ")) ? p.Qualifier : p.Qualifier + QStringLiteral(".OBJ");
  return ReadProperty(s, SysState().CurrentScreenFile(), object);
}

// The code for a qualifier's file that did not give the name: 16 when the file is open, else 2.
int MissingInFileCode(const QString& file) {
  QString full;
  return !file.isEmpty() && Names().FindOpenFile(file, QString(), full) ? 16 : 2;
}

bool NotFound(Search& s) {
  const NameParts& p = s.P;
  EvaluatorState& ev = Ev();
  if (s.EmptyMemoryVariable) {
    s.Value.clear();
    if (Outermost()) ev.LastVariableKind = vkMemoryVariable;
    return true;
  }
  const bool tilde = p.Base.contains(u'~') || p.Qualifier.contains(u'~') || p.Prefix;
  if (ev.AssignTargetMode && !tilde && !p.HasFilePart && !p.SystemOnly) {
    QString file = Vars().CurrentMemoryFile();
    if (p.Kind == Qual::File) {
      if (!Names().FindOpenFile(p.Qualifier, QStringLiteral("MEM"), file)) {
        Rt().StateCode = MissingInFileCode(p.Qualifier);
        return false;
      }
    } else if (p.Qualified && p.Kind != Qual::Mem) {
      Rt().StateCode = MissingInFileCode(CurrentFileOf(p.Kind));
      return false;
    }
    if (file.isEmpty()) file = Vars().CreateMemoryFile();
    int row = Vars().MakeVar(file, p.Base, QString());
    if (Outermost()) ev.LastVariableKind = vkMemoryVariable;
    ev.LastVariableCells = {file.toUpper(), row};
    s.Value.clear();
    return true;
  }
  if (ev.AssignTargetMode && p.Prefix) {
    Rt().StateCode = ErrLabelNotFound;
    return false;
  }
  if (p.HasFilePart || (p.Qualified && p.Kind != Qual::Mem && p.Kind != Qual::File)) {
    Rt().StateCode = ErrLabelNotFound;
    return false;
  }
  if (ev.LabelNotFound || p.Kind == Qual::File) {
    Rt().StateCode = MissingInFileCode(p.Kind == Qual::File ? p.Qualifier : QString());
    return false;
  }
  s.Value.clear();
  ev.LastVariableKind = vkOther;
  return true;
}

}  // namespace

bool IsWholeValueField(FieldKind kind) {
  switch (kind) {
    case FieldKind::Unknown: case FieldKind::BCD: case FieldKind::VarBytes:
      return true;
    default:
      return int(kind) >= int(FieldKind::Blob);
  }
}

// The open files as the file services find them: by the file-name rules
// (without regard to case, a bare name matching the file of that name in its
// folder), not by the exact text of the list entries.
bool NameSources::FindOpenFile(const QString& name, const QString& kindWord, QString& fullName) const {
  QString kind = kindWord.toUpper();
  if (kind == QLatin1String("VOT") || kind == QLatin1String("TXT")) kind = QStringLiteral("WP");
  QString found;
  ::FindOpenFile(name, found, kind);
  if (found.isEmpty()) return false;
  fullName = found;
  return true;
}

QString NameSources::WindowFileName(const QWidget* window) const { return ::WindowFilePath(window); }

NameSources& Names() {
  if (!g_sources) g_sources = std::make_unique<NameSources>();
  return *g_sources;
}

void SetNameSources(std::unique_ptr<NameSources> sources) {
  g_sources = sources ? std::move(sources) : std::make_unique<NameSources>();
  g_nameSlots.clear();  // a fresh system finds its names afresh
}

namespace {

// A name of letters and digits after a letter (ASCII): it splits into itself,
// upper-cased, and a memory variable of that name comes before any other source.
bool PlainAsciiName(const QString& s) {
  if (s.isEmpty() || s.size() > 64) return false;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const char16_t c = s[i].unicode();
    const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    if (!letter && (i == 0 || c < u'0' || c > u'9')) return false;
  }
  return true;
}

bool ReadNamedSlot(const QString& name, QString& value) {
  auto it = g_nameSlots.find(name);
  if (it == g_nameSlots.end()) {
    if (g_nameSlots.size() >= NameSlotLimit) g_nameSlots.clear();
    // A key over raw data could change under the table: it gets a text of its own.
    const bool owned = const_cast<QString&>(name).data_ptr().d_ptr() != nullptr;
    it = g_nameSlots.insert(owned ? name : QString(name.constData(), name.size()), VariableSlot());
  }
  return GetPlainVariableValue(name, value, *it);
}

}  // namespace

bool GetVariableValue(const QString& name, QString& value) {
  value.clear();
  if (name.isEmpty()) return false;
  EvaluatorState& ev = Ev();
  // The memory variable of a plain name, read the short way; an empty or
  // missing one goes the whole way.
  if (!ev.SyntaxCheckOnly && PlainAsciiName(name) && ReadNamedSlot(name, value)) return true;
  Search s{NameParts(), value};
  if (!Split(name, s.P)) return false;
  if (!ev.SyntaxCheckOnly && !s.P.Qualified && !s.P.Prefix && !s.P.SystemOnly && PlainAsciiName(s.P.Base) &&
      ReadNamedSlot(s.P.Base, value))
    return true;

  if (ev.SyntaxCheckOnly) {
    value = QStringLiteral("1");
    ev.LastVariableKind = vkOther;
    return true;
  }
  const NameParts& p = s.P;
  if (p.Qualified && p.Qualifier.startsWith(u'.') && p.Kind == Qual::File && !p.HasFilePart) {
    Rt().StateCode = ErrSyntax;  // a dot qualifier of no kind
    return false;
  }
  if (p.Qualified && p.Base.isEmpty()) {
    value = TrimBlanks(p.Kind == Qual::File ? p.Qualifier : CurrentFileOf(p.Kind));
    ev.LastVariableKind = vkOther;
    return true;
  }

  using StepFn = Step (*)(Search&);
  static const StepFn steps[] = {MemoryVariable, DataField,  DataSelectName,        QueryObject,
                                 WindowObject,   Frame,      ObjectOnCurrentScreen, SystemVariable};
  for (StepFn step : steps) {
    if (p.SystemOnly && step != SystemVariable) continue;
    Step r = step(s);
    if (r == Step::Found) return true;
    if (r == Step::Failed) return false;
  }
  return NotFound(s);
}

bool GetPlainVariableValue(const QString& name, QString& value, VariableSlot& slot) {
  EvaluatorState& ev = Ev();
  if (ev.SyntaxCheckOnly) return false;
  // A standing slot is read here; the store is asked only to find the name.
  const bool standing = SlotStands(slot);
  QString v = standing ? slot.Grid->Row(slot.Row).Value : QString();
  if (!standing && !Vars().ReadCurrentVar(name, slot, v)) return false;
  // Most values have no blank at either end: no new text then.
  if (ev.StripAndPadVars && !v.isEmpty() && (v.at(0) == u' ' || v.at(v.size() - 1) == u' ')) v = TrimBlanks(v);
  if (v.isEmpty()) return false;  // a field or property of that name may win
  if (Outermost()) ev.LastVariableKind = vkMemoryVariable;
  VariableCell& cell = ev.LastVariableCells;
  if (cell.MemoryFile.constData() != slot.FileUpper.constData() || cell.MemoryFile.size() != slot.FileUpper.size())
    cell.MemoryFile = slot.FileUpper;
  cell.Row = slot.Row;
  if (ev.AssignTargetMode) {
    if (slot.ModifiedFlag) *slot.ModifiedFlag = true;
    else Vars().MarkModified(cell.MemoryFile);
  }
  value = std::move(v);
  return true;
}

bool GetPlainVariableValue(const QString& name, QString& value) {
  VariableSlot slot;
  return GetPlainVariableValue(name, value, slot);
}
