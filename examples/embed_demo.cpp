// The demo's form inside an ordinary Qt main window, with a menu and a status bar of Qt's own.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <qtk/FormHost.h>

#include "mainfrm.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);  // the program's own application object
  qtk::Application->Initialize(argc, argv);
  qtk::RegisterDemoClasses();

  QMainWindow window;
  window.setWindowTitle("Demo form in a Qt main window");
  window.menuBar()->addMenu("&File")->addAction("&Quit", &app, &QApplication::quit);
  auto* host = new qtk::TFormHost(qtk::Application->CreateForm<qtk::TForm1>());
  window.setCentralWidget(host);  // the window owns the host, the host the form
  window.statusBar()->showMessage("Drag the label's text with the mouse");
  window.show();
  return app.exec();
}
