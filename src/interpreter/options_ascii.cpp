// Options of the text-mode printer (pitch, port, type, spacing, line feeds,
// offset, control bytes and translations), of number display (decimals and
// digits) and of ACCEPT fields (length, attribute). The configuration reaches
// the running system through the same handlers (ExtDEC, ExtDVC ...), so a piece
// behaves alike from a command line and from the INI file.
#include "language/evalstate.h"
#include "interpreter/options.h"
#include "interpreter/options_internal.h"
#include "runtime/runtime.h"

using namespace opt;

namespace {

// Decimal numbers separated by ","; each gives the character of its low byte.
bool ByteList(const QString& text, QString& bytes) {
  bytes.clear();
  if (text.isEmpty()) return true;
  for (const QString& item : text.split(u',')) {
    int n = 0;
    if (!WholeNumber(item, n)) return false;
    bytes.append(QChar(char16_t(n & 0xFF)));
  }
  return true;
}

void NumberDisplay(QString piece, std::initializer_list<const char*> words, int& target, int most) {
  QString arg;
  if (!TakeArgument(piece, words, arg)) return;
  if (arg.isEmpty()) return Fail();
  if (!EvaluateUnlessPlain(arg)) return;
  int n = 0;
  // More digits than a number can show would only make the picture huge.
  if (!WholeNumber(arg, n) || n < 0 || n > most) return Fail();
  if (!MayApply()) return;
  target = n;
  SetNumberDisplay(Ev().IntegerDigits, Ev().DecimalPlaces);
}

}  // namespace

void ExtPIT(const QString& piece) {
  QString rest = piece, arg;
  if (!TakeArgument(rest, {";PITCH", ";PIT"}, arg)) return;
  int n = 0;
  if (!WholeNumber(arg, n) || (n != 10 && n != 12 && n != 15)) return Fail();
  if (MayApply()) Kept().AsciiPitch = n;
}

void ExtDVC(const QString& piece) {
  QString rest = piece, arg;
  if (!TakeArgument(rest, ";DVC", arg)) return;
  int n = 0;
  if (!WholeNumber(arg, n)) return Fail();
  static const AsciiPortKind ports[] = {AsciiPortKind::Disk, AsciiPortKind::LPT1,    AsciiPortKind::LPT2,
                                        AsciiPortKind::COM1, AsciiPortKind::COM2,    AsciiPortKind::LPT1,
                                        AsciiPortKind::Current, AsciiPortKind::Current, AsciiPortKind::COM3,
                                        AsciiPortKind::COM4};
  KeptOptions& k = Kept();
  if (n < 0 || n > 9) Fail();
  else if (!Checking()) k.AsciiPort = ports[n];
  if (Checking()) return;
  k.AsciiUseSpooler = n == 7;
  if (Rt().StateCode == 0) k.AsciiDevice = n;
}

void ExtTYP(const QString& piece) {
  QString rest = piece, arg;
  if (!TakeArgument(rest, ";TYP", arg)) return;
  arg = arg.toUpper();
  if (arg.isEmpty()) return Fail();
  static const QString letters = QStringLiteral("HEIDA12");
  const int index = int(letters.indexOf(arg[0]));
  if (index < 0) return Fail();
  if (!MayApply()) return;
  Kept().AsciiPrinterType = AsciiPrinterKind(index);
  Kept().AsciiPrinterTypeLetter = arg[0];
}

void ExtSPC(const QString& piece) {
  if (Checking()) return;
  QString rest = piece, arg;
  if (!TakeArgument(rest, ";SPC", arg)) return;
  int n = 0;
  // The printer keeps the spacing in one byte.
  if (!RoundedNumber(arg, n) || n <= 0 || n > 255) return Fail();
  if (MayApply()) Kept().AsciiLineSpacing = n;
}

void ExtLFD(const QString& piece) {
  QString rest = piece, arg;
  if (!TakeArgument(rest, ";LFD", arg)) return;
  bool feed = false;
  if (!YesNo(arg, feed)) return Fail();
  if (MayApply()) Kept().AsciiLineFeed = feed;
}

void ExtOFF(const QString& piece) {
  QString rest = piece, arg;
  if (!TakeArgument(rest, {";OFFSET", ";OFF"}, arg)) return;
  if (arg.isEmpty()) return Fail();
  Interp().Cmd.SyntaxWarningKind = 2;
  if (!EvaluateUnlessPlain(arg)) return;
  int n = 0;
  if (!WholeNumber(arg, n) || n < 0 || n > 255) return Fail();
  if (MayApply()) Kept().AsciiLeftOffset = n;
}

void ExtDEC(const QString& piece) {
  QString rest = piece, arg;
  if (TakeWord(rest, {";DECIMAL", ";DEC"}) < 0) return;
  arg = Trim(rest);
  if (arg.size() == 1 && arg[0].toUpper() == u'F') {
    ExtDEC(QStringLiteral(";DEC 0"));
    ExtDIG(QStringLiteral(";DIG 0"));
    return;
  }
  NumberDisplay(QStringLiteral(";DEC ") + arg, {";DEC"}, Ev().DecimalPlaces, MaxDecimalPlaces);
}

void ExtDIG(const QString& piece) { NumberDisplay(piece, {";DIGITS", ";DIGIT", ";DIG"}, Ev().IntegerDigits, MaxIntegerDigits); }

namespace opt {

void ENL(const QString& piece) {
  QString rest = piece, arg;
  if (!TakeArgument(rest, {";ENLENGTH", ";ENLENTGH", ";ENLENGHT", ";ENL"}, arg)) return;
  if (arg.isEmpty()) return Fail();
  if (!EvaluateUnlessPlain(arg)) return;
  int n = 0;
  if (!WholeNumber(arg, n) || n < 0 || n > 255) return Fail();
  if (MayApply()) Kept().AcceptFieldLength = n;
}

void ATT(const QString& piece) {
  QString rest = piece, arg;
  if (!TakeArgument(rest, ";ATT", arg)) return;
  if (arg.isEmpty()) return Fail();
  if (!EvaluateUnlessPlain(arg)) return;
  if (arg.isEmpty()) return Fail();
  if (MayApply()) Kept().DosAttributeSetting = arg;
}

// ";CTL n,n,..." sends bytes to the printer port; ";CTL c=n,n,..." defines (or,
// with an empty list, removes) the translation of the character c.
void CTL(const QString& piece) {
  Interp().Cmd.SyntaxWarningKind = 3;
  QString rest = piece;
  if (TakeWord(rest, {";CTL"}) < 0) return;
  rest.remove(u' ');
  if (rest.isEmpty()) return;
  const bool translation = rest.size() >= 2 && rest[1] == u'=';
  const QChar character = rest[0];
  if (translation) rest.remove(0, 2);
  QString bytes;
  if (!ByteList(rest, bytes)) return Fail();
  if (!MayApply()) return;
  KeptOptions& k = Kept();
  if (!translation) {
    // The port belongs to the text-mode printer, which is not there to write to.
    if (!bytes.isEmpty()) Fail(ErrPortWrite);
    return;
  }
  const int at = int(k.AsciiTransIn.indexOf(QString(character)));
  if (at >= 0) {
    if (!bytes.isEmpty()) {
      if (at < k.AsciiTransOut.size()) k.AsciiTransOut[at] = bytes;
    } else {
      k.AsciiTransIn.removeAt(at);
      if (at < k.AsciiTransOut.size()) k.AsciiTransOut.removeAt(at);
    }
  } else if (!bytes.isEmpty()) {
    k.AsciiTransIn.append(QString(character));
    k.AsciiTransOut.append(bytes);
  }
}

}  // namespace opt
