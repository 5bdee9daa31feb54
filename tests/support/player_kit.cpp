#include "tests/support/player_kit.h"

#include <algorithm>
#include <stdexcept>

#include "kernel/world/item_animation.h"
#include "kernel/world/object_ids.h"
#include "objects/player.h"

namespace player_kit {

namespace {

using level_writer::LevelPlan;

constexpr Bounds S = Bounds::kStanding;
constexpr Bounds U = Bounds::kArmsUp;
constexpr Bounds L = Bounds::kLying;
constexpr Graph X = Graph::kClosed;
constexpr Graph G = Graph::kGround;
constexpr Graph A = Graph::kAir;
constexpr Graph H = Graph::kHang;
constexpr Graph W = Graph::kWater;

std::vector<int16_t> Jump(int16_t fall, int16_t speed) { return {kAnimJump, fall, speed}; }
std::vector<int16_t> MoveThenFree(int16_t dy, int16_t dz) { return {kAnimMove, 0, dy, dz, kAnimHandsFree}; }

// Every animation of object 0, by number. Filler rows (unused numbers) are
// one frame of standing that holds itself.
std::vector<KitAnim> build_table() {
  std::vector<KitAnim> t(kKitAnimCount);
  for (int16_t n = 0; n < kKitAnimCount; ++n) t[size_t(n)] = {n, "unused", kStateStand, 0, 0, n, 0, 0, X, S, {}, 0};
  auto set = [&](KitAnim a) { t[size_t(a.number)] = a; };
  // number, name, state, first, last, next anim, next frame, speed, graph, bounds, commands, count
  // ---- Cycles on the ground ----
  set({0, "run", kStateRun, 0, 21, 0, 0, kRunSpeed, G, S, {}, 0});
  set({1, "walk", kStateWalk, 22, 57, 1, 22, kWalkSpeed, G, S, {}, 0});
  set({11, "stand", kStateStand, 185, 216, 11, 185, 0, G, S, {}, 0});
  set({6, "turn right", kStateTurnRight, 130, 145, 6, 130, 0, G, S, {}, 0});
  set({7, "turn left", kStateTurnLeft, 150, 165, 7, 150, 0, G, S, {}, 0});
  set({19, "fast turn", kStateFastTurn, 600, 615, 19, 600, 0, G, S, {}, 0});
  set({20, "step right", kStateStepRight, 620, 635, 20, 620, 8, G, S, {}, 0});
  set({21, "step left", kStateStepLeft, 640, 655, 21, 640, 8, G, S, {}, 0});
  set({22, "walk back", kStateWalkBack, 964, 1003, 22, 964, 8, G, S, {}, 0});
  set({5, "hop back", kStateHopBack, 110, 121, 11, 185, 20, X, S, {}, 0});
  // ---- Stops, steps and landings (one-shots into the cycles) ----
  set({2, "walk stop, right foot", kStateStand, 58, 73, 11, 185, 0, X, S, {}, 0});
  set({3, "walk stop, left foot", kStateStand, 74, 84, 11, 185, 0, X, S, {}, 0});
  set({24, "landing", kStateStand, 358, 370, 11, 185, 0, X, S, {}, 0});
  set({55, "run step up, right foot", kStateRun, 830, 836, 0, 0, kRunSpeed, G, S, {}, 0});
  set({56, "run step up, left foot", kStateRun, 837, 843, 0, 11, kRunSpeed, G, S, {}, 0});
  set({57, "walk step up, right foot", kStateWalk, 844, 857, 1, 22, kWalkSpeed, G, S, {}, 0});
  set({58, "walk step up, left foot", kStateWalk, 858, 873, 1, 40, kWalkSpeed, G, S, {}, 0});
  set({59, "walk step down, left foot", kStateWalk, 874, 886, 1, 22, kWalkSpeed, G, S, {}, 0});
  set({60, "walk step down, right foot", kStateWalk, 887, 898, 1, 40, kWalkSpeed, G, S, {}, 0});
  set({61, "walk back step down, right foot", kStateWalkBack, 899, 929, 22, 964, 8, G, S, {}, 0});
  set({62, "walk back step down, left foot", kStateWalkBack, 930, 963, 22, 984, 8, G, S, {}, 0});
  set({53, "wall bump, early", kStateWallBump, 800, 814, 11, 185, 0, X, S, {}, 0});
  set({54, "wall bump, late", kStateWallBump, 815, 829, 11, 185, 0, X, S, {}, 0});
  set({146, "forward roll", kStateForwardRoll, 3857, 3870, 11, 185, 24, X, S, {}, 0});
  set({33, "back roll", kStateBackRoll, 1640, 1660, 11, 185, 16, X, S, {}, 0});
  set({35, "pose 4", kStatePose4, 1670, 1675, 11, 185, 0, X, S, {}, 0});
  set({36, "pose 14", kStatePose14, 1690, 1695, 11, 185, 0, X, S, {}, 0});
  set({8, "death", kStateDeath, 230, 260, 8, 260, 0, X, L, {}, 0});
  // The spike bed's collision puts her into this one by number when its
  // spikes kill her.
  set({kSpikeDeathAnim, "death on spikes", kStateDeath, kSpikeDeathFrame, 3917, kSpikeDeathAnim, 3917, 0, X, L, {}, 0});
  // ---- Jumps: take-offs end in a jump command, then the air ----
  set({10, "jump prepare", kStateJumpPrepare, 290, 299, 12, 300, 0, G, S, {}, 0});
  set({4, "forward jump take-off", kStateForwardJump, 100, 103, 34, 492, kRunSpeed, X, S,
       Jump(kForwardJumpFall, kForwardJumpSpeed), 1});
  set({12, "jump up take-off", kStateJumpUp, 300, 303, 28, 448, 0, X, U, Jump(kJumpUpFall, 0), 1});
  set({13, "jump back take-off", kStateJumpBack, 304, 307, 14, 410, 0, X, S, Jump(kForwardJumpFall, 60), 1});
  set({15, "jump right take-off", kStateJumpRight, 416, 419, 16, 420, 0, X, S, Jump(kForwardJumpFall, 60), 1});
  set({17, "jump left take-off", kStateJumpLeft, 426, 429, 18, 430, 0, X, S, Jump(kForwardJumpFall, 60), 1});
  set({34, "forward jump, in the air", kStateForwardJump, 492, 499, 34, 492, 0, A, S, {}, 0});
  set({14, "jump back, in the air", kStateJumpBack, 410, 415, 14, 410, 0, A, S, {}, 0});
  set({16, "jump right, in the air", kStateJumpRight, 420, 425, 16, 420, 0, A, S, {}, 0});
  set({18, "jump left, in the air", kStateJumpLeft, 430, 435, 18, 430, 0, A, S, {}, 0});
  set({28, "jump up, in the air", kStateJumpUp, 448, 457, 28, 448, 0, A, U, {}, 0});
  set({32, "fall", kStateFall, 481, 491, 32, 481, 0, A, S, {}, 0});
  set({93, "fall back", kStateFallBack, 1473, 1482, 93, 1473, 0, A, S, {}, 0});
  set({9, "reach", kStateReach, 270, 280, 9, 270, 0, A, U, {}, 0});
  set({25, "swan dive", kStateSwanDive, 660, 669, 25, 660, 0, A, S, {}, 0});
  set({26, "swan dive fall", kStateSwanDiveFall, 670, 679, 26, 670, 0, A, S, {}, 0});
  // ---- Ledges ----
  set({96, "hang", kStateHang, 1493, 1514, 96, 1505, 0, H, U, {}, 0});
  set({150, "free hang grab", kStateHang, 3974, 3990, 96, 1514, 0, X, U, {}, 0});
  set({30, "shimmy left", kStateShimmyLeft, 1600, 1615, 30, 1600, 8, H, U, {}, 0});
  set({31, "shimmy right", kStateShimmyRight, 1616, 1631, 31, 1616, 8, H, U, {}, 0});
  set({27, "climb up from hanging", kStateClimbUp, 680, 710, 11, 185, 0, X, U, MoveThenFree(-800, 120), 2});
  set({29, "climb up from hanging, slow", kStateClimbUpAlt, 711, 741, 11, 185, 0, X, U, MoveThenFree(-800, 120), 2});
  set({50, "climb a low ledge", kStateClimbUp, 759, 790, 11, 185, 0, X, S, MoveThenFree(-512, 120), 2});
  set({42, "climb a high ledge", kStateClimbUp, 614, 650, 11, 185, 0, X, S, MoveThenFree(-768, 120), 2});
  // ---- Slopes ----
  set({70, "slide", kStateSlide, 1133, 1143, 70, 1133, 40, G, S, {}, 0});
  set({104, "slide back", kStateSlideBack, 1677, 1687, 104, 1677, 40, G, S, {}, 0});
  // ---- Water ----
  set({108, "underwater tread", kStateUnderwaterTread, 1736, 1775, 108, 1736, 0, W, S, {}, 0});
  set({112, "dive in", kStateDive, 1895, 1905, 48, 1800, 0, X, S, {}, 0});
  set({119, "dive from the surface", kStateDive, 2041, 2060, 48, 1800, 0, X, S, {}, 0});
  set({114, "surface tread", kStateSurfaceTread, 1937, 1960, 114, 1937, 0, W, S, {}, 0});
  set({111, "climb out of water", kStateClimbOut, 1849, 1880, 11, 185, 0, X, S, MoveThenFree(0, 0), 2});
  set({48, "swim", kStateSwim, 1800, 1820, 48, 1800, 0, W, S, {}, 0});
  set({49, "glide", kStateGlide, 1821, 1840, 49, 1821, 0, W, S, {}, 0});
  set({51, "surface swim", kStateSurfaceSwim, 1961, 1980, 51, 1961, 0, W, S, {}, 0});
  set({52, "surface back", kStateSurfaceBack, 1981, 2000, 52, 1981, 0, W, S, {}, 0});
  set({63, "surface left", kStateSurfaceLeft, 2001, 2020, 63, 2001, 0, W, S, {}, 0});
  set({64, "surface right", kStateSurfaceRight, 2021, 2040, 64, 2021, 0, W, S, {}, 0});
  set({47, "underwater death", kStateUnderwaterDeath, 3530, 3560, 47, 3560, 0, X, L, {}, 0});
  set({65, "underwater pick-up", kStatePickUp, 2960, 2990, 108, 1736, 0, X, S, {}, 0});
  // ---- Objects ----
  set({37, "push block", kStatePushBlock, 2100, 2140, 39, 2080, 0, X, S, {}, 0});
  set({38, "pull block", kStatePullBlock, 2141, 2180, 39, 2080, 0, X, S, {}, 0});
  set({39, "grip block", kStateGripBlock, 2080, 2099, 39, 2080, 0, G, S, {}, 0});
  set({40, "pick up", kStatePickUp, 3420, 3460, 11, 185, 0, X, S, {kAnimHandsFree}, 1});
  set({41, "switch on", kStateSwitchOn, 3200, 3240, 11, 185, 0, X, S, {kAnimHandsFree}, 1});
  set({43, "switch off", kStateSwitchOff, 3241, 3280, 11, 185, 0, X, S, {kAnimHandsFree}, 1});
  set({44, "use key", kStateUseKey, 3300, 3340, 11, 185, 0, X, S, {kAnimHandsFree}, 1});
  set({45, "use puzzle", kStateUsePuzzle, 3350, 3390, 11, 185, 0, X, S, {kAnimHandsFree}, 1});
  set({46, "seized", kStateSeized, 3500, 3520, 46, 3500, 0, X, S, {}, 0});
  // ---- Hit reactions: 35 key frames each, read by the drawing ----
  set({125, "hit from behind", kStateStand, 3600, 3634, 125, 3600, 0, X, S, {}, 0});
  set({126, "hit from ahead", kStateStand, 3640, 3674, 126, 3640, 0, X, S, {}, 0});
  set({127, "hit from the right", kStateStand, 3680, 3714, 127, 3680, 0, X, S, {}, 0});
  set({128, "hit from the left", kStateStand, 3720, 3754, 128, 3720, 0, X, S, {}, 0});
  return t;
}

// The entry animation and its first frame of each goal state.
struct Entry {
  int16_t state, anim;
};
constexpr Entry kEntries[] = {
    {kStateWalk, 1},          {kStateRun, 0},
    {kStateStand, 11},        {kStateForwardJump, 4},
    {kStateHopBack, 5},       {kStateTurnRight, 6},
    {kStateTurnLeft, 7},      {kStateDeath, 8},
    {kStateFall, 32},         {kStateHang, 96},
    {kStateReach, 9},         {kStateUnderwaterTread, 108},
    {kStateJumpPrepare, 10},  {kStateWalkBack, 22},
    {kStateSwim, 48},         {kStateGlide, 49},
    {kStateClimbUp, 27},      {kStateFastTurn, 19},
    {kStateStepRight, 20},    {kStateStepLeft, 21},
    {kStateJumpBack, 13},     {kStateJumpRight, 15},
    {kStateJumpLeft, 17},     {kStateJumpUp, 12},
    {kStateShimmyLeft, 30},   {kStateShimmyRight, 31},
    {kStateSurfaceSwim, 51},  {kStateSurfaceTread, 114},
    {kStateSurfaceBack, 52},  {kStateSurfaceLeft, 63},
    {kStateSurfaceRight, 64}, {kStatePushBlock, 37},
    {kStatePullBlock, 38},    {kStateUnderwaterDeath, 47},
    {kStateSwanDive, 25},     {kStateSwanDiveFall, 26},
    {kStateClimbUpAlt, 29},   {kStateDive, 119},
};

// ---- Model ----

// A box mesh from (x0, y0, z0) to (x1, y1, z1) in flat colour `colour`.
// The drawing shows a face whose corners wind one way on the screen, so
// each face is wound to show from outside the box: seen from there,
// (c1 - c0) x (c3 - c0) points into it.
int16_t add_box_mesh(LevelPlan& plan, int16_t x0, int16_t y0, int16_t z0, int16_t x1, int16_t y1, int16_t z1,
                     int16_t colour) {
  plan.mesh_pointers.push_back(int32_t(plan.mesh_words.size() * 2));
  const int16_t cx = int16_t((x0 + x1) / 2), cy = int16_t((y0 + y1) / 2), cz = int16_t((z0 + z1) / 2);
  const int16_t r = int16_t(std::max({x1 - x0, y1 - y0, z1 - z0}) * 7 / 10);
  // clang-format off
  const std::vector<int16_t> words = {
      cx, cy, cz, r, 0,                                   // sphere, flags
      8,                                                  // vertices
      x0, y0, z0,  x1, y0, z0,  x1, y0, z1,  x0, y0, z1,  // 0-3 at the top (up is -y)
      x0, y1, z0,  x1, y1, z0,  x1, y1, z1,  x0, y1, z1,  // 4-7 at the bottom
      -8, 4096, 4096, 4096, 4096, 4096, 4096, 4096, 4096, // vertex shades
      0, 0,                                               // textured quads, triangles
      6,                                                  // flat quads:
      0, 3, 2, 1, colour,                                 //   top
      4, 5, 6, 7, colour,                                 //   bottom
      0, 1, 5, 4, colour,                                 //   -z
      2, 3, 7, 6, colour,                                 //   +z
      0, 4, 7, 3, colour,                                 //   -x
      1, 2, 6, 5, colour,                                 //   +x
      0,                                                  // flat triangles
  };
  // clang-format on
  plan.mesh_words.insert(plan.mesh_words.end(), words.begin(), words.end());
  return int16_t(plan.mesh_pointers.size() - 1);
}

struct BodyPart {
  int16_t box[6];   // x0, y0, z0, x1, y1, z1 in the part's frame
  int16_t colour;
};
// The 15 parts, in body slot order; limbs hang down (+y) from their joint.
constexpr BodyPart kBody[kPlayerBodyMeshCount] = {
    {{-70, -40, -50, 70, 60, 50}, 40},   //  0 hips
    {{-35, 0, -35, 35, 190, 35}, 41},    //  1 left thigh
    {{-30, 0, -30, 30, 190, 30}, 42},    //  2 left shin
    {{-30, 0, -40, 30, 40, 80}, 43},     //  3 left foot
    {{-35, 0, -35, 35, 190, 35}, 41},    //  4 right thigh
    {{-30, 0, -30, 30, 190, 30}, 42},    //  5 right shin
    {{-30, 0, -40, 30, 40, 80}, 43},     //  6 right foot
    {{-90, -230, -55, 90, 0, 55}, 44},   //  7 torso
    {{-25, 0, -25, 25, 130, 25}, 45},    //  8 right upper arm
    {{-22, 0, -22, 22, 120, 22}, 45},    //  9 right forearm
    {{-20, 0, -20, 20, 60, 20}, 46},     // 10 right hand
    {{-25, 0, -25, 25, 130, 25}, 45},    // 11 left upper arm
    {{-22, 0, -22, 22, 120, 22}, 45},    // 12 left forearm
    {{-20, 0, -20, 20, 60, 20}, 46},     // 13 left hand
    {{-55, -120, -55, 55, 0, 55}, 47},   // 14 head
};
// Bone offsets of meshes 1..14 from their parent joint (the drawing's fixed
// hierarchy: legs from the hips, arms and head from the torso).
constexpr int16_t kBones[kPlayerBodyMeshCount - 1][3] = {
    {50, 40, 0},     {0, 190, 0}, {0, 190, 0},   // left leg
    {-50, 40, 0},    {0, 190, 0}, {0, 190, 0},   // right leg
    {0, -30, 0},                                 // torso
    {-110, -210, 0}, {0, 130, 0}, {0, 120, 0},   // right arm
    {110, -210, 0},  {0, 130, 0}, {0, 120, 0},   // left arm
    {0, -235, 0},                                // head
};

uint32_t packed_x(int32_t x_units) { return uint32_t(x_units & 1023) << 20; }

// One key frame: bounds, root offset, 15 packed rotations.
void add_key_frame(LevelPlan& plan, Bounds bounds, int32_t swing, int32_t arms_up) {
  int16_t head[10];
  switch (bounds) {
    case Bounds::kArmsUp: {
      const int16_t h[10] = {-70, 70, -800, 0, -70, 70, 0, -450, 0, 0};
      std::copy(h, h + 10, head);
      break;
    }
    case Bounds::kLying: {
      const int16_t h[10] = {-300, 300, -200, 0, -300, 300, 0, -100, 0, 0};
      std::copy(h, h + 10, head);
      break;
    }
    default: {
      const int16_t h[10] = {-70, 70, -762, 0, -70, 70, 0, -450, 0, 0};
      std::copy(h, h + 10, head);
      break;
    }
  }
  plan.frames.insert(plan.frames.end(), head, head + 10);
  for (int32_t mesh = 0; mesh < kPlayerBodyMeshCount; ++mesh) {
    uint32_t r = 0;
    if (bounds == Bounds::kLying && mesh == 0) r = packed_x(256);   // lying on the back
    if (mesh == 1) r = packed_x(swing);
    if (mesh == 4) r = packed_x(-swing);
    if ((mesh == 8 || mesh == 11) && arms_up) r = packed_x(512);
    plan.frames.push_back(int16_t(r & 0xffff));
    plan.frames.push_back(int16_t(r >> 16));
  }
}

// Key frames of one animation, interval 2 (the hit reactions 1, one per
// hit frame), with one more at the end for blending.
int32_t add_anim_frames(LevelPlan& plan, const KitAnim& a, int16_t* interval) {
  const int32_t offset = int32_t(plan.frames.size() * 2);
  const bool hit = a.number >= 125 && a.number <= 128;
  *interval = hit ? 1 : 2;
  const int32_t length = a.last_frame - a.first_frame + 1;
  const int32_t count = (length - 1) / *interval + 2;
  const bool cycle = a.number == 0 || a.number == 1 || a.number == 22;
  for (int32_t k = 0; k < count; ++k) {
    const int32_t swing = cycle ? ((k * 2 * 64 / (length > 1 ? length : 1)) % 64 - 32) * 3 : 0;
    add_key_frame(plan, a.bounds, swing, a.bounds == Bounds::kArmsUp);
  }
  return offset;
}

// A standing key frame with both arms raised forward by `raise` (a packed
// x angle: 256 points them straight ahead).
void add_arm_frame(LevelPlan& plan, int32_t raise) {
  const int16_t h[10] = {-70, 70, -762, 0, -70, 70, 0, -450, 0, 0};
  plan.frames.insert(plan.frames.end(), h, h + 10);
  for (int32_t mesh = 0; mesh < kPlayerBodyMeshCount; ++mesh) {
    const uint32_t r = (mesh == 8 || mesh == 11) ? packed_x(raise) : 0;
    plan.frames.push_back(int16_t(r & 0xffff));
    plan.frames.push_back(int16_t(r >> 16));
  }
}

void add_anim(LevelPlan& plan, const KitAnim& a) {
  level_writer::AnimPlan p;
  p.frame_offset = add_anim_frames(plan, a, &p.interval);
  p.state = a.state;
  p.speed = int32_t(a.speed) * 65536;
  p.acceleration = 0;
  p.first_frame = a.first_frame;
  p.last_frame = a.last_frame;
  p.next_anim = a.next_anim;
  p.next_frame = a.next_frame;
  plan.anims.push_back(p);
  if (a.command_count > 0) plan.AddCommands(int16_t(plan.anims.size() - 1), a.command_count, a.commands);
}

// A model of 15 box meshes with the player's bones.
level_writer::ModelPlan add_body_model(LevelPlan& plan, int32_t object, int16_t colour_shift) {
  level_writer::ModelPlan m;
  m.object = object;
  m.mesh_count = kPlayerBodyMeshCount;
  m.first_mesh = int16_t(plan.mesh_pointers.size());
  for (const BodyPart& part : kBody)
    add_box_mesh(plan, part.box[0], part.box[1], part.box[2], part.box[3], part.box[4], part.box[5],
                 int16_t(part.colour + colour_shift));
  m.bone_index = int32_t(plan.bones.size());
  for (const auto& b : kBones) plan.bones.insert(plan.bones.end(), {0, b[0], b[1], b[2]});
  return m;
}

}   // namespace

int32_t ArmRaise(int32_t object, int32_t frame) {
  if (object == kObjShotgunAnims) {
    if (frame >= 1 && frame <= 12) return frame * 21;
    if (frame == 47) return 256;
    if (frame >= 48 && frame <= 79) return 224;
    if (frame >= 114 && frame <= 126) return 256 - (frame - 113) * 19;
    return 0;
  }
  if (frame >= 1 && frame <= 4) return frame * 64;
  if (frame >= 24) return 224;   // recoil: kicked up a little
  return 0;
}

bool GoalAllowed(Graph graph, int16_t goal) {
  switch (goal) {
    case kStateStand:
    case kStateRun:
    case kStateDeath:
      return graph != Graph::kHang && graph != Graph::kWater;   // land from the air, or stop
    case kStateFall:
    case kStateReach:
    case kStateSwanDive:
    case kStateSwanDiveFall:
      return graph == Graph::kAir;
    case kStateHang:
    case kStateShimmyLeft:
    case kStateShimmyRight:
    case kStateClimbUp:
    case kStateClimbUpAlt:
      return graph == Graph::kHang;
    case kStateUnderwaterTread:
    case kStateSwim:
    case kStateGlide:
    case kStateDive:
    case kStateSurfaceTread:
    case kStateSurfaceSwim:
    case kStateSurfaceBack:
    case kStateSurfaceLeft:
    case kStateSurfaceRight:
    case kStateUnderwaterDeath:
      return graph == Graph::kWater;
    default:
      return graph == Graph::kGround;
  }
}

const std::vector<KitAnim>& KitAnims() {
  static const std::vector<KitAnim> table = build_table();
  return table;
}

int16_t EntryAnim(int16_t state) {
  for (const Entry& e : kEntries)
    if (e.state == state) return e.anim;
  return -1;
}

void AddPlayerKit(LevelPlan& plan) {
  // Animation numbers are indices into the level's table: the kit's must come first.
  if (!plan.anims.empty()) throw std::logic_error("AddPlayerKit: the plan already holds animations");
  const std::vector<KitAnim>& table = KitAnims();

  level_writer::ModelPlan player = add_body_model(plan, kObjPlayer, 0);
  player.frame_offset = int32_t(plan.frames.size() * 2);
  player.first_anim = 0;
  for (const KitAnim& a : table) add_anim(plan, a);
  // The default graph: an animation goes to the entry animation of any goal
  // state of its own kind from any of its frames.
  for (const KitAnim& a : table) {
    if (a.graph == Graph::kClosed) continue;
    for (const Entry& e : kEntries) {
      if (e.state == a.state || !GoalAllowed(a.graph, e.state)) continue;
      const KitAnim& to = table[size_t(e.anim)];
      plan.AddStateChange(a.number, e.state, {a.first_frame, a.last_frame, to.number, to.first_frame});
    }
  }
  plan.models.push_back(player);

  // Object 5: the extra-animation body (outfit meshes) with its artefact
  // sequence and the transformation.
  level_writer::ModelPlan body = add_body_model(plan, kObjPlayerBody, 24);
  body.frame_offset = int32_t(plan.frames.size() * 2);
  body.first_anim = int16_t(plan.anims.size());
  if (body.first_anim != kBodyFirstAnim) throw std::logic_error("AddPlayerKit: object 5's animations moved");
  add_anim(
      plan,
      {kBodyFirstAnim, "artefact sequence", kStateUseReceptacle, 4000, 4100, 11, 185, 0, X, S, {kAnimHandsFree}, 1});
  add_anim(plan, {int16_t(kBodyFirstAnim + 1),
                  "transformation",
                  kStateTransformDeath,
                  4200,
                  int16_t(4200 + kTransformFrames - 1),
                  int16_t(kBodyFirstAnim + 1),
                  int16_t(4200 + kTransformFrames - 1),
                  0,
                  X,
                  S,
                  {},
                  0});
  plan.models.push_back(body);

  // Gun models 1-4: holster meshes (1, 4), the long gun on the back (7), and
  // an arm animation each.
  for (int32_t object = kObjPistolAnims; object <= kObjUziAnims; ++object) {
    level_writer::ModelPlan gun = add_body_model(plan, object, int16_t(4 * object));
    gun.frame_offset = int32_t(plan.frames.size() * 2);
    gun.first_anim = int16_t(plan.anims.size());
    add_anim(plan, {gun.first_anim, "arms", kStateStand, 0, 23, gun.first_anim, 0, 0, X, S, {}, 0});
    // The arm frames the weapon code steps through, one key frame per
    // frame number from the model's first key frame on.
    gun.frame_offset = int32_t(plan.frames.size() * 2);
    for (int32_t f = 0; f < kArmFrameCount; ++f) add_arm_frame(plan, ArmRaise(object, f));
    plan.anims[size_t(gun.first_anim)].frame_offset = gun.frame_offset;
    plan.anims[size_t(gun.first_anim)].interval = 1;
    plan.models.push_back(gun);
  }

  // Object 6: the mirror twin (its own meshes; it borrows object 0's frames).
  level_writer::ModelPlan twin = add_body_model(plan, kObjMirrorTwin, 28);
  twin.frame_offset = player.frame_offset;
  twin.first_anim = 0;
  plan.models.push_back(twin);

  // The pickups of the start kit, as one-sprite sequences.
  for (int32_t id : {kObjPistolsPickup, kObjShotgunPickup, kObjMagnumsPickup, kObjUzisPickup, kObjShotgunAmmo,
                     kObjMagnumAmmo, kObjUziAmmo, kObjSmallMedipack, kObjLargeMedipack, kObjArtefact})
    plan.AddSprites(id, 1);
}

void RemoveStateChange(LevelPlan& plan, int16_t anim, int16_t goal_state) {
  level_writer::AnimPlan& a = plan.anims[size_t(anim)];
  for (int16_t c = 0; c < a.change_count; ++c) {
    AnimStateChange& change = plan.state_changes[size_t(a.first_change + c)];
    if (change.goal_state == goal_state) change.range_count = 0;   // the change never matches
  }
}

int16_t AddBoxMesh(LevelPlan& plan, int16_t x0, int16_t y0, int16_t z0, int16_t x1, int16_t y1, int16_t z1,
                   int16_t colour) {
  return add_box_mesh(plan, x0, y0, z0, x1, y1, z1, colour);
}

}   // namespace player_kit
