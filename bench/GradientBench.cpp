// The gradient fill's cost at 255 steps, as ratios to a memset of the image's pixel buffer
// of the same size: the renderer alone, the whole paint (new white image, picture, one
// copy onto the control's surface), the shape-by-shape drawing it replaces, and Qt's own
// radial gradient fill of a QImage as the peer anchor.
//
// Each case measures its baseline just before it runs: the fastest of a few batches of
// memsets of the buffer it draws on, in wall-clock time like the case itself (Qt may
// spread its fill over threads). Its "ratio" counter is its time per iteration over that
// baseline. After the usual output a Markdown table of the ratios is printed (with
// --benchmark_repetitions, the medians); pass --benchmark_filter to run a part.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "GradientRenderer.h"
#include "LiteralGradient.h"

namespace {

using namespace qtk;

struct TBenchSize {
  int W, H;
  std::string Name() const { return std::to_string(W) + "x" + std::to_string(H); }
};
const TBenchSize kSizes[] = {{429, 291}, {1920, 1080}, {3840, 2160}};

const TGradType kTypes[] = {TGradType::gtHoriz,       TGradType::gtVert,        TGradType::gtMidBandHoriz,
                            TGradType::gtMidBandVert, TGradType::gtEllipticFull, TGradType::gtEllipticFit,
                            TGradType::gtRadial,      TGradType::gtDiagGrid,    TGradType::gtRect};
const TGridMode kGrids[] = {TGridMode::gmNone, TGridMode::gmHoriz, TGridMode::gmVert, TGridMode::gmBoth};

std::string Name(TGradType t) { return std::string(GradTypeInfo().Names[static_cast<int>(t)]); }
std::string Name(TGridMode m) { return std::string(GridModeInfo().Names[static_cast<int>(m)]); }

TGradientSettings Settings(TGradType type, TGridMode grid = TGridMode::gmNone) {
  TGradientSettings s;
  s.FillType = type;
  s.NrColors = 255;
  s.ColorFirst = clCream;
  s.ColorLast = clSkyBlue;
  s.GridMode = grid;
  return s;
}

// Fastest time of one memset of `bytes` at `pixels` over a few batches, in nanoseconds.
double MemsetBaseline(void* pixels, std::size_t bytes) {
  double best = std::numeric_limits<double>::max();
  for (int batch = 0; batch < 5; ++batch) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i) {
      std::memset(pixels, 0xF0 + i, bytes);
      benchmark::ClobberMemory();
    }
    best = std::min(best, std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / 10);
  }
  return best;
}

// Runs `body` as the benchmark's iterations and sets the "ratio" counter against `baseline`.
template <class Body>
void Measure(benchmark::State& state, double baseline, Body body) {
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    body();
    benchmark::ClobberMemory();
  }
  const double each = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(state.iterations());
  state.counters["ratio"] = each / baseline;
}

double Baseline(TBitmap& image) { return MemsetBaseline(image.ScanLine(0), sizeof(TPixel) * image.Width() * image.Height()); }

void Memset(benchmark::State& state, TBenchSize size) {
  TBitmap image(size.W, size.H);
  const std::size_t bytes = sizeof(TPixel) * size.W * size.H;
  Measure(state, Baseline(image), [&] { std::memset(image.ScanLine(0), 0xFF, bytes); });
}

void Render(benchmark::State& state, TBenchSize size, TGradType type) {
  TBitmap image(size.W, size.H);
  const TGradientSettings s = Settings(type);
  Measure(state, Baseline(image), [&] { RenderGradient(image, {0, 0}, size.W, size.H, s); });
}

// The control's paint onto its surface: a new image, the picture, one copy.
void Paint(benchmark::State& state, TBenchSize size, TGradType type, TGridMode grid, TRect clip) {
  TBitmap surface(size.W, size.H);
  class TSurfaceCanvas : public TCanvas {
   public:
    TSurfaceCanvas(TBitmap* surface, const TRect& clip) { SetTarget(surface, {0, 0}, clip); }
  } canvas(&surface, clip);
  const TGradientSettings s = Settings(type, grid);
  Measure(state, Baseline(surface), [&] { PaintGradient(&canvas, size.W, size.H, s); });
}

void Literal(benchmark::State& state, TBenchSize size, TGradType type) {
  TBitmap image(size.W, size.H);
  const TGradientSettings s = Settings(type);
  Measure(state, Baseline(image), [&] { RenderLiteralGradient(image.Canvas(), size.W, size.H, s); });
}

