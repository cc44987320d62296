// Document engine, text model: the document in memory and what needs no window.
//
// Read this first. A document is a chain of paragraphs (paragraph.h), each a
// chain of lines of Unicode characters with one 16-byte attribute per character
// (attr.h). The engine object TWPRTFText (rtftext.h) owns one document: the
// chain, the document header (textheader.h: page, fonts, palette, tabs), the
// cursor and block, the current attribute, the object references
// (textobjref.h), the display overrides of special text (charattr.h), the
// font-metrics cache (fontcache.h), progress and status. Layers for loading and
// saving, layout and painting, and typing derive from it. Measures are twips.
// Nothing here needs a widget: the layers that lay out and paint measure
// through a measurer interface and draw through a canvas interface of their own.
//
// Process-wide parts: the settings and the start-up of the engine units
// (settings.h), the message texts (messages.h), the registry of reader, writer
// and object classes by name (classregistry.h), and the reference printer with
// the printer directory it is chosen from (refprinter.h).
//
//   attr.h          TAttr and the WrtStyle bits
//   paragraph.h     TParagraph, TLine, paragraph objects (table cells, bands), flags
//   textobjref.h    TTextObj, the reference from a placeholder to its object
//   paragraphrec.h  TParagraphRec, the description callers build paragraphs from
//   pagesize.h      paper sizes, PageSizeLookup, CmToTwips and the other conversions
//   textheader.h    TTextHeader, the document header
//   charattr.h      TCharacterAttr, the display override of one kind of special text
//   fontcache.h     the font-metrics cache, widths keyed by character
//   rtftext.h       TWPRTFText, the engine object; its editing primitives are in
//                   editing.cpp, its lists in lists.cpp and objectrefs.cpp
//   lists.h         TWPList with the style and number-style lists, table data,
//                   named paragraph styles, footnotes, outline styles
//   headerfooter.h  TWPSpecialTextProperty, header and footer texts per class of pages
//   recordstream.h  little-endian integers and the object-data header record
//   undo.h          TWPUndoRecord and TWPUndoKind, the undo stack's records
//   wpfont.h        TWPFont, the font object bound to an engine's current attribute
//   modeldump.h     a canonical text dump of a document, for comparisons
//   messages.h      the engine's messages, LoadEngineMessage, TrimCaption
//   settings.h      engine-wide settings, InitEngineModel, ResetEngineSettings
//   classregistry.h classes created by name (readers, writers, text objects)
//   refprinter.h    the reference printer and the printer directory service
//   textreaderwriter.h  the reader and writer base classes, I/O result codes
//   mailmerge.h     TWPMMInsertTextContents and the merge state; the walk is
//                   TWPRTFTextIo::MergeText (mailmerge.cpp)
//   rtftextio.h     TWPRTFTextIo: loading and saving, line metrics, pagination,
//                   copying text between engines and the character stream
//                   (copytext.cpp)
//   measurer.h      the measurer interface and the fixed-metrics measurer
//   qtmeasurer.h    the measurer over real fonts (unhinted Qt raw fonts)
//   fontsubst.h     Windows face names to Liberation faces, symbol-font maps
//   canvas.h        TWPCanvas, what painting draws on, and TWPPaintableObject
//   qtcanvas.h      the canvas over a QPainter (windows, images, printers, PDF)
//   recordingcanvas.h  a canvas that records its calls, for tests
//   rtftextpaint.h  TWPRTFTextPaint: measuring (measure.cpp), line breaking
//                   (linebreak.cpp), number widths (numbering.cpp), device
//                   metrics and formatting passes (paintlayer.cpp), painting
//                   (paint.cpp, paintlines.cpp), hit tests and the caret
//                   (hittest.cpp), scrolling and the pending-update word
//                   (scrolling.cpp), table cells, row copies and the object
//                   selection (tables.cpp), block and
//                   cell selection and character styles (selection.cpp)
//   spellmarks.h    the word-check event and its state: words marked misspelled
//                   while paragraphs are formatted (spellmarks.cpp)
//   editbox.h       edit-box mode: length limits, auto size, text flowing
//                   between chained boxes, the snapshot (editbox.cpp)
//   positions.cpp   the paragraph start index behind absolute positions
//   rtftextinput.h  TWPRTFTextInput, the class editors create: typing and
//                   deletion (inputtyping.cpp), cursor movement
//                   (inputcursor.cpp), paragraph and table commands
//                   (parcommands.cpp), view metrics and edit fonts (input.cpp)
//   stringlist.h    TWPRtfStrings, TWPRtfStorage and TCaret
//   wpobject.h      text objects: TWPObjectBase, TWPObject, the object stream,
//                   the extension registry, the window-control interface
//   wpfield.h       TWPObjectField, TWPNumberingField, FormatOutlineNumber
//   bmpcodec.h      bitmap files and device-independent bitmaps, checked
//   wpimage.h       TWPPicture, TWPOImageObject, TWPOImage, TWPOPaintBox
//   wpcontrols.h    TWPOShape, TWPOEdit, TWPOComboBox, TWPOCheckBox, TWPOMemo
//   wpole.h         TWPOOLEBox: an OLE object kept as data with its result picture
//   wpobjectenv.h   TWPObjectEnv: inserting, placing, sizing, finding, deleting
//                   objects; the frame geometry and its handle drags
#pragma once

#include "docengine/model/attr.h"
#include "docengine/model/charattr.h"
#include "docengine/model/classregistry.h"
#include "docengine/model/fontcache.h"
#include "docengine/model/headerfooter.h"
#include "docengine/model/lists.h"
#include "docengine/model/messages.h"
#include "docengine/model/modeldump.h"
#include "docengine/model/pagesize.h"
#include "docengine/model/paragraph.h"
#include "docengine/model/paragraphrec.h"
#include "docengine/model/recordstream.h"
#include "docengine/model/refprinter.h"
#include "docengine/model/rtftext.h"
#include "docengine/model/settings.h"
#include "docengine/model/textheader.h"
#include "docengine/model/textobjref.h"
#include "docengine/model/undo.h"
#include "docengine/model/wpfont.h"
#include "docengine/model/textreaderwriter.h"
#include "docengine/model/rtftextio.h"
#include "docengine/model/measurer.h"
#include "docengine/model/qtmeasurer.h"
#include "docengine/model/fontsubst.h"
#include "docengine/model/canvas.h"
#include "docengine/model/qtcanvas.h"
#include "docengine/model/recordingcanvas.h"
#include "docengine/model/rtftextpaint.h"
#include "docengine/model/spellmarks.h"
#include "docengine/model/editbox.h"
#include "docengine/model/rtftextinput.h"
#include "docengine/model/stringlist.h"
#include "docengine/model/wpobject.h"
#include "docengine/model/wpfield.h"
#include "docengine/model/bmpcodec.h"
#include "docengine/model/wpimage.h"
#include "docengine/model/wpcontrols.h"
#include "docengine/model/wpole.h"
#include "docengine/model/wpobjectenv.h"
