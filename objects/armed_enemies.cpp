// The armed enemies: five kinds of gunman, each a state machine over the
// animation states of its model that ends in hit-scan shots at the player,
// the climbing biter, and the gun flash their shots leave.
#include "objects/armed_enemies.h"

#include <initializer_list>

#include "kernel/world/camera.h"
#include "kernel/world/effects.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/line_of_sight.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "kernel/world/random.h"
#include "kernel/world/sound_effects.h"
#include "objects/creature_ai.h"
#include "objects/creature_frame.h"
#include "objects/effect_objects.h"
#include "objects/player.h"
#include "platform/cd_audio.h"
#include "render/item_draw.h"

using namespace creature_frame;

int16_t recurring_gunman_item = -1;

const BitePoint kGunmanAGun{-60, 170, 0, 14};
const BitePoint kGunmanBGuns[2] = {{60, 200, 0, 11}, {-57, 200, 0, 14}};
const BitePoint kGunmanCGuns[2] = {{0, 150, 34, 7}, {0, 150, 37, 4}};
const BitePoint kGunmanDGuns[2] = {{1, 200, 41, 5}, {-2, 200, 40, 8}};
const BitePoint kGunmanEGun{-20, 440, 20, 9};
const BitePoint kClimbingBiterBite{0, -19, 75, 15};

