// The user preferences in the registry store; see preferences.h.
#include "shell/preferences.h"
#include "runtime/messagebox.h"
#include "runtime/prompts.h"

#include "runtime/messagebox.h"

#include "interpreter/interpstate.h"
#include "platform/registry.h"
#include "platform/secrets.h"
#include "runtime/comclass.h"
#include "shell/config.h"
#include "core/formatsettings.h"
#include "core/numeric.h"
#include "runtime/runtime.h"
#include "shell/environment.h"

namespace {

// Section names of the store. LoadPreferences, SavePreferences and SaveWindowState must use the
// same text, since a value is found only under the section it was written in.
const QString kDate = QStringLiteral("DATE Preferences");
const QString kStatus = QStringLiteral("Status");
const QString kGeneral = QStringLiteral("GENERAL Preferences");
const QString kWP = QStringLiteral("WP Preferences");
const QString kHttp = QStringLiteral("HTTP Preferences");
const QString kPrefEmail = QStringLiteral("EMAIL Preferences");
const QString kHistory = QStringLiteral("History");

// Builds the suffix that keys the scale and zoom values by screen size. A 1024 by 768 screen gives
// "1024x768", so "Zoom1024x768" is read and written for that screen only.
QString Resolution(const ScreenInfo& s) { return QString::number(s.Width) + u'x' + QString::number(s.Height); }

}  // namespace

