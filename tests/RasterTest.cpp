/*
 * Checks the drawing of lines, rectangles, ellipses and polygons, and the raster operations, pixel
 * by pixel. Shapes are painted on small bitmaps through a TSurface, which adds an origin and a
 * clip rectangle. The result is compared with a picture in characters, with listed coordinates, or
 * with a slow reference that works the shape out from its definition. The references are
 * independent of the drawing functions, so a change of rule has to be made in both. Coordinates
 * near INT_MIN and INT_MAX try the arithmetic, while the origin brings a part with a known answer
 * onto the bitmap.
 */
#include "Raster.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <random>
#include <set>

#include "Canvas.h"
#include "PixelTestUtil.h"

namespace qtk {
namespace {

using test::CountPainted;
using test::PaintedBounds;
using test::Picture;
using test::PictureOf;

// Drawing takes TPixel values while PixelAt() is compared with the colour constants, so each
// colour is used in both forms: kInk must stay black and kFill red for the expectations to hold.
constexpr TPixel kInk = PixelOf(clBlack);
constexpr TPixel kFill = PixelOf(clRed);
// '#' is the pen and 'o' the brush; the pictures show pixels left white as '.'.
const test::TLegend kLegend = {{'#', clBlack}, {'o', clRed}};

// The surface of a bitmap seen with surface (0, 0) at bitmap pixel `origin`.
TSurface SurfaceAt(TBitmap& bmp, TPoint origin) {
  TSurface s = TSurface::Of(bmp);
  s.Origin = origin;
  // A surface point lands on the bitmap at point + Origin, so the clip is the bitmap's area moved
  // back by the origin. With origin (3, 2) on a 6 by 4 bitmap it runs from (-3, -2) up to but not
  // including (3, 2).
  s.Clip = {-origin.X, -origin.Y, bmp.Width() - origin.X, bmp.Height() - origin.Y};
  return s;
}

// Collects the pixels that are no longer white, the colour a new bitmap starts with, in surface
// coordinates. The order of drawing is lost, and a pixel painted white does not show.
std::set<std::pair<int, int>> Painted(const TBitmap& bmp, TPoint origin = {0, 0}) {
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x)
      if (bmp.PixelAt(x, y) != clWhite) out.insert({x - origin.X, y - origin.Y});
  return out;
}

// The line rule, computed in floating point (exact for the small coordinates used here).
std::set<std::pair<int, int>> ReferenceLine(TPoint a, TPoint b) {
  std::set<std::pair<int, int>> out;
  const long dx = long{b.X} - a.X, dy = long{b.Y} - a.Y;
  // Equal distances count as x-major; on a diagonal both choices give the same pixels.
  const bool xMajor = std::abs(dx) >= std::abs(dy);
  const long n = std::max(std::abs(dx), std::abs(dy));
  // Stopping at k < n leaves out the end point, and a line of zero length never reaches the
  // division by n.
  for (long k = 0; k < n; ++k) {
    const long major = (xMajor ? a.X : a.Y) + (xMajor ? (dx < 0 ? -k : k) : (dy < 0 ? -k : k));
    const long double q = static_cast<long double>(xMajor ? dy : dx) * k / n;
    // ceil(q - 0.5) rounds to the nearest integer and sends a half to the lower coordinate
    // whatever the sign. From (4, 4) to (8, 5) step 2 has q = 0.5 and stays at y = 4; to (8, 3) it
    // has q = -0.5 and goes to y = 3.
    const long minor = (xMajor ? a.Y : a.X) + static_cast<long>(std::ceil(q - 0.5L));
    out.insert(xMajor ? std::pair<int, int>(major, minor) : std::pair<int, int>(minor, major));
  }
  return out;
}

// ---- conventions ----------------------------------------------------------------

TEST(RasterConventions, LineSetsItsFirstPixelAndLeavesOutItsLastInEveryDirection) {
  const TPoint c{12, 12};
  // The ends run round a square at distance 8 from the centre, so each line has 8 steps on its
  // major axis and stays inside the bitmap.
  for (int i = -8; i <= 8; ++i)
    for (TPoint end : {TPoint{c.X + i, c.Y - 8}, TPoint{c.X + i, c.Y + 8}, TPoint{c.X - 8, c.Y + i},
                       TPoint{c.X + 8, c.Y + i}}) {
      SCOPED_TRACE(testing::Message() << "to (" << end.X << ", " << end.Y << ")");
      TBitmap bmp(25, 25);
      Line(TSurface::Of(bmp), c, end, kInk, TPenMode::pmCopy);
      EXPECT_EQ(bmp.PixelAt(c.X, c.Y), clBlack);
      EXPECT_EQ(bmp.PixelAt(end.X, end.Y), clWhite);
      EXPECT_EQ(CountPainted(bmp), 8) << "one pixel per step of the major axis";
      EXPECT_EQ(Painted(bmp), ReferenceLine(c, end));
      // Drawn backwards, the line covers the same pixels but its own start.
      TBitmap back(25, 25);
      Line(TSurface::Of(back), end, c, kInk, TPenMode::pmCopy);
      // This holds because a tie goes to the lower coordinate and not to the side nearer the
      // start: both directions pick the same pixel in the middle, and only the excluded end
      // differs.
      auto forward = Painted(bmp);
      forward.erase({c.X, c.Y});
      forward.insert({end.X, end.Y});
      EXPECT_EQ(Painted(back), forward);
    }
}

// Rect(1, 1, 4, 3) covers columns 1 to 3 and rows 1 to 2. At two rows high the rectangle is all
// outline, so its bounds come from the pen alone.
TEST(RasterConventions, RectangleAndFillRectExcludeRightAndBottom) {
  TBitmap bmp(8, 6);
  FillRect(TSurface::Of(bmp), Rect(1, 1, 4, 3), kInk);
  EXPECT_EQ(PaintedBounds(bmp), Rect(1, 1, 4, 3));
  TBitmap box(8, 6);
  Rectangle(TSurface::Of(box), Rect(1, 1, 4, 3), &kInk, TPenMode::pmCopy, &kFill);
  EXPECT_EQ(PaintedBounds(box), Rect(1, 1, 4, 3));
}

// Every length takes another mix of stores: each fills exactly its run.
TEST(RasterConventions, FillPixelsFillsExactlyItsRunAtEveryLength) {
  std::vector<TPixel> row(300);
  // The longest run ends at 3 + 290 = 293, which leaves pixels of the row behind it where a store
  // past the end would show.
  for (std::ptrdiff_t n = 1; n <= 290; ++n)
    for (std::ptrdiff_t at : {0, 3}) {
      std::fill(row.begin(), row.end(), kFill);
      FillPixels(row.data() + at, n, kInk);
      // The first count covers the whole row and the second the run alone; both being n means that
      // the run is full and nothing outside it was touched.
      const auto inked = std::count(row.begin(), row.end(), kInk);
      ASSERT_EQ(inked, n) << n;
      ASSERT_EQ(std::count(row.begin() + at, row.begin() + at + n, kInk), n) << n;
    }
}

// ---- lines ----------------------------------------------------------------------

struct LineCase {
  const char* name;
  TPoint to;
  // In drawing order: entry k is the pixel of step k, which the LinePixel() check relies on.
  std::vector<std::pair<int, int>> pixels;
};

// From (4, 4); the slopes 1/4 put a tie at the middle step, which goes to the lower coordinate.
TEST(RasterLine, OctantsAndTieRule) {
  const LineCase cases[] = {
      {"east-south-east", {8, 5}, {{4, 4}, {5, 4}, {6, 4}, {7, 5}}},
      {"east-north-east", {8, 3}, {{4, 4}, {5, 4}, {6, 3}, {7, 3}}},
      {"west-south-west", {0, 5}, {{4, 4}, {3, 4}, {2, 4}, {1, 5}}},
      {"west-north-west", {0, 3}, {{4, 4}, {3, 4}, {2, 3}, {1, 3}}},
      {"south-south-east", {5, 8}, {{4, 4}, {4, 5}, {4, 6}, {5, 7}}},
      {"south-south-west", {3, 8}, {{4, 4}, {4, 5}, {3, 6}, {3, 7}}},
      {"north-north-east", {5, 0}, {{4, 4}, {4, 3}, {4, 2}, {5, 1}}},
      {"north-north-west", {3, 0}, {{4, 4}, {4, 3}, {3, 2}, {3, 1}}},
      {"diagonal", {7, 1}, {{4, 4}, {5, 3}, {6, 2}}},
      {"horizontal", {1, 4}, {{4, 4}, {3, 4}, {2, 4}}},
      {"vertical", {4, 6}, {{4, 4}, {4, 5}}},
      {"single step", {5, 5}, {{4, 4}}},
      {"zero length", {4, 4}, {}},
  };
  for (const LineCase& t : cases) {
    SCOPED_TRACE(t.name);
    TBitmap bmp(9, 9);
    Line(TSurface::Of(bmp), {4, 4}, t.to, kInk, TPenMode::pmCopy);
    EXPECT_EQ(Painted(bmp), (std::set<std::pair<int, int>>(t.pixels.begin(), t.pixels.end())));
    // The set comparison above ignores order, so the steps are checked one by one: LinePixel()
    // must name the pixel of step k from the two end points alone.
    for (std::size_t k = 0; k < t.pixels.size(); ++k)
      EXPECT_EQ(LinePixel({4, 4}, t.to, static_cast<std::int64_t>(k)), (TPoint{t.pixels[k].first, t.pixels[k].second}))
          << k;
  }
}

// Clipping keeps exactly the pixels of the unclipped line inside the clip.
TEST(RasterLine, ClippedLinesKeepTheirPixels) {
  // The fixed seed repeats the same lines on each run with the same standard library, so a failure
  // can be reproduced.
  std::mt19937 rng(7);
  // Points reach well outside the 20 by 20 bitmap, so that lines can enter, leave, cross or miss
  // the clip.
  std::uniform_int_distribution<int> coord(-30, 50);
  // Single columns and rows at the borders and a single pixel are among the clips: there, an error
  // of one step in finding where the line enters changes the result.
  const TRect clips[] = {Rect(0, 0, 20, 20), Rect(3, 5, 9, 17), Rect(0, 0, 1, 20), Rect(19, 0, 20, 20),
                         Rect(0, 19, 20, 20), Rect(7, 7, 8, 8)};
  for (int i = 0; i < 400; ++i) {
    const TPoint a{coord(rng), coord(rng)}, b{coord(rng), coord(rng)};
    const TRect clip = clips[i % std::size(clips)];
    TBitmap bmp(20, 20);
    TSurface s = TSurface::Of(bmp);
    s.Clip = clip;
    Line(s, a, b, kInk, TPenMode::pmCopy);
    std::set<std::pair<int, int>> expected;
    // The reference is worked out from the true start and filtered afterwards. Clipping must
    // therefore not restart the line at the clip's edge, which would shift the steps of the minor
    // axis.
    for (auto p : ReferenceLine(a, b))
      if (clip.Contains({p.first, p.second})) expected.insert(p);
    ASSERT_EQ(Painted(bmp), expected) << "(" << a.X << ", " << a.Y << ") to (" << b.X << ", " << b.Y << ")";
  }
}

TEST(RasterLine, ExtremeCoordinates) {
  struct Case {
    const char* name;
    TPoint from, to;
    std::function<bool(int, int)> expected;  // surface pixel set?
  };
  // The distances reach INT_MAX - INT_MIN = 4294967295, more than an int holds. The anti-diagonal
  // keeps x + y = INT_MAX + INT_MIN = -1. On the shallow line y is (x + 2147483648) / 4294967295:
  // just under a half at x = -1, just over it at x = 0. The vertical line stops before its end at
  // y = 0.
  const Case cases[] = {
      {"full diagonal", {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, [](int x, int y) { return x == y; }},
      {"anti-diagonal", {INT_MAX, INT_MIN}, {INT_MIN, INT_MAX}, [](int x, int y) { return x + y == -1; }},
      // Across the whole x range with one step in y, taken where the exact y passes 1/2.
      {"shallow", {INT_MIN, 0}, {INT_MAX, 1}, [](int x, int y) { return y == (x >= 0 ? 1 : 0); }},
      {"horizontal", {INT_MAX, -3}, {INT_MIN, -3}, [](int, int y) { return y == -3; }},
      {"vertical ending inside", {2, INT_MIN}, {2, 0}, [](int x, int y) { return x == 2 && y < 0; }},
      {"outside", {INT_MIN, 100}, {INT_MAX, 100}, [](int, int) { return false; }},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    TBitmap bmp(16, 16);
    const TPoint origin{8, 8};  // surface -8..7 in both directions
    Line(SurfaceAt(bmp, origin), t.from, t.to, kInk, TPenMode::pmCopy);
    for (int y = -8; y < 8; ++y)
      for (int x = -8; x < 8; ++x)
        EXPECT_EQ(bmp.PixelAt(x + 8, y + 8) == clBlack, t.expected(x, y)) << "(" << x << ", " << y << ")";
  }
}

// ---- pen modes and copy modes ----------------------------------------------------

TEST(RasterRop, PenModesCombinePenAndDestination) {
  // Each hex digit pairs pen bits 1100 with destination bits 1010, the four possible combinations,
  // so a digit of the result is the mode's whole truth table: pmMask gives 1000 = 8 and pmXor 0110
  // = 6. The sixteen results all differ, so mixing up two modes shows.
  const TPixel pen = 0xFFCCCCCC, dest = 0xFFAAAAAA;
  const std::pair<TPenMode, TPixel> cases[] = {
      {TPenMode::pmBlack, 0x000000},       {TPenMode::pmWhite, 0xFFFFFF},     {TPenMode::pmNop, 0xAAAAAA},
      {TPenMode::pmNot, 0x555555},         {TPenMode::pmCopy, 0xCCCCCC},      {TPenMode::pmNotCopy, 0x333333},
      {TPenMode::pmMergePenNot, 0xDDDDDD}, {TPenMode::pmMaskPenNot, 0x444444}, {TPenMode::pmMergeNotPen, 0xBBBBBB},
      {TPenMode::pmMaskNotPen, 0x222222},  {TPenMode::pmMerge, 0xEEEEEE},     {TPenMode::pmNotMerge, 0x111111},
      {TPenMode::pmMask, 0x888888},        {TPenMode::pmNotMask, 0x777777},   {TPenMode::pmXor, 0x666666},
      {TPenMode::pmNotXor, 0x999999},
  };
  // The result must stay opaque: applied to the top byte as well, an exclusive or of 0xFF with
  // 0xFF would give 0.
  for (const auto& [mode, rgb] : cases)
    EXPECT_EQ(ApplyRop2(mode, pen, dest), 0xFF000000u | rgb) << "mode " << static_cast<int>(mode);
}

TEST(RasterRop, CopyModesCombineSourceAndDestination) {
  // The bits of 0xF0, 0xCC and 0xAA together run through the eight combinations of pattern, source
  // and destination. The result byte is therefore the truth table itself, which the raster
  // operation code carries in bits 16 to 23: 0x00550009 gives 0x55.
  const TPixel pattern = 0xFFF0F0F0, source = 0xFFCCCCCC, dest = 0xFFAAAAAA;
  const std::pair<std::uint32_t, TPixel> cases[] = {
      {static_cast<std::uint32_t>(TCopyMode::cmSrcCopy), 0xCCCCCC},
      {static_cast<std::uint32_t>(TCopyMode::cmSrcAnd), 0x888888},
      {static_cast<std::uint32_t>(TCopyMode::cmSrcPaint), 0xEEEEEE},
      {static_cast<std::uint32_t>(TCopyMode::cmSrcInvert), 0x666666},
      {static_cast<std::uint32_t>(TCopyMode::cmBlackness), 0x000000},
      {static_cast<std::uint32_t>(TCopyMode::cmWhiteness), 0xFFFFFF},
      {0x00F00021, 0xF0F0F0},  // pattern copy
      {0x00550009, 0x555555},  // destination inverted
      {0x00330008, 0x333333},  // source inverted
  };
  for (const auto& [rop, rgb] : cases)
    EXPECT_EQ(ApplyRop3(rop, pattern, source, dest), 0xFF000000u | rgb) << std::hex << rop;
}

// ---- rectangles -----------------------------------------------------------------

TEST(RasterRectangle, OutlineWithPenInsideWithBrush) {
  struct Case {
    const char* name;
    TRect box;
    bool pen, brush;
    std::string picture;
  };
  // The outline is one pixel wide and lies inside the box, so the brush gets what is left: a box
  // two pixels wide, or a single pixel, is all pen. Without a pen the border pixels stay as they
  // were instead of going to the brush.
  const Case cases[] = {
      {"outlined and filled", Rect(1, 1, 6, 5), true, true,
       Picture({".......", ".#####.", ".#ooo#.", ".#ooo#.", ".#####.", "......."})},
      {"corners given backwards", Rect(6, 5, 1, 1), true, true,
       Picture({".......", ".#####.", ".#ooo#.", ".#ooo#.", ".#####.", "......."})},
      {"brush only fills inside the outline", Rect(1, 1, 6, 5), false, true,
       Picture({".......", ".......", "..ooo..", "..ooo..", ".......", "......."})},
      {"pen only", Rect(1, 1, 6, 5), true, false,
       Picture({".......", ".#####.", ".#...#.", ".#...#.", ".#####.", "......."})},
      {"one pixel", Rect(2, 2, 3, 3), true, true,
       Picture({".......", ".......", "..#....", ".......", ".......", "......."})},
      {"two wide", Rect(2, 1, 4, 5), true, true,
       Picture({".......", "..##...", "..##...", "..##...", "..##...", "......."})},
      {"empty", Rect(2, 2, 2, 5), true, true,
       Picture({".......", ".......", ".......", ".......", ".......", "......."})},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    TBitmap bmp(7, 6);
    // A null pointer stands for a pen or a brush that is not used.
    Rectangle(TSurface::Of(bmp), t.box, t.pen ? &kInk : nullptr, TPenMode::pmCopy, t.brush ? &kFill : nullptr);
    EXPECT_EQ(PictureOf(bmp, Rect(0, 0, 7, 6), kLegend), t.picture);
  }
}

TEST(RasterRectangle, HugeBoxesClipWithoutOverflow) {
  TBitmap bmp(6, 4);
  const TSurface s = SurfaceAt(bmp, {3, 2});  // surface -3..2 by -2..1
  Rectangle(s, Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), &kInk, TPenMode::pmCopy, &kFill);
  // The second argument is the colour taken as background, so 0 means that no pixel differs from
  // red.
  EXPECT_EQ(CountPainted(bmp, clRed), 0) << "only the brush is visible";
  // Only the left edge at x = -1 and the bottom row at y = 0 fall on the surface, as column 2 and
  // row 2 of the bitmap; the row below the box keeps its red.
  Rectangle(s, Rect(-1, INT_MIN, INT_MAX, 1), &kInk, TPenMode::pmCopy, nullptr);
  EXPECT_EQ(PictureOf(bmp, Rect(0, 0, 6, 4), kLegend), Picture({"oo#ooo", "oo#ooo", "oo####", "oooooo"}));
  FillRect(s, Rect(INT_MAX, INT_MAX, INT_MIN, INT_MIN), kInk);  // inverted: nothing
  FillRect(s, Rect(INT_MIN, 1, INT_MAX, INT_MAX), kInk);
  EXPECT_EQ(PictureOf(bmp, Rect(0, 3, 6, 4), kLegend), "######");
}

// ---- ellipses -------------------------------------------------------------------

bool InsideEllipse(const TRect& b, int x, int y) {
  const long w = b.Width(), h = b.Height();
  // Twice the distance from the box's centre to the pixel's centre, which keeps half pixels in
  // whole numbers. The test is (u/w)^2 + (v/h)^2 <= 1 with the divisions multiplied out. In a 9 by
  // 7 box pixel (1, 0) has u = v = -6 and 4680 > 3969, outside; (2, 0) has u = -4 and 3700,
  // inside.
  const long u = 2L * x + 1 - b.Left - b.Right, v = 2L * y + 1 - b.Top - b.Bottom;
  return u * u * h * h + v * v * w * w <= w * w * h * h;
}

TEST(RasterEllipse, CoversExactlyThePixelCentresInside) {
  // The boxes have even and odd sizes, whose centres lie between pixels or on one. Some are one
  // pixel wide or high, and one starts left of and above the bitmap.
  const TRect boxes[] = {Rect(0, 0, 1, 1),  Rect(0, 0, 2, 2),   Rect(0, 0, 3, 3),  Rect(1, 2, 12, 9),
                         Rect(0, 0, 16, 5), Rect(2, 0, 3, 14),  Rect(-5, -3, 9, 11), Rect(4, 4, 17, 17),
                         Rect(0, 0, 20, 20), Rect(3, 1, 18, 2)};
  for (const TRect& box : boxes) {
    SCOPED_TRACE(testing::Message() << "box " << box.Left << "," << box.Top << "," << box.Right << "," << box.Bottom);
    TBitmap bmp(22, 22);
    Ellipse(TSurface::Of(bmp), box, &kInk, TPenMode::pmCopy, &kFill);
    auto inside = [&](int x, int y) {
      return x >= 0 && y >= 0 && x < 22 && y < 22 && bmp.PixelAt(x, y) != clWhite;
    };
    for (int y = 0; y < 22; ++y)
      for (int x = 0; x < 22; ++x) {
        ASSERT_EQ(inside(x, y), InsideEllipse(box, x, y)) << "(" << x << ", " << y << ")";
        if (!inside(x, y)) continue;
        // Outline: inside pixels with a 4-neighbour outside.
        const bool edge = !InsideEllipse(box, x - 1, y) || !InsideEllipse(box, x + 1, y) ||
                          !InsideEllipse(box, x, y - 1) || !InsideEllipse(box, x, y + 1);
        // The neighbours are judged by the formula and not read from the bitmap, so an ellipse cut
        // by the bitmap's edge, as in Rect(-5, -3, 9, 11), must have no outline along the cut.
        ASSERT_EQ(bmp.PixelAt(x, y), edge ? clBlack : clRed) << "(" << x << ", " << y << ")";
      }
  }
}

TEST(RasterEllipse, SmallPicture) {
  TBitmap bmp(9, 7);
  Ellipse(TSurface::Of(bmp), Rect(0, 0, 9, 7), &kInk, TPenMode::pmCopy, &kFill);
  EXPECT_EQ(PictureOf(bmp, Rect(0, 0, 9, 7), kLegend), Picture({"..#####..",
                                                                ".#ooooo#.",
                                                                "#ooooooo#",
                                                                "#ooooooo#",
                                                                "#ooooooo#",
                                                                ".#ooooo#.",
                                                                "..#####.."}));
  // A clear pen leaves the outline out; the brush still fills only the rest.
  TBitmap noPen(9, 7);
  // The corners are given backwards here as well. The top and bottom rows, which are all outline,
  // stay white without the pen.
  Ellipse(TSurface::Of(noPen), Rect(9, 7, 0, 0), nullptr, TPenMode::pmCopy, &kFill);
  EXPECT_EQ(PictureOf(noPen, Rect(0, 0, 9, 7), kLegend), Picture({".........",
                                                                  "..ooooo..",
                                                                  ".ooooooo.",
                                                                  ".ooooooo.",
                                                                  ".ooooooo.",
                                                                  "..ooooo..",
                                                                  "........."}));
}

TEST(RasterEllipse, RowSpansAreSymmetricAndNested) {
  const TRect huge = Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  const int rows[] = {INT_MIN, INT_MIN + 1, -1000000000, -65536, -1, 0, 1, 123456789, INT_MAX - 1};
  for (int y : rows) {
    SCOPED_TRACE(y);
    const auto span = EllipseRowSpan(huge, y);
    ASSERT_TRUE(span.has_value());
    // The box's left and right add up to -1, and so must those of a span with the same centre.
    EXPECT_EQ(std::int64_t{span->Left} + span->Right, std::int64_t{INT_MIN} + INT_MAX) << "centred";
    // Nested: a smaller box of the same centre gives a span inside this one.
    const auto inner = EllipseRowSpan(Rect(INT_MIN + 2, INT_MIN + 2, INT_MAX - 2, INT_MAX - 2), y);
    // Rows INT_MIN, INT_MIN + 1 and INT_MAX - 1 lie outside the smaller box, which has no span
    // there to compare.
    if (inner) {
      EXPECT_GE(inner->Left, span->Left);
      EXPECT_LE(inner->Right, span->Right);
    }
  }
  // Top and bottom add up to -1, so the centre of row -1 is the centre of the box. Row INT_MAX is
  // already outside, since the bottom is excluded.
  EXPECT_EQ(EllipseRowSpan(huge, -1), (TSpan{INT_MIN, INT_MAX})) << "the middle row spans the whole box";
  EXPECT_EQ(EllipseRowSpan(huge, INT_MAX), std::nullopt) << "outside the box";
  EXPECT_EQ(EllipseRowSpan(Rect(0, 0, 0, 5), 2), std::nullopt) << "empty box";
  // The top row of the huge box is about sqrt(2W) wide: W^2 (2H - 1) / H^2 bounds |u|^2.
  const auto top = EllipseRowSpan(huge, INT_MIN);
  ASSERT_TRUE(top.has_value());
  // With W = H = 4294967295 the root is about 92682; the tolerance of 2 leaves room for rounding
  // to whole pixels at both ends.
  EXPECT_NEAR(double(std::int64_t{top->Right} - top->Left), std::sqrt(2.0 * 4294967295.0), 2.0);
}

TEST(RasterEllipse, HugeBoxOnASmallSurface) {
  TBitmap bmp(8, 8);
  // Around the centre of the huge box everything is inside.
  Ellipse(SurfaceAt(bmp, {4, 4}), Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), &kInk, TPenMode::pmCopy, &kFill);
  // The visible pixels lie within a few steps of the centre and the outline some two billion away,
  // so the brush alone shows.
  EXPECT_EQ(CountPainted(bmp, clRed), 0);
  // Around the middle of a tall thin box, every row spans the box, outlined left and right.
  TBitmap tall(16, 4);
  Ellipse(SurfaceAt(tall, {8, 2}), Rect(-8, INT_MIN, 8, INT_MAX), &kInk, TPenMode::pmCopy, &kFill);
  EXPECT_EQ(PictureOf(tall, Rect(0, 0, 16, 4), kLegend), Picture({"#oooooooooooooo#",
                                                                  "#oooooooooooooo#",
                                                                  "#oooooooooooooo#",
                                                                  "#oooooooooooooo#"}));
}

