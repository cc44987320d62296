// The English message block and the message hook.
#include "docengine/model/messages.h"

#include <QHash>

#include "docengine/model/settings.h"

namespace {

// Built once, on the first call, and shared by every later lookup.
const QHash<int, QString>& EnglishBlock() {
  static const QHash<int, QString> block = {
      {56501, "RTF files (*.rtf)|*.RTF|HTML files (*.htm,*.html)|*.HTM;*.HTML|Text files (*.txt)|*.TXT|All files (*.*)|*.*"},
      {56502, "Do you want to abort operation?"},
      {56503, "Ready"},
      {56504, "reading ..."},
      {56505, "writing ..."},
      {56506, "formatting ..."},
      {56507, "formatting ..."},
      {56508, "initialize memory"},
      {56509, "no text selected"},
      {56510, "RICH"},
      {56511, "PLAIN"},
      {56512, "Internal Error"},
      {56513, "Delete all tab stops?"},
      {56518, "Graphic Files (*.BMP,*.WMF)|*.BMP;*.WMF"},
      {56519, "Graphic Files (*.BMP,*.WMF,*.JPG,*.GIF)|*.BMP;*.WMF;*.JPG;*.GIF"},
      {56520, "Textfiles (*.TXT)|*.TXT"},
      {56521, "Cannot use other objects than of type TWPObject."},
      {56522, "Graphic support was not linked. Please include unit WPEmOBJ to project."},
      {56523, "Delete the object"},
      {56524, "Insert new object"},
      {56525, "Save changed text?"},
      {56526, "Discard changes?"},
      {56527, "property NextToolBar was used recursively"},
      {56528, "Wrong ScreenResMode in object "},
      {56529, "Text not found"},
      {56530, "Insertpoint not defined. Provide tag or fieldname"},
      {56531, "This property is not yet supported"},
      {56532, "Please use only bitmaps"},
      {56533, "cannot append text to <self>"},
      {56534, "All colors in palette in use"},
      {56535, "Text-Writer class not found "},
      {56536, "Text-Reader class not found "},
      {56537, "Incorrect IO Class :"},
      {56538, "Mode not supported"},
      {56541, "Changes"},
      {56542, "Input"},
      {56543, "Delete"},
      {56544, "Attribute Modification"},
      {56545, "Indent Modification"},
      {56546, "Spacing Modification"},
      {56547, "Alignment Modification"},
      {56548, "Tabs Modification"},
      {56549, "Border Modification"},
      {56550, "Deletion"},
      {56551, "Drag and Drop"},
      {56552, "Paste"},
      {56560, "Left"},
      {56561, "Right"},
      {56562, "Centered"},
      {56563, "Justified"},
      {56564, "Yes"},
      {56565, "No"},
  };
  return block;
}

}  // namespace

// English text by number; a number missing from the block gives an empty QString.
QString LoadEngineMessage(int number) { return EnglishBlock().value(number); }

// The language offset from the settings is added first; a message hook, when set, answers in place
// of the English block. With offset 0 and no hook, 56503 gives "Ready", while with an offset but
// no hook the shifted number is looked up in the English block.
QString EngineMessage(int number) {
  const TWPEngineSettings& s = EngineSettings();
  const int n = number + s.MessageLanguageOffset;
  return s.MessageHook ? s.MessageHook(n) : LoadEngineMessage(n);
}

// Kind k is message msgUndoKindBase + k, passed through the offset and the hook like any other
// message.
QString LoadUndoKindName(int kind) { return EngineMessage(msgUndoKindBase + kind); }

// Cuts blanks from both ends, then colons from the end, and pads one blank on each side: "  Left:
// " gives " Left ". Blanks before a colon stay, so "Left :" gives " Left  ", and an empty text
// gives two blanks.
QString TrimCaption(const QString& text) {
  qsizetype start = 0, end = text.size();
  while (start < end && text[start] == u' ') ++start;
  while (end > start && text[end - 1] == u' ') --end;
  while (end > start && text[end - 1] == u':') --end;
  return u' ' + text.mid(start, end - start) + u' ';
}
