// The shared part of the controls (see vocontrol.h) and the control font.
#include "controls/vocontrol.h"

#include <QMetaProperty>
#include <cmath>

#include "controls/scaling.h"
#include "core/numeric.h"

// ---- TVOFont ----

TVOFont::TVOFont(QWidget* owner) : QObject(owner), widget_(owner) { setObjectName(QStringLiteral("Font")); }

// TVOFont keeps no font state of its own. Every getter and setter reads or replaces the owning
// widget's QFont, so a change made directly on the widget shows up here too.
QString TVOFont::GetName() const { return widget_->font().family(); }

void TVOFont::SetName(const QString& name) {
  QFont f = widget_->font();
  f.setFamily(name);
  widget_->setFont(f);
}

// A font set in pixels has no point size (pointSizeF() is not positive), so its pixels are
// converted at 96 per inch. For example, 16 px gives MulDiv(16, 72, 96) = 12 pt.
int TVOFont::GetSize() const {
  const QFont f = widget_->font();
  if (f.pointSizeF() > 0) return int(std::lround(f.pointSizeF()));
  return MulDiv(f.pixelSize(), 72, 96);
}

// A zero or negative size is ignored, so the font keeps its size rather than taking an invalid
// one.
void TVOFont::SetSize(int points) {
  if (points <= 0) return;
  QFont f = widget_->font();
  f.setPointSize(points);
  widget_->setFont(f);
}

// The height is the negative pixel size at 96 per inch: 12 pt gives -16.
int TVOFont::GetHeight() const { return -MulDiv(GetSize(), 96, 72); }

// The sign is dropped, so both 16 and -16 set 12 pt. A result of zero is ignored by SetSize.
void TVOFont::SetHeight(int height) { SetSize(MulDiv(height < 0 ? -height : height, 72, 96)); }

ControlTypes::TFontStyles TVOFont::GetStyle() const {
  const QFont f = widget_->font();
  ControlTypes::TFontStyles s;
  if (f.bold()) s |= ControlTypes::fsBold;
  if (f.italic()) s |= ControlTypes::fsItalic;
  if (f.underline()) s |= ControlTypes::fsUnderline;
  if (f.strikeOut()) s |= ControlTypes::fsStrikeOut;
  return s;
}

// All four flags are written, so any style missing from the set is switched off.
void TVOFont::SetStyle(ControlTypes::TFontStyles style) {
  QFont f = widget_->font();
  f.setBold(style & ControlTypes::fsBold);
  f.setItalic(style & ControlTypes::fsItalic);
  f.setUnderline(style & ControlTypes::fsUnderline);
  f.setStrikeOut(style & ControlTypes::fsStrikeOut);
  widget_->setFont(f);
}

// ---- VOControl ----

VOControl::VOControl(QWidget* self, bool scalable)
    : self_(self), font_(new TVOFont(self)), scalable_(scalable) {}

// font_ is not deleted here, because TVOFont is created with the widget as its QObject parent, and
// Qt deletes it together with the widget.
VOControl::~VOControl() = default;

// Cross-casts from the QObject side to the VOControl base. It gives nullptr for a null pointer and
// for any object whose class does not also derive from VOControl.
VOControl* AsVOControl(QObject* object) { return dynamic_cast<VOControl*>(object); }

// These base versions use the Font sub-object. The overrides can read and set another font
// instead.
int VOControl::ScalingFontSize() const { return font_->GetSize(); }
void VOControl::SetScalingFontSize(int points) { font_->SetSize(points); }

// The unscaled bounds and font size are saved on the first zoom only, so every later zoom scales
// from the 100 % values instead of compounding. The font follows only when the control does not
// use its parent's font and a size was saved: 10 pt at 150 becomes MulDiv(10, 150, 100) = 15 pt.
void VOControl::ScaleTo(int percent) {
  if (!OriginalGeometry.Saved) SaveOriginalBounds(self_, OriginalGeometry, ScalingFontSize());
  ZoomPercent = percent;
  ApplyScale(self_, OriginalGeometry, percent, GraphicControl());
  if (!ParentFont && OriginalGeometry.FontSize > 0) SetScalingFontSize(MulDiv(OriginalGeometry.FontSize, percent, 100));
}