// ---- polygons -------------------------------------------------------------------

// Even-odd rule from scratch: the ray from (x, y) to the left crosses the edges an odd
// number of times, an edge counting on its rows top <= y < bottom and a pixel on an edge
// counting as right of it.
bool InsidePolygon(const std::vector<TPoint>& pts, int x, int y) {
  bool inside = false;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    // The index wraps, so the last vertex joins the first and the polygon closes without repeating
    // a point.
    TPoint a = pts[i], b = pts[(i + 1) % pts.size()];
    if (a.Y == b.Y) continue;
    // With a above b the height d is positive, so the comparison below can be multiplied by it
    // without turning round.
    if (a.Y > b.Y) std::swap(a, b);
    // Leaving out the bottom row makes a vertex between two edges that run on downwards count once
    // and not twice.
    if (y < a.Y || y >= b.Y) continue;
    const long d = b.Y - a.Y;
    // Compares the edge's x on row y with the pixel's, both times d, to stay in whole numbers. The
    // edge (7, 1) to (1, 6) on row 3 gives 7 * 5 + 2 * -6 = 23, so x = 5 (25) is right of it and x
    // = 4 (20) is not.
    if (long{a.X} * d + long{y - a.Y} * (b.X - a.X) <= long{x} * d) inside = !inside;
  }
  return inside;
}

