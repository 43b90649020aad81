// What assistive technology reads of the controls through Qt's accessibility, walked as a
// screen reader's bridge walks it: the demo window's tree, the switches' actions, the events
// that changes send, the names labels give, and rectangles on screens of other ratios.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <algorithm>
#include <bit>
#include <bitset>
#include <functional>
#include <limits>
#include <utility>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DemoHost.h"
#include "FormReader.h"
#include "FormWriter.h"
#include "FormHost.h"
#include "Forms.h"
#include "QtBridge.h"
#include "Screens.h"

using namespace qtk;

// Screens of other device pixel ratios beside the primary one (Screens.h).
const bool kScreens = (setenv("QTK_TEST_SCREENS", "1", 1), true);

namespace {

// Runs the queued events three times over, since handling one batch, such as a show or a move, can
// post another. It does not wait, so work that hangs on a timer may still be pending when it
// returns.
void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Qt makes the interface at the first query and keeps it in its own cache, which owns it, so
// callers do not delete the result. It goes with its object, which is why tests that outlive a
// control hold its id instead.
QAccessibleInterface* Of(QWidget* widget) { return QAccessible::queryAccessibleInterface(widget); }

// A null interface becomes "(none)", which keeps it apart from an interface whose name is the
// empty string.
std::string Name(QAccessibleInterface* iface) { return iface ? iface->text(QAccessible::Name).toStdString() : "(none)"; }

// Position i in the result is child index i, null entries included, so it can be compared with
// indexOfChild. Asking for the children also makes their interfaces, so from here on they count as
// read and their changes send events.
std::vector<QAccessibleInterface*> Children(QAccessibleInterface* iface) {
  std::vector<QAccessibleInterface*> children;
  for (int i = 0; i < iface->childCount(); ++i) children.push_back(iface->child(i));
  return children;
}

// The child of `parent` named `name` (the first, null when none).
QAccessibleInterface* ChildNamed(QAccessibleInterface* parent, const std::string& name) {
  // Children collects the whole list before the search starts, so a lookup reads all the siblings
  // even when the first one matches. Names need not be unique: in the demo "Text Angle" is both a
  // static text at index 9 and a scroll bar at index 10, and this gives the static text.
  for (QAccessibleInterface* child : Children(parent))
    if (child && Name(child) == name) return child;
  return nullptr;
}

// The events Qt's accessibility hands on while a recorder lives: type, name and state
// changes of the interface each is about.
struct TRecorded {
  // Name and Id are copied when the event arrives, so a record stays readable after its control is
  // gone. A rename is therefore filed under the new name.
  QAccessible::Event Type;
  std::string Name;
  // Zero when the event had no interface.
  QAccessible::Id Id;
  // For StateChanged, the flags that changed and not their new values: a set `checked` bit means
  // that it flipped, either way. For other event types no flag is set.
  QAccessible::State Changed;
};
// The update handler is a plain function pointer with no room for an object, so the records live
// in static storage that all recorders share. Use one at a time: making a second one empties the
// list of the first.
class TEventRecorder {
 public:
  TEventRecorder() {
    Events().clear();
    // Qt hands events on only while a screen reader's bridge is listening: the platform says
    // so, as a bridge that a reader reached would.
    if (QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility())
      platform->setActive(true);
    // The handler replaces the earlier one and does not call it, so that one gets no events until
    // the destructor puts it back.
    previous_ = QAccessible::installUpdateHandler(&Record);
  }
  // Puts back the handler alone; the platform stays active, and the records stay until the next
  // recorder or Clear.
  ~TEventRecorder() { QAccessible::installUpdateHandler(previous_); }
  // The events of `type` about the interface named `name`.
  int Count(QAccessible::Event type, const std::string& name) const {
    return static_cast<int>(std::count_if(Events().begin(), Events().end(),
                                          [&](const TRecorded& e) { return e.Type == type && e.Name == name; }));
  }
  // Counts by id where a name will not do: a control being destroyed no longer has the name it was
  // known by.
  int CountOf(QAccessible::Event type, QAccessible::Id id) const {
    return static_cast<int>(std::count_if(Events().begin(), Events().end(),
                                          [&](const TRecorded& e) { return e.Type == type && e.Id == id; }));
  }
  // The latest match, or null. The pointer leads into the shared vector, so read it before
  // anything can send another event: growth of the vector or Clear leaves it dangling.
  const TRecorded* Last(QAccessible::Event type, const std::string& name) const {
    for (auto it = Events().rbegin(); it != Events().rend(); ++it)
      if (it->Type == type && it->Name == name) return &*it;
    return nullptr;
  }
  // The types of the events about the interface `id`, in the order they came.
  std::vector<QAccessible::Event> TypesOf(QAccessible::Id id) const {
    // Keeps order and repeats, so two controls can be compared by the exact sequence of events
    // they sent.
    std::vector<QAccessible::Event> types;
    for (const TRecorded& e : Events())
      if (e.Id == id) types.push_back(e.Type);
    return types;
  }
  void Clear() { Events().clear(); }

