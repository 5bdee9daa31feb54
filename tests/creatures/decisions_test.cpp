// One frame's decision of every creature, a table per creature: (state,
// attitude, distance, ahead, in reach, touch bits, forced random) to (goal
// state, required state, damage to the player, blood spawned), and each
// creature's death row through its control routine.
#include <string>

#include "kernel/world/camera.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "objects/effect_objects.h"
#include "tests/creatures/creature_fixture.h"

namespace {

// One-letter aliases for the four attitudes keep each table row on one line; a row's mood field
// takes one of them, and W is also the default.
constexpr uint8_t W = kAttitudeWander, H = kAttitudeHunt, F = kAttitudeFlee, P = kAttitudeProwl;
// Rows give distances in world units and the view holds the squared distance, so Sq converts them;
// for example, Sq(1400) is 1,960,000. Working in int64_t keeps Sq(8000), which is 64,000,000, and
// larger squares from overflowing.
constexpr int64_t Sq(int64_t d) { return d * d; }

// A row names only the fields that differ from these defaults, using designated initializers.
// Those must appear in the same order as the fields are declared here, so reordering a field
// breaks every table that names it out of order.
struct Row {
  int16_t state;
  uint8_t mood = W;
  // By default the player is 8000 units away, so every range check in the state routines sees her
  // as far off unless a row brings her closer.
  int64_t distance = Sq(8000);
  int32_t ahead = 0;
  int32_t in_reach = 0;
  // Touch bits are read as one bit per mesh, as the row comments use them: 0x10 is mesh 4, 0x400
  // is mesh 10 and 0x8000 is mesh 15.
  uint32_t touch = 0;
  // The default is the top of the 0..32767 range that ForceNextRandom accepts. Rows that test a
  // random threshold give the values on either side of it, such as 383 and 384, or 8191 and 8192.
  int32_t random = 32767;
  bool hit = false;
  bool player_dead = false;
  // This is the item's required_state before the frame. Leaving it at 0 means no state is pending.
  int16_t required = 0;
  int16_t facing = 0;
  // DecisionFrame copies this into view.bearing, while facing is set by Run after the frame is
  // built.
  int16_t bearing = 0;
  // When this is false, DecisionFrame puts the player in zone 2 and the creature in zone 1.
  bool same_zone = false;
  // what follows
  int16_t goal = -1;             // -1: unchanged
  int16_t required_after = -1;   // -1: unchanged
  // This is the fall in the player's hit points over the one frame. Run also requires her hit
  // status bit to be set exactly when this is nonzero.
  int32_t damage = 0;
  // This counts the new blood effects, meaning effects with object 158 in the live effect list,
  // that the frame added.
  int32_t blood = 0;
};

// Each test builds a fresh room with one awake creature, then drives its state routine row by row
// through Run. Death rows go through the control routine instead.
class DecisionsTest : public CreatureTest {
 protected:
  // One item of `object` in a room with its model, awake, the player 3
  // sectors away.
  int16_t One(int16_t object) {
    level_writer::LevelPlan plan = CreatureRoom(8, 3, {object});
    // The returned item number indexes items[] for the rest of the test.
    const int16_t n = plan.AddItemOnSector(object, 0, 1, 1);
    Start(plan, 5 * 1024 + 512, 1536);
    // Yaw 16384 faces the creature toward +x, as the bite test at the end relies on.
    Wake(n, 16384);
    return n;
  }
  // Each row resets only what it sets, which is the states, touch bits, hit bit, mood, flags and
  // the player's hit points. Position, animation and other fields carry over from earlier rows, so
  // reordering rows can change the results.
  void Run(int16_t n, void (*states)(CreatureFrame&), const std::vector<Row>& rows) {
    Item& item = items[n];
    CreatureData* data = CreatureOf(&item);
    ASSERT_NE(data, nullptr);
    int index = 0;
    for (const Row& r : rows) {
      // Failure messages name the object number and the row index, because one table holds many
      // unrelated rows.
      const std::string where = std::to_string(items[n].object) + " row " + std::to_string(index++);
      // Both current_state and goal_state are set to the row's state, so a goal left at -1 checks
      // that the routine did not change the goal.
      item.current_state = item.goal_state = r.state;
      item.required_state = r.required;
      item.touch_bits = r.touch;
      // Only kStatusHit is toggled; every other status bit the item already has is kept.
      item.status = uint16_t(r.hit ? (item.status | kStatusHit) : (item.status & ~kStatusHit));
      data->attitude = r.mood;
      // Flags are cleared before each row so that one set by the previous row's frame cannot steer
      // this one.
      data->flags = 0;
      // When the row marks the player dead, her hit points are set to 0; otherwise they are set to
      // 1000.
      player_item->hit_points = r.player_dead ? 0 : 1000;
      CreatureFrame f = DecisionFrame(n, item, data, r);
      f.view.facing = r.facing;
      const size_t blood = BloodEffects().size();
      const int32_t hp = player_item->hit_points;
      // The random stream is seeded last, just before the call, so the first logic random the
      // routine draws is r.random. Any draw added before states(f) would shift every forced value.
      ForceNextRandom(r.random);
      states(f);
      EXPECT_EQ(item.goal_state, r.goal == -1 ? r.state : r.goal) << where;
      // A required_after of -1 expects required_state to be left at the row's required value.
      EXPECT_EQ(item.required_state, r.required_after == -1 ? r.required : r.required_after) << where;
      EXPECT_EQ(hp - player_item->hit_points, r.damage) << where;
      EXPECT_EQ(int32_t(BloodEffects().size() - blood), r.blood) << where;
      EXPECT_EQ((player_item->status & kStatusHit) != 0, r.damage != 0) << where;
      // The player's hit bit is cleared so that the next row's check sees only its own frame.
      player_item->status &= uint16_t(~kStatusHit);
    }
  }
  // The control routine at 0 hit points from `state`: the animation offset
  // from the object's first and the current state after it.
  void Death(int16_t n, void (*control)(int16_t), int16_t state, int32_t random, int32_t offset, int16_t death_state) {
    Item& item = items[n];
    item.hit_points = 0;
    item.current_state = item.goal_state = state;
    // Resetting the animation to the object's first one and its first frame lets the offset check
    // measure the death animation that the control routine picks from a known start.
    item.anim = object_types[item.object].first_anim;
    item.frame = anim_records[item.anim].first_frame;
    ForceNextRandom(random);
    control(n);
    EXPECT_EQ(item.anim - object_types[item.object].first_anim, offset) << item.object;
    EXPECT_EQ(item.current_state, death_state) << item.object;
    // Dead and in its death state it stays so.
    const int16_t anim = item.anim;
    control(n);
    EXPECT_EQ(item.anim, anim);
  }
};

TEST_F(DecisionsTest, Leaper) {
  const int16_t n = One(kObjLeaper);
  // Frame 96 is read straight after waking, before any state routine runs.
  EXPECT_EQ(items[n].frame, 96);   // InitLeaper: lying at rest
  Run(n, LeaperStates,
      {
          {.state = 1, .goal = 2},
          {.state = 1, .required = 8, .goal = 8},
          {.state = 2, .mood = H, .goal = 5, .required_after = 0},
          {.state = 2, .random = 31, .goal = 1, .required_after = 8},
          {.state = 2, .random = 32},
          {.state = 3, .mood = H, .distance = Sq(1000), .ahead = 1, .facing = 20000, .goal = 6, .required_after = 0},
          {.state = 3, .mood = H, .distance = Sq(1400), .ahead = 1, .facing = 20000, .goal = 9, .required_after = 5},
          {.state = 3, .mood = H, .distance = Sq(1400), .ahead = 1, .facing = 0, .goal = 6, .required_after = 0},
          {.state = 3, .mood = P, .distance = Sq(2000), .goal = 9, .required_after = 5},
          {.state = 3, .mood = W, .goal = 9},
          {.state = 3, .mood = H},
          {.state = 5, .mood = F, .goal = 3},
          {.state = 5, .mood = H, .distance = Sq(300), .ahead = 1, .in_reach = 1, .goal = 12},
          {.state = 5, .mood = H, .distance = Sq(3100), .goal = 3},
          {.state = 5, .mood = H, .distance = Sq(1000), .ahead = 1, .facing = 20000},
          {.state = 5, .mood = H, .distance = Sq(1000), .ahead = 1, .facing = 0, .goal = 3},
          {.state = 5, .mood = P, .distance = Sq(2000), .random = 383, .goal = 9, .required_after = 7},
          {.state = 5, .mood = W, .distance = Sq(2000), .random = 384, .goal = 9},
          {.state = 5, .mood = P, .distance = Sq(2000), .random = 384},
          {.state = 6, .touch = 0x40, .goal = 3, .required_after = 3, .damage = 50, .blood = 1},
          {.state = 6, .touch = 0x10, .goal = 3},                  // mesh 4 is not a biting mesh
          {.state = 6, .touch = 0x40, .required = 3, .goal = 3},   // one bite per leap
          {.state = 8, .mood = F, .goal = 1, .required_after = 9},
          {.state = 8, .same_zone = true, .goal = 1, .required_after = 9},
          {.state = 8, .random = 31, .goal = 1, .required_after = 2},
          {.state = 9, .required = 7, .goal = 7},
          {.state = 9, .mood = F, .goal = 3},
          {.state = 9, .mood = H, .distance = Sq(300), .ahead = 1, .in_reach = 1, .goal = 12},
          {.state = 9, .mood = P, .goal = 5},
          {.state = 9, .mood = H, .goal = 3},
          {.state = 9, .mood = W, .goal = 1},
          {.state = 12, .ahead = 1, .touch = 0x1, .required_after = 9, .damage = 100, .blood = 1},
          {.state = 12, .touch = 0x1},   // not ahead
      });
  // Dying from state 3 with the random forced to 22000 must leave the animation 22 past the
  // Leaper's first and the current state at 11.
  Death(n, LeaperControl, 3, 22000, 22, 11);
}

TEST_F(DecisionsTest, RearingBrute) {
  const int16_t n = One(kObjRearingBrute);
  Run(n, RearingBruteStates,
      {
          {.state = 0, .mood = H, .goal = 1},
          {.state = 0, .mood = F, .required = 6, .goal = 1, .required_after = 0},
          {.state = 0, .random = 79, .goal = 1, .required_after = 5},
          {.state = 0, .ahead = 1, .touch = 0x4, .player_dead = true, .goal = 1},
          {.state = 1, .distance = Sq(700), .in_reach = 1, .player_dead = true, .goal = 8},
          {.state = 1, .player_dead = true, .goal = 0},
          {.state = 1, .mood = H, .goal = 3},
          {.state = 1, .goal = 0},
          {.state = 1, .mood = H, .required = 5, .goal = 5},
          {.state = 2, .mood = H, .hit = true, .required = 1, .goal = 4, .required_after = 0},
          {.state = 2, .mood = H, .ahead = 1, .touch = 0x20000, .goal = 4},
          {.state = 2, .mood = F, .goal = 4, .required_after = 0},
          {.state = 2, .mood = W, .goal = 4, .required_after = 5},
          {.state = 3, .mood = H, .distance = Sq(3000), .ahead = 1, .touch = 0x4, .damage = 3},
          {.state = 3, .mood = H, .distance = Sq(1500), .ahead = 1, .random = 767, .goal = 1, .required_after = 4},
          {.state = 3, .mood = H, .distance = Sq(900), .ahead = 1, .random = 768, .goal = 6},
          {.state = 3, .mood = W, .goal = 1},
          {.state = 4, .mood = H, .distance = Sq(500), .in_reach = 1, .goal = 7},
          {.state = 4, .mood = H, .goal = 2},
          {.state = 4, .mood = F, .goal = 1},
          {.state = 4, .mood = H, .hit = true, .required = 2, .goal = 1, .required_after = 0},
          {.state = 6, .touch = 0x4000, .required_after = 1, .damage = 200, .blood = 1},
          {.state = 7, .touch = 0x8, .required_after = 4, .damage = 400},
          {.state = 7, .touch = 0x1},   // mesh 0 does not count
      });
  // Dead: from the stop it dies on its feet; from rearing it falls and, on
  // the player, crushes her.
  Item& item = items[n];
  // Both calls below ask for goal 9. Only dying from state 4 sets flags to 1, while dying from
  // state 1 leaves them at 0.
  item.hit_points = 0;
  item.current_state = 1;
  RearingBruteControl(n);
  EXPECT_EQ(item.goal_state, 9);
  EXPECT_EQ(CreatureOf(&item)->flags, 0);
  item.current_state = 4;
  RearingBruteControl(n);
  EXPECT_EQ(item.goal_state, 9);
  EXPECT_EQ(CreatureOf(&item)->flags, 1);
  item.current_state = 9;
  // The item is placed in state 9 at the start of animation first+9, with touch bit 2 set against
  // the full-health player. The first call takes 200 hit points (1000 to 800) and clears flags, so
  // the second call does no harm.
  item.anim = int16_t(object_types[kObjRearingBrute].first_anim + 9);
  item.frame = anim_records[item.anim].first_frame;
  item.touch_bits = 0x4;
  player_item->hit_points = 1000;
  RearingBruteControl(n);
  EXPECT_EQ(player_item->hit_points, 800);
  EXPECT_EQ(CreatureOf(&item)->flags, 0);
  RearingBruteControl(n);
  EXPECT_EQ(player_item->hit_points, 800);   // once
}

TEST_F(DecisionsTest, SmallFlyer) {
  const int16_t n = One(kObjSmallFlyer);
  Run(n, SmallFlyerStates,
      {
          {.state = 1, .goal = 2},
          {.state = 2, .touch = 0x8, .goal = 3},
          {.state = 2},
          {.state = 3, .mood = H, .touch = 0x8, .damage = 2, .blood = 1},
          {.state = 3, .mood = H, .goal = 2},
      });
  // The last row entered the frame with mood H, so the wander seen here is the value that
  // SmallFlyerStates itself left.
  EXPECT_EQ(CreatureOf(&items[n])->attitude, kAttitudeWander);
  // Dead in the air: it falls; on its floor: it lies there.
  Item& item = items[n];
  item.hit_points = 0;
  item.current_state = 2;
  // At 500 units above its floor the flyer counts as airborne. The call must set falling, zero the
  // speed and aim for goal 4; on the floor the goal is 5 and falling is cleared.
  item.pose.y = item.floor - 500;
  SmallFlyerControl(n);
  EXPECT_EQ(item.goal_state, 4);
  EXPECT_TRUE(item.status & kStatusFalling);
  EXPECT_EQ(item.speed, 0);
  item.pose.y = item.floor;
  SmallFlyerControl(n);
  EXPECT_EQ(item.goal_state, 5);
  EXPECT_FALSE(item.status & kStatusFalling);
}

TEST_F(DecisionsTest, Pouncer) {
  const int16_t n = One(kObjPouncer);
  Run(n, PouncerStates,
      {
          {.state = 1, .touch = 0x400, .goal = 8},
          {.state = 1, .mood = H, .distance = Sq(600), .ahead = 1, .in_reach = 1, .goal = 8},
          {.state = 1, .mood = H, .distance = Sq(1000), .ahead = 1, .in_reach = 1, .goal = 4},
          {.state = 1, .mood = H, .goal = 3},
          {.state = 1, .goal = 2},
          {.state = 1, .required = 6, .goal = 6},
          {.state = 2, .mood = H, .goal = 1},
          {.state = 2, .ahead = 1, .random = 255, .goal = 1, .required_after = 6},
          {.state = 3, .mood = H, .touch = 0x800000, .goal = 1},
          {.state = 3, .mood = H, .distance = Sq(1000), .ahead = 1, .in_reach = 1, .random = 8192, .goal = 7},
          {.state = 3, .mood = H, .distance = Sq(1000), .ahead = 1, .in_reach = 1, .random = 8191, .goal = 1},
          {.state = 3, .mood = W, .goal = 1},
          {.state = 4, .ahead = 1, .touch = 0x400, .required_after = 1, .damage = 100, .blood = 1},
          {.state = 7, .ahead = 1, .touch = 0x400, .required_after = 3, .damage = 100, .blood = 1},
          {.state = 8, .touch = 0x10000, .required_after = 1, .damage = 100, .blood = 1},
          {.state = 8, .touch = 0x8000},   // mesh 15 does not count
      });
  // Dying from state 1 with the random forced to 16200 gives an animation offset of 10 and state
  // 5.
  Death(n, PouncerControl, 1, 16200, 10, 5);
}

TEST_F(DecisionsTest, Stalkers) {
  // Both stalker objects share one table. ResetLevelTables clears the previous level before each
  // One builds a new room.
  for (int16_t object : {kObjStalkerA, kObjStalkerC}) {
    ResetLevelTables();
    const int16_t n = One(object);
    Run(n, StalkerStates,
        {
            {.state = 1, .goal = 2},
            {.state = 1, .mood = H, .ahead = 1, .touch = 0x2, .goal = 7},
            {.state = 1, .mood = H, .distance = Sq(900), .ahead = 1, .goal = 4},
            {.state = 1, .mood = H, .goal = 3},
            {.state = 2, .mood = H, .goal = 1},
            {.state = 2, .random = 127, .goal = 1, .required_after = 6},
            {.state = 3, .goal = 1},
            {.state = 3, .mood = H, .distance = Sq(900), .ahead = 1, .goal = 1},
            {.state = 3, .mood = H, .random = 127, .goal = 1, .required_after = 6},
            {.state = 3, .mood = F, .random = 0},
            {.state = 4, .touch = 0x200000, .required_after = 1, .damage = 150},
            {.state = 7, .touch = 0x4, .required_after = 1, .damage = 250, .blood = 1},
        });
    // The two stalkers differ only in their death animation offset: 5 for kObjStalkerC and 8 for
    // kObjStalkerA. Both end in state 5.
    Death(n, StalkerControl, 1, 16384, object == kObjStalkerC ? 5 : 8, 5);
  }
}

TEST_F(DecisionsTest, SmallBiterOnLandAndInTheWater) {
  const int16_t n = One(kObjSmallBiterLand);
  Run(n, SmallBiterLandStates,
      {
          {.state = 1, .distance = Sq(300), .ahead = 1, .in_reach = 1, .goal = 4},
          {.state = 1, .goal = 3},
          {.state = 2, .ahead = 1, .touch = 0x1, .required_after = 3, .damage = 20, .blood = 1},
          {.state = 4, .ahead = 1, .touch = 0x1000000, .required_after = 1, .damage = 20, .blood = 1},
          {.state = 4, .ahead = 1, .touch = 0x10},   // mesh 4 does not count
          {.state = 3, .ahead = 1, .touch = 0x2, .goal = 1},
          {.state = 3, .distance = Sq(1000), .ahead = 1, .in_reach = 1, .goal = 2},
          {.state = 3, .ahead = 1, .random = 255, .goal = 1, .required_after = 6},
          {.state = 6, .mood = H, .goal = 1},
          {.state = 6, .random = 256},
      });
  Death(n, SmallBiterLandControl, 1, 0, 8, 5);
  // The land and swim forms are separate objects, so the level is reset and a second item is built
  // for the swim table.
  ResetLevelTables();
  const int16_t s = One(kObjSmallBiterSwim);
  Run(s, SmallBiterSwimStates,
      {
          {.state = 1, .ahead = 1, .touch = 0x1, .goal = 2},
          {.state = 1, .touch = 0x1},
          {.state = 2, .ahead = 1, .touch = 0x1, .goal = 0, .required_after = 1, .damage = 20, .blood = 1},
          {.state = 2, .goal = 0},
      });
}

TEST_F(DecisionsTest, Amphibian) {
  const int16_t n = One(kObjAmphibianLand);
  Run(n, AmphibianLandStates,
      {
          {.state = 1, .mood = H, .distance = Sq(400), .ahead = 1, .in_reach = 1, .goal = 5},
          {.state = 1, .mood = F, .goal = 2},
          {.state = 1, .mood = H, .distance = Sq(4000), .bearing = 20000, .goal = 4},
          {.state = 1, .mood = H, .distance = Sq(2000), .bearing = 20000, .goal = 2},
          {.state = 1, .mood = P, .goal = 3},
          {.state = 1},
          {.state = 2, .mood = H, .ahead = 1, .touch = 0x4, .goal = 1},
          {.state = 2, .mood = H, .ahead = 1, .touch = 0x400},   // mesh 10 does not stop it
          {.state = 2, .mood = P, .goal = 3},
          {.state = 2, .goal = 1},
          {.state = 3, .mood = H, .ahead = 1, .touch = 0x8, .goal = 1},
          {.state = 3, .mood = H, .goal = 2},
          {.state = 3, .goal = 1},
          {.state = 4, .bearing = 1000, .goal = 3},
          {.state = 4, .bearing = 20000},
          {.state = 5, .required_after = 1, .damage = 100, .blood = 1},
      });
  Death(n, AmphibianLandControl, 1, 0, 11, 7);
  ResetLevelTables();
  const int16_t s = One(kObjAmphibianSwim);
  // The swim item starts one frame past its animation's first frame before its rows run.
  items[s].frame = int16_t(anim_records[items[s].anim].first_frame + 1);
  Run(s, AmphibianSwimStates,
      {
          {.state = 1, .in_reach = 1, .touch = 0x800, .goal = 2},
          {.state = 1, .touch = 0x800},
          {.state = 2, .in_reach = 1, .touch = 0x1, .required_after = 1, .damage = 100, .blood = 1},
          {.state = 2, .in_reach = 1, .touch = 0x1, .required = 1},
          {.state = 2, .goal = 1},
      });
}

TEST_F(DecisionsTest, GiantAndItsSeize) {
  const int16_t n = One(kObjGiant);
  Run(n, GiantStates,
      {
          {.state = 1, .mood = H, .distance = Sq(1000), .ahead = 1, .in_reach = 1, .goal = 7},
          {.state = 1, .goal = 2},
          {.state = 1, .mood = H, .ahead = 1, .goal = 3},
          {.state = 1, .mood = H, .facing = 0, .goal = 2},   // she looks away
          {.state = 1, .mood = H, .distance = Sq(2000), .ahead = 1, .in_reach = 1, .goal = 2},
          {.state = 3, .mood = H, .ahead = 1, .touch = 0x1, .damage = 10},
          {.state = 3, .mood = H, .distance = Sq(4000), .ahead = 1, .in_reach = 1, .goal = 1},
          {.state = 3, .mood = H, .ahead = 1, .random = 511, .goal = 1, .required_after = 6},
          {.state = 2, .mood = H, .touch = 0x80, .goal = 1, .damage = 1},
          {.state = 2, .ahead = 1, .facing = 0, .goal = 1},
      });
  // The seize: the blow kills, and the player is put in its jaws.
  Item& item = items[n];
  // The seize frame is built by hand rather than through Run, because it checks far more of the
  // player's state than a row holds.
  player_item->hit_points = 1000;
  CreatureFrame f;
  f.number = n;
  f.item = &item;
  f.data = CreatureOf(&item);
  f.view.ahead = 1;
  f.view.in_reach = 1;
  f.data->attitude = H;
  item.current_state = item.goal_state = 7;
  // Touch bit 13 in state 7 triggers the seize. The routine then copies the Giant's x position and
  // yaw 1234 onto the player, sets her hit points to -1, and takes her hands, weapon, air and
  // camera target as listed below.
  item.touch_bits = 0x2000;
  item.pose.yaw = 1234;
  GiantStates(f);
  EXPECT_EQ(item.goal_state, 8);
  EXPECT_EQ(item.required_state, 2);
  EXPECT_EQ(player_item->hit_points, -1);
  EXPECT_EQ(player_item->current_state, kStateSeized);
  EXPECT_EQ(player_item->goal_state, kStateSeized);
  EXPECT_EQ(player_item->anim, object_types[kObjPlayerBody].first_anim + 1);
  EXPECT_EQ(player_item->pose.x, item.pose.x);
  EXPECT_EQ(player_item->pose.yaw, 1234);
  EXPECT_EQ(player.hands, kHandsBusy);
  EXPECT_EQ(player.weapon, kWeaponNone);
  EXPECT_EQ(player.air, -1);
  EXPECT_EQ(camera_state.target_angle, 30940);
  EXPECT_EQ(camera_state.target_elevation, -4550);
  // Dead: to the stop, then down; always collidable.
  item.hit_points = 0;
  // Dead in state 3, the Giant first heads to state 1. Only from state 1 does it aim for 5, and it
  // stays collidable throughout.
  item.current_state = 3;
  GiantControl(n);
  EXPECT_EQ(item.goal_state, 1);
  item.current_state = 1;
  GiantControl(n);
  EXPECT_EQ(item.goal_state, 5);
  EXPECT_TRUE(item.status & kStatusCollidable);
}

}   // namespace

