// The control base on real widgets: the paint cycle seen on the backing surface, mouse
// routing and capture, messages, bounds and alignment, colours and fonts from the parent.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QTest>
#include <QToolTip>
#include <memory>

#include "Controls.h"
#include "ControlsFixture.h"
#include "StdCtrls.h"

namespace qtk {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace qtk::fixture;

// ---- paint cycle -------------------------------------------------------------------

TEST(PaintCycle, BackgroundThenChildrenInCreationOrderEachClippedToItsRectangle) {
  // The boxes cover 10..39 and 30..59 on both axes and overlap in 30..39. Right and bottom edges
  // are exclusive, so (39, 29) is still the first box and (60, 59) is bare background.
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
  // The boxes lie apart, so repainting one gives no reason to touch the other. The first
  // PaintInvalid clears the area that is pending from the set-up, and the log is emptied after it.
  THost host(100, 80, clBlue);
  std::vector<std::string> log;
  auto* a = new TBox(&host, Bounds(0, 0, 20, 20), clRed, &log, "a");
  auto* b = new TBox(&host, Bounds(50, 50, 20, 20), clRed, &log, "b");
  host.PaintInvalid();
  log.clear();

  // Painting now draws straight onto the surface: nothing is redrawn first.
  a->Canvas()->SetPixel(3, 3, clYellow);
  // Canvas coordinates count from the control's own corner: (3, 3) in the second box is (53, 53)
  // on the surface.
  b->Canvas()->SetPixel(3, 3, clYellow);
  EXPECT_EQ(host.Surface()->PixelAt(3, 3), clYellow);
  EXPECT_EQ(host.Surface()->PixelAt(53, 53), clYellow);

  // Just the first box is invalidated. Its yellow mark is painted over, while the mark in the
  // second box survives and shows that nothing was drawn there.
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
  // Skipping TBox::Paint leaves out both the fill and the log entry, so a box that lies never adds
  // "top paint" to the log.
  void Paint() override {
    if (paints_) TBox::Paint();
  }
  // This answer is what lets the paint cycle leave out whatever lies beneath the box.
  bool PaintsOpaque() const override { return true; }

 private:
  bool paints_;
};

TEST(PaintCycle, NothingIsPaintedBeneathAnOpaqueControlWhereItCoversTheArea) {
  // In creation order, which is also the order from bottom to top, `under` covers 0..59, the
  // opaque box 20..49 and `over` 45..64 on both axes. `over` therefore overlaps the opaque box in
  // 45..49.
  THost host(100, 80, clBlue);
  std::vector<std::string> log;
  auto* under = new TBox(&host, Bounds(0, 0, 60, 60), clRed, &log, "under");
  auto* top = new TOpaqueBox(&host, Bounds(20, 20, 30, 30), clLime, &log, false);
  new TBox(&host, Bounds(45, 45, 20, 20), clYellow, &log, "over");
  host.PaintInvalid();  // the whole surface, in parts around the opaque box
  // These points avoid the opaque box, whose own area holds nothing reliable because it paints
  // nothing: (5, 5) and (55, 30) belong to `under`, (70, 70) to the bare host and (60, 60) to
  // `over`.
  EXPECT_EQ(host.Surface()->PixelAt(5, 5), clRed);
  EXPECT_EQ(host.Surface()->PixelAt(55, 30), clRed);
  EXPECT_EQ(host.Surface()->PixelAt(70, 70), clBlue);
  EXPECT_EQ(host.Surface()->PixelAt(60, 60), clYellow);
  log.clear();

  // `under` starts at (0, 0), so its coordinates equal those of the surface. The fuchsia pixel is
  // a marker that a repaint of the background or of `under` would erase.
  under->Canvas()->SetPixel(25, 25, clFuchsia);  // beneath the lying box
  top->Invalidate();
  host.PaintInvalid();
  // The invalid area is exactly the opaque box, so `under` is left out altogether. `over` reaches
  // into the area from above and has to paint again.
  EXPECT_THAT(log, ElementsAre("over paint"));
  EXPECT_EQ(host.Surface()->PixelAt(25, 25), clFuchsia);  // neither background nor `under` painted
  EXPECT_EQ(host.Surface()->PixelAt(47, 47), clYellow);   // controls above still paint

  // An area reaching past the box: outside it, everything beneath paints as before.
  log.clear();
  // The box covers the corner 20..29 of this area. What remains is an L shape made of two
  // rectangles, and `under` paints once for each, hence its two log entries. `over` begins at 45
  // and is not touched.
  host.InvalidateRect(Rect(10, 10, 30, 30));
  host.PaintInvalid();
  EXPECT_EQ(host.Surface()->PixelAt(25, 25), clFuchsia);
  EXPECT_EQ(host.Surface()->PixelAt(15, 15), clRed);
  EXPECT_EQ(host.Surface()->PixelAt(19, 29), clRed);
  EXPECT_THAT(log, ElementsAre("under paint", "under paint"));
}

TEST(PaintCycle, HiddenChildIsNotPaintedAndHidingRepaintsItsArea) {
  // Hiding must invalidate the area the box leaves. The second PaintInvalid then fills it with the
  // background and logs nothing, because the hidden box is skipped.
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
  // Fills a bitmap of the control's size with one colour and copies it onto the control's canvas
  // in the given mode. Nothing is invalidated, so the result is on the surface as soon as this
  // returns.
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
  // Worked per channel: F0 and 3C give 30, 0F and FF give 0F, 33 and 0F give 03. With "or" the
  // same pairs give FC, FF and 3F.
  const TColor below = RGB(0xF0, 0x0F, 0x33), source = RGB(0x3C, 0xFF, 0x0F);
  const Case cases[] = {
      {"and", TCopyMode::cmSrcAnd, RGB(0x30, 0x0F, 0x03)},
      {"or", TCopyMode::cmSrcPaint, RGB(0xFC, 0xFF, 0x3F)},
      {"copy", TCopyMode::cmSrcCopy, source},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a new host, since the result depends on the pixels already there and an
    // earlier copy would change them.
    THost host(60, 40, below);
    auto* box = new TRopBox(&host);
    box->SetBounds(10, 10, 8, 8);
    box->SetParent(&host);
    // Puts the background on the surface first; without it the raster operation would combine with
    // pixels that were never painted.
    host.PaintInvalid();
    box->CopyNow(c.mode, source);
    EXPECT_EQ(host.Surface()->PixelAt(10, 10), c.expected);
    // The last pixel of the box, as 10 + 8 - 1 = 17.
    EXPECT_EQ(host.Surface()->PixelAt(17, 17), c.expected);
    EXPECT_EQ(host.Surface()->PixelAt(18, 18), below);  // clipped to the control
  }
}

TEST(PaintCycle, PaintNowWithoutParentRaisesNamingTheControl) {
  TRopBox box(nullptr);
  box.SetName("Lonely");
  box.SetBounds(0, 0, 10, 10);
  try {
    // Drawing outside the paint cycle needs the parent's surface, and with no parent there is none
    // to draw on.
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
  // A mark that copying the old surface into the new one would keep. After the resize it has to be
  // gone, which shows that the whole surface was painted afresh.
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
  // PaintInvalid is not called here. Grabbing makes the widget paint itself, so the pending areas
  // have to reach the picture by that way.
  const QImage shot = host.Widget()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(5, 5), QColor(255, 0, 0));
  EXPECT_EQ(shot.pixelColor(20, 20), QColor(0, 0, 255));
}

// The pixels of the window's own store, where its repaint goes.
QImage StoreOf(QWidget* w) {
  QPaintDevice* device = w->backingStore() ? w->backingStore()->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image) return {};
  return static_cast<QImage*>(device)->copy().convertToFormat(QImage::Format_RGB32);
}

