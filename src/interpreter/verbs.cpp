// DispatchVerb and the verbs that run inline: CONTINUE, EC, QUIT, the FLUSH and
// STORE wrappers and the block braces.
#include "interpreter/verbs.h"

#include "interpreter/executor.h"
#include "interpreter/interpstate.h"
#include "runtime/runtime.h"
#include "language/evalstate.h"
#include "interpreter/programstate.h"

namespace {

void VerbGetFromLine(const QString& args) {
  int kind = 0;
  VerbGet(kind, args);
}

void VerbExecuteFromLine(const QString& args) { VerbExecute(args, false, false); }

// FLUSH runs under the display lock; a clean FLUSH lets a running program pump
// the message loop before its next line.
void FlushWrapper(const QString& args) {
  InterpreterState& in = Interp();
  const bool displayLock = in.Cmd.DisplayLock;
  in.Cmd.DisplayLock = true;
  VerbFlush(args);
  in.Cmd.DisplayLock = displayLock;
  if (Rt().ErrorCode == 0 && Rt().StateCode == 0) in.PumpMessagesPending = true;
}

void StoreWrapper(const QString& args) {
  VerbStore(args);
  Interp().SaveAsHtml = false;
}

void BlockBrace(const QString&) {}

struct VerbEntry {
  int Code;
  const char* Word;
  void (*Run)(const QString&);
};

constexpr int Code(const char (&two)[3]) { return MakeVerbCode(char16_t(two[0]), char16_t(two[1])); }

const VerbEntry VerbTable[] = {
    {Code("AC"), "ACCEPT", VerbAccept},     {Code("CA"), "", VerbCA},
    {Code("CD"), "", VerbCD},               {Code("CL"), "CLEAR", VerbClear},
    {Code("CO"), "CONTINUE", VerbContinue}, {Code("CR"), "CREATE", VerbCreate},
    {Code("DE"), "DELETE", VerbDelete},     {Code("DI"), "", VerbDI},
    {Code("DR"), "", VerbDR},               {Code("EC"), "", VerbEC},
    {Code("ED"), "EDIT", VerbEdit},         {Code("EN"), "ENTER", VerbEnter},
    {Code("EV"), "EVALUATE", VerbEvaluate}, {Code("EX"), "EXECUTE", VerbExecuteFromLine},
    {Code("FI"), "FILL", VerbFill},         {Code("FL"), "FLUSH", FlushWrapper},
    {Code("FO"), "FORMAT", VerbFormat},     {Code("GE"), "GET", VerbGetFromLine},
    {Code("HE"), "", VerbHelp},             {Code("HI"), "HIDE", VerbHide},
    {Code("LI"), "LINK", VerbLink},         {Code("LO"), "LOCK", VerbLock},
    {Code("MD"), "", VerbMD},               {Code("ME"), "MERGE", VerbMerge},
    {Code("NU"), "NUDGE", VerbNudge},       {Code("PR"), "PRINT", VerbPrint},
    {Code("QU"), "QUIT", VerbQuit},         {Code("RD"), "", VerbRD},
    {Code("RE"), "", VerbRE},               {Code("SE"), "SEARCH", VerbSearch},
    {Code("SH"), "SHOW", VerbShow},         {Code("SO"), "SORT", VerbSort},
    {Code("ST"), "STORE", StoreWrapper},    {Code("UN"), "UNLOCK", VerbUnlock},
    {Code("VE"), "", VerbVE},               {Code("{ "), "", BlockBrace},
    {Code("} "), "", BlockBrace},
};
constexpr int VerbCount = int(sizeof(VerbTable) / sizeof(VerbTable[0]));

// Every code of two characters below 256 to its entry (the first one of that
// code in the table), so that each command finds its verb in one step.
struct VerbIndex {
  unsigned char Slot[1 << 16] = {};  // table position + 1; 0: no verb
  VerbIndex() {
    static_assert(VerbCount < 255);
    for (int i = VerbCount - 1; i >= 0; --i)
      if (VerbTable[i].Code >= 0 && VerbTable[i].Code < (1 << 16)) Slot[VerbTable[i].Code] = (unsigned char)(i + 1);
  }
};

const VerbEntry* FindVerb(int code) {
  static const VerbIndex index;
  if (code >= 0 && code < (1 << 16)) {
    const int slot = index.Slot[code];
    return slot ? &VerbTable[slot - 1] : nullptr;
  }
  for (const VerbEntry& v : VerbTable)
    if (v.Code == code) return &v;
  return nullptr;
}

}  // namespace

VerbFunction VerbFunctionOf(int code) {
  const VerbEntry* verb = FindVerb(code);
  return verb ? verb->Run : nullptr;
}

void DispatchVerb(int code, const QString& argument) {
  const VerbEntry* verb = FindVerb(code);
  if (!verb) {
    Rt().StateCode = ErrSyntax;
    return;
  }
  verb->Run(argument);
}

QString VerbWord(int code) {
  const VerbEntry* verb = FindVerb(code);
  return verb ? QString::fromLatin1(verb->Word) : QString();
}

const int* VerbCodes(int& count) {
  static int codes[VerbCount];
  for (int i = 0; i < VerbCount; ++i) codes[i] = VerbTable[i].Code;
  count = VerbCount;
  return codes;
}

// CONTINUE resumes the program left stopped, at the line where it stopped.
void VerbContinue(const QString&) {
  if (Ev().SyntaxCheckOnly) return;
  RunTimeState& rt = Rt();
  if (rt.ProgramRunning) {
    rt.StateCode = ErrSyntax;
    return;
  }
  if (Programs().CurrentLine == -1) {
    rt.StateCode = ErrNothingToContinue;
    return;
  }
  const int stoppedAt = Programs().CurrentLine;
  VerbExecute(QString(), true, false);
  if (rt.StateCode != 0 || rt.ErrorCode != 0) {
    rt.ProgramRunning = false;
  } else {
    Interp().Cmd.ProgramStarted = true;
    Programs().CurrentLine = stoppedAt;
  }
}

// EC sets all four trace flags anew from the words of its argument.
void VerbEC(const QString& args) {
  InterpreterState& in = Interp();
  in.Cmd.SyntaxWarningKind = 1;
  if (Ev().SyntaxCheckOnly) return;
  const QString words = args.toUpper();
  in.TraceOn = words.contains(u"TRACE ON");
  in.TraceFull = words.contains(u"FULL");
  in.TraceStatus = words.contains(u"STATUS");
  in.TraceSql = words.contains(u"SQL");
  if (words.contains(u"SQL CLEAR")) {
    in.SqlLog.clear();
    in.SqlLogCount = 0;
  }
  if (words.contains(u"TRACE OFF")) {
    in.TraceOn = false;
    in.TraceFull = false;
  }
}

void VerbQuit(const QString&) {
  if (!Ev().SyntaxCheckOnly) Rt().StateCode = ErrQuit;
}
