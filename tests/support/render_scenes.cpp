/*
 * Builds and draws one fixed scene. Prepare must run first: it installs the shade table, two
 * texture pages, two object textures and one sprite texture, and builds the mesh words and lights
 * that DrawFrame reuses. DrawFrame resets the draw list, sets a fixed camera, draws the room, then
 * each cube under its own pushed matrix with lighting from its position, then a shadow, a world
 * sprite and an overlay. Only the cubes' rotation depends on the frame number.
 */
#include "tests/support/render_scenes.h"

#include <algorithm>

#include "render/draw_list.h"
#include "render/geometry/matrix.h"
#include "render/geometry/projection.h"
#include "render/geometry/view_window.h"
#include "render/insert.h"
#include "render/lighting.h"
#include "render/mesh_draw.h"
#include "tests/support/render_fixture.h"

namespace {

// Floor at y 0, ceiling at y -2048, walls at x and z 0 and 4096, tiled in 512-unit squares.
constexpr int16_t kRoomSize = 4096;
constexpr int16_t kRoomHeight = 2048;
constexpr int16_t kStep = 512;

// Brightness rows: a colour keeps its band of eight (its hue) and moves
// towards the band's dark end as the row grows.
void InstallSceneShades() {
  for (int32_t row = 0; row < 32; ++row)
    for (int32_t c = 0; c < 256; ++c) {
      const int32_t band = c & ~7;
      // (row - 16) / 4 truncates toward zero, so rows 13 to 19 keep the colour; lower rows move up
      // to four levels toward the band's start and higher rows up to three toward its end, clamped
      // to 0..7. Example: colour 26 in row 31 becomes 24 | 5 = 29.
      const int32_t level = std::min(7, std::max(0, (c & 7) + (row - 16) / 4));
      brightness_table[row * 256 + c] = c == 0 ? 0 : uint8_t(band | level);
    }
  for (int32_t c = 0; c < 256; ++c)
    for (int32_t row = 0; row < 32; ++row) brightness_table_transposed[c * 32 + row] = brightness_table[row * 256 + c];
}

void AddQuad(RoomMeshBuilder& room, const int16_t (&p)[4][3], int16_t texture) {
  int16_t idx[4];
  for (int i = 0; i < 4; ++i) {
    // A negative sum leaves a negative remainder, so the shade is folded back positive: corner (0,
    // -2048, 0) gives 1024 - 2048 = -1024, stored as 1024.
    const int16_t shade = int16_t(1024 + ((p[i][0] + p[i][2]) * 3 + p[i][1]) % 5000);
    idx[i] = int16_t(room.AddVertex(p[i][0], p[i][1], p[i][2], shade < 0 ? -shade : shade));
  }
  room.AddQuad(idx[0], idx[1], idx[2], idx[3], texture);
}

std::vector<int16_t> BuildRoom() {
  RoomMeshBuilder room;
  // An 8 x 8 floor and ceiling grid plus four rows of eight squares on each wall: 256 quads, each
  // adding four vertices of its own.
  for (int16_t a = 0; a < kRoomSize; a = int16_t(a + kStep)) {
    const int16_t a1 = int16_t(a + kStep);
    for (int16_t b = 0; b < kRoomSize; b = int16_t(b + kStep)) {
      const int16_t b1 = int16_t(b + kStep);
      const int16_t top = -kRoomHeight;
      // Floor and ceiling list their corners in opposite orders, as does each pair of opposite
      // walls.
      AddQuad(room, {{a, 0, b1}, {a1, 0, b1}, {a1, 0, b}, {a, 0, b}}, 0);           // floor
      AddQuad(room, {{a, top, b}, {a1, top, b}, {a1, top, b1}, {a, top, b1}}, 0);   // ceiling
    }
    for (int16_t y = -kRoomHeight; y < 0; y = int16_t(y + kStep)) {
      const int16_t y1 = int16_t(y + kStep);
      AddQuad(room, {{a, y, kRoomSize}, {a1, y, kRoomSize}, {a1, y1, kRoomSize}, {a, y1, kRoomSize}}, 0);
      AddQuad(room, {{a1, y, 0}, {a, y, 0}, {a, y1, 0}, {a1, y1, 0}}, 0);
      AddQuad(room, {{kRoomSize, y, a1}, {kRoomSize, y, a}, {kRoomSize, y1, a}, {kRoomSize, y1, a1}}, 0);
      AddQuad(room, {{0, y, a}, {0, y, a1}, {0, y1, a1}, {0, y1, a}}, 0);
    }
  }
  // A few sprites standing on the floor.
  for (int16_t i = 0; i < 6; ++i) {
    // Six points 300 units above the floor, x from 600 to 3100 in steps of 500, z cycling 1800,
    // 2500, 3200.
    const int32_t v = room.AddVertex(int16_t(600 + i * 500), -300, int16_t(1800 + (i % 3) * 700), 2000);
    room.AddSprite(int16_t(v), 0);
  }
  // A triangle ramp in the corner.
  const int32_t r0 = room.AddVertex(3000, 0, 3600, 1500);
  const int32_t r1 = room.AddVertex(3800, -700, 3600, 2500);
  const int32_t r2 = room.AddVertex(3800, 0, 3000, 3500);
  room.AddTri(int16_t(r0), int16_t(r1), int16_t(r2), 1);
  return room.Words();
}

// A cube of half size h; texture >= 0 for textured faces, else flat colours.
std::vector<int16_t> BuildCube(int16_t h, int16_t texture, int16_t flags) {
  ObjectMeshBuilder m;
  m.flags = flags;
  const int16_t l = int16_t(-h);
  const int16_t faces[6][4][3] = {
      {{l, l, h}, {h, l, h}, {h, l, l}, {l, l, l}},   // top (-y)
      {{l, h, l}, {h, h, l}, {h, h, h}, {l, h, h}},   // bottom (+y)
      {{l, l, l}, {h, l, l}, {h, h, l}, {l, h, l}},   // front (-z)
      {{h, l, h}, {l, l, h}, {l, h, h}, {h, h, h}},   // back (+z)
      {{l, l, h}, {l, l, l}, {l, h, l}, {l, h, h}},   // left (-x)
      {{h, l, l}, {h, l, h}, {h, h, h}, {h, h, l}},   // right (+x)
  };
  const int16_t normals[6][3] = {{0, -16384, 0}, {0, 16384, 0},  {0, 0, -16384},
                                 {0, 0, 16384},  {-16384, 0, 0}, {16384, 0, 0}};
  for (int f = 0; f < 6; ++f) {
    int16_t idx[4];
    // Each face adds its own four vertices so each vertex carries that face's normal, an axis
    // vector of length 16384.
    for (int i = 0; i < 4; ++i) {
      idx[i] = int16_t(m.AddVertex(faces[f][i][0], faces[f][i][1], faces[f][i][2]));
      m.normals.insert(m.normals.end(), {normals[f][0], normals[f][1], normals[f][2]});
    }
    if (texture >= 0) {
      m.AddTexturedQuad(idx[0], idx[1], idx[2], idx[3], texture);
    } else if (f % 2 == 0) {
      m.AddFlatQuad(idx[0], idx[1], idx[2], idx[3], int16_t(64 + f * 24 + 5));
    } else {
      m.AddFlatTri(idx[0], idx[1], idx[2], int16_t(64 + f * 24 + 3));
      m.AddFlatTri(idx[2], idx[3], idx[0], int16_t(64 + f * 24 + 6));
    }
  }
  return m.Words();
}

RoomLight Light(int32_t x, int32_t y, int32_t z, int16_t intensity, int32_t falloff) {
  RoomLight l{};
  l.x = x;
  l.y = y;
  l.z = z;
  l.intensity = intensity;
  l.falloff = falloff;
  return l;
}

}   // namespace

