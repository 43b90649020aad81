// The canvas verbs on a full-HD bitmap. Machines are noisy, so each figure that matters is
// the `ratio` counter: the thread CPU time of one call divided by that of one memset of
// the same bitmap's pixel buffer, measured in this run just before the call's benchmark.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <functional>

#include "Bitmap.h"
#include "Canvas.h"

namespace qtk {
namespace {

constexpr int kWidth = 1920, kHeight = 1080;

// CPU time of this thread: other processes on a shared machine do not count.
double ThreadNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// Nanoseconds of one memset of a full-HD bitmap's pixels: the best of a few timed batches,
// measured again before every benchmark so that the two figures share the machine's mood.
double MemsetNanoseconds() {
  TBitmap bitmap(kWidth, kHeight);
  const std::size_t bytes = std::size_t{kWidth} * kHeight * sizeof(TPixel);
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

// Runs `draw` on a full-HD bitmap's canvas and reports its time against the memset.
void Measure(benchmark::State& state, const std::function<void(TCanvas&)>& draw) {
  const double baseline = MemsetNanoseconds();
  TBitmap bitmap(kWidth, kHeight);
  TCanvas& canvas = *bitmap.Canvas();
  const double start = ThreadNanoseconds();
  for (auto _ : state) {
    draw(canvas);
    benchmark::ClobberMemory();
  }
  state.counters["ratio"] = (ThreadNanoseconds() - start) / static_cast<double>(state.iterations()) / baseline;
}

void BM_MemsetBaseline(benchmark::State& state) {
  TBitmap bitmap(kWidth, kHeight);
  const std::size_t bytes = std::size_t{kWidth} * kHeight * sizeof(TPixel);
  int fill = 0;
  for (auto _ : state) {
    std::memset(bitmap.ScanLine(0), ++fill, bytes);
    benchmark::ClobberMemory();
  }
  state.counters["ratio"] = 1;
}
BENCHMARK(BM_MemsetBaseline);

void BM_FillRect(benchmark::State& state) {
  Measure(state, [](TCanvas& c) {
    c.Brush()->SetColor(c.Brush()->Color() == clNavy ? clCream : clNavy);
    c.FillRect(Rect(0, 0, kWidth, kHeight));
  });
}
BENCHMARK(BM_FillRect);

// The ellipse inscribed in the whole bitmap, outlined and filled.
void BM_Ellipse(benchmark::State& state) {
  Measure(state, [](TCanvas& c) {
    c.Brush()->SetColor(clSkyBlue);
    c.Ellipse(0, 0, kWidth, kHeight);
  });
}
BENCHMARK(BM_Ellipse);

// A five-pointed star across the bitmap: self-intersecting, so the alternate rule matters.
void BM_PolygonStar(benchmark::State& state) {
  const TPoint star[] = {{960, 0}, {1524, 1080}, {60, 400}, {1860, 400}, {396, 1080}};
  Measure(state, [&](TCanvas& c) {
    c.Brush()->SetColor(clMoneyGreen);
    c.Polygon(star);
  });
}
BENCHMARK(BM_PolygonStar);

// One thin triangle of a radial fan, as the gradient fill draws 510 of them.
void BM_PolygonFanTriangle(benchmark::State& state) {
  const TPoint triangle[] = {{960, 540}, {960, 1642}, {973, 1642}};
  Measure(state, [&](TCanvas& c) {
    c.Brush()->SetColor(clMedGray);
    c.Polygon(triangle);
  });
}
BENCHMARK(BM_PolygonFanTriangle);

// A full-size copy between two bitmaps, as every off-screen picture ends.
void BM_CopyRect(benchmark::State& state) {
  TBitmap source(kWidth, kHeight);
  Measure(state, [&](TCanvas& c) { c.CopyRect(Rect(0, 0, kWidth, kHeight), source.Canvas(), Rect(0, 0, kWidth, kHeight)); });
}
BENCHMARK(BM_CopyRect);

}  // namespace
}  // namespace qtk

BENCHMARK_MAIN();
