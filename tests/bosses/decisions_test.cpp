// One frame's decision of every boss, brute and the centaur, a table each:
// (state, attitude, distance, ahead, in reach, touch bits, forced random,
// what it can shoot at, flags) to (goal state, required state, damage to the
// player, blood, missiles, flags); and each one's death through its control
// routine.
#include <climits>
#include <string>

#include "kernel/world/camera.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "kernel/world/triggers.h"
#include "objects/creature_slots.h"
#include "platform/cd_audio.h"
#include "tests/bosses/boss_fixture.h"

namespace {

// Single letters keep the rows short: wander, hunt, flee, prowl.
constexpr uint8_t W = kAttitudeWander, H = kAttitudeHunt, F = kAttitudeFlee, P = kAttitudeProwl;
// Distances are given squared, as distance_sq holds them; Sq(599) is 358801.
constexpr int64_t Sq(int64_t d) { return d * d; }
// A value no row expects as a real output.
constexpr int32_t kSame = INT32_MIN;   // an output that must not change

// One frame of one creature: the inputs Run sets before the call and the outputs it checks after.
// Designated initializers leave the rest at a wandering creature 8000 away and not ahead, with the
// forced random at 32767 and the player at 1000 hit points.
struct Row {
  int16_t state;
  uint8_t mood = W;
  int64_t distance = Sq(8000);
  int32_t ahead = 0;
  int32_t in_reach = 0;
  uint32_t touch = 0;
  int32_t random = 32767;
  int16_t required = 0;
  bool same_zone = false;
  int32_t flags = 0;    // the CreatureData flags going in
  bool right = false;   // brute: right side; others: can shoot
  bool left = false;
  int16_t g = 0;         // giant boss: heading to its goal minus its yaw
  int32_t counter = 0;   // flying boss: frames since its last shot
  bool aloft = false;    // the creature hangs 512 above its floor
  int32_t player_hp = 1000;
  // what follows
  int16_t goal = -1;   // -1: unchanged
  // -1: the required state stays as the row set it.
  int16_t required_after = -1;
  // Hit points the player lost this frame; any nonzero damage must also set the player's hit flag.
  int32_t damage = 0;
  // New blood effects made this frame.
  int32_t blood = 0;
  int32_t flags_after = kSame;
  // New missiles of each kind, counted over the active effects.
  int32_t missiles_a = 0;
  int32_t missiles_b = 0;
  int32_t counter_after = kSame;
  // kSame: the head angle stays at the 1000 that Run sets.
  int32_t head_after = kSame;
  // Yaw starts at 0, so this is the turn made in the frame.
  int32_t yaw_change = 0;
};

class BossDecisionsTest : public BossTest {
 protected:
  // Runs `call` (the state machine with the row's extras; it returns the
  // flying boss's counter after, else kSame) on every row.
  template <class Call>
  void Run(int16_t n, const std::vector<Row>& rows, Call call) {
    // For each row Run writes the inputs onto the item, its creature data and the player, builds
    // the CreatureFrame, forces the next random value and calls the state machine once. It then
    // compares each output with the row, taking the input value wherever the row leaves -1 or
    // kSame.
    Item& item = items[n];
    CreatureData* data = CreatureOf(&item);
    ASSERT_NE(data, nullptr);
    int index = 0;
    for (const Row& r : rows) {
      const std::string where = std::to_string(item.object) + " row " + std::to_string(index++);
      // Goal is set equal to the current state, so a row with goal -1 expects the state back.
      item.current_state = item.goal_state = r.state;
      item.required_state = r.required;
      item.touch_bits = r.touch;
      // y grows downward: 512 above the floor is floor - 512.
      item.pose.y = item.floor - (r.aloft ? 512 : 0);
      item.pose.yaw = 0;
      data->attitude = r.mood;
      data->flags = int16_t(r.flags);
      data->neck_turn = 0;
      player_item->hit_points = int16_t(r.player_hp);
      // The hit flag is cleared so the check below sees only this frame's blow.
      player_item->status &= uint16_t(~kStatusHit);
      CreatureFrame f;
      f.number = n;
      f.item = &item;
      f.data = data;
      f.view.zone = 1;
      // The creature is in zone 1; the player shares that zone only when same_zone is set.
      f.view.player_zone = r.same_zone ? 1 : 2;
      f.view.distance_sq = r.distance;
      f.view.ahead = r.ahead;
      f.view.in_reach = r.in_reach;
      // A marker value, so any change to the head angle shows.
      f.head = 1000;
      const size_t blood = BloodEffects().size();
      // Counts taken before the call, so the checks compare only this frame's additions.
      const int32_t a = CountEffects(kObjMissileA), b = CountEffects(kObjMissileB);
      ForceNextRandom(r.random);
      const int32_t counter = call(f, r);
      EXPECT_EQ(item.goal_state, r.goal == -1 ? r.state : r.goal) << where;
      EXPECT_EQ(item.required_state, r.required_after == -1 ? r.required : r.required_after) << where;
      EXPECT_EQ(r.player_hp - player_item->hit_points, r.damage) << where;
      EXPECT_EQ((player_item->status & kStatusHit) != 0, r.damage != 0) << where;
      EXPECT_EQ(int32_t(BloodEffects().size() - blood), r.blood) << where;
      EXPECT_EQ(data->flags, int16_t(r.flags_after == kSame ? r.flags : r.flags_after)) << where;
      EXPECT_EQ(CountEffects(kObjMissileA) - a, r.missiles_a) << where;
      EXPECT_EQ(CountEffects(kObjMissileB) - b, r.missiles_b) << where;
      // When the call returns kSame, the creature keeps no counter and kSame is expected;
      // otherwise the counter must equal the row's counter_after, or the input counter when
      // counter_after is kSame.
      EXPECT_EQ(counter, r.counter_after == kSame ? (counter == kSame ? kSame : r.counter) : r.counter_after) << where;
      EXPECT_EQ(f.head, r.head_after == kSame ? 1000 : r.head_after) << where;
      // Yaw was 0, so the item's yaw is the frame's turn.
      EXPECT_EQ(item.pose.yaw, int16_t(r.yaw_change)) << where;
    }
  }
};

TEST_F(BossDecisionsTest, WingedBrute) {
  const int16_t n = One(kObjWingedBrute);
  const int16_t fly = kBruteFlying, a = kBruteShootA, b = kBruteShootB, straight = kBruteHeadStraight;
  // Thresholds the rows pin: at rest, a strike on mesh 3 (touch 0x8) or the player within 300
  // ahead and in reach gives 8, and within 600 gives 4. Prowling at 4607 gives 6 but at 4608 gives
  // 3. State 11 fires one missile a frame and clears the flag of the side it used, A before B.
  Run(n,
      {
          {.state = 1, .flags = fly | a | straight, .goal = 13, .flags_after = fly},
          {.state = 1, .touch = 0x8, .goal = 8},
          {.state = 1, .distance = Sq(299), .ahead = 1, .in_reach = 1, .goal = 8},
          {.state = 1, .distance = Sq(599), .ahead = 1, .in_reach = 1, .goal = 4},
          {.state = 1, .mood = H, .distance = Sq(5000), .right = true, .goal = 9},
          {.state = 1, .mood = H, .distance = Sq(5000), .left = true, .goal = 10},
          {.state = 1, .mood = W, .goal = 6},
          {.state = 1, .mood = P, .distance = Sq(4607), .goal = 6},
          {.state = 1, .mood = P, .distance = Sq(4608), .goal = 3},
          {.state = 1, .mood = H, .goal = 3},
          {.state = 2, .mood = H, .goal = 1},
          {.state = 2, .mood = W, .right = true, .goal = 1},
          {.state = 2, .mood = W, .flags = fly, .goal = 1},
          {.state = 2, .mood = W, .random = 79, .goal = 6},
          {.state = 2, .mood = W, .random = 80},
          {.state = 2, .mood = P, .random = 79, .goal = 6},   // another zone
          {.state = 2, .mood = P, .distance = Sq(4700), .same_zone = true, .goal = 1},
          {.state = 2, .mood = P, .distance = Sq(1000), .random = 0, .same_zone = true},
          {.state = 3, .mood = H, .flags = fly, .goal = 1},
          {.state = 3, .mood = H, .touch = 0x400, .goal = 1},
          {.state = 3, .mood = H, .distance = Sq(599), .ahead = 1, .in_reach = 1, .goal = 1},
          {.state = 3, .mood = H, .distance = Sq(2559), .ahead = 1, .goal = 7},
          {.state = 3, .mood = H, .distance = Sq(3000), .left = true, .goal = 1},
          {.state = 3, .mood = W, .goal = 1},
          {.state = 3, .mood = P, .distance = Sq(4600), .goal = 1},
          {.state = 3, .mood = P, .distance = Sq(4700)},
          {.state = 3, .mood = H, .distance = Sq(2560), .ahead = 1},
          {.state = 4, .touch = 0x8, .required_after = 1, .damage = 150, .blood = 1},
          {.state = 4, .touch = 0x1},                  // mesh 0 does not strike
          {.state = 4, .touch = 0x8, .required = 1},   // one strike a pounce
          {.state = 6, .right = true, .goal = 1, .head_after = 0},
          {.state = 6, .flags = fly, .goal = 1, .head_after = 0},
          {.state = 6, .mood = P, .distance = Sq(4608), .goal = 1, .head_after = 0},
          {.state = 6, .mood = P, .distance = Sq(4000), .same_zone = true, .goal = 2, .head_after = 0},
          {.state = 6, .mood = P, .distance = Sq(4000), .random = 255, .goal = 2, .head_after = 0},
          {.state = 6, .mood = P, .distance = Sq(4000), .random = 256, .head_after = 0},
          {.state = 6, .mood = W, .random = 255, .goal = 2, .head_after = 0},
          {.state = 6, .mood = W, .random = 256, .head_after = 0},
          {.state = 6, .mood = H, .goal = 1, .head_after = 0},
          {.state = 6, .mood = F, .goal = 1, .head_after = 0},
          {.state = 7, .touch = 0x200, .required_after = 3, .damage = 100, .blood = 1},
          {.state = 8, .touch = 0x40, .required_after = 1, .damage = 200, .blood = 1},
          {.state = 8, .touch = 0x40, .required = 1},
          {.state = 9, .right = true, .goal = 11, .flags_after = a | straight},
          {.state = 9, .goal = 1, .flags_after = a | straight},
          {.state = 10, .left = true, .goal = 11, .flags_after = b},
          {.state = 10, .goal = 1, .flags_after = b},
          {.state = 11, .flags = a | straight, .flags_after = straight, .missiles_a = 1},
          {.state = 11, .flags = b, .flags_after = 0, .missiles_b = 1},
          {.state = 11, .flags = a | b, .flags_after = b, .missiles_a = 1},   // one shot a frame
          {.state = 11},
          {.state = 12, .goal = 1},
          {.state = 13, .flags = fly},
          {.state = 13, .goal = 1},
          {.state = 13, .aloft = true},
          {.state = 5},
      },
      [](CreatureFrame& f, const Row& r) {
        // BruteSides takes the row's right and left flags.
        WingedBruteStates(f, BruteSides{r.right, r.left});
        // This creature keeps no shot counter.
        return kSame;
      });
}

TEST_F(BossDecisionsTest, Centaur) {
  const int16_t n = One(kObjCentaur);
  // The reach threshold is 1536: at 1535 in reach it goes to 3, and at 1536 with a shot it goes to
  // 4. From 3, a random below 96 returns it to 1 with 6 required; state 2 fires one missile B and
  // then requires 4.
  Run(n,
      {
          {.state = 1, .required = 6, .goal = 6},
          {.state = 1, .distance = Sq(1535), .ahead = 1, .in_reach = 1, .goal = 3},
          {.state = 1, .distance = Sq(1536), .ahead = 1, .in_reach = 1, .right = true, .goal = 4},
          {.state = 1, .distance = Sq(1000), .ahead = 1, .goal = 3},   // near but not in reach
          {.state = 3, .distance = Sq(1000), .ahead = 1, .in_reach = 1, .goal = 1, .required_after = 6},
          {.state = 3, .right = true, .goal = 1, .required_after = 4},
          {.state = 3, .random = 95, .goal = 1, .required_after = 6},
          {.state = 3, .random = 96},
          {.state = 4, .required = 6, .goal = 6},
          {.state = 4, .right = true, .goal = 2},
          {.state = 4, .goal = 1},
          {.state = 2, .required_after = 4, .missiles_b = 1},
          {.state = 2, .required = 4},
          {.state = 6, .touch = 0x10000, .required_after = 1, .damage = 200, .blood = 1},
          {.state = 6, .touch = 0x2},   // mesh 1 does not strike
          {.state = 6, .touch = 0x1, .required = 1},
          {.state = 5},
      },
      [](CreatureFrame& f, const Row& r) {
        // Here r.right says whether the centaur can shoot.
        CentaurStates(f, r.right);
        return kSame;
      });
  // The stop clears the neck; a shot nods it to the missile's pitch.
  CreatureData* data = CreatureOf(&items[n]);
  // Set nonzero so the clearing shows.
  data->neck_turn = 1234;
  items[n].current_state = 1;
  // Aggregate order: number, item, data.
  CreatureFrame f{n, &items[n], data};
  CentaurStates(f, false);
  EXPECT_EQ(data->neck_turn, 0);
  items[n].current_state = 2;
  items[n].required_state = 0;
  // With a shot allowed, state 2 fires and turns the neck to the missile's pitch.
  CentaurStates(f, true);
  ASSERT_NE(NewestEffect(kObjMissileB), nullptr);
  EXPECT_EQ(data->neck_turn, NewestEffect(kObjMissileB)->pose.pitch);
}

TEST_F(BossDecisionsTest, GiantBoss) {
  const int16_t n = One(kObjGiantBoss, 4096, 0, 10, 10);
  // At rest with the player above 500 hit points and within 2600, the boss picks 4 for a random
  // below 16384 and 5 from 16384 up. At 500 or less it picks 6 inside 2250 and 7 from 2250 on.
  // Touch 0x8000 in states 4 and 5 deals a 500 blow once a swing plus 5 for the touch. State 7
  // turns by the heading difference, capped at 546 either way a frame.
  Run(n,
      {
          {.state = 1, .flags = 7, .g = 8191, .goal = 3, .flags_after = 0},
          {.state = 1, .g = -8191, .goal = 2},
          {.state = 1, .distance = Sq(2599), .random = 16383, .g = 8190, .player_hp = 501, .goal = 4},
          {.state = 1, .distance = Sq(2599), .random = 16384, .player_hp = 501, .goal = 5},
          {.state = 1, .distance = Sq(2249), .player_hp = 500, .goal = 6},
          {.state = 1, .distance = Sq(2250), .player_hp = 500, .goal = 7},
          {.state = 1, .distance = Sq(2600), .player_hp = 501, .goal = 7},
          {.state = 1, .flags = 7, .g = 8191, .player_hp = 0},   // nothing to fight
          {.state = 2, .flags = 1, .g = -8190},
          {.state = 2, .flags = 1, .g = -8189, .goal = 1},
          {.state = 3, .flags = 1, .g = 8190},
          {.state = 3, .flags = 1, .g = 8189, .goal = 1},
          {.state = 4, .touch = 0x8000, .damage = 505, .flags_after = 1},   // a blow of 500, and 5 for the touch
          {.state = 4, .touch = 0x10, .damage = 5},                         // mesh 4: only the touch
          {.state = 4, .touch = 0x8000, .flags = 1, .damage = 5},           // one blow a swing
          {.state = 5, .touch = 0x10, .damage = 505, .flags_after = 1},
          {.state = 5, .touch = 0x4000000, .damage = 5},   // mesh 26 is not in the sweep
          {.state = 7, .distance = Sq(3000), .g = 100, .yaw_change = 100},
          {.state = 7, .distance = Sq(3000), .g = -8191, .goal = 1, .yaw_change = -546},
          {.state = 7, .distance = Sq(2599), .g = 600, .goal = 1, .yaw_change = 546},
          {.state = 8, .goal = 9},
          {.state = 10},
      },
      [](CreatureFrame& f, const Row& r) {
        // r.g is passed as the heading difference.
        GiantBossStates(f, r.g);
        return kSame;
      });
  // The state 8 row left the boss falling.
  EXPECT_NE(items[n].status & kStatusFalling, 0) << "state 8 steps off";
}

// The boss turns only on a stretch of its animation. With flags holding the start frame 100, state
// 2 turns -1638 on frames 14 to 22 after it and state 3 turns 2548 on frames 17 to 22; outside
// those frames there is no turn.
TEST_F(BossDecisionsTest, GiantBossTurnsOnAStretchOfItsTurnAnimation) {
  const int16_t n = One(kObjGiantBoss, 4096, 0, 10, 10);
  Item& item = items[n];
  CreatureData* data = CreatureOf(&item);
  struct Case {
    int16_t state;
    int32_t into;   // frames since the turn started
    int32_t yaw;
  } cases[] = {{2, 13, 0}, {2, 14, -1638}, {2, 22, -1638}, {2, 23, 0},
               {3, 16, 0}, {3, 17, 2548},  {3, 22, 2548},  {3, 23, 0}};
  for (const Case& c : cases) {
    item.current_state = item.goal_state = c.state;
    item.pose.yaw = 0;
    // The frame the turn started on.
    data->flags = 100;
    item.frame = int16_t(100 + c.into);
    CreatureFrame f{n, &item, data};
    GiantBossStates(f, c.state == 2 ? -9000 : 9000);
    EXPECT_EQ(item.pose.yaw, int16_t(c.yaw)) << c.state << " " << c.into;
  }
  // A turn that has not started yet takes the current frame as its start.
  item.current_state = 2;
  // 0: no turn started yet.
  data->flags = 0;
  item.frame = 37;
  CreatureFrame f{n, &item, data};
  GiantBossStates(f, -9000);
  EXPECT_EQ(data->flags, 37);
}

// A seize needs a blow from mesh 15 (touch 0x8000) or a player already at 0 hit points. A seized
// player gets -1 hit points, the boss's position and yaw, the first animation of the player body,
// no weapon and busy hands, and the camera is drawn back to 2048.
TEST_F(BossDecisionsTest, GiantBossSeizesOnlyAWeakenedPlayer) {
  struct Case {
    int16_t player_hp;
    uint32_t touch;
    bool seized;
  } cases[] = {{400, 0x8000, true}, {400, 0x10, false}, {0, 0, true}};
  for (const Case& c : cases) {
    // Each case starts a fresh level, since a seize changes the player.
    ResetLevelTables();
    const int16_t n = One(kObjGiantBoss, 4096, 0, 10, 10);
    Item& boss = items[n];
    // A yaw the player must take over.
    boss.pose.yaw = 4000;
    boss.current_state = boss.goal_state = 6;
    boss.touch_bits = c.touch;
    player_item->hit_points = c.player_hp;
    // Armed, so the seize visibly clears the weapon.
    player.weapon = 1;
    CreatureFrame f{n, &boss, CreatureOf(&boss)};
    GiantBossStates(f, 0);
    EXPECT_EQ(boss.goal_state, c.seized ? 11 : 6);
    if (!c.seized) continue;
    EXPECT_EQ(player_item->current_state, kStateSeized);
    EXPECT_EQ(player_item->goal_state, kStateSeized);
    EXPECT_EQ(player_item->hit_points, -1);
    EXPECT_EQ(player_item->pose.x, boss.pose.x);
    EXPECT_EQ(player_item->pose.z, boss.pose.z);
    EXPECT_EQ(player_item->pose.yaw, 4000);
    EXPECT_EQ(player_item->anim, object_types[kObjPlayerBody].first_anim);
    EXPECT_EQ(player.weapon, kWeaponNone);
    EXPECT_EQ(player.hands, kHandsBusy);
    EXPECT_EQ(player.air, -1);
    EXPECT_EQ(camera_state.target_distance, 2048);
    EXPECT_EQ(camera_state.flags, 1);
    // Held: the camera stays drawn back.
    camera_state = CameraState{};
    boss.current_state = 11;
    GiantBossStates(f, 0);
    EXPECT_EQ(camera_state.target_distance, 2048);
    EXPECT_EQ(camera_state.flags, 1);
  }
}

TEST_F(BossDecisionsTest, FlyingBossFirstFight) {
  const int16_t n = One(kObjFlyingBoss);
  const int32_t up = kFlyingBossAloft;
  // Cleared so SoundsPlayed counts only this table's shots.
  ClearSoundRequests();
  // Aloft in state 2, the boss fires a missile B when the counter reaches 30 and resets it to 0;
  // it stays up while its aloft flag is set. State 6 fires three missiles B at once and requires
  // 1.
  Run(n,
      {
          {.state = 1, .flags = up, .counter = 9, .goal = 2, .counter_after = 0},
          {.state = 1, .counter = 9, .goal = 4, .counter_after = 0},
          {.state = 2, .flags = up, .counter = 29, .aloft = true},
          {.state = 2, .flags = up, .counter = 30, .aloft = true, .missiles_b = 1, .counter_after = 0},
          {.state = 2, .counter = 5, .goal = 1},       // told to land, and down
          {.state = 2, .counter = 5, .aloft = true},   // still coming down
          {.state = 2, .flags = up, .counter = 5},     // aloft: stays up even on the floor
          {.state = 4, .required = 1, .goal = 1},
          {.state = 4, .right = true, .goal = 6},
          {.state = 4, .goal = 1},
          {.state = 6, .required_after = 1, .missiles_b = 3},
          {.state = 6, .required = 1},
      },
      [](CreatureFrame& f, const Row& r) {
        // b wraps the frame with the row's counter and shot flag; after the call b.f is copied
        // back into f so Run checks the changes, and the counter is returned.
        FlyingBossFrame b;
        b.f = f;
        b.counter = r.counter;
        b.shoot = r.right;
        FlyingBossFirstStates(b);
        f = b.f;
        return b.counter;
      });
  EXPECT_EQ(SoundsPlayed(123), 1) << "the single shot in flight sounds";
}

TEST_F(BossDecisionsTest, FlyingBossSecondFight) {
  const int16_t n = One(kObjFlyingBoss);
  Item& item = items[n];
  // In state 8 the boss fires missile A at counter 20 and goes to 3. In state 5 it lies until the
  // counter reaches 480, then rises toward 8 with its flags cleared.
  Run(n,
      {
          {.state = 7, .counter = 3, .aloft = true},
          {.state = 7, .counter = 3, .goal = 5, .counter_after = 0},
          {.state = 8, .right = true, .counter = 19},
          {.state = 8, .counter = 20, .goal = 3, .missiles_a = 1, .counter_after = 0},
          {.state = 3, .counter = 20, .missiles_a = 1, .counter_after = 0},
          {.state = 3, .right = true, .counter = 19, .goal = 8},
          {.state = 2, .counter = 7, .goal = 7, .counter_after = 0},
          {.state = 1, .counter = 7, .goal = 5, .counter_after = 0},
          {.state = 4, .counter = 7, .goal = 5, .counter_after = 0},
          {.state = 6, .counter = 7, .goal = 5, .counter_after = 0},
          {.state = 5, .flags = kFlyingBossAloft | 479, .counter = 479},
          {.state = 5,
           .flags = kFlyingBossAloft | 480,
           .counter = 480,
           .goal = 8,
           .required_after = 8,
           .flags_after = 0,
           .counter_after = 0},
          {.state = 5, .required = 8, .counter = 3, .goal = 8},   // risen, waiting to get up
      },
      [&item](CreatureFrame& f, const Row& r) {
        FlyingBossFrame b;
        b.f = f;
        b.counter = r.counter;
        b.shoot = r.right;
        // A turn of 300, which state 3 copies into the lean.
        b.f.turn = 300;
        // Reset every row, as the call may change these.
        item.hit_points = 150;
        item.flags = 0x3e00;
        item.speed = 40;
        // Cleared so the music check sees only this call.
        music_requests = MusicRequestRecord{};
        FlyingBossSecondStates(b);
        const int16_t s = item.current_state;
        // Lying defeated its hit points are out of reach; rising it has 200 and
        // calls for its music; the states that end the first fight lay it down
        // and clear the item's trigger flags.
        if (s == 5) {
          EXPECT_EQ(item.hit_points, r.counter >= 480 ? 200 : r.required == 8 ? 150 : kNoHitPoints);
          EXPECT_EQ(music_requests.last_track, r.counter >= 480 ? 54 : -1);
        } else {
          EXPECT_EQ(item.hit_points, 150);
        }
        // States 1, 4 and 6 clear the item flags.
        EXPECT_EQ(item.flags, s == 1 || s == 4 || s == 6 ? 0 : 0x3e00) << s;
        EXPECT_EQ(b.f.lean, s == 3 ? 300 : 0) << s;
        if (s == 7) {
          // In state 7 an aloft boss loses its speed and falls.
          EXPECT_EQ(item.speed, r.aloft ? 0 : 40);
          EXPECT_EQ((item.status & kStatusFalling) != 0, r.aloft);
        }
        f = b.f;
        return b.counter;
      });
}

// ---- Deaths through the control routines ----

TEST_F(BossDecisionsTest, AWingedBruteBurstsAndIsGoneAtOnce) {
  const int16_t n = One(kObjWingedBrute);
  // Creature slots in use before the death, to see one freed.
  const int32_t slots = active_creature_count;
  ClearSoundRequests();
  items[n].hit_points = 0;
  WingedBruteControl(n);
  // The burst happens in the same call that finds 0 hit points.
  EXPECT_EQ(CountEffects(168), 21) << "every mesh flies off";
  EXPECT_EQ(NewestEffect(168)->counter, 100);
  EXPECT_EQ(SoundsPlayed(171), 1);
  EXPECT_EQ(GetItemStatus(items[n]), kItemDeactivated);
  EXPECT_FALSE(OnActiveList(n));
  EXPECT_EQ(CreatureOf(&items[n]), nullptr);
  EXPECT_EQ(active_creature_count, slots - 1);
}

TEST_F(BossDecisionsTest, TheCentaurAndGiantBossBurstWhenTheirDeathAnimationEnds) {
  struct Case {
    int16_t object;
    void (*control)(int16_t);
    int16_t death_state;
    int32_t death_offset;
    int32_t parts;
    int16_t damage;
  } cases[] = {{kObjCentaur, UpdateCentaur, 5, 8, 18, 100}, {kObjGiantBoss, GiantBossControl, 10, 13, 26, 250}};
  for (const Case& c : cases) {
    // Each case starts a fresh level.
    ResetLevelTables();
    const int16_t n = One(c.object, 4096, 0, 10, 10);
    const int32_t slots = active_creature_count;
    ClearSoundRequests();
    Item& item = items[n];
    item.hit_points = 0;
    // The first call only starts the death animation.
    c.control(n);
    EXPECT_EQ(item.current_state, c.death_state) << c.object;
    EXPECT_EQ(item.anim - object_types[c.object].first_anim, c.death_offset) << c.object;
    EXPECT_EQ(CountEffects(168), 0) << "not before the animation ends";
    // Runs at most 200 frames until the item is deactivated.
    ASSERT_TRUE(RunUntilStatus(c.control, n, kItemDeactivated)) << c.object;
    EXPECT_EQ(CountEffects(168), c.parts) << c.object;
    EXPECT_EQ(NewestEffect(168)->counter, c.damage);
    EXPECT_EQ(SoundsPlayed(171), 1);
    EXPECT_FALSE(OnActiveList(n));
    EXPECT_EQ(CreatureOf(&item), nullptr);
    EXPECT_EQ(active_creature_count, slots - 1);
    EXPECT_NE(item.flags & kItemKilled, 0) << "a level item stays as killed";
  }
}

TEST_F(BossDecisionsTest, TheGiantBossFiresTheTriggerUnderItWhenItDies) {
  level_writer::LevelPlan plan = BossRoom(10, 10, {kObjGiantBoss, kObjMummy});
  const int16_t boss = plan.AddItemOnSector(kObjGiantBoss, 0, 2, 2);
  const int16_t mummy = plan.AddItemOnSector(kObjMummy, 0, 8, 8);
  // The trigger on the boss's sector names the mummy as its object.
  plan.SetFloorData(
      0, 2, 2, {level_writer::Trigger(kTriggerHeavy, 0x3e00, {level_writer::TriggerAction(kActionObject, mummy)})});
  Start(plan, 1536, 6144);
  Wake(boss, 0);
  // The mummy is inactive until the trigger fires.
  ASSERT_FALSE(OnActiveList(mummy));
  items[boss].hit_points = 0;
  ASSERT_TRUE(RunUntilStatus(GiantBossControl, boss, kItemDeactivated));
  EXPECT_TRUE(OnActiveList(mummy)) << "the heavy trigger under the boss woke the mummy";
}

TEST_F(BossDecisionsTest, TheFlyingBossDiesWhereItStands) {
  const int16_t n = One(kObjFlyingBoss);
  Item& item = items[n];
  // A death in state 3 sets goal 9.
  item.current_state = item.goal_state = 3;
  item.hit_points = 0;
  FlyingBossControl(n);
  EXPECT_EQ(item.goal_state, 9);
  ASSERT_TRUE(RunUntilStatus(FlyingBossControl, n, kItemDeactivated));
  // Once deactivated, the boss holds kNoHitPoints.
  EXPECT_EQ(item.hit_points, kNoHitPoints);
  EXPECT_EQ(CreatureOf(&item), nullptr);
}

}   // namespace
