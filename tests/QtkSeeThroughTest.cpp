// See-through widgets over Qt's own pixels: a transparent turned label or switch shows what
// Qt paints beneath it (a gradient widget, a plain parent) exactly as the same component
// shows it over the same background on a form, at device pixel ratios 1, 1.5, 2 and 3, and follows
// a change beneath it in the next frame. A program of its own, for the screens of other ratios.
#include <gtest/gtest.h>

#include <QTest>
#include <cstdlib>

#include "ControlsFixture.h"
#include "QTK_RotLab.h"
#include "QTK_gradfl.h"
#include "QTK_onoffbut.h"
#include "QtConvert.h"
#include "QtkGradient.h"
#include "QtkRotatedLabel.h"
#include "QtkSwitch.h"
#include "Screens.h"
#include "WidgetTestUtil.h"

namespace qtk {
namespace {

const bool kScreens = (setenv("QTK_TEST_SCREENS", "1", 1), true);

constexpr int kWidth = 240, kHeight = 160;

// What lies beneath the see-through widget: a gradient widget or a plain widget that fills
// its background, before and after a change of its colour.
enum class TBackdrop { Gradient, Plain };

const char* NameOf(TBackdrop b) { return b == TBackdrop::Gradient ? "gradient" : "plain"; }

QColor PlainColor(bool changed) { return changed ? QColor(200, 60, 40) : QColor(40, 160, 90); }

// A window on the screen of `ratio` holding the backdrop, which fills it.
struct TScene {
  TScene(TBackdrop backdrop, double ratio) : kind(backdrop) {
    const TPoint at = test::OnScreenOfRatio(ratio);
    window.move(at.X, at.Y);
    window.resize(kWidth, kHeight);
    if (kind == TBackdrop::Gradient) {
      auto* gradient = new QtkGradient(&window);
      gradient->setColorFirst(Qt::yellow);
      gradient->setColorLast(QColor(0, 0, 128));
      gradient->setSteps(32);
      gradient->setFrameStyle(QtkGradient::NoFrame);
      backdrop_ = gradient;
    } else {
      backdrop_ = new QWidget(&window);
      backdrop_->setAutoFillBackground(true);
      Paint(false);
    }
    backdrop_->setGeometry(0, 0, kWidth, kHeight);
  }
  void Show() {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  void Paint(bool changed) {
    if (kind == TBackdrop::Gradient) {
      static_cast<QtkGradient*>(backdrop_)->setColorFirst(changed ? Qt::green : Qt::yellow);
      return;
    }
    QPalette palette = backdrop_->palette();
    palette.setColor(QPalette::Window, PlainColor(changed));
    backdrop_->setPalette(palette);
  }
  QWidget* Backdrop() const { return backdrop_; }

  TBackdrop kind;
  QWidget window;

 private:
  QWidget* backdrop_ = nullptr;
};

// The same backdrop on a form at the same ratio: the fill, or the form's colour.
struct TTwinScene {
  TTwinScene(TBackdrop kind, double ratio) : host(kWidth, kHeight, clWhite, ratio), fill(&host) {
    fill.SetParent(&host);
    fill.SetBounds(0, 0, kWidth, kHeight);
    fill.SetColorFirst(clYellow);
    fill.SetColorLast(clNavy);
    fill.SetNrColors(32);
    fill.SetFrameStyle(TFrameStyle::fsNone);
    fill.SetVisible(kind == TBackdrop::Gradient);
    host.SetColor(ToTColor(PlainColor(false)));
  }
  void Paint(bool changed) {
    fill.SetColorFirst(changed ? clLime : clYellow);
    host.SetColor(ToTColor(PlainColor(changed)));
  }
  // The form's device pixels.
  QImage Shown() {
    host.PaintInvalid();
    return host.Surface()->ToImage().convertToFormat(QImage::Format_RGB32);
  }