TEST(RasterPolygon, FillMatchesTheAlternateRuleAtPixelCentres) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> coord(-4, 20);
  for (int i = 0; i < 300; ++i) {
    // Three to seven vertices at random places, so the shapes may cross themselves and reach
    // beyond the bitmap.
    std::vector<TPoint> pts(3 + i % 5);
    for (TPoint& p : pts) p = {coord(rng), coord(rng)};
    TBitmap bmp(16, 16);
    // Drawn without a pen, since an outline would also cover pixels that the fill rule leaves out,
    // such as those on a right edge.
    Polygon(TSurface::Of(bmp), pts, nullptr, TPenMode::pmCopy, &kFill);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        ASSERT_EQ(bmp.PixelAt(x, y) == clRed, InsidePolygon(pts, x, y)) << "polygon " << i << " at (" << x << ", " << y << ")";
  }
}

TEST(RasterPolygon, TrianglePicture) {
  TBitmap bmp(9, 7);
  const std::vector<TPoint> pts = {{1, 1}, {7, 1}, {1, 6}};
  // The fill ends above row 6, as an edge does not count on its bottom row; the single pixel there
  // comes from the outline alone.
  Polygon(TSurface::Of(bmp), pts, &kInk, TPenMode::pmCopy, &kFill);
  EXPECT_EQ(PictureOf(bmp, Rect(0, 0, 9, 7), kLegend), Picture({".........",
                                                                ".#######.",
                                                                ".#oooo#..",
                                                                ".#oo##...",
                                                                ".#o#.....",
                                                                ".##......",
                                                                ".#......."}));
}

