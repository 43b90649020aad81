// The gradient picture: the fast renderer against the shape-by-shape drawing on a table of
// fills, step counts, sizes, colours, grids and frames, whole and in parts; and the
// geometry and colours of the bands, shapes and fan.
#include "GradientRenderer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "Colors.h"
#include "LiteralGradient.h"
#include "Numerics.h"
#include "PixelTestUtil.h"
#include "SysUtils.h"

namespace qtk {
namespace {

using test::Picture;
using test::PictureOf;

struct TPictureSize {
  int W, H;
};

std::string Name(TGradType t) { return std::string(GradTypeInfo().Names[static_cast<int>(t)]); }
std::string Name(TGridMode m) { return std::string(GridModeInfo().Names[static_cast<int>(m)]); }
std::string Name(TFrameStyle f) { return std::string(FrameStyleInfo().Names[static_cast<int>(f)]); }

std::string Describe(const TGradientSettings& s, int w, int h) {
  return Fmt("%s n=%s %sx%s %s..%s %s %s",
             {Name(s.FillType), std::to_string(s.NrColors), std::to_string(w), std::to_string(h),
              ColorToString(s.ColorFirst), ColorToString(s.ColorLast), Name(s.GridMode), Name(s.FrameStyle)});
}

std::string Hex(TColor c) {
  char text[16];
  std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(c));
  return text;
}

// The picture drawn shape by shape.
TBitmap& Literal(TBitmap& image, int w, int h, const TGradientSettings& s) {
  image.SetSize(w, h);
  RenderLiteralGradient(image.Canvas(), w, h, s);
  return image;
}

// Every pixel of `part` of the picture (a w x h picture, `part` may reach beyond it) as
// the fast renderer draws it on a white image, against the expected picture; pixels
// outside the picture must stay white.
::testing::AssertionResult RendersLike(const TBitmap& expected, int w, int h, const TRect& part,
                                       const TGradientSettings& s) {
  TBitmap image(static_cast<int>(part.Width()), static_cast<int>(part.Height()));
  RenderGradient(image, {part.Left, part.Top}, w, h, s);
  int wrong = 0;
  std::string first;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      const int px = part.Left + x, py = part.Top + y;
      const bool inside = px >= 0 && py >= 0 && px < w && py < h;
      const TColor want = inside ? expected.PixelAt(px, py) : clWhite;
      const TColor got = image.PixelAt(x, y);
      if (got == want) continue;
      if (wrong++ == 0)
        first = Fmt("(%s, %s) is %s, expected %s",
                    {std::to_string(px), std::to_string(py), Hex(got), Hex(want)});
    }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Describe(s, w, h) << " in part " << part.Left << "," << part.Top << ","
                                       << part.Right << "," << part.Bottom << ": " << wrong
                                       << " pixels differ, first " << first;
}

constexpr std::array kTypes{TGradType::gtHoriz,       TGradType::gtVert,        TGradType::gtMidBandHoriz,
                            TGradType::gtMidBandVert, TGradType::gtEllipticFull, TGradType::gtEllipticFit,
                            TGradType::gtRadial,      TGradType::gtDiagGrid,    TGradType::gtRect};
constexpr std::array kSteps{1, 2, 3, 4, 5, 7, 16, 128, 255};
constexpr std::array kGrids{TGridMode::gmNone, TGridMode::gmHoriz, TGridMode::gmVert, TGridMode::gmBoth};
constexpr std::array kFrames{TFrameStyle::fsNone,    TFrameStyle::fsSimple,   TFrameStyle::fsLowered,
                             TFrameStyle::fsRaised,  TFrameStyle::fsEmbossed, TFrameStyle::fsEngraved};
// Rising, falling (every channel, with halves to round), equal, and system colours.
constexpr std::array<std::pair<TColor, TColor>, 4> kColorPairs{
    {{clMaroon, clYellow}, {clCream, clNavy}, {clSilver, clSilver}, {clBtnFace, clHighlight}}};

// ---- the fast renderer against the shape-by-shape picture -------------------------------

class GradientOracle : public ::testing::TestWithParam<std::tuple<TGradType, TPictureSize>> {
 protected:
  void SetUp() override { ResetSysColors(); }

