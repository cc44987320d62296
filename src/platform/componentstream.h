// Component streams: the class library's binary form of a component tree.
//
// Screens, menus, toolbars, program panels and old memory files store their
// components in this form: the filer signature "TPF0", then one object (an
// optional filer-flags byte, class name, component name, its properties as
// dotted name and typed value, its children) ended by zero bytes. Files may
// wrap the image in a 16-bit resource header (0xFF, resource type 10, name,
// flags, size).
//
// This file holds the plain tree (StreamObject) and the byte form both ways.
// The reader checks every length and count against the bytes left and bounds
// the nesting, so a damaged stream raises EReadError (EInvalidImage for a bad
// resource header) and never crashes or allocates without bound. Every value
// keeps its kind, so an image read and written again comes back byte for byte.
// Binding trees to QObjects through the class registry is componentclasses.h.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// The value kinds, numbered as in the stream.
enum class StreamValueType : quint8 {
  Null = 0, List = 1, Int8 = 2, Int16 = 3, Int32 = 4, Extended = 5, String = 6, Ident = 7,
  False = 8, True = 9, Binary = 10, Set = 11, LString = 12, Nil = 13, Collection = 14,
  Single = 15, Currency = 16, Date = 17, WString = 18, Int64 = 19, Utf8String = 20, Double = 21,
};

// Filer flags of an object header.
enum StreamFilerFlag : int { ffInherited = 1, ffChildPos = 2, ffInline = 4 };

struct StreamCollectionItem;

struct StreamValue {
  StreamValueType Type = StreamValueType::Nil;
  qint64 Int = 0;        // Int8..Int64; Currency scaled by 10000
  double Float = 0;      // Extended, Single, Double, Date
  QByteArray Bytes;      // Binary data; the 10 bytes of an Extended; the bytes of a UTF-8 string
  QString Text;          // String, LString, WString, Utf8String, Ident
  QStringList Set;       // Set: the element names
  std::vector<StreamValue> List;
  std::vector<StreamCollectionItem> Items;  // Collection

  static StreamValue Integer(qint64 v);  // the smallest integer kind that holds v
  static StreamValue Boolean(bool v);
  static StreamValue Str(const QString& v);  // String/LString when Windows-1252 carries it, else WString
  static StreamValue Identifier(const QString& v);
  static StreamValue Float80(double v);  // Extended
  bool IsInteger() const;
  bool IsString() const;  // any of the four string kinds
  bool operator==(const StreamValue& o) const;
};

struct StreamProperty {
  QString Name;  // dotted: "Font.Name", "Items.Strings"
  StreamValue Value;
  bool operator==(const StreamProperty&) const = default;
};

struct StreamCollectionItem {
  bool HasIndex = false;
  StreamValue Index;  // an integer kind when HasIndex
  std::vector<StreamProperty> Properties;
  bool operator==(const StreamCollectionItem&) const = default;
};

struct StreamObject {
  int Flags = 0;  // StreamFilerFlag bits
  StreamValue ChildPos;  // an integer kind when Flags has ffChildPos
  QString ClassName;
  QString Name;
  std::vector<StreamProperty> Properties;
  std::vector<StreamObject> Children;
  bool operator==(const StreamObject&) const = default;
  const StreamProperty* Find(const QString& name) const;  // case-insensitive
};

// Nesting of objects and values the reader accepts, and the number of values
// and objects in one image (a screen of many thousand controls holds far fewer).
constexpr int MaxStreamDepth = 200;
constexpr qsizetype MaxStreamItems = 500'000;

// Reads an image ("TPF0" and one object) at pos; pos ends after it. Raises
// EReadError on damage, with pos left where it was.
StreamObject ReadComponentImage(const QByteArray& bytes, qsizetype& pos);
StreamObject ReadComponentImage(const QByteArray& bytes);  // the whole of bytes is one image
QByteArray WriteComponentImage(const StreamObject& root);

// The resource header of a component resource.
struct StreamResourceHeader {
  QString Name;
  quint16 Flags = 0x1030;
  quint32 Size = 0;  // bytes of the image that follows
};
// Reads the header at pos (pos ends after it). The first byte must be 0xFF and the
// type 10, else EInvalidImage; a name without end or a size beyond the data left
// raises EReadError.
StreamResourceHeader ReadResourceHeader(const QByteArray& bytes, qsizetype& pos);
// Header and image; the image must lie within the size the header gives.
StreamObject ReadComponentResource(const QByteArray& bytes, qsizetype& pos, StreamResourceHeader* header = nullptr);
// The header (name in upper case, as resources are named) and the image.
QByteArray WriteComponentResource(const StreamObject& root, const QString& name = QString(), quint16 flags = 0x1030);

// 80-bit extended reals, both ways.
double ExtendedToDouble(const char bytes[10]);
QByteArray DoubleToExtended(double v);
