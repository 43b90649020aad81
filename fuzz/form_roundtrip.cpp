// Fuzz target: reader and writer. A form that reads is written, read again and written
// again; the two texts must be equal and the second read must not fail, or data was lost.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FormWriter.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qtk::fuzz::Init();
  const auto first = qtk::fuzz::ReadForm(qtk::fuzz::Text(data, size), "FUZZ");
  if (!first) return 0;
  const std::string once = qtk::WriteComponentText(first.get());
  const auto second = qtk::fuzz::ReadForm(once, "WRITTEN");
  if (!second) {
    std::fprintf(stderr, "the written form does not read back:\n%s\n", once.c_str());
    std::abort();
  }
  const std::string twice = qtk::WriteComponentText(second.get());
  if (twice != once) {
    std::fprintf(stderr, "written once:\n%s\nwritten twice:\n%s\n", once.c_str(), twice.c_str());
    std::abort();
  }
  return 0;
}
