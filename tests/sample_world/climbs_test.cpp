// Her climbs in level 1 as a player plays them, and as the drawing shows
// them in the world: out of the pool from each of its sides, swimming into
// its edge with Up held and then Ctrl, or letting go of Up short of it and
// treading on into it with Ctrl held; up the hall's ledge from a walk and
// from a run; up the high ledge, jumping up to its edge from the floor and
// pulling herself up from the hang. In every frame, from her swim up to
// the edge (from her jump up to it; on the floor, from the start of the
// climb) to her stand after the climb, nothing of her
// figure goes into the edge, a wall or a floor; and her stand goes on from
// the climb's last frame where it left her.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/game/camera.h"
#include "kernel/world/items.h"
#include "objects/player.h"
#include "objects/player_routines.h"
#include "platform/input.h"
#include "tests/sample_world/her_in_solid.h"
#include "tests/sample_world/pilot.h"
#include "tools/sample_world/sample_world.h"

namespace {

using namespace sample_world::level_one;
using namespace pilot;

// How far some part of her may go into solid, and how far any part of her
// may jump from the climb's last frame to her stand's first.
constexpr double kTolerance = 4;
// The pool: sectors 2..4 of the pool hall both ways; its middle, this far
// from each of its edges.
constexpr int32_t kPoolMiddleX = kPoolHallX + 3 * 1024 + 512, kPoolMiddleZ = 3 * 1024 + 512, kPoolHalf = 1536;
// She lets go of Up this far short of the edge's face (her radius and a
// little more): treading, she glides on into it.
constexpr int32_t kTreadsOn = 120;
// The hall's ledge: sectors (1, 5) and (2, 5), its face along z = 5 * 1024.
constexpr int32_t kBeforeTheLedgeX = 2 * 1024, kBeforeTheLedgeZ = 4 * 1024 + 200;

enum class Approach {
  kSwimInto,      // swims into the pool's edge with Up held, and holds Ctrl too
  kTreadInto,     // lets go of Up short of it and treads on into it, holding Ctrl
  kWalk,          // walks into the ledge holding Ctrl
  kRun,           // runs into it holding Ctrl
  kUpFromAHang,   // Up and Ctrl at a wall too high to climb: up to its edge, and on up over it
};

struct Case {
  const char* name;
  Approach approach;
  int32_t x, z;   // where she starts, facing `yaw`
  int16_t yaw;
};

const Case kCases[] = {
    {"out of the pool to the north, swimming into its edge", Approach::kSwimInto, kPoolMiddleX, kPoolMiddleZ, kNorth},
    {"out of the pool to the south, swimming into its edge", Approach::kSwimInto, kPoolMiddleX, kPoolMiddleZ, kSouth},
    {"out of the pool to the east, swimming into its edge", Approach::kSwimInto, kPoolMiddleX, kPoolMiddleZ, kEast},
    {"out of the pool to the west, swimming into its edge", Approach::kSwimInto, kPoolMiddleX, kPoolMiddleZ, kWest},
    {"out of the pool to the north, treading into its edge", Approach::kTreadInto, kPoolMiddleX, kPoolMiddleZ, kNorth},
    {"out of the pool to the south, treading into its edge", Approach::kTreadInto, kPoolMiddleX, kPoolMiddleZ, kSouth},
    {"out of the pool to the east, treading into its edge", Approach::kTreadInto, kPoolMiddleX, kPoolMiddleZ, kEast},
    {"out of the pool to the west, treading into its edge", Approach::kTreadInto, kPoolMiddleX, kPoolMiddleZ, kWest},
    {"up the hall's ledge from a walk", Approach::kWalk, kBeforeTheLedgeX, kBeforeTheLedgeZ, kSouth},
    {"up the hall's ledge from a run", Approach::kRun, kBeforeTheLedgeX, kBeforeTheLedgeZ - 1024, kSouth},
    {"up the high ledge from a hang", Approach::kUpFromAHang, (kHighLedgeWestX + kHighLedgeEastX) / 2,
     kHighLedgeEdgeZ + 300, kNorth},
};

class ClimbsTest : public LevelOnePilot {
 protected:
  // One frame under `input`, her figure then checked: nothing of it in
  // solid, and, where her stand starts from a climb, no part of it away
  // from where the climb's last frame had it.
  void Watch(int32_t input) {
    const bool climbing = Climbing();
    const std::vector<std::vector<posed::Vec>> was = posed::HerInWorld(*p_);
    Frame(input);
    ++frames_;
    const posed::InSolid in = posed::HerDeepestInSolid(*p_);
    jumped_ = jumped_ || (watch_from_the_jump_ && p_->current_state == kStateJumpUp);
    if ((watch_all_ || jumped_ || Climbing() || climbed_) && in.depth > deepest_.depth) {
      deepest_ = in;
      char where[160];
      std::snprintf(where, sizeof where, "frame %d (animation %d, frame %d): her mesh %d at %.0f %.0f %.0f", frames_,
                    p_->anim, p_->frame, in.mesh, in.at.x, in.at.y, in.at.z);
      deepest_where_ = where;
    }
    if (climbing && !Climbing()) {
      climbed_ = true;
      const std::vector<std::vector<posed::Vec>> now = posed::HerInWorld(*p_);
      for (size_t mesh = 0; mesh < now.size(); ++mesh)
        for (size_t i = 0; i < now[mesh].size(); ++i)
          jump_ = std::max(jump_, posed::Distance(now[mesh][i], was[mesh][i]));
      stood_ = p_->anim == kAnimStand.anim;
    }
  }
  bool Climbing() const {
    return p_->current_state == kStateClimbOut || p_->current_state == kStateClimbUp ||
           p_->current_state == kStateClimbUpAlt;
  }
  // Holds `input` (watching her) until she no longer moves; false when she
  // still moves after `limit` frames.
  bool WatchUntilStopped(int32_t input, int32_t limit) {
    for (int32_t n = 0, still = 0; n < limit && ended_ == 0; ++n) {
      const int32_t x = p_->pose.x, z = p_->pose.z;
      Watch(input);
      still = p_->pose.x == x && p_->pose.z == z ? still + 1 : 0;
      if (still >= 3) return true;
    }
    return false;
  }

