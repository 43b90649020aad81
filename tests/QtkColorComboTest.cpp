// The colour selector as a Qt combo box: colours in and out (red stays red), its signals
// for picks and for changes in code, the combo box it is to Qt, and its size.
#include "QtkColorCombo.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QToolTip>

#include "Font.h"
#include "QTK_Colsel.h"
#include "WidgetTestUtil.h"

namespace qtk {
namespace {

TEST(QtkColorCombo, ColoursInCodeSelectOrTakeTheSelectedPlace) {
  QtkColorCombo combo;
  QSignalSpy colors(&combo, &QtkColorCombo::colorChanged);
  QSignalSpy names(&combo, &QtkColorCombo::colorNameChanged);
  EXPECT_EQ(combo.count(), 20);
  EXPECT_EQ(combo.color(), QColor(Qt::black));

  combo.setColor(Qt::red);
  EXPECT_EQ(combo.color(), QColor(Qt::red));
  EXPECT_EQ(combo.colorName(), "clRed");
  EXPECT_EQ(combo.currentText(), "clRed");
  EXPECT_EQ(combo.colorSelector()->SelColor(), clRed);
  combo.setColor(QColor(Qt::red).rgb());  // the same colour again, as a QRgb
  ASSERT_EQ(colors.count(), 1);
  EXPECT_EQ(colors.at(0).at(0).value<QColor>(), QColor(Qt::red));
  ASSERT_EQ(names.count(), 1);
  EXPECT_EQ(names.at(0).at(0).toString(), "clRed");

  combo.setColor(QColor(0x12, 0x34, 0x56));  // not listed: it takes the red row's place
  EXPECT_EQ(combo.color(), QColor(0x12, 0x34, 0x56));
  EXPECT_EQ(names.last().at(0).toString(), "$00563412");
  EXPECT_EQ(combo.colorSelector()->SelColor(), 0x563412u);
  EXPECT_EQ(colors.count(), 2);

  EXPECT_TRUE(combo.setProperty("color", QColor(Qt::blue)));
  EXPECT_EQ(combo.colorName(), "clBlue");
  combo.setNumColors(47);
  EXPECT_EQ(combo.count(), 47);
  EXPECT_EQ(combo.colorName(), "clBlack");  // every change selects the first row
  EXPECT_EQ(names.last().at(0).toString(), "clBlack");
  combo.setNumColors(0);
  EXPECT_EQ(combo.numColors(), 47);
}

// To a screen reader it is Qt's combo box, labelled by the QLabel whose buddy it is.
TEST(QtkColorCombo, AScreenReaderReadsItAsQtsComboBoxLabelledByItsBuddy) {
  QWidget window;
  auto* row = new QHBoxLayout(&window);
  auto* label = new QLabel("&Background");
  auto* combo = new QtkColorCombo;
  label->setBuddy(combo);
  row->addWidget(label);
  row->addWidget(combo);
  combo->setColor(Qt::red);
  window.show();
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(combo);
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->role(), QAccessible::ComboBox);
  EXPECT_EQ(iface->text(QAccessible::Value), "clRed");
  const auto labels = iface->relations(QAccessible::Label);
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels[0].first->object(), label);
  ASSERT_NE(iface->child(0), nullptr);
  EXPECT_EQ(iface->child(0)->childCount(), 20);  // the list, a row a colour
}

// The user picks with the keyboard: an arrow key or the first letters of a name.
TEST(QtkColorCombo, PicksRaiseTheSignals) {
  QWidget window;
  auto* row = new QHBoxLayout(&window);
  auto* combo = new QtkColorCombo;
  row->addWidget(combo);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  combo->setFocus();
  QSignalSpy colors(combo, &QtkColorCombo::colorChanged);
  QSignalSpy names(combo, &QtkColorCombo::colorNameChanged);
  int changes = 0;
  combo->colorSelector()->OnChange = TNotifyEvent([&](TObject*) { ++changes; });
  QTest::keyClick(combo, Qt::Key_Down);
  ASSERT_EQ(colors.count(), 1);
  EXPECT_EQ(colors.at(0).at(0).value<QColor>(), QColor(128, 0, 0));
  EXPECT_EQ(names.at(0).at(0).toString(), "clMaroon");
  EXPECT_EQ(combo->currentIndex(), 1);
  QTest::keyClicks(combo, "clN");
  EXPECT_EQ(combo->colorName(), "clNavy");
  EXPECT_EQ(colors.last().at(0).value<QColor>(), QColor(0, 0, 128));
  EXPECT_EQ(names.count(), 3);  // "c" went to clBlack on the way, as type-to-select does
  EXPECT_EQ(changes, 3);        // the selector's own event keeps its meaning
}

TEST(QtkColorCombo, FollowsEnabledFontAndTooltip) {
  QtkColorCombo combo;
  combo.setToolTip("The label's background");
  combo.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&combo));
  QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), combo.mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(&combo, &help);
  EXPECT_EQ(QToolTip::text(), "The label's background");  // Qt's own tooltip, as any widget's
  QToolTip::hideText();

  combo.setEnabled(false);
  EXPECT_FALSE(combo.colorSelector()->Enabled());
  combo.setEnabled(true);
  EXPECT_TRUE(combo.colorSelector()->Enabled());
  QFont font("Liberation Serif");
  font.setPixelSize(21);
  combo.setFont(font);
  EXPECT_EQ(combo.colorSelector()->Font()->Height(), -21);
  EXPECT_GE(combo.colorSelector()->ItemHeight(), 21);
}

