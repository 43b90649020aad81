// The cost of a full repaint of the demo window on a screen of device pixel ratio 1.5 and 2
// against one at 1, which has 2.25 and 4 times fewer pixels. Three demo windows lie on three
// offscreen screens, of ratios 1, 1.5 and 2, in the same process; the repaints are timed in
// interleaved rounds (Interleaved.h), and each figure is a median of process CPU time or of
// wall time per repaint, with its ratio to the window at 1 (whose row reads 1.0x).
//   whole window: the form invalidated and the window repainted at once, Qt's own widgets
//                 (scroll bar, lists, edit field, button) included, and shown;
//   surface:      the form's backing bitmap drawn again: the gradient, the turned label, the
//                 plain labels and the switches.
// All three windows draw text as Qt does with its high-DPI scaling on (without hinting).
//   RepaintBench [--rounds=N] [--batch-ms=M]
#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "DemoHost.h"
#include "Interleaved.h"

namespace {

using namespace qtk;
using namespace qtk::bench;

// The offscreen platform's default screen, and two more that Qt scales by 1.5 and by 2.
void UseScreensOfThreeRatios() {
  const std::string path = "/tmp/qtk-repaint-screens-" + std::to_string(getpid()) + ".json";
  std::ofstream(path) << R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": true, "screens": [)"
                         R"({"name": "OffscreenScreen", "x": 0, "y": 0, "width": 800, "height": 800,)"
                         R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},)"
                         R"({"name": "Ratio1.5", "x": 10000, "y": 0, "width": 4000, "height": 4000,)"
                         R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},)"
                         R"({"name": "Ratio2", "x": 20000, "y": 0, "width": 4000, "height": 4000,)"
                         R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
  setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).c_str(), 1);
  setenv("QT_SCREEN_SCALE_FACTORS", "OffscreenScreen=1;Ratio1.5=1.5;Ratio2=2", 1);
  unsetenv("QT_SCALE_FACTOR");
}

struct TWindow {
  double Ratio;
  std::unique_ptr<DemoHost> Host;
};

}  // namespace

int main(int argc, char** argv) {
  int rounds = 21;
  double batchMs = 20;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--rounds=", 0) == 0) rounds = std::max(1, std::atoi(a.c_str() + 9));
    if (a.rfind("--batch-ms=", 0) == 0) batchMs = std::max(1.0, std::atof(a.c_str() + 11));
  }
  UseScreensOfThreeRatios();
  int qtArgc = 1;
  TWindow windows[] = {{1, nullptr}, {1.5, nullptr}, {2, nullptr}};
  for (TWindow& w : windows) {
    w.Host = std::make_unique<DemoHost>(qtArgc, argv, 120);
    TForm* form = w.Host->Form();
    const int left = w.Ratio == 1 ? 0 : w.Ratio == 1.5 ? 10000 : 20000;
    form->SetBounds(left + 20, 20, form->Width(), form->Height());
  }
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  for (const TWindow& w : windows)
    if (w.Host->FormWidget()->devicePixelRatioF() != w.Ratio) {
      std::fprintf(stderr, "RepaintBench: a window lies at ratio %g, not %g\n",
                   w.Host->FormWidget()->devicePixelRatioF(), w.Ratio);
      return 1;
    }

  TInterleaved cases;
  for (TWindow& w : windows) {
    TForm* form = w.Host->Form();
    QWidget* widget = w.Host->FormWidget();
    cases.Add("window " + std::to_string(w.Ratio), [form, widget] {
      form->Invalidate();
      widget->repaint();
    });
  }
  for (TWindow& w : windows) {
    TForm* form = w.Host->Form();
    cases.Add("surface " + std::to_string(w.Ratio), [form] {
      form->Invalidate();
      form->PaintInvalid();
    });
  }
  cases.Run(rounds, batchMs * 1e6);

  BeginTable("repaint-ratio");
  std::printf("| full repaint of the demo | at 1, CPU / wall | at 1.5: CPU, wall, ratio to 1 | "
              "at 2: CPU, wall, ratio to 1 |\n");
  std::printf("|---|---:|---:|---:|\n");
  for (const char* kind : {"window", "surface"}) {
    const TTimedCase* one = cases.Find(std::string(kind) + " " + std::to_string(1.0));
    std::printf("| %s | %.0f / %.0f us", kind == std::string("window") ? "whole window, Qt's widgets included"
                                                                          : "the suite's surface",
                one->MedianCpu() / 1e3, one->MedianWall() / 1e3);
    for (double ratio : {1.5, 2.0}) {
      const TTimedCase* c = cases.Find(std::string(kind) + " " + std::to_string(ratio));
      std::printf(" | %.0f / %.0f us, %.2fx / %.2fx", c->MedianCpu() / 1e3, c->MedianWall() / 1e3,
                  c->MedianCpu() / one->MedianCpu(), c->MedianWall() / one->MedianWall());
    }
    std::printf(" |\n");
  }
  EndTable();
  std::remove(("/tmp/qtk-repaint-screens-" + std::to_string(getpid()) + ".json").c_str());
  return 0;
}
