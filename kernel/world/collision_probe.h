// The collision probe: floors and ceilings around a mover, static meshes,
// and the shift that puts the mover back where it may stand.
#pragma once
#include <cstdint>

struct CollisionProbe;
struct Item;
struct Sector;

// Samples the world for an object of `height` standing at x, y, z in `room`
// and decides the probe's CollisionType and shift.
void ProbeCollision(CollisionProbe* probe, int32_t x, int32_t y, int32_t z, int16_t room, int32_t height);
void ApplyCollisionShift(Item* item, CollisionProbe* probe);
// Floor height under (x, y + offset, z) into the item, and the player's item
// into the room that holds that point.
void RefreshPlayerRoom(Item* item, int32_t y_offset);
// Floor slope word of the sector's floor (low byte x tilt, high byte z
// tilt); 0 when flat or when y + 512 lies above the floor.
int16_t ReadFloorTilt(const Sector* sector, int32_t x, int32_t y, int32_t z);
// 1 when a static mesh near the probe blocks it (with the probe's shift set).
int32_t HitStaticMeshes(CollisionProbe* probe, int32_t x, int32_t y, int32_t z, int16_t room, int32_t height);
// room_list = the room and those that hold the eight corners of the box.
void GatherRoomsNearBox(int32_t x, int32_t y, int32_t z, int32_t half_width, int32_t height, int16_t room);
void AddRoomAtPoint(int32_t x, int32_t y, int32_t z, int16_t room);
// The shift that brings `next` back one unit inside `old`'s 1024-unit sector.
int32_t GridEdgeShift(int32_t next, int32_t old);
