// The option table and the argument protocol, family by family: which word an
// option takes, what it writes, and what a bad argument gives.
#include <QDir>

#include "interptestsupport.h"
#include "language/evalstate.h"
#include "memfiles/memeditor.h"
#include "language/styles.h"
#include "runtime/prompts.h"
#include "runtime/webfetch.h"
#include "shell/environment.h"
#include "runtime/runtime.h"

namespace {

using OptionsTest = InterpreterTest;

// The table is checked three ways: its size, that no code appears twice, and how a piece becomes a
// code. The piece is read from its first four characters after upper-casing, so ";key name" gives
// the code of ";KEY", while three characters such as ";KE" give no code at all.
TEST_F(OptionsTest, TableHoldsEightyTwoCodesWithTheShortConditionWords) {
  int count = 0;
  const uint32_t* codes = OptionCodes(count);
  EXPECT_EQ(count, 82);
  // Condition words shorter than four characters are listed padded with a blank, so ";IF " is the
  // code that a piece beginning with ";IF" yields.
  for (const char* word : {";IF ", ";OR ", ";AS ", ";TO ", ";ASK", ";TOP", ";REM", ";NOS", ";ZOO"})
    EXPECT_TRUE(IsOptionCode(OptionCodeOfPiece(QString::fromLatin1(word)))) << word;
  // A set drops duplicates, so equal sizes mean the 82 codes are all distinct.
  EXPECT_EQ(std::set<uint32_t>(codes, codes + count).size(), size_t(count));
  EXPECT_EQ(OptionCodeOfPiece(";key name"), MakeOptionCode(";KEY"));
  EXPECT_EQ(OptionCodeOfPiece(";KE"), 0u);
}

TEST_F(OptionsTest, WordIsTakenOnlyAtTheStartOfThePiece) {
  QString piece = ";EMLSUBJECT ;EMLTO";
  // TakeExtensionWord compares only the head of the piece: ";EMLTO" appears later in the text, but
  // the call still fails and leaves the syntax-error state.
  EXPECT_FALSE(TakeExtensionWord(";EMLTO", piece));
  EXPECT_EQ(State(), ErrSyntax);
  EXPECT_TRUE(TakeExtensionWord(";EMLSUBJECT", piece));
  // On success the word is cut off, and everything after it, leading blank included, stays in the
  // piece for the argument reader.
  EXPECT_EQ(piece, " ;EMLTO");
  // The quoted argument keeps ";EMLTO" as text, so the second option never runs and the recipient
  // header stays empty.
  Run(";EMLSUBJECT 'x ;EMLTO'");
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Kept().HdrSubject, "x ;EMLTO");
  EXPECT_EQ(Kept().HdrTo, "");
}

// Every line must end in the syntax-error state: unknown words, known words with extra letters, a
// bare semicolon, and also ";PARTIAL" and ";PARAMS" given without an argument, although both are
// accepted with one elsewhere.
TEST_F(OptionsTest, UnknownOptionsAndWordsAreSyntaxErrors) {
  for (const char* line : {";KE name", ";XYZW 1", ";PARX", ";EMLX a", ";FIRX", ";PARTIAL", ";PARAMS", ";K",
                           ";ONX 1", "EC ;",  ";;"}) {
    Run(line);
    EXPECT_EQ(State(), ErrSyntax) << line;
  }
}

TEST_F(OptionsTest, RemarksDoNothingAndLeaveTheLineRunning) {
  // The remark swallows its text, unbalanced quote included, yet the options after it still run:
  // TRACE is on and the key index comes from ";KEY K".
  Run("EC TRACE ON ;REM anything 'at all ;NOSY ;KEY K");
  EXPECT_EQ(State(), 0);
  EXPECT_TRUE(Interp().TraceOn);
  EXPECT_EQ(Cmd().OptKeyIndex, "K");
}

// One row of the table below: the command line, a getter that renders the written setting as text,
// and the text expected.
struct OptionSettingCase {
  const char* Line;
  QString (*Get)();
  const char* Expected;
};

// The helpers let numbers and flags compare as strings; flags read as "Y" or "N", so a getter can
// join several settings into one expected string such as "YY".
QString N(int v) { return QString::number(v); }
QString OptB(bool v) { return v ? "Y" : "N"; }

