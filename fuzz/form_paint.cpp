// Fuzz target: a form read and painted: the paint cycle of the form's surface with every
// graphic control on it, then Qt's painting of the window with its standard widgets.
#include <QWidget>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qtk::fuzz::Init();
  const auto form = qtk::fuzz::ReadForm(qtk::fuzz::Text(data, size), "FUZZ");
  if (!form) return 0;
  form->PaintInvalid();
  if (QWidget* w = form->Widget()) (void)w->grab(QRect(0, 0, 400, 300));
  return 0;
}
