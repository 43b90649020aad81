#pragma once
/// \file
/// QtkGradient: the suite's gradient fill as a Qt widget: bands, middle bands, ellipses, a
/// radial fan, a diagonal grid or rectangles from colorFirst to colorLast in `steps`
/// colours, an optional grid of every second row or column, and a frame. Other widgets may
/// lie on it (it has no layout of its own; give it one).
///
/// \code
/// auto* background = new QtkGradient;
/// background->setFillType(QtkGradient::EllipticFit);
/// background->setColorFirst(QColor(255, 251, 240));
/// background->setColorLast(QColor(166, 202, 240));
/// \endcode

#include <QColor>
#include <QWidget>
#include <memory>

#include "qtk_widgets_export.h"

namespace qtk {
class TGradFill;
}

class QTK_WIDGETS_EXPORT QtkGradient : public QWidget {
  Q_OBJECT
  Q_PROPERTY(FillType fillType READ fillType WRITE setFillType)
  Q_PROPERTY(QColor colorFirst READ colorFirst WRITE setColorFirst)
  Q_PROPERTY(QColor colorLast READ colorLast WRITE setColorLast)
  Q_PROPERTY(int steps READ steps WRITE setSteps)
  Q_PROPERTY(bool flipped READ isFlipped WRITE setFlipped)
  Q_PROPERTY(GridMode gridMode READ gridMode WRITE setGridMode)
  Q_PROPERTY(QColor gridColor READ gridColor WRITE setGridColor)
  Q_PROPERTY(FrameStyle frameStyle READ frameStyle WRITE setFrameStyle)

 public:
  enum FillType {
    Horizontal, Vertical, MidBandHorizontal, MidBandVertical, EllipticFull, EllipticFit, Radial, DiagonalGrid,
    Rectangles
  };
  Q_ENUM(FillType)
  enum GridMode { NoGrid, HorizontalGrid, VerticalGrid, FullGrid };
  Q_ENUM(GridMode)
  enum FrameStyle { NoFrame, SimpleFrame, LoweredFrame, RaisedFrame, EmbossedFrame, EngravedFrame };
  Q_ENUM(FrameStyle)

  explicit QtkGradient(QWidget* parent = nullptr);
  ~QtkGradient() override;

  FillType fillType() const;
  void setFillType(FillType type);
  /// The colours as drawn: swapped while flipped is on.
  QColor colorFirst() const;
  void setColorFirst(const QColor& color);
  QColor colorLast() const;
  void setColorLast(const QColor& color);
  /// The number of colours, 1 to 255 (others are brought within).
  int steps() const;
  void setSteps(int steps);
  bool isFlipped() const;
  void setFlipped(bool on);
  GridMode gridMode() const;
  void setGridMode(GridMode mode);
  QColor gridColor() const;
  void setGridColor(const QColor& color);
  FrameStyle frameStyle() const;
  void setFrameStyle(FrameStyle style);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  /// The fill that draws the widget.
  qtk::TGradFill* gradientFill() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  class Private;
  std::unique_ptr<Private> d;
};
