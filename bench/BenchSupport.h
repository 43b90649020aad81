#pragma once
// What the graphics benchmarks share. Machines are noisy, so each figure that matters is
// the `ratio` counter: the thread CPU time of one call divided by that of one memset of the
// same full-HD pixel buffer (the fastest of a few batches), measured in this run just
// before the call's benchmark.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "Bitmap.h"

namespace qtk::bench {

constexpr int kWidth = 1920, kHeight = 1080;

// CPU time of this thread: other processes on a shared machine do not count.
inline double ThreadNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// Nanoseconds of one memset of the bitmap's pixels: the best of a few timed batches.
inline double MemsetNanoseconds(TBitmap& bitmap) {
  const std::size_t bytes = std::size_t(bitmap.Width()) * bitmap.Height() * sizeof(TPixel);
  double fastest = 1e300;
  for (int batch = 0; batch < 7; ++batch) {
    constexpr int kRounds = 20;
    const double start = ThreadNanoseconds();
    for (int i = 0; i < kRounds; ++i) {
      std::memset(bitmap.ScanLine(0), i, bytes);
      benchmark::ClobberMemory();
    }
    fastest = std::min(fastest, (ThreadNanoseconds() - start) / kRounds);
  }
  return fastest;
}

// Times `step` over the benchmark's iterations and reports it against the memset of `bitmap`.
template <class Step>
void Measure(benchmark::State& state, TBitmap& bitmap, Step step) {
  const double baseline = MemsetNanoseconds(bitmap);
  const double start = ThreadNanoseconds();
  for (auto _ : state) {
    step();
    benchmark::ClobberMemory();
  }
  state.counters["ratio"] = (ThreadNanoseconds() - start) / static_cast<double>(state.iterations()) / baseline;
}

// The memset itself, for reference: ratio 1 by definition.
inline void BM_MemsetBaseline(benchmark::State& state) {
  TBitmap bitmap(kWidth, kHeight);
  const std::size_t bytes = std::size_t{kWidth} * kHeight * sizeof(TPixel);
  int fill = 0;
  for (auto _ : state) {
    std::memset(bitmap.ScanLine(0), ++fill, bytes);
    benchmark::ClobberMemory();
  }
  state.counters["ratio"] = 1;
}

}  // namespace qtk::bench