  // The whole picture, a part inside it and a part reaching over its bottom-left edge.
  static void Check(const TGradientSettings& s, int w, int h) {
    TBitmap expected;
    Literal(expected, w, h, s);
    EXPECT_TRUE(RendersLike(expected, w, h, Rect(0, 0, w, h), s));
    EXPECT_TRUE(RendersLike(expected, w, h, Bounds(w / 3, h / 4, w / 3 + 1, h / 2 + 1), s));
    EXPECT_TRUE(RendersLike(expected, w, h, Rect(-2, h - 3, w / 2 + 1, h + 2), s));
  }
};

TEST_P(GradientOracle, FastRendererDrawsTheSamePixels) {
  const auto [type, size] = GetParam();
  auto settings = [&](int n, std::pair<TColor, TColor> colours, int k) {
    TGradientSettings s;
    s.FillType = type;
    s.NrColors = n;
    s.ColorFirst = colours.first;
    s.ColorLast = colours.second;
    s.GridMode = kGrids[k % kGrids.size()];
    s.FrameStyle = kFrames[k / kGrids.size() % kFrames.size()];
    s.GridColor = clBtnShadow;
    return s;
  };
  const int area = size.W * size.H;
  int k = 0;  // runs through every grid with every frame
  if (area <= 20000) {
    for (int n : kSteps)
      for (auto colours : kColorPairs) Check(settings(n, colours, k++), size.W, size.H);
  } else if (area <= 200000) {
    for (int n : {1, 2, 7, 255}) {
      Check(settings(n, kColorPairs[k % kColorPairs.size()], 5 * k + 1), size.W, size.H);
      ++k;
    }
  } else {
    // Colours that differ from step to step, so that every boundary shows.
    const int t = static_cast<int>(type);
    Check(settings(255, kColorPairs[t % 2 == 0 ? 0 : 3], 7 * t), size.W, size.H);
  }
}

// Sizes from empty and tiny on; 127 x 129 and 128 x 129 lie either side of the pixels that
// bring the fan a second band, 181 x 181 and 181 x 182 of those that bring the ellipses one.
INSTANTIATE_TEST_SUITE_P(
    AllFills, GradientOracle,
    ::testing::Combine(::testing::ValuesIn(kTypes),
                       ::testing::Values(TPictureSize{0, 0}, TPictureSize{1, 1}, TPictureSize{1, 7},
                                         TPictureSize{7, 1}, TPictureSize{2, 3}, TPictureSize{3, 4},
                                         TPictureSize{5, 12}, TPictureSize{7, 5}, TPictureSize{10, 10},
                                         TPictureSize{100, 100}, TPictureSize{121, 121}, TPictureSize{127, 129},
                                         TPictureSize{128, 129}, TPictureSize{181, 181}, TPictureSize{181, 182},
                                         TPictureSize{429, 291},
                                         TPictureSize{1920, 1080})),
    [](const auto& info) {
      const TPictureSize size = std::get<1>(info.param);
      return Name(std::get<0>(info.param)) + "_" + std::to_string(size.W) + "x" + std::to_string(size.H);
    });

// Parts of pictures far larger than any bitmap: the shape-by-shape drawing on a canvas
// that shows only the part, against the fast renderer drawing only the part.
TEST(GradientOracleParts, HugePicturesDrawTheirPartsExactly) {
  class TPartCanvas : public TCanvas {
   public:
    TPartCanvas(TBitmap* image, const TRect& part) {
      SetTarget(image, {-part.Left, -part.Top}, Rect(0, 0, image->Width(), image->Height()));
    }
  };
  struct Case {
    int w, h;
    bool lineByLine;  // small enough for the diagonal grid and the grid line by line
  };
  for (const Case& size : {Case{150'000'000, 100'000'000, false}, Case{200'000, 100'000, true}}) {
    const int w = size.w, h = size.h;
    for (TGradType type : kTypes) {
      if (type == TGradType::gtDiagGrid && !size.lineByLine) continue;
      TGradientSettings s;
      s.FillType = type, s.NrColors = 255, s.ColorFirst = clMaroon, s.ColorLast = clYellow;
      s.GridMode = size.lineByLine ? TGridMode::gmBoth : TGridMode::gmNone, s.GridColor = clNavy;
      s.FrameStyle = TFrameStyle::fsRaised;
      for (const TRect& part : {Bounds(w / 2 - 8, h / 2 - 8, 16, 16), Bounds(0, 0, 8, 8), Bounds(w - 5, h / 3, 5, 9),
                                Bounds(w / 3, h / 5, 12, 7)}) {
        TBitmap expected(static_cast<int>(part.Width()), static_cast<int>(part.Height()));
        TPartCanvas canvas(&expected, part);
        RenderLiteralGradient(&canvas, w, h, s);
        TBitmap image(expected.Width(), expected.Height());
        RenderGradient(image, {part.Left, part.Top}, w, h, s);
        for (int y = 0; y < image.Height(); ++y)
          for (int x = 0; x < image.Width(); ++x)
            ASSERT_EQ(image.PixelAt(x, y), expected.PixelAt(x, y))
                << Describe(s, w, h) << " at " << part.Left + x << "," << part.Top + y;
      }
    }
  }
}

