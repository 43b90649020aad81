/*
 * Checks where a rotated label puts its text, what it paints, when it repaints, how it centres its
 * anchor, and what copying and storing carry over. Placement is tested first as pure arithmetic
 * through RotLabTextOrigin. The painting tests then render a label through a host window and
 * compare the pixels with rectangles built from that same function. The repaint tests overpaint
 * the label with a marker colour and look for it before and after a paint cycle. The remaining
 * tests use labels directly, some without a parent, which works only while a label is transparent
 * or its setters need no immediate repaint.
 */
#include "QTK_RotLab.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <functional>
#include <set>
#include <sstream>

#include "ControlsFixture.h"
#include "FormWriter.h"
#include "PixelTestUtil.h"

using namespace qtk;
using namespace qtk::test;
using qtk::fixture::THost;

namespace {

// ---- text placement ---------------------------------------------------------------------

struct PlacementCase {
  // Becomes the suffix of the generated test name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  int angle;
  TAlignment alignment;
  TPoint anchor;
  // Size of the text cell before it is turned.
  int width, height;
  // Where drawing starts: the corner of the unturned cell's top left, after turning. The text runs
  // counter-clockwise from here by the angle.
  TPoint expected;
};

class TextOriginTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(TextOriginTest, PlacesTheTextCellAgainstTheAnchor) {
  const PlacementCase& c = GetParam();
  // The expected point is wrapped in an optional so that an empty result fails the comparison
  // instead of being dereferenced.
  EXPECT_EQ(RotLabTextOrigin(c.angle, c.alignment, c.anchor, c.width, c.height), std::optional<TPoint>(c.expected));
}

// The anchor sits halfway down the text cell, and the alignment picks its place along the text.
// Center90 with a 100 by 18 cell: text runs upwards, so the origin is half the height left of the
// anchor (100 - 9 = 91) and half the width below it (100 + 50 = 150). The two Right0 rows both
// expect x = 0, because half the width is cut to a whole number before it is doubled: 101 / 2 =
// 50, and 100 - 2 * 50 = 0. Center25 gives x = 80 - 50 * 0.9063 - 9 * 0.4226, rounded to 31.
INSTANTIATE_TEST_SUITE_P(
    Table, TextOriginTest,
    ::testing::Values(
        PlacementCase{"Left0", 0, TAlignment::taLeftJustify, {80, 40}, 100, 18, {80, 31}},
        PlacementCase{"Center90", 90, TAlignment::taCenter, {100, 100}, 100, 18, {91, 150}},
        PlacementCase{"Center180", 180, TAlignment::taCenter, {100, 100}, 100, 18, {150, 109}},
        PlacementCase{"Center360LikeZero", 360, TAlignment::taCenter, {100, 100}, 100, 18, {50, 91}},
        PlacementCase{"Right0OddWidth", 0, TAlignment::taRightJustify, {100, 100}, 101, 18, {0, 91}},
        PlacementCase{"Right0EvenWidth", 0, TAlignment::taRightJustify, {100, 100}, 100, 18, {0, 91}},
        PlacementCase{"Right90", 90, TAlignment::taRightJustify, {100, 100}, 100, 18, {91, 200}},
        PlacementCase{"Left270", 270, TAlignment::taLeftJustify, {100, 100}, 100, 18, {109, 100}},
        PlacementCase{"CenterMinus90", -90, TAlignment::taCenter, {100, 100}, 100, 18, {109, 50}},
        // 25 degrees: s = 0.4226, c = 0.9063; the demo's start-up picture.
        PlacementCase{"Center25", 25, TAlignment::taCenter, {80, 40}, 100, 18, {31, 53}},
        PlacementCase{"AnchorOutside", 0, TAlignment::taCenter, {-500, 7000}, 10, 10, {-505, 6995}}),
    [](const auto& info) { return std::string(info.param.name); });

// An alignment value outside the enumeration yields no origin at all, not a fallback position.
TEST(TextOrigin, UnknownAlignmentDrawsNothing) {
  EXPECT_EQ(RotLabTextOrigin(0, static_cast<TAlignment>(7), {10, 10}, 50, 10), std::nullopt);
}

// ---- painting ---------------------------------------------------------------------------

class RotLabPaint : public ::testing::Test {
 protected:
  // AutoCenter goes off before the position is set, since a centring label drops position writes.
  // The anchor (124, 56) is the whole-number middle of 249 by 113. Antialiasing and the frame are
  // off so that a plain render holds just the background and text colours. The label ends opaque,
  // which makes clSilver the known background for the pixel checks.
  RotLabPaint() : host(300, 200, clWhite), label(new TRotLab(&host)) {
    label->SetName("Lab");
    label->SetParent(&host);
    label->SetBounds(20, 10, 249, 113);
    label->SetAutoCenter(false);
    label->SetColor(clSilver);
    label->SetFrameStyle(TFrameStyle::fsNone);
    label->SetAntiAlias(false);
    label->SetCaption("Hello World!");
    label->Font()->SetHeight(-18);
    label->Font()->SetColor(clMaroon);
    label->SetPosX(124);
    label->SetPosY(56);
    label->SetTransparent(false);
    label->SetTransparent(true);  // the platform label becomes see-through too
    label->SetTransparent(false);
  }