// Each preference is read with the value already in memory as its default, so a value absent from
// the store leaves the project's or start-up value in place. The main window's defaults are the
// screen size and pixels per inch that StartUp stores.
void LoadPreferences(const ScreenInfo& screen) {
  RegistryIniFile reg(PreferencesKey);
  FormatSettings& f = Formats();
  ProjectSettings& c = Config();
  RunTimeEnvironment& e = Env();
  KeptOptions& k = Interp().Kept;
  auto num = [&](const QString& sec, const char* key, int def) { return reg.ReadInteger(sec, QLatin1String(key), def); };
  auto flag = [&](const QString& sec, const char* key, bool def) { return reg.ReadBool(sec, QLatin1String(key), def); };
  auto str = [&](const QString& sec, const char* key, const QString& def) {
    return reg.ReadString(sec, QLatin1String(key), def);
  };

  // A century of 0 counts as none stored, and both the project's CenturySetting and the format's
  // Century keep their values. Any other number sets both.
  const int century = num(kDate, "Century", 0);
  if (century != 0) c.CenturySetting = f.Century = century;
  // Presence is checked first, so a missing separator leaves the current one. A stored but empty
  // separator becomes a space, and of a longer one only the first character is used.
  if (reg.ValueExists(kDate, QStringLiteral("DateSeparator"))) {
    const QString sep = str(kDate, "DateSeparator", QString());
    f.DateSeparator = sep.isEmpty() ? QChar(u' ') : sep[0];
  }
  // An empty or missing short date format keeps the current format.
  const QString shortDate = str(kDate, "ShortDateFormat", QString());
  if (!shortDate.isEmpty()) f.ShortDateFormat = shortDate;

  e.MainWinTop = num(kStatus, "MainWinTop", e.MainWinTop);
  e.MainWinLeft = num(kStatus, "MainWinLeft", e.MainWinLeft);
  // A stored command-window top is where the window stood; without one it goes
  // near the foot of the main window.
  if (reg.ValueExists(kStatus, QStringLiteral("CommandWinTop")))
    e.CommandWinTop = qMax(0, num(kStatus, "CommandWinTop", 0));
  else
    e.CommandWinTop = qMax(0, e.MainWinTop + e.MainWinHeight - 360);
  // Stored command-window values below zero are raised to 0. With nothing stored, the window gets
  // left 12, width 574, height 98 and a panel of 67. The fallback top above uses MainWinHeight
  // before the stored height is read below, so a main window at top 0 on a 768-pixel screen gives
  // 408.
  e.CommandWinLeft = qMax(0, num(kStatus, "CommandWinLeft", 12));
  e.CommandWinWidth = qMax(0, num(kStatus, "CommandWinWidth", 574));
  e.CommandWinHeight = qMax(0, num(kStatus, "CommandWinHeight", 98));
  e.CommandPanelHeight = qMax(0, num(kStatus, "CommandPanelHeight", 67));
  c.FullScreenMode = flag(kStatus, "FullScreenMode", false);
  // Outside kiosk mode the stored flag is ignored and the option is off. In kiosk mode it defaults
  // to on.
  e.KioskZoomWindowsOS = c.KioskMode ? flag(kStatus, "KioskZoomWindowsOS", true) : false;
  e.MainWinWidth = num(kStatus, "MainWinWidth", e.MainWinWidth);
  e.MainWinHeight = num(kStatus, "MainWinHeight", e.MainWinHeight);
  e.MainWinState = num(kStatus, "MainWinState", e.MainWinState);
  // Both names are read; "MainWinPixelsPerInch" is the one written.
  e.MainWinPixelsPerInch = num(kStatus, "MainWinPixelsPerInch", num(kStatus, "MainWinPixels", e.MainWinPixelsPerInch));
  const QString res = Resolution(screen);
  // A resolution never seen gives 0 for scale, adjustment and zoom. Each resolution keeps its own
  // three values, so a different screen size restores its own settings.
  Rt().ScaleToRes = reg.ReadInteger(kStatus, QStringLiteral("ScaleToRes") + res, 0);
  Rt().ScaleAdjust = reg.ReadInteger(kStatus, QStringLiteral("ScaleAdjust") + res, 0);
  Rt().Zoom = reg.ReadInteger(kStatus, QStringLiteral("Zoom") + res, 0);

  c.AutoBackupFile = flag(kGeneral, "AutoBackupFile", c.AutoBackupFile);
  c.ShowWPRuler = flag(kWP, "ShowWPRuler", c.ShowWPRuler);
  c.ShowWPToolBar = flag(kWP, "ShowWPToolBar", c.ShowWPToolBar);
  c.ShowWPEditorPDF = flag(kWP, "ShowWPEditorPDF", c.ShowWPEditorPDF);
  c.NormalLayout = flag(kWP, "NormalLayout", c.NormalLayout);
  // The current units serve as the default, and only the first character is kept, upper-cased: a
  // stored "inches" becomes 'I'. An empty value leaves the units alone.
  const QString units = str(kWP, "WPRulerUnits", QString(c.WPRulerUnits));
  if (!units.isEmpty()) c.WPRulerUnits = units[0].toUpper();

  k.SyncMode = num(kHttp, "SYNCMODE", k.SyncMode);
  Rt().HttpUseIEProxy = flag(kHttp, "HttpUseIEProxy", Rt().HttpUseIEProxy);
  // While the system proxy is in use, the manual proxy fields are neither read here nor written by
  // SavePreferences. Values stored earlier therefore stay in the store unchanged.
  if (!Rt().HttpUseIEProxy) {
    Rt().HttpProxyEnabled = flag(kHttp, "HttpProxyEnabled", Rt().HttpProxyEnabled);
    // The server goes both to the kept options and to the runtime copy. SavePreferences brings the
    // copy back in step before writing.
    k.HttpProxy = Rt().HttpProxyServerCopy = str(kHttp, "HttpProxyServer", k.HttpProxy);
    c.HttpProxyPort = str(kHttp, "HttpProxyPort", c.HttpProxyPort);
    Rt().HttpProxyOverride = str(kHttp, "HttpProxyOverride", Rt().HttpProxyOverride);
  }
  k.HttpProxyUsername = str(kHttp, "HttpProxyUserName", k.HttpProxyUsername);
  k.HttpUsername = str(kHttp, "HttpUsername", k.HttpUsername);
  // A stored value not in the protected form is the plain password.
  if (reg.ValueExists(kHttp, QStringLiteral("HttpProxyPassword")))
    k.HttpProxyPassword = UnprotectSecret(str(kHttp, "HttpProxyPassword", QString()));
  if (reg.ValueExists(kHttp, QStringLiteral("HttpPassword")))
    k.HttpPassword = UnprotectSecret(str(kHttp, "HttpPassword", QString()));
  k.HttpTimeout = num(kHttp, "HttpTimeOut", k.HttpTimeout);

  k.SmtpHost = str(kPrefEmail, "SMTPHost", k.SmtpHost);
  k.SmtpPort = str(kPrefEmail, "SMTPPort", k.SmtpPort);
  k.FromName = str(kPrefEmail, "DisplayName", k.FromName);
  k.HdrFrom = str(kPrefEmail, "From", k.HdrFrom);
  k.HdrReplyTo = str(kPrefEmail, "ReplyTo", k.HdrReplyTo);
  k.HdrReturnPath = str(kPrefEmail, "Return", k.HdrReturnPath);
  k.HdrSender = str(kPrefEmail, "Sender", k.HdrSender);
  k.SignOn = str(kPrefEmail, "SignOn", k.SignOn);
  // The default becomes protocol 2 only when the user never stored a protocol and the COM class
  // named here is registered. A stored value still overrides it on the next line.
  if (!reg.ValueExists(kPrefEmail, QStringLiteral("EmailProtocol")) && ComClassRegistered(QStringLiteral("Outlook.Application")))
    k.EmailProtocol = 2;
  // The protocol is stored by name. The current protocol's name is passed as the default, and the
  // name read is turned back into a number.
  k.EmailProtocol = EmailProtocolOf(str(kPrefEmail, "EmailProtocol", EmailProtocolName(k.EmailProtocol)));
  // The project's value stands unless the user stored one.
  k.CheckNames = flag(kPrefEmail, "CheckNames", k.CheckNames);
  // A damaged line of the store is left out and kept; the user hears of it once.
  for (const QString& damage : TakeRegistryDamage()) ShowMessageBox(damage, mtWarning, mbOK);
}

