// The bolt emitter's cycle, its strikes and the flipped rooms; the hammer's
// kill range and the floor it raises; the trail shot's chain.
#include "objects/bolt_hammer.h"
#include "kernel/game/camera.h"
#include "kernel/world/collision.h"
#include "kernel/world/effects.h"
#include "kernel/world/floor_data.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/random.h"
#include "render/draw_list.h"
#include "render/geometry/matrix.h"
#include "render/geometry/view_window.h"
#include "tests/player/player_fixture.h"
#include "tests/support/trap_kit.h"

namespace {

class BoltHammerTest : public PlayerTest {
 protected:
  static int16_t AddItemAt(level_writer::LevelPlan& plan, int16_t object, int32_t x, int32_t y, int32_t z,
                           int16_t yaw = 0) {
    const int16_t n = plan.AddItem(object, 0, x, y, z);
    plan.items[size_t(n)].yaw = yaw;
    return n;
  }
};

TEST_F(BoltHammerTest, EmitterAlternatesBoltsAndFlipsTheRoomsWhileOneIsOut) {
  level_writer::LevelPlan plan = KitRoom(6, 6);
  plan.AddModel(kObjBoltEmitter, 1, 1, 0);   // one mesh: bolts go to the floor
  const int16_t emitter = AddItemAt(plan, 46, 3072 + 512, -1024, 3072 + 512);
  Item* p = Start(plan, 1536, 1536);
  p->hit_points = 1000;
  Item& e = items[emitter];
  const BoltRecord* bolt = e.data.Get<BoltRecord>();
  ASSERT_NE(bolt, nullptr);
  EXPECT_EQ(bolt->floor_mode, 1);
  e.flags |= kItemCodeBits;   // triggered
  ActivateItem(emitter);

  // Frame by frame: the bolt comes out on the first frame, stays 20 frames,
  // then rests 35-79 frames; the rooms are flipped exactly while it is out.
  int32_t on_run = 0, off_run = 0, bolts = 0;
  for (int32_t frame = 0; frame < 400; ++frame) {
    const int32_t was_on = bolt->bolt_on;
    BoltEmitterControl(emitter);
    EXPECT_EQ(rooms_flipped, bolt->bolt_on) << frame;
    if (bolt->bolt_on && !was_on) {
      ++bolts;
      if (bolts > 1) {
        EXPECT_GE(off_run, 35) << frame;
        EXPECT_LE(off_run, 79) << frame;
      }
      EXPECT_EQ(bolt->target.y, 0) << "the floor below the emitter";
      on_run = 0;
    }
    if (!bolt->bolt_on && was_on) {
      EXPECT_EQ(on_run, 20) << frame;
      off_run = 0;
    }
    if (bolt->bolt_on) ++on_run;
    else ++off_run;
  }
  EXPECT_GE(bolts, 3);
  EXPECT_EQ(p->hit_points, 1000) << "far from the player it never hurts";

  // The trigger lets go while a bolt is out: the rooms flip back at once.
  while (!bolt->bolt_on) BoltEmitterControl(emitter);
  e.flags &= uint16_t(~kItemCodeBits);
  e.timer = 0;
  BoltEmitterControl(emitter);
  EXPECT_EQ(bolt->bolt_on, 0);
  EXPECT_EQ(rooms_flipped, 0);
  EXPECT_EQ(GetItemStatus(e), kItemInactive);
}

TEST_F(BoltHammerTest, ABoltStrikesANearPlayerOncePerBoltAndSheFlinchesWhileItLasts) {
  level_writer::LevelPlan plan = KitRoom(6, 6);
  plan.AddModel(kObjBoltEmitter, 3, 1, 0);   // three meshes: bolts go to meshes 1-2
  // Hung at her chest height, a sector away: within the bolt's reach.
  const int16_t emitter = AddItemAt(plan, 46, 3072 + 512, -512, 3072 + 512);
  Item* p = Start(plan, 3072 + 512, 2048 + 512);
  p->hit_points = 1000;
  Item& e = items[emitter];
  const BoltRecord* bolt = e.data.Get<BoltRecord>();
  EXPECT_EQ(bolt->floor_mode, 0);
  EXPECT_EQ(e.mesh_bits, 1u) << "only its base is drawn";
  e.flags |= kItemCodeBits;
  ActivateItem(emitter);
  player.hit_frame = 0;
  CollisionProbe probe;
  BoltEmitterControl(emitter);
  EXPECT_EQ(p->hit_points, 600);
  EXPECT_EQ(bolt->hit_player, 1);
  EXPECT_EQ(bolt->target.x, p->pose.x);
  for (int32_t frame = 1; frame < 20; ++frame) {
    BoltEmitterCollision(emitter, p, &probe);
    BoltEmitterControl(emitter);
    EXPECT_EQ(p->hit_points, 600) << "once per bolt: " << frame;
    EXPECT_GE(player.hit_direction, 1);
    EXPECT_LE(player.hit_direction, 5);
  }
  EXPECT_EQ(player.hit_frame, 19);
  EXPECT_EQ(bolt->bolt_on, 1);
  BoltEmitterControl(emitter);   // the 21st frame: the bolt ends
  EXPECT_EQ(bolt->bolt_on, 0);
  EXPECT_EQ(bolt->hit_player, 0);

  // Away from the player, the bolt goes to one of the model's own meshes,
  // never past its last one.
  p->pose.x = 512;
  p->pose.z = 512;
  for (int32_t i = 0; i < 200; ++i) BoltEmitterControl(emitter);
  EXPECT_EQ(p->hit_points, 600);
}

TEST_F(BoltHammerTest, HammerKillsOnlyWithinReachOfItsStrikePoint) {
  struct Case {
    int16_t yaw;
    int32_t dx, dz;   // player from the strike point
    bool dies;
  } cases[] = {
      {0, 0, 0, true},     {0, 519, -519, true}, {0, 520, 0, false},   {0, 0, -520, false},
      {16384, 0, 0, true}, {-32768, 0, 0, true}, {-16384, 0, 0, true},
  };
  for (const Case& c : cases) {
    ResetLevelTables();
    level_writer::LevelPlan plan = KitRoom(12, 12);
    const int16_t anim = plan.AddModel(kObjHammer, 1, 40, 2);
    plan.AddModel(kObjHammerBlock, 1, 40, 2);
    const int16_t hammer = AddItemAt(plan, 44, 6 * 1024 + 512, 0, 6 * 1024 + 512, c.yaw);
    int32_t sx = 6 * 1024 + 512, sz = 6 * 1024 + 512;
    if (c.yaw == 0) sz += 3072;
    if (c.yaw == 16384) sx += 3072;
    if (c.yaw == -32768) sz -= 3072;
    if (c.yaw == -16384) sx -= 3072;
    Item* p = Start(plan, sx + c.dx, sz + c.dz);
    p->hit_points = 1000;
    Item& h = items[hammer];
    h.flags |= kItemCodeBits;
    h.current_state = h.goal_state = 2;
    h.frame = int16_t(plan.anims[size_t(anim)].first_frame + 30);
    HammerControl(hammer);   // frame 30: not yet
    EXPECT_EQ(p->hit_points, 1000);
    h.frame = int16_t(plan.anims[size_t(anim)].first_frame + 31);
    HammerControl(hammer);
    EXPECT_EQ(p->hit_points == -1, c.dies) << c.yaw << " " << c.dx << "," << c.dz;
    if (c.dies) {
      EXPECT_EQ(p->current_state, kStateSeized);
      EXPECT_EQ(p->anim, 139);
    }
  }
}

TEST_F(BoltHammerTest, AfterTheBlowTheFloorAheadRisesUnlessThePlayerDied) {
  for (const int16_t hit_points : {int16_t(1000), int16_t(-1)}) {
    ResetLevelTables();
    CameraToProgramStart();
    level_writer::LevelPlan plan = KitRoom(12, 12);
    plan.AddModel(kObjHammer, 1, 1, 3);
    plan.AddModel(kObjHammerBlock, 1, 1, 3);
    const int16_t hammer = AddItemAt(plan, 44, 2048 + 512, 0, 2048 + 512, 16384);
    Item* p = Start(plan, 1536, 9000);
    p->hit_points = hit_points;
    Item& h = items[hammer];
    ActivateItem(hammer);
    h.current_state = 3;
    const Room& room = rooms[h.room];
    std::vector<int8_t> floors;
    for (int32_t i = 0; i < room.x_size * room.z_size; ++i) floors.push_back(room.sectors[i].floor);
    HammerControl(hammer);
    // The floor of one sector ahead rises by 2048 (8 steps): in this room
    // of 2048 that meets the ceiling, which marks the sector solid (-127).
    int32_t risen = 0;
    for (int32_t i = 0; i < room.x_size * room.z_size; ++i) {
      if (room.sectors[i].floor == floors[size_t(i)]) continue;
      ++risen;
      EXPECT_TRUE(room.sectors[i].floor == floors[size_t(i)] - 8 || room.sectors[i].floor == -127) << i;
      EXPECT_GT(i / room.z_size * 1024, h.pose.x) << "ahead of the hammer along +x";
    }
    EXPECT_EQ(risen, hit_points >= 0 ? 1 : 0);
    EXPECT_EQ(h.pose.x, 2048 + 512) << "the hammer is back in place";
    EXPECT_EQ(GetItemStatus(h), kItemDeactivated);
  }
}

TEST_F(BoltHammerTest, TheBlockFollowsTheHeadAndAHammerWithoutOneStillSwings) {
  level_writer::LevelPlan plan = KitRoom(12, 12);
  plan.AddModel(kObjHammer, 1, 40, 2);
  plan.AddModel(kObjHammerBlock, 1, 40, 2);
  const int16_t hammer = AddItemAt(plan, 44, 6 * 1024 + 512, 0, 6 * 1024 + 512);
  Start(plan, 1536, 1536);
  Item& h = items[hammer];
  h.flags |= kItemCodeBits;
  ActivateItem(hammer);
  h.frame = int16_t(h.frame + 5);
  HammerControl(hammer);
  // The block was the first free item after the level's own.
  const Item* block = nullptr;
  for (int32_t i = 0; i < level_item_count; ++i)
    if (items[i].object == 45) block = &items[i];
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->frame - anim_records[block->anim].first_frame, h.frame - anim_records[h.anim].first_frame);
  EXPECT_EQ(block->current_state, h.current_state);

