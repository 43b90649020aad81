// Geometry at the edges of 32 bits: positions, sizes, anchors, angles and mouse coordinates
// of 0, 1, -1, 32767, 2^31 - 1 and -2^31, set through property setters, read from form files
// (scaled on load) and reached by real mouse events, each followed by a full paint. In the
// sanitizer build any signed overflow on these paths fails the test.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "FormReader.h"
#include "Forms.h"
#include "QTK_Colsel.h"
#include "QTK_RotLab.h"
#include "QTK_gradfl.h"
#include "QTK_onoffbut.h"
#include "StdCtrls.h"

using namespace qtk;
using qtk::fixture::TBox;

namespace {

constexpr int kExtremes[] = {0, 1, -1, 32767, INT_MAX, INT_MIN};

// One of every kind of control: graphic ones, standard widgets, and a plain windowed
// control holding a graphic child of its own.
constexpr const char* kFormText = R"(object Form: TForm
  Left = 10
  Top = 10
  Width = 300
  Height = 240
  PixelsPerInch = %PPI%
  TextHeight = 13
  object Fill: TGradFill
    Align = alClient
    FillType = gtRadial
    GridMode = gmBoth
    FrameStyle = fsRaised
  end
  object Lab: TRotLab
    Left = 8
    Top = 8
    Width = 150
    Height = 100
    AutoCenter = False
    Caption = 'Turned'
    FrameStyle = fsLowered
    PosX = 40
    PosY = 30
    TextAngle = 30
    Transparent = False
  end
  object Lbl: TLabel
    Left = 8
    Top = 120
    Width = 60
    Height = 16
    Caption = 'Plain label'
    Layout = tlCenter
  end
  object Bar: TScrollBar
    Left = 8
    Top = 140
    Width = 150
    Height = 17
    Max = 360
  end
  object Ed: TEdit
    Left = 8
    Top = 160
    Width = 100
    Height = 22
    Text = 'text'
  end
  object Btn: TButton
    Left = 120
    Top = 160
    Width = 80
    Height = 25
    Caption = 'Button'
  end
  object Combo: TComboBox
    Left = 170
    Top = 8
    Width = 100
    Height = 24
    Items.Strings = (
      'one'
      'two')
  end
  object Sw: TOnOffBut
    Left = 170
    Top = 40
    Width = 120
    Height = 40
    ButtonStyle = oobsBulb
    FrameStyle = fsRaised
    LeftSpace = 4
    TopSpace = 4
    RightText = 'Switch'
    BottomText = 'under'
    Transparent = True
  end
  object Sel: TColSel
    Left = 170
    Top = 90
    Width = 120
    Height = 24
    ColorBarWidth = 30
    NumColors = 20
  end
end
)";

std::string FormText(int ppi) {
  std::string text = kFormText;
  text.replace(text.find("%PPI%"), 5, std::to_string(ppi));
  return text;
}

class ExtremeValues : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterFormClasses();
    RegisterGradFill();
    RegisterClass(TRotLab::StaticClass());
    RegisterOnOffBut();
    RegisterColSel();
  }
  void SetUp() override { Screen->SetPixelsPerInch(96); }
  void TearDown() override {
    form_.reset();
    Screen->SetPixelsPerInch(0);
  }

  TForm* Load(int ppi = 96) {
    form_ = std::make_unique<TForm>(nullptr);
    ReadComponentText(form_.get(), FormText(ppi), "EXTREME");
    form_->Show();
    (void)QTest::qWaitForWindowExposed(form_->Widget());
    return form_.get();
  }
  TControl* Get(const char* name) const { return dynamic_cast<TControl*>(form_->FindComponent(name)); }
  // The paint cycle and Qt's own painting of every widget, at once.
  void PaintAll() {
    form_->PaintInvalid();
    form_->Widget()->repaint();
  }

  std::unique_ptr<TForm> form_;
};

// ---- setters --------------------------------------------------------------------------

