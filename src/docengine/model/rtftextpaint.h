// The layout layer of the engine object: measuring characters and breaking
// paragraphs into lines.
//
// TWPRTFTextPaint measures through a measurer (measurer.h): the Qt one by
// default, or any other set with SetMeasurer (tests use the fixed one). It fills
// the font-metrics cache per font, size and width-relevant style
// (measure.cpp), stores every character's width, height and ascent in its
// attribute, breaks paragraphs into lines that fit the page's text width with
// tabs, justification and no-wrap paragraphs (linebreak.cpp), and runs the
// pagination of the I/O layer after a re-format. Painting itself comes later on
// top of this layer.
#pragma once

#include <memory>
#include <vector>

#include "docengine/model/measurer.h"
#include "docengine/model/rtftextio.h"

class TWPRTFTextPaint : public TWPRTFTextIo {
 public:
  static constexpr int ParagraphAlsoMeasuredNext = 777;

  explicit TWPRTFTextPaint(QObject* owner = nullptr);
  ~TWPRTFTextPaint() override;

  // The measurer used from now on (not owned; null goes back to the Qt one).
  void SetMeasurer(TWPMeasurer* measurer);
  TWPMeasurer& Measurer();
  // Layout units per inch, both directions: the header's device metrics, the
  // tab positions and the font cache follow, and the whole text is re-formatted
  // on the next FormatText.
  void SetLayoutResolution(int dotsPerInch);

  // ---- Measuring ----
  void MeasureAttribute(const TAttr& attr) override;
  int MeasureParagraph(TParagraph* par);

  // ---- Line breaking ----
  // change: 0 nothing visible changed, 1 lines changed (flagged lfChanged),
  // 2 a line changed its height, 3 the paragraph's height changed.
  void FormatParagraph(TParagraph* par, bool compare, int& change);
  void ReformatParagraph(TParagraph* par);
  int LineStartX(TParagraph* par, TLine* line) override;
  int LineTextWidth(const TLine* line) const;
  int LineFreeSpace(TParagraph* par, TLine* line);

  // ---- Formatting passes ----
  // Measures and breaks the paragraphs marked for it (all with wholeText), then
  // paginates; the text height results.
  void FormatText(bool wholeText);
  void ReformatAll() override { FormatText(true); }
  int Paginate(TParagraph* start) override;

  bool FormatLocked = false;
  bool KeepLines = false;         // printed lines break where the screen lines broke
  bool PreFormatted = false;      // lines and heights kept as read
  bool ShowInvisibleText = false;
  bool UseAbsoluteFontHeight = false;
  int Resizing = 100;             // percent applied to font heights
  int TextHeightValue = 0;        // from the last pagination
  bool FormattedSomething = false;

 protected:
  void FormatAfterLoad(bool wholeText) override { FormatText(wholeText); }

 private:
  WrtStyle HiddenKindMask() const;
  void MeasureOne(TParagraph* par);
  int32_t WidthOf(char16_t ch);  // in the current cache entry, measured when new

  TWPMeasurer* measurer_ = nullptr;
  std::unique_ptr<TWPMeasurer> ownMeasurer_;
  int measuredEntry_ = -1;  // the cache entry whose font the measurer holds
  int32_t cacheTick_ = 0;
  bool measuring_ = false;
  std::vector<char16_t> scratchText_;
  std::vector<TAttr> scratchAttrs_;
  std::vector<int> scratchLengths_;
  std::vector<uint16_t> scratchHeights_;
  std::vector<TLine*> scratchLines_;
};
