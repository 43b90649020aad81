#pragma once
/// \file
/// TRotLab: a label that draws its caption turned by any whole number of degrees around a
/// movable anchor, with an alignment against the anchor, optional anti-aliasing, an
/// engraved look when disabled, and a frame along its border.
///
/// \code
/// auto* label = new qtk::TRotLab(form);  // owned by the form
/// label->SetParent(form);
/// label->SetBounds(10, 10, 280, 180);
/// label->SetCaption("Turned text");
/// label->SetTextAngle(30);              // degrees, counter-clockwise
/// label->SetFrameStyle(qtk::TFrameStyle::fsRaised);
/// label->SetTransparent(false);         // a new label paints its background until it is
/// label->SetTransparent(true);          // handed a Transparent value; now see-through
/// \endcode

#include <optional>

#include "Controls.h"
#include "QTK_qtkbase.h"
#include "StdCtrls.h"
#include "qtk_components_export.h"

namespace qtk {

/// Where text output starts so that the text of the given size lies against `anchor` as
/// `alignment` asks when turned by `textAngle` degrees counter-clockwise; nullopt for an
/// alignment outside the enumeration. Only the halves (size div 2) of the text matter.
QTK_COMPONENTS_EXPORT
std::optional<TPoint> RotLabTextOrigin(int textAngle, TAlignment alignment, TPoint anchor, int textWidth,
                                       int textHeight);

class QTK_COMPONENTS_EXPORT TRotLab : public TCustomLabel {
  QTK_CLASS_INFO();

 public:
  explicit TRotLab(TComponent* owner);

  void Assign(const TPersistent* source) override;
  void Paint() override;
  /// A label that reading recentred while AutoCenter is on ends centred on its final bounds.
  void Loaded() override;
  /// The anchor keeps its place in the label when a form is scaled; while a form is read,
  /// an auto-centred anchor is left to Loaded.
  void ScaleContent(int m, int d) override;

  int TextAngle() const { return textAngle_; }
  void SetTextAngle(int degrees);
  int PosX() const { return posX_; }
  void SetPosX(int x);
  int PosY() const { return posY_; }
  void SetPosY(int y);
  bool AntiAlias() const { return antiAlias_; }
  void SetAntiAlias(bool on);
  bool AutoCenter() const { return autoCenter_; }
  void SetAutoCenter(bool on);
  /// The label's own colour; setting it also sets the control colour (ParentColor off).
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  /// Decides how setters repaint: invalidate while on, paint at once while off. Read from a
  /// form file, the value also reaches the platform label when it equals the label's own.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool on);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  TFrameStyle FrameStyle() const { return frameStyle_; }
  void SetFrameStyle(TFrameStyle style);

  /// For code beside the form's events; each comes only with a real change, made by a
  /// program or a form file alike. The anchor moves with PosX and PosY, recentring, scaling
  /// and Assign.
  TMulticastEvent<TObject*, int> AngleChanged;
  TMulticastEvent<TObject*> CaptionChanged;
  TMulticastEvent<TObject*, TPoint> AnchorMoved;

 protected:
  void AssignTo(TPersistent* dest) const override;
  void DoDrawText(TRect& rect, std::uint32_t flags) override;
  void TextChanged() override;

 private:
  /// Stores the anchor and raises AnchorMoved when it moved; no repaint.
  void PlaceAnchor(int x, int y);
  void Recenter();
  void RepaintLabel();
  void ResizeHandler();

  int textAngle_ = 0;
  int posX_ = 0;
  int posY_ = 0;
  bool antiAlias_ = false;
  bool autoCenter_ = false;
  TColor color_ = clBtnFace;
  bool transparent_ = false;
  TAlignment alignment_ = TAlignment::taCenter;
  TFrameStyle frameStyle_ = TFrameStyle::fsNone;
  bool recenteredWhileLoading_ = false;
};

}  // namespace qtk
