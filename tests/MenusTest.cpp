// Popup menus: the item tree, shortcuts, what a right click or the menu key shows (real
// events on real widgets), OnContextPopup before the menu, and menus in form files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <functional>

#include "ControlsFixture.h"
#include "FormFixtures.h"
#include "FormReader.h"
#include "FormWriter.h"
#include "Menus.h"
#include "StdCtrls.h"

namespace qtk {
namespace {

using ::testing::ElementsAre;
using namespace qtk::fixture;

// Tests menu items and popup menus at three levels: the item tree on its own, menus opened by real
// mouse and key events on widgets, and menus read from and written to form text. Item builds the
// trees for the first two levels. An open menu runs its own event loop and holds up the test, so
// the event tests first arm WhenMenuOpens, then send the click or key; the armed callback inspects
// the menu and closes it or picks an item through Choose. The handlers append to a log, whose
// order shows what ran and when.
TMenuItem* Item(TComponent* owner, TMenuItem* parent, const std::string& caption) {
  auto* item = new TMenuItem(owner);
  item->SetCaption(caption);
  parent->Add(item);
  return item;
}

// ---- the item tree ---------------------------------------------------------------------

TEST(MenuItems, TreeOfItemsOwnedByTheFormAndFreedWithTheirParent) {
  TComponent form(nullptr);
  auto* menu = new TPopupMenu(&form);
  TMenuItem* file = Item(&form, menu->Items(), "&File");
  TMenuItem* open = Item(&form, file, "&Open");
  TMenuItem* save = Item(&form, file, "&Save");
  TMenuItem* edit = Item(&form, menu->Items(), "&Edit");
  EXPECT_EQ(menu->Items()->Count(), 2);
  EXPECT_EQ(file->IndexOf(save), 1);
  EXPECT_EQ(save->GetParentMenu(), menu);
  // A top-level item reports the menu itself, not the root item that Items() returns, while a
  // deeper item such as Save reports its parent item.
  EXPECT_EQ(file->GetParentComponent(), menu);  // nested in the menu's object in form files
  EXPECT_EQ(save->GetParentComponent(), file);
  EXPECT_EQ(menu->Items()->Find("file"), file);  // without '&', ignoring case
  // File is already an ancestor of Save, so adding it there would make a cycle.
  EXPECT_THROW(save->Add(file), EInvalidOperation);

  // Insert takes the item out of its old parent first: File drops from two children to one, and
  // Save becomes Edit's first.
  edit->Insert(0, save);  // moves
  EXPECT_EQ(file->Count(), 1);
  EXPECT_EQ(edit->Items(0), save);
  // Save survives because it now hangs under Edit. The form held five components (the menu, File,
  // Open, Save, Edit) and loses File and Open, leaving three; the root item isn't counted.
  delete file;  // frees Open with it
  EXPECT_EQ(form.FindComponent(""), nullptr);
  EXPECT_EQ(form.ComponentCount(), 3);  // the menu, Edit and Save
  EXPECT_EQ(menu->Items()->Count(), 1);
  (void)open;
  delete menu;  // frees its items
  EXPECT_EQ(form.ComponentCount(), 0);
}

TEST(MenuItems, RadioItemsOfAGroupAndAutoCheck) {
  TComponent form(nullptr);
  TPopupMenu menu(&form);
  std::vector<TMenuItem*> radios;
  for (int i = 0; i < 3; ++i) {
    radios.push_back(Item(&form, menu.Items(), "r" + std::to_string(i)));
    radios.back()->SetRadioItem(true);
    // r0 and r1 share group 1; r2 is alone in group 2.
    radios.back()->SetGroupIndex(i < 2 ? 1 : 2);
  }
  radios[0]->SetChecked(true);
  radios[2]->SetChecked(true);
  // Unchecks r0, its only group mate, and leaves r2 alone.
  radios[1]->SetChecked(true);
  EXPECT_FALSE(radios[0]->Checked());
  EXPECT_TRUE(radios[1]->Checked());
  EXPECT_TRUE(radios[2]->Checked());  // another group
  TMenuItem* toggle = Item(&form, menu.Items(), "t");
  toggle->SetAutoCheck(true);
  std::vector<bool> seen;
  // Records the state the handler sees. The check flips before OnClick runs, so two clicks on an
  // unchecked item give true, then false.
  toggle->OnClick = TNotifyEvent([&](TObject*) { seen.push_back(toggle->Checked()); });
  toggle->Click();
  toggle->Click();
  EXPECT_THAT(seen, ElementsAre(true, false));
}

TEST(MenuItems, ShortCutTextAndHotkeys) {
  // The last two values, no key at all and a key code without a name, both give an empty text.
  const std::pair<TShortCut, std::string> cases[] = {
      {scCtrl | 'C', "Ctrl+C"}, {scShift | scCtrl | 0x74, "Shift+Ctrl+F5"}, {0x2E, "Del"}, {scAlt | '1', "Alt+1"},
      {scShift | 0x09, "Shift+Tab"}, {0, ""}, {0x0F, ""}};
  for (const auto& [shortCut, text] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ShortCutToText(shortCut), text);
    // An empty text can't lead back to one value, since both 0 and 0x0F produce it, so only named
    // shortcuts make the round trip.
    if (!text.empty()) {
      EXPECT_EQ(TextToShortCut(text), shortCut);
    }
  }
  EXPECT_EQ(TextToShortCut("ctrl+c"), scCtrl | 'C');
  // Modifiers without a key are no shortcut.
  EXPECT_EQ(TextToShortCut("Ctrl+"), 0);
  // A single '&' marks the hotkey and is dropped; a doubled one stands for a literal '&'.
  EXPECT_EQ(StripHotkey("&Save && Exit"), "Save & Exit");
}

// ---- real events ---------------------------------------------------------------------

// Runs `answer` on the popup menu that the next action opens, inside its loop.
void WhenMenuOpens(std::function<void(QMenu*)> answer) {
  // With an interval of 0 the timer fires on each pass of the event loop, including the menu's
  // own, until the active popup is a QMenu. Call this before the action that opens the menu,
  // because that action returns only after the menu has closed.
  auto* timer = new QTimer;
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      // The timer stops before the answer runs, since the answer may process events and would
      // otherwise be entered again. Deletion is deferred because the running lambda, with its
      // captured answer, belongs to the timer's connection.
      timer->deleteLater();
      timer->stop();
      answer(menu);
    }
  });
  timer->start();
}

