/*
 * Drives PrepareLevel against level files the fixture writes, and checks what it leaves behind:
 * reset per-level state, item and effect free lists, the player, creature slots, music requests,
 * the display fade, and which object rows carry over from the previous level. Write must come
 * before PrepareLevel with the same number, because PrepareLevel loads the file that number names.
 * Level 21 takes its level number from save_record instead. A level that fails to load returns 0
 * and leaves effects, creature slots and music untouched.
 */
#include <gtest/gtest.h>

#include "kernel/world/savegame.h"

#include "frontend/overlay.h"
#include "kernel/game/game_flow.h"
#include "kernel/game/level_prepare.h"
#include "kernel/world/camera.h"
#include "kernel/world/floor_data.h"
#include "kernel/world/object_ids.h"
#include "objects/armed_enemies.h"
#include "objects/effect_objects.h"
#include "objects/player.h"
#include "platform/cd_audio.h"
#include "platform/palette.h"
#include "tests/level/level_fixture.h"
#include "tests/support/sound_requests.h"

using namespace level_writer;

namespace {

// An empty subclass, so these tests get their own suite name while sharing LevelTest's setup.
class PrepareLevelTest : public LevelTest {};

TEST_F(PrepareLevelTest, PreparedLevelHasItsItemsEffectsObjectsAndMusic) {
  Write(RichLevel(), 1);
  // These values are set as leftovers from a previous level, so the checks after PrepareLevel show
  // that it resets each one.
  rooms_flipped = 1;
  level_finished = 1;
  scripted_effect = 4;
  camera_state.underwater = 1;   // left from the last level
  ASSERT_EQ(PrepareLevel(1), 1) << message_buffer;
  EXPECT_EQ(active_level, 1);
  EXPECT_EQ(rooms_flipped, 0);
  EXPECT_EQ(level_finished, 0);
  EXPECT_EQ(scripted_effect, -1);
  EXPECT_EQ(recurring_gunman_item, -1);

  // Items: in their rooms, the door active, the pickup invisible, the rest free.
  EXPECT_EQ(rooms[0].first_item, 3);
  // The active list holds exactly one item: its head is 2, and item 2's next_active of -1 ends it.
  EXPECT_EQ(active_item_head, 2);
  EXPECT_EQ(items[2].next_active, -1);
  EXPECT_EQ(GetItemStatus(items[3]), kItemInvisible);
  int free_items = 0;
  for (int16_t i = free_item_head; i != -1; i = items[i].next_item) ++free_items;
  // Every slot the level does not use must be on the free list: of 256 slots, level_item_count are
  // taken, and the rest are chained through next_item until -1.
  EXPECT_EQ(free_items, 256 - level_item_count);

  // 100 free effects, none active.
  ASSERT_NE(Effects_Array, nullptr);
  int free_effects = 0;
  for (int16_t e = free_effect_head; e != -1; e = Effects_Array[e].next) ++free_effects;
  EXPECT_EQ(free_effects, 100);
  EXPECT_EQ(active_effect_head, -1);

  // The player was set up and the level's music asked for.
  EXPECT_EQ(player.item_number, 0);
  EXPECT_EQ(player_item, &items[0]);
  EXPECT_EQ(items[0].hit_points, 1000);   // SetUpPlayer ran
  EXPECT_EQ(items[0].current_state, kStateStand);
  EXPECT_EQ(music_requests.last_track, 57);
  EXPECT_EQ(health_bar_frames, 100);
  ASSERT_NE(creature_slots, nullptr);
  EXPECT_EQ(active_creature_count, 0);
  for (int32_t i = 0; i < kCreatureSlotCount; ++i) EXPECT_EQ(creature_slots[i].item_number, -1);
  EXPECT_EQ(SoundRequests(kSoundRequestReset).size(), 1u);
  // The level's display: the player's mode back and its palette fading in.
  EXPECT_EQ(temporary_display, 0);
  EXPECT_EQ(fade_target, level_palette);
  EXPECT_EQ(fade_active, 1);
  EXPECT_EQ(camera_state.underwater, 0);
}

TEST_F(PrepareLevelTest, ObjectWithoutModelInThisLevelIsNeverActivated) {
  // The first level defines the leaper; the second does not, and its loaded
  // bit is cleared, so an item of it would be refused at load.
  Write(RichLevel(), 1);
  ASSERT_EQ(PrepareLevel(1), 1) << message_buffer;
  Write(SmallLevel(), 2);
  ASSERT_EQ(PrepareLevel(2), 1) << message_buffer;
  EXPECT_FALSE(object_types[kObjLeaper].flags & kObjLoaded);
  EXPECT_EQ(object_types[kObjLeaper].control, nullptr);
}

TEST_F(PrepareLevelTest, MusicTrackPerLevel) {
  const struct {
    int32_t level;
    int32_t track;   // -1: none asked
  } cases[] = {{0, -1}, {1, 57}, {5, 59}, {8, 58}, {13, 58}, {15, 60}, {16, -1}, {20, 2}};
  for (const auto& c : cases) {
    LevelPlan plan = SmallLevel();
    Write(plan, c.level);
    music_requests = MusicRequestRecord{};
    ASSERT_EQ(PrepareLevel(c.level), 1) << c.level << ": " << message_buffer;
    EXPECT_EQ(music_requests.last_track, c.track) << c.level;
  }
}

TEST_F(PrepareLevelTest, SavegameLevelLoadsTheSavedLevelsFile) {
  save_record.level_number = 7;
  Write(SmallLevel(), 7);   // "data\level6.qlv"
  // Preparing level 21 loads level 7 from save_record, and the track, 59, is level 7's.
  ASSERT_EQ(PrepareLevel(21), 1) << message_buffer;
  EXPECT_EQ(active_level, 7);
  EXPECT_EQ(music_requests.last_track, 59);
}

TEST_F(PrepareLevelTest, SavegameNamingNoLevelFails) {
  for (int32_t bad : {-1, 21, 99}) {
    save_record.level_number = int16_t(bad);
    // 21 itself is among the refused numbers, so a savegame record cannot name the savegame level.
    EXPECT_EQ(PrepareLevel(21), 0) << bad;
    EXPECT_EQ(active_level, 0);
  }
}

TEST_F(PrepareLevelTest, FailedLevelSetsNothingUp) {
  LevelPlan plan = SmallLevel();
  plan.boxes.clear();
  // With no boxes and every sector set to kNoBox, loading fails in LoadBoxes, as the message
  // checked below shows.
  for (auto& sector : plan.rooms[0].sectors) sector.box = kNoBox;
  Write(plan, 3);
  ASSERT_EQ(PrepareLevel(3), 0);
  EXPECT_STREQ(message_buffer, "LoadBoxes(): Unable to load boxes");
  // A failed load must return before effects and creature slots are allocated and before any music
  // is started.
  EXPECT_EQ(Effects_Array, nullptr);
  EXPECT_EQ(creature_slots, nullptr);
  EXPECT_EQ(music_requests.start_calls, 0);
}

}   // namespace