// A window's repaint is drawn into the window's store alone; the surface takes those pixels
// back where it is read or painted on at once, so a see-through paint now still combines
// with what the window shows.
TEST(PaintCycle, AWindowsRepaintGoesIntoItsStoreAndTheSurfaceTakesItBackWhenRead) {
  THost host(60, 40, clBlue);
  new TBox(&host, Bounds(0, 0, 30, 40), RGB(0xF0, 0x0F, 0x33));
  auto* rop = new TRopBox(&host);
  rop->SetBounds(20, 10, 20, 20);
  rop->SetParent(&host);
  host.Invalidate();
  host.Widget()->repaint();
  const QImage store = StoreOf(host.Widget());
  ASSERT_FALSE(store.isNull());
  EXPECT_EQ(store.pixelColor(5, 5), QColor(0xF0, 0x0F, 0x33));
  EXPECT_EQ(store.pixelColor(50, 5), QColor(0, 0, 255));
  EXPECT_EQ(host.Surface()->ToImage(), store);

  host.Invalidate();
  host.Widget()->repaint();
  rop->CopyNow(TCopyMode::cmSrcAnd, RGB(0x3C, 0xFF, 0x0F));
  EXPECT_EQ(host.Surface()->PixelAt(25, 15), RGB(0x30, 0x0F, 0x03));  // over the box
  EXPECT_EQ(host.Surface()->PixelAt(35, 15), RGB(0x00, 0x00, 0x0F));  // over the background
  QApplication::processEvents();
  EXPECT_EQ(StoreOf(host.Widget()), host.Surface()->ToImage());
}

// Child widgets paint over the surface in the store: where one moves, the store gives up
// its own pixels first, so that the surface beneath it, and the store once it has moved
// on, show the controls.
TEST(PaintCycle, AChildWidgetMovingOverTheSurfaceLeavesTheControlsBeneathIt) {
  THost host(80, 40, clBlue);
  new TBox(&host, Bounds(0, 0, 40, 40), clRed);
  auto* child = new QWidget(host.Widget());
  child->setAutoFillBackground(true);
  QPalette palette = child->palette();
  palette.setColor(QPalette::Window, Qt::green);
  child->setPalette(palette);
  child->setGeometry(60, 0, 10, 10);
  child->show();
  host.Invalidate();
  host.Widget()->repaint();
  child->move(5, 5);
  host.Widget()->repaint();
  EXPECT_EQ(StoreOf(host.Widget()).pixelColor(8, 8), QColor(0, 255, 0));
  EXPECT_EQ(host.Surface()->PixelAt(8, 8), clRed);
  EXPECT_EQ(host.Surface()->PixelAt(62, 2), clBlue);
  child->move(60, 30);
  host.Widget()->repaint();
  const QImage store = StoreOf(host.Widget());
  EXPECT_EQ(store.pixelColor(8, 8), QColor(255, 0, 0));
  EXPECT_EQ(store.pixelColor(62, 2), QColor(0, 0, 255));
  EXPECT_EQ(store.pixelColor(62, 32), QColor(0, 255, 0));
}

