// Font options (";FONT..."), paragraph options (";PAR...") and style options
// (";STYLE..."). Font and border settings count for the next document
// evaluation of the command; styles live in the shared style table and stay.
#include "interpreter/options.h"
#include "interpreter/options_internal.h"
#include "core/errors.h"
#include "core/convert.h"
#include "language/styles.h"

using namespace opt;

namespace {

// A size as the font takes it: the rounded text must be digits only.
bool FontSize(const QString& text, int& size) {
  // An empty rounding, or rounded text that KeepDigits would change, fails before WholeNumber
  // reads it.
  const QString rounded = RoundNumberText(text);
  if (rounded.isEmpty() || KeepDigits(rounded) != rounded) return false;
  return WholeNumber(rounded, size);
}

// ColourNameToValue reports an unknown name by throwing EConvertError; this turns it into false so
// FON fails with code 33.
bool Colour(const QString& text, int& colour) {
  try {
    colour = ColourNameToValue(text);
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

}  // namespace

namespace opt {

// The matched word's index picks one font property; each case stores it in the kept settings and
// raises its own Cmd flag, and OptFontAny is raised for any accepted option.
void FON(const QString& piece) {
  QString rest = piece, arg;
  int which = -1;
  if (!TakeArgument(rest, {";FONTNAME", ";FONTSTYLE", ";FONTSIZE", ";FONTCOLOR", ";FONTALIGN", ";FONTEXTRA"}, arg,
                    &which))
    return;
  // Checked once for a missing argument and again for an evaluation that yields nothing.
  if (arg.isEmpty()) return Fail();
  if (!EvaluateUnlessPlain(arg)) return;
  if (arg.isEmpty()) return Fail();
  // Size and colour are validated only past this point, so a syntax check does not catch them.
  if (!MayApply()) return;
  KeptOptions& k = Kept();
  CommandOptions& cmd = Interp().Cmd;
  switch (which) {
    case 0:
      k.OptionFont.setFamily(arg.left(255));
      cmd.OptFontName = true;
      break;
    case 1: {
      // All four flags are set or cleared from one mask, so a later style replaces earlier ones
      // rather than adding to them.
      const int styles = TextToFontStyles(arg);
      k.OptionFont.setBold(styles & fsBold);
      k.OptionFont.setItalic(styles & fsItalic);
      k.OptionFont.setUnderline(styles & fsUnderline);
      k.OptionFont.setStrikeOut(styles & fsStrikeOut);
      cmd.OptFontStyle = true;
      break;
    }
    case 2: {
      int size = 0;
      if (!FontSize(arg, size) || size <= 0) return Fail(ErrInvalidProperty);
      k.OptionFont.setPointSize(size);
      cmd.OptFontSize = true;
      break;
    }
    case 3: {
      int colour = 0;
      if (!Colour(arg, colour)) return Fail();
      k.OptionFontColor = colour;
      cmd.OptFontColor = true;
      break;
    }
    case 4:
      k.OptionFontAlign = arg;
      cmd.OptFontAlign = true;
      break;
    default: {
      const QString upper = arg.toUpper();
      // Any other word gives 0 without failing.
      k.OptionFontExtra = upper == u"SUB" ? 1 : upper == u"SUPER" ? 2 : 0;
      cmd.OptFontExtra = true;
      break;
    }
  }
  cmd.OptFontAny = true;
}

// All eight words are taken and evaluated, but only ;PARBORDER (index 0) stores anything.
void ParagraphOption(const QString& piece) {
  QString rest = piece, arg;
  int which = -1;
  if (!TakeArgument(rest, {";PARBORDER", ";PARTOP", ";PARBOT", ";PARLEFT", ";PARRIGHT", ";PARFIRST", ";PARCOLOR",
                           ";PARALIGN"},
                    arg, &which))
    return;
  if (arg.isEmpty()) return Fail();
  if (!EvaluateUnlessPlain(arg)) return;
  if (which != 0 || !MayApply()) return;
  CommandOptions& cmd = Interp().Cmd;
  KeptOptions& k = Kept();
  // The first ;PARBORDER of a command starts from no flags and later ones add to them, so T and
  // then B leaves 4 | 8 = 12.
  if (!cmd.OptParBorder) k.ParagraphBorderFlags = 0;
  cmd.OptParBorder = true;
  const QString letters = arg.toUpper();
  static const struct { char16_t Letter; int Flag; } flags[] = {
      {u'T', 4}, {u'B', 8}, {u'L', 16}, {u'R', 32}, {u'D', 256}, {u'H', 512}};
  for (const auto& f : flags)
    if (letters.contains(QChar(f.Letter))) k.ParagraphBorderFlags |= f.Flag;
}

void STY(const QString& piece) {
  QString rest = piece, arg;
  int which = -1;
  if (!TakeArgument(rest,
                    {";STYLEFONTNAME", ";STYLEFONTSTYLE", ";STYLEFONTSIZE", ";STYLEFONTCOLOR", ";STYLESHEET",
                     ";STYLENAME", ";STYLECOLOR"},
                    arg, &which))
    return;
  // Only ;STYLEFONTSTYLE (index 1) may be empty, before or after evaluation.
  if (arg.isEmpty() && which != 1) return Fail();
  if (!arg.isEmpty() && !EvaluateUnlessPlain(arg)) return;
  if (arg.isEmpty() && which != 1) return Fail();
  KeptOptions& k = Kept();
  // The option words in the order of StyleOption; -1 for the sheet and name.
  static const int kStyleOptionOf[] = {soFontName, soFontStyle, soFontSize, soFontColor, -1, -1, soColor};
  const int option = kStyleOptionOf[which];
  // Checked even during a syntax check; a non-zero code becomes the state code.
  if (option >= 0)
    if (const int code = CheckStyleOption(StyleOption(option), arg)) return Fail(code);
  if (!MayApply()) return;
  bool applied = true;
  // Sheet and name only choose where later style options write in the shared table; a false from
  // SetStyleOption fails with 33.
  if (which == 4)
    k.CurrentStyleSheet = arg;
  else if (which == 5)
    k.CurrentStyleName = arg;
  else
    applied = SetStyleOption(k.CurrentStyleSheet, k.CurrentStyleName, StyleOption(option), arg);
  if (!applied) Fail();
}

}  // namespace opt
