// Paragraph numbers: which number style applies, the number text, the width
// it reserves at the start of a paragraph's first line, and the outline
// numbers counted over the text.
//
// A paragraph is numbered by its outline level (the engine's outline styles,
// levels 1 to 9) or else by its number style id (the number-style list).
#include <algorithm>
#include <array>

#include "docengine/model/rtftextpaint.h"
#include "docengine/model/settings.h"
#include "core/numeric.h"

namespace {

// Counts in bijective base 26, so 1 is "a", 26 is "z" and 27 is "aa": for 27, n becomes 26 giving
// 'a' and then 1, which becomes 0 giving 'a'. Numbers below 1 are treated as 1.
QString Letters(int n, bool upper) {
  QString s;
  n = std::max(n, 1);
  while (n > 0) {
    --n;
    s.prepend(QChar((upper ? u'A' : u'a') + n % 26));
    n /= 26;
  }
  return s;
}

QString Roman(int n, bool upper) {
  // Outside 1 to 3999 the number is written in decimal digits.
  if (n <= 0 || n >= 4000) return QString::number(n);
  static const struct {
    int Value;
    const char* Text;
  } parts[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
               {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},   {4, "iv"},  {1, "i"}};
  QString s;
  // Greedy subtraction over a table that includes the two-letter forms: 1994 takes m, cm, xc and
  // iv, giving "mcmxciv".
  for (const auto& p : parts)
    while (n >= p.Value) {
      s += QLatin1String(p.Text);
      n -= p.Value;
    }
  return upper ? s.toUpper() : s;
}

}  // namespace

// The number of a paragraph formatted by a style's kind.
QString FormatNumberByStyle(const TWPNumberStyleRec& style, int number) {
  switch (style.Style) {
    case wp_bullet: return QString();
    case wp_lg_a: return Letters(number, true);
    case wp_a: return Letters(number, false);
    case wp_lg_i: return Roman(number, true);
    case wp_i: return Roman(number, false);
    default: return QString::number(number);
  }
}

const TWPNumberStyleRec* TWPRTFTextIo::ParagraphNumberStyle(const TParagraph* par) const {
  if (!par) return nullptr;
  // The low four bits hold the outline level; a level from 1 to the outline level count takes
  // precedence over the number style id, and 0 means none.
  const int level = par->OutlineLevel & 0x0F;
  if (level >= 1 && level <= TWPOutlineStyles::Levels) return &Outline.Level[size_t(level - 1)];
  if (par->NumberStyle == 0) return nullptr;
  return static_cast<const TWPNumberStyleRec*>(NumberStyles.ItemDataById(par->NumberStyle));
}

void TWPRTFTextIo::GetNumberText(TParagraph* par, QString& text) {
  text.clear();
  const TWPNumberStyleRec* style = ParagraphNumberStyle(par);
  if (!style) return;
  // A bullet uses its before-text as the symbol, or the bullet character from the settings when
  // that text is empty, followed by the after-text.
  if (style->Style == wp_bullet) {
    text = style->BeforeText();
    if (text.isEmpty()) text = QString(QChar(EngineSettings().BulletChar));
    text += style->AfterText();
  } else {
    // A count of 0, as an empty paragraph may keep, is shown as 1.
    text = style->BeforeText() + FormatNumberByStyle(*style, std::max<int>(par->OutlineNumber, 1)) +
           style->AfterText();
  }
  text.truncate(40);
}

int TWPRTFTextPaint::NumberTextWidth(TParagraph* par, const TWPNumberStyleRec& style) {
  QString text = style.BeforeText() + style.AfterText();
  // A bullet is measured as the letter A rather than as its own glyph.
  text += style.Style == wp_bullet ? QStringLiteral("A")
                                   : FormatNumberByStyle(style, std::max<int>(par->OutlineNumber, 1));
  // Measures with the attribute of the first character, or with the end attribute when the first
  // line is empty or has no attributes.
  const TAttr a = par->FirstLine->HasAttrs() && par->FirstLine->Length ? par->FirstLine->Attr[0] : par->EndAttr;
  // MeasureAttribute changes the current cache entry; it is restored afterwards so the caller's
  // measuring state is unchanged.
  const int entry = FontCache.CurrentIndex();
  MeasureAttribute(a);
  int w = 0;
  for (QChar c : text) w += WidthOf(c.unicode());
  FontCache.SetCurrent(entry);
  return w;
}

int TWPRTFTextPaint::LineStartX(TParagraph* par, TLine* line) {
  if (!par || (PaintState & psNoIndents) || !line || line != par->FirstLine) return 0;
  if (par->NumberStyle == 0 && (par->OutlineLevel & 0x0F) == 0) return 0;
  const bool cursorTyping = NumberWhileTyping && par == CursorPar && line == CursorLine;
  // An empty first line reserves no number space, unless numbers are shown while typing and the
  // cursor is on that line.
  if (line->Length == 0 && !cursorTyping) return 0;
  const TWPNumberStyleRec* style = ParagraphNumberStyle(par);
  if (!style) return 0;
  int twips = style->Hanging;
  // The larger of the hanging width and a negative first-line indent is used: hanging 360 with
  // indent -720 reserves 720 twips, and rich text widens it further to the measured number text.
  if (par->Indent < 0 && -par->Indent > twips) twips = -par->Indent;
  int w = XUnits(twips);
  if (!PlainFormat && line->HasAttrs()) w = std::max(w, NumberTextWidth(par, *style));
  return w;
}

void TWPRTFTextIo::UpdateNumbering() {
  // An owner handler replaces the counting entirely, and nothing is counted while the engine is
  // busy.
  if (OnUpdateNumbering) {
    OnUpdateNumbering(Owner);
    return;
  }
  if (Busy) return;
  constexpr int Levels = 16;
  std::array<int, Levels> counter{};
  std::array<int, Levels> style{};
  int level = 0;
  for (TParagraph* p = FirstPar; p; p = p->Next) {
    if (p->NumberStyle != 0 || (p->OutlineLevel & 0x0F) != 0) {
      const int target = p->OutlineLevel & 0x0F;
      // Levels passed on the way down, and those left on the way up, start again.
      for (int l = level + 1; l <= target; ++l) counter[size_t(l)] = style[size_t(l)] = 0;
      for (int l = target + 1; l <= level; ++l) counter[size_t(l)] = style[size_t(l)] = 0;
      level = target;
      // At level 0 a change of number style restarts the count: paragraphs with styles 3, 3, 5 get
      // 1, 2, 1.
      if (level == 0 && style[0] != p->NumberStyle) counter[0] = 0;
      // A paragraph that is one empty line takes the current count without advancing it.
      if (p->FirstLine->Length > 0 || p->FirstLine->Next) ++counter[size_t(level)];
      p->OutlineNumber = uint16_t(counter[size_t(level)]);
      style[size_t(level)] = p->NumberStyle;
    } else if (style[size_t(level)] != 0) {
      counter[size_t(level)] = 0;
      style[size_t(level)] = 0;
    }
  }
}
