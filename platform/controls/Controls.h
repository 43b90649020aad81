#pragma once
/// \file
/// Controls: the control base, non-windowed (graphic) controls that paint on their parent's
/// surface, and windowed controls that wrap one Qt widget each.
///
/// Paint cycle: every windowed control with non-windowed children keeps a backing bitmap of
/// its client area, in device pixels of the screen the control is on (everything else is
/// logical). Invalidate adds a rectangle to the parent's invalid region; at the next
/// paint the parent redraws that region (background, then each visible graphic child in
/// creation order, clipped to child ∩ region) and presents it. Painting "now" runs a
/// control's Paint straight onto the backing bitmap over what it holds and presents it.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Canvas.h"
#include "Classes.h"
#include "Colors.h"
#include "Font.h"
#include "TypInfo.h"
#include "Types.h"
#include "qtk_platform_export.h"

class QImage;
class QPainter;
class QRect;
class QRegion;
class QWidget;

namespace qtk {

class TWinControl;
class TControl;
class TPopupMenu;
class TDragObject;
class TDragDockObject;
struct SurfaceState;

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum class TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind>;
enum class TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };
enum class TMouseButton { mbLeft, mbRight, mbMiddle };
enum class TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;

enum class TDragMode { dmManual, dmAutomatic };
enum class TDragKind { dkDrag, dkDock };
enum class TDragState { dsDragEnter, dsDragLeave, dsDragMove };
enum class THelpType { htKeyword, htContext };

QTK_PLATFORM_EXPORT const TEnumInfo& AlignInfo();
QTK_PLATFORM_EXPORT const TEnumInfo& AnchorKindInfo();
QTK_PLATFORM_EXPORT const TEnumInfo& AlignmentInfo();
QTK_PLATFORM_EXPORT const TEnumInfo& MouseButtonInfo();
QTK_PLATFORM_EXPORT const TEnumInfo& DragModeInfo();
QTK_PLATFORM_EXPORT const TEnumInfo& DragKindInfo();
QTK_PLATFORM_EXPORT const TEnumInfo& HelpTypeInfo();

/// A mouse pointer shape by number: the platform's shapes have the classic negative numbers,
/// crDefault shows the parent's, and a number without a shape shows the arrow.
using TCursor = std::int16_t;
inline constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
                         crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11,
                         crDrag = -12, crNoDrop = -13, crHSplit = -14, crVSplit = -15, crMultiDrag = -16,
                         crSQLWait = -17, crNo = -18, crAppStart = -19, crHelp = -20, crHandPoint = -21,
                         crSizeAll = -22, crSize = crSizeAll;
/// The cursor identifiers of form files, each written by its first name.
QTK_PLATFORM_EXPORT std::span<const TIdentMapEntry> CursorIdents();

/// A hint's short part, the tooltip: the text before the first '|'.
QTK_PLATFORM_EXPORT std::string GetShortHint(std::string_view hint);
/// A hint's long part, the application's Hint: the text after the first '|', or the whole
/// hint when it has none.
QTK_PLATFORM_EXPORT std::string GetLongHint(std::string_view hint);

using TMouseEvent = TEvent<TObject*, TMouseButton, TShiftState, int, int>;
using TMouseMoveEvent = TEvent<TObject*, TShiftState, int, int>;
/// Before a popup menu shows: the pointer in client coordinates (-1, -1 from the keyboard);
/// setting Handled keeps the menu closed.
using TContextPopupEvent = TEvent<TObject*, TPoint, bool&>;
/// Sender, Source (the dragged control, or the drag object OnStartDrag gave), the pointer in
/// the sender's client coordinates, the state and Accept (true when a handler is assigned).
using TDragOverEvent = TEvent<TObject*, TObject*, int, int, TDragState, bool&>;
using TDragDropEvent = TEvent<TObject*, TObject*, int, int>;
/// The handler may give a drag object of its own, which then is the Source of the drag.
using TStartDragEvent = TEvent<TObject*, TDragObject*&>;
/// Sender and Target: the control that took the drop, null when nothing did.
using TEndDragEvent = TEvent<TObject*, TObject*, int, int>;
using TStartDockEvent = TEvent<TObject*, TDragDockObject*&>;

