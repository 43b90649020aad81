#include "FormHost.h"

#include <QEvent>
#include <QResizeEvent>
#include <QScopedValueRollback>

#include "Classes.h"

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

QSize TFormHost::sizeHint() const { return hint_; }

QSize TFormHost::minimumSizeHint() const { return window_ ? window_->minimumSize() : QSize(); }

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
