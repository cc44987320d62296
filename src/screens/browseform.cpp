// The screen window: creation, loading a screen file and the default screen,
// closing and destruction (see browseform.h).
#include "screens/browseform.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QMenu>
#include <QScreen>

#include "controls/controls.h"
#include "core/convert.h"
#include "core/errors.h"
#include "core/statuscodes.h"
#include "database/datafiles.h"
#include "database/dataaccess.h"
#include "interpreter/programstate.h"
#include "interpreter/programtext.h"
#include "language/evaluator.h"
#include "language/evalstate.h"
#include "language/sysvars.h"
#include "platform/componentclasses.h"
#include "platform/database/table.h"
#include "platform/safefile.h"
#include "runtime/errorcodes.h"
#include "runtime/fileresolve.h"
#include "runtime/filenames.h"
#include "runtime/folders.h"
#include "runtime/framesets.h"
#include "runtime/openfiles.h"
#include "runtime/runtime.h"
#include "runtime/webfetch.h"
#include "runtime/windowlists.h"
#include "screens/formparts.h"
#include "screens/screendata.h"
#include "screens/screenfile.h"

namespace {

// Screen files larger than this are not screens: the reader refuses them
// rather than reserve what a damaged length asks for.
constexpr qint64 MaxScreenFileSize = 64LL * 1024 * 1024;

// Entries are registered under the upper-cased file name, so the lookup upper-cases too. A name
// not in the list is a no-op, and only the first match is removed.
void RemoveFromOpenScreens(const QString& fileName) {
  NamedList<QWidget>& list = Windows().OpenScreens;
  const int at = list.IndexOf(fileName.toUpper());
  if (at >= 0) list.Delete(at);
}

// A null object gives an empty string or 0 instead of a property read.
QString TextProperty(QObject* o, const char* name) { return o ? o->property(name).toString() : QString(); }
int IntProperty(QObject* o, const char* name) { return o ? o->property(name).toInt() : 0; }

// Depth-first walk that lists every object with a component class name, each parent before its
// children. It descends through widgets and through non-widget components alike. Toolbar and
// grid-popup subtrees are skipped whole, so their controls are never reported as the window's own.
void CollectComponents(const QObject* parent, QList<QObject*>& out) {
  for (QObject* child : parent->children()) {
    if (qobject_cast<TVOToolbar*>(child)) continue;  // its controls belong to the toolbar
    if (qobject_cast<TVODBGridPopupMenu*>(child)) continue;  // the grid's own items
    if (!ComponentClassName(child).isEmpty()) out << child;
    if (child->isWidgetType() || !ComponentClassName(child).isEmpty()) CollectComponents(child, out);
  }
}

// Both class names match regardless of case.
bool IsItemClass(const QString& c) {
  return c.compare(u"TVOMenuItem", Qt::CaseInsensitive) == 0 || c.compare(u"TMenuItem", Qt::CaseInsensitive) == 0;
}

// Yields an empty string when the property is absent or not a string.
QString StreamText(const StreamObject& o, const char* name) {
  const StreamProperty* p = o.Find(QString::fromLatin1(name));
  return p && p->Value.IsString() ? p->Value.Text : QString();
}

// Turns each menu-item child into a TVOMenuItem owned by `owner`; children of other classes are
// ignored. Nesting deeper than 32 throws, so a deeply nested stream ends in a read error rather
// than unbounded recursion.
void AddMenuItems(const StreamObject& o, QWidget* container, QObject* owner, int depth) {
  if (depth > 32) throw EReadError(QStringLiteral("Menus nested too deep"));
  for (const StreamObject& c : o.Children) {
    if (!IsItemClass(c.ClassName)) continue;
    const QString caption = StreamText(c, "Caption");
    // A "-" caption becomes a separator only inside a QMenu; on a menu bar it is dropped.
    if (caption == u"-") {
      if (auto* menu = qobject_cast<QMenu*>(container)) menu->addSeparator();
      continue;
    }
    auto* item = new TVOMenuItem(owner);
    item->setObjectName(c.Name);
    item->setText(caption);
    item->OnClickProg = StreamText(c, "OnClickProg");
    item->OnClickLabel = StreamText(c, "OnClickLabel");
    // Tag is taken only when the stream stores it as an integer.
    if (const StreamProperty* tag = c.Find(QStringLiteral("Tag")); tag && tag->Value.IsInteger()) item->Tag = int(tag->Value.Int);
    bool hasItems = false;
    // A submenu is built only when at least one child is itself a menu item. Its QMenu is parented
    // to the container, and its items are owned by this item.
    for (const StreamObject& g : c.Children) hasItems = hasItems || IsItemClass(g.ClassName);
    if (hasItems) {
      auto* sub = new QMenu(caption, container);
      AddMenuItems(c, sub, item, depth + 1);
      item->setMenu(sub);
    }
    container->addAction(item);
  }
}

// The menu of a screen file into the window's first menu panel.
void ReadScreenMenu(const QByteArray& bytes, qsizetype pos, TSysDBBrowseForm* form) {
  // Only the first menu panel among the components receives the menu. With no panel, or with the
  // position at or past the end of the data, nothing is read.
  TMenuPanel* panel = nullptr;
  for (QObject* c : form->Components())
    if ((panel = qobject_cast<TMenuPanel*>(c))) break;
  if (!panel || pos >= bytes.size()) return;
  StreamObject image;
  // A '2' byte at the position introduces a bare menu image. Otherwise a panel image is read and
  // its TMainMenu child is used. The loop does not break, so with several such children the last
  // one wins. With none, the window keeps its current menu.
  if (bytes[pos] == '2') {
    ++pos;
    image = ReadComponentImage(bytes, pos);
  } else {
    const StreamObject panelImage = ReadComponentImage(bytes, pos);
    const StreamObject* menu = nullptr;
    for (const StreamObject& c : panelImage.Children)
      if (c.ClassName.compare(u"TMainMenu", Qt::CaseInsensitive) == 0) menu = &c;
    if (!menu) return;
    image = *menu;
  }
  // The new bar is built hidden and fully before it replaces anything. If reading the items
  // throws, the bar is deleted and the exception passes on, leaving the panel's old menu in place.
  auto* bar = new QMenuBar(panel);
  bar->setObjectName(image.Name);
  bar->hide();
  try {
    AddMenuItems(image, bar, bar, 1);
  } catch (...) {
    delete bar;
    throw;
  }
  // The old menu is deleted only after the new one is complete.
  delete panel->Menu.data();
  panel->Menu = bar;
}

}  // namespace

