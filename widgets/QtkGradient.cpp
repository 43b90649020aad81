/*
 * Shows a TGradFill inside a Qt widget: the fill is created on the form of a Stage made for the
 * widget, then placed on that stage. The properties keep no copies here; getters read the fill and
 * setters write to it. Invalid colours and out-of-range enum values are dropped before they reach
 * it.
 */
#include "QtkGradient.h"

#include "QTK_gradfl.h"
#include "QtConvert.h"
#include "WidgetStage.h"

using namespace qtk;

class QtkGradient::Private {
 public:
  // The stage comes first because its form is the fill's constructor argument. Private holds both
  // as plain pointers and deletes neither.
  explicit Private(QtkGradient* owner) : stage(new detail::Stage(owner)) {
    fill = new TGradFill(stage->Form());
    stage->Place(fill);
  }
  detail::Stage* stage;
  TGradFill* fill;
};

QtkGradient::QtkGradient(QWidget* parent) : QWidget(parent), d(std::make_unique<Private>(this)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QtkGradient::~QtkGradient() = default;

// The cast relies on FillType and the fill's own type numbering their kinds alike.
QtkGradient::FillType QtkGradient::fillType() const { return static_cast<FillType>(d->fill->FillType()); }
void QtkGradient::setFillType(FillType type) {
  // An enum can carry a cast integer, so values outside Horizontal to Rectangles are ignored and
  // the fill keeps its type.
  if (type >= Horizontal && type <= Rectangles) d->fill->SetFillType(static_cast<TGradType>(type));
}

QColor QtkGradient::colorFirst() const { return ToQColor(d->fill->ColorFirst()); }
void QtkGradient::setColorFirst(const QColor& color) {
  // Both sides are compared as TColor, so a colour that converts to the current value does not
  // reach the fill's setter.
  if (color.isValid() && ToTColor(color) != d->fill->ColorFirst()) d->fill->SetColorFirst(ToTColor(color));
}
QColor QtkGradient::colorLast() const { return ToQColor(d->fill->ColorLast()); }
void QtkGradient::setColorLast(const QColor& color) {
  if (color.isValid() && ToTColor(color) != d->fill->ColorLast()) d->fill->SetColorLast(ToTColor(color));
}

int QtkGradient::steps() const { return d->fill->NrColors(); }
void QtkGradient::setSteps(int steps) {
  if (steps != this->steps()) d->fill->SetNrColors(steps);
}

bool QtkGradient::isFlipped() const { return d->fill->ColorFlipped(); }
void QtkGradient::setFlipped(bool on) {
  if (on != isFlipped()) d->fill->SetColorFlipped(on);
}

QtkGradient::GridMode QtkGradient::gridMode() const { return static_cast<GridMode>(d->fill->GridMode()); }
void QtkGradient::setGridMode(GridMode mode) {
  if (mode >= NoGrid && mode <= FullGrid) d->fill->SetGridMode(static_cast<TGridMode>(mode));
}

QColor QtkGradient::gridColor() const { return ToQColor(d->fill->GridColor()); }
void QtkGradient::setGridColor(const QColor& color) {
  if (color.isValid()) d->fill->SetGridColor(ToTColor(color));
}

QtkGradient::FrameStyle QtkGradient::frameStyle() const { return static_cast<FrameStyle>(d->fill->FrameStyle()); }
void QtkGradient::setFrameStyle(FrameStyle style) {
  if (style >= NoFrame && style <= EngravedFrame) d->fill->SetFrameStyle(static_cast<TFrameStyle>(style));
}

// A fill has no content of its own: room for a few bands, and at least its frame.
QSize QtkGradient::sizeHint() const { return QSize(160, 100); }
QSize QtkGradient::minimumSizeHint() const { return QSize(4, 4); }

// Changes made through this pointer show up in the getters, as they read the fill itself.
TGradFill* QtkGradient::gradientFill() const { return d->fill; }

void QtkGradient::paintEvent(QPaintEvent*) {}  // the fill paints on the stage above
