// Vessa's moves as level 1's key frames pose them, so that one picture
// tells what she does: each move a pose of its own, apart from her stand
// and from the moves a player must tell it from; under water she lies
// along her heading about where she is, at the surface her head is out of
// the water; she tucks her legs in a jump, reaches out falling, climbs onto
// a ledge with her hands on it and a knee up, kneels to the floor to pick
// up, curls up to roll, and swings her arms against her legs as she walks
// and runs; and nothing of her goes into the floor or the ledge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kernel/world/key_frames.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "kernel/world/player_record.h"
#include "kernel/world/system.h"
#include "tests/sample_world/posed_parts.h"
#include "tests/sample_world/sample_world_fixture.h"

namespace {

using namespace posed;

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kHips = 0, kLeftThigh = 1, kLeftFoot = 3, kRightThigh = 4, kRightShin = 5, kRightFoot = 6,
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
// hanging straight down, in degrees.
double Swing(const Part& limb) { return Degrees(std::atan2(limb.Axis(1).z, limb.Axis(1).y)); }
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
};

struct Move {
  const char* what;
  std::vector<int16_t> anims;   // the kit's animations of the move
  int16_t state;
  Look look;
  double ledge = 0;   // the climbs: the ledge's height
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
    {"crouch to jump", {10}, kStateJumpPrepare, Look::kCrouches},
    {"fall", {32}, kStateFall, Look::kReachesOut},
    {"hop back", {5}, kStateHopBack, Look::kHopsBack},
    {"climb a ledge", {50}, kStateClimbUp, Look::kClimbs, 512},
    {"climb a high ledge", {42}, kStateClimbUp, Look::kClimbs, 768},
    {"pick up", {40}, kStatePickUp, Look::kPicksUp},
    {"roll", {146}, kStateForwardRoll, Look::kRolls},
    {"walk", {1}, kStateWalk, Look::kStrides},
    {"run", {0}, kStateRun, Look::kStrides},
};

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
  // Somewhere in each move some part of her is this far from where her
  // stand has it.
  constexpr double kApart = 150;
  for (const Move& m : kMoves) {
    for (int16_t anim : m.anims) {
      ASSERT_EQ(anim_records[anim].state, m.state) << m.what << ": animation " << anim;
      double most = 0;
      for (const Figure& f : KeysOf(anim)) most = std::max(most, Apart(f, stand_));
      EXPECT_GT(most, kApart) << m.what << " (animation " << anim << ") keeps to her stand";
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
      {48, 49},  {48, 108}, {49, 108},   // swimming, gliding and treading
      {51, 114},                         // at the surface: swimming and treading
      {34, 14},  {34, 28},  {14, 28},    // in the air forward, back and up
      {34, 32},  {14, 32},               // a jump and a fall
      {10, 40},                          // crouching to jump and picking up
      {0, 1},                            // running and walking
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
          EXPECT_GT(std::min(moves(kLeftFoot), moves(kRightFoot)), 80) << what << ": her legs do not kick";
          if (m.look == Look::kTreadsAtTheSurface) {
            EXPECT_GT(std::min(moves(kLeftHand), moves(kRightHand)), 80) << what << ": her arms do not move";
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
          EXPECT_GT(keys.back().Top() - stand_.Top(), 150) << what << ": she does not bend down";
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
        case Look::kClimbs: {
          // The ledge's face is where the wall stopped her, her radius
          // ahead; its top `ledge` above the floor.
          constexpr double kFace = 100;
          const double top = floor_ - m.ledge;
          bool hands_on = false, knee_up = false;
          for (size_t k = 0; k < keys.size(); ++k) {
            const Figure& f = keys[k];
            int32_t on = 0;
            for (int32_t hand : {kLeftHand, kRightHand}) {
              const Vec h = f.MiddleOf(hand);
              on += h.z > kFace && h.y < top && h.y > top - 60;
            }
            hands_on = hands_on || on == 2;
            const Vec knee = f.parts[size_t(kRightShin)].At({0, 0, 0});
            knee_up = knee_up || (knee.z > kFace && knee.y < top + 10 && knee.y > top - 80);
            for (int32_t mesh = 0; mesh < kPlayerBodyMeshCount; ++mesh) {
              double into = 0;   // how far past the face and below the top
              for (const Vec& c : f.corners[size_t(mesh)]) into = std::max(into, std::min(c.z - kFace, c.y - top));
              EXPECT_LE(into, 4) << what << ", key " << k << ": her mesh " << mesh << " goes into the ledge";
            }
            if (f.MiddleOf(kHips).y > top) on_the_floor(f, k);
          }
          EXPECT_TRUE(hands_on) << what << ": her hands never lie on the ledge's top";
          EXPECT_TRUE(knee_up) << what << ": her knee never comes onto the ledge";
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
      }
    }
  }
}

}   // namespace
