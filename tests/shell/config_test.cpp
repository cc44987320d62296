// The project INI file: finding it, every key with its default and a set value,
// the folder checks, the formats.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "core/convert.h"

#include "interpreter/interpstate.h"
#include "language/evalstate.h"
#include "platform/inifile.h"
#include "shell/config.h"
#include "interpreter/executor.h"
#include "interpreter/interpstate.h"
#include "language/varstore.h"
#include "runtime/folders.h"
#include "core/formatsettings.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"
#include "shell/environment.h"

namespace {

// Boolean settings are compared as "1" or "0", the same text the KeyCase expectations use for
// them.
QString B(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }
// Integer settings are compared as plain decimal text, so every expectation in a KeyCase row can
// be held as a string.
QString N(int n) { return QString::number(n); }

// Makes any missing parent folders first, so callers can write into nested paths of a fresh
// temporary folder, and Truncate replaces a file left by an earlier write. A failed open records a
// fatal failure but returns only from this helper, so the caller keeps running.
void WriteText(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text);
}

// One row of the key table holds the section and key to write, the text written in the set case,
// the expected setting text when the key is absent and when it is set, and a reader that turns the
// live setting into text. whenSet is what the reader gives back, which is not always the text
// written: KioskMode=7 reads back as 1 and GlobalUnlock=ABCDEF as ABCD.
struct KeyCase {
  const char* section;
  const char* key;
  const char* value;   // written for the set case
  const char* whenAbsent;
  const char* whenSet;
  std::function<QString()> setting;
};

// Short names for the section headers, so each row of KeyCases stays on one line.
const char* UA = "Velmora_UserApplication";
const char* EN = "Velmora_Environment";
const char* UP = "Velmora_Upgrade";
const char* IN = "Velmora_Internet";
const char* EM = "Velmora_Email";