// The user picks the action with `text` from `menu`, by the keyboard.
void Choose(QMenu* menu, const QString& text) {
  // Compares the whole action text, so callers pass the '&' and the tab with the shortcut, as in
  // "&Copy\tCtrl+C".
  for (QAction* a : menu->actions())
    if (a->text() == text) {
      menu->setActiveAction(a);
      QTest::keyClick(menu, Qt::Key_Return);
      return;
    }
  // Without a match the menu must still close, or its loop would keep the test from going on to
  // report the failure.
  menu->close();
  ADD_FAILURE() << "no item " << text.toStdString();
}

// One string per action, with the marks in a fixed order: disabled, checked, then ">" for a
// submenu. QMenu::actions() also lists invisible actions, so an item missing here has no action at
// all.
std::vector<std::string> Texts(QMenu* menu) {
  std::vector<std::string> out;
  for (QAction* a : menu->actions()) {
    std::string t = a->isSeparator() ? "-" : a->text().toStdString();
    if (!a->isEnabled()) t += " (disabled)";
    if (a->isChecked()) t += " (checked)";
    if (a->menu()) t += " >";
    out.push_back(t);
  }
  return out;
}

// A shown host window with a box at (10, 10) and a menu with one item of each kind: shortcut,
// separator, disabled, checked, hidden and nested. The menu starts attached to no control; each
// test attaches it where it needs it.
class Popup : public ::testing::Test {
 protected:
  Popup() : host(200, 100) {
    label = new TBox(&host, Bounds(10, 10, 50, 30), clRed);
    label->SetName("label");
    menu = new TPopupMenu(&host);
    copy = Item(&host, menu->Items(), "&Copy");
    copy->SetShortCut(scCtrl | 'C');
    Item(&host, menu->Items(), "-");
    Item(&host, menu->Items(), "Off")->SetEnabled(false);
    Item(&host, menu->Items(), "Ticked")->SetChecked(true);
    Item(&host, menu->Items(), "Hidden")->SetVisible(false);
    TMenuItem* more = Item(&host, menu->Items(), "More");
    inner = Item(&host, more, "Inner");
    for (TMenuItem* item : {copy, inner})
      item->OnClick = TNotifyEvent([this](TObject* s) {
        // The suffix appears if a popup is still active during OnClick, so a plain "&Copy" in the
        // log proves that the menu had closed first.
        log.push_back(static_cast<TMenuItem*>(s)->Caption() + (QApplication::activePopupWidget() ? " in menu" : ""));
      });
    menu->OnPopup = TNotifyEvent([this](TObject*) { log.push_back("popup"); });
  }
  // Clicks go to the native window rather than to a widget, so Qt itself finds the widget under
  // the point and turns the right press into a context menu request. Points are therefore in
  // window coordinates.
  QWindow* Window() { return host.Widget()->windowHandle(); }

