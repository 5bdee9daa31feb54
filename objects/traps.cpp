// Traps: items that hurt or kill the player. Most follow their trigger state
// and their animations; two deaths put the player into a scripted pose using
// her own animations by absolute number.
#include "objects/traps.h"

#include "kernel/world/camera.h"
#include "kernel/world/collision.h"
#include "kernel/world/collision_spheres.h"
#include "kernel/world/effects.h"
#include "kernel/world/floor_data.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/item_animation.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/object_types.h"
#include "kernel/world/random.h"
#include "kernel/world/sectors.h"
#include "kernel/world/sound_effects.h"
#include "kernel/world/triggers.h"
#include "objects/effect_objects.h"
#include "objects/player.h"
#include "render/geometry/maths.h"

namespace {

constexpr int16_t kObjectRollingBall = 38;
constexpr int16_t kObjectDart = 39;
constexpr int16_t kEffectLavaBlob = 176;
constexpr int16_t kEffectFlame = 178;
constexpr int16_t kEffectPuff = 160;
constexpr int16_t kEffectSpark = 164;

constexpr int32_t kSoundSwordLands = 103;
constexpr int32_t kSoundLava = 149;
constexpr int32_t kSoundFire = 150;
constexpr int32_t kSoundDart = 151;

// The ball's start, kept so a released trigger can put it back.
struct RollingBallStart {   // 14 bytes as stored
  // Written once by InitRollingBallTrap and read when the ball resets.
  int32_t x, y, z;
  int16_t room;
};

Item* item_at(int16_t n) { return items && n >= 0 && n < kItemTableSize ? &items[n] : nullptr; }
// Null for a negative number such as the -1 of a failed spawn.
Effect* effect_at(int16_t n) { return Effects_Array && n >= 0 && n < kEffectCount ? &Effects_Array[n] : nullptr; }

// Walks the active list, so a released slot reports false even if its fields still look like a
// flame.
bool effect_is_active(int16_t n) {
  if (!effect_at(n)) return false;
  for (int16_t i = active_effect_head; i != -1; i = Effects_Array[i].next_active)
    if (i == n) return true;
  return false;
}

// Floor height under (x, y, z) starting from `room`; *room becomes the room
// that holds the point.
int32_t floor_at(int32_t x, int32_t y, int32_t z, int16_t* room) {
  // FindSector may move *room to the room that holds the point; GetHeight then reads that sector's
  // floor.
  const Sector* sector = FindSector(x, y, z, room);
  return GetHeight(sector, x, y, z);
}

// The item's room found again at its position (relinked on a change); the
// floor under it.
int32_t refresh_room(int16_t item_number, Item* item) {
  // Relinks only when the room changed. It returns the floor so callers need not look it up again.
  int16_t room = item->room;
  const int32_t floor = floor_at(item->pose.x, item->pose.y, item->pose.z, &room);
  if (room != item->room) RelinkItemToRoom(item_number, room);
  return floor;
}

void hurt_player(int32_t amount) {
  if (!player_item) return;
  player_item->hit_points = int16_t(player_item->hit_points - amount);
  player_item->status |= kStatusHit;
}

// Blood around the player: the random numbers drawn in the order x, z, y,
// then the heading's.
void blood_around(const Item* player, int32_t k, int16_t speed, int16_t room) {
  // x and z spread around the player by (r - 16384) / 256, and y rises by r3 / k, so a smaller k
  // lifts the blood higher.
  const int32_t r1 = NextLogicRandom();
  const int32_t r2 = NextLogicRandom();
  const int32_t r3 = NextLogicRandom();
  const int32_t yaw = NextLogicRandom();
  SpawnBlood(player->pose.x + (r1 - 16384) / 256, player->pose.y - r3 / k, player->pose.z + (r2 - 16384) / 256, speed,
             int16_t(yaw), room);
}

// Blood around the player moving with her, turned a little at random.
void player_blood(int32_t k) {
  const int32_t r1 = NextLogicRandom();
  const int32_t r2 = NextLogicRandom();
  const int32_t r3 = NextLogicRandom();
  const int32_t r4 = NextLogicRandom();
  // Same spread, moving at the player's speed, with her heading turned by (r4 - 16384) / 8.
  SpawnBlood(player_item->pose.x + (r1 - 16384) / 256, player_item->pose.y - r3 / k,
             player_item->pose.z + (r2 - 16384) / 256, player_item->speed,
             int16_t(player_item->pose.yaw + (r4 - 16384) / 8), player_item->room);
}

// The player dies in a pose the trap dictates.
void player_death_pose(Item* player, const Item& trap, int16_t anim, int16_t frame, int16_t state) {
  // Hit points of -1 mark her dead.
  player->hit_points = -1;
  player->status |= kStatusHit;
  // The index comes from the pointer's offset in the item table, so the player must be an entry of
  // that table.
  if (player->room != trap.room) RelinkItemToRoom(int16_t(player - items), trap.room);
  // She takes the trap's heading. Matching current and goal states keep any transition from
  // starting.
  player->pose.yaw = trap.pose.yaw;
  player->pose.pitch = 0;
  player->pose.roll = 0;
  player->anim = anim;
  player->frame = frame;
  player->current_state = state;
  player->goal_state = state;
}

// A point moved `distance` along one of the four compass headings; other
// headings leave it where it is.
void along_heading(int16_t yaw, int32_t distance, int32_t* x, int32_t* z) {
  // Only exact compass values move the point. Example: heading 16384 with distance -412 subtracts
  // 412 from x.
  switch (yaw) {
    case 0:
      *z += distance;
      break;
    case 16384:
      *x += distance;
      break;
    case -32768:
      *z -= distance;
      break;
    case -16384:
      *x -= distance;
      break;
    default:
      break;
  }
}

bool triggered(Item* item) { return IsItemTriggered(item) != 0; }

// A two-state trap: triggered at rest it heads for `on`; released while on
// it heads back to rest (state 0).
void follow_trigger(Item* item, int16_t on) {
  // No goal is set in any state other than 0 and `on`.
  if (triggered(item)) {
    if (item->current_state == 0) item->goal_state = on;
  } else if (item->current_state == on) {
    item->goal_state = 0;
  }
}

// Puts a flame (effect 178) at `at` in `room`; the effect's number or -1.
int16_t make_flame(const Pose& at, int16_t room, int16_t frame, int16_t counter) {
  // Returns -1 when no effect slot was free.
  const int16_t n = SpawnEffect(room);
  Effect* fx = effect_at(n);
  if (!fx) return -1;
  fx->pose = at;
  fx->object = kEffectFlame;
  fx->frame = frame;
  fx->counter = counter;
  fx->speed = 0;
  fx->fall_speed = 0;
  return n;
}

}   // namespace