// Builds the table fresh on each call. The readers are lambdas, so they look at the settings only
// when the test calls them, after each Read, and capture no setting values when the table is
// built.
std::vector<KeyCase> KeyCases() {
  auto& e = Env();
  (void)e;
  // k and c fetch the kept interpreter settings and the configuration object anew inside every
  // reader call, rather than holding one pointer taken here.
  auto k = [] { return &Interp().Kept; };
  auto c = [] { return &Config(); };
  // Some rows, worked through. ApplicationTitle=Shop reads back as the title, a dash and the
  // default title. Decimal=3 turns the 0.00 picture into 0.000, and Dig=4 turns it into 0000.00.
  // Lower-case c and e come back as C and E. AcceptFontStyle=Bold sets bold, while
  // ObjectFontStyle=Italic clears a bold default. EmailProtocol=SMTP gives 1. MainWinPixels and
  // MainWinPixelsPerInch land in one field. The window values 1111, 999 and 96 are the fixture's
  // presets, not defaults of the reader.
  return {
      {UA, "Timeout", "30", "0", "30", [] { return N(Rt().InactivityTimeout); }},
      {UA, "StartProgram", "START.PRX", "AUTOEXEC.PRX", "START.PRX", [] { return Env().StartProgram; }},
      {UA, "StartProgram2", "TWO.PRX", "AUTOEXEC.PRX", "TWO.PRX", [] { return Env().StartProgram2; }},
      {UA, "StartProgram3", "THREE.PRX", "AUTOEXEC.PRX", "THREE.PRX", [] { return Env().StartProgram3; }},
      {UA, "ExecStartProgram", "0", "1", "0", [c] { return B(c()->ExecStartProgram); }},
      {UA, "KioskMode", "7", "0", "1", [c] { return B(c()->KioskMode); }},
      {UA, "UserMainMenu", "MAIN.MNU", "", "MAIN.MNU", [] { return Env().UserMainMenu; }},
      {UA, "ApplicationTitle", "Shop", "Velmora Vivede Rezivud 2018", "Shop - Velmora Vivede Rezivud 2018",
       [c] { return c()->ApplicationTitle; }},
      {UA, "AcceptFontSize", "12", "9", "12", [] { return N(Rt().AcceptFont.pointSize()); }},
      {UA, "AcceptFontName", "Arial", "Courier New", "Arial", [] { return Rt().AcceptFont.family(); }},
      {UA, "AcceptFontStyle", "Bold", "0", "1", [] { return B(Rt().AcceptFont.bold()); }},
      {UA, "AcceptBorder", "0", "1", "0", [c] { return B(c()->AcceptBorder); }},
      {UA, "AcceptBold", "0", "1", "0", [c] { return B(c()->AcceptBold); }},
      {UA, "ObjectFontSize", "8", "10", "8", [] { return N(Rt().ObjectFont.pointSize()); }},
      {UA, "ObjectFontName", "Courier New", "Arial", "Courier New", [] { return Rt().ObjectFont.family(); }},
      {UA, "ObjectFontStyle", "Italic", "1", "0", [] { return B(Rt().ObjectFont.bold()); }},
      {UA, "MainWinTop", "10", "0", "10", [] { return N(Env().MainWinTop); }},
      {UA, "MainWinLeft", "20", "0", "20", [] { return N(Env().MainWinLeft); }},
      {UA, "MainWinWidth", "800", "1111", "800", [] { return N(Env().MainWinWidth); }},
      {UA, "MainWinHeight", "600", "999", "600", [] { return N(Env().MainWinHeight); }},
      {UA, "MainWinPixels", "120", "96", "120", [] { return N(Env().MainWinPixelsPerInch); }},
      {UA, "MainWinPixelsPerInch", "144", "96", "144", [] { return N(Env().MainWinPixelsPerInch); }},
      {UA, "ShowWPRuler", "0", "1", "0", [c] { return B(c()->ShowWPRuler); }},
      {UA, "ShowWPToolBar", "0", "1", "0", [c] { return B(c()->ShowWPToolBar); }},
      {UA, "ShowWPEditorPDF", "0", "1", "0", [c] { return B(c()->ShowWPEditorPDF); }},
      {UA, "AutoBackupFile", "1", "0", "1", [c] { return B(c()->AutoBackupFile); }},
      {UA, "NormalLayout", "0", "1", "0", [c] { return B(c()->NormalLayout); }},
      {EN, "Pri", "LASER", "DEFAULT", "LASER", [k] { return k()->PrinterName; }},
      {EN, "Drivelok", "ABC", "AB", "ABC", [k] { return k()->DriveLok; }},
      {EN, "Scrlok", "2", "0", "2", [k] { return N(k()->ScrLok); }},
      {EN, "GlobalUnlock", "ABCDEF", "LVCT", "ABCD", [k] { return k()->GlobalUnlock; }},
      {EN, "Nudgelok", "1", "0", "1", [k] { return B(k()->Nudgelok); }},
      {EN, "Mouselok", "1", "0", "1", [k] { return B(k()->MouseLock); }},
      {EN, "Page0lok", "1", "0", "1", [k] { return B(k()->Page0Lok); }},
      {EN, "NeedTwoTabsInProg", "1", "0", "1", [c] { return B(c()->NeedTwoTabsInProg); }},
      {EN, "DBCache", "1", "0", "1", [] { return B(Rt().DBCache); }},
      {EN, "AutoEdit", "1", "0", "1", [c] { return B(c()->AutoEditTables); }},
      {EN, "LockRetryTime", "9", "5", "9", [c] { return N(c()->LockRetryTime); }},
      {EN, "MemMaxFiles", "3", "1", "3", [] { return N(Windows().MemMaxFiles); }},
      {EN, "WPMaxFiles", "2", "1", "2", [] { return N(Windows().WPMaxFiles); }},
      {EN, "PrgMaxFiles", "1", "100", "1", [] { return N(Windows().PrgMaxFiles); }},
      {EN, "ScrMaxFiles", "7", "100", "7", [] { return N(Windows().ScrMaxFiles); }},
      {EN, "RdoDat", "1", "0", "1", [k] { return B(k()->ReadOnlyData); }},
      {EN, "RdoTxt", "1", "0", "1", [k] { return B(k()->ReadOnlyDocuments); }},
      {EN, "RdoPrg", "1", "0", "1", [k] { return B(k()->ReadOnlyPrograms); }},
      {EN, "RdoMem", "1", "0", "1", [k] { return B(k()->ReadOnlyMemory); }},
      {EN, "Att", "Y", "N", "Y", [k] { return k()->DosAttributeSetting; }},
      {EN, "Acc", "10", "14", "10", [c] { return N(c()->AccSetting); }},
      {EN, "Decimal", "3", "0.00", "0.000", [] { return Ev().NumberPicture; }},
      {EN, "Dig", "4", "0.00", "0000.00", [] { return Ev().NumberPicture; }},
      {EN, "Enl", "20", "32", "20", [k] { return N(k()->AcceptFieldLength); }},
      {EN, "WPRulerUnits", "c", "I", "C", [c] { return QString(c()->WPRulerUnits); }},
      {EN, "SYNCMODE", "1", "3", "1", [k] { return N(k()->SyncMode); }},
      {UP, "Get0AfterDelete", "0", "1", "0", [c] { return B(c()->Get0AfterDelete); }},
      {UP, "StripAndPadVars", "0", "1", "0", [] { return B(Ev().StripAndPadVars); }},
      {UP, "ShowWpOnEval", "1", "0", "1", [c] { return B(c()->ShowWpOnEval); }},
      {UP, "PixelsPerX", "10", "8", "10", [c] { return N(c()->PixelsPerX); }},
      {UP, "PixelsPerY", "20", "18", "20", [c] { return N(c()->PixelsPerY); }},
      {UP, "AcceptOriginX", "7", "-4", "7", [c] { return N(c()->AcceptOriginX); }},
      {UP, "AcceptOriginY", "9", "35", "9", [c] { return N(c()->AcceptOriginY); }},
      {UP, "Lok23asDisplayLok", "0", "1", "0", [k] { return B(k()->Lok23asDisplayLok); }},
      {UP, "LabelNotFound", "1", "0", "1", [] { return B(Ev().LabelNotFound); }},
      {UP, "ReloadDefault", "0", "1", "0", [] { return B(Interp().ReloadDefault); }},
      {UP, "RetryAttempts", "5", "3", "5", [c] { return N(c()->RetryAttempts); }},
      {UP, "RetryDelay", "4", "2", "4", [c] { return N(c()->RetryDelay); }},
      {UP, "Off", "5", "0", "5", [k] { return N(k()->AsciiLeftOffset); }},
      {UP, "DVC", "2", "1", "2", [k] { return N(k()->AsciiDevice); }},
      {UP, "SPC", "3", "1", "3", [k] { return N(k()->AsciiLineSpacing); }},
      {UP, "LFD", "0", "1", "0", [k] { return B(k()->AsciiLineFeed); }},
      {UP, "PIT", "10", "12", "10", [k] { return N(k()->AsciiPitch); }},
      {UP, "TYP", "e", "A", "E", [k] { return QString(k()->AsciiPrinterTypeLetter); }},
      {UP, "TranslationTable", "X.CTT", "", "X.CTT", [c] { return c()->TranslationTablePath; }},
      {UP, "ControlCodeTable", "X.PCC", "", "X.PCC", [c] { return c()->ControlCodeTablePath; }},
      {IN, "HttpUseIEProxy", "0", "1", "0", [] { return B(Rt().HttpUseIEProxy); }},
      {IN, "HttpProxyUserName", "proxyuser", "", "proxyuser", [k] { return k()->HttpProxyUsername; }},
      {IN, "HttpUsername", "webuser", "", "webuser", [k] { return k()->HttpUsername; }},
      {IN, "HttpTimeOut", "60", "30", "60", [k] { return N(k()->HttpTimeout); }},
      {EM, "SMTPHost", "mail.example", "", "mail.example", [k] { return k()->SmtpHost; }},
      {EM, "SMTPPort", "25", "smtp", "25", [k] { return k()->SmtpPort; }},
      {EM, "DisplayName", "Shop", "", "Shop", [k] { return k()->FromName; }},
      {EM, "From", "a@b", "", "a@b", [k] { return k()->HdrFrom; }},
      {EM, "ReplyTo", "r@b", "", "r@b", [k] { return k()->HdrReplyTo; }},
      {EM, "Return", "x@b", "", "x@b", [k] { return k()->HdrReturnPath; }},
      {EM, "Sender", "s@b", "", "s@b", [k] { return k()->HdrSender; }},
      {EM, "SignOn", "shop", "", "shop", [k] { return k()->SignOn; }},
      {EM, "EmailProtocol", "SMTP", "0", "1", [k] { return N(k()->EmailProtocol); }},
      {EM, "CheckNames", "1", "0", "1", [k] { return B(k()->CheckNames); }},
  };
}

