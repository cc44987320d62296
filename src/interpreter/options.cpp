// The option table, DispatchExtension, TakeExtensionWord and the shared steps of
// the argument protocol.
#include "interpreter/options.h"

#include "interpreter/executor.h"
#include "interpreter/options_internal.h"
#include "language/expressionservice.h"
#include "core/convert.h"
#include "core/numeric.h"
#include "language/evalstate.h"
#include "runtime/runtime.h"

namespace {

// Serves ";NOS" and ";REM": any text after the word is accepted and nothing changes, and no
// StateCode is set because the word is never taken.
void NoEffect(const QString&) {}

// ";ACC" and ";JUS" are accepted from the older product and only marked as
// redundant for the syntax check.
void Redundant(const QString&) { Interp().Cmd.SyntaxWarningKind = 1; }

// Code is the value MakeOptionCode gives for a four-character prefix such as ";DEC". Run receives
// the whole piece with its word still on it, so the handler takes its own word, long or short
// spelling.
struct OptionEntry {
  uint32_t Code;
  void (*Run)(const QString&);
};

// Code to handler. The words each handler accepts are in its family file.
const OptionEntry OptionTable[] = {
    {MakeOptionCode(";ACC"), ExtACC},         {MakeOptionCode(";ALL"), opt::ALL},
    {MakeOptionCode(";AS "), OptionAS},       {MakeOptionCode(";ASK"), opt::ASK},
    {MakeOptionCode(";ATT"), opt::ATT},       {MakeOptionCode(";BOT"), opt::PageMeasure},
    {MakeOptionCode(";CAL"), opt::CAL},       {MakeOptionCode(";CPY"), opt::CPY},
    {MakeOptionCode(";CTL"), opt::CTL},       {MakeOptionCode(";DBA"), opt::DBA},
    {MakeOptionCode(";DBC"), opt::DBC},       {MakeOptionCode(";DBP"), opt::DBP},
    {MakeOptionCode(";DEB"), opt::DEB},       {MakeOptionCode(";DEC"), ExtDEC},
    {MakeOptionCode(";DIG"), ExtDIG},         {MakeOptionCode(";DVC"), ExtDVC},
    {MakeOptionCode(";EML"), opt::EML},       {MakeOptionCode(";ENL"), opt::ENL},
    {MakeOptionCode(";ERR"), opt::ERR},       {MakeOptionCode(";ESC"), opt::ESC},
    {MakeOptionCode(";FIR"), opt::FIR},       {MakeOptionCode(";FON"), opt::FON},
    {MakeOptionCode(";FTP"), opt::FTP},       {MakeOptionCode(";HLD"), opt::HLD},
    {MakeOptionCode(";HTT"), opt::HTT},       {MakeOptionCode(";IF "), OptionIF},
    {MakeOptionCode(";INI"), opt::INI},       {MakeOptionCode(";INT"), opt::INT},
    {MakeOptionCode(";JUS"), opt::JUS},       {MakeOptionCode(";KEY"), opt::KEY},
    {MakeOptionCode(";LAS"), opt::LAS},       {MakeOptionCode(";LEF"), opt::PageMeasure},
    {MakeOptionCode(";LEN"), opt::PageMeasure}, {MakeOptionCode(";LFD"), ExtLFD},
    {MakeOptionCode(";LOK"), ExtLOK},         {MakeOptionCode(";MEN"), opt::MEN},
    {MakeOptionCode(";NAV"), opt::NAV},       {MakeOptionCode(";NOS"), NoEffect},
    {MakeOptionCode(";OBJ"), opt::OBJ},       {MakeOptionCode(";OFF"), ExtOFF},
    {MakeOptionCode(";ONE"), opt::ONE},       {MakeOptionCode(";OR "), OptionOR},
    {MakeOptionCode(";PAG"), opt::PAG},       {MakeOptionCode(";PAR"), opt::PAR},
    {MakeOptionCode(";PDF"), opt::PDF},       {MakeOptionCode(";PIT"), ExtPIT},
    {MakeOptionCode(";POP"), opt::POP},       {MakeOptionCode(";POR"), opt::POR},
    {MakeOptionCode(";PRC"), opt::PRC},       {MakeOptionCode(";PRE"), opt::PRE},
    {MakeOptionCode(";PRI"), opt::PRI},       {MakeOptionCode(";PRT"), opt::PRT},
    {MakeOptionCode(";PSI"), opt::PSI},       {MakeOptionCode(";PSO"), opt::PSO},
    {MakeOptionCode(";PSW"), opt::PSW},       {MakeOptionCode(";RDO"), opt::RDO},
    {MakeOptionCode(";REF"), opt::REF},       {MakeOptionCode(";REL"), opt::REL},
    {MakeOptionCode(";REM"), NoEffect},       {MakeOptionCode(";RIG"), opt::PageMeasure},
    {MakeOptionCode(";RVS"), opt::RVS},       {MakeOptionCode(";SCA"), opt::SCA},
    {MakeOptionCode(";SHO"), opt::SHO},       {MakeOptionCode(";SMT"), opt::SMT},
    {MakeOptionCode(";SPC"), ExtSPC},         {MakeOptionCode(";SQL"), opt::SQL},
    {MakeOptionCode(";STA"), opt::STA},       {MakeOptionCode(";STY"), opt::STY},
    {MakeOptionCode(";SYN"), opt::SYN},       {MakeOptionCode(";TAR"), opt::TAR},
    {MakeOptionCode(";TAS"), opt::TAS},       {MakeOptionCode(";TBA"), opt::TBA},
    {MakeOptionCode(";TIM"), opt::TIM},       {MakeOptionCode(";TIT"), opt::TIT},
    {MakeOptionCode(";TO "), OptionTO},       {MakeOptionCode(";TOP"), opt::PageMeasure},
    {MakeOptionCode(";TRA"), opt::TRA},       {MakeOptionCode(";TYP"), ExtTYP},
    {MakeOptionCode(";VAR"), opt::VAR},       {MakeOptionCode(";WID"), opt::PageMeasure},
    {MakeOptionCode(";ZIP"), opt::ZIP},       {MakeOptionCode(";ZOO"), opt::ZOO},
};
// The assertion stops the build when an entry is added to or removed from the table without the
// expected count being updated with it.
constexpr int OptionCount = int(sizeof(OptionTable) / sizeof(OptionTable[0]));
static_assert(OptionCount == 82);

// A linear scan over the table in which the first entry with an equal code wins. Several codes
// (";BOT", ";LEF", ";LEN", ";RIG", ";TOP", ";WID") share opt::PageMeasure, which still sees the
// original word in its piece.
const OptionEntry* FindOption(uint32_t code) {
  for (const OptionEntry& e : OptionTable)
    if (e.Code == code) return &e;
  return nullptr;
}

}  // namespace

