#pragma once
// The headless driver's actions ("click:10,20", "type:héllo", "dialog:accept", ...), run on
// the demo window in this process. qtk-shot runs them from its command line; the soak test
// runs random sequences of them. tools/qtk-shot.cpp lists the actions.

#include <QPalette>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QPoint;
class QString;
class QWidget;
class QWindow;

namespace qtk {

// The whole of `s` as a decimal int; nullopt for anything else.
std::optional<int> ParseInt(std::string_view s);

// The application palette named `name`: "light", the palette a headless run starts with
// (the suite's classic grey system colours, Qt's widgets in Qt's own light colours), or
// "dark", DarkPalette(). Nullopt for other names.
std::optional<QPalette> NamedPalette(std::string_view name);

class DemoHost;

// A bad action: what it was and what was wrong. qtk-shot exits with status 2 on one.
struct ShotError {
  std::string argument;
  std::string message;
};

class ShotDriver {
 public:
  // `note` receives one line for each thing the driver does on its own (a dialog it cancels).
  ShotDriver(DemoHost& host, std::function<void(const std::string&)> note);

  // Runs and removes the first of `pending`. A dialog or popup menu that the action opens is
  // answered by a dialog:accept, dialog:cancel or (a menu) menu:CAPTION at the front of what
  // is left, which is then removed too; without one it is cancelled at once, with a note.
  // hover notes the tooltip it saw. Throws ShotError.
  void Step(std::deque<std::string>& pending);

 private:
  void Perform(const std::string& arg, const std::string& kind, std::string_view rest);
  QWindow* Window();
  QWidget* KeyTarget();
  void ClosePopups();
  void ActivateForm();
  void Focus(const std::string& arg, const std::string& name);
  void Type(const QString& text);
  void Select(const std::string& arg, const std::string& name, const std::string& value);
  void Scroll(const std::string& arg, const std::string& name, const std::string& value);
  // Answers the dialog or popup menu that is open, if any; `nested` when inside its own loop.
  void AnswerOpen(bool nested);
  // Rests the pointer at `at` until Qt asks for a tooltip, and notes the one that shows.
  void Hover(const std::string& arg, QPoint at);

  DemoHost& host_;
  std::function<void(const std::string&)> note_;
  // While Step runs: the action and what follows it.
  const std::string* action_ = nullptr;
  std::deque<std::string>* pending_ = nullptr;
  int baseLoopLevel_ = 0;
  bool answered_ = false;
  std::optional<ShotError> error_;  // found inside a menu's loop, raised once the action is over
};

}  // namespace qtk
