#include "Controls.h"

#include <QApplication>
#include <QBackingStore>
#include <QChildEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QToolTip>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "Accessible.h"
#include "InputState.h"
#include "Menus.h"
#include "Numerics.h"
#include "Pages.h"
#include "QtBridge.h"
#include "SurfaceWidget.h"

namespace qtk {

using enum TShiftStateItem;

// ---- enumerations -----------------------------------------------------------------

const TEnumInfo& AlignInfo() {
  static const TEnumInfo info{"TAlign", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"}};
  return info;
}
const TEnumInfo& AnchorKindInfo() {
  static const TEnumInfo info{"TAnchorKind", {"akLeft", "akTop", "akRight", "akBottom"}};
  return info;
}
const TEnumInfo& AlignmentInfo() {
  static const TEnumInfo info{"TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"}};
  return info;
}
const TEnumInfo& MouseButtonInfo() {
  static const TEnumInfo info{"TMouseButton", {"mbLeft", "mbRight", "mbMiddle"}};
  return info;
}
const TEnumInfo& DragModeInfo() {
  static const TEnumInfo info{"TDragMode", {"dmManual", "dmAutomatic"}};
  return info;
}
const TEnumInfo& DragKindInfo() {
  static const TEnumInfo info{"TDragKind", {"dkDrag", "dkDock"}};
  return info;
}
const TEnumInfo& HelpTypeInfo() {
  static const TEnumInfo info{"THelpType", {"htKeyword", "htContext"}};
  return info;
}

std::span<const TIdentMapEntry> CursorIdents() {
  // The returned span points into this static array, so it stays valid after the call. Cursor and
  // DragCursor both take their names from it.
  static constexpr TIdentMapEntry idents[] = {
      {crDefault, "crDefault"},     {crNone, "crNone"},       {crArrow, "crArrow"},         {crCross, "crCross"},
      {crIBeam, "crIBeam"},         {crSizeNESW, "crSizeNESW"}, {crSizeNS, "crSizeNS"},     {crSizeNWSE, "crSizeNWSE"},
      {crSizeWE, "crSizeWE"},       {crUpArrow, "crUpArrow"}, {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
      {crNoDrop, "crNoDrop"},       {crHSplit, "crHSplit"},   {crVSplit, "crVSplit"},       {crMultiDrag, "crMultiDrag"},
      {crSQLWait, "crSQLWait"},     {crNo, "crNo"},           {crAppStart, "crAppStart"},   {crHelp, "crHelp"},
      {crHandPoint, "crHandPoint"}, {crSizeAll, "crSizeAll"}, {crSize, "crSize"},  // an older name of crSizeAll
  };
  return idents;
}

// crDefault gives no shape rather than an arrow, so that ShowCursorOf can unset the widget's
// cursor and let the parent widget's show through.
std::optional<Qt::CursorShape> CursorShapeOf(TCursor cursor) {
  switch (cursor) {
    case crDefault: return std::nullopt;
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait: return Qt::WaitCursor;
    case crDrag: return Qt::DragMoveCursor;
    case crMultiDrag: return Qt::DragCopyCursor;
    case crNoDrop:
    case crNo: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;  // crArrow, and numbers without a shape of their own
  }
}

// "Save|Saves the file" gives "Save". Without a bar, find returns npos and the whole hint is the
// short one; a hint that starts with the bar has an empty short part, for which no tooltip
// appears.
std::string GetShortHint(std::string_view hint) { return std::string(hint.substr(0, hint.find('|'))); }

std::string GetLongHint(std::string_view hint) {
  const std::size_t bar = hint.find('|');
  // A hint without a bar serves as both parts. "Save|Saves the file" gives "Saves the file", and
  // "Save|" gives an empty text.
  return std::string(bar == std::string_view::npos ? hint : hint.substr(bar + 1));
}

// For a release, Qt's buttons() no longer holds the button let go, so the state names the buttons
// still down; SurfaceMouseUp relies on that to end the capture. ssDouble is not known here and is
// added by the callers.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  TShiftState s;
  if (modifiers & Qt::ShiftModifier) s.Include(ssShift);
  if (modifiers & Qt::ControlModifier) s.Include(ssCtrl);
  if (modifiers & Qt::AltModifier) s.Include(ssAlt);
  if (buttons & Qt::LeftButton) s.Include(ssLeft);
  if (buttons & Qt::RightButton) s.Include(ssRight);
  if (buttons & Qt::MiddleButton) s.Include(ssMiddle);
  return s;
}

void PrepareBitmap(TBitmap& bitmap, const QPainter& painter, QPoint at, QSize size) {
  const QPaintDevice* device = painter.device();
  bitmap.SetDeviceScale(TDeviceScale::Of(device ? ValidRatio(device->devicePixelRatioF()) : 1.0, {at.x(), at.y()}));
  bitmap.SetSize(size.width(), size.height());
}

void DrawBitmap(QPainter& painter, QPoint at, TBitmap& bitmap) {
  const TDeviceScale& scale = bitmap.DeviceScale();
  if (scale.IsUnit()) {
    painter.drawImage(at, bitmap.AsImage());
    return;
  }
  painter.save();
  painter.setWorldTransform(QTransform::fromScale(1 / scale.Ratio, 1 / scale.Ratio), true);
  const QImage image(reinterpret_cast<const uchar*>(bitmap.ScanLine(0)), bitmap.DeviceWidth(), bitmap.DeviceHeight(),
                     static_cast<qsizetype>(bitmap.DeviceWidth()) * 4, QImage::Format_RGB32);
  painter.drawImage(QPoint(ToQtCoord(DeviceEdge(at.x(), scale.Ratio)), ToQtCoord(DeviceEdge(at.y(), scale.Ratio))),
                    image);
  painter.restore();
}

// Further buttons, such as back and forward, have no counterpart; the callers drop their events
// when nothing is returned.
std::optional<TMouseButton> MouseButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return TMouseButton::mbLeft;
    case Qt::RightButton: return TMouseButton::mbRight;
    case Qt::MiddleButton: return TMouseButton::mbMiddle;
    default: return std::nullopt;
  }
}

// ---- exceptions from the event loop --------------------------------------------------

namespace {
// A static inside a function exists from its first use, so a handler can be installed whatever the
// order in which files are initialised.
std::function<void(const std::exception&)>& ExceptionHandler() {
  static std::function<void(const std::exception&)> handler;
  return handler;
}
}  // namespace

// Called from the catch blocks around the event handlers. Without a handler the message goes to
// stderr and the program carries on. The handler must not throw itself, since nothing behind those
// catch blocks would stop the exception from running into Qt.
void HandleException(const std::exception& e) {
  if (ExceptionHandler())
    ExceptionHandler()(e);
  else
    std::fprintf(stderr, "%s\n", e.what());
}

void SetExceptionHandler(std::function<void(const std::exception&)> handler) {
  ExceptionHandler() = std::move(handler);
}

// ---- the application's side of the pointer and the keyboard --------------------------

// The control whose hook `child` is (null for other objects).
TWinControl* HookedControl(QObject* child);

namespace {
TApplicationHooks& Hooks() {
  static TApplicationHooks hooks;
  return hooks;
}

// The control under the pointer (MouseEnter without MouseLeave since) and where the pointer
// was last seen on the screen.
TControl* gMouseControl = nullptr;
// Screen coordinates. NotePointer is the one place that writes it, from press, move and release
// events, so it can lag behind when the pointer moves with no such event.
TPoint gLastPointer;

// Hints count as shown as long as no ShowHint hook is installed.
bool HintsShown() { return !Hooks().ShowHint || Hooks().ShowHint(); }

// The first hint on the way from `c` to its top-level parent.
const std::string* HintOf(const TControl* c) {
  for (; c; c = c->Parent())
    if (!c->Hint().empty()) return &c->Hint();
  return nullptr;
}

const TControl* TopParent(const TControl* c) {
  while (c && c->Parent()) c = c->Parent();
  return c;
}

// The application's hint: the long part of the first hint from the control under the
// pointer up.
void AnnounceHint() {
  if (!Hooks().Hint) return;
  const std::string* hint = HintOf(gMouseControl);
  // An empty text is sent when no control on the way up has a hint, so that the last control's
  // hint does not stay on display.
  Hooks().Hint(hint ? GetLongHint(*hint) : std::string());
}
}  // namespace

void SetApplicationHooks(TApplicationHooks hooks) { Hooks() = std::move(hooks); }

TControl* MouseControl() { return gMouseControl; }

void ShowApplicationHint(const std::string& longHint) {
  if (Hooks().Hint) Hooks().Hint(longHint);
}

void NotePointer(QPointF global) { gLastPointer = ToTPoint(global); }
TPoint LastPointer() { return gLastPointer; }

// Leave for the control the pointer was over, Enter for the one it is over now; the
// surfaces show the new control's cursor and the application its long hint.
void SetMouseControl(TControl* c) {
  if (c == gMouseControl) return;
  TControl* old = gMouseControl;
  // Set before anything else runs, so that a handler below that asks for MouseControl, or moves
  // the pointer on by a nested call, already finds the new state.
  gMouseControl = c;
  // The old control's parent gets its own cursor back first. When both controls lie on the same
  // parent, the next line must have the last word, or the new control's cursor would be lost.
  if (old && !old->IsWindowed() && old->Parent()) old->Parent()->ShowCursorOf(nullptr);
  if (c && !c->IsWindowed() && c->Parent()) c->Parent()->ShowCursorOf(c);
  if (c && c->IsWindowed()) static_cast<TWinControl*>(c)->ShowCursorOf(nullptr);
  AnnounceHint();
  if (old) old->MouseLeave();  // a handler may free controls: each goes only to one that is still current
  if (c && gMouseControl == c) c->MouseEnter();
}

// Works out the control under the pointer without a mouse event, from the last position noted, for
// when the controls change beneath a pointer that stands still.
void SyncMouseControl() { SetMouseControl(FindDragTarget(gLastPointer, false)); }

// Begins at the widget itself and climbs, so the inner widget of a compound one, such as the edit
// field of a combo box, leads to the control that owns it. Null when no widget on the way carries
// a hook, and for a null argument.
TWinControl* FindControl(QWidget* widget) {
  // A control's widget holds its hook (which has no meta-object of its own for findChild).
  for (QWidget* w = widget; w; w = w->parentWidget())
    for (QObject* child : w->children())
      if (TWinControl* control = HookedControl(child)) return control;
  return nullptr;
}

TControl* FindDragTarget(TPoint p, bool allowDisabled) {
  // Without a widget application object, before it is made or after it is gone, Qt's widgetAt
  // cannot be asked.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
  const QPoint global(p.X, p.Y);
  TWinControl* window = FindControl(QApplication::widgetAt(global));
  if (!window) return nullptr;
  auto* surface = dynamic_cast<TSurfaceWidget*>(window->Widget());
  // A standard widget has no graphic controls on it, so its control is the answer. On a surface
  // the point is made local and the graphic controls are searched first; `allowDisabled` matters
  // for these alone.
  if (!surface) return window;
  const TPoint local = ToTPoint(surface->mapFromGlobal(QPointF(global)));
  if (TControl* c = window->ControlAtPos(local, allowDisabled)) return c;
  return window;
}

namespace {
// Shows the tooltip for the pointer at `screen` over `control`, which covers `area` of
// `widget`: the short hint of the first control from it up whose ShowHint is on.
void ShowHintOf(const TControl* control, QWidget* widget, const QRect& area, TPoint screen) {
  // The climb looks for ShowHint, not for text. A control that shows hints but has an empty one
  // hides the tooltip, even if its parent has a hint to offer.
  const TControl* shown = control;
  while (shown && !shown->ShowHint()) shown = shown->Parent();
  const std::string text = shown && HintsShown() ? GetShortHint(shown->Hint()) : std::string();
  if (text.empty()) {
    QToolTip::hideText();
    return;
  }
  QToolTip::showText(QPoint(screen.X, screen.Y), ToQString(text), widget, area);
}

// F1: help for the control under the pointer when it lies in the window that has the
// keyboard, else (or when neither it nor a parent carries help) for the focused control:
// the first of the control and its parents that carries help. False when none does.
bool RequestHelp(TControl* focused) {
  if (!Hooks().Help) return false;
  auto carrier = [](TControl* c) {
    while (c && !c->HasHelp()) c = c->Parent();
    return c;
  };
  // The pointer's control counts when both share a top-level parent, so F1 typed in one window
  // does not bring up help for another that happens to lie under the pointer.
  TControl* c = gMouseControl && TopParent(gMouseControl) == TopParent(focused) ? carrier(gMouseControl) : nullptr;
  if (!c) c = carrier(focused);
  if (!c) return false;
  Hooks().Help(c);
  return true;
}

// A shortcut of a popup menu of the focused control or one of its parents runs its item.
bool RunMenuShortCut(TControl* focused, const QKeyEvent* e) {
  // Zero stands for a key that makes no shortcut. The search goes outwards from the focused
  // control and ends at the first menu that takes the key, so an inner menu wins over one of a
  // parent.
  const TShortCut shortCut = ShortCutOfKey(e->key(), e->modifiers());
  if (shortCut == 0) return false;
  for (TControl* c = focused; c; c = c->Parent())
    if (TPopupMenu* menu = c->PopupMenu(); menu && menu->IsShortCut(shortCut)) return true;
  return false;
}
}  // namespace

// ---- state of a windowed control's surface --------------------------------------------