 private:
  static std::vector<TRecorded>& Events() {
    static std::vector<TRecorded> events;
    return events;
  }
  static void Record(QAccessibleEvent* event) {
    // Asked for while the event is being delivered, when the object it is about can still answer
    // for its name and id.
    QAccessibleInterface* iface = event->accessibleInterface();
    QAccessible::State changed;
    // The downcast holds for this type alone: Qt sends StateChanged as a
    // QAccessibleStateChangeEvent, and other events have no changed states to read.
    if (event->type() == QAccessible::StateChanged)
      changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
    Events().push_back({event->type(), Name(iface), iface ? QAccessible::uniqueId(iface) : 0, changed});
  }
  QAccessible::UpdateHandler previous_ = nullptr;
};

// Gives each test its own demo window. Tests look interfaces up by name through Window and Switch,
// and work them through DoAction.
class DemoTree : public ::testing::Test {
 protected:
  DemoTree() : host(argc, argv, 120), form(host.Form()) {}
  QAccessibleInterface* Window() { return Of(host.FormWidget()); }
  QAccessibleInterface* Switch(const std::string& name) { return ChildNamed(Window(), name); }
  // A failed ASSERT leaves this helper but not the test that called it, so the lines after a call
  // still run. Settle lets what the action posted happen before the caller looks at the result.
  void DoAction(QAccessibleInterface* iface, const QString& action) {
    ASSERT_NE(iface, nullptr);
    ASSERT_NE(iface->actionInterface(), nullptr) << Name(iface);
    iface->actionInterface()->doAction(action);
    Settle();
  }

  // The argument variables stand before `host` because members are initialised in this order and
  // destroyed in reverse: they are ready when its constructor takes them and outlive it.
  int argc = 1;
  char arg0[8] = "test";
  char* argv[2] = {arg0, nullptr};
  DemoHost host;
  TForm1* form;
};

// One row per child of the demo window, in child order. An empty Value means that the value is not
// checked, not that it must be empty.
struct TExpected {
  QAccessible::Role Role;
  std::string Name;
  std::string Value;
  bool Checkable, Checked;
};

TEST_F(DemoTree, TheWindowHoldsEveryControlOnceInFormOrderWithRoleNameAndState) {
  using Q = QAccessible;
  // Read from the form instead of written out, because the selected entry serves as both the name
  // and the value of the last row.
  const std::string colour = form->CSelBakColor->EntryName(form->CSelBakColor->SelectedEntry());
  const std::vector<TExpected> expected = {
      {Q::StaticText, "Hello World!", "", false, false},
      {Q::StaticText, "Frame Style", "", false, false},
      {Q::StaticText, "Text Alignment", "", false, false},
      {Q::StaticText, "Background Color", "", false, false},
      {Q::CheckBox, "AutoCenter", "", true, false},
      {Q::CheckBox, "Transparent", "", true, true},
      {Q::StaticText, "You can drag the label text with the mouse", "", false, false},
      {Q::CheckBox, "Enabled", "", true, true},
      {Q::CheckBox, "AntiAlias", "", true, true},
      {Q::StaticText, "Text Angle", "", false, false},
      {Q::ScrollBar, "Text Angle", "25", false, false},
      {Q::Button, "Select Font", "", false, false},
      // Qt names a combo box on Linux by its text; a label is a relation there (Labels test).
      {Q::ComboBox, "fsNone", "fsNone", false, false},
      {Q::ComboBox, "Centered", "Centered", false, false},
      {Q::EditableText, "Caption", "Hello World!", false, false},  // a name the program gives it
      {Q::ComboBox, colour, colour, false, false},
  };
  QAccessibleInterface* window = Window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->role(), Q::Window);
  EXPECT_EQ(Name(window), "Rotatable Label");
  const auto children = Children(window);
  // Must stop the test on a mismatch, since the loop uses one index for both lists.
  ASSERT_EQ(children.size(), expected.size());  // the gradient is decoration, the dialog no control
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("child " + std::to_string(i) + " " + expected[i].Name);
    QAccessibleInterface* child = children[i];
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->isValid());
    EXPECT_EQ(child->role(), expected[i].Role);
    EXPECT_EQ(Name(child), expected[i].Name);
    if (!expected[i].Value.empty()) {
      EXPECT_EQ(child->text(Q::Value).toStdString(), expected[i].Value);
    }
    EXPECT_EQ(child->state().checkable, expected[i].Checkable);
    EXPECT_EQ(child->state().checked, expected[i].Checked);
    EXPECT_FALSE(child->state().disabled);
    EXPECT_FALSE(child->state().invisible);
    // Parent and index are checked from the child's side as well, so a reader that walks up from a
    // control and back down by index lands on the same one.
    EXPECT_EQ(child->parent(), window);
    EXPECT_EQ(window->indexOfChild(child), static_cast<int>(i));
    // Controls without a widget of their own must report the form's window too.
    EXPECT_EQ(child->window(), host.FormWidget()->windowHandle());
  }
}

TEST_F(DemoTree, TheColourSelectorsListNamesEveryRow) {
  QAccessibleInterface* selector = Of(host.ComponentWidget("CSelBakColor"));
  ASSERT_NE(selector, nullptr);
  ASSERT_EQ(selector->role(), QAccessible::ComboBox);
  QAccessibleInterface* list = selector->child(0);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->role(), QAccessible::List);
  std::vector<std::string> rows;
  // Other children of the list are passed over, so `rows` holds list items alone. Entries count
  // from 1 up to and including NumColors, so the first row must carry EntryName(1); comparing
  // whole vectors checks order and number as well.
  for (QAccessibleInterface* row : Children(list))
    if (row && row->role() == QAccessible::ListItem) rows.push_back(Name(row));
  std::vector<std::string> names;
  for (int entry = 1; entry <= form->CSelBakColor->NumColors(); ++entry)
    names.push_back(form->CSelBakColor->EntryName(entry));
  EXPECT_EQ(rows, names);
}

