// Text objects: the base classes, the object stream and the extension
// registry; see wpobject.h.
#include "docengine/model/wpobject.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <algorithm>

#include "docengine/model/rtftext.h"
#include "docengine/model/wpfield.h"
#include "docengine/model/rtftextio.h"
#include "docengine/model/rtftextpaint.h"
#include "platform/componentclasses.h"
#include "platform/componentstream.h"
#include "core/errors.h"
#include "core/numeric.h"

// ---- TWPObjectFont ----

int TWPObjectFont::GetSize() const { return -MulDiv(height_, 72, 96); }

// Converts points to pixels at 96 per inch and negates the result, so the height stands for a
// character height: 10 points gives 960 / 72, about 13.3, which is stored as roughly -13. GetSize
// reverses this with 72 / 96.
void TWPObjectFont::SetSize(int points) { height_ = -MulDiv(points, 96, 72); }

// Copies all five streamed fields. The parent QObject is not changed, so the font stays a child of
// its own object.
void TWPObjectFont::Assign(const TWPObjectFont& other) {
  charset_ = other.charset_;
  color_ = other.color_;
  height_ = other.height_;
  name_ = other.name_;
  style_ = other.style_;
}

// ---- The window-control factory ----

namespace {

// A function-local static, so the factory exists on first use whatever the order of static
// initialisation.
TWPWindowControlFactory& Factory() {
  static TWPWindowControlFactory factory;
  return factory;
}

}  // namespace

// Replaces the single instance. Installing an empty function takes the factory away again, and
// objects then get no control.
void SetWindowControlFactory(TWPWindowControlFactory factory) { Factory() = std::move(factory); }
const TWPWindowControlFactory& WindowControlFactory() { return Factory(); }

// ---- TWPObjectBase ----

void RepaintObjectInText(TWPRTFText* text, const QObject* object) {
  // Does nothing without a text or an object. It collects the number of each reference to the
  // object first and then repaints each one, so an object placed several times is repainted once
  // per reference.
  if (!text || !object) return;
  std::vector<int> numbers;
  for (const TTextObj& r : text->ObjectRefs)
    if (r.Obj == object) numbers.push_back(r.Number);
  for (int n : numbers) text->PaintObjects(n);
}

TWPObjectBase::TWPObjectBase(QObject* owner) : QObject(owner) {}

TWPObjectBase::~TWPObjectBase() = default;

TTextObj* TWPObjectBase::CurrentRef() const {
  // Without a stored reference or an owner text there is nothing to look up.
  if (!currentRef_ || !ownerText_) return nullptr;
  // The reference may have gone with a deleted placeholder: only one that is
  // still in the owner's list and points here counts.
  for (TTextObj& r : ownerText_->ObjectRefs)
    if (&r == currentRef_) return r.Obj == this ? currentRef_ : nullptr;
  // The stored pointer matched no entry of the owner's list.
  return nullptr;
}

// ChangingFlag stops re-entry: a Changed call made during the repaint returns at once instead of
// repainting again.
void TWPObjectBase::Changed() {
  if (ChangingFlag) return;
  ChangingFlag = true;
  RepaintObjectInText(ownerText_, this);
  ChangingFlag = false;
}

void TWPObjectBase::PaintBackground(TWPCanvas* canvas) {
  if (!ownerText_ || !canvas) return;
  ownerText_->PaintObjectBackground(canvas, PaintRect, ScreenRect.topLeft());
}

// The size in twips used when none is known: 1001 x 721 twips is about 0.7 x 0.5 inch at 1440
// twips per inch.
int TWPObjectBase::NaturalWidth() { return 1001; }
int TWPObjectBase::NaturalHeight() { return 721; }

// Deselecting passes null to the owner text. Selecting passes the current reference, which can
// itself be null.
void TWPObjectBase::Select(bool on) {
  if (!ownerText_) return;
  ownerText_->SelectObject(on ? CurrentRef() : nullptr);
}

// ---- TWPObject ----

