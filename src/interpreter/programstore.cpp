// The program store and the program-file loader; see programstore.h.
#include "interpreter/programstore.h"

#include <QFile>
#include <QMainWindow>
#include <QWidget>
#include <fcntl.h>
#include <unistd.h>

#include "interpreter/interpstate.h"
#include "interpreter/lzhunpack.h"
#include "interpreter/prxcodec.h"
#include "core/codec.h"
#include "platform/componentstream.h"
#include "platform/crypto.h"
#include "core/errors.h"
#include "runtime/fileresolve.h"
#include "runtime/filenames.h"
#include "runtime/mainwindow.h"
#include "runtime/webfetch.h"
#include "runtime/windowlists.h"
#include "interpreter/programstate.h"
#include "runtime/runtime.h"

namespace {

constexpr int FileNotFound = 2;
constexpr int InvalidFormat = 17;
constexpr int InvalidPassword = 102;
constexpr int KindOffset = 19, PackOffset = 20, BodyOffset = 21;
constexpr int StartBlockBytes = 120, StartBodyBytes = 114;

ProgramKeySettings& KeyStore() {
  static ProgramKeySettings keys;
  return keys;
}

// ---- Reading a program file ----

// The whole file under a shared advisory lock, so that no cooperating writer
// changes it while it is read. False when it cannot be opened or is being written.
bool ReadLockedFile(const QString& path, QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  if (fcntl(file.handle(), F_OFD_SETLK, &lock) != 0) return false;
  bytes = file.readAll();
  lock.l_type = F_UNLCK;
  fcntl(file.handle(), F_OFD_SETLK, &lock);
  return file.error() == QFile::NoError;
}

QString UniquePanelName(const TProgramPanel* self) {
  for (int n = 1;; ++n) {
    const QString name = QStringLiteral("Prx%1").arg(n);
    bool used = false;
    for (const auto& p : Programs().LoadedPrograms)
      if (p.get() != self && p->objectName().compare(name, Qt::CaseInsensitive) == 0) used = true;
    if (QObject* main = MainWindow(); !used && main) used = FindComponent(main, name) != nullptr;
    if (!used) return name;
  }
}

int IndexOfPanel(const TProgramPanel* panel) {
  auto& list = Programs().LoadedPrograms;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == panel) return int(i);
  return -1;
}

void DropPanel(int index) {
  auto& list = Programs().LoadedPrograms;
  if (Programs().CurrentProgram == list[size_t(index)].get()) Programs().CurrentProgram = nullptr;
  list.erase(list.begin() + index);
}

// The lines a list control of the stream holds ("Items.Strings" and the like;
// none when it has no such property); false when the property is not a list of
// strings.
bool StringsOf(const StreamObject& child, QStringList& lines) {
  for (const StreamProperty& p : child.Properties) {
    if (!p.Name.endsWith(QLatin1String(".Strings"), Qt::CaseInsensitive)) continue;
    if (p.Value.Type != StreamValueType::List) return false;
    lines.clear();
    for (const StreamValue& v : p.Value.List) {
      if (!v.IsString()) return false;
      lines << v.Text;
    }
    return true;
  }
  lines.clear();
  return true;
}

bool IsPlainTextDocument(const QByteArray& bytes) {
  if (bytes.startsWith("{\\rtf")) return false;
  return !bytes.contains('\0');
}

ProgramDocumentReader& DocumentReader() {
  static ProgramDocumentReader reader;
  return reader;
}

}  // namespace

namespace {
int g_keysGeneration = 0;
}  // namespace

// Whoever takes the keys to change may change them.
ProgramKeySettings& ProgramKeys() {
  ++g_keysGeneration;
  return KeyStore();
}

int ProgramKeysGeneration() { return g_keysGeneration; }

void ResetProgramKeys() {
  ++g_keysGeneration;
  ProgramKeySettings& k = KeyStore();
  SecureWipe(k.Piece1);
  SecureWipe(k.Piece2);
  SecureWipe(k.Piece3);
  k = ProgramKeySettings();
}

namespace {
// One buffer of the right size, so that no partial key is left behind in a
// freed temporary.
QByteArray JoinKey(std::initializer_list<QByteArrayView> parts) {
  qsizetype size = 0;
  for (QByteArrayView p : parts) size += p.size();
  QByteArray key;
  key.reserve(size);
  for (QByteArrayView p : parts) key.append(p);
  return key;
}
}  // namespace

QByteArray ProgramBodyKey(const QByteArray& password) {
  return JoinKey({password, KeyStore().Piece2, KeyStore().Piece1});
}
QByteArray ProgramStartKey() { return JoinKey({KeyStore().Piece2, KeyStore().Piece1}); }
QByteArray ProgramLineKey(int index) {
  return JoinKey({KeyStore().Piece1, KeyStore().Piece2, KeyStore().Piece3, QByteArray::number(index)});
}

namespace {

// The runnable name of the name looked up last, by the identity of its text
// (held here, so that it cannot change in place): a return to the same
// program again and again makes it once.
struct LastProgramLookUp {
  QString Name, Wanted;
};
LastProgramLookUp g_lastProgramLookUp;

}  // namespace

