// The recorded walk through the sample world's level 1, replayed headless by
// the game's own demo playback from the level file, frame by frame against a
// stored list: a checksum of every logic frame (the player, every item and
// the picture last shown) and, at the end, the state of the player and the
// items in words. Any change that alters play or picture shows as the first
// frame that differs. The walk takes in every feature a demo can reach: the
// lever and door, the key, the ledge, the block, the three secrets, the run
// and the jump over the trench, every pickup, the creature, the pool and
// the puzzle piece at its bottom; it ends at the keyhole, whose keys ring a
// demo cannot work (the inventory waits for keys that a demo never presses).
//
// After a change that is meant to alter the walk, write it anew from the
// level's pilot (see playthrough_test.cpp), then the list with
//   KELV_RECORD_REPLAY=1 build/<dir>/tests/test_sample_world
// and look at what changed before committing it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/inventory.h"
#include "kernel/game/demo.h"
#include "kernel/game/game_flow.h"
#include "kernel/game/logic.h"
#include "kernel/world/game_flow_state.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/items.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/savegame.h"
#include "objects/player.h"
#include "platform/host/headless/headless.h"
#include "platform/input.h"
#include "platform/little_endian.h"
#include "platform/machine/timer_service.h"
#include "platform/platform.h"
#include "tests/support/level_writer.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/title_kit.h"
#include "tools/sample_world/sample_world.h"

namespace {

const std::string kStoredList = std::string(KELV_SOURCE_DIR) + "/tests/sample_world/level1_walk.txt";

struct Replay {
  std::vector<std::string> frames;   // "index checksum" per logic frame
  std::string final_state;
};
Replay replay;

uint64_t Mix(uint64_t h, int64_t v) {
  for (int i = 0; i < 8; ++i) {
    h ^= uint64_t(v >> (8 * i)) & 0xff;
    h *= 1099511628211ull;
  }
  return h;
}

std::string ItemLine(const char* what, int32_t n, const Item& it) {
  char line[200];
  std::snprintf(line, sizeof line,
                "%s %d: object %d room %d at %d %d %d yaw %d state %d anim %d frame %d hp %d status %d\n", what, n,
                it.object, it.room, it.pose.x, it.pose.y, it.pose.z, it.pose.yaw, it.current_state, it.anim, it.frame,
                it.hit_points, GetItemStatus(it));
  return line;
}

// Once per logic frame, at its end.
void RecordFrame() {
  uint64_t h = 1469598103934665603ull;
  std::string state;
  for (int32_t i = 0; i < level_item_count; ++i) {
    const Item& it = items[i];
    for (int64_t v :
         {int64_t(it.pose.x), int64_t(it.pose.y), int64_t(it.pose.z), int64_t(it.pose.yaw), int64_t(it.room),
          int64_t(it.anim), int64_t(it.frame), int64_t(it.current_state), int64_t(it.hit_points), int64_t(it.status)})
      h = Mix(h, v);
    state += ItemLine(i == player.item_number ? "player" : "item", i, it);
  }
  h = Mix(h, player.hands);
  const auto& shown = HeadlessFrames();
  h = Mix(h, shown.empty() ? 0 : int64_t(shown.back().hash));
  char line[64];
  std::snprintf(line, sizeof line, "%d %016llx", demo_read_index, static_cast<unsigned long long>(h));
  replay.frames.push_back(line);
  char hands[64];
  std::snprintf(hands, sizeof hands, "hands %d pickups %d\n", player.hands, save_record.pickups);
  replay.final_state = state + hands;
}

struct Stored {
  std::vector<std::string> frames;
  std::string final_state;
};

Stored ReadStored() {
  Stored s;
  std::ifstream in(kStoredList);
  std::string line;
  bool in_state = false;
  while (std::getline(in, line)) {
    if (line == "final state") {
      in_state = true;
    } else if (in_state) {
      s.final_state += line + "\n";
    } else if (!line.empty() && line[0] != '#') {
      s.frames.push_back(line);
    }
  }
  return s;
}

void WriteStored(const Replay& r) {
  std::ofstream out(kStoredList, std::ios::trunc);
  out << "# The sample world's recorded walk: demo word index and checksum per logic frame.\n";
  for (const std::string& f : r.frames) out << f << "\n";
  out << "final state\n" << r.final_state;
}

// The first frame where `got` and `want` part (-1: none), and why.
int32_t FirstDifference(const std::vector<std::string>& got, const std::vector<std::string>& want) {
  const size_t n = std::min(got.size(), want.size());
  for (size_t i = 0; i < n; ++i)
    if (got[i] != want[i]) return int32_t(i);
  return got.size() == want.size() ? -1 : int32_t(n);
}

class ReplayTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(game_pool_allocate());
    title_kit::StartMenuDisplay();
    // A second tick at the same moment as start-up's own, as recorded.
    TimerAddEvent(60, TimerTick);
    replay = Replay{};
    logic_frame_observer = RecordFrame;
  }
  void TearDown() override {
    logic_frame_observer = nullptr;
    MachineTest::TearDown();
  }
  // Plays level 1's demo, as the title plays any demo.
  void PlayLevelOneDemo() {
    for (uint8_t& d : levels_with_demo) d = 0;
    levels_with_demo[1] = 1;
    last_demo_level = 0;
    EXPECT_EQ(PlayDemo(), kRequestTitle);
    EXPECT_EQ(active_level, 1);
  }
};

