// The engine object's progress frames, status texts and reports (protected
// changes, errors), and the relief of a full tab table.
#include <algorithm>
#include <climits>
#include <cmath>

#include "docengine/model/rtftext.h"
#include "core/clock.h"
#include "core/convert.h"
#include "core/datetime.h"
#include "core/formatsettings.h"
#include "core/numeric.h"

// ---- Progress ----

bool TWPRTFText::ProgressActive() const { return !ProgressSuppressed && OnSetGaugeValue; }

void TWPRTFText::FireGauge(int value) {
  // No event fires without an owner or while the owner is loading.
  if (Owner && !OwnerLoading) OnSetGaugeValue(Owner, value);
}

// Returns the number of positions per gauge unit: 1 when reporting is off, -1 for a nonpositive
// total. A nested frame covers the outer frame's Share percent of its remaining range. Example:
// outer Value 20, End 100, Share 50 gives 20..60; a total of 200 then gives Scale 0.2 and Step 5.
int TWPRTFText::BeginProgress(int total) {
  if (!ProgressActive()) return 1;
  TWPProgressFrame f;
  int start = 0, end = 100;
  if (!Progress.empty()) {
    const TWPProgressFrame& outer = Progress.back();
    start = outer.Value;
    if (outer.Share <= 0) end = start;
    else if (outer.Share < 100) end = start + (outer.End - start) * outer.Share / 100;
    else end = outer.End;
  }
  f.Value = start;
  f.End = end;
  f.Total = total;
  if (total <= 0) {
    f.Scale = 0;
    f.Step = -1;
  } else {
    f.Scale = float(end - start) / float(total);
    // A frame with no range left never reports.
    f.Step = f.Scale > 0 ? int(std::max<int64_t>(1, RoundHalfEven(1.0 / double(f.Scale)))) : INT_MAX;
  }
  Progress.push_back(f);
  return f.Step;
}

void TWPRTFText::StepProgress(int position) {
  if (!ProgressActive() || Progress.empty()) return;
  TWPProgressFrame& f = Progress.back();
  // Moves smaller than Step are ignored and leave LastPosition unchanged.
  if (f.Step < 0 || position - f.LastPosition < f.Step || f.Value >= f.End) return;
  // Example: Scale 0.2, LastPosition 0, position 7: 1.4 rounds to 1, and the gauge grows by one.
  const int grown = std::min(
      f.End, f.Value + int(RoundHalfEven(double(position - f.LastPosition) * double(f.Scale))));
  // Positions are consumed only when they moved the gauge, so small steps add up.
  f.LastPosition = position;
  if (grown != f.Value) {
    f.Value = grown;
    FireGauge(grown);
  }
}

void TWPRTFText::EndProgress() {
  if (!ProgressActive()) return;
  if (!Progress.empty()) {
    // Closing a frame fills the gauge to its end; when the outermost frame closes, the gauge
    // returns to 0.
    FireGauge(Progress.back().End);
    Progress.pop_back();
  }
  if (Progress.empty()) FireGauge(0);
}

void TWPRTFText::ResetProgress() {
  if (!ProgressActive()) return;
  Progress.clear();
  FireGauge(0);
}

void TWPRTFText::SetProgressShare(int percent) {
  if (!ProgressActive() || Progress.empty()) return;
  Progress.back().Share = percent;
}

// ---- Status texts ----