// An opaque control's paint now waits for anything that can see the surface: requests in
// between paint once, in the order of the last ones; a request followed by a repaint of
// the control's rectangle paints only in the cycle.
TEST(PaintCycle, AnOpaqueControlsPaintNowWaitsUntilTheSurfaceCanBeSeen) {
  THost host(60, 40, clBlue);
  std::vector<std::string> log;
  auto* a = new TOpaqueBox(&host, Bounds(0, 0, 30, 30), clRed, &log);
  auto* b = new TOpaqueBox(&host, Bounds(20, 20, 30, 20), clLime, &log);
  host.PaintInvalid();
  log.clear();
  a->PaintNow();
  b->PaintNow();
  a->PaintNow();
  EXPECT_THAT(log, IsEmpty());
  EXPECT_EQ(host.Surface()->PixelAt(25, 25), clRed);  // a last, over b
  EXPECT_THAT(log, ElementsAre("top paint", "top paint"));

  log.clear();
  b->PaintNow();
  b->Invalidate();
  host.PaintInvalid();
  EXPECT_THAT(log, ElementsAre("top paint"));
  EXPECT_EQ(host.Surface()->PixelAt(25, 25), clLime);

  // See-through controls paint at once, after what waits.
  log.clear();
  a->PaintNow();
  auto* rop = new TRopBox(&host);
  rop->SetBounds(0, 0, 10, 10);
  rop->SetParent(&host);
  host.PaintInvalid();
  log.clear();
  a->PaintNow();
  rop->CopyNow(TCopyMode::cmSrcAnd, clWhite);
  EXPECT_THAT(log, ElementsAre("top paint"));
}

// ---- mouse ----------------------------------------------------------------------------

// Moves the pointer to `at` over `w`, with a step before it: Qt drops a move to where the
// pointer already is (the last test may have left it there).
void MoveTo(QWidget* w, QPoint at) {
  QTest::mouseMove(w, at + QPoint(2, 2));
  QTest::mouseMove(w, at);
}

class Mouse : public ::testing::Test {
 protected:
  // The first box covers 10..49 and the second 30..69 on both axes, the second on top where they
  // overlap. The set-up paint is done and its entries dropped, so each test starts with an empty
  // log.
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
  // (35, 35) is inside both boxes, and the upper one gets the press at 35 - 30 = 5. The later
  // point (5, 2) is outside it, which gives the negative 5 - 30 = -25 and 2 - 30 = -28. Released
  // outside, the press makes no click, and the leave waits until the capture ends.
  QTest::mousePress(W(), Qt::LeftButton, {}, QPoint(35, 35));
  QTest::mouseMove(W(), QPoint(5, 2));
  QTest::mouseRelease(W(), Qt::LeftButton, {}, QPoint(5, 2));
  EXPECT_THAT(log, ElementsAre("b enter", "b down 5,5", "b move -25,-28 left", "b up -25,-28", "b leave"));
}

TEST_F(Mouse, ClickNeedsPressAndReleaseInsideAndComesBeforeTheRelease) {
  QTest::mouseClick(W(), Qt::LeftButton, {}, QPoint(60, 60));
  EXPECT_THAT(log, ElementsAre("b enter", "b down 30,30", "b click", "b up 30,30"));
  log.clear();
  // The right button gives down and up but no click. No second "b enter" comes, because the
  // pointer has stayed inside the box.
  QTest::mousePress(W(), Qt::RightButton, {}, QPoint(60, 60));
  QTest::mouseRelease(W(), Qt::RightButton, {}, QPoint(60, 60));
  EXPECT_THAT(log, ElementsAre("b down 30,30", "b up 30,30"));
}

TEST_F(Mouse, DoubleClickIsAPressWithTheDoubleFlagThenDblClick) {
  QTest::mouseClick(W(), Qt::LeftButton, {}, QPoint(15, 15));
  // On a widget mouseDClick delivers the double press alone, so the release has to be sent on its
  // own. That release ends the double click without a second "a click".
  QTest::mouseDClick(W(), Qt::LeftButton, {}, QPoint(15, 15));
  QTest::mouseRelease(W(), Qt::LeftButton, {}, QPoint(15, 15));
  EXPECT_THAT(log, ElementsAre("a enter", "a down 5,5", "a click", "a up 5,5", "a down 5,5 double", "a dblclick",
                               "a up 5,5"));
}

