/*
 * Checks a drawing canvas by painting small bitmaps and comparing the pixels with character
 * pictures or with values worked out separately. A probe subclass stands where a control's canvas
 * would: drawing verbs ask it for a target, it hands over a bitmap with an origin and a clip, and
 * it logs the areas reported as changed. The first groups run at ratio 1 and cover clipping, pens,
 * brushes and copying. The device pixel group repeats such drawing on scaled bitmaps and compares
 * it with an enlarged picture, with span functions or with mapped rectangles. The last test covers
 * assigning pens and brushes and reading their published properties.
 */
#include "Canvas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <climits>
#include <functional>

#include "PixelTestUtil.h"
#include "Raster.h"
#include "TypInfo.h"

namespace qtk {
namespace {

using test::CountPainted;
using test::PaintedBounds;
using test::Picture;
using test::PictureOf;

// A canvas like a control's: it acquires its target in RequireTarget and records what it
// is told about changes.
class TProbeCanvas : public TCanvas {
 public:
  using TCanvas::ClearTarget;
  using TCanvas::SetTarget;

  // While this is null, RequireTarget just counts, so a target that a test passed to SetTarget
  // directly stays in place.
  TBitmap* surface = nullptr;  // acquired on demand when set
  TPoint origin;
  // Given in bitmap coordinates, like the changed areas; it is not relative to the origin.
  TRect clip;
  int requests = 0;
  std::vector<TRect> changes;

