// Frame sets: up to 10 sets of up to 20 frames each (Windows().FrameSetTable),
// laid out over the main window's document area, with 5-pixel divider bars
// between neighbouring frames. The current and the shown set are named in
// Rt().CurrentFrameSet and Rt().ShownFrameSet.
//
// OpenFrameSet reads a frame-set file (sfdfile.h) into a free entry, makes
// its dividers and opens each frame's file through GET, which the interpreter
// side installs (SetFrameFileOpener) since it sits above this folder. Frames
// are child windows of the document area placed at the frame's bounds; the
// bars are widgets on the area's viewport, so frames and bars share one origin
// just below the main tool bar. Dragging a bar resizes the frames beside it
// and their windows (FrameDividerDrag).
//
// A frame set fetched from the web opens its frames' files only when the user
// trusts its site (sitetrust.h).
#pragma once

#include <QString>
#include <functional>

#include "runtime/runtime.h"
#include "runtime/windowlists.h"

class QWidget;
struct TFrameSet;

// The set of that name (case ignored), nullptr when it is not open.
TFrameSet* FindFrameSet(const QString& name);
// Loads the set of file Name when it is not loaded (ErrorCode 2 no file, 4
// all ten entries in use, 30 unreadable, 17 no frame-set file or one past the
// format's limits) and makes it current. True when ErrorCode is 0.
bool OpenFrameSet(const QString& name);
// ErrorCode 2 when the set is not open.
void CloseFrameSet(const QString& name);
void ShowFrameSet(const QString& name);
void HideAllFrameSets();
void PlaceInFrame(const QString& frameName, QWidget* form);
void RemoveFromFrame(QWidget* form);
// The bar Divider (from 0) of entry SetNumber (1 to 10) moved by Delta pixels
// across itself; the frames beside it and their windows follow.
void FrameDividerDrag(int setNumber, int divider, int delta);

// The frame of ";INTO" or ";TARGET": Arg is "frame" or "frame[set file"
// (every "]" removed already). A set file is opened first (StateCode 2 when
// that fails). Frame becomes the frame's name; the result is 0, 2 (no
// current frame set) or 80 (the frame is not in it).
int CheckFrameName(const QString& arg, QString& frame);

// How a frame's file opens: GET of "[" + file with the frame as ";INTO".
using FrameFileOpener = std::function<void(const QString& frame, const QString& file)>;
void SetFrameFileOpener(FrameFileOpener opener);
// Where a shown set's default frame becomes the target of new windows
// (";TARGET"); "" clears it.
using TargetFrameSetter = std::function<void(const QString& frame)>;
void SetTargetFrameSetter(TargetFrameSetter setter);
