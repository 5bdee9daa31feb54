/*
 * Samples floors and ceilings around a mover and turns them into a collision verdict.
 * ProbeCollision takes a centre sample and three side samples (front and two corners) through
 * sample_at, with one walking room copy carried from each sample to the next. HitStaticMeshes then
 * checks static boxes in the rooms GatherRoomsNearBox lists, and a fixed order of floor and
 * ceiling tests picks the probe's coll_type and shift. The caller adds the shift with
 * ApplyCollisionShift and may refresh the player's room and floor with RefreshPlayerRoom. The
 * globals last_trigger_entry and floor_slope_kind, left by the height queries, carry trigger and
 * slope data between steps.
 */
#include "kernel/world/collision_probe.h"

#include "kernel/world/collision.h"
#include "kernel/world/floor_data.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/player_record.h"
#include "kernel/world/sectors.h"
#include "render/geometry/maths.h"
#include "render/geometry/room_list.h"

namespace {

// A probe sample sits this far above the top of the mover, so that a
// sloping floor under the head still finds the mover's own room.
constexpr int32_t kSampleLift = 160;
// A rising steep slope gets this floor, far below the step limits, so the floor < max_rise tests
// in ProbeCollision block it like a wall.
constexpr int32_t kSteepWall = -32767;
// A falling steep slope or a deadly floor gets this drop, so it fails the max_drop tests whenever
// max_drop is below 512.
constexpr int32_t kPitDepth = 512;

struct Offset {
  int32_t dx, dz;
};

struct Sample {
  int32_t floor, ceiling, type;
};

// Floor and ceiling at one point, relative to the feet and the top. `room`
// is the walking room copy: each sample starts where the last one ended.
Sample sample_at(int32_t x, int32_t ys, int32_t z, int32_t y, int32_t top, int16_t* room, const Sector** where) {
  // FindSector moves *room to the room that holds the point, so the caller's next sample starts
  // from there.
  const Sector* sector = FindSector(x, ys, z, room);
  if (where) *where = sector;
  Sample s;
  s.floor = GetHeight(sector, x, ys, z);
  // kNoFloor is left unadjusted so ProbeCollision can still tell a point inside a wall.
  if (s.floor != kNoFloor) s.floor -= y;
  // Taken straight after the floor query, before the ceiling query runs.
  s.type = floor_slope_kind;
  const uint16_t* entry = last_trigger_entry;   // GetCeiling may walk the floor data too
  s.ceiling = GetCeiling(sector, x, ys, z);
  if (s.ceiling != kNoFloor) s.ceiling -= top;
  // Restored so that last_trigger_entry names the floor's trigger, which apply_floor_flags and
  // probe->trigger read.
  last_trigger_entry = entry;
  return s;
}

// Steep slopes as walls or pits and deadly floors as pits, as the probe's
// flags ask.
void apply_floor_flags(const CollisionProbe& probe, Sample* s) {
  // Type 2 is handled as steep: above the feet (negative floor) it becomes a wall, below them a
  // pit; a deadly floor below the feet also becomes a pit, judged by the trigger entry this sample
  // left.
  if ((probe.flags & kProbeSteepIsWall) && s->type == 2 && s->floor < 0) {
    s->floor = kSteepWall;
  } else if (((probe.flags & kProbeSteepIsPit) && s->type == 2 && s->floor > 0) ||
             ((probe.flags & kProbeDeadlyIsPit) && s->floor > 0 && last_trigger_entry &&
              (*last_trigger_entry & kFloorTypeMask) == kFloorDeadly)) {
    s->floor = kPitDepth;
  }
}

// Undoes the whole move: adding this shift puts the mover back at probe->old on all three axes.
void shift_back_to_old(CollisionProbe* probe, int32_t x, int32_t y, int32_t z) {
  probe->shift = {probe->old.x - x, probe->old.y - y, probe->old.z - z};
}

}   // namespace

// Sectors are 1024 units wide. Moving up: next 2050 (sector 2), old 1900 (sector 1), n = 2, shift
// -3 gives 2047, the last unit of sector 1. Moving down: next 1020, old 1100, shift 1025 - 1020 =
// 5 gives 1025, one unit into sector 1. The same sector gives 0. The result lands in old's sector
// only when the two sectors are neighbours.
int32_t GridEdgeShift(int32_t next, int32_t old) {
  const int32_t next_sector = next >> 10;
  const int32_t old_sector = old >> 10;
  if (next_sector == old_sector) return 0;
  const int32_t n = next & 1023;
  return old_sector > next_sector ? 1025 - n : -(n + 1);
}

