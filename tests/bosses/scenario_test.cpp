// A boss through the game loop: the centaur, woken at the far end of a
// hall, closes in on Vessa, fires its heavy missiles at her, and bursts
// into pieces when it is shot down.
#include "kernel/game/logic.h"
#include "kernel/world/object_types.h"
#include "objects/creature_slots.h"
#include "tests/bosses/boss_fixture.h"

namespace {

class BossScenarioTest : public BossTest {};

TEST_F(BossScenarioTest, TheCentaurShootsAtVessaAndBurstsWhenShotDown) {
  level_writer::LevelPlan plan = BossRoom(4, 14, {kObjCentaur});
  const int16_t n = plan.AddItemOnSector(kObjCentaur, 0, 1, 1);
  // She stands 9000 away down the hall, facing it; out of its range of fire.
  Item* p = Start(plan, 2048, 1536 + 9000, -32768);
  Wake(n, 0);
  Item& centaur = items[n];
  p->hit_points = 1000;
  ClearSoundRequests();

  int32_t frames = 0, most_missiles = 0;
  bool aimed = false;
  for (; frames < 1500 && p->hit_points == 1000; ++frames) {
    RunGameFrames(2, 0);
    aimed = aimed || centaur.current_state == 4;
    most_missiles = std::max(most_missiles, CountEffects(kObjMissileB));
  }
  ASSERT_LT(p->hit_points, 1000) << "no hit after " << frames << " frames; centaur at z " << centaur.pose.z << " state "
                                 << centaur.current_state;
  EXPECT_TRUE(aimed);
  EXPECT_GE(most_missiles, 1) << "the missile flew for a while before it struck";
  EXPECT_GT(p->hit_points, 1000 - 100 - 1) << "one missile costs at most 100";
  EXPECT_GE(SoundsPlayed(104), 1) << "it burst";
  EXPECT_LT(centaur.pose.z, 1536 + 9000 - 1536) << "it kept its distance to shoot, or ran in";

  // Shot down (the weapons are not part of this: its hit points are set).
  centaur.hit_points = 0;
  const int32_t in_flight = CountEffects(kObjMissileB);
  const int32_t slots = active_creature_count;
  for (int32_t i = 0; i < 100 && GetItemStatus(centaur) != kItemDeactivated; ++i) RunGameFrames(2, 0);
  EXPECT_EQ(GetItemStatus(centaur), kItemDeactivated);
  EXPECT_NE(centaur.flags & kItemKilled, 0);
  EXPECT_EQ(active_creature_count, slots - 1);
  EXPECT_EQ(SoundsPlayed(171), 1);
  EXPECT_EQ(centaur.mesh_bits & 0x3ffffu, 0u) << "every mesh flew off";
  // Its pieces fall and are gone, doing her no harm from across the hall;
  // what it had fired before still strikes.
  const int16_t hp = p->hit_points;
  for (int32_t i = 0; i < 200; ++i) RunGameFrames(2, 0);
  EXPECT_EQ(CountEffects(168), 0);
  EXPECT_EQ(CountEffects(kObjMissileB), 0);
  EXPECT_GE(p->hit_points, hp - 100 * in_flight);
}

}   // namespace
