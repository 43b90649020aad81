#include "WidgetStage.h"

#include <QApplication>
#include <QEvent>

#include "QtConvert.h"
#include "WidgetAccessible.h"

namespace qtk::detail {

void EnsurePlatform() {
  static const bool initialized = [] {
    int argc = 0;
    Application->Initialize(argc, nullptr);
    InstallAccessibility();
    return true;
  }();
  (void)initialized;
}

Stage::Stage(QWidget* owner) : QObject(owner), owner_(owner) {
  EnsurePlatform();
  // The form takes the owner's size once Qt lays the owner out; till then it is too small
  // to cost a surface (a blank form's own size would cost one of 320 x 240 pixels).
  auto* form = new TForm(nullptr);
  form->SetClientWidth(1);
  form->SetClientHeight(1);
  host_ = new TFormHost(form, owner);
  host_->setObjectName(QStringLiteral("qtk_stage"));
  HideFromAccessibility(host_);
  // The owner is the focus stop and the accessible object; the stage's widgets are neither.
  host_->setFocusPolicy(Qt::NoFocus);
  host_->setFocusProxy(nullptr);
  Surface()->setFocusPolicy(Qt::NoFocus);
  // The owner speaks for the control: the hidden form's controls are no accessible objects
  // of their own and send no accessibility events.
  Form()->SetAccessibleChildren(false);
  // The form has no background of its own: a see-through control shows what Qt paints
  // beneath the owner, as a Qt widget that does not fill its background.
  Form()->SetSeeThrough(true);
  host_->setGeometry(owner->rect());
  host_->show();
  owner->installEventFilter(this);
}

Stage::~Stage() = default;

QWidget* Stage::Surface() const { return Form() ? Form()->Widget() : host_; }

void Stage::Place(TControl* control) {
  control_ = control;
  control->SetParent(Form());
  control->SetAlign(TAlign::alClient);
  AssignQFont(*control->Font(), owner_->font());
}

bool Stage::eventFilter(QObject* watched, QEvent* event) {
  if (watched != owner_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Resize:
      host_->setGeometry(owner_->rect());
      break;
    case QEvent::FontChange:
      if (control_) AssignQFont(*control_->Font(), owner_->font());
      break;
    case QEvent::ToolTipChange:
      host_->setToolTip(owner_->toolTip());
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace qtk::detail

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "Bitmap.h"

namespace qtk::detail {

namespace {

class FocusMark : public QWidget {
 public:
  FocusMark(QWidget* owner, int inset) : QWidget(owner), owner_(owner), inset_(inset) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("qtk_focus_mark"));
    HideFromAccessibility(this);
    owner->installEventFilter(this);
    setGeometry(owner->rect());
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == owner_) {
      if (event->type() == QEvent::Resize) setGeometry(owner_->rect());
      if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        raise();
        setVisible(owner_->hasFocus());
        update();
      }
    }
    return QWidget::eventFilter(watched, event);
  }
  void paintEvent(QPaintEvent*) override {
    if (!owner_->hasFocus()) return;
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(owner_);
    option.rect = rect().adjusted(inset_, inset_, -inset_, -inset_);
    option.backgroundColor = owner_->palette().color(QPalette::Window);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, owner_);
  }

 private:
  QWidget* owner_;
  int inset_;
};
}  // namespace

int TextWidth(const TFont& font, const std::string& text) {
  if (text.empty()) return 0;
  TBitmap bitmap(1, 1);
  bitmap.Canvas()->Font()->Assign(&font);
  return bitmap.Canvas()->TextWidth(text);
}

int TextHeight(const TFont& font, const std::string& text) {
  TBitmap bitmap(1, 1);
  bitmap.Canvas()->Font()->Assign(&font);
  return bitmap.Canvas()->TextHeight(text);
}

QWidget* MakeFocusMark(QWidget* owner, int inset) {
  auto* mark = new FocusMark(owner, inset);
  mark->setVisible(owner->hasFocus());
  return mark;
}

}  // namespace qtk::detail
