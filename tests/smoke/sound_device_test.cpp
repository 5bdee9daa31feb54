// The sound's whole way on the real SDL host: a train of short clicks played
// as sound effects, mixed by the kit on its 120 Hz service, handed to the
// host, through its clock follower and ring to an audio device in real
// time. SDL's disk audio driver stands in for the speakers: it writes what
// reaches the device to a file, which the test reads back and holds
// against the kit's own mix, click by click and channel by channel.
//
// The clicks go at the device's pace, not the clock's: each starts once the
// device has taken the one before and a stretch of silence after it, so a
// test thread held up by a busy machine never starts two at once. Where the
// device took each click is known from what it had taken when the click
// started and once the click had left the ring. A stall long enough that the
// ring drops its backlog (which it does on purpose) may take a click with
// it; the host counts the frames it drops, and such a click is played again.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/game/program_start.h"
#include "platform/host/sdl/sdl_host.h"
#include "platform/machine/files.h"
#include "platform/machine/host.h"
#include "platform/machine/machine.h"
#include "platform/sound.h"
#include "tests/smoke/window_screenshot_x11.h"
#include "tests/support/click_train.h"
#include "tests/support/temp_dir.h"

namespace {

// Each click's peak on each channel within this fraction of the kit's own.
constexpr double kPeakTolerance = 0.02;
// Silence the device takes between one click leaving the ring and the next
// starting: the click finder needs 1,000 frames between clicks.
constexpr int64_t kGapFrames = 2205;
// A ring that drops frames under this many clicks in one run drops too often
// to be a stall's doing.
constexpr int32_t kMostReplays = 24;

// Where one click went: the device frames from its start to its leaving the
// ring, and whether the ring dropped frames meanwhile.
struct Played {
  int32_t click = 0;
  int64_t from = 0, to = 0;
  bool dropped = false;
};

// Lets the machine run until `done` holds of what the device did, which it
// leaves in `record`; false when it never does.
template <class Done>
bool RunUntil(Done done, SdlAudioRecord* record) {
  return IdleUntil([&] {
    *record = SdlHostAudio();
    return done(*record);
  });
}

std::vector<Played> PlayAtTheDevicesPace() {
  std::vector<Played> played;
  SdlAudioRecord now;
  int64_t next_at = kGapFrames;
  int32_t replays = 0;
  for (int32_t c = 0; c < click_train::kClicks;) {
    Played p;
    p.click = c;
    const bool ran = RunUntil([&](const SdlAudioRecord& a) { return a.taken >= next_at; }, &now);
    const SdlAudioRecord started = now;
    EXPECT_GE(StartSampleVoice(0, click_train::Volume(c), -1, click_train::kPan), 0);
    // The kit mixes it at its next service, into the next write to the ring;
    // it has left the ring (played or dropped) once all of that write has.
    const bool mixed = ran && RunUntil([&](const SdlAudioRecord& a) { return a.written > started.written; }, &now);
    const int64_t written = now.written;
    if (!mixed || !RunUntil([&](const SdlAudioRecord& a) { return a.written - a.depth >= written; }, &now)) {
      ADD_FAILURE() << "the device stopped taking sound before click " << c << " was played";
      return played;
    }
    p.from = started.taken;
    p.to = now.taken;
    p.dropped = now.dropped != started.dropped;
    played.push_back(p);
    next_at = now.taken + kGapFrames;
    if (!p.dropped) ++c;
    else if (++replays > kMostReplays) {
      ADD_FAILURE() << "the ring dropped frames under " << replays << " clicks";
      return played;
    }
  }
  // The silence after the last click reaches the device too.
  if (!RunUntil([&](const SdlAudioRecord& a) { return a.taken >= next_at; }, &now))
    ADD_FAILURE() << "the device stopped taking sound after the last click";
  return played;
}

std::vector<int16_t> ReadDeviceFile(const std::string& path) {
  std::vector<int16_t> samples;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return samples;
  uint8_t bytes[2];
  while (std::fread(bytes, 1, 2, f) == 2) samples.push_back(int16_t(uint16_t(bytes[0] | (bytes[1] << 8))));
  std::fclose(f);
  return samples;
}

// The host started with SDL's disk audio driver writing to `device_file`;
// false where SDL has no such driver.
bool StartHostOnDiskAudio(const std::string& device_file) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", device_file.c_str(), 1);
  HostStartup("Kelvarn sound device test");
  return SDL_WasInit(SDL_INIT_AUDIO) != 0;
}