// ---- Rolling ball ---------------------------------------------------------

void InitRollingBallTrap(int16_t item_number) {
  Item* item = item_at(item_number);
  if (!item) return;
  // One 14-byte record holding the start position and room.
  auto* start = game_malloc_records<RollingBallStart>(1, 14, kMemRollingBallStuff);
  *start = {item->pose.x, item->pose.y, item->pose.z, item->room};
  item->data.Set(start);
}

void RollingBallTrapControl(int16_t item_number) {
  Item* item = item_at(item_number);
  if (!item) return;
  // When active the ball moves; any other status is handled below.
  if (GetItemStatus(*item) == kItemActive) {
    // Above its floor it starts falling once, with a small upward kick of -10.
    if (item->pose.y < item->floor) {
      if (!(item->status & kStatusFalling)) {
        item->fall_speed = -10;
        item->status |= kStatusFalling;
      }
    } else if (item->current_state == 0) {
      item->goal_state = 1;
    }
    // Kept so a blocked step can be undone.
    const int32_t old_x = item->pose.x, old_z = item->pose.z;
    AdvanceItemAnimation(item);
    const int32_t floor = refresh_room(item_number, item);
    // The stored floor is what the next frame's fall test compares against.
    item->floor = floor;
    RunFloorTriggers(last_trigger_entry, 1);
    // Within 256 above the floor it snaps onto it and stops falling.
    if (item->pose.y >= floor - 256) {
      item->fall_speed = 0;
      item->pose.y = floor;
      item->status &= uint16_t(~kStatusFalling);
    }
    // A step up ahead stops it where it was.
    const int32_t ahead_x = item->pose.x + (512 * Sine(item->pose.yaw) >> 14);
    const int32_t ahead_z = item->pose.z + (512 * Cosine(item->pose.yaw) >> 14);
    int16_t room = item->room;
    const int32_t ahead = floor_at(ahead_x, item->pose.y, ahead_z, &room);
    // The move is undone and touch bits cleared so it hurts no more. It stays deactivated until
    // its trigger is released.
    if (ahead < item->pose.y) {
      item->fall_speed = 0;
      item->touch_bits = 0;
      item->pose.y = floor;
      item->pose.x = old_x;
      item->pose.z = old_z;
      item->speed = 0;
      SetItemStatus(item, kItemDeactivated);
    }
    return;
  }
  // A stopped ball whose trigger was released goes back to its start and to its object's first
  // animation, ready to roll again.
  if (GetItemStatus(*item) == kItemDeactivated && !triggered(item)) {
    SetItemStatus(item, kItemInactive);
    const RollingBallStart* start = item->data.Get<RollingBallStart>();
    if (start) {
      item->pose.x = start->x;
      item->pose.y = start->y;
      item->pose.z = start->z;
      if (item->room != start->room) RelinkItemToRoom(item_number, start->room);
    }
    const ObjectType& type = object_types[item->object];
    item->anim = type.first_anim;
    // Frame and states are set only when that animation exists.
    if (anim_records && type.first_anim >= 0 && type.first_anim < anim_count) {
      item->frame = anim_records[type.first_anim].first_frame;
      item->current_state = anim_records[type.first_anim].state;
      item->goal_state = item->current_state;
    }
    item->required_state = 0;
    DeactivateItem(item_number);
  }
}

