// The suite's Qt widgets as a Qt program uses them: a switch in a layout with a connected
// signal, and (given a .ui file) a Designer form that QUiLoader builds through the
// installed plugin (found through QT_PLUGIN_PATH). Exits 0 when both work.
#include <QApplication>
#include <QFile>
#include <QUiLoader>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>
#include <qtk/QtkColorCombo.h>
#include <qtk/QtkGradient.h>
#include <qtk/QtkRotatedLabel.h>
#include <qtk/QtkSwitch.h>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* logging = new QtkSwitch(QStringLiteral("Enable logging"));
  layout->addWidget(logging);
  bool heard = false;
  QObject::connect(logging, &QtkSwitch::toggled, [&](bool on) { heard = on; });
  window.show();
  app.processEvents();
  logging->click();
  if (!heard || logging->width() < logging->sizeHint().width()) {
    std::fprintf(stderr, "qtk-widgets-consumer: the switch did not toggle or is cut\n");
    return 1;
  }
  if (argc < 2) return 0;

  QFile file(QString::fromLocal8Bit(argv[1]));
  if (!file.open(QIODevice::ReadOnly)) return 1;
  QUiLoader loader;
  std::unique_ptr<QWidget> form(loader.load(&file));
  if (!form) {
    std::fprintf(stderr, "qtk-widgets-consumer: %s\n", qPrintable(loader.errorString()));
    return 1;
  }
  auto* label = form->findChild<QtkRotatedLabel*>(QStringLiteral("label"));
  auto* lamp = form->findChild<QtkSwitch*>(QStringLiteral("lamp"));
  if (!label || label->angle() != 25 || !lamp || lamp->buttonStyle() != QtkSwitch::LedRedGreen ||
      !form->findChild<QtkGradient*>() || !form->findChild<QtkColorCombo*>()) {
    std::fprintf(stderr, "qtk-widgets-consumer: the plugin did not make the form's widgets\n");
    return 1;
  }
  return 0;
}
