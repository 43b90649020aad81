// The on/off button: its glyph strips and cells, placement, the group protocol, real mouse
// input with the hot area and the speed mode, copying, form files, and its paint on a
// real parent surface (opaque and see-through, texts, disabled look).
#include "QTK_onoffbut.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "FormReader.h"
#include "FormWriter.h"
#include "Forms.h"
#include "Palettes.h"
#include "PixelTestUtil.h"
#include "QTK_gradfl.h"
#include "StdCtrls.h"

// The compiled-in strips can be taken away and given back, to see a strip go missing.
static void RemoveGlyphStrips() { Q_CLEANUP_RESOURCE(glyph_strips); }
// Both functions stand at global scope, above the namespaces, because Qt's resource macros declare
// an external function by name and would look for it inside a namespace they are used in.
// Registration is process-wide, so a test that removes the strips has to restore them before it
// ends, or later tests that load a strip would fail.
static void RestoreGlyphStrips() { Q_INIT_RESOURCE(glyph_strips); }

namespace qtk {
namespace {

using fixture::THost;
using test::CountPainted;
using test::PaintedBounds;
using enum TOnOffButStyle;

// The comparisons below are exact: a pixel one bit away from the key counts as an ordinary colour.
constexpr TColor kKey = kGlyphKeyColor;

// True as soon as two channels differ at all, so it tells exact greys from everything else. The
// key itself is not grey, which is why callers rule it out first.
bool Saturated(TColor c) { return GetRValue(c) != GetGValue(c) || GetGValue(c) != GetBValue(c); }

// ---- glyph strips ------------------------------------------------------------------------

struct StyleRow {
  // The size is that of one cell, not of the strip, which holds two cells across and two down.
  TOnOffButStyle style;
  int w, h;
  // Set when at least one pixel in the four cells together has the key colour; a style without it
  // must have none in any cell.
  bool keyed;
};
// Cell sizes and key columns of every style.
const StyleRow kStyles[] = {
    {oobsUser, 20, 20, false},          {oobsCheckbox, 16, 16, false},     {oobsRadioBut, 14, 14, true},
    {oobsSlideTB, 18, 30, false},       {oobsSlideLR, 30, 18, false},      {oobsColSlideTB, 18, 30, false},
    {oobsColSlideLR, 30, 18, false},    {oobsLedRedGreen, 14, 14, true},   {oobsArrowTopRgt, 25, 25, true},
    {oobsArrowUpDown, 25, 25, true},    {oobsArrowLeftRight, 25, 25, true}, {oobsTrafficLPed, 31, 31, false},
    {oobsBeveledLed, 17, 17, false},    {oobsSmileyYellow, 18, 18, true},  {oobsSmileyRedGrn, 18, 18, true},
    {oobsBulb, 39, 49, true},           {oobsButLamp, 49, 24, false},      {oobsHDLeft, 48, 16, true},
    {oobsHDRight, 48, 16, true},        {oobsUser1, 24, 24, false},        {oobsUser2, 24, 24, false},
    {oobsUser3, 24, 24, false},         {oobsUser4, 24, 24, false},        {oobsUser5, 24, 24, false},
};

// The cell index is built from two bits: on adds 2 and enabled adds 1. So 0 is off and disabled, 1
// off and enabled, 2 on and disabled, 3 on and enabled. One button walks through all the styles,
// so each style write also has to replace the cells of the one before.
TEST(OnOffButGlyphs, EveryStyleLoadsFourCellsOfItsSizeWithKeyOnlyWhereTheTableSaysSo) {
  TOnOffBut but(nullptr);
  for (const StyleRow& row : kStyles) {
    const std::string name(OnOffButStyleInfo().Names[static_cast<int>(row.style)]);
    SCOPED_TRACE(name);
    but.SetButtonStyle(row.style);
    EXPECT_EQ(but.GlyphWidth(), row.w);
    EXPECT_EQ(but.GlyphHeight(), row.h);
    // Summed over all four cells, since the table's flag speaks of the style as a whole and not of
    // a single cell.
    int keyPixels = 0;
    for (int i = 0; i < 4; ++i) {
      const TBitmap& cell = but.CellImage(i);
      // A size mismatch ends the test here, because the loops below index the cell by the table's
      // width and height.
      ASSERT_EQ(cell.Width(), row.w);
      ASSERT_EQ(cell.Height(), row.h);
      const bool enabled = i % 2 == 1;
      int saturated = 0;
      for (int y = 0; y < row.h; ++y)
        for (int x = 0; x < row.w; ++x) {
          const TColor c = cell.PixelAt(x, y);
          // The comparison yields 0 or 1, so adding it counts the matching pixels without a
          // branch.
          keyPixels += c == kKey;
          saturated += c != kKey && Saturated(c);
        }
      // A disabled look may hold greys and the key but no hue; enabled cells are free to have
      // either, so they are not checked.
      if (!enabled) {
        EXPECT_EQ(saturated, 0) << "disabled cell " << i;
      }
    }
    EXPECT_EQ(keyPixels > 0, row.keyed);
    if (row.style != oobsUser) {  // on and off differ, the enabled and disabled looks too
      // Stops at the first pixel that differs and walks by the size of the first bitmap alone.
      // That is in range for the second one because all four cells were asserted to have the same
      // size above.
      auto differ = [](const TBitmap& a, const TBitmap& b) {
        for (int y = 0; y < a.Height(); ++y)
          for (int x = 0; x < a.Width(); ++x)
            if (a.PixelAt(x, y) != b.PixelAt(x, y)) return true;
        return false;
      };
      EXPECT_TRUE(differ(but.CellImage(3), but.CellImage(1)));
      EXPECT_TRUE(differ(but.CellImage(3), but.CellImage(2)));
    }
  }
}

// No key pixel touches a pixel that is neither key nor grey-neutral: edges were blended
// against grey, so a key pixel's neighbours carry no pink.
TEST(OnOffButGlyphs, KeyedEdgesBlendAgainstNeutralNotTheKey) {
  TOnOffBut but(nullptr);
  for (const StyleRow& row : kStyles) {
    if (!row.keyed) continue;
    but.SetButtonStyle(row.style);
    // The look of a button that is on and enabled stands for the style here; the other three cells
    // are not examined.
    const TBitmap& cell = but.CellImage(3);
    for (int y = 0; y < cell.Height(); ++y)
      for (int x = 0; x < cell.Width(); ++x) {
        const TColor c = cell.PixelAt(x, y);
        if (c == kKey) continue;
        // Pink tint: red and blue both well above green, like the key.
        const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
        // All three conditions together make a pink: 200, 150, 195 fails the test, since red and
        // blue exceed green by more than 20 and lie only 5 apart. 200, 150, 180 passes, because
        // red and blue differ by 20 and the colour leans to red.
        EXPECT_FALSE(r > g + 20 && b > g + 20 && std::abs(r - b) < 12)
            << OnOffButStyleInfo().Names[static_cast<int>(row.style)] << " " << x << "," << y;
      }
  }
}

// The weights add up to 1000, so black gives 0 and white 255 and the result stays in the range of
// a channel. The division truncates: pure red gives 76245 / 1000 = 76.
int Luminance(TColor c) { return (299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c)) / 1000; }

// The radio button reads as one on light and on dark parents: along every ray from its centre
// the white well is closed by a dark ring, and the ring by a light rim before the key. A
// parent of either kind thus meets a contrasting edge all the way round.
TEST(OnOffButGlyphs, TheRadioButtonsRingAndRimGoAllTheWayRound) {
  TOnOffBut but(nullptr);
  but.SetButtonStyle(oobsRadioBut);
  // The two enabled cells, on and off. The disabled ones are grey by design and are not held to
  // this contrast.
  for (int index : {3, 1}) {
    const TBitmap& cell = but.CellImage(index);
    // For a cell 14 wide this is 7.0, the corner shared by the four middle pixels, so the rays run
    // evenly to all sides.
    const double centre = cell.Width() / 2.0;
    for (int step = 0; step < 64; ++step) {
      // The arc cosine of -1 is pi, so 64 steps go once around, 5.625 degrees apart.
      const double angle = step * 2 * std::acos(-1.0) / 64;
      // Dark enough to stand out on white, then light enough to stand out on black and on
      // the ring.
      enum { Well, Ring, Rim } reached = Well;
      // Starts at the lightest possible value so that the first dark pixel replaces it; afterwards
      // it holds the darkest pixel met on this ray.
      int ring = 255;
      // The ray begins 3 pixels out, past the middle of the well. For a 14 pixel cell it could run
      // to 10.5, beyond the corner at about 9.9, so it ends at the cell's edge or at the key and
      // not by running out of length. Quarter pixel steps visit a pixel several times, which does
      // no harm.
      for (double r = 3; r < centre * 1.5; r += 0.25) {
        const int x = static_cast<int>(std::floor(centre + r * std::cos(angle)));
        const int y = static_cast<int>(std::floor(centre + r * std::sin(angle)));
        // The key marks the end of the picture. A ray that gets here while still in the well or
        // the ring leaves the state short of the rim and fails below.
        if (x < 0 || y < 0 || x >= cell.Width() || y >= cell.Height() || cell.PixelAt(x, y) == kKey) break;
        const int lum = Luminance(cell.PixelAt(x, y));
        // Dark pixels count until the rim is reached, so the ring may be several pixels thick and
        // its darkest one sets the measure. Once the rim is found, later dark pixels do not undo
        // it.
        if (reached != Rim && lum < 150) {
          reached = Ring;
          ring = std::min(ring, lum);
        }
        // The rim must be light in itself and also clearly lighter than the ring: a ring of 80
        // asks for 150, a ring of 120 asks for 170. The test comes after the ring's own update, so
        // one pixel cannot be both, as it would have to be 50 lighter than itself.
        if (reached == Ring && lum >= std::max(150, ring + 50)) reached = Rim;
      }
      EXPECT_EQ(reached, Rim) << "cell " << index << ", ray " << step << " of 64";
    }
  }
}

// The pedestrian light's figures keep their arms apart from the torso: some row of each
// enabled cell crosses the figure three times (arm, torso, arm).
TEST(OnOffButGlyphs, ThePedestriansArmsStandApartFromTheTorso) {
  TOnOffBut but(nullptr);
  but.SetButtonStyle(oobsTrafficLPed);
  for (int index : {3, 1}) {
    const TBitmap& cell = but.CellImage(index);
    int most = 0;
    for (int y = 0; y < cell.Height(); ++y) {
      int runs = 0;
      bool inside = false;
      for (int x = 0; x < cell.Width(); ++x) {
        const TColor c = cell.PixelAt(x, y);
        // Lit means strong red or green with little blue, so white and grey parts of the lamp do
        // not count as figure.
        const bool lit = std::max({GetRValue(c), GetGValue(c)}) > 160 && GetBValue(c) < 128;  // red or green
        // A run is counted where a lit pixel follows an unlit one, so this has to come before the
        // state is updated. A row of unlit, lit, lit, unlit, lit, unlit, lit gives 1, 2 and 3 at
        // its second, fifth and seventh pixel.
        runs += lit && !inside;
        inside = lit;
      }
      // The best row decides; the others may cross the figure fewer times, as they do at the head,
      // for instance.
      most = std::max(most, runs);
    }
    EXPECT_GE(most, 3) << "cell " << index;
  }
}

// Runs the generator into a directory that is deleted with the test and compares its files byte
// for byte with those in the source tree. After a change to the generator the strips must
// therefore be generated and stored again, or this fails.
TEST(OnOffButGlyphs, AFreshGeneratorRunReproducesTheCommittedStrips) {
  QTemporaryDir dir;
  QProcess p;
  p.start(QStringLiteral(QTK_GLYPHS_PATH), {dir.path()});
  // The limit is in milliseconds, so the generator has one minute. The assertion comes before the
  // exit code is read because that code means nothing for a process still running.
  ASSERT_TRUE(p.waitForFinished(60000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  int strips = 0;
  // Style value 0 is left out. The other 23 come as three files, the plain one and those for two
  // and three device pixels, which makes the 69 counted at the end.
  for (int s = 1; s < 24; ++s)
    for (const char* set : {"", "@2x", "@3x"}) {
      const QString name = QString::fromUtf8(GlyphStripName(static_cast<TOnOffButStyle>(s)).data()) + set + ".bmp";
      // The directory macro is joined to the slash as adjacent string literals, so the build has
      // to define it as a quoted string.
      QFile fresh(dir.filePath(name)), committed(QStringLiteral(QTK_GLYPHS_DIR "/") + name);
      ASSERT_TRUE(fresh.open(QIODevice::ReadOnly)) << name.toStdString();
      ASSERT_TRUE(committed.open(QIODevice::ReadOnly)) << name.toStdString();
      // The comparison sits inside EXPECT_TRUE so that a mismatch reports the file's name and not
      // the bytes of two images.
      EXPECT_TRUE(fresh.readAll() == committed.readAll()) << name.toStdString();
      ++strips;
    }
  EXPECT_EQ(strips, 3 * 23);
}

// Halving rounds down: 33 x 31 gives cells of 16 x 15, and the odd last column and row, painted
// with 99 here, belong to no cell. The order is also fixed: the left half is on and the right half
// off, the top half enabled and the bottom half disabled.
TEST(OnOffButGlyphs, OddAndTinyStripsAreCutByHalves) {
  TOnOffBut but(nullptr);
  TBitmap strip(33, 31);
  // A distinct colour per quadrant shows which part went to which cell.
  for (int y = 0; y < 31; ++y)
    for (int x = 0; x < 33; ++x) strip.ScanLine(y)[x] = PixelOf(RGB(x < 16 ? 10 : x < 32 ? 20 : 99, y < 15 ? 1 : y < 30 ? 2 : 99, 0));
  but.CutGlyphStrip(strip);
  EXPECT_EQ(but.GlyphWidth(), 16);
  EXPECT_EQ(but.GlyphHeight(), 15);
  // Listed by cell index: 0 is the lower right quadrant, 1 the upper right, 2 the lower left and 3
  // the upper left.
  const TColor expected[4] = {RGB(20, 2, 0), RGB(20, 1, 0), RGB(10, 2, 0), RGB(10, 1, 0)};
  for (int i = 0; i < 4; ++i) {
    const TBitmap& cell = but.CellImage(i);
    ASSERT_EQ(cell.Width(), 16);
    ASSERT_EQ(cell.Height(), 15);
    // The helper counts pixels that differ from the colour it is given, so zero means the whole
    // cell has the quadrant's colour.
    EXPECT_EQ(CountPainted(cell, expected[i]), 0) << "cell " << i;  // the last column and row never show
  }
  // One pixel halves to nothing. The cut must accept that and leave four empty cells with a size
  // of 0 x 0, and not fail or keep the previous cells.
  TBitmap tiny(1, 1);
  but.CutGlyphStrip(tiny);
  EXPECT_EQ(but.GlyphWidth(), 0);
  EXPECT_EQ(but.GlyphHeight(), 0);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(but.CellImage(i).Empty());
}

TEST(OnOffButGlyphs, UserStyleIsTheDrawnCrossAndCircleAndSwitchingBackReloads) {
  TOnOffBut but(nullptr);
  but.SetButtonStyle(oobsUser);
  ASSERT_EQ(but.GlyphWidth(), 20);
  const TBitmap& cross = but.CellImage(1);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      // The second diagonal is one pixel off the corners: at x 0 it would need y 20, which is
      // outside the cell, so it runs from 1,19 to 19,1. The first one fills the true diagonal from
      // 0,0 to 19,19.
      const bool onLine = x == y || (x + y == 20);
      EXPECT_EQ(cross.PixelAt(x, y), onLine ? clBlack : clWhite) << x << "," << y;
    }
  const TBitmap& circle = but.CellImage(3);
  // Right and bottom are exclusive, so the circle covers pixels 5 to 14 both ways.
  EXPECT_EQ(PaintedBounds(circle), Rect(5, 5, 15, 15));
  EXPECT_EQ(circle.PixelAt(10, 10), clWhite);  // filled white inside a black outline
  EXPECT_EQ(circle.PixelAt(10, 5), clBlack);
  // The two disabled cells are plain white; the drawn style has no disabled picture.
  EXPECT_EQ(CountPainted(but.CellImage(0)), 0);
  EXPECT_EQ(CountPainted(but.CellImage(2)), 0);
  but.SetButtonStyle(oobsCheckbox);
  EXPECT_EQ(but.GlyphWidth(), 16);
  EXPECT_EQ(but.CellImage(3).Width(), 16);
}


// Buttons of a style show one copy of its cells; a strip a program cuts is that button's own,
// and a copy of the button shares it.
TEST(OnOffButGlyphs, ButtonsOfAStyleShareItsCellsAndAProgramsStripIsItsOwn) {
  TOnOffBut a(nullptr), b(nullptr), c(nullptr);
  for (TOnOffBut* but : {&a, &b}) but->SetButtonStyle(oobsBulb);
  // Addresses are compared, not pixels: two buttons of one style must refer to the same bitmap, so
  // a style's cells are held once however many buttons show it.
  EXPECT_EQ(&a.CellImage(3), &b.CellImage(3));
  c.SetButtonStyle(oobsUser);
  b.SetButtonStyle(oobsUser);
  EXPECT_EQ(&b.CellImage(1), &c.CellImage(1));

  // Cut by halves this gives cells of 4 x 3, and the red rectangle is exactly the upper left one,
  // the cell of index 3.
  TBitmap strip(8, 6);
  strip.Canvas()->Brush()->SetColor(clRed);
  strip.Canvas()->FillRect(Rect(0, 0, 4, 3));
  // This button showed the shared bulb cells until now. The cut has to give it cells of its own
  // instead of drawing into the shared ones, which the last check of this test confirms with a new
  // bulb button.
  a.CutGlyphStrip(strip);
  EXPECT_EQ(a.CellImage(3).PixelAt(0, 0), clRed);
  EXPECT_EQ(b.CellImage(3).Width(), 20);  // the others keep theirs
  c.Assign(&a);
  // The copy refers to the very same bitmap, so assigning a button does not duplicate a program's
  // strip.
  EXPECT_EQ(&c.CellImage(3), &a.CellImage(3));
  TOnOffBut d(nullptr);
  d.SetButtonStyle(oobsBulb);
  EXPECT_EQ(d.CellImage(3).Width(), 39);  // the style's own cells stay as the strip has them
}
// A style write stores the style before it loads the strip. If the load raises, the button reports
// the new style but still has the complete cells and size of the old one, so it can go on
// painting.
TEST(OnOffButGlyphs, AMissingStripRaisesWithTheStyleStoredAndTheCellsKept) {
  TOnOffBut but(nullptr);
  but.SetButtonStyle(oobsCheckbox);
  const TColor before = but.CellImage(3).PixelAt(8, 8);
  RemoveGlyphStrips();
  try {
    but.SetButtonStyle(oobsBulb);
    // Reports without returning from the test. A fatal failure here would skip the restore below
    // and leave the strips missing for the tests that follow.
    ADD_FAILURE() << "expected EResNotFound";
  } catch (const EResNotFound& e) {
    EXPECT_STREQ(e.what(), "Resource BULB not found");
  }
  // The constructor itself loads a strip, so creating a button can raise as well, not just a later
  // style write.
  EXPECT_THROW(TOnOffBut(nullptr), EResNotFound);  // a new button loads COLSLIDELR
  RestoreGlyphStrips();
  EXPECT_EQ(but.ButtonStyle(), oobsBulb);
  EXPECT_EQ(but.GlyphWidth(), 16);
  EXPECT_EQ(but.CellImage(3).PixelAt(8, 8), before);
}

// ---- glyphs on screens of other device pixel ratios ---------------------------------------

// Cell `index` of the style's strip at `scale` device pixels to each pixel, from the library.
void LargerCell(TOnOffButStyle style, int scale, int index, TBitmap& cell) {
  // Loads a strip such as BULB@2x and lets a helper button cut it, so the expected cells come from
  // the same halving rule as the plain ones. The result is handed over by assignment into the
  // caller's bitmap because the helper, whose cells these are, ends with the function.
  TBitmap strip;
  strip.LoadFromResourceName(std::string(GlyphStripName(style)) + "@" + std::to_string(scale) + "x");
  TOnOffBut cutter(nullptr);
  cutter.CutGlyphStrip(strip);
  cell.Assign(&cutter.CellImage(index));
}

::testing::AssertionResult SamePixels(const TBitmap& a, const TBitmap& b) {
  // Sizes are compared in device pixels, as are the loops, so two bitmaps with equal logical size
  // but a different scale count as different. The first differing pixel is named and ends the
  // comparison.
  if (a.DeviceWidth() != b.DeviceWidth() || a.DeviceHeight() != b.DeviceHeight())
    return ::testing::AssertionFailure() << a.DeviceWidth() << " x " << a.DeviceHeight() << " against "
                                         << b.DeviceWidth() << " x " << b.DeviceHeight();
  for (int y = 0; y < a.DeviceHeight(); ++y)
    for (int x = 0; x < a.DeviceWidth(); ++x)
      if (a.PixelAt(x, y) != b.PixelAt(x, y)) return ::testing::AssertionFailure() << "pixel " << x << "," << y;
  return ::testing::AssertionSuccess();
}

TEST(OnOffButGlyphs, AtTwoAndThreeEveryStylesGlyphsAreItsLargerStripsPixelForPixel) {
  for (const StyleRow& row : kStyles) {
    // The drawn style has no strip file, so there is nothing larger to compare it with; its
    // behaviour has a test of its own below.
    if (row.style == oobsUser) continue;
    TOnOffBut but(nullptr);
    but.SetButtonStyle(row.style);
    for (int k : {2, 3})
      for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(testing::Message() << GlyphStripName(row.style) << "@" << k << "x cell " << index);
        TBitmap larger;
        LargerCell(row.style, k, index, larger);
        ASSERT_EQ(larger.Width(), k * row.w);
        ASSERT_EQ(larger.Height(), k * row.h);
        // The scale has a ratio and a phase in device pixels. An uneven phase of 3 and 1 is passed
        // on purpose: at a whole ratio it must not change the cell, which has to match the larger
        // strip without any resampling.
        EXPECT_TRUE(SamePixels(but.DeviceCell(index, {static_cast<double>(k), {3, 1}}), larger));
        // The larger strips show the same picture: each pixel's block is mostly its colour.
        int alike = 0;
        // Samples a pixel near the middle of each enlarged block: at a factor of 3, x 4 covers 12
        // to 14 and 13 is read; at 2 it covers 8 and 9 and 9 is read.
        for (int y = 0; y < row.h; ++y)
          for (int x = 0; x < row.w; ++x) alike += larger.PixelAt(k * x + k / 2, k * y + k / 2) == but.CellImage(index).PixelAt(x, y);
        // A low bar, because the larger strips are drawn with finer edges and need not repeat the
        // small one. For 16 x 16 more than 85 of 256 samples must agree, enough to catch a wrong
        // style or cell index.
        EXPECT_GT(alike, row.w * row.h / 3);
      }
  }
}

TEST(OnOffButGlyphs, BetweenTheSetsTheNextLargerIsScaledDownByArea) {
  TOnOffBut but(nullptr);
  but.SetButtonStyle(oobsArrowTopRgt);  // keyed, 25 x 25
  struct Case {
    double ratio;
    int phase, source;  // the set the glyph comes from
  };
  // The source is the smallest set that is at least as large as the ratio: 1.25 to 1.75 shrink the
  // double set and 2.5 the triple one. A ratio of 4 is above every set, so the triple one is
  // enlarged. The ratio of 1.5 also has a phase of 1, to cover a button that starts off the even
  // grid.
  for (const Case c : {Case{1.25, 0, 2}, Case{1.5, 1, 2}, Case{1.75, 0, 2}, Case{2.5, 0, 3}, Case{4, 0, 3}}) {
    SCOPED_TRACE(c.ratio);
    const TDeviceScale scale{c.ratio, {c.phase, c.phase}};
    const TBitmap& shown = but.DeviceCell(3, scale);
    ASSERT_EQ(shown.DeviceWidth(), scale.X(25));
    TBitmap larger, expected;
    LargerCell(oobsArrowTopRgt, c.source, 3, larger);
    // The scale is set before the size, so that the 25 x 25 bitmap gets the device pixels that
    // this ratio and phase ask for; the resampler then fills whatever size the target has.
    expected.SetDeviceScale(scale);
    expected.SetSize(25, 25);
    ResampleGlyph(larger, expected);
    EXPECT_TRUE(SamePixels(shown, expected));
  }
}

TEST(OnOffButGlyphs, ResamplingByAreaLeavesTheKeyOutOfEveryColour) {
  // Half key, half red, and a row of a blend: scaled down and up, pixels are the key or the
  // weighted mean of the other colours, never a mix with the key.
  TBitmap source(6, 2);
  // The top row is three key pixels and three red ones; the bottom row alternates red and blue,
  // starting with red.
  for (int x = 0; x < 6; ++x) {
    source.ScanLine(0)[x] = PixelOf(x < 3 ? kKey : clRed);
    source.ScanLine(1)[x] = PixelOf(x % 2 ? clBlue : clRed);
  }
  struct Case {
    int w, h;
    std::vector<TColor> top, bottom;
  };
  // In the first case each target pixel covers two source columns. The middle one on top covers
  // key and red and must be pure red, since the key has no weight; below, red and blue average to
  // 127.5, rounded to 128. In the second case a pixel covers one and a half columns, so red weighs
  // 2 to 1 and gives 170 and 85. The third case folds both rows into one.
  const Case cases[] = {
      {3, 2, {kKey, RGB(255, 0, 0), RGB(255, 0, 0)}, {RGB(128, 0, 128), RGB(128, 0, 128), RGB(128, 0, 128)}},
      {4, 2, {kKey, kKey, RGB(255, 0, 0), RGB(255, 0, 0)}, {RGB(170, 0, 85), RGB(170, 0, 85), RGB(85, 0, 170), RGB(85, 0, 170)}},
      {6, 1, {RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 0, 0), RGB(128, 0, 128), RGB(255, 0, 0), RGB(128, 0, 128)}, {}},
      {12, 4, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    TBitmap dest(c.w, c.h);
    ResampleGlyph(source, dest);
    for (std::size_t x = 0; x < c.top.size(); ++x) EXPECT_EQ(dest.PixelAt(static_cast<int>(x), 0), c.top[x]) << x;
    for (std::size_t x = 0; x < c.bottom.size(); ++x) EXPECT_EQ(dest.PixelAt(static_cast<int>(x), 1), c.bottom[x]) << x;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const TColor p = dest.PixelAt(x, y);
        // Red and blue have no green, nor has any mean of them, so green in a pixel that is not
        // the key could only have come from the key. This also covers the enlargement to 12 x 4,
        // which lists no colours of its own.
        EXPECT_TRUE(p == kKey || GetGValue(p) == 0) << x << "," << y << " mixes in the key";
      }
  }
  TBitmap keyLike(1, 1), one(1, 1);
  // Flipping the lowest bit gives a colour that a tolerant comparison would take for the key. The
  // resampler has to compare exactly and keep it.
  keyLike.ScanLine(0)[0] = PixelOf(kKey) ^ 1;
  ResampleGlyph(keyLike, one);
  EXPECT_EQ(one.PixelAt(0, 0), ColorOfPixel(PixelOf(kKey) ^ 1)) << "next to the key, not on it";
}

