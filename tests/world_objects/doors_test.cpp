// Doors, trapdoors, bridges and animating objects: sector and box bits,
// heights through GetHeight and GetCeiling, and the animating objects'
// stages, frame by frame.
#include <cstring>

#include "kernel/world/camera.h"
#include "kernel/world/flip_map.h"
#include "kernel/world/floor_data.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/random.h"
#include "kernel/world/sectors.h"
#include "kernel/world/triggers.h"
#include "objects/doors.h"
#include "tests/world_objects/objects_fixture.h"

using namespace level_writer;

namespace {

constexpr int16_t kYawWest = -0x4000;

class DoorsTest : public ObjectsTest {
 protected:
  // Rooms 0 and 1 side by side with a doorway at row 1; a door in room 0's
  // last inner column facing into room 0 (its back to the doorway). With
  // `flipped`, both rooms get flipped forms (rooms 2 and 3). Every box is
  // blockable.
  int16_t LoadDoorway(bool flipped) {
    LevelPlan plan;
    plan.AddRoom(0, 0, 4, 3, 0, -2048);
    plan.AddRoom(2048, 0, 4, 3, 0, -2048);
    plan.AddDoorway(0, 1, 1);
    if (flipped) {
      plan.rooms.push_back(plan.rooms[0]);
      plan.rooms.push_back(plan.rooms[1]);
      plan.rooms[0].flipped_room = 2;
      plan.rooms[1].flipped_room = 3;
    }
    AddPlayer(plan, 0, 1, 1);
    AddStateModel(plan, 57, {0, 1});
    const int16_t door = plan.AddItemOnSector(kObjDoorwayFirst, 0, 2, 1);
    plan.items[size_t(door)].yaw = kYawWest;
    plan.AddBoxesUnderWalkableSectors();
    for (Box& b : plan.boxes) b.overlap_index |= kBoxBlockable;
    PreparePlan(plan);
    return door;
  }
  static bool BoxBlocked(const Sector* s) { return boxes[s->box].overlap_index & kBoxBlocked; }
};

TEST_F(DoorsTest, AClosedDoorIsAWallOnBothSidesAndOpeningRestoresTheLoadedSectors) {
  const int16_t door = LoadDoorway(true);
  DoorwayData* d = items[door].data.Get<DoorwayData>();
  ASSERT_NE(d, nullptr);
  // Room 0's portal cell, its flipped twin, room 1's portal cell and its twin.
  const Sector* expected[4] = {SectorOf(0, 3, 1), SectorOf(2, 3, 1), SectorOf(1, 0, 1), SectorOf(3, 0, 1)};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(d->entries[i].sector, expected[i]) << i;
    const Sector* s = expected[i];
    EXPECT_EQ(s->floor_index, 0) << i;
    EXPECT_EQ(s->box, kNoBox) << i;
    EXPECT_EQ(GetHeight(s, 0, 0, 0), kNoFloor) << i;
    EXPECT_EQ(GetCeiling(s, 0, 0, 0), kNoFloor) << i;
    EXPECT_NE(d->entries[i].saved.floor_index, 0) << i;   // the portal, as loaded
  }
  // The boxes either side of the doorway are blocked: room 1's first floor
  // cell (behind room 0's portal) and the door's own cell (behind room 1's).
  EXPECT_TRUE(BoxBlocked(SectorOf(1, 1, 1)));
  EXPECT_TRUE(BoxBlocked(SectorOf(0, 2, 1)));
  EXPECT_FALSE(BoxBlocked(SectorOf(0, 1, 1)));

  // Triggered: the first frame starts the opening animation, the next opens.
  items[door].flags |= kItemCodeBits;
  DoorwayControl(door);
  EXPECT_EQ(items[door].current_state, 1);
  EXPECT_EQ(GetHeight(expected[0], 0, 0, 0), kNoFloor);
  DoorwayControl(door);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(std::memcmp(expected[i], &d->entries[i].saved, sizeof(Sector)), 0) << i;
  EXPECT_FALSE(BoxBlocked(SectorOf(1, 1, 1)));
  EXPECT_FALSE(BoxBlocked(SectorOf(0, 2, 1)));
  int16_t room = 0;
  EXPECT_EQ(FindSector(3 * 1024 + 512, -100, 1536, &room), SectorOf(1, 1, 1));
  EXPECT_EQ(room, 1);   // the doorway leads through again

  // Untriggered: the closing frame shuts it at once when it leaves state 1.
  items[door].flags &= uint16_t(~kItemCodeBits);
  DoorwayControl(door);
  EXPECT_EQ(items[door].current_state, 0);
  DoorwayControl(door);
  EXPECT_EQ(GetHeight(expected[0], 0, 0, 0), kNoFloor);
  EXPECT_TRUE(BoxBlocked(SectorOf(1, 1, 1)));