namespace {
// The canvas the paint cycle fills the background with: the whole backing bitmap, drawn on
// in client coordinates.
class TSurfaceCanvas : public TCanvas {
 public:
  void Attach(TBitmap* bitmap, TPoint origin, const TRect& clip) { SetTarget(bitmap, origin, clip); }
  void Detach() { ClearTarget(); }
};

// Runs one control's Paint with its canvas on the surface, and always ends the paint.
class TPaintScope {
 public:
  TPaintScope(TControlCanvas* canvas, TBitmap* surface, const TRect& clip) : canvas_(canvas) {
    canvas_->BeginPaint(surface, clip);
  }
  // Runs also when Paint throws. Otherwise the canvas would stay in its paint cycle, and
  // RequireTarget would skip setting a target for later drawing.
  ~TPaintScope() { canvas_->EndPaint(); }
  TPaintScope(const TPaintScope&) = delete;
  TPaintScope& operator=(const TPaintScope&) = delete;

 private:
  TControlCanvas* canvas_;
};

// Sets a variable for the length of a scope. The earlier value is put back, not a plain false, so
// nested scopes on one flag leave the outer one in force. The variable must outlive the scope.
template <class T>
class TFlagScope {
 public:
  TFlagScope(T& flag, T value) : flag_(flag), saved_(flag) { flag_ = value; }
  ~TFlagScope() { flag_ = saved_; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  T& flag_;
  T saved_;
};
}  // namespace

// A top-level window is at most this many pixels a side (an 8K screen's width and more), and
// so is its surface: a window set larger shows no more.
constexpr int kMaxSurfaceSide = 8192;

struct SurfaceState {
  TBitmap backing;  // device pixels at the widget's device pixel ratio
  TRect area;       // the part of the client area the backing bitmap holds
  bool allocated = false;
  QRegion invalid;  // client coordinates
  // A window's own paint draws what it must redraw straight into the window's store (Qt's
  // backing store), not into `backing` and then again into the store; `owed` is where the
  // store holds pixels that `backing` lacks, which it takes back only where something reads
  // or draws on it there. Child widgets never cover owed pixels: they would paint over them.
  QRegion owed;                     // client coordinates
  const void* storeBits = nullptr;  // the store that `owed` lies in; null when unknown
  QSize storeSize;
  TBitmap storeView;                // the store's pixels while a paint draws into them
  bool rendering = false;           // a paint cycle is drawing
  std::optional<QRegion> children;  // what the widget's child widgets cover, once known
  std::vector<TGraphicControl*> waiting;  // opaque controls whose paint now waits, in order
  TSurfaceCanvas background;
  TControl* captured = nullptr;     // takes the mouse from a press to the last release
  TControl* clickTarget = nullptr;  // pressed with the left button (not a double click)
  QObject* hook = nullptr;          // event filter on the widget
  TWindowColors colors;             // of the widget's palette, for a form
  bool adopted = false;             // the widget is the program's (AdoptWidget)
  // A see-through surface's background: what Qt last painted beneath the widget, device
  // pixels laid as `backing`'s, known where a paint took them.
  bool seeThrough = false;
  TBitmap beneath;
  QRegion beneathKnown;  // client coordinates
};

// Forwards focus, key and help events of a control's widget to the control, and for
// widgets that are not surfaces (whose own events do this) also mouse, tooltip and context
// menu events.
class TWidgetHook : public QObject {
 public:
  // `mouse` is true for standard widgets. A surface reports its mouse events itself, and a hook
  // that did so too would raise the handlers twice.
  TWidgetHook(TWinControl* control, bool mouse) : control_(control), mouse_(mouse) {}
  TWinControl* Control() const { return control_; }

  bool eventFilter(QObject* watched, QEvent* event) override {
    (void)watched;
    // Exceptions end here, because Qt's event loop is not made for them to pass through. The event
    // then goes on to the widget as if the control had not taken it.
    try {
      return Forward(event);
    } catch (const std::exception& e) {
      HandleException(e);
    }
    return false;
  }

 private:
  // True when the control took the event and the widget must not see it.
  bool Forward(QEvent* event) {
    switch (event->type()) {
      case QEvent::FocusIn:
      case QEvent::FocusOut: {
        // A drop-down list or another window taking the focus is not leaving the control.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
        if (event->type() == QEvent::FocusIn)
          control_->DoEnter();
        else
          control_->DoExit();
        return false;
      }
      case QEvent::KeyPress: {
        auto* e = static_cast<QKeyEvent*>(event);
        if (e->key() == Qt::Key_F1 && e->modifiers() == Qt::NoModifier && RequestHelp(control_)) return true;
        return RunMenuShortCut(control_, e);
      }
      case QEvent::Enter:
        if (mouse_) SetMouseControl(control_);
        return false;
      case QEvent::Leave:
        // A popup takes the pointer's events while it is open; the pointer is placed anew
        // when it closes.
        if (mouse_ && gMouseControl == control_ && !QApplication::activePopupWidget()) SetMouseControl(nullptr);
        return false;
      case QEvent::Move:
      case QEvent::Resize:
        if (control_->surface_->adopted) control_->WidgetMoved(ToTRect(control_->widget_->geometry()));
        return false;
      case QEvent::ToolTip: {
        // An adopted widget shows its own tooltip unless the control has one to show.
        if (!mouse_ || (control_->surface_->adopted && !control_->ShowHint())) return false;
        auto* e = static_cast<QHelpEvent*>(event);
        ShowHintOf(control_, control_->Widget(), control_->Widget()->rect(), ToTPoint(QPointF(e->globalPos())));
        return true;
      }
      case QEvent::ContextMenu: {
        if (!mouse_) return false;
        // Unless the control (OnContextPopup, PopupMenu) takes it, the widget shows its own
        // menu or passes the request to its parent.
        auto* e = static_cast<QContextMenuEvent*>(event);
        const bool keyboard = e->reason() == QContextMenuEvent::Keyboard;
        const TPoint mouse = keyboard ? TPoint{-1, -1} : FromWidget(QPointF(e->pos()));
        return control_->ContextPopup(mouse, ToTPoint(QPointF(e->globalPos())));
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove: {
        if (!mouse_) return false;
        auto* e = static_cast<QMouseEvent*>(event);
        NotePointer(e->globalPosition());
        TShiftState shift = ShiftStateOf(e->modifiers(), e->buttons());
        const TPoint p = FromWidget(e->position());
        if (event->type() == QEvent::MouseMove) {
          control_->MouseMove(shift, p.X, p.Y);
          return false;
        }
        const auto button = MouseButtonOf(e->button());
        if (!button) return false;
        if (event->type() == QEvent::MouseButtonRelease) {
          control_->MouseUp(*button, shift, p.X, p.Y);
          return false;
        }
        // An automatic drag takes the press: the widget never sees it.
        if (*button == TMouseButton::mbLeft && control_->DragMode() == TDragMode::dmAutomatic) {
          control_->BeginDrag(true);
          return true;
        }
        if (event->type() == QEvent::MouseButtonDblClick) shift.Include(ssDouble);
        control_->MouseDown(*button, shift, p.X, p.Y);
        return false;
      }
      default:
        return false;
    }
  }

  // A point of the widget in the control's client coordinates.
  TPoint FromWidget(const QPointF& at) const {
    const TPoint offset = control_->WidgetOffset();
    return ToTPoint(at + QPointF(offset.X, offset.Y));
  }

  TWinControl* control_;
  bool mouse_;
};

// Defined down here because the cast needs the complete TWidgetHook; FindControl further up gets
// by with the declaration.
TWinControl* HookedControl(QObject* child) {
  auto* hook = dynamic_cast<TWidgetHook*>(child);
  return hook ? hook->Control() : nullptr;
}

// ---- TControl ---------------------------------------------------------------------

// ---- TSizeConstraints --------------------------------------------------------------

const TClassInfo& TSizeConstraints::StaticClass() {
  using C = TSizeConstraints;
  constexpr std::int64_t kMax = std::numeric_limits<int>::max();
  // Built on the first call. The parent class's info is asked for on the way and so exists first,
  // whatever the start-up order of the files.
  static const TClassInfo info("TSizeConstraints", &TPersistent::StaticClass(),
                               {IntProp<C>("MaxHeight", &C::MaxHeight, &C::SetMaxHeight).InRange(0, kMax).WithDefault(std::int64_t{0}),
                                IntProp<C>("MaxWidth", &C::MaxWidth, &C::SetMaxWidth).InRange(0, kMax).WithDefault(std::int64_t{0}),
                                IntProp<C>("MinHeight", &C::MinHeight, &C::SetMinHeight).InRange(0, kMax).WithDefault(std::int64_t{0}),
                                IntProp<C>("MinWidth", &C::MinWidth, &C::SetMinWidth).InRange(0, kMax).WithDefault(std::int64_t{0})});
  return info;
}
const TClassInfo& TSizeConstraints::ClassType() const { return StaticClass(); }

namespace {
// Sets one limit (negative counts as 0); a limit past its counterpart moves that with it.
// False when nothing changed.
bool SetLimit(int& limit, int v, int& counterpart, bool maximum) {
  v = std::max(v, 0);
  if (v == limit) return false;
  limit = v;
  // 0 means no limit, so it neither pushes the other limit nor is pushed. With limits 50 to 100, a
  // maximum of 30 pulls the minimum down to 30, and a minimum of 120 lifts the maximum to 120.
  // That keeps minimum <= maximum whenever both are set.
  if (maximum ? v > 0 && v < counterpart : counterpart > 0 && v > counterpart) counterpart = v;
  return true;
}
}  // namespace

void TSizeConstraints::SetMaxHeight(int v) {
  if (SetLimit(maxHeight_, v, minHeight_, true)) Changed();
}
void TSizeConstraints::SetMaxWidth(int v) {
  if (SetLimit(maxWidth_, v, minWidth_, true)) Changed();
}
void TSizeConstraints::SetMinHeight(int v) {
  if (SetLimit(minHeight_, v, maxHeight_, false)) Changed();
}
void TSizeConstraints::SetMinWidth(int v) {
  if (SetLimit(minWidth_, v, maxWidth_, false)) Changed();
}

void TSizeConstraints::Assign(const TPersistent* source) {
  if (const auto* other = dynamic_cast<const TSizeConstraints*>(source)) {
    // Copied straight into the fields and followed by one Changed, so the control is resized once,
    // with the complete set. Going through the setters would resize it for half-copied limits.
    maxHeight_ = other->maxHeight_;
    maxWidth_ = other->maxWidth_;
    minHeight_ = other->minHeight_;
    minWidth_ = other->minWidth_;
    Changed();
    return;
  }
  TPersistent::Assign(source);
}

// Limits of 50 and 200 turn 30 into 50 and 250 into 200, and leave 100 alone. A limit of 0 is
// skipped.
void TSizeConstraints::Apply(int& width, int& height) const {
  auto limit = [](int& v, int lo, int hi) {
    if (lo > 0 && v < lo)
      v = lo;
    else if (hi > 0 && v > hi)
      v = hi;
  };
  limit(width, minWidth_, maxWidth_);
  limit(height, minHeight_, maxHeight_);
}

void TSizeConstraints::Changed() {
  // Setting the present bounds again runs them through Apply. If they already fit, SetBounds finds
  // no difference and returns early.
  if (control_) control_->SetBounds(control_->Left(), control_->Top(), control_->Width(), control_->Height());
}

// ---- TControl ---------------------------------------------------------------------

const TClassInfo& TControl::StaticClass() {
  static const TClassInfo info("TControl", &TComponent::StaticClass(),
                               {IntProp<TControl>("Left", &TControl::Left, &TControl::SetLeft),
                                IntProp<TControl>("Top", &TControl::Top, &TControl::SetTop),
                                IntProp<TControl>("Width", &TControl::Width, &TControl::SetWidth),
                                IntProp<TControl>("Height", &TControl::Height, &TControl::SetHeight),
                                ControlProp("Cursor"), ControlProp("Hint"), ControlProp("HelpType"),
                                ControlProp("HelpKeyword"), ControlProp("HelpContext")});
  return info;
}
const TClassInfo& TControl::ClassType() const { return StaticClass(); }

TControl::TControl(TComponent* owner)
    : TComponent(owner), font_(std::make_unique<TFont>()), constraints_(std::make_unique<TSizeConstraints>(this)) {
  // Both ways of changing the font end in FontObjectChanged: a caller altering the font object
  // directly, and ParentFontChanged copying the parent's. The control owns the font, so the
  // captured pointer holds as long as the font does.
  font_->OnChange = TNotifyEvent([this](TObject*) { FontObjectChanged(); });
}

TControl::~TControl() {
  accessibility::Forget(this);
  drag::ControlDestroyed(this);
  if (gMouseControl == this) gMouseControl = nullptr;
  LeaveParent();
}

TComponent* TControl::GetParentComponent() const { return parent_; }

void TControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component == popupMenu_) popupMenu_ = nullptr;
}

// The owner's state counts too, so a control added to a form that is still being read raises no
// OnResize, OnEnter or OnExit in between.
bool TControl::Loading() const { return IsLoading() || (Owner() && Owner()->IsLoading()); }

void TControl::LeaveParent() {
  if (!parent_) return;
  TWinControl* old = parent_;
  if (!IsWindowed() && visible_ && !old->IsDestroying()) old->InvalidateRect(BoundsRect());
  accessibility::Forget(this);
  old->RemoveControl(this);
  parent_ = nullptr;
  if (align_ != TAlign::alNone && !old->IsDestroying()) old->AlignControls();
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  for (const TControl* p = parent; p; p = p->parent_)
    if (p == this) throw EInvalidOperation(Fmt("Control '%s' cannot be its own parent", {Name()}));
  LeaveParent();
  if (!parent) return;
  parent_ = parent;
  parent->InsertControl(this);
  if (!IsWindowed()) accessibility::Joined(this);
  ParentColorChanged();
  ParentFontChanged();
  ParentShowHintChanged();
  RecordAnchors();
  if (align_ != TAlign::alNone) parent->AlignControls();
  Invalidate();
}

