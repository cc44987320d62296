// Text objects: whatever sits in a text and is not a character.
//
// A picture, an edit field, a page-number field or an embedded control is a
// component of a class derived from TWPObjectBase. The text refers to it by a
// TTextObj (textobjref.h) and, when it sits in a line, by a placeholder
// character. Classes are created by name through the class registry
// (classregistry.h): a stored document names the class of each object.
//
// The object stream is the stored form of one object (in RTF object groups,
// on the clipboard and for Clone): the magic word 3601, the class name, the
// published properties as a component stream ("TPF0"), a three-character
// content tag and the contents. Its reader checks every length against the
// bytes at hand, so damaged data gives no object instead of a crash.
//
// The extension registry maps file extensions to object classes (".BMP" to
// the picture class), so that a file can be inserted as an object.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

#include "docengine/model/canvas.h"
#include "docengine/model/classregistry.h"
#include "docengine/model/textheader.h"
#include "docengine/model/textobjref.h"

class QIODevice;
class TWPRTFText;
class TWPCanvas;
class TWPObjectBase;

// System colours: the top bit with the index of the system colour.
inline constexpr TColor clWindowColor = TColor(0x80000005);
inline constexpr TColor clWindowTextColor = TColor(0x80000008);
inline constexpr TColor clBtnFaceColor = TColor(0x8000000F);
inline constexpr TColor clBlackColor = 0;
inline constexpr TColor clWhiteColor = 0xFFFFFF;

// The font of a text object; streamed as the sub-object "Font" with the
// class library's property names. Height is in pixels at 96 per inch, negative
// for a character height (the usual form); Size follows it in points.
class TWPObjectFont : public QObject {
  Q_OBJECT
  Q_PROPERTY(int Charset READ GetCharset WRITE SetCharset)
  Q_PROPERTY(int Color READ GetColor WRITE SetColor)
  Q_PROPERTY(int Height READ GetHeight WRITE SetHeight)
  Q_PROPERTY(QString Name READ GetName WRITE SetName)
  Q_PROPERTY(TFontStyles Style READ GetStyle WRITE SetStyle)

 public:
  enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
  Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
  Q_FLAG(TFontStyles)

  explicit TWPObjectFont(QObject* parent = nullptr) : QObject(parent) {}
  int GetCharset() const { return charset_; }
  void SetCharset(int v) { charset_ = v; }
  int GetColor() const { return color_; }
  void SetColor(int v) { color_ = v; }
  int GetHeight() const { return height_; }
  void SetHeight(int v) { height_ = v; }
  QString GetName() const { return name_; }
  void SetName(const QString& v) { name_ = v; }
  TFontStyles GetStyle() const { return style_; }
  void SetStyle(TFontStyles v) { style_ = v; }
  // Points, from and to the height at 96 pixels per inch.
  int GetSize() const;
  void SetSize(int points);
  void Assign(const TWPObjectFont& other);

 private:
  int charset_ = 1;  // the default character set
  int color_ = clWindowTextColor;
  int height_ = -13;  // 10 points
  QString name_ = QStringLiteral("Arial");
  TFontStyles style_;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TWPObjectFont::TFontStyles)

// The interface of a window control that an embedded object shows in an
// editor. The model never sees a widget: the editor installs a factory
// (SetWindowControlFactory) that makes these for the object classes it knows.
class TWPWindowControl {
 public:
  virtual ~TWPWindowControl() = default;
  virtual bool IsVisible() const = 0;
  virtual void SetVisible(bool on) = 0;
  virtual QRect Bounds() const = 0;
  virtual void SetBounds(const QRect& r) = 0;
  // The editor control that hosts it (a QWidget on the editor side), or null.
  virtual QObject* ParentControl() const = 0;
  virtual void SetParentControl(QObject* parent) = 0;
  // Paints itself at once.
  virtual void Update() = 0;
  // The object's state changed from outside: take it over (text, items,
  // font, colour, the combo box's style and index).
  virtual void SyncFromObject() = 0;
  // Height the control wants, in screen pixels.
  virtual int PreferredHeight() const = 0;
  // The object's mouse and click hooks are forwarded from now on.
  virtual void TakeMouseEvents(bool down, bool move, bool up, bool click, bool dblClick) = 0;
};

using TWPWindowControlFactory = std::function<std::unique_ptr<TWPWindowControl>(TWPObjectBase* object)>;
// Repaints every painted instance of an object in a text.
void RepaintObjectInText(TWPRTFText* text, const QObject* object);

// Installed by the editor; empty in a model alone (objects then have no control).
void SetWindowControlFactory(TWPWindowControlFactory factory);
const TWPWindowControlFactory& WindowControlFactory();

// Asked before the engine frees an object; allow false keeps it.
using TWPObjectDestroyCheck = std::function<void(TWPObjectBase* object, bool& allow)>;