// Each test gets its own temporary folder holding one project.ini, and QTemporaryDir removes the
// folder when the fixture is destroyed.
struct ConfigFixture : testing::Test {
  QTemporaryDir dir;
  QString ini;
  void SetUp() override { ini = dir.filePath("project.ini"); }
  // Writes the text as the project file, points the runtime at it and presets three window values.
  // It then runs the settings reader and the printer reader on one IniFile. Tests that read
  // several files call ResetTestState between reads, so earlier values do not carry over.
  void Read(const QByteArray& text) {
    WriteText(ini, text);
    Rt().ProjectIniFile = ini;
    // These three presets are what the absent-key rows expect for the window width, height and
    // pixels per inch. Those rows therefore check that a missing key leaves the current value
    // untouched.
    Env().MainWinWidth = 1111;
    Env().MainWinHeight = 999;
    Env().MainWinPixelsPerInch = 96;
    IniFile f(ini);
    ReadIniSettings(f);
    ReadPrinterConfiguration(f);
  }
};

}  // namespace

// Each row is read twice from fresh state. The first read has only the section header, so the
// section exists but the key does not; the second has key=value. The streamed key name tells which
// row failed.
TEST_F(ConfigFixture, EveryKeyHasItsDefaultAndTakesASetValue) {
  for (const KeyCase& kc : KeyCases()) {
    ResetTestState();
    Read(QByteArray("[") + kc.section + "]\r\n");
    EXPECT_EQ(kc.setting(), QString::fromUtf8(kc.whenAbsent)) << kc.key << " absent";
    ResetTestState();
    Read(QByteArray("[") + kc.section + "]\r\n" + kc.key + "=" + kc.value + "\r\n");
    EXPECT_EQ(kc.setting(), QString::fromUtf8(kc.whenSet)) << kc.key << "=" << kc.value;
  }
}