// The bounds of the pixels of `color` in `area` of `image`.
QRect Where(const QImage& image, QColor color, QRect area = {}) {
  if (area.isNull()) area = image.rect();
  QRect box;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixelColor(x, y) == color) box |= QRect(x, y, 1, 1);
  return box;
}

QRect EditField(QComboBox* combo) {
  QStyleOptionComboBox option;
  option.initFrom(combo);
  return combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
}

// Right to left the box mirrors as a QComboBox with icons does: the bar of the face and of
// every row at the right, the name before it, right-aligned; left to right again, the face
// is that of before.
TEST(QtkColorCombo, RightToLeftTheBarsAreAtTheRightAndTheNamesBeforeThem) {
  QWidget window;
  auto* row = new QHBoxLayout(&window);
  auto* combo = new QtkColorCombo;
  combo->setColor(Qt::red);
  auto* peer = new QComboBox;
  QPixmap swatch(16, 16);
  swatch.fill(Qt::red);
  peer->addItem(QIcon(swatch), "clRed");
  row->addWidget(combo);
  row->addWidget(peer);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QImage ltr = test::Shot(combo);
  const QRect ltrField = EditField(combo);
  const QRect ltrBar = Where(ltr, Qt::red, ltrField);
  ASSERT_FALSE(ltrBar.isEmpty());

  window.setLayoutDirection(Qt::RightToLeft);
  const QImage store = test::WindowStore(&window);  // the next frame shows it
  const QImage rtl = store.copy(combo->geometry());
  const QRect field = EditField(combo);
  const QRect bar = Where(rtl, Qt::red, field);
  EXPECT_EQ(bar.size(), ltrBar.size());
  EXPECT_EQ(field.right() - bar.right(), ltrBar.left() - ltrField.left()) << "as far from the leading edge";
  const QRect name = test::InkBounds(rtl.copy(field.left(), field.top(), bar.left() - 1 - field.left(), field.height()));
  ASSERT_FALSE(name.isEmpty());
  const QRect ltrName = test::InkBounds(ltr.copy(ltrBar.right() + 2, ltrField.top(), ltrField.right() - ltrBar.right() - 1, ltrField.height()));
  EXPECT_EQ(name.width(), ltrName.width());
  EXPECT_NEAR(field.left() + name.right(), bar.left() - 5, 2) << "right-aligned before the bar";
  // Qt's peer: its icon, too, follows the name.
  const QImage peerShown = store.copy(peer->geometry());
  const QRect icon = Where(peerShown, Qt::red);
  const QRect peerName = test::InkBounds(peerShown.copy(EditField(peer)));
  ASSERT_FALSE(icon.isEmpty());
  EXPECT_GT(icon.left(), EditField(peer).left() + peerName.right());

  // The open list's rows.
  combo->showPopup();
  QAbstractItemView* view = combo->view();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }));
  const QImage list = view->viewport()->grab().toImage();
  int rows = 0;
  for (int r = 0; r < combo->count(); ++r) {
    const QRect item = view->visualRect(view->model()->index(r, 0));
    if (!list.rect().contains(item)) continue;
    ++rows;
    const TColor rgb = ColorToRGB(combo->colorSelector()->EntryColor(r + 1));
    const QColor want(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
    EXPECT_EQ(list.pixelColor(item.right() - 18, item.center().y()), want) << r;
    if (want != QColor(Qt::white)) {
      EXPECT_NE(list.pixelColor(item.left() + 18, item.center().y()), want) << r;
    }
  }
  EXPECT_GT(rows, 4);
  combo->hidePopup();

  window.setLayoutDirection(Qt::LeftToRight);
  EXPECT_EQ(test::Shot(combo), ltr);
}

// In a cramped layout the box still shows the colour bar and its longest name whole, at 96
// and 144 pixels per inch.
class QtkColorComboSizes : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    QtkColorCombo probe;
    SetFontPixelsPerInch(GetParam());
  }
  void TearDown() override { SetFontPixelsPerInch(96); }
};

TEST_P(QtkColorComboSizes, TheLongestNameFits) {
  QWidget window;
  QFont font("Liberation Sans");
  font.setPointSize(9);
  window.setFont(font);
  auto* row = new QHBoxLayout(&window);
  auto* combo = new QtkColorCombo;
  combo->setNumColors(47);
  row->addWidget(combo);
  row->addWidget(new QLineEdit, 1);
  window.resize(40, 20);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  test::Settle();
  TColSel* selector = combo->colorSelector();
  int longest = 0;
  for (int entry = 1; entry <= 47; ++entry) {
    TBitmap bitmap(1, 1);
    bitmap.Canvas()->Font()->Assign(selector->Font());
    longest = std::max(longest, bitmap.Canvas()->TextWidth(selector->EntryName(entry)));
  }
  QStyleOptionComboBox option;
  option.initFrom(combo);
  const QRect face = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
  EXPECT_GE(face.width(), selector->ColorBarWidth() + 6 + longest);
  EXPECT_GE(face.height(), selector->ItemHeight() - 2);
}

INSTANTIATE_TEST_SUITE_P(Ppi, QtkColorComboSizes, ::testing::Values(96, 144),
                         [](const auto& info) { return "ppi" + std::to_string(info.param); });

}  // namespace
}  // namespace qtk