namespace {

// Shots reach no farther than this, squared (7168 units).
constexpr int64_t kShotRangeSq = 51380224;
constexpr int64_t kSq430 = 184900, kSq1024 = 1048576, kSq2048 = 4194304, kSq2560 = 6553600, kSq3072 = 9437184,
                  kSq4096 = 16777216;
// The sound of a bullet striking the player.
constexpr int32_t kShotHitSound = 50;
// Meshes of the player's model that a hit may draw blood from.
constexpr int32_t kShotMeshPick = 25;
// Height above an item's feet from which it looks and shoots.
constexpr int32_t kChestHeight = 768;
// Gunman C's music once it is hurt.
constexpr int16_t kGunmanCTrack = 56;
constexpr int16_t kGunmanCHurt = 120;
// Gunman B leaves at this many hit points, unless it may die.
constexpr int16_t kGunmanBLeaveHitPoints = 40;
// Frames unseen after which a leaving gunman B is gone.
constexpr int16_t kGunmanBUnseenFrames = 10;
// The climbing biter: the climb and its distance from the ledge.
constexpr int32_t kClimbAnim = 19;
constexpr int32_t kClimbRise = 384;
constexpr int32_t kLedgeGap = 75;

// The states the gunmen share (A, B, D and E name them the same).
enum : int16_t { kStop = 1, kWalk = 2, kRun = 3, kAim = 4, kDeath = 5, kWait = 6, kShoot = 7 };
// Gunmen D and E fire in state 6.
constexpr int16_t kFire = 6;
// Gunman C's states.
enum : int16_t { kCAim = 0, kCShoot = 1, kCStand = 2, kCIdle = 3, kCWalkShoot = 4 };
// The climbing biter's states.
enum : int16_t {
  kBStop = 1,
  kBRun = 3,
  kBBite = 4,
  kBCall = 6,
  kBSniff = 7,
  kBTurnLeft = 8,
  kBTurnRight = 9,
  kBGrowl = 10,
  kBClimb = 11
};

int16_t no_flags = 0;   // the flag word of a frame without a record
int16_t& flags_of(CreatureFrame& f) {
  no_flags = 0;
  return f.data ? f.data->flags : no_flags;
}

// A shot that hits costs the player `damage`.
void fire(CreatureFrame& f, const BitePoint& gun, int16_t damage, int64_t distance_sq) {
  if (ShootAtPlayer(f.item, distance_sq, &gun, f.head)) hurt_player(damage);
}
void fire(CreatureFrame& f, const BitePoint& gun, int16_t damage) { fire(f, gun, damage, f.view.distance_sq); }

// The death of a gunman: the death animation and, when it starts, the
// pickups it drops.
void die_dropping(CreatureFrame* f, int32_t offset, std::initializer_list<int16_t> drops) {
  const bool starts = f->item->current_state != kDeath;
  die(f, kDeath, offset);
  if (!starts) return;
  for (int16_t object : drops) SpawnObjectAtItem(f->number, object);
}

// Removes the item from the level for good: no hit points, no slot.
void remove_creature(int16_t number) {
  Item* item = item_at(number);
  if (!item) return;
  item->hit_points = kNoHitPoints;
  ReleaseCreatureSlot(number);
  DestroyItem(number);
}

bool on_active_list(const Item& item) { return (item.status & kStatusOnActiveList) != 0; }

// A flash (when one was made) points where the head turned.
void turn_flash(int16_t flash, int16_t head) {
  if (flash != -1) Effects_Array[flash].pose.yaw = int16_t(Effects_Array[flash].pose.yaw + head);
}

// The states of gunmen A and B; `shoot` is each one's own state 7.
void patrol_states(CreatureFrame& f, void (*shoot)(CreatureFrame&)) {
  Item* item = f.item;
  const CreatureView& v = f.view;
  const uint8_t mood = attitude(f);
  switch (item->current_state) {
    case kStop:
      if (item->required_state) item->goal_state = item->required_state;
      else if (mood == kAttitudeWander) item->goal_state = NextLogicRandom() >= 96 ? kWalk : kWait;
      else if (mood == kAttitudeFlee) item->goal_state = kRun;
      else item->goal_state = kWalk;
      break;
    case kWalk:
      set_turn_limit(&f, 546);
      if (mood == kAttitudeWander && NextLogicRandom() < 96) item->required_state = kWait;
      else if (mood == kAttitudeFlee) item->required_state = kRun;
      else if (CanShootPlayer(item, &v)) item->required_state = kAim;
      else if (v.ahead && v.distance_sq <= kSq3072) break;
      else item->required_state = kRun;
      item->goal_state = kStop;
      break;
    case kRun:
      set_turn_limit(&f, 1092);
      f.lean = int16_t(f.turn / 2);
      if (mood == kAttitudeWander && NextLogicRandom() < 96) item->required_state = kWait;
      else if (CanShootPlayer(item, &v)) item->required_state = kAim;
      else if (v.ahead && v.distance_sq <= kSq3072 - 1) item->required_state = kWalk;
      else break;
      item->goal_state = kStop;
      break;
    case kAim:
      if (item->required_state) item->goal_state = item->required_state;
      else item->goal_state = CanShootPlayer(item, &v) ? kShoot : kStop;
      break;
    case kWait:
      if (mood != kAttitudeWander) {
        item->goal_state = kStop;
      } else if (NextLogicRandom() < 96) {
        item->required_state = kWalk;
        item->goal_state = kStop;
      }
      break;
    case kShoot:
      shoot(f);
      break;
    default:
      break;
  }
}

// The states of gunmen D and E: they walk while the player is within
// `walk_range` (squared) and slow from a run within `run_range`; `shoot`
// is each one's own shot in state 6, counting its frames in `flags`.
void marksman_states(CreatureFrame& f, int64_t walk_range, int64_t run_range,
                     void (*shoot)(CreatureFrame&, int16_t& flags)) {
  Item* item = f.item;
  const CreatureView& v = f.view;
  const uint8_t mood = attitude(f);
  switch (item->current_state) {
    case kStop:
      if (item->required_state) item->goal_state = item->required_state;
      else if (CanShootPlayer(item, &v)) item->goal_state = kAim;
      else item->goal_state = mood != kAttitudeWander ? int16_t(kRun) : int16_t(kWalk);
      break;
    case kWalk:
      set_turn_limit(&f, 546);
      if (mood == kAttitudeFlee || !v.ahead) item->required_state = kRun;
      else if (CanShootPlayer(item, &v)) item->required_state = kAim;
      else if (v.distance_sq <= walk_range) break;
      else item->required_state = kRun;
      item->goal_state = kStop;
      break;
    case kRun:
      set_turn_limit(&f, 1092);
      f.lean = int16_t(f.turn / 2);
      if (mood == kAttitudeFlee && !v.ahead) break;
      if (CanShootPlayer(item, &v)) {
        item->required_state = kAim;
        item->goal_state = kStop;
      } else if (v.ahead && v.distance_sq <= run_range) {
        item->required_state = kWalk;
        item->goal_state = kStop;
      }
      break;
    case kAim:
      flags_of(f) = 0;
      item->goal_state = !item->required_state && CanShootPlayer(item, &v) ? kFire : int16_t(kStop);
      break;
    case kFire:
      shoot(f, flags_of(f));
      if (mood == kAttitudeFlee) item->required_state = kRun;
      break;
    default:
      break;
  }
}

// The frame of gunmen A, D and E: observe, choose and steer, the states,
// or the death with its drops; then lean, head and move.
void gunman_frame(int16_t number, int32_t violent, void (*states)(CreatureFrame&), int32_t death_offset,
                  std::initializer_list<int16_t> drops) {
  CreatureFrame f;
  if (!begin(number, &f)) return;
  if (f.item->hit_points > 0) {
    think(&f, violent);
    states(f);
  } else {
    die_dropping(&f, death_offset, drops);
  }
  finish(&f);
}

// A turn the biter made in state 8 or 9 is taken back.
void undo_biter_turn(Item* item, int16_t& flags) {
  if (flags & kBiterTurnedRight) {
    item->pose.yaw = int16_t(item->pose.yaw - 16384);
    flags = int16_t(flags & ~kBiterTurnedRight);
  } else if (flags & kBiterTurnedLeft) {
    item->pose.yaw = int16_t(item->pose.yaw + 16384);
    flags = int16_t(flags & ~kBiterTurnedLeft);
  }
}

}   // namespace

