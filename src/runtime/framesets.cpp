// Frame sets (see framesets.h).
#include "runtime/framesets.h"

#include <QFrame>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QWidget>

#include "core/codec.h"
#include "core/convert.h"
#include "core/statuscodes.h"
#include "platform/safefile.h"
#include "runtime/filenames.h"
#include "runtime/mainwindow.h"
#include "runtime/openfiles.h"
#include "runtime/runtime.h"
#include "runtime/sfdfile.h"
#include "runtime/fileresolve.h"
#include "runtime/sitetrust.h"
#include "runtime/webfetch.h"
#include "runtime/windowlists.h"

namespace {

// Set to true only for the raises and showing inside ShowFrameSet and reset at its end, so a
// ShowFrameSet or HideAllFrameSets reached while those run returns at once and does not hide the
// bars being shown.
bool g_showing = false;  // ShowFrameSet is at work: HideAllFrameSets waits
// OpenFrameSet is opening the frames' files: the set is shown once they are in.
bool g_openingFrames = false;

// What the file gives an entry beyond the shared table: its default frame and
// each frame's file and heading. Owner tells which loaded set it belongs to,
// so an entry filled by other means reads as plain frames.
struct FrameSetExtra {
  // Compared with the entry's Name in ExtraOf: when they differ, the entry reads as having no
  // default frame, no frame files and headings on every frame.
  QString Owner;
  QString DefaultFrame;
  // Index i belongs to Frames[i] of the same table entry; LoadFrameSetFile fills both from the
  // same layout frame.
  std::array<QString, SfdMaxFrames> FileName;
  std::array<bool, SfdMaxFrames> NoHead{};
};
// One extra per table entry, at the set number minus one, so entry 3 of Windows().FrameSetTable
// uses extras[2]; built on first use and never cleared by the runtime reset.
std::array<FrameSetExtra, FrameSetCount>& FrameExtras() {
  static std::array<FrameSetExtra, FrameSetCount> extras;
  return extras;
}

FrameFileOpener& FrameOpener() {
  static FrameFileOpener opener;
  return opener;
}
TargetFrameSetter& TargetSetter() {
  static TargetFrameSetter setter;
  return setter;
}
// Without an installed setter the default frame is not passed on anywhere.
void SetTargetFrame(const QString& frame) {
  if (TargetSetter()) TargetSetter()(frame);
}

// The frame names live in the flags of the window kinds that can be framed.
WindowEditFlags* FrameFlagsOf(QWidget* form) {
  WindowKind* kind = WindowKindOf(form);
  return kind ? kind->Flags(form) : nullptr;
}

bool SameFrameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The document area the frames divide; nullptr without a main window.
QMdiArea* FrameArea() {
  QMainWindow* main = MainWindow();
  return main ? qobject_cast<QMdiArea*>(main->centralWidget()) : nullptr;
}

// Where the bars live: the document area's viewport, which shares the frames'
// origin; the main window itself when it has no document area.
QWidget* DividerHost() {
  if (QMdiArea* area = FrameArea()) return area->viewport();
  return MainWindow();
}

// The size the frame-set file's layout is computed against. Without a document area the main
// window's height loses the heights of a visible Panel1 and MainToolbar: 800 high with a visible
// 40-pixel tool bar gives 760, and never less than 0.
QSize FrameAreaSize() {
  if (QMdiArea* area = FrameArea()) return area->viewport()->size();
  if (QMainWindow* main = MainWindow()) {
    int height = main->height();
    for (const char* name : {"Panel1", "MainToolbar"}) {
      const auto* panel = main->findChild<QWidget*>(QString::fromLatin1(name));
      if (panel && panel->isVisible()) height -= panel->height();
    }
    return {main->width(), qMax(0, height)};
  }
  return {1000, 700};  // no main window (tests): a fixed area
}

// Found by address, 1-based: &table[2] gives 3. Any pointer outside the table gives 0.
int FrameSetNumber(const TFrameSet* set) {
  auto& table = Windows().FrameSetTable;
  for (int i = 0; i < FrameSetCount; ++i)
    if (&table[size_t(i)] == set) return i + 1;
  return 0;
}

// Returns the shared empty extra for a set outside the table, an unnamed entry, or an entry whose
// extra was filled for another name.
const FrameSetExtra& ExtraOf(const TFrameSet* set) {
  static const FrameSetExtra none;
  const int number = FrameSetNumber(set);
  if (number == 0) return none;
  const FrameSetExtra& extra = FrameExtras()[size_t(number - 1)];
  return !set->Name.isEmpty() && extra.Owner == set->Name ? extra : none;
}

// Free entries (empty Name) give nullptr, so a bar whose set was closed drags nothing.
TFrameSet* FrameSetByNumber(int number) {
  if (number < 1 || number > FrameSetCount) return nullptr;
  TFrameSet& set = Windows().FrameSetTable[size_t(number - 1)];
  return set.Name.isEmpty() ? nullptr : &set;
}

// A 5-pixel bar between two frames; pressing and moving it drags it.
class TFrameDivider final : public QFrame {
 public:
  // The bar keeps its set's number, not a pointer, and finds the set again on every move.
  // SideBySide chooses the horizontal split cursor and the x axis of the drag.
  TFrameDivider(QWidget* host, int setNumber, bool sideBySide)
      : QFrame(host), setNumber_(setNumber), sideBySide_(sideBySide) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    setCursor(sideBySide ? Qt::SplitHCursor : Qt::SplitVCursor);
    setProperty("Tag", setNumber);
  }
  bool SideBySide() const { return sideBySide_; }