class TWPObjectBase : public QObject, public TWPPersistent {
  Q_OBJECT

 public:
  explicit TWPObjectBase(QObject* owner = nullptr);
  ~TWPObjectBase() override;

  // ---- Virtual operations ----
  virtual void Changed();
  virtual void PaintBackground(TWPCanvas* canvas);
  virtual int NaturalWidth();   // twips
  virtual int NaturalHeight();  // twips
  virtual QString GetText() { return QString(); }
  virtual QString GetHint() { return QString(); }
  virtual void AfterPaint() {}
  virtual void Paint() {}
  virtual void BeginEdit() {}
  virtual void EndEdit() {}
  virtual void Select(bool on);
  virtual void ShowControl() { Paint(); }
  virtual void HideControl() {}

  // The reference the object is handled through now; null when it has none
  // or when that reference is no longer in the owner text.
  TTextObj* CurrentRef() const;
  void SetCurrentRef(TTextObj* ref) { currentRef_ = ref; }
  TWPRTFText* OwnerText() const { return ownerText_; }
  void SetOwnerText(TWPRTFText* text) { ownerText_ = text; }

  QString GetFileName() const { return FileName; }
  void SetFileName(const QString& name) { FileName = name; }

  // ---- State ----
  bool ChangingFlag = false;
  bool PropertiesChecked = false;
  int32_t ExporterValue = -1;
  QRect ScreenRect;  // window pixels
  QRect PaintRect;   // layout units
  TWPCanvas* Canvas = nullptr;
  uint8_t PaintMode = 0;     // 1: Paint covered its whole rectangle
  bool StandardForm = false; // written in the standard RTF form only
  QString FileName;
  int32_t ObjTag = 0;
  QString ObjName;
  bool Saved = false;
  TWPObjectDestroyCheck DestroyCheck;
  int32_t WidthTW = 0;
  int32_t HeightTW = 0;
  bool ControlObject = false;  // owns a window control: never shared by name

 protected:
  TWPRTFText* ownerText_ = nullptr;
  TTextObj* currentRef_ = nullptr;
};

// States of the load-stream event: after reading, before painting, before a
// click, before a double click.
enum TWPLoadStreamState { lsAfterRead = 0, lsBeforePaint = 2, lsBeforeClick = 3, lsBeforeDblClick = 4 };

// The picture block of the RTF reader when it hands a picture to an object.
struct TWPRTFPictureBlock {
  enum Kind : uint8_t { Metafile = 0, EnhancedMetafile = 1, Dib = 2, Ddb = 3, BitmapFile = 4, Png = 5, Jpeg = 6 };
  int GoalWidth = 0, GoalHeight = 0;  // twips
  int Width = 0, Height = 0;          // picture units: pixels, or the metafile's extent
  int ScaleX = 0, ScaleY = 0;         // percent; 0 = none
  int Planes = 1, BitsPerPixel = 0, BytesPerRow = 0;
  int MetafileMapMode = 0;
  uint8_t PictureKind = Metafile;
  QString FileName;                   // linked picture file
};

// An embedded-object group read from RTF: its description and its data.
struct TWPRTFObjectBlock {
  QString ClassName, ObjectName, Time;
  int Width = 0, Height = 0;  // twips
  bool Update = false;
  QByteArray Data;            // the decoded object data
};

// What the RTF reader gives an object that reads itself.
struct TWPRTFReadContext {
  bool FromRTFReader = true;
  TWPRTFPictureBlock Picture;
  QByteArray PictureData;            // the decoded picture bytes
  const TWPRTFObjectBlock* Object = nullptr;  // inside an object group
};

// The HTML reader's side of an object reading its tags.
class TWPHTMLTagSource {
 public:
  virtual ~TWPHTMLTagSource() = default;
  // The value of an attribute of the current tag as written (quotes kept), or
  // a null string when the tag lacks it.
  virtual QString Attribute(const QString& name) const = 0;
  // Blanks, tabs and backspaces pass through unchanged (true) or fold (false).
  virtual void SetKeepSpaces(bool on) = 0;
};

class TWPObject : public TWPObjectBase, public TWPPaintableObject {
  Q_OBJECT
  Q_PROPERTY(int WidthTW READ GetWidthTW WRITE SetWidthTW)
  Q_PROPERTY(int HeightTW READ GetHeightTW WRITE SetHeightTW)
  Q_PROPERTY(QString ObjName READ GetObjName WRITE SetObjName)
  Q_PROPERTY(int ObjTag READ GetObjTag WRITE SetObjTag)
  Q_PROPERTY(TWPObjectWriteRTFMode WriteRTFMode READ GetWriteRTFMode WRITE SetWriteRTFMode)
  Q_PROPERTY(QString StreamName READ GetStreamName WRITE SetStreamName)
  Q_PROPERTY(QString Extra READ GetExtra WRITE SetExtra)

