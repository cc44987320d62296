// Object properties and query objects (see objectprops.h): the dispatch
// between query and control services, the one name table of the control
// properties, the value forms, the object-name rule, and the names of
// objects on windows as the evaluator reads them.
#include "screens/objectprops.h"

#include <QHash>
#include <array>
#include <vector>
#include <QMainWindow>
#include <QMenuBar>
#include <QObject>
#include <QPalette>
#include <QPointer>

#include "controls/gauge.h"
#include "controls/libraryclasses.h"
#include "controls/menuitem.h"
#include "controls/sizegrip.h"
#include "controls/toolbar.h"
#include "controls/vocontrols.h"
#include "controls/vomemos.h"
#include "core/convert.h"
#include "core/errors.h"
#include "database/datanames.h"
#include "language/evalstate.h"
#include "memfiles/memeditor.h"
#include "platform/database/query.h"
#include "runtime/mainwindow.h"
#include "runtime/messagebox.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"
#include "screens/browseform.h"
#include "screens/objectpropsrows.h"
#include "screens/windowobjects.h"
#include "wordproc/progeditform.h"
#include "wordproc/wpeditform.h"

namespace objprops {

void Fail(Call& c, int code) {
  Rt().ErrorCode = code;
  c.Failed = true;
  c.Result.clear();
}

bool YesNo(Call& c, bool& on) {
  if (c.Upper.startsWith(u'Y')) on = true;
  else if (c.Upper.startsWith(u'N')) on = false;
  else return BadValue(c), false;
  return true;
}

bool WholeNumber(Call& c, const QString& text, int& n, bool negativeAllowed) {
  const QString rounded = IsFloatText(text) ? RoundNumberText(text) : text;
  if (rounded.isEmpty() || KeepDigits(rounded) != rounded || (!negativeAllowed && rounded.startsWith(u'-')))
    return BadValue(c), false;
  bool ok = false;
  n = rounded.toInt(&ok);
  if (!ok) return BadValue(c), false;
  return true;
}

bool WholeNumberNoDecimals(Call& c, int& n, bool negativeAllowed) {
  const QString& v = c.Value;
  if (v.isEmpty() || KeepDigits(v) != v || (!negativeAllowed && v.startsWith(u'-'))) return BadValue(c), false;
  bool ok = false;
  n = v.toInt(&ok);
  if (!ok) return BadValue(c), false;
  return true;
}

bool PrefixNumber(Call& c, int& n) {
  const QString& a = c.Arg;
  if (a.isEmpty() || KeepDigits(a) != a || a.startsWith(u'-')) return BadValue(c), false;
  bool ok = false;
  n = a.toInt(&ok);
  if (!ok || n <= 0) return BadValue(c), false;
  return true;
}

int ColourValue(const QString& text) {
  try {
    return ColourNameToValue(text);
  } catch (const Exception&) {
    return SystemColour(5);  // the window colour, as for any text that is no colour
  }
}

bool FontStyleValue(Call& c, int& styles) {
  QString rest = c.Upper;
  for (const char* word : {"BOLD", "ITALIC", "UNDERLINE", "STRIKEOUT"}) rest.remove(QLatin1String(word));
  rest.remove(u' ');
  rest.remove(u',');
  if (!rest.isEmpty()) return BadValue(c), false;
  styles = TextToFontStyles(c.Upper);
  return true;
}

bool IsWindow(const QObject* o) {
  return Is<TSysDBBrowseForm, TSysWPEditForm, TSysProgEditForm, TSysMemEditor, QMainWindow>(o);
}

bool IsControl(const QObject* o) { return o && o->isWidgetType() && !IsWindow(o); }

bool IsWindowedControl(const QObject* o) {
  return IsControl(o) && !Is<VOLabelBase, TVOImage, TVODBImage, TBevel>(o);
}

bool IsMemo(const QObject* o) { return Is<TVOMemo, TVODBMemo>(o); }
bool IsAnyLabel(const QObject* o) { return Is<TLabel, TVOLabel>(o); }
bool IsAnyPanel(const QObject* o) { return Is<TSizeGripPanel, TVOGauge>(o); }

TWPCustomRichText* MemoOf(QObject* o) {
  if (auto* m = qobject_cast<TVOMemo*>(o)) return m;
  if (auto* m = qobject_cast<TVODBMemo*>(o)) return m;
  return nullptr;
}

namespace {
QColor PropQtColour(int colour) {
  const int32_t rgb = ColourToRGB(colour);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}
}  // namespace

int BackgroundColour(const QWidget* w) {
  const QVariant held = w->property("Color");
  if (held.isValid() && held.canConvert<int>()) return held.toInt();
  const QColor c = w->palette().color(QPalette::Window);
  return RGBValue(c.red(), c.green(), c.blue());
}

void SetBackgroundColour(QWidget* w, int colour) {
  // The colour value is kept as given, so that a system colour reads back by its name.
  w->setProperty("Color", colour);
  QPalette p = w->palette();
  for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button}) p.setColor(role, PropQtColour(colour));
  w->setPalette(p);
  w->setAutoFillBackground(true);
  if (auto* memo = MemoOf(w)) memo->viewport()->setPalette(p);
}

}  // namespace objprops