// Values from -1 down to -10000 map to 0x80000000 ORed with (-v - 1). For example, -1 gives
// 0x80000000 and -6 gives 0x80000005. Every other value is returned unchanged.
int DecodeStoredColour(int v) {
  if (v >= -10000 && v <= -1) return int(0x80000000u | quint32(-v - 1));
  return v;
}

TSysDBBrowseForm::TSysDBBrowseForm(QWidget* owner)
    : QWidget(owner), font_(new TVOFont(this)), toolbar_(new TVOToolbar(this)) {
  // A unique component name is made only when there is an owner to be unique within.
  if (owner) setObjectName(MakeUniqueComponentName(QStringLiteral("BrowseForm"), owner));
  toolbar_->setObjectName(QStringLiteral("Toolbar"));
  toolbar_->hide();
  // Components are collected once, then any whose Tag property is 666 is deleted.
  for (QObject* c : Components())
    if (c->property("Tag").toInt() == 666) delete c;
}

TSysDBBrowseForm::~TSysDBBrowseForm() {
  // Closing and ActionsEnabled are set first so that anything triggered during teardown sees a
  // closing window.
  Closing = true;
  ActionsEnabled = false;
  RunTimeState& rt = Rt();
  // The runtime error code is saved around TidyUp, and any exception from TidyUp is swallowed.
  // Destroying a window therefore leaves the runtime's error code as it was.
  const int error = rt.ErrorCode;
  try {
    TidyUp();
  } catch (...) {
  }
  rt.ErrorCode = error;
  ReleaseProgramsOfEvents();
  // closeEvent may already have removed the entry, so removal happens only if this window is still
  // listed.
  if (Windows().OpenScreens.IndexOfObject(this) >= 0) RemoveFromOpenScreens(FileName);
}

QList<QObject*> TSysDBBrowseForm::Components() const {
  // Each call builds a new list; objects deleted afterwards are not tracked by it.
  QList<QObject*> out;
  CollectComponents(this, out);
  return out;
}

void TSysDBBrowseForm::SetScrVars() {
  // Makes this window and its file the runtime's current ones; activation and opening both end
  // here.
  Windows().CurrentWindow = this;
  Rt().CurrentScreenFile = FileName;
  Rt().CurrentFileName = FileName;
}

// Every component of the previous load goes; the window's own menus stay.
void TSysDBBrowseForm::ClearContent() {
  // Only direct children are checked, and deleting one takes its subtree with it through Qt
  // ownership. Menu items are skipped.
  for (QObject* child : children())
    if (!ComponentClassName(child).isEmpty() && !qobject_cast<TVOMenuItem*>(child)) delete child;
  UserMenu = nullptr;
  HasDataFile = false;
  DataSource = nullptr;
  DataAlias.clear();
  DataTable.clear();
  BeforeOpenProg.clear(), BeforeOpenLabel.clear(), OpenProg.clear(), OpenLabel.clear();
  BeforeProg.clear(), BeforeLabel.clear(), AfterProg.clear(), AfterLabel.clear();
  CloseProg.clear(), CloseLabel.clear();
  CoordinatePanelTag = CoordinatePanelWindowState = 0;
  // The show stage defaults to 1 until the ShowOnFlag dummy of the next load sets it.
  ScreenShowStage = 1;
  // The next screen's zoom starts from its own geometry.
  OriginalGeometry = TOriginalGeometry();
  ZoomPercent = 0;
}

