#include "tools/sample_world/sample_ring_items.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tests/support/title_kit.h"
#include "tools/sample_world/sample_figures.h"
#include "tools/sample_world/sample_world.h"

namespace sample_world {

namespace {

// The few colours of the shapes, each found in both palettes.
enum Tone : int16_t { kDark, kMid, kGold, kBright, kBlue, kAmber, kRed, kCover, kSkin, kToneCount };

// One box of a shape: corners (x0, y0, z0) to (x1, y1, z1), up is -y, the
// face the ring shows is -z.
struct Box {
  int16_t x0, y0, z0, x1, y1, z1;
  Tone tone;
};

// The tones as palette indices. The pictures' palette (the title level's,
// sample_world.h): 0..31 a gold ramp, dark to bright (its dark end in
// 0..2), and ramps of the sky's blues and ambers. The levels' palette
// (sample_world_art.cpp): 192..223 sand to gold, 128..159 water, 32..63
// the figures' colours (52 orange, 48 red, 45 skin; not 41, one of the air
// bar's entries).
constexpr int16_t kPictureTones[kToneCount] = {
    2, 14, 22, 30, kPictureBlue, kPictureAmber, kPictureAmber, kPictureCover, kPictureSkin};
constexpr int16_t kLevelTones[kToneCount] = {198, 206, 214, 222, 150, 52, 48, 138, 45};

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

// ---- The passport ----

// A book of blue covers round a block of pages, its spine at x 0 and the
// book toward +x, its front cover toward -z; turned about its spine's
// upright a half turn, as the ring shows an item's +z side.
// Opened, the front cover swings over to the left, and two leaves turn
// after it one page at a time; past the last page the back cover closes
// over the rest. The ring shows meshes by frame: the spine and the covers
// (0, 1, 4) always, the page on the front cover's inside (2) up to frame
// 18, the first leaf (3) from frame 15, the second (5) from frame 20, the
// block of pages (6) up to frame 23; the pages it stops at are frames 14,
// 19 and 24. Each layer of pages lies some units nearer the eye than the
// one it covers, the ring's tilt of the open book notwithstanding, so that
// a drawing sorted by depth shows it on top.
constexpr int16_t kCoverWidth = 100, kCoverHalfHeight = 60;
constexpr int16_t kPageLeft = 6, kPageRight = 94, kPageHalfHeight = 56;
constexpr double kPageTurnFrames = 5;
constexpr int32_t kPassportFrames = 30;

// Eleven by fourteen cells of eight units: a page. '.' paper, '-' ink;
// 'P' a likeness's ground, 'F' its face, 'S' its shoulders, 'R' red, 'M'
// a darker gold; on the cover 'C' the cover, 'G' gold.
const std::vector<std::string> kWrittenPage = {
    "...........", ".---.--.--.", "...........", ".--.----.-.", "...........", ".-.---.--..", "...........",
    ".----.-.--.", "...........", ".--.---.-..", "...........", ".---.----..", "...........", "...........",
};
// The pages it opens at: its holder's likeness (loading), a stamp (saving,
// a new game), a gate (leaving).
const std::vector<std::string> kLikenessPage = {
    "...........", ".PPPP......", ".PFFP.-.--.", ".PFFP......", ".PSSP.--.-.", ".PPPP......", "...........",
    ".-.---.--..", "...........", ".--.-.---..", "...........", ".-.----.-..", "...........", "...........",
};
const std::vector<std::string> kStampPage = {
    "...........", ".-.--.---..", "...........", "...RRR.....", "..R...R....", "..R.R.R....", "..R...R....",
    "...RRR.....", "...........", ".--.-.---..", "...........", ".-.----.-..", "...........", "...........",
};
const std::vector<std::string> kGatePage = {
    "...........", ".--.-.---..", "...........", "....MMM....", "...M...M...", "...M...M...", "...M.M.M...",
    "...M...M...", "...MMMMM...", "...........", ".-.----.-..", "...........", "...........", "...........",
};
const std::vector<std::string> kLastPage = {
    "...........", "...........", ".--.-.---..", "...........", ".-.----.-..", "...........", "...........",
    "...........", "...........", "...........", "...........", "......RR...", "......RR...", "...........",
};
// Ten by twelve cells of ten units: the front cover with its emblem, and
// a cover's inside.
const std::vector<std::string> kCoverFront = {
    "CCCCCCCCCC", "CCCCCCCCCC", "CCCGGGGCCC", "CCGCCCCGCC", "CCGCGGCGCC", "CCGCGGCGCC",
    "CCGCCCCGCC", "CCCGGGGCCC", "CCCCCCCCCC", "CCGGGGGGCC", "CCCCCCCCCC", "CCCCCCCCCC",
};
const std::vector<std::string> kCoverInside(12, "CCCCCCCCCC");

FacePicture PagePicture(int32_t side, const std::vector<std::string>& rows, const int16_t (&tones)[kToneCount]) {
  return {side,
          rows,
          ".-PFSRMGC",
          {tones[kBright], tones[kDark], tones[kBlue], tones[kSkin], tones[kDark], tones[kRed], tones[kMid],
           tones[kGold], tones[kCover]}};
}

// A box across the book at depth z0..z1 (in its part's own frame), over
// the cover's span or the pages'.
FlatBox CoverBox(int16_t z0, int16_t z1, int16_t colour) {
  return {0, -kCoverHalfHeight, z0, kCoverWidth, kCoverHalfHeight, z1, colour};
}
FlatBox PageBox(int16_t z0, int16_t z1, int16_t colour) {
  return {kPageLeft, -kPageHalfHeight, z0, kPageRight, kPageHalfHeight, z1, colour};
}

// The parts of the open passport (71). Depths from the spine: the front
// cover at -16..-12 (hinged at -14), the block of pages at -6..6, the back
// cover at 6..10 with its last page at -2..6 (hinged at -13), a leaf lying on the block at -12..-6
// (the first hinged at -16, the second at -19).
Figure OpenPassport(const int16_t (&tones)[kToneCount]) {
  const int16_t cover = tones[kCover], paper = tones[kBright];
  // A cover's inside is drawn in strips, as the pages over it are: one
  // large face under them would sort by its middle's depth alone.
  FigurePart front{2,
                   {0, 0, -14},
                   {CoverBox(-2, 2, cover)},
                   {PagePicture(-1, kCoverFront, tones), PagePicture(1, kCoverInside, tones)},
                   {0, 0}};
  FigurePart inside{0, {0, 0, 0}, {PageBox(2, 7, paper)}, {PagePicture(1, kLikenessPage, tones)}, {0}};
  auto leaf = [&](int16_t hinge, const std::vector<std::string>& back) {
    const int16_t z0 = int16_t(-12 - hinge), z1 = int16_t(-6 - hinge);
    return FigurePart{3,
                      {0, 0, hinge},
                      {PageBox(z0, z1, paper)},
                      {PagePicture(-1, kWrittenPage, tones), PagePicture(1, back, tones)},
                      {0, 0}};
  };
  FigurePart back{3,
                  {0, 0, -13},
                  {CoverBox(19, 23, cover), PageBox(11, 19, paper)},
                  {PagePicture(-1, kLastPage, tones), PagePicture(-1, kCoverInside, tones)},
                  {1, 0}};
  FigurePart block{1, {0, 0, 0}, {PageBox(-6, 6, paper)}, {PagePicture(-1, kWrittenPage, tones)}, {0}};
  return {{0, {}, {{-4, -kCoverHalfHeight, -16, 0, kCoverHalfHeight, 10, cover}}},
          front,
          inside,
          leaf(-16, kStampPage),
          back,
          leaf(-19, kGatePage),
          block};
}

// The closed passport (81): spine, front cover, the block of pages (twice:
// its masks name a third part) and the back cover, as the open one shows
// them at its frame 0.
Figure ClosedPassport(const int16_t (&tones)[kToneCount]) {
  const Figure open = OpenPassport(tones);
  FigurePart block = open[6];
  block.bone_flags = 3;
  FigurePart back = open[4];
  back.bone_flags = 1;
  return {open[0], open[1], block, block, back};
}

// How far each hinged part of the open passport has turned at `frame`.
Pose PassportPose(double frame) {
  auto turn = [frame](double from) { return Turn{0, 180 * std::clamp((frame - from) / kPageTurnFrames, 0.0, 1.0), 0}; };
  Pose p;
  p.turns = {Turn{0, 180, 0}, Turn{0, 180 * std::clamp(frame / 14, 0.0, 1.0), 0}, Turn{}, turn(14), turn(24), turn(19),
             Turn{}};
  return p;
}

void ShapePassport(level_writer::LevelPlan& plan, level_writer::ModelPlan& model, const int16_t (&tones)[kToneCount]) {
  const bool open = model.object == 71;
  const Figure figure = open ? OpenPassport(tones) : ClosedPassport(tones);
  AddFigureMeshes(plan, model, figure, Shading::kByNormal);
  model.first_anim = plan.AddAnimation(kPassportFrames, 0, 0);
  SetAnimPoses(plan, model.first_anim, figure,
               KeyPoses(kPassportFrames, 1,
                        [open](double t) {
                          if (open) return PassportPose(t * kPassportFrames);
                          Pose closed;
                          closed.turns = {Turn{0, 180, 0}, Turn{}, Turn{}, Turn{}, Turn{}};
                          return closed;
                        }),
               1);
  model.frame_offset = plan.anims[size_t(model.first_anim)].frame_offset;
}

}   // namespace

void ShapeRingItems(level_writer::LevelPlan& plan) {
  for (level_writer::ModelPlan& model : plan.models) {
    if (model.object == 71 || model.object == 81) {
      ShapePassport(plan, model, kPictureTones);
      continue;
    }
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
    if (m.object == 71 || m.object == 81) ShapePassport(plan, model, kLevelTones);
    else Shape(plan, model, m.frames, kLevelTones);
    plan.models.push_back(model);
  }
}

}   // namespace sample_world
