#pragma once
/// \file
/// TFormHost: a QWidget that shows a form as a child widget, so that a suite form (or a
/// single suite control on a blank form) sits in an ordinary Qt layout.
///
///   auto* host = new qtk::TFormHost(qtk::Application->CreateForm<TForm1>());
///   mainWindow.setCentralWidget(host);
///
/// The form's client area fills the host and follows its size; the host's size hint is the
/// form's client size, or for a form of one control that control's size. The host owns the
/// form and frees it with itself. What Qt gives the host reaches the form: a font set on the
/// host (or a parent) becomes the form's font, a disabled host disables the form's controls,
/// its tooltip becomes the form's hint, and the form's Name becomes its objectName.

#include <QPointer>
#include <QSize>
#include <QWidget>
#include <vector>

#include "Forms.h"
#include "qtk_platform_export.h"

namespace qtk {

class QTK_PLATFORM_EXPORT TFormHost : public QWidget {
  Q_OBJECT

 public:
  /// A new blank form (call Application->Initialize first).
  explicit TFormHost(QWidget* parent = nullptr);
  /// Takes `form`: its window becomes a child of the host and is shown with it.
  explicit TFormHost(TForm* form, QWidget* parent = nullptr);
  ~TFormHost() override;
  TFormHost(const TFormHost&) = delete;
  TFormHost& operator=(const TFormHost&) = delete;

  /// The hosted form; null once it was freed elsewhere or released.
  TForm* Form() const;
  /// Gives the form back as a hidden top-level window; the caller frees it.
  TForm* ReleaseForm();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Take(TForm* form);
  void FitForm();
  /// The form's only control, or null.
  TControl* OnlyControl() const;
  void PassEnabled();
  void PassToolTip();

  TForm* form_ = nullptr;
  QPointer<QWidget> window_;  ///< the form's widget; cleared when the form frees it
  QSize hint_;
  bool fitting_ = false;
  std::vector<TControl*> disabled_;  ///< controls the host disabled, enabled again with it
};

}  // namespace qtk
