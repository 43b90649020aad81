// The demo program on a real X server (Xvfb) through Qt's xcb platform: the window at each
// resolution and real X input, checked on the pixels the server shows. Qt scales a desktop
// of more than 96 pixels per inch by its device pixel ratio (Xft.dpi / 96), and the window
// and its pixels with it; the form, designed at 120, keeps its logical size there.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

#include "XDisplay.h"

namespace qtk::test {
namespace {

constexpr QRgb kSilver = qRgb(0xC0, 0xC0, 0xC0);
constexpr QRgb kCream = qRgb(0xFF, 0xFB, 0xF0);

// The device pixel where logical coordinate v lies on a desktop of `ppi`.
int Scaled(int v, int ppi) { return static_cast<int>(std::floor(v * (ppi / 96.0) + 0.5)); }
QPoint Scaled(QPoint p, int ppi) { return {Scaled(p.x(), ppi), Scaled(p.y(), ppi)}; }

// The bounds of the maroon text (and its smoothed edge) inside `area`.
QRect RedInk(const QImage& shot, const QRect& area) {
  QRect ink;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = shot.pixel(x, y);
      if (qRed(p) > 2 * qGreen(p) + 20) ink |= QRect(x, y, 1, 1);
    }
  return ink;
}

class DemoOnX : public ::testing::TestWithParam<int> {};

TEST_P(DemoOnX, ComesUpScaledWithTheTurnedTextOnTheSilverLabel) {
  const int ppi = GetParam();
  TXDisplay x(ppi);
  if (!x.Running()) GTEST_SKIP() << x.Error();
  ASSERT_TRUE(x.Launch(QTK_DEMO_PATH, "Rotatable Label")) << x.Error();
  const QImage shot = x.WindowShot();
  ASSERT_EQ(shot.size(), QSize(Scaled(429, ppi), Scaled(291, ppi)));
  EXPECT_EQ(shot.pixel(shot.width() - 2, 1), kCream);  // the gradient starts at the top
  const QRect label(Scaled(8, ppi), Scaled(32, ppi), Scaled(257, ppi) - Scaled(8, ppi),
                    Scaled(145, ppi) - Scaled(32, ppi));
  EXPECT_EQ(shot.pixel(label.left() + 2, label.top() + 2), kSilver);
  EXPECT_EQ(shot.pixel(label.right() - 2, label.bottom() - 2), kSilver);
  const QRect ink = RedInk(shot, label);
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_NEAR(ink.center().x(), label.left() + Scaled(80, ppi), Scaled(6, ppi));
  EXPECT_NEAR(ink.center().y(), label.top() + Scaled(40, ppi), Scaled(6, ppi));
}

INSTANTIATE_TEST_SUITE_P(Ppi, DemoOnX, ::testing::Values(96, 120, 144, 192),
                         [](const auto& info) { return "At" + std::to_string(info.param); });

// The darkest pixel of `area`, by the sum of its channels.
int Darkest(const QImage& shot, const QRect& area) {
  int darkest = 3 * 255;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = shot.pixel(x, y);
      darkest = std::min(darkest, qRed(p) + qGreen(p) + qBlue(p));
    }
  return darkest;
}

