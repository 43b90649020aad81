#include "FormHost.h"

#include <QEvent>
#include <algorithm>
#include <QResizeEvent>
#include <QScopedValueRollback>

#include "Classes.h"
#include "QtConvert.h"

namespace qtk {

TFormHost::TFormHost(QWidget* parent) : QWidget(parent) { Take(new TForm(nullptr)); }

TFormHost::TFormHost(TForm* form, QWidget* parent) : QWidget(parent) {
  if (!form) throw EInvalidOperation("TFormHost needs a form");
  Take(form);
}

TFormHost::~TFormHost() {
  // Before QWidget frees its children: the form frees its own window.
  delete Form();
}

TForm* TFormHost::Form() const { return window_ ? form_ : nullptr; }

void TFormHost::Take(TForm* form) {
  QWidget* window = form->Widget();
  if (!window) throw EInvalidOperation(Fmt("Form '%s' has no window", {form->Name()}));
  form_ = form;
  window_ = window;
  hint_ = QSize(form->ClientWidth(), form->ClientHeight());
  window->setParent(this);  // a child widget from now on (the window flags are reset)
  window->installEventFilter(this);
  {
    const QScopedValueRollback<bool> fitting(fitting_, true);
    window->setGeometry(0, 0, hint_.width(), hint_.height());
  }
  resize(hint_);
  form->SetVisible(true);
  setFocusProxy(window);
  if (objectName().isEmpty()) setObjectName(ToQString(form->Name()));
  if (!isEnabled()) PassEnabled();
  if (!toolTip().isEmpty()) PassToolTip();
}

TForm* TFormHost::ReleaseForm() {
  TForm* form = Form();
  if (!form) return nullptr;
  window_->removeEventFilter(this);
  form->SetVisible(false);
  window_->setParent(nullptr, Qt::Window);
  setFocusProxy(nullptr);
  window_ = nullptr;
  form_ = nullptr;
  return form;
}

TControl* TFormHost::OnlyControl() const {
  TForm* form = Form();
  return form && form->ControlCount() == 1 ? form->Controls(0) : nullptr;
}

QSize TFormHost::sizeHint() const {
  const TControl* c = OnlyControl();
  if (!c) return hint_;
  const TPoint size = c->RequestedSize();
  if (c->Align() != TAlign::alNone) return QSize(size.X, size.Y);
  return QSize(std::max(0, c->Left()) + size.X, std::max(0, c->Top()) + size.Y);
}

// A form keeps its window's minimum; a single control may be no smaller than it asks to be.
QSize TFormHost::minimumSizeHint() const {
  const QSize minimum = window_ ? window_->minimumSize() : QSize();
  const TControl* c = OnlyControl();
  if (!c) return minimum;
  const TSizeConstraints* limits = c->Constraints();
  const QSize own = limits->MinWidth() || limits->MinHeight() ? QSize(limits->MinWidth(), limits->MinHeight()) : sizeHint();
  return minimum.expandedTo(own);
}

void TFormHost::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  TForm* form = Form();
  if (!form) return;
  switch (event->type()) {
    case QEvent::FontChange:
      // Only a font the program gives: until then the form keeps the font it was designed with.
      AssignQFont(*form->Font(), font());
      updateGeometry();
      break;
    case QEvent::EnabledChange:
      PassEnabled();
      break;
    default:
      break;
  }
}

bool TFormHost::event(QEvent* event) {
  if (event->type() == QEvent::ToolTipChange) PassToolTip();
  return QWidget::event(event);
}

// A disabled host shows its controls disabled; those it disabled come back with it, the
// others keep the state their program gave them.
void TFormHost::PassEnabled() {
  TForm* form = Form();
  if (!form) return;
  if (!isEnabled()) {
    for (int i = 0; i < form->ControlCount(); ++i)
      if (TControl* c = form->Controls(i); c->Enabled()) {
        disabled_.push_back(c);
        c->SetEnabled(false);
      }
    return;
  }
  const std::vector<TControl*> disabled = std::move(disabled_);
  disabled_.clear();
  for (int i = 0; i < form->ControlCount(); ++i)
    if (TControl* c = form->Controls(i); std::find(disabled.begin(), disabled.end(), c) != disabled.end())
      c->SetEnabled(true);
}

// The tooltip is the form's hint, and that of a form's only control, which shows it itself.
void TFormHost::PassToolTip() {
  TForm* form = Form();
  if (!form) return;
  const std::string hint = ToStdString(toolTip());
  form->SetHint(hint);
  form->SetShowHint(!hint.empty());
  if (TControl* c = OnlyControl()) {
    c->SetHint(hint);
    c->SetShowHint(!hint.empty());
  }
}

void TFormHost::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitForm();
}

void TFormHost::FitForm() {
  if (!window_) return;
  const QScopedValueRollback<bool> fitting(fitting_, true);
  window_->setGeometry(rect());  // a fixed-size form keeps its size
}

// The form places its window itself when its bounds change (for instance when it is shown
// centred); inside the host it always lies at the origin and fills the host. A size the
// form gives itself becomes the host's size hint: the layout decides, and the form is
// fitted to the host once the form's own change is over.
bool TFormHost::eventFilter(QObject* watched, QEvent* event) {
  const bool moved = event->type() == QEvent::Move || event->type() == QEvent::Resize;
  if (watched == window_ && !fitting_ && moved && window_->geometry() != rect()) {
    if (window_->size() != size() && window_->size() != hint_) {
      hint_ = window_->size();
      updateGeometry();
      if (isWindow()) resize(hint_);
    }
    QMetaObject::invokeMethod(this, &TFormHost::FitForm, Qt::QueuedConnection);
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace qtk
