// The frame around the active object: eight handles that resize it, and the
// frame itself, which moves it.
//
// TWPFrameObject is the editor's widget for the model's frame
// (TWPObjectEnv, TWPFrameGeometry): it turns mouse events into the
// geometry's drag steps and, at the mouse-up, tells the environment the new
// size or place. Each handle is a small TWPFrameObjectIcon child.
#pragma once

#include <QWidget>
#include <array>

#include "docengine/model/wpobjectenv.h"

class TWPFrameObject;

class TWPFrameObjectIcon : public QWidget {
  Q_OBJECT
 public:
  static constexpr int IconSize = 7;
  TWPFrameObjectIcon(TWPFrameObject* frame, int index);
  int Index() const { return index_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  TWPFrameObject* frame_;
  int index_;
};

class TWPFrameObject : public QWidget, public TWPObjectFrameView {
  Q_OBJECT
 public:
  // The frame of env, a child of the editor control (hidden, off-screen).
  TWPFrameObject(TWPObjectEnv& env, QWidget* editor);
  ~TWPFrameObject() override;

  void ShowFrame(const QRect& bounds, uint8_t handleMask) override;
  void HideFrame() override;
  bool FrameBusy() const override { return moving_ || geometry_.Dragging(); }
  void MoveFrameBy(int dx, int dy) override {
    if (isVisible()) move(pos() + QPoint(dx, dy));
  }

  const TWPFrameGeometry& Geometry() const { return geometry_; }
  TWPFrameObjectIcon* Icon(int i) const { return icons_[size_t(i)]; }
  bool Moving() const { return moving_; }
  TParagraph* DropParagraph() const { return dropPar_; }
  int DropOffset() const { return dropOffset_; }
  bool ThinFrame = false;  // the control's wpThinObjectFrames

  // The handle handlers (the icons call them).
  void HandlePressed(int index, const QPoint& global);
  void HandleMoved(const QPoint& global);
  void HandleReleased();

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  void PlaceIcons();
  void FindDropPlace();
  TWPObjectEnv& env_;
  TWPFrameGeometry geometry_;
  std::array<TWPFrameObjectIcon*, TWPFrameGeometry::HandleCount> icons_{};
  bool placing_ = false;
  bool moving_ = false;
  bool skipNextMove_ = false;
  QPoint lastPoint_;
  uint8_t mask_ = 0;
  TParagraph* dropPar_ = nullptr;
  int dropOffset_ = 0;
};