// The running demo window follows a switch of the application palette without a restart:
// the screen shows it dark, then as it was. (The window's program is the demo's form with
// a switch on its standard input, support/DemoPaletteProbe.cpp.)
TEST(DemoOnXPalette, TheRunningWindowRepaintsInTheNewPaletteAndBack) {
  TXDisplay x(96);  // a device pixel ratio of 1: screen pixels are the form's own
  if (!x.Running()) GTEST_SKIP() << x.Error();
  ASSERT_TRUE(x.Launch(QTK_PALETTE_PROBE_PATH, "Rotatable Label")) << x.Error();
  const QPoint selectorFace(387, 148), editField(300, 268);
  const QRect feedback(8, 8, 247, 16);  // the label over the gradient, in clWindowText
  const QImage light = x.WindowShot();
  ASSERT_EQ(light.size(), QSize(429, 291));
  EXPECT_EQ(light.pixel(selectorFace), qRgb(255, 255, 255));
  EXPECT_LT(Darkest(light, feedback), 3 * 64);  // dark text

  x.Send("dark\n");
  const QImage dark = x.WindowShot();
  EXPECT_TRUE(x.ProgramRunning());
  EXPECT_EQ(dark.pixel(selectorFace), qRgb(0x24, 0x24, 0x24));
  EXPECT_EQ(dark.pixel(editField), qRgb(0x24, 0x24, 0x24));
  EXPECT_GT(Darkest(dark, feedback), 3 * 160);  // light text on the light gradient
  EXPECT_EQ(dark.pixel(light.width() - 2, 1), kCream);  // the form's own colours stay

  x.Send("light\n");
  EXPECT_EQ(x.WindowShot(), light);
}

TEST(DemoOnXInput, KeysMoveTheScrollBarAndAListPicksTheFrame) {
  TXDisplay x(120);
  if (!x.Running()) GTEST_SKIP() << x.Error();
  ASSERT_TRUE(x.Launch(QTK_DEMO_PATH, "Rotatable Label")) << x.Error();
  const QRect label(Scaled(QPoint(8, 32), 120), Scaled(QPoint(257, 145), 120) - QPoint(1, 1));
  const QImage start = x.WindowShot();
  ASSERT_FALSE(start.isNull());
  const QRect turned = RedInk(start, label);
  EXPECT_GT(turned.height(), Scaled(40, 120));  // 25 degrees

  // The scroll bar has the keyboard from the start: End turns the text to 360 degrees.
  x.Key("End");
  const QRect level = RedInk(x.WindowShot(), label);
  ASSERT_FALSE(level.isEmpty());
  EXPECT_LT(level.height(), Scaled(24, 120));
  EXPECT_GT(level.width(), turned.width());

  // Left arrow after a click on the bar: back from 360 by one degree, the text tilts again.
  x.Click(Scaled(QPoint(8 + 249 / 2, 176 + 10), 120));
  x.Key("Home");
  x.Key("Right Right Right Right Right Right Right Right Right Right Right Right Right Right Right");
  EXPECT_GT(RedInk(x.WindowShot(), label).height(), level.height() + Scaled(10, 120));

  // The frame-style list: open it with a click, go down one row to "fsSimple" and pick it.
  EXPECT_EQ(x.WindowShot().pixel(label.left(), label.center().y()), kSilver);
  x.Click(Scaled(QPoint(168 + 70, 224 + 12), 120));
  x.Key("Down Return");
  EXPECT_NE(x.WindowShot().pixel(label.left(), label.center().y()), kSilver);
}

TEST(DemoOnXInput, ASwitchClickAndAColourPickReachTheLabel) {
  TXDisplay x(120);
  if (!x.Running()) GTEST_SKIP() << x.Error();
  ASSERT_TRUE(x.Launch(QTK_DEMO_PATH, "Rotatable Label")) << x.Error();
  const QPoint corner = Scaled(QPoint(8 + 2, 32 + 2), 120);
  const QPoint beside = Scaled(QPoint(257 + 4, 32 + 2), 120);  // the gradient's row beside the label
  EXPECT_EQ(x.WindowShot().pixel(corner), kSilver);
  // Transparent off, then on: the gradient shows through the label.
  const QPoint transparent = Scaled(QPoint(272 + 8, 104 + 8), 120);
  x.Click(transparent);
  x.Click(transparent);
  QImage shot = x.WindowShot();
  EXPECT_EQ(shot.pixel(corner), shot.pixel(beside));
  // Off once more: opaque again, and the colour picked in the selector shows.
  x.Click(transparent);
  x.Click(Scaled(QPoint(272 + 70, 144 + 11), 120));  // opens the colour list on clSilver
  x.Key("Down Down Down Down Return");  // clBlue, four rows further
  EXPECT_EQ(x.WindowShot().pixel(corner), qRgb(0, 0, 0xFF));
}

