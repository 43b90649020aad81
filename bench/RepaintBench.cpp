// The cost of a full repaint of the demo window, in two tables:
//   repaint-sizes: the window at 429 x 291 (its own size), 1920 x 1080 and 3840 x 2160
//                  against Qt's window of the same widgets on a QLinearGradient background
//                  of the same size (QtPeers.h), whose row of each size reads 1.0x, and the
//                  growth of either from 1920 x 1080 to 3840 x 2160 (four times the pixels);
//   repaint-ratio: the window on a screen of device pixel ratio 1.5 and 2 against one at 1,
//                  which has 2.25 and 4 times fewer pixels.
// Every window lies on an offscreen screen of its ratio in the same process; the repaints
// of a table are timed in interleaved rounds (Interleaved.h), and each figure is a median of
// process CPU time or of wall time per repaint, with its ratio to its table's baseline.
//   whole window: the form invalidated and the window repainted at once, Qt's own widgets
//                 (scroll bar, lists, edit field, button) included, and shown (a peer
//                 window: repainted at once, children included);
//   surface:      the form's backing bitmap drawn again: the gradient, the turned label, the
//                 plain labels and the switches.
// The windows at 1.5 and 2, and the one at 1 beside them, draw text as Qt does with its
// high-DPI scaling on (without hinting).
//   RepaintBench [--rounds=N] [--batch-ms=M] [--profile=CASE [--calls=N]]
// --profile calls one case N times (100 by default) untimed and prints nothing, for a
// profiler: "ours 1920x1080", "peer 3840x2160", "window 1.000000", "surface 2.000000", ...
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
#include "QtPeers.h"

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
                         R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},)"
                         R"({"name": "Large", "x": 30000, "y": 0, "width": 8000, "height": 8000,)"
                         R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
  setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).c_str(), 1);
  setenv("QT_SCREEN_SCALE_FACTORS", "OffscreenScreen=1;Ratio1.5=1.5;Ratio2=2;Large=1", 1);
  unsetenv("QT_SCALE_FACTOR");
}

struct TWindow {
  double Ratio;
  std::unique_ptr<DemoHost> Host;
};

struct TSize {
  int W, H;
  std::unique_ptr<DemoHost> Host;  // the window at 1 for the demo's own size
  std::unique_ptr<TDemoPeerWindow> Peer;
  std::string Key() const { return std::to_string(W) + "x" + std::to_string(H); }
};

