#pragma once
// The demo window: a rotated label and the controls that change it, on a gradient
// background, with four switches for its Boolean properties and a colour selector.

#include "Controls.h"
#include "Dialogs.h"
#include "Forms.h"
#include "QTK_Colsel.h"
#include "QTK_RotLab.h"
#include "QTK_gradfl.h"
#include "QTK_onoffbut.h"
#include "StdCtrls.h"

namespace qtk {

class TForm1 : public TForm {
  QTK_CLASS_INFO();

 public:
  explicit TForm1(TComponent* owner);
  const TMethodTable* MethodTable() const override { return &methods_; }

  // Components of the form file, linked by name once it is read.
  TGradFill* GradFill1 = nullptr;
  TRotLab* MyRotLab = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* Label3 = nullptr;
  TLabel* Label4 = nullptr;
  TLabel* LblFeedback = nullptr;
  TScrollBar* SBarAngle = nullptr;
  TButton* ButSelFont = nullptr;
  TComboBox* ComboBox1 = nullptr;
  TComboBox* CBoxAlignment = nullptr;
  TEdit* EdCaption = nullptr;
  TOnOffBut* OOButAutoCenter = nullptr;
  TOnOffBut* OOButTransparent = nullptr;
  TOnOffBut* OOButEnabled = nullptr;
  TOnOffBut* OOButAntiAlias = nullptr;
  TColSel* CSelBakColor = nullptr;
  TFontDialog* FontDialog1 = nullptr;

  void SBarAngleChange(TObject* sender);
  void ComboBox1Change(TObject* sender);
  void CBoxAlignmentChange(TObject* sender);
  void EdCaptionChange(TObject* sender);
  void ButSelFontClick(TObject* sender);
  void MyRotLabMouseMove(TObject* sender, TShiftState shift, int x, int y);
  void OOButAutoCenterClick(TObject* sender);
  void OOButAntiAliasClick(TObject* sender);
  void OOButEnabledClick(TObject* sender);
  void OOButTransparentClick(TObject* sender);
  void CSelBakColorChange(TObject* sender);

 protected:
  void Loaded() override;

 private:
  TMethodTable methods_;
};

// Registers the classes the demo's form file names.
void RegisterDemoClasses();

}  // namespace qtk
