/*
 * Loads the rich level before each test and checks the item pool kept in global arrays. It covers
 * per-room item lists, the active list, the free list of unused slots, activation, destruction,
 * spawning, relinking and the effect pool. RoomList, ActiveList and FreeList walk these lists by
 * index; -1 ends a list, and a cap of 300 stops a cycle from looping forever. The room lists and
 * the free list both chain through next_item.
 */
#include <gtest/gtest.h>

#include "kernel/world/savegame.h"

#include <vector>

#include "kernel/world/object_ids.h"
#include "tests/level/level_fixture.h"

using namespace level_writer;

namespace {

std::vector<int16_t> RoomList(int16_t room) {
  std::vector<int16_t> out;
  for (int16_t i = rooms[room].first_item; i != -1 && out.size() < 300; i = items[i].next_item) out.push_back(i);
  return out;
}

std::vector<int16_t> ActiveList() {
  std::vector<int16_t> out;
  for (int16_t i = active_item_head; i != -1 && out.size() < 300; i = items[i].next_active) out.push_back(i);
  return out;
}

std::vector<int16_t> FreeList() {
  std::vector<int16_t> out;
  for (int16_t i = free_item_head; i != -1 && out.size() < 300; i = items[i].next_item) out.push_back(i);
  return out;
}

class ItemPoolTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    ASSERT_EQ(Load(RichLevel()), 1) << message_buffer;
  }
};

// The rich level: 0 player and 2 door, 3 pickup in room 0; 1 leaper, 4 marker,
// 5 body in room 1; the door starts active, the pickup invisible.
TEST_F(ItemPoolTest, LoadedItemsSitInTheirRoomsWithTheirStartingStatus) {
  // Each item is pushed on the front of its room's list, so the lists come out in reverse of file
  // order.
  EXPECT_EQ(RoomList(0), (std::vector<int16_t>{3, 2, 0}));
  EXPECT_EQ(RoomList(1), (std::vector<int16_t>{5, 4, 1}));
  EXPECT_EQ(ActiveList(), (std::vector<int16_t>{2}));
  const Item& door = items[2];
  EXPECT_EQ(GetItemStatus(door), kItemActive);
  EXPECT_EQ(door.flags & kItemCodeBits, 0);
  EXPECT_TRUE(door.flags & kItemReverse);
  EXPECT_EQ(GetItemStatus(items[3]), kItemInvisible);
  EXPECT_EQ(items[3].flags & kItemOneShot, 0);
  EXPECT_EQ(GetItemStatus(items[1]), kItemInactive);
  std::vector<int16_t> expected_free;
  // Slots 6..255 of the 256-entry table are free, in ascending order.
  for (int16_t i = 6; i < 256; ++i) expected_free.push_back(i);
  EXPECT_EQ(FreeList(), expected_free);

  // Preparation from the object type and its first animation.
  const Item& leaper = items[1];
  EXPECT_EQ(leaper.anim, object_types[kObjLeaper].first_anim);
  EXPECT_EQ(leaper.current_state, 1);
  EXPECT_EQ(leaper.goal_state, 1);
  EXPECT_EQ(leaper.hit_points, 6);
  EXPECT_EQ(leaper.mesh_bits, 0xffffffffu);
  EXPECT_TRUE(leaper.status & kStatusCollidable);
  EXPECT_EQ(leaper.floor, 0);
  // The marker has no model: no animation to start in.
  EXPECT_EQ(items[4].anim, -1);
  EXPECT_EQ(items[4].hit_points, kNoHitPoints);
  // The player's initialise routine bound the player to item 0.
  EXPECT_EQ(player.item_number, 0);
  EXPECT_EQ(player_item, &items[0]);
}

TEST_F(ItemPoolTest, ActivationFollowsTheControlRoutine) {
  // The pickup's type has no control routine: never on the active list.
  ActivateItem(3);
  EXPECT_EQ(GetItemStatus(items[3]), kItemInactive);
  EXPECT_EQ(ActiveList(), (std::vector<int16_t>{2}));
  ActivateItem(1);
  // Activation pushes on the front of the active list.
  EXPECT_EQ(ActiveList(), (std::vector<int16_t>{1, 2}));
  DeactivateItem(2);
  EXPECT_EQ(ActiveList(), (std::vector<int16_t>{1}));
  EXPECT_FALSE(items[2].status & kStatusOnActiveList);

  // A second activation ends the program, and the exit frees the pool, which is why the level is
  // loaded again below.
  const std::string twice = FatalText([] { ActivateItem(1); });
  EXPECT_NE(twice.find("Item(1)(Obj7) already Active\n"), std::string::npos) << twice;
  // The fatal end freed the pool: load the level again.
  ASSERT_EQ(Load(RichLevel()), 1) << message_buffer;
  const std::string off = FatalText([] { DeactivateItem(1); });
  EXPECT_NE(off.find("Item already deactive\n"), std::string::npos) << off;
}

