#include "ShotDriver.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolTip>
#include <QWidget>
#include <QWindow>
#include <array>
#include <charconv>
#include <optional>

#include "DemoHost.h"
#include "Menus.h"
#include "Palettes.h"

namespace qtk {

std::optional<int> ParseInt(std::string_view s) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<QPalette> NamedPalette(std::string_view name) {
  if (name == "light") return QPalette();  // nothing set: the application's own palette again
  if (name == "dark") return DarkPalette();
  return std::nullopt;
}

namespace {

QPoint ParsePoint(const std::string& arg, std::string_view text) {
  const auto comma = text.find(',');
  if (comma != std::string_view::npos) {
    auto x = ParseInt(text.substr(0, comma));
    auto y = ParseInt(text.substr(comma + 1));
    if (x && y) return {*x, *y};
  }
  throw ShotError{arg, "expected two integers X,Y"};
}

// NAME=VALUE
std::pair<std::string, std::string> ParseAssignment(const std::string& arg, std::string_view text) {
  const auto eq = text.find('=');
  if (eq == std::string_view::npos || eq == 0) throw ShotError{arg, "expected NAME=VALUE"};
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

// The key a keyboard reports with the character `c` as its text: the control keys by name,
// other control characters as an unknown key, every other character as its upper case
// (Qt's codes for characters).
Qt::Key KeyForCharacter(char32_t c) {
  switch (c) {
    case U'\b': return Qt::Key_Backspace;
    case U'\t': return Qt::Key_Tab;
    case U'\n':
    case U'\r': return Qt::Key_Return;
    case U'\x1B': return Qt::Key_Escape;
    case U'\x7F': return Qt::Key_Delete;
    default: break;
  }
  if (c < 0x20 || (c >= 0x80 && c < 0xA0)) return Qt::Key_unknown;
  return static_cast<Qt::Key>(QChar::toUpper(c));
}

struct KeyStroke {
  Qt::Key key = Qt::Key_unknown;
  QString text;  // a character key's text
  Qt::KeyboardModifiers modifiers;
};

// [Shift+][Ctrl+][Alt+]NAME or one character.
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
  const QList<uint> chars = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUcs4();
  if (chars.size() == 1) {
    const char32_t c = chars[0];
    const bool control = c <= U' ' || c == U'\x7F' || (c >= 0x80 && c < 0xA0);  // keys of their own
    if (!control) {
      k.key = KeyForCharacter(c);
      k.text = QString::fromUcs4(&c, 1);
      return k;
    }
  }
  throw ShotError{arg, "unknown key '" + std::string(text) +
                           "' (expected Tab, Return, Escape, Space, Up, Down, Home, End, F1 .. F12, ... or one "
                           "character)"};
}

void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

bool IsAnswer(const std::string& action) {
  return action == "dialog:accept" || action == "dialog:cancel" || action.starts_with("menu:");
}

// A menu entry's caption as the user reads it: without '&' marks and the shortcut column.
std::string ActionCaption(const QAction* a) { return StripHotkey(a->text().section('\t', 0, 0).toStdString()); }

// The way to the first enabled entry of `menu` (through submenus) that `match` accepts.
QList<QAction*> FindEntry(QMenu* menu, const std::function<bool(QAction*)>& match) {
  for (QAction* a : menu->actions()) {
    if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
    if (QMenu* sub = a->menu()) {
      if (QList<QAction*> inner = FindEntry(sub, match); !inner.isEmpty()) return QList<QAction*>{a} + inner;
      continue;
    }
    if (match(a)) return {a};
  }
  return {};
}

// Chooses the entry at the end of `path` as the user does with the keyboard: each submenu
// on the way opens with Right, the entry is taken with Return.
void ChooseEntry(QMenu* menu, const QList<QAction*>& path) {
  for (QAction* a : path) {
    menu->setActiveAction(a);
    if (QMenu* sub = a->menu()) {
      QTest::keyClick(menu, Qt::Key_Right);
      menu = sub;
    } else {
      QTest::keyClick(menu, Qt::Key_Return);
    }
  }
}

// Whether keys reach a windowed control of the form (not the form itself, not nowhere).
bool FocusedControl(const DemoHost& host) {
  QWidget* focused = QApplication::focusWidget();
  if (!focused) return false;
  for (int i = 0; i < host.Form()->ComponentCount(); ++i)
    if (auto* control = dynamic_cast<TWinControl*>(host.Form()->Components(i)))
      if (QWidget* w = control->Widget(); w && (w == focused || w->isAncestorOf(focused))) return true;
  return false;
}

}  // namespace

ShotDriver::ShotDriver(DemoHost& host, std::function<void(const std::string&)> note)
    : host_(host), note_(std::move(note)) {}

void ShotDriver::Step(std::deque<std::string>& pending) {
  const std::string arg = std::move(pending.front());
  pending.pop_front();
  const auto colon = arg.find(':');
  if (colon == std::string::npos) throw ShotError{arg, "unknown action (expected KIND:ARGUMENTS)"};

  action_ = &arg;
  pending_ = &pending;
  baseLoopLevel_ = QThread::currentThread()->loopLevel();
  const auto done = qScopeGuard([this] { action_ = nullptr, pending_ = nullptr; });
  // Runs inside every modal loop the action starts (a dialog's, a menu's) and answers it.
  QTimer inLoop;
  inLoop.setInterval(0);
  QObject::connect(&inLoop, &QTimer::timeout, [this] {
    if (QThread::currentThread()->loopLevel() > baseLoopLevel_) AnswerOpen(true);
  });
  inLoop.start();

  try {
    Perform(arg, arg.substr(0, colon), std::string_view(arg).substr(colon + 1));
  } catch (const Exception& e) {
    throw ShotError{arg, e.what()};
  }
  Settle();
  inLoop.stop();
  AnswerOpen(false);  // a menu that stays open without a loop of its own
  // As the window system does when a dialog or menu closes: keys reach the form again.
  if (answered_) ActivateForm();
  answered_ = false;
  Settle();
  if (error_) {
    const ShotError e = *error_;
    error_.reset();
    throw e;
  }
}

void ShotDriver::AnswerOpen(bool nested) {
  QWidget* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (!open) open = QApplication::activeModalWidget();
  if (!open) return;
  auto* dialog = qobject_cast<QDialog*>(open);
  auto* menu = qobject_cast<QMenu*>(open);
  const std::string what = dialog ? "the dialog \"" + dialog->windowTitle().toStdString() + "\"" : "the popup menu";
  std::string answer;
  // A menu: answer is only for menus and stays pending (an action of its own) for a dialog.
  if (pending_ && !pending_->empty() && IsAnswer(pending_->front()) &&
      !(!menu && pending_->front().starts_with("menu:"))) {
    answer = pending_->front();
    pending_->pop_front();
  } else {
    note_(*action_ + ": " + what + " is cancelled: no dialog:accept or dialog:cancel follows");
  }
  answered_ = true;
  if (dialog) {
    answer == "dialog:accept" ? dialog->accept() : dialog->reject();
  } else if (answer.starts_with("menu:")) {
    // An entry by its caption, in any menu.
    const std::string caption = answer.substr(5);
    const QList<QAction*> path =
        FindEntry(menu, [&](QAction* a) { return SameText(ActionCaption(a), caption); });
    if (path.isEmpty()) {
      error_ = ShotError{answer, "the popup menu has no enabled item '" + caption + "'"};
      open->close();
    } else {
      ChooseEntry(menu, path);
    }
  } else if (answer == "dialog:accept" && menu && menu->property(kPopupMenuProperty).toBool()) {
    // A program's popup menu: its first enabled item. Qt's own menus offer nothing to accept.
    const QList<QAction*> path = FindEntry(menu, [](QAction*) { return true; });
    if (path.isEmpty()) {
      note_(answer + ": the popup menu has no enabled item; it is closed");
      open->close();
    } else {
      ChooseEntry(menu, path);
    }
  } else {
    open->close();  // a menu is closed without a choice
  }
  if (!nested) Settle();
}

void ShotDriver::Hover(const std::string& arg, QPoint at) {
  ActivateForm();
  if (QToolTip::isVisible()) {
    QToolTip::hideText();
    (void)QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 1000);
  }
  // The tooltip comes when the pointer rests: Qt asks the widget under it after its delay.
  struct ToolTipSeen : QObject {
    bool seen = false;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::ToolTip) seen = true;
      return false;
    }
  } watch;
  qApp->installEventFilter(&watch);
  QTest::mouseMove(Window(), at + QPoint(2, 2));  // Qt drops a move to where the pointer is
  QTest::mouseMove(Window(), at);
  (void)QTest::qWaitFor([&] { return watch.seen; }, 5000);
  qApp->removeEventFilter(&watch);
  Settle();
  if (QToolTip::isVisible() && !QToolTip::text().isEmpty())
    note_(arg + ": hint \"" + QToolTip::text().toStdString() + "\"");
  else
    note_(arg + ": no hint");
}