 protected:
  // Only the left button starts a drag; other buttons go to QFrame. The global position is kept so
  // the delta does not depend on the bar moving under the pointer.
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return QFrame::mousePressEvent(event);
    pressed_ = true;
    last_ = event->globalPosition().toPoint();
  }
  // The delta is along the drag axis: a side-by-side bar pressed at x 100 and moved to x 107 gives
  // 7. The bar's index is looked up in its set's Dividers each time; a bar no longer listed there
  // does nothing.
  void mouseMoveEvent(QMouseEvent* event) override {
    if (!pressed_) return;
    const QPoint at = event->globalPosition().toPoint();
    const int delta = sideBySide_ ? at.x() - last_.x() : at.y() - last_.y();
    if (delta == 0) return;
    TFrameSet* set = FrameSetByNumber(setNumber_);
    if (!set) return;
    int index = -1;
    for (int i = 0; i < int(set->Dividers.size()); ++i)
      if (set->Dividers[size_t(i)] == this) index = i;
    if (index < 0) return;
    FrameDividerDrag(setNumber_, index, delta);
    // What the drag could not take stays with the pointer for the next move.
    last_ = event->globalPosition().toPoint();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    pressed_ = false;
    QFrame::mouseReleaseEvent(event);
  }

 private:
  int setNumber_;
  bool sideBySide_;
  bool pressed_ = false;
  QPoint last_;
};

// The window of a framed form in the document area (its child window), or the form.
QWidget* FrameHost(QWidget* form) { return WindowFrame(form); }

// A child window in the document area first gets a fixed size, so the user cannot resize it away
// from its frame.
void ApplyFrameBounds(QWidget* form, const TFrameInfo& frame) {
  QWidget* host = FrameHost(form);
  if (!host) return;
  if (qobject_cast<QMdiSubWindow*>(host)) host->setFixedSize(frame.Width, frame.Height);
  // One pixel short first, so that the window always takes a resize.
  host->setGeometry(frame.Left, frame.Top, frame.Width, qMax(0, frame.Height - 1));
  host->setGeometry(frame.Left, frame.Top, frame.Width, frame.Height);
}

