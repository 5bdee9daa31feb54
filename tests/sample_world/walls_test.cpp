// Vessa's figure against the walls of level 1, as a player meets them: the
// wall rule keeps her middle her radius off a wall she moves toward, and
// her figure (her arms, hands and feet too) keeps within a little of that
// radius, in every frame of every move a player makes there. She runs,
// walks, walks back, hops back and steps aside into a wall, square to it
// and 20 degrees askew; stands facing it, beside it and in a corner, and
// turns on the spot there; walks and runs along it; does the same at the
// block, whose faces are walls too; climbs the nook's ledge beside each of
// its side walls; and in the pool swims, swims back, swims to either side
// and treads into its wall, along it and in its corner. A wall meets her
// from ahead, behind and either side. Each case places her, as if she had
// come there, and from then on plays only the input word, frame by frame,
// measuring her whole figure as the drawing shows it (the holsters on her
// thighs too) in every frame, and how near her middle comes to a wall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "kernel/game/logic.h"
#include "objects/player.h"
#include "platform/input.h"
#include "tests/sample_world/her_in_solid.h"
#include "tests/sample_world/pilot.h"
#include "tools/sample_world/sample_world.h"

namespace {

using namespace sample_world::level_one;
using namespace pilot;

// How far some part of her may go into solid.
constexpr double kTolerance = 20;
// A little askew to a wall: 20 degrees.
constexpr int16_t kAskew = 3641;
constexpr int16_t kNorthWest = -0x6000;

// The walls used. The hall's west wall (x = 1024), which is high; the
// nook's ledge along z = 5120 from x = 1024 to 3072, 512 high, with a wall
// at each end; the hall's north-west corner (1024, 1024). The pool's water
// spans x 12288..15360 and z 2048..5120, its rim 256 above its surface.
constexpr int32_t kHallWestWall = 1024, kNookFace = 5 * 1024, kNookWestEnd = 1024, kNookEastEnd = 3 * 1024;
constexpr int32_t kPoolWest = kPoolHallX + 2 * 1024, kPoolNorth = 2 * 1024, kPoolMiddleZ = 3 * 1024 + 512;

enum class Where { kOnTheHallFloor, kAtThePoolsSurface };

struct Case {
  const char* name;
  Where where;
  int32_t x, z;
  int16_t yaw;
  int32_t go;         // held until she stops moving, and a while on
  int32_t then = 0;   // then held for `then_frames`
  int32_t then_frames = 0;
  bool askew = true;   // also played 20 degrees to either side
};

constexpr int32_t kStepLeft = kInputStepLeft, kStepRight = kInputStepRight;
constexpr int32_t kWalkBack = kInputWalk | kInputBack;

const Case kCases[] = {
    // A wall ahead.
    {"runs into the hall's west wall", Where::kOnTheHallFloor, kHallWestWall + 1500, 2560, kWest, kInputForward},
    {"walks into the hall's west wall", Where::kOnTheHallFloor, kHallWestWall + 500, 2560, kWest, kWalk},
    {"runs into the nook's ledge", Where::kOnTheHallFloor, 2048, kNookFace - 1500, kSouth, kInputForward},
    {"walks into the nook's ledge", Where::kOnTheHallFloor, 2048, kNookFace - 500, kSouth, kWalk},
    // Behind.
    {"walks back into the hall's west wall", Where::kOnTheHallFloor, kHallWestWall + 400, 2560, kEast, kWalkBack},
    {"hops back into the hall's west wall", Where::kOnTheHallFloor, kHallWestWall + 300, 2560, kEast, kInputBack},
    // Either side.
    {"steps left into the hall's west wall", Where::kOnTheHallFloor, kHallWestWall + 400, 2560, kSouth, kStepLeft},
    {"steps right into the hall's west wall", Where::kOnTheHallFloor, kHallWestWall + 400, 2560, kNorth, kStepRight},
    // Beside it, and turning there.
    {"stands facing the west wall and turns left round", Where::kOnTheHallFloor, kHallWestWall + 300, 2560, kWest,
     kWalk, kInputLeft, 90},
    {"stands facing the west wall and turns right round", Where::kOnTheHallFloor, kHallWestWall + 300, 2560, kWest,
     kWalk, kInputRight, 90},
    {"stands beside the west wall and turns round", Where::kOnTheHallFloor, kHallWestWall + 300, 2560, kSouth,
     kStepLeft, kInputRight, 90},
    {"walks along the west wall", Where::kOnTheHallFloor, kHallWestWall + 105, 4600, kNorth, kWalk, 0, 0, false},
    {"runs along the west wall", Where::kOnTheHallFloor, kHallWestWall + 105, 4600, kNorth, kInputForward, 0, 0, false},
    {"stands in the hall's north-west corner and turns round", Where::kOnTheHallFloor, 1024 + 400, 1024 + 400,
     kNorthWest, kWalk, kInputLeft, 90, false},
    // The block before the alcove: a wall of its own, 1024 high.
    {"walks into the block's north face", Where::kOnTheHallFloor, 4 * 1024 + 512, 4 * 1024 - 500, kSouth, kWalk},
    {"runs into the block's west face", Where::kOnTheHallFloor, 4 * 1024 - 1200, 4 * 1024 + 512, kEast, kInputForward},
    {"steps left into the block's west face", Where::kOnTheHallFloor, 4 * 1024 - 400, 4 * 1024 + 512, kNorth, kStepLeft,
     kInputLeft, 90},
    // Up the nook's ledge by each of its side walls.
    {"climbs the nook's ledge by its west wall", Where::kOnTheHallFloor, kNookWestEnd + 110, kNookFace - 400, kSouth,
     kWalk | kInputAction, 0, 0, false},
    {"climbs the nook's ledge by its east wall", Where::kOnTheHallFloor, kNookEastEnd - 110, kNookFace - 400, kSouth,
     kWalk | kInputAction, 0, 0, false},
    // The pool's wall at the surface: ahead, behind, either side, along
    // it and in its corner.
    {"swims into the pool's west wall", Where::kAtThePoolsSurface, kPoolWest + 800, kPoolMiddleZ, kWest, kInputForward},
    {"swims back into the pool's west wall", Where::kAtThePoolsSurface, kPoolWest + 600, kPoolMiddleZ, kEast,
     kInputBack},
    {"swims left into the pool's west wall", Where::kAtThePoolsSurface, kPoolWest + 600, kPoolMiddleZ, kSouth,
     kStepLeft},
    {"swims right into the pool's west wall", Where::kAtThePoolsSurface, kPoolWest + 600, kPoolMiddleZ, kNorth,
     kStepRight},
    {"treads at the pool's west wall and turns round", Where::kAtThePoolsSurface, kPoolWest + 400, kPoolMiddleZ, kSouth,
     kStepLeft, kInputLeft, 120},
    {"swims along the pool's west wall into its corner", Where::kAtThePoolsSurface, kPoolWest + 110, kPoolMiddleZ,
     kNorth, kInputForward, kInputRight, 120, false},
    {"treads into the pool's north-west corner and turns round", Where::kAtThePoolsSurface, kPoolWest + 500,
     kPoolNorth + 500, kNorthWest, kInputForward, kInputLeft, 120, false},
};

// How near her middle comes to a wall: the least distance, at her waist's
// height, from her middle to solid (her radius when none is nearer).
constexpr double kRadius = 100;
double Clearance(const Item& her) {
  // On her feet at her waist; at the surface below it, in the water.
  const double y = player.water_state == kAtSurface ? her.pose.y + 200.0 : her.pose.y - 400.0;
  double least = kRadius;
  for (int32_t step = 0; step < 72; ++step) {
    const double a = step * 3.14159265358979323846 / 36;
    for (double r = 1; r < least; ++r) {
      const posed::Vec at{her.pose.x + r * std::sin(a), y, her.pose.z + r * std::cos(a)};
      if (posed::DepthInSolid(at, her.room) > 0) {
        least = r;
        break;
      }
    }
  }
  return least;
}

// The deepest any part of her went into solid since the last look, where;
// and the nearest her middle came to a wall.
posed::InSolid deepest;
std::string deepest_where;
double nearest = kRadius;
void WatchHer() {
  const Item& her = *player_item;
  nearest = std::min(nearest, Clearance(her));
  const posed::InSolid in = posed::HerDeepestInSolid(her);
  if (in.depth <= deepest.depth) return;
  deepest = in;
  char where[200];
  std::snprintf(
      where, sizeof where, "state %d (animation %d, frame %d), her middle at %d %d %d: her mesh %d at %.0f %.0f %.0f",
      her.current_state, her.anim, her.frame, her.pose.x, her.pose.y, her.pose.z, in.mesh, in.at.x, in.at.y, in.at.z);
  deepest_where = where;
}

class WallsTest : public LevelOnePilot {
 protected:
  void SetUp() override {
    LevelOnePilot::SetUp();
    logic_frame_observer = WatchHer;
  }
  void TearDown() override {
    logic_frame_observer = nullptr;
    LevelOnePilot::TearDown();
  }
  void Place(const Case& c, int16_t yaw) {
    if (c.where == Where::kOnTheHallFloor) {
      StandingAt(kHall, c.x, c.z, yaw);
    } else {
      AtThePoolsSurface(c.x, c.z, yaw);
      Frames(0, 10);
    }
  }
};

TEST_F(WallsTest, NothingOfHerGoesIntoAWallSheMeets) {
  for (const Case& c : kCases) {
    for (const int16_t off : {int16_t(0), kAskew, int16_t(-kAskew)}) {
      if (off != 0 && !c.askew) continue;
      const std::string name = std::string(c.name) + (off > 0 ? ", askew right" : off < 0 ? ", askew left" : "");
      SCOPED_TRACE(name);
      StartLikeTheDemo();
      Place(c, int16_t(c.yaw + off));
      deepest = {};
      deepest_where.clear();
      nearest = kRadius;
      // Into the wall until it stops her, and on against it.
      for (int32_t n = 0, still = 0; n < 300 && still < 3 && ended_ == 0; ++n) {
        const int32_t x = p_->pose.x, z = p_->pose.z;
        Frame(c.go);
        still = p_->pose.x == x && p_->pose.z == z ? still + 1 : 0;
      }
      Frames(c.go, 20);
      Frames(c.then, c.then_frames);
      Frames(0, 30);
      EXPECT_LE(deepest.depth, kTolerance)
          << "at " << deepest_where << " she goes " << deepest.depth << " into the level's solid";
      // The wall rule kept her middle her radius off (a unit less where it
      // pushes her back to the face's edge): what went in was her figure.
      EXPECT_GE(nearest, kRadius - 1) << "her middle came " << nearest << " from a wall";
    }
  }
}

TEST_F(WallsTest, ARunStraightOutOfAWalkBackCarriesHerIntoTheWallBehindHer) {
  // The one place found where the wall rule lets her middle nearer a wall
  // than her radius: walked back against a wall, she runs off from it. A
  // move's way is the one the last frame's collision set, so the run's
  // first frame carries her its speed along the walk back's way, into the
  // wall, and the run's probe looks ahead of her, not behind. That is the
  // game's rule, and it stays: her middle is then 48 nearer the wall, and
  // her run's trailing foot deep in it, for that frame.
  constexpr int32_t kRunSpeed = 48;
  StartLikeTheDemo();
  StandingAt(kHall, kHallWestWall + 400, 2560, kEast);
  for (int32_t n = 0, still = 0; n < 200 && still < 3; ++n) {
    const int32_t x = p_->pose.x;
    Frame(kWalkBack);
    still = p_->pose.x == x ? still + 1 : 0;
  }
  const int32_t against = p_->pose.x;
  ASSERT_EQ(against - kHallWestWall, int32_t(kRadius) + 1) << Where();
  Frame(kInputForward);
  EXPECT_EQ(p_->current_state, kStateRun) << Where();
  EXPECT_EQ(p_->pose.x, against - kRunSpeed) << "her middle " << p_->pose.x - kHallWestWall << " from the wall";
  Frames(kInputForward, 3);
  EXPECT_GT(p_->pose.x, against) << "she does not run off; " << Where();
}

}   // namespace
