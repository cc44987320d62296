// The tables of the HTML subset.
#include "docengine/formats/htmlformat.h"

#include <algorithm>
#include <array>

namespace {

// One row of the entity table: a name as written between '&' and ';' and the UTF-16 code it stands
// for.
struct Entity {
  const char* Name;
  char16_t Code;
};

// "quot" twice, then the HTML 4 names of 160 to 255 in code order.
constexpr Entity kEntities[] = {
    {"quot", 34},    {"quot", 34},     {"amp", 38},     {"lt", 60},      {"gt", 62},
    {"nbsp", 160},   {"iexcl", 161},   {"cent", 162},   {"pound", 163},  {"curren", 164},
    {"yen", 165},    {"brvbar", 166},  {"sect", 167},   {"uml", 168},    {"copy", 169},
    {"ordf", 170},   {"laquo", 171},   {"not", 172},    {"shy", 173},    {"reg", 174},
    {"macr", 175},   {"deg", 176},     {"plusmn", 177}, {"sup2", 178},   {"sup3", 179},
    {"acute", 180},  {"micro", 181},   {"para", 182},   {"middot", 183}, {"cedil", 184},
    {"sup1", 185},   {"ordm", 186},    {"raquo", 187},  {"frac14", 188}, {"frac12", 189},
    {"frac34", 190}, {"iquest", 191},  {"Agrave", 192}, {"Aacute", 193}, {"Acirc", 194},
    {"Atilde", 195}, {"Auml", 196},    {"Aring", 197},  {"AElig", 198},  {"Ccedil", 199},
    {"Egrave", 200}, {"Eacute", 201},  {"Ecirc", 202},  {"Euml", 203},   {"Igrave", 204},
    {"Iacute", 205}, {"Icirc", 206},   {"Iuml", 207},   {"ETH", 208},    {"Ntilde", 209},
    {"Ograve", 210}, {"Oacute", 211},  {"Ocirc", 212},  {"Otilde", 213}, {"Ouml", 214},
    {"times", 215},  {"Oslash", 216},  {"Ugrave", 217}, {"Uacute", 218}, {"Ucirc", 219},
    {"Uuml", 220},   {"Yacute", 221},  {"THORN", 222},  {"szlig", 223},  {"agrave", 224},
    {"aacute", 225}, {"acirc", 226},   {"atilde", 227}, {"auml", 228},   {"aring", 229},
    {"aelig", 230},  {"ccedil", 231},  {"egrave", 232}, {"eacute", 233}, {"ecirc", 234},
    {"euml", 235},   {"igrave", 236},  {"iacute", 237}, {"icirc", 238},  {"iuml", 239},
    {"eth", 240},    {"ntilde", 241},  {"ograve", 242}, {"oacute", 243}, {"ocirc", 244},
    {"otilde", 245}, {"ouml", 246},    {"divide", 247}, {"oslash", 248}, {"ugrave", 249},
    {"uacute", 250}, {"ucirc", 251},   {"uuml", 252},   {"yacute", 253}, {"thorn", 254},
    {"yuml", 255},
};
// Pins the row count, so a row added or dropped here fails the build instead of shifting the table
// silently.
static_assert(std::size(kEntities) == 101);

// A named colour and its channel values, each from 0 to 255.
struct Color {
  const char* Name;
  int R, G, B;
};
constexpr Color kColors[] = {
    {"black", 0, 0, 0},         {"maroon", 128, 0, 0},    {"green", 0, 128, 0},
    {"olive", 128, 128, 0},     {"navy", 0, 0, 128},      {"purple", 128, 0, 128},
    {"teal", 0, 128, 128},      {"silver", 192, 192, 192}, {"gray", 128, 128, 128},
    {"red", 255, 0, 0},         {"lime", 0, 255, 0},      {"yellow", 255, 255, 0},
    {"blue", 0, 0, 255},        {"fuchsia", 255, 0, 255}, {"aqua", 0, 255, 255},
    {"white", 254, 254, 254},
};

constexpr int kSizePoints[7] = {8, 10, 12, 14, 18, 24, 36};
// Buckets for PointsToHTMLSize, read in order: a point size goes to the first entry not below it,
// so 13 points falls under 16 and becomes size 4.
constexpr int kSizeTop[7] = {8, 10, 12, 16, 22, 28, 255};  // highest point size of each

// Lookup stays linear and exact, so names here must be lower case; several names map to the same
// group and sub, as "b" and "strong" do.
constexpr THTMLTag kTags[HTSymCount] = {
    {"body", hgFrame, 0, 0},      {"title", hgFrame, 1, 0},     {"basefont", hgFrame, 2, 0},
    {"b", hgCharacter, 1, 0},     {"strong", hgCharacter, 1, 0}, {"u", hgCharacter, 2, 0},
    {"i", hgCharacter, 3, 0},     {"sub", hgCharacter, 4, 0},   {"sup", hgCharacter, 5, 0},
    {"pre", hgCharacter, 6, 0},   {"font", hgCharacter, 7, 0},  {"small", hgCharacter, 8, 0},
    {"table", hgTable, 0, 0},     {"tr", hgTable, 1, 0},        {"left", hgAlign, 0, 0},
    {"center", hgAlign, 1, 0},    {"right", hgAlign, 2, 0},     {"justified", hgAlign, 3, 0},
    {"justify", hgAlign, 3, 0},   {"img", hgImage, 0, 0},       {"a", hgAnchor, 0, 0},
    {"ul", hgList, 1, 0},         {"ol", hgList, 2, 0},         {"p", hgParagraph, 0, 0},
    {"li", hgParagraph, 1, 0},    {"td", hgParagraph, 2, 1},    {"th", hgParagraph, 2, 2},
    {"h1", hgParagraph, 3, 1},    {"h2", hgParagraph, 3, 2},    {"h3", hgParagraph, 3, 3},
    {"h4", hgParagraph, 3, 4},    {"h5", hgParagraph, 3, 5},    {"h6", hgParagraph, 3, 6},
    {"h7", hgParagraph, 3, 7},    {"h8", hgParagraph, 3, 8},    {"div", hgList, 0, 0},
    {"br", hgParagraph, 0, 0},    {"hr", hgRule, 1, 0},         {"style", hgSkip, 1, 0},
};

// The value of one hex digit in either case, or -1 so that callers can reject the colour.
int HexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

}  // namespace