void ShotDriver::Perform(const std::string& arg, const std::string& kind, std::string_view rest) {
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
  } else if (kind == "hover") {
    Hover(arg, ParsePoint(arg, rest));
  } else if (kind == "focus") {
    Focus(arg, std::string(rest));
  } else if (kind == "key") {
    const KeyStroke k = ParseKey(arg, rest);
    if (k.text.isEmpty())
      QTest::keyClick(KeyTarget(), k.key, k.modifiers);  // a named key, with the text Qt gives it
    else
      QTest::sendKeyEvent(QTest::Click, KeyTarget(), k.key, k.text, k.modifiers);
  } else if (kind == "type") {
    if (!QApplication::activePopupWidget() && !FocusedControl(host_))
      throw ShotError{arg, "no control has the focus (give one with focus:NAME first)"};
    Type(QString::fromUtf8(rest.data(), static_cast<qsizetype>(rest.size())));
  } else if (kind == "wait") {
    const auto ms = ParseInt(rest);
    if (!ms || *ms < 0 || *ms > 60000) throw ShotError{arg, "expected milliseconds from 0 to 60000"};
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
      throw ShotError{arg, "size must be between 1 and 10000"};
    host_.FormWidget()->resize(size.x(), size.y());
  } else if (kind == "palette") {
    const auto palette = NamedPalette(rest);
    if (!palette) throw ShotError{arg, "expected palette:light or palette:dark"};
    QApplication::setPalette(*palette);
  } else if (kind == "dialog") {
    // An answer that a dialog or menu took is never run as an action of its own.
    if (IsAnswer(arg)) throw ShotError{arg, "no dialog or popup menu is open"};
    throw ShotError{arg, "expected dialog:accept or dialog:cancel"};
  } else if (kind == "menu") {
    if (rest.empty()) throw ShotError{arg, "expected menu:CAPTION"};
    throw ShotError{arg, "no popup menu is open"};
  } else {
    throw ShotError{arg, "unknown action '" + kind + "'"};
  }
}

