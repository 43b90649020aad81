// A see-through turned label on a gradient, on a form inside a Qt main window; exits 0 when
// the gradient shows through the label.
#include <QApplication>
#include <QMainWindow>
#include <cstdio>
#include <qtk/FormHost.h>
#include <qtk/QTK_RotLab.h>
#include <qtk/QTK_gradfl.h>

using namespace qtk;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Application->Initialize(argc, argv);

  QMainWindow window;
  auto* host = new TFormHost;
  window.setCentralWidget(host);
  TForm* form = host->Form();
  form->SetClientWidth(300);
  form->SetClientHeight(200);

  auto* fill = new TGradFill(form);
  fill->SetParent(form);
  fill->SetAlign(TAlign::alClient);
  fill->SetColorFirst(clRed);
  fill->SetColorLast(clBlue);

  auto* label = new TRotLab(form);
  label->SetParent(form);
  label->SetBounds(10, 10, 280, 180);
  label->SetCaption("Turned text");
  label->SetTextAngle(30);
  label->SetTransparent(false);  // a new label paints its background until it is handed
  label->SetTransparent(true);   // a Transparent value

  window.show();
  app.processEvents();
  const QRgb withLabel = host->grab().toImage().pixel(12, 12);  // inside the label, away from the text
  label->SetVisible(false);
  app.processEvents();
  const QRgb gradient = host->grab().toImage().pixel(12, 12);
  if (withLabel != gradient) {
    std::fprintf(stderr, "qtk-consumer: the label hides the gradient (%08x, not %08x)\n", withLabel, gradient);
    return 1;
  }
  return 0;
}
