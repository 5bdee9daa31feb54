// Face and sprite insertion: culling, near-plane and window clipping, the
// choice of record kind and the depth keys.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "accel/accel.h"
#include "render/draw_list.h"
#include "render/geometry/matrix.h"
#include "render/geometry/projection.h"
#include "render/geometry/view_window.h"
#include "render/insert.h"
#include "render/mesh_draw.h"
#include "tests/support/render_fixture.h"

namespace {

// Sets up a renderer at the default camera pose with a translation (0, 0, 0) pushed, so object
// inserts have a matrix. It fills texture page 0 with a pattern, defines three object textures and
// one sprite spanning -10 to 10 on both axes, and sets the polygon clip bounds to the whole
// window.
class InsertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRendererForTest();
    UseScreen(screen);
    SetViewFromCamera(Pose{});
    MatrixPush();
    MatrixTranslateWorld(0, 0, 0);
    InstallTexturePage(0, [](int32_t u, int32_t v) { return uint8_t(1 + ((u ^ v) & 63)); });
    SetObjectTexture(0, 0, 0, {0, 31, 31, 0}, {0, 0, 31, 31});
    // Texture 1 differs from texture 0 only in this third argument, and the threshold cases expect
    // it to produce the masked kinds.
    SetObjectTexture(1, 0, 1, {0, 31, 31, 0}, {0, 0, 31, 31});
    SetObjectTexture(2, 9, 0, {0, 31, 31, 0}, {0, 0, 31, 31});   // page 9 is not loaded
    SetSpriteTexture(0, 0, 0, 0, 16, 16, -10, -10, 10, 10);
    polygon_clip_left = 0;
    polygon_clip_top = 0;
    polygon_clip_right = float(window_max_x);
    polygon_clip_bottom = float(window_max_y);
  }
  // The accelerator flag is global, so it is cleared after the test that turns it on.
  void TearDown() override { accel_enabled = 0; }

  // Projects room vertices (x, y, z; shade 4096).
  static void Project(const std::vector<std::array<int16_t, 3>>& points) {
    // The list starts with the vertex count, followed by four words per vertex.
    std::vector<int16_t> list = {int16_t(points.size())};
    for (const auto& p : points) list.insert(list.end(), {p[0], p[1], p[2], 4096});
    ProjectRoomVertices(list.data());
  }
  static int16_t Kind(int i) { return draw_list[i].record[0]; }
  static int16_t Count(int i) { return draw_list[i].record[2]; }   // polygon records

  TestScreen screen{320, 200};
};

using Faces = std::vector<int16_t>;

TEST_F(InsertTest, FaceWithZeroCrossProductIsEntered) {
  // Three collinear points project onto a line. The face's zero area is not treated as facing
  // away.
  Project({{-50, 0, 100}, {0, 0, 100}, {50, 0, 100}});
  const Faces tri = {0, 1, 2, 0};
  InsertRoomTexturedTris(tri.data(), 1);
  EXPECT_EQ(draw_list_count, 1);
}

TEST_F(InsertTest, BackFacingFaceIsDropped) {
  Project({{-5, -5, 100}, {5, -5, 100}, {5, 5, 100}, {-5, 5, 100}});
  // Two quads over the same four vertices in opposite orders, five words each: four indices and a
  // texture.
  const Faces quads = {0, 1, 2, 3, 0, 0, 3, 2, 1, 0};
  const int16_t* end = InsertRoomTexturedQuads(quads.data(), 2);
  // The returned pointer is past both faces, so the dropped face's words are consumed too.
  EXPECT_EQ(end, quads.data() + 10);
  ASSERT_EQ(draw_list_count, 1);
  EXPECT_EQ(Count(0), 4);
}

TEST_F(InsertTest, NearPlaneCases) {
  // One corner behind the near plane.
  Project({{-5, -5, 100}, {5, -5, 100}, {5, 5, 100}, {-5, 5, 5}});
  struct Case {
    const char* what;
    const int16_t* (*insert)(const int16_t*, int32_t);
    Faces face;
    int16_t vertices;   // 0 = dropped
  };
  // Cutting one corner off a quad replaces that vertex with two points on the near plane: 4 - 1 +
  // 2 = 5.
  const Case cases[] = {
      {"room quad facing: cut to a pentagon", InsertRoomTexturedQuads, {0, 1, 2, 3, 0}, 5},
      {"room quad facing away: dropped", InsertRoomTexturedQuads, {0, 3, 2, 1, 0}, 0},
      {"mesh with the near-clip flag: cut", InsertClippedTexturedQuads, {0, 1, 2, 3, 0}, 5},
      {"mesh without it: dropped", InsertTexturedQuads, {0, 1, 2, 3, 0}, 0},
      {"flat faces are never cut", InsertFlatQuads, {0, 1, 2, 3, 5}, 0},
  };
  for (const Case& c : cases) {
    ResetDrawList();
    c.insert(c.face.data(), 1);
    if (c.vertices == 0) {
      EXPECT_EQ(draw_list_count, 0) << c.what;
    } else {
      ASSERT_EQ(draw_list_count, 1) << c.what;
      EXPECT_EQ(Count(0), c.vertices) << c.what;
    }
  }
}

