// Blocks across a save and a load: every sector's floor in the loaded game is
// what it was when the game was saved, and stays what the uninterrupted game
// makes of it until every block has come to rest. A block keeps its floor
// raised by its height while it rests where it stands (a push block visible,
// neither moving nor falling; a tall block not sliding), and nowhere else.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "kernel/game/level_prepare.h"
#include "kernel/game/savegame_state.h"
#include "kernel/world/flip_map.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/savegame.h"
#include "kernel/world/triggers.h"
#include "objects/player.h"
#include "platform/input.h"
#include "tests/support/action_kit.h"
#include "tests/world_objects/objects_fixture.h"

using namespace level_writer;

namespace {

// Room 0, 6 x 7 sectors, floor 0 and ceiling 3072 above it (room for the
// tall block). Vessa stands in sector (2, 1) facing +z, on a trigger pad when
// the case has one; the push block stands in sector (2, 2) before her, the
// tall block in (4, 2), sliding into (4, 3).
constexpr int16_t kPushX = 2, kPushZ = 2, kTallX = 4, kTallZ = 2;
constexpr int32_t kCeiling = -3072;

enum class Push { kNone, kOnFloor, kHidden, kHiddenInAir };
enum class Pad { kNone, kRevealBlock, kOnceOnBlock, kTall, kFlip };

struct Scene {
  Push push = Push::kNone;
  bool tall = false;
  bool drop = false;      // the square past the block falls away steeply
  bool flipped = false;   // room 0 has a flipped form (room 1, alike)
  Pad pad = Pad::kNone;
};

// A raised floor the case expects: room slot, sector and floor units (256
// world units each; negative is higher).
struct Raise {
  int16_t room, sx, sz;
  int8_t units;
  bool operator==(const Raise&) const = default;
};
void PrintTo(const Raise& r, std::ostream* os) {
  *os << "room " << r.room << " sector (" << r.sx << ", " << r.sz << ") by " << int32_t(r.units);
}
constexpr int8_t kPushRaise = -4, kTallRaise = -8;

class BlockFloorsTest : public ObjectsTest {
 protected:
  LevelPlan Plan(const Scene& s) {
    LevelPlan plan;
    player_kit::AddPlayerKit(plan);
    action_kit::AddActionKit(plan);
    action_kit::AddTallBlock(plan);
    plan.AddRoom(0, 0, 6, 7, 0, kCeiling);
    if (s.flipped) {
      plan.AddRoom(0, 0, 6, 7, 0, kCeiling);   // the same space in its other form
      plan.rooms[0].flipped_room = 1;
    }
    push_ = tall_ = -1;
    const uint16_t hidden = kItemOneShot;   // in the file: starts invisible
    if (s.push == Push::kOnFloor) push_ = plan.AddItemOnSector(kObjPushBlockFirst, 0, kPushX, kPushZ);
    if (s.push == Push::kHidden) push_ = plan.AddItemOnSector(kObjPushBlockFirst, 0, kPushX, kPushZ, hidden);
    if (s.push == Push::kHiddenInAir)
      push_ = plan.AddItem(kObjPushBlockFirst, 0, kPushX * 1024 + 512, -1024, kPushZ * 1024 + 512, hidden);
    if (s.tall) tall_ = plan.AddItemOnSector(kObjTallBlock, 0, kTallX, kTallZ);
    const int16_t forms = s.flipped ? 2 : 1;
    if (s.drop)
      for (int16_t room = 0; room < forms; ++room) plan.SetFloorData(room, kPushX, kPushZ + 1, {FloorSlope(0, -12)});
    std::vector<uint16_t> action;
    uint16_t word = kTriggerCodeBits;
    switch (s.pad) {
      case Pad::kNone:
        break;
      case Pad::kRevealBlock:
        action = level_writer::TriggerAction(kActionObject, push_);
        break;
      case Pad::kOnceOnBlock:
        action = level_writer::TriggerAction(kActionObject, push_);
        word |= kTriggerOnce;
        break;
      case Pad::kTall:
        action = level_writer::TriggerAction(kActionObject, tall_);
        break;
      case Pad::kFlip:
        action = level_writer::TriggerAction(kActionFlip, 0);
        break;
    }
    if (!action.empty())
      for (int16_t room = 0; room < forms; ++room)
        plan.SetFloorData(room, 2, 1, {Trigger(kTriggerPlain, word, {action})});
    return plan;
  }
  // The level prepared as level 1 with Vessa in it.
  void Begin(const LevelPlan& plan) {
    ResetLevelTables();
    Start(plan, 2560, 1948, 0);
  }
  // Every sector of every room slot whose floor differs from the plan's
  // (both forms of a flipped room are alike), in room and sector order.
  static std::vector<Raise> Raised(const LevelPlan& plan) {
    std::vector<Raise> out;
    for (int16_t r = 0; r < int16_t(room_count); ++r) {
      const Room& room = rooms[r];
      for (int16_t sx = 0; sx < room.x_size; ++sx)
        for (int16_t sz = 0; sz < room.z_size; ++sz) {
          const int32_t i = sx * room.z_size + sz;
          const int32_t d = room.sectors[i].floor - plan.rooms[size_t(r)].sectors[size_t(i)].floor;
          if (d != 0) out.push_back({r, sx, sz, int8_t(d)});
        }
    }
    return out;
  }
  // Long enough for any block movement to end.
  static void UntilEverythingRests() { Frames(0, 60); }

