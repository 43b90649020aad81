// The on/off button's paint against Qt's own QCheckBox rendered into a QImage of the same
// size (QWidget::render), the peer a Qt programmer would reach for. Two cases:
//   switch: a demo switch, 121 x 17, check box, see-through, one text beside the glyph;
//   bulb:   a 100 x 50 button with the 39 x 49 bulb, opaque, lowered frame.
// Each benchmark iteration times a batch of QCheckBox renders and then a batch of button
// paints (paint now, onto the parent's surface), so both sides share the machine's mood;
// the figures are the medians of the batches' thread CPU time per call and their ratio
// (button / QCheckBox: below 1 is faster). A Markdown table follows the usual output.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Controls.h"
#include "QTK_onoffbut.h"

namespace {

using namespace qtk;
using qtk::bench::ThreadNanoseconds;

constexpr int kBatch = 40;

struct TCase {
  const char* name;
  int w, h;
  const char* text;  // beside the glyph, and the QCheckBox's text
  void (*setUp)(TOnOffBut&);
};

const TCase kCases[] = {
    {"switch", 121, 17, "AutoCenter",
     [](TOnOffBut& b) {
       b.SetTransparent(true);
       b.SetAutoCenter(false);
       b.SetButtonStyle(TOnOffButStyle::oobsCheckbox);
       b.SetFrameStyle(TFrameStyle::fsNone);
       b.SetLeftSpace(2);
       b.SetTopSpace(0);
       b.SetRightText("AutoCenter");
     }},
    {"bulb", 100, 50, "", [](TOnOffBut& b) { b.SetButtonStyle(TOnOffButStyle::oobsBulb); }},
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

template <class Step>
double TimeBatch(Step step) {
  const double start = ThreadNanoseconds();
  for (int i = 0; i < kBatch; ++i) {
    step();
    benchmark::ClobberMemory();
  }
  return (ThreadNanoseconds() - start) / kBatch;
}

std::map<std::string, std::pair<double, double>> g_medians;  // case -> (QCheckBox, button) ns

void Pair(benchmark::State& state, const TCase& c) {
  TWinControl host(nullptr);
  host.SetBounds(0, 0, 200, 100);
  auto* but = new TOnOffBut(&host);
  but->SetParent(&host);
  but->SetBounds(0, 0, c.w, c.h);
  c.setUp(*but);

  QCheckBox box(QString::fromUtf8(c.text));
  box.setChecked(true);
  box.resize(c.w, c.h);
  QImage image(c.w, c.h, QImage::Format_ARGB32_Premultiplied);
  box.render(&image);  // polishes the widget once

  std::vector<double> qt, ours;
  for (auto _ : state) {
    qt.push_back(TimeBatch([&] { box.render(&image); }));
    ours.push_back(TimeBatch([&] { but->Paint(); }));
  }
  const double q = Median(qt), o = Median(ours);
  g_medians[c.name] = {q, o};
  state.counters["qcheckbox_us"] = q / 1000;
  state.counters["onoff_us"] = o / 1000;
  state.counters["ratio"] = o / q;
}

class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nMedian thread CPU time per paint, interleaved batches of %d, ratio to QCheckBox::render:\n\n", kBatch);
    std::printf("| case | size | QCheckBox render | on/off paint | ratio |\n|---|---|---:|---:|---:|\n");
    for (const TCase& c : kCases) {
      const auto it = g_medians.find(c.name);
      if (it == g_medians.end()) continue;
      const auto [q, o] = it->second;
      std::printf("| %s | %d x %d | %.1f us (1.0x) | %.1f us | %.2fx |\n", c.name, c.w, c.h, q / 1000, o / 1000, o / q);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  for (const TCase& c : kCases)
    benchmark::RegisterBenchmark((std::string("paint/") + c.name).c_str(), Pair, c)->MinTime(0.5);
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