// Parts that hold one side of the centre column only, or a narrow strip across it, above,
// below and across the centre row: the halves of the fan and of the ellipses are drawn
// apart, and one may be copied from the other.
TEST(GradientOracleParts, PartsBesideTheCentreColumnMatchTheWholePicture) {
  for (TPictureSize size : {TPictureSize{60, 40}, TPictureSize{61, 41}, TPictureSize{429, 291}})
    for (TGradType type : {TGradType::gtRadial, TGradType::gtEllipticFull, TGradType::gtEllipticFit})
      for (int n : {7, 255}) {
        const int w = size.W, h = size.H, cx = w / 2, cy = h / 2;
        TGradientSettings s;
        s.FillType = type, s.NrColors = n, s.ColorFirst = clMaroon, s.ColorLast = clYellow;
        TBitmap expected;
        Literal(expected, w, h, s);
        for (const TRect& part : {Rect(cx + 1, 0, w, h), Rect(0, 0, cx - 1, h), Rect(cx - 3, 0, cx + 4, h),
                                  Rect(cx + 5, cy - 3, w - 2, h), Rect(2, 1, cx, cy), Rect(cx, cy, cx + 1, cy + 1)})
          EXPECT_TRUE(RendersLike(expected, w, h, part, s));
      }
}

// The elliptic fills take their roots in floats below boxes of 4096 pixels and in
// doubles from there on; both sides of each edge, wide and tall, drawn whole.
TEST(GradientOracleParts, EllipsesEitherSideOfTheirFloatLimitsMatchTheShapes) {
  struct Case {
    TGradType type;
    int w, h;
  };
  // The fit's box is the picture; the full fill's reaches sqrt(2) times as far.
  const Case cases[] = {{TGradType::gtEllipticFit, 4095, 24},  {TGradType::gtEllipticFit, 4097, 24},
                        {TGradType::gtEllipticFit, 30, 4093},  {TGradType::gtEllipticFit, 30, 4095},
                        {TGradType::gtEllipticFull, 2895, 24}, {TGradType::gtEllipticFull, 2897, 24},
                        {TGradType::gtEllipticFull, 30, 2895}, {TGradType::gtEllipticFull, 30, 2897}};
  for (const Case& c : cases) {
    TGradientSettings s;
    s.FillType = c.type, s.NrColors = 255, s.ColorFirst = clMaroon, s.ColorLast = clYellow;
    TBitmap expected;
    Literal(expected, c.w, c.h, s);
    EXPECT_TRUE(RendersLike(expected, c.w, c.h, Rect(0, 0, c.w, c.h), s));
  }
}

// ---- colours and band geometry ----------------------------------------------------------

