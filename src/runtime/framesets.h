// Frame sets: up to 10 sets of up to 20 frames each (Windows().FrameSetTable),
// placed under the main tool bar, with divider panels between the frames. The
// current and the shown set are named in Rt().CurrentFrameSet and
// Rt().ShownFrameSet.
//
// Closing, showing, hiding and placing windows in frames work on the table now.
// Loading a frame-set file (.SFD) and opening each frame's file with GET need
// the file reader and the interpreter: until then OpenFrameSet sets ErrorCode
// 998 and answers false.
#pragma once

#include <QString>
#include "runtime/windowlists.h"
#include "runtime/runtime.h"

class QWidget;
struct TFrameSet;

// The set of that name (case ignored), nullptr when it is not open.
TFrameSet* FindFrameSet(const QString& name);
bool OpenFrameSet(const QString& name);
// ErrorCode 2 when the set is not open.
void CloseFrameSet(const QString& name);
void ShowFrameSet(const QString& name);
void HideAllFrameSets();
void PlaceInFrame(const QString& frameName, QWidget* form);
void RemoveFromFrame(QWidget* form);