void RollingBallTrapCollision(int16_t item_number, Item* player, CollisionProbe* probe) {
  Item* item = item_at(item_number);
  if (!item || !player) return;
  const ItemStatus status = GetItemStatus(*item);
  // An invisible ball has no collision at all.
  if (status == kItemInvisible) return;
  // A ball that is not rolling blocks like a solid object.
  if (status != kItemActive) {
    CollideSolidObject(item_number, player, probe);
    return;
  }
  // Both the bounds and at least one sphere must touch.
  if (!ItemBoundsTouch(item, player, probe->radius) || !SphereContactMask(item, player)) return;
  // A falling player is pushed out and loses 100, but is not killed here.
  if (player->status & kStatusFalling) {
    if (probe->flags & kProbeItemsPush) PushPlayerOutOfItem(item, player, probe, probe->flags & kProbeItemsHit, 1);
    hurt_player(100);
    // Blood 512 from the ball's centre toward the player's chest, or at the
    // chest when that is nearer.
    const int64_t dx = int64_t(player->pose.x) - item->pose.x;
    // The ball's centre is 512 above its position; the chest is 350 above the player's.
    const int64_t dy = int64_t(player->pose.y - 350) - (item->pose.y - 512);
    const int64_t dz = int64_t(player->pose.z) - item->pose.z;
    const int64_t d = dx * dx + dy * dy + dz * dz;
    // The squared length is clamped to 32 bits for SquareRoot.
    const int64_t len = SquareRoot(uint32_t(d > UINT32_MAX ? UINT32_MAX : d));
    int64_t bx = player->pose.x, by = player->pose.y - 350, bz = player->pose.z;
    // Example: at distance 1024 the blood sits halfway, 512 from the centre. At 512 or less it
    // sits at the chest, which also avoids dividing by 0.
    if (len > 512) {
      bx = item->pose.x + dx * 512 / len;
      by = item->pose.y - 512 + dy * 512 / len;
      bz = item->pose.z + dz * 512 / len;
    }
    SpawnBlood(int32_t(bx), int32_t(by), int32_t(bz), item->speed, item->pose.yaw, item->room);
    return;
  }
  player->status |= kStatusHit;
  // A player already dead is only flagged as hit.
  if (player->hit_points <= 0) return;
  // A standing player is crushed: animation, frame and state are set by absolute number, and she
  // takes the ball's heading.
  player_death_pose(player, *item, 139, 3561, 46);
  camera_state.flags = 1;
  camera_state.target_angle = 30940;
  camera_state.target_elevation = -4550;
  // Fifteen spurts at twice the ball's speed, spread around its heading.
  for (int32_t i = 0; i < 15; ++i) {
    const int32_t r1 = NextLogicRandom();
    const int32_t r2 = NextLogicRandom();
    const int32_t r3 = NextLogicRandom();
    const int32_t r4 = NextLogicRandom();
    SpawnBlood(player->pose.x + (r1 - 16384) / 256, player->pose.y - r3 / 64, player->pose.z + (r2 - 16384) / 256,
               int16_t(item->speed * 2), int16_t(item->pose.yaw + (r4 - 16384) / 8), item->room);
  }
}

// ---- Spike bed ------------------------------------------------------------