void TSysDBBrowseForm::SysDBBrowseOpen(const QString& screenFile, const QString& dataFile, int forDataFile) {
  RunTimeState& rt = Rt();
  OldScreenShown = false;
  rt.ErrorCode = 0;
  QString name = screenFile;
  // For a screen name that is not an existing file, a fetch is tried. An empty or unchanged local
  // name means not found. It returns here, before any of the current screen is torn down.
  if (!forDataFile && !FileExists(name)) {
    QString local;
    FetchUrl(name, local);
    if (local.isEmpty() || local == name) {
      rt.ErrorCode = ErrFileNotFound;
      return;
    }
    name = local;
  }
  // Teardown order: leave the open-screens list under the old name, tidy up, unmerge this toolbar
  // if the main toolbar is showing it, then clear the toolbar, the file names and the content.
  RemoveFromOpenScreens(FileName);
  TidyUp();
  if (TVOToolbar* main = MainToolbar(); main && main->MergedToolbar == toolbar_) main->Merge(nullptr);
  toolbar_->Clear();
  ToolbarFile.clear();
  MenuFile.clear();
  ClearContent();

  // For a data file, the screen name comes from the data file and screenFile is not used.
  if (forDataFile) name = FindScreenForDataFile(dataFile);
  if (!name.isEmpty()) {
    QString full, kind = QStringLiteral("SCR");
    ResolveFileName(name, full, kind);
    // When the name did not resolve, or resolved to a kind other than SCR, the default screen
    // folder is used if the name was unresolved or the file exists there. Otherwise the resolved
    // path stands.
    if (full.isEmpty() || kind != u"SCR") {
      // Old headerless screens carry no kind tag: found where named, they stay.
      const QString inDefault = rt.DefScreenDir + ExtractFileName(name);
      if (full.isEmpty() || FileExists(inDefault)) full = inDefault;
    }
    name = full;
  }
  rt.ErrorCode = name.isEmpty() || !FileExists(name) ? int(ErrFileNotFound) : 0;
  // FileName is set even when the file is absent. MakeDefaultScreen later replaces it with an
  // AUTOSCREENFILE name.
  if (!name.isEmpty()) FileName = LocalFileName(name);
  if (rt.ErrorCode == ErrFileNotFound) {
    // A plain open just reports not found. A data-file open builds a grid screen instead, and if
    // that fails, MakeDefaultScreen's own error code stays.
    if (!forDataFile) return;
    QString alias, table;
    SplitDataFileName(dataFile, alias, table);
    if (!MakeDefaultScreen(alias, table)) return;
    rt.ErrorCode = 0;
    SetScrVars();
    Windows().OpenScreens.Add(FileName.toUpper(), this);
    return;
  }

  setWindowTitle(QString());
  QByteArray bytes;
  // The read is capped, and the size is checked again, so an oversized file fails as permission
  // denied rather than being loaded.
  if (!ReadFileBounded(FileName, MaxScreenFileSize, bytes) || bytes.size() > MaxScreenFileSize) {
    rt.ErrorCode = rt.StateCode = ErrPermissionDenied;
    return;
  }
  // The window's name and toolbar height are saved because reading the stream can overwrite them.
  // They are restored after the read, on both success and failure.
  const QString ownName = objectName();
  const int toolbarHeight = toolbar_->height();
  ScreenHeader header;
  try {
    header = ReadScreenHeader(bytes);
    QByteArray converted;
    const QByteArray* stream = &bytes;
    qsizetype pos = 0;
    // A current header supplies the format version, and the component data starts after the
    // header. An older file is converted first and read from position 0.
    if (header.Current) {
      FormatMajor = header.Major;
      FormatMinor = header.Minor;
      pos = header.HeaderLength;
    } else {
      converted = ConvertScreenStream(bytes);
      stream = &converted;
    }
    const StreamObject image = ReadComponentResource(*stream, pos);
    ReadComponent(image, this, StreamMode::Strict);
    setObjectName(ownName);
    // A menu that fails to read is ignored; the screen loads without it.
    try {
      ReadScreenMenu(*stream, pos, this);
    } catch (const Exception&) {
    }
  } catch (const Exception&) {
    setObjectName(ownName);
    // The failure code depends on the header that was read, and the file name becomes the error
    // description.
    rt.ErrorCode = rt.StateCode = ScreenReadFailureCode(header);
    ErrorInfo().LastErrorDescription = FileName;
    return;
  }
  // Step 9 on: the hidden settings, each applied in its turn and freed.
  HorzScrollRange = VertScrollRange = 0;
  delete FindComponent(this, QStringLiteral("HeightRememberingDummy"));
  // The caption holds "top|left". For example, "120|40" moves the window to x=40, y=120. The
  // stored tag is swapped: 1 becomes 2, 2 becomes 1, and anything else becomes 0.
  if (QObject* coords = FindComponent(this, QStringLiteral("VODummyCoordinatePanel"))) {
    const QString caption = TextProperty(coords, "Caption");
    const int bar = int(caption.indexOf(u'|'));
    if (bar >= 0) move(caption.mid(bar + 1).toInt(), caption.left(bar).toInt());
    CoordinatePanelTag = IntProperty(coords, "Tag");
    // The panel records 1 for maximised and 2 for minimised.
    CoordinatePanelWindowState = CoordinatePanelTag == 1 ? 2 : CoordinatePanelTag == 2 ? 1 : 0;
    if (auto* w = qobject_cast<QWidget*>(coords)) w->hide();
  }
  // Clears error codes that the hidden-settings steps may have left.
  rt.ErrorCode = 0;
  ApplyStreamTabOrder(this);
  BindTreeViews();
  for (QObject* c : Components())
    if (auto* pages = qobject_cast<TVOPageControl*>(c); pages && pages->count() > 0) pages->setCurrentIndex(0);
  // Only the first menu panel is considered, and it becomes the user menu only when its menu has
  // at least one action.
  for (QObject* c : Components())
    if (auto* panel = qobject_cast<TMenuPanel*>(c)) {
      if (panel->Menu && !panel->Menu->actions().isEmpty()) UserMenu = panel->Menu;
      break;
    }
  const bool styleColour = ApplyFormatSettings();
  toolbar_->resize(toolbar_->width(), toolbarHeight);
  // Toolbar scaling is on only when ScaleToRes is -1 and ScaleAdjust is 0.
  toolbar_->ScalingEnabled = rt.ScaleToRes == -1 && rt.ScaleAdjust == 0;
  if (QObject* colour = FindComponent(this, QStringLiteral("ColourRememberingDummy"))) {
    // Caption and tag are copied before the dummy is deleted, then used for scaling from the
    // design.
    const QString caption = TextProperty(colour, "Caption");
    const int stored = IntProperty(colour, "Tag");
    delete colour;
    ScaleFromDesign(caption, stored, styleColour);
  }
  ApplyRegistryKey();
  // Zoom applies only when it is positive and not 100.
  if (rt.Zoom > 0 && rt.Zoom != 100) ScaleTo(rt.Zoom);
  // Bit 0 of Tag clear means auto-scroll. A scroll range below the window size is raised to size
  // minus 8; for example, a height of 600 with range 0 gives 592.
  AutoScroll = (Tag & 1) == 0;
  if (AutoScroll) {
    if (VertScrollRange < height()) VertScrollRange = height() - 8;
    if (HorzScrollRange < width()) HorzScrollRange = width() - 8;
  }
  // Menu choice: the user menu first, then the record menu when a data file is bound, otherwise no
  // menu.
  SetFormMenu(UserMenu ? UserMenu.data() : HasDataFile ? RecordMenu() : nullptr);
  ApplyEventCodeList();
  NameUnnamedControls();
  if (QObject* showOn = FindComponent(this, QStringLiteral("ShowOnFlagRememberingDummy"))) {
    ScreenShowStage = IntProperty(showOn, "Tag");
    delete showOn;
  }
  SetUpEventHandlers();
  ApplyTextVars();
  ApplyConditions();
  // FileName takes its URL form before registration, and open screens are keyed by its upper-cased
  // text.
  FileName = CacheNameToUrl(FileName);
  setWindowFilePath(FileName);  // what a frame's name reads as
  SetScrVars();
  Windows().OpenScreens.Add(FileName.toUpper(), this);
  ShowDataFileState();
  // The frameless flag goes on the window itself. FitHeadlessFrame also strips the frame of its
  // sub-window, if the window already has one.
  if (QObject* headless = FindComponent(this, QStringLiteral("____ThisFormIsHeadless"))) {
    Headless = true;
    setWindowFlag(Qt::FramelessWindowHint, true);
    FitHeadlessFrame();
    delete headless;
  }
  // Menu-file failures are swallowed and the error code is cleared, so they never fail the open.
  if (QObject* menuFile = FindComponent(this, QStringLiteral("MenuFileRememberingDummy"))) {
    MenuFile = TextProperty(menuFile, "Caption");
    delete menuFile;
    if (!MenuFile.isEmpty()) {
      // A menu file that does not load leaves the screen without it.
      try {
        LoadMenuFile(MenuFile);
      } catch (const std::exception&) {
      }
      rt.ErrorCode = 0;
    }
  }
  if (QObject* toolbarFile = FindComponent(this, QStringLiteral("ToolBarFileRememberingDummy"))) {
    const QString caption = TextProperty(toolbarFile, "Caption");
    delete toolbarFile;
    // The designer writes the component's own name when no file was chosen.
    if (!caption.isEmpty() && caption != u"ToolBarFileRememberingDummy") {
      ToolbarFile = caption;
      try {
        LoadScreenToolbar(caption);
      } catch (const std::exception&) {
      }
      rt.ErrorCode = 0;
    }
  }
}

