// Fuzz target: the form-file parser, on whole files and on single values. Anything but the
// parser's own error is a finding.
#include "FormParser.h"
#include "FuzzSupport.h"
#include "SysUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = qtk::fuzz::Text(data, size);
  try {
    (void)qtk::ParseFormText(text, "FUZZ");
  } catch (const qtk::EReadError&) {
  }
  try {
    (void)qtk::ParseFormValue(text, "FUZZ");
  } catch (const qtk::EReadError&) {
  }
  return 0;
}
