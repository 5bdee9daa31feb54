// A creature through the game loop: woken by a trigger under Vessa in an
// L-shaped pair of rooms, it finds her, follows the corridor round the
// corner, bites, and dies when its hit points are gone.
#include "kernel/game/logic.h"
#include "kernel/world/level.h"
#include "kernel/world/triggers.h"
#include "tests/creatures/creature_fixture.h"

namespace {

using creature_kit::Box1;

class ScenarioTest : public CreatureTest {};

TEST_F(ScenarioTest, APouncerWokenByATriggerFindsVessaRoundTheCornerAndBites) {
  level_writer::LevelPlan plan;
  player_kit::AddPlayerKit(plan);
  creature_kit::AddCreature(plan, kObjPouncer);
  // Room A: a corridor along z (x 1024..2048, z 1024..7168); room B: a
  // corridor along x (x 2048..8192, z 6144..7168) joined at A's far end.
  const int16_t a = plan.AddRoom(0, 0, 3, 8, 0, -2048);
  const int16_t b = plan.AddRoom(1024, 5120, 8, 3, 0, -2048);
  plan.AddDoorway(a, b, 6);
  creature_kit::SetBoxes(plan, {Box1(1024, 2048, 1024, 7168, 0, {1}), Box1(2048, 8192, 6144, 7168, 0, {0})});
  creature_kit::AssignSectorBoxes(plan, a);
  creature_kit::AssignSectorBoxes(plan, b);
  plan.rooms[size_t(a)].At(2, 6).box = 1;   // the doorway: B's ground
  plan.rooms[size_t(b)].At(0, 1).box = 0;
  const int16_t pouncer = plan.AddItemOnSector(kObjPouncer, a, 1, 1);
  // The trigger under Vessa's start wakes it.
  plan.SetFloorData(
      b, 6, 1, {level_writer::Trigger(kTriggerPlain, 0x3e00, {level_writer::TriggerAction(kActionObject, pouncer)})});
  Start(plan, 7 * 1024 + 512, 6656, -16384, b);
  Item& c = items[pouncer];
  EXPECT_EQ(GetItemStatus(c), kItemInactive);

  // Frames until the first bite; she does not move.
  bool woke = false, turned_corner = false;
  int32_t frames = 0;
  for (; frames < 1500 && player_item->hit_points == 1000; ++frames) {
    RunGameFrames(2, 0);
    woke = woke || CreatureOf(&c) != nullptr;
    if (c.room == b) turned_corner = true;
    // It never cuts the corner: while in room A it keeps to A's corridor.
    if (c.room == a) {
      ASSERT_GE(c.pose.x, 1024) << frames;
      ASSERT_LE(c.pose.x, 2048 + 341) << frames;
    }
  }
  EXPECT_TRUE(woke);
  EXPECT_TRUE(turned_corner);
  ASSERT_LT(player_item->hit_points, 1000) << "no bite after " << frames << " frames; creature at " << c.pose.x << ","
                                           << c.pose.z << " state " << c.current_state;
  EXPECT_EQ((1000 - player_item->hit_points) % 100, 0);   // its bites are of 100
  // The bite drew blood.
  EXPECT_GT(BloodEffects().size(), 0u);
  EXPECT_EQ(CreatureOf(&c)->attitude, kAttitudeHunt);

  // Shot dead (the weapons are not here yet: its hit points are set).
  c.hit_points = 0;
  for (int i = 0; i < 60; ++i) RunGameFrames(2, 0);
  EXPECT_EQ(c.current_state, 5);
  const int32_t death = c.anim - object_types[kObjPouncer].first_anim;
  EXPECT_TRUE(death >= 9 && death <= 11) << death;
  const int16_t hp = player_item->hit_points;
  for (int i = 0; i < 30; ++i) RunGameFrames(2, 0);
  EXPECT_EQ(player_item->hit_points, hp);   // the dead bite no more
}

}   // namespace
