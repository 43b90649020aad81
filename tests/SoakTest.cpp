// Random sequences of the demo's actions, run through the headless driver: nothing crashes,
// hangs or leaves a dialog open, and every control the user changed has passed its change
// on to the label.
//
// QTK_SOAK_SEED=N repeats a run (each run prints its seed); QTK_SOAK_ACTIONS=N sets its
// length (default 3000); QTK_SOAK_SECONDS=N bounds its time (default 120, 0 for none);
// QTK_SOAK_TRACE=1 prints every action as it runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <map>
#include <random>

#include "DemoHost.h"
#include "DragDrop.h"
#include "FormWriter.h"
#include "Menus.h"
#include "QTK_Colsel.h"
#include "QTK_onoffbut.h"
#include "ShotDriver.h"

using namespace qtk;

namespace {

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

// The offscreen platform notes each raise, keyboard grab and size hint it cannot carry out,
// thousands of lines in a soak run that would bury its report; other messages pass on.
QtMessageHandler previousHandler = nullptr;
void DropPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("This plugin does not support"))) return;
  if (previousHandler)
    previousHandler(type, context, message);
  else
    std::cerr << message.toStdString() << "\n";
}

class Rng {
 public:
  explicit Rng(std::uint64_t seed) : engine_(seed) {}
  // 0 .. n-1; plain modulo keeps a seed's sequence the same with every standard library.
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(engine_() % static_cast<std::uint64_t>(n)); }
  int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
  bool Percent(int p) { return Below(100) < p; }
  template <class C>
  const auto& Pick(const C& items) {
    return items[static_cast<std::size_t>(Below(static_cast<int>(std::size(items))))];
  }

 private:
  std::mt19937_64 engine_;
};

constexpr std::int64_t kExtremes[] = {0, 1, -1, 2, 127, 255, 256, 360, 361, 32767, -32768, 65535, 2147483647,
                                      -2147483647 - 1, 2147483646, -2147483647};
// Pieces of typed text: scripts, combining marks, emoji sequences, control characters, and
// bytes that are not UTF-8.
constexpr std::string_view kTextPieces[] = {
    "a", "Z", "7", " ", "!", "'", "é", "ß", "Ω", "漢字", "😀", "👍🏽", "👨‍👩‍👧", "e\u0301", "שלום", "مرحبا",
    "\u200B", "\uFEFF", "\t", "\n", "\r", "\b", "\x1B", "\x7F", "\x01", "\u0085", "\xED\xA0\x80", "\xFF",
};
constexpr std::string_view kKeys[] = {"Tab", "Backtab", "Return", "Escape", "Space", "Backspace", "Delete",
                                      "Up",  "Down",    "Left",   "Right",  "Home",  "End",       "PageUp",
                                      "PageDown", "F4", "a", "é", "😀", "Ctrl+a", "Shift+Tab", "Alt+Down",
                                      "F1", "Ctrl+K"};
constexpr std::string_view kWindowed[] = {"SBarAngle", "ButSelFont", "ComboBox1", "CBoxAlignment", "EdCaption",
                                          "CSelBakColor"};
constexpr std::string_view kSwitches[] = {"OOButAutoCenter", "OOButAntiAlias", "OOButEnabled", "OOButTransparent"};
// The components whose published properties the soak sets, sub-objects (Font) included.
constexpr std::string_view kSetTargets[] = {"MyRotLab",        "GradFill1",      "OOButAutoCenter", "OOButAntiAlias",
                                            "OOButEnabled",    "OOButTransparent", "CSelBakColor"};

struct SettableProp {
  std::string path;
  const TPropInfo* info;
  bool windowed;  // a windowed control's bounds stay below a size its widget can hold
};

void CollectProps(const TPersistent& object, const std::string& prefix, bool windowed, std::vector<SettableProp>& out) {
  for (const TClassInfo* cls = &object.ClassType(); cls; cls = cls->Parent())
    for (const TPropInfo& p : cls->Properties()) {
      if (p.Name == "Name" || p.Kind == TTypeKind::Method || p.Kind == TTypeKind::Strings) continue;
      if (p.Kind == TTypeKind::Class) {
        if (const TPersistent* sub = p.Get(object).Object())
          CollectProps(*sub, prefix + std::string(p.Name) + ".", windowed, out);
        continue;
      }
      out.push_back({prefix + std::string(p.Name), &p, windowed});
    }
}

// What the user can see change: the state the form's handlers pass on to the label.
struct Controls {
  std::string edit;
  int angle = 0, frame = 0, alignment = 0;
  std::vector<int> switches;  // OnOff, -1 for a switch the demo lacks
  TColor color = 0;
};

