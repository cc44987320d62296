// The class registry and the QObject binding of component streams; see
// componentclasses.h.
//
// Each object read keeps a record of its stream properties in stream order: the
// value as read and, for a property it models, the value the property held right
// after it was set. Writing walks that record first: a property still holding
// what it was set to is written as read (same kind, same bytes), an unmodelled
// one is written as kept, and a changed one is written from its new value. The
// properties that were not in the stream follow when they differ from a new
// instance of the class. Children of classes that are not registered are kept
// with their position among the children.
#include "platform/componentclasses.h"

#include <QHash>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <optional>

#include "core/errors.h"

namespace {

// One registered class: the name used in streams, the meta-object that matches live instances back
// to it, and the factory that makes a new instance.
struct ClassEntry {
  QString Name;
  const QMetaObject* Meta;
  ComponentFactory Create;
};

// The registry is a function-local static, filled by RegisterComponentClass and searched linearly
// by name or by meta-object.
std::vector<ClassEntry>& Classes() {
  static std::vector<ClassEntry> classes;
  return classes;
}

// Stream class names match without regard to case. RegisterComponentClass never adds a second
// entry under the same name, so at most one entry matches.
const ClassEntry* FindClass(const QString& name) {
  for (const ClassEntry& c : Classes())
    if (c.Name.compare(name, Qt::CaseInsensitive) == 0) return &c;
  return nullptr;
}

// Only the exact meta-object matches. An instance of an unregistered subclass finds nothing, so it
// is neither written as a child nor given defaults.
const ClassEntry* FindClassOf(const QMetaObject* meta) {
  for (const ClassEntry& c : Classes())
    if (c.Meta == meta) return &c;
  return nullptr;
}

QHash<QString, std::vector<std::pair<QString, qint64>>>& IntegerIdents() {
  static QHash<QString, std::vector<std::pair<QString, qint64>>> idents;
  return idents;
}

// Only the last dotted part is looked up, lower-cased: "Font.Color" and "Color" share the table
// registered for "color".
const std::vector<std::pair<QString, qint64>>* IdentsFor(const QString& dotted) {
  const QString last = dotted.section(u'.', -1).toLower();
  auto it = IntegerIdents().constFind(last);
  return it == IntegerIdents().constEnd() ? nullptr : &*it;
}

// Qt's own classes (QObject, QWidget, ...) publish properties that are not
// part of any stream.
bool IsQtClass(const QMetaObject* m) {
  const char* n = m->className();
  // The test is on the class name alone: Q followed by an upper-case letter. So QWidget counts,
  // while a name like Quota does not.
  return n[0] == 'Q' && n[1] >= 'A' && n[1] <= 'Z';
}

// The stream properties start at the property count of the nearest Qt ancestor, since a base
// class's properties come before a subclass's. For a class with two properties of its own over
// QWidget, those two are the only ones past that index. The answer is cached per meta-object, and
// it is 0 when there is no Qt ancestor.
int FirstStreamProperty(const QMetaObject* meta) {
  static QHash<const QMetaObject*, int> cache;
  auto it = cache.constFind(meta);
  if (it != cache.constEnd()) return *it;
  const QMetaObject* m = meta;
  while (m && !IsQtClass(m)) m = m->superClass();
  const int first = m ? m->propertyCount() : 0;
  cache.insert(meta, first);
  return first;
}

// The exact-case lookup is accepted only at or past the stream start, so a Qt property of the same
// name is never used. A miss (-1 is below any start) falls back to a case-insensitive scan of the
// stream properties alone.
int FindProperty(const QMetaObject* meta, const QString& name) {
  const QByteArray latin = name.toLatin1();
  int i = meta->indexOfProperty(latin.constData());
  const int first = FirstStreamProperty(meta);
  if (i >= first) return i;
  for (i = first; i < meta->propertyCount(); ++i)
    if (QString::fromLatin1(meta->property(i).name()).compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// Stream property names that a class does not model but that strict reading lets pass. Base limits
// the list to classes inheriting it, and Applies, when set, to the objects it accepts.
struct KeptList {
  const QMetaObject* Base;
  QSet<QString> Names;  // lower case
  std::function<bool(const QObject*)> Applies;
};

std::vector<KeptList>& KeptLists() {
  static std::vector<KeptList> lists;
  return lists;
}

// Only the first dotted part is matched, so "Font.Name" passes when "font" is listed.
bool IsKeptProperty(const QObject* obj, const QString& dotted) {
  const QString first = dotted.section(u'.', 0, 0).toLower();
  for (const KeptList& k : KeptLists())
    if (k.Names.contains(first) && obj->metaObject()->inherits(k.Base) && (!k.Applies || k.Applies(obj))) return true;
  return false;
}

bool IsObjectPointer(const QMetaProperty& p) { return p.metaType().flags() & QMetaType::PointerToQObject; }

// ---- The record kept on each object read ----

struct StreamRecord {
  // One stream property in stream order. Modeled marks that it was applied to a property, and
  // Applied holds what Current gave right after. WriteObject compares against Applied to tell
  // whether the property changed since reading.
  struct Entry {
    QString Name;
    StreamValue Value;
    bool Modeled = false;
    QVariant Applied;
  };
  // Flags and ChildPos are copied from the image and written back unchanged.
  int Flags = 0;
  StreamValue ChildPos;
  std::vector<Entry> Properties;
  // Children of unregistered classes, each with its index among the image's children.
  std::vector<std::pair<int, StreamObject>> UnknownChildren;
};

}  // namespace

// Lets the record ride on a dynamic QObject property. The shared_ptr lets fixups reach the
// record's entries after ReadInto has returned.
Q_DECLARE_METATYPE(std::shared_ptr<StreamRecord>)

namespace {

const char kRecordProperty[] = "velmoraStreamRecord";

// Gives an empty pointer for an object that was never read.
std::shared_ptr<StreamRecord> RecordOf(const QObject* o) {
  return o->property(kRecordProperty).value<std::shared_ptr<StreamRecord>>();
}

// ---- Properties by dotted name ----

struct Target {
  QObject* Object = nullptr;
  QMetaProperty Prop;
  bool Strings = false;  // "X.Strings" on a QStringList property X
};

// Each dotted part but the last must be a QObject-pointer property holding a non-null object, and
// the walk moves into that object. A final "Strings" after a QStringList property targets the list
// itself, as in "Items.Strings". Any missing part gives nullopt.
std::optional<Target> Resolve(QObject* obj, const QString& dotted) {
  const QStringList parts = dotted.split(u'.');
  QObject* target = obj;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const int idx = FindProperty(target->metaObject(), parts[i]);
    if (idx < 0) return std::nullopt;
    const QMetaProperty p = target->metaObject()->property(idx);
    if (i == parts.size() - 1) return Target{target, p, false};
    if (i == parts.size() - 2 && parts[i + 1].compare(QLatin1String("Strings"), Qt::CaseInsensitive) == 0 &&
        p.metaType() == QMetaType::fromType<QStringList>())
      return Target{target, p, true};
    if (!IsObjectPointer(p)) return std::nullopt;
    target = p.read(target).value<QObject*>();
    if (!target) return std::nullopt;
  }
  return std::nullopt;
}

// What the property holds now, in a form that compares: a component reference
// as the name of the component.
QVariant Current(const Target& t) {
  // References compare by the component's name, and a null reference reads as an empty string.
  // This is also the form that FromVariant expects for them.
  QVariant v = t.Prop.read(t.Object);
  if (IsObjectPointer(t.Prop)) {
    QObject* o = v.value<QObject*>();
    return o ? o->objectName() : QString();
  }
  return v;
}

bool IsIntegerType(int id) {
  switch (id) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
      return true;
    default:
      return false;
  }
}

// Converts a stream value to what the target property takes. Nullopt means the value's kind does
// not fit the property, which strict reading turns into an error.
std::optional<QVariant> ToVariant(const StreamValue& v, const Target& t, const QString& name) {
  if (t.Strings) {
    if (v.Type != StreamValueType::List) return std::nullopt;
    QStringList list;
    for (const StreamValue& item : v.List) {
      if (!item.IsString()) return std::nullopt;
      list << item.Text;
    }
    return QVariant(list);
  }
  const QMetaType type = t.Prop.metaType();
  // A property typed as StreamValue takes the value as it stands, whatever its kind.
  if (type == QMetaType::fromType<StreamValue>()) return QVariant::fromValue(v);
  if (type == QMetaType::fromType<MethodName>()) {
    if (v.Type == StreamValueType::Ident) return QVariant::fromValue(MethodName{v.Text});
    if (v.Type == StreamValueType::Nil) return QVariant::fromValue(MethodName{});
    return std::nullopt;
  }
  if (t.Prop.isEnumType()) {
    const QMetaEnum e = t.Prop.enumerator();
    bool ok = false;
    int value = 0;
    // A flag set is joined as "A|B" for keysToValue, and an empty set is 0 and valid. A plain enum
    // takes an identifier, and either kind takes a bare integer.
    if (e.isFlag() && v.Type == StreamValueType::Set)
      value = v.Set.isEmpty() ? (ok = true, 0) : e.keysToValue(v.Set.join(u'|').toLatin1().constData(), &ok);
    else if (!e.isFlag() && v.Type == StreamValueType::Ident)
      value = e.keyToValue(v.Text.toLatin1().constData(), &ok);
    else if (v.IsInteger())
      value = int(v.Int), ok = true;
    if (!ok) return std::nullopt;
    QVariant out(value);
    // The int is converted to the enum's own meta type; a failed conversion rejects the value.
    if (!out.convert(type)) return std::nullopt;
    return out;
  }
  const int id = type.id();
  if (id == QMetaType::Bool) {
    if (v.Type == StreamValueType::True || v.Type == StreamValueType::False)
      return QVariant(v.Type == StreamValueType::True);
    return std::nullopt;
  }
  if (IsIntegerType(id)) {
    qint64 n;
    if (v.IsInteger()) n = v.Int;
    else if (v.Type == StreamValueType::Ident && IdentsFor(name)) {
      const auto* idents = IdentsFor(name);
      auto it = std::find_if(idents->begin(), idents->end(),
                             [&](const auto& p) { return p.first.compare(v.Text, Qt::CaseInsensitive) == 0; });
      if (it == idents->end()) return std::nullopt;
      n = it->second;
    } else {
      return std::nullopt;
    }
    QVariant out(n);
    // The round trip through qint64 catches values the target type cannot hold. For example, -1
    // fails this check for a UInt property but lies within Int32, so it is stored as 4294967295.
    if (!out.convert(type) || out.value<qint64>() != n) {
      // Unsigned 32-bit colours and the like arrive as negative Int32 values.
      if (!(id == QMetaType::UInt && n >= INT32_MIN && n < 0)) return std::nullopt;
      out = QVariant(uint(quint32(qint32(n))));
    }
    return out;
  }
  if (id == QMetaType::Double || id == QMetaType::Float) {
    double d;
    switch (v.Type) {
      case StreamValueType::Extended: case StreamValueType::Single: case StreamValueType::Double:
      case StreamValueType::Date:
        d = v.Float;
        break;
      // Currency is held as an integer scaled by 10000: 12345 reads as 1.2345.
      case StreamValueType::Currency: d = double(v.Int) / 10000.0; break;
      default:
        if (!v.IsInteger()) return std::nullopt;
        d = double(v.Int);
    }
    return id == QMetaType::Float ? QVariant(float(d)) : QVariant(d);
  }
  if (id == QMetaType::QString) {
    // An identifier is accepted as string text as well as a string.
    if (v.IsString() || v.Type == StreamValueType::Ident) return QVariant(v.Text);
    return std::nullopt;
  }
  if (id == QMetaType::QStringList) {
    if (v.Type != StreamValueType::List) return std::nullopt;
    QStringList list;
    for (const StreamValue& item : v.List) {
      if (!item.IsString()) return std::nullopt;
      list << item.Text;
    }
    return QVariant(list);
  }
  if (id == QMetaType::QByteArray) {
    if (v.Type == StreamValueType::Binary) return QVariant(v.Bytes);
    return std::nullopt;
  }
  return std::nullopt;
}

// The reverse of ToVariant, used for a property that changed or was not in the stream. Nullopt
// means the type has no stream form, and the caller then leaves the property out.
std::optional<StreamValue> FromVariant(const QVariant& val, const Target& t, const QString& name) {
  if (t.Strings || val.metaType() == QMetaType::fromType<QStringList>()) {
    StreamValue list;
    list.Type = StreamValueType::List;
    for (const QString& s : val.toStringList()) list.List.push_back(StreamValue::Str(s));
    return list;
  }
  const QMetaType type = t.Prop.metaType();
  if (type == QMetaType::fromType<StreamValue>()) return val.value<StreamValue>();
  if (type == QMetaType::fromType<MethodName>()) {
    const QString m = val.value<MethodName>().Name;
    StreamValue nil;
    return m.isEmpty() ? nil : StreamValue::Identifier(m);
  }
  if (IsObjectPointer(t.Prop)) {
    // Current has already turned a reference into a name. An empty name is written as nil, any
    // other name as an identifier.
    const QString target = val.toString();  // Current() gives the component's name
    StreamValue nil;
    return target.isEmpty() ? nil : StreamValue::Identifier(target);
  }
  if (t.Prop.isEnumType()) {
    const QMetaEnum e = t.Prop.enumerator();
    const int value = val.toInt();
    if (e.isFlag()) {
      StreamValue set;
      set.Type = StreamValueType::Set;
      // valueToKeys gives an empty text for 0, so an empty set is written rather than a set
      // holding one empty name.
      const QByteArray keys = e.valueToKeys(value);
      if (!keys.isEmpty())
        for (const QByteArray& k : keys.split('|')) set.Set << QString::fromLatin1(k);
      return set;
    }
    const char* key = e.valueToKey(value);
    // A value with no key of its own is written as a plain integer.
    return key ? StreamValue::Identifier(QString::fromLatin1(key)) : StreamValue::Integer(value);
  }
  const int id = type.id();
  if (id == QMetaType::Bool) return StreamValue::Boolean(val.toBool());
  if (IsIntegerType(id)) {
    // A UInt is narrowed to signed 32 bits, so 4294967295 is written as -1, matching how ToVariant
    // accepts it. A registered identifier with that number then replaces the integer.
    const qint64 n = id == QMetaType::UInt ? qint64(qint32(val.toUInt())) : val.toLongLong();
    if (const auto* idents = IdentsFor(name))
      for (const auto& [ident, value] : *idents)
        if (value == n) return StreamValue::Identifier(ident);
    return StreamValue::Integer(n);
  }
  if (id == QMetaType::Double) return StreamValue::Float80(val.toDouble());
  if (id == QMetaType::Float) {
    StreamValue s;
    s.Type = StreamValueType::Single;
    s.Float = val.toFloat();
    return s;
  }
  if (id == QMetaType::QString) return StreamValue::Str(val.toString());
  if (id == QMetaType::QByteArray) {
    StreamValue b;
    b.Type = StreamValueType::Binary;
    b.Bytes = val.toByteArray();
    return b;
  }
  return std::nullopt;
}

// ---- Reading ----

struct Fixup {
  // Object is a QPointer so Finish can skip an object deleted since reading. Entry indexes
  // Record's Properties and stays valid because entries are only appended.
  QPointer<QObject> Object;
  QMetaProperty Prop;
  QString Name;
  std::shared_ptr<StreamRecord> Record;
  size_t Entry;
};

struct ReadContext {
  StreamMode Mode;
  QObject* Root;
  std::vector<Fixup> Fixups;
  std::vector<QPointer<QObject>> Read;  // in reading order, for Loaded()
};

[[noreturn]] void PropertyError(const QObject* obj, const QString& name, const QString& what) {
  throw EReadError(QStringLiteral("Error reading %1.%2: %3").arg(obj->objectName(), name, what));
}

// Every stream property gets an entry in stream order, applied or not, so writing keeps that
// order. In lenient mode an unknown, read-only or unconvertible property is recorded unmodelled
// and nothing is thrown.
void ApplyProperties(ReadContext& ctx, const StreamObject& image, QObject* obj, StreamRecord& record,
                     const std::shared_ptr<StreamRecord>& shared) {
  for (const StreamProperty& sp : image.Properties) {
    StreamRecord::Entry e{sp.Name, sp.Value, false, {}};
    const std::optional<Target> t = Resolve(obj, sp.Name);
    if (!t) {
      // Names on a kept list pass even in strict mode.
      if (ctx.Mode == StreamMode::Strict && !IsKeptProperty(obj, sp.Name))
        PropertyError(obj, sp.Name, QStringLiteral("Property %1 does not exist").arg(sp.Name.section(u'.', -1)));
    } else if (!t->Prop.isWritable()) {
      if (ctx.Mode == StreamMode::Strict) PropertyError(obj, sp.Name, QStringLiteral("Property is read-only"));
    } else if (IsObjectPointer(t->Prop) && !t->Strings &&
               (sp.Value.Type == StreamValueType::Ident || sp.Value.Type == StreamValueType::Nil)) {
      // A reference by name can only be set once the whole tree exists. The fixup records the
      // index this entry will take, which is the size before it is pushed.
      e.Modeled = true;
      if (sp.Value.Type == StreamValueType::Nil) {
        // Nil clears the reference at once. An empty Applied matches what Current gives for a null
        // reference, so the property counts as unchanged.
        t->Prop.write(t->Object, QVariant::fromValue<QObject*>(nullptr));
        e.Applied = QString();
      } else {
        ctx.Fixups.push_back({t->Object, t->Prop, sp.Value.Text, shared, record.Properties.size()});
      }
    } else if (std::optional<QVariant> v = ToVariant(sp.Value, *t, sp.Name); v && t->Prop.write(t->Object, *v)) {
      // Applied is read back through Current rather than taken from v, so a setter that adjusts
      // the value still counts as unchanged later.
      e.Modeled = true;
      e.Applied = Current(*t);
    } else if (ctx.Mode == StreamMode::Strict) {
      PropertyError(obj, sp.Name, QStringLiteral("Invalid property value"));
    }
    record.Properties.push_back(std::move(e));
  }
}

// Only the children the object had before reading began are looked at, so a
// form with thousands of controls does not search its new ones again each time.
QObject* FindOwnedChild(const QObjectList& existing, const QString& name, const ClassEntry& cls) {
  // An unnamed child never matches, so a new one is always made for it.
  if (name.isEmpty()) return nullptr;
  for (QObject* c : existing)
    if (c->objectName().compare(name, Qt::CaseInsensitive) == 0 && c->metaObject() == cls.Meta) return c;
  return nullptr;
}

void ReadInto(ReadContext& ctx, const StreamObject& image, QObject* obj) {
  auto record = std::make_shared<StreamRecord>();
  record->Flags = image.Flags;
  record->ChildPos = image.ChildPos;
  // The record goes on first, so a failure part-way still leaves what was read.
  obj->setProperty(kRecordProperty, QVariant::fromValue(record));
  ctx.Read.push_back(obj);
  ApplyProperties(ctx, image, obj, *record, record);
  const QObjectList existing = obj->children();
  for (size_t i = 0; i < image.Children.size(); ++i) {
    const StreamObject& child = image.Children[i];
    const ClassEntry* cls = FindClass(child.ClassName);
    if (!cls) {
      if (ctx.Mode == StreamMode::Strict)
        throw EClassNotFound(QStringLiteral("Class %1 not found").arg(child.ClassName));
      // The child's image is kept whole, with its index i among the image's children.
      record->UnknownChildren.emplace_back(int(i), child);
      continue;
    }
    // A child of the same name and exact class is reused; otherwise a new one is made and owned by
    // obj.
    QObject* c = FindOwnedChild(existing, child.Name, *cls);
    if (!c) {
      c = cls->Create();
      SetComponentOwner(c, obj);
    }
    // The name is set before reading, so property errors and reference lookups see it.
    c->setObjectName(child.Name);
    ReadInto(ctx, child, c);
  }
}

QObject* FindComponentNamed(QObject* root, const QString& name) {
  // The search is depth-first, root first, and case-insensitive; when a name repeats, the first
  // match wins.
  if (root->objectName().compare(name, Qt::CaseInsensitive) == 0) return root;
  for (QObject* c : root->children())
    if (QObject* found = FindComponentNamed(c, name)) return found;
  return nullptr;
}

void Finish(ReadContext& ctx) {
  // All references are resolved against the tree read from the root down. Only then does Loaded()
  // run, on each object read that still exists, in reading order.
  for (Fixup& f : ctx.Fixups) {
    if (!f.Object) continue;
    QObject* target = FindComponentNamed(ctx.Root, f.Name);
    StreamRecord::Entry& e = f.Record->Properties[f.Entry];
    // A name that is not in this tree (a component of another form or module)
    // is not an error in either mode: the property stays unset and the name
    // is kept to be written back.
    if (target && f.Prop.write(f.Object, QVariant::fromValue(target))) e.Applied = Current(Target{f.Object, f.Prop, false});
    else e.Modeled = false;
  }
  for (const QPointer<QObject>& o : ctx.Read)
    if (o && o->metaObject()->indexOfMethod("Loaded()") >= 0) QMetaObject::invokeMethod(o, "Loaded");
}

// ---- Writing ----

struct Prop {
  QString Name;
  Target T;
  QVariant Value;
};

// Lists obj's stored, readable stream properties with their current values, each named with the
// prefix path that leads to it.
void CollectProperties(QObject* obj, const QString& prefix, std::vector<Prop>& out, int depth) {
  const QMetaObject* meta = obj->metaObject();
  for (int i = FirstStreamProperty(meta); i < meta->propertyCount(); ++i) {
    const QMetaProperty p = meta->property(i);
    if (!p.isStored() || !p.isReadable()) continue;
    const QString name = prefix + QString::fromLatin1(p.name());
    if (IsObjectPointer(p)) {
      QObject* sub = p.read(obj).value<QObject*>();
      // An object it owns and that is not a component is a sub-object whose
      // properties are written with dotted names; anything else is a reference.
      if (sub && sub->parent() == obj && !FindClassOf(sub->metaObject())) {
        // Sub-objects nest at most 8 levels deep, and deeper ones are not listed.
        if (depth < 8) CollectProperties(sub, name + u'.', out, depth + 1);
        continue;
      }
      // A reference is listed only when its property can be written.
      if (!p.isWritable()) continue;
      Target t{obj, p, false};
      out.push_back({name, t, Current(t)});
      continue;
    }
    if (!p.isWritable()) continue;
    const bool strings = p.metaType() == QMetaType::fromType<QStringList>();
    Target t{obj, p, strings};
    // A QStringList property is listed as "X.Strings", the same name that Resolve accepts when
    // reading.
    out.push_back({strings ? name + QStringLiteral(".Strings") : name, t, Current(t)});
  }
}

using Defaults = QHash<const QMetaObject*, QHash<QString, QVariant>>;

// Defaults are the values of a fresh instance of the registered class, keyed by lower-case name
// and cached per meta-object for one WriteComponent call. An unregistered class caches an empty
// table, so all its properties count as differing.
const QHash<QString, QVariant>& DefaultsOf(const QObject* obj, Defaults& cache) {
  const QMetaObject* meta = obj->metaObject();
  auto it = cache.find(meta);
  if (it != cache.end()) return *it;
  QHash<QString, QVariant> values;
  if (const ClassEntry* cls = FindClassOf(meta)) {
    // The fresh instance has no parent, and the unique_ptr deletes it when this returns.
    std::unique_ptr<QObject> fresh(cls->Create());
    std::vector<Prop> props;
    CollectProperties(fresh.get(), QString(), props, 0);
    for (const Prop& p : props) values.insert(p.Name.toLower(), p.Value);
  }
  return *cache.insert(meta, values);
}

StreamObject WriteObject(const QObject* cobj, Defaults& defaults, int depth) {
  // Depth counts nesting from the root, which is 0.
  if (depth > MaxStreamDepth) throw EFilerError(QStringLiteral("Components nested too deep"));
  QObject* obj = const_cast<QObject*>(cobj);  // properties are only read
  StreamObject node;
  const ClassEntry* cls = FindClassOf(obj->metaObject());
  // An unregistered object, which can only be the root here, is named by its Qt class name.
  node.ClassName = cls ? cls->Name : QString::fromLatin1(obj->metaObject()->className());
  node.Name = obj->objectName();
  const std::shared_ptr<StreamRecord> record = RecordOf(obj);
  if (record) {
    node.Flags = record->Flags;
    node.ChildPos = record->ChildPos;
  }
  std::vector<Prop> props;
  CollectProperties(obj, QString(), props, 0);
  QHash<QString, const Prop*> byName;
  for (const Prop& p : props) byName.insert(p.Name.toLower(), &p);
  const QHash<QString, QVariant>& dflt = DefaultsOf(obj, defaults);
  auto differs = [&](const Prop& p) {
    auto d = dflt.constFind(p.Name.toLower());
    // A property missing from the defaults always counts as differing.
    return d == dflt.constEnd() || *d != p.Value;
  };
  QSet<QString> written;
  if (record) {
    for (const StreamRecord::Entry& e : record->Properties) {
      const QString key = e.Name.toLower();
      // An unmodelled entry goes back exactly as it was read.
      if (!e.Modeled) {
        node.Properties.push_back({e.Name, e.Value});
        continue;
      }
      const Prop* p = byName.value(key);
      if (!p) {
        // Modelled under a name this class does not list (a dotted path through
        // a reference): what was read is still the best value.
        const std::optional<Target> t = Resolve(obj, e.Name);
        // When Resolve now fails, or the value is as applied, the entry is written as read;
        // otherwise the new value is written. If that value has no stream form, the property is
        // left out.
        if (!t || Current(*t) == e.Applied) node.Properties.push_back({e.Name, e.Value});
        else if (auto v = FromVariant(Current(*t), *t, e.Name)) node.Properties.push_back({e.Name, *v});
        continue;
      }
      // The key is marked written even when the property is left out. So a property set back to
      // its default is dropped here, and the second loop does not add it again.
      written.insert(key);
      // Unchanged since reading: written as read, keeping the kind it had rather than the one
      // FromVariant would choose.
      if (p->Value == e.Applied) node.Properties.push_back({e.Name, e.Value});
      else if (differs(*p))
        if (auto v = FromVariant(p->Value, p->T, p->Name)) node.Properties.push_back({e.Name, *v});
    }
  }
  // The remaining properties were not in the stream. They follow in meta-object order, and only
  // when they differ from the defaults.
  for (const Prop& p : props) {
    if (written.contains(p.Name.toLower()) || !differs(p)) continue;
    if (auto v = FromVariant(p.Value, p.T, p.Name)) node.Properties.push_back({p.Name, *v});
  }
  // Only children of registered classes are written from the live tree; unregistered ones appear
  // only as kept images.
  for (QObject* child : obj->children())
    if (FindClassOf(child->metaObject())) node.Children.push_back(WriteObject(child, defaults, depth + 1));
  if (record)
    for (const auto& [position, kept] : record->UnknownChildren) {
      // A kept child goes back at its read index, clamped to the end. With 2 written children, a
      // position of 5 lands at index 2.
      const size_t at = std::min(size_t(std::max(position, 0)), node.Children.size());
      node.Children.insert(node.Children.begin() + qsizetype(at), kept);
    }
  return node;
}

}  // namespace