  // The label's area of the surface after a full repaint.
  TBitmap& Render() {
    // Invalidating the whole host first makes the result independent of what earlier property
    // changes left pending.
    host.Invalidate();
    host.PaintInvalid();
    area.SetSize(label->Width(), label->Height());
    area.Canvas()->CopyRect(Rect(0, 0, label->Width(), label->Height()), host.Surface()->Canvas(),
                            label->BoundsRect());
    // Refers to the shared member, so the next Render overwrites what an earlier caller still
    // holds.
    return area;
  }

  // Computes the expected drawing origin from the label's current properties, measuring the
  // caption with the label's own font. The optional is dereferenced unchecked, so the alignment
  // must be a valid one.
  TPoint Origin() {
    TCanvas measure;
    measure.Font()->Assign(label->Font());
    return *RotLabTextOrigin(label->TextAngle(), label->Alignment(), {label->PosX(), label->PosY()},
                             measure.TextWidth(label->Caption()), measure.TextHeight(label->Caption()));
  }
  int TextWidth() {
    TCanvas measure;
    measure.Font()->Assign(label->Font());
    return measure.TextWidth(label->Caption());
  }
  int TextHeight() {
    TCanvas measure;
    measure.Font()->Assign(label->Font());
    return measure.TextHeight(label->Caption());
  }

