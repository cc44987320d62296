// The user preferences: reading over the project's values, saving, the window
// state at close with its histories, placement and zoom.
#include <QFile>
#include <gtest/gtest.h>

#include "interpreter/interpstate.h"
#include "platform/registry.h"
#include "platform/secrets.h"
#include "shell/config.h"
#include "core/formatsettings.h"
#include "shell/preferences.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "shell/environment.h"

namespace {

// Each test starts from an empty preference store on a 1280x1024, 96 dpi screen; the screen picks
// which Zoom key applies and how stored sizes are scaled.
struct PreferencesFixture : testing::Test {
  ScreenInfo screen{1280, 1024, 96};
  void SetUp() override {
    // ForgetRegistryStore follows every change made to the file outside the store, here and below,
    // so the next read starts from the file as it now is.
    QFile::remove(RegistryStoreFile());
    ForgetRegistryStore();
  }
  // Gives a fresh view of the PreferencesKey section each time. It is used both to plant values
  // before LoadPreferences and to inspect what SavePreferences wrote.
  RegistryIniFile Reg() { return RegistryIniFile(PreferencesKey); }
};

}  // namespace

// With nothing stored, LoadPreferences must leave every value set beforehand, whether from the
// environment, config, interpreter or format settings.
TEST_F(PreferencesFixture, NoKeyKeepsEveryProjectValue) {
  Env().MainWinWidth = 900;
  Config().ShowWPRuler = false;
  Interp().Kept.SmtpHost = QStringLiteral("project.host");
  Interp().Kept.CheckNames = true;
  Formats().DateSeparator = u'-';
  LoadPreferences(screen);
  EXPECT_EQ(Env().MainWinWidth, 900);
  EXPECT_FALSE(Config().ShowWPRuler);
  EXPECT_EQ(Interp().Kept.SmtpHost, QStringLiteral("project.host"));
  EXPECT_TRUE(Interp().Kept.CheckNames);
  EXPECT_EQ(Formats().DateSeparator, QChar(u'-'));
  EXPECT_EQ(Rt().Zoom, 0) << "no zoom stored: the first show computes one";
}

TEST_F(PreferencesFixture, StoredValuesOverrideTheProject) {
  auto reg = Reg();
  reg.WriteInteger("DATE Preferences", "Century", 1960);
  // Stored empty on purpose: it must come back as a blank, not be skipped as if absent.
  reg.WriteString("DATE Preferences", "DateSeparator", "");
  reg.WriteString("DATE Preferences", "ShortDateFormat", "yyyy-mm-dd");
  reg.WriteInteger("GENERAL Preferences", "AutoBackupFile", 1);
  reg.WriteInteger("WP Preferences", "ShowWPRuler", 0);
  // The lower case c is read back as the upper case unit C.
  reg.WriteString("WP Preferences", "WPRulerUnits", "c");
  reg.WriteInteger("HTTP Preferences", "SYNCMODE", 2);
  reg.WriteInteger("HTTP Preferences", "HttpTimeOut", 99);
  reg.WriteString("EMAIL Preferences", "SMTPHost", "user.host");
  // The protocol is stored by name, and SMTP reads back as 1.
  reg.WriteString("EMAIL Preferences", "EmailProtocol", "SMTP");
  reg.WriteInteger("EMAIL Preferences", "CheckNames", 1);
  // Zoom is kept per resolution, and only the 1280x1024 key matches this screen, so the 70 stored
  // for 800x600 is ignored.
  reg.WriteInteger("Status", "Zoom1280x1024", 130);
  reg.WriteInteger("Status", "Zoom800x600", 70);
  reg.WriteInteger("Status", "FullScreenMode", 1);
  Interp().Kept.SmtpHost = QStringLiteral("project.host");
  Config().ShowWPRuler = true;
  LoadPreferences(screen);
  EXPECT_EQ(Formats().Century, 1960);
  EXPECT_EQ(Formats().DateSeparator, QChar(u' ')) << "an empty stored separator gives a blank";
  EXPECT_EQ(Formats().ShortDateFormat, QStringLiteral("yyyy-mm-dd"));
  EXPECT_TRUE(Config().AutoBackupFile);
  EXPECT_FALSE(Config().ShowWPRuler);
  EXPECT_EQ(Config().WPRulerUnits, QChar(u'C'));
  EXPECT_EQ(Interp().Kept.SyncMode, 2);
  EXPECT_EQ(Interp().Kept.HttpTimeout, 99);
  EXPECT_EQ(Interp().Kept.SmtpHost, QStringLiteral("user.host"));
  EXPECT_EQ(Interp().Kept.EmailProtocol, 1);
  EXPECT_TRUE(Interp().Kept.CheckNames);
  EXPECT_EQ(Rt().Zoom, 130) << "the zoom of this resolution only";
  EXPECT_TRUE(Config().FullScreenMode);
}