TEST(OnOffButGlyphs, StripsOfTheProgramsOwnAndTheUserStyleGrowPixelForPixel) {
  TOnOffBut but(nullptr);
  but.SetButtonStyle(oobsUser);
  // Returning the plain cell itself, recognised by its address, means no enlarged version is made
  // for it.
  EXPECT_EQ(&but.DeviceCell(1, {2, {}}), &but.CellImage(1)) << "the surface enlarges it by nearest pixel";
  but.SetButtonStyle(oobsCheckbox);
  TBitmap strip;
  // The strip is the same picture the style loads by itself, yet once it comes through the cut it
  // counts as the program's own and no longer leads to the larger sets.
  strip.LoadFromResourceName("CHECKBOX");
  but.CutGlyphStrip(strip);
  EXPECT_EQ(&but.DeviceCell(3, {2, {}}), &but.CellImage(3));
  but.ScaleContent(2, 1);
  EXPECT_EQ(but.GlyphWidth(), 16) << "a program's strip keeps its size";
}

// A default scale means one device pixel to each pixel. The cells themselves are returned, so the
// ordinary case costs no copy and no resampling.
TEST(OnOffButGlyphs, AtTheCellsOwnSizeTheCellsAreShownAsTheyAre) {
  TOnOffBut but(nullptr);
  but.SetButtonStyle(oobsBulb);
  for (int index = 0; index < 4; ++index) EXPECT_EQ(&but.DeviceCell(index, {}), &but.CellImage(index));
}

