#include "QtkSwitch.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <algorithm>
#include <array>
#include <functional>
#include <utility>

#include "QTK_onoffbut.h"
#include "QtConvert.h"
#include "WidgetStage.h"

using namespace qtk;

namespace {
// The switch's button, which tells when its bounds changed: the form that holds it follows
// the widget's size after the widget's own resize (at the first show, once every pending
// resize is through), and the glyph's place is set within the button's width.
class TStageButton : public TOnOffBut {
 public:
  TStageButton(TComponent* owner, std::function<void()> resized) : TOnOffBut(owner), resized_(std::move(resized)) {}

 protected:
  void Resize() override {
    TOnOffBut::Resize();
    if (resized_) resized_();
  }

 private:
  std::function<void()> resized_;
};
}  // namespace

class QtkSwitch::Private {
 public:
  explicit Private(QtkSwitch* owner) : q(owner), stage(new detail::Stage(owner)) {
    button = new TStageButton(stage->Form(), [this] {
      if (button) Relayout();
    });
    stage->Place(button);
    button->SetButtonStyle(TOnOffButStyle::oobsCheckbox);
    button->SetFrameStyle(TFrameStyle::fsNone);
    button->SetAutoCenter(false);
    button->SetMouseAction(TOOButMouseAction::oomaPlain);  // the texts are the switch, as a check box's is
    button->SetOnOff(false);
    button->SetColorText(clBtnText);  // the palette's, as a check box's text
    // Above 96 pixels per inch the glyph grows as it does on a scaled form.
    if (FontPixelsPerInch() > 96) button->ScaleContent(FontPixelsPerInch(), 96);
    tokens.push_back(button->OnOffChanged.Subscribe([this](TObject*, bool on) { StateChanged(on); }));
    tokens.push_back(button->Pressed.Subscribe([this](TObject*) {
      q->setDown(true);
      emit q->pressed();
    }));
    tokens.push_back(button->Released.Subscribe([this](TObject*) {
      q->setDown(false);
      emit q->released();
    }));
    tokens.push_back(button->Clicked.Subscribe([this](TObject*) { emit q->clicked(q->isChecked()); }));
    detail::MakeFocusMark(owner, 1);
  }

  ~Private() {
    for (auto token : tokens) {
      button->OnOffChanged.Unsubscribe(token);
      button->Pressed.Unsubscribe(token);
      button->Released.Unsubscribe(token);
      button->Clicked.Unsubscribe(token);
    }
  }

  // Qt's checked state follows the button's, and Qt raises toggled as for any button.
  void StateChanged(bool on) {
    syncing = true;
    q->QAbstractButton::setChecked(on);
    syncing = false;
    if (on) NotifyGroup();
  }

  // The group's other switches: those of the same parent widget with the same index.
  void NotifyGroup() {
    if (button->GroupIndex() == 0 || !q->parentWidget()) return;
    const QPointer<QtkSwitch> guard(q);
    for (QtkSwitch* other : q->parentWidget()->findChildren<QtkSwitch*>(Qt::FindDirectChildrenOnly)) {
      if (!guard) return;
      if (other != q && other->groupIndex() == button->GroupIndex()) other->d->button->FollowGroup(*button);
    }
  }

  // The texts and the glyph as a check box lays them out: the glyph at the leading edge
  // after any text before it, the texts beside, over and under it, all of it centred
  // vertically; right to left the row is mirrored.
  struct Layout {
    int width, height, leftSpace, topSpace;
  };
  Layout Measure(int width, int height) const {
    const TFont& font = *button->Font();
    const bool rtl = q->layoutDirection() == Qt::RightToLeft;
    const std::string lead = Text(rtl ? 1 : 0), trail = Text(rtl ? 0 : 1), top = Text(2), bottom = Text(3);
    const int gw = button->GlyphWidth(), gh = button->GlyphHeight();
    const int lh = detail::TextHeight(font, "(8g]}\xC3\x9C\xC3\x84\xC2\xA7");
    const int lw = detail::TextWidth(font, lead), rw = detail::TextWidth(font, trail);
    const int tw = std::max(detail::TextWidth(font, top), detail::TextWidth(font, bottom));
    int left = 2;
    if (!lead.empty()) left = std::max(left, lw + 7);
    if (tw > 0) left = std::max(left, 4 + (tw - gw + 1) / 2);
    int right = left + 1 + gw + (trail.empty() ? 3 : 3 + rw + 4);
    if (tw > 0) right = std::max(right, left + (gw - tw) / 2 + tw + 4);
    const int side = std::max(gh, lead.empty() && trail.empty() ? 0 : lh);
    const int above = top.empty() ? 0 : lh + 4, below = bottom.empty() ? 0 : lh + 4;
    const int content = above + side + below;
    Layout l{right, content + 6, left, 0};
    if (rtl) l.leftSpace += std::max(0, width - right);
    l.topSpace = std::max(0, (height - content) / 2) + above + (side - gh) / 2 - 1;
    return l;
  }

