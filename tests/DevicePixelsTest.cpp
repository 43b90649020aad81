// Windows on screens of other device pixel ratios: surfaces drawn in device pixels and
// shown one to one, the components at device resolution, the demo window and a form inside
// a Qt window. A program of its own, because its screens turn on Qt's high-DPI scaling,
// with which Qt draws every text without hinting, also at a ratio of 1.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QBackingStore>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <cstdlib>
#include <memory>

#include "Controls.h"
#include "ControlsFixture.h"
#include "DemoHost.h"
#include "FormHost.h"
#include "GradientRenderer.h"
#include "Screens.h"
#include "WidgetTestUtil.h"

namespace qtk {
namespace {

// The screens of TestMain.cpp, at 1, 1.25, 1.5, 1.75, 2 and 3.
const bool kScreens = (setenv("QTK_TEST_SCREENS", "1", 1), true);

using ::testing::ElementsAre;
using namespace qtk::fixture;

// ---- the paint cycle's surfaces ----------------------------------------------------------

using test::WindowStore;

TEST(Surfaces, TheSurfaceHoldsTheWindowsDevicePixelsAndTheWindowShowsThemOneToOne) {
  for (double ratio : {1.25, 1.5, 2.0, 3.0}) {
    SCOPED_TRACE(ratio);
    THost host(100, 80, clBlue, ratio);
    ASSERT_EQ(host.Widget()->devicePixelRatioF(), ratio);
    new TBox(&host, Bounds(10, 10, 30, 30), clRed);
    new TBox(&host, Bounds(40, 10, 7, 30), clLime);  // meets the red box at x 40
    host.PaintInvalid();
    const TBitmap& s = *host.Surface();
    const TDeviceScale scale = s.DeviceScale();
    ASSERT_EQ(scale.Ratio, ratio);
    EXPECT_EQ(s.Width(), 100);
    EXPECT_EQ(s.DeviceWidth(), DeviceEdge(100, ratio));
    EXPECT_EQ(s.DeviceHeight(), DeviceEdge(80, ratio));
    const TRect red = scale.Map(Bounds(10, 10, 30, 30)), lime = scale.Map(Bounds(40, 10, 7, 30));
    for (int y = 0; y < s.DeviceHeight(); ++y)
      for (int x = 0; x < s.DeviceWidth(); ++x) {
        const TColor want = red.Contains({x, y}) ? clRed : lime.Contains({x, y}) ? clLime : clBlue;
        ASSERT_EQ(s.PixelAt(x, y), want) << x << "," << y;
      }
    // Qt's own picture of the window and the window's pixels are the surface's, unscaled.
    EXPECT_EQ(host.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32), s.ToImage());
    const QImage shown = WindowStore(host.Widget());
    ASSERT_EQ(shown.size(), QSize(s.DeviceWidth(), s.DeviceHeight()));
    EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32), s.ToImage());
  }
}

TEST(Surfaces, AWindowMovedToAScreenOfAnotherRatioIsDrawnAgainAtThatRatio) {
  THost host(60, 40, clBlue);
  auto* box = new TBox(&host, Bounds(10, 10, 20, 10), clRed);
  host.PaintInvalid();
  ASSERT_EQ(host.Surface()->DeviceWidth(), 60);
  const TPoint there = test::OnScreenOfRatio(2);
  host.SetBounds(there.X, there.Y, 60, 40);
  const QImage shown = WindowStore(host.Widget());
  EXPECT_EQ(host.Surface()->DeviceWidth(), 120);
  ASSERT_EQ(shown.size(), QSize(120, 80));
  EXPECT_EQ(shown.pixelColor(20, 20), QColor(Qt::red));
  EXPECT_EQ(shown.pixelColor(59, 39), QColor(Qt::red));
  EXPECT_EQ(shown.pixelColor(60, 40), QColor(Qt::blue));
  // Painting now uses the new scale too.
  box->Canvas()->SetPixel(0, 0, clYellow);
  EXPECT_EQ(host.Surface()->PixelAt(21, 21), clYellow);
  EXPECT_EQ(host.Surface()->PixelAt(22, 21), clRed);
}

TEST(Surfaces, MousePositionsStayLogical) {
  std::vector<std::string> log;
  THost host(120, 90, clWhite, 1.5);
  new TBox(&host, Bounds(10, 10, 40, 40), clRed, &log, "a");
  host.PaintInvalid();
  log.clear();
  QTest::mouseClick(host.Widget(), Qt::LeftButton, {}, QPoint(15, 17));
  EXPECT_THAT(log, ElementsAre("a enter", "a down 5,7", "a click", "a up 5,7"));
}

