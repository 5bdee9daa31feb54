// Bosses, winged brutes, the centaur and the two missiles they fire.
#include "objects/bosses.h"

#include <algorithm>

#include "kernel/world/camera.h"
#include "kernel/world/effects.h"
#include "kernel/world/floor_data.h"
#include "kernel/world/item_animation.h"
#include "kernel/world/items.h"
#include "kernel/world/key_frames.h"
#include "kernel/world/level.h"
#include "kernel/world/line_of_sight.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "kernel/world/random.h"
#include "kernel/world/sectors.h"
#include "kernel/world/sound_effects.h"
#include "kernel/world/triggers.h"
#include "objects/armed_enemies.h"
#include "objects/creature_ai.h"
#include "objects/creature_frame.h"
#include "objects/creature_slots.h"
#include "objects/effect_objects.h"
#include "objects/player.h"
#include "objects/statues_mummy.h"
#include "platform/cd_audio.h"
#include "render/geometry/maths.h"

// KEPT: neither reset at a level's start nor saved; a flying boss met again
// starts with what the last one left.
int16_t flying_boss_turn = 0;

// The brutes' three attacks all use this point and differ only in damage: 150 for the pounce, 100
// for the running strike and 200 for the standing strike.
const BitePoint kWingedBruteStrike{-27, 98, 0, 10};
const BitePoint kWingedBruteMissileA{-35, 269, 0, 9};
const BitePoint kWingedBruteMissileB{51, 213, 0, 14};
// The centaur fires only the heavier missile from this point, through SpawnMissileB.
const BitePoint kCentaurMissile{11, 415, 41, 13};
const BitePoint kCentaurStrike{50, 30, 0, 5};
// The flying boss fires both kinds of missile from this point: the heavier one in its first fight,
// the lighter one in its second.
const BitePoint kFlyingBossMissile{5, 220, 7, 4};

namespace {

// Sound ids, each passed to mn_play_effect together with the pose the sound comes from.
constexpr int32_t kSoundBodyBurst = 171;
constexpr int32_t kSoundMissileHit = 50;
constexpr int32_t kSoundMissileSpark = 10;
constexpr int32_t kSoundMissileBurst = 104;
constexpr int32_t kSoundPlayerHurt = 31;
constexpr int32_t kSoundBossShot = 123;
// The music track that starts when the beaten flying boss gets up again for its second fight.
constexpr int32_t kBossReturnMusic = 54;

// Every mesh bit is set, so the whole body flies apart and not only some of its meshes.
constexpr uint32_t kAllMeshes = 0xffffffffu;
// A missile counts as a hit once IsNearPlayer finds the player within this distance of it.
constexpr int32_t kMissileReach = 200;
// The heavy missile's burst hurts within 1024 of the player's origin.
constexpr int64_t kSplashRangeSq = 1048576;
// The splash does this much damage at zero distance and falls off linearly with the squared
// distance, reaching 0 at kSplashRangeSq.
constexpr int32_t kSplashDamage = 100;

// These are the squares of the distances in their names (300 * 300 = 90000), so they can be
// compared with CreatureView's distance_sq without taking a square root.
constexpr int64_t kSq300 = 90000, kSq600 = 360000, kSq1536 = 2359296, kSq2250 = 5062500, kSq2560 = 6553600,
                  kSq2600 = 6760000, kSq3840 = 14745600, kSq4608 = 21233664;

// Returns null for a negative number, such as the -1 from a failed spawn, for a number past the
// array, or when there is no array, so every caller can test the result directly.
Effect* effect_at(int16_t n) { return Effects_Array && n >= 0 && n < kEffectCount ? &Effects_Array[n] : nullptr; }

// Sets the creature's search limits, step, drop and fly. The flying creatures overwrite them while
// airborne.
void set_lot(CreatureData* data, int16_t step, int16_t drop, int16_t fly) {
  data->search.step = step;
  data->search.drop = drop;
  data->search.fly = fly;
}
// These are the ground limits: step 256, drop -256 and no flight. Both flyers restore them at the
// start of each frame, before any flight limits are applied.
void ground_lot(CreatureData* data) { set_lot(data, 256, -256, 0); }

using creature_frame::hurt_player;
using creature_frame::touching;
// Both ends are inclusive, so a bearing equal to lo or hi counts as inside.
bool within(int32_t angle, int32_t lo, int32_t hi) { return angle >= lo && angle <= hi; }

// The body bursts apart and the item goes for good. MoveCreature has
// normally freed the slot when the death animation ended; the release here
// keeps a slot from staying bound to a destroyed item when it has not.
void burst_and_destroy(int16_t number, Item* item, int16_t damage) {
  ReleaseCreatureSlot(number);
  ExplodeIntoPieces(number, kAllMeshes, damage);
  DestroyItem(number);
  SetItemStatus(item, kItemDeactivated);
}

int16_t spawn_missile(int32_t x, int32_t y, int32_t z, int16_t heading, int16_t room, int16_t object, int16_t speed,
                      int16_t shade) {
  // When no effect is free, effect_at turns the failed number into null and the caller receives
  // -1.
  const int16_t n = SpawnEffect(room);
  Effect* fx = effect_at(n);
  if (!fx) return -1;
  // The heading only matters when there is no player, because AimMissile then returns early.
  // Otherwise it replaces both pitch and yaw.
  fx->pose = Pose{x, y, z, 0, heading, 0};
  fx->room = room;
  fx->frame = 0;
  fx->counter = 0;
  fx->fall_speed = 0;
  fx->object = object;
  fx->speed = speed;
  fx->shade = shade;
  AimMissile(n);
  return n;
}

}   // namespace