 protected:
  void RequireTarget() override {
    // Counted before the null check, so a test can tell that a verb asked even when there was
    // nothing to hand over.
    ++requests;
    if (surface) SetTarget(surface, origin, clip);
  }
  void Changed(const TRect& area) override { changes.push_back(area); }
};

// Characters for the colours in expected pictures. A '.' is not listed and marks pixels left
// white.
const test::TLegend kLegend = {{'#', clBlack}, {'o', clRed}, {'b', clBlue}};

// ---- verbs through origin and clip -----------------------------------------------

TEST(CanvasTest, VerbsDrawAtTheOriginWithinTheClipAndReportTheTouchedArea) {
  // Each case draws in canvas coordinates, while its picture and changed area are in bitmap
  // coordinates, shifted by the origin and cut by the clip.
  struct Case {
    const char* name;
    std::function<void(TCanvas&)> draw;
    std::string picture;
    TRect changed;  // bitmap coordinates
  };
  // With origin (3, 2) the corners fall on bitmap pixels (3, 2), (9, 2) and (3, 6). The clip ends
  // before x 8 and y 6, so two corners are cut off and the reported area stops at (8, 6).
  const TPoint poly[] = {{0, 0}, {6, 0}, {0, 4}};
  const Case cases[] = {
      {"rectangle", [](TCanvas& c) { c.Rectangle(0, 0, 4, 3); },
       Picture({"..........", "..........", "...####...", "...#oo#...", "...####...", "..........", ".........."}),
       Rect(3, 2, 7, 5)},
      {"fill beyond the clip", [](TCanvas& c) { c.FillRect(Rect(-10, -10, 100, 100)); },
       Picture({"..........", "..oooooo..", "..oooooo..", "..oooooo..", "..oooooo..", "..oooooo..", ".........."}),
       Rect(2, 1, 8, 6)},
      {"line leaving the clip", [](TCanvas& c) { c.MoveTo(-3, 1); c.LineTo(20, 1); },
       Picture({"..........", "..........", "..........", "..######..", "..........", "..........", ".........."}),
       Rect(2, 3, 8, 4)},
      {"ellipse", [](TCanvas& c) { c.Ellipse(0, 0, 3, 3); },
       Picture({"..........", "..........", "...###....", "...#o#....", "...###....", "..........", ".........."}),
       Rect(3, 2, 6, 5)},
      {"polygon", [&](TCanvas& c) { c.Polygon(poly); },
       Picture({"..........", "..........", "...#####..", "...#ooo#..", "...#oo#...", "...###....", ".........."}),
       Rect(3, 2, 8, 6)},
      {"pixel", [](TCanvas& c) { c.SetPixel(1, 1, clBlue); },
       Picture({"..........", "..........", "..........", "....b.....", "..........", "..........", ".........."}),
       Rect(4, 3, 5, 4)},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    TBitmap bmp(10, 7);
    TProbeCanvas canvas;
    // Nothing is attached yet: the first verb that needs the bitmap gets it through RequireTarget.
    canvas.surface = &bmp;
    canvas.origin = {3, 2};
    canvas.clip = Rect(2, 1, 8, 6);
    canvas.Brush()->SetColor(clRed);
    t.draw(canvas);
    EXPECT_EQ(PictureOf(bmp, Rect(0, 0, 10, 7), kLegend), t.picture);
    // One verb reports one area, even when it paints both an inside and an outline, and a MoveTo
    // before a line reports nothing. The assertion must stop the test here because the next line
    // indexes the list.
    ASSERT_EQ(canvas.changes.size(), 1u);
    EXPECT_EQ(canvas.changes[0], t.changed);
    EXPECT_GE(canvas.requests, 1);
  }
}

TEST(CanvasTest, WithoutATargetEveryVerbAsksForOneAndDrawsNothing) {
  // The surface stays null, so each request goes unanswered and the verbs must cope with having no
  // target.
  TProbeCanvas canvas;
  TBitmap other(4, 4);
  const TPoint tri[] = {{0, 0}, {3, 0}, {0, 3}};
  canvas.MoveTo(1, 1);
  canvas.LineTo(5, 6);
  canvas.FillRect(Rect(0, 0, 3, 3));
  canvas.Rectangle(0, 0, 3, 3);
  canvas.Ellipse(0, 0, 3, 3);
  canvas.Polygon(tri);
  canvas.SetPixel(0, 0, clRed);
  canvas.Draw(0, 0, &other);
  canvas.CopyRect(Rect(0, 0, 2, 2), other.Canvas(), Rect(0, 0, 2, 2));
  EXPECT_EQ(canvas.Pixel(0, 0), clNone);
  EXPECT_EQ(canvas.ClipRect(), TRect{});
  // Ten is one request for each of the eight calls from LineTo to CopyRect, plus one each for
  // Pixel and ClipRect. MoveTo adds none, since it needs no surface.
  EXPECT_EQ(canvas.requests, 10);
  EXPECT_TRUE(canvas.changes.empty());
  EXPECT_EQ(canvas.PenPos(), (TPoint{5, 6})) << "the pen moves even when nothing is drawn";
  EXPECT_FALSE(canvas.HasTarget());
}

TEST(CanvasTest, ExtremeCoordinatesThroughAnOrigin) {
  TBitmap bmp(8, 8);
  TProbeCanvas canvas;
  // An origin of (4, 4) puts canvas (0, 0) in the middle of the bitmap, so the clip 0..8 reads
  // back as -4..4 in canvas coordinates.
  canvas.SetTarget(&bmp, {4, 4}, Rect(0, 0, 8, 8));
  EXPECT_EQ(canvas.ClipRect(), Rect(-4, -4, 4, 4));
  // Adding the origin to INT_MAX, or taking the difference of the two ends, does not fit an int.
  // The line must still run exactly along the diagonal, so rounding or wrapping would show as a
  // missing or shifted pixel.
  canvas.MoveTo(INT_MIN, INT_MIN);
  canvas.LineTo(INT_MAX, INT_MAX);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bmp.PixelAt(i, i), clBlack) << i;
  EXPECT_EQ(CountPainted(bmp), 8);
  ASSERT_EQ(canvas.changes.size(), 1u);
  EXPECT_EQ(canvas.changes[0], Rect(0, 0, 8, 8));
  // The outline's top row crosses the view; its other sides and corners lie far away.
  canvas.Rectangle(INT_MIN, -1, INT_MAX, INT_MAX);
  // Canvas row -1 is bitmap row 3. Row 2 above it keeps its diagonal pixel, while row 4 below lost
  // its own to the white brush that fills the inside.
  EXPECT_EQ(PictureOf(bmp, Rect(0, 2, 8, 5)), Picture({"..#.....", "########", "........"}));
  EXPECT_EQ(canvas.Pixel(INT_MIN, INT_MAX), clNone);
  canvas.SetPixel(INT_MAX, INT_MIN, clRed);  // ignored
  // The diagonal pixels of rows 0 to 2 survive above the outline, and the outline's top row adds
  // eight.
  EXPECT_EQ(CountPainted(bmp), 3 + 8);
}

TEST(CanvasTest, PixelReadsAndWritesOnlyInsideClipAndBitmap) {
  TBitmap bmp(6, 5);
  TProbeCanvas canvas;
  canvas.SetTarget(&bmp, {1, 1}, Rect(0, 0, 4, 5));  // canvas x -1..2, y -1..3
  // Pairs a canvas point with whether it is inside. The first two are opposite corners of the
  // clip, and (3, 0), (-2, 0), (0, 4) and (0, -2) lie one step past each side.
  const std::pair<TPoint, bool> cases[] = {
      {{-1, -1}, true}, {{2, 3}, true},  {{0, 0}, true},    {{3, 0}, false},  {{-2, 0}, false},
      {{0, 4}, false},  {{0, -2}, false}, {{INT_MIN, 0}, false}, {{0, INT_MAX}, false},
  };
  for (const auto& [p, inside] : cases) {
    SCOPED_TRACE(testing::Message() << "(" << p.X << ", " << p.Y << ")");
    canvas.SetPixel(p.X, p.Y, clRed);
    // Reading outside gives clNone rather than white, so a caller can tell "no pixel here" from an
    // unpainted one.
    EXPECT_EQ(canvas.Pixel(p.X, p.Y), inside ? clRed : clNone);
  }
  EXPECT_EQ(CountPainted(bmp), 3) << "writes outside are ignored";
  // Canvas (3, 0) is bitmap (4, 1): column 4 is the first one past the clip, though the bitmap is
  // six wide.
  EXPECT_EQ(bmp.PixelAt(4, 1), clWhite) << "outside the clip, inside the bitmap";
}

// ---- pen and brush -----------------------------------------------------------------

TEST(CanvasTest, LinesJoinAtTheirEndsAndThePenFollows) {
  TBitmap bmp(6, 5);
  TCanvas& c = *bmp.Canvas();
  // A line leaves out its end pixel, and the next line starts by painting it. The four sides
  // therefore paint 3, 2, 3 and 2 pixels, ten in all with no corner painted twice.
  c.MoveTo(1, 1);
  c.LineTo(4, 1);
  c.LineTo(4, 3);
  c.LineTo(1, 3);
  c.LineTo(1, 1);
  EXPECT_EQ(PictureOf(bmp, Rect(0, 0, 6, 5)), Picture({"......", ".####.", ".#..#.", ".####.", "......"}));
  EXPECT_EQ(c.PenPos(), (TPoint{1, 1}));
  // Exclusive-or twice restores the picture; the end pixel stays out of both.
  c.Pen()->SetMode(TPenMode::pmXor);
  // White exclusive-or inverts every colour bit, so the first pass turns the white row black and
  // the second turns it white again.
  c.Pen()->SetColor(clWhite);
  c.MoveTo(0, 4);
  c.LineTo(6, 4);
  c.MoveTo(0, 4);
  c.LineTo(6, 4);
  EXPECT_EQ(CountPainted(bmp), 10);
  // A clear pen paints nothing, but LineTo still has to move the pen position to its end.
  c.Pen()->SetStyle(TPenStyle::psClear);
  c.LineTo(0, 0);
  EXPECT_EQ(CountPainted(bmp), 10);
  EXPECT_EQ(c.PenPos(), (TPoint{0, 0}));
}

TEST(CanvasTest, ClearPenAndClearBrushLeaveTheirPartsOut) {
  struct Case {
    const char* name;
    TPenStyle pen;
    TBrushStyle brush;
    std::string rectangle, polygon;
  };
  // A rectangle of (0, 0, 4, 3) and the polygon in the loop share the same outline, so these two
  // pictures serve both shapes.
  const std::string outline = Picture({"####", "#..#", "####"}), none = Picture({"....", "....", "...."});
  const Case cases[] = {
      {"both", TPenStyle::psSolid, TBrushStyle::bsSolid, Picture({"####", "#oo#", "####"}),
       Picture({"####", "#oo#", "####"})},
      {"clear brush", TPenStyle::psSolid, TBrushStyle::bsClear, outline, outline},
      // The rectangle's brush fills inside its outline; the polygon fills by its own rule.
      {"clear pen", TPenStyle::psClear, TBrushStyle::bsSolid, Picture({"....", ".oo.", "...."}),
       Picture({"ooo.", "ooo.", "...."})},
      {"neither", TPenStyle::psClear, TBrushStyle::bsClear, none, none},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    for (int shape = 0; shape < 2; ++shape) {
      // Each shape gets a fresh bitmap, so pixels of the rectangle cannot hide pixels the polygon
      // failed to paint.
      TBitmap bmp(4, 3);
      TCanvas& c = *bmp.Canvas();
      c.Brush()->SetColor(clRed);
      c.Pen()->SetStyle(t.pen);
      // The style has to be set after the colour, because setting a brush colour makes the brush
      // solid and would undo bsClear.
      c.Brush()->SetStyle(t.brush);
      // Polygon corners are pixels on the outline, so the far corner is (3, 2) where Rectangle
      // takes the exclusive edges 4 and 3. Without a pen the fill leaves out the right column and
      // bottom row, giving 3 x 2 pixels.
      const TPoint box[] = {{0, 0}, {3, 0}, {3, 2}, {0, 2}};
      if (shape == 0)
        c.Rectangle(0, 0, 4, 3);
      else
        c.Polygon(box);
      EXPECT_EQ(PictureOf(bmp, Rect(0, 0, 4, 3), kLegend), shape ? t.polygon : t.rectangle)
          << (shape ? "polygon" : "rectangle");
    }
  }
}

TEST(CanvasTest, FillRectUsesTheBrushOnly) {
  TBitmap bmp(4, 4);
  TCanvas& c = *bmp.Canvas();
  c.Brush()->SetStyle(TBrushStyle::bsClear);
  c.FillRect(Rect(0, 0, 4, 4));
  EXPECT_EQ(CountPainted(bmp), 0);
  c.Brush()->SetColor(clBlue);  // a colour makes the brush solid again
  EXPECT_EQ(c.Brush()->Style(), TBrushStyle::bsSolid);
  // Red must not appear in the picture: FillRect has no outline, so the blue reaches the
  // rectangle's edges.
  c.Pen()->SetColor(clRed);
  c.FillRect(Rect(1, 1, 3, 3));
  EXPECT_EQ(PictureOf(bmp, Rect(0, 0, 4, 4), kLegend), Picture({"....", ".bb.", ".bb.", "...."}));
}

TEST(CanvasTest, SystemColoursResolveWhenTheyReachAPixel) {
  TBitmap bmp(3, 1);
  TCanvas& c = *bmp.Canvas();
  c.Pen()->SetColor(clBtnShadow);
  c.MoveTo(0, 0);
  c.LineTo(1, 0);
  // The pen keeps the symbolic clBtnShadow and looks it up at each line. The first LineTo painted
  // pixel 0 with the old value, and the next one paints pixel 1 with the new value.
  SetSysColor(16, 0x123456);
  c.LineTo(2, 0);
  c.SetPixel(2, 0, clHighlight);
  // The system colours are shared state, so they are restored for other tests. Pixels already
  // painted keep the colour they resolved to, which is why the checks can follow.
  ResetSysColors();
  EXPECT_EQ(bmp.PixelAt(0, 0), 0x808080u);
  EXPECT_EQ(bmp.PixelAt(1, 0), 0x123456u);
  EXPECT_EQ(bmp.PixelAt(2, 0), clNavy);
}

// ---- copying -----------------------------------------------------------------------

TEST(CanvasTest, CopyModesCombineWithTheDestination) {
  // Per byte the source is 0x0F and the destination 0x33: and gives 0x03, or gives 0x3F,
  // exclusive-or gives 0x3C. All three bytes of a colour are equal, so channel order cannot affect
  // the result.
  const std::pair<TCopyMode, TColor> cases[] = {
      {TCopyMode::cmSrcCopy, 0x0F0F0F},   {TCopyMode::cmSrcAnd, 0x030303},  {TCopyMode::cmSrcPaint, 0x3F3F3F},
      {TCopyMode::cmSrcInvert, 0x3C3C3C}, {TCopyMode::cmBlackness, 0x000000}, {TCopyMode::cmWhiteness, 0xFFFFFF},
  };
  for (const auto& [mode, expected] : cases) {
    SCOPED_TRACE(static_cast<std::uint32_t>(mode));
    TBitmap src(2, 2), dst(4, 3);
    src.Canvas()->Brush()->SetColor(0x0F0F0F);
    src.Canvas()->FillRect(Rect(0, 0, 2, 2));
    dst.Canvas()->Brush()->SetColor(0x333333);
    dst.Canvas()->FillRect(Rect(0, 0, 4, 3));
    // The mode is taken from the canvas being drawn on, not from the source bitmap's canvas.
    dst.Canvas()->SetCopyMode(mode);
    dst.Canvas()->Draw(1, 1, &src);
    EXPECT_EQ(dst.PixelAt(1, 1), expected);
    EXPECT_EQ(dst.PixelAt(2, 2), expected);
    // The 2 x 2 source drawn at (1, 1) covers columns and rows 1 to 2, so this pixel and (3, 1)
    // must keep the old colour under every mode, including blackness and whiteness.
    EXPECT_EQ(dst.PixelAt(0, 0), 0x333333u);
    EXPECT_EQ(dst.PixelAt(3, 1), 0x333333u);
    // CopyRect of the same area gives the same result.
    TBitmap again(4, 3);
    again.Canvas()->Brush()->SetColor(0x333333);
    again.Canvas()->FillRect(Rect(0, 0, 4, 3));
    again.Canvas()->SetCopyMode(mode);
    again.Canvas()->CopyRect(Rect(1, 1, 3, 3), src.Canvas(), Rect(0, 0, 2, 2));
    EXPECT_EQ(again.ToImage(), dst.ToImage());
  }
}

TEST(CanvasTest, CopyRectStretchesMirrorsAndClips) {
  TBitmap src(4, 2);
  // The rows differ and neither reads the same backwards, so a flip in either direction changes
  // the picture.
  const TColor row0[] = {clRed, clBlue, clBlack, clLime}, row1[] = {clBlack, clBlack, clRed, clRed};
  for (int x = 0; x < 4; ++x) {
    src.Canvas()->SetPixel(x, 0, row0[x]);
    src.Canvas()->SetPixel(x, 1, row1[x]);
  }
  const test::TLegend legend = {{'r', clRed}, {'b', clBlue}, {'#', clBlack}, {'g', clLime}};
  struct Case {
    const char* name;
    // Either rectangle may have its edges swapped, which mirrors the copy along that axis.
    TRect dest, from;
    std::string picture;
  };
  // Halving samples at pixel centres: destination pixel 0 has its centre at 0.5, which is 1.0 in
  // the source, so columns 1 and 3 of row 1 are read, giving "#r". When the source is partly
  // outside, the scale still comes from the full rectangles: stretching -2..2 over eight pixels
  // leaves the first four untouched and shows "rrbb" after them.
  const Case cases[] = {
      {"same size", Rect(0, 0, 4, 2), Rect(0, 0, 4, 2), Picture({"rb#g....", "##rr....", "........", "........"})},
      {"doubled", Rect(0, 0, 8, 4), Rect(0, 0, 4, 2), Picture({"rrbb##gg", "rrbb##gg", "####rrrr", "####rrrr"})},
      {"halved: pixel centres", Rect(0, 0, 2, 1), Rect(0, 0, 4, 2), Picture({"#r......", "........", "........", "........"})},
      {"mirrored", Rect(4, 0, 0, 2), Rect(0, 0, 4, 2), Picture({"g#br....", "rr##....", "........", "........"})},
      {"upside down", Rect(0, 0, 4, 2), Rect(0, 2, 4, 0), Picture({"##rr....", "rb#g....", "........", "........"})},
      {"source partly outside", Rect(0, 0, 4, 2), Rect(2, -1, 6, 1), Picture({"........", "#g......", "........", "........"})},
      {"source left of the bitmap", Rect(0, 0, 4, 2), Rect(-2, 0, 2, 2), Picture({"..rb....", "..##....", "........", "........"})},
      {"stretched, source partly outside", Rect(0, 0, 8, 1), Rect(-2, 0, 2, 1), Picture({"....rrbb", "........", "........", "........"})},
      {"destination partly outside", Rect(6, 3, 10, 5), Rect(0, 0, 4, 2), Picture({"........", "........", "........", "......rb"})},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    TBitmap dst(8, 4);
    dst.Canvas()->CopyRect(t.dest, src.Canvas(), t.from);
    EXPECT_EQ(PictureOf(dst, Rect(0, 0, 8, 4), legend), t.picture);
  }
}

TEST(CanvasTest, CopyWithinOneBitmapReadsTheOriginalPixels) {
  TBitmap bmp(6, 1);
  TCanvas& c = *bmp.Canvas();
  for (int x = 0; x < 3; ++x) c.SetPixel(x, 0, x == 1 ? clRed : clBlack);
  // Source and destination overlap. Copying left to right in place would read pixels already
  // overwritten and give "####..", losing the red one.
  c.CopyRect(Rect(1, 0, 4, 1), &c, Rect(0, 0, 3, 1));
  EXPECT_EQ(PictureOf(bmp, Rect(0, 0, 6, 1), kLegend), "##o#..");
}

TEST(CanvasTest, CopyRectReadsThroughTheSourceCanvasOrigin) {
  TBitmap surface(6, 4);
  surface.Canvas()->SetPixel(3, 2, clBlue);
  TProbeCanvas source;
  // With origin (2, 1), the blue surface pixel (3, 2) is canvas point (1, 1), and that is where it
  // must land in the copy. Reading the surface without the origin would miss it.
  source.SetTarget(&surface, {2, 1}, Rect(2, 1, 6, 4));
  TBitmap dst(2, 2);
  dst.Canvas()->CopyRect(Rect(0, 0, 2, 2), &source, Rect(0, 0, 2, 2));
  EXPECT_EQ(PictureOf(dst, Rect(0, 0, 2, 2), kLegend), Picture({"..", ".b"}));
}

// ---- device pixels ------------------------------------------------------------------

// The ratios a screen may have, each at a few phases (where the bitmap lies on its grid).
struct TScaleCase {
  const char* name;
  TDeviceScale scale;
};
// At a fractional ratio logical pixels grow unevenly: at 1.5 with phase 0, two of them share three
// device pixels, so one is wider than the other. The phase decides which, so code that assumes a
// fixed block size fails here.
const TScaleCase kScales[] = {
    {"1.25", {1.25, {0, 0}}}, {"1.25 at 1, 3", {1.25, {1, 3}}}, {"1.5", {1.5, {0, 0}}},
    {"1.5 at 1, 1", {1.5, {1, 1}}}, {"1.75 at 2, 5", {1.75, {2, 5}}}, {"2", {2, {0, 0}}}, {"3 at 1, 2", {3, {1, 2}}},
};

// `at1` with each logical pixel grown to the device pixels between its edges at `scale`.
QImage Enlarged(const TBitmap& at1, const TDeviceScale& scale) {
  // Expects a source at ratio 1, because it is indexed by logical pixels. Each block ends where
  // the next begins, so the blocks cover the output without gaps or overlaps.
  TBitmap out(at1.Width(), at1.Height());
  out.SetDeviceScale(scale);
  for (int y = 0; y < at1.Height(); ++y)
    for (int x = 0; x < at1.Width(); ++x)
      for (int dy = scale.Y(y); dy < scale.Y(y + 1); ++dy)
        for (int dx = scale.X(x); dx < scale.X(x + 1); ++dx) out.ScanLine(dy)[dx] = at1.ScanLine(y)[x];
  return out.ToImage();
}

TEST(CanvasDevicePixels, LinesRectanglesAndPixelsCoverTheDeviceBlocksOfTheirPixelsAtOne) {
  // Every kind of line (the axes and each octant), outlines, fills, pixels and pen modes,
  // through an origin and a clip.
  const auto draw = [](TCanvas& c) {
    c.Brush()->SetColor(clYellow);
    c.Rectangle(-1, 0, 9, 7);
    c.FillRect(Rect(2, 2, 5, 3));
    c.Pen()->SetColor(clBlue);
    // Several ends lie beyond the clip, so the cut has to be made without changing which pixels
    // the rest of the line passes through.
    const TPoint ends[] = {{8, 1}, {-2, 1}, {3, 9}, {3, -3}, {9, 5}, {7, 9}, {-3, 4}, {0, 9}, {6, -2}, {-2, -1}};
    for (TPoint to : ends) {
      c.MoveTo(3, 3);
      c.LineTo(to.X, to.Y);
    }
    c.SetPixel(0, 6, clRed);
    c.Pen()->SetMode(TPenMode::pmXor);
    c.Pen()->SetColor(clWhite);
    c.Rectangle(4, 4, 10, 6);
  };
  TProbeCanvas one;
  TBitmap at1(12, 9);
  // This run at ratio 1 is the reference. The clip leaves out bitmap row 0 and column 11, so
  // clipping is compared at each ratio as well.
  one.SetTarget(&at1, {1, 1}, Rect(0, 1, 11, 9));
  draw(one);
  for (const TScaleCase& t : kScales) {
    SCOPED_TRACE(t.name);
    TBitmap scaled(12, 9);
    scaled.SetDeviceScale(t.scale);
    TProbeCanvas c;
    c.SetTarget(&scaled, {1, 1}, Rect(0, 1, 11, 9));
    draw(c);
    EXPECT_EQ(scaled.ToImage(), Enlarged(at1, t.scale));
    // The pen position is kept in logical pixels, so the ratio must not change it.
    EXPECT_EQ(c.PenPos(), one.PenPos());
    EXPECT_EQ(c.Pixel(0, 6), clRed);
    // Canvas x 10 is bitmap column 11, which exists but lies just past the clip.
    EXPECT_EQ(c.Pixel(10, 5), clNone) << "outside the clip";
  }
}

TEST(CanvasDevicePixels, ShapesThatMeetAtAnEdgeNeitherGapNorOverlap) {
  // Exclusive-or fills of neighbouring boxes: a device pixel covered twice, or not at all,
  // shows a colour of its own.
  const TRect boxes[] = {Rect(0, 0, 3, 4), Rect(3, 0, 7, 2), Rect(3, 2, 5, 4), Rect(5, 2, 7, 4), Rect(7, 0, 11, 4)};
  // Each box has a single bit of its own. A pixel hit by the first two boxes would differ from
  // white in both 0x000001 and 0x000100, and a missed pixel would stay white.
  const TColor bits[] = {0x000001, 0x000100, 0x010000, 0x000002, 0x000200};
  for (const TScaleCase& t : kScales) {
    SCOPED_TRACE(t.name);
    TBitmap bmp(11, 4);
    bmp.SetDeviceScale(t.scale);
    TCanvas& c = *bmp.Canvas();
    // The pen's mode governs the brush fill too: the check below expects the inside and the
    // outline alike to be white combined with the box's bit.
    c.Pen()->SetMode(TPenMode::pmXor);
    for (int i = 0; i < 5; ++i) {
      c.Pen()->SetColor(bits[i]);
      c.Brush()->SetColor(bits[i]);
      c.Rectangle(boxes[i]);
    }
    // Checked after all boxes are drawn, so a later box spilling into an earlier one is caught as
    // well.
    for (int i = 0; i < 5; ++i) {
      const TRect d = t.scale.Map(boxes[i]);
      for (int y = d.Top; y < d.Bottom; ++y)
        for (int x = d.Left; x < d.Right; ++x) ASSERT_EQ(bmp.PixelAt(x, y), clWhite ^ bits[i]) << x << "," << y;
    }
  }
}

TEST(CanvasDevicePixels, EllipsesAndPolygonInsidesAreTracedAtDeviceResolution) {
  TBitmap bmp(20, 14);
  bmp.SetDeviceScale({2, {}});
  TCanvas& c = *bmp.Canvas();
  c.Pen()->SetColor(clBlue);
  c.Brush()->SetColor(clRed);
  c.Ellipse(0, 0, 20, 14);
  // Inside and outline together are the ellipse in the device box; the outline is the part
  // outside the ellipse of the box moved in by one logical pixel.
  const TRect outer{0, 0, 40, 28}, inner{2, 2, 38, 26};
  bool finerThanBlocks = false;
  for (int y = 0; y < 28; ++y) {
    // A row the inner ellipse does not reach has no span, and then every pixel of the outer span
    // counts as outline.
    const auto row = EllipseRowSpan(outer, y), in = EllipseRowSpan(inner, y);
    for (int x = 0; x < 40; ++x) {
      const bool inside = row && x >= row->Left && x < row->Right;
      const bool ring = inside && !(in && x >= in->Left && x < in->Right);
      ASSERT_EQ(bmp.PixelAt(x, y), !inside ? clWhite : ring ? clBlue : clRed) << x << "," << y;
    }
    // Device rows y and y + 1, with y even, belong to the same logical row. If their spans differ,
    // the curve was not made by doubling pixels.
    if (y % 2 == 0 && row != EllipseRowSpan(outer, y + 1)) finerThanBlocks = true;
  }
  EXPECT_TRUE(finerThanBlocks) << "the curve steps by device pixels, not by doubled ones";

  // A slanted polygon edge steps by device pixels too; its outline stays a logical pixel wide.
  TBitmap tri(10, 10);
  tri.SetDeviceScale({2, {}});
  const TPoint points[] = {{0, 0}, {9, 0}, {0, 7}};
  tri.Canvas()->Pen()->SetColor(clBlue);
  tri.Canvas()->Brush()->SetColor(clRed);
  tri.Canvas()->Polygon(points);
  // The same corners times two, used to compute the fill spans independently of the canvas.
  const TPoint device[] = {{0, 0}, {18, 0}, {0, 14}};
  // Rows and span ends near the outline are skipped, since the pen covers them in blue. What is
  // left must be plain brush colour.
  for (int y = 2; y < 12; ++y)
    for (const TSpan& span : PolygonRowSpans(device, y))
      for (int x = span.Left + 2; x < span.Right - 3; ++x) ASSERT_EQ(tri.PixelAt(x, y), clRed) << x << "," << y;
  // At ratio 2 the one-pixel outline covers device columns 0 and 1, and the fill starts at column
  // 2.
  EXPECT_EQ(tri.PixelAt(0, 5), clBlue);
  EXPECT_EQ(tri.PixelAt(1, 5), clBlue);
  EXPECT_EQ(tri.PixelAt(2, 5), clRed);
}

TEST(CanvasDevicePixels, BitmapsOfTheSameGridCopyPixelForPixelOthersByNearestPixel) {
  TBitmap surface(20, 10);
  surface.SetDeviceScale({1.5, {3, 0}});
  TCanvas& c = *surface.Canvas();
  // A bitmap made for canvas point (5, 2): its device pixels land there one to one.
  TBitmap piece(7, 4);
  // The scale is taken at the target point so that the piece's pixel edges round as the surface's
  // do there. Seven logical pixels at 1.5 are 10.5 device pixels, so with another phase the widths
  // could come out as 10 and 11.
  piece.SetDeviceScale(c.DeviceScaleAt({5, 2}));
  // Every device pixel gets a colour made from its own position, so a copy that is shifted or
  // resampled shows up. With at most 11 columns and 6 rows, the products stay within a byte.
  for (int y = 0; y < piece.DeviceHeight(); ++y)
    for (int x = 0; x < piece.DeviceWidth(); ++x) piece.ScanLine(y)[x] = PixelOf(RGB(x * 20, y * 30, 7));
  c.Draw(5, 2, &piece);
  const TRect at = c.DeviceRect(Rect(5, 2, 12, 6));
  // These sizes must agree before the loops below, which use the piece's size to index the
  // surface.
  ASSERT_EQ(at.Width(), piece.DeviceWidth());
  ASSERT_EQ(at.Height(), piece.DeviceHeight());
  for (int y = 0; y < piece.DeviceHeight(); ++y)
    for (int x = 0; x < piece.DeviceWidth(); ++x)
      ASSERT_EQ(surface.PixelAt(at.Left + x, at.Top + y), piece.PixelAt(x, y)) << x << "," << y;

  // A bitmap of ratio 1 grows as pixel art.
  TBitmap art(2, 1);
  art.Canvas()->SetPixel(0, 0, clRed);
  art.Canvas()->SetPixel(1, 0, clBlue);
  TBitmap doubled(4, 2);
  doubled.SetDeviceScale({2, {}});
  // Logical (1, 1) to (3, 2) becomes device (2, 2) to (6, 4), so each source pixel turns into a 2
  // x 2 block.
  doubled.Canvas()->Draw(1, 1, &art);
  EXPECT_EQ(PictureOf(doubled, Rect(0, 0, 8, 4), kLegend), Picture({"........", "........", "..oobb..", "..oobb.."}));
}

TEST(CanvasDevicePixels, WritePixelsHandsTheDevicePixelsOfTheArea) {
  TBitmap bmp(10, 6);
  bmp.SetDeviceScale({1.5, {0, 0}});
  TProbeCanvas c;
  c.SetTarget(&bmp, {1, 1}, Rect(0, 0, 8, 6));
  TSurface seen;
  ASSERT_TRUE(c.WritePixels(Rect(2, 1, 20, 3), [&](const TSurface& s) {
    // Kept so that the clip can be compared after the call; the pixels themselves are written
    // inside the callback.
    seen = s;
    FillRect(s, s.Clip, PixelOf(clRed));
  }));
  EXPECT_EQ(seen.Clip, c.DeviceRect(Rect(2, 1, 7, 3)));  // cut by the clip at canvas x 7
  TBitmap expected(10, 6);
  expected.SetDeviceScale({1.5, {0, 0}});
  expected.Canvas()->Brush()->SetColor(clRed);
  // The same area in bitmap coordinates: origin (1, 1) moves (2, 1, 20, 3) to (3, 2, 21, 4), and
  // the clip cuts the right edge to 8.
  expected.Canvas()->FillRect(Rect(3, 2, 8, 4));
  EXPECT_EQ(bmp.ToImage(), expected.ToImage());
  // The change is reported in logical bitmap coordinates, although the callback worked on device
  // pixels.
  EXPECT_EQ(c.changes.back(), Rect(3, 2, 8, 4));
}

// ---- pen, brush and class information ------------------------------------------------

TEST(CanvasTest, PenAndBrushAssignAndPublishTheirProperties) {
  TPen pen, other;
  other.SetColor(clRed);
  other.SetMode(TPenMode::pmXor);
  other.SetStyle(TPenStyle::psDot);
  other.SetWidth(3);
  pen.Assign(&other);
  EXPECT_EQ(pen.Color(), clRed);
  EXPECT_EQ(pen.Mode(), TPenMode::pmXor);
  EXPECT_EQ(pen.Style(), TPenStyle::psDot);
  EXPECT_EQ(pen.Width(), 3);

  TBrush brush;
  brush.SetStyle(TBrushStyle::bsClear);
  TBrush copy;
  copy.Assign(&brush);
  EXPECT_EQ(copy.Style(), TBrushStyle::bsClear);
  // Both classes have a colour and a style, but assigning across them is refused rather than
  // copying what they share.
  EXPECT_THROW(pen.Assign(&brush), EConvertError);
  try {
    brush.Assign(&pen);
  } catch (const EConvertError& e) {
    // The message names the source class first and then the destination.
    EXPECT_STREQ(e.what(), "Cannot assign a TPen to a TBrush");
  }

  const TClassInfo& penInfo = TPen::StaticClass();
  EXPECT_EQ(pen.ClassName(), "TPen");
  std::vector<std::string_view> names;
  for (const TPropInfo& p : penInfo.Properties()) names.push_back(p.Name);
  // Compared in order, so adding, renaming or reordering a published property fails here.
  EXPECT_EQ(names, (std::vector<std::string_view>{"Color", "Mode", "Style", "Width"}));
  const TPropInfo* mode = penInfo.FindProperty("Mode");
  ASSERT_NE(mode, nullptr);
  // Looks the value up by name and checks that the name table lines up with the enum's numbering.
  EXPECT_EQ(mode->Enum->Ordinal("pmNotXor"), static_cast<int>(TPenMode::pmNotXor));
  TPen fresh;
  EXPECT_FALSE(mode->ShouldWrite(fresh)) << "pmCopy is the default";
  // An enum property is set through its ordinal as a 64-bit integer. Once it differs from the
  // default, ShouldWrite turns true.
  mode->Set(fresh, std::int64_t{static_cast<int>(TPenMode::pmMask)});
  EXPECT_EQ(fresh.Mode(), TPenMode::pmMask);
  EXPECT_TRUE(mode->ShouldWrite(fresh));

  const TPropInfo* style = TBrush::StaticClass().FindProperty("Style");
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->Enum->Names.size(), 8u);
  EXPECT_TRUE(TBrush::StaticClass().InheritsFrom(TPersistent::StaticClass()));
  EXPECT_EQ(TCanvas::StaticClass().Name(), "TCanvas");
}

}  // namespace
}  // namespace qtk
