// Writes the seeds of the toolbar-file fuzz target (run with
// --gtest_also_run_disabled_tests); make test replays them through the target
// itself (the test fuzz_toolbarfile).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "controls/controls.h"
#include "toolbarfiles.h"

namespace {

// The corpus folder sits under VELMORA_SOURCE_DIR when that variable is set, and otherwise under
// the working directory. Running the disabled test therefore writes straight into the source
// tree's corpus and not into a build folder.
QString SeedFolder() {
  return qEnvironmentVariable("VELMORA_SOURCE_DIR", QStringLiteral(".")) + QStringLiteral("/fuzz/corpus/toolbarfile");
}

// This test is disabled so that a normal run never rewrites the corpus. Each save replaces any
// earlier seed file of the same name.
TEST(ToolbarFileFuzzSeeds, DISABLED_WriteSeeds) {
  QDir().mkpath(SeedFolder());
  // ASSERT_TRUE inside the lambda returns only from the lambda. A seed file that cannot be opened
  // fails the test, but the seeds after it are still written.
  auto save = [](const char* name, const QByteArray& bytes) {
    QFile f(SeedFolder() + u'/' + QString::fromLatin1(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  auto* label = new TLabel;
  label->setObjectName("Caption1");
  label->setText("Find:");
  auto* tree = new TVOTreeView;
  tree->setObjectName("Tree");
  tree->NodeList = QStringList{"ROOT,A,1,Alpha"};
  // The full image has two sub-panels with three controls each. It mixes controls built from a
  // class with bounds and controls built from configured objects, so the reader sees both kinds.
  const QByteArray full = ToolbarFileBytes(
      34, {{SubPanelImage("EditTools", 5, "EDIT.TBR"),
            {ControlImage<TVONewButton>("BtnCut", {0, 0, 23, 22}), ControlImage<TVOEdit>("Search", {0, 0, 80, 21}),
             ControlImage<TVOComboBox>("Fonts", {0, 0, 90, 21}, 2)}},
           {SubPanelImage("NavTools", 1), {ControlImage(label), ControlImage<TVOTabSet32>("Pages", {0, 0, 120, 22}),
                                           ControlImage(tree)}}});
  save("full", full);
  save("empty", ToolbarFileBytes(30, {}));
  save("zero-controls", ToolbarFileBytes(30, {{SubPanelImage("A", 2), {}}, {SubPanelImage("B", 1), {}}}));
  // These two objects go through WriteComponentImage instead of ControlImage, and they carry
  // properties that none of the other seeds use.
  StreamObject speed;
  speed.ClassName = "TSpeedButton";
  speed.Name = "Speedy";
  speed.Properties = {{"Caption", StreamValue::Str("Go")}, {"OnClickProg", StreamValue::Str("GO.PRX")}};
  StreamObject odd = speed;
  odd.Name = "Odd";
  odd.Properties = {{"Glyph", StreamValue::Str("x")}};
  save("unknown-classes",
       ToolbarFileBytes(30, {{SubPanelImage("P", 1), {WriteComponentImage(speed), WriteComponentImage(odd)}}}));
  // The newer seed is a copy of the valid full image with a single byte overwritten, so it differs
  // from a readable file in one place only.
  QByteArray newer = full;
  newer[20] = '4';
  save("newer", newer);
  // This seed is the first half of the full image, so the data ends before the structures it
  // describes are complete.
  save("cut", full.left(full.size() / 2));
}

}  // namespace
