#include "tools/sample_world/sample_ring_items.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tests/support/title_kit.h"

namespace sample_world {

namespace {

// The few colours of the shapes, each found in both palettes.
enum Tone : int16_t { kDark, kMid, kGold, kBright, kBlue, kAmber, kRed, kToneCount };

// One box of a shape: corners (x0, y0, z0) to (x1, y1, z1), up is -y, the
// face the ring shows is -z.
struct Box {
  int16_t x0, y0, z0, x1, y1, z1;
  Tone tone;
};

// The tones as palette indices. The pictures' palette (the title level's,
// sample_world.cpp): 0..31 a gold ramp, dark to bright, 32..127 the sky,
// blue to amber. The levels' palette (sample_world_art.cpp): 192..223 sand
// to gold, 128..159 water, 32..63 single colours (52 orange, 48 red).
constexpr int16_t kPictureTones[kToneCount] = {6, 14, 22, 30, 40, 110, 110};
constexpr int16_t kLevelTones[kToneCount] = {198, 206, 214, 222, 150, 52, 48};

// The passport: a closed book, cover boards and spine round a block of pages.
const std::vector<Box> kBook = {
    {-45, -60, -10, 45, 60, -6, kDark},   // front board
    {-45, -60, 6, 45, 60, 10, kDark},     // back board
    {-45, -60, -6, -40, 60, 6, kDark},    // spine
    {-40, -57, -6, 43, 57, 6, kBright},   // pages
    {-14, -26, -11, 20, 6, -10, kGold},   // the emblem on its front
};
// The compass (and any round instrument): a disc of three boxes with a
// needle across its face.
const std::vector<Box> kDisc = {
    {-70, -29, -12, 70, 29, 12, kMid}, {-29, -70, -12, 29, 70, 12, kMid},
    {-50, -50, -12, 50, 50, 12, kMid}, {-44, -44, -14, 44, 44, -12, kBright},   // the face
    {-5, -50, -18, 5, 0, -14, kBlue},                                           // the needle, north half
    {-5, 0, -18, 5, 50, -14, kDark},
};
// A key: a bar, a square bow at one end and a bit at the other.
const std::vector<Box> kKey = {
    {-40, -8, -8, 90, 8, 8, kGold},      // shank
    {-90, -30, -8, -40, 30, 8, kGold},   // bow
    {60, 8, -8, 72, 34, 8, kGold},       // bit
    {78, 8, -8, 90, 26, 8, kGold},
};
// Vessa's home: a small house with a roof.
const std::vector<Box> kHouse = {
    {-60, -30, -45, 60, 60, 45, kMid},
    {-72, -50, -55, 72, -30, 55, kDark},
    {-40, -70, -35, 40, -50, 35, kDark},
    {-15, 10, -47, 15, 60, -45, kBright},   // door
};
// The detail levels: a picture in a frame.
const std::vector<Box> kFrame = {
    {-80, -60, -8, 80, -46, 8, kGold}, {-80, 46, -8, 80, 60, 8, kGold}, {-80, -46, -8, -66, 46, 8, kGold},
    {-66, -46, -2, 66, 46, 4, kBlue},  {66, -46, -8, 80, 46, 8, kGold}, {-40, 0, -4, 40, 30, -2, kAmber},
};
// The sound: a loudspeaker, a box with its cone.
const std::vector<Box> kSpeaker = {
    {-50, -75, -35, 50, 75, 35, kDark},
    {-32, -10, -39, 32, 54, -35, kMid},
    {-14, 8, -42, 14, 36, -39, kBright},
    {-14, -60, -39, 14, -32, -35, kMid},
};
// The controls: a pad with two grips and its buttons.
const std::vector<Box> kPad = {
    {-80, -30, -16, 80, 26, 16, kMid},    {-80, 26, -14, -40, 60, 14, kMid},
    {40, 26, -14, 80, 60, 14, kMid},      {-62, -8, -20, -30, 4, -16, kDark},   // the cross
    {-52, -18, -20, -40, 14, -16, kDark}, {34, -14, -20, 46, -2, -16, kBlue},   // the buttons
    {52, -2, -20, 64, 10, -16, kAmber},
};
// The pistols: a barrel over a grip; the magnums the same, heavier, with
// a blued barrel.
const std::vector<Box> kPistol = {
    {-70, -30, -10, 80, -6, 10, kDark},
    {-70, -6, -10, -30, 60, 10, kMid},
    {-30, -6, -4, -14, 14, 4, kDark},   // trigger
};
const std::vector<Box> kMagnum = {
    {-80, -34, -12, 100, -4, 12, kBlue},
    {-80, -4, -12, -34, 66, 12, kMid},
    {-34, -4, -5, -16, 16, 5, kDark},
};
// The uzis: a short body, its grip and the magazine ahead of it.
const std::vector<Box> kUzi = {
    {-70, -34, -12, 70, 0, 12, kDark},
    {-60, 0, -10, -34, 44, 10, kMid},
    {0, 0, -8, 20, 64, 8, kMid},
};
// The shotgun: a long barrel over its fore-end, the action and a stock.
const std::vector<Box> kShotgun = {
    {-40, -18, -7, 150, -6, 7, kDark},   // barrel
    {50, -6, -9, 110, 8, 9, kAmber},     // fore-end
    {-70, -20, -10, -40, 10, 10, kDark},
    {-170, -16, -12, -70, 30, 12, kAmber},   // stock
};
// A box of rounds, their tips showing at its top, in the gun's tone.
std::vector<Box> AmmoBox(Tone tips) {
  return {
      {-50, -20, -30, 50, 40, 30, kMid},
      {-40, -34, -20, -14, -20, 20, tips},
      {-10, -34, -20, 16, -20, 20, tips},
      {20, -34, -20, 46, -20, 20, tips},
  };
}
// A puzzle piece: a cut gem.
const std::vector<Box> kGem = {
    {-20, -70, -20, 20, 70, 20, kBlue},
    {-45, -40, -45, 45, 40, 45, kBlue},
    {-60, -14, -14, 60, 14, 14, kBright},
};
// The artefact: a small idol on its base.
const std::vector<Box> kIdol = {
    {-45, 40, -45, 45, 64, 45, kDark},
    {-26, -36, -26, 26, 40, 26, kGold},
    {-18, -70, -18, 18, -36, 18, kBright},
    {-40, -20, -10, 40, -6, 10, kGold},   // the arms
};
// A medi pack: a case with a cross on its front; `s` scales it.
std::vector<Box> MediPack(int16_t s) {
  auto k = [s](int32_t v) { return int16_t(v * s / 8); };
  return {
      {k(-60), k(-45), k(-25), k(60), k(45), k(25), kBright},
      {k(-10), k(-30), k(-28), k(10), k(30), k(-25), kRed},
      {k(-30), k(-10), k(-28), k(30), k(10), k(-25), kRed},
      {k(-20), k(-60), k(-6), k(20), k(-45), k(6), kDark},   // handle
  };
}

// The shape of each ring object the title kit models.
std::vector<Box> ShapeOf(int32_t object) {
  switch (object) {
    case 71:
    case 81:
      return kBook;   // passport, open and closed
    case 72:
      return kDisc;   // compass
    case 73:
      return kHouse;
    case 95:
      return kFrame;
    case 96:
      return kSpeaker;
    case 97:
      return kPad;
    case 99:
      return kPistol;
    case 100:
      return kShotgun;
    case 101:
      return kMagnum;
    case 102:
      return kUzi;
    case 104:
      return AmmoBox(kRed);
    case 105:
      return AmmoBox(kBlue);
    case 106:
      return AmmoBox(kGold);
    case 108:
      return MediPack(6);
    case 109:
      return MediPack(9);
    case 114:
      return kGem;
    case 129:
    case 133:
      return kKey;
    case 150:
      return kIdol;
    default:
      return {};
  }
}

// A mesh of `boxes` with a normal at each corner pointing out along its
// diagonal, so that the ring's light shades the faces as it does a cube's.
int16_t AddShapeMesh(level_writer::LevelPlan& plan, const std::vector<Box>& boxes, const int16_t (&tones)[kToneCount]) {
  int16_t radius = 0;
  for (const Box& b : boxes)
    for (int16_t v : {b.x0, b.y0, b.z0, b.x1, b.y1, b.z1}) radius = std::max<int16_t>(radius, int16_t(std::abs(v)));
  radius = int16_t(radius * 17 / 10);   // the farthest corner, rounded up
  std::vector<int16_t> words = {0, 0, 0, radius, 0, int16_t(boxes.size() * 8)};
  for (const Box& b : boxes) {
    const int16_t corners[8][3] = {{b.x0, b.y0, b.z0}, {b.x1, b.y0, b.z0}, {b.x1, b.y0, b.z1}, {b.x0, b.y0, b.z1},
                                   {b.x0, b.y1, b.z0}, {b.x1, b.y1, b.z0}, {b.x1, b.y1, b.z1}, {b.x0, b.y1, b.z1}};
    for (const auto& c : corners) words.insert(words.end(), {c[0], c[1], c[2]});
  }
  words.push_back(int16_t(boxes.size() * 8));   // normals
  constexpr int16_t n = 9459, o = -9459;
  constexpr int16_t kNormals[8][3] = {{o, o, o}, {n, o, o}, {n, o, n}, {o, o, n},
                                      {o, n, o}, {n, n, o}, {n, n, n}, {o, n, n}};
  for (size_t i = 0; i < boxes.size(); ++i)
    for (const auto& c : kNormals) words.insert(words.end(), {c[0], c[1], c[2]});
  words.insert(words.end(), {0, 0, int16_t(boxes.size() * 6)});   // textured quads, triangles; flat quads
  constexpr int16_t kFaces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 3, 7, 4}, {1, 2, 6, 5}};
  for (size_t i = 0; i < boxes.size(); ++i) {
    const int16_t base = int16_t(i * 8);
    for (const auto& f : kFaces)
      words.insert(words.end(), {int16_t(base + f[0]), int16_t(base + f[1]), int16_t(base + f[2]), int16_t(base + f[3]),
                                 tones[boxes[i].tone]});
  }
  words.push_back(0);   // flat triangles
  plan.mesh_pointers.push_back(int32_t(plan.mesh_words.size() * 2));
  plan.mesh_words.insert(plan.mesh_words.end(), words.begin(), words.end());
  return int16_t(plan.mesh_pointers.size() - 1);
}