void SpikeBedCollision(int16_t item_number, Item* player, CollisionProbe* probe) {
  Item* item = item_at(item_number);
  // A dead player (below 0) is left alone; 0 still passes.
  if (!item || !player || player->hit_points < 0) return;
  if (!ItemBoundsTouch(item, player, probe->radius) || !SphereContactMask(item, player)) return;
  // A random number of spurts for an ordinary hit.
  int32_t n = NextLogicRandom() / 24576;
  if (player->status & kStatusFalling) {
    // Landing while moving down kills her and gives 20 spurts. Falling while moving up only takes
    // the 15.
    if (player->fall_speed > 0) {
      player->hit_points = -1;
      n = 20;
    }
  } else if (player->speed < 30) {
    return;
  }
  // KEPT: a landing death still takes the 15 on top of the -1.
  player->hit_points = int16_t(player->hit_points - 15);
  for (int32_t i = 0; i < n; ++i) blood_around(player, 64, 20, item->room);
  // A dead player is held in the impaled pose on the bed and is no longer falling.
  if (player->hit_points <= 0) {
    player->anim = 149;
    player->frame = 3887;
    player->current_state = 8;
    player->goal_state = 8;
    player->pose.y = item->pose.y;
    player->status &= uint16_t(~kStatusFalling);
  }
}

// ---- Floor hatch ----------------------------------------------------------

void FloorHatchControl(int16_t item_number) {
  Item* item = item_at(item_number);
  if (!item) return;
  // State 1 is open; the hatch returns to 0 when released.
  follow_trigger(item, 1);
  AdvanceItemAnimation(item);
}

int32_t IsOnItemSector(const Item* item, int32_t x, int32_t z) {
  if (!item) return 0;
  // Sector coordinates are world units shifted by 10. The hatch covers its own sector and the next
  // one along its heading. Example: heading 0 with the item at z 5000 (sector 4) covers z sectors
  // 4 and 5. Any other heading covers nothing.
  const int32_t px = x >> 10, pz = z >> 10;
  const int32_t ix = item->pose.x >> 10, iz = item->pose.z >> 10;
  switch (item->pose.yaw) {
    case 0:
      return px == ix && (pz == iz || pz == iz + 1);
    case -32768:
      return px == ix && (pz == iz || pz == iz - 1);
    case 16384:
      return pz == iz && (px == ix || px == ix + 1);
    case -16384:
      return pz == iz && (px == ix || px == ix - 1);
    default:
      return 0;
  }
}

void FloorHatchFloor(Item* item, int32_t x, int32_t y, int32_t z, int16_t* height) {
  // Only a closed hatch (state 0) acts as floor, and only for points at or above it.
  if (!IsOnItemSector(item, x, z) || item->current_state != 0 || y > item->pose.y) return;
  // The floor is raised only when the hatch is higher than it.
  if (item->pose.y < *height) *height = int16_t(item->pose.y);
}

void FloorHatchCeiling(Item* item, int32_t x, int32_t y, int32_t z, int16_t* height) {
  // Below a closed hatch, the ceiling drops to 256 under its top unless it is already lower.
  if (!IsOnItemSector(item, x, z) || item->current_state != 0 || y <= item->pose.y) return;
  if (*height < item->pose.y) *height = int16_t(item->pose.y + 256);
}

// ---- Crumbling slab -------------------------------------------------------

void CrumblingSlabControl(int16_t item_number) {
  Item* item = item_at(item_number);
  if (!item) return;
  switch (item->current_state) {
    case 0:
      // State 0 crumbles only with the player standing exactly on its top, 512 above its position.
      // Otherwise the slab goes back to sleep and returns without animating.
      if (player_item && player_item->pose.y == item->pose.y - 512) {
        item->goal_state = 1;
      } else {
        SetItemStatus(item, kItemInactive);
        DeactivateItem(item_number);
        return;
      }
      break;
    case 1:
      item->goal_state = 2;
      break;
    case 2:
      // While shaking it falls, unless it was already told to land.
      if (item->goal_state != 3) item->status |= kStatusFalling;
      break;
    default:
      break;
  }
  AdvanceItemAnimation(item);
  // A slab deactivated by its animation leaves the update list before any floor check.
  if (GetItemStatus(*item) == kItemDeactivated) {
    DeactivateItem(item_number);
    return;
  }
  const int32_t floor = refresh_room(item_number, item);
  item->floor = floor;
  // Having landed while falling, it stops at the floor and goes to state 3.
  if (item->current_state == 2 && item->pose.y >= floor) {
    item->goal_state = 3;
    item->fall_speed = 0;
    item->pose.y = floor;
    item->status &= uint16_t(~kStatusFalling);
  }
}