namespace {

TEST_F(DecisionsTest, ABiteBleedsAtTheBitePointOnItsMesh) {
  const int16_t n = One(kObjLeaper);
  Item& item = items[n];
  // The Leaper starts awake with yaw 16384 from One, and this sets it again so the expected
  // offsets read directly.
  item.pose.yaw = 16384;   // facing +x: the point's z offset lies along +x
  // The speed of 7 is only there to be seen copied onto the blood effect.
  item.speed = 7;
  const size_t before = BloodEffects().size();
  SpawnAtBitePoint(&item, &kLeaperBite, SpawnBlood);
  ASSERT_EQ(BloodEffects().size(), before + 1);
  // BloodEffects lists the newest effect first, so front() is the one this spawn made.
  const Effect& blood = *BloodEffects().front();
  // The bite point lands 174 units along +x and 14 up from the item (y falls upward here), with z
  // unchanged. The one-unit tolerance allows for rounding in the rotation.
  EXPECT_NEAR(blood.pose.x, item.pose.x + 174, 1);
  EXPECT_NEAR(blood.pose.y, item.pose.y - 14, 1);
  EXPECT_NEAR(blood.pose.z, item.pose.z, 1);
  EXPECT_EQ(blood.speed, 7);
  EXPECT_EQ(blood.pose.yaw, 16384);
  EXPECT_EQ(blood.room, item.room);
}

}   // namespace
