#include "tools/sample_world/sample_world_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "render/meters.h"

namespace sample_world {

namespace {

// Colour ramps of 32 steps, dark to light, at palette index ramp * 32; ramp
// 1 holds the figures' colours instead. The tiles pick their steps.
struct Rgb {
  int32_t r, g, b;   // 0..63 at the ramp's brightest
};
constexpr Rgb kRamps[8] = {
    {52, 52, 50},   // 0 stone grey
    {0, 0, 0},      // 1 the figures' colours
    {56, 34, 22},   // 2 brick
    {30, 50, 26},   // 3 moss
    {20, 40, 60},   // 4 water
    {58, 42, 20},   // 5 wood
    {62, 56, 30},   // 6 sand, gold
    {40, 36, 48},   // 7 dusk
};
enum : int16_t { kStoneRamp = 0, kBrickRamp = 2, kWaterRamp = 4, kWoodRamp = 5, kSandRamp = 6 };
// The three darkest steps of ramps 3..7, under a tenth of their light, are
// lent to the figures' ramps: there the stone ramp's near blacks stand in
// for them. (The brick ramp's are the kit's outfit colours.)
constexpr int32_t kLentSteps = 3;
// Near black: no channel over this. Every ramp ends in the stone ramp's.
constexpr int32_t kNearBlack = 5;

// The colours the figures and the kits name in 32..63: greys for the kits'
// cube models (10..15 is stone already), the player's colours 40..47
// (shorts, skin, skin, boots, top, skin, skin, hair) and the figures' own.
// 32 and 41 are the air bar's (see below); the other entries of 32..63 are
// steps of the figures' ramps. The blue of the puzzle piece in its hole
// (50) is the water's, as the piece's own picture is.
struct Named {
  uint8_t entry;
  Rgb colour;
};
constexpr Named kNamed[] = {
    {33, {16, 16, 16}}, {34, {24, 24, 24}}, {35, {32, 32, 32}}, {36, {40, 40, 40}}, {40, {26, 18, 10}},
    {42, {52, 37, 28}}, {43, {16, 10, 6}},  {44, {6, 40, 42}},  {45, {55, 39, 29}}, {46, {50, 35, 26}},
    {47, {24, 14, 8}},  {48, {60, 10, 8}},  {50, {18, 36, 54}}, {51, {60, 56, 10}}, {52, {60, 30, 8}},
    {60, {30, 15, 4}},  {63, {20, 20, 20}},
};
// The figures' red, whose ramp the health bar's reds go along.
constexpr uint8_t kFiguresRed = 48;
// Named colours that lie on a texture ramp's hue and go along it: the
// player's shorts (wood), boots and hair (brick), and the piece's blue.
constexpr std::pair<uint8_t, int16_t> kAlongTextures[] = {
    {40, kWoodRamp}, {43, kBrickRamp}, {47, kBrickRamp}, {50, kWaterRamp}};

// The figures' colours on ramps of their own: the entries of `named` keep
// their own colours (the first is the ramp's colour at full light); each
// step holds that colour at `light`. Past its darkest step a ramp may go
// on toward black along the darker steps of a texture ramp of its hue
// (skin and orange along the brick's, yellow along the sand's). The steps
// take the entries of 32..63 that nothing names and the lent steps.
struct Step {
  uint8_t entry;
  double light;
};
struct FigureRamp {
  std::vector<uint8_t> named;
  std::vector<Step> steps;
  int16_t darker = -1;
};
const std::vector<FigureRamp>& FigureRamps() {
  static const std::vector<FigureRamp> kFigureRamps = {
      {{44},   // her top's teal
       {{37, 1.5}, {38, 1.22}, {39, 0.78}, {49, 0.6}, {53, 0.47}, {54, 0.36}, {55, 0.28}, {56, 0.22}, {57, 0.17}}},
      {{kFiguresRed},   // red
       {{59, 0.75}, {61, 0.56}, {62, 0.42}, {96, 0.32}, {97, 0.24}, {98, 0.18}, {128, 0.13}, {129, 0.1}}},
      {{45, 42, 46}, {{130, 1.14}, {160, 0.75}, {161, 0.56}, {162, 0.42}, {192, 0.32}}, kBrickRamp},   // skin
      {{52, 60}, {{193, 0.75}, {194, 0.36}, {224, 0.25}}, kBrickRamp},   // orange, and the coat half its light
      {{51}, {{225, 0.7}, {226, 0.45}, {58, 0.3}}, kSandRamp},           // yellow
  };
  return kFigureRamps;
}

// The overlay's meters draw with fixed palette indices (render/meters.h),
// which fall among the stone ramp and the single colours. Those entries
// hold a red for the health bar and a blue for the air bar, shaded down its
// five lines as a lit bar; the bars' lit edge, which is also one of the air
// bar's lines, is a paler blue of the same hue. The shadowed edge keeps its
// grey.
constexpr double kMeterLineLight[5] = {0.8, 1.0, 0.8, 0.6, 0.4};
constexpr Rgb kHealthRed = {63, 12, 9}, kAirBlue = {26, 44, 63}, kLitEdge = {36, 48, 60};

// The meters' colour of entry `i`; none when the meters do not use it.
std::optional<Rgb> MeterEntry(int32_t i) {
  if (i == kMeterLightColour) return kLitEdge;
  for (int32_t line = 0; line < 5; ++line) {
    const Rgb* c = i == kHealthMeterFill[line] ? &kHealthRed : i == kAirMeterFill[line] ? &kAirBlue : nullptr;
    if (c == nullptr) continue;
    const double light = kMeterLineLight[line];
    return Rgb{int32_t(c->r * light), int32_t(c->g * light), int32_t(c->b * light)};
  }
  return std::nullopt;
}

int32_t Brightest(const Rgb& c) { return std::max({c.r, c.g, c.b}); }

// The levels' palette and the ramps its light table keeps each entry on.
struct LevelPalette {
  std::array<Rgb, 256> colour{};
  LightRamps ramps;
};
LevelPalette PaintLevelPalette() {
  LevelPalette p;
  std::vector<std::vector<uint8_t>>& steps = p.ramps.steps;
  steps.resize(8 + FigureRamps().size());
  for (int32_t i = 1; i < 256; ++i) {
    const int32_t ramp = i / 32, level = i % 32 + 1;
    const Rgb& top = kRamps[ramp];
    p.colour[size_t(i)] = {top.r * level / 32, top.g * level / 32, top.b * level / 32};
    if (ramp == 1 || (ramp > kBrickRamp && level <= kLentSteps) || MeterEntry(i)) continue;
    steps[size_t(ramp)].push_back(uint8_t(i));
    p.ramps.along[size_t(i)] = int16_t(ramp);
  }
  for (const Named& n : kNamed) {
    p.colour[n.entry] = n.colour;
    if (n.colour.r == n.colour.g && n.colour.g == n.colour.b) {
      steps[kStoneRamp].push_back(n.entry);
      p.ramps.along[n.entry] = kStoneRamp;
    }
  }
  for (const auto& [entry, ramp] : kAlongTextures) p.ramps.along[entry] = ramp;
  for (size_t f = 0; f < FigureRamps().size(); ++f) {
    const FigureRamp& figure = FigureRamps()[f];
    const int16_t ramp = int16_t(8 + f);
    const Rgb& full = p.colour[figure.named.front()];
    for (uint8_t e : figure.named) steps[size_t(ramp)].push_back(e), p.ramps.along[e] = ramp;
    int32_t darkest = Brightest(full);
    for (const Step& s : figure.steps) {
      auto at = [&s](int32_t c) { return std::min(63, int32_t(std::lround(c * s.light))); };
      p.colour[s.entry] = {at(full.r), at(full.g), at(full.b)};
      steps[size_t(ramp)].push_back(s.entry);
      p.ramps.along[s.entry] = ramp;
      darkest = std::min(darkest, Brightest(p.colour[s.entry]));
    }
    if (figure.darker < 0) continue;
    for (uint8_t e : steps[size_t(figure.darker)])
      if (Brightest(p.colour[e]) < darkest) steps[size_t(ramp)].push_back(e);
  }
  // The meters' entries go along the figures' red and the water's blue, the
  // air bar's hue, and are no ramp's steps.
  for (int32_t i = 0; i < 256; ++i) {
    if (const std::optional<Rgb> meter = MeterEntry(i)) {
      p.colour[size_t(i)] = *meter;
      p.ramps.along[size_t(i)] = meter->r > 2 * meter->g ? p.ramps.along[kFiguresRed] : int16_t(kWaterRamp);
    }
  }
  // Every ramp ends in the stone ramp's near blacks.
  for (int32_t i = 1; Brightest(p.colour[size_t(i)]) <= kNearBlack; ++i)
    for (size_t ramp = 1; ramp < steps.size(); ++ramp) steps[ramp].push_back(uint8_t(i));
  return p;
}

// A small deterministic noise in 0..n-1.
uint32_t Noise(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// A ramp's colour at `level`; where the meters hold the entry, the next
// one up.
uint8_t RampColour(int32_t ramp, int32_t level) {
  int32_t i = ramp * 32 + std::clamp(level, 0, 31);
  while (MeterEntry(i)) ++i;
  return uint8_t(i);
}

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
    case 4: {   // water: blue with light ripples
      const bool ripple = (u + (v / 8) * 5) % 16 < 2;
      return RampColour(4, (ripple ? 24 : 14) + grain);
    }
    default: {   // wood: upright planks with dark seams and iron bands
      const bool seam = u % 16 == 0;
      const bool band = v % 32 >= 4 && v % 32 < 7;
      if (band) return RampColour(0, 8 + grain);
      return seam ? RampColour(5, 8) : RampColour(5, 16 + grain + int32_t(Noise(uint32_t(u / 16), 0, 13) % 4));
    }
  }
}

constexpr int32_t kTileKinds = 6;

// The pickups' pictures, 32 x 32 texels each, in a row below the small
// sprite cells: boxes of colour, a dark edge drawn first round each.
struct Patch {
  int8_t u0, v0, u1, v1;   // texels, the far edges excluded
  uint8_t colour;
};
constexpr uint8_t kWhite = 31, kRed = 48, kDarkest = 33, kGoldLight = 6 * 32 + 30, kGoldDark = 6 * 32 + 16,
                  kBlueLight = 4 * 32 + 30, kBlueDark = 4 * 32 + 16, kWood = 5 * 32 + 18, kIron = 10;
const std::vector<Patch>& PicturePatches(int32_t picture) {
  static const std::vector<Patch> kPictures[kPickupPictureCount] = {
      // small medi pack: a white case, its handle and a red cross
      {{12, 6, 20, 10, kDarkest}, {6, 10, 26, 27, kWhite}, {14, 12, 18, 25, kRed}, {10, 16, 22, 20, kRed}},
      // large medi pack
      {{11, 2, 21, 6, kDarkest}, {2, 6, 30, 29, kWhite}, {13, 9, 19, 26, kRed}, {7, 14, 25, 20, kRed}},
      // key: a bow, its hole, the shank and the bits
      {{3, 10, 13, 22, kGoldLight},
       {6, 14, 10, 18, kDarkest},
       {13, 14, 29, 18, kGoldLight},
       {21, 18, 24, 24, kGoldDark},
       {26, 18, 29, 22, kGoldDark}},
      // puzzle piece: a cut gem
      {{13, 4, 19, 28, kBlueDark}, {9, 8, 23, 24, kBlueDark}, {5, 12, 27, 20, kBlueDark}, {12, 10, 17, 15, kBlueLight}},
      // shotgun: the barrel, the fore-end and the stock
      {{2, 11, 30, 14, kIron}, {17, 14, 25, 17, kWood}, {2, 14, 11, 22, kWood}},
      // shotgun shells: three red cases on brass
      {{5, 9, 11, 23, kRed},
       {13, 9, 19, 23, kRed},
       {21, 9, 27, 23, kRed},
       {5, 23, 11, 27, kGoldLight},
       {13, 23, 19, 27, kGoldLight},
       {21, 23, 27, 27, kGoldLight}},
      // pistol clips: a dark clip, brass rounds at its top
      {{10, 10, 22, 29, kIron}, {11, 5, 14, 10, kGoldLight}, {15, 5, 18, 10, kGoldLight}, {19, 5, 22, 10, kGoldLight}},
      // the artefact: a gold idol on a dark base
      {{7, 24, 25, 29, kDarkest}, {12, 10, 20, 24, kGoldDark}, {13, 3, 19, 10, kGoldLight}, {8, 13, 24, 16, kGoldDark}},
  };
  return kPictures[picture];
}

uint8_t PickupTexel(int32_t picture, int32_t u, int32_t v) {
  const std::vector<Patch>& patches = PicturePatches(picture);
  uint8_t texel = 0;
  for (const Patch& p : patches)   // the dark edge round every patch
    if (u >= p.u0 - 1 && u <= p.u1 && v >= p.v0 - 1 && v <= p.v1) texel = kDarkest;
  for (const Patch& p : patches)
    if (u >= p.u0 && u < p.u1 && v >= p.v0 && v < p.v1) texel = p.colour;
  return texel;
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

void ShadeFromPalette(level_writer::LevelPlan& plan, const LightRamps& ramps) {
  // Row 16 keeps every colour; rows above it brighten, below it darken
  // toward black at row 31: each row maps a colour to the nearest step of
  // its ramp.
  auto entry = [&plan](int32_t i) {
    return Rgb{plan.palette[size_t(i * 3)], plan.palette[size_t(i * 3 + 1)], plan.palette[size_t(i * 3 + 2)]};
  };
  std::vector<uint8_t> every(255);
  for (int32_t i = 1; i < 256; ++i) every[size_t(i - 1)] = uint8_t(i);
  for (int32_t row = 0; row < 32; ++row) {
    const int32_t scale = 32 - row;   // in sixteenths
    for (int32_t c = 0; c < 256; ++c) {
      const Rgb want = entry(c);
      const int32_t r = std::min(63, want.r * scale / 16), g = std::min(63, want.g * scale / 16),
                    b = std::min(63, want.b * scale / 16);
      const int16_t ramp = ramps.along[size_t(c)];
      int32_t best = 0, best_d = 1 << 30;
      for (uint8_t i : ramp < 0 ? every : ramps.steps[size_t(ramp)]) {
        const Rgb p = entry(i);
        const int32_t d = (p.r - r) * (p.r - r) + (p.g - g) * (p.g - g) + (p.b - b) * (p.b - b);
        if (d < best_d || (d == best_d && i < best)) best_d = d, best = i;
      }
      plan.shade_table[size_t(row * 256 + c)] = uint8_t(row == 16 || c == 0 ? c : best);
    }
  }
}

void PaintPalette(level_writer::LevelPlan& plan) {
  const LevelPalette p = PaintLevelPalette();
  for (int32_t i = 0; i < 256; ++i) {
    plan.palette[size_t(i * 3)] = uint8_t(p.colour[size_t(i)].r);
    plan.palette[size_t(i * 3 + 1)] = uint8_t(p.colour[size_t(i)].g);
    plan.palette[size_t(i * 3 + 2)] = uint8_t(p.colour[size_t(i)].b);
  }
  ShadeFromPalette(plan, p.ramps);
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
  s.wood = add(5);
  return s;
}

void AddPickupSprites(level_writer::LevelPlan& plan) {
  constexpr struct {
    int32_t object;
    PickupPicture picture;
  } kPickups[] = {
      {93, kSmallMediPicture}, {94, kLargeMediPicture}, {129, kKeyPicture},  {110, kGemPicture},
      {85, kShotgunPicture},   {89, kShellsPicture},    {88, kClipsPicture}, {143, kArtefactPicture},
  };
  for (const auto& p : kPickups) {
    // Page 0, its cell; 32 texels square; a quarter sector wide, standing.
    const SpriteTexture t{0, uint8_t(p.picture * 32), 16, 32 * 256, 32 * 256, -128, -256, 128, 0};
    bool found = false;
    for (const auto& s : plan.sprite_sequences)
      if (s.id == p.object) plan.sprite_textures[size_t(s.first)] = t, found = true;
    if (!found) plan.sprite_textures[size_t(plan.AddSprites(p.object, 1))] = t;
  }
}

std::vector<uint8_t> TexturePage() {
  std::vector<uint8_t> page(256 * 256);
  for (int32_t v = 0; v < 256; ++v) {
    for (int32_t u = 0; u < 256; ++u) {
      uint8_t texel;
      if (v < 64) {
        const int32_t picture = u / 32;
        if (v < 16) texel = SpriteTexel(u / 16, u % 16, v);
        else if (v < 48 && picture < kPickupPictureCount) texel = PickupTexel(picture, u % 32, v - 16);
        else texel = RampColour(0, 10);
      } else {
        const int32_t tile = (u / 64) + ((v - 64) / 64) * 4;
        texel = Tile(tile % kTileKinds, u % 64, v % 64);
      }
      page[size_t(v * 256 + u)] = texel;
    }
  }
  return page;
}

}   // namespace sample_world