using namespace objprops;

namespace {

// ---- The name table ----

struct PropertyTable {
  QHash<QString, const Row*> Exact;
  std::vector<const Row*> Prefixed;  // numbered and leading rows, in table order

  PropertyTable() {
    for (auto rows : {GeneralRows(), TextRows(), GridAndWindowRows()}) {
      for (const Row& r : rows) {
        const QString name = QString::fromLatin1(r.Name);
        if (r.How != Match::Numbered) Exact.insert(name, &r);
        if (r.How != Match::Exact) Prefixed.push_back(&r);
      }
    }
  }

  // The row of name; Arg takes the text after a numbered prefix.
  const Row* Find(const QString& name, bool setting, QString& arg) const {
    if (const Row* r = Exact.value(name)) return r;
    for (const Row* r : Prefixed) {
      const QLatin1String prefix(r->Name);
      if (!name.startsWith(prefix)) continue;
      switch (r->How) {
        case Match::Numbered:
          if (name.size() > prefix.size()) {
            arg = name.mid(prefix.size());
            return r;
          }
          break;
        case Match::Leading: return r;
        case Match::LeadingWhenReading:
          if (!setting) return r;
          break;
        case Match::Exact: break;
      }
    }
    return nullptr;
  }
};

const PropertyTable& Table() {
  static const PropertyTable table;
  return table;
}

// ---- Query objects ----

bool PropIsQueryComponent(const QObject* o) { return Is<TQuery, TVOQuery>(o); }

// The query behind an object: a panel's companion "SQLQuery" + its name, or the object itself.
QObject* PropQueryBehind(QObject* object) {
  if (!object) return nullptr;
  if (IsAnyPanel(object) && !object->objectName().isEmpty()) {
    QObject* owner = object->parent();
    while (owner && !IsWindow(owner)) owner = owner->parent();
    if (QObject* q = FindQueryObject(owner ? owner : object->parent(), object->objectName()); q && PropIsQueryComponent(q))
      return q;
  }
  return PropIsQueryComponent(object) ? object : nullptr;
}

// The query services come with the SQL query objects.
void PendingSetQueryProperty(QObject*, const QString&, const QString&) { Rt().StateCode = ErrInvalidProperty; }
void PendingGetQueryProperty(QObject*, const QString&, QString&) { Rt().StateCode = ErrInvalidProperty; }

// ---- The control properties ----

// A tree view takes an unknown name as one of its named nodes.
QTreeWidgetItem* PropNamedNode(QObject* object, const QString& name) {
  auto* tree = qobject_cast<TVOTreeView*>(object);
  return tree ? tree->NodeByName(name) : nullptr;
}

bool ReadControlProperty(QObject* object, const QString& name, QString& value) {
  value.clear();
  Call c;
  c.Object = object;
  c.Widget = qobject_cast<QWidget*>(object);
  c.Name = name.toUpper();
  const Row* row = Table().Find(c.Name, false, c.Arg);
  if (!row) {
    if (QTreeWidgetItem* node = PropNamedNode(object, c.Name)) {
      value = node->text(0);
      return true;
    }
    Rt().ErrorCode = ErrInvalidProperty;
    return false;
  }
  if (!row->Get) {
    Rt().ErrorCode = ErrInvalidProperty;
    return false;
  }
  try {
    row->Get(c);
  } catch (const std::exception&) {
    Fail(c, ErrInvalidProperty);
  }
  if (c.Failed) return false;
  value = c.Result;
  return true;
}

// ---- Names of objects on windows in expressions ----

// The names of the open file windows, list by list: what the answers kept
// below depend on. (The lists' generations move on every write access, even
// to a memory file's variables, so the names themselves are compared.)
struct WindowListsStamp {
  std::array<std::vector<QString>, 4> Names;
  static const NamedList<QWidget>* List(int i) {
    const auto& w = Windows();
    const NamedList<QWidget>* lists[] = {&w.OpenScreens, &w.OpenWPDocuments, &w.OpenProgramEditors, &w.OpenMemoryFileList};
    return lists[i];
  }
  bool Current() const {
    for (int i = 0; i < 4; ++i) {
      const NamedList<QWidget>* list = List(i);
      if (size_t(list->Count()) != Names[size_t(i)].size()) return false;
      size_t n = 0;
      for (const auto& item : *list)
        if (item.Name != Names[size_t(i)][n++]) return false;
    }
    return true;
  }
  void Take() {
    for (int i = 0; i < 4; ++i) {
      Names[size_t(i)].clear();
      for (const auto& item : *List(i)) Names[size_t(i)].push_back(item.Name);
    }
  }
};

// Whether reference ("OBJECT[FILE", blanks around) names objectName on windowFile.
bool IsCurrentObject(const QString& reference, const QString& objectName, const QString& windowFile) {
  const QStringView ref = QStringView(reference).trimmed();
  if (ref.size() != objectName.size() + 1 + windowFile.size()) return false;
  return ref.startsWith(objectName, Qt::CaseInsensitive) && ref[objectName.size()] == u'[' &&
         ref.endsWith(windowFile, Qt::CaseInsensitive);
}

class ObjectPropertyNames final : public DataNameSources {
 public:
  // A qualifier such as BUTTON1 is looked for among the open files of each
  // kind before it is taken as an object: the answers for a bare name and a
  // window kind are kept until a window list changes.
  bool FindOpenFile(const QString& name, const QString& kindWord, QString& fullName) const override {
    const bool windowKind = kindWord == u"MEM" || kindWord == u"SCR" || kindWord == u"PRG";
    if (!windowKind || name.contains(u'/') || name.contains(u'\\') || name.contains(u':'))
      return DataNameSources::FindOpenFile(name, kindWord, fullName);
    if (!fileStamp_.Current()) {
      openFiles_.clear();
      fileStamp_.Take();
    }
    const QString key = kindWord + u'|' + name.toUpper();
    if (auto it = openFiles_.constFind(key); it != openFiles_.constEnd()) {
      if (it->isEmpty()) return false;
      fullName = *it;
      return true;
    }
    QString found;
    const bool known = DataNameSources::FindOpenFile(name, kindWord, found);
    if (openFiles_.size() > 256) openFiles_.clear();
    openFiles_.insert(key, known ? found : QString());
    if (known) fullName = found;
    return known;
  }