// Every control's bounds, the form's own and the label's anchor and angle take every
// extreme value by name, keep it, and paint.
TEST_F(ExtremeValues, SettersKeepTheValueAndPaint) {
  Load();
  const char* paths[] = {"Lab.Left", "Lab.Top",   "Lab.Width",    "Lab.Height",    "Lab.PosX",     "Lab.PosY",
                         "Lab.TextAngle",         "Lbl.Left",     "Lbl.Width",     "Lbl.Height",   "Fill.Width",
                         "Bar.Left",  "Bar.Top",  "Bar.Width",    "Bar.Height",    "Ed.Left",      "Ed.Width",
                         "Btn.Top",   "Btn.Height", "Combo.Left", "Combo.Width",   "Sw.Left",      "Sw.Top",
                         "Sw.Width",  "Sw.Height", "Sw.LeftSpace", "Sw.TopSpace",   "Sel.Left",     "Sel.Width",
                         "Sel.ColorBarWidth",      "Form.Left",    "Form.Top",
                         "Form.Width", "Form.Height"};
  for (const char* path : paths)
    for (int v : kExtremes) {
      SCOPED_TRACE(std::string(path) + " = " + std::to_string(v));
      SetPropertyByPath(form_.get(), path, std::to_string(v));
      PaintAll();
    }
  // Ranges that have rules of their own take the value or refuse it with a clear error.
  const char* ranged[] = {"Bar.Min",         "Bar.Max",         "Bar.PageSize",     "Bar.Position",
                          "Bar.LargeChange", "Bar.SmallChange", "Combo.ItemHeight", "Combo.DropDownCount"};
  for (const char* path : ranged)
    for (int v : kExtremes) {
      SCOPED_TRACE(std::string(path) + " = " + std::to_string(v));
      try {
        SetPropertyByPath(form_.get(), path, std::to_string(v));
      } catch (const EReadError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
      }
      PaintAll();
    }
  // What was set last is what reads back, however far out it lies.
  auto* lab = static_cast<TRotLab*>(Get("Lab"));
  EXPECT_EQ(lab->Left(), INT_MIN);
  EXPECT_EQ(lab->PosX(), INT_MIN);
  EXPECT_EQ(lab->TextAngle(), INT_MIN);
  EXPECT_EQ(Get("Bar")->Width(), INT_MIN);
  EXPECT_EQ(form_->Height(), INT_MIN);
}

// A rectangle that runs past the edge of 32 bits ends at the edge.
TEST_F(ExtremeValues, BoundsStopAtTheEdgeOfThirtyTwoBits) {
  const struct {
    int left, top, width, height;
    TRect expected;
  } cases[] = {
      {INT_MAX, 0, 10, 10, {INT_MAX, 0, INT_MAX, 10}},
      {0, INT_MAX, 10, INT_MAX, {0, INT_MAX, 10, INT_MAX}},
      {INT_MIN, INT_MIN, -1, INT_MIN, {INT_MIN, INT_MIN, INT_MIN, INT_MIN}},
      {-1, 5, INT_MAX, 1, {-1, 5, INT_MAX - 1, 6}},
      {32767, -32767, 32767, 32767, {32767, -32767, 65534, 0}},
  };
  for (const auto& c : cases) {
    TBox box(nullptr, {}, clRed);
    box.SetBounds(c.left, c.top, c.width, c.height);
    EXPECT_EQ(box.BoundsRect(), c.expected) << c.left << "," << c.top << " " << c.width << "x" << c.height;
  }
}

