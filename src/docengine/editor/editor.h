// Document engine, editor side: the rich-text editor control and component that
// the command window, the document and program windows, the memo controls and
// the configuration editor place on their windows, and the Qt services the
// engine reaches through its hooks (printers).
//
// Read this first. The control owns its engine object (docengine/model) and
// shows it through Qt widgets; everything above reaches documents through it.
// It calls docengine/model, docengine/formats, platform and core; never the
// language, the interpreter or the shell, which learn of failures by results.
//
//   wprichtext.h  TWPCustomRtfEdit / TWPCustomRichText / TWPRichText: the
//                 editor control over its engine object (wprichtext.cpp), with
//                 its keyboard (wpeditkeys.cpp), mouse and drag and drop
//                 (wpeditmouse.cpp), clipboard (wpeditclip.cpp), view, zoom
//                 and scroll bars (wpeditview.cpp), the text and cursor
//                 operations (wpeditops.cpp), mail merge, streams, text
//                 transfer and word-by-word search (wpeditmerge.cpp); the
//                 component's finder and find boxes (wprichcomponent.cpp),
//                 toolbar, rulers and tool state (wprichtools.cpp), files
//                 (wprichfiles.cpp), table, paragraph and outline commands
//                 (wprichtables.cpp), insert points, bookmarks and objects
//                 from files (wprichinsert.cpp).
//   wpsetmode.h   TWPSetModeControl: the attribute state at the cursor for
//                 toolbars and programs, changes applied singly or batched.
//   wptoolctrl.h  the toolbar and ruler interfaces the component drives, the
//                 shared find and replace boxes and the dialog service.
//   wpwindowcanvas.h  the control's off-screen picture that the engine paints.
//   qtprinters.h  the printer directory over Qt's print support.
//   wpprint.h     printing: the printer adapter (QPrinter, QPdfWriter, or a
//                 test's fake), the paper format, the print parameters, the
//                 print job and the page painter (preview, PDF).
//   wpframeobject.h  TWPFrameObject: the frame with eight handles around the
//                 active object (resizing and moving through TWPObjectEnv).
//   wpembedded.h  the window controls of embedded objects (edit, combo box,
//                 check box, memo) and the factory the model's objects use.
#pragma once

#include "docengine/editor/qtprinters.h"
#include "docengine/editor/wpembedded.h"
#include "docengine/editor/wpframeobject.h"
#include "docengine/editor/wpprint.h"
#include "docengine/editor/wprichtext.h"

// Every engine unit's initialisation in start-up order; the program calls it
// once before any window exists.
void InitDocEngine();