void TWPRTFText::RequestStatusText(int kind) {
  if (!OnSetStatusString) return;
  QString text;
  switch (kind) {
    case stGauge:
      text = QString::number(Progress.empty() ? 0 : Progress.back().Value) + u'%';
      break;
    case stInsert:
      if (Inserting) text = QStringLiteral("INS");
      break;
    case stXPos: text = QString::number(CaretX); break;
    case stYPos: text = QString::number(CaretY); break;
    case stDate: text = DateToText(std::floor(NowDays())); break;
    case stTime: {
      const double now = NowDays();
      text = FormatDateTime(Formats().ShortTimeFormat, now - std::floor(now));
      break;
    }
    case stPage:
      // Pages are shown 1-based.
      text = QString::number((CursorLine ? CursorLine->PageIndex : 0) + 1);
      break;
    case stLine:
      text = QString::number(std::max(ParagraphNumber(FirstPar, CursorPar), 1));
      break;
    case stFont: text = Header.FontName(CurrentAttr.Font); break;
    case stFileName: text = FileName; break;
    case stPathName: {
      // The path is everything up to and including the last ':', '\\' or '/'; with none of these,
      // it is empty.
      qsizetype cut = -1;
      for (qsizetype i = 0; i < FileName.size(); ++i)
        if (FileName[i] == u':' || FileName[i] == u'\\' || FileName[i] == u'/') cut = i;
      text = FileName.left(cut + 1);
      break;
    }
    default: break;
  }
  OnSetStatusString(Owner, kind, text, QString());
}

// ---- Reports ----

void TWPRTFText::ReportProtectedChange(TParagraph* par, TLine* line, int& index, bool wholeParagraph) {
  if (!OnProtectedChange || !par) return;
  if (wholeParagraph) {
    OnProtectedChange(Owner, QString(par->FirstLine->Chars().toString()), 0);
    return;
  }
  if (!line || !line->HasAttrs() || line->Length == 0) return;
  // Bold, italic, hyperlink, super, sub, underline and strike-out do not end a run.
  constexpr uint32_t kLooks = 0x61F;
  auto reduced = [&](int i) { return line->Attr[size_t(i)].Style & ~kLooks; };
  // The run spreads backwards from index over characters whose style matches once the looks bits
  // are ignored.
  index = std::clamp(index, 0, line->Length - 1);
  uint32_t b = reduced(index);
  const bool automaticAtIndex = line->Attr[size_t(index)].Has(afsAutomatic);
  while (index > 0 && reduced(index - 1) == b) --index;
  bool insertPointRun = false;
  // A run of automatic text preceded by an insert point is reported from that insert point.
  if (automaticAtIndex && index > 0 && line->Attr[size_t(index - 1)].Has(afsIsInsertpoint)) {
    insertPointRun = true;
    --index;
    b = (b | afsIsInsertpoint) & ~uint32_t(0x71F);
  }
  const TAttr& head = line->Attr[size_t(index)];
  const int tag = head.Has(afsIsInsertpoint | afsAutomatic) ? head.Number : 0;
  QString run;
  // The run stops at the first different style or after 254 characters.
  for (int i = index; i < line->Length && run.size() < 254; ++i) {
    const TAttr& a = line->Attr[size_t(i)];
    const bool automatic = a.Has(afsAutomatic);
    if (reduced(i) == b || (insertPointRun && automatic)) {
      run.append(QChar(line->Text[size_t(i)]));
      if (insertPointRun && automatic) b = afsAutomatic;
    } else {
      break;
    }
  }
  OnProtectedChange(Owner, run, tag);
}

void TWPRTFText::ReportError(int code) {
  if (OnError) OnError(Owner, code);
}

void TWPRTFText::FreeUnusedTabs() {
  // A tab is present when it has a position; its device copy is 0 whenever no
  // resolution has been set yet, which would make every tab look absent.
  uint64_t present = 0;
  for (int i = 0; i < TTextHeader::TabSlots; ++i)
    if (Header.Tabs[size_t(i)].Pos != 0) present |= TabBit(i);
  // When the paragraphs together use every present tab, nothing can be freed: the error is
  // reported and the scan stops.
  uint64_t used = 0;
  for (const TParagraph* p = FirstPar; p; p = p->Next) {
    used |= p->TabSet;
    if ((used & present) == present) {
      ReportError(TabTableFullError);
      return;
    }
  }
  bool freed = false;
  // Every present tab that no paragraph uses is cleared; when none is found, the table-full error
  // is reported.
  for (int i = 0; i < TTextHeader::TabSlots; ++i)
    if ((present & TabBit(i)) && !(used & TabBit(i))) {
      Header.Tabs[size_t(i)].Pos = 0;
      Header.Tabs[size_t(i)].DevicePos = 0;
      freed = true;
    }
  if (!freed) ReportError(TabTableFullError);
}