// ---- construction and placement ------------------------------------------------------------

TEST(OnOffBut, ANewButtonIsOnAndNotCentred) {
  TOnOffBut but(nullptr);
  EXPECT_TRUE(but.OnOff());
  EXPECT_EQ(but.ButtonStyle(), oobsColSlideLR);
  EXPECT_EQ(but.GlyphWidth(), 30);
  EXPECT_EQ(but.GlyphHeight(), 18);
  EXPECT_EQ(but.Width(), 100);
  EXPECT_EQ(but.Height(), 50);
  // This agrees with centring, (100 - 30) / 2 = 35, whereas the top space does not. AutoCenter is
  // set on a new button but has not been applied yet; it takes effect at the next resize or at a
  // write that recentres.
  EXPECT_EQ(but.LeftSpace(), 35);
  EXPECT_EQ(but.TopSpace(), 18);  // centring would give 16
  EXPECT_TRUE(but.AutoCenter());
  EXPECT_TRUE(but.AllowAllOff());
  EXPECT_TRUE(but.Enabled());
  EXPECT_EQ(but.ColorBackgnd(), clBtnFace);
  EXPECT_EQ(but.FrameStyle(), TFrameStyle::fsLowered);
  EXPECT_EQ(but.MouseAction(), TOOButMouseAction::oomaFocused);
  EXPECT_EQ(but.Mode(), TOOButMode::oobmNormalBut);
  EXPECT_EQ(but.LeftTextAlignment(), TAlignment::taRightJustify);
  EXPECT_EQ(but.RightTextAlignment(), TAlignment::taLeftJustify);
}

TEST(OnOffBut, SpacesIgnoreNegativesClampToTheSizeAndRecentreUnderAutoCenter) {
  struct Case {
    bool autoCenter;
    bool left;
    int written;
    int expected;
  };
  // With AutoCenter off a negative value is dropped, and one above the control's size becomes that
  // size, 100 across or 50 down. With AutoCenter on the written value is lost and the glyph is
  // centred, so a top space of 3 becomes (50 - 18) / 2 = 16.
  const Case cases[] = {
      {false, true, -1, 35}, {false, true, 500, 100}, {false, true, 7, 7},     {false, true, 0, 0},
      {false, false, -1, 18}, {false, false, 500, 50}, {false, false, 50, 50},
      {true, true, 7, 35},   {true, false, 3, 16},     {true, true, -1, 35},
  };
  for (const Case& c : cases) {
    TOnOffBut but(nullptr);
    but.SetTransparent(true);  // without a parent a button may only invalidate
    but.SetAutoCenter(c.autoCenter);
    c.left ? but.SetLeftSpace(c.written) : but.SetTopSpace(c.written);
    EXPECT_EQ(c.left ? but.LeftSpace() : but.TopSpace(), c.expected)
        << (c.left ? "LeftSpace " : "TopSpace ") << c.written << " autoCenter " << c.autoCenter;
  }
}

TEST(OnOffBut, ResizeRecentresEvenAGlyphWiderThanTheControlUntilOnResizeIsReplaced) {
  THost host(200, 120);
  auto* but = new TOnOffBut(&host);
  but->SetParent(&host);
  but->SetBounds(0, 0, 9, 40);  // (9 - 30) div 2 = -10, truncated toward zero
  EXPECT_EQ(but->LeftSpace(), -10);
  EXPECT_EQ(but->TopSpace(), 11);
  // The width changes by one but the left space stays, as (10 - 30) / 2 is exactly -10, while the
  // height now equals the glyph's and leaves a top space of 0.
  but->SetBounds(0, 0, 10, 18);
  EXPECT_EQ(but->LeftSpace(), -10);
  EXPECT_EQ(but->TopSpace(), 0);
  // Recentring on a resize runs in the handler the button gives itself. Replacing it ends that
  // even though AutoCenter is still on: the 35 that 100 x 50 would give is not set.
  but->OnResize = TNotifyEvent([](TObject*) {});
  but->SetBounds(0, 0, 100, 50);
  EXPECT_EQ(but->LeftSpace(), -10);
}

// ---- how writes repaint ----------------------------------------------------------------

enum class TRepaint { None, Later, Now };