// The settings of format 3.5 on: position mode, style sheet and style. True
// when the style gave the window its colour.
bool TSysDBBrowseForm::ApplyFormatSettings() {
  // All values reset before the format check, so a format older than 3.5 keeps these defaults.
  // RegistryKey is filled later by ApplyRegistryKey.
  FormPositionMode = 0;
  StyleSheetName.clear();
  StyleName.clear();
  RegistryKey.clear();
  RegistrySection = QStringLiteral("DEFAULT");
  if (!ScreenFormat35(FormatMajor, FormatMinor)) return false;
  if (QObject* position = FindComponent(this, QStringLiteral("FormPosition"))) {
    FormPositionMode = IntProperty(position, "Tag");
    delete position;
    // Mode 1 centres the window on the primary screen's available area. For example, a centre of
    // (960,520) and an 800x600 window give move(560,220).
    if (FormPositionMode == 1)
      if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  }
  if (QObject* sheet = FindComponent(this, QStringLiteral("StyleSheet"))) {
    StyleSheetName = TextProperty(sheet, "Caption");
    delete sheet;
  }
  if (QObject* style = FindComponent(this, QStringLiteral("StyleName"))) {
    StyleName = TextProperty(style, "Caption");
    delete style;
  }
  bool styled = false;
  // FindStyle gives 0 when no style matches, and any other result is an index into the style
  // table.
  if (const int at = FindStyle(StyleSheetName, StyleName)) {
    Color = Styles().StyleTable.At(at).Value;
    styled = true;
  }
  // Styles are applied whether or not a style was found.
  ApplyStyles();
  return styled;
}