  THost host;
  TBox* label;
  TPopupMenu* menu;
  TMenuItem* copy;
  TMenuItem* inner;
  std::vector<std::string> log;
};

TEST_F(Popup, RightClickShowsTheMenuAndRunsTheChosenItemOnceItHasClosed) {
  label->SetPopupMenu(menu);
  std::vector<std::string> shown;
  WhenMenuOpens([&](QMenu* m) {
    shown = Texts(m);
    // The property tells a menu built from a TPopupMenu from one that a Qt widget makes for
    // itself.
    EXPECT_TRUE(m->property(kPopupMenuProperty).toBool());
    Choose(m, "&Copy\tCtrl+C");
  });
  QTest::mouseClick(Window(), Qt::RightButton, {}, QPoint(20, 20));
  EXPECT_THAT(shown, ElementsAre("&Copy\tCtrl+C", "-", "Off (disabled)", "Ticked (checked)", "More >"));
  EXPECT_THAT(log, ElementsAre("popup", "&Copy"));
  // PopupComponent keeps its value after the menu has closed.
  EXPECT_EQ(menu->PopupComponent(), label);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(Popup, SubItemsAndTheParentsMenuWhereTheControlHasNone) {
  host.SetPopupMenu(menu);  // the label has none: its parent's shows
  WhenMenuOpens([&](QMenu* m) {
    for (QAction* a : m->actions())
      if (a->menu()) {
        m->setActiveAction(a);
        QTest::keyClick(m, Qt::Key_Right);  // opens the submenu
      }
    // Armed only once the submenu is open; any earlier, the timer would find the outer menu as the
    // active popup.
    WhenMenuOpens([](QMenu* sub) { Choose(sub, "Inner"); });
  });
  QTest::mouseClick(Window(), Qt::RightButton, {}, QPoint(20, 20));
  QTest::qWait(20);
  EXPECT_THAT(log, ElementsAre("popup", "Inner"));
  // The click landed on the label, but the component reported is the one whose menu was shown.
  EXPECT_EQ(menu->PopupComponent(), &host);
}

TEST_F(Popup, OnContextPopupComesFirstAndMayKeepTheMenuClosed) {
  label->SetPopupMenu(menu);
  bool handle = true;
  // The point arrives in the control's own coordinates: the click at (20, 25) less the label's
  // origin (10, 10) gives 10,15.
  label->OnContextPopup = TContextPopupEvent([&](TObject*, TPoint p, bool& handled) {
    log.push_back("context " + std::to_string(p.X) + "," + std::to_string(p.Y));
    handled = handle;
  });
  // No answer is armed, because handled is true and no menu may open; OnPopup doesn't run either.
  QTest::mouseClick(Window(), Qt::RightButton, {}, QPoint(20, 25));
  EXPECT_THAT(log, ElementsAre("context 10,15"));
  handle = false;
  WhenMenuOpens([](QMenu* m) { m->close(); });
  QTest::mouseClick(Window(), Qt::RightButton, {}, QPoint(20, 25));
  EXPECT_THAT(log, ElementsAre("context 10,15", "context 10,15", "popup"));
  menu->SetAutoPopup(false);  // only Popup shows it now
  QTest::mouseClick(Window(), Qt::RightButton, {}, QPoint(20, 25));
  // The fourth entry is another "context" line: with AutoPopup off OnContextPopup still runs, but
  // "popup" isn't logged.
  EXPECT_EQ(log.size(), 4u);
}

TEST_F(Popup, AnEditFieldShowsItsOwnMenuUnlessItHasOne) {
  auto* edit = new TEdit(&host);
  edit->SetBounds(80, 10, 100, 24);
  edit->SetParent(&host);
  // Starts as true so that the test also fails if no menu opens at all.
  bool ours = true;
  WhenMenuOpens([&](QMenu* m) {
    ours = m->property(kPopupMenuProperty).toBool();
    m->close();
  });
  QTest::mouseClick(Window(), Qt::RightButton, {}, QPoint(90, 20));
  QTest::qWait(20);
  EXPECT_FALSE(ours);
  edit->SetPopupMenu(menu);
  WhenMenuOpens([&](QMenu* m) { Choose(m, "&Copy\tCtrl+C"); });
  QTest::mouseClick(Window(), Qt::RightButton, {}, QPoint(90, 20));
  EXPECT_THAT(log, ElementsAre("popup", "&Copy"));
  EXPECT_EQ(menu->PopupComponent(), edit);
}

TEST_F(Popup, TheMenuKeyAndShortcutsOfTheFocusedControlAndItsParents) {
  auto* edit = new TEdit(&host);
  edit->SetBounds(80, 10, 100, 24);
  edit->SetParent(&host);
  host.SetPopupMenu(menu);
  edit->SetPopupMenu(menu);
  host.Widget()->activateWindow();
  // A widget gets keyboard focus only in an active window, so the test waits before it sets the
  // focus.
  ASSERT_TRUE(QTest::qWaitForWindowActive(host.Widget()));
  edit->SetFocus();
  // The menu key: the window system asks the focused widget for its menu.
  WhenMenuOpens([&](QMenu* m) { Choose(m, "&Copy\tCtrl+C"); });
  // The reason Keyboard marks this as the menu key; the event carries the same point in widget and
  // in screen coordinates.
  QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5), edit->Widget()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(edit->Widget(), &request);
  EXPECT_THAT(log, ElementsAre("popup", "&Copy"));
  edit->SetPopupMenu(nullptr);  // the form's menu still takes the key
  // The edit has no menu now, so the search for the shortcut goes on to its parent. The item runs
  // without the menu opening, hence no second "popup" in the log.
  QTest::keyClick(edit->Widget(), Qt::Key_C, Qt::ControlModifier);
  // A disabled item doesn't answer its shortcut, so the log stays at three entries.
  copy->SetEnabled(false);
  QTest::keyClick(edit->Widget(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_THAT(log, ElementsAre("popup", "&Copy", "&Copy"));
}

TEST_F(Popup, AControlForgetsAMenuThatIsDestroyed) {
  label->SetPopupMenu(menu);
  // Deleting the menu clears the label's reference to it, so the right click that follows finds
  // nothing to show.
  delete menu;
  EXPECT_EQ(label->PopupMenu(), nullptr);
  QTest::mouseClick(Window(), Qt::RightButton, {}, QPoint(20, 20));
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// ---- form files --------------------------------------------------------------------------

class MenuForms : public ::testing::Test {
 protected:
  // The classes named in the form text must be registered before any of it is read; once for the
  // suite is enough.
  static void SetUpTestSuite() { test::RegisterFixtures(); }
  std::unique_ptr<test::TTestForm> form = std::make_unique<test::TTestForm>(nullptr);
};

// PopupMenu names Menu1 before that object appears, which makes it a forward reference. ShortCut
// 16451 is 16384 (scCtrl) plus 67 ('C'). The text from Probe1 on is searched for verbatim in the
// written form, so property order, indentation and spelling must match the writer's.
constexpr std::string_view kMenuForm =
    "object F: TTestForm\n"
    "  PopupMenu = Menu1\n"
    "  object Probe1: TProbe\n"
    "    Left = 0\n"
    "    Top = 0\n"
    "    Width = 10\n"
    "    Height = 10\n"
    "  end\n"
    "  object Menu1: TPopupMenu\n"
    "    Alignment = paRight\n"
    "    OnPopup = GadgetChange\n"
    "    object Copy1: TMenuItem\n"
    "      Caption = '&Copy'\n"
    "      Default = True\n"
    "      ShortCut = 16451\n"
    "      OnClick = GadgetChange\n"
    "    end\n"
    "    object N1: TMenuItem\n"
    "      Caption = '-'\n"
    "    end\n"
    "    object More1: TMenuItem\n"
    "      Caption = 'More'\n"
    "      object Radio1: TMenuItem\n"
    "        Caption = 'Radio'\n"
    "        Checked = True\n"
    "        Enabled = False\n"
    "        GroupIndex = 2\n"
    "        Hint = 'Short|Long'\n"
    "        RadioItem = True\n"
    "        Visible = False\n"
    "      end\n"
    "    end\n"
    "  end\n"
    "end\n";

TEST_F(MenuForms, NestedItemsAndForwardReferencesReadAndWriteBackTheSame) {
  ReadComponentText(form.get(), kMenuForm, "MENUFORM");
  auto* menu = dynamic_cast<TPopupMenu*>(form->FindComponent("Menu1"));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(form->PopupMenu(), menu);
  ASSERT_EQ(menu->Items()->Count(), 3);
  EXPECT_EQ(menu->Items()->Items(2)->Items(0)->Name(), "Radio1");
  EXPECT_EQ(menu->Items()->Items(0)->ShortCut(), scCtrl | 'C');
  // The log is shared by the fixtures, so it is emptied before the click that is checked.
  test::Log().clear();
  menu->Items()->Items(0)->Click();
  EXPECT_THAT(test::Log(), ElementsAre("GadgetChange Copy1"));
  const std::string written = WriteComponentText(form.get());
  // The form's own properties come first; the rest is as read.
  EXPECT_NE(written.find(std::string(kMenuForm.substr(kMenuForm.find("  object Probe1")))), std::string::npos)
      << written;
  // Reading the written text into a second form and writing it again must give identical text,
  // which also covers the form's own properties that the search above leaves out.
  test::TTestForm again(nullptr);
  ReadComponentText(&again, written, "WRITTEN");
  EXPECT_EQ(WriteComponentText(&again), written);
}

TEST_F(MenuForms, ReferencesAndNestingThatDoNotFitRaiseClearErrors) {
  // Each message starts with the source name, line and column. "  PopupMenu = " takes 14
  // characters, so a bad value is reported at 2:15; a misplaced object is reported at its "object"
  // keyword, here 3:5.
  const std::pair<std::string, std::string> cases[] = {
      {"object F: TTestForm\n  PopupMenu = Nowhere\nend\n", "BAD(2:15): F.PopupMenu: F has no component named Nowhere"},
      {"object F: TTestForm\n  PopupMenu = P\n  object P: TProbe\n  end\nend\n",
       "BAD(2:15): F.PopupMenu: P is a TProbe, not a TPopupMenu"},
      {"object F: TTestForm\n  PopupMenu = 'Menu1'\nend\n",
       "BAD(2:15): F.PopupMenu: expected a component name, found the string 'Menu1'"},
      {"object F: TTestForm\n  object B: TBox\n    object N1: TMenuItem\n    end\n  end\nend\n",
       "BAD(3:5): N1: B cannot hold the menu item N1"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    // Each case gets a fresh form, so nothing left by a failed read reaches the next.
    test::TTestForm f(nullptr);
    try {
      ReadComponentText(&f, text, "BAD");
      ADD_FAILURE() << "read without an error";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.what(), message);
    }
  }
  // A loose item (in no menu) reads and writes back.
  test::TTestForm f(nullptr);
  const std::string loose = "object F: TTestForm\n  object N1: TMenuItem\n    Caption = 'x'\n  end\nend\n";
  ReadComponentText(&f, loose, "LOOSE");
  EXPECT_NE(WriteComponentText(&f).find("  object N1: TMenuItem\n    Caption = 'x'\n  end\n"), std::string::npos);
  SetPropertyByPath(&f, "PopupMenu", "nil");
  // N1 exists on the form but is a TMenuItem, so it is refused by type, whereas "nil" is accepted
  // as no menu.
  EXPECT_THROW(SetPropertyByPath(&f, "PopupMenu", "N1"), EReadError);
}

}  // namespace
}  // namespace qtk
