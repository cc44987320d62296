// Absolute positions in logarithmic time: the paragraph start index.
//
// Placing the cursor by position used to walk every paragraph and line from
// the start of the text, so a pass over a long document that placed the
// cursor by offset was quadratic. The index keeps each paragraph's length in
// a Fenwick tree; typing adjusts one entry, anything it was not told about
// rebuilds it at the next lookup (one linear pass).
#include <algorithm>

#include "docengine/model/rtftext.h"

namespace {

int LowBit(int i) { return i & -i; }

}  // namespace

void TWPRTFText::SyncPositionIndex() const {
  TWPPositionIndex& x = posIndex_;
  if (x.Version == TextVersion && x.First == FirstPar && x.Freed == TParagraph::Freed) return;
  x.Pars.clear();
  x.Lengths.clear();
  int ordinal = 0;
  for (TParagraph* p = FirstPar; p; p = p->Next) {
    x.Pars.push_back(p);
    x.Lengths.push_back(::ParagraphLength(*p) + 1);
    p->Index = ordinal++;
  }
  const int n = int(x.Pars.size());
  x.Tree.assign(size_t(n) + 1, 0);
  for (int i = 1; i <= n; ++i) {
    x.Tree[size_t(i)] += x.Lengths[size_t(i - 1)];
    const int parent = i + LowBit(i);
    if (parent <= n) x.Tree[size_t(parent)] += x.Tree[size_t(i)];
  }
  x.Version = TextVersion;
  x.First = FirstPar;
  x.Freed = TParagraph::Freed;
  ++x.Rebuilds;
}

void TWPRTFText::NoteLengthChange(TParagraph* par, int delta, uint64_t versionBefore) {
  TWPPositionIndex& x = posIndex_;
  // Only a single known change to an index that was in step before it.
  const bool inStep = x.Version == versionBefore && TextVersion == versionBefore + 1 && x.First == FirstPar &&
                      x.Freed == TParagraph::Freed;
  if (!inStep || !par) return;
  const int i = par->Index;
  if (i < 0 || i >= int(x.Pars.size()) || x.Pars[size_t(i)] != par) return;
  x.Lengths[size_t(i)] += delta;
  for (int k = i + 1; k < int(x.Tree.size()); k += LowBit(k)) x.Tree[size_t(k)] += delta;
  x.Version = TextVersion;
}

int TWPRTFText::ParagraphOrdinal(const TParagraph* par) const {
  if (!par) return -1;
  for (int attempt = 0; attempt < 2; ++attempt) {
    SyncPositionIndex();
    const int i = par->Index;
    if (i >= 0 && i < int(posIndex_.Pars.size()) && posIndex_.Pars[size_t(i)] == par) return i;
    // Someone renumbered paragraphs behind the index's back: build it again.
    posIndex_.Version = ~uint64_t(0);
  }
  return -1;
}

int TWPRTFText::AbsolutePosition(const TParagraph* par, const TLine* line, int index) const {
  const int i = ParagraphOrdinal(par);
  if (i < 0) return 0;
  int pos = 0;
  for (int k = i; k > 0; k -= LowBit(k)) pos += posIndex_.Tree[size_t(k)];
  for (const TLine* l = par->FirstLine; l && l != line; l = l->Next) pos += l->Length;
  return pos + index;
}

TParagraph* TWPRTFText::ParagraphAtPosition(int position, int& start) const {
  start = 0;
  SyncPositionIndex();
  const TWPPositionIndex& x = posIndex_;
  const int n = int(x.Pars.size());
  if (n == 0) return nullptr;
  // The largest k whose prefix sum stays at or below position: paragraph k
  // (0-based) starts at that sum.
  int k = 0, sum = 0;
  int step = 1;
  while (step * 2 <= n) step *= 2;
  for (; step > 0; step /= 2) {
    const int next = k + step;
    if (next <= n && sum + x.Tree[size_t(next)] <= position) {
      k = next;
      sum += x.Tree[size_t(next)];
    }
  }
  if (k >= n) {
    k = n - 1;
    sum -= x.Lengths[size_t(k)];
  }
  start = sum;
  return x.Pars[size_t(k)];
}