// Marks the button's area of the surface, runs `change`, and tells whether the button drew
// at once (paint now) or only at the next paint cycle (invalidate).
TRepaint Observe(THost& host, TOnOffBut* but, const std::function<void()>& change) {
  // Finishes whatever painting is still due from creating and placing the button, so that what is
  // seen later comes from the change alone.
  host.Invalidate();
  host.PaintInvalid();
  TCanvas* surface = host.Surface()->Canvas();
  surface->Brush()->SetColor(clLime);
  surface->FillRect(but->BoundsRect());
  // Five pixels in from the corner: inside the frame and clear of the centred glyph, so it loses
  // the lime as soon as the background is drawn.
  const TPoint probe{but->Left() + 5, but->Top() + 5};
  change();
  // This has to be read before the paint cycle below, because afterwards an immediate paint and a
  // delayed one look the same. If the lime survives the cycle too, nothing was invalidated.
  if (host.Surface()->PixelAt(probe.X, probe.Y) != clLime) return TRepaint::Now;
  host.PaintInvalid();
  return host.Surface()->PixelAt(probe.X, probe.Y) != clLime ? TRepaint::Later : TRepaint::None;
}

TEST(OnOffBut, EachWriteRepaintsAsItsPropertySays) {
  using F = std::function<void(TOnOffBut*)>;
  struct Case {
    const char* what;
    F write;
    TRepaint expected;
  };
  // Rewriting an unchanged value is not free everywhere: OnOff, FrameStyle and LeftText do
  // nothing, while Enabled and Mode invalidate all the same. The table pins these differences, so
  // making the setters uniform would fail here.
  const Case cases[] = {
      {"OnOff", [](TOnOffBut* b) { b->SetOnOff(false); }, TRepaint::Now},
      {"same OnOff", [](TOnOffBut* b) { b->SetOnOff(true); }, TRepaint::None},
      {"ColorBackgnd", [](TOnOffBut* b) { b->SetColorBackgnd(clRed); }, TRepaint::Now},
      {"ColorText", [](TOnOffBut* b) { b->SetColorText(clRed); }, TRepaint::Now},
      {"FrameStyle", [](TOnOffBut* b) { b->SetFrameStyle(TFrameStyle::fsRaised); }, TRepaint::Now},
      {"same FrameStyle", [](TOnOffBut* b) { b->SetFrameStyle(TFrameStyle::fsLowered); }, TRepaint::None},
      {"AutoCenter, opaque", [](TOnOffBut* b) { b->SetAutoCenter(false); }, TRepaint::Now},
      {"LeftText", [](TOnOffBut* b) { b->SetLeftText("x"); }, TRepaint::Later},
      {"TopTextAlignment", [](TOnOffBut* b) { b->SetTopTextAlignment(TAlignment::taLeftJustify); }, TRepaint::Later},
      {"ButtonStyle", [](TOnOffBut* b) { b->SetButtonStyle(oobsBulb); }, TRepaint::Later},
      {"ColorScheme", [](TOnOffBut* b) { b->SetColorScheme(TColorScheme::csSystem); }, TRepaint::Later},
      {"LeftSpace", [](TOnOffBut* b) { b->SetLeftSpace(3); }, TRepaint::Later},
      {"Transparent", [](TOnOffBut* b) { b->SetTransparent(true); }, TRepaint::Later},
      {"same Enabled", [](TOnOffBut* b) { b->SetEnabled(true); }, TRepaint::Later},
      {"same Mode", [](TOnOffBut* b) { b->SetMode(TOOButMode::oobmNormalBut); }, TRepaint::Later},
      {"MouseAction", [](TOnOffBut* b) { b->SetMouseAction(TOOButMouseAction::oomaPlain); }, TRepaint::None},
      {"same LeftText", [](TOnOffBut* b) { b->SetLeftText(""); }, TRepaint::None},
  };
  for (const Case& c : cases) {
    // A fresh parent and button for each row, so a write starts from the defaults and the rows
    // named same really write the value already there.
    THost host(200, 100);
    auto* but = new TOnOffBut(&host);
    but->SetParent(&host);
    but->SetBounds(10, 10, 100, 50);
    EXPECT_EQ(Observe(host, but, [&] { c.write(but); }), c.expected) << c.what;
  }
}

// The frame of a see-through button lies over whatever the surface showed: after the
// AutoCenter write it is drawn at once only when the button is opaque.
TEST(OnOffBut, SeeThroughAutoCenterInvalidatesInsteadOfPaintingNow) {
  THost host(200, 100);
  auto* but = new TOnOffBut(&host);
  but->SetParent(&host);
  but->SetBounds(10, 10, 100, 50);
  but->SetTransparent(true);
  // Making the button see-through has itself invalidated it. Without this the pending paint would
  // be mistaken for the effect of the AutoCenter write.
  host.PaintInvalid();
  TCanvas* surface = host.Surface()->Canvas();
  surface->Brush()->SetColor(clLime);
  surface->FillRect(but->BoundsRect());
  but->SetAutoCenter(false);
  EXPECT_EQ(host.Surface()->PixelAt(10, 10), clLime);  // not yet: the frame is not drawn
  host.PaintInvalid();
  EXPECT_EQ(host.Surface()->PixelAt(10, 10), clGray);  // the lowered frame's corner
}

// ---- groups --------------------------------------------------------------------------------

class OnOffGroup : public ::testing::Test {
 protected:
  // A new button is on, so joining a group acts like a press: after the loop the last one is on,
  // and the final write moves that to the first. The tests below start from on, off, off.
  OnOffGroup() : host(300, 100), other(300, 100) {
    for (int i = 0; i < 3; ++i) buts.push_back(Make(&host, i, 1));
    buts[0]->SetOnOff(true);  // each joined on and turned the earlier ones off
  }
  TOnOffBut* Make(THost* parent, int slot, int group) {
    auto* b = new TOnOffBut(parent);
    b->SetParent(parent);
    b->SetBounds(slot * 100, 0, 100, 50);  // glyph at 35..64 x 16..33 (centred)
    // Turning AutoCenter off and on again makes the button centre its glyph even where the bounds
    // equal a new button's 100 x 50. The top space goes from its initial 18 to 16, and a press in
    // the middle surely meets the glyph.
    b->SetAutoCenter(false);
    b->SetAutoCenter(true);
    b->OnClick = TNotifyEvent([this, b](TObject*) { clicks.push_back(b); });
    // The group comes last, when the parent is set, because a button finds the others of its group
    // among the controls of its parent.
    b->SetGroupIndex(group);
    return b;
  }
  // Sends a real click to the parent's widget at the middle of the button, inside the glyph's hot
  // area, so the whole way from the input to the group is covered. The button's parent has to be
  // one of the fixture's hosts.
  void Press(TOnOffBut* b) {
    QWidget* w = static_cast<THost*>(b->Parent())->Widget();
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(b->Left() + 50, b->Top() + 25));
  }
  std::vector<bool> States() {
    std::vector<bool> s;
    for (auto* b : buts) s.push_back(b->OnOff());
    return s;
  }
  THost host, other;
  // Plain pointers in the order of the slots; the host they were created with is their owner.
  std::vector<TOnOffBut*> buts;
  std::vector<TOnOffBut*> clicks;
};

TEST_F(OnOffGroup, ALockedGroupKeepsExactlyOneOn) {
  buts[0]->SetAllowAllOff(false);  // spreads to the others without their setters
  for (auto* b : buts) EXPECT_FALSE(b->AllowAllOff());
  EXPECT_EQ(States(), (std::vector<bool>{true, false, false}));  // joining turned the others off
  // The pressed button turns on and tells the others, which turn off. Pressing it again changes
  // nothing, as that would leave the group with none on, and a write from the program is refused
  // in the same way.
  Press(buts[1]);
  EXPECT_EQ(States(), (std::vector<bool>{false, true, false}));
  Press(buts[1]);
  EXPECT_EQ(States(), (std::vector<bool>{false, true, false}));
  buts[1]->SetOnOff(false);
  EXPECT_EQ(States(), (std::vector<bool>{false, true, false}));
  buts[2]->SetOnOff(true);
  EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(clicks, (std::vector<TOnOffBut*>{buts[1], buts[1]}));  // accepted releases click
}

TEST_F(OnOffGroup, WithAllowAllOffEveryButtonMayBeOff) {
  EXPECT_EQ(States(), (std::vector<bool>{true, false, false}));
  Press(buts[0]);
  EXPECT_EQ(States(), (std::vector<bool>{false, false, false}));
  Press(buts[2]);
  Press(buts[1]);
  EXPECT_EQ(States(), (std::vector<bool>{false, true, false}));
}

TEST_F(OnOffGroup, OtherParentsAndGroupZeroAreLeftAlone) {
  // This one shares the group number but not the parent, while the next shares the parent but has
  // group 0, which stands for no group. Neither may react to the three buttons or act on them.
  TOnOffBut* far = Make(&other, 0, 1);
  TOnOffBut* loose = Make(&host, 0, 0);
  loose->SetBounds(0, 50, 100, 50);
  ASSERT_TRUE(far->OnOff());
  ASSERT_TRUE(loose->OnOff());
  Press(buts[1]);
  EXPECT_TRUE(far->OnOff());
  EXPECT_TRUE(loose->OnOff());
  Press(far);
  // Two presses bring it back to on and go through both changes, so turning it on again is shown
  // to leave the group alone too.
  Press(loose);
  Press(loose);
  EXPECT_EQ(States(), (std::vector<bool>{false, true, false}));
}

TEST_F(OnOffGroup, ChangingGroupIndexMovesAButtonAndTheNewGroupTakesItsAllowAllOff) {
  // Both join while on, so b turns a off; the write that follows brings a back and turns b off.
  TOnOffBut* a = Make(&host, 0, 2);
  TOnOffBut* b = Make(&host, 1, 2);
  a->SetOnOff(true);
  ASSERT_TRUE(a->OnOff());
  ASSERT_FALSE(b->OnOff());
  buts[2]->SetOnOff(false);
  buts[2]->SetAllowAllOff(false);  // group 1 locked; buts[2] is off
  // The arriving button brings its own setting along: the lock spreads to the group it joins. The
  // group it left keeps its state, so the first button is still on at the end.
  buts[2]->SetGroupIndex(2);
  EXPECT_TRUE(a->OnOff());  // moving an off button changes nobody's state
  EXPECT_FALSE(a->AllowAllOff());
  EXPECT_FALSE(b->AllowAllOff());
  buts[2]->SetOnOff(true);
  EXPECT_FALSE(a->OnOff());
  EXPECT_EQ(States(), (std::vector<bool>{true, false, true}));
}

TEST_F(OnOffGroup, MessagesFromOtherControlsOrWithForeignParametersAreIgnored) {
  fixture::TBox* box = new fixture::TBox(&host, Rect(0, 60, 10, 70), clRed);
  // The parameter should be the address of a sibling button. Here it is a control of another
  // class, null, and a number that is no object at all, so a receiver has to look it up among its
  // siblings before reading through it.
  for (std::intptr_t lparam : {reinterpret_cast<std::intptr_t>(box), std::intptr_t{0}, std::intptr_t{12345}}) {
    TMessage m{CM_BUTTONPRESSED, 1, lparam, 0};
    host.Broadcast(m);
    EXPECT_EQ(m.Result, 0);
  }
  // A button of another parent is no sibling, even with the same group.
  TOnOffBut* far = Make(&other, 0, 1);
  TMessage m{CM_BUTTONPRESSED, 1, reinterpret_cast<std::intptr_t>(far), 0};
  host.Broadcast(m);
  EXPECT_EQ(States(), (std::vector<bool>{true, false, false}));
}