  int16_t push_ = -1, tall_ = -1;
};

TEST_F(BlockFloorsTest, ALoadedGameKeepsEveryFloorTheSavedGameHadAndWouldHave) {
  auto grip_and_push = [] {
    Frame(kInputAction);
    FramesWhile(kInputAction | kInputForward, [] { return player_item->current_state == kStateGripBlock; });
    ASSERT_EQ(player_item->current_state, kStatePushBlock);
  };
  const std::function<bool()> falling = [this] { return (items[push_].status & kStatusFalling) != 0; };
  struct Case {
    const char* what;
    Scene scene;
    std::function<void()> reach;   // the game up to the save
    std::vector<Raise> at_save, after;
  };
  const Case cases[] = {
      {"push block at rest", {.push = Push::kOnFloor}, [] {}, {{0, 2, 2, kPushRaise}}, {{0, 2, 2, kPushRaise}}},
      {"push block in the middle of its push",
       {.push = Push::kOnFloor},
       [&] {
         grip_and_push();
         Frames(kInputAction, 8);
       },
       {},
       {{0, 2, 3, kPushRaise}}},
      {"push block at rest after its push",
       {.push = Push::kOnFloor},
       [&] {
         grip_and_push();
         FramesWhile(kInputAction, [] { return player_item->current_state == kStatePushBlock; });
         Frames(kInputAction, 2);
       },
       {{0, 2, 3, kPushRaise}},
       {{0, 2, 3, kPushRaise}}},
      {"push block falling off an edge",
       {.push = Push::kOnFloor, .drop = true},
       [&] {
         grip_and_push();
         FramesWhile(kInputAction, [&] { return !falling(); });
         Frames(kInputAction, 2);
         ASSERT_TRUE(falling());
       },
       {},
       {{0, 2, 3, kPushRaise}}},
      {"push block landed after its fall",
       {.push = Push::kOnFloor, .drop = true},
       [&] {
         grip_and_push();
         FramesWhile(kInputAction, [this] { return (items[push_].status & kStatusOnActiveList) != 0; });
       },
       {{0, 2, 3, kPushRaise}},
       {{0, 2, 3, kPushRaise}}},
      {"hidden push block", {.push = Push::kHidden}, [] {}, {}, {}},
      {"hidden push block shown after the save",
       {.push = Push::kHidden, .pad = Pad::kRevealBlock},
       [] {},
       {},
       {{0, 2, 2, kPushRaise}}},
      {"hidden push block shown where it stands",
       {.push = Push::kHidden, .pad = Pad::kRevealBlock},
       [] { Frames(0, 3); },
       {{0, 2, 2, kPushRaise}},
       {{0, 2, 2, kPushRaise}}},
      {"hidden push block shown in the air, falling",
       {.push = Push::kHiddenInAir, .pad = Pad::kRevealBlock},
       [&] {
         FramesWhile(0, [&] { return !falling(); });
         Frames(0, 3);
         ASSERT_TRUE(falling());
       },
       {},
       {{0, 2, 2, kPushRaise}}},
      {"hidden push block shown in the air, landed",
       {.push = Push::kHiddenInAir, .pad = Pad::kRevealBlock},
       [this] { FramesWhile(0, [this] { return items[push_].pose.y != 0; }); },
       {{0, 2, 2, kPushRaise}},
       {{0, 2, 2, kPushRaise}}},
      {"push block at rest woken by a trigger",
       {.push = Push::kOnFloor, .pad = Pad::kRevealBlock},
       [] { Frames(0, 3); },
       {{0, 2, 2, kPushRaise}},
       {{0, 2, 2, kPushRaise}}},
      {"push block removed by a once-only trigger",
       {.push = Push::kOnFloor, .pad = Pad::kOnceOnBlock},
       [] { Frames(0, 3); },
       {},
       {}},
      {"hidden push block removed by a once-only trigger",
       {.push = Push::kHidden, .pad = Pad::kOnceOnBlock},
       [] { Frames(0, 3); },
       {},
       {}},
      {"push block at rest, map flipped",
       {.push = Push::kOnFloor, .flipped = true, .pad = Pad::kFlip},
       [] { Frames(0, 2); },
       {{0, 2, 2, kPushRaise}},
       {{0, 2, 2, kPushRaise}}},
      {"hidden push block, map flipped",
       {.push = Push::kHidden, .flipped = true, .pad = Pad::kFlip},
       [] { Frames(0, 2); },
       {},
       {}},
      {"push block in the middle of its push, map flipped then",
       {.push = Push::kOnFloor, .flipped = true},
       [&] {
         grip_and_push();
         Frames(kInputAction, 8);
         ToggleFlipRooms();
       },
       {},
       {{0, 2, 3, kPushRaise}}},
      {"push block falling off an edge, map flipped then",
       {.push = Push::kOnFloor, .drop = true, .flipped = true},
       [&] {
         grip_and_push();
         FramesWhile(kInputAction, [&] { return !falling(); });
         ToggleFlipRooms();
       },
       {},
       {{0, 2, 3, kPushRaise}}},
      {"tall block before its slide",
       {.tall = true, .pad = Pad::kTall},
       [] {},
       {{0, 4, 2, kTallRaise}},
       {{0, 4, 3, kTallRaise}}},
      {"tall block in the middle of its slide",
       {.tall = true, .pad = Pad::kTall},
       [] { Frames(0, 3); },
       {},
       {{0, 4, 3, kTallRaise}}},
      {"tall block after its slide",
       {.tall = true, .pad = Pad::kTall},
       [] { Frames(0, 3 + action_kit::kTallSlideFrames); },
       {{0, 4, 3, kTallRaise}},
       {{0, 4, 3, kTallRaise}}},
      {"tall block in the middle of its slide, map flipped then",
       {.tall = true, .flipped = true, .pad = Pad::kTall},
       [] {
         Frames(0, 3);
         ToggleFlipRooms();
       },
       {},
       {{0, 4, 3, kTallRaise}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LevelPlan plan = Plan(c.scene);
    Begin(plan);
    c.reach();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Raised(plan), c.at_save) << "the game at the save";
    BuildSavegame();
    const SaveRecord saved = save_record;
    UntilEverythingRests();
    EXPECT_EQ(Raised(plan), c.after) << "the uninterrupted game";

    ResetLevelTables();
    save_record = saved;
    ASSERT_EQ(PrepareLevel(21), 1) << message_buffer;   // level 1's file, as Begin wrote it
    EXPECT_EQ(Raised(plan), c.at_save) << "the loaded game";
    UntilEverythingRests();
    EXPECT_EQ(Raised(plan), c.after) << "the loaded game, played on";
  }
}

}   // namespace