TEST_F(DemoTree, RectanglesAreTheControlsOnTheScreenAndHitTestsFindTheTopmost) {
  // Runs once where the window starts and once after the move, so the origin is taken afresh on
  // each run.
  auto check = [&] {
    QAccessibleInterface* window = Window();
    const QPoint origin = host.FormWidget()->mapToGlobal(QPoint(0, 0));
    for (TControl* c : std::vector<TControl*>{form->MyRotLab, form->OOButAutoCenter, form->LblFeedback, form->Label4}) {
      // childAt takes screen coordinates. The probe is the control's middle: with Left 10 and
      // Width 100 it lies at origin.x() + 60.
      QAccessibleInterface* iface = window->childAt(origin.x() + c->Left() + c->Width() / 2,
                                                    origin.y() + c->Top() + c->Height() / 2);
      ASSERT_NE(iface, nullptr) << c->Name();
      EXPECT_EQ(iface->rect(), QRect(origin + QPoint(c->Left(), c->Top()), QSize(c->Width(), c->Height())))
          << c->Name();
    }
    // The colour selector is Qt's own widget, found under its label's neighbour.
    const QWidget* selector = host.ComponentWidget("CSelBakColor");
    EXPECT_EQ(window->childAt(selector->mapToGlobal(QPoint(3, 3)).x(), selector->mapToGlobal(QPoint(3, 3)).y()),
              Of(const_cast<QWidget*>(selector)));
    // The gradient under everything is no child: a point on it alone is the window's.
    EXPECT_EQ(window->childAt(origin.x() + 420, origin.y() + 5), nullptr);
  };
  check();
  // A window moved to a screen of device pixel ratio 2: rectangles stay in Qt's logical
  // pixels, as its own widgets' do, at the window's new place.
  const TPoint there = test::OnScreenOfRatio(2, 40);
  ASSERT_NE(test::ScreenOfRatio(2), nullptr);
  form->SetBounds(there.X, there.Y, form->Width(), form->Height());
  Settle();
  // Without this the second check could pass on a screen of ratio 1 and prove nothing about
  // scaling.
  ASSERT_EQ(host.FormWidget()->devicePixelRatioF(), 2);
  check();
  const QRect button = ChildNamed(Window(), "AutoCenter")->rect();
  const QRect combo = Of(host.ComponentWidget("CSelBakColor"))->rect();
  // Compares a Qt widget with a control that has none, as their distance shows a difference in
  // units: 100 logical pixels apart must read as 100, where device pixels at ratio 2 would give
  // 200.
  EXPECT_EQ(combo.topLeft() - button.topLeft(),
            QPoint(form->CSelBakColor->Left() - form->OOButAutoCenter->Left(),
                   form->CSelBakColor->Top() - form->OOButAutoCenter->Top()));
}

TEST_F(DemoTree, TheToggleActionFlipsAutoCenterRunsItsHandlerAndIsAnnounced) {
  // Made ahead of the action, as its constructor empties the list and installs the handler;
  // earlier events are not counted.
  TEventRecorder events;
  QAccessibleInterface* autoCenter = Switch("AutoCenter");
  ASSERT_NE(autoCenter, nullptr);
  ASSERT_EQ(autoCenter->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::toggleAction()});
  DoAction(autoCenter, QAccessibleActionInterface::toggleAction());
  EXPECT_TRUE(form->OOButAutoCenter->OnOff());
  EXPECT_TRUE(form->MyRotLab->AutoCenter());
  EXPECT_EQ(form->LblFeedback->Caption(), "The label is auto-centered");
  EXPECT_TRUE(autoCenter->state().checked);
  // "AutoCenter, checked", and the feedback label's new text.
  const TRecorded* checked = events.Last(QAccessible::StateChanged, "AutoCenter");
  ASSERT_NE(checked, nullptr);
  // This says that the checked flag changed; the state read above says which way.
  EXPECT_TRUE(checked->Changed.checked);
  // The event is found under the new caption because the recorder takes the name at the moment the
  // event arrives.
  EXPECT_EQ(events.Count(QAccessible::NameChanged, "The label is auto-centered"), 1);
  EXPECT_NE(ChildNamed(Window(), "The label is auto-centered"), nullptr);

  // The same action again must undo all of it, down to the feedback text the window started with.
  DoAction(autoCenter, QAccessibleActionInterface::toggleAction());
  EXPECT_FALSE(form->OOButAutoCenter->OnOff());
  EXPECT_FALSE(form->MyRotLab->AutoCenter());
  EXPECT_FALSE(autoCenter->state().checked);
  EXPECT_EQ(form->LblFeedback->Caption(), "You can drag the label text with the mouse");
}

TEST_F(DemoTree, TheEnabledSwitchDisablesTheLabelsAndTheEventsSayIt) {
  TEventRecorder events;
  // Switch reads all the children on its way to "Enabled", so the labels already have interfaces
  // when the action runs and their state changes are sent. The switch starts on, so one toggle
  // turns it off.
  DoAction(Switch("Enabled"), QAccessibleActionInterface::toggleAction());
  EXPECT_FALSE(form->MyRotLab->Enabled());
  EXPECT_TRUE(ChildNamed(Window(), "Hello World!")->state().disabled);
  EXPECT_TRUE(ChildNamed(Window(), "You can drag the label text with the mouse")->state().disabled);
  EXPECT_FALSE(Switch("Enabled")->state().checked);
  const TRecorded* disabled = events.Last(QAccessible::StateChanged, "Hello World!");
  ASSERT_NE(disabled, nullptr);
  EXPECT_TRUE(disabled->Changed.disabled);
}

