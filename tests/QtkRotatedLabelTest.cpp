// The turned label as a Qt widget: its change signals (from code and from a drag), its size
// in layouts for every turn and alignment, and its pixels, which are the label's own.
#include "QtkRotatedLabel.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include "ControlsFixture.h"
#include "Font.h"
#include "QTK_RotLab.h"
#include "WidgetTestUtil.h"

namespace qtk {
namespace {

using test::Settle;

QWidget* Surface(QtkRotatedLabel* label) { return label->rotatedLabel()->Parent()->Widget(); }

TEST(QtkRotatedLabel, SignalsComeWithRealChangesOnly) {
  QtkRotatedLabel label("Hello");
  label.show();
  QSignalSpy angle(&label, &QtkRotatedLabel::angleChanged);
  QSignalSpy text(&label, &QtkRotatedLabel::textChanged);
  QSignalSpy anchor(&label, &QtkRotatedLabel::anchorMoved);
  label.setAngle(30);
  label.setAngle(30);
  label.rotatedLabel()->SetTextAngle(45);  // the label's own setter
  ASSERT_EQ(angle.count(), 2);
  EXPECT_EQ(angle.at(1).at(0).toInt(), 45);
  EXPECT_TRUE(label.setProperty("angle", 90));
  EXPECT_EQ(angle.count(), 3);

  label.setText("Hello");
  label.setText("World");
  ASSERT_EQ(text.count(), 1);
  EXPECT_EQ(text.at(0).at(0).toString(), "World");

  label.resize(200, 100);  // centred: the anchor follows the middle
  Settle();
  ASSERT_GE(anchor.count(), 1);
  EXPECT_EQ(anchor.last().at(0).toPoint(), QPoint(100, 50));
  anchor.clear();
  label.setAnchor(QPoint(10, 10));  // no new anchor while centred
  EXPECT_EQ(anchor.count(), 0);
  label.setAutoCenter(false);
  label.setAnchor(QPoint(10, 12));
  label.setAnchor(QPoint(10, 12));
  ASSERT_EQ(anchor.count(), 1);
  EXPECT_EQ(anchor.at(0).at(0).toPoint(), QPoint(10, 12));
  EXPECT_EQ(label.anchor(), QPoint(10, 12));
}

// A drag with the left button moves the anchor under the pointer, each step announced.
TEST(QtkRotatedLabel, DraggingMovesTheAnchor) {
  QtkRotatedLabel label("Drag me");
  label.setAutoCenter(false);
  label.resize(200, 150);
  label.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
  QSignalSpy anchor(&label, &QtkRotatedLabel::anchorMoved);
  QWidget* surface = Surface(&label);
  auto move = [surface](QPoint p, Qt::MouseButtons buttons) {
    QMouseEvent e(QEvent::MouseMove, p, surface->mapToGlobal(p), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(surface, &e);
  };
  QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(50, 40));
  move(QPoint(80, 60), Qt::LeftButton);
  move(QPoint(120, 90), Qt::LeftButton);
  QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(120, 90));
  move(QPoint(10, 10), Qt::NoButton);  // no button: no drag
  ASSERT_EQ(anchor.count(), 3);
  EXPECT_EQ(anchor.at(0).at(0).toPoint(), QPoint(50, 40));
  EXPECT_EQ(anchor.last().at(0).toPoint(), QPoint(120, 90));
  EXPECT_EQ(label.anchor(), QPoint(120, 90));
}

// At the design resolution the widget shows the label's own pixels.
TEST(QtkRotatedLabel, PixelsAreTheLabelsOwn) {
  QtkRotatedLabel label("Hello World!");
  label.setAngle(25);
  label.setFrameStyle(QtkRotatedLabel::RaisedFrame);
  label.setColor(QColor(192, 192, 192));
  label.resize(220, 140);
  label.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
  const QImage shown = test::Shot(&label);

  fixture::THost host(220, 140, clBtnFace);
  TRotLab twin(&host);
  twin.SetParent(&host);
  twin.SetBounds(0, 0, 220, 140);
  twin.Font()->Assign(label.rotatedLabel()->Font());
  twin.SetCaption("Hello World!");
  twin.SetTextAngle(25);
  twin.SetFrameStyle(TFrameStyle::fsRaised);
  twin.SetColor(clSilver);
  twin.SetTransparent(false);
  host.Repaint();
  EXPECT_EQ(test::Shot(host.Widget()), shown);
}

// The size hint holds the turned text, centred or around a fixed anchor: its ink is the
// same in a cramped window as in a roomy one, and lies inside the widget.
class QtkRotatedLabelSizes : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    QtkRotatedLabel probe;
    SetFontPixelsPerInch(GetParam());
  }
  void TearDown() override { SetFontPixelsPerInch(96); }
};

TEST_P(QtkRotatedLabelSizes, TheTurnedTextIsNeverCut) {
  struct Case {
    int angle;
    Qt::Alignment alignment;
    bool centred;
  };
  const Case cases[] = {{0, Qt::AlignHCenter, true},  {30, Qt::AlignLeft, true},   {90, Qt::AlignRight, true},
                        {135, Qt::AlignHCenter, true}, {200, Qt::AlignLeft, true}, {300, Qt::AlignRight, true},
                        {0, Qt::AlignLeft, false},     {45, Qt::AlignLeft, false}, {160, Qt::AlignRight, false}};
  QFont font("Liberation Sans");
  font.setPointSize(12);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.angle << " degrees, alignment " << int(c.alignment) << ", centred " << c.centred);
    QRect inks[2];
    for (const bool cramped : {true, false}) {
      QWidget window;
      window.setFont(font);
      auto* row = new QHBoxLayout(&window);
      row->setContentsMargins(0, 0, 0, 0);
      auto* label = new QtkRotatedLabel("Turned text");
      label->setAngle(c.angle);
      label->setAlignment(c.alignment);
      label->setFrameStyle(QtkRotatedLabel::NoFrame);
      if (!c.centred) {
        label->setAutoCenter(false);
        label->setAnchor(QPoint(50, 120));  // where every text lies below and right of the corner
      }
      row->addWidget(label);
      if (cramped) row->addWidget(new QLineEdit, 1);
      window.resize(cramped ? 20 : 700, cramped ? 20 : 500);
      window.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
      Settle();
      const QImage shot = test::Shot(label);
      inks[cramped] = test::InkBounds(shot);
      ASSERT_FALSE(inks[cramped].isEmpty());
      EXPECT_TRUE(shot.rect().adjusted(1, 1, -1, -1).contains(inks[cramped]))
          << "ink " << inks[cramped].x() << "," << inks[cramped].y() << " " << inks[cramped].width() << "x"
          << inks[cramped].height() << " in " << shot.width() << "x" << shot.height();
    }
    EXPECT_EQ(inks[true].size(), inks[false].size());
  }
}

INSTANTIATE_TEST_SUITE_P(Ppi, QtkRotatedLabelSizes, ::testing::Values(96, 144),
                         [](const auto& info) { return "ppi" + std::to_string(info.param); });

}  // namespace
}  // namespace qtk
