/*
 * Checks the per-frame look state: the ripple, shimmer and tint flags a room gets depending on
 * where the camera is, when the fade switches between the level and underwater palettes, how the
 * water phase advances with ticks, and how animated texture ranges rotate their records. The
 * fixture points the global range list at a vector it owns. TearDown clears that pointer and count
 * so no later test reads freed memory.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kernel/world/level.h"
#include "platform/palette.h"
#include "render/frame_present.h"
#include "render/geometry/water.h"
#include "render/texture_anim.h"
#include "tests/support/machine_fixture.h"

namespace {

class FrameLooksTest : public MachineTest {
 protected:
  void TearDown() override {
    texture_anim_ranges = nullptr;
    texture_anim_word_count = 0;
    MachineTest::TearDown();
  }
  void UseRanges(std::vector<uint16_t> words) {
    // The fixture keeps the words it is given, so the global pointer stays valid for the whole
    // test.
    ranges_ = std::move(words);
    texture_anim_ranges = ranges_.data();
    texture_anim_word_count = int32_t(ranges_.size());
  }
  // The first texture's page tells which record sits at each number.
  static std::vector<uint16_t> Pages(std::initializer_list<int> numbers) {
    std::vector<uint16_t> out;
    for (int n : numbers) out.push_back(object_textures[n].page);
    return out;
  }
  std::vector<uint16_t> ranges_;
};

TEST_F(FrameLooksTest, RoomLooksFollowTheCamera) {
  const struct {
    bool water_room;
    int32_t in_water;
    int32_t ripple, shimmer, tint;
  } cases[] = {{true, 0, 1, 1, 1},    // a water room seen from the dry
               {true, 1, 0, 1, 1},    // seen from inside the water
               {false, 1, 1, 0, 1},   // a dry room seen from the water ripples
               {false, 0, 0, 0, 0}};
  for (const auto& c : cases) {
    if (c.water_room) S_UseWaterRoomLook(c.in_water);
    else S_UseDryRoomLook(c.in_water);
    EXPECT_EQ(water_ripple, c.ripple) << c.water_room << c.in_water;
    EXPECT_EQ(water_shimmer, c.shimmer) << c.water_room << c.in_water;
    EXPECT_EQ(water_tint, c.tint) << c.water_room << c.in_water;
  }
}

TEST_F(FrameLooksTest, WaterPaletteChangesOnlyWhenTheCameraCrossesTheSurface) {
  // Starts with the level palette shown, so the first call crosses into the water.
  underwater_palette_shown = 0;
  S_UseWaterRoomLook(1);
  EXPECT_EQ(underwater_palette_shown, 1);
  EXPECT_EQ(fade_target, underwater_palette);
  // Cleared so that a call which starts no fade can be seen to leave it null.
  fade_target = nullptr;
  S_UseWaterRoomLook(1);   // already shown: no new fade
  EXPECT_EQ(fade_target, nullptr);
  S_UseWaterRoomLook(0);
  EXPECT_EQ(fade_target, level_palette);
  EXPECT_EQ(underwater_palette_shown, 0);
}

TEST_F(FrameLooksTest, WaterPhaseMovesHalfATickAndWraps) {
  water_phase = 30;
  S_AdvanceAnimations(5);   // + 2
  // 30 + 2 = 32 comes back round to 0.
  EXPECT_EQ(water_phase, 0);
  S_AdvanceAnimations(1);
  // One tick adds 1 / 2 = 0; the odd tick from the earlier 5 is not carried over.
  EXPECT_EQ(water_phase, 0);
}

TEST_F(FrameLooksTest, TexturesTurnOncePerTenTicksPastTheFirstTen) {
  for (int i = 0; i < 8; ++i) object_textures[i].page = uint16_t(100 + i);
  // The first word counts the ranges. Each range starts with its length minus one, followed by its
  // texture numbers.
  UseRanges({2, 2, 1, 2, 3, 1, 6, 7});   // ranges (1 2 3) and (6 7)
  // Ten ticks are not yet past the first ten, so nothing turns.
  S_CycleAnimatedTextures(10);
  EXPECT_EQ(Pages({1, 2, 3, 6, 7}), (std::vector<uint16_t>{101, 102, 103, 106, 107}));
  S_CycleAnimatedTextures(1);
  // Each texture takes the next one's record, and the last takes the first's.
  EXPECT_EQ(Pages({1, 2, 3, 6, 7}), (std::vector<uint16_t>{102, 103, 101, 107, 106}));
  // Eleven ticks turn the textures once and leave 11 - 10 = 1 on the timer.
  EXPECT_EQ(texture_anim_timer, 1);
  S_CycleAnimatedTextures(20);   // 21: twice more
  // Three turns in all bring a range of three back to its start, and 21 leaves 1 on the timer.
  EXPECT_EQ(Pages({1, 2, 3}), (std::vector<uint16_t>{101, 102, 103}));
  EXPECT_EQ(texture_anim_timer, 1);
}

TEST_F(FrameLooksTest, DamagedRangesMoveNothingOutsideTheTable) {
  for (int i = 0; i < 8; ++i) object_textures[i].page = uint16_t(100 + i);
  const std::vector<std::vector<uint16_t>> lists = {
      {1, 1, 0xFFFF, 2},   // a texture number beyond the table
      {1, 40, 1, 2},       // a range longer than the list
      {5, 1, 1, 2},        // more ranges than the list holds: the first still turns
  };
  for (size_t i = 0; i < lists.size(); ++i) {
    UseRanges(lists[i]);
    // Resetting the timer lets 11 ticks turn each list exactly once.
    texture_anim_timer = 0;
    S_CycleAnimatedTextures(11);
    // In the first two lists the whole range is skipped, including texture 2, which is inside the
    // table.
    if (i < 2) EXPECT_EQ(Pages({1, 2}), (std::vector<uint16_t>{101, 102})) << i;
    else EXPECT_EQ(Pages({1, 2}), (std::vector<uint16_t>{102, 101})) << i;
  }
}

}   // namespace
