// The creature of level 1 shot dead at her feet: its body lies over them,
// and whatever lies around her (a wall at her back, the jambs of a
// doorway, the pool, open floor), every way a player has of moving takes
// her out of the body within two seconds of input; so does a game saved
// there and loaded again. Each case lays the body where it falls and from
// then on plays only the input word, frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kernel/game/level_prepare.h"
#include "kernel/game/program_start.h"
#include "kernel/game/savegame_state.h"
#include "kernel/world/game_flow_state.h"
#include "kernel/world/items.h"
#include "kernel/world/key_frames.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/savegame.h"
#include "objects/creature_slots.h"
#include "objects/player.h"
#include "platform/input.h"
#include "platform/machine/files.h"
#include "platform/machine/timer_service.h"
#include "platform/platform.h"
#include "render/geometry/maths.h"
#include "tests/sample_world/pilot.h"
#include "tools/sample_world/sample_world.h"

namespace {

using namespace sample_world::level_one;
using namespace pilot;

// The creature's deaths: animations 20 to 22 of its model, each ending on a
// frame it lies still on. On 20 its bounds run x -257..145, z -339..324.
constexpr int16_t kFirstDeath = 20;
constexpr int16_t kDeadState = 11;
// Two seconds of logic frames.
constexpr int32_t kTwoSeconds = 60;
constexpr int32_t kAgainstTheWall = 100;   // her radius

enum class Way { kRun, kWalk, kStepLeft, kStepRight, kTurnLeftAndRun, kTurnRightAndRun };
constexpr Way kWays[] = {Way::kRun,       Way::kWalk,           Way::kStepLeft,
                         Way::kStepRight, Way::kTurnLeftAndRun, Way::kTurnRightAndRun};
constexpr uint32_t Bit(Way w) { return 1u << int(w); }
const char* NameOf(Way w) {
  switch (w) {
    case Way::kRun:
      return "run";
    case Way::kWalk:
      return "walk";
    case Way::kStepLeft:
      return "step left";
    case Way::kStepRight:
      return "step right";
    case Way::kTurnLeftAndRun:
      return "a quarter turn left and run";
    case Way::kTurnRightAndRun:
      return "a quarter turn right and run";
  }
  return "";
}

// Where she stands in a body's bounds.
struct Spot {
  bool within = false;   // inside its edges
  bool out = false;      // past them
  bool at_x_min = false, at_x_max = false, at_z_min = false, at_z_max = false;
};
// Where she stands, the way she faces, and where the body lies: its origin
// (from her; where a creature stood, a creature's radius clear of walls
// and drops) and its yaw, and which death it died. A way that a wall or a
// drop closes there is left out.
struct Place {
  const char* name;
  int16_t room;
  int32_t x, y, z;
  int16_t yaw;
  int32_t body_dx, body_dz;
  int16_t body_yaw;
  int16_t death;         // 0..2 after the first
  uint32_t closed = 0;   // Bit() of each way closed there
};

constexpr int32_t kPH = kPoolHallFloor;
constexpr int32_t kNorthWallStop = 1024 + kAgainstTheWall;
constexpr int32_t kDoorwayX = kPoolHallX + 1024;        // the court's doorway into the pool hall, z 3072..4096
constexpr int32_t kPoolEdgeX = kPoolHallX + 2 * 1024;   // the pool's west edge
// clang-format off
const Place kPlaces[] = {
    // Her back to the north wall a sector west of the puzzle hole. The
    // creature came at her from the pool and fell facing her, its origin
    // 264 before her: the body's nearest side lies 60 behind her, in the
    // wall.
    {"her back to the pool hall's north wall", kPoolHall, kSocketX - 1024, kPH, kNorthWallStop, kSouth,
     0, 264, kNorth, 0},
    // Just inside the doorway, near its north jamb, facing into the hall;
    // the body across the doorway, its nearest side past the jamb.
    {"in the pool hall's doorway", kPoolHall, kDoorwayX + 50, kPH, 3 * 1024 + 150, kEast,
     0, 191, kWest, 0},
    // At the pool's west edge, facing north along it; the body along the
    // edge beside her, its nearest side over the water. To her left lies
    // the water: she does not step off an edge.
    {"beside the pool", kPoolHall, kPoolEdgeX - kAgainstTheWall, kPH, 3 * 1024 + 512, kNorth,
     -241, 200, kSouth, 1, Bit(Way::kStepLeft)},
    // The middle of the hall where she starts, the body lying aslant.
    {"in the open hall", kHall, 2 * 1024 + 512, 0, 3 * 1024 + 512, kEast,
     150, -100, 0x2000, 2},
};
// clang-format on

class FallenBodyTest : public LevelOnePilot {
 protected:
  // Puts her at the place, standing, and lets her settle.
  void PlaceHer(const Place& at) {
    p_->pose.x = at.x;
    p_->pose.y = at.y;
    p_->pose.z = at.z;
    p_->pose.yaw = at.yaw;
    if (p_->room != at.room) RelinkItemToRoom(player.item_number, at.room);
    ResetCamera();
    Settle();
  }
  // The creature wakes as its trigger wakes it (unless hers already did),
  // and lies dead where it fell: the last frame of its death, which it
  // holds.
  void LayTheBody(const Place& at) {
    body_ = ItemOf(kObjLeaper);
    ASSERT_GE(body_, 0);
    Item& body = items[body_];
    body.pose.x = at.x + at.body_dx;
    body.pose.y = at.y;
    body.pose.z = at.z + at.body_dz;
    body.pose.yaw = at.body_yaw;
    if (body.room != at.room) RelinkItemToRoom(body_, at.room);
    body.touch_bits = 0;
    SetItemStatus(&body, kItemActive);
    if (!(body.status & kStatusOnActiveList)) ActivateItem(body_);
    ASSERT_EQ(UnpauseBaddie(body_, 1), 1);
    const int16_t death = int16_t(object_types[kObjLeaper].first_anim + kFirstDeath + at.death);
    body.anim = death;
    body.frame = anim_records[death].last_frame;
    body.current_state = body.goal_state = kDeadState;
    body.required_state = 0;
    body.hit_points = 0;
    // Its control keeps it where a creature may lie.
    object_types[kObjLeaper].control(body_);
  }
  // A world direction in the body's frame (x across it, z along it).
  void InBodyFrame(double hx, double hz, double* rx, double* rz) const {
    const double a = items[body_].pose.yaw * 3.14159265358979323846 / 32768.0;
    *rx = hx * std::cos(a) - hz * std::sin(a);
    *rz = hz * std::cos(a) + hx * std::sin(a);
  }
  // Where she stands in the body's bounds (its nearest key frame's, in its
  // own frame).
  Spot SpotInBody() const {
    const Item& body = items[body_];
    const int16_t* b = GetNearestFrame(&body);
    const int64_t c = Cosine(body.pose.yaw), s = Sine(body.pose.yaw);
    const int64_t dx = int64_t(p_->pose.x) - body.pose.x, dz = int64_t(p_->pose.z) - body.pose.z;
    const int64_t rx = (dx * c - dz * s) >> 14, rz = (dz * c + dx * s) >> 14;
    Spot spot;
    spot.within = rx > b[kFrameXMin] && rx < b[kFrameXMax] && rz > b[kFrameZMin] && rz < b[kFrameZMax];
    spot.out = rx < b[kFrameXMin] || rx > b[kFrameXMax] || rz < b[kFrameZMin] || rz > b[kFrameZMax];
    spot.at_x_min = rx == b[kFrameXMin];
    spot.at_x_max = rx == b[kFrameXMax];
    spot.at_z_min = rz == b[kFrameZMin];
    spot.at_z_max = rz == b[kFrameZMax];
    return spot;
  }
  // Her feet lie within the body's bounds, edges included.
  bool OverHerFeet() const { return !SpotInBody().out; }
  // The way `way` takes her leads into the body across the edge she
  // stands on.
  bool HeadsIntoTheBody(Way way, const Spot& spot) const {
    int32_t heading = p_->pose.yaw;
    if (way == Way::kStepLeft) heading -= 0x4000;
    if (way == Way::kStepRight) heading += 0x4000;
    const double a = int16_t(heading) * 3.14159265358979323846 / 32768.0;
    double hx, hz;
    InBodyFrame(std::sin(a), std::cos(a), &hx, &hz);
    constexpr double kAlong = 1e-6;
    return (spot.at_x_min && hx > kAlong) || (spot.at_x_max && hx < -kAlong) || (spot.at_z_min && hz > kAlong) ||
           (spot.at_z_max && hz < -kAlong);
  }
  // Plays `way` for two seconds or until she is out of the body's bounds.
  // She is out when she is past them, or on their edge with her way
  // leading into the body: the push out of a body leaves her on its edge,
  // and a way into it meets it there as it meets any body.
  bool Leave(Way way) {
    const int16_t start_yaw = p_->pose.yaw;
    for (int32_t frame = 0; frame < kTwoSeconds; ++frame) {
      if (SpotInBody().out) return true;
      switch (way) {
        case Way::kRun:
          Frame(kInputForward);
          break;
        case Way::kWalk:
          Frame(kWalk);
          break;
        case Way::kStepLeft:
          Frame(kInputStepLeft);
          break;
        case Way::kStepRight:
          Frame(kInputStepRight);
          break;
        case Way::kTurnLeftAndRun:
        case Way::kTurnRightAndRun: {
          // Left (or right) held until she faces a quarter turn round, then
          // forward.
          const int16_t target = int16_t(start_yaw + (way == Way::kTurnLeftAndRun ? -0x4000 : 0x4000));
          Frame(std::abs(YawError(target)) > 0x800 ? (way == Way::kTurnLeftAndRun ? kInputLeft : kInputRight)
                                                   : kInputForward);
          break;
        }
      }
    }
    const Spot spot = SpotInBody();
    return spot.out || (!spot.within && HeadsIntoTheBody(way, spot));
  }
  // Level 1 from its start, her at the place and the body over her feet.
  void Begin(const Place& at) {
    StartLikeTheDemo();
    PlaceHer(at);
    ASSERT_NO_FATAL_FAILURE(LayTheBody(at));
    ASSERT_TRUE(OverHerFeet()) << "the body does not lie over her; " << Where();
  }
  int16_t body_ = -1;
};

TEST_F(FallenBodyTest, EveryWayOutOfABodyLyingOverHerFeetTakesHerOut) {
  for (const Place& at : kPlaces) {
    for (const Way way : kWays) {
      if (at.closed & Bit(way)) continue;
      SCOPED_TRACE(std::string(at.name) + ", " + NameOf(way));
      ASSERT_NO_FATAL_FAILURE(Begin(at));
      const std::string where = Where();
      EXPECT_TRUE(Leave(way)) << "from " << where << " she is still within the body: " << Where();
    }
  }
}

// A game saved with the body over her feet is the same game loaded: the
// body still lies over them, and she leaves it the same way.
TEST_F(FallenBodyTest, AGameSavedWithTheBodyOverHerLoadsIntoOneSheLeaves) {
  constexpr int32_t kSlot = 3;
  const Place& at = kPlaces[0];   // her back to the wall
  ASSERT_NO_FATAL_FAILURE(Begin(at));
  BuildSavegame();
  ASSERT_EQ(S_WriteSaveSlot(&save_record, kSaveRecordSize, kSlot), 1);
  for (const Way way : kWays) {
    SCOPED_TRACE(NameOf(way));
    // A fresh program reads the slot and prepares the saved level.
    AllModulesToProgramStart();
    MachineSetDataRoot(dir_.path());
    ASSERT_TRUE(game_pool_allocate());
    TimerAddEvent(60, TimerTick);
    ASSERT_EQ(S_ReadSaveSlot(&save_record, kSaveRecordSize, kSlot), 1);
    ASSERT_EQ(PrepareLevel(kLevelSavegame), 1) << message_buffer;   // as the passport's load runs it
    p_ = player_item;
    ASSERT_NE(p_, nullptr);
    inventory_request = 1;
    ResetCamera();
    body_ = ItemOf(kObjLeaper);
    ASSERT_GE(body_, 0);
    ASSERT_TRUE(OverHerFeet()) << "the loaded game lost the body's place; " << Where();
    EXPECT_EQ(items[body_].hit_points, 0);
    const std::string where = Where();
    EXPECT_TRUE(Leave(way)) << "from " << where << " she is still within the body: " << Where();
  }
}

}   // namespace