// ---- Shots ----

int32_t CanShootPlayer(const Item* item, const CreatureView* view) {
  if (!item || !view || !player_item) return 0;
  if (!view->ahead || view->distance_sq >= kShotRangeSq) return 0;
  const RoomPoint from{item->pose.x, item->pose.y - kChestHeight, item->pose.z, item->room};
  RoomPoint to{player_item->pose.x, player_item->pose.y - kChestHeight, player_item->pose.z, player_item->room};
  return HasLineOfSight(&from, &to);
}

int32_t ShotHitChance(int64_t distance_sq) {
  if (distance_sq < 0 || distance_sq > kShotRangeSq) return 0;
  const int64_t chance = (kShotRangeSq - distance_sq) / 1568 - 8192;
  return chance > 0 ? int32_t(chance) : 0;
}

int32_t ShootAtPlayer(const Item* item, int64_t distance_sq, const BitePoint* gun, int16_t head) {
  const int32_t hit = distance_sq <= kShotRangeSq && NextLogicRandom() < ShotHitChance(distance_sq);
  turn_flash(SpawnAtBitePoint(item, gun, hit ? ShotHitsPlayer : ShotMissesPlayer), head);
  return hit;
}

int16_t SpawnGunFlash(int32_t x, int32_t y, int32_t z, int16_t, int16_t heading, int16_t room) {
  const int16_t fx = SpawnEffect(room);
  if (fx < 0) return -1;
  Effect& e = Effects_Array[fx];
  e.object = kObjGunFlash;
  e.pose = Pose{x, y, z, 0, heading, 0};
  e.frame = 0;
  e.counter = kGunFlashFrames;
  e.shade = kGunFlashShade;
  return fx;
}

int16_t ShotHitsPlayer(int32_t x, int32_t y, int32_t z, int16_t speed, int16_t heading, int16_t room) {
  if (player_item) {
    // The pick names up to 26 meshes; it is scaled onto the meshes the
    // player's model has, so the blood always starts on her body.
    const int32_t pick = NextLogicRandom() * kShotMeshPick / 32767;
    const int32_t count = object_types[player_item->object].mesh_count;
    const int32_t mesh = count > 0 ? pick * count / (kShotMeshPick + 1) : 0;
    Vector3 point{0, 0, 0};
    MeshPointToWorld(player_item, &point, mesh);
    SpawnBlood(point.x, point.y, point.z, player_item->speed, player_item->pose.yaw, player_item->room);
    mn_play_effect(kShotHitSound, &player_item->pose, 0);
  }
  return SpawnGunFlash(x, y, z, speed, heading, room);
}

int16_t ShotMissesPlayer(int32_t x, int32_t y, int32_t z, int16_t speed, int16_t heading, int16_t room) {
  if (player_item) {
    const int32_t r1 = NextVisualRandom();
    const int32_t r2 = NextVisualRandom();
    const RoomPoint point{player_item->pose.x + ((r1 - 16384) * 512) / 32767, player_item->floor,
                          player_item->pose.z + ((r2 - 16384) * 512) / 32767, player_item->room};
    SpawnRicochet(&point);
  }
  return SpawnGunFlash(x, y, z, speed, heading, room);
}

void GunFlashControl(int16_t effect_number) {
  if (!Effects_Array || effect_number < 0 || effect_number >= kEffectCount) return;
  Effect& e = Effects_Array[effect_number];
  if (--e.counter <= 0) {
    ReleaseEffect(effect_number);
    return;
  }
  e.pose.roll = int16_t(NextLogicRandom());
}