class Soak {
 public:
  Soak(DemoHost& host, std::uint64_t seed)
      : host_(host), form_(*host.Form()), rng_(seed), driver_(host, [this](const std::string&) { ++notes_; }) {
    for (std::string_view name : kSetTargets)
      if (auto* c = form_.FindComponent(name))
        CollectProps(*c, std::string(name) + ".", dynamic_cast<TWinControl*>(c) != nullptr, props_);
    // Custom entries open the colour dialog when the list drops down with the pointer on the bar.
    if (TColSel* sel = ColorSelector())
      for (int entry = 1; entry <= 3; ++entry) sel->SetCustomColor(entry, true);
    // A program's popup menu on the label and a switch (PopupMenu sets may move it), with a
    // submenu, a separator, a disabled item and a shortcut the keys may press.
    auto* menu = new TPopupMenu(&form_);
    menu->SetName("SoakMenu");
    auto item = [&](TMenuItem* parent, const char* caption) {
      auto* i = new TMenuItem(&form_);
      i->SetCaption(caption);
      i->OnClick = TNotifyEvent([this](TObject*) { ++menuChoices_; });
      parent->Add(i);
      return i;
    };
    item(menu->Items(), "&First")->SetShortCut(scCtrl | 'K');
    item(menu->Items(), "-");
    item(menu->Items(), "Off")->SetEnabled(false);
    item(item(menu->Items(), "&More"), "&Deep");
    form_.MyRotLab->SetPopupMenu(menu);
    form_.OOButAutoCenter->SetPopupMenu(menu);
    qApp->installEventFilter(&dialogCounter_);
  }

  // Runs one group of actions; a non-empty result says what went wrong.
  std::string Next() {
    const std::deque<std::string> group = Generate();
    std::deque<std::string> pending = group;
    while (!pending.empty()) {
      const std::string action = pending.front();
      if (std::getenv("QTK_SOAK_TRACE")) std::cerr << "soak: " << action << "\n";
      history_.push_back(action);
      if (history_.size() > 12) history_.pop_front();
      ++count_;
      const Controls before = Read();
      const auto start = std::chrono::steady_clock::now();
      try {
        driver_.Step(pending);
      } catch (const ShotError& e) {
        // Typing is refused while no control has the focus (a group may disable them all).
        const bool unfocused = action.starts_with("type:") && e.message.starts_with("no control has the focus");
        if (!Tolerated(action) && !Tolerated(e.argument) && !unfocused) return e.argument + ": " + e.message;
      }
      const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      if (took > slowest_) slowest_ = took, slowestAction_ = action;
      if (std::getenv("QTK_SOAK_TRACE")) std::cerr << "soak:   " << took.count() << " ms; " << InputState() << "\n";
      // An answer whose dialog did not open (the click missed, the entry was not custom).
      if (!pending.empty() && pending.front().starts_with("dialog:") && !action.starts_with("dialog:"))
        pending.pop_front();

      if (std::string fault = Check(action, before); !fault.empty()) return action + ": " + fault;
    }
    return {};
  }

  // Where input goes now, for a failure's message.
  static std::string InputState() {
    auto describe = [](const QWidget* w) {
      return w ? std::string(w->metaObject()->className()) + " '" + w->objectName().toStdString() + "'" : "none";
    };
    return "focus " + describe(QApplication::focusWidget()) + ", active window " +
           describe(QApplication::activeWindow()) + ", popup " + describe(QApplication::activePopupWidget()) +
           ", modal " + describe(QApplication::activeModalWidget());
  }

  int Count() const { return count_; }
  int Notes() const { return notes_; }
  int MenuChoices() const { return menuChoices_; }
  std::string Slowest() const { return std::to_string(slowest_.count()) + " ms for " + slowestAction_; }
  std::string History() const {
    std::string out;
    for (const std::string& a : history_) out += " " + a;
    return out;
  }
  std::string DialogsSeen() const {
    std::string out;
    for (const auto& [title, n] : dialogCounter_.shown) out += " " + title + "=" + std::to_string(n);
    return out;
  }