  PropertyRead ReadObjectProperty(const QString& windowFile, const QString& objectName, const QString& property,
                                  NameHit& hit) override {
    RunTimeState& rt = Rt();
    const int error = rt.ErrorCode, state = rt.StateCode;
    auto none = [&] {
      rt.ErrorCode = error;
      rt.StateCode = state;
      return PropertyRead::NoObject;
    };
    // A bare name is a property of the current screen, or of the current
    // object, only when that object has it: else the search goes on.
    const bool bare = objectName.isEmpty() || IsCurrentObject(rt.CurrentQueryObject, objectName, windowFile);
    if (windowFile.isEmpty() && objectName.isEmpty()) return PropertyRead::NoObject;
    QObject* object = nullptr;
    if (objectName.compare(QLatin1String("SYSINTMAIN"), Qt::CaseInsensitive) == 0) object = MainWindow();
    else object = FindObject(windowFile, objectName.isEmpty() ? windowFile : objectName);
    if (!object) return none();
    rt.ErrorCode = error;
    hit.DataSet = object;
    // EVALUATE writes a property the object's table knows: no need to read it.
    if (Ev().AssignTargetMode && !bare) return PropertyRead::Read;
    QString value;
    bool read = false;
    if (QObject* query = PropQueryBehind(object)) {
      PendingGetQueryProperty(query, property, value);
      read = rt.StateCode == state && rt.ErrorCode == error;
    } else {
      read = ReadControlProperty(object, property, value);
    }
    if (!read) {
      if (bare) return none();
      return PropertyRead::Failed;
    }
    hit.Value = value;
    return PropertyRead::Read;
  }

 private:
  // The object last found on a window, kept while the window lists stand and
  // the object lives under that name (a program reads one control many times).
  QObject* FindObject(const QString& windowFile, const QString& objectName) {
    if (lastObject_ && objectStamp_.Current() && lastFile_ == windowFile && lastName_ == objectName &&
        SameText(lastObject_->objectName(), lastObjectName_)) {
      Rt().ErrorCode = 0;
      return lastObject_;
    }
    QObject* found = FindObjectOnWindow(windowFile, objectName);
    lastObject_ = found;
    objectStamp_.Take();
    lastFile_ = windowFile;
    lastName_ = objectName;
    lastObjectName_ = found ? found->objectName() : QString();
    return found;
  }

  mutable QHash<QString, QString> openFiles_;
  mutable WindowListsStamp fileStamp_;
  QPointer<QObject> lastObject_;
  WindowListsStamp objectStamp_;
  QString lastFile_, lastName_, lastObjectName_;
};

}  // namespace

// ---- The dispatch ----

