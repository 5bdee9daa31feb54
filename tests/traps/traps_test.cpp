// Traps in writer-made rooms with the player kit: one schedule table per
// trap (what goes in, what the player and the trap look like after).
#include "objects/traps.h"
#include "kernel/game/logic.h"
#include "kernel/world/collision.h"
#include "kernel/world/effects.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/random.h"
#include "kernel/world/triggers.h"
#include "tests/player/player_fixture.h"
#include "tests/support/trap_kit.h"

namespace {

class TrapsTest : public PlayerTest {
 protected:
  // Adds nothing to the base set-up.
  void SetUp() override { PlayerTest::SetUp(); }
  // Walks the active effect list through next_active and counts the effects of `object`.
  static int32_t CountEffects(int16_t object) {
    int32_t n = 0;
    for (int16_t i = active_effect_head; i != -1; i = Effects_Array[i].next_active)
      n += Effects_Array[i].object == object;
    return n;
  }
  // A trap item of `object` placed in the plan at (x, y, z) of room 0.
  static int16_t AddTrap(level_writer::LevelPlan& plan, int16_t object, int32_t x, int32_t y, int32_t z,
                         int16_t yaw = 0) {
    // Only the yaw is set after AddItem; the rest comes from the plan's defaults.
    const int16_t n = plan.AddItem(object, 0, x, y, z);
    plan.items[size_t(n)].yaw = yaw;
    return n;
  }
};

TEST(IsOnItemSectorTest, AHatchCoversItsSectorAndTheNextAlongItsHeading) {
  struct Case {
    int16_t yaw;
    int32_t x, z;
    int32_t expected;
  } cases[] = {
      {0, 2048, 3072, 1},      {0, 2048, 4096, 1},      {0, 2048, 2048, 0},     {0, 3072, 3072, 0},
      {-32768, 2048, 2048, 1}, {-32768, 2048, 4096, 0}, {16384, 3072, 3072, 1}, {16384, 1024, 3072, 0},
      {-16384, 1024, 3072, 1}, {-16384, 3072, 3072, 0}, {8192, 2048, 3072, 0},
  };
  for (const Case& c : cases) {
    Item hatch{};
    hatch.pose.x = 2048 + 512;
    hatch.pose.z = 3072 + 512;
    hatch.pose.yaw = c.yaw;
    // Adding 100 puts the point inside its sector instead of on the corner.
    EXPECT_EQ(IsOnItemSector(&hatch, c.x + 100, c.z + 100), c.expected) << c.yaw << " " << c.x << "," << c.z;
  }
  // A null hatch covers nothing.
  EXPECT_EQ(IsOnItemSector(nullptr, 0, 0), 0);
}

TEST(FloorHatchHeightTest, AClosedHatchIsAFloorAboveAndACeilingBelow) {
  Item hatch{};
  hatch.pose = {2048 + 512, -1024, 2048 + 512, 0, 0, 0};
  struct Case {
    int16_t state;
    int32_t y;
    int16_t floor_in, floor_out, ceiling_in, ceiling_out;
  } cases[] = {
      {0, -1500, 0, -1024, -3000, -3000},   // above the closed hatch: it is the floor
      {0, -1024, 0, -1024, -3000, -3000},   // at its level too
      {0, -500, 0, 0, -3000, -768},         // below it: a ceiling 256 under it
      {0, -500, 0, 0, -900, -900},          // a ceiling already below it stays
      {1, -1500, 0, 0, -3000, -3000},       // open: no effect
  };
  for (const Case& c : cases) {
    hatch.current_state = c.state;
    int16_t floor = c.floor_in, ceiling = c.ceiling_in;
    FloorHatchFloor(&hatch, 2600, c.y, 2600, &floor);
    FloorHatchCeiling(&hatch, 2600, c.y, 2600, &ceiling);
    EXPECT_EQ(floor, c.floor_out) << c.state << " " << c.y;
    EXPECT_EQ(ceiling, c.ceiling_out) << c.state << " " << c.y;
  }
  int16_t floor = 0;
  // x 9000 lies off the hatch's sectors. The floor stays 0 both with the last case's open state
  // and when closed.
  FloorHatchFloor(&hatch, 9000, -1500, 2600, &floor);   // off its sectors
  hatch.current_state = 0;
  FloorHatchFloor(&hatch, 9000, -1500, 2600, &floor);
  EXPECT_EQ(floor, 0);
}

TEST_F(TrapsTest, SpikeBedScheduleByTheWayThePlayerMeetsIt) {
  struct Case {
    const char* name;
    bool falling;
    int16_t fall_speed, speed;
    int16_t hp_out;
    bool dead_pose;
  } cases[] = {
      {"walking slowly", false, 0, 29, 1000, false},
      {"running", false, 0, 30, 985, false},
      {"landing", true, 10, 0, -16, true},
      {"rising through it", true, -10, 0, 985, false},
  };
  for (const Case& c : cases) {
    ResetLevelTables();
    level_writer::LevelPlan plan = KitRoom(4, 4);
    trap_kit::AddTrapModel(plan, kObjSpikeBed);
    const int16_t spikes = AddTrap(plan, 37, 1536, 0, 1536);
    Item* p = Start(plan, 1536, 1536);
    p->hit_points = 1000;
    p->speed = c.speed;
    p->fall_speed = c.fall_speed;
    if (c.falling) p->status |= kStatusFalling;
    CollisionProbe probe;
    // The probe's radius is set for the collision check.
    probe.radius = 100;
    SpikeBedCollision(spikes, p, &probe);
    EXPECT_EQ(p->hit_points, c.hp_out) << c.name;
    EXPECT_EQ(p->current_state == kStateDeath, c.dead_pose) << c.name;
    if (c.dead_pose) {
      EXPECT_EQ(p->anim, 149);
      EXPECT_EQ(p->frame, 3887);
      EXPECT_EQ(p->status & kStatusFalling, 0);
      EXPECT_EQ(CountEffects(158), 20) << "a landing bleeds 20 times";
    }
  }
}

TEST_F(TrapsTest, DartLauncherFiresFromItsFaceAtEachHeading) {
  struct Case {
    int16_t yaw;
    int32_t dx, dz;
  } cases[] = {{0, 0, -412}, {16384, -412, 0}, {-32768, 0, 412}, {-16384, 412, 0}, {8192, 0, 0}};
  for (const Case& c : cases) {
    ResetLevelTables();
    level_writer::LevelPlan plan = KitRoom(6, 6);
    trap_kit::AddTrapModel(plan, kObjDartLauncher, 1, 4);
    trap_kit::AddTrapModel(plan, kObjFlyingDart);
    trap_kit::AddTrapEffects(plan);
    const int16_t launcher = AddTrap(plan, 40, 3072 + 512, 0, 3072 + 512, c.yaw);
    Start(plan, 1536, 1536);
    Item& l = items[launcher];
    l.current_state = 1;
    l.frame = anim_records[l.anim].first_frame;
    // The dart takes the first free item, so the head of the free list before the call names it.
    const int16_t before = free_item_head;
    DartLauncherControl(launcher);
    ASSERT_NE(before, -1);
    const Item& dart = items[before];
    EXPECT_EQ(dart.object, 39) << c.yaw;
    EXPECT_EQ(dart.pose.x, l.pose.x + c.dx) << c.yaw;
    EXPECT_EQ(dart.pose.z, l.pose.z + c.dz) << c.yaw;
    EXPECT_EQ(dart.pose.y, l.pose.y - 512) << c.yaw;
    EXPECT_EQ(GetItemStatus(dart), kItemActive);
    EXPECT_EQ(CountEffects(160), 1) << "a puff at the dart";
  }
}

TEST_F(TrapsTest, BurnPlayerSetsHerAlightOnlyOnTheFloorSheStandsOn) {
  level_writer::LevelPlan plan = KitRoom(4, 4);
  trap_kit::AddTrapEffects(plan);
  Item* p = Start(plan, 1536, 1536);
  p->hit_points = 1000;
  // BurnPlayer acts only when her floor equals her y, so this first call leaves her unhurt.
  p->floor = p->pose.y - 256;   // her floor value is not the floor below her
  BurnPlayer(p);
  EXPECT_EQ(p->hit_points, 1000);
  p->floor = p->pose.y;
  BurnPlayer(p);
  EXPECT_EQ(p->hit_points, -1);
  EXPECT_NE(p->status & kStatusHit, 0);
  // Setting her alight leaves her at -1 hit points, marked hit, with 10 flames of object 178.
  EXPECT_EQ(CountEffects(178), 10);
  for (int16_t i = active_effect_head; i != -1; i = Effects_Array[i].next_active) {
    EXPECT_LE(Effects_Array[i].counter, -1) << "every flame sits on her";
    EXPECT_GE(Effects_Array[i].counter, -25);
  }
  // With her hit points below 0, a further call adds no flames.
  BurnPlayer(p);   // already below 0: nothing more
  EXPECT_EQ(CountEffects(178), 10);
}

TEST_F(TrapsTest, FallingSwordScheduleDropsWhenThePlayerPassesBelow) {
  level_writer::LevelPlan plan = KitRoom(4, 4);
  trap_kit::AddTrapModel(plan, kObjFallingSword);
  const int16_t sword = AddTrap(plan, 43, 1536 + 320, -2000, 1536 + 640);
  Item* p = Start(plan, 1536, 1536);
  Item& s = items[sword];
  ActivateItem(sword);
  // Each frame while hanging, the sword turns by its required_state.
  const int16_t spin = s.required_state;
  const int16_t yaw0 = s.pose.yaw;
  p->pose.y = -2000;   // level with it, not below: it spins where it hangs
  FallingSwordControl(sword);
  EXPECT_EQ(s.pose.yaw, int16_t(yaw0 + spin));
  EXPECT_EQ(s.status & kStatusFalling, 0);
  p->pose.y = 0;
  FallingSwordControl(sword);
  ASSERT_NE(s.status & kStatusFalling, 0);
  // The states keep the player's offset from the sword divided by 32. She is 320 and 640 short of
  // it on x and z, which gives -10 and -20.
  EXPECT_EQ(s.current_state, -320 / 32);
  EXPECT_EQ(s.goal_state, -640 / 32);
  // Schedule of its fall: fall speed 50 + 6 per frame while below 128.
  int32_t y = -2000, fall = 50;
  for (int32_t frame = 0; frame < 40 && (s.status & kStatusFalling); ++frame) {
    fall += fall < 128 ? 6 : 1;
    y += fall;
    FallingSwordControl(sword);
    // Once the expected y passes the floor at 0, the sword has landed, so only the resting place
    // is checked.
    if (y > 0) break;
    EXPECT_EQ(s.pose.y, y) << frame;
    EXPECT_EQ(s.fall_speed, fall) << frame;
  }
  EXPECT_EQ(s.pose.y, 10) << "it sticks 10 into its floor";
  EXPECT_EQ(GetItemStatus(s), kItemDeactivated);
}

// Its reach takes both edges on x and z (1536 away drops it, 1537 does not)
// and 1..3071 below it on y.
TEST_F(TrapsTest, FallingSwordReachIncludesItsEdges) {
  struct Case {
    int32_t dx, dy, dz;
    bool drops;
  } cases[] = {
      {1536, 500, 0, true},     {-1536, 500, 0, true}, {1537, 500, 0, false}, {-1537, 500, 0, false},
      {0, 500, 1536, true},     {0, 500, -1536, true}, {0, 500, 1537, false}, {0, 500, -1537, false},
      {1536, 500, -1536, true}, {0, 1, 0, true},       {0, 3071, 0, true},    {0, 0, 0, false},
      {0, 3072, 0, false},
  };
  for (const Case& c : cases) {
    level_writer::LevelPlan plan = KitRoom(6, 6);
    trap_kit::AddTrapModel(plan, kObjFallingSword);
    const int16_t sword = AddTrap(plan, 43, 3072, -3500, 3072);
    Item* p = Start(plan, 3072, 3072);
    ActivateItem(sword);
    p->pose.x = 3072 + c.dx;
    p->pose.y = -3500 + c.dy;
    p->pose.z = 3072 + c.dz;
    FallingSwordControl(sword);
    EXPECT_EQ((items[sword].status & kStatusFalling) != 0, c.drops) << c.dx << "," << c.dy << "," << c.dz;
  }
}

// Trace: the lava moves 25 a frame from z 1536, and the step is at 7168. The point 2048 ahead
// reaches it when 25 times the frames is at least 3584, so at 144 frames, with z at 5136.
TEST_F(TrapsTest, CreepingLavaStopsWhereTheFloorAheadChanges) {
  level_writer::LevelPlan plan = KitRoom(3, 10);
  plan.rooms[0].At(1, 7).floor = -1;   // a step up 256 at z 7168
  trap_kit::AddTrapModel(plan, kObjCreepingLava);
  const int16_t lava = AddTrap(plan, 180, 1536, 0, 1536);
  // Her start leaves the lava's path clear.
  Start(plan, 1536 + 1024 * 0, 8500);
  ActivateItem(lava);
  SetItemStatus(&items[lava], kItemActive);
  int32_t frames = 0;
  while (GetItemStatus(items[lava]) != kItemDeactivated && frames < 400) {
    CreepingLavaControl(lava);
    ++frames;
  }
  // It stops on the first frame the point 2048 ahead reaches the step.
  EXPECT_EQ(items[lava].pose.z, 1536 + 25 * frames);
  EXPECT_GE(items[lava].pose.z + 2048, 7168);
  EXPECT_LT(items[lava].pose.z + 2048 - 25, 7168);
}

TEST_F(TrapsTest, RollingBallStopsAtAStepAndGoesBackWhenReleased) {
  level_writer::LevelPlan plan = KitRoom(3, 10);
  plan.rooms[0].At(1, 8).floor = -2;   // a step up ahead of the ball
  const int16_t anim = trap_kit::AddTrapModel(plan, kObjRollingBall, 0, 1);
  ASSERT_GE(anim, 0);
  // A second animation, of state 1, that shares the first one's frame data.
  const int16_t roll = plan.AddAnimation(1, 1, plan.anims[size_t(anim)].frame_offset);   // rolling, state 1
  // 40 << 16 matches the 40 a frame that the checks below allow for.
  plan.anims[size_t(roll)].speed = 40 << 16;
  // The rolling animation loops into itself.
  plan.anims[size_t(roll)].next_anim = roll;
  plan.anims[size_t(roll)].next_frame = plan.anims[size_t(roll)].first_frame;
  const int16_t ball = AddTrap(plan, 38, 1536, 0, 1536);
  Start(plan, 1536 + 0, 9000);
  Item& b = items[ball];
  b.flags |= kItemCodeBits;   // triggered, already rolling
  b.anim = roll;
  b.frame = anim_records[roll].first_frame;
  b.current_state = b.goal_state = 1;
  ActivateItem(ball);
  SetItemStatus(&b, kItemActive);
  int32_t frames = 0;
  while (GetItemStatus(b) == kItemActive && frames < 500) {
    RollingBallTrapControl(ball);
    ++frames;
  }
  ASSERT_EQ(GetItemStatus(b), kItemDeactivated) << "it stops";
  // Its front is 512 ahead of its centre. It rests short of the step at z 8192, within one 40 roll
  // of it.
  EXPECT_LT(b.pose.z + 512, 8192) << "back where it was, short of the step";
  EXPECT_GE(b.pose.z + 40 + 512, 8192) << "one more roll would have reached it";
  b.flags &= uint16_t(~kItemCodeBits);   // the trigger lets go
  // With the code bits off and the timer at 0, the next control call takes it as released.
  b.timer = 0;
  RollingBallTrapControl(ball);
  EXPECT_EQ(GetItemStatus(b), kItemInactive);
  // Released, it goes back to its start and inactive.
  EXPECT_EQ(b.pose.z, 1536);
  EXPECT_EQ(b.pose.x, 1536);
}

}   // namespace

