// System variables; see sysvars.h. The names are compared in the order of the
// table, and the numbered forms TXTFILE_n and SCRFILE_n exist only for n
// written in digits from 1 to the number of open files.
#include "language/sysvars.h"

#include <QDir>
#include <QGuiApplication>
#include <QOperatingSystemVersion>
#include <QScreen>
#include <QSysInfo>
#include <cmath>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>

#include "language/varstore.h"
#include "core/clock.h"
#include "core/convert.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"

namespace {

// Created on demand by SysState; SetSystemState swaps in another instance.
std::unique_ptr<SystemState> g_state;

QString Num(qint64 n) { return QString::number(n); }

// Milliseconds from the monotonic clock, so the value only suits differences. For example, 5 s and
// 250000000 ns give 5250.
QString TickCount() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return Num(qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000);
}

// Null when no screen exists; the screen entries then answer 0, or 96 for the DPI.
QScreen* Screen() { return QGuiApplication::primaryScreen(); }

// The kernel's version stands in for the Windows version read at start-up.
int KernelVersionPart(int index) {
  // Reads the leading digits of one dotted part. For kernel text "6.5.0-x", part 0 gives 6, part 1
  // gives 5, part 2 gives 0 (its digits stop at '-'), and a missing part also gives 0.
  const QStringList parts = QSysInfo::kernelVersion().split(u'.');
  if (index >= parts.size()) return 0;
  int n = 0;
  for (QChar c : parts[index]) {
    if (!c.isDigit()) break;
    n = n * 10 + c.digitValue();
  }
  return n;
}

QString UserName() {
  // Falls back from USER to LOGNAME to the home folder's name.
  QString name = qEnvironmentVariable("USER");
  if (name.isEmpty()) name = qEnvironmentVariable("LOGNAME");
  if (name.isEmpty()) name = QDir::home().dirName();
  return name;
}

// n-th name (from 1) of a window list for the numbered forms; false when the
// suffix is not a valid number of an open file.
template <typename List>
bool NumberedName(const QString& name, const QString& stem, const List& list, QString& value) {
  // For "SCRFILE_2" with two open screens, the digits "2" pass and list[1].Name is returned.
  // "SCRFILE_", "SCRFILE_0" and "SCRFILE_3" fail. The digit loop is needed because toInt would
  // also accept a sign such as "+1".
  if (!name.startsWith(stem) || name.size() == stem.size()) return false;
  const QString digits = name.mid(stem.size());
  for (QChar c : digits)
    if (c < u'0' || c > u'9') return false;
  bool ok = false;
  int n = digits.toInt(&ok);
  if (!ok || n < 1 || n > list.Count()) return false;
  value = list[n - 1].Name;
  return true;
}

QString WithoutFolder(const QString& path) {
  // Cuts after the last backslash or slash, whichever comes later. With neither, both searches
  // give -1 and mid(0) returns the whole path.
  qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
  return path.mid(cut + 1);
}

// The object name or the file name (without folder) of the current object reference.
QString ObjectReferencePart(bool objectName) {
  // The reference has the form NAME[FILE]. "GRID1[C:\d\a.scr]" gives the name GRID1 and the file
  // a.scr; without '[' the whole text is the name and the file is empty.
  const QString ref = SysState().CurrentObjectReference();
  qsizetype open = ref.indexOf(u'[');
  if (objectName) return open < 0 ? ref : ref.left(open);
  if (open < 0) return QString();
  QString file = ref.mid(open + 1);
  if (file.endsWith(u']')) file.chop(1);
  return WithoutFolder(file);
}

// Reads a RunTimeState member through a member pointer, so every folder entry below shares one
// reader.
QString Folder(const QString RunTimeState::*field) { return Rt().*field; }

using Reader = std::function<QString()>;

