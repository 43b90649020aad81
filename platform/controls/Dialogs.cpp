/*
 * Shows modal font and colour choosers built from Qt widgets and publishes their settings as
 * properties in class tables. An Execute call fills the widgets from the stored value, runs the
 * dialog through the shared RunModal and writes the choice back when it was accepted; otherwise
 * the stored value stays as it was. For fonts, one helper turns the widgets' state into a font,
 * both for the live sample and for the final result. Two process-wide function slots, a test hook
 * and a colour-row painter, start empty and have to be filled before a dialog opens to have an
 * effect on it.
 */
#include "Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "QtBridge.h"

namespace qtk {

// ---- TCommonDialog --------------------------------------------------------------------

const TClassInfo& TCommonDialog::StaticClass() {
  using C = TCommonDialog;
  // Built on the first call and kept for the life of the program. The parent's table is fetched in
  // the initialiser, so it exists before this one. Unlike the two dialogs below, this class passes
  // no component factory.
  static const TClassInfo info("TCommonDialog", &TComponent::StaticClass(),
                               {IntProp<C>("Left", &C::Left, &C::SetLeft).WithDefault(std::int64_t{0}),
                                IntProp<C>("Top", &C::Top, &C::SetTop).WithDefault(std::int64_t{0})});
  return info;
}
const TClassInfo& TCommonDialog::ClassType() const { return StaticClass(); }

// Returns the slot itself, so a caller installs a hook by assigning to the result and removes it
// by assigning an empty function.
std::function<void(QDialog&)>& TCommonDialog::TestHook() {
  static std::function<void(QDialog&)> hook;
  return hook;
}

bool TCommonDialog::RunModal(QDialog& dialog) {
  dialog.setModal(true);
  // exec() blocks, so the hook has to be queued first; the zero timer fires once the dialog's
  // event loop is running. With the dialog as context object, the call is dropped if the dialog is
  // gone by then.
  if (TestHook()) QTimer::singleShot(0, &dialog, [&dialog] { TestHook()(dialog); });
  return dialog.exec() == QDialog::Accepted;
}

// ---- TFontDialog ----------------------------------------------------------------------

const TEnumInfo& FontDialogOptionInfo() {
  static const TEnumInfo info{
      "TFontDialogOption",
      {"fdAnsiOnly", "fdTrueTypeOnly", "fdEffects", "fdFixedPitchOnly", "fdForceFontExist", "fdNoFaceSel",
       "fdNoOEMFonts", "fdNoSimulations", "fdNoSizeSel", "fdNoStyleSel", "fdNoVectorFonts", "fdShowHelp",
       "fdWysiwyg", "fdLimitSize", "fdScalableOnly", "fdApplyButton"}};
  return info;
}

const TEnumInfo& FontDialogDeviceInfo() {
  static const TEnumInfo info{"TFontDialogDevice", {"fdScreen", "fdPrinter", "fdBoth"}};
  return info;
}

const TClassInfo& TFontDialog::StaticClass() {
  using C = TFontDialog;
  // Defaults are given as integers, so the default of Options is the bit mask of a set holding
  // just fdEffects.
  static const TClassInfo info(
      "TFontDialog", &TCommonDialog::StaticClass(),
      {ObjectProp<C, TFont>("Font", &C::Font),
       EnumProp<C>("Device", FontDialogDeviceInfo(), &C::Device, &C::SetDevice).WithDefault(std::int64_t{0}),
       IntProp<C>("MinFontSize", &C::MinFontSize, &C::SetMinFontSize).WithDefault(std::int64_t{0}),
       IntProp<C>("MaxFontSize", &C::MaxFontSize, &C::SetMaxFontSize).WithDefault(std::int64_t{0}),
       SetProp<C>("Options", FontDialogOptionInfo(), &C::Options, &C::SetOptions)
           .WithDefault(static_cast<std::int64_t>(TFontDialogOptions{TFontDialogOption::fdEffects}.Bits()))},
      ComponentFactory<TFontDialog>());
  return info;
}
const TClassInfo& TFontDialog::ClassType() const { return StaticClass(); }

// The dialog owns its font from construction on, which is why Execute uses font_ without a null
// check.
TFontDialog::TFontDialog(TComponent* owner) : TCommonDialog(owner), font_(std::make_unique<TFont>()) {}
TFontDialog::~TFontDialog() = default;

namespace {

using enum TFontStyle;

// Rows of the style list: regular, bold, italic, bold italic.
constexpr const char* kStyleNames[] = {"Regular", "Bold", "Italic", "Bold Italic"};
// Bold is worth 1 and italic 2, so italic alone gives row 2 and both give row 3. Apply reads the
// row back with the same two bits, so the order of kStyleNames must not change on its own.
int StyleRow(TFontStyles s) { return (s.Contains(fsBold) ? 1 : 0) + (s.Contains(fsItalic) ? 2 : 0); }

// The font dialog's widgets and what they started with.
struct TFontForm {
  QComboBox* family;
  QComboBox* style;
  QSpinBox* size;
  QCheckBox* underline;
  QCheckBox* strikeout;
  QComboBox* color;
  QLabel* sample;

