// Text is checked by geometry (where the ink lies, how far it reaches, its centroid) and
// by the colours used, never by glyph pixels, which belong to the font engine.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <numbers>
#include <set>
#include <vector>

#include "Bitmap.h"
#include "Canvas.h"

namespace qtk {
namespace {

// A new bitmap starts out white, so any other colour counts as ink.
constexpr TColor kPaper = clWhite;

// A canvas on part of a bitmap, as a control's canvas sees its parent's surface.
class TWindowCanvas : public TCanvas {
 public:
  // The target is set once here, so RequireTarget has nothing to acquire and can be used just for
  // counting or refusing.
  TWindowCanvas(TBitmap* target, TPoint origin, const TRect& clip) { SetTarget(target, origin, clip); }
  void RequireTarget() override {
    ++Requests;
    // Thrown after counting, to imitate a control that cannot provide a surface yet.
    if (Refuse) throw EInvalidOperation("Control 'Label1' has no parent window");
  }
  // Merges the reports into one rectangle. This relies on United ignoring an empty rectangle;
  // otherwise the initial Touched would stretch the result to (0, 0).
  void Changed(const TRect& area) override { Touched = Touched.United(area); }
  int Requests = 0;
  bool Refuse = false;
  TRect Touched;
};

struct Ink {
  std::vector<TPoint> Pixels;  // every pixel that is not paper
  // Right and bottom are exclusive, as each pixel is added as a rectangle one pixel wide and high.
  TRect Bounds;
  double CX = 0, CY = 0;  // centroid of the pixel centres
  // Tells aliased text, which has the font colour only, from smoothed text, which adds blended
  // shades.
  std::set<TColor> Colors;
};

Ink InkOf(const TBitmap& bitmap, TColor background = kPaper) {
  Ink ink;
  for (int y = 0; y < bitmap.DeviceHeight(); ++y)
    for (int x = 0; x < bitmap.DeviceWidth(); ++x) {
      const TColor c = bitmap.PixelAt(x, y);
      if (c == background) continue;
      ink.Pixels.push_back({x, y});
      ink.Bounds = ink.Bounds.United(Rect(x, y, x + 1, y + 1));
      ink.CX += x + 0.5;
      ink.CY += y + 0.5;
      ink.Colors.insert(c);
    }
  if (!ink.Pixels.empty()) {
    ink.CX /= ink.Pixels.size();
    ink.CY /= ink.Pixels.size();
  }
  return ink;
}

// The point (x, y) of the screen seen in the text's own frame: the output point at the
// origin, the baseline along +u, the cell's height along +v.
struct TextFrame {
  // Degrees turn counter-clockwise as seen on the screen, where y grows downwards.
  double X, Y, Degrees;
  std::pair<double, double> operator()(double x, double y) const {
    const double a = Degrees * std::numbers::pi / 180, dx = x - X, dy = y - Y;
    // At 90 degrees a point 10 pixels above the output point has dx 0 and dy -10, which gives u =
    // 10 and v = 0: ten pixels along the baseline.
    return {dx * std::cos(a) - dy * std::sin(a), dx * std::sin(a) + dy * std::cos(a)};
  }
};

class CanvasText : public ::testing::Test {
 protected:
  CanvasText() : bitmap(320, 320), canvas(*bitmap.Canvas()) {
    canvas.Font()->SetName("Arial");
    // A negative height sets the character size without the extra space above it; a positive one
    // sets the height of the whole cell.
    canvas.Font()->SetHeight(-18);
    canvas.Font()->SetColor(clBlack);
    // Plain glyphs: the colour tests below see only the font and brush colours.
    canvas.Font()->SetQuality(TFontQuality::fqNonAntialiased);
    // Without a filled cell, the ink found on the bitmap is that of the glyphs alone.
    canvas.Brush()->SetStyle(TBrushStyle::bsClear);
  }
  // Turns the font by rebuilding it from its own description, so face and size stay as they were.
  // The quality is replaced on every call, and by default smoothing is off.
  void Rotate(int degrees, std::uint8_t quality = NONANTIALIASED_QUALITY) {
    LOGFONTA r{};
    GetObjectA(canvas.Font()->Handle(), sizeof r, &r);
    // These fields count tenths of a degree, so 25 degrees becomes 250.
    r.lfEscapement = r.lfOrientation = degrees * 10;
    r.lfQuality = quality;
    canvas.Font()->SetHandle(CreateFontIndirectA(r));
  }