TEST(GradientBands, BoundariesAndColoursOfBandsOverTheirLength) {
  struct Case {
    TGradType type;
    int n, length;
    TColor first, last;
    std::vector<int> bounds;      // n + 1 band edges
    std::vector<TColor> colours;  // n band colours
  };
  const Case cases[] = {
      {TGradType::gtHoriz, 4, 10, clBlack, clWhite, {0, 3, 5, 8, 10}, {0x000000, 0x404040, 0x808080, 0xBFBFBF}},
      {TGradType::gtVert, 4, 10, clWhite, clBlack, {0, 3, 5, 8, 10}, {0xFFFFFF, 0xBFBFBF, 0x7F7F7F, 0x404040}},
      {TGradType::gtHoriz, 16, 121, clMaroon, clYellow,
       {0, 8, 15, 23, 30, 38, 45, 53, 61, 68, 76, 83, 91, 98, 106, 113, 121},
       {0x000080, 0x001088, 0x002090, 0x003098, 0x0040A0, 0x0050A8, 0x0060B0, 0x0070B8, 0x0080C0, 0x008FC7,
        0x009FCF, 0x00AFD7, 0x00BFDF, 0x00CFE7, 0x00DFEF, 0x00EFF7}},
      // One channel rising by 255 over the middle bands: 0, 128, 255, 0.
      {TGradType::gtMidBandVert, 4, 8, clBlack, clRed, {0, 2, 4, 6, 8}, {0x000000, 0x000080, 0x0000FF, 0x000000}},
      {TGradType::gtMidBandHoriz, 5, 5, clBlack, clLime, {0, 1, 2, 3, 4, 5}, {0x000000, 0x008000, 0x00FF00, 0x008000, 0x000000}},
      // More bands than pixels: empty bands still advance the colour.
      {TGradType::gtHoriz, 4, 2, clBlack, clWhite, {0, 1, 1, 2, 2}, {0x000000, 0x404040, 0x808080, 0xBFBFBF}},
  };
  for (const Case& c : cases) {
    const bool horizontal = c.type == TGradType::gtHoriz || c.type == TGradType::gtMidBandHoriz;
    const int w = horizontal ? 3 : c.length, h = horizontal ? c.length : 3;
    TGradientSettings s;
    s.FillType = c.type, s.NrColors = c.n, s.ColorFirst = c.first, s.ColorLast = c.last;
    SCOPED_TRACE(Describe(s, w, h));
    TBitmap image(w, h);
    RenderGradient(image, {0, 0}, w, h, s);
    for (int i = 0; i < c.n; ++i) {
      EXPECT_EQ(BandBounds(i, c.n, c.length), (TSpan{c.bounds[i], c.bounds[i + 1]})) << "band " << i;
      for (int p = c.bounds[i]; p < c.bounds[i + 1]; ++p)
        EXPECT_EQ(horizontal ? image.PixelAt(1, p) : image.PixelAt(p, 1), c.colours[i]) << "band " << i << " at " << p;
    }
  }
}

TEST(GradientColours, StepColoursWrapPerChannelAndOneStepIsTheFirstColour) {
  const TColorRamp ramp = TColorRamp::Of(RGB(10, 200, 0), RGB(0, 255, 255));
  EXPECT_EQ(StepColor(ramp, 0, 7), RGB(10, 200, 0));
  EXPECT_EQ(StepColor(ramp, 7, 7), RGB(0, 255, 255));
  EXPECT_EQ(StepColor(ramp, 1, 2), RGB(5, 228, 128));  // -5, 27.5 -> 28, 127.5 -> 128
  EXPECT_EQ(StepColor(ramp, 0, 0), RGB(10, 200, 0));   // not one below the first colour
  // Past the last step a channel wraps around within its byte.
  EXPECT_EQ(StepColor(ramp, 3, 1), RGB(256 - 20, (200 + 165) & 0xFF, (3 * 255) & 0xFF));
}

// ---- shapes ------------------------------------------------------------------------------

TGradientSettings ThreeColours(TGradType type, int n) {
  TGradientSettings s;
  s.FillType = type, s.NrColors = n, s.ColorFirst = clBlack, s.ColorLast = RGB(0, 0, 240);
  return s;
}
// Step i of n from black towards blue.
TColor Blue(int i, int n) { return RGB(0, 0, static_cast<std::uint8_t>(MulDiv(i, 240, n))); }

// The whole picture from the fast renderer.
const TBitmap& Fast(TBitmap& image, const TGradientSettings& s) {
  RenderGradient(image, {0, 0}, image.Width(), image.Height(), s);
  return image;
}
const TBitmap& Fast(TBitmap&& image, const TGradientSettings& s) { return Fast(image, s); }

TEST(GradientShapes, RectanglesAreCentredOnTheCentrePixel) {
  // 7 x 5, n = 3: boxes (0, 0, 7, 5), (1, 1, 6, 4) and the single pixel (3, 2).
  TBitmap image(7, 5);
  Fast(image, ThreeColours(TGradType::gtRect, 3));
  const test::TLegend legend{{'0', Blue(0, 3)}, {'1', Blue(1, 3)}, {'2', Blue(2, 3)}};
  EXPECT_EQ(PictureOf(image, Rect(0, 0, 7, 5), legend), Picture({"2222222",
                                                                 "2111112",
                                                                 "2110112",
                                                                 "2111112",
                                                                 "2222222"}));
}

