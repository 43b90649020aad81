#pragma once
/// \file
/// TComboWidget: the Qt combo box of a combo box control. The control paints its owner-drawn
/// face and rows through it, hears its picks and typing, and opens its list. A Qt widget
/// class may derive from it to be a control's widget that Qt places and shows itself
/// (TCustomComboBox::AdoptWidget).

#include <QComboBox>
#include <memory>

#include "qtk_platform_export.h"

class QAbstractItemView;

namespace qtk {

class TCustomComboBox;

class QTK_PLATFORM_EXPORT TComboWidget : public QComboBox {
  // A class of its own to Qt, so that accessibility gives it the platform's combo interface
  // even where Qt's was made while the QComboBox part was being built.
  Q_OBJECT

 public:
  /// Without a control until one adopts it: then a plain combo box.
  explicit TComboWidget(QWidget* parent = nullptr);
  TComboWidget(TCustomComboBox* control, QWidget* parent);
  ~TComboWidget() override;

  TCustomComboBox* Control() const;
  void showPopup() override;
  /// The list if it has been made (the box's view() would make it).
  QAbstractItemView* MadeList() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  friend class TCustomComboBox;
  /// Picks and typing go to `control` (null: to nobody) from now on.
  void Attach(TCustomComboBox* control);
  void PrepareList();

  struct Private;
  std::unique_ptr<Private> d_;
};

}  // namespace qtk
