// Every test starts and ends with every module at its program-start state
// (AllModulesToProgramStart), the data root in a fresh temp folder.
#pragma once
#include <gtest/gtest.h>

#include "kernel/game/program_start.h"
#include "tests/support/temp_dir.h"

class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  TempDir dir_;
};

constexpr int64_t kNsPerTick = 1000000000 / 60;
constexpr int64_t kSecondNs = 1000000000;