// Registering a name again, in any case, replaces the meta-object and factory but keeps the first
// spelling of the name.
void RegisterComponentClass(const QString& className, const QMetaObject* meta, ComponentFactory create) {
  for (ClassEntry& c : Classes())
    if (c.Name.compare(className, Qt::CaseInsensitive) == 0) {
      c.Meta = meta;
      c.Create = std::move(create);
      return;
    }
  Classes().push_back({className, meta, std::move(create)});
}

bool IsComponentClassRegistered(const QString& className) { return FindClass(className) != nullptr; }

QObject* CreateComponent(const QString& className, QObject* owner) {
  const ClassEntry* cls = FindClass(className);
  // An unknown class name gives nullptr, and no object is made.
  if (!cls) return nullptr;
  QObject* c = cls->Create();
  SetComponentOwner(c, owner);
  return c;
}

QString ComponentClassName(const QObject* component) {
  const ClassEntry* cls = component ? FindClassOf(component->metaObject()) : nullptr;
  return cls ? cls->Name : QString();
}

void SetComponentOwner(QObject* component, QObject* owner) {
  if (!component) return;
  // A widget gets a widget owner, or nullptr, through QWidget::setParent. A widget with a
  // non-widget owner, like any other object, takes plain QObject parenting.
  if (component->isWidgetType()) {
    QWidget* w = static_cast<QWidget*>(component);
    if (!owner || owner->isWidgetType()) {
      w->setParent(static_cast<QWidget*>(owner));
      return;
    }
  }
  component->setParent(owner);
}

