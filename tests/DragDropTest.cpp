// Dragging controls within a window with real mouse and key events: the drag starts, asks
// the controls under the pointer, shows the drag cursor, drops or is cancelled, and the
// controls hear the pointer come and go once each meanwhile.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWindow>

#include "ControlsFixture.h"
#include "DragDrop.h"

namespace qtk {
namespace {

using ::testing::ElementsAre;
using namespace qtk::fixture;

// Gives "nil" for null, the name for a component and "object" for anything else, such as a drag
// object that a program supplies itself.
std::string NameOf(TObject* o) {
  auto* c = dynamic_cast<TComponent*>(o);
  return !o ? "nil" : c ? c->Name() : "object";
}

// A source box and two targets, the first accepting, the second refusing; every drag
// event goes into the log.
class Drag : public ::testing::Test {
 protected:
  // Puts three 40 by 40 boxes with gaps between them on a 200 by 100 window and gives them the
  // same logging handlers. Only the source starts drags and reports their start and end.
  Drag() : host(200, 100) {
    source = Box("source", Bounds(10, 10, 40, 40));
    accepting = Box("accepting", Bounds(80, 10, 40, 40));
    refusing = Box("refusing", Bounds(140, 10, 40, 40));
    for (TControl* c : {source, accepting, refusing}) {
      c->OnDragOver = TDragOverEvent([this](TObject* sender, TObject* src, int x, int y, TDragState state, bool& accept) {
        // Indexed by the numeric value of the state, so this order has to match the order of
        // TDragState.
        static constexpr const char* kStates[] = {"enter", "leave", "move"};
        // The coordinates are relative to the control that gets the event: the window point 90,30
        // over the box at 80,10 is logged as 10,20.
        log.push_back(NameOf(sender) + " over " + kStates[static_cast<int>(state)] + " " + std::to_string(x) + "," +
                      std::to_string(y) + " from " + NameOf(src));
        accept = sender == accepting;
      });
      c->OnDragDrop = TDragDropEvent([this](TObject* sender, TObject* src, int x, int y) {
        log.push_back(NameOf(sender) + " drop " + std::to_string(x) + "," + std::to_string(y) + " from " + NameOf(src));
      });
    }
    // The drag object parameter is left untouched, and the handlers then receive the dragged
    // control itself as the source.
    source->OnStartDrag = TStartDragEvent([this](TObject*, TDragObject*&) { log.push_back("start"); });
    source->OnEndDrag = TEndDragEvent([this](TObject*, TObject* target, int x, int y) {
      log.push_back("end on " + NameOf(target) + " " + std::to_string(x) + "," + std::to_string(y));
    });
    source->OnMouseDown = TMouseEvent([this](TObject*, TMouseButton, TShiftState, int, int) {
      log.push_back("source down");
      source->BeginDrag(false);  // the classic way: the drag waits for the pointer to move
    });
    // Both points lie outside the three boxes, so a test starts with no box under the pointer,
    // wherever the previous test left it.
    QTest::mouseMove(Window(), QPoint(195, 95));
    QTest::mouseMove(Window(), QPoint(190, 90));
  }

  TBox* Box(const char* name, TRect r) {
    auto* box = new TBox(&host, r, clRed, &boxLog, name);
    box->SetName(name);
    return box;
  }
  // Events go to the native window in window coordinates, so finding the control under the pointer
  // is part of what is tested.
  QWindow* Window() { return host.Widget()->windowHandle(); }
  // Qt::BitmapCursor stands for "no override cursor" here; no test expects it as a real shape.
  static Qt::CursorShape Shown() {
    return QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::BitmapCursor;
  }