namespace {

TEST_F(TrapsTest, VessaRunsOverSpikesAndDies) {
  level_writer::LevelPlan plan = KitRoom(3, 12);
  trap_kit::AddTrapModel(plan, kObjSpikeBed);
  AddTrap(plan, 37, 1536, 0, 5 * 1024 + 512);
  Item* p = Start(plan, 1536, 1536);
  // At 15 a frame for each frame she runs on the bed, 100 hit points run out within 7 frames.
  p->hit_points = 100;   // a run over the bed costs more than this
  int32_t frames = 0;
  int16_t lowest = p->hit_points;
  while (p->hit_points > 0 && frames < 400) {
    // Each frame she is driven forward, then every active item's control runs, the spike bed's
    // among them.
    Frame(kInputForward);
    RunActiveItemControls();
    if (p->hit_points < lowest && p->hit_points > 0) {
      EXPECT_EQ(lowest - p->hit_points, 15) << "15 a frame while she runs on them";
      lowest = p->hit_points;
    }
    ++frames;
  }
  EXPECT_LE(p->hit_points, 0);
  EXPECT_EQ(p->current_state, kStateDeath);
  EXPECT_EQ(p->anim, 149);
}

}   // namespace

namespace {

TEST_F(TrapsTest, ARollingBallReleasedByATriggerStopsAtItsEnd) {
  level_writer::LevelPlan plan = KitRoom(4, 10);
  plan.rooms[0].At(1, 8).floor = -2;   // the end of its run: a step up
  const int16_t anim = trap_kit::AddTrapModel(plan, kObjRollingBall);
  plan.anims[size_t(anim)].speed = 40 << 16;
  const int16_t ball = AddTrap(plan, 38, 1536, 0, 1536);
  plan.SetFloorData(0, 2, 1,
                    {level_writer::Trigger(kTriggerPlain, 0x3e00, {level_writer::TriggerAction(kActionObject, ball)})});
  // She starts in sector (2, 1), which carries the trigger on the ball.
  Item* p = Start(plan, 2048 + 512, 1024 + 512);
  p->hit_points = 1000;
  Item& b = items[ball];
  // The ball waits until the first frame's trigger pass sets it rolling.
  EXPECT_EQ(GetItemStatus(b), kItemInactive);
  int32_t frames = 0;
  while (GetItemStatus(b) != kItemDeactivated && frames < 400) {
    Frame(0);   // Vessa stands on the trigger
    RunActiveItemControls();
    ++frames;
  }
  ASSERT_EQ(GetItemStatus(b), kItemDeactivated) << "the trigger set it rolling and the step stopped it";
  EXPECT_LT(b.pose.z + 512, 8192);
  EXPECT_GE(b.pose.z + 40 + 512, 8192);
  // Stopped at its end, the ball has speed 0.
  EXPECT_EQ(b.speed, 0);
  EXPECT_EQ(p->hit_points, 1000) << "it rolled past her";
}

}   // namespace