int16_t ReadFloorTilt(const Sector* sector, int32_t x, int32_t y, int32_t z) {
  if (!sector) return 0;
  // Down to the sector that really holds the floor; bounded by the room count
  // so that a loop of rooms below cannot hold the walk.
  for (int32_t guard = 0; sector->room_below != kNoRoom && guard < room_count; ++guard) {
    // A room_below outside the room table ends the walk at the current sector.
    if (sector->room_below >= room_count) break;
    sector = RoomSectorAt(rooms[sector->room_below], x, z);
  }
  // Sector floors are stored in 256-unit steps; a point more than 512 above the floor gets no
  // tilt.
  if (y + 512 < sector->floor * 256) return 0;
  const uint16_t* data = SectorFloorData(sector);
  if (!data || (data[0] & kFloorTypeMask) != kFloorSlope) return 0;
  // The tilt word follows the floor-data header and is read only if it lies inside floor_words.
  if (data + 1 >= floor_words + floor_word_count) return 0;
  return int16_t(data[1]);
}

void AddRoomAtPoint(int32_t x, int32_t y, int32_t z, int16_t room) {
  // room is a copy, so the caller's room is not moved; only the room found for the point is
  // listed.
  FindSector(x, y, z, &room);
  AddRoomToList(room);
}

void GatherRoomsNearBox(int32_t x, int32_t y, int32_t z, int32_t e, int32_t g, int16_t room) {
  // The list is rebuilt from scratch, starting with the mover's own room.
  room_list_count = 0;
  AddRoomToList(room);
  // The four corners of the box at the feet and at y - g, each searched from the mover's room.
  const int32_t heights[2] = {y, y - g};
  for (const int32_t h : heights) {
    AddRoomAtPoint(x + e, h, z + e, room);
    AddRoomAtPoint(x - e, h, z + e, room);
    AddRoomAtPoint(x + e, h, z - e, room);
    AddRoomAtPoint(x - e, h, z - e, room);
  }
}

