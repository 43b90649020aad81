#pragma once
/// \file
/// Controls: the control base, non-windowed (graphic) controls that paint on their parent's
/// surface, and windowed controls that wrap one Qt widget each.
///
/// Paint cycle: every windowed control with non-windowed children keeps a backing bitmap of
/// its client area. Invalidate adds a rectangle to the parent's invalid region; at the next
/// paint the parent redraws that region (background, then each visible graphic child in
/// creation order, clipped to child ∩ region) and presents it. Painting "now" runs a
/// control's Paint straight onto the backing bitmap over what it holds and presents it.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Classes.h"
#include "Colors.h"
#include "Font.h"
#include "TypInfo.h"
#include "Types.h"
#include "qtk_platform_export.h"

class QRect;
class QWidget;

namespace qtk {

class TWinControl;
struct SurfaceState;

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum class TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind>;
enum class TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };
enum class TMouseButton { mbLeft, mbRight, mbMiddle };
enum class TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;

QTK_PLATFORM_EXPORT const TEnumInfo& AlignInfo();
QTK_PLATFORM_EXPORT const TEnumInfo& AnchorKindInfo();
QTK_PLATFORM_EXPORT const TEnumInfo& AlignmentInfo();
QTK_PLATFORM_EXPORT const TEnumInfo& MouseButtonInfo();

using TMouseEvent = TEvent<TObject*, TMouseButton, TShiftState, int, int>;
using TMouseMoveEvent = TEvent<TObject*, TShiftState, int, int>;

/// A message dispatched to a control: number, two parameters and a result.
struct QTK_PLATFORM_EXPORT TMessage {
  std::uint32_t Msg = 0;
  std::intptr_t WParam = 0;
  std::intptr_t LParam = 0;
  std::intptr_t Result = 0;
};
inline constexpr std::uint32_t CM_BASE = 0xB000;
inline constexpr std::uint32_t CM_BUTTONPRESSED = CM_BASE + 24;

class QTK_PLATFORM_EXPORT TControl : public TComponent {
  QTK_CLASS_INFO();

 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;  ///< leaves its parent first

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  /// Moves and sizes the control; raises the resize notification afterwards unless loading.
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
  /// The part of the control, in its own coordinates, that its parent can ever show (the
  /// part over the parent's backing bitmap); empty without a parent.
  TRect VisibleRect() const;
  virtual TRect ClientRect() const { return Rect(0, 0, width_, height_); }
  int ClientWidth() const { return ClientRect().Right; }
  int ClientHeight() const { return ClientRect().Bottom; }
  void SetClientWidth(int v);
  void SetClientHeight(int v);

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  TAnchors Anchors() const { return anchors_; }
  void SetAnchors(TAnchors anchors) { anchors_ = anchors; }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);

  /// The control colour; setting it turns ParentColor off.
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool on);
  TFont* Font() const { return font_.get(); }
  void SetFont(const TFont* font) { font_->Assign(font); }
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool on);
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint) { hint_ = hint; }
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool on) { showHint_ = on; }
  bool ParentShowHint() const { return parentShowHint_; }
  void SetParentShowHint(bool on) { parentShowHint_ = on; }

  /// The system colours the control's window shows: those of its form's palette (set on a
  /// widget that hosts the form), or null while that is the application's. The paint cycle
  /// resolves through them; a control that paints at once sets them with a TSysColorScope.
  const TSysColors* WindowSysColors() const;

  /// Schedules a repaint of the control's rectangle (through the parent's invalid region).
  virtual void Invalidate();
  /// Paints any pending invalid area of the parent now (a windowed control: its own).
  void Update();
  /// Invalidate, then Update: the control is drawn again at once, background first.
  void Repaint();

  /// Message dispatch: the default handles nothing and leaves Result at 0.
  virtual void Dispatch(TMessage& message);
  std::intptr_t Perform(std::uint32_t msg, std::intptr_t wparam = 0, std::intptr_t lparam = 0);

  /// Mouse hooks, in client coordinates; each raises its event.
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void Click();
  virtual void DblClick();
  virtual void MouseEnter();
  virtual void MouseLeave();

  TNotifyEvent OnClick, OnDblClick, OnResize, OnMouseEnter, OnMouseLeave;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;

  /// Whether this control is a windowed one (has a widget of its own).
  virtual bool IsWindowed() const { return false; }
  /// While this control or its owner is being read from a form file: no events are raised.
  bool Loading() const;
  /// Scales by m / d what the control keeps in its own client coordinates; a form's scaling
  /// calls it after the control's bounds. Nothing by default.
  virtual void ScaleContent(int m, int d) {
    (void)m;
    (void)d;
  }
  /// After reading: takes the parent's colour and font where they are inherited.
  void Loaded() override;

 protected:
  /// After every bounds change except while loading: raises OnResize.
  virtual void Resize();
  /// Notifications of attribute changes (the default repaints as the platform does).
  virtual void FontChanged();
  virtual void ColorChanged();
  virtual void TextChanged();
  virtual void EnabledChanged();
  virtual void VisibleChanged();
  /// The system colours of the control's window changed with its palette. The default
  /// repaints; a control that keeps anything made from system colours renews it here.
  virtual void SysColorsChanged();
  bool IsColorStored() const { return !parentColor_; }
  bool IsFontStored() const { return !parentFont_; }

 private:
  friend class TWinControl;
  friend class TSurfaceWidget;
  void ParentColorChanged();
  void ParentFontChanged();
  void FontObjectChanged();
  void NotifyChildren(void (TControl::*notify)());
  void LeaveParent();
  bool fromParentFont_ = false;  ///< the font is being copied from the parent

  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TAlign align_ = TAlign::alNone;
  TAnchors anchors_{TAnchorKind::akLeft, TAnchorKind::akTop};
  bool visible_ = true;
  bool enabled_ = true;
  TColor color_ = clWindow;
  bool parentColor_ = true;
  std::unique_ptr<TFont> font_;
  bool parentFont_ = true;
  std::string caption_;
  std::string hint_;
  bool showHint_ = false;
  bool parentShowHint_ = true;
};

