// Levels the loader once refused though the game has a defined behaviour for
// what they hold: each loads, is prepared and plays.
#include <gtest/gtest.h>

#include <functional>

#include "kernel/game/logic.h"
#include "kernel/world/floor_data.h"
#include "kernel/world/item_animation.h"
#include "kernel/world/sectors.h"
#include "kernel/world/triggers.h"
#include "platform/cd_audio.h"
#include "tests/world/world_fixture.h"

using namespace level_writer;

namespace {

class PlayableLevelTest : public WorldTest {
 protected:
  // Prepares `plan` as level 1 and runs a few logic frames.
  void PrepareAndPlay(const LevelPlan& plan) {
    PreparePlan(plan);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(RunGameFrames(2, 0), 0);
  }
};

TEST_F(PlayableLevelTest, MusicTriggerPastTheLastTrackIsIgnoredInPlay) {
  LevelPlan plan = RichLevel();
  plan.SetFloorData(0, 1, 2, {Trigger(0, 0x3e00, {level_writer::TriggerAction(8, 70)})});   // under the player
  PrepareAndPlay(plan);
  const Item& player_item_ref = items[0];
  int16_t room = player_item_ref.room;
  const Sector* sector = FindSector(player_item_ref.pose.x, player_item_ref.pose.y, player_item_ref.pose.z, &room);
  GetHeight(sector, player_item_ref.pose.x, player_item_ref.pose.y, player_item_ref.pose.z);
  ASSERT_NE(last_trigger_entry, nullptr);
  RunFloorTriggers(last_trigger_entry, 0);
  EXPECT_EQ(music_requests.start_calls, 0);
}

TEST_F(PlayableLevelTest, EmptyStateChangeAndRangeListsMayStartPastTheirTables) {
  LevelPlan plan = RichLevel();
  for (auto& anim : plan.anims)
    if (anim.change_count == 0) anim.first_change = 999;
  plan.state_changes.push_back({7, 0, 500});   // no ranges, first range past the table
  PrepareAndPlay(plan);
  for (int i = 0; i < 10; ++i) AdvanceItemAnimation(&items[1]);
  EXPECT_GE(items[1].anim, 0);
}

TEST_F(PlayableLevelTest, ItemBeyondItsRoomsGridStandsOnTheNearestBorderSector) {
  LevelPlan plan = RichLevel();
  plan.items[5].x = 3 * 1024 + 4 * 1024 + 3000;   // 3000 units past room 1's far side
  PrepareAndPlay(plan);
  int16_t room = items[5].room;
  const Sector* sector = FindSector(items[5].pose.x, items[5].pose.y, items[5].pose.z, &room);
  EXPECT_EQ(room, 1);
  EXPECT_EQ(sector, SectorOf(1, 3, items[5].pose.z >> 10));
}

}   // namespace