// In the KeyCases row, Shop gets the default title appended. Here the title already holds the
// product words, so it is kept as written with nothing added.
TEST_F(ConfigFixture, TitleThatNamesTheProductStaysAsItIs) {
  Read("[Velmora_UserApplication]\r\nApplicationTitle=Velmora Vivede Shop\r\n");
  EXPECT_EQ(Config().ApplicationTitle, QStringLiteral("Velmora Vivede Shop"));
}

// AcceptColour holds a part over 255, so the whole value is dropped and the default stays.
// FormColour shows that the rgb prefix is matched without regard to case. AcceptFontColour is not
// in the file, so it shows its default.
TEST_F(ConfigFixture, ColoursDefaultToReadableTextAndABadOneKeepsItsDefault) {
  Read("[Velmora_UserApplication]\r\nAcceptColour=RGB300,0,0\r\nFormColour=rgb1,2,3\r\n");
  EXPECT_EQ(Config().AcceptFontColour, SystemColour(8)) << "the window-text colour, not the window's";
  EXPECT_EQ(Config().AcceptColour, SystemColour(5)) << "an RGB part above 255 keeps the default";
  EXPECT_EQ(Config().FormColour, RGBValue(1, 2, 3));
}

// Nudgelok=-1 is non-zero and so true. LockRetryTime=soon is not a number and leaves the default
// of 5. RdoDat=Y is not a number either, so the flag keeps its false default rather than reading Y
// as yes.
TEST_F(ConfigFixture, BooleansAreNonZeroIntegersAndBadNumbersGiveTheDefault) {
  Read("[Velmora_Environment]\r\nNudgelok=-1\r\nLockRetryTime=soon\r\nRdoDat=Y\r\n");
  EXPECT_TRUE(Interp().Kept.Nudgelok);
  EXPECT_EQ(Config().LockRetryTime, 5);
  EXPECT_FALSE(Interp().Kept.ReadOnlyData) << "a value that is not a number gives the default";
}

