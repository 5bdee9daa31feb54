// The sample world as an installation source: the installer started in it
// installs into the drive folders and leaves the world as it was, plays its
// test sound, and every text it shows is drawn by the sample font.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "frontend/text.h"
#include "install/setup.h"
#include "install/setup_sound.h"
#include "platform/host/headless/headless.h"
#include "platform/machine/files.h"
#include "tests/install/install_fixture.h"
#include "tests/support/install_writer.h"
#include "tools/sample_world/sample_font.h"
#include "tools/sample_world/sample_world.h"

namespace {

class SampleSourceTest : public InstallTest {
 protected:
  void SetUp() override {
    InstallTest::SetUp();
    sample_world::WriteSampleWorld(World());
    MachineSetDataRoot(World());
  }
  std::string World() const { return root_.path() + "/world"; }
};

TEST_F(SampleSourceTest, TheInstallerInstallsFromTheSampleWorld) {
  namespace fs = std::filesystem;
  const auto before = Tree();
  // Install into C:\KELVARN; on the sound screen the card of the world's
  // settings, "Test", then "Continue" and "Save Settings".
  const HeadlessExit e =
      Run("install", {kKeyEnter, kKeyEnter, kKeyDown, kKeyDown, kKeyEnter, kKeyDown, kKeyEnter, kKeyEnter});
  ASSERT_EQ(e.code, 1) << e.error_text;

  bool loud = false;
  for (int16_t s : HeadlessAudio()) loud = loud || s != 0;
  EXPECT_TRUE(loud) << "the test sound was heard";

  const std::string dir = DriveC() + "/KELVARN";
  const char* installed[6] = {"kelv.exe", "kelv.sp", "hmidet.386", "hmidrv.386", "setup.exe", "dos4gw.exe"};
  for (int i = 0; i < 6; ++i) {
    const std::string copied = ReadFile(dir + "/" + installed[i]);
    EXPECT_FALSE(copied.empty()) << installed[i];
    EXPECT_EQ(copied, ReadFile(World() + "/" + install_writer::kProgramFiles[i])) << installed[i];
  }
  const std::string pif = ReadFile(dir + "/Kelv.pif");
  ASSERT_EQ(pif.size(), ReadFile(World() + "/Kelv.pif").size());
  EXPECT_EQ(pif.substr(0x24, 20), std::string("C:\\KELVARN\\KELV.EXE") + '\0');
  EXPECT_EQ(pif.substr(0x65, 11), std::string("C:\\KELVARN") + '\0');
  EXPECT_EQ(ReadFile(DriveC() + "/KELVPATH.BAT"), "C:\\KELVARN\\KELV.EXE");
  // The card the world's settings name.
  const std::string settings = ReadFile(dir + "/hmiset.cfg");
  for (const char* line : {"DeviceName  = Sound Blaster 16/AWE32\r\n", "DevicePort  = 0x220\r\n", "DeviceDMA   = 1\r\n",
                           "DeviceIRQ   = 5\r\n", "DeviceID    = 0xe016\r\n"})
    EXPECT_NE(settings.find(line), std::string::npos) << line << settings;

  // Nothing but the drive folders changed.
  auto after = Tree();
  for (auto it = after.begin(); it != after.end();)
    it = it->first.starts_with("drives/") ? after.erase(it) : std::next(it);
  EXPECT_EQ(after, before);
}

TEST(SampleFontTest, EveryCharacterTheInstallerShowsHasAGlyph) {
  std::set<char> shown;
  const auto take = [&shown](const char* text) {
    for (const char* p = text; *p != 0; ++p) {
      if (*p == '%') {
        if (p[1] != 0) ++p;   // a format, filled in with digits
        continue;
      }
      if (*p != ' ') shown.insert(*p);
    }
  };
  for (const char* text : setup_texts) take(text);
  for (int32_t row = 0; row < kSoundCardCount; ++row) take(SoundCardName(row));
  take("Manually Select Card Setup Failed Unable to install into create hmiset.cfg");
  // The directory editor's paths, and the port, DMA and IRQ values.
  take("ABCDEFGHIJKLMNOPQRSTUVWXYZ:\\0123456789abcdef");

  const std::vector<uint8_t> page = sample_world::FontPage(31, 130);
  for (char c : shown) {
    const int32_t glyph = GlyphOfCharacter(uint8_t(c));
    ASSERT_GE(glyph, 0) << c;
    const int32_t u0 = (glyph % 16) * 16, v0 = (glyph / 16) * 16;
    bool inked = false;
    for (int32_t v = 0; v < 16; ++v)
      for (int32_t u = 0; u < 16; ++u) inked = inked || page[size_t((v0 + v) * 256 + u0 + u)] == 31;
    EXPECT_TRUE(inked) << "'" << c << "' is drawn as nothing";
  }
}

}   // namespace