// The key of the saved grid layouts: a text, or an expression giving one.
void TSysDBBrowseForm::ApplyRegistryKey() {
  QObject* key = FindComponent(this, QStringLiteral("RegistryKey"));
  if (!key) return;
  RegistryKey = TextProperty(key, "Caption");
  delete key;
  // Plain text is only checked; a key with a path separator, "..", a colon or a control character
  // is dropped.
  if (IsPlainText(RegistryKey)) {
    if (!IsSafeLayoutKeyPart(RegistryKey)) RegistryKey.clear();
    return;
  }
  RunTimeState& rt = Rt();
  QString bracketed;
  // An expression key is bracketed and evaluated, and the result is read back from the evaluator's
  // expression string. Evaluation errors are then cleared so they do not reach the open.
  if (BracketPrecedence(RegistryKey, bracketed)) {
    Ev().ExpressionString = bracketed;
    Evaluate();
    RegistryKey = Ev().ExpressionString;
  }
  rt.ErrorCode = 0;
  if (!IsSafeLayoutKeyPart(RegistryKey)) RegistryKey.clear();  // no layouts rather than someone else's
  // Layouts are restored only for a non-empty key that passed the check.
  if (!RegistryKey.isEmpty()) RestoreGridLayouts();
}

// Rejects "..", backslash, slash, colon and any character below 32. "grid/a" fails, "Sales 2"
// passes, and an empty string passes.
bool IsSafeLayoutKeyPart(const QString& part) {
  if (part.contains(QLatin1String("..")) || part.contains(u'\\') || part.contains(u'/') || part.contains(u':'))
    return false;
  for (QChar c : part)
    if (c.unicode() < 32) return false;
  return true;
}

// The window's own event pairs, in the order the designer lists them.
void TSysDBBrowseForm::ApplyEventCodeList() {
  QObject* list = FindComponent(this, QStringLiteral("VelmoraZazazuFormEventCodeList"));
  if (!list) return;
  const QStringList items = list->property("Items").toStringList();
  // Fixed slot order: before, after, open and close pairs, then the before-open pair.
  QString* pairs[] = {&BeforeProg, &BeforeLabel, &AfterProg, &AfterLabel,     &OpenProg,
                      &OpenLabel,  &CloseProg,   &CloseLabel, &BeforeOpenProg, &BeforeOpenLabel};
  // The before-open pair is filled only when there are more than 8 items. With 9 items the count
  // is 10 but the loop stops at 9, so BeforeOpenLabel keeps its cleared value. With fewer than 8
  // items, only that many slots are filled.
  const int count = items.size() > 8 ? 10 : 8;
  for (int i = 0; i < count && i < items.size(); ++i) *pairs[i] = items[i];
  delete list;
}

// Tree views, last first: the names of the node list meet their nodes, and a
// "__TreePic" image list of the tree's name becomes its images.
void TSysDBBrowseForm::BindTreeViews() {
  // Guarded pointers let the image lists deleted during the loop read as null, and qobject_cast
  // then skips them.
  QList<QPointer<QObject>> all;
  for (QObject* c : Components()) all << c;
  for (qsizetype i = all.size() - 1; i >= 0; --i) {
    auto* tree = qobject_cast<TVOTreeView*>(all[i].data());
    if (!tree) continue;
    tree->BindNodeList();
    auto* pictures = qobject_cast<TImageList*>(FindComponent(this, QStringLiteral("__TreePic") + tree->objectName()));
    if (!pictures) continue;
    // An existing direct child named Images is reused; otherwise one is created. The picture list
    // is deleted once copied.
    TImageList* images = tree->findChild<TImageList*>(QStringLiteral("Images"), Qt::FindDirectChildrenOnly);
    if (!images) {
      images = new TImageList(tree);
      images->setObjectName(QStringLiteral("Images"));
    }
    images->Assign(*pictures);
    delete pictures;
  }
}

// Controls without a name become NONAME1, NONAME2 ...; their text stays as it was.
void TSysDBBrowseForm::NameUnnamedControls() {
  // One counter runs across all controls and skips names already taken. If NONAME1 exists, the
  // first unnamed widget becomes NONAME2. Non-widget components stay unnamed.
  int next = 1;
  for (QObject* c : Components()) {
    if (!c->objectName().isEmpty() || !c->isWidgetType()) continue;
    QString name;
    do name = QStringLiteral("NONAME") + QString::number(next++);
    while (FindComponent(this, name));
    c->setObjectName(name);
  }
}