// ---- the demo window on a screen of ratio 2 ---------------------------------------------

// Whether `area` of `image` is made of 2 x 2 blocks of one colour each, as a picture drawn
// at 1 and doubled would be.
bool BlockDoubled(const QImage& image, const QRect& area) {
  for (int y = area.top() & ~1; y + 1 <= area.bottom(); y += 2)
    for (int x = area.left() & ~1; x + 1 <= area.right(); x += 2) {
      const QRgb p = image.pixel(x, y);
      if (image.pixel(x + 1, y) != p || image.pixel(x, y + 1) != p || image.pixel(x + 1, y + 1) != p) return false;
    }
  return true;
}

// Where the pixels of `area` differ from the colour of its top-left corner.
QRect InkIn(const QImage& image, const QRect& area) {
  QRect ink;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixel(x, y) != image.pixel(area.topLeft())) ink |= QRect(x, y, 1, 1);
  return ink;
}

class DemoAtTwo : public ::testing::Test {
 protected:
  DemoAtTwo() : host(argc, argv, 120) {
    const TPoint at = test::OnScreenOfRatio(2);
    form()->SetBounds(at.X, at.Y, form()->Width(), form()->Height());
    Shown();
  }
  TForm1* form() const { return host.Form(); }
  // The window's device pixels once every paint has reached it.
  QImage Shown() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    return host.Shown().convertToFormat(QImage::Format_RGB32);
  }
  int argc = 1;
  char arg0[9] = "qtk-test";
  char* argv[2] = {arg0, nullptr};
  DemoHost host;
};

TEST_F(DemoAtTwo, TheWindowIsTwiceItsLogicalSizeInDevicePixels) {
  EXPECT_EQ(host.FormWidget()->size(), QSize(429, 291));
  EXPECT_EQ(Shown().size(), QSize(858, 582));
  EXPECT_EQ(form()->Surface()->DeviceWidth(), 858);
}

TEST_F(DemoAtTwo, TheSwitchesShowTheirCellsOfTheTwiceAsLargeStrip) {
  const QImage shown = Shown();
  TBitmap strip, cells;
  strip.LoadFromResourceName("CHECKBOX@2x");
  TOnOffBut cutter(nullptr);
  cutter.CutGlyphStrip(strip);
  for (TOnOffBut* sw : {form()->OOButAutoCenter, form()->OOButAntiAlias}) {
    SCOPED_TRACE(sw->Name());
    const TBitmap& cell = cutter.CellImage((sw->OnOff() ? 2 : 0) + 1);
    ASSERT_EQ(cell.Width(), 32);
    const QPoint corner(2 * (sw->Left() + sw->LeftSpace() + 1), 2 * (sw->Top() + sw->TopSpace() + 1));
    int same = 0, keyed = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const TColor want = cell.PixelAt(x, y);
        if (want == kGlyphKeyColor) {
          ++keyed;
          continue;
        }
        same += shown.pixel(corner + QPoint(x, y)) == qRgb(GetRValue(want), GetGValue(want), GetBValue(want));
      }
    EXPECT_EQ(same, 32 * 32 - keyed);
  }
}

TEST_F(DemoAtTwo, TheGradientIsTheRenderersPictureOfTheDoubledRectangle) {
  for (TControl* c : {static_cast<TControl*>(form()->MyRotLab), static_cast<TControl*>(form()->LblFeedback),
                      static_cast<TControl*>(form()->Label1), static_cast<TControl*>(form()->Label2),
                      static_cast<TControl*>(form()->Label3), static_cast<TControl*>(form()->Label4),
                      static_cast<TControl*>(form()->OOButAutoCenter), static_cast<TControl*>(form()->OOButAntiAlias),
                      static_cast<TControl*>(form()->OOButEnabled), static_cast<TControl*>(form()->OOButTransparent)})
    if (c) c->SetVisible(false);
  form()->Invalidate();
  form()->PaintInvalid();
  TBitmap doubled(858, 582);
  RenderGradient(doubled, {0, 0}, 858, 582, form()->GradFill1->Settings());
  EXPECT_EQ(form()->Surface()->ToImage().convertToFormat(QImage::Format_RGB32),
            doubled.ToImage().convertToFormat(QImage::Format_RGB32));
}