// The getters show where each option writes: per-command options in Cmd, kept settings in Kept, or
// fields of the runtime, evaluator and environment.
TEST_F(OptionsTest, OptionsWriteTheirSettings) {
  // The variable A is read by the ";VARS A, B=2" row, which quotes its value "x" into the call
  // parameters.
  eval->Variables["A"] = "x";
  // Because four characters name an option, ";KEYS NAME" is ;KEY with argument "S NAME", and
  // ";ONE2 X" is ;ONE with "2 X". Worked numbers: ";TIMER 10" stores 10000; ";SPC 1.6" and
  // ";FONTSIZE 11.6" round to 2 and 12; ";DEC 3 ;DIG 2" builds "00.000"; ";DIG 309 ;DEC 324" gives
  // 309 + 1 + 324 = 634 picture characters; ";SCALEDOWN 5 ;SCALEUP 10" nets 5.
  const OptionSettingCase cases[] = {
      // Conditions and per-command modifiers.
      {";key name", [] { return Interp().Cmd.OptKeyIndex; }, "name"},
      {";KEYS NAME", [] { return Interp().Cmd.OptKeyIndex; }, "S NAME"},
      {";KEY 'NAME'", [] { return Interp().Cmd.OptKeyIndex; }, "NAME"},
      {";KEY *DEF", [] { return Interp().Cmd.OptKeyIndex; }, "*DEF"},
      {";KEY", [] { return Interp().Cmd.OptKeyIndex; }, ""},
      {";TO #007", [] { return Interp().Cmd.OptToValue; }, "7"},
      {";TO end", [] { return Interp().Cmd.OptToValue; }, "END"},
      {";TO 'A'", [] { return Interp().Cmd.OptToValue; }, "A"},
      {";AS html", [] { return Interp().Cmd.OptAsFormat; }, "HTM"},
      {";AS 'pdf'", [] { return Interp().Cmd.OptAsFormat; }, "PDF"},
      {";ALL", [] { return OptB(Interp().Cmd.OptAll); }, "Y"},
      {";HLD", [] { return OptB(Interp().Cmd.OptHold); }, "Y"},
      {";RVS X", [] { return OptB(Interp().Cmd.OptReverse); }, "Y"},
      {";FIRST", [] { return OptB(Interp().Cmd.OptFirst); }, "Y"},
      {";LAST record", [] { return OptB(Interp().Cmd.OptLast); }, "Y"},
      {";REF", [] { return OptB(Interp().Cmd.OptRefresh); }, "Y"},
      {";REF 'x'", [] { return OptB(Interp().Cmd.OptRefresh); }, "N"},
      {";REL yes", [] { return OptB(Interp().Cmd.OptReload) + OptB(Interp().Cmd.OptReloadGiven); }, "YY"},
      {";RELOAD N", [] { return OptB(Interp().Cmd.OptReload) + OptB(Interp().Cmd.OptReloadGiven); }, "NY"},
      {";ASK 'Y'", [] { return Interp().Cmd.OptAsk; }, "'Y'"},
      {";ASK 'Yes'", [] { return Interp().Cmd.OptAsk; }, "Yes"},
      {";ASK @MISSING(", [] { return Interp().Cmd.OptAsk + N(Rt().StateCode); }, "@MISSING(0"},
      {";PSW secret", [] { return Interp().Cmd.OptPassword; }, "secret"},
      {";ZIP y", [] { return OptB(Interp().Cmd.OptZip); }, "Y"},
      {";PRT Yes", [] { return OptB(Interp().Cmd.OptPrint); }, "Y"},
      {";PARTIAL N", [] { return OptB(Interp().Cmd.OptPartial); }, "N"},
      {";VARYING", [] { return OptB(Interp().Cmd.OptVarying) + Interp().Kept.OptQuoteChar; }, "Y\""},
      {";VARYING ~,|", [] { return Interp().Kept.OptQuoteChar + QString(Interp().Kept.OptSeparatorChar); }, "~|"},
      {";VARS A, B=2", [] { return Rt().CallParameters.join('|'); }, "A=\"x\"|B=\"2\""},
      {";SQLRETRY 3", [] { return N(Interp().Kept.OptSqlRetry); }, "3"},
      {";DEBUG 2", [] { return N(Interp().Kept.OptDebug); }, "2"},
      // Error handlers, timers, break.
      {";ERR", [] { return Interp().Cmd.ErrTarget; }, "ERRORLINE+1"},
      {";ERR fix", [] { return Interp().Cmd.ErrTarget; }, "FIX"},
      {";ONERROR2 NOFILE", [] { return Interp().Kept.OnError2Program; }, "NOFILE"},
      {";ONE2 X", [] { return Interp().Kept.OnErrorProgram; }, "2 X"},
      {";ONERROR151 LOST", [] { return Interp().Kept.OnError151Program; }, "LOST"},
      {";CALLERROR HANDLER", [] { return Interp().Kept.CallErrorTarget; }, "HANDLER"},
      {";PAGE NEXTPAGE", [] { return Interp().Cmd.PageOverflowTarget; }, "NEXTPAGE"},
      {";TIMER 10", [] { return N(Interp().Kept.UserTimerInterval) + OptB(Interp().Kept.UserTimerEnabled); }, "10000Y"},
      {";TIMER 0", [] { return N(Interp().Kept.UserTimerInterval) + OptB(Interp().Kept.UserTimerEnabled); }, "0N"},
      {";TIMER 30 ;TIMER 'TICK[CLOCK.PRG]'",
       [] { return Interp().Kept.TimerLabel + "/" + Interp().Kept.TimerProgram + "/" + N(Interp().Kept.UserTimerInterval); },
       "TICK/CLOCK.PRG/30000"},
      {";TIMEOUT 600 ;TIMEOUT 'IDLE[MAIN.PRG]'",
       [] { return N(Rt().InactivityTimeout) + Interp().Kept.TimeoutLabel + Interp().Kept.TimeoutProgram; },
       "600IDLEMAIN.PRG"},
      {";ESC yes", [] { return OptB(Rt().EscapeAllowed) + OptB(Interp().Kept.CommandButtonShown); }, "YY"},
      {";ESCAPE N", [] { return OptB(Rt().EscapeAllowed) + OptB(Interp().Kept.CommandButtonShown); }, "NN"},
      // Locks and display.
      {";LOK 23", [] { return N(Interp().Kept.ScrLok) + OptB(Interp().DisplayLockDefault) + OptB(Interp().Cmd.DisplayLock); }, "23YY"},
      {";LOK S", [] { return N(Interp().Kept.ScrLok); }, "23"},
      {";LOK SAVE", [] { return N(Interp().Kept.ScrLok); }, "23"},
      {";LOK 5", [] { return N(Interp().Kept.ScrLok) + N(Interp().Cmd.SyntaxWarningKind); }, "51"},
      {";LOK AB", [] { return Rt().DriveLok; }, "AB"},
      {";LOK XD", [] { return Rt().DriveLok; }, "D"},
      {";LOK WRT", [] { return OptB(Interp().Kept.WindowLock) + OptB(Interp().Kept.MouseLock) + OptB(Interp().Kept.Nudgelok) + OptB(Interp().Kept.Page0Lok); }, "YYYY"},
      {";LOK TU", [] { return OptB(Interp().PumpMessagesPending) + OptB(Interp().Kept.Page0Lok); }, "YY"},
      {";SHOW N", [] { return OptB(Interp().Cmd.DisplayLock); }, "Y"},
      {";RDO .MEM", [] { return OptB(Interp().Kept.ReadOnlyMemory) + OptB(Interp().Kept.ReadOnlyData); }, "YN"},
      {";RDO yes", [] { return OptB(Interp().Kept.ReadOnlyMemory) + OptB(Interp().Kept.ReadOnlyData); }, "YY"},
      // Text-mode printer, number display and entry fields.
      {";PIT 12", [] { return N(Interp().Kept.AsciiPitch); }, "12"},
      {";PITCH 15", [] { return N(Interp().Kept.AsciiPitch); }, "15"},
      {";DVC 7", [] { return N(Interp().Kept.AsciiDevice) + OptB(Interp().Kept.AsciiUseSpooler) + N(int(Interp().Kept.AsciiPort)); }, "7Y6"},
      {";DVC 0", [] { return N(int(Interp().Kept.AsciiPort)); }, "7"},
      {";TYP hp", [] { return Interp().Kept.AsciiPrinterTypeLetter + N(int(Interp().Kept.AsciiPrinterType)); }, "H0"},
      {";SPC 1.6", [] { return N(Interp().Kept.AsciiLineSpacing); }, "2"},
      {";LFD YES", [] { return OptB(Interp().Kept.AsciiLineFeed); }, "Y"},
      {";OFF 10", [] { return N(Interp().Kept.AsciiLeftOffset) + N(Interp().Cmd.SyntaxWarningKind); }, "102"},
      {";DEC 3 ;DIG 2", [] { return Ev().NumberPicture; }, "00.000"},
      {";DEC F", [] { return N(Ev().DecimalPlaces) + N(Ev().IntegerDigits) + Ev().NumberPicture; }, "00"},
      {";DIGITS 4", [] { return N(Ev().IntegerDigits); }, "4"},
      {";DECIMAL 1", [] { return Ev().NumberPicture; }, "0.0"},
      {";DIG 309 ;DEC 324", [] { return N(int(Ev().NumberPicture.size())); }, "634"},
      {";ENLENGHT 20", [] { return N(Interp().Kept.AcceptFieldLength); }, "20"},
      {";ATT RED,BLUE", [] { return Interp().Kept.DosAttributeSetting; }, "RED,BLUE"},
      {";ACC anything", [] { return N(Interp().Cmd.SyntaxWarningKind); }, "1"},
      {";JUSTIFY", [] { return N(Interp().Cmd.SyntaxWarningKind); }, "1"},
      {";CTL a=27,40,48", [] { return Interp().Kept.AsciiTransIn.join(',') + N(Interp().Kept.AsciiTransOut.value(0).size()); }, "a3"},
      // Printer, page and PDF.
      {";PRIBAN xps", [] { return Rt().FilePrinterWords.join(','); }, "XPS"},
      {";PRINTER laser", [] { return Interp().Kept.PrinterName; }, "LASER"},
      {";PSIZE 9", [] { return N(Interp().Kept.PrinterPaper); }, "9"},
      {";PRESOLUTION 600", [] { return N(Interp().Kept.PrinterQuality); }, "600"},
      {";PRE -4", [] { return N(Interp().Kept.PrinterQuality); }, "-4"},
      {";CPY 2", [] { return N(Interp().Kept.PrinterCopies); }, "2"},
      {";LEN L10-20", [] { return N(Interp().Cmd.OptLineFrom) + "-" + N(Interp().Cmd.OptLineTo); }, "10-20"},
      {";LENTGH L5", [] { return N(Interp().Cmd.OptLineFrom) + "-" + N(Interp().Cmd.OptLineTo); }, "5-5"},
      {";PDFASTEXT N", [] { return OptB(Interp().Kept.OptPdfAsText); }, "N"},
      {";WIDTH 80", [] { return N(Interp().Cmd.SyntaxWarningKind) + N(Rt().ErrorCode); }, "22"},
      // Main window and environment.
      {";TITLE Orders", [] { return Interp().Kept.MainCaption; }, "Orders - Velmora Vivede Rezivud 2018"},
      {";TITLE", [] { return Interp().Kept.MainCaption; }, "Velmora Vivede Rezivud 2018"},
      {";STATUS Ready", [] { return Interp().Kept.StatusText; }, "Ready"},
      {";TRAY Y", [] { return OptB(Rt().TrayIconShown); }, "Y"},
      {";TRAYSTATUS 'Busy'", [] { return Interp().Kept.TrayTip; }, "Busy"},
      {";TASKBAR N", [] { return OptB(Interp().Kept.TaskbarButtonShown); }, "N"},
      {";ZOOM 125", [] { return N(Rt().Zoom); }, "125"},
      {";ZOOMOS Y", [] { return OptB(Env().KioskZoomWindowsOS) + N(Rt().StateCode); }, "N0"},
      {";SCALEBY NONE", [] { return N(Interp().Kept.ScaleBy); }, "-1"},
      {";SCALEDOWN 5 ;SCALEUP 10", [] { return N(Interp().Kept.ScreenScaleDelta); }, "5"},
      {";NAV N", [] { return OptB(Interp().Kept.NavigationOn); }, "N"},
      {";SYNCMODE always", [] { return N(Interp().Kept.SyncMode); }, "3"},
      {";PRCACHE N", [] { return OptB(Interp().Kept.PrxCache); }, "N"},
      {";INTO noframe", [] { return Interp().Cmd.OptIntoFrame; }, "noframe"},
      // Internet and e-mail.
      {";EMLTO 'a@b.c'", [] { return Interp().Kept.HdrTo; }, "a@b.c"},
      {";EMLFROM", [] { return Interp().Kept.HdrFrom + N(Rt().StateCode); }, "0"},
      {";EMLPROTOCOL X", [] { return N(Interp().Kept.EmailProtocol); }, "1"},
      {";EMLPROTOCOL mapi", [] { return N(Interp().Kept.EmailProtocol); }, "0"},
      {";EMLCHECKNAMES YES", [] { return OptB(Interp().Kept.CheckNames); }, "N"},
      {";EMLCHECKNAMES Y", [] { return OptB(Interp().Kept.CheckNames); }, "Y"},
      {";EMLFILES A.TXT,B.TXT", [] { return Interp().Kept.EmailFiles.join('|'); }, "A.TXT|B.TXT"},
      {";EMLFILES 'C:\\MY FILE.PDF'", [] { return Interp().Kept.EmailFiles.join('|'); }, "C:\\MY FILE.PDF"},
      {";EMLFILES X", [] { return N(int(Interp().Kept.EmailFiles.size())); }, "0"},
      {";EMLTYPE rtf", [] { return N(Interp().Kept.EmailContentType); }, "2"},
      {";FTPBINARY Y", [] { return OptB(Interp().Kept.FtpBinary); }, "Y"},
      {";FTPPASSIVE N", [] { return OptB(Interp().Kept.FtpPassive); }, "N"},
      {";FTPPASS pw", [] { return Interp().Kept.FtpPassWord; }, "pw"},
      {";HTTPPROXYON MAYBE", [] { return OptB(Rt().HttpProxyEnabled) + N(Rt().StateCode); }, "Y0"},
      {";HTTPPROXYSERVER px:8080 ;HTTPPROXYON N", [] { return OptB(Rt().HttpProxyEnabled) + Rt().HttpProxyServerCopy; }, "Npx:8080"},
      {";HTTPTIMEOUT 30", [] { return N(Interp().Kept.HttpTimeout); }, "30"},
      {";POP3MSGNO 3", [] { return N(Interp().Kept.Pop3MsgNum); }, "3"},
      {";SMTPHOST mail", [] { return Interp().Kept.SmtpHost; }, "mail"},
      // Database.
      {";DBCACHE Y", [] { return OptB(Rt().DBCache); }, "Y"},
      {";DBAPPLY Y", [] { return OptB(Interp().Cmd.OptDbApply); }, "Y"},
      // Fonts, paragraphs and styles.
      {";FONTSIZE 11.6", [] { return N(Interp().Kept.OptionFont.pointSize()) + OptB(Interp().Cmd.OptFontSize) + OptB(Interp().Cmd.OptFontAny); }, "12YY"},
      {";FONTEXTRA super", [] { return N(Interp().Kept.OptionFontExtra); }, "2"},
      {";FONTEXTRA X", [] { return N(Interp().Kept.OptionFontExtra) + N(Rt().StateCode); }, "00"},
      {";FONTSTYLE BOLD,ITALIC", [] { return OptB(Interp().Kept.OptionFont.bold()) + OptB(Interp().Kept.OptionFont.italic()); }, "YY"},
      {";FONTNAME Arial", [] { return Interp().Kept.OptionFont.family(); }, "Arial"},
      {";PARBORDER TB ;PARBORDER LR", [] { return N(Interp().Kept.ParagraphBorderFlags); }, "60"},
      {";PARCOLOR RED", [] { return N(Interp().Kept.ParagraphBorderFlags) + N(Rt().StateCode); }, "00"},
      {";STYLESHEET MAIN", [] { return Interp().Kept.CurrentStyleSheet; }, "MAIN"},
  };
  // Both resets run before every row, so no row sees what an earlier one wrote.
  for (const OptionSettingCase& c : cases) {
    ResetInterpreterGlobals();
    ResetSystem();
    Run(QString::fromLatin1(c.Line));
    // The line is streamed with a failure so the report names the offending row.
    EXPECT_EQ(c.Get(), QString::fromLatin1(c.Expected)) << c.Line;
  }
}