// No value is stored either time: KioskZoomWindowsOS defaults to false normally and to true once
// KioskMode is set.
TEST_F(PreferencesFixture, KioskZoomIsReadOnlyInKioskMode) {
  LoadPreferences(screen);
  EXPECT_FALSE(Env().KioskZoomWindowsOS);
  Config().KioskMode = true;
  LoadPreferences(screen);
  EXPECT_TRUE(Env().KioskZoomWindowsOS) << "default true in kiosk mode";
}

TEST_F(PreferencesFixture, SavedPreferencesComeBackAndPasswordsAreProtected) {
  Interp().Kept.HttpPassword = QStringLiteral("web-secret");
  Interp().Kept.HttpProxyPassword = QStringLiteral("proxy-secret");
  Interp().Kept.EmailProtocol = 1;
  Interp().Kept.CheckNames = true;
  Rt().HttpUseIEProxy = false;
  Interp().Kept.HttpProxy = QStringLiteral("proxy.lan");
  Config().WPRulerUnits = u'C';
  // Saves the state set above. The raw file is then searched so that neither password appears in
  // it as plain text.
  SavePreferences();
  QFile store(RegistryStoreFile());
  ASSERT_TRUE(store.open(QIODevice::ReadOnly));
  const QByteArray raw = store.readAll();
  EXPECT_FALSE(raw.contains("web-secret"));
  EXPECT_FALSE(raw.contains("proxy-secret"));
  // The stored password reads as a protected secret, not as the text that was set.
  EXPECT_TRUE(IsProtectedSecret(Reg().ReadString("HTTP Preferences", "HttpPassword", "")));
  EXPECT_EQ(Reg().ReadString("EMAIL Preferences", "EmailProtocol", ""), QStringLiteral("SMTP"));
  EXPECT_TRUE(Reg().ReadBool("EMAIL Preferences", "CheckNames", false)) << "the real setting is saved";

  // Clears the state in memory and the cached store, so the values checked below can only come
  // from the file.
  ResetSystem();
  ResetInterpreterGlobals();
  ForgetRegistryStore();
  LoadPreferences(screen);
  EXPECT_EQ(Interp().Kept.HttpPassword, QStringLiteral("web-secret"));
  EXPECT_EQ(Interp().Kept.HttpProxyPassword, QStringLiteral("proxy-secret"));
  EXPECT_EQ(Interp().Kept.HttpProxy, QStringLiteral("proxy.lan"));
  EXPECT_EQ(Interp().Kept.EmailProtocol, 1);
  EXPECT_EQ(Config().WPRulerUnits, QChar(u'C'));
}

// A password that is not protected, as if typed into the file by hand, is taken as it stands.
TEST_F(PreferencesFixture, AStoredPlainPasswordIsUsedAsItIs) {
  Reg().WriteString("HTTP Preferences", "HttpPassword", "typed-by-hand");
  LoadPreferences(screen);
  EXPECT_EQ(Interp().Kept.HttpPassword, QStringLiteral("typed-by-hand"));
}

TEST_F(PreferencesFixture, WindowStateRoundTripWithHistoriesCappedAtTwenty) {
  WindowState s;
  s.CommandWinTop = 500;
  s.CommandWinLeft = 40;
  s.CommandWinWidth = 600;
  s.CommandWinHeight = 120;
  // Of these 25 commands only the first 20, GET LINE0 to GET LINE19, are written; Command20 and
  // later are absent.
  for (int i = 0; i < 25; ++i) s.CommandHistory << QStringLiteral("GET LINE%1").arg(i);
  s.AddressHistory = {"A.SCR", "B.SCR"};
  s.MainWinTop = 5;
  s.MainWinLeft = 6;
  s.MainWinWidth = 1000;
  s.MainWinHeight = 700;
  s.MainWinPixelsPerInch = 96;
  Rt().Zoom = 125;
  // A negative ScaleToRes is saved and read back unchanged.
  Rt().ScaleToRes = -1;
  ASSERT_TRUE(SaveWindowState(s, screen));
  EXPECT_EQ(Reg().ReadInteger("History", "SingleCommandCount", 0), 20);
  EXPECT_EQ(Reg().ReadString("History", "Command19", ""), QStringLiteral("GET LINE19"));
  EXPECT_FALSE(Reg().ValueExists("History", "Command20"));

  ResetSystem();
  ForgetRegistryStore();
  // LoadHistories reads the store on its own, without LoadPreferences being called first.
  const Histories h = LoadHistories();
  ASSERT_EQ(h.Commands.size(), 20);
  EXPECT_EQ(h.Commands.front(), QStringLiteral("GET LINE0"));
  EXPECT_EQ(h.Commands.back(), QStringLiteral("GET LINE19"));
  EXPECT_EQ(h.Addresses, (QStringList{"A.SCR", "B.SCR"}));
  LoadPreferences(screen);
  EXPECT_EQ(Rt().Zoom, 125);
  EXPECT_EQ(Rt().ScaleToRes, -1);
  EXPECT_EQ(Env().CommandWinTop, 500) << "one key, one meaning: the window's own top";
  EXPECT_EQ(Env().CommandWinLeft, 40);
  EXPECT_EQ(Env().MainWinWidth, 1000);
  EXPECT_EQ(Env().MainWinPixelsPerInch, 96);
}

