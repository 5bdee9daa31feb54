// The sector under a point: through sideways portals, then up or down the
// vertical room links; and the water surface of a point's water column.
#include "kernel/world/sectors.h"

#include "kernel/world/floor_data.h"
#include "kernel/world/item_animation.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"

namespace {

bool room_ok(int32_t r) { return r >= 0 && r < room_count; }

// The grid sector under (x, z), clamped so that a point outside the grid takes
// the nearest border sector that is not a corner. A room narrower or
// shallower than 3 sectors has no such sector along that side; the clamp then
// keeps to the grid.
Sector* clamped_sector(const Room& room, int32_t x, int32_t z) {
  int64_t i = (int64_t(x) - room.x) >> 10;
  int64_t j = (int64_t(z) - room.z) >> 10;
  const int64_t last_i = room.x_size - 1;
  const int64_t last_j = room.z_size - 1;
  auto clamp = [](int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : v > hi ? hi : v; };
  int64_t lo = 0, hi = last_i;
  if (j <= 0 || j >= last_j) {
    j = j <= 0 ? 0 : last_j;
    if (last_i >= 2) {   // there are sectors between the corners
      lo = 1;
      hi = last_i - 1;
    }
  }
  i = clamp(i, lo, hi);
  return &room.sectors[i * room.z_size + j];
}

}   // namespace

Sector* FindSector(int32_t x, int32_t y, int32_t z, int16_t* room) {
  // Every hop moves to another room; a level whose portals or vertical links
  // run in a circle stops after visiting as many rooms as it has.
  int32_t hops = 0;
  Sector* sector;
  for (;;) {
    sector = clamped_sector(rooms[*room], x, z);
    // The portal entry itself says there is one: 255 is a room like any
    // other in a level of more rooms.
    int32_t portal = 0;
    if (!SectorPortal(sector, &portal) || !room_ok(portal) || ++hops > room_count) break;
    *room = int16_t(portal);
  }

  hops = 0;
  if (sector->floor * 256 > y) {
    while (sector->ceiling * 256 > y && sector->room_above != kNoRoom && ++hops <= room_count) {
      *room = sector->room_above;
      sector = RoomSectorAt(rooms[*room], x, z);
    }
  } else {
    while (sector->room_below != kNoRoom && ++hops <= room_count) {
      *room = sector->room_below;
      sector = RoomSectorAt(rooms[*room], x, z);
      if (sector->floor * 256 > y) break;
    }
  }
  return sector;
}

int16_t FindWaterSurface(int32_t x, int32_t, int32_t z, int16_t room) {
  const Sector* sector = RoomSectorAt(rooms[room], x, z);
  int32_t hops = 0;
  if (rooms[room].flags & kRoomWater) {
    while (sector->room_above != kNoRoom && ++hops <= room_count) {
      const Room& above = rooms[sector->room_above];
      if (!(above.flags & kRoomWater)) break;
      sector = RoomSectorAt(above, x, z);
    }
    return int16_t(sector->ceiling * 256);
  }
  while (sector->room_below != kNoRoom && ++hops <= room_count) {
    const Room& below = rooms[sector->room_below];
    if (below.flags & kRoomWater) return int16_t(sector->floor * 256);
    sector = RoomSectorAt(below, x, z);
  }
  return kNoFloor;
}

void ShiftSectorFloor(Item* item, int32_t delta) {
  if (item->room < 0 || item->room >= room_count) return;
  int16_t room = item->room;
  Sector* sector = FindSector(item->pose.x, item->pose.y, item->pose.z, &room);
  int16_t other_room = item->room;
  const Sector* other = FindSector(item->pose.x, item->pose.y + delta - 1024, item->pose.z, &other_room);
  const int32_t d = delta / 256;
  if (sector->floor == -127) {
    sector->floor = int8_t(other->ceiling + d);
  } else {
    sector->floor = int8_t(sector->floor + d);
    if (sector->floor == other->ceiling) sector->floor = -127;   // met the ceiling above: open
  }
  if (sector->box == kNoBox || boxes == nullptr || sector->box >= box_count) return;
  Box& box = boxes[sector->box];
  if (!(box.overlap_index & kBoxBlockable)) return;
  if (delta < 0) box.overlap_index |= kBoxBlocked;
  else box.overlap_index &= uint16_t(~kBoxBlocked);
}

int32_t BlockFloorHeld(const Item& item) {
  constexpr int32_t kPushBlockHeight = 1024, kTallBlockHeight = 2048;
  const bool push = item.object >= kObjPushBlockFirst && item.object <= kObjPushBlockLast;
  const bool tall = item.object == kObjTallBlock;
  if ((!push && !tall) || (item.flags & kItemKilled)) return 0;
  // A move (a push, a pull, a slide) gives the floor back when it starts and
  // ends by deactivating the block; the goal differs from the state only
  // when a move has been asked for and not yet begun.
  const bool moving = item.goal_state != item.current_state || AnimationDeactivatesAtEnd(item.anim);
  if (tall) return moving ? 0 : kTallBlockHeight;
  switch (GetItemStatus(item)) {
    case kItemInactive:
      return kPushBlockHeight;
    case kItemActive:   // woken by a trigger, or on its way
      return (item.status & kStatusFalling) || moving ? 0 : kPushBlockHeight;
    default:   // hidden, or done with
      return 0;
  }
}
