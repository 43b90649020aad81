// The demo: one window with a rotated label and the controls that change it.
#include "Forms.h"
#include "mainfrm.h"

using namespace qtk;

int main(int argc, char** argv) {
  Application->Initialize(argc, argv);
  RegisterDemoClasses();
  Application->CreateForm<TForm1>();
  Application->Run();
  return 0;
}
