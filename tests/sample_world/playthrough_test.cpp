// Level 1 of the sample world played to its end as a player would, by a
// pilot that steers by what she sees (turn until facing the way, walk until
// there): the lever and its door, the slope up to the key, the high ledge
// to hang from, the ledge to climb and the block to pull for the secrets
// behind them, the run and the
// jump over the spiked trench, the guns' pickups, the creature that hunts
// her, the pool and the puzzle piece at its bottom; then, past what a
// recorded demo can do, the key and the puzzle piece from the inventory's
// keys ring at the shrine's door, and the artefact, whose taking the camera
// circles and which ends the level.
//
// Input words go in one logic frame at a time through the demo input, which
// stands in for the keys, from the start the title's demo gives: the
// pilot's words up to the shrine's door are the level's recorded walk.
// After a change to the level, write the walk anew from the pilot with
//   KELV_RECORD_WALK=1 build/<dir>/tests/test_sample_world --gtest_filter=Playthrough*
// then the replay's checksums (see replay_test.cpp), and look at both.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "frontend/inventory.h"
#include "kernel/game/camera.h"
#include "kernel/game/demo.h"
#include "kernel/game/game_flow.h"
#include "kernel/game/level_prepare.h"
#include "kernel/game/logic.h"
#include "kernel/world/game_flow_state.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/items.h"
#include "kernel/world/key_frames.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/random.h"
#include "kernel/world/savegame.h"
#include "kernel/world/sectors.h"
#include "kernel/world/system.h"
#include "objects/player.h"
#include "platform/host/headless/headless.h"
#include "platform/input.h"
#include "platform/little_endian.h"
#include "platform/machine/timer_service.h"
#include "platform/platform.h"
#include "render/draw_list.h"
#include "render/geometry/maths.h"
#include "render/geometry/matrix.h"
#include "render/room_draw.h"
#include "tests/sample_world/camera_view.h"
#include "tests/sample_world/pilot.h"
#include "tests/sample_world/posed_parts.h"
#include "tests/support/render_fixture.h"
#include "tests/support/title_kit.h"
#include "tools/sample_world/sample_world.h"

namespace {

using namespace sample_world::level_one;
using title_kit::KeyStep;
using title_kit::kKeyEnter;
using title_kit::kKeyEsc;

using namespace pilot;

const std::string kWalkFile = std::string(KELV_SOURCE_DIR) + "/tools/sample_world/level1_walk.inc";

// The places of the walk, in its order, and where the walk has got to,
// for the camera's watch.
enum Place : int32_t {
  kAtTheStart,
  kAtTheLever,
  kAtTheKey,
  kAtTheHighLedge,
  kOnTheLedge,
  kAtTheBlock,
  kInTheAlcove,
  kInTheCourtsWestHalf,
  kOverTheTrench,
  kAtTheShells,
  kWithTheCreature,
  kInThePool,
  kAtTheKeyhole,
  kInTheShrine,
  kPlaces
};
Place place = kAtTheStart;

class PlaythroughTest : public LevelOnePilot {
 protected:
  // From the hall's floor up onto the ledge, to the medi pack in the
  // middle of its nook, and takes it.
  void ClimbTheLedgeForTheMediPack() {
    ASSERT_TRUE(GoTo(2048, 4860)) << Where();
    TurnTo(kSouth);
    ASSERT_TRUE(
        GoUntil(kWalk | kInputAction, 120, [&] { return p_->pose.y == -512 && p_->current_state == kStateStand; }))
        << "up the ledge; " << Where();
    ASSERT_TRUE(GoUntil(kWalk, 100, [&] { return p_->pose.z >= 5150; })) << Where();
    PickUp();
    EXPECT_EQ(CountInventoryItem(kObjSmallMedipack), 1) << Where();
  }
  // The walk, place by place. Up to the keyhole it is the level's recorded
  // walk: what follows needs the inventory's keys, which a demo does not
  // press.
  void WalkToTheKeyhole() {
    ASSERT_NO_FATAL_FAILURE(WalkTheHall());
    ASSERT_EQ(items[ItemOf(kHallDoor)].current_state, 1) << "the lever opened the door";
    ASSERT_NO_FATAL_FAILURE(TakeTheGuns());
    ASSERT_NO_FATAL_FAILURE(JumpTheTrench());
    ASSERT_NO_FATAL_FAILURE(TakeTheShells());
    ASSERT_NO_FATAL_FAILURE(FightTheCreature());
    ASSERT_NO_FATAL_FAILURE(SwimForThePuzzlePiece());
    ASSERT_NO_FATAL_FAILURE(GoToTheKeyhole());
  }
  // The hall, level 1's first room and the whole of the training level.
  void WalkTheHall() {
    ASSERT_NO_FATAL_FAILURE(PullTheLever());
    ASSERT_NO_FATAL_FAILURE(TakeTheKey());
    ASSERT_NO_FATAL_FAILURE(HangFromTheHighLedge());
    ASSERT_NO_FATAL_FAILURE(TakeTheLedgesMediPack());
    ASSERT_NO_FATAL_FAILURE(MoveTheBlock());
    ASSERT_NO_FATAL_FAILURE(TakeTheAlcovesMediPack());
  }
  void FinishAtTheShrine() {
    ASSERT_NO_FATAL_FAILURE(OpenTheShrine());
    ASSERT_NO_FATAL_FAILURE(TakeTheArtefact());
  }