/// A canvas that draws on the control's parent surface, with the control's top-left corner
/// as origin and the control's rectangle as clip. Outside a paint cycle it acquires the
/// parent's surface on first use; a control without a parent raises
/// EInvalidOperation "Control '%s' has no parent window".
class QTK_PLATFORM_EXPORT TControlCanvas : public TCanvas {
 public:
  explicit TControlCanvas(TControl* control) : control_(control) {}
  TControl* Control() const { return control_; }
  /// Used by the paint cycle: draw on `surface`, clipped to `clip` (surface coordinates).
  void BeginPaint(TBitmap* surface, const TRect& clip);
  void EndPaint();
  /// Measuring needs no surface: between these, text is measured without a parent and
  /// drawing verbs draw nothing.
  void BeginMeasure();
  void EndMeasure();

 protected:
  void RequireTarget() override;
  void Changed(const TRect& area) override;

 private:
  TControl* control_;
  bool inPaintCycle_ = false;
  int measuring_ = 0;
};

class QTK_PLATFORM_EXPORT TGraphicControl : public TControl {
  QTK_CLASS_INFO();

 public:
  explicit TGraphicControl(TComponent* owner);
  ~TGraphicControl() override;
  TCanvas* Canvas() const { return canvas_.get(); }
  /// Draws the control; the paint cycle calls it with the canvas prepared.
  virtual void Paint() {}
  /// True when Paint sets every pixel of the control's rectangle whatever lies beneath; the
  /// paint cycle then paints nothing beneath it there.
  virtual bool PaintsOpaque() const { return false; }

 protected:
  TControlCanvas* ControlCanvas() const { return canvas_.get(); }

 private:
  friend class TWinControl;
  std::unique_ptr<TControlCanvas> canvas_;
};

class QTK_PLATFORM_EXPORT TWinControl : public TControl {
  QTK_CLASS_INFO();

 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const { return controls_.at(index); }
  /// Hands `message` to each child control in turn; stops at the first non-zero Result.
  void Broadcast(TMessage& message);

  int TabOrder() const;
  void SetTabOrder(int order);
  bool TabStop() const { return tabStop_; }
  /// Whether Tab reaches the control (a click focuses it either way).
  void SetTabStop(bool on);
  void SetFocus();
  bool Focused() const;
  /// The first control that Tab reaches among the children, in TabOrder and descending into
  /// containers: a visible, enabled tab stop whose widget takes the focus. Null when none.
  TWinControl* FindFirstTabStop() const;
  TNotifyEvent OnEnter, OnExit;

  bool IsWindowed() const override { return true; }
  /// The Qt widget; exists once the control has a parent (or is a top-level form).
  QWidget* Widget() const { return widget_; }
  bool HandleAllocated() const { return widget_ != nullptr; }