  // Declared before the label because members are built in this order and the label's constructor
  // call takes the host's address.
  THost host;
  TRotLab* label;
  TBitmap area;
};

// The text cell turned counter-clockwise by `angle` (0, 90, 180) around `origin`.
TRect TurnedCell(TPoint o, int w, int h, int angle) {
  // Right and bottom are exclusive, so the turned cases add 1 to keep the origin's own pixel
  // inside. For a 100 by 18 cell at 90 degrees with origin (91, 150), the result is (91, 50) to
  // (109, 151). Any angle other than 90 or 180 gets the unturned cell.
  switch (angle) {
    case 90: return Rect(o.X, o.Y - w, o.X + h, o.Y + 1);
    case 180: return Rect(o.X - w, o.Y - h, o.X + 1, o.Y + 1);
    default: return Rect(o.X, o.Y, o.X + w, o.Y + h);
  }
}

TEST_F(RotLabPaint, CentredTextLiesInItsTurnedCellAroundTheAnchor) {
  for (int angle : {0, 90, 180}) {
    SCOPED_TRACE(angle);
    label->SetTextAngle(angle);
    const TRect ink = PaintedBounds(Render(), clSilver);
    // Stops here on a blank render, since bounds of nothing would make the later comparisons
    // meaningless.
    ASSERT_FALSE(ink.IsEmpty());
    const TRect cell = TurnedCell(Origin(), TextWidth(), TextHeight(), angle);
    // One pixel of slack on each side allows for glyph edges that overhang the measured cell.
    EXPECT_GE(ink.Left, cell.Left - 1);
    EXPECT_GE(ink.Top, cell.Top - 1);
    EXPECT_LE(ink.Right, cell.Right + 1);
    EXPECT_LE(ink.Bottom, cell.Bottom + 1);
    // The ink's centre is near the anchor (glyphs fill the cell unevenly: a few pixels).
    EXPECT_NEAR((ink.Left + ink.Right) / 2.0, 124, 4);
    EXPECT_NEAR((ink.Top + ink.Bottom) / 2.0, 56, 4);
  }
}

TEST_F(RotLabPaint, AlignmentPutsTheTextEndOrStartAtTheAnchor) {
  label->SetAlignment(TAlignment::taRightJustify);
  TRect ink = PaintedBounds(Render(), clSilver);
  EXPECT_LE(ink.Right, 124 + 1);
  // Glyphs may leave a small gap before the end of their cell, so the ink may stop up to three
  // pixels short of the anchor.
  EXPECT_GE(ink.Right, 124 - 3);
  label->SetAlignment(TAlignment::taLeftJustify);
  ink = PaintedBounds(Render(), clSilver);
  EXPECT_GE(ink.Left, 124);
  EXPECT_LE(ink.Left, 124 + 3);
  EXPECT_NEAR((ink.Top + ink.Bottom) / 2.0, 56, 4);
}

TEST_F(RotLabPaint, TextBeyondTheEdgeIsCutOff) {
  // The anchor lands at 239 of 249, so about half of the centred text would run past the right
  // edge.
  label->SetPosX(label->Width() - 10);
  Render();
  // Nothing of the label reaches the surface beyond its right edge.
  EXPECT_EQ(CountPainted(*host.Surface(), clWhite, Rect(label->BoundsRect().Right, 0, 300, 200)), 0);
  // Guards against passing because nothing was drawn: the part inside the label must still show.
  EXPECT_GT(CountPainted(area, clSilver), 0);
}

TEST_F(RotLabPaint, AntiAliasingGivesIntermediateColours) {
  // Collects the distinct colours of a fresh render, so it can be called again after a property
  // change.
  auto colours = [&] {
    std::set<TColor> seen;
    const TBitmap& bmp = Render();
    for (int y = 0; y < bmp.Height(); ++y)
      for (int x = 0; x < bmp.Width(); ++x) seen.insert(bmp.PixelAt(x, y));
    return seen;
  };
  EXPECT_EQ(colours(), (std::set<TColor>{clSilver, clMaroon}));
  label->SetAntiAlias(true);
  EXPECT_GT(colours().size(), 2u);
}

TEST_F(RotLabPaint, DisabledDrawsAHighlightCopyOnePixelRightAndDown) {
  label->SetEnabled(false);
  const TBitmap& bmp = Render();
  const TColor highlight = ColorToRGB(clBtnHighlight), shadow = ColorToRGB(clBtnShadow);
  // If both system colours were equal, the two copies could not be told apart.
  ASSERT_NE(highlight, shadow);
  TRect light, dark;
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x) {
      const TColor c = bmp.PixelAt(x, y);
      // With antialiasing off, just the background and the two text copies can occur; any blended
      // colour or leftover maroon fails here.
      ASSERT_TRUE(c == clSilver || c == highlight || c == shadow) << x << "," << y;
      // Grows the bounds pixel by pixel, giving one enclosing rectangle for each copy.
      if (c == highlight) light = light.United(Rect(x, y, x + 1, y + 1));
      if (c == shadow) dark = dark.United(Rect(x, y, x + 1, y + 1));
    }
  ASSERT_FALSE(dark.IsEmpty());
  // Compares the right and bottom edges, where the offset highlight sticks out from under the
  // shadow copy.
  EXPECT_EQ(light.Right, dark.Right + 1);
  EXPECT_EQ(light.Bottom, dark.Bottom + 1);
}

TEST_F(RotLabPaint, EmptyCaptionStillDrawsBackgroundAndFrame) {
  label->SetCaption("");
  label->SetFrameStyle(TFrameStyle::fsSimple);
  const TBitmap& bmp = Render();
  const int w = label->Width(), h = label->Height();
  // Each corner belongs to two sides, so four are subtracted: 2 * 249 + 2 * 113 - 4 = 720.
  EXPECT_EQ(CountPainted(bmp, clSilver), 2 * w + 2 * h - 4);  // the outline only
  EXPECT_EQ(bmp.PixelAt(0, 0), clBlack);
  EXPECT_EQ(bmp.PixelAt(w - 1, h - 1), clBlack);
}

