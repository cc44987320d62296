// The editor control: construction, the links into the engine, painting, size,
// focus and caret, locks and refresh, the change protocol and the whole-text
// operations (see wprichtext.h).
#include "docengine/editor/wprichtext.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

#include "core/convert.h"
#include "core/errors.h"
#include "docengine/editor/editor.h"
#include "docengine/editor/wpframeobject.h"
#include "docengine/model/settings.h"
#include "docengine/model/wpobject.h"

// EditLock is shared by every control. While it is set, ChangeAllowed refuses all changes.
bool TWPCustomRtfEdit::EditLock = false;

TWPCustomRtfEdit::TWPCustomRtfEdit(QWidget* parent)
    : QAbstractScrollArea(parent), engine_(std::make_unique<TWPRTFTextInput>(this)) {
  // The control reads and writes through the engine's registered classes.
  if (!IsWPClassRegistered(EngineSettings().DefaultReaderWriter.TextReader)) InitDocEngine();
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  // The viewport is opaque because paintEvent copies the canvas image over the whole exposed area.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setMouseTracking(true);
  viewport()->setCursor(Qt::IBeamCursor);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  horizontalScrollBar()->setRange(0, 0);
  verticalScrollBar()->setRange(0, 0);
  // Scroll bar actions go to ScrollBarAction, with a flag marking the horizontal bar.
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this](int action) { ScrollBarAction(false, action); });
  connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this](int action) { ScrollBarAction(true, action); });

  TWPRTFTextInput& e = *engine_;
  e.Owner = this;
  e.EditOptions = 0xB3FD;
  e.Color = RGBValue(255, 255, 255);
  e.HighLightColor = RGBValue(51, 102, 204);
  e.HighLightTextColor = RGBValue(255, 255, 255);
  objectEnv_ = std::make_unique<TWPObjectEnv>(e);
  // Object insertions go through the same change protocol as typing.
  objectEnv_->InsertAllowed = [this] { return BeforeChange(); };
  // The frame is a child of the viewport; the destructor deletes it before the object environment
  // it refers to.
  frame_ = new TWPFrameObject(*objectEnv_, viewport());
  objectEnv_->SetFrameView(frame_);
  lines_ = std::make_unique<TWPRtfStrings>(&e);
  InstallEngineLinks();

  // Every canvas change schedules a viewport repaint. The canvas is sized to the viewport before
  // the engine gets it.
  canvas_.OnChanged = [this] { viewport()->update(); };
  canvas_.Resize(viewport()->size());
  e.SetCanvas(&canvas_);
  ApplyWidgetFont();
  SyncWindowSize();
  e.ReformatAll();
}

TWPCustomRtfEdit::~TWPCustomRtfEdit() {
  // The engine's links point back here: cut them before the parts go.
  TWPRTFTextInput& e = *engine_;
  e.SetCanvas(nullptr);
  e.OnHideCaret = nullptr;
  e.OnShowCaret = nullptr;
  e.OnCaretPlaced = nullptr;
  e.OnCaretChanged = nullptr;
  e.OnUpdateHorzScrollBar = nullptr;
  e.OnUpdateVertScrollBar = nullptr;
  e.OnCursorMoved = nullptr;
  e.OnPrepareObject = nullptr;
  e.OnPostUpdate = nullptr;
  // The callbacks are cut first. The frame is deleted before the object environment, and the line
  // list is released before the engine it was built on.
  e.SwitchToSpecialText(0);
  canvas_.OnChanged = nullptr;
  objectEnv_->SetFrameView(nullptr);
  delete frame_;
  frame_ = nullptr;
  objectEnv_.reset();
  lines_.reset();
  engine_.reset();
}