// ---- Missiles ----

int16_t SpawnMissileA(int32_t x, int32_t y, int32_t z, int16_t, int16_t heading, int16_t room) {
  // The speed argument is ignored. This kind always flies at 250, and SpawnMissileB's kind flies
  // at 220.
  return spawn_missile(x, y, z, heading, room, kObjMissileA, 250, 3584);
}

int16_t SpawnMissileB(int32_t x, int32_t y, int32_t z, int16_t, int16_t heading, int16_t room) {
  return spawn_missile(x, y, z, heading, room, kObjMissileB, 220, 4096);
}

void AimMissile(int16_t effect_number) {
  Effect* fx = effect_at(effect_number);
  if (!fx || !player_item) return;
  // The aim point is a quarter of the way from the top of the player's blended bounds toward the
  // bottom, plus her origin. With bottom 0 and top -760, for example, the vertical offset is -570.
  const int16_t* bounds = GetBlendedBounds(player_item);
  const int32_t bottom = bounds[kFrameYMax], top = bounds[kFrameYMin];
  int64_t dx = int64_t(player_item->pose.x) - fx->pose.x;
  int64_t dz = int64_t(player_item->pose.z) - fx->pose.z;
  int64_t dy = int64_t(player_item->pose.y) - fx->pose.y + bottom + (top - bottom) * 3 / 4;
  // Far apart the squares outgrow the square root's 32 bits: halving every
  // side keeps the angles.
  while (dx * dx + dz * dz > int64_t(UINT32_MAX) || dy > INT32_MAX || dy < INT32_MIN) {
    dx /= 2;
    dz /= 2;
    dy /= 2;
  }
  // The pitch comes from the vertical offset over the horizontal distance, and the yaw from the
  // horizontal offsets alone.
  const int32_t across = SquareRoot(uint32_t(dx * dx + dz * dz));
  fx->pose.pitch = int16_t(-ArcTangent2(across, int32_t(dy)));
  fx->pose.yaw = int16_t(ArcTangent2(int32_t(dz), int32_t(dx)));
  // The random jitter is added after the exact aim, so even a still player is not always hit.
  fx->pose.pitch = int16_t(fx->pose.pitch + (NextLogicRandom() - 16384) / 64);
  fx->pose.yaw = int16_t(fx->pose.yaw + (NextLogicRandom() - 16384) / 64);
}

void UpdateMissile(int16_t effect_number) {
  Effect* fx = effect_at(effect_number);
  if (!fx) return;
  // The speed is split by pitch into a vertical part and a horizontal part, and the horizontal
  // part is then split by yaw. Each >> 14 removes the fixed-point scale of the sine and cosine
  // product.
  fx->pose.y += fx->speed * Sine(-fx->pose.pitch) >> 14;
  const int32_t across = fx->speed * Cosine(fx->pose.pitch) >> 14;
  fx->pose.z += across * Cosine(fx->pose.yaw) >> 14;
  fx->pose.x += across * Sine(fx->pose.yaw) >> 14;

  // The room is copied because FindSector can change it. The effect is relinked only after the
  // missile is found to be still between floor and ceiling.
  int16_t room = fx->room;
  const Sector* sector = FindSector(fx->pose.x, fx->pose.y, fx->pose.z, &room);
  const int32_t floor = GetHeight(sector, fx->pose.x, fx->pose.y, fx->pose.z);
  const int32_t ceiling = GetCeiling(sector, fx->pose.x, fx->pose.y, fx->pose.z);
  // Touching floor or ceiling ends the flight. The light missile turns into a spark with no
  // damage, and the heavy one bursts into smoke and hurts the player by splash.
  if (floor <= fx->pose.y || ceiling >= fx->pose.y) {
    fx->speed = 0;
    fx->frame = 0;
    fx->counter = 0;
    if (fx->object == kObjMissileA) {
      fx->object = kObjSpark;
      fx->frame = int16_t(-NextLogicRandom() / 11000);
      fx->counter = 6;
      mn_play_effect(kSoundMissileSpark, &fx->pose, 0);
      return;
    }
    fx->object = kObjSmoke;
    mn_play_effect(kSoundMissileBurst, &fx->pose, 0);
    if (!player_item) return;
    // Squares of level-sized distances need 64 bits.
    const int64_t dx = int64_t(fx->pose.x) - player_item->pose.x;
    const int64_t dy = int64_t(fx->pose.y) - player_item->pose.y;
    const int64_t dz = int64_t(fx->pose.z) - player_item->pose.z;
    const int64_t d2 = dx * dx + dy * dy + dz * dz;
    // At the player's origin the burst does (1048576 - 0) * 100 / 1048576 = 100. At a squared
    // distance of 524288 (about 724 units) it does 50, and at 1024 or more it does nothing.
    if (d2 < kSplashRangeSq) hurt_player(int16_t((kSplashRangeSq - d2) * kSplashDamage / kSplashRangeSq));
    return;
  }
  // The room is only updated when the missile survives, because a missile that hit a wall has
  // already returned.
  if (room != fx->room) RelinkEffectToRoom(effect_number, room);
  if (!player_item || !IsNearPlayer(&fx->pose, kMissileReach)) return;

  // On a direct hit the light missile does 30 and becomes blood. The heavy one does 100, becomes
  // smoke and jolts the player.
  if (fx->object == kObjMissileA) {
    hurt_player(30);
    fx->object = kObjBlood;
    mn_play_effect(kSoundMissileHit, &fx->pose, 0);
  } else {
    hurt_player(100);
    fx->object = kObjSmoke;
    // The hurt sound and the impact jolt come only if the 100 damage left her alive.
    if (player_item->hit_points > 0) {
      mn_play_effect(kSoundPlayerHurt, &player_item->pose, 0);
      player.impact_source = &fx->pose;
      player.impact_frames = 5;
    }
    mn_play_effect(kSoundMissileBurst, &fx->pose, 0);
  }
  // What is left of it goes along with her.
  fx->pose.yaw = player_item->pose.yaw;
  fx->speed = player_item->speed;
  fx->frame = 0;
  fx->counter = 0;
}