// The key frames of a model whose meshes all rest at its origin.
int32_t AddRestingFrames(level_writer::LevelPlan& plan, const std::vector<Box>& boxes, int16_t meshes, int16_t frames) {
  int16_t lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  for (const Box& b : boxes) {
    lo[0] = std::min(lo[0], b.x0), lo[1] = std::min(lo[1], b.y0), lo[2] = std::min(lo[2], b.z0);
    hi[0] = std::max(hi[0], b.x1), hi[1] = std::max(hi[1], b.y1), hi[2] = std::max(hi[2], b.z1);
  }
  const int32_t offset = int32_t(plan.frames.size() * 2);
  for (int16_t f = 0; f < frames; ++f) {
    plan.frames.insert(plan.frames.end(), {lo[0], hi[0], lo[1], hi[1], lo[2], hi[2], 0, 0, 0, 0});
    for (int16_t i = 0; i < meshes; ++i) plan.frames.insert(plan.frames.end(), {0, 0});
  }
  return offset;
}

// Gives `model` the shape of its object (when it has one): every mesh the
// same shape in the same place, so whichever meshes the ring shows of the
// item it shows the whole shape, resting through `frames` key frames.
void Shape(level_writer::LevelPlan& plan, level_writer::ModelPlan& model, int16_t frames,
           const int16_t (&tones)[kToneCount]) {
  const std::vector<Box> shape = ShapeOf(model.object);
  if (shape.empty()) return;
  model.first_mesh = AddShapeMesh(plan, shape, tones);
  for (int16_t i = 1; i < model.mesh_count; ++i) AddShapeMesh(plan, shape, tones);
  model.bone_index = int32_t(plan.bones.size());
  for (int16_t i = 1; i < model.mesh_count; ++i) plan.bones.insert(plan.bones.end(), {0, 0, 0, 0});
  model.frame_offset = AddRestingFrames(plan, shape, model.mesh_count, frames);
  model.first_anim = plan.AddAnimation(frames, 0, model.frame_offset);
}

}   // namespace

