// Effect objects: lifetimes frame by frame, the spawn routines, and the
// scripted effects' schedules call by call.
#include "kernel/game/game_flow.h"
#include "kernel/world/camera.h"
#include "kernel/world/flip_map.h"
#include "kernel/world/object_ids.h"
#include "objects/effect_objects.h"
#include "objects/player.h"
#include "tests/support/player_kit.h"
#include "tests/world_objects/objects_fixture.h"

using namespace level_writer;

namespace {

// Most cases here call LoadRooms first, then place effects by hand with Spawn and check whether
// they are still alive with Alive.
class EffectsTest : public ObjectsTest {
 protected:
  // A dry room 0 (4 x 4) above a water room 1 of the same grid, linked at
  // sector (1, 1); the player in room 0; every effect object with 4 sprites.
  void LoadRooms() {
    LevelPlan plan;
    player_kit::AddPlayerKit(plan);   // her standing bounds: 762 tall
    plan.AddRoom(0, 0, 4, 4, 0, -2048, false);
    // Room 1 spans y 0 down to 2048, so its top meets room 0's floor at y 0. The bubble case
    // depends on that boundary.
    plan.AddRoom(0, 0, 4, 4, 2048, 0, false);
    plan.rooms[1].flags = kRoomWater;
    StackRooms(plan, 1, 0, 1, 1);
    // The linked sector's floor is put at y 0, level with the water's top, so something rising
    // through it passes into room 0.
    plan.rooms[0].At(1, 1).floor = 0;
    plan.AddItemOnSector(kObjPlayer, 0, 2, 2);
    // Sprites for every effect object that the cases spawn.
    for (int32_t id : {151, 153, 155, 158, 164, 165}) plan.AddSprites(id, 4);
    PreparePlan(plan);
  }
  // Takes a slot from the pool in `room` and resets object, frame, counter and pose. Each effect
  // then starts at (1536, 0, 1536), the middle of sector (1, 1).
  static int16_t Spawn(int16_t object, int16_t room = 0) {
    const int16_t fx = SpawnEffect(room);
    Effects_Array[fx].object = object;
    Effects_Array[fx].frame = 0;
    Effects_Array[fx].counter = 0;
    Effects_Array[fx].pose = Pose{};
    Effects_Array[fx].pose.x = Effects_Array[fx].pose.z = 1536;
    return fx;
  }
  // Walks the active list from its head by next_active. A freed effect is no longer on that list,
  // which is how the cases tell it has gone.
  static bool Alive(int16_t fx) {
    for (int16_t e = active_effect_head; e >= 0; e = Effects_Array[e].next_active)
      if (e == fx) return true;
    return false;
  }
};

TEST_F(EffectsTest, EachEffectLivesItsScheduleOfCalls) {
  LoadRooms();
  struct Case {
    int16_t object;
    void (*control)(int16_t);
    int16_t counter;
    int32_t calls;   // calls until it is gone
  } cases[] = {
      {158, UpdateBlood, 0, 16},     {165, DustCloudControl, 0, 4},  {164, SparkControl, 4, 4},
      {151, SmokePuffControl, 0, 8}, {153, SplashDropControl, 0, 4},
  };
  // All the cases share one level and one pool. An effect that never ends is cut off at 100 calls
  // and fails the count.
  for (const Case& c : cases) {
    const int16_t fx = Spawn(c.object);
    Effects_Array[fx].counter = c.counter;
    // Spawn leaves speed unset, so each case gives it the same value.
    Effects_Array[fx].speed = 10;
    int32_t calls = 0;
    while (Alive(fx) && calls < 100) {
      c.control(fx);
      ++calls;
    }
    EXPECT_EQ(calls, c.calls) << c.object;
  }
  // Blood moves along its heading at its speed every call.
  const int16_t fx = SpawnBlood(1000, -100, 1000, 40, 0x4000, 0);
  UpdateBlood(fx);
  EXPECT_EQ(Effects_Array[fx].pose.x, 1040);
  EXPECT_EQ(Effects_Array[fx].pose.z, 1000);
}

TEST_F(EffectsTest, AFullPoolSpawnsNothingAndTheSplashMakesFewerDrops) {
  LoadRooms();
  // Fills all but three slots of the pool with dust clouds, so the splash finds only three free.
  for (int i = 0; i < kEffectCount - 3; ++i) Spawn(165);
  SpawnSplash(player_item);
  EXPECT_EQ(EffectsOf(153), 3);
  // With the pool now full, a spawn returns -1 instead of a slot.
  EXPECT_EQ(SpawnBlood(0, 0, 0, 0, 0, 0), -1);
  // The splash still requests its sound once, even though its drops were cut short.
  EXPECT_EQ(SoundsPlayed(33), 1);
}

TEST_F(EffectsTest, ABubbleRisesInWaterAndIsGoneOnceItReachesADryRoom) {
  LoadRooms();
  const int16_t fx = Spawn(155, 1);
  // Starting 600 below room 1's top at speed 300, the bubble reaches y 0 on the second call and
  // crosses into room 0 on the third.
  Effects_Array[fx].pose.y = 600;
  Effects_Array[fx].speed = 300;
  UpdateBubble(fx);
  EXPECT_TRUE(Alive(fx));
  EXPECT_EQ(Effects_Array[fx].pose.y, 300);
  UpdateBubble(fx);   // y 0: at the water's top, still in the water room
  EXPECT_TRUE(Alive(fx));
  EXPECT_EQ(Effects_Array[fx].room, 1);
  UpdateBubble(fx);   // into the dry room above: gone in that frame
  EXPECT_FALSE(Alive(fx));
}

TEST_F(EffectsTest, RicochetSparksAndSoundsAtItsPoint) {
  LoadRooms();
  // Point (1500, -300, 1600) in room 0.
  const RoomPoint p{1500, -300, 1600, 0};
  SpawnRicochet(&p);
  ASSERT_GE(active_effect_head, 0);
  const Effect& e = Effects_Array[active_effect_head];
  EXPECT_EQ(e.object, 164);
  EXPECT_EQ(e.counter, 4);
  // The check allows a starting frame anywhere from -2 to 0.
  EXPECT_LE(e.frame, 0);
  EXPECT_GE(e.frame, -2);
  EXPECT_EQ(e.pose.x, 1500);
  EXPECT_EQ(SoundsPlayed(10), 1);
}

TEST_F(EffectsTest, NearThePlayerIsInclusiveAndWithinHerHeight) {
  LoadRooms();
  const Pose& at = player_item->pose;
  struct Case {
    int32_t dx, dy, dz;
    int32_t near;
  } cases[] = {{500, -100, 0, 1}, {501, -100, 0, 0}, {0, -100, 500, 1}, {400, -100, 400, 0}, {0, 100, 0, 1},
               {0, 101, 0, 0},    {0, -762, 0, 1},   {0, -763, 0, 0},   {0, -10000, 0, 0}};
  // Horizontal reach is a radius rather than a box. (400, 400) lies about 566 away and misses,
  // although each axis is under 500. Vertically she counts from 100 below her feet to 762 above,
  // her standing height.
  for (const Case& c : cases) {
    const Vector3 p{at.x + c.dx, at.y + c.dy, at.z + c.dz};
    EXPECT_EQ(IsNearPlayer(&p, 500), c.near) << c.dx << "," << c.dy << "," << c.dz;
  }
}

TEST_F(EffectsTest, CameraShakeFallsWithDistance) {
  LoadRooms();
  // With the camera at the origin, the item's x and y are its distance from the camera.
  camera_state.pos = {0, 0, 0, 0};
  Item item{};
  struct Case {
    int32_t x, y;
    int32_t bounce;
  } cases[] = {{0, 0, 100}, {8192, 0, 75}, {0, -8192, 75}, {16383, 0, 0}, {16384, 0, 7}, {12000, 12000, -7}};
  // The expected values fit a fall with the square of distance: at 8192, half of 16384, the shake
  // is 100 × (1 − 1/4) = 75.
  for (const Case& c : cases) {
    // The preset 7 shows which cases leave the bounce untouched, as at exactly 16384.
    camera_state.bounce = 7;
    item.pose.x = c.x;
    item.pose.y = c.y;
    ShakeCameraByDistance(&item);
    EXPECT_EQ(camera_state.bounce, c.bounce) << c.x << "," << c.y;
  }
}

// ---- Scripted effects ----

struct Sound {
  int32_t call;   // 0-based call that plays it
  int32_t effect;
};

// Runs scripted effect `index` through the trigger path until it ends (at
// most `limit` calls); returns the calls made and collects the sounds.
int32_t RunToEnd(int32_t index, std::vector<Sound>* sounds, std::vector<int32_t>* flips = nullptr,
                 int32_t limit = 400) {
  // A zero timer puts each run at the start of its schedule.
  scripted_effect = index;
  scripted_effect_timer = 0;
  int32_t calls = 0;
  // The run stops when the effect has ended and scripted_effect no longer holds `index`, or after
  // `limit` calls.
  while (scripted_effect == index && calls < limit) {
    const int32_t from = sound_request_count;
    const int32_t flipped = rooms_flipped;
    RunScriptedEffect();
    // Only requests added by this call are read. The history is a ring of kSoundRequestHistory
    // entries, hence the modulo.
    for (int32_t i = from; i < sound_request_count; ++i) {
      const SoundRequest& r = sound_requests[i % kSoundRequestHistory];
      if (r.kind == kSoundRequestPlay) sounds->push_back({calls, r.effect});
    }
    // Records each call after which the map's flip state differs from before the call.
    if (flips && flipped != rooms_flipped) flips->push_back(calls);
    ++calls;
  }
  return calls;
}

TEST_F(EffectsTest, TimedScriptedEffectsKeepTheirSchedules) {
  LoadRooms();
  std::vector<Sound> s;
  EXPECT_EQ(RunToEnd(5, &s), 105);   // the rumble
  std::vector<std::pair<int32_t, int32_t>> got;
  for (const Sound& x : s) got.push_back({x.call, x.effect});
  EXPECT_EQ(got, (std::vector<std::pair<int32_t, int32_t>>{{0, 99}, {3, 147}, {20, 70}, {35, 99}, {50, 70}, {70, 70}}));

  s.clear();
  EXPECT_EQ(RunToEnd(15, &s), 55);   // the doubled sound: the second on the 55th call
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].call, 0);
  EXPECT_EQ(s[0].effect, 173);
  EXPECT_EQ(s[1].call, 54);
  EXPECT_EQ(s[1].effect, 33);

  s.clear();
  EXPECT_EQ(RunToEnd(8, &s), 6);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].call, 5);
  EXPECT_EQ(s[0].effect, 119);

  s.clear();
  EXPECT_EQ(RunToEnd(9, &s), 122);   // 161 once, then 118 for timers 0..120
  EXPECT_EQ(s.size(), 122u);
  EXPECT_EQ(s[0].effect, 161);
  s.clear();
  // Index 10 runs as long as index 9 but requests one sound fewer.
  EXPECT_EQ(RunToEnd(10, &s), 122);
  EXPECT_EQ(s.size(), 121u);
  EXPECT_EQ(s[0].effect, 155);
  s.clear();
  EXPECT_EQ(RunToEnd(6, &s), 122);
  EXPECT_EQ(s.size(), 121u);

  // The bounce is reset before each run, so the check after the loop sees only what index 11 left:
  // -75.
  for (int32_t once : {7, 11}) {
    s.clear();
    camera_state.bounce = 0;
    EXPECT_EQ(RunToEnd(once, &s), 1);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].effect, once == 7 ? 117 : 170);
  }
  EXPECT_EQ(camera_state.bounce, -75);
}