struct FailureCase {
  const char* Line;
  int StateCode;
};

// Each row is an argument its option refuses, with the state code expected. The loop also checks
// that the per-command options are back at their defaults and that the number picture, drive locks
// and pitch are unchanged.
TEST_F(OptionsTest, BadArgumentsGiveTheirCodesAndWriteNothing) {
  const FailureCase cases[] = {
      {";ALL X", 33},          {";HLD 1", 33},         {";AS DOC", 33},        {";REL 1", 33},
      {";REL", 33},            {";TO", 33},            {";ASK", 33},           {";SQLRETRY 3X", 33},
      {";DEBUG", 33},          {";ZIP", 33},           {";ZIP X", 33},         {";PARTIAL Q", 33},
      {";VARYING ab", 33},     {";VARYING ab,c", 33},  {";VARS", 33},          {";IF", 33},
      {";OR   ", 33},          {";TIMER X", 33},       {";ESC X", 33},         {";ESC", 33},
      {";ERR ''", 33},         {";ONERROR ''", 33},    {";LOK", 33},           {";LOK -1", 36},
      {";LOK N-Q", 33},        {";LOK Z", 33},         {";SHOW", 33},          {";SHOW X", 33},
      {";RDO MAYBE", 33},      {";RDO", 33},           {";PIT 11", 33},        {";PIT TWELVE", 33},
      {";DVC 10", 33},         {";TYP", 33},           {";TYP Z", 33},         {";SPC 0", 33},
      {";SPC 256", 33},        {";LFD 1", 33},         {";LFD", 33},           {";OFF 256", 33},
      {";OFF -1", 33},         {";CTL 27,", 33},       {";CTL 27,,3", 33},     {";DEC", 33},
      {";DEC X", 33},          {";DIG -1", 33},        {";ENL 256", 33},       {";ATT", 33},
      {";WIDTH 8X", 33},       {";WIDTH", 33},         {";LEN L0-3", 33},      {";LEN LX", 33},
      {";PSIZE 256", 33},      {";PSO -1", 33},        {";POR", 33},           {";CPY X", 33},
      {";PDFASTEXT", 33},      {";PDFPRTTEXT Q", 33},  {";TRAY X", 33},        {";TRAYSTATUS", 33},
      {";TASKBAR Q", 33},      {";ZOOM 1O5", 47},      {";ZOOM", 33},          {";ZOOMOS Q", 33},
      {";SCALEDOWN 0", 33},    {";SCALEBY HALF", 33},  {";SYNCMODE SOMETIMES", 33},
      {";INTO", 33},           {";INTO NOWHERE", 2},   {";INTO MAIN[SHOP.SFD]", 2},
      {";TARGET MAIN", 2},     {";NAV", 33},           {";PRCACHE X", 33},     {";OBJ", 33},
      {";OBJECT NAME", 81},    {";MENU X", 33},        {";TBAR X", 33},        {";INI OTHER.INI", 33},
      {";EMLTYPE DOC", 33},    {";EMLPROTOCOL OUTLOOK", 153},                  {";EMLBODY LETTER.VOT", 2},
      {";FTPBINARY y", 33},    {";FTPTIMEOUT", 33},    {";POP3MSGNO 3X", 33},  {";SMTPHOST", 33},
      {";HTTPTIMEOUT x", 33},  {";HTTPUSER", 33},      {";DBPARAMS SHOP", 10}, {";DBPARAMS PATH=C:\\DATA", 10},
      {";DBPARAMS ALIAS=S,VOMYSQLODBCVERSION=X", 30},  {";DBCACHE", 33},      {";DBAPPLY maybe", 33},
      // More digits than a number can show: refused before any picture is built.
      {";DIG 310", 33},        {";DIG 1100000000", 33}, {";DIGITS 2147483647", 33}, {";DEC 325", 33},
      {";DECIMAL 2147483647", 33},
      {";FONTSIZE -2", 47},    {";FONTSIZE 12PT", 47}, {";FONTSTYLE", 33},     {";FONTCOLOR RGB300,0,0", 33},
      {";STYLECOLOR", 33},     {";PARTOP", 33},        {";STYLEFONTSIZE X", 47}, {";SYNCMODE DELETE", 998},
  };
  for (const FailureCase& c : cases) {
    ResetInterpreterGlobals();
    ResetSystem();
    // The whole interpreter state is copied before the run so that kept values can be compared
    // afterwards.
    const InterpreterState before = Interp();
    const QString picture = Ev().NumberPicture;
    Run(QString::fromLatin1(c.Line));
    EXPECT_EQ(State(), c.StateCode) << c.Line;
    EXPECT_EQ(Ev().NumberPicture, picture) << c.Line;
    // A default-built CommandOptions is what an untouched command looks like; comparing against it
    // catches any per-command field that a refused option still wrote.
    CommandOptions untouched;
    untouched.SyntaxWarningKind = Interp().Cmd.SyntaxWarningKind;  // a warning may be marked first
    EXPECT_EQ(Interp().Cmd, untouched) << c.Line;
    // Drive locks are read from the runtime but compared against the copy taken before the run.
    EXPECT_EQ(Rt().DriveLok, before.Kept.DriveLok) << c.Line;
    EXPECT_EQ(Interp().Kept.AsciiPitch, before.Kept.AsciiPitch) << c.Line;
  }
}

