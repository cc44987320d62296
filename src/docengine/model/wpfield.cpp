// Field objects and the number formats; see wpfield.h.
#include "docengine/model/wpfield.h"

#include "docengine/model/paragraph.h"
#include "docengine/model/rtftext.h"
#include "core/clock.h"
#include "core/convert.h"
#include "core/formatsettings.h"

// Letters use 26 single letters and then 676 pairs, so n is reduced modulo 702. For example, 27
// gives "aa" and 53 gives "ba", and -1 folds to 701, giving "zy". Roman numbers keep only the last
// two digits. Decimal numbers outside 0..99999, and any unknown style, give empty text.
void FormatOutlineNumber(int number, int style, QString& text) {
  text.clear();
  switch (style) {
    case wp_lg_a:
    case wp_a: {
      int n = number % 702;
      if (n < 0) n += 702;
      // 0 (702, 1404, ...) gives no letters: the sequence has no zero.
      if (n >= 1 && n <= 26) {
        text = QChar(u'a' + n - 1);
      } else if (n >= 27) {
        const int m = n - 1;  // bijective base 26 over two places
        // m / 26 picks the first letter and m % 26 the second: n = 52 gives m = 51, so "az".
        text = QString(QChar(u'a' + m / 26 - 1)) + QChar(u'a' + m % 26);
      }
      if (style == wp_lg_a) text = text.toUpper();
      break;
    }
    case wp_lg_i:
    case wp_i: {
      int n = number % 100;
      if (n < 0) n += 100;
      int tens = n / 10;
      // Tens of 5 and above open with l and write the rest as x, so 62 gives "lxii" and 137 gives
      // "xxxvii".
      if (tens >= 5) {
        text += u'l';
        tens -= 5;
      }
      text += QString(tens, u'x');
      static const char* const units[] = {"", "i", "ii", "iii", "iv", "v", "vi", "vii", "viii", "ix"};
      text += QLatin1String(units[n % 10]);
      if (style == wp_lg_i) text = text.toUpper();
      break;
    }
    case wp_1:
      if (number >= 0 && number <= 99999) text = QString::number(number);
      break;
    default:
      break;
  }
}

// ---- TWPObjectField ----

TWPObjectField::TWPObjectField(QObject* owner) : TWPObject(owner) { NewObject = false; }

// Built-in field text, matched by name regardless of case. An unknown name gives an empty string,
// which GetFieldText replaces with the name in angle brackets. Each page field sets PageDependent.
QString TWPObjectField::StandardFieldText() {
  const QString name = fieldName_.toUpper();
  const int p = PageNumber;
  const int c = PageCount;
  auto pageText = [&](int value) {
    PageDependent = true;
    // While measuring, the text is as wide as the largest page number: with 120 pages, every page
    // field reserves "999". A page count below 1 still gives one nine.
    if (Measuring) return QString(QString::number(std::max(c, 1)).size(), u'9');
    return QString::number(value);
  };
  if (name == QLatin1String("PAGE")) return pageText(p);
  if (name == QLatin1String("NEXTPAGE")) return pageText(p + 1);
  if (name == QLatin1String("PRIORPAGE")) {
    // When painting, page 1 has no prior page and shows a single space instead of 0.
    if (Measuring) return pageText(p - 1);
    PageDependent = true;
    return p <= 1 ? QStringLiteral(" ") : QString::number(p - 1);
  }
  if (name == QLatin1String("NUMPAGES")) {
    PageDependent = true;
    return QString::number(c);
  }
  if (name == QLatin1String("TIME")) return FormatDateTime(Formats().ShortTimeFormat, NowDays());
  if (name == QLatin1String("DATE")) return FormatDateTime(Formats().ShortDateFormat, NowDays());
  // ParagraphNumber counts from 0, and the shown number counts from 1.
  if (name == QLatin1String("PARNUM")) return QString::number(ParagraphNumber + 1);
  return QString();
}

// The program's handler runs first and may set done. In that case the handler's text is used as is
// and is not stored on the current reference. Measuring holds only for this call.
void TWPObjectField::GetFieldText(bool measure, QString& text) {
  const bool saved = Measuring;
  Measuring = measure;
  bool done = false;
  TWPRTFText* owner = OwnerText();
  if (owner && owner->OnTextFieldGetText) owner->OnTextFieldGetText(owner->Owner, this, text, done);
  if (!done) {
    text = StandardFieldText();
    if (text.isEmpty()) text = u'<' + fieldName_ + u'>';
    if (TTextObj* ref = CurrentRef()) ref->SetFieldText(text);
  }
  Measuring = saved;
}

// The measurements are reset to -1 first, so a missing handler, or one that leaves a value alone,
// yields -1. NaturalHeight asks the same handler.
int TWPObjectField::NaturalWidth() {
  MeasuredWidth = MeasuredHeight = MeasuredBaseline = -1;
  TWPRTFText* owner = OwnerText();
  if (owner && owner->OnTextFieldGetBounds)
    owner->OnTextFieldGetBounds(owner->Owner, this, MeasuredWidth, MeasuredHeight, MeasuredBaseline);
  return MeasuredWidth;
}

int TWPObjectField::NaturalHeight() {
  MeasuredWidth = MeasuredHeight = MeasuredBaseline = -1;
  TWPRTFText* owner = OwnerText();
  if (owner && owner->OnTextFieldGetBounds)
    owner->OnTextFieldGetBounds(owner->Owner, this, MeasuredWidth, MeasuredHeight, MeasuredBaseline);
  return MeasuredHeight;
}

// ---- TWPNumberingField ----

const TWPNumberStyleRec* TWPNumberingField::StyleFor(const TParagraph* par) const {
  // Outline levels win. The low four bits of OutlineLevel, from 1 to Levels, pick that level's
  // record (level 2 gives Level[1]). Otherwise the NumberStyle id is looked up, and id 0 gives
  // null.
  TWPRTFText* owner = OwnerText();
  if (!par || !owner) return nullptr;
  const int level = par->OutlineLevel & 0x0F;
  if (level >= 1 && level <= TWPOutlineStyles::Levels) return &owner->Outline.Level[size_t(level - 1)];
  if (!par->NumberStyle) return nullptr;
  return static_cast<const TWPNumberStyleRec*>(owner->NumberStyles.ItemDataById(par->NumberStyle));
}

int TWPNumberingField::NaturalWidth() {
  // The style copied by the last GetFieldText is preferred, so the width is the hanging indent of
  // the text last produced; it is 0 without a style.
  const TWPNumberStyleRec* s = HasStyle ? &Style : StyleFor(Paragraph);
  return s ? s->Hanging : 0;
}

void TWPNumberingField::GetFieldText(bool measure, QString& text) {
  const bool saved = Measuring;
  Measuring = true;
  text.clear();
  // A field without a paragraph shows nothing.
  if (const TWPNumberStyleRec* s = StyleFor(Paragraph)) {
    Style = *s;
    HasStyle = true;
    QString number;
    // The number is cut to a signed 16-bit value, and the letter and roman styles fold a negative
    // result into range.
    FormatOutlineNumber(int16_t(Paragraph->OutlineNumber), s->Style, number);
    text = s->BeforeText() + number + s->AfterText();
  } else {
    HasStyle = false;
  }
  Measuring = saved;
}
