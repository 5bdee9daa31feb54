// Creature slots: binding, release, eviction of the farthest creature by
// the camera measure, the fatal count mismatch, the LOT reset and the zone
// list over both flip sets.
#include "kernel/world/camera.h"
#include "kernel/world/floor_data.h"
#include "tests/creatures/creature_fixture.h"

namespace {

class SlotsTest : public CreatureTest {
 protected:
  // Nine leapers along x in a 14 x 3 room (one per sector from sector 1),
  // the player at the far end; returns their item numbers.
  std::vector<int16_t> NineLeapers() {
    level_writer::LevelPlan plan = CreatureRoom(14, 3, {kObjLeaper});
    std::vector<int16_t> n;
    for (int16_t i = 0; i < 9; ++i) n.push_back(plan.AddItemOnSector(kObjLeaper, 0, int16_t(1 + i), 1));
    Start(plan, 12 * 1024 + 512, 1536);
    camera_state.pos = RoomPoint{0, 0, 1536, 0};
    return n;
  }
};

TEST_F(SlotsTest, EightSlotsFillInOrderAndTheNinthEvictsTheFarthestOnlyWhenNearer) {
  const std::vector<int16_t> n = NineLeapers();
  for (int i = 0; i < 8; ++i) {
    ASSERT_EQ(UnpauseBaddie(n[size_t(i)], 1), 1);
    EXPECT_EQ(creature_slots[i].item_number, n[size_t(i)]);
  }
  EXPECT_EQ(active_creature_count, 8);
  EXPECT_EQ(UnpauseBaddie(n[0], 0), 1);   // already holds one
  EXPECT_EQ(active_creature_count, 8);

  // The ninth lies farthest from the camera (at x 0): it stays paused.
  SetItemStatus(&items[n[8]], kItemInvisible);
  EXPECT_EQ(UnpauseBaddie(n[8], 0), 0);
  EXPECT_EQ(CreatureOf(&items[n[8]]), nullptr);

  // The camera moves to the far end: now the ninth is the nearest and the
  // first leaper the farthest; it gives up slot 0 and waits, invisible.
  camera_state.pos = RoomPoint{13 * 1024, 0, 1536, 0};
  EXPECT_EQ(UnpauseBaddie(n[8], 0), 1);
  EXPECT_EQ(creature_slots[0].item_number, n[8]);
  EXPECT_EQ(CreatureOf(&items[n[8]]), &creature_slots[0]);
  EXPECT_EQ(CreatureOf(&items[n[0]]), nullptr);
  EXPECT_EQ(GetItemStatus(items[n[0]]), kItemInvisible);
  EXPECT_EQ(active_creature_count, 8);

  // The evicted one asks again from its control routine: it is now the
  // farthest itself and stays paused, doing nothing.
  const Pose before = items[n[0]].pose;
  LeaperControl(n[0]);
  EXPECT_EQ(GetItemStatus(items[n[0]]), kItemInvisible);
  EXPECT_EQ(items[n[0]].pose.x, before.x);
}

TEST_F(SlotsTest, TiesEvictTheLowerSlotAndForceEvictsEvenANearerCreature) {
  const std::vector<int16_t> n = NineLeapers();
  for (int i = 0; i < 8; ++i) UnpauseBaddie(n[size_t(i)], 1);
  // Slots 2 and 5 at the same greatest distance from the camera.
  camera_state.pos = RoomPoint{items[n[8]].pose.x, 0, 1536, 0};
  items[n[2]].pose.z = items[n[5]].pose.z = 1536;
  items[n[2]].pose.x = items[n[8]].pose.x - 20000;
  items[n[5]].pose.x = items[n[8]].pose.x + 20000;
  EXPECT_EQ(UnpauseBaddie(n[8], 0), 1);
  EXPECT_EQ(creature_slots[2].item_number, n[8]);
  EXPECT_EQ(CreatureOf(&items[n[5]]), &creature_slots[5]);

  // Forced (a trigger, a loaded game): the candidate far away still takes
  // the slot of the farthest slotted creature.
  items[n[2]].pose.x = 2000000;
  camera_state.pos = RoomPoint{0, 0, 0, 0};
  EXPECT_EQ(UnpauseBaddie(n[2], 0), 0);
  EXPECT_EQ(UnpauseBaddie(n[2], 1), 1);
  EXPECT_EQ(creature_slots[5].item_number, n[2]);
}

TEST_F(SlotsTest, BindingSetsTheRecordAndTheObjectsSearchAndReleaseFreesIt) {
  level_writer::LevelPlan plan = CreatureRoom(6, 3, {kObjLeaper, kObjGiant, kObjSmallFlyer, kObjPouncer});
  const int16_t leaper = plan.AddItemOnSector(kObjLeaper, 0, 1, 1);
  const int16_t giant = plan.AddItemOnSector(kObjGiant, 0, 2, 1);
  const int16_t flyer = plan.AddItemOnSector(kObjSmallFlyer, 0, 3, 1);
  const int16_t pouncer = plan.AddItemOnSector(kObjPouncer, 0, 4, 1);
  Start(plan, 1536, 1536);
  struct Row {
    int16_t item;
    int16_t step, drop, fly;
    uint16_t mask;
  } rows[] = {
      {leaper, 256, -1024, 0, 0x4000},
      {giant, 256, -256, 0, 0x8000},
      {flyer, 20480, -20480, 16, 0x4000},
      {pouncer, 256, -256, 0, 0x4000},
  };
  for (const Row& r : rows) {
    CreatureData* c = Wake(r.item);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->item_number, r.item);
    EXPECT_EQ(c->attitude, kAttitudeWander);
    EXPECT_EQ(c->turn_limit, 182);
    EXPECT_EQ(c->search.step, r.step);
    EXPECT_EQ(c->search.drop, r.drop);
    EXPECT_EQ(c->search.fly, r.fly);
    EXPECT_EQ(c->search.blocked_mask, r.mask);
    EXPECT_EQ(c->search.target_box, -1);
    EXPECT_EQ(c->search.head, -1);
    EXPECT_EQ(items[r.item].box, ItemBoxOf(items[r.item]));
    EXPECT_GT(c->search.zone_count, 0);
  }
  EXPECT_EQ(active_creature_count, 4);
  CreatureSaveFields saved;
  CreatureOf(&items[giant])->flags = 7;
  ASSERT_EQ(GetCreatureSaveFields(giant, &saved), 1);
  EXPECT_EQ(saved.creature_flags, 7);
  ReleaseCreatureSlot(giant);
  EXPECT_EQ(CreatureOf(&items[giant]), nullptr);
  EXPECT_EQ(creature_slots[1].item_number, -1);
  EXPECT_EQ(active_creature_count, 3);
  EXPECT_EQ(GetCreatureSaveFields(giant, &saved), 0);
  ReleaseCreatureSlot(giant);   // no record: nothing more happens
  EXPECT_EQ(active_creature_count, 3);
}