TEST(GradientShapes, OutermostEllipseRadii) {
  EXPECT_EQ(OutermostEllipseRadii(TGradType::gtEllipticFull, 100, 100), (TPoint{72, 72}));
  EXPECT_EQ(OutermostEllipseRadii(TGradType::gtEllipticFull, 7, 0), (TPoint{5, 1}));
  EXPECT_EQ(OutermostEllipseRadii(TGradType::gtEllipticFit, 101, 40), (TPoint{50, 20}));
}

TEST(GradientShapes, FanRadiusIsHalfTheDiagonalRoundedToEven) {
  EXPECT_EQ(FanRadius(3, 4), 2);  // 2.5
  EXPECT_EQ(FanRadius(5, 12), 6);  // 6.5
  EXPECT_EQ(FanRadius(100, 100), 71);
  EXPECT_EQ(FanRadius(0, 0), 0);
}

TEST(GradientShapes, TwoStepFanIsADiamondWithWhiteCorners) {
  const TPoint centre{50, 50};
  EXPECT_EQ(FanPoint(0, 2, 71, centre), (TPoint{50, 121}));
  EXPECT_EQ(FanPoint(1, 2, 71, centre), (TPoint{121, 50}));
  EXPECT_EQ(FanPoint(2, 2, 71, centre), (TPoint{50, -21}));
  TBitmap image(100, 100);
  Fast(image, ThreeColours(TGradType::gtRadial, 2));
  for (TPoint corner : {TPoint{0, 0}, TPoint{99, 0}, TPoint{0, 99}, TPoint{99, 99}, TPoint{10, 15}})
    EXPECT_EQ(image.PixelAt(corner.X, corner.Y), clWhite) << corner.X << "," << corner.Y;
  EXPECT_EQ(image.PixelAt(50, 90), Blue(0, 2));  // bottom step
  EXPECT_EQ(image.PixelAt(50, 10), Blue(1, 2));  // top step
}

TEST(GradientShapes, OneStepFanIsAVerticalLine) {
  TBitmap image(9, 9);
  Fast(image, ThreeColours(TGradType::gtRadial, 1));
  EXPECT_EQ(test::PaintedBounds(image), Rect(4, 0, 5, 9));
}

TEST(GradientShapes, DiagonalGridRowsAndColumns) {
  // Height 10: m = 2, graded rows 0, 2, 4 and 3, 5, 7; halves meet between rows 4 and 5.
  // Width 3: columns 0 and 2 graded over m2 = 1, column 1 shows the rows.
  const TGradientSettings s = ThreeColours(TGradType::gtDiagGrid, 16);
  TBitmap image(3, 10);
  Fast(image, s);
  const test::TLegend legend{{'F', Blue(0, 1)}, {'h', Blue(1, 2)}, {'L', Blue(1, 1)}};
  EXPECT_EQ(PictureOf(image, Rect(0, 0, 3, 10), legend), Picture({"FFL",
                                                                  "FFL",
                                                                  "FhL",
                                                                  "FFL",
                                                                  "FLL",
                                                                  "FhL",
                                                                  "FLL",
                                                                  "FLL",
                                                                  "FLL",
                                                                  "FLL"}));
}

TEST(GradientGrid, EveryEvenColumnThenEveryEvenRow) {
  TGradientSettings s = ThreeColours(TGradType::gtHoriz, 1);
  s.GridMode = TGridMode::gmBoth, s.GridColor = clRed;
  TBitmap image(6, 4);
  Fast(image, s);
  EXPECT_EQ(PictureOf(image, Rect(0, 0, 6, 4), {{'#', clRed}, {'-', clBlack}}), Picture({"######",
                                                                                        "#-#-#-",
                                                                                        "######",
                                                                                        "#-#-#-"}));
}

