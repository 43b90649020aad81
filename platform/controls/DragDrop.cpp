#include "DragDrop.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cstdlib>
#include <memory>

#include "InputState.h"
#include "QtBridge.h"

namespace qtk {

TCursor TDragObject::GetDragCursor(bool accepted, int x, int y) const {
  (void)x;
  (void)y;
  return accepted ? crDrag : crNoDrop;
}

TCursor TDragControlObject::GetDragCursor(bool accepted, int x, int y) const {
  (void)x;
  (void)y;
  return accepted ? control_->DragCursor() : crNoDrop;
}

namespace {

// The drag under way. While it waits for its threshold, the pointer's events pass; once it
// has begun, it takes them all (the application's event filter) until the release, and the
// pointer shows the drag cursor.
class TDragSession final : public QObject {
 public:
  TDragSession(TControl* source, TDragObject* given, int threshold, TPoint origin)
      : source_(source), threshold_(threshold), origin_(origin), last_(origin) {
    if (given) {
      object_ = given;
      sourceArg_ = given;
    } else {
      own_ = std::make_unique<TDragControlObject>(source);
      object_ = own_.get();
      sourceArg_ = source;
    }
  }

  TControl* Source() const { return source_; }

  bool eventFilter(QObject* watched, QEvent* event) override {
    (void)watched;
    try {
      return Filter(event);
    } catch (const std::exception& e) {
      HandleException(e);
      return true;
    }
  }

  void Begin() {
    if (begun_) return;
    begun_ = true;
    QApplication::setOverrideCursor(QCursor(CursorShapeOf(crNoDrop).value_or(Qt::ArrowCursor)));
    cursorSet_ = true;
    MoveTo(last_);
  }

  // Ends the drag: the release (drop) or a cancel.
  void Finish(bool drop);

  // A control is going away.
  void Forget(TControl* c) {
    if (target_ == c) target_ = nullptr;
    if (source_ == c) {
      source_ = nullptr;
      if (own_) sourceArg_ = nullptr;
      Finish(false);
    }
  }

 private:
  bool Filter(QEvent* event) {
    if (finished_) return false;
    // A dialog or a menu that opened takes the pointer: the drag is over.
    if (begun_ && (QApplication::activeModalWidget() || QApplication::activePopupWidget())) {
      Finish(false);
      return false;
    }
    switch (event->type()) {
      case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        NotePointer(e->globalPosition());
        last_ = ToTPoint(e->globalPosition());
        if (!begun_) {
          if (std::abs(std::int64_t{last_.X} - origin_.X) < threshold_ &&
              std::abs(std::int64_t{last_.Y} - origin_.Y) < threshold_)
            return false;
          Begin();
          return true;
        }
        MoveTo(last_);
        return true;
      }
      case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        NotePointer(e->globalPosition());
        last_ = ToTPoint(e->globalPosition());
        // A release before the drag began is an ordinary one: the control clicks.
        const bool begun = begun_;
        if (begun) MoveTo(last_);
        Finish(begun);
        return begun;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::ContextMenu:
        return begun_;
      case QEvent::KeyPress:
        if (begun_ && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
          Finish(false);
          return true;
        }
        return false;
      default:
        return false;
    }
  }

  bool Over() const { return finished_; }