void CrumblingSlabFloor(Item* item, int32_t, int32_t y, int32_t, int16_t* height) {
  const int32_t top = item->pose.y - 512;
  // While intact (states 0 and 1) it is floor at its top, 512 above its position, for points at or
  // above that top.
  if ((item->current_state == 0 || item->current_state == 1) && y <= top) *height = int16_t(top);
}

void CrumblingSlabCeiling(Item* item, int32_t, int32_t y, int32_t, int16_t* height) {
  const int32_t top = item->pose.y - 512;
  // Below an intact slab the ceiling is 256 above its position.
  if ((item->current_state == 0 || item->current_state == 1) && y > top) *height = int16_t(item->pose.y - 256);
}

// ---- Blades and ceilings --------------------------------------------------

void WallBladeControl(int16_t item_number) {
  Item* item = item_at(item_number);
  if (!item) return;
  // State 2 is the swing; the blade returns to rest when released.
  follow_trigger(item, 2);
  if (item->current_state == 2 && item->touch_bits && player_item) {
    hurt_player(100);
    // The blood rises by r3 / 44, higher than the spike bed's r3 / 64.
    player_blood(44);
  }
  int16_t room = item->room;
  // The floor under it is stored each frame.
  item->floor = floor_at(item->pose.x, item->pose.y, item->pose.z, &room);
  AdvanceItemAnimation(item);
}

void SwingingBladeControl(int16_t item_number) {
  static const BitePoint kAttackPoints[6] = {
      {-23, 0, -1718, 0}, {71, 0, -1718, 1},    {-23, 10, -1718, 0},
      {71, 10, -1718, 1}, {-23, -10, -1718, 0}, {71, -10, -1718, 1},
  };
  Item* item = item_at(item_number);
  if (!item) return;
  // Triggered, it heads for state 1. It does 400 damage, with blood at each of the six points,
  // only in state 1 with a touch.
  if (triggered(item)) {
    item->goal_state = 1;
    if (item->current_state == 1 && item->touch_bits && player_item) {
      hurt_player(400);
      for (const BitePoint& point : kAttackPoints) SpawnBloodAtAttackPoint(item, &point);
    }
  } else {
    item->goal_state = 0;
  }
  AdvanceItemAnimation(item);
}

void DroppingCeilingControl(int16_t item_number) {
  Item* item = item_at(item_number);
  if (!item) return;
  // It starts falling on its first update, with no trigger test.
  if (item->current_state == 0) {
    item->goal_state = 1;
    item->status |= kStatusFalling;
  } else if (item->current_state == 1 && item->touch_bits && player_item) {
    // It does 300 damage for each frame of touch while falling.
    hurt_player(300);
  }
  AdvanceItemAnimation(item);
  // The floor is still checked after deactivation in the same call.
  if (GetItemStatus(*item) == kItemDeactivated) DeactivateItem(item_number);
  if (item->current_state == 1) {
    int16_t room = item->room;
    const int32_t floor = floor_at(item->pose.x, item->pose.y, item->pose.z, &room);
    // On reaching the floor it settles in state 2.
    if (item->pose.y >= floor) {
      item->goal_state = 2;
      item->pose.y = floor;
      item->fall_speed = 0;
      item->status &= uint16_t(~kStatusFalling);
    }
  }
}

// ---- Falling sword --------------------------------------------------------
// Its state fields carry its physics: required = spin per frame, current
// and goal = x and z speed once it falls.

void InitFallingSword(int16_t item_number) {
  Item* item = item_at(item_number);
  if (!item) return;
  // Random heading and spin. The spin is centred on zero by -16384 and divided by 16.
  item->pose.yaw = int16_t(NextLogicRandom());
  item->fall_speed = 50;
  item->required_state = int16_t((NextLogicRandom() - 16384) / 16);
}

