// Levels for the world tests: written by the level writer, loaded into the
// tables, with the stand-ins of the player, camera and object routines
// reset. Every plan gets the player's model and item, which a playable
// level needs.
#pragma once
#include <gtest/gtest.h>

#include "kernel/game/level_prepare.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/savegame.h"
#include "platform/cd_audio.h"
#include "tests/level/level_fixture.h"

class WorldTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    ClearStatistics();
  }
  // The statistics the logic keeps in the save record start from zero.
  static void ClearStatistics() {
    SetGameTimer(0);
    SetSecretsFound(0);
  }
  // Adds the player's model and its item on sector (sx, sz) of `room`;
  // returns the item's number.
  static int16_t AddPlayer(level_writer::LevelPlan& plan, int16_t room, int16_t sx, int16_t sz) {
    plan.AddModel(kObjPlayer, 1, 1, 0);
    return plan.AddItemOnSector(kObjPlayer, room, sx, sz);
  }
  // Writes and loads the plan as level 1, with navigation boxes under its
  // floors when it has none; the test fails when it is refused.
  void LoadPlan(const level_writer::LevelPlan& plan) {
    level_writer::LevelPlan full = plan;
    if (full.boxes.empty()) full.AddBoxesUnderWalkableSectors();
    ASSERT_EQ(Load(full, 1), 1) << message_buffer;
  }
  // Program-start state again, for the next case of a table.
  void ResetLevelTables() {
    AllModulesToProgramStart();
    ClearStatistics();
    MachineSetDataRoot(dir_.path());
    ASSERT_TRUE(game_pool_allocate());
  }
  // Writes the plan as level 1 and prepares it as the game does (effects,
  // creature slots, music); the test fails when it is refused.
  void PreparePlan(const level_writer::LevelPlan& plan) {
    level_writer::LevelPlan full = plan;
    if (full.boxes.empty()) full.AddBoxesUnderWalkableSectors();
    Write(full, 1);
    ASSERT_EQ(PrepareLevel(1), 1) << message_buffer;
    // The level's own music is not what the tests look for.
    music_requests = MusicRequestRecord{};
    music_track = 0;
  }
  static Sector* SectorOf(int32_t room, int32_t sx, int32_t sz) {
    return &rooms[room].sectors[sx * rooms[room].z_size + sz];
  }
};

// Links sector (sx, sz) of two rooms that share their grid origin: `upper`
// lies above `lower`.
inline void StackRooms(level_writer::LevelPlan& plan, int16_t lower, int16_t upper, int16_t sx, int16_t sz) {
  plan.rooms[size_t(lower)].At(sx, sz).room_above = uint8_t(upper);
  plan.rooms[size_t(upper)].At(sx, sz).room_below = uint8_t(lower);
}