// ---- mouse -------------------------------------------------------------------------------

class OnOffMouse : public ::testing::Test {
 protected:
  OnOffMouse() : host(200, 60), but(new TOnOffBut(&host)) {
    but->SetParent(&host);
    but->SetButtonStyle(oobsCheckbox);
    // Centring goes off before the spaces are written, or the writes would be replaced by centred
    // values. The handlers are attached last, so nothing in this setup reaches the log.
    but->SetAutoCenter(false);
    but->SetBounds(10, 10, 121, 17);
    but->SetLeftSpace(2);
    but->SetTopSpace(0);
    but->SetOnOff(false);
    but->OnMouseDown = TMouseEvent([this](TObject*, TMouseButton, TShiftState, int, int) { Log("down"); });
    but->OnMouseUp = TMouseEvent([this](TObject*, TMouseButton, TShiftState, int, int) { Log("up"); });
    but->OnClick = TNotifyEvent([this](TObject*) { Log("click"); });
  }
  // Records the state at the moment the handler runs, which is what shows whether the button
  // changed before or after calling it.
  void Log(const char* what) { log.push_back(std::string(what) + (but->OnOff() ? " on" : " off")); }
  QWidget* W() { return host.Widget(); }
  QPoint At(int x, int y) { return QPoint(10 + x, 10 + y); }  // button coordinates
  THost host;
  TOnOffBut* but;
  std::vector<std::string> log;
};

TEST_F(OnOffMouse, HandlersSeeTheStateBeforeThePressAndAfterIt) {
  struct Case {
    TOOButMode mode;
    std::vector<std::string> seen;
    bool after;
  };
  // In both modes the down handler runs before the toggle and the up handler after it. Speed mode
  // then turns off before the click is reported, so a click handler that reads OnOff sees false
  // there and true in normal mode.
  const Case cases[] = {
      {TOOButMode::oobmNormalBut, {"down off", "up on", "click on"}, true},
      {TOOButMode::oobmSpeedBut, {"down off", "up on", "click off"}, false},
  };
  for (const Case& c : cases) {
    but->SetMode(c.mode);
    but->SetOnOff(false);
    log.clear();
    QTest::mouseClick(W(), Qt::LeftButton, {}, At(10, 8));
    EXPECT_EQ(log, c.seen);
    EXPECT_EQ(but->OnOff(), c.after);
  }
}

TEST_F(OnOffMouse, SpeedModeShowsOnWhilePressed) {
  but->SetMode(TOOButMode::oobmSpeedBut);
  // The button has to be on the surface once before its resting look is read; after that the test
  // never asks for a paint, so later changes come from the button painting at once.
  host.PaintInvalid();
  auto glyph = [&] { return host.Surface()->PixelAt(10 + 9, 10 + 10); };  // on the tick
  const TColor offLook = glyph();
  QTest::mousePress(W(), Qt::LeftButton, {}, At(10, 8));
  EXPECT_TRUE(but->OnOff());
  EXPECT_NE(glyph(), offLook);  // painted at once: the tick
  QTest::mouseRelease(W(), Qt::LeftButton, {}, At(10, 8));
  EXPECT_FALSE(but->OnOff());
  EXPECT_EQ(glyph(), offLook);
  EXPECT_EQ(log, (std::vector<std::string>{"down off", "up on", "click off"}));
  // A release outside the glyph is not accepted: the button stays on.
  log.clear();
  QTest::mousePress(W(), Qt::LeftButton, {}, At(10, 8));
  // The press was accepted on the glyph, but x 60 is outside it. Without an accepted release there
  // is no click, and the step that would turn a speed button off does not run.
  QTest::mouseRelease(W(), Qt::LeftButton, {}, At(60, 8));
  EXPECT_TRUE(but->OnOff());
  EXPECT_EQ(log, (std::vector<std::string>{"down off", "up on"}));
}

TEST_F(OnOffMouse, TheHotAreaIsStrictOnAllFourSides) {
  // Glyph 16 x 16 at LeftSpace 2, TopSpace 0: columns 3 .. 17 and rows 1 .. 15 take a press.
  struct Case {
    int x, y;
    bool toggles;
  };
  // Pairs of neighbours on the left, right, top and bottom, one just outside and one just inside.
  // With a left space of 2 the test is 2 < x < 18, so 2 and 18 are refused while 3 and 17 are
  // taken.
  const Case cases[] = {{2, 8, false}, {3, 8, true}, {17, 8, true}, {18, 8, false},
                        {10, 0, false}, {10, 1, true}, {10, 15, true}, {10, 16, false}};
  for (const Case& c : cases) {
    but->SetOnOff(false);
    log.clear();
    QTest::mouseClick(W(), Qt::LeftButton, {}, At(c.x, c.y));
    EXPECT_EQ(but->OnOff(), c.toggles) << c.x << "," << c.y;
    // Down and up are reported wherever the pointer is; the click is the third entry and comes
    // with an accepted press.
    EXPECT_EQ(log.size(), c.toggles ? 3u : 2u) << c.x << "," << c.y;
  }
}

TEST_F(OnOffMouse, NoneRightButtonAndDoubleClick) {
  // With this setting the button reports down and up but takes no press, so it neither toggles nor
  // clicks. A right button press is treated the same way under the normal setting.
  but->SetMouseAction(TOOButMouseAction::oomaNone);
  QTest::mouseClick(W(), Qt::LeftButton, {}, At(10, 8));
  EXPECT_EQ(log, (std::vector<std::string>{"down off", "up off"}));
  but->SetMouseAction(TOOButMouseAction::oomaFocused);
  log.clear();
  QTest::mouseClick(W(), Qt::RightButton, {}, At(10, 8));
  EXPECT_FALSE(but->OnOff());
  EXPECT_EQ(log, (std::vector<std::string>{"down off", "up off"}));
  // Both presses of a double click toggle.
  QTest::mouseClick(W(), Qt::LeftButton, {}, At(10, 8));
  QTest::mouseDClick(W(), Qt::LeftButton, {}, At(10, 8));
  QTest::mouseRelease(W(), Qt::LeftButton, {}, At(10, 8));
  EXPECT_FALSE(but->OnOff());
}

TEST_F(OnOffMouse, PlainAcceptsAnywhereAndAReleaseOutsideStillClicks) {
  but->SetMouseAction(TOOButMouseAction::oomaPlain);
  // The press at 100,2 is on the button but far from the glyph, and the release at 150,40 lies
  // outside the 121 x 17 button altogether. This mode tests neither place.
  QTest::mousePress(W(), Qt::LeftButton, {}, At(100, 2));
  QTest::mouseMove(W(), At(150, 40));
  QTest::mouseRelease(W(), Qt::LeftButton, {}, At(150, 40));
  EXPECT_TRUE(but->OnOff());
  EXPECT_EQ(log, (std::vector<std::string>{"down off", "up on", "click on"}));
}

// ---- copying -----------------------------------------------------------------------------

TEST(OnOffBut, AssignCopiesLookAndStateButNotGroupSettingsAndOwnsItsImages) {
  TOnOffBut target(nullptr);
  // Group, lock and mode get values other than the defaults, so a copy that overwrote them with
  // the source's defaults would show.
  target.SetGroupIndex(4);
  target.SetAllowAllOff(false);
  target.SetMode(TOOButMode::oobmSpeedBut);
  {
    // The source lives in a block of its own and is gone before the checks, so the cells read
    // afterwards must not depend on it.
    TOnOffBut source(nullptr);
    // First of the writes, because an opaque button may paint at once and that raises without a
    // parent. Turning AutoCenter off likewise comes before the two spaces.
    source.SetTransparent(true);
    source.SetButtonStyle(oobsSmileyYellow);
    source.SetAutoCenter(false);
    source.SetLeftSpace(3);
    source.SetTopSpace(4);
    source.SetRightText("right");
    source.SetTopTextAlignment(TAlignment::taLeftJustify);
    source.SetColorScheme(TColorScheme::csSystem);
    source.SetMouseAction(TOOButMouseAction::oomaPlain);
    source.SetEnabled(false);
    source.SetOnOff(true);
    target.Assign(&source);
  }
  EXPECT_EQ(target.ButtonStyle(), oobsSmileyYellow);
  EXPECT_EQ(target.GlyphWidth(), 18);
  EXPECT_EQ(target.CellImage(3).Width(), 18);
  EXPECT_EQ(target.CellImage(3).PixelAt(0, 0), kKey);
  EXPECT_FALSE(target.AutoCenter());
  EXPECT_EQ(target.LeftSpace(), 3);
  EXPECT_EQ(target.TopSpace(), 4);
  EXPECT_EQ(target.RightText(), "right");
  EXPECT_EQ(target.TopTextAlignment(), TAlignment::taLeftJustify);
  EXPECT_EQ(target.ColorScheme(), TColorScheme::csSystem);
  EXPECT_EQ(target.MouseAction(), TOOButMouseAction::oomaPlain);
  EXPECT_TRUE(target.Transparent());
  EXPECT_TRUE(target.OnOff());
  EXPECT_FALSE(target.Enabled());
  EXPECT_TRUE(target.TControl::Enabled());  // the platform's state is not copied
  EXPECT_EQ(target.GroupIndex(), 4);
  EXPECT_FALSE(target.AllowAllOff());
  EXPECT_EQ(target.Mode(), TOOButMode::oobmSpeedBut);
}

TEST(OnOffBut, AssignFromAnotherClassIsRefused) {
  TOnOffBut but(nullptr);
  TLabel label(nullptr);
  try {
    but.Assign(&label);
    FAIL() << "expected EConvertError";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Cannot assign a TLabel to a TOnOffBut");
  }
}

// ---- form files --------------------------------------------------------------------------

