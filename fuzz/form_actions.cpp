// Fuzz target: the demo window driven as a user drives it, by qtk-shot's actions, one a line
// (set:MyRotLab.TextAngle=90, click:10,20, press:/move:/release: drags, key:Tab, type:abc,
// select:, scroll:, resize:300,200, palette:dark, dialog:accept), on the demo read afresh for
// each input. A bad action is the driver's own error; anything else is a finding, and so is
// a demo that, saved as the user left it, does not read back as it was saved.
#include <QtGlobal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>

#include "DemoHost.h"
#include "FormReader.h"
#include "FormWriter.h"
#include "ShotDriver.h"

namespace {

// Long enough for a drag across the window and a few changes around it.
constexpr std::size_t kMaxActions = 48;

void QuietMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(QuietMessages);
    return true;
  }();
  (void)ready;
  std::deque<std::string> actions;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (std::size_t start = 0; start <= text.size() && actions.size() < kMaxActions;) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Pauses and tooltips only take time.
    if (!line.empty() && line.rfind("wait:", 0) != 0 && line.rfind("hover:", 0) != 0) actions.push_back(line);
    start = end + 1;
  }
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  qtk::DemoHost host(argc, argv, 120);
  qtk::ShotDriver driver(host, [](const std::string&) {});
  try {
    while (!actions.empty()) driver.Step(actions);
  } catch (const qtk::ShotError&) {
  }
  (void)host.Shown();
  const std::string once = host.Dump();
  qtk::TForm1 second(nullptr);
  try {
    qtk::ReadComponentText(&second, once, "SAVED");
  } catch (const qtk::Exception& e) {
    std::fprintf(stderr, "the saved form does not read: %s\n%s\n", e.what(), once.c_str());
    std::abort();
  }
  const std::string twice = qtk::WriteComponentText(&second);
  if (twice != once) {
    std::fprintf(stderr, "written once:\n%s\nwritten twice:\n%s\n", once.c_str(), twice.c_str());
    std::abort();
  }
  return 0;
}