// ---- Winged brutes ----

void InitWinglessBrute(int16_t item_number) {
  PrepareCreature(item_number);
  // The complement clears only bits 15 to 20, so every other mesh stays drawn. PrepareCreature
  // runs first so that its setup does not overwrite the mask.
  if (Item* item = creature_frame::item_at(item_number)) item->mesh_bits = ~0x1f8000u;   // meshes 15-20: the wings
}

// Each case sets goal_state and sometimes required_state from the view and the flags that
// WingedBruteControl prepared. Only the shooting case spawns missiles, and only the three attack
// cases call bite.
void WingedBruteStates(CreatureFrame& f, const BruteSides& sides) {
  enum : int16_t {
    kStop = 1,
    kWalk = 2,
    kRun = 3,
    kPounce = 4,
    kDeath = 5,
    kProwl = 6,
    kRunStrike = 7,
    kStrike = 8,
    kAimRight = 9,
    kAimLeft = 10,
    kShoot = 11,
    kLand = 12,
    kFly = 13
  };
  Item* item = f.item;
  CreatureData* data = f.data;
  const CreatureView& v = f.view;
  const uint8_t mood = data->attitude;
  const bool flying = data->flags & kBruteFlying;
  // touching tests the brute's touch bits against the mesh mask kWingedBruteTouch.
  const bool touch = touching(*item, kWingedBruteTouch);
  const bool same_zone = v.zone == v.player_zone;
  const bool side = sides.right || sides.left;
  switch (item->current_state) {
    case kStop:
      // Leaving the stop state clears the shot and head flags, so each aim sets them afresh.
      data->flags &= int16_t(~(kBruteShootA | kBruteShootB | kBruteHeadStraight));
      // Checks run in priority order: flight, contact, close strike, pounce, right aim, left aim,
      // prowl, run. For example, a player in reach at distance_sq 200000 fails the 90000 test but
      // passes the 360000 test, so the brute pounces.
      if (flying) item->goal_state = kFly;
      else if (touch) item->goal_state = kStrike;
      else if (v.in_reach && v.distance_sq < kSq300) item->goal_state = kStrike;
      else if (v.in_reach && v.distance_sq < kSq600) item->goal_state = kPounce;
      else if (sides.right) item->goal_state = kAimRight;
      else if (sides.left) item->goal_state = kAimLeft;
      else if (mood == kAttitudeWander || (mood == kAttitudeProwl && v.distance_sq < kSq4608))
        item->goal_state = kProwl;
      else item->goal_state = kRun;
      break;
    case kWalk:
      // Each moving state sets its own turn limit for SteerCreature: 364 when walking and 1092
      // when running.
      data->turn_limit = 364;
      if (side || flying || mood == kAttitudeHunt || mood == kAttitudeFlee) {
        item->goal_state = kStop;
      } else if (mood == kAttitudeWander || (mood == kAttitudeProwl && !same_zone)) {
        // This is a small random chance per frame, so a wandering brute drifts between walking and
        // prowling.
        if (NextLogicRandom() < 80) item->goal_state = kProwl;
      } else if (mood == kAttitudeProwl && v.distance_sq > kSq4608) {
        item->goal_state = kStop;
      }
      break;
    case kRun:
      data->turn_limit = 1092;
      if (flying || touch || (v.in_reach && v.distance_sq < kSq600)) item->goal_state = kStop;
      else if (v.ahead && v.distance_sq < kSq2560) item->goal_state = kRunStrike;
      else if (side) item->goal_state = kStop;
      else if (mood == kAttitudeWander || (mood == kAttitudeProwl && v.distance_sq < kSq4608)) item->goal_state = kStop;
      break;
    case kPounce:
      // required_state guards the attack: the bite lands once, then required_state holds until the
      // animation takes the brute back to stop.
      if (!item->required_state && touch) {
        creature_frame::bite(item, kWingedBruteStrike, 150);
        item->required_state = kStop;
      }
      break;
    case kProwl:
      f.head = 0;
      if (side || flying) {
        item->goal_state = kStop;
      } else if (mood == kAttitudeProwl) {
        if (v.distance_sq >= kSq4608) item->goal_state = kStop;
        else if (same_zone) item->goal_state = kWalk;
        else if (NextLogicRandom() < 256) item->goal_state = kWalk;
      } else if (mood == kAttitudeWander) {
        if (NextLogicRandom() < 256) item->goal_state = kWalk;
      } else {
        item->goal_state = kStop;
      }
      break;
    case kRunStrike:
      if (!item->required_state && touch) {
        creature_frame::bite(item, kWingedBruteStrike, 100);
        item->required_state = kRun;
      }
      break;
    case kStrike:
      if (!item->required_state && touch) {
        creature_frame::bite(item, kWingedBruteStrike, 200);
        item->required_state = kStop;
      }
      break;
    case kAimRight:
      // Only the right-hand aim straightens the head. The left-hand aim sets its shot flag alone.
      data->flags |= kBruteShootA | kBruteHeadStraight;
      item->goal_state = sides.right ? kShoot : kStop;
      break;
    case kAimLeft:
      data->flags |= kBruteShootB;
      item->goal_state = sides.left ? kShoot : kStop;
      break;
    case kShoot:
      // Clearing the flag before spawning means one aim produces one missile. If both flags were
      // somehow set, the first kind fires first.
      if (data->flags & kBruteShootA) {
        data->flags &= int16_t(~kBruteShootA);
        SpawnAtBitePoint(item, &kWingedBruteMissileA, SpawnMissileA);
      } else if (data->flags & kBruteShootB) {
        data->flags &= int16_t(~kBruteShootB);
        SpawnAtBitePoint(item, &kWingedBruteMissileB, SpawnMissileB);
      }
      break;
    case kLand:
      item->goal_state = kStop;
      break;
    case kFly:
      // The brute leaves flight only once the flying flag is clear and its y has reached the floor
      // exactly.
      if (!flying && item->pose.y == item->floor) item->goal_state = kStop;
      break;
    default:
      break;
  }
}

