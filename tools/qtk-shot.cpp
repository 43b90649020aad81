// qtk-shot: loads the demo window headlessly, runs scripted user actions on it and
// writes its client area to a PNG file.
//
//   qtk-shot [--ppi N] [--dump] OUT.png [ACTION ...]
//
// Actions (X, Y in the form's client coordinates):
//   set:NAME.PROP=VALUE   set a published property (VALUE in form-file syntax)
//   press:X,Y move:X,Y release:X,Y click:X,Y dblclick:X,Y   left mouse button
//   rclick:X,Y            right button press and release
//   focus:NAME            windowed control NAME takes the keyboard focus
//   key:KEY               one key press and release in the focused control: Tab, Backtab,
//                         Return, Enter, Escape, Space, Backspace, Delete, Insert, Up, Down,
//                         Left, Right, Home, End, PageUp, PageDown, F1 .. F12 or one
//                         character, after any of Shift+, Ctrl+, Alt+
//   type:TEXT             each character as a key press and release in the focused control
//                         (an open drop-down list has the focus), one right after another
//   wait:MS               a pause of MS milliseconds (0 .. 60000) before the next action
//   select:NAME=INDEX     the user picks row INDEX of combo box NAME
//   scroll:NAME=POS       the user drags scroll bar NAME to POS
//   resize:W,H            the client area becomes W x H
// A bad argument exits with status 2 and a message naming it; nothing is written.

#include <QAbstractItemView>
#include <QApplication>
#include <array>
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

struct NamedKey {
  std::string_view name;
  Qt::Key key;
};
constexpr std::array<NamedKey, 30> kKeys{{
    {"Tab", Qt::Key_Tab},         {"Backtab", Qt::Key_Backtab},   {"Return", Qt::Key_Return},
    {"Enter", Qt::Key_Enter},     {"Escape", Qt::Key_Escape},     {"Space", Qt::Key_Space},
    {"Backspace", Qt::Key_Backspace}, {"Delete", Qt::Key_Delete}, {"Insert", Qt::Key_Insert},
    {"Up", Qt::Key_Up},           {"Down", Qt::Key_Down},         {"Left", Qt::Key_Left},
    {"Right", Qt::Key_Right},     {"Home", Qt::Key_Home},         {"End", Qt::Key_End},
    {"PageUp", Qt::Key_PageUp},   {"PageDown", Qt::Key_PageDown}, {"F1", Qt::Key_F1},
    {"F2", Qt::Key_F2},           {"F3", Qt::Key_F3},             {"F4", Qt::Key_F4},
    {"F5", Qt::Key_F5},           {"F6", Qt::Key_F6},             {"F7", Qt::Key_F7},
    {"F8", Qt::Key_F8},           {"F9", Qt::Key_F9},             {"F10", Qt::Key_F10},
    {"F11", Qt::Key_F11},         {"F12", Qt::Key_F12},           {"Esc", Qt::Key_Escape},
}};

struct KeyStroke {
  Qt::Key key = Qt::Key_unknown;
  char ch = 0;  // a character key, sent as the character
  Qt::KeyboardModifiers modifiers;
};