void FallingSwordControl(int16_t item_number) {
  Item* item = item_at(item_number);
  if (!item) return;
  int16_t room = item->room;
  const int32_t floor = floor_at(item->pose.x, item->pose.y, item->pose.z, &room);
  if (item->status & kStatusFalling) {
    item->pose.yaw = int16_t(item->pose.yaw + item->required_state);
    // It speeds up by 6 per frame below 128, then by 1.
    item->fall_speed = int16_t(item->fall_speed + (item->fall_speed < 128 ? 6 : 1));
    item->pose.y += item->fall_speed;
    item->pose.x += item->current_state;
    item->pose.z += item->goal_state;
    // It comes to rest 10 below the floor height and stops updating.
    if (item->pose.y > floor) {
      mn_play_effect(kSoundSwordLands, &item->pose, 0);
      item->pose.y = floor + 10;
      item->status &= uint16_t(~kStatusFalling);
      SetItemStatus(item, kItemDeactivated);
      DeactivateItem(item_number);
    }
    return;
  }
  // A sword resting on its floor does nothing; a hanging one spins.
  if (item->pose.y == floor) return;
  item->pose.yaw = int16_t(item->pose.yaw + item->required_state);
  if (!player_item) return;
  const int32_t dx = player_item->pose.x - item->pose.x;
  const int32_t dy = player_item->pose.y - item->pose.y;
  const int32_t dz = player_item->pose.z - item->pose.z;
  // It drops when the player is within 1536 on x and z and between 0 and 3072 below it.
  if (dx >= -1536 && dx <= 1536 && dz >= -1536 && dz <= 1536 && dy > 0 && dy < 3072) {
    // The drift per frame is the player's offset divided by 32. Example: 640 to the east gives 20
    // per frame on x.
    item->current_state = int16_t(dx / 32);
    item->goal_state = int16_t(dz / 32);
    item->status |= kStatusFalling;
  }
}

void FallingSwordCollision(int16_t item_number, Item* player, CollisionProbe* probe) {
  Item* item = item_at(item_number);
  if (!item || !player || !ItemBoundsTouch(item, player, probe->radius)) return;
  // Any colliding item is pushed out. Only the player is hurt, and only by a falling sword.
  if (probe->flags & kProbeItemsPush) PushPlayerOutOfItem(item, player, probe, 0, 1);
  if ((item->status & kStatusFalling) && player == player_item) {
    hurt_player(100);
    player_blood(44);
  }
}

// ---- Darts ----------------------------------------------------------------

void DartLauncherControl(int16_t item_number) {
  Item* item = item_at(item_number);
  if (!item) return;
  follow_trigger(item, 1);
  // True on the first frame of the current animation, so state 1 releases one dart per cycle of
  // its animation.
  const bool first_frame =
      anim_records && item->anim >= 0 && item->anim < anim_count && item->frame == anim_records[item->anim].first_frame;
  if (item->current_state == 1 && first_frame) {
    const int16_t n = TakeFreeItem();
    if (Item* dart = item_at(n)) {
      dart->object = kObjectDart;
      dart->room = item->room;
      dart->shade = -1;
      dart->pose.yaw = item->pose.yaw;
      dart->pose.pitch = 0;
      dart->pose.roll = 0;
      // The dart starts 512 above the launcher.
      dart->pose.y = item->pose.y - 512;
      dart->pose.x = item->pose.x;
      dart->pose.z = item->pose.z;
      // The dart leaves from the launcher's face, against its heading.
      along_heading(item->pose.yaw, -412, &dart->pose.x, &dart->pose.z);
      PrepareItem(n);
      ActivateItem(n);
      SetItemStatus(dart, kItemActive);
      // A puff and the dart's sound start at the dart.
      const int16_t fx_number = SpawnEffect(dart->room);
      if (Effect* fx = effect_at(fx_number)) {
        fx->pose = dart->pose;
        fx->object = kEffectPuff;
        fx->speed = 0;
        fx->frame = 0;
        fx->counter = 0;
        mn_play_effect(kSoundDart, &fx->pose, 0);
      }
    }
  }
  AdvanceItemAnimation(item);
}

void FlyingDartControl(int16_t item_number) {
  Item* item = item_at(item_number);
  if (!item) return;
  // Each frame of touch does 50 damage, with blood at the dart.
  if (item->touch_bits && player_item) {
    player_item->hit_points = int16_t(player_item->hit_points - 50);
    player_item->status |= kStatusHit;
    SpawnBlood(item->pose.x, item->pose.y, item->pose.z, player_item->speed, player_item->pose.yaw, player_item->room);
  }
  AdvanceItemAnimation(item);
  const int32_t floor = refresh_room(item_number, item);
  item->floor = floor;
  // The pose and room are copied before DestroyItem frees the slot.
  if (item->pose.y >= floor) {
    const Pose at = item->pose;
    const int16_t room = item->room;
    DestroyItem(item_number);
    const int16_t fx_number = SpawnEffect(room);
    if (Effect* fx = effect_at(fx_number)) {
      fx->pose = at;
      fx->object = kEffectSpark;
      fx->speed = 0;
      fx->counter = 6;
      // A random frame at or below 0.
      fx->frame = int16_t(NextLogicRandom() * 3 / -32768);
    }
  }
}

