/*
 * Publishes the gradient control to form files and gathers its fields into one settings value that
 * PaintGradient draws from. Setters store a value and ask for a repaint; Paint then draws the
 * picture and raises OnPaint last. The shown colours are derived from an unflipped pair, so code
 * that writes one pair must write the other too.
 */
#include "QTK_gradfl.h"

#include <algorithm>

namespace qtk {

const TClassInfo& TGradFill::StaticClass() {
  auto always = [](const TPersistent&) { return true; };
  static const TClassInfo info(
      "TGradFill", &TGraphicControl::StaticClass(),
      {
          BoolProp<TGradFill>("ColorFlipped", &TGradFill::ColorFlipped, &TGradFill::SetColorFlipped)
              .StoredIf(always),
          ColorProp<TGradFill>("ColorFirst", &TGradFill::ColorFirst, &TGradFill::SetColorFirst).StoredIf(always),
          ColorProp<TGradFill>("ColorLast", &TGradFill::ColorLast, &TGradFill::SetColorLast).StoredIf(always),
          EnumProp<TGradFill>("FillType", GradTypeInfo(), &TGradFill::FillType, &TGradFill::SetFillType)
              .WithDefault(std::int64_t{0}),
          EnumProp<TGradFill>("FrameStyle", FrameStyleInfo(), &TGradFill::FrameStyle, &TGradFill::SetFrameStyle)
              .StoredIf(always),
          ColorProp<TGradFill>("GridColor", &TGradFill::GridColor, &TGradFill::SetGridColor).StoredIf(always),
          EnumProp<TGradFill>("GridMode", GridModeInfo(), &TGradFill::GridMode, &TGradFill::SetGridMode)
              .StoredIf(always),
          IntProp<TGradFill>("NrColors", &TGradFill::NrColors, &TGradFill::SetNrColors).WithDefault(std::int64_t{16}),
          ControlProp("Align"),
          ControlProp("ParentShowHint"),
          ControlProp("ShowHint"),
          ControlProp("Visible"),
          ControlProp("OnClick"),
          ControlProp("OnDblClick"),
          ControlProp("OnMouseDown"),
          ControlProp("OnMouseMove"),
          ControlProp("OnMouseUp"),
          EventProp("OnPaint", &TGradFill::OnPaint),
      },
      ComponentFactory<TGradFill>());
  return info;
}
const TClassInfo& TGradFill::ClassType() const { return StaticClass(); }

TGradFill::TGradFill(TComponent* owner) : TGraphicControl(owner) {
  SetHeight(121);
  SetWidth(121);
}

// Both shown colours are derived afresh from the unflipped pair, so setting true twice does not
// swap them back. Set this before the shown colours when restoring saved ones, because a later
// flip would exchange them.
void TGradFill::SetColorFlipped(bool flipped) {
  colorFlipped_ = flipped;
  colorFirst_ = flipped ? unflippedLast_ : unflippedFirst_;
  colorLast_ = flipped ? unflippedFirst_ : unflippedLast_;
  Invalidate();
}

// While flipped, the first shown colour is the unflipped last one. Setting it to red then stores
// red in unflippedLast_, and turning the flip off shows red as ColorLast.
void TGradFill::SetColorFirst(TColor color) {
  colorFirst_ = color;
  (colorFlipped_ ? unflippedLast_ : unflippedFirst_) = color;
  Invalidate();
}

void TGradFill::SetColorLast(TColor color) {
  colorLast_ = color;
  (colorFlipped_ ? unflippedFirst_ : unflippedLast_) = color;
  Invalidate();
}

void TGradFill::SetFillType(TGradType type) {
  if (type == fillType_) return;
  fillType_ = type;
  Invalidate();
}

void TGradFill::SetFrameStyle(TFrameStyle style) {
  frameStyle_ = style;
  Invalidate();
}

void TGradFill::SetGridColor(TColor color) {
  gridColor_ = color;
  Invalidate();
}

void TGradFill::SetGridMode(TGridMode mode) {
  gridMode_ = mode;
  Invalidate();
}

void TGradFill::SetNrColors(int count) {
  // A count of 0 becomes 1 and 300 becomes 255, so the renderer gets at least one colour.
  nrColors_ = std::clamp(count, 1, 255);
  Invalidate();
}

TGradientSettings TGradFill::Settings() const {
  // The values are matched by position, so their order must follow the fields of
  // TGradientSettings.
  return {fillType_, nrColors_, colorFirst_, colorLast_, gridMode_, gridColor_, frameStyle_};
}

void TGradFill::Paint() {
  TCanvas* canvas = Canvas();
  // Left so for OnPaint handlers.
  canvas->Pen()->SetStyle(TPenStyle::psSolid);
  canvas->Pen()->SetMode(TPenMode::pmCopy);
  PaintGradient(canvas, Width(), Height(), Settings());
  OnPaint(this);
}

TAccessibleInfo TGradFill::AccessibleInfo() const {
  TAccessibleInfo info = TGraphicControl::AccessibleInfo();
  info.Role = TAccessibleRole::arNone;
  return info;
}

// Only a plain source copy replaces what lies beneath; other copy modes mix with it, so the
// control must not then claim to cover it.
bool TGradFill::PaintsOpaque() const { return Canvas()->CopyMode() == TCopyMode::cmSrcCopy; }

void RegisterGradFill() { RegisterClass(TGradFill::StaticClass()); }

}  // namespace qtk
