// The control base on real widgets: the paint cycle seen on the backing surface, mouse
// routing and capture, messages, bounds and alignment, colours and fonts from the parent.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "Controls.h"
#include "ControlsFixture.h"

namespace qtk {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace qtk::fixture;

// ---- paint cycle -------------------------------------------------------------------

TEST(PaintCycle, BackgroundThenChildrenInCreationOrderEachClippedToItsRectangle) {
  THost host(100, 80, clBlue);
  std::vector<std::string> log;
  new TBox(&host, Bounds(10, 10, 30, 30), clRed, &log, "a");
  new TBox(&host, Bounds(30, 30, 30, 30), clLime, &log, "b");
  host.Invalidate();  // one rectangle: each child paints once
  host.PaintInvalid();

  EXPECT_THAT(log, ElementsAre("a paint", "b paint"));
  TBitmap* s = host.Surface();
  EXPECT_EQ(s->PixelAt(5, 5), clBlue);
  EXPECT_EQ(s->PixelAt(10, 10), clRed);
  EXPECT_EQ(s->PixelAt(39, 29), clRed);
  EXPECT_EQ(s->PixelAt(30, 30), clLime);  // the later child lies above
  EXPECT_EQ(s->PixelAt(59, 59), clLime);
  EXPECT_EQ(s->PixelAt(60, 59), clBlue);  // both fills reached far beyond their rectangles
  EXPECT_EQ(s->PixelAt(9, 10), clBlue);
}

TEST(PaintCycle, InvalidateRepaintsOnlyTheInvalidAreaWhilePaintNowPixelsElsewhereStay) {
  THost host(100, 80, clBlue);
  std::vector<std::string> log;
  auto* a = new TBox(&host, Bounds(0, 0, 20, 20), clRed, &log, "a");
  auto* b = new TBox(&host, Bounds(50, 50, 20, 20), clRed, &log, "b");
  host.PaintInvalid();
  log.clear();

  // Painting now draws straight onto the surface: nothing is redrawn first.
  a->Canvas()->SetPixel(3, 3, clYellow);
  b->Canvas()->SetPixel(3, 3, clYellow);
  EXPECT_EQ(host.Surface()->PixelAt(3, 3), clYellow);
  EXPECT_EQ(host.Surface()->PixelAt(53, 53), clYellow);

  a->Invalidate();
  host.PaintInvalid();
  EXPECT_THAT(log, ElementsAre("a paint"));
  EXPECT_EQ(host.Surface()->PixelAt(3, 3), clRed);
  EXPECT_EQ(host.Surface()->PixelAt(53, 53), clYellow);

  log.clear();
  host.PaintInvalid();  // nothing pending
  EXPECT_THAT(log, IsEmpty());
}

// A box that claims to paint every pixel; `paints` false makes it lie, so that what the
// cycle painted beneath it shows through.
class TOpaqueBox : public TBox {
 public:
  TOpaqueBox(TWinControl* parent, TRect bounds, TColor fill, std::vector<std::string>* log, bool paints = true)
      : TBox(parent, bounds, fill, log, "top"), paints_(paints) {}
  void Paint() override {
    if (paints_) TBox::Paint();
  }
  bool PaintsOpaque() const override { return true; }