TEST_F(DemoAtTwo, TextsAreDrawnAtDeviceResolution) {
  const QImage shown = Shown();
  const struct {
    const char* name;
    QRect area;  // device pixels
  } texts[] = {
      {"the turned label", QRect(2 * 8, 2 * 32, 2 * 249, 2 * 113)},
      {"a plain label", QRect(2 * 8, 2 * 8, 2 * 247, 2 * 16)},
      {"a switch's text", QRect(2 * (272 + 20), 2 * 80, 2 * 80, 2 * 17)},
      {"the colour selector's name", QRect(2 * (272 + 40), 2 * 146, 2 * 60, 2 * 18)},
  };
  for (const auto& t : texts) {
    SCOPED_TRACE(t.name);
    const QRect ink = InkIn(shown, t.area);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_FALSE(BlockDoubled(shown, ink));
  }
}

TEST_F(DemoAtTwo, TheColourSelectorsBarHasFramesTwoDevicePixelsWide) {
  QWidget* combo = host.ComponentWidget("CSelBakColor");
  const QImage face = combo->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(face.devicePixelRatio(), 2);
  // Along the middle row of the box: the bar's black frame, clSilver inside, black again.
  const int y = face.height() / 2;
  std::vector<std::pair<QRgb, int>> runs;
  for (int x = 0; x < face.width() / 2; ++x) {
    const QRgb p = face.pixel(x, y);
    if (!runs.empty() && runs.back().first == p)
      ++runs.back().second;
    else
      runs.push_back({p, 1});
  }
  const auto bar = std::find_if(runs.begin(), runs.end(), [](const auto& r) { return r.first == qRgb(0xC0, 0xC0, 0xC0); });
  ASSERT_NE(bar, runs.end());
  ASSERT_NE(bar, runs.begin());
  EXPECT_EQ(std::prev(bar)->first, qRgb(0, 0, 0));
  EXPECT_EQ(std::prev(bar)->second, 2);
  ASSERT_NE(std::next(bar), runs.end());
  EXPECT_EQ(std::next(bar)->first, qRgb(0, 0, 0));
  EXPECT_EQ(std::next(bar)->second, 2);
}

// ---- a form inside a Qt window --------------------------------------------------------------

TEST(FormInAQtWindow, AtTwoTheFormShowsItsDevicePixelsOneToOneBesideQtsOwnWidgets) {
  int argc = 1;
  char arg0[] = "qtk-test";
  char* argv[] = {arg0, nullptr};
  Application->Initialize(argc, argv);
  RegisterDemoClasses();
  QMainWindow window;
  window.menuBar()->addMenu("&File");
  auto* status = new QLabel("Ready");
  window.statusBar()->addWidget(status);
  auto* host = new TFormHost(Application->CreateForm<TForm1>());
  window.setCentralWidget(host);
  const TPoint at = test::OnScreenOfRatio(2);
  window.move(at.X, at.Y);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  ASSERT_EQ(window.devicePixelRatioF(), 2);
  auto* store = window.backingStore() ? window.backingStore()->paintDevice() : nullptr;
  ASSERT_TRUE(store && store->devType() == QInternal::Image);
  const QImage shown = static_cast<QImage*>(store)->convertToFormat(QImage::Format_RGB32);
  TForm* form = host->Form();
  const QPoint origin = host->mapTo(&window, QPoint(0, 0)) * 2;
  // The label's area, with no widget over it: the window holds the form's device pixels.
  const QImage surface = form->Surface()->ToImage().convertToFormat(QImage::Format_RGB32);
  const QRect label(2 * 8, 2 * 32, 2 * 249, 2 * 113);
  int differ = 0;
  for (int y = label.top(); y <= label.bottom(); ++y)
    for (int x = label.left(); x <= label.right(); ++x) differ += shown.pixel(origin + QPoint(x, y)) != surface.pixel(x, y);
  EXPECT_EQ(differ, 0);
  // Its texts are as fine as those of Qt's widgets around it.
  const QRect ours = InkIn(shown, label.translated(origin));
  const QRect qts = InkIn(shown, QRect(status->mapTo(&window, QPoint(0, 0)) * 2, status->size() * 2));
  ASSERT_FALSE(ours.isEmpty());
  ASSERT_FALSE(qts.isEmpty());
  EXPECT_FALSE(BlockDoubled(shown, ours));
  EXPECT_FALSE(BlockDoubled(shown, qts));
}

}  // namespace
}  // namespace qtk
