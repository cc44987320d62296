// Screens at run time: the screen window with its data links, programs and
// user menu, the object properties and query objects, frame sets and the style
// records of style sheets.
//
//   browseform.h   TSysDBBrowseForm (screen window), FinishOldScreenShow.
//   objectprops.h  Get/SetObjectProperty, GetObjectField, QueryAction, FindQueryObject.
//   framesets.h    OpenFrameSet, CloseFrameSet, ShowFrameSet, HideAllFrameSets,
//                  PlaceInFrame, RemoveFromFrame.
//   styles.h       FindStyle, AddStyle, ApplySubPanelStyles.
//
// Calls the control set (controls), the window flags and locks (wordproc) and
// the run time (shell).
#pragma once

#include "screens/browseform.h"
#include "screens/framesets.h"
#include "screens/objectprops.h"
#include "screens/styles.h"