QWindow* ShotDriver::Window() { return host_.FormWidget()->windowHandle(); }

// Where a key goes: the open drop-down list, else the focused widget, else the window.
QWidget* ShotDriver::KeyTarget() {
  if (answered_) ActivateForm();  // a dialog closed during this action
  if (QWidget* popup = QApplication::activePopupWidget()) return popup->focusWidget() ? popup->focusWidget() : popup;
  if (QWidget* focused = QApplication::focusWidget()) return focused;
  return host_.FormWidget();
}

void ShotDriver::Focus(const std::string& arg, const std::string& name) {
  auto* control = dynamic_cast<TWinControl*>(host_.Form()->FindComponent(name));
  if (!control || !control->Widget()) throw ShotError{arg, "no windowed component named '" + name + "'"};
  ClosePopups();
  ActivateForm();
  control->SetFocus();
  Settle();
  if (!control->Widget()->hasFocus()) throw ShotError{arg, "'" + name + "' cannot take the focus"};
}

// A list left open by an earlier click or key closes, as it does when the user turns to
// another control.
void ShotDriver::ClosePopups() {
  for (int i = 0; i < 4 && QApplication::activePopupWidget(); ++i) {
    QApplication::activePopupWidget()->close();
    Settle();
  }
}

// An open list keeps the keys; otherwise the form becomes the active window.
void ShotDriver::ActivateForm() {
  QWidget* window = host_.FormWidget();
  if (window->isActiveWindow() || QApplication::activePopupWidget()) return;
  if (QGuiApplication::focusWindow() == window->windowHandle()) {
    // A dialog that closed while a list opened leaves the window active but not its widget.
    QApplication::setActiveWindow(window);
    return;
  }
  window->activateWindow();
  (void)QTest::qWaitForWindowActive(window, 2000);
}