 private:
  bool paints_;
};

TEST(PaintCycle, NothingIsPaintedBeneathAnOpaqueControlWhereItCoversTheArea) {
  THost host(100, 80, clBlue);
  std::vector<std::string> log;
  auto* under = new TBox(&host, Bounds(0, 0, 60, 60), clRed, &log, "under");
  auto* top = new TOpaqueBox(&host, Bounds(20, 20, 30, 30), clLime, &log, false);
  new TBox(&host, Bounds(45, 45, 20, 20), clYellow, &log, "over");
  host.PaintInvalid();  // the whole surface, in parts around the opaque box
  EXPECT_EQ(host.Surface()->PixelAt(5, 5), clRed);
  EXPECT_EQ(host.Surface()->PixelAt(55, 30), clRed);
  EXPECT_EQ(host.Surface()->PixelAt(70, 70), clBlue);
  EXPECT_EQ(host.Surface()->PixelAt(60, 60), clYellow);
  log.clear();

  under->Canvas()->SetPixel(25, 25, clFuchsia);  // beneath the lying box
  top->Invalidate();
  host.PaintInvalid();
  EXPECT_THAT(log, ElementsAre("over paint"));
  EXPECT_EQ(host.Surface()->PixelAt(25, 25), clFuchsia);  // neither background nor `under` painted
  EXPECT_EQ(host.Surface()->PixelAt(47, 47), clYellow);   // controls above still paint

  // An area reaching past the box: outside it, everything beneath paints as before.
  log.clear();
  host.InvalidateRect(Rect(10, 10, 30, 30));
  host.PaintInvalid();
  EXPECT_EQ(host.Surface()->PixelAt(25, 25), clFuchsia);
  EXPECT_EQ(host.Surface()->PixelAt(15, 15), clRed);
  EXPECT_EQ(host.Surface()->PixelAt(19, 29), clRed);
  EXPECT_THAT(log, ElementsAre("under paint", "under paint"));
}

TEST(PaintCycle, HiddenChildIsNotPaintedAndHidingRepaintsItsArea) {
  THost host(60, 40, clBlue);
  std::vector<std::string> log;
  auto* a = new TBox(&host, Bounds(0, 0, 20, 20), clRed, &log, "a");
  host.PaintInvalid();
  a->SetVisible(false);
  log.clear();
  host.PaintInvalid();
  EXPECT_THAT(log, IsEmpty());
  EXPECT_EQ(host.Surface()->PixelAt(5, 5), clBlue);
}

// A control that paints now with a raster operation over whatever the surface shows.
class TRopBox : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  void CopyNow(TCopyMode mode, TColor color) {
    TBitmap source(Width(), Height());
    source.Canvas()->Brush()->SetColor(color);
    source.Canvas()->FillRect(Rect(0, 0, Width(), Height()));
    Canvas()->SetCopyMode(mode);
    Canvas()->CopyRect(Rect(0, 0, Width(), Height()), source.Canvas(), Rect(0, 0, Width(), Height()));
  }
};

TEST(PaintCycle, PaintNowRasterOperationsCombineWithTheSurfacePixels) {
  struct Case {
    const char* name;
    TCopyMode mode;
    TColor expected;
  };
  const TColor below = RGB(0xF0, 0x0F, 0x33), source = RGB(0x3C, 0xFF, 0x0F);
  const Case cases[] = {
      {"and", TCopyMode::cmSrcAnd, RGB(0x30, 0x0F, 0x03)},
      {"or", TCopyMode::cmSrcPaint, RGB(0xFC, 0xFF, 0x3F)},
      {"copy", TCopyMode::cmSrcCopy, source},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    THost host(60, 40, below);
    auto* box = new TRopBox(&host);
    box->SetBounds(10, 10, 8, 8);
    box->SetParent(&host);
    host.PaintInvalid();
    box->CopyNow(c.mode, source);
    EXPECT_EQ(host.Surface()->PixelAt(10, 10), c.expected);
    EXPECT_EQ(host.Surface()->PixelAt(17, 17), c.expected);
    EXPECT_EQ(host.Surface()->PixelAt(18, 18), below);  // clipped to the control
  }
}

TEST(PaintCycle, PaintNowWithoutParentRaisesNamingTheControl) {
  TRopBox box(nullptr);
  box.SetName("Lonely");
  box.SetBounds(0, 0, 10, 10);
  try {
    box.Canvas()->FillRect(Rect(0, 0, 5, 5));
    FAIL() << "expected EInvalidOperation";
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Control 'Lonely' has no parent window");
  }
}

TEST(PaintCycle, ParentResizeReallocatesTheSurfaceAndRepaintsEverything) {
  THost host(40, 30, clBlue);
  auto* a = new TBox(&host, Bounds(0, 0, 10, 10), clRed);
  host.PaintInvalid();
  a->Canvas()->SetPixel(1, 1, clYellow);
  host.SetBounds(0, 0, 80, 50);
  host.PaintInvalid();
  EXPECT_EQ(host.Surface()->Width(), 80);
  EXPECT_EQ(host.Surface()->PixelAt(1, 1), clRed);
  EXPECT_EQ(host.Surface()->PixelAt(79, 49), clBlue);
}

