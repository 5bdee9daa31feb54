// Pickups, switches, keyholes and blocks, routine by routine: the trigger
// tests, the refusal sound, the timed switch, underwater pickups (the
// player's swimming is not built on this branch, so her state is set), and
// the block's floor and box bits.
#include "frontend/inventory.h"
#include "kernel/game/game_flow.h"
#include "kernel/world/collision.h"
#include "kernel/world/item_animation.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/sectors.h"
#include "kernel/world/triggers.h"
#include "objects/movable_blocks.h"
#include "objects/pickups.h"
#include "objects/player.h"
#include "platform/host/headless/headless.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "tests/support/action_kit.h"
#include "tests/support/player_kit.h"
#include "tests/support/title_kit.h"
#include "tests/world_objects/objects_fixture.h"

using namespace level_writer;

namespace {

using title_kit::KeyStep;

using PickupsBlocksTest = ObjectsTest;

TEST_F(PickupsBlocksTest, TriggerTestsReportOnceAndLeaveTheItemAsTheyFoundIt) {
  Start(KitRooms(4, 4), 1536, 1536, 0);
  Item item{};
  struct Case {
    const char* what;
    int32_t (*test)(Item*);
    ItemStatus before;
    int16_t hands;
    int32_t result;
    ItemStatus after;
  } cases[] = {
      {"keyhole turned, hands free", LockTriggerTest, kItemActive, kHandsFree, 1, kItemDeactivated},
      {"keyhole turning, hands busy", LockTriggerTest, kItemActive, kHandsBusy, 0, kItemActive},
      {"keyhole unused", LockTriggerTest, kItemInactive, kHandsFree, 0, kItemInactive},
      {"pickup taken", CollectibleTriggerTest, kItemInvisible, kHandsFree, 1, kItemDeactivated},
      {"pickup lying there", CollectibleTriggerTest, kItemInactive, kHandsFree, 0, kItemInactive},
  };
  for (const Case& c : cases) {
    SetItemStatus(&item, c.before);
    player.hands = c.hands;
    EXPECT_EQ(c.test(&item), c.result) << c.what;
    EXPECT_EQ(GetItemStatus(item), c.after) << c.what;
    if (c.result) {
      EXPECT_EQ(c.test(&item), 0) << c.what << ": only once";
    }
  }
}

TEST_F(PickupsBlocksTest, ATimedSwitchFlipsBackAfterItsTimer) {
  LevelPlan plan = KitRooms(4, 4);
  const int16_t lever = plan.AddItem(kObjLever, 0, 1536, 0, 2560);
  Start(plan, 1536, 1536, 0);
  Item* l = &items[lever];
  struct Case {
    int32_t timer;
    int32_t frames_on;   // LeverControl calls before it heads back to off
  } cases[] = {{1, 1}, {2, 60}};
  for (const Case& c : cases) {
    l->current_state = l->goal_state = 0;   // on, its throw just ended
    SetItemStatus(l, kItemDeactivated);
    if (!(l->status & kStatusOnActiveList)) ActivateItem(lever);
    EXPECT_EQ(LeverTriggerTest(l, c.timer), 1);
    EXPECT_EQ(GetItemStatus(*l), kItemActive);
    EXPECT_EQ(l->timer, c.timer == 1 ? 1 : c.timer * 30);
    int32_t calls = 0;
    while (l->timer != 0 && calls < 1000) {
      LeverControl(lever);
      ++calls;
    }
    EXPECT_EQ(calls, c.frames_on + 1) << c.timer;
    EXPECT_EQ(l->goal_state, 1);   // back to off
  }
  // Without a timer the switch stays put and leaves the active list.
  l->current_state = 0;
  SetItemStatus(l, kItemDeactivated);
  EXPECT_EQ(LeverTriggerTest(l, 0), 1);
  EXPECT_EQ(GetItemStatus(*l), kItemInactive);
  EXPECT_FALSE(l->status & kStatusOnActiveList);
  EXPECT_EQ(LeverTriggerTest(l, 0), 0);
}

TEST_F(PickupsBlocksTest, AUsedKeyholeRefusesOncePerPlaceAndAWrongKeyIsRefused) {
  LevelPlan plan = KitRooms(4, 4);
  const int16_t hole = plan.AddItem(kObjKeyhole1, 0, 1136, 0, 1536);
  plan.items[size_t(hole)].yaw = 0x4000;
  Item* p = Start(plan, 1536, 1536, 0x4000);
  CollisionProbe probe;
  input_bits = kInputAction;

  // An empty keys ring: the inventory comes back at once, and she is refused.
  inventory_choice = -1;
  keys_ring_count = 0;
  LockCollision(hole, p, &probe);
  EXPECT_EQ(inventory_choice, -1);
  EXPECT_EQ(SoundsPlayed(2), 1);
  LockCollision(hole, p, &probe);   // the same place: no second refusal
  EXPECT_EQ(SoundsPlayed(2), 1);
  // A wrong key always refuses, even where she stood; the keys ring plays
  // its keys.
  static KeyboardBlock keys;
  keys = KeyboardBlock{};
  key_block = &keys;
  static title_kit::MenuScripts* menus;
  title_kit::MenuScripts scripts(
      {{KeyStep{0, 1, 30}, KeyStep{title_kit::kKeyEnter, 1, 40}, KeyStep{title_kit::kKeyEnter, 1, 400}},
       {KeyStep{0, 1, 30}, KeyStep{title_kit::kKeyEsc, 1, 400}}});
  menus = &scripts;
  HeadlessOnPresent([] { menus->Advance(); });
  title_kit::StartMenuDisplay();
  GiveInventoryItem(kObjKeyItem2);
  LockCollision(hole, p, &probe);
  // The wrong key is refused (the choice is used up by the test).
  EXPECT_EQ(inventory_choice, -1);
  EXPECT_EQ(SoundsPlayed(2), 2);
  EXPECT_EQ(p->current_state, kStateStand);
  EXPECT_EQ(scripts.Openings(), 1);
  HeadlessOnPresent(nullptr);
  key_block = nullptr;

  // Used: a refusal once, again only after she moved.
  SetItemStatus(&items[hole], kItemDeactivated);
  p->pose.z += 10;
  input_bits = kInputAction;   // the inventory took the keys it read
  const int32_t before = SoundsPlayed(2);
  LockCollision(hole, p, &probe);
  LockCollision(hole, p, &probe);
  EXPECT_EQ(SoundsPlayed(2), before + 1);
  p->pose.z += 10;
  LockCollision(hole, p, &probe);
  EXPECT_EQ(SoundsPlayed(2), before + 2);
}

TEST_F(PickupsBlocksTest, APuzzleHoleTakesItsPieceAndBecomesItsFilledForm) {
  LevelPlan plan = KitRooms(4, 4);
  const int16_t hole = plan.AddItem(kObjSocket2, 0, 1136, 0, 1536);
  plan.items[size_t(hole)].yaw = 0x4000;
  Item* p = Start(plan, 1536, 1536, 0x4000);
  CollisionProbe probe;
  input_bits = kInputAction;
  inventory_choice = 115;
  SocketCollision(hole, p, &probe);
  EXPECT_EQ(p->current_state, kStateUsePuzzle);
  EXPECT_EQ(p->pose.x, 1136 + 327);
  EXPECT_EQ(GetItemStatus(items[hole]), kItemActive);
  while (p->current_state == kStateUsePuzzle && p->frame != kPuzzlePlacedFrame) AdvancePlayerAnimation(p);
  SocketCollision(hole, p, &probe);
  EXPECT_EQ(items[hole].object, 123);
}

TEST_F(PickupsBlocksTest, UnderwaterSheWalksToThePickupAndTakesItAtItsFrame) {
  LevelPlan plan = KitRooms(4, 4);
  const int16_t pick = plan.AddItem(kObjSmallMedipack, 0, 1536, -300, 1900);
  Item* p = Start(plan, 1536, 1536, 0);
  player.water_state = kUnderwater;
  p->pose.y = -300;
  p->anim = 108;
  p->frame = 1736;
  p->current_state = p->goal_state = kStateUnderwaterTread;
  CollisionProbe probe;
  input_bits = kInputAction;
  int32_t calls = 0;
  while (p->current_state == kStateUnderwaterTread && calls < 100) {
    CollectibleCollision(pick, p, &probe);
    ++calls;
  }
  EXPECT_GT(calls, 1);   // a few steps toward it first
  EXPECT_EQ(items[pick].pose.pitch, -4550);
  ASSERT_EQ(p->current_state, kStatePickUp);
  while (p->frame != kUnderwaterPickUpFrame) AdvancePlayerAnimation(p);
  CollectibleCollision(pick, p, &probe);
  EXPECT_EQ(GetItemStatus(items[pick]), kItemInvisible);
  EXPECT_EQ(CountInventoryItem(kObjSmallMedipack), 1);
  // At the surface nothing happens.
  player.water_state = kAtSurface;
  SetItemStatus(&items[pick], kItemInactive);
  CollectibleCollision(pick, p, &probe);
  EXPECT_EQ(CountInventoryItem(kObjSmallMedipack), 1);
}

TEST_F(PickupsBlocksTest, ShiftingAFloorToTheCeilingAboveOpensTheSectorAndBack) {
  LevelPlan plan = KitRooms(4, 4);
  plan.rooms[0].At(1, 1).ceiling = -4;   // a block's height of room
  plan.AddBoxesUnderWalkableSectors();
  for (Box& box : plan.boxes) box.overlap_index |= kBoxBlockable;
  const int16_t block = plan.AddItemOnSector(kObjPushBlockFirst, 0, 1, 1);
  Start(plan, 2560, 2560, 0);
  const Sector* s = SectorOf(0, 1, 1);
  EXPECT_EQ(s->floor, -127);   // raised to meet the ceiling: open
  ShiftSectorFloor(&items[block], 1024);
  EXPECT_EQ(s->floor, 0);   // restored from that ceiling
  EXPECT_FALSE(boxes[s->box].overlap_index & kBoxBlocked);
  ShiftSectorFloor(&items[block], -1024);
  EXPECT_TRUE(boxes[s->box].overlap_index & kBoxBlocked);
}

TEST_F(PickupsBlocksTest, StackedBlocksOnlyTheUpperMovesAndPullingNeedsTwoFreeSquares) {
  LevelPlan plan = KitRooms(6, 7);
  const int16_t lower = plan.AddItemOnSector(kObjPushBlockFirst, 0, 2, 3);
  const int16_t upper = plan.AddItem(kObjPushBlockFirst, 0, 2560, -1024, 3584);
  plan.rooms[0].At(2, 3).ceiling = -12;
  Start(plan, 2560, 1948, 0);
  EXPECT_EQ(SectorOf(0, 2, 3)->floor, -8);   // raised by both
  EXPECT_FALSE(IsBlockSettled(&items[lower], 1024));
  EXPECT_FALSE(CanPushBlock(&items[lower], 1024, 2));
  EXPECT_FALSE(CanPullBlock(&items[lower], 1024, 0));
  EXPECT_TRUE(IsBlockSettled(&items[upper], 1024));

  // A single block with one free square behind it, then a wall.
  ResetLevelTables();
  LevelPlan one = KitRooms(6, 5);
  const int16_t b = one.AddItemOnSector(kObjPushBlockFirst, 0, 2, 2);
  Item* p = Start(one, 2560, 1948, 0);
  EXPECT_TRUE(CanPushBlock(&items[b], 1024, 0));
  EXPECT_FALSE(CanPullBlock(&items[b], 1024, 0));   // she would back into the wall
  ShiftSectorFloor(&items[b], 1024);                // moved by hand, floor and all
  items[b].pose.z += 1024;
  ShiftSectorFloor(&items[b], -1024);
  p->pose.z += 1024;
  EXPECT_FALSE(CanPushBlock(&items[b], 1024, 0));   // the wall ahead
}

}   // namespace