// Writes the preference sections in one batch that reaches the store at batch.Save(). Window
// placement, per-resolution zoom and the histories are left to SaveWindowState.
void SavePreferences() {
  RegistryBatch batch;  // one write of the store
  RegistryIniFile reg(PreferencesKey);
  const FormatSettings& f = Formats();
  const ProjectSettings& c = Config();
  const KeptOptions& k = Interp().Kept;
  // Century is written from the project's setting, so a stored 0 reads back as none and
  // LoadPreferences keeps the project's value.
  reg.WriteInteger(kDate, QStringLiteral("Century"), c.CenturySetting);
  reg.WriteString(kDate, QStringLiteral("DateSeparator"), QString(f.DateSeparator));
  reg.WriteString(kDate, QStringLiteral("ShortDateFormat"), f.ShortDateFormat);
  reg.WriteBool(kGeneral, QStringLiteral("AutoBackupFile"), c.AutoBackupFile);
  reg.WriteBool(kWP, QStringLiteral("ShowWPRuler"), c.ShowWPRuler);
  reg.WriteBool(kWP, QStringLiteral("ShowWPEditorPDF"), c.ShowWPEditorPDF);
  reg.WriteBool(kWP, QStringLiteral("ShowWPToolBar"), c.ShowWPToolBar);
  reg.WriteBool(kWP, QStringLiteral("NormalLayout"), c.NormalLayout);
  reg.WriteString(kWP, QStringLiteral("WPRulerUnits"), QString(c.WPRulerUnits));
  reg.WriteInteger(kHttp, QStringLiteral("SYNCMODE"), k.SyncMode);
  reg.WriteBool(kHttp, QStringLiteral("HttpUseIEProxy"), Rt().HttpUseIEProxy);
  if (!Rt().HttpUseIEProxy) {
    reg.WriteBool(kHttp, QStringLiteral("HttpProxyEnabled"), Rt().HttpProxyEnabled);
    // The runtime copy is synced with the kept server before writing, the same pairing that
    // LoadPreferences sets up.
    Rt().HttpProxyServerCopy = k.HttpProxy;
    reg.WriteString(kHttp, QStringLiteral("HttpProxyServer"), k.HttpProxy);
    reg.WriteString(kHttp, QStringLiteral("HttpProxyPort"), c.HttpProxyPort);
    reg.WriteString(kHttp, QStringLiteral("HttpProxyOverride"), Rt().HttpProxyOverride);
  }
  reg.WriteString(kHttp, QStringLiteral("HttpProxyUserName"), k.HttpProxyUsername);
  // Passwords always pass through ProtectSecret, empty ones included. LoadPreferences reverses
  // this with UnprotectSecret.
  reg.WriteString(kHttp, QStringLiteral("HttpProxyPassword"), ProtectSecret(k.HttpProxyPassword));
  reg.WriteString(kHttp, QStringLiteral("HttpUsername"), k.HttpUsername);
  reg.WriteString(kHttp, QStringLiteral("HttpPassword"), ProtectSecret(k.HttpPassword));
  reg.WriteInteger(kHttp, QStringLiteral("HttpTimeOut"), k.HttpTimeout);
  reg.WriteString(kPrefEmail, QStringLiteral("SMTPHost"), k.SmtpHost);
  reg.WriteString(kPrefEmail, QStringLiteral("SMTPPort"), k.SmtpPort);
  reg.WriteString(kPrefEmail, QStringLiteral("DisplayName"), k.FromName);
  reg.WriteString(kPrefEmail, QStringLiteral("From"), k.HdrFrom);
  reg.WriteString(kPrefEmail, QStringLiteral("ReplyTo"), k.HdrReplyTo);
  reg.WriteString(kPrefEmail, QStringLiteral("Return"), k.HdrReturnPath);
  reg.WriteString(kPrefEmail, QStringLiteral("Sender"), k.HdrSender);
  reg.WriteString(kPrefEmail, QStringLiteral("SignOn"), k.SignOn);
  reg.WriteString(kPrefEmail, QStringLiteral("EmailProtocol"), EmailProtocolName(k.EmailProtocol));
  // The real setting is kept, so that the next start reads what the user had.
  reg.WriteBool(kPrefEmail, QStringLiteral("CheckNames"), k.CheckNames);
  batch.Save();
}

