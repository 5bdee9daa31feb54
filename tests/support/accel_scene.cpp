#include "tests/support/accel_scene.h"

#include "accel/accel.h"
#include "accel/accel_textures.h"
#include "kernel/world/level.h"
#include "platform/host/headless/headless.h"
#include "platform/palette.h"
#include "render/geometry/matrix.h"
#include "render/mesh_draw.h"
#include "tests/support/render_fixture.h"
#include "tests/support/render_scenes.h"

namespace {

// Face f shows colours 16 + 8f and 20 + 8f in 8-texel squares.
uint8_t face_colour(int32_t face, bool odd) { return uint8_t(16 + 8 * face + (odd ? 4 : 0)); }

}   // namespace

int32_t AccelComparisonScene::FaceOfColour(uint8_t colour) {
  if (colour < 16 || colour >= 16 + 8 * kFaceCount) return -1;
  return (colour - 16) / 8;
}

uint32_t PaletteRgb(uint8_t colour) {
  const uint8_t* c = &level_palette[colour * 3];
  return (uint32_t(c[0]) << 18) | (uint32_t(c[1]) << 10) | (uint32_t(c[2]) << 2);
}

void AccelComparisonScene::Prepare() {
  InstallIdentityShades();
  // Hues far apart, one band of eight entries per face.
  for (int32_t i = 0; i < 256; ++i) {
    const int32_t band = i >> 3, light = i & 7;
    level_palette[i * 3 + 0] = uint8_t((band * 23 + light * 3) % 64);
    level_palette[i * 3 + 1] = uint8_t((band * 41 + 20 + light * 2) % 64);
    level_palette[i * 3 + 2] = uint8_t((band * 13 + 40 + light * 4) % 64);
  }
  level_palette[0] = level_palette[1] = level_palette[2] = 0;
  // Page 0: six 64x64 blocks (faces 0-5), each a checker of 8-texel squares.
  InstallTexturePage(0, [](int32_t u, int32_t v) {
    const int32_t face = (v / 64) * 4 + u / 64;
    const bool odd = ((u >> 3) ^ (v >> 3)) & 1;
    return face < kFaceCount ? face_colour(face, odd) : uint8_t(1);
  });
  for (int32_t f = 0; f < 4; ++f) {
    const int32_t u0 = (f % 4) * 64, v0 = (f / 4) * 64;
    SetObjectTexture(f, 0, 0, {u0, u0 + 63, u0 + 63, u0}, {v0, v0, v0 + 63, v0 + 63});
  }

  RoomMeshBuilder room;
  const auto quad = [&room](const int16_t(&p)[4][3], int16_t texture) {
    int16_t idx[4];
    for (int i = 0; i < 4; ++i) idx[i] = int16_t(room.AddVertex(p[i][0], p[i][1], p[i][2], 0));
    room.AddQuad(idx[0], idx[1], idx[2], idx[3], texture);
  };
  quad({{-3000, -3000, 6000}, {3000, -3000, 6000}, {3000, 0, 6000}, {-3000, 0, 6000}}, 0);   // back wall
  quad({{-3000, 0, 6000}, {3000, 0, 6000}, {3000, 0, -500}, {-3000, 0, -500}}, 1);           // floor
  // The crossing pair: A stands square at z 2500; B turns from 2000 at its
  // left edge to 3000 at its right, so it is nearer left of the middle.
  quad({{-900, -1500, 2500}, {900, -1500, 2500}, {900, -800, 2500}, {-900, -800, 2500}}, kCrossA);
  quad({{-900, -1600, 2000}, {900, -1600, 3000}, {900, -700, 3000}, {-900, -700, 2000}}, kCrossB);
  room_ = room.Words();

  // Flat faces: a quad and a triangle of the last two faces' colours.
  ObjectMeshBuilder flat;
  const int32_t a = flat.AddVertex(-400, -200, 0), b = flat.AddVertex(0, -200, 0);
  const int32_t c = flat.AddVertex(0, 200, 0), d = flat.AddVertex(-400, 200, 0);
  const int32_t e = flat.AddVertex(100, -200, 0), g = flat.AddVertex(500, 200, 0), h = flat.AddVertex(100, 200, 0);
  flat.shades.assign(7, 0);
  flat.AddFlatQuad(int16_t(a), int16_t(b), int16_t(c), int16_t(d), face_colour(4, false));
  flat.AddFlatTri(int16_t(e), int16_t(g), int16_t(h), face_colour(5, false));
  flat_ = flat.Words();
}

void AccelComparisonScene::Draw() {
  Pose camera;
  camera.x = 0;
  camera.y = -1000;
  camera.z = 0;
  SetViewFromCamera(camera);
  MatrixPush();
  MatrixTranslateWorld(0, 0, 0);
  DrawRoomMesh(room_.data());
  MatrixPop();
  MatrixPush();
  MatrixTranslateWorld(1800, -300, 3200);
  DrawObjectMesh(flat_.data());
  MatrixPop();
}

int32_t OpenBoardForTest() {
  HeadlessAllowGl(true);
  return AccelInit();
}

void CloseBoardForTest() {
  AccelToProgramStart();
  HeadlessAllowGl(false);
}

bool PrepareSyntheticSceneOnBoard(SyntheticScene& scene, TestScreen& screen) {
  AccelToProgramStart();
  ResetRendererForTest();
  UseScreen(screen);
  scene.Prepare();
  // A hue per band of eight, darker along the band as the scene's shades go.
  for (int32_t i = 1; i < 256; ++i) {
    const int32_t band = i >> 3, light = 7 - (i & 7);
    level_palette[i * 3 + 0] = uint8_t((20 + band * 53 % 44) * light / 7);
    level_palette[i * 3 + 1] = uint8_t((20 + band * 97 % 44) * light / 7);
    level_palette[i * 3 + 2] = uint8_t((20 + band * 151 % 44) * light / 7);
  }
  if (OpenBoardForTest() == 0) return false;
  AccelLoadPalette();
  AccelLoadLevelTextures(2);
  return true;
}