TEST(PaintCycle, TheWidgetShowsTheSurface) {
  THost host(40, 30, clBlue);
  new TBox(&host, Bounds(0, 0, 10, 10), clRed);
  const QImage shot = host.Widget()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(5, 5), QColor(255, 0, 0));
  EXPECT_EQ(shot.pixelColor(20, 20), QColor(0, 0, 255));
}

// ---- mouse ----------------------------------------------------------------------------

class Mouse : public ::testing::Test {
 protected:
  Mouse() : host(120, 90) {
    a = new TBox(&host, Bounds(10, 10, 40, 40), clRed, &log, "a");
    b = new TBox(&host, Bounds(30, 30, 40, 40), clLime, &log, "b");
    host.PaintInvalid();
    log.clear();
  }
  QWidget* W() { return host.Widget(); }
  THost host;
  std::vector<std::string> log;
  TBox* a;
  TBox* b;
};

TEST_F(Mouse, PressGoesToTheTopmostControlAndMovesOutsideKeepArrivingUntilRelease) {
  QTest::mousePress(W(), Qt::LeftButton, {}, QPoint(35, 35));
  QTest::mouseMove(W(), QPoint(5, 2));
  QTest::mouseRelease(W(), Qt::LeftButton, {}, QPoint(5, 2));
  EXPECT_THAT(log, ElementsAre("b enter", "b down 5,5", "b move -25,-28 left", "b up -25,-28", "b leave"));
}

TEST_F(Mouse, ClickNeedsPressAndReleaseInsideAndComesBeforeTheRelease) {
  QTest::mouseClick(W(), Qt::LeftButton, {}, QPoint(60, 60));
  EXPECT_THAT(log, ElementsAre("b enter", "b down 30,30", "b click", "b up 30,30"));
  log.clear();
  QTest::mousePress(W(), Qt::RightButton, {}, QPoint(60, 60));
  QTest::mouseRelease(W(), Qt::RightButton, {}, QPoint(60, 60));
  EXPECT_THAT(log, ElementsAre("b down 30,30", "b up 30,30"));
}

TEST_F(Mouse, DoubleClickIsAPressWithTheDoubleFlagThenDblClick) {
  QTest::mouseClick(W(), Qt::LeftButton, {}, QPoint(15, 15));
  QTest::mouseDClick(W(), Qt::LeftButton, {}, QPoint(15, 15));
  QTest::mouseRelease(W(), Qt::LeftButton, {}, QPoint(15, 15));
  EXPECT_THAT(log, ElementsAre("a enter", "a down 5,5", "a click", "a up 5,5", "a down 5,5 double", "a dblclick",
                               "a up 5,5"));
}

TEST_F(Mouse, DisabledAndHiddenControlsAreSkipped) {
  b->SetEnabled(false);
  QTest::mouseClick(W(), Qt::LeftButton, {}, QPoint(35, 35));
  b->SetEnabled(true);
  b->SetVisible(false);
  QTest::mouseClick(W(), Qt::LeftButton, {}, QPoint(36, 36));
  EXPECT_THAT(log, ElementsAre("a enter", "a down 25,25", "a click", "a up 25,25", "a down 26,26", "a click",
                               "a up 26,26"));
}

TEST_F(Mouse, EnterAndLeaveFollowThePointer) {
  QTest::mouseMove(W(), QPoint(15, 15));
  QTest::mouseMove(W(), QPoint(65, 65));
  QTest::mouseMove(W(), QPoint(100, 5));
  EXPECT_THAT(log, ElementsAre("a enter", "a move 5,5", "a leave", "b enter", "b move 35,35", "b leave"));
}

TEST_F(Mouse, ShiftStateCarriesHeldButtonsAndKeys) {
  TShiftState seen;
  b->OnMouseDown = TMouseEvent([&](TObject*, TMouseButton, TShiftState s, int, int) { seen = s; });
  QTest::mousePress(W(), Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, QPoint(60, 60));
  QTest::mouseRelease(W(), Qt::LeftButton, {}, QPoint(60, 60));
  using enum TShiftStateItem;
  EXPECT_EQ(seen, (TShiftState{ssLeft, ssShift, ssCtrl}));
}