bool TSysDBBrowseForm::MakeDefaultScreen(const QString& alias, const QString& table) {
  {
    // The table is opened and closed as a probe before any component is created, so a failure
    // leaves the window empty. The .ASC and .CSV extensions, in any case, select the ASCII type.
    TTable probe;
    probe.DatabaseName = alias;
    probe.TableName = table;
    const QString ext = ExtractFileExt(table).toUpper();
    if (ext == u".ASC" || ext == u".CSV") probe.TableType = ttASCII;
    try {
      probe.Open();
      probe.Close();
    } catch (const std::exception& failure) {
      Rt().ErrorCode = ErrPermissionDenied;
      // The engine's reason, which names the file.
      const QString reason = QString::fromUtf8(failure.what());
      // The engine's message is used as it is when it already names the table's file. Otherwise it
      // is prefixed with "table: ".
      ErrorInfo().LastErrorDescription =
          reason.contains(ExtractFileName(table), Qt::CaseInsensitive) ? reason : table + QStringLiteral(": ") + reason;
      return false;
    }
  }
  // Builds a table, then a data source over it, then a grid linked to that source, sized to the
  // window at this moment.
  auto* temp = new TScreenTable(this);
  temp->setObjectName(QStringLiteral("TempTable"));
  temp->DatabaseName = alias;
  temp->TableName = table;
  const QString ext = ExtractFileExt(table).toUpper();
  if (ext == u".ASC" || ext == u".CSV") temp->TableType = QStringLiteral("ttASCII");
  auto* sorc = new TScreenSorcerer(this);
  sorc->setObjectName(QStringLiteral("TempSorc"));
  sorc->Tag = 1;
  sorc->SetStreamDataSet(temp);
  auto* grid = new TVODBGrid(this);
  grid->setObjectName(QStringLiteral("TempGrid"));
  grid->DataSource = sorc->objectName();
  grid->setGeometry(rect());
  grid->SetDataLink(sorc);
  QString caption;
  MakeDataFileName(alias, table, caption);
  setWindowTitle(caption);
  // Names of other open screens are gathered. The first unused zero-padded name is taken: if
  // AUTOSCREENFILE0001 is in use, the window gets AUTOSCREENFILE0002.
  QStringList taken;
  for (const auto& item : Windows().OpenScreens)
    if (item.Object && item.Object != this) taken << item.Name;
  for (int n = 1;; ++n) {
    const QString candidate = QStringLiteral("AUTOSCREENFILE%1").arg(n, 4, 10, QChar(u'0'));
    if (!taken.contains(candidate)) {
      FileName = candidate;
      break;
    }
  }
  return true;
}

// A headless screen's child window in the document area has no caption bar
// and no sizing border, whether it was adopted before or after the load.
void TSysDBBrowseForm::FitHeadlessFrame() {
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  // Acts only for a headless window inside a sub-window that is still framed, so repeated calls do
  // nothing.
  if (!Headless || !sub || sub->windowFlags().testFlag(Qt::FramelessWindowHint)) return;
  const bool hidden = sub->isHidden();
  sub->setWindowFlag(Qt::FramelessWindowHint, true);
  if (!hidden) sub->show();  // changing the flags hides a window
}

bool TSysDBBrowseForm::event(QEvent* e) {
  // Parent changes recheck the frame, covering a window placed into a sub-window after the load.
  if (e->type() == QEvent::ParentChange) FitHeadlessFrame();
  return QWidget::event(e);
}

// ---- Closing and destruction ----

void TSysDBBrowseForm::closeEvent(QCloseEvent* event) {
  RunTimeState& rt = Rt();
  // A close that none of the three flags asked for is refused outright.
  if (!CloseWhenActionsEnd && !SystemClose && !SystemMenu) {
    event->ignore();
    return;
  }
  Closing = true;
  // The close pair runs before the action checks, so it runs even when the close is then refused.
  if (!CloseProg.isEmpty() || !CloseLabel.isEmpty()) RunVOCode(CloseProg, CloseLabel);
  // While actions run with CloseWhenActionsEnd set, the window stays marked closing and the close
  // is put off.
  if (CloseWhenActionsEnd && ActionsRunning > 0) {
    event->ignore();  // released once its last action ends
    return;
  }
  // Any other close during running actions is refused: the closing flags are reset and the state
  // code reports the screen in use.
  if (ActionsRunning > 0) {
    Closing = false;
    SystemClose = false;
    rt.StateCode = ErrScreenInUse;
    event->ignore();
    return;
  }
  // In edit mode with CloseResumes, a current window is tagged before resuming. Otherwise, edit
  // mode or a non-free window pops the window.
  if (Flags.EditMode && Flags.CloseResumes) {
    if (Windows().CurrentWindow == this) setProperty("Tag", ClosedCurrentWindowTag);
    ResumeAfterEditedWindowClosed(this);
  } else if (Flags.EditMode || !Flags.Free) {
    PopWindow();
  }
  if (Windows().CurrentWindow == this) Windows().CurrentWindow = nullptr;
  TidyUp();
  if (lock_.Locked()) lock_.Unlock();
  RemoveFromOpenScreens(FileName);
  const NamedList<QWidget>& list = Windows().OpenScreens;
  // If this was the current screen file, the current screen becomes the last browse form still
  // listed, scanning from the end. It is empty when none is left.
  if (SameText(rt.CurrentScreenFile, FileName)) {
    QString last;
    for (int i = list.Count() - 1; i >= 0 && last.isEmpty(); --i)
      if (auto* other = qobject_cast<TSysDBBrowseForm*>(list[i].Object.data())) last = other->FileName;
    rt.CurrentScreenFile = last;
  }
  if (SameText(rt.CurrentFileName, FileName)) rt.CurrentFileName = rt.CurrentScreenFile;
  if (!Flags.FrameSetName.isEmpty() && !Flags.FrameName.isEmpty()) RemoveFromFrame(this);
  Flags.FrameName.clear();
  // The navigation history no longer points at a screen that is gone.
  WindowListState& lists = Windows();
  // The index steps back only when it is in range and points at this file.
  if (lists.NavigationIndex >= 0 && lists.NavigationIndex < lists.NavigationHistory.size() &&
      SameText(lists.NavigationHistory[lists.NavigationIndex], FileName))
    --lists.NavigationIndex;
  event->accept();
}

