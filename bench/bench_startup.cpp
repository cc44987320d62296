// Reading the configuration of a full project at start-up: a project INI file
// with every section and key, fifty printer aliases and all month and day
// names, then the user preferences with every value stored. Results are
// checked on each pass.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "interpreter/interpstate.h"
#include "platform/inifile.h"
#include "platform/registry.h"
#include "shell/config.h"
#include "core/formatsettings.h"
#include "shell/preferences.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "shell/environment.h"
#include "language/evalstate.h"

namespace {

// Holds the path of the project INI file; main writes that file once before any benchmark runs,
// and BM_ReadProjectConfiguration reopens it on every pass.
QString g_ini;

// Builds the whole project INI text with CRLF line endings. Several values here are the ones
// BM_ReadProjectConfiguration checks after reading, so changing them means changing its check too.
QByteArray FullProject() {
  QByteArray t;
  t += "[Velmora_UserApplication]\r\nTimeout=600\r\nStartProgram=START.PRX\r\nStartProgram2=S2.PRX\r\n"
       "StartProgram3=S3.PRX\r\nExecStartProgram=1\r\nKioskMode=0\r\nUserMainMenu=\r\nApplicationTitle=Shop\r\n"
       "AcceptFontSize=10\r\nAcceptFontName=Courier New\r\nAcceptFontColour=Black\r\nAcceptFontStyle=Bold\r\n"
       "AcceptColour=Window\r\nAcceptBoxColour=Window\r\nFormColour=Button Face\r\nAcceptBorder=1\r\nAcceptBold=1\r\n"
       "ObjectFontSize=10\r\nObjectFontName=Arial\r\nObjectFontColour=Black\r\nObjectFontStyle=Bold\r\n"
       "MainWinTop=0\r\nMainWinLeft=0\r\nMainWinWidth=1024\r\nMainWinHeight=768\r\nMainWinPixels=96\r\n"
       "ShowWPRuler=1\r\nShowWPToolBar=1\r\nShowWPEditorPDF=1\r\nAutoBackupFile=0\r\nNormalLayout=1\r\n";
  t += "[Velmora_Environment]\r\nPri=LASER\r\nDrivelok=AB\r\nScrlok=0\r\nGlobalUnlock=LVCT\r\nNudgelok=0\r\n"
       "Mouselok=0\r\nPage0lok=0\r\nNeedTwoTabsInProg=0\r\nDBCache=0\r\nAutoEdit=0\r\nLockRetryTime=5\r\n"
       "MemMaxFiles=1\r\nWPMaxFiles=1\r\nPrgMaxFiles=100\r\nScrMaxFiles=100\r\nRdoDat=0\r\nRdoTxt=0\r\nRdoPrg=0\r\n"
       "RdoMem=0\r\nAtt=N\r\nAcc=14\r\nDecimal=3\r\nDig=2\r\nEnl=32\r\nWPRulerUnits=C\r\nSYNCMODE=3\r\n";
  // DefDataDir is relative ("data"), and main creates project/data beside the INI file. The check
  // expects the folder read back to end in "data/", with a trailing slash.
  t += "[Velmora_Main]\r\nDefDirectory=.\r\nDefScreenDir=.\r\nDefFormatDir=.\r\nDefDataDir=data\r\nDefWpDir=.\r\n"
       "DefMemDir=.\r\nDefProgramDir=.\r\nDefPubDir=.\r\nDefLibDir=.\r\nDefBackupDir=.\r\n";
  t += "[Velmora_Upgrade]\r\nGet0AfterDelete=1\r\nStripAndPadVars=1\r\nShowWpOnEval=0\r\nPixelsPerX=8\r\n"
       "PixelsPerY=18\r\nLok23asDisplayLok=1\r\nLabelNotFound=0\r\nReloadDefault=1\r\nRetryAttempts=3\r\n"
       "RetryDelay=2\r\nOff=0\r\nDVC=1\r\nSPC=1\r\nLFD=1\r\nPIT=12\r\nTYP=A\r\n";
  t += "[Velmora_Printers]\r\n";
  // Writes P0 to P49, which is 50 aliases. The check requires exactly 50 printer aliases, so
  // changing this count breaks it.
  for (int i = 0; i < 50; ++i) t += "P" + QByteArray::number(i) + "=Printer number " + QByteArray::number(i) + "\r\n";
  t += "[Velmora_DateTimeCurrency]\r\nDateSeparator=.\r\nCentury=1950\r\nCurrencyString=EUR\r\nCurrencyFormat=3\r\n"
       "ShortDateFormat=dd.mm.yyyy\r\nLongDateFormat=dddd, d. mmmm yyyy\r\n";
  // Key numbers run from 1 to 12, but the check reads LongMonthNames[11] as "Month12". So the key
  // LongMonthNames12 must land at index 11.
  for (int i = 1; i <= 12; ++i)
    t += "ShortMonthNames" + QByteArray::number(i) + "=M" + QByteArray::number(i) + "\r\nLongMonthNames" +
         QByteArray::number(i) + "=Month" + QByteArray::number(i) + "\r\n";
  for (int i = 1; i <= 7; ++i)
    t += "ShortDayNames" + QByteArray::number(i) + "=D" + QByteArray::number(i) + "\r\nLongDayNames" +
         QByteArray::number(i) + "=Day" + QByteArray::number(i) + "\r\n";
  t += "[Velmora_Internet]\r\nHttpUseIEProxy=0\r\nHttpProxyEnabled=1\r\nHttpProxyServer=proxy.lan\r\n"
       "HttpProxyPort=3128\r\nHttpTimeOut=45\r\n";
  // EmailProtocol is stored as the text SMTP. The check expects Interp().Kept.EmailProtocol to
  // equal 1, so reading turns the name into a number.
  t += "[Velmora_Email]\r\nSMTPHost=mail.lan\r\nSMTPPort=25\r\nFrom=shop@lan\r\nEmailProtocol=SMTP\r\n";
  return t;
}

// Stores user preferences that differ from the INI values, which lets BM_LoadPreferences tell that
// its results came from here. For example, Century is 1960 here against 1950 in the INI,
// ShowWPRuler is 0 against 1, and SMTPHost is user.mail against mail.lan.
void StorePreferences() {
  RegistryIniFile reg(PreferencesKey);
  reg.WriteInteger("DATE Preferences", "Century", 1960);
  reg.WriteString("DATE Preferences", "DateSeparator", "-");
  reg.WriteString("DATE Preferences", "ShortDateFormat", "yyyy-mm-dd");
  for (const char* k : {"MainWinTop", "MainWinLeft", "CommandWinTop", "CommandWinLeft"}) reg.WriteInteger("Status", k, 10);
  reg.WriteInteger("Status", "MainWinWidth", 1200);
  // The zoom key carries a screen size. BM_LoadPreferences passes a 1024 by 768 screen and expects
  // a zoom of 120, so the two sizes must match.
  reg.WriteInteger("Status", "Zoom1024x768", 120);
  reg.WriteInteger("WP Preferences", "ShowWPRuler", 0);
  reg.WriteString("HTTP Preferences", "HttpProxyServer", "user.proxy");
  reg.WriteString("EMAIL Preferences", "SMTPHost", "user.mail");
}

// Each pass resets the system, the interpreter globals and the formats first, so no value from an
// earlier pass can satisfy the check. The folder settings are read before the other sections.
void BM_ReadProjectConfiguration(benchmark::State& state) {
  for (auto _ : state) {
    ResetSystem();
    ResetInterpreterGlobals();
    ResetFormats();
    Rt().ProjectIniFile = g_ini;
    IniFile ini(g_ini);
    ReadFolderSettings(ini);
    ReadIniSettings(ini);
    ReadPrinterConfiguration(ini);
    ReadDateTimeCurrency(ini);
    if (Rt().PrinterAliases.size() != 50 || Ev().NumberPicture != QStringLiteral("00.000") ||
        Formats().LongMonthNames[11] != QStringLiteral("Month12") || Interp().Kept.EmailProtocol != 1 ||
        !Rt().DefDataDir.endsWith(QStringLiteral("data/")))
      state.SkipWithError("wrong configuration");
  }
}
BENCHMARK(BM_ReadProjectConfiguration)->Unit(benchmark::kMillisecond);

// This 1024 by 768 size matches the Zoom1024x768 key written by StorePreferences.
void BM_LoadPreferences(benchmark::State& state) {
  const ScreenInfo screen{1024, 768, 96};
  for (auto _ : state) {
    ResetSystem();
    ResetInterpreterGlobals();
    ResetFormats();
    LoadPreferences(screen);
    if (Formats().Century != 1960 || Rt().Zoom != 120 || Env().MainWinWidth != 1200 ||
        Interp().Kept.SmtpHost != QStringLiteral("user.mail") || Config().ShowWPRuler)
      state.SkipWithError("wrong preferences");
  }
}
BENCHMARK(BM_LoadPreferences)->Unit(benchmark::kMillisecond);

}  // namespace

// Sets up a temporary home folder, a Qt application and a scripted prompt service. It then writes
// the project INI and the stored preferences once, before handing control to the benchmark
// library. The temporary folder and everything in it are removed when home goes out of scope as
// main returns.
int main(int argc, char** argv) {
  QTemporaryDir home;
  qputenv("VELMORA_HOME", home.path().toUtf8());
  // Uses the offscreen platform only when the caller has not chosen one.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  SetPromptService(std::make_unique<ScriptedPromptService>());
  QDir().mkpath(home.filePath("project/data"));
  g_ini = home.filePath("project/shop.ini");
  QFile f(g_ini);
  // If the project file cannot be written, main exits with 1 and no benchmark runs.
  if (!f.open(QIODevice::WriteOnly)) return 1;
  f.write(FullProject());
  f.close();
  StorePreferences();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
