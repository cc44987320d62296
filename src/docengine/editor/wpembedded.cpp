// The window controls of embedded objects; see wpembedded.h.
#include "docengine/editor/wpembedded.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include "docengine/model/wpcontrols.h"

namespace {

// Turns the model's font into a QFont; a null font gives a default QFont. A negative height is
// used as pixels directly, and a positive one is scaled in integer arithmetic, so 20 gives a
// 15-pixel font. A zero height keeps the default size.
QFont FontOf(const TWPObjectFont* f) {
  QFont font;
  if (!f) return font;
  font.setFamily(f->GetName());
  const int h = f->GetHeight();
  if (h < 0) font.setPixelSize(-h);
  else if (h > 0) font.setPixelSize(h * 3 / 4);  // a cell height: the character is about 3/4 of it
  font.setBold(f->GetStyle() & TWPObjectFont::fsBold);
  font.setItalic(f->GetStyle() & TWPObjectFont::fsItalic);
  font.setUnderline(f->GetStyle() & TWPObjectFont::fsUnderline);
  font.setStrikeOut(f->GetStyle() & TWPObjectFont::fsStrikeOut);
  return font;
}

}  // namespace

TWPEmbeddedControl::TWPEmbeddedControl(TWPObject* object, QWidget* widget) : object_(object), widget_(widget) {
  widget->hide();
  // The widget carries a pointer back to its model object as the "wpObject" property.
  widget->setProperty("wpObject", QVariant::fromValue<QObject*>(object));
  widget->installEventFilter(this);
  // findChildren returns every descendant that exists now, so focus and mouse events from inner
  // parts, such as a combo box's own line edit, also reach eventFilter. Children created later get
  // no filter.
  for (QWidget* child : widget->findChildren<QWidget*>()) child->installEventFilter(this);
  if (auto* e = qobject_cast<QLineEdit*>(widget)) {
    e->setFrame(true);  // a single border
    // textEdited fires only for user edits, not for the setText in SyncFromObject, so syncing the
    // text in never echoes it back.
    connect(e, &QLineEdit::textEdited, this, [this] { TakeFromWidget(); });
  } else if (auto* c = qobject_cast<QComboBox*>(widget)) {
    // Both combo signals also fire when SyncFromObject calls setCurrentIndex or setEditText; the
    // syncing_ flag in TakeFromWidget stops those from writing back.
    connect(c, &QComboBox::currentIndexChanged, this, [this] { TakeFromWidget(); });
    connect(c, &QComboBox::editTextChanged, this, [this] { TakeFromWidget(); });
  } else if (auto* b = qobject_cast<QCheckBox*>(widget)) {
    // clicked comes from user clicks only, not from setChecked.
    connect(b, &QCheckBox::clicked, this, [this] { TakeFromWidget(); });
  } else if (auto* m = qobject_cast<QPlainTextEdit*>(widget)) {
    // textChanged also fires on setPlainText, so this path relies on the syncing_ guard.
    connect(m, &QPlainTextEdit::textChanged, this, [this] { TakeFromWidget(); });
  }
}

// The control owns its widget. QPointer holds null if a parent already deleted the widget, and
// deleting null does nothing.
TWPEmbeddedControl::~TWPEmbeddedControl() { delete widget_.data(); }

bool TWPEmbeddedControl::IsVisible() const { return visible_; }

void TWPEmbeddedControl::SetVisible(bool on) {
  // visible_ keeps the requested state, but the widget is shown only while it also has a parent. A
  // control asked to show before SetParentControl appears once it is reparented.
  visible_ = on;
  if (widget_) widget_->setVisible(on && widget_->parentWidget());
}

QRect TWPEmbeddedControl::Bounds() const { return widget_ ? widget_->geometry() : QRect(); }

void TWPEmbeddedControl::SetBounds(const QRect& r) {
  if (widget_) widget_->setGeometry(r);
}

QObject* TWPEmbeddedControl::ParentControl() const { return widget_ ? widget_->parentWidget() : nullptr; }