// A framed child window: no sizing, no minimise or maximise buttons, and in a
// frame without heading no caption bar. The flags it had are kept to give back.
void FitToFrame(QWidget* form, bool noHead) {
  // The unframed flags and the minimum and maximum sizes are saved on the first fit only, before
  // ApplyFrameBounds fixes the size, so later fits do not overwrite them with framed values.
  auto* sub = qobject_cast<QMdiSubWindow*>(FrameHost(form));
  if (!sub) return;
  if (!sub->property("VelmoraUnframedFlags").isValid()) {
    sub->setProperty("VelmoraUnframedFlags", int(sub->windowFlags()));
    sub->setProperty("VelmoraUnframedMin", sub->minimumSize());
    sub->setProperty("VelmoraUnframedMax", sub->maximumSize());
  }
  // Back to normal state first, so that the geometry set afterwards applies to the window.
  if (sub->isMaximized() || sub->isMinimized()) sub->showNormal();
  Qt::WindowFlags flags = Qt::SubWindow;
  if (noHead) flags |= Qt::FramelessWindowHint;
  else flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  // setWindowFlags hides the window, so it is called only when the flags differ, and a visible
  // window is shown again.
  if (sub->windowFlags() != flags) {
    const bool visible = sub->isVisible();
    sub->setWindowFlags(flags);
    if (visible) sub->show();  // a change of flags hides a window
  }
}

// Does nothing for a window FitToFrame never changed. The properties are cleared after restoring,
// so a later fit saves the window's state afresh.
void UnfitFromFrame(QWidget* form) {
  auto* sub = qobject_cast<QMdiSubWindow*>(FrameHost(form));
  if (!sub || !sub->property("VelmoraUnframedFlags").isValid()) return;
  const auto flags = Qt::WindowFlags(sub->property("VelmoraUnframedFlags").toInt());
  sub->setMinimumSize(sub->property("VelmoraUnframedMin").toSize());
  sub->setMaximumSize(sub->property("VelmoraUnframedMax").toSize());
  for (const char* name : {"VelmoraUnframedFlags", "VelmoraUnframedMin", "VelmoraUnframedMax"})
    sub->setProperty(name, QVariant());
  if (sub->windowFlags() != flags) {
    const bool visible = sub->isVisible();
    sub->setWindowFlags(flags);
    if (visible) sub->show();
  }
}

// The loaded set that a name stands for: its name or the file it was read from.
TFrameSet* FindLoadedFrameSet(const QString& name) {
  // The set's name is tried first, then the file it was read from.
  if (TFrameSet* set = FindFrameSet(name)) return set;
  for (TFrameSet& set : Windows().FrameSetTable)
    if (!set.Name.isEmpty() && SameFileName(set.FileName, name)) return &set;
  return nullptr;
}

// Reads a frame-set file into the first free entry; nullptr with ErrorCode set.
TFrameSet* LoadFrameSetFile(const QString& fileName) {
  RunTimeState& rt = Rt();
  QString local = fileName;
  if (!FileExists(local)) {
    QString fetched;
    FetchUrl(fileName, fetched);
    if (fetched.isEmpty() || !FileExists(fetched)) {
      rt.ErrorCode = ErrFileNotFound;
      return nullptr;
    }
    local = fetched;
  }
  TFrameSet* entry = nullptr;
  for (TFrameSet& set : Windows().FrameSetTable)
    if (set.Name.isEmpty()) {
      entry = &set;
      break;
    }
  if (!entry) {
    rt.ErrorCode = ErrMemoryFull;
    return nullptr;
  }
  QByteArray bytes;
  // One byte over the limit is read so that a file too large can be told from one that fits
  // exactly. Such a file is then given ErrInvalidFormat without parsing.
  if (!ReadFileBounded(LocalFileName(local), SfdMaxFileSize + 1, bytes)) {
    rt.ErrorCode = ErrPermissionDenied;
    return nullptr;
  }
  const QSize area = FrameAreaSize();
  const SfdLayout layout = bytes.size() > SfdMaxFileSize
                               ? SfdLayout{ErrInvalidFormat, {}, {}, {}}
                               : ParseFrameSetText(codec::decodePlainText(bytes), area.width(), area.height());
  if (layout.ErrorCode != 0) {
    rt.ErrorCode = layout.ErrorCode;
    return nullptr;
  }
  *entry = TFrameSet();
  entry->Name = CacheNameToUrl(local);
  entry->FileName = LocalFileName(local);
  FrameSetExtra& extra = FrameExtras()[size_t(FrameSetNumber(entry) - 1)];
  extra = FrameSetExtra();
  extra.Owner = entry->Name;
  extra.DefaultFrame = layout.DefaultFrame;
  for (int i = 0; i < layout.Frames.size(); ++i) {
    const SfdFrame& f = layout.Frames[i];
    TFrameInfo& frame = entry->Frames[size_t(i)];
    frame.Name = f.Name;
    extra.FileName[size_t(i)] = f.FileName;
    extra.NoHead[size_t(i)] = f.NoHead;
    frame.Top = f.Bounds.top();
    frame.Left = f.Bounds.left();
    frame.Width = f.Bounds.width();
    frame.Height = f.Bounds.height();
  }
  const int number = FrameSetNumber(entry);
  QWidget* host = DividerHost();
  for (int i = 0; i < layout.Dividers.size(); ++i) {
    // Bars start hidden on the divider host; ShowFrameSet shows them.
    auto* bar = new TFrameDivider(host, number, layout.Dividers[i].SideBySide);
    bar->hide();
    bar->setGeometry(layout.Dividers[i].Bounds);
    entry->Dividers[size_t(i)] = bar;
  }
  if (!layout.DefaultFrame.isEmpty()) SetTargetFrame(layout.DefaultFrame);
  ShowFrameSet(entry->Name);
  return entry;
}

}  // namespace

