// Vessa's moves as level 1's key frames pose them, so that one picture
// tells what she does: each move a pose of its own, apart from her stand
// and from the moves a player must tell it from; under water she lies
// along her heading about where she is, at the surface her head is out of
// the water; she tucks her legs in a jump, reaches out falling, climbs onto
// a ledge with her hands on it and a knee up, kneels to the floor to pick
// up, curls up to roll, and swings her arms against her legs as she walks
// and runs; she hangs by her hands from an edge, shimmies along it hand
// over hand and pulls herself up over it, hauls herself out of the water,
// dives with her arms spread, steps aside and in place, staggers back from
// a wall, flinches away from a blow; dying she falls and lies, on the
// spikes crumples among them, drowned floats limp; and nothing of her goes
// into the floor or the ledge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kernel/world/collision.h"
#include "kernel/world/item_animation.h"
#include "kernel/world/key_frames.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "kernel/world/player_record.h"
#include "kernel/world/system.h"
#include "objects/player_routines.h"
#include "render/item_draw.h"
#include "tests/sample_world/her_in_solid.h"
#include "tests/sample_world/posed_parts.h"
#include "tests/sample_world/sample_world_fixture.h"
#include "tests/support/player_kit.h"

namespace {

using namespace posed;

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kHips = 0, kLeftThigh = 1, kLeftFoot = 3, kRightThigh = 4, kRightShin = 5, kRightFoot = 6, kTorso = 7,
                  kLeftUpperArm = 11, kHead = 14;

// Her posed figure at one key frame: each mesh's corners in her item's
// frame (she faces +z, up is -y; her item's turns not applied).
struct Figure {
  std::vector<Part> parts;
  std::vector<std::vector<Vec>> corners;

  Vec MiddleOf(int32_t mesh) const { return Middle(corners[size_t(mesh)]); }
  double Top() const { return Extreme(-1); }
  double Bottom() const { return Extreme(1); }
  double Extreme(double sign) const {
    double e = -1e9;
    for (const auto& mesh : corners)
      for (const Vec& c : mesh) e = std::max(e, sign * c.y);
    return sign * e;
  }
  // From between her feet to her head.
  Vec Length() const { return MiddleOf(kHead) - 0.5 * (MiddleOf(kLeftFoot) + MiddleOf(kRightFoot)); }
};

Figure FigureAt(const int16_t* key) {
  Figure f;
  f.parts = PartsAtKey(kObjPlayer, key);
  for (int32_t mesh = 0; mesh < kPlayerBodyMeshCount; ++mesh) {
    std::vector<Vec> corners;
    for (const Vec& v : MeshVertices(kObjPlayer, mesh)) corners.push_back(f.parts[size_t(mesh)].At(v));
    f.corners.push_back(corners);
  }
  return f;
}

// Her figure at each key frame of animation `anim` that its frames show
// (the one past its last left out).
std::vector<Figure> KeysOf(int16_t anim) {
  const AnimRecord& a = anim_records[anim];
  const int32_t size = KeyFrameSize(kPlayerBodyMeshCount);
  std::vector<Figure> keys;
  for (int32_t k = 0; k <= (a.last_frame - a.first_frame) / a.interval; ++k)
    keys.push_back(FigureAt(a.frame_ptr + k * size));
  return keys;
}

// How far the parts of two figures lie apart: the furthest any mesh's
// middle is from its middle in the other.
double Apart(const Figure& a, const Figure& b) {
  double most = 0;
  for (int32_t mesh = 0; mesh < kPlayerBodyMeshCount; ++mesh)
    most = std::max(most, Distance(a.MiddleOf(mesh), b.MiddleOf(mesh)));
  return most;
}

double Degrees(double radians) { return radians * 180 / kPi; }
// How alike two series go up and down: 1 together, -1 against each other.
double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
  double ma = 0, mb = 0;
  for (size_t i = 0; i < a.size(); ++i) ma += a[i] / double(a.size()), mb += b[i] / double(b.size());
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < a.size(); ++i)
    ab += (a[i] - ma) * (b[i] - mb), aa += (a[i] - ma) * (a[i] - ma), bb += (b[i] - mb) * (b[i] - mb);
  return ab / std::sqrt(aa * bb);
}
// How far a limb (its part's +y, down the limb) swings forward from
// hanging straight down, in degrees: in her frame, or in `from`'s.
double Swing(const Part& limb) { return Degrees(std::atan2(limb.Axis(1).z, limb.Axis(1).y)); }
double Swing(const Part& limb, const Part& from) {
  return Degrees(std::atan2(Dot(limb.Axis(1), from.Axis(2)), Dot(limb.Axis(1), from.Axis(1))));
}
// The angle between two parts' +y axes: a joint's bend.
double Bend(const Part& a, const Part& b) {
  return Degrees(std::acos(std::clamp(Dot(a.Axis(1), b.Axis(1)), -1.0, 1.0)));
}

