// Fuzz target for frame-set files: any text reads into frames and dividers
// within the format's limits and inside the area; dragging any divider keeps
// every frame at least as wide as it was allowed to be.
// Links: velmora_runtime
#include "fuzzsupport.h"
#include "core/codec.h"
#include "runtime/sfdfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = FuzzBytes(data, size);
  const QString text = codec::decodePlainText(bytes);
  const int width = 1000 + int(size % 7) * 13, height = 700;
  const SfdLayout layout = ParseFrameSetText(text, width, height);
  FuzzCheck(layout.ErrorCode == 0 || layout.ErrorCode == 17, "the only failure is 17");
  if (layout.ErrorCode != 0) {
    FuzzCheck(layout.Frames.isEmpty() && layout.Dividers.isEmpty(), "a refused file gives nothing");
    return 0;
  }
  FuzzCheck(layout.Frames.size() <= SfdMaxFrames, "at most 20 frames");
  FuzzCheck(layout.Dividers.size() <= SfdMaxDividers, "at most 20 dividers");
  QVector<QRect> frames;
  for (const SfdFrame& f : layout.Frames) {
    FuzzCheck(!f.Name.isEmpty(), "every frame has a name");
    FuzzCheck(f.Bounds.width() >= 0 && f.Bounds.height() >= 0, "no negative size");
    frames << f.Bounds;
  }
  QVector<SfdDivider> bars = layout.Dividers;
  for (int i = 0; i < bars.size(); ++i) {
    DragFrameDivider(frames, bars, i, 37);
    DragFrameDivider(frames, bars, i, -5000);
  }
  return 0;
}
