// MoveCreature on writer-made floors: steps and drops it may take or not,
// zone borders, pushing off bad edges, another creature in the way, the
// sink of a ground creature and the climb of a flyer; SteerCreature,
// LeanCreature and TurnCreatureHead.
#include "kernel/world/level.h"
#include "render/geometry/maths.h"
#include "tests/creatures/creature_fixture.h"

namespace {

using creature_kit::Box1;
using creature_kit::BoxSpec;

class MoveTest : public CreatureTest {
 protected:
  // A 6 x 3 room: sectors 1-4 of row 1 are boxes 0-3 in a row along x;
  // sector 2 (box 1) has floor `floor1` and zone `zone1`; one creature of
  // `object` in box 0 at (2048 - gap, 1536) running toward +x.
  Item& Row(int16_t object, int32_t floor1, int16_t zone1, int32_t gap) {
    level_writer::LevelPlan plan = CreatureRoom(6, 3, {object});
    plan.rooms[0].At(2, 1).floor = int8_t(floor1 / 256);
    std::vector<BoxSpec> specs;
    for (int16_t i = 0; i < 4; ++i) {
      std::vector<uint16_t> n;
      if (i > 0) n.push_back(uint16_t(i - 1));
      if (i < 3) n.push_back(uint16_t(i + 1));
      specs.push_back(
          Box1(1024 * (i + 1), 1024 * (i + 2), 1024, 2048, int16_t(i == 1 ? floor1 : 0), n, i == 1 ? zone1 : 1));
    }
    creature_kit::SetBoxes(plan, specs);
    creature_kit::AssignSectorBoxes(plan, 0);
    n_ = plan.AddItem(object, 0, 2048 - gap, 0, 1536);
    Start(plan, 4 * 1024 + 512, 1536);
    Wake(n_, 16384);
    Item& c = items[n_];
    c.anim = int16_t(object_types[object].first_anim + RunOffset(object));
    c.frame = anim_records[c.anim].first_frame;
    c.current_state = c.goal_state = anim_records[c.anim].state;
    c.box = ItemBoxOf(c);
    return c;
  }
  static int16_t RunOffset(int16_t object) { return object == kObjLeaper ? 3 : 2; }
  int16_t n_ = -1;
};

TEST_F(MoveTest, StepsDropsAndZoneBordersHoldTheCreatureInItsSector) {
  // Running +x from 10 short of the sector edge at 2048. Held: put on its
  // old sector's edge (2047), then pushed off the bad sector beyond by its
  // radius. Crossed onto ground it may not go back to: pushed off that edge.
  constexpr int32_t kHeld = 1024 + (1024 - 341);
  struct Case {
    const char* what;
    int16_t object;
    int32_t floor1;
    int16_t zone1;
    int32_t x;   // 0: moved by its speed
  } cases[] = {
      {"level floor", kObjPouncer, 0, 1, 0},
      {"a step of 256 up", kObjPouncer, -256, 1, 0},
      {"a step of 512 up", kObjPouncer, -512, 1, kHeld},
      {"a drop of 512 for a drop limit of 256", kObjPouncer, 512, 1, kHeld},
      {"a drop of 512 for the leaper's 1024", kObjLeaper, 512, 1, 2048 + 341},
      // The edge test knows nothing of zones: held on the edge, not pushed.
      {"another zone", kObjPouncer, 0, 2, 2047},
  };
  for (const Case& c : cases) {
    ResetLevelTables();
    Item& item = Row(c.object, c.floor1, c.zone1, 10);
    const int32_t speed = anim_records[item.anim].speed >> 16;
    ASSERT_GT(speed, 10) << c.what;
    EXPECT_EQ(MoveCreature(n_, 0, 0), 1) << c.what;
    EXPECT_EQ(item.pose.x, c.x ? c.x : 2048 - 10 + speed) << c.what;
    EXPECT_EQ(item.pose.z, 1536) << c.what;
  }
}

TEST_F(MoveTest, AGroundCreatureSinksBy64AndSnapsWhenClose) {
  Item& item = Row(kObjPouncer, 0, 1, 600);
  item.anim = object_types[kObjPouncer].first_anim;   // standing still
  item.frame = anim_records[item.anim].first_frame;
  item.pose.y = -200;
  MoveCreature(n_, 0, 0);
  EXPECT_EQ(item.pose.y, -136);
  item.pose.y = -40;
  MoveCreature(n_, 0, 0);
  EXPECT_EQ(item.pose.y, 0);
  item.pose.y = 100;   // below its floor: put on it
  MoveCreature(n_, 0, 0);
  EXPECT_EQ(item.pose.y, 0);
  EXPECT_EQ(item.floor, 0);
}

TEST_F(MoveTest, AFlyerClimbsOrSinksByItsFlyValueTowardItsGoal) {
  Item& item = Row(kObjSmallFlyer, 0, 1, 600);
  CreatureData* c = CreatureOf(&item);
  item.pose.y = -1000;
  c->goal_y = 0;
  MoveCreature(n_, 0, 0);
  EXPECT_EQ(item.pose.y, -984);
  c->goal_y = -1500;
  MoveCreature(n_, 0, 0);
  EXPECT_EQ(item.pose.y, -1000);
  c->goal_y = -1005;
  MoveCreature(n_, 0, 0);
  EXPECT_EQ(item.pose.y, -1005);
}

TEST_F(MoveTest, APointNearAWallSectorPushesTheCreatureOff) {
  // Standing still in box 1 (sector 2 of row 1), 100 from the wall row
  // beyond z 2048: pushed back to the radius.
  Item& item = Row(kObjPouncer, 0, 1, 600);
  item.anim = object_types[kObjPouncer].first_anim;
  item.frame = anim_records[item.anim].first_frame;
  item.pose.x = 2560;
  item.pose.z = 2048 - 100;
  const int32_t r = object_types[kObjPouncer].radius;
  const int16_t yaw = item.pose.yaw;
  MoveCreature(n_, 300, 0);
  EXPECT_EQ(item.pose.z, 1024 + (1024 - r));
  EXPECT_EQ(item.pose.x, 2560);
  EXPECT_EQ(item.pose.yaw, int16_t(yaw + 300));   // the turn again, on a push
}

TEST_F(MoveTest, OfTwoCreaturesRunningIntoEachOtherOnlyTheLaterInTheRoomListStops) {
  level_writer::LevelPlan plan = CreatureRoom(6, 3, {kObjPouncer});
  const int16_t a = plan.AddItem(kObjPouncer, 0, 2560, 0, 1536);
  const int16_t b = plan.AddItem(kObjPouncer, 0, 2660, 0, 1536);
  Start(plan, 4 * 1024 + 512, 1536);
  for (int16_t n : {a, b}) {
    Wake(n, 16384);
    items[n].anim = int16_t(object_types[kObjPouncer].first_anim + 2);
    items[n].frame = anim_records[items[n].anim].first_frame;
    items[n].current_state = items[n].goal_state = 3;
    items[n].speed = 40;
  }
  // The room's list runs from its head: the item found first moves on.
  int16_t ahead = -1, behind = -1;
  for (int16_t n = rooms[0].first_item; n != -1; n = items[n].next_item) {
    if (n != a && n != b) continue;
    if (ahead == -1) ahead = n;
    else behind = n;
  }
  ASSERT_NE(behind, -1);
  const int32_t x_ahead = items[ahead].pose.x, x_behind = items[behind].pose.x;
  MoveCreature(ahead, 0, 0);
  MoveCreature(behind, 0, 0);
  EXPECT_GT(items[ahead].pose.x, x_ahead);
  EXPECT_EQ(items[behind].pose.x, x_behind);
  EXPECT_EQ(TouchesOtherCreature(ahead), 0);
}

TEST_F(MoveTest, SteeringLeaningAndTheHead) {
  Item& item = Row(kObjPouncer, 0, 1, 600);
  CreatureData* c = CreatureOf(&item);
  item.pose.yaw = 0;
  item.speed = 40;
  // The goal to the right (+x), ahead of the turning circle: at most the limit.
  c->goal_x = item.pose.x + 3000;
  c->goal_z = item.pose.z + 3000;
  EXPECT_EQ(SteerCreature(&item, 910), 910);
  EXPECT_EQ(item.pose.yaw, 910);
  // Behind and inside the turning circle: half the limit.
  item.pose.yaw = 0;
  c->goal_x = item.pose.x + 10;
  c->goal_z = item.pose.z - 100;
  EXPECT_EQ(SteerCreature(&item, 910), 455);
  item.speed = 0;
  EXPECT_EQ(SteerCreature(&item, 910), 0);
  // Lean toward 4 x tilt by at most 546 a frame.
  item.pose.roll = 0;
  LeanCreature(&item, 200);
  EXPECT_EQ(item.pose.roll, 546);
  LeanCreature(&item, 100);
  EXPECT_EQ(item.pose.roll, 400);
  // The head by at most 910 a frame, within a quarter turn.
  c->head_turn = 16000;
  TurnCreatureHead(&item, 30000);
  EXPECT_EQ(c->head_turn, 16384);
  TurnCreatureHead(&item, 0);
  EXPECT_EQ(c->head_turn, 16384 - 910);
}

TEST_F(MoveTest, AnAnimationThatDeactivatesTheCreatureFreesItsSlot) {
  level_writer::LevelPlan plan = CreatureRoom(6, 3, {kObjSmallBiterSwim});
  const int16_t n = plan.AddItemOnSector(kObjSmallBiterSwim, 0, 2, 1);
  Start(plan, 4 * 1024 + 512, 1536);
  Wake(n);
  Item& item = items[n];
  item.anim = int16_t(object_types[kObjSmallBiterSwim].first_anim + 2);   // ends with a deactivate
  item.frame = anim_records[item.anim].last_frame;
  EXPECT_EQ(MoveCreature(n, 0, 0), 0);
  EXPECT_EQ(CreatureOf(&item), nullptr);
  EXPECT_EQ(active_creature_count, 0);
  EXPECT_EQ(item.hit_points, kNoHitPoints);
  EXPECT_FALSE(item.status & kStatusCollidable);
  EXPECT_EQ(MoveCreature(n, 0, 0), 0);   // no record: nothing moves
}

}   // namespace
