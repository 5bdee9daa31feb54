// Creatures that change form between land and water keep their item,
// hit points and slot; a drowned small biter floats on level 8 only.
#include "kernel/game/game_flow.h"
#include "kernel/world/level.h"
#include "tests/creatures/creature_fixture.h"

namespace {

class FormsTest : public CreatureTest {
 protected:
  // One creature of `object` in a room (water or dry, ceiling at -2048)
  // holding the models of both forms; awake.
  int16_t In(bool water, int16_t object, std::vector<int16_t> models) {
    level_writer::LevelPlan plan = CreatureRoom(8, 3, models);
    if (water) plan.rooms[0].flags = kRoomWater;
    const int16_t n = plan.AddItemOnSector(object, 0, 1, 1);
    Start(plan, 5 * 1024 + 512, 1536);
    Wake(n, 16384);
    return n;
  }
};

TEST_F(FormsTest, ASmallBiterSwimsInWaterAndRunsOnLandKeepingItsSlot) {
  const int16_t n = In(true, kObjSmallBiterLand, {kObjSmallBiterLand, kObjSmallBiterSwim});
  Item& item = items[n];
  const CreatureData* slot = CreatureOf(&item);
  item.hit_points = 4;
  SmallBiterLandControl(n);
  EXPECT_EQ(item.object, kObjSmallBiterSwim);
  EXPECT_EQ(item.current_state, 1);
  EXPECT_EQ(item.anim, object_types[kObjSmallBiterSwim].first_anim);
  EXPECT_EQ(item.hit_points, 4);
  EXPECT_EQ(CreatureOf(&item), slot);
  // Put at the surface (the room's ceiling), then moved as a ground
  // creature in the same frame: it sank by 64.
  EXPECT_EQ(item.pose.y, -2048 + 64);
  // Swimming it keeps to the surface: y at its floor for the move, then
  // back toward the surface from where it was.
  SmallBiterSwimControl(n);
  EXPECT_EQ(item.pose.y, -2048 + 32);

  ResetLevelTables();
  const int16_t m = In(false, kObjSmallBiterSwim, {kObjSmallBiterLand, kObjSmallBiterSwim});
  SmallBiterSwimControl(m);
  EXPECT_EQ(items[m].object, kObjSmallBiterLand);
  EXPECT_EQ(items[m].anim, object_types[kObjSmallBiterLand].first_anim);
  EXPECT_NE(CreatureOf(&items[m]), nullptr);
}

TEST_F(FormsTest, ADrownedSmallBiterFloatsOnLevelEightAndIsRemovedElsewhere) {
  for (int32_t level : {8, 3}) {
    ResetLevelTables();
    const int16_t n = In(true, kObjSmallBiterSwim, {kObjSmallBiterLand, kObjSmallBiterSwim});
    active_level = level;
    Item& item = items[n];
    item.hit_points = 0;
    SmallBiterSwimControl(n);
    EXPECT_EQ(item.current_state, 3);
    EXPECT_EQ(item.anim, object_types[kObjSmallBiterSwim].first_anim + 2);
    for (int i = 0; i < 20 && GetItemStatus(item) == kItemActive && item.hit_points != kNoHitPoints; ++i)
      SmallBiterSwimControl(n);
    EXPECT_EQ(item.hit_points, kNoHitPoints) << level;
    EXPECT_FALSE(item.status & kStatusCollidable);
    if (level == 8) {
      EXPECT_EQ(GetItemStatus(item), kItemActive);
      EXPECT_NE(CreatureOf(&item), nullptr);
    } else {
      EXPECT_EQ(GetItemStatus(item), kItemDeactivated);
      EXPECT_EQ(CreatureOf(&item), nullptr);
      EXPECT_EQ(active_creature_count, 0);
    }
  }
}

TEST_F(FormsTest, TheAmphibianTakesItsWaterFormAndSearchInAWaterRoomAndBack) {
  const int16_t n = In(true, kObjAmphibianLand, {kObjAmphibianLand, kObjAmphibianSwim});
  AmphibianLandControl(n);
  EXPECT_EQ(items[n].object, kObjAmphibianSwim);
  const LOT& search = CreatureOf(&items[n])->search;
  EXPECT_EQ(search.fly, 16);
  EXPECT_EQ(search.step, 20480);
  EXPECT_EQ(search.drop, -20480);

  ResetLevelTables();
  const int16_t m = In(false, kObjAmphibianSwim, {kObjAmphibianLand, kObjAmphibianSwim});
  EXPECT_EQ(CreatureOf(&items[m])->search.fly, 16);
  items[m].pose.pitch = 3000;
  AmphibianSwimControl(m);
  EXPECT_EQ(items[m].object, kObjAmphibianLand);
  EXPECT_EQ(items[m].pose.pitch, 0);
  const LOT& land = CreatureOf(&items[m])->search;
  EXPECT_EQ(land.fly, 0);
  EXPECT_EQ(land.step, 256);
  EXPECT_EQ(land.drop, -256);
}

}   // namespace
