// Font options (";FONT..."), paragraph options (";PAR...") and style options
// (";STYLE..."). Font and border settings count for the next document
// evaluation of the command; styles live in the shared style table and stay.
#include <functional>

#include "interpreter/options.h"
#include "interpreter/options_internal.h"
#include "core/errors.h"
#include "core/convert.h"
#include "language/styles.h"

using namespace opt;

namespace {

// A size as the font takes it: the rounded text must be digits only.
bool FontSize(const QString& text, int& size) {
  const QString rounded = RoundNumberText(text);
  if (rounded.isEmpty() || KeepDigits(rounded) != rounded) return false;
  return WholeNumber(rounded, size);
}

bool Colour(const QString& text, int& colour) {
  try {
    colour = ColourNameToValue(text);
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

// The style (CurrentStyleSheet, CurrentStyleName), compared without case.
int FindStyle() {
  const KeptOptions& k = Kept();
  int index = 0;
  for (const TVOStyleInfo& s : Styles().StyleTable) {
    ++index;
    if (s.StyleSheet.compare(k.CurrentStyleSheet, Qt::CaseInsensitive) == 0 &&
        s.StyleName.compare(k.CurrentStyleName, Qt::CaseInsensitive) == 0)
      return index;
  }
  return 0;
}

// Applies one attribute to the current style, adding the style when it is not
// there yet; false when the table is full.
bool ApplyToStyle(int element, const std::function<void(TVOStyleInfo&)>& change) {
  const int found = FindStyle();
  if (found > 0) {
    TVOStyleInfo& style = Styles().StyleTable.At(found);
    // A style without a font takes no font change.
    if (element != 2 && !(style.Elements & (1 | 4))) return true;
    change(style);
    style.Elements |= element == 4 ? (1 | 4) : element;
    return true;
  }
  TVOStyleInfo style;
  style.StyleSheet = Kept().CurrentStyleSheet;
  style.StyleName = Kept().CurrentStyleName;
  change(style);
  style.Elements = element;
  return Styles().StyleTable.Add(style) > 0;
}

}  // namespace

namespace opt {

void FON(const QString& piece) {
  QString rest = piece, arg;
  int which = -1;
  if (!TakeArgument(rest, {";FONTNAME", ";FONTSTYLE", ";FONTSIZE", ";FONTCOLOR", ";FONTALIGN", ";FONTEXTRA"}, arg,
                    &which))
    return;
  if (arg.isEmpty()) return Fail();
  if (!EvaluateUnlessPlain(arg)) return;
  if (arg.isEmpty()) return Fail();
  if (!MayApply()) return;
  KeptOptions& k = Kept();
  CommandOptions& cmd = Interp().Cmd;
  switch (which) {
    case 0:
      k.OptionFont.setFamily(arg.left(255));
      cmd.OptFontName = true;
      break;
    case 1: {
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
      k.OptionFontExtra = upper == u"SUB" ? 1 : upper == u"SUPER" ? 2 : 0;
      cmd.OptFontExtra = true;
      break;
    }
  }
  cmd.OptFontAny = true;
}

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
  if (arg.isEmpty() && which != 1) return Fail();
  if (!arg.isEmpty() && !EvaluateUnlessPlain(arg)) return;
  if (arg.isEmpty() && which != 1) return Fail();
  KeptOptions& k = Kept();
  int number = 0;
  if (which == 2 && (!FontSize(arg, number) || number <= 0)) return Fail(ErrInvalidProperty);
  if ((which == 3 || which == 6) && !Colour(arg, number)) return Fail();
  if (!MayApply()) return;
  bool applied = true;
  switch (which) {
    case 0: applied = ApplyToStyle(1, [&](TVOStyleInfo& s) { s.Font.setFamily(arg); }); break;
    case 1: {
      const int styles = TextToFontStyles(arg);
      applied = ApplyToStyle(1, [&](TVOStyleInfo& s) {
        s.Font.setBold(styles & fsBold);
        s.Font.setItalic(styles & fsItalic);
        s.Font.setUnderline(styles & fsUnderline);
        s.Font.setStrikeOut(styles & fsStrikeOut);
      });
      break;
    }
    case 2: applied = ApplyToStyle(4, [&](TVOStyleInfo& s) { s.Font.setPointSize(number); }); break;
    // The style record has no place for a font colour yet.
    case 3: applied = false; break;
    case 4: k.CurrentStyleSheet = arg; break;
    case 5: k.CurrentStyleName = arg; break;
    default: applied = ApplyToStyle(2, [&](TVOStyleInfo& s) { s.Value = number; }); break;
  }
  if (!applied) Fail();
}

}  // namespace opt
