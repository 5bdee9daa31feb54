// The per-frame collision pass of the player against nearby items and the
// collision routines shared by object types.
#include "kernel/world/collision.h"

#include <utility>

#include "kernel/world/collision_probe.h"
#include "kernel/world/collision_spheres.h"
#include "kernel/world/game_flow_state.h"
#include "kernel/world/items.h"
#include "kernel/world/key_frames.h"
#include "kernel/world/level.h"
#include "kernel/world/object_types.h"
#include "kernel/world/player_record.h"
#include "kernel/world/sound_effects.h"
#include "render/geometry/maths.h"
#include "render/geometry/matrix.h"

namespace {

constexpr int32_t kItemReach = 4096;   // items tested at less than this on each axis
constexpr int32_t kHitSound = 27;
constexpr int32_t kPushProbeHeight = 762;

Item* item_at(int16_t item_number) {
  if (!items || item_number < 0 || item_number >= kItemTableSize) return nullptr;
  return &items[item_number];
}

// The quarter, relative to the player's facing, of a hit whose source lies
// along heading `from` from the player: 2 straight ahead, 0 behind.
void record_hit_from(const Item& player_item, int32_t from) {
  player.hit_direction = int16_t(uint16_t(uint16_t(player_item.pose.yaw) - (from - 0x8000) + 0x2000) >> 14);
  if (player.hit_frame == 0) mn_play_effect(kHitSound, &player_item.pose, 0);
  if (player.hit_frame < kMaxHitFrame) ++player.hit_frame;
}

// A world point (x, z) in the item's frame (x across, z along its facing).
void to_item_frame(const Item& item, int32_t x, int32_t z, int32_t* rx, int32_t* rz) {
  const int64_t c = Cosine(item.pose.yaw), s = Sine(item.pose.yaw);
  const int64_t dx = int64_t(x) - item.pose.x;
  const int64_t dz = int64_t(z) - item.pose.z;
  *rx = int32_t((dx * c - dz * s) >> 14);
  *rz = int32_t((dz * c + dx * s) >> 14);
}

// The player's position in the item's frame.
void to_item_frame(const Item& item, const Item& player_item, int32_t* rx, int32_t* rz) {
  to_item_frame(item, player_item.pose.x, player_item.pose.z, rx, rz);
}

// The rotation of the item on the matrix stack (read and popped at once).
FixedMatrix item_rotation(const Item& item) {
  MatrixPushIdentity();
  MatrixRotateYXZ(item.pose.yaw, item.pose.pitch, item.pose.roll);
  const FixedMatrix m = *matrix_top;
  MatrixPop();
  return m;
}

bool touches(const Item& item, Item* player_item, const CollisionProbe& probe) {
  return ItemBoundsTouch(&item, player_item, probe.radius) && SphereContactMask(const_cast<Item*>(&item), player_item);
}

uint64_t isqrt64(uint64_t v) {
  uint64_t r = 0;
  for (uint64_t bit = uint64_t(1) << 62; bit; bit >>= 2) {
    if (v >= r + bit) {
      v -= r + bit;
      r = (r >> 1) + bit;
    } else {
      r >>= 1;
    }
  }
  return r;
}

int16_t step_angle(int16_t current, int16_t target, int32_t angle) {
  const int16_t diff = int16_t(uint16_t(target) - uint16_t(current));
  if (diff > angle) return int16_t(current + angle);
  if (diff < -angle) return int16_t(current - angle);
  return target;
}

}   // namespace

void CollidePlayerWithItems(Item* player_item, CollisionProbe* probe) {
  player.hit_direction = -1;
  player_item->status &= uint16_t(~kStatusHit);
  if (player_item->hit_points <= 0) return;

  // The player's room and the rooms beyond its portals; a room with more
  // portals than the list holds has the rest left out.
  int16_t listed[kCollisionRoomListSize];
  int32_t count = 0;
  listed[count++] = player_item->room;
  if (player_item->room >= 0 && player_item->room < room_count) {
    const Room& here = rooms[player_item->room];
    for (int32_t p = 0; p < here.portal_count && count < kCollisionRoomListSize; ++p)
      listed[count++] = here.portals[p].adjoining_room;
  }

  for (int32_t i = 0; i < count; ++i) {
    if (listed[i] < 0 || listed[i] >= room_count) continue;
    // Bounded by the table size so that a damaged list cannot loop forever.
    int16_t next = rooms[listed[i]].first_item;
    for (int32_t guard = 0; next != -1 && guard < kItemTableSize; ++guard) {
      Item* item = item_at(next);
      if (!item) break;
      const int16_t number = next;
      next = item->next_item;   // the routine may move the item to another room
      if (item == player_item || !(item->status & kStatusCollidable)) continue;
      if (GetItemStatus(*item) == kItemInvisible) continue;
      if (item->object < 0 || item->object >= kObjectTypeCount) continue;
      const CollisionRoutine routine = object_types[item->object].collision;
      if (!routine) continue;
      const int64_t dx = int64_t(player_item->pose.x) - item->pose.x;
      const int64_t dy = int64_t(player_item->pose.y) - item->pose.y;
      const int64_t dz = int64_t(player_item->pose.z) - item->pose.z;
      if (dx > -kItemReach && dx < kItemReach && dy > -kItemReach && dy < kItemReach && dz > -kItemReach &&
          dz < kItemReach)
        routine(number, player_item, probe);
    }
  }

  if (player.impact_frames != 0) RegisterPlayerHit(player_item, probe);
  if (player.hit_direction == -1) player.hit_frame = 0;
  // An item chosen for a keyhole is offered to this pass only.
  inventory_choice = -1;
}

