// The gradient fill as a Qt widget: its properties reach the fill, its pixels are the
// fill's own, and widgets laid out on it lie above it.
#include "QtkGradient.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "ControlsFixture.h"
#include "QTK_gradfl.h"
#include "WidgetTestUtil.h"

namespace qtk {
namespace {

TEST(QtkGradient, PixelsAreTheFillsOwn) {
  QtkGradient gradient;
  gradient.setFillType(QtkGradient::Radial);
  gradient.setColorFirst(Qt::red);
  gradient.setColorLast(QColor(0, 0, 128));
  gradient.setSteps(40);
  gradient.setGridMode(QtkGradient::FullGrid);
  gradient.setGridColor(Qt::white);
  gradient.setFrameStyle(QtkGradient::EmbossedFrame);
  gradient.setFlipped(true);
  gradient.resize(150, 90);
  gradient.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&gradient));
  EXPECT_EQ(gradient.colorFirst(), QColor(0, 0, 128));  // as drawn: flipped
  EXPECT_EQ(gradient.gradientFill()->GridColor(), clWhite);
  const QImage shown = test::Shot(&gradient);

  fixture::THost host(150, 90);
  TGradFill twin(&host);
  twin.SetParent(&host);
  twin.SetBounds(0, 0, 150, 90);
  twin.SetFillType(TGradType::gtRadial);
  twin.SetColorFirst(clRed);
  twin.SetColorLast(clNavy);
  twin.SetNrColors(40);
  twin.SetGridMode(TGridMode::gmBoth);
  twin.SetGridColor(clWhite);
  twin.SetFrameStyle(TFrameStyle::fsEmbossed);
  twin.SetColorFlipped(true);
  host.Repaint();
  EXPECT_EQ(test::Shot(host.Widget()), shown);
}

TEST(QtkGradient, OutOfRangeValuesAreBroughtWithinOrIgnored) {
  QtkGradient gradient;
  gradient.setSteps(1000);
  EXPECT_EQ(gradient.steps(), 255);
  gradient.setSteps(-3);
  EXPECT_EQ(gradient.steps(), 1);
  gradient.setFillType(static_cast<QtkGradient::FillType>(42));
  EXPECT_EQ(gradient.fillType(), QtkGradient::Horizontal);
  gradient.setColorFirst(QColor());
  EXPECT_EQ(gradient.colorFirst(), QColor(128, 0, 0));  // the fill's maroon stays
}

// A button laid out on the gradient shows above it and takes the clicks.
TEST(QtkGradient, WidgetsOnItLieAbove) {
  QtkGradient gradient;
  auto* layout = new QVBoxLayout(&gradient);
  auto* button = new QPushButton("On top");
  layout->addWidget(button);
  gradient.resize(200, 120);
  gradient.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&gradient));
  EXPECT_EQ(gradient.childAt(button->geometry().center()), button);
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
  // Its accessible children are the program's widgets, not the hidden form that draws it.
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&gradient);
  ASSERT_EQ(a->childCount(), 1);
  EXPECT_EQ(a->child(0)->object(), button);
}

}  // namespace
}  // namespace qtk
