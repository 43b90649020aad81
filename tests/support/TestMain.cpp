// Test entry point: every test runs headless on Qt's offscreen platform with one
// application object, whatever the machine's display.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Qt warns about an unset run-time folder on every start (also while CTest lists the
// tests at build time); a private one per user keeps the output quiet.
void EnsureRuntimeDir() {
  if (std::getenv("XDG_RUNTIME_DIR")) return;
  const std::string dir = "/tmp/qtk-runtime-" + std::to_string(getuid());
  mkdir(dir.c_str(), 0700);
  struct stat st {};
  if (stat(dir.c_str(), &st) == 0 && st.st_uid == getuid() && (st.st_mode & 0777) == 0700)
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
}

// Qt's offscreen screen as it is by default, the primary one, and beside it screens of the
// device pixel ratios a desktop may have (Screens.h finds them), each large enough for any
// window of the tests. The offscreen platform reads its screens from a file; Qt's high-DPI
// scaling gives each its ratio (the platform's own would not reach the window's pixels).
// The screens are listed by name, the primary one first.
std::string ScreensConfig() {
  std::string screens = R"({"name": "OffscreenScreen", "x": 0, "y": 0, "width": 800, "height": 800,)"
                        R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})";
  std::string factors = "OffscreenScreen=1";
  int x = 0;
  for (const char* ratio : {"1.25", "1.5", "1.75", "2", "3"}) {
    screens += std::string(R"(, {"name": "Ratio)") + ratio + R"(", "x": )" + std::to_string(x += 10000) +
               R"(, "y": 0, "width": 6000, "height": 6000, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})";
    factors += std::string(";Ratio") + ratio + "=" + ratio;
  }
  setenv("QT_SCREEN_SCALE_FACTORS", factors.c_str(), 1);
  const std::string path = (std::getenv("XDG_RUNTIME_DIR") ? std::string(std::getenv("XDG_RUNTIME_DIR")) : "/tmp") +
                           "/qtk-test-screens-" + std::to_string(getpid()) + ".json";
  std::ofstream(path) << R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": true, "screens": [)"
                      << screens << "]}\n";
  return path;
}

}  // namespace

// A test program that sets QTK_TEST_SCREENS before main (Screens.h) gets the screens of
// other device pixel ratios. Only such programs: Qt's high-DPI scaling, once on, draws every
// text without hinting, also at a ratio of 1.
int main(int argc, char** argv) {
  EnsureRuntimeDir();
  const std::string screens = std::getenv("QTK_TEST_SCREENS") ? ScreensConfig() : std::string();
  setenv("QT_QPA_PLATFORM", screens.empty() ? "offscreen" : ("offscreen:configfile=" + screens).c_str(), 1);
  QApplication app(argc, argv);
  if (!screens.empty()) {
    std::remove(screens.c_str());
    setenv("QT_QPA_PLATFORM", "offscreen", 1);  // for programs the tests start
    unsetenv("QT_SCREEN_SCALE_FACTORS");
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
