// The switch as a Qt button: its signals in Qt's order from the mouse, the keyboard and
// code, the groups, its focus, its size in layouts, the state Qt gives it, and its pixels,
// which are the on/off button's own.
#include "QtkSwitch.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "Font.h"
#include "Palettes.h"
#include "QTK_onoffbut.h"
#include "WidgetTestUtil.h"
#include "ControlsFixture.h"

namespace qtk {
namespace {

using test::Log;
using test::Settle;

// Every signal of a switch, written to `log`.
void Record(QtkSwitch* sw, Log& log) {
  QObject::connect(sw, &QAbstractButton::pressed, [&log] { log.push_back("pressed"); });
  QObject::connect(sw, &QAbstractButton::released, [&log] { log.push_back("released"); });
  QObject::connect(sw, &QAbstractButton::clicked, [&log](bool on) { log.push_back(on ? "clicked on" : "clicked off"); });
  QObject::connect(sw, &QAbstractButton::toggled, [&log](bool on) { log.push_back(on ? "toggled on" : "toggled off"); });
}

QPoint Middle(QtkSwitch* sw) { return sw->rect().center(); }

class QtkSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.resize(300, 120);
    layout_ = new QVBoxLayout(&window_);
  }
  QtkSwitch* Add(const QString& text) {
    auto* sw = new QtkSwitch(text);
    layout_->addWidget(sw);
    return sw;
  }
  void Show() {
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }
  // The widget the on/off button takes the mouse through: real events go there.
  static QWidget* Surface(QtkSwitch* sw) { return sw->onOffButton()->Parent()->Widget(); }

  QWidget window_;
  QVBoxLayout* layout_ = nullptr;
};

// A click with the mouse: the button toggles on the press, as the on/off button does, and
// Qt's signals follow the press and the release.
TEST_F(QtkSwitchTest, MouseClickRaisesTheButtonSignals) {
  QtkSwitch* sw = Add("Enable logging");
  Show();
  EXPECT_FALSE(sw->isChecked());
  Log log;
  Record(sw, log);
  QTest::mousePress(Surface(sw), Qt::LeftButton, {}, Middle(sw));
  EXPECT_TRUE(sw->isDown());
  QTest::mouseRelease(Surface(sw), Qt::LeftButton, {}, Middle(sw));
  EXPECT_FALSE(sw->isDown());
  EXPECT_EQ(log, (Log{"pressed", "toggled on", "released", "clicked on"}));
  EXPECT_TRUE(sw->isChecked());
  EXPECT_TRUE(sw->onOffButton()->OnOff());
}

// Changes in code: toggled once per real change, through either setChecked, and none for
// the same state; click() is a click as Qt's buttons have it.
TEST_F(QtkSwitchTest, ChangesInCodeRaiseToggledOnlyWhenTheStateChanges) {
  QtkSwitch* sw = Add("Enable logging");
  Log log;
  Record(sw, log);
  sw->setChecked(true);
  sw->setChecked(true);
  static_cast<QAbstractButton*>(sw)->setChecked(false);
  sw->onOffButton()->SetOnOff(true);  // the component's own setter, as a form's code would
  EXPECT_EQ(log, (Log{"toggled on", "toggled off", "toggled on"}));
  log.clear();
  sw->click();
  EXPECT_EQ(log, (Log{"pressed", "toggled off", "released", "clicked off"}));
  EXPECT_FALSE(sw->onOffButton()->OnOff());
  EXPECT_TRUE(sw->setProperty("checked", true));
  EXPECT_TRUE(sw->onOffButton()->OnOff());
}