// Only the exact text SMTP selects protocol 1. A different case, a trailing blank or another
// protocol name all give 0.
TEST_F(ConfigFixture, EmailProtocolMatchesExactly) {
  const std::pair<const char*, int> cases[] = {{"SMTP", 1}, {"smtp", 0}, {"OUTLOOK", 0}, {"MAPI", 0}, {"Smtp ", 0}};
  // Fresh state for each case, so a 1 from the SMTP case cannot carry into the next one.
  for (auto [text, want] : cases) {
    ResetTestState();
    Read(QByteArray("[Velmora_Email]\r\nEmailProtocol=") + text + "\r\n");
    EXPECT_EQ(Interp().Kept.EmailProtocol, want) << text;
  }
}

// Without the use-system-proxy key, its default of 1 applies and the server, port and override
// keys are not read, so HttpProxy stays empty. With the key set to 0 they are read: the server
// goes both to the kept settings and to a runtime copy, the port stays text in the configuration,
// and HttpProxyEnabled=0 leaves the enabled flag false.
TEST_F(ConfigFixture, ProxyKeysAreReadOnlyWithoutTheSystemProxy) {
  Read("[Velmora_Internet]\r\nHttpProxyServer=proxy.lan\r\nHttpProxyPort=3128\r\nHttpProxyOverride=*.lan\r\n");
  EXPECT_EQ(Interp().Kept.HttpProxy, QString());
  ResetTestState();
  Read("[Velmora_Internet]\r\nHttpUseIEProxy=0\r\nHttpProxyEnabled=0\r\nHttpProxyServer=proxy.lan\r\n"
       "HttpProxyPort=3128\r\nHttpProxyOverride=*.lan\r\n");
  EXPECT_EQ(Interp().Kept.HttpProxy, QStringLiteral("proxy.lan"));
  EXPECT_EQ(Rt().HttpProxyServerCopy, QStringLiteral("proxy.lan"));
  EXPECT_EQ(Config().HttpProxyPort, QStringLiteral("3128"));
  EXPECT_EQ(Rt().HttpProxyOverride, QStringLiteral("*.lan"));
  EXPECT_FALSE(Rt().HttpProxyEnabled);
}

// Passwords stored as plain text are taken into the kept settings as they are, and reading them
// raises no prompt.
TEST_F(ConfigFixture, PasswordsInClearAreReadForCompatibility) {
  Read("[Velmora_Internet]\r\nHttpPassword=secret\r\nHttpProxyPassword=psecret\r\n");
  EXPECT_EQ(Interp().Kept.HttpPassword, QStringLiteral("secret"));
  EXPECT_EQ(Interp().Kept.HttpProxyPassword, QStringLiteral("psecret"));
  EXPECT_TRUE(ScriptedPrompts().History().empty()) << "nothing is shown";
}

// Each key of the printer section is an alias, and its value is the full printer name. The two
// lists run in parallel and in file order, so LASER stays ahead of LABEL even though it sorts
// after it.
TEST_F(ConfigFixture, PrinterAliasesKeepFileOrder) {
  Read("[Velmora_Printers]\r\nLASER=HP LaserJet on lp0\r\nLABEL=Zebra\r\n");
  EXPECT_EQ(Rt().PrinterAliases, (QStringList{"LASER", "LABEL"}));
  EXPECT_EQ(Rt().PrinterFullNames, (QStringList{"HP LaserJet on lp0", "Zebra"}));
}

// A key code table that does not exist produces exactly one message, whose text starts with the
// not-found line and a carriage return. The key codes stay empty, and Read still returns normally.
TEST_F(ConfigFixture, MissingSupportTablesAreReportedAndStartUpGoesOn) {
  Read("[Velmora_UserApplication]\r\nKeyCodeTable=nosuch.kyc\r\n");
  ASSERT_EQ(ScriptedPrompts().History().size(), 1u);
  EXPECT_TRUE(ScriptedPrompts().History()[0].Text.startsWith(QStringLiteral("Key Code Table Not Found:\r")));
  EXPECT_TRUE(Rt().KeyCodes.isEmpty());
}