 public:
  enum TWPObjectWriteRTFMode { wobOnlyStandard, wobOnlyRTF, wobBoth, wobOnlyRTFContent };
  Q_ENUM(TWPObjectWriteRTFMode)

  using LoadStreamEvent = std::function<void(TWPObject* sender, const QString& name, int state, bool& done)>;
  using MouseHook = std::function<void(TWPObject* sender, int button, int x, int y)>;
  using ClickHook = std::function<void(TWPObject* sender)>;

  explicit TWPObject(QObject* owner = nullptr);
  ~TWPObject() override;

  // ---- Published properties ----
  int GetWidthTW() const { return WidthTW; }
  void SetWidthTW(int v) { WidthTW = v; }
  int GetHeightTW() const { return HeightTW; }
  void SetHeightTW(int v) { HeightTW = v; }
  QString GetObjName() const { return ObjName; }
  void SetObjName(const QString& v) { ObjName = v; }
  int GetObjTag() const { return ObjTag; }
  void SetObjTag(int v) { ObjTag = v; }
  TWPObjectWriteRTFMode GetWriteRTFMode() const { return writeRTFMode_; }
  void SetWriteRTFMode(TWPObjectWriteRTFMode v) { writeRTFMode_ = v; }
  QString GetStreamName() const { return streamName_; }
  void SetStreamName(const QString& v) { streamName_ = v; }
  QString GetExtra() const { return extra_; }
  void SetExtra(const QString& v) { extra_ = v; }

  TWPObjectFont* GetFont() const { return font_; }
  void SetFont(const TWPObjectFont* font) { if (font) font_->Assign(*font); }
  TColor GetColor() const { return color_; }
  void SetColor(TColor colour);
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool on);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool on);
  int GetCursor() const { return cursor_; }
  void SetCursor(int cursor) { cursor_ = cursor; }
  bool IsEditing() const { return editing_; }
  QString ContentTag() const { return contentTag_; }
  bool ContentsLoaded() const { return contentsLoaded_; }

  // ---- Virtual operations ----
  void EndEdit() override;
  virtual void Deactivate() { EndEdit(); }
  virtual void SubobjectChanged(QObject* what);
  virtual void ClearContents() {}
  virtual void BeforeWrite() {}
  virtual void AfterWrite() {}
  virtual TWPObject* Clone(QObject* owner);
  virtual bool GetClipboardFormat(int& format, QByteArray& data) { format = 0; data.clear(); return false; }
  // Puts the object on the clipboard as its object stream (with the
  // clipboard-copy flag set while it is written); false when refused.
  virtual bool CopyToClipboard();
  virtual TWPWindowControl* SetControlParent(QObject* parent);
  virtual void WriteRTF(QIODevice& stream) {}
  virtual void CreateImageFile(const QString& path) {}
  virtual void WriteHTML(QIODevice& stream, const QString& htmlFilePath) {}
  virtual void ReadRTF(const TWPRTFReadContext& context) {}
  virtual bool ReadHTMLAttributes(const QString& tag, TWPHTMLTagSource& source) { return false; }
  virtual void ReadHTMLContent(QChar ch) {}
  virtual bool IsNotClosingTag(const QString& tag, TWPHTMLTagSource& source) { return false; }
  virtual void SetWindowControl(std::unique_ptr<TWPWindowControl> control) {}
  virtual TWPWindowControl* GetWindowControl() const { return nullptr; }
  virtual int GetPaintBitmap(QByteArray& temporary, int& a, int& b) { a = b = 0; return 0; }
  virtual void PaintTo(TWPCanvas* canvas, const QRect& rect);
  virtual void ResetContentDrawn() { ContentDrawn = false; }
  virtual void WriteProperties(QIODevice& stream);
  virtual bool ReadProperties(QIODevice& stream);
  virtual void ReadContents(QIODevice& stream) {}
  virtual void WriteContents(QIODevice& stream) {}
  virtual QString GetFileFilter() { return QString(); }
  virtual QString GetContentTag() { return QStringLiteral("???"); }
  virtual void SaveToFile(const QString& name);
  virtual void LoadFromFile(const QString& name);
  virtual void EditOnDblClick();
  virtual void ToggleOnDblClick();
  virtual void Loaded() {}

  // ---- Painting through the engine's canvas ----
  // Asks for linked contents, then paints onto the canvas (a selected
  // object, printing, objects as pictures, or no editor) or shows the window
  // control; true when the object covered its rectangle.
  bool PaintOnCanvas(TWPCanvas& canvas, const QRect& r) override;
  bool IsTransparentObject() const override { return Transparent; }

  // ---- Operations ----
  void SetControlBounds(int left, int top, int width, int height);
  void StartEditing();
  void UpdateControl();
  void AfterReadHook() {}
  void WriteToStream(QIODevice& stream);
  void ReadFromStream(QIODevice* stream);
  // Loads the contents named by StreamName from under the document's folder
  // (ResolveDocumentFile); false when refused, missing or unreadable.
  bool LoadLinkedFile(const QString& documentFolder);
  // The class name the object is registered under (its own class name).
  QString ClassName() const;

  // ---- Hooks and state ----
  bool Transparent = false;
  bool ClipboardCopy = false;
  QString ImageFileName;  // made by CreateImageFile for HTML export
  bool HandlerRunning = false;
  bool ContentDrawn = false;
  QObject* ParentControlObject = nullptr;  // host of the window control
  bool NewObject = true;
  int ObjectIndex = -1;  // its place among the engine's objects (ObjectByIndex)
  MouseHook OnMouseDown, OnMouseMove, OnMouseUp;
  ClickHook OnClick, OnDblClick;
  std::function<void(TWPObject* sender, QObject* what)> OnChange;
  LoadStreamEvent OnLoadStream;
  // Where WriteRTF sends picture and object data (the RTF writer writes it
  // as hexadecimal); without it only the control words are written.
  std::function<void(const QByteArray& data)> WriterHook;
  QObject* IOObject = nullptr;  // the reader or writer handling the object now

 protected:
  // Calls the load-stream event once at a time; true when it loaded.
  bool AskLoadStream(int state);
  void SetContentsLoaded(bool on) { contentsLoaded_ = on; }
  void SetEditing(bool on) { editing_ = on; }
  bool painting_ = false;
  QString contentTag_;

 private:
  TWPObjectWriteRTFMode writeRTFMode_ = wobOnlyStandard;
  QString streamName_;
  QString extra_;
  TWPObjectFont* font_;
  TColor color_ = clWindowColor;
  bool parentFont_ = false;
  bool parentColor_ = false;
  int cursor_ = 0;
  bool editing_ = false;
  bool loadStreamRunning_ = false;
  bool contentsLoaded_ = false;
};

