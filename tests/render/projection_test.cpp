// Vertex projection, clip codes and the room vertex shades.
#include <gtest/gtest.h>

#include "kernel/world/system.h"
#include "render/geometry/matrix.h"
#include "render/geometry/projection.h"
#include "render/geometry/view_window.h"
#include "render/geometry/water.h"
#include "tests/support/render_fixture.h"

namespace {

class ProjectionTest : public ::testing::Test {
 protected:
  // The camera sits at the origin, and the pushed matrix has a zero translation, so model
  // coordinates map to view coordinates at scale 16384.
  void SetUp() override {
    ResetRendererForTest();
    UseScreen(screen);
    SetViewFromCamera(Pose{});   // at the origin looking along +z
    MatrixPush();
    MatrixTranslateWorld(0, 0, 0);
  }
  void TearDown() override {
    // The water tables are cleared so that no ripple or shimmer values carry into later tests.
    for (int i = 0; i < 32; ++i) ripple_table[i] = shimmer_table[i] = shimmer_offsets[i] = 0;
  }
  TestScreen screen{320, 200};
};

// The screen centre is (160,100), and an offset projects as offset·focal_length/z. A z of 10 is
// the nearest accepted depth. Near vertices get kClipNear, and their screen position is not
// checked. At z = 10, an offset of 30000 projects far beyond int16 range and is held at ±32760.
TEST_F(ProjectionTest, ObjectVertexCases) {
  const int32_t f = focal_length;
  struct Case {
    const char* what;
    int16_t x, y, z;
    int16_t clip;
    int32_t sx, sy;   // checked when the vertex is not near
  };
  const Case cases[] = {
      {"straight ahead", 0, 0, 1000, 0, 160, 100},
      {"on the near plane", 0, 0, 10, 0, 160, 100},
      {"behind the near plane", 0, 0, 9, kClipNear, 0, 0},
      {"behind the camera", 100, 100, -500, kClipNear, 0, 0},
      {"off the left edge", -2000, 0, 1000, kClipLeft, 160 - 2000 * f / 1000, 100},
      {"off the right edge", 2000, 0, 1000, kClipRight, 160 + 2000 * f / 1000, 100},
      {"off the top", 0, -1000, 1000, kClipTop, 160, 100 - 1000 * f / 1000},
      {"off the bottom", 0, 1000, 1000, kClipBottom, 160, 100 + 1000 * f / 1000},
      {"off two edges", 2000, 1000, 1000, kClipRight | kClipBottom, 160 + 2000 * f / 1000, 100 + 1000 * f / 1000},
      {"far left, held at the limit", -30000, 0, 10, kClipLeft, -32760, 100},
      {"far below, held at the limit", 0, 30000, 10, kClipBottom, 160, 32760},
  };
  for (const Case& c : cases) {
    const int16_t list[] = {1, c.x, c.y, c.z};
    ProjectObjectVertices(list);
    const ProjectedVertex& pv = projected_vertices[0];
    EXPECT_EQ(pv.clip, c.clip) << c.what;
    EXPECT_EQ(pv.view_z, c.z * 16384) << c.what;
    if (c.clip != kClipNear) {
      EXPECT_NEAR(pv.screen_x, c.sx, 1) << c.what;
      EXPECT_NEAR(pv.screen_y, c.sy, 1) << c.what;
    }
  }
}

// With clip_left 100 and clip_right 200, the codes follow these bounds rather than the 320-wide
// window.
TEST_F(ProjectionTest, ClipRectangleNotWindowDecidesTheCodes) {
  clip_left = 100;
  clip_right = 200;
  const int16_t list[] = {3, -500, 0, 1000, 0, 0, 1000, 500, 0, 1000};
  ProjectObjectVertices(list);
  EXPECT_EQ(projected_vertices[0].clip, kClipLeft);
  EXPECT_EQ(projected_vertices[1].clip, 0);
  EXPECT_EQ(projected_vertices[2].clip, kClipRight);
}

// The return is the pointer just past the list, or nullptr when every vertex shares a clip bit.
// Left with right, or near with inside, share none, so those meshes are kept.
TEST_F(ProjectionTest, MeshIsDroppedOnlyWhenEveryVertexSharesAClipBit) {
  struct Case {
    const char* what;
    int16_t list[7];
    bool drawn;
  };
  const Case cases[] = {
      {"all near", {2, 0, 0, 5, 10, 0, 2}, false},
      {"all left", {2, -3000, 0, 1000, -4000, 0, 1000}, false},
      {"one left, one right", {2, -3000, 0, 1000, 3000, 0, 1000}, true},
      {"one near, one inside", {2, 0, 0, 5, 0, 0, 1000}, true},
  };
  for (const Case& c : cases) {
    const int16_t* end = ProjectObjectVertices(c.list);
    EXPECT_EQ(end != nullptr, c.drawn) << c.what;
    if (end) {
      EXPECT_EQ(end, c.list + 7) << c.what;
    }
  }
}

// 2000 vertices is more than kMaxProjectedVertices, so only that many are stored. The returned
// pointer still moves past all 2000.
TEST_F(ProjectionTest, OverlongVertexListIsReadPastNotStored) {
  std::vector<int16_t> list(1 + 2000 * 3, 0);
  list[0] = 2000;
  for (int i = 0; i < 2000; ++i) list[size_t(1 + i * 3 + 2)] = 1000;
  const int16_t* end = ProjectObjectVertices(list.data());
  EXPECT_EQ(end, list.data() + list.size());
  EXPECT_EQ(projected_vertex_count, kMaxProjectedVertices);
}

// Room vertices carry a fifth value, the shade. Beyond depth 12288 the shade grows by one per
// depth unit: 13000 gives 100 + 712 = 812, and 14000 gives 7000 + 1712, capped at 8191. Depth
// 20480 reaches the cap, and 20481 also sets kClipFar.
TEST_F(ProjectionTest, RoomVertexShadesAndDepthCue) {
  struct Case {
    int16_t depth;
    int16_t shade;
    int16_t want_shade;
    int16_t far_bit;
  };
  const Case cases[] = {
      {12288, 5000, 5000, 0},                            // the cue starts beyond 12288
      {13000, 100, 812, 0},    {14000, 7000, 8191, 0},   // capped
      {20480, 0, 8192 - 1, 0}, {20481, 0, 8191, kClipFar},
      {1000, -5, 0, 0},   // damaged shades are held within the table
      {1000, 9000, 8191, 0},
  };
  for (const Case& c : cases) {
    const int16_t list[] = {1, 0, 0, c.depth, c.shade};
    ProjectRoomVertices(list);
    EXPECT_EQ(projected_vertices[0].shade, c.want_shade) << c.depth;
    EXPECT_EQ(projected_vertices[0].clip & kClipFar, c.far_bit) << c.depth;
  }
}

// A vertex nearer than the near plane gets no depth cue and its shade is not clamped.
TEST_F(ProjectionTest, RoomVertexNearerThanNearKeepsItsShade) {
  const int16_t list[] = {1, 0, 0, 5, 1234};
  ProjectRoomVertices(list);
  EXPECT_EQ(projected_vertices[0].clip, kClipNear);
  EXPECT_EQ(projected_vertices[0].shade, 1234);
}

TEST_F(ProjectionTest, RippleMovesScreenPositions) {
  for (int i = 0; i < 32; ++i) ripple_table[i] = i;
  water_ripple = 1;
  water_phase = 3;
  const int16_t list[] = {1, 0, 0, 1000, 0};
  ProjectRoomVertices(list);
  // x += table[(100 + 3) & 31] = 7; then y += table[(167 + 3) & 31] = 10.
  EXPECT_EQ(projected_vertices[0].screen_x, 167);
  EXPECT_EQ(projected_vertices[0].screen_y, 110);
}

TEST_F(ProjectionTest, ShimmerCountsVerticesLeftAndReachesNearOnes) {
  for (int i = 0; i < 32; ++i) {
    shimmer_table[i] = i * 10;
    shimmer_offsets[i] = i;
  }
  water_shimmer = 1;
  water_phase = 1;
  // Three vertices: k = 3, 2, 1; the first nearer than near_z.
  const int16_t list[] = {3, 0, 0, 5, 100, 0, 0, 1000, 100, 0, 0, 14000, 8000};
  ProjectRoomVertices(list);
  // The first vertex is at z 5, and it still gets its shimmer of table[(1 + 3) & 31] = 40. The
  // depth cue stays skipped for it.
  EXPECT_EQ(projected_vertices[0].shade, 100 + (1 + 3) * 10);
  EXPECT_EQ(projected_vertices[1].shade, 100 + (1 + 2) * 10);
  // With the shimmer on the cap comes after it: 8000 + 1712 + 20, capped.
  EXPECT_EQ(projected_vertices[2].shade, 8191);
}

// All three points lie at view z 10, at (-1,-1), (1,-1) and (1,1). With screen y growing downward,
// the order a, b, c turns clockwise and gives 1. The reverse order, and a repeated vertex with its
// zero product, both give 0.
TEST_F(ProjectionTest, TripleProductTellsFacing) {
  ProjectedVertex a{}, b{}, c{};
  a.view_x = -16384;
  a.view_y = -16384;
  a.view_z = 163840;
  b.view_x = 16384;
  b.view_y = -16384;
  b.view_z = 163840;
  c.view_x = 16384;
  c.view_y = 16384;
  c.view_z = 163840;
  EXPECT_EQ(TripleProduct(a, b, c), 1);   // clockwise on the screen: facing
  EXPECT_EQ(TripleProduct(a, c, b), 0);
  EXPECT_EQ(TripleProduct(a, a, b), 0);   // degenerate
}

}   // namespace