void SyntheticScene::Prepare() {
  InstallSceneShades();
  // Page 0: bricks with mortar; page 1: a lattice with transparent holes.
  InstallTexturePage(0, [](int32_t u, int32_t v) {
    // Mortar is every 16th texel row and every 32nd column, the columns shifted by 16 on alternate
    // 16-row courses; mortar is colour 10, bricks 24 to 27.
    const bool mortar = (v & 15) == 0 || ((u + ((v >> 4) & 1) * 16) & 31) == 0;
    return uint8_t(mortar ? 8 + 2 : 24 + ((u ^ v) & 3));
  });
  InstallTexturePage(1, [](int32_t u, int32_t v) {
    // A checkerboard of 4 x 4 cells: half are colour 0, the holes, the rest 44 to 59.
    if (((u >> 2) + (v >> 2)) & 1) return uint8_t(0);
    return uint8_t(40 + ((u ^ v) & 15) + 4);
  });
  SetObjectTexture(0, 0, 0, {0, 63, 63, 0}, {0, 0, 63, 63});
  SetObjectTexture(1, 1, 1, {0, 63, 63, 0}, {0, 0, 63, 63});
  // 32 x 32 texels at (64, 0) on page 1, spanning -128 to 128 across and -256 to 0 up.
  SetSpriteTexture(0, 1, 64, 0, 32, 32, -128, -256, 128, 0);
  room_mesh_ = BuildRoom();
  textured_cube_ = BuildCube(220, 0, 0);
  masked_cube_ = BuildCube(180, 1, kMeshClipsNearPlane);
  flat_cube_ = BuildCube(150, -1, 0);
  lights_ = {Light(1000, -1500, 1000, 6000, 2048), Light(3500, -1000, 3000, 7000, 3072)};
}

