#pragma once
/// \file
/// TGradFill: a window-less control that fills its rectangle with a colour gradient of one
/// of nine shapes, an optional grid of every second row or column, and a frame. Every paint
/// composes the picture off screen and puts it on the control in one copy; OnPaint follows.
///
/// \code
/// auto* fill = new qtk::TGradFill(form);  // create it before the controls that lie on it
/// fill->SetParent(form);
/// fill->SetAlign(qtk::TAlign::alClient);
/// fill->SetFillType(qtk::TGradType::gtEllipticFit);
/// fill->SetColorFirst(qtk::clCream);
/// fill->SetColorLast(qtk::clSkyBlue);
/// fill->SetNrColors(64);
/// \endcode

#include "Controls.h"
#include "GradientRenderer.h"
#include "QTK_qtkbase.h"
#include "qtk_components_export.h"

namespace qtk {

class QTK_COMPONENTS_EXPORT TGradFill : public TGraphicControl {
  QTK_CLASS_INFO();

 public:
  explicit TGradFill(TComponent* owner);
  void Paint() override;
  /// The picture covers the whole rectangle, white where no shape reaches.
  bool PaintsOpaque() const override;
  /// Decoration: assistive technology does not see it.
  TAccessibleInfo AccessibleInfo() const override;

  /// The effective colours are the unflipped pair, swapped while ColorFlipped is on. Each
  /// of the three setters keeps that so and repaints, also for an unchanged value.
  bool ColorFlipped() const { return colorFlipped_; }
  void SetColorFlipped(bool flipped);
  TColor ColorFirst() const { return colorFirst_; }
  void SetColorFirst(TColor color);
  TColor ColorLast() const { return colorLast_; }
  void SetColorLast(TColor color);

  TGradType FillType() const { return fillType_; }
  void SetFillType(TGradType type);  ///< an unchanged value does not repaint
  TFrameStyle FrameStyle() const { return frameStyle_; }
  void SetFrameStyle(TFrameStyle style);
  TColor GridColor() const { return gridColor_; }
  void SetGridColor(TColor color);
  TGridMode GridMode() const { return gridMode_; }
  void SetGridMode(TGridMode mode);
  int NrColors() const { return nrColors_; }
  void SetNrColors(int count);  ///< clamped to 1..255

  /// What the renderer draws from.
  TGradientSettings Settings() const;

  /// Runs after the picture is on the control; assigning it does not repaint.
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

/// Makes TGradFill known to form files.
QTK_COMPONENTS_EXPORT void RegisterGradFill();

}  // namespace qtk