// Switches of one parent with the same group index are radio buttons: turning one on turns
// the other off (toggled on both); without AllowAllOff the one that is on stays on.
TEST_F(QtkSwitchTest, GroupsSpanTheSwitchesOfOneParent) {
  QtkSwitch* a = Add("A");
  QtkSwitch* b = Add("B");
  QtkSwitch* other = Add("Other group");
  for (QtkSwitch* sw : {a, b}) {
    sw->setGroupIndex(1);
    sw->setButtonStyle(QtkSwitch::RadioButton);
  }
  other->setGroupIndex(2);
  Show();
  a->setChecked(true);
  other->setChecked(true);
  Log log;
  Record(b, log);
  QTest::mouseClick(Surface(b), Qt::LeftButton, {}, Middle(b));
  EXPECT_FALSE(a->isChecked());
  EXPECT_TRUE(b->isChecked());
  EXPECT_TRUE(other->isChecked());
  EXPECT_EQ(log, (Log{"pressed", "toggled on", "released", "clicked on"}));

  a->setAllowAllOff(false);  // the whole group takes it
  EXPECT_FALSE(b->allowAllOff());
  log.clear();
  b->setChecked(false);
  static_cast<QAbstractButton*>(b)->setChecked(false);
  QTest::mouseClick(Surface(b), Qt::LeftButton, {}, Middle(b));
  Settle();  // Qt's own setChecked is taken back once Qt has announced it
  EXPECT_TRUE(b->isChecked());
  EXPECT_TRUE(b->onOffButton()->OnOff());
}

// The switch is a focus stop that Tab reaches and Space toggles, with Qt's signals; a
// momentary switch is on while Space is down.
TEST_F(QtkSwitchTest, FocusAndSpace) {
  auto* edit = new QLineEdit;
  layout_->addWidget(edit);
  QtkSwitch* sw = Add("Enable logging");
  Show();
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Tab);
  ASSERT_TRUE(sw->hasFocus());
  Log log;
  Record(sw, log);
  QTest::keyClick(sw, Qt::Key_Space);
  EXPECT_EQ(log, (Log{"pressed", "toggled on", "released", "clicked on"}));
  EXPECT_TRUE(sw->onOffButton()->OnOff());

  sw->setMode(QtkSwitch::Momentary);
  EXPECT_FALSE(sw->isChecked());  // momentary switches rest off
  log.clear();
  QTest::keyPress(sw, Qt::Key_Space);
  EXPECT_TRUE(sw->isChecked());
  QTest::keyRelease(sw, Qt::Key_Space);
  EXPECT_FALSE(sw->isChecked());
  EXPECT_EQ(log, (Log{"pressed", "toggled on", "released", "toggled off", "clicked off"}));
  log.clear();
  QTest::mouseClick(Surface(sw), Qt::LeftButton, {}, Middle(sw));  // the mouse, in the same order
  EXPECT_EQ(log, (Log{"pressed", "toggled on", "released", "toggled off", "clicked off"}));

  // A click on the switch gives it the focus, as a check box takes it.
  edit->setFocus();
  QTest::mouseClick(Surface(sw), Qt::LeftButton, {}, Middle(sw));
  EXPECT_TRUE(sw->hasFocus());
}

// The state Qt gives the widget reaches the button: disabled it looks disabled and takes no
// click; the font sets the texts' font, and the tooltip is the button's hint.
TEST_F(QtkSwitchTest, FollowsEnabledFontAndTooltip) {
  QtkSwitch* sw = Add("Enable logging");
  Show();
  window_.setEnabled(false);
  EXPECT_FALSE(sw->onOffButton()->Enabled());
  QTest::mouseClick(Surface(sw), Qt::LeftButton, {}, Middle(sw));
  EXPECT_FALSE(sw->isChecked());
  window_.setEnabled(true);
  EXPECT_TRUE(sw->onOffButton()->Enabled());

  QFont font("Liberation Serif");
  font.setPixelSize(23);
  const QSize before = sw->sizeHint();
  window_.setFont(font);
  EXPECT_EQ(sw->onOffButton()->Font()->Name(), "Liberation Serif");
  EXPECT_EQ(sw->onOffButton()->Font()->Height(), -23);
  EXPECT_GT(sw->sizeHint().width(), before.width());

  sw->setToolTip("Writes a log");
  EXPECT_EQ(sw->onOffButton()->Hint(), "Writes a log");
  EXPECT_TRUE(sw->onOffButton()->ShowHint());
}