void SyntheticScene::DrawFrame(int32_t frame) {
  S_ResetDrawList();
  Pose camera;
  camera.x = 2048;
  camera.y = -1100;
  camera.z = 250;
  camera.yaw = 1200;
  camera.pitch = -1800;
  SetViewFromCamera(camera);

  MatrixPush();
  MatrixTranslateWorld(0, 0, 0);
  DrawRoomMesh(room_mesh_.data());
  MatrixPop();

  struct Placed {
    const std::vector<int16_t>* mesh;
    int32_t x, y, z;
    int32_t spin;
  };
  const Placed objects[] = {
      {&textured_cube_, 1500, -400, 1800, 1},
      {&masked_cube_, 2600, -700, 1500, -2},
      {&flat_cube_, 2300, -300, 2600, 3},
      {&masked_cube_, 2150, -1000, 420, 1},   // close to the camera: cut at the near plane
  };
  for (const Placed& o : objects) {
    MatrixPush();
    MatrixTranslateWorld(o.x, o.y, o.z);
    // Only these angles depend on frame; spin sets yaw's direction and speed, so the flat cube's
    // yaw at frame 2 is 2 * 700 * 3 = 4200.
    MatrixRotateYXZ(frame * 700 * o.spin, frame * 300, 2000 * o.spin);
    // Lighting is computed from the object's world position after its matrix is set and before its
    // mesh is drawn.
    ComputePointLightFrom(o.x, o.y, o.z, 5000, lights_.data(), int32_t(lights_.size()));
    DrawObjectMesh(o.mesh->data());
    MatrixPop();
  }

  // A blob shadow under the first cube.
  static const int16_t outline[] = {8,   -200, 0,    400,  200, 0,    400,  400, 0,    200,  400, 0,  -200,
                                    200, 0,    -400, -200, 0,   -400, -400, 0,   -200, -400, 0,   200};
  // The outline is 8 followed by eight x, y, z triples, all with y 0, placed below the first cube.
  MatrixPush();
  MatrixTranslateWorld(1500, 0, 1800);
  // The dark polygon is inserted only when projection returns non-null.
  if (ProjectObjectVertices(outline) != nullptr) InsertDarkPolygon8(projected_vertices, 24);
  MatrixPop();

  InsertWorldSprite(1200, -200, 3000, 0, 1000);
  // Overlay: a meter and screen sprites.
  for (int32_t y = 7; y <= 13; ++y) InsertLinePrimitive(7, y, 109, y, -100, 0);
  InsertLinePrimitive(6, 6, 110, 6, -300, 19);
  for (int32_t y = 8; y <= 12; ++y) InsertLinePrimitive(8, y, 8 + 60, y, -400, 11);
  InsertUniformScaledSprite(window_width - 40, 40, 65536 / 8, 0, 4096);
}