  /// The backing bitmap that graphic children paint on. It holds only the part of the client
  /// area that can show (inside every enclosing client area), so a control far larger than
  /// its form costs no more than the form; SurfaceOrigin is where its pixel (0, 0) lies in
  /// client coordinates.
  TBitmap* Surface();
  TPoint SurfaceOrigin() const;
  /// Adds `r` (client coordinates) to the invalid region and asks Qt for a paint.
  void InvalidateRect(const TRect& r);
  /// Asks Qt to show `r` of the backing bitmap as it is now (after painting "now").
  void PresentRect(const TRect& r);
  /// The graphic child that is topmost, visible and enabled at `p` (client coordinates).
  TControl* ControlAtPos(TPoint p) const;
  /// Redraws the pending invalid region into the backing bitmap now and presents it.
  void PaintInvalid();
  /// Places the children whose Align is not alNone (also done on every resize).
  void AlignControls();
  void Loaded() override;

  void SetParent(TWinControl* parent) override;
  void Invalidate() override;

 protected:
  /// Creates this control's widget as a child of `parentWidget` (null for a top-level).
  /// The default is a surface widget that paints the backing bitmap and routes the mouse
  /// to the graphic children; a form returns it as its window.
  virtual QWidget* CreateWidget(QWidget* parentWidget);
  /// Creates the widget (and those of windowed children) once the parent has one; a control
  /// without a parent becomes a top-level window, shown only through SetVisible(true).
  void CreateHandle();
  void DestroyHandle();
  /// Pushes the control's state (bounds, visibility, enabled, font) into a new widget.
  virtual void InitWidget();
  /// Where the widget lies in its parent widget (or on the screen for a top-level); a form
  /// whose stored size includes its window frame returns the client area here.
  virtual TRect WidgetBounds() const { return BoundsRect(); }
  /// The bounds that correspond to a widget geometry the window system chose.
  virtual TRect BoundsFromWidget(const TRect& widgetRect) const { return widgetRect; }
  /// Fills the background of the invalid area before the graphic children paint.
  virtual void PaintBackground(TCanvas* canvas, const TRect& area);
  /// Focus notifications of the widget: raise OnEnter / OnExit.
  virtual void DoEnter();
  virtual void DoExit();
  void FontChanged() override;
  void ColorChanged() override;
  void EnabledChanged() override;
  void VisibleChanged() override;
  /// Tells every child control, then repaints the whole client area.
  void SysColorsChanged() override;

 private:
  friend class TControl;
  friend class TSurfaceWidget;
  friend class TWidgetHook;
  void InsertControl(TControl* c);
  void RemoveControl(TControl* c);
  void PlaceWidget();
  QRect PlacedGeometry() const;
  void WidgetMoved(const TRect& widgetRect);
  void BoundsUpdated();
  void RenderInvalid();
  bool Holds(const TControl* c) const;
  void ApplyTabOrder();
  void ResizeSurface();
  TRect VisibleClientRect() const;
  void PaintArea(const TRect& area);
  /// The graphic controls from index `first` on over `area`, after the background if asked.
  void PaintLayers(const TRect& area, std::size_t first, bool background);
  TRect AlignedBounds(const TControl* subject, const TRect& requested) const;
  /// Mouse input that reached the surface widget, in client coordinates.
  void SurfaceMouseDown(TMouseButton button, TShiftState shift, TPoint p);
  void SurfaceMouseMove(TShiftState shift, TPoint p);
  void SurfaceMouseUp(TMouseButton button, TShiftState shift, TPoint p);
  void SurfaceMouseLeave();
  void SetHovered(TControl* c);

  std::vector<TControl*> controls_;
  std::vector<TWinControl*> tabList_;
  QWidget* widget_ = nullptr;
  bool tabStop_ = false;
  int tabOrder_ = -1;  ///< requested before the control had a parent
  bool aligning_ = false;
  bool placing_ = false;
  std::unique_ptr<SurfaceState> surface_;  ///< backing bitmap, invalid region, mouse state
};

/// Exceptions that escape a handler run by the event loop end here (Qt must not see them);
/// the default prints the message. The application object installs its own.
QTK_PLATFORM_EXPORT void HandleException(const std::exception& e);
QTK_PLATFORM_EXPORT void SetExceptionHandler(std::function<void(const std::exception&)> handler);

/// The platform's published property `name` of a control (Align, Anchors, Caption, Color,
/// Enabled, Font, Hint, ParentColor, ParentFont, ParentShowHint, ShowHint, Visible, TabOrder,
/// TabStop and the events OnClick, OnDblClick, OnMouseDown, OnMouseMove, OnMouseUp,
/// OnMouseEnter, OnMouseLeave, OnResize, OnEnter, OnExit) with its stored rule and default,
/// for building the property tables of controls. Raises EInvalidOperation for other names.
QTK_PLATFORM_EXPORT TPropInfo ControlProp(std::string_view name);

}  // namespace qtk