// One colour step shows the first colour over the area a step covers, never a stray box
// or a colour one below the first.
TEST(GradientSingleStep, ShowsTheFirstColour) {
  const TColor first = RGB(0, 0, 0), last = RGB(0, 0, 240);
  const test::TLegend legend{{'F', first}, {'L', last}};
  struct Case {
    TGradType type;
    int w, h;
    std::string picture;
  };
  const Case cases[] = {
      {TGradType::gtMidBandHoriz, 3, 2, Picture({"FFF", "FFF"})},
      {TGradType::gtMidBandVert, 3, 2, Picture({"FFF", "FFF"})},
      {TGradType::gtEllipticFull, 4, 3, Picture({"FFFF", "FFFF", "FFFF"})},
      {TGradType::gtRect, 4, 3, Picture({"FFFF", "FFFF", "FFFF"})},
      // The inscribed ellipse in the first colour, the corners in the last.
      {TGradType::gtEllipticFit, 7, 7, Picture({"LFFFFLL", "FFFFFFL", "FFFFFFL", "FFFFFFL", "FFFFFFL", "LFFFFLL",
                                                "LLLLLLL"})},
  };
  for (const Case& c : cases) {
    TGradientSettings s = ThreeColours(c.type, 1);
    SCOPED_TRACE(Describe(s, c.w, c.h));
    EXPECT_EQ(PictureOf(Fast(TBitmap(c.w, c.h), s), Rect(0, 0, c.w, c.h), legend), c.picture);
  }
}

TEST(GradientSingleStep, DiagonalGridOnTinyImagesStartsAtTheFirstColour) {
  const TGradientSettings s = ThreeColours(TGradType::gtDiagGrid, 16);
  const test::TLegend legend{{'F', Blue(0, 2)}, {'h', Blue(1, 2)}, {'L', Blue(2, 2)}};
  // Height 3 (m = 0): row 0 is a single graded step; width 5 grades columns 0, 2, 4.
  EXPECT_EQ(PictureOf(Fast(TBitmap(5, 3), s), Rect(0, 0, 5, 3), legend), Picture({"FFhFL",
                                                                         "FLhLL",
                                                                         "FLhLL"}));
  // Width 1 (m2 = 0): the one graded column is the first colour.
  EXPECT_EQ(PictureOf(Fast(TBitmap(1, 8), s), Rect(0, 0, 1, 8), legend), Picture({"F", "F", "F", "F", "F", "F", "F", "F"}));
}

// A paint writes straight onto the surface it is given: inside the clip every pixel is
// the picture's, whatever was there (grid rows and columns included); outside nothing
// changes. Another copy mode goes through an image of the part and that mode.
TEST(GradientPaint, OnlyThePartInsideTheClipIsDrawn) {
  class TClippedCanvas : public TCanvas {
   public:
    TClippedCanvas(TBitmap* surface, const TRect& clip) { SetTarget(surface, {0, 0}, clip); }
  };
  struct TCase {
    int w, h;
    TRect clip;
    int steps;  // two leave the fan's corners white
  };
  // Parts cut by the picture's right edge, tiny pictures whole; the last is large enough to
  // be drawn in bands.
  const TCase cases[] = {{60, 40, Rect(55, 3, 65, 9), 255}, {60, 40, Rect(2, 1, 70, 39), 2},
                         {1, 1, Rect(0, 0, 1, 1), 1},       {5, 2, Rect(0, 0, 5, 2), 3},
                         {2, 7, Rect(0, 0, 2, 7), 255},
                         {700, 520, Rect(3, 7, 690, 530), 255}};
  const TGradType types[] = {TGradType::gtHoriz,       TGradType::gtVert,         TGradType::gtMidBandHoriz,
                             TGradType::gtMidBandVert, TGradType::gtEllipticFull, TGradType::gtEllipticFit,
                             TGradType::gtRadial,      TGradType::gtDiagGrid,     TGradType::gtRect};
  for (const TCase& c : cases)
    for (TGradType type : types)
      for (TGridMode grid : kGrids)
        for (TCopyMode mode : {TCopyMode::cmSrcCopy, TCopyMode::cmSrcInvert}) {
          TGradientSettings s = ThreeColours(type, c.steps);
          s.FrameStyle = TFrameStyle::fsRaised;
          s.GridMode = grid;
          TBitmap expected;
          Literal(expected, c.w, c.h, s);
          TBitmap surface(c.w + 10, c.h + 10);
          surface.Canvas()->Brush()->SetColor(clLime);
          surface.Canvas()->FillRect(Rect(0, 0, c.w + 10, c.h + 10));
          TClippedCanvas canvas(&surface, c.clip);
          canvas.SetCopyMode(mode);
          canvas.Pen()->SetColor(clFuchsia);
          canvas.MoveTo(7, 8);
          PaintGradient(&canvas, c.w, c.h, s);
          EXPECT_EQ(canvas.Pen()->Color(), clFuchsia);
          EXPECT_EQ(canvas.PenPos(), (TPoint{7, 8}));
          int wrong = 0;
          for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x) {
              const bool drawn = c.clip.Contains({x, y}) && x < c.w && y < c.h;
              TColor want = clLime;
              if (drawn && mode == TCopyMode::cmSrcCopy) want = expected.PixelAt(x, y);
              if (drawn && mode == TCopyMode::cmSrcInvert)
                want = ColorOfPixel(PixelOf(expected.PixelAt(x, y)) ^ PixelOf(clLime));
              wrong += surface.PixelAt(x, y) != want;
            }
          EXPECT_EQ(wrong, 0) << Name(type) << " " << Name(grid) << " " << c.w << "x" << c.h << " mode "
                              << static_cast<std::uint32_t>(mode);
        }
}

