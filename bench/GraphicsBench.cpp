// The canvas verbs on a full-HD bitmap, against the memset baseline of BenchSupport.h.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <functional>

#include "BenchSupport.h"
#include "Bitmap.h"
#include "Canvas.h"

namespace qtk {
namespace {

using namespace qtk::bench;

// Runs `draw` on a full-HD bitmap's canvas and reports its time against the memset.
void Measure(benchmark::State& state, const std::function<void(TCanvas&)>& draw) {
  TBitmap bitmap(kWidth, kHeight);
  TCanvas& canvas = *bitmap.Canvas();
  bench::Measure(state, bitmap, [&] { draw(canvas); });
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
