// The flags every document, program, memory-file and screen window carries.
//
// The interpreter reads them to tell a window being edited (EditMode set, Free
// clear) from one merely open, and the window services clear Hidden when they
// show a window. They live in one struct so that the window kinds agree.
#pragma once

#include <QString>

struct WindowEditFlags {
  bool Hidden = false;        // set by HIDE and while opened hidden
  bool EditMode = false;      // set by EDIT and CREATE, cleared off the window stack
  bool Free = true;           // cleared by EDIT, set again at the prompt or on a stop
  bool NewEdit = false;       // CREATE put the window into edit mode
  bool CloseResumes = true;   // closing in edit mode only resumes the waiting program
  bool Reload = false;        // ";REL" reloads the window only while set
  QString FrameName;          // empty when not in a frame
  QString FrameSetName;
  bool BeingEdited() const { return EditMode && !Free; }
};
