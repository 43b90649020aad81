// Qt Designer's view of the widgets: one small description per widget, gathered in one
// collection under the suite's group.
#include <QIcon>
#include <QObject>
#include <QPainter>
#include <QPixmap>
#include <functional>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <qtk/QtkColorCombo.h>
#include <qtk/QtkGradient.h>
#include <qtk/QtkRotatedLabel.h>
#include <qtk/QtkSwitch.h>

namespace {

// Adapts one widget class W to Designer's interface, so a new widget needs only a sample setter, a
// tooltip and some XML. W must have its own Q_OBJECT, because its meta-object's class name feeds
// the header path and the XML. The template itself has none, as moc does not support class
// templates.
template <class W>
class Widget : public QObject, public QDesignerCustomWidgetInterface {
 public:
  using Sample = std::function<void(W&)>;
  Widget(Sample sample, QString toolTip, QString domXml, QObject* parent)
      : QObject(parent), sample_(std::move(sample)), toolTip_(std::move(toolTip)), domXml_(std::move(domXml)) {}

  QString name() const override { return QString::fromLatin1(W::staticMetaObject.className()); }
  QString group() const override { return QStringLiteral("QTK Suite"); }
  // The widget itself draws its icon, at 32 x 32.
  QIcon icon() const override {
    // Drawn on the first request and then cached, so registering the plugin creates no W. The
    // sample is never shown: grab() renders it off screen, after the resize has fixed the pixmap's
    // size.
    if (icon_.isNull()) {
      W sample;
      sample.resize(32, 32);
      sample_(sample);
      icon_ = QIcon(sample.grab());
    }
    return icon_;
  }
  QString toolTip() const override { return toolTip_; }
  QString whatsThis() const override { return toolTip_; }
  bool isContainer() const override { return false; }
  // The header must be named exactly after the class: QtkSwitch gives qtk/QtkSwitch.h.
  QString includeFile() const override { return QStringLiteral("qtk/%1.h").arg(name()); }
  QString domXml() const override {
    // The object name drops the three-letter prefix and lowers the next letter: QtkColorCombo
    // becomes colorCombo. The extra XML lands inside the widget element, so it must be whole
    // property elements or empty.
    return QStringLiteral("<ui language=\"c++\"><widget class=\"%1\" name=\"%2\">%3</widget></ui>")
        .arg(name(), name().mid(3, 1).toLower() + name().mid(4), domXml_);
  }
  // The sample settings are not applied here; they dress the icon alone, and a dropped widget's
  // starting values come from domXml().
  QWidget* createWidget(QWidget* parent) override { return new W(parent); }
  bool isInitialized() const override { return true; }
  void initialize(QDesignerFormEditorInterface*) override {}

 private:
  Sample sample_;
  mutable QIcon icon_;
  QString toolTip_, domXml_;
};

// Builds the starting size for domXml(); each arg() fills the lowest placeholder left, so the
// width must come first.
QString Geometry(int w, int h) {
  return QStringLiteral("<property name=\"geometry\"><rect><x>0</x><y>0</y><width>%1</width><height>%2</height></rect></property>")
      .arg(w)
      .arg(h);
}

}  // namespace

class QtkWidgetsPlugin : public QObject, public QDesignerCustomWidgetCollectionInterface {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface")
  Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)

 public:
  explicit QtkWidgetsPlugin(QObject* parent = nullptr) : QObject(parent) {
    // Passing this as parent gives the plugin ownership of the descriptions.
    widgets_ = {
        new Widget<QtkRotatedLabel>(
            [](QtkRotatedLabel& w) {
              QFont font = w.font();
              font.setPixelSize(17);
              font.setBold(true);
              w.setFont(font);
              w.setText(QStringLiteral("Ab"));
              w.setAngle(45);
              w.setFrameStyle(QtkRotatedLabel::NoFrame);
            },
            tr("A text turned by any angle around an anchor"),
            Geometry(160, 120) + "<property name=\"text\"><string>Turned text</string></property>"
                                 "<property name=\"angle\"><number>30</number></property>",
            this),
        new Widget<QtkGradient>(
            [](QtkGradient& w) {
              w.setFillType(QtkGradient::EllipticFit);
              w.setColorFirst(QColor(255, 251, 240));
              w.setColorLast(QColor(0, 0, 128));
            },
            tr("A gradient fill of nine shapes"), Geometry(160, 100), this),
        new Widget<QtkSwitch>(
            [](QtkSwitch& w) {
              w.setButtonStyle(QtkSwitch::LedRedGreen);
              w.setChecked(true);
            },
            tr("A two-state switch of 24 glyph styles"), "<property name=\"text\"><string>Switch</string></property>",
            this),
        new Widget<QtkColorCombo>([](QtkColorCombo& w) { w.setColor(Qt::red); }, tr("A drop-down list of colours"),
                                  QString(), this),
    };
  }
  QList<QDesignerCustomWidgetInterface*> customWidgets() const override { return widgets_; }

 private:
  // Plain pointers to the plugin's QObject children, which Qt deletes along with it.
  QList<QDesignerCustomWidgetInterface*> widgets_;
};

#include "QtkWidgetsPlugin.moc"
