// The file-kind table and kind detection (see filekinds.h).
#include "runtime/filekinds.h"

#include <QFile>

#include "core/codec.h"
#include "runtime/filenames.h"
#include "runtime/runtime.h"
#include "runtime/webfetch.h"

namespace {
// The tag occupies bytes 3 to 18 of a file. It is compared byte for byte with FileKindInfo::Tag.
constexpr int TagOffset = 3;
constexpr int TagLength = 16;
// The table id of a screen file starts at this byte offset.
constexpr int TableIdOffset = 26;

QStringList Exts(std::initializer_list<const char*> list) {
  QStringList out;
  for (const char* e : list) out << QString::fromLatin1(e);
  return out;
}
}  // namespace

const std::vector<FileKindInfo>& FileKindTable() {
  using E = RunTimeState;
  // Built once on first use. Lookups take the first matching row, so row order decides which kind
  // owns an extension. DS and SCR share the screen folder, and OBJ has no extensions, no folder
  // and no tag.
  static const std::vector<FileKindInfo> table = {
      {"WP", Exts({".VOT"}), &E::DefWpDir, nullptr},
      {"DAT", Exts({".DB", ".DBF", ".ASC", ".DAT"}), &E::DefDataDir, nullptr},
      {"DS", Exts({".DS"}), &E::DefScreenDir, nullptr},
      {"SCR", Exts({".SCR"}), &E::DefScreenDir, "VELMORAZAZAZUSCR"},
      {"MNU", Exts({".MNU"}), &E::DefScreenDir, "VEVAVORUVIDOVARE"},
      {"TBR", Exts({".TBR"}), &E::DefScreenDir, nullptr},
      {"SFD", Exts({".SFD"}), nullptr, "MORAZAZAZUFRAMED"},
      {"PRG", Exts({".PRG"}), &E::DefProgramDir, nullptr},
      {"PRX", Exts({".PRX"}), &E::DefProgramDir, "VELMORAZAZAZUPRX"},
      {"MEM", Exts({".MEM"}), &E::DefMemDir, "VELMORAZAZAZUMEM"},
      {"INI", Exts({".INI"}), &E::ProjectsFolder, nullptr},
      {"SPR", Exts({".SPR"}), &E::ProjectsFolder, nullptr},
      {"OBJ", {}, nullptr, nullptr},
  };
  return table;
}

// An exact, case-sensitive match: "scr" finds nothing. Returns nullptr for unknown kinds and for
// "FAILED".
const FileKindInfo* FindFileKind(const QString& kind) {
  for (const FileKindInfo& k : FileKindTable())
    if (kind == QLatin1String(k.Kind)) return &k;
  return nullptr;
}

// AddDefaultExtension tries bare names in this order, so data-file extensions are tried before any
// other.
const QStringList& DefaultExtensionOrder() {
  static const QStringList order = Exts({".DB", ".DBF", ".ASC", ".DAT", ".DS", ".SCR", ".VOT", ".PRX", ".PRG",
                                         ".MEM", ".MNU", ".TBR", ".SFD", ".INI", ".SPR"});
  return order;
}

QString KindOfDefaultExtension(const QString& ext) {
  // Upper-casing first means ".scr" maps to "SCR". An extension missing from every list, such as
  // ".CSV", gives "".
  const QString up = ext.toUpper();
  for (const FileKindInfo& k : FileKindTable())
    if (k.Extensions.contains(up)) return QString::fromLatin1(k.Kind);
  return QString();
}

QString DefaultFolderOfKind(const QString& kind) {
  const FileKindInfo* k = FindFileKind(kind);
  // Reads the member that the row points to in the runtime state. "SFD" and "OBJ" have no pointer
  // and give "".
  return (k && k->DefaultFolder) ? Rt().*(k->DefaultFolder) : QString();
}

QString DetectFileKind(const QString& path) {
  QByteArray head;
  // When a fetched program is pending, the tag is taken from it and the path is never opened. The
  // stream is left as it is.
  QByteArray& pending = Web().PendingScriptStream;
  if (!pending.isEmpty()) {
    // mid returns fewer bytes when the stream is short. The size check below then fails and
    // detection falls back to the extension.
    head = pending.mid(TagOffset, TagLength);
  } else {
    QFile file(LocalFileName(path));
    // "FAILED" is returned only when the file cannot be opened. A failed seek or a short read
    // leaves head too short, so the extension decides.
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("FAILED");
    if (file.seek(TagOffset)) head = file.read(TagLength);
  }
  if (head.size() == TagLength) {
    // Checked in this order; the memory-file tag first.
    static const char* const order[] = {"MEM", "SCR", "MNU", "SFD", "PRX"};
    for (const char* kind : order)
      if (head == FindFileKind(QString::fromLatin1(kind))->Tag) return QString::fromLatin1(kind);
  }
  // ".CSV" counts as data here even though no kind lists it among its default extensions.
  static const QStringList data = Exts({".DB", ".DBF", ".ASC", ".DAT", ".CSV"});
  const QString ext = ExtractFileExt(path).toUpper();
  if (data.contains(ext)) return QStringLiteral("DAT");
  static const QStringList byExtension = Exts({".PRG", ".DS", ".TBR", ".INI", ".SPR", ".MEM"});
  // A matching extension gives its own text without the dot, so ".TBR" gives "TBR".
  if (byExtension.contains(ext)) return ext.mid(1);  // ".MEM": an old memory file without a tag
  // Anything else becomes a document, including a name with no extension.
  return QStringLiteral("WP");
}

QString ReadScreenTableId(const QString& path) {
  QFile file(LocalFileName(path));
  if (!file.open(QIODevice::ReadOnly) || !file.seek(TableIdOffset)) return QString();
  QByteArray bytes = file.readAll();
  // Without a zero byte, the whole rest of the file is the id.
  const qsizetype zero = bytes.indexOf('\0');
  if (zero >= 0) bytes.truncate(zero);
  // The bytes are decoded with the ANSI conversion from core/codec.h.
  return codec::fromAnsi(bytes);
}