  // Flipping the map does not open a path: the form swapped in is shut too.
  ToggleFlipRooms();
  room = 0;
  EXPECT_EQ(FindSector(3 * 1024 + 512, -100, 1536, &room)->floor, -127);
}

TEST_F(DoorsTest, ADoorWhoseBlockedCellLiesOffItsRoomsGridTouchesNothingThere) {
  // A door on the grid's edge facing out of it names a cell outside the
  // grid: that entry stays empty, and the room's memory is left alone.
  const int16_t yaws[] = {0, int16_t(-32768), 0x4000, kYawWest};
  const int32_t cells[][2] = {{1, 0}, {1, 2}, {0, 1}, {3, 1}};
  for (int k = 0; k < 4; ++k) {
    ResetLevelTables();
    LevelPlan plan;
    plan.AddRoom(0, 0, 4, 3, 0, -2048, false);
    AddPlayer(plan, 0, 1, 1);
    AddStateModel(plan, 57, {0, 1});
    const int16_t door = plan.AddItemOnSector(kObjDoorwayFirst, 0, int16_t(cells[k][0]), int16_t(cells[k][1]));
    plan.items[size_t(door)].yaw = yaws[k];
    PreparePlan(plan);
    DoorwayData* d = items[door].data.Get<DoorwayData>();
    ASSERT_NE(d, nullptr);
    for (const DoorSectorSave& e : d->entries) EXPECT_EQ(e.sector, nullptr) << k;
    DoorwayControl(door);   // shutting nothing is harmless
  }
}

struct HeightCase {
  const char* what;
  int16_t object;
  int16_t yaw;
  int16_t state;
  int32_t xo, y, zo;   // offsets inside sector (1, 1); y absolute
  int32_t floor, ceiling;
};

TEST_F(DoorsTest, BridgesAndTrapdoorsChangeHeightsThroughTheTriggerThatNamesThem) {
  // Room floor at 1024, ceiling at -2048; the object stands at y = -512.
  const HeightCase cases[] = {
      {"flat bridge, from above", 68, 0, 0, 512, -1000, 512, -512, -2048},
      {"flat bridge, level with it", 68, 0, 0, 512, -512, 512, -512, -2048},
      {"flat bridge, from below", 68, 0, 0, 512, -400, 512, 1024, -256},
      {"gentle tilt, x offset 1 (low end)", 69, 0, 0, 1, -1000, 0, -512 + 255, -2048},
      {"gentle tilt, x offset 1023 (high end)", 69, 0, 0, 1023, -1000, 0, -512, -2048},
      {"gentle tilt, x offset 0 stays at the low end", 69, 0, 0, 0, -1000, 0, -512 + 256, -2048},
      {"gentle tilt, middle, from below", 69, 0, 0, 512, 0, 0, 1024, -512 + 128 + 256},
      {"steep tilt facing +x, z offset 512", 70, 0x4000, 0, 0, -1000, 512, -512 + 256, -2048},
      {"steep tilt facing -z, x offset 100", 70, -32768, 0, 100, -1000, 0, -512 + 50, -2048},
      {"steep tilt facing -x, z offset 0", 70, kYawWest, 0, 0, -1000, 0, -512 + 512, -2048},
  };
  for (const HeightCase& c : cases) {
    ResetLevelTables();
    LevelPlan plan;
    plan.AddRoom(0, 0, 3, 3, 1024, -2048, false);
    AddPlayer(plan, 0, 0, 0);
    plan.AddSprites(c.object, 1);
    const int16_t n = plan.AddItem(c.object, 0, 1536, -512, 1536);
    plan.items[size_t(n)].yaw = c.yaw;
    plan.SetFloorData(0, 1, 1, {Trigger(kTriggerPlain, 0, {level_writer::TriggerAction(kActionObject, n)})});
    PreparePlan(plan);
    const Sector* s = SectorOf(0, 1, 1);
    EXPECT_EQ(GetHeight(s, 1024 + c.xo, c.y, 1024 + c.zo), c.floor) << c.what;
    EXPECT_EQ(GetCeiling(s, 1024 + c.xo, c.y, 1024 + c.zo), c.ceiling) << c.what;
  }
}