TEST_F(Mouse, DisabledAndHiddenControlsAreSkipped) {
  // The two states are tried one at a time: the box is enabled again before it is hidden, so each
  // click shows that one state alone is enough to pass the press to the box beneath.
  b->SetEnabled(false);
  QTest::mouseClick(W(), Qt::LeftButton, {}, QPoint(35, 35));
  b->SetEnabled(true);
  b->SetVisible(false);
  QTest::mouseClick(W(), Qt::LeftButton, {}, QPoint(36, 36));
  // A single "a enter" stands for both clicks, since the lower box remains the control under the
  // pointer when the upper one changes from disabled to hidden.
  EXPECT_THAT(log, ElementsAre("a enter", "a down 25,25", "a click", "a up 25,25", "a down 26,26", "a click",
                               "a up 26,26"));
}

TEST_F(Mouse, EnterAndLeaveFollowThePointer) {
  QTest::mouseMove(W(), QPoint(15, 15));
  QTest::mouseMove(W(), QPoint(65, 65));
  // (100, 5) is bare host, so the last step logs a leave and nothing more.
  QTest::mouseMove(W(), QPoint(100, 5));
  EXPECT_THAT(log, ElementsAre("a enter", "a move 5,5", "a leave", "b enter", "b move 35,35", "b leave"));
}

TEST_F(Mouse, ShiftStateCarriesHeldButtonsAndKeys) {
  TShiftState seen;
  // The handler copies the state of the press. The release carries no keys, but it does not write
  // to `seen` and so cannot disturb the result.
  b->OnMouseDown = TMouseEvent([&](TObject*, TMouseButton, TShiftState s, int, int) { seen = s; });
  QTest::mousePress(W(), Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, QPoint(60, 60));
  QTest::mouseRelease(W(), Qt::LeftButton, {}, QPoint(60, 60));
  using enum TShiftStateItem;
  // ssLeft is in the set although the left button is the very one being pressed: the state
  // includes the button that caused the event.
  EXPECT_EQ(seen, (TShiftState{ssLeft, ssShift, ssCtrl}));
}

TEST_F(Mouse, AControlDestroyedWhileCapturedNoLongerReceivesInput) {
  QTest::mousePress(W(), Qt::LeftButton, {}, QPoint(60, 60));
  // The deleted box holds the capture and is also the control under the pointer, so its
  // destruction has to clear both. The next move is then routed afresh by position and reaches the
  // other box.
  delete b;
  log.clear();
  QTest::mouseMove(W(), QPoint(15, 15));
  QTest::mouseRelease(W(), Qt::LeftButton, {}, QPoint(15, 15));
  // The move still says "left", because the button was never released. The release gives no click,
  // since the press belonged to the deleted box.
  EXPECT_THAT(log, ElementsAre("a enter", "a move 5,5 left", "a up 5,5"));
}

// ---- messages -------------------------------------------------------------------------