// Fill and outline meet: on every row a convex polygon's pixels form one run.
TEST(RasterPolygon, OutlineMeetsTheFillWithoutGaps) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> coord(0, 23);
  for (int i = 0; i < 300; ++i) {
    const std::vector<TPoint> tri = {{coord(rng), coord(rng)}, {coord(rng), coord(rng)}, {coord(rng), coord(rng)}};
    TBitmap bmp(24, 24);
    Polygon(TSurface::Of(bmp), tri, &kInk, TPenMode::pmCopy, &kFill);
    for (int y = 0; y < 24; ++y) {
      // Counts the places where a painted pixel follows a white one or starts the row. Rows that
      // miss the triangle have no run, hence at most one and not exactly one.
      int runs = 0;
      for (int x = 0; x < 24; ++x)
        runs += bmp.PixelAt(x, y) != clWhite && (x == 0 || bmp.PixelAt(x - 1, y) == clWhite);
      ASSERT_LE(runs, 1) << "triangle " << i << ", row " << y << "\n"
                         << PictureOf(bmp, Rect(0, 0, 24, 24), kLegend);
    }
  }
}

TEST(RasterPolygon, SelfIntersectingStarLeavesItsCentreOpen) {
  TBitmap bmp(21, 21);
  const std::vector<TPoint> star = {{10, 0}, {16, 20}, {0, 7}, {20, 7}, {4, 20}};
  Polygon(TSurface::Of(bmp), star, nullptr, TPenMode::pmCopy, &kFill);
  // Left of (10, 11) lie the edges (16, 20)-(0, 7), at x of about 4.9, and (4, 20)-(10, 0), at
  // 6.7: two crossings, so it is outside. The two points checked next have one crossing each.
  EXPECT_EQ(bmp.PixelAt(10, 11), clWhite) << "the pentagon in the middle is crossed twice";
  EXPECT_EQ(bmp.PixelAt(10, 3), clRed);
  EXPECT_EQ(bmp.PixelAt(3, 8), clRed);
}