// A refused argument keeps the last accepted value: after ";SQLRETRY 3X" the retry count is still
// 3.
TEST_F(OptionsTest, KeptSettingsSurviveAFailedChange) {
  Run(";SQLRETRY 3");
  Run(";SQLRETRY 3X");
  EXPECT_EQ(Kept().OptSqlRetry, 3);
  // ";DVC 2" sets the device to 2 and, as the checks below show, the port to LPT2.
  Run(";DVC 2");
  Run(";DVC 10");  // out of range: the spooler goes off, the port stays
  EXPECT_EQ(State(), ErrInvalidArgument);
  EXPECT_EQ(Kept().AsciiDevice, 2);
  EXPECT_EQ(Kept().AsciiPort, AsciiPortKind::LPT2);
  EXPECT_FALSE(Kept().AsciiUseSpooler);
}

// With SyntaxCheckOnly set, each argument is parsed and judged: good lines give state 0 and bad
// ones give ErrInvalidArgument, yet no setting changes. The checks after the loop expect the
// defaults of 2 decimal places, pitch 10 and sync mode 4, with empty drive locks, caption,
// recipient and call parameters.
TEST_F(OptionsTest, SyntaxCheckTestsArgumentsButWritesNothing) {
  Ev().SyntaxCheckOnly = true;
  const char* lines[] = {";DEC 3", ";KEY K", ";LOK AB", ";PIT 12", ";ESC N", ";TITLE X", ";FONTSIZE 9",
                         ";VARS A=1", ";PSW x", ";TIMER 5", ";SYNCMODE NEVER", ";EMLTO a"};
  for (const char* line : lines) {
    Run(line);
    EXPECT_EQ(State(), 0) << line;
  }
  EXPECT_EQ(Ev().DecimalPlaces, 2);
  EXPECT_EQ(Rt().DriveLok, "");
  EXPECT_EQ(Kept().AsciiPitch, 10);
  EXPECT_EQ(Kept().MainCaption, "");
  EXPECT_EQ(Kept().SyncMode, 4);
  EXPECT_EQ(Kept().HdrTo, "");
  EXPECT_TRUE(Rt().CallParameters.isEmpty());
  // These lines are refused in check-only mode too, so the check does more than skip the option.
  for (const char* bad : {";DEC X", ";PIT 11", ";ALL X", ";OFF 300"}) {
    Run(bad);
    EXPECT_EQ(State(), ErrInvalidArgument) << bad;
  }
}