TWPObject::TWPObject(QObject* owner) : TWPObjectBase(owner), font_(new TWPObjectFont(this)) {
  // A new object is 1 inch wide and half an inch high (1440 twips per inch).
  WidthTW = 1440;
  HeightTW = 720;
}

TWPObject::~TWPObject() = default;  // the font is a child; a window control is the subclass's

// Uses the name the class registry gives the meta-object class name, and falls back to the
// meta-object name when the registry returns an empty string.
QString TWPObject::ClassName() const {
  const QString own = QString::fromLatin1(metaObject()->className());
  const QString registered = RegisteredClassName(own);
  return registered.isEmpty() ? own : registered;
}

// An unchanged value returns early, so no repaint is triggered. The two setters below keep the
// same rule.
void TWPObject::SetColor(TColor colour) {
  if (colour == color_) return;
  color_ = colour;
  Changed();
}

void TWPObject::SetParentFont(bool on) {
  if (on == parentFont_) return;
  parentFont_ = on;
  Changed();
}

void TWPObject::SetParentColor(bool on) {
  if (on == parentColor_) return;
  parentColor_ = on;
  Changed();
}

void TWPObject::EndEdit() { editing_ = false; }

// While the object is being edited, no repaint is made. The OnChange hook is still told in every
// case.
void TWPObject::SubobjectChanged(QObject* what) {
  if (!editing_) Changed();
  if (OnChange) OnChange(this, what);
}

// Moves the control only when a non-null host differs from the one recorded. It is hidden first
// when it currently sits under another widget. The control is returned even when nothing moved.
TWPWindowControl* TWPObject::SetControlParent(QObject* parent) {
  TWPWindowControl* control = GetWindowControl();
  if (control && parent && parent != ParentControlObject) {
    if (control->ParentControl() != parent) control->SetVisible(false);
    ParentControlObject = parent;
    control->SetParentControl(parent);
  }
  return control;
}

// Paint reads Canvas and PaintRect, so both are set only for this call.
void TWPObject::PaintTo(TWPCanvas* canvas, const QRect& rect) {
  TWPCanvas* const oldCanvas = Canvas;
  const QRect oldRect = PaintRect;
  // The destructor puts back the previous canvas and rectangle even when Paint throws.
  struct Restore {
    TWPObject* o;
    TWPCanvas* c;
    QRect r;
    ~Restore() {
      o->Canvas = c;
      o->PaintRect = r;
    }
  } restore{this, oldCanvas, oldRect};
  Canvas = canvas;
  PaintRect = rect;
  Paint();
}

// Runs the event only for a linked object whose contents are not loaded and that has a handler.
// The running flag keeps a handler from re-entering through a nested call.
bool TWPObject::AskLoadStream(int state) {
  if (streamName_.isEmpty() || contentsLoaded_ || !OnLoadStream || loadStreamRunning_) return false;
  loadStreamRunning_ = true;
  bool done = false;
  // On an exception the flag is cleared before rethrowing, so later calls are not blocked for
  // good.
  try {
    OnLoadStream(this, streamName_, state, done);
  } catch (...) {
    loadStreamRunning_ = false;
    throw;
  }
  loadStreamRunning_ = false;
  // Only a handler that reports done marks the contents as loaded. Otherwise the next state asks
  // again.
  if (done) contentsLoaded_ = true;
  return done;
}

void TWPObject::SetControlBounds(int left, int top, int width, int height) {
  if (TWPWindowControl* c = GetWindowControl()) c->SetBounds(QRect(left, top, width, height));
}

// Needs both a host control and an owner text, and the owner text must give a screen rectangle for
// the current reference. editing_ is set before BeginEdit, so sub-object changes during it cause
// no repaint.
void TWPObject::StartEditing() {
  if (!ParentControlObject || !ownerText_) return;
  TTextObj* ref = CurrentRef();
  QRect r;
  if (!ref || !ownerText_->GetObjectScreenRect(ref, r)) return;
  ScreenRect = r;
  editing_ = true;
  BeginEdit();
}

