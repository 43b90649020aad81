#pragma once
/// \file
/// QtkRotatedLabel: the suite's turned label as a Qt widget. Its text is drawn turned by
/// `angle` degrees counter-clockwise around the anchor, aligned against it, smooth or not,
/// engraved when disabled, with a frame along the border. The user drags the anchor with
/// the left mouse button while autoCenter is off.
///
/// \code
/// auto* label = new QtkRotatedLabel(QStringLiteral("Turned text"));
/// label->setAngle(30);
/// connect(label, &QtkRotatedLabel::anchorMoved, this, [](QPoint p) { qDebug() << p; });
/// \endcode

#include <QColor>
#include <QPoint>
#include <QWidget>
#include <memory>

#include "qtk_widgets_export.h"

namespace qtk {
class TRotLab;
}

class QTK_WIDGETS_EXPORT QtkRotatedLabel : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
  Q_PROPERTY(int angle READ angle WRITE setAngle NOTIFY angleChanged)
  Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
  Q_PROPERTY(QPoint anchor READ anchor WRITE setAnchor NOTIFY anchorMoved)
  Q_PROPERTY(bool autoCenter READ autoCenter WRITE setAutoCenter)
  Q_PROPERTY(bool antiAlias READ antiAlias WRITE setAntiAlias)
  Q_PROPERTY(FrameStyle frameStyle READ frameStyle WRITE setFrameStyle)
  Q_PROPERTY(bool transparent READ isTransparent WRITE setTransparent)
  Q_PROPERTY(QColor color READ color WRITE setColor)

 public:
  enum FrameStyle { NoFrame, SimpleFrame, LoweredFrame, RaisedFrame, EmbossedFrame, EngravedFrame };
  Q_ENUM(FrameStyle)

  explicit QtkRotatedLabel(QWidget* parent = nullptr);
  explicit QtkRotatedLabel(const QString& text, QWidget* parent = nullptr);
  ~QtkRotatedLabel() override;

  QString text() const;
  int angle() const;
  /// Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter against the anchor; others are ignored.
  Qt::Alignment alignment() const;
  void setAlignment(Qt::Alignment alignment);
  /// Where the text is turned around, in the widget's coordinates. While autoCenter is on
  /// the anchor is the middle of the widget and a new one is not taken.
  QPoint anchor() const;
  bool autoCenter() const;
  void setAutoCenter(bool on);
  bool antiAlias() const;
  void setAntiAlias(bool on);
  FrameStyle frameStyle() const;
  void setFrameStyle(FrameStyle style);
  /// A see-through label shows what its widget shows beneath: the palette's window colour.
  bool isTransparent() const;
  void setTransparent(bool on);
  /// The background of an opaque label; the palette's button colour until one is set.
  QColor color() const;
  void setColor(const QColor& color);

  /// Room for the turned text around the anchor: on every side while autoCenter is on, else
  /// to the right and below (text that a fixed anchor puts beyond the top or left edge is
  /// cut there, as on a form).
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  /// The label that draws the widget.
  qtk::TRotLab* rotatedLabel() const;

 public Q_SLOTS:
  void setText(const QString& text);
  void setAngle(int degrees);
  void setAnchor(const QPoint& anchor);

 Q_SIGNALS:
  void angleChanged(int degrees);
  void textChanged(const QString& text);
  /// The anchor moved: set by the program, recentred, or dragged by the user.
  void anchorMoved(const QPoint& anchor);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  class Private;
  std::unique_ptr<Private> d;
};