  // The lever on the wall she faces at the start (in level 1 it opens the
  // door east): she starts where she works it, and pulls it at once, as a
  // player new to the game tries first.
  void PullTheLever() {
    // At the level's start the camera draws back from right behind her
    // head.
    place = kAtTheStart;
    Frames(0, 10);
    place = kAtTheLever;
    Frame(kInputAction);
    ASSERT_TRUE(p_->current_state == kStateSwitchOn || p_->current_state == kStateSwitchOff)
        << "the lever did not answer Ctrl; " << Where();
    Frames(0, 90);
  }
  // To the foot of the slope in the key's row, up the slope east onto the
  // platform for the key, and back down.
  void TakeTheKey() {
    place = kAtTheKey;
    const int32_t row_z = items[ItemOf(kObjKey1)].pose.z;
    ASSERT_TRUE(GoTo(kSlopeFootX, row_z)) << Where();
    ApproachAndPickUp(ItemOf(kObjKey1));
    EXPECT_EQ(p_->pose.y, -512) << "up on the platform";
    EXPECT_EQ(CountInventoryItem(kObjKeyItem1), 1) << "the key; " << Where();
    ASSERT_TRUE(GoTo(kSlopeFootX, row_z)) << Where();
  }
  // From the floor below the high ledge Up and Ctrl jump her up to its
  // edge; she shimmies along it west, pulls herself up onto it, hops back
  // off it into a hang again, and lets go.
  void HangFromTheHighLedge() {
    place = kAtTheHighLedge;
    ASSERT_TRUE(GoTo(kHighLedgeEastX - 250, kHighLedgeEdgeZ + 400)) << Where();
    TurnTo(kNorth);
    ASSERT_TRUE(Until(kInputForward | kInputAction, 90, [&] { return p_->current_state == kStateHang; })) << Where();
    Frames(kInputAction, 25);
    ASSERT_TRUE(Until(kInputAction | kInputRight, 200, [&] { return p_->pose.x <= kHighLedgeWestX + 350; }))
        << "along it; " << Where();
    Frames(kInputAction, 12);
    ASSERT_TRUE(Until(kInputForward | kInputAction, 10, [&] { return p_->current_state == kStateClimbUp; })) << Where();
    ASSERT_TRUE(GoUntil(0, 120, [&] { return p_->current_state == kStateStand && player.hands == kHandsFree; }))
        << Where();
    EXPECT_EQ(p_->pose.y, kHighLedgeTop) << "up on the high ledge; " << Where();
    ASSERT_TRUE(Until(kInputBack | kInputAction, 90, [&] { return p_->current_state == kStateHang; }))
        << "back into a hang; " << Where();
    Frames(kInputAction, 25);
    ASSERT_TRUE(GoUntil(0, 90, [&] { return p_->pose.y == 0 && p_->current_state == kStateStand; })) << Where();
    // Back from the wall before she turns from it, as a player steps back
    // to see where to go: turned with her back to it, the camera behind her
    // would have no room.
    ASSERT_TRUE(GoUntil(kInputWalk | kInputBack, 200, [&] { return p_->pose.z >= kHighLedgeEdgeZ + 700; })) << Where();
  }
  // South along the west wall to the ledge; climb it for the medi pack and
  // the first secret, and jump down again.
  void TakeTheLedgesMediPack() {
    place = kOnTheLedge;
    ASSERT_NO_FATAL_FAILURE(ClimbTheLedgeForTheMediPack());
    EXPECT_EQ(save_record.secrets & 1, 1) << "the ledge's secret";
    TurnTo(kNorth);
    ASSERT_TRUE(GoUntil(kInputForward, 100, [&] { return p_->pose.y == 0 && p_->current_state != kStateFall; }))
        << Where();
  }
  // East along the row before the alcove to the block; pull it west out of
  // the alcove's mouth.
  void MoveTheBlock() {
    place = kAtTheBlock;
    TurnTo(kEast);
    ASSERT_TRUE(GoUntil(kWalk, 300, [&] { return p_->pose.x >= 3944; })) << Where();
    const int16_t block = ItemOf(kObjPushBlockFirst);
    ASSERT_TRUE(Until(kInputAction, 30, [&] { return p_->current_state == kStateGripBlock; })) << Where();
    ASSERT_TRUE(Until(kInputAction | kInputBack, 60, [&] { return p_->current_state == kStatePullBlock; })) << Where();
    ASSERT_TRUE(GoUntil(kInputAction, 120, [&] { return p_->current_state != kStatePullBlock; })) << Where();
    Frames(0, 30);
    EXPECT_EQ(items[block].pose.x, 3 * 1024 + 512) << "the block moved a sector west";
  }
  // Round the block and into the alcove for the large medi pack and the
  // second secret, and out.
  void TakeTheAlcovesMediPack() {
    place = kInTheAlcove;
    ASSERT_TRUE(GoTo(2 * 1024 + 700, 3 * 1024 + 512)) << Where();
    ASSERT_TRUE(GoTo(4 * 1024 + 512, 3 * 1024 + 512)) << Where();
    ASSERT_TRUE(GoTo(4 * 1024 + 512, 4 * 1024 + 400)) << Where();
    ApproachAndPickUp(ItemOf(kObjLargeMedipack));
    EXPECT_EQ(CountInventoryItem(kObjLargeMedipack), 1) << Where();
    EXPECT_EQ(save_record.secrets & 2, 2) << "the alcove's secret";
    ASSERT_TRUE(GoTo(4 * 1024 + 512, 3 * 1024 + 512)) << Where();
  }
  // East through the door into the court; its west half holds the pistol
  // clips and the shotgun.
  void TakeTheGuns() {
    place = kInTheCourtsWestHalf;
    ASSERT_TRUE(GoTo(kCourtX + 1536, 3 * 1024 + 512)) << Where();
    ASSERT_EQ(p_->room, kCourt) << Where();
    ApproachAndPickUp(ItemOf(kObjPistolAmmo));
    EXPECT_EQ(save_record.pickups, 4) << "the pistol clips; " << Where();
    ApproachAndPickUp(ItemOf(kObjShotgunPickup));
    EXPECT_EQ(CountInventoryItem(kObjShotgunPickup), 1) << "the shotgun; " << Where();
  }
  // Back to the middle row for a run-up, and the running jump over the
  // trench.
  void JumpTheTrench() {
    place = kOverTheTrench;
    ASSERT_TRUE(GoTo(kCourtX + 1400, 3 * 1024 + 512)) << Where();
    TurnTo(kEast);
    ASSERT_TRUE(Until(kInputForward, 400, [&] { return p_->pose.x >= kTrenchWestX - 200; })) << Where();
    ASSERT_TRUE(Until(kInputForward | kInputJump, 10, [&] { return p_->current_state == kStateForwardJump; }))
        << Where();
    ASSERT_TRUE(GoUntil(0, 60, [&] {
      return p_->current_state != kStateForwardJump && !(p_->status & kStatusFalling);
    })) << Where();
    EXPECT_EQ(p_->pose.y, 0) << "over the trench; " << Where();
    EXPECT_GE(p_->pose.x, kTrenchEastX) << Where();
  }
  // The shells in the court's east half: with the shotgun held they go
  // straight into it. Then on to the pool hall's doorway.
  void TakeTheShells() {
    place = kAtTheShells;
    const int32_t shots = player.shotgun_ammo.shots;
    ApproachAndPickUp(ItemOf(kObjShotgunAmmo));
    EXPECT_EQ(player.shotgun_ammo.shots, shots + 12) << "the shells; " << Where();
    ASSERT_TRUE(GoTo(kCourtX + 5 * 1024 + 512, 3 * 1024 + 512)) << Where();
  }
  // Into the pool hall, where the creature wakes and comes for her: the
  // pistols out and fire until it lies still.
  void FightTheCreature() {
    place = kWithTheCreature;
    ASSERT_TRUE(GoTo(kPoolHallX + 1536, 3 * 1024 + 512)) << Where();
    ASSERT_EQ(p_->room, kPoolHall) << Where();
    Fight(ItemOf(kObjLeaper));
    EXPECT_LE(items[ItemOf(kObjLeaper)].hit_points, 0) << "the creature; " << Where();
    EXPECT_EQ(save_record.kills, 1);
  }
  // Into the pool from its west edge; down to the puzzle piece at its
  // bottom, over the third secret in its far corner, and up again to climb
  // out at its east edge.
  void SwimForThePuzzlePiece() {
    place = kInThePool;
    ASSERT_TRUE(GoTo(kPoolHallX + 1800, 3 * 1024 + 512)) << Where();
    TurnTo(kEast);
    ASSERT_TRUE(Until(kInputForward, 120, [&] { return player.water_state == kUnderwater; })) << Where();
    const int16_t piece = ItemOf(kObjPuzzle1);
    const Item& at = items[piece];
    ASSERT_TRUE(SwimTo(at.pose.x, at.pose.y - 250, at.pose.z)) << Where();
    ASSERT_TRUE(Until(0, 120, [&] { return p_->current_state == kStateUnderwaterTread; })) << Where();
    ASSERT_TRUE(Until(kInputAction, 120, [&] { return p_->current_state == kStatePickUp; })) << Where();
    Frames(0, 50);
    EXPECT_EQ(CountInventoryItem(kObjPuzzle1), 1) << "the puzzle piece; " << Where();
    ASSERT_TRUE(SwimTo(kPoolHallX + 4 * 1024 + 512, 1100, 4 * 1024 + 512, 350)) << Where();
    Frames(0, 10);
    EXPECT_EQ(save_record.secrets & 4, 4) << "the pool's secret; " << Where();
    ASSERT_TRUE(Until(kInputBack, 60, [&] { return p_->pose.pitch > 9000; })) << Where();
    ASSERT_TRUE(Until(kInputJump, 200, [&] { return player.water_state == kAtSurface; })) << Where();
    Frames(0, 20);
    TurnTo(kEast);
    ASSERT_TRUE(Until(kInputForward | kInputAction, 200, [&] { return p_->current_state == kStateClimbOut; }))
        << Where();
    ASSERT_TRUE(GoUntil(0, 100, [&] { return p_->current_state == kStateStand; })) << Where();
    EXPECT_EQ(p_->pose.y, kPoolHallFloor) << "out of the pool; " << Where();
  }
  // Round the pool to the keyhole beside the shrine's door.
  void GoToTheKeyhole() {
    place = kAtTheKeyhole;
    ASSERT_TRUE(GoTo(kPoolHallX + 5 * 1024 + 512, 1536)) << Where();
    ASSERT_TRUE(GoTo(kKeyholeX, kKeyholeZ, kWalk, 32)) << Where();
    TurnTo(kNorth);
    ASSERT_TRUE(WalkUntilStopped()) << "up to the wall; " << Where();
  }
  // The keyhole opens the keys ring: Enter brings the key forward, Enter
  // uses it; the door waits for the puzzle piece too, which the puzzle hole
  // beside the keyhole takes. Esc opens the inventory in the level, Esc
  // closes it again.
  void OpenTheShrine() {
    place = kAtTheKeyhole;
    const std::vector<KeyStep> use_first = {KeyStep{0, 1, 30}, KeyStep{kKeyEnter, 1, 40}, KeyStep{kKeyEnter, 1, 200}};
    EXPECT_EQ(title_kit::PlayWithMenuKeys(use_first, [&] { Frame(kInputAction); }),
              std::vector<int32_t>{kInventoryKeysMode});
    Frames(0, 90);
    EXPECT_EQ(CountInventoryItem(kObjKeyItem1), 0) << "the key is used; " << Where();
    const int16_t shrine_door = ItemOf(kShrineDoor);
    ASSERT_GE(shrine_door, 0);
    EXPECT_EQ(items[shrine_door].current_state, 0) << "the door waits for the puzzle piece";

    ASSERT_TRUE(GoTo(kSocketX, kSocketZ, kWalk, 32)) << Where();
    TurnTo(kNorth);
    ASSERT_TRUE(WalkUntilStopped()) << "up to the wall; " << Where();
    EXPECT_EQ(title_kit::PlayWithMenuKeys(use_first, [&] { Frame(kInputAction); }),
              std::vector<int32_t>{kInventoryKeysMode});
    Frames(0, 90);
    EXPECT_EQ(CountInventoryItem(kObjPuzzle1), 0) << "the piece is used; " << Where();
    EXPECT_EQ(items[shrine_door].current_state, 1) << "the shrine's door is open";

    EXPECT_EQ(title_kit::PlayWithMenuKeys({KeyStep{0, 1, 40}, KeyStep{kKeyEsc, 1, 60}},
                                          [&] {
                                            Frame(kInputInventory);
                                            Frame(0);
                                          }),
              std::vector<int32_t>{kInventoryInGameMode});
  }
  // Into the shrine for the artefact: the camera circles her as she takes
  // it, and its taking ends the level, with no key pressed after Ctrl.
  void TakeTheArtefact() {
    place = kInTheShrine;
    ASSERT_TRUE(GoTo(kPoolHallX + 5 * 1024 + 512, 1536)) << Where();
    ASSERT_TRUE(GoTo(kShrineX + 1536, 1536)) << Where();
    ASSERT_EQ(p_->room, kShrine) << Where();
    const int16_t artefact = ItemOf(kObjArtefact);
    ASSERT_GE(artefact, 0);
    ASSERT_TRUE(GoTo(items[artefact].pose.x - 1024, items[artefact].pose.z)) << Where();
    TurnTo(kEast);
    ASSERT_TRUE(GoUntil(kWalk, 100, [&] { return p_->pose.x >= items[artefact].pose.x - 300; }))
        << "at the pedestal's foot; " << Where();
    Frame(kInputAction);
    bool circled = false;
    Until(0, 150, [&] {
      circled = circled || camera_state.type == kCameraCutSceneType;
      return ended_ != 0;
    });
    EXPECT_TRUE(circled) << "the camera circled her";
    EXPECT_NE(ended_, 0) << "the level ended; " << Where();
    EXPECT_EQ(CountInventoryItem(kObjArtefact), 1) << "the artefact; " << Where();
    EXPECT_EQ(save_record.secrets, 7) << "all three secrets";
  }