TEST_F(DemoTree, ShowingHidingMovingAndRenamingSendTheirEvents) {
  QAccessibleInterface* window = Window();
  QAccessibleInterface* feedback = ChildNamed(window, "You can drag the label text with the mouse");
  ASSERT_NE(feedback, nullptr);
  TEventRecorder events;
  // Kept as the key for the counts below, since the events are filed under the name the label has
  // as they arrive.
  const std::string name = Name(feedback);

  form->LblFeedback->SetVisible(false);
  EXPECT_EQ(events.Count(QAccessible::ObjectHide, name), 1);
  EXPECT_TRUE(feedback->state().invisible);
  // Index 6 is the label's place in the full list of the first test, so hiding shifts no sibling.
  EXPECT_EQ(window->indexOfChild(feedback), 6);  // hidden, still in its place
  form->LblFeedback->SetVisible(true);
  EXPECT_EQ(events.Count(QAccessible::ObjectShow, name), 1);
  EXPECT_FALSE(feedback->state().invisible);

  form->LblFeedback->SetLeft(form->LblFeedback->Left() + 5);
  EXPECT_EQ(events.Count(QAccessible::LocationChanged, name), 1);
  // The rectangle is worked out from the control's present place: the interface was fetched before
  // the move and must still answer for the new position.
  EXPECT_EQ(feedback->rect().left(), host.FormWidget()->mapToGlobal(QPoint(0, 0)).x() + form->LblFeedback->Left());

  form->OOButAntiAlias->SetRightText("Smooth");
  EXPECT_EQ(events.Count(QAccessible::NameChanged, "Smooth"), 1);
  EXPECT_NE(ChildNamed(window, "Smooth"), nullptr);

  // Nothing is sent for what nobody has read: the form's unread controls are quiet.
  events.Clear();
  form->GradFill1->SetVisible(false);
  EXPECT_EQ(events.Count(QAccessible::ObjectHide, ""), 0);
}

TEST_F(DemoTree, ControlsComingAndGoingAreAnnouncedAndLeaveNoInterfaceBehind) {
  QAccessibleInterface* window = Window();
  const int before = window->childCount();
  TEventRecorder events;
  auto* extra = new TOnOffBut(form);
  // The text comes before SetParent because joining the form sends ObjectCreated, and the recorder
  // reads the name right then. Set afterwards, it would leave the event filed under another name.
  extra->SetRightText("Extra");
  extra->SetParent(form);
  EXPECT_EQ(events.Count(QAccessible::ObjectCreated, "Extra"), 1);
  EXPECT_EQ(window->childCount(), before + 1);
  QAccessibleInterface* iface = ChildNamed(window, "Extra");
  ASSERT_NE(iface, nullptr);
  // Taken while the button lives: once it is deleted `iface` dangles, and the id is the one handle
  // that can still be looked up.
  const QAccessible::Id id = QAccessible::uniqueId(iface);

  delete extra;  // announced once the button is gone to its base: as no named thing
  EXPECT_EQ(events.CountOf(QAccessible::ObjectDestroyed, id), 1);
  EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
  EXPECT_EQ(window->childCount(), before);

  // A control that moves to another parent leaves its old one's tree.
  QAccessibleInterface* label = ChildNamed(window, "Text Angle");
  ASSERT_NE(label, nullptr);
  const QAccessible::Id labelId = QAccessible::uniqueId(label);
  form->Label4->SetParent(nullptr);
  EXPECT_EQ(QAccessible::accessibleInterface(labelId), nullptr);
  // One fewer than at the start, as "Extra" has come and gone. The label still exists, but the
  // scroll bar that shares its name is the one still in the tree.
  EXPECT_EQ(window->childCount(), before - 1);
}

TEST_F(DemoTree, AWidgetMadeAnewLeavesNoStaleInterfaceBehind) {
  QAccessibleInterface* before = Of(host.ComponentWidget("ComboBox1"));
  ASSERT_NE(before, nullptr);
  const QAccessible::Id id = QAccessible::uniqueId(before);
  // The change of style replaces the widget, so the old widget's id must lead nowhere and the tree
  // must list the new one, valid and visible.
  form->ComboBox1->SetStyle(TComboBoxStyle::csDropDown);  // a widget of the new style
  EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
  for (QAccessibleInterface* child : Children(Window())) {
    ASSERT_TRUE(child->isValid()) << Name(child);
    EXPECT_FALSE(child->state().invisible) << Name(child);
  }
}

// Not a DemoTree test because the host has to go in the middle of it, while the fixture would keep
// it until the test is over.
TEST(DemoFreed, AFormFreedWhileItsTreeIsReadLeavesNothingDangling) {
  int argc = 1;
  char arg0[] = "test";
  char* argv[] = {arg0, nullptr};
  auto host = std::make_unique<DemoHost>(argc, argv, 120);
  std::vector<QAccessible::Id> ids;
  for (QAccessibleInterface* child : Children(Of(host->FormWidget())))
    if (!child->object()) ids.push_back(QAccessible::uniqueId(child));
  // Six static texts and four check boxes make 10. The other six of the demo's sixteen children,
  // namely the scroll bar, the button, the edit field and three combo boxes, are widgets.
  ASSERT_EQ(ids.size(), 10u);
  delete host->Form()->CSelBakColor;  // a windowed control first, then the whole form
  host.reset();
  for (QAccessible::Id id : ids) EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
}

TEST_F(DemoTree, LabelsNameTheirControlsAndFollowTheirCaptions) {
  QWidget* angle = host.ComponentWidget("SBarAngle");
  EXPECT_EQ(Name(Of(angle)), "Text Angle");
  QAccessibleInterface* label = ChildNamed(Window(), "Text Angle");
  ASSERT_NE(label, nullptr);
  // Labelled points from a label to what it labels; the opposite direction, from a control to its
  // label, is QAccessible::Label.
  const auto relations = label->relations(QAccessible::Labelled);
  ASSERT_EQ(relations.size(), 1);
  EXPECT_EQ(relations[0].first, Of(angle));

  form->Label4->SetCaption("Angle");
  EXPECT_EQ(Name(Of(angle)), "Angle");
  // A name the program gives the widget is its own.
  QWidget* frames = host.ComponentWidget("ComboBox1");
  // Set on the Qt widget directly, past the control, so the control has to notice by itself that
  // the name is no longer the label's before it passes on a new caption.
  frames->setAccessibleName("Frames");
  form->Label1->SetCaption("Frame");
  EXPECT_EQ(frames->accessibleName(), "Frames");
  // A label whose control goes forgets it.
  delete form->SBarAngle;
  // delete leaves the form's own pointer as it was, so it is cleared by hand before anything can
  // read it.
  form->SBarAngle = nullptr;
  EXPECT_EQ(form->Label4->FocusControl(), nullptr);
  EXPECT_TRUE(ChildNamed(Window(), "Angle")->relations().isEmpty());
}