// An unknown code runs nothing and sets only StateCode. ErrorCode is left as it was, so the caller
// sees the failure through the status word alone.
void DispatchExtension(uint32_t code, const QString& piece) {
  const OptionEntry* entry = FindOption(code);
  if (!entry) {
    Rt().StateCode = ErrSyntax;
    return;
  }
  entry->Run(piece);
}

// The same lookup as DispatchExtension, but it never touches StateCode, so it can test a prefix
// without side effects.
bool IsOptionCode(uint32_t code) { return FindOption(code) != nullptr; }

// The array is function-static and is refilled on every call, so the pointer stays valid for the
// life of the program. The count comes back through the reference.
const uint32_t* OptionCodes(int& count) {
  static uint32_t codes[OptionCount];
  for (int i = 0; i < OptionCount; ++i) codes[i] = OptionTable[i].Code;
  count = OptionCount;
  return codes;
}

// The word is matched at the start of the piece only, so a word that stands in
// the argument text never takes the option.
bool TakeExtensionWord(const QString& word, QString& piece) {
  // The match ignores case. Only the word's length is removed, so for ";IF x>1" with ";IF" the
  // rest is " x>1" with its leading space kept.
  if (piece.startsWith(word, Qt::CaseInsensitive)) {
    piece.remove(0, word.size());
    return true;
  }
  Rt().StateCode = ErrSyntax;
  return false;
}

