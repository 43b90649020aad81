// System colours from Qt palettes: what a palette gives, the dark palette's texts, the
// headless start, and a form that follows the application palette at run time: its face,
// labels (plain and disabled), and a text field, with nothing stored changing.
#include "Palettes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "Contrast.h"
#include "Dialogs.h"
#include "FormWriter.h"
#include "Forms.h"
#include "QtBridge.h"
#include "StdCtrls.h"

namespace qtk {
namespace {

using test::ContrastRatio;
using test::TextContrast;

void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// ---- palettes and their system colours ----------------------------------------------------

TEST(Palettes, APaletteGivesItsColoursAndTheRestStayClassic) {
  const TSysColors dark = SysColorsOf(DarkPalette());
  const TSysColors& classic = DefaultSysColors();
  const struct {
    TColor system, rgb;
  } given[] = {
      {clBtnFace, 0x323232},       {clWindow, 0x242424},        {clWindowText, 0xF0F0F0},
      {clBtnText, 0xF0F0F0},       {clGrayText, 0xA0A0A0},      {clBtnShadow, 0x212121},
      {clBtnHighlight, 0x4B4B4B},  {cl3DDkShadow, 0x191919},    {clHighlight, RGB(0x2A, 0x6E, 0xA0)},
      {clHighlightText, 0xF0F0F0}, {clInfoBk, RGB(0xFF, 0xFF, 0xDC)}, {clHotLight, RGB(0x50, 0xA0, 0xE6)},
  };
  for (const auto& g : given) EXPECT_EQ(dark[g.system & 0xFF], g.rgb) << ColorToString(g.system);
  for (TColor kept : {clBackground, clInactiveCaption, clActiveBorder, clInactiveBorder, clInactiveCaptionText,
                      clGradientActiveCaption, clGradientInactiveCaption})
    EXPECT_EQ(dark[kept & 0xFF], classic[kept & 0xFF]) << ColorToString(kept);
}

// Every text colour of the dark palette over the backgrounds it is drawn on, as the suite's
// system colours and as Qt's own widgets use them.
TEST(Palettes, EveryTextOfTheDarkPaletteReadsAtFourAndAHalf) {
  const QPalette dark = DarkPalette();
  using P = QPalette;
  const struct {
    const char* what;
    P::ColorGroup group;
    P::ColorRole ink, ground;
  } pairs[] = {
      {"window text (labels on the face)", P::Active, P::WindowText, P::Window},
      {"text on the base (lists, fields)", P::Active, P::Text, P::Base},
      {"button text", P::Active, P::ButtonText, P::Button},
      {"grey text on the face (disabled)", P::Disabled, P::Text, P::Window},
      {"grey text on the base", P::Disabled, P::Text, P::Base},
      {"disabled window text", P::Disabled, P::WindowText, P::Window},
      {"disabled button text", P::Disabled, P::ButtonText, P::Button},
      {"highlighted text", P::Active, P::HighlightedText, P::Highlight},
      {"links on the base", P::Active, P::Link, P::Base},
      {"tooltips", P::Active, P::ToolTipText, P::ToolTipBase},
  };
  for (const auto& p : pairs)
    EXPECT_GE(ContrastRatio(dark.color(p.group, p.ink), dark.color(P::Active, p.ground)), 4.5) << p.what;
  for (P::ColorRole role : {P::Window, P::WindowText, P::Base, P::Text, P::Button, P::ButtonText, P::Highlight,
                            P::HighlightedText, P::Light, P::Dark, P::Mid, P::Midlight, P::Shadow, P::Link,
                            P::ToolTipBase, P::ToolTipText, P::AlternateBase, P::PlaceholderText})
    for (P::ColorGroup group : {P::Active, P::Inactive, P::Disabled})
      EXPECT_TRUE(dark.isBrushSet(group, role)) << "role " << role << " group " << group;
}

// Headless, the palette the application starts with stands for the classic grey desktop;
// one the program sets is read at once, before any window hears of it.
TEST(Palettes, TheHeadlessStartIsClassicAndAPaletteSetLaterIsRead) {
  Application->Initialize();
  ResetSysColors();
  ASSERT_NE(ToTColor(QApplication::palette().color(QPalette::Button)), 0xC0C0C0u);
  EXPECT_EQ(ColorToRGB(clBtnFace), 0xC0C0C0u);

  QApplication::setPalette(DarkPalette());
  EXPECT_EQ(ColorToRGB(clBtnFace), 0x323232u);
  QPalette own = QApplication::palette();
  own.setColor(QPalette::Button, QColor(0xDD, 0xCC, 0xBB));
  QApplication::setPalette(own);
  EXPECT_EQ(ColorToRGB(clBtnFace), RGB(0xDD, 0xCC, 0xBB));
  EXPECT_EQ(ColorToRGB(clWindow), 0x242424u);

  QApplication::setPalette(QPalette());  // the starting palette again
  EXPECT_EQ(ColorToRGB(clBtnFace), 0xC0C0C0u);
  EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFFu);
  Settle();
}

// ---- a form that follows ------------------------------------------------------------------

class PaletteFollowing : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Application->Initialize(); }

  PaletteFollowing() : form(new TForm(nullptr)) {
    ResetSysColors();
    form->SetName("Form");
    form->SetClientWidth(240);
    form->SetClientHeight(90);
    form->Font()->SetQuality(TFontQuality::fqNonAntialiased);  // texts in their colours alone
    label = Add<TLabel>("Plain", 8, 8);
    label->SetCaption("Window text");
    disabled = Add<TLabel>("Greyed", 8, 32);
    disabled->SetCaption("Disabled text");
    disabled->SetEnabled(false);
    edit = Add<TEdit>("Field", 120, 8);
    edit->SetText("Text");
    form->Show();
    (void)QTest::qWaitForWindowExposed(form->Widget());
  }
  ~PaletteFollowing() override {
    QApplication::setPalette(QPalette());
    Settle();
    delete form;
  }

  template <class T>
  T* Add(const char* name, int left, int top) {
    auto* c = new T(form);
    c->SetName(name);
    c->SetParent(form);
    c->SetLeft(left);
    c->SetTop(top);
    return c;
  }
  QImage Shot() const { return form->Widget()->grab().toImage(); }
  static std::string At(const QImage& shot, int x, int y) { return shot.pixelColor(x, y).name().toStdString(); }
  // The text's contrast on the picture the form shows now, against the same without it.
  test::TTextContrast ContrastOf(TControl* control, const std::function<void(bool)>& show) {
    const QImage with = Shot();
    show(false);
    const QImage without = Shot();
    show(true);
    return TextContrast(with, without, ToQRect(control->BoundsRect()));
  }
  static bool Shows(const QImage& shot, const TControl* c, QColor color) {
    const QRect r = ToQRect(c->BoundsRect());
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (shot.pixelColor(x, y) == color) return true;
    return false;
  }

  TForm* form;
  TLabel* label;
  TLabel* disabled;
  TEdit* edit;
};