  // The pointer is at the screen point `p`: the control under it hears the drag come,
  // move and go, and its answer picks the cursor.
  void MoveTo(TPoint p) {
    TControl* under = FindDragTarget(p, false);
    SetMouseControl(under);
    if (Over()) return;
    if (under != target_) {
      if (TControl* old = target_) {
        const TPoint at = old->ScreenToClient(p);
        bool ignored = false;
        old->DragOver(sourceArg_, at.X, at.Y, TDragState::dsDragLeave, ignored);
        if (Over()) return;
      }
      target_ = under;
      if (target_) {
        const TPoint at = target_->ScreenToClient(p);
        bool ignored = false;
        target_->DragOver(sourceArg_, at.X, at.Y, TDragState::dsDragEnter, ignored);
        if (Over()) return;
      }
    }
    accepted_ = false;
    if (target_) {
      targetPos_ = target_->ScreenToClient(p);
      bool accept = false;
      target_->DragOver(sourceArg_, targetPos_.X, targetPos_.Y, TDragState::dsDragMove, accept);
      if (Over()) return;
      accepted_ = accept && target_;
    }
    const TCursor cursor = object_->GetDragCursor(accepted_, targetPos_.X, targetPos_.Y);
    QApplication::changeOverrideCursor(QCursor(CursorShapeOf(cursor).value_or(Qt::ArrowCursor)));
  }

  TControl* source_;
  std::unique_ptr<TDragControlObject> own_;
  TDragObject* object_ = nullptr;
  TObject* sourceArg_ = nullptr;  // what the handlers get as Source
  int threshold_;
  TPoint origin_;
  TPoint last_;
  bool begun_ = false;
  bool finished_ = false;
  bool cursorSet_ = false;
  TControl* target_ = nullptr;
  bool accepted_ = false;
  TPoint targetPos_;
};

TDragSession* gDrag = nullptr;

// A finished session is freed when the next one finishes (or at exit): it may finish inside
// its own event filter, which must not free it.
std::unique_ptr<TDragSession>& Retired() {
  static std::unique_ptr<TDragSession> retired;
  return retired;
}

void TDragSession::Finish(bool drop) {
  if (finished_) return;
  finished_ = true;
  qApp->removeEventFilter(this);
  if (cursorSet_) QApplication::restoreOverrideCursor();
  // The press that started the drag ends here: its release never reaches the surface (a
  // drag that never began lets it through, as an ordinary release).
  if (source_ && begun_) {
    TWinControl* surface = source_->IsWindowed() ? static_cast<TWinControl*>(source_) : source_->Parent();
    if (surface) surface->CancelMouseCapture();
  }
  TControl* dropTarget = nullptr;
  if (begun_ && target_) {
    if (drop && accepted_) {
      target_->DragDrop(sourceArg_, targetPos_.X, targetPos_.Y);
      dropTarget = target_;  // still there unless the handler freed it
    } else {
      bool ignored = false;
      target_->DragOver(sourceArg_, targetPos_.X, targetPos_.Y, TDragState::dsDragLeave, ignored);
    }
  }
  const TPoint at = target_ ? targetPos_ : source_ ? source_->ScreenToClient(last_) : last_;
  if (source_) source_->DoEndDrag(dropTarget && dropTarget == target_ ? dropTarget : nullptr, at.X, at.Y);
  if (gDrag == this) gDrag = nullptr;
  Retired().reset(this);
}

}  // namespace

TControl* DragControl() { return gDrag ? gDrag->Source() : nullptr; }

void TControl::BeginDrag(bool immediate, int threshold) {
  if (DragKind() == TDragKind::dkDock)
    throw EInvalidOperation(Fmt("Control '%s' cannot be docked: docking is not supported", {Name()}));
  if (gDrag || !qApp) return;
  TDragObject* given = nullptr;
  DoStartDrag(given);
  if (gDrag) return;  // the handler started one of its own
  // The threshold counts from where the pointer is: the press that starts a drag has just
  // reported it.
  const TPoint origin = LastPointer();
  gDrag = new TDragSession(this, given, threshold < 0 ? kDragThreshold : threshold, origin);
  qApp->installEventFilter(gDrag);
  if (immediate) gDrag->Begin();
}

void TControl::EndDrag(bool drop) {
  if (gDrag && gDrag->Source() == this) gDrag->Finish(drop);
}

bool TControl::Dragging() const { return gDrag && gDrag->Source() == this; }

namespace drag {
void ControlDestroyed(TControl* c) {
  if (gDrag) gDrag->Forget(c);
}
}  // namespace drag

}  // namespace qtk