void TWPObject::UpdateControl() {
  if (TWPWindowControl* c = GetWindowControl()) c->Update();
  if (ownerText_) ownerText_->ValidateControlArea();
}

// Asks for linked contents before the object is edited, and drops the selection first.
void TWPObject::EditOnDblClick() {
  AskLoadStream(lsBeforeDblClick);
  Select(false);
  StartEditing();
}

// Flips the selection: a reference with Selected equal to 0 becomes selected, and any other value
// deselects it.
void TWPObject::ToggleOnDblClick() {
  TTextObj* ref = CurrentRef();
  if (!ref) return;
  AskLoadStream(lsBeforeClick);
  Select(ref->Selected == 0);
  Changed();
}

// ---- Files ----

namespace {

// Builds a tag from the first three letters of the suffix in upper case: "photo.jpeg" gives "JPE",
// and a name without a suffix gives an empty tag.
QString TagFromExtension(const QString& name) {
  const QString suffix = QFileInfo(name).suffix();
  return suffix.left(3).toUpper();
}

}  // namespace

// The content tag is set before WriteContents, so a subclass can choose the format from the file's
// extension.
void TWPObject::SaveToFile(const QString& name) {
  QFile f(name);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw EInOutError(QStringLiteral("Cannot create file \"%1\"").arg(name));
  contentTag_ = TagFromExtension(name);
  WriteContents(f);
}

// An empty name is ignored without an error.
void TWPObject::LoadFromFile(const QString& name) {
  if (name.isEmpty()) return;
  QFile f(name);
  if (!f.open(QIODevice::ReadOnly)) throw EInOutError(QStringLiteral("Cannot open file \"%1\"").arg(name));
  contentTag_ = TagFromExtension(name);
  ReadContents(f);
  contentsLoaded_ = true;
  // Only an object with both sizes zero, as CreateObjectForFile leaves it, takes its natural size.
  // The reference is updated too, so the text lays out the new size.
  if (WidthTW == 0 && HeightTW == 0) {
    WidthTW = NaturalWidth();
    HeightTW = NaturalHeight();
    if (TTextObj* ref = CurrentRef()) {
      ref->Width = WidthTW;
      ref->Height = HeightTW;
    }
  }
}

// ---- Properties as a component stream ----

namespace {

// A fresh instance's properties, per class, to leave out what is default.
const StreamObject& DefaultProperties(const QString& className) {
  // The cache is keyed by the upper-case name, so spellings that differ only in case share one
  // entry. A class that cannot be created or written caches an empty set, and then no property is
  // left out as default.
  static QHash<QString, StreamObject> cache;
  const QString key = className.toUpper();
  auto it = cache.constFind(key);
  if (it != cache.constEnd()) return *it;
  StreamObject defaults;
  if (std::unique_ptr<TWPObject> fresh = CreateWPClassAs<TWPObject>(className)) {
    try {
      defaults = WriteComponent(fresh.get());
    } catch (const Exception&) {
    }
  }
  return *cache.insert(key, defaults);
}

// Names are compared without case and values exactly.
bool SameProperty(const StreamProperty& a, const StreamProperty& b) {
  return a.Name.compare(b.Name, Qt::CaseInsensitive) == 0 && a.Value == b.Value;
}

}  // namespace

// The Extra string is taken from the reference first, so the value written is the one the text
// holds.
void TWPObject::WriteProperties(QIODevice& stream) {
  if (TTextObj* ref = CurrentRef()) extra_ = ref->Extra;
  StreamObject node = WriteComponent(this);
  node.ClassName = ClassName();
  const StreamObject& defaults = DefaultProperties(node.ClassName);
  // Leaves out the Font sub-properties when the parent font is used, Color when the parent colour
  // is used, and any property equal to a fresh instance's. For example, a WidthTW of 1440 matches
  // the default and is not written.
  std::erase_if(node.Properties, [&](const StreamProperty& p) {
    if (parentFont_ && p.Name.startsWith(QLatin1String("Font."), Qt::CaseInsensitive)) return true;
    if (parentColor_ && p.Name.compare(QLatin1String("Color"), Qt::CaseInsensitive) == 0) return true;
    return std::any_of(defaults.Properties.begin(), defaults.Properties.end(),
                       [&](const StreamProperty& d) { return SameProperty(p, d); });
  });
  stream.write(WriteComponentImage(node));
}

