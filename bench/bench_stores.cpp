// The platform stores on realistic sizes: a component stream of 10,000 objects
// (a screen with many controls, each with a few properties and an event
// handler) read and written through the class registry, the same image as a
// plain tree, and a large INI file read and edited by key.
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "platform/componentclasses.h"
#include "platform/componentstream.h"
#include "platform/inifile.h"

// A QObject whose fields are exposed as Q_PROPERTY MEMBER entries, so they are reachable through
// its meta-object by name. Q_OBJECT needs the moc output included at the end of the file.
class TBenchControl : public QObject {
  Q_OBJECT
  Q_PROPERTY(int Left MEMBER Left)
  Q_PROPERTY(int Top MEMBER Top)
  Q_PROPERTY(int Width MEMBER Width)
  Q_PROPERTY(QString Caption MEMBER Caption)
  Q_PROPERTY(QString OnClickProg MEMBER OnClickProg)
  Q_PROPERTY(MethodName OnClick MEMBER OnClick)
  Q_PROPERTY(bool Visible MEMBER Visible)
 public:
  int Left = 0, Top = 0, Width = 64;
  QString Caption, OnClickProg;
  MethodName OnClick;
  bool Visible = true;
};

namespace {

// One root, 99 panels and 99 × 100 controls give 1 + 99 + 9,900 = 10,000 objects.
constexpr int kObjects = 10000;

std::unique_ptr<QObject> MakeScreen() {
  // Registration happens here, before any stream is read, because every benchmark that reads
  // builds its bytes through MakeScreen first.
  RegisterComponentClass<TBenchControl>();
  auto root = std::make_unique<TBenchControl>();
  root->setObjectName("Screen1");
  // 99 panels of 100 controls: 10,000 objects with the root.
  for (int p = 0; p < 99; ++p) {
    auto* panel = new TBenchControl;
    panel->setObjectName(QStringLiteral("Panel%1").arg(p));
    // Each panel is owned by the root and each control by its panel, so freeing the root frees the
    // whole tree.
    panel->setParent(root.get());
    panel->Top = p * 24;
    for (int c = 0; c < 100; ++c) {
      auto* ctl = new TBenchControl;
      ctl->setObjectName(QStringLiteral("Edit%1_%2").arg(p).arg(c));
      ctl->setParent(panel);
      ctl->Left = c * 70;
      ctl->Width = 60 + c;
      ctl->Caption = QStringLiteral("Field %1").arg(c);
      ctl->OnClickProg = QStringLiteral("PROG%1.PRG").arg(c);
      ctl->OnClick = {QStringLiteral("ControlClick")};
    }
  }
  return root;
}

// Counts a node and all its descendants recursively. For a root with 99 panels of 100 children
// each, this gives 10,000.
int CountObjects(const StreamObject& o) {
  int n = 1;
  for (const StreamObject& c : o.Children) n += CountObjects(c);
  return n;
}

}  // namespace

static void BM_WriteComponentStream(benchmark::State& state) {
  auto screen = MakeScreen();
  qsizetype size = 0;
  for (auto _ : state) {
    QByteArray bytes = WriteComponentToBytes(screen.get());
    // The size from the last pass is kept for the bytes counter.
    size = bytes.size();
    benchmark::DoNotOptimize(bytes);
  }
  // The object count is checked outside the timed loop by writing once more and parsing the result
  // as a plain tree.
  if (CountObjects(ReadComponentImage(WriteComponentToBytes(screen.get()))) != kObjects)
    state.SkipWithError("wrong object count");
  state.counters["bytes"] = double(size);
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_WriteComponentStream)->Unit(benchmark::kMillisecond);

static void BM_ReadComponentStream(benchmark::State& state) {
  // The temporary screen lives until the end of the full expression, so writing finishes before it
  // is freed.
  const QByteArray bytes = WriteComponentToBytes(MakeScreen().get());
  for (auto _ : state) {
    TBenchControl root;
    qsizetype pos = 0;
    ReadComponentFromBytes(bytes, pos, &root, StreamMode::Strict);
    // The stack root stands for the stream's root, so the recursive findChildren should find the
    // other 9,999 objects: 99 panels plus 9,900 controls.
    if (root.findChildren<TBenchControl*>().size() != kObjects - 1) state.SkipWithError("wrong object count");
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_ReadComponentStream)->Unit(benchmark::kMillisecond);

static void BM_ParseComponentImage(benchmark::State& state) {
  const QByteArray bytes = WriteComponentToBytes(MakeScreen().get());
  for (auto _ : state) {
    StreamObject tree = ReadComponentImage(bytes);
    // The root's direct children are the 99 panels.
    if (tree.Children.size() != 99) state.SkipWithError("wrong tree");
    benchmark::DoNotOptimize(tree);
  }
  state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ParseComponentImage)->Unit(benchmark::kMillisecond);

static void BM_IniReadAndEdit(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath("big.ini");
  {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    for (int s = 0; s < 100; ++s) {
      // Each of the 100 sections has a comment line before its header and 100 keys. The value of
      // each key is "Value n" with n = s × 100 + k.
      f.write(QStringLiteral("; section %1\r\n[Section%1]\r\n").arg(s).toLatin1());
      for (int k = 0; k < 100; ++k) f.write(QStringLiteral("Key%1=Value %2\r\n").arg(k).arg(s * 100 + k).toLatin1());
    }
  }
  for (auto _ : state) {
    IniFile ini(path);
    int found = 0;
    // s and k each take the 12 values 0, 9, …, 99, giving 144 lookups. The names are asked for in
    // other case ("section", "KEY"), so reaching 144 requires lookups that ignore case.
    for (int s = 0; s < 100; s += 9)
      for (int k = 0; k < 100; k += 9) found += !ini.ReadString(QStringLiteral("section%1").arg(s), QStringLiteral("KEY%1").arg(k), "").isEmpty();
    // After the edit, a second IniFile opened on the same path must read back "edited".
    ini.WriteString("Section99", "Key99", "edited");
    if (found != 144 || IniFile(path).ReadString("Section99", "Key99", "") != QStringLiteral("edited"))
      state.SkipWithError("wrong INI result");
  }
}
BENCHMARK(BM_IniReadAndEdit)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

#include "bench_stores.moc"