// Calls only the date, time and currency reader, without the fixture's Read, so no other section
// is involved. Empty values behave differently by key: an empty DateSeparator becomes a blank and
// an empty CurrencyString is taken as empty, while an empty TimeSeparator and an empty
// TimeAMString keep their defaults.
TEST_F(ConfigFixture, DateTimeCurrency) {
  WriteText(ini, "[Velmora_DateTimeCurrency]\r\nDateSeparator=\r\nCentury=1950\r\nCurrencyString=\r\n"
                 "CurrencyFormat=9\r\nNegCurrFormat=5\r\nCurrencyDecimals=3\r\nThousandSeparator=.\r\n"
                 "DecimalSeparator=,\r\nTimeSeparator=\r\nShortDateFormat=dd.mm.yyyy\r\nLongMonthNames3=Maerz\r\n"
                 "ShortDayNames1=So\r\nTimeAMString=\r\n");
  IniFile f(ini);
  ReadDateTimeCurrency(f);
  const FormatSettings& fs = Formats();
  EXPECT_EQ(fs.DateSeparator, QChar(u' ')) << "an empty separator gives a blank";
  EXPECT_EQ(fs.Century, 1950);
  EXPECT_EQ(fs.CurrencyString, QString()) << "an empty currency string is taken";
  EXPECT_EQ(fs.CurrencyFormat, 0) << "9 is out of range and ignored";
  EXPECT_EQ(fs.NegCurrFormat, 5);
  EXPECT_EQ(fs.CurrencyDecimals, 3);
  EXPECT_EQ(fs.ThousandSeparator, QChar(u'.'));
  EXPECT_EQ(fs.DecimalSeparator, QChar(u','));
  EXPECT_EQ(fs.TimeSeparator, QChar(u':'));
  EXPECT_EQ(fs.ShortDateFormat, QStringLiteral("dd.mm.yyyy"));
  // Numbered keys count from 1 while the arrays count from 0, so LongMonthNames3 fills index 2 and
  // ShortDayNames1 fills index 0.
  EXPECT_EQ(fs.LongMonthNames[2], QStringLiteral("Maerz"));
  EXPECT_EQ(fs.ShortDayNames[0], QStringLiteral("So"));
  EXPECT_EQ(fs.TimeAMString, QStringLiteral("AM"));
}