TEST(OnOffButForm, ReadsWritesBackAndReadsAgainUnchanged) {
  // The reader creates components from the class name in the text, so the class has to be known
  // before the first form is read.
  RegisterOnOffBut();
  const char* text = R"(object Form: TForm
  Left = 0
  Top = 0
  Width = 300
  Height = 200
  object Switch: TOnOffBut
    Left = 8
    Top = 16
    Width = 121
    Height = 17
    AllowAllOff = False
    AutoCenter = False
    ButtonStyle = oobsCheckbox
    ColorBackgnd = clCream
    ColorScheme = csSystem
    Enabled = False
    FrameStyle = fsNone
    GroupIndex = 3
    LeftSpace = 2
    Mode = oobmSpeedBut
    MouseAction = oomaPlain
    RightText = 'AutoCenter'
    RightTextAlignment = taLeftJustify
    TopSpace = 0
    Transparent = True
  end
  object Bulb: TOnOffBut
    Left = 140
    Top = 16
    ButtonStyle = oobsBulb
    OnOff = False
  end
end
)";
  // The form owns what is read into it, so the pointers found below are good only as long as the
  // returned form is kept. The name is the one the reader is given for its source.
  auto read = [](const std::string& source) {
    auto form = std::make_unique<TForm>(nullptr);
    ReadComponentText(form.get(), source, "ONOFF");
    return form;
  };
  auto first = read(text);
  auto* sw = dynamic_cast<TOnOffBut*>(first->FindComponent("Switch"));
  auto* bulb = dynamic_cast<TOnOffBut*>(first->FindComponent("Bulb"));
  ASSERT_NE(sw, nullptr);
  ASSERT_NE(bulb, nullptr);
  EXPECT_EQ(sw->ButtonStyle(), oobsCheckbox);
  EXPECT_EQ(sw->LeftSpace(), 2);
  EXPECT_EQ(sw->TopSpace(), 0);
  EXPECT_EQ(sw->GroupIndex(), 3);
  EXPECT_FALSE(sw->Enabled());
  EXPECT_FALSE(sw->TControl::Enabled());
  EXPECT_FALSE(sw->OnOff());  // speed mode rests off
  EXPECT_EQ(sw->RightText(), "AutoCenter");
  EXPECT_EQ(bulb->GlyphHeight(), 49);
  // The text gives no width, so the default of 100 applies: 61 / 2 truncates to 30.
  EXPECT_EQ(bulb->LeftSpace(), (100 - 39) / 2);  // the style setter centred it
  EXPECT_FALSE(bulb->OnOff());

  const std::string written = WriteComponentText(first.get());
  for (const char* line : {"ButtonStyle = oobsCheckbox", "Mode = oobmSpeedBut", "MouseAction = oomaPlain",
                           "ColorScheme = csSystem", "Enabled = False", "GroupIndex = 3", "OnOff = False",
                           "RightText = 'AutoCenter'", "ColorBackgnd = clCream"})
    EXPECT_NE(written.find(line), std::string::npos) << line;
  EXPECT_EQ(written.find("LeftText ="), std::string::npos);  // empty texts are not written
  // Written text is compared with written text, not with the input, because the writer leaves out
  // defaults and need not keep the order. Reading and writing once more must reach the same
  // result.
  EXPECT_EQ(WriteComponentText(read(written).get()), written);
}

// A form designed at 120 pixels per inch on a screen of more: the switch's place scales with
// the form, and its glyph grows as much, drawn from the larger strips; at 120 it stays.
TEST(OnOffButForm, AboveTheDesignResolutionGlyphsGrowWithTheTexts) {
  RegisterOnOffBut();
  const char* text = R"(object Form: TForm
  Width = 300
  Height = 200
  PixelsPerInch = 120
  TextHeight = 16
  object Switch: TOnOffBut
    Left = 8
    Top = 16
    Width = 121
    Height = 17
    AutoCenter = False
    ButtonStyle = oobsCheckbox
    FrameStyle = fsNone
    LeftSpace = 2
    TopSpace = 0
    RightText = 'AutoCenter'
  end
end
)";
  struct Case {
    int ppi, glyph, leftSpace, height;
  };
  // At 144 the factor is 1.2: the glyph becomes 19.2, so 19, and the space 2.4, so 2. The height
  // of 21 fits edges rounded one by one: 16 goes to 19 and 33 to 40. At 192 the factor is 1.6 and
  // gives 26, 3 and 53 - 26 = 27. Below 120 nothing shrinks.
  for (const Case c : {Case{96, 16, 2, 17}, Case{120, 16, 2, 17}, Case{144, 19, 2, 21}, Case{192, 26, 3, 27}}) {
    SCOPED_TRACE(c.ppi);
    // This setting belongs to the global screen object and has to be in place before the form is
    // read, since reading is when the form scales. It is set back after the loop so that later
    // forms are not scaled.
    Screen->SetPixelsPerInch(c.ppi);
    TForm form(nullptr);
    ReadComponentText(&form, text, "SCALED");
    auto* sw = static_cast<TOnOffBut*>(form.FindComponent("Switch"));
    EXPECT_EQ(sw->GlyphWidth(), c.glyph);
    EXPECT_EQ(sw->GlyphHeight(), c.glyph);
    EXPECT_EQ(sw->LeftSpace(), c.leftSpace);
    EXPECT_EQ(sw->Height(), c.height);
    form.Invalidate();
    form.PaintInvalid();
    // The glyph on the form's surface is the cell at its size.
    const TBitmap& cell = sw->DeviceCell(3, {});
    ASSERT_EQ(cell.Width(), c.glyph);
    // The glyph is drawn one pixel right of and below its two spaces, hence the added 1.
    const TPoint at{sw->Left() + sw->LeftSpace() + 1, sw->Top() + sw->TopSpace() + 1};
    for (int y = 0; y < c.glyph; ++y)
      for (int x = 0; x < c.glyph; ++x)
        ASSERT_EQ(form.Surface()->PixelAt(at.X + x, at.Y + y), cell.PixelAt(x, y)) << x << "," << y;
    // Without growth the shared cell itself is returned; above that the button needs one of
    // another size.
    if (c.ppi <= 120) EXPECT_EQ(&cell, &sw->CellImage(3));
  }
  Screen->SetPixelsPerInch(0);
}

// ---- painting ----------------------------------------------------------------------------

constexpr TColor kParent = 0x3070A0;

class OnOffPaint : public ::testing::Test {
 protected:
  OnOffPaint() : host(200, 100, kParent), but(new TOnOffBut(&host)) {
    // System colours are shared by the whole process, so they are reset before the test as well as
    // after it.
    ResetSysColors();
    but->SetName("But");
    but->SetParent(&host);
    but->SetBounds(10, 20, 100, 50);
    but->SetFrameStyle(TFrameStyle::fsNone);
    but->SetColorBackgnd(clCream);
    but->Font()->SetQuality(TFontQuality::fqNonAntialiased);  // texts in their colours alone, pixel for pixel
  }
  ~OnOffPaint() override { ResetSysColors(); }
  // The button's area after a full repaint of the parent.
  TBitmap& Render() {
    // Repaints the parent first, so a see-through button is drawn over fresh ground. The result is
    // one member bitmap: a reference from an earlier call shows the new picture after the next
    // call, so compare or copy before rendering again.
    host.Invalidate();
    host.PaintInvalid();
    area.SetSize(but->Width(), but->Height());
    area.Canvas()->CopyRect(Rect(0, 0, but->Width(), but->Height()), host.Surface()->Canvas(), but->BoundsRect());
    return area;
  }
  // The same index rule the button uses: on and enabled gives 3, off and disabled gives 0.
  const TBitmap& Cell() { return but->CellImage((but->OnOff() ? 2 : 0) + (but->Enabled() ? 1 : 0)); }
  // Whether the glyph shows the cell with key pixels as `keyShows`, and `around` elsewhere.
  ::testing::AssertionResult ShowsGlyph(const TBitmap& bmp, TColor keyShows, TColor around) {
    const TBitmap& cell = Cell();
    // The offset of 1 is part of the placement. Outside the glyph each pixel must have the
    // surrounding colour, so this check suits buttons without a frame and texts.
    const int gx = but->LeftSpace() + 1, gy = but->TopSpace() + 1;
    for (int y = 0; y < bmp.Height(); ++y)
      for (int x = 0; x < bmp.Width(); ++x) {
        const bool inGlyph = x >= gx && x < gx + cell.Width() && y >= gy && y < gy + cell.Height();
        TColor want = around;
        if (inGlyph) {
          want = cell.PixelAt(x - gx, y - gy);
          if (want == kKey) want = keyShows;
        }
        if (bmp.PixelAt(x, y) != want)
          return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << std::hex << bmp.PixelAt(x, y)
                                               << ", expected " << want;
      }
    return ::testing::AssertionSuccess();
  }
  THost host;
  TOnOffBut* but;
  TBitmap area;
};

