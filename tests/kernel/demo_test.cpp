/*
 * Tests demo playback. PlayDemo takes the levels that have a recording in turn, places the player
 * from the recording's header, feeds one input word per logic frame until a -1 word, and then
 * returns to the title. A logic-frame observer copies each frame's input bits, two random draws,
 * the player's pose, room and floor, and the level's start kit into the shared Seen. Levels are
 * the small level plus a second room at x 8*1024 with its floor at 512. Other tests load a level
 * with LoadLevelByNumber and call NextDemoInput and PlacePlayerFromDemo directly.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/text.h"
#include "kernel/game/demo.h"
#include "kernel/game/game_flow.h"
#include "kernel/game/logic.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/random.h"
#include "kernel/world/savegame.h"
#include "kernel/world/system.h"
#include "objects/player.h"
#include "platform/input.h"
#include "platform/little_endian.h"
#include "platform/machine/timer_service.h"
#include "platform/palette.h"
#include "platform/platform.h"
#include "render/geometry/view_window.h"
#include "tests/support/level_writer.h"
#include "tests/support/machine_fixture.h"

namespace {

// The player starts on a second room whose floor lies at 512.
constexpr int32_t kStartX = 8 * 1024 + 1536, kStartY = 256, kStartZ = 1536;

// Each word is stored as four little-endian bytes, in the same order the level file keeps its
// demo.
std::vector<uint8_t> DemoBytes(const std::vector<int32_t>& words) {
  std::vector<uint8_t> out(words.size() * 4);
  for (size_t i = 0; i < words.size(); ++i) StoreU32(out.data() + 4 * i, uint32_t(words[i]));
  return out;
}

// A header that puts the player in room 1, then the input words.
std::vector<int32_t> Recording(std::vector<int32_t> input) {
  // Header: x, y, z, then three angle words of which only the low 16 bits count (0x10100 gives
  // pitch 0x100), then room 1. This is the kDemoHeaderWords that PlacePlayerFromDemo reads.
  std::vector<int32_t> words = {kStartX, kStartY, kStartZ, 0x10000 + 0x100, 0x2000, 0x10300, 1};
  words.insert(words.end(), input.begin(), input.end());
  return words;
}

struct Seen {
  std::vector<int32_t> inputs;
  std::vector<int32_t> draws;
  Pose pose;
  int16_t room = -1;
  int32_t floor = 0;
  int16_t kit_ammo = 0;
  uint8_t kit_flags = 0, kit_weapon = 0;
};
Seen seen;

class DemoTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(game_pool_allocate());
    TimerAddEvent(60, TimerTick);   // frames and fades wait on the tick
    seen = Seen{};
    // Two draws per frame are taken here so the draw sequence can be compared between plays. These
    // draws are part of what the test records.
    logic_frame_observer = [] {
      seen.inputs.push_back(input_bits);
      seen.draws.push_back(NextLogicRandom());
      seen.draws.push_back(NextLogicRandom());
      seen.pose = player_item->pose;
      seen.room = player_item->room;
      seen.floor = player_item->floor;
      // This is the kit of the level being played, read while the demo runs, so it shows the kit
      // in force during play and not the saved one.
      const LevelStartInfo& kit = save_record.start[active_level];
      seen.kit_ammo = kit.pistol_ammo;
      seen.kit_flags = kit.flags;
      seen.kit_weapon = kit.weapon;
    };
  }
  void WriteDemoLevel(int32_t level, const std::vector<int32_t>& words) {
    level_writer::LevelPlan plan = level_writer::SmallLevel();
    plan.AddRoom(8 * 1024, 0, 4, 4, 512, -1536);
    plan.demo = DemoBytes(words);
    level_writer::WriteLevelFile(dir_.path(), level, plan);
  }
  // The level PlayDemo left in memory (-1: it prepared none).
  static int32_t DemoLevelPlayed() {
    // Set to -1 first, so a call that prepares no level leaves -1 and tells "none" apart from a
    // level played.
    active_level = -1;
    EXPECT_EQ(PlayDemo(), kRequestTitle);
    return active_level;
  }
};

TEST_F(DemoTest, DemosTakeTurnsBetweenTheLevelsThatHaveThem) {
  WriteDemoLevel(2, Recording({-1}));
  WriteDemoLevel(3, Recording({-1}));
  std::vector<int32_t> played;
  // Three calls in a row give 2, 3 and then 2 again. The last one is left in last_demo_level.
  for (int i = 0; i < 3; ++i) played.push_back(DemoLevelPlayed());
  EXPECT_EQ(played, (std::vector<int32_t>{2, 3, 2}));
  EXPECT_EQ(last_demo_level, 2);
  EXPECT_EQ(title_level_in_memory, 0);

  // A table without any demo level returns to the title without looking further.
  for (uint8_t& d : levels_with_demo) d = 0;
  EXPECT_EQ(DemoLevelPlayed(), -1);
}

TEST_F(DemoTest, TheRecordingPlacesThePlayerAndFeedsOneWordPerFrameUnderTheDemoKit) {
  WriteDemoLevel(2, Recording({0x11, 0x22, -1, 0x33}));
  save_record.start[2].pistol_ammo = 7;
  save_record.start[2].weapon = 3;
  save_record.start[2].flags = 0x40;
  const LevelStartInfo before = save_record.start[2];

  EXPECT_EQ(PlayDemo(), kRequestTitle);
  EXPECT_EQ(seen.inputs, (std::vector<int32_t>{0x11, 0x22}));   // ends at the -1
  EXPECT_EQ(seen.pose.x, kStartX);
  EXPECT_EQ(seen.pose.y, kStartY);
  EXPECT_EQ(seen.pose.z, kStartZ);
  EXPECT_EQ(seen.pose.pitch, 0x100);   // the low 16 bits of each angle
  EXPECT_EQ(seen.pose.yaw, 0x2000);
  EXPECT_EQ(seen.pose.roll, 0x300 - 2 * 182);   // the low 16 bits, less two frames of lean damping
  EXPECT_EQ(seen.room, 1);
  EXPECT_EQ(seen.floor, 512);
  // During play the kit is replaced: 1000 pistol ammo, weapon 1, and the available and pistols
  // flags added to the level's own. After the demo the saved kit is as it was.
  EXPECT_EQ(seen.kit_ammo, 1000);
  EXPECT_EQ(seen.kit_weapon, 1);
  EXPECT_EQ(seen.kit_flags, 0x40 | kStartAvailable | kStartPistols);
  EXPECT_EQ(std::memcmp(&save_record.start[2], &before, sizeof before), 0);   // the level's own kit again

  // The flashing caption was shown and taken down again.
  EXPECT_EQ(text_count, 0);
  EXPECT_STREQ(text_slots[0].text, "Demo Mode");
  EXPECT_EQ(text_slots[0].y, window_height / 2 - 16);
  EXPECT_EQ(text_slots[0].text_flags & (kTextActive | kTextFlash | kTextCentreH), kTextFlash | kTextCentreH);
  EXPECT_EQ(text_slots[0].flash_rate, 20);
  // The demo ends faded to black.
  EXPECT_EQ(std::count(level_palette, level_palette + 768, 0), 768);
  EXPECT_EQ(std::count(shown_palette, shown_palette + 768, 0), 768);
}

// The seeds before the two plays of level 2 differ, yet the draws match, so playback must start
// from a fixed seed of its own.
TEST_F(DemoTest, TwoPlaysOfOneDemoDrawTheSameRandomNumbersFromTheFixedSeed) {
  WriteDemoLevel(2, Recording({1, 2, 4, -1}));
  WriteDemoLevel(3, Recording({-1}));
  SeedLogicRandom(12345);
  PlayDemo();
  const Seen first = seen;
  seen = Seen{};
  PlayDemo();   // level 3
  SeedLogicRandom(999);
  seen = Seen{};
  PlayDemo();   // level 2 again
  // Three input words before the -1 give three frames of two draws each.
  ASSERT_EQ(first.draws.size(), 6u);
  EXPECT_EQ(seen.draws, first.draws);
  EXPECT_EQ(seen.inputs, first.inputs);
}

TEST_F(DemoTest, ALevelThatFailsToLoadKeepsItsOwnStartKit) {
  std::vector<uint8_t> bytes = level_writer::WriteLevel(level_writer::SmallLevel());
  // Half a file cannot load. No frame runs and the kit is never replaced.
  bytes.resize(bytes.size() / 2);
  level_writer::WriteLevelBytes(dir_.path(), 2, bytes);
  save_record.start[2].pistol_ammo = 7;
  const LevelStartInfo before = save_record.start[2];
  EXPECT_EQ(PlayDemo(), kRequestTitle);
  EXPECT_EQ(std::memcmp(&save_record.start[2], &before, sizeof before), 0);
  EXPECT_TRUE(seen.inputs.empty());
}

TEST_F(DemoTest, ReadingStopsAtTheEndOfTheRecordedDataAndOfTheBuffer) {
  struct Case {
    const char* what;
    std::vector<int32_t> words;
    int32_t start_index;
    std::vector<int32_t> expected;
  } cases[] = {
      {"a recording without its -1", {5, 6, 7}, 0, {5, 6, 7, -1, -1}},
      {"the end word", {5, -1, 7}, 0, {5, -1, -1}},
      {"the buffer's last word", {}, kDemoWordLimit - 1, {-1, -1}},
      {"past the buffer", {}, kDemoWordLimit, {-1}},
  };
  for (const Case& c : cases) {
    WriteDemoLevel(2, c.words);
    ASSERT_EQ(LoadLevelByNumber(2), 1) << message_buffer;
    // What lies past the recorded bytes was never written by the file.
    std::memset(demo_buffer + demo_byte_count, 0x5a, size_t(kDemoBufferBytes - demo_byte_count));
    // Start positions at and past the buffer's end show that reading never goes beyond
    // kDemoWordLimit. There it gives -1 instead.
    demo_read_index = c.start_index;
    std::vector<int32_t> got;
    for (size_t i = 0; i < c.expected.size(); ++i) got.push_back(NextDemoInput());
    EXPECT_EQ(got, c.expected) << c.what;
    // The last word read is also left in input_bits, and for every case that word is -1.
    EXPECT_EQ(input_bits, -1) << c.what;
  }
}

TEST_F(DemoTest, AHeaderWithARoomTheLevelLacksKeepsThePlayerInItsRoom) {
  std::vector<int32_t> words = Recording({-1});
  // Room 37 is one the level lacks. The room is refused, but the header is still used up.
  words[6] = 37;
  WriteDemoLevel(2, words);
  ASSERT_EQ(LoadLevelByNumber(2), 1) << message_buffer;
  ASSERT_NE(player_item, nullptr);
  const int16_t room = player_item->room;
  PlacePlayerFromDemo();
  EXPECT_EQ(player_item->room, room);
  // Even with the header refused, reading goes on after the header, so the next word is the
  // recording's -1.
  EXPECT_EQ(demo_read_index, kDemoHeaderWords);
  EXPECT_EQ(NextDemoInput(), -1);
}

TEST_F(DemoTest, AHeaderStartOutsideTheWorldKeepsThePlayerWhereTheLevelPutIt) {
  std::vector<int32_t> words = Recording({-1});
  words[1] = INT32_MIN;   // y at the bottom of the int32 range
  WriteDemoLevel(2, words);
  ASSERT_EQ(LoadLevelByNumber(2), 1) << message_buffer;
  ASSERT_NE(player_item, nullptr);
  const Pose start = player_item->pose;
  PlacePlayerFromDemo();
  EXPECT_EQ(player_item->pose.x, start.x);
  EXPECT_EQ(player_item->pose.y, start.y);
  EXPECT_EQ(player_item->pose.z, start.z);
  EXPECT_EQ(demo_read_index, kDemoHeaderWords);
}

}   // namespace
