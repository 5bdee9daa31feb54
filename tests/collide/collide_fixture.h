// A loaded writer-made level with clean matrix stacks and clean records of
// the stand-ins that collision and the camera call.
#pragma once
#include "render/geometry/matrix.h"
#include "tests/level/level_fixture.h"

class CollideTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    MatrixToProgramStart();
  }
  void TearDown() override {
    MatrixToProgramStart();
    LevelTest::TearDown();
  }
  // Loads the plan and fails the test when the loader refuses it.
  void LoadOrFail(const level_writer::LevelPlan& plan) { ASSERT_EQ(Load(plan), 1) << message_buffer; }
};