TEST_F(Mouse, AControlDestroyedWhileCapturedNoLongerReceivesInput) {
  QTest::mousePress(W(), Qt::LeftButton, {}, QPoint(60, 60));
  delete b;
  log.clear();
  QTest::mouseMove(W(), QPoint(15, 15));
  QTest::mouseRelease(W(), Qt::LeftButton, {}, QPoint(15, 15));
  EXPECT_THAT(log, ElementsAre("a enter", "a move 5,5 left", "a up 5,5"));
}

// ---- messages -------------------------------------------------------------------------

class TListener : public TGraphicControl {
 public:
  TListener(TWinControl* parent, std::intptr_t answer, std::vector<int>* heard, int id)
      : TGraphicControl(parent), answer_(answer), heard_(heard), id_(id) {
    SetParent(parent);
  }
  void Dispatch(TMessage& m) override {
    if (m.Msg != CM_BUTTONPRESSED) return;
    heard_->push_back(id_);
    m.Result = answer_;
  }

 private:
  std::intptr_t answer_;
  std::vector<int>* heard_;
  int id_;
};

TEST(Messages, BroadcastReachesEachChildInOrderAndStopsAtTheFirstNonZeroResult) {
  TWinControl parent(nullptr);
  std::vector<int> heard;
  new TListener(&parent, 0, &heard, 1);
  new TListener(&parent, 7, &heard, 2);
  new TListener(&parent, 0, &heard, 3);
  TMessage m{CM_BUTTONPRESSED, 1, 0, 0};
  parent.Broadcast(m);
  EXPECT_THAT(heard, ElementsAre(1, 2));
  EXPECT_EQ(m.Result, 7);
  EXPECT_EQ(parent.Controls(0)->Perform(CM_BUTTONPRESSED), 0);
  EXPECT_EQ(parent.Controls(1)->Perform(CM_BUTTONPRESSED), 7);
}

// ---- bounds, alignment, loading ---------------------------------------------------------

TEST(Bounds, ResizeFollowsEveryChangeButNotWhileLoadingOrWithoutChange) {
  TWinControl parent(nullptr);
  TBox box(&parent, Bounds(0, 0, 10, 10), clRed);
  int resizes = 0;
  box.OnResize = TNotifyEvent([&](TObject*) { ++resizes; });
  box.SetLeft(5);
  box.SetWidth(20);
  box.SetBounds(5, 0, 20, 10);
  EXPECT_EQ(resizes, 2);
  box.SetLoading(true);
  box.SetBounds(1, 2, 3, 4);
  box.Loaded();
  EXPECT_EQ(resizes, 2);
  EXPECT_EQ(box.BoundsRect(), Bounds(1, 2, 3, 4));
}

TEST(Bounds, ClientAlignedControlCoversTheParentAndFollowsItsSize) {
  TWinControl parent(nullptr);
  parent.SetBounds(0, 0, 200, 100);
  TBox top(&parent, Bounds(5, 5, 10, 20), clRed);
  TBox fill(&parent, Bounds(5, 5, 10, 10), clRed);
  top.SetAlign(TAlign::alTop);
  fill.SetAlign(TAlign::alClient);
  EXPECT_EQ(top.BoundsRect(), Bounds(0, 0, 200, 20));
  EXPECT_EQ(fill.BoundsRect(), Rect(0, 20, 200, 100));
  parent.SetBounds(0, 0, 300, 150);
  EXPECT_EQ(fill.BoundsRect(), Rect(0, 20, 300, 150));
  fill.SetBounds(1, 1, 1, 1);  // an aligned control cannot leave its place
  EXPECT_EQ(fill.BoundsRect(), Rect(0, 20, 300, 150));
  top.SetHeight(50);
  EXPECT_EQ(fill.BoundsRect(), Rect(0, 50, 300, 150));
}

// ---- colours and fonts ----------------------------------------------------------------

