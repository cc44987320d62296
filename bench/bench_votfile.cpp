// Opening and saving a document file (.VOT) of 10, 100 and 1,000 pages through
// the document window: the body, page 0 with three variables, the derived
// parts and the records. Beside it, the peer: the engine's own RTF writer and
// reader on the same body alone, so the cost of the file's other parts shows.
#include <QBuffer>
#include <QFile>
#include <QDir>
#include <map>
#include <memory>

#include "benchsize.h"
#include "benchsystem.h"
#include "wordproc/wordproc.h"

namespace {

constexpr int LinesPerPage = 56;

QString BodyText(int pages) {
  QString text;
  for (int p = 0; p < pages; ++p)
    for (int l = 0; l < LinesPerPage; ++l)
      text += QStringLiteral("Page %1 line %2: the quick brown fox jumps over the lazy dog.\r").arg(p + 1).arg(l + 1);
  return text;
}

// Files go under the run's own per-user folder, removed when it ends; the
// windows stay until then (they cannot outlive the application).
struct Fixture {
  QString folder;
  QString path;
  TSysWPEditForm* form = nullptr;
  QString FilePath(const QString& name) const { return folder + QLatin1Char('/') + name; }
};

Fixture& DocumentOf(int pages) {
  static auto* made = new std::map<int, Fixture>;
  Fixture* f = &(*made)[pages];
  if (!f->form) {
    f->folder = qEnvironmentVariable("VELMORA_HOME") + QStringLiteral("/bench%1").arg(pages);
    QDir().mkpath(f->folder);
    f->path = f->FilePath(QStringLiteral("DOC.VOT"));
    f->form = new TSysWPEditForm;
    f->form->SysWPPage0Editor->SetText(QStringLiteral("Name {NAME        }\rCity {CITY      }\rTotal {TOTAL    }"));
    f->form->SysWPPage0Editor->Modified = true;
    f->form->SysWPEditor->SetText(BodyText(pages));
    f->form->SysWPStore(f->path);
  }
  return *f;
}

void BM_SaveVOT(benchmark::State& state) {
  Fixture& f = DocumentOf(int(state.range(0)));
  for (auto _ : state) {
    Rt().ErrorCode = 0;
    if (!f.form->SysWPSave()) state.SkipWithError("save failed");
  }
  state.counters["bytes"] = double(QFile(f.path).size());
  state.counters["pages"] = double(f.form->SysWPEditor->GetPageCount());
}

void BM_OpenVOT(benchmark::State& state) {
  Fixture& f = DocumentOf(int(state.range(0)));
  const int length = f.form->SysWPEditor->GetTextLen();
  for (auto _ : state) {
    TSysWPEditForm form;
    Rt().ErrorCode = 0;
    form.Open(f.path);
    if (Rt().ErrorCode != 0 || form.SysWPEditor->GetTextLen() != length || form.VariableTable.size() != 3)
      state.SkipWithError("open failed");
  }
}

// The peer: the body alone through the engine's RTF writer and reader.
void BM_SaveRtfPeer(benchmark::State& state) {
  Fixture& f = DocumentOf(int(state.range(0)));
  TWPRTFTextInput* e = f.form->SysWPEditor->GetEngine();
  for (auto _ : state) {
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    e->TextSaveFormat = QStringLiteral("RTF");
    e->SaveToStream(&b);
    QFile out(f.FilePath(QStringLiteral("PEER.RTF")));
    if (e->LastIOResult != ioOK || !out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
      state.SkipWithError("write failed");
  }
}

void BM_OpenRtfPeer(benchmark::State& state) {
  Fixture& f = DocumentOf(int(state.range(0)));
  const QString peer = f.FilePath(QStringLiteral("PEER.RTF"));
  {
    TWPRTFTextInput* e = f.form->SysWPEditor->GetEngine();
    QFile out(peer);
    out.open(QIODevice::WriteOnly);
    e->TextSaveFormat = QStringLiteral("RTF");
    e->SaveToStream(&out);
  }
  const int length = f.form->SysWPEditor->GetTextLen();
  for (auto _ : state) {
    TWPRichText editor;
    if (!editor.LoadFromFile(peer) || editor.GetTextLen() != length) state.SkipWithError("read failed");
  }
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int64_t n : SizesUpTo({10, 100, 1000})) b->Arg(n);
  b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_SaveVOT)->Apply(Sizes);
BENCHMARK(BM_SaveRtfPeer)->Apply(Sizes);
BENCHMARK(BM_OpenVOT)->Apply(Sizes);
BENCHMARK(BM_OpenRtfPeer)->Apply(Sizes);
VELMORA_BENCHMARK_MAIN()
