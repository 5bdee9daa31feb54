// Level 1's high ledge, as a player uses it: every way a player has into a
// hang from its edge catches it (Up and Ctrl at its wall, standing against
// it, walking or running at it, from along its length and a little askew;
// a hop back off its top holding Ctrl, or pressing Ctrl as she drops), Up
// let go in the air leaves her hanging while Up held on climbs her on up,
// she shimmies along it both ways to its ends, pulls herself up onto it,
// and drops from it when she lets go; nothing of her goes into the ledge
// as she jumps up to it, reaches for it, hangs, shimmies or climbs. Each
// case places her (as if she had come there) and from then on plays only
// the input word, frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/game/camera.h"
#include "kernel/game/logic.h"
#include "kernel/world/items.h"
#include "objects/player.h"
#include "platform/input.h"
#include "tests/sample_world/her_in_solid.h"
#include "tests/sample_world/pilot.h"
#include "tools/sample_world/sample_world.h"

namespace {

using namespace sample_world::level_one;
using namespace pilot;

// The ledge's edge runs along z = kHighLedgeEdgeZ from x = kWestEnd to
// kEastEnd; the hall's floor below it is at 0. She faces it facing north.
constexpr int32_t kWestEnd = kHighLedgeWestX, kEastEnd = kHighLedgeEastX, kMiddle = (kWestEnd + kEastEnd) / 2;
// Hanging, her hands hold the edge this far above her feet's place.
constexpr int32_t kHandsAbove = 840;
// Where a hang holds her: her radius and a unit off the wall's face.
constexpr int32_t kHangZ = kHighLedgeEdgeZ + 101, kHangY = kHighLedgeTop + kHandsAbove;
constexpr int32_t kUpAndCtrl = kInputForward | kInputAction;

// How deep any part of her went into the ledge (or any solid) while she
// jumped up to its edge, reached for it, hung or shimmied on it, or
// climbed up it, and where.
posed::InSolid deepest;
std::string deepest_where;
void WatchHerHold() {
  const Item& her = *player_item;
  switch (her.current_state) {
    case kStateJumpUp:
    case kStateReach:
    case kStateFallBack:
    case kStateHang:
    case kStateShimmyLeft:
    case kStateShimmyRight:
    case kStateClimbUp:
    case kStateClimbUpAlt: {
      const posed::InSolid in = posed::HerDeepestInSolid(her);
      if (in.depth <= deepest.depth) break;
      deepest = in;
      char where[160];
      std::snprintf(where, sizeof where, "state %d (animation %d, frame %d): her mesh %d at %.0f %.0f %.0f",
                    her.current_state, her.anim, her.frame, in.mesh, in.at.x, in.at.y, in.at.z);
      deepest_where = where;
      break;
    }
    default:
      break;
  }
}
// How far some part of her may go into solid.
constexpr double kTolerance = 4;

class HangTest : public LevelOnePilot {
 protected:
  void SetUp() override {
    LevelOnePilot::SetUp();
    logic_frame_observer = WatchHerHold;
  }
  void TearDown() override {
    logic_frame_observer = nullptr;
    LevelOnePilot::TearDown();
  }
  // Nothing of her went into the ledge since the last look.
  void ExpectClearOfIt(const std::string& how) {
    EXPECT_LE(deepest.depth, kTolerance) << how << ": at " << deepest_where << " she goes " << deepest.depth
                                         << " into the ledge";
    deepest = {};
  }
  void PlaceHer(int32_t x, int32_t y, int32_t z, int16_t yaw) {
    p_->pose.x = x;
    p_->pose.y = y;
    p_->pose.z = z;
    p_->pose.yaw = yaw;
    ResetCamera();
    Settle();
  }
  // Holds `input` until she hangs from the edge (false after `limit`
  // frames, or when she lands on the floor first).
  bool UntilSheHangs(int32_t input, int32_t limit = 90) {
    bool left_the_floor = false;
    return Until(input, limit, [&] {
      left_the_floor = left_the_floor || (p_->status & kStatusFalling);
      return p_->current_state == kStateHang || (left_the_floor && landed_on_the_floor());
    });
  }
  bool landed_on_the_floor() const {
    return p_->pose.y == 0 && !(p_->status & kStatusFalling) && p_->current_state == kStateStand;
  }
  // She hangs from the edge: from her hands on it, her body below it, her
  // face to the wall.
  void ExpectHanging(const std::string& how) {
    EXPECT_EQ(p_->current_state, kStateHang) << how << "; " << Where();
    EXPECT_EQ(p_->pose.y, kHangY) << how << ": her hands not on the edge; " << Where();
    EXPECT_EQ(p_->pose.z, kHangZ) << how << ": not against the wall; " << Where();
    EXPECT_EQ(p_->pose.yaw, kNorth) << how << ": not square to the wall; " << Where();
    EXPECT_EQ(p_->hit_points, 1000) << how;
    ExpectClearOfIt(how);
  }
  // Hangs her from the edge at `x`: Up and Ctrl against the wall there.
  void HangAt(int32_t x) {
    PlaceHer(x, 0, kHighLedgeEdgeZ + 300, kNorth);
    ASSERT_TRUE(UntilSheHangs(kUpAndCtrl)) << Where();
    ASSERT_EQ(p_->current_state, kStateHang) << Where();
    Frames(kInputAction, 25);   // the catch plays out
    ASSERT_EQ(p_->current_state, kStateHang) << Where();
  }
};

TEST_F(HangTest, UpAndCtrlAtTheWallCatchesTheEdge) {
  // From the floor below the edge: Up and Ctrl at its wall jumps her up to
  // it, wherever along it she is (her hands both on it), however she comes
  // to the wall, and a little askew to it.
  enum class Come { kStandingAgainstIt, kWalking, kRunning };
  const struct {
    const char* how;
    Come come;
    int32_t back;    // how far from the wall she starts
    int32_t askew;   // and how far off square to it her way may be
  } kWays[] = {
      {"standing against the wall", Come::kStandingAgainstIt, 300, 0xE00},   // about 20 degrees
      {"walking at it from a step back", Come::kWalking, 300, 0xE00},
      {"running at it from 200 back", Come::kRunning, 200, 0xE00},
      {"running at it from across the hall", Come::kRunning, 2000, 0x500},   // about 7 degrees
  };
  // Near an end she starts far enough from it that a walk askew into the
  // wall, which slides her along it, still stops her on the edge's length.
  const int32_t kAlong[] = {kWestEnd + 250, kMiddle, kEastEnd - 250};
  for (const auto& way : kWays) {
    for (int32_t x : kAlong) {
      for (int32_t askew : {0, -way.askew, way.askew}) {
        const std::string how =
            std::string(way.how) + " at x " + std::to_string(x) + ", askew " + std::to_string(askew);
        SCOPED_TRACE(how);
        StartLikeTheDemo();
        // Her way askew meets the wall at x.
        const double a = double(int16_t(kNorth + askew)) * 3.14159265358979323846 / 32768;
        const double along = way.back / -std::cos(a);
        PlaceHer(int32_t(std::lround(x - along * std::sin(a))), 0, kHighLedgeEdgeZ + 100 + way.back,
                 int16_t(kNorth + askew));
        int32_t input = kUpAndCtrl;
        if (way.come == Come::kStandingAgainstIt) {
          ASSERT_TRUE(WalkUntilStopped()) << Where();
        } else if (way.come == Come::kWalking) {
          input |= kInputWalk;
        }
        ASSERT_TRUE(UntilSheHangs(input, 150)) << Where();
        ExpectHanging(how);
      }
    }
  }
}

TEST_F(HangTest, UpLetGoInTheAirLeavesHerHangingAndUpHeldOnClimbsOn) {
  // What a player does at the wall: Up and Ctrl together, then Up let go
  // as she leaves the floor, or a few frames later while she is still in
  // the air, with Ctrl held: she catches the edge and stays hanging. Up
  // held on until she has caught it climbs her on up, before a player who
  // lets it go once she is seen to hang can let it go.
  const struct {
    const char* how;
    int32_t up_in_the_air;   // frames Up stays held after she leaves the floor, or -1: until she hangs
    bool hangs;
  } kWays[] = {
      {"Up let go as she leaves the floor", 0, true},
      {"Up let go a fifth of a second later", 6, true},
      {"Up held until she hangs", -1, false},
  };
  for (const auto& way : kWays) {
    for (const bool against_the_wall : {true, false}) {
      const std::string how = std::string(way.how) + (against_the_wall ? ", against the wall" : ", from a step back");
      SCOPED_TRACE(how);
      StartLikeTheDemo();
      PlaceHer(kMiddle, 0, kHighLedgeEdgeZ + 300, kNorth);
      if (against_the_wall) {
        ASSERT_TRUE(WalkUntilStopped()) << Where();
      }
      ASSERT_TRUE(Until(kUpAndCtrl, 30, [&] { return p_->pose.y < 0; })) << "she never left the floor; " << Where();
      if (way.up_in_the_air < 0) {
        ASSERT_TRUE(UntilSheHangs(kUpAndCtrl)) << Where();
        Frame(kUpAndCtrl);
      } else {
        Frames(kUpAndCtrl, way.up_in_the_air);
        ASSERT_NE(p_->current_state, kStateHang) << "Up is let go only once she hangs; " << Where();
      }
      Frames(kInputAction, 90);
      if (way.hangs) {
        ExpectHanging(how);
      } else {
        EXPECT_EQ(p_->pose.y, kHighLedgeTop) << "not up on the top; " << Where();
        EXPECT_EQ(p_->current_state, kStateStand) << Where();
        ExpectClearOfIt(how);
      }
    }
  }
}

TEST_F(HangTest, AHopBackOffTheTopHoldingCtrlCatchesTheEdge) {
  // On the ledge's top with her back to the edge: a hop back (Down) off it
  // with Ctrl held, or with Ctrl pressed as she drops, catches the edge
  // she drops past. A walk back (Shift and Down) stops her at the edge,
  // from where she hops.
  const struct {
    const char* how;
    int32_t from_the_edge;
    bool walk_back_first;
    int32_t ctrl_after;   // frames of the hop before Ctrl
  } kWays[] = {
      {"a hop back from near the edge, Ctrl held", 150, false, 0},
      {"a hop back from a step in, Ctrl held", 250, false, 0},
      {"walked back to the edge, then a hop back with Ctrl held", 600, true, 0},
      {"a hop back, Ctrl pressed as she drops", 150, false, 8},
  };
  for (const auto& way : kWays) {
    for (int32_t x : {kWestEnd + 250, kMiddle, kEastEnd - 250}) {
      for (int32_t askew : {0, -0xE00, 0xE00}) {   // square to the edge, or about 20 degrees off
        const std::string how =
            std::string(way.how) + " at x " + std::to_string(x) + ", askew " + std::to_string(askew);
        SCOPED_TRACE(how);
        StartLikeTheDemo();
        // Her way back, askew, comes to the edge at x.
        const double a = askew * 3.14159265358979323846 / 32768;
        PlaceHer(int32_t(std::lround(x - way.from_the_edge * std::tan(a))), kHighLedgeTop,
                 kHighLedgeEdgeZ - way.from_the_edge, int16_t(kNorth + askew));
        if (way.walk_back_first) {
          ASSERT_TRUE(WalkUntilStopped(kInputWalk | kInputBack)) << Where();
          EXPECT_EQ(p_->pose.y, kHighLedgeTop) << "the walk back stops at the edge; " << Where();
        }
        Frames(kInputBack, way.ctrl_after);
        ASSERT_TRUE(UntilSheHangs(kInputBack | kInputAction)) << Where();
        ExpectHanging(how);
      }
    }
  }
}

TEST_F(HangTest, SheShimmiesToBothEndsClimbsUpAndDropsWhenSheLetsGo) {
  // Facing north, her left is east. Along the edge she keeps her hands on
  // it and her face to the wall; each end stops her, hanging, a little
  // short of it.
  const struct {
    const char* how;
    int32_t input;
    int32_t to;   // the end she goes to
  } kShimmies[] = {
      {"a shimmy left (east)", kInputAction | kInputLeft, kEastEnd},
      {"a shimmy right (west)", kInputAction | kInputRight, kWestEnd},
      {"a side step left (east)", kInputAction | kInputStepLeft, kEastEnd},
      {"a side step right (west)", kInputAction | kInputStepRight, kWestEnd},
  };
  for (const auto& shimmy : kShimmies) {
    SCOPED_TRACE(shimmy.how);
    StartLikeTheDemo();
    ASSERT_NO_FATAL_FAILURE(HangAt(kMiddle));
    int32_t moved = 0;
    for (int32_t n = 0; n < 600; ++n) {
      const int32_t x = p_->pose.x;
      Frame(shimmy.input);
      ASSERT_TRUE(p_->current_state == kStateHang || p_->current_state == kStateShimmyLeft ||
                  p_->current_state == kStateShimmyRight)
          << Where();
      ASSERT_EQ(p_->pose.y, kHangY) << "her hands off the edge; " << Where();
      ASSERT_EQ(p_->pose.z, kHangZ) << "off the wall; " << Where();
      moved = x == p_->pose.x ? moved + 1 : 0;
      if (moved > 40) break;   // the end stopped her
    }
    EXPECT_LT(std::abs(p_->pose.x - shimmy.to), 200) << "not along to the end; " << Where();
    Frames(kInputAction, 30);
    ExpectHanging(shimmy.how);
  }

  // Up (Ctrl held) pulls her up onto the top; standing there she may walk
  // on along it.
  for (const bool slowly : {false, true}) {
    SCOPED_TRACE(slowly ? "climbing up with Shift" : "climbing up");
    StartLikeTheDemo();
    ASSERT_NO_FATAL_FAILURE(HangAt(kMiddle));
    ASSERT_TRUE(Until(kUpAndCtrl | (slowly ? kInputWalk : 0), 10, [&] {
      return p_->current_state == (slowly ? kStateClimbUpAlt : kStateClimbUp);
    })) << Where();
    ASSERT_TRUE(Until(0, 120, [&] { return p_->current_state == kStateStand && player.hands == kHandsFree; }))
        << Where();
    EXPECT_EQ(p_->pose.y, kHighLedgeTop) << "up on the top; " << Where();
    ExpectClearOfIt("the climb up");
    EXPECT_LT(p_->pose.z, kHighLedgeEdgeZ) << "over the edge onto it; " << Where();
    Settle();
    const int32_t z = p_->pose.z;
    Frames(kWalk, 20);
    EXPECT_LT(p_->pose.z, z - 100) << "she walks on along the top; " << Where();
  }

  // Letting go drops her to the floor, unhurt.
  StartLikeTheDemo();
  ASSERT_NO_FATAL_FAILURE(HangAt(kMiddle));
  Frame(0);
  EXPECT_EQ(p_->current_state, kStateJumpUp) << Where();
  ASSERT_TRUE(Until(0, 90, [&] { return landed_on_the_floor(); })) << Where();
  EXPECT_EQ(p_->hit_points, 1000);
}

}   // namespace
