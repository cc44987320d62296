// Document engine, formats side: the text, RTF and HTML readers and writers,
// search, printing of documents and the editor control that windows place.
//
//   wprichtext.h  TWPCustomRtfEdit / TWPCustomRichText / TWPRichText: the
//                 editor control (plain-paragraph buffer until the layout
//                 engine of docengine/model is wired in).
//
// Called by the command window, the document and program windows, the memo
// controls and the TOKEN built-in.
#pragma once

#include "docengine/formats/wprichtext.h"