void WingedBruteControl(int16_t item_number) {
  enum : int16_t { kFly = 13 };
  CreatureFrame f;
  if (!creature_frame::begin(item_number, &f) || !f.data) return;
  Item* item = f.item;
  CreatureData* data = f.data;
  if (item->hit_points > 0) {
    // The ground limits are restored every frame. A brute in flight state overrides them further
    // down.
    ground_lot(data);
    ObservePlayer(item, &f.view);
    const CreatureView& v = f.view;
    const bool same_zone = v.zone == v.player_zone;
    BruteSides sides;
    // Sides are found only for brutes that can shoot, and only when the player is in another zone
    // or farther than 3840. A bearing of exactly 0 lies in neither range, so no side is set.
    if (item->object != kObjGroundBrute && CanShootPlayer(item, &v) && (!same_zone || v.distance_sq > kSq3840)) {
      sides.right = within(v.bearing, 1, 8191);
      sides.left = within(v.bearing, -8191, -1);
    }
    // This is the state from the previous frame, read before the state machine runs, so it decides
    // how this frame's flight is handled.
    const bool in_flight_state = item->current_state == kFly;
    if (item->object == kObjWingedBrute) {
      if (in_flight_state) {
        // In the same zone as the player, and not fleeing, it gives up flying and heads for the
        // ground.
        if ((data->flags & kBruteFlying) && data->attitude != kAttitudeFlee && same_zone)
          data->flags &= int16_t(~kBruteFlying);
        if (!(data->flags & kBruteFlying)) ChooseAttitude(item, &f.view, 1);
        set_lot(data, 30720, -30720, 32);
        ObservePlayer(item, &f.view);
      } else {
        // It takes off to reach a player in another zone when it has no side to shoot from and
        // either cannot see her ahead or is wandering. It also takes off whenever it is fleeing.
        if (!same_zone && !sides.right && !sides.left && (!v.ahead || data->attitude == kAttitudeWander))
          data->flags |= kBruteFlying;
        if (data->attitude == kAttitudeFlee) data->flags |= kBruteFlying;
      }
    }
    f.head = f.view.ahead ? f.view.bearing : 0;
    if (!in_flight_state) ChooseAttitude(item, &f.view, 0);
    else if (data->flags & kBruteFlying) ChooseAttitude(item, &f.view, 1);
    f.turn = SteerCreature(item, data->turn_limit);
    WingedBruteStates(f, sides);
  } else {
    f.turn = 0;
    f.head = 0;
    // While ExplodeIntoPieces returns false, the body stays and moves like any other frame. Once
    // it returns true, the item is removed and nothing more is done with it.
    if (ExplodeIntoPieces(item_number, kAllMeshes, 100)) {
      mn_play_effect(kSoundBodyBurst, &item->pose, 0);
      ReleaseCreatureSlot(item_number);
      DestroyItem(item_number);
      SetItemStatus(item, kItemDeactivated);
      return;
    }
  }
  // Unless it aims with its head straight, the neck holds the turn toward
  // the player and the head stays still.
  const bool head_straight = data->flags & kBruteHeadStraight;
  // TurnCreatureHead works on head_turn, so the neck's angle is loaded into head_turn first and
  // stored back afterwards.
  if (!head_straight) data->head_turn = data->neck_turn;
  TurnCreatureHead(item, f.head);
  if (head_straight) {
    data->neck_turn = 0;
  } else {
    data->neck_turn = data->head_turn;
    data->head_turn = 0;
  }
  MoveCreature(item_number, f.turn, 0);
}