using TWPObjectWriteRTFMode = TWPObject::TWPObjectWriteRTFMode;
inline constexpr auto wobOnlyStandard = TWPObject::wobOnlyStandard;
inline constexpr auto wobOnlyRTF = TWPObject::wobOnlyRTF;
inline constexpr auto wobBoth = TWPObject::wobBoth;
inline constexpr auto wobOnlyRTFContent = TWPObject::wobOnlyRTFContent;

// ---- The object stream ----

constexpr uint16_t ObjectStreamMagic = 3601;
// The clipboard format of a text object (its object stream).
inline constexpr char TextObjectMimeType[] = "application/x-velmora-textobject";
constexpr int MaxObjectClassName = 98;

// Items 1-3 of the stream form: a wrong magic gives an empty name having read
// only the magic; a length of 100 or more gives an empty name and reads no
// more. The stream is left after what was read.
void ReadClassNameHeader(QIODevice& stream, QString& name);
void WriteClassNameHeader(const QString& name, QIODevice& stream);

// The object the stream holds, its properties read (not its contents), with
// the owner text set; null for an empty class name or any failure.
TWPObject* CreateObjectFromStream(TWPRTFText* ownerText, QObject* owner, QIODevice& stream, int& height,
                                  int& width, QString& name, int& tag);

// A new object of the registered class; raises EClassNotFound for a name that
// is not registered or does not name an object class.
TWPObjectBase* CreateObjectByClassName(QObject* owner, const QString& className);

// ---- The extension registry ----
void RegisterObjectExtension(const QString& className, const QString& extension);
void GetObjectClassForExtension(const QString& extension, QString& className);
QStringList ObjectExtensionEntries();
// The object registered for the file's extension, its contents loaded (or
// linked); null for an extension that is not registered.
TWPObject* CreateObjectForFile(QObject* control, const QString& fileName, bool linkOnly);
TWPObject* CreateObjectForExtension(QObject* owner, const QString& extension);
// The object CreateObjectForFile made last (guarded: null once it is gone).
TWPObject* LastCreatedObject();

// ---- Helpers of the HTML forms ----
void MakeRelativePath(const QString& base, const QString& path, QString& result);
void ParseQuotedValue(const QString& text, QString& value);
int ParseNumberValue(const QString& text);

// A document-named file (a linked picture, an image source) resolved under
// the document's own folder: relative names only, no "..", no URL, no drive.
// Empty when the name is refused or the folder is not known.
QString ResolveDocumentFile(const QString& documentFolder, const QString& name);

// Unit initialisations (InitEngineModel runs them): the base classes
// registered by name and the extension registry emptied; the embedded
// objects and pictures with their extensions; the OLE box.
void WPObjInitialization();
void WPEmObjInit();