TEST(ParentAttributes, ColorFollowsTheParentUntilSetAndFontUntilChanged) {
  TWinControl parent(nullptr);
  parent.SetColor(clSilver);
  parent.Font()->SetName("Arial");
  TBox child(&parent, Bounds(0, 0, 5, 5), clRed);
  EXPECT_TRUE(child.ParentColor());
  EXPECT_EQ(child.Color(), clSilver);
  EXPECT_EQ(child.Font()->Name(), "Arial");

  parent.SetColor(clNavy);
  parent.Font()->SetHeight(-20);
  EXPECT_EQ(child.Color(), clNavy);
  EXPECT_EQ(child.Font()->Height(), -20);
  EXPECT_TRUE(child.ParentFont());

  child.SetColor(clNavy);  // even the same value makes the colour the control's own
  EXPECT_FALSE(child.ParentColor());
  child.Font()->SetSize(30);
  EXPECT_FALSE(child.ParentFont());
  parent.SetColor(clMaroon);
  parent.Font()->SetName("Courier New");
  EXPECT_EQ(child.Color(), clNavy);
  EXPECT_EQ(child.Font()->Name(), "Arial");

  child.SetParentColor(true);
  child.SetParentFont(true);
  EXPECT_EQ(child.Color(), clMaroon);
  EXPECT_EQ(child.Font()->Name(), "Courier New");
}

TEST(ParentAttributes, ChangesRepaintTheControl) {
  THost host(60, 40, clBlue);
  std::vector<std::string> log;
  auto* box = new TBox(&host, Bounds(0, 0, 10, 10), clRed, &log, "a");
  host.PaintInvalid();
  log.clear();
  box->SetColor(clYellow);
  host.PaintInvalid();
  box->Font()->SetHeight(-30);
  host.PaintInvalid();
  box->SetCaption("x");
  host.PaintInvalid();
  box->SetEnabled(false);
  host.PaintInvalid();
  EXPECT_THAT(log, ElementsAre("a paint", "a paint", "a paint", "a paint"));
}

// ---- windowed children ------------------------------------------------------------------

TEST(WindowedChildren, WidgetsFollowParentBoundsVisibilityAndTabOrder) {
  THost host(200, 100);
  auto* first = new TWinControl(&host);
  auto* second = new TWinControl(&host);
  first->SetBounds(10, 20, 30, 40);
  first->SetParent(&host);
  second->SetTabOrder(0);  // before it has a parent: applied when it gets one
  second->SetParent(&host);
  ASSERT_TRUE(first->HandleAllocated());
  EXPECT_EQ(first->Widget()->parentWidget(), host.Widget());
  EXPECT_EQ(first->Widget()->geometry(), QRect(10, 20, 30, 40));
  EXPECT_TRUE(first->Widget()->isVisible());
  EXPECT_EQ(second->TabOrder(), 0);
  EXPECT_EQ(first->TabOrder(), 1);
  first->SetVisible(false);
  EXPECT_FALSE(first->Widget()->isVisible());
  first->SetEnabled(false);
  EXPECT_FALSE(first->Widget()->isEnabled());
  first->SetParent(nullptr);
  EXPECT_FALSE(first->HandleAllocated());
  EXPECT_EQ(second->TabOrder(), 0);
}

TEST(PublishedProperties, ControlTablesCarryThePlatformRules) {
  const TClassInfo& info = TControl::StaticClass();
  std::vector<std::string> names;
  for (const TPropInfo& p : info.Properties()) names.emplace_back(p.Name);
  EXPECT_THAT(names, ElementsAre("Name", "Tag", "Left", "Top", "Width", "Height", "Cursor", "Hint", "HelpType",
                                 "HelpKeyword", "HelpContext"));

  TWinControl parent(nullptr);
  TBox box(&parent, Bounds(0, 0, 5, 5), clRed);
  const TPropInfo color = ControlProp("Color");
  EXPECT_FALSE(color.ShouldWrite(box));  // taken from the parent
  box.SetColor(clWindow);
  EXPECT_FALSE(color.ShouldWrite(box));  // the default
  box.SetColor(clRed);
  EXPECT_TRUE(color.ShouldWrite(box));
  EXPECT_FALSE(ControlProp("Font").ShouldWrite(box));
  box.Font()->SetHeight(-40);
  EXPECT_TRUE(ControlProp("Font").ShouldWrite(box));
  EXPECT_THROW(ControlProp("Bogus"), EInvalidOperation);
}

}  // namespace
}  // namespace qtk
