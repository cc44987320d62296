// Another program's writes to a dBASE file, made byte by byte from the
// format's description (header, field descriptors, fixed records), so that
// tests can change a table behind the engine's back.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/codec.h"

namespace dbfbytes {

struct Layout {
  int count = 0, headerLength = 0, recordLength = 0;
  struct Field {
    QString name;
    char type;
    int length;
    int offset;  // within the record, after the deletion flag
  };
  std::vector<Field> fields;
};

inline Layout LayoutOf(const QByteArray& dbf) {
  Layout l;
  auto u16 = [&](int at) { return quint8(dbf[at]) | quint8(dbf[at + 1]) << 8; };
  l.count = int(quint8(dbf[4]) | quint8(dbf[5]) << 8 | quint8(dbf[6]) << 16 | quint32(quint8(dbf[7])) << 24);
  l.headerLength = u16(8);
  l.recordLength = u16(10);
  int offset = 1;
  for (int at = 32; at + 32 <= dbf.size() && dbf[at] != '\x0D'; at += 32) {
    QByteArray name = dbf.mid(at, 11);
    name.truncate(name.indexOf('\0') < 0 ? 11 : name.indexOf('\0'));
    const int length = quint8(dbf[at + 16]);
    l.fields.push_back({QString::fromLatin1(name), dbf[at + 11], length, offset});
    offset += length;
  }
  return l;
}

// One record's bytes: values by field in order as the file holds them
// (text left-aligned, numbers right-aligned; memo fields left blank).
inline QByteArray Record(const Layout& l, const QStringList& values) {
  QByteArray rec(l.recordLength, ' ');
  for (size_t i = 0; i < l.fields.size() && int(i) < values.size(); ++i) {
    const Layout::Field& f = l.fields[i];
    QByteArray v = codec::toAnsi(values[int(i)]).left(f.length);
    if (f.type == 'N' || f.type == 'F') v = v.rightJustified(f.length, ' ');
    rec.replace(f.offset, v.size(), v);
  }
  return rec;
}

inline QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Appends a record and raises the record count, as another program would.
inline bool Append(const QString& path, const QStringList& values) {
  QByteArray dbf = Read(path);
  if (dbf.size() < 32) return false;
  const Layout l = LayoutOf(dbf);
  const int end = l.headerLength + l.count * l.recordLength;
  dbf = dbf.left(end) + Record(l, values) + '\x1A';
  const quint32 count = quint32(l.count + 1);
  for (int i = 0; i < 4; ++i) dbf[4 + i] = char((count >> (8 * i)) & 0xFF);
  return Write(path, dbf);
}

// Writes one field of record n (1-based) in place; the count stays.
inline bool SetField(const QString& path, int n, int field, const QString& value) {
  QByteArray dbf = Read(path);
  if (dbf.size() < 32) return false;
  const Layout l = LayoutOf(dbf);
  if (n < 1 || n > l.count || field < 0 || field >= int(l.fields.size())) return false;
  const Layout::Field& f = l.fields[size_t(field)];
  QByteArray v = codec::toAnsi(value).left(f.length);
  v = (f.type == 'N' || f.type == 'F') ? v.rightJustified(f.length, ' ') : v.leftJustified(f.length, ' ');
  dbf.replace(l.headerLength + (n - 1) * l.recordLength + f.offset, f.length, v);
  return Write(path, dbf);
}

}  // namespace dbfbytes
