/*
 * Tests the game pool's bump allocator. SetUp gives each test a fresh pool; requests are carved
 * from game_pool_next, while game_pool_used and game_pool_free track the charge. game_pool_reset
 * rewinds the pool, and going past kGamePoolBudget ends the program through the headless exit.
 */
#include <gtest/gtest.h>

#include <string>

#include "kernel/world/game_pool.h"
#include "platform/host/headless/headless.h"
#include "tests/support/machine_fixture.h"

namespace {

class GamePoolTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(game_pool_allocate());
  }
};

TEST_F(GamePoolTest, SizesRoundUpToFourBytes) {
  struct Case {
    int32_t request, consumed;
  } cases[] = {{0, 0}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 8}, {1000, 1000}};
  for (const Case& c : cases) {
    game_pool_reset();
    uint8_t* before = game_pool_next;
    void* block = game_malloc(c.request, kMemMeshes);
    EXPECT_EQ(block, before) << c.request;
    EXPECT_EQ(game_pool_next - before, c.consumed) << c.request;
    EXPECT_EQ(game_pool_used, c.consumed) << c.request;
    EXPECT_EQ(game_pool_free, kGamePoolBudget - c.consumed) << c.request;
  }
}

TEST_F(GamePoolTest, ExactlyTheBytesLeftSucceedOneMoreFails) {
  game_malloc(kGamePoolBudget - 64, kMemRoomMesh);
  game_malloc(64, kMemFloorData);
  EXPECT_EQ(game_pool_free, 0);
  game_pool_reset();
  EXPECT_EQ(game_pool_next, game_pool);
  game_malloc(kGamePoolBudget - 64, kMemRoomMesh);
  try {
    // 65 rounds up to 68, which is more than the 64 bytes left, so the exit message names the kind
    // and the rounded size.
    game_malloc(65, kMemItems);
    FAIL() << "allocation past the budget returned";
  } catch (const HeadlessExit& e) {
    EXPECT_NE(e.code, 0);
    EXPECT_NE(e.error_text.find("game_malloc(): OUT OF MEMORY ITEMS!! 68"), std::string::npos) << e.error_text;
  }
}

TEST_F(GamePoolTest, RecordsChargeTheirStoredSize) {
  struct WithPointer {
    void* p;
    int16_t x;
  };
  // The charge is 100 records at the stored size of 6 bytes, which is 600, while memory is
  // reserved at sizeof(WithPointer) per record.
  WithPointer* r = game_malloc_records<WithPointer>(100, 6, kMemStructs);
  EXPECT_EQ(game_pool_used, 600);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(r) % alignof(WithPointer), 0u);
  EXPECT_GE(game_pool_next - reinterpret_cast<uint8_t*>(r), ptrdiff_t(100 * sizeof(WithPointer)));
  EXPECT_EQ(r[99].p, nullptr);   // records come value-initialised
}

TEST_F(GamePoolTest, ReleaseLastGivesBackTheTail) {
  game_malloc(100, kMemSamples);
  uint8_t* tail = static_cast<uint8_t*>(game_malloc(40, kMemSamples));
  // Releasing the 40-byte tail moves game_pool_next back onto it and drops its charge.
  game_release_last(40);
  EXPECT_EQ(game_pool_next, tail);
  EXPECT_EQ(game_pool_used, 100);
  EXPECT_EQ(game_pool_free, kGamePoolBudget - 100);
}

TEST_F(GamePoolTest, KindNamesMatchTheirNumbers) {
  EXPECT_STREQ(MemoryKindName(kMemSpriteTextures), "Sprite Textures");
  EXPECT_STREQ(MemoryKindName(kMemItems), "ITEMS!!");
  EXPECT_STREQ(MemoryKindName(kMemEffectsArray), "Effects_Array");
  EXPECT_STREQ(MemoryKindName(kMemRollingBallStuff), "Rolling Ball Stuff");
  EXPECT_STREQ(MemoryKindName(39), "?");
}

}   // namespace