// Any exception from the writes is caught and turned into false. True is returned only after
// batch.Save() completes.
bool SaveWindowState(const WindowState& s, const ScreenInfo& screen) {
  try {
    RegistryBatch batch;  // one write of the store, not one a value
    RegistryIniFile reg(PreferencesKey);
    const RunTimeEnvironment& e = Env();
    const ProjectSettings& c = Config();
    reg.WriteInteger(kStatus, QStringLiteral("CommandWinTop"), s.CommandWinTop);
    reg.WriteInteger(kStatus, QStringLiteral("CommandWinLeft"), s.CommandWinLeft);
    reg.WriteInteger(kStatus, QStringLiteral("CommandWinWidth"), s.CommandWinWidth);
    reg.WriteInteger(kStatus, QStringLiteral("CommandWinHeight"), s.CommandWinHeight);
    reg.WriteInteger(kStatus, QStringLiteral("CommandWinState"), s.CommandWinState);
    reg.WriteInteger(kStatus, QStringLiteral("CommandPanelHeight"), s.CommandPanelHeight);
    // The same per-resolution suffix as LoadPreferences, so the values return only on a screen of
    // this size.
    const QString res = Resolution(screen);
    reg.WriteInteger(kStatus, QStringLiteral("ScaleToRes") + res, Rt().ScaleToRes);
    reg.WriteInteger(kStatus, QStringLiteral("ScaleAdjust") + res, Rt().ScaleAdjust);
    reg.WriteInteger(kStatus, QStringLiteral("Zoom") + res, Rt().Zoom);
    reg.WriteBool(kStatus, QStringLiteral("CommandSingleEdit"), s.CommandSingleEdit);
    reg.WriteBool(kStatus, QStringLiteral("CommandAddressBar"), s.CommandAddressBar);
    // Writes a count, then entries named by index from 0, keeping at most MaxHistoryEntries. For
    // example, 25 lines give a count of 20 and entries 0 to 19, and the last five are dropped.
    // LoadHistories reads only up to the count, so higher entries left from an earlier save are
    // ignored.
    auto history = [&](const char* countName, const char* entryName, const QStringList& lines) {
      const int n = qMin(int(lines.size()), MaxHistoryEntries);
      reg.WriteInteger(kHistory, QLatin1String(countName), n);
      for (int i = 0; i < n; ++i) reg.WriteString(kHistory, QLatin1String(entryName) + QString::number(i), lines[i]);
    };
    history("AddressBarCount", "AddressBar", s.AddressHistory);
    history("SingleCommandCount", "Command", s.CommandHistory);
    reg.WriteInteger(kStatus, QStringLiteral("MainWinTop"), s.MainWinTop);
    reg.WriteInteger(kStatus, QStringLiteral("MainWinLeft"), s.MainWinLeft);
    reg.WriteInteger(kStatus, QStringLiteral("MainWinWidth"), s.MainWinWidth);
    reg.WriteInteger(kStatus, QStringLiteral("MainWinHeight"), s.MainWinHeight);
    reg.WriteInteger(kStatus, QStringLiteral("MainWinState"), s.MainWinState);
    // The size is only meaningful with the pixels per inch it was taken at.
    reg.WriteInteger(kStatus, QStringLiteral("MainWinPixelsPerInch"), s.MainWinPixelsPerInch);
    // Layout and ruler units are written here as well as in SavePreferences, so they are stored at
    // every close.
    reg.WriteBool(kWP, QStringLiteral("NormalLayout"), c.NormalLayout);
    reg.WriteString(kWP, QStringLiteral("WPRulerUnits"), QString(c.WPRulerUnits));
    reg.WriteBool(kStatus, QStringLiteral("FullScreenMode"), c.FullScreenMode);
    reg.WriteBool(kStatus, QStringLiteral("KioskZoomWindowsOS"), e.KioskZoomWindowsOS);
    batch.Save();
    return true;
  } catch (...) {
    return false;
  }
}

