// Line of sight: two tracers walk the line across the sector boundaries of
// one axis each and stop where a wall, floor or ceiling cuts it; the end
// point is then clipped to the floor or ceiling of its own sector.
//
// The per-sector steps are kept in 64 bits: a step is the line's slope times
// 1024, which passes 32 bits for long, steep lines.
#include "kernel/world/line_of_sight.h"

#include <cstdlib>

#include "kernel/world/floor_data.h"
#include "kernel/world/level.h"
#include "kernel/world/sectors.h"

namespace {

int32_t to32(int64_t v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v); }

// Whether height y lies outside the open space of the sector at a point.
bool blocked(int32_t x, int32_t y, int32_t z, int16_t* room) {
  const Sector* sector = FindSector(x, y, z, room);
  return y > GetHeight(sector, x, y, z) || y < GetCeiling(sector, x, y, z);
}

// One tracer, written for the z axis; `swap` runs it across x boundaries by
// reading and writing x for z and z for x.
struct Axis {
  bool swap;
  int32_t along(const RoomPoint& p) const { return swap ? p.x : p.z; }
  int32_t across(const RoomPoint& p) const { return swap ? p.z : p.x; }
  void set(RoomPoint* p, int32_t a, int32_t c, int32_t y) const {
    if (swap) {
      p->x = a;
      p->z = c;
    } else {
      p->z = a;
      p->x = c;
    }
    p->y = y;
  }
  bool blocked_at(int32_t a, int32_t c, int32_t y, int16_t* room) const {
    return swap ? blocked(a, y, c, room) : blocked(c, y, a, room);
  }
};

int32_t trace(const Axis& axis, const RoomPoint* from, RoomPoint* to) {
  const int64_t d = int64_t(axis.along(*to)) - axis.along(*from);
  if (d == 0) return 1;
  const int64_t cstep = ((int64_t(axis.across(*to)) - axis.across(*from)) << 10) / d;
  const int64_t ystep = ((int64_t(to->y) - from->y) << 10) / d;
  int16_t room = from->room;

  const int32_t dir = d < 0 ? -1 : 1;
  // First boundary: the low edge of the start's sector going down, its high
  // edge going up; the far side of a boundary is one unit beyond it.
  int64_t a = d < 0 ? (axis.along(*from) & ~1023) : (axis.along(*from) | 1023);
  int64_t c = axis.across(*from) + ((cstep * (a - axis.along(*from))) >> 10);
  int64_t y = from->y + ((ystep * (a - axis.along(*from))) >> 10);
  const int64_t end = axis.along(*to);
  while (d < 0 ? a > end : a < end) {
    const int32_t a32 = to32(a), c32 = to32(c), y32 = to32(y);
    if (axis.blocked_at(a32, c32, y32, &room)) {
      axis.set(to, a32, c32, y32);
      to->room = room;
      return -1;
    }
    const int16_t last_room = room;
    if (axis.blocked_at(to32(a + dir), c32, y32, &room)) {
      axis.set(to, a32, c32, y32);
      to->room = last_room;
      return 0;
    }
    a += dir * 1024;
    c += dir * cstep;
    y += dir * ystep;
  }
  to->room = room;
  return 1;
}

}   // namespace

int32_t TraceSightAlongZ(const RoomPoint* from, RoomPoint* to) { return trace(Axis{false}, from, to); }
int32_t TraceSightAlongX(const RoomPoint* from, RoomPoint* to) { return trace(Axis{true}, from, to); }

int32_t ClipSightEnd(const RoomPoint* from, RoomPoint* to, const Sector* sector) {
  const int64_t dx = int64_t(to->x) - from->x;
  const int64_t dy = int64_t(to->y) - from->y;
  const int64_t dz = int64_t(to->z) - from->z;
  auto move_to_height = [&](int32_t h) {
    // The end lies beyond h and the start before it, so dy is not 0.
    const int64_t back = int64_t(h) - to->y;
    to->x = to32(to->x + back * dx / dy);
    to->z = to32(to->z + back * dz / dy);
    to->y = h;
  };
  const int32_t h = GetHeight(sector, to->x, to->y, to->z);
  if (h < to->y && h > from->y) {
    move_to_height(h);
    return 0;
  }
  const int32_t c = GetCeiling(sector, to->x, to->y, to->z);
  if (c > to->y && c < from->y) {
    move_to_height(c);
    return 0;
  }
  return 1;
}

int32_t HasLineOfSight(const RoomPoint* from, RoomPoint* to) {
  const int64_t adz = std::llabs(int64_t(to->z) - from->z);
  const int64_t adx = std::llabs(int64_t(to->x) - from->x);
  int32_t first, second;
  if (adz > adx) {
    first = TraceSightAlongX(from, to);
    second = TraceSightAlongZ(from, to);
  } else {
    first = TraceSightAlongZ(from, to);
    second = TraceSightAlongX(from, to);
  }
  if (second == 0) return 0;
  const Sector* sector = FindSector(to->x, to->y, to->z, &to->room);
  return ClipSightEnd(from, to, sector) == 1 && first == 1 && second == 1 ? 1 : 0;
}