// Level 23 sets the display-lock default and another level clears it. Once Lok23asDisplayLok is
// false, 23 no longer sets it, and the command is marked with warning kind 1 instead.
TEST_F(OptionsTest, LockLevelsDriveTheDisplayLock) {
  Run(";LOK 23");
  EXPECT_TRUE(Interp().DisplayLockDefault);
  Run(";LOK 5");
  EXPECT_FALSE(Interp().DisplayLockDefault);
  EXPECT_EQ(Kept().ScrLok, 5);
  Kept().Lok23asDisplayLok = false;
  Run(";LOK 23");
  EXPECT_FALSE(Interp().DisplayLockDefault);
  EXPECT_EQ(Cmd().SyntaxWarningKind, 1);
}

// Drive letters accumulate without repeats: "AB" then ".CA" gives "ABC", because A is already held
// and the dot adds no letter; X empties the list.
TEST_F(OptionsTest, DriveLettersAreAddedOnce) {
  Run(";LOK AB");
  Run(";LOK .CA");
  EXPECT_EQ(Rt().DriveLok, "ABC");
  Run(";LOK X");
  EXPECT_EQ(Rt().DriveLok, "");
}

// GlobalUnlock and the nudge lock are seeded first. ";LOK NM" must give state 0 with the nudge
// lock off and the mouse lock on; "N-M" then turns the mouse lock off and leaves
// PumpMessagesPending set.
TEST_F(OptionsTest, ModesOffThenOn) {
  Kept().GlobalUnlock = "MRT";
  Kept().Nudgelok = true;
  Run(";LOK NM");
  EXPECT_EQ(State(), 0);
  EXPECT_FALSE(Kept().Nudgelok);
  EXPECT_TRUE(Kept().MouseLock);
  Run(";LOK N-M");
  EXPECT_FALSE(Kept().MouseLock);
  EXPECT_TRUE(Interp().PumpMessagesPending);
}