int32_t HitStaticMeshes(CollisionProbe* probe, int32_t x, int32_t y, int32_t z, int16_t room, int32_t height) {
  probe->hit_static = 0;
  const int32_t r = probe->radius;
  const int32_t top = y - height;
  // The box is widened by 50 units each way and reaches 50 above the mover's top.
  GatherRoomsNearBox(x, y, z, r + 50, height + 50, room);

  for (int32_t i = 0; i < room_list_count; ++i) {
    // List entries outside the room table are skipped.
    if (room_list[i] < 0 || room_list[i] >= room_count) continue;
    const Room& rm = rooms[room_list[i]];
    for (int32_t k = 0; k < rm.static_count; ++k) {
      const StaticMeshInstance& mesh = rm.statics[k];
      if (mesh.static_id >= kMaxStaticTypes) continue;
      const StaticObject& type = static_types[mesh.static_id];
      if (type.flags & kStaticNoCollision) continue;
      const int16_t* b = type.collision_box;   // x min, x max, y min, y max, z min, z max
      int32_t x_min, x_max, z_min, z_max;
      // Statics stand at quarter turns only; any other turn uses the box as it is.
      switch (uint16_t(mesh.yaw)) {
        case 0x4000:
          x_min = mesh.x + b[4];
          x_max = mesh.x + b[5];
          z_min = mesh.z - b[1];
          z_max = mesh.z - b[0];
          break;
        case 0x8000:
          x_min = mesh.x - b[1];
          x_max = mesh.x - b[0];
          z_min = mesh.z - b[5];
          z_max = mesh.z - b[4];
          break;
        case 0xC000:
          x_min = mesh.x - b[5];
          x_max = mesh.x - b[4];
          z_min = mesh.z + b[0];
          z_max = mesh.z + b[1];
          break;
        default:
          x_min = mesh.x + b[0];
          x_max = mesh.x + b[1];
          z_min = mesh.z + b[4];
          z_max = mesh.z + b[5];
          break;
      }
      const int32_t y_min = mesh.y + b[2];
      const int32_t y_max = mesh.y + b[3];
      // Strict overlap in x and z against the mover's square of half-width r, and vertically from
      // its top to its feet (y grows downward), so touching edges do not count.
      if (!(x_min < x + r && x_max > x - r && y > y_min && top < y_max && z_min < z + r && z_max > z - r)) continue;

      // The smaller push out of the box along each axis.
      const int32_t ax = (x + r) - x_min, bx = x_max - (x - r);
      const int32_t sx = ax < bx ? -ax : bx;
      const int32_t az = (z + r) - z_min, bz = z_max - (z - r);
      const int32_t sz = az < bz ? -az : bz;
      // Along the facing axis a push means the way ahead is blocked; across
      // it, the side the push comes from.
      const bool facing_z = probe->quadrant == 0 || probe->quadrant == 2;
      const int32_t across = facing_z ? sx : sz;
      const int32_t ahead = facing_z ? sz : sx;
      const bool positive_is_left = probe->quadrant == 0 || probe->quadrant == 3;
      // A sideways push larger than the radius means the box lies ahead: the push goes along the
      // facing axis and the across axis returns to old. A push of 0 across sets no shift or type
      // but still counts as a hit.
      if (across > r || across < -r) {
        if (facing_z) {
          probe->shift.z = ahead;
          probe->shift.x = probe->old.x - x;
        } else {
          probe->shift.x = ahead;
          probe->shift.z = probe->old.z - z;
        }
        probe->coll_type = kCollFront;
      } else if (across != 0) {
        if (facing_z) {
          probe->shift.x = across;
          probe->shift.z = 0;
        } else {
          probe->shift.z = across;
          probe->shift.x = 0;
        }
        // A positive push moves away from the left side only when facing +z or -x (quadrant 0 or
        // 3), matching where ProbeCollision places the left corner.
        probe->coll_type = (across > 0) == positive_is_left ? kCollLeft : kCollRight;
      }
      // Only the first overlapping static is handled.
      probe->hit_static = 1;
      return 1;
    }
  }
  return 0;
}

