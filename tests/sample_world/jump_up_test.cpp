// Level 1's standing jump up (Alt alone at a stand), as a player uses it:
// standing where a walk or the block's grip leaves her before a face of
// the block, or a little back from it, Ctrl held from the start or pressed
// as she tops out, she catches the block's top and Up climbs her onto it,
// from its north and west faces and from the alcove behind it; from
// farther back she comes down on her feet short of it, or catches it; at
// the high ledge, which it does not reach, she lands back on her feet
// without going into its face; in the open she comes down within a tenth
// of a sector of where she took off; and at the court's trench, from where
// a walk stops her to a stride back, she comes down on its near side while
// Up and Alt together jump her over it. Each case places her (as if she
// had come there), or walks her there, and from then on plays only the
// input word, frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "kernel/world/items.h"
#include "objects/player.h"
#include "platform/input.h"
#include "tests/sample_world/her_in_solid.h"
#include "tests/sample_world/pilot.h"
#include "tools/sample_world/sample_world.h"

namespace {

using namespace sample_world::level_one;
using namespace pilot;

constexpr double kPi = 3.14159265358979323846;
// Hanging, her hands hold the edge this far above her feet's place, and
// the wall holds her her radius and a unit off its face.
constexpr int32_t kHandsAbove = 840, kOffTheFace = 101;
// The block stands on hall sector (4, 4), its top this high; the wall east
// of it and the alcove south of it leave three faces to stand at.
constexpr int32_t kBlockWest = 4 * 1024, kBlockEast = 5 * 1024, kBlockNorth = 4 * 1024, kBlockSouth = 5 * 1024;
constexpr int32_t kBlockTop = -1024;
// Her spring: her feet rise this far, and in the open she comes down this
// far ahead of where she took off.
constexpr int32_t kRise = 396, kLandsAhead = 92;
static_assert(kLandsAhead <= 1024 / 10, "a jump up comes down within a tenth of a sector of its take-off");
// How far some part of her may go into solid: square to a face, as far as
// her holds on an edge do; met askew, as far as any wall she meets (her
// figure keeps within a little of her radius of her middle, which the
// wall rule keeps her radius off the face along the sectors' axis).
constexpr double kSquare = 4, kAskewTolerance = 20;
double Tolerance(int16_t askew) { return askew == 0 ? kSquare : kAskewTolerance; }

// A face she jumps at, or an edge she jumps beside: a vertical plane at
// `at` (x or z), from `from` to `to` along it, with its top at `top`, in
// room `room`; she faces it facing `facing`.
struct Face {
  const char* name;
  int16_t room;
  bool along_x;   // the face runs along x, at z = at; else along z, at x = at
  int32_t at, from, to, top;
  int16_t facing;
};

const Face kBlockFaces[] = {
    {"the block's north face", kHall, true, kBlockNorth, kBlockWest, kBlockEast, kBlockTop, kSouth},
    {"the block's west face", kHall, false, kBlockWest, kBlockNorth, kBlockSouth, kBlockTop, kEast},
    {"the block's south face, from the alcove", kHall, true, kBlockSouth, kBlockWest, kBlockEast, kBlockTop, kNorth},
};
const Face kHighLedge{"the high ledge", kHall,           true,          kHighLedgeEdgeZ,
                      kHighLedgeWestX,  kHighLedgeEastX, kHighLedgeTop, kNorth};
// The trench's edges, along the court's spike beds (rows 2 to 4), seen
// from the floor either side of it.
const Face kTrenchEdges[] = {
    {"the trench's west edge", kCourt, false, kTrenchWestX, 2 * 1024, 5 * 1024, 0, kEast},
    {"the trench's east edge", kCourt, false, kTrenchEastX, 2 * 1024, 5 * 1024, 0, kWest},
};
constexpr int32_t kTrenchWidth = kTrenchEastX - kTrenchWestX;

// From against a face to a stride back from it: her centre's distance
// from its plane.
constexpr int32_t kOff[] = {100, 150, 200, 250, 300};
constexpr int16_t kAskew = 0xE00;   // about 20 degrees
// For a distance off a face: where a walk up to it stops her.
constexpr int32_t kWalkedUp = -1;

enum class Ctrl { kNone, kFromTheStart, kAtTheTop };
constexpr Ctrl kCtrls[] = {Ctrl::kFromTheStart, Ctrl::kAtTheTop};

class JumpUpTest : public LevelOnePilot {
 protected:
  // Stands her `off` from `face`, facing it `askew` off square, her way
  // ahead meeting it at `along`.
  void BeforeTheFace(const Face& face, int32_t off, int32_t along, int16_t askew) {
    const int16_t yaw = int16_t(face.facing + askew);
    const double a = yaw * kPi / 32768, sq = face.facing * kPi / 32768;
    // Her way's length to the face: `off` across it, more when askew.
    const double way = off / std::cos(a - sq);
    const double mx = face.along_x ? along : face.at, mz = face.along_x ? face.at : along;
    StandingAt(face.room, int32_t(std::lround(mx - way * std::sin(a))), int32_t(std::lround(mz - way * std::cos(a))),
               yaw);
  }
  // Stands her `off` from `face` as BeforeTheFace does, or, for kWalkedUp,
  // walks her up to it from a stride and a half back until it stops her.
  // She stands still before the jump: while her walk's stop plays out Alt
  // waits for it, and Ctrl held at the block takes hold of it instead.
  void ComeTo(const Face& face, int32_t off, int32_t along, int16_t askew) {
    if (off != kWalkedUp) {
      BeforeTheFace(face, off, along, askew);
      return;
    }
    BeforeTheFace(face, 400, along, askew);
    ASSERT_TRUE(WalkUntilStopped()) << Where();
    ASSERT_TRUE(Until(0, 40, [&] { return p_->anim == kAnimStand.anim; })) << Where();
  }
  // How far she is off the face's plane, on her side of it (negative once
  // past it).
  static int32_t OffTheFace(const Face& face, const Pose& at) {
    const int32_t across = face.along_x ? at.z : at.x;
    const bool from_below = face.facing == (face.along_x ? kSouth : kEast);
    return from_below ? face.at - across : across - face.at;
  }
  // Alt (with Ctrl as `ctrl` says, and `in_the_air` held once she has left
  // the floor) until she hangs, or lands again: false when she never left
  // the floor.
  bool Jump(Ctrl ctrl, int32_t in_the_air = 0) {
    bool left_the_floor = false;
    for (int32_t n = 0; n < 90 && ended_ == 0; ++n) {
      int32_t input = left_the_floor ? in_the_air : kInputJump;
      const bool at_the_top = left_the_floor && p_->fall_speed >= 0;
      if (ctrl == Ctrl::kFromTheStart || (ctrl == Ctrl::kAtTheTop && at_the_top)) input |= kInputAction;
      Frame(input);
      Watch();
      highest_ = std::min(highest_, p_->pose.y);
      left_the_floor = left_the_floor || (p_->status & kStatusFalling);
      if (p_->current_state == kStateHang) return true;
      if (left_the_floor && !(p_->status & kStatusFalling)) break;
    }
    for (int32_t n = 0; n < 60 && ended_ == 0; ++n) {
      if (p_->current_state == kStateStand && p_->goal_state == kStateStand && player.hands == kHandsFree) break;
      Frame(0);
      Watch();
    }
    Frame(0);
    return left_the_floor;
  }
  // How far she goes into solid this frame, kept when the deepest yet.
  void Watch() {
    const posed::InSolid in = posed::HerDeepestInSolid(*p_);
    if (in.depth <= deepest_) return;
    deepest_ = in.depth;
    char where[160];
    std::snprintf(where, sizeof where, "animation %d, frame %d: her mesh %d at %.0f %.0f %.0f", p_->anim, p_->frame,
                  in.mesh, in.at.x, in.at.y, in.at.z);
    deepest_where_ = where;
  }
  void Reset() {
    deepest_ = 0;
    deepest_where_.clear();
    highest_ = 0;
  }

