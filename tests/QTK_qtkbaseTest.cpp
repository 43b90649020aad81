/*
 * Checks frame drawing pixel by pixel: bitmaps are painted through their canvas and compared with
 * letter pictures, single pixels or a second drawing. Five distinct marker colours, mapped to
 * letters by one shared legend, show which colour argument reached each pixel. At 10 x 7 the
 * expected pictures come from a ring template; for boxes of one to four pixels a side they come
 * from a small line simulator, since strokes overlap there. The scaled test needs no picture, as
 * it compares a scaled bitmap with an unscaled one.
 */
#include "QTK_qtkbase.h"

#include <gtest/gtest.h>

#include "Bitmap.h"
#include "PixelTestUtil.h"

using namespace qtk;
using namespace qtk::test;

namespace {

constexpr TColor kHighlight = 0x0000FF, kLight = 0x00FF00, kShadow = 0xFF0000, kDark = 0x00FFFF, kSimple = 0xFF00FF;
const TLegend kLegend = {{'H', kHighlight}, {'L', kLight}, {'S', kShadow}, {'K', kDark}, {'M', kSimple}};

// The 10 x 7 frame in ring letters: A outer top/left, B outer bottom/right, C inner
// top/left, D inner bottom/right.
const char* const kRings[] = {"AAAAAAAAAA", "ACCCCCCCCB", "AC......DB", "AC......DB",
                              "AC......DB", "ADDDDDDDDB", "BBBBBBBBBB"};

// Fills the ring template with one letter per ring half, keeping the dots of the interior. A
// newline goes before each row but the first, so the result has no trailing newline to upset the
// string comparison.
std::string RingPicture(char a, char b, char c, char d) {
  std::string out;
  for (const char* row : kRings) {
    if (!out.empty()) out += '\n';
    for (const char* p = row; *p; ++p) {
      switch (*p) {
        case 'A': out += a; break;
        case 'B': out += b; break;
        case 'C': out += c; break;
        case 'D': out += d; break;
        default: out += *p;
      }
    }
  }
  return out;
}

// The box corners are inclusive while the picture rectangle is exclusive: a 10 x 7 bitmap is
// filled by the box 0, 0, 9, 6 but read back with 0, 0, 10, 7.
std::string Draw(TFrameStyle style, const TRect& box, int width, int height) {
  TBitmap bmp(width, height);
  DrawFrame(bmp.Canvas(), style, box.Left, box.Top, box.Right, box.Bottom, kHighlight, kLight, kShadow, kDark,
            kSimple);
  return PictureOf(bmp, Rect(0, 0, width, height), kLegend);
}

struct FrameCase {
  // Becomes the suffix of the generated test name, so it must be unique and hold only letters,
  // digits or underscores.
  const char* name;
  TFrameStyle style;
  std::string picture;
};

class DrawFrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(DrawFrameTest, PaintsTheTenBySevenPicture) {
  EXPECT_EQ(Draw(GetParam().style, Rect(0, 0, 9, 6), 10, 7), GetParam().picture);
}

// Letters are given in the order A, B, C, D. Embossed and Engraved use just highlight and shadow,
// with the two swapped, whereas Lowered and Raised use four colours. The value 9 lies outside the
// styles listed here and must paint nothing.
INSTANTIATE_TEST_SUITE_P(
    Styles, DrawFrameTest,
    ::testing::Values(
        FrameCase{"None", TFrameStyle::fsNone, RingPicture('.', '.', '.', '.')},
        FrameCase{"Simple", TFrameStyle::fsSimple,
                  Picture({"MMMMMMMMMM", "M........M", "M........M", "M........M", "M........M", "M........M",
                           "MMMMMMMMMM"})},
        FrameCase{"Lowered", TFrameStyle::fsLowered, RingPicture('S', 'H', 'K', 'L')},
        FrameCase{"Raised", TFrameStyle::fsRaised, RingPicture('H', 'K', 'L', 'S')},
        FrameCase{"Embossed", TFrameStyle::fsEmbossed, RingPicture('H', 'S', 'S', 'H')},
        FrameCase{"Engraved", TFrameStyle::fsEngraved, RingPicture('S', 'H', 'H', 'S')},
        FrameCase{"OutOfRange", static_cast<TFrameStyle>(9), RingPicture('.', '.', '.', '.')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrawFrame, RaisedWithTheComponentsColours) {
  TBitmap bmp(10, 7);
  DrawStandardFrame(bmp.Canvas(), TFrameStyle::fsRaised, 10, 7);
  // The four pixels are the corners where two strokes of a ring meet, one for each colour: top
  // right belongs to the top/left half, bottom left to the bottom/right half, in both rings.
  EXPECT_EQ(bmp.PixelAt(9, 0), clWhite);
  EXPECT_EQ(bmp.PixelAt(0, 6), clBlack);
  EXPECT_EQ(bmp.PixelAt(8, 1), clSilver);
  EXPECT_EQ(bmp.PixelAt(1, 5), clGray);
}

TEST(DrawFrame, NoneLeavesTheCanvasAlone) {
  TBitmap bmp(4, 4);
  TCanvas* canvas = bmp.Canvas();
  // A distinct pen colour and position are set first, because a stray MoveTo or pen change paints
  // nothing and the pixel count alone would miss it.
  canvas->Pen()->SetColor(clRed);
  canvas->MoveTo(2, 3);
  DrawFrame(canvas, TFrameStyle::fsNone, 0, 0, 3, 3, kHighlight, kLight, kShadow, kDark, kSimple);
  EXPECT_EQ(canvas->Pen()->Color(), clRed);
  EXPECT_EQ(canvas->PenPos(), (TPoint{2, 3}));
  EXPECT_EQ(CountPainted(bmp), 0);
}

// Replays the bevel strokes with axis-aligned lines that leave out their end pixel: the
// reference for frames too small for separate rings, where the stroke order decides.
std::string ReferenceBevel(int w, int h, char a, char b, char c, char d) {
  std::vector<std::string> rows(h + 2, std::string(w + 2, '.'));  // one pixel of margin
  int px = 0, py = 0;
  char pen = '.';
  auto move = [&](int x, int y) { px = x; py = y; };
  // Steps by the sign of each distance, so it ends only for horizontal or vertical lines; a
  // zero-length line paints nothing. Strokes may run beyond the margin, hence the bounds check
  // before writing.
  auto line = [&](int x, int y) {
    const int dx = (x > px) - (x < px), dy = (y > py) - (y < py);
    for (int cx = px, cy = py; cx != x || cy != y; cx += dx, cy += dy)
      if (cx >= -1 && cx <= w && cy >= -1 && cy <= h) rows[cy + 1][cx + 1] = pen;
    move(x, y);
  };
  const int l = 0, t = 0, r = w - 1, bt = h - 1;
  // Each later stroke overwrites earlier ones. For 1 x 1, the second line here paints pixel 0,0 in
  // a, then the b stroke towards l - 1 repaints it, so b remains; the c and d strokes land in the
  // margin.
  pen = a, move(l, bt), line(l, t), line(r + 1, t);
  move(r, t + 1), pen = b, line(r, bt), line(l - 1, bt);
  pen = c, move(l + 1, bt - 1), line(l + 1, t + 1), line(r, t + 1);
  move(r - 1, t + 2), pen = d, line(r - 1, bt - 1), line(l, bt - 1);
  std::string out;
  for (const std::string& row : rows) out += (out.empty() ? "" : "\n") + row;
  return out;
}

TEST(DrawFrame, SmallRectanglesFollowTheStrokeOrder) {
  for (int w = 1; w <= 4; ++w)
    for (int h = 1; h <= 4; ++h) {
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
      // The margin makes strokes that leave the box visible. The box starts at 1, so its inclusive
      // right and bottom edges are w and h.
      TBitmap bmp(w + 2, h + 2);
      DrawFrame(bmp.Canvas(), TFrameStyle::fsRaised, 1, 1, w, h, kHighlight, kLight, kShadow, kDark, kSimple);
      EXPECT_EQ(PictureOf(bmp, Rect(0, 0, w + 2, h + 2), kLegend), ReferenceBevel(w, h, 'H', 'K', 'L', 'S'));
    }
}


// On a screen of another device pixel ratio each line of a frame is as wide as the device
// pixels between its logical edges (r at a whole ratio r), in exactly its colour: the
// ten by seven picture with each pixel grown to its block.
TEST(DrawFrame, AtADeviceRatioEachLineCoversItsDevicePixelsInItsColour) {
  const TDeviceScale scales[] = {{1.5, {0, 0}}, {1.5, {1, 1}}, {2, {0, 0}}, {3, {0, 0}}};
  for (const TDeviceScale& scale : scales)
    for (TFrameStyle style : {TFrameStyle::fsSimple, TFrameStyle::fsRaised, TFrameStyle::fsEngraved}) {
      SCOPED_TRACE(testing::Message() << scale.Ratio << " at phase " << scale.Phase.X << ", style "
                                      << static_cast<int>(style));
      TBitmap at1(10, 7), scaled(10, 7);
      // Must precede the drawing, so that the frame is painted at this scale.
      scaled.SetDeviceScale(scale);
      for (TBitmap* bmp : {&at1, &scaled})
        DrawFrame(bmp->Canvas(), style, 0, 0, 9, 6, kHighlight, kLight, kShadow, kDark, kSimple);
      // Loops over logical pixels and, inside each, over the device pixels from its own edge up to
      // the next one's. At ratio 2, logical 4,0 covers columns 8 to 9 and rows 0 to 1. The first
      // mismatch ends the whole test.
      for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 10; ++x)
          for (int dy = scale.Y(y); dy < scale.Y(y + 1); ++dy)
            for (int dx = scale.X(x); dx < scale.X(x + 1); ++dx)
              ASSERT_EQ(scaled.PixelAt(dx, dy), at1.PixelAt(x, y)) << "logical " << x << "," << y;
      // Uses fixed device coordinates, so it does not depend on the scale's own edge mapping as
      // the loop above does. For fsSimple, row 2 is the unpainted interior instead of an inner
      // ring.
      if (scale.Ratio == 2) {  // the top line: rows 0 and 1 in the outer colour, then the inner one
        const TColor outer = at1.PixelAt(4, 0);
        EXPECT_EQ(scaled.PixelAt(8, 0), outer);
        EXPECT_EQ(scaled.PixelAt(8, 1), outer);
        EXPECT_NE(scaled.PixelAt(8, 2), outer);
      }
    }
}

}  // namespace
