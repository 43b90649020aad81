// The cost of one user event on the demo window, beside what a Qt programmer would write
// for the same effect:
//   label drag:      a mouse move with the button held over the rotated label, which moves
//                    its text; peer: an opaque QWidget of the label's size that paints
//                    silver and the turned text at the pointer (QtPeers.h), repainted on
//                    each mouse move;
//   scroll-bar step: one step of the angle scroll bar, which turns the label's text; peer:
//                    a QScrollBar step that turns the peer's text and repaints it;
//   switch click:    a click on an on/off button (check box style); peer: a QCheckBox click;
//   colour pick:     the next or previous row of the colour selector picked with the
//                    keyboard, which recolours the label; peer: a QComboBox of the same 20
//                    colours, each with its swatch, whose pick recolours a QLabel of the
//                    label's size and text;
//   style pick:      the same with the frame style combo box, which restyles the label;
//                    peer: a QComboBox pick that frames the peer's turned text.
// Each event is sent through QTest to the window and followed by the event processing
// that paints the result. Both sides of an interaction are timed in interleaved rounds
// (Interleaved.h); the figures are medians of process CPU time and of wall time per event,
// and their ratios to the Qt peer's (the peer's row reads 1.0x).
//   InteractionBench [--rounds=N] [--batch-ms=M] [--profile=CASE [--calls=N]]
// --profile calls one case N times (100 by default) untimed and prints nothing, for a
// profiler: "drag", "peer-drag", "scroll", "switch", "pick", "colour", "peer-colour", ...
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "DemoHost.h"
#include "Interleaved.h"
#include "QTK_onoffbut.h"
#include "QtPeers.h"