TEST_F(InsertTest, WindowClippingAddsVertices) {
  // A diamond crossing the left and the right bound: six vertices.
  Project({{-1000, 0, 100}, {0, -5, 100}, {1000, 0, 100}, {0, 5, 100}});
  const Faces diamond = {0, 1, 2, 3, 0};
  InsertRoomTexturedQuads(diamond.data(), 1);
  ASSERT_EQ(draw_list_count, 1);
  EXPECT_EQ(Count(0), 6);
  // A big quad across all four bounds and the near plane: at most nine,
  // every one within the bounds.
  ResetDrawList();
  Project({{-3000, -3000, 300}, {3000, -3000, 300}, {3000, 3000, 300}, {-3000, 3000, 2}});
  const Faces big = {0, 1, 2, 3, 0};
  InsertRoomTexturedQuads(big.data(), 1);
  ASSERT_EQ(draw_list_count, 1);
  const int16_t* rec = draw_list[0].record;
  EXPECT_GE(Count(0), 3);
  EXPECT_LE(Count(0), 9);
  for (int i = 0; i < Count(0); ++i) {
    // Each clipped vertex starts after the record's three header words, with x and y as its first
    // two words.
    const int16_t* v = rec + 3 + i * kPerspectiveVertexWords;
    EXPECT_GE(v[0], 0);
    EXPECT_LE(v[0], window_max_x);
    EXPECT_GE(v[1], 0);
    EXPECT_LE(v[1], window_max_y);
  }
}

TEST_F(InsertTest, PerspectiveThreshold) {
  struct Case {
    int16_t depth;
    int32_t threshold;
    int16_t attribute_texture;
    int16_t kind;
  };
  const Case cases[] = {
      {3071, kPerspectiveThresholdMedium, 0, kPrimTexturedPerspective},
      {3072, kPerspectiveThresholdMedium, 0, kPrimTexturedAffine},
      {3071, kPerspectiveThresholdMedium, 1, kPrimTexturedPerspectiveMasked},
      {6000, kPerspectiveThresholdHigh, 0, kPrimTexturedPerspective},
      {100, 0, 0, kPrimTexturedAffine},
      {100, 0, 1, kPrimTexturedAffineMasked},
  };
  for (const Case& c : cases) {
    ResetDrawList();
    // The threshold is global, so it is set afresh for each case.
    perspective_threshold = c.threshold;
    // The nearer corners do not count: the room key is the farthest vertex.
    Project({{-100, -100, 50}, {100, -100, 50}, {100, 100, c.depth}, {-100, 100, c.depth}});
    const Faces quad = {0, 1, 2, 3, c.attribute_texture};
    InsertRoomTexturedQuads(quad.data(), 1);
    ASSERT_EQ(draw_list_count, 1) << c.depth;
    EXPECT_EQ(Kind(0), c.kind) << c.depth << " " << c.threshold;
    // The key is the farthest vertex depth times 16384. Under the medium threshold, depth 3071 is
    // drawn in perspective and 3072 is not. A threshold of 0 gives affine even at depth 100.
    EXPECT_EQ(draw_list[0].key, c.depth * 16384) << c.depth;
  }
}

TEST_F(InsertTest, ObjectFacesAreNeverPerspectiveAndKeyedByTheMean) {
  Project({{-100, -100, 100}, {100, -100, 100}, {100, 100, 200}, {-100, 100, 200}});
  const Faces quad = {0, 1, 2, 3, 0};
  InsertTexturedQuads(quad.data(), 1);
  ASSERT_EQ(draw_list_count, 1);
  EXPECT_EQ(Kind(0), kPrimTexturedAffine);
  // The mean of the depths 100, 100, 200 and 200 is 150, and that mean, not the farthest vertex,
  // sets the key.
  EXPECT_EQ(draw_list[0].key, 150 * 16384);
  ResetDrawList();
  InsertClippedTexturedQuads(quad.data(), 1);
  EXPECT_EQ(Kind(0), kPrimTexturedPerspective);   // the near-clipping kind may
  EXPECT_EQ(draw_list[0].key, 150 * 16384);
}

