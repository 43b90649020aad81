/*
 * Shows a TRotLab inside a QWidget. The label lives on a stage created for the widget and holds
 * the state, so setters write to it and getters read it back. Changes return through its angle,
 * caption and anchor events, which Private turns into Qt signals, with fresh layout requests for
 * angle and caption. Mouse input is caught by an event filter on the stage's surface, and the size
 * hints come from measuring the turned text around the anchor.
 */
#include "QtkRotatedLabel.h"

#include <QEvent>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "QTK_RotLab.h"
#include "QtConvert.h"
#include "WidgetStage.h"

using namespace qtk;

class QtkRotatedLabel::Private : public QObject {
 public:
  explicit Private(QtkRotatedLabel* owner) : q(owner), stage(new detail::Stage(owner)) {
    label = new TRotLab(stage->Form());
    stage->Place(label);
    label->SetTransparent(false);  // opaque from the start, not only once a value is handed to it
    angleToken = label->AngleChanged.Subscribe([this](TObject*, int degrees) {
      q->updateGeometry();
      emit q->angleChanged(degrees);
    });
    captionToken = label->CaptionChanged.Subscribe([this](TObject*) {
      q->updateGeometry();
      emit q->textChanged(ToQString(label->Caption()));
    });
    anchorToken = label->AnchorMoved.Subscribe([this](TObject*, TPoint p) {
      // SetPosX and SetPosY may each raise this event. While MoveAnchor runs they are muted, so a
      // move from (10, 10) to (15, 20) never reports (15, 10).
      if (!moving) emit q->anchorMoved(QPoint(p.X, p.Y));
    });
    stage->Surface()->installEventFilter(this);
  }
  // The handlers capture this, so they come off before the object goes. The label must still be
  // alive here: d is destroyed ahead of the QWidget base, which deletes child widgets.
  ~Private() override {
    label->AngleChanged.Unsubscribe(angleToken);
    label->CaptionChanged.Unsubscribe(captionToken);
    label->AnchorMoved.Unsubscribe(anchorToken);
  }

  // A move with the left button down drags the anchor, as in the suite's demo.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const auto type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove) {
      auto* e = static_cast<QMouseEvent*>(event);
      // buttons() serves both events: a press already includes its own button, while a move has no
      // button() of its own. The event is then passed on, not consumed.
      if (e->buttons() & Qt::LeftButton) {
        MoveAnchor(e->position().toPoint());
      }
    }
    return QObject::eventFilter(watched, event);
  }

  // Both coordinates, announced once.
  void MoveAnchor(const QPoint& p) {
    const QPoint before(label->PosX(), label->PosY());
    moving = true;
    label->SetPosX(p.x());
    label->SetPosY(p.y());
    moving = false;
    // Read back instead of using p, because the label may keep its old place, as it does while it
    // centres itself. Then nothing is announced.
    const QPoint after(label->PosX(), label->PosY());
    if (after != before) emit q->anchorMoved(after);
  }

  // The corners of the turned text around an anchor at (0, 0), as the label places it.
  QRect TextBox() const {
    const TFont& font = *label->Font();
    const std::string& text = label->Caption();
    // An empty caption is measured as one space, so the box keeps a line's height.
    const int w = detail::TextWidth(font, text.empty() ? std::string(" ") : text);
    const int h = detail::TextHeight(font, text.empty() ? std::string(" ") : text);
    const auto origin = RotLabTextOrigin(label->TextAngle(), label->Alignment(), {0, 0}, w, h);
    const TPoint o = origin.value_or(TPoint{0, 0});
    const double a = label->TextAngle() * std::numbers::pi / 180;
    const double c = std::cos(a), s = std::sin(a);
    double left = o.X, right = o.X, top = o.Y, bottom = o.Y;
    // The origin is the fourth corner and already seeds the limits. With y growing downwards, a
    // positive angle turns counter-clockwise: for w = 100, h = 20, 90 degrees and origin (0, 0), x
    // runs from 0 to 20 and y from -100 to 0 before rounding.
    for (const auto& [x, y] : {std::pair{w, 0}, std::pair{0, h}, std::pair{w, h}}) {
      const double px = o.X + x * c + y * s, py = o.Y - x * s + y * c;
      left = std::min(left, px), right = std::max(right, px);
      top = std::min(top, py), bottom = std::max(bottom, py);
    }
    // Rounded outwards, so no fraction of a pixel at the edges is lost.
    return QRect(QPoint(static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top))),
                 QPoint(static_cast<int>(std::ceil(right)), static_cast<int>(std::ceil(bottom))));
  }

  QtkRotatedLabel* q;
  detail::Stage* stage;
  TRotLab* label;
  TMulticastEvent<TObject*>::Token angleToken = 0, captionToken = 0, anchorToken = 0;
  bool moving = false;
};

QtkRotatedLabel::QtkRotatedLabel(QWidget* parent) : QtkRotatedLabel(QString(), parent) {}