TFrameSet* FindFrameSet(const QString& name) {
  if (name.isEmpty()) return nullptr;
  for (TFrameSet& set : Windows().FrameSetTable)
    if (SameFrameName(set.Name, name)) return &set;
  return nullptr;
}

void SetFrameFileOpener(FrameFileOpener opener) { FrameOpener() = std::move(opener); }
void SetTargetFrameSetter(TargetFrameSetter setter) { TargetSetter() = std::move(setter); }

// A set already loaded is only made current and shown. A new one is loaded, and each frame's file
// is then opened through the installed opener.
bool OpenFrameSet(const QString& name) {
  RunTimeState& rt = Rt();
  rt.ErrorCode = 0;
  QString setName;
  if (TFrameSet* loaded = FindLoadedFrameSet(name)) {
    setName = loaded->Name;
  } else {
    // A set from the web opens nothing unless its site is trusted.
    if (!WebSiteTrusted(name)) {
      rt.ErrorCode = ErrPermissionDenied;
      return false;
    }
    TFrameSet* set = LoadFrameSetFile(name);
    if (!set) return false;
    setName = set->Name;
    rt.CurrentFrameSet = setName;
    // While the frames' files open, ShowFrameSet does nothing (PlaceInFrame calls it for each
    // window). The earlier value is restored so an outer opening stays in effect.
    const bool opening = g_openingFrames;
    g_openingFrames = true;
    for (int i = 0; i < SfdMaxFrames; ++i) {
      // Each GET can pump messages: the set is looked for again every time.
      TFrameSet* current = FindFrameSet(setName);
      if (!current) break;
      const QString frameName = current->Frames[size_t(i)].Name;
      const QString file = ExtraOf(current).FileName[size_t(i)].trimmed();
      if (frameName.isEmpty() || file.isEmpty()) continue;
      if (FrameOpener()) FrameOpener()(frameName, file);
    }
    g_openingFrames = opening;
    // A frame whose file fails stays empty; the set still opens.
    rt.ErrorCode = rt.StateCode = 0;
    if (!FindFrameSet(setName)) {
      rt.ErrorCode = ErrFileNotFound;  // closed by one of its own files
      return false;
    }
  }
  rt.CurrentFrameSet = setName;
  ShowFrameSet(setName);
  const OpenOptions in = CurrentOpenOptions();
  // The set enters the navigation history unless the display is locked, history is being
  // navigated, or navigation is off.
  if (!in.DisplayLock && !Windows().NavigatingHistory && in.NavigationOn) AddToNavigationHistory(setName);
  return rt.ErrorCode == 0;
}

