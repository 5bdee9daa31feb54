#include <gtest/gtest.h>

#include "kernel/world/key_frames.h"
#include "kernel/world/object_ids.h"
#include "tests/collide/collide_fixture.h"

using namespace level_writer;

namespace {

// A one-mesh model (object 7) with four key frames whose bounds grow by 40
// per key frame, in one animation of game frames 100..109 at interval 4.
LevelPlan FourKeyFrames() {
  LevelPlan plan;
  plan.AddRoom(0, 0, 4, 4, 0, -2048);
  plan.AddModel(kObjPlayer, 1, 1, 0);
  plan.AddItemOnSector(kObjPlayer, 0, 1, 2);   // every level has a player
  // The model's frames come last in the table.
  const int16_t anim = plan.AddModel(kObjLeaper, 1, 4, 0);
  plan.frames.resize(size_t(plan.models.back().frame_offset / 2));
  for (int16_t f = 0; f < 4; ++f) {
    const int16_t g = int16_t(f * 40);
    const std::vector<int16_t> words = {
        int16_t(-100 - g), int16_t(100 + g), int16_t(-200 - g), 0, int16_t(-50 - g), int16_t(50 + g), f, 0, 0, 0, 0, 0};
    plan.frames.insert(plan.frames.end(), words.begin(), words.end());
  }
  plan.anims[size_t(anim)].interval = 4;
  plan.anims[size_t(anim)].first_frame = 100;
  plan.anims[size_t(anim)].last_frame = 109;
  plan.AddItemOnSector(kObjLeaper, 0, 1, 1);
  plan.AddBoxesUnderWalkableSectors();
  return plan;
}

class KeyFrameTest : public CollideTest {
 protected:
  Item& Model() { return items[1]; }
  // Which key frame of the model's four a frame pointer is.
  int32_t KeyIndex(const int16_t* frame) { return int32_t(frame - object_types[kObjLeaper].frame_base) / 12; }
};

TEST_F(KeyFrameTest, FramePairNumeratorAndDenominatorFollowTheInterval) {
  LoadOrFail(FourKeyFrames());
  struct Case {
    int16_t frame;
    int32_t first, second, numerator, denominator, nearest;
  };
  const Case cases[] = {
      {100, 0, 1, 0, 4, 0}, {102, 0, 1, 2, 4, 0},   // half-way keeps the current key frame
      {103, 0, 1, 3, 4, 1}, {105, 1, 2, 1, 4, 1},
      {108, 2, 3, 0, 4, 2}, {109, 2, 3, 1, 1, 3},   // the last interval is only 109 - 108 = 1 long
  };
  for (const Case& c : cases) {
    Model().frame = c.frame;
    const int16_t* frames[2];
    int32_t d = 0;
    EXPECT_EQ(GetBlendFrames(&Model(), frames, &d), c.numerator) << c.frame;
    EXPECT_EQ(KeyIndex(frames[0]), c.first) << c.frame;
    EXPECT_EQ(KeyIndex(frames[1]), c.second) << c.frame;
    EXPECT_EQ(d, c.denominator) << c.frame;
    EXPECT_EQ(KeyIndex(GetNearestFrame(&Model())), c.nearest) << c.frame;
  }
}

TEST_F(KeyFrameTest, BlendedBoundsLieBetweenTheKeyFrames) {
  LoadOrFail(FourKeyFrames());
  Model().frame = 101;   // a quarter of the way from key frame 0 to 1
  const int16_t* b = GetBlendedBounds(&Model());
  const int16_t expected[6] = {-110, 110, -210, 0, -60, 60};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b[i], expected[i]) << i;
  Model().frame = 104;   // on key frame 1: its own bounds, not a copy
  EXPECT_EQ(GetBlendedBounds(&Model()), object_types[kObjLeaper].frame_base + 12);
}

TEST_F(KeyFrameTest, DamagedAnimationsReadAZeroFrameInsteadOfOutsideTheTable) {
  LevelPlan plan = FourKeyFrames();
  plan.anims[1].interval = 0;   // would divide by zero
  LoadOrFail(plan);
  Model().frame = 109;
  const int16_t* frames[2];
  int32_t d = 0;
  EXPECT_EQ(GetBlendFrames(&Model(), frames, &d), 0);
  // Interval 0 counts as 1: frame 109 is key frame 9, past the four written.
  EXPECT_EQ(frames[0][kFrameXMin], 0);
  EXPECT_EQ(d, 1);

  Model().anim = int16_t(anim_count);   // no such animation
  EXPECT_EQ(GetNearestFrame(&Model())[kFrameXMax], 0);
  Model().anim = -1;
  EXPECT_EQ(GetBlendedBounds(&Model())[kFrameYMin], 0);
}

TEST_F(KeyFrameTest, TheNextKeyFramePastTheTableRepeatsTheLastOne) {
  LevelPlan plan = FourKeyFrames();
  plan.anims[1].last_frame = 115;   // claims a key frame 4 that was never written
  LoadOrFail(plan);
  Model().frame = 113;
  const int16_t* frames[2];
  int32_t d = 0;
  EXPECT_EQ(GetBlendFrames(&Model(), frames, &d), 1);
  EXPECT_EQ(KeyIndex(frames[0]), 3);
  EXPECT_EQ(frames[1], frames[0]);
}

}   // namespace
