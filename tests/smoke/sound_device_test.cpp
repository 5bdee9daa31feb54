// The sound's whole way on the real SDL host: a train of short clicks played
// as sound effects, mixed by the kit on its 120 Hz service, handed to the
// host, through its clock follower and ring to an audio device in real
// time. SDL's disk audio driver stands in for the speakers: it writes what
// reaches the device to a file, which the test reads back and holds
// against the kit's own mix, click by click and channel by channel.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/game/program_start.h"
#include "platform/machine/files.h"
#include "platform/machine/host.h"
#include "platform/sound.h"
#include "tests/support/click_train.h"
#include "tests/support/temp_dir.h"

namespace {

// Each click's peak on each channel within this fraction of the kit's own.
constexpr double kPeakTolerance = 0.02;

std::vector<int16_t> ReadDeviceFile(const std::string& path) {
  std::vector<int16_t> samples;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return samples;
  uint8_t bytes[2];
  while (std::fread(bytes, 1, 2, f) == 2) samples.push_back(int16_t(uint16_t(bytes[0] | (bytes[1] << 8))));
  std::fclose(f);
  return samples;
}

TEST(SoundDevice, TheDevicePlaysTheKitsClicksAtTheKitsLevelWithoutClipping) {
  TempDir dir;
  const std::string device_file = dir.path() + "/device.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", device_file.c_str(), 1);
  HostStartup("Kelvarn sound device test");
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0) GTEST_SKIP() << "SDL has no disk audio driver here";
  AllModulesToProgramStart();
  MachineSetDataRoot(dir.path());
  ASSERT_TRUE(click_train::StartCardWithClick(dir));
  click_train::Play(0);
  StopSoundDevice();
  // Closing the device writes out what it took.
  SDL_QuitSubSystem(SDL_INIT_AUDIO);

  const std::vector<int16_t> heard = ReadDeviceFile(device_file);
  ASSERT_GT(heard.size(), size_t(22050)) << "the device took less than half a second";
  EXPECT_EQ(click_train::Clipped(heard), 0);
  const std::vector<click_train::Peak> played = click_train::Peaks(heard);
  // A click lost or split would mean the ring ran dry or dropped frames.
  ASSERT_EQ(played.size(), size_t(click_train::kClicks));
  for (int32_t c = 0; c < click_train::kClicks; ++c) {
    const click_train::Peak kit = click_train::KitPeak(c);
    EXPECT_NEAR(played[size_t(c)].left, kit.left, kPeakTolerance * kit.left) << "click " << c << ", left";
    EXPECT_NEAR(played[size_t(c)].right, kit.right, kPeakTolerance * kit.right) << "click " << c << ", right";
  }
  AllModulesToProgramStart();
  MachineSetDataRoot(".");
}

}   // namespace