// Assistive technology sees one check box, as for a QCheckBox: its name, its state, its
// toggle action, and none of the hidden form that draws it.
TEST_F(QtkSwitchTest, AccessibleAsOneCheckBox) {
  QtkSwitch* sw = Add("Enable logging");
  Show();
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(sw);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::CheckBox);
  EXPECT_EQ(a->childCount(), 0);
  EXPECT_EQ(a->childAt(sw->mapToGlobal(Middle(sw)).x(), sw->mapToGlobal(Middle(sw)).y()), nullptr);
  EXPECT_EQ(a->text(QAccessible::Name), "Enable logging");
  EXPECT_TRUE(a->state().checkable);
  EXPECT_FALSE(a->state().checked);
  a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_TRUE(sw->isChecked());
  EXPECT_TRUE(a->state().checked);
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&window_);
  EXPECT_EQ(window->childCount(), 1);
}

// A larger glyph or a new text asks the layout for more room at once.
TEST_F(QtkSwitchTest, ContentChangesResizeItInItsLayout) {
  QtkSwitch* sw = Add("Enable");
  Show();
  const QSize before = sw->size();
  sw->setButtonStyle(QtkSwitch::PedestrianLight);
  sw->setBottomText("Walk when green");
  Settle();
  EXPECT_GT(sw->sizeHint().height(), before.height());
  EXPECT_GE(sw->height(), sw->sizeHint().height());
  EXPECT_GE(sw->width(), sw->sizeHint().width());
}

// A palette given to the window reaches the switch: its face is the palette's button colour.
TEST_F(QtkSwitchTest, FollowsThePalette) {
  QtkSwitch* sw = Add("Enable logging");
  Show();
  const QPalette dark = DarkPalette();
  ASSERT_NE(test::Shot(sw).pixelColor(1, 1), dark.color(QPalette::Button));
  window_.setPalette(dark);
  EXPECT_EQ(test::Shot(sw).pixelColor(1, 1), dark.color(QPalette::Button));
  EXPECT_EQ(sw->textColor(), dark.color(QPalette::ButtonText));  // light text on the dark face
  const QImage shot = test::Shot(sw);
  int textPixels = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = sw->onOffButton()->LeftSpace() + sw->onOffButton()->GlyphWidth() + 3; x < shot.width(); ++x)
      textPixels += shot.pixelColor(x, y).lightness() > 160;
  EXPECT_GT(textPixels, 40);
}

// Right to left the glyph leads on the right, the text on its left: for a window turned
// right to left once shown, and for one that is right to left from the start (the program's
// direction, as `-reverse` sets it), whose switch is laid out before its button has its width.
TEST_F(QtkSwitchTest, RightToLeftMirrorsTheRow) {
  QtkSwitch* sw = Add("Enable logging");
  Show();
  const int ltrSpace = sw->onOffButton()->LeftSpace();
  const QRect ltrInk = test::InkBounds(test::Shot(sw));
  window_.setLayoutDirection(Qt::RightToLeft);
  Settle();
  auto mirrored = [&](QtkSwitch* sw) {
    TOnOffBut* button = sw->onOffButton();
    EXPECT_EQ(button->LeftText(), "Enable logging");
    EXPECT_EQ(button->RightText(), "");
    EXPECT_GT(button->LeftSpace(), ltrSpace);
    EXPECT_EQ(button->LeftSpace() + 1 + button->GlyphWidth() + 3, sw->width());  // at the right edge
    const QRect ink = test::InkBounds(test::Shot(sw));  // the glyph's frame and the text
    EXPECT_EQ(ink.width(), ltrInk.width());
    EXPECT_NEAR(sw->width() - 1 - ink.right(), ltrInk.left(), 1);
  };
  mirrored(sw);

  QApplication::setLayoutDirection(Qt::RightToLeft);
  const std::unique_ptr<void, void (*)(void*)> restore(&window_, [](void*) { QApplication::setLayoutDirection(Qt::LeftToRight); });
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* fromStart = new QtkSwitch("Enable logging");
  layout->addWidget(fromStart);
  window.resize(window_.size());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  Settle();
  mirrored(fromStart);
}

