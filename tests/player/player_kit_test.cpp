// The player kit carries every animation and frame the player code names.
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "tests/player/player_fixture.h"

namespace {

class PlayerKitTest : public PlayerTest {
 protected:
  void LoadKit() {
    level_writer::LevelPlan plan = KitRoom(4, 4);
    plan.AddItemOnSector(kObjPlayer, 0, 1, 1);
    LoadPlan(plan);
  }
};

bool frame_in(int16_t anim, int32_t frame) {
  if (anim < 0 || anim >= anim_count) return false;
  return frame >= anim_records[anim].first_frame && frame <= anim_records[anim].last_frame;
}

TEST_F(PlayerKitTest, EveryAnimationAndFrameThePlayerCodeUsesExists) {
  LoadKit();
  for (const AnimStart& s : kPlayerAnimStarts) {
    ASSERT_LT(s.anim, anim_count);
    EXPECT_EQ(anim_records[s.anim].first_frame <= s.frame && s.frame <= anim_records[s.anim].last_frame, true)
        << "animation " << s.anim << " frame " << s.frame;
  }
  // Frame windows the collision routines compare.
  const struct {
    int16_t anim;
    int32_t first, last;
  } windows[] = {
      {0, 0, 21},         // run cycle
      {1, 22, 57},        // walk cycle
      {22, 964, 993},     // walk back
      {96, 1493, 1514},   // hang
      {39, 2091, 2091},   // grip block: the push and pull frame
      {40, 3443, 3443},   // pick-up: the frame the object is taken
      {45, 3372, 3372},   // puzzle piece placed
      {65, 2970, 2970},   // underwater pick-up
  };
  for (const auto& w : windows) {
    EXPECT_TRUE(frame_in(w.anim, w.first) && frame_in(w.anim, w.last)) << "animation " << w.anim;
  }
  // States of the animations started directly.
  EXPECT_EQ(anim_records[11].state, kStateStand);
  EXPECT_EQ(anim_records[96].state, kStateHang);
  EXPECT_EQ(anim_records[34].state, kStateForwardJump);
  EXPECT_EQ(anim_records[146].state, kStateForwardRoll);
  EXPECT_EQ(anim_records[108].state, kStateUnderwaterTread);
  // The hit reactions hold a key frame per hit frame (0..34).
  for (int16_t a : {125, 126, 127, 128}) {
    EXPECT_EQ(anim_records[a].interval, 1);
    EXPECT_GE(anim_records[a].last_frame - anim_records[a].first_frame, 34);
  }
  // Object 5's artefact sequence and transformation; the transformation
  // runs past the last mesh swap (225 frames in).
  ASSERT_TRUE(object_types[kObjPlayerBody].flags & kObjLoaded);
  const int16_t body = object_types[kObjPlayerBody].first_anim;
  EXPECT_EQ(anim_records[body].state, kStateUseReceptacle);
  EXPECT_EQ(anim_records[body + 1].state, kStateTransformDeath);
  EXPECT_GE(anim_records[body + 1].last_frame - anim_records[body + 1].first_frame, 225);
  // Object 0 has the 15 body meshes; the twin and the gun models are there.
  EXPECT_EQ(object_types[kObjPlayer].mesh_count, kPlayerBodyMeshCount);
  for (int16_t o : {1, 2, 3, 4, 6}) EXPECT_TRUE(object_types[o].flags & kObjLoaded) << o;
}

TEST_F(PlayerKitTest, EveryGoalStateHasAnEntryAnimationOfThatState) {
  LoadKit();
  for (int16_t state = 0; state < kPlayerStateCount; ++state) {
    const int16_t e = player_kit::EntryAnim(state);
    if (e < 0) continue;
    EXPECT_EQ(anim_records[e].state, state) << "entry of state " << state;
  }
}

}   // namespace