// ---- Gunman A ----

void GunmanAStates(CreatureFrame& f) {
  patrol_states(f, [](CreatureFrame& g) {
    if (!g.item->required_state) {
      fire(g, kGunmanAGun, 50);
      g.item->required_state = kAim;
    }
    if (attitude(g) == kAttitudeFlee) g.item->required_state = kStop;
  });
}

void GunmanAControl(int16_t item_number) { gunman_frame(item_number, 0, GunmanAStates, 15, {}); }

// ---- Gunman B ----

void GunmanBStates(CreatureFrame& f) {
  patrol_states(f, [](CreatureFrame& g) {
    if (!g.item->required_state) {
      fire(g, kGunmanBGuns[0], 25);
      fire(g, kGunmanBGuns[1], 25);
      g.item->required_state = kAim;
    }
    if (attitude(g) == kAttitudeFlee && NextLogicRandom() > 8192) g.item->required_state = kStop;
  });
}

void GunmanBControl(int16_t item_number) {
  Item* item = item_at(item_number);
  // An item taken off the active list earlier in this frame (replaced by a
  // newcomer) may still be reached by the frame's walk: it does nothing,
  // so that nothing is destroyed twice.
  if (!item || !on_active_list(*item)) return;
  if (recurring_gunman_item == -1) {
    recurring_gunman_item = item_number;
  } else if (recurring_gunman_item != item_number) {
    if (!(item->flags & kGunmanBMortal)) {
      // Both go with their AI slots, so no slot stays bound to a gone item.
      remove_creature(item_number);
      return;
    }
    remove_creature(recurring_gunman_item);
    recurring_gunman_item = item_number;
  }

  CreatureFrame f;
  if (!begin(item_number, &f)) return;
  int16_t& flags = flags_of(f);
  if (!(item->flags & kGunmanBMortal) && item->hit_points <= kGunmanBLeaveHitPoints) {
    item->hit_points = kGunmanBLeaveHitPoints;
    ++flags;
  }
  const bool leaving = flags > 0;
  if (item->hit_points > 0) {
    ObservePlayer(item, &f.view);
    f.head = f.view.ahead ? f.view.bearing : 0;
    if (leaving) {
      f.view.player_zone = -1;
      item->status |= kStatusHit;
    }
    ChooseAttitude(item, &f.view, 0);
    f.turn = SteerCreature(item, f.data ? f.data->turn_limit : 0);
    GunmanBStates(f);
  } else {
    die_dropping(&f, 12, {kObjMagnumsPickup, 144, 129});
  }
  finish(&f);
  // A death animation that ended took it off the list: nothing is left to remove.
  if (!on_active_list(*item)) return;

  if (leaving) {
    const RoomPoint from = camera_state.pos;
    RoomPoint to{item->pose.x, item->pose.y - 1024, item->pose.z, item->room};
    if (HasLineOfSight(&from, &to)) {
      flags = 1;
    } else if (flags > kGunmanBUnseenFrames) {
      remove_creature(item_number);
      recurring_gunman_item = -1;
      return;
    }
  }
  if (water_surface(*item) != kNoFloor) {
    remove_creature(item_number);
    recurring_gunman_item = -1;
  }
}

// ---- Gunman C ----

void InitGunmanC(int16_t item_number) {
  PrepareCreature(item_number);
  if (Item* item = item_at(item_number)) item->current_state = kCStand;
}

void GunmanCStates(CreatureFrame& f) {
  Item* item = f.item;
  const CreatureView& v = f.view;
  const uint8_t mood = attitude(f);
  int16_t& flags = flags_of(f);
  switch (item->current_state) {
    case kCAim:
      flags = 0;
      if (item->required_state) item->goal_state = item->required_state;
      else item->goal_state = CanShootPlayer(item, &v) ? kCShoot : kCStand;
      break;
    case kCStand:
      flags = 0;
      if (NextLogicRandom() < 512) {
        item->goal_state = kCIdle;
      } else if (CanShootPlayer(item, &v)) {
        const bool middle = v.distance_sq > kSq2560 && v.distance_sq < kSq4096;
        item->goal_state = middle && mood != kAttitudeFlee ? kCAim : kCWalkShoot;
      }
      break;
    case kCIdle:
      if (NextLogicRandom() < 1024) item->goal_state = kCStand;
      break;
    case kCShoot:
    case kCWalkShoot: {
      if (!flags && CanShootPlayer(item, &v)) {
        const int16_t damage = item->current_state == kCShoot ? 50 : 40;
        fire(f, kGunmanCGuns[0], damage);
        fire(f, kGunmanCGuns[1], damage);
        flags = 1;
      }
      if (mood == kAttitudeFlee || v.distance_sq < kSq1024) item->required_state = kCStand;
      break;
    }
    default:
      break;
  }
}