void PrintSizesTable(const TInterleaved& cases, const TSize* sizes, std::size_t count) {
  BeginTable("repaint-sizes");
  std::printf("| full repaint of the window | size | Qt peer, CPU / wall | ours, CPU / wall | ratio, CPU | ratio, wall |\n");
  std::printf("|---|---|---:|---:|---:|---:|\n");
  for (std::size_t i = 0; i < count; ++i) {
    const TTimedCase* o = cases.Find("ours " + sizes[i].Key());
    const TTimedCase* q = cases.Find("peer " + sizes[i].Key());
    std::printf("| the demo window against Qt's of the same widgets on a `QLinearGradient` | %d x %d | %.0f / %.0f us | "
                "%.0f / %.0f us | %.2fx | %.2fx |\n",
                sizes[i].W, sizes[i].H, q->MedianCpu() / 1e3, q->MedianWall() / 1e3, o->MedianCpu() / 1e3,
                o->MedianWall() / 1e3, o->MedianCpu() / q->MedianCpu(), o->MedianWall() / q->MedianWall());
  }
  EndTable();
  // Four times the pixels from the second size to the third.
  BeginTable("repaint-growth");
  auto growth = [&](const char* side, bool cpu) {
    const TTimedCase* a = cases.Find(std::string(side) + " " + sizes[count - 2].Key());
    const TTimedCase* b = cases.Find(std::string(side) + " " + sizes[count - 1].Key());
    return cpu ? b->MedianCpu() / a->MedianCpu() : b->MedianWall() / a->MedianWall();
  };
  std::printf("From %d x %d to %d x %d, %.2f times the pixels, a full repaint takes %.2fx / %.2fx as long for "
              "ours (CPU / wall) and %.2fx / %.2fx for Qt's window.\n",
              sizes[count - 2].W, sizes[count - 2].H, sizes[count - 1].W, sizes[count - 1].H,
              double(sizes[count - 1].W) * sizes[count - 1].H / (double(sizes[count - 2].W) * sizes[count - 2].H),
              growth("ours", true), growth("ours", false), growth("peer", true), growth("peer", false));
  EndTable();
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 21;
  double batchMs = 20;
  std::string profile;
  int calls = 100;
  if (!ReadRoundOptions(argc, argv, "RepaintBench", rounds, batchMs, &profile, &calls)) return 2;
  UseScreensOfThreeRatios();
  int qtArgc = 1;
  TWindow windows[] = {{1, nullptr}, {1.5, nullptr}, {2, nullptr}};
  for (TWindow& w : windows) {
    w.Host = std::make_unique<DemoHost>(qtArgc, argv, 120);
    TForm* form = w.Host->Form();
    const int left = w.Ratio == 1 ? 0 : w.Ratio == 1.5 ? 10000 : 20000;
    form->SetBounds(left + 20, 20, form->Width(), form->Height());
  }
  // The demo window at the sizes of the size table, and Qt's windows beside them.
  TSize sizes[] = {{429, 291, nullptr, nullptr}, {1920, 1080, nullptr, nullptr}, {3840, 2160, nullptr, nullptr}};
  QWidget* demoWidget = windows[0].Host->FormWidget();
  const QFont labelFont = QFontFromLogFont(windows[0].Host->Form()->MyRotLab->Font()->LogFont());
  for (TSize& s : sizes) {
    QWidget* widget = demoWidget;
    if (s.W != demoWidget->width() || s.H != demoWidget->height()) {
      s.Host = std::make_unique<DemoHost>(qtArgc, argv, 120);
      TForm* form = s.Host->Form();
      form->SetBounds(30000 + 20, 20, form->Width(), form->Height());
      widget = s.Host->FormWidget();
      widget->resize(s.W, s.H);
    }
    s.Peer = std::make_unique<TDemoPeerWindow>(widget->font(), labelFont);
    s.Peer->move(30000 + 20, 20);
    s.Peer->resize(s.W, s.H);
    s.Peer->show();
  }
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  for (const TSize& s : sizes) {
    QWidget* widget = s.Host ? s.Host->FormWidget() : demoWidget;
    if (widget->width() != s.W || widget->height() != s.H || s.Peer->width() != s.W || s.Peer->height() != s.H) {
      std::fprintf(stderr, "RepaintBench: a window of %s is %d x %d, its peer %d x %d\n", s.Key().c_str(),
                   widget->width(), widget->height(), s.Peer->width(), s.Peer->height());
      return 1;
    }
  }
  for (const TWindow& w : windows)
    if (w.Host->FormWidget()->devicePixelRatioF() != w.Ratio) {
      std::fprintf(stderr, "RepaintBench: a window lies at ratio %g, not %g\n",
                   w.Host->FormWidget()->devicePixelRatioF(), w.Ratio);
      return 1;
    }

  TInterleaved sized;
  for (TSize& s : sizes) {
    TForm* form = s.Host ? s.Host->Form() : windows[0].Host->Form();
    QWidget* widget = s.Host ? s.Host->FormWidget() : demoWidget;
    QWidget* peer = s.Peer.get();
    sized.Add("peer " + s.Key(), [peer] { peer->repaint(); });
    sized.Add("ours " + s.Key(), [form, widget] {
      form->Invalidate();
      widget->repaint();
    });
  }
  if (profile.empty()) {
    sized.Run(rounds, batchMs * 1e6);
    PrintSizesTable(sized, sizes, std::size(sizes));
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
  if (!profile.empty()) {
    if (sized.Profile(profile, calls) || cases.Profile(profile, calls)) return 0;
    std::fprintf(stderr, "RepaintBench: no case %s\n", profile.c_str());
    return 2;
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
