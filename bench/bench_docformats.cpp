// The RTF reader and writer on documents of 100 KB, 1 MB and 10 MB: reading a
// stream into an empty text and writing the text back, in MB of RTF per second.
// The documents are what the writer makes of a text built in code (styled runs,
// accented and non-Latin characters, tab stops, borders, a table every fifty
// paragraphs), so reading meets the dialect as the system stores it. A second
// reading benchmark takes a file as other writers make one (benchrtfdoc.h:
// header and footer, tables, escapes) at 1 MB and 10 MB, beside LibreOffice
// reading the same file (converting it to plain text, start-up subtracted)
// when it is installed; the process's peak memory is reported beside it.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <map>
#include <memory>
#include <vector>

#include <sys/resource.h>

#include "benchrtfdoc.h"
#include "benchsize.h"
#include "docengine/formats/formats.h"
#include "docengine/model/model.h"

namespace {

void Ready() {
  static const bool ready = [] {
    InitDocFormats();
    SetPrinterDirectory(std::make_unique<TWPFixedPrinterDirectory>());
    return true;
  }();
  (void)ready;
}

TAttr Attr(int font, int size, WrtStyle style, int colors) {
  TAttr a;
  a.Font = uint8_t(font);
  a.Size = uint8_t(size);
  a.Style = style;
  a.Colors = uint8_t(colors);
  return a;
}

void Append(TWPRTFText& e, TParagraph* p, const QString& text, const TAttr& a) {
  TLine* l = TWPRTFText::LastLine(p);
  e.ReplaceLineText(p, l, l->Length, 0, text, &a);
  p->EndAttr = a;
}

// A text whose RTF is about `bytes` long.
void Build(TWPRTFTextIo& e, qint64 bytes) {
  e.Clear();
  e.Header.AddFont("Arial");
  e.Header.AddFont("Times New Roman");
  e.Header.AddFont("Courier New");
  e.Header.AddTabStop(1440, tkLeft);
  const uint64_t tabs = e.Header.CurrentTabSet;
  const int table = e.AddTable("T", 0, 0, 0);
  // One paragraph of text is about 420 bytes of RTF.
  const int paragraphs = int(std::max<qint64>(bytes / 420, 1));
  TParagraph* p = e.FirstPar;
  for (int i = 0; i < paragraphs; ++i) {
    if (i > 0) e.NewParagraph(p, 64);
    static_cast<TParagraphProps&>(*p) = TParagraphProps();
    if (i % 50 == 49) {
      // A row of three cells.
      for (int c = 0; c < 3; ++c) {
        if (c > 0) e.NewParagraph(p, 64);
        static_cast<TParagraphProps&>(*p) = TParagraphProps();
        p->Flags = pfTableCell | (c < 2 ? pfCellHasNext : 0u) | (c > 0 ? pfCellHasPrev : 0u);
        TParObjectTable* t = e.GetParObjectTable(p);
        t->TableId = table;
        t->StartShare = uint8_t(85 * c);
        t->WidthShare = 85;
        Append(e, p, QStringLiteral("cell %1 of row %2").arg(c).arg(i), Attr(0, 10, 0, 0));
      }
      continue;
    }
    p->TabSet = i % 3 == 0 ? tabs : 0;
    p->IndentLeft = int16_t((i % 4) * 360);
    p->SpaceAfter = 120;
    if (i % 20 == 0) p->BorderFlags = bfBorder | bfBorderEnds | bfTop | bfBottom;
    Append(e, p, QStringLiteral("Paragraph %1 of the document holds plain text, ").arg(i), Attr(1, 12, 0, 0));
    Append(e, p, QStringLiteral("bold words"), Attr(1, 12, afsBold, 0));
    Append(e, p, QStringLiteral(" and a r\u00E9sum\u00E9 with caf\u00E9 cr\u00E8me, "), Attr(1, 12, 0, 0));
    Append(e, p, QStringLiteral("italic red text"), Attr(1, 12, afsItalic, 1));
    Append(e, p, QStringLiteral("\tthen a tab, \u4E2D\u6587 characters, a price of 12 \u20AC "), Attr(0, 10, 0, 0));
    Append(e, p, QStringLiteral("and some underlined code in a fixed font; the end of paragraph %1.").arg(i),
           Attr(2, 9, afsUnderline, 3));
  }
}

QByteArray Write(TWPRTFTextIo& e) {
  QByteArray out;
  QBuffer b(&out);
  b.open(QIODevice::WriteOnly);
  e.TextSaveFormat = "RTF";
  e.SaveToStream(&b);
  return out;
}

const QByteArray& Document(qint64 bytes) {
  static std::map<qint64, QByteArray> docs;
  auto it = docs.find(bytes);
  if (it == docs.end()) {
    Ready();
    TWPRTFTextIo e;
    Build(e, bytes);
    it = docs.emplace(bytes, Write(e)).first;
  }
  return it->second;
}

// Reads doc as RTF into e; a read that fails or stops short fails the benchmark.
void ReadInto(benchmark::State& state, TWPRTFTextIo& e, const QByteArray& doc) {
  QByteArray copy = doc;
  QBuffer b(&copy);
  b.open(QIODevice::ReadOnly);
  e.TextLoadFormat = "RTF";
  e.LoadFromStream(&b);
  if (e.LastIOResult != ioOK || b.pos() != doc.size()) state.SkipWithError("read failed");
}

void BM_ReadRtf(benchmark::State& state) {
  const QByteArray& doc = Document(state.range(0));
  int paragraphs = 0;
  for (auto _ : state) {
    TWPRTFTextIo e;
    ReadInto(state, e, doc);
    paragraphs = e.ParagraphCount();
  }
  state.counters["paragraphs"] = paragraphs;
  state.SetBytesProcessed(state.iterations() * doc.size());
}

void BM_WriteRtf(benchmark::State& state) {
  Ready();
  TWPRTFTextIo e;
  Build(e, state.range(0));
  qint64 size = 0;
  for (auto _ : state) {
    const QByteArray out = Write(e);
    if (e.LastIOResult != ioOK || out.isEmpty()) state.SkipWithError("write failed");
    size = out.size();
  }
  state.counters["bytes"] = double(size);
  state.SetBytesProcessed(state.iterations() * size);
}

const QByteArray& ForeignDocument(int64_t bytes) {
  static std::map<int64_t, QByteArray> docs;
  auto it = docs.find(bytes);
  if (it == docs.end()) it = docs.emplace(bytes, ForeignRtf(bytes)).first;
  return it->second;
}

// Peak resident memory of the process so far, in MB.
double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

void BM_ReadForeignRtf(benchmark::State& state) {
  Ready();
  const QByteArray& doc = ForeignDocument(state.range(0));
  int paragraphs = 0;
  for (auto _ : state) {
    TWPRTFTextIo e;
    ReadInto(state, e, doc);
    paragraphs = e.ParagraphCount();
    TWPSpecialTextProperty* footer = e.FindSpecialText(wpraOnAllPages, false);
    if (!footer || footer->IsEmpty()) state.SkipWithError("the footer was not read");
  }
  // Memory is taken by a read of its own, out of the timed ones: giving the
  // heap back first would time the system's page faults instead of the reader.
  PeakMemoryGrowth memory;
  memory.Mark();
  {
    TWPRTFTextIo e;
    ReadInto(state, e, doc);
  }
  const double growth = memory.Bytes();
  state.counters["paragraphs"] = paragraphs;
  state.counters["peak_MB"] = PeakMegabytes();
  // What reading took at its peak, as a multiple of the file.
  if (growth >= 0) state.counters["read_peak_x_file"] = growth / double(doc.size());
  state.counters["file_MB"] = double(doc.size()) / 1e6;
  state.SetBytesProcessed(state.iterations() * doc.size());
}

void BM_ReadForeignRtfPeer(benchmark::State& state, OfficePeer* peer) {
  RunOfficePeer(state, peer, ForeignDocument(state.range(0)), QStringLiteral("txt"));
}

}  // namespace

BENCHMARK(BM_ReadRtf)->Arg(100 << 10)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteRtf)->Arg(100 << 10)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::vector<int64_t> sizes = SizesUpTo({64 << 10, 1 << 20, 10 << 20});
  auto* own = benchmark::RegisterBenchmark("BM_ReadForeignRtf", BM_ReadForeignRtf);
  for (int64_t size : sizes) own->Arg(size);
  own->Unit(benchmark::kMillisecond);
  const std::unique_ptr<OfficePeer> peer = RegisterOfficePeer("BM_ReadForeignRtfPeer", BM_ReadForeignRtfPeer, sizes);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