TEST_F(DoorsTest, ATrapdoorHoldsUpItsTwoCellsOnlyWhileClosed) {
  LevelPlan plan;
  plan.AddRoom(0, 0, 5, 5, 1024, -2048, false);
  AddPlayer(plan, 0, 0, 0);
  AddStateModel(plan, 41, {0, 1});
  const int16_t trap = plan.AddItem(kObjFlapDoor, 0, 2 * 1024 + 512, 0, 3 * 1024 + 512);   // cell (2, 3), yaw 0
  PreparePlan(plan);
  Item* t = &items[trap];
  struct Point {
    int32_t cx, cz, y;
    bool held;
  } points[] = {
      {2, 2, -10, true},  {2, 1, 0, true},   // z - 1 and z - 2; level with it counts as on it
      {2, 0, -10, false}, {2, 3, -10, false}, {1, 2, -10, false}, {2, 2, 1, false},
  };
  for (int16_t state : {1, 0}) {
    t->current_state = state;
    for (const Point& p : points) {
      int16_t h = 1024, c = -2048;
      FlapDoorFloor(t, p.cx * 1024 + 10, p.y, p.cz * 1024 + 10, &h);
      EXPECT_EQ(h, state == 1 && p.held ? 0 : 1024) << state << " " << p.cx << "," << p.cz;
      FlapDoorCeiling(t, p.cx * 1024 + 10, 500, p.cz * 1024 + 10, &c);
      const bool on = p.cz == 2 || p.cz == 1 ? p.cx == 2 : false;
      EXPECT_EQ(c, state == 1 && on ? 256 : -2048) << state << " " << p.cx << "," << p.cz;
    }
  }
  t->pose.yaw = 0x2000;   // a trapdoor off the axes covers nothing
  t->current_state = 1;
  int16_t h = 1024;
  FlapDoorFloor(t, 2 * 1024 + 10, -10, 2 * 1024 + 10, &h);
  EXPECT_EQ(h, 1024);
}

// ---- Animating objects ----

class AnimatingTest : public ObjectsTest {
 protected:
  int16_t LoadObject(int16_t object, std::vector<int16_t> states, int16_t frames = 4) {
    LevelPlan plan;
    plan.AddRoom(0, 0, 4, 4, 0, -2048, false);
    AddPlayer(plan, 0, 1, 1);
    AddStateModel(plan, object, std::move(states), frames);
    const int16_t n = plan.AddItemOnSector(object, 0, 2, 2);
    PreparePlan(plan);
    return n;
  }
};

TEST_F(AnimatingTest, OneShotRunsItsStagesAndIsRemovedInTheLast) {
  const int16_t n = LoadObject(182, {1, 2, 3});
  ActivateItem(n);
  std::vector<int16_t> states;
  for (int f = 0; f < 2; ++f) {
    OneShotAnimControl(n);
    states.push_back(items[n].current_state);
  }
  EXPECT_EQ(states, (std::vector<int16_t>{2, 3}));
  EXPECT_TRUE(items[n].status & kStatusOnActiveList);
  OneShotAnimControl(n);   // the item is gone: off the room's list
  EXPECT_NE(rooms[0].first_item, n);
  for (int16_t i = rooms[0].first_item; i >= 0; i = items[i].next_item) EXPECT_NE(i, n);
}

TEST_F(AnimatingTest, CollapseAdvancesOneStagePerTriggerAndFlipsTheMapAtTheEnd) {
  const int16_t n = LoadObject(162, {0, 1, 2, 3, 4});
  struct Step {
    bool trigger;
    int16_t state_after;
  } steps[] = {{false, 0}, {true, 1}, {false, 1}, {true, 2}, {true, 3}, {true, 3}};
  for (const Step& s : steps) {
    if (s.trigger) items[n].flags |= kItemCodeBits | kItemReverse;
    CollapseControl(n);
    EXPECT_EQ(items[n].current_state, s.state_after);
    EXPECT_EQ(items[n].flags, s.trigger ? 0 : items[n].flags);   // the whole word cleared
  }
  EXPECT_EQ(items[n].goal_state, 3);   // triggered in state 3: no new goal
  items[n].current_state = 4;
  EXPECT_EQ(rooms_flipped, 0);
  CollapseControl(n);
  EXPECT_EQ(rooms_flipped, 1);
  EXPECT_EQ(flip_switches[3] & kItemCodeBits, kItemCodeBits);
  for (int16_t i = rooms[0].first_item; i >= 0; i = items[i].next_item) EXPECT_NE(i, n);
}

