/*
 * Presents a TColSel as a Qt combo box: the selector is attached to the widget, and the properties
 * read and write it directly. When its selection changes, the new colour and name are compared
 * with the last ones seen, and Qt signals go out for what differs. Font and enabled changes travel
 * the other way, from the widget to the selector.
 */
#include "QtkColorCombo.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

#include "QTK_Colsel.h"
#include "QtConvert.h"
#include "WidgetStage.h"

using namespace qtk;

class QtkColorCombo::Private {
 public:
  explicit Private(QtkColorCombo* owner) : q(owner) {
    detail::EnsurePlatform();
    selector = std::make_unique<TColSel>(nullptr);
    AssignQFont(*selector->Font(), owner->font());
    selector->SetItemHeight(std::max(16, detail::TextHeight(*selector->Font(), "Ag") + 2));
    selector->AdoptWidget(owner);
    selector->SetNumColors(20);
    // Taken before subscribing, so the first notification is compared with the starting selection,
    // not with an invalid colour and an empty name.
    seenColor = Color();
    seenName = Name();
    token = selector->SelectionChanged.Subscribe([this](TObject*) { Announce(); });
  }
  // The subscription captures this, so it ends before the members it reads are destroyed.
  ~Private() { selector->SelectionChanged.Unsubscribe(token); }

  // Each signal only for a real change.
  void Announce() {
    const QColor color = Color();
    const QString name = Name();
    const bool colorChanged = color != seenColor, nameChanged = name != seenName;
    // Stored before the signals go out, so a slot that changes the selection again is compared
    // with this state.
    seenColor = color;
    seenName = name;
    if (colorChanged) emit q->colorChanged(color);
    if (nameChanged) emit q->colorNameChanged(name);
  }

  QColor Color() const {
    const TSysColorScope colors(selector->WindowSysColors());
    return ToQColor(selector->SelColor());
  }
  QString Name() const { return ToQString(selector->EntryName(selector->SelectedEntry())); }

  QtkColorCombo* q;
  std::unique_ptr<TColSel> selector;
  QColor seenColor;
  QString seenName;
  TMulticastEvent<TObject*>::Token token = 0;
};

QtkColorCombo::QtkColorCombo(QWidget* parent) : TComboWidget(parent) { d = std::make_unique<Private>(this); }

QtkColorCombo::~QtkColorCombo() = default;

QColor QtkColorCombo::color() const { return d->Color(); }
void QtkColorCombo::setColor(const QColor& color) {
  if (color.isValid()) d->selector->SetSelColor(ToTColor(color));
}
QString QtkColorCombo::colorName() const { return d->Name(); }

int QtkColorCombo::numColors() const { return d->selector->NumColors(); }
void QtkColorCombo::setNumColors(int count) {
  d->selector->SetNumColors(count);
  updateGeometry();
}
int QtkColorCombo::colorBarWidth() const { return d->selector->ColorBarWidth(); }
void QtkColorCombo::setColorBarWidth(int width) {
  d->selector->SetColorBarWidth(width);
  updateGeometry();
}

// Qt's box around the longest name, with room for the colour bar before it.
QSize QtkColorCombo::sizeHint() const {
  QSize size = TComboWidget::sizeHint();
  const TFont& font = *d->selector->Font();
  int names = 0;
  for (const std::string& name : d->selector->ItemsList()) names = std::max(names, detail::TextWidth(font, name));
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // With a 30 pixel bar and a longest name of 70, the content is 30 + 6 + 70 + 4 = 110 wide; the
  // style then adds its own parts.
  const QSize content(d->selector->ColorBarWidth() + 6 + names + 4,
                      std::max(d->selector->ItemHeight(), detail::TextHeight(font, "Ag") + 2));
  size = size.expandedTo(style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, this));
  return size;
}
QSize QtkColorCombo::minimumSizeHint() const { return sizeHint(); }

TColSel* QtkColorCombo::colorSelector() const { return d->selector.get(); }

void QtkColorCombo::changeEvent(QEvent* event) {
  TComboWidget::changeEvent(event);
  // d is assigned only once Private's constructor has returned; a change event delivered during it
  // finds d null.
  if (!d) return;
  switch (event->type()) {
    case QEvent::FontChange:
      AssignQFont(*d->selector->Font(), font());
      // A text height of 18 gives rows of 20; one of 12 gives 16, the floor.
      d->selector->SetItemHeight(std::max(16, detail::TextHeight(*d->selector->Font(), "Ag") + 2));
      updateGeometry();
      break;
    case QEvent::EnabledChange:
      d->selector->SetEnabled(isEnabled());
      break;
    default:
      break;
  }
}