// What tells a move, as a player sees it.
enum class Look {
  kSwims,                // lies along her heading about where she is, legs kicking
  kTreads,               // about where she is, arms and legs moving
  kTreadsAtTheSurface,   // head out of the water, arms and legs moving
  kSwimsAtTheSurface,    // lies along her heading, head out of the water
  kTucks,                // in the air, knees up
  kCrouches,             // bent down over bent knees, feet on the floor
  kReachesOut,           // falling, arms out from her sides
  kHopsBack,             // off both feet and down again
  kClimbs,               // hands on the ledge's top, a knee up onto it
  kPicksUp,              // a hand down to the floor
  kRolls,                // curled up, and turned round at the end
  kStrides,              // arms swinging against the legs
  kStridesOn,            // a stride going on: each arm against its leg
  kStops,                // from a stride to her stand
  kStepsAside,           // a foot lifted and out toward her way, in turn
  kStepsInPlace,         // each foot lifted in turn, both staying under her
  kBumps,                // her head thrown back, and back to her stand
  kSwanDives,            // out flat in the air, arms spread wide
  kDivesHeadFirst,       // head below her hips, her arms ahead of it
  kReaches,              // her arms up ahead of her in the air
  kHangs,                // her hands on the edge, her body hanging below it
  kShimmies,             // hanging, her hands along the edge one after the other
  kClimbsFromHanging,    // from hanging, up over the edge with a knee up
  kClimbsOut,            // up on her hands over the edge, a knee up onto it
  kDies,                 // falls and lies still, her head at the floor
  kDiesOnTheSpikes,      // crumples and stays low among the spikes
  kDrowns,               // goes limp about where she is, face down
};

// The edge a hang holds, the reach and the jump up catch: as high above
// her feet as the top of the hang's bounds (which the catch and the hang
// keep at the edge's height).
constexpr double kHeldEdge = -1;
double HeldEdge() { return -anim_records[kAnimHangGrab.anim].frame_ptr[2]; }

struct Move {
  const char* what;
  std::vector<int16_t> anims;   // the kit's animations of the move
  int16_t state;
  Look look;
  double ledge = 0;   // the climbs: the ledge's height (kHeldEdge: where her hang holds one)
  Vec way{};          // the steps aside and the shimmies: toward where
  // How far some part of her goes from where her stand has it. On her
  // feet a wall may be ahead, behind or beside her, and her figure keeps
  // within a little of her radius of her middle: a walk, a crouch or a hop
  // back moves her less far than a move in the air, steps aside less, and
  // steps on the spot while she turns least.
  double apart = 150;
};

class MovesTest : public SampleWorldFixture {
 protected:
  void SetUp() override {
    SampleWorldFixture::SetUp();
    ASSERT_EQ(LoadLevelByNumber(1), 1) << message_buffer;
    stand_ = KeysOf(kStand)[0];
    floor_ = stand_.Bottom();
  }
  static constexpr int16_t kStand = 11;
  Figure stand_;
  double floor_ = 0;   // where her stand has her soles
};

const Move kMoves[] = {
    {"swim", {48}, kStateSwim, Look::kSwims},
    {"glide", {49}, kStateGlide, Look::kSwims},
    {"dive", {112, 119}, kStateDive, Look::kSwims},
    {"tread water", {108}, kStateUnderwaterTread, Look::kTreads},
    {"tread at the surface", {114}, kStateSurfaceTread, Look::kTreadsAtTheSurface},
    {"swim at the surface", {51}, kStateSurfaceSwim, Look::kSwimsAtTheSurface},
    {"jump forward", {4, 34}, kStateForwardJump, Look::kTucks},
    {"jump back", {13, 14}, kStateJumpBack, Look::kTucks},
    {"jump up", {12, 28}, kStateJumpUp, Look::kTucks},
    {"crouch to jump", {10}, kStateJumpPrepare, Look::kCrouches, 0, {}, 100},
    {"fall", {32}, kStateFall, Look::kReachesOut},
    {"hop back", {5}, kStateHopBack, Look::kHopsBack, 0, {}, 100},
    {"climb a ledge", {50}, kStateClimbUp, Look::kClimbs, 512},
    {"climb a high ledge", {42}, kStateClimbUp, Look::kClimbs, 768},
    {"pick up", {40}, kStatePickUp, Look::kPicksUp},
    {"roll", {146}, kStateForwardRoll, Look::kRolls},
    {"walk", {1}, kStateWalk, Look::kStrides, 0, {}, 70},
    {"run", {0}, kStateRun, Look::kStrides},
    {"run up a step", {55, 56}, kStateRun, Look::kStridesOn},
    {"walk up a step", {57, 58}, kStateWalk, Look::kStridesOn, 0, {}, 70},
    {"walk down a step", {59, 60}, kStateWalk, Look::kStridesOn, 0, {}, 70},
    {"walk back down a step", {61, 62}, kStateWalkBack, Look::kStridesOn, 0, {}, 70},
    {"stop walking", {2, 3}, kStateStand, Look::kStops, 0, {}, 70},
    {"step right", {20}, kStateStepRight, Look::kStepsAside, 0, {1, 0, 0}, 60},
    {"step left", {21}, kStateStepLeft, Look::kStepsAside, 0, {-1, 0, 0}, 60},
    {"turn right on the spot", {6}, kStateTurnRight, Look::kStepsInPlace, 0, {}, 40},
    {"turn left on the spot", {7}, kStateTurnLeft, Look::kStepsInPlace, 0, {}, 40},
    {"turn fast on the spot", {19}, kStateFastTurn, Look::kStepsInPlace, 0, {}, 40},
    {"run into a wall", {53, 54}, kStateWallBump, Look::kBumps},
    {"swan dive", {25}, kStateSwanDive, Look::kSwanDives},
    {"swan dive, falling", {26}, kStateSwanDiveFall, Look::kDivesHeadFirst},
    {"reach for an edge", {9}, kStateReach, Look::kReaches, kHeldEdge},
    {"hang", {96, 150}, kStateHang, Look::kHangs, kHeldEdge},
    {"shimmy right", {31}, kStateShimmyRight, Look::kShimmies, kHeldEdge, {1, 0, 0}},
    {"shimmy left", {30}, kStateShimmyLeft, Look::kShimmies, kHeldEdge, {-1, 0, 0}},
    {"climb up from hanging", {27}, kStateClimbUp, Look::kClimbsFromHanging, kHeldEdge},
    {"climb up from hanging, slowly", {29}, kStateClimbUpAlt, Look::kClimbsFromHanging, kHeldEdge},
    {"climb out of the water", {111}, kStateClimbOut, Look::kClimbsOut},
    {"die", {8}, kStateDeath, Look::kDies},
    {"die on the spikes", {player_kit::kSpikeDeathAnim}, kStateDeath, Look::kDiesOnTheSpikes},
    {"drown", {47}, kStateUnderwaterDeath, Look::kDrowns},
};

