#pragma once
// What a Qt programmer would write for the same effect as the demo window's pieces, doing
// the work ours does and no more:
//   TTurnedTextPeer: an opaque widget that paints its ground colour (silver, as the demo's
//                    label) and the turned text around a point, which a drag with the left
//                    button moves; optionally a frame;
//   TDemoPeerWindow: the demo window's widgets in Qt (the turned text above, plain labels,
//                    check boxes, scroll bar, button, combo boxes, edit field and a combo
//                    box of colour swatches) at the demo's places, on a window that paints
//                    a QLinearGradient from cream at the top to sky blue at the bottom.

#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>

#include "Colors.h"

namespace qtk::bench {

inline const QColor kPeerCream{0xFF, 0xFB, 0xF0};
inline const QColor kPeerSkyBlue{0xA6, 0xCA, 0xF0};
inline const QColor kPeerSilver{0xC0, 0xC0, 0xC0};
inline const QColor kPeerMaroon{0x80, 0, 0};

class TTurnedTextPeer : public QWidget {
 public:
  TTurnedTextPeer(const QString& text, const QFont& font, int angle, QWidget* parent = nullptr)
      : QWidget(parent), text_(text), angle_(angle) {
    setFont(font);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  void SetAngle(int angle) {
    angle_ = angle;
    update();
  }
  void SetFramed(bool framed) {
    framed_ = framed;
    update();
  }
  int Paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    ++Paints;
    QPainter p(this);
    p.fillRect(rect(), kPeerSilver);
    if (framed_) p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(kPeerMaroon);
    p.translate(at_);
    p.rotate(-angle_);
    p.drawText(0, 0, text_);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!(e->buttons() & Qt::LeftButton)) return;
    at_ = e->position().toPoint();
    update();
  }

 private:
  QString text_;
  int angle_;
  bool framed_ = false;
  QPoint at_{80, 40};
};

// A combo box of the colour selector's first 20 colours, each row a swatch and its name.
inline QComboBox* NewSwatchCombo(QWidget* parent) {
  auto* combo = new QComboBox(parent);
  for (const TColorIdent& ident : StandardColors().first(20)) {
    const TColor rgb = ColorToRGB(ident.Value);
    const QColor colour(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
    QPixmap swatch(30, 14);
    swatch.fill(colour);
    combo->addItem(QIcon(swatch), QString::fromUtf8(ident.Name.data(), static_cast<qsizetype>(ident.Name.size())),
                   colour);
  }
  return combo;
}

class TDemoPeerWindow : public QWidget {
 public:
  explicit TDemoPeerWindow(const QFont& font, const QFont& labelFont) {
    setFont(font);
    setAttribute(Qt::WA_OpaquePaintEvent);
    Label = new TTurnedTextPeer("Hello World!", labelFont, 25, this);
    Label->setGeometry(8, 32, 249, 113);
    auto label = [this](const char* text, int x, int y, int w, int h) {
      (new QLabel(text, this))->setGeometry(x, y, w, h);
    };
    label("Frame Style", 168, 208, 72, 16);
    label("Text Alignment", 8, 208, 88, 16);
    label("Background Color", 272, 128, 108, 16);
    label("You can drag the label text with the mouse", 8, 8, 247, 16);
    label("Text Angle", 8, 158, 64, 16);
    auto check = [this](const char* text, int y, int w, bool on) {
      auto* box = new QCheckBox(text, this);
      box->setGeometry(272, y, w, 17);
      box->setChecked(on);
    };
    check("AutoCenter", 32, 121, false);
    check("AntiAlias", 56, 121, true);
    check("Enabled", 80, 105, true);
    check("Transparent", 104, 121, true);
    auto* bar = new QScrollBar(Qt::Horizontal, this);
    bar->setGeometry(8, 176, 249, 20);
    bar->setRange(0, 360);
    bar->setValue(25);
    (new QPushButton("Select Font", this))->setGeometry(272, 172, 145, 25);
    auto* frames = new QComboBox(this);
    frames->addItems({"fsNone", "fsSimple", "fsLowered", "fsRaised", "fsEmbossed", "fsEngraved"});
    frames->setGeometry(168, 224, 145, 24);
    auto* alignments = new QComboBox(this);
    alignments->addItems({"Left Justified", "Right Justified", "Centered"});
    alignments->setCurrentIndex(2);
    alignments->setGeometry(8, 224, 145, 24);
    (new QLineEdit("Hello World!", this))->setGeometry(8, 256, 305, 24);
    auto* colours = NewSwatchCombo(this);
    colours->setCurrentIndex(8);  // clSilver
    colours->setGeometry(272, 144, 145, 22);
  }
  TTurnedTextPeer* Label = nullptr;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, kPeerCream);
    g.setColorAt(1, kPeerSkyBlue);
    p.fillRect(event->rect(), g);
  }
};

}  // namespace qtk::bench