// ---- Centaur ----

void CentaurStates(CreatureFrame& f, bool can_shoot) {
  // required_state acts as a queue here: stop and aim go straight to any pending required_state
  // before making their own choice.
  enum : int16_t { kStop = 1, kShoot = 2, kRun = 3, kAim = 4, kDeath = 5, kStrike = 6 };
  Item* item = f.item;
  CreatureData* data = f.data;
  const CreatureView& v = f.view;
  // Near means in reach and within 1536.
  const bool near = v.in_reach && v.distance_sq < kSq1536;
  switch (item->current_state) {
    case kStop:
      data->neck_turn = 0;
      if (item->required_state) item->goal_state = item->required_state;
      else if (near) item->goal_state = kRun;
      else if (can_shoot) item->goal_state = kAim;
      else item->goal_state = kRun;
      break;
    case kRun:
      if (near) {
        item->required_state = kStrike;
        item->goal_state = kStop;
      } else if (can_shoot) {
        item->required_state = kAim;
        item->goal_state = kStop;
      } else if (NextLogicRandom() < 96) {
        item->required_state = kStrike;
        item->goal_state = kStop;
      }
      break;
    case kAim:
      if (item->required_state) item->goal_state = item->required_state;
      else item->goal_state = can_shoot ? kShoot : kStop;
      break;
    case kShoot:
      if (!item->required_state) {
        item->required_state = kAim;
        // neck_turn takes the missile's pitch so the head tilts along the shot. The stop state
        // sets it back to 0.
        const int16_t n = SpawnAtBitePoint(item, &kCentaurMissile, SpawnMissileB);
        if (const Effect* fx = effect_at(n)) data->neck_turn = fx->pose.pitch;
      }
      break;
    case kStrike:
      if (!item->required_state && touching(*item, kCentaurTouch)) {
        creature_frame::bite(item, kCentaurStrike, 200);
        item->required_state = kStop;
      }
      break;
    default:
      break;
  }
}

void UpdateCentaur(int16_t item_number) {
  enum : int16_t { kDeath = 5 };
  CreatureFrame f;
  if (!creature_frame::begin(item_number, &f) || !f.data) return;
  Item* item = f.item;
  if (item->hit_points > 0) {
    creature_frame::think(&f, 1, 728);
    CentaurStates(f, CanShootPlayer(item, &f.view));
  } else {
    creature_frame::die(&f, kDeath, 8);
  }
  LeanCreature(item, 0);
  TurnCreatureHead(item, f.head);
  MoveCreature(item_number, f.turn, 0);
  // The status is read after MoveCreature, which is what ends the death animation. The burst
  // happens on the frame the status becomes deactivated.
  if (GetItemStatus(*item) == kItemDeactivated) {
    mn_play_effect(kSoundBodyBurst, &item->pose, 0);
    burst_and_destroy(item_number, item, 100);
  }
}

// ---- Giant boss ----

namespace {

// The giant boss takes the player in its hands: she is moved into its
// grip, out of her weapons and out of air, and the camera draws back.
void giant_boss_seize(const Item* boss) {
  if (!player_item) return;
  Item* p = player_item;
  // The player is relinked to the boss's room before she is moved, so her room matches her new
  // position.
  if (p->room != boss->room) RelinkItemToRoom(player.item_number, boss->room);
  p->pose = Pose{boss->pose.x, boss->pose.y, boss->pose.z, 0, boss->pose.yaw, 0};
  // The player body's first animation starts before her states are set, so she is held in the
  // seized pose from this frame onward.
  creature_frame::start_anim(p, object_types[kObjPlayerBody].first_anim);
  p->current_state = p->goal_state = kStateSeized;
  p->status &= uint16_t(~kStatusFalling);
  p->hit_points = -1;
  player.weapon = kWeaponNone;
  player.hands = kHandsBusy;
  player.air = -1;
  camera_state.flags = 1;
  camera_state.target_distance = 2048;
}

}   // namespace