// The bars are hidden and deleted later, then each frame's window is released and closed. The
// entry is cleared last, together with the current, shown and file names that name it.
void CloseFrameSet(const QString& name) {
  TFrameSet* set = FindLoadedFrameSet(name);
  if (!set) {
    Rt().ErrorCode = ErrFileNotFound;
    return;
  }
  const QString setName = set->Name;
  for (auto& divider : set->Dividers) {
    if (divider) {
      divider->hide();
      divider->deleteLater();
    }
    divider = nullptr;
  }
  // The windows are collected as guarded pointers first: RemoveFromFrame clears frame.Window, and
  // closing one window can delete others.
  QList<QPointer<QWidget>> windows;
  for (TFrameInfo& frame : set->Frames)
    if (frame.Window) windows << frame.Window;
  for (const QPointer<QWidget>& window : windows) {
    if (!window) continue;
    WindowKind* kind = WindowKindOf(window);
    // The system closes them: a screen is not asked.
    if (kind) kind->ReleaseForRoom(window, kind->FileName(window));
    RemoveFromFrame(window);
    // A window that refuses to close is left open, and the next one is tried.
    if (kind ? !kind->Close(window) : !window->close()) continue;
    if (window && !kind) window->deleteLater();
  }
  // Looked up again by name, since closing the windows may already have cleared the entry.
  if (TFrameSet* again = FindFrameSet(setName)) {
    if (SameFrameName(Rt().CurrentFrameSet, setName)) {
      Rt().CurrentFrameSet.clear();
      SetTargetFrame(QString());
    }
    if (SameFrameName(Rt().CurrentFileName, setName)) Rt().CurrentFileName.clear();
    if (SameFrameName(Rt().ShownFrameSet, setName)) Rt().ShownFrameSet.clear();
    *again = TFrameSet();
  }
}

// Only the bars of every set are hidden; the frames' windows stay where they are.
void HideAllFrameSets() {
  if (g_showing) return;
  for (TFrameSet& set : Windows().FrameSetTable)
    for (auto& divider : set.Dividers)
      if (divider) divider->hide();
  Rt().ShownFrameSet.clear();
}

// Does nothing while a show is under way or frames are being opened. Every other set's bars are
// hidden first, and the frames' windows are raised in order.
void ShowFrameSet(const QString& name) {
  if (g_showing || g_openingFrames) return;
  TFrameSet* set = FindFrameSet(name);
  if (!set) return;
  HideAllFrameSets();
  g_showing = true;
  for (TFrameInfo& frame : set->Frames) {
    // The first unnamed frame ends the list.
    if (frame.Name.isEmpty()) break;
    if (QWidget* window = frame.Window.data()) {
      QWidget* host = FrameHost(window);
      const bool enabled = window->isEnabled();
      window->setEnabled(false);  // raised, not activated
      if (host) host->raise();
      window->setEnabled(enabled);
    }
  }
  for (auto& divider : set->Dividers) {
    // The first empty slot ends the bars; a bar without a parent is only raised.
    if (!divider) break;
    if (divider->parentWidget()) divider->show();
    divider->raise();
  }
  SetTargetFrame(ExtraOf(set).DefaultFrame);
  // Under a display lock the active window is not brought forward. Otherwise it is shown and
  // brought forward only when it belongs to this set.
  if (!CurrentOpenOptions().DisplayLock) {
    QWidget* child = ActiveChild();
    WindowEditFlags* flags = child ? FrameFlagsOf(child) : nullptr;
    if (flags && SameFrameName(flags->FrameSetName, set->Name)) {
      if (QWidget* host = FrameHost(child)) host->show();
      BringWindowForward(child);
    }
  }
  Rt().ShownFrameSet = set->Name;
  g_showing = false;
}

// An empty name or "NOFRAME" leaves the form unframed. Only the current set is searched, and only
// its first frame of that name is used. A window already in that frame is removed from it first.
void PlaceInFrame(const QString& frameName, QWidget* form) {
  if (!form || frameName.isEmpty() || SameFrameName(frameName, QStringLiteral("NOFRAME"))) return;
  const QString setName = Rt().CurrentFrameSet;
  TFrameSet* set = FindFrameSet(setName);
  if (!set) return;
  for (size_t i = 0; i < set->Frames.size(); ++i) {
    TFrameInfo& frame = set->Frames[i];
    if (frame.Name.isEmpty()) break;
    if (!SameFrameName(frame.Name, frameName) || frame.Window == form) continue;
    if (frame.Window) RemoveFromFrame(frame.Window);
    frame.Window = form;
    FitToFrame(form, ExtraOf(set).NoHead[i]);
    ApplyFrameBounds(form, frame);
    if (WindowEditFlags* flags = FrameFlagsOf(form)) {
      flags->FrameName = frame.Name;
      flags->FrameSetName = set->Name;
    }
    break;
  }
  // The set is shown even when no frame matched, unless the display is locked.
  if (!CurrentOpenOptions().DisplayLock) ShowFrameSet(setName);
}

