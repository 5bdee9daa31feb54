// The sector under a world point, found through sideways portals and the
// rooms above and below, and the water surface over or under a point.
#pragma once
#include <cstdint>

struct Sector;

// The sector that holds (x, y, z); *room starts as the room to look in and
// ends as the room that holds the point. A point outside the grid takes the
// nearest border sector that is not a corner.
Sector* FindSector(int32_t x, int32_t y, int32_t z, int16_t* room);

// Height of the water surface in the water column of (x, z): the top of the
// water when the room is a water room, else the floor above the first water
// room below; kNoFloor when the column has no surface. y is not used.
int16_t FindWaterSurface(int32_t x, int32_t y, int32_t z, int16_t room);

// A movable block's floor: changes the floor of the sector under it by
// `delta` world units (negative raises it) and keeps the navigation box's
// blocked bit in step (the flip map and the savegame call it too).
struct Item;
void ShiftSectorFloor(Item* item, int32_t delta);
