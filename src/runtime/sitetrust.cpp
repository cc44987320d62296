// Trust in web sites (see sitetrust.h).
#include "runtime/sitetrust.h"

#include <QUrl>

#include "platform/registry.h"
#include "runtime/messagebox.h"
#include "runtime/prompts.h"
#include "runtime/webfetch.h"

namespace {

// Each site is a value under this key, holding "Y" or "N".
const QString& TrustedSitesKey() {
  static const QString key = QStringLiteral("\\Software\\Velmora Vivede Software\\Velmora Vivede\\Trusted Sites");
  return key;
}

}  // namespace

QString WebSiteOf(const QString& name) {
  const QString url = CacheNameToUrl(name);
  const int kind = UrlKind(url);
  if (kind != 1 && kind != 2) return {};
  QString text = url;
  text.replace(u'\\', u'/');
  const QUrl parsed(text);
  QString host = parsed.host().toLower();
  if (host.isEmpty()) host = text.section(u'/', 2, 2).toLower();
  QString site = (kind == 1 ? QStringLiteral("http://") : QStringLiteral("ftp://")) + host;
  if (parsed.port() > 0) site += u':' + QString::number(parsed.port());
  return site;
}

bool WebSiteTrusted(const QString& name) {
  const QString site = WebSiteOf(name);
  if (site.isEmpty()) return true;
  Registry store;
  try {
    // A stored answer decides without asking. A read that throws falls through to the question.
    if (store.OpenKeyReadOnly(TrustedSitesKey()) && store.ValueExists(site)) return store.ReadString(site) == u"Y";
  } catch (const std::exception&) {
  }
  // A silent program is refused and nothing is stored, so the question comes again on a later run
  // that can ask.
  if (ProgramRunsSilently()) return false;
  const int answer = Prompts().MessageBox(
      QStringLiteral("Confirm"),
      QStringLiteral("\"%1\" comes from the site %2, which can run programs and open files here. Trust this site?")
          .arg(CacheNameToUrl(name).left(200), site),
      mtConfirmation, mbYes | mbNo, mbNo);
  const bool trusted = answer == mrYes;
  // Either answer is stored. If the write fails the answer is still returned, and the site is
  // asked about again next time.
  try {
    Registry writer;
    if (writer.OpenKey(TrustedSitesKey(), true)) writer.WriteString(site, trusted ? QStringLiteral("Y") : QStringLiteral("N"));
  } catch (const std::exception&) {
  }
  return trusted;
}