void SlowPuffControl(int16_t fx_number) {
  Effect* fx = effect_at(fx_number);
  if (!fx) return;
  // Every third call steps the frame down. The effect is released once the frame reaches its
  // object's mesh count.
  if (++fx->counter >= 3) {
    fx->counter = 0;
    --fx->frame;
    if (fx->frame <= object_types[fx->object].mesh_count) ReleaseEffect(fx_number);
  }
}

// ---- Fire -----------------------------------------------------------------

namespace {
// The fire source's flame: number + 1, 0 for none.
struct FireSourceFlame {
  // The number is stored plus one, so 0 can mean no flame while effect 0 stays usable.
  int16_t flame_plus_one = 0;
};
}   // namespace

void FireSourceControl(int16_t item_number) {
  Item* item = item_at(item_number);
  if (!item) return;
  // The record is allocated on the first update.
  auto* flame = item->data.Get<FireSourceFlame>();
  if (!flame) {
    flame = game_malloc_records<FireSourceFlame>(1, 2, kMemSpriteTextures);
    item->data.Set(flame);
  }
  if (triggered(item)) {
    if (flame->flame_plus_one == 0) {
      // A failed spawn gives -1, stored as 0, so the next frame tries again.
      const int16_t n = make_flame(item->pose, item->room, 0, 0);
      flame->flame_plus_one = int16_t(n + 1);
    }
  } else if (flame->flame_plus_one != 0) {
    // When released, the sound is silenced and the flame freed.
    mn_silence_effect(kSoundFire, nullptr);
    // Release only a flame still out: freeing a free slot twice would knot
    // the free list.
    const int16_t n = int16_t(flame->flame_plus_one - 1);
    // The object test also skips a slot that another effect has since taken.
    if (effect_is_active(n) && Effects_Array[n].object == kEffectFlame) ReleaseEffect(n);
    flame->flame_plus_one = 0;
  }
}

void FireEffectControl(int16_t fx_number) {
  Effect* fx = effect_at(fx_number);
  if (!fx) return;
  // Frames count down to the flame object's mesh count, then restart at 0.
  --fx->frame;
  if (fx->frame <= object_types[kEffectFlame].mesh_count) fx->frame = 0;
  // A negative counter marks a flame fixed to the player.
  if (fx->counter < 0) {
    if (!player_item) {
      ReleaseEffect(fx_number);
      return;
    }
    // On the player: counter -1 is the hips with the flame lowered a little,
    // counter -n one of her other meshes.
    Vector3 point{0, 0, 0};
    int32_t mesh = 0;
    if (fx->counter == -1) {
      point.z = -100;
    } else {
      // Counter -n uses mesh n - 1; for example -5 uses mesh 4.
      mesh = -fx->counter - 1;
    }
    MeshPointToWorld(player_item, &point, mesh);
    fx->pose.x = point.x;
    fx->pose.y = point.y;
    fx->pose.z = point.z;
    const int32_t surface = FindWaterSurface(fx->pose.x, fx->pose.y, fx->pose.z, player_item->room);
    // Below a water surface the flame goes out and frees its slot.
    if (surface != kNoFloor && surface < fx->pose.y) {
      mn_silence_effect(kSoundFire, nullptr);
      fx->counter = 0;
      ReleaseEffect(fx_number);
      return;
    }
    mn_play_effect(kSoundFire, &fx->pose, 0);
    // It does 5 damage per frame while burning on her.
    player_item->hit_points = int16_t(player_item->hit_points - 5);
    return;
  }
  mn_play_effect(kSoundFire, &fx->pose, 0);
  // A positive counter is a pause after setting her alight: no damage and no new flame until it
  // runs out.
  if (fx->counter > 0) {
    --fx->counter;
    return;
  }
  // Within 600 of a ground flame she loses 3 per frame.
  if (!player_item || !IsNearPlayer(&fx->pose, 600)) return;
  player_item->hit_points = int16_t(player_item->hit_points - 3);
  const int64_t dx = int64_t(player_item->pose.x) - fx->pose.x;
  const int64_t dz = int64_t(player_item->pose.z) - fx->pose.z;
  // Within 300 horizontally (300 squared is 90000), a flame with counter -1 is put on her and this
  // one pauses for 100 frames.
  if (dx * dx + dz * dz < 90000) {
    fx->counter = 100;
    make_flame(player_item->pose, player_item->room, 0, -1);
  }
}