// The rest of the stream is read to parse the image. The stream is then set just after the image,
// so the content tag is read next.
bool TWPObject::ReadProperties(QIODevice& stream) {
  const qint64 start = stream.pos();
  const QByteArray rest = stream.readAll();
  qsizetype pos = 0;
  try {
    const StreamObject image = ReadComponentImage(rest, pos);
    stream.seek(start + pos);
    try {
      ReadComponent(image, this, StreamMode::Lenient);
    } catch (const Exception&) {
      // A property the class cannot take is skipped; what was set stays.
    }
  } catch (const Exception&) {
    // A damaged image: nothing after it can be trusted, so no contents follow.
    stream.seek(start + rest.size());
  }
  // The reference gets back the Extra that was read. The result is true in every case.
  if (TTextObj* ref = CurrentRef()) ref->SetExtra(extra_);
  return true;
}

// ---- The object stream ----

namespace {

// A short read counts as a failure.
bool ReadExact(QIODevice& s, char* out, qint64 n) { return s.read(out, n) == n; }

}  // namespace

// Words are little-endian 16-bit. Each failure leaves name empty and stops reading.
void ReadClassNameHeader(QIODevice& stream, QString& name) {
  name.clear();
  unsigned char word[2];
  if (!ReadExact(stream, reinterpret_cast<char*>(word), 2)) return;
  if ((word[0] | (word[1] << 8)) != ObjectStreamMagic) return;
  if (!ReadExact(stream, reinterpret_cast<char*>(word), 2)) return;
  const int length = word[0] | (word[1] << 8);
  // The length includes the terminating NUL: the name "TWPObject" is stored with length 10.
  if (length >= 100 || length == 0) return;
  QByteArray bytes(length, '\0');
  if (!ReadExact(stream, bytes.data(), length)) return;
  // The name ends at the first NUL.
  const qsizetype nul = bytes.indexOf('\0');
  name = QString::fromLatin1(nul >= 0 ? bytes.left(nul) : bytes);
}

void WriteClassNameHeader(const QString& name, QIODevice& stream) {
  // Names are cut to 98 characters, so the length with its NUL is at most 99, below the 100 the
  // reader refuses.
  const QByteArray bytes = name.left(MaxObjectClassName).toLatin1();
  const int n = int(bytes.size()) + 1;
  const char head[4] = {char(ObjectStreamMagic & 0xFF), char(ObjectStreamMagic >> 8), char(n & 0xFF), char(n >> 8)};
  stream.write(head, 4);
  stream.write(bytes);
  stream.write("\0", 1);
}

// The order is the header, the properties, a four-byte tag field, then the contents.
// ReadFromStream expects this order.
void TWPObject::WriteToStream(QIODevice& stream) {
  BeforeWrite();
  WriteClassNameHeader(ClassName(), stream);
  WriteProperties(stream);
  // A linked object writes an empty tag and no contents, and is not marked as saved.
  if (!streamName_.isEmpty()) {
    stream.write("\0\0\0\0", 4);
  } else {
    // The tag is cut to three characters and padded with NULs to four: "BMP" becomes "BMP\0". An
    // empty tag writes four zero bytes and no contents.
    contentTag_ = GetContentTag().left(3);
    QByteArray tag = contentTag_.toLatin1();
    tag.append(4 - tag.size(), '\0');
    stream.write(tag);
    if (!contentTag_.isEmpty()) WriteContents(stream);
    Saved = true;
  }
  AfterWrite();
}

