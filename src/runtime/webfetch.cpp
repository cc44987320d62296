// Web names and the fetch seam (see webfetch.h).
#include "runtime/webfetch.h"

#include "runtime/openfiles.h"
#include "runtime/filenames.h"
#include "runtime/runtime.h"

// Built on first use as a function-local static and shared by every caller.
WebState& Web() {
  static WebState state;
  return state;
}

namespace {

UrlFetcher& Fetcher() {
  static UrlFetcher fetcher;
  return fetcher;
}

// No HTTP or FTP client yet: the transfer fails as its own failure would.
void TransferUnavailable(int kind) {
  // HTTP fails with ErrShuttingDown in ErrorCode, any other kind with ErrPermissionDenied in
  // StateCode.
  if (kind == 1) Rt().ErrorCode = ErrShuttingDown;
  else Rt().StateCode = ErrPermissionDenied;
}

}  // namespace

int UrlKind(const QString& name) {
  qsizetype cut = -1;
  for (qsizetype i = name.size() - 1; i >= 0 && cut < 0; --i)
    if (name[i] == u':' || name[i] == u'\\') cut = i;
  const QString head = name.left(cut + 1);
  if (head.startsWith(QLatin1String("HTTP:"), Qt::CaseInsensitive)) return 1;
  if (head.startsWith(QLatin1String("FTP:"), Qt::CaseInsensitive)) return 2;
  if (head.startsWith(QLatin1String("FILE:"), Qt::CaseInsensitive)) return 3;
  return 0;
}

QString CacheName(const QString& url) {
  QString name = url.toLower();
  name.replace(u'/', u',').replace(u':', u';');
  return name;
}

QString CacheNameToUrl(const QString& name) {
  // Only the file part is tested and converted; any directory in front of it is dropped from the
  // result.
  const QString file = ExtractFileName(name);
  if (!file.startsWith(QLatin1String("HTTP;"), Qt::CaseInsensitive) &&
      !file.startsWith(QLatin1String("FTP;"), Qt::CaseInsensitive))
    return name;
  QString url = file;
  url.replace(u',', u'/').replace(u';', u':');
  return url;
}

bool IsSystemFileName(const QString& name) {
  static const QStringList system = {".SCR", ".VOT", ".PRG", ".PRX", ".MEM", ".MNU", ".TBR",
                                     ".SFD", ".FOR", ".SPR", ".OBJ", ".DB",  ".DS",  ".BMP"};
  const qsizetype dot = name.lastIndexOf(u'.');
  // The extension is compared upper-cased. Without a listed extension, a non-empty AS format other
  // than HTM decides.
  if (dot >= 0 && system.contains(name.mid(dot).toUpper())) return true;
  const QString format = CurrentOpenOptions().AsFormat;
  return !format.isEmpty() && format.compare(QLatin1String("HTM"), Qt::CaseInsensitive) != 0;
}

void FetchUrl(const QString& url, QString& localFile) {
  localFile.clear();
  const int kind = UrlKind(url);
  Web().WebPageMode = kind == 3;  // FILE: goes to the web viewer as it is
  if (kind == 0 || kind == 3) return;
  // An HTTP name that is no system file goes to the web viewer without a fetch. FTP names are
  // always fetched.
  if (kind == 1 && !IsSystemFileName(CacheName(url))) {
    Web().WebPageMode = true;  // a page, not a file of the system
    return;
  }
  // An empty std::function tests false, so until a fetcher is set every transfer fails.
  if (Fetcher()) Fetcher()(url, kind, localFile);
  else TransferUnavailable(kind);
}

void SetUrlFetcher(UrlFetcher fetcher) { Fetcher() = std::move(fetcher); }