void ShapeRingItems(level_writer::LevelPlan& plan) {
  for (level_writer::ModelPlan& model : plan.models) {
    const level_writer::AnimPlan& anim = plan.anims[size_t(model.first_anim)];
    Shape(plan, model, int16_t(anim.last_frame - anim.first_frame + 1), kPictureTones);
  }
}

void AddRingItems(level_writer::LevelPlan& plan) {
  // Object, meshes and frames: at least the item's frame count, and the
  // meshes its mesh masks name (the passport's pages, the compass's needle
  // at mesh count - 3).
  constexpr title_kit::RingModel kRingModels[] = {
      {81, 5, 30}, {71, 7, 30},  {72, 4, 25},  {95, 1, 1},   {96, 1, 1},  {97, 1, 1},
      {99, 1, 12}, {100, 1, 13}, {101, 1, 12}, {102, 1, 13}, {104, 1, 1}, {105, 1, 1},
      {106, 1, 1}, {108, 1, 26}, {109, 1, 20}, {114, 1, 1},  {133, 1, 1}, {150, 1, 1},
  };
  for (const title_kit::RingModel& m : kRingModels) {
    level_writer::ModelPlan model;
    model.object = m.object;
    model.mesh_count = m.meshes;
    Shape(plan, model, m.frames, kLevelTones);
    plan.models.push_back(model);
  }
}

}   // namespace sample_world
