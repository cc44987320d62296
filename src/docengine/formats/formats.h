// Document engine, formats side: the text, RTF and HTML readers and writers,
// search, and printing of documents through an adapter. No widgets: the editor
// control that windows place is in docengine/editor.
//
//   textfinder.h  TWPTextFinder: find and replace with a wildcard, case,
//                 whole words and attribute filters.
//   textreader.h  TWPTextReader: plain text in (UTF-8 or Windows-1252), the
//                 base of the RTF and HTML readers.
//   textwriter.h  TWPTextWriter: plain text out and the document walk every
//                 writer shares.
//   rtfwords.h    the control words of the engine's RTF dialect.
//   rtfreader.h   TWPRtfReader: the dialect in (rtfreader.cpp the main loop,
//                 rtfreaderprops.cpp properties and destinations,
//                 rtfreaderfields.cpp fields, pictures and objects).
//   rtfwriter.h   TWPRTFWriter: the dialect out.
//   htmlformat.h  the HTML subset: entities, colours, sizes, the tag table.
//   htmlreader.h  TWPHTMLReader: the subset in.
//   htmlwriter.h  TWPHTMLWriter: the subset out, every text escaped.
//
// Calls only docengine/model, platform and core; called by the editor control,
// the word processor and whatever loads or saves documents.
#pragma once

#include "docengine/formats/textfinder.h"
#include "docengine/formats/textreader.h"
#include "docengine/formats/textwriter.h"
#include "docengine/formats/rtfreader.h"
#include "docengine/formats/rtfwriter.h"
#include "docengine/formats/htmlformat.h"
#include "docengine/formats/htmlreader.h"
#include "docengine/formats/htmlwriter.h"

// The model's units, then the readers and writers registered by class name.
void InitDocFormats();
