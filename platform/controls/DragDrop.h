#pragma once
/// \file
/// Dragging controls within the program's windows: what is dragged. A drag starts with
/// TControl::BeginDrag (or a left press on a control whose DragMode is dmAutomatic); while
/// it lasts the control under the pointer is asked through OnDragOver whether it accepts
/// the drop, the pointer shows the dragged control's DragCursor over one that does and
/// crNoDrop elsewhere, and the release raises OnDragDrop on the control that accepted and
/// OnEndDrag on the dragged one. Escape cancels it.

#include "Controls.h"
#include "qtk_platform_export.h"

namespace qtk {

/// What a drag carries. The platform drags a TDragControlObject of the control unless
/// OnStartDrag hands over an object of the program's own (which the program frees).
class QTK_PLATFORM_EXPORT TDragObject : public TObject {
 public:
  /// The cursor over a control that accepts (or refuses) the drop: crDrag, crNoDrop.
  virtual TCursor GetDragCursor(bool accepted, int x, int y) const;
  /// The control being dragged, if the object drags one.
  virtual TControl* Control() const { return nullptr; }
};

class QTK_PLATFORM_EXPORT TDragControlObject : public TDragObject {
 public:
  explicit TDragControlObject(TControl* control) : control_(control) {}
  /// The control's DragCursor where it is accepted, crNoDrop elsewhere.
  TCursor GetDragCursor(bool accepted, int x, int y) const override;
  TControl* Control() const override { return control_; }

 private:
  TControl* control_;
};

/// The object of a dock (DragKind dkDock), which the platform refuses to start.
class QTK_PLATFORM_EXPORT TDragDockObject : public TDragControlObject {
 public:
  using TDragControlObject::TDragControlObject;
};

/// The control being dragged, null while no drag is under way.
QTK_PLATFORM_EXPORT TControl* DragControl();
/// The default distance in pixels that the pointer moves before a drag that waits for it
/// begins.
inline constexpr int kDragThreshold = 5;

}  // namespace qtk