  void Relayout() {
    const bool rtl = q->layoutDirection() == Qt::RightToLeft;
    button->SetLeftText(Text(rtl ? 1 : 0));
    button->SetRightText(Text(rtl ? 0 : 1));
    button->SetTopText(Text(2));
    button->SetBottomText(Text(3));
    const Layout l = Measure(q->width(), q->height());
    button->SetLeftSpace(l.leftSpace);
    button->SetTopSpace(l.topSpace);
    q->updateGeometry();
  }

  std::string Text(int side) const { return ToStdString(texts[static_cast<std::size_t>(side)]); }
  void SetText(int side, const QString& text) {
    if (texts[static_cast<std::size_t>(side)] == text) return;
    texts[static_cast<std::size_t>(side)] = text;
    Relayout();
  }

  QtkSwitch* q;
  detail::Stage* stage;
  TOnOffBut* button = nullptr;
  std::array<QString, 4> texts;  ///< left, right, top, bottom, as the program gave them
  std::vector<TMulticastEvent<TObject*>::Token> tokens;
  bool syncing = false;
};

QtkSwitch::QtkSwitch(QWidget* parent) : QtkSwitch(QString(), parent) {}

QtkSwitch::QtkSwitch(const QString& text, QWidget* parent) : QAbstractButton(parent) {
  setCheckable(true);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setAttribute(Qt::WA_WState_OwnSizePolicy, false);
  d = std::make_unique<Private>(this);
  d->syncing = true;
  QAbstractButton::setChecked(d->button->OnOff());
  d->syncing = false;
  d->texts[1] = text;
  QAbstractButton::setText(text);
  d->Relayout();
}

QtkSwitch::~QtkSwitch() = default;

void QtkSwitch::setText(const QString& text) {
  QAbstractButton::setText(text);
  d->SetText(1, text);
}
QString QtkSwitch::text() const { return d->texts[1]; }

void QtkSwitch::setChecked(bool on) { d->button->SetOnOff(on); }

QtkSwitch::ButtonStyle QtkSwitch::buttonStyle() const { return static_cast<ButtonStyle>(d->button->ButtonStyle()); }
void QtkSwitch::setButtonStyle(ButtonStyle style) {
  if (style < UserStyle || style > User5 || style == buttonStyle()) return;
  d->button->SetButtonStyle(static_cast<TOnOffButStyle>(style));
  d->Relayout();
}

QString QtkSwitch::leftText() const { return d->texts[0]; }
void QtkSwitch::setLeftText(const QString& text) { d->SetText(0, text); }
QString QtkSwitch::rightText() const { return d->texts[1]; }
void QtkSwitch::setRightText(const QString& text) {
  QAbstractButton::setText(text);
  d->SetText(1, text);
}
QString QtkSwitch::topText() const { return d->texts[2]; }
void QtkSwitch::setTopText(const QString& text) { d->SetText(2, text); }
QString QtkSwitch::bottomText() const { return d->texts[3]; }
void QtkSwitch::setBottomText(const QString& text) { d->SetText(3, text); }

QColor QtkSwitch::backgroundColor() const {
  const TSysColorScope colors(d->button->WindowSysColors());
  return ToQColor(d->button->ColorBackgnd());
}
void QtkSwitch::setBackgroundColor(const QColor& color) { d->button->SetColorBackgnd(ToTColor(color)); }
QColor QtkSwitch::textColor() const {
  const TSysColorScope colors(d->button->WindowSysColors());
  return ToQColor(d->button->ColorText());
}
void QtkSwitch::setTextColor(const QColor& color) { d->button->SetColorText(ToTColor(color)); }