// Paints a w x h picture over the whole of `surface`, as it is, and counts the pixels that
// differ from the shape-by-shape picture.
int PaintedWrong(TBitmap& surface, int w, int h, const TGradientSettings& s) {
  PaintGradient(surface.Canvas(), w, h, s);
  TBitmap expected;
  Literal(expected, w, h, s);
  int wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) wrong += surface.PixelAt(x, y) != expected.PixelAt(x, y);
  return wrong;
}

// Paints of one size over each other: what a paint leaves white must not show the last one.
TEST(GradientPaint, RepeatedPaintsOfOneSizeShowOnlyTheirOwnPicture) {
  const int w = 1920, h = 1080;  // large enough for every core to draw a band
  TBitmap surface(w, h);
  TGradientSettings full = ThreeColours(TGradType::gtRect, 255);
  full.GridMode = TGridMode::gmBoth;
  full.FrameStyle = TFrameStyle::fsRaised;
  TGradientSettings sparse = ThreeColours(TGradType::gtRadial, 2);  // white corners
  for (const TGradientSettings& s : {full, sparse, full, sparse})
    ASSERT_EQ(PaintedWrong(surface, w, h, s), 0) << Name(s.FillType);
}

// Pictures of 2^22 pixels and more write the rows of their bands past the caches, and do
// so in parts of rows that start anywhere in memory.
TEST(GradientPaint, TheBandsOfVeryLargePicturesAreTheShapes) {
  const int w = 4099, h = 1024;
  TBitmap surface(w, h);
  for (TGradType type : {TGradType::gtHoriz, TGradType::gtVert, TGradType::gtMidBandHoriz, TGradType::gtMidBandVert})
    for (TGridMode grid : {TGridMode::gmNone, TGridMode::gmBoth}) {
      TGradientSettings s = ThreeColours(type, 255);
      s.GridMode = grid;
      surface.Canvas()->Brush()->SetColor(clLime);
      surface.Canvas()->FillRect(Rect(0, 0, w, h));
      EXPECT_EQ(PaintedWrong(surface, w, h, s), 0) << Name(type) << " " << Name(grid);
    }
}

// A part that starts well below the top and right of the left edge, split into bands.
TEST(GradientPaint, LargePartsAwayFromTheOriginMatchTheWholePicture) {
  const int w = 1920, h = 1080;
  for (TGradType type : {TGradType::gtRadial, TGradType::gtEllipticFull, TGradType::gtRect, TGradType::gtVert}) {
    TGradientSettings s = ThreeColours(type, 255);
    s.GridMode = TGridMode::gmHoriz;
    TBitmap expected;
    Literal(expected, w, h, s);
    EXPECT_TRUE(RendersLike(expected, w, h, Rect(333, 517, 1900, 1079), s)) << Name(type);
    EXPECT_TRUE(RendersLike(expected, w, h, Rect(-20, 601, 700, 1200), s)) << Name(type);
  }
}