// A null stream reads nothing. The object is then complete at once, or its linked contents are
// requested.
void TWPObject::ReadFromStream(QIODevice* stream) {
  if (!stream) {
    // A linked object read without data: its contents come through its name.
    if (!streamName_.isEmpty()) AskLoadStream(lsAfterRead);
    else contentsLoaded_ = true;
    Loaded();
    return;
  }
  // Reading starts at offset 0, so the device must hold this object from its first byte.
  stream->seek(0);
  ClearContents();
  QString name;
  ReadClassNameHeader(*stream, name);
  // Properties are read only when the stored class matches this one, ignoring case.
  if (name.compare(ClassName(), Qt::CaseInsensitive) == 0) {
    ReadProperties(*stream);
  } else if (!name.isEmpty()) {
    // Another class's properties are passed over, so the tag is found.
    const qint64 start = stream->pos();
    const QByteArray rest = stream->readAll();
    qsizetype pos = 0;
    try {
      ReadComponentImage(rest, pos);
      stream->seek(start + pos);
    } catch (const Exception&) {
      stream->seek(start + rest.size());
    }
  }
  char tag[4] = {0, 0, 0, 0};
  stream->read(tag, 4);
  // At most three characters before a NUL make the tag.
  contentTag_ = QString::fromLatin1(tag, int(qstrnlen(tag, 3)));
  // Contents are read when a tag is present. Without a tag, an object that is not linked counts as
  // loaded, and a linked one asks its event.
  if (!contentTag_.isEmpty()) {
    ReadContents(*stream);
    contentsLoaded_ = true;
  } else if (streamName_.isEmpty()) {
    contentsLoaded_ = true;
  } else {
    AskLoadStream(lsAfterRead);
  }
  Loaded();
}

// Copies the object by writing it to a memory buffer and reading the buffer into a new instance of
// the same class.
TWPObject* TWPObject::Clone(QObject* owner) {
  TWPObject* copy = nullptr;
  const bool saved = Saved;  // a copy does not count as saving the original
  try {
    copy = dynamic_cast<TWPObject*>(CreateObjectByClassName(owner, ClassName()));
    if (!copy) return nullptr;
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    WriteToStream(buffer);
    // Writing sets Saved, so the original's flag is put back.
    Saved = saved;
    copy->SetOwnerText(ownerText_);
    copy->ReadFromStream(&buffer);
    // These values are set straight from the original, whatever the stream held. FileName and
    // DestroyCheck are not part of the stream.
    copy->FileName = FileName;
    copy->ObjTag = ObjTag;
    copy->ObjName = ObjName;
    copy->DestroyCheck = DestroyCheck;
    copy->WidthTW = WidthTW;
    copy->HeightTW = HeightTW;
    // CreateObjectByClassName does not use its owner, so the owner is set here.
    if (owner && !copy->parent()) copy->setParent(owner);
    return copy;
  } catch (...) {
    Saved = saved;
    delete copy;
    return nullptr;
  }
}

// Fails when there is no clipboard or when writing throws. ClipboardCopy is set only while
// writing, and Saved is restored on both paths.
bool TWPObject::CopyToClipboard() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return false;
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  const bool saved = Saved;
  ClipboardCopy = true;
  try {
    WriteToStream(buffer);
  } catch (...) {
    ClipboardCopy = false;
    Saved = saved;
    return false;
  }
  ClipboardCopy = false;
  Saved = saved;
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(TextObjectMimeType), buffer.data());
  // The clipboard takes ownership of the QMimeData.
  clipboard->setMimeData(data);
  return true;
}

// The owner argument is not used here: the caller sets the parent. Ownership of the new object
// passes to the caller.
TWPObjectBase* CreateObjectByClassName(QObject* owner, const QString& className) {
  std::unique_ptr<TWPObjectBase> object = CreateWPClassAs<TWPObjectBase>(className);
  if (!object) throw EClassNotFound(QStringLiteral("Class %1 not found").arg(className));
  return object.release();
}