void TControl::SetBounds(int left, int top, int width, int height) {
  if (!anchorMove_ && !(parent_ && parent_->aligning_)) {
    requestedWidth_ = width;
    requestedHeight_ = height;
  }
  const bool aligned = align_ != TAlign::alNone && parent_ && !parent_->aligning_;
  if (aligned) {
    const TRect r = parent_->AlignedBounds(this, Bounds(left, top, width, height));
    left = r.Left;
    top = r.Top;
    width = static_cast<int>(r.Width());
    height = static_cast<int>(r.Height());
  }
  constraints_->Apply(width, height);
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  const TRect old = BoundsRect();
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (!anchorMove_) RecordAnchors();
  if (!IsWindowed() && parent_ && visible_) {
    parent_->InvalidateRect(old);
    parent_->InvalidateRect(BoundsRect());
  }
  if (!IsWindowed()) NotifyAccessible(TAccessibleChange::acLocation);
  if (IsWindowed()) static_cast<TWinControl*>(this)->BoundsUpdated();
  if (aligned) parent_->AlignControls();
  if (!Loading()) Resize();
}

void TControl::SetAnchors(TAnchors anchors) {
  if (anchors == anchors_) return;
  anchors_ = anchors;
  // The new anchors hold from the present place, not from where the control lay when the old ones
  // were recorded.
  RecordAnchors();
}

namespace {
int gAnchorHolds = 0;  // TAnchorHold objects alive
}  // namespace

void TControl::RecordAnchors() {
  const TRect client = parent_ ? parent_->ClientRect() : TRect{};
  // An empty client area is no measure to keep distances from. The flag stays off then, and
  // FollowAnchors records once the parent has a size.
  anchorsRecorded_ = parent_ && !client.IsEmpty();
  anchorLeft_ = left_;
  anchorTop_ = top_;
  anchorWidth_ = width_;
  anchorHeight_ = height_;
  anchorParentSize_ = {client.Right, client.Bottom};
}

void TControl::FollowAnchors() {
  using enum TAnchorKind;
  // Left and top without their opposites is the plain case: the control stays where it is,
  // whatever the parent's size.
  const bool fixed = anchors_.Contains(akLeft) && !anchors_.Contains(akRight) && anchors_.Contains(akTop) &&
                     !anchors_.Contains(akBottom);
  if (fixed || !parent_ || align_ != TAlign::alNone || gAnchorHolds > 0 || Loading()) return;
  if (!anchorsRecorded_) {
    RecordAnchors();  // the parent has its first size: that is where the control lies in it
    return;
  }
  const TRect client = parent_->ClientRect();
  // One axis: where the control starts and how long it is, for the parent's new extent.
  auto follow = [](bool nearSide, bool farSide, int start, int length, int oldExtent, int newExtent) {
    // Taking start 10, length 80 and a parent growing from 300 to 600: both sides give (10, 380),
    // the far side alone (310, 80), and neither moves the centre from 50 to 100 and so gives (60,
    // 80).
    const std::int64_t grown = std::int64_t{newExtent} - oldExtent;
    // A parent that shrinks by more than the length leaves 0, not a negative size. The record
    // keeps the full length for when it grows again.
    if (nearSide && farSide) return std::pair{start, ClampToInt(std::max<std::int64_t>(length + grown, 0))};
    if (farSide) return std::pair{ClampToInt(start + grown), length};
    // The second test also guards the division by the old extent further down.
    if (nearSide || oldExtent <= 0) return std::pair{start, length};
    // Neither side: the centre keeps its place in proportion to the parent.
    const int centre = ClampToInt(std::int64_t{start} + length / 2);
    return std::pair{SatSub(MulDivClamped(centre, newExtent, oldExtent), length / 2), length};
  };
  const auto [left, width] = follow(anchors_.Contains(akLeft), anchors_.Contains(akRight), anchorLeft_, anchorWidth_,
                                    anchorParentSize_.X, client.Right);
  const auto [top, height] = follow(anchors_.Contains(akTop), anchors_.Contains(akBottom), anchorTop_, anchorHeight_,
                                    anchorParentSize_.Y, client.Bottom);
  TFlagScope<bool> anchoring(anchorMove_, true);
  SetBounds(left, top, width, height);
}

// While a hold is alive, FollowAnchors does nothing for controls anywhere, not just below `root`.
TAnchorHold::TAnchorHold(TWinControl* root) : root_(root) { ++gAnchorHolds; }

TAnchorHold::~TAnchorHold() {
  --gAnchorHolds;
  // Takes the places as they now stand for the new starting point, through the whole tree below
  // the root. Without this the next layout would make up for the size changes the hold was there
  // to ignore.
  std::function<void(TWinControl*)> record = [&](TWinControl* parent) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
      TControl* c = parent->Controls(i);
      c->RecordAnchors();
      if (auto* w = dynamic_cast<TWinControl*>(c)) record(w);
    }
  };
  if (root_) record(root_);
}

// The difference between outer and client width is the frame, which is kept: with a width of 108
// and a client width of 100, asking for 200 sets the width to 208.
void TControl::SetClientWidth(int v) { SetWidth(SatAdd(SatSub(width_, ClientWidth()), v)); }
void TControl::SetClientHeight(int v) { SetHeight(SatAdd(SatSub(height_, ClientHeight()), v)); }

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  // Needed for alNone as well, since the siblings then share the space that this control no longer
  // claims.
  if (parent_) parent_->AlignControls();
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  VisibleChanged();
  if (!IsWindowed()) NotifyAccessible(visible ? TAccessibleChange::acShown : TAccessibleChange::acHidden);
  if (parent_ && align_ != TAlign::alNone) parent_->AlignControls();
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  EnabledChanged();
  if (!IsWindowed()) NotifyAccessible(TAccessibleChange::acEnabled);
}

void TControl::SetColor(TColor color) {
  const bool changed = color != color_;
  color_ = color;
  // Setting a colour ends the following of the parent even when it is the colour the control
  // already has; that is why this stands before the early return.
  parentColor_ = false;
  if (!changed) return;
  ColorChanged();
  NotifyChildren(&TControl::ParentColorChanged);
}

void TControl::SetParentColor(bool on) {
  if (on == parentColor_) return;
  parentColor_ = on;
  ParentColorChanged();
}

void TControl::ParentColorChanged() {
  // The spread goes down the tree and stops at a control that has a colour of its own or already
  // shows this one.
  if (!parentColor_ || !parent_ || parent_->color_ == color_) return;
  color_ = parent_->color_;
  ColorChanged();
  NotifyChildren(&TControl::ParentColorChanged);
}

void TControl::SetParentFont(bool on) {
  if (on == parentFont_) return;
  parentFont_ = on;
  ParentFontChanged();
}

void TControl::ParentFontChanged() {
  if (!parentFont_ || !parent_) return;
  // Assigning makes the font report a change, which FontObjectChanged would read as the user's own
  // choice and answer by turning ParentFont off. The flag tells the two apart.
  TFlagScope<bool> fromParent(fromParentFont_, true);
  font_->Assign(parent_->font_.get());
}

void TControl::FontObjectChanged() {
  if (!fromParentFont_) parentFont_ = false;
  FontChanged();
  // Children with ParentFont on copy the font in turn, and their own change notices carry it
  // further down.
  NotifyChildren(&TControl::ParentFontChanged);
}

void TControl::NotifyChildren(void (TControl::*notify)()) {
  if (!IsWindowed()) return;
  auto* self = static_cast<TWinControl*>(this);
  // Runs by index and reads the size anew each time, because a notified control may add or remove
  // siblings, which would invalidate an iterator.
  for (std::size_t i = 0; i < self->controls_.size(); ++i) (self->controls_[i]->*notify)();
}

// A hint may be on display for a child of this control, since HintOf climbs to the first one that
// is not empty. The walk up from the pointer's control therefore looks for this control among its
// parents too.
void TControl::SetHint(const std::string& hint) {
  if (hint == hint_) return;
  hint_ = hint;
  // The application's hint follows while the pointer is over the control.
  for (const TControl* c = gMouseControl; c; c = c->parent_)
    if (c == this) return AnnounceHint();
}

void TControl::SetShowHint(bool on) {
  // Cleared before the comparison: setting ShowHint to the value it already has still makes it the
  // control's own.
  parentShowHint_ = false;
  if (on == showHint_) return;
  showHint_ = on;
  NotifyChildren(&TControl::ParentShowHintChanged);
}

void TControl::SetParentShowHint(bool on) {
  if (on == parentShowHint_) return;
  parentShowHint_ = on;
  ParentShowHintChanged();
}

void TControl::ParentShowHintChanged() {
  if (!parentShowHint_ || !parent_ || parent_->showHint_ == showHint_) return;
  showHint_ = parent_->showHint_;
  NotifyChildren(&TControl::ParentShowHintChanged);
}

void TControl::SetCursor(TCursor cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  CursorChanged();
}

void TControl::CursorChanged() {
  if (IsWindowed()) {
    auto* self = static_cast<TWinControl*>(this);
    // With the pointer over a child, the child's cursor has to stay on the widget. A child set to
    // crDefault falls back to this control's new cursor inside ShowCursorOf.
    const bool overChild = gMouseControl && gMouseControl != this && gMouseControl->parent_ == this;
    self->ShowCursorOf(overChild ? gMouseControl : nullptr);
  } else if (parent_ && gMouseControl == this) {
    parent_->ShowCursorOf(this);
  }
}

void TControl::SetHelpKeyword(const std::string& keyword) {
  // Giving a keyword in code also selects keyword help, as SetHelpContext selects the context
  // kind. During loading HelpType has a value of its own, which must not depend on the order the
  // properties are read in.
  if (!Loading()) helpType_ = THelpType::htKeyword;
  helpKeyword_ = keyword;
}

void TControl::SetHelpContext(int context) {
  if (!Loading()) helpType_ = THelpType::htContext;
  helpContext_ = context;
}

bool TControl::HasHelp() const {
  // The help of the kind not selected is ignored: a control of type htKeyword with an empty
  // keyword has no help, even if its context number is set.
  return helpType_ == THelpType::htKeyword ? !helpKeyword_.empty() : helpContext_ != 0;
}

void TControl::SetPopupMenu(TPopupMenu* menu) {
  if (menu == popupMenu_) return;
  // The menu is not owned by the control. The notification asked for here lets Notification clear
  // the pointer when the menu is freed first, and the request to the old menu is withdrawn.
  if (popupMenu_) RemoveFreeNotification(popupMenu_);
  popupMenu_ = menu;
  if (menu) FreeNotification(menu);
}

void TControl::DoContextPopup(TPoint mousePos, bool& handled) { OnContextPopup(this, mousePos, handled); }

// The handler is asked first and can settle the matter alone; next comes the control's own menu,
// if it opens by itself. False tells the caller to pass the request on, in the end to the parent
// widget.
bool TControl::ContextPopup(TPoint mousePos, TPoint screenPos) {
  bool handled = false;
  DoContextPopup(mousePos, handled);
  if (handled) return true;
  TPopupMenu* menu = popupMenu_;
  if (!menu || !menu->AutoPopup()) return false;
  // Set before the menu opens, so that its handlers can tell which control it was opened for.
  menu->SetPopupComponent(this);
  menu->Popup(screenPos.X, screenPos.Y);
  return true;
}

void TControl::DragOver(TObject* source, int x, int y, TDragState state, bool& accept) {
  // A handler starts from accept = true and refuses by clearing it. A control without one refuses
  // the drag.
  accept = static_cast<bool>(OnDragOver);
  OnDragOver(this, source, x, y, state, accept);
}

void TControl::DragDrop(TObject* source, int x, int y) { OnDragDrop(this, source, x, y); }

void TControl::DoStartDrag(TDragObject*& dragObject) { OnStartDrag(this, dragObject); }

void TControl::DoEndDrag(TObject* target, int x, int y) { OnEndDrag(this, target, x, y); }

TPoint TControl::ClientToScreen(TPoint p) const {
  if (IsWindowed()) {
    if (QWidget* w = static_cast<const TWinControl*>(this)->Widget()) {
      const TPoint offset = static_cast<const TWinControl*>(this)->WidgetOffset();
      const QPoint at = w->mapToGlobal(QPoint(0, 0));
      return {ClampToInt(std::int64_t{p.X} + at.x() - offset.X), ClampToInt(std::int64_t{p.Y} + at.y() - offset.Y)};
    }
  }
  const TPoint here{SatAdd(p.X, left_), SatAdd(p.Y, top_)};
  return parent_ ? parent_->ClientToScreen(here) : here;
}

TPoint TControl::ScreenToClient(TPoint p) const {
  // Client and screen coordinates differ by a shift alone, so the screen position of (0, 0) is
  // enough for the way back.
  const TPoint origin = ClientToScreen({0, 0});
  return {SatSub(p.X, origin.X), SatSub(p.Y, origin.Y)};
}

void TControl::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  TextChanged();
  if (!IsWindowed()) NotifyAccessible(TAccessibleChange::acName);
}

