// The Qt widgets beside their Qt peers, as a program uses them:
//   make:  a widget made in a shown window, laid out, painted and deleted again; peers:
//          QCheckBox for the switch, QLabel for the turned label, a QComboBox of 20
//          colour swatches for the colour box;
//   click: a mouse click on a switch that toggles it, with the paint it causes; peer: a
//          QCheckBox click;
//   over:  a turned label on a gradient, see-through, repainted (Qt paints the gradient
//          beneath it first; peer: a QLabel, which does not fill its background), and the
//          gradient beneath it given a new colour (the label is drawn again over it; peers:
//          the same label opaque, and the QLabel).
// Both sides are timed in interleaved rounds (Interleaved.h); the figures are medians of
// process CPU time and wall time per call, and their ratios to the peer's.
//   WidgetsBench [--rounds=N] [--batch-ms=M]
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QTest>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "Colors.h"
#include "Interleaved.h"
#include "QTK_onoffbut.h"
#include "QtkColorCombo.h"
#include "QtkGradient.h"
#include "QtkRotatedLabel.h"
#include "QtkSwitch.h"

namespace {

using namespace qtk;
using namespace qtk::bench;

void Settle() { QApplication::processEvents(); }

QComboBox* PeerColours() {
  auto* combo = new QComboBox;
  for (const TColorIdent& ident : StandardColors().first(20)) {
    QPixmap swatch(30, 14);
    swatch.fill(QColor::fromRgb(GetRValue(ident.Value), GetGValue(ident.Value), GetBValue(ident.Value)));
    combo->addItem(QIcon(swatch), QString::fromUtf8(ident.Name.data(), static_cast<qsizetype>(ident.Name.size())));
  }
  return combo;
}

// Puts a new widget in the window's layout, lets it be laid out and painted, deletes it.
void MakeIn(QWidget& window, const std::function<QWidget*()>& make) {
  QWidget* w = make();
  window.layout()->addWidget(w);
  Settle();
  window.repaint();
  delete w;
}

// A shown window filled by a gradient with `label` on it.
struct TOverGradient {
  explicit TOverGradient(QWidget* shown) : label(shown) {
    gradient = new QtkGradient(&window);
    gradient->setGeometry(0, 0, 300, 200);
    label->setParent(gradient);
    label->setGeometry(20, 20, 260, 160);
    window.resize(300, 200);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
  }
  // The gradient's first colour changes, and the frame it causes is drawn.
  void Recolour() {
    recoloured = !recoloured;
    gradient->setColorFirst(recoloured ? Qt::green : Qt::yellow);
    QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
  }
  QWidget window;
  QWidget* label;
  QtkGradient* gradient = nullptr;
  bool recoloured = false;
};

QWidget* TurnedLabel(bool transparent) {
  auto* label = new QtkRotatedLabel("Hello World!");
  label->setAngle(25);
  label->setTransparent(transparent);
  return label;
}

void Click(QWidget* target, QPoint at) {
  for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
  }
  Settle();
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int rounds = 15;
  double batchMs = 6;
  if (!ReadRoundOptions(argc, argv, "WidgetsBench", rounds, batchMs)) return 2;
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  QWidget window;
  new QVBoxLayout(&window);
  window.resize(300, 200);
  window.show();
  (void)QTest::qWaitForWindowExposed(&window);

  QWidget clicks;
  auto* row = new QVBoxLayout(&clicks);
  auto* peerCheck = new QCheckBox("Enable logging");
  auto* sw = new QtkSwitch("Enable logging");
  row->addWidget(peerCheck);
  row->addWidget(sw);
  clicks.show();
  (void)QTest::qWaitForWindowExposed(&clicks);
  QWidget* surface = sw->onOffButton()->Parent()->Widget();

  TOverGradient seeThrough(TurnedLabel(true)), opaque(TurnedLabel(false)), peerOver(new QLabel("Hello World!"));

  TInterleaved cases;
  cases.Add("peer-check", [&] { MakeIn(window, [] { return new QCheckBox("Enable logging"); }); });
  cases.Add("switch", [&] { MakeIn(window, [] { return new QtkSwitch("Enable logging"); }); });
  cases.Add("peer-label", [&] { MakeIn(window, [] { return new QLabel("Hello World!"); }); });
  cases.Add("label", [&] {
    MakeIn(window, [] {
      auto* label = new QtkRotatedLabel("Hello World!");
      label->setAngle(25);
      return label;
    });
  });
  cases.Add("peer-combo", [&] { MakeIn(window, PeerColours); });
  cases.Add("combo", [&] { MakeIn(window, [] { return new QtkColorCombo; }); });
  cases.Add("peer-click", [&] { Click(peerCheck, peerCheck->rect().center()); });
  cases.Add("click", [&] { Click(surface, sw->rect().center()); });
  cases.Add("over", [&] { seeThrough.label->repaint(); });
  cases.Add("peer-over", [&] { peerOver.label->repaint(); });
  cases.Add("beneath", [&] { seeThrough.Recolour(); });
  cases.Add("opaque-beneath", [&] { opaque.Recolour(); });
  cases.Add("peer-beneath", [&] { peerOver.Recolour(); });
  cases.Run(rounds, batchMs * 1e6);

  PrintPairTable("widgets", "case", cases,
                 {
                     {"switch: make, lay out, paint", "QCheckBox", "switch", "peer-check"},
                     {"turned label: make, lay out, paint", "QLabel", "label", "peer-label"},
                     {"colour box: make, lay out, paint", "QComboBox of 20 swatches", "combo", "peer-combo"},
                     {"switch click", "QCheckBox click", "click", "peer-click"},
                     {"see-through label on a gradient: repaint", "QLabel", "over", "peer-over"},
                     {"see-through label: new gradient colour beneath", "the label opaque", "beneath", "opaque-beneath"},
                     {"see-through label: new gradient colour beneath", "QLabel", "beneath", "peer-beneath"},
                 });
  return 0;
}