// Each setter changes one coordinate and keeps the other. The width and height setters clamp
// negative values to 0.
void VOControl::VoSetLeft(int v) { self_->move(v, self_->y()); }
void VOControl::VoSetTop(int v) { self_->move(self_->x(), v); }
void VOControl::VoSetWidth(int v) { self_->resize(qMax(0, v), self_->height()); }
void VOControl::VoSetHeight(int v) { self_->resize(self_->width(), qMax(0, v)); }

// A control is visible unless it was hidden on purpose; whether its window is
// on the screen yet is its parent's business.
bool ControlVisible(const QWidget* w) { return !(w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide)); }

bool VOControl::VoVisible() const { return ControlVisible(self_); }

// Hiding always happens at once. Showing happens only for a control that has a parent and is
// hidden on purpose, so setting Visible never opens a control as a top-level window.
void VOControl::VoSetVisible(bool v) {
  if (!v) self_->hide();
  else if (self_->parentWidget() && !VoVisible()) self_->show();
}

// ---- VoParams ----

QString VoParam(const QStringList& params, const QString& key) {
  // The first line whose text before its first '=' matches the key, ignoring case, wins. The value
  // is everything after that '=', so "COLOR=a=b" gives "a=b". Lines without '=' are skipped, and a
  // missing key and an empty value both give an empty string.
  for (const QString& line : params) {
    const qsizetype eq = line.indexOf(u'=');
    if (eq >= 0 && QStringView(line).left(eq).compare(key, Qt::CaseInsensitive) == 0) return line.mid(eq + 1);
  }
  return QString();
}

// Only the first matching line changes, and it keeps the case of its existing key. For example,
// ("width", "80") on no match appends "WIDTH=80".
void SetVoParam(QStringList& params, const QString& key, const QString& value) {
  for (qsizetype i = 0; i < params.size(); ++i) {
    const qsizetype eq = params[i].indexOf(u'=');
    if (eq >= 0 && QStringView(params[i]).left(eq).compare(key, Qt::CaseInsensitive) == 0) {
      if (value.isEmpty()) params.removeAt(i);
      else params[i] = params[i].left(eq + 1) + value;
      return;
    }
  }
  if (!value.isEmpty()) params << key.toUpper() + u'=' + value;
}

// ---- Event pairs ----

namespace {

// The names follow the VO_EVENT_PAIR macro: "Click" gives "OnClickProg" and "OnClickLabel".
QByteArray ProgName(const QString& event) { return ("On" + event + "Prog").toLatin1(); }
QByteArray LabelName(const QString& event) { return ("On" + event + "Label").toLatin1(); }

// Gives the Prog property's index only when both halves of the pair exist, and -1 otherwise or for
// a null control. Qt's property lookup is case-sensitive, so the event name must match the macro
// argument exactly.
int PairIndex(const QObject* control, const QString& event) {
  if (!control) return -1;
  const QMetaObject* m = control->metaObject();
  const int prog = m->indexOfProperty(ProgName(event).constData());
  return prog >= 0 && m->indexOfProperty(LabelName(event).constData()) >= 0 ? prog : -1;
}

}  // namespace

bool HasEventPair(const QObject* control, const QString& event) { return PairIndex(control, event) >= 0; }

// A control without that pair gives an empty Prog and Label.
VOEventPair EventPairOf(const QObject* control, const QString& event) {
  if (PairIndex(control, event) < 0) return {};
  return {control->property(ProgName(event).constData()).toString(),
          control->property(LabelName(event).constData()).toString()};
}

// Both halves are written through the Qt property system, which assigns the MEMBER fields.
bool SetEventPair(QObject* control, const QString& event, const VOEventPair& pair) {
  if (PairIndex(control, event) < 0) return false;
  control->setProperty(ProgName(event).constData(), pair.Prog);
  control->setProperty(LabelName(event).constData(), pair.Label);
  return true;
}

// Walks every property of the class, inherited ones included, in declaration order. A name longer
// than 6 characters that starts with "On" and ends with "Prog" yields its middle part:
// "OnClickProg" gives mid(2, 11 - 6) = "Click". The event is kept only when its Label property
// exists too.
QStringList EventPairNames(const QObject* control) {
  QStringList names;
  const QMetaObject* m = control->metaObject();
  for (int i = 0; i < m->propertyCount(); ++i) {
    const QLatin1StringView n(m->property(i).name());
    if (n.size() > 6 && n.startsWith(QLatin1StringView("On")) && n.endsWith(QLatin1StringView("Prog"))) {
      const QString event = QString(n).mid(2, n.size() - 6);
      if (HasEventPair(control, event)) names << event;
    }
  }
  return names;
}