QtkRotatedLabel::QtkRotatedLabel(const QString& text, QWidget* parent) : QWidget(parent) {
  d = std::make_unique<Private>(this);
  // Set only once d is in place, since sizeHint() reads d and a caption change asks for a new
  // layout.
  d->label->SetCaption(ToStdString(text));
}

QtkRotatedLabel::~QtkRotatedLabel() = default;

QString QtkRotatedLabel::text() const { return ToQString(d->label->Caption()); }
void QtkRotatedLabel::setText(const QString& text) { d->label->SetCaption(ToStdString(text)); }
int QtkRotatedLabel::angle() const { return d->label->TextAngle(); }
void QtkRotatedLabel::setAngle(int degrees) { d->label->SetTextAngle(degrees); }

Qt::Alignment QtkRotatedLabel::alignment() const {
  switch (d->label->Alignment()) {
    case TAlignment::taLeftJustify: return Qt::AlignLeft;
    case TAlignment::taRightJustify: return Qt::AlignRight;
    default: return Qt::AlignHCenter;
  }
}
void QtkRotatedLabel::setAlignment(Qt::Alignment alignment) {
  // Vertical flags are dropped, so AlignRight | AlignVCenter counts as AlignRight. AlignJustify,
  // or no horizontal flag, leaves the label as it was.
  const Qt::Alignment h = alignment & Qt::AlignHorizontal_Mask;
  if (h == Qt::AlignLeft)
    d->label->SetAlignment(TAlignment::taLeftJustify);
  else if (h == Qt::AlignRight)
    d->label->SetAlignment(TAlignment::taRightJustify);
  else if (h == Qt::AlignHCenter)
    d->label->SetAlignment(TAlignment::taCenter);
  else
    return;
  updateGeometry();
}

QPoint QtkRotatedLabel::anchor() const { return QPoint(d->label->PosX(), d->label->PosY()); }
void QtkRotatedLabel::setAnchor(const QPoint& anchor) {
  d->MoveAnchor(anchor);
  // Without autoCenter the size hint grows with the anchor's position.
  updateGeometry();
}

bool QtkRotatedLabel::autoCenter() const { return d->label->AutoCenter(); }
void QtkRotatedLabel::setAutoCenter(bool on) {
  d->label->SetAutoCenter(on);
  updateGeometry();
}
bool QtkRotatedLabel::antiAlias() const { return d->label->AntiAlias(); }
void QtkRotatedLabel::setAntiAlias(bool on) { d->label->SetAntiAlias(on); }

QtkRotatedLabel::FrameStyle QtkRotatedLabel::frameStyle() const {
  // The plain casts here and in the setter need FrameStyle and TFrameStyle to number their styles
  // alike.
  return static_cast<FrameStyle>(d->label->FrameStyle());
}
void QtkRotatedLabel::setFrameStyle(FrameStyle style) {
  if (style >= NoFrame && style <= EngravedFrame) d->label->SetFrameStyle(static_cast<TFrameStyle>(style));
}

bool QtkRotatedLabel::isTransparent() const { return d->label->Transparent(); }
void QtkRotatedLabel::setTransparent(bool on) { d->label->SetTransparent(on); }

QColor QtkRotatedLabel::color() const {
  // Must outlive the conversion below: until a colour is set, the label's colour is the palette's
  // button colour, looked up through this scope.
  const TSysColorScope colors(d->label->WindowSysColors());
  return ToQColor(d->label->Color());
}
void QtkRotatedLabel::setColor(const QColor& color) {
  if (color.isValid()) d->label->SetColor(ToTColor(color));
}

// The frame takes two pixels on each side, and the text keeps two more from it.
QSize QtkRotatedLabel::sizeHint() const {
  constexpr int kMargin = 4;
  const QRect box = d->TextBox();
  // The anchor is the middle, so the longer side counts twice. A box from -10 to 30 across and -5
  // to 15 down gives 2 * (30 + 4) = 68 by 2 * (15 + 4) = 38.
  if (d->label->AutoCenter()) {
    const int halfWidth = std::max(-box.left(), box.right()), halfHeight = std::max(-box.top(), box.bottom());
    return QSize(2 * (halfWidth + kMargin), 2 * (halfHeight + kMargin));
  }
  const QPoint a = anchor();
  // The same box with a fixed anchor at (20, 10) gives 54 by 29. Text wholly left of or above the
  // widget adds nothing beyond the margin.
  return QSize(std::max(0, a.x() + box.right()) + kMargin, std::max(0, a.y() + box.bottom()) + kMargin);
}

QSize QtkRotatedLabel::minimumSizeHint() const { return sizeHint(); }

TRotLab* QtkRotatedLabel::rotatedLabel() const { return d->label; }

void QtkRotatedLabel::paintEvent(QPaintEvent*) {}  // the label paints on the stage above

void QtkRotatedLabel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The text is measured with the label's font, so a new font makes the old hint stale.
  if (event->type() == QEvent::FontChange) updateGeometry();
}
