#pragma once
/// \file
/// QtkColorCombo: the suite's colour selector as a Qt combo box. Each row is a framed colour
/// bar and the colour's name; the first `numColors` of the selector's 255 colours are
/// listed. Setting `color` selects the first row of that colour, or puts an unlisted colour
/// in the selected row's place and names it.
///
/// \code
/// auto* colours = new QtkColorCombo;
/// colours->setColor(Qt::red);
/// connect(colours, &QtkColorCombo::colorChanged, this, &Window::setBackground);
/// \endcode

#include <QColor>
#include <memory>

#include "ComboWidget.h"
#include "qtk_widgets_export.h"

namespace qtk {
class TColSel;
}

class QTK_WIDGETS_EXPORT QtkColorCombo : public qtk::TComboWidget {
  Q_OBJECT
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged USER true)
  Q_PROPERTY(QString colorName READ colorName NOTIFY colorNameChanged)
  Q_PROPERTY(int numColors READ numColors WRITE setNumColors)
  Q_PROPERTY(int colorBarWidth READ colorBarWidth WRITE setColorBarWidth)

 public:
  /// The 20 standard colours, black selected.
  explicit QtkColorCombo(QWidget* parent = nullptr);
  ~QtkColorCombo() override;

  /// The selected colour (a system colour as the palette shows it now).
  QColor color() const;
  /// The selected row's name: "clRed", or "$00C08040" for a colour it was given.
  QString colorName() const;
  /// 1 to 255 listed colours; other values are ignored. Every change selects the first row.
  int numColors() const;
  void setNumColors(int count);
  /// Width of the colour bar in pixels; negative values are ignored.
  int colorBarWidth() const;
  void setColorBarWidth(int width);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  /// The colour selector that draws and fills the box.
  qtk::TColSel* colorSelector() const;

 public Q_SLOTS:
  void setColor(const QColor& color);

 Q_SIGNALS:
  void colorChanged(const QColor& color);
  void colorNameChanged(const QString& name);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  class Private;
  std::unique_ptr<Private> d;
};