// A stored count of 50 is capped at 20 on reading, even though all 50 values exist.
TEST_F(PreferencesFixture, HistoryCountAboveTwentyReadsTwenty) {
  auto reg = Reg();
  reg.WriteInteger("History", "SingleCommandCount", 50);
  for (int i = 0; i < 50; ++i) reg.WriteString("History", QStringLiteral("Command%1").arg(i), QString::number(i));
  EXPECT_EQ(LoadHistories().Commands.size(), 20);
}

TEST_F(PreferencesFixture, SizesScaleByThePixelsPerInch) {
  auto reg = Reg();
  reg.WriteInteger("Status", "MainWinWidth", 1000);
  reg.WriteInteger("Status", "MainWinHeight", 600);
  reg.WriteInteger("Status", "MainWinPixelsPerInch", 96);
  // Sizes saved at 96 dpi are scaled by 120/96 on this screen, so 1000 becomes 1250 and 600
  // becomes 750; at 96 dpi they stay as stored.
  ScreenInfo big{1920, 1200, 120};
  LoadPreferences(big);
  const QRect r = RestoredPlacement(big);
  EXPECT_EQ(r.width(), 1250);
  EXPECT_EQ(r.height(), 750);
  ScreenInfo same{1920, 1200, 96};
  EXPECT_EQ(RestoredPlacement(same).width(), 1000);
}

// MainWinPixels is still read, into MainWinPixelsPerInch.
TEST_F(PreferencesFixture, OldPixelsKeyIsReadToo) {
  Reg().WriteInteger("Status", "MainWinPixels", 72);
  LoadPreferences(screen);
  EXPECT_EQ(Env().MainWinPixelsPerInch, 72);
}

// On a 1024x768 screen, negative origins move to 0,0. A window past the right or bottom edge is
// moved back so it ends at the edge: 1024-800=224 and 768-600=168. A window larger than the screen
// is cut to the screen.
TEST(Placement, OffScreenWindowsComeBack) {
  const QSize screen(1024, 768);
  struct Case { QRect in, want; } cases[] = {
      {QRect(0, 0, 800, 600), QRect(0, 0, 800, 600)},
      {QRect(-50, -20, 800, 600), QRect(0, 0, 800, 600)},
      {QRect(2000, 1500, 800, 600), QRect(224, 168, 800, 600)},
      {QRect(700, 500, 800, 600), QRect(224, 168, 800, 600)},
      {QRect(0, 0, 3000, 2000), QRect(0, 0, 1024, 768)},
  };
  for (const Case& c : cases) EXPECT_EQ(KeptOnScreen(c.in, screen), c.want);
}

// These cases fix the results: 500 and 600 give 100, 800 gives 125 and 1200 gives 150.
TEST(Placement, AutomaticZoom) {
  EXPECT_EQ(AutomaticZoom(800), 125);
  EXPECT_EQ(AutomaticZoom(500), 100);
  EXPECT_EQ(AutomaticZoom(600), 100);
  EXPECT_EQ(AutomaticZoom(1200), 150);
}

// One damaged line of the store switches off nothing but itself: every other
// preference is read, and the user is told once which file and which line.
TEST_F(PreferencesFixture, ADamagedLineIsToldOnceAndTheRestIsRead) {
  // A good value is written first, then an unterminated quoted key is appended straight to the
  // file.
  Reg().WriteString("EMAIL Preferences", "SMTPHost", "user.host");
  {
    QFile f(RegistryStoreFile());
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("\"broken=\n");
  }
  ForgetRegistryStore();
  LoadPreferences(screen);
  EXPECT_EQ(Interp().Kept.SmtpHost, QStringLiteral("user.host"));
  // ScriptedPrompts records prompts instead of showing them, and exactly one prompt names the file
  // and a line.
  ASSERT_EQ(ScriptedPrompts().History().size(), 1u);
  EXPECT_TRUE(ScriptedPrompts().History()[0].Text.contains(RegistryStoreFile()));
  EXPECT_TRUE(ScriptedPrompts().History()[0].Text.contains(QStringLiteral("line")));
  // Saving and then loading again must neither repeat the message nor drop the damaged line from
  // the file.
  SaveWindowState(WindowState(), screen);
  LoadPreferences(screen);
  EXPECT_EQ(ScriptedPrompts().History().size(), 1u) << "told once";
  QFile f(RegistryStoreFile());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().contains("\"broken=")) << "the damaged line is kept";
}
