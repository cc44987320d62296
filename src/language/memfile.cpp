// The byte forms of memory files; see memfile.h.
#include "language/memfile.h"

#include "core/codec.h"
#include "platform/componentstream.h"
#include "core/errors.h"

namespace {

// One item of the new form at pos: a length byte and that many bytes, cut at
// the end of the file. False when no length byte is left.
bool ReadItem(const QByteArray& bytes, qsizetype& pos, QString& item) {
  item.clear();
  if (pos >= bytes.size()) return false;
  const qsizetype length = quint8(bytes[pos++]);
  const qsizetype take = std::min(length, bytes.size() - pos);
  item = codec::fromAnsi(bytes.constData() + pos, take);
  pos += take;
  return true;
}

bool AppendItem(QByteArray& out, const QString& text) {
  const QByteArray b = codec::toAnsi(text);
  if (b.size() > MaxMemItemBytes) return false;
  out.append(char(quint8(b.size())));
  out.append(b);
  return true;
}

QString TrimBlankBytes(const QByteArray& b) {
  qsizetype start = 0, end = b.size();
  while (start < end && b[start] == ' ') ++start;
  while (end > start && b[end - 1] == ' ') --end;
  return codec::fromAnsi(b.constData() + start, end - start);
}

}  // namespace

MemFileForm DetectMemFileForm(const QByteArray& head, const QString& fileName) {
  const QByteArray up = head.left(MemHeadBytes).toUpper();
  if (up.mid(3, MemoryFileKindTag().size()) == MemoryFileKindTag())
    return up.startsWith("NEW") ? MemFileForm::New : MemFileForm::ComponentStream;
  return fileName.endsWith(QLatin1String(".MEM"), Qt::CaseInsensitive) ? MemFileForm::TextMode : MemFileForm::Invalid;
}

bool WriteNewMemoryFile(const MemVarList& vars, QByteArray& bytes) {
  QByteArray out = NewMemoryFileMagic();
  out.reserve(out.size() + qsizetype(vars.size()) * 16);
  for (const MemVar& v : vars) {
    // The empty row a grid always shows is no variable.
    if (v.Name.isEmpty() && v.Value.isEmpty()) continue;
    if (!AppendItem(out, v.Name) || !AppendItem(out, v.Value)) return false;
  }
  bytes = std::move(out);
  return true;
}

int FirstOversizedRow(const MemVarList& vars) {
  for (size_t i = 0; i < vars.size(); ++i)
    if (codec::toAnsi(vars[i].Name).size() > MaxMemItemBytes || codec::toAnsi(vars[i].Value).size() > MaxMemItemBytes)
      return int(i);
  return -1;
}

MemVarList ReadNewMemoryFile(const QByteArray& bytes, bool* whole) {
  MemVarList vars;
  const qsizetype magic = NewMemoryFileMagic().size();
  bool cut = bytes.size() < magic;
  qsizetype pos = magic;
  for (;;) {
    MemVar v;
    // A row is begun for every pair; the one the end of the file leaves empty
    // goes again unless it is the only one.
    if (!ReadItem(bytes, pos, v.Name)) {
      if (vars.empty()) vars.push_back(v);
      break;
    }
    const qsizetype valueAt = pos;
    const bool more = ReadItem(bytes, pos, v.Value);
    // Every name is written with its value, each item whole (a name cut
    // short leaves no value after it).
    if (!more || pos - valueAt - 1 < quint8(bytes[valueAt])) cut = true;
    vars.push_back(std::move(v));
    if (!more) break;
  }
  if (whole) *whole = !cut;
  return vars;
}

bool IsCutMemoryFileHead(const QByteArray& bytes) {
  const QByteArray magic = NewMemoryFileMagic();
  return bytes.size() >= 3 && bytes.size() < magic.size() && magic.startsWith(bytes.toUpper());
}

MemVarList LoadOldMemoryFile(const QByteArray& bytes) {
  MemVarList vars;
  for (qsizetype pos = 0; pos + OldMemRecordBytes <= bytes.size(); pos += OldMemRecordBytes) {
    QByteArray record = bytes.mid(pos, OldMemRecordBytes);
    if (record[0] == '\x1A') break;
    record.replace('\x9C', '\xA3');
    vars.push_back({TrimBlankBytes(record.left(OldMemNameBytes)), TrimBlankBytes(record.mid(OldMemNameBytes))});
  }
  if (vars.empty()) vars.push_back({});
  return vars;
}

namespace {

const StreamObject* FindObject(const StreamObject& parent, const QString& name) {
  for (const StreamObject& child : parent.Children) {
    if (child.Name.compare(name, Qt::CaseInsensitive) == 0) return &child;
    if (const StreamObject* deeper = FindObject(child, name)) return deeper;
  }
  return nullptr;
}

// The items of a list box as the stream keeps them ("Items.Strings").
QStringList ListItems(const StreamObject* list) {
  QStringList items;
  const StreamProperty* p = list ? list->Find(QStringLiteral("Items.Strings")) : nullptr;
  if (!p) return items;
  for (const StreamValue& v : p->Value.List)
    if (v.IsString()) items << v.Text;
  return items;
}

}  // namespace

bool ReadComponentMemoryFile(const QByteArray& bytes, MemVarList& vars) {
  StreamObject form;
  try {
    qsizetype pos = 0;
    form = ReadComponentResource(bytes, pos);
  } catch (const Exception&) {
    return false;
  }
  const StreamObject* names = FindObject(form, QStringLiteral("ListBox1"));
  const StreamObject* values = FindObject(form, QStringLiteral("ListBox2"));
  if (!names || !values) return false;
  const QStringList nameItems = ListItems(names), valueItems = ListItems(values);
  // Item 0 of each list is the header row; the grid's row count, when the
  // stream gives it, says how many rows the lists fill.
  qsizetype rows = std::max(nameItems.size(), valueItems.size());
  if (const StreamObject* grid = FindObject(form, QStringLiteral("StringGrid1")))
    if (const StreamProperty* count = grid->Find(QStringLiteral("RowCount")); count && count->Value.IsInteger())
      rows = std::clamp<qsizetype>(count->Value.Int, 1, std::max<qsizetype>(rows, 1));
  MemVarList read;
  for (qsizetype i = 1; i < rows; ++i) read.push_back({nameItems.value(i), valueItems.value(i)});
  if (read.empty()) read.push_back({});
  vars = std::move(read);
  return true;
}

QString MemBackupName(const QString& fileName, const QDateTime& at) {
  QString name = fileName;
  name.replace(u'\\', u'/');
  name = name.mid(name.lastIndexOf(u'/') + 1);
  const qsizetype dot = name.lastIndexOf(u'.');
  const QString ext = dot < 0 ? QString() : name.mid(dot);
  const QString base = dot < 0 ? name : name.left(dot);
  return base + at.toString(QStringLiteral("'-D'yyyy-MM-dd'T'HH-mm-ss")) + ext;
}
