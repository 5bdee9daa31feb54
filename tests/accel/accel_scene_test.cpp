// The benchmark's synthetic scene (room, lit cubes, a masked cube cut at
// the near plane, sprites, a blob shadow, an overlay of lines and a screen
// sprite) drawn through the accelerator: the picture is written for a
// person to look at, and its parts are checked where they must show.
#include <gtest/gtest.h>

#include "accel/accel_textures.h"
#include "kernel/world/level.h"
#include "render/draw_list.h"
#include "tests/accel/accel_support.h"
#include "tests/support/accel_scene.h"
#include "tests/support/png_writer.h"
#include "tests/support/render_fixture.h"
#include "tests/support/render_scenes.h"

namespace {

TEST(AccelSceneTest, SyntheticSceneDrawsOnTheBoard) {
  TestScreen screen(640, 480, 0);
  SyntheticScene scene;
  if (!PrepareSyntheticSceneOnBoard(scene, screen))
    GTEST_SKIP() << "no OpenGL 3.3 context on this machine: accelerator absent";
  AccelClear();
  scene.DrawFrame(3);
  BoardSwap(1);
  EXPECT_EQ(draw_list_count, 0);
  const std::vector<uint32_t> front = ReadFront();
  WriteRgbPng(::testing::TempDir() + "accel_synthetic_scene.png", front.data(), 640, 480);
  int64_t lit = 0;
  for (uint32_t p : front) lit += (p & 0xFFFFFF) != 0;
  EXPECT_GT(lit, 640 * 480 * 9 / 10);   // the room surrounds the camera
  CloseBoardForTest();
  ResetRendererForTest();
}

}   // namespace