const TSysColors* TControl::WindowSysColors() const {
  // The colours come from the top-level control's widget, so the controls of one window agree on
  // them. Null when the topmost control is not windowed or has no widget yet.
  const TControl* top = this;
  while (top->parent_) top = top->parent_;
  if (!top->IsWindowed()) return nullptr;
  const auto* form = static_cast<const TWinControl*>(top);
  return form->widget_ ? PaletteSysColors(form->widget_->palette(), form->surface_->colors) : nullptr;
}

void TControl::Invalidate() {
  if (!parent_ || !visible_) return;
  parent_->InvalidateRect(BoundsRect());
  parent_->ForgetWaiting(this);  // the paint cycle paints it anyway
}

void TControl::Update() {
  // A graphic control has nothing to render by itself; its parent's surface is brought up to date
  // instead.
  TWinControl* w = IsWindowed() ? static_cast<TWinControl*>(this) : parent_;
  if (!w) return;
  // A standard widget draws itself; only a surface has an invalid region to render.
  if (w->widget_ && !dynamic_cast<TSurfaceWidget*>(w->widget_))
    w->widget_->repaint();
  else
    w->PaintInvalid();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

// The base handles no message, so Result keeps the 0 that Perform starts with, and Broadcast takes
// that as leave to go on to the next control.
void TControl::Dispatch(TMessage& message) { (void)message; }

TAccessibleInfo TControl::AccessibleInfo() const {
  TAccessibleInfo info;
  info.Name = caption_.empty() ? GetShortHint(hint_) : caption_;
  info.Enabled = enabled_;
  return info;
}

void TControl::NotifyAccessible(TAccessibleChange change) { accessibility::Notify(this, change); }

std::intptr_t TControl::Perform(std::uint32_t msg, std::intptr_t wparam, std::intptr_t lparam) {
  TMessage m{msg, wparam, lparam, 0};
  Dispatch(m);
  return m.Result;
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  OnMouseDown(this, button, shift, x, y);
}
void TControl::MouseMove(TShiftState shift, int x, int y) { OnMouseMove(this, shift, x, y); }
void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  OnMouseUp(this, button, shift, x, y);
}
void TControl::Click() { OnClick(this); }
void TControl::DblClick() { OnDblClick(this); }
void TControl::MouseEnter() { OnMouseEnter(this); }
void TControl::MouseLeave() { OnMouseLeave(this); }

void TControl::Resize() { OnResize(this); }
void TControl::FontChanged() { Invalidate(); }
void TControl::ColorChanged() { Invalidate(); }
void TControl::TextChanged() { Invalidate(); }
void TControl::EnabledChanged() { Invalidate(); }
void TControl::SysColorsChanged() { Invalidate(); }

void TControl::VisibleChanged() {
  // Hiding must repaint the area too, so the visibility test of Invalidate is skipped.
  if (parent_ && !IsWindowed()) parent_->InvalidateRect(BoundsRect());
}

void TControl::Loaded() {
  TComponent::Loaded();
  // Taken once more at the end of loading, so the control ends up with its parent's final values.
  // The bounds that were read become the starting point for the anchors, which stood still while
  // loading.
  ParentColorChanged();
  ParentFontChanged();
  ParentShowHintChanged();
  RecordAnchors();
}

// ---- TControlCanvas ----------------------------------------------------------------

namespace {
TRect ShiftedBy(const TRect& r, std::int64_t dx, std::int64_t dy) {
  // Added in 64 bits and then clamped: a rectangle near the limits of int stops at the edge
  // instead of wrapping round to the other side.
  return {ClampToInt(r.Left + dx), ClampToInt(r.Top + dy), ClampToInt(r.Right + dx), ClampToInt(r.Bottom + dy)};
}
// Where a graphic control's (0, 0) lies on its parent's backing bitmap.
TPoint OriginOn(const TControl* control) {
  const TPoint at = control->Parent() ? control->Parent()->SurfaceOrigin() : TPoint{};
  return {SatSub(control->Left(), at.X), SatSub(control->Top(), at.Y)};
}
}  // namespace

void TControlCanvas::BeginPaint(TBitmap* surface, const TRect& clip) {
  // While this is set, the canvas keeps the target given here, and drawing asks for no further
  // update of the window.
  inPaintCycle_ = true;
  SetTarget(surface, OriginOn(control_), clip);
}

void TControlCanvas::EndPaint() {
  ClearTarget();
  inPaintCycle_ = false;
}

void TControlCanvas::BeginMeasure() {
  // Measuring needs no surface, so a control without a parent can do it; RequireTarget returns
  // before its check for one. During a paint the target must stay, as the drawing goes on
  // afterwards. The counter lets measurements nest.
  if (!inPaintCycle_) ClearTarget();
  ++measuring_;
}

void TControlCanvas::EndMeasure() {
  if (measuring_ > 0) --measuring_;
}

void TControlCanvas::RequireTarget() {
  if (inPaintCycle_ || measuring_ > 0) return;
  TWinControl* parent = control_->Parent();
  if (!parent) throw EInvalidOperation(Fmt(SParentRequired, {control_->Name()}));
  TBitmap* surface = parent->SurfaceFor(control_->BoundsRect());
  const TPoint at = parent->SurfaceOrigin();
  const TRect clip = ShiftedBy(control_->BoundsRect(), -at.X, -at.Y);
  SetTarget(surface, OriginOn(control_), clip.Intersected(Rect(0, 0, surface->Width(), surface->Height())));
}

void TControlCanvas::Changed(const TRect& area) {
  if (inPaintCycle_ || measuring_ > 0) return;
  // The bitmap already holds the drawing, so the area is presented and not invalidated; a repaint
  // would paint over what was just drawn.
  if (TWinControl* parent = control_->Parent()) parent->PresentRect(area);
}

TRect TControl::VisibleRect() const {
  if (!parent_) return {};
  // In the control's own coordinates. A control 50 by 20 at (-10, 0), otherwise in full view,
  // shows (0, 0, 40, 20) of the parent, which becomes (10, 0, 50, 20).
  const TRect shown = BoundsRect().Intersected(parent_->VisibleClientRect());
  if (shown.IsEmpty()) return {};
  return ShiftedBy(shown, -std::int64_t{left_}, -std::int64_t{top_});
}

// ---- TGraphicControl -----------------------------------------------------------------

const TClassInfo& TGraphicControl::StaticClass() {
  static const TClassInfo info("TGraphicControl", &TControl::StaticClass(), {});
  return info;
}
const TClassInfo& TGraphicControl::ClassType() const { return StaticClass(); }

TGraphicControl::TGraphicControl(TComponent* owner)
    : TControl(owner), canvas_(std::make_unique<TControlCanvas>(this)) {}

TGraphicControl::~TGraphicControl() {
  if (TWinControl* parent = Parent()) parent->ForgetWaiting(this);
}

// An opaque control's paint covers what it would paint over, so it can wait for as long as
// nothing can see the surface; a see-through one combines with what lies there now.
void TGraphicControl::PaintNow() {
  TWinControl* parent = Parent();
  if (!parent || !Visible() || Loading() || !PaintsOpaque()) {
    if (parent) parent->PaintWaiting();
    Paint();
    return;
  }
  std::vector<TGraphicControl*>& waiting = parent->surface_->waiting;
  waiting.erase(std::remove(waiting.begin(), waiting.end(), this), waiting.end());
  waiting.push_back(this);  // the last request decides the order
  parent->PresentRect(BoundsRect());
}

// ---- TWinControl ---------------------------------------------------------------------

const TClassInfo& TWinControl::StaticClass() {
  static const TClassInfo info("TWinControl", &TControl::StaticClass(), {});
  return info;
}
const TClassInfo& TWinControl::ClassType() const { return StaticClass(); }

TWinControl::TWinControl(TComponent* owner) : TControl(owner), surface_(std::make_unique<SurfaceState>()) {}

TWinControl::~TWinControl() {
  SetState(TComponentStateItem::csDestroying, true);
  DestroyHandle();
  // The children leave with their parent; their owner frees them.
  for (TControl* c : controls_) {
    accessibility::Forget(c);
    c->parent_ = nullptr;
  }
  controls_.clear();
  tabList_.clear();
}

bool TWinControl::Holds(const TControl* c) const {
  // Compares addresses and does not look into `c`, so it can be asked about a control that a
  // handler has just freed.
  return c == this || std::find(controls_.begin(), controls_.end(), c) != controls_.end();
}

void TWinControl::InsertControl(TControl* c) {
  // List order is stacking order: painting runs forward and ControlAtPos backward, so a control
  // added later lies on top.
  controls_.push_back(c);
  if (!c->IsWindowed()) return;
  auto* w = static_cast<TWinControl*>(c);
  // Before there is a parent, tabOrder_ keeps the wished place; from here on the position in the
  // list is the truth. Among three siblings a wish for 1 goes in at index 1 and moves the later
  // ones back, while -1 or 5 goes to the end.
  const int order = w->tabOrder_;
  w->tabOrder_ = -1;
  if (order >= 0 && order < static_cast<int>(tabList_.size()))
    tabList_.insert(tabList_.begin() + order, w);
  else
    tabList_.push_back(w);
}

void TWinControl::RemoveControl(TControl* c) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
  ForgetWaiting(c);
  tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), c), tabList_.end());
  SurfaceState& s = *surface_;
  if (s.captured == c) s.captured = nullptr;
  if (s.clickTarget == c) s.clickTarget = nullptr;
  if (gMouseControl == c) {
    gMouseControl = nullptr;  // no longer under the pointer; it hears nothing more from it
    ShowCursorOf(nullptr);
  }
}

void TWinControl::SetParent(TWinControl* parent) {
  if (parent == Parent()) return;
  // A widget is not moved to another parent but made anew below it, children included. Left
  // without a parent, the control has no widget after this call.
  DestroyHandle();
  TControl::SetParent(parent);
  if (parent) {
    // While a form file is read the widget waits for Loaded, to be made once in its final style.
    if (!IsLoading()) CreateHandle();
    parent->ApplyTabOrder();
  }
}

void TWinControl::Broadcast(TMessage& message) {
  // The first control that sets a Result ends the round; those after it do not see the message.
  // The size is read anew in each pass, as a control may change the list.
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    controls_[i]->Dispatch(message);
    if (message.Result != 0) return;
  }
}

int TWinControl::TabOrder() const {
  if (!Parent()) return tabOrder_;
  const auto& list = Parent()->tabList_;
  const auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int order) {
  if (!Parent()) {
    tabOrder_ = order;
    return;
  }
  if (IsLoading() && Parent()->IsLoading()) {
    tabOrderRead_ = order;
    return;
  }
  auto& list = Parent()->tabList_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  if (order < 0 || order > static_cast<int>(list.size())) order = static_cast<int>(list.size());
  list.insert(list.begin() + order, this);
  Parent()->ApplyTabOrder();
}

void TWinControl::ApplyTabOrder() {
  QWidget* previous = nullptr;
  for (TWinControl* w : tabList_) {
    // Controls without a widget are bridged: with A, B and C where B has none, Qt is told that C
    // follows A.
    if (!w->widget_) continue;
    if (previous) QWidget::setTabOrder(previous, w->widget_);
    previous = w->widget_;
  }
}

