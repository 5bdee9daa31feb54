// The object-type table after a level's models are read.
#include <gtest/gtest.h>

#include "kernel/world/object_ids.h"
#include "objects/bosses.h"
#include "objects/creatures.h"
#include "objects/player.h"
#include "render/item_draw.h"
#include "tests/level/level_fixture.h"

using namespace level_writer;

namespace {

// Loads the rich level once and checks three kinds of row: one left at its defaults, rows the
// loader fills with fixed values, and rows for objects the level does or does not define.
TEST_F(LevelTest, ObjectTableHoldsDefaultsAndInstalledRows) {
  ASSERT_EQ(Load(RichLevel()), 1) << message_buffer;
  const ObjectType& plain = object_types[kObjShotgunItem];
  EXPECT_EQ(plain.draw, DrawItemModel);
  EXPECT_EQ(plain.hit_points, kNoHitPoints);
  EXPECT_EQ(plain.radius, 10);
  EXPECT_EQ(plain.control, nullptr);
  // Any bit outside the 0xc1 mask fails this check, so only those bits may be set on a row left at
  // its defaults.
  EXPECT_EQ(plain.flags & ~0xc1, 0);

  const ObjectType& p = object_types[kObjPlayer];
  EXPECT_EQ(p.initialise, InitPlayerItem);
  EXPECT_EQ(p.draw, DrawNothing);
  EXPECT_EQ(p.hit_points, 1000);
  EXPECT_EQ(p.shadow_size, 160);
  EXPECT_EQ(p.flags, kObjLoaded | kObjSavePosition | kObjSaveHitPoints | kObjSaveFlags | kObjSaveAnim);
  EXPECT_EQ(object_types[kObjMirrorTwin].flags, kObjSavePosition | kObjSaveHitPoints);
  EXPECT_EQ(object_types[kObjPistolAmmo].draw, DrawItemAsSprite);
  EXPECT_EQ(object_types[kObjPistolAmmo].flags, kObjSaveFlags);

  const ObjectType& leaper = object_types[kObjLeaper];
  EXPECT_EQ(leaper.control, LeaperControl);
  EXPECT_EQ(leaper.initialise, InitLeaper);
  EXPECT_EQ(leaper.pivot_length, 375);
  EXPECT_EQ(leaper.radius, 341);
  EXPECT_EQ(leaper.reaim_chance, 8192);
  EXPECT_EQ(leaper.flags & kObjIntelligent, kObjIntelligent);
  // bone_words holds four words per bone, so bone_index + 2 * 4 is the leaper's bone 2 and
  // bone_index + 1 * 4 is its bone 1; bit 8 must be set on bone 2 and clear on bone 1.
  EXPECT_EQ(bone_words[leaper.bone_index + 2 * 4] & 8, 8);
  EXPECT_EQ(bone_words[leaper.bone_index + 1 * 4] & 8, 0);
  // A "loaded" row of an object this level does not define installs nothing.
  EXPECT_EQ(object_types[kObjRearingBrute].control, nullptr);
  EXPECT_EQ(object_types[kObjRearingBrute].hit_points, kNoHitPoints);
  // The flying piece keeps its loaded flag with zero meshes, so the loaded flag alone does not
  // show that meshes were read for a row.
  EXPECT_TRUE(object_types[kObjFlyingPiece].flags & kObjLoaded);
  EXPECT_EQ(object_types[kObjFlyingPiece].mesh_count, 0);
}

TEST_F(LevelTest, HeadTurnBonesStayInsideTheirModel) {
  // The giant's row names bones 10 and 11; this giant has one bone, and the
  // pouncer's bones that follow it get only the pouncer's own bone 21.
  LevelPlan plan = SmallLevel();
  plan.AddModel(kObjGiant, 2, 1, 0);
  plan.AddModel(kObjPouncer, 30, 1, 0);
  ASSERT_EQ(Load(plan), 1) << message_buffer;
  EXPECT_EQ(bone_words[object_types[kObjGiant].bone_index] & 8, 0);
  const int32_t first = object_types[kObjPouncer].bone_index;
  // With four words per bone, bone 21 sits at first + 84; every other bone from 0 to 28 must have
  // bit 8 clear, which would fail if the giant's bones 10 and 11 were written past its single
  // bone.
  for (int32_t bone = 0; bone < 29; ++bone) EXPECT_EQ(bone_words[first + bone * 4] & 8, bone == 21 ? 8 : 0) << bone;
}

TEST_F(LevelTest, WinglessBrutesCopyTheWingedBruteEntry) {
  LevelPlan plan = SmallLevel();
  plan.AddModel(kObjWingedBrute, 3, 1, 0);
  plan.AddModel(kObjWinglessBrute, 1, 1, 0);
  ASSERT_EQ(Load(plan), 1) << message_buffer;
  const ObjectType& winged = object_types[kObjWingedBrute];
  const ObjectType& wingless = object_types[kObjWinglessBrute];
  EXPECT_EQ(wingless.mesh_count, winged.mesh_count);
  EXPECT_EQ(wingless.first_mesh, winged.first_mesh);
  // The wingless row shares the winged row's meshes and control, but its hit points, initialiser
  // and reaim chance differ from the winged row's.
  EXPECT_EQ(wingless.control, winged.control);
  EXPECT_EQ(wingless.hit_points, 50);
  EXPECT_EQ(wingless.initialise, InitWinglessBrute);
  EXPECT_EQ(wingless.reaim_chance, 8192);
  EXPECT_EQ(winged.reaim_chance, 32767);
  // Adding the two brute models still leaves the ground brute's control null.
  EXPECT_EQ(object_types[kObjGroundBrute].control, nullptr);
}

TEST_F(LevelTest, SoftwareOnlyProgramSavesTheMirrorTwinsFlags) {
  // Set before Load so it is in force while the rows are built; it adds kObjSaveFlags to the
  // mirror twin's kObjSavePosition | kObjSaveHitPoints from the first test.
  software_only_build = true;
  ASSERT_EQ(Load(SmallLevel()), 1) << message_buffer;
  EXPECT_EQ(object_types[kObjMirrorTwin].flags, kObjSavePosition | kObjSaveHitPoints | kObjSaveFlags);
}

}   // namespace