Histories LoadHistories() {
  RegistryIniFile reg(PreferencesKey);
  Histories h;
  auto load = [&](const char* countName, const char* entryName, QStringList& out) {
    // The stored count is held to 0..MaxHistoryEntries: a negative or missing count loads nothing,
    // and 35 loads 20. A missing entry within the count comes back as an empty line.
    const int n = qBound(0, reg.ReadInteger(kHistory, QLatin1String(countName), 0), MaxHistoryEntries);
    // From the last to the first, each inserted at the top: the saved order comes back.
    for (int i = n - 1; i >= 0; --i)
      out.prepend(reg.ReadString(kHistory, QLatin1String(entryName) + QString::number(i), QString()));
  };
  load("SingleCommandCount", "Command", h.Commands);
  load("AddressBarCount", "AddressBar", h.Addresses);
  return h;
}

// Shrinks first, then moves. On a 1024x768 screen, a 400x300 rectangle at left 900, top 700 moves
// to top 468 and left 624 and keeps its size. A rectangle larger than the screen is cut to the
// screen size and placed at 0,0.
QRect KeptOnScreen(QRect r, QSize screen) {
  if (r.height() > screen.height()) r.setHeight(screen.height());
  if (r.width() > screen.width()) r.setWidth(screen.width());
  // Partly off the screen counts too: the whole window comes back inside.
  if (r.top() + r.height() > screen.height()) r.moveTop(screen.height() - r.height());
  if (r.left() + r.width() > screen.width()) r.moveLeft(screen.width() - r.width());
  if (r.top() < 0) r.moveTop(0);
  if (r.left() < 0) r.moveLeft(0);
  return r;
}

QRect RestoredPlacement(const ScreenInfo& screen) {
  const RunTimeEnvironment& e = Env();
  int w = e.MainWinWidth, h = e.MainWinHeight;
  // Sizes are rescaled only when a positive stored pixels per inch differs from the screen's:
  // 1000x600 stored at 96 becomes 1500x900 on a 144 screen. A stored 0 or less skips scaling and
  // the division by it. Only width and height scale; the position is kept as stored.
  if (e.MainWinPixelsPerInch > 0 && screen.PixelsPerInch != e.MainWinPixelsPerInch) {
    w = MulDiv(w, screen.PixelsPerInch, e.MainWinPixelsPerInch);
    h = MulDiv(h, screen.PixelsPerInch, e.MainWinPixelsPerInch);
  }
  return KeptOnScreen(QRect(e.MainWinLeft, e.MainWinTop, w, h), QSize(screen.Width, screen.Height));
}

// A height of 0 or less gives 100. Otherwise the excess over 600 is scaled by 100 over the height:
// 800 gives 100 + 25 = 125. A height of 600 or less gives at most 100, which the floor holds at
// 100.
int AutomaticZoom(int clientHeight) {
  if (clientHeight <= 0) return 100;
  return qMax(100, 100 + MulDiv(clientHeight - 600, 100, clientHeight));
}