TEST_F(DemoTree, AProgramsNameStandsAboveALabelsAndGoesToEveryNewWidget) {
  // The demo names its caption field, which no label names; a new widget keeps the name.
  form->EdCaption->SetParent(nullptr);
  // Leaving the form and coming back gives the field a new widget, and the name has to be carried
  // over to it.
  form->EdCaption->SetParent(form);
  EXPECT_EQ(Name(Of(host.ComponentWidget("EdCaption"))), "Caption");

  TComboBox* frames = form->ComboBox1;  // named "Frame Style" by Label1
  frames->SetAccessibleName("Frames");
  EXPECT_EQ(frames->Widget()->accessibleName(), "Frames");
  form->Label1->SetCaption("Frame");
  EXPECT_EQ(frames->Widget()->accessibleName(), "Frames");
  frames->SetStyle(TComboBoxStyle::csDropDown);  // a widget of the new style
  EXPECT_EQ(frames->Widget()->accessibleName(), "Frames");
  // An empty name gives the naming back to the label. The result is "Frame", the caption set in
  // the meantime, and not the "Frame Style" it began with.
  frames->SetAccessibleName({});
  EXPECT_EQ(frames->Widget()->accessibleName(), "Frame");
}

// A combo box control named by a label, beside Qt's own combo box with a QLabel buddy on the
// same form: a reader must meet the two alike, down to the label each is labelled by.
class ComboBesideQts : public ::testing::Test {
 protected:
  // Builds the pair with equal captions and equal sizes at different places. Qt's label and combo
  // box are children of the form's widget, which deletes them.
  ComboBesideQts() : form(new TForm(Application)) {
    form->SetBounds(10, 10, 400, 120);
    label = new TLabel(form.get());
    label->SetParent(form.get());
    label->SetCaption("Frame Style");
    combo = new TComboBox(form.get());
    combo->SetParent(form.get());
    combo->SetBounds(10, 30, 150, 24);
    label->SetFocusControl(combo);
    auto* qtLabel = new QLabel("Frame Style", form->Widget());
    qtCombo = new QComboBox(form->Widget());
    qtCombo->setGeometry(200, 30, 150, 24);
    qtLabel->setBuddy(qtCombo);
    form->Show();
    Settle();
  }
  QAccessibleInterface* Ours() { return Of(combo->Widget()); }
  QAccessibleInterface* Qts() { return Of(qtCombo); }

  // All that a reader can read of a combo box's interface, one line each.
  static std::string Read(QAccessibleInterface* iface) {
    // Writes the answers as text so that two interfaces compare as strings and a failure shows the
    // lines that differ. Rectangles are left out, since the boxes stand side by side, at x 10 and
    // x 200.
    std::ostringstream out;
    out << "role " << iface->role() << "\n";
    for (QAccessible::Text t : {QAccessible::Name, QAccessible::Value, QAccessible::Description, QAccessible::Help,
                                QAccessible::Accelerator})
      out << "text " << t << " '" << iface->text(t).toStdString() << "'\n";
    // The cast below copies all the flags at once, so a state that nobody thought to list still
    // shows up as a difference. It needs the two sizes to agree.
    static_assert(sizeof(QAccessible::State) == sizeof(quint64));
    out << "state " << std::bitset<64>(std::bit_cast<quint64>(iface->state())) << "\n";
    out << "children " << iface->childCount() << "\n";
    for (int i = 0; i < iface->childCount(); ++i) {
      QAccessibleInterface* child = iface->child(i);
      out << "child " << i << " role " << child->role() << " value '" << child->text(QAccessible::Value).toStdString()
          << "' index " << iface->indexOfChild(child) << "\n";
      if (child->role() == QAccessible::List)
        for (QAccessibleInterface* row : Children(child)) out << "  row " << row->role() << " " << Name(row) << "\n";
    }
    out << "focus child " << (iface->focusChild() ? iface->focusChild()->role() : QAccessible::NoRole) << "\n";
    QAccessibleActionInterface* actions = iface->actionInterface();
    for (const QString& action : actions->actionNames())
      out << "action " << action.toStdString() << ": " << actions->localizedActionDescription(action).toStdString()
          << " keys " << actions->keyBindingsForAction(action).join(",").toStdString() << "\n";
    // Relation and role come out as numbers, and the test below searches for that exact wording,
    // so a change of format here must be made there as well.
    for (const auto& [related, relation] : iface->relations())
      out << "related " << relation << " role " << related->role() << " " << Name(related) << "\n";
    return out.str();
  }

  std::unique_ptr<TForm> form;
  TLabel* label;
  TComboBox* combo;
  QComboBox* qtCombo;
};