void BurnPlayer(Item* player) {
  if (!player || player->hit_points < 0) return;
  int16_t room = player->room;
  const Sector* sector = FindSector(player->pose.x, 32000, player->pose.z, &room);
  // She burns only when the floor found from y 32000 in her column equals her recorded floor.
  if (GetHeight(sector, player->pose.x, 32000, player->pose.z) != player->floor) return;
  player->hit_points = -1;
  player->status |= kStatusHit;
  const int32_t sprites = object_types[kEffectFlame].mesh_count;
  for (int32_t i = 0; i < 10; ++i) {
    // Ten flames with random frames. Each gets a negative counter, so FireEffectControl fixes it
    // to one of her meshes.
    const int32_t frame = sprites * NextLogicRandom() / 32767;
    const int32_t counter = -NextLogicRandom() * 24 / 32767 - 1;
    make_flame(player->pose, player->room, int16_t(frame), int16_t(counter));
  }
}

// ---- Lava -----------------------------------------------------------------

void LavaSprayControl(int16_t item_number) {
  Item* item = item_at(item_number);
  if (!item) return;
  const int16_t n = SpawnEffect(item->room);
  if (Effect* fx = effect_at(n)) {
    fx->pose = item->pose;
    fx->object = kEffectLavaBlob;
    // Random heading and speed, a rising start (negative fall speed), and a frame at or below 0.
    fx->pose.yaw = int16_t(2 * NextLogicRandom() - 32768);
    fx->speed = int16_t(NextLogicRandom() >> 10);
    fx->fall_speed = int16_t(-NextLogicRandom() / 200);
    fx->frame = int16_t(NextLogicRandom() * -4 / 32767);
  }
  mn_play_effect(kSoundLava, &item->pose, 0);
}

void LavaBlobControl(int16_t fx_number) {
  Effect* fx = effect_at(fx_number);
  if (!fx) return;
  fx->pose.z += fx->speed * Cosine(fx->pose.yaw) >> 14;
  fx->pose.x += fx->speed * Sine(fx->pose.yaw) >> 14;
  fx->fall_speed = int16_t(fx->fall_speed + 6);
  fx->pose.y += fx->fall_speed;
  int16_t room = fx->room;
  const Sector* sector = FindSector(fx->pose.x, fx->pose.y, fx->pose.z, &room);
  // It is freed on reaching the floor or passing above the ceiling.
  if (fx->pose.y >= GetHeight(sector, fx->pose.x, fx->pose.y, fx->pose.z) ||
      fx->pose.y < GetCeiling(sector, fx->pose.x, fx->pose.y, fx->pose.z)) {
    ReleaseEffect(fx_number);
    return;
  }
  // Within 200 of the player it does 10 damage and is freed.
  if (player_item && IsNearPlayer(&fx->pose, 200)) {
    hurt_player(10);
    ReleaseEffect(fx_number);
    return;
  }
  // Relinked only while it still exists and has changed room.
  if (room != fx->room) RelinkEffectToRoom(fx_number, room);
}

void CreepingLavaControl(int16_t item_number) {
  Item* item = item_at(item_number);
  if (!item) return;
  if (GetItemStatus(*item) != kItemDeactivated) {
    int32_t x = 0, z = 0;
    // Heading to unit step: any heading other than the three named moves along -x.
    switch (item->pose.yaw) {
      case 0:
        z = 1;
        break;
      case -32768:
        z = -1;
        break;
      case 16384:
        x = 1;
        break;
      default:
        x = -1;
        break;
    }
    // It advances 25 per frame.
    item->pose.x += 25 * x;
    item->pose.z += 25 * z;
    int16_t room = item->room;
    // It stops, deactivated, once the floor 2048 ahead differs from its own height.
    const int32_t ahead = floor_at(item->pose.x + 2048 * x, item->pose.y, item->pose.z + 2048 * z, &room);
    if (ahead != item->pose.y) SetItemStatus(item, kItemDeactivated);
  }
  // The room is refreshed every frame, moving or not.
  refresh_room(item_number, item);
  if (item->touch_bits && player_item) {
    // A living player burns. While she touches the lava, the camera is fixed on it at distance
    // 3072.
    if (player_item->hit_points > 0) BurnPlayer(player_item);
    camera_state.item = item;
    camera_state.type = kCameraFixed;
    camera_state.flags = 3;
    camera_state.target_angle = -32768;
    camera_state.target_distance = 3072;
  }
}