TEST_F(SlotsTest, ACountBelowEightWithNoFreeSlotEndsTheProgram) {
  const std::vector<int16_t> n = NineLeapers();
  for (int i = 0; i < 8; ++i) UnpauseBaddie(n[size_t(i)], 1);
  active_creature_count = 7;
  const std::string text = FatalText([&] { UnpauseBaddie(n[8], 0); });
  EXPECT_NE(text.find("\nUnpauseBaddie() grimmer!\n"), std::string::npos) << text;
}

TEST_F(SlotsTest, TheZoneListCoversTheBoxesOfBothFlipMaps) {
  level_writer::LevelPlan plan = CreatureRoom(6, 3, {kObjPouncer});
  // Boxes 0-3 along x; in the normal map 0 and 1 share zone 1, in the
  // flipped map 0 and 2 share zone 5; box 3 is never with box 0.
  using creature_kit::BoxSpec;
  std::vector<BoxSpec> specs;
  const int16_t normal[4] = {1, 1, 2, 3}, flipped[4] = {5, 6, 5, 7};
  for (int i = 0; i < 4; ++i) {
    BoxSpec s{1024 * (i + 1), 1024 * (i + 2), 1024, 2048, 0, {}, {}, 0};
    if (i > 0) s.neighbours.push_back(uint16_t(i - 1));
    if (i < 3) s.neighbours.push_back(uint16_t(i + 1));
    for (int t = 0; t < 3; ++t) {
      s.zone[0][t] = normal[i];
      s.zone[1][t] = flipped[i];
    }
    specs.push_back(s);
  }
  creature_kit::SetBoxes(plan, specs);
  creature_kit::AssignSectorBoxes(plan, 0);
  const int16_t pouncer = plan.AddItemOnSector(kObjPouncer, 0, 1, 1);
  Start(plan, 4 * 1024 + 512, 1536);
  const CreatureData* c = Wake(pouncer);
  ASSERT_EQ(c->search.zone_count, 3);
  EXPECT_EQ(c->search.nodes[0].zone_box, 0);
  EXPECT_EQ(c->search.nodes[1].zone_box, 1);
  EXPECT_EQ(c->search.nodes[2].zone_box, 2);

  // ResetLot clears the search and keeps the zone list.
  LOT& search = CreatureOf(&items[pouncer])->search;
  search.nodes[1].via = 3;
  search.nodes[1].stamp = 9;
  search.head = 2;
  ResetLot(&search);
  EXPECT_EQ(search.nodes[1].via, -1);
  EXPECT_EQ(search.nodes[1].stamp, 0);
  EXPECT_EQ(search.head, -1);
  EXPECT_EQ(search.nodes[1].zone_box, 1);
  // The zone a creature reads follows the flip state.
  EXPECT_EQ(ZoneOf(search, 2), 2);
  rooms_flipped = 1;
  EXPECT_EQ(ZoneOf(search, 2), 5);
  rooms_flipped = 0;
  EXPECT_EQ(ZoneOf(search, -1), kNoZone);
}

}   // namespace
