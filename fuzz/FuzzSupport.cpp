#include "FuzzSupport.h"

#include <QApplication>
#include <cstdlib>

#include "FormParser.h"
#include "FormReader.h"
#include "mainfrm.h"

namespace qtk::fuzz {

void Init() {
  static const bool done = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Ours, so that it is destroyed at exit and Qt releases its font configuration.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    Application->Initialize(argc, argv);
    RegisterDemoClasses();
    Screen->SetPixelsPerInch(96);
    return true;
  }();
  (void)done;
}

std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

namespace {
// A form of the root class the text names, so that the demo's own form class is reached.
std::unique_ptr<TForm> NewRoot(std::string_view text) {
  try {
    const TFormObject tree = ParseFormText(text, "FUZZ");
    if (const TClassInfo* cls = FindClass(tree.ClassName); cls && cls->InheritsFrom(TForm::StaticClass()))
      if (TComponent* created = cls->Create(nullptr)) {
        if (auto* form = dynamic_cast<TForm*>(created)) return std::unique_ptr<TForm>(form);
        delete created;
      }
  } catch (const EReadError&) {
  }
  return std::make_unique<TForm>(nullptr);
}
}  // namespace

std::unique_ptr<TForm> ReadForm(std::string_view text, std::string_view source) {
  auto form = NewRoot(text);
  try {
    ReadComponentText(form.get(), text, source);
  } catch (const Exception&) {
    return nullptr;
  }
  return form;
}

}  // namespace qtk::fuzz