/// A message dispatched to a control: number, two parameters and a result.
struct QTK_PLATFORM_EXPORT TMessage {
  std::uint32_t Msg = 0;
  std::intptr_t WParam = 0;
  std::intptr_t LParam = 0;
  std::intptr_t Result = 0;
};
inline constexpr std::uint32_t CM_BASE = 0xB000;
inline constexpr std::uint32_t CM_BUTTONPRESSED = CM_BASE + 24;

/// What assistive technology (a screen reader, through Qt's accessibility) is told a graphic
/// control is; a windowed control is its widget and keeps Qt's own interface.
enum class TAccessibleRole : std::uint8_t {
  arNone,          ///< decoration: left out of the tree
  arGraphic,       ///< a picture
  arStaticText,    ///< a caption
  arCheckBox,      ///< a switch that keeps its state
  arRadioButton,   ///< one of a group of which one is on
  arToggleButton,  ///< a button that is on only while it is held
};
/// The action assistive technology may run in the user's place: what a click does.
enum class TAccessibleAction : std::uint8_t { aaNone, aaToggle, aaPress };
/// What assistive technology reads of a graphic control.
struct QTK_PLATFORM_EXPORT TAccessibleInfo {
  TAccessibleRole Role = TAccessibleRole::arGraphic;
  std::string Name;
  bool Enabled = true;
  bool Checked = false;  ///< switches that are on
  TAccessibleAction Action = TAccessibleAction::aaNone;
  TWinControl* LabelFor = nullptr;  ///< the control that this one names (a label's FocusControl)
};
/// What changed about a control that assistive technology may have read.
enum class TAccessibleChange : std::uint8_t { acName, acChecked, acEnabled, acLocation, acShown, acHidden };

/// Size limits of a control (0: none), applied wherever its bounds change: SetBounds,
/// alignment and anchoring. A minimum wins over a smaller maximum; setting a limit past its
/// counterpart moves the counterpart with it.
class QTK_PLATFORM_EXPORT TSizeConstraints : public TPersistent {
  QTK_CLASS_INFO();

 public:
  explicit TSizeConstraints(TControl* control) : control_(control) {}

  int MaxHeight() const { return maxHeight_; }
  int MaxWidth() const { return maxWidth_; }
  int MinHeight() const { return minHeight_; }
  int MinWidth() const { return minWidth_; }
  /// A negative limit counts as 0. Each change applies the limits to the control at once.
  void SetMaxHeight(int v);
  void SetMaxWidth(int v);
  void SetMinHeight(int v);
  void SetMinWidth(int v);
  void Assign(const TPersistent* source) override;

  /// `width` and `height` brought within the limits.
  void Apply(int& width, int& height) const;

