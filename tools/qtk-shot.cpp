// qtk-shot: loads the demo window headlessly, runs scripted user actions on it and
// writes its client area to a PNG file.
//
//   qtk-shot [--ppi N] [--scale R] [--palette light|dark] [--dump] OUT.png [ACTION ...]
//
// --scale R shows the window as a screen of device pixel ratio R (1 to 4, fractional too)
// does: the PNG holds its device pixels; the actions' coordinates stay logical.
//
// Actions (X, Y in the form's client coordinates):
//   set:NAME.PROP=VALUE   set a published property (VALUE in form-file syntax)
//   press:X,Y move:X,Y release:X,Y click:X,Y dblclick:X,Y   left mouse button
//   rclick:X,Y            right button press and release (opens the popup menu there)
//   hover:X,Y             the pointer rests at X,Y until the tooltip shows; standard error
//                         gets 'hover:X,Y: hint "TEXT"' or 'hover:X,Y: no hint'
//   focus:NAME            windowed control NAME takes the keyboard focus
//   key:KEY               one key press and release in the focused control: Tab, Backtab,
//                         Return, Enter, Escape, Space, Backspace, Delete, Insert, Up, Down,
//                         Left, Right, Home, End, PageUp, PageDown, F1 .. F12 or one
//                         character (any Unicode character), after any of Shift+, Ctrl+, Alt+
//   type:TEXT             each character (any Unicode text, control characters included) as
//                         a key press and release with the character as its text, in the
//                         focused control (an open drop-down list has the focus), one right
//                         after another
//   wait:MS               a pause of MS milliseconds (0 .. 60000) before the next action
//   select:NAME=INDEX     the user picks row INDEX of combo box NAME
//   scroll:NAME=POS       the user drags scroll bar NAME to POS
//   resize:W,H            the client area becomes W x H
//   palette:light|dark    the application palette changes (the window follows at once)
//   dialog:accept         answers the modal dialog or popup menu that the action before
//   dialog:cancel         opened: accept confirms what the dialog holds, cancel cancels it.
//                         A program's popup menu (a control's PopupMenu) accepts by choosing
//                         its first enabled item; a widget's own menu (the edit field's, the
//                         scroll bar's) is closed without a choice either way. A dialog or
//                         menu with no answer after its action is cancelled at once, with a
//                         note on standard error.
//   menu:CAPTION          answers the popup menu that the action before opened by choosing
//                         the enabled item CAPTION (without its '&', any case; submenus are
//                         searched too)
// Exit status: 0 the PNG is written; 1 a failure of the demo or of writing the file; 2 a bad
// argument (the message names it) or an empty client area; nothing is written then.

#include <QByteArray>
#include <QImage>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <optional>
#include <string>

#include "DemoHost.h"
#include "PngFile.h"
#include "PrefaultHeap.h"
#include "ShotDriver.h"

using namespace qtk;

namespace {

// The offscreen platform's notes about window activation are noise for a headless run.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (message.contains("This plugin does not support") || message.contains("XDG_RUNTIME_DIR")) return;
  if (type != QtDebugMsg) std::cerr << message.toStdString() << "\n";
}

constexpr const char* kUsage =
    "usage: qtk-shot [--ppi N] [--scale R] [--palette light|dark] [--dump] OUT.png [ACTION ...]\n"
    "Loads the demo window headlessly, runs the actions in order and writes the client area to\n"
    "OUT.png.\n"
    "  --ppi N               screen resolution in pixels per inch, 24 .. 960 (default 120)\n"
    "  --scale R             the screen's device pixel ratio, 1 .. 4, fractional too (default 1):\n"
    "                        OUT.png holds the window's device pixels, R times its size\n"
    "  --palette NAME        the application palette from the start: light (the default: the\n"
    "                        classic grey system colours) or dark (the suite's dark palette)\n"
    "  --dump                also print the form as the form writer streams it, to standard output\n"
    "  -h, --help            print this help and exit\n"
    "Actions (X, Y in the form's client coordinates):\n"
    "  set:NAME.PROP=VALUE   set a published property; VALUE in form-file syntax:\n"
    "                        set:MyRotLab.Caption='Hi'  set:MyRotLab.Font.Color=clRed\n"
    "  press:X,Y move:X,Y release:X,Y click:X,Y dblclick:X,Y   left mouse button\n"
    "  rclick:X,Y            right button press and release (opens the popup menu there)\n"
    "  hover:X,Y             the pointer rests at X,Y until the tooltip shows; prints\n"
    "                        'hover:X,Y: hint \"TEXT\"' or 'hover:X,Y: no hint' on standard error\n"
    "  focus:NAME            windowed control NAME takes the keyboard focus\n"
    "  key:KEY               one key press and release in the focused control: Tab, Backtab,\n"
    "                        Return, Enter, Escape, Space, Backspace, Delete, Insert, Up, Down,\n"
    "                        Left, Right, Home, End, PageUp, PageDown, F1 .. F12 or one\n"
    "                        character, after any of Shift+, Ctrl+, Alt+\n"
    "  type:TEXT             each character as a key in the focused control (an error when no\n"
    "                        control has the focus)\n"
    "  wait:MS               a pause of MS milliseconds (0 .. 60000) before the next action\n"
    "  select:NAME=INDEX     the user picks row INDEX of combo box NAME\n"
    "  scroll:NAME=POS       the user drags scroll bar NAME to POS\n"
    "  resize:W,H            the client area becomes W x H\n"
    "  palette:light|dark    switches the application palette; the window repaints in it\n"
    "  dialog:accept         answers the modal dialog or popup menu that the action before\n"
    "  dialog:cancel         opened (one left without an answer is cancelled); accepting a\n"
    "                        control's popup menu chooses its first enabled item, a widget's\n"
    "                        own menu closes either way\n"
    "  menu:CAPTION          answers the popup menu that the action before opened with its\n"
    "                        enabled item CAPTION (without '&', any case, submenus too)\n"
    "Exit status: 0 the PNG is written; 1 a failure of the demo or of writing the file; 2 a bad\n"
    "argument or an empty client area (nothing is written then).\n";