void GiantBossStates(CreatureFrame& f, int16_t g) {
  enum : int16_t {
    kStop = 1,
    kTurnLeft = 2,
    kTurnRight = 3,
    kFist = 4,
    kSweep = 5,
    kSeize = 6,
    kWalk = 7,
    kStepOff = 8,
    kFall = 9,
    kDeath = 10,
    kHold = 11
  };
  Item* item = f.item;
  CreatureData* data = f.data;
  const CreatureView& v = f.view;
  const int32_t player_hp = player_item ? player_item->hit_points : 0;
  // Any contact with the boss costs the player 5 on every frame it lasts, on top of the attacks.
  if (item->touch_bits) hurt_player(5);
  switch (item->current_state) {
    case kStop:
      // Once the player is dead, the stop state leaves everything as it is. Otherwise it clears
      // flags, which the turn and attack states use as their own marker.
      if (player_hp <= 0) break;
      data->flags = 0;
      // Turning wins over attacking. For example, g = 10000 turns right, while g = -5000 falls
      // through to the distance checks.
      if (g > 8190) item->goal_state = kTurnRight;
      else if (g < -8190) item->goal_state = kTurnLeft;
      else if (v.distance_sq < kSq2600) {
        // While the player has more than 500 hit points, the boss picks fist or sweep at random.
        // At 500 or less, it seizes within 2250 or walks closer.
        if (player_hp > 500) item->goal_state = NextLogicRandom() < 16384 ? kFist : kSweep;
        else item->goal_state = v.distance_sq < kSq2250 ? kSeize : kWalk;
      } else {
        item->goal_state = kWalk;
      }
      break;
    case kTurnLeft:
    case kTurnRight: {
      // The turn happens on a stretch of the animation, counted from the
      // frame it started at.
      const bool left = item->current_state == kTurnLeft;
      // flags stores the frame on which the turn began, so the rotation window is measured from
      // there.
      if (!data->flags) {
        data->flags = item->frame;
      } else {
        const int32_t into = item->frame - data->flags;
        // Left turns rotate on offsets 14 to 22, which is 9 frames of -1638 for -14742 in total.
        // Right turns rotate on offsets 17 to 22, which is 6 frames of 2548 for 15288 in total.
        if (into > (left ? 13 : 16) && into < 23) item->pose.yaw = int16_t(item->pose.yaw + (left ? -1638 : 2548));
      }
      if (left ? g > -8190 : g < 8190) item->goal_state = kStop;
      break;
    }
    case kFist:
    case kSweep:
      // Setting flags to 1 limits each swing to one 500-point blow. The next stop clears it again.
      if (!data->flags && touching(*item, item->current_state == kFist ? kGiantBossFistTouch : kGiantBossSweepTouch)) {
        hurt_player(500);
        data->flags = 1;
      }
      break;
    case kSeize:
      // The boss also seizes a player who is already dead, so the hold begins even without
      // contact.
      if (touching(*item, kGiantBossFistTouch) || player_hp <= 0) {
        item->goal_state = kHold;
        giant_boss_seize(item);
      }
      break;
    case kWalk:
      // Walking turns the boss at most 546 per frame toward its goal. For example, g = 1000 adds
      // 546 and g = -200 adds -200.
      item->pose.yaw = int16_t(item->pose.yaw + std::clamp<int32_t>(g, -546, 546));
      if (!within(g, -8190, 8190) || v.distance_sq < kSq2600) item->goal_state = kStop;
      break;
    case kStepOff:
      item->goal_state = kFall;
      item->status |= kStatusFalling;
      break;
    case kHold:
      // The pulled-back camera is set again on every frame of the hold.
      camera_state.target_distance = 2048;
      camera_state.flags = 1;
      break;
    default:
      break;
  }
}

void GiantBossControl(int16_t item_number) {
  enum : int16_t { kStop = 1, kFall = 9, kDeath = 10 };
  CreatureFrame f;
  if (!creature_frame::begin(item_number, &f) || !f.data) return;
  Item* item = f.item;
  if (item->hit_points > 0) {
    ObservePlayer(item, &f.view);
    f.head = f.view.ahead ? f.view.bearing : 0;
    ChooseAttitude(item, &f.view, 1);
    // The difference wraps into int16_t, so a goal just past the back of the boss gives a bearing
    // of the expected sign.
    const int16_t g =
        int16_t(ArcTangent2(f.data->goal_z - item->pose.z, f.data->goal_x - item->pose.x) - item->pose.yaw);
    GiantBossStates(f, g);
  } else {
    creature_frame::die(&f, kDeath, 13);
  }
  LeanCreature(item, 0);
  TurnCreatureHead(item, f.head);
  // While falling, the boss moves only by its animation and not through MoveCreature. Once y
  // passes the floor, it is snapped down onto it, stops, and makes the camera bounce.
  if (item->current_state == kFall) {
    AdvanceItemAnimation(item);
    if (item->pose.y > item->floor) {
      item->goal_state = kStop;
      item->pose.y = item->floor;
      item->status &= uint16_t(~kStatusFalling);
      camera_state.bounce = -500;
    }
  } else {
    MoveCreature(item_number, 0, 0);
  }
  if (GetItemStatus(*item) == kItemDeactivated && item->hit_points <= 0) {
    mn_play_effect(kSoundBodyBurst, &item->pose, 0);
    // It falls as heavily as a block: the floor's triggers under it fire.
    int16_t room = item->room;
    const Sector* sector = FindSector(item->pose.x, item->pose.y, item->pose.z, &room);
    // The height itself is discarded. The call comes just before RunFloorTriggers, which reads
    // last_trigger_entry.
    GetHeight(sector, item->pose.x, item->pose.y, item->pose.z);
    RunFloorTriggers(last_trigger_entry, 1);
    burst_and_destroy(item_number, item, 250);
  }
}