 private:
  void Changed();
  TControl* control_;
  int maxHeight_ = 0, maxWidth_ = 0, minHeight_ = 0, minWidth_ = 0;
};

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
  /// The size last asked for through SetBounds (Width, Height, ...), before alignment and
  /// anchoring changed it: the size the control was made or designed with.
  TPoint RequestedSize() const { return {requestedWidth_, requestedHeight_}; }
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
  /// The sides whose distance to the parent's edges the control keeps when the parent
  /// resizes: akRight or akBottom alone move it, both sides of an axis stretch it, and
  /// neither keeps its centre at the same proportion of the parent.
  TAnchors Anchors() const { return anchors_; }
  void SetAnchors(TAnchors anchors);
  TSizeConstraints* Constraints() const { return constraints_.get(); }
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
  /// The pointer's shape over the control; crDefault shows the parent's.
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);
  /// "short|long": the short part shows as the tooltip, the long part as the application's
  /// Hint while the pointer is over the control.
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint);
  /// Whether the tooltip shows. Setting it turns ParentShowHint off; while ParentShowHint is
  /// on, it follows the parent's.
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool on);
  bool ParentShowHint() const { return parentShowHint_; }
  void SetParentShowHint(bool on);
  /// What F1 over the control hands to the application's help. Setting a keyword (or a
  /// context) outside loading makes HelpType htKeyword (htContext).
  THelpType HelpType() const { return helpType_; }
  void SetHelpType(THelpType type) { helpType_ = type; }
  const std::string& HelpKeyword() const { return helpKeyword_; }
  void SetHelpKeyword(const std::string& keyword);
  int HelpContext() const { return helpContext_; }
  void SetHelpContext(int context);
  /// Whether the control carries help of its HelpType (a context other than 0, a keyword).
  bool HasHelp() const;
  /// Shown by a right click or the menu key over the control (after OnContextPopup). The
  /// control forgets the menu when the menu is destroyed.
  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* menu);

  /// Dragging: dmAutomatic starts a drag with every left press (the press then raises no
  /// mouse event); DragCursor shows over controls that accept the drop, crNoDrop elsewhere.
  TDragMode DragMode() const { return dragMode_; }
  void SetDragMode(TDragMode mode) { dragMode_ = mode; }
  TDragKind DragKind() const { return dragKind_; }
  void SetDragKind(TDragKind kind) { dragKind_ = kind; }
  TCursor DragCursor() const { return dragCursor_; }
  void SetDragCursor(TCursor cursor) { dragCursor_ = cursor; }
  /// Starts dragging the control: at once when `immediate`, else once the pointer has moved
  /// `threshold` pixels (5 when negative) with the button held; a release before that is an
  /// ordinary click. OnStartDrag runs first. The release drops the control on the control
  /// under the pointer if that accepts it; Escape cancels. Nothing happens while another
  /// drag is under way. Raises EInvalidOperation when DragKind is dkDock (docking is not
  /// supported).
  void BeginDrag(bool immediate, int threshold = -1);
  /// Ends this control's drag, dropping it where the pointer is when `drop`.
  void EndDrag(bool drop);
  bool Dragging() const;

  /// The point `p` of the client area on the screen, and back; without a window the
  /// control's own coordinates are taken as the screen's.
  TPoint ClientToScreen(TPoint p) const;
  TPoint ScreenToClient(TPoint p) const;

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
  /// Drag hooks, each raising its event: the control as a target (DragOver, DragDrop; Accept
  /// starts true when OnDragOver is assigned, else false) and as the dragged control.
  virtual void DragOver(TObject* source, int x, int y, TDragState state, bool& accept);
  virtual void DragDrop(TObject* source, int x, int y);
  virtual void DoStartDrag(TDragObject*& dragObject);
  virtual void DoEndDrag(TObject* target, int x, int y);
  /// Raises OnContextPopup.
  virtual void DoContextPopup(TPoint mousePos, bool& handled);
  /// A context menu asked for over the control, the pointer at `mousePos` (client
  /// coordinates; -1, -1 from the keyboard) and `screenPos`: DoContextPopup, then the
  /// PopupMenu if it has one and pops up automatically. False when neither took it, so
  /// that the parent may.
  bool ContextPopup(TPoint mousePos, TPoint screenPos);

  /// What assistive technology reads of the control while it is a graphic one: by default a
  /// picture named by its caption, else by its hint's short part.
  virtual TAccessibleInfo AccessibleInfo() const;
  /// Runs AccessibleInfo's action in the user's place; the default does nothing.
  virtual void DoAccessibleAction() {}

  TNotifyEvent OnClick, OnDblClick, OnResize, OnMouseEnter, OnMouseLeave;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TContextPopupEvent OnContextPopup;
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  TStartDragEvent OnStartDrag;
  TEndDragEvent OnEndDrag, OnEndDock;
  TStartDockEvent OnStartDock;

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
  /// After reading: takes the parent's colour, font and ShowHint where they are inherited.
  void Loaded() override;
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;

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
  /// Tells assistive technology that had read the control what changed (the platform's own
  /// properties tell it themselves).
  void NotifyAccessible(TAccessibleChange change);
  bool IsColorStored() const { return !parentColor_; }
  bool IsFontStored() const { return !parentFont_; }
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TWinControl;
  friend class TSurfaceWidget;
  friend class TSizeConstraints;
  friend class TAnchorHold;
  void ParentColorChanged();
  void ParentFontChanged();
  void ParentShowHintChanged();
  void CursorChanged();
  /// Takes the control's bounds and its parent's client size as what anchoring keeps.
  void RecordAnchors();
  /// Moves and sizes the control by its anchors after its parent's client area changed.
  void FollowAnchors();
  void FontObjectChanged();
  void NotifyChildren(void (TControl::*notify)());
  void LeaveParent();
  bool fromParentFont_ = false;  ///< the font is being copied from the parent

  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  int requestedWidth_ = 0, requestedHeight_ = 0;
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
  TCursor cursor_ = crDefault;
  THelpType helpType_ = THelpType::htContext;
  std::string helpKeyword_;
  int helpContext_ = 0;
  std::unique_ptr<TSizeConstraints> constraints_;
  TPopupMenu* popupMenu_ = nullptr;
  TDragMode dragMode_ = TDragMode::dmManual;
  TDragKind dragKind_ = TDragKind::dkDrag;
  TCursor dragCursor_ = crDrag;
  // What anchoring keeps: the bounds and the parent's client size when the bounds were last
  // set other than by anchoring (none while the parent had no size).
  int anchorLeft_ = 0, anchorTop_ = 0, anchorWidth_ = 0, anchorHeight_ = 0;
  TPoint anchorParentSize_;
  bool anchorsRecorded_ = false;
  bool anchorMove_ = false;
};