// A ledge: its face `face` along her heading (she faces +z), its top at
// height `top`; it reaches on from its face.
struct Ledge {
  double face, top;
  // How far a mesh goes into it: past its face and below its top.
  double Into(const std::vector<Vec>& corners) const {
    double into = 0;
    for (const Vec& c : corners) into = std::max(into, std::min(c.z - face, c.y - top));
    return into;
  }
  // Whether a hand (its middle) lies on its top.
  bool Holds(const Vec& hand) const { return hand.z > face && hand.y < top && hand.y > top - 60; }
};
// The ledge a climb or a hang is at: the wall stopped her her radius
// before its face; its top `height` above her stand's floor `floor`.
Ledge LedgeAhead(double floor, double height) { return {100, floor - height}; }

// Whether a figure lies along her heading: from her feet to her head within
// some tens of degrees of level, toward +z.
bool LiesAlongHerHeading(const Figure& f, std::string* why) {
  const Vec l = f.Length();
  const double length = std::sqrt(Dot(l, l));
  const double tilt = Degrees(std::asin(std::abs(l.y) / length));
  *why = "feet to head (" + std::to_string(int(l.x)) + ", " + std::to_string(int(l.y)) + ", " +
         std::to_string(int(l.z)) + ")";
  return tilt < 30 && l.z > 0;
}

TEST_F(MovesTest, EachMoveIsAPoseOfItsOwnApartFromHerStand) {
  // Somewhere in each move some part of her is far from where her stand
  // has it.
  for (const Move& m : kMoves) {
    for (int16_t anim : m.anims) {
      ASSERT_EQ(anim_records[anim].state, m.state) << m.what << ": animation " << anim;
      double most = 0;
      for (const Figure& f : KeysOf(anim)) most = std::max(most, Apart(f, stand_));
      EXPECT_GT(most, m.apart) << m.what << " (animation " << anim << ") keeps to her stand";
    }
  }
}

TEST_F(MovesTest, MovesAPlayerMustTellApartLookApart) {
  // The middle of each move against the middle of the other: some part of
  // her this far apart.
  constexpr double kApart = 150;
  const struct {
    int16_t a, b;
  } pairs[] = {
      {48, 49},
      {48, 108},
      {49, 108},   // swimming, gliding and treading
      {51, 114},   // at the surface: swimming and treading
      {34, 14},
      {34, 28},
      {14, 28},   // in the air forward, back and up
      {34, 32},
      {14, 32},                           // a jump and a fall
      {10, 40},                           // crouching to jump and picking up
      {0, 1},                             // running and walking
      {25, 26},                           // a swan dive and its fall
      {8, player_kit::kSpikeDeathAnim},   // dying on the floor and on the spikes
  };
  auto middle = [](int16_t anim) {
    const std::vector<Figure> keys = KeysOf(anim);
    return keys[keys.size() / 2];
  };
  for (const auto& p : pairs)
    EXPECT_GT(Apart(middle(p.a), middle(p.b)), kApart) << "animations " << p.a << " and " << p.b << " look alike";
}

