// The artefact on its pedestal in level 1's shrine, taken wherever a player
// walks up to a side of the pedestal: from within 15 degrees of square to
// it, facing the artefact roughly (within 10 degrees), walking or running
// until the pedestal stops her, one press of action takes it. The pedestal
// decides where she stops, and the artefact is taken only from a short band
// ahead of her: so its shape is what this holds it to.
//
// From nearer a corner no shape of the pedestal can do as much: the
// walls' rule glances her off a corner of a box along its face (as off any
// wall's corner), and only a face square to her way, which boxes set on
// the sectors' axes cannot offer her there, would stop her within the band
// whatever way she came.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "frontend/inventory.h"
#include "kernel/game/camera.h"
#include "kernel/world/items.h"
#include "kernel/world/object_ids.h"
#include "objects/player.h"
#include "platform/input.h"
#include "tests/sample_world/pilot.h"
#include "tools/sample_world/sample_world.h"

namespace {

using namespace sample_world::level_one;

constexpr double kPi = 3.14159265358979323846;
// She starts this far from the artefact. Every start lies within the
// sectors round the pedestal's: the level's end runs along the shrine's
// column 5, whose near edge is a sector and a half east of the artefact,
// and the doorway is on the far side of the west wall, so no start stands
// on a trigger or in the way out, whichever the bearing. It leaves her
// room to get up to a run before she reaches the pedestal.
constexpr double kStartDistance = 900;
constexpr int32_t kBearings = 24;   // every 15 degrees round it
// How far her facing is off the artefact at the start, in degrees.
constexpr int32_t kOffsets[] = {-10, -5, 0, 5, 10};
// Frames for the pick-up sequence to reach the frame where she takes it.
constexpr int32_t kTakeFrames = 120;

int16_t Yaw(double radians) { return int16_t(std::lround(radians * 32768.0 / kPi)); }
double Degrees(int32_t yaw) { return int16_t(yaw) * 180.0 / 32768.0; }

class ArtefactTest : public LevelOnePilot {
 protected:
  // Puts her standing at (x, z) on the shrine's floor, facing `yaw`.
  void PlaceHer(int32_t x, int32_t z, int16_t yaw) {
    p_->pose.x = x;
    p_->pose.y = kPoolHallFloor;
    p_->pose.z = z;
    p_->pose.yaw = yaw;
    if (p_->room != kShrine) RelinkItemToRoom(player.item_number, kShrine);
    ResetCamera();
    Settle();
  }
  // Where she stands against the artefact: how far from it, how far it lies
  // ahead of her along her facing and to her side, and her yaw.
  std::string Stand(const Item& it) const {
    const double dx = it.pose.x - p_->pose.x, dz = it.pose.z - p_->pose.z;
    const double a = p_->pose.yaw * kPi / 32768.0;
    char text[200];
    std::snprintf(text, sizeof text,
                  "stopped %.0f from it at bearing %.0f deg from it; it lies %.0f ahead, %.0f aside; her yaw %.1f deg, "
                  "state %d%s",
                  std::hypot(dx, dz), Degrees(Yaw(std::atan2(-dx, -dz))), dx * std::sin(a) + dz * std::cos(a),
                  dx * std::cos(a) - dz * std::sin(a), Degrees(p_->pose.yaw), p_->current_state,
                  ended_ != 0 ? ", the level ended" : "");
    return text;
  }
};

TEST_F(ArtefactTest, TakenWhereverSheWalksUpToThePedestal) {
  struct Gait {
    const char* name;
    int32_t input;
  };
  const Gait kGaits[] = {{"walking", kWalk}, {"running", kInputForward}};
  std::string failures;
  int32_t cases = 0, taken = 0;
  for (const Gait& gait : kGaits) {
    for (int32_t b = 0; b < kBearings; ++b) {
      // How far the bearing is from square to a side: 0 to 45 degrees.
      const int32_t degrees = b * 360 / kBearings, off_square = std::min(degrees % 90, 90 - degrees % 90);
      if (off_square > 15) continue;
      for (const int32_t off : kOffsets) {
        ++cases;
        ended_ = 0;
        StartLikeTheDemo();
        const int16_t n = ItemOf(kObjArtefact);
        ASSERT_GE(n, 0);
        const Item& it = items[n];
        // Out from the artefact along the bearing, facing back at it, off
        // by `off` degrees.
        const double bearing = 2 * kPi * b / kBearings;
        const int32_t x = it.pose.x + int32_t(std::lround(kStartDistance * std::sin(bearing)));
        const int32_t z = it.pose.z + int32_t(std::lround(kStartDistance * std::cos(bearing)));
        PlaceHer(x, z, int16_t(Yaw(bearing + kPi + off * kPi / 180)));
        const bool stopped = WalkUntilStopped(gait.input);
        const std::string stand = Stand(it);
        Frame(kInputAction);
        const bool got = Until(0, kTakeFrames, [&] { return CountInventoryItem(kObjArtefact) == 1; });
        if (got) {
          ++taken;
          continue;
        }
        char label[96];
        std::snprintf(label, sizeof label, "\n  from %3d deg, off %+3d deg, %s%s: ", degrees, off, gait.name,
                      stopped ? "" : " (never stopped)");
        failures += label + stand;
      }
    }
  }
  EXPECT_EQ(taken, cases) << "walk-ups that took the artefact; the others:" << failures;
}

}   // namespace