void TWPCustomRtfEdit::InstallEngineLinks() {
  TWPRTFTextInput& e = *engine_;
  e.OnCaretPlaced = [this](int) { UpdateCaretGeometry(); };
  e.OnCaretChanged = [this] { UpdateCaretGeometry(); };
  e.OnShowCaret = [this] { UpdateCaretGeometry(); };
  e.OnUpdateHorzScrollBar = [this] { UpdateHorzScrollBar(); };
  // Only the vertical bar's callback returns UpdateVertScrollBar's result to the engine.
  e.OnUpdateVertScrollBar = [this] { return UpdateVertScrollBar(); };
  e.OnCursorMoved = [this] {
    UpdateCaretGeometry();
    if (OnPosition) OnPosition(this);
  };
  e.OnPrepareObject = [this](QObject* object, bool& again) { PrepareObject(object, again); };
  // The engine's tool-state bits come back once, through the event queue.
  e.OnPostUpdate = [this] {
    // updatePosted_ collapses repeated requests into one PendingUpdateEvent until the flag is
    // cleared again.
    if (updatePosted_) return;
    updatePosted_ = true;
    QCoreApplication::postEvent(this, new QEvent(PendingUpdateEvent));
  };
}

// The widget's font is the font new text is typed in while the text has no
// formatting of its own (the command window's fixed font, a memo's font).
void TWPCustomRtfEdit::ApplyWidgetFont() {
  TWPRTFTextInput& e = *engine_;
  const QFont f = font();
  const int slot = e.Header.AddFont(f.family());
  // A slot at or beyond UsableFontSlots leaves the attribute unchanged.
  if (slot >= TTextHeader::UsableFontSlots) return;
  TAttr a = e.CurrentAttr;
  a.Font = uint8_t(slot);
  // pointSize is -1 for a font set in pixels, and then DefaultAttrSize is used. Sizes are clamped
  // to 1 to 255, so 300 gives 255.
  a.Size = uint8_t(std::clamp(f.pointSize() > 0 ? f.pointSize() : DefaultAttrSize, 1, 255));
  e.CurrentAttr = a;
  // Only a text made of one empty paragraph also gets the font as its end attribute, so typing
  // starts in it.
  if (e.FirstPar && !e.FirstPar->Next && e.FirstPar->FirstLine->Length == 0) e.FirstPar->EndAttr = a;
}

void TWPCustomRtfEdit::changeEvent(QEvent* ev) {
  QAbstractScrollArea::changeEvent(ev);
  // A font change is applied only while the text is empty.
  if (ev->type() == QEvent::FontChange && IsEmpty()) {
    ApplyWidgetFont();
    engine_->ReformatAll();
  }
}

// ---- Size and painting ----

void TWPCustomRtfEdit::SyncWindowSize() {
  TWPRTFTextInput& e = *engine_;
  const QSize s = viewport()->size();
  canvas_.Resize(s);
  // The text area offsets are zeroed before the window size is handed over, and then recomputed.
  e.TextAreaLeft = e.TextAreaTop = 0;
  e.TextAreaRight = e.TextAreaBottom = 0;
  e.SetWindowHeight(s.height());
  e.SetWindowWidth(s.width());
  e.UpdateTextAreaOffsets();
}

void TWPCustomRtfEdit::resizeEvent(QResizeEvent* ev) {
  QAbstractScrollArea::resizeEvent(ev);
  SyncWindowSize();
  engine_->Paginate(nullptr);
  // Auto zoom runs only when it is on and word wrap is off; the full page mode selects the whole
  // page.
  if (autoZoom_ != wpAutoZoomOff && !engine_->WordWrap) AutoZoomTo(true, autoZoom_ == wpAutoZoomFullPage);
  UpdateVertScrollBar();
  UpdateHorzScrollBar();
  PaintIntoPicture();
}

void TWPCustomRtfEdit::PaintIntoPicture() {
  // Nothing is drawn while a repaint lock is held.
  if (repaintLock_ > 0) return;
  engine_->Repaint();
  UpdateCaretGeometry();
}

void TWPCustomRtfEdit::RepaintText() { PaintIntoPicture(); }

bool TWPCustomRtfEdit::viewportEvent(QEvent* ev) {
  if (ev->type() == QEvent::Show) PaintIntoPicture();
  return QAbstractScrollArea::viewportEvent(ev);
}

void TWPCustomRtfEdit::paintEvent(QPaintEvent* ev) {
  ++paintEvents_;
  TWPRTFTextInput& e = *engine_;
  // A pending reformat is done at paint time, unless a repaint lock is held or the reformat is
  // deferred.
  if (repaintLock_ <= 0 && e.ReformatPending && !e.DeferReformat) e.ReformatAll();
  if (!Transparent && scrollBarInUse_) SetScrollBarInUse(false);
  QPainter p(viewport());
  const QRect r = ev->rect();
  // Only the exposed rectangle is copied from the canvas.
  p.drawImage(r, canvas_.Image(), r);
  if (CaretVisible()) p.fillRect(caretRect_, palette().text());
  canvas_.TakeChanged();
}