  // The inputs so far as the level's walk: runs of one input word.
  void WriteWalk() const {
    std::ofstream out(kWalkFile, std::ios::trunc);
    out << "// The recorded walk through level 1 as runs of {input word, frames}, written\n"
           "// by the level's pilot (tests/sample_world/playthrough_test.cpp).\n";
    int32_t on_line = 0;
    for (size_t i = 0; i < inputs_.size();) {
      size_t j = i;
      while (j < inputs_.size() && inputs_[j] == inputs_[i]) ++j;
      out << (on_line == 0 ? "" : " ") << "{" << inputs_[i] << ", " << (j - i) << "},";
      if (++on_line == 8) out << "\n", on_line = 0;
      i = j;
    }
    if (on_line != 0) out << "\n";
  }

  static constexpr int32_t kSlopeFootX = 2 * 1024 + 512;
};

TEST_F(PlaythroughTest, TheRollTurnsHerRound) {
  // From standing, the roll key (End, or Up and Down together): she rolls
  // on along her facing and comes up facing back the way she came.
  StartLikeTheDemo();
  TurnTo(kEast);
  const int16_t yaw = p_->pose.yaw;
  const int32_t x = p_->pose.x;
  Frame(kInputRoll);
  ASSERT_EQ(p_->current_state, kStateForwardRoll) << Where();
  ASSERT_TRUE(Until(0, 60, [&] { return p_->current_state == kStateStand; })) << Where();
  EXPECT_EQ(int16_t(uint16_t(p_->pose.yaw - yaw)), -0x8000) << "half a turn; " << Where();
  EXPECT_GT(p_->pose.x, x + 200) << "rolled on eastwards; " << Where();
  // Standing again she walks off the other way.
  ASSERT_TRUE(Until(kWalk, 60, [&] { return p_->pose.x < x; })) << Where();
}

// The camera's nearest approach to her at each place of the walk: from its
// eye to the point it looks at, her chest.
std::array<int32_t, kPlaces> nearest_camera{};
void WatchTheCamera() {
  const CameraState& c = camera_state;
  const double d = std::sqrt(double(c.pos.x - c.target.x) * (c.pos.x - c.target.x) +
                             double(c.pos.y + c.view_lift - c.target.y) * (c.pos.y + c.view_lift - c.target.y) +
                             double(c.pos.z - c.target.z) * (c.pos.z - c.target.z));
  int32_t& nearest = nearest_camera[size_t(place)];
  nearest = std::min(nearest, int32_t(d));
}

// Nearer than this her chest fills the picture. (At the level's start, not
// watched, the camera draws back from right behind her head.)
constexpr int32_t kCameraNearest = 400;
void ExpectTheCameraKeptItsDistance() {
  const struct {
    Place place;
    const char* name;
  } kPlacesWatched[] = {
      {kAtTheLever, "the lever"},
      {kAtTheKey, "the key on the platform"},
      {kAtTheHighLedge, "the high ledge"},
      {kOnTheLedge, "the ledge"},
      {kAtTheBlock, "the block"},
      {kInTheAlcove, "the alcove"},
      {kInTheCourtsWestHalf, "the court's west half"},
      {kOverTheTrench, "the trench"},
      {kAtTheShells, "the shells"},
      {kWithTheCreature, "the creature"},
      {kInThePool, "the pool"},
      {kAtTheKeyhole, "the keyhole"},
      {kInTheShrine, "the shrine"},
  };
  for (const auto& at : kPlacesWatched)
    EXPECT_GT(nearest_camera[size_t(at.place)], kCameraNearest) << "the camera came in against her at " << at.name;
}

TEST_F(PlaythroughTest, TheCameraKeepsItsDistanceAllTheWay) {
  // The whole walk, watched: wherever she goes, picks something up (the
  // camera swings round to look at her from the front) or turns her back
  // to a wall, the chase camera finds room round her and keeps its
  // distance.
  StartLikeTheDemo();
  nearest_camera.fill(1 << 30);
  logic_frame_observer = WatchTheCamera;
  ASSERT_NO_FATAL_FAILURE(WalkToTheKeyhole());
  ASSERT_NO_FATAL_FAILURE(FinishAtTheShrine());
  logic_frame_observer = nullptr;
  ExpectTheCameraKeptItsDistance();
}

TEST_F(PlaythroughTest, TheCameraKeepsItsDistanceInTheTrainingHall) {
  // The training level is level 1's hall with its end before the east
  // wall where level 1 has its door: the same walk through it, to its end.
  StartLikeTheDemo(0);
  nearest_camera.fill(1 << 30);
  logic_frame_observer = WatchTheCamera;
  ASSERT_NO_FATAL_FAILURE(WalkTheHall());
  ASSERT_TRUE(GoTo(5 * 1024 + 512, 3 * 1024 + 512) || ended_ != 0) << Where();
  logic_frame_observer = nullptr;
  EXPECT_NE(ended_, 0) << "the training level ended; " << Where();
  ExpectTheCameraKeptItsDistance();
}

TEST_F(PlaythroughTest, VessaPlaysLevelOneToItsEnd) {
  StartLikeTheDemo();
  ASSERT_NO_FATAL_FAILURE(WalkToTheKeyhole());
  if (std::getenv("KELV_RECORD_WALK") != nullptr) WriteWalk();
  // The level's recorded walk is this walk so far.
  const std::vector<int32_t> recorded = sample_world::WalkRecording();
  EXPECT_TRUE(recorded.size() == inputs_.size() + kDemoHeaderWords + 1 &&
              std::equal(inputs_.begin(), inputs_.end(), recorded.begin() + kDemoHeaderWords))
      << "the level's recorded walk is not the pilot's: write it anew (KELV_RECORD_WALK=1)";
  ASSERT_NO_FATAL_FAILURE(FinishAtTheShrine());
}

// Her view while she moves the block before the alcove, watched every logic
// frame from the grip to her letting go: the camera's eye in the hall's open
// space and clear of her, her figure a sizeable part of the picture it shows
// (the picture drawn with her and without her), and the block, which is
// never between the eye and her, hiding next to nothing of her (her
// figure drawn with the block and without it). Hidden inside the block as
// it slides, or with the eye in her body, she vanishes from view; the block
// drawn over her, she is cut in part.
struct BlockWatch {
  bool on = false;
  int32_t frames = 0;
  int32_t nearest = 1 << 30;   // from the eye to the point it looks at, her chest
  int32_t left_the_hall = 0;   // the first frame the eye was not in the hall's open space
  double least_share = 1;      // of the picture that is her
  int32_t least_share_frame = 0;
  std::vector<uint8_t> least_share_picture;
  double least_seen = 1;   // of her figure, what the block leaves in view
  int32_t least_seen_frame = 0;
  std::vector<uint8_t> least_seen_picture;
  int32_t most_hands_hidden = 0;   // of her hands on its face, the pixels the block hides
  int32_t most_hands_hidden_frame = 0;
  std::vector<uint8_t> most_hands_hidden_picture;
  // Her hands' fronts against the block's face while she pushes or pulls:
  // the furthest into it, and the furthest short of it.
  double deepest_hand = -1e9, furthest_hand = -1e9;
  int32_t deepest_hand_frame = 0, furthest_hand_frame = 0;
  double least_block = 1;   // of the picture that is the block
};
BlockWatch block_watch;
Item* watched_block = nullptr;
TestScreen watch_screen(320, 200);

void WatchHerWhileSheMovesTheBlock() {
  BlockWatch& w = block_watch;
  if (!w.on) return;
  ++w.frames;
  const CameraState& c = camera_state;
  const camera_view::Eye view = camera_view::TheCamerasEye();
  const double d = std::sqrt(double(view.x - c.target.x) * (view.x - c.target.x) +
                             double(view.y - c.target.y) * (view.y - c.target.y) +
                             double(view.z - c.target.z) * (view.z - c.target.z));
  w.nearest = std::min(w.nearest, int32_t(d));
  if (player_item->current_state == kStatePushBlock || player_item->current_state == kStatePullBlock) {
    // The block's face ahead of her, along her facing, and her hands'
    // fronts (in her frame, which faces +z).
    const double facing_x = Sine(player_item->pose.yaw) / 16384.0, facing_z = Cosine(player_item->pose.yaw) / 16384.0;
    const double face = (watched_block->pose.x - player_item->pose.x) * facing_x +
                        (watched_block->pose.z - player_item->pose.z) * facing_z - 512;
    for (int32_t hand : {posed::kRightHand, posed::kLeftHand}) {
      double front = -1e9;
      for (const posed::Vec& v : posed::PosedPoints(*player_item, hand, posed::MeshVertices(kObjPlayer, hand)))
        front = std::max(front, v.z);
      if (front - face > w.deepest_hand) w.deepest_hand = front - face, w.deepest_hand_frame = w.frames;
      if (face - front > w.furthest_hand) w.furthest_hand = face - front, w.furthest_hand_frame = w.frames;
    }
  }
  if (w.left_the_hall == 0 && (view.room != kHall || IsCameraPointBlocked(view.x, view.y, view.z, view.room)))
    w.left_the_hall = w.frames;
  TestScreen& screen = watch_screen;
  auto draw = [&] { camera_view::Draw(screen, view); };
  // The pixels that are hers: the picture with her and without her. She is
  // drawn apart from the rooms' items, and not at all without her item.
  auto hers = [&](std::vector<uint8_t>* with_her) {
    draw();
    *with_her = screen.pixels;
    Item* const she = player_item;
    player_item = nullptr;
    draw();
    player_item = she;
    int32_t n = 0;
    for (size_t i = 0; i < with_her->size(); ++i) n += (*with_her)[i] != screen.pixels[i];
    return n;
  };
  // The pixels that are her hands': the picture with them and without
  // them (her hands' meshes, for a moment, meshes of no faces).
  auto her_hands = [&](const std::vector<uint8_t>& with_them) {
    static int16_t no_faces[12] = {};
    int16_t* const hands[2] = {player.body_meshes[posed::kRightHand], player.body_meshes[posed::kLeftHand]};
    player.body_meshes[posed::kRightHand] = player.body_meshes[posed::kLeftHand] = no_faces;
    draw();
    player.body_meshes[posed::kRightHand] = hands[0];
    player.body_meshes[posed::kLeftHand] = hands[1];
    int32_t n = 0;
    for (size_t i = 0; i < with_them.size(); ++i) n += with_them[i] != screen.pixels[i];
    return n;
  };
  std::vector<uint8_t> with_her, without_the_block;
  const int32_t seen = hers(&with_her);
  const int32_t hands_seen = her_hands(with_her);
  const uint16_t status = watched_block->status;
  SetItemStatus(watched_block, kItemInvisible);
  const int32_t whole = hers(&without_the_block);
  const int32_t hands_whole = her_hands(without_the_block);
  watched_block->status = status;
  int32_t block = 0;
  for (size_t i = 0; i < with_her.size(); ++i) block += with_her[i] != without_the_block[i];
  w.least_block = std::min(w.least_block, double(block) / double(with_her.size()));
  // The block hides none of her hands: they are on its near face.
  if (hands_whole - hands_seen > w.most_hands_hidden) {
    w.most_hands_hidden = hands_whole - hands_seen;
    w.most_hands_hidden_frame = w.frames;
    w.most_hands_hidden_picture = with_her;
  }
  const double share = double(seen) / double(with_her.size());
  if (share < w.least_share) {
    w.least_share = share;
    w.least_share_frame = w.frames;
    w.least_share_picture = with_her;
  }
  const double seen_of_her = whole == 0 ? 1 : double(seen) / double(whole);
  if (seen_of_her < w.least_seen) {
    w.least_seen = seen_of_her;
    w.least_seen_frame = w.frames;
    w.least_seen_picture = with_her;
  }
}

TEST_F(PlaythroughTest, SheStaysInViewWhileSheMovesTheBlock) {
  // Nearer than this her chest fills the picture; with less of the picture
  // than this hers, she is lost in it; the block may hide a sliver of her
  // where her outline and its faces' edges meet.
  constexpr int32_t kNearest = 400;
  constexpr double kLeastShare = 0.01, kLeastSeen = 0.9;
  // Her hands' fronts are this near the block's face while she moves it,
  // and never further into it than this; the block, drawn in upright
  // strips whose middles lie below her hands, hides none of them.
  constexpr double kHandsShort = 28, kHandsInside = 2;
  // The block before her is a good part of the picture.
  constexpr double kLeastBlock = 0.05;
  constexpr int32_t kMouthZ = 4 * 1024 + 512;   // the block's row, and its column west of the mouth
  constexpr int32_t kOutX = 3 * 1024 + 512;
  enum Move { kPull, kPush };
  const struct Case {
    const char* name;
    Move move;
    int16_t facing;
    int32_t from_x, from_z;     // where she walks to before she goes up to the block
    bool pulled_out_first;      // the block pulled out of the mouth before, unwatched
    int32_t block_x, block_z;   // where the move leaves the block
  } kCases[] = {
      {"pulled out of the mouth", kPull, kEast, 3 * 1024 + 300, kMouthZ, false, kOutX, kMouthZ},
      {"pulled, gripped on the alcove's side", kPull, kEast, 3 * 1024 + 300, kMouthZ + 200, false, kOutX, kMouthZ},
      {"pulled, gripped on the platform's side", kPull, kEast, 3 * 1024 + 300, kMouthZ - 200, false, kOutX, kMouthZ},
      {"pushed back into the mouth", kPush, kEast, 3 * 1024 + 300, kMouthZ, true, 4 * 1024 + 512, kMouthZ},
      {"pushed into the alcove", kPush, kSouth, 4 * 1024 + 512, 3 * 1024 + 300, false, 4 * 1024 + 512, 5 * 1024 + 512},
  };
  for (const Case& move : kCases) {
    SCOPED_TRACE(move.name);
    StartLikeTheDemo();
    UseScreen(watch_screen);
    const int16_t block = ItemOf(kObjPushBlockFirst);
    ASSERT_GE(block, 0);
    watched_block = &items[block];
    ASSERT_TRUE(GoTo(move.from_x, move.from_z)) << Where();
    TurnTo(move.facing);
    // Up to the block (the grip puts her 100 short of its face, at 3996).
    ASSERT_TRUE(GoUntil(kWalk, 300, [&] { return (move.facing == kEast ? p_->pose.x : p_->pose.z) >= 3944; }))
        << Where();
    auto grip_and_move = [&](int32_t input, int32_t state) {
      ASSERT_TRUE(Until(kInputAction, 30, [&] { return p_->current_state == kStateGripBlock; })) << Where();
      ASSERT_TRUE(Until(kInputAction | input, 60, [&] { return p_->current_state == state; })) << Where();
      ASSERT_TRUE(Until(kInputAction, 120, [&] { return p_->current_state != state; })) << Where();
      Settle(60);
    };
    if (move.pulled_out_first) {
      ASSERT_NO_FATAL_FAILURE(grip_and_move(kInputBack, kStatePullBlock));
    }
    block_watch = BlockWatch{};
    block_watch.on = true;
    logic_frame_observer = WatchHerWhileSheMovesTheBlock;
    ASSERT_NO_FATAL_FAILURE(move.move == kPull ? grip_and_move(kInputBack, kStatePullBlock)
                                               : grip_and_move(kInputForward, kStatePushBlock));
    logic_frame_observer = nullptr;
    const BlockWatch& w = block_watch;
    EXPECT_EQ(player.hands, kHandsFree) << "she let go; " << Where();
    EXPECT_EQ(items[block].pose.x, move.block_x) << "the block moved a sector";
    EXPECT_EQ(items[block].pose.z, move.block_z) << "the block moved a sector";
    EXPECT_GT(w.nearest, kNearest) << "the camera came in against her";
    EXPECT_GT(w.least_block, kLeastBlock) << "the block is not drawn";
    EXPECT_LE(w.deepest_hand, kHandsInside) << "her hand is in the block at frame " << w.deepest_hand_frame;
    EXPECT_LE(w.furthest_hand, kHandsShort) << "her hand is off the block's face at frame " << w.furthest_hand_frame;
    EXPECT_EQ(w.left_the_hall, 0) << "the eye left the hall's open space at frame " << w.left_the_hall << " of "
                                  << w.frames;
    if (w.least_share < kLeastShare) {
      watch_screen.pixels = w.least_share_picture;
      ADD_FAILURE() << "at frame " << w.least_share_frame << " of " << w.frames << " she is " << w.least_share * 100
                    << "% of the picture, which is in " << SaveFramePng(watch_screen, "block_move_least_of_her");
    }
    if (w.least_seen < kLeastSeen) {
      watch_screen.pixels = w.least_seen_picture;
      ADD_FAILURE() << "at frame " << w.least_seen_frame << " of " << w.frames << " the block hides "
                    << (1 - w.least_seen) * 100 << "% of her; the picture is in "
                    << SaveFramePng(watch_screen, "block_move_block_over_her");
    }
    if (w.most_hands_hidden > 0) {
      watch_screen.pixels = w.most_hands_hidden_picture;
      ADD_FAILURE() << "at frame " << w.most_hands_hidden_frame << " of " << w.frames << " the block hides "
                    << w.most_hands_hidden << " pixels of her hands on it; the picture is in "
                    << SaveFramePng(watch_screen, "block_move_block_over_her_hands");
    }
  }
}

}   // namespace
