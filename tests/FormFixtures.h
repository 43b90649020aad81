#pragma once
// Small streamable classes for the form-file tests: a non-visual component with one
// property of every kind, a graphic control that records its resize notifications, and a
// form with handlers. Everything they see goes into one log.

#include <string>
#include <vector>

#include "Controls.h"
#include "Font.h"
#include "Forms.h"
#include "TypInfo.h"

namespace qtk::test {

// What the fixtures observed, in order.
std::vector<std::string>& Log();

enum class TShade { shLight, shDark, shDeep };
const TEnumInfo& ShadeInfo();

class TGadget : public TComponent {
  QTK_CLASS_INFO();

 public:
  explicit TGadget(TComponent* owner);
  ~TGadget() override;

  int Count() const { return count_; }
  void SetCount(int v);  // raises OnChange on every write, loading or not
  bool Flag() const { return flag_; }
  void SetFlag(bool v) { flag_ = v; }
  TShade Shade() const { return shade_; }
  void SetShade(TShade v) { shade_ = v; }
  TColor Color() const { return color_; }
  void SetColor(TColor v) { color_ = v; }
  const std::string& Text() const { return text_; }
  void SetText(const std::string& v) { text_ = v; }
  const std::vector<std::string>& Items() const { return items_; }
  void SetItems(const std::vector<std::string>& v) { items_ = v; }
  TFontStyles Styles() const { return styles_; }
  void SetStyles(TFontStyles v) { styles_ = v; }
  TFont* Font() const { return font_; }
  bool OwnFont() const { return ownFont_; }
  void SetOwnFont(bool v) { ownFont_ = v; }

  TNotifyEvent OnChange;
  TEvent<TObject*, int> OnCount;

  int LoadedCalls = 0;

 protected:
  void Loaded() override;

 private:
  int count_ = 0;
  bool flag_ = false;
  TShade shade_ = TShade::shLight;
  TColor color_ = clWindow;
  std::string text_;
  std::vector<std::string> items_;
  TFontStyles styles_;
  TFont* font_;
  bool ownFont_ = true;
};

// Registered without a factory: a form file cannot create it.
class TAbstractGadget : public TGadget {
  QTK_CLASS_INFO();

 public:
  using TGadget::TGadget;
};

class TProbe : public TGraphicControl {
  QTK_CLASS_INFO();

 public:
  explicit TProbe(TComponent* owner);
  int LoadedCalls = 0;
  bool ResizedWhileLoading = false;

 protected:
  void Resize() override;
  void Loaded() override;
};

// A windowed control that holds other controls.
class TBox : public TWinControl {
  QTK_CLASS_INFO();

 public:
  using TWinControl::TWinControl;
};

class TTestForm : public TForm {
  QTK_CLASS_INFO();

 public:
  explicit TTestForm(TComponent* owner);
  const TMethodTable* MethodTable() const override { return &methods_; }
  int LoadedCalls = 0;

  void GadgetChange(TObject* sender);
  void GadgetCount(TObject* sender, int count);
  void ProbeResize(TObject* sender);

 protected:
  void Loaded() override;

 private:
  TMethodTable methods_;
};

// Another form class, for files that name the wrong root.
class TOtherForm : public TForm {
  QTK_CLASS_INFO();

 public:
  using TForm::TForm;
};

// Registers the fixtures (and the platform classes) once.
void RegisterFixtures();

}  // namespace qtk::test