TEST_F(ComboBesideQts, AReaderMeetsBothAlikeAndEachLabelledByItsLabel) {
  // Index -1 stands for no selection, and an empty Typed means that no text is entered.
  struct TCase {
    const char* Name;
    TComboBoxStyle Style;
    std::vector<std::string> Items;
    int Index;
    const char* Typed;
  };
  const std::vector<TCase> cases = {
      {"a list to pick from", TComboBoxStyle::csDropDownList, {"fsNone", "fsSimple", "fsLowered"}, 1, ""},
      {"a box that takes typing", TComboBoxStyle::csDropDown, {"fsNone", "fsSimple"}, 0, "typed"},
      {"an empty list: named by its label", TComboBoxStyle::csDropDownList, {}, -1, ""},
  };
  // The cases run on the same two boxes, so each starts from the rows the one before it left.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    combo->SetStyle(c.Style);
    combo->SetItemsList(c.Items);
    combo->SetItemIndex(c.Index);
    qtCombo->setEditable(c.Style == TComboBoxStyle::csDropDown);
    // Rows changed as the control changes its own, keeping those that agree: Qt's list hands
    // the interfaces of removed rows to the rows that take their place, unnamed.
    int common = 0;
    // Counts the leading rows that already agree. From three rows to {"fsNone", "fsSimple"} it
    // stops at 2, so the third is removed and none added; for the empty list it stops at 0 and
    // both go.
    while (common < qtCombo->count() && common < static_cast<int>(c.Items.size()) &&
           qtCombo->itemText(common).toStdString() == c.Items[common])
      ++common;
    while (qtCombo->count() > common) qtCombo->removeItem(qtCombo->count() - 1);
    for (std::size_t i = common; i < c.Items.size(); ++i) qtCombo->addItem(QString::fromStdString(c.Items[i]));
    qtCombo->setCurrentIndex(c.Index);
    if (*c.Typed) {
      combo->SetText(c.Typed);
      qtCombo->setEditText(c.Typed);
    }
    Settle();
    const std::string read = Read(Qts());
    EXPECT_EQ(Read(Ours()), read);
    EXPECT_NE(read.find("related 1 role 41 Frame Style"), std::string::npos) << read;  // Label, StaticText

    // Opened and closed through the action, as a reader does.
    for (int round = 0; round < 2; ++round) {
      Ours()->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
      Qts()->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
      Settle();
      // The same action opens in round 0 and closes in round 1.
      EXPECT_EQ(Ours()->state().expanded, round == 0 && !c.Items.empty());  // an empty list does not open
      EXPECT_EQ(Read(Ours()), Read(Qts())) << "round " << round;
    }
  }
}

TEST_F(ComboBesideQts, APickByTheKeyboardTellsTheReaderTheSame) {
  combo->SetItemsList({"fsNone", "fsSimple"});
  combo->SetItemIndex(0);
  qtCombo->addItems({"fsNone", "fsSimple"});
  (void)Ours(), (void)Qts();  // as a reader that has read both
  TEventRecorder events;
  std::vector<std::vector<QAccessible::Event>> told;
  // Our box goes first, so told[0] is ours and told[1] is Qt's.
  for (QAccessibleInterface* box : {Ours(), Qts()}) {
    auto* widget = static_cast<QWidget*>(box->object());
    widget->setFocus();
    Settle();
    events.Clear();  // the focus moving between the two is not the pick
    // Both boxes stand on row 0, ours by SetItemIndex and Qt's because adding rows to an empty box
    // selects the first, so one press takes each to row 1.
    QTest::keyClick(widget, Qt::Key_Down);
    Settle();
    told.push_back(events.TypesOf(QAccessible::uniqueId(box)));
  }
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(qtCombo->currentIndex(), 1);
  // Two empty lists would also be equal, so Qt's must hold something before the comparison means
  // anything.
  EXPECT_FALSE(told[1].empty());
  EXPECT_EQ(told[0], told[1]);
}

TEST_F(ComboBesideQts, AHitTestFindsTheLineEditWhereItIsOnTheScreen) {
  combo->SetStyle(TComboBoxStyle::csDropDown);
  Settle();
  const QLineEdit* edit = static_cast<QComboBox*>(combo->Widget())->lineEdit();
  const QPoint middle = edit->mapToGlobal(edit->rect().center());
  ASSERT_NE(Ours()->childAt(middle.x(), middle.y()), nullptr);
  EXPECT_EQ(Ours()->childAt(middle.x(), middle.y())->object(), edit);
  // Five pixels past the right edge, where the combo box must claim nothing.
  const QPoint off = combo->Widget()->mapToGlobal(QPoint(combo->Width() + 5, 5));
  EXPECT_EQ(Ours()->childAt(off.x(), off.y()), nullptr);
}

TEST_F(ComboBesideQts, TheLabelsThatNameItFollowTheirFocusControl) {
  // A second label on a panel elsewhere in the window, and one that names something else.
  auto* panel = new TWinControl(form.get());
  panel->SetParent(form.get());
  panel->SetBounds(200, 60, 150, 40);
  auto* second = new TLabel(form.get());
  second->SetParent(panel);
  second->SetCaption("Frames");
  // This label sits on the panel and not beside the combo box, so it is found through its focus
  // control and not by looking among siblings.
  second->SetFocusControl(combo);
  auto* other = new TLabel(form.get());
  other->SetParent(form.get());
  other->SetCaption("Other");
  // Asks anew on each call, because the steps below change which labels point at the box.
  auto labels = [&] {
    std::vector<std::string> names;
    for (const auto& [related, relation] : Ours()->relations(QAccessible::Label)) names.push_back(Name(related));
    return names;
  };
  EXPECT_EQ(labels(), (std::vector<std::string>{"Frame Style", "Frames"}));
  // The box has labels but labels nothing itself, so the opposite relation stays empty.
  EXPECT_TRUE(Ours()->relations(QAccessible::Labelled).isEmpty());
  label->SetFocusControl(nullptr);
  EXPECT_EQ(labels(), std::vector<std::string>{"Frames"});
  delete second;
  EXPECT_TRUE(labels().empty());
}