TEST_F(RotLabPaint, FrameLiesOverTextThatReachesTheBorder) {
  label->SetFrameStyle(TFrameStyle::fsSimple);
  label->SetPosX(0);  // centred on the left edge: half the text crosses it
  const TBitmap& bmp = Render();
  // Checks the whole left column, so a single text pixel drawn over the frame fails and reports
  // its row.
  for (int y = 0; y < label->Height(); ++y) ASSERT_EQ(bmp.PixelAt(0, y), clBlack) << y;
}

// Neither a longer caption, a larger font nor the Loaded call may resize the label to fit its
// text.
TEST_F(RotLabPaint, CaptionAndFontChangesKeepTheSize) {
  label->SetCaption("A much longer caption than before");
  label->Font()->SetHeight(-40);
  label->Loaded();
  EXPECT_EQ(label->Width(), 249);
  EXPECT_EQ(label->Height(), 113);
}

// ---- repaint policy ---------------------------------------------------------------------

constexpr TColor kMark = 0x00FF00;

// Paints a mark over the label's area of the surface, changes a property, and reports what
// the surface shows before and after the next paint cycle.
struct Observation {
  // The marker was gone right after the setter returned, before any paint cycle ran.
  bool paintedAtOnce;
  // The marker was gone once the pending paint cycle had run.
  bool paintedAtCycle;
};

// The first full paint clears pending invalidation, so any later loss of the marker is caused by
// the change. The marker goes straight onto the surface, which invalidates nothing; a single pixel
// just inside the label's corner then tells whether the label was painted.
Observation Observe(THost& host, TRotLab* label, const std::function<void()>& change) {
  host.Invalidate();
  host.PaintInvalid();
  TCanvas* surface = host.Surface()->Canvas();
  surface->Brush()->SetColor(kMark);
  surface->FillRect(label->BoundsRect());
  const TPoint probe{label->Left() + 1, label->Top() + 1};
  change();
  const bool atOnce = host.Surface()->PixelAt(probe.X, probe.Y) != kMark;
  host.PaintInvalid();
  const bool atCycle = host.Surface()->PixelAt(probe.X, probe.Y) != kMark;
  return {atOnce, atCycle};
}

struct SetterCase {
  const char* name;
  std::function<void(TRotLab*)> same;   // writes the current value
  std::function<void(TRotLab*)> other;  // writes a new value
};

class RepaintPolicy : public ::testing::TestWithParam<SetterCase> {};

TEST_P(RepaintPolicy, EqualDoesNothingTransparentInvalidatesOpaquePaintsAtOnce) {
  THost host(300, 200, clWhite);
  auto* label = new TRotLab(&host);
  label->SetParent(&host);
  label->SetBounds(10, 10, 100, 60);
  // Needed by the PosX and PosY cases, whose writes would otherwise be dropped in favour of
  // recentring.
  label->SetAutoCenter(false);

  Observation o = Observe(host, label, [&] { GetParam().same(label); });
  EXPECT_FALSE(o.paintedAtOnce);
  EXPECT_FALSE(o.paintedAtCycle);

  o = Observe(host, label, [&] { GetParam().other(label); });
  EXPECT_FALSE(o.paintedAtOnce);
  EXPECT_TRUE(o.paintedAtCycle);

  // Switching to opaque may itself paint, but Observe repaints and marks afresh, so that does not
  // count towards the next result.
  label->SetTransparent(false);
  o = Observe(host, label, [&] { GetParam().same(label); });
  EXPECT_FALSE(o.paintedAtOnce);
  o = Observe(host, label, [&] { GetParam().other(label); });
  EXPECT_TRUE(o.paintedAtOnce);
}