// Linear scan with a case-sensitive compare, first match wins; "AMP" finds nothing and gives 0,
// which callers must treat as unknown.
char16_t HTMLEntityChar(QStringView name) {
  for (const Entity& e : kEntities)
    if (name == QLatin1String(e.Name)) return e.Code;
  return 0;
}

// Two rows carry 34 with the same name, so the scan direction does not change the answer for it;
// 169 gives "copy".
QString HTMLEntityName(char16_t ch) {
  // The last row that carries the code, as the writer's index has it.
  for (auto it = std::rbegin(kEntities); it != std::rend(kEntities); ++it)
    if (it->Code == ch) return QLatin1String(it->Name);
  return QString();
}

// Leading and trailing blanks are trimmed; on any failure red, green and blue are left as they
// were, since they are written only after every digit has parsed.
bool ParseHTMLColor(const QString& text, int& red, int& green, int& blue) {
  const QString s = text.trimmed();
  if (s.startsWith(u'#')) {
    // Only the first six characters after '#' are read, so "#FF8000zz" is accepted as 255, 128, 0
    // while "#FFF" is refused.
    if (s.size() < 7) return false;
    int v[6];
    for (int i = 0; i < 6; ++i)
      if ((v[i] = HexDigit(s.at(i + 1))) < 0) return false;
    red = v[0] * 16 + v[1];
    green = v[2] * 16 + v[3];
    blue = v[4] * 16 + v[5];
    return true;
  }
  for (const Color& c : kColors)
    if (s.compare(QLatin1String(c.Name), Qt::CaseInsensitive) == 0) {
      red = c.R;
      green = c.G;
      blue = c.B;
      return true;
    }
  return false;
}

// Each channel is masked to its low byte before formatting, so 300 writes as "2C"; (255, 128, 0)
// gives "#FF8000".
QString HTMLColorText(int red, int green, int blue) {
  return QStringLiteral("#%1%2%3")
      .arg(red & 0xFF, 2, 16, QChar(u'0'))
      .arg(green & 0xFF, 2, 16, QChar(u'0'))
      .arg(blue & 0xFF, 2, 16, QChar(u'0'))
      .toUpper();
}

// Out-of-range sizes are clamped, not refused: 0 reads as size 1 (8 points) and 9 as size 7 (36
// points).
int HTMLSizeToPoints(int size) { return kSizePoints[std::clamp(size, 1, 7) - 1]; }

// Zero or negative points give size 1.
int PointsToHTMLSize(int points) {
  for (int i = 0; i < 7; ++i)
    if (points <= kSizeTop[i]) return i + 1;
  // Reached only above 255 points, which falls back to the middle size.
  return 3;
}

const THTMLTag* FindHTMLTag(QStringView name) {
  for (const THTMLTag& t : kTags)
    if (name == QLatin1String(t.Name)) return &t;
  return nullptr;
}

// Only spaces are skipped, not tabs, and non-digits inside the word are passed over, so "12px"
// gives 12, "1a2" gives 12 and "-5" gives 5.
int HTMLNumber(const QString& value, int defaultValue) {
  qsizetype i = 0;
  while (i < value.size() && value.at(i) == u' ') ++i;
  int64_t n = 0;
  bool digits = false;
  for (; i < value.size() && value.at(i) != u' '; ++i) {
    const QChar c = value.at(i);
    if (c >= u'0' && c <= u'9') {
      // Digits stop counting once n reaches 100000000, so the result stays at or below 999999999
      // and fits in an int.
      if (n < 100000000) n = n * 10 + (c.unicode() - '0');
      digits = true;
    }
  }
  return digits ? int(n) : defaultValue;
}

QString HTMLEscape(QStringView text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    // The apostrophe has no entity name in the table, so it falls through to the numeric form
    // "&#39;", as DEL does with "&#127;".
    if (c >= 32 && c < 127 && c != u'&' && c != u'<' && c != u'>' && c != u'"' && c != u'\'') {
      out += QChar(c);
      continue;
    }
    const QString name = HTMLEntityName(c);
    if (!name.isEmpty()) {
      out += u'&' + name + u';';
      continue;
    }
    // A surrogate pair becomes one numeric reference of the whole code point; U+1F600 writes as
    // "&#128512;". A lone surrogate falls through and is written as its own number.
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
      out += QStringLiteral("&#%1;").arg(QChar::surrogateToUcs4(c, text[i + 1].unicode()));
      ++i;
      continue;
    }
    if (c < 32) continue;  // control characters have no place in HTML text
    // A character with no name, such as 8364, is written as "&#8364;", which keeps the output pure
    // ASCII.
    out += QStringLiteral("&#%1;").arg(int(c));
  }
  return out;
}