void TWinControl::SetTabStop(bool on) {
  tabStop_ = on;
  // A widget that takes no focus stays that way. One that does can still be focused with the mouse
  // when TabStop is off.
  if (widget_ && widget_->focusPolicy() != Qt::NoFocus)
    widget_->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

void TWinControl::SetFocus() {
  if (widget_) widget_->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::Focused() const { return widget_ && widget_->hasFocus(); }

TWinControl* TWinControl::FindFirstTabStop() const {
  for (TWinControl* w : tabList_) {
    // A hidden or disabled control is skipped together with all that lies inside it. A control
    // that is no stop itself is searched for one before its next sibling gets its turn.
    if (!w->Visible() || !w->Enabled() || !w->widget_) continue;
    if (w->tabStop_ && (w->widget_->focusPolicy() & Qt::TabFocus)) return w;
    if (TWinControl* inner = w->FindFirstTabStop()) return inner;
  }
  return nullptr;
}

void TWinControl::DoEnter() {
  if (!Loading()) OnEnter(this);
}

void TWinControl::DoExit() {
  if (!Loading()) OnExit(this);
}

// ---- widget --------------------------------------------------------------------------

QWidget* TWinControl::CreateWidget(QWidget* parentWidget) { return new TSurfaceWidget(this, parentWidget); }

void TWinControl::CreateHandle() {
  if (widget_) return;
  QWidget* parentWidget = nullptr;
  if (Parent()) {
    if (!Parent()->widget_) return;  // created with the parent's widget
    parentWidget = Parent()->widget_;
  }
  widget_ = CreateWidget(parentWidget);
  if (!widget_) return;
  HookWidget();
  InitWidget();
  for (TControl* c : controls_)
    if (c->IsWindowed()) static_cast<TWinControl*>(c)->CreateHandle();
  ApplyTabOrder();
}

void TWinControl::AdoptWidget(QWidget* widget) {
  if (!widget || widget_ || Parent())
    throw EInvalidOperation(Fmt("Control '%s' cannot adopt a widget", {Name()}));
  widget_ = widget;
  surface_->adopted = true;
  HookWidget();
  const QRect g = widget->geometry();
  TFlagScope<bool> placing(placing_, true);
  SetBounds(g.x(), g.y(), g.width(), g.height());
}

bool TWinControl::WidgetAdopted() const { return widget_ && surface_->adopted; }

void TWinControl::HookWidget() {
  const bool surface = dynamic_cast<TSurfaceWidget*>(widget_) != nullptr;
  auto* hook = new TWidgetHook(this, !surface);
  hook->setParent(widget_);
  widget_->installEventFilter(hook);
  surface_->hook = hook;
  // Qt deletes child widgets with their parent; the control must not keep a stale pointer.
  QObject::connect(widget_, &QObject::destroyed, hook, [this] { widget_ = nullptr; });
  if (!surface_->adopted && widget_->focusPolicy() != Qt::NoFocus)
    widget_->setFocusPolicy(tabStop_ ? Qt::StrongFocus : Qt::ClickFocus);
}

void TWinControl::InitWidget() {
  PlaceWidget();
  widget_->setEnabled(Enabled());
  // A new child widget already shows its parent's font; setting it again would announce a
  // font change, for which a combo box builds its drop-down list long before it is needed.
  const QFont font = ToQFont(*Font());
  if (!Parent() || !ParentFont() || widget_->font() != font) widget_->setFont(font);
  if (Cursor() != crDefault) ShowCursorOf(nullptr);
  if (const std::string& name = GivenName(); !name.empty() && widget_->accessibleName().isEmpty())
    widget_->setAccessibleName(ToQString(name));
  if (Parent()) widget_->setVisible(Visible());
}

const std::string& TWinControl::GivenName() const {
  return accessibleName_.empty() ? accessibleLabel_ : accessibleName_;
}

void TWinControl::Rename(std::string& name, const std::string& to) {
  if (name == to) return;
  const std::string old = GivenName();
  name = to;
  // A name that the program put on the widget itself stays.
  if (widget_ && widget_->accessibleName() == ToQString(old)) widget_->setAccessibleName(ToQString(GivenName()));
}

void TWinControl::SetAccessibleLabel(const std::string& name) { Rename(accessibleLabel_, name); }
void TWinControl::SetAccessibleName(const std::string& name) { Rename(accessibleName_, name); }

void TWinControl::DestroyHandle() {
  if (!widget_) return;
  if (!IsDestroying()) {
    PaintWaiting();
    SettleOwed(surface_->owed);  // the window's store goes with the widget
  }
  for (TControl* c : controls_)
    if (c->IsWindowed()) static_cast<TWinControl*>(c)->DestroyHandle();
  QWidget* w = widget_;
  widget_ = nullptr;
  if (surface_->hook) {
    w->removeEventFilter(surface_->hook);
    delete surface_->hook;
    surface_->hook = nullptr;
  }
  if (surface_->adopted) {
    surface_->adopted = false;  // the program's widget: it stays, with its connections
    return;
  }
  if (auto* s = dynamic_cast<TSurfaceWidget*>(w)) s->Detach();
  // Silenced rather than disconnected: destroyed() still reaches those that watch the widget
  // (Qt's accessibility cache forgets its interface by it).
  w->blockSignals(true);
  delete w;
}

// What can show of a child widget lies within its parent's. Qt's styles paint (and cache) a
// widget's whole face, so a control more than twice as large as its parent and the reach
// around it is handed to Qt cut down, along each axis, to a span whose edges still lie out
// of sight (at least kWidgetReach beyond the parent's) and whose centre is the control's
// own wherever that can show, or stays out of sight on its side: a border, a drop-down
// arrow or text at an edge, and a caption in the middle, show where they would. A control
// that holds others (a surface) keeps its top-left corner, as they paint in its
// coordinates; only its far edge is cut.
constexpr std::int64_t kWidgetReach = 64;
// A window is handed to Qt within this of the origin: Qt adds frame margins and screen
// offsets to a window's position in int, and nothing beyond a screen can show anyway.
constexpr int kWindowCoordLimit = 1 << 28;

namespace {
struct TSpan {
  std::int64_t Lo, Hi;
};

TSpan ShownSpan(std::int64_t lo, std::int64_t hi, std::int64_t room, bool keepStart) {
  const std::int64_t m = kWidgetReach, d = room + 2 * m;
  // No larger than twice the view and its reach: whole, as it costs no more than that.
  if (hi - lo <= 2 * d || (lo >= -m && hi <= room + m)) return {lo, hi};
  if (keepStart) return {lo, std::max(lo, std::min(hi, room + d))};
  if (hi <= -m || lo >= room + m) return {lo, lo + 2 * d};  // out of sight
  const std::int64_t twiceCentre = lo + hi;
  if (twiceCentre >= -2 * m && twiceCentre <= 2 * (room + m)) {
    std::int64_t width = std::min(hi - lo, 2 * d);
    if ((hi - lo - width) % 2) --width;  // cut as much from each end
    const std::int64_t cut = (hi - lo - width) / 2;
    return {lo + cut, hi - cut};
  }
  if (twiceCentre > 2 * (room + m)) {
    const std::int64_t l = std::max(lo, -d);
    return {l, std::min(hi, 2 * (room + m) + 2 - l)};
  }
  const std::int64_t h = std::min(hi, room + d);
  return {std::max(lo, -2 * m - 2 - h), h};
}
}  // namespace

QRect TWinControl::PlacedGeometry() const {
  const TRect b = WidgetBounds();
  const TPoint size = WidgetExtent();
  if (!Parent()) {
    auto at = [](int v) { return std::clamp(v, -kWindowCoordLimit, kWindowCoordLimit); };
    return QRect(at(b.Left), at(b.Top), std::clamp(size.X, 0, kMaxSurfaceSide),
                 std::clamp(size.Y, 0, kMaxSurfaceSide));
  }
  const QSize room = Parent()->PlacedGeometry().size();
  // A surface paints graphic controls in its own coordinates.
  const bool holds = !widget_ || dynamic_cast<TSurfaceWidget*>(widget_) || !controls_.empty();
  const TSpan x = ShownSpan(b.Left, std::int64_t{b.Left} + std::max(0, size.X), room.width(), holds);
  const TSpan y = ShownSpan(b.Top, std::int64_t{b.Top} + std::max(0, size.Y), room.height(), holds);
  auto extent = [](const TSpan& s) { return static_cast<int>(std::clamp<std::int64_t>(s.Hi - s.Lo, 0, QWIDGETSIZE_MAX)); };
  return QRect(ToQtCoord(x.Lo), ToQtCoord(y.Lo), extent(x), extent(y));
}

TPoint TWinControl::WidgetOffset() const {
  if (!Parent()) return {0, 0};
  const QRect g = PlacedGeometry();
  const TRect b = WidgetBounds();
  return {ClampToInt(std::int64_t{g.left()} - ToQtCoord(b.Left)), ClampToInt(std::int64_t{g.top()} - ToQtCoord(b.Top))};
}

void TWinControl::PlaceWidget() {
  if (!widget_ || surface_->adopted) return;
  TFlagScope<bool> placing(placing_, true);
  const QSize before = widget_->size();
  widget_->setGeometry(PlacedGeometry());
  if (widget_->size() != before) PlaceChildWidgets();
}

// The children's reach follows this control's placed size.
void TWinControl::PlaceChildWidgets() {
  for (TControl* c : controls_)
    if (c->IsWindowed()) {
      auto* w = static_cast<TWinControl*>(c);
      if (w->widget_ && w->widget_->geometry() != w->PlacedGeometry()) w->PlaceWidget();
    }
}

void TWinControl::WidgetMoved(const TRect& widgetRect) {
  // Only a top-level window is moved or sized by anyone but the control itself; where the
  // control placed it (within Qt's limits) is no change.
  const bool adopted = surface_->adopted;
  if (placing_ || (Parent() && !adopted)) return;
  if (!adopted) {
    const QRect placed = PlacedGeometry();
    if (widgetRect == ToTRect(placed)) return;
    // Where the place was cut to the window limit, the window system's nudge of a window
    // put there is no move either: the form keeps the position it was given.
    const TRect at = WidgetBounds();
    const bool cut = placed.x() != at.Left || placed.y() != at.Top;
    const bool near = std::abs(std::int64_t{widgetRect.Left} - placed.x()) <= kWidgetReach &&
                      std::abs(std::int64_t{widgetRect.Top} - placed.y()) <= kWidgetReach;
    if (cut && near && widgetRect.Width() == placed.width() && widgetRect.Height() == placed.height()) return;
  }
  const TRect b = adopted ? widgetRect : BoundsFromWidget(widgetRect);
  if (b == BoundsRect()) return;
  {
    TFlagScope<bool> placing(placing_, true);
    SetBounds(b.Left, b.Top, static_cast<int>(b.Width()), static_cast<int>(b.Height()));
  }
  if (BoundsRect() != b) PlaceWidget();  // the constraints refused that size
}

void TWinControl::BoundsUpdated() {
  if (!placing_) PlaceWidget();
  PlaceChildWidgets();
  ResizeSurface();
  AlignControls();
}

void TWinControl::FontChanged() {
  if (widget_ && !surface_->adopted) widget_->setFont(ToQFont(*Font()));
  TControl::FontChanged();
}

void TWinControl::ColorChanged() { TControl::ColorChanged(); }

void TWinControl::SysColorsChanged() {
  // The children hear it too, because windowed ones have surfaces of their own that are not
  // covered by the repaint of this one.
  for (std::size_t i = 0; i < controls_.size(); ++i) controls_[i]->SysColorsChanged();
  Invalidate();
}

void TWinControl::EnabledChanged() {
  if (widget_ && !surface_->adopted) widget_->setEnabled(Enabled());
  TControl::EnabledChanged();
}

void TWinControl::VisibleChanged() {
  if (widget_ && !surface_->adopted) widget_->setVisible(Visible());
}

void TWinControl::Loaded() {
  TControl::Loaded();
  // Every property is read by now, the children's too.
  // A control that read no order keeps its place; an order out of range goes last.
  const int n = static_cast<int>(tabList_.size());
  std::vector<std::pair<int, TWinControl*>> keyed;
  for (int i = 0; i < n; ++i) {
    const std::optional<int> read = tabList_[static_cast<std::size_t>(i)]->tabOrderRead_;
    keyed.emplace_back(!read ? i : *read >= 0 && *read < n ? *read : n, tabList_[static_cast<std::size_t>(i)]);
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (int i = 0; i < n; ++i) tabList_[static_cast<std::size_t>(i)] = keyed[static_cast<std::size_t>(i)].second;
  for (TWinControl* w : tabList_) w->tabOrderRead_.reset();
  ApplyTabOrder();
  if (Parent() && !widget_) {
    CreateHandle();
    Parent()->ApplyTabOrder();
  }
  AlignControls();
}

// ---- alignment -----------------------------------------------------------------------

namespace {
// Lays out the aligned, visible controls in the platform's order (top, bottom, left,
// right, client), each taking its share of what the earlier ones left; `subject` is laid
// out as if its bounds were `requested`.
template <class Place>
void LayOut(const std::vector<TControl*>& controls, TRect client, const TControl* subject, const TRect& requested,
            Place&& place) {
  // In a client area of 300 by 200, an alTop control 30 high gets (0, 0, 300, 30), an alLeft one
  // 50 wide then (0, 30, 50, 170) as left, top, width and height, and alClient the rest, (50, 30,
  // 250, 170). Within one kind, list order decides. alNone and alCustom are missing here and so
  // are not laid out.
  static constexpr TAlign kOrder[] = {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight,
                                      TAlign::alClient};
  // Earlier controls may take more than there is, which leaves a negative remainder; it counts as
  // 0.
  auto extent = [](std::int64_t v) { return static_cast<int>(std::max<std::int64_t>(v, 0)); };
  for (TAlign align : kOrder)
    for (TControl* c : controls) {
      if (c->Align() != align || !c->Visible()) continue;
      const TRect b = c == subject ? requested : c->BoundsRect();
      const int cw = extent(client.Width()), ch = extent(client.Height());
      // The size the alignment gives, within the control's constraints.
      int w = align == TAlign::alTop || align == TAlign::alBottom || align == TAlign::alClient ? cw : extent(b.Width());
      int h = align == TAlign::alLeft || align == TAlign::alRight || align == TAlign::alClient ? ch : extent(b.Height());
      // The constrained size is also what gets taken off the remainder. An alTop control with a
      // small MaxWidth still uses up the full strip, since just the height is subtracted.
      c->Constraints()->Apply(w, h);
      TRect r;
      switch (align) {
        case TAlign::alTop:
          r = Bounds(client.Left, client.Top, w, h);
          client.Top = SatAdd(client.Top, h);
          break;
        case TAlign::alBottom:
          r = Bounds(client.Left, SatSub(client.Bottom, h), w, h);
          client.Bottom = SatSub(client.Bottom, h);
          break;
        case TAlign::alLeft:
          r = Bounds(client.Left, client.Top, w, h);
          client.Left = SatAdd(client.Left, w);
          break;
        case TAlign::alRight:
          r = Bounds(SatSub(client.Right, w), client.Top, w, h);
          client.Right = SatSub(client.Right, w);
          break;
        // alClient takes nothing away, so several such controls lie over each other in the same
        // rectangle.
        default:
          r = Bounds(client.Left, client.Top, w, h);
          break;
      }
      place(c, r);
    }
}
}  // namespace

TRect TWinControl::AlignedBounds(const TControl* subject, const TRect& requested) const {
  // A trial run that moves nothing. The request comes back unchanged when the subject is hidden or
  // has an alignment that LayOut does not handle.
  TRect result = requested;
  LayOut(controls_, ClientRect(), subject, requested, [&](TControl* c, const TRect& r) {
    if (c == subject) result = r;
  });
  return result;
}

void TWinControl::AlignControls() {
  // Setting a child's bounds can lead back here, through a Resize handler for one; the running
  // layout is then left to finish.
  if (aligning_) return;
  TFlagScope<bool> aligning(aligning_, true);
  // A copy, because handlers that run during the layout may change the list being walked.
  const std::vector<TControl*> controls = controls_;
  LayOut(controls, ClientRect(), nullptr, TRect{}, [](TControl* c, const TRect& r) {
    c->SetBounds(r.Left, r.Top, static_cast<int>(r.Width()), static_cast<int>(r.Height()));
  });
  // Anchored controls come after the aligned ones and go by the full client area, not by what
  // alignment left. Holds is asked first, as a handler may have removed the control in the
  // meantime.
  for (TControl* c : controls)
    if (Holds(c)) c->FollowAnchors();
}

// ---- paint cycle ---------------------------------------------------------------------

TRect TWinControl::VisibleClientRect() const {
  const TRect client = ClientRect();
  if (!Parent()) return client.Intersected(Rect(0, 0, kMaxSurfaceSide, kMaxSurfaceSide));
  // What the ancestors let through, in this control's coordinates. If 300 pixels of the parent's
  // width are visible and this control starts at 250, the parent's right edge lies at 50, and no
  // more than 50 columns can show.
  return client.Intersected(ShiftedBy(Parent()->VisibleClientRect(), -std::int64_t{Left()}, -std::int64_t{Top()}));
}

TPoint TWinControl::SurfaceOrigin() const { return {surface_->area.Left, surface_->area.Top}; }

// The backing bitmap lies on the widget's device grid: its logical (0, 0) is client point
// `area`'s corner, so its device edges are those of the window.
TBitmap* TWinControl::ReadySurface() {
  SurfaceState& s = *surface_;
  TRect area = VisibleClientRect();
  if (area.IsEmpty()) area = TRect{};
  const TDeviceScale scale = TDeviceScale::Of(DeviceRatio(), {area.Left, area.Top});
  if (!s.allocated || s.area != area || s.backing.DeviceScale() != scale) {
    s.backing.SetDeviceScale(scale);
    s.backing.SetSize(static_cast<int>(area.Width()), static_cast<int>(area.Height()));
    s.area = area;
    s.allocated = true;
    s.invalid = QRegion(ToQRect(area));
    s.owed = QRegion();  // all is drawn again
  }
  return &s.backing;
}

TBitmap* TWinControl::Surface() {
  PaintWaiting();
  TBitmap* bitmap = ReadySurface();
  SettleOwed(surface_->owed);
  return bitmap;
}

TBitmap* TWinControl::SurfaceFor(const TRect& area) {
  PaintWaiting();
  TBitmap* bitmap = ReadySurface();
  const TRect part = area.Intersected(surface_->area);
  if (!part.IsEmpty()) SettleOwed(QRegion(ToQRect(part)));
  return bitmap;
}

const QImage* TWinControl::KeptStore() const {
  const SurfaceState& s = *surface_;
  if (!widget_ || !s.storeBits || !widget_->isWindow()) return nullptr;
  QBackingStore* store = widget_->backingStore();
  QPaintDevice* device = store ? store->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image) return nullptr;
  const auto* image = static_cast<const QImage*>(device);
  return image->constBits() == s.storeBits && image->size() == s.storeSize ? image : nullptr;
}

void TWinControl::SettleOwed(const QRegion& area, bool kept) {
  SurfaceState& s = *surface_;
  QRegion due = s.owed & area;
  if (due.isEmpty()) return;
  s.owed -= due;
  if (const QImage* store = kept ? KeptStore() : nullptr) {
    for (const QRect& q : due)
      for (int y = q.top(); y <= q.bottom(); ++y)
        std::memcpy(s.backing.ScanLine(y) + q.left(), store->constScanLine(y) + std::size_t{4} * q.left(),
                    std::size_t{4} * q.width());
    return;
  }
  // The store is gone, another, or painted over: the pixels are drawn again, as the paint
  // drew them into it (a paint now would have taken them back first, and what changed since
  // is invalid), but where they are to be drawn anew anyway (and never from within a paint).
  due -= s.invalid;
  if (s.rendering || due.isEmpty()) return;
  const TSysColorScope colors(WindowSysColors());
  TFlagScope<bool> rendering(s.rendering, true);
  PaintRegion(due, s.backing);
}

const QRegion& TWinControl::ChildWidgetRegion() const {
  std::optional<QRegion>& covered = surface_->children;
  if (covered) return *covered;
  covered.emplace();
  if (!widget_) return *covered;
  for (QObject* child : widget_->children())
    if (child->isWidgetType()) {
      const auto* w = static_cast<const QWidget*>(child);
      if (!w->isWindow() && !w->isHidden()) *covered += w->geometry();
    }
  return *covered;
}

bool TWinControl::RightToLeft() const {
  if (widget_) return widget_->layoutDirection() == Qt::RightToLeft;
  return QGuiApplication::layoutDirection() == Qt::RightToLeft;
}

double TWinControl::DeviceRatio() const {
  if (widget_) return ValidRatio(widget_->devicePixelRatioF());
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    if (const QScreen* screen = QGuiApplication::primaryScreen()) return ValidRatio(screen->devicePixelRatio());
  return 1;
}

void TWinControl::ResizeSurface() {
  if (surface_->allocated) ReadySurface();
  InvalidateRect(ClientRect());
}

void TWinControl::Invalidate() { InvalidateRect(ClientRect()); }

void TWinControl::InvalidateRect(const TRect& r) {
  const TRect area = r.Intersected(ClientRect());
  if (area.IsEmpty()) return;
  if (surface_->seeThrough) FollowSeeThrough();  // a child may have turned see-through
  const QRect q = ToQRect(area);
  QRegion& invalid = surface_->invalid;
  // A rectangle inside one that waits for its paint (a control that changes twice in one
  // event) has its paint asked for already.
  if (invalid.rectCount() == 1 && invalid.boundingRect().contains(q)) return;
  invalid += q;
  if (widget_) widget_->update(q);
}

void TWinControl::PresentRect(const TRect& r) {
  if (surface_->seeThrough) FollowSeeThrough();  // a child may have turned opaque
  const TRect area = r.Intersected(ClientRect());
  if (widget_ && !area.IsEmpty()) widget_->update(ToQRect(area));
}

void TWinControl::ForgetWaiting(const TControl* c) {
  std::vector<TGraphicControl*>& waiting = surface_->waiting;
  if (!waiting.empty()) waiting.erase(std::remove(waiting.begin(), waiting.end(), c), waiting.end());
}

void TWinControl::PaintWaiting(const QRegion* repainted) {
  SurfaceState& s = *surface_;
  if (s.waiting.empty()) return;
  const std::vector<TGraphicControl*> waiting = std::exchange(s.waiting, {});
  for (TGraphicControl* g : waiting) {
    if (!Holds(g)) continue;
    const QRect bounds = ToQRect(g->BoundsRect());
    if (repainted && (QRegion(bounds) - *repainted).isEmpty()) continue;
    g->Paint();
  }
}

void TWinControl::RenderInvalid() {
  PaintWaiting(&surface_->invalid);
  TBitmap* bitmap = ReadySurface();
  SurfaceState& s = *surface_;
  if (s.invalid.isEmpty()) return;
  const TSysColorScope colors(WindowSysColors());
  const QRegion region = s.invalid & ToQRect(Bounds(s.area.Left, s.area.Top, bitmap->Width(), bitmap->Height()));
  s.invalid = QRegion();
  if (!s.owed.isEmpty()) s.owed -= region;
  TFlagScope<bool> rendering(s.rendering, true);
  PaintRegion(region, s.backing);
}

void TWinControl::PaintStraight(QImage& store, const QRegion& region) {
  PaintWaiting(&surface_->invalid);
  ReadySurface();
  SurfaceState& s = *surface_;
  if (!s.owed.isEmpty() && !KeptStore()) SettleOwed(s.owed);
  const QRegion shown = region & ToQRect(s.area);
  const QRect reach = shown.boundingRect();
  // What is owed or invalid here is drawn into the store, but for what child widgets cover.
  const QRegion owedHere = s.owed.intersects(reach) ? s.owed & shown : QRegion();
  QRegion drawn = s.invalid.intersects(reach) ? (shown & s.invalid) + owedHere : owedHere;
  const QRegion& covered = ChildWidgetRegion();
  if (covered.intersects(drawn.boundingRect())) drawn -= covered;
  if (!s.invalid.isEmpty()) {
    s.invalid -= drawn;
    RenderInvalid();  // what stays invalid, beneath child widgets: into the backing bitmap as ever
  }
  auto* bits = const_cast<uchar*>(store.constBits());  // the paint's own pixels, never detached
  if (drawn != shown) {
    const QRegion copied = shown - drawn;
    SettleOwed(copied);
    for (const QRect& q : copied)
      for (int y = q.top(); y <= q.bottom(); ++y)
        std::memcpy(bits + static_cast<std::size_t>(y) * store.bytesPerLine() + std::size_t{4} * q.left(),
                    s.backing.ScanLine(y) + q.left(), std::size_t{4} * q.width());
  }
  if (drawn.isEmpty()) return;
  if (drawn != owedHere) s.owed += drawn;
  s.storeBits = store.constBits();
  s.storeSize = store.size();
  const TSysColorScope colors(WindowSysColors());
  s.storeView.Borrow(reinterpret_cast<TPixel*>(bits), store.width(), store.height());
  TFlagScope<bool> rendering(s.rendering, true);
  try {
    PaintRegion(drawn, s.storeView);
  } catch (...) {
    s.storeView.Borrow(nullptr, 0, 0);
    throw;
  }
  s.storeView.Borrow(nullptr, 0, 0);
}

void TWinControl::PaintInvalid() {
  // Kept aside because RenderInvalid empties it. The bitmap is up to date on return; the window
  // itself follows with Qt's next paint event.
  const QRegion pending = surface_->invalid;
  RenderInvalid();
  if (widget_ && !pending.isEmpty()) widget_->update(pending);
}

void TWinControl::PaintRegion(const QRegion& region, TBitmap& target) {
  if (region.isEmpty()) return;
  // Each visible graphic control paints the part of the region inside it that no opaque
  // control above it covers, the background what no opaque control covers; from the bottom
  // up, so where they overlap a control paints over those beneath. One Paint for each
  // rectangle of its part.
  struct TLayer {
    TGraphicControl* Control;
    QRegion Part;
  };
  const QRect reach = region.boundingRect();
  std::vector<TLayer> layers;
  for (TControl* c : controls_)
    if (!c->IsWindowed() && c->Visible() && ToQRect(c->BoundsRect()).intersects(reach))
      if (auto* g = dynamic_cast<TGraphicControl*>(c)) layers.push_back({g, {}});
  QRegion covered;  // by the opaque controls above the one at hand
  for (std::size_t i = layers.size(); i-- > 0;) {
    const QRect bounds = ToQRect(layers[i].Control->BoundsRect());
    layers[i].Part = region.rectCount() == 1 && covered.isEmpty() ? QRegion(reach & bounds) : (region & bounds) - covered;
    if (layers[i].Control->PaintsOpaque()) covered += bounds;
  }
  TBitmap* bitmap = &target;
  const TPoint at = SurfaceOrigin();
  const bool beneath = ShowsBeneath();
  for (const QRect& q : region - covered) {
    if (beneath)
      CopyBeneath(q, *bitmap);
    else
      PaintOwnBackground(q, *bitmap);
  }
  for (const TLayer& layer : layers)
    for (const QRect& q : layer.Part) {
      TGraphicControl* g = layer.Control;
      if (!Holds(g) || !g->Visible()) break;  // a paint before took it away
      TPaintScope scope(g->canvas_.get(), bitmap, ShiftedBy(ToTRect(q), -at.X, -at.Y));
      g->Paint();
    }
}

// ---- see-through surfaces -------------------------------------------------------------

bool TWinControl::SeeThrough() const { return surface_->seeThrough; }

void TWinControl::SetSeeThrough(bool on) {
  if (on == surface_->seeThrough) return;
  surface_->seeThrough = on;
  surface_->beneathKnown = QRegion();
  FollowSeeThrough();
  Invalidate();
}

bool TWinControl::ShowsBeneath() const {
  return surface_->seeThrough && widget_ && !widget_->isWindow() && !widget_->testAttribute(Qt::WA_OpaquePaintEvent) &&
         dynamic_cast<const TSurfaceWidget*>(widget_);
}

void TWinControl::FollowSeeThrough() {
  auto* surface = dynamic_cast<TSurfaceWidget*>(widget_);
  if (!surface) return;
  bool opaque = true;
  if (surface_->seeThrough && !surface->isWindow()) {
    QRegion open(ToQRect(ClientRect()));
    for (TControl* c : controls_)
      if (!c->IsWindowed() && c->Visible())
        if (const auto* g = dynamic_cast<const TGraphicControl*>(c); g && g->PaintsOpaque()) open -= ToQRect(c->BoundsRect());
    opaque = open.isEmpty();
  }
  if (surface->testAttribute(Qt::WA_OpaquePaintEvent) != opaque) surface->setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

namespace {
// Qt's 32-bit formats whose pixels read as 0xAARRGGBB; others are converted.
bool ReadsAsRgb32(QImage::Format format) {
  return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
         format == QImage::Format_ARGB32_Premultiplied;
}
}  // namespace

// The painter's device is a raster image for every paint of a widget (the window's store,
// or the image of a grab), and holds what Qt painted beneath the widget where this paint
// goes: the parent paints first. At a ratio that is not whole Qt's device clip and the
// surface's device edges may differ by a device pixel, so a logical pixel more is taken.
void TWinControl::TakeBeneath(const QPainter& painter, const QRegion& region) {
  TBitmap* backing = ReadySurface();
  SurfaceState& s = *surface_;
  const TDeviceScale scale = backing->DeviceScale();
  if (s.beneath.DeviceScale() != scale || s.beneath.Width() != backing->Width() || s.beneath.Height() != backing->Height()) {
    s.beneath.SetDeviceScale(scale);
    s.beneath.SetSize(backing->Width(), backing->Height());
    s.beneathKnown = QRegion();
  }
  const QRect held = ToQRect(s.area);
  QRegion part = region & held;
  if (scale.Ratio != std::floor(scale.Ratio)) {
    QRegion grown;
    for (const QRect& q : part) grown += q.adjusted(-1, -1, 1, 1);
    part = grown & held;
  }
  if (part.isEmpty()) return;
  s.invalid += part;  // drawn again over what lies beneath now
  const QPaintEngine* engine = painter.paintEngine();
  const QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
  const QTransform t = painter.deviceTransform();
  if (!device || device->devType() != QInternal::Image || t.type() > QTransform::TxScale || t.m11() != scale.Ratio ||
      t.m22() != scale.Ratio) {
    s.beneathKnown -= part;  // a device whose pixels cannot be read: the own background there
    return;
  }
  const auto& image = *static_cast<const QImage*>(device);
  const TPoint at = SurfaceOrigin();
  // Where the backing bitmap's device pixel (0, 0) lies in the image.
  const QPoint origin(static_cast<int>(std::floor(t.dx() + 0.5) + DeviceEdge(at.X, scale.Ratio)),
                      static_cast<int>(std::floor(t.dy() + 0.5) + DeviceEdge(at.Y, scale.Ratio)));
  const QRect pixels(0, 0, s.beneath.DeviceWidth(), s.beneath.DeviceHeight());
  for (const QRect& q : part) {
    const QRect cells = ToQRect(scale.Map(ShiftedBy(ToTRect(q), -at.X, -at.Y))) & pixels;
    const QRect source = cells.translated(origin) & image.rect();
    if (source.isEmpty()) continue;
    const QRect target = source.translated(-origin);
    const QImage converted = ReadsAsRgb32(image.format()) ? QImage() : image.copy(source).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < target.height(); ++y) {
      const auto* from = converted.isNull()
                             ? reinterpret_cast<const TPixel*>(image.constScanLine(source.top() + y)) + source.left()
                             : reinterpret_cast<const TPixel*>(converted.constScanLine(y));
      TPixel* to = s.beneath.ScanLine(target.top() + y) + target.left();
      for (int x = 0; x < target.width(); ++x) to[x] = from[x] | 0xFF000000u;  // the suite's pixels are opaque
    }
  }
  s.beneathKnown += part;
}

void TWinControl::CopyBeneath(const QRect& area, TBitmap& target) {
  SurfaceState& s = *surface_;
  const TDeviceScale scale = target.DeviceScale();
  const bool held = s.beneath.DeviceScale() == scale && s.beneath.DeviceWidth() == target.DeviceWidth() &&
                    s.beneath.DeviceHeight() == target.DeviceHeight();
  const QRegion known = held ? s.beneathKnown & area : QRegion();
  const TPoint at = SurfaceOrigin();
  const QRect pixels(0, 0, target.DeviceWidth(), target.DeviceHeight());
  for (const QRect& q : known) {
    const QRect device = ToQRect(scale.Map(ShiftedBy(ToTRect(q), -at.X, -at.Y))) & pixels;
    for (int y = device.top(); y <= device.bottom(); ++y)
      std::memcpy(target.ScanLine(y) + device.left(), s.beneath.ScanLine(y) + device.left(),
                  sizeof(TPixel) * static_cast<std::size_t>(device.width()));
  }
  // Before a paint showed what lies beneath: the control's own background.
  for (const QRect& q : QRegion(area) - known) PaintOwnBackground(q, target);
}

void TWinControl::PaintOwnBackground(const QRect& area, TBitmap& target) {
  const TPoint at = SurfaceOrigin();
  TSurfaceCanvas& canvas = surface_->background;
  canvas.Attach(&target, {-at.X, -at.Y}, ShiftedBy(ToTRect(area), -at.X, -at.Y));
  try {
    PaintBackground(&canvas, ToTRect(area));
  } catch (...) {
    canvas.Detach();
    throw;
  }
  canvas.Detach();
}

void TWinControl::PaintBackground(TCanvas* canvas, const TRect& area) {
  canvas->Brush()->SetColor(Color());
  canvas->Brush()->SetStyle(TBrushStyle::bsSolid);
  canvas->FillRect(area);
}

// ---- mouse routing -------------------------------------------------------------------

TControl* TWinControl::ControlAtPos(TPoint p, bool allowDisabled) const {
  // From the end, so the topmost control wins. Windowed children are passed over, since Qt
  // delivers their events to their own widgets.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* c = *it;
    if (!c->IsWindowed() && c->Visible() && (allowDisabled || c->Enabled()) && c->BoundsRect().Contains(p)) return c;
  }
  return nullptr;
}

namespace {
// `target` has to be the surface itself or a direct child of it, as one offset is subtracted.
TPoint LocalTo(const TControl* target, const TControl* surface, TPoint p) {
  if (target == surface) return p;
  return TPoint{SatSub(p.X, target->Left()), SatSub(p.Y, target->Top())};
}
bool AnyButton(TShiftState shift) { return shift.Contains(ssLeft) || shift.Contains(ssRight) || shift.Contains(ssMiddle); }
}  // namespace

void TWinControl::ShowCursorOf(const TControl* c) {
  if (!widget_) return;
  // Three steps: the cursor of `c`, then this control's own, then that of the parent widget.
  TCursor cursor = c ? c->Cursor() : crDefault;
  if (cursor == crDefault) cursor = Cursor();
  if (const auto shape = CursorShapeOf(cursor))
    widget_->setCursor(*shape);
  else
    widget_->unsetCursor();  // the parent widget's
}

void TWinControl::SurfaceMouseDown(TMouseButton button, TShiftState shift, TPoint p) {
  SurfaceState& s = *surface_;
  // With a button already held, a second press goes to the same control, wherever the pointer is
  // by now.
  TControl* target = s.captured;
  if (!target || !Holds(target)) {
    target = ControlAtPos(p);
    if (!target) target = this;
    SetMouseControl(target);
    if (!Holds(target)) return;  // a handler of the pointer's arrival freed it
    s.captured = target;
  }
  const bool doubleClick = shift.Contains(ssDouble);
  // An automatic drag takes the left press: the control sees no press of its own.
  if (button == TMouseButton::mbLeft && target->DragMode() == TDragMode::dmAutomatic) {
    s.clickTarget = nullptr;
    target->BeginDrag(true);
    return;
  }
  // Qt reports a double click in place of the second press. The first release has already clicked,
  // so the second must not: the handlers see MouseDown, Click, MouseUp, then MouseDown, DblClick,
  // MouseUp.
  if (button == TMouseButton::mbLeft) s.clickTarget = doubleClick ? nullptr : target;
  const TPoint local = LocalTo(target, this, p);
  target->MouseDown(button, shift, local.X, local.Y);
  if (doubleClick && Holds(target)) target->DblClick();
}

void TWinControl::SurfaceMouseMove(TShiftState shift, TPoint p) {
  SurfaceState& s = *surface_;
  // A captured control gets the moves even when the pointer is outside it, so its coordinates can
  // be negative or past its size.
  TControl* target = s.captured && Holds(s.captured) ? s.captured : nullptr;
  if (!target) {
    TControl* under = ControlAtPos(p);
    SetMouseControl(under ? under : this);
    target = under && Holds(under) ? under : this;
  }
  const TPoint local = LocalTo(target, this, p);
  target->MouseMove(shift, local.X, local.Y);
}

void TWinControl::SurfaceMouseUp(TMouseButton button, TShiftState shift, TPoint p) {
  SurfaceState& s = *surface_;
  TControl* target = s.captured && Holds(s.captured) ? s.captured : nullptr;
  if (!target) target = ControlAtPos(p) ? ControlAtPos(p) : this;
  // A click needs press and release on one control. For a control 80 wide, a release at local x =
  // 90 still reaches it through the capture but fails the test below, so there is a MouseUp and no
  // Click.
  const bool click = button == TMouseButton::mbLeft && s.clickTarget == target;
  if (button == TMouseButton::mbLeft) s.clickTarget = nullptr;
  // `shift` names the buttons still down, so the capture lasts until the last one is released. It
  // is dropped before the handlers run, which may open a window or free the control.
  if (!AnyButton(shift)) s.captured = nullptr;
  const TPoint local = LocalTo(target, this, p);
  // The platform clicks before it reports the release.
  if (click && local.X >= 0 && local.Y >= 0 && local.X < target->Width() && local.Y < target->Height())
    target->Click();
  if (Holds(target)) target->MouseUp(button, shift, local.X, local.Y);
  if (!s.captured) {
    // The pointer may have been carried out of the window while the button was held.
    const bool inside = ClientRect().Contains(p);
    TControl* under = ControlAtPos(p);
    SetMouseControl(under ? under : inside ? this : FindDragTarget(ClientToScreen(p), false));
  }
}

void TWinControl::SurfaceMouseLeave() {
  // A popup takes the pointer's events while it is open; the pointer is placed anew when
  // it closes.
  if (surface_->captured || QApplication::activePopupWidget()) return;
  // Left alone when the pointer has already been placed on some other control, whose state this
  // widget must not clear.
  if (gMouseControl == this || (gMouseControl && gMouseControl->Parent() == this && !gMouseControl->IsWindowed()))
    SetMouseControl(nullptr);
}

void TWinControl::CancelMouseCapture() {
  // With both cleared, the release that follows goes to the control under the pointer and makes no
  // click.
  surface_->captured = nullptr;
  surface_->clickTarget = nullptr;
}

bool TWinControl::SurfaceContextMenu(TPoint p, TPoint screen, bool keyboard) {
  // A request passed on from a child widget stands over that child, never over a graphic
  // control hidden beneath it.
  TControl* target = keyboard || (widget_ && widget_->childAt(ToQtCoord(p.X), ToQtCoord(p.Y))) ? nullptr : ControlAtPos(p);
  if (target) {
    const TPoint local = LocalTo(target, this, p);
    if (target->ContextPopup(local, screen)) return true;
  }
  // After the graphic control has declined, the surface's own handler and menu get their turn.
  // False lets the event travel on to the parent widget.
  return ContextPopup(keyboard ? TPoint{-1, -1} : p, screen);
}

void TWinControl::SurfaceToolTip(TPoint p, TPoint screen) {
  TControl* under = widget_ && widget_->childAt(ToQtCoord(p.X), ToQtCoord(p.Y)) ? nullptr : ControlAtPos(p, true);
  // Qt hides the tooltip when the pointer leaves this area, so it is that of the control the hint
  // belongs to. Disabled graphic controls are included above and show their hints too.
  const TRect area = under ? under->BoundsRect() : ClientRect();
  ShowHintOf(under ? under : this, widget_, ToQRect(area), screen);
}

// ---- TSurfaceWidget ------------------------------------------------------------------

TSurfaceWidget::TSurfaceWidget(TWinControl* control, QWidget* parent) : QWidget(parent), control_(control) {
  accessibility::InstallFactory();
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

TSurfaceWidget::~TSurfaceWidget() = default;

void TSurfaceWidget::paintEvent(QPaintEvent* event) {
  if (!control_) return;
  if (isWindow()) PrefaultWindowStore();
  if (QImage* store = OwnStore()) {
    try {
      control_->PaintStraight(*store, event->region());
    } catch (const std::exception& e) {
      HandleException(e);
    }
    return;
  }
  // A see-through surface draws over what Qt painted beneath it, which the painter's device
  // holds before anything of this paint is drawn.
  std::optional<QPainter> beneath;
  try {
    control_->SettleOwed(event->region());
    if (control_->ShowsBeneath()) control_->TakeBeneath(beneath.emplace(this), event->region());
    control_->RenderInvalid();
  } catch (const std::exception& e) {
    HandleException(e);
  }
  TBitmap* surface = control_->ReadySurface();
  const TPoint at = control_->SurfaceOrigin();
  if (!beneath) beneath.emplace(this);
  QPainter& painter = *beneath;
  if (!surface->DeviceScale().IsUnit()) return PaintDevicePixels(painter, event->region(), *surface, at);
  QImage image = surface->AsImage();
  const QPoint offset(ToQtCoord(at.X), ToQtCoord(at.Y));
  for (const QRect& r : event->region()) {
    const QRect inside = r & image.rect().translated(offset);
    if (inside != r) painter.fillRect(r, Qt::black);
    if (!inside.isEmpty()) painter.drawImage(inside, image, inside.translated(-offset));
  }
}

// The window's store when this paint goes into it pixel for pixel: the window's own paint
// at a ratio of 1 into a store of 32-bit pixels of the window's size, which the backing
// bitmap matches. Null for other paints (a grab, a child widget, another ratio).
QImage* TSurfaceWidget::OwnStore() {
  if (!isWindow()) return nullptr;
  QPoint offset;
  QPaintDevice* device = redirected(&offset);
  QBackingStore* store = backingStore();
  if (!device || !store || device != store->paintDevice() || offset != QPoint() || device->devType() != QInternal::Image)
    return nullptr;
  auto* image = static_cast<QImage*>(device);
  const TBitmap* surface = control_->ReadySurface();
  if ((image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied) ||
      image->devicePixelRatio() != 1 || image->bytesPerLine() != qsizetype{4} * image->width() ||
      !surface->DeviceScale().IsUnit() || control_->SurfaceOrigin() != TPoint{} ||
      surface->DeviceWidth() != image->width() || surface->DeviceHeight() != image->height())
    return nullptr;
  return image;
}

// A child widget that moves, grows or shows paints over what lies beneath it, so the store
// gives up what it alone holds there first. Qt may have moved a child's pixels in the store
// already when it reports the move: those are drawn again.
void TSurfaceWidget::childEvent(QChildEvent* event) {
  QWidget::childEvent(event);
  if (!event->child()->isWidgetType()) return;
  if (event->added()) event->child()->installEventFilter(this);
  if (control_) control_->surface_->children.reset();
}

bool TSurfaceWidget::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  const bool moved = type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show;
  if (control_ && (moved || type == QEvent::Hide) && watched->isWidgetType() && watched->parent() == this) {
    control_->surface_->children.reset();
    const auto* child = static_cast<QWidget*>(watched);
    if (moved && !child->isWindow()) {
      try {
        control_->SettleOwed(child->geometry(), type != QEvent::Move);
      } catch (const std::exception& e) {
        HandleException(e);
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

// At a device pixel ratio the painter works in device pixels of the widget, and each
// rectangle of the region is copied from the backing bitmap pixel for pixel: the device
// pixels Qt may show for it, a pixel more on each side than its rounded edges.
void TSurfaceWidget::PaintDevicePixels(QPainter& painter, const QRegion& region, TBitmap& surface, TPoint at) {
  const double ratio = surface.DeviceScale().Ratio;
  painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
  const QImage image(reinterpret_cast<const uchar*>(surface.ScanLine(0)), surface.DeviceWidth(),
                     surface.DeviceHeight(), static_cast<qsizetype>(surface.DeviceWidth()) * 4, QImage::Format_RGB32);
  const QPoint offset(ToQtCoord(DeviceEdge(at.X, ratio)), ToQtCoord(DeviceEdge(at.Y, ratio)));
  const QRect held = image.rect().translated(offset);
  for (const QRect& r : region) {
    const QRect device(QPoint(ToQtCoord(DeviceEdge(r.left(), ratio) - 1), ToQtCoord(DeviceEdge(r.top(), ratio) - 1)),
                       QPoint(ToQtCoord(DeviceEdge(std::int64_t{r.right()} + 1, ratio)),
                              ToQtCoord(DeviceEdge(std::int64_t{r.bottom()} + 1, ratio))));
    const QRect inside = device & held;
    if (inside != device) painter.fillRect(device, Qt::black);
    if (!inside.isEmpty()) painter.drawImage(inside.topLeft(), image, inside.translated(-offset));
  }
}

// A window's backing store is new memory after every resize, which the first copy into
// it would fault in page by page.
void TSurfaceWidget::PrefaultWindowStore() {
  QBackingStore* store = backingStore();
  QPaintDevice* device = store ? store->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image) return;
  auto* pixels = static_cast<QImage*>(device);
  // constBits, because bits() could detach the image and copy its pixels to other memory.
  const uchar* bits = pixels->constBits();
  if (bits == prefaulted_) return;
  prefaulted_ = bits;
  PrefaultPages(const_cast<uchar*>(bits), static_cast<std::size_t>(pixels->sizeInBytes()));
}

// A form's window takes its palette from the application or from the widget that hosts it;
// the form tells its controls.
void TSurfaceWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Just the top-level control answers, and SysColorsChanged carries the news down the tree. Child
  // widgets receive the same Qt event, and answering there too would repeat the work at each
  // level.
  if (event->type() != QEvent::PaletteChange || !control_ || control_->Parent()) return;
  try {
    control_->SysColorsChanged();
  } catch (const std::exception& e) {
    HandleException(e);
  }
}

void TSurfaceWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Reports changes of either origin; WidgetMoved sorts out those the control made itself.
  if (control_) control_->WidgetMoved(ToTRect(geometry()));
}

void TSurfaceWidget::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (control_) control_->WidgetMoved(ToTRect(geometry()));
}

bool TSurfaceWidget::event(QEvent* event) {
  // A window that becomes another's child keeps no store of its own; a new native window
  // brings a new store.
  if (event->type() == QEvent::ParentAboutToChange && control_) {
    try {
      control_->SettleOwed(rect());
    } catch (const std::exception& e) {
      HandleException(e);
    }
  }
  if (event->type() == QEvent::WinIdChange && control_) control_->surface_->storeBits = nullptr;
  if (event->type() == QEvent::ParentChange && control_) control_->FollowSeeThrough();  // a window shows nothing through
  if (event->type() == QEvent::ToolTip && control_) {
    auto* e = static_cast<QHelpEvent*>(event);
    try {
      control_->SurfaceToolTip(ToTPoint(QPointF(e->pos())), ToTPoint(QPointF(e->globalPos())));
    } catch (const std::exception& ex) {
      HandleException(ex);
    }
    return true;
  }
  return QWidget::event(event);
}

void TSurfaceWidget::contextMenuEvent(QContextMenuEvent* event) {
  if (!control_) return;
  const bool keyboard = event->reason() == QContextMenuEvent::Keyboard;
  bool taken = false;
  try {
    taken = control_->SurfaceContextMenu(ToTPoint(QPointF(event->pos())), ToTPoint(QPointF(event->globalPos())), keyboard);
  } catch (const std::exception& e) {
    HandleException(e);
    // A request whose handler failed counts as taken, so that no parent's menu opens on top of the
    // error.
    taken = true;
  }
  if (!taken) event->ignore();  // the parent widget may offer its menu
}

void TSurfaceWidget::Press(QMouseEvent* event, bool doubleClick) {
  if (!control_) return;
  NotePointer(event->globalPosition());
  const auto button = MouseButtonOf(event->button());
  // NotePointer comes before this test, so a button without a counterpart still updates the known
  // position.
  if (!button) return;
  TShiftState shift = ShiftStateOf(event->modifiers(), event->buttons());
  if (doubleClick) shift.Include(ssDouble);
  const TPoint p = ToTPoint(event->position());
  try {
    control_->SurfaceMouseDown(*button, shift, p);
  } catch (const std::exception& e) {
    HandleException(e);
  }
}

void TSurfaceWidget::mousePressEvent(QMouseEvent* event) { Press(event, false); }
void TSurfaceWidget::mouseDoubleClickEvent(QMouseEvent* event) { Press(event, true); }

void TSurfaceWidget::mouseMoveEvent(QMouseEvent* event) {
  if (!control_) return;
  NotePointer(event->globalPosition());
  const TPoint p = ToTPoint(event->position());
  try {
    control_->SurfaceMouseMove(ShiftStateOf(event->modifiers(), event->buttons()), p);
  } catch (const std::exception& e) {
    HandleException(e);
  }
}

void TSurfaceWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (!control_) return;
  NotePointer(event->globalPosition());
  const auto button = MouseButtonOf(event->button());
  if (!button) return;
  const TPoint p = ToTPoint(event->position());
  try {
    control_->SurfaceMouseUp(*button, ShiftStateOf(event->modifiers(), event->buttons()), p);
  } catch (const std::exception& e) {
    HandleException(e);
  }
}

