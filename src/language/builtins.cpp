// The key table's entries for the built-ins that exist; see builtins.h.
//
// Keys are written as their two letters. Under a key the names are compared
// in the order given and the first match wins; a key with one candidate of
// NameCompare::Any calls it for every name with those letters.
#include "language/builtins.h"

#include "language/evalstate.h"
#include "language/functable.h"
#include "language/builtins_styles.h"
#include "platform/ftpclient.h"
#include "platform/ports.h"
#include "runtime/runtime.h"

namespace {

int Key(const char letters[3]) { return letters[0] * 256 + letters[1]; }

// A name of a function that is still to come, listed so that it does not
// fall through to its neighbour under the same key.
void NotYetBuilt(const QString&, QString&) { Rt().StateCode = ErrFunctionNotSupported; }

BuiltinCandidate Any(BuiltinFunction f, int type = rtOther) { return {QString(), NameCompare::Any, std::move(f), type}; }

BuiltinCandidate Full(const char* name, BuiltinFunction f, int type = rtOther) {
  return {QString::fromLatin1(name), NameCompare::Full, std::move(f), type};
}

BuiltinCandidate Prefix(const char* name, BuiltinFunction f, int type = rtOther) {
  return {QString::fromLatin1(name), NameCompare::Prefix, std::move(f), type};
}

// A form that takes no argument list: it acts and the expression stays as it is.
BuiltinCandidate NoArgs(const char* name, BuiltinFunction f) {
  return {QString::fromLatin1(name), NameCompare::Prefix, std::move(f), rtOther, true};
}

void Single(const char letters[3], BuiltinFunction f, int type = rtOther) {
  RegisterFunctionKey({Key(letters), {Any(std::move(f), type)}});
}

}  // namespace

void RegisterBuiltins() {
  // Text.
  Single("ID", BuiltinMid, rtText);
  Single("EF", BuiltinLeft, rtText);
  Single("IG", BuiltinRight, rtText);
  Single("EL", BuiltinDelete, rtText);
  Single("EN", BuiltinLen, rtNumber);
  Single("N$", BuiltinInStr, rtNumber);
  Single("EP", BuiltinReplace, rtText);
  Single("PP", BuiltinUpper);
  Single("OW", BuiltinLower);
  Single("RO", BuiltinProper);
  RegisterFunctionKey({Key("RI"),
                       {NoArgs("PRISET", BuiltinPriSet), Prefix("TRIM", BuiltinTrim),
                        Prefix("WRITEPORT", BuiltinWritePort)}});
  RegisterFunctionKey({Key("UO"), {Full("QUOTE", BuiltinQuote)}});

  // Numbers.
  Single("BS", BuiltinAbs, rtNumber);
  Single("GN", BuiltinSgn);
  Single("NT", BuiltinInt, rtNumber);
  Single("AL", BuiltinVal, rtNumber);
  Single("AX", BuiltinMax, rtNumber);
  RegisterFunctionKey({Key("IN"),
                       {Full("MIN", BuiltinMin, rtNumber), Full("SIN", BuiltinSin, rtNumber),
                        Full("FIND", NotYetBuilt)},
                       false,
                       NoMatch::SyntaxError});
  RegisterFunctionKey({Key("AC"), {Full("BACK", BuiltinBack), Any(BuiltinFact, rtNumber)}});
  Single("OG", BuiltinLog, rtNumber);
  RegisterFunctionKey({Key("AN"),
                       {Full("TAN", BuiltinTan, rtNumber), Full("HANGUP", NotYetBuilt),
                        Full("RANDOM", BuiltinRandom, rtNumber)}});
  Single("TA", BuiltinAtan, rtNumber);
  // The key O, S is ATAN's too, as the key table has it (COS included).
  Single("OS", BuiltinAtan, rtNumber);

  // Dates.
  Single("AT", BuiltinDate);
  Single("ER", BuiltinPeriod, rtNumber);
  Single("ON", BuiltinLongDate);

  // Files, folders, the registry and the environment.
  RegisterFunctionKey({Key("IL"),
                       {NoArgs("TILE", BuiltinTile), Prefix("FILENAME", BuiltinFileName),
                        Prefix("FILEEXT", BuiltinFileExt), Prefix("FILEPATH", BuiltinFilePath),
                        Prefix("FILECOPY", BuiltinFileCopy), Prefix("FILELIST", BuiltinFileList),
                        Prefix("FILEATTR", BuiltinFileAttr), Prefix("FILESETATTR", BuiltinFileSetAttr),
                        Prefix("FILESETEXT", BuiltinFileSetExt), Prefix("FILEDELETE", BuiltinFileDelete),
                        Prefix("FILEDATE", BuiltinFileDate), Prefix("FILESETDATE", BuiltinFileSetDate),
                        Prefix("FILEEXISTS", BuiltinFileExists), Prefix("FILERENAME", BuiltinFileRename)},
                       true});
  RegisterFunctionKey({Key("IR"), {Prefix("DIR", BuiltinDir)}, true, NoMatch::SyntaxError});
  RegisterFunctionKey({Key("ET"),
                       {Prefix("GETFOLDER", BuiltinGetFolder), Prefix("GETENV", BuiltinGetEnv),
                        Prefix("SETPORT", BuiltinSetPort)}});
  RegisterFunctionKey({Key("EG"),
                       {Prefix("REGAPP", BuiltinRegApp), Prefix("REGPROJECT", BuiltinRegProject),
                        Prefix("REGREAD", BuiltinRegRead), Prefix("REGWRITE", BuiltinRegWrite)},
                       true});
  RegisterFunctionKey({Key("YS"), {Full("SYSVAR", BuiltinSysVar)}});
  Single("NF", BuiltinInfoSys, rtText);

  // Dialogs, ports, ciphering, windows and evaluation.
  RegisterFunctionKey({Key("PE"), {Prefix("OPENDLG", BuiltinOpenDlg)}, true, NoMatch::SyntaxError});
  RegisterFunctionKey({Key("AV"), {Prefix("SAVEDLG", BuiltinSaveDlg)}, true, NoMatch::SyntaxError});
  Single("ES", BuiltinMessage);
  Single("EE", BuiltinBeep);
  Single("EA", BuiltinReadPort);
  Single("NC", BuiltinEncrypt);
  RegisterFunctionKey({Key("EC"), {Full("DECRYPT", BuiltinDecrypt), Full("RECORDSTATE", NotYetBuilt)}});
  Single("NK", BuiltinInKey);
  RegisterFunctionKey({Key("OO"), {Full("ZOOM", BuiltinZoom)}});
  Single("OR", BuiltinForward);
  Single("XT", BuiltinExtract);
  Single("OK", BuiltinToken);
  RegisterFunctionKey({Key("AS"), {NoArgs("CASCADE", BuiltinCascade)}});
  RegisterFunctionKey({Key("RR"), {NoArgs("ARRANGE", BuiltinArrange)}, false, NoMatch::SyntaxError});
  Single("VA", BuiltinEval);
  Single("XP", BuiltinExpr);

  // Style sheets.
  RegisterStyleBuiltins();
}

void ResetBuiltinState() {
  ResetFtpClient();
  ResetPortMap();
  SetPortWaitLimitMs(30000);
}
