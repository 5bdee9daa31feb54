// One frame's decision of every armed enemy, a table per enemy: (state,
// attitude, distance, ahead, line of fire, touch bits, random draws, flags)
// to (goal and required state, damage to Vessa, blood, muzzle flashes,
// ricochets, flags, turn limit), and each one's death row with its drops
// through its control routine.
#include <string>

#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "tests/creatures/armed_fixture.h"

namespace {

using Draws = std::vector<std::pair<int32_t, int32_t>>;

// A single decision row: the fields before `goal` set up the frame, and `goal` and the fields
// after it are the expected outcome. Defaults give a far target, a clear line of fire and the
// highest random draw.
struct Row {
  int16_t state;
  uint8_t mood = W;
  int64_t distance = Sq(8000);
  int32_t ahead = 0;
  int32_t in_reach = 0;
  uint32_t touch = 0;
  // Used only when `draws` is empty; otherwise the draws are seeded in order.
  int32_t random = 32767;   // the first draw, when `draws` is empty
  Draws draws = {};
  bool wall = false;   // the line of fire is cut
  int16_t required = 0;
  int16_t flags = 0;
  // Passed into the frame by DecisionFrame. The biter rows show 8189 and 8190 leading to different
  // outcomes.
  int16_t bearing = 0;
  bool same_zone = false;
  // what follows
  int16_t goal = -1;             // -1: unchanged
  // -1 leaves the expected value at the row's `required`.
  int16_t required_after = -1;   // -1: unchanged
  int32_t damage = 0;
  int32_t blood = 0;
  int32_t flashes = 0;
  int32_t ricochets = 0;
  int16_t flags_after = -1;   // -1: unchanged
  // -1 expects the value 1 that Run writes before each row.
  int16_t turn_limit = -1;    // -1: unchanged
  // Compared as int16_t after subtracting 16384, so a quarter turn either way gives -16384 or
  // 16384 without overflow trouble.
  int16_t yaw = 0;            // the change of the yaw
};

// Both shots of a pair hit (each hit draws again for the mesh its blood
// comes from).
const Draws kBothHit = {{0, 24575}, {0, 32767}, {0, 24575}};
// Close enough that the rows using it reach the attack or aim branches.
constexpr int64_t kNear = Sq(2000);

class ArmedDecisionsTest : public ArmedTest {
 protected:
  // All rows reuse the same item and creature data. Before each row, Run resets the state, touch
  // bits, yaw, attitude, flags, turn limit, the player's hit points and the hit flag, so a row
  // never depends on the one before it.
  void Run(int16_t n, void (*states)(CreatureFrame&), const std::vector<Row>& rows) {
    Item& item = items[n];
    CreatureData* data = CreatureOf(&item);
    ASSERT_NE(data, nullptr);
    int index = 0;
    for (const Row& r : rows) {
      // Labels each failure with the object number and row index.
      const std::string where = std::to_string(item.object) + " row " + std::to_string(index++);
      // Cleared first so the blood, flash and spark counts cover only this row.
      ClearEffects();
      LowWall(r.wall);
      item.current_state = item.goal_state = r.state;
      item.required_state = r.required;
      item.touch_bits = r.touch;
      // A fixed starting yaw of 16384, from which the row's `yaw` change is measured.
      item.pose.yaw = 16384;
      data->attitude = r.mood;
      data->flags = r.flags;
      // The baseline 1 is what a row with turn_limit -1 expects to find unchanged.
      data->turn_limit = 1;
      // Starting at 1000 lets the damage be read as 1000 minus the hit points afterward.
      player_item->hit_points = 1000;
      player_item->status &= uint16_t(~kStatusHit);
      CreatureFrame f = DecisionFrame(n, item, data, r);
      if (r.draws.empty()) ForceNextRandom(r.random);
      else SeedDraws(r.draws);
      states(f);
      EXPECT_EQ(item.goal_state, r.goal == -1 ? r.state : r.goal) << where;
      EXPECT_EQ(item.required_state, r.required_after == -1 ? r.required : r.required_after) << where;
      EXPECT_EQ(1000 - player_item->hit_points, r.damage) << where;
      // The hit flag must be set exactly when some damage was done.
      EXPECT_EQ((player_item->status & kStatusHit) != 0, r.damage != 0) << where;
      EXPECT_EQ(CountEffects(kBloodObject), r.blood) << where;
      EXPECT_EQ(CountEffects(kFlashObject), r.flashes) << where;
      EXPECT_EQ(CountEffects(kSparkObject), r.ricochets) << where;
      EXPECT_EQ(data->flags, r.flags_after == -1 ? r.flags : r.flags_after) << where;
      EXPECT_EQ(data->turn_limit, r.turn_limit == -1 ? 1 : r.turn_limit) << where;
      EXPECT_EQ(int16_t(item.pose.yaw - 16384), r.yaw) << where;
    }
    // Restores the line of fire so the next Run or Death starts with it open.
    LowWall(false);
  }
  // The control routine at 0 hit points from state 1: the death animation
  // (its offset from the object's first), state 5, and the pickups dropped
  // once.
  void Death(int16_t n, void (*control)(int16_t), int32_t random, int32_t offset, const std::vector<int16_t>& drops) {
    Item& item = items[n];
    item.hit_points = 0;
    item.current_state = item.goal_state = 1;
    // Starts from the object's first animation and its first frame, so the check below can measure
    // the chosen death animation as an offset.
    item.anim = object_types[item.object].first_anim;
    item.frame = anim_records[item.anim].first_frame;
    std::vector<int32_t> before;
    // The counts are taken per pickup in the item's room before the call, so pickups already in
    // the level do not matter.
    for (int16_t d : drops) before.push_back(CountItems(item.room, d));
    // The forced draw can choose the death animation: for the climbing biter, 16383 gives offset 7
    // and 16384 gives offset 8.
    ForceNextRandom(random);
    control(n);
    EXPECT_EQ(item.anim - object_types[item.object].first_anim, offset) << item.object;
    EXPECT_EQ(item.current_state, 5) << item.object;
    for (size_t i = 0; i < drops.size(); ++i)
      EXPECT_EQ(CountItems(item.room, drops[i]), before[i] + 1) << item.object << " drops " << drops[i];
    const int16_t anim = item.anim;
    // A second call at 0 hit points must not restart the animation or drop again.
    control(n);
    EXPECT_EQ(item.anim, anim);
    for (size_t i = 0; i < drops.size(); ++i) EXPECT_EQ(CountItems(item.room, drops[i]), before[i] + 1);
  }
};

// States 1 to 6, which gunmen A and B share.
const std::vector<Row> kPatrolRows = {
    {.state = 1, .required = 4, .goal = 4},
    {.state = 1, .random = 96, .goal = 2},
    {.state = 1, .random = 95, .goal = 6},
    {.state = 1, .mood = F, .goal = 3},
    {.state = 1, .mood = H, .goal = 2},
    {.state = 2, .random = 95, .goal = 1, .required_after = 6, .turn_limit = 546},
    {.state = 2, .mood = F, .goal = 1, .required_after = 3, .turn_limit = 546},
    {.state = 2, .mood = H, .distance = kNear, .ahead = 1, .goal = 1, .required_after = 4, .turn_limit = 546},
    {.state = 2,
     .mood = W,
     .distance = kNear,
     .ahead = 1,
     .random = 96,
     .goal = 1,
     .required_after = 4,
     .turn_limit = 546},
    {.state = 2, .mood = H, .distance = Sq(3072), .ahead = 1, .wall = true, .turn_limit = 546},
    {.state = 2,
     .mood = H,
     .distance = Sq(3072) + 1,
     .ahead = 1,
     .wall = true,
     .goal = 1,
     .required_after = 3,
     .turn_limit = 546},
    {.state = 3, .random = 95, .goal = 1, .required_after = 6, .turn_limit = 1092},
    {.state = 3, .mood = H, .distance = kNear, .ahead = 1, .goal = 1, .required_after = 4, .turn_limit = 1092},
    {.state = 3,
     .mood = H,
     .distance = Sq(3072) - 1,
     .ahead = 1,
     .wall = true,
     .goal = 1,
     .required_after = 2,
     .turn_limit = 1092},
    {.state = 3, .mood = H, .distance = Sq(3072), .ahead = 1, .wall = true, .turn_limit = 1092},
    {.state = 4, .required = 1, .goal = 1},
    {.state = 4, .mood = H, .distance = kNear, .ahead = 1, .goal = 7},
    {.state = 4, .mood = H, .distance = kNear, .ahead = 1, .wall = true, .goal = 1},
    {.state = 6, .random = 95, .goal = 1, .required_after = 2},
    {.state = 6, .random = 96},
    {.state = 6, .mood = H, .goal = 1},
};

// The shared patrol rows first, then the state 7 shot rows: a draw of 0 hits for 50 with one
// blood, a draw of 24576 misses and ricochets, and with `required` already 4 nothing fires.
TEST_F(ArmedDecisionsTest, GunmanA) {
  const int16_t n = One(kObjGunmanA);
  Run(n, GunmanAStates, kPatrolRows);
  Run(n, GunmanAStates,
      {
          {.state = 7,
           .mood = H,
           .distance = 0,
           .ahead = 1,
           .random = 0,
           .required_after = 4,
           .damage = 50,
           .blood = 1,
           .flashes = 1},
          {.state = 7,
           .mood = H,
           .distance = 0,
           .ahead = 1,
           .random = 24576,
           .required_after = 4,
           .flashes = 1,
           .ricochets = 1},
          {.state = 7, .mood = H, .distance = 0, .required = 4},   // one shot per shot animation
          {.state = 7,
           .mood = F,
           .distance = 0,
           .random = 0,
           .required_after = 1,
           .damage = 50,
           .blood = 1,
           .flashes = 1},
      });
  // Draw 0, death animation offset 15, and no pickups.
  Death(n, GunmanAControl, 0, 15, {});
}

TEST_F(ArmedDecisionsTest, GunmanB) {
  const int16_t n = One(kObjGunmanB);
  // Set before any row and left set for the Death call at the end.
  items[n].flags |= kGunmanBMortal;
  Run(n, GunmanBStates, kPatrolRows);
  Run(n, GunmanBStates,
      {
          {.state = 7,
           .mood = H,
           .distance = 0,
           .ahead = 1,
           .draws = kBothHit,
           .required_after = 4,
           .damage = 50,
           .blood = 2,
           .flashes = 2},
          // From 6207 on a shot never hits.
          {.state = 7, .mood = H, .distance = Sq(6500), .ahead = 1, .required_after = 4, .flashes = 2, .ricochets = 2},
          {.state = 7, .mood = F, .random = 8193, .required = 4, .required_after = 1},
          {.state = 7, .mood = F, .random = 8192, .required = 4},
      });
  // The two plain numbers are object ids expected among the drops, alongside kObjMagnumsPickup.
  Death(n, GunmanBControl, 0, 12, {kObjMagnumsPickup, 144, 129});
}

TEST_F(ArmedDecisionsTest, GunmanC) {
  const int16_t n = One(kObjGunmanC, {kObjGunmanCLegs});
  // Checked before Run, which overwrites the state.
  EXPECT_EQ(items[n].current_state, 2);   // InitGunmanC: standing
  // Every shot row here fires two guns, hence two flashes, and kBothHit seeds three draws so both
  // shots hit. With `flags` 1 already set, the volley does not repeat.
  Run(n, GunmanCStates,
      {
          {.state = 0, .required = 2, .flags = 1, .goal = 2, .flags_after = 0},
          {.state = 0, .mood = H, .distance = kNear, .ahead = 1, .goal = 1},
          {.state = 0, .mood = H, .goal = 2},
          {.state = 2, .random = 511, .flags = 1, .goal = 3, .flags_after = 0},
          {.state = 2, .mood = H, .distance = Sq(3000), .ahead = 1, .random = 512, .goal = 0},
          {.state = 2, .mood = F, .distance = Sq(3000), .ahead = 1, .random = 512, .goal = 4},
          {.state = 2, .mood = H, .distance = Sq(2560), .ahead = 1, .random = 512, .goal = 4},
          {.state = 2, .mood = H, .distance = Sq(4096), .ahead = 1, .random = 512, .goal = 4},
          {.state = 2, .mood = H, .distance = Sq(3000), .ahead = 1, .random = 512, .wall = true},
          {.state = 3, .random = 1023, .goal = 2},
          {.state = 3, .random = 1024},
          {.state = 1,
           .mood = H,
           .distance = 0,
           .ahead = 1,
           .draws = kBothHit,
           .required_after = 2,
           .damage = 100,
           .blood = 2,
           .flashes = 2,
           .flags_after = 1},
          {.state = 1, .mood = H, .distance = kNear, .ahead = 1, .flags = 1},   // one volley
          {.state = 1, .mood = H, .distance = kNear, .ahead = 1, .wall = true},
          {.state = 4,
           .mood = H,
           .distance = kNear,
           .ahead = 1,
           .draws = {{0, 22023}, {0, 32767}, {0, 22023}},
           .damage = 80,
           .blood = 2,
           .flashes = 2,
           .flags_after = 1},
          {.state = 4, .mood = F, .required_after = 2},
      });
  // Draw 0, death animation offset 13, and one Uzis pickup.
  Death(n, GunmanCControl, 0, 13, {kObjUzisPickup});
}

TEST_F(ArmedDecisionsTest, GunmanCStartsItsMusicWhenHurtAndWaitsForASlot) {
  const int16_t n = One(kObjGunmanC, {kObjGunmanCLegs});
  Item& item = items[n];
  item.hit_points = 120;
  // At 120 hit points no music has been requested yet; one point less starts track 56.
  GunmanCControl(n);
  EXPECT_EQ(music_requests.start_calls, 0);
  item.hit_points = 119;
  GunmanCControl(n);
  EXPECT_EQ(music_requests.last_track, 56);
  // Without a slot it asks for none and does nothing.
  ReleaseCreatureSlot(n);
  SetItemStatus(&item, kItemInvisible);
  // A copy taken to prove that the next control call changes neither the animation nor the frame.
  const Item before = item;
  GunmanCControl(n);
  EXPECT_EQ(CreatureOf(&item), nullptr);
  EXPECT_EQ(item.anim, before.anim);
  EXPECT_EQ(item.frame, before.frame);
}

// States 1 to 4 of gunman D; E differs in its ranges (rows below).
const std::vector<Row> kMarksmanRows = {
    {.state = 1, .required = 3, .goal = 3},
    {.state = 1, .mood = H, .distance = kNear, .ahead = 1, .goal = 4},
    {.state = 1, .mood = H, .goal = 3},
    {.state = 1, .mood = W, .goal = 2},
    {.state = 2, .mood = F, .distance = kNear, .ahead = 1, .goal = 1, .required_after = 3, .turn_limit = 546},
    {.state = 2, .mood = H, .distance = kNear, .goal = 1, .required_after = 3, .turn_limit = 546},
    {.state = 2, .mood = H, .distance = kNear, .ahead = 1, .goal = 1, .required_after = 4, .turn_limit = 546},
    {.state = 3, .mood = F, .distance = kNear, .turn_limit = 1092},
    {.state = 3, .mood = F, .distance = kNear, .ahead = 1, .goal = 1, .required_after = 4, .turn_limit = 1092},
    {.state = 4, .mood = H, .distance = kNear, .ahead = 1, .flags = 3, .goal = 6, .flags_after = 0},
    {.state = 4, .mood = H, .distance = kNear, .ahead = 1, .required = 3, .goal = 1},
    {.state = 4, .mood = H, .goal = 1},
};

// The marksman rows shared with E, then D's own range edges at Sq(3072) and its state 6 rows. Each
// state 6 row is checked against the flags value it starts from and the one it leaves.
TEST_F(ArmedDecisionsTest, GunmanD) {
  const int16_t n = One(kObjGunmanD);
  Run(n, GunmanDStates, kMarksmanRows);
  Run(n, GunmanDStates,
      {
          {.state = 2, .mood = H, .distance = Sq(3072), .ahead = 1, .wall = true, .turn_limit = 546},
          {.state = 2,
           .mood = H,
           .distance = Sq(3072) + 1,
           .ahead = 1,
           .wall = true,
           .goal = 1,
           .required_after = 3,
           .turn_limit = 546},
          {.state = 3,
           .mood = H,
           .distance = Sq(3072) - 1,
           .ahead = 1,
           .wall = true,
           .goal = 1,
           .required_after = 2,
           .turn_limit = 1092},
          {.state = 3, .mood = H, .distance = Sq(3072), .ahead = 1, .wall = true, .turn_limit = 1092},
          // The first gun at frame 0 of the shot, the second at frame 6.
          {.state = 6,
           .mood = H,
           .distance = 0,
           .ahead = 1,
           .random = 0,
           .damage = 70,
           .blood = 1,
           .flashes = 1,
           .flags_after = 1},
          {.state = 6, .mood = H, .distance = 0, .ahead = 1, .flags = 3, .flags_after = 4},
          {.state = 6,
           .mood = H,
           .distance = 0,
           .ahead = 1,
           .random = 0,
           .flags = 6,
           .damage = 70,
           .blood = 1,
           .flashes = 1,
           .flags_after = 7},
          {.state = 6, .mood = H, .distance = 0, .ahead = 1, .wall = true, .flags = 6, .flashes = 1, .flags_after = 7},
          {.state = 6, .mood = F, .flags = 2, .required_after = 3, .flags_after = 3},
      });
  // Draw 0, death animation offset 7, and one Magnums pickup.
  Death(n, GunmanDControl, 0, 7, {kObjMagnumsPickup});
}

// Same rows as D, but with the range edges at Sq(4096). The state 6 rows show that E's hit chance
// at 6000 lets 5000 hit and 13096 miss.
TEST_F(ArmedDecisionsTest, GunmanE) {
  const int16_t n = One(kObjGunmanE);
  EXPECT_EQ(items[n].current_state, 3);   // InitGunmanE: running
  Run(n, GunmanEStates, kMarksmanRows);
  Run(n, GunmanEStates,
      {
          {.state = 2, .mood = H, .distance = Sq(4096), .ahead = 1, .wall = true, .turn_limit = 546},
          {.state = 2,
           .mood = H,
           .distance = Sq(4096) + 1,
           .ahead = 1,
           .wall = true,
           .goal = 1,
           .required_after = 3,
           .turn_limit = 546},
          {.state = 3,
           .mood = H,
           .distance = Sq(4096) - 1,
           .ahead = 1,
           .wall = true,
           .goal = 1,
           .required_after = 2,
           .turn_limit = 1092},
          {.state = 3, .mood = H, .distance = Sq(4096), .ahead = 1, .wall = true, .turn_limit = 1092},
          // At 6000 a draw of 5000 misses for the others (chance 1616) but
          // hits for E, which shoots with half the squared distance (13096).
          {.state = 6,
           .mood = H,
           .distance = Sq(6000),
           .ahead = 1,
           .random = 5000,
           .damage = 150,
           .blood = 1,
           .flashes = 1,
           .flags_after = 1},
          {.state = 6,
           .mood = H,
           .distance = Sq(6000),
           .ahead = 1,
           .random = 13096,
           .flashes = 1,
           .ricochets = 1,
           .flags_after = 1},
          {.state = 6, .mood = H, .distance = 0, .ahead = 1, .random = 0, .flags = 1},   // one shot
          {.state = 6, .mood = F, .flags = 1, .required_after = 3},
      });
  // Draw 0, death animation offset 14, and one shotgun pickup.
  Death(n, GunmanEControl, 0, 14, {kObjShotgunPickup});
}

// State 1 compares the draw against thresholds shifted by 5, such as 159 << 5 against 160 << 5,
// while state 3 uses plain thresholds such as 159, 319 and 479. Only touch bit 0x100 starts the
// bite from state 3, and only 0x8000 does damage in state 4.
TEST_F(ArmedDecisionsTest, ClimbingBiter) {
  const int16_t n = One(kObjClimbingBiter);
  Run(n, ClimbingBiterStates,
      {
          {.state = 1, .required = 6, .goal = 6},
          {.state = 1, .distance = Sq(429), .ahead = 1, .in_reach = 1, .goal = 4},
          {.state = 1, .distance = Sq(430), .ahead = 1, .in_reach = 1, .goal = 3},
          {.state = 1, .ahead = 1, .flags = 1, .same_zone = true, .goal = 3},
          {.state = 1, .ahead = 1, .goal = 3},
          {.state = 1, .same_zone = true, .goal = 3},
          {.state = 1, .ahead = 1, .random = 159 << 5, .same_zone = true, .goal = 10},
          {.state = 1, .ahead = 1, .random = 160 << 5, .same_zone = true, .goal = 6},
          {.state = 1, .ahead = 1, .random = 479 << 5, .same_zone = true, .goal = 7},
          {.state = 1, .ahead = 1, .random = 480 << 5, .same_zone = true, .goal = 8, .turn_limit = 0},
          {.state = 1, .ahead = 1, .random = 752 << 5, .same_zone = true, .goal = 9, .turn_limit = 0},
          // A turn made in state 8 or 9 is undone in the stop.
          {.state = 1, .required = 6, .flags = 1 | kBiterTurnedRight, .goal = 6, .flags_after = 1, .yaw = -16384},
          {.state = 1, .required = 6, .flags = kBiterTurnedLeft, .goal = 6, .flags_after = 0, .yaw = 16384},
          {.state = 3, .bearing = 8189, .goal = 1, .turn_limit = 910},
          {.state = 3, .ahead = 1, .touch = 0x100, .flags = 1, .goal = 1, .required_after = 4, .turn_limit = 910},
          {.state = 3, .ahead = 1, .touch = 0x80, .random = 480, .flags = 1, .turn_limit = 910},   // mesh 7 is not his
          {.state = 3, .mood = F, .random = 0, .flags = 1, .turn_limit = 910},
          {.state = 3, .mood = H, .random = 159, .bearing = 8190, .goal = 1, .required_after = 10, .turn_limit = 910},
          {.state = 3, .mood = H, .random = 319, .flags = 1, .goal = 1, .required_after = 6, .turn_limit = 910},
          {.state = 3, .mood = H, .random = 479, .flags = 1, .goal = 1, .required_after = 7, .turn_limit = 910},
          {.state = 3, .mood = H, .random = 480, .flags = 1, .turn_limit = 910},
          {.state = 4, .touch = 0x8000, .required_after = 1, .damage = 200, .blood = 1},
          {.state = 4, .touch = 0x8000, .required = 1},
          {.state = 4, .touch = 0x80},
          {.state = 8, .goal = 1, .flags_after = kBiterTurnedLeft, .yaw = -16384},
          {.state = 8, .flags = kBiterTurnedLeft, .goal = 1},
          {.state = 9, .goal = 1, .flags_after = kBiterTurnedRight, .yaw = 16384},
      });
  Death(n, ClimbingBiterControl, 16383, 7, {});
  // The first Death leaves its biter dead, so the second runs on the biter that One returns after
  // ResetLevelTables.
  ResetLevelTables();
  Death(One(kObjClimbingBiter), ClimbingBiterControl, 16384, 8, {});
}

}   // namespace