QtkSwitch::ColorScheme QtkSwitch::colorScheme() const { return static_cast<ColorScheme>(d->button->ColorScheme()); }
void QtkSwitch::setColorScheme(ColorScheme scheme) {
  if (scheme == BlackWhiteGray || scheme == SystemColors) d->button->SetColorScheme(static_cast<TColorScheme>(scheme));
}

QtkSwitch::FrameStyle QtkSwitch::frameStyle() const { return static_cast<FrameStyle>(d->button->FrameStyle()); }
void QtkSwitch::setFrameStyle(FrameStyle style) {
  if (style >= NoFrame && style <= EngravedFrame) d->button->SetFrameStyle(static_cast<TFrameStyle>(style));
}

bool QtkSwitch::isTransparent() const { return d->button->Transparent(); }
void QtkSwitch::setTransparent(bool on) { d->button->SetTransparent(on); }

QtkSwitch::Mode QtkSwitch::mode() const {
  return d->button->Mode() == TOOButMode::oobmSpeedBut ? Momentary : Latching;
}
void QtkSwitch::setMode(Mode mode) {
  if (mode == this->mode()) return;
  d->button->SetMode(mode == Momentary ? TOOButMode::oobmSpeedBut : TOOButMode::oobmNormalBut);
}

bool QtkSwitch::allowAllOff() const { return d->button->AllowAllOff(); }
void QtkSwitch::setAllowAllOff(bool allow) {
  if (allow == allowAllOff()) return;
  d->button->SetAllowAllOff(allow);
  d->NotifyGroup();
}

int QtkSwitch::groupIndex() const { return d->button->GroupIndex(); }
void QtkSwitch::setGroupIndex(int index) {
  if (index == groupIndex()) return;
  d->button->SetGroupIndex(index);
  d->NotifyGroup();
}

QSize QtkSwitch::sizeHint() const {
  const Private::Layout l = d->Measure(0, 0);
  return QSize(l.width, l.height);
}

QSize QtkSwitch::minimumSizeHint() const { return sizeHint(); }

TOnOffBut* QtkSwitch::onOffButton() const { return d->button; }

void QtkSwitch::paintEvent(QPaintEvent*) {}  // the button paints on the stage above

void QtkSwitch::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange) d->Relayout();
}

void QtkSwitch::resizeEvent(QResizeEvent* event) {
  QAbstractButton::resizeEvent(event);
  d->Relayout();
}

// Space presses and releases the switch as a mouse press does: a momentary switch is on
// while the key is down.
void QtkSwitch::keyPressEvent(QKeyEvent* event) {
  QAbstractButton::keyPressEvent(event);
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && isDown() && mode() == Momentary)
    d->button->SetOnOff(true);
}

// A momentary switch's release turns it off before the click, as the mouse's release does.
void QtkSwitch::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Space || event->isAutoRepeat() || !isDown() || mode() != Momentary) {
    QAbstractButton::keyReleaseEvent(event);
    return;
  }
  const QPointer<QtkSwitch> guard(this);
  setDown(false);
  emit released();
  if (guard) d->button->SetOnOff(false);
  if (guard) emit clicked(isChecked());
}

// A change through QAbstractButton::setChecked goes to the button; one the button refuses
// is taken back once Qt has announced it.
void QtkSwitch::checkStateSet() {
  if (d->syncing || isChecked() == d->button->OnOff()) return;
  d->button->SetOnOff(isChecked());
  if (isChecked() != d->button->OnOff())
    QMetaObject::invokeMethod(
        this, [this] { d->StateChanged(d->button->OnOff()); }, Qt::QueuedConnection);
}

// A click (Space, click(), animateClick()) toggles as a press on the button does.
void QtkSwitch::nextCheckState() {
  if (mode() == Momentary) return;  // on while pressed, off again with the release
  d->button->SetOnOff(!d->button->OnOff());
}

bool QtkSwitch::hitButton(const QPoint& pos) const { return rect().contains(pos); }