  double deepest_ = 0;   // how far she went into solid, from her crouch on
  std::string deepest_where_;
  int32_t highest_ = 0;   // her feet's highest place
};

std::string Case(const Face& face, int32_t off, int32_t along, int16_t askew) {
  return std::string(face.name) + ", " +
         (off == kWalkedUp ? "where a walk stops her" : std::to_string(off) + " off it") + " at " +
         std::to_string(along) + ", askew " + std::to_string(askew);
}
std::string Case(const Face& face, int32_t off, int32_t along, int16_t askew, Ctrl ctrl) {
  return Case(face, off, along, askew) + (ctrl == Ctrl::kFromTheStart ? ", Ctrl held" : ", Ctrl at the top");
}

TEST_F(JumpUpTest, WithCtrlSheCatchesTheBlocksTopAndUpClimbsOntoIt) {
  // From where a walk up to a face stops her, square or askew, where the
  // block's grip leaves her when she lets go of it (square: she takes hold
  // square to it), and from a little farther back square to it, she
  // catches the top: her hands on it, the wall before her, square to it,
  // nothing of her in the face from her crouch to the catch; Up pulls her
  // up to stand on the block past the face.
  const struct {
    int32_t off;
    bool grip;    // she takes hold of the block there and lets go
    bool askew;   // also askew to the face
  } kStances[] = {{kWalkedUp, false, true}, {kWalkedUp, true, false}, {125, false, false}, {150, false, false}};
  for (const Face& face : kBlockFaces) {
    for (const auto& stance : kStances) {
      for (int32_t along : {face.from + 250, (face.from + face.to) / 2, face.to - 250}) {
        for (int16_t askew : {int16_t(0), int16_t(-kAskew), kAskew}) {
          if (askew != 0 && !stance.askew) continue;
          for (Ctrl ctrl : kCtrls) {
            const std::string how =
                Case(face, stance.off, along, askew, ctrl) + (stance.grip ? ", after the block's grip" : "");
            SCOPED_TRACE(how);
            StartLikeTheDemo();
            ASSERT_NO_FATAL_FAILURE(ComeTo(face, stance.off, along, askew));
            if (stance.grip) {
              ASSERT_TRUE(Until(kInputAction, 30, [&] { return p_->current_state == kStateGripBlock; })) << Where();
              ASSERT_TRUE(Until(0, 60, [&] {
                return p_->current_state == kStateStand && player.hands == kHandsFree && p_->anim == kAnimStand.anim;
              })) << Where();
              ASSERT_EQ(p_->pose.yaw, face.facing) << Where();
            }
            Reset();
            ASSERT_TRUE(Jump(ctrl)) << Where();
            EXPECT_LE(deepest_, Tolerance(askew)) << "at " << deepest_where_ << " she goes " << deepest_ << " into it";
            if (p_->current_state != kStateHang) {
              ADD_FAILURE() << "no catch; " << Where();
              continue;
            }
            Frames(kInputAction, 25);   // the catch plays out
            ASSERT_EQ(p_->current_state, kStateHang) << Where();
            EXPECT_EQ(p_->pose.y, face.top + kHandsAbove) << "her hands not on the top; " << Where();
            EXPECT_EQ(OffTheFace(face, p_->pose), kOffTheFace) << "not against the face; " << Where();
            EXPECT_EQ(p_->pose.yaw, face.facing) << "not square to it; " << Where();

            ASSERT_TRUE(Until(kInputForward | kInputAction, 10, [&] { return p_->current_state == kStateClimbUp; }))
                << Where();
            ASSERT_TRUE(Until(0, 120, [&] { return p_->current_state == kStateStand && player.hands == kHandsFree; }))
                << Where();
            EXPECT_EQ(p_->pose.y, face.top) << "not up on the block; " << Where();
            EXPECT_LT(OffTheFace(face, p_->pose), 0) << "not past the face; " << Where();
            EXPECT_EQ(p_->hit_points, 1000);
          }
        }
      }
    }
  }
}

TEST_F(JumpUpTest, FromFartherBackSheComesDownOnHerFeetShortOfTheBlockOrCatchesIt) {
  // A stride back from a face (where a hop back leaves her) the jump goes
  // up more than along: with Ctrl held or pressed at the top she comes
  // down on the floor short of the face, unhurt, or catches its top;
  // either way nothing of her goes into the face.
  for (const Face& face : kBlockFaces) {
    for (int32_t off : {200, 250, 300}) {
      for (int32_t along : {face.from + 250, (face.from + face.to) / 2, face.to - 250}) {
        for (int16_t askew : {int16_t(0), int16_t(-kAskew), kAskew}) {
          for (Ctrl ctrl : kCtrls) {
            SCOPED_TRACE(Case(face, off, along, askew, ctrl));
            StartLikeTheDemo();
            BeforeTheFace(face, off, along, askew);
            Reset();
            ASSERT_TRUE(Jump(ctrl)) << Where();
            EXPECT_LE(deepest_, Tolerance(askew)) << "at " << deepest_where_ << " she goes " << deepest_ << " into it";
            EXPECT_EQ(p_->hit_points, 1000);
            if (p_->current_state == kStateHang) {
              EXPECT_EQ(p_->pose.y, face.top + kHandsAbove) << "her hands not on the top; " << Where();
              continue;
            }
            EXPECT_EQ(p_->current_state, kStateStand) << Where();
            EXPECT_EQ(p_->pose.y, 0) << "not back on the floor; " << Where();
            EXPECT_GE(OffTheFace(face, p_->pose), kOffTheFace) << Where();
          }
        }
      }
    }
  }
}

TEST_F(JumpUpTest, AtTheHighLedgeSheLandsBackOnHerFeetClearOfItsFace) {
  // Its edge is out of a standing jump's reach: with Ctrl held or pressed
  // at the top she comes down on the floor, unhurt, short of its face, and
  // nothing of her goes into that face from her crouch to her stand again.
  for (int32_t off : kOff) {
    for (int32_t along : {kHighLedge.from + 250, (kHighLedge.from + kHighLedge.to) / 2, kHighLedge.to - 250}) {
      for (int16_t askew : {int16_t(0), int16_t(-kAskew), kAskew}) {
        for (Ctrl ctrl : kCtrls) {
          const std::string how = Case(kHighLedge, off, along, askew, ctrl);
          SCOPED_TRACE(how);
          StartLikeTheDemo();
          BeforeTheFace(kHighLedge, off, along, askew);
          Reset();
          ASSERT_TRUE(Jump(ctrl)) << Where();
          EXPECT_EQ(highest_, -kRise) << Where();
          EXPECT_EQ(p_->current_state, kStateStand) << Where();
          EXPECT_EQ(p_->pose.y, 0) << "not back on the floor; " << Where();
          EXPECT_GE(OffTheFace(kHighLedge, p_->pose), kOffTheFace) << Where();
          EXPECT_EQ(p_->hit_points, 1000);
          EXPECT_LE(deepest_, Tolerance(askew)) << "at " << deepest_where_ << " she goes " << deepest_ << " into it";
        }
      }
    }
  }
}

TEST_F(JumpUpTest, InTheOpenSheComesDownWhereSheTookOff) {
  // Without Ctrl, in the middle of the hall, whichever way she faces: up
  // her spring's height and down on her feet a little ahead along her
  // facing, none of it aside.
  for (int16_t facing : {kNorth, kEast, kSouth, kWest}) {
    SCOPED_TRACE("facing " + std::to_string(facing));
    StartLikeTheDemo();
    StandingAt(kHall, 3 * 1024 + 512, 3 * 1024 + 512, facing);
    const Pose from = p_->pose;
    Reset();
    ASSERT_TRUE(Jump(Ctrl::kNone)) << Where();
    EXPECT_EQ(highest_, -kRise) << Where();
    EXPECT_EQ(p_->current_state, kStateStand) << Where();
    EXPECT_EQ(p_->pose.y, 0) << Where();
    EXPECT_EQ(p_->pose.yaw, facing) << Where();
    const double a = facing * kPi / 32768;
    const double dx = p_->pose.x - from.x, dz = p_->pose.z - from.z;
    EXPECT_EQ(std::lround(dx * std::sin(a) + dz * std::cos(a)), kLandsAhead) << Where();
    EXPECT_EQ(std::lround(dx * std::cos(a) - dz * std::sin(a)), 0) << "aside; " << Where();
    EXPECT_EQ(p_->hit_points, 1000);
  }
}

TEST_F(JumpUpTest, AtTheTrenchsEdgeSheComesDownOnItsNearSideAndUpAndAltCrossIt) {
  // Facing the trench across either edge, over its spikes, from where a
  // walk stops her to a stride back, square or askew: Alt alone brings her
  // down on her feet on the floor she jumped from, and so does Up pressed
  // too late for a jump forward (once she is in the air), while Up and
  // Alt pressed together jump her over it onto the floor beyond.
  enum class Press { kAltAlone, kUpOnceInTheAir, kUpAndAlt };
  for (const Face& edge : kTrenchEdges) {
    for (int32_t off : {kWalkedUp, 101, 150, 200, 250, 300}) {
      for (int32_t along : {edge.from + 512, edge.from + 1536, edge.from + 2560}) {
        for (int16_t askew : {int16_t(0), int16_t(-kAskew), kAskew}) {
          for (Press press : {Press::kAltAlone, Press::kUpOnceInTheAir, Press::kUpAndAlt}) {
            SCOPED_TRACE(Case(edge, off, along, askew) + (press == Press::kAltAlone         ? ", Alt alone"
                                                          : press == Press::kUpOnceInTheAir ? ", Up once in the air"
                                                                                            : ", Up and Alt"));
            StartLikeTheDemo();
            ASSERT_NO_FATAL_FAILURE(ComeTo(edge, off, along, askew));
            if (press == Press::kUpAndAlt) {
              ASSERT_TRUE(Until(kInputForward | kInputJump, 20, [&] { return (p_->status & kStatusFalling) != 0; }))
                  << Where();
              ASSERT_TRUE(Until(0, 90, [&] { return !(p_->status & kStatusFalling); })) << Where();
              Settle();
              EXPECT_LT(OffTheFace(edge, p_->pose), -kTrenchWidth) << "not over the trench; " << Where();
            } else {
              ASSERT_TRUE(Jump(Ctrl::kNone, press == Press::kUpOnceInTheAir ? kInputForward : 0)) << Where();
              EXPECT_GT(OffTheFace(edge, p_->pose), 0) << "over the edge; " << Where();
            }
            EXPECT_EQ(p_->current_state, kStateStand) << Where();
            EXPECT_EQ(p_->pose.y, 0) << "not on the floor; " << Where();
            EXPECT_EQ(p_->hit_points, 1000) << Where();
          }
        }
      }
    }
  }
}

}   // namespace