TEST_F(AnimatingTest, TriggeredAnimationFollowsItsTriggerAndMovesToTheRoomItEndsIn) {
  LevelPlan plan;
  plan.AddRoom(0, 0, 4, 4, 0, -2048);
  plan.AddRoom(2048, 0, 4, 4, 0, -2048);
  plan.AddDoorway(0, 1, 1);
  AddPlayer(plan, 0, 1, 1);
  AddStateModel(plan, 74, {0, 1});
  const int16_t n = plan.AddItemOnSector(kObjTriggeredAnimFirst, 0, 2, 1);
  PreparePlan(plan);
  TriggeredAnimControl(n);
  EXPECT_EQ(items[n].current_state, 0);
  items[n].flags |= kItemCodeBits;
  TriggeredAnimControl(n);
  EXPECT_EQ(items[n].current_state, 1);
  items[n].pose.x = 3 * 1024 + 512;   // carried past the doorway
  TriggeredAnimControl(n);
  EXPECT_EQ(items[n].room, 1);
  EXPECT_EQ(rooms[1].first_item, n);
}

TEST_F(AnimatingTest, ABreakableFiresTheHeavyTriggerUnderItAndSmokesForNinetyFrames) {
  LevelPlan plan;
  plan.AddRoom(0, 0, 4, 4, 0, -2048, false);
  AddPlayer(plan, 0, 1, 1);
  AddStateModel(plan, 145, {0});
  AddStateModel(plan, 57, {0, 1});
  plan.AddSprites(kObjSmoke, 4);
  const int16_t n = plan.AddItemOnSector(kObjBreakable, 0, 2, 2);
  const int16_t door = plan.AddItemOnSector(kObjDoorwayFirst, 0, 1, 2);
  plan.SetFloorData(0, 2, 2, {Trigger(kTriggerHeavy, 0x3e00, {level_writer::TriggerAction(kActionObject, door)})});
  PreparePlan(plan);
  ActivateItem(n);
  BreakableControl(n);   // hit points above 0: it only animates
  EXPECT_EQ(breakable_frames, 0);
  EXPECT_EQ(EffectsOf(151), 0);

  items[n].hit_points = 0;
  const int32_t sounds_from = sound_request_count;
  BreakableControl(n);
  EXPECT_EQ(items[n].hit_points, -16384);
  EXPECT_EQ(GetItemStatus(items[n]), kItemInvisible);
  EXPECT_EQ(items[door].flags & kItemCodeBits, kItemCodeBits);   // the heavy trigger fired
  EXPECT_EQ(GetItemStatus(items[door]), kItemActive);
  for (int16_t i = rooms[0].first_item; i >= 0; i = items[i].next_item) EXPECT_NE(i, n);
  EXPECT_EQ(camera_state.bounce, -200);
  EXPECT_EQ(EffectsOf(151), 1);
  for (int f = 1; f < 90; ++f) BreakableControl(n);
  EXPECT_EQ(EffectsOf(151), 9);   // frames 0, 10, ... 80
  EXPECT_EQ(SoundsPlayed(104, sounds_from), 9);
  EXPECT_EQ(breakable_frames, 90);
  EXPECT_FALSE(items[n].status & kStatusOnActiveList);
  for (int16_t e = active_effect_head; e >= 0; e = Effects_Array[e].next_active) {
    const Effect& fx = Effects_Array[e];
    EXPECT_LE(std::abs(fx.pose.x - items[n].pose.x), 512);
    EXPECT_LE(std::abs(fx.pose.y - (items[n].pose.y - 500)), 64);
  }
}

TEST_F(AnimatingTest, RumbleShakesByItsTwoRandomStreamsWhileTriggered) {
  const int16_t n = LoadObject(183, {0});
  RumbleControl(n);
  EXPECT_EQ(camera_state.bounce, 0);   // untriggered: nothing
  items[n].flags |= kItemCodeBits;
  // Replay both streams to know what each frame should do.
  SeedVisualRandom(1234);
  SeedLogicRandom(99);
  std::vector<int32_t> expected;
  for (int f = 0; f < 400; ++f) {
    if (NextVisualRandom() < 256) expected.push_back(-150);
    else expected.push_back(NextLogicRandom() < 1024 ? 50 : 0);
  }
  SeedVisualRandom(1234);
  SeedLogicRandom(99);
  int32_t big = 0, small = 0;
  const int32_t from = sound_request_count;
  for (int f = 0; f < 400; ++f) {
    camera_state.bounce = 0;
    RumbleControl(n);
    ASSERT_EQ(camera_state.bounce, expected[size_t(f)]) << f;
    big += expected[size_t(f)] == -150;
    small += expected[size_t(f)] == 50;
  }
  EXPECT_GT(big + small, 0);
  EXPECT_EQ(SoundsPlayed(147, from), big);
  EXPECT_EQ(SoundsPlayed(70, from), small);
}

}   // namespace