// Reads the header and the properties only. The output values are set only when an object is
// returned.
TWPObject* CreateObjectFromStream(TWPRTFText* ownerText, QObject* owner, QIODevice& stream, int& height,
                                  int& width, QString& name, int& tag) {
  TWPObject* object = nullptr;
  try {
    stream.seek(0);
    QString className;
    ReadClassNameHeader(stream, className);
    if (className.isEmpty()) return nullptr;
    object = dynamic_cast<TWPObject*>(CreateObjectByClassName(owner, className));
    if (!object) return nullptr;
    object->SetOwnerText(ownerText);
    object->ReadProperties(stream);
    height = object->HeightTW;
    width = object->WidthTW;
    name = object->ObjName;
    tag = object->ObjTag;
    return object;
  } catch (...) {
    // Any exception deletes the object and gives null.
    delete object;
    return nullptr;
  }
}

// ---- The extension registry ----

namespace {

// Each entry is a string of the form "extension=class name".
QStringList& ExtensionEntries() {
  static QStringList entries;
  return entries;
}

QPointer<TWPObject>& LastObject() {
  static QPointer<TWPObject> last;
  return last;
}

}  // namespace

// The extension is stored as given, so it should carry its leading dot. A second registration for
// the same extension is appended rather than replaced.
void RegisterObjectExtension(const QString& className, const QString& extension) {
  ExtensionEntries().append(extension + u'=' + className);
}

void GetObjectClassForExtension(const QString& extension, QString& className) {
  className.clear();
  QString ext = extension;
  // A missing dot is added, so "bmp" finds ".BMP".
  if (!ext.startsWith(u'.')) ext.prepend(u'.');
  const QStringList& entries = ExtensionEntries();
  // Searches from the end, so the latest registration for an extension wins.
  for (qsizetype i = entries.size() - 1; i >= 0; --i) {
    const qsizetype eq = entries[i].indexOf(u'=');
    if (eq < 0) continue;
    if (entries[i].left(eq).compare(ext, Qt::CaseInsensitive) == 0) {
      // The class name is capped at 200 characters.
      className = entries[i].mid(eq + 1).left(200);
      return;
    }
  }
}

QStringList ObjectExtensionEntries() { return ExtensionEntries(); }

TWPObject* CreateObjectForFile(QObject* control, const QString& fileName, bool linkOnly) {
  QString className;
  GetObjectClassForExtension(QFileInfo(fileName).suffix(), className);
  // A file without a suffix is refused even if an entry for a bare "." exists.
  if (className.isEmpty() || QFileInfo(fileName).suffix().isEmpty()) return nullptr;
  auto* object = dynamic_cast<TWPObject*>(CreateObjectByClassName(control, className));
  if (!object) return nullptr;
  // Zero sizes make LoadFromFile set the natural size.
  object->SetColor(clWindowColor);
  object->HeightTW = 0;
  object->WidthTW = 0;
  try {
    // Linking stores only the name, and the contents come later through the load-stream event or
    // LoadLinkedFile. A file that does not exist is not an error: the object stays empty.
    if (linkOnly) object->SetStreamName(fileName);
    else if (QFileInfo::exists(fileName)) object->LoadFromFile(fileName);
  } catch (...) {
    delete object;
    throw;
  }
  // This covers sizes still zero after linking or a missing file.
  if (object->WidthTW == 0) object->WidthTW = object->NaturalWidth();
  if (object->HeightTW == 0) object->HeightTW = object->NaturalHeight();
  // The QPointer turns null once the object is destroyed.
  LastObject() = object;
  return object;
}

TWPObject* CreateObjectForExtension(QObject* owner, const QString& extension) {
  QString className;
  GetObjectClassForExtension(extension, className);
  if (className.isEmpty()) return nullptr;
  auto* object = dynamic_cast<TWPObject*>(CreateObjectByClassName(owner, className));
  if (!object) return nullptr;
  object->WidthTW = object->NaturalWidth();
  object->HeightTW = object->NaturalHeight();
  return object;
}

