#pragma once
/// \file
/// Modal dialogs: the font dialog and the colour dialog.

#include <functional>
#include <memory>

#include "Classes.h"
#include "Bitmap.h"
#include "Colors.h"
#include "Font.h"
#include "TypInfo.h"

#include <QStringList>

#include "qtk_platform_export.h"

class QDialog;

namespace qtk {

class QTK_PLATFORM_EXPORT TCommonDialog : public TComponent {
  QTK_CLASS_INFO();

 public:
  explicit TCommonDialog(TComponent* owner) : TComponent(owner) {}
  /// Shows the dialog modally; true when the user confirmed it.
  virtual bool Execute() = 0;

  /// Where a form designer placed the (invisible) component; kept for form files only.
  int Left() const { return left_; }
  void SetLeft(int v) { left_ = v; }
  int Top() const { return top_; }
  void SetTop(int v) { top_ = v; }

  /// For tests: when set, runs inside the modal loop of every dialog as soon as it is shown;
  /// it may change the dialog's widgets (found by object name, see each dialog) and must end
  /// the dialog with accept() or reject().
  static std::function<void(QDialog&)>& TestHook();

 protected:
  /// Runs `dialog` modally over the active window; true when accepted.
  static bool RunModal(QDialog& dialog);

 private:
  int left_ = 0, top_ = 0;
};

enum class TFontDialogOption {
  fdAnsiOnly, fdTrueTypeOnly, fdEffects, fdFixedPitchOnly, fdForceFontExist, fdNoFaceSel, fdNoOEMFonts,
  fdNoSimulations, fdNoSizeSel, fdNoStyleSel, fdNoVectorFonts, fdShowHelp, fdWysiwyg, fdLimitSize,
  fdScalableOnly, fdApplyButton
};
using TFontDialogOptions = TSet<TFontDialogOption>;
QTK_PLATFORM_EXPORT const TEnumInfo& FontDialogOptionInfo();
/// Which fonts the dialog lists: the screen's (the only ones here), a printer's, or both.
enum class TFontDialogDevice { fdScreen, fdPrinter, fdBoth };
QTK_PLATFORM_EXPORT const TEnumInfo& FontDialogDeviceInfo();

/// Offers the installed families, the style (regular, bold, italic), the size in points and,
/// with fdEffects, underline, strike-out and colour, with a sample. Confirming copies what
/// the user changed into Font; what was left alone stays exactly as it was.
/// Widget names for tests: "family", "style", "size", "underline", "strikeout", "color",
/// "sample".
class QTK_PLATFORM_EXPORT TFontDialog : public TCommonDialog {
  QTK_CLASS_INFO();

 public:
  explicit TFontDialog(TComponent* owner);
  ~TFontDialog() override;

  TFont* Font() const { return font_.get(); }
  void SetFont(const TFont* font) { font_->Assign(font); }
  TFontDialogDevice Device() const { return device_; }
  void SetDevice(TFontDialogDevice device) { device_ = device; }
  /// Size limits in points with fdLimitSize; 0 means no limit.
  int MinFontSize() const { return minFontSize_; }
  void SetMinFontSize(int v) { minFontSize_ = v; }
  int MaxFontSize() const { return maxFontSize_; }
  void SetMaxFontSize(int v) { maxFontSize_ = v; }
  TFontDialogOptions Options() const { return options_; }
  void SetOptions(TFontDialogOptions options) { options_ = options; }

  bool Execute() override;

  /// Draws the colour list's row for `color` named `name` into `bitmap` (the row's size);
  /// with no painter set the list shows the names alone. Also draws each colour's swatch on
  /// the closed list, into a bitmap as high as a row and without a name.
  using TColorRowPainter = std::function<void(TBitmap& bitmap, TColor color, std::string_view name)>;
  static TColorRowPainter& ColorRowPainter();

 private:
  std::unique_ptr<TFont> font_;
  TFontDialogDevice device_ = TFontDialogDevice::fdScreen;
  int minFontSize_ = 0, maxFontSize_ = 0;
  TFontDialogOptions options_{TFontDialogOption::fdEffects};
};

/// The font families of the font database's `entries` ("Family" or "Family [Foundry]"), each
/// once, in their order: what the font dialog offers.
QTK_PLATFORM_EXPORT QStringList FontFamilies(const QStringList& entries);

/// Qt's colour dialog, preset with Color; confirming stores the chosen RGB colour.
class QTK_PLATFORM_EXPORT TColorDialog : public TCommonDialog {
  QTK_CLASS_INFO();

 public:
  explicit TColorDialog(TComponent* owner) : TCommonDialog(owner) {}
  TColor Color() const { return color_; }
  void SetColor(TColor color) { color_ = color; }
  bool Execute() override;

 private:
  TColor color_ = clBlack;
};

}  // namespace qtk
