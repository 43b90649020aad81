// A thousand switches on one window: what each on/off button costs in memory and in time to
// make, against a thousand QCheckBoxes on a QWidget, the peer a Qt programmer would write.
// The buttons are the demo's switches (check box style, see-through, a text right of the
// glyph, 121 x 17), made by code that sets what the demo's form file stores for one, in its
// order; the check boxes carry the same text and size; both in a grid of 25 columns on a
// window.
//   made:    the controls made, given their parent and set up; the window not shown;
//   painted: the window shown and painted once, and every control painted on it.
// Memory is the growth of the heap (malloc's bytes in use, mapped blocks included) per
// control, time the wall and process CPU time per control to make them. Each round makes
// and frees one thousand of each, in turns; figures are medians over the rounds, ratios
// divide two medians (the QCheckBox row reads 1.0x).
//   ManyButtonsBench [--rounds=N] [--count=N]
#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

#include "Interleaved.h"
#include "QTK_onoffbut.h"

namespace {

using namespace qtk;
using namespace qtk::bench;

double HeapBytes() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd);
}

void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

constexpr int kColumns = 25;
constexpr int kWidth = 121, kHeight = 17;

// A windowed control with its (hidden) top-level widget.
class THost : public TWinControl {
 public:
  THost(int width, int height) : TWinControl(nullptr) {
    SetBounds(0, 0, width, height);
    CreateHandle();
  }
};

// One round's figures for one side.
struct TSample {
  double MadeBytes, PaintedBytes, Wall, Cpu;  // per control
};

TSample Buttons(int count) {
  TSample s{};
  auto host = std::make_unique<THost>(kColumns * (kWidth + 4), (count / kColumns + 1) * (kHeight + 4));
  const double heap = HeapBytes(), wall = WallNanoseconds(), cpu = ProcessCpuNanoseconds();
  for (int i = 0; i < count; ++i) {
    auto* b = new TOnOffBut(host.get());
    b->SetParent(host.get());
    // What the demo's form file stores for a switch, in the order it stores it.
    b->SetBounds(i % kColumns * (kWidth + 4), i / kColumns * (kHeight + 4), kWidth, kHeight);
    b->SetAutoCenter(false);
    b->SetButtonStyle(TOnOffButStyle::oobsCheckbox);
    b->SetFrameStyle(TFrameStyle::fsNone);
    b->SetLeftSpace(2);
    b->SetMouseAction(TOOButMouseAction::oomaPlain);
    b->SetOnOff(false);
    b->SetRightText("AutoCenter");
    b->SetTopSpace(0);
    b->SetTransparent(true);
  }
  s.Wall = (WallNanoseconds() - wall) / count;
  s.Cpu = (ProcessCpuNanoseconds() - cpu) / count;
  s.MadeBytes = (HeapBytes() - heap) / count;
  host->Widget()->show();
  (void)QTest::qWaitForWindowExposed(host->Widget());
  Settle();
  s.PaintedBytes = (HeapBytes() - heap) / count;
  host.reset();
  Settle();
  return s;
}

TSample CheckBoxes(int count) {
  TSample s{};
  auto window = std::make_unique<QWidget>();
  window->resize(kColumns * (kWidth + 4), (count / kColumns + 1) * (kHeight + 4));
  const double heap = HeapBytes(), wall = WallNanoseconds(), cpu = ProcessCpuNanoseconds();
  for (int i = 0; i < count; ++i) {
    auto* box = new QCheckBox("AutoCenter", window.get());
    box->setGeometry(i % kColumns * (kWidth + 4), i / kColumns * (kHeight + 4), kWidth, kHeight);
  }
  s.Wall = (WallNanoseconds() - wall) / count;
  s.Cpu = (ProcessCpuNanoseconds() - cpu) / count;
  s.MadeBytes = (HeapBytes() - heap) / count;
  window->show();
  (void)QTest::qWaitForWindowExposed(window.get());
  Settle();
  s.PaintedBytes = (HeapBytes() - heap) / count;
  window.reset();
  Settle();
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int rounds = 11, count = 1000;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--rounds=", 0) == 0) rounds = std::max(1, std::atoi(a.c_str() + 9));
    else if (a.rfind("--count=", 0) == 0) count = std::max(kColumns, std::atoi(a.c_str() + 8));
    else {
      std::fprintf(stderr, "usage: ManyButtonsBench [--rounds=N] [--count=N]\n");
      return 2;
    }
  }
  QApplication app(argc, argv);
  (void)Buttons(count);  // the first of each reads strips, fonts and styles
  (void)CheckBoxes(count);
  std::vector<TSample> ours, peers;
  for (int r = 0; r < rounds; ++r) {
    if (r % 2) {
      ours.push_back(Buttons(count));
      peers.push_back(CheckBoxes(count));
    } else {
      peers.push_back(CheckBoxes(count));
      ours.push_back(Buttons(count));
    }
  }
  auto median = [](const std::vector<TSample>& v, double TSample::*field) {
    std::vector<double> x;
    for (const TSample& s : v) x.push_back(s.*field);
    return MedianOf(x);
  };
  BeginTable("many-buttons");
  std::printf("| %d controls on a window | memory each, made | memory each, painted | time to make each, CPU / wall |\n",
              count);
  std::printf("|---|---:|---:|---:|\n");
  const double qm = median(peers, &TSample::MadeBytes), qp = median(peers, &TSample::PaintedBytes);
  const double qc = median(peers, &TSample::Cpu), qw = median(peers, &TSample::Wall);
  const double om = median(ours, &TSample::MadeBytes), op = median(ours, &TSample::PaintedBytes);
  const double oc = median(ours, &TSample::Cpu), ow = median(ours, &TSample::Wall);
  std::printf("| `QCheckBox` (baseline) | %.1f KiB, 1.00x | %.1f KiB, 1.00x | %.1f / %.1f us, 1.00x / 1.00x |\n", qm / 1024,
              qp / 1024, qc / 1e3, qw / 1e3);
  std::printf("| on/off button, the demo's switch | %.1f KiB, %.2fx | %.1f KiB, %.2fx | %.1f / %.1f us, %.2fx / %.2fx |\n",
              om / 1024, om / qm, op / 1024, op / qp, oc / 1e3, ow / 1e3, oc / qc, ow / qw);
  EndTable();
  return 0;
}