// Built once. GetSystemVariable walks it in this order and takes the first exact name, so the
// order decides where the numbered forms are tried.
const std::vector<std::pair<QString, Reader>>& SysVarTable() {
  static const std::vector<std::pair<QString, Reader>> table = {
      {"TODAY", [] { return DateToText(std::floor(NowDays())); }},
      {"NOW", [] { return DateTimeToText(NowDays()); }},
      {"TIME", [] { double now = NowDays(); return TimeToText(now - std::floor(now)); }},
      {"TICKCOUNT", TickCount},
      {"WEEKDAY", [] { return FormatDateTime(QStringLiteral("ddd"), NowDays()); }},
      {"DATFILE", [] { return Rt().CurrentDataFileName; }},
      {"DSFILE", [] { return Rt().CurrentDataSelectName; }},
      {"TXTFILE", [] { return SysState().CurrentDocumentFile(); }},
      {"TXTFILECOUNT", [] { return Num(Windows().OpenWPDocuments.Count()); }},
      {"PRGFILE", [] { return SysState().CurrentProgramFile(); }},
      {"MEMFILE", [] { return Vars().CurrentMemoryFile(); }},
      {"PRXFILE", [] { return RunningProgramName(); }},
      {"SCRFILE", [] { return SysState().CurrentScreenFile(); }},
      {"SCRFILECOUNT", [] { return Num(Windows().OpenScreens.Count()); }},
      {"CURRFILE", [] { return Rt().CurrentFileName; }},
      {"CURRWIN", [] { return SysState().CurrentWindowName(); }},
      {"ERROR", [] { return Num(Rt().ReportedError); }},
      {"EX_DESC", [] { return SysState().LastErrorDescription(); }},
      {"EX_DESCRIPTION", [] { return SysState().LastErrorDetail(); }},
      {"ERROR_COMMAND", [] { return SysState().ErrorCommandLine(0); }},
      {"ERROR2_COMMAND", [] { return SysState().ErrorCommandLine(2); }},
      {"ERROR151_COMMAND", [] { return SysState().ErrorCommandLine(151); }},
      {"HTTP_ERROR", [] { return SysState().LastHttpError(); }},
      {"EMAILPROTOCOL",
       [] {
         // Protocol 0 gives MAPI, 2 gives OUTLOOK, and every other value gives SMTP.
         int p = SysState().EmailProtocol();
         return QString::fromLatin1(p == 0 ? "MAPI" : p == 2 ? "OUTLOOK" : "SMTP");
       }},
      {"DOSERROR", [] { return Rt().ReportedError == 40 ? QStringLiteral("33") : Num(Rt().ReportedError); }},
      {"VERSION", [] { return QStringLiteral("Program Navigator 2018"); }},
      {"VERSIONBUILD", [] { return QStringLiteral("142"); }},
      {"VERSIONDATE", [] { return QStringLiteral("10 December 2018"); }},
      {"VERSIONSERVICE", [] { return QStringLiteral("D"); }},
      {"VERSIONTYPE", [] { return QStringLiteral("Rezivud"); }},
      {"VERSIONMAJOR", [] { return QStringLiteral("3"); }},
      {"VERSIONMINOR", [] { return QStringLiteral("12"); }},
      {"WINVERSIONMAJOR", [] { return Num(KernelVersionPart(0)); }},
      {"WINVERSIONMINOR", [] { return Num(KernelVersionPart(1)); }},
      {"SCREENHEIGHT", [] { return Num(Screen() ? Screen()->size().height() : 0); }},
      {"SCREENWIDTH", [] { return Num(Screen() ? Screen()->size().width() : 0); }},
      {"SCREENDPI", [] { return Num(Screen() ? qRound(Screen()->logicalDotsPerInch()) : 96); }},
      {"PRINTER", [] { return SysState().PrinterName().toUpper(); }},
      {"RECNO", [] { return Num(SysState().CurrentRecNo()); }},
      {"DOCPAGE", [] { return Num(SysState().CurrentDocPage()); }},
      {"PRGPAGE", [] { return Num(SysState().CurrentPrgPage()); }},
      {"MEMPAGE", [] { return QStringLiteral("0"); }},
      {"WINUSERNAME", UserName},
      {"COMPUTERNAME", [] { return QSysInfo::machineHostName(); }},
      {"KEYPRESS", [] { return SysState().LastKeyPressed(); }},
      {"ERRORLINE", [] { return Num(SysState().ErrorLine()); }},
      {"CURRENTOBJECT",
       [] {
         // Empty with no reference; otherwise the name is rebuilt as NAME[FILE] with the file's
         // folder dropped.
         if (SysState().CurrentObjectReference().isEmpty()) return QString();
         return ObjectReferencePart(true) + u'[' + ObjectReferencePart(false) + u']';
       }},
      {"SQLOBJECTNAME", [] { return ObjectReferencePart(true); }},
      {"SQLOBJECTFILE", [] { return ObjectReferencePart(false); }},
      {"DEFPRGDIR", [] { return Folder(&RunTimeState::DefProgramDir); }},
      {"DEFWPDIR", [] { return Folder(&RunTimeState::DefWpDir); }},
      {"USERHOME", [] { return SysState().UserHome(); }},
      {"VELMORAHOME", [] { return SysState().VelmoraHome(); }},
      {"DEFDATADIR", [] { return Folder(&RunTimeState::DefDataDir); }},
      {"DEFMEMDIR", [] { return Folder(&RunTimeState::DefMemDir); }},
      {"DEFSCRDIR", [] { return Folder(&RunTimeState::DefScreenDir); }},
      {"DEFFORDIR", [] { return Folder(&RunTimeState::DefFormatDir); }},
      {"DEFLIBDIR", [] { return Folder(&RunTimeState::DefLibDir); }},
      {"DEFPUBDIR", [] { return Folder(&RunTimeState::DefPubDir); }},
      {"DEFINTDIR", [] { return Folder(&RunTimeState::WebCacheFolder); }},
      {"MYPROJECTSDIR", [] { return Folder(&RunTimeState::ProjectsFolder); }},
      {"SCALEBY",
       [] {
         // 0 reads as AUTO, a negative value as NONE, and a positive value as its number.
         int s = SysState().ScaleBy();
         return s == 0 ? QStringLiteral("AUTO") : s < 0 ? QStringLiteral("NONE") : Num(s);
       }},
      {"DISPLAYLOCKED", [] { return BoolToYN(SysState().DisplayLock()); }},
      {"ZOOM", [] { return Num(Rt().Zoom); }},
  };
  return table;
}

}  // namespace

