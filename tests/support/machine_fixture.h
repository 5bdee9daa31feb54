// Puts the headless machine and the modules of the program start-up back to
// their program-start state, with the data root in a fresh temp folder.
#pragma once
#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

void ResetProgramState();

class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  TempDir dir_;
};

constexpr int64_t kNsPerTick = 1000000000 / 60;
constexpr int64_t kSecondNs = 1000000000;
