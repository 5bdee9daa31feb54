#include <gtest/gtest.h>

#include "kernel/world/collision_spheres.h"
#include "kernel/world/effects.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/key_frames.h"
#include "kernel/world/object_ids.h"
#include "objects/effect_objects.h"
#include "tests/collide/collide_fixture.h"

using namespace level_writer;

namespace {

// Object 7: a chain of three cube meshes (radius 256 each), each 300 further
// along the model's +z than its parent, with an extra y rotation on the
// second bone. Object 8: a single cube (radius 256). One key frame each.
// Bones: {flags, x, y, z}.
LevelPlan ChainLevel(int32_t second_bone_flags = 0x08) {
  LevelPlan plan;
  plan.AddRoom(0, 0, 8, 8, 0, -4096);
  plan.AddModel(kObjPlayer, 1, 1, 0);
  plan.AddItemOnSector(kObjPlayer, 0, 1, 1);
  plan.AddModel(kObjLeaper, 3, 1, 0);
  const int32_t b = plan.models.back().bone_index;
  const int32_t bones[8] = {0, 0, 0, 300, second_bone_flags, 0, 0, 300};
  for (int i = 0; i < 8; ++i) plan.bones[size_t(b + i)] = bones[i];
  plan.AddModel(kObjRearingBrute, 1, 1, 0);
  plan.AddItemOnSector(kObjLeaper, 0, 3, 3);         // item 1
  plan.AddItemOnSector(kObjRearingBrute, 0, 5, 5);   // item 2
  plan.AddBoxesUnderWalkableSectors();
  return plan;
}

class SphereTest : public CollideTest {
 protected:
  void SetUp() override {
    CollideTest::SetUp();
    LoadOrFail(ChainLevel());
  }
  Item& Chain() { return items[1]; }
  Item& Ball() { return items[2]; }
  void Place(Item& item, int32_t x, int32_t y, int32_t z, int16_t yaw = 0) {
    item.pose.x = x;
    item.pose.y = y;
    item.pose.z = z;
    item.pose.yaw = yaw;
  }
};

TEST_F(SphereTest, SpheresFollowTheBoneChainAndTheItemsYaw) {
  Place(Chain(), 3000, -500, 3000, 0x4000);   // facing +x
  MeshSphere s[kMaxSphereMeshes];
  FixedMatrix* const top = matrix_top;
  ASSERT_EQ(BuildItemSpheres(&Chain(), s, 1), 3);
  EXPECT_EQ(matrix_top, top);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(s[i].x, 3000 + 300 * i, 1) << i;
    EXPECT_EQ(s[i].y, -500) << i;
    EXPECT_NEAR(s[i].z, 3000, 1) << i;
    EXPECT_EQ(s[i].radius, 256) << i;
  }
}

TEST_F(SphereTest, ContactMaskMarksTheMeshesThatTouch) {
  Place(Chain(), 3000, -500, 3000);   // spheres at z 3000, 3300, 3600
  struct Case {
    int32_t ball_z;
    uint32_t mask;
  };
  const Case cases[] = {
      {3600 + 600, 0u},     // far beyond the last sphere
      {3600 + 512, 0u},     // exactly the sum of radii: not touching
      {3600 + 511, 0x4u},   // just inside: the last mesh only
      {3800, 0x6u},         // near the last two
      {3300, 0x7u},         // among them all
  };
  for (const Case& c : cases) {
    Place(Ball(), 3000, -500, c.ball_z);
    EXPECT_EQ(SphereContactMask(&Chain(), &Ball()), c.mask) << c.ball_z;
    EXPECT_EQ(Chain().touch_bits, c.mask) << c.ball_z;
  }
}

TEST_F(SphereTest, AMeshOfRadiusZeroNeverTouches) {
  LevelPlan plan = ChainLevel();
  const int32_t mesh = plan.models[1].first_mesh + 1;
  plan.mesh_words[size_t(plan.mesh_pointers[size_t(mesh)] / 2 + 3)] = 0;
  LoadOrFail(plan);
  Place(Chain(), 3000, -500, 3000);
  Place(Ball(), 3000, -500, 3300);
  EXPECT_EQ(SphereContactMask(&Chain(), &Ball()), 0x5u);   // meshes 0 and 2 reach it; 1 may not
  EXPECT_EQ(SphereContactMask(&Ball(), &Chain()), 0x1u);   // the ball still touches the others
}

