// Screens built in code for the screen tests: stream objects of the control
// set, written by the system's own screen-file writer, and small engine tables.
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/componentstream.h"
#include "platform/database/database.h"
#include "screens/screenfile.h"

namespace screentest {

// Each helper pairs a Latin-1 property name with a typed stream value. Text gives a string, Int an
// integer, and Ident an identifier naming another object, as DataSet and MasterSource use.
inline StreamProperty Text(const char* name, const QString& value) {
  return {QString::fromLatin1(name), StreamValue::Str(value)};
}
inline StreamProperty Int(const char* name, qint64 value) {
  return {QString::fromLatin1(name), StreamValue::Integer(value)};
}
inline StreamProperty Ident(const char* name, const QString& value) {
  return {QString::fromLatin1(name), StreamValue::Identifier(value)};
}
// Builds a List value of string items, the form VoParams and SQL take.
inline StreamProperty Strings(const char* name, const QStringList& items) {
  StreamValue list;
  list.Type = StreamValueType::List;
  for (const QString& s : items) list.List.push_back(StreamValue::Str(s));
  return {QString::fromLatin1(name), list};
}

inline StreamObject Object(const char* cls, const QString& name, std::vector<StreamProperty> props = {}) {
  StreamObject o;
  o.ClassName = QString::fromLatin1(cls);
  o.Name = name;
  o.Properties = std::move(props);
  return o;
}

// The top-level TSysDBBrowseForm object with fixed geometry; tests add controls to its Children.
inline StreamObject Form(const QString& caption = QStringLiteral("Test screen")) {
  return Object("TSysDBBrowseForm", QStringLiteral("BrowseForm"),
                {Int("Left", 10), Int("Top", 20), Int("Width", 400), Int("Height", 300), Text("Caption", caption)});
}

inline StreamObject Button(const QString& name, const QString& caption, const QString& prog = {},
                           const QString& label = {}) {
  StreamObject b = Object("TVOButton", name, {Int("Left", 8), Int("Top", 8), Int("Width", 80), Int("Height", 24),
                                              Text("Caption", caption)});
  // OnClickProg and OnClickLabel are added only when given, so an empty string leaves the property
  // out of the object.
  if (!prog.isEmpty()) b.Properties.push_back(Text("OnClickProg", prog));
  if (!label.isEmpty()) b.Properties.push_back(Text("OnClickLabel", label));
  return b;
}

// A hidden settings panel with a caption and a Tag.
inline StreamObject Hidden(const QString& name, const QString& caption, int tag = 0) {
  return Object("TVOPanel", name, {Int("Tag", tag), Text("Caption", caption), {QStringLiteral("Visible"), StreamValue::Boolean(false)}});
}

// A table and its data source (Tag 1 = the window's own data file).
inline void AddTable(StreamObject& form, const QString& n, const QString& db, const QString& table, int tag = 0,
                     const QString& master = {}) {
  // Names come from n: TableX and DataSorcererX, with the data source's DataSet identifier
  // pointing at TableX. MasterSource is added only when a master is given.
  StreamObject t = Object("TTable", QStringLiteral("Table") + n, {Text("DatabaseName", db), Text("TableName", table)});
  if (!master.isEmpty()) t.Properties.push_back(Ident("MasterSource", master));
  form.Children.push_back(t);
  form.Children.push_back(Object("TDataSorcerer", QStringLiteral("DataSorcerer") + n,
                                 {Ident("DataSet", QStringLiteral("Table") + n), Int("Tag", tag)}));
}

// The defaults write a format 3.0 screen with no table id; WriteScreenFile turns the content into
// file bytes.
inline QByteArray Screen(const StreamObject& form, const QString& id = {}, int major = 3, int minor = 0) {
  ScreenFileContent c;
  c.Form = form;
  c.TableId = id;
  c.Major = major;
  c.Minor = minor;
  return WriteScreenFile(c);
}

inline QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  // Parent folders are created first, so a name that includes subfolders can be written.
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(bytes);
  return path;
}

// An engine table with an auto-increment counter and a NAME field.
inline QString MakeTable(const QString& path, std::initializer_list<const char*> names = {}) {
  TTable t;
  t.TableName = path;
  // _RecNo is an auto-increment field used as the primary index, and NAME holds up to 20
  // characters.
  t.FieldDefs.Add(QStringLiteral("_RecNo"), ftAutoInc);
  t.FieldDefs.Add(QStringLiteral("NAME"), ftString, 20);
  t.IndexDefs.Add(QString(), QStringLiteral("_RecNo"), ixPrimary);
  t.CreateTable();
  t.Open();
  // Each name is appended and posted as its own record; the table is closed before the path is
  // returned.
  for (const char* n : names) {
    t.Append();
    t.FieldByName(QStringLiteral("NAME"))->SetAsString(QString::fromUtf8(n));
    t.Post();
  }
  t.Close();
  return path;
}

}  // namespace screentest