void QtRadial(benchmark::State& state, TBenchSize size) {
  QImage image(size.W, size.H, QImage::Format_RGB32);
  QRadialGradient gradient(QPointF(size.W / 2.0, size.H / 2.0), 0.5 * std::hypot(size.W, size.H));
  gradient.setColorAt(0, QColor(0xFF, 0xFB, 0xF0));
  gradient.setColorAt(1, QColor(0xA6, 0xCA, 0xF0));
  Measure(state, MemsetBaseline(image.bits(), image.sizeInBytes()), [&] {
    QPainter painter(&image);
    painter.fillRect(image.rect(), gradient);
  });
}

void Copy(benchmark::State& state, TBenchSize size) {
  TBitmap image(size.W, size.H), surface(size.W, size.H);
  Measure(state, Baseline(surface), [&] { surface.Canvas()->Draw(0, 0, &image); });
}

// Collects the ratio of every run and prints them as a table after the console output.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // With repetitions, the median of a case's ratios replaces its single runs.
    for (const Run& run : runs) {
      if (run.error_occurred || !run.counters.count("ratio")) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (median || run.run_type == Run::RT_Iteration) ratios_[run.run_name.function_name] = run.counters.at("ratio").value;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nRatios to a memset of the image's pixel buffer (same size, measured just before):\n\n");
    std::printf("| case |");
    for (const TBenchSize& size : kSizes) std::printf(" %s |", size.Name().c_str());
    std::printf("\n|---|");
    for (std::size_t i = 0; i < std::size(kSizes); ++i) std::printf("---:|");
    std::printf("\n");
    Row("memset itself", "memset");
    Row("Qt QRadialGradient fill of a QImage", "qt-radial");
    Row("one copy of the image", "copy");
    Row("paint of a 64 x 32 clip (gtEllipticFit)", "paint-clip");
    for (TGradType type : kTypes) {
      Row(Name(type) + ": renderer", "render/" + Name(type));
      Row(Name(type) + ": whole paint, gmNone", "paint/" + Name(type) + "/gmNone");
      Row(Name(type) + ": whole paint, slowest grid mode", "paint/" + Name(type), true);
      Row(Name(type) + ": shape by shape", "literal/" + Name(type));
    }
  }

 private:
  // One row; `slowest` takes the largest ratio among the grid modes.
  void Row(const std::string& label, const std::string& key, bool slowest = false) {
    std::string cells;
    bool any = false;
    for (const TBenchSize& size : kSizes) {
      double ratio = -1;
      if (slowest) {
        for (TGridMode grid : kGrids)
          if (const auto it = ratios_.find(key + "/" + Name(grid) + "/" + size.Name()); it != ratios_.end())
            ratio = std::max(ratio, it->second);
      } else if (const auto it = ratios_.find(key + "/" + size.Name()); it != ratios_.end()) {
        ratio = it->second;
      }
      char cell[32] = " - |";
      if (ratio >= 0) {
        std::snprintf(cell, sizeof cell, " %.1fx |", ratio);
        any = true;
      }
      cells += cell;
    }
    if (any) std::printf("| %s |%s\n", label.c_str(), cells.c_str());
  }

  std::map<std::string, double> ratios_;
};

void RegisterAll() {
  constexpr double kMinTime = 0.3;
  for (const TBenchSize& size : kSizes) {
    const std::string at = std::string(1, '/').append(size.Name());
    benchmark::RegisterBenchmark(("memset" + at).c_str(), Memset, size)->MinTime(kMinTime)->UseRealTime();
    benchmark::RegisterBenchmark(("qt-radial" + at).c_str(), QtRadial, size)->MinTime(kMinTime)->UseRealTime();
    benchmark::RegisterBenchmark(("copy" + at).c_str(), Copy, size)->MinTime(kMinTime)->UseRealTime();
    benchmark::RegisterBenchmark(("paint-clip" + at).c_str(), Paint, size, TGradType::gtEllipticFit,
                                 TGridMode::gmNone, Bounds(size.W / 2, size.H / 3, 64, 32))
        ->MinTime(kMinTime)->UseRealTime();
    for (TGradType type : kTypes) {
      benchmark::RegisterBenchmark(("render/" + Name(type) + at).c_str(), Render, size, type)->MinTime(kMinTime)->UseRealTime();
      for (TGridMode grid : kGrids)
        benchmark::RegisterBenchmark(("paint/" + Name(type) + "/" + Name(grid) + at).c_str(), Paint, size, type, grid,
                                     Rect(0, 0, size.W, size.H))
            ->MinTime(kMinTime)->UseRealTime();
      benchmark::RegisterBenchmark(("literal/" + Name(type) + at).c_str(), Literal, size, type)->MinTime(kMinTime)->UseRealTime();
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
