#include "tools/sample_world/sample_world_art.h"

#include <algorithm>
#include <cstdlib>

namespace sample_world {

namespace {

// Colour ramps of 32 steps, dark to light, at palette index ramp * 32; ramp
// 1 holds single colours instead (the figures' flat colours live there).
struct Rgb {
  int32_t r, g, b;   // 0..63 at the ramp's brightest
};
constexpr Rgb kRamps[8] = {
    {52, 52, 50},   // 0 stone grey
    {0, 0, 0},      // 1 single colours
    {56, 34, 22},   // 2 brick
    {30, 50, 26},   // 3 moss
    {20, 40, 60},   // 4 water
    {58, 42, 20},   // 5 wood
    {62, 56, 30},   // 6 sand, gold
    {40, 36, 48},   // 7 dusk
};
// Palette 32..63: greys for the kits' cube models (10..15 is stone already),
// then the player's colours 40..47 (shorts, skin, skin, boots, top, skin,
// skin, hair) and spares.
constexpr Rgb kSingles[32] = {
    {8, 8, 8},    {16, 16, 16}, {24, 24, 24}, {32, 32, 32}, {40, 40, 40}, {48, 48, 48}, {56, 56, 56}, {63, 63, 63},
    {26, 18, 10}, {56, 40, 30}, {52, 37, 28}, {16, 10, 6},  {6, 40, 42},  {55, 39, 29}, {50, 35, 26}, {24, 14, 8},
    {60, 10, 8},  {10, 50, 12}, {12, 20, 60}, {60, 56, 10}, {60, 30, 8},  {40, 10, 50}, {10, 50, 50}, {63, 63, 40},
    {30, 4, 4},   {4, 30, 4},   {4, 4, 30},   {30, 30, 4},  {30, 15, 4},  {20, 4, 24},  {4, 24, 24},  {20, 20, 20},
};

Rgb PaletteEntry(int32_t i) {
  if (i == 0) return {0, 0, 0};
  if (i / 32 == 1) return kSingles[i - 32];
  const Rgb& top = kRamps[i / 32];
  const int32_t level = i % 32 + 1;
  return {top.r * level / 32, top.g * level / 32, top.b * level / 32};
}

// A small deterministic noise in 0..n-1.
uint32_t Noise(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

uint8_t RampColour(int32_t ramp, int32_t level) { return uint8_t(ramp * 32 + std::clamp(level, 0, 31)); }

// Tile (tx, ty) of 64 x 64 texels.
uint8_t Tile(int32_t kind, int32_t u, int32_t v) {
  const int32_t grain = int32_t(Noise(uint32_t(u), uint32_t(v), uint32_t(kind)) % 5);
  switch (kind) {
    case 0: {   // stone slabs, 32 x 32, dark joints
      const bool joint = u % 32 == 0 || v % 32 == 0;
      const int32_t slab = int32_t(Noise(uint32_t(u / 32), uint32_t(v / 32), 7) % 6);
      return RampColour(0, joint ? 8 : 18 + slab + grain);
    }
    case 1: {   // bricks, 32 x 16, offset rows
      const int32_t row = v / 16;
      const int32_t shift = (row & 1) ? 16 : 0;
      const bool joint = v % 16 == 0 || (u + shift) % 32 == 0;
      const int32_t brick = int32_t(Noise(uint32_t((u + shift) / 32), uint32_t(row), 3) % 6);
      return joint ? RampColour(0, 12) : RampColour(2, 17 + brick + grain);
    }
    case 2:   // ceiling: dusky rough stone
      return RampColour(7, 12 + grain + int32_t(Noise(uint32_t(u / 8), uint32_t(v / 8), 5) % 4));
    case 3: {   // moss-grown stone
      const bool joint = u % 32 == 0 || v % 32 == 0;
      const bool moss = Noise(uint32_t(u / 4), uint32_t(v / 4), 11) % 3 == 0;
      return joint ? RampColour(3, 6) : moss ? RampColour(3, 16 + grain) : RampColour(0, 17 + grain);
    }
    default: {   // water: blue with light ripples
      const bool ripple = (u + (v / 8) * 5) % 16 < 2;
      return RampColour(4, (ripple ? 24 : 14) + grain);
    }
  }
}

// A gold diamond with a dark edge, in a 16 x 16 sprite cell; colour 0
// around it is transparent.
uint8_t SpriteTexel(int32_t cell, int32_t u, int32_t v) {
  const int32_t d = std::abs(u - 8) + std::abs(v - 8);
  if (d > 7) return 0;
  if (d == 7) return RampColour(6, 6);
  const int32_t ramp = cell % 3 == 0 ? 6 : cell % 3 == 1 ? 2 : 4;
  return RampColour(ramp, 31 - d * 2);
}

}   // namespace

void ShadeFromPalette(level_writer::LevelPlan& plan) {
  // Row 16 keeps every colour; rows above it brighten, below it darken
  // toward black at row 31: each row maps a colour to the nearest entry.
  auto entry = [&plan](int32_t i) {
    return Rgb{plan.palette[size_t(i * 3)], plan.palette[size_t(i * 3 + 1)], plan.palette[size_t(i * 3 + 2)]};
  };
  for (int32_t row = 0; row < 32; ++row) {
    const int32_t scale = 32 - row;   // in sixteenths
    for (int32_t c = 0; c < 256; ++c) {
      const Rgb want = entry(c);
      const int32_t r = std::min(63, want.r * scale / 16), g = std::min(63, want.g * scale / 16),
                    b = std::min(63, want.b * scale / 16);
      int32_t best = 0, best_d = 1 << 30;
      for (int32_t i = 1; i < 256 && c != 0; ++i) {
        const Rgb p = entry(i);
        const int32_t d = (p.r - r) * (p.r - r) + (p.g - g) * (p.g - g) + (p.b - b) * (p.b - b);
        if (d < best_d) best_d = d, best = i;
      }
      plan.shade_table[size_t(row * 256 + c)] = uint8_t(row == 16 ? c : best);
    }
  }
}

void PaintPalette(level_writer::LevelPlan& plan) {
  for (int32_t i = 0; i < 256; ++i) {
    const Rgb c = PaletteEntry(i);
    plan.palette[size_t(i * 3)] = uint8_t(c.r);
    plan.palette[size_t(i * 3 + 1)] = uint8_t(c.g);
    plan.palette[size_t(i * 3 + 2)] = uint8_t(c.b);
  }
  ShadeFromPalette(plan);
}

Surfaces AddSurfaceTextures(level_writer::LevelPlan& plan) {
  auto add = [&plan](int32_t tile) {
    const int32_t u0 = (tile % 4) * 64, v0 = 64 + (tile / 4) * 64;
    ObjectTexture t{};
    t.page = 0;
    const int32_t uv[4][2] = {{u0, v0}, {u0 + 63, v0}, {u0 + 63, v0 + 63}, {u0, v0 + 63}};
    for (int c = 0; c < 4; ++c) t.corners[c] = {uint16_t(uv[c][0] << 8), uint16_t(uv[c][1] << 8)};
    plan.object_textures.push_back(t);
    return int16_t(plan.object_textures.size() - 1);
  };
  Surfaces s;
  s.floor_a = add(0);
  s.wall = add(1);
  s.ceiling = add(2);
  s.floor_b = add(3);
  s.pool = add(4);
  return s;
}

std::vector<uint8_t> TexturePage() {
  std::vector<uint8_t> page(256 * 256);
  for (int32_t v = 0; v < 256; ++v) {
    for (int32_t u = 0; u < 256; ++u) {
      uint8_t texel;
      if (v < 64) {
        texel = v < 16 ? SpriteTexel(u / 16, u % 16, v) : RampColour(0, 10);
      } else {
        const int32_t tile = (u / 64) + ((v - 64) / 64) * 4;
        texel = Tile(tile % 5, u % 64, v % 64);
      }
      page[size_t(v * 256 + u)] = texel;
    }
  }
  return page;
}

}   // namespace sample_world
