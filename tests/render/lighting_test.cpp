// Object shading: point lights, constant shades and the directional term.
#include <gtest/gtest.h>

#include "kernel/world/level.h"
#include "render/geometry/maths.h"
#include "render/geometry/matrix.h"
#include "render/geometry/projection.h"
#include "render/lighting.h"
#include "tests/support/render_fixture.h"

namespace {

class LightingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRendererForTest();
    UseScreen(screen);
    SetViewFromCamera(Pose{});
    MatrixPush();
    MatrixTranslateWorld(0, 0, 1000);   // the object 1000 units ahead
  }
  // Puts the top matrix's origin at world depth `depth`.
  static void AtDepth(int32_t depth) { MatrixTranslateWorld(0, 0, depth); }
  TestScreen screen{320, 200};
};

RoomLight Light(int32_t x, int32_t y, int32_t z, int16_t intensity, int32_t falloff) {
  RoomLight l{};
  l.x = x;
  l.y = y;
  l.z = z;
  l.intensity = intensity;
  l.falloff = falloff;
  return l;
}

TEST_F(LightingTest, NoLightsGiveTheAmbientShadeAndNoDirection) {
  light_scale = 99;
  ComputePointLightFrom(0, 0, 1000, 3000, nullptr, 0);
  EXPECT_EQ(light_scale, 0);
  EXPECT_EQ(object_shade, 3000);
}

TEST_F(LightingTest, BrightestLightSetsShadeScaleAndDirection) {
  // One light straight above the object at its own falloff distance: f = 1024
  // x 1024 >> 12 = 256, distance term 1024^2 >> 12 = 256, value = 4096 x 256 /
  // 512 + a.
  const RoomLight lights[] = {Light(0, -1024, 1000, 4096, 1024)};
  const int32_t ambient = 6000, a = 8191 - ambient;
  ComputePointLightFrom(0, 0, 1000, ambient, lights, 1);
  const int32_t best = 2048 + a, m = (best + a) / 2;
  EXPECT_EQ(object_shade, 8191 - m);
  EXPECT_EQ(light_scale, (1 << 26) / (best - m));
  // The light points from the light down to the object: +y in view space.
  EXPECT_EQ(light_vector[0], 0);
  EXPECT_GT(light_vector[1], 16000);
  EXPECT_EQ(light_vector[2], 0);
}

TEST_F(LightingTest, FirstOfEqualLightsSetsTheDirection) {
  const RoomLight lights[] = {Light(1000, 0, 1000, 4096, 1024), Light(-1000, 0, 1000, 4096, 1024)};
  ComputePointLightFrom(0, 0, 1000, 6000, lights, 2);
  EXPECT_LT(light_vector[0], -16000);   // from +x towards the object
  const RoomLight swapped[] = {lights[1], lights[0]};
  ComputePointLightFrom(0, 0, 1000, 6000, swapped, 2);
  EXPECT_GT(light_vector[0], 16000);
}

TEST_F(LightingTest, FarLargeLightsDoNotOverflow) {
  // Squared distances and falloffs far beyond 32 bits.
  const RoomLight lights[] = {Light(60000, -60000, 60000, 8191, 2000000)};
  ComputePointLightFrom(-60000, 60000, -60000, 8000, lights, 1);
  const int64_t f = (int64_t(2000000) * 2000000) >> 12;
  const int64_t d2 = 3 * int64_t(120000) * 120000;
  const int64_t a = 191;
  const int64_t best = 8191 * f / (f + (d2 >> 12)) + a;
  EXPECT_EQ(object_shade, 8191 - (best + a) / 2);
}

TEST_F(LightingTest, LightWithNoReachAtItsOwnPositionAddsNothing) {
  const RoomLight lights[] = {Light(0, 0, 1000, 8191, 0)};
  ComputePointLightFrom(0, 0, 1000, 6000, lights, 1);   // would be 0 / 0
  EXPECT_EQ(light_scale, 0);
  EXPECT_EQ(object_shade, 8191 - 2191);
}

TEST_F(LightingTest, DepthCue) {
  struct Case {
    int32_t depth;
    int32_t ambient;
    int32_t shade;
  };
  const Case cases[] = {
      {1000, 3000, 3000}, {12288, 3000, 3000}, {13000, 3000, 3712}, {30000, 0, 8191}, {30000, 3000, 8191}};
  for (const Case& c : cases) {
    AtDepth(c.depth);
    ComputePointLightFrom(0, 0, c.depth, c.ambient, nullptr, 0);
    EXPECT_EQ(object_shade, c.shade) << c.depth;
  }
  const RoomLight lights[] = {Light(0, -1024, 30000, 8191, 1024)};
  AtDepth(30000);
  ComputePointLightFrom(0, 0, 30000, 0, lights, 1);
  EXPECT_EQ(object_shade, 8191);
}

TEST_F(LightingTest, ConstantShadeHasNoUpperLimit) {
  S_SetConstantShade(5000);
  EXPECT_EQ(object_shade, 904);
  AtDepth(20000);
  S_SetConstantShade(8000);
  EXPECT_EQ(object_shade, 8000 - 4096 + 20000 - 12288);
}

TEST_F(LightingTest, NormalsTakeTheDirectionalTermShadeListsDoNot) {
  const int16_t vertices[] = {2, 0, 0, 0, 0, 0, 0};
  ProjectObjectVertices(vertices);
  // The light along +z of view space; the object is not rotated.
  light_vector[0] = 0;
  light_vector[1] = 0;
  light_vector[2] = 16384;
  light_scale = 32768;               // L = 16384 x 16384 / 32768 along the mesh's z
  S_SetConstantShade(4096 + 4000);   // object_shade 4000; the light is kept
  const int16_t normals[] = {2, 0, 0, 16384, 0, 0, -16384};
  ShadeObjectVertices(normals);
  EXPECT_EQ(projected_vertices[0].shade, 4000 + 2048);   // facing away from the light
  EXPECT_EQ(projected_vertices[1].shade, 4000 - 2048);
  const int16_t shades[] = {-2, 100, -8000};
  EXPECT_EQ(ShadeObjectVertices(shades), shades + 3);
  EXPECT_EQ(projected_vertices[0].shade, 4100);
  EXPECT_EQ(projected_vertices[1].shade, 0);   // clamped
  light_scale = 0;
  EXPECT_EQ(ShadeObjectVertices(normals), normals + 7);
  EXPECT_EQ(projected_vertices[1].shade, 4000);
}

TEST_F(LightingTest, LightFromAnglesFollowsTheView) {
  SetLightFromAngles(0, 0);   // along world +z = view +z
  EXPECT_EQ(light_vector[2], 16384);
  Pose turned;
  turned.yaw = 16384;   // camera looks along +x; world +z is now to its left
  SetViewFromCamera(turned);
  SetLightFromAngles(0, 0);
  EXPECT_EQ(light_vector[0], -16384);
  EXPECT_EQ(light_vector[2], 0);
}

}   // namespace
