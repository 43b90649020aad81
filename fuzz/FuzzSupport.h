#pragma once
// What the fuzz targets share: the application on Qt's offscreen platform with every class a
// form file may name, and a form read from fuzzer input.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "Forms.h"

namespace qtk::fuzz {

// Once per process: the application, every class of the suite and of the demo, a fixed
// screen resolution.
void Init();
// The input as form-file text.
std::string_view Text(const std::uint8_t* data, std::size_t size);
// `text` read into a new form of the class the text names (TForm, or a registered class
// derived from it such as the demo's TForm1; TForm for any other); null when the reader
// rejects it with the platform's error (any other exception escapes and is a finding).
std::unique_ptr<TForm> ReadForm(std::string_view text, std::string_view source);

}  // namespace qtk::fuzz