// Each character as a key of its own, with the character as its text, to whichever widget
// has the focus at that moment.
void ShotDriver::Type(const QString& text) {
  for (const char32_t c : text.toUcs4())
    QTest::sendKeyEvent(QTest::Click, KeyTarget(), KeyForCharacter(c), QString::fromUcs4(&c, 1), Qt::NoModifier);
}

namespace {
template <class W>
W* WidgetOf(DemoHost& host, const std::string& arg, const std::string& name, const char* what) {
  QWidget* widget = host.ComponentWidget(name);
  if (!widget) throw ShotError{arg, "no windowed component named '" + name + "'"};
  auto* typed = qobject_cast<W*>(widget);
  if (!typed) throw ShotError{arg, "'" + name + "' is not a " + what};
  return typed;
}
}  // namespace

// Opens the list and clicks the row, as a user does.
void ShotDriver::Select(const std::string& arg, const std::string& name, const std::string& value) {
  auto* combo = WidgetOf<QComboBox>(host_, arg, name, "combo box");
  const auto index = ParseInt(value);
  if (!index || *index < 0 || *index >= combo->count())
    throw ShotError{arg, "row must be an integer from 0 to " + std::to_string(combo->count() - 1)};
  ClosePopups();
  combo->showPopup();
  Settle();
  QAbstractItemView* view = combo->view();
  const QModelIndex item = view->model()->index(*index, combo->modelColumn());
  view->scrollTo(item);  // a long list shows only DropDownCount rows at a time
  // Through the list's own window, as the pointer's events come: a widget-level move only
  // sets the cursor, which Qt ignores when the cursor is already there (an earlier pick of
  // the same row), and the row would then not be the current one when the button goes up.
  QWindow* list = view->window()->windowHandle();
  if (!list || !view->isVisible()) return;  // a list that did not open offers no row
  const QPoint at = view->viewport()->mapTo(view->window(), view->visualRect(item).center());
  // Pointing at the row first: a list opened by a press ignores a release that comes at once.
  QTest::mouseMove(list, at);
  QTest::mouseClick(list, Qt::LeftButton, {}, at);
  Settle();
  // A list that a press on its box opened also ignores a release near that press for the
  // double-click interval; the user then clicks again once it has passed.
  if (view->isVisible()) {
    QTest::qWait(QApplication::doubleClickInterval());
    QTest::mouseClick(list, Qt::LeftButton, {}, at);
    Settle();
  }
  if (view->isVisible()) combo->hidePopup();
}

// Drags the thumb to the position, as a user does.
void ShotDriver::Scroll(const std::string& arg, const std::string& name, const std::string& value) {
  auto* bar = WidgetOf<QScrollBar>(host_, arg, name, "scroll bar");
  const auto pos = ParseInt(value);
  if (!pos || *pos < bar->minimum() || *pos > bar->maximum())
    throw ShotError{arg, "position must be an integer from " + std::to_string(bar->minimum()) + " to " +
                             std::to_string(bar->maximum())};
  bar->setSliderDown(true);
  bar->setSliderPosition(*pos);
  bar->setSliderDown(false);
}

}  // namespace qtk