// Polygons sharing edges tile the plane: every pixel is filled exactly once.
TEST(RasterPolygon, NeighboursShareEdgesWithoutGapOrOverlap) {
  // A fan of eight triangles about c: neighbours share the edge from c to a rim point, and some
  // rim points lie in the middle of a side.
  const TPoint c{9, 7};
  const std::vector<TPoint> rim = {{0, 0}, {6, 0}, {19, 0}, {19, 5}, {19, 16}, {12, 16}, {0, 16}, {0, 9}};
  std::vector<int> coverage(20 * 17, 0);
  for (std::size_t i = 0; i < rim.size(); ++i) {
    const std::vector<TPoint> tri = {c, rim[i], rim[(i + 1) % rim.size()]};
    for (int y = 0; y < 17; ++y)
      for (TSpan s : PolygonRowSpans(tri, y))
        for (int x = s.Left; x < s.Right; ++x) ++coverage[static_cast<std::size_t>(y * 20 + x)];
  }
  // Column 19 and row 16 are left out, as pixels on the right edge and the bottom row belong to no
  // triangle here. A gap would show as 0 and an overlap as 2 or more.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 19; ++x) EXPECT_EQ(coverage[static_cast<std::size_t>(y * 20 + x)], 1) << "(" << x << ", " << y << ")";
}

