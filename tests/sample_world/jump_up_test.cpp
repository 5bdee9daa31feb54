// Level 1's standing jump up (Alt alone at a stand), as a player uses it:
// standing a little off a face of the block, Ctrl held from the start or
// pressed as she tops out, she catches the block's top and Up climbs her
// onto it, from its north and west faces and from the alcove behind it;
// at the high ledge, which it does not reach, she lands back on her feet
// without going into its face; and in the open she comes down a quarter
// sector ahead of where she took off, along her facing. Each case places
// her (as if she had come there) and from then on plays only the input
// word, frame by frame.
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
constexpr int32_t kRise = 396, kLandsAhead = 253;
// How far some part of her may go into solid: square to a face, as far as
// her holds on an edge do; met askew, as far as any wall she meets (her
// figure keeps within a little of her radius of her middle, which the
// wall rule keeps her radius off the face along the sectors' axis).
constexpr double kSquare = 4, kAskewTolerance = 20;
double Tolerance(int16_t askew) { return askew == 0 ? kSquare : kAskewTolerance; }

// A face she jumps at: a vertical plane at `at` (x or z), from `from` to
// `to` along it, with its top at `top`; she faces it facing `facing`.
struct Face {
  const char* name;
  bool along_x;   // the face runs along x, at z = at; else along z, at x = at
  int32_t at, from, to, top;
  int16_t facing;
};

const Face kBlockFaces[] = {
    {"the block's north face", true, kBlockNorth, kBlockWest, kBlockEast, kBlockTop, kSouth},
    {"the block's west face", false, kBlockWest, kBlockNorth, kBlockSouth, kBlockTop, kEast},
    {"the block's south face, from the alcove", true, kBlockSouth, kBlockWest, kBlockEast, kBlockTop, kNorth},
};
const Face kHighLedge{"the high ledge", true, kHighLedgeEdgeZ, kHighLedgeWestX, kHighLedgeEastX, kHighLedgeTop, kNorth};

// From against a face to a stride back from it: her centre's distance
// from its plane.
constexpr int32_t kOff[] = {100, 150, 200, 250, 300};
constexpr int16_t kAskew = 0xE00;   // about 20 degrees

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
    StandingAt(kHall, int32_t(std::lround(mx - way * std::sin(a))), int32_t(std::lround(mz - way * std::cos(a))), yaw);
  }
  // How far she is off the face's plane, on her side of it (negative once
  // past it).
  static int32_t OffTheFace(const Face& face, const Pose& at) {
    const int32_t across = face.along_x ? at.z : at.x;
    const bool from_below = face.facing == (face.along_x ? kSouth : kEast);
    return from_below ? face.at - across : across - face.at;
  }
  // Alt (with Ctrl as `ctrl` says) until she hangs, or lands again: false
  // when she never left the floor.
  bool Jump(Ctrl ctrl) {
    bool left_the_floor = false;
    for (int32_t n = 0; n < 90 && ended_ == 0; ++n) {
      int32_t input = left_the_floor ? 0 : kInputJump;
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

std::string Case(const Face& face, int32_t off, int32_t along, int16_t askew, Ctrl ctrl) {
  return std::string(face.name) + ", " + std::to_string(off) + " off it at " + std::to_string(along) + ", askew " +
         std::to_string(askew) + (ctrl == Ctrl::kFromTheStart ? ", Ctrl held" : ", Ctrl at the top");
}

TEST_F(JumpUpTest, WithCtrlSheCatchesTheBlocksTopAndUpClimbsOntoIt) {
  // From against a face to a stride back from it, square or askew,
  // she catches the top: her hands on it, the wall before her, square to
  // it, nothing of her in the face from her crouch to the catch; Up pulls
  // her up to stand on the block past the face.
  for (const Face& face : kBlockFaces) {
    for (int32_t off : kOff) {
      for (int32_t along : {face.from + 250, (face.from + face.to) / 2, face.to - 250}) {
        for (int16_t askew : {int16_t(0), int16_t(-kAskew), kAskew}) {
          for (Ctrl ctrl : kCtrls) {
            const std::string how = Case(face, off, along, askew, ctrl);
            SCOPED_TRACE(how);
            StartLikeTheDemo();
            BeforeTheFace(face, off, along, askew);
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

TEST_F(JumpUpTest, InTheOpenSheComesDownALittleAheadOfHerTakeOff) {
  // Without Ctrl, in the middle of the hall, whichever way she faces: up
  // her spring's height and down on her feet a quarter sector ahead along
  // her facing, none of it aside.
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

}   // namespace
