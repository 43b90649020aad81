// The demo: one window with a rotated label and the controls that change it.
//   qtk-demo [--first-frame]   the option ends the program once the window is first painted
#include <QApplication>
#include <QTimer>
#include <cstring>

#include "FirstFrame.h"
#include "Forms.h"
#include "PrefaultHeap.h"
#include "mainfrm.h"

using namespace qtk;

int main(int argc, char** argv) {
  PrefaultHeap(std::size_t{1} << 20);  // about what start-up allocates
  const bool firstFrame = argc > 1 && std::strcmp(argv[argc - 1], "--first-frame") == 0;
  if (firstFrame) --argc;
  Application->Initialize(argc, argv);
  if (firstFrame) QuitAfterFirstPaint();
  RegisterDemoClasses();
  Application->CreateForm<TForm1>();
  Application->Run();
  return 0;
}
