// The modal dialogs, confirmed and cancelled from inside their modal loops.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QSet>
#include <QSpinBox>

#include "Dialogs.h"

namespace qtk {
namespace {

// Installs a dialog hook for one test and removes it afterwards.
class HookScope {
 public:
  // The hook lives in one shared slot. A second scope overwrites the first one's hook and either
  // destructor empties the slot, so two scopes must not overlap, and a scope has to exist before
  // Execute() blocks in its modal loop.
  explicit HookScope(std::function<void(QDialog&)> hook) { TCommonDialog::TestHook() = std::move(hook); }
  ~HookScope() { TCommonDialog::TestHook() = nullptr; }
  HookScope(const HookScope&) = delete;
  HookScope& operator=(const HookScope&) = delete;
};

// Finds a dialog's child by its object name, so the names in the dialogs are part of what these
// tests depend on. A missing child is recorded as a failure with its name and comes back as null.
template <class W>
W* Child(QDialog& d, const char* name) {
  W* w = d.findChild<W*>(name);
  EXPECT_NE(w, nullptr) << name;
  return w;
}

// The height is negative pixels while the dialog edits points, which makes -13 a value that a
// careless round trip through the size field would alter.
TFontDialog* DemoDialog(TComponent* owner) {
  auto* dialog = new TFontDialog(owner);
  dialog->Font()->SetName("MS Sans Serif");
  dialog->Font()->SetHeight(-13);
  return dialog;
}

TEST(FontDialog, OffersEachFamilyOnceWhateverTheFoundries) {
  // Only a bracketed ending after a name is cut off, which merges the two Liberation Sans entries.
  // Brackets in the middle stay, and so does "[Bracketed]", where nothing would be left in front.
  const QStringList entries = {"DejaVu Sans", "Liberation Sans [1ASC]", "Liberation Sans [GOOG]", "Liberation Serif",
                               "Odd [Name] Here", "[Bracketed]"};
  EXPECT_EQ(FontFamilies(entries),
            (QStringList{"DejaVu Sans", "Liberation Sans", "Liberation Serif", "Odd [Name] Here", "[Bracketed]"}));

  TComponent owner(nullptr);
  TFontDialog* dialog = DemoDialog(&owner);
  QStringList listed;
  HookScope hook([&](QDialog& d) {
    auto* family = Child<QComboBox>(d, "family");
    for (int i = 0; i < family->count(); ++i) listed << family->itemText(i);
    d.reject();
  });
  dialog->Execute();
  // A set drops duplicates, so equal sizes mean that no family was listed twice.
  EXPECT_EQ(listed.size(), QSet<QString>(listed.begin(), listed.end()).size());
  // This needs the Liberation Sans fonts installed on the machine that runs the tests.
  EXPECT_TRUE(listed.contains("Liberation Sans"));
  for (const QString& f : listed) EXPECT_FALSE(f.endsWith(']')) << f.toStdString();
}

TEST(FontDialog, CancelLeavesTheFontAlone) {
  TComponent owner(nullptr);
  TFontDialog* dialog = DemoDialog(&owner);
  HookScope hook([](QDialog& d) {
    // The size is changed before the rejection, so a dialog that wrote its choices back on cancel
    // would be noticed.
    Child<QSpinBox>(d, "size")->setValue(30);
    d.reject();
  });
  EXPECT_FALSE(dialog->Execute());
  EXPECT_EQ(dialog->Font()->Height(), -13);
}

TEST(FontDialog, ConfirmingWithoutChangesKeepsTheFontExactly) {
  TComponent owner(nullptr);
  TFontDialog* dialog = DemoDialog(&owner);
  // Starts as false and is set only by the hook, so the test also fails if the hook never runs.
  bool shown = false;
  HookScope hook([&](QDialog& d) {
    shown = d.isModal() && d.isVisible();
    EXPECT_EQ(Child<QComboBox>(d, "family")->currentText(), "MS Sans Serif");  // kept though not installed
    d.accept();
  });
  EXPECT_TRUE(dialog->Execute());
  EXPECT_TRUE(shown);
  EXPECT_EQ(dialog->Font()->Name(), "MS Sans Serif");
  EXPECT_EQ(dialog->Font()->Height(), -13);
  EXPECT_EQ(dialog->Font()->Color(), clWindowText);
  EXPECT_TRUE(dialog->Font()->Style().Empty());
}

TEST(FontDialog, ConfirmingTakesFamilyStyleSizeEffectsAndColour) {
  TComponent owner(nullptr);
  TFontDialog* dialog = DemoDialog(&owner);
  // With no fonts installed value(0) yields an empty string, which the assertion turns into a
  // clear failure.
  const QString family = FontFamilies(QFontDatabase::families()).value(0);  // what the dialog offers
  ASSERT_FALSE(family.isEmpty());
  HookScope hook([&](QDialog& d) {
    Child<QComboBox>(d, "family")->setCurrentText(family);
    Child<QComboBox>(d, "style")->setCurrentIndex(3);  // bold italic
    Child<QSpinBox>(d, "size")->setValue(20);
    Child<QCheckBox>(d, "underline")->setChecked(true);
    Child<QCheckBox>(d, "strikeout")->setChecked(true);
    auto* color = Child<QComboBox>(d, "color");
    color->setCurrentIndex(color->findText("clRed"));
    // Read before accept(), so the sample has to follow each control at once and not only on
    // confirmation.
    const QFont sample = Child<QLabel>(d, "sample")->font();  // the sample follows the choices
    EXPECT_TRUE(sample.bold() && sample.italic() && sample.underline() && sample.strikeOut());
    d.accept();
  });
  EXPECT_TRUE(dialog->Execute());
  using enum TFontStyle;
  EXPECT_EQ(dialog->Font()->Name(), family.toStdString());
  EXPECT_EQ(dialog->Font()->Size(), 20);
  EXPECT_EQ(dialog->Font()->Style(), (TFontStyles{fsBold, fsItalic, fsUnderline, fsStrikeOut}));
  EXPECT_EQ(dialog->Font()->Color(), clRed);
}

TEST(FontDialog, OptionsLimitTheSizeAndHideTheEffects) {
  TComponent owner(nullptr);
  TFontDialog* dialog = DemoDialog(&owner);
  // The set holds the size limit alone. Leaving the effects option out is what hides the underline
  // box and the colour list.
  dialog->SetOptions({TFontDialogOption::fdLimitSize});
  dialog->SetMinFontSize(8);
  dialog->SetMaxFontSize(12);
  HookScope hook([](QDialog& d) {
    auto* size = Child<QSpinBox>(d, "size");
    EXPECT_EQ(size->minimum(), 8);
    EXPECT_EQ(size->maximum(), 12);
    // A child of a hidden window also reports itself invisible, so this check only means something
    // here, while the dialog is on screen.
    EXPECT_FALSE(Child<QCheckBox>(d, "underline")->isVisible());
    EXPECT_FALSE(Child<QComboBox>(d, "color")->isVisible());
    d.reject();
  });
  EXPECT_FALSE(dialog->Execute());
}

TEST(ColorDialog, ConfirmStoresTheChosenColourAndCancelKeepsTheOld) {
  TComponent owner(nullptr);
  auto* dialog = new TColorDialog(&owner);
  dialog->SetColor(clSilver);
  {
    // The block ends this hook's life before the second one is installed below.
    HookScope hook([](QDialog& d) {
      // The cast is unchecked: it relies on the colour dialog handing its hook a QColorDialog.
      auto& colors = static_cast<QColorDialog&>(d);
      EXPECT_EQ(colors.currentColor(), QColor(0xC0, 0xC0, 0xC0));
      colors.setCurrentColor(QColor(0x12, 0x34, 0x56));
      d.accept();
    });
    EXPECT_TRUE(dialog->Execute());
  }
  // The three channels differ, so swapping red and blue on the way from QColor would show.
  // clSilver, with equal channels, could not reveal that.
  EXPECT_EQ(dialog->Color(), RGB(0x12, 0x34, 0x56));
  HookScope hook([](QDialog& d) {
    static_cast<QColorDialog&>(d).setCurrentColor(Qt::red);
    d.reject();
  });
  EXPECT_FALSE(dialog->Execute());
  EXPECT_EQ(dialog->Color(), RGB(0x12, 0x34, 0x56));
}

}  // namespace
}  // namespace qtk