  fixture::THost host;
  TGradFill fill;
};

// The pixels of the window that differ from the twin's, with the first of them.
::testing::AssertionResult SamePixels(const QImage& shown, const QImage& twin) {
  if (shown.size() != twin.size())
    return ::testing::AssertionFailure() << "sizes " << shown.width() << "x" << shown.height() << " and "
                                         << twin.width() << "x" << twin.height();
  int differ = 0;
  QPoint first;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (shown.pixel(x, y) != twin.pixel(x, y) && differ++ == 0) first = QPoint(x, y);
  if (differ == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differ << " pixels differ, the first at " << first.x() << "," << first.y()
                                       << ": " << std::hex << shown.pixel(first) << " shown, " << twin.pixel(first)
                                       << " on the form";
}

// Pixels that differ between two pictures of the same size: where something was drawn.
int Drawn(const QImage& over, const QImage& beneath, const QRect& area) {
  int drawn = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) drawn += over.pixel(x, y) != beneath.pixel(x, y);
  return drawn;
}

class SeeThrough : public ::testing::TestWithParam<double> {
 protected:
  double Ratio() const { return GetParam(); }
  QRect Device(const QRect& r) const {
    const double k = Ratio();
    return QRect(QPoint(int(r.left() * k), int(r.top() * k)), QSize(int(r.width() * k), int(r.height() * k)));
  }
};

// The label's text over the backdrop, and around it the backdrop's own pixels: as on a
// form, and again once the backdrop changed.
TEST_P(SeeThrough, TheLabelShowsWhatLiesBeneathItAndFollowsIt) {
  const QRect place(30, 20, 180, 110);
  for (const TBackdrop kind : {TBackdrop::Gradient, TBackdrop::Plain}) {
    SCOPED_TRACE(NameOf(kind));
    TScene scene(kind, Ratio());
    auto* label = new QtkRotatedLabel("See through", scene.Backdrop());
    label->setGeometry(place);
    label->setAngle(30);
    QFont font("Liberation Sans");
    font.setPointSize(16);
    label->setFont(font);
    label->setTransparent(true);
    scene.Show();
    ASSERT_EQ(scene.window.devicePixelRatioF(), Ratio());

    TTwinScene twin(kind, Ratio());
    const QImage beneath = twin.Shown();
    TRotLab twinLabel(&twin.host);
    twinLabel.SetParent(&twin.host);
    twinLabel.SetBounds(place.x(), place.y(), place.width(), place.height());
    twinLabel.Font()->Assign(label->rotatedLabel()->Font());
    twinLabel.SetCaption("See through");
    twinLabel.SetTextAngle(30);
    twinLabel.SetTransparent(false);
    twinLabel.SetTransparent(true);

    const QImage shown = test::WindowStore(&scene.window);
    EXPECT_TRUE(SamePixels(shown, twin.Shown()));
    EXPECT_GT(Drawn(shown, beneath, Device(place)), 100) << "the text is there";

    scene.Paint(true);
    twin.Paint(true);
    EXPECT_TRUE(SamePixels(test::WindowStore(&scene.window), twin.Shown()));
  }
}

// The switch's glyph and texts over the backdrop (the texts in two values, as a see-through
// button draws them on a form), on and off, and again once the backdrop changed.
TEST_P(SeeThrough, TheSwitchShowsWhatLiesBeneathItAndFollowsIt) {
  const QRect place(20, 50, 200, 40);
  for (const TBackdrop kind : {TBackdrop::Gradient, TBackdrop::Plain}) {
    SCOPED_TRACE(NameOf(kind));
    TScene scene(kind, Ratio());
    auto* sw = new QtkSwitch("Enable logging", scene.Backdrop());
    sw->setButtonStyle(QtkSwitch::LedRedGreen);
    sw->setGeometry(place);
    sw->setTransparent(true);
    scene.Show();

    TTwinScene twin(kind, Ratio());
    const QImage beneath = twin.Shown();
    TOnOffBut twinButton(&twin.host);
    twinButton.SetParent(&twin.host);
    twinButton.SetBounds(place.x(), place.y(), place.width(), place.height());
    auto follow = [&] {
      twinButton.Assign(sw->onOffButton());
      twinButton.Font()->Assign(sw->onOffButton()->Font());
      twinButton.SetMouseAction(TOOButMouseAction::oomaPlain);
    };
    follow();
    const QImage shown = test::WindowStore(&scene.window);
    EXPECT_TRUE(SamePixels(shown, twin.Shown()));
    EXPECT_GT(Drawn(shown, beneath, Device(place)), 100) << "the glyph and the text are there";
    if (kind == TBackdrop::Plain) {
      // Right of the glyph only the text colour and the backdrop's.
      const QRect text = Device(place.adjusted(sw->onOffButton()->LeftSpace() + sw->onOffButton()->GlyphWidth() + 2, 0, 0, 0));
      for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x) {
          const QRgb p = shown.pixel(x, y);
          ASSERT_TRUE(p == PlainColor(false).rgb() || p == qRgb(0, 0, 0)) << x << "," << y << " " << std::hex << p;
        }
    }

    QTest::mouseClick(sw->onOffButton()->Parent()->Widget(), Qt::LeftButton, {}, QPoint(sw->onOffButton()->LeftSpace() + 4, place.height() / 2));
    ASSERT_TRUE(sw->isChecked());
    follow();
    EXPECT_TRUE(SamePixels(test::WindowStore(&scene.window), twin.Shown()));

    scene.Paint(true);
    twin.Paint(true);
    EXPECT_TRUE(SamePixels(test::WindowStore(&scene.window), twin.Shown()));
  }
}

INSTANTIATE_TEST_SUITE_P(Ratio, SeeThrough, ::testing::Values(1.0, 1.5, 2.0, 3.0),
                         [](const auto& info) {
                           const int hundredths = int(info.param * 100);
                           return "x" + std::to_string(hundredths / 100) +
                                  (hundredths % 100 ? "_" + std::to_string(hundredths % 100) : "");
                         });

}  // namespace
}  // namespace qtk