void RegisterKeptProperties(const QMetaObject* base, const QStringList& names,
                            std::function<bool(const QObject*)> applies) {
  // Registering again (a reset installs its classes anew) adds to the same list.
  KeptList* list = nullptr;
  for (KeptList& k : KeptLists())
    if (k.Base == base) list = &k;
  if (!list) list = &KeptLists().emplace_back(KeptList{base, {}, {}});
  for (const QString& name : names) list->Names.insert(name.toLower());
  // A later non-null applies replaces the earlier one, while a null applies leaves it as it was.
  if (applies) list->Applies = std::move(applies);
}

std::optional<StreamValue> KeptStreamProperty(const QObject* object, const QString& name) {
  const std::shared_ptr<StreamRecord> record = object ? RecordOf(object) : nullptr;
  if (!record) return std::nullopt;
  // Only unmodelled entries are searched, and the first match by name without case wins.
  for (const StreamRecord::Entry& e : record->Properties)
    if (!e.Modeled && e.Name.compare(name, Qt::CaseInsensitive) == 0) return e.Value;
  return std::nullopt;
}

void RegisterIntegerIdents(const QString& propertyName, std::vector<std::pair<QString, qint64>> idents) {
  // Keyed by the lower-cased name to match IdentsFor; registering the same name again replaces its
  // table.
  IntegerIdents().insert(propertyName.toLower(), std::move(idents));
}