TEST(SoundDevice, TheDevicePlaysTheKitsClicksAtTheKitsLevelWithoutClipping) {
  TempDir dir;
  const std::string device_file = dir.path() + "/device.raw";
  if (!StartHostOnDiskAudio(device_file)) GTEST_SKIP() << "SDL has no disk audio driver here";
  AllModulesToProgramStart();
  MachineSetDataRoot(dir.path());
  ASSERT_TRUE(click_train::StartCardWithClick(dir));
  const std::vector<Played> played = PlayAtTheDevicesPace();
  StopSoundDevice();
  // Closing the device writes out what it took.
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  const SdlAudioRecord closed = SdlHostAudio();

  const std::vector<int16_t> heard = ReadDeviceFile(device_file);
  ASSERT_GT(heard.size(), size_t(22050)) << "the device took less than half a second";
  EXPECT_EQ(click_train::Clipped(heard), 0);
  // The file begins with the silence the device played while it was still
  // paused, before it first took from the host; the rest is what it took.
  const int64_t lead = int64_t(heard.size() / 2) - closed.taken;
  ASSERT_GE(lead, 0) << "the file holds less than the device took";
  ASSERT_FALSE(played.empty());
  size_t clicks_in_windows = 0;
  int32_t replayed = 0;
  for (const Played& p : played) {
    const std::vector<int16_t> span(heard.begin() + 2 * (lead + p.from), heard.begin() + 2 * (lead + p.to));
    const std::vector<click_train::Peak> peaks = click_train::Peaks(span);
    clicks_in_windows += peaks.size();
    if (p.dropped) {
      ++replayed;
      continue;
    }
    // A click lost or split where the ring dropped nothing would mean it ran
    // dry or lost frames without counting them.
    ASSERT_EQ(peaks.size(), size_t(1)) << "click " << p.click << ", device frames " << p.from << " to " << p.to;
    const click_train::Peak kit = click_train::KitPeak(p.click);
    EXPECT_NEAR(peaks[0].left, kit.left, kPeakTolerance * kit.left) << "click " << p.click << ", left";
    EXPECT_NEAR(peaks[0].right, kit.right, kPeakTolerance * kit.right) << "click " << p.click << ", right";
  }
  // Nothing clicks between them.
  EXPECT_EQ(click_train::Peaks(heard).size(), clicks_in_windows);
  std::printf("%d clicks played, %d of them again after the ring dropped frames under them; %lld frames of lead\n",
              click_train::kClicks, replayed, static_cast<long long>(lead));
  AllModulesToProgramStart();
  MachineSetDataRoot(".");
}

// A machine without a working audio device: the device is asked for once,
// not again each time the kit hands over its sound (120 times a second),
// and the sound that comes is let go without a device.
TEST(SoundDevice, ADeviceThatWillNotOpenIsAskedForOnce) {
  TempDir dir;
  // The disk driver cannot write into a folder that is not there.
  if (!StartHostOnDiskAudio(dir.path() + "/missing/device.raw")) GTEST_SKIP() << "SDL has no disk audio driver here";
  int16_t quiet[2 * 368] = {};
  for (int i = 0; i < 240; ++i) HostQueueAudio(quiet, 368, 44100);
  const SdlAudioRecord record = SdlHostAudio();
  EXPECT_EQ(record.open_tries, 1);
  EXPECT_EQ(record.written, 0);
}

}   // namespace