void RegisterPlayerHit(Item* player_item, CollisionProbe*) {
  if (player.impact_source) {
    const Pose& source = *player.impact_source;
    record_hit_from(*player_item, ArcTangent2(source.z - player_item->pose.z, source.x - player_item->pose.x));
  }
  --player.impact_frames;
}

void CollideCreature(int16_t item_number, Item* player_item, CollisionProbe* probe) {
  Item* item = item_at(item_number);
  if (!item || !touches(*item, player_item, *probe) || !(probe->flags & kProbeItemsPush)) return;
  const int32_t hit = (probe->flags & kProbeItemsHit) && item->hit_points > 0;
  PushPlayerOutOfItem(item, player_item, probe, hit, 0);
}

void CollideSolidObject(int16_t item_number, Item* player_item, CollisionProbe* probe) {
  Item* item = item_at(item_number);
  if (!item || !touches(*item, player_item, *probe) || !(probe->flags & kProbeItemsPush)) return;
  PushPlayerOutOfItem(item, player_item, probe, 0, 1);
}

void CollideDoor(int16_t item_number, Item* player_item, CollisionProbe* probe) {
  Item* item = item_at(item_number);
  if (!item || !touches(*item, player_item, *probe) || !(probe->flags & kProbeItemsPush)) return;
  // A door in motion knocks the player back.
  const int32_t hit = (probe->flags & kProbeItemsHit) && item->current_state != item->goal_state;
  PushPlayerOutOfItem(item, player_item, probe, hit, 1);
}

void CollideTrap(int16_t item_number, Item* player_item, CollisionProbe* probe) {
  Item* item = item_at(item_number);
  if (!item) return;
  switch (GetItemStatus(*item)) {
    case kItemActive:
      if (ItemBoundsTouch(item, player_item, probe->radius)) SphereContactMask(item, player_item);
      break;
    case kItemInvisible:
      break;
    default:
      CollideSolidObject(item_number, player_item, probe);
      break;
  }
}