bool TWPCustomRtfEdit::CaretVisible() const {
  // The caret is hidden without focus, with an empty rectangle, under a repaint lock, with a
  // nonempty selection, or while the object frame shows.
  if (!hasFocus() || caretRect_.isEmpty() || repaintLock_ > 0) return false;
  int start = 0, length = 0;
  if (engine_->GetBlockRange(start, length) && length > 0) return false;
  return !objectEnv_->FrameVisible;
}

void TWPCustomRtfEdit::UpdateCaretGeometry() {
  const TWPRTFTextInput& e = *engine_;
  QRect next;
  if (e.CursorLine) {
    const QRect c = e.CaretRect;
    const int x = e.LayoutToScreen(c.left() + e.ScrollX) + e.TextLeftOffset;
    const int y = e.LayoutToScreen(c.top() - e.ScrollY);
    const int h = std::max(1, e.LayoutToScreen(c.height()));
    // The caret is 1 pixel wide when inserting and as wide as the character otherwise; both sizes
    // are at least 1 pixel.
    const int w = std::max(1, e.Inserting ? 1 : e.LayoutToScreen(c.width()));
    next = QRect(x, y, w, h);
  }
  // Unchanged geometry causes no repaint. Otherwise the old and the new rectangle are each
  // repainted with a one pixel margin.
  if (next == caretRect_) return;
  viewport()->update(caretRect_.adjusted(-1, -1, 1, 1));
  caretRect_ = next;
  viewport()->update(caretRect_.adjusted(-1, -1, 1, 1));
}

void TWPCustomRtfEdit::focusInEvent(QFocusEvent* ev) {
  QAbstractScrollArea::focusInEvent(ev);
  if (engine_->CursorPar) engine_->UpdateCaret();
  UpdateCaretGeometry();
  viewport()->update(caretRect_);
  UpdateEditState();
}

void TWPCustomRtfEdit::focusOutEvent(QFocusEvent* ev) {
  QAbstractScrollArea::focusOutEvent(ev);
  viewport()->update(caretRect_);
}

int TWPCustomRtfEdit::TopParagraph() const {
  const TWPRTFTextInput& e = *engine_;
  TParagraph* p = e.ParagraphAtY(e.ScrollY);
  // A missing paragraph or a negative ordinal gives 0.
  return p ? std::max(0, e.ParagraphOrdinal(p)) : 0;
}

// ---- Locks, update and refresh ----

int TWPCustomRtfEdit::BeginRepaintLock() {
  TWPRTFTextInput& e = *engine_;
  // PaintingSuspended is saved only at the outermost lock and restored when the last lock ends.
  // For example, after two begins, only the second end refreshes.
  if (repaintLock_ == 0) savedPaintingSuspended_ = e.PaintingSuspended;
  ++repaintLock_;
  if (repaintLock_ > 0) {
    e.PaintState |= psNoCanvas;
    e.PaintingSuspended = true;
  }
  return repaintLock_;
}

int TWPCustomRtfEdit::EndRepaintLock() {
  TWPRTFTextInput& e = *engine_;
  // An end without a begin resets the count to 0.
  if (repaintLock_ <= 0) {
    repaintLock_ = 0;
    return 0;
  }
  --repaintLock_;
  if (repaintLock_ == 0) {
    e.PaintState &= ~uint32_t(psNoCanvas);
    e.PaintingSuspended = savedPaintingSuspended_;
    Refresh();
  }
  return repaintLock_;
}

void TWPCustomRtfEdit::BeginUpdate() {
  TWPRTFTextInput& e = *engine_;
  // Scroll position and FormatLocked are saved only at the outermost BeginUpdate.
  if (updateCount_ == 0) {
    savedScrollX_ = e.ScrollX;
    savedScrollY_ = e.ScrollY;
    savedFormatLocked_ = e.FormatLocked;
  }
  ++updateCount_;
  e.FormatLocked = true;
}