TEST_F(MovesTest, EachMoveShowsWhatSheDoes) {
  for (const Move& m : kMoves) {
    for (int16_t anim : m.anims) {
      const std::vector<Figure> keys = KeysOf(anim);
      const std::string what = std::string(m.what) + " (animation " + std::to_string(anim) + ")";
      // The range over the move of a mesh's middle: how far it moves.
      auto moves = [&keys](int32_t mesh) {
        Vec lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
        for (const Figure& f : keys) {
          const Vec c = f.MiddleOf(mesh);
          lo = {std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z)};
          hi = {std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z)};
        }
        return Distance(lo, hi);
      };
      // Under water her collision spans as far above her as below: her
      // figure lies about where she is.
      auto about_where_she_is = [&](const Figure& f, size_t k) {
        EXPECT_LT(std::abs((f.Top() + f.Bottom()) / 2), 100)
            << what << ", key " << k << ": her figure hangs from " << f.Top() << " to " << f.Bottom();
      };
      auto on_the_floor = [&](const Figure& f, size_t k) {
        EXPECT_LE(f.Bottom(), floor_ + 4) << what << ", key " << k << ": into the floor";
      };
      switch (m.look) {
        case Look::kSwims:
          for (size_t k = 0; k < keys.size(); ++k) {
            std::string why;
            EXPECT_TRUE(LiesAlongHerHeading(keys[k], &why)) << what << ", key " << k << ": " << why;
            about_where_she_is(keys[k], k);
          }
          EXPECT_GT(std::min(moves(kLeftFoot), moves(kRightFoot)), 60) << what << ": her legs do not kick";
          break;
        case Look::kSwimsAtTheSurface:
        case Look::kTreadsAtTheSurface:
          // The water's surface is just above her: her head out of it,
          // the rest of her in it.
          for (size_t k = 0; k < keys.size(); ++k) {
            const Figure& f = keys[k];
            EXPECT_LT(f.Top(), -60) << what << ", key " << k << ": her head under the water";
            EXPECT_GT(f.MiddleOf(kHips).y, 0) << what << ", key " << k << ": her hips out of the water";
            if (m.look == Look::kSwimsAtTheSurface) {
              std::string why;
              EXPECT_TRUE(LiesAlongHerHeading(f, &why)) << what << ", key " << k << ": " << why;
            }
          }
          // Treading, a wall may be beside her: her arms scull close at
          // her sides and her legs pedal under her, within her reach.
          EXPECT_GT(std::min(moves(kLeftFoot), moves(kRightFoot)), 70) << what << ": her legs do not kick";
          if (m.look == Look::kTreadsAtTheSurface) {
            EXPECT_GT(std::min(moves(kLeftHand), moves(kRightHand)), 50) << what << ": her arms do not move";
          }
          break;
        case Look::kTreads:
          for (size_t k = 0; k < keys.size(); ++k) about_where_she_is(keys[k], k);
          EXPECT_GT(std::min(moves(kLeftFoot), moves(kRightFoot)), 80) << what << ": her legs do not kick";
          EXPECT_GT(std::min(moves(kLeftHand), moves(kRightHand)), 80) << what << ": her arms do not move";
          break;
        case Look::kTucks:
          // Her knees up: her feet well above her stand's (her root where
          // her stand has it), her knees bent.
          if (anim_records[anim].next_anim == anim) {
            for (size_t k = 0; k < keys.size(); ++k) {
              const Figure& f = keys[k];
              EXPECT_LT(f.Bottom(), floor_ - 120) << what << ", key " << k << ": her legs hang";
              for (int32_t thigh : {kLeftThigh, kRightThigh})
                EXPECT_GT(Bend(f.parts[size_t(thigh)], f.parts[size_t(thigh + 1)]), 60)
                    << what << ", key " << k << ": knee " << thigh << " straight";
            }
          }
          break;
        case Look::kCrouches:
          EXPECT_GT(keys.back().Top() - stand_.Top(), 80) << what << ": she does not bend down";
          for (size_t k = 0; k < keys.size(); ++k) {
            on_the_floor(keys[k], k);
            EXPECT_GE(keys[k].Bottom(), floor_ - 4) << what << ", key " << k << ": her feet leave the floor";
          }
          break;
        case Look::kReachesOut:
          for (size_t k = 0; k < keys.size(); ++k)
            for (int32_t hand : {kLeftHand, kRightHand})
              EXPECT_GT(std::abs(keys[k].MiddleOf(hand).x), 280)
                  << what << ", key " << k << ": hand " << hand << " not out from her side";
          break;
        case Look::kHopsBack: {
          double highest = 0;
          for (size_t k = 0; k < keys.size(); ++k) {
            on_the_floor(keys[k], k);
            highest = std::max(highest, floor_ - keys[k].Bottom());
          }
          EXPECT_GT(highest, 60) << what << ": her feet never leave the floor";
          EXPECT_LT(floor_ - keys.front().Bottom(), 4) << what << ": she starts off the floor";
          EXPECT_LT(floor_ - keys.back().Bottom(), 4) << what << ": she ends off the floor";
          break;
        }
        case Look::kClimbs:
        case Look::kClimbsFromHanging: {
          const Ledge ledge = LedgeAhead(floor_, m.ledge == kHeldEdge ? HeldEdge() : m.ledge);
          bool hands_on = false, knee_up = false;
          for (size_t k = 0; k < keys.size(); ++k) {
            const Figure& f = keys[k];
            hands_on = hands_on || (ledge.Holds(f.MiddleOf(kLeftHand)) && ledge.Holds(f.MiddleOf(kRightHand)));
            const Vec knee = f.parts[size_t(kRightShin)].At({0, 0, 0});
            knee_up = knee_up || (knee.z > ledge.face && knee.y < ledge.top + 10 && knee.y > ledge.top - 80);
            for (int32_t mesh = 0; mesh < kPlayerBodyMeshCount; ++mesh)
              EXPECT_LE(ledge.Into(f.corners[size_t(mesh)]), 4)
                  << what << ", key " << k << ": her mesh " << mesh << " goes into the ledge";
            if (m.look == Look::kClimbs && f.MiddleOf(kHips).y > ledge.top) on_the_floor(f, k);
          }
          EXPECT_TRUE(hands_on) << what << ": her hands never lie on the ledge's top";
          EXPECT_TRUE(knee_up) << what << ": her knee never comes onto the ledge";
          if (m.look == Look::kClimbsFromHanging) {
            const Figure& f = keys.front();
            EXPECT_TRUE(ledge.Holds(f.MiddleOf(kLeftHand)) && ledge.Holds(f.MiddleOf(kRightHand)))
                << what << ": she does not start from her hands on the edge";
            EXPECT_GT(f.MiddleOf(kHips).y, ledge.top + 300) << what << ": she does not start hanging below it";
          }
          break;
        }
        case Look::kPicksUp: {
          double lowest_hand = -1e9;
          for (size_t k = 0; k < keys.size(); ++k) {
            on_the_floor(keys[k], k);
            for (int32_t hand : {kLeftHand, kRightHand})
              for (const Vec& c : keys[k].corners[size_t(hand)]) lowest_hand = std::max(lowest_hand, c.y);
          }
          EXPECT_GT(lowest_hand, floor_ - 60) << what << ": her hand never comes down to the floor";
          break;
        }
        case Look::kRolls: {
          // Curled up: the furthest two of her parts' middles are far
          // nearer than her stand's head and feet.
          const double tall = stand_.Length().y * -1;
          double least = 1e9;
          for (size_t k = 0; k < keys.size(); ++k) {
            on_the_floor(keys[k], k);
            double across = 0;
            for (int32_t a = 0; a < kPlayerBodyMeshCount; ++a)
              for (int32_t b = a + 1; b < kPlayerBodyMeshCount; ++b)
                across = std::max(across, Distance(keys[k].MiddleOf(a), keys[k].MiddleOf(b)));
            least = std::min(least, across);
          }
          EXPECT_LT(least, 0.6 * tall) << what << ": she never curls up";
          // Turned round by the frame before the last, whose turn passes
          // to her facing on the last.
          const Figure& turned = keys[keys.size() - 2];
          EXPECT_LT(turned.parts[kHips].Axis(2).z, -0.9) << what << ": not turned round before its end";
          EXPECT_LT(Apart(keys.back(), stand_), 1) << what << ": not back on her feet at its end";
          break;
        }
        case Look::kStrides: {
          // Each arm swings against the leg of its side: one forward as
          // the other goes back.
          for (int32_t side = 0; side < 2; ++side) {
            const size_t thigh = size_t(side == 0 ? kLeftThigh : kRightThigh);
            const size_t arm = size_t(side == 0 ? kLeftUpperArm : kRightUpperArm);
            std::vector<double> arms, legs;
            for (const Figure& f : keys) arms.push_back(Swing(f.parts[arm])), legs.push_back(Swing(f.parts[thigh]));
            const auto [arm_lo, arm_hi] = std::minmax_element(arms.begin(), arms.end());
            EXPECT_GT(*arm_hi - *arm_lo, 20) << what << ": arm " << arm << " does not swing";
            EXPECT_LT(Correlation(arms, legs), -0.8) << what << ": arm " << arm << " does not swing against its leg";
          }
          for (size_t k = 0; k < keys.size(); ++k) on_the_floor(keys[k], k);
          break;
        }
        case Look::kStridesOn:
          // However short, at every key each arm swings against its leg
          // (the leg from her hips, the arm from her torso).
          for (size_t k = 0; k < keys.size(); ++k) {
            on_the_floor(keys[k], k);
            const std::vector<Part>& parts = keys[k].parts;
            for (int32_t side = 0; side < 2; ++side) {
              const double leg = Swing(parts[size_t(side == 0 ? kLeftThigh : kRightThigh)], parts[kHips]);
              const double arm = Swing(parts[size_t(side == 0 ? kLeftUpperArm : kRightUpperArm)], parts[kTorso]);
              if (std::abs(leg) > 8) {
                EXPECT_LT(arm * leg, 0) << what << ", key " << k << ": arm of side " << side << " swings with its leg";
              }
            }
          }
          break;
        case Look::kStops:
          for (size_t k = 0; k < keys.size(); ++k) on_the_floor(keys[k], k);
          EXPECT_GT(Apart(keys.front(), stand_), 0.8 * m.apart) << what << ": she does not stop from a stride";
          EXPECT_LT(Apart(keys.back(), stand_), 1) << what << ": she does not end in her stand";
          break;
        case Look::kStepsAside:
        case Look::kStepsInPlace: {
          // Each foot off the floor at some key, never both at once; aside,
          // the foot on the side of her way lifted and out that way.
          double lifted[2] = {}, out = 0, along = 0;
          for (size_t k = 0; k < keys.size(); ++k) {
            on_the_floor(keys[k], k);
            double up[2];
            for (int32_t side = 0; side < 2; ++side) {
              const int32_t foot = side == 0 ? kLeftFoot : kRightFoot;
              const Vec at = keys[k].MiddleOf(foot), was = stand_.MiddleOf(foot);
              up[side] = was.y - at.y;
              lifted[side] = std::max(lifted[side], up[side]);
              along = std::max(along, std::abs(at.z - was.z));
              if (up[side] > 20) out = std::max(out, Dot(at - was, m.way));
            }
            EXPECT_LT(std::min(up[0], up[1]), 10) << what << ", key " << k << ": both feet off the floor";
          }
          EXPECT_GT(std::min(lifted[0], lifted[1]), 30) << what << ": a foot never lifts";
          if (m.look == Look::kStepsAside) {
            EXPECT_GT(out, 30) << what << ": no foot lifts out toward her way";
          } else {
            EXPECT_LT(along, 80) << what << ": her feet leave their place under her";
          }
          break;
        }
        case Look::kBumps: {
          double back = 0;
          for (size_t k = 0; k < keys.size(); ++k) {
            on_the_floor(keys[k], k);
            back = std::max(back, stand_.MiddleOf(kHead).z - keys[k].MiddleOf(kHead).z);
          }
          EXPECT_GT(back, 60) << what << ": her head is not thrown back";
          EXPECT_LT(Apart(keys.back(), stand_), 1) << what << ": she does not end in her stand";
          break;
        }
        case Look::kSwanDives:
          for (size_t k = 0; k < keys.size(); ++k) {
            const Figure& f = keys[k];
            for (int32_t hand : {kLeftHand, kRightHand})
              EXPECT_GT(std::abs(f.MiddleOf(hand).x), 300)
                  << what << ", key " << k << ": arm " << hand << " not spread";
            const Vec l = f.Length();
            EXPECT_GT(l.z, std::abs(l.y)) << what << ", key " << k << ": not out flat, her head ahead";
          }
          break;
        case Look::kDivesHeadFirst:
          for (size_t k = 0; k < keys.size(); ++k) {
            const Figure& f = keys[k];
            EXPECT_GT(f.MiddleOf(kHead).y, f.MiddleOf(kHips).y + 100) << what << ", key " << k << ": not head first";
            for (int32_t hand : {kLeftHand, kRightHand})
              EXPECT_GT(f.MiddleOf(hand).y, f.MiddleOf(kHead).y) << what << ", key " << k << ": a hand behind her head";
          }
          break;
        case Look::kReaches:
          // Up before her, about where the edge she grabs meets her hands,
          // and short of its face her radius ahead: she falls past its
          // corner with them.
          for (size_t k = 0; k < keys.size(); ++k) {
            const Figure& f = keys[k];
            for (int32_t hand : {kLeftHand, kRightHand}) {
              const Vec h = f.MiddleOf(hand);
              EXPECT_GT(h.z, 30) << what << ", key " << k << ": hand " << hand << " not before her";
              for (const Vec& c : f.corners[size_t(hand)])
                EXPECT_LT(c.z, 100) << what << ", key " << k << ": hand " << hand << " past the edge's face";
              EXPECT_LT(std::abs(h.y - (floor_ - HeldEdge())), 120)
                  << what << ", key " << k << ": hand " << hand << " not up at the edge's height";
            }
          }
          break;
        case Look::kHangs:
        case Look::kShimmies: {
          // By her hands from the edge: the hang holds her bounds' top (her
          // hands) at its top; nothing of her goes into it (with no wall
          // under the edge, her legs may swing in under it); her feet well
          // below her hips.
          const Ledge ledge = LedgeAhead(floor_, m.ledge == kHeldEdge ? HeldEdge() : m.ledge);
          const bool free = anim == kAnimFreeHangGrab.anim;
          double feet_lo = 1e9, feet_hi = -1e9, lifted[2] = {}, slid[2][2] = {{1e9, -1e9}, {1e9, -1e9}};
          for (size_t k = 0; k < keys.size(); ++k) {
            const Figure& f = keys[k];
            int32_t holding = 0;
            for (int32_t side = 0; side < 2; ++side) {
              const Vec h = f.MiddleOf(side == 0 ? kLeftHand : kRightHand);
              const bool on = ledge.Holds(h);
              holding += on;
              if (m.look == Look::kHangs) {
                EXPECT_TRUE(on) << what << " (" << anim << "), key " << k << ": hand " << side << " off the edge";
              }
              lifted[side] = std::max(lifted[side], ledge.top - 24 - h.y);
              slid[side][0] = std::min(slid[side][0], h.x), slid[side][1] = std::max(slid[side][1], h.x);
            }
            EXPECT_GE(holding, 1) << what << ", key " << k << ": she holds on with neither hand";
            for (int32_t mesh = 0; mesh < kPlayerBodyMeshCount; ++mesh) {
              const bool leg = mesh >= kLeftThigh && mesh <= kRightFoot;
              if (free && leg) continue;
              EXPECT_LE(ledge.Into(f.corners[size_t(mesh)]), 4)
                  << what << " (" << anim << "), key " << k << ": her mesh " << mesh << " goes into the ledge";
            }
            const double feet = 0.5 * (f.MiddleOf(kLeftFoot).y + f.MiddleOf(kRightFoot).y);
            EXPECT_GT(feet, f.MiddleOf(kHips).y + 300) << what << ", key " << k << ": her legs do not hang";
            feet_lo = std::min(feet_lo, f.MiddleOf(kLeftFoot).z), feet_hi = std::max(feet_hi, f.MiddleOf(kLeftFoot).z);
          }
          if (free) {
            EXPECT_GT(feet_hi - feet_lo, 100) << what << ": her legs do not swing as she catches it";
          }
          if (m.look == Look::kShimmies) {
            // Hand over hand: each lifts off the edge and slides along it.
            for (int32_t side = 0; side < 2; ++side) {
              EXPECT_GT(lifted[side], 12) << what << ": hand of side " << side << " never lifts";
              EXPECT_GT(slid[side][1] - slid[side][0], 50) << what << ": hand of side " << side << " stays put";
            }
          }
          break;
        }
        case Look::kClimbsOut: {
          // The climb out puts her her radius past the water's edge, 5
          // above its top (her soles there as deep as her stand has them):
          // the edge is behind her. Her stand then settles her onto it.
          constexpr double kOutAbove = 5;
          const Ledge ledge{-100, floor_ + kOutAbove};
          Figure settled = stand_;
          for (auto& mesh : settled.corners)
            for (Vec& c : mesh) c.y += kOutAbove;
          bool knee_up = false;
          for (size_t k = 0; k < keys.size(); ++k) {
            const Figure& f = keys[k];
            for (int32_t mesh = 0; mesh < kPlayerBodyMeshCount; ++mesh)
              EXPECT_LE(ledge.Into(f.corners[size_t(mesh)]), 4)
                  << what << ", key " << k << ": her mesh " << mesh << " goes into the edge";
            const Vec knee = f.parts[size_t(kRightShin)].At({0, 0, 0});
            knee_up = knee_up || (knee.z > ledge.face && knee.y > ledge.top - 80);
          }
          const Figure& first = keys.front();
          EXPECT_TRUE(ledge.Holds(first.MiddleOf(kLeftHand)) && ledge.Holds(first.MiddleOf(kRightHand)))
              << what << ": she does not start on her hands on the edge";
          for (int32_t foot : {kLeftFoot, kRightFoot}) {
            const Vec at = first.MiddleOf(foot);
            EXPECT_TRUE(at.z < ledge.face && at.y > ledge.top) << what << ": foot " << foot << " not in the water";
          }
          EXPECT_TRUE(knee_up) << what << ": her knee never comes up onto the edge";
          EXPECT_LT(Apart(keys.back(), settled), 1) << what << ": she does not end in her stand";
          break;
        }
        case Look::kDies:
        case Look::kDiesOnTheSpikes: {
          // She falls from her feet, and stays where she fell: the death
          // holds its last frame.
          const AnimRecord& a = anim_records[anim];
          EXPECT_EQ(a.next_anim, anim) << what;
          EXPECT_EQ(a.next_frame, a.last_frame) << what;
          for (size_t k = 0; k < keys.size(); ++k) on_the_floor(keys[k], k);
          EXPECT_LT(Apart(keys.front(), stand_), 1) << what << ": she does not fall from her feet";
          const Figure& end = keys.back();
          EXPECT_GT(end.MiddleOf(kHead).y, floor_ - 200) << what << ": her head is not down at the floor";
          if (m.look == Look::kDies) {
            EXPECT_LT(end.Bottom() - end.Top(), 250) << what << ": she does not lie";
          } else {
            // Among the spikes: below their points, 300 above their bed.
            EXPECT_GT(end.Top(), floor_ - 300) << what << ": she does not stay low among the spikes";
          }
          break;
        }
        case Look::kDrowns: {
          for (size_t k = 0; k < keys.size(); ++k) about_where_she_is(keys[k], k);
          // Limp: face down, her head and hands hanging below her shoulders.
          const Figure& end = keys.back();
          const Vec l = end.Length();
          EXPECT_LT(std::abs(l.y), std::abs(l.z)) << what << ": she does not float face down";
          const double shoulders = end.parts[size_t(kTorso)].At({0, -210, 0}).y;
          for (int32_t hand : {kLeftHand, kRightHand})
            EXPECT_GT(end.MiddleOf(hand).y, shoulders) << what << ": hand " << hand << " not hanging";
          EXPECT_GT(end.MiddleOf(kHead).y, shoulders - 60) << what << ": her head held up";
          break;
        }
      }
    }
  }
}

