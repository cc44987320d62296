// The fuzz targets' seeds and saved reproducers run through the targets'
// own checks, so every test run replays them.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#define VELMORA_FUZZ_NO_ENTRY
#include "../../../fuzz/fuzz_rtf.cpp"
#include "../../../fuzz/fuzz_html.cpp"

namespace {

// Feeds each file of one corpus directory, under VELMORA_SOURCE_DIR/fuzz/corpus, to a fuzz
// target's entry point.
void Replay(const char* corpus, int (*target)(const uint8_t*, size_t)) {
  // Resets engine settings, document formats and the printer directory, so each corpus starts from
  // the same known state.
  ResetEngineSettings();
  InitDocFormats();
  SetPrinterDirectory(std::make_unique<TWPFixedPrinterDirectory>());
  const QString dir = qEnvironmentVariable("VELMORA_SOURCE_DIR") + "/fuzz/corpus/" + corpus;
  const QStringList files = QDir(dir).entryList(QDir::Files);
  // An empty or missing directory fails the test rather than passing with nothing replayed.
  ASSERT_FALSE(files.isEmpty()) << "no seeds in " << dir.toStdString();
  for (const QString& name : files) {
    QFile f(dir + '/' + name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    const QByteArray bytes = f.readAll();
    SCOPED_TRACE(name.toStdString());
    // The target's return value is ignored, so a file fails only through the target's own checks
    // or a crash.
    target(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
  }
}

}  // namespace

TEST(FuzzSeeds, RtfReader) { Replay("rtf", FuzzRtfReader); }
TEST(FuzzSeeds, HtmlReader) { Replay("html", FuzzHtmlReader); }
