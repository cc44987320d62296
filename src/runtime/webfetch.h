// Web names and the seam of the web fetch.
//
// A file name may be a web address ("HTTP:", "FTP:", "FILE:"); the file
// services hand every name to FetchUrl, which for a local name only clears
// Web().WebPageMode. Fetching into the web cache comes with the web access
// (the HTTP and FTP clients); until it installs itself with SetUrlFetcher, a
// system file on a web server cannot be had and the fetch reports the failure
// code of its transfer: ErrorCode 99 for HTTP, StateCode 30 for FTP.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "core/fixedtable.h"

// Entry of InternetFileTable: one cached copy of a fetched file.
struct TSysInternetFileInfo {
  QString CachedFileName;  // upper-case full path of the cached copy
  double FetchTime = 0;    // date-time of the last fetch or check
};

constexpr int InternetFileInfoSize = 12;

// The web state of the file services.
struct WebState {
  FixedTable<TSysInternetFileInfo> InternetFileTable{InternetFileInfoSize};
  bool WebPageMode = false;        // the name is a web page for the web viewer
  QByteArray PendingScriptStream;  // a program fetched without caching, read once
};
WebState& Web();

// 1 "HTTP:", 2 "FTP:", 3 "FILE:" (any case, judged on the part up to the last
// ":" or "\"); 0 for anything else, "HTTPS:" included.
int UrlKind(const QString& name);
// The web-cache file name of a URL: lower case, "/" -> ",", ":" -> ";".
QString CacheName(const QString& url);
// Back from a cache file name to its URL; any other name unchanged.
QString CacheNameToUrl(const QString& name);
// True for the extensions of the system's own files; for any other name, true
// exactly when an ";AS" format other than "HTM" is set.
bool IsSystemFileName(const QString& name);

// LocalFile := the local copy of a web name, "" when there is none. Sets or
// clears Web().WebPageMode; failures go to the status words.
void FetchUrl(const QString& url, QString& localFile);

// The fetch of HTTP and FTP names (kind 1 or 2); nullptr puts the stand-in back.
using UrlFetcher = std::function<void(const QString& url, int kind, QString& localFile)>;
void SetUrlFetcher(UrlFetcher fetcher);