// Every program an event of the window used forgets the window, and goes when
// nothing else uses it.
void TSysDBBrowseForm::ReleaseProgramsOfEvents() {
  // The list is copied and cleared before releasing, so a second call releases nothing.
  const QList<QPair<QString, QString>> used = UsedEventPrograms;
  UsedEventPrograms.clear();
  for (const auto& [program, label] : used) ReleaseScreenProgram(program, label, FileName);
}

// ---- Activation and the parts other pieces of the screens build ----

void TSysDBBrowseForm::FormActivate(QObject*) {
  // newlyCurrent is taken before CurrentWindow changes. It decides whether the before pair runs.
  if (Closing) return;
  const bool newlyCurrent = Windows().CurrentWindow != this;
  RunTimeState& rt = Rt();
  rt.ErrorCode = 0;
  Windows().CurrentWindow = this;
  // A display lock skips toolbar merging, history tracking and frame handling.
  if (!CurrentOpenOptions().DisplayLock) {
    if (MergeOnActivate)
      if (TVOToolbar* main = MainToolbar(); main && main->MergedToolbar != toolbar_) main->Merge(toolbar_);
    if (!Windows().NavigatingHistory) {
      const QStringList& history = Windows().NavigationHistory;
      // If the file appears more than once in the history, the last matching index wins.
      for (int i = 0; i < history.size(); ++i)
        if (SameText(history[i], FileName)) Windows().NavigationIndex = i;
    }
    if (!Flags.FrameSetName.isEmpty()) ShowFrameSet(Flags.FrameSetName);
    else if (!Flags.FrameName.isEmpty()) PlaceInFrame(Flags.FrameName, this);
    else HideAllFrameSets();
  }
  SwapOut();
  KeyPending = false;
  // An error raised so far stops activation before the data file is selected and the screen
  // variables are set.
  if (rt.ErrorCode != 0) return;
  if (HasDataFile) SelectCurrentDataFile(DataAlias, DataTable);
  SetScrVars();
  WatchDeactivation();
  // The before pair runs only when the window was not already current. It is queued to run after
  // activation, and the guarded pointer drops it if the window is deleted first.
  if (newlyCurrent && !(BeforeProg.isEmpty() && BeforeLabel.isEmpty())) {
    // The before pair runs once the activation is over.
    ActivatePending = true;
    QPointer<TSysDBBrowseForm> self(this);
    QMetaObject::invokeMethod(
        this, [self] { if (self) self->RunBeforePair(); }, Qt::QueuedConnection);
  }
}

void TSysDBBrowseForm::RunBeforePair() {
  // The pending flag makes the queued call run the pair at most once, and never once the window is
  // closing.
  if (!ActivatePending) return;
  ActivatePending = false;
  if (!Closing) RunVOCode(BeforeProg, BeforeLabel);
}

void TSysDBBrowseForm::FormDeactivate() {
  if (!Closing && !(AfterProg.isEmpty() && AfterLabel.isEmpty())) RunVOCode(AfterProg, AfterLabel);
}

// The document area tells which child window became active; the window that
// stops being it runs its after pair.
void TSysDBBrowseForm::WatchDeactivation() {
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  QMdiArea* area = sub ? sub->mdiArea() : nullptr;
  if (!area) return;
  // Records whether this window's sub-window is active now. UniqueConnection keeps repeated
  // activations from connecting twice.
  activeChild_ = area->activeSubWindow() == sub;
  connect(area, &QMdiArea::subWindowActivated, this, &TSysDBBrowseForm::MdiChildActivated, Qt::UniqueConnection);
}

void TSysDBBrowseForm::MdiChildActivated(QMdiSubWindow* sub) {
  const bool wasActive = activeChild_;
  // A null sub-window, as when the application loses focus, clears activeChild_ but never runs the
  // after pair. Only a switch to another sub-window does.
  activeChild_ = sub && sub == parentWidget();
  // The application losing the focus leaves the child window active.
  if (wasActive && sub && !activeChild_) FormDeactivate();
}

// Both are empty; activation calls SwapOut with no effect.
void TSysDBBrowseForm::SwapIn() {}
void TSysDBBrowseForm::SwapOut() {}

// ---- Lock and print ----

QString ScreenLockSuffix(QChar mode) {
  // The mode is case-insensitive. Every suffix starts with "  (Locked", which UnlockFile searches
  // for.
  switch (mode.toUpper().unicode()) {
    case u'R': return QStringLiteral("  (Locked for Read)");
    case u'W': return QStringLiteral("  (Locked for Write)");
    default: return QStringLiteral("  (Locked)");
  }
}