  // No item free for the block: the hammer works alone.
  ResetLevelTables();
  plan = KitRoom(12, 12);
  plan.AddModel(kObjHammer, 1, 40, 2);
  const int16_t lone = AddItemAt(plan, 44, 6 * 1024 + 512, 0, 6 * 1024 + 512);
  Start(plan, 1536, 1536);
  while (TakeFreeItem() != -1) {
  }
  InitHammer(lone);
  items[lone].flags |= kItemCodeBits;
  ActivateItem(lone);
  HammerControl(lone);
  CollisionProbe probe;
  HammerHeadCollision(lone, player_item, &probe);
  SUCCEED();
}

TEST_F(BoltHammerTest, TrailShotAdvancesOneLinkAFrameUntilAWall) {
  level_writer::LevelPlan plan = KitRoom(3, 8);
  plan.AddSprites(kObjTrailShot, 3);
  Start(plan, 1536, 1536);
  const int16_t first = SpawnEffect(0);
  Effect& fx = Effects_Array[first];
  fx.pose = {1536, -512, 1536, 0, 0, 0};
  fx.object = 171;
  fx.speed = 400;
  fx.frame = 0;
  int32_t furthest = 1536;
  for (int32_t frame = 0; frame < 40; ++frame) {
    for (int16_t i = active_effect_head; i != -1;) {
      const int16_t next = Effects_Array[i].next_active;
      if (Effects_Array[i].object == 171) TrailShotControl(i);
      i = next;
    }
    for (int16_t i = active_effect_head; i != -1; i = Effects_Array[i].next_active)
      if (Effects_Array[i].object == 171 && Effects_Array[i].pose.z > furthest) furthest = Effects_Array[i].pose.z;
  }
  EXPECT_LT(furthest, 7 * 1024) << "stops at the end wall";
  EXPECT_GE(furthest, 7 * 1024 - 400);
  EXPECT_EQ(active_effect_head, -1) << "every link burnt out";
}

}   // namespace

