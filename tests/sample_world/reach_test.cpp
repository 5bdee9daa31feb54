// What a player uses in level 1 works from where she stops as she walks up
// to it, and nothing works from where it should not. A player does not stand
// on exact spots: she walks up to a lever until the wall stops her, comes
// along the wall and turns to face it, or steps back a little first; she
// walks onto a pickup until it lies at her feet, and under water swims
// until it lies under her. Each case places her a little way off (as if she
// had come there) and from then on plays only the input word, frame by
// frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/inventory.h"
#include "kernel/game/camera.h"
#include "kernel/world/items.h"
#include "kernel/world/object_ids.h"
#include "objects/player.h"
#include "platform/input.h"
#include "tests/sample_world/camera_view.h"
#include "tests/sample_world/pilot.h"
#include "tests/support/render_fixture.h"
#include "tests/support/title_kit.h"
#include "tools/sample_world/sample_world.h"

namespace {

using namespace sample_world::level_one;
using namespace pilot;
using title_kit::KeyStep;
using title_kit::kKeyEnter;

constexpr int32_t kLedge = -512;
// How far a player stops from a wall: her radius.
constexpr int32_t kAgainstTheWall = 100;
// A tap of Shift and Down, as a player steps back a little: a fifth of a
// second.
constexpr int32_t kStepFrames = 6;
// Her standing animation, the one that takes a new goal at any frame.
constexpr int16_t kStandAnim = 11;

enum class Use { kLever, kKeyhole, kSocket, kBlock, kPickup };

// A thing she uses, and where a player comes from to use it: its item, the
// way she faces to use it, and three starts, each with the way she faces
// there: in front of it a little way off (she walks straight on); beside it,
// along its wall or past it (she walks until level with it and turns to
// face it); and a sector to the side of where she uses it.
struct Start {
  int32_t x, y, z;
  int16_t yaw;
};
struct Thing {
  const char* name;
  Use use;
  int16_t object;   // the item's object, and what goes into the inventory
  int16_t room;
  int16_t facing;   // the way she faces to use it
  Start straight_on, beside, aside;
};

constexpr int32_t kPH = kPoolHallFloor;
constexpr int32_t kWallStop = 1024 + kAgainstTheWall;   // against the hall's west or the pool hall's north wall
// clang-format off
const Thing kThings[] = {
    // Wall things: straight on from before their sector (or from in it),
    // beside them against the wall a sector along it.
    {"the lever", Use::kLever, kObjLever, kHall, kWest,
     {kLeverX + 1024, 0, kLeverZ, kWest}, {kWallStop, 0, kLeverZ - 1024, kSouth}, {kWallStop, 0, kLeverZ - 1024, kWest}},
    {"the keyhole", Use::kKeyhole, kObjKeyhole1, kPoolHall, kNorth,
     {kKeyholeX, kPH, kKeyholeZ + 464, kNorth}, {kKeyholeX + 1024, kPH, kWallStop, kWest},
     {kKeyholeX + 1024, kPH, kWallStop, kNorth}},
    {"the puzzle hole", Use::kSocket, kObjSocket1, kPoolHall, kNorth,
     {kSocketX, kPH, kSocketZ + 464, kNorth}, {kSocketX - 1024, kPH, kWallStop, kEast},
     {kSocketX - 1024, kPH, kWallStop, kNorth}},
    // The block before the alcove, gripped from the west; beside it she
    // comes down its west face from the row north of it, a little off it
    // (scraping along it, she glances off its corner and is turned away).
    {"the block", Use::kBlock, kObjPushBlockFirst, kHall, kEast,
     {3 * 1024 - 100, 0, 4 * 1024 + 512, kEast}, {4 * 1024 - 150, 0, 3 * 1024 + 512, kSouth},
     {4 * 1024 - kAgainstTheWall, 0, 3 * 1024 + 512, kEast}},
    // Pickups: straight on she walks until it lies at her feet; beside, she
    // passes it a short step to one side. The key from the slope's foot up
    // onto the platform (a sector aside, up the slope's other half from
    // beside the high ledge); the ledge's medi pack along the ledge.
    {"the key", Use::kPickup, kObjKey1, kHall, kEast,
     {2 * 1024 + 512, 0, 2 * 1024 + 512, kEast}, {2 * 1024 + 512, 0, 2 * 1024 + 312, kEast},
     {3 * 1024 + 110, 0, 1024 + 512, kEast}},
    {"the ledge's medi pack", Use::kPickup, kObjSmallMedipack, kHall, kEast,
     {1024 + 200, kLedge, 5 * 1024 + 256, kEast}, {1024 + 200, kLedge, 5 * 1024 + 456, kEast},
     {1024 + 200, 0, 4 * 1024 + 256, kEast}},
    // The alcove is a sector deep: no room for a start a sector aside.
    {"the alcove's medi pack", Use::kPickup, kObjLargeMedipack, kHall, kWest,
     {6 * 1024 - 200, 0, 5 * 1024 + 512, kWest}, {6 * 1024 - 200, 0, 5 * 1024 + 712, kWest}, {0, 0, 0, 0}},
};
// clang-format on

enum class Approach { kStraightOn, kFromBeside, kAfterAStepBack, kFacingAway, kSectorAside };
const char* NameOf(Approach a) {
  switch (a) {
    case Approach::kStraightOn:
      return "walked up to straight on";
    case Approach::kFromBeside:
      return "come to from beside and turned to";
    case Approach::kAfterAStepBack:
      return "walked up to, then a step back";
    case Approach::kFacingAway:
      return "walked up to, then turned away";
    case Approach::kSectorAside:
      return "a sector to the side";
  }
  return "";
}

class ReachTest : public LevelOnePilot {
 protected:
  // Puts her at `at`, standing, and lets the camera
  // settle behind her.
  void PlaceHer(const Thing& thing, const Start& at) {
    p_->pose.x = at.x;
    p_->pose.y = at.y;
    p_->pose.z = at.z;
    p_->pose.yaw = at.yaw;
    if (p_->room != thing.room) RelinkItemToRoom(player.item_number, thing.room);
    ResetCamera();
    Settle();
  }
  // Her place along the way `yaw` points, less the item's.
  double Along(const Item& it, int16_t yaw) const {
    const double a = yaw * 3.14159265358979323846 / 32768.0;
    return (p_->pose.x - it.pose.x) * std::sin(a) + (p_->pose.z - it.pose.z) * std::cos(a);
  }
  // Walks along her facing until she is level with the item (or at its
  // feet), then stops.
  bool WalkUntilLevelWith(const Item& it) {
    const int16_t yaw = p_->pose.yaw;
    return GoUntil(kWalk, 300, [&] { return Along(it, yaw) >= 0; });
  }
  // Walks up to the thing from `at` as a player does: to a wall thing or the
  // block until she stops, to a pickup until it lies at her feet.
  void WalkUpTo(const Thing& thing, const Item& it, const Start& at) {
    PlaceHer(thing, at);
    if (thing.use == Use::kPickup) {
      ASSERT_TRUE(WalkUntilLevelWith(it)) << Where();
    } else {
      ASSERT_TRUE(WalkUntilStopped()) << Where();
    }
  }
  // Presses action, and tells whether the thing was used.
  bool PressAction(const Thing& thing, const Item& it) {
    switch (thing.use) {
      case Use::kLever: {
        const int16_t state = it.current_state;
        Frame(kInputAction);
        Frames(0, 60);
        return it.current_state != state;
      }
      case Use::kKeyhole:
      case Use::kSocket: {
        const int16_t piece = thing.use == Use::kKeyhole ? kObjKeyItem1 : kObjPuzzleItem1;
        GiveInventoryItem(piece);
        // The keys ring opens: Enter brings the first forward, Enter uses it.
        const std::vector<KeyStep> use_first = {KeyStep{0, 1, 30}, KeyStep{kKeyEnter, 1, 40},
                                                KeyStep{kKeyEnter, 1, 200}};
        const std::vector<int32_t> opened = title_kit::PlayWithMenuKeys(use_first, [&] { Frame(kInputAction); });
        Frames(0, 90);
        const bool used = CountInventoryItem(piece) == 0;
        EXPECT_EQ(opened.empty(), !used) << "the keys ring opens only where the piece is then used";
        return used;
      }
      case Use::kBlock:
        return Until(kInputAction, 10, [&] { return p_->current_state == kStateGripBlock; });
      case Use::kPickup: {
        const int32_t had = CountInventoryItem(thing.object);
        PickUp();
        return CountInventoryItem(thing.object) == had + 1;
      }
    }
    return false;
  }
};

TEST_F(ReachTest, WhatSheUsesWorksFromWhereSheStopsAndNotFromAside) {
  struct Case {
    Approach approach;
    bool works;
  };
  const Case kCases[] = {
      {Approach::kStraightOn, true},  {Approach::kFromBeside, true},   {Approach::kAfterAStepBack, true},
      {Approach::kFacingAway, false}, {Approach::kSectorAside, false},
  };
  for (const Thing& thing : kThings) {
    for (const Case& c : kCases) {
      // A pickup turns to face her: one at her feet is taken whichever way
      // she faces.
      if (thing.use == Use::kPickup && c.approach == Approach::kFacingAway) continue;
      if (c.approach == Approach::kSectorAside && thing.aside.x == 0) continue;
      SCOPED_TRACE(std::string(thing.name) + ", " + NameOf(c.approach));
      StartLikeTheDemo();
      const int16_t n = ItemOf(thing.object);
      ASSERT_GE(n, 0);
      const Item& it = items[n];
      switch (c.approach) {
        case Approach::kStraightOn:
          ASSERT_NO_FATAL_FAILURE(WalkUpTo(thing, it, thing.straight_on));
          break;
        case Approach::kAfterAStepBack: {
          ASSERT_NO_FATAL_FAILURE(WalkUpTo(thing, it, thing.straight_on));
          const double before = Along(it, thing.facing);
          // Once she stands (her stop played out), a tap of Shift and Down.
          ASSERT_TRUE(Until(0, 60, [&] { return p_->anim == kStandAnim; })) << Where();
          Frames(kInputWalk | kInputBack, kStepFrames);
          Settle();
          EXPECT_LT(Along(it, thing.facing), before - 16) << "she stepped back; " << Where();
          break;
        }
        case Approach::kFacingAway:
          ASSERT_NO_FATAL_FAILURE(WalkUpTo(thing, it, thing.straight_on));
          TurnTo(int16_t(thing.facing + 0x8000));
          break;
        case Approach::kFromBeside:
          // Against the wall beside it (or passing by), she goes along
          // until level with it and turns to face it.
          PlaceHer(thing, thing.beside);
          ASSERT_TRUE(WalkUntilLevelWith(it)) << Where();
          TurnTo(thing.use == Use::kPickup ? BearingTo(it.pose.x, it.pose.z) : thing.facing);
          break;
        case Approach::kSectorAside:
          // Against the wall there (or before the block's row), or passing
          // the pickup a sector away.
          PlaceHer(thing, thing.aside);
          if (thing.use == Use::kPickup) {
            ASSERT_TRUE(WalkUntilLevelWith(it)) << Where();
          }
          break;
      }
      EXPECT_EQ(p_->current_state, kStateStand) << Where();
      const std::string where = Where();
      EXPECT_EQ(PressAction(thing, it), c.works) << (c.works ? "not used; " : "used; ") << where;
    }
  }
}

TEST_F(ReachTest, UnderWaterSheTakesWhatLiesUnderHerAndNotWhatLiesBeforeHer) {
  // Treading water where a swim along the pool's bottom leaves her, her
  // feet just over it, facing east: Ctrl takes the puzzle piece when it
  // lies under her, a little behind or ahead of her middle, and not when
  // it lies before her, where it was in front of her head as she swam up
  // to it (swimming level, her head is some 300 ahead of her middle).
  constexpr int32_t kOverTheBottom = 380;   // her middle, as such a swim leaves her
  const struct {
    int32_t ahead;   // of her middle, along her facing
    bool taken;
  } kCases[] = {{-300, true}, {0, true}, {300, true}, {600, false}, {800, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE("the piece " + std::to_string(c.ahead) + " ahead of her");
    StartLikeTheDemo();
    const int16_t n = ItemOf(kObjPuzzle1);
    ASSERT_GE(n, 0);
    const Item& it = items[n];
    p_->pose = Pose{it.pose.x - c.ahead, it.pose.y - kOverTheBottom, it.pose.z, 0, kEast, 0};
    RelinkItemToRoom(player.item_number, kPool);
    player.water_state = kUnderwater;
    SetPlayerAnim(p_, kAnimUnderwaterTread);
    p_->current_state = p_->goal_state = kStateUnderwaterTread;
    p_->speed = p_->fall_speed = 0;
    ResetCamera();
    Frames(0, 2);
    const std::string where = Where();
    Frames(kInputAction, 60);
    Frames(0, 60);
    EXPECT_EQ(CountInventoryItem(kObjPuzzle1), c.taken ? 1 : 0) << (c.taken ? "not taken; " : "taken; ") << where;
  }
}

// The pixels of the camera's picture (320x200) that are `hers` (her figure)
// or the lever's: the picture drawn with each and without it.
struct InView {
  int32_t her = 0, lever = 0;
};
InView SeenFromTheCamera(TestScreen& screen, Item& lever) {
  UseScreen(screen);
  const camera_view::Eye eye = camera_view::TheCamerasEye();
  auto draw = [&] {
    camera_view::Draw(screen, eye);
    return screen.pixels;
  };
  auto differ = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int32_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
  };
  const std::vector<uint8_t> whole = draw();
  InView seen;
  Item* const she = player_item;
  player_item = nullptr;
  seen.her = differ(whole, draw());
  player_item = she;
  const uint16_t status = lever.status;
  SetItemStatus(&lever, kItemInvisible);
  seen.lever = differ(whole, draw());
  lever.status = status;
  return seen;
}

TEST_F(ReachTest, WhereANewGamePutsHerCtrlPullsTheLeverInView) {
  // New Game stands her before the hall's lever, facing it, and the first
  // thing a player tries is Ctrl: it pulls the lever, whether pressed at
  // once or once the camera has drawn back; and the camera's first picture
  // shows her and the lever beside her. Level 1 and the training hall start
  // alike.
  const struct Case {
    const char* name;
    int32_t level;
    int32_t idle_frames;   // before Ctrl
  } kCases[] = {
      {"level 1, Ctrl at once", 1, 0},
      {"level 1, Ctrl once the camera has drawn back", 1, 60},
      {"the training hall, Ctrl at once", 0, 0},
      {"the training hall, Ctrl once the camera has drawn back", 0, 60},
  };
  // Her figure, and the lever's plate and handle beside her: some 2000 and
  // 300 pixels of the 64000 are seen.
  constexpr int32_t kHerLeast = 1000, kLeverLeast = 150;
  TestScreen screen(320, 200);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    StartLikeTheDemo(c.level);
    Item& lever = items[ItemOf(kObjLever)];
    const int16_t lever_state = lever.current_state;
    Frames(0, c.idle_frames);
    if (c.idle_frames > 0) {
      const InView seen = SeenFromTheCamera(screen, lever);
      EXPECT_GE(seen.her, kHerLeast) << "she is hardly in the picture, " << SaveFramePng(screen, "start_view");
      EXPECT_GE(seen.lever, kLeverLeast) << "the lever is hardly in the picture, " << SaveFramePng(screen, "start_view");
      std::printf("%s: her %d pixels, the lever %d\n", c.name, seen.her, seen.lever);
    }
    Frame(kInputAction);
    EXPECT_TRUE(p_->current_state == kStateSwitchOn || p_->current_state == kStateSwitchOff)
        << "she does not pull it; " << Where();
    Frames(0, 60);
    EXPECT_NE(lever.current_state, lever_state) << "the lever did not move; " << Where();
  }
}

}   // namespace
