// Frame hashes of fixed synthetic scenes: regression guards for the whole
// projection, insertion and raster path. On a mismatch the frame is written
// as a PNG for a person to look at.
#include <gtest/gtest.h>

#include "render/draw_list.h"
#include "render/geometry/view_window.h"
#include "tests/support/render_fixture.h"
#include "tests/support/render_scenes.h"

namespace {

struct SceneCase {
  const char* name;
  int32_t width, height;
  int32_t frame;
  uint64_t hash;
};

class SceneTest : public ::testing::TestWithParam<SceneCase> {};

TEST_P(SceneTest, FrameMatchesItsRecordedHash) {
  const SceneCase& c = GetParam();
  ResetRendererForTest();
  TestScreen screen(c.width, c.height, 0);
  UseScreen(screen);
  SyntheticScene scene;
  scene.Prepare();
  scene.DrawFrame(c.frame);
  S_FlushDrawList();
  const uint64_t hash = FrameHash(screen);
  if (hash != c.hash) {
    const std::string path = SaveFramePng(screen, std::string("scene_") + c.name);
    ADD_FAILURE() << c.name << ": frame hash 0x" << std::hex << hash << " expected 0x" << c.hash
                  << "; frame written to " << path;
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneTest,
                         ::testing::Values(SceneCase{"room_320x200", 320, 200, 0, 0x79b9aa42a36ce79dull},
                                           SceneCase{"room_640x480", 640, 480, 0, 0xd7fdb5f33f8b4be0ull},
                                           SceneCase{"turned_320x200", 320, 200, 7, 0x84f791cc431cc5f4ull}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}   // namespace