namespace {

TEST_F(TrapsTest, AFireSourceLightsWhileTriggeredAndFreesOnlyItsOwnFlame) {
  level_writer::LevelPlan plan = KitRoom(6, 6);
  trap_kit::AddTrapModel(plan, kObjFireSource);
  trap_kit::AddTrapEffects(plan);
  const int16_t source = AddTrap(plan, 179, 4096 + 512, 0, 4096 + 512);
  Start(plan, 1536, 1536);
  Item& s = items[source];
  s.flags |= kItemCodeBits;
  // Two control calls while triggered still leave one flame, not two.
  FireSourceControl(source);
  FireSourceControl(source);
  EXPECT_EQ(CountEffects(178), 1) << "one flame while triggered";
  s.flags &= uint16_t(~kItemCodeBits);
  s.timer = 0;
  // When the trigger lets go with the timer at 0, the source frees its flame.
  FireSourceControl(source);
  EXPECT_EQ(CountEffects(178), 0);

  // A flame released behind its back is not freed a second time.
  s.flags |= kItemCodeBits;
  FireSourceControl(source);
  ASSERT_NE(active_effect_head, -1);
  // The flame is freed outside the source, which still holds it as its own.
  ReleaseEffect(active_effect_head);
  const int16_t free_head = free_effect_head;
  s.flags &= uint16_t(~kItemCodeBits);
  FireSourceControl(source);
  // The source does not free that slot again, so the free list's head is unchanged.
  EXPECT_EQ(free_effect_head, free_head);
  int32_t free_count = 0;
  // The walk stops after kEffectCount + 1 links, so a free list that loops cannot hang the test.
  for (int16_t i = free_effect_head; i != -1 && free_count <= kEffectCount; i = Effects_Array[i].next) ++free_count;
  EXPECT_EQ(free_count, kEffectCount) << "the free list holds every slot once";
}

}   // namespace