void PushPlayerOutOfItem(Item* item, Item* player_item, CollisionProbe* probe, int32_t hit_reaction,
                         int32_t use_radius) {
  const int64_t c = Cosine(item->pose.yaw), s = Sine(item->pose.yaw);
  const int64_t dx = int64_t(player_item->pose.x) - item->pose.x;
  const int64_t dz = int64_t(player_item->pose.z) - item->pose.z;
  int32_t rx, rz;
  to_item_frame(*item, *player_item, &rx, &rz);

  const int16_t* bounds = GetNearestFrame(item);
  const int32_t widen = use_radius ? probe->radius : 0;
  const int32_t x_min = bounds[kFrameXMin] - widen, x_max = bounds[kFrameXMax] + widen;
  const int32_t z_min = bounds[kFrameZMin] - widen, z_max = bounds[kFrameZMax] + widen;
  if (rx < x_min || rx > x_max || rz < z_min || rz > z_max) return;

  // Where the frame's own move put the player.
  const int32_t moved_x = player_item->pose.x, moved_z = player_item->pose.z;
  // Out through the nearest side; ties go to the earlier side of this order.
  enum Side : int32_t { kLeft, kRight, kFront, kBack, kSides };
  const int32_t distance[kSides] = {rx - x_min, x_max - rx, z_max - rz, rz - z_min};
  Side by_nearness[kSides] = {kLeft, kRight, kFront, kBack};
  for (int32_t i = 1; i < kSides; ++i)
    for (int32_t j = i; j > 0 && distance[by_nearness[j]] < distance[by_nearness[j - 1]]; --j)
      std::swap(by_nearness[j], by_nearness[j - 1]);
  auto place_at = [&](Side side) {
    const int64_t sx = side == kLeft ? x_min : side == kRight ? x_max : rx;
    const int64_t sz = side == kFront ? z_max : side == kBack ? z_min : rz;
    player_item->pose.x = item->pose.x + int32_t((sx * c + sz * s) >> 14);
    player_item->pose.z = item->pose.z + int32_t((sz * c - sx * s) >> 14);
  };
  place_at(by_nearness[0]);

  if (hit_reaction) {
    const int64_t cx = (bounds[kFrameXMin] + bounds[kFrameXMax]) / 2;
    const int64_t cz = (bounds[kFrameZMin] + bounds[kFrameZMax]) / 2;
    const int32_t wx = int32_t((cx * c + cz * s) >> 14);
    const int32_t wz = int32_t((cz * c - cx * s) >> 14);
    // The heading from the player toward the item's centre, as for a
    // projectile: a creature straight ahead is a hit from ahead (2), which
    // is what the hit-reaction animations are chosen by.
    record_hit_from(*player_item, ArcTangent2(int32_t(wz - dz), int32_t(wx - dx)));
  }

  // Where the push put the player must be somewhere it may stand.
  probe->max_drop = 32512;
  probe->max_rise = -384;
  probe->ceiling_limit = 0;
  const int16_t facing = probe->facing;
  auto stands_there = [&] {
    probe->facing = int16_t(ArcTangent2(player_item->pose.z - probe->old.z, player_item->pose.x - probe->old.x));
    ProbeCollision(probe, player_item->pose.x, player_item->pose.y, player_item->pose.z, player_item->room,
                   kPushProbeHeight);
    return probe->coll_type == kCollNone;
  };
  bool stands = stands_there();
  // When where the player stood before this frame's move lies inside the
  // item too (it came down over the player, a body fell across its feet),
  // putting it back there meets the same blocked side next frame and every
  // frame after, whatever the input: it would be held for good.
  // - A solid thing (one that keeps the player a radius clear) lets it out
  //   by another side no farther than its opposite one, nearest first: the
  //   far side of a door, a block or a trap lies through it, where the
  //   player could not have walked.
  // - A creature's box is the loose box of a figure, and a body on the
  //   floor covers floor the player stands on: the push leaves the player
  //   where the frame's own move put it, to walk out of the box as it
  //   likes (its own collision, which runs next, keeps it out of the
  //   walls), rather than throwing it across the box to a side far off.
  if (!stands) {
    int32_t ox, oz;
    to_item_frame(*item, probe->old.x, probe->old.z, &ox, &oz);
    if (ox > x_min && ox < x_max && oz > z_min && oz < z_max) {
      if (!use_radius) {
        probe->facing = facing;
        player_item->pose.x = moved_x;
        player_item->pose.z = moved_z;
        return;
      }
      for (int32_t i = 1; i < kSides && !stands; ++i) {
        const Side side = by_nearness[i];
        if (distance[side] > distance[side ^ 1]) continue;
        place_at(side);
        stands = stands_there();
      }
    }
  }
  probe->facing = facing;
  if (!stands) {
    player_item->pose.x = probe->old.x;
    player_item->pose.z = probe->old.z;
  } else {
    probe->old = {player_item->pose.x, player_item->pose.y, player_item->pose.z};
    RefreshPlayerRoom(player_item, -10);
  }
}

int32_t ItemBoundsTouch(const Item* item, const Item* player_item, int32_t margin) {
  const int16_t* ib = GetNearestFrame(item);
  // The item's bounds are read before the player's: both look-ups may share
  // a buffer in other callers, so keep what is needed as values.
  const int32_t i_y_min = ib[kFrameYMin], i_y_max = ib[kFrameYMax];
  const int32_t ix_min = ib[kFrameXMin], ix_max = ib[kFrameXMax];
  const int32_t iz_min = ib[kFrameZMin], iz_max = ib[kFrameZMax];
  const int16_t* pb = GetNearestFrame(player_item);
  if (int64_t(player_item->pose.y) + pb[kFrameYMin] >= int64_t(item->pose.y) + i_y_max ||
      int64_t(item->pose.y) + i_y_min >= int64_t(player_item->pose.y) + pb[kFrameYMax])
    return 0;
  int32_t rx, rz;
  to_item_frame(*item, *player_item, &rx, &rz);
  return rx >= ix_min - margin && rx <= ix_max + margin && rz >= iz_min - margin && rz <= iz_max + margin;
}