// Where a climb, or a swim into a wall, is in her item's frame (she faces
// +z, up is -y): the wall before her, its face `face` along her heading and
// its top at `top`, reaching on past the face and down from the top (behind
// her, for the climb out of the water); and the floor short of it, at
// `floor` (none: far below).
struct Site {
  double face, top, floor = 1e9;
  // How far a point goes into the wall or the floor: her soles (`foot`) may
  // sink as deep as her stand sinks them (`sink`).
  double Into(const Vec& p, bool foot, double sink) const {
    const double down = foot ? sink : 0;
    return std::max({0.0, std::min(p.z - face, p.y - top - down), p.y - floor - down});
  }
};

// The climbs, each at the wall it climbs over, and the moves at the surface
// that bring her up to the water's edge: every frame that the drawing shows
// (between key frames, as it blends them) keeps all of her out of the wall
// and the floor; and a climb's last frame, carried by the move at its end
// (up and on along her heading; and out of the water, settled onto the
// edge she is put above), is the first frame of the stand that follows.
TEST_F(MovesTest, EveryFrameOfAClimbKeepsHerOutOfTheWallAndMeetsHerStand) {
  constexpr double kTolerance = 4;
  // The wall stops her her radius short of its face; the climb out of the
  // water puts her her radius past the edge and this far above its top,
  // and the stand settles her onto it. At the surface she floats a unit
  // below the water, whose edge is 256 higher.
  constexpr double kRadius = 100, kOutAbove = 5, kAtTheSurface = -257;
  const double sink = StandSink();
  const struct {
    const char* what;
    int16_t anim;
    Site site;
    bool ends_in_her_stand;
    double settle = 0;   // how far down the stand settles her at its start
  } kClimbs[] = {
      {"climb a ledge", 50, {kRadius, -512, 0}, true},
      {"climb a high ledge", 42, {kRadius, -768, 0}, true},
      {"climb up from hanging", 27, {kRadius, -800}, true},
      {"climb up from hanging, slowly", 29, {kRadius, -800}, true},
      {"climb out of the water", 111, {-kRadius, kOutAbove}, true, kOutAbove},
      {"swim at the surface into the edge", 51, {kRadius, kAtTheSurface}, false},
      {"tread water at the surface against the edge", 114, {kRadius, kAtTheSurface}, false},
  };
  // Her figure at `frame` of `anim`: points over each mesh's surface.
  auto figure = [](int16_t anim, int16_t frame) {
    const Item her = HerAt(anim, frame);
    std::vector<std::vector<Vec>> meshes;
    for (int32_t mesh = 0; mesh < kPlayerBodyMeshCount; ++mesh)
      meshes.push_back(PosedPoints(her, mesh, BoxSurfacePoints(kObjPlayer, mesh)));
    return meshes;
  };
  const std::vector<std::vector<Vec>> stand = figure(kAnimStand.anim, kAnimStand.frame);
  for (const auto& climb : kClimbs) {
    SCOPED_TRACE(std::string(climb.what) + " (animation " + std::to_string(climb.anim) + ")");
    const AnimRecord& a = anim_records[climb.anim];
    for (int16_t frame = a.first_frame; frame <= a.last_frame; ++frame) {
      const std::vector<std::vector<Vec>> f = figure(climb.anim, frame);
      double into = 0;
      int32_t deepest = -1;
      for (int32_t mesh = 0; mesh < kPlayerBodyMeshCount; ++mesh)
        for (const Vec& p : f[size_t(mesh)])
          if (const double d = climb.site.Into(p, IsFoot(mesh), sink); d > into) into = d, deepest = mesh;
      EXPECT_LE(into, kTolerance) << "frame " << frame << ": her mesh " << deepest << " goes " << into
                                  << " into the wall or the floor";
    }
    if (!climb.ends_in_her_stand) continue;
    // The move at its end, in her frame (she faces +z).
    Vec moved{};
    ForEachAnimCommand(a, [&moved](const AnimCommand& c) {
      if (c.op == kAnimMove) moved = {double(c.args[0]), double(c.args[1]), double(c.args[2])};
    });
    moved.y += climb.settle;
    const std::vector<std::vector<Vec>> last = figure(climb.anim, a.last_frame);
    double apart = 0;
    int32_t furthest = -1;
    for (int32_t mesh = 0; mesh < kPlayerBodyMeshCount; ++mesh)
      for (size_t i = 0; i < last[size_t(mesh)].size(); ++i)
        if (const double d = Distance(last[size_t(mesh)][i], stand[size_t(mesh)][i] + moved); d > apart)
          apart = d, furthest = mesh;
    EXPECT_LE(apart, kTolerance) << "her last frame and her stand after the move: her mesh " << furthest << " jumps "
                                 << apart;
  }
}

