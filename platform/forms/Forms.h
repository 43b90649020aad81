#pragma once
/// \file
/// The application object, forms (top-level windows) and the screen.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Classes.h"
#include "Controls.h"
#include "TypInfo.h"
#include "qtk_platform_export.h"

class QApplication;

namespace qtk {

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TPosition {
  poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
  poMainFormCenter, poOwnerFormCenter
};
QTK_PLATFORM_EXPORT const TEnumInfo& FormBorderStyleInfo();
QTK_PLATFORM_EXPORT const TEnumInfo& PositionInfo();

/// A top-level window. Its stored Left, Top, Width and Height are the outer rectangle of
/// the window as designed, frame included: a frame of 4 pixels on each side and a caption
/// of 24, so the client area (the Qt widget) is Width - 8 by Height - 32. A form without a
/// border has no frame.
class QTK_PLATFORM_EXPORT TForm : public TWinControl {
  QTK_CLASS_INFO();

 public:
  static constexpr int kFrameWidth = 4;
  static constexpr int kCaptionHeight = 24;

  /// A new form is hidden; it has its window from the start.
  explicit TForm(TComponent* owner);
  ~TForm() override;

  TRect ClientRect() const override;
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle style);
  TPosition Position() const { return position_; }
  void SetPosition(TPosition position) { position_ = position; }
  /// The screen resolution and the form font's text height the form was designed with.
  int PixelsPerInch() const { return pixelsPerInch_; }
  void SetPixelsPerInch(int ppi) { pixelsPerInch_ = ppi; }
  /// As stored; a form that was not read measures its font.
  int TextHeight() const;
  void SetTextHeight(int height) { textHeight_ = height; }

  /// Places the window as Position asks and shows it, all of it on the screen where it fits.
  void Show();
  void Hide();
  /// Closes the window (raising OnClose); closing the main form ends Application->Run.
  void Close();

  /// Multiplies the position and size of every control on the form, the client size and
  /// the fonts that are not taken from a parent by m / d.
  void ScaleBy(int m, int d);
  /// Called by the form reader once the stored properties are in place: adapts a form
  /// designed at another resolution to the screen's. Geometry follows the ratio of the
  /// resolutions (never below 1), fonts the fitted heights of FittedFontHeight.
  void ScaleToScreen();

  TNotifyEvent OnCreate, OnDestroy, OnShow, OnHide, OnClose;

 protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void InitWidget() override;
  TRect WidgetBounds() const override;
  TPoint WidgetExtent() const override;
  TRect BoundsFromWidget(const TRect& widgetRect) const override;
  void TextChanged() override;
  void VisibleChanged() override;
  void FontChanged() override;

 private:
  friend class TApplication;
  friend class TFormWidget;
  TPoint FrameSize() const;  ///< total frame width and height around the client area
  void KeepOnScreen();
  void WidgetClosed();
  void ApplyWindowState();
  void ScaleChildren(TWinControl* parent, int m, int d, const std::function<int(const TFont&)>& fontHeight);

  TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
  TPosition position_ = TPosition::poDesigned;
  int pixelsPerInch_;
  int textHeight_ = 0;
  bool closing_ = false;
};

/// F1 over a control: the control that carries the help (the one under the pointer or the
/// focused one, else its nearest parent with help), its HelpType, HelpKeyword and
/// HelpContext.
using THelpEvent = TEvent<TObject*, THelpType, const std::string&, int>;

/// Wraps the QApplication: start-up, the forms of the program and the event loop.
class QTK_PLATFORM_EXPORT TApplication : public TComponent {
 public:
  explicit TApplication(TComponent* owner);
  ~TApplication() override;

  /// Creates the QApplication unless one exists (keeping argc/argv alive for it), sets the
  /// fonts' resolution to the screen's, has the system colours follow the application
  /// palette (Palettes.h), registers the platform's classes for form files and sets the
  /// window icon to the resource "MAINICON". The QApplication made here takes the
  /// main form's font as its own (Qt's tooltips, menus and dialogs then show it too); one
  /// the program made keeps its font.
  void Initialize();
  void Initialize(int& argc, char** argv);

  /// Creates a form of class T owned by the application and reads its form resource, named
  /// after the class in upper case ("TFORM1"); the first form created becomes the main
  /// form. `reference`, if given, points to the form while it is read.
  template <class T>
  T* CreateForm(T** reference = nullptr) {
    T* form = new T(this);
    ReadForm(form, [reference, form](bool read) {
      if (reference) *reference = read ? form : nullptr;
    });
    return form;
  }
  /// The same through the class registry.
  TForm* CreateForm(const TClassInfo& cls, TForm** reference = nullptr);

  /// Shows the main form (without one, the first form the application owns becomes it)
  /// and runs the event loop until the main form is closed or Terminate is called; then
  /// frees the forms the application owns.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  /// Handles the pending events and returns.
  void ProcessMessages();
  TForm* MainForm() const { return mainForm_; }

  /// Whether any control shows its tooltip (each still needs its own ShowHint); on by default.
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool on) { showHint_ = on; }
  /// The long part of the hint of the control (or menu item) under the pointer, for a
  /// status line; OnHint follows every change.
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint);
  TNotifyEvent OnHint;
  /// Raised by F1 over a control that carries help (see THelpEvent).
  THelpEvent OnHelp;

 private:
  friend class TForm;
  void SetUpForm(TForm* form);
  /// Points the caller's reference at `form` (true) while it is read, and clears it (false)
  /// when reading fails and the form is freed.
  void ReadForm(TForm* form, const std::function<void(bool)>& refer);
  void FormDestroyed(TForm* form);
  void FormFontChanged(const TForm* form);

  TForm* mainForm_ = nullptr;
  const TForm* firstForm_ = nullptr;  ///< the form being read that becomes the main form
  bool terminated_ = false;
  bool running_ = false;
  bool showHint_ = true;
  std::string hint_;
  int argc_ = 1;
  std::unique_ptr<QApplication> app_;
};

/// The display the forms appear on.
class QTK_PLATFORM_EXPORT TScreen {
 public:
  /// The logical resolution of the primary screen (96 until a screen is known), unless a
  /// tool or test set one.
  int PixelsPerInch() const;
  /// Overrides the resolution; fonts convert points with it from now on.
  void SetPixelsPerInch(int ppi);
  int Width() const;
  int Height() const;

 private:
  int ppi_ = 0;  ///< 0: the screen's
};

/// The program's application object and screen; they live until the process ends.
extern QTK_PLATFORM_EXPORT TApplication* const Application;
extern QTK_PLATFORM_EXPORT TScreen* const Screen;

/// Registers TForm and the platform's control classes for form files.
QTK_PLATFORM_EXPORT void RegisterFormClasses();

/// The text height (cell height of "0") of `font` as the platform's font engine measures it.
QTK_PLATFORM_EXPORT int FontTextHeight(const TFont& font);
/// The height of `font` scaled by m / d, made smaller where the font engine would make its
/// text wider or taller than m / d times the unscaled text: the largest such height.
QTK_PLATFORM_EXPORT int FittedFontHeight(const TFont& font, int m, int d);

}  // namespace qtk