  // The font the widgets describe: `base` with every attribute the user changed.
  void Apply(const TFont& base, TFont& out, int startSize) const {
    // Starting from a full copy keeps the attributes that have no widget here; the setters below
    // then run just for values that differ.
    out.Assign(&base);
    const std::string name = ToStdString(family->currentText());
    if (name != base.Name()) out.SetName(name);
    // Compared with the size before the spin box took it, so a clamped value counts as a change:
    // with a range of 8 to 20 and a stored size of 24, the box holds 20 and 20 is applied.
    if (size->value() != startSize) out.SetSize(size->value());
    // Starts from the stored set, so that only the four styles with a control can change.
    TFontStyles styles = base.Style();
    const int row = style->currentIndex();
    (row & 1) ? styles.Include(fsBold) : styles.Exclude(fsBold);
    (row & 2) ? styles.Include(fsItalic) : styles.Exclude(fsItalic);
    underline->isChecked() ? styles.Include(fsUnderline) : styles.Exclude(fsUnderline);
    strikeout->isChecked() ? styles.Include(fsStrikeOut) : styles.Exclude(fsStrikeOut);
    if (!(styles == base.Style())) out.SetStyle(styles);
    const TColor c = static_cast<TColor>(color->currentData().toUInt());
    if (c != base.Color()) out.SetColor(c);
  }
};

// Rows of the font dialog's colour list, drawn by the program's colour-row painter.
class TColorRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    TBitmap row;
    // The row is painted into a bitmap of the item's size and then copied to the item's place, so
    // the row painter never deals with the list's own QPainter.
    PrepareBitmap(row, *painter, option.rect.topLeft(), option.rect.size());
    TFontDialog::ColorRowPainter()(row, static_cast<TColor>(index.data(Qt::UserRole).toUInt()),
                                   ToStdString(index.data(Qt::DisplayRole).toString()));
    DrawBitmap(*painter, option.rect.topLeft(), row);
    if (option.state & QStyle::State_Selected) {  // the current row, as the platform marks it
      painter->setPen(QPen(option.palette.highlight().color(), 1, Qt::DotLine));
      // A one pixel pen draws the right and bottom edges just outside the rectangle's size: a 100
      // by 20 rectangle would cover 101 by 21 pixels. Shrinking it by one keeps the frame inside
      // the row.
      painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
  }
};

// The swatch of `color` for the closed list: a nameless row of the painter.
QPixmap Swatch(TColor color, QSize size, double ratio) {
  TBitmap swatch;
  swatch.SetDeviceScale(TDeviceScale::Of(ratio, {}));
  // The size is the list's icon size at either ratio; the ratio enters through the device scale
  // alone.
  swatch.SetSize(size.width(), size.height());
  TFontDialog::ColorRowPainter()(swatch, color, {});
  return QPixmap::fromImage(swatch.ToImage());
}

// The swatch at 1 and, where the widget's screen has another device pixel ratio, at that
// one too, which the list then shows.
QIcon ColorSwatch(TColor color, QSize size, const QWidget* widget) {
  QIcon icon(Swatch(color, size, 1));
  const double ratio = ValidRatio(widget->devicePixelRatioF());
  if (ratio != 1) icon.addPixmap(Swatch(color, size, ratio));
  return icon;
}

// Calls `changed` whenever the palette of the widget it watches changes.
class TPaletteHook : public QObject {
 public:
  // The watched widget becomes the parent and deletes the hook, so the creator need not keep a
  // pointer.
  TPaletteHook(QWidget* watched, std::function<void()> changed) : QObject(watched), changed_(std::move(changed)) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent() && event->type() == QEvent::PaletteChange) changed_();
    // False passes the event on, so the widget still handles its own palette change, after the
    // callback has run.
    return false;
  }

 private:
  std::function<void()> changed_;
};

}  // namespace

