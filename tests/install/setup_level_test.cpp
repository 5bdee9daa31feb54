/*
 * Tests LoadSetupLevel, which reads the installer's level from the source folder. The fixture
 * allocates the game pool before each test and writes levels built from install_writer's title
 * plan. One test loads a level that also holds a room, boxes, a camera and a font item, and checks
 * that the font's sprite sequence, one sound sample and the palette are set. The other checks
 * three refusals: too many items returns 0 with the loader's message, each truncated file returns
 * 0, and a bad object number ends the program through the fatal exit.
 */
#include <gtest/gtest.h>

#include "install/setup.h"
#include "install/setup_level.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "kernel/world/system.h"
#include "platform/host/headless/headless.h"
#include "platform/palette.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "tests/install/install_fixture.h"
#include "tests/support/install_writer.h"

namespace {

class SetupLevelTest : public InstallTest {
 protected:
  void SetUp() override {
    InstallTest::SetUp();
    // Every test loads a level, so a failed pool allocation stops the test here rather than inside
    // the loader.
    ASSERT_TRUE(game_pool_allocate());
  }
  void WriteTitle(const level_writer::LevelPlan& plan) {
    // Levels are written as number 20 in Source(), the file LoadSetupLevel reads in these tests.
    level_writer::WriteLevelBytes(Source(), 20, level_writer::WriteLevel(plan));
  }
};

TEST_F(SetupLevelTest, KeepsTheFontAndSoundAndReadsPastTheRest) {
  level_writer::LevelPlan plan = install_writer::TitleLevel();
  plan.AddRoom(0, 0, 4, 4, 0, -1024);
  plan.AddBoxesUnderWalkableSectors();
  plan.AddCamera(0, 512, 0, 512);
  plan.AddItem(kObjFont, 0, 1024, 0, 1024);
  WriteTitle(plan);
  ASSERT_EQ(LoadSetupLevel(), 1) << message_buffer;
  EXPECT_LT(object_types[kObjFont].mesh_count, 0) << "the font's sprite sequence";
  EXPECT_EQ(sample_lookup[205], 0);
  EXPECT_EQ(sample_table_count, 1);
  ASSERT_NE(sample_table[0], nullptr);
  EXPECT_EQ(level_palette[0], 0);
}

TEST_F(SetupLevelTest, RefusesDamageWithClearOutcomes) {
  {   // too many items: refused with the loader's message
    level_writer::LevelPlan plan = install_writer::TitleLevel();
    plan.AddRoom(0, 0, 4, 4, 0, -1024);
    // 257 items is more than the loader takes, so the load is refused before any item is used.
    for (int i = 0; i < 257; ++i) plan.AddItem(1, 0, 1024, 0, 1024);
    WriteTitle(plan);
    EXPECT_EQ(LoadSetupLevel(), 0);
    EXPECT_STREQ(message_buffer, "LoadItems(): Too Many Items being Loaded!!");
  }
  {   // every cut of the file fails without reading past its end
    const auto bytes = level_writer::WriteLevel(install_writer::TitleLevel());
    // The cuts end the file after 2 bytes, after 100, at a third and one byte short, so the
    // missing end falls at different points of the file.
    for (size_t cut : {size_t(2), size_t(100), bytes.size() / 3, bytes.size() - 1}) {
      level_writer::WriteLevelBytes(Source(), 20, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)));
      EXPECT_EQ(LoadSetupLevel(), 0) << cut;
    }
  }
  {   // a bad object number is fatal at once
    level_writer::LevelPlan plan = install_writer::TitleLevel();
    plan.AddRoom(0, 0, 4, 4, 0, -1024);
    plan.AddItem(1, 0, 1024, 0, 1024);
    plan.items[0].object = 400;
    WriteTitle(plan);
    // With this code set, the fatal end reaches the catch below as a HeadlessExit carrying
    // kSetupFatalExitCode, so the test can check both the code and the message.
    platform_fatal_exit_code = kSetupFatalExitCode;
    try {
      LoadSetupLevel();
      ADD_FAILURE() << "no fatal end";
    } catch (const HeadlessExit& e) {
      EXPECT_EQ(e.code, kSetupFatalExitCode);
      EXPECT_NE(e.error_text.find("LoadItems(): Bad Object number (400) on Item 0"), std::string::npos);
    }
  }
}

}   // namespace