  THost host;
  std::vector<std::string> log;
  std::vector<std::string> boxLog;  // what the boxes' own hooks saw
  TBox* source;
  TBox* accepting;
  TBox* refusing;
};

TEST_F(Drag, DropsOnTheControlThatAcceptsShowingTheDragCursorThere) {
  // A cursor other than the default shows that the control's own setting is used.
  source->SetDragCursor(crHandPoint);
  QTest::mousePress(Window(), Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseMove(Window(), QPoint(22, 21));  // within the threshold: no drag yet
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // Dragging() is already true while the drag still waits for movement; only the cursor and the
  // over events are held back.
  EXPECT_TRUE(source->Dragging());
  QTest::mouseMove(Window(), QPoint(90, 30));
  EXPECT_EQ(Shown(), Qt::PointingHandCursor);
  // The old control hears its leave before the new one hears its enter, both for the same pointer
  // position: 150,30 is 70,20 for the accepting box and 10,20 for the refusing one.
  QTest::mouseMove(Window(), QPoint(150, 30));
  EXPECT_EQ(Shown(), Qt::ForbiddenCursor);
  QTest::mouseMove(Window(), QPoint(100, 25));
  // The release asks the target once more, hence the second "move 20,15" before the drop. After a
  // successful drop no leave follows.
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, QPoint(100, 25));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(source->Dragging());
  EXPECT_THAT(log, ElementsAre("source down", "start",                                  //
                               "accepting over enter 10,20 from source", "accepting over move 10,20 from source",
                               "accepting over leave 70,20 from source", "refusing over enter 10,20 from source",
                               "refusing over move 10,20 from source", "refusing over leave -40,15 from source",
                               "accepting over enter 20,15 from source", "accepting over move 20,15 from source",
                               "accepting over move 20,15 from source", "accepting drop 20,15 from source",
                               "end on accepting 20,15"));
}

TEST_F(Drag, ARefusedOrCancelledDropEndsWithoutATarget) {
  QTest::mousePress(Window(), Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseMove(Window(), QPoint(150, 30));
  // A refused release also asks once more, but then sends a leave in place of the drop. The end
  // event has no target, yet its position is still relative to the refusing box: 150,30 becomes
  // 10,20.
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, QPoint(150, 30));
  EXPECT_THAT(log, ElementsAre("source down", "start", "refusing over enter 10,20 from source",
                               "refusing over move 10,20 from source", "refusing over move 10,20 from source",
                               "refusing over leave 10,20 from source", "end on nil 10,20"));
  log.clear();

  QTest::mousePress(Window(), Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseMove(Window(), QPoint(90, 30));
  // Escape goes straight to leave and end, without the extra move that a release causes.
  QTest::keyClick(host.Widget(), Qt::Key_Escape);
  EXPECT_FALSE(source->Dragging());
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, QPoint(90, 30));  // an ordinary release now
  EXPECT_THAT(log, ElementsAre("source down", "start", "accepting over enter 10,20 from source",
                               "accepting over move 10,20 from source", "accepting over leave 10,20 from source",
                               "end on nil 10,20"));
}

TEST_F(Drag, AReleaseBeforeTheThresholdIsAClick) {
  // Start and end come as a pair even though the pointer never moved, no control is asked in
  // between, and the ordinary click still arrives.
  QTest::mouseClick(Window(), Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_THAT(boxLog, ::testing::Contains("source click"));
  EXPECT_FALSE(source->Dragging());
  EXPECT_THAT(log, ElementsAre("source down", "start", "end on nil 10,10"));
}

TEST_F(Drag, AutomaticModeDragsAtThePressWhichTheControlDoesNotSee) {
  accepting->SetDragMode(TDragMode::dmAutomatic);
  accepting->OnMouseDown = TMouseEvent([this](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("down"); });
  // The fixture set this handler on the source only. The start handler is not copied, so the log
  // below has no "start".
  accepting->OnEndDrag = source->OnEndDrag;
  QTest::mousePress(Window(), Qt::LeftButton, {}, QPoint(90, 20));
  // No movement is needed in this mode: the enter and move at 10,10 in the log come from the press
  // alone.
  EXPECT_TRUE(accepting->Dragging());
  EXPECT_EQ(Shown(), Qt::DragMoveCursor);  // over itself, which accepts: crDrag
  QTest::mouseMove(Window(), QPoint(30, 30));
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, QPoint(30, 30));
  EXPECT_THAT(log, ElementsAre("accepting over enter 10,10 from accepting", "accepting over move 10,10 from accepting",
                               "accepting over leave -50,20 from accepting", "source over enter 20,20 from accepting",
                               "source over move 20,20 from accepting", "source over move 20,20 from accepting",
                               "source over leave 20,20 from accepting", "end on nil 20,20"));
  // The log above shows that the event handler was skipped; this shows the same for the box's own
  // hook.
  EXPECT_THAT(boxLog, ::testing::Not(::testing::Contains(::testing::StartsWith("accepting down"))));
  // The press's capture ended with the drag: the next click goes where it lands.
  source->OnMouseDown = {};
  boxLog.clear();
  QTest::mouseClick(Window(), Qt::LeftButton, {}, QPoint(30, 30));
  EXPECT_THAT(boxLog, ElementsAre("source down 20,20", "source click", "source up 20,20"));
}

TEST_F(Drag, AWindowedControlTakesADropAndAProgramGivesItsOwnDragObject) {
  auto* field = new TWinControl(&host);
  field->SetName("field");
  field->SetBounds(80, 60, 100, 30);
  field->SetParent(&host);
  field->OnDragOver = accepting->OnDragOver;  // accepts nothing: only the accepting box does
  bool accepted = false;
  // Accepts only if the source arrives as a drag object, and logs nothing, so no over entries
  // appear below.
  field->OnDragOver = TDragOverEvent([&](TObject*, TObject* src, int, int, TDragState, bool& accept) {
    accept = accepted = dynamic_cast<TDragObject*>(src) != nullptr;
  });
  field->OnDragDrop = accepting->OnDragDrop;
  // This object is on the stack, so it has to outlive the drag, and the drag code must not delete
  // it.
  TDragControlObject own(source);
  // Replaces the fixture's handler, which is why "start" is absent from the log.
  source->OnStartDrag = TStartDragEvent([&](TObject*, TDragObject*& object) { object = &own; });
  QTest::mousePress(Window(), Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseMove(Window(), QPoint(100, 70));
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, QPoint(100, 70));
  EXPECT_TRUE(accepted);
  // The source reads "object" since the drop handler gets the drag object and not the control
  // inside it. The window point 100,70 is 20,10 within the field at 80,60.
  EXPECT_THAT(log, ElementsAre("source down", "field drop 20,10 from object", "end on field 20,10"));
}

TEST_F(Drag, DockingIsRefusedWithAClearError) {
  source->SetDragKind(TDragKind::dkDock);
  try {
    // The refusal must come before any drag state is set, which the checks after the catch
    // confirm.
    source->BeginDrag(true);
    FAIL() << "a dock started";
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Control 'source' cannot be docked: docking is not supported");
  }
  EXPECT_FALSE(source->Dragging());
  EXPECT_EQ(DragControl(), nullptr);
}

TEST_F(Drag, EnterAndLeaveComeOnceEachWhileDragging) {
  // Without these handlers the log holds only the press, the start and the end.
  for (TControl* c : {source, accepting, refusing}) c->OnDragOver = {};
  // Enters the source before the press, so its enter event belongs to plain pointer movement and
  // must not be repeated by the drag.
  QTest::mouseMove(Window(), QPoint(20, 20));
  QTest::mousePress(Window(), Qt::LeftButton, {}, QPoint(20, 20));
  // The steps visit the source once, the accepting and refusing boxes twice each, then the empty
  // window. The second step inside a box must not produce another enter.
  for (int x : {30, 90, 95, 150, 155, 195}) QTest::mouseMove(Window(), QPoint(x, 30));
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, QPoint(195, 30));
  QTest::mouseMove(Window(), QPoint(100, 30));
  std::vector<std::string> pointer;
  for (const std::string& entry : boxLog)
    if (entry.ends_with(" enter") || entry.ends_with(" leave")) pointer.push_back(entry);
  // The last enter comes from the move after the release, so ordinary tracking resumes from the
  // right place.
  EXPECT_THAT(pointer, ElementsAre("source enter", "source leave", "accepting enter", "accepting leave",
                                   "refusing enter", "refusing leave", "accepting enter"));
  EXPECT_EQ(log.back(), "end on nil 195,30");  // the window itself was under the pointer
}

TEST_F(Drag, ADestroyedSourceEndsItsDrag) {
  QTest::mousePress(Window(), Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseMove(Window(), QPoint(90, 30));
  // The drag is under way over the accepting box, so deleting the source has to end it and restore
  // the cursor.
  delete source;
  EXPECT_EQ(DragControl(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, QPoint(90, 30));
  // The target still hears a leave, but with nil since the source is gone. It is the last entry,
  // so neither an end event nor the later release adds anything.
  EXPECT_EQ(log.back(), "accepting over leave 10,20 from nil");
}

}  // namespace
}  // namespace qtk
