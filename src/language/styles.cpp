// Style records (see styles.h).
#include "language/styles.h"

#include "core/convert.h"
#include "core/errors.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"

// The state is a function-local static, built on first call; ResetStyles assigns a fresh
// StyleState over it, which empties StyleTable.
StyleState& Styles() {
  static StyleState state;
  return state;
}

void ResetStyles() { Styles() = StyleState(); }

// One StyleServices for the whole program, whose std::function members stay empty until start-up
// sets them; calling an empty one throws std::bad_function_call.
StyleServices& StyleHooks() {
  static StyleServices hooks;
  return hooks;
}

// Linear scan of the 1-based table in order, so when the same sheet and style pair appears twice
// only the first is ever found.
int FindStyle(const QString& sheet, const QString& style) {
  const auto& table = Styles().StyleTable;
  for (int i = 1; i <= table.Count(); ++i) {
    const TVOStyleInfo& s = table.At(i);
    if (s.StyleSheet.compare(sheet, Qt::CaseInsensitive) == 0 &&
        s.StyleName.compare(style, Qt::CaseInsensitive) == 0)
      return i;
  }
  return 0;
}

// The capacity check comes first so the warning is shown and nothing is added; otherwise success
// is read as a nonzero result from Add.
bool AddStyleInfo(TVOStyleInfo info) {
  auto& table = Styles().StyleTable;
  if (table.Full()) {
    Prompts().MessageBox(QStringLiteral("Warning"), QStringLiteral("Too many styles defined!"), mtWarning,
                         mbOK, mbOK);
    return false;
  }
  return table.Add(std::move(info)) != 0;
}

bool AddStyle(const QString& sheet, const QString& style, const QFont& font, int element, int value) {
  TVOStyleInfo info;
  info.StyleSheet = sheet;
  info.StyleName = style;
  info.Font = font;
  info.FontColor = SystemColour(8);  // a new font is in the window-text colour
  info.Value = value;
  // Turns the element number into its bit: 0 gives 1 (font), 1 gives 2 (colour), 2 gives 1 << 2 =
  // 4 (size); any other number leaves Elements empty.
  info.Elements = (element >= 0 && element <= 2) ? (1 << element) : 0;
  return AddStyleInfo(std::move(info));
}

