// The gradient fill control: its settings, the colour pair with its flip switch, which
// writes repaint, its published properties, and its paint on a real parent surface.
#include "QTK_gradfl.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "FormReader.h"
#include "Forms.h"
#include "LiteralGradient.h"

namespace qtk {
namespace {

using fixture::THost;

// Counts the repaints the control asks for.
class TCountingGradFill : public TGradFill {
 public:
  using TGradFill::TGradFill;
  // Counts first and then forwards, so the control still invalidates itself as usual. The count
  // relies on the setters calling Invalidate through virtual dispatch. Calls made while the base
  // constructor runs don't reach this override, so a new control starts at 0.
  void Invalidate() override {
    ++Repaints;
    TGradFill::Invalidate();
  }
  int Repaints = 0;
};

// The colours as (first, last).
std::pair<TColor, TColor> Colours(const TGradFill& f) { return {f.ColorFirst(), f.ColorLast()}; }

TEST(GradFill, NewControlHasItsDefaults) {
  TGradFill fill(nullptr);
  EXPECT_EQ(fill.Width(), 121);
  EXPECT_EQ(fill.Height(), 121);
  EXPECT_EQ(fill.FillType(), TGradType::gtHoriz);
  EXPECT_EQ(fill.NrColors(), 16);
  EXPECT_EQ(Colours(fill), std::pair(clMaroon, clYellow));
  EXPECT_FALSE(fill.ColorFlipped());
  EXPECT_EQ(fill.GridMode(), TGridMode::gmNone);
  EXPECT_EQ(fill.GridColor(), clNavy);
  EXPECT_EQ(fill.FrameStyle(), TFrameStyle::fsNone);
}

TEST(GradFill, NrColorsIsClampedToOneTo255) {
  // Pairs of written and kept value. Both ends are tested on and just past the limit: 1 and 255
  // stay, 0 becomes 1 and 256 becomes 255.
  const std::pair<int, int> cases[] = {{0, 1}, {-7, 1}, {1, 1}, {16, 16}, {255, 255}, {256, 255}, {300, 255}};
  TGradFill fill(nullptr);
  for (auto [written, kept] : cases) {
    fill.SetNrColors(written);
    EXPECT_EQ(fill.NrColors(), kept) << "written " << written;
  }
}

// ---- the colour pair -------------------------------------------------------------------

struct FlipStep {
  // One write and the pair that must be visible right after it, read through the getters as
  // (first, last).
  std::function<void(TGradFill&)> write;
  TColor first, last;
};

// One control goes through all the steps, so an expected pair depends on the writes before it.
// Inserting or moving a step changes the pairs that follow. The step number in a failure message
// counts from 0.
void RunFlips(const std::vector<FlipStep>& steps) {
  TGradFill fill(nullptr);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    steps[i].write(fill);
    EXPECT_EQ(Colours(fill), std::pair(steps[i].first, steps[i].last)) << "after step " << i;
  }
}

TEST(GradFillColours, FlipSwapsTheUnflippedPairAndSettersKeepItConsistent) {
  // The steps start from the default maroon and yellow. A colour written while flipped belongs to
  // the pair as seen: with sky blue and cream showing, SetColorFirst(clNavy) gives navy and cream,
  // and flipping back gives cream and navy. The written colour has thus become the last one of the
  // unflipped pair.
  RunFlips({
      {[](TGradFill& f) { f.SetColorFirst(clCream); }, clCream, clYellow},
      {[](TGradFill& f) { f.SetColorLast(clSkyBlue); }, clCream, clSkyBlue},
      {[](TGradFill& f) { f.SetColorFlipped(true); }, clSkyBlue, clCream},
      {[](TGradFill& f) { f.SetColorFlipped(true); }, clSkyBlue, clCream},  // twice is once
      {[](TGradFill& f) { f.SetColorFirst(clNavy); }, clNavy, clCream},
      {[](TGradFill& f) { f.SetColorFlipped(false); }, clCream, clNavy},
      {[](TGradFill& f) { f.SetColorLast(clRed); }, clCream, clRed},
      {[](TGradFill& f) { f.SetColorFlipped(true); }, clRed, clCream},
      {[](TGradFill& f) { f.SetColorLast(clLime); }, clRed, clLime},
      {[](TGradFill& f) { f.SetColorFlipped(false); }, clLime, clRed},
  });
}

// The flip switch is stored first, so the stored colours stay the effective ones.
TEST(GradFillColours, FormFileLoadsItsEffectiveColours) {
  RegisterGradFill();
  auto form = std::make_unique<TForm>(nullptr);
  // The order of the lines matters. ColorFlipped comes before the two colours, so they are written
  // as the pair seen while flipped. Read after them, the flag would swap cream and sky blue.
  // NrColors = 300 shows that a loaded value is clamped like one written in code.
  ReadComponentText(form.get(), R"(object Form: TForm
  object Fill: TGradFill
    ColorFlipped = True
    ColorFirst = clCream
    ColorLast = clSkyBlue
    NrColors = 300
  end
end
)", "GRADFILL");
  auto* fill = dynamic_cast<TGradFill*>(form->FindComponent("Fill"));
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(Colours(*fill), std::pair(clCream, clSkyBlue));
  EXPECT_EQ(fill->NrColors(), 255);
  // Turning the flip off proves that the flag was loaded as True. Had it been False, this write
  // would leave the pair as it is, as a repeated flip write does.
  fill->SetColorFlipped(false);
  EXPECT_EQ(Colours(*fill), std::pair(clSkyBlue, clCream));
}

// ---- repaints --------------------------------------------------------------------------

TEST(GradFill, WritesRepaintExceptAnUnchangedFillTypeAndOnPaint) {
  struct Case {
    const char* what;
    std::function<void(TGradFill&)> write;
    // The number of Invalidate calls that one write must cause on a new control.
    int repaints;
  };
  // The "same" rows write the default values of a new control, so they change nothing and still
  // expect a repaint, except for FillType. A changed default would turn such a row into a real
  // change, and the FillType row would then fail.
  const Case cases[] = {
      {"same FillType", [](TGradFill& f) { f.SetFillType(TGradType::gtHoriz); }, 0},
      {"new FillType", [](TGradFill& f) { f.SetFillType(TGradType::gtRect); }, 1},
      {"same FrameStyle", [](TGradFill& f) { f.SetFrameStyle(TFrameStyle::fsNone); }, 1},
      {"same GridMode", [](TGradFill& f) { f.SetGridMode(TGridMode::gmNone); }, 1},
      {"same GridColor", [](TGradFill& f) { f.SetGridColor(clNavy); }, 1},
      {"same NrColors", [](TGradFill& f) { f.SetNrColors(16); }, 1},
      {"same ColorFirst", [](TGradFill& f) { f.SetColorFirst(clMaroon); }, 1},
      {"same ColorLast", [](TGradFill& f) { f.SetColorLast(clYellow); }, 1},
      {"same ColorFlipped", [](TGradFill& f) { f.SetColorFlipped(false); }, 1},
      {"OnPaint", [](TGradFill& f) { f.OnPaint = TNotifyEvent([](TObject*) {}); }, 0},
  };
  for (const Case& c : cases) {
    // Each case gets its own control, so the count starts at 0 and the defaults that the "same"
    // rows rely on are still in place.
    TCountingGradFill fill(nullptr);
    c.write(fill);
    EXPECT_EQ(fill.Repaints, c.repaints) << c.what;
  }
}

// ---- published properties ---------------------------------------------------------------

TEST(GradFillProperties, PublishedInDeclarationOrderWithTheirStoredRules) {
  // The order is part of the expectation. ColorFlipped has to stand before the two colours,
  // because the form file test depends on the flag being read first.
  const std::vector<std::string_view> own{"ColorFlipped", "ColorFirst",  "ColorLast",   "FillType",  "FrameStyle",
                                          "GridColor",    "GridMode",    "NrColors",    "Align",     "ParentShowHint",
                                          "ShowHint",     "Visible",     "OnClick",     "OnDblClick", "OnMouseDown",
                                          "OnMouseMove",  "OnMouseUp",   "OnPaint"};
  const auto& props = TGradFill::StaticClass().Properties();
  // Stops the test when the list is too short. The unsigned subtraction below would otherwise wrap
  // round to a huge start index and compare an empty tail.
  ASSERT_GE(props.size(), own.size());
  std::vector<std::string_view> tail;
  // The control's own properties are expected at the end of the list, so whatever precedes them is
  // not compared.
  for (std::size_t i = props.size() - own.size(); i < props.size(); ++i) tail.push_back(props[i].Name);
  EXPECT_EQ(tail, own);

  // Collects the names that would be written to a form file for the control's present state.
  // Position and size are left out, so the two lists below depend on the other properties alone.
  auto written = [](const TGradFill& f) {
    std::vector<std::string_view> names;
    for (const TPropInfo& p : TGradFill::StaticClass().Properties())
      if (p.ShouldWrite(f) && p.Name != "Left" && p.Name != "Top" && p.Name != "Width" && p.Name != "Height")
        names.push_back(p.Name);
    return names;
  };
  TGradFill fill(nullptr);
  // Written even at their default values. FillType and NrColors are missing here because they are
  // stored only once they differ from gtHoriz and 16, which the second list shows.
  const std::vector<std::string_view> always{"ColorFlipped", "ColorFirst", "ColorLast",
                                             "FrameStyle",   "GridColor",  "GridMode"};
  EXPECT_EQ(written(fill), always);
  fill.SetFillType(TGradType::gtRect);
  fill.SetNrColors(128);
  fill.SetAlign(TAlign::alClient);
  fill.OnPaint = TNotifyEvent([](TObject*) {}, "FillPaint");
  const std::vector<std::string_view> changed{"ColorFlipped", "ColorFirst", "ColorLast", "FillType", "FrameStyle",
                                              "GridColor",    "GridMode",   "NrColors",  "Align",    "OnPaint"};
  EXPECT_EQ(written(fill), changed);
}

// ---- painting on the parent's surface ----------------------------------------------------

class GradFillPaint : public ::testing::Test {
 protected:
  // The system colours are shared by all tests of the process, so they are reset both before and
  // after each one. The 121 by 121 control at (10, 5) ends at column 131 and row 126, which leaves
  // white host pixels around it.
  GradFillPaint() : host(160, 140, clWhite), fill(new TGradFill(&host)) {
    ResetSysColors();
    fill->SetParent(&host);
    fill->SetLeft(10);
    fill->SetTop(5);
  }
  ~GradFillPaint() override { ResetSysColors(); }

