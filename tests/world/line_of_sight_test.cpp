#include <gtest/gtest.h>

#include "kernel/world/line_of_sight.h"
#include "tests/world/world_fixture.h"

using namespace level_writer;

namespace {

// Room A (0) is 5 x 4 sectors at the origin, room B (1) 4 x 4 beside it
// from x 3072, both walled, floor 0 and ceiling -2048, joined by a doorway
// on row 1 (z 1024..2047). A's sector (2, 2) is a pillar from floor to
// ceiling.
class LineOfSightTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    LevelPlan plan;
    const int16_t a = plan.AddRoom(0, 0, 5, 4, 0, -2048);
    const int16_t b = plan.AddRoom(3 * 1024, 0, 4, 4, 0, -2048);
    plan.AddDoorway(a, b, 1);
    plan.rooms[size_t(a)].At(2, 2).floor = -8;
    AddPlayer(plan, a, 1, 1);
    LoadPlan(plan);
  }
};

TEST_F(LineOfSightTest, TheLineStopsAtWallsFloorsAndCeilingsAcrossPortals) {
  struct Case {
    const char* what;
    RoomPoint from, to;
    int32_t clear;
    RoomPoint end;   // where `to` is afterwards
  } cases[] = {
      {"same sector", {1536, -512, 1536, 0}, {1800, -600, 1700, 0}, 1, {1800, -600, 1700, 0}},
      {"through the doorway", {1536, -512, 1536, 0}, {4608, -512, 1536, 1}, 1, {4608, -512, 1536, 1}},
      {"back through the doorway", {4608, -900, 1700, 1}, {1200, -700, 1300, 0}, 1, {1200, -700, 1300, 0}},
      {"into the south wall", {1536, -512, 1536, 0}, {1536, -512, -2000, 0}, 0, {1536, -512, 1024, 0}},
      {"into the pillar", {1536, -512, 2560, 0}, {3584, -512, 2560, 0}, 0, {2047, -512, 2560, 0}},
      {"past the pillar's corner", {1536, -512, 1536, 0}, {4608, -512, 2560, 1}, 0, {3069, -512, 2047, 0}},
      {"into the far wall of B", {1536, -512, 1536, 0}, {9000, -512, 1536, 1}, 0, {6143, -512, 1536, 1}},
      {"down onto the floor", {1536, -1000, 1536, 0}, {1800, 300, 1800, 0}, 0, {1740, 0, 1740, 0}},
      {"up into the ceiling", {1536, -1000, 1536, 0}, {1800, -2500, 1800, 0}, 0, {1721, -2048, 1721, 0}},
      {"onto B's floor across the doorway", {1536, -1000, 1536, 0}, {5000, 100, 1536, 1}, 0, {4686, 0, 1536, 1}},
      {"into B's ceiling across the doorway",
       {1536, -1000, 1536, 0},
       {5000, -2300, 1536, 1},
       0,
       {4329, -2048, 1536, 1}},
      {"into A's floor before the doorway", {1536, -1000, 1536, 0}, {4300, 200, 1536, 1}, 0, {3844, 0, 1536, 0}},
  };
  for (const Case& c : cases) {
    RoomPoint to = c.to;
    EXPECT_EQ(HasLineOfSight(&c.from, &to), c.clear) << c.what;
    EXPECT_EQ(to.x, c.end.x) << c.what;
    EXPECT_EQ(to.y, c.end.y) << c.what;
    EXPECT_EQ(to.z, c.end.z) << c.what;
    EXPECT_EQ(to.room, c.end.room) << c.what;
  }
}

TEST_F(LineOfSightTest, LongSteepLinesKeepTheirStepsExact) {
  // Steps of a line much longer than a level across one unit of the other
  // axis pass 32 bits; the wall is still found where it is.
  RoomPoint from{1536, -512, 1536, 0};
  RoomPoint to{1536 + 3000000, -512, 1537, 1};
  EXPECT_EQ(HasLineOfSight(&from, &to), 0);
  EXPECT_EQ(to.x, 6143);
  EXPECT_EQ(to.z, 1536);
  to = {1537, -512, 1536 - 3000000, 0};
  EXPECT_EQ(HasLineOfSight(&from, &to), 0);
  EXPECT_EQ(to.z, 1024);
  EXPECT_EQ(to.x, 1536);
}

}   // namespace