namespace {

const char* const kStyleOptionWords[] = {";STYLEFONTNAME", ";STYLEFONTSTYLE", ";STYLEFONTCOLOR", ";STYLEFONTSIZE",
                                         ";STYLECOLOR"};

// A size as a font takes it: the rounded text, digits only, above 0.
bool StyleFontSize(const QString& text, int& size) {
  // Refuses a rounded text that KeepDigits would change, and TryStrToInt with size > 0 then rules
  // out 0.
  const QString rounded = RoundNumberText(text);
  if (rounded.isEmpty() || KeepDigits(rounded) != rounded) return false;
  return TryStrToInt(rounded, size) && size > 0;
}

// ColourNameToValue reports an unknown name by throwing EConvertError; catching it turns the
// failure into false.
bool StyleColourValue(const QString& text, int& colour) {
  try {
    colour = ColourNameToValue(text);
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

// Each of the four flags is set on or off, so a style missing from the mask is cleared rather than
// kept.
void StyleSetFontStyles(QFont& font, int styles) {
  font.setBold(styles & fsBold);
  font.setItalic(styles & fsItalic);
  font.setUnderline(styles & fsUnderline);
  font.setStrikeOut(styles & fsStrikeOut);
}

int StyleFontStylesOf(const QFont& font) {
  return (font.bold() ? fsBold : 0) | (font.italic() ? fsItalic : 0) | (font.underline() ? fsUnderline : 0) |
         (font.strikeOut() ? fsStrikeOut : 0);
}

}  // namespace

// The enum value indexes kStyleOptionWords directly, so the enum and the array must stay in the
// same order.
const char* StyleOptionWord(StyleOption option) { return kStyleOptionWords[option]; }

int CheckStyleOption(StyleOption option, const QString& value) {
  // Only the font style may be empty (no styles at all). A font name is checked for nothing else.
  if (value.isEmpty() && option != soFontStyle) return ErrInvalidArgument;
  int number = 0;
  if (option == soFontSize && !StyleFontSize(value, number)) return ErrInvalidProperty;
  if ((option == soFontColor || option == soColor) && !StyleColourValue(value, number)) return ErrInvalidArgument;
  return 0;
}

bool SetStyleOption(const QString& sheet, const QString& style, StyleOption option, const QString& value) {
  int number = 0;
  if (option == soFontSize) StyleFontSize(value, number);
  if (option == soFontColor || option == soColor) StyleColourValue(value, number);
  // The colour option marks the colour element, the size option the size element, and font name,
  // font style and font colour the font element.
  const int element = option == soColor ? StyleElementColour : option == soFontSize ? StyleElementSize
                                                                                     : StyleElementFont;
  auto change = [&](TVOStyleInfo& s) {
    switch (option) {
      case soFontName: s.Font.setFamily(value); break;
      case soFontStyle: StyleSetFontStyles(s.Font, TextToFontStyles(value)); break;
      case soFontColor: s.FontColor = number; break;
      case soFontSize: s.Font.setPointSize(number); break;
      case soColor: s.Value = number; break;
    }
  };
  if (const int found = FindStyle(sheet, style)) {
    TVOStyleInfo& s = Styles().StyleTable.At(found);
    // An existing style with neither the font nor the size bit ignores every font change but still
    // reports true. Colour changes always apply.
    if (element != StyleElementColour && !(s.Elements & (StyleElementFont | StyleElementSize))) return true;
    change(s);
    // A size change marks the font as well, because StyleOptionLine writes the size only beside
    // the font pieces. For example, Elements 1 becomes 1 | 5 = 5.
    s.Elements |= element == StyleElementSize ? (StyleElementFont | StyleElementSize) : element;
    return true;
  }
  // A new style starts from a default QFont and the same font colour AddStyle uses. Elements holds
  // only this option's element, so a size option alone gives 4.
  TVOStyleInfo s;
  s.StyleSheet = sheet;
  s.StyleName = style;
  s.FontColor = SystemColour(8);
  change(s);
  s.Elements = element;
  return AddStyleInfo(std::move(s));
}

QString StyleOptionLine(const TVOStyleInfo& style) {
  QString line;
  auto piece = [&](StyleOption option, const QString& value) {
    line += u' ' + QLatin1String(StyleOptionWord(option)) + QStringLiteral(" \"") + value + u'"';
  };
  // The font name, style and colour are written whenever the font or the size bit is set, so a
  // size piece always follows a font.
  if (style.Elements & (StyleElementFont | StyleElementSize)) {
    piece(soFontName, style.Font.family());
    piece(soFontStyle, FontStylesToText(StyleFontStylesOf(style.Font)));
    piece(soFontColor, ColourValueToName(style.FontColor));
  }
  if (style.Elements & StyleElementSize) piece(soFontSize, QString::number(style.Font.pointSize()));
  if (style.Elements & StyleElementColour) piece(soColor, ColourValueToName(style.Value));
  return line;
}

// Each round skips blanks, then needs an option word (any case) followed by a blank, blanks, and a
// value starting with a double quote. Text left over at the end is refused.
bool ParseStyleOptionLine(const QString& line, QList<StyleLinePiece>& pieces) {
  pieces.clear();
  qsizetype at = 0;
  const qsizetype n = line.size();
  auto skipBlanks = [&] {
    while (at < n && line[at] == u' ') ++at;
  };
  for (;;) {
    skipBlanks();
    if (at >= n) return true;
    int option = -1;
    for (int i = 0; i < 5 && option < 0; ++i) {
      const QLatin1String word(kStyleOptionWords[i]);
      if (line.mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0 && at + word.size() < n &&
          line[at + word.size()] == u' ')
        option = i;
    }
    if (option < 0) return false;
    // The match ignored case, so the word's length in the table is also its length in the line.
    at += qsizetype(qstrlen(kStyleOptionWords[option]));
    skipBlanks();
    if (at >= n || line[at] != u'"') return false;
    const qsizetype open = at + 1;
    qsizetype close = line.indexOf(u'"', open);
    if (option == soFontName) {
      // The old cut form: the name runs into the next piece without its quote.
      qsizetype after = close < 0 ? n : close + 1;
      while (after < n && line[after] == u' ') ++after;
      // The cut form is taken when there is no closing quote, or when the quote is followed (after
      // blanks) by something other than ';'. For ;STYLEFONTNAME "Arial ;STYLECOLOR "Red", close is
      // the quote before Red. A backward search from there finds the blank before ;STYLECOLOR, so
      // the name becomes "Arial" and reading resumes at that blank.
      if (close < 0 || (after < n && line[after] != u';')) {
        const qsizetype next = line.lastIndexOf(QStringLiteral(" ;STYLE"), close < 0 ? n : close);
        // With no later piece, only a name that runs to the end of the line, with no quote and no
        // ';', is accepted; it is the last piece.
        if (next < open) {
          if (close >= 0 || line.mid(open).contains(u';')) return false;
          pieces.append({soFontName, line.mid(open)});
          return true;
        }
        if (line.mid(open, next - open).contains(u';')) return false;
        pieces.append({soFontName, line.mid(open, next - open)});
        at = next;
        continue;
      }
    }
    if (close < 0) return false;
    // A value is only ever a value: one that carries another option is refused.
    if (line.mid(open, close - open).contains(u';')) return false;
    pieces.append({StyleOption(option), line.mid(open, close - open)});
    at = close + 1;
    // Pieces are separated by blanks.
    if (at < n && line[at] != u' ') return false;
  }
}