// Programs may paint on several threads at once; the band workers serve one paint at a
// time and the others draw alone, and every picture comes out whole.
TEST(GradientPaint, PaintsOnSeveralThreadsAtOnceComeOutWhole) {
  const int w = 700, h = 520;  // large enough for bands of the fan
  const TGradientSettings settings[] = {ThreeColours(TGradType::gtRadial, 255), ThreeColours(TGradType::gtRect, 40),
                                        ThreeColours(TGradType::gtRadial, 3)};
  std::array<TBitmap, std::size(settings)> expected;
  for (std::size_t i = 0; i < std::size(settings); ++i) Literal(expected[i], w, h, settings[i]);
  std::array<int, std::size(settings)> wrong{};
  std::vector<std::thread> painters;
  for (std::size_t i = 0; i < std::size(settings); ++i)
    painters.emplace_back([&, i] {
      TBitmap surface(w, h);
      for (int round = 0; round < 8; ++round) {
        PaintGradient(surface.Canvas(), w, h, settings[i]);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) wrong[i] += surface.PixelAt(x, y) != expected[i].PixelAt(x, y);
      }
    });
  for (std::thread& t : painters) t.join();
  for (std::size_t i = 0; i < std::size(settings); ++i) EXPECT_EQ(wrong[i], 0) << Name(settings[i].FillType);
}


// ---- device pixels ------------------------------------------------------------------------

// On a canvas of another device scale the paint is the renderer's picture of the device
// pixels the control covers (at 2, of the doubled rectangle), in copy mode and through an
// image in the others, only inside the clip.
TEST(GradientDevicePixels, ThePaintIsTheRenderersPictureOfTheDevicePixelsTheControlCovers) {
  class TControlLikeCanvas : public TCanvas {
   public:
    TControlLikeCanvas(TBitmap* surface, TPoint origin, const TRect& clip) { SetTarget(surface, origin, clip); }
  };
  const int w = 61, h = 43;
  const TPoint origin{3, 2};
  const TRect clip = Rect(5, 2, 60, 47);  // surface coordinates: the control's top-left corner is cut off
  const TDeviceScale scales[] = {{2, {0, 0}}, {1.5, {1, 2}}, {1.25, {3, 0}}, {3, {0, 1}}};
  for (const TDeviceScale& scale : scales)
    for (TGradType type : kTypes)
      for (TCopyMode mode : {TCopyMode::cmSrcCopy, TCopyMode::cmSrcInvert}) {
        TGradientSettings s = ThreeColours(type, type == TGradType::gtRadial ? 3 : 255);
        s.GridMode = type == TGradType::gtEllipticFit ? TGridMode::gmBoth : TGridMode::gmNone;
        SCOPED_TRACE(testing::Message() << Name(type) << " at " << scale.Ratio << " mode "
                                        << static_cast<std::uint32_t>(mode));
        TBitmap surface(70, 50);
        surface.SetDeviceScale(scale);
        surface.Canvas()->Brush()->SetColor(clLime);
        surface.Canvas()->FillRect(Rect(0, 0, 70, 50));
        TControlLikeCanvas canvas(&surface, origin, clip);
        canvas.SetCopyMode(mode);
        PaintGradient(&canvas, w, h, s);

        const TRect control = scale.Map(Bounds(origin.X, origin.Y, w, h));
        TBitmap picture(static_cast<int>(control.Width()), static_cast<int>(control.Height()));
        RenderGradient(picture, {0, 0}, picture.Width(), picture.Height(), s);
        const TRect drawn = scale.Map(clip).Intersected(control);
        int wrong = 0;
        for (int y = 0; y < surface.DeviceHeight(); ++y)
          for (int x = 0; x < surface.DeviceWidth(); ++x) {
            TColor want = clLime;
            if (drawn.Contains({x, y})) {
              want = picture.PixelAt(x - control.Left, y - control.Top);
              if (mode == TCopyMode::cmSrcInvert) want = ColorOfPixel(PixelOf(want) ^ PixelOf(clLime));
            }
            wrong += surface.PixelAt(x, y) != want;
          }
        EXPECT_EQ(wrong, 0);
      }
}

TEST(GradientDevicePixels, AtTwoCurvesStepByDevicePixelsNotByDoubledOnes) {
  for (TGradType type : {TGradType::gtEllipticFull, TGradType::gtRadial, TGradType::gtDiagGrid}) {
    TBitmap surface(80, 60);
    surface.SetDeviceScale({2, {}});
    PaintGradient(surface.Canvas(), 80, 60, ThreeColours(type, 255));
    bool finer = false;
    for (int y = 0; y < 120 && !finer; y += 2)
      for (int x = 0; x < 160 && !finer; x += 2)
        finer = surface.PixelAt(x, y) != surface.PixelAt(x + 1, y) || surface.PixelAt(x, y) != surface.PixelAt(x, y + 1);
    EXPECT_TRUE(finer) << Name(type);
  }
}

}  // namespace
}  // namespace qtk