TEST_F(InsertTest, DamagedFacesAreDropped) {
  Project({{-100, -100, 100}, {100, -100, 100}, {100, 100, 100}, {-100, 100, 100}});
  const Faces faces = {
      0, 1, 2, 1600, 0,                     // vertex index beyond the buffer
      0, 1, 2, -1,   0,                     // negative index
      0, 1, 2, 4,    0,                     // index the projection did not fill
      0, 1, 2, 3,    3000,                  // texture number beyond the table
      0, 1, 2, 3,    -7,   0, 1, 2, 3, 2,   // texture on a page that is not loaded
  };
  // Both calls walk all six faces, 30 words, and return the end without entering any of them.
  EXPECT_EQ(InsertRoomTexturedQuads(faces.data(), 6), faces.data() + faces.size());
  EXPECT_EQ(InsertTexturedQuads(faces.data(), 6), faces.data() + faces.size());
  EXPECT_EQ(draw_list_count, 0);
}

TEST_F(InsertTest, FlatFacesBecomeGouraudRecords) {
  Project({{-100, -100, 100}, {100, -100, 100}, {100, 100, 100}});
  // A flat triangle takes four words: three vertex indices and a colour.
  const Faces tri = {0, 1, 2, 300};   // the colour is held to a byte
  EXPECT_EQ(InsertFlatTris(tri.data(), 1), tri.data() + 4);
  ASSERT_EQ(draw_list_count, 1);
  EXPECT_EQ(Kind(0), kPrimGouraud);
  // 300 & 255 keeps 44.
  EXPECT_EQ(draw_list[0].record[1], 300 & 255);
  EXPECT_EQ(draw_list[0].record[5], 4096);   // first vertex shade
}

TEST_F(InsertTest, WithTheAcceleratorNothingEntersTheList) {
  // With the flag on, every insert still returns the pointer past the words it consumed, but
  // nothing enters the list.
  accel_enabled = 1;
  Project({{-100, -100, 100}, {100, -100, 100}, {100, 100, 100}, {-100, 100, 100}});
  const Faces quad = {0, 1, 2, 3, 0};
  EXPECT_EQ(InsertRoomTexturedQuads(quad.data(), 1), quad.data() + 5);
  EXPECT_EQ(InsertFlatQuads(quad.data(), 1), quad.data() + 5);
  InsertWorldSprite(0, 0, 1000, 0, 0);
  InsertUniformScaledSprite(10, 10, 65536, 0, 0);
  InsertLinePrimitive(0, 0, 10, 10, 0, 3);
  EXPECT_EQ(draw_list_count, 0);
}

TEST_F(InsertTest, WorldSpriteDepthCue) {
  struct Case {
    int32_t depth;
    int32_t shade;
    bool entered;
    int16_t want;
  };
  // 7712 is 20000 - 12288, the same rise past depth 12288 that the lighting cases expect. By that
  // rule the 6000 case would reach 9712.
  const Case cases[] = {
      {1000, 100, true, 100},  {20000, 0, true, 7712}, {21000, 0, false, 0},   // beyond far_z
      {16000, 6000, false, 0},                                                 // fully dark
      {5, 0, false, 0},                                                        // nearer than near_z
  };
  for (const Case& c : cases) {
    ResetDrawList();
    InsertWorldSprite(0, 0, c.depth, 0, c.shade);
    ASSERT_EQ(draw_list_count, c.entered ? 1 : 0) << c.depth;
    if (c.entered) {
      EXPECT_EQ(draw_list[0].record[6], c.want) << c.depth;
      EXPECT_EQ(draw_list[0].key, c.depth * 16384);
    }
  }
}

TEST_F(InsertTest, WorldSpriteRectangleAndRangeTests) {
  InsertWorldSprite(0, 0, 1000, 0, 0);
  ASSERT_EQ(draw_list_count, 1);
  const int16_t* rec = draw_list[0].record;
  // s is the scale at depth 1000. The sprite's left extent of -10 becomes -10 * 16384 / s pixels
  // from the centre column, 160.
  const int32_t s = 1000 * 16384 / focal_length;
  EXPECT_EQ(rec[1], -10 * 16384 / s + 160);
  EXPECT_EQ(rec[3], 10 * 16384 / s + 160);
  ResetDrawList();
  InsertWorldSprite(30000, 0, 1000, 0, 0);   // beyond far_distance on one axis
  InsertWorldSprite(0, 0, 1000, 512, 0);     // no such sprite
  InsertWorldSprite(0, 0, 1000, -1, 0);
  // The list must stay empty after these four calls, so each of them must be rejected.
  InsertWorldSprite(5000, 0, 1000, 0, 0);   // off the right of the window
  EXPECT_EQ(draw_list_count, 0);
}