// Qt's rounding policy decides the device pixel ratio of a desktop of 144 pixels per inch,
// and the resolution it reports with it; the form scales by that resolution, Qt by the
// ratio: at 1.5 as it is, rounded to 2 (and 72 pixels per inch), or down to 1 (and 144, at
// which the form designed at 120 grows by 6 / 5).
TEST(DemoOnXPolicy, TheWindowFollowsTheRatioAndResolutionOfQtsRoundingPolicy) {
  const struct {
    const char* policy;
    QSize size;
    QRect label;  // the turned label's device pixels
  } cases[] = {
      {"PassThrough", {644, 437}, {12, 48, 374, 170}},
      {"Round", {858, 582}, {16, 64, 498, 226}},
      {"Floor", {515, 349}, {10, 38, 298, 136}},
  };
  TXDisplay x(144);
  if (!x.Running()) GTEST_SKIP() << x.Error();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.policy);
    ASSERT_TRUE(x.Launch(QTK_DEMO_PATH, "Rotatable Label", {}, {QString("QT_SCALE_FACTOR_ROUNDING_POLICY=") + c.policy}))
        << x.Error();
    const QImage shot = x.WindowShot();
    ASSERT_EQ(shot.size(), c.size);
    EXPECT_EQ(shot.pixel(c.label.left() + 2, c.label.top() + 2), kSilver);
    EXPECT_EQ(shot.pixel(c.label.right() - 2, c.label.bottom() - 2), kSilver);
    EXPECT_NE(shot.pixel(c.label.right() + 2, c.label.top() + 2), kSilver);
  }
}

// Qt told the screen's ratio outright, on a desktop of 96 pixels per inch: the window opens
// whole on the screen, and the screen shows what qtk-shot draws for that ratio, at start and
// after a click at the switch's place.
class DemoOnXAtScale : public ::testing::TestWithParam<const char*> {};

TEST_P(DemoOnXAtScale, TheScreenShowsWhatQtkShotDrawsAtThatScale) {
  const QString scale = GetParam();
  const double ratio = scale.toDouble();
  TXDisplay x(96);
  if (!x.Running()) GTEST_SKIP() << x.Error();
  ASSERT_TRUE(x.Launch(QTK_DEMO_PATH, "Rotatable Label", {}, {"QT_SCALE_FACTOR=" + scale})) << x.Error();
  const QRect window = x.WindowRect();
  EXPECT_TRUE(QRect(0, 0, 1280, 1024).contains(window)) << "the window lies on the screen";
  QTemporaryDir dir;
  const QString png = dir.filePath("shot.png");
  auto shot = [&](const QStringList& actions) {
    QProcess p;
    p.start(QTK_SHOT_PATH, QStringList{"--scale", scale, png} + actions);
    p.waitForFinished(60000);
    return p.exitCode() == 0 ? QImage(png).convertToFormat(QImage::Format_RGB32) : QImage();
  };
  const QImage start = shot({});
  ASSERT_EQ(start.size(), QSize(429, 291) * ratio);
  EXPECT_EQ(x.WindowShot().convertToFormat(QImage::Format_RGB32), start);
  const QPoint autoCenter(272 + 8, 32 + 8);
  x.Click({static_cast<int>(std::floor(autoCenter.x() * ratio + 0.5)),
           static_cast<int>(std::floor(autoCenter.y() * ratio + 0.5))});
  EXPECT_EQ(x.WindowShot().convertToFormat(QImage::Format_RGB32),
            shot({QString("click:%1,%2").arg(autoCenter.x()).arg(autoCenter.y())}));
}

INSTANTIATE_TEST_SUITE_P(Scale, DemoOnXAtScale, ::testing::Values("1.5", "2"), [](const auto& info) {
  return std::string("At") + (std::string(info.param) == "1.5" ? "OneAndAHalf" : "Two");
});

}  // namespace
}  // namespace qtk::test
