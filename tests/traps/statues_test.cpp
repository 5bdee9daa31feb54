// Body-part bursts, the flying parts and the statues that hatch creatures.
#include <string>

#include "kernel/game/camera.h"
#include "kernel/world/effects.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "objects/creature_slots.h"
#include "objects/statues_mummy.h"
#include "platform/host/headless/headless.h"
#include "tests/player/player_fixture.h"

namespace {

class StatuesTest : public PlayerTest {
 protected:
  // Walks the active effect list through next_active and counts the effects of `object`.
  static int32_t CountEffects(int16_t object) {
    int32_t n = 0;
    for (int16_t i = active_effect_head; i != -1; i = Effects_Array[i].next_active)
      n += Effects_Array[i].object == object;
    return n;
  }
  // Places the item in room 0 at floor height, y 0.
  static int16_t AddAt(level_writer::LevelPlan& plan, int16_t object, int32_t x, int32_t z, uint16_t flags = 0) {
    return plan.AddItem(object, 0, x, 0, z, flags);
  }
};

TEST_F(StatuesTest, ExplodeIntoPiecesBurstsTheChosenShownMeshes) {
  struct Case {
    int16_t object;
    uint32_t mesh_bits, mask;
    int32_t parts, result;
    int32_t max_speed;
  } cases[] = {
      {20, 0x7, 0x5, 2, 0, 127},          // two of three
      {20, 0x7, 0xffffffff, 3, 1, 127},   // all of them
      {20, 0x2, 0xffffffff, 1, 1, 127},   // only what is still shown
      {20, 0x0, 0xffffffff, 0, 1, 127},   // already hidden: nothing, and done
      {34, 0x7, 0xffffffff, 3, 1, 255},   // the giant boss flies apart faster
  };
  for (const Case& c : cases) {
    ResetLevelTables();
    level_writer::LevelPlan plan = KitRoom(6, 6);
    plan.AddModel(c.object, 3, 1, 0);
    const int16_t n = AddAt(plan, c.object, 3072, 3072);
    Start(plan, 1536, 1536);
    items[n].mesh_bits = c.mesh_bits;
    // The result is 1 only when no shown mesh is left outside the mask. For example, 0x7 with mask
    // 0x5 leaves 0x2 and returns 0, while an item already at 0x0 returns 1 with no parts.
    EXPECT_EQ(ExplodeIntoPieces(n, c.mask, 7), c.result) << c.object << " " << c.mesh_bits;
    EXPECT_EQ(CountEffects(168), c.parts);
    EXPECT_EQ(items[n].mesh_bits, c.mesh_bits & ~c.mask);
    for (int16_t i = active_effect_head; i != -1; i = Effects_Array[i].next_active) {
      const Effect& fx = Effects_Array[i];
      // Each part carries the third argument, 7, as its counter.
      EXPECT_EQ(fx.counter, 7);
      EXPECT_GE(fx.speed, 0);
      EXPECT_LE(fx.speed, c.max_speed);
      // A part never starts with a downward fall speed.
      EXPECT_LE(fx.fall_speed, 0);
      // frame holds the part's mesh, one of the model's three meshes counted from its first_mesh.
      EXPECT_GE(fx.frame, object_types[c.object].first_mesh);
      EXPECT_LT(fx.frame, object_types[c.object].first_mesh + 3);
    }
  }
}

TEST_F(StatuesTest, ExplodeIntoPiecesOnAnItemWithoutMeshesMakesNothing) {
  level_writer::LevelPlan plan = KitRoom(6, 6);
  plan.AddSprites(kObjGunmanC, 2);   // a sprite sequence: no meshes at all
  const int16_t n = AddAt(plan, 30, 3072, 3072);
  Start(plan, 1536, 1536);
  items[n].mesh_bits = 0xffffffffu;
  // A sprite-sequence item has no meshes to burst, so it counts as done with no parts. The item
  // index -1 also returns 1.
  EXPECT_EQ(ExplodeIntoPieces(n, 0xffffffffu, 5), 1);
  EXPECT_EQ(CountEffects(168), 0);
  EXPECT_EQ(ExplodeIntoPieces(-1, 1, 0), 1);
}

TEST_F(StatuesTest, FlyingPartsHurtOnlyWithDamageAndEndOnTheFloor) {
  struct Case {
    int16_t damage;
    int32_t near;
    int16_t hp_out;
    int32_t smoke;
  } cases[] = {{0, 1, 1000, 0}, {9, 1, 991, 1}, {9, 0, 1000, 0}};
  for (const Case& c : cases) {
    ResetLevelTables();
    CameraToProgramStart();
    Item* p = Start(KitRoom(6, 6), 1536, 1536);
    p->hit_points = 1000;
    const int16_t n = SpawnEffect(0);
    Effect& fx = Effects_Array[n];
    // Beside her at chest height, or across the room.
    fx.pose = c.near ? Pose{1536 + 4, -500, 1536, 0, 0, 0} : Pose{3072, -1000, 3072, 0, 0, 0};
    fx.object = 168;
    fx.counter = c.damage;
    fx.speed = 0;
    fx.fall_speed = 0;
    UpdateFlyingPiece(n);
    EXPECT_EQ(p->hit_points, c.hp_out) << c.damage << " " << c.near;
    EXPECT_EQ(CountEffects(151), c.smoke);
    if (c.smoke) {
      // A part that hits her also sets her impact frames to 5.
      EXPECT_EQ(player.impact_frames, 5);
    }
  }
  // Falling on to the floor: a part with damage smokes, one without goes.
  for (const int16_t damage : {int16_t(0), int16_t(4)}) {
    ResetLevelTables();
    CameraToProgramStart();
    Start(KitRoom(6, 6), 1536, 1536);
    const int16_t n = SpawnEffect(0);
    Effect& fx = Effects_Array[n];
    fx.pose = {3072, -1000, 3072, 0, 0, 0};
    fx.object = 168;
    fx.counter = damage;
    // The loop is capped at 100 updates and stops once the part has turned into something else or
    // the active list is empty.
    for (int32_t i = 0; i < 100 && Effects_Array[n].object == 168 && active_effect_head != -1; ++i)
      UpdateFlyingPiece(n);
    EXPECT_EQ(CountEffects(168), 0);
    // On the floor a part with damage becomes one smoke effect. A part without damage just goes.
    EXPECT_EQ(CountEffects(151), damage ? 1 : 0);
  }
}

TEST_F(StatuesTest, HatchingStatueHoldsTheCreatureItsCodeBitsChoose) {
  struct Case {
    uint16_t code;
    int16_t object;
  } cases[] = {{1, 21}, {2, 23}, {4, 34}, {8, 22}, {0, 20}, {3, 20}};
  for (const Case& c : cases) {
    ResetLevelTables();
    level_writer::LevelPlan plan = KitRoom(12, 12);
    plan.AddModel(kObjHatchingStatueA, 24, 1, 0);
    // The code rides in the item's flags shifted up by 9.
    const int16_t statue = AddAt(plan, 163, 9000, 9000, uint16_t(c.code << 9));
    Start(plan, 1536, 1536);
    Item& s = items[statue];
    // After setup the statue's flags read 0, so the code bits are gone from it.
    EXPECT_EQ(s.flags, 0);
    // Before any burst the shell meshes 9 to 23 are shown as well as meshes 0 to 8.
    EXPECT_EQ(s.mesh_bits, 0xff0001ffu);
    // The creature is the item after the level's own.
    bool found = false;
    for (int32_t i = 0; i < level_item_count; ++i)
      if (i != statue && items[i].object == c.object && items[i].pose.x == s.pose.x) found = true;
    EXPECT_TRUE(found) << c.code;
  }
}

TEST_F(StatuesTest, AStatueBurstsAndWakesItsCreature) {
  level_writer::LevelPlan plan = KitRoom(12, 12);
  plan.AddModel(kObjHatchingStatueB, 24, 1, 0);
  plan.AddModel(kObjWingedBrute, 1, 1, 0);
  const int16_t statue = AddAt(plan, 181, 9000, 9000);   // object 181 bursts wherever the player is
  Start(plan, 1536, 1536);
  Item& s = items[statue];
  int16_t creature = -1;
  for (int32_t i = 0; i < level_item_count; ++i)
    if (items[i].object == 20) creature = int16_t(i);
  ASSERT_NE(creature, -1);
  // One update bursts the shell: the statue stops being collidable.
  UpdateHatchingStatue(statue);
  EXPECT_EQ(s.status & kStatusCollidable, 0);
  EXPECT_EQ(s.mesh_bits, 0x1ffu) << "the shell's meshes 9-23 flew off";
  // 15 parts, one for each of meshes 9 to 23.
  EXPECT_EQ(CountEffects(168), 15);
  // Its creature is woken: active, with a creature slot of its own.
  EXPECT_NE(GetItemStatus(items[creature]), kItemInactive);
  EXPECT_NE(CreatureOf(&items[creature]), nullptr);
}

TEST_F(StatuesTest, AStatueWithoutItsCreatureStillBursts) {
  level_writer::LevelPlan plan = KitRoom(12, 12);
  plan.AddModel(kObjHatchingStatueA, 24, 1, 0);
  const int16_t statue = AddAt(plan, 163, 2048, 2048);
  Start(plan, 1536, 1536);
  Item& s = items[statue];
  // With no data record the statue has no creature to wake, yet it still bursts the same 15
  // meshes.
  s.data.Clear();   // as if no item had been free for it
  s.flags = kItemOneShot;
  UpdateHatchingStatue(statue);
  EXPECT_EQ(s.mesh_bits, 0x1ffu);
  EXPECT_EQ(CountEffects(168), 15);
}

TEST_F(StatuesTest, CentaurStatueBurstsWhenThePlayerComesNear) {
  level_writer::LevelPlan plan = KitRoom(12, 12);
  plan.AddModel(kObjCentaurStatue, 4, 1, 0);
  plan.AddModel(kObjCentaur, 1, 1, 0);
  const int16_t statue = AddAt(plan, 161, 6000, 6000);
  Item* p = Start(plan, 1536, 1536);
  int16_t centaur = -1;
  for (int32_t i = 0; i < level_item_count; ++i)
    if (items[i].object == 23) centaur = int16_t(i);
  ASSERT_NE(centaur, -1);
  EXPECT_EQ(items[centaur].pose.x, 6000);
  // At 1536 the player is 4464 from the statue on both x and z.
  UpdateCentaurStatue(statue);   // 4464 away on each axis: too far
  EXPECT_EQ(CreatureOf(&items[centaur]), nullptr);
  // At 3583 along x alone, with z level, she is close enough.
  p->pose.x = 6000 + 3583;
  p->pose.z = 6000;
  UpdateCentaurStatue(statue);
  // Woken by force: a slot of its own, active.
  EXPECT_NE(CreatureOf(&items[centaur]), nullptr);
  EXPECT_EQ(GetItemStatus(items[centaur]), kItemActive);
  // One part for each of the statue's four meshes.
  EXPECT_EQ(CountEffects(168), 4);
  EXPECT_EQ(GetItemStatus(items[statue]), kItemDeactivated);
}

TEST_F(StatuesTest, ACentaurStatueWithoutAFreeItemEndsTheProgram) {
  level_writer::LevelPlan plan = KitRoom(6, 6);
  plan.AddModel(kObjCentaurStatue, 1, 1, 0);
  plan.AddModel(kObjCentaur, 1, 1, 0);
  const int16_t statue = AddAt(plan, 161, 3072, 3072);
  Start(plan, 1536, 1536);
  // Drains the free item list until none is left, so the statue finds no item for its centaur.
  while (TakeFreeItem() != -1) {
  }
  // The headless host ends the program by throwing HeadlessExit. The test catches it and checks
  // the fatal text instead of stopping.
  try {
    PrepareCentaurStatue(statue);
    FAIL() << "it went on without its CENTAUR";
  } catch (const HeadlessExit& e) {
    EXPECT_NE(std::string(e.error_text).find("FATAL: Cannot create CENTAUR in STATUE"), std::string::npos);
  }
}

}   // namespace
