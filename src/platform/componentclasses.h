// The class registry and the binding of component streams to QObjects.
//
// Components are QObjects: the owner is the parent, the component name is the
// object name, and published properties are Q_PROPERTYs under the names the
// design uses (the names of Qt's own classes, such as QWidget's, are not part
// of the stream). A class is registered under the class name its streams give;
// the reader creates each child by that name, sets every property by name
// (case-insensitive, dotted names walking into QObject sub-objects, and
// "X.Strings" filling a QStringList property X), and resolves identifiers
// that name other components once the tree is read. Event properties are of
// type MethodName and hold the handler's method name. A property of type
// StreamValue takes any value as it stands (collections a caller models itself).
//
// StreamMode::Strict raises on a class that is not registered (EClassNotFound)
// and on a property the class does not have or cannot take (EReadError), as the
// toolbar and screen loaders expect. StreamMode::Lenient keeps what it does not
// model on the object it belongs to, and WriteComponent writes it back in
// place, so an image read and written unchanged comes back byte for byte.
#pragma once

#include <QMetaType>
#include <QObject>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/componentstream.h"

// The value of an event property: the name of the method that handles it.
struct MethodName {
  QString Name;
  bool operator==(const MethodName&) const = default;
};
Q_DECLARE_METATYPE(MethodName)
Q_DECLARE_METATYPE(StreamValue)

using ComponentFactory = std::function<QObject*()>;

void RegisterComponentClass(const QString& className, const QMetaObject* meta, ComponentFactory create);
template <typename T>
void RegisterComponentClass(const QString& className = QString()) {
  RegisterComponentClass(className.isEmpty() ? QString::fromLatin1(T::staticMetaObject.className()) : className,
                         &T::staticMetaObject, [] { return static_cast<QObject*>(new T()); });
}
bool IsComponentClassRegistered(const QString& className);
// A new component of the class, owned by owner; nullptr when not registered.
QObject* CreateComponent(const QString& className, QObject* owner);
// The name the component's class is registered under; "" when it is not.
QString ComponentClassName(const QObject* component);
// Makes owner the parent (as a widget parent when both are widgets).
void SetComponentOwner(QObject* component, QObject* owner);

// Identifiers that stand for integers in one property (by the last part of its
// name, such as "Color" or "Cursor"): read either way, written as the identifier.
void RegisterIntegerIdents(const QString& propertyName, std::vector<std::pair<QString, qint64>> idents);

// Published properties of the class library that classes derived from base
// (and registered) carry in their streams without our modelling them: read in
// either mode, kept as read and written back unchanged. A dotted name is
// matched by its first part ("Constraints" takes "Constraints.MaxHeight").
// A name a class models itself is read into the class as usual. applies,
// when given, narrows the list to the objects it accepts.
void RegisterKeptProperties(const QMetaObject* base, const QStringList& names,
                            std::function<bool(const QObject*)> applies = {});
// The value of a kept property as the stream gave it; nullopt when the object
// was not read or its stream did not hold the property.
std::optional<StreamValue> KeptStreamProperty(const QObject* object, const QString& name);

enum class StreamMode { Strict, Lenient };

// Reads image into root: root's class in the stream is not checked, a non-empty
// name replaces root's. Children already owned under the same name and class
// are read into; the others are created. Components with an invokable
// "Loaded()" get the call once the whole tree is read.
void ReadComponent(const StreamObject& image, QObject* root, StreamMode mode = StreamMode::Strict);
// Creates the root from the class the image names (EClassNotFound when that is
// not registered); nothing is left behind when reading fails.
QObject* CreateComponentFromImage(const StreamObject& image, QObject* owner, StreamMode mode = StreamMode::Strict);
// The tree of root: its registered class name (or its Qt class name), the
// properties that differ from a new instance's and those that were read and
// kept, and its children of registered classes.
StreamObject WriteComponent(const QObject* root);

// The same on bytes ("TPF0" images).
void ReadComponentFromBytes(const QByteArray& bytes, qsizetype& pos, QObject* root,
                            StreamMode mode = StreamMode::Strict);
QByteArray WriteComponentToBytes(const QObject* root);
