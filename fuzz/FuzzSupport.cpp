/*
 * Starts one offscreen application per process and turns raw fuzzer bytes into text and that text
 * into a form, so that a target needs no display and sees a rejected form as a null pointer.
 */
#include "FuzzSupport.h"

#include <QApplication>
#include <cstdlib>

#include "FormReader.h"
#include "QTK_RotLab.h"
#include "QTK_gradfl.h"

namespace qtk::fuzz {

void Init() {
  static const bool done = [] {
    // Set before the application is built, because Qt picks its platform plugin in that
    // constructor.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Ours, so that it is destroyed at exit and Qt releases its font configuration.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    Application->Initialize(argc, argv);
    RegisterGradFill();
    RegisterClass(TRotLab::StaticClass());
    Screen->SetPixelsPerInch(96);
    return true;
  }();
  (void)done;
}

std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

std::unique_ptr<TForm> ReadForm(std::string_view text, std::string_view source) {
  auto form = std::make_unique<TForm>(nullptr);
  try {
    ReadComponentText(form.get(), text, source);
  } catch (const Exception&) {
    return nullptr;
  }
  return form;
}

}  // namespace qtk::fuzz
