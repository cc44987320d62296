// Sizes of benchmarks. `make test` runs every benchmark once at its smallest
// size, to keep them working, with VELMORA_BENCH_SMALLEST set; a plain run
// (`make bench`) measures at every size.
#pragma once

#include <QtGlobal>
#include <cstdint>
#include <initializer_list>
#include <vector>

inline bool SmallestSizesOnly() { return !qEnvironmentVariableIsEmpty("VELMORA_BENCH_SMALLEST"); }

// The sizes to run: all of them, or only the first (the smallest).
inline std::vector<int64_t> SizesUpTo(std::initializer_list<int64_t> sizes) {
  if (SmallestSizesOnly()) return {*sizes.begin()};
  return std::vector<int64_t>(sizes);
}

// One size: full in a measuring run, smallest in the quick one.
template <typename T>
inline T BenchSize(T full, T smallest) {
  return SmallestSizesOnly() ? smallest : full;
}