// ---- Flying boss ----

namespace {

// A missile from the flying boss's bite point, with the sound of the shot;
// null when none was free.
const Effect* flying_boss_missile(const Item* item, SpawnRoutine spawn) {
  // A failed spawn gives -1, which effect_at turns into null, so no sound plays.
  const Effect* fx = effect_at(SpawnAtBitePoint(item, &kFlyingBossMissile, spawn));
  if (fx) mn_play_effect(kSoundBossShot, &fx->pose, 0);
  return fx;
}

// The boss only shoots at a player within 5459 either side of straight ahead.
bool aim_window(const CreatureView& v) { return within(v.bearing, -5459, 5459); }

}   // namespace

void FlyingBossFirstStates(FlyingBossFrame& b) {
  enum : int16_t { kStop = 1, kFly = 2, kAim = 4, kVolley = 6 };
  Item* item = b.f.item;
  const uint16_t flags = uint16_t(b.f.data->flags);
  switch (item->current_state) {
    case kStop:
      b.counter = 0;
      // On the ground it always goes to aim. While the aloft bit is set, it goes to fly instead.
      item->goal_state = (flags & kFlyingBossAloft) ? kFly : kAim;
      break;
    case kFly:
      if (!(flags & kFlyingBossAloft) && item->pose.y == item->floor) item->goal_state = kStop;
      // In the air it fires a heavy missile once at least 30 frames have passed since the counter
      // was last reset.
      if (b.counter >= 30) {
        if (const Effect* fx = flying_boss_missile(item, SpawnMissileB)) b.aim = fx->pose.pitch;
        b.counter = 0;
      }
      break;
    case kAim:
      if (item->required_state) item->goal_state = item->required_state;
      else item->goal_state = b.shoot ? kVolley : kStop;
      break;
    case kVolley:
      if (!item->required_state) {
        // A volley spawns three missiles. Only the first keeps its aim and sets the head's nod;
        // the other two have their yaw scattered at random.
        const int16_t n = SpawnAtBitePoint(item, &kFlyingBossMissile, SpawnMissileB);
        if (const Effect* fx = effect_at(n)) b.aim = fx->pose.pitch;
        for (int i = 0; i < 2; ++i) {
          Effect* fx = effect_at(SpawnAtBitePoint(item, &kFlyingBossMissile, SpawnMissileB));
          if (fx) fx->pose.yaw = int16_t(fx->pose.yaw + (NextLogicRandom() - 16384) / 4);
        }
        item->required_state = kStop;
      }
      break;
    default:
      break;
  }
}

void FlyingBossSecondStates(FlyingBossFrame& b) {
  enum : int16_t { kStop = 1, kFly = 2, kWalk = 3, kAim = 4, kDefeated = 5, kVolley = 6, kFall = 7, kShoot = 8 };
  Item* item = b.f.item;
  switch (item->current_state) {
    case kFall:
      // While its y is still above the floor, it drops with no forward speed. When it reaches the
      // floor, it lies there defeated and the counter restarts.
      if (item->pose.y < item->floor) {
        item->speed = 0;
        item->status |= kStatusFalling;
      } else {
        item->goal_state = kDefeated;
        item->pose.y = item->floor;
        item->status &= uint16_t(~kStatusFalling);
        b.counter = 0;
      }
      break;
    case kShoot:
      if (!b.shoot) item->goal_state = kWalk;
      // While it can shoot, it fires a light missile with sound and nod at least every 20 frames.
      // Once it cannot shoot, it goes back to walking.
      if (b.counter >= 20) {
        if (const Effect* fx = flying_boss_missile(item, SpawnMissileA)) b.aim = fx->pose.pitch;
        b.counter = 0;
      }
      break;
    case kWalk:
      // While walking, the body leans by the same amount it turns.
      b.f.lean = b.f.turn;
      if (b.counter >= 20) {
        // KEPT: walking it shoots without the shot's sound and its nod.
        SpawnAtBitePoint(item, &kFlyingBossMissile, SpawnMissileA);
        b.counter = 0;
      }
      if (b.shoot) item->goal_state = kShoot;
      break;
    case kDefeated:
      if (item->required_state == kShoot) {
        // Told to rise, it keeps asking, with its 200 hit points, until the
        // lying animation lets it get up (the animation's own loop may
        // have reset the goal meanwhile).
        item->goal_state = kShoot;
      } else if (b.counter >= 480) {
        item->goal_state = item->required_state = kShoot;
        b.f.data->flags = 0;
        b.counter = 0;
        item->hit_points = 200;
        S_StartMusicTrack(kBossReturnMusic);
      } else {
        // Lying down, it keeps kNoHitPoints, the one non-positive value that FlyingBossControl
        // does not treat as dying.
        item->hit_points = kNoHitPoints;
      }
      break;
    case kFly:
      // Beaten in the air, it falls first and is only defeated once it reaches the floor.
      item->goal_state = kFall;
      b.counter = 0;
      break;
    case kStop:
    case kAim:
    case kVolley:
      item->goal_state = kDefeated;
      // KEPT: the item's own flags (trigger code bits included), not the AI
      // record's, are cleared as it is beaten.
      item->flags = 0;
      b.counter = 0;
      break;
    default:
      break;
  }
}

