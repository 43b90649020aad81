// Hints, a popup menu and drag and drop on the suite's components, from a form file
// (dragdrop.dfm, compiled in as the resource TDRAGFORM): drag the left turned label onto
// the right one, which takes its angle; right-click either for its menu; rest the pointer
// on a control for its tooltip; F1 over a label names its help.
#include <qtk/DragDrop.h>
#include <qtk/Forms.h>
#include <qtk/Menus.h>
#include <qtk/QTK_Colsel.h>
#include <qtk/QTK_RotLab.h>
#include <qtk/QTK_gradfl.h>
#include <qtk/QTK_onoffbut.h>
#include <qtk/StdCtrls.h>

#include <string>

using namespace qtk;

class TDragForm : public TForm {
  QTK_CLASS_INFO();

 public:
  explicit TDragForm(TComponent* owner) : TForm(owner) {
    methods_.Add("SourceEndDrag", this, &TDragForm::SourceEndDrag);
    methods_.Add("TargetDragOver", this, &TDragForm::TargetDragOver);
    methods_.Add("TargetDragDrop", this, &TDragForm::TargetDragDrop);
    methods_.Add("BoldClick", this, &TDragForm::BoldClick);
    methods_.Add("LabelMenuPopup", this, &TDragForm::LabelMenuPopup);
    methods_.Add("TurnLeftClick", this, &TDragForm::TurnLeftClick);
    methods_.Add("TurnRightClick", this, &TDragForm::TurnRightClick);
    methods_.Add("SmoothClick", this, &TDragForm::SmoothClick);
    methods_.Add("FrameClick", this, &TDragForm::FrameClick);
  }
  const TMethodTable* MethodTable() const override { return &methods_; }

  // The turned label the menu popped up for (null for the switch).
  TRotLab* MenuLabel() const {
    auto* menu = Find<TPopupMenu>("LabelMenu");
    return dynamic_cast<TRotLab*>(menu->PopupComponent());
  }
  template <class T>
  T* Find(std::string_view name) const {
    return dynamic_cast<T*>(FindComponent(name));
  }
  void Say(const std::string& text) { Find<TLabel>("Status")->SetCaption(text); }

  // Only the other turned label is taken.
  void TargetDragOver(TObject*, TObject* source, int, int, TDragState, bool& accept) {
    accept = source == Find<TRotLab>("Source");
  }
  void TargetDragDrop(TObject*, TObject* source, int, int) {
    Find<TRotLab>("Target")->SetTextAngle(static_cast<TRotLab*>(source)->TextAngle());
  }
  void SourceEndDrag(TObject*, TObject* target, int, int) {
    Say(target ? "Dropped: the right label took the angle" : "Not dropped");
  }
  void BoldClick(TObject*) {
    const bool bold = Find<TOnOffBut>("Bold")->OnOff();
    for (const char* name : {"Source", "Target"})
      Find<TRotLab>(name)->Font()->SetStyle(bold ? TFontStyles{TFontStyle::fsBold} : TFontStyles{});
  }
  // The menu shows the state of the label it pops up for.
  void LabelMenuPopup(TObject*) {
    TRotLab* label = MenuLabel();
    const bool onLabel = label != nullptr;
    for (const char* name : {"TurnLeft", "TurnRight", "Smooth", "Frames"}) Find<TMenuItem>(name)->SetEnabled(onLabel);
    if (!label) return;
    Find<TMenuItem>("Smooth")->SetChecked(label->AntiAlias());
    Find<TMenuItem>("FrameNone")->SetChecked(label->FrameStyle() == TFrameStyle::fsNone);
    Find<TMenuItem>("FrameRaised")->SetChecked(label->FrameStyle() == TFrameStyle::fsRaised);
    Find<TMenuItem>("FrameLowered")->SetChecked(label->FrameStyle() == TFrameStyle::fsLowered);
  }
  void TurnLeftClick(TObject*) { Turn(15); }
  void TurnRightClick(TObject*) { Turn(-15); }
  void SmoothClick(TObject*) {
    if (TRotLab* label = MenuLabel()) label->SetAntiAlias(Find<TMenuItem>("Smooth")->Checked());
  }
  void FrameClick(TObject* sender) {
    static constexpr std::pair<std::string_view, TFrameStyle> kFrames[] = {
        {"FrameNone", TFrameStyle::fsNone}, {"FrameRaised", TFrameStyle::fsRaised},
        {"FrameLowered", TFrameStyle::fsLowered}};
    TRotLab* label = MenuLabel();
    for (const auto& [name, style] : kFrames)
      if (label && static_cast<TComponent*>(sender)->Name() == name) label->SetFrameStyle(style);
  }

 private:
  void Turn(int degrees) {
    if (TRotLab* label = MenuLabel()) label->SetTextAngle((label->TextAngle() + degrees + 360) % 360);
  }
  TMethodTable methods_;
};

const TClassInfo& TDragForm::StaticClass() {
  static const TClassInfo info("TDragForm", &TForm::StaticClass(), {}, ComponentFactory<TDragForm>());
  return info;
}
const TClassInfo& TDragForm::ClassType() const { return StaticClass(); }

int main(int argc, char** argv) {
  Application->Initialize(argc, argv);
  RegisterGradFill();
  RegisterOnOffBut();
  RegisterColSel();
  RegisterClass(TRotLab::StaticClass());
  RegisterClass(TDragForm::StaticClass());
  TDragForm* form = Application->CreateForm<TDragForm>();
  // The long part of the hint under the pointer, and F1, go to the status line.
  Application->OnHint = TNotifyEvent([form](TObject*) {
    if (!Application->Hint().empty()) form->Say(Application->Hint());
  });
  Application->OnHelp = THelpEvent([form](TObject* control, THelpType type, const std::string& keyword, int context) {
    form->Say("Help for " + static_cast<TComponent*>(control)->Name() + ": " +
              (type == THelpType::htKeyword ? "keyword " + keyword : "context " + std::to_string(context)));
  });
  Application->Run();
}