void TWPEmbeddedControl::SetParentControl(QObject* parent) {
  if (!widget_) return;
  auto* w = qobject_cast<QWidget*>(parent);
  if (w == widget_->parentWidget()) return;
  // A parent that is not a QWidget, or null, detaches the widget. Qt hides a reparented widget, so
  // visibility is applied again from visible_.
  widget_->setParent(w);
  widget_->setVisible(visible_ && w);
}

void TWPEmbeddedControl::Update() {
  // Paints at once rather than queuing an update, and only while the widget is shown.
  if (widget_ && widget_->isVisible()) widget_->repaint();
}

int TWPEmbeddedControl::PreferredHeight() const { return widget_ ? widget_->sizeHint().height() : 0; }

void TWPEmbeddedControl::TakeMouseEvents(bool down, bool move, bool up, bool click, bool dblClick) {
  // Index 0 is down, 1 move, 2 up, 3 click and 4 double click; eventFilter reads these flags to
  // decide which object callbacks fire.
  mouse_[0] = down;
  mouse_[1] = move;
  mouse_[2] = up;
  mouse_[3] = click;
  mouse_[4] = dblClick;
}

void TWPEmbeddedControl::SyncFromObject() {
  if (!widget_ || !object_ || syncing_) return;
  // While syncing_ is set, widget signals raised by the setters below reach TakeFromWidget and
  // return at once, so half-synced values never flow back into the object.
  syncing_ = true;
  widget_->setFont(FontOf(object_->GetFont()));
  const TColor c = object_->GetColor();
  if (c >= 0) {  // system colours keep the palette's own
    QPalette p = widget_->palette();
    // TColor holds red in the low byte, green in the next and blue in the third, so 0x0000FF gives
    // pure red.
    p.setColor(QPalette::Base, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    widget_->setPalette(p);
  }
  if (auto* e = qobject_cast<QLineEdit*>(widget_)) {
    auto* o = qobject_cast<TWPOEdit*>(object_);
    if (o && e->text() != o->GetText()) e->setText(o->GetText());
  } else if (auto* cb = qobject_cast<QComboBox*>(widget_)) {
    auto* o = qobject_cast<TWPOComboBox*>(object_);
    if (o) {
      QStringList current;
      for (int i = 0; i < cb->count(); ++i) current << cb->itemText(i);
      // The list is rebuilt only when it differs, so a resync with the same items keeps the
      // current selection.
      if (current != o->Items()) {
        cb->clear();
        cb->addItems(o->Items());
      }
      // csDropDown and csSimple allow typing; any other style gives a fixed list.
      cb->setEditable(o->GetComboboxStyle() == TWPOComboBox::csDropDown ||
                      o->GetComboboxStyle() == TWPOComboBox::csSimple);
      if (o->StyleApplied()) cb->setCurrentIndex(o->GetItemIndex());
      if (cb->isEditable() && cb->currentText() != o->GetText()) cb->setEditText(o->GetText());
    }
  } else if (auto* b = qobject_cast<QCheckBox*>(widget_)) {
    auto* o = qobject_cast<TWPOCheckBox*>(object_);
    if (o) {
      b->setText(o->GetText());
      b->setChecked(o->GetChecked());
      // taLeftJustify reverses the layout direction, which puts the text to the left of the box.
      b->setLayoutDirection(o->GetAlignment() == TWPOCheckBox::taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
    }
  } else if (auto* m = qobject_cast<QPlainTextEdit*>(widget_)) {
    auto* o = qobject_cast<TWPOMemo*>(object_);
    if (o && m->toPlainText() != o->GetText()) m->setPlainText(o->GetText());
  }
  syncing_ = false;
}

// Copies the widget's value into the matching object and then tells a control object that it
// changed. Calls made while SyncFromObject fills the widget, or while an object setter reenters,
// return at once.
void TWPEmbeddedControl::TakeFromWidget() {
  if (!widget_ || !object_ || syncing_) return;
  syncing_ = true;
  if (auto* e = qobject_cast<QLineEdit*>(widget_)) {
    if (auto* o = qobject_cast<TWPOEdit*>(object_)) o->SetText(e->text());
  } else if (auto* cb = qobject_cast<QComboBox*>(widget_)) {
    if (auto* o = qobject_cast<TWPOComboBox*>(object_)) o->ControlSelected(cb->currentIndex(), cb->currentText());
    // The early return skips the shared reset below, so the flag is cleared here.
    syncing_ = false;
    return;  // ControlSelected reported the change
  } else if (auto* b = qobject_cast<QCheckBox*>(widget_)) {
    if (auto* o = qobject_cast<TWPOCheckBox*>(object_)) o->SetChecked(b->isChecked());
  } else if (auto* m = qobject_cast<QPlainTextEdit*>(widget_)) {
    // The memo text is split at each '\n' into lines; an empty text gives one empty line.
    if (auto* o = qobject_cast<TWPOMemo*>(object_)) o->SetLines(m->toPlainText().split(u'\n'));
  }
  syncing_ = false;
  // ControlChanged runs after syncing_ is cleared, so if it resyncs the widget, SyncFromObject is
  // not blocked.
  if (auto* o = qobject_cast<TWPOControlObject*>(object_)) o->ControlChanged();
}

// Always returns false, so the widget still handles every event; the filter only passes notices on
// to the object.
bool TWPEmbeddedControl::eventFilter(QObject* watched, QEvent* event) {
  TWPObject* o = object_;
  if (!o) return false;
  switch (event->type()) {
    case QEvent::FocusOut:
      // Losing focus on the widget itself always ends editing. For a child it ends editing only
      // when focus left the whole widget, so moving between a combo box's parts keeps the object
      // active.
      if (watched == widget_ || (widget_ && !widget_->isAncestorOf(QApplication::focusWidget()))) o->Deactivate();
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      auto* m = static_cast<QMouseEvent*>(event);
      // The position is relative to the watched object, which may be a child, not the outer
      // widget.
      const QPoint p = m->position().toPoint();
      // For a move event button() is Qt::NoButton, so 0 is passed.
      const int button = int(m->button());
      if (event->type() == QEvent::MouseButtonPress && mouse_[0] && o->OnMouseDown) o->OnMouseDown(o, button, p.x(), p.y());
      if (event->type() == QEvent::MouseMove && mouse_[1] && o->OnMouseMove) o->OnMouseMove(o, button, p.x(), p.y());
      if (event->type() == QEvent::MouseButtonRelease) {
        if (mouse_[2] && o->OnMouseUp) o->OnMouseUp(o, button, p.x(), p.y());
        // A click is reported on every release while enabled, wherever the release happened.
        if (mouse_[3] && o->OnClick) o->OnClick(o);
      }
      if (event->type() == QEvent::MouseButtonDblClick && mouse_[4] && o->OnDblClick) o->OnDblClick(o);
      break;
    }
    default:
      break;
  }
  return false;
}

// Picks the widget by object type. Objects that are not TWPObject, or not one of the four control
// types, get null.
std::unique_ptr<TWPWindowControl> MakeEmbeddedControl(TWPObjectBase* base) {
  auto* object = qobject_cast<TWPObject*>(base);
  QWidget* widget = nullptr;
  if (qobject_cast<TWPOEdit*>(base)) widget = new QLineEdit;
  else if (qobject_cast<TWPOComboBox*>(base)) widget = new QComboBox;
  else if (qobject_cast<TWPOCheckBox*>(base)) widget = new QCheckBox;
  else if (qobject_cast<TWPOMemo*>(base)) widget = new QPlainTextEdit;
  if (!widget || !object) return nullptr;
  return std::make_unique<TWPEmbeddedControl>(object, widget);
}

// Model objects get their controls through MakeEmbeddedControl only after this call.
void WPEmObjEditorInit() { SetWindowControlFactory(MakeEmbeddedControl); }
