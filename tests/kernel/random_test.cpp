/*
 * Checks the two 15-bit random streams and the ripple tables built from them. After a reset both
 * streams start with the same numbers and each advances on its own. Seeding from a time of day is
 * repeatable, and the tables follow the sine and the visual draws.
 */
#include <gtest/gtest.h>

#include "kernel/game/program_start.h"
#include "kernel/world/random.h"
#include "kernel/world/system.h"
#include "render/geometry/water.h"

namespace {

TEST(RandomTest, BothStreamsStartWithTheKnownSequence) {
  RandomToProgramStart();
  EXPECT_EQ(NextLogicRandom(), 22845);
  EXPECT_EQ(NextLogicRandom(), 8066);
  EXPECT_EQ(NextLogicRandom(), 21794);
  EXPECT_EQ(NextVisualRandom(), 22845);
  EXPECT_EQ(NextVisualRandom(), 8066);
  EXPECT_EQ(NextVisualRandom(), 21794);
}

TEST(RandomTest, StreamsAreIndependentAndStayInFifteenBits) {
  RandomToProgramStart();
  for (int i = 0; i < 1000; ++i) {
    const int32_t r = NextLogicRandom();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 32767);
  }
  EXPECT_EQ(NextVisualRandom(), 22845);
}

TEST(RandomTest, SameTimeOfDaySameNumbers) {
  SeedRandomFromTimeOfDay(13, 45, 7);
  // For 13:45:07 the logic seed is 7 + 2565 + 46059 = 48631; the visual seed uses other factors.
  EXPECT_EQ(random_seed_logic, 7 + 45 * 57 + 13 * 3543);
  EXPECT_EQ(random_seed_visual, 7 + 45 * 43 + 13 * 3477);
  const int32_t a = NextLogicRandom();
  SeedRandomFromTimeOfDay(13, 45, 7);
  EXPECT_EQ(NextLogicRandom(), a);
}

TEST(RippleTest, TablesFollowTheSineAndTheVisualStream) {
  RandomToProgramStart();
  BuildRippleTables();
  EXPECT_EQ(ripple_table[0], 0);
  EXPECT_EQ(ripple_table[8], 2);   // a quarter turn
  EXPECT_EQ(ripple_table[24], -2);
  EXPECT_EQ(shimmer_table[8], 768);
  EXPECT_EQ(shimmer_table[24], -768);
  // Each offset is a visual draw shifted down five bits, less 511: 22845 >> 5 = 713 gives 202. A
  // 15-bit draw gives 0..1023 after the shift, hence the -511..512 range checked below.
  EXPECT_EQ(shimmer_offsets[0], (22845 >> 5) - 511);
  EXPECT_EQ(shimmer_offsets[1], (8066 >> 5) - 511);
  for (int i = 0; i < 32; ++i) {
    EXPECT_GE(shimmer_offsets[i], -511);
    EXPECT_LE(shimmer_offsets[i], 512);
  }
}

}   // namespace
