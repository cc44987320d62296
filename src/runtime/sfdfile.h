// The frame-set file (.SFD) and the geometry of its frames.
//
// A frame-set file divides a rectangle into named frames with nested splits
// (SET ... END), side by side ("V") or stacked ("H"), 5-pixel dividers
// between neighbouring parts. Reading it is a pure function of the text and
// the size of the area, so the loader, the tests and the fuzz target share
// one parser. A file past the format's limits (20 frames, 20 dividers, 20
// nested splits, 10 parts in a split) is refused as a whole with 17 rather
// than cut short.
//
// Dragging a divider is a pure function too: it moves the bar and resizes the
// frames and bars that touch it.
#pragma once

#include <QRect>
#include <QString>
#include <QVector>

constexpr int SfdMaxFrames = 20;
constexpr int SfdMaxDividers = 20;
constexpr int SfdMaxLevels = 20;  // nested splits below the top level
constexpr int SfdMaxParts = 10;
constexpr int SfdDividerSize = 5;
constexpr qint64 SfdMaxFileSize = 1 << 20;

struct SfdFrame {
  QString Name;
  QString FileName;  // FILE=: opened into the frame, "" for none
  bool NoHead = false;
  QRect Bounds;      // in the coordinates of the area for child windows
};

struct SfdDivider {
  QRect Bounds;
  bool SideBySide = true;  // a bar between parts side by side (dragged left and right)
};

struct SfdLayout {
  int ErrorCode = 0;  // 0, or 17 for no frame-set file or one past the limits
  QString DefaultFrame;
  QVector<SfdFrame> Frames;  // the named frames in file order
  QVector<SfdDivider> Dividers;
};

// The first line of a frame-set file (compared upper-cased).
bool IsFrameSetTag(const QString& line);
// Reads the text of a frame-set file for an area of Width x Height pixels.
SfdLayout ParseFrameSetText(const QString& text, int width, int height);

// The sizes of the parts of one split: the items of a SET line after its
// orientation letter, for a split Length long. Empty when there are more than
// SfdMaxParts items.
QVector<int> SfdPartSizes(const QString& items, int length);

// Moves divider Index by Delta pixels (across its bar) and resizes the frames
// and dividers whose edges touch it; the move is cut so that no frame becomes
// narrower than MinSize. Returns the delta applied.
int DragFrameDivider(QVector<QRect>& frames, QVector<SfdDivider>& dividers, int index, int delta, int minSize = 10);