void TWPCustomRtfEdit::EndUpdate(bool restoreScroll) {
  TWPRTFTextInput& e = *engine_;
  if (updateCount_ <= 0) {
    updateCount_ = 0;
    return;
  }
  if (--updateCount_ > 0) return;
  if (restoreScroll) {
    e.ScrollX = savedScrollX_;
    e.ScrollY = savedScrollY_;
  }
  // If formatting was locked before the outermost BeginUpdate, it stays locked, and nothing is
  // formatted or painted here.
  if (savedFormatLocked_) return;
  e.FormatLocked = false;
  // What changed meanwhile was only marked: format it, keeping the view.
  const int sx = e.ScrollX, sy = e.ScrollY;
  e.CaretSuspended = true;
  e.FormatText(false);
  e.CaretSuspended = false;
  if (restoreScroll) {
    e.ScrollX = sx;
    e.ScrollY = sy;
  }
  UpdateVertScrollBar();
  PaintIntoPicture();
}

void TWPCustomRtfEdit::Refresh() {
  // inRefresh_ makes calls that arrive during a refresh return at once.
  if (repaintLock_ > 0 || inRefresh_) return;
  inRefresh_ = true;
  TWPRTFTextInput& e = *engine_;
  const int position = e.GetCursorPosition();
  const bool locked = e.FormatLocked;
  e.FormatLocked = false;
  e.CheckObjectProperties();
  e.UpdateNumbering();
  e.FormatText(true);
  // An invisible control gets its cursor position back after formatting.
  if (!isVisible()) e.SetCursorPosition(position);
  e.FormatLocked = locked;
  UpdateVertScrollBar();
  PaintIntoPicture();
  inRefresh_ = false;
}

// ---- Change protocol ----

bool TWPCustomRtfEdit::ChangeAllowed() const {
  if (EditLock || engine_->ReadOnly) return false;
  // With the text height limit on, a change is refused once the text is more than 4 layout units
  // taller than the window, unless deleteKey_ is set. For example, with a window of 500, a height
  // of 505 is refused and 504 is allowed.
  if ((editBoxModes_ & wpemLimitTextHeight) && !deleteKey_ &&
      engine_->TextHeightValue > engine_->WindowHeightLayout + 4)
    return false;
  return true;
}

bool TWPCustomRtfEdit::BeforeChange() {
  if (!ChangeAllowed()) return false;
  // The text counts as changed as soon as a change is allowed, before it is made; deleteKey_ lasts
  // for one change only.
  if (scrollBarInUse_) SetScrollBarInUse(false);
  deleteKey_ = false;
  TextChanged = true;
  Modified = true;
  return true;
}

void TWPCustomRtfEdit::Changed() {
  if (OnChange) OnChange(this);
}

bool TWPCustomRtfEdit::OutsideTable() const {
  const TWPRTFTextInput& e = *engine_;
  return (e.EditOptions & wpNoEditOutsideTable) && (!e.CursorPar || !e.CursorPar->Has(pfTableCell));
}

// ---- Whole text ----

namespace {

QString ParagraphString(const TParagraph* p) {
  QString s;
  for (const TLine* l = p->FirstLine; l; l = l->Next) s += l->Chars();
  return s;
}

}  // namespace

QString TWPCustomRtfEdit::GetText() const {
  // The first call gets the length only. The second fills the string, and its n+1 bound fits
  // because a QString keeps a terminating null after its n characters.
  const int n = engine_->GetTextBuffer(nullptr, nullptr, 0);
  QString s(n, QChar(0));
  if (n > 0) engine_->GetTextBuffer(reinterpret_cast<char16_t*>(s.data()), nullptr, n + 1);
  return s;
}

int TWPCustomRtfEdit::GetTextLen() const { return engine_->GetTextBuffer(nullptr, nullptr, 0); }

QStringList TWPCustomRtfEdit::GetLines() const {
  QStringList out;
  for (const TParagraph* p = engine_->FirstPar; p; p = p->Next) out << ParagraphString(p);
  // An empty text still yields one empty line.
  if (out.isEmpty()) out << QString();
  return out;
}

bool TWPCustomRtfEdit::IsEmpty() const { return engine_->IsEmpty(); }