TProgramPanel* FindLoadedProgram(const QString& name) {
  LastProgramLookUp& last = g_lastProgramLookUp;
  const bool known = !name.isEmpty() && last.Name.constData() == name.constData() && last.Name.size() == name.size();
  if (!known) {
    last.Wanted = ChangeFileExt(name, QStringLiteral(".PRX"));
    // A text over raw data could change under the entry: such a name is not kept.
    last.Name = const_cast<QString&>(name).data_ptr().d_ptr() != nullptr ? name : QString();
  }
  const QString wanted = last.Wanted;
  const auto& list = Programs().LoadedPrograms;
  // The same text is the same file name: the full comparison only for others.
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (*it && (wanted == (*it)->Caption || SameFileName(wanted, (*it)->Caption))) return it->get();
  return nullptr;
}

void UnloadProgram(const QString& name) {
  const int index = IndexOfPanel(FindLoadedProgram(name));
  if (index >= 0) DropPanel(index);
}

void CloseIdleProgramEditor(int index) {
  NamedList<QWidget>& editors = Windows().OpenProgramEditors;
  if (index < 0 || index >= editors.Count() - 1) return;
  QWidget* editor = editors[index].Object.data();
  WindowKind* kind = WindowKindOf(editor);
  if (!kind || kind->Kind() != QLatin1String("PRG") || kind->IsModified(editor)) return;
  // The window leaves its list as it closes, so that the next purge finds the
  // program without an editor.
  editors.Delete(index);
  editor->close();
  editor->deleteLater();
}

void PurgeLoadedPrograms() {
  auto& list = Programs().LoadedPrograms;
  const TProgramPanel* current = Programs().CurrentProgram.data();
  const QString currentName = current ? current->Caption : QString();
  for (int i = int(list.size()) - 1; i >= 0; --i) {
    if (i >= int(list.size())) continue;
    const QString name = list[size_t(i)]->Caption;
    if (current && name == currentName) continue;
    const int editor = Windows().OpenProgramEditors.IndexOf(ChangeFileExt(name, QStringLiteral(".PRG")).toUpper());
    if (editor < 0) DropPanel(i);
    else CloseIdleProgramEditor(editor);
  }
}

char ProgramFileKind(const QByteArray& file) { return file.size() > KindOffset ? file[KindOffset] : '\0'; }

bool DecodeProgramFile(const QByteArray& file, const QByteArray& password, QByteArray& body) {
  const char kind = ProgramFileKind(file);
  const char packing = file.size() > PackOffset ? file[PackOffset] : '\0';
  const bool enciphered = kind == 'P' || kind == 'X';
  body.clear();
  if (!enciphered && kind != 'A' && packing != 'Z') {
    // A plain file: the tag the resolver checks sits where a stream signature
    // would, so the stream starts after the header.
    body = file.mid(BodyOffset);
    return true;
  }
  if (kind == 'A') {
    if (file.size() < BodyOffset + StartBlockBytes) return false;
    QByteArray start = file.mid(BodyOffset, StartBlockBytes);
    QByteArray key = ProgramStartKey();
    DecipherStream(start, key);
    SecureWipe(key);
    body = start.left(StartBodyBytes) + file.mid(BodyOffset + StartBlockBytes);
  } else {
    body = file.mid(BodyOffset);
  }
  if (enciphered) {
    QByteArray key = ProgramBodyKey(password);
    DecipherStream(body, key);
    SecureWipe(key);
  }
  if (packing == 'Z') {
    QByteArray packed;
    packed.swap(body);
    try {
      LZHUnpackStream(packed, 0, body);
    } catch (const ECorruptFile&) {
      body.clear();
      return false;
    }
  }
  return true;
}

bool ReadProgramPanel(const QByteArray& body, TProgramPanel& panel) {
  StreamObject root;
  try {
    qsizetype pos = 0;
    root = ReadComponentImage(body, pos);
  } catch (const EStreamError&) {
    return false;
  }
  QStringList code, labels, labelLines;
  for (const StreamObject& child : root.Children) {
    QStringList* target = child.Name.compare(u"Code", Qt::CaseInsensitive) == 0         ? &code
                          : child.Name.compare(u"Labels", Qt::CaseInsensitive) == 0     ? &labels
                          : child.Name.compare(u"LabelLines", Qt::CaseInsensitive) == 0 ? &labelLines
                                                                                        : nullptr;
    if (target && !StringsOf(child, *target)) return false;
  }
  // A label table that does not match its lines would send the run loop outside
  // the program; such a file is damaged.
  if (labels.size() != labelLines.size()) return false;
  for (const QString& line : labelLines) {
    bool ok = false;
    const int at = line.toInt(&ok);
    if (!ok || at < 0 || at > code.size()) return false;
  }
  panel.Code = code;
  panel.Labels = labels;
  panel.LabelLines = labelLines;
  return true;
}

