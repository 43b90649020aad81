// The README's example: a form with a gradient background and a see-through turned label.
#include <qtk/Forms.h>
#include <qtk/QTK_RotLab.h>
#include <qtk/QTK_gradfl.h>

using namespace qtk;

int main(int argc, char** argv) {
  Application->Initialize(argc, argv);
  auto* form = new TForm(Application);  // owned and freed by the application
  form->SetCaption("Example");
  form->SetClientWidth(300);
  form->SetClientHeight(200);

  auto* fill = new TGradFill(form);
  fill->SetParent(form);
  fill->SetAlign(TAlign::alClient);  // covers the client area, also after resizes
  fill->SetFillType(TGradType::gtEllipticFit);
  fill->SetColorFirst(clCream);
  fill->SetColorLast(clSkyBlue);
  fill->SetNrColors(64);

  auto* label = new TRotLab(form);  // owned by the form
  label->SetParent(form);
  label->SetBounds(10, 10, 280, 180);  // the anchor follows the centre (AutoCenter)
  label->SetCaption("Turned text");
  label->SetTextAngle(30);
  label->SetFrameStyle(TFrameStyle::fsRaised);
  label->Font()->SetHeight(-24);
  // A new label reports Transparent but paints its background until a Transparent value
  // is handed to it; then the gradient shows around the text.
  label->SetTransparent(false);
  label->SetTransparent(true);

  form->Show();
  Application->Run();
}
