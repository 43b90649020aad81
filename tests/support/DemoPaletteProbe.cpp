// The demo window as the demo program shows it, on the platform the environment names,
// whose application palette changes while it runs: each line "dark" or "light" on standard
// input sets the dark palette or gives the application its own again, as a program or a
// desktop theme change would. DemoOnXTest watches the window follow on a real X server.
#include <QApplication>
#include <QSocketNotifier>
#include <string>
#include <unistd.h>

#include "Forms.h"
#include "Palettes.h"
#include "mainfrm.h"

using namespace qtk;

int main(int argc, char** argv) {
  Application->Initialize(argc, argv);
  RegisterDemoClasses();
  Application->CreateForm<TForm1>();
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  std::string pending;
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buffer[64];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
      input.setEnabled(false);
      return;
    }
    pending.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
      const std::string line = pending.substr(0, end);
      if (line == "dark") QApplication::setPalette(DarkPalette());
      if (line == "light") QApplication::setPalette(QPalette());
    }
  });
  Application->Run();
  return 0;
}