bool LoadProgramFile(const QString& name) {
  Rt().ErrorCode = 0;
  // A web fetch during the resolution may hold the program in memory; the
  // resolver reads its tag from there. Whatever happens next, it is read once.
  QString fullPath, kind = QStringLiteral("PRX");
  ResolveFileName(ChangeFileExt(name, QStringLiteral(".prx")), fullPath, kind);
  QByteArray pending;
  pending.swap(Web().PendingScriptStream);
  if (fullPath.isEmpty() || kind != u"PRX") {
    Rt().ErrorCode = FileNotFound;
    return false;
  }

  const QString caption = CacheNameToUrl(fullPath).toUpper();
  TProgramPanel* panel = FindLoadedProgram(caption);
  std::unique_ptr<TProgramPanel> fresh;
  if (!panel) {
    fresh = std::make_unique<TProgramPanel>();
    fresh->Caption = fullPath.toUpper();
    panel = fresh.get();
  }
  qDeleteAll(panel->children());

  QByteArray file;
  const bool read = pending.isEmpty() ? ReadLockedFile(fullPath, file) : (file = pending, true);
  const char fileKind = ProgramFileKind(file);
  QByteArray body;
  QByteArray password = codec::toAnsi(Interp().Cmd.OptPassword);
  const bool ok = read && DecodeProgramFile(file, password, body) && ReadProgramPanel(body, *panel);
  SecureWipe(password);
  if (!ok) {
    Rt().ErrorCode = fileKind == 'P' || fileKind == 'X' ? InvalidPassword : InvalidFormat;
    if (!fresh) DropPanel(IndexOfPanel(panel));
    return false;
  }
  panel->setObjectName(UniquePanelName(panel));
  panel->Caption = caption;
  panel->Tag = fileKind == 'P' ? ProtectedLinesTag : 0;
  if (fresh) Programs().LoadedPrograms.push_back(std::move(fresh));
  return true;
}

QString DecipherProgramLine(int index, const QString& line) {
  QByteArray bytes = codec::toAnsi(line);
  QByteArray key = ProgramLineKey(index);
  {
    Cfb8Cipher cipher(key);
    cipher.Decrypt(bytes);
  }
  SecureWipe(key);
  const QString plain = codec::fromAnsi(bytes);
  SecureWipe(bytes);
  return plain;
}

namespace {
std::function<bool()>& NeedTwoTabsSource() {
  static std::function<bool()> source;
  return source;
}
}  // namespace

void SetNeedTwoTabsSource(std::function<bool()> source) { NeedTwoTabsSource() = std::move(source); }
bool NeedTwoTabsInPrograms() { return NeedTwoTabsSource() && NeedTwoTabsSource()(); }

QString ProgramLabelSeparator() {
  return NeedTwoTabsInPrograms() ? QStringLiteral("\t\t") : QStringLiteral("\t");
}

QString ProgramLineLabel(const QString& line, const QString& separator) {
  const qsizetype p = line.indexOf(separator);
  QString label = p < 0 ? line : line.left(p);
  label.remove(u' ');
  return label.toUpper();
}

QString ProgramLineCommand(const QString& line, const QString& separator) {
  const qsizetype p = line.indexOf(separator);
  return p < 0 ? QString() : line.mid(p + separator.size());
}

void BuildProgramPanel(TProgramPanel& panel, const QStringList& lines, const QString& separator) {
  panel.Code.clear();
  panel.Labels.clear();
  panel.LabelLines.clear();
  panel.Code.reserve(lines.size());
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString label = ProgramLineLabel(lines[i], separator);
    if (!label.isEmpty()) {
      panel.Labels << label;
      panel.LabelLines << QString::number(i);
    }
    panel.Code << ProgramLineCommand(lines[i], separator);
  }
}

void FillProgramPanel(TProgramPanel& panel, const QStringList& documentLines) {
  BuildProgramPanel(panel, documentLines, ProgramLabelSeparator());
}

bool ReadProgramDocument(const QString& path, QStringList& lines) {
  lines.clear();
  QFile file(path);
  if (!file.exists()) {
    Rt().ErrorCode = FileNotFound;
    return false;
  }
  QByteArray bytes;
  if (!ReadLockedFile(path, bytes)) {
    Rt().ErrorCode = InvalidFormat;
    return false;
  }
  if (!IsPlainTextDocument(bytes)) {
    if (DocumentReader() && DocumentReader()(bytes, lines)) return true;
    lines.clear();
    Rt().ErrorCode = InvalidFormat;
    return false;
  }
  QString text = codec::decodePlainText(bytes);
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(u'\r', u'\n');
  lines = text.split(u'\n');
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  return true;
}

QString MaskProgramPassword(const QString& line) {
  static const QString option = QStringLiteral(";PSW");
  QString masked = line;
  qsizetype at = 0;
  while ((at = masked.indexOf(option, at, Qt::CaseInsensitive)) >= 0) {
    const qsizetype from = at + option.size();
    qsizetype to = masked.indexOf(u';', from);
    if (to < 0) to = masked.size();
    masked.replace(from, to - from, QStringLiteral(" ****"));
    at = from + 5;
  }
  return masked;
}

void SetProgramDocumentReader(ProgramDocumentReader reader) { DocumentReader() = std::move(reader); }