// New values derive from the current one, so the second change in a test is a real change too.
// Enumerations wrap round: alignment 2 becomes (2 + 1) % 3 = 0. The colour goes to red first, then
// to blue.
INSTANTIATE_TEST_SUITE_P(
    Setters, RepaintPolicy,
    ::testing::Values(
        SetterCase{"TextAngle", [](TRotLab* l) { l->SetTextAngle(l->TextAngle()); },
                   [](TRotLab* l) { l->SetTextAngle(l->TextAngle() + 45); }},
        SetterCase{"PosX", [](TRotLab* l) { l->SetPosX(l->PosX()); }, [](TRotLab* l) { l->SetPosX(l->PosX() + 5); }},
        SetterCase{"PosY", [](TRotLab* l) { l->SetPosY(l->PosY()); }, [](TRotLab* l) { l->SetPosY(l->PosY() + 5); }},
        SetterCase{"AntiAlias", [](TRotLab* l) { l->SetAntiAlias(l->AntiAlias()); },
                   [](TRotLab* l) { l->SetAntiAlias(!l->AntiAlias()); }},
        SetterCase{"AutoCenter", [](TRotLab* l) { l->SetAutoCenter(l->AutoCenter()); },
                   [](TRotLab* l) { l->SetAutoCenter(!l->AutoCenter()); }},
        SetterCase{"Color", [](TRotLab* l) { l->SetColor(l->Color()); }, [](TRotLab* l) { l->SetColor(l->Color() == clRed ? clBlue : clRed); }},
        SetterCase{"Alignment", [](TRotLab* l) { l->SetAlignment(l->Alignment()); },
                   [](TRotLab* l) { l->SetAlignment(static_cast<TAlignment>((static_cast<int>(l->Alignment()) + 1) % 3)); }},
        SetterCase{"FrameStyle", [](TRotLab* l) { l->SetFrameStyle(l->FrameStyle()); },
                   [](TRotLab* l) { l->SetFrameStyle(static_cast<TFrameStyle>((static_cast<int>(l->FrameStyle()) + 1) % 6)); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A new label invalidates like a see-through one but paints its background, so the paint
// cycle paints nothing beneath it until the platform label is see-through too.
TEST(RotLab, WhatLiesBeneathRepaintsOnlyOnceTheLabelIsSeeThrough) {
  THost host(300, 200, clWhite);
  std::vector<std::string> log;
  new qtk::fixture::TBox(&host, Bounds(0, 0, 300, 200), clLime, &log, "under");
  auto* label = new TRotLab(&host);
  label->SetParent(&host);
  label->SetBounds(10, 10, 100, 60);
  // Uses up the initial paint so that the log counts just what the angle change causes.
  host.PaintInvalid();
  for (bool seeThrough : {false, true}) {
    log.clear();
    label->SetTextAngle(label->TextAngle() + 10);
    host.PaintInvalid();
    EXPECT_EQ(log.size(), seeThrough ? 1u : 0u) << seeThrough;
    // Writing true alone would be no change on a label that is already transparent; going through
    // false makes it one, and that reaches the platform label for the second pass.
    label->SetTransparent(false);
    label->SetTransparent(true);
  }
}

TEST(RotLab, OpaqueRepaintWithoutParentRaises) {
  TRotLab label(nullptr);
  label.SetName("Orphan");
  label.SetTextAngle(10);  // transparent: only invalidates, which needs no parent
  try {
    // Becoming opaque asks for an immediate repaint, which needs a parent window; the error text
    // carries the name set above.
    label.SetTransparent(false);
    FAIL() << "expected EInvalidOperation";
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Control 'Orphan' has no parent window");
  }
}

// ---- anchor -----------------------------------------------------------------------------

TEST(RotLab, ANewLabelDrawsAroundTenTenUntilItIsMovedOrResized) {
  // Centring is on from the start but acts on a resize, so the anchor stays at (10, 10) rather
  // than the middle (100, 100) of the initial 200 by 200. SetBounds then moves it to 249 / 2 = 124
  // and 113 / 2 = 56.
  THost host(400, 300);
  auto* label = new TRotLab(&host);
  EXPECT_TRUE(label->AutoCenter());
  EXPECT_EQ(label->Width(), 200);
  EXPECT_EQ(label->Height(), 200);
  EXPECT_EQ((TPoint{label->PosX(), label->PosY()}), (TPoint{10, 10}));
  label->SetParent(&host);
  label->SetBounds(0, 0, 249, 113);
  EXPECT_EQ((TPoint{label->PosX(), label->PosY()}), (TPoint{124, 56}));
}

TEST(RotLab, AutoCenterHoldsTheAnchorInTheMiddle) {
  THost host(400, 300);
  auto* label = new TRotLab(&host);
  label->SetParent(&host);
  label->SetBounds(0, 0, 249, 113);
  label->SetAutoCenter(false);
  label->SetPosX(3);
  label->SetPosY(4);
  EXPECT_EQ((TPoint{label->PosX(), label->PosY()}), (TPoint{3, 4}));
  label->SetAutoCenter(true);
  EXPECT_EQ((TPoint{label->PosX(), label->PosY()}), (TPoint{124, 56}));
  label->SetPosX(7);  // dropped: recentres instead
  EXPECT_EQ((TPoint{label->PosX(), label->PosY()}), (TPoint{124, 56}));
  // Turning centring off keeps the last centred anchor and does not bring back 3 and 4.
  label->SetAutoCenter(false);
  EXPECT_EQ((TPoint{label->PosX(), label->PosY()}), (TPoint{124, 56}));
  // A resize handler assigned by code replaces the label's own: no recentring.
  label->SetAutoCenter(true);
  label->OnResize = TNotifyEvent([](TObject*) {});
  // Recentring would have given 101 / 2 = 50; an unchanged 124 shows that it hangs on the resize
  // event.
  label->SetWidth(101);
  EXPECT_EQ(label->PosX(), 124);
}

// ---- copying ----------------------------------------------------------------------------

TEST(RotLab, AssignCopiesTheSixFieldsOnly) {
  TRotLab a(nullptr), b(nullptr);
  // Comes before the position writes, which would be dropped while centring is on.
  a.SetAutoCenter(false);
  a.SetFrameStyle(TFrameStyle::fsEngraved);
  a.SetTextAngle(33);
  a.SetPosX(5);
  a.SetPosY(6);
  a.SetAntiAlias(false);
  a.SetAlignment(TAlignment::taLeftJustify);
  a.SetColor(clRed);
  a.SetCaption("a");
  b.Assign(&a);
  EXPECT_FALSE(b.AutoCenter());
  EXPECT_EQ(b.FrameStyle(), TFrameStyle::fsEngraved);
  EXPECT_EQ(b.TextAngle(), 33);
  // The target starts with centring on, so the copy must end with the source's anchor and not with
  // a recentred one.
  EXPECT_EQ((TPoint{b.PosX(), b.PosY()}), (TPoint{5, 6}));
  EXPECT_FALSE(b.AntiAlias());
  // Alignment, colour and caption keep the target's defaults although the source changed all
  // three.
  EXPECT_EQ(b.Alignment(), TAlignment::taCenter);
  EXPECT_EQ(b.Color(), clBtnFace);
  EXPECT_EQ(b.Caption(), "");
}

TEST(RotLab, AssignFromAnotherClassIsRefused) {
  TRotLab label(nullptr);
  TLabel plain(nullptr);
  try {
    label.Assign(&plain);
    FAIL() << "expected EConvertError";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Cannot assign a TLabel to a TRotLab");
  }
  // The refusal works both ways: a plain label does not accept a rotated one either.
  EXPECT_THROW(plain.Assign(&label), EConvertError);
}

// ---- storage ----------------------------------------------------------------------------

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line.substr(line.find_first_not_of(' ')));
  return out;
}

TEST(RotLab, WriterStoresTheAlwaysWrittenPropertiesAndLeavesOutTheRest) {
  THost host;
  auto* label = new TRotLab(&host);
  label->SetName("RotLab1");
  label->SetParent(&host);
  const std::vector<std::string> lines = Lines(WriteComponentText(label));
  // Matches whole lines, so both the property name and its stored value must agree.
  auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
  for (const char* line : {"TextAngle = 0", "PosX = 10", "PosY = 10", "AntiAlias = True", "AutoCenter = True",
                           "FrameStyle = fsLowered", "Alignment = taCenter", "ParentFont = False"})
    EXPECT_TRUE(has(line)) << line;
  for (const char* prefix : {"Transparent", "Color =", "ParentColor"})
    for (const std::string& l : lines) EXPECT_NE(l.rfind(prefix, 0), 0u) << l;

  label->SetTransparent(true);  // handed to the platform label only when it changes
  label->SetTransparent(false);
  // An explicit colour also detaches the label from its parent's, which is why ParentColor is
  // expected in the output below.
  label->SetColor(clSilver);
  const std::vector<std::string> after = Lines(WriteComponentText(label));
  EXPECT_NE(std::find(after.begin(), after.end(), "Transparent = False"), after.end());
  EXPECT_NE(std::find(after.begin(), after.end(), "Color = clSilver"), after.end());
  EXPECT_NE(std::find(after.begin(), after.end(), "ParentColor = False"), after.end());
}

}  // namespace
