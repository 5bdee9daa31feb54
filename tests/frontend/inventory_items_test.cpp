/*
 * Checks how the inventory folds pickup numbers onto inventory numbers, fills its main and keys
 * rings in display order, turns ammunition boxes into shots once their gun is carried, and takes
 * items away again. The fixture's Ring helper reads the rings' object ids, so every ring
 * expectation is a list of inventory numbers. Items are added with GiveInventoryItem or
 * InsertRingItem, and removed with TakeInventoryItem or ClearInventory. The ring contents and
 * quantities are globals that each test reads directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frontend/inventory.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/system.h"
#include "objects/player.h"
#include "tests/support/machine_fixture.h"

namespace {

class InventoryItemsTest : public MachineTest {
 protected:
  // Only the first `count` pointers are read, so entries past the ring's count never show up.
  static std::vector<int16_t> Ring(RingItem* const* list, int32_t count) {
    std::vector<int16_t> out;
    for (int32_t i = 0; i < count; ++i) out.push_back(list[i]->object_id);
    return out;
  }
  static std::vector<int16_t> MainRing() { return Ring(main_ring_items, main_ring_count); }
  static std::vector<int16_t> KeysRing() { return Ring(keys_ring_items, keys_ring_count); }
};

TEST_F(InventoryItemsTest, PickupNumbersFoldOntoInventoryNumbers) {
  const struct {
    int32_t object, id;
  } cases[] = {{84, 99},   {99, 99},   {85, 100},  {86, 101},  {87, 102},  {88, -1},   {103, -1},
               {89, 104},  {90, 105},  {91, 106},  {92, 107},  {93, 108},  {94, 109},  {110, 114},
               {113, 117}, {117, 117}, {126, 127}, {129, 133}, {132, 136}, {141, 148}, {142, 149},
               {143, 150}, {144, 150}, {150, 150}, {0, -1},    {72, -1},   {190, -1},  {-5, -1}};
  // Several numbers fold onto one id (84 and 99 both give 99; 143, 144 and 150 give 150). Numbers
  // that are never carried, or are out of range such as 0, 190 and -5, give -1.
  for (const auto& c : cases) EXPECT_EQ(InventoryIdOf(c.object), c.id) << c.object;
}

TEST_F(InventoryItemsTest, TheRingsStartWithTheCompassAlone) {
  EXPECT_EQ(MainRing(), std::vector<int16_t>{kInvCompass});
  EXPECT_EQ(main_ring_qty[0], 1);
  EXPECT_TRUE(KeysRing().empty());
  EXPECT_EQ(options_ring_items[0]->object_id, kInvPassportClosed);
  EXPECT_EQ(options_ring_items[4]->object_id, kInvHome);
}

TEST_F(InventoryItemsTest, AmmunitionBoxesBecomeShotsWhenTheirGunArrives) {
  // The same box given once by its pickup number and once by its inventory number counts as 2 and
  // shows as a single ring entry.
  GiveInventoryItem(kObjShotgunAmmo);
  GiveInventoryItem(kObjShotgunAmmoItem);
  EXPECT_EQ(CountInventoryItem(kObjShotgunAmmo), 2);
  EXPECT_EQ(MainRing(), (std::vector<int16_t>{kInvCompass, kInvShotgunShells}));
  player.shotgun_ammo.shots = 0;
  GiveInventoryItem(kObjShotgunPickup);
  EXPECT_EQ(CountInventoryItem(kObjShotgunAmmoItem), 0);
  EXPECT_EQ(CountInventoryItem(kObjShotgunItem), 1);
  // When the gun arrives, the two boxes become 12 shots each, plus the gun's own 12: 24 + 12 = 36.
  // The shells entry leaves the ring and the gun takes its place.
  EXPECT_EQ(player.shotgun_ammo.shots, 12 * 2 + 12);
  EXPECT_EQ(MainRing(), (std::vector<int16_t>{kInvCompass, kInvShotgun}));
  // Shells picked up now go straight into the gun; a second gun only counts.
  GiveInventoryItem(kObjShotgunAmmo);
  // 36 + 12 = 48.
  EXPECT_EQ(player.shotgun_ammo.shots, 48);
  GiveInventoryItem(kObjShotgunItem);
  // Counting by the pickup number finds the gun entry too, so the second gun raises the count to 2
  // without adding shots.
  EXPECT_EQ(CountInventoryItem(kObjShotgunPickup), 2);
  EXPECT_EQ(player.shotgun_ammo.shots, 48);

  // Each box is given before its gun, so the box is folded into shots and its count drops to 0.
  const struct { int16_t box, gun; } guns[] = {{90, 86}, {91, 87}};
  for (const auto& g : guns) {
    GiveInventoryItem(g.box);
    GiveInventoryItem(g.gun);
    EXPECT_EQ(CountInventoryItem(g.box), 0) << g.gun;
    EXPECT_EQ(CountInventoryItem(g.gun), 1) << g.gun;
  }
  EXPECT_EQ(player.magnum_ammo.shots, 100);
  EXPECT_EQ(player.uzi_ammo.shots, 200);
}

TEST_F(InventoryItemsTest, RingsStaySortedByDisplayOrderInOrderOfArrival) {
  // Arrival order differs from the expected order on both rings. For example, the key given as 141
  // arrives first but ends up last as 148.
  for (const int16_t o : {93, 94, 89, 84, 141, 129, 126, 143, 110}) GiveInventoryItem(o);
  EXPECT_EQ(MainRing(),
            (std::vector<int16_t>{kInvCompass, kInvPistols, kInvShotgunShells, kInvLargeMedipack, kInvSmallMedipack}));
  EXPECT_EQ(KeysRing(), (std::vector<int16_t>{127, 133, 114, 150, 148}));
  // Equal orders keep their order of arrival.
  ClearInventory();
  InsertRingItem(RingItemOf(kInvShotgun));
  InsertRingItem(RingItemOf(kInvShotgunShells));
  InsertRingItem(RingItemOf(kInvPistols));
  EXPECT_EQ(MainRing(), (std::vector<int16_t>{kInvCompass, kInvPistols, kInvShotgun, kInvShotgunShells}));
  // Quantities move with their entries.
  GiveInventoryItem(kInvShotgunShells);
  TakeInventoryItem(kInvPistols);
  EXPECT_EQ(MainRing(), (std::vector<int16_t>{kInvCompass, kInvShotgun, kInvShotgunShells}));
  // Once the pistols are gone, the shells entry moves from index 3 to 2, and its quantity of 2
  // moves with it.
  EXPECT_EQ(main_ring_qty[2], 2);
}

TEST_F(InventoryItemsTest, TakingCountsDownAndRemovesTheLast) {
  GiveInventoryItem(kObjPuzzle1);
  GiveInventoryItem(kObjPuzzleItem1);
  EXPECT_EQ(KeysRing(), std::vector<int16_t>{114});
  EXPECT_EQ(CountInventoryItem(kObjPuzzle1), 2);
  // Each take returns 1 and lowers the count by one, and the last one removes the ring entry. With
  // nothing left, or with -1, the take returns 0.
  EXPECT_EQ(TakeInventoryItem(kObjPuzzleItem1), 1);
  EXPECT_EQ(CountInventoryItem(kObjPuzzleItem1), 1);
  EXPECT_EQ(TakeInventoryItem(kObjPuzzle1), 1);
  EXPECT_TRUE(KeysRing().empty());
  EXPECT_EQ(TakeInventoryItem(kObjPuzzle1), 0);
  EXPECT_EQ(TakeInventoryItem(-1), 0);
}

TEST_F(InventoryItemsTest, SomeObjectsAreNeverCarried) {
  // Even 92, which InventoryIdOf folds to 107, adds nothing to either ring.
  for (const int16_t o : {92, 107, 103, 88, 0, 72, 81, 95, 150 + 40}) GiveInventoryItem(o);
  EXPECT_EQ(MainRing(), std::vector<int16_t>{kInvCompass});
  EXPECT_TRUE(KeysRing().empty());
  EXPECT_EQ(CountInventoryItem(kObjGrenade), 0);
}

TEST_F(InventoryItemsTest, ClearingKeepsTheCompass) {
  for (const int16_t o : {84, 93, 129}) GiveInventoryItem(o);
  main_ring_current = 2;
  keys_ring_current = 0;
  ClearInventory();
  EXPECT_EQ(MainRing(), std::vector<int16_t>{kInvCompass});
  // The current selection goes back to 0, so it cannot point past the one remaining entry.
  EXPECT_EQ(main_ring_current, 0);
  EXPECT_TRUE(KeysRing().empty());
}

TEST_F(InventoryItemsTest, TheControlsItemOpensLowerInTheSoftwareProgram) {
  // Without the software-only flag the controls item opens at pitch 1536; with the flag set it
  // opens at -12288.
  ApplyProgramItemLooks();
  EXPECT_EQ(RingItemOf(kInvControls)->pitch_open, 1536);
  software_only_build = true;
  ApplyProgramItemLooks();
  EXPECT_EQ(RingItemOf(kInvControls)->pitch_open, -12288);
}

}   // namespace
