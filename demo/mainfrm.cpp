/*
 * Connects the demo window's controls to one rotated label, MyRotLab: each change handler reads
 * the state of its control and passes it to the label. The constructor puts the handlers into a
 * table by name, and Loaded later looks up the components by name and fills the public pointers.
 * The handlers rely on those pointers, so events may arrive only after Loaded has finished.
 * RegisterDemoClasses has to run before the form is created, as the demo's main does it.
 */
#include "mainfrm.h"

namespace qtk {

namespace {
// The component `name` of `form` as a T; a form file without it cannot drive the demo.
template <class T>
T* Field(TComponent* form, std::string_view name) {
  // The cast gives null for a component of the wrong class just as for a missing one, so both end
  // in the same error.
  auto* c = dynamic_cast<T*>(form->FindComponent(name));
  if (!c) throw EReadError(Fmt("%s: the form has no component '%s' of class %s",
                               {form->Name(), name, T::StaticClass().Name()}));
  return c;
}
}  // namespace

const TClassInfo& TForm1::StaticClass() {
  // Built on the first call, which also calls the parent's StaticClass, so the parent's info
  // exists first whatever the order of static initialisation.
  static const TClassInfo info("TForm1", &TForm::StaticClass(), {}, ComponentFactory<TForm1>());
  return info;
}
const TClassInfo& TForm1::ClassType() const { return StaticClass(); }

TForm1::TForm1(TComponent* owner) : TForm(owner) {
  // Form files name handlers by these strings. A renamed method must keep its string, or the form
  // file must change with it.
  methods_.Add("SBarAngleChange", this, &TForm1::SBarAngleChange);
  methods_.Add("ComboBox1Change", this, &TForm1::ComboBox1Change);
  methods_.Add("CBoxAlignmentChange", this, &TForm1::CBoxAlignmentChange);
  methods_.Add("EdCaptionChange", this, &TForm1::EdCaptionChange);
  methods_.Add("ButSelFontClick", this, &TForm1::ButSelFontClick);
  methods_.Add("MyRotLabMouseMove", this, &TForm1::MyRotLabMouseMove);
  methods_.Add("OOButAutoCenterClick", this, &TForm1::OOButAutoCenterClick);
  methods_.Add("OOButAntiAliasClick", this, &TForm1::OOButAntiAliasClick);
  methods_.Add("OOButEnabledClick", this, &TForm1::OOButEnabledClick);
  methods_.Add("OOButTransparentClick", this, &TForm1::OOButTransparentClick);
  methods_.Add("CSelBakColorChange", this, &TForm1::CSelBakColorChange);
}

void TForm1::Loaded() {
  TForm::Loaded();
  // Field throws at the first component that does not fit, which leaves the pointers after it
  // null.
  GradFill1 = Field<TGradFill>(this, "GradFill1");
  MyRotLab = Field<TRotLab>(this, "MyRotLab");
  Label1 = Field<TLabel>(this, "Label1");
  Label2 = Field<TLabel>(this, "Label2");
  Label3 = Field<TLabel>(this, "Label3");
  Label4 = Field<TLabel>(this, "Label4");
  LblFeedback = Field<TLabel>(this, "LblFeedback");
  SBarAngle = Field<TScrollBar>(this, "SBarAngle");
  ButSelFont = Field<TButton>(this, "ButSelFont");
  ComboBox1 = Field<TComboBox>(this, "ComboBox1");
  CBoxAlignment = Field<TComboBox>(this, "CBoxAlignment");
  EdCaption = Field<TEdit>(this, "EdCaption");
  // No label stands beside the caption field to name it for a screen reader.
  EdCaption->SetAccessibleName("Caption");
  OOButAutoCenter = Field<TOnOffBut>(this, "OOButAutoCenter");
  OOButTransparent = Field<TOnOffBut>(this, "OOButTransparent");
  OOButEnabled = Field<TOnOffBut>(this, "OOButEnabled");
  OOButAntiAlias = Field<TOnOffBut>(this, "OOButAntiAlias");
  CSelBakColor = Field<TColSel>(this, "CSelBakColor");
  FontDialog1 = Field<TFontDialog>(this, "FontDialog1");
}

void TForm1::SBarAngleChange(TObject*) { MyRotLab->SetTextAngle(SBarAngle->Position()); }

void TForm1::ComboBox1Change(TObject*) {
  const int index = ComboBox1->ItemIndex();
  // The index is cast unchanged, so the items must stand in the order of the TFrameStyle values:
  // item 1 selects the style with value 1. A negative index leaves the frame as it is.
  if (index >= 0) MyRotLab->SetFrameStyle(static_cast<TFrameStyle>(index));
}

void TForm1::CBoxAlignmentChange(TObject*) {
  const int index = CBoxAlignment->ItemIndex();
  // The item order must match the TAlignment values in the same way.
  if (index >= 0) MyRotLab->SetAlignment(static_cast<TAlignment>(index));
}

void TForm1::EdCaptionChange(TObject*) { MyRotLab->SetCaption(EdCaption->Text()); }

void TForm1::ButSelFontClick(TObject*) {
  // When Execute returns false, the label keeps its font.
  if (FontDialog1->Execute()) MyRotLab->Font()->Assign(FontDialog1->Font());
}

void TForm1::MyRotLabMouseMove(TObject*, TShiftState shift, int x, int y) {
  // Without the left button held, a move changes nothing. During a drag the pointer position
  // becomes the label's position directly: a move to (40, 25) sets PosX 40 and PosY 25.
  if (!shift.Contains(TShiftStateItem::ssLeft)) return;
  MyRotLab->SetPosX(x);
  MyRotLab->SetPosY(y);
}

// The switches report their new state: each OnClick follows the toggle of the press.
void TForm1::OOButAutoCenterClick(TObject*) {
  MyRotLab->SetAutoCenter(OOButAutoCenter->OnOff());
  LblFeedback->SetCaption(OOButAutoCenter->OnOff() ? "The label is auto-centered"
                                                   : "You can drag the label text with the mouse");
}

void TForm1::OOButAntiAliasClick(TObject*) { MyRotLab->SetAntiAlias(OOButAntiAlias->OnOff()); }

void TForm1::OOButEnabledClick(TObject*) {
  MyRotLab->SetEnabled(OOButEnabled->OnOff());
  LblFeedback->SetEnabled(OOButEnabled->OnOff());
}

void TForm1::OOButTransparentClick(TObject*) { MyRotLab->SetTransparent(OOButTransparent->OnOff()); }

void TForm1::CSelBakColorChange(TObject*) { MyRotLab->SetColor(CSelBakColor->SelColor()); }

void RegisterDemoClasses() {
  RegisterGradFill();
  RegisterOnOffBut();
  RegisterColSel();
  // The font dialog shows its colours as the colour selector draws its rows.
  TFontDialog::ColorRowPainter() = [](TBitmap& bitmap, TColor color, std::string_view name) {
    TCanvas* canvas = bitmap.Canvas();
    // DrawColorRow receives just the canvas, so the font height must be set on it beforehand.
    canvas->Font()->SetHeight(-13);
    DrawColorRow(canvas, Rect(0, 0, bitmap.Width(), bitmap.Height()), color, name, {});
  };
  RegisterClass(TRotLab::StaticClass());
  RegisterClass(TForm1::StaticClass());
}

}  // namespace qtk