void TSysDBBrowseForm::LockFile(QChar mode) {
  RunTimeState& rt = Rt();
  if (!FileExists(FileName)) {
    rt.ErrorCode = ErrFileNotFound;
    return;
  }
  // A second lock is refused while one is held, and the title is not touched.
  if (lock_.Locked()) {
    rt.ErrorCode = ErrAlreadyLocked;
    return;
  }
  lock_.Lock(LocalFileName(FileName), mode);
  if (!lock_.Locked()) return;  // 23 held elsewhere, 30 cannot be opened
  setWindowTitle(windowTitle() + ScreenLockSuffix(mode));
}

void TSysDBBrowseForm::UnlockFile() {
  if (!lock_.Locked()) {
    Rt().ErrorCode = ErrNoLockPresent;
    return;
  }
  lock_.Unlock();
  const QString title = windowTitle();
  // Everything from the lock suffix onward is cut, which leaves the title as it was before
  // LockFile added it.
  const qsizetype at = title.indexOf(QLatin1String("  (Locked"));
  if (at >= 0) setWindowTitle(title.left(at));
}

namespace {

class QtScreenPrintDevice final : public ScreenPrintDevice {
 public:
  // Names come from the system's printer list. Open uses the default printer for an empty name and
  // returns null for an invalid printer.
  QStringList PrinterNames() const override { return QPrinterInfo::availablePrinterNames(); }
  std::unique_ptr<QPagedPaintDevice> Open(const QString& printer, const QString& title) override {
    auto device = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!printer.isEmpty()) device->setPrinterName(printer);
    device->setDocName(title);
    if (!device->isValid()) return nullptr;
    return device;
  }
};

class PdfScreenPrintDevice final : public ScreenPrintDevice {
 public:
  // Every output goes to one PDF file at 300 dpi on Letter pages; the printer name is ignored.
  explicit PdfScreenPrintDevice(QString fileName) : fileName_(std::move(fileName)) {}
  QStringList PrinterNames() const override { return {QStringLiteral("PDF")}; }
  std::unique_ptr<QPagedPaintDevice> Open(const QString&, const QString& title) override {
    auto device = std::make_unique<QPdfWriter>(fileName_);
    device->setTitle(title);
    device->setResolution(300);
    device->setPageSize(QPageSize(QPageSize::Letter));
    return device;
  }

 private:
  QString fileName_;
};

std::unique_ptr<ScreenPrintDevice>& ScreenPrinter() {
  // Created lazily as the system-printer device. SetScreenPrintDevice replaces it, and if it is
  // set to null, the next call creates the default again.
  static std::unique_ptr<ScreenPrintDevice> device;
  if (!device) device = std::make_unique<QtScreenPrintDevice>();
  return device;
}

}  // namespace

void SetScreenPrintDevice(std::unique_ptr<ScreenPrintDevice> device) { ScreenPrinter() = std::move(device); }
std::unique_ptr<ScreenPrintDevice> MakePdfScreenPrintDevice(const QString& fileName) {
  return std::make_unique<PdfScreenPrintDevice>(fileName);
}

// The window's image, 7.5 inches wide, on one page of the configured printer.
void TSysDBBrowseForm::PrintForm() {
  ScreenPrintDevice& device = *ScreenPrinter();
  const QString title = ExtractFileName(FileName) + QStringLiteral(" - Velmora Vivede");
  const QStringList printers = device.PrinterNames();
  // With no printers, nothing is printed.
  if (printers.isEmpty()) return;
  const QString wanted = SysState().PrinterName();
  QString printer;
  // An empty or DEFAULT name leaves the printer empty, which the device treats as its default. Any
  // other name must match a listed printer, ignoring case.
  if (!wanted.isEmpty() && !SameText(wanted, QStringLiteral("DEFAULT"))) {
    for (const QString& p : printers)
      if (SameText(p, wanted)) printer = p;
    if (printer.isEmpty()) return;  // no such printer: nothing printed
  }
  const QPixmap image = grab();
  if (image.isNull() || image.width() <= 0) return;
  std::unique_ptr<QPagedPaintDevice> paper = device.Open(printer, title);
  if (!paper) return;
  QPainter painter;
  if (!painter.begin(paper.get())) return;
  // The window's pixels per inch become its width / 7.5.
  const double dotsPerPixel = 7.5 * paper->logicalDpiX() / image.width();
  const QSizeF size(image.width() * dotsPerPixel, image.height() * dotsPerPixel * paper->logicalDpiY() / paper->logicalDpiX());
  painter.drawPixmap(QRectF(QPointF(0, 0), size), image, QRectF(image.rect()));
  painter.end();
}

void FinishOldScreenShow(TSysDBBrowseForm* form) {
  // Runs at most once per load, since SysDBBrowseOpen resets OldScreenShown. Only screens with a
  // format major below 3 are shown here and get pending events processed.
  if (!form || form->OldScreenShown) return;
  form->OldScreenShown = true;
  if (form->FormatMajor >= 3) return;
  form->show();
  QCoreApplication::processEvents();
}
