// The README's Qt example: a window that Qt Designer laid out (widgets.ui, compiled by uic)
// from the suite's four widgets, wired with signals and slots. With --shot OUT.png it
// renders the window to OUT.png and exits.
#include <QApplication>
#include <QImage>
#include <QSlider>
#include <cstring>

#include "ui_widgets.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  Ui::WidgetsWindow ui;
  ui.setupUi(&window);

  QObject::connect(ui.angle, &QSlider::valueChanged, ui.label, &QtkRotatedLabel::setAngle);
  QObject::connect(ui.label, &QtkRotatedLabel::angleChanged, ui.angle, &QSlider::setValue);
  QObject::connect(ui.smooth, &QtkSwitch::toggled, ui.label, &QtkRotatedLabel::setAntiAlias);
  QObject::connect(ui.lamp, &QtkSwitch::toggled, ui.label, [&](bool opaque) { ui.label->setTransparent(!opaque); });
  QObject::connect(ui.colours, &QtkColorCombo::colorChanged, ui.label, &QtkRotatedLabel::setColor);
  ui.colours->setColor(ui.label->color());

  window.show();
  if (argc == 3 && std::strcmp(argv[1], "--shot") == 0) {
    app.processEvents();
    return window.grab().toImage().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
  }
  return app.exec();
}
