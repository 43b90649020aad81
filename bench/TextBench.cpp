// Rotated text on a full-HD bitmap. Machines are noisy, so each figure that matters is
// the `ratio` counter: the time of one call divided by the time of clearing the same
// bitmap with memset, both measured in this run.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "Bitmap.h"
#include "Canvas.h"

namespace qtk {
namespace {

constexpr int kWidth = 1920, kHeight = 1080;

// Nanoseconds of one memset of the bitmap's pixels: the best of a few timed batches.
double MemsetNanoseconds(TBitmap& bitmap) {
  const std::size_t bytes = std::size_t{kWidth} * kHeight * sizeof(TPixel);
  double best = 1e300;
  for (int batch = 0; batch < 5; ++batch) {
    const auto start = std::chrono::steady_clock::now();
    constexpr int kRounds = 20;
    for (int i = 0; i < kRounds; ++i) {
      std::memset(bitmap.ScanLine(0), i, bytes);
      benchmark::ClobberMemory();
    }
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count() / kRounds);
  }
  return best;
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

// One "Hello World!" per call, at the angle and quality given, in the middle of the bitmap.
void BM_TextOut(benchmark::State& state) {
  TBitmap bitmap(kWidth, kHeight);
  TCanvas* canvas = bitmap.Canvas();
  canvas->Font()->SetName("Arial");
  canvas->Font()->SetHeight(-18);
  canvas->Brush()->SetStyle(TBrushStyle::bsClear);
  LOGFONTA record{};
  GetObjectA(canvas->Font()->Handle(), sizeof record, &record);
  record.lfEscapement = record.lfOrientation = static_cast<int>(state.range(0)) * 10;
  record.lfQuality = static_cast<std::uint8_t>(state.range(1));
  canvas->Font()->SetHandle(CreateFontIndirectA(record));
  const double baseline = MemsetNanoseconds(bitmap);

  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    canvas->TextOut(kWidth / 2, kHeight / 2, "Hello World!");
    benchmark::ClobberMemory();
  }
  const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
  state.counters["ratio"] = took.count() / static_cast<double>(state.iterations()) / baseline;
}
BENCHMARK(BM_TextOut)
    ->ArgNames({"degrees", "quality"})
    ->Args({25, ANTIALIASED_QUALITY})
    ->Args({25, DEFAULT_QUALITY})
    ->Args({0, ANTIALIASED_QUALITY});

// Measuring alone, as layout code calls it for every text.
void BM_TextWidth(benchmark::State& state) {
  TBitmap bitmap(kWidth, kHeight);
  TCanvas* canvas = bitmap.Canvas();
  canvas->Font()->SetName("Arial");
  canvas->Font()->SetHeight(-18);
  const double baseline = MemsetNanoseconds(bitmap);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(canvas->TextWidth("Hello World!"));
  const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
  state.counters["ratio"] = took.count() / static_cast<double>(state.iterations()) / baseline;
}
BENCHMARK(BM_TextWidth);

}  // namespace
}  // namespace qtk

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);  // the font database needs it
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
