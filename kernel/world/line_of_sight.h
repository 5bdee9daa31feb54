// Line of sight between two points of the level through its rooms.
#pragma once
#include <cstdint>

#include "render/geometry/maths_types.h"

struct Sector;

// 1 when the straight line from `from` to `to` is clear; otherwise 0 with
// `to` moved back to the first obstruction and its room updated.
int32_t HasLineOfSight(const RoomPoint* from, RoomPoint* to);
// The tracers across the z and the x sector boundaries: 1 clear, 0 blocked
// at a wall, -1 blocked by the floor or ceiling before a boundary.
int32_t TraceSightAlongZ(const RoomPoint* from, RoomPoint* to);
int32_t TraceSightAlongX(const RoomPoint* from, RoomPoint* to);
// Moves `to` onto the floor or ceiling of `sector` when the line passes
// through it there; 1 when it did not.
int32_t ClipSightEnd(const RoomPoint* from, RoomPoint* to, const Sector* sector);