// Each case gives the first argument, the argument count and the whole command line, then checks
// the INI file chosen and the first argument passed on. The default name velmora.INI and the
// argument ONLY.INI differ in case from the files on disk, yet the expected results are the
// on-disk paths.
TEST(ProjectIniSearch, RulesForFindingTheFile) {
  QTemporaryDir root;
  // All three folders end in a slash, so the plain concatenations below form file paths.
  const QString prog = root.filePath("prog/"), projects = root.filePath("projects/"), docs = root.filePath("docs/");
  WriteText(prog + "velmora.ini", "");
  WriteText(projects + "shop.ini", "");
  WriteText(prog + "only.ini", "");
  WriteText(docs + "velmora.ini", "");
  WriteText(docs + "letter.vot", "");
  WriteText(root.filePath("my projects/big shop.ini"), "");
  // what names the case in failure messages; want is empty where no file should be found; wantArg1
  // is the first argument after the search.
  struct Case {
    const char* what;
    QString arg1;
    int count;
    QString whole;
    QString want;
    QString wantArg1;
  } cases[] = {
      {"no argument: beside the program", "", 0, "", prog + "velmora.ini", ""},
      {"name only: the projects folder", "shop.ini", 1, "shop.ini", projects + "shop.ini", "shop.ini"},
      {"name only: then the program folder", "ONLY.INI", 1, "ONLY.INI", prog + "only.ini", "ONLY.INI"},
      {"with a folder: taken as it is", docs + "velmora.ini", 1, "", docs + "velmora.ini", docs + "velmora.ini"},
      {"a document: the INI beside it", docs + "letter.vot", 1, "", docs + "velmora.ini", docs + "letter.vot"},
      {"a path split at a blank", root.filePath("my"), 2, root.filePath("my projects/big shop.ini"),
       root.filePath("my projects/big shop.ini"), root.filePath("my projects/big shop.ini")},
      {"nothing found", "none.ini", 1, "none.ini", "", "none.ini"},
  };
  // A fresh IniSearch is built per case. In the split case, the first argument is only the text
  // before the blank and the count is 2. The search rejoins it from the whole command line, so
  // both the file and the returned first argument become the full path with its blank. A document
  // argument stays as Arg1, and the default INI is taken from the document's folder.
  for (const Case& c : cases) {
    IniSearch s;
    s.ProgramFolder = prog;
    s.ProjectsFolder = projects;
    s.DefaultIniName = "velmora.INI";
    s.Arg1 = c.arg1;
    s.ArgumentCount = c.count;
    s.WholeCommandLine = c.whole;
    const IniChoice got = FindProjectIniFile(s);
    // cleanPath is applied to both sides so a doubled or trailing separator is not a mismatch. An
    // empty path stays empty, which covers the not-found case.
    EXPECT_EQ(QDir::cleanPath(got.IniFile), QDir::cleanPath(c.want)) << c.what;
    EXPECT_EQ(got.Arg1, c.wantArg1) << c.what;
  }
  // Without a projects folder entry the program folder's copy is used.
  IniSearch s;
  // The program folder here holds no files and no argument is set, so with no argument the default
  // name is found only in the projects folder.
  s.ProgramFolder = root.filePath("empty/");
  s.ProjectsFolder = projects;
  s.DefaultIniName = "shop.ini";
  EXPECT_EQ(FindProjectIniFile(s).IniFile, projects + "shop.ini") << "no argument: the projects folder second";
}

// The calls show the arguments: the key name used in messages, whether to create, whether to ask,
// and the folder, which is rewritten in place to the folder settled on. In these cases the result
// is true only where a folder was made.
TEST(FolderChecks, DefaultFolderAndScriptedAnswers) {
  QTemporaryDir root;
  WriteText(root.filePath("p/velmora.ini"), "");
  Rt().ProjectIniFile = root.filePath("p/velmora.ini");
  // A relative folder written with a backslash is resolved against the project file's folder, with
  // forward slashes and a trailing slash, giving p/data/.
  QString dir = QStringLiteral("data\\");
  QDir().mkpath(root.filePath("p/data"));
  EXPECT_FALSE(CheckDefaultDirectory(QStringLiteral("DefDirectory"), true, true, dir));
  EXPECT_EQ(dir, root.filePath("p/data/")) << "relative to the project file";
  // The later cases fall back to this folder.
  Rt().DefDirectory = dir;

  // Yes creates the folder.
  ScriptedPrompts().PushResult(mrYes);
  // This relative name ends up under p/data, the default folder set above, not beside the project
  // file. The folder does not exist, so the queued Yes answers the question and the folder is
  // made.
  QString screens = QStringLiteral("screens");
  EXPECT_TRUE(CheckDefaultDirectory(QStringLiteral("DefScreenDir"), true, true, screens));
  EXPECT_TRUE(QFileInfo(root.filePath("p/data/screens")).isDir());
  ASSERT_EQ(ScriptedPrompts().History().size(), 1u);
  EXPECT_TRUE(ScriptedPrompts().History()[0].Text.contains(QStringLiteral("specified for DefScreenDir does not exist!")));

  // No falls back to the default folder, with the error box.
  ScriptedPrompts().ClearHistory();
  // With No, the folder is not made and the argument falls back to the default folder. A second
  // box, starting Cannot create, follows the question.
  ScriptedPrompts().PushResult(mrNo);
  QString mem = QStringLiteral("mem");
  EXPECT_FALSE(CheckDefaultDirectory(QStringLiteral("DefMemDir"), true, true, mem));
  EXPECT_EQ(mem, Rt().DefDirectory);
  EXPECT_FALSE(QFileInfo::exists(root.filePath("p/data/mem")));
  ASSERT_EQ(ScriptedPrompts().History().size(), 2u);
  EXPECT_TRUE(ScriptedPrompts().History()[1].Text.startsWith(QStringLiteral("Cannot create ")));

  // Neither create nor ask: silently the default.
  ScriptedPrompts().ClearHistory();
  // With both flags false there is no question and no box, just the default folder.
  QString pub = QStringLiteral("pub");
  EXPECT_FALSE(CheckDefaultDirectory(QStringLiteral("Published Files"), false, false, pub));
  EXPECT_EQ(pub, Rt().DefDirectory);
  EXPECT_TRUE(ScriptedPrompts().History().empty());

  // A default folder that does not exist falls back to the documents folder, made.
  QString missing = root.filePath("nowhere");
  // An absolute folder that does not exist is replaced by a fixed subfolder of the user's
  // documents folder. That subfolder is created, so this call returns true.
  EXPECT_TRUE(CheckDefaultDirectory(QStringLiteral("DefDirectory"), true, true, missing));
  EXPECT_EQ(missing, WithPathDelimiter(SpecialFolderPath("userdocs")) + QStringLiteral("Velmora Vivede/Rezivud/"));
  EXPECT_TRUE(IsFolder(missing));
}