TEST_F(ReplayTest, TheRecordedWalkThroughLevelOneReplaysFrameByFrame) {
  sample_world::WriteSampleWorld(dir_.path());
  PlayLevelOneDemo();
  const std::vector<int32_t> words = sample_world::WalkRecording();
  // One logic frame per input word, the start and the end word aside.
  ASSERT_EQ(replay.frames.size(), words.size() - kDemoHeaderWords - 1);
  // The pictures were drawn and shown as it played.
  EXPECT_GT(HeadlessFrames().size(), replay.frames.size() / 2);
  if (std::getenv("KELV_RECORD_REPLAY") != nullptr) {
    WriteStored(replay);
    GTEST_SKIP() << "wrote " << kStoredList;
  }
  const Stored stored = ReadStored();
  ASSERT_FALSE(stored.frames.empty()) << "no stored list at " << kStoredList;
  const int32_t first = FirstDifference(replay.frames, stored.frames);
  EXPECT_EQ(first, -1) << "first frame that differs: " << first << " (got '"
                       << (first < int32_t(replay.frames.size()) ? replay.frames[size_t(first)] : "end")
                       << "', stored '"
                       << (first < int32_t(stored.frames.size()) ? stored.frames[size_t(first)] : "end") << "')";
  EXPECT_EQ(replay.final_state, stored.final_state);

  // What the walk took in.
  EXPECT_EQ(save_record.secrets, 7) << "the ledge's, the alcove's and the pool's secrets";
  EXPECT_EQ(save_record.kills, 1) << "the creature";
  EXPECT_EQ(save_record.pickups, 7);
  for (int16_t object : {kObjKeyItem1, kObjPuzzleItem1, kObjShotgunItem, kObjSmallMedipackItem, kObjLargeMedipackItem})
    EXPECT_EQ(CountInventoryItem(object), 1) << object;
  const Item& she = items[player.item_number];
  EXPECT_EQ(she.room, sample_world::level_one::kPoolHall) << "at the keyhole";
  // Against the wall before it, in its reach: 312 to 512 ahead of it, facing north.
  EXPECT_LT(std::abs(she.pose.x - sample_world::level_one::kKeyholeX), 64);
  EXPECT_GE(sample_world::level_one::kKeyholeZ - she.pose.z, 312);
  EXPECT_LE(sample_world::level_one::kKeyholeZ - she.pose.z, 512);
}

TEST_F(ReplayTest, OneChangedInputWordPartsTheReplayAtItsOwnFrame) {
  const Stored stored = ReadStored();
  ASSERT_FALSE(stored.frames.empty()) << "no stored list at " << kStoredList;
  sample_world::WriteSampleWorld(dir_.path());
  // Frame 10 pulls the lever before her; without that word she stands
  // still a frame longer.
  // The walk is cut short a little after it: only its start is compared.
  constexpr int32_t kChanged = 10;
  level_writer::LevelPlan plan = sample_world::LevelOne();
  const size_t at = size_t(kDemoHeaderWords + kChanged) * 4;
  ASSERT_EQ(LoadI32(plan.demo.data() + at), kInputAction);
  StoreU32(plan.demo.data() + at, 0);
  StoreU32(plan.demo.data() + at + 40 * 4, uint32_t(-1));
  level_writer::WriteLevelBytes(dir_.path(), 1, sample_world::LevelBytes(plan));

  PlayLevelOneDemo();
  EXPECT_EQ(FirstDifference(replay.frames, stored.frames), kChanged);
  // Up to it, every frame as stored.
  ASSERT_GT(replay.frames.size(), size_t(kChanged));
  for (int32_t i = 0; i < kChanged; ++i) EXPECT_EQ(replay.frames[size_t(i)], stored.frames[size_t(i)]) << i;
}

}   // namespace