 private:
  // Counts the dialogs and menus the actions opened, so a run shows that it reached them.
  struct DialogCounter : QObject {
    std::map<std::string, int> shown;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Show) {
        if (auto* d = qobject_cast<QDialog*>(o)) ++shown["dialog '" + d->windowTitle().toStdString() + "'"];
        if (qobject_cast<QMenu*>(o)) ++shown["menu"];
      }
      return false;
    }
  };

  template <class T>
  T* Find(std::string_view name) const { return dynamic_cast<T*>(form_.FindComponent(name)); }
  TColSel* ColorSelector() const { return Find<TColSel>("CSelBakColor"); }
  QSize Client() const { return host_.FormWidget()->size(); }

  // The part of the form's client area that control `name` covers; controls may lie far
  // outside it, where a QRect cannot hold their edges.
  QRect Bounds(std::string_view name) const {
    auto* c = Find<TControl>(name);
    if (!c) return {};
    std::int64_t left = c->Left(), top = c->Top();
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->Widget()) {
      const QPoint at = w->Widget()->mapTo(host_.FormWidget(), QPoint(0, 0));
      left = at.x(), top = at.y();
    }
    const auto cut = [](std::int64_t v, int size) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, size)); };
    const int l = cut(left, Client().width()), r = cut(left + c->Width(), Client().width());
    const int t = cut(top, Client().height()), b = cut(top + c->Height(), Client().height());
    return {l, t, r - l, b - t};
  }
  QPoint Inside(const QRect& r) {
    if (r.isEmpty()) return RandomPoint();
    return {r.left() + Below(r.width()), r.top() + Below(r.height())};
  }
  int Below(int n) { return rng_.Below(n); }
  // One of the windowed controls the demo has.
  std::string AnyWindowed() {
    std::vector<std::string_view> present;
    for (std::string_view name : kWindowed)
      if (host_.ComponentWidget(name)) present.push_back(name);
    return std::string(rng_.Pick(present));
  }
  QPoint RandomPoint() {
    if (rng_.Percent(5)) return {rng_.Between(-50, Client().width() + 50), rng_.Between(-50, Client().height() + 50)};
    return {Below(Client().width()), Below(Client().height())};
  }
  static std::string At(const char* kind, QPoint p) {
    return std::string(kind) + ":" + std::to_string(p.x()) + "," + std::to_string(p.y());
  }
  void MaybeAnswer(std::deque<std::string>& group) {
    static constexpr std::string_view items[] = {"menu:first", "menu:Deep", "menu:Off", "menu:Nothing"};
    if (rng_.Percent(10))
      group.push_back(std::string(rng_.Pick(items)));
    else if (rng_.Percent(80))
      group.push_back(rng_.Percent(50) ? "dialog:accept" : "dialog:cancel");
  }
  std::string RandomText() {
    std::string text;
    for (int n = Below(12); n > 0; --n) text += rng_.Pick(kTextPieces);
    return text;
  }
  std::string ValueFor(const SettableProp& p) {
    const TPropInfo& info = *p.info;
    switch (info.Kind) {
      case TTypeKind::Boolean: return rng_.Percent(50) ? "True" : "False";
      case TTypeKind::Enumeration: return std::string(rng_.Pick(info.Enum->Names));
      case TTypeKind::Set: {
        std::string out = "[";
        for (std::size_t i = 0; i < info.Enum->Names.size(); ++i)
          if (rng_.Percent(30)) out += (out.size() > 1 ? ", " : "") + std::string(info.Enum->Names[i]);
        return out + "]";
      }
      case TTypeKind::Color: {
        static constexpr std::string_view named[] = {"clNone", "clDefault", "clBtnFace", "clRed", "$FF0000FF",
                                                     "$7FFFFFFF", "$00FFFFFF", "$FFFFFFFF"};
        if (rng_.Percent(50)) return std::string(rng_.Pick(named));
        char hex[16];
        std::snprintf(hex, sizeof hex, "$00%06X", Below(0x1000000));
        return hex;
      }
      case TTypeKind::String: return FormString(RandomText());
      case TTypeKind::Component: return rng_.Percent(70) ? "SoakMenu" : "nil";
      default: break;
    }
    std::int64_t v = rng_.Percent(60) ? rng_.Pick(kExtremes) : rng_.Between(-500, 1500);
    const bool size = p.path.ends_with("Width") || p.path.ends_with("Height");  // constraints too
    if (p.windowed && size) v = std::clamp<std::int64_t>(v, -1, 2000);
    return std::to_string(std::clamp(v, info.MinValue, info.MaxValue));
  }

  std::deque<std::string> Generate() {
    std::deque<std::string> g;
    const int roll = Below(100);
    if (roll < 14) {
      g.push_back(At("click", RandomPoint()));
    } else if (roll < 26) {  // a control's switch, button, list or field
      static constexpr std::string_view targets[] = {"OOButAutoCenter", "OOButAntiAlias", "OOButEnabled",
                                                     "OOButTransparent", "ButSelFont", "ComboBox1", "CBoxAlignment",
                                                     "CSelBakColor", "EdCaption", "MyRotLab"};
      const std::string_view name = rng_.Pick(targets);
      const QRect r = Bounds(name);
      const QPoint p = r.isEmpty() ? RandomPoint() : r.center();
      if (name == "CSelBakColor" && rng_.Percent(60)) {  // on the colour bar: a custom entry's dialog
        const QPoint bar(r.left() + 4, r.center().y());
        g.push_back(At("move", bar));
        g.push_back(At("click", bar));
      } else {
        g.push_back(At("click", p));
      }
      if (name == "ButSelFont" || name == "CSelBakColor") MaybeAnswer(g);
    } else if (roll < 34) {  // a drag, now and then far outside the window
      const QRect label = Bounds("MyRotLab");
      g.push_back(At("press", Inside(label)));
      for (int n = rng_.Between(1, 4); n > 0; --n) {
        QPoint p = RandomPoint();
        if (rng_.Percent(10))
          p = {static_cast<int>(rng_.Pick(kExtremes)), static_cast<int>(rng_.Pick(kExtremes))};
        g.push_back(At("move", p));
      }
      g.push_back(At("release", RandomPoint()));
    } else if (roll < 38) {
      g.push_back(At("dblclick", RandomPoint()));
    } else if (roll < 43) {  // context menus of the scroll bar, the edit field and the popup menu's controls
      static constexpr std::string_view menus[] = {"SBarAngle", "EdCaption", "MyRotLab", "OOButAutoCenter"};
      const std::string_view on = rng_.Percent(80) ? rng_.Pick(menus) : "";
      g.push_back(At("rclick", on.empty() ? RandomPoint() : Inside(Bounds(on))));
      MaybeAnswer(g);
    } else if (roll < 55) {
      g.push_back("focus:" + (rng_.Percent(60) ? std::string("EdCaption") : AnyWindowed()));
      g.push_back("type:" + RandomText());
      MaybeAnswer(g);  // a space typed on the font button opens its dialog
    } else if (roll < 63) {
      if (rng_.Percent(50)) g.push_back("focus:" + AnyWindowed());
      g.push_back("key:" + std::string(rng_.Pick(kKeys)));
      MaybeAnswer(g);
    } else if (roll < 70) {
      static constexpr std::string_view lists[] = {"ComboBox1", "CBoxAlignment", "CSelBakColor"};
      const std::string_view name = rng_.Pick(lists);
      if (auto* box = qobject_cast<QComboBox*>(host_.ComponentWidget(name)); box && box->count() > 0) {
        g.push_back("select:" + std::string(name) + "=" + std::to_string(Below(box->count())));
        if (name == "CSelBakColor") MaybeAnswer(g);
      }
    } else if (roll < 76) {
      g.push_back("scroll:SBarAngle=" + std::to_string(rng_.Between(0, 360)));
    } else if (roll < 79) {
      const int w = rng_.Percent(10) ? rng_.Between(1, 3) : rng_.Between(1, 1400);
      const int h = rng_.Percent(10) ? rng_.Between(1, 3) : rng_.Between(1, 1000);
      g.push_back("resize:" + std::to_string(w) + "," + std::to_string(h));
    } else if (roll < 80) {  // the desktop turns light or dark, perhaps with a list open
      g.push_back(rng_.Percent(50) ? "palette:dark" : "palette:light");
    } else if (!props_.empty()) {
      const SettableProp& p = rng_.Pick(props_);
      g.push_back("set:" + p.path + "=" + ValueFor(p));
    }
    return g;
  }

  // A property the control refuses, the focus on a control that is disabled or hidden, or a
  // menu answer that names no enabled item.
  bool Tolerated(const std::string& action) const {
    if (action.starts_with("set:") || action.starts_with("menu:")) return true;
    if (action.starts_with("focus:")) {
      const QWidget* w = host_.ComponentWidget(std::string_view(action).substr(6));
      return w && !(w->isEnabled() && w->isVisible());
    }
    return false;
  }

  Controls Read() const {
    Controls c;
    c.edit = form_.EdCaption->Text();
    c.angle = form_.SBarAngle->Position();
    c.frame = form_.ComboBox1->ItemIndex();
    c.alignment = form_.CBoxAlignment->ItemIndex();
    for (std::string_view name : kSwitches) {
      const auto* s = Find<TOnOffBut>(name);
      c.switches.push_back(s ? s->OnOff() : -1);
    }
    if (const TColSel* sel = ColorSelector()) c.color = sel->SelColor();
    return c;
  }

  std::string Check(const std::string& action, const Controls& before) {
    if (QApplication::activeModalWidget()) return "a modal dialog is still open";
    if (qobject_cast<QMenu*>(QApplication::activePopupWidget())) return "a popup menu is still open";
    // A drag lasts from a press to its release at most.
    if (DragControl() && !action.starts_with("press:") && !action.starts_with("move:"))
      return "a drag is still under way";
    const TRotLab& label = *form_.MyRotLab;
    const Controls now = Read();
    if (now.edit != before.edit && label.Caption() != now.edit) return "the caption did not follow the edit field";
    if (now.angle != before.angle && label.TextAngle() != now.angle) return "the angle did not follow the scroll bar";
    if (now.frame != before.frame && now.frame >= 0 && static_cast<int>(label.FrameStyle()) != now.frame)
      return "the frame style did not follow its list";
    if (now.alignment != before.alignment && now.alignment >= 0 && static_cast<int>(label.Alignment()) != now.alignment)
      return "the alignment did not follow its list";
    if (action.starts_with("select:ComboBox1=") && std::to_string(now.frame) != action.substr(17))
      return "the row was not selected";
    if (action.starts_with("scroll:") && std::to_string(now.angle) != action.substr(17)) return "the bar did not move";
    if (action.starts_with("resize:")) {
      const auto comma = action.find(',');
      if (Client() != QSize(std::stoi(action.substr(7, comma - 7)), std::stoi(action.substr(comma + 1))))
        return "the client area has another size";
    }
    // A switch raises its event when a click ends on it; a property set raises none.
    if (action.starts_with("click:") || action.starts_with("dblclick:")) {
      const bool label_state[] = {label.AutoCenter(), label.AntiAlias(), label.Enabled(), label.Transparent()};
      for (std::size_t i = 0; i < now.switches.size(); ++i) {
        const auto* s = Find<TOnOffBut>(kSwitches[i]);
        if (now.switches[i] != before.switches[i] && s->GroupIndex() == 0 && label_state[i] != s->OnOff())
          return std::string(kSwitches[i]) + " did not pass its state on to the label";
      }
    }
    // A property set changes the selector's colour without its event.
    if (!action.starts_with("set:") && now.color != before.color && label.Color() != now.color)
      return "the label's colour did not follow the selector";
    if (count_ % 50 == 0) {
      const QImage shot = host_.Grab();
      if (shot.size() != Client() && !(shot.isNull() && Client().isEmpty())) return "the picture has another size";
      (void)host_.Dump();
    }
    return {};
  }

  DemoHost& host_;
  TForm1& form_;
  Rng rng_;
  ShotDriver driver_;
  std::vector<SettableProp> props_;
  DialogCounter dialogCounter_;
  std::deque<std::string> history_;
  int count_ = 0;
  int notes_ = 0;
  int menuChoices_ = 0;
  std::chrono::milliseconds slowest_{0};
  std::string slowestAction_;
};

