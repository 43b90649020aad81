#pragma once
// TGradFill: a window-less control that fills its rectangle with a colour gradient of one
// of nine shapes, an optional grid of every second row or column, and a frame. Every paint
// composes the picture off screen and puts it on the control in one copy; OnPaint follows.

#include "Controls.h"
#include "GradientRenderer.h"
#include "QTK_qtkbase.h"

namespace qtk {

class TGradFill : public TGraphicControl {
  QTK_CLASS_INFO();

 public:
  explicit TGradFill(TComponent* owner);
  void Paint() override;
  // The picture covers the whole rectangle, white where no shape reaches.
  bool PaintsOpaque() const override;

  // The effective colours are the unflipped pair, swapped while ColorFlipped is on. Each
  // of the three setters keeps that so and repaints, also for an unchanged value.
  bool ColorFlipped() const { return colorFlipped_; }
  void SetColorFlipped(bool flipped);
  TColor ColorFirst() const { return colorFirst_; }
  void SetColorFirst(TColor color);
  TColor ColorLast() const { return colorLast_; }
  void SetColorLast(TColor color);

  TGradType FillType() const { return fillType_; }
  void SetFillType(TGradType type);  // an unchanged value does not repaint
  TFrameStyle FrameStyle() const { return frameStyle_; }
  void SetFrameStyle(TFrameStyle style);
  TColor GridColor() const { return gridColor_; }
  void SetGridColor(TColor color);
  TGridMode GridMode() const { return gridMode_; }
  void SetGridMode(TGridMode mode);
  int NrColors() const { return nrColors_; }
  void SetNrColors(int count);  // clamped to 1..255

  // What the renderer draws from.
  TGradientSettings Settings() const;

  // Runs after the picture is on the control; assigning it does not repaint.
  TNotifyEvent OnPaint;

 private:
  int nrColors_ = 16;
  TGradType fillType_ = TGradType::gtHoriz;
  TColor colorFirst_ = clMaroon;
  TColor colorLast_ = clYellow;
  TColor unflippedFirst_ = clMaroon;
  TColor unflippedLast_ = clYellow;
  bool colorFlipped_ = false;
  TFrameStyle frameStyle_ = TFrameStyle::fsNone;
  TGridMode gridMode_ = TGridMode::gmNone;
  TColor gridColor_ = clNavy;
};

// Makes TGradFill known to form files.
void RegisterGradFill();

}  // namespace qtk
