// The box search over writer-made box graphs: the via chain growing a few
// boxes a frame, blocked boxes, PlanStep's goals and results, the box
// tests and ChooseAttitude's moods.
#include "kernel/world/level.h"
#include "tests/creatures/creature_fixture.h"

namespace {

using creature_kit::Box1;
using creature_kit::BoxSpec;

class BoxSearchTest : public CreatureTest {
 protected:
  // A corridor of `count` boxes of one sector each along z (x 1024..2048),
  // box i at sector row i + 1; a pouncer in box 0 facing +z; the player in
  // the last box. Returns the pouncer's record.
  CreatureData* Corridor(int16_t count) {
    level_writer::LevelPlan plan = CreatureRoom(3, int16_t(count + 2), {kObjPouncer});
    std::vector<BoxSpec> specs;
    for (int16_t i = 0; i < count; ++i) {
      std::vector<uint16_t> n;
      if (i > 0) n.push_back(uint16_t(i - 1));
      if (i + 1 < count) n.push_back(uint16_t(i + 1));
      specs.push_back(Box1(1024, 2048, 1024 * (i + 1), 1024 * (i + 2), 0, n));
    }
    creature_kit::SetBoxes(plan, specs);
    creature_kit::AssignSectorBoxes(plan, 0);
    creature_ = plan.AddItemOnSector(kObjPouncer, 0, 1, 1);
    Start(plan, 1536, 1024 * count + 512);
    return Wake(creature_);
  }
  // A 3 x 2 grid of boxes (x 1024..4096, z 1024..3072): row 0 boxes 0-2,
  // row 1 boxes 3-5, each joined to its side and front neighbours; box 1
  // carries `middle_bits`.
  CreatureData* Grid(uint16_t middle_bits, int16_t object = kObjPouncer) {
    level_writer::LevelPlan plan = CreatureRoom(5, 4, {object});
    std::vector<BoxSpec> specs;
    const std::vector<std::vector<uint16_t>> n = {{1, 3}, {0, 2, 4}, {1, 5}, {0, 4}, {3, 1, 5}, {4, 2}};
    for (int16_t i = 0; i < 6; ++i) {
      const int32_t sx = i % 3, sz = i / 3;
      specs.push_back(Box1(1024 * (sx + 1), 1024 * (sx + 2), 1024 * (sz + 1), 1024 * (sz + 2), 0, n[size_t(i)], 1,
                           i == 1 ? middle_bits : 0));
    }
    creature_kit::SetBoxes(plan, specs);
    creature_kit::AssignSectorBoxes(plan, 0);
    creature_ = plan.AddItemOnSector(object, 0, 1, 1);
    Start(plan, 3 * 1024 + 512, 1536);
    return Wake(creature_);
  }
  Item& C() { return items[creature_]; }
  int16_t creature_ = -1;
};

TEST_F(BoxSearchTest, TheViaChainGrowsFiveBoxesAFrameFromTheTarget) {
  CreatureData* c = Corridor(12);
  LOT& s = c->search;
  C().box = 0;
  s.required_box = 11;
  s.target_x = 1536;
  s.target_z = 12 * 1024 + 512;
  s.target_y = 0;
  Vector3 goal;
  // Frame 1: boxes 11 back to 6 are reached; box 0 has no way yet, so the
  // goal is a point in its own box.
  EXPECT_EQ(PlanStep(&goal, &C(), &s), kStepLastBox);
  EXPECT_EQ(s.target_box, 11);
  for (int b = 6; b <= 10; ++b) EXPECT_EQ(s.nodes[b].via, b + 1) << b;
  EXPECT_EQ(s.nodes[5].via, -1);
  EXPECT_GE(goal.z, 1024 + 512);
  EXPECT_LE(goal.z, 2048 - 512);
  // Frame 2: down to box 1.
  EXPECT_EQ(PlanStep(&goal, &C(), &s), kStepLastBox);
  EXPECT_EQ(s.nodes[1].via, 2);
  EXPECT_EQ(s.nodes[0].via, -1);
  // Frame 3: the whole way; straight along z the goal is the target.
  EXPECT_EQ(PlanStep(&goal, &C(), &s), kStepOnWay);
  EXPECT_EQ(s.nodes[0].via, 1);
  EXPECT_EQ(goal.z, 12 * 1024 + 512);
  EXPECT_EQ(goal.x, 1536);
  // The search keeps its number while the wanted box stays the same.
  const uint16_t stamp = s.search_stamp;
  PlanStep(&goal, &C(), &s);
  EXPECT_EQ(s.search_stamp, stamp);
}

TEST_F(BoxSearchTest, ACornerThatTheWindowCannotPassStopsTheGoalBeforeIt) {
  CreatureData* c = Grid(0);
  LOT& s = c->search;
  C().box = 0;
  C().pose.x = 1536;
  C().pose.z = 1536;
  // A hand-made chain 0 -> 3 -> 4 with the target in box 4: forward along
  // z into box 3, then sideways.
  s.target_box = s.required_box = 4;
  s.nodes[0].via = 3;
  s.nodes[3].via = 4;
  s.target_x = 2560;
  s.target_z = 2560;
  Vector3 goal;
  EXPECT_EQ(PlanStep(&goal, &C(), &s), kStepCorner);
  EXPECT_EQ(goal.z, 2048 + 512);   // into box 3
  EXPECT_EQ(goal.x, 2048 - 512);   // the window's far x edge less 512
}

TEST_F(BoxSearchTest, BlockedBoxesAreSteppedAroundAndMarkWhatLiesOnlyBehindThem) {
  CreatureData* c = Grid(kBoxBlocked);
  LOT& s = c->search;
  C().box = 0;
  s.required_box = 2;
  RefreshBoxSearch(&s, 40);
  // The way from box 0 goes round through the back row.
  EXPECT_EQ(s.nodes[0].via, 3);
  EXPECT_EQ(s.nodes[3].via, 4);
  EXPECT_EQ(s.nodes[4].via, 5);
  EXPECT_EQ(s.nodes[5].via, 2);
  EXPECT_EQ(s.nodes[1].stamp, s.search_stamp | kStampBlocked);
  EXPECT_EQ(s.nodes[0].stamp, s.search_stamp);
  EXPECT_EQ(s.head, -1);
  EXPECT_EQ(ExpandBoxSearch(&s, 1), 0);   // nothing left open
}

TEST_F(BoxSearchTest, ATargetOnlyBeyondABlockedBoxMarksTheCreaturesBoxAndDropsItsWish) {
  CreatureData* c = Corridor(3);
  LOT& s = c->search;
  // Block the middle box of the corridor in the loaded level.
  boxes[1].overlap_index |= kBoxBlocked;
  C().box = 0;
  s.required_box = 2;
  RefreshBoxSearch(&s, 5);
  EXPECT_EQ(s.nodes[1].stamp, s.search_stamp | kStampBlocked);
  EXPECT_EQ(s.nodes[0].stamp, s.search_stamp | kStampBlocked);
  EXPECT_EQ(s.nodes[0].via, -1);
  Vector3 goal;
  EXPECT_EQ(PlanStep(&goal, &C(), &s), kStepLastBox);
  // The creature's own box carries the blocked mark: it drops its wish.
  CreatureView v;
  ObservePlayer(&C(), &v);
  EXPECT_EQ(v.player_zone, 1);
  c->attitude = kAttitudeWander;
  player_item->hit_points = 0;   // no new wish from hunting her
  ChooseAttitude(&C(), &v, 1);
  EXPECT_NE(c->search.required_box, 2);
  // The player's zone carries the blocked bit when her box is blocked.
  boxes[2].overlap_index |= kBoxBlocked;
  ObservePlayer(&C(), &v);
  EXPECT_EQ(v.player_zone, 1 | kZoneBlocked);
}

TEST_F(BoxSearchTest, ACreatureWithoutABoxPlansNothing) {
  CreatureData* c = Corridor(3);
  C().pose.x = 0;   // in the wall column, a sector without a box
  CreatureView v;
  ObservePlayer(&C(), &v);
  EXPECT_EQ(C().box, -1);
  EXPECT_EQ(v.zone, kNoZone);
  Vector3 goal;
  EXPECT_EQ(PlanStep(&goal, &C(), &c->search), kStepLastBox);
  EXPECT_EQ(goal.x, 0);
  EXPECT_EQ(goal.z, C().pose.z);
}

TEST_F(BoxSearchTest, TheSearchNumberStartsCleanWhenItRunsOut) {
  CreatureData* c = Corridor(3);
  LOT& s = c->search;
  s.search_stamp = 0x7fff;
  s.nodes[1].stamp = 0x7ffe;
  s.required_box = 2;
  RefreshBoxSearch(&s, 5);
  EXPECT_EQ(s.search_stamp, 1);
  EXPECT_EQ(s.nodes[2].stamp, 1);   // never the blocked bit
  EXPECT_EQ(s.nodes[1].stamp, 1);   // the old, higher number did not outrank it
  EXPECT_EQ(s.nodes[1].via, 2);
  EXPECT_EQ(s.nodes[0].via, 1);
}

TEST_F(BoxSearchTest, ANewTargetEqualToTheLastTailOfAnEmptiedSearchStillStarts) {
  CreatureData* c = Corridor(3);
  LOT& s = c->search;
  C().box = 0;
  // A search from box 0 runs out with box 2 last appended.
  s.required_box = 0;
  RefreshBoxSearch(&s, 10);
  EXPECT_EQ(s.head, -1);
  // Now box 2 is wanted: its search starts and reaches box 0.
  s.required_box = 2;
  RefreshBoxSearch(&s, 10);
  EXPECT_EQ(s.nodes[1].via, 2);
  EXPECT_EQ(s.nodes[0].via, 1);
}

TEST_F(BoxSearchTest, AViaLoopEndsTheWalkInsteadOfRunningForEver) {
  CreatureData* c = Corridor(3);
  LOT& s = c->search;
  C().box = 0;
  s.target_box = s.required_box = 2;
  s.nodes[0].via = 1;
  s.nodes[1].via = 0;   // damaged: the chain never reaches the target
  Vector3 goal;
  EXPECT_EQ(PlanStep(&goal, &C(), &s), kStepLastBox);
}

TEST_F(BoxSearchTest, UsableAmbushAndRetreatBoxes) {
  ASSERT_NE(Grid(0), nullptr);
  C().pose.x = 1536;
  C().pose.z = 1536;
  // Usable: same zone, not blocked, the creature not strictly inside.
  EXPECT_EQ(IsUsableBox(&C(), 1, 0), 0);   // it stands inside box 0
  EXPECT_EQ(IsUsableBox(&C(), 1, 4), 1);
  EXPECT_EQ(IsUsableBox(&C(), 2, 4), 0);   // another zone
  boxes[4].overlap_index |= kBoxBlocked;
  EXPECT_EQ(IsUsableBox(&C(), 1, 4), 0);
  boxes[4].overlap_index &= uint16_t(~kBoxBlocked);
  C().pose.x = 2048;   // on box 1's edge: not strictly inside
  EXPECT_EQ(IsUsableBox(&C(), 1, 1), 1);
  C().pose.x = 1536;

  // Ambush: the player at the centre of box 4 facing +z (quadrant 2).
  player_item->pose.x = 2560;
  player_item->pose.z = 2560;
  player_item->pose.yaw = 0;
  struct Row {
    int32_t box;
    int16_t yaw;
    int32_t want;
  } rows[] = {
      {2, 0, 1},        // behind her on the right (quadrant 3)
      {0, 0, 1},        // behind her on the left
      {0, -32768, 0},   // she faces it
      {5, 0, 1},        // beside her (dz 0): quadrant 3
  };
  for (const Row& r : rows) {
    player_item->pose.yaw = r.yaw;
    EXPECT_EQ(IsAmbushBox(&C(), r.box), r.want) << r.box << " " << r.yaw;
  }
  player_item->pose.x = 2560 + 7000;   // every box farther than 3072 along x
  EXPECT_EQ(IsAmbushBox(&C(), 5), 0);
  // Retreat: nothing within 5119 of her on both axes.
  player_item->pose.x = 2560;
  EXPECT_EQ(IsRetreatBox(&C(), 0), 0);
  player_item->pose.x = 9000;
  player_item->pose.z = 9000;
  EXPECT_EQ(IsRetreatBox(&C(), 0), 1);   // same side as the creature
  C().pose.x = 20000;
  C().pose.z = 20000;
  EXPECT_EQ(IsRetreatBox(&C(), 0), 0);   // on her far side along both axes
}

TEST_F(BoxSearchTest, MoodsFromZoneViolenceHitsAndThePlayersDeath) {
  CreatureData* c = Grid(0);
  struct Row {
    uint8_t from;
    int32_t violent;
    bool same;
    bool hit;
    int64_t distance;
    bool player_dead;
    int32_t random;
    uint8_t want;
  } rows[] = {
      {kAttitudeWander, 1, true, false, 100000000, false, 0, kAttitudeHunt},
      {kAttitudeHunt, 1, false, false, 0, false, 0, kAttitudeWander},
      {kAttitudeWander, 1, false, true, 0, false, 0, kAttitudeFlee},
      {kAttitudeFlee, 1, true, false, 0, false, 0, kAttitudeHunt},
      {kAttitudeHunt, 1, true, false, 0, true, 0, kAttitudeWander},
      {kAttitudeWander, 0, true, false, 9437183, false, 30000, kAttitudeHunt},
      {kAttitudeWander, 0, true, false, 9437184, false, 30000, kAttitudeProwl},
      {kAttitudeHunt, 0, true, true, 0, false, 2047, kAttitudeFlee},
      {kAttitudeHunt, 0, true, true, 0, false, 2048, kAttitudeHunt},
      {kAttitudeHunt, 0, false, false, 0, false, 0, kAttitudeWander},
      {kAttitudeFlee, 0, true, false, 0, false, 255, kAttitudeProwl},
      {kAttitudeFlee, 0, true, false, 0, false, 256, kAttitudeFlee},
  };
  for (const Row& r : rows) {
    c->attitude = r.from;
    c->search.required_box = -1;
    C().status = uint16_t(r.hit ? (C().status | kStatusHit) : (C().status & ~kStatusHit));
    player_item->hit_points = r.player_dead ? 0 : 1000;
    // Far from every box: no box is an ambush, so the mood rule alone decides.
    player_item->pose.x = 60000;
    CreatureView v;
    v.zone = 1;
    v.player_zone = r.same ? 1 : 2;
    v.distance_sq = r.distance;
    C().box = 0;
    ForceNextRandom(r.random);
    ChooseAttitude(&C(), &v, r.violent);
    EXPECT_EQ(c->attitude, r.want) << int(r.from) << " " << r.violent << " " << r.same << " " << r.random;
  }
}

}   // namespace
