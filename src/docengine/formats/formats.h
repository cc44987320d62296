// Document engine, formats side: the text, RTF and HTML readers and writers,
// search, printing of documents and the editor control that windows place.
//
//   wprichtext.h  TWPCustomRtfEdit / TWPCustomRichText / TWPRichText: the
//                 editor control (plain-paragraph buffer until the layout
//                 engine of docengine/model is wired in).
//   textreader.h  TWPTextReader: plain text in (UTF-8 or Windows-1252), the
//                 base of the RTF and HTML readers.
//   textwriter.h  TWPTextWriter: plain text out and the document walk every
//                 writer shares.
//
// Called by the command window, the document and program windows, the memo
// controls and the TOKEN built-in.
#pragma once

#include "docengine/formats/textreader.h"
#include "docengine/formats/textwriter.h"
#include "docengine/formats/wprichtext.h"
