/*
 * Gives renderer tests hand-built state. ResetRendererForTest returns each renderer module to
 * program start, clears texture pages, object and sprite textures, then installs identity shades.
 * Texture pixels live in page_store, and texture_pages only points into it. Each shade installer
 * rewrites brightness_table and then rebuilds the colour-major copy. UseScreen aims the view
 * window at a TestScreen, and frames are then compared by hash or saved as PNG.
 */
#include "tests/support/render_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "kernel/world/level.h"
#include "render/draw_list.h"
#include "render/geometry/matrix.h"
#include "render/geometry/projection.h"
#include "render/geometry/view_window.h"
#include "render/geometry/water.h"
#include "render/insert.h"
#include "render/lighting.h"
#include "render/raster.h"
#include "tests/support/png_writer.h"

namespace {

// Owns each installed page's pixels; texture_pages holds raw pointers into these vectors, so
// clearing or refilling one changes what its pointer may use.
std::vector<uint8_t> page_store[kMaxTexturePages];

// Copies the row-major table (32 rows of 256) into colour-major order, entry colour * 32 + row; it
// must follow every change to brightness_table.
void BuildTransposed() {
  for (int32_t colour = 0; colour < 256; ++colour)
    for (int32_t row = 0; row < 32; ++row)
      brightness_table_transposed[colour * 32 + row] = brightness_table[row * 256 + colour];
}

}   // namespace

void ResetRendererForTest() {
  MatrixToProgramStart();
  ViewWindowToProgramStart();
  ProjectionToProgramStart();
  LightingToProgramStart();
  DrawListToProgramStart();
  RasterToProgramStart();
  InsertToProgramStart();
  WaterToProgramStart();
  for (int32_t i = 0; i < kMaxTexturePages; ++i) {
    texture_pages[i] = nullptr;
    page_store[i].clear();
  }
  std::memset(object_textures, 0, sizeof object_textures);
  std::memset(sprite_textures, 0, sizeof sprite_textures);
  // Runs last, so after a reset the shade tables hold identity rows rather than zeros.
  InstallIdentityShades();
}

void InstallIdentityShades() {
  for (int32_t row = 0; row < 32; ++row)
    for (int32_t c = 0; c < 256; ++c) brightness_table[row * 256 + c] = uint8_t(c);
  BuildTransposed();
}

void InstallRowCodedShades() {
  // Example: row 5, colour 13 gives (5 << 3) | 5 = 45.
  for (int32_t row = 0; row < 32; ++row)
    for (int32_t c = 0; c < 256; ++c) brightness_table[row * 256 + c] = c == 0 ? 0 : uint8_t((row << 3) | (c & 7));
  BuildTransposed();
}

void InstallTexturePage(int32_t page, const std::function<uint8_t(int32_t, int32_t)>& texel) {
  std::vector<uint8_t>& store = page_store[page];
  store.assign(256 * 256, 0);
  for (int32_t v = 0; v < 256; ++v)
    for (int32_t u = 0; u < 256; ++u) store[size_t(v * 256 + u)] = texel(u, v);
  texture_pages[page] = store.data();
}

void SetObjectTexture(int32_t number, int32_t page, int32_t attribute, const int32_t (&u)[4], const int32_t (&v)[4]) {
  ObjectTexture& t = object_textures[number];
  t.attribute = uint16_t(attribute);
  t.page = uint16_t(page);
  for (int i = 0; i < 4; ++i) {
    // Texel 63 is stored as 63 << 8 = 16128.
    t.corners[i].u = uint16_t(u[i] << 8);
    t.corners[i].v = uint16_t(v[i] << 8);
  }
}

void SetSpriteTexture(int32_t number, int32_t page, int32_t u, int32_t v, int32_t width_texels, int32_t height_texels,
                      int32_t left, int32_t top, int32_t right, int32_t bottom) {
  SpriteTexture& s = sprite_textures[number];
  s.page = uint16_t(page);
  s.u = uint8_t(u);
  s.v = uint8_t(v);
  // Sizes are stored times 256: 32 texels become 8192.
  s.width = uint16_t(width_texels * 256);
  s.height = uint16_t(height_texels * 256);
  s.left = int16_t(left);
  s.top = int16_t(top);
  s.right = int16_t(right);
  s.bottom = int16_t(bottom);
}

TestScreen::TestScreen(int32_t w, int32_t h, uint8_t background)
    : width(w), height(h), pixels(size_t(w) * size_t(h), background) {}

void TestScreen::Fill(uint8_t colour) { std::fill(pixels.begin(), pixels.end(), colour); }

void UseScreen(TestScreen& screen) {
  SetupViewWindow(0, 0, screen.width, screen.height, 10, 20480, 80, screen.width, screen.pixels.data());
}

// 64-bit FNV-1a over the pixels in row order, so a test can compare a whole frame with one number.
uint64_t FrameHash(const TestScreen& screen) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t p : screen.pixels) {
    h ^= p;
    h *= 1099511628211ull;
  }
  return h;
}

std::string SaveFramePng(const TestScreen& screen, const std::string& name) {
  // Colours in bands of eight: the band (index >> 3) picks a hue, the low
  // three bits darken it, as the test shade tables arrange them.
  uint8_t palette[768];
  for (int32_t i = 0; i < 256; ++i) {
    const int32_t band = i >> 3, level = i & 7;
    const int32_t r = 80 + (band * 53) % 176, g = 80 + (band * 97) % 176, b = 80 + (band * 151) % 176;
    // Level 0 keeps the full hue and level 7 one eighth: colour 13 is band 1, level 5, so red is
    // (80 + 53) * 3 / 8 = 49.
    palette[i * 3 + 0] = uint8_t(r * (8 - level) / 8);
    palette[i * 3 + 1] = uint8_t(g * (8 - level) / 8);
    palette[i * 3 + 2] = uint8_t(b * (8 - level) / 8);
  }
  palette[0] = palette[1] = palette[2] = 0;
  const std::string path = ::testing::TempDir() + name + ".png";
  WritePalettePng(path, screen.pixels.data(), screen.width, screen.height, palette);
  return path;
}
