// Trust in web sites: what arrives from the web (a frame set's files, a
// screen's programs) runs only from a site the user trusts. The first time a
// site's code would run the user is asked; a program running silently cannot
// ask, so the code is refused. The answer is kept in the registry store under
// the user's key, so it holds for later sessions.
#pragma once

#include <QString>

// The site of a web name ("http://host:port", lower case); "" for a local name.
QString WebSiteOf(const QString& name);
// True for a local name and for a site the user trusts (asking when the site
// is new). False leaves the status words alone: the caller refuses with its error.
bool WebSiteTrusted(const QString& name);
