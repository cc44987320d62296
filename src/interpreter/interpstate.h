// The interpreter state: the per-command settings of the ";" options and of the
// verbs, the condition flags of the current line, the syntax-check flags, the
// trace flags with the SQL log, and the settings that options keep until changed.
//
// One plain object with one instance (Interp()). The per-command settings sit in
// one struct, CommandOptions, whose member defaults are the one reset list:
// ResetInterpreterState copies a fresh CommandOptions over them, and a call level
// or a nested command saves and restores them as one value. The status words and
// CallParameters live in the run time (Rt()); options that write fields the shell
// already keeps (InactivityTimeout, DBCache, the proxy copies...) write them there.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include "language/evalstate.h"
#include "runtime/runtime.h"

// Settings of the current command; back to these values before every command.
// The plain ones sit in a base of their own, so that the reset before every
// line puts them back in one copy; the texts follow.
struct CommandFlags {
  bool OptRefresh = false;
  int SyntaxWarningKind = 0;  // 1 redundant, 2 DOS to Windows, 3 not recommended, 4, 5
  bool WaitForUser = false;
  bool OptReload = true;  // ResetInterpreterState puts ReloadDefault here
  bool OptReloadGiven = false;
  bool OptReverse = false;
  bool OptAll = false;
  bool OptHold = false;
  bool OptVarying = false;
  int OptLineFrom = 0;
  int OptLineTo = 0;
  bool OptZip = false;
  bool OptFirst = false;
  bool OptLast = false;
  bool OptPrint = false;
  bool OptDbApply = false;
  bool ProgramStarted = false;
  bool OptFontAny = false;
  bool OptFontName = false;
  bool OptFontStyle = false;
  bool OptFontSize = false;
  bool OptFontColor = false;
  bool OptFontAlign = false;
  bool OptFontExtra = false;
  bool OptParBorder = false;
  bool OptPartial = true;
  bool DisplayLock = false;  // ResetInterpreterState puts DisplayLockDefault here

  bool operator==(const CommandFlags&) const = default;
};

struct CommandOptions : CommandFlags {
  QString OptToValue;
  QString ErrTarget;
  QString OptAsk;
  QString PageOverflowTarget;
  QString OptKeyIndex;
  QString OptLocateValues;
  QString OptAsFormat;
  QString OptIntoFrame;
  QString OptPassword;

  bool operator==(const CommandOptions&) const = default;
};

// Text-mode printer properties that the options write (the printer component
// itself comes with the text-mode printer).
enum class AsciiPortKind { LPT1, LPT2, COM1, COM2, COM3, COM4, Current, Disk };
enum class AsciiPrinterKind { HPPCL, Epson, IBM, Diablo, Plain, User1, User2 };

