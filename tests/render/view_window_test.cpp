// The view window and the focal length.
#include <gtest/gtest.h>

#include "render/geometry/maths.h"
#include "render/geometry/matrix.h"
#include "render/geometry/view_window.h"

namespace {

class ViewWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MatrixToProgramStart();
    ViewWindowToProgramStart();
  }
  uint8_t screen[640 * 480] = {};
};

TEST_F(ViewWindowTest, SetupGivesTheWholeWindow) {
  matrix_top = &matrix_stack[3];
  SetupViewWindow(0, 0, 320, 200, 10, 20480, 80, 320, screen);
  EXPECT_EQ(focal_length, (160 * Cosine(7280)) / Sine(7280));
  EXPECT_EQ(clip_left, 0);
  EXPECT_EQ(clip_top, 0);
  EXPECT_EQ(clip_right, 319);
  EXPECT_EQ(clip_bottom, 199);
  EXPECT_EQ(window_centre_x, 160);
  EXPECT_EQ(window_centre_y, 100);
  EXPECT_EQ(near_z, 10 * 16384);
  EXPECT_EQ(far_z, 20480 * 16384);
  EXPECT_EQ(far_distance, 20480);
  EXPECT_EQ(matrix_top, &matrix_stack[0]);
}

TEST_F(ViewWindowTest, WindowOriginIsOffsetInTheBuffer) {
  SetupViewWindow(16, 8, 200, 100, 10, 20480, 80, 640, screen);
  EXPECT_EQ(window_origin, screen + 8 * 640 + 16);
  EXPECT_EQ(window_max_x, 199);
  EXPECT_EQ(window_max_y, 99);
}

TEST_F(ViewWindowTest, FieldOfViewExtremes) {
  SetupViewWindow(0, 0, 640, 480, 10, 20480, 80, 640, screen);
  const int32_t normal = focal_length;
  struct Case {
    int32_t fov;
    int32_t focal;
  };
  const Case cases[] = {
      {14560, (320 * Cosine(7280)) / Sine(7280)},   // 80 degrees in angle units
      {0, normal},                                  // no angle: refused, the old focal length stays
      {16, normal},                                 // half angle 8 reads a sine of 0: refused
      {32768, 1},                                   // 180 degrees: cosine 0, held at the least focal length
      {40000, normal},                              // beyond half a turn: refused
      {65535, normal},
      {32, 10 * 16384},   // a hair of an angle: held at the near depth
  };
  for (const Case& c : cases) {
    SetupViewWindow(0, 0, 640, 480, 10, 20480, 80, 640, screen);
    SetFieldOfView(c.fov);
    EXPECT_EQ(focal_length, c.focal) << c.fov;
    EXPECT_GE(focal_length, 1);
  }
}

TEST_F(ViewWindowTest, SetupRefusesADegenerateFieldOfView) {
  SetupViewWindow(0, 0, 320, 200, 10, 20480, 80, 320, screen);
  const int32_t before = focal_length;
  SetupViewWindow(0, 0, 320, 200, 10, 20480, 0, 320, screen);
  EXPECT_EQ(focal_length, before);
  SetupViewWindow(0, 0, 320, 200, 10, 20480, 360, 320, screen);
  EXPECT_EQ(focal_length, before);
}

TEST_F(ViewWindowTest, NearPlaneIsNeverZero) {
  SetupViewWindow(0, 0, 320, 200, 0, 20480, 80, 320, screen);
  EXPECT_GE(near_z, 16384);
  EXPECT_LE(focal_length, near_z);
}

}   // namespace
