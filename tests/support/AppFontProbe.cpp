// A program whose application object makes the QApplication (a test process makes its own):
// reads the test form as its main form and prints the application's font and the form's
// font, one per line.
#include <QApplication>
#include <QFont>
#include <QWidget>
#include <cstdlib>
#include <iostream>

#include "FormFixtures.h"

using namespace qtk;

int main(int, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int qtArgc = 1;  // the QApplication keeps a reference to it
  Application->Initialize(qtArgc, argv);
  Screen->SetPixelsPerInch(120);
  test::RegisterFixtures();
  const TForm* form = Application->CreateForm<test::TTestForm>();
  std::cout << QApplication::font().toString().toStdString() << "\n"
            << form->Widget()->font().toString().toStdString() << std::endl;
  std::_Exit(0);  // the process ends here; what the application owns goes with it
}
