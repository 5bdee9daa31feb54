#include "tools/sample_world/sample_figures.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

#include "kernel/world/item_animation.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/player_record.h"
#include "objects/player_routines.h"
#include "render/item_draw.h"
#include "tests/support/action_kit.h"
#include "tests/support/creature_kit.h"
#include "tests/support/player_kit.h"

namespace sample_world {

namespace {

using level_writer::LevelPlan;

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kPop = 1, kPush = 2;

// A turn as the key frames store it: 1024ths of a full turn.
uint32_t TurnUnits(double degrees) { return uint32_t(std::lround(degrees * 1024.0 / 360.0)) & 1023u; }
uint32_t Packed(const Turn& t) { return TurnUnits(t.x) << 20 | TurnUnits(t.y) << 10 | TurnUnits(t.z); }

// A rotation and offset, as the drawing composes them down the bones.
struct Frame3 {
  double m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  void Translate(const Point3& p) {
    for (auto& row : m) row[3] += row[0] * p.x + row[1] * p.y + row[2] * p.z;
  }
  // Column a and b turned by the angle (in key-frame units, as drawn).
  void Rotate(int32_t a, int32_t b, double sa, uint32_t units) {
    const double angle = double(units) * 2 * kPi / 1024, s = std::sin(angle) * sa, c = std::cos(angle);
    for (auto& row : m) {
      const double ea = row[a], eb = row[b];
      row[a] = c * ea - s * eb;
      row[b] = s * ea + c * eb;
    }
  }
  void Turn3(const Turn& t) {
    Rotate(0, 2, 1, TurnUnits(t.y));    // x toward z
    Rotate(1, 2, -1, TurnUnits(t.x));   // y toward z: what hangs swings forward
    Rotate(0, 1, -1, TurnUnits(t.z));   // x toward y
  }
  Point3 Apply(int32_t x, int32_t y, int32_t z) const {
    int32_t out[3];
    for (int32_t r = 0; r < 3; ++r) out[r] = int32_t(std::lround(m[r][0] * x + m[r][1] * y + m[r][2] * z + m[r][3]));
    return {out[0], out[1], out[2]};
  }
};

level_writer::ModelPlan* ModelRecord(LevelPlan& plan, int32_t object) {
  for (auto& m : plan.models)
    if (m.object == object) return &m;
  return nullptr;
}

// The bounds of a posed figure: x, y, z min and max.
std::array<int16_t, 6> PoseBounds(const Figure& figure, const Pose& pose) {
  int32_t lo[3] = {1 << 20, 1 << 20, 1 << 20}, hi[3] = {-(1 << 20), -(1 << 20), -(1 << 20)};
  std::vector<Frame3> pushed;
  Frame3 at;
  for (size_t i = 0; i < figure.size(); ++i) {
    const FigurePart& part = figure[i];
    if (i == 0) {
      at.Translate(pose.root);
    } else {
      if ((part.bone_flags & kPop) && !pushed.empty()) at = pushed.back(), pushed.pop_back();
      if (part.bone_flags & kPush) pushed.push_back(at);
      at.Translate(part.joint);
    }
    at.Turn3(pose.turns[i]);
    for (const FlatBox& b : part.boxes) {
      for (int32_t c = 0; c < 8; ++c) {
        const Point3 p = at.Apply(c & 1 ? b.x1 : b.x0, c & 2 ? b.y1 : b.y0, c & 4 ? b.z1 : b.z0);
        const int32_t v[3] = {p.x, p.y, p.z};
        for (int32_t k = 0; k < 3; ++k) lo[k] = std::min(lo[k], v[k]), hi[k] = std::max(hi[k], v[k]);
      }
    }
  }
  return {int16_t(lo[0]), int16_t(hi[0]), int16_t(lo[1]), int16_t(hi[1]), int16_t(lo[2]), int16_t(hi[2])};
}

double Ease(double t) { return t <= 0 ? 0 : t >= 1 ? 1 : (1 - std::cos(t * kPi)) / 2; }
// `from` to `to` as t goes from t0 to t1, eased at both ends.
double Between(double t, double t0, double t1, double from, double to) {
  return from + (to - from) * Ease((t - t0) / (t1 - t0));
}
double Wave(double t, double cycles = 1) { return std::sin(2 * kPi * t * cycles); }

// ---- The leaper ----

// Colours of the levels' palette: the wood ramp's browns for its fur, the
// sand ramp's pale for its muzzle and belly, and single colours (a near
// black for noses and eyes).
constexpr int16_t kFur = 182, kDarkFur = 171, kPale = 213, kBlack = 33, kEye = 51, kMouth = 48;

// Its parts; facing +z, its right is +x.
enum BeastPart : int32_t {
  kTorso,
  kFrontRightUpper,
  kFrontRightLower,
  kFrontLeftUpper,
  kFrontLeftLower,
  kNeck,
  kHead,
  kJaw,
  kHindRightUpper,
  kHindRightLower,
  kHindLeftUpper,
  kHindLeftLower,
  kTail1,
  kTail2,
  kTail3,
  kBeastParts
};
// Its root (the middle of its body) stands this high: a hind leg is 260
// long from a joint 5 below it (a foreleg 255 from 10 below).
constexpr int32_t kStandHeight = 265, kLegJoint = 5, kLegLength = 260;

// Its body.
Figure LeaperFigure() {
  const std::vector<FlatBox> upper_front = {{-20, -12, -24, 20, 130, 22, kFur}};
  const std::vector<FlatBox> lower_front = {{-16, 0, -16, 16, 108, 16, kFur}, {-20, 100, -22, 20, 125, 38, kDarkFur}};
  const std::vector<FlatBox> upper_hind = {{-24, -22, -40, 24, 125, 30, kFur}};
  const std::vector<FlatBox> lower_hind = {{-16, 0, -16, 16, 110, 16, kFur}, {-20, 105, -22, 20, 135, 36, kDarkFur}};
  return {
      {0,
       {},
       {{-70, -60, -165, 70, 55, 150, kFur},
        {-48, -72, -150, 48, -60, 135, kDarkFur},
        {-50, 55, -110, 50, 62, 105, kPale}}},
      {kPush, {42, 10, 108}, upper_front},
      {0, {0, 130, 0}, lower_front},
      {kPop | kPush, {-42, 10, 108}, upper_front},
      {0, {0, 130, 0}, lower_front},
      {kPop | kPush, {0, -30, 120}, {{-32, -85, -30, 32, 25, 50, kFur}, {-38, -70, -36, 38, -10, 10, kDarkFur}}},
      {0,
       {0, -60, 35},
       {{-44, -44, -35, 44, 28, 62, kFur},
        {-24, -20, 62, 24, 22, 158, kPale},
        {-12, -24, 150, 12, -8, 172, kBlack},
        {20, -34, 54, 40, -16, 72, kEye},
        {-40, -34, 54, -20, -16, 72, kEye},
        {14, -76, -26, 40, -44, 2, kDarkFur},
        {-40, -76, -26, -14, -44, 2, kDarkFur}}},
      {0, {0, 22, 62}, {{-22, 0, 0, 22, 18, 92, kPale}, {-17, -4, 6, 17, 0, 86, kMouth}}},
      {kPop | kPush, {45, 5, -132}, upper_hind},
      {0, {0, 125, 0}, lower_hind},
      {kPop | kPush, {-45, 5, -132}, upper_hind},
      {0, {0, 125, 0}, lower_hind},
      {kPop, {0, -40, -160}, {{-16, -16, -95, 16, 16, 0, kFur}}},
      {0, {0, 0, -95}, {{-18, -18, -85, 18, 18, 0, kFur}}},
      {0, {0, 0, -85}, {{-20, -20, -70, 20, 20, 0, kDarkFur}}},
  };
}

// How the leaper holds itself: angles in degrees (positive x swings a leg
// forward and lifts the nose).
struct Stance {
  double height = kStandHeight;   // of the root above the floor
  double forward = 0;             // the root's shift along its facing
  double pitch = 0, roll = 0;     // of the body
  double front[2][2] = {};        // right, left: upper, lower
  double hind[2][2] = {};
  double neck = 0, head = 0, head_yaw = 0, jaw = 0;
  double tail[3] = {50, 20, 10};
  double tail_yaw = 0;
};

Pose PoseOf(const Stance& s) {
  Pose p;
  p.root = {0, -int32_t(std::lround(s.height)), int32_t(std::lround(s.forward))};
  p.turns.resize(kBeastParts);
  p.turns[kTorso] = {s.pitch, 0, s.roll};
  for (int32_t side = 0; side < 2; ++side) {
    p.turns[size_t(kFrontRightUpper + 2 * side)].x = s.front[side][0];
    p.turns[size_t(kFrontRightLower + 2 * side)].x = s.front[side][1];
    p.turns[size_t(kHindRightUpper + 2 * side)].x = s.hind[side][0];
    p.turns[size_t(kHindRightLower + 2 * side)].x = s.hind[side][1];
  }
  p.turns[kNeck].x = s.neck;
  p.turns[kHead] = {s.head, s.head_yaw, 0};
  p.turns[kJaw].x = s.jaw;
  p.turns[kTail1] = {s.tail[0], s.tail_yaw, 0};
  p.turns[kTail2].x = s.tail[1];
  p.turns[kTail3].x = s.tail[2];
  return p;
}

// Legs bent at `bend` degrees: the upper part forward, the lower back (the
// hind legs the other way), the body lowered so the paws stay down.
void Bend(Stance& s, double bend) {
  for (int32_t side = 0; side < 2; ++side) {
    s.front[side][0] = bend, s.front[side][1] = -2 * bend;
    s.hind[side][0] = -bend, s.hind[side][1] = 2 * bend;
  }
  s.height = kLegJoint + kLegLength * std::cos(bend * kPi / 180);
}

// A stride: each leg swings `swing` degrees to and fro, lifting its paw as
// it comes forward; in a walk the legs of one diagonal go together, in a
// run the front pair against the hind pair.
void Stride(Stance& s, double t, double swing, bool gallop) {
  const double phase[4] = {0, gallop ? 0.0 : 0.5, 0.5, gallop ? 0.5 : 0.0};   // front right, left; hind right, left
  for (int32_t leg = 0; leg < 4; ++leg) {
    const double u = t + phase[leg];
    const double lift = 0.6 * swing * std::max(0.0, Wave(u + 0.25));
    double* l = leg < 2 ? s.front[leg] : s.hind[leg - 2];
    l[0] = swing * Wave(u);
    l[1] = leg < 2 ? -lift : lift;
  }
  s.tail_yaw = 10 * Wave(t);
}

// At rest it sits: haunches down, forelegs straight, looking about.
Stance Resting(double t) {
  Stance s;
  s.height = 200;
  s.pitch = 35;
  for (int32_t side = 0; side < 2; ++side) {
    s.front[side][0] = -35, s.front[side][1] = 0;
    s.hind[side][0] = 25, s.hind[side][1] = -125;
  }
  s.neck = -20 + 3 * Wave(t, 2);
  s.head = -15;
  s.head_yaw = 20 * Wave(t);
  s.tail[0] = 40, s.tail[1] = -40, s.tail[2] = -20;
  s.tail_yaw = 20 + 6 * Wave(t, 3);
  return s;
}

// Its death: the legs give, it falls on its right side (`side` +1) or its
// left (-1) and lies still, its head on the floor and its jaw slack.
Stance Dying(double t, double side, bool head_back) {
  Stance s;
  Bend(s, Between(t, 0, 0.35, 0, 35));
  s.roll = side * Between(t, 0.3, 0.8, 0, 90);
  s.height = Between(t, 0.3, 0.8, s.height, 72);
  const double straighten = Between(t, 0.45, 0.9, 1, 0);
  for (int32_t leg = 0; leg < 2; ++leg) {
    s.front[leg][0] = s.front[leg][0] * straighten + 20 * (1 - straighten);
    s.front[leg][1] *= straighten;
    s.hind[leg][0] = s.hind[leg][0] * straighten - 25 * (1 - straighten);
    s.hind[leg][1] *= straighten;
  }
  s.neck = Between(t, 0.2, 0.9, 0, head_back ? 35 : -25);
  s.head = Between(t, 0.2, 0.9, 0, head_back ? 20 : -15);
  s.jaw = Between(t, 0.5, 1, 0, -18);
  s.tail[0] = Between(t, 0.4, 1, 50, 70);
  s.tail[1] = Between(t, 0.4, 1, 20, -40);
  s.tail[2] = Between(t, 0.4, 1, 10, -20);
  return s;
}

// The stance of each of its animations, by its state.
Stance LeaperStance(int16_t state, int32_t offset, double t) {
  Stance s;
  switch (state) {
    case 8:   // rest
      return Resting(t);
    case 1:   // stand: the tail swings
      s.tail_yaw = 14 * Wave(t);
      s.neck = 2 * Wave(t);
      return s;
    case 2:   // walk
      Stride(s, t, 22, false);
      s.neck = -6;
      return s;
    case 3:   // run
      Stride(s, t, 38, true);
      s.pitch = 5 * Wave(t);
      s.height = kStandHeight - 10 + 12 * Wave(t + 0.25);
      s.neck = -12, s.head = 8;
      s.tail[0] = 25;
      return s;
    case 5:   // stalk: low, head down, slow steps
      Bend(s, 35);
      Stride(s, t, 12, false);
      for (auto& leg : s.front) leg[0] += 35, leg[1] -= 70;
      for (auto& leg : s.hind) leg[0] -= 35, leg[1] += 70;
      s.neck = -30, s.head = 18;
      s.tail[0] = 70;
      return s;
    case 6:   // leap: stretched out, front paws and jaws first
      s.height = kStandHeight + 60 * std::sin(t * kPi);
      s.pitch = Between(t, 0, 0.5, 12, -8);
      for (int32_t side = 0; side < 2; ++side) {
        s.front[side][0] = 70, s.front[side][1] = -20;
        s.hind[side][0] = -65, s.hind[side][1] = 30;
      }
      s.neck = -10, s.head = 10, s.jaw = -28;
      s.tail[0] = 10, s.tail[1] = 5, s.tail[2] = 5;
      return s;
    case 7:   // howl: head thrown up, jaws open
      s.neck = 35 * std::sin(t * kPi), s.head = 30 * std::sin(t * kPi);
      s.jaw = -30 * std::sin(t * kPi);
      return s;
    case 9:   // crouch
      Bend(s, 45);
      s.neck = -32, s.head = 20;
      s.tail[0] = 75;
      return s;
    case 12:   // bite: a lunge and a snap
      Bend(s, 30);
      s.forward = 40 * std::sin(t * kPi);
      s.neck = -30 - 15 * std::sin(t * kPi), s.head = 22;
      s.jaw = t < 0.5 ? Between(t, 0, 0.4, 0, -38) : Between(t, 0.5, 0.7, -38, 0);
      return s;
    case 11:   // death: three ways to fall
      return Dying(t, offset == 21 ? -1 : 1, offset == 22);
    default:
      return s;
  }
}

// ---- Vessa's poses ----

// The player kit's figure as the drawing hangs it: the hips at the root;
// each leg's thigh, shin and foot from the hips; the torso from the hips;
// each arm's upper part, forearm and hand, and the head, from the torso.
namespace her {
enum Mesh : int32_t {
  kHips,
  kLeftThigh,
  kLeftShin,
  kLeftFoot,
  kRightThigh,
  kRightShin,
  kRightFoot,
  kTorso,
  kRightUpperArm,
  kRightForearm,
  kRightHand,
  kLeftUpperArm,
  kLeftForearm,
  kLeftHand,
  kHead,
};
constexpr int32_t kParent[kPlayerBodyMeshCount] = {-1, 0, 1, 2, 0, 4, 5, 0, 7, 8, 9, 7, 11, 12, 7};
// Her figure: each part's box in its own frame (x, y, z min and max; up is
// -y, she faces +z, a limb hangs down +y from its joint), and each part's
// joint on its parent's. A wall she moves toward stops her middle her
// radius (100) from it, and the figure keeps within a little of that: her
// stand keeps all of her within 106 of her middle, her arms hanging close
// beside her torso. The player kit's figure was broader: its arms hung
// 135 out, well into a wall beside her.
using Box = std::array<int16_t, 6>;
constexpr Box kThigh{-30, 0, -32, 30, 190, 32}, kShin{-26, 0, -27, 26, 190, 27}, kFoot{-26, 0, -32, 26, 40, 56};
constexpr Box kUpperArm{-19, 0, -19, 19, 130, 19}, kForearm{-17, 0, -17, 17, 120, 17}, kHand{-16, 0, -16, 16, 60, 16};
// clang-format off
constexpr std::array<Box, kPlayerBodyMeshCount> kBoxes = {{
    {-62, -40, -48, 62, 60, 48},    // hips
    kThigh, kShin, kFoot,           // left leg
    kThigh, kShin, kFoot,           // right leg
    {-66, -230, -50, 66, 0, 50},    // torso
    kUpperArm, kForearm, kHand,     // right arm
    kUpperArm, kForearm, kHand,     // left arm
    {-50, -120, -50, 50, 0, 50},    // head
}};
constexpr std::array<Point3, kPlayerBodyMeshCount> kJoints = {{
    {0, 0, 0},                                   // hips: the root
    {40, 40, 0},    {0, 190, 0}, {0, 190, 0},    // left leg
    {-40, 40, 0},   {0, 190, 0}, {0, 190, 0},    // right leg
    {0, -30, 0},                                 // torso
    {-85, -210, 0}, {0, 130, 0}, {0, 120, 0},    // right arm
    {85, -210, 0},  {0, 130, 0}, {0, 120, 0},    // left arm
    {0, -235, 0},                                // head
}};
// clang-format on
// Her stand: the root's height, and how far her soles are below it (her
// foot boxes, 40 deep from the ankle, reach 32 past the heel and 56 to the
// toes).
constexpr int32_t kStandRootY = -450;
constexpr double kFootBox[6] = {kFoot[0], kFoot[1], kFoot[2], kFoot[3], kFoot[4], kFoot[5]};
// A hand is 32 thick and 60 long from the wrist; its middle is half way.
constexpr double kHandHalf = kHand[5], kHandLength = kHand[4];
// Words of a key frame: its bounds' y and z (min and max), the root's
// height and its offset along her heading, the first packed rotation.
constexpr int32_t kFrameWords = 10 + 2 * kPlayerBodyMeshCount, kBoundsYWord = 2, kBoundsZWord = 4, kRootYWord = 7,
                  kRootZWord = 8, kTurnsWord = 10;
}   // namespace her

// A point or a direction in her frame (she faces +z; up is -y).
struct V3d {
  double x = 0, y = 0, z = 0;
};
V3d operator+(V3d a, V3d b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3d operator-(V3d a, V3d b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3d operator*(double s, V3d a) { return {s * a.x, s * a.y, s * a.z}; }
double Dot(V3d a, V3d b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3d Cross(V3d a, V3d b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Length(V3d a) { return std::sqrt(Dot(a, a)); }
V3d Unit(V3d a) { return (1 / Length(a)) * a; }
V3d Lerp(V3d a, V3d b, double t) { return a + t * (b - a); }
V3d Origin(const Frame3& f) { return {f.m[0][3], f.m[1][3], f.m[2][3]}; }
V3d Axis(const Frame3& f, int32_t c) { return {f.m[0][c], f.m[1][c], f.m[2][c]}; }
V3d At(const Frame3& f, V3d p) { return Origin(f) + p.x * Axis(f, 0) + p.y * Axis(f, 1) + p.z * Axis(f, 2); }
double Degrees(double radians) { return radians * 180 / kPi; }

// Her bones from the plan: each mesh's joint offset from its parent's.
using HerBones = std::array<Point3, kPlayerBodyMeshCount>;
HerBones BonesOfHer(const LevelPlan& plan) {
  for (const level_writer::ModelPlan& m : plan.models) {
    if (m.object != kObjPlayer) continue;
    HerBones bones{};
    for (size_t i = 1; i < bones.size(); ++i) {
      const int32_t* b = &plan.bones[size_t(m.bone_index) + 4 * (i - 1)];
      bones[i] = {b[1], b[2], b[3]};
    }
    return bones;
  }
  throw std::logic_error("the plan has no player model");
}

// One key frame of hers: the root's height and every mesh's turn; where a
// move places her along her heading, her root's offset along it (unset
// keeps the key frame's).
struct HerPose {
  int32_t root_y = her::kStandRootY;
  std::array<Turn, kPlayerBodyMeshCount> turns{};
  std::optional<double> along;
};

// Every mesh's frame in hers (the root's offset across and along left out).
std::array<Frame3, kPlayerBodyMeshCount> Posed(const HerBones& bones, const HerPose& pose) {
  std::array<Frame3, kPlayerBodyMeshCount> f{};
  f[0].Translate({0, pose.root_y, 0});
  f[0].Turn3(pose.turns[0]);
  for (size_t i = 1; i < f.size(); ++i) {
    f[i] = f[size_t(her::kParent[i])];
    f[i].Translate(bones[i]);
    f[i].Turn3(pose.turns[i]);
  }
  return f;
}

// The turn that lays a part hung from `parent`'s frame along `along` (its
// +y, down the limb) with its +z side toward `front`.
Turn Orient(const Frame3& parent, V3d along, V3d front) {
  const V3d y = Unit(along);
  V3d z = front - Dot(front, y) * y;
  if (Length(z) < 1e-6) z = Cross(Axis(parent, 0), y);
  z = Unit(z);
  const V3d d[3] = {Cross(y, z), y, z};
  // The turn's matrix in the parent's frame: y, then x, then z turned.
  double r[3][3];
  for (int32_t i = 0; i < 3; ++i)
    for (int32_t j = 0; j < 3; ++j) r[i][j] = Dot(Axis(parent, i), d[j]);
  const double cos_x = std::hypot(r[1][0], r[1][1]);
  Turn t;
  t.x = Degrees(std::atan2(-r[1][2], cos_x));
  if (cos_x > 1e-6) {
    t.y = Degrees(std::atan2(r[0][2], r[2][2]));
    t.z = Degrees(std::atan2(r[1][0], r[1][1]));
  } else {
    t.y = Degrees(std::atan2(-r[2][0], r[0][0]));
  }
  return t;
}

// Turns the arm whose upper part is mesh `upper` so that its wrist comes
// to `wrist` (or as near as the arm reaches), its elbow bent toward `pole`,
// and its hand lies along `along` with its +z side toward `front`. Each
// part keeps the side it showed in `before` turned the way it was, so
// that the key frames' blend between them turns no part about itself.
void Reach(const HerBones& bones, HerPose& pose, const HerPose& before, int32_t upper, V3d wrist, V3d pole, V3d along,
           V3d front) {
  const size_t u = size_t(upper);
  const std::array<Frame3, kPlayerBodyMeshCount> was = Posed(bones, before);
  Frame3 at = Posed(bones, pose)[size_t(her::kParent[u])];
  at.Translate(bones[u]);
  const V3d shoulder = Origin(at);
  const double a = bones[u + 1].y, b = bones[u + 2].y;
  const V3d to = wrist - shoulder;
  const double reach = std::clamp(Length(to), std::abs(a - b) + 1, a + b - 1);
  const V3d n = Unit(to);
  const double cos_a = (a * a + reach * reach - b * b) / (2 * a * reach);
  const V3d bend = Unit(pole - Dot(pole, n) * n);
  const V3d elbow = shoulder + a * (cos_a * n + std::sqrt(1 - cos_a * cos_a) * bend);
  pose.turns[u] = Orient(at, elbow - shoulder, Axis(was[u], 2));
  at.Turn3(pose.turns[u]);
  at.Translate(bones[u + 1]);
  pose.turns[u + 1] = Orient(at, shoulder + reach * n - Origin(at), Axis(was[u + 1], 2));
  at.Turn3(pose.turns[u + 1]);
  at.Translate(bones[u + 2]);
  pose.turns[u + 2] = Orient(at, along, front);
}

// Where her shoulder (the joint of upper arm `upper`) is in a pose.
V3d Shoulder(const HerBones& bones, const HerPose& pose, int32_t upper) {
  Frame3 at = Posed(bones, pose)[size_t(her::kParent[upper])];
  at.Translate(bones[size_t(upper)]);
  return Origin(at);
}

// How she holds her body, apart from her arms (degrees; positive x turns
// swing what hangs below a joint forward): her hips tilted by `lean`
// (positive leans her back), her torso by `bend` more and her head by
// `nod` more; each leg's thigh (left, right) swung `thigh` forward from
// her hips and its shin `knee` back from it, the foot flat.
struct Body {
  double lean = 0, bend = 0, nod = 0;
  double thigh[2] = {}, knee[2] = {};
};

Body Mix(const Body& a, const Body& b, double t) {
  auto mix = [t](double x, double y) { return x + (y - x) * t; };
  Body m{mix(a.lean, b.lean), mix(a.bend, b.bend), mix(a.nod, b.nod), {}, {}};
  for (int32_t side = 0; side < 2; ++side)
    m.thigh[side] = mix(a.thigh[side], b.thigh[side]), m.knee[side] = mix(a.knee[side], b.knee[side]);
  return m;
}

// How far below the root her lower sole is in a pose.
double SoleDepth(const HerBones& bones, const HerPose& pose) {
  const std::array<Frame3, kPlayerBodyMeshCount> f = Posed(bones, pose);
  double deepest = -1e9;
  for (int32_t foot : {her::kLeftFoot, her::kRightFoot})
    for (int32_t c = 0; c < 8; ++c) {
      const double* b = her::kFootBox;
      const V3d corner{c & 1 ? b[3] : b[0], c & 2 ? b[4] : b[1], c & 4 ? b[5] : b[2]};
      deepest = std::max(deepest, At(f[size_t(foot)], corner).y - pose.root_y);
    }
  return deepest;
}

// Her pose with `body`, her arms hanging, her lower sole where her stand
// has it.
HerPose PoseBody(const HerBones& bones, const Body& body) {
  HerPose p;
  p.turns[her::kHips].x = body.lean;
  p.turns[her::kTorso].x = body.bend;
  p.turns[her::kHead].x = body.nod;
  for (int32_t side = 0; side < 2; ++side) {
    const size_t thigh = size_t(side == 0 ? her::kLeftThigh : her::kRightThigh);
    p.turns[thigh].x = body.thigh[side];
    p.turns[thigh + 1].x = -body.knee[side];
    p.turns[thigh + 2].x = -(body.lean + body.thigh[side] - body.knee[side]);
  }
  const double stand = SoleDepth(bones, HerPose{});
  p.root_y = int32_t(std::lround(her::kStandRootY + stand - SoleDepth(bones, p)));
  return p;
}

// The animation that the player kit has in `state`.
int16_t PlayerAnimOf(int16_t state) {
  for (const player_kit::KitAnim& a : player_kit::KitAnims())
    if (a.state == state) return a.number;
  throw std::logic_error("the player kit has no animation in state " + std::to_string(state));
}

// Gives her animation `anim` the pose `pose`(frame, the key before) at
// each of its key frames: their root heights and turns, and their root
// offsets along where a pose places her; their bounds and root offsets
// across stay as they are. `before` is the pose she comes from (her stand
// unless given); returns the last key's.
HerPose PoseHer(LevelPlan& plan, int16_t anim, const std::function<HerPose(double, const HerPose&)>& pose,
                HerPose before = {}) {
  const level_writer::AnimPlan& a = plan.anims[size_t(anim)];
  const int32_t keys = (a.last_frame - a.first_frame) / a.interval + 2;
  for (int32_t k = 0; k < keys; ++k) {
    const HerPose p = pose(double(k * a.interval), before);
    const size_t at = size_t(a.frame_offset / 2 + k * her::kFrameWords);
    plan.frames[at + her::kRootYWord] = int16_t(p.root_y);
    if (p.along) plan.frames[at + her::kRootZWord] = int16_t(std::lround(*p.along));
    for (size_t i = 0; i < p.turns.size(); ++i) {
      const uint32_t packed = Packed(p.turns[i]);
      plan.frames[at + her::kTurnsWord + 2 * i] = int16_t(packed & 0xffff);
      plan.frames[at + her::kTurnsWord + 2 * i + 1] = int16_t(packed >> 16);
    }
    before = p;
  }
  return before;
}

// ---- Her hands on the block ----

// The grip puts her this far before the block's face; her hands rest on it
// a few units short of it (a renderer that sorts faces by depth draws a
// hand that touches a face behind it).
constexpr double kBlockFace = 100, kHandsOffTheFace = 8;
// The frames of the grip in which she reaches from her stand to the block;
// she holds it from then on (the push or the pull starts from frame 11 of
// the grip).
constexpr double kGripReach = 10;
// Her stance: holding the block, leaning into a push (the face before her
// leaves her shoulders little room to come forward: her legs brace behind
// her) and back from a pull.
constexpr Body kHoldBody{0, -1, 1, {-3, -3}, {10, 10}};
constexpr Body kPushBody{-4, -3, 7, {-10, -10}, {26, 26}};
constexpr Body kPullBody{7, 12, -12, {-18, -18}, {22, 22}};
// A move steps her along with the block: four steps in its 32 frames.
constexpr double kStepFrames = 16, kStepSwing = 16, kStepLift = 24;

// Her arms, `s` of the way from hanging at her sides (0) to her hands flat
// on the block's face (1): her hands come up turning palm forward, and
// only near the end forward onto the face, so that no hand passes into it.
void HandsToTheBlock(const HerBones& bones, HerPose& pose, const HerPose& before, double s, double face = kBlockFace) {
  for (int32_t upper : {her::kRightUpperArm, her::kLeftUpperArm}) {
    const V3d shoulder = Shoulder(bones, pose, upper);
    const double out = shoulder.x < 0 ? -1 : 1;
    const double arm = bones[size_t(upper + 1)].y + bones[size_t(upper + 2)].y;
    const V3d hanging = shoulder + V3d{0, arm, 0};
    // A hand's breadth apart on the face, 100 out from her middle each.
    const V3d on_face{100 * out, shoulder.y + 60, face - her::kHandHalf - kHandsOffTheFace};
    const V3d wrist{hanging.x + (on_face.x - hanging.x) * s, hanging.y + (on_face.y - hanging.y) * s,
                    hanging.z + (on_face.z - hanging.z) * s * s * s};
    const double turn = kPi * s;   // the hand, from hanging down to pointing up
    Reach(bones, pose, before, upper, wrist, {0.6 * out, 1, -0.3}, {0, std::cos(turn), std::sin(turn)},
          {0, -std::sin(turn), std::cos(turn)});
  }
}

// Where the block's face is ahead of her root at `frame` of a move (`way`
// +1 a push, -1 a pull): the block slides its first step in the frame she
// starts the move, and her root, as her key frames carry it, a step behind
// it until the block stops.
double FaceInMove(double frame, int32_t way) {
  const double steps = action_kit::kBlockMoveFrames, step = action_kit::kBlockSpeed;
  return kBlockFace + way * step * (std::min(frame + 1, steps) - std::min(frame, steps));
}
// Where her hands meet the face at each of `keys` key frames `interval`
// apart of a move: at the face where the key frame stands, but between
// key frames their blend must keep out of the block too. As the block
// stops a step ahead of her root, a pair of key frames that the face
// comes toward her between is drawn back as far as the blend between them
// goes into it, the two alike.
std::vector<double> FacesAtKeys(int32_t keys, int32_t way, int32_t interval) {
  std::vector<double> at;
  for (int32_t k = 0; k < keys; ++k) at.push_back(FaceInMove(k * interval, way));
  for (int32_t k = 0; k + 1 < keys; ++k) {
    for (int32_t f = 1; f < interval; ++f) {
      const double t = double(f) / interval;
      const double over = at[size_t(k)] * (1 - t) + at[size_t(k + 1)] * t - FaceInMove(k * interval + f, way);
      if (over > 0) at[size_t(k)] -= over, at[size_t(k + 1)] -= over;
    }
  }
  return at;
}

// Her body through a move of the block (`way` +1 a push, -1 a pull) at
// `frame`: she leans into it as it starts to slide and steps with it.
Body MovingBody(double frame, int32_t way) {
  const double moving = action_kit::kBlockMoveFrames;
  const double lean = Between(frame, 0, 6, 0, 1) - Between(frame, moving, moving + 8, 0, 1);
  Body b = Mix(kHoldBody, way > 0 ? kPushBody : kPullBody, lean);
  const double stride = Between(frame, 0, 4, 0, 1) - Between(frame, moving - 4, moving, 0, 1);
  const double phase = 2 * kPi * frame / kStepFrames;
  for (int32_t side = 0; side < 2; ++side) {
    const double sign = side == 0 ? 1 : -1;   // the left leg steps first
    b.thigh[side] += sign * stride * kStepSwing * std::sin(phase);
    // The leg that swings along her way lifts its foot.
    b.knee[side] += stride * kStepLift * std::max(0.0, sign * way * std::cos(phase));
  }
  return b;
}

// ---- The lever ----

// Frames of the lever's throws, and the frames within them (and within her
// pull) in which the handle swings.
constexpr int16_t kLeverThrowFrames = 30;
constexpr int16_t kHandleSwingFrom = 14, kHandleSwingTo = 28;

constexpr int16_t kPlateColour = 34, kHubColour = 33, kShaftColour = 52, kGripColour = 48;
// Levers, keyholes and puzzle holes stand at the centre of the sector
// before their wall, facing it: the wall's face is half a sector ahead of
// their origin, and she stops against the wall her radius off it.
constexpr double kHerRadius = 100, kHerStand = kWallFace - kHerRadius;
// The lever's handle turns on a hub that stands out from a plate on the
// wall before her right shoulder, and swings across the wall's face (not
// out from it, where she stands): up and out to her right when off, down
// and out when on. Its grip is at her right hand's reach from where she
// stands, out beside her body.
constexpr int16_t kLeverX = -170, kPivotY = -720, kPivotZ = 466;
constexpr int16_t kGripFrom = 150, kGripTo = 200;   // along the handle from the hub
// The handle's swing out from straight up: off and on.
constexpr double kHandleOff = 25, kHandleOn = 155;
const Figure& LeverFigure() {
  static const Figure figure = {
      {0,
       {},
       {{kLeverX - 60, -800, 492, kLeverX + 60, -640, 512, kPlateColour},
        {kLeverX - 14, kPivotY - 14, kPivotZ + 10, kLeverX + 14, kPivotY + 14, 492, kHubColour}}},
      {0,
       {kLeverX, kPivotY, kPivotZ},
       {{-26, -26, -18, 26, 26, 12, kHubColour},
        {-10, -kGripFrom - 5, -10, 10, 0, 10, kShaftColour},
        {-22, -kGripTo, -22, 22, -kGripFrom, 22, kGripColour}}},
  };
  return figure;
}

// The handle swung `swing` degrees out from straight up (a turn that lays
// its +x, toward her left, down: the handle goes out to her right).
Pose LeverPose(double swing) {
  Pose p;
  p.turns = {Turn{}, Turn{0, 0, -swing}};
  return p;
}

// The middle of the handle's grip, swung `swing` degrees, in her frame as
// she stands against the wall before the lever.
V3d GripAt(double swing) {
  const double r = (kGripFrom + kGripTo) / 2.0, a = swing * kPi / 180;
  return {kLeverX - r * std::sin(a), kPivotY - r * std::cos(a), kPivotZ - kHerStand};
}

// The handle's swing at `frame` of a throw from `from` to `to`.
double SwingAt(double frame, double from, double to) {
  return Between(frame, kHandleSwingFrom, kHandleSwingTo, from, to);
}

// Her right hand's middle at `frame` of her pull from `from` to `to`: up
// from her side to the grip, with it through the throw, and down again.
// It holds the grip on its near side, between it and her.
constexpr double kHoldShort = 16;
V3d RightHandInPull(const V3d& hanging, double frame, double from, double to) {
  const V3d held = GripAt(SwingAt(frame, from, to)) + V3d{0, 0, -kHoldShort};
  if (frame < kHandleSwingFrom) return Lerp(hanging, held, Between(frame, 0, kHandleSwingFrom - 2, 0, 1));
  if (frame <= kHandleSwingTo) return held;
  return Lerp(held, hanging, Between(frame, kHandleSwingTo, kHandleSwingTo + 12, 0, 1));
}

// Her right hand's middle at `target`, the hand along her arm's line from
// the shoulder, the elbow down.
void RightHandAt(const HerBones& bones, HerPose& pose, const HerPose& before, V3d target) {
  const V3d shoulder = Shoulder(bones, pose, her::kRightUpperArm);
  const V3d along = Unit(target - shoulder);
  const std::array<Frame3, kPlayerBodyMeshCount> was = Posed(bones, before);
  Reach(bones, pose, before, her::kRightUpperArm, target - (her::kHandLength / 2) * along, {-0.3, 1, -0.3}, along,
        Axis(was[her::kRightHand], 2));
}

// ---- The keyhole and the puzzle hole ----

// She works each from her stand this far from its origin; its plate's
// face (the key's hole, the piece's recess) is in the middle of it across,
// at this height.
struct Hole {
  double stand, face, height;
};
constexpr Hole HoleIn(double stand, const WallPlate& plate) {
  return {stand, double(kWallFace - plate.depth), kPlateFoot - plate.height / 2.0};
}
constexpr Hole kKeyhole = HoleIn(362, kKeyholePlate), kPuzzleHole = HoleIn(327, kSocketPlate);
// Her right hand up to the plate, fingers first, a few units short of its
// face; turned a quarter (the key) while there; and down again.
constexpr double kHoleReach = 14, kHoleLetGo = 26, kHoleTurnFrom = 16, kHoleTurnTo = 22;

// ---- Her moves ----

// Her meshes' box corners, as her model in the plan has them.
using HerCorners = std::array<std::array<V3d, 8>, kPlayerBodyMeshCount>;
HerCorners CornersOfHer(const LevelPlan& plan) {
  for (const level_writer::ModelPlan& m : plan.models) {
    if (m.object != kObjPlayer) continue;
    HerCorners corners{};
    for (size_t i = 0; i < corners.size(); ++i) {
      // A mesh's words: its sphere and flags, its count of vertices, then
      // each vertex's x, y and z.
      const int16_t* w = &plan.mesh_words[size_t(plan.mesh_pointers[size_t(m.first_mesh) + i] / 2)];
      if (w[5] != 8) throw std::logic_error("her meshes are boxes");
      for (size_t c = 0; c < 8; ++c) corners[i][c] = {double(w[6 + 3 * c]), double(w[7 + 3 * c]), double(w[8 + 3 * c])};
    }
    return corners;
  }
  throw std::logic_error("the plan has no player model");
}

// Her bones and the boxes on them.
struct HerBuild {
  HerBones bones;
  HerCorners corners;
};

// How high the top (least y) and the bottom of her figure are in a pose.
struct Heights {
  double top = 1e9, bottom = -1e9;
};
Heights HeightsOf(const HerBuild& her, const HerPose& pose) {
  const std::array<Frame3, kPlayerBodyMeshCount> f = Posed(her.bones, pose);
  Heights h;
  for (size_t i = 0; i < f.size(); ++i)
    for (const V3d& c : her.corners[i]) {
      const double y = At(f[i], c).y;
      h.top = std::min(h.top, y), h.bottom = std::max(h.bottom, y);
    }
  return h;
}

// `pose` raised or lowered by its root's height so that its lowest point
// is where her stand has her soles: she stands, crouches, kneels or rolls
// on the floor.
HerPose OnTheFloor(const HerBuild& her, HerPose pose) {
  pose.root_y += int32_t(std::lround(HeightsOf(her, HerPose{}).bottom - HeightsOf(her, pose).bottom));
  return pose;
}
// `pose` with the middle of its height at `y`.
HerPose MiddleAt(const HerBuild& her, HerPose pose, double y) {
  const Heights h = HeightsOf(her, pose);
  pose.root_y += int32_t(std::lround(y - (h.top + h.bottom) / 2));
  return pose;
}
// `pose` with her neck (her head's joint) at `y`.
HerPose NeckAt(const HerBuild& her, HerPose pose, double y) {
  pose.root_y += int32_t(std::lround(y - Origin(Posed(her.bones, pose)[her::kHead]).y));
  return pose;
}

// How she holds each part, in degrees: her hips' turn (x leans her back,
// as a part's positive x turn swings forward what hangs below its joint),
// her torso's from her hips, her head's nod (back), turn (toward +x) and
// tilt (laying +x down); for each leg (left, right) the thigh swung forward
// and out from her side, the knee bent back and the foot turned up; for
// each arm the upper part swung forward and raised out from her side, the
// elbow bent forward and the hand turned forward.
struct Limbs {
  Turn hips, torso;
  double nod = 0, look = 0, tilt = 0;
  struct Leg {
    double thigh = 0, spread = 0, knee = 0, ankle = 0;
  };
  struct Arm {
    double swing = 0, out = 0, elbow = 0, wrist = 0;
  };
  std::array<Leg, 2> legs{};
  std::array<Arm, 2> arms{};
};

Limbs Mix(const Limbs& a, const Limbs& b, double t) {
  auto mix = [t](double x, double y) { return x + (y - x) * t; };
  auto turn = [&mix](const Turn& x, const Turn& y) { return Turn{mix(x.x, y.x), mix(x.y, y.y), mix(x.z, y.z)}; };
  Limbs m;
  m.hips = turn(a.hips, b.hips), m.torso = turn(a.torso, b.torso), m.nod = mix(a.nod, b.nod);
  m.look = mix(a.look, b.look), m.tilt = mix(a.tilt, b.tilt);
  for (size_t side = 0; side < 2; ++side) {
    const Limbs::Leg &la = a.legs[side], &lb = b.legs[side];
    m.legs[side] = {mix(la.thigh, lb.thigh), mix(la.spread, lb.spread), mix(la.knee, lb.knee), mix(la.ankle, lb.ankle)};
    const Limbs::Arm &aa = a.arms[side], &ab = b.arms[side];
    m.arms[side] = {mix(aa.swing, ab.swing), mix(aa.out, ab.out), mix(aa.elbow, ab.elbow), mix(aa.wrist, ab.wrist)};
  }
  return m;
}

// Both legs, or both arms, held alike.
void BothLegs(Limbs& l, const Limbs::Leg& leg) { l.legs = {leg, leg}; }
void BothArms(Limbs& l, const Limbs::Arm& arm) { l.arms = {arm, arm}; }
// Her feet flat on a level floor, however her hips and legs are turned.
void FeetFlat(Limbs& l) {
  for (Limbs::Leg& leg : l.legs) leg.ankle = -(l.hips.x + leg.thigh - leg.knee);
}

// The pose of `l`, her root where her stand has it. Her left leg and arm
// (the kit's) hang on the +x side: a negative z turn raises them out.
HerPose PoseOf(const Limbs& l) {
  HerPose p;
  p.turns[her::kHips] = l.hips;
  p.turns[her::kTorso] = l.torso;
  p.turns[her::kHead] = {l.nod, l.look, l.tilt};
  for (size_t side = 0; side < 2; ++side) {
    const double out = side == 0 ? -1 : 1;
    const Limbs::Leg& leg = l.legs[side];
    const size_t thigh = size_t(side == 0 ? her::kLeftThigh : her::kRightThigh);
    p.turns[thigh] = {leg.thigh, 0, out * leg.spread};
    p.turns[thigh + 1].x = -leg.knee;
    p.turns[thigh + 2].x = leg.ankle;
    const Limbs::Arm& arm = l.arms[side];
    const size_t upper = size_t(side == 0 ? her::kLeftUpperArm : her::kRightUpperArm);
    p.turns[upper] = {arm.swing, 0, out * arm.out};
    p.turns[upper + 1].x = arm.elbow;
    p.turns[upper + 2].x = arm.wrist;
  }
  return p;
}

// The value at `t` of a curve through `points` (t, value), eased from each
// to the next; before the first and after the last it holds their values.
double Through(double t, std::initializer_list<std::array<double, 2>> points) {
  const std::array<double, 2>* last = points.begin();
  if (t <= (*last)[0]) return (*last)[1];
  for (const std::array<double, 2>& p : points) {
    if (t <= p[0]) return Between(t, (*last)[0], p[0], (*last)[1], p[1]);
    last = &p;
  }
  return (*last)[1];
}
double Cycle(double u) { return u - std::floor(u); }

// ---- On her feet ----

// A stride at `u` of its cycle (0 and 1 with her right foot ahead, a half
// with her left): each thigh swings `swing` to and fro; the knee of the
// leg ahead bends `ahead` as it comes down, its foot in under the knee,
// and the knee of the leg swinging forward `knee` more as it comes
// through; each arm swings `arm` against the leg of its side, its elbow
// bent `elbow`, and comes in `across` as it swings forward; she leans
// `lean` forward, her hips and shoulders turning `twist` against each
// other with each step; the foot behind her rises onto its toes,
// `toe_off`, as it leaves the floor.
struct Gait {
  double swing, ahead, knee, arm, elbow, lean, across = 0, twist = 0, toe_off = 0;
};
Limbs Stride(double u, const Gait& g) {
  Limbs l;
  l.hips.x = -g.lean;
  l.torso.x = -g.lean / 2;
  const double c = std::cos(2 * kPi * u), s = std::sin(2 * kPi * u);
  const double sign[2] = {-1, 1};   // left, right: the right thigh ahead at 0
  for (size_t side = 0; side < 2; ++side) {
    const double forward = sign[side] * c, coming = -sign[side] * s;
    const double through = std::max(0.0, coming) * (1 + forward) / 2;   // most as it passes under her
    l.legs[side] = {g.swing * forward, 0, g.ahead * std::max(0.0, forward) + g.knee * through, 0};
    // An arm swings back less far than forward, and comes in across her a
    // little as it swings forward.
    const double arm = -g.arm * forward;
    l.arms[side] = {arm < 0 ? 0.7 * arm : arm, -g.across * std::max(0.0, -forward), g.elbow, 0};
  }
  l.hips.y = g.twist * c, l.torso.y = -2 * g.twist * c;
  FeetFlat(l);
  for (size_t side = 0; side < 2; ++side)
    l.legs[side].ankle -= g.toe_off * std::max(0.0, -sign[side] * c) * std::max(0.0, -sign[side] * s);
  return l;
}

// Crouched to jump: her knees bent over her feet, her hips back behind
// them (her root goes back along her heading, CrouchAlong, so that her
// feet stay where they stood), leaning forward, her arms down before her
// knees. Her knees and head keep within her reach ahead.
Limbs Crouched() {
  Limbs l;
  l.hips.x = -20, l.nod = 14;
  BothLegs(l, {70, 2, 72, 0});
  BothArms(l, {20, 0, 15, 0});
  FeetFlat(l);
  return l;
}

// ---- In the air ----

// Her legs tucked under her, knees up, her arms `arms`; leaning forward
// (or back, negative) by `lean`.
Limbs Tucked(double thigh, double knee, const Limbs::Arm& arms, double lean) {
  Limbs l;
  l.hips.x = -lean, l.torso.x = -lean / 2, l.nod = lean / 3;
  BothLegs(l, {thigh, 6, knee, 20});
  BothArms(l, arms);
  return l;
}
const Limbs kForwardTuck = Tucked(85, 120, {95, 18, 45, 0}, 12);
const Limbs kBackTuck = Tucked(60, 105, {160, 25, 15, 0}, -18);
// The jump up goes up a wall her radius before her: her legs fold back
// under her, feet up behind, not knees up ahead into it (her arms, up
// for a hold, are posed apart).
const Limbs kUpTuck = Tucked(20, 140, {180, 6, 0, 0}, 2);
// Springing up at a wall: a shallow dip, upright, her knees short of it.
Limbs Springing() {
  Limbs l;
  BothLegs(l, {16, 2, 32, 0});
  FeetFlat(l);
  return l;
}
// Leaving the floor, forward: her leading knee up, her back leg pushing
// off, her arms thrown forward and up.
Limbs Launched() {
  Limbs l;
  l.hips.x = -8;
  l.legs = {Limbs::Leg{55, 0, 80, 10}, Limbs::Leg{-15, 0, 5, 10}};
  BothArms(l, {140, 12, 20, 0});
  return l;
}
// A side jump leans her into it (`way` +1 to her left).
Limbs SideTuck(double way) {
  Limbs l = Tucked(70, 110, {60, 45, 30, 0}, 6);
  l.hips.z = 14 * way;
  return l;
}
// Falling: her arms reach out from her sides, her legs loose.
Limbs Falling(double u, double lean) {
  Limbs l;
  l.hips.x = lean, l.nod = -5;
  for (size_t side = 0; side < 2; ++side) {
    const double w = Wave(u + 0.3 * double(side));
    l.arms[side] = {20 + 10 * w, 105 + 10 * w, 25, 0};
  }
  l.legs = {Limbs::Leg{30 + lean / 2, 10, 45, 0}, Limbs::Leg{8 + lean / 2, 10, 20, 0}};
  return l;
}

// ---- In the water ----

// Lying along her heading, face down, her head up to look ahead.
Limbs Prone(double incline, double nod) {
  Limbs l;
  l.hips.x = -90 + incline;
  l.nod = nod;
  return l;
}
// A breaststroke at `u` of its cycle: from reaching ahead out and back
// round to her shoulders, the hands in under her chin and ahead again.
Limbs::Arm Stroke(double u) {
  const double v = Cycle(u);
  return {Through(v, {{0, 170}, {0.35, 105}, {0.6, 45}, {0.85, 150}, {1, 170}}),
          Through(v, {{0, 12}, {0.35, 65}, {0.6, 25}, {0.85, 10}, {1, 12}}),
          Through(v, {{0, 0}, {0.35, 35}, {0.6, 115}, {0.85, 25}, {1, 0}}), 0};
}
// Her legs kicking up and down in turn, `kicks` times in a cycle, toes
// pointed.
void Kick(Limbs& l, double u, double swing, double kicks) {
  for (size_t side = 0; side < 2; ++side) {
    const double w = Wave(u + 0.5 * double(side), kicks), bend = Wave(u + 0.5 * double(side) + 0.25 / kicks, kicks);
    l.legs[side] = {swing * w, 4, 18 + 14 * bend, -65};
  }
}
// Treading: upright, her arms sculling out at her sides, her legs pedalling
// in turn.
Limbs Treading(double u, double out) {
  Limbs l;
  l.hips.x = -6, l.torso.x = -4, l.nod = 6;
  for (size_t side = 0; side < 2; ++side) {
    const double w = Wave(u), c = Wave(u + 0.25);
    l.arms[side] = {30 + 30 * w, out + 12 * c, 55 + 25 * c, 0};
    const double p = u + 0.5 * double(side);
    l.legs[side] = {45 + 30 * Wave(p), 6, 75 + 35 * Wave(p - 0.25), -35};
  }
  return l;
}

// ---- Climbing ----

// Her wrists on an edge: just out beside her shoulders (a climb by a side
// wall keeps them out of it), just short of the face, her hands over it on
// the top; her forearms, hanging from them, keep clear of the edge.
constexpr double kGripOut = 100, kGripPast = -20;

// Lying forward over a ledge's edge on her hands, her legs hanging.
Limbs OverTheEdge() {
  Limbs over;
  over.hips.x = -60, over.torso.x = -15, over.nod = 35;
  BothLegs(over, {60, 4, 15, 0});
  return over;
}
// Her root's height that puts `point` of mesh `mesh` at height `y` in the
// pose of `at`.
double RootWith(const HerBuild& her, const Limbs& at, int32_t mesh, V3d point, double y) {
  const HerPose p = PoseOf(at);
  return p.root_y + y - At(Posed(her.bones, p)[size_t(mesh)], point).y;
}
// Her root as she leans over the edge of a ledge whose top is at `top`:
// her hips low enough behind the edge for her hands to reach the top.
double RootOverTheEdge(const HerBuild& her, double top) {
  return RootWith(her, OverTheEdge(), her::kHips, {}, top - 150);
}

// Her stand (the kit's) sinks her soles this far into the floor under her
// item: a pose on a floor or on a ledge's top lets her feet sink as far,
// and nothing else of her.
double StandSink(const HerBuild& her) { return HeightsOf(her, HerPose{}).bottom; }

// Points over the surface of a box with corners `corners`: along its edges
// and across its faces, where an edge that leans across a ledge's edge
// meets it.
std::vector<V3d> OverTheBox(const std::array<V3d, 8>& corners) {
  constexpr int32_t kSteps = 6;
  V3d lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
  for (const V3d& c : corners) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z)};
  }
  std::vector<V3d> points;
  for (int32_t i = 0; i <= kSteps; ++i)
    for (int32_t j = 0; j <= kSteps; ++j)
      for (int32_t k = 0; k <= kSteps; ++k)
        if (i % kSteps == 0 || j % kSteps == 0 || k % kSteps == 0)
          points.push_back({lo.x + (hi.x - lo.x) * i / kSteps, lo.y + (hi.y - lo.y) * j / kSteps,
                            lo.z + (hi.z - lo.z) * k / kSteps});
  return points;
}

// How far her body, legs and head in `pose` (her arms left out) go below
// a top at `top`, of what lies beyond `past` along her heading with her
// root `along` on: her feet, past the stand's sink.
double BelowTheTop(const HerBuild& her, const HerPose& pose, double top, double past, double along) {
  const std::array<Frame3, kPlayerBodyMeshCount> f = Posed(her.bones, pose);
  const double sink = StandSink(her);
  double below = -1e9;
  for (size_t mesh = 0; mesh < f.size(); ++mesh) {
    if (mesh >= size_t(her::kRightUpperArm) && mesh <= size_t(her::kLeftHand)) continue;
    const bool foot = mesh == size_t(her::kLeftFoot) || mesh == size_t(her::kRightFoot);
    for (const V3d& c : OverTheBox(her.corners[mesh])) {
      const V3d at = At(f[mesh], c);
      if (at.z + along > past) below = std::max(below, at.y - top - (foot ? sink : 0));
    }
  }
  return below;
}

// A climb onto a ledge `height` above the floor under her item, whose face
// is her radius ahead (where the wall stopped her): she reaches up and lays
// her hands on its top, springs up and leans over its edge on them, brings
// her right knee up onto it, lets go and steps up onto her right foot, and
// stands. The move at the climb's end carries her item up the height and
// `on` along; her root rises with her, and goes on along her heading as she
// steps up and stands, so that her last frame is her stand where the move
// puts her. Nothing of her goes past the face below the top.
HerPose Climbing(const HerBuild& her, double s, double height, double on, const HerPose& before) {
  const double reach = Between(s, 0, 0.16, 0, 1), pull = Between(s, 0.12, 0.4, 0, 1);
  const double knee = Between(s, 0.4, 0.62, 0, 1), step = Between(s, 0.62, 0.84, 0, 1);
  const double rise = Between(s, 0.86, 1, 0, 1);
  const double along = on * Between(s, 0.7, 1, 0, 1);
  // Her hands: up before the face, over the edge once her shoulders are
  // above it, and off it and down again once she is up on her right foot.
  const double hands_up = reach - Between(s, 0.86, 0.96, 0, 1);
  const double hands_on = Between(s, 0.24, 0.4, 0, 1) - Between(s, 0.76, 0.86, 0, 1);
  const double top = -height;
  Limbs dip;   // to spring
  BothLegs(dip, {15, 0, 30, 0});
  FeetFlat(dip);
  const Limbs over = OverTheEdge();
  Limbs kneeling = over;   // her right knee on the top, its shin folded back
  kneeling.legs[1] = {110, 0, 140, -40};
  Limbs stepping;   // up onto her right foot on the top, her left leg under her
  stepping.hips.x = -20, stepping.torso.x = -10, stepping.nod = 10;
  stepping.legs = {Limbs::Leg{15, 4, 20, 0}, Limbs::Leg{80, 0, 100, 0}};
  FeetFlat(stepping);
  const Limbs l = Mix(Mix(Mix(Mix(Mix(Limbs{}, dip, reach * (1 - pull)), over, pull), kneeling, knee), stepping, step),
                      Limbs{}, rise);
  // Her root: her feet on the floor; her hips low enough behind the edge
  // for her hands to reach its top; her knee on it; her right foot on it;
  // her stand on it.
  const double on_floor = OnTheFloor(her, PoseOf(l)).root_y;
  const double leaning = RootOverTheEdge(her, top);
  const double knee_on = RootWith(her, kneeling, her::kRightShin, {}, top - 34);
  const double foot_on = RootWith(her, stepping, her::kRightFoot, {0, her::kFootBox[4], 0}, top + StandSink(her));
  const double standing = her::kStandRootY - height;
  const double root = on_floor + (leaning - on_floor) * pull + (knee_on - leaning) * knee + (foot_on - knee_on) * step +
                      (standing - foot_on) * rise;
  HerPose p = PoseOf(l);
  p.root_y = int32_t(std::lround(root));
  p.along = along;
  // Nothing of her body or legs past the face lies below the top: she
  // springs up that much higher.
  p.root_y -= int32_t(std::ceil(std::max(0.0, BelowTheTop(her, p, top, kHerRadius, along))));
  for (int32_t upper : {her::kRightUpperArm, her::kLeftUpperArm}) {
    const V3d shoulder = Shoulder(her.bones, p, upper);
    const double out = shoulder.x < 0 ? -1 : 1;
    const double arm = her.bones[size_t(upper + 1)].y + her.bones[size_t(upper + 2)].y;
    const V3d hanging = shoulder + V3d{0, arm, 0};
    // Where her hands go on the ledge, which stays where it is as her root
    // goes on.
    const V3d before_the_edge{kGripOut * out, top - 90, kHerRadius - 60 - along};
    const V3d on_top{kGripOut * out, top - her::kHandHalf - 4, kHerRadius + 130 - along};
    const V3d wrist = Lerp(Lerp(hanging, before_the_edge, hands_up), on_top, hands_on);
    // Fingers up while her hands rise, on along the top while on it.
    const V3d fingers = Unit(Lerp(Lerp(V3d{0, 1, 0.01}, V3d{0, -1, 0.2}, hands_up), V3d{0, 0.01, 1}, hands_on));
    const V3d front = Unit(Lerp(V3d{0, 0.01, 1}, V3d{0, 1, 0.01}, hands_on));
    Reach(her.bones, p, before, upper, wrist, {0.1 * out, 0.2, -1}, fingers, front);
  }
  // Her arms hang as her stand has them as she comes to it.
  const double hang = 1 - Between(s, 0.9, 1, 0, 1);
  for (int32_t mesh = her::kRightUpperArm; mesh <= her::kLeftHand; ++mesh) {
    Turn& t = p.turns[size_t(mesh)];
    t = {t.x * hang, t.y * hang, t.z * hang};
  }
  return p;
}

// Picking up from the floor: down on her right knee, leaning over her left,
// her right hand down to the floor ahead of her, and up again.
HerPose PickingUp(const HerBuild& her, double s, const HerPose& before) {
  const double down = Between(s, 0.05, 0.35, 0, 1) - Between(s, 0.65, 0.95, 0, 1);
  Limbs kneel;
  kneel.hips.x = -50, kneel.torso.x = -25, kneel.nod = 30;
  // Her left foot flat, her shin leaning forward; her right thigh upright,
  // its shin back along the floor and the foot behind it.
  kneel.legs = {Limbs::Leg{130, 18, 120, 0}, Limbs::Leg{50, 0, 90, 0}};
  FeetFlat(kneel);
  kneel.legs[1].ankle = -90;
  kneel.arms[0] = {35, 10, 40, 0};
  HerPose p = OnTheFloor(her, PoseOf(Mix(Limbs{}, kneel, down)));
  const double floor = HeightsOf(her, HerPose{}).bottom;
  const V3d shoulder = Shoulder(her.bones, p, her::kRightUpperArm);
  const double arm = her.bones[her::kRightForearm].y + her.bones[her::kRightHand].y;
  const V3d hanging = shoulder + V3d{0, arm, 0};
  const V3d on_floor{-70, floor - her::kHandLength - 6, 230};
  Reach(her.bones, p, before, her::kRightUpperArm, Lerp(hanging, on_floor, down), {-0.5, -0.2, -1},
        Unit(Lerp(V3d{0, 1, 0.01}, V3d{0, 1, 0.4}, down)), {0, 0, 1});
  return p;
}

// The roll: she ducks and curls up, rolls head over heels along her way,
// turns round as she uncurls and stands facing back. On its last frame
// the turn passes to her facing, and her own is back at none.
HerPose Rolling(const HerBuild& her, double frame, double frames) {
  if (frame >= frames - 1) return HerPose{};
  const double s = frame / (frames - 1);
  const double curl = Between(s, 0, 0.2, 0, 1) - Between(s, 0.7, 0.95, 0, 1);
  Limbs l;
  l.hips = {-360 * Between(s, 0.1, 0.6, 0, 1) - 20 * curl, 180 * Between(s, 0.6, 0.92, 0, 1), 0};
  l.torso.x = -45 * curl, l.nod = -35 * curl;
  BothLegs(l, {125 * curl, 6 * curl, 140 * curl, 0});
  BothArms(l, {70 * curl, 10 * curl, 80 * curl, 0});
  return OnTheFloor(her, PoseOf(l));
}

// ---- Hanging from a ledge ----

// The hang holds the top of her bounds, where her hands hold an edge, at
// the ledge's top: this far above her feet's place (her item's height);
// its face is her radius ahead. The reach and the jump up catch an edge
// when that top passes it, so all of them share it. The jump up to a
// ledge is sized for hands that reach a little more than 800 above her
// feet: 832 reaches every ledge it jumps to, and a little over that
// leaves the catch a margin.
constexpr double kHangTop = -840;
// Her upper arms, on her +x side and on her other.
constexpr std::array<int32_t, 2> kUpperArms = {her::kLeftUpperArm, her::kRightUpperArm};

// Where her wrists are on a ledge's top at `top`, `past` beyond its face:
// each `shift` along the edge (toward +x) from beside her shoulder and
// lifted `lift` off it.
std::array<V3d, 2> WristsOnTheTop(double top, double past, std::array<double, 2> shift = {},
                                  std::array<double, 2> lift = {}) {
  std::array<V3d, 2> at;
  for (size_t side = 0; side < 2; ++side)
    at[side] = {(side == 0 ? kGripOut : -kGripOut) + shift[side], top - her::kHandHalf - 4 - lift[side],
                kHerRadius + past};
  return at;
}

// Her root's height that hangs her shoulders her arms' length (the elbows
// a little bent) below `wrists`, in the pose `p`.
double HangRoot(const HerBuild& her, const HerPose& p, const std::array<V3d, 2>& wrists) {
  double drop = 0;
  for (size_t side = 0; side < 2; ++side) {
    const int32_t upper = kUpperArms[side];
    const V3d shoulder = Shoulder(her.bones, p, upper);
    const double arm = 0.97 * (her.bones[size_t(upper + 1)].y + her.bones[size_t(upper + 2)].y);
    const double across = std::hypot(wrists[side].x - shoulder.x, wrists[side].z - shoulder.z);
    drop += (wrists[side].y + std::sqrt(std::max(0.0, arm * arm - across * across)) - shoulder.y) / 2;
  }
  return p.root_y + drop;
}

// Her hands at `wrists`, fingers on along the top, elbows back and a
// little out.
void HandsAt(const HerBuild& her, HerPose& p, const HerPose& before, const std::array<V3d, 2>& wrists) {
  for (size_t side = 0; side < 2; ++side)
    Reach(her.bones, p, before, kUpperArms[side], wrists[side], {side == 0 ? 0.1 : -0.1, 0.2, -1}, {0, 0.01, 1},
          {0, 1, 0.01});
}

// Hanging: her body straight below her hands, looking up at the edge, her
// legs `thigh` forward from it; `lean` leans her back.
Limbs HangingBody(double thigh = 10, double lean = 0) {
  Limbs l;
  l.hips.x = -2 + lean, l.torso.x = -2, l.nod = 16;
  BothLegs(l, {thigh, 3, 16, -20});
  return l;
}

// `body` hanging from her hands at `wrists`.
HerPose HangingFrom(const HerBuild& her, const Limbs& body, const std::array<V3d, 2>& wrists, const HerPose& before) {
  HerPose p = PoseOf(body);
  p.root_y = int32_t(std::lround(HangRoot(her, p, wrists)));
  HandsAt(her, p, before, wrists);
  return p;
}

// Reaching for an edge in the air, or falling back from one: stretched
// out, her legs trailing, her hands up before her, a little above the top
// of her bounds (which catches the edge) and her wrists further short of
// its face than her hang's: falling past the edge's corner, even turned a
// little from it, nothing of her goes into it. Her feet are where her
// stand has them, so that as she drops back off an edge her toes clear
// it; the catch brings her hands down on over the edge as her weight
// comes onto them.
constexpr double kReachShort = 44, kReachAbove = 60;
Limbs ReachingBody() {
  Limbs l;
  l.hips.x = 6, l.nod = 20;
  // Her knees bent, her feet back and up off where she stood.
  l.legs = {Limbs::Leg{-8, 4, 60, 10}, Limbs::Leg{0, 4, 50, 10}};
  return l;
}
HerPose Reaching(const HerBuild& her, const HerPose& before) {
  HerPose p = PoseOf(ReachingBody());
  HandsAt(her, p, before, WristsOnTheTop(kHangTop - kReachAbove, kGripPast - kReachShort));
  return p;
}

// Jumping up to an edge: her legs folded back under her, both hands
// raised high before her, fingers up, their tips at the top of her bounds
// (which catches the edge) and short of the wall's face; her body where
// her hang will hold it, so that as she catches the edge only her hands
// come onto it and her legs down. `s` from 0 (dipped to spring, her root
// `crouched_root`) to 1 (in the air).
constexpr double kFingersUpPast = -40;   // her hands' front this far short of the face
HerPose JumpingUp(const HerBuild& her, double s, double crouched_root, const HerPose& before) {
  const std::array<V3d, 2> held = WristsOnTheTop(kHangTop, kGripPast);
  const double hung = HangRoot(her, PoseOf(HangingBody()), held);
  HerPose p = PoseOf(Mix(Springing(), kUpTuck, s));
  p.root_y = int32_t(std::lround(crouched_root + (hung - crouched_root) * s));
  for (size_t side = 0; side < 2; ++side) {
    const int32_t upper = kUpperArms[side];
    const V3d shoulder = Shoulder(her.bones, p, upper);
    const double arm = her.bones[size_t(upper + 1)].y + her.bones[size_t(upper + 2)].y;
    const V3d up{held[side].x, kHangTop + her::kHandLength + 2, kHerRadius + kFingersUpPast - her::kHandHalf};
    const V3d wrist = Lerp(shoulder + V3d{0, arm, 0}, up, s);
    Reach(her.bones, p, before, upper, wrist, {side == 0 ? 0.15 : -0.15, 0.3, -1},
          Unit(Lerp(V3d{0, 1, 0.01}, V3d{0, -1, 0.01}, s)), {0, 0.01, 1});
  }
  return p;
}

// Catching an edge at `t` of the catch (0 to 1): her legs come on from the
// jump, behind her, to her hang; `swing` is how far behind. With a wall
// under the edge they come to it; with none (a free hang) they swing on
// under the edge and back, less and less, her body leaning back from it as
// they come forward.
Limbs Catching(double t, double swing, bool wall) {
  t = std::clamp(t, 0.0, 1.0);
  const double left = wall ? (1 - t) * (1 - t) : std::pow(1 - t, 1.5) * std::cos(3 * kPi * t);
  return HangingBody(10 - swing * left, std::max(0.0, -0.3 * swing * left));
}

// A shimmy along the edge toward `way` (+1 toward +x) at `u` of its
// cycle, hand over hand: one hand slides on along the edge, lifted off it,
// while the other holds, and then the other; as she moves on, the hand that
// holds comes back along her.
HerPose Shimmying(const HerBuild& her, double u, double way, const HerPose& before) {
  // A hand's place along her way, from beside her shoulder: on from half a
  // reach behind to half a reach ahead as it slides, and back as it holds.
  constexpr double kHalfReach = 32;
  auto along = [](double v) {
    v = Cycle(v);
    return v < 0.5 ? Between(v, 0, 0.5, -kHalfReach, kHalfReach) : kHalfReach - 4 * kHalfReach * (v - 0.5);
  };
  auto lifted = [](double v) { return Cycle(v) < 0.5 ? 24 * std::sin(2 * kPi * Cycle(v)) : 0.0; };
  const size_t lead = way > 0 ? 0 : 1;
  std::array<double, 2> shift{}, lift{};
  shift[lead] = way * along(u), lift[lead] = lifted(u);
  shift[1 - lead] = way * along(u + 0.5), lift[1 - lead] = lifted(u + 0.5);
  Limbs body = HangingBody(8);
  body.hips.z = 4 * way * Wave(u, 2);
  body.legs[lead].knee += 14 * std::max(0.0, Wave(u)), body.legs[1 - lead].knee += 14 * std::max(0.0, -Wave(u));
  return HangingFrom(her, body, WristsOnTheTop(kHangTop, kGripPast, shift, lift), before);
}

// The climb up from hanging: she pulls herself up on her hands, upright
// before the wall until her hips are at the edge, leans over it on them,
// and on as from the floor (a knee up, onto her foot, up); the move at its
// end carries her item up onto the ledge and `on` along.
HerPose ClimbingFromHanging(const HerBuild& her, double s, double on, const HerPose& before) {
  constexpr double kPulled = 0.35;   // of the climb, the rest as from the floor's lean over the edge
  constexpr double kLeaning = 0.4;
  if (s >= kPulled)
    return Climbing(her, kLeaning + (1 - kLeaning) * (s - kPulled) / (1 - kPulled), -kHangTop, on, before);
  const double up = Between(s, 0, 0.2, 0, 1), over = Between(s, 0.18, kPulled, 0, 1);
  Limbs pressed = HangingBody(4);   // pushed up on her hands, her hips at the edge
  pressed.nod = 0;
  const std::array<V3d, 2> grip = WristsOnTheTop(kHangTop, kGripPast), on_top = WristsOnTheTop(kHangTop, 130);
  std::array<V3d, 2> wrists;
  for (size_t side = 0; side < 2; ++side) wrists[side] = Lerp(grip[side], on_top[side], over);
  const double hanging = HangRoot(her, PoseOf(HangingBody()), grip);
  const double pushed = RootWith(her, pressed, her::kHips, {}, kHangTop + 20);
  HerPose p = PoseOf(Mix(Mix(HangingBody(), pressed, up), OverTheEdge(), over));
  p.root_y = int32_t(std::lround(hanging + (pushed - hanging) * up + (RootOverTheEdge(her, kHangTop) - pushed) * over));
  p.along = 0;
  HandsAt(her, p, before, wrists);
  return p;
}

// The lowest point (greatest y) of her body, legs and head in `pose`, her
// arms left out.
double LowestOfHerBody(const HerBuild& her, const HerPose& pose) {
  const std::array<Frame3, kPlayerBodyMeshCount> f = Posed(her.bones, pose);
  double lowest = -1e9;
  for (size_t mesh = 0; mesh < f.size(); ++mesh) {
    if (mesh >= size_t(her::kRightUpperArm) && mesh <= size_t(her::kLeftHand)) continue;
    for (const V3d& c : her.corners[mesh]) lowest = std::max(lowest, At(f[mesh], c).y);
  }
  return lowest;
}

// ---- Out of the water ----

// The climb out of the water puts her this far above the edge's top, which
// her stand then settles onto.
constexpr double kOutAbove = 5;

// Climbing out of the water onto its edge, which the climb puts her radius
// behind her, its top where she stands: up on her hands over the edge, her
// legs trailing back down into the water, she brings her right knee up
// onto it, steps up onto her right foot and stands, as her stand will
// once it has settled her onto the top.
HerPose ClimbingOut(const HerBuild& her, double s, const HerPose& before) {
  const double knee = Between(s, 0.25, 0.5, 0, 1), step = Between(s, 0.5, 0.75, 0, 1),
               rise = Between(s, 0.76, 0.95, 0, 1);
  const double hands_on = 1 - Between(s, 0.5, 0.7, 0, 1);
  Limbs hauling;   // up on her hands, her legs straight back down over the edge into the water
  hauling.hips.x = -62, hauling.torso.x = -12, hauling.nod = 32;
  hauling.legs = {Limbs::Leg{8, 4, 6, -40}, Limbs::Leg{2, 4, 12, -40}};
  Limbs kneeling = hauling;   // her right knee up under her, its shin along the top
  kneeling.hips.x = -45;
  kneeling.legs[1] = {110, 0, 150, -40};
  Limbs stepping;   // up onto her right foot, her left knee coming up
  stepping.hips.x = -20, stepping.torso.x = -10, stepping.nod = 10;
  stepping.legs = {Limbs::Leg{15, 4, 50, 0}, Limbs::Leg{80, 0, 100, 0}};
  FeetFlat(stepping);
  const Limbs body = Mix(Mix(hauling, kneeling, knee), stepping, step);
  HerPose p = PoseOf(Mix(body, Limbs{}, rise));
  // Her hips held up over the top on her arms, and then what of her is
  // over it resting on it, nothing of her into it (her feet sinking as her
  // stand sinks them); her arms follow.
  const double top = kOutAbove;
  const double held_up = RootWith(her, body, her::kHips, {}, top - 165);
  const double resting = p.root_y - BelowTheTop(her, p, top, -kHerRadius, 0);
  p.root_y = int32_t(std::lround(std::min(resting, held_up + (resting - held_up) * knee)));
  p.along = 0;
  for (size_t side = 0; side < 2 && hands_on > 0; ++side) {
    const int32_t upper = kUpperArms[side];
    const V3d shoulder = Shoulder(her.bones, p, upper);
    const double arm = her.bones[size_t(upper + 1)].y + her.bones[size_t(upper + 2)].y;
    const V3d on_top{side == 0 ? kGripOut : -kGripOut, top - her::kHandHalf - 4, shoulder.z + 40};
    const V3d wrist = Lerp(shoulder + V3d{0, arm, 0}, on_top, hands_on);
    Reach(her.bones, p, before, upper, wrist, {side == 0 ? 0.1 : -0.1, 0.2, -1},
          Unit(Lerp(V3d{0, 1, 0.01}, V3d{0, 0.01, 1}, hands_on)),
          Unit(Lerp(V3d{0, 0.01, 1}, V3d{0, 1, 0.01}, hands_on)));
  }
  return p;
}

// ---- Deaths and blows ----

// Her death on the floor: her knees give, she drops onto them and falls on
// her face, and lies still, her head turned aside, one arm flung out past
// it and the other along her side.
HerPose DyingOnTheFloor(const HerBuild& her, double s) {
  Limbs kneel;   // dropped onto her knees, slumping
  kneel.hips.x = -10, kneel.torso.x = -14, kneel.nod = -25;
  BothLegs(kneel, {10, 4, 100, -80});
  BothArms(kneel, {15, 8, 25, 0});
  Limbs lying;   // face down
  lying.hips.x = -88, lying.torso.x = -2, lying.nod = 12, lying.look = 70;
  lying.legs = {Limbs::Leg{2, 8, 10, -70}, Limbs::Leg{-2, 5, 25, -70}};
  lying.arms = {Limbs::Arm{165, 40, 10, 0}, Limbs::Arm{8, 14, 12, 0}};
  return OnTheFloor(her,
                    PoseOf(Mix(Mix(Limbs{}, kneel, Between(s, 0, 0.3, 0, 1)), lying, Between(s, 0.3, 0.75, 0, 1))));
}

// Her death on the spikes: they strike up into her, her legs buckle and she
// slumps forward over them onto her knees, folded over, her head hanging
// to the floor, her hands limp on it beside her knees.
HerPose DyingOnTheSpikes(const HerBuild& her, double s, const HerPose& before) {
  Limbs struck;   // jerked up, her legs giving
  struck.hips.x = 6, struck.torso.x = 8, struck.nod = 22;
  BothLegs(struck, {40, 6, 80, 0});
  FeetFlat(struck);
  BothArms(struck, {20, 35, 30, 0});
  Limbs slumped;   // kneeling back on her heels, folded forward over her knees
  slumped.hips.x = -35, slumped.torso.x = -55, slumped.nod = -30, slumped.look = 20;
  slumped.legs = {Limbs::Leg{105, 10, 155, -90}, Limbs::Leg{110, 6, 150, -90}};
  const double strike = Between(s, 0, 0.2, 0, 1), slump = Between(s, 0.2, 0.7, 0, 1);
  HerPose p = PoseOf(Mix(Mix(Limbs{}, struck, strike), slumped, slump));
  const double floor = HeightsOf(her, HerPose{}).bottom;
  p.root_y += int32_t(std::lround(floor - LowestOfHerBody(her, p)));
  // Her arms flung up by the blow, and then limp, her hands down on the
  // floor beside her knees.
  if (slump <= 0) return p;
  const HerPose flinging = PoseOf(Mix(Limbs{}, struck, strike));
  const std::array<Frame3, kPlayerBodyMeshCount> was = Posed(her.bones, flinging);
  for (size_t side = 0; side < 2; ++side) {
    const int32_t upper = kUpperArms[side];
    const double out = side == 0 ? 1 : -1;
    // Her wrist where the blow flung it, as high above her hips as there.
    const V3d flung = At(was[size_t(upper + 2)], {}) + V3d{0, double(p.root_y - flinging.root_y), 0};
    const V3d on_floor{out * 190, floor - her::kHandHalf - 2, 120 + 30 * out};
    const V3d wrist = Lerp(flung, on_floor, slump);
    Reach(her.bones, p, before, upper, wrist, {out, -0.2, -0.3}, Unit(V3d{0.3 * out, 0.05, 1}), {0, 1, 0.01});
  }
  return p;
}

// Drowned: she goes limp and floats face down, her head, arms and legs
// hanging below her, stirring a little as she drifts.
HerPose Drowning(const HerBuild& her, double s) {
  Limbs limp;
  limp.hips.x = -78, limp.torso.x = -4, limp.nod = -28, limp.tilt = 8;
  limp.legs = {Limbs::Leg{32, 8, 40, -30}, Limbs::Leg{20, 4, 28, -45}};
  limp.arms = {Limbs::Arm{70, 22, 35, 0}, Limbs::Arm{62, 28, 25, 0}};
  const double stir = 1 - 0.7 * Between(s, 0.4, 1, 0, 1);
  Limbs l = Mix(Treading(0, 55), limp, Between(s, 0, 0.6, 0, 1));
  for (size_t side = 0; side < 2; ++side) {
    l.arms[side].out += 10 * stir * Wave(s + 0.3 * double(side), 1.5);
    l.legs[side].thigh += 8 * stir * Wave(s + 0.5 * double(side), 1.5);
  }
  return MiddleAt(her, PoseOf(l), 0);
}

// A blow at her from `from` (her frame: -z behind, +x her +x side): her
// body thrown away from it over her feet, her arms flung or up to guard.
Limbs Struck(V3d from) {
  Limbs l;
  if (from.z < 0) {   // from behind: thrown forward, her head snapping back, a foot forward to catch her
    l.hips.x = -14, l.torso.x = -4, l.nod = 14;
    l.legs = {Limbs::Leg{4, 0, 15, 0}, Limbs::Leg{30, 0, 30, 0}};
    BothArms(l, {-40, 25, 25, 0});
  } else if (from.z > 0) {   // from ahead: pushed back, hunched over it, her arms up to guard
    l.hips.x = 20, l.torso.x = -4, l.nod = -6;
    l.legs = {Limbs::Leg{-22, 0, 25, 0}, Limbs::Leg{8, 0, 10, 0}};
    BothArms(l, {55, 20, 80, 0});
  } else {
    // From a side: bent away from it, the near arm up to guard, a foot out.
    const double away = from.x > 0 ? -1 : 1;   // toward +x
    const size_t near = from.x > 0 ? 0 : 1;
    l.hips.z = 10 * away, l.torso.z = 10 * away, l.tilt = 10 * away;
    l.arms[near] = {40, 55, 70, 0};
    l.arms[1 - near] = {10, 40, 15, 0};
    l.legs[1 - near] = {5, 14, 15, 0};
  }
  FeetFlat(l);
  return l;
}

// The blow's reaction at `frame` of it (the frames that a blow goes on
// for): she flinches at once, sharply, and holds it, easing a little.
HerPose Flinching(const HerBuild& her, double frame, V3d from) {
  const double sudden = 1 - std::pow(1 - std::min(frame / 3, 1.0), 2);
  const double f = sudden * (1 - 0.3 * Between(frame, 8, 34, 0, 1));
  return OnTheFloor(her, PoseOf(Mix(Limbs{}, Struck(from), f)));
}

// ---- On her feet, the rest ----

// Her walk's and run's strides; a step up lifts her knee `lift` more, a
// step down bends it `bend` more. A wall ahead, beside or behind her stops
// her middle her radius from it, and her walk keeps all of her within a
// little of that: short steps, the foot ahead coming down under its knee,
// the foot behind rising onto its toes, her arms swinging close at her
// sides and in across her as they come forward. Her run reaches further,
// behind her, but at her sides and ahead (where its root goes back along
// her heading, RunAlong) as little: a short, quick stride, the knee up as
// a leg comes through, her forearms up before her as her arms pump.
constexpr Gait kWalk{9, 7, 24, 14, 0, 0, 8, 5, 30}, kRun{26, 40, 110, 12, 145, 4};
Limbs WalkStride(double u, double lift = 0, double bend = 0) {
  Gait g = kWalk;
  g.knee += lift, g.ahead += bend;
  return Stride(u, g);
}
Limbs RunStride(double u, double lift = 0) {
  Gait g = kRun;
  g.knee += lift;
  return Stride(u, g);
}

// A step aside toward `way` (+1 toward +x) at `u` of its cycle: the leg on
// that side lifts and goes out while the other holds her, then comes down
// and holds as the other lifts and comes in; the foot that holds stays
// where it is on the floor as she moves on over it (`reach` across a
// half cycle).
Limbs SideStep(double u, double way, double reach) {
  Limbs l;
  const size_t lead = way > 0 ? 0 : 1;
  // The leading foot's place toward her way from under its hip: out as it
  // lifts, back under her as it holds; the other's, a half cycle later,
  // from under its hip back the other way and in again.
  auto lead_at = [reach](double v) {
    v = Cycle(v);
    return v < 0.5 ? Between(v, 0, 0.5, 0, reach) : reach * (1 - 2 * (v - 0.5));
  };
  auto lift = [](double v) { return Cycle(v) < 0.5 ? std::sin(2 * kPi * Cycle(v)) : 0.0; };
  constexpr double kLeg = 420;   // from her hip to her sole
  auto spread = [](double out) { return Degrees(std::asin(std::clamp(out / kLeg, -1.0, 1.0))); };
  l.legs[lead] = {16 * lift(u), spread(lead_at(u)), 50 * lift(u), 0};
  l.legs[1 - lead] = {16 * lift(u + 0.5), spread(reach - lead_at(u + 0.5)), 50 * lift(u + 0.5), 0};
  BothArms(l, {0, 0, 8, 0});
  FeetFlat(l);
  return l;
}

// A step in place as she turns on the spot: her feet lift in turn, heels
// up under her, her hips turning a little into the turn (`way` +1 toward
// +x). Turning, every side of her comes round to a wall beside her: all of
// her keeps within her reach of her middle.
Limbs StepInPlace(double u, double way) {
  Limbs l;
  for (size_t side = 0; side < 2; ++side) {
    const double up = std::max(0.0, Wave(u + 0.5 * double(side)));
    l.legs[side] = {18 * up, 0, 46 * up, 0};
  }
  l.hips.y = 5 * way;
  BothArms(l, {2, 0, 4, 0});
  FeetFlat(l);
  return l;
}

// Running into a wall at `s` of the bump, from her run's stride at `u`: her
// head thrown back, her arms up against it, she staggers a step back and
// stands.
Limbs Bumping(double s, double u) {
  Limbs recoil;
  recoil.hips.x = 6, recoil.torso.x = 6, recoil.nod = 20;
  recoil.legs = {Limbs::Leg{0, 2, 6, 0}, Limbs::Leg{-16, 2, 30, 0}};
  BothArms(recoil, {10, 0, 150, 0});
  FeetFlat(recoil);
  Limbs l = Mix(Mix(RunStride(u), recoil, Between(s, 0, 0.25, 0, 1)), Limbs{}, Between(s, 0.45, 0.95, 0, 1));
  // Her arms come down from before her face swinging back, her forearms
  // down past her elbows, not out before her.
  for (Limbs::Arm& arm : l.arms) {
    arm.swing = Through(s, {{0.45, 10}, {0.7, -40}, {0.95, 0}});
    arm.elbow = Through(s, {{0.25, 150}, {0.45, 150}, {0.95, 0}});
  }
  return l;
}

// ---- Diving ----

// The swan dive: out flat in the air, her back arched, her arms spread
// wide, her legs together behind her.
Limbs SwanDive(double u) {
  Limbs l;
  l.hips.x = -62, l.torso.x = 16, l.nod = 34;
  BothLegs(l, {-8, 2, 5, -60});
  BothArms(l, {12 + 4 * Wave(u), 88, 6, 0});
  return l;
}
// Falling from it head first, her arms together ahead of her head.
Limbs SwanDiveFall() {
  Limbs l;
  l.hips.x = -135, l.nod = 8;
  BothLegs(l, {0, 1, 4, -60});
  BothArms(l, {178, 8, 0, 0});
  return l;
}

// At the surface: treading at `u` of its cycle, leaning back `back` (her
// swim back) or to a side `aside` (her swims to the sides); swimming, her
// arms paddling and her legs kicking. Her head is out of the water, the
// rest of her in it, just below where she is.
//
// A wall ahead, behind or to either side stops her middle her radius from
// it, and she turns on the spot there: treading, all of her keeps within a
// little of that of her middle. Her arms scull close in at her sides, her
// forearms sweeping to and fro under the water, and her legs pedal under
// her, close together; swimming back she leans back a little, and to a
// side a little toward it. Swimming on, her arms paddle in turn down under
// her chin and back under her body, close in, her legs kicking behind her.
Limbs TreadingUpright(double u) {
  Limbs l;
  l.hips.x = -4, l.torso.x = -2, l.nod = 4;
  for (size_t side = 0; side < 2; ++side) {
    const double p = u + 0.5 * double(side);
    const double thigh = 8 + 8 * Wave(p), shin = -4 + 8 * Wave(p - 0.25);
    l.legs[side] = {thigh, -2.5, std::max(0.0, thigh - shin), -40};
    l.arms[side] = {-7 + 3 * Wave(u + 0.25), -4, 10 + 10 * Wave(u), 0};
  }
  return l;
}
HerPose TreadingAtTheSurface(const HerBuild& her, double u, double back = 0, double aside = 0) {
  Limbs l = TreadingUpright(u);
  l.hips.x += back, l.hips.z += aside;
  return NeckAt(her, PoseOf(l), 12);
}
Limbs::Arm Paddle(double u) {
  const double v = Cycle(u);
  return {Through(v, {{0, 105}, {0.5, 40}, {0.75, 75}, {1, 105}}), -12,
          Through(v, {{0, 20}, {0.5, 10}, {0.75, 80}, {1, 20}}), 0};
}
HerPose SwimmingAtTheSurface(const HerBuild& her, double u) {
  Limbs l = Prone(14, 70);
  l.arms = {Paddle(u), Paddle(u + 0.5)};
  Kick(l, u, 16, 2);
  return NeckAt(her, PoseOf(l), -30);
}

// How far a point of her figure (in her frame) reaches toward a wall
// ahead that she meets square to it or askew, up to half way round to
// the next of the sectors' axes (into a corner, say): the wall rule keeps
// her middle her radius from it along the axis nearest her heading.
double ReachAhead(const V3d& p) {
  const double askew = kPi / 4;
  if (p.z > 0 && std::atan2(std::abs(p.x), p.z) <= askew) return std::hypot(p.x, p.z);
  return (p.z + std::abs(p.x)) * std::sin(askew);
}
// A move into a wall ahead stops her her radius short of its face: how
// far back along her heading her root goes (0 or less) so that nothing of
// her, through the whole of a cycle (`cycle`(u), u from 0 to 1), reaches
// further toward it than `square` when she meets it square, nor than
// `askew` when she meets it askew.
double BackToReach(const HerBuild& her, const std::function<HerPose(double)>& cycle, double square, double askew) {
  constexpr int32_t kSteps = 64;
  std::vector<V3d> points;
  for (int32_t i = 0; i < kSteps; ++i) {
    const std::array<Frame3, kPlayerBodyMeshCount> f = Posed(her.bones, cycle(double(i) / kSteps));
    for (size_t mesh = 0; mesh < f.size(); ++mesh)
      for (const V3d& c : her.corners[mesh]) points.push_back(At(f[mesh], c));
  }
  // How far past those the furthest of her goes, her root `along` on.
  auto past = [&points, square, askew](double along) {
    double most = -1e9;
    for (const V3d& p : points) most = std::max({most, p.z + along - square, ReachAhead(p + V3d{0, 0, along}) - askew});
    return most;
  };
  if (past(0) <= 0) return 0;
  double lo = -2000, hi = 0;   // past(lo) is within them, past(hi) is not
  for (int32_t i = 0; i < 40; ++i) (past((lo + hi) / 2) <= 0 ? lo : hi) = (lo + hi) / 2;
  return std::floor(lo);
}
// At the surface the wall she swims or treads into stops her her radius
// short of its face: her root goes back so that nothing of her reaches
// past that, less a few units, met square, and not much past it askew.
constexpr double kReachAskew = kHerRadius + 14;
double BackFromTheWall(const HerBuild& her, const std::function<HerPose(double)>& cycle) {
  return BackToReach(her, cycle, kHerRadius - 4, kReachAskew);
}
// On her feet a wall ahead stops her as far: her run, which reaches
// furthest ahead, goes back so that nothing of her reaches much past it.
double RunAlong(const HerBuild& her) {
  return BackToReach(
      her, [&her](double u) { return OnTheFloor(her, PoseOf(RunStride(u))); }, kHerRadius + 10, kReachAskew);
}
// Crouched, her root goes back so that her feet stay where they stood.
double CrouchAlong(const HerBuild& her) {
  const std::array<Frame3, kPlayerBodyMeshCount> f = Posed(her.bones, PoseOf(Crouched()));
  return -(Origin(f[her::kLeftFoot]).z + Origin(f[her::kRightFoot]).z) / 2;
}
// `s` of the way from her stand down into her crouch.
HerPose Crouching(const HerBuild& her, double s) {
  HerPose p = OnTheFloor(her, PoseOf(Mix(Limbs{}, Crouched(), s)));
  p.along = CrouchAlong(her) * s;
  return p;
}

// Gives animation `anim` a key frame a frame (and one past its last), each
// a copy of its first: a climb's poses keep her out of the ledge at every
// key, but the blend between two keys cuts the corner of its edge.
void OneKeyAFrame(LevelPlan& plan, int16_t anim) {
  level_writer::AnimPlan& a = plan.anims[size_t(anim)];
  const auto first = plan.frames.begin() + a.frame_offset / 2;
  const std::vector<int16_t> key(first, first + her::kFrameWords);
  a.frame_offset = int32_t(plan.frames.size() * 2);
  a.interval = 1;
  for (int32_t f = 0; f <= a.last_frame - a.first_frame + 1; ++f)
    plan.frames.insert(plan.frames.end(), key.begin(), key.end());
}

// A climb's bounds, which the camera aims at, rise with her and go on with
// her root, from its first key frame's to her stand's where the move at
// its end (`up` and `on`) puts her: the picture does not jump as the move
// carries her item onto the ledge.
void CarryHerBounds(LevelPlan& plan, int16_t anim, int16_t up, int16_t on) {
  if (up == 0 || on == 0) return;
  const level_writer::AnimPlan& a = plan.anims[size_t(anim)];
  const level_writer::AnimPlan& stand = plan.anims[size_t(kAnimStand.anim)];
  const std::vector<int16_t> standing(plan.frames.begin() + stand.frame_offset / 2,
                                      plan.frames.begin() + stand.frame_offset / 2 + her::kFrameWords);
  const int32_t keys = (a.last_frame - a.first_frame) / a.interval + 2;
  auto key = [&plan, &a](int32_t k) { return &plan.frames[size_t(a.frame_offset / 2 + k * her::kFrameWords)]; };
  const std::vector<int16_t> first(key(0), key(0) + her::kFrameWords);
  // How far she has risen, from her first key's root to her last frame's.
  const double rise_from = first[her::kRootYWord], rise_to = key(keys - 2)[her::kRootYWord];
  for (int32_t k = 0; k < keys; ++k) {
    int16_t* words = key(k);
    const double risen = std::clamp((words[her::kRootYWord] - rise_from) / (rise_to - rise_from), 0.0, 1.0);
    const double along = double(words[her::kRootZWord]) / on;
    for (int32_t w = her::kBoundsYWord; w < her::kBoundsYWord + 2; ++w)
      words[w] = int16_t(std::lround(first[w] + (standing[w] + up - first[w]) * risen));
    for (int32_t w = her::kBoundsZWord; w < her::kBoundsZWord + 2; ++w)
      words[w] = int16_t(std::lround(first[w] + (standing[w] + on - first[w]) * along));
  }
}

// The pose of each move she makes, by the kit's animation: `frame` of it
// (of `frames`), `before` the pose at its key frame before. A move that is
// not here keeps its key frames.
using MovePose = std::function<HerPose(double frame, double frames, const HerPose& before)>;
MovePose PoseOfMove(const HerBuild& her, const player_kit::KitAnim& a) {
  // Held through the move, her root where her stand has it (in the air).
  auto held = [](const Limbs& l) -> MovePose { return [l](double, double, const HerPose&) { return PoseOf(l); }; };
  // A take-off: from `from` to the tuck `to` over its frames, her root
  // from her stand's (or from where `from` has it on the floor) to her
  // stand's.
  auto take_off = [&her](const Limbs& from, const Limbs& to, bool from_floor) -> MovePose {
    return [&her, from, to, from_floor](double frame, double frames, const HerPose&) {
      const double t = frame / frames;
      HerPose p = PoseOf(Mix(from, to, t));
      const double root = from_floor ? OnTheFloor(her, PoseOf(from)).root_y : her::kStandRootY;
      p.root_y = int32_t(std::lround(root + (her::kStandRootY - root) * t));
      if (from_floor) p.along = CrouchAlong(her) * (1 - t);
      return p;
    };
  };
  const bool jump_command = !a.commands.empty() && a.commands[0] == kAnimJump;
  switch (a.state) {
    case kStateWalk:
    case kStateRun:
    case kStateWalkBack: {
      if (a.graph != player_kit::Graph::kGround) return nullptr;
      const bool run = a.state == kStateRun, back = a.state == kStateWalkBack;
      const double along = run ? RunAlong(her) : 0;
      if (a.next_anim == a.number) {   // the cycle
        return [&her, run, back, along](double frame, double frames, const HerPose&) {
          const double u = back ? 1 - frame / frames : frame / frames;
          HerPose p = OnTheFloor(her, PoseOf(run ? RunStride(u) : WalkStride(u)));
          p.along = along;
          return p;
        };
      }
      // A step up or down: her stride goes on into the cycle's frame that
      // it hands her to, her knee lifted higher up a step, bent more down
      // one.
      const player_kit::KitAnim& cycle = player_kit::KitAnims()[size_t(a.next_anim)];
      const double length = cycle.last_frame - cycle.first_frame + 1;
      const double into = (a.next_frame - cycle.first_frame) / length;
      const bool up = a.number == kAnimRunStepUpRight.anim || a.number == kAnimRunStepUpLeft.anim ||
                      a.number == kAnimWalkStepUpRight.anim || a.number == kAnimWalkStepUpLeft.anim;
      return [&her, run, back, up, length, into, along](double frame, double frames, const HerPose&) {
        const double u = back ? 1 - into + (frames - frame) / length : into - (frames - frame) / length;
        const Limbs l = run ? RunStride(u, up ? 20 : 0) : WalkStride(u, up ? 12 : 0, up ? 4 : 10);
        HerPose p = OnTheFloor(her, PoseOf(l));
        p.along = along;
        return p;
      };
    }
    case kStateJumpPrepare:
      return [&her](double frame, double, const HerPose&) { return Crouching(her, Between(frame, 0, 6, 0, 1)); };
    case kStateForwardJump:
      return jump_command ? take_off(Launched(), kForwardTuck, false) : held(kForwardTuck);
    case kStateJumpBack:
      return jump_command ? take_off(Crouched(), kBackTuck, true) : held(kBackTuck);
    case kStateJumpUp: {
      const double crouched = OnTheFloor(her, PoseOf(Springing())).root_y;
      if (!jump_command) {
        return [&her, crouched](double, double, const HerPose& before) { return JumpingUp(her, 1, crouched, before); };
      }
      return [&her, crouched](double frame, double frames, const HerPose& before) {
        return JumpingUp(her, frame / frames, crouched, before);
      };
    }
    case kStateJumpLeft:
    case kStateJumpRight: {
      const Limbs tuck = SideTuck(a.state == kStateJumpLeft ? 1 : -1);
      return jump_command ? take_off(Crouched(), tuck, true) : held(tuck);
    }
    case kStateFall:
      return [](double frame, double frames, const HerPose&) { return PoseOf(Falling(frame / frames, -4)); };
    case kStateFallBack:
      // Dropped back off an edge she faces, she reaches for it.
      return [&her](double, double, const HerPose& before) { return Reaching(her, before); };
    case kStateHopBack:
      // A dip, a small hop back off both feet, leaning back a little with
      // her arms forward, and down onto them again.
      return [&her](double frame, double frames, const HerPose&) {
        const double s = frame / frames;
        const double air = Through(s, {{0.15, 0}, {0.4, 1}, {0.6, 1}, {0.85, 0}});
        Limbs hop;
        BothLegs(hop, {18, 2, 40, 0});
        FeetFlat(hop);
        Limbs l = Mix(Limbs{}, hop, Through(s, {{0, 0}, {0.2, 1}, {0.45, 0.6}, {0.8, 1}, {1, 0}}));
        l.hips.x += 4 * air, l.nod -= 6 * air;
        BothArms(l, {3 * air + 2, 0, 8 * air, 0});
        HerPose p = OnTheFloor(her, PoseOf(l));
        p.root_y -= int32_t(std::lround(110 * std::sin(kPi * Through(s, {{0.2, 0}, {0.75, 1}}))));
        return p;
      };
    case kStateStand: {
      // Landing: down into a crouch from the air, and up again.
      if (a.number == kAnimLand.anim) {
        return [&her](double frame, double frames, const HerPose&) {
          return Crouching(her, 1 - Between(frame, 2, frames - 1, 0, 1));
        };
      }
      // Stopping a walk: from her stride, with the foot it stops on ahead,
      // to her stand.
      if (a.number == kAnimWalkStopRight.anim || a.number == kAnimWalkStopLeft.anim) {
        const double u = a.number == kAnimWalkStopRight.anim ? 0 : 0.5;
        return [&her, u](double frame, double frames, const HerPose&) {
          const double s = frame / (frames - 1);
          return OnTheFloor(her, PoseOf(Mix(WalkStride(u + 0.1 * s), Limbs{}, Between(s, 0, 0.9, 0, 1))));
        };
      }
      // A blow's reaction, by where the blow came from: behind, her +x
      // side, ahead, her other side. Its key frames are the frames of the
      // blow, one a frame.
      const V3d from[4] = {{0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}};
      for (size_t d = 0; d < 4; ++d) {
        if (a.number != kHitReactionAnims[d]) continue;
        return [&her, at = from[d]](double frame, double, const HerPose&) { return Flinching(her, frame, at); };
      }
      return nullptr;
    }
    case kStateDeath: {
      const bool spikes = a.number == player_kit::kSpikeDeathAnim;
      return [&her, spikes](double frame, double frames, const HerPose& before) {
        const double s = frame / (frames - 1);
        return spikes ? DyingOnTheSpikes(her, s, before) : DyingOnTheFloor(her, s);
      };
    }
    case kStateUnderwaterDeath:
      return [&her](double frame, double frames, const HerPose&) { return Drowning(her, frame / (frames - 1)); };
    case kStateWallBump: {
      // From her run, her root back where the run has it, to her stand.
      const double u = a.number == kAnimWallBumpEarly.anim ? 0 : 0.5, along = RunAlong(her);
      return [&her, u, along](double frame, double frames, const HerPose&) {
        const double s = frame / (frames - 1);
        HerPose p = OnTheFloor(her, PoseOf(Bumping(s, u)));
        p.along = along * (1 - Between(s, 0.45, 0.95, 0, 1));
        return p;
      };
    }
    case kStateStepLeft:
    case kStateStepRight: {
      // Her feet step out less far than she moves: stepped into a wall
      // beside her, the foot toward it keeps within her reach.
      const double way = a.state == kStateStepRight ? 1 : -1, reach = 42;
      return [&her, way, reach](double frame, double frames, const HerPose&) {
        return OnTheFloor(her, PoseOf(SideStep(frame / frames, way, reach)));
      };
    }
    case kStateTurnLeft:
    case kStateTurnRight:
    case kStateFastTurn: {
      const double way = a.state == kStateTurnRight ? 1 : a.state == kStateTurnLeft ? -1 : 0;
      return [&her, way](double frame, double frames, const HerPose&) {
        return OnTheFloor(her, PoseOf(StepInPlace(frame / frames, way)));
      };
    }
    case kStateSwanDive:
      return [](double frame, double frames, const HerPose&) { return PoseOf(SwanDive(frame / frames)); };
    case kStateSwanDiveFall:
      return held(SwanDiveFall());
    case kStateReach:
      return [&her](double, double, const HerPose& before) { return Reaching(her, before); };
    case kStateHang: {
      if (a.number == kAnimFreeHangGrab.anim) {
        // Caught with nothing under the edge: her legs swing on under it.
        return [&her](double frame, double frames, const HerPose& before) {
          return HangingFrom(her, Catching(frame / (frames - 1), 40, false), WristsOnTheTop(kHangTop, kGripPast),
                             before);
        };
      }
      // Caught from a reach, her legs swing on to the hang she holds from
      // the frame a jump up takes her into.
      return [&her](double frame, double, const HerPose& before) {
        const double caught = kAnimHangFromJumpUp.frame - kAnimHangGrab.frame;
        return HangingFrom(her, Catching(frame / caught, 22, true), WristsOnTheTop(kHangTop, kGripPast), before);
      };
    }
    case kStateShimmyLeft:
    case kStateShimmyRight: {
      const double way = a.state == kStateShimmyRight ? 1 : -1;
      return [&her, way](double frame, double frames, const HerPose& before) {
        return Shimmying(her, frame / frames, way, before);
      };
    }
    case kStateClimbOut:
      return [&her](double frame, double frames, const HerPose& before) {
        return ClimbingOut(her, frame / (frames - 1), before);
      };
    case kStateClimbUpAlt:
    case kStateClimbUp: {
      // The move at its end: up onto the ledge and on.
      const double height = -a.commands.at(2), on = a.commands.at(3);
      if (a.bounds != player_kit::Bounds::kStanding) {   // from hanging
        return [&her, on](double frame, double frames, const HerPose& before) {
          return ClimbingFromHanging(her, frame / (frames - 1), on, before);
        };
      }
      return [&her, height, on](double frame, double frames, const HerPose& before) {
        return Climbing(her, frame / (frames - 1), height, on, before);
      };
    }
    case kStatePickUp:
      if (a.next_anim == player_kit::EntryAnim(kStateUnderwaterTread)) {
        // Under water: treading, she bends down and reaches below her.
        return [&her](double frame, double frames, const HerPose&) {
          const double s = frame / frames, down = Between(s, 0.1, 0.4, 0, 1) - Between(s, 0.6, 0.9, 0, 1);
          Limbs l = Treading(2 * s, 55);
          l.hips.x -= 55 * down, l.nod += 30 * down;
          Limbs reaching = l;
          reaching.arms[1] = {25, 8, 10, 0};
          return MiddleAt(her, PoseOf(Mix(l, reaching, down)), 0);
        };
      }
      return
          [&her](double frame, double frames, const HerPose& before) { return PickingUp(her, frame / frames, before); };
    case kStateForwardRoll:
      return [&her](double frame, double frames, const HerPose&) { return Rolling(her, frame, frames); };
    // Under water her figure lies about where she is: her collision spans
    // as far above her as below.
    case kStateSwim:
      return [&her](double frame, double frames, const HerPose&) {
        const double u = frame / frames;
        Limbs l = Prone(3 * Wave(u), 45);
        BothArms(l, Stroke(u));
        Kick(l, u, 20, 2);
        return MiddleAt(her, PoseOf(l), 0);
      };
    case kStateGlide:
      return [&her](double frame, double frames, const HerPose&) {
        Limbs l = Prone(0, 35);
        BothArms(l, {172, 10, 0, 0});
        Kick(l, frame / frames, 6, 1);
        return MiddleAt(her, PoseOf(l), 0);
      };
    case kStateDive: {
      // Arms ahead, head down between them; from the surface she bends at
      // the hips first, her legs coming up after her, and her root comes on
      // from where her swim at the surface keeps it, back along her heading,
      // to where she is.
      const bool from_surface = a.number != kAnimDive.anim;
      const double back =
          from_surface ? BackFromTheWall(her, [&her](double u) { return SwimmingAtTheSurface(her, u); }) : 0;
      return [&her, from_surface, back](double frame, double frames, const HerPose&) {
        Limbs l = Prone(0, 15);
        BothArms(l, {176, 6, 0, 0});
        Kick(l, frame / frames, 5, 1);
        if (from_surface) BothLegs(l, {Between(frame / frames, 0, 0.6, 50, 0), 0, 5, -70});
        HerPose p = MiddleAt(her, PoseOf(l), 0);
        if (from_surface) p.along = back * (1 - Between(frame / (frames - 1), 0, 1, 0, 1));
        return p;
      };
    }
    case kStateUnderwaterTread:
      return [&her](double frame, double frames, const HerPose&) {
        return MiddleAt(her, PoseOf(Treading(2 * frame / frames, 55)), 0);
      };
    // At the surface her root goes back along her heading from the wall
    // she swims or treads into as far as her figure reaches past her
    // radius (treading, which keeps within it, not at all), and her head
    // stays about where it is from one move to the next. Swimming back,
    // toward a wall behind her that stops her, it stays where she is.
    case kStateSurfaceTread:
    case kStateSurfaceBack:
    case kStateSurfaceLeft:
    case kStateSurfaceRight: {
      const bool back = a.state == kStateSurfaceBack;
      const double lean = back ? 6 : 0;
      const double side = a.state == kStateSurfaceLeft ? 3 : a.state == kStateSurfaceRight ? -3 : 0;
      const double along = back ? 0 : BackFromTheWall(her, [&her](double u) { return TreadingAtTheSurface(her, u); });
      return [&her, lean, side, along](double frame, double frames, const HerPose&) {
        HerPose p = TreadingAtTheSurface(her, frame / frames, lean, side);
        p.along = along;
        return p;
      };
    }
    case kStateSurfaceSwim: {
      const double along = BackFromTheWall(her, [&her](double u) { return SwimmingAtTheSurface(her, u); });
      return [&her, along](double frame, double frames, const HerPose&) {
        HerPose p = SwimmingAtTheSurface(her, frame / frames);
        p.along = along;
        return p;
      };
    }
    default:
      return nullptr;
  }
}

// ---- The cut-scene's actors ----

// Vessa in the player kit's colours, and the stranger's. Her legs take the
// arms' skin and his hat a near black: the kit's 41 and 32 are the air
// bar's entries (render/meters.h), blue in every level.
constexpr int16_t kShorts = 40, kSkin = 45, kFace = 42, kBoots = 43, kTop = 44, kArmSkin = 45, kHands = 46, kHair = 47,
                  kGun = 33;
constexpr int16_t kCoat = 60, kTrousers = 35, kHat = 33, kBand = 48, kStaff = 172, kBeard = 36;

std::vector<FlatBox> Arm(int16_t sleeve, int16_t hand, int16_t length) {
  return {{-25, 0, -25, 25, int16_t(length * 5 / 12), 25, sleeve},
          {-22, int16_t(length * 5 / 12), -22, 22, int16_t(length * 5 / 6), 22, sleeve},
          {-20, int16_t(length * 5 / 6), -20, 20, length, 20, hand}};
}

// A person of five parts: the body with its legs (the root at the hips),
// an arm, the head, what hangs from or sits on the head, the other arm.
// Scenes 17 and 19 swap parts 1 and 4 (the arms) with object 1's.
Figure VessaFigure() {
  std::vector<FlatBox> body = {
      {-70, -40, -50, 70, 60, 50, kShorts}, {-90, -270, -55, 90, -40, 55, kTop},   {15, 60, -35, 80, 250, 35, kSkin},
      {18, 250, -30, 78, 420, 30, kSkin},   {15, 410, -40, 82, 450, 80, kBoots},   {-80, 60, -35, -15, 250, 35, kSkin},
      {-78, 250, -30, -18, 420, 30, kSkin}, {-82, 410, -40, -15, 450, 80, kBoots},
  };
  std::vector<FlatBox> head = {
      {-25, -30, -25, 25, 0, 25, kArmSkin},  {-52, -150, -52, 52, -28, 52, kFace},
      {-56, -166, -56, 56, -140, 56, kHair}, {-56, -150, -58, 56, -60, -38, kHair},
      {12, -110, 50, 32, -96, 58, kBlack},   {-32, -110, 50, -12, -96, 58, kBlack},
  };
  return {{0, {}, body},
          {kPush, {112, -250, 0}, Arm(kArmSkin, kHands, 300)},
          {kPop | kPush, {0, -275, 0}, head},
          {0, {0, -120, -56}, {{-16, 0, -26, 16, 170, 4, kHair}}},
          {kPop, {-112, -250, 0}, Arm(kArmSkin, kHands, 300)}};
}

Figure StrangerFigure() {
  std::vector<FlatBox> body = {
      {-88, -290, -62, 88, 290, 62, kCoat},     {-90, -20, -64, 90, 10, 64, kBoots},
      {-72, 290, -40, -12, 440, 40, kTrousers}, {12, 290, -40, 72, 440, 40, kTrousers},
      {-76, 440, -44, -10, 480, 84, kBoots},    {10, 440, -44, 76, 480, 84, kBoots},
  };
  std::vector<FlatBox> head = {
      {-26, -30, -26, 26, 0, 26, kFace},    {-54, -160, -54, 54, -28, 54, kFace},   {-54, -80, 40, 54, -20, 62, kBeard},
      {14, -122, 52, 34, -108, 60, kBlack}, {-34, -122, 52, -14, -108, 60, kBlack},
  };
  std::vector<FlatBox> hat = {
      {-100, -14, -100, 100, 0, 100, kHat}, {-62, -96, -62, 62, -14, 62, kHat}, {-64, -38, -64, 64, -22, 64, kBand}};
  std::vector<FlatBox> staff_arm = Arm(kCoat, kFace, 330);
  staff_arm.push_back({-9, -130, 24, 9, 760, 42, kStaff});
  return {{0, {}, body},
          {kPush, {112, -270, 0}, Arm(kCoat, kFace, 330)},
          {kPop | kPush, {0, -292, 0}, head},
          {0, {0, -160, 0}, hat},
          {kPop, {-112, -270, 0}, staff_arm}};
}

// The arms of scenes 17 and 19: each hand holds a pistol, pointing on.
Figure ArmedVessaArms() {
  std::vector<FlatBox> arm = Arm(kArmSkin, kHands, 300);
  arm.push_back({-10, 260, -14, 10, 290, 70, kGun});
  arm.push_back({-9, 280, -12, 9, 340, 6, kGun});
  return {{0, {}, arm}, {0, {}, arm}, {0, {}, arm}, {0, {}, arm}, {0, {}, arm}};
}

}   // namespace

void AddFigureMeshes(LevelPlan& plan, level_writer::ModelPlan& model, const Figure& figure, Shading shading) {
  model.mesh_count = int16_t(figure.size());
  model.first_mesh = int16_t(plan.mesh_pointers.size());
  for (const FigurePart& part : figure) {
    FaceMesh mesh(shading);
    for (size_t b = 0; b < part.boxes.size(); ++b) {
      std::vector<const FacePicture*> pictures;
      for (size_t i = 0; i < part.pictures.size(); ++i)
        if (part.picture_boxes.at(i) == b) pictures.push_back(&part.pictures[i]);
      mesh.AddBox(part.boxes[b], pictures);
    }
    mesh.AddTo(plan);
  }
  model.bone_index = int32_t(plan.bones.size());
  for (size_t i = 1; i < figure.size(); ++i)
    plan.bones.insert(plan.bones.end(),
                      {figure[i].bone_flags, figure[i].joint.x, figure[i].joint.y, figure[i].joint.z});
}

level_writer::ModelPlan& SetFigure(LevelPlan& plan, int32_t object, const Figure& figure) {
  level_writer::ModelPlan* model = ModelRecord(plan, object);
  if (!model) {
    plan.models.push_back({});
    model = &plan.models.back();
    model->object = object;
  }
  AddFigureMeshes(plan, *model, figure);
  return *model;
}

void SetAnimPoses(LevelPlan& plan, int16_t anim, const Figure& figure, const std::vector<Pose>& poses, int16_t interval,
                  const std::array<int16_t, 6>* bounds) {
  level_writer::AnimPlan& a = plan.anims[size_t(anim)];
  if (int32_t(poses.size()) != (a.last_frame - a.first_frame) / interval + 2)
    throw std::logic_error("SetAnimPoses: a key frame per interval and one past the last");
  a.frame_offset = int32_t(plan.frames.size() * 2);
  a.interval = interval;
  for (const Pose& pose : poses) {
    if (pose.turns.size() != figure.size()) throw std::logic_error("SetAnimPoses: a turn per part");
    const std::array<int16_t, 6> box = bounds ? *bounds : PoseBounds(figure, pose);
    plan.frames.insert(plan.frames.end(), box.begin(), box.end());
    plan.frames.insert(plan.frames.end(), {int16_t(pose.root.x), int16_t(pose.root.y), int16_t(pose.root.z), 0});
    for (const Turn& t : pose.turns) {
      const uint32_t packed = Packed(t);
      plan.frames.insert(plan.frames.end(), {int16_t(packed & 0xffff), int16_t(packed >> 16)});
    }
  }
}

std::vector<Pose> KeyPoses(int32_t frames, int32_t interval, const std::function<Pose(double)>& pose) {
  std::vector<Pose> poses;
  const int32_t keys = (frames - 1) / interval + 2;
  for (int32_t k = 0; k < keys; ++k) poses.push_back(pose(double(k * interval) / frames));
  return poses;
}

void ShapeCreature(LevelPlan& plan) {
  const creature_kit::KitModel* kit = creature_kit::FindModel(kObjLeaper);
  const Figure figure = LeaperFigure();
  level_writer::ModelPlan& model = SetFigure(plan, kObjLeaper, figure);
  // While it lives its collision and its path finding know it by the
  // kit's box.
  static constexpr std::array<int16_t, 6> kLiving = {-200, 200, -400, 0, -300, 300};
  int16_t count = 0;
  for (const creature_kit::KitAnim& a : kit->anims) count = std::max<int16_t>(count, int16_t(a.offset + 1));
  for (int16_t offset = 0; offset < count; ++offset) {
    const int16_t anim = int16_t(model.first_anim + offset);
    const level_writer::AnimPlan& record = plan.anims[size_t(anim)];
    const int32_t frames = record.last_frame - record.first_frame + 1;
    const int16_t state = record.state;
    const bool death = state == 11;
    const int16_t interval = int16_t(frames >= 60 ? 8 : 2);
    SetAnimPoses(plan, anim, figure,
                 KeyPoses(frames, interval,
                          [&](double t) { return PoseOf(LeaperStance(state, offset, death ? std::min(t, 1.0) : t)); }),
                 interval, death ? nullptr : &kLiving);
  }
  model.frame_offset = plan.anims[size_t(model.first_anim)].frame_offset;
}

void HoldStill(LevelPlan& plan, int32_t object) {
  level_writer::ModelPlan* model = ModelRecord(plan, object);
  if (!model) throw std::logic_error("HoldStill: the level has no model of object " + std::to_string(object));
  const int32_t shared = model->frame_offset, words = 10 + 2 * model->mesh_count;
  const std::vector<int16_t> rest(plan.frames.begin() + shared / 2, plan.frames.begin() + shared / 2 + words);
  bool first = true;
  for (level_writer::AnimPlan& a : plan.anims) {
    if (a.frame_offset != shared) continue;
    a.frame_offset = int32_t(plan.frames.size() * 2);
    if (first) model->frame_offset = a.frame_offset, first = false;
    for (int32_t k = 0; k < (a.last_frame - a.first_frame) / a.interval + 2; ++k)
      plan.frames.insert(plan.frames.end(), rest.begin(), rest.end());
  }
}

void ShapeLever(LevelPlan& plan) {
  const Figure& figure = LeverFigure();
  level_writer::ModelPlan& model = SetFigure(plan, kObjLever, figure);
  // The kit's animations: at rest off and on, the throw on and the throw off.
  const int16_t rest_off = model.first_anim, rest_on = int16_t(rest_off + 1);
  const int16_t throw_on = int16_t(rest_off + 2), throw_off = int16_t(rest_off + 3);
  for (int16_t a : {throw_on, throw_off}) plan.anims[size_t(a)].last_frame = kLeverThrowFrames - 1;
  auto hold = [](double swing) { return [swing](double) { return LeverPose(swing); }; };
  auto swing = [](double from, double to) {
    return [from, to](double t) { return LeverPose(SwingAt(t * kLeverThrowFrames, from, to)); };
  };
  SetAnimPoses(plan, rest_off, figure, KeyPoses(1, 1, hold(kHandleOff)), 1);
  SetAnimPoses(plan, rest_on, figure, KeyPoses(1, 1, hold(kHandleOn)), 1);
  SetAnimPoses(plan, throw_on, figure, KeyPoses(kLeverThrowFrames, 2, swing(kHandleOff, kHandleOn)), 2);
  SetAnimPoses(plan, throw_off, figure, KeyPoses(kLeverThrowFrames, 2, swing(kHandleOn, kHandleOff)), 2);
  model.frame_offset = plan.anims[size_t(rest_off)].frame_offset;
  // Her pull: she reaches up to the handle and pulls it down to switch the
  // lever on, or reaches down to it and pushes it up to switch it off, her
  // hand on its grip all the way, and lets go.
  const HerBones bones = BonesOfHer(plan);
  const struct {
    int16_t state;
    double from, to;
  } pulls[] = {{kStateSwitchOn, kHandleOff, kHandleOn}, {kStateSwitchOff, kHandleOn, kHandleOff}};
  for (const auto& pull : pulls) {
    PoseHer(plan, PlayerAnimOf(pull.state), [&bones, &pull](double frame, const HerPose& before) {
      if (frame >= kHandleSwingTo + 12) return HerPose{};
      HerPose p;
      const V3d shoulder = Shoulder(bones, p, her::kRightUpperArm);
      const double arm = bones[her::kRightForearm].y + bones[her::kRightHand].y + her::kHandLength / 2;
      RightHandAt(bones, p, before, RightHandInPull(shoulder + V3d{0, arm, 0}, frame, pull.from, pull.to));
      return p;
    });
  }
}

void ShapeHerHandsOnTheBlock(LevelPlan& plan) {
  const HerBones bones = BonesOfHer(plan);
  const int16_t grip = PlayerAnimOf(kStateGripBlock), push = PlayerAnimOf(kStatePushBlock),
                pull = PlayerAnimOf(kStatePullBlock);
  // The grip: from her stand to her hands on the block's face. It loops on
  // from its hold's first frame, not from her stand.
  const HerPose holding = PoseHer(plan, grip, [&bones](double frame, const HerPose& before) {
    const double s = Between(frame, 0, kGripReach, 0, 1);
    HerPose p = PoseBody(bones, Mix(Body{}, kHoldBody, s));
    HandsToTheBlock(bones, p, before, s);
    return p;
  });
  level_writer::AnimPlan& g = plan.anims[size_t(grip)];
  g.next_frame = int16_t(g.first_frame + kGripReach);
  // The push and the pull, from the hold and back to it.
  for (const auto& [anim, way] : {std::pair{push, 1}, std::pair{pull, -1}}) {
    const level_writer::AnimPlan& a = plan.anims[size_t(anim)];
    const int32_t interval = a.interval;
    const std::vector<double> faces = FacesAtKeys((a.last_frame - a.first_frame) / interval + 2, way, interval);
    PoseHer(
        plan, anim,
        [&bones, &faces, way = way, interval](double frame, const HerPose& before) {
          HerPose p = PoseBody(bones, MovingBody(frame, way));
          HandsToTheBlock(bones, p, before, 1, faces[size_t(std::lround(frame / interval))]);
          return p;
        },
        holding);
  }
  // Letting go, which the kit gave the grip's first key frames: from the
  // hold back to her stand, on key frames of its own.
  level_writer::AnimPlan& release = plan.anims[size_t(plan.anims[size_t(push)].next_anim)];
  const auto shared = plan.frames.begin() + release.frame_offset / 2;
  const std::vector<int16_t> first(shared, shared + her::kFrameWords);
  release.frame_offset = int32_t(plan.frames.size() * 2);
  const int32_t frames = release.last_frame - release.first_frame;
  for (int32_t k = 0; k < frames / release.interval + 2; ++k)
    plan.frames.insert(plan.frames.end(), first.begin(), first.end());
  PoseHer(
      plan, int16_t(&release - plan.anims.data()),
      [&bones, frames](double frame, const HerPose& before) {
        // Evenly over its frames: the last key frame is its last frame's.
        const double s = 1 - frame / frames;
        if (s <= 0) return HerPose{};
        HerPose p = PoseBody(bones, Mix(Body{}, kHoldBody, s));
        HandsToTheBlock(bones, p, before, s);
        return p;
      },
      holding);
}

void ShapeHerUseOfHoles(LevelPlan& plan) {
  const HerBones bones = BonesOfHer(plan);
  const struct {
    int16_t state;
    Hole hole;
  } uses[] = {{kStateUseKey, kKeyhole}, {kStateUsePuzzle, kPuzzleHole}};
  for (const auto& use : uses) {
    PoseHer(plan, PlayerAnimOf(use.state), [&bones, &use](double frame, const HerPose& before) {
      const double s = Between(frame, 0, kHoleReach, 0, 1) - Between(frame, kHoleLetGo, kHoleLetGo + 12, 0, 1);
      if (s <= 0 && frame > 0) return HerPose{};
      HerPose p;
      const V3d shoulder = Shoulder(bones, p, her::kRightUpperArm);
      const double arm = bones[her::kRightForearm].y + bones[her::kRightHand].y;
      // Fingers first into the hole, the last few frames of the reach.
      const double in =
          Between(frame, kHoleReach - 2, kHoleReach + 4, 0, 1) - Between(frame, kHoleLetGo - 4, kHoleLetGo, 0, 1);
      const V3d tip{-20, use.hole.height, use.hole.face - use.hole.stand - 24 + 20 * in};
      const double turn = kPi / 2 * s;   // the hand, from hanging down to pointing ahead
      const V3d along{0, std::cos(turn), std::sin(turn)};
      const V3d wrist = Lerp(shoulder + V3d{0, arm, 0}, tip - her::kHandLength * V3d{0, 0, 1}, s);
      Reach(bones, p, before, her::kRightUpperArm, wrist, {-0.3, 1, -0.3}, along, {0, -std::sin(turn), std::cos(turn)});
      return p;
    });
  }
}

void ShapeHerFigure(LevelPlan& plan) {
  // Every model that carries her body: hers, the guns' (which lend her
  // parts), the outfit's and her twin's. Each of their meshes is a box of
  // the player kit's: its sphere, its flags, its eight corners.
  for (const int32_t object :
       {kObjPlayer, kObjPistolAnims, kObjShotgunAnims, kObjMagnumAnims, kObjUziAnims, kObjPlayerBody, kObjMirrorTwin}) {
    const level_writer::ModelPlan* model = ModelRecord(plan, object);
    if (!model) continue;
    for (size_t i = 0; i < her::kBoxes.size(); ++i) {
      int16_t* w = &plan.mesh_words[size_t(plan.mesh_pointers[size_t(model->first_mesh) + i] / 2)];
      if (w[5] != 8) throw std::logic_error("ShapeHerFigure: her meshes are boxes");
      const her::Box& b = her::kBoxes[i];
      w[0] = int16_t((b[0] + b[3]) / 2), w[1] = int16_t((b[1] + b[4]) / 2), w[2] = int16_t((b[2] + b[5]) / 2);
      w[3] = int16_t(std::max({b[3] - b[0], b[4] - b[1], b[5] - b[2]}) * 7 / 10);
      for (int32_t c = 0; c < 8; ++c) {   // the top's four corners, then the bottom's, each round from x0 z0
        const bool x1 = c % 4 == 1 || c % 4 == 2, z1 = c % 4 >= 2;
        w[6 + 3 * c] = x1 ? b[3] : b[0];
        w[7 + 3 * c] = c >= 4 ? b[4] : b[1];
        w[8 + 3 * c] = z1 ? b[5] : b[2];
      }
    }
    for (size_t i = 1; i < her::kJoints.size(); ++i) {
      int32_t* bone = &plan.bones[size_t(model->bone_index) + 4 * (i - 1)];
      bone[1] = her::kJoints[i].x, bone[2] = her::kJoints[i].y, bone[3] = her::kJoints[i].z;
    }
  }
}

std::array<int16_t, 6> HerPartBox(int32_t mesh) { return her::kBoxes.at(size_t(mesh)); }

void ShapeHerMoves(LevelPlan& plan) {
  const HerBuild her{BonesOfHer(plan), CornersOfHer(plan)};
  auto climb = [](const player_kit::KitAnim& a) {
    return a.state == kStateClimbUp || a.state == kStateClimbUpAlt || a.state == kStateClimbOut;
  };
  auto from_hanging = [&climb](const player_kit::KitAnim& a) {
    return climb(a) && a.bounds == player_kit::Bounds::kArmsUp;
  };
  // The move at the end of a climb up from a hang lifts her item from
  // where the hang holds it up onto the edge: as high as her hands held it.
  for (const player_kit::KitAnim& a : player_kit::KitAnims()) {
    if (!from_hanging(a)) continue;
    const level_writer::AnimPlan& record = plan.anims[size_t(a.number)];
    if (record.command_count < 1 || plan.commands[size_t(record.first_command)] != kAnimMove)
      throw std::logic_error("a climb up from a hang ends in a move");
    plan.commands[size_t(record.first_command) + 2] = int16_t(kHangTop);
  }
  // Where she holds an edge, reaches for one or jumps up to one, the top
  // of her bounds is the height her hands hold it at (a climb up from a
  // hang starts there, and carries it up with her).
  for (const player_kit::KitAnim& a : player_kit::KitAnims()) {
    if (a.bounds != player_kit::Bounds::kArmsUp) continue;
    const level_writer::AnimPlan& record = plan.anims[size_t(a.number)];
    for (int32_t k = 0; k < (record.last_frame - record.first_frame) / record.interval + 2; ++k)
      plan.frames[size_t(record.frame_offset / 2 + k * her::kFrameWords + her::kBoundsYWord)] = int16_t(kHangTop);
  }
  for (const player_kit::KitAnim& a : player_kit::KitAnims()) {
    const MovePose pose = PoseOfMove(her, a);
    if (!pose) continue;
    if (climb(a)) OneKeyAFrame(plan, a.number);
    const level_writer::AnimPlan& record = plan.anims[size_t(a.number)];
    const double frames = record.last_frame - record.first_frame + 1;
    PoseHer(plan, a.number,
            [&pose, frames](double frame, const HerPose& before) { return pose(frame, frames, before); });
    const int16_t* move = &plan.commands[size_t(record.first_command)];
    if (climb(a) && record.command_count > 0 && move[0] == kAnimMove) CarryHerBounds(plan, a.number, move[2], move[3]);
  }
}

void ShapeActors(LevelPlan& plan) {
  constexpr int16_t kLoopFrames = 90, kInterval = 6;
  // Each actor loops one animation of its own key frames.
  auto act = [&plan](int32_t object, const Figure& figure, const std::function<Pose(double)>& pose) {
    level_writer::ModelPlan& model = SetFigure(plan, object, figure);
    plan.anims[size_t(model.first_anim)].last_frame = kLoopFrames - 1;
    SetAnimPoses(plan, model.first_anim, figure, KeyPoses(kLoopFrames, kInterval, pose), kInterval);
    model.frame_offset = plan.anims[size_t(model.first_anim)].frame_offset;
  };
  // Vessa at the origin turns to the stranger and points ahead; he stands
  // a sector to her right, facing her, and lifts a hand; the
  // leaper rests beside them.
  act(kObjCutSceneOrigin, VessaFigure(), [](double t) {
    Pose p;
    p.root = {0, -450, 0};
    p.turns = {Turn{0, 20 + 10 * Wave(t), 0}, Turn{8 * Wave(t), 0, -6}, Turn{4 * Wave(t, 2), 35 * Wave(t), 0},
               Turn{8 * Wave(t), 0, 0}, Turn{Between(t, 0.3, 0.5, 0, 70) - Between(t, 0.7, 0.9, 0, 70), 0, 6}};
    return p;
  });
  act(kObjCutSceneActorA, StrangerFigure(), [](double t) {
    Pose p;
    p.root = {1100, -480, 450};
    p.turns = {Turn{0, -110, 0}, Turn{Between(t, 0, 0.2, 0, 55) - Between(t, 0.5, 0.7, 0, 55), 0, -4},
               Turn{-6 + 8 * Wave(t, 2), -10 * Wave(t), 0}, Turn{}, Turn{12, 0, 4}};
    return p;
  });
  act(kObjCutSceneAnimated, LeaperFigure(), [](double t) { return PoseOf(Resting(t)); });
  // The arms scenes 17 and 19 lend her: a pistol in each hand.
  SetFigure(plan, kObjPistolAnims, ArmedVessaArms());
}

std::vector<CutSceneFrame> ActorCameraKeys() {
  constexpr int32_t kKeys = 180;
  std::vector<CutSceneFrame> keys;
  for (int32_t i = 0; i < kKeys; ++i) {
    const double t = double(i) / (kKeys - 1);
    const double a = kPi * (0.15 + 1.2 * t);
    const double r = 2300 - 500 * t;
    keys.push_back(CutSceneFrame{450, -500, 250, int16_t(std::lround(450 + r * std::sin(a))),
                                 int16_t(std::lround(-900 + 250 * t)), int16_t(std::lround(250 - r * std::cos(a))),
                                 13000, 0});
  }
  return keys;
}

}   // namespace sample_world