void FlyingBossControl(int16_t item_number) {
  enum : int16_t { kFly = 2, kDying = 9 };
  FlyingBossFrame b;
  CreatureFrame& f = b.f;
  if (!creature_frame::begin(item_number, &f) || !f.data) return;
  Item* item = f.item;
  CreatureData* data = f.data;
  // The nod decays by an eighth per frame unless a new shot replaces it. For example, a head_turn
  // of 800 becomes 700, then 612.
  b.aim = int16_t(data->head_turn * 7 / 8);
  // The frame counter is kept in the low 15 bits of the AI flags between frames.
  b.counter = uint16_t(data->flags) & kFlyingBossCounter;
  const int16_t hp = item->hit_points;
  // Any hit points from 0 down to just above kNoHitPoints mean dying. More than 200 means the
  // first fight, and everything else runs the second.
  if (hp <= 0 && hp > kNoHitPoints) {
    item->goal_state = kDying;
  } else if (hp > 200) {
    ground_lot(data);
    ObservePlayer(item, &f.view);
    b.shoot = aim_window(f.view) && CanShootPlayer(item, &f.view);
    const bool flying = item->current_state == kFly;
    // While aloft in flight, a boss that can shoot has a small random chance per frame to come
    // down. It is then given the flight search limits and a fresh view.
    if (flying && (uint16_t(data->flags) & kFlyingBossAloft)) {
      if (b.shoot && NextLogicRandom() < 256) data->flags = int16_t(uint16_t(data->flags) & ~kFlyingBossAloft);
      if (!(uint16_t(data->flags) & kFlyingBossAloft)) ChooseAttitude(item, &f.view, 1);
      set_lot(data, 20480, -20480, 32);
      ObservePlayer(item, &f.view);
    } else if (!b.shoot) {
      // Away from flight, losing the shot sends it back aloft.
      data->flags = int16_t(uint16_t(data->flags) | kFlyingBossAloft);
    }
    const bool aloft = uint16_t(data->flags) & kFlyingBossAloft;
    f.head = f.view.ahead ? f.view.bearing : 0;
    // A flyer that has just dropped its aloft bit already chose its attitude above, so it is not
    // chosen again here.
    if (!(flying && !aloft)) ChooseAttitude(item, &f.view, 0);
    // In flight it keeps turning toward the player on top of its steering.
    item->pose.yaw = int16_t(item->pose.yaw - flying_boss_turn);
    f.turn = SteerCreature(item, 910);
    if (flying) {
      flying_boss_turn = int16_t(flying_boss_turn + std::clamp<int32_t>(f.view.bearing, -910, 910));
      item->pose.yaw = int16_t(item->pose.yaw + flying_boss_turn);
    } else {
      // On the ground, the extra yaw is folded into the real yaw and set back to 0.
      item->pose.yaw = int16_t(item->pose.yaw + flying_boss_turn - f.turn);
      flying_boss_turn = 0;
    }
    FlyingBossFirstStates(b);
  } else {
    ground_lot(data);
    creature_frame::think(&f, 1, 1092);
    b.shoot = aim_window(f.view) && CanShootPlayer(item, &f.view);
    // Any extra yaw left from the first fight is folded into the real heading once, at the start
    // of the second.
    if (flying_boss_turn) {
      item->pose.yaw = int16_t(item->pose.yaw + flying_boss_turn);
      flying_boss_turn = 0;
    }
    FlyingBossSecondStates(b);
  }
  LeanCreature(item, f.lean);
  // The neck turns opposite to the head's bearing.
  data->neck_turn = int16_t(-f.head);
  if (b.aim) data->head_turn = b.aim;
  // The counter stops at its top rather than run into the aloft bit.
  const int32_t counter = std::min<int32_t>(b.counter + 1, kFlyingBossCounter);
  // Only the aloft bit survives from the old flags. For example, a counter of 32767 stays at 32767
  // instead of spilling into bit 15.
  data->flags = int16_t((uint16_t(data->flags) & kFlyingBossAloft) | counter);
  // MoveCreature sees the yaw without the extra turn, and the extra turn is restored right after
  // it.
  item->pose.yaw = int16_t(item->pose.yaw - flying_boss_turn);
  MoveCreature(item_number, f.turn, 0);
  item->pose.yaw = int16_t(item->pose.yaw + flying_boss_turn);
}

// This is the only place flying_boss_turn is reset apart from the flying boss's own control.
void BossesToProgramStart() { flying_boss_turn = 0; }