namespace {

TEST_F(PickupsBlocksTest, TheTallBlockSlidesASectorOnItsTriggerAndBackWhenItEnds) {
  LevelPlan plan = KitRooms(4, 6);
  plan.rooms[0].At(1, 2).ceiling = -12;   // room for a block 2048 tall
  plan.rooms[0].At(1, 3).ceiling = -12;
  action_kit::AddTallBlock(plan);   // each slide 8 frames of 128 units
  const int16_t n = plan.AddItemOnSector(kObjTallBlock, 0, 1, 2);
  Start(plan, 2560, 1536, 0);
  Item* block = &items[n];
  EXPECT_EQ(SectorOf(0, 1, 2)->floor, -8);
  ActivateItem(n);
  SetItemStatus(block, kItemActive);

  block->flags |= kItemCodeBits;
  TallBlockControl(n);
  EXPECT_EQ(SectorOf(0, 1, 2)->floor, 0);   // given back while it slides
  for (int f = 0; f < 9 && SectorOf(0, 1, 3)->floor == 0; ++f) TallBlockControl(n);
  EXPECT_EQ(block->pose.z, 3 * 1024 + 512);   // on the middle of the next sector
  EXPECT_EQ(SectorOf(0, 1, 3)->floor, -8);
  EXPECT_EQ(GetItemStatus(*block), kItemActive);

  block->flags &= uint16_t(~kItemCodeBits);   // off again: it slides back
  TallBlockControl(n);
  EXPECT_EQ(SectorOf(0, 1, 3)->floor, 0);
  for (int f = 0; f < 9 && SectorOf(0, 1, 2)->floor == 0; ++f) TallBlockControl(n);
  EXPECT_EQ(block->pose.z, 2 * 1024 + 512);
  EXPECT_EQ(SectorOf(0, 1, 2)->floor, -8);
}

TEST_F(PickupsBlocksTest, ATallBlockTurnedAboutInItsSlideFinishesItAndGivesBackNoFloorTwice) {
  LevelPlan plan = KitRooms(4, 6);
  for (int16_t sz = 1; sz <= 4; ++sz) plan.rooms[0].At(1, sz).ceiling = -12;
  action_kit::AddTallBlock(plan);
  const int16_t n = plan.AddItemOnSector(kObjTallBlock, 0, 1, 2);
  Start(plan, 2560, 1536, 0);
  Item* block = &items[n];
  ActivateItem(n);
  SetItemStatus(block, kItemActive);
  block->flags |= kItemCodeBits;
  for (int f = 0; f < 3; ++f) TallBlockControl(n);
  block->flags &= uint16_t(~kItemCodeBits);   // off while it slides out
  for (int f = 0; f < 4 * action_kit::kTallSlideFrames; ++f) TallBlockControl(n);
  EXPECT_EQ(block->pose.z, 2 * 1024 + 512);   // out and back again
  for (int16_t sz = 1; sz <= 4; ++sz) EXPECT_EQ(SectorOf(0, 1, sz)->floor, sz == 2 ? -8 : 0) << sz;
}

}   // namespace
