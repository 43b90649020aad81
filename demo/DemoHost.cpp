/*
 * Starts the application with a single demo form on screen, then lets a caller find its widgets,
 * set properties by path and take its picture or text. Everything after construction works through
 * that one form, which the destructor deletes.
 */
#include "DemoHost.h"

#include <QApplication>
#include <QBackingStore>
#include <QWidget>

#include "FormReader.h"
#include "FormWriter.h"

namespace qtk {

DemoHost::DemoHost(int& argc, char** argv, int ppi, const QPalette* palette) {
  Application->Initialize(argc, argv);
  // Resolution, palette and classes are in place before the form is created.
  Screen->SetPixelsPerInch(ppi);
  if (palette) QApplication::setPalette(*palette);
  RegisterDemoClasses();
  form_ = Application->CreateForm<TForm1>();
  form_->Show();
  // Handling events can post further ones, hence several rounds.
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

DemoHost::~DemoHost() { delete form_; }

QWidget* DemoHost::FormWidget() const { return form_->Widget(); }

QWidget* DemoHost::ComponentWidget(std::string_view name) const {
  // A component that is not a TWinControl gives null.
  auto* control = dynamic_cast<TWinControl*>(form_->FindComponent(name));
  return control ? control->Widget() : nullptr;
}

void DemoHost::SetProperty(std::string_view path, std::string_view value) { SetPropertyByPath(form_, path, value); }

QImage DemoHost::Grab() const { return FormWidget()->grab().toImage(); }

// Takes the pixels the window already holds, where Grab renders the widget anew; Grab is the
// fallback.
QImage DemoHost::Shown() const {
  QWidget* window = FormWidget();
  QCoreApplication::sendPostedEvents();  // the repaints that wait reach the window first
  QBackingStore* store = window->isVisible() ? window->backingStore() : nullptr;
  QPaintDevice* device = store ? store->paintDevice() : nullptr;
  // The cast below is valid only for an image device.
  if (!device || device->devType() != QInternal::Image) return Grab();
  const QImage& kept = *static_cast<const QImage*>(device);
  // At a device pixel ratio the window keeps its device pixels, as many as Qt rounds to.
  if (kept.size() != window->size() * kept.devicePixelRatio() || kept.devicePixelRatio() != window->devicePixelRatioF())
    return Grab();
  return kept;  // shares the pixels
}

std::string DemoHost::Dump() const { return WriteComponentText(form_); }

}  // namespace qtk
