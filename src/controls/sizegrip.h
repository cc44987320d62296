// TSizeGripPanel: a panel that the user moves and sizes with the mouse while
// a program runs: its inside moves it (AllowMove), its edge bands and corners
// size it (AllowSize), within limits in pixels or in percent of the parent's
// client area. HitTest and SizeLimits answer what a window system asks of a
// window; the mouse handling here does the dragging with them.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include "controls/controltypes.h"

// What a point of the panel is for, as a window system names it.
enum class PanelHit { Nowhere, Client, Caption, Left, Right, Top, TopLeft, TopRight, Bottom, BottomLeft, BottomRight };

struct PanelSizeLimits {
  QSize Min, Max;
};

class TSizeGripPanel : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ GetCaption WRITE SetCaption)
  Q_PROPERTY(ControlTypes::TAlignment Alignment MEMBER Alignment)
  Q_PROPERTY(ControlTypes::TBevelCut BevelInner MEMBER BevelInner)
  Q_PROPERTY(ControlTypes::TBevelCut BevelOuter MEMBER BevelOuter)
  Q_PROPERTY(int BevelWidth MEMBER BevelWidth)
  Q_PROPERTY(int BorderWidth MEMBER BorderWidth)
  Q_PROPERTY(int Color MEMBER Color)
  Q_PROPERTY(ControlTypes::TAlign Align READ GetAlign WRITE SetAlign)
  Q_PROPERTY(bool AllowMove READ GetAllowMove WRITE SetAllowMove)
  Q_PROPERTY(bool AllowSize READ GetAllowSize WRITE SetAllowSize)
  Q_PROPERTY(int FreezeTopAt MEMBER FreezeTopAt)
  Q_PROPERTY(bool FreezeTop MEMBER FreezeTop)
  Q_PROPERTY(int MaxHeight MEMBER MaxHeight)
  Q_PROPERTY(int MinHeight MEMBER MinHeight)
  Q_PROPERTY(int MaxWidth MEMBER MaxWidth)
  Q_PROPERTY(int MinWidth MEMBER MinWidth)
  Q_PROPERTY(bool MinMaxAsPercent MEMBER MinMaxAsPercent)
  Q_PROPERTY(bool ShowSizeGrip READ GetShowSizeGrip WRITE SetShowSizeGrip)
 public:
  explicit TSizeGripPanel(QWidget* parent = nullptr);

  ControlTypes::TAlignment Alignment = ControlTypes::taCenter;
  ControlTypes::TBevelCut BevelInner = ControlTypes::bvNone;
  ControlTypes::TBevelCut BevelOuter = ControlTypes::bvRaised;
  int BevelWidth = 1;
  int BorderWidth = 0;
  int Color = int(0xFF00000F);  // the button face
  int FreezeTopAt = 0;
  bool FreezeTop = false;
  int MaxHeight = 45, MinHeight = 5, MaxWidth = 45, MinWidth = 5;
  bool MinMaxAsPercent = true;
  bool SizingUnderway = false;

  QString GetCaption() const { return caption_; }
  void SetCaption(const QString& caption);
  ControlTypes::TAlign GetAlign() const { return align_; }
  // Left or right clears MinHeight and MaxHeight; top or bottom MinWidth and MaxWidth.
  void SetAlign(ControlTypes::TAlign align);
  bool GetAllowMove() const { return allowMove_; }
  void SetAllowMove(bool v);
  bool GetAllowSize() const { return allowSize_; }
  void SetAllowSize(bool v);
  bool GetShowSizeGrip() const { return showSizeGrip_; }
  void SetShowSizeGrip(bool v);

  // The answer for a point in the panel's coordinates; sets SizingUnderway for
  // any answer but Nowhere.
  PanelHit HitTest(QPoint point);
  // The smallest and largest size the user may give the panel. A left- or
  // right-aligned panel keeps the system's heights (systemMin/Max), a top- or
  // bottom-aligned one the system's widths.
  PanelSizeLimits SizeLimits(QSize systemMin = QSize(0, 0), QSize systemMax = QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) const;
  // The end of a move or size: the frozen top comes back, sizing is over.
  virtual void EndMoveSize();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void UpdateTracking();
  QString caption_;
  ControlTypes::TAlign align_ = ControlTypes::alNone;
  bool allowMove_ = false, allowSize_ = false, showSizeGrip_ = false;
  PanelHit drag_ = PanelHit::Nowhere;
  QPoint dragStart_;  // in the parent's coordinates
  QRect startGeometry_;
};