TEST_F(InsertTest, RelativeAndScreenSprites) {
  // The relative sprite takes its position from the top matrix, translated here to depth 1000.
  MatrixTranslateWorld(0, 0, 1000);
  InsertRelativeSprite(0, 0, 0, 0, 50);
  ASSERT_EQ(draw_list_count, 1);
  EXPECT_EQ(draw_list[0].key, 1000 * 16384);
  ResetDrawList();
  // A scale of 2 * 65536 doubles the sprite's extents to -20 to 20 around (100, 50), giving 80,
  // 30, 120 and 70. Screen sprites get key 0, so they are drawn last.
  InsertUniformScaledSprite(100, 50, 2 * 65536, 0, 4096);
  ASSERT_EQ(draw_list_count, 1);
  const int16_t* rec = draw_list[0].record;
  EXPECT_EQ(rec[1], 80);
  EXPECT_EQ(rec[2], 30);
  EXPECT_EQ(rec[3], 120);
  EXPECT_EQ(rec[4], 70);
  EXPECT_EQ(draw_list[0].key, 0);
  ResetDrawList();
  // -21 + 20 puts the right edge at -1, and 340 - 20 puts the left edge at 320.
  InsertUniformScaledSprite(-21, 50, 2 * 65536, 0, 4096);   // right edge at -1
  InsertUniformScaledSprite(340, 50, 2 * 65536, 0, 4096);   // left edge at the width
  EXPECT_EQ(draw_list_count, 0);
}

TEST_F(InsertTest, RoomSpritesHonourTheClipRectangle) {
  // Vertex 0 is centred at depth 1000, vertex 1 is too near at depth 5, and vertex 2 lies far left
  // of clip_left.
  Project({{0, 0, 1000}, {0, 0, 5}, {-2000, 0, 1000}});
  clip_left = 100;
  // The words are pairs of a vertex index and a sprite number. Vertex 7 was never projected.
  const Faces sprites = {0, 0, 1, 0, 2, 0, 7, 0};
  EXPECT_EQ(InsertRoomSprites(sprites.data(), 4), sprites.data() + 8);
  ASSERT_EQ(draw_list_count, 1);   // near and outside ones skipped, bad index too
  EXPECT_EQ(draw_list[0].key, 1000 * 16384);
}

TEST_F(InsertTest, ShadowOctagon) {
  Project({{-20, -40, 100},
           {20, -40, 100},
           {40, -20, 100},
           {40, 20, 100},
           {20, 40, 100},
           {-20, 40, 100},
           {-40, 20, 100},
           {-40, -20, 100}});
  InsertDarkPolygon8(projected_vertices, 24);
  ASSERT_EQ(draw_list_count, 1);
  EXPECT_EQ(Kind(0), kPrimDarken);
  EXPECT_EQ(Count(0), 8);
  // The key is each vertex's 16384-scaled depth divided by 8, summed over the eight vertices.
  EXPECT_EQ(draw_list[0].key, 8 * (100 * 16384 / 8));
  // Partly off the window: clipped to it.
  ResetDrawList();
  Project({{-2000, -40, 100},
           {20, -40, 100},
           {40, -20, 100},
           {40, 20, 100},
           {20, 40, 100},
           {-20, 40, 100},
           {-2000, 20, 100},
           {-2000, -20, 100}});
  InsertDarkPolygon8(projected_vertices, 24);
  ASSERT_EQ(draw_list_count, 1);
  // The first clipped vertex is pulled in to x 0, the window's left edge.
  EXPECT_EQ(draw_list[0].record[3], 0);
  // Reversed: dropped.
  ResetDrawList();
  ProjectedVertex reversed[8];
  // Reversing the vertex order flips the winding, so the polygon faces away and is dropped.
  for (int i = 0; i < 8; ++i) reversed[i] = projected_vertices[7 - i];
  InsertDarkPolygon8(reversed, 24);
  EXPECT_EQ(draw_list_count, 0);
}

// A flat quad much larger than the window at depth 100 is filled up to (318, 198). Column 319 and
// row 199 stay empty, unlike lines, which reach the last column.
TEST_F(InsertTest, ObjectMeshLargerThanTheWindowLeavesTheLastColumnAndLine) {
  MatrixTranslateWorld(0, 0, 100);
  ObjectMeshBuilder mesh;
  mesh.AddVertex(-1000, -1000, 0);
  mesh.AddVertex(1000, -1000, 0);
  mesh.AddVertex(1000, 1000, 0);
  mesh.AddVertex(-1000, 1000, 0);
  mesh.shades = {0, 0, 0, 0};
  mesh.AddFlatQuad(0, 1, 2, 3, 77);
  const std::vector<int16_t> words = mesh.Words();
  DrawObjectMesh(words.data());
  ASSERT_EQ(draw_list_count, 1);
  S_FlushDrawList();
  EXPECT_EQ(screen.At(0, 0), 77);
  EXPECT_EQ(screen.At(318, 198), 77);
  for (int y = 0; y < 200; ++y) EXPECT_EQ(screen.At(319, y), 0) << y;
  for (int x = 0; x < 320; ++x) EXPECT_EQ(screen.At(x, 199), 0) << x;
}

}   // namespace
