// What every control of the set shares: its VoParams lines, its event program
// pairs, its font as a sub-object, and for the scalable classes the current
// zoom and the unscaled geometry (see scaling.h).
//
// The published properties of a class are part of the screen and toolbar file
// formats, so each class declares them itself, in file order. Qt's moc reads
// properties only from the class body, so the shared declarations are macros
// over one implementation in VOControl:
//   VO_CONTROL_PROPERTIES  Left, Top, Width, Height, Enabled, Visible, Hint,
//                          Tag, Font: what every visible control streams first;
//   VO_PARAMS              the VoParams list;
//   VO_EVENT_PAIR(Click)   the pair OnClickProg / OnClickLabel, both strings.
// The pairs of any control are read by event name with EventPairOf, so the
// screen window and the object properties need not know the classes.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include "controls/controltypes.h"

// The geometry and font size of a control at 100 %, taken once.
struct TOriginalGeometry {
  bool Saved = false;
  int Top = 0, Left = 0, Width = 0, Height = 0;
  int FontSize = 0;
};

// The program and label an event runs.
struct VOEventPair {
  QString Prog, Label;
};

class VOControl {
 public:
  explicit VOControl(QWidget* self, bool scalable = true);
  virtual ~VOControl();
  VOControl(const VOControl&) = delete;
  VOControl& operator=(const VOControl&) = delete;

  QStringList VoParams;
  int Tag = 0;
  bool ParentFont = false;
  bool Loading = false;         // being read from a stream: nothing scales
  int ZoomPercent = 0;          // unset (0) until the first zoom
  TOriginalGeometry OriginalGeometry;

  QWidget* Widget() const { return self_; }
  bool Scalable() const { return scalable_; }
  TVOFont* VoFont() const { return font_; }

  // Zoom (scaling.h): the common steps; the grid, the combo box and the panel
  // add their own around them.
  virtual void ScaleTo(int percent);
  // The control's style fixes its width or height (combo boxes fix their height).
  virtual bool FixedWidth() const { return false; }
  virtual bool FixedHeight() const { return false; }
  // A control drawn on its parent (label, image): a zoom moves only its own bounds.
  virtual bool GraphicControl() const { return false; }
  // The font size a zoom starts from and sets; the rich-text controls use
  // their editor's current font.
  virtual int ScalingFontSize() const;
  virtual void SetScalingFontSize(int points);

  // Property accessors the macros publish.
  void VoSetLeft(int v);
  void VoSetTop(int v);
  void VoSetWidth(int v);
  void VoSetHeight(int v);
  bool VoVisible() const;
  void VoSetVisible(bool v);

 private:
  QWidget* self_;
  TVOFont* font_;
  bool scalable_;
};

// The control part of a widget, nullptr for a widget outside the set.
VOControl* AsVOControl(QObject* object);
// The widget is shown, or will be with its parent: it was not hidden on purpose.
bool ControlVisible(const QWidget* widget);

// ---- VoParams lines: "KEY=value", keys looked up ignoring case ----
QString VoParam(const QStringList& params, const QString& key);
// An empty value removes the line; a new key is added in upper case.
void SetVoParam(QStringList& params, const QString& key, const QString& value);

// ---- Event pairs by event name ("Click", "Key", "BeforeChange", ...) ----
bool HasEventPair(const QObject* control, const QString& event);
VOEventPair EventPairOf(const QObject* control, const QString& event);
// False when the control has no pair of that event.
bool SetEventPair(QObject* control, const QString& event, const VOEventPair& pair);
// The events of the control's pairs in published order.
QStringList EventPairNames(const QObject* control);

// clang-format off
#define VO_CONTROL_PROPERTIES                                            \
  Q_PROPERTY(int Left READ x WRITE VoSetLeft)                            \
  Q_PROPERTY(int Top READ y WRITE VoSetTop)                              \
  Q_PROPERTY(int Width READ width WRITE VoSetWidth)                      \
  Q_PROPERTY(int Height READ height WRITE VoSetHeight)                   \
  Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)               \
  Q_PROPERTY(bool Visible READ VoVisible WRITE VoSetVisible)             \
  Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)                 \
  Q_PROPERTY(int Tag MEMBER Tag)                                         \
  Q_PROPERTY(TVOFont* Font READ VoFont)

#define VO_PARAMS Q_PROPERTY(QStringList VoParams MEMBER VoParams)

#define VO_EVENT_PAIR(Event)                                             \
  Q_PROPERTY(QString On##Event##Prog MEMBER On##Event##Prog)             \
  Q_PROPERTY(QString On##Event##Label MEMBER On##Event##Label)           \
 public:                                                                 \
  QString On##Event##Prog, On##Event##Label;                             \
                                                                         \
 private:
// clang-format on