/// While held, parents neither move nor size anchored children (a form that scales itself
/// sets every bound on its own); when released, every control on `root` keeps its bounds of
/// that moment against its parent's size of that moment.
class QTK_PLATFORM_EXPORT TAnchorHold {
 public:
  explicit TAnchorHold(TWinControl* root);
  ~TAnchorHold();
  TAnchorHold(const TAnchorHold&) = delete;
  TAnchorHold& operator=(const TAnchorHold&) = delete;

 private:
  TWinControl* root_;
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
  /// Paints the control at once over what its parent's surface holds, as a call of Paint
  /// does. The paint of an opaque control may wait until anything can see the surface (a
  /// read of it, another paint, the window's next frame): requests in between paint once,
  /// and none where the control is repainted anyway.
  void PaintNow();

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
  /// While a form is read, the order is kept and the parent's Loaded sorts its children by
  /// the orders read (ties and orders out of range in file order), so that the orders a
  /// writer stores read back as they were, whatever the file held.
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
  /// Whether assistive technology sees the graphic controls on this control's surface as its
  /// children (on by default). A widget that hosts one control on a form of its own and
  /// describes it itself turns it off for that form, so that nothing is there twice.
  bool AccessibleChildren() const { return accessibleChildren_; }
  void SetAccessibleChildren(bool on) { accessibleChildren_ = on; }
  /// The name that a label gives the control (a label's FocusControl): the widget's
  /// accessible name, unless the program gave the widget one of its own.
  const std::string& AccessibleLabel() const { return accessibleLabel_; }
  void SetAccessibleLabel(const std::string& name);
  /// The program's name for the control, as QWidget::accessibleName: for a control that no
  /// label names. Every widget the control gets is given it, and it stands above a label's.
  const std::string& AccessibleName() const { return accessibleName_; }
  void SetAccessibleName(const std::string& name);

  /// The Qt widget; exists once the control has a parent (or is a top-level form).
  QWidget* Widget() const { return widget_; }
  bool HandleAllocated() const { return widget_ != nullptr; }