int32_t IsPlayerInInteractBox(const InteractLimits* limits, const Item* item, const Item* player_item) {
  const int16_t dxr = int16_t(uint16_t(player_item->pose.pitch) - uint16_t(item->pose.pitch));
  const int16_t dyr = int16_t(uint16_t(player_item->pose.yaw) - uint16_t(item->pose.yaw));
  const int16_t dzr = int16_t(uint16_t(player_item->pose.roll) - uint16_t(item->pose.roll));
  if (dxr < limits->x_rot_min || dxr > limits->x_rot_max || dyr < limits->y_rot_min || dyr > limits->y_rot_max ||
      dzr < limits->z_rot_min || dzr > limits->z_rot_max)
    return 0;

  const FixedMatrix m = item_rotation(*item);
  const int64_t dx = int64_t(player_item->pose.x) - item->pose.x;
  const int64_t dy = int64_t(player_item->pose.y) - item->pose.y;
  const int64_t dz = int64_t(player_item->pose.z) - item->pose.z;
  // The transposed rotation takes the world offset into the item's frame.
  const int64_t x = (m.m[kM00] * dx + m.m[kM10] * dy + m.m[kM20] * dz) >> 14;
  const int64_t y = (m.m[kM01] * dx + m.m[kM11] * dy + m.m[kM21] * dz) >> 14;
  const int64_t z = (m.m[kM02] * dx + m.m[kM12] * dy + m.m[kM22] * dz) >> 14;
  return x >= limits->x0 && x <= limits->x1 && y >= limits->y0 && y <= limits->y1 && z >= limits->z0 && z <= limits->z1;
}

namespace {

Pose pose_at_offset(const Vector3& offset, const Item& item) {
  const FixedMatrix m = item_rotation(item);
  Pose p = item.pose;
  p.x = item.pose.x +
        int32_t((int64_t(m.m[kM00]) * offset.x + int64_t(m.m[kM01]) * offset.y + int64_t(m.m[kM02]) * offset.z) >> 14);
  p.y = item.pose.y +
        int32_t((int64_t(m.m[kM10]) * offset.x + int64_t(m.m[kM11]) * offset.y + int64_t(m.m[kM12]) * offset.z) >> 14);
  p.z = item.pose.z +
        int32_t((int64_t(m.m[kM20]) * offset.x + int64_t(m.m[kM21]) * offset.y + int64_t(m.m[kM22]) * offset.z) >> 14);
  return p;
}

}   // namespace

void SnapPlayerToItem(const Vector3* offset, const Item* item, Item* player_item) {
  player_item->pose = pose_at_offset(*offset, *item);
}

int32_t WalkPlayerToItem(const Vector3* offset, const Item* item, Item* player_item) {
  const Pose target = pose_at_offset(*offset, *item);
  return StepPoseTowards(&player_item->pose, &target, 16, 364);
}

int32_t StepPoseTowards(Pose* pose, const Pose* target, int32_t distance, int32_t angle) {
  const int64_t dx = int64_t(target->x) - pose->x;
  const int64_t dy = int64_t(target->y) - pose->y;
  const int64_t dz = int64_t(target->z) - pose->z;
  // Squares of level distances pass 32 bits, and across the whole coordinate
  // range even 64; far apart, the length is taken at a coarser scale.
  uint64_t ax = uint64_t(dx < 0 ? -dx : dx), ay = uint64_t(dy < 0 ? -dy : dy), az = uint64_t(dz < 0 ? -dz : dz);
  int32_t scale = 0;
  while (ax > (uint64_t(1) << 30) || ay > (uint64_t(1) << 30) || az > (uint64_t(1) << 30)) {
    ax >>= 1;
    ay >>= 1;
    az >>= 1;
    ++scale;
  }
  const int64_t d = int64_t(isqrt64(ax * ax + ay * ay + az * az) << scale);
  if (distance >= d) {
    pose->x = target->x;
    pose->y = target->y;
    pose->z = target->z;
  } else {
    pose->x += int32_t(dx * distance / d);
    pose->y += int32_t(dy * distance / d);
    pose->z += int32_t(dz * distance / d);
  }
  pose->pitch = step_angle(pose->pitch, target->pitch, angle);
  pose->yaw = step_angle(pose->yaw, target->yaw, angle);
  pose->roll = step_angle(pose->roll, target->roll, angle);
  return pose->x == target->x && pose->y == target->y && pose->z == target->z && pose->pitch == target->pitch &&
         pose->yaw == target->yaw && pose->roll == target->roll;
}
