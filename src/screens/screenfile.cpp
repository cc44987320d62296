// The screen file's bytes, the older stream's conversion and the choice of a
// table's screen (see screenfile.h).
#include "screens/screenfile.h"

#include <array>
#include <cstring>

#include "core/codec.h"
#include "core/statuscodes.h"
#include "core/errors.h"
#include "platform/database/session.h"
#include "platform/safefile.h"
#include "runtime/fileresolve.h"
#include "runtime/filekinds.h"
#include "runtime/filenames.h"
#include "runtime/runtime.h"

// ---- Writing and reading the header ----

QByteArray WriteScreenFile(const ScreenFileContent& content) {
  const QByteArray id = codec::toAnsi(content.TableId.toUpper());
  if (id.size() >= ScreenTableIdSize)
    throw EFilerError(QStringLiteral("Table id too long for a screen file: %1").arg(content.TableId));
  QByteArray out;
  out.reserve(ScreenHeaderLength + 1024);
  out.append('*');
  out.append(char(ScreenHeaderLength & 0xFF)).append(char(ScreenHeaderLength >> 8));
  out.append(ScreenFileTag, qsizetype(std::strlen(ScreenFileTag)));
  out.append(id);
  out.append(QByteArray(ScreenTableIdSize - id.size(), '\0'));
  out.append(char(quint8(content.Major))).append(char(quint8(content.Minor)));
  out.append(WriteComponentResource(content.Form));
  if (content.Menu) {
    out.append('2');
    out.append(WriteComponentImage(*content.Menu));
  }
  return out;
}

bool SaveScreenFile(const QString& path, const ScreenFileContent& content) {
  QByteArray bytes;
  try {
    bytes = WriteScreenFile(content);
  } catch (const Exception&) {
    return false;
  }
  return WriteFileAtomically(path, bytes) == SafeWriteResult::Ok;
}

ScreenHeader ReadScreenHeader(const QByteArray& bytes) {
  ScreenHeader h;
  if (bytes.isEmpty() || bytes[0] != '*') return h;
  h.Current = true;
  if (bytes.size() < ScreenHeaderLength) throw EReadError(QStringLiteral("Screen header cut short"));
  h.HeaderLength = quint8(bytes[1]) | (quint8(bytes[2]) << 8);
  h.Major = quint8(bytes[ScreenVersionOffset]);
  h.Minor = quint8(bytes[ScreenVersionOffset + 1]);
  QByteArray id = bytes.mid(ScreenTableIdOffset, ScreenTableIdSize);
  const qsizetype zero = id.indexOf('\0');
  if (zero >= 0) id.truncate(zero);
  h.TableId = codec::fromAnsi(id);
  return h;
}

bool ScreenFormat35(int major, int minor) { return major >= 3 && minor >= 5; }

int ScreenReadFailureCode(const ScreenHeader& h) {
  if (!h.Current) return ErrInvalidFormat;
  const bool newer = h.Major > 3 || (h.Major >= 1 && h.Major <= 3 && h.Minor > 12);
  return newer ? ErrNewerVersion : ErrInvalidFormat;
}

// ---- Converting an older stream ----

namespace {

// Finds one name as a byte sequence in a running copy; a byte that does not
// continue a partial match drops it, and matching starts afresh with the next.
struct NameMatch {
  QByteArray Name;
  int At = 0;
  bool Feed(char c) {
    if (c == Name[At]) {
      if (++At == Name.size()) {
        At = 0;
        return true;
      }
      return false;
    }
    At = 0;
    return false;
  }
};

class StreamConverter {
 public:
  explicit StreamConverter(const QByteArray& src) : src_(src) {}

  QByteArray Run() {
    out_.reserve(src_.size());
    for (;;) {
      NameMatch memo{"TVOMemo"}, dbMemo{"TVODBMemo"}, edit{"TVOEdit"};
      int found = 0;
      while (!found && pos_ < src_.size()) {
        const char c = src_[pos_++];
        out_.append(c);
        if (memo.Feed(c) || dbMemo.Feed(c)) found = 1;
        if (edit.Feed(c)) found = 2;
      }
      if (!found) return out_;
      if (!(found == 2 ? ConvertEdit() : ConvertMemo())) return out_;
    }
  }

 private:
  // Copies on until name has just been copied; false at the end of the source.
  bool CopyPast(const char* name) {
    NameMatch m{name};
    while (pos_ < src_.size()) {
      const char c = src_[pos_++];
      out_.append(c);
      if (m.Feed(c)) return true;
    }
    return false;
  }
  // The copied name and its length byte in the output give way to another.
  void Rename(const char* from, const char* to) {
    out_.chop(qsizetype(std::strlen(from)) + 1);
    out_.append(char(std::strlen(to)));
    out_.append(to);
  }
  void Drop(const char* name, int valueBytes) {
    out_.chop(qsizetype(std::strlen(name)) + 1);
    pos_ = qMin(src_.size(), pos_ + valueBytes);
  }
  bool Take(qsizetype n) {
    if (pos_ + n > src_.size()) return false;
    out_.append(src_.mid(pos_, n));
    pos_ += n;
    return true;
  }