  /// The backing bitmap that graphic children paint on. It holds only the part of the client
  /// area that can show (inside every enclosing client area), so a control far larger than
  /// its form costs no more than the form; SurfaceOrigin is where its pixel (0, 0) lies in
  /// client coordinates.
  TBitmap* Surface();
  TPoint SurfaceOrigin() const;
  /// The device pixel ratio the backing bitmap is drawn at: the widget's (that of the
  /// screen it is on), or the primary screen's before there is a widget.
  double DeviceRatio() const;
  /// Whether Qt lays the widget out right to left (its layout direction), or before there
  /// is a widget the application.
  bool RightToLeft() const;
  /// A see-through control has no background of its own: where no graphic child paints
  /// opaquely, its surface shows what Qt painted beneath its widget (the parent widget's
  /// pixels, as beneath a Qt widget that does not fill its background), and see-through
  /// children combine with those pixels. It repaints whenever Qt repaints beneath it. Only a
  /// surface that is a child widget shows through; a window keeps its background. Off by
  /// default.
  bool SeeThrough() const;
  void SetSeeThrough(bool on);
  /// Adds `r` (client coordinates) to the invalid region and asks Qt for a paint.
  void InvalidateRect(const TRect& r);
  /// Asks Qt to show `r` of the backing bitmap as it is now (after painting "now").
  void PresentRect(const TRect& r);
  /// The graphic child that is topmost, visible and enabled (or, with `allowDisabled`,
  /// disabled too) at `p` (client coordinates).
  TControl* ControlAtPos(TPoint p, bool allowDisabled = false) const;
  /// Redraws the pending invalid region into the backing bitmap now and presents it.
  void PaintInvalid();
  /// Forgets the press that captured the mouse for a graphic child or the control itself:
  /// its release will not come (a drag took it).
  void CancelMouseCapture();
  /// Places the children whose Align is not alNone and moves those anchored to the right or
  /// bottom edge (also done on every resize).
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
  /// Takes `widget`, which the program's Qt code made and places, shows and frees, as the
  /// control's widget (a control without a parent only): the control's bounds follow the
  /// widget's geometry, and the control never moves, shows, enables, styles or frees it.
  void AdoptWidget(QWidget* widget);
  bool WidgetAdopted() const;
  /// Where the widget lies in its parent widget (or on the screen for a top-level); a form
  /// whose stored size includes its window frame returns the client area here.
  virtual TRect WidgetBounds() const { return BoundsRect(); }
  /// The widget's size; WidgetBounds' own is cut where its far edge would pass the integer
  /// limit, and a position never changes a size.
  virtual TPoint WidgetExtent() const { return {Width(), Height()}; }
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
  friend class TControlCanvas;
  friend class TGraphicControl;
  friend class TSurfaceWidget;
  friend class TWidgetHook;
  friend void SetMouseControl(TControl* c);
  void InsertControl(TControl* c);
  void RemoveControl(TControl* c);
  /// The accessible name the widget is given: the program's, else a label's.
  const std::string& GivenName() const;
  /// Sets `name` (the program's or a label's) to `to` and renames the widget to match.
  void Rename(std::string& name, const std::string& to);
  void PlaceWidget();
  QRect PlacedGeometry() const;
  void PlaceChildWidgets();
  /// Where the widget's origin lies in the control's client coordinates: not 0 where a
  /// control larger than can show is handed to Qt cut down at its start.
  TPoint WidgetOffset() const;
  void WidgetMoved(const TRect& widgetRect);
  void BoundsUpdated();
  void RenderInvalid();
  /// Renders a window's repaint of `region` straight into `store`, the window's own pixels
  /// of its backing store: what must be redrawn is drawn there and stays owed to the backing
  /// bitmap, the rest is copied from it.
  void PaintStraight(QImage& store, const QRegion& region);
  /// Gives the backing bitmap the pixels of `area` that only the window's store holds:
  /// copied from the store, or drawn again where it may no longer hold them (`kept` false).
  void SettleOwed(const QRegion& area, bool kept = true);
  /// Settles the backing bitmap under `area` (client coordinates) and returns it.
  TBitmap* SurfaceFor(const TRect& area);
  /// The window's store while it is the one that the owed pixels lie in.
  const QImage* KeptStore() const;
  /// The part of the client area that child widgets cover.
  const QRegion& ChildWidgetRegion() const;
  /// The backing bitmap at the current size and scale, unsettled.
  TBitmap* ReadySurface();
  /// Whether the widget's paints show what lies beneath it: see-through, a child widget, and
  /// not wholly covered by opaque graphic children.
  bool ShowsBeneath() const;
  /// Tells Qt whether the widget paints every pixel of its paints (WA_OpaquePaintEvent), or
  /// needs what lies beneath painted first.
  void FollowSeeThrough();
  /// Takes what Qt painted beneath the widget in `region` (client coordinates) from the
  /// device `painter` paints on, as the background there, and makes the region invalid, to be
  /// drawn again over it.
  void TakeBeneath(const QPainter& painter, const QRegion& region);
  /// Copies the background taken from beneath onto `target` in `area` (client coordinates).
  void CopyBeneath(const QRect& area, TBitmap& target);
  /// PaintBackground on `target` in `area` (client coordinates).
  void PaintOwnBackground(const QRect& area, TBitmap& target);
  /// Paints now the controls whose paint waits (PaintNow), in the order they asked, but for
  /// those that lie wholly in `repainted`, which the paint cycle is about to draw anyway.
  void PaintWaiting(const QRegion* repainted = nullptr);
  void ForgetWaiting(const TControl* c);
  bool Holds(const TControl* c) const;
  void ApplyTabOrder();
  void ResizeSurface();
  void HookWidget();
  TRect VisibleClientRect() const;
  /// Paints `region` of the surface (client coordinates) onto `target`: the backing bitmap,
  /// or a window's store.
  void PaintRegion(const QRegion& region, TBitmap& target);
  TRect AlignedBounds(const TControl* subject, const TRect& requested) const;
  /// Mouse input that reached the surface widget, in client coordinates.
  void SurfaceMouseDown(TMouseButton button, TShiftState shift, TPoint p);
  void SurfaceMouseMove(TShiftState shift, TPoint p);
  void SurfaceMouseUp(TMouseButton button, TShiftState shift, TPoint p);
  void SurfaceMouseLeave();
  bool SurfaceContextMenu(TPoint p, TPoint screen, bool keyboard);
  void SurfaceToolTip(TPoint p, TPoint screen);
  /// Shows the cursor of `c` (null: the control's own) on the surface widget.
  void ShowCursorOf(const TControl* c);

