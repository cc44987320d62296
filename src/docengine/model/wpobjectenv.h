// The object environment: inserting, placing, sizing, finding and deleting
// the objects of one engine, and the frame with eight handles around the
// active object.
//
// TWPObjectEnv works on the engine's references: an in-line object is a
// placeholder character typed at the cursor, a positioned one hangs at a
// paragraph. The frame itself is a widget of the editor (TWPFrameObject); its
// geometry and the handle arithmetic are plain code here (TWPFrameGeometry),
// so that the editor's frame only turns mouse events into these calls. The
// environment talks to the frame through TWPObjectFrameView.
#pragma once

#include <QPoint>
#include <QRect>
#include <array>
#include <functional>
#include <memory>

#include "docengine/model/rtftextpaint.h"
#include "docengine/model/wpimage.h"

class TWPObjectEnv;

// The eight handles: index, place and what each moves.
struct TWPFrameHandle {
  int MovesX = 0;  // 0: not that dimension; -1 marks a corner
  int MovesY = 0;
  bool LeftSide = false;
  bool TopSide = false;
};

// The frame's geometry in screen pixels: its bounds, the handles, the drag.
class TWPFrameGeometry {
 public:
  static constexpr int HandleCount = 8;
  static constexpr int MinFrameSize = 16;
  static const std::array<TWPFrameHandle, HandleCount>& Handles();

  int HandleSize = 4;
  QRect Bounds;  // the frame (object rectangle enlarged by the handle size)

  // The top-left corner of handle i for the current size (w x w handles).
  QPoint HandlePosition(int i, int handleWidth) const;
  // Keeps the frame at least two handles wide and high.
  void ClampSize();

  // ---- A handle drag (screen coordinates) ----
  bool Dragging() const { return dragging_; }
  int DragHandle() const { return handle_; }
  bool MovedOrigin() const { return movedOrigin_; }
  void BeginDrag(int handle, const QPoint& screenPoint);
  // True when the frame changed (moves of at most one pixel are ignored).
  bool DragTo(const QPoint& screenPoint);
  void EndDrag() { dragging_ = false; }
  // The object's size in twips for the frame's inner size at a zoom (percent).
  QSize ObjectTwips(int pixelsPerInch, int zoom) const;

 private:
  bool dragging_ = false;
  bool movedOrigin_ = false;
  int handle_ = -1;
  QPoint last_;
};

// The frame as the environment sees it (the editor's widget).
class TWPObjectFrameView {
 public:
  virtual ~TWPObjectFrameView() = default;
  // Shows the frame at bounds (screen pixels) with the handles of the mask
  // (bit i for handle i).
  virtual void ShowFrame(const QRect& bounds, uint8_t handleMask) = 0;
  virtual void HideFrame() = 0;
  // A handle drag or a move runs.
  virtual bool FrameBusy() const = 0;
  // Moves a visible frame by (dx, dy) pixels (the text scrolled under it).
  virtual void MoveFrameBy(int dx, int dy) = 0;
};

class TWPObjectEnv {
 public:
  explicit TWPObjectEnv(TWPRTFTextPaint& engine);
  ~TWPObjectEnv();
  TWPObjectEnv(const TWPObjectEnv&) = delete;
  TWPObjectEnv& operator=(const TWPObjectEnv&) = delete;

  TWPRTFTextPaint& Engine() { return engine_; }
  void SetFrameView(TWPObjectFrameView* view) { frame_ = view; }  // not owned
  TWPObjectFrameView* FrameView() const { return frame_; }

  // ---- Insertion ----
  int InsertComponent(QObject* object);
  int InsertPicture(const TWPPicture& picture, const QString& name, int tag);
  // An object (a TWPObject) or, through InsertPicture, a graphic; the object
  // number, 0 when nothing was inserted. Raises for an object of another
  // class and for a graphic without a registered picture class.
  int InsertObjectGeneric(QObject* object, const QString& name, int tag, const QString& streamName);
  int InsertGraphicGeneric(const TWPPicture& picture, const QString& name, int tag, const QString& streamName);
  // Adds the reference and places it (the input layer's InsertObject).
  TTextObj* InsertObject(int& number, QObject* object, int width, int height);
  void InsertObjectChar(TTextObj* ref);
  void PlaceObjectAtParagraph(TTextObj* ref, TParagraph* par);

  // ---- Size and placement ----
  void SetObjectSize(TTextObj* ref, int width, int height);
  void ResizeObjects(TWPObject* object);
  void SetObjectPositionMode(TTextObj* ref, int mode);
  void SetObjectPlacement(TTextObj* ref, int positionMode, int wrapMode);

  // ---- Finding and deleting ----
  TTextObj* FindObjectAt(int x, int y);
  void DeleteSelectedObject();
  void DeleteObject(TTextObj* ref);
  TWPObject* GetActiveObject();
  TWPObject* ObjectByIndex(int n);
  int ObjectCount() const;

  // ---- Frame ----
  void SetLiveControls(bool on);
  bool LiveControls() const { return !engine_.ObjectsAsImages; }
  void ActivateObject(TTextObj* ref);
  void DeactivateObject();
  void UpdateFrame();
  // The text scrolled: a visible frame moves dx to the right and dy up, an
  // upward move no further than the vertical scroll offset.
  void ScrollObjectFrame(int dx, int dy);
  TTextObj* ActiveRef() const;
  // What the frame shows now (also without a frame view).
  bool FrameVisible = false;
  QRect FrameBounds{-1000, -1000, 100, 100};
  uint8_t FrameHandleMask = 0;
  // The frame was dragged: the object takes the new size (twips) and, when a
  // left or top handle moved a positioned object, the new place.
  void FrameResized(const QSize& twips, bool movedOrigin, const QPoint& frameTopLeft);
  // The frame was moved: a positioned object to a new place at 100 % zoom, an
  // in-line one to the drop place in the text.
  void FrameMoved(const QPoint& frameTopLeft, TParagraph* dropPar, int dropOffset);

  // ---- Settings and callbacks ----
  uint8_t InsertPositionMode = 0;
  uint8_t InsertWrapMode = 0;
  bool SizeOverride = false;
  int OverrideWidth = -1, OverrideHeight = -1;
  int HandleSize = 4;
  int SelectedObjectNumber = 0;  // the object selected by a click
  bool HideObjectFrame = false;  // the control's wpHideObjectFrame
  int TextLeftEdge = 0;          // screen pixels, where the text begins in the window
  int VerticalOffset = 0;        // screen pixels of vertical scrolling
  int HorizontalOffset = 0;
  std::function<bool()> InsertAllowed;
  std::function<void(TTextObj* ref)> OnObjectResized;
  std::function<void(TTextObj* ref, int x, int y)> OnObjectPlaced;
  std::function<void(TTextObj* ref, TParagraph* par, int offset)> OnObjectMoved;
  // Typing of the placeholder (the input layer's InputText); by default the
  // character goes in at the cursor through the editing primitives.
  std::function<void(const QString& text)> InputText;

 private:
  void TypeAtCursor(const QString& text);
  int ParagraphIndex(const TParagraph* par) const;

  TWPRTFTextPaint& engine_;
  TWPObjectFrameView* frame_ = nullptr;
  TTextObj* active_ = nullptr;
  bool activeFlag_ = false;
  bool resizing_ = false;
};
