// The demo's form inside an ordinary Qt main window, with a menu and a status bar of Qt's own.
// View > Dark gives the window a dark palette, which the hosted form follows at once.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <qtk/FormHost.h>
#include <qtk/Palettes.h>

#include "mainfrm.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);  // the program's own application object
  qtk::Application->Initialize(argc, argv);
  qtk::RegisterDemoClasses();

  QMainWindow window;
  window.setWindowTitle("Demo form in a Qt main window");
  window.menuBar()->addMenu("&File")->addAction("&Quit", &app, &QApplication::quit);
  QAction* dark = window.menuBar()->addMenu("&View")->addAction("&Dark");
  dark->setCheckable(true);
  QObject::connect(dark, &QAction::toggled, &window, [&window](bool on) {
    window.setPalette(on ? qtk::DarkPalette() : QPalette());  // the window's own: menus, status bar, form
  });
  auto* host = new qtk::TFormHost(qtk::Application->CreateForm<qtk::TForm1>());
  window.setCentralWidget(host);  // the window owns the host, the host the form
  window.statusBar()->showMessage("Drag the label's text with the mouse");
  window.show();
  return app.exec();
}