// Execute tests the slot once while it builds the colour list, but the delegate calls it at each
// paint. A painter that was set at that moment must therefore stay set until the dialog closes, as
// calling an empty std::function throws.
TFontDialog::TColorRowPainter& TFontDialog::ColorRowPainter() {
  static TColorRowPainter painter;
  return painter;
}

QStringList FontFamilies(const QStringList& entries) {
  // Qt names a family that several foundries provide once per foundry, as "Family [Foundry]";
  // a font is chosen by family alone.
  QStringList families;
  for (const QString& entry : entries) {
    // In "Family [Foundry]" the match is at 6, so left(6) gives "Family". An entry without a
    // closing bracket at its end, or with nothing before the match, is kept whole.
    const qsizetype bracket = entry.indexOf(QLatin1String(" ["));
    const QString family = bracket > 0 && entry.endsWith(QLatin1Char(']')) ? entry.left(bracket) : entry;
    // Several foundries of one family collapse into one row, at the place of the first.
    if (!families.contains(family)) families << family;
  }
  return families;
}

// Returns true and changes the stored font only when the dialog was accepted. The widgets belong
// to the dialog, and f merely points to them.
bool TFontDialog::Execute() {
  QDialog dialog(QApplication::activeWindow());
  dialog.setWindowTitle(QStringLiteral("Font"));
  auto* form = new QFormLayout;
  TFontForm f{};

  f.family = new QComboBox(&dialog);
  f.family->setObjectName("family");
  QStringList families = FontFamilies(QFontDatabase::families());
  const QString current = ToQString(font_->Name());
  if (!families.contains(current)) families.prepend(current);  // a stored face that is not installed stays selectable
  f.family->addItems(families);
  // The list is not editable, so this selects a row with exactly that text; the name must already
  // be in the list, as the line that prepends it ensures.
  f.family->setCurrentText(current);
  // A disabled list keeps showing the stored name, so Apply finds no change in it.
  f.family->setEnabled(!options_.Contains(TFontDialogOption::fdNoFaceSel));
  form->addRow(QStringLiteral("Font:"), f.family);

  f.style = new QComboBox(&dialog);
  f.style->setObjectName("style");
  for (const char* s : kStyleNames) f.style->addItem(QString::fromLatin1(s));
  f.style->setCurrentIndex(StyleRow(font_->Style()));
  f.style->setEnabled(!options_.Contains(TFontDialogOption::fdNoStyleSel));
  form->addRow(QStringLiteral("Style:"), f.style);

  f.size = new QSpinBox(&dialog);
  f.size->setObjectName("size");
  const bool limited = options_.Contains(TFontDialogOption::fdLimitSize);
  // A limit counts only with fdLimitSize set and a value above 0. With a minimum of 8 and a
  // maximum of 0 the range is 8 to 1638.
  f.size->setRange(limited && minFontSize_ > 0 ? minFontSize_ : 1, limited && maxFontSize_ > 0 ? maxFontSize_ : 1638);
  const int startSize = font_->Size();
  f.size->setValue(startSize);
  f.size->setEnabled(!options_.Contains(TFontDialogOption::fdNoSizeSel));
  form->addRow(QStringLiteral("Size:"), f.size);

  const bool effects = options_.Contains(TFontDialogOption::fdEffects);
  f.underline = new QCheckBox(QStringLiteral("Underline"), &dialog);
  f.underline->setObjectName("underline");
  f.underline->setChecked(font_->Style().Contains(fsUnderline));
  f.strikeout = new QCheckBox(QStringLiteral("Strikeout"), &dialog);
  f.strikeout->setObjectName("strikeout");
  f.strikeout->setChecked(font_->Style().Contains(fsStrikeOut));
  f.color = new QComboBox(&dialog);
  f.color->setObjectName("color");
  const bool swatches = static_cast<bool>(ColorRowPainter());
  if (swatches) {
    f.color->setItemDelegate(new TColorRowDelegate(f.color));
    f.color->setIconSize(QSize(36, 16));
  }
  // The colour is stored as uint, the type that the findData calls below and Apply use as well.
  auto addColor = [&](TColor value, std::string_view name) {
    f.color->addItem(ToQString(name), QVariant::fromValue(static_cast<uint>(value)));
  };
  const auto standard = StandardColors();
  for (std::size_t i = 0; i < 16 && i < standard.size(); ++i) addColor(standard[i].Value, standard[i].Name);
  // A colour outside the first 16 standard ones gets a row of its own at the end, so the lookup
  // that follows always finds a row.
  if (f.color->findData(QVariant::fromValue(static_cast<uint>(font_->Color()))) < 0)
    addColor(font_->Color(), ColorToString(font_->Color()));
  f.color->setCurrentIndex(f.color->findData(QVariant::fromValue(static_cast<uint>(font_->Color()))));
  auto paintSwatches = [&] {
    for (int i = 0; swatches && i < f.color->count(); ++i)
      f.color->setItemIcon(i, ColorSwatch(static_cast<TColor>(f.color->itemData(i).toUInt()), f.color->iconSize(), f.color));
  };
  paintSwatches();
  if (effects) {
    form->addRow(QString(), f.underline);
    form->addRow(QString(), f.strikeout);
    form->addRow(QStringLiteral("Color:"), f.color);
  } else {
    // These widgets are children of the dialog but in no layout here, so they would appear at its
    // corner if not hidden. They still exist because Apply reads them, and they hold the stored
    // values.
    f.underline->hide();
    f.strikeout->hide();
    f.color->hide();
  }

  f.sample = new QLabel(QStringLiteral("AaBbYyZz"), &dialog);
  f.sample->setObjectName("sample");
  f.sample->setMinimumHeight(48);
  f.sample->setAlignment(Qt::AlignCenter);
  form->addRow(QStringLiteral("Sample:"), f.sample);

  TFont preview;
  // Each refresh starts again from the stored font, not from the last preview, so undoing a choice
  // brings back the stored attribute.
  auto refresh = [&] {
    f.Apply(*font_, preview, startSize);
    f.sample->setFont(ToQFont(preview));
    QPalette palette = f.sample->palette();
    palette.setColor(QPalette::WindowText, ToQColor(preview.Color()));
    f.sample->setPalette(palette);
  };
  refresh();
  // The swatches and the sample's colour are made of system colours: a new palette renews them.
  new TPaletteHook(&dialog, [paintSwatches, refresh] {
    // refresh sets the palette of the sample, not of the dialog being watched, so the hook does
    // not trigger itself.
    paintSwatches();
    refresh();
  });
  // Connected after all widgets are filled, since refresh reads every one of them and the sample,
  // which is created last.
  QObject::connect(f.family, &QComboBox::currentIndexChanged, &dialog, refresh);
  QObject::connect(f.style, &QComboBox::currentIndexChanged, &dialog, refresh);
  QObject::connect(f.size, &QSpinBox::valueChanged, &dialog, refresh);
  QObject::connect(f.underline, &QCheckBox::toggled, &dialog, refresh);
  QObject::connect(f.strikeout, &QCheckBox::toggled, &dialog, refresh);
  QObject::connect(f.color, &QComboBox::currentIndexChanged, &dialog, refresh);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(form);
  layout->addWidget(buttons);

  if (!RunModal(dialog)) return false;
  // The result is built apart, so font_ stays the unchanged base while Apply compares against it.
  // Assign then copies into the existing TFont, and references to that object stay valid.
  TFont result;
  f.Apply(*font_, result, startSize);
  font_->Assign(&result);
  return true;
}

// ---- TColorDialog ---------------------------------------------------------------------

const TClassInfo& TColorDialog::StaticClass() {
  using C = TColorDialog;
  static const TClassInfo info("TColorDialog", &TCommonDialog::StaticClass(),
                               {ColorProp<C>("Color", &C::Color, &C::SetColor).WithDefault(std::int64_t{clBlack})},
                               ComponentFactory<TColorDialog>());
  return info;
}
const TClassInfo& TColorDialog::ClassType() const { return StaticClass(); }

bool TColorDialog::Execute() {
  QColorDialog dialog(ToQColor(color_), QApplication::activeWindow());
  // Makes Qt show its own widget dialog in place of the platform's, so a test hook gets a QDialog
  // whose widgets it can reach.
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  if (!RunModal(dialog)) return false;
  color_ = ToTColor(dialog.currentColor());
  return true;
}

}  // namespace qtk
