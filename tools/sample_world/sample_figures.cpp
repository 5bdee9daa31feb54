#include "tools/sample_world/sample_figures.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "kernel/world/object_ids.h"
#include "kernel/world/player_record.h"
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

// ---- The lever ----

// Frames of the lever's throws, and the frames within them (and within her
// pull) in which the handle swings.
constexpr int16_t kLeverThrowFrames = 30;
constexpr int16_t kHandleSwingFrom = 14, kHandleSwingTo = 28;

constexpr int16_t kPlateColour = 34, kHubColour = 33, kShaftColour = 52, kGripColour = 48;
// The handle's tilt from straight up toward her: off (up) and on (down).
constexpr double kHandleOff = 30, kHandleOn = 150;
// The lever's plate is on the wall half a sector ahead of its origin (she
// pulls it from 312 to 512 units in front of the origin), before her right
// arm; the handle's pivot stands out from it at her shoulders' height.
constexpr int16_t kLeverX = -150;
const Figure& LeverFigure() {
  static const Figure figure = {
      {0,
       {},
       {{kLeverX - 70, -830, 492, kLeverX + 70, -610, 512, kPlateColour},
        {kLeverX - 16, -800, 482, kLeverX + 16, -640, 492, kHubColour}}},
      {0,
       {kLeverX, -720, 462},
       {{-30, -26, -26, 30, 26, 26, kHubColour},
        {-11, -210, -11, 11, 0, 11, kShaftColour},
        {-24, -252, -24, 24, -206, 24, kGripColour}}},
  };
  return figure;
}

Pose LeverPose(double handle) {
  Pose p;
  p.turns = {Turn{}, Turn{handle, 0, 0}};
  return p;
}

// Her right arm through a pull: raised to `reach` degrees by the time the
// handle starts, moved with it to `to`, and let down after.
double ArmThroughPull(double frame, double reach, double to) {
  if (frame < kHandleSwingFrom) return Between(frame, 0, kHandleSwingFrom - 2, 0, reach);
  if (frame < kHandleSwingTo) return Between(frame, kHandleSwingFrom, kHandleSwingTo, reach, to);
  return Between(frame, kHandleSwingTo, kHandleSwingTo + 12, to, 0);
}

// Her animation in `state` (the kit's one such).
int16_t PlayerAnimOf(int16_t state) {
  for (const player_kit::KitAnim& a : player_kit::KitAnims())
    if (a.state == state) return a.number;
  throw std::logic_error("the player kit has no animation in state " + std::to_string(state));
}

// The right upper arm's key-frame words of her animation in `state`,
// raised by `arm`(frame) degrees.
void PoseHerArm(LevelPlan& plan, int16_t state, const std::function<double(double)>& arm) {
  const int16_t anim = PlayerAnimOf(state);
  constexpr int32_t kRightUpperArm = 8;
  constexpr int32_t kFrameWords = 10 + 2 * kPlayerBodyMeshCount;
  const level_writer::AnimPlan& a = plan.anims[size_t(anim)];
  const int32_t keys = (a.last_frame - a.first_frame) / a.interval + 2;
  for (int32_t k = 0; k < keys; ++k) {
    const size_t at = size_t(a.frame_offset / 2 + k * kFrameWords + 10 + 2 * kRightUpperArm);
    const uint32_t packed = Packed(Turn{arm(double(k * a.interval)), 0, 0});
    plan.frames[at] = int16_t(packed & 0xffff);
    plan.frames[at + 1] = int16_t(packed >> 16);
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
  auto hold = [](double handle) { return [handle](double) { return LeverPose(handle); }; };
  auto swing = [](double from, double to) {
    return [from, to](double t) {
      return LeverPose(Between(t * kLeverThrowFrames, kHandleSwingFrom, kHandleSwingTo, from, to));
    };
  };
  SetAnimPoses(plan, rest_off, figure, KeyPoses(1, 1, hold(kHandleOff)), 1);
  SetAnimPoses(plan, rest_on, figure, KeyPoses(1, 1, hold(kHandleOn)), 1);
  SetAnimPoses(plan, throw_on, figure, KeyPoses(kLeverThrowFrames, 2, swing(kHandleOff, kHandleOn)), 2);
  SetAnimPoses(plan, throw_off, figure, KeyPoses(kLeverThrowFrames, 2, swing(kHandleOn, kHandleOff)), 2);
  model.frame_offset = plan.anims[size_t(rest_off)].frame_offset;
  // Her pull: she reaches up to the handle and pulls it down to switch the
  // lever on, or reaches to it low and pushes it up to switch it off.
  constexpr double kHigh = 130, kLow = 55;
  PoseHerArm(plan, kStateSwitchOn, [](double f) { return ArmThroughPull(f, kHigh, kLow); });
  PoseHerArm(plan, kStateSwitchOff, [](double f) { return ArmThroughPull(f, kLow, kHigh); });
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