TEST_F(SphereTest, ExtraBoneRotationsComeFromTheItemsDataAndAreZeroWithout) {
  Place(Chain(), 3000, -500, 3000);
  Vector3 p{0, 0, 100};
  MeshPointToWorld(&Chain(), &p, 2);   // no data: the last mesh looks along +z
  EXPECT_NEAR(p.x, 3000, 1);
  EXPECT_NEAR(p.z, 3700, 1);

  int16_t head_turn[1] = {0x4000};   // the last mesh turns a quarter toward +x
  Chain().data.Set(head_turn, head_turn, 1);
  p = {0, 0, 100};
  MeshPointToWorld(&Chain(), &p, 2);
  EXPECT_NEAR(p.x, 3100, 1);
  EXPECT_NEAR(p.z, 3600, 1);
}

TEST_F(SphereTest, MeshZeroUsesOnlyTheRootOffsetAndFirstRotation) {
  // AddModel puts the root of key frame 0 at (0, 0, 0); move it.
  LevelPlan plan = ChainLevel();
  const size_t f = size_t(plan.models[1].frame_offset / 2);
  plan.frames[f + kFrameRootX] = 10;
  plan.frames[f + kFrameRootY] = 20;
  plan.frames[f + kFrameRootZ] = 30;
  LoadOrFail(plan);
  Place(Chain(), 3000, -500, 3000);
  Chain().frame = 0;   // object 7's set-up starts it at frame 96, past this model's one key frame
  Vector3 p{1, 2, 3};
  MeshPointToWorld(&Chain(), &p, 0);
  EXPECT_EQ(p.x, 3011);
  EXPECT_EQ(p.y, -478);
  EXPECT_EQ(p.z, 3033);
}

TEST_F(SphereTest, UnbalancedBonesLeaveTheCallersMatrixStackAsItWas) {
  // The second bone pops with nothing pushed and the third pushes without a pop.
  LevelPlan plan = ChainLevel();
  const int32_t b = plan.models[1].bone_index;
  plan.bones[size_t(b)] = 0x01;
  plan.bones[size_t(b + 4)] = 0x02;
  LoadOrFail(plan);
  MatrixPushIdentity();
  matrix_top->m[kM03] = 12345;
  FixedMatrix* const top = matrix_top;
  const FixedMatrix saved = *matrix_top;
  MeshSphere s[kMaxSphereMeshes];
  EXPECT_EQ(BuildItemSpheres(&Chain(), s, 1), 3);
  Vector3 p{0, 0, 0};
  MeshPointToWorld(&Chain(), &p, 2);
  EXPECT_EQ(matrix_top, top);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(matrix_top->m[i], saved.m[i]) << i;
}

TEST_F(SphereTest, ModelsWithMoreMeshesThanTheMaskHoldGetSpheresForTheFirst32) {
  LevelPlan plan = ChainLevel();
  plan.AddModel(kObjSmallFlyer, 40, 1, 0);
  plan.AddItemOnSector(kObjSmallFlyer, 0, 2, 5);   // item 3
  LoadOrFail(plan);
  MeshSphere s[kMaxSphereMeshes];
  EXPECT_EQ(BuildItemSpheres(&items[3], s, 1), kMaxSphereMeshes);
  Place(Ball(), items[3].pose.x, items[3].pose.y, items[3].pose.z);
  EXPECT_NE(SphereContactMask(&items[3], &Ball()), 0u);
}

TEST_F(SphereTest, BloodSpringsFromTheAttackPointWithTheItemsMotion) {
  Place(Chain(), 3000, -500, 3000, 0x4000);
  Chain().speed = 40;
  const BitePoint bite{0, -10, 50, 1};
  Effects_Array = game_malloc_records<Effect>(kEffectCount, 36, kMemEffectsArray);
  ResetEffectPool();
  SpawnBloodAtAttackPoint(&Chain(), &bite);
  ASSERT_GE(active_effect_head, 0);
  const Effect& b = Effects_Array[active_effect_head];
  EXPECT_EQ(b.object, 158);
  EXPECT_NEAR(b.pose.x, 3000 + 300 + 50, 1);
  EXPECT_EQ(b.pose.y, -510);
  EXPECT_NEAR(b.pose.z, 3000, 1);
  EXPECT_EQ(b.speed, 40);
  EXPECT_EQ(b.pose.yaw, 0x4000);
  EXPECT_EQ(b.room, Chain().room);
}

}   // namespace