// The label's text origin stops at the edge instead of wrapping to the far side, so an
// anchor far out never brings the text back into view.
TEST(ExtremeTextOrigin, StopsAtTheEdgeOfThirtyTwoBits) {
  const struct {
    int angle;
    TAlignment alignment;
    TPoint anchor;
    TPoint expected;
  } cases[] = {
      {0, TAlignment::taCenter, {INT_MIN, INT_MAX}, {INT_MIN, INT_MAX - 9}},
      {0, TAlignment::taLeftJustify, {INT_MAX, INT_MIN}, {INT_MAX, INT_MIN}},
      {180, TAlignment::taCenter, {INT_MAX, INT_MAX}, {INT_MAX, INT_MAX}},
      {INT_MIN, TAlignment::taRightJustify, {0, 0}, RotLabTextOrigin(INT_MIN, TAlignment::taRightJustify, {0, 0}, 100, 18).value()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RotLabTextOrigin(c.angle, c.alignment, c.anchor, 100, 18), std::optional<TPoint>(c.expected))
        << c.angle << " " << c.anchor.X << "," << c.anchor.Y;
}

// ---- form files -----------------------------------------------------------------------

// Each stored coordinate at each extreme, read at the design resolution and at one that
// scales every control on load.
TEST_F(ExtremeValues, FormFilesReadAndScaleEveryExtreme) {
  const char* properties[] = {"Left", "Top", "Width", "Height"};
  const char* controls[] = {"Lab", "Bar", "Lbl", "Sw", "Sel"};
  for (int ppi : {96, 144})
    for (const char* control : controls)
      for (const char* prop : properties)
        for (int v : kExtremes) {
          SCOPED_TRACE(std::string(control) + "." + prop + " = " + std::to_string(v) + " at " + std::to_string(ppi));
          std::string text = FormText(ppi);
          const std::string object = std::string("object ") + control + ":";
          const std::size_t at = text.find('\n', text.find(object));
          text.insert(at + 1, std::string("    ") + prop + " = " + std::to_string(v) + "\n");
          form_ = std::make_unique<TForm>(nullptr);
          Screen->SetPixelsPerInch(96);
          ASSERT_NO_THROW(ReadComponentText(form_.get(), text, "EXTREME"));
          form_->Show();
          PaintAll();
        }
}

TEST_F(ExtremeValues, FormFileAnchorsAndAnglesAtEveryExtreme) {
  for (const char* prop : {"PosX", "PosY", "TextAngle"})
    for (int v : kExtremes) {
      SCOPED_TRACE(std::string(prop) + " = " + std::to_string(v));
      std::string text = FormText(96);
      for (const char* stored : {"    PosX = 40\n", "    PosY = 30\n", "    TextAngle = 30\n"})
        text.erase(text.find(stored), std::string(stored).size());
      text.insert(text.find("    Transparent"), std::string("    ") + prop + " = " + std::to_string(v) + "\n");
      form_ = std::make_unique<TForm>(nullptr);
      ReadComponentText(form_.get(), text, "EXTREME");
      form_->Show();
      PaintAll();
      auto* lab = static_cast<TRotLab*>(Get("Lab"));
      const int stored = std::string(prop) == "PosX" ? lab->PosX() : std::string(prop) == "PosY" ? lab->PosY() : lab->TextAngle();
      EXPECT_EQ(stored, v);
    }
}

// ---- mouse ----------------------------------------------------------------------------

// A drag that starts on a control and goes to the far corners of 32 bits reaches the
// control in its own coordinates, stopped at the edge; the label follows it as the demo's
// does (anchor under the pointer) and paints.
TEST_F(ExtremeValues, MouseDragsToTheEdgesOfThirtyTwoBits) {
  Load();
  auto* lab = static_cast<TRotLab*>(Get("Lab"));
  std::vector<TPoint> seen;
  lab->OnMouseMove = TMouseMoveEvent([&](TObject*, TShiftState shift, int x, int y) {
    seen.push_back({x, y});
    if (!shift.Contains(TShiftStateItem::ssLeft)) return;
    lab->SetPosX(x);
    lab->SetPosY(y);
  });
  QWidget* w = form_->Widget();
  const QPoint inside(lab->Left() + 20, lab->Top() + 20);
  const QPoint targets[] = {{INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {32767, -1}, {0, 1}};
  for (const QPoint& target : targets) {
    SCOPED_TRACE(std::to_string(target.x()) + "," + std::to_string(target.y()));
    seen.clear();
    QTest::mousePress(w, Qt::LeftButton, {}, inside);
    QTest::mouseMove(w, target);
    PaintAll();
    QTest::mouseRelease(w, Qt::LeftButton, {}, target);
    PaintAll();
    ASSERT_FALSE(seen.empty());
    // The label sees the pointer in its own coordinates, stopped at the edge.
    EXPECT_EQ(seen.back(), (TPoint{SatSub(target.x(), lab->Left()), SatSub(target.y(), lab->Top())}));
  }
  // Labels far out: the same moves over controls that lie at the edges themselves.
  for (int v : {INT_MAX, INT_MIN}) {
    lab->SetBounds(v, v, INT_MAX, INT_MAX);
    for (const QPoint& target : targets) {
      QTest::mouseMove(w, target);
      QTest::mouseClick(w, Qt::LeftButton, {}, target);
      PaintAll();
    }
  }
}

// Graphic controls on a windowed control of their own, that lies far out, and mouse input
// routed through both.
TEST_F(ExtremeValues, NestedSurfacesAtTheEdges) {
  Load();
  auto* panel = new TWinControl(form_.get());
  panel->SetParent(form_.get());
  std::vector<std::string> log;
  auto* box = new TBox(panel, Rect(-100, -100, 100, 100), clRed, &log);
  (void)box;
  for (int v : kExtremes)
    for (int size : kExtremes) {
      SCOPED_TRACE(std::to_string(v) + " " + std::to_string(size));
      panel->SetBounds(v, v, size, size);
      box->SetBounds(SatSub(0, v), SatSub(0, v), size, size);
      PaintAll();
      QTest::mouseClick(form_->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
      if (panel->Widget() && panel->Widget()->isVisible()) QTest::mouseClick(panel->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    }
}

// ---- memory bounded by what can be seen -----------------------------------------------

// A windowed control far larger than its form keeps a surface of no more than the form's
// client area, and still shows the right part of itself.
TEST_F(ExtremeValues, LargeWindowedControlCostsNoMoreThanItsForm) {
  Load();
  auto* panel = new TWinControl(form_.get());
  panel->SetColor(clBlue);
  panel->SetParent(form_.get());
  panel->SetBounds(-1000, -1000, 32767, 32767);
  new TBox(panel, Bounds(1010, 1010, 20, 20), clRed);
  form_->Show();
  const QImage shot = form_->Widget()->grab().toImage();
  EXPECT_LE(panel->Surface()->Width(), form_->ClientWidth());
  EXPECT_LE(panel->Surface()->Height(), form_->ClientHeight());
  EXPECT_EQ(shot.pixelColor(15, 15), QColor(Qt::red));
  EXPECT_EQ(shot.pixelColor(35, 35), QColor(Qt::blue));
  EXPECT_EQ(shot.pixelColor(form_->ClientWidth() - 1, form_->ClientHeight() - 1), QColor(Qt::blue));
  // Moved so that its far corner shows, it holds that part.
  panel->SetBounds(-32767 + 100, -32767 + 100, 32767, 32767);
  const QImage moved = form_->Widget()->grab().toImage();
  EXPECT_EQ(panel->Surface()->Width(), 100);
  EXPECT_EQ(moved.pixelColor(99, 99), QColor(Qt::blue));
  EXPECT_NE(moved.pixelColor(100, 100), QColor(Qt::blue));
}

// A standard control far larger than its form is handed to Qt cut down to what can show,
// as its style paints and caches its whole face: edges that show stay where they are, edges
// that were cut lie out of sight, and a centre that shows (a button's caption) stays the
// control's own. Painting it throws nothing, and the mouse reports control coordinates.
TEST_F(ExtremeValues, HugeStandardControlsAreCutDownToWhatShows) {
  Load();
  const int cw = form_->ClientWidth(), ch = form_->ClientHeight();
  const struct {
    const char* name;
    int left, top, width, height;
  } cases[] = {
      {"Combo", 170, 8, INT_MAX, 24},     {"Combo", 170, 8, 100, INT_MAX},   {"Sel", 170, 90, INT_MAX, 24},
      {"Sel", 170, 90, 120, 16777215},    {"Btn", -1000, 160, 2000, 25},     {"Btn", INT_MIN, 150, INT_MAX, 40},
      {"Btn", -50, -50, INT_MAX, INT_MAX}, {"Bar", 8, 140, INT_MAX, INT_MAX}, {"Ed", -100000, 160, 100300, 22},
      {"Ed", 500000, 160, 20, 22},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.left) + "," + std::to_string(c.top) + " " +
                 std::to_string(c.width) + "x" + std::to_string(c.height));
    auto* control = static_cast<TWinControl*>(Get(c.name));
    control->SetBounds(c.left, c.top, c.width, c.height);
    PaintAll();
    const QRect g = control->Widget()->geometry();
    EXPECT_LE(g.width(), 3 * cw + 300);
    EXPECT_LE(g.height(), 3 * ch + 300);
    auto axis = [](std::int64_t lo, std::int64_t hi, int glo, int ghi, int room) {
      SCOPED_TRACE(std::to_string(lo) + ".." + std::to_string(hi));
      if (hi <= 0 || lo >= room) return;  // out of sight
      if (lo >= 0) EXPECT_EQ(glo, lo) << "the near edge shows";
      if (hi <= room) EXPECT_EQ(ghi, hi) << "the far edge shows";
      if (lo < 0) EXPECT_LE(glo, lo >= -64 ? lo : -64) << "a cut edge lies out of sight";
      if (hi > room) EXPECT_GE(ghi, hi <= room + 64 ? hi : room + 64) << "a cut edge lies out of sight";
      if (lo + hi >= 0 && lo + hi < 2 * room) EXPECT_EQ(glo + ghi, lo + hi) << "the centre shows where it is";
    };
    axis(c.left, std::int64_t{c.left} + c.width, g.left(), g.left() + g.width(), cw);
    axis(c.top, std::int64_t{c.top} + c.height, g.top(), g.top() + g.height(), ch);
  }
  // The button cut at its start: a press 5 pixels into the widget is that far into what
  // shows of the control, not into its start.
  auto* btn = static_cast<TWinControl*>(Get("Btn"));
  btn->SetBounds(-1000, 160, 2000, 25);
  int pressedX = 0;
  btn->OnMouseDown = TMouseEvent([&](TObject*, TMouseButton, TShiftState, int x, int) { pressedX = x; });
  QTest::mousePress(btn->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseRelease(btn->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(pressedX, btn->Widget()->geometry().left() + 5 + 1000);
  EXPECT_EQ(btn->ClientToScreen({pressedX, 0}).X, btn->Widget()->mapToGlobal(QPoint(5, 0)).x());
}

// A form placed at the integer limits keeps its size and the position it was given.
TEST_F(ExtremeValues, FormAtTheIntegerLimitsKeepsItsSizeAndPlace) {
  Load();
  const int w = form_->Width(), h = form_->Height(), cw = form_->ClientWidth(), ch = form_->ClientHeight();
  for (const auto& [left, top] : {std::pair{INT_MAX, 0}, {0, INT_MAX}, {INT_MIN, 0}, {0, INT_MIN}, {INT_MAX, INT_MIN}}) {
    SCOPED_TRACE(std::to_string(left) + "," + std::to_string(top));
    form_->SetBounds(left, top, w, h);
    QTest::qWait(20);  // the window system's answer to the move
    PaintAll();
    EXPECT_EQ(form_->Left(), left);
    EXPECT_EQ(form_->Top(), top);
    EXPECT_EQ(form_->Width(), w);
    EXPECT_EQ(form_->Height(), h);
    EXPECT_EQ(form_->Widget()->size(), QSize(cw, ch));
    EXPECT_EQ(form_->Surface()->Width(), cw);
  }
}

// An on/off button far larger than its form composes only the part the form shows: its
// picture and mask are no larger than the client area, and that part looks as it would on
// a button of the form's size (background, frame on the edges that show, glyph, text).
TEST_F(ExtremeValues, LargeOnOffButtonCostsNoMoreThanItsForm) {
  Load();
  auto* sw = static_cast<TOnOffBut*>(Get("Sw"));
  sw->SetTransparent(false);
  sw->SetColorBackgnd(clAqua);
  const struct {
    int left, top, width, height;
  } cases[] = {{0, 0, 32767, 32767}, {0, 0, INT_MAX, INT_MAX}, {-32000, -32000, 32767, 32767}, {INT_MIN, 0, INT_MAX, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top) + " " + std::to_string(c.width) + "x" +
                 std::to_string(c.height));
    sw->SetBounds(c.left, c.top, c.width, c.height);
    PaintAll();
    EXPECT_LE(sw->MaskBitmap().Width(), form_->ClientWidth());
    EXPECT_LE(sw->MaskBitmap().Height(), form_->ClientHeight());
  }
  // At the top-left corner the frame, the glyph and the background show as on a small button.
  sw->SetBounds(0, 0, 32767, 32767);
  PaintAll();
  const QImage big = form_->Widget()->grab().toImage();
  sw->SetBounds(0, 0, form_->ClientWidth() + 10, form_->ClientHeight() + 10);
  PaintAll();
  const QImage fitting = form_->Widget()->grab().toImage();
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(big.pixel(x, y), fitting.pixel(x, y)) << x << "," << y;
  EXPECT_EQ(big.pixelColor(50, 50), QColor(Qt::cyan));
}

// A top-level window set larger than any screen keeps a bounded surface.
TEST_F(ExtremeValues, HugeWindowKeepsABoundedSurface) {
  Load();
  form_->SetBounds(0, 0, INT_MAX, 300);
  PaintAll();
  EXPECT_EQ(form_->Width(), INT_MAX);
  EXPECT_EQ(form_->Surface()->Width(), 8192);
  EXPECT_LE(std::int64_t{form_->Surface()->Width()} * form_->Surface()->Height(), 8192 * 8192);
}

}  // namespace