QObject* FindQueryObject(QObject* owner, const QString& name) {
  if (!owner || name.isEmpty()) return nullptr;
  const QString wanted = QStringLiteral("SQLQuery") + name;
  for (QObject* child : owner->children())
    if (child->objectName().compare(wanted, Qt::CaseInsensitive) == 0) return child;
  return nullptr;
}

void QueryAction(QObject*, const QString&) { Rt().ErrorCode = ErrNotSupported; }

void SetObjectProperty(QObject* object, const QString& property, const QString& value) {
  if (QObject* query = PropQueryBehind(object)) return PendingSetQueryProperty(query, property, value);
  SetControlProperty(object, property, value);
}

void GetObjectProperty(QObject* object, const QString& property, QString& value) {
  value.clear();
  try {
    if (QObject* query = PropQueryBehind(object)) return PendingGetQueryProperty(query, property, value);
    GetControlProperty(object, property, value);
  } catch (const std::exception&) {
    value.clear();
    Rt().StateCode = ErrInvalidProperty;
  }
}

QObject* GetObjectField(QObject*, const QString&) { return nullptr; }

void SetControlProperty(QObject* object, const QString& name, const QString& value) {
  Rt().ErrorCode = 0;
  if (!object) return void(Rt().ErrorCode = ErrInvalidProperty);
  Call c;
  c.Object = object;
  c.Widget = qobject_cast<QWidget*>(object);
  c.Name = name.toUpper();
  c.Value = value;
  c.Upper = value.toUpper();
  const Row* row = Table().Find(c.Name, true, c.Arg);
  if (!row) {
    if (QTreeWidgetItem* node = PropNamedNode(object, c.Name)) node->setText(0, value);
    else NoProperty(c);
  } else if (!row->Set) {
    NoProperty(c);
  } else {
    // A failure raised inside a setter stays here: the error number, and the
    // control as the setter left it.
    try {
      row->Set(c);
    } catch (const std::exception&) {
      BadValue(c);
    }
  }
  if (c.Widget && IsControl(c.Widget)) c.Widget->update();
}

void GetControlProperty(QObject* object, const QString& name, QString& value) {
  if (!object) {
    value.clear();
    Rt().ErrorCode = ErrInvalidProperty;
    return;
  }
  ReadControlProperty(object, name, value);
}

// ---- Object names ----

namespace {

// Windows, tool bars and menu panels inside a window hold components of their own.
bool PropOwnsItsComponents(const QObject* o) { return IsWindow(o) || Is<TVOToolbar, TMenuPanel, TVOToolSubPanel>(o); }

QObject* PropFindOwnIn(const QObject* parent, const QString& name) {
  for (QObject* child : parent->children()) {
    if (PropOwnsItsComponents(child)) continue;
    const QString own = child->objectName();
    if (own.size() == name.size() && SameText(own, name)) return child;
    if (QObject* found = PropFindOwnIn(child, name)) return found;
  }
  return nullptr;
}

// The owner whose components must have different names: the window the object is on.
QObject* PropOwnerOf(QObject* object) {
  QObject* o = object->parent();
  while (o && !IsWindow(o) && !Is<TVOToolbar, TMenuPanel, TVOToolSubPanel>(o)) o = o->parent();
  return o ? o : object->parent();
}

bool PropNameTakenOnOwner(QObject* object, const QString& name) {
  QObject* owner = PropOwnerOf(object);
  if (!owner) return false;
  std::function<bool(const QObject*)> walk = [&](const QObject* parent) {
    for (QObject* child : parent->children()) {
      if (child != object && SameText(child->objectName(), name)) return true;
      if (!PropOwnsItsComponents(child) && walk(child)) return true;
    }
    return false;
  };
  return walk(owner);
}

}  // namespace

QObject* FindOwnComponent(QObject* owner, const QString& name) {
  if (!owner || name.isEmpty()) return nullptr;
  return PropFindOwnIn(owner, name);
}

QString ValidateObjectName(const QString& text, QObject* object) {
  auto isLetter = [](QChar ch) { return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z'); };
  qsizetype start = 0;
  while (start < text.size() && !isLetter(text[start])) ++start;
  QString name;
  for (qsizetype i = start; i < text.size(); ++i) {
    const QChar ch = text[i];
    if (isLetter(ch) || (ch >= u'0' && ch <= u'9') || ch == u'_') name += ch;
  }
  if (name.size() >= 64) name.truncate(63);
  if (!name.isEmpty() && object && PropNameTakenOnOwner(object, name)) {
    if (!ProgramRunsSilently())
      ShowMessageBox(QStringLiteral("An object called ") + name + u'\r' + QStringLiteral("already exists on your form!") +
                         u'\r' + QStringLiteral("Give this object a different name."),
                     mtWarning, mbOK);
    name.clear();
  }
  return name;
}

void InstallObjectPropertyNames() { SetNameSources(std::make_unique<ObjectPropertyNames>()); }