  bool ConvertEdit() {
    if (!CopyPast("Lines.Strings")) return false;
    Rename("Lines.Strings", "Text");
    if (pos_ >= src_.size()) return false;
    ++pos_;  // the list's start
    if (!Take(1) || pos_ >= src_.size()) return false;  // the item's value type
    const int length = quint8(src_[pos_]);
    if (!Take(1) || !Take(length)) return false;
    if (pos_ < src_.size()) ++pos_;  // the list's end
    return true;
  }

  bool ConvertMemo() {
    struct Step {
      const char* Name;
      int Drop;           // bytes of value dropped with the name, or -1
      const char* NewName;
    };
    static constexpr std::array<Step, 10> steps{{
        {"WriteBitmapAsDIB", 1, nullptr}, {"Language", 12, nullptr}, {"LimitTextHeight", 1, nullptr},
        {"PaintGrayTable", 1, nullptr},  {"TopOffset", 2, nullptr}, {"LeftOffset", 2, nullptr},
        {"Font.Color", -1, "DefaultFont.Color"}, {"Font.Height", 2, nullptr},
        {"Font.Name", -1, "DefaultFont.Name"}, {"Font.Style", -1, "DefaultFont.Style"},
    }};
    for (const Step& s : steps) {
      if (!CopyPast(s.Name)) return false;
      if (s.NewName) Rename(s.Name, s.NewName);
      else Drop(s.Name, s.Drop);
    }
    return true;
  }

  const QByteArray& src_;
  qsizetype pos_ = 0;
  QByteArray out_;
};

}  // namespace

QByteArray ConvertScreenStream(const QByteArray& source) {
  if (!source.isEmpty() && source[0] == '*') return source;
  QByteArray out = StreamConverter(source).Run();
  // The image changed length: the resource header's size follows it.
  if (out.size() > 3 && quint8(out[0]) == 0xFF && out[1] == 10 && out[2] == 0) {
    const qsizetype zero = out.indexOf('\0', 3);
    const qsizetype sizeAt = zero + 3;
    if (zero >= 0 && sizeAt + 4 <= out.size()) {
      const quint32 size = quint32(out.size() - (sizeAt + 4));
      for (int i = 0; i < 4; ++i) out[sizeAt + i] = char((size >> (8 * i)) & 0xFF);
    }
  }
  return out;
}

// ---- The family of a screen name and a table's screen ----

QString ScreenFamilyMember(const QString& name, int n) {
  if (n <= 0) return name;
  const QString digits = QString::number(n);
  const int keep = 8 - int(digits.size());
  return ExtractFilePath(name) + FileNameWithoutExt(name).left(keep).leftJustified(keep, u'0') + digits +
         ExtractFileExt(name);
}

namespace {

// The folder of an alias whose first parameter line is "PATH=...", with a
// trailing delimiter; "" for another alias or none.
QString AliasPath(const QString& alias) {
  if (alias.isEmpty() || !Session().IsAlias(alias)) return QString();
  const QStringList params = Session().GetAliasParams(alias);
  if (params.isEmpty() || !params.first().startsWith(QLatin1String("PATH="), Qt::CaseInsensitive)) return QString();
  QString path = params.first().mid(5);
  if (!path.endsWith(u'/') && !path.endsWith(u'\\')) path += u'\\';
  return path;
}

// Scans the family of screenName for the screen of alias/table; the first
// member when only screens without table id were seen and the table has no alias.
QString ScanFamily(const QString& screenName, const QString& alias, const QString& table) {
  bool sawUntied = false;
  int number = 0;
  for (;;) {
    const QString member = FindNumberedFile(screenName, number);
    if (member.isEmpty()) break;
    const QString id = ReadScreenTableId(member);
    if (id.isEmpty()) {
      sawUntied = true;
      continue;
    }
    QString resolved, kind = QStringLiteral("DAT");
    if (!HasFolderPart(id) && alias.isEmpty()) ResolveFileName(ExtractFilePath(table) + id, resolved, kind);
    if (resolved.isEmpty()) {
      kind = QStringLiteral("DAT");
      ResolveFileName(id, resolved, kind);
    }
    if (resolved.isEmpty() || kind != u"DAT") continue;
    QString idAlias, idTable;
    SplitDataFileName(resolved, idAlias, idTable);
    if (idAlias.compare(alias, Qt::CaseInsensitive) == 0 && SameFileName(table, idTable)) return member;
  }
  if (sawUntied && alias.isEmpty()) {
    int first = 0;
    return FindNumberedFile(screenName, first);
  }
  return QString();
}

}  // namespace

QString FindScreenForDataFile(const QString& dataFile) {
  QString alias, table;
  SplitDataFileName(dataFile, alias, table);
  QString base = table;
  if (const QString path = AliasPath(alias); !path.isEmpty()) base = path + table;
  // Resolving ids touches the status words; the search leaves them as they were.
  RunTimeState& rt = Rt();
  const int error = rt.ErrorCode, state = rt.StateCode;
  QString found = ScanFamily(ChangeFileExt(base, QStringLiteral(".SCR")), alias, table);
  if (found.isEmpty() && !rt.DefScreenDir.isEmpty())
    found = ScanFamily(rt.DefScreenDir + ChangeFileExt(ExtractFileName(base), QStringLiteral(".SCR")), alias, table);
  rt.ErrorCode = error;
  rt.StateCode = state;
  return found;
}