TEST_F(MovesTest, AtTheSurfaceHerHeadStaysWhereItWasFromOneMoveToTheNext) {
  // Above the water only her head shows. From any frame of a move at the
  // surface into the first of another (which the drawing does not blend),
  // or into her dive from the surface, it stays within about its own height
  // of where it was.
  constexpr double kNear = 150;
  const int16_t kAtTheSurface[] = {51, 114, 52, 63, 64};
  constexpr int16_t kDiveFromTheSurface = 119;
  auto head = [](int16_t anim, int16_t frame) {
    return Middle(PosedPoints(HerAt(anim, frame), kHead, MeshVertices(kObjPlayer, kHead)));
  };
  for (int16_t from : kAtTheSurface) {
    const AnimRecord& a = anim_records[from];
    std::vector<int16_t> into(std::begin(kAtTheSurface), std::end(kAtTheSurface));
    into.push_back(kDiveFromTheSurface);
    for (int16_t to : into) {
      const Vec starts = head(to, anim_records[to].first_frame);
      double furthest = 0;
      for (int16_t frame = a.first_frame; frame <= a.last_frame; ++frame)
        furthest = std::max(furthest, Distance(head(from, frame), starts));
      EXPECT_LE(furthest, kNear) << "from animation " << from << " into " << to << ", her head jumps " << furthest;
    }
  }
}

