// The start-up baseline: a Qt Widgets hello world, a window with a label, shown and painted
// once, then the program ends.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "FirstFrame.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  qtk::QuitAfterFirstPaint();
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(new QLabel("Hello World!"));
  window.show();
  return QApplication::exec();
}
