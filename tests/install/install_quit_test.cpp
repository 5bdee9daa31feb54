// Closing the installer's window (or SIGINT/SIGTERM) on any of its screens
// ends it the way "Exit" does: the screen fades, the platform is put back
// and the exit code is 0, with nothing written.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/host/headless/headless.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "tests/install/install_fixture.h"

namespace {

struct QuitCase {
  const char* screen;
  std::vector<uint16_t> keys;   // what leads there
  int64_t close_at_ns;
  const char* heading;   // the screen's heading when the window closed ("(none)": before the menus)
};
void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.screen; }

class InstallQuitTest : public InstallTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(InstallQuitTest, ClosingTheWindowEndsAsExitDoes) {
  const QuitCase& c = GetParam();
  const auto before = Tree();
  HeadlessCloseWindowAt(c.close_at_ns);
  const HeadlessExit e = Run("install", c.keys);
  EXPECT_EQ(e.code, 0) << e.error_text;
  EXPECT_EQ(e.error_text, "");
  EXPECT_EQ(SetupString(1), c.heading);
  EXPECT_EQ(Tree(), before);
  // The platform was shut down: the keyboard given back, the tick stopped,
  // the text screen the program started from restored.
  EXPECT_EQ(interrupt_hooks[kHookKeyboard].installed, 0);
  EXPECT_EQ(tick_event, -1);
  EXPECT_EQ(GetBiosVideoMode(), 3);
}

// The keys start at 1 s, one every 150 ms; the window closes after the last
// has been taken (or, at 0, while the installer starts).
INSTANTIATE_TEST_SUITE_P(
    Screens, InstallQuitTest,
    ::testing::Values(QuitCase{"StartUp", {}, 0, "(none)"}, QuitCase{"MainMenu", {}, 2 * kSecondNs, "Kelvarn Setup"},
                      QuitCase{"DirectoryEditor", {kKeyEnter}, 2 * kSecondNs, "Installation Directory"},
                      QuitCase{"SoundScreen", {kKeyEnter, kKeyEnter}, 2 * kSecondNs, "Sound Card Setup"}),
    [](const ::testing::TestParamInfo<QuitCase>& run) { return run.param.screen; });

}   // namespace