QString SystemState::CurrentWindowName() const {
  // The QPointer holds null once the window is gone, and the name is then empty.
  const QObject* w = Windows().CurrentWindow.data();
  return w ? w->objectName() : QString();
}

SystemState& SysState() {
  // Creates a default SystemState on first use, so callers always get an object.
  if (!g_state) g_state = std::make_unique<SystemState>();
  return *g_state;
}

void SetSystemState(std::unique_ptr<SystemState> state) {
  // Null puts a default back instead of leaving the state empty.
  g_state = state ? std::move(state) : std::make_unique<SystemState>();
}

bool GetSystemVariable(const QString& upperName, QString& value) {
  // Comparison is exact and case-sensitive, so the caller must pass the name in upper case. Each
  // entry's reader runs only on a match.
  for (const auto& [name, read] : SysVarTable()) {
    if (upperName == name) {
      value = read();
      return true;
    }
    // The numbered forms stand where their stems do in the table.
    if (name == QLatin1String("TXTFILECOUNT") && NumberedName(upperName, QStringLiteral("TXTFILE_"), Windows().OpenWPDocuments, value))
      return true;
    if (name == QLatin1String("SCRFILECOUNT") && NumberedName(upperName, QStringLiteral("SCRFILE_"), Windows().OpenScreens, value))
      return true;
  }
  // No entry and no numbered form matched. value is left as it was, since NumberedName only writes
  // it on success.
  return false;
}