  TBitmap bitmap;
  // Refers to the bitmap's own canvas, so bitmap must be declared first to exist when this is
  // bound.
  TCanvas& canvas;
};

struct AngleCase {
  const char* name;
  int degrees;
  std::uint8_t quality;
  // GoogleTest finds this by argument type and prints the name in failures instead of raw bytes.
  friend void PrintTo(const AngleCase& c, std::ostream* os) { *os << c.name; }
};

class RotatedText : public CanvasText, public ::testing::WithParamInterface<AngleCase> {};

TEST_P(RotatedText, InkFillsTheCellTurnedCounterClockwiseAroundTheOutputPoint) {
  const AngleCase c = GetParam();
  const std::string text = "Hello gaudy World";
  Rotate(c.degrees, c.quality);
  const double w = canvas.TextWidth(text), h = canvas.TextHeight(text);
  canvas.TextOut(160, 160, text);

  const Ink ink = InkOf(bitmap);
  // Rules out a nearly blank bitmap, for which the extent and centroid checks below would mean
  // little.
  ASSERT_GT(ink.Pixels.size(), 100u);
  const TextFrame frame{160, 160, static_cast<double>(c.degrees)};
  // Start values beyond any possible coordinate, so the first pixel replaces both.
  double uMin = 1e9, uMax = -1e9;
  for (TPoint p : ink.Pixels) {
    const auto [u, v] = frame(p.X + 0.5, p.Y + 0.5);
    // Pixel rounding and smoothing may carry ink slightly over the edge, hence the two pixels of
    // tolerance.
    EXPECT_TRUE(u > -2 && u < w + 2 && v > -2 && v < h + 2) << "ink outside the cell at " << p.X << "," << p.Y;
    uMin = std::min(uMin, u);
    uMax = std::max(uMax, u);
  }
  // Ink has to come close to both ends of the measured width, so text that is cut short or drawn
  // too small fails.
  EXPECT_LT(uMin, 3);
  EXPECT_GT(uMax, w - 3);
  // The letters sit between the top of the cell and the baseline, mostly in its middle.
  const auto [cu, cv] = frame(ink.CX, ink.CY);
  EXPECT_NEAR(cu, w / 2, w / 8);
  EXPECT_GT(cv, h * 0.3);
  EXPECT_LT(cv, h * 0.8);
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores. The angles -45 and 450 lie outside one turn; 450 has to look like 90.
INSTANTIATE_TEST_SUITE_P(
    Angles, RotatedText,
    ::testing::Values(AngleCase{"Level", 0, DEFAULT_QUALITY}, AngleCase{"Up", 90, DEFAULT_QUALITY},
                      AngleCase{"UpsideDown", 180, DEFAULT_QUALITY}, AngleCase{"Down", 270, DEFAULT_QUALITY},
                      AngleCase{"Slanted", 25, ANTIALIASED_QUALITY}, AngleCase{"Negative", -45, DEFAULT_QUALITY},
                      AngleCase{"FullTurnAndMore", 450, ANTIALIASED_QUALITY}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CanvasText, QuarterTurnsPutTheCellOnTheExpectedSide) {
  const std::string text = "Hello gaudy World";
  // Measured before any rotation, so w always runs along the baseline and h across it.
  const int w = canvas.TextWidth(text), h = canvas.TextHeight(text);
  struct Case {
    int degrees;
    // At 90 degrees the text runs upwards, so the cell reaches w above the output point and h to
    // its right: Rect(160, 160 - w, 160 + h, 160).
    TRect cell;  // the turned cell of text output at (160, 160)
  } cases[] = {
      {0, Rect(160, 160, 160 + w, 160 + h)},
      {90, Rect(160, 160 - w, 160 + h, 160)},
      {180, Rect(160 - w, 160 - h, 160, 160)},
      {270, Rect(160 - h, 160, 160, 160 + w)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    Rotate(c.degrees);
    // A new page for each angle keeps the ink of the previous one out of the bounds.
    TBitmap page(320, 320);
    page.Canvas()->Font()->Assign(canvas.Font());
    page.Canvas()->Brush()->SetStyle(TBrushStyle::bsClear);
    page.Canvas()->TextOut(160, 160, text);
    const TRect b = InkOf(page).Bounds;
    EXPECT_GE(b.Left, c.cell.Left - 1);
    EXPECT_GE(b.Top, c.cell.Top - 1);
    EXPECT_LE(b.Right, c.cell.Right + 1);
    EXPECT_LE(b.Bottom, c.cell.Bottom + 1);
    // Staying inside the cell is not enough, since a few stray pixels would do so too; the ink
    // must also span a good part of it.
    EXPECT_GT(b.Width() * b.Height(), c.cell.Width() * c.cell.Height() / 3);
  }
}

TEST_F(CanvasText, AliasedTextUsesOnlyTheFontColour) {
  canvas.Font()->SetColor(clMaroon);
  for (int degrees : {0, 25}) {
    Rotate(degrees, NONANTIALIASED_QUALITY);
    canvas.TextOut(20, 120, "Quick brown fox");
    // Both angles are drawn on the same bitmap, which is fine because neither may add a second
    // colour.
    EXPECT_EQ(InkOf(bitmap).Colors, std::set<TColor>{clMaroon}) << degrees;
  }
}

// The default quality follows the desktop's font settings, which smooth text unless told
// not to (as fontconfig does by default here).
TEST_F(CanvasText, AntiAliasedAndDefaultTextBlendIntoTheBackground) {
  canvas.Font()->SetColor(clMaroon);
  for (std::uint8_t quality : {ANTIALIASED_QUALITY, DEFAULT_QUALITY})
    for (int degrees : {0, 25}) {
      // Clears the previous text. Setting a colour also makes the brush solid, so TextOut fills
      // its cell with white, which InkOf does not count.
      bitmap.Canvas()->Brush()->SetColor(clWhite);
      bitmap.Canvas()->FillRect(Rect(0, 0, 320, 320));
      Rotate(degrees, quality);
      canvas.TextOut(20, 120, "Quick brown fox");
      // Hard-edged text would give a single colour, so more than four means that the edges were
      // blended.
      EXPECT_GT(InkOf(bitmap).Colors.size(), 4u) << int(quality) << " at " << degrees;
    }
}

TEST_F(CanvasText, SolidBrushFillsExactlyTheCell) {
  const std::string text = "Hi there";
  const int w = canvas.TextWidth(text), h = canvas.TextHeight(text);
  for (int degrees : {0, 360}) {  // a full turn is level text too
    SCOPED_TRACE(degrees);
    Rotate(degrees);
    TBitmap page(200, 200);
    page.Canvas()->Font()->Assign(canvas.Font());
    page.Canvas()->Brush()->SetColor(clYellow);
    page.Canvas()->TextOut(30, 40, text);
    const Ink ink = InkOf(page);
    // The yellow fill makes the whole cell count as ink, so its bounds must be exactly the
    // measured width and height, with no glyph reaching over.
    EXPECT_EQ(ink.Bounds, Bounds(30, 40, w, h));
    EXPECT_EQ(ink.Colors, (std::set<TColor>{clYellow, clBlack}));
    for (TPoint corner : {TPoint{30, 40}, TPoint{30 + w - 1, 40}, TPoint{30, 40 + h - 1}})
      EXPECT_EQ(page.PixelAt(corner.X, corner.Y), clYellow);
  }
}

TEST_F(CanvasText, ClearBrushLeavesTheBackground) {
  canvas.TextOut(30, 40, "Hi there");
  EXPECT_EQ(InkOf(bitmap).Colors, std::set<TColor>{clBlack});
}

TEST_F(CanvasText, PenEndsWhereTheBaselineEnds) {
  const int w = canvas.TextWidth("Hello");
  canvas.TextOut(30, 40, "Hello");
  // The pen moves by the text's advance and stays at the y of the output point, not at the
  // letters' baseline.
  EXPECT_EQ(canvas.PenPos(), (TPoint{30 + w, 40}));
  Rotate(90);
  canvas.TextOut(30, 140, "Hello");
  // At 90 degrees the advance points up the screen, so it is subtracted from y.
  EXPECT_EQ(canvas.PenPos(), (TPoint{30, 140 - w}));
  canvas.TextOut(30, 40, "");
  // Empty text has no advance, but the pen still moves to the output point.
  EXPECT_EQ(canvas.PenPos(), (TPoint{30, 40}));
}

TEST_F(CanvasText, OriginAndClipOfAControlCanvas) {
  TWindowCanvas window(&bitmap, {50, 60}, Rect(50, 60, 130, 80));
  window.Font()->Assign(canvas.Font());
  window.Brush()->SetStyle(TBrushStyle::bsClear);
  // The text starts at bitmap point (45, 62), five pixels left of the clip, and is too long for
  // its 80 pixels.
  window.TextOut(-5, 2, "Clipped at both ends of the control");
  const Ink ink = InkOf(bitmap);
  ASSERT_FALSE(ink.Pixels.empty());
  EXPECT_GE(ink.Bounds.Left, 50);
  EXPECT_GE(ink.Bounds.Top, 62);
  EXPECT_LE(ink.Bounds.Right, 130);
  EXPECT_LE(ink.Bounds.Bottom, 80);
  EXPECT_LE(ink.Bounds.Left, 52);   // cut at the left edge, not moved
  EXPECT_GE(ink.Bounds.Right, 125);  // runs on to the right edge
  EXPECT_EQ(window.Requests, 1);
  // What was reported as changed covers the ink and stays inside the clip.
  EXPECT_EQ(window.Touched.United(ink.Bounds), window.Touched);
  EXPECT_EQ(window.Touched.Intersected(Rect(50, 60, 130, 80)), window.Touched);
}

TEST_F(CanvasText, TextRectFillsTheRectangleAndClipsTheText) {
  TWindowCanvas window(&bitmap, {10, 10}, Rect(10, 10, 200, 200));
  window.Font()->Assign(canvas.Font());
  window.Brush()->SetColor(clAqua);
  const TRect r = Rect(20, 30, 70, 50);
  // The rectangle and the text position are both canvas coordinates. With origin (10, 10) the
  // rectangle becomes Rect(30, 40, 80, 60), and the text starts two pixels above it to be cut at
  // the top as well.
  window.TextRect(r, 25, 28, "Wider than the rectangle");
  const Ink ink = InkOf(bitmap);
  EXPECT_EQ(ink.Bounds, Rect(30, 40, 80, 60));
  EXPECT_EQ(ink.Colors, (std::set<TColor>{clAqua, clBlack}));
  EXPECT_EQ(window.Touched, Rect(30, 40, 80, 60));

  // A clear brush keeps the background; a rectangle beyond the clip draws nothing.
  TBitmap other(240, 240);
  TWindowCanvas clear(&other, {0, 0}, Rect(0, 0, 100, 100));
  clear.Font()->Assign(canvas.Font());
  clear.Brush()->SetStyle(TBrushStyle::bsClear);
  clear.TextRect(Rect(20, 30, 70, 50), 25, 28, "Wider than the rectangle");
  const Ink text = InkOf(other);
  EXPECT_EQ(text.Colors, std::set<TColor>{clBlack});
  EXPECT_EQ(text.Bounds.Intersected(Rect(20, 30, 70, 50)), text.Bounds);
  clear.Brush()->SetColor(clAqua);
  // Starts at x 100, the clip's exclusive right edge, so not one column is visible and the pixel
  // count must not change.
  clear.TextRect(Rect(100, 0, 200, 50), 100, 0, "Outside");
  EXPECT_EQ(InkOf(other).Pixels.size(), text.Pixels.size());
}

TEST_F(CanvasText, MeasurementMatchesWhatIsDrawn) {
  canvas.Brush()->SetColor(clYellow);
  for (int height : {-11, -18, 20, -40}) {
    SCOPED_TRACE(height);
    canvas.Font()->SetHeight(height);
    const std::string text = "Measure me (8g]}";
    const int w = canvas.TextWidth(text), h = canvas.TextHeight(text);
    // Only a positive height promises the cell height; a negative one leaves it to the font.
    if (height > 0) {
      EXPECT_EQ(h, height);
    }
    TBitmap page(400, 100);
    page.Canvas()->Font()->Assign(canvas.Font());
    page.Canvas()->Brush()->SetColor(clYellow);
    page.Canvas()->TextOut(0, 0, text);
    // The filled cell shows that the drawn extent equals the measurement, including descenders and
    // brackets.
    EXPECT_EQ(InkOf(page).Bounds, Rect(0, 0, w, h));
  }
  EXPECT_EQ(canvas.TextWidth(""), 0);
  // Empty text still has the height of a line.
  EXPECT_EQ(canvas.TextHeight(""), canvas.TextHeight("x"));
}

TEST_F(CanvasText, TextIsUtf8AndAmpersandsAreDrawnAsThemselves) {
  // The two bytes form one character; read byte by byte they would measure as two.
  EXPECT_EQ(canvas.TextWidth("\xC3\x9C"), canvas.TextWidth("U"));  // Ü has U's advance
  // If '&' were taken as a shortcut prefix it would vanish and the sum would be too large.
  EXPECT_EQ(canvas.TextWidth("a&b"), canvas.TextWidth("a") + canvas.TextWidth("&") + canvas.TextWidth("b"));
  EXPECT_GT(canvas.TextWidth("&"), 0);
  canvas.TextOut(10, 10, "&");
  EXPECT_FALSE(InkOf(bitmap).Pixels.empty());
}

TEST_F(CanvasText, RotationLeavesTheMeasurementAlone) {
  const int w = canvas.TextWidth("Hello"), h = canvas.TextHeight("Hello");
  Rotate(25);
  // The width is the length along the baseline, not that of the turned text's bounding box.
  EXPECT_EQ(canvas.TextWidth("Hello"), w);
  EXPECT_EQ(canvas.TextHeight("Hello"), h);
}

// ---- device pixels ------------------------------------------------------------------

// Whether the ink is made of r x r blocks of one colour each, as a picture drawn at 1 and
// enlarged would be.
bool BlockDoubled(const TBitmap& bmp, int r) {
  for (int y = 0; y + r <= bmp.DeviceHeight(); y += r)
    for (int x = 0; x + r <= bmp.DeviceWidth(); x += r)
      for (int dy = 0; dy < r; ++dy)
        for (int dx = 0; dx < r; ++dx)
          if (bmp.PixelAt(x + dx, y + dy) != bmp.PixelAt(x, y)) return false;
  return true;
}

TEST_F(CanvasText, AtADeviceRatioGlyphsAreDrawnAtTheDeviceSizeWhereTheLogicalTextLies) {
  const std::string text = "Turned text, 25";
  for (int degrees : {0, 25}) {
    Rotate(degrees, ANTIALIASED_QUALITY);
    TBitmap one(240, 160);
    one.Canvas()->Font()->Assign(canvas.Font());
    one.Canvas()->Brush()->SetStyle(TBrushStyle::bsClear);
    one.Canvas()->TextOut(30, 90, text);
    const Ink at1 = InkOf(one);
    ASSERT_FALSE(at1.Pixels.empty());
    for (double ratio : {1.5, 2.0, 3.0}) {
      SCOPED_TRACE(testing::Message() << degrees << " degrees at " << ratio);
      TBitmap scaled(240, 160);
      scaled.SetDeviceScale({ratio, {}});
      TCanvas& c = *scaled.Canvas();
      c.Font()->Assign(canvas.Font());
      c.Brush()->SetStyle(TBrushStyle::bsClear);
      EXPECT_EQ(c.TextWidth(text), one.Canvas()->TextWidth(text)) << "measured in logical pixels";
      c.TextOut(30, 90, text);
      EXPECT_EQ(c.PenPos(), one.Canvas()->PenPos());
      const Ink ink = InkOf(scaled);
      // Where and how large: the logical ink scaled, within the glyphs' own rounding (the
      // font engine places glyphs at each size on its own, a few per cent apart).
      const double slack = ratio * (1.5 + 0.03 * static_cast<double>(at1.Bounds.Width()));
      EXPECT_NEAR(ink.CX, at1.CX * ratio, slack);
      EXPECT_NEAR(ink.CY, at1.CY * ratio, slack);
      EXPECT_NEAR(ink.Bounds.Left, at1.Bounds.Left * ratio, slack);
      EXPECT_NEAR(ink.Bounds.Right, at1.Bounds.Right * ratio, slack);
      EXPECT_NEAR(ink.Bounds.Top, at1.Bounds.Top * ratio, slack);
      EXPECT_NEAR(ink.Bounds.Bottom, at1.Bounds.Bottom * ratio, slack);
      EXPECT_NEAR(static_cast<double>(ink.Pixels.size()), at1.Pixels.size() * ratio * ratio,
                  0.4 * at1.Pixels.size() * ratio * ratio);
      if (ratio == std::floor(ratio)) {
        EXPECT_FALSE(BlockDoubled(scaled, static_cast<int>(ratio)));
      }
    }
  }
}

TEST_F(CanvasText, AtADeviceRatioPlainTextStaysTwoColouredAndTheBrushFillsTheMappedCell) {
  const std::string text = "Hi there";
  const int w = canvas.TextWidth(text), h = canvas.TextHeight(text);
  TBitmap page(100, 60);
  const TDeviceScale scale{1.5, {1, 0}};
  page.SetDeviceScale(scale);
  page.Canvas()->Font()->Assign(canvas.Font());
  page.Canvas()->Brush()->SetColor(clYellow);
  page.Canvas()->TextOut(7, 11, text);
  const Ink ink = InkOf(page);
  EXPECT_EQ(ink.Bounds, scale.Map(Bounds(7, 11, w, h)));
  EXPECT_EQ(ink.Colors, (std::set<TColor>{clYellow, clBlack}));
}

TEST(CanvasTextTarget, WithoutATargetMeasuresAndDrawsNothing) {
  TCanvas canvas;
  canvas.Font()->SetName("Arial");
  EXPECT_GT(canvas.TextWidth("Hello"), 0);
  EXPECT_GT(canvas.TextHeight("Hello"), 0);
  canvas.TextOut(10, 10, "Hello");
  canvas.TextRect(Rect(0, 0, 50, 50), 0, 0, "Hello");
  // TextRect was given y 0 after TextOut had used y 10, so this also shows that TextRect does not
  // move the pen there.
  EXPECT_EQ(canvas.PenPos().Y, 10);
}

TEST(CanvasTextTarget, EveryVerbAsksForItsSurfaceFirst) {
  TBitmap bitmap(50, 50);
  TWindowCanvas canvas(&bitmap, {0, 0}, Rect(0, 0, 50, 50));
  canvas.Refuse = true;
  EXPECT_THROW(canvas.TextOut(0, 0, "x"), EInvalidOperation);
  EXPECT_THROW(canvas.TextRect(Rect(0, 0, 9, 9), 0, 0, "x"), EInvalidOperation);
  // Measuring asks for the surface as well, and the refusal reaches the caller as an exception.
  EXPECT_THROW(canvas.TextWidth("x"), EInvalidOperation);
  EXPECT_THROW(canvas.TextHeight("x"), EInvalidOperation);
  EXPECT_TRUE(InkOf(bitmap).Pixels.empty());
}

TEST_F(CanvasText, ABitmapThatShrankUnderACanvasIsNotOverrun) {
  TBitmap small(100, 100);
  TWindowCanvas window(&small, {10, 10}, Rect(0, 0, 100, 100));
  window.Font()->Assign(canvas.Font());
  // The canvas keeps the old 100 by 100 clip, so drawing has to respect the bitmap's present size
  // too.
  small.SetSize(30, 20);
  window.Brush()->SetColor(clYellow);
  window.TextOut(0, 0, "Longer than the bitmap");
  window.TextRect(Rect(-50, -50, 500, 500), 0, 0, "Longer than the bitmap");
  // The rectangle covers the whole bitmap, yet only the 30 by 20 pixels that still exist may be
  // reported.
  EXPECT_EQ(window.Touched, Rect(0, 0, 30, 20));
}

// Text over a field of one colour is copied from a picture of it kept over that colour;
// over anything else it is drawn. A field with one pixel a shade off gets the same text
// drawn: every other pixel must be the same, at every angle, place, clip and smoothing.
TEST_F(CanvasText, TextOverOneColourIsTheSameCopiedAsDrawn) {
  const TColor field = clSilver, off = RGB(0xC0, 0xC0, 0xC1);
  int compared = 0;
  for (bool smooth : {true, false})
    for (int angle : {0, 7, 25, 90, 137, 200, 333})
      for (TPoint at : {TPoint{40, 90}, TPoint{117, 61}, TPoint{160, 12}}) {  // the last cut by the clip
        SCOPED_TRACE(testing::Message() << "angle " << angle << " at " << at.X << "," << at.Y << " smooth " << smooth);
        TBitmap copied(200, 160), drawn(200, 160);
        for (TBitmap* b : {&copied, &drawn}) {
          b->Canvas()->Brush()->SetColor(field);
          b->Canvas()->FillRect(Rect(0, 0, 200, 160));
        }
        TWindowCanvas probe(&copied, {3, 4}, Rect(0, 0, 190, 150));
        TWindowCanvas real(&drawn, {3, 4}, Rect(0, 0, 190, 150));
        for (TWindowCanvas* c : {&probe, &real}) {
          c->Font()->SetName("Arial");
          c->Font()->SetHeight(-18);
          c->Font()->SetColor(clMaroon);
          LOGFONTA r{};
          GetObjectA(c->Font()->Handle(), sizeof r, &r);
          r.lfEscapement = r.lfOrientation = angle * 10;
          r.lfQuality = smooth ? ANTIALIASED_QUALITY : NONANTIALIASED_QUALITY;
          c->Font()->SetHandle(CreateFontIndirectA(r));
          c->Brush()->SetStyle(TBrushStyle::bsClear);
        }
        probe.TextOut(at.X, at.Y, "Hello World!");
        if (probe.Touched.IsEmpty()) continue;  // turned out of the clip
        const TPoint mark{probe.Touched.Left, probe.Touched.Top};  // a corner of the text's extent
        drawn.ScanLine(mark.Y)[mark.X] = PixelOf(off);
        real.TextOut(at.X, at.Y, "Hello World!");
        EXPECT_EQ(real.Touched, probe.Touched);
        int wrong = 0;
        for (int y = 0; y < 160; ++y)
          for (int x = 0; x < 200; ++x) wrong += (TPoint{x, y} != mark) && copied.PixelAt(x, y) != drawn.PixelAt(x, y);
        EXPECT_EQ(wrong, 0);
        ++compared;
      }
  EXPECT_GE(compared, 36);
}

TEST_F(CanvasText, FarAwayCoordinatesDrawNothing) {
  canvas.Brush()->SetColor(clYellow);
  // Adding a text width or height to positions like these can pass the int limits; a sum that
  // wrapped round could bring the text back into view.
  const TPoint far[] = {{INT_MAX - 3, 10}, {INT_MIN, INT_MIN}, {10, INT_MAX}, {-100000, 50}};
  for (TPoint p : far) {
    canvas.TextOut(p.X, p.Y, "Nowhere to be seen");
    canvas.TextRect(Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), p.X, p.Y, "Nowhere");
  }
  // The origin itself is near the limits: x 10 lands exactly on INT_MAX and y -10 on INT_MIN,
  // while the text's extent runs beyond.
  TWindowCanvas shifted(&bitmap, {INT_MAX - 10, INT_MIN + 10}, Rect(0, 0, 240, 240));
  shifted.TextOut(0, 0, "Nowhere");
  shifted.TextRect(Rect(-10, -10, 10, 10), 0, 0, "Nowhere");
  Rotate(90);
  canvas.TextOut(INT_MIN + 1, INT_MAX - 1, "Nowhere to be seen");
  // The full-bitmap TextRect above filled everything yellow, and no glyph reached it.
  EXPECT_EQ(InkOf(bitmap).Colors, std::set<TColor>{clYellow});
}

}  // namespace
}  // namespace qtk