  std::vector<TControl*> controls_;
  std::vector<TWinControl*> tabList_;
  QWidget* widget_ = nullptr;
  bool tabStop_ = false;
  int tabOrder_ = -1;  ///< requested before the control had a parent
  std::optional<int> tabOrderRead_;  ///< requested while a form was read
  bool aligning_ = false;
  bool placing_ = false;
  bool accessibleChildren_ = true;
  std::string accessibleLabel_;
  std::string accessibleName_;
  std::unique_ptr<SurfaceState> surface_;  ///< backing bitmap, invalid region, mouse state
};

/// The windowed control whose widget is `widget` or holds it (null for widgets that are not
/// the platform's).
QTK_PLATFORM_EXPORT TWinControl* FindControl(QWidget* widget);
/// The control under the screen point `p`: a graphic control where one lies, else the
/// windowed control; disabled controls only with `allowDisabled`. Null outside the
/// platform's windows.
QTK_PLATFORM_EXPORT TControl* FindDragTarget(TPoint p, bool allowDisabled);
/// The control under the pointer as the platform tracks it: the one that had MouseEnter
/// last without MouseLeave since (null when none).
QTK_PLATFORM_EXPORT TControl* MouseControl();
/// Makes the control under the last known pointer position the mouse control (after a
/// popup menu or a drag, which keep the pointer's events to themselves).
QTK_PLATFORM_EXPORT void SyncMouseControl();

/// What the application object makes of the platform's pointer and keyboard: whether
/// tooltips show at all, the long hint under the pointer, and F1 over a control that
/// carries help. The platform calls them; TApplication installs its own.
struct QTK_PLATFORM_EXPORT TApplicationHooks {
  std::function<bool()> ShowHint;
  std::function<void(const std::string& longHint)> Hint;
  std::function<void(TControl* control)> Help;
};
QTK_PLATFORM_EXPORT void SetApplicationHooks(TApplicationHooks hooks);

/// Exceptions that escape a handler run by the event loop end here (Qt must not see them);
/// the default prints the message. The application object installs its own.
QTK_PLATFORM_EXPORT void HandleException(const std::exception& e);
QTK_PLATFORM_EXPORT void SetExceptionHandler(std::function<void(const std::exception&)> handler);

/// The platform's published property `name` of a control (Align, Anchors, Caption, Color,
/// Constraints, Cursor, DragCursor, DragKind, DragMode, Enabled, Font, HelpContext,
/// HelpKeyword, HelpType, Hint, ParentColor, ParentFont, ParentShowHint, PopupMenu,
/// ShowHint, Visible, TabOrder, TabStop and the events OnClick, OnContextPopup, OnDblClick,
/// OnDragDrop, OnDragOver, OnEndDock, OnEndDrag, OnMouseDown, OnMouseMove, OnMouseUp,
/// OnMouseEnter, OnMouseLeave, OnResize, OnStartDock, OnStartDrag, OnEnter, OnExit) with its
/// stored rule and default, for building the property tables of controls. Raises
/// EInvalidOperation for other names.
QTK_PLATFORM_EXPORT TPropInfo ControlProp(std::string_view name);

}  // namespace qtk