TEST_F(PaletteFollowing, TheFormRepaintsInTheNewPaletteAndBackWithNothingStoredChanged) {
  const QImage light = Shot();
  const std::string written = WriteComponentText(form);
  EXPECT_EQ(At(light, 2, 60), "#c0c0c0");  // the face
  EXPECT_TRUE(Shows(light, label, Qt::black));
  EXPECT_TRUE(Shows(light, disabled, QColor(0x80, 0x80, 0x80)));

  QApplication::setPalette(DarkPalette());
  Settle();
  const QImage dark = Shot();
  EXPECT_EQ(At(dark, 2, 60), "#323232");
  EXPECT_TRUE(Shows(dark, label, QColor(0xF0, 0xF0, 0xF0)));
  EXPECT_FALSE(Shows(dark, label, Qt::black));
  EXPECT_TRUE(Shows(dark, disabled, QColor(0xA0, 0xA0, 0xA0)));  // grey text...
  EXPECT_TRUE(Shows(dark, disabled, QColor(0x4B, 0x4B, 0x4B)));  // ...over the lit edge
  EXPECT_EQ(At(dark, edit->Left() + edit->Width() - 6, edit->Top() + edit->Height() / 2), "#242424");

  // Stored values keep their identifiers: the form file reads as before.
  EXPECT_EQ(form->Color(), clBtnFace);
  EXPECT_EQ(label->Font()->Color(), clWindowText);
  EXPECT_EQ(edit->Color(), clWindow);
  EXPECT_EQ(WriteComponentText(form), written);

  QApplication::setPalette(QPalette());
  Settle();
  EXPECT_EQ(Shot(), light);
}

TEST_F(PaletteFollowing, EveryTextReadsAtFourAndAHalfInTheDarkPalette) {
  QApplication::setPalette(DarkPalette());
  Settle();
  const auto hide = [](TControl* c) { return [c](bool on) { c->SetVisible(on); }; };
  const struct {
    const char* what;
    TControl* control;
    std::function<void(bool)> show;
  } texts[] = {
      {"label on the face", label, hide(label)},
      {"disabled label", disabled, hide(disabled)},
      {"text field", edit, [this](bool on) { edit->SetText(on ? "Text" : ""); }},
  };
  for (const auto& t : texts) {
    const test::TTextContrast c = ContrastOf(t.control, t.show);
    EXPECT_GE(c.Ratio, 4.5) << t.what << ": " << c.Ink.name().toStdString() << " on "
                            << c.Background.name().toStdString();
  }
}

// The font dialog's sample shows the font's colour, here clWindowText, and follows a new
// palette while the dialog is open.
TEST(PaletteDialogs, TheFontSampleFollowsAPaletteChangeWhileTheDialogIsOpen) {
  Application->Initialize();
  TComponent owner(nullptr);
  auto* dialog = new TFontDialog(&owner);
  ASSERT_EQ(dialog->Font()->Color(), clWindowText);
  std::vector<std::string> seen;
  TCommonDialog::TestHook() = [&](QDialog& d) {
    auto* sample = d.findChild<QLabel*>("sample");
    seen.push_back(sample->palette().color(QPalette::WindowText).name().toStdString());
    QApplication::setPalette(DarkPalette());
    Settle();
    seen.push_back(sample->palette().color(QPalette::WindowText).name().toStdString());
    d.reject();
  };
  dialog->Execute();
  TCommonDialog::TestHook() = nullptr;
  QApplication::setPalette(QPalette());
  Settle();
  EXPECT_EQ(seen, (std::vector<std::string>{"#000000", "#f0f0f0"}));
}

}  // namespace
}  // namespace qtk
