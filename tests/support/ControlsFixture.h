#pragma once
// Shared by the control tests: a windowed host with a real top-level widget, and graphic
// controls that log what reaches them.

#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "Controls.h"
#include "Screens.h"

namespace qtk::fixture {

// A windowed control shown as a top-level window on the offscreen platform, on the screen
// of device pixel ratio `ratio` (Screens.h).
class THost : public TWinControl {
 public:
  explicit THost(int width = 120, int height = 90, TColor color = clWhite, double ratio = 1) : TWinControl(nullptr) {
    const TPoint at = ratio == 1 ? TPoint{} : test::OnScreenOfRatio(ratio);
    SetBounds(at.X, at.Y, width, height);
    SetColor(color);
    CreateHandle();
    Widget()->show();
    (void)QTest::qWaitForWindowExposed(Widget());
  }
  using TWinControl::CreateHandle;
};

// Fills its client area with one colour and logs paints and mouse hooks.
class TBox : public TGraphicControl {
 public:
  TBox(TWinControl* parent, TRect bounds, TColor fill, std::vector<std::string>* log = nullptr,
       std::string tag = "box")
      : TGraphicControl(parent), fill_(fill), log_(log), tag_(std::move(tag)) {
    SetBounds(bounds.Left, bounds.Top, static_cast<int>(bounds.Width()), static_cast<int>(bounds.Height()));
    SetParent(parent);
  }
  void Paint() override {
    Log("paint");
    Canvas()->Brush()->SetColor(fill_);
    Canvas()->FillRect(Rect(-1000, -1000, 1000, 1000));  // the clip keeps it inside
  }
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override {
    Log("down " + Xy(x, y) + (s.Contains(TShiftStateItem::ssDouble) ? " double" : ""));
    TGraphicControl::MouseDown(b, s, x, y);
  }
  void MouseMove(TShiftState s, int x, int y) override {
    Log("move " + Xy(x, y) + (s.Contains(TShiftStateItem::ssLeft) ? " left" : ""));
    TGraphicControl::MouseMove(s, x, y);
  }
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) override {
    Log("up " + Xy(x, y));
    TGraphicControl::MouseUp(b, s, x, y);
  }
  void Click() override { Log("click"); }
  void DblClick() override { Log("dblclick"); }
  void MouseEnter() override { Log("enter"); }
  void MouseLeave() override { Log("leave"); }
  TColor fill_;

 private:
  static std::string Xy(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
  void Log(const std::string& what) {
    if (log_) log_->push_back(tag_ + " " + what);
  }
  std::vector<std::string>* log_;
  std::string tag_;
};

}  // namespace qtk::fixture