// At the design resolution the switch shows exactly the on/off button's pixels: those of a
// button with the same settings on a form.
TEST_F(QtkSwitchTest, PixelsAreTheButtonsOwn) {
  QtkSwitch* sw = Add("Enable logging");
  sw->setChecked(true);
  sw->setButtonStyle(QtkSwitch::LedRedGreen);
  sw->setFrameStyle(QtkSwitch::RaisedFrame);
  Show();
  const QImage shown = test::Shot(sw);

  fixture::THost host(sw->width(), sw->height(), clBtnFace);
  TOnOffBut twin(&host);
  twin.SetParent(&host);
  twin.SetBounds(0, 0, sw->width(), sw->height());
  twin.Assign(sw->onOffButton());
  twin.Font()->Assign(sw->onOffButton()->Font());
  twin.SetMouseAction(TOOButMouseAction::oomaPlain);
  host.Repaint();
  EXPECT_EQ(test::Shot(host.Widget()), shown);
}

// In a layout the switch gets at least its size hint, which holds every text: the texts'
// ink is the same in a cramped window as in a wide one, at 96 and at 144 pixels per inch
// (where the glyph grows too).
class QtkSwitchSizes : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    QtkSwitch probe;  // the platform is set up before the resolution is changed
    SetFontPixelsPerInch(GetParam());
  }
  void TearDown() override { SetFontPixelsPerInch(96); }
};

TEST_P(QtkSwitchSizes, TextsAreNeverCut) {
  struct Case {
    const char* name;
    QString left, right, top, bottom;
  };
  const Case cases[] = {
      {"right", "", "Enable logging", "", ""},
      {"left and right", "Off", "Enable logging", "", ""},
      {"top and bottom", "", "", "Logging on the server", "and the client"},
      {"all four", "Off", "On", "Logging", "Always"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFont font("Liberation Sans");
    font.setPointSize(9);
    QRect inks[2];
    for (const bool cramped : {true, false}) {
      QWidget window;
      window.setFont(font);
      auto* row = new QHBoxLayout(&window);
      auto* sw = new QtkSwitch;
      sw->setLeftText(c.left);
      sw->setRightText(c.right);
      sw->setTopText(c.top);
      sw->setBottomText(c.bottom);
      row->addWidget(sw);
      if (cramped) row->addWidget(new QLineEdit, 1);  // takes all it can
      window.resize(cramped ? 50 : 600, 50);
      window.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
      Settle();
      EXPECT_GE(sw->width(), sw->minimumSizeHint().width());
      EXPECT_GE(sw->height(), sw->minimumSizeHint().height());
      EXPECT_EQ(sw->onOffButton()->GlyphWidth(), GetParam() == 144 ? 24 : 16);
      const QImage shot = test::Shot(sw);
      inks[cramped] = test::InkBounds(shot);
      ASSERT_FALSE(inks[cramped].isEmpty());
      EXPECT_TRUE(shot.rect().adjusted(1, 1, -1, -1).contains(inks[cramped])) << inks[cramped].x();
    }
    EXPECT_EQ(inks[true].size(), inks[false].size());
  }
}

INSTANTIATE_TEST_SUITE_P(Ppi, QtkSwitchSizes, ::testing::Values(96, 144),
                         [](const auto& info) { return "ppi" + std::to_string(info.param); });

}  // namespace
}  // namespace qtk