TEST(RasterPolygon, OutlineClosesAndFollowsTheLines) {
  const std::vector<TPoint> pts = {{1, 1}, {12, 4}, {5, 13}};
  TBitmap outline(16, 16), lines(16, 16);
  Polygon(TSurface::Of(outline), pts, &kInk, TPenMode::pmCopy, nullptr);
  // The remainder brings in the edge from the last vertex back to the first. Since a line leaves
  // out its last pixel, a vertex is set by the edge that starts there, not by the one that ends
  // there.
  for (std::size_t i = 0; i < pts.size(); ++i) Line(TSurface::Of(lines), pts[i], pts[(i + 1) % 3], kInk, TPenMode::pmCopy);
  EXPECT_EQ(Painted(outline), Painted(lines));
  for (TPoint p : pts) EXPECT_EQ(outline.PixelAt(p.X, p.Y), clBlack) << "every vertex starts an edge";
}

TEST(RasterPolygon, HugeCoordinates) {
  TBitmap bmp(10, 10);
  const TSurface s = SurfaceAt(bmp, {5, 5});
  const std::vector<TPoint> cover = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}};
  Polygon(s, cover, &kInk, TPenMode::pmCopy, &kFill);
  EXPECT_EQ(CountPainted(bmp, clRed), 0) << "filled everywhere, the outline far away";
  // A thin wedge through the surface: the half-plane below the diagonal y = x.
  TBitmap wedge(10, 10);
  const std::vector<TPoint> half = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}};
  Polygon(SurfaceAt(wedge, {5, 5}), half, nullptr, TPenMode::pmCopy, &kFill);
  // The diagonal itself stays white: a pixel on an edge counts as right of it, so at x = y the ray
  // to the left crosses both the diagonal and the far left edge.
  for (int y = -5; y < 5; ++y)
    for (int x = -5; x < 5; ++x) EXPECT_EQ(wedge.PixelAt(x + 5, y + 5) == clRed, x < y) << x << "," << y;
}