void GunmanCControl(int16_t item_number) {
  CreatureFrame f;
  f.number = item_number;
  f.item = item_at(item_number);
  if (!f.item) return;
  // It never asks for a slot: its trigger gives it one. Without one it has
  // nothing to think or move with.
  f.data = CreatureOf(f.item);
  if (!f.data) return;
  if (f.item->hit_points > 0) {
    think(&f, 0, 728);
    if (f.item->hit_points < kGunmanCHurt && music_track != kGunmanCTrack) S_StartMusicTrack(kGunmanCTrack);
    GunmanCStates(f);
  } else {
    die_dropping(&f, 13, {kObjUzisPickup});
  }
  TurnCreatureHead(f.item, f.head);
  MoveCreature(item_number, f.turn, 0);
}

void DrawGunmanC(Item* item) {
  DrawItemModel(item);
  // The second part: the same animation and frame in the other model. A
  // level without that model, or whose animations do not line up, shows
  // only the first part.
  if (!item || !(object_types[kObjGunmanCLegs].flags & kObjLoaded) || !anim_records) return;
  if (item->anim < 0 || item->anim >= anim_count) return;
  const int32_t anim = item->anim - first_anim(kObjGunmanC) + first_anim(kObjGunmanCLegs);
  if (anim < 0 || anim >= anim_count) return;
  const AnimRecord& from = anim_records[item->anim];
  const AnimRecord& to = anim_records[anim];
  int32_t frame = item->frame - from.first_frame + to.first_frame;
  if (frame > to.last_frame) frame = to.last_frame;
  if (frame < to.first_frame) frame = to.first_frame;
  const int16_t object = item->object, old_anim = item->anim, old_frame = item->frame;
  item->object = kObjGunmanCLegs;
  item->anim = int16_t(anim);
  item->frame = int16_t(frame);
  DrawItemModel(item);
  item->object = object;
  item->anim = old_anim;
  item->frame = old_frame;
}

// ---- Gunman D ----

void GunmanDStates(CreatureFrame& f) {
  // One gun at the shot's first frame, the other six frames later (only a
  // flash when the player is out of the line of fire by then).
  marksman_states(f, kSq3072, kSq3072 - 1, [](CreatureFrame& g, int16_t& flags) {
    if (flags == 0) {
      fire(g, kGunmanDGuns[0], 70);
    } else if (flags == 6) {
      if (CanShootPlayer(g.item, &g.view)) fire(g, kGunmanDGuns[1], 70);
      else turn_flash(SpawnAtBitePoint(g.item, &kGunmanDGuns[1], SpawnGunFlash), g.head);
    }
    ++flags;
  });
}

void GunmanDControl(int16_t item_number) { gunman_frame(item_number, 0, GunmanDStates, 7, {kObjMagnumsPickup}); }

// ---- Gunman E ----

void InitGunmanE(int16_t item_number) {
  PrepareCreature(item_number);
  if (Item* item = item_at(item_number)) item->current_state = kRun;
}

void GunmanEStates(CreatureFrame& f) {
  marksman_states(f, kSq4096, kSq4096 - 1, [](CreatureFrame& g, int16_t& flags) {
    if (flags) return;
    // Its aim is better: the chance is that of half the squared distance.
    fire(g, kGunmanEGun, 150, g.view.distance_sq / 2);
    flags = 1;
  });
}

void GunmanEControl(int16_t item_number) { gunman_frame(item_number, 1, GunmanEStates, 14, {kObjShotgunPickup}); }

// ---- Climbing biter ----