TEST_F(OnOffPaint, KeyPixelsShowTheBackgroundWhenOpaqueAndTheParentWhenSeeThrough) {
  struct Case {
    TOnOffButStyle style;
    bool on, transparent;
  };
  const Case cases[] = {{oobsRadioBut, true, false}, {oobsRadioBut, false, true}, {oobsBulb, true, true},
                        {oobsCheckbox, false, false}, {oobsUser, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(OnOffButStyleInfo().Names[static_cast<int>(c.style)]);
    but->SetButtonStyle(c.style);
    but->SetOnOff(c.on);
    but->SetTransparent(c.transparent);
    // One colour serves as both expectations, since key pixels have to look exactly like the area
    // around the glyph.
    const TColor ground = c.transparent ? kParent : clCream;
    EXPECT_TRUE(ShowsGlyph(Render(), ground, ground));
  }
}

TEST_F(OnOffPaint, PaintNowDrawsOverWhatTheSurfaceShowsAndFramesOnTop) {
  but->SetButtonStyle(oobsLedRedGreen);
  but->SetTransparent(true);
  Render();
  TCanvas* surface = host.Surface()->Canvas();
  surface->Brush()->SetColor(clLime);
  surface->FillRect(but->BoundsRect());
  // A paint at once does not redraw the parent. What was on the surface, lime here, must remain
  // visible wherever the button draws nothing.
  but->SetFrameStyle(TFrameStyle::fsRaised);  // paints now
  // Copied straight from the surface; the fixture's render would repaint the parent and wipe out
  // the lime.
  area.Canvas()->CopyRect(Rect(0, 0, 100, 50), surface, but->BoundsRect());
  EXPECT_EQ(area.PixelAt(0, 0), clWhite);
  EXPECT_EQ(area.PixelAt(99, 49), clBlack);
  EXPECT_EQ(area.PixelAt(50, 2), clLime);  // see-through where nothing is drawn
  EXPECT_EQ(area.PixelAt(but->LeftSpace() + 1, but->TopSpace() + 1), clLime);  // a key corner
  // In the mask white lets the surface through and black marks what the button covers, so the
  // frame's corner is black and the empty area white.
  EXPECT_EQ(but->MaskBitmap().PixelAt(50, 2), clWhite);
  EXPECT_EQ(but->MaskBitmap().PixelAt(0, 0), clBlack);
}

TEST_F(OnOffPaint, SystemSchemeFramesWithTheDesktopsShadowAndHighlight) {
  // The low byte of a system colour's identifier is its index, which is what the setter takes.
  SetSysColor(clBtnHighlight & 0xFF, RGB(250, 240, 200));
  SetSysColor(clBtnShadow & 0xFF, RGB(90, 60, 30));
  but->SetFrameStyle(TFrameStyle::fsLowered);
  // The default scheme uses fixed colours, so the changed shadow must not show until the scheme is
  // switched.
  EXPECT_EQ(Render().PixelAt(0, 0), clGray);
  but->SetColorScheme(TColorScheme::csSystem);
  const TBitmap& bmp = Render();
  EXPECT_EQ(bmp.PixelAt(0, 0), RGB(90, 60, 30));
  EXPECT_EQ(bmp.PixelAt(99, 49), RGB(250, 240, 200));
  EXPECT_EQ(bmp.PixelAt(1, 1), clBlack);
}

TEST_F(OnOffPaint, TheDemoSwitchShowsItsGlyphAndItsTextBesideIt) {
  but->SetButtonStyle(oobsCheckbox);
  but->SetAutoCenter(false);
  but->SetBounds(10, 20, 121, 17);
  but->SetLeftSpace(2);
  but->SetTopSpace(0);
  but->SetTransparent(true);
  but->SetRightText("AutoCenter");
  TBitmap& bmp = Render();
  // The glyph covers x 3 .. 18 and y 1 .. 16.
  for (int y = 1; y <= 16; ++y)
    for (int x = 3; x <= 18; ++x) ASSERT_EQ(bmp.PixelAt(x, y), Cell().PixelAt(x - 3, y - 1)) << x << "," << y;
  TBitmap text(121, 17);
  text.Canvas()->CopyRect(Rect(0, 0, 121, 17), bmp.Canvas(), Rect(0, 0, 121, 17));
  text.Canvas()->Brush()->SetColor(kParent);
  // The copy loses the glyph's columns 0 to 18, so the bounds found below belong to the text
  // alone.
  text.Canvas()->FillRect(Rect(0, 0, 19, 17));
  const TRect ink = PaintedBounds(text, kParent);
  ASSERT_FALSE(ink.IsEmpty());
  // The text's cell begins at 22, four pixels past 2 + 16. Up to two more are allowed for the
  // blank margin of the first letter, which depends on the font.
  EXPECT_GE(ink.Left, 22);
  EXPECT_LE(ink.Left, 24);
  // Only strokes: the letters' cells let the parent through.
  EXPECT_GT(CountPainted(text, kParent, ink), 0);
  EXPECT_LT(CountPainted(text, kParent, ink), ink.Width() * ink.Height() / 2);
}

// ---- see-through texts ---------------------------------------------------------------------

// Whether `p` lies on the line from `a` to `b`, up to the rounding of an integer blend.
bool OnSegment(TColor p, TColor a, TColor b) {
  const int pc[3] = {GetRValue(p), GetGValue(p), GetBValue(p)};
  const int ac[3] = {GetRValue(a), GetGValue(a), GetBValue(a)};
  const int bc[3] = {GetRValue(b), GetGValue(b), GetBValue(b)};
  // Picks the channel in which the two ends lie furthest apart, as it gives the position on the
  // line with the least rounding error. It is zero only when both ends are the same colour, and
  // then the position is 0 and no division takes place.
  int k = 0;
  for (int c = 1; c < 3; ++c)
    if (std::abs(bc[c] - ac[c]) > std::abs(bc[k] - ac[k])) k = c;
  const double t = bc[k] == ac[k] ? 0 : std::clamp(double(pc[k] - ac[k]) / (bc[k] - ac[k]), 0.0, 1.0);
  // Between black and yellow, 128,128,0 is accepted. For 128,90,0 red puts the position at about
  // the middle, where green should be 128, so it is refused.
  for (int c = 0; c < 3; ++c)
    if (std::abs(pc[c] - (ac[c] + t * (bc[c] - ac[c]))) > 1.0) return false;
  return true;
}

// The demo's four switches, see-through over a gradient, with a font the desktop smooths.
class SeeThroughSwitches : public ::testing::Test {
 protected:
  SeeThroughSwitches() : host(150, 100) {
    // Created before the buttons so that it lies behind them and is what shows through.
    auto* fill = new TGradFill(&host);
    fill->SetParent(&host);
    fill->SetAlign(TAlign::alClient);
    fill->SetFillType(TGradType::gtHoriz);
    fill->SetNrColors(255);
    fill->SetFrameStyle(TFrameStyle::fsNone);
    gradient = fill;
    const char* texts[] = {"AutoCenter", "AntiAlias", "Enabled", "Transparent"};
    for (int i = 0; i < 4; ++i) {
      auto* but = new TOnOffBut(&host);
      but->SetParent(&host);
      but->SetButtonStyle(oobsCheckbox);
      but->SetAutoCenter(false);
      // Rows at 8, 32, 56 and 80, so the last one ends at 97 and fits the client height of 100.
      but->SetBounds(8, 8 + 24 * i, 121, 17);
      but->SetLeftSpace(2);
      but->SetTopSpace(0);
      but->SetFrameStyle(TFrameStyle::fsNone);
      but->SetTransparent(true);
      but->SetRightText(texts[i]);
      // A negative height asks for the size of the characters themselves, without the line's extra
      // space.
      but->Font()->SetHeight(-13);
      but->Font()->SetQuality(TFontQuality::fqAntialiased);
      buttons.push_back(but);
    }
  }
  // The whole client area after a full repaint.
  void Render(TBitmap& shot) {
    host.Invalidate();
    host.PaintInvalid();
    shot.SetSize(host.Width(), host.Height());
    shot.Canvas()->CopyRect(host.ClientRect(), host.Surface()->Canvas(), host.ClientRect());
  }
  ~SeeThroughSwitches() override { ResetSysColors(); }
  THost host;
  TGradFill* gradient;
  std::vector<TOnOffBut*> buttons;
};

// Texts show their own colours over the parent and nothing else: no pixel leaves the line
// from the parent's colour to a text colour, and the mask is black and white only.
TEST_F(SeeThroughSwitches, TextsShowNoHueButTheirColoursAndTheParents) {
  struct Case {
    const char* name;
    TColor first, last, text;
    bool enabled;
    TColor lit = clWhite, grey = clGray;  // the emboss: button highlight and grey text
  };
  const Case cases[] = {{"mid-tone, black text", clGray, clTeal, clBlack, true},
                        {"dark, black text", clNavy, clBlack, clBlack, true},
                        {"dark, yellow text", clNavy, clBlack, clYellow, true},
                        {"mid-tone, embossed", clGray, clTeal, clBlack, false},
                        // a dark desktop's emboss is no longer white, so its highlight must
                        // not be ORed over the parent where the grey text's cell lies
                        {"mid-tone, embossed on a dark desktop", clGray, clTeal, clBlack, false, 0x4B4B4B, 0xA0A0A0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Resets first, so the highlight and grey of the previous row do not carry over into this one.
    ResetSysColors();
    SetSysColor(clBtnHighlight & 0xFF, c.lit);
    SetSysColor(clGrayText & 0xFF, c.grey);
    gradient->SetColorFirst(c.first);
    gradient->SetColorLast(c.last);
    for (TOnOffBut* but : buttons) {
      but->SetColorText(c.text);
      but->SetEnabled(c.enabled);
      // The previous row hid the buttons to photograph the parent, so they have to be shown again.
      but->SetVisible(true);
    }
    // Two pictures of the same scene: one with the buttons and, after they are hidden, one of the
    // gradient alone, which gives the true ground colour for each pixel.
    TBitmap shot, parent;
    Render(shot);
    for (TOnOffBut* but : buttons) {
      // Read after the first picture, when the mask has just been drawn. A grey pixel would be
      // counted both as not white and as not black and lift the sum above the area.
      const TBitmap& mask = but->MaskBitmap();
      // Every pixel that is not white is black, and the other way round.
      EXPECT_EQ(CountPainted(mask, clWhite) + CountPainted(mask, clBlack), mask.Width() * mask.Height())
          << "grey mask pixels";
      but->SetVisible(false);
    }
    Render(parent);
    int inked = 0, off = 0;
    for (TOnOffBut* but : buttons)
      for (int y = but->Top(); y < but->BoundsRect().Bottom; ++y)
        for (int x = but->Left() + 19; x < but->BoundsRect().Right; ++x) {  // right of the glyph
          const TColor p = shot.PixelAt(x, y), g = parent.PixelAt(x, y);
          // An enabled text may only blend ground and text colour. An emboss has two layers, so
          // the highlight may blend with the ground, the grey text with the ground, and the grey
          // with the highlight where they overlap.
          const bool clean = c.enabled ? OnSegment(p, g, c.text)
                                       : OnSegment(p, g, c.lit) || OnSegment(p, g, c.grey) ||
                                             OnSegment(p, c.grey, c.lit);
          inked += p != g;
          // Counts all stray pixels but reports only the first, so a broken picture does not flood
          // the output.
          if (!clean && off++ == 0)
            ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << p << " over " << g;
        }
    EXPECT_EQ(off, 0);
    EXPECT_GT(inked, 400);  // the four texts are there
  }
}

// Painting now goes over the previous picture: a see-through switch clicked on and off again
// shows exactly what it showed before, its texts included.
TEST_F(SeeThroughSwitches, PaintingNowOverThePreviousPictureChangesNothing) {
  gradient->SetColorFirst(clGray);
  gradient->SetColorLast(clTeal);
  TBitmap before;
  Render(before);
  TOnOffBut* but = buttons[0];
  const QPoint glyph(but->Left() + 10, but->Top() + 8);
  const bool on = but->OnOff();
  // The glyph's rectangle, one pixel in from the spaces. The point checked inside it, 6 and 9
  // further on, lies on the tick and differs between on and off.
  const TRect tick = Bounds(but->Left() + 3, but->Top() + 1, 16, 16);
  QTest::mouseClick(host.Widget(), Qt::LeftButton, {}, glyph);
  EXPECT_NE(host.Surface()->PixelAt(tick.Left + 6, tick.Top + 9), before.PixelAt(tick.Left + 6, tick.Top + 9))
      << "the tick did not change at the click";
  QTest::mouseClick(host.Widget(), Qt::LeftButton, {}, glyph);
  ASSERT_EQ(but->OnOff(), on);
  // The whole surface is compared with no repaint in between. Two paints have gone over the first
  // picture by now, so a smoothed edge blended again each time would have grown darker.
  for (int y = 0; y < before.Height(); ++y)
    for (int x = 0; x < before.Width(); ++x)
      ASSERT_EQ(host.Surface()->PixelAt(x, y), before.PixelAt(x, y)) << x << "," << y;
}

// Only the see-through output gives up smoothing; an opaque button draws its texts as the
// font asks.
TEST_F(SeeThroughSwitches, OpaqueTextsKeepTheirSmoothing) {
  TOnOffBut* but = buttons[0];
  but->SetTransparent(false);
  but->SetColorBackgnd(clCream);
  TBitmap shot;
  Render(shot);
  int between = 0;
  for (int y = but->Top(); y < but->BoundsRect().Bottom; ++y)
    for (int x = but->Left() + 19; x < but->BoundsRect().Right; ++x) {
      const TColor p = shot.PixelAt(x, y);
      // Pixels between the background and black exist only where edges are smoothed. The
      // see-through switches could not pass this check, while here at least 21 of them are
      // expected.
      between += p != clCream && p != clBlack;
    }
  EXPECT_GT(between, 20);
}

// Every text position of the layout table, on a button 100 wide with a 30 x 18 glyph at
// LeftSpace 35, TopSpace 16, for a text 20 wide and 10 high.
TEST(OnOffTextLayout, PlacesEachTextAsItsAlignmentSays) {
  // Width of the button, left and top space, then width and height of the glyph.
  const TOnOffLayout g{100, 35, 16, 30, 18};
  struct Case {
    TOnOffTextSide side;
    TAlignment alignment;
    TPoint expected;
  };
  using enum TOnOffTextSide;
  using enum TAlignment;
  // A left text aligned right sits at 12, so it ends at 32, three pixels short of the left space.
  // Centred it gets (35 - 20) / 2 = 7, and over the whole button (100 - 20) / 2 = 40. Side texts
  // share the glyph's middle, 16 + (18 - 10) / 2 = 20; a bottom text starts four pixels under 16 +
  // 18, at 38.
  const Case cases[] = {
      {Left, taLeftJustify, {4, 20}},    {Left, taRightJustify, {12, 20}},   {Left, taCenter, {7, 20}},
      {Right, taLeftJustify, {69, 20}},  {Right, taRightJustify, {76, 20}},  {Right, taCenter, {73, 20}},
      {Top, taLeftJustify, {4, 2}},      {Top, taRightJustify, {76, 2}},     {Top, taCenter, {40, 2}},
      {Bottom, taLeftJustify, {4, 38}},  {Bottom, taRightJustify, {76, 38}}, {Bottom, taCenter, {40, 38}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OnOffTextOrigin(c.side, c.alignment, 20, 10, g), c.expected)
        << static_cast<int>(c.side) << " " << static_cast<int>(c.alignment);
  // Odd differences truncate toward zero.
  EXPECT_EQ(OnOffTextOrigin(Left, taCenter, 40, 10, g).X, -2);
}

// Sizes and spaces at the ends of 32 bits: the sums stop at +-2^30 instead of overflowing, and
// centring halves the exact difference.
TEST(OnOffTextLayout, ExtremeSizesAndSpacesStayInRange) {
  // The minimum is written as a difference because 2147483648 does not fit an int, so its negation
  // would not be an int constant.
  constexpr int kMax = 2147483647, kMin = -kMax - 1, kFar = 1 << 30;
  using enum TOnOffTextSide;
  using enum TAlignment;
  const TOnOffLayout huge{kMax, kMax, kMax, 30, 18}, negative{kMin, kMin, kMin, 30, 18};
  EXPECT_EQ(OnOffTextOrigin(Left, taRightJustify, 20, 10, huge), (TPoint{kFar, kFar}));
  EXPECT_EQ(OnOffTextOrigin(Right, taCenter, 20, 10, huge), (TPoint{kFar, kFar}));
  EXPECT_EQ(OnOffTextOrigin(Bottom, taCenter, 20, 10, huge), (TPoint{kFar, kFar}));
  EXPECT_EQ(OnOffTextOrigin(Right, taRightJustify, 20, 10, negative), (TPoint{-kFar, -kFar}));
  EXPECT_EQ(OnOffTextOrigin(Top, taCenter, 20, 10, negative), (TPoint{-kFar, -kFar}));

  THost host(200, 120);
  auto* but = new TOnOffBut(&host);
  but->SetParent(&host);
  but->SetAutoCenter(true);
  // The first difference, -2147483677, no longer fits 32 bits, so it has to be formed in a wider
  // type before it is halved. Both halves end in .5 and are truncated toward zero.
  but->SetBounds(0, 0, kMin + 1, kMax);  // (-2147483647 - 30) div 2, (2147483647 - 18) div 2
  EXPECT_EQ(but->LeftSpace(), -1073741838);
  EXPECT_EQ(but->TopSpace(), 1073741814);
}

TEST_F(OnOffPaint, EachTextLiesAtItsPlaceAroundTheGlyph) {
  but->SetLeftText("L");
  but->SetRightText("R");
  but->SetTopText("T");
  but->SetBottomText("B");
  but->SetBounds(10, 5, 160, 90);
  but->SetColorText(clBlack);
  const TBitmap& bmp = Render();
  TCanvas measure;
  measure.Font()->Assign(but->Font());
  // A sample with tall, deep and accented characters gives one line height for all four texts, so
  // their rows do not depend on which letters they contain.
  const int h = measure.TextHeight("(8g]}ÜÄ§");
  const TOnOffLayout g{160, but->LeftSpace(), but->TopSpace(), 30, 18};
  struct Probe {
    TOnOffTextSide side;
    TAlignment alignment;
    const char* text;
  };
  for (const Probe& p : {Probe{TOnOffTextSide::Left, TAlignment::taRightJustify, "L"},
                         Probe{TOnOffTextSide::Right, TAlignment::taLeftJustify, "R"},
                         Probe{TOnOffTextSide::Top, TAlignment::taCenter, "T"},
                         Probe{TOnOffTextSide::Bottom, TAlignment::taCenter, "B"}}) {
    const int w = measure.TextWidth(p.text);
    // The expected places come from the layout function checked above; this test shows that
    // painting follows it, with the font's real widths.
    const TPoint at = OnOffTextOrigin(p.side, p.alignment, w, h, g);
    const TRect cell = Bounds(at.X, at.Y, w, h);
    EXPECT_GT(CountPainted(bmp, clCream, cell), 0) << p.text;
  }
  // The background between the texts and the glyph stays plain.
  EXPECT_EQ(bmp.PixelAt(but->LeftSpace() - 1, but->TopSpace() + 9), clCream);
  EXPECT_EQ(bmp.PixelAt(but->LeftSpace() + 32, but->TopSpace() + 9), clCream);
}

TEST_F(OnOffPaint, DisabledTextsAreEmbossedWithoutABackground) {
  but->SetButtonStyle(oobsCheckbox);
  but->SetAutoCenter(false);
  but->SetBounds(10, 20, 150, 40);
  but->SetLeftSpace(2);
  but->SetTopSpace(0);
  but->SetRightText("Disabled text");
  but->SetTransparent(false);
  but->SetEnabled(false);
  const TBitmap& bmp = Render();
  TRect light, dark;
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 22; x < bmp.Width(); ++x) {
      const TColor c = bmp.PixelAt(x, y);
      // The two rectangles start empty and grow by single pixels, so they end as the bounds of the
      // white and of the grey text.
      if (c == clWhite) light = light.United(Rect(x, y, x + 1, y + 1));
      if (c == clGray) dark = dark.United(Rect(x, y, x + 1, y + 1));
    }
  ASSERT_FALSE(dark.IsEmpty());
  ASSERT_FALSE(light.IsEmpty());
  // The white copy lies one pixel right of and below the grey one, so its bounds reach one further
  // on both sides.
  EXPECT_EQ(light.Right, dark.Right + 1);
  EXPECT_EQ(light.Bottom, dark.Bottom + 1);
  // The grey text leaves the white one showing between its strokes: neither fills its cell.
  const auto whiteInside = dark.Width() * dark.Height() - CountPainted(bmp, clWhite, dark);
  EXPECT_GT(whiteInside, 0);
  EXPECT_EQ(bmp.PixelAt(1, 1), clCream);  // no text cell painted over the background
  for (int y = 1; y <= 16; ++y)
    for (int x = 3; x <= 18; ++x) ASSERT_FALSE(Saturated(bmp.PixelAt(x, y))) << x << "," << y;
}

// A switch's text, its disabled emboss and a csSystem frame in the application palette of
// the moment; the stored colours keep their identifiers.
TEST_F(OnOffPaint, TextEmbossAndSystemFrameFollowTheApplicationPalette) {
  Application->Initialize();
  but->SetButtonStyle(oobsCheckbox);
  but->SetAutoCenter(false);
  but->SetBounds(10, 20, 150, 40);
  but->SetLeftSpace(2);
  but->SetTopSpace(0);
  but->SetRightText("Switch");
  but->SetColorBackgnd(clBtnFace);
  but->SetColorText(clBtnText);
  but->SetFrameStyle(TFrameStyle::fsLowered);
  but->SetColorScheme(TColorScheme::csSystem);
  // Starts right of the glyph and stays two pixels inside the edge, clear of the frame, so the
  // counts see the text and the face alone.
  const TRect text = Rect(22, 2, 148, 38);
  // Turns the helper around: it counts pixels unlike the colour, and the tests need those that
  // have it.
  const auto count = [&text](const TBitmap& bmp, TColor c) {
    return static_cast<int>(text.Width() * text.Height()) - CountPainted(bmp, c, text);
  };
  // The light palette comes a second time after the dark one, so a colour remembered from an
  // earlier paint would show. It also leaves the application light for later tests.
  const struct {
    const char* name;
    QPalette palette;
    TColor face, ink, grey, lit, shadow;
  } palettes[] = {
      {"light", QPalette(), 0xC0C0C0, clBlack, 0x808080, clWhite, 0x808080},
      {"dark", DarkPalette(), 0x323232, 0xF0F0F0, 0xA0A0A0, 0x4B4B4B, 0x212121},
      {"light again", QPalette(), 0xC0C0C0, clBlack, 0x808080, clWhite, 0x808080},
  };
  for (const auto& p : palettes) {
    SCOPED_TRACE(p.name);
    QApplication::setPalette(p.palette);
    but->SetEnabled(true);
    const TBitmap& bmp = Render();
    EXPECT_EQ(bmp.PixelAt(3, 30), p.face);
    EXPECT_GT(count(bmp, p.ink), 0) << "text";
    // The two counts fill the area exactly, so no third colour is present, neither a smoothed edge
    // nor a leftover of the previous palette.
    EXPECT_EQ(count(bmp, p.face) + count(bmp, p.ink), text.Width() * text.Height()) << "text on the face alone";
    EXPECT_EQ(bmp.PixelAt(0, 0), p.shadow);  // a lowered frame: shadow on the top and left...
    EXPECT_EQ(bmp.PixelAt(149, 39), p.lit);  // ...highlight on the bottom and right
    but->SetEnabled(false);
    // This is the same bitmap as the one above, painted anew, which is why the checks of the
    // enabled look come before it.
    const TBitmap& greyed = Render();
    EXPECT_GT(count(greyed, p.grey), 0) << "grey text";
    EXPECT_GT(count(greyed, p.lit), 0) << "lit emboss";
    EXPECT_EQ(count(greyed, p.face) + count(greyed, p.grey) + count(greyed, p.lit), text.Width() * text.Height());
  }
  // Painting resolves the identifiers each time. If a setter or a paint stored the resolved
  // colour, the button could not follow the next palette.
  EXPECT_EQ(but->ColorBackgnd(), clBtnFace);
  EXPECT_EQ(but->ColorText(), clBtnText);
}

TEST_F(OnOffPaint, HiddenButtonsDrawNothingAndPaintNowNeedsAParent) {
  Render();
  TCanvas* surface = host.Surface()->Canvas();
  surface->Brush()->SetColor(clLime);
  surface->FillRect(but->BoundsRect());
  but->SetVisible(false);
  // Even a direct call must leave the surface as it is while the button is hidden.
  but->Paint();
  EXPECT_EQ(host.Surface()->PixelAt(50, 40), clLime);

  TOnOffBut orphan(nullptr);
  orphan.SetName("Orphan");
  orphan.SetTransparent(true);  // invalidates only
  try {
    // Changing the state paints at once, and that needs a surface, so a button without a parent
    // raises here and does not skip the paint silently.
    orphan.SetOnOff(false);
    FAIL() << "expected EInvalidOperation";
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Control 'Orphan' has no parent window");
  }
  // For a hidden button the paint is dropped before a parent is asked for, so a write that would
  // otherwise paint at once is allowed.
  orphan.SetVisible(false);
  EXPECT_NO_THROW(orphan.SetColorText(clRed));
}

}  // namespace
}  // namespace qtk
