// The artefact on its pedestal in level 1's shrine, taken wherever a player
// walks up to a side of the pedestal: from within 15 degrees of square to
// it, facing the artefact roughly (within 10 degrees), walking or running
// until the pedestal stops her, one press of action takes it. The pedestal
// decides where she stops, and the artefact is taken only from a short band
// ahead of her: so its shape is what this holds it to.
//
// Its taking ends the level, in the logic frame that puts it in her
// inventory: a savegame keeps nothing of the artefact, so a level that went
// on after it would bring it back to its pedestal on every load, to be
// taken again.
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
#include "kernel/game/game_flow.h"
#include "kernel/game/level_order.h"
#include "kernel/game/logic.h"
#include "kernel/game/program_start.h"
#include "kernel/game/savegame_state.h"
#include "kernel/world/game_flow_state.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/items.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/savegame.h"
#include "kernel/world/system.h"
#include "objects/player.h"
#include "platform/host/headless/headless.h"
#include "platform/input.h"
#include "platform/machine/files.h"
#include "platform/machine/timer_service.h"
#include "platform/platform.h"
#include "tests/sample_world/camera_view.h"
#include "tests/sample_world/pilot.h"
#include "tests/support/render_fixture.h"
#include "tests/support/title_kit.h"
#include "tools/sample_world/sample_world.h"

namespace {

using namespace sample_world::level_one;

constexpr double kPi = 3.14159265358979323846;
// She starts this far from the artefact: within the sectors round the
// pedestal's, short of the doorway on the far side of the west wall,
// whichever the bearing, and with room to get up to a run before she
// reaches the pedestal.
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
        // The frame that gave it has finished the level: no later frame
        // can open the passport to save.
        const bool ended_with_it = level_finished != 0;
        Frames(0, 2);
        if (got && ended_with_it && ended_ != 0) {
          ++taken;
          continue;
        }
        char label[120];
        std::snprintf(label, sizeof label, "\n  from %3d deg, off %+3d deg, %s%s: %s", degrees, off, gait.name,
                      stopped ? "" : " (never stopped)",
                      !got             ? "not taken; "
                      : !ended_with_it ? "taken, the level went on; "
                                       : "");
        failures += label + stand;
      }
    }
  }
  EXPECT_EQ(taken, cases) << "walk-ups that took the artefact and ended the level with it; the others:" << failures;
}

// The camera's swing as she takes the artefact, from each side of the
// pedestal: every frame its eye stays in the shrine's open space, clear of
// her, and it has come to rest on her by the frame that ends the level, so
// that the statistics come up over a still view with her in it.
struct SwingWatch {
  bool left_the_shrine = false;
  int32_t nearest = 1 << 30;   // from the eye to the point it looks at
  camera_view::Eye last{}, before_last{};
  int32_t frames = 0;
};
SwingWatch swing;

void WatchTheSwing() {
  const camera_view::Eye eye = camera_view::TheCamerasEye();
  const CameraState& c = camera_state;
  swing.left_the_shrine =
      swing.left_the_shrine || eye.room != kShrine || IsCameraPointBlocked(eye.x, eye.y, eye.z, eye.room);
  swing.nearest = std::min(swing.nearest, int32_t(std::hypot(double(eye.x - c.target.x), double(eye.z - c.target.z))));
  swing.before_last = swing.last;
  swing.last = eye;
  ++swing.frames;
}

TEST_F(ArtefactTest, TheCameraSwingsRoundHerAndComesToRestOnHerFromEverySide) {
  constexpr int32_t kNearest = 400;      // nearer, her chest fills the picture
  constexpr double kLeastShare = 0.01;   // of the picture that is hers
  TestScreen screen(320, 200);
  for (int32_t side = 0; side < 4; ++side) {
    SCOPED_TRACE("from bearing " + std::to_string(side * 90));
    ended_ = 0;
    StartLikeTheDemo();
    UseScreen(screen);
    const int16_t n = ItemOf(kObjArtefact);
    ASSERT_GE(n, 0);
    const double bearing = side * kPi / 2;
    PlaceHer(items[n].pose.x + int32_t(std::lround(kStartDistance * std::sin(bearing))),
             items[n].pose.z + int32_t(std::lround(kStartDistance * std::cos(bearing))), Yaw(bearing + kPi));
    ASSERT_TRUE(WalkUntilStopped());
    swing = SwingWatch{};
    logic_frame_observer = WatchTheSwing;
    Frame(kInputAction);
    Frames(0, kTakeFrames);
    logic_frame_observer = nullptr;
    ASSERT_NE(ended_, 0) << "the level went on; " << Stand(items[n]);
    EXPECT_FALSE(swing.left_the_shrine);
    EXPECT_GT(swing.nearest, kNearest);
    const camera_view::Eye& eye = swing.last;
    EXPECT_TRUE(eye.x == swing.before_last.x && eye.y == swing.before_last.y && eye.z == swing.before_last.z)
        << "the camera still moved as the level ended, " << swing.frames << " frames in";
    // Her share of the last picture: drawn with her and without her.
    camera_view::Draw(screen, eye);
    const std::vector<uint8_t> with_her = screen.pixels;
    Item* const she = player_item;
    player_item = nullptr;
    camera_view::Draw(screen, eye);
    player_item = she;
    int32_t hers = 0;
    for (size_t i = 0; i < with_her.size(); ++i) hers += with_her[i] != screen.pixels[i];
    screen.pixels = with_her;
    EXPECT_GE(double(hers) / double(with_her.size()), kLeastShare)
        << "the view the statistics come up over is in "
        << SaveFramePng(screen, "artefact_rest_" + std::to_string(side));
  }
}

