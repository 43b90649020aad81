// qtk-shot: loads the demo window headlessly, runs scripted user actions on it and
// writes its client area to a PNG file.
//
//   qtk-shot [--ppi N] [--dump] OUT.png [ACTION ...]
//
// Actions (X, Y in the form's client coordinates):
//   set:NAME.PROP=VALUE   set a published property (VALUE in form-file syntax)
//   press:X,Y move:X,Y release:X,Y click:X,Y dblclick:X,Y   left mouse button
//   rclick:X,Y            right button press and release
//   type:TEXT             key presses into the focused control
//   select:NAME=INDEX     the user picks row INDEX of combo box NAME
//   scroll:NAME=POS       the user drags scroll bar NAME to POS
//   resize:W,H            the client area becomes W x H
// A bad argument exits with status 2 and a message naming it; nothing is written.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "DemoHost.h"
#include "PngFile.h"

using namespace qtk;

namespace {

struct UsageError {
  std::string argument;
  std::string message;
};

std::optional<int> ParseInt(std::string_view s) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

QPoint ParsePoint(const std::string& arg, std::string_view text) {
  const auto comma = text.find(',');
  if (comma != std::string_view::npos) {
    auto x = ParseInt(text.substr(0, comma));
    auto y = ParseInt(text.substr(comma + 1));
    if (x && y) return {*x, *y};
  }
  throw UsageError{arg, "expected two integers X,Y"};
}

// NAME=VALUE
std::pair<std::string, std::string> ParseAssignment(const std::string& arg, std::string_view text) {
  const auto eq = text.find('=');
  if (eq == std::string_view::npos || eq == 0) throw UsageError{arg, "expected NAME=VALUE"};
  return {std::string(text.substr(0, eq)), std::string(text.substr(eq + 1))};
}

void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

class Driver {
 public:
  explicit Driver(DemoHost& host) : host_(host) {}

  void Run(const std::string& arg) {
    const auto colon = arg.find(':');
    if (colon == std::string::npos) throw UsageError{arg, "unknown action (expected KIND:ARGUMENTS)"};
    try {
      Perform(arg, arg.substr(0, colon), std::string_view(arg).substr(colon + 1));
    } catch (const Exception& e) {
      throw UsageError{arg, e.what()};
    }
    Settle();
  }

 private:
  void Perform(const std::string& arg, const std::string& kind, std::string_view rest) {
    if (kind == "set") {
      auto [path, value] = ParseAssignment(arg, rest);
      host_.SetProperty(path, value);
    } else if (kind == "press") {
      QTest::mousePress(Window(), Qt::LeftButton, {}, ParsePoint(arg, rest));
    } else if (kind == "move") {
      QTest::mouseMove(Window(), ParsePoint(arg, rest));
    } else if (kind == "release") {
      QTest::mouseRelease(Window(), Qt::LeftButton, {}, ParsePoint(arg, rest));
    } else if (kind == "click") {
      QTest::mouseClick(Window(), Qt::LeftButton, {}, ParsePoint(arg, rest));
    } else if (kind == "dblclick") {
      QTest::mouseDClick(Window(), Qt::LeftButton, {}, ParsePoint(arg, rest));
    } else if (kind == "rclick") {
      QTest::mouseClick(Window(), Qt::RightButton, {}, ParsePoint(arg, rest));
    } else if (kind == "type") {
      QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : host_.FormWidget();
      QTest::keyClicks(target, QString::fromStdString(std::string(rest)));
    } else if (kind == "select") {
      auto [name, value] = ParseAssignment(arg, rest);
      Select(arg, name, value);
    } else if (kind == "scroll") {
      auto [name, value] = ParseAssignment(arg, rest);
      Scroll(arg, name, value);
    } else if (kind == "resize") {
      const QPoint size = ParsePoint(arg, rest);
      if (size.x() < 1 || size.y() < 1 || size.x() > 10000 || size.y() > 10000)
        throw UsageError{arg, "size must be between 1 and 10000"};
      host_.FormWidget()->resize(size.x(), size.y());
    } else {
      throw UsageError{arg, "unknown action '" + kind + "'"};
    }
  }

  QWindow* Window() { return host_.FormWidget()->windowHandle(); }

  template <class W>
  W* WidgetOf(const std::string& arg, const std::string& name, const char* what) {
    QWidget* widget = host_.ComponentWidget(name);
    if (!widget) throw UsageError{arg, "no windowed component named '" + name + "'"};
    auto* typed = qobject_cast<W*>(widget);
    if (!typed) throw UsageError{arg, "'" + name + "' is not a " + what};
    return typed;
  }

  // Opens the list and clicks the row, as a user does.
  void Select(const std::string& arg, const std::string& name, const std::string& value) {
    auto* combo = WidgetOf<QComboBox>(arg, name, "combo box");
    const auto index = ParseInt(value);
    if (!index || *index < 0 || *index >= combo->count())
      throw UsageError{arg, "row must be an integer from 0 to " + std::to_string(combo->count() - 1)};
    combo->showPopup();
    Settle();
    QAbstractItemView* view = combo->view();
    const QRect row = view->visualRect(view->model()->index(*index, combo->modelColumn()));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
    Settle();
    if (view->isVisible()) combo->hidePopup();
  }

  // Drags the thumb to the position, as a user does.
  void Scroll(const std::string& arg, const std::string& name, const std::string& value) {
    auto* bar = WidgetOf<QScrollBar>(arg, name, "scroll bar");
    const auto pos = ParseInt(value);
    if (!pos || *pos < bar->minimum() || *pos > bar->maximum())
      throw UsageError{arg, "position must be an integer from " + std::to_string(bar->minimum()) + " to " +
                                std::to_string(bar->maximum())};
    bar->setSliderDown(true);
    bar->setSliderPosition(*pos);
    bar->setSliderDown(false);
  }

  DemoHost& host_;
};

// The offscreen platform's notes about window activation are noise for a headless run.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (message.contains("This plugin does not support") || message.contains("XDG_RUNTIME_DIR")) return;
  if (type != QtDebugMsg) std::cerr << message.toStdString() << "\n";
}

int Usage(const std::string& message) {
  std::cerr << "qtk-shot: " << message << "\n"
            << "usage: qtk-shot [--ppi N] [--dump] OUT.png [ACTION ...]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  qInstallMessageHandler(QuietMessages);
  int ppi = 120;
  bool dump = false;
  std::string out;
  std::vector<std::string> actions;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--ppi") {
      const auto v = i + 1 < argc ? ParseInt(argv[i + 1]) : std::nullopt;
      if (!v || *v < 24 || *v > 960) return Usage("--ppi: expected a whole number from 24 to 960");
      ppi = *v;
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

  try {
    int qtArgc = 1;
    QApplication app(qtArgc, argv);  // torn down at the end, with the fonts it loaded
    DemoHost host(qtArgc, argv, ppi);
    Driver driver(host);
    for (const std::string& a : actions) driver.Run(a);
    const QImage shot = host.Grab();
    if (dump) std::cout << host.Dump();
    if (std::string error; !WritePngFile(shot, out, error)) {
      std::cerr << "qtk-shot: " << out << ": " << error << "\n";
      return 1;
    }
  } catch (const UsageError& e) {
    std::cerr << "qtk-shot: " << e.argument << ": " << e.message << "\n";
    return 2;
  } catch (const Exception& e) {
    std::cerr << "qtk-shot: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