void ReadComponent(const StreamObject& image, QObject* root, StreamMode mode) {
  ReadContext ctx{mode, root, {}, {}};
  // An image name, when present, renames the root before reading. References are resolved only
  // after the whole tree is read.
  if (!image.Name.isEmpty()) root->setObjectName(image.Name);
  ReadInto(ctx, image, root);
  Finish(ctx);
}

QObject* CreateComponentFromImage(const StreamObject& image, QObject* owner, StreamMode mode) {
  const ClassEntry* cls = FindClass(image.ClassName);
  if (!cls) throw EClassNotFound(QStringLiteral("Class %1 not found").arg(image.ClassName));
  // The root is read before it gets an owner, so the unique_ptr deletes it if reading throws.
  std::unique_ptr<QObject> root(cls->Create());
  ReadComponent(image, root.get(), mode);
  SetComponentOwner(root.get(), owner);
  return root.release();
}

StreamObject WriteComponent(const QObject* root) {
  Defaults defaults;
  return WriteObject(root, defaults, 0);
}

void ReadComponentFromBytes(const QByteArray& bytes, qsizetype& pos, QObject* root, StreamMode mode) {
  // Pos moves past the image only when reading and applying both succeed; a throw leaves it where
  // it was.
  qsizetype p = pos;
  const StreamObject image = ReadComponentImage(bytes, p);
  ReadComponent(image, root, mode);
  pos = p;
}

QByteArray WriteComponentToBytes(const QObject* root) { return WriteComponentImage(WriteComponent(root)); }