TEST_F(EffectsTest, TheFlickerTogglesTheMapFiveTimesAndLeavesItFlipped) {
  LoadRooms();
  std::vector<Sound> s;
  std::vector<int32_t> flips;
  // Five toggles, an odd number, so the map ends flipped.
  EXPECT_EQ(RunToEnd(16, &s, &flips), 127);
  EXPECT_EQ(flips, (std::vector<int32_t>{90, 92, 105, 107, 126}));
  EXPECT_EQ(rooms_flipped, 1);
}

TEST_F(EffectsTest, FromATriggerEffectsThatNeedAnItemAndUnknownOnesAreSkipped) {
  LoadRooms();
  // Each of these ends after one call, with scripted_effect back at -1, no sound, and the player's
  // yaw untouched. Index 200 is one the table does not know.
  for (int32_t index : {0, 1, 2, 3, 14, 17, 200}) {
    std::vector<Sound> s;
    camera_state.bounce = 0;
    const int16_t yaw = player_item->pose.yaw;
    EXPECT_EQ(RunToEnd(index, &s), 1) << index;
    EXPECT_EQ(scripted_effect, -1);
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(player_item->pose.yaw, yaw);
  }
  // Effects that act once end after their call from a trigger.
  player.hands = kHandsBusy;
  std::vector<Sound> s;
  EXPECT_EQ(RunToEnd(12, &s), 1);
  EXPECT_EQ(player.hands, kHandsFree);
  EXPECT_EQ(RunToEnd(13, &s), 1);
  EXPECT_EQ(rooms_flipped, 1);
  level_finished = 0;
  // The limit of 3 bounds the run in case index 4 does not end by itself.
  RunToEnd(4, &s, nullptr, 3);
  EXPECT_EQ(level_finished, 1);
}