// The argument is ignored. Only SyntaxWarningKind 1 is set, and no StateCode.
void ExtACC(const QString& piece) { Redundant(piece); }

namespace opt {

void JUS(const QString& piece) { Redundant(piece); }

// The words are tried in the order given and the index of the first prefix match is returned.
// Longer spellings must therefore come first: with {";DECIMAL", ";DEC"}, ";DECIMAL 2" gives 0 and
// leaves " 2", while with ";DEC" first it would leave "IMAL 2". No match sets ErrSyntax and
// returns -1.
int TakeWord(QString& piece, std::initializer_list<const char*> words) {
  int index = 0;
  for (const char* w : words) {
    const QString word = QString::fromLatin1(w);
    if (piece.startsWith(word, Qt::CaseInsensitive)) {
      piece.remove(0, word.size());
      return index;
    }
    ++index;
  }
  Rt().StateCode = ErrSyntax;
  return -1;
}

bool TakeArgument(QString& piece, const char* word, QString& argument) {
  return TakeArgument(piece, {word}, argument);
}

// which gets the index, or -1, even when the word is missing. argument is written only on success,
// trimmed, and is otherwise left untouched.
bool TakeArgument(QString& piece, std::initializer_list<const char*> words, QString& argument,
                  int* which) {
  const int index = TakeWord(piece, words);
  if (which) *which = index;
  if (index < 0) return false;
  argument = Trim(piece);
  return true;
}

QString Trim(const QString& s) { return TrimSpaces(s); }

// A failure is a StateCode, or an ErrorCode the evaluation itself set (an
// ErrorCode left by an option further right is no failure of this one).
bool EvaluateAlways(QString& argument) {
  // ErrorCode is captured first so that only a change made by this evaluation counts.
  // Ev().ExpressionString carries the text in and the result out, and on failure argument keeps
  // its unevaluated text.
  const int errorBefore = Rt().ErrorCode;
  Ev().ExpressionString = argument;
  Expressions().Evaluate();
  if (Rt().StateCode != 0 || Rt().ErrorCode != errorBefore) return false;
  argument = Trim(Ev().ExpressionString);
  return true;
}

// Text the expression service calls plain is returned unchanged, is never evaluated, and counts as
// success.
bool EvaluateUnlessPlain(QString& argument) {
  if (Expressions().IsPlainText(argument)) return true;
  return EvaluateAlways(argument);
}

// Empty text is refused here before TryStrToInt sees it.
bool WholeNumber(const QString& text, int& value) { return !text.isEmpty() && TryStrToInt(text, value); }

// The rounded value is held in 64 bits, so a number beyond the int range is refused instead of
// wrapping into a wrong setting.
bool RoundedNumber(const QString& text, int& value) {
  double d = 0;
  if (!TryStrToFloat(text, d)) return false;
  const int64_t n = RoundHalfAway(d);
  if (n < INT32_MIN || n > INT32_MAX) return false;
  value = int(n);
  return true;
}

// Only the first character decides, in either case: "yes" and "Y" give true, while "No" and "NONE"
// give false. On failure value is left unchanged.
bool YesNo(const QString& text, bool& value) {
  if (text.isEmpty()) return false;
  const QChar c = text[0].toUpper();
  if (c == u'Y') value = true;
  else if (c == u'N') value = false;
  else return false;
  return true;
}

// piece is taken by value, so the caller's text stays whole. The order of steps is: take the word,
// refuse an empty argument, evaluate unless plain, read Y/N, then apply. target changes only when
// every step succeeds and MayApply allows it.
void YesNoOption(QString piece, const char* word, bool& target) {
  QString arg;
  if (!TakeArgument(piece, word, arg)) return;
  if (arg.isEmpty()) return Fail();
  if (!EvaluateUnlessPlain(arg)) return;
  bool value = false;
  if (!YesNo(arg, value)) return Fail();
  if (MayApply()) target = value;
}

}  // namespace opt