int TWPRTFText::GetCursorPosition() const {
  if (!CursorPar) return 0;
  return AbsolutePosition(CursorPar, CursorLine, CursorIndex);
}

void TWPRTFText::SetCursorPosition(int position) {
  position = std::max(position, 0);
  int start = 0;
  TParagraph* p = ParagraphAtPosition(position, start);
  if (!p) return;
  int rest = position - start;
  for (TLine* l = p->FirstLine; l; l = l->Next) {
    if (l->Length >= rest) {
      CursorPar = p;
      CursorLine = l;
      CursorIndex = rest;
      return;
    }
    rest -= l->Length;
  }
  CursorPar = p;
  CursorLine = LastLine(p);
  CursorIndex = CursorLine->Length;
}

namespace {

void RebuildTree(TWPPositionIndex& x) {
  const int n = int(x.Pars.size());
  x.Tree.assign(size_t(n) + 1, 0);
  for (int i = 1; i <= n; ++i) {
    x.Tree[size_t(i)] += x.Lengths[size_t(i - 1)];
    const int parent = i + LowBit(i);
    if (parent <= n) x.Tree[size_t(parent)] += x.Tree[size_t(i)];
  }
}

}  // namespace

void TWPRTFText::NoteParagraphSplit(TParagraph* par, uint64_t versionBefore) {
  TWPPositionIndex& x = posIndex_;
  if (!par || !par->Next || x.Version != versionBefore || x.First != FirstPar || x.Freed != TParagraph::Freed) return;
  const int i = par->Index;
  if (i < 0 || i >= int(x.Pars.size()) || x.Pars[size_t(i)] != par) return;
  TParagraph* np = par->Next;
  x.Lengths[size_t(i)] = ::ParagraphLength(*par) + 1;
  x.Pars.insert(x.Pars.begin() + i + 1, np);
  x.Lengths.insert(x.Lengths.begin() + i + 1, ::ParagraphLength(*np) + 1);
  for (int k = i + 1; k < int(x.Pars.size()); ++k) x.Pars[size_t(k)]->Index = k;
  RebuildTree(x);
  x.Version = TextVersion;
}

void TWPRTFText::NoteParagraphJoined(TParagraph* par, uint64_t versionBefore, uint64_t freedBefore) {
  TWPPositionIndex& x = posIndex_;
  if (!par || x.Version != versionBefore || x.First != FirstPar || x.Freed != freedBefore ||
      TParagraph::Freed != freedBefore + 1)
    return;
  const int i = par->Index;
  if (i < 0 || i + 1 >= int(x.Pars.size()) || x.Pars[size_t(i)] != par || par->Next != (i + 2 < int(x.Pars.size()) ? x.Pars[size_t(i + 2)] : nullptr))
    return;
  x.Lengths[size_t(i)] = ::ParagraphLength(*par) + 1;
  x.Pars.erase(x.Pars.begin() + i + 1);
  x.Lengths.erase(x.Lengths.begin() + i + 1);
  for (int k = i + 1; k < int(x.Pars.size()); ++k) x.Pars[size_t(k)]->Index = k;
  RebuildTree(x);
  x.Version = TextVersion;
  x.Freed = TParagraph::Freed;
}

TParagraph* TWPRTFText::ParagraphAtY(int y) const {
  SyncPositionIndex();
  const std::vector<TParagraph*>& pars = posIndex_.Pars;
  if (pars.empty()) return FirstPar;
  // Tops never decrease in text order: the last paragraph starting at or above y.
  auto it = std::upper_bound(pars.begin(), pars.end(), y,
                             [](int v, const TParagraph* p) { return v < p->FirstLine->Y; });
  return it == pars.begin() ? pars.front() : *(it - 1);
}