// [Shift+][Ctrl+][Alt+]NAME or one printable character.
KeyStroke ParseKey(const std::string& arg, std::string_view text) {
  KeyStroke k;
  const std::pair<std::string_view, Qt::KeyboardModifier> prefixes[] = {
      {"Shift+", Qt::ShiftModifier}, {"Ctrl+", Qt::ControlModifier}, {"Alt+", Qt::AltModifier}};
  for (bool more = true; more && text.size() > 1;) {
    more = false;
    for (const auto& [prefix, modifier] : prefixes)
      if (text.size() > prefix.size() && text.substr(0, prefix.size()) == prefix) {
        k.modifiers |= modifier;
        text.remove_prefix(prefix.size());
        more = true;
      }
  }
  for (const NamedKey& named : kKeys)
    if (text == named.name) {
      k.key = named.key;
      return k;
    }
  if (text.size() == 1 && text[0] > ' ' && text[0] < 0x7F) {
    k.ch = text[0];
    return k;
  }
  throw UsageError{arg, "unknown key '" + std::string(text) +
                            "' (expected Tab, Return, Escape, Space, Up, Down, Home, End, F1 .. F12, ... or one "
                            "character)"};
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
    } else if (kind == "focus") {
      Focus(arg, std::string(rest));
    } else if (kind == "key") {
      const KeyStroke k = ParseKey(arg, rest);
      if (k.ch)
        QTest::keyClick(KeyTarget(), k.ch, k.modifiers);
      else
        QTest::keyClick(KeyTarget(), k.key, k.modifiers);
    } else if (kind == "type") {
      if (!QApplication::activePopupWidget() && !FocusedControl())
        throw UsageError{arg, "no control has the focus (give one with focus:NAME first)"};
      Type(QString::fromStdString(std::string(rest)));
    } else if (kind == "wait") {
      const auto ms = ParseInt(rest);
      if (!ms || *ms < 0 || *ms > 60000) throw UsageError{arg, "expected milliseconds from 0 to 60000"};
      QTest::qWait(*ms);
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

  // Whether keys reach a windowed control of the form (not the form itself, not nowhere).
  bool FocusedControl() const {
    QWidget* focused = QApplication::focusWidget();
    if (!focused) return false;
    for (int i = 0; i < host_.Form()->ComponentCount(); ++i)
      if (auto* control = dynamic_cast<TWinControl*>(host_.Form()->Components(i)))
        if (QWidget* w = control->Widget(); w && (w == focused || w->isAncestorOf(focused))) return true;
    return false;
  }

  // Where a key goes: the open drop-down list, else the focused widget, else the window.
  QWidget* KeyTarget() {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup->focusWidget() ? popup->focusWidget() : popup;
    if (QWidget* focused = QApplication::focusWidget()) return focused;
    return host_.FormWidget();
  }

  void Focus(const std::string& arg, const std::string& name) {
    auto* control = dynamic_cast<TWinControl*>(host_.Form()->FindComponent(name));
    if (!control || !control->Widget()) throw UsageError{arg, "no windowed component named '" + name + "'"};
    QWidget* window = host_.FormWidget();
    if (!window->isActiveWindow()) {
      window->activateWindow();
      (void)QTest::qWaitForWindowActive(window, 2000);
    }
    control->SetFocus();
    Settle();
    if (!control->Widget()->hasFocus()) throw UsageError{arg, "'" + name + "' cannot take the focus"};
  }

  // Each character as a key of its own, to whichever widget has the focus at that moment.
  void Type(const QString& text) {
    for (const char32_t cp : text.toUcs4()) {
      QWidget* target = KeyTarget();
      if (cp < 0x80) {
        QTest::keyClick(target, static_cast<char>(cp));
      } else {
        const auto key = cp < 0x10000 ? static_cast<Qt::Key>(QChar(static_cast<char16_t>(cp)).toUpper().unicode())
                                      : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, target, key, QString::fromUcs4(&cp, 1), Qt::NoModifier);
      }
    }
  }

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
    const QModelIndex item = view->model()->index(*index, combo->modelColumn());
    view->scrollTo(item);  // a long list shows only DropDownCount rows at a time
    const QRect row = view->visualRect(item);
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

constexpr const char* kUsage =
    "usage: qtk-shot [--ppi N] [--dump] OUT.png [ACTION ...]\n"
    "Loads the demo window headlessly, runs the actions in order and writes the client area to\n"
    "OUT.png.\n"
    "  --ppi N               screen resolution in pixels per inch, 24 .. 960 (default 120)\n"
    "  --dump                also print the form as the form writer streams it, to standard output\n"
    "  -h, --help            print this help and exit\n"
    "Actions (X, Y in the form's client coordinates):\n"
    "  set:NAME.PROP=VALUE   set a published property; VALUE in form-file syntax:\n"
    "                        set:MyRotLab.Caption='Hi'  set:MyRotLab.Font.Color=clRed\n"
    "  press:X,Y move:X,Y release:X,Y click:X,Y dblclick:X,Y   left mouse button\n"
    "  rclick:X,Y            right button press and release\n"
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
    "Exit status: 0 written, 1 the file could not be written or the form failed, 2 a bad argument.\n";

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
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    }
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
