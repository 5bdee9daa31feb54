// The game's resident memory stays flat while it plays: ten thousand logic
// frames of a writer-made level through the real level loop, drawn and
// shown each frame, Vessa running in circles with a door in the room. What
// the headless host records for tests (captured audio, frame hashes) is
// emptied as it goes.
#include <cstdio>

#include "kernel/game/game_flow.h"
#include "kernel/game/logic.h"
#include "kernel/game/program_start.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/system.h"
#include "platform/host/headless/headless.h"
#include "platform/platform.h"
#include "render/display.h"
#include "tests/player/player_fixture.h"

namespace {

// Resident bytes of this process (the test may ask the OS; the game never does).
int64_t ResidentBytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return -1;
  long size = 0, resident = 0;
  const int got = std::fscanf(f, "%ld %ld", &size, &resident);
  std::fclose(f);
  return got == 2 ? int64_t(resident) * 4096 : -1;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;   // the sanitizer's quarantine holds freed memory on purpose
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Under the sanitizer the frames run for its checks only, and fewer of them.
constexpr int32_t kFrames = kSanitized ? 1500 : 10000;
constexpr int32_t kWarmFrames = 1000;   // the level's first frames fill the caches

int32_t frames_run;
int64_t warm_resident;
int64_t peak_resident;

class ResidentMemoryTest : public PlayerTest {};

TEST_F(ResidentMemoryTest, TenThousandFramesOfPlayKeepTheResidentMemoryFlat) {
  level_writer::LevelPlan plan = KitRoom(8, 8);
  plan.AddModel(kObjDoorwayFirst, 1, 1, 0);
  plan.AddItemOnSector(kObjDoorwayFirst, 0, 6, 6);
  const int16_t n = plan.AddItem(kObjPlayer, 0, 4096, 0, 4096);
  plan.items[size_t(n)].yaw = 0;
  plan.AddBoxesUnderWalkableSectors();
  Write(plan, 2);
  S_SetupSystem();
  S_ApplyViewWindow();
  frames_run = 0;
  warm_resident = peak_resident = 0;
  logic_frame_observer = [] {
    ShowScreen();
    HeadlessAdvance(2 * kNsPerTick);
    HeadlessClearAudio();
    HeadlessClearFrames();
    ++frames_run;
    const int64_t now = frames_run % 100 == 0 ? ResidentBytes() : 0;
    if (frames_run == kWarmFrames) warm_resident = now;
    if (now > peak_resident) peak_resident = now;
    if (frames_run == kFrames) level_finished = 1;
  };
  HeadlessSetWatchdog(int64_t(kFrames) * 3 * kNsPerTick);
  HeadlessKeyDown(200, 0);   // run (up arrow) ...
  HeadlessKeyDown(203, 0);   // ... turning left (left arrow): circles
  try {
    PlayLevel(2);
  } catch (const HeadlessExit& e) {
    FAIL() << "the program ended: " << e.error_text;
  }
  ASSERT_EQ(frames_run, kFrames);
  ASSERT_NE(player_item, nullptr);
  std::printf("resident: %lld bytes after %d frames, at most %lld bytes up to %d\n", (long long)warm_resident,
              kWarmFrames, (long long)peak_resident, kFrames);
  if (kSanitized) GTEST_SKIP() << "resident size not meaningful under the address sanitizer";
  ASSERT_GT(warm_resident, 0);
  // 9,000 frames later: within 1 MiB (a leak of 120 bytes a frame shows).
  EXPECT_LE(peak_resident - warm_resident, int64_t(1) << 20);
  EXPECT_LT(peak_resident, int64_t(64) << 20);
}

}   // namespace