// With GlobalUnlock at "LVCT", a bare N switches off the listed modes, Page0Lok among them, and
// still returns state 0.
TEST_F(OptionsTest, TheDefaultUnlockListSwitchesOffItsModesWithoutFailing) {
  Kept().GlobalUnlock = "LVCT";  // the setting's default
  Kept().Page0Lok = true;
  Run(";LOK N");
  EXPECT_EQ(State(), 0);
  EXPECT_FALSE(Kept().Page0Lok);
  Run(";LOK N-LT");  // a list written out is checked letter by letter
  EXPECT_EQ(State(), ErrInvalidArgument);
}

// While the window lock is on, ";LOK N-M" leaves the mouse lock set; switching the window lock off
// with N-W releases both.
TEST_F(OptionsTest, WindowLockHoldsTheMouseLock) {
  Run(";LOK W");
  Run(";LOK N-M");
  EXPECT_TRUE(Kept().MouseLock);
  Run(";LOK N-W");
  EXPECT_FALSE(Kept().MouseLock);
  EXPECT_FALSE(Kept().WindowLock);
}

// The target folder comes from the VELMORA_HOME environment variable. Canonical paths are compared
// so that links or a trailing separator do not cause a mismatch, and the old folder is restored at
// the end so later tests run where they started.
TEST_F(OptionsTest, LockChangesTheCurrentFolder) {
  const QString before = QDir::currentPath();
  const QString home = qEnvironmentVariable("VELMORA_HOME");
  Run(";LOK P" + home);
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(QDir(QDir::currentPath()).canonicalPath(), QDir(home).canonicalPath());
  Run(";LOK P" + home + "/no-such-folder");
  EXPECT_EQ(State(), ErrBadDirectoryName);
  QDir::setCurrent(before);
}

