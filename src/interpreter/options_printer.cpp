// Printer, page and PDF options. The printer settings are recorded for the
// language's printer settings to take over; the page measures go to the
// document window of the current document, and with no document window there
// is nothing to set (ErrorCode 2, as for a closed document).
#include "interpreter/options.h"
#include "interpreter/options_internal.h"
#include "language/expressionservice.h"
#include "core/convert.h"
#include "runtime/runtime.h"

using namespace opt;

namespace {

void NumberSetting(QString piece, std::initializer_list<const char*> words, int low, int high, int& target) {
  QString arg;
  if (!TakeArgument(piece, words, arg)) return;
  if (arg.isEmpty()) return Fail();
  if (!EvaluateUnlessPlain(arg)) return;
  int n = 0;
  if (!WholeNumber(arg, n) || n < low || n > high) return Fail();
  if (MayApply()) target = n;
}

// ";LEN Lfirst-last": the lines document printing prints.
void LineRange(const QString& text) {
  const int dash = int(text.indexOf(u'-'));
  QString parts[2] = {dash < 0 ? text : text.left(dash), dash < 0 ? text : text.mid(dash + 1)};
  int lines[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    QString part = Trim(parts[i]);
    if (!EvaluateUnlessPlain(part)) return;
    if (!RoundedNumber(part, lines[i]) || lines[i] < 1) return Fail();
  }
  if (!MayApply()) return;
  Interp().Cmd.OptLineFrom = lines[0];
  Interp().Cmd.OptLineTo = lines[1];
}

}  // namespace

namespace opt {

void PRI(const QString& piece) {
  QString rest = piece, arg;
  int which = -1;
  if (!TakeArgument(rest, {";PRINTER", ";PRIUNBAN", ";PRIBAN", ";PRI"}, arg, &which)) return;
  KeptOptions& k = Kept();
  if (arg.isEmpty()) {
    if (MayApply()) k.PrinterName.clear();
    return;
  }
  if (!EvaluateUnlessPlain(arg)) return;
  arg = Trim(arg).toUpper();
  if (!MayApply()) return;
  QStringList& words = Rt().FilePrinterWords;
  if (which == 1) words.removeAll(arg);
  else if (which == 2) {
    if (!words.contains(arg)) words.append(arg);
  } else {
    k.PrinterName = arg;
  }
}

void POR(const QString& piece) {
  QString rest = piece, arg;
  if (!TakeArgument(rest, ";POR", arg)) return;
  if (arg.isEmpty()) return Fail();
  if (!EvaluateUnlessPlain(arg)) return;
  if (MayApply()) Kept().PrinterOrientation = Trim(arg);
}

void PSI(const QString& piece) { NumberSetting(piece, {";PSIZE", ";PSI"}, 0, 255, Kept().PrinterPaper); }
void PSO(const QString& piece) { NumberSetting(piece, {";PSOURCE", ";PSO"}, 0, INT32_MAX, Kept().PrinterBin); }
void PRE(const QString& piece) {
  NumberSetting(piece, {";PRESOLUTION", ";PRES", ";PRE"}, INT32_MIN, INT32_MAX, Kept().PrinterQuality);
}
void CPY(const QString& piece) { NumberSetting(piece, {";CPY"}, INT32_MIN, INT32_MAX, Kept().PrinterCopies); }

void PDF(const QString& piece) {
  QString rest = piece, arg;
  int which = -1;
  if (!TakeArgument(rest, {";PDFASTEXT", ";PDFPRTTEXT"}, arg, &which)) return;
  if (arg.isEmpty()) return Fail();
  if (!EvaluateUnlessPlain(arg)) return;
  if (Checking()) return;
  bool yes = false;
  if (!YesNo(arg, yes)) return Fail();
  if (MayApply()) (which == 0 ? Kept().OptPdfAsText : Kept().OptPdfPrintText) = yes;
}

// ";WIDTH", ";LENGTH", ";LEFT", ";RIGHT", ";TOP", ";BOTTOM" with a unit letter:
// C centimetres, I inches, none: character cells of the document's font.
void PageMeasure(const QString& piece) {
  const QString head = piece.left(4).toUpper();
  const bool length = head == u";LEN";
  QString rest = length ? piece.toUpper() : piece, arg;
  bool ok = false;
  if (head == u";WID") ok = TakeArgument(rest, {";WIDTH", ";WID"}, arg);
  else if (length) ok = TakeArgument(rest, {";LENGTH", ";LENTGH", ";LENGHT", ";LEN"}, arg);
  else if (head == u";LEF") ok = TakeArgument(rest, {";LEFT", ";LEF"}, arg);
  else if (head == u";RIG") ok = TakeArgument(rest, {";RIGHT", ";RIG"}, arg);
  else if (head == u";TOP") ok = TakeArgument(rest, ";TOP", arg);
  else ok = TakeArgument(rest, {";BOTTOM", ";BOT"}, arg);
  if (!ok) return;
  if (arg.isEmpty()) return Fail();
  if (length && arg.startsWith(u'L')) return LineRange(arg.mid(1));
  const bool evaluated = !Expressions().IsPlainText(arg);
  if (!EvaluateUnlessPlain(arg)) return;
  if (evaluated && (head == u";WID" || (length && Checking()))) Interp().Cmd.SyntaxWarningKind = 2;
  if (evaluated && length && Checking()) return;
  if (arg.isEmpty()) return Fail();
  const QChar unit = arg.back().toUpper();
  if (unit.isDigit()) {
    Interp().Cmd.SyntaxWarningKind = 2;
  } else if (unit == u'C' || unit == u'I') {
    arg.chop(1);
  } else {
    return Fail();
  }
  double value = 0;
  if (!TryStrToFloat(arg, value)) return Fail();
  // The measure goes to the current document's window; there is none to take it.
  if (MayApply()) Rt().ErrorCode = ErrFileNotFound;
}

}  // namespace opt
