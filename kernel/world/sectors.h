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

// The floor height a movable block keeps raised under itself in its present
// state, in world units: its height while it rests where it stands (a push
// block visible, neither moving nor falling; a tall block not sliding), 0
// while it moves, falls or is hidden or gone, and for any other item. Every
// give-back and raise of a block's floor outside its own move (the level's
// start, the flip map, a savegame) goes by it, so none gives back what was
// never raised.
int32_t BlockFloorHeld(const Item& item);