// An argument that is no lock word is evaluated and its result applied, so LEVEL holding "23" sets
// level 23.
TEST_F(OptionsTest, LockEvaluatesAnythingElseAndAppliesTheValue) {
  eval->Variables["LEVEL"] = "23";
  Run(";LOK LEVEL");
  EXPECT_EQ(Kept().ScrLok, 23);
  eval->Variables["LOOP"] = "LOOP";
  Run(";LOK LOOP");  // a value that names itself ends instead of running forever
  EXPECT_EQ(State(), ErrInvalidArgument);
}

// Banning ignores case and keeps one entry, so "xps" then "XPS" leaves {"XPS"}. Unbanning removes
// it, and a bare ;PRIBAN clears the printer name.
TEST_F(OptionsTest, PrinterWordsAreBannedOnceAndUnbanned) {
  Run(";PRIBAN xps");
  Run(";PRIBAN XPS");
  EXPECT_EQ(Rt().FilePrinterWords, QStringList{"XPS"});
  Run(";PRIUNBAN XPS");
  EXPECT_TRUE(Rt().FilePrinterWords.isEmpty());
  Kept().PrinterName = "LASER";
  Run(";PRIBAN");
  EXPECT_EQ(Kept().PrinterName, "");
}

// A second "a=" entry replaces the first translation instead of adding one, and an empty value
// after the equals sign removes the pair from both lists.
TEST_F(OptionsTest, ControlTranslationsAreReplacedAndRemoved) {
  Run(";CTL a=27,40");
  Run(";CTL a=1");
  EXPECT_EQ(Kept().AsciiTransOut, QStringList{QString(QChar(1))});
  Run(";CTL a=");
  EXPECT_TRUE(Kept().AsciiTransIn.isEmpty());
  EXPECT_TRUE(Kept().AsciiTransOut.isEmpty());
  Run(";CTL 27,69");  // no printer port to write to
  EXPECT_EQ(State(), ErrPortWrite);
}

// Scale-up steps add and scale-down steps subtract: 10 + 10 - 5 = 15.
TEST_F(OptionsTest, ScalingAddsToTheDelta) {
  Run(";SCALEUP 10");
  Run(";SCALEUP 10");
  EXPECT_EQ(Kept().ScreenScaleDelta, 20);
  Run(";SCALEDOWN 5");
  EXPECT_EQ(Kept().ScreenScaleDelta, 15);
}