TEST_F(EffectsTest, ItemEffectsFromAnimationCommands) {
  LoadRooms();
  Item* p = player_item;
  p->pose.yaw = 0x1000;
  // Routine 0 adds half a turn: 0x1000 + 0x8000 = 0x9000.
  scripted_effect_routines[0](p);
  EXPECT_EQ(p->pose.yaw, int16_t(0x9000));
  p->current_state = 7;
  p->anim = 3;
  camera_state.type = kCameraLook;
  // Routine 2 puts her back in state 2 on animation 11, frame 185, with the chase camera.
  scripted_effect_routines[2](p);
  EXPECT_EQ(p->current_state, 2);
  EXPECT_EQ(p->goal_state, 2);
  EXPECT_EQ(p->anim, 11);
  EXPECT_EQ(p->frame, 185);
  EXPECT_EQ(camera_state.type, kCameraChase);
}

}   // namespace

namespace {

// This case builds its own plan instead of calling LoadRooms; room 1 is room 0's flipped form.
TEST_F(EffectsTest, TheAmbiencePlaysTheSourcesOfTheMapsFormAndRunsTheScriptedEffect) {
  LevelPlan plan;
  plan.AddRoom(0, 0, 4, 4, 0, -2048, false);
  plan.AddRoom(8192, 0, 4, 4, 0, -2048, false);
  plan.rooms[0].flipped_room = 1;
  AddPlayer(plan, 0, 1, 1);
  // One normal source, one flipped source, and one with neither flag. The last plays in neither
  // state of the map.
  plan.AddSoundSource(11, 1000, -500, 1000, kSoundSourceNormal);
  plan.AddSoundSource(12, 2000, -500, 2000, kSoundSourceFlipped);
  plan.AddSoundSource(13, 2000, -500, 2000, 0);
  PreparePlan(plan);
  int32_t from = sound_request_count;
  UpdateLevelAmbience();
  EXPECT_EQ(SoundsPlayed(11, from), 1);
  EXPECT_EQ(SoundsPlayed(12, from), 0);
  EXPECT_EQ(SoundsPlayed(13, from), 0);
  // The first request comes from source 11, so it carries that source's x of 1000.
  EXPECT_EQ(sound_requests[from % kSoundRequestHistory].x, 1000);
  ToggleFlipRooms();
  from = sound_request_count;
  scripted_effect = 7;   // a flip trigger's single sound
  UpdateLevelAmbience();
  EXPECT_EQ(SoundsPlayed(11, from), 0);
  EXPECT_EQ(SoundsPlayed(12, from), 1);
  EXPECT_EQ(SoundsPlayed(117, from), 1);
  // The ambience pass also ran the pending scripted effect, which ended in that call.
  EXPECT_EQ(scripted_effect, -1);
}

}   // namespace