void TSurfaceWidget::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  if (control_) control_->SurfaceMouseLeave();
}

// ---- published properties ------------------------------------------------------------

TPropInfo ControlProp(std::string_view name) {
  using C = TControl;
  using W = TWinControl;
  // One definition per property, which the class tables pick by name. TabOrder, TabStop, OnEnter
  // and OnExit go through TWinControl's members, so a class that is not windowed must not list
  // them.
  constexpr std::int64_t kTrue = 1, kFalse = 0;
  if (name == "Align") return EnumProp<C>("Align", AlignInfo(), &C::Align, &C::SetAlign).WithDefault(std::int64_t{0});
  if (name == "Anchors")
    return SetProp<C>("Anchors", AnchorKindInfo(), &C::Anchors, &C::SetAnchors)
        .WithDefault(static_cast<std::int64_t>(TAnchors{TAnchorKind::akLeft, TAnchorKind::akTop}.Bits()));
  if (name == "Caption") return StringProp<C>("Caption", &C::Caption, &C::SetCaption).WithDefault(std::string());
  if (name == "Constraints") return ObjectProp<C, TSizeConstraints>("Constraints", &C::Constraints);
  if (name == "Cursor")
    return OrdinalProp<C>("Cursor", TTypeKind::Integer, &C::Cursor, &C::SetCursor)
        .WithIdents(CursorIdents())
        .WithDefault(std::int64_t{crDefault});
  if (name == "DragCursor")
    return OrdinalProp<C>("DragCursor", TTypeKind::Integer, &C::DragCursor, &C::SetDragCursor)
        .WithIdents(CursorIdents())
        .WithDefault(std::int64_t{crDrag});
  if (name == "DragKind")
    return EnumProp<C>("DragKind", DragKindInfo(), &C::DragKind, &C::SetDragKind).WithDefault(std::int64_t{0});
  if (name == "DragMode")
    return EnumProp<C>("DragMode", DragModeInfo(), &C::DragMode, &C::SetDragMode).WithDefault(std::int64_t{0});
  if (name == "HelpContext") return IntProp<C>("HelpContext", &C::HelpContext, &C::SetHelpContext).WithDefault(std::int64_t{0});
  if (name == "HelpKeyword")
    return StringProp<C>("HelpKeyword", &C::HelpKeyword, &C::SetHelpKeyword).WithDefault(std::string());
  if (name == "HelpType")
    return EnumProp<C>("HelpType", HelpTypeInfo(), &C::HelpType, &C::SetHelpType)
        .WithDefault(std::int64_t{static_cast<int>(THelpType::htContext)});
  // Not stored while the colour is the parent's: reading it back would call SetColor, which turns
  // ParentColor off. Font and ShowHint carry the same condition for the same reason.
  if (name == "Color")
    return ColorProp<C>("Color", &C::Color, &C::SetColor)
        .StoredIf([](const TPersistent& o) { return !As<C>(o).ParentColor(); })
        .WithDefault(std::int64_t{clWindow});
  if (name == "Enabled") return BoolProp<C>("Enabled", &C::Enabled, &C::SetEnabled).WithDefault(kTrue);
  if (name == "Font")
    return ObjectProp<C, TFont>("Font", &C::Font).StoredIf([](const TPersistent& o) { return !As<C>(o).ParentFont(); });
  if (name == "Hint") return StringProp<C>("Hint", &C::Hint, &C::SetHint).WithDefault(std::string());
  if (name == "ParentColor") return BoolProp<C>("ParentColor", &C::ParentColor, &C::SetParentColor).WithDefault(kTrue);
  if (name == "ParentFont") return BoolProp<C>("ParentFont", &C::ParentFont, &C::SetParentFont).WithDefault(kTrue);
  if (name == "ParentShowHint")
    return BoolProp<C>("ParentShowHint", &C::ParentShowHint, &C::SetParentShowHint).WithDefault(kTrue);
  if (name == "PopupMenu") return ComponentProp<C>("PopupMenu", &C::PopupMenu, &C::SetPopupMenu);
  if (name == "ShowHint")
    return BoolProp<C>("ShowHint", &C::ShowHint, &C::SetShowHint).StoredIf([](const TPersistent& o) {
      return !As<C>(o).ParentShowHint();
    });
  if (name == "Visible") return BoolProp<C>("Visible", &C::Visible, &C::SetVisible).WithDefault(kTrue);
  if (name == "TabOrder") return IntProp<W>("TabOrder", &W::TabOrder, &W::SetTabOrder).WithDefault(std::int64_t{-1});
  if (name == "TabStop") return BoolProp<W>("TabStop", &W::TabStop, &W::SetTabStop).WithDefault(kFalse);
  if (name == "OnClick") return EventProp<C>("OnClick", &C::OnClick);
  if (name == "OnContextPopup") return EventProp<C>("OnContextPopup", &C::OnContextPopup);
  if (name == "OnDblClick") return EventProp<C>("OnDblClick", &C::OnDblClick);
  if (name == "OnDragDrop") return EventProp<C>("OnDragDrop", &C::OnDragDrop);
  if (name == "OnDragOver") return EventProp<C>("OnDragOver", &C::OnDragOver);
  if (name == "OnEndDock") return EventProp<C>("OnEndDock", &C::OnEndDock);
  if (name == "OnEndDrag") return EventProp<C>("OnEndDrag", &C::OnEndDrag);
  if (name == "OnStartDock") return EventProp<C>("OnStartDock", &C::OnStartDock);
  if (name == "OnStartDrag") return EventProp<C>("OnStartDrag", &C::OnStartDrag);
  if (name == "OnMouseDown") return EventProp<C>("OnMouseDown", &C::OnMouseDown);
  if (name == "OnMouseMove") return EventProp<C>("OnMouseMove", &C::OnMouseMove);
  if (name == "OnMouseUp") return EventProp<C>("OnMouseUp", &C::OnMouseUp);
  if (name == "OnMouseEnter") return EventProp<C>("OnMouseEnter", &C::OnMouseEnter);
  if (name == "OnMouseLeave") return EventProp<C>("OnMouseLeave", &C::OnMouseLeave);
  if (name == "OnResize") return EventProp<C>("OnResize", &C::OnResize);
  if (name == "OnEnter") return EventProp<W>("OnEnter", &W::OnEnter);
  if (name == "OnExit") return EventProp<W>("OnExit", &W::OnExit);
  // A misspelt name in a class table shows up here, when that table is first built.
  throw EInvalidOperation(Fmt("No published control property named %s", {name}));
}

}  // namespace qtk