class TListener : public TGraphicControl {
 public:
  TListener(TWinControl* parent, std::intptr_t answer, std::vector<int>* heard, int id)
      : TGraphicControl(parent), answer_(answer), heard_(heard), id_(id) {
    SetParent(parent);
  }
  // Other messages are dropped without reaching the base class, so `heard` holds nothing but
  // CM_BUTTONPRESSED, whatever else a control is sent on its way to a parent.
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

// Every subscriber hears a multicast event in order; one that a handler removes is not
// called, one that a handler adds is called from the next time on, and a handler may remove
// itself while it runs.
TEST(MulticastEvent, HandlersMaySubscribeAndUnsubscribeWhileItRuns) {
  TMulticastEvent<int> event;
  std::vector<std::string> log;
  TMulticastEvent<int>::Token second = 0, self = 0;
  event.Subscribe([&](int v) {
    log.push_back("first " + std::to_string(v));
    event.Unsubscribe(second);
    event.Subscribe([&](int w) { log.push_back("added " + std::to_string(w)); });
  });
  second = event.Subscribe([&](int v) { log.push_back("second " + std::to_string(v)); });
  self = event.Subscribe([&](int v) {
    log.push_back("self " + std::to_string(v));
    event.Unsubscribe(self);
  });
  EXPECT_EQ(event.Subscribe(nullptr), 0u);
  event(1);
  event(2);
  EXPECT_THAT(log, ElementsAre("first 1", "self 1", "first 2", "added 2"));
}

TEST(Messages, BroadcastReachesEachChildInOrderAndStopsAtTheFirstNonZeroResult) {
  TWinControl parent(nullptr);
  std::vector<int> heard;
  new TListener(&parent, 0, &heard, 1);
  new TListener(&parent, 7, &heard, 2);
  new TListener(&parent, 0, &heard, 3);
  TMessage m{CM_BUTTONPRESSED, 1, 0, 0};
  // The second listener answers 7, which ends the round before the third is asked and stays in the
  // message as its result.
  parent.Broadcast(m);
  EXPECT_THAT(heard, ElementsAre(1, 2));
  EXPECT_EQ(m.Result, 7);
  // Perform sends to one control directly and returns that control's own answer, with no stop rule
  // involved.
  EXPECT_EQ(parent.Controls(0)->Perform(CM_BUTTONPRESSED), 0);
  EXPECT_EQ(parent.Controls(1)->Perform(CM_BUTTONPRESSED), 7);
}

// ---- bounds, alignment, loading ---------------------------------------------------------

TEST(Bounds, ResizeFollowsEveryChangeButNotWhileLoadingOrWithoutChange) {
  TWinControl parent(nullptr);
  TBox box(&parent, Bounds(0, 0, 10, 10), clRed);
  int resizes = 0;
  box.OnResize = TNotifyEvent([&](TObject*) { ++resizes; });
  // SetLeft and SetWidth each change the bounds and count once. The SetBounds after them repeats
  // the values already reached, (5, 0, 20, 10), and does not count.
  box.SetLeft(5);
  box.SetWidth(20);
  box.SetBounds(5, 0, 20, 10);
  EXPECT_EQ(resizes, 2);
  // While loading, bounds are taken over silently. Loaded ends that state and does not make up for
  // the event that was held back.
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
  // Bounds takes a position and a size, Rect takes the four edges. The top box keeps its height of
  // 20 and takes the full width; the client box gets what is left, from 20 down to 100.
  EXPECT_EQ(top.BoundsRect(), Bounds(0, 0, 200, 20));
  EXPECT_EQ(fill.BoundsRect(), Rect(0, 20, 200, 100));
  parent.SetBounds(0, 0, 300, 150);
  EXPECT_EQ(fill.BoundsRect(), Rect(0, 20, 300, 150));
  fill.SetBounds(1, 1, 1, 1);  // an aligned control cannot leave its place
  EXPECT_EQ(fill.BoundsRect(), Rect(0, 20, 300, 150));
  // Changing the height of one aligned control lays out its neighbours again, so the client box
  // now starts at 50.
  top.SetHeight(50);
  EXPECT_EQ(fill.BoundsRect(), Rect(0, 50, 300, 150));
}

// ---- anchors and constraints -----------------------------------------------------------

struct AnchorCase {
  const char* name;
  TAnchors anchors;
  TRect after;  // of a 20 x 10 control at (30, 40) once its 200 x 100 parent is 260 x 130
};

class Anchors : public ::testing::TestWithParam<AnchorCase> {};

// Goes to 260 x 130 and back to 200 x 100. Returning to the exact starting bounds shows that the
// rounding of one step does not remain in the next.
TEST_P(Anchors, KeepTheirDistancesWhenTheParentResizes) {
  const AnchorCase& c = GetParam();
  TWinControl parent(nullptr);
  parent.SetBounds(0, 0, 200, 100);
  TBox box(&parent, Bounds(30, 40, 20, 10), clRed);
  box.SetAnchors(c.anchors);
  parent.SetBounds(0, 0, 260, 130);
  EXPECT_EQ(box.BoundsRect(), c.after);
  parent.SetBounds(0, 0, 200, 100);  // and back, without drifting
  EXPECT_EQ(box.BoundsRect(), Bounds(30, 40, 20, 10));
}

using enum TAnchorKind;
// The parent grows by 60 and 30. Anchored right and bottom, the box moves to 30 + 60 and 40 + 30;
// anchored on all sides, it grows to 20 + 60 and 10 + 30. With no anchors the centre scales: 40 *
// 260 / 200 = 52 and 45 * 130 / 100 = 58.5, rounded to 59, and taking off half the size gives (42,
// 54).
INSTANTIATE_TEST_SUITE_P(
    Controls, Anchors,
    ::testing::Values(AnchorCase{"LeftTop", {akLeft, akTop}, Bounds(30, 40, 20, 10)},
                      AnchorCase{"RightBottom", {akRight, akBottom}, Bounds(90, 70, 20, 10)},
                      AnchorCase{"BothSidesStretch", {akLeft, akTop, akRight, akBottom}, Bounds(30, 40, 80, 40)},
                      AnchorCase{"LeftTopRight", {akLeft, akTop, akRight}, Bounds(30, 40, 80, 10)},
                      // Neither side: the centre (40, 45) keeps its proportion, (52, 59).
                      AnchorCase{"None", {}, Bounds(42, 54, 20, 10)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Bounds, ConstraintsLimitSetBoundsAlignmentAndAnchoring) {
  TWinControl parent(nullptr);
  parent.SetBounds(0, 0, 200, 100);
  TBox box(&parent, Bounds(10, 10, 50, 50), clRed);
  TSizeConstraints* limits = box.Constraints();
  limits->SetMaxWidth(40);  // applies at once
  EXPECT_EQ(box.BoundsRect(), Bounds(10, 10, 40, 50));
  limits->SetMinHeight(60);
  box.SetBounds(0, 0, 5, 5);
  EXPECT_EQ(box.BoundsRect(), Bounds(0, 0, 5, 60));  // no minimum width: 5 stays
  // A minimum of 45 is above the maximum of 40, and the limit set last wins, so the maximum rises
  // to 45. The width of 5 is brought up to the new minimum at once.
  limits->SetMinWidth(45);                           // past the maximum, which follows
  EXPECT_EQ(limits->MaxWidth(), 45);
  EXPECT_EQ(box.Width(), 45);

  // Stretched by its anchors, the control stops at its maximum; its rules stay.
  limits->SetMinWidth(0);
  limits->SetMaxWidth(120);
  box.SetBounds(10, 10, 100, 60);
  // The box ends at 110 in a parent 200 wide, so the distance to keep on the right is 90. At 300
  // that asks for a width of 200, cut to 120.
  box.SetAnchors({akLeft, akTop, akRight});
  parent.SetBounds(0, 0, 300, 100);
  EXPECT_EQ(box.Width(), 120);
  // 180 - 90 - 10 = 80. The width comes from the original distance of 90 and not from the gap that
  // the cut-off width left, so reaching the maximum does not change the anchoring for good.
  parent.SetBounds(0, 0, 180, 100);
  EXPECT_EQ(box.Width(), 80);

  // Aligned to the right, it keeps its width and hugs the edge, as tall as its maximum.
  box.SetAlign(TAlign::alRight);
  parent.SetBounds(0, 0, 400, 100);
  EXPECT_EQ(box.BoundsRect(), Rect(320, 0, 400, 100));
  // The mirror image of the minimum above the maximum: 50 is below the minimum height of 60, so
  // the minimum gives way and the box shrinks at once.
  limits->SetMaxHeight(50);  // a maximum below the minimum height lowers that
  EXPECT_EQ(limits->MinHeight(), 50);
  EXPECT_EQ(box.BoundsRect(), Rect(320, 0, 400, 50));
}

TEST(Bounds, AnchoredControlsOfAWindowFollowItsSize) {
  THost host(200, 100);
  auto* stretched = new TBox(&host, Bounds(10, 10, 100, 20), clRed);
  stretched->SetAnchors({akLeft, akTop, akRight});
  auto* corner = new TWinControl(&host);
  corner->SetBounds(150, 70, 40, 20);
  corner->SetAnchors({akRight, akBottom});
  corner->SetParent(&host);
  // The size changes on the widget and not through SetBounds, so the control has to learn of it
  // from Qt's resize event before it can move its children.
  host.Widget()->resize(300, 150);  // the window system resizes the window
  QApplication::processEvents();
  EXPECT_EQ(stretched->BoundsRect(), Bounds(10, 10, 200, 20));
  EXPECT_EQ(corner->BoundsRect(), Bounds(250, 120, 40, 20));
  // A windowed child has a widget of its own, whose geometry must follow the control's bounds.
  EXPECT_EQ(corner->Widget()->geometry(), QRect(250, 120, 40, 20));
}

// ---- pointer: cursor, hints, enter and leave, help --------------------------------------

TEST_F(Mouse, TheCursorIsThatOfTheControlUnderThePointer) {
  b->SetCursor(crHandPoint);
  host.SetCursor(crCross);
  MoveTo(W(), QPoint(60, 60));
  EXPECT_EQ(W()->cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseMove(W(), QPoint(15, 15));  // a, whose crDefault shows the parent's
  EXPECT_EQ(W()->cursor().shape(), Qt::CrossCursor);
  // The pointer is over the other box, so the new value is stored without changing the widget's
  // cursor.
  b->SetCursor(crIBeam);  // not under the pointer: nothing changes
  EXPECT_EQ(W()->cursor().shape(), Qt::CrossCursor);
  a->SetCursor(crSizeNS);  // under it: shows at once
  EXPECT_EQ(W()->cursor().shape(), Qt::SizeVerCursor);
  // The host has no parent control to take a cursor from, so crDefault ends in the arrow here.
  host.SetCursor(crDefault);
  QTest::mouseMove(W(), QPoint(100, 5));
  EXPECT_EQ(W()->cursor().shape(), Qt::ArrowCursor);
}

TEST(Cursor, AWindowedControlShowsItsCursorOnItsWidget) {
  THost host(100, 50);
  auto* window = new TWinControl(&host);
  // The value has to be kept until SetParent gives the control its widget, and applied then.
  window->SetCursor(crHourGlass);  // before it has a widget
  window->SetBounds(0, 0, 20, 20);
  window->SetParent(&host);
  EXPECT_EQ(window->Widget()->cursor().shape(), Qt::WaitCursor);
  window->SetCursor(crDefault);  // the parent's
  // A cleared WA_SetCursor means that the widget has no cursor of its own and Qt shows its
  // parent's, instead of a copy that would go stale when the parent's changes.
  EXPECT_FALSE(window->Widget()->testAttribute(Qt::WA_SetCursor));
  window->SetCursor(1234);  // a number without a shape: the arrow
  EXPECT_EQ(window->Widget()->cursor().shape(), Qt::ArrowCursor);
}

TEST(Hints, ShortAndLongParts) {
  EXPECT_EQ(GetShortHint("Save|Saves the file"), "Save");
  EXPECT_EQ(GetLongHint("Save|Saves the file"), "Saves the file");
  EXPECT_EQ(GetShortHint("Save"), "Save");
  // Without a bar the whole text serves as both the short and the long hint. With several, the
  // first bar is the one that splits.
  EXPECT_EQ(GetLongHint("Save"), "Save");
  EXPECT_EQ(GetLongHint("a|b|c"), "b|c");
  EXPECT_EQ(GetShortHint(""), "");
}

TEST(Hints, ParentShowHintFollowsTheParentUntilShowHintIsSet) {
  TWinControl parent(nullptr);
  parent.SetShowHint(true);
  TBox child(&parent, Bounds(0, 0, 5, 5), clRed);
  EXPECT_TRUE(child.ParentShowHint());
  EXPECT_TRUE(child.ShowHint());
  parent.SetShowHint(false);
  EXPECT_FALSE(child.ShowHint());
  child.SetShowHint(false);  // even the same value makes it the control's own
  EXPECT_FALSE(child.ParentShowHint());
  parent.SetShowHint(true);
  EXPECT_FALSE(child.ShowHint());
  child.SetParentShowHint(true);
  EXPECT_TRUE(child.ShowHint());
  const TPropInfo showHint = ControlProp("ShowHint");
  // The child shows hints at this point, but the value comes from the parent, so a form file must
  // not carry it. Once set on the child itself, the same value is written.
  EXPECT_FALSE(showHint.ShouldWrite(child));
  child.SetShowHint(true);
  EXPECT_TRUE(showHint.ShouldWrite(child));
}

// Waits for the tooltip Qt shows after its delay; empty when none shows.
std::string ToolTipAfterRest(QWidget* w, QPoint at) {
  // An earlier tooltip may take a moment to disappear, and the wait after the move would mistake
  // it for a new one. The result of this first wait is not used.
  QToolTip::hideText();
  (void)QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000);
  MoveTo(w, at);
  // An empty result costs the full 2.5 seconds, since the absence of a tooltip can be told just by
  // waiting.
  if (!QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2500)) return {};
  return QToolTip::text().toStdString();
}

TEST_F(Mouse, TooltipShowsTheShortHintOfTheControlUnderThePointer) {
  W()->activateWindow();
  // Without an active window Qt would show no tooltip, and the checks that expect none would pass
  // for the wrong reason.
  ASSERT_TRUE(QTest::qWaitForWindowActive(W()));
  b->SetHint("Bee|The green box");
  b->SetShowHint(true);
  a->SetHint("Ay");  // ShowHint off: no tooltip
  EXPECT_EQ(ToolTipAfterRest(W(), QPoint(60, 60)), "Bee");
  EXPECT_EQ(ToolTipAfterRest(W(), QPoint(15, 15)), "");
  host.SetHint("Host");
  host.SetShowHint(true);  // a follows (ParentShowHint) and shows its own
  EXPECT_EQ(ToolTipAfterRest(W(), QPoint(15, 15)), "Ay");
  // The box still has the hint "Ay", but with its ShowHint off the search goes on to the host,
  // which supplies "Host".
  a->SetShowHint(false);  // the hint comes from the nearest control that shows hints
  EXPECT_EQ(ToolTipAfterRest(W(), QPoint(15, 15)), "Host");
  b->SetEnabled(false);  // disabled controls show theirs too
  EXPECT_EQ(ToolTipAfterRest(W(), QPoint(60, 60)), "Bee");
  // The edit never sets ShowHint: it follows the host, which has shown hints since a few lines
  // above.
  auto* edit = new TEdit(&host);  // a windowed control with a widget of Qt's
  edit->SetBounds(80, 60, 40, 24);
  edit->SetParent(&host);
  edit->SetHint("Type here|The text");
  EXPECT_EQ(ToolTipAfterRest(W(), QPoint(90, 70)), "Type here");
  QToolTip::hideText();
}

TEST_F(Mouse, ApplicationHintIsTheLongHintUnderThePointer) {
  std::vector<std::string> hints;
  TApplicationHooks hooks;
  // The hook refers to the local vector, so it has to be taken out again before the test ends.
  hooks.Hint = [&](const std::string& h) { hints.push_back(h); };
  SetApplicationHooks(hooks);
  b->SetHint("Bee|The green box");
  host.SetHint("Host");
  MoveTo(W(), QPoint(60, 60));
  QTest::mouseMove(W(), QPoint(15, 15));  // a has none: the parent's
  b->SetHint("Other");                    // not under the pointer
  a->SetHint("Ay|Long ay");
  SetApplicationHooks({});
  // Three entries for two moves over the green box, one over its neighbour and two changed hints:
  // the hook hears of changes that concern the control under the pointer, and the new hint of the
  // box the pointer has left is not among them.
  EXPECT_THAT(hints, ElementsAre("The green box", "Host", "Long ay"));
}

TEST_F(Mouse, F1AsksForTheHelpOfTheControlUnderThePointer) {
  std::vector<std::string> asked;
  TApplicationHooks hooks;
  // Notes the keyword or the context number, depending on the help type of the control that was
  // chosen.
  hooks.Help = [&](TControl* c) {
    asked.push_back(c->HelpType() == THelpType::htKeyword ? c->HelpKeyword() : std::to_string(c->HelpContext()));
  };
  SetApplicationHooks(hooks);
  auto* field = new TWinControl(&host);
  field->SetBounds(80, 0, 40, 20);
  field->SetParent(&host);
  field->SetHelpContext(7);
  b->SetHelpKeyword("green-box");
  EXPECT_EQ(b->HelpType(), THelpType::htKeyword);
  W()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(W()));
  // The keys go to the focused field throughout, so the answers show whether the pointer or the
  // focus decides.
  field->SetFocus();
  MoveTo(W(), QPoint(60, 60));
  QTest::keyClick(field->Widget(), Qt::Key_F1);
  QTest::mouseMove(W(), QPoint(15, 15));  // a and the host carry none: the focused control's
  QTest::keyClick(field->Widget(), Qt::Key_F1);
  // The first box has no help of its own, but its parent now does, and that comes before the
  // focused control's 7.
  host.SetHelpContext(3);
  QTest::keyClick(field->Widget(), Qt::Key_F1);
  SetApplicationHooks({});
  EXPECT_THAT(asked, ElementsAre("green-box", "7", "3"));
}

TEST(Help, SettingAKeywordOrAContextChoosesTheHelpTypeExceptWhileLoading) {
  TWinControl c(nullptr);
  EXPECT_EQ(c.HelpType(), THelpType::htContext);
  EXPECT_FALSE(c.HasHelp());
  c.SetHelpKeyword("topic");
  EXPECT_EQ(c.HelpType(), THelpType::htKeyword);
  EXPECT_TRUE(c.HasHelp());
  // Setting a context chooses htContext even for 0, and context 0 counts as having no help.
  c.SetHelpContext(0);
  EXPECT_EQ(c.HelpType(), THelpType::htContext);
  EXPECT_FALSE(c.HasHelp());
  // A form file gives the type, keyword and context as separate lines, with the context last. If
  // setting a value also chose the type during loading, a file with htKeyword and a context would
  // end up as htContext.
  c.SetLoading(true);
  c.SetHelpKeyword("other");
  EXPECT_EQ(c.HelpType(), THelpType::htContext);
}

TEST_F(Mouse, EnterAndLeaveComeOnceForWindowedAndGraphicControls) {
  auto* field = new TWinControl(&host);
  field->SetBounds(80, 0, 40, 20);
  field->SetParent(&host);
  field->OnMouseEnter = TNotifyEvent([&](TObject*) { log.push_back("field enter"); });
  field->OnMouseLeave = TNotifyEvent([&](TObject*) { log.push_back("field leave"); });
  // Puts the pointer on bare host, wherever an earlier test left it, so the log starts from a
  // known place.
  QTest::mouseMove(W(), QPoint(100, 80));
  log.clear();
  QTest::mouseMove(W(), QPoint(60, 60));
  QTest::mouseMove(W(), QPoint(61, 61));
  // The pointer passes from the host's widget to the field's. The box drawn on the host has to be
  // told of the leave although the host itself gets no further move.
  QTest::mouseMove(field->Widget(), QPoint(5, 5));
  QTest::mouseMove(field->Widget(), QPoint(6, 5));
  QTest::mouseMove(W(), QPoint(15, 15));
  EXPECT_THAT(log, ElementsAre("b enter", "b move 30,30", "b move 31,31", "b leave", "field enter", "field leave",
                               "a enter", "a move 5,5"));
  // MouseControl gives the control that was entered last, even though it has no widget of its own.
  EXPECT_EQ(MouseControl(), a);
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
  // The change is made on the font object and not through the control, so the control has to hear
  // of it to stop following its parent.
  child.Font()->SetSize(30);
  EXPECT_FALSE(child.ParentFont());
  parent.SetColor(clMaroon);
  parent.Font()->SetName("Courier New");
  EXPECT_EQ(child.Color(), clNavy);
  // The size was the one thing set on the child, yet the parent's new name does not arrive: the
  // font is detached as a whole.
  EXPECT_EQ(child.Font()->Name(), "Arial");

  // Following again takes over the parent's present values at once, without waiting for the next
  // change there.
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
  // Painting after each change keeps the four apart. Left pending together, they could merge into
  // one paint and hide a setter that does not invalidate.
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
  // The order is remembered until SetParent puts the control among its siblings. Taking place 0
  // there pushes the first control to 1.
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
  // Leaving the parent also gives up the widget, so Widget() must not be relied on after this
  // line.
  first->SetParent(nullptr);
  EXPECT_FALSE(first->HandleAllocated());
  EXPECT_EQ(second->TabOrder(), 0);
}

TEST(PublishedProperties, ControlTablesCarryThePlatformRules) {
  const TClassInfo& info = TControl::StaticClass();
  std::vector<std::string> names;
  for (const TPropInfo& p : info.Properties()) names.emplace_back(p.Name);
  // The order counts as well as the names, because form files are written in the order of the
  // tables.
  EXPECT_THAT(names, ElementsAre("Name", "Tag", "Left", "Top", "Width", "Height", "Cursor", "Hint", "HelpType",
                                 "HelpKeyword", "HelpContext"));

  TWinControl parent(nullptr);
  TBox box(&parent, Bounds(0, 0, 5, 5), clRed);
  const TPropInfo color = ControlProp("Color");
  EXPECT_FALSE(color.ShouldWrite(box));  // taken from the parent
  box.SetColor(clWindow);
  // The colour is now the box's own, but equal to the default, and that alone is enough to leave
  // it out.
  EXPECT_FALSE(color.ShouldWrite(box));  // the default
  box.SetColor(clRed);
  EXPECT_TRUE(color.ShouldWrite(box));
  EXPECT_FALSE(ControlProp("Font").ShouldWrite(box));
  // A change on the font object detaches it from the parent's, which is what makes the property
  // worth writing.
  box.Font()->SetHeight(-40);
  EXPECT_TRUE(ControlProp("Font").ShouldWrite(box));
  EXPECT_THROW(ControlProp("Bogus"), EInvalidOperation);
}

}  // namespace
}  // namespace qtk
