// Text on a full-HD bitmap, against the memset baseline of BenchSupport.h.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "BenchSupport.h"
#include "Bitmap.h"
#include "Canvas.h"

namespace qtk {
namespace {

using namespace qtk::bench;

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
  Measure(state, bitmap, [canvas] { canvas->TextOut(kWidth / 2, kHeight / 2, "Hello World!"); });
}
BENCHMARK(BM_TextOut)
    ->ArgNames({"degrees", "quality"})
    ->Args({25, ANTIALIASED_QUALITY})
    ->Args({25, DEFAULT_QUALITY})
    ->Args({0, ANTIALIASED_QUALITY});

// What a rotated label does on every paint: copy its font, make a rotated one from the
// record, measure and draw.
void BM_RotatedLabelText(benchmark::State& state) {
  TBitmap bitmap(kWidth, kHeight);
  TCanvas* canvas = bitmap.Canvas();
  canvas->Brush()->SetStyle(TBrushStyle::bsClear);
  TFont labelFont;
  labelFont.SetName("Arial");
  labelFont.SetHeight(-18);
  int angle = 0;
  Measure(state, bitmap, [&] {
    canvas->Font()->Assign(&labelFont);
    LOGFONTA record{};
    GetObjectA(canvas->Font()->Handle(), sizeof record, &record);
    record.lfEscapement = record.lfOrientation = (angle = (angle + 1) % 360) * 10;
    record.lfQuality = ANTIALIASED_QUALITY;
    canvas->Font()->SetHandle(CreateFontIndirectA(record));
    const int w = canvas->TextWidth("Hello World!"), h = canvas->TextHeight("Hello World!");
    canvas->TextOut(kWidth / 2 - w / 2, kHeight / 2 - h / 2, "Hello World!");
  });
}
BENCHMARK(BM_RotatedLabelText);

// Measuring alone, as layout code calls it for every text.
void BM_TextWidth(benchmark::State& state) {
  TBitmap bitmap(kWidth, kHeight);
  TCanvas* canvas = bitmap.Canvas();
  canvas->Font()->SetName("Arial");
  canvas->Font()->SetHeight(-18);
  Measure(state, bitmap, [canvas] { benchmark::DoNotOptimize(canvas->TextWidth("Hello World!")); });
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