// Ends the run once the PNG and the dump are out. The system takes back the window, its
// fonts and Qt at once, faster than their destructors would give them back one by one.
// The sanitizer build tears down as usual, so that its leak check sees every run.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kFastExit = false;
#else
constexpr bool kFastExit = true;
#endif
int Finish() {
  std::cout.flush();
  std::fflush(nullptr);
  if (kFastExit) std::_Exit(0);
  return 0;
}

int Usage(const std::string& message) {
  std::cerr << "qtk-shot: " << message << "\n"
            << "usage: qtk-shot [--ppi N] [--scale R] [--palette light|dark] [--dump] OUT.png [ACTION ...]\n";
  return 2;
}

// A device pixel ratio from 1 to 4: a plain decimal number, nothing after it.
std::optional<double> ParseScale(const char* text) {
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(v >= 1 && v <= 4)) return std::nullopt;
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  qInstallMessageHandler(QuietMessages);
  int ppi = 120;
  double scale = 1;
  bool dump = false;
  std::optional<QPalette> palette;
  std::string out;
  std::deque<std::string> actions;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (a == "--ppi") {
      const auto v = i + 1 < argc ? ParseInt(argv[i + 1]) : std::nullopt;
      if (!v || *v < 24 || *v > 960) return Usage("--ppi: expected a whole number from 24 to 960");
      ppi = *v;
      ++i;
    } else if (a == "--palette") {
      palette = i + 1 < argc ? NamedPalette(argv[i + 1]) : std::nullopt;
      if (!palette) return Usage("--palette: expected light or dark");
      ++i;
    } else if (a == "--scale") {
      const auto v = i + 1 < argc ? ParseScale(argv[i + 1]) : std::nullopt;
      if (!v) return Usage("--scale: expected a number from 1 to 4");
      scale = *v;
      ++i;
    } else if (a == "--dump") {
      dump = true;
    } else if (out.empty()) {
      if (a.rfind("--", 0) == 0) return Usage(a + ": unknown option");
      out = a;
    } else {
      actions.push_back(a);
    }
  }
  if (out.empty()) return Usage("missing OUT.png");
  // Qt scales the window by the ratio asked for, and by nothing else the environment says.
  setenv("QT_SCALE_FACTOR", QByteArray::number(scale, 'g', 17).constData(), 1);
  unsetenv("QT_SCREEN_SCALE_FACTORS");
  unsetenv("QT_ENABLE_HIGHDPI_SCALING");

  try {
    PrefaultHeap(std::size_t{1} << 20);  // about what start-up allocates
    // The application object makes the QApplication, which keeps a reference to its count.
    static int qtArgc = 1;
    DemoHost host(qtArgc, argv, ppi, palette ? &*palette : nullptr);
    ShotDriver driver(host, [](const std::string& note) { std::cerr << "qtk-shot: " << note << "\n"; });
    while (!actions.empty()) driver.Step(actions);
    const QImage shot = host.Shown();
    if (dump) std::cout << host.Dump();
    if (shot.isNull()) {
      const QSize size = host.FormWidget()->size();
      std::cerr << "qtk-shot: the client area is empty (" << size.width() << " x " << size.height()
                << "); nothing to write\n";
      return 2;
    }
    PrefaultHeap(std::size_t{320} << 10);  // the PNG encoder's working memory, about 270 KiB
    if (std::string error; !WritePngFile(shot, out, error)) {
      std::cerr << "qtk-shot: " << out << ": " << error << "\n";
      return 1;
    }
    return Finish();
  } catch (const ShotError& e) {
    std::cerr << "qtk-shot: " << e.argument << ": " << e.message << "\n";
    return 2;
  } catch (const Exception& e) {
    std::cerr << "qtk-shot: " << e.what() << "\n";
    return 1;
  }
}