namespace {

TEST_F(BoltHammerTest, ADrawnBoltPutsItsSegmentsIntoTheDrawList) {
  level_writer::LevelPlan plan = KitRoom(6, 6);
  plan.AddModel(kObjBoltEmitter, 1, 1, 0);
  const int16_t emitter = AddItemAt(plan, 46, 3072 + 512, -1024, 3072 + 512);
  Start(plan, 1536, 1536);
  Item& e = items[emitter];
  BoltRecord* bolt = e.data.Get<BoltRecord>();
  SetupViewWindow(0, 0, 320, 200, 10, 20480, 80, 320, nullptr);
  // The camera stands back from the emitter and looks at it.
  SetViewLookAt(3584, -1024, 3584 - 3000, 3584, -1024, 3584, 0);

  ResetDrawList();
  DrawBoltEmitter(&e);
  const int32_t base = draw_list_count;
  EXPECT_GT(base, 0) << "its base mesh";

  e.flags |= kItemCodeBits;
  ActivateItem(emitter);
  BoltEmitterControl(emitter);
  ASSERT_EQ(bolt->bolt_on, 1);
  ResetDrawList();
  DrawBoltEmitter(&e);
  // Each segment is a quad and the line along its middle.
  const int32_t segments = 8 + (8 - bolt->branch_start[0]) + (8 - bolt->branch_start[1]);
  EXPECT_EQ(draw_list_count - base, 2 * segments);
  // The main bolt ends on its target: the last point has no y jitter.
  EXPECT_EQ(bolt->bolt_jitter[7].y, 0);
  EXPECT_EQ(matrix_top, &matrix_stack[0]) << "the matrices are popped";
}

}   // namespace
