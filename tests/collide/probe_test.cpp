/*
 * Tests ProbeCollision by building a 6 x 6 room with LevelPlan, loading it through the CollideTest
 * fixture and probing from the player item at items[0]. Each case changes the room, sets a facing
 * and position, and checks the returned coll_type and shift. Probe sets the last accepted position
 * kOldDx and kOldDz away from the probe point, so a shift back to the old coordinate shows up as
 * exactly those numbers. Further tests cover GridEdgeShift, the quadrant rounding of the facing,
 * the heights and trigger reported for the middle sample, and static meshes turned by their yaw.
 */
#include <gtest/gtest.h>

#include <functional>

#include "kernel/world/collision.h"
#include "kernel/world/collision_probe.h"
#include "kernel/world/object_ids.h"
#include "objects/player.h"
#include "tests/collide/collide_fixture.h"

using namespace level_writer;

namespace {

// A 6 x 6 room (inner sectors 1..4, x and z 1024..5119), floor 0, ceiling
// -2048; the player item stands in sector (1, 1).
LevelPlan ProbeRoom() {
  LevelPlan plan;
  plan.AddRoom(0, 0, 6, 6, 0, -2048);
  plan.AddModel(kObjPlayer, 1, 1, 0);
  // This is item 0, which every test then uses as player_item.
  plan.AddItemOnSector(kObjPlayer, 0, 1, 1);
  plan.AddBoxesUnderWalkableSectors();
  return plan;
}

// Field order matters: the case tables fill these positionally, so {"open floor", nullptr, 0,
// 2560, 0, 2560, 0, 384, 0, ...} means facing 0, x 2560, y 0, z 2560, flags 0, max_drop 384,
// ceiling_limit 0.
struct ProbeCase {
  const char* name;
  // Applied to a freshly built plan before loading; nullptr leaves the plain room.
  std::function<void(LevelPlan&)> shape;   // changes to the room
  int16_t facing;
  int32_t x, y, z;
  uint8_t flags;
  int32_t max_drop, ceiling_limit;
  int16_t coll_type;
  Vector3 shift;
};

// The last accepted position lies 10 units back on x and 20 on z.
constexpr int32_t kOldDx = -10, kOldDz = -20;

class ProbeTest : public CollideTest {
 protected:
  // Radius 100 and max_rise -384 are fixed for every case; only max_drop, ceiling_limit, facing
  // and flags vary.
  CollisionProbe Probe(const ProbeCase& c) {
    CollisionProbe probe;
    probe.radius = 100;
    probe.max_drop = c.max_drop;
    probe.max_rise = -384;
    probe.ceiling_limit = c.ceiling_limit;
    probe.facing = c.facing;
    probe.flags = c.flags;
    // The old position is always the probe point offset by kOldDx and kOldDz at the same y, so a
    // return to the old x gives a shift.x of -10 and a return to the old z gives a shift.z of -20.
    probe.old = {c.x + kOldDx, c.y, c.z + kOldDz};
    // The 762 is the height of the probe above y: at y -1000 its top is -1762, and the middle
    // ceiling is reported relative to that top.
    ProbeCollision(&probe, c.x, c.y, c.z, 0, 762);
    return probe;
  }
  void Run(const ProbeCase& c) {
    // A new plan per case keeps one case's floor or ceiling change out of the next.
    LevelPlan plan = ProbeRoom();
    if (c.shape) c.shape(plan);
    LoadOrFail(plan);
    // Set after LoadOrFail, which loads the items the probe works on.
    player_item = &items[0];
    const CollisionProbe p = Probe(c);
    EXPECT_EQ(p.coll_type, c.coll_type) << c.name;
    EXPECT_EQ(p.shift.x, c.shift.x) << c.name;
    EXPECT_EQ(p.shift.y, c.shift.y) << c.name;
    EXPECT_EQ(p.shift.z, c.shift.z) << c.name;
  }
};

void Ceiling(LevelPlan& plan, int sx, int sz, int32_t height) {
  // Sector heights are stored in 256-unit steps in an int8_t, so -1536 becomes -6; heights that
  // are not multiples of 256 are cut toward zero.
  plan.rooms[0].At(sx, sz).ceiling = int8_t(height / 256);
}
void Floor(LevelPlan& plan, int sx, int sz, int32_t height) { plan.rooms[0].At(sx, sz).floor = int8_t(height / 256); }

TEST_F(ProbeTest, WallsFloorsAndCeilingsGiveTheirCollisionTypeAndShift) {
  // The expected shifts follow GridEdgeShift for the point 100 ahead of or beside the player.
  // Front wall: z 5070 puts the front point at 5170, 50 into the outer sector, so shift.z is -(50
  // + 1) = -51. Left wall: x 1050 puts the side point at 950, so shift.x is 1025 - 950 = 75. Step
  // and drop: the front point at 3100 sits 28 into sector 3, giving -29. A floor 512 up or down
  // exceeds max_rise -384 and max_drop 384, but not max_drop 32512. No room to stand: a ceiling
  // 512 above the floor is lower than the 762 height.
  const ProbeCase cases[] = {
      {"open floor", nullptr, 0, 2560, 0, 2560, 0, 384, 0, kCollNone, {0, 0, 0}},
      // Facing +z with the wall 100 ahead: back to the old x, one unit inside
      // the sector on z.
      {"front wall", nullptr, 0, 2560, 0, 5070, 0, 384, 0, kCollFront, {kOldDx, 0, -51}},
      {"front wall facing -x", nullptr, int16_t(0xC000), 1070, 0, 2560, 0, 384, 0, kCollFront, {55, 0, kOldDz}},
      {"left wall", nullptr, 0, 1050, 0, 2560, 0, 384, 0, kCollLeft, {75, 0, 0}},
      {"right wall", nullptr, 0, 5070, 0, 2560, 0, 384, 0, kCollRight, {-51, 0, 0}},
      {"left wall facing +x", nullptr, 0x4000, 2560, 0, 5070, 0, 384, 0, kCollLeft, {0, 0, -51}},
      {"step too high ahead",
       [](LevelPlan& p) { Floor(p, 2, 3, -512); },
       0,
       2560,
       0,
       3000,
       0,
       384,
       0,
       kCollFront,
       {kOldDx, 0, -((3100 & 1023) + 1)}},
      {"drop too deep ahead",
       [](LevelPlan& p) { Floor(p, 2, 3, 512); },
       0,
       2560,
       0,
       3000,
       0,
       384,
       0,
       kCollFront,
       {kOldDx, 0, -((3100 & 1023) + 1)}},
      {"drop allowed while falling",
       [](LevelPlan& p) { Floor(p, 2, 3, 512); },
       0,
       2560,
       0,
       3000,
       0,
       32512,
       0,
       kCollNone,
       {0, 0, 0}},
      // Falling at y -1000 under a ceiling at -1536: the head (top -1762) is
      // 226 into it.
      {"head in the ceiling",
       [](LevelPlan& p) { Ceiling(p, 2, 2, -1536); },
       0,
       2560,
       -1000,
       2560,
       0,
       32512,
       300,
       kCollTop,
       {0, 226, 0}},
      {"ceiling ahead at the limit",
       [](LevelPlan& p) { Ceiling(p, 2, 2, -1536); },
       0,
       2560,
       -1000,
       2560,
       0,
       32512,
       226,
       kCollTopFront,
       {kOldDx, 0, kOldDz}},
      {"ceiling ahead one past the limit",
       [](LevelPlan& p) { Ceiling(p, 2, 2, -1536); },
       0,
       2560,
       -1000,
       2560,
       0,
       32512,
       225,
       kCollFront,
       {kOldDx, 226, 0}},
      {"no room to stand",
       [](LevelPlan& p) { Ceiling(p, 2, 2, -512); },
       0,
       2560,
       0,
       2560,
       0,
       384,
       0,
       kCollClamp,
       {kOldDx, 0, kOldDz}},
      {"inside a wall", nullptr, 0, 500, 0, 2560, 0, 384, 0, kCollFront, {kOldDx, 0, kOldDz}},
  };
  // Each case runs in its own freshly loaded level, so the cases do not affect one another.
  for (const ProbeCase& c : cases) Run(c);
}

// The sector ahead of a player at z 3000 facing +z is (2, 3); its front point
// lies 100 into it (z 3100).
TEST_F(ProbeTest, SteepSlopesAndDeadlyFloorsFollowTheProbeFlags) {
  // Floor rising steeply toward +z: 101 above the feet at the front point.
  const auto rising = [](LevelPlan& p) {
    Floor(p, 2, 3, -1024);
    // The slope is applied on top of the raised base height of -1024 set just above.
    p.SetFloorData(0, 2, 3, {FloorSlope(0, 4)});
  };
  // Floor falling steeply toward +z: 100 below the feet.
  const auto falling = [](LevelPlan& p) { p.SetFloorData(0, 2, 3, {FloorSlope(0, -4)}); };
  const auto deadly = [](LevelPlan& p) {
    // Lowered by 256, within max_drop 384, so only kProbeDeadlyIsPit can make it block.
    Floor(p, 2, 3, 256);
    p.SetFloorData(0, 2, 3, {DeadlyFloor()});
  };
  // The front point is at z 3100, which is 28 into sector 3, so the pushback is -29.
  const int32_t edge = -((3100 & 1023) + 1);
  // Each hazard blocks only under its own flag: a steep rise counts only with kProbeSteepIsWall, a
  // steep fall only with kProbeSteepIsPit, and a deadly floor only with kProbeDeadlyIsPit.
  const ProbeCase cases[] = {
      {"steep rise, no flags", rising, 0, 2560, 0, 3000, 0, 384, 0, kCollNone, {0, 0, 0}},
      {"steep rise as a wall", rising, 0, 2560, 0, 3000, kProbeSteepIsWall, 384, 0, kCollFront, {kOldDx, 0, edge}},
      {"steep rise is no pit", rising, 0, 2560, 0, 3000, kProbeSteepIsPit, 384, 0, kCollNone, {0, 0, 0}},
      {"steep fall, no flags", falling, 0, 2560, 0, 3000, 0, 384, 0, kCollNone, {0, 0, 0}},
      {"steep fall as a pit", falling, 0, 2560, 0, 3000, kProbeSteepIsPit, 384, 0, kCollFront, {kOldDx, 0, edge}},
      {"steep fall is no wall", falling, 0, 2560, 0, 3000, kProbeSteepIsWall, 384, 0, kCollNone, {0, 0, 0}},
      {"deadly floor, no flags", deadly, 0, 2560, 0, 3000, 0, 384, 0, kCollNone, {0, 0, 0}},
      {"deadly floor as a pit", deadly, 0, 2560, 0, 3000, kProbeDeadlyIsPit, 384, 0, kCollFront, {kOldDx, 0, edge}},
  };
  for (const ProbeCase& c : cases) Run(c);
}

TEST_F(ProbeTest, SamplesReportRelativeHeightsTiltAndTrigger) {
  LevelPlan plan = ProbeRoom();
  Floor(plan, 2, 2, 256);
  // One sector carries both a slope and a deadly entry, so a single probe reports tilt, type and
  // trigger at once.
  plan.SetFloorData(0, 2, 2, {FloorSlope(-1, 2), DeadlyFloor()});
  LoadOrFail(plan);
  player_item = &items[0];
  player_item->pose.y = 0;
  CollisionProbe probe;
  probe.radius = 100;
  // All limits are set to extremes so that nothing blocks and only the middle sample's readings
  // are checked.
  probe.max_drop = 32512;
  probe.max_rise = -32512;
  probe.ceiling_limit = 32512;
  ProbeCollision(&probe, 2560, 0, 2560, 0, 762);
  EXPECT_EQ(probe.tilt_x, -1);
  EXPECT_EQ(probe.tilt_z, 2);
  EXPECT_EQ(probe.mid_type, 1);
  ASSERT_NE(probe.trigger, nullptr);
  EXPECT_EQ(*probe.trigger & 0xff, 5);
  // Relative to the probe top: the ceiling at -2048 minus the top at 0 - 762 gives -1286.
  EXPECT_EQ(probe.mid_ceiling, -2048 + 762);
  EXPECT_GT(probe.mid_floor, 256);   // the slope lowers the floor below its base here
  EXPECT_EQ(probe.quadrant, 0);
}

// The quadrants follow adding 0x2000 and keeping the top two bits. For example, 0x1fff + 0x2000 =
// 0x3fff gives 0, 0xdfff becomes 0xffff and gives 3, and 0xe000 wraps past 0xffff back to 0.
TEST_F(ProbeTest, FacingRoundsToTheNearestQuarter) {
  LoadOrFail(ProbeRoom());
  player_item = &items[0];
  const struct {
    uint16_t facing;
    int16_t quadrant;
  } cases[] = {{0x0000, 0}, {0x1fff, 0}, {0x2000, 1}, {0x6000, 2}, {0xa000, 3}, {0xdfff, 3}, {0xe000, 0}};
  for (const auto& c : cases) {
    CollisionProbe probe;
    probe.radius = 100;
    probe.max_drop = 384;
    probe.max_rise = -384;
    // Facings from 0x8000 up are negative as int16_t, but they keep the same bits.
    probe.facing = int16_t(c.facing);
    ProbeCollision(&probe, 2560, 0, 2560, 0, 762);
    EXPECT_EQ(probe.quadrant, c.quadrant) << c.facing;
  }
}

// A coordinate moved forward into a new sector gets -(offset + 1), and one moved backward gets
// 1025 - offset. For -10 from 10: -10 & 1023 is 1014, so the shift is 11 and the result is 1,
// inside sector 0.
TEST_F(ProbeTest, GridEdgeShiftBringsACoordinateOneUnitInsideTheOldSector) {
  const struct {
    int32_t next, old, shift;
  } cases[] = {
      {2100, 2050, 0},                    // same sector
      {2060, 2040, -13},                  // 2060 is 12 into sector 2: back to 2047
      {2040, 2060, 1025 - 2040 % 1024},   // back up to 2049
      {-10, 10, 1025 - (-10 & 1023)},     // negative coordinates use the same grid
  };
  for (const auto& c : cases) EXPECT_EQ(GridEdgeShift(c.next, c.old), c.shift) << c.next << " " << c.old;
}

// A static mesh with the collision box x -100..300, y -512..0, z -50..50
// stands at (2560, 0, 2560) turned by each quarter.
struct StaticCase {
  uint16_t yaw;
  // Each quarter turn swaps and negates the local ranges. At 0x4000 the local z range -50..50
  // becomes x 2510..2610, and the local x range -100..300 becomes z 2260..2660.
  int32_t x_min, x_max, z_min, z_max;   // its box in the world
};

TEST_F(ProbeTest, StaticMeshesBlockWithTheirTurnedBoxes) {
  const StaticCase turns[] = {
      {0x0000, 2460, 2860, 2510, 2610}, {0x4000, 2510, 2610, 2260, 2660}, {0x8000, 2260, 2660, 2510, 2610},
      {0xC000, 2510, 2610, 2460, 2860}, {0x2000, 2460, 2860, 2510, 2610},   // not a quarter turn: the box as it is
  };
  for (const StaticCase& t : turns) {
    LevelPlan plan = ProbeRoom();
    const int16_t mesh = plan.AddMesh(100);
    plan.AddStatic(3, mesh);
    const int16_t box[6] = {-100, 300, -512, 0, -50, 50};
    // The box order is x min, x max, y min, y max, z min, z max, as the layout comment above
    // describes.
    std::copy(box, box + 6, plan.statics.back().object.collision_box);
    // The last value, 3, matches the static number passed to AddStatic.
    plan.rooms[0].statics.push_back({2560, 0, 2560, int16_t(t.yaw), 4096, 3});
    LoadOrFail(plan);
    player_item = &items[0];
    // The middle of the turned box keeps the side cases centred whatever the yaw.
    const int32_t mid_x = (t.x_min + t.x_max) / 2, mid_z = (t.z_min + t.z_max) / 2;
    // Walking in along +z 40 units into the box: blocked ahead, pushed back
    // out along z. From either side 20 units in: pushed out sideways.
    const ProbeCase cases[] = {
        {"ahead", nullptr, 0, mid_x, 0, t.z_min - 60, 0, 384, 0, kCollFront, {kOldDx, 0, -40}},
        {"on the right", nullptr, 0, t.x_min - 80, 0, mid_z, 0, 384, 0, kCollRight, {-20, 0, 0}},
        {"on the left", nullptr, 0, t.x_max + 80, 0, mid_z, 0, 384, 0, kCollLeft, {20, 0, 0}},
        {"just clear", nullptr, 0, t.x_max + 100, 0, mid_z, 0, 384, 0, kCollNone, {0, 0, 0}},
    };
    for (const ProbeCase& c : cases) {
      const CollisionProbe p = Probe(c);
      EXPECT_EQ(p.coll_type, c.coll_type) << t.yaw << " " << c.name;
      EXPECT_EQ(p.shift.x, c.shift.x) << t.yaw << " " << c.name;
      EXPECT_EQ(p.shift.z, c.shift.z) << t.yaw << " " << c.name;
      // hit_static must be set exactly when the case is blocked, and clear in the "just clear"
      // case, where the side point lands exactly on x_max.
      EXPECT_EQ(p.hit_static, c.coll_type != kCollNone) << t.yaw << " " << c.name;
    }
  }
}

TEST_F(ProbeTest, StaticMeshSidesFollowTheQuadrant) {
  // A square box x and z 2360..2760; the player comes 20 units into one side.
  LevelPlan plan = ProbeRoom();
  plan.AddStatic(3, plan.AddMesh(100));
  const int16_t box[6] = {-200, 200, -512, 0, -200, 200};
  std::copy(box, box + 6, plan.statics.back().object.collision_box);
  plan.rooms[0].statics.push_back({2560, 0, 2560, 0, 4096, 3});
  LoadOrFail(plan);
  player_item = &items[0];
  const ProbeCase cases[] = {
      {"+x, box on the left", nullptr, 0x4000, 2560, 0, 2840, 0, 384, 0, kCollRight, {0, 0, 20}},
      {"+x, box on the right", nullptr, 0x4000, 2560, 0, 2280, 0, 384, 0, kCollLeft, {0, 0, -20}},
      {"-z, box on the left", nullptr, int16_t(0x8000), 2840, 0, 2560, 0, 384, 0, kCollRight, {20, 0, 0}},
      {"-x, box on the right", nullptr, int16_t(0xC000), 2560, 0, 2840, 0, 384, 0, kCollLeft, {0, 0, 20}},
      {"+x, box ahead", nullptr, 0x4000, 2280, 0, 2560, 0, 384, 0, kCollFront, {-20, 0, kOldDz}},
  };
  for (const ProbeCase& c : cases) {
    const CollisionProbe p = Probe(c);
    EXPECT_EQ(p.coll_type, c.coll_type) << c.name;
    EXPECT_EQ(p.shift.x, c.shift.x) << c.name;
    EXPECT_EQ(p.shift.z, c.shift.z) << c.name;
  }
}

TEST_F(ProbeTest, StaticsWithoutCollisionAreWalkedThrough) {
  LevelPlan plan = ProbeRoom();
  plan.AddStatic(3, plan.AddMesh(100), kStaticNoCollision);
  plan.rooms[0].statics.push_back({2560, 0, 2560, 0, 4096, 3});
  LoadOrFail(plan);
  player_item = &items[0];
  // The probe stands at the mesh's own position, yet nothing blocks it.
  const CollisionProbe p = Probe({"through", nullptr, 0, 2560, 0, 2560, 0, 384, 0, kCollNone, {0, 0, 0}});
  EXPECT_EQ(p.coll_type, kCollNone);
  EXPECT_EQ(p.hit_static, 0);
}

}   // namespace