  // Invalidate only marks the area and PaintInvalid does the drawing, so both calls are needed
  // before the surface is read.
  void Paint() {
    fill->Invalidate();
    host.PaintInvalid();
  }
  // Takes control coordinates and adds the control's position, as the surface belongs to the host.
  TColor At(int x, int y) { return host.Surface()->PixelAt(fill->Left() + x, fill->Top() + y); }
  // The control's area of the surface against the picture drawn shape by shape.
  ::testing::AssertionResult ShowsPicture() {
    TBitmap expected(fill->Width(), fill->Height());
    // The expected picture is drawn from the control's own settings, so the comparison follows
    // whatever a test has set. It stops at the first pixel that differs.
    RenderLiteralGradient(expected.Canvas(), fill->Width(), fill->Height(), fill->Settings());
    for (int y = 0; y < fill->Height(); ++y)
      for (int x = 0; x < fill->Width(); ++x)
        if (At(x, y) != expected.PixelAt(x, y))
          return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << std::hex << At(x, y)
                                               << ", expected " << expected.PixelAt(x, y);
    return ::testing::AssertionSuccess();
  }

  // Must be declared before the control pointer: members are initialised in this order, and the
  // control is built with the host as its owner.
  THost host;
  TGradFill* fill;  // owned by the host
};

TEST_F(GradFillPaint, NewControlShowsSixteenBandsFromMaroonTowardsYellow) {
  Paint();
  EXPECT_TRUE(ShowsPicture());
  // Sixteen bands over 121 rows are about 7.56 rows each, so row 7 is still maroon and row 8
  // starts the second band. One sixteenth of the way to yellow gives red 128 + 127/16, rounded to
  // 136 (0x88), and green 255/16, rounded to 16 (0x10). The last band stands at 15/16, so pure
  // yellow does not appear.
  EXPECT_EQ(At(60, 0), clMaroon);
  EXPECT_EQ(At(60, 7), clMaroon);
  EXPECT_EQ(At(60, 8), TColor{0x001088});
  EXPECT_EQ(At(0, 120), TColor{0x00EFF7});
  EXPECT_EQ(host.Surface()->PixelAt(fill->Left() + 121, fill->Top()), clWhite);  // beside the control
}

TEST_F(GradFillPaint, EveryFillGridAndFrameReachesTheSurface) {
  // Unequal sides, so a picture with width and height exchanged would not pass.
  fill->SetBounds(3, 4, 37, 29);
  fill->SetColorFirst(clBtnFace);
  fill->SetColorLast(clTeal);
  for (TGradType type : {TGradType::gtMidBandVert, TGradType::gtEllipticFit, TGradType::gtRadial,
                         TGradType::gtDiagGrid, TGradType::gtRect}) {
    fill->SetFillType(type);
    // The ordinal of the type also picks the other settings. Ordinal 1, for instance, gives 31
    // colours, grid mode 1 and frame style 1. The remainders by 4 and 6 keep the casts within 0 to
    // 3 and 0 to 5.
    fill->SetNrColors(static_cast<int>(type) * 30 + 1);
    fill->SetGridMode(static_cast<TGridMode>(static_cast<int>(type) % 4));
    fill->SetFrameStyle(static_cast<TFrameStyle>(static_cast<int>(type) % 6));
    Paint();
    EXPECT_TRUE(ShowsPicture()) << GradTypeInfo().Names[static_cast<int>(type)];
  }
}

TEST_F(GradFillPaint, SystemColoursAreResolvedAtEachPaint) {
  // With a single colour the whole area shows the first colour, so one pixel is enough to check.
  fill->SetNrColors(1);
  fill->SetColorFirst(clBtnFace);
  SetSysColor(clBtnFace & 0xFF, RGB(10, 20, 30));
  Paint();
  EXPECT_EQ(At(50, 50), RGB(10, 20, 30));
  // The control's properties are not written between the two paints. The new value can show only
  // if the identifier is resolved again while painting.
  SetSysColor(clBtnFace & 0xFF, RGB(200, 100, 50));
  Paint();
  EXPECT_EQ(At(50, 50), RGB(200, 100, 50));
}

TEST_F(GradFillPaint, OnPaintDrawsOnTopWithASolidCopyPen) {
  // The starting values differ from the expected ones, so the checks also fail when the handler is
  // never called.
  TObject* sender = nullptr;
  TPenStyle style = TPenStyle::psClear;
  TPenMode mode = TPenMode::pmNop;
  fill->OnPaint = TNotifyEvent([&](TObject* s) {
    sender = s;
    TCanvas* canvas = fill->Canvas();
    style = canvas->Pen()->Style();
    mode = canvas->Pen()->Mode();
    canvas->Pen()->SetColor(clRed);
    canvas->MoveTo(0, 60);
    // LineTo leaves out its end point, so the line goes to 121 to cover the last column, 120.
    canvas->LineTo(121, 60);
  });
  // The pen is spoilt on purpose before the paint. The handler must still find a solid pen in copy
  // mode, or the red line would come out dotted and mixed with the gradient.
  fill->Canvas()->Pen()->SetStyle(TPenStyle::psDot);
  fill->Canvas()->Pen()->SetMode(TPenMode::pmXor);
  Paint();
  EXPECT_EQ(sender, fill);
  EXPECT_EQ(style, TPenStyle::psSolid);
  EXPECT_EQ(mode, TPenMode::pmCopy);
  for (int x : {0, 60, 120}) EXPECT_EQ(At(x, 60), clRed) << x;
  // Row 59 lies in band 7, which runs from about row 52.9 to 60.5. The row above the line must
  // keep its gradient colour.
  EXPECT_EQ(At(60, 59), StepColor(TColorRamp::Of(clMaroon, clYellow), 7, 16));
}

}  // namespace
}  // namespace qtk
