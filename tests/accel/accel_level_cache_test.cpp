// The mipmapped detail level through the level loader: the first load of a
// level writes one cache file per texture page, the next load reads them
// and leaves them as they are.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "accel/accel.h"
#include "kernel/game/game_flow.h"
#include "kernel/world/settings.h"
#include "tests/accel/accel_support.h"
#include "tests/level/level_fixture.h"

namespace {

class AccelLevelCacheTest : public LevelTest {
 protected:
  void TearDown() override {
    CloseBoardForTest();
    LevelTest::TearDown();
  }
};

TEST_F(AccelLevelCacheTest, FirstLoadWritesTheCacheAndTheNextReadsIt) {
  KELV_OPEN_BOARD_OR_SKIP();
  detail_level = 1;
  active_level = 4;   // as PrepareLevel sets it before the loader runs
  ASSERT_EQ(Load(level_writer::RichLevel(), 4), 1) << message_buffer;
  const std::string page0 = dir_.path() + "/lev4_0.3df", page1 = dir_.path() + "/lev4_1.3df";
  ASSERT_TRUE(std::filesystem::exists(page0));
  ASSERT_TRUE(std::filesystem::exists(page1));
  EXPECT_FALSE(std::filesystem::exists(dir_.path() + "/lev4_2.3df"));
  EXPECT_GE(accel_texture_handles[0], 0);
  EXPECT_GE(accel_texture_handles[1], 0);
  // Mark the files as old: a rewrite would give them a new time.
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
  std::filesystem::last_write_time(page0, old);
  std::filesystem::last_write_time(page1, old);
  ASSERT_EQ(LoadLevelByNumber(4), 1) << message_buffer;
  EXPECT_EQ(std::filesystem::last_write_time(page0), old);
  EXPECT_EQ(std::filesystem::last_write_time(page1), old);
  EXPECT_GE(accel_texture_handles[1], 0);
}

}   // namespace