TEST(Soak, RandomActionsLeaveTheDemoWorking) {
  const std::uint64_t seed = EnvNumber("QTK_SOAK_SEED", std::random_device{}());
  const auto actions = static_cast<int>(EnvNumber("QTK_SOAK_ACTIONS", 3000));
  const auto seconds = static_cast<int>(EnvNumber("QTK_SOAK_SECONDS", 120));
  const std::string repeat = "QTK_SOAK_SEED=" + std::to_string(seed);
  std::cout << "soak: seed " << seed << ", " << actions << " actions (" << repeat << " repeats this run)\n";

  int argc = 1;
  char arg0[] = "soak";
  char* argv[] = {arg0, nullptr};
  previousHandler = qInstallMessageHandler(DropPlatformNotes);
  DemoHost host(argc, argv, 120);
  Soak soak(host, seed);
  const auto start = std::chrono::steady_clock::now();
  while (soak.Count() < actions) {
    if (const std::string fault = soak.Next(); !fault.empty())
      FAIL() << "seed " << seed << ", action " << soak.Count() << ": " << fault << "\n  " << Soak::InputState()
             << "\n  last actions:" << soak.History()
             << "\n  repeat with " << repeat << " QTK_SOAK_ACTIONS=" << soak.Count() << " QTK_SOAK_TRACE=1";
    if (seconds > 0 && std::chrono::steady_clock::now() - start > std::chrono::seconds(seconds)) {
      std::cout << "soak: time is up after " << soak.Count() << " actions\n";
      break;
    }
  }
  std::cout << "soak: " << soak.Count() << " actions, " << soak.Notes() << " dialogs or menus cancelled unanswered, "
            << soak.MenuChoices() << " popup menu items chosen;"
            << " shown:" << soak.DialogsSeen() << "; slowest action: " << soak.Slowest() << "\n";
}

}  // namespace
