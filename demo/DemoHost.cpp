#include "DemoHost.h"

#include <QApplication>
#include <QWidget>

#include "FormReader.h"
#include "FormWriter.h"

namespace qtk {

DemoHost::DemoHost(int& argc, char** argv, int ppi) {
  Application->Initialize(argc, argv);
  Screen->SetPixelsPerInch(ppi);
  RegisterDemoClasses();
  form_ = Application->CreateForm<TForm1>();
  form_->Show();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

DemoHost::~DemoHost() { delete form_; }

QWidget* DemoHost::FormWidget() const { return form_->Widget(); }

QWidget* DemoHost::ComponentWidget(std::string_view name) const {
  auto* control = dynamic_cast<TWinControl*>(form_->FindComponent(name));
  return control ? control->Widget() : nullptr;
}

void DemoHost::SetProperty(std::string_view path, std::string_view value) { SetPropertyByPath(form_, path, value); }

QImage DemoHost::Grab() const { return FormWidget()->grab().toImage(); }

std::string DemoHost::Dump() const { return WriteComponentText(form_); }

}  // namespace qtk