namespace {

using namespace qtk;
using namespace qtk::bench;

void Settle() { QApplication::processEvents(); }

// A windowed control shown as a top-level window, holding one on/off button.
class TSwitchHost : public TWinControl {
 public:
  TOnOffBut* but_;
  TSwitchHost() : TWinControl(nullptr) {
    SetBounds(0, 0, 160, 40);
    but_ = new TOnOffBut(this);
    but_->SetParent(this);
    but_->SetBounds(8, 8, 121, 17);
    but_->SetTransparent(true);
    but_->SetAutoCenter(false);
    but_->SetButtonStyle(TOnOffButStyle::oobsCheckbox);
    but_->SetFrameStyle(TFrameStyle::fsNone);
    but_->SetRightText("AutoCenter");
    but_->SetLeftSpace(2);
    but_->SetTopSpace(0);
    CreateHandle();
    Widget()->show();
    (void)QTest::qWaitForWindowExposed(Widget());
  }

};


}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int rounds = 15;
  double batchMs = 6;
  std::string profile;
  int calls = 100;
  if (!ReadRoundOptions(argc, argv, "InteractionBench", rounds, batchMs, &profile, &calls)) return 2;
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  DemoHost host(qtArgc, argv, 120);
  TForm1* form = host.Form();

  // The peers, each in its own top-level window.
  const TRect lab = form->MyRotLab->BoundsRect();
  QWidget peerWindow;
  const QFont labelFont = QFontFromLogFont(form->MyRotLab->Font()->LogFont());
  auto* peer = new TTurnedTextPeer("Hello World!", labelFont, 25);
  peer->setParent(&peerWindow);
  peer->setGeometry(0, 0, static_cast<int>(lab.Width()), static_cast<int>(lab.Height()));
  auto* peerBar = new QScrollBar(Qt::Horizontal, &peerWindow);
  peerBar->setGeometry(0, static_cast<int>(lab.Height()) + 4, 200, 16);
  peerBar->setRange(0, 360);
  QObject::connect(peerBar, &QScrollBar::valueChanged, peer, &TTurnedTextPeer::SetAngle);
  auto* peerCombo = new QComboBox(&peerWindow);
  peerCombo->setGeometry(0, static_cast<int>(lab.Height()) + 24, 140, 24);
  peerCombo->addItems({"fsNone", "fsSimple", "fsLowered", "fsRaised", "fsEmbossed", "fsEngraved"});
  QObject::connect(peerCombo, &QComboBox::activated, peer, [peer](int i) { peer->SetFramed(i != 0); });
  auto* peerColours = NewSwatchCombo(&peerWindow);
  peerColours->setGeometry(0, static_cast<int>(lab.Height()) + 52, 145, 22);
  auto* peerRecoloured = new QLabel("Hello World!", &peerWindow);
  peerRecoloured->setFont(labelFont);
  peerRecoloured->setAutoFillBackground(true);
  peerRecoloured->setGeometry(0, static_cast<int>(lab.Height()) + 80, static_cast<int>(lab.Width()),
                              static_cast<int>(lab.Height()));
  QObject::connect(peerColours, &QComboBox::activated, peerRecoloured, [peerRecoloured, peerColours](int i) {
    QPalette palette = peerRecoloured->palette();
    palette.setColor(QPalette::Window, peerColours->itemData(i).value<QColor>());
    peerRecoloured->setPalette(palette);
  });
  peerWindow.resize(static_cast<int>(lab.Width()) + 8, 2 * static_cast<int>(lab.Height()) + 88);
  peerWindow.show();
  (void)QTest::qWaitForWindowExposed(&peerWindow);
  QCheckBox peerCheck("AutoCenter");
  peerCheck.resize(121, 17);
  peerCheck.show();
  (void)QTest::qWaitForWindowExposed(&peerCheck);
  TSwitchHost switchHost;

  // Label drag: press on the label once, then move between two points inside it. The
  // events go straight to each widget, so that neither window grabs the other's mouse.
  auto mouse = [](QWidget* w, QEvent::Type type, QPoint at) {
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  };
  QWidget* surface = host.FormWidget();
  const QPoint labIn(lab.Left + 60, lab.Top + 40);
  mouse(surface, QEvent::MouseButtonPress, labIn);
  mouse(peer, QEvent::MouseButtonPress, QPoint(60, 40));
  Settle();
  int toggles = 0, peerToggles = 0, moves = 0, peerMoves = 0;
  TInterleaved cases;
  cases.Add("peer-drag", [&] {
    const int odd = ++peerMoves & 1;
    mouse(peer, QEvent::MouseMove, QPoint(60 + odd * 7, 40 + odd * 3));
    Settle();
  });
  cases.Add("drag", [&] {
    const int odd = ++moves & 1;
    mouse(surface, QEvent::MouseMove, labIn + QPoint(odd * 7, odd * 3));
    Settle();
  });

  auto* bar = qobject_cast<QScrollBar*>(host.ComponentWidget("SBarAngle"));
  auto* combo = qobject_cast<QComboBox*>(host.ComponentWidget("ComboBox1"));
  auto* colours = qobject_cast<QComboBox*>(host.ComponentWidget("CSelBakColor"));
  if (!bar || !combo || !colours) {
    std::fprintf(stderr, "InteractionBench: the demo window lacks its scroll bar, combo box or colour selector\n");
    return 1;
  }
  // Up and down by turns, away from either end.
  auto step = [](QScrollBar* b) {
    b->triggerAction(b->value() % 2 == 0 ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
    Settle();
  };
  bar->setValue(30);
  peerBar->setValue(30);
  Settle();
  cases.Add("peer-scroll", [&] { step(peerBar); });
  cases.Add("scroll", [&] { step(bar); });

  auto click = [&mouse](QWidget* w, QPoint at) {
    mouse(w, QEvent::MouseButtonPress, at);
    mouse(w, QEvent::MouseButtonRelease, at);
    Settle();
  };
  QObject::connect(&peerCheck, &QCheckBox::toggled, [&] { ++peerToggles; });
  cases.Add("peer-switch", [&] { click(&peerCheck, QPoint(8, 8)); });
  cases.Add("switch", [&] {
    const bool was = switchHost.but_->OnOff();
    click(switchHost.Widget(), QPoint(14, 14));  // on the glyph
    toggles += switchHost.but_->OnOff() != was;
  });

  auto pick = [](QComboBox* c) {
    QTest::keyClick(c, c->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Up);
    Settle();
  };
  combo->setCurrentIndex(0);
  peerCombo->setCurrentIndex(0);
  cases.Add("peer-pick", [&] { pick(peerCombo); });
  cases.Add("pick", [&] { pick(combo); });
  colours->setCurrentIndex(0);
  peerColours->setCurrentIndex(0);
  cases.Add("peer-colour", [&] { pick(peerColours); });
  int recolours = 0;
  cases.Add("colour", [&] {
    const TColor was = form->MyRotLab->Color();
    pick(colours);
    recolours += form->MyRotLab->Color() != was;
  });

  if (!profile.empty()) {
    if (cases.Profile(profile, calls)) return 0;
    std::fprintf(stderr, "InteractionBench: no case %s\n", profile.c_str());
    return 2;
  }
  cases.Run(rounds, batchMs * 1e6);
  std::fprintf(stderr, "peer: %d paints for %d moves, %d toggles; ours: %d moves, %d toggles, %d recolours\n",
               peer->Paints, peerMoves, peerToggles, moves, toggles, recolours);

  PrintPairTable("interaction", "event", cases,
                 {
                     {"label drag (mouse move)", "opaque QWidget: silver and turned text at the pointer", "drag",
                      "peer-drag"},
                     {"scroll-bar step", "QScrollBar step turning the turned text", "scroll", "peer-scroll"},
                     {"switch click (on/off button)", "QCheckBox click", "switch", "peer-switch"},
                     {"colour pick (colour selector)", "QComboBox of 20 swatches: pick recolours a QLabel", "colour",
                      "peer-colour"},
                     {"style pick (combo box)", "QComboBox pick", "pick", "peer-pick"},
                 });
  mouse(surface, QEvent::MouseButtonRelease, labIn);
  return 0;
}