// DefDirectory=. resolves to the INI's own folder with a trailing delimiter. The screen and backup
// folders are absent from the file, so they take that same value. DefDataDir expands the
// {commondocs} placeholder and turns the backslash into a slash.
TEST(FolderChecks, ReadFolderSettingsDefaultsToTheDefaultDirectory) {
  QTemporaryDir root;
  WriteText(root.filePath("velmora.ini"), "[Velmora_Main]\r\nDefDirectory=.\r\nDefDataDir={commondocs}\\Shared\r\n");
  // The shared folder is made beforehand so the check finds it and asks nothing, which the empty
  // prompt history below relies on.
  QDir().mkpath(WithPathDelimiter(SpecialFolderPath("commondocs")) + "Shared");
  Rt().ProjectIniFile = root.filePath("velmora.ini");
  IniFile f(Rt().ProjectIniFile);
  ReadFolderSettings(f);
  const QString base = WithPathDelimiter(QDir(root.path()).absolutePath());
  EXPECT_EQ(Rt().DefDirectory, base);
  EXPECT_EQ(Rt().DefScreenDir, base);
  EXPECT_EQ(Rt().DefBackupDir, base);
  EXPECT_EQ(Rt().DefDataDir, WithPathDelimiter(SpecialFolderPath("commondocs")) + "Shared/");
  EXPECT_TRUE(ScriptedPrompts().History().empty());
}

// BuildNumberPicture(digits, decimals) gives that many zeros, then a dot and the decimal zeros
// only when decimals is above 0. So (3, 0) has no dot, and (0, 1) starts with the dot.
TEST(NumberPicture, DigitsAndDecimals) {
  EXPECT_EQ(BuildNumberPicture(1, 2), QStringLiteral("0.00"));
  EXPECT_EQ(BuildNumberPicture(3, 0), QStringLiteral("000"));
  EXPECT_EQ(BuildNumberPicture(0, 1), QStringLiteral(".0"));
}

// The project's "Decimal" and "Dig" settings change what assignments write.
TEST_F(ConfigFixture, TheProjectsNumberDisplayChangesWhatAssignmentsWrite) {
  // Decimal=3 and Dig=2 make the picture 00.000, so 1+1 is written as 02.000, padded on both sides
  // of the point.
  Read("[Velmora_Environment]\r\nDecimal=3\r\nDig=2\r\n");
  // The interpreter is reset after the read, and the expected text shows that the number picture
  // survives the reset.
  ResetInterpreterState();
  const QString line = QStringLiteral("EV A=1+1");
  // The second argument is the line's length, and StateCode 0 means the line ran without error.
  ExecuteCommandLine(line, int(line.size()));
  ASSERT_EQ(Rt().StateCode, 0);
  const QString file = Vars().CurrentMemoryFile();
  EXPECT_EQ(Vars().VarValue(file, Vars().FindVar(file, QStringLiteral("A"))), QStringLiteral("02.000"));
}