TWPObject* LastCreatedObject() { return LastObject(); }

// ---- Helpers ----

void MakeRelativePath(const QString& base, const QString& path, QString& result) {
  // With base "C:\Docs\" and path "c:\docs\img\a.png", the prefix matches ignoring case and the
  // result is "img\a.png". When the base does not match, only the text after the last backslash,
  // slash or colon is kept.
  if (base.isEmpty()) {
    result = path;
  } else if (path.toUpper().startsWith(base.toUpper())) {
    result = path.mid(base.size()).left(500);
  } else {
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u':')));
    result = path.mid(cut + 1);
  }
}

// Skips one leading quote and any blanks, then takes the text up to the next quote or to the end.
// For example, "\" abc\"" gives "abc".
void ParseQuotedValue(const QString& text, QString& value) {
  qsizetype i = 0;
  if (i < text.size() && text[i] == u'"') ++i;
  while (i < text.size() && text[i] == u' ') ++i;
  const qsizetype end = text.indexOf(u'"', i);
  value = text.mid(i, end < 0 ? -1 : end - i);
}

// Reads the digits after an optional quote and clamps the value at INT32_MAX: "\"42px\"" gives 42.
// No digits, or a leading minus sign, gives 0.
int ParseNumberValue(const QString& text) {
  qsizetype i = 0;
  if (i < text.size() && text[i] == u'"') ++i;
  qint64 n = 0;
  bool any = false;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    any = true;
    n = std::min<qint64>(n * 10 + (text[i].unicode() - u'0'), INT32_MAX);
  }
  return any ? int(n) : 0;
}

QString ResolveDocumentFile(const QString& documentFolder, const QString& name) {
  if (documentFolder.isEmpty() || name.isEmpty()) return QString();
  QString n = name;
  n.replace(u'\\', u'/');
  // A URL, a drive, an absolute path or a way out of the folder is refused.
  if (n.contains(QLatin1String("://")) || n.contains(u':') || n.startsWith(u'/')) return QString();
  const QStringList parts = n.split(u'/', Qt::SkipEmptyParts);
  if (parts.isEmpty()) return QString();
  // A name made only of separators has no parts and is refused.
  for (const QString& p : parts)
    if (p == QLatin1String("..") || p == QLatin1String(".")) return QString();
  const QString folder = QDir(documentFolder).absolutePath();
  const QString full = QDir::cleanPath(folder + u'/' + parts.join(u'/'));
  // After cleaning, the path must still lie inside the folder.
  if (!full.startsWith(folder + u'/')) return QString();
  // An existing file is found without regard to case, as names are on Windows.
  if (QFileInfo::exists(full)) return full;
  QString path = folder;
  for (const QString& p : parts) {
    const QStringList entries = QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](const QString& e) { return e.compare(p, Qt::CaseInsensitive) == 0; });
    path += u'/' + (it == entries.end() ? p : *it);
  }
  return path;
}

// Only a linked object with unloaded contents tries to load.
bool TWPObject::LoadLinkedFile(const QString& documentFolder) {
  if (streamName_.isEmpty() || contentsLoaded_) return false;
  const QString path = ResolveDocumentFile(documentFolder, streamName_);
  if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
  try {
    // A stored size is kept over the natural size when either value is nonzero. Errors other than
    // Exception pass to the caller.
    const int w = WidthTW, h = HeightTW;
    LoadFromFile(path);
    if (w || h) {
      WidthTW = w;
      HeightTW = h;
    }
  } catch (const Exception&) {
    return false;
  }
  return contentsLoaded_;
}

// The registry and the last-object pointer are emptied before the base classes are registered.
void WPObjInitialization() {
  ExtensionEntries().clear();
  LastObject() = nullptr;
  RegisterClassOnce<TWPObject>(QStringLiteral("TWPObject"));
  RegisterClassOnce<TWPObjectField>(QStringLiteral("TWPObjectField"));
}