// A game saved at the pedestal's foot, loaded as the passport loads it,
// and played on through the game's own loop with the keys: Ctrl held takes
// the artefact and the level is over within seconds, with nothing else
// pressed. A game saved while she reaches up for it (the passport opens
// then) loads into the rest of her reach, which takes it and ends the level
// with no key at all. The statistics that follow give level 2 the artefact
// in its start kit, and level 2 starts with it on the keys ring.
class ArtefactSaveTest : public ArtefactTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(ArtefactSaveTest, AGameSavedAtThePedestalLoadsAndItsTakingEndsTheLevel) {
  constexpr int32_t kSlot = 4;
  constexpr uint8_t kCtrlKey = 29;
  constexpr int32_t kWithinFrames = 5 * 30;   // five seconds of play
  const int32_t reached = GetParam();         // frames of her reach before the save
  StartLikeTheDemo();
  const int16_t n = ItemOf(kObjArtefact);
  ASSERT_GE(n, 0);
  PlaceHer(items[n].pose.x - 900, items[n].pose.z, pilot::kEast);
  ASSERT_TRUE(WalkUntilStopped());
  if (reached > 0) {
    Frame(kInputAction);
    Frames(0, reached - 1);
    ASSERT_EQ(p_->current_state, kStatePickUp);
    ASSERT_EQ(CountInventoryItem(kObjArtefact), 0);
  }
  ASSERT_EQ(ended_, 0) << Stand(items[n]);
  BuildSavegame();
  ASSERT_EQ(S_WriteSaveSlot(&save_record, kSaveRecordSize, kSlot), 1);

  // A fresh program reads the slot and plays the saved level.
  AllModulesToProgramStart();
  MachineSetDataRoot(dir_.path());
  ASSERT_TRUE(game_pool_allocate());
  TimerAddEvent(60, TimerTick);
  S_SetupSystem();
  ASSERT_EQ(S_ReadSaveSlot(&save_record, kSaveRecordSize, kSlot), 1);
  static int32_t frames, taken_at, ended_at;
  frames = 0;
  taken_at = ended_at = -1;
  logic_frame_observer = [] {
    ++frames;
    if (taken_at < 0 && CountInventoryItem(kObjArtefact) > 0) taken_at = frames;
    if (ended_at < 0 && level_finished) ended_at = frames;
    HeadlessAdvance(2 * kNsPerTick);
  };
  HeadlessSetWatchdog(int64_t(60) * kSecondNs);
  if (reached == 0) HeadlessKeyDown(kCtrlKey, 0);
  int32_t request = -1;
  try {
    request = PlayLevel(kLevelSavegame);
  } catch (const HeadlessExit& e) {
    ADD_FAILURE() << "the program ended: " << e.error_text;
  } catch (const HeadlessWatchdog&) {
    ADD_FAILURE() << "the level went on for a minute; the artefact taken in logic frame " << taken_at;
  }
  if (reached == 0) HeadlessKeyUp(kCtrlKey, 0);
  logic_frame_observer = nullptr;
  EXPECT_EQ(request, kRequestLevelComplete | 1) << "after " << frames << " logic frames";
  EXPECT_GT(taken_at, 0) << "the artefact was never taken";
  EXPECT_LE(taken_at, kWithinFrames);
  EXPECT_EQ(ended_at, taken_at) << "the level ended in the frame that gave her the artefact";
  EXPECT_EQ(CountInventoryItem(kObjArtefact), 1);

  // The statistics, left with Enter, lead on to level 2 with the artefact.
  static title_kit::KeyScript* script;
  title_kit::KeyScript enter({title_kit::KeyStep{0, 1, 10}, title_kit::KeyStep{title_kit::kKeyEnter, 2, 10}});
  script = &enter;
  HeadlessOnPresent([] { script->Advance(); });
  try {
    EXPECT_EQ(SequenceAfterLevel(1), kRequestLevel | 2);
  } catch (const HeadlessExit& e) {
    ADD_FAILURE() << "the statistics stopped the game: " << e.error_text;
  }
  HeadlessOnPresent(nullptr);
  EXPECT_EQ(save_record.start[2].artefact_count, 1);
  ASSERT_EQ(PrepareLevel(2), 1) << message_buffer;
  EXPECT_EQ(CountInventoryItem(kObjArtefact), 1) << "level 2 starts with the artefact on the keys ring";
  EXPECT_GE(ItemOf(kObjArtefact), 0) << "and its own on its pedestal";
}

INSTANTIATE_TEST_SUITE_P(SavedStandingOrReaching, ArtefactSaveTest, ::testing::Values(0, 20),
                         [](const ::testing::TestParamInfo<int32_t>& param) {
                           return param.param == 0 ? std::string("Standing") : std::string("Reaching");
                         });

}   // namespace