TEST_F(MovesTest, ABlowThrowsHerAwayFromWhereItCame) {
  // A blow from each side as the collision pass records it, and the
  // reaction the drawing shows for it: within its first frames, and for as
  // long as the blow goes on, her head is thrown away from where it came.
  const struct {
    const char* from;
    int32_t x, z;
  } blows[] = {{"ahead", 0, 1000}, {"behind", 0, -1000}, {"her +x side", 1000, 0}, {"her other side", -1000, 0}};
  for (const auto& blow : blows) {
    Item her{};
    her.object = kObjPlayer;
    const Pose source{blow.x, 0, blow.z, 0, 0, 0};
    player.impact_source = &source;
    player.impact_frames = 1;
    player.hit_frame = 0;
    RegisterPlayerHit(&her, nullptr);
    player.impact_source = nullptr;
    ASSERT_GE(player.hit_direction, 0) << blow.from;
    const int16_t anim = kHitReactionAnims[player.hit_direction];
    const Vec away = (-1.0 / 1000) * Vec{double(blow.x), 0, double(blow.z)};
    const std::vector<Figure> keys = KeysOf(anim);
    ASSERT_GE(keys.size(), 35u) << "a key frame for each frame of a blow";
    for (size_t k = 1; k < keys.size(); ++k) {
      EXPECT_LE(keys[k].Bottom(), floor_ + 4) << blow.from << ", frame " << k << ": into the floor";
      const double thrown = Dot(keys[k].MiddleOf(kHead) - stand_.MiddleOf(kHead), away);
      EXPECT_GT(thrown, k < 4 ? 15.0 * double(k) : 50.0)
          << "a blow from " << blow.from << " (animation " << anim << "), frame " << k;
    }
  }
}

}   // namespace
