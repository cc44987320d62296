// libFuzzer target for the HTML reader: any input reads into a document whose
// records hold together, whether it replaces an empty text or is inserted into
// one; what was read writes back as HTML that reads again and whose markup no
// text of the document has added to. Runs with make fuzz; make test replays
// the seeds in fuzz/corpus/html.
// Links: velmora_docformats
#include <QBuffer>
#include <QRegularExpression>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "docengine/formats/formats.h"
#include "docengine/model/model.h"

namespace {

void CheckHtml(bool ok, const char* what) {
  if (ok) return;
  fprintf(stderr, "broken: %s\n", what);
  abort();
}

void CheckHtmlChain(const TWPRTFText& e, const TParagraph* first) {
  for (const TParagraph* p = first; p; p = p->Next) {
    CheckHtml(p->FirstLine != nullptr, "paragraph without line");
    CheckHtml(!p->Next || p->Next->Prev == p, "paragraph links");
    for (const TParObject* o = p->Objects.get(); o; o = o->Next.get())
      if (auto* t = dynamic_cast<const TParObjectTable*>(o))
        CheckHtml(t->Span == TParObjectTable::CoveredCell || (t->Span & 0xF0) != 0xF0, "row span overflow");
    for (const TLine* l = p->FirstLine; l; l = l->Next) {
      CheckHtml(l->Length < l->Capacity, "line length");
      CheckHtml(l->Text[l->Length] == 0, "line text");
      CheckHtml(e.PlainFormat || l->Attr.size() >= l->Capacity, "line attributes");
    }
  }
}

std::unique_ptr<TWPRTFTextPaint> NewHtmlEngine(TWPFixedMeasurer& m) {
  auto e = std::make_unique<TWPRTFTextPaint>();
  e->SetMeasurer(&m);
  e->TextLoadFormat = "HTML";
  e->TextSaveFormat = "HTML";
  e->HTMLStoreComment = 2;
  return e;
}

void LoadHtml(TWPRTFTextPaint& e, QByteArray bytes) {
  QBuffer b(&bytes);
  b.open(QIODevice::ReadOnly);
  e.LoadFromStream(&b);
}

}  // namespace

int FuzzHtmlReader(const uint8_t* data, size_t size) {
  static TWPFixedMeasurer measurer;
  static const bool ready = [] {
    ResetEngineSettings();
    InitDocFormats();
    SetPrinterDirectory(std::make_unique<TWPFixedPrinterDirectory>());
    return true;
  }();
  (void)ready;
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));

  auto e = NewHtmlEngine(measurer);
  LoadHtml(*e, input);
  CheckHtml(e->LastIOResult == 0, "read");
  CheckHtmlChain(*e, e->FirstPar);
  QByteArray out;
  {
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    e->SaveToStream(&b);
    CheckHtml(e->LastIOResult == 0, "write");
  }
  // What the document holds never becomes markup: outside kept comments the
  // written tags are the writer's own and those of the objects.
  QString html = QString::fromUtf8(out);
  html.remove(QRegularExpression(QStringLiteral("<!--.*?-->"), QRegularExpression::DotMatchesEverythingOption));
  static const QRegularExpression tag(QStringLiteral("<(/?)([A-Za-z0-9]+)"));
  static const QStringList allowed = {"html", "head", "title", "basefont", "body", "p", "br", "li", "ul", "ol",
                                      "table", "tr", "td", "div", "hr", "a", "b", "u", "i", "sup", "sub",
                                      "font", "img", "input", "select", "option", "textarea"};
  for (auto it = tag.globalMatch(html); it.hasNext();) {
    const QString name = it.next().captured(2).toLower();
    CheckHtml(allowed.contains(name) || QRegularExpression(QStringLiteral("^h[0-9a-z]*$")).match(name).hasMatch(),
              "foreign tag in output");
  }
  auto again = NewHtmlEngine(measurer);
  LoadHtml(*again, out);
  CheckHtml(again->LastIOResult == 0, "written document reads");
  CheckHtmlChain(*again, again->FirstPar);

  auto host = NewHtmlEngine(measurer);
  LoadHtml(*host, "<p>one<p>two");
  host->CursorPar = host->FirstPar;
  host->CursorLine = host->FirstPar->FirstLine;
  host->CursorIndex = 1;
  LoadHtml(*host, input);
  CheckHtmlChain(*host, host->FirstPar);
  return 0;
}

#ifndef VELMORA_FUZZ_NO_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzHtmlReader(data, size); }
#endif