// Settings that options keep until they are changed again.
struct KeptOptions {
  // Conditions and modifiers.
  QChar OptQuoteChar = u'"';
  QChar OptSeparatorChar = u',';
  int OptSqlRetry = 0;
  int OptDebug = 0;
  // Error handlers and timers; the timer components read these.
  QString OnErrorProgram, CallErrorTarget, OnError2Program, OnError151Program;
  QString TimerLabel, TimerProgram;
  int UserTimerInterval = 0;  // ms
  bool UserTimerEnabled = false;
  QString TimeoutLabel, TimeoutProgram;
  int SysTimeOutInterval = 0;  // ms
  bool SysTimeOutEnabled = false;
  bool CommandButtonShown = true;
  // Locks.
  int ScrLok = 0;
  bool Lok23asDisplayLok = true;
  QString DriveLok;
  bool MouseLock = false, WindowLock = false, Nudgelok = false, Page0Lok = false;
  QString GlobalUnlock = QStringLiteral("LVCT");
  bool ReadOnlyData = false, ReadOnlyPrograms = false, ReadOnlyDocuments = false, ReadOnlyMemory = false;
  // Text-mode printer and entry fields (the number display is the evaluator's).
  int AsciiPitch = 10;
  int AsciiDevice = 1;
  QChar AsciiPrinterTypeLetter = u'A';
  int AsciiLineSpacing = 6;
  bool AsciiLineFeed = false;
  int AsciiLeftOffset = 0;
  AsciiPortKind AsciiPort = AsciiPortKind::LPT1;
  bool AsciiUseSpooler = false;
  AsciiPrinterKind AsciiPrinterType = AsciiPrinterKind::Plain;
  QStringList AsciiTransIn, AsciiTransOut;  // a character and its replacement bytes
  int AcceptFieldLength = 0;
  QString DosAttributeSetting;
  // Printer and PDF; the language's printer settings take these over.
  QString PrinterName;
  QString PrinterOrientation;
  int PrinterPaper = -1, PrinterBin = -1, PrinterQuality = 0, PrinterCopies = 0;
  bool OptPdfAsText = true;
  bool OptPdfPrintText = true;
  // Main window and environment.
  QString OptTargetFrame;
  bool NavigationOn = true;
  int SyncMode = 4;
  int ScaleBy = 0;
  int ScreenScaleDelta = 0;
  QString TrayTip;
  bool TaskbarButtonShown = true;
  bool PrxCache = true;
  QString StatusText;
  QString MainCaption;
  // E-mail, POP3, FTP and HTTP client settings.
  QString HdrTo, HdrFrom, HdrSubject, HdrReplyTo, FromName, HdrReturnPath, HdrSender, SignOn;
  QStringList EmailFiles;
  QString MailMessage;
  int EmailContentType = 0;  // 0 HTML, 1 plain text, 2 RTF
  int EmailProtocol = 1;     // 0 MAPI, 1 SMTP, 2 OUTLOOK
  bool CheckNames = false;
  QString SmtpHost, SmtpPort;
  QString Pop3Host, Pop3Port, Pop3UserName, Pop3PassWord, Pop3MessageFile;
  int Pop3MsgNum = 0, Pop3MsgLines = 0, Pop3Timeout = 0;
  QString FtpHostName, FtpPort, FtpUserName, FtpPassWord;
  bool FtpPassive = false, FtpBinary = false;
  int FtpTimeout = 0;
  QString HttpUsername, HttpPassword, HttpProxyUsername, HttpProxyPassword, HttpProxy;
  int HttpTimeout = 0;
  // Fonts, paragraph borders and styles of the document evaluation.
  QFont OptionFont;
  int OptionFontColor = 0;
  QString OptionFontAlign;
  int OptionFontExtra = 0;  // 0 normal, 1 subscript, 2 superscript
  int ParagraphBorderFlags = 0;
  QString CurrentStyleSheet, CurrentStyleName;
};

struct InterpreterState {
  CommandOptions Cmd;

  // Condition flags of the current line.
  bool OptIfResult = true;
  bool OrResult = false;

  // Syntax-check mode and the evaluator's depth live in the evaluator's state
  // (Ev().SyntaxCheckOnly, Ev().EvalDepth, language/evalstate.h).
  int LineExpressionCount = 0;

  // Defaults copied into the per-command settings by the reset.
  bool ReloadDefault = true;
  bool DisplayLockDefault = false;

  // Run-loop hand-overs written by verbs and options.
  bool PumpMessagesPending = false;
  bool SaveAsHtml = false;
  // EDIT is running its GET: the window it opens is the one handed to the user.
  bool EditVerbActive = false;

  // Trace flags (EC) and the SQL log the database layer fills.
  bool TraceOn = false, TraceFull = false, TraceStatus = false, TraceSql = false;
  QStringList SqlLog;
  int SqlLogCount = 0;

  // How deep ExecuteCommandLine is nested right now.
  int CommandDepth = 0;

  KeptOptions Kept;
};

namespace interpstate_detail {
extern InterpreterState* g_interp;
InterpreterState& Create();
}  // namespace interpstate_detail
// Read on every command: inline, made on first use.
inline InterpreterState& Interp() {
  return interpstate_detail::g_interp ? *interpstate_detail::g_interp : interpstate_detail::Create();
}
// A fresh interpreter state (start-up and tests).
void ResetInterpreterGlobals();

// Clears the status words and every per-command setting before a command.
void ResetInterpreterState();
// The main window's share of the reset (restart the inactivity timer, keep the
// menus in step with the windows); installed by the main window.
void SetCommandResetHook(std::function<void()> hook);

// The per-command state of the command that is running, as one value: a call
// level keeps it while an action runs, a nested command keeps the outer one.
struct SavedCommandState {
  CommandOptions Cmd;
  QStringList CallParameters;
  bool OptIfResult = true;
  bool OrResult = false;
  int ErrorCode = 0;
  int StateCode = 0;
};
SavedCommandState TakeCommandState();
void PutCommandState(const SavedCommandState& saved);

// Runs one command line issued while another command is still running (a timer
// or an action inside a verb's dialog): the outer command's per-command state,
// condition flags and status words are kept and put back afterwards; a closing
// system (StateCode 99) is not undone. At the top level it is a plain
// ResetInterpreterState + ExecuteCommandLine. Returns the nested command's
// ErrorCode and StateCode.
struct CommandOutcome {
  int ErrorCode = 0;
  int StateCode = 0;
};
CommandOutcome RunIssuedCommand(const QString& line);
