#include <gtest/gtest.h>

#include "kernel/world/floor_data.h"
#include "kernel/world/sectors.h"
#include "tests/world/world_fixture.h"

using namespace level_writer;

namespace {

class SectorsTest : public WorldTest {};

// Points around one room of each shape at (10240, 10240): which sector of
// its grid FindSector picks. Outside the grid the nearest border sector that
// is not a corner is taken; rooms too narrow or too shallow to have such a
// sector keep to their grid.
TEST_F(SectorsTest, PointsOutsideTheGridTakeTheNearestBorderSectorThatIsNoCorner) {
  constexpr int32_t o = 10240;
  struct Case {
    const char* what;
    int16_t x_size, z_size;
    int32_t x, z;
    int32_t i, j;
  } cases[] = {
      {"inside", 5, 4, o + 2 * 1024 + 5, o + 1024 + 1000, 2, 1},
      {"west of the grid", 5, 4, o - 5000, o + 2 * 1024, 0, 2},
      {"east of the grid", 5, 4, o + 9000, o + 1024, 4, 1},
      {"south of the grid", 5, 4, o + 2 * 1024, o - 1, 2, 0},
      {"south-west corner", 5, 4, o - 1, o - 1, 1, 0},
      {"north-east corner", 5, 4, o + 99999, o + 99999, 3, 3},
      {"on the first row", 5, 4, o + 100, o + 100, 1, 0},
      {"one sector", 1, 1, o - 3000, o - 3000, 0, 0},
      {"one column, south", 1, 4, o + 5000, o - 5000, 0, 0},
      {"one column, north", 1, 4, o - 5000, o + 5000, 0, 3},
      {"two columns, south-east", 2, 3, o + 5000, o - 5000, 1, 0},
      {"two columns, south-west", 2, 3, o - 5000, o - 5000, 0, 0},
      {"one row, far west", 3, 1, o - 5000, o + 500, 1, 0},
  };
  for (const Case& c : cases) {
    ResetLevelTables();
    LevelPlan plan;
    plan.AddRoom(o, o, c.x_size, c.z_size, 0, -2048, false);
    plan.AddRoom(0, 0, 3, 3, 0, -2048);
    AddPlayer(plan, 1, 1, 1);
    LoadPlan(plan);
    int16_t room = 0;
    const Sector* s = FindSector(c.x, -100, c.z, &room);
    EXPECT_EQ(s, SectorOf(0, c.i, c.j)) << c.what;
    EXPECT_EQ(room, 0) << c.what;
  }
}

TEST_F(SectorsTest, SidewaysPortalsLeadIntoTheNextRoom) {
  LevelPlan plan;
  const int16_t a = plan.AddRoom(0, 0, 5, 4, 0, -2048);
  const int16_t b = plan.AddRoom(3 * 1024, 0, 4, 4, 0, -2048);
  plan.AddDoorway(a, b, 1);
  // The portal comes after a floor and a ceiling slope in the wall sector.
  plan.SetFloorData(b, 0, 2, {FloorSlope(1, 0), CeilingSlope(0, 1), PortalTo(a)});
  AddPlayer(plan, a, 1, 1);
  LoadPlan(plan);

  int16_t room = a;   // a's doorway sector (4, 1) opens into b
  EXPECT_EQ(FindSector(4 * 1024 + 512, -100, 1024 + 512, &room), SectorOf(b, 1, 1));
  EXPECT_EQ(room, b);
  room = b;   // a point deep in a, seen from b: b's border sector, then a
  EXPECT_EQ(FindSector(1536, -100, 1536, &room), SectorOf(a, 1, 1));
  EXPECT_EQ(room, a);
  room = b;
  EXPECT_EQ(FindSector(1536, -100, 2 * 1024 + 512, &room), SectorOf(a, 1, 2));
  EXPECT_EQ(room, a);
  EXPECT_EQ(SectorPortalRoom(SectorOf(b, 0, 2)), a);
  EXPECT_EQ(SectorPortalRoom(SectorOf(b, 1, 1)), 255);
}

TEST_F(SectorsTest, SidewaysPortalIntoRoom255IsFollowed) {
  // 256 rooms: room 0 opens into room 255; the others are small and far off.
  LevelPlan plan;
  const int16_t a = plan.AddRoom(0, 0, 4, 4, 0, -2048);
  for (int i = 1; i < 255; ++i) plan.AddRoom(100000 + i * 2048, 0, 1, 1, 0, -2048, false);
  const int16_t b = plan.AddRoom(2 * 1024, 0, 4, 4, 0, -2048);
  ASSERT_EQ(b, 255);
  plan.AddDoorway(a, b, 1);
  AddPlayer(plan, a, 1, 1);
  LoadPlan(plan);

  int16_t room = a;
  EXPECT_EQ(FindSector(4 * 1024 + 512, -100, 1024 + 512, &room), SectorOf(b, 2, 1));
  EXPECT_EQ(room, b);
  int32_t portal = 0;
  EXPECT_TRUE(SectorPortal(SectorOf(a, 3, 1), &portal));
  EXPECT_EQ(portal, 255);
  EXPECT_FALSE(SectorPortal(SectorOf(a, 1, 1), &portal));
}

TEST_F(SectorsTest, VerticalLinksFollowTheHeightOfThePoint) {
  LevelPlan plan;
  const int16_t lower = plan.AddRoom(0, 0, 3, 3, 0, -2048, false);
  const int16_t upper = plan.AddRoom(0, 0, 3, 3, -2048, -4096, false);
  const int16_t top = plan.AddRoom(0, 0, 3, 3, -4096, -6144, false);
  StackRooms(plan, lower, upper, 1, 1);
  StackRooms(plan, upper, top, 1, 1);
  AddPlayer(plan, lower, 1, 1);
  LoadPlan(plan);
  struct Case {
    int16_t start;
    int32_t y;
    int16_t room;
  } cases[] = {
      {lower, -100, lower}, {lower, -3000, upper}, {lower, -5000, top},   {top, -5000, top}, {top, -3000, upper},
      {top, -100, lower},   {top, 500, lower},     {upper, -2048, lower},   // on the shared floor: below it
  };
  for (const Case& c : cases) {
    int16_t room = c.start;
    EXPECT_EQ(FindSector(1536, c.y, 1536, &room), SectorOf(c.room, 1, 1)) << c.start << " " << c.y;
    EXPECT_EQ(room, c.room) << c.start << " " << c.y;
  }
  // Away from the link every room keeps the point.
  int16_t room = lower;
  FindSector(512, -3000, 512, &room);
  EXPECT_EQ(room, lower);
}

TEST_F(SectorsTest, CircularLinksInALevelDoNotTrapTheSearch) {
  LevelPlan plan;
  const int16_t a = plan.AddRoom(0, 0, 3, 3, 0, -2048, false);
  const int16_t b = plan.AddRoom(0, 0, 3, 3, 0, -2048, false);
  plan.SetFloorData(a, 1, 1, {PortalTo(b)});
  plan.SetFloorData(b, 1, 1, {PortalTo(a)});
  plan.rooms[size_t(a)].At(0, 1).room_above = uint8_t(b);
  plan.rooms[size_t(b)].At(0, 1).room_above = uint8_t(a);
  AddPlayer(plan, a, 2, 2);
  LoadPlan(plan);
  int16_t room = a;
  const Sector* s = FindSector(1536, -100, 1536, &room);
  EXPECT_TRUE(s == SectorOf(a, 1, 1) || s == SectorOf(b, 1, 1));
  room = a;
  s = FindSector(512, -9000, 1536, &room);
  EXPECT_TRUE(s == SectorOf(a, 0, 1) || s == SectorOf(b, 0, 1));
}

TEST_F(SectorsTest, WaterSurfaceOfAPointsWaterColumn) {
  LevelPlan plan;
  const int16_t deep = plan.AddRoom(0, 0, 3, 3, 2048, 0, false);
  const int16_t pool = plan.AddRoom(0, 0, 3, 3, 0, -1024, false);
  const int16_t air = plan.AddRoom(0, 0, 3, 3, -1024, -3072, false);
  const int16_t dry = plan.AddRoom(4096, 0, 3, 3, 0, -2048, false);
  plan.rooms[size_t(deep)].flags = kRoomWater;
  plan.rooms[size_t(pool)].flags = kRoomWater;
  StackRooms(plan, deep, pool, 1, 1);
  StackRooms(plan, pool, air, 1, 1);
  AddPlayer(plan, dry, 1, 1);
  LoadPlan(plan);
  EXPECT_EQ(FindWaterSurface(1536, 1500, 1536, deep), -1024);   // up through both water rooms
  EXPECT_EQ(FindWaterSurface(1536, -500, 1536, pool), -1024);
  EXPECT_EQ(FindWaterSurface(1536, -2000, 1536, air), -1024);   // down to the first water room
  EXPECT_EQ(FindWaterSurface(4096 + 1536, -500, 1536, dry), kNoFloor);
  EXPECT_EQ(FindWaterSurface(512, -2000, 512, air), kNoFloor);   // no link under this sector
  EXPECT_EQ(FindWaterSurface(512, 1000, 512, deep), 0);          // water with no room above
}

}   // namespace