// The form is taken out of every set, not only the current one. CurrentWindow points at it
// meanwhile and is restored afterwards.
void RemoveFromFrame(QWidget* form) {
  if (!form) return;
  QPointer<QWidget> previous = Windows().CurrentWindow;
  Windows().CurrentWindow = form;
  if (WindowEditFlags* flags = FrameFlagsOf(form)) {
    flags->FrameName.clear();
    flags->FrameSetName.clear();
  }
  bool framed = false;
  for (TFrameSet& set : Windows().FrameSetTable)
    for (TFrameInfo& frame : set.Frames)
      if (frame.Window == form) {
        frame.Window = nullptr;
        framed = true;
      }
  if (framed) UnfitFromFrame(form);
  Windows().CurrentWindow = previous;
}

// Rectangles of all frames, used or not, and of the bars up to the first empty slot go to
// DragFrameDivider. A result of 0 means nothing moved. Otherwise every bar is moved and only the
// changed frames' windows are resized.
void FrameDividerDrag(int setNumber, int divider, int delta) {
  TFrameSet* set = FrameSetByNumber(setNumber);
  if (!set || divider < 0 || divider >= int(set->Dividers.size()) || !set->Dividers[size_t(divider)]) return;
  QVector<QRect> frames;
  for (const TFrameInfo& frame : set->Frames) frames << QRect(frame.Left, frame.Top, frame.Width, frame.Height);
  QVector<SfdDivider> bars;
  for (const auto& bar : set->Dividers) {
    if (!bar) break;
    const auto* panel = dynamic_cast<const TFrameDivider*>(bar.data());
    // A bar that is not a TFrameDivider counts as side by side when it is no wider than it is
    // high: 5 by 300 is side by side.
    bars << SfdDivider{bar->geometry(), panel ? panel->SideBySide() : bar->width() <= bar->height()};
  }
  if (DragFrameDivider(frames, bars, divider, delta) == 0) return;
  for (int i = 0; i < bars.size(); ++i) set->Dividers[size_t(i)]->setGeometry(bars[i].Bounds);
  for (int i = 0; i < int(set->Frames.size()); ++i) {
    TFrameInfo& frame = set->Frames[size_t(i)];
    const QRect r = frames[i];
    if (r == QRect(frame.Left, frame.Top, frame.Width, frame.Height)) continue;
    frame.Left = r.left(), frame.Top = r.top(), frame.Width = r.width(), frame.Height = r.height();
    if (frame.Window) ApplyFrameBounds(frame.Window, frame);
  }
}

// For "Main[layout.sfd" the frame is "Main" and "layout.sfd" is resolved as an SFD file and opened
// first. A failed open clears ErrorCode and returns ErrFileNotFound. Then the frame must be named
// in the current set.
int CheckFrameName(const QString& arg, QString& frame) {
  frame = arg;
  const qsizetype open = arg.indexOf(u'[');
  if (open >= 0) {
    frame = arg.left(open).trimmed();
    QString full, kind = QStringLiteral("SFD");
    ResolveOpenOrFile(arg.mid(open + 1).trimmed(), full, kind);
    if (full.isEmpty() || !OpenFrameSet(full)) {
      Rt().ErrorCode = 0;
      return ErrFileNotFound;
    }
  }
  if (Rt().CurrentFrameSet.isEmpty()) return ErrFileNotFound;
  if (TFrameSet* set = FindFrameSet(Rt().CurrentFrameSet))
    for (const TFrameInfo& frameInfo : set->Frames)
      if (!frameInfo.Name.isEmpty() && SameFrameName(frameInfo.Name, frame)) return 0;
  return ErrFrameNotFound;
}