TEST(FocusControl, AFormFileLinksALabelToAControlFurtherDownAndWritesItBack) {
  // Label1 names Edit1 before the reader has met it, so the link can be made only once the later
  // object exists.
  const char* text = R"(object Form1: TForm
  Caption = 'Linked'
  object Label1: TLabel
    Caption = 'Speed'
    FocusControl = Edit1
  end
  object Edit1: TEdit
    Left = 80
  end
end
)";
  RegisterStdControls();
  auto form = std::make_unique<TForm>(Application);
  ReadComponentText(form.get(), text, "linked.dfm");
  auto* label = static_cast<TLabel*>(form->FindComponent("Label1"));
  auto* edit = static_cast<TEdit*>(form->FindComponent("Edit1"));
  EXPECT_EQ(label->FocusControl(), edit);
  form->Show();
  Settle();
  EXPECT_EQ(Name(Of(edit->Widget())), "Speed");
  // The four spaces are part of the check: Label1 is indented by two inside the form and its
  // properties by two more.
  EXPECT_NE(WriteComponentText(form.get()).find("    FocusControl = Edit1\n"), std::string::npos);
}

// A bare form with one switch, for the actions of each kind of switch.
class SwitchAction : public ::testing::Test {
 protected:
  SwitchAction() : form(new TForm(Application)) {
    form->SetBounds(10, 10, 300, 120);
    for (int i = 0; i < 2; ++i) {
      auto* b = new TOnOffBut(form.get());
      b->SetParent(form.get());
      // The switches take rows 10 to 39 and 50 to 79, so a click meant for one cannot fall on the
      // other.
      b->SetBounds(10, 10 + 40 * i, 120, 30);
      b->SetRightText(i == 0 ? "First" : "Second");
      b->OnMouseDown = TMouseEvent([this](TObject* s, TMouseButton, TShiftState, int, int) { Log(s, "down"); });
      b->OnMouseUp = TMouseEvent([this](TObject* s, TMouseButton, TShiftState, int, int) { Log(s, "up"); });
      b->OnClick = TNotifyEvent([this](TObject* s) { Log(s, "click"); });
      buttons.push_back(b);
    }
    form->Show();
    Settle();
  }
  // Writes who, what and the state at that moment: "First click+;" is a click on the first switch,
  // seen while it was on. A sender other than buttons[0] counts as "Second".
  void Log(TObject* sender, const std::string& what) {
    log += (sender == buttons[0] ? "First " : "Second ") + what + (static_cast<TOnOffBut*>(sender)->OnOff() ? "+" : "-") + ";";
  }
  // Finds the interface by the right text, so it gives null once a button is named by something
  // else.
  QAccessibleInterface* Iface(int i) { return ChildNamed(Of(form->Widget()), buttons[i]->RightText()); }
  // A switch with no action interface and one that offers no names both come out as an empty list.
  QStringList Actions(int i) { return Iface(i)->actionInterface() ? Iface(i)->actionInterface()->actionNames() : QStringList(); }
  // Performs the first action on offer, so the same call serves toggling and pressing kinds.
  void Act(int i) {
    ASSERT_FALSE(Actions(i).isEmpty()) << buttons[i]->RightText();
    Iface(i)->actionInterface()->doAction(Actions(i).front());
  }
  // The log of a left click in the glyph's middle, as the mouse gives it.
  std::string Clicked(int i) {
    TOnOffBut* b = buttons[i];
    // In the form's coordinates, because the click is sent to the form's window, which has to find
    // the button under it.
    const QPoint p(b->Left() + b->LeftSpace() + b->GlyphWidth() / 2, b->Top() + b->TopSpace() + b->GlyphHeight() / 2);
    QTest::mouseClick(form->Widget()->windowHandle(), Qt::LeftButton, {}, p);
    Settle();
    // Hands over the log and empties it in one step, so the next run starts from nothing.
    return std::exchange(log, "");
  }

  std::unique_ptr<TForm> form;
  std::vector<TOnOffBut*> buttons;
  std::string log;
};