void ProbeCollision(CollisionProbe* probe, int32_t x, int32_t y, int32_t z, int16_t room, int32_t height) {
  probe->coll_type = kCollNone;
  probe->shift = {0, 0, 0};
  // Adding 0x2000 centres each quadrant on its axis: facing 0x3000 gives 0x5000 >> 14 = 1 (+x),
  // and 0xF000 wraps to 0x1000, giving 0 (+z).
  probe->quadrant = int16_t(uint16_t(uint16_t(probe->facing) + 0x2000) >> 14);
  const int32_t top = y - height;
  const int32_t ys = top - kSampleLift;
  const int32_t r = probe->radius;

  const Sector* centre = nullptr;
  const Sample mid = sample_at(x, ys, z, y, top, &room, &centre);
  probe->mid_floor = mid.floor;
  probe->mid_ceiling = mid.ceiling;
  probe->mid_type = mid.type;
  // Saved now, before the side samples overwrite last_trigger_entry.
  probe->trigger = last_trigger_entry;
  // The tilt is read at the player item's y whenever a player item exists, else at the probe's y.
  const int16_t tilt = ReadFloorTilt(centre, x, player_item ? player_item->pose.y : y, z);
  probe->tilt_x = int8_t(tilt & 0xff);
  probe->tilt_z = int8_t((tilt >> 8) & 0xff);

  // Radius times sine and cosine in 14-bit fixed point. The front point sits r along the facing
  // axis and follows the facing across it, while left and right are the two front corners of the r
  // square.
  const int32_t rs = r * Sine(probe->facing) >> 14;
  const int32_t rc = r * Cosine(probe->facing) >> 14;
  Offset front, left, right;
  switch (probe->quadrant) {
    case 0:
      front = {rs, r};
      left = {-r, r};
      right = {r, r};
      break;
    case 1:
      front = {r, rc};
      left = {r, r};
      right = {r, -r};
      break;
    case 2:
      front = {rs, -r};
      left = {r, -r};
      right = {-r, -r};
      break;
    default:
      front = {-r, rc};
      left = {-r, -r};
      right = {-r, r};
      break;
  }

  // Floor flags apply to the side samples only, never to the centre.
  Sample f = sample_at(x + front.dx, ys, z + front.dz, y, top, &room, nullptr);
  apply_floor_flags(*probe, &f);
  Sample l = sample_at(x + left.dx, ys, z + left.dz, y, top, &room, nullptr);
  apply_floor_flags(*probe, &l);
  Sample rt = sample_at(x + right.dx, ys, z + right.dz, y, top, &room, nullptr);
  apply_floor_flags(*probe, &rt);
  probe->front_floor = f.floor;
  probe->front_ceiling = f.ceiling;
  probe->front_type = f.type;
  probe->left_floor = l.floor;
  probe->left_ceiling = l.ceiling;
  probe->left_type = l.type;
  probe->right_floor = rt.floor;
  probe->right_ceiling = rt.ceiling;
  probe->right_type = rt.type;

  // A shift and type set here stand only if no test below replaces them; the ceiling test keeps
  // them and adds shift.y.
  HitStaticMeshes(probe, x, y, z, room, height);

  // The tests run in this order, and each one except the ceiling test ends the probe at the first
  // that fires.
  if (probe->mid_floor == kNoFloor) {   // inside a wall
    shift_back_to_old(probe, x, y, z);
    probe->coll_type = kCollFront;
    return;
  }
  if (probe->mid_floor - probe->mid_ceiling <= 0) {   // no room to stand
    shift_back_to_old(probe, x, y, z);
    probe->coll_type = kCollClamp;
    return;
  }
  if (probe->mid_ceiling >= 0) {   // head in the ceiling
    probe->coll_type = kCollTop;
    probe->shift.y = probe->mid_ceiling;
  }
  const bool along_z = probe->quadrant == 0 || probe->quadrant == 2;
  if (probe->front_floor > probe->max_drop || probe->front_floor < probe->max_rise ||
      probe->front_ceiling > probe->ceiling_limit) {
    if (along_z) {
      probe->shift.x = probe->old.x - x;
      // Along the facing axis the mover goes back to just inside its own sector; if the front
      // point is in the same sector, this shift is 0.
      probe->shift.z = GridEdgeShift(z + front.dz, z);
    } else {
      probe->shift.x = GridEdgeShift(x + front.dx, x);
      probe->shift.z = probe->old.z - z;
    }
    probe->coll_type = kCollFront;
    return;
  }
  // A front ceiling exactly at the limit undoes the whole move.
  if (probe->front_ceiling == probe->ceiling_limit) {
    shift_back_to_old(probe, x, y, z);
    probe->coll_type = kCollTopFront;
    return;
  }
  if (probe->left_floor > probe->max_drop || probe->left_floor < probe->max_rise) {
    // The side push brings the corner back into the front point's sector along the across axis.
    if (along_z) probe->shift.x = GridEdgeShift(x + left.dx, x + front.dx);
    else probe->shift.z = GridEdgeShift(z + left.dz, z + front.dz);
    probe->coll_type = kCollLeft;
    return;
  }
  if (probe->right_floor > probe->max_drop || probe->right_floor < probe->max_rise) {
    if (along_z) probe->shift.x = GridEdgeShift(x + right.dx, x + front.dx);
    else probe->shift.z = GridEdgeShift(z + right.dz, z + front.dz);
    probe->coll_type = kCollRight;
    return;
  }
}

void ApplyCollisionShift(Item* item, CollisionProbe* probe) {
  item->pose.x += probe->shift.x;
  item->pose.y += probe->shift.y;
  item->pose.z += probe->shift.z;
  // The shift is cleared so a second call adds nothing.
  probe->shift = {0, 0, 0};
}

void RefreshPlayerRoom(Item* item, int32_t y_offset) {
  // A copy of the room is walked so the relink below can compare it with the item's room.
  int16_t room = item->room;
  const Sector* sector = FindSector(item->pose.x, item->pose.y + y_offset, item->pose.z, &room);
  item->floor = GetHeight(sector, item->pose.x, item->pose.y + y_offset, item->pose.z);
  // The relink moves the item numbered player.item_number, guarded by the table range and a loaded
  // item table.
  if (room != item->room && player.item_number >= 0 && player.item_number < kItemTableSize && items)
    RelinkItemToRoom(player.item_number, room);
}