TEST_F(ItemPoolTest, DestroyedLevelItemsAreMarkedCreatedOnesFreed) {
  player.target = &items[1];
  // A level item is only marked killed and unlinked: its slot does not go back to the free list,
  // which still starts at 6. Any player target pointing at it is cleared.
  DestroyItem(1);
  EXPECT_TRUE(items[1].flags & kItemKilled);
  EXPECT_EQ(RoomList(1), (std::vector<int16_t>{5, 4}));
  EXPECT_EQ(player.target, nullptr);
  EXPECT_EQ(free_item_head, 6);

  DestroyItem(2);   // an active one leaves the active list too
  EXPECT_EQ(ActiveList(), std::vector<int16_t>{});
  EXPECT_FALSE(items[2].status & kStatusOnActiveList);

  // The spawned item takes the free head (6), copies item 0's room and position, goes to the front
  // of room 0's list and is not activated.
  const int16_t spawned = SpawnObjectAtItem(0, kObjBlood);
  ASSERT_EQ(spawned, 6);
  EXPECT_EQ(items[spawned].room, 0);
  EXPECT_EQ(items[spawned].pose.x, items[0].pose.x);
  EXPECT_EQ(items[spawned].shade, 4096);
  EXPECT_EQ(GetItemStatus(items[spawned]), kItemInactive);
  EXPECT_EQ(RoomList(0).front(), spawned);
  EXPECT_EQ(ActiveList(), std::vector<int16_t>{});
  DestroyItem(spawned);
  // A created item, unlike a level item, returns to the free head when destroyed.
  EXPECT_EQ(TakeFreeItem(), spawned);
}

TEST_F(ItemPoolTest, SpawningStopsWhenTheTableIsFull) {
  int spawned = 0;
  while (SpawnObjectAtItem(0, kObjBlood) != -1) ++spawned;
  // 256 - 6 = 250 free slots, after which spawning returns -1.
  EXPECT_EQ(spawned, 256 - 6);
  EXPECT_EQ(TakeFreeItem(), -1);
}

TEST_F(ItemPoolTest, RelinkAndSwapWorkOnRoomLists) {
  RelinkItemToRoom(3, 1);
  EXPECT_EQ(items[3].room, 1);
  EXPECT_EQ(RoomList(0), (std::vector<int16_t>{2, 0}));
  EXPECT_EQ(RoomList(1), (std::vector<int16_t>{3, 5, 4, 1}));
  // Only items linked into a room are swapped.
  UnlinkItemFromRoom(4);
  items[5].object = 169;
  EXPECT_EQ(SwapObjectIdEverywhere(169, 170), 1);
  EXPECT_EQ(items[5].object, 170);
  EXPECT_EQ(items[4].object, 169);
}

TEST_F(ItemPoolTest, CompletedGameDoublesRealHitPointsOnly) {
  save_record.game_completed = 1;
  ASSERT_EQ(Load(RichLevel()), 1) << message_buffer;
  EXPECT_EQ(items[0].hit_points, 2000);
  // Only real hit points are doubled (6 becomes 12); kNoHitPoints is left as it is.
  EXPECT_EQ(items[1].hit_points, 12);
  EXPECT_EQ(items[4].hit_points, kNoHitPoints);
}

TEST_F(ItemPoolTest, EffectsComeFromTheFreeListAndGoBack) {
  // The effect array is allocated here from the game pool before the pool of 100 effects is reset
  // into a free list.
  Effects_Array = game_malloc_records<Effect>(kEffectCount, 36, kMemEffectsArray);
  ResetEffectPool();
  int free_count = 0;
  for (int16_t e = free_effect_head; e != -1; e = Effects_Array[e].next) ++free_count;
  EXPECT_EQ(free_count, 100);

  const int16_t a = SpawnEffect(1);
  const int16_t b = SpawnEffect(1);
  // Effects come from the free list in index order, and each is pushed on the front of both its
  // room's list and the active list.
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(rooms[1].first_effect, b);
  EXPECT_EQ(Effects_Array[b].next, a);
  EXPECT_EQ(active_effect_head, b);
  EXPECT_EQ(Effects_Array[b].next_active, a);

  // Relinking moves a to room 0's list and cuts it out of room 1's list, where it followed b.
  RelinkEffectToRoom(a, 0);
  EXPECT_EQ(rooms[0].first_effect, a);
  EXPECT_EQ(rooms[1].first_effect, b);
  EXPECT_EQ(Effects_Array[b].next, -1);

  ReleaseEffect(b);
  EXPECT_EQ(active_effect_head, a);
  EXPECT_EQ(rooms[1].first_effect, -1);
  // The released effect is back at the free head, so the next spawn reuses it.
  EXPECT_EQ(SpawnEffect(0), b);

  while (SpawnEffect(0) != -1) {
  }
  EXPECT_EQ(free_effect_head, -1);
}

}   // namespace