TEST_F(SwitchAction, TheActionIsAClickWithTheSameEventsForEveryKindOfSwitch) {
  struct TCase {
    const char* Name;
    std::function<void(TOnOffBut&)> Setup;
    QAccessible::Role Role;
    QString Action;
  };
  const std::vector<TCase> cases = {
      {"check box", [](TOnOffBut&) {}, QAccessible::CheckBox, QAccessibleActionInterface::toggleAction()},
      {"check box pressed on the glyph",
       [](TOnOffBut& b) { b.SetMouseAction(TOOButMouseAction::oomaFocused); }, QAccessible::CheckBox,
       QAccessibleActionInterface::toggleAction()},
      {"locked radio group",
       [](TOnOffBut& b) {
         b.SetGroupIndex(1);
         b.SetAllowAllOff(false);
       },
       QAccessible::RadioButton, QAccessibleActionInterface::toggleAction()},
      {"momentary", [](TOnOffBut& b) { b.SetMode(TOOButMode::oobmSpeedBut); }, QAccessible::Button,
       QAccessibleActionInterface::pressAction()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Both buttons as given, then of the case's kind.
    auto reset = [&](bool first, bool second) {
      for (TOnOffBut* b : buttons) {
        // The properties a case may change go back first, since all cases share the two buttons;
        // otherwise a locked group would carry over into the momentary case. The log is cleared
        // last, to drop what the setters may have caused.
        b->SetGroupIndex(0);
        b->SetMode(TOOButMode::oobmNormalBut);
        b->SetMouseAction(TOOButMouseAction::oomaPlain);
        b->SetAllowAllOff(true);
        b->SetOnOff(b == buttons[0] ? first : second);
        c.Setup(*b);
      }
      log.clear();
    };
    reset(false, false);
    ASSERT_EQ(Iface(0)->role(), c.Role);
    ASSERT_EQ(Actions(0), QStringList{c.Action});
    // Twice each, by the mouse and by the action, from the same state: the same events.
    for (int round = 0; round < 2; ++round) {
      // The mouse goes first, then the starting state is put back and the action does the same
      // from there. For a check box round 0 goes from off to on and round 1 from on to off.
      const bool first = buttons[0]->OnOff(), second = buttons[1]->OnOff();
      log.clear();
      const std::string byMouse = Clicked(0);
      const bool after = buttons[0]->OnOff();
      reset(first, second);
      Act(0);
      Settle();
      EXPECT_EQ(log, byMouse) << "round " << round;
      EXPECT_EQ(buttons[0]->OnOff(), after);
      // Either flag will do, so one line covers the checkable kinds and the momentary button.
      EXPECT_EQ(Iface(0)->state().checked || Iface(0)->state().pressed, after);
    }
  }
}

TEST_F(SwitchAction, ARadioGroupSwitchesOverAndTheButtonTurnedOffIsAnnounced) {
  for (TOnOffBut* b : buttons) {
    b->SetGroupIndex(1);
    b->SetAllowAllOff(false);
  }
  // Done before the recorder is made, so that this change is not counted.
  buttons[0]->SetOnOff(true);
  TEventRecorder events;
  Act(0);  // the button that is on stays on
  EXPECT_TRUE(buttons[0]->OnOff());
  EXPECT_EQ(events.Count(QAccessible::StateChanged, "First"), 0);
  Act(1);
  EXPECT_TRUE(buttons[1]->OnOff());
  EXPECT_FALSE(buttons[0]->OnOff());
  EXPECT_EQ(events.Count(QAccessible::StateChanged, "First"), 1);
  EXPECT_EQ(events.Count(QAccessible::StateChanged, "Second"), 1);
  EXPECT_FALSE(Iface(0)->state().checked);
}

TEST_F(SwitchAction, ASwitchTheMouseCannotWorkOrThatIsDisabledOffersNoAction) {
  buttons[0]->SetMouseAction(TOOButMouseAction::oomaNone);
  // Here there is no action interface at all, while the disabled switch below still has one that
  // lists no actions.
  EXPECT_EQ(Iface(0)->actionInterface(), nullptr);
  buttons[1]->SetEnabled(false);
  EXPECT_TRUE(Iface(1)->state().disabled);
  EXPECT_TRUE(Actions(1).isEmpty());
  const bool on = buttons[1]->OnOff();
  // Asks for an action that is not on offer, as a reader holding on to an earlier list might. The
  // call has to leave both the state and the log untouched.
  static_cast<QAccessibleActionInterface*>(Iface(1)->interface_cast(QAccessible::ActionInterface))
      ->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_EQ(buttons[1]->OnOff(), on);
  EXPECT_EQ(log, "");
}

TEST_F(SwitchAction, AButtonWithoutTextsIsNamedByItsHint) {
  buttons[0]->SetRightText("");
  buttons[0]->SetHint("Power|Switches the motor");
  // The part of the hint before the bar becomes the name. The description stays empty meanwhile,
  // so the hint is not read out twice.
  QAccessibleInterface* iface = ChildNamed(Of(form->Widget()), "Power");
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->text(QAccessible::Description), "");
  buttons[0]->SetTopText("Motor");
  buttons[0]->SetBottomText("on/off");
  // With texts present the name is the top and bottom ones joined by a space, and the hint's first
  // part moves to the description. `iface` was fetched earlier and must follow the change.
  EXPECT_EQ(Name(iface), "Motor on/off");
  EXPECT_EQ(iface->text(QAccessible::Description), "Power");
}

TEST_F(SwitchAction, RectanglesAtTheEdgesOfThirtyTwoBitsStopWhereQtStops) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  // Left plus width comes to nearly twice the largest int, so a right edge computed in 32 bits
  // would overflow.
  buttons[0]->SetBounds(kMax - 5, kMin, kMax, 40);
  const QRect r = Iface(0)->rect();
  EXPECT_FALSE(r.isEmpty());
  EXPECT_LE(r.left(), (1 << 30) + 1000);
  EXPECT_GE(r.top(), -(1 << 30));
  EXPECT_EQ(r.width(), QWIDGETSIZE_MAX);
  // Hit testing has to agree with the clamped rectangle: a point one pixel inside its corner finds
  // the same switch.
  EXPECT_EQ(Of(form->Widget())->childAt(r.left() + 1, r.top() + 1), Iface(0));
}

TEST(HostedForm, AFormInAQtWidgetIsAPaneUnderItAndAHostThatSpeaksForItsControlTurnsThemOff) {
  TFormHost host;
  host.Form()->SetCaption("Motor");
  auto* button = new TOnOffBut(host.Form());
  button->SetParent(host.Form());
  button->SetRightText("Power");
  host.show();
  Settle();
  QAccessibleInterface* outer = Of(&host);
  ASSERT_EQ(outer->childCount(), 1);
  QAccessibleInterface* pane = outer->child(0);
  // Inside another widget the form is a Pane, where the demo's own window reports the role Window.
  EXPECT_EQ(pane->role(), QAccessible::Pane);
  EXPECT_EQ(Name(pane), "Motor");
  EXPECT_EQ(pane->parent(), outer);
  ASSERT_EQ(pane->childCount(), 1);
  EXPECT_EQ(Name(pane->child(0)), "Power");
  // A widget that hosts the switch and describes it itself (a QAbstractButton) has it once.
  host.Form()->SetAccessibleChildren(false);
  EXPECT_EQ(pane->childCount(), 0);
  auto* more = new TOnOffBut(host.Form());
  // Made just before SetParent, the step that announces a new switch in a form whose children are
  // shown to readers.
  TEventRecorder events;
  more->SetParent(host.Form());
  EXPECT_EQ(events.Count(QAccessible::ObjectCreated, ""), 0);
}

}  // namespace