TEST_F(OptionsTest, SyncModeClearEmptiesTheCacheTable) {
  // One entry goes in first so the clear has something to remove.
  Web().InternetFileTable.Add({"C:\\CACHE\\A", 1.0});
  Run(";SYNCMODE CLEAR");
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Web().InternetFileTable.Count(), 0);
}

// Elements collects one bit per part a style sets: the colour of TITLE gives 2, and size plus name
// on BODY give 1 | 4 = 5. Each ;STYLENAME after the sheet adds a row to the table.
TEST_F(OptionsTest, StylesAreAddedAndChanged) {
  Run(";STYLESHEET MAIN");
  Run(";STYLENAME TITLE");
  Run(";STYLECOLOR NAVY");
  ASSERT_EQ(Styles().StyleTable.Count(), 1);
  EXPECT_EQ(Styles().StyleTable.At(1).Elements, 2);
  Run(";STYLEFONTSIZE 14");  // a style without a font takes no font change
  EXPECT_EQ(Styles().StyleTable.At(1).Elements, 2);
  Run(";STYLENAME BODY");
  Run(";STYLEFONTSIZE 11");
  Run(";STYLEFONTNAME Arial");
  ASSERT_EQ(Styles().StyleTable.Count(), 2);
  const TVOStyleInfo& body = Styles().StyleTable.At(2);
  EXPECT_EQ(body.StyleName, "BODY");
  EXPECT_EQ(body.Font.pointSize(), 11);
  EXPECT_EQ(body.Font.family(), "Arial");
  EXPECT_EQ(body.Elements, 1 | 4);
  // Unlike a bare ;FONTSTYLE, which the failure table refuses with 33, a bare ;STYLEFONTSTYLE is
  // accepted.
  Run(";STYLEFONTSTYLE");
  EXPECT_EQ(State(), 0);
}

// Colours are stored with red in the lowest byte, so RED is 0x0000FF and navy is 0x800000; the
// colour name matches in either case.
TEST_F(OptionsTest, StyleFontColourFillsTheStylesFontColour) {
  Run(";STYLESHEET MAIN");
  Run(";STYLENAME TITLE");
  Run(";STYLEFONTCOLOR RED");
  EXPECT_EQ(State(), 0);
  ASSERT_EQ(Styles().StyleTable.Count(), 1);
  EXPECT_EQ(Styles().StyleTable.At(1).FontColor, 0x0000FF);
  EXPECT_EQ(Styles().StyleTable.At(1).Elements, 1);
  Run(";STYLEFONTCOLOR navy");
  EXPECT_EQ(Styles().StyleTable.At(1).FontColor, 0x800000);
}

// The table is filled to capacity first, 3276 rows, so the next style cannot be added. The option
// then gives 33, the count stays, and the scripted prompts record the warning text.
TEST_F(OptionsTest, AStyleBeyondTheTableShowsTheWarningAndAddsNothing) {
  auto& table = Styles().StyleTable;
  while (!table.Full()) table.Add(TVOStyleInfo{"S", QString::number(table.Count()), {}, 0, 0, 1});
  Run(";STYLESHEET S");
  Run(";STYLENAME ONE MORE");
  Run(";STYLECOLOR RED");
  EXPECT_EQ(State(), 33);
  EXPECT_EQ(table.Count(), 3276);
  ASSERT_FALSE(ScriptedPrompts().History().empty());
  EXPECT_EQ(ScriptedPrompts().History().back().Text, QStringLiteral("Too many styles defined!"));
}

// ;PARAMS stores the quoted parameter as ;VARS does and also creates a memory file that becomes
// current; the grid row named X must hold the unquoted value 1.
TEST_F(OptionsTest, ParamsOpensAMemoryFileForTheCall) {
  Run(";PARAMS X=1");
  EXPECT_EQ(Rt().CallParameters, QStringList{"X=\"1\""});
  EXPECT_EQ(State(), 0);
  // The new memory file is current and holds the parameter.
  TSysMemEditor* editor = CurrentMemoryEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(Rt().CurrentMemoryFile, editor->FileName);
  const int row = editor->Grid().Find(QStringLiteral("X"));
  ASSERT_GE(row, 0);
  EXPECT_EQ(editor->Grid().Row(row).Value, QStringLiteral("1"));
}

// The Ext functions take the whole piece, word included, and act as the option does on a line,
// down to the refusal of pitch 9.
TEST_F(OptionsTest, DirectCallsBehaveAsOnALine) {
  ExtDEC(";DEC 4");
  EXPECT_EQ(Ev().DecimalPlaces, 4);
  ExtTYP(";TYP E");
  EXPECT_EQ(Kept().AsciiPrinterType, AsciiPrinterKind::Epson);
  ExtLFD(";LFD n");
  EXPECT_FALSE(Kept().AsciiLineFeed);
  ExtPIT(";PIT 9");
  EXPECT_EQ(State(), ErrInvalidArgument);
}

}  // namespace