  int32_t frames_ = 0;
  bool watch_all_ = false;                              // from the start, or only from the climb on
  bool watch_from_the_jump_ = false, jumped_ = false;   // or from a jump up to the edge on
  posed::InSolid deepest_;
  std::string deepest_where_;
  bool climbed_ = false, stood_ = false;
  double jump_ = 0;
};

TEST_F(ClimbsTest, NothingOfHerGoesIntoTheEdgeAndHerStandGoesOnFromTheClimb) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    StartLikeTheDemo();
    frames_ = 0, deepest_ = {}, deepest_where_.clear(), climbed_ = stood_ = jumped_ = false, jump_ = 0;
    // In the water she is watched from the start of her swim up to the
    // edge; on the floor, from the start of the climb.
    watch_all_ = c.approach == Approach::kSwimInto || c.approach == Approach::kTreadInto;
    // Up from a hang, from the jump up to the edge on.
    watch_from_the_jump_ = c.approach == Approach::kUpFromAHang;
    switch (c.approach) {
      case Approach::kSwimInto:
        AtThePoolsSurface(c.x, c.z, c.yaw);
        // Up to the edge, where it stops her, and on into it a moment.
        ASSERT_TRUE(WatchUntilStopped(kInputForward, 200)) << Where();
        for (int32_t n = 0; n < 10; ++n) Watch(kInputForward);
        for (int32_t n = 0; n < 10 && !Climbing(); ++n) Watch(kInputForward | kInputAction);
        break;
      case Approach::kTreadInto: {
        AtThePoolsSurface(c.x, c.z, c.yaw);
        auto to_the_edge = [&] { return kPoolHalf - std::abs(p_->pose.x - c.x) - std::abs(p_->pose.z - c.z); };
        for (int32_t n = 0; n < 200 && to_the_edge() > kTreadsOn; ++n) Watch(kInputForward);
        for (int32_t n = 0; n < 60 && !Climbing(); ++n) {
          Watch(kInputAction);
          if (!Climbing()) {
            ASSERT_EQ(p_->current_state, kStateSurfaceTread) << Where();
          }
        }
        break;
      }
      case Approach::kWalk:
      case Approach::kRun:
        StandingAt(kHall, c.x, c.z, c.yaw);
        for (int32_t n = 0; n < 200 && !Climbing(); ++n)
          Watch((c.approach == Approach::kWalk ? kWalk : kInputForward) | kInputAction);
        break;
      case Approach::kUpFromAHang:
        // Up held on as she hangs pulls her up.
        StandingAt(kHall, c.x, c.z, c.yaw);
        for (int32_t n = 0; n < 200 && !Climbing(); ++n) Watch(kInputForward | kInputAction);
        break;
    }
    ASSERT_TRUE(Climbing()) << "she does not climb; " << Where();
    for (int32_t n = 0; n < 60 && Climbing(); ++n) Watch(0);
    for (int32_t n = 0; n < 10; ++n) Watch(0);
    ASSERT_TRUE(climbed_) << Where();
    EXPECT_TRUE(stood_) << "she does not stand after the climb; " << Where();
    EXPECT_LE(deepest_.depth, kTolerance)
        << "at " << deepest_where_ << " she goes " << deepest_.depth << " into the level's solid";
    EXPECT_LE(jump_, kTolerance) << "from the climb's last frame to her stand's first, a part of her jumps " << jump_;
  }
}

}   // namespace