void ClimbingBiterStates(CreatureFrame& f) {
  Item* item = f.item;
  const CreatureView& v = f.view;
  int16_t& flags = flags_of(f);
  const bool alerted = (flags & kBiterAlerted) != 0;
  switch (item->current_state) {
    case kBStop:
      undo_biter_turn(item, flags);
      if (item->required_state) {
        item->goal_state = item->required_state;
      } else if (v.in_reach && v.distance_sq < kSq430) {
        item->goal_state = kBBite;
      } else if (alerted || v.zone != v.player_zone || !v.ahead) {
        item->goal_state = kBRun;
      } else {
        const int32_t r = NextLogicRandom() >> 5;
        if (r < 160) {
          item->goal_state = kBGrowl;
        } else if (r < 320) {
          item->goal_state = kBCall;
        } else if (r < 480) {
          item->goal_state = kBSniff;
        } else {
          item->goal_state = r < 752 ? kBTurnLeft : kBTurnRight;
          set_turn_limit(&f, 0);
        }
      }
      break;
    case kBRun:
      set_turn_limit(&f, 910);
      if (!alerted && within(v.bearing, 8189)) {
        item->goal_state = kBStop;
      } else if (v.ahead && touching(*item, kClimbingBiterTouch)) {
        item->required_state = kBBite;
        item->goal_state = kBStop;
      } else if (attitude(f) != kAttitudeFlee) {
        const int32_t r = NextLogicRandom();
        const int16_t next = r < 160 ? kBGrowl : r < 320 ? kBCall : r < 480 ? kBSniff : 0;
        if (next) {
          item->required_state = next;
          item->goal_state = kBStop;
        }
      }
      break;
    case kBBite:
      if (!item->required_state && touching(*item, kClimbingBiterTouch)) {
        bite(item, kClimbingBiterBite, 200);
        item->required_state = kBStop;
      }
      break;
    case kBTurnLeft:
      if (!(flags & kBiterTurnedLeft)) {
        item->pose.yaw = int16_t(item->pose.yaw - 16384);
        flags = int16_t(flags | kBiterTurnedLeft);
      }
      item->goal_state = kBStop;
      break;
    case kBTurnRight:
      if (!(flags & kBiterTurnedRight)) {
        item->pose.yaw = int16_t(item->pose.yaw + 16384);
        flags = int16_t(flags | kBiterTurnedRight);
      }
      item->goal_state = kBStop;
      break;
    default:
      break;
  }
}

void ClimbingBiterControl(int16_t item_number) {
  CreatureFrame f;
  if (!begin(item_number, &f)) return;
  Item* item = f.item;
  if (item->hit_points > 0) {
    think(&f, 0);
    if ((item->status & kStatusHit) || f.view.distance_sq < kSq2048) flags_of(f) |= kBiterAlerted;
    ClimbingBiterStates(f);
  } else {
    die(&f, kDeath, item->current_state != kDeath ? 7 + NextLogicRandom() / 16384 : 0);
  }
  LeanCreature(item, 0);
  TurnCreatureHead(item, f.head);
  if (item->current_state == kBClimb) MoveCreature(item_number, f.turn, 0);
  else MoveClimbingCreature(item_number, f.turn);
}

void MoveClimbingCreature(int16_t item_number, int16_t turn) {
  Item* item = item_at(item_number);
  if (!item) return;
  CreatureData* data = CreatureOf(item);
  // KEPT: a turn made by state 8 or 9 is taken back before the move, so the
  // turn shows only in the animation; the yaw the AI steers by stays.
  if (data) undo_biter_turn(item, data->flags);
  const int32_t old_x = item->pose.x, old_y = item->pose.y, old_z = item->pose.z;
  MoveCreature(item_number, turn, 0);
  if (old_y - item->pose.y < kClimbRise) return;

  const int32_t old_sx = old_x >> 10, old_sz = old_z >> 10;
  const int32_t sx = item->pose.x >> 10, sz = item->pose.z >> 10;
  const bool x_changed = sx != old_sx, z_changed = sz != old_sz;
  if (!x_changed && !z_changed) return;
  if (x_changed && !z_changed) {
    if (sx > old_sx) {
      item->pose.yaw = 16384;
      item->pose.x = (sx << 10) - kLedgeGap;
    } else {
      item->pose.yaw = -16384;
      item->pose.x = (old_sx << 10) + kLedgeGap;
    }
  } else if (z_changed && !x_changed) {
    if (sz > old_sz) {
      item->pose.yaw = 0;
      item->pose.z = (sz << 10) - kLedgeGap;
    } else {
      item->pose.yaw = -32768;
      item->pose.z = (old_sz << 10) + kLedgeGap;
    }
  }
  item->pose.y = old_y;
  start_anim(item, first_anim(item->object) + kClimbAnim);
  item->current_state = kBClimb;
}