void TWPCustomRtfEdit::Clear() {
  TWPRTFTextInput& e = *engine_;
  // An active object is deactivated first. Painting is suspended during the clear, and the widget
  // font is put back on the new empty text.
  objectEnv_->DeactivateObject();
  const bool suspended = e.PaintingSuspended;
  e.PaintingSuspended = true;
  e.Clear();
  ApplyWidgetFont();
  UpdateBackgroundBitmap();
  e.ScrollX = 0;
  e.ScrollY = 0;
  e.PaintingSuspended = suspended;
  // Reformatting and painting happen here only when the caller had not already suspended painting.
  if (!suspended) {
    e.ReformatAll();
    UpdateVertScrollBar();
    PaintIntoPicture();
  }
}

void TWPCustomRtfEdit::SetText(const QString& text) {
  TWPRTFTextInput& e = *engine_;
  // Empty text clears the control and reports the change.
  if (text.isEmpty()) {
    Clear();
    Changed();
    return;
  }
  const QString saved = e.TextLoadFormat;
  QByteArray bytes = text.toUtf8();
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  e.TextLoadFormat = QStringLiteral("AUTO");
  // A content that names a reader this program lacks is read as plain text.
  if (!IsWPClassRegistered(e.ReaderClassFor(&buffer))) e.TextLoadFormat = QStringLiteral("ANSI");
  Clear();
  try {
    e.LoadFromStream(&buffer);
  } catch (...) {
    e.TextLoadFormat = saved;
    Changed();
    Refresh();
    throw;
  }
  e.TextLoadFormat = saved;
  e.SetCursorPosition(0);
  e.ScrollY = 0;
  Changed();
  Refresh();
}

bool TWPCustomRtfEdit::LoadFromFile(const QString& fileName) {
  TWPRTFTextInput& e = *engine_;
  // A missing or unreadable file returns false and leaves the text untouched.
  if (!QFileInfo(fileName).isFile() || !QFileInfo(fileName).isReadable()) return false;
  Clear();
  try {
    e.LoadFromFile(fileName);
  } catch (...) {
    e.LastIOResult = ioFailed;
  }
  // FileName is set even when the read failed.
  e.FileName = fileName;
  e.SetCursorPosition(0);
  e.ScrollY = 0;
  Refresh();
  return e.LastIOResult == ioOK;
}

// ---- Dropped files and linked object contents ----

void TWPCustomRtfEdit::DropFile(const QString& fileName, int x, int y) {
  if (fileName.isEmpty() || !BeforeChange()) return;
  // The cursor moves to the drop point before OnDropFile is asked. The handler can set proceed to
  // false to stop the drop.
  engine_->SetCursorToPoint(LayoutX(x), LayoutY(y), true, false);
  bool proceed = true;
  if (OnDropFile) OnDropFile(this, fileName, proceed);
  if (!proceed) return;
  const QString ext = QFileInfo(fileName).suffix().toUpper();
  // RTF, HTM, HTML and TXT files, matched by upper-cased extension, replace the whole text. Other
  // files become embedded objects when one can be made, and OnChange fires in either case.
  if (ext == QLatin1String("RTF") || ext == QLatin1String("HTM") || ext == QLatin1String("HTML") ||
      ext == QLatin1String("TXT")) {
    LoadFromFile(fileName);
  } else if (TWPObject* object = CreateObjectForFile(this, fileName, false)) {
    object->SetWriteRTFMode(wobBoth);
    object->SetParentColor(false);
    object->SetParentFont(false);
    objectEnv_->InsertComponent(object);
    Refresh();
  }
  Changed();
}

void TWPCustomRtfEdit::PrepareObject(QObject* object, bool&) {
  auto* o = qobject_cast<TWPObject*>(object);
  // Only TWPObject instances with unloaded contents and a stream name are handled.
  if (!o || o->ContentsLoaded() || o->GetStreamName().isEmpty()) return;
  // A linked file is taken from the document's folder only: the folder of
  // HTMLFilePath, else the folder the text was last loaded from. A pasted or
  // dropped text names files relative to the same folder.
  QString folder = !HTMLFilePath.isEmpty() ? HTMLFilePath : engine_->HTMLFilePath;
  if (folder.isEmpty()) folder = engine_->LastLoadDirectory;
  if (folder.isEmpty()) return;
  try {
    // Exceptions while loading are swallowed, and the object stays without its contents.
    o->LoadLinkedFile(folder);
  } catch (...) {
  }
}