// ---- clipping, every primitive ---------------------------------------------------

// Drawing through a clip gives exactly the unclipped pixels inside it and leaves the rest.
TEST(RasterClip, EveryPrimitiveHonoursTheClipAtEachEdge) {
  // With vertices past each of the four sides, even the reference drawing is cut by the bitmap's
  // own edges.
  const std::vector<TPoint> poly = {{-3, 2}, {14, -4}, {20, 15}, {6, 9}, {1, 16}};
  // The span uses pmXor, which depends on the pixel already there: drawing one twice in the
  // clipped pass alone would turn it back and show.
  const std::pair<const char*, std::function<void(const TSurface&)>> shapes[] = {
      {"fill", [](const TSurface& s) { FillRect(s, Rect(-2, -3, 20, 18), kFill); }},
      {"span", [](const TSurface& s) { FillSpan(s, 7, -5, 30, kFill, TPenMode::pmXor); }},
      {"line", [](const TSurface& s) { Line(s, {-4, 17}, {19, -2}, kInk, TPenMode::pmCopy); }},
      {"rectangle", [](const TSurface& s) { Rectangle(s, Rect(-1, -1, 17, 17), &kInk, TPenMode::pmCopy, &kFill); }},
      {"ellipse", [](const TSurface& s) { Ellipse(s, Rect(-3, -2, 19, 17), &kInk, TPenMode::pmCopy, &kFill); }},
      {"polygon", [&](const TSurface& s) { Polygon(s, poly, &kInk, TPenMode::pmCopy, &kFill); }},
  };
  // A band along each side, a box in the middle and an empty clip, through which nothing may be
  // drawn.
  const TRect clips[] = {Rect(0, 0, 4, 16), Rect(12, 0, 16, 16), Rect(0, 0, 16, 3), Rect(0, 13, 16, 16),
                         Rect(5, 5, 9, 9), Rect(6, 6, 6, 9)};
  for (const auto& [name, draw] : shapes) {
    TBitmap full(16, 16);
    // Drawn once with the clip that TSurface::Of() sets, this bitmap is the reference for each of
    // the clips below.
    draw(TSurface::Of(full));
    for (const TRect& clip : clips) {
      SCOPED_TRACE(testing::Message() << name << " clipped to " << clip.Left << "," << clip.Top << ","
                                      << clip.Right << "," << clip.Bottom);
      TBitmap part(16, 16);
      TSurface s = TSurface::Of(part);
      s.Clip = clip;
      draw(s);
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
          ASSERT_EQ(part.PixelAt(x, y), clip.Contains({x, y}) ? full.PixelAt(x, y) : clWhite) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace qtk
