// A clean machine, an allocated game pool and empty level tables, with the
// data root in a temp folder where tests write their levels.
#pragma once
#include <string>

#include "kernel/world/effects.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/object_types.h"
#include "kernel/world/system.h"
#include "objects/player.h"
#include "platform/host/headless/headless.h"
#include "platform/machine/files.h"
#include "tests/support/level_writer.h"
#include "tests/support/machine_fixture.h"

class LevelTest : public MachineTest {
 protected:
  // MachineTest has already emptied the level tables.
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(game_pool_allocate());
  }
  void Write(const level_writer::LevelPlan& plan, int32_t level = 0) {
    level_writer::WriteLevelFile(dir_.path(), level, plan);
  }
  // Writes and loads `plan` as level `level`; the loader's result.
  int32_t Load(const level_writer::LevelPlan& plan, int32_t level = 0) {
    Write(plan, level);
    return LoadLevelByNumber(level);
  }
  // Runs `body`, which must end the program; the text it ended with. The
  // machine and the pool (which the exit freed) are set up again after it.
  template <class F>
  std::string FatalText(F body) {
    try {
      body();
    } catch (const HeadlessExit& e) {
      const std::string text = e.error_text;
      HeadlessToProgramStart();
      MachineSetDataRoot(dir_.path());
      game_pool_allocate();
      return text;
    }
    ADD_FAILURE() << "the program did not end";
    return "";
  }
};
