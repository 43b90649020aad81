// A program whose application object makes the QApplication (a test process makes its own).
// It makes its main form, prints the application's font and the form's font, one per line,
// and ends. By default the form is read from the test form file; with --in-code the program
// makes a form with a 20-pixel font in code, which becomes the main form when Run starts.
#include <QApplication>
#include <QFont>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "FormFixtures.h"

using namespace qtk;

namespace {
void Print(const TForm* form) {
  std::cout << QApplication::font().toString().toStdString() << "\n"
            << form->Widget()->font().toString().toStdString() << std::endl;
}
}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int qtArgc = 1;  // the QApplication keeps a reference to it
  Application->Initialize(qtArgc, argv);
  Screen->SetPixelsPerInch(120);
  if (argc > 1 && std::strcmp(argv[1], "--in-code") == 0) {
    auto* form = new TForm(Application);
    form->Font()->SetHeight(-20);
    QTimer::singleShot(0, [form] {
      Print(form);
      Application->Terminate();
    });
    Application->Run();
  } else {
    test::RegisterFixtures();
    Print(Application->CreateForm<test::TTestForm>());
  }
  std::_Exit(0);  // the process ends here; what the application owns goes with it
}
